#include "drugs/drugs_sql.h"

namespace drugs_sql {

// e.g. with FYRQ00 and FYSJ00:
//   select b.BMMC00, sum(case when a.YPDLBH = '0' then round(a.LSDJ00 * a.YPZSL0, 2) else 0 end) as XYZJE0, ...
//     from VW_YF_ZYYPCK_MZZYYJ a join BM_BMBM00 b on b.BMBH00 = a.BQBMBH
//    where a.QLZT00 <> '0' and a.FYRQ00 between :ksrq and :jsrq and a.FYRQ00 || a.FYSJ00 between :ksbound and :jsbound ...
QString wardIncomeText(const QString &dateColumn, const QString &timeColumn)
{
    const QString amount = QStringLiteral("round(a.LSDJ00 * a.YPZSL0, 2)");
    const auto part = [&amount](const char *drugClass) {
        return QStringLiteral("coalesce(sum(case when a.YPDLBH = '%1' then %2 end), 0)").arg(QLatin1String(drugClass), amount);
    };
    const QString total = QStringLiteral("coalesce(sum(%1), 0)").arg(amount);
    return QStringLiteral(
               "select b.BMMC00, %1 as XYZJE0, %2 as CYZJE0, %3 as ZYZJE0,"
               " %4 - %1 - %2 - %3 as C_HJJE, %4 as HJJE00"
               " from VW_YF_ZYYPCK_MZZYYJ a join BM_BMBM00 b on b.BMBH00 = a.BQBMBH"
               " where a.QLZT00 <> '0' and a.%5 between :ksrq and :jsrq"
               " and a.%5 || a.%6 between :ksbound and :jsbound"
               " and (cast(:kind as text) is null or a.YFBMBH in (select p.BMBH00 from BM_BMBM00 p"
               " where p.BMXZ00 = cast(:kind as text) and p.FLAG00 = '1' and p.CZBZ00 <> '2'))"
               " and (cast(:yfbm as integer) is null or a.YFBMBH = cast(:yfbm as integer))"
               " group by b.BMMC00 order by b.BMMC00")
        .arg(part("0"), part("1"), part("2"), total, dateColumn, timeColumn);
}

}  // namespace drugs_sql
