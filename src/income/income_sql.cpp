/*
 * Assembles the SQL texts whose column lists, joins or order depend on the scheme or the report.
 * The catalog entries in the header call these functions with fixed arguments, so tables, columns
 * and sort lists are spliced in as text while run-time values stay named placeholders. The result
 * texts read BM_YYSFTJ by result number or BM_ZHTJ00_TEMP00 by flag, and the detail text reads the
 * billing lines directly.
 */
#include "income/income_sql.h"

#include <QStringList>

namespace income_sql {

namespace {

// Pads to two digits, 7 to "07", as the numbered column names need.
QString two(int k) { return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')); }

// "A.SFXM01, A.SFXM02, …" for the item columns `first` to `last`.
QString itemColumns(int first, int last)
{
    // The range must not be empty, or the callers' select lists would be left with a stray comma.
    QStringList columns;
    for (int k = first; k <= last; ++k)
        columns << QStringLiteral("A.SFXM") + two(k);
    return columns.join(QStringLiteral(", "));
}

// The drug ratio of a row: SFXM99 / XMHJ00 as a fraction, to three places of its percent, 0
// without a total. A number, so it sorts and exports as one; the screen shows it as a percent
// without trailing zeros.
// (A function: the catalog's statements are built during static initialisation.)
QString drugRatio()
{
    // A ratio of 1 to 3 gives 0.33333, shown as 33.333 percent. A NULL total counts as 0, so the
    // division is not reached.
    return QStringLiteral("round(CASE WHEN coalesce(A.XMHJ00, 0) = 0 THEN 0"
                          " ELSE coalesce(A.SFXM99, 0) / A.XMHJ00 END, 5) YPBL00");
}

// The result field of a department income column: TEMP01 … TEMP99, TEMP100 … TEMP200.
QString tempColumn(int k) { return k < 100 ? QStringLiteral("TEMP") + two(k) : QStringLiteral("TEMP%1").arg(k); }

}  // namespace

QString hospitalIncomeCallText(const QString &procedure, bool settlement)
{
    // The argument list stays open here so that the settlement input can follow; the last line
    // closes it. A caller binds :sfjs only for the texts built with settlement true.
    QString text = QStringLiteral(
        "select AD_ID0000, AS_YHMSG0, AS_SYSMSG from %1(AS_KSRQ00 => :ksrq, AS_KSSJ00 => :kssj,"
        " AS_JSRQ00 => :jsrq, AS_JSSJ00 => :jssj, AS_KSMC00 => :ksmc, AS_SFYB00 => :sfyb, AS_TJLB00 => :tjlb,"
        " AS_FYFSLB => :fyfslb, AS_YBMC00 => :ybmc, AS_YYID00 => :yyid, as_MZZYBZ => :mzzybz")
                       .arg(procedure);
    if (settlement)
        text += QStringLiteral(", as_SFJS00 => :sfjs");
    return text + u')';
}

QString hospitalIncomeResultText(bool accounting)
{
    const QString total = accounting ? QStringLiteral("' 合 计'") : QStringLiteral("' 总 计'");
    // A row whose BMBH00 finds no department name takes the total caption and sorts at -9999
    // within its YPHJ00; a department without PXXH00 sorts at 8888. The accounting items stop at
    // 98 because SFXM99 is already selected by itself.
    return QStringLiteral(
               "select A.YPHJ00, A.BMMC00, A.BMBH00, CASE WHEN B.BMMC00 IS NULL THEN %1"
               " ELSE concat(CASE B.BMXZ00 WHEN '0' THEN '住院--' WHEN '1' THEN '门诊--' WHEN '5' THEN '医技--'"
               " ELSE '其它--' END, B.BMMC00) END BMMC01, A.XMHJ00, A.SFXM99, %2"
               " from BM_YYSFTJ A LEFT JOIN BM_BMBM00 B ON A.BMBH00 = B.BMBH00 where A.ID0000 = :lvID0000"
               " order by A.YPHJ00, CASE WHEN B.BMMC00 IS NULL THEN -9999 ELSE coalesce(B.PXXH00, 8888) END, A.BMBH00")
        .arg(total, itemColumns(1, accounting ? 98 : 30));
}

QString dailyFeeResultText(bool accounting)
{
    // PJFY00 divides the total by both counts together: 1000 over 30 + 10 gives 25, and counts
    // adding up to 0 give 0.
    return QStringLiteral(
               "select A.BMMC00, A.XMHJ00, A.BZSM01, A.BZSM02, %1,"
               " round(CASE WHEN coalesce(A.BZSM01, 0) + coalesce(A.BZSM02, 0) = 0 THEN 0"
               " ELSE coalesce(A.XMHJ00, 0) / (coalesce(A.BZSM01, 0) + coalesce(A.BZSM02, 0)) END, 2) PJFY00, %2"
               " from BM_YYSFTJ A where A.ID0000 = :lvID0000 order by A.BMMC00")
        .arg(drugRatio(), itemColumns(1, accounting ? 99 : 30));
}

QString doctorFeeResultText(bool accounting)
{
    return QStringLiteral(
               "select CASE WHEN A.YPHJ00 IN (1, 2) THEN NULL ELSE A.BMMC00 END YSXM00,"
               " CASE A.YPHJ00 WHEN 0 THEN '合计' WHEN 1 THEN '门诊' WHEN 2 THEN '住院' END LB0000, A.XMHJ00, %1, %2"
               " from BM_YYSFTJ A where A.ID0000 = :lvID0000 order by %3")
        .arg(drugRatio(), itemColumns(1, accounting ? 99 : 30),
             accounting ? QStringLiteral("A.BMBH00, A.YPHJ00") : QStringLiteral("A.BMMC00, A.YPHJ00"));
}

QString incomeResultText(int lastColumn, bool executingRows, const QString &order)
{
    QStringList columns;
    for (int k = 1; k <= lastColumn; ++k)
        columns << tempColumn(k);
    // Both sides are trimmed so that padding cannot prevent a match. The order goes in as SQL
    // text, not as a bound value.
    return QStringLiteral("SELECT %1 FROM BM_ZHTJ00_TEMP00 WHERE TRIM(FLAG00) = TRIM(:flag)%2 ORDER BY %3")
        .arg(columns.join(QStringLiteral(", ")), executingRows ? QString() : QStringLiteral(" and TEMP02 is NULL"),
             order);
}

QString incomeWidthText(int lastColumn)
{
    // The list runs from TEMP01 without gaps because FitColumnWidths matches lengths to grid
    // columns by position. A column holding only NULLs measures NULL, which reads as 0 and widens
    // nothing.
    QStringList columns;
    for (int k = 1; k <= lastColumn; ++k)
        columns << QStringLiteral("max(length(%1))").arg(tempColumn(k));
    return QStringLiteral("SELECT %1 FROM BM_ZHTJ00_TEMP00 WHERE TRIM(FLAG00) = TRIM(:flag)")
        .arg(columns.join(QStringLiteral(", ")));
}

QString wardDepartmentResultText()
{
    // B is found through YPHJ00 and C through BMBH00. Within one B, the row numbered -9999 comes
    // first and carries B's name; the rows after it leave that column blank.
    return QStringLiteral(
               "select A.BMBH00,"
               " CASE WHEN A.BMBH00 = -9999 THEN B.BMMC00 WHEN A.BMBH00 = 999999999 THEN ' 总 计' ELSE ' ' END BQMC00,"
               " CASE WHEN B.BMMC00 IS NULL THEN ' ' WHEN C.BMMC00 IS NULL THEN ' 合 计' ELSE C.BMMC00 END KSMC00,"
               " A.XMHJ00, A.SFXM99, %1"
               " from BM_YYSFTJ A LEFT JOIN BM_BMBM00 B ON B.BMBH00 = A.YPHJ00 LEFT JOIN BM_BMBM00 C ON C.BMBH00 = A.BMBH00"
               " where A.ID0000 = :lvID0000"
               " order by CASE WHEN B.BMMC00 IS NULL THEN -9999 ELSE coalesce(B.PXXH00, 8888) END, A.BMBH00")
        .arg(itemColumns(1, 98));
}

QString workloadResultText()
{
    // Rows without a match in BM_YGBM00 have NULL sort keys, which PostgreSQL puts last; among
    // them BMBH00 places 0 before 999999999. SFXM76 to SFXM86 are not read.
    return QStringLiteral(
               "select (select coalesce(MC0000, ' ') from VW_HT_YNGZFZ where BH0000 = B.YNGZFZ) MC0000,"
               " CASE A.BMBH00 WHEN 999999999 THEN '总 计' WHEN 0 THEN '其 它' ELSE coalesce(B.ZWXM00, ' ') END YSXM00,"
               " A.XMHJ00, %1, %2"
               " from BM_YYSFTJ A LEFT JOIN BM_YGBM00 B ON A.BMBH00 = B.YGBH00 where A.ID0000 = :lvID0000"
               " order by B.YGXZ00, B.YGBH00, A.BMBH00")
        .arg(itemColumns(1, 75), itemColumns(87, 98));
}

QString chargeItemDetailText()
{
    // One template serves both tables, so the two halves of the union have the same columns; the
    // join passed as %2 must supply alias B with XM0000. IS NOT DISTINCT FROM lets a NULL price
    // match lines without a price, and UNION ALL keeps identical lines.
    const QString part = QStringLiteral(
        "SELECT B.XM0000, A.XMMC00, A.CZRQ00, concat(trim_scale(A.xmsl00), A.xmdw00) SL0000, C.BMMC00 KDKS00,"
        " D.ZWXM00 KDYS00, E.BMMC00 ZXKS00, F.ZWXM00 ZXYS00"
        " FROM %1 A %2"
        " LEFT JOIN BM_BMBM00 C ON C.BMBH00 = A.KDKS00 LEFT JOIN BM_YGBM00 D ON D.YGBH00 = A.KDYS00"
        " LEFT JOIN BM_BMBM00 E ON E.BMBH00 = A.ZXKS00 LEFT JOIN BM_YGBM00 F ON F.YGBH00 = A.ZXYS00"
        " WHERE A.CZRQ00 BETWEEN :QSRQ00 AND :JSRQ00 AND A.XMBH00 = CAST(:item AS integer)"
        " AND A.XMDJ00 IS NOT DISTINCT FROM CAST(:price AS numeric)");
    // Inpatient vouchers carry no name: the patient's comes from the admission.
    return part.arg(QStringLiteral("sf_fymx00"), QStringLiteral("LEFT JOIN sf_brfy00 B ON B.djh000 = A.djh000"))
           + QStringLiteral(" UNION ALL ")
           + part.arg(QStringLiteral("zy_fymx00"),
                      QStringLiteral("LEFT JOIN zy_brfy00 V ON V.djh000 = A.djh000 LEFT JOIN ZY_BRXXB0 B ON B.ZYID00 = V.ZYID00"));
}

}  // namespace income_sql
