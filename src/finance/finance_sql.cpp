#include "finance/finance_sql.h"

namespace finance_sql {

namespace {

// One side's charge lines (outpatient or inpatient): `from` the vouchers joined to their lines
// as a and b (and the patient as z where needed), `hospitalNo` the number shown as 住院号挂号号,
// `mark` the text before the line's note, `feeCategory` the voucher's fee category, `switchName`
// the parameter that includes the side.
QString detailPart(const QString &from, const QString &patient, const QString &name, const QString &hospitalNo,
                   const QString &time, const QString &clerk, const QString &mark, const QString &feeCategory,
                   const QString &switchName)
{
    return QStringLiteral(
               "select %1 BRID00, %2 XM0000, %3 MZH000, concat(a.CZRQ00, %4) CZRQ00, %5 CZYXM0, a.DJH000,"
               " b.XMBH00, b.XMMC00, concat('%6', trim(b.XMGG00)) XMGG00, b.XMDW00, b.XMDJ00, b.XMSL00, b.HJJE00,"
               " CASE b.CXBZ00 WHEN '+' THEN '已冲销' WHEN '-' THEN '负单' WHEN '%' THEN '部分冲销' END CXBZ00,"
               " kk.BMMC00 KDKSMC, CASE WHEN kd.YGBH00 = 0 THEN '-' ELSE kd.ZWXM00 END KDYSXM,"
               " zk.BMMC00 ZXKSMC, CASE WHEN zx.YGBH00 = 0 THEN '-' ELSE zx.ZWXM00 END ZXRXM0"
               " from %7"
               " LEFT JOIN BM_BMBM00 kk ON kk.BMBH00 = b.KDKS00 LEFT JOIN BM_YGBM00 kd ON kd.YGBH00 = b.KDYS00"
               " LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = b.ZXKS00 LEFT JOIN BM_YGBM00 zx ON zx.YGBH00 = b.ZXYS00"
               " where :%9 = 1 and a.CZRQ00 between :qsrq and :tzrq and b.XMLB00 = '0'"
               " and (CAST(:fbbh AS integer) = 0 or CASE WHEN %8 ~ '^[0-9]+$' THEN CAST(%8 AS integer) END = CAST(:fbbh AS integer))"
               " and b.XMBH00 = ANY(CAST(:items AS integer[]))")
        .arg(patient, name, hospitalNo, time, clerk, mark, from, feeCategory, switchName);
}

}  // namespace

QString chargeItemDetailText()
{
    // The lines once, with their count, sum and patients beside every row: the grid shows the
    // first rows while the rest still arrive, and its footer has the whole detail's figures.
    return QStringLiteral("with l as (") + detailPart(QStringLiteral("SF_BRFY00 a JOIN SF_FYMX00 b ON a.DJH000 = b.DJH000"
                                     " LEFT JOIN BM_YGBM00 c ON c.YGBH00 = a.SFY000"),
                      QStringLiteral("a.BRID00"), QStringLiteral("a.XM0000"), QStringLiteral("a.MZH000"),
                      QStringLiteral("a.CZSJ00"), QStringLiteral("c.ZWXM00"), QStringLiteral("[门诊]"),
                      QStringLiteral("a.FBBH00"), QStringLiteral("mz"))
           + QStringLiteral(" union all ")
           + detailPart(QStringLiteral("ZY_BRFY00 a JOIN ZY_FYMX00 b ON a.DJH000 = b.DJH000"
                                       " JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00"),
                        QStringLiteral("z.BRID00"), QStringLiteral("z.XM0000"), QStringLiteral("z.ZYH000"),
                        QStringLiteral("a.CZSJ00"), QStringLiteral("a.CZYXM0"), QStringLiteral("[住院]"),
                        QStringLiteral("z.FBBH00"), QStringLiteral("zy"))
           + QStringLiteral(") select l.*, t.DETAIL_LINES, t.DETAIL_SUM, t.DETAIL_PATIENTS from l"
                            " cross join (select count(*) DETAIL_LINES, sum(HJJE00) DETAIL_SUM,"
                            " count(distinct BRID00) DETAIL_PATIENTS from l) t"
                            " order by l.CZRQ00, l.DJH000");
}

QString offsetLinesText(const QString &condition)
{
    return QStringLiteral(
               "select DJH000, XM0000, XMMC00, HJJE00, concat(CZRQ00, ' ', CZSJ00) CZRQSJ, CZYXM0, KDYSXM, YSKSMC,"
               " KDKSMC, ZXYSXM, ZXKSMC, BQBMMC, CXPJR0, CXYY00,"
               " CASE CXBZ00 WHEN 'Z' THEN '可冲销' WHEN '+' THEN '已冲销' WHEN '%' THEN '部分冲销' WHEN '-' THEN '更正记录'"
               " WHEN '*' THEN '退款记录' END CXBZMZ,"
               " MZZYBZ, CXBZ00, CXDJH0, CZRQ00, CZSJ00, JZDH00, ZXRQ00, KDKS00, YSKS00, KDYS00, KDBQ00, ZXKS00, ZXYS00"
               " from VW_BM_YYFY00_MZZYCX ")
        + condition;
}

}  // namespace finance_sql
