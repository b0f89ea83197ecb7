#pragma once
// The statements of the director's daily report: the form's date and campus look-ups, the
// comprehensive indicators with their new-high notices, and the outpatient statistics run.
#include "data/sql_catalog.h"

namespace daily_report_sql {

QV_SQL_CATALOG("daily_report")

// --- the form -------------------------------------------------------------------------------
// Campuses that have departments, in a stable order.
inline const SqlStatement Campuses{catalog(), "Campuses", QStringLiteral(
    "select a.YYID00, a.YYQC00 from XT_YYXX00 a"
    " where exists (select 1 from BM_BMBM00 where YYID00 = a.YYID00)"
    " order by a.YYID00")};
// Whole days from a report date to the database's date.
inline const SqlStatement DaysBack{catalog(), "DaysBack", QStringLiteral(
    "select clock_timestamp()::date - to_date(:reportDate, 'YYYYMMDD') as TS0000")};
// The database's date a number of days ago.
inline const SqlStatement DateDaysAgo{catalog(), "DateDaysAgo", QStringLiteral(
    "select to_char(clock_timestamp()::date - cast(:days as integer), 'YYYYMMDD') as RQ0000")};
inline const SqlStatement Yesterday{catalog(), "Yesterday", QStringLiteral(
    "select to_char(clock_timestamp()::date - 1, 'YYYYMMDD') as MRRQ00")};

// --- comprehensive indicators (page 0) ------------------------------------------------------
inline const SqlStatement Indicators{catalog(), "Indicators", QStringLiteral(
    "SELECT * FROM SP_ZH_ZHRBXX(:start, :stop)")};
inline const SqlStatement CampusIndicators{catalog(), "CampusIndicators", QStringLiteral(
    "SELECT * FROM SP_ZH_ZHRBXX_FY(:start, :stop, :campus)")};
// New highs of the days, weeks and months of a range (the months by "YYYYMM").
inline const QString NewHighColumns = QStringLiteral(
    "SELECT tjbh00, tjrq01, round(tjjg00 - maxval, 2) AS oversl, round(tjjg00, 2) AS tjjg00, tjmc00 FROM ");
inline const SqlStatement DayHighs{catalog(), "DayHighs",
    NewHighColumns + QStringLiteral("vw_zh_max000 WHERE tjrq00 >= :start AND tjrq00 <= :stop")};
inline const SqlStatement WeekHighs{catalog(), "WeekHighs",
    NewHighColumns + QStringLiteral("vw_zh_zmax00 WHERE TJKSRQ >= :start AND TJJSRQ <= :stop")};
inline const SqlStatement MonthHighs{catalog(), "MonthHighs",
    NewHighColumns + QStringLiteral("vw_zh_ymax00 WHERE tjrq00 >= :start AND tjrq00 <= :stop")};

// --- outpatient statistics (page 1) ---------------------------------------------------------
// The registration categories as the column builder lists them: "合计" first, "其它" last.
inline const SqlStatement OutpatientCategories{catalog(), "OutpatientCategories", QStringLiteral(
    "SELECT LBBH00, LBMC00 FROM BM_GHLBB0 WHERE SFYX00 = 'Y' AND LBBH00 >= 0"
    " UNION ALL SELECT -9999 AS LBBH00, '合计' AS LBMC00"
    " UNION ALL SELECT 9999 AS LBBH00, '其它' AS LBMC00"
    " ORDER BY LBBH00")};
inline const SqlStatement OutpatientRun{catalog(), "OutpatientRun", QStringLiteral(
    "SELECT SP_ZH_MZXXCX(:flag, :grouping)")};
// The procedure's rows, every field of its layout (built in daily_report_sql.cpp).
QString outpatientResultText();
inline const SqlStatement OutpatientResult{catalog(), "OutpatientResult", outpatientResultText()};

// --- inpatient report (page 2) --------------------------------------------------------------
// The inpatient statistics of the session's "SUMZYRB" range under a new result number;
// :Psfbhjz "1" counts the emergency observation stays.
inline const SqlStatement InpatientRun{catalog(), "InpatientRun", QStringLiteral(
    "SELECT SP_ZH_ZYRB00(:Psfbhjz) AS V_RETURN")};
// The rows of result :ID0000 in one of the four views ("科室" = departments, "专业组医师" =
// doctors) for campus :YYID00 ("0" all): the figures in the grid's column order, then the
// keys. Row kinds: 0 whole hospital, 1 ward, 2 department, 3 doctor of a department, 4 doctor
// of a ward; "!" is a row without a doctor. Counts come as whole numbers.
inline QString inpatientReportText(bool departments, bool doctors)
{
    // The conditions under which a row names its ward and its department.
    const QString ward = departments ? QStringLiteral("a.SFXM15 = 0")
                         : doctors   ? QStringLiteral("a.SFXM15 = 0 AND a.SJYSXM = '!'")
                                     : QStringLiteral("true");
    const QString department = departments && doctors ? QStringLiteral("a.SFXM15 <> 0 AND a.SJYSXM = '!'")
                               : departments || doctors ? QStringLiteral("a.SFXM15 <> 0")
                                                        : QStringLiteral("true");
    const QString kinds = departments && doctors ? QStringLiteral("0, 1, 2, 3")
                          : departments           ? QStringLiteral("0, 1, 2")
                          : doctors               ? QStringLiteral("0, 1, 4")
                                                  : QStringLiteral("0, 1");
    const QString stayDays = departments && doctors
        ? QStringLiteral("a.SFXM12")
        : QStringLiteral("CASE WHEN coalesce(a.SFXM111, 0) = 0 THEN a.SFXM12 ELSE a.SFXM55 END");
    const QString order = departments && doctors ? QStringLiteral(", a.SFXM15, a.SJYSXM COLLATE \"C\"")
                          : departments           ? QStringLiteral(", a.SFXM15")
                          : doctors               ? QStringLiteral(", a.SJYSXM COLLATE \"C\"")
                                                  : QString();
    return QStringLiteral(
               "SELECT CASE WHEN a.BMBH00 = -9999 THEN '全院' WHEN ") + ward + QStringLiteral(" THEN b.BMMC00 END AS BMMC00,"
               " CASE WHEN ") + department + QStringLiteral(" THEN k.BMMC00 END AS KSMC00,"
               " CASE WHEN a.SJYSXM = '!' THEN ' ' ELSE a.SJYSXM END AS SJYSXM,"
               " CAST(a.SFXM01 AS integer) AS RYRS00, CAST(a.SFXM02 AS integer) AS CYRS00,"
               " CAST(a.SFXM03 AS integer) AS ZRRS00, CAST(a.SFXM04 AS integer) AS ZCRS00,"
               " CAST(CASE WHEN coalesce(a.SFXM35, 0) = 0 THEN a.SFXM05 ELSE a.SFXM35 END AS integer) AS ZYRS00,"
               " CAST(coalesce(a.SFXM05, 0) + coalesce(a.SFXM33, 0) - coalesce(a.SFXM44, 0) AS integer) AS ZYCWS0,"
               " CAST(") + stayDays + QStringLiteral(" AS integer) AS SFXM12,"
               " CASE WHEN coalesce(a.SFXM02, 0) <> 0 THEN round(a.SFXM12 / a.SFXM02, 2) END AS PJZYTS,"
               " a.SFXM06 AS HJFJE0, a.SFXM07 AS YLFJE0, a.SFXM08 AS YPFJE0,"
               " to_char(a.SFXM09, 'FM9990.00') || '%' AS SFXM09, a.SFXM10, a.SFXM13, a.SFXM166,"
               " to_char(CASE WHEN coalesce(a.SFXM08, 0) = 0 THEN 0 ELSE round(a.SFXM166 * 100 / a.SFXM08, 2) END,"
               " 'FM9990.00') || '%' AS SFXM167,"
               " a.BMBH00, CAST(a.SFXM15 AS integer) AS SFXM15, CAST(a.SFXM55 AS integer) AS SFXM55,"
               " CAST(a.SFXM111 AS integer) AS SFXM111"
               " FROM BM_YYSFTJ a"
               " LEFT JOIN BM_BMBM00 b ON b.BMBH00 = a.BMBH00"
               " LEFT JOIN BM_BMBM00 k ON k.BMBH00 = a.SFXM15"
               " WHERE a.ID0000 = CAST(:ID0000 AS bigint) AND a.SFXM16 IN (") + kinds + QStringLiteral(")"
               " AND (:YYID00 = '0' OR trim(b.YYID00) = :YYID00)"
               " ORDER BY coalesce(b.PXXH00, CASE a.BMBH00 WHEN -9999 THEN -9999 WHEN 9999 THEN 9999 ELSE 8888 END),"
               " a.BMBH00") + order;
}
inline const SqlStatement InpatientWards{catalog(), "InpatientWards", inpatientReportText(false, false)};
inline const SqlStatement InpatientDepartments{catalog(), "InpatientDepartments", inpatientReportText(true, false)};
inline const SqlStatement InpatientDoctors{catalog(), "InpatientDoctors", inpatientReportText(false, true)};
inline const SqlStatement InpatientDepartmentDoctors{catalog(), "InpatientDepartmentDoctors",
                                                     inpatientReportText(true, true)};

// --- payment report (page 4), cashier hand-in lists and sheet --------------------------------
// The payments of the session's "SUMJK" period: outpatient VW_ZH_BRJFJK, inpatient
// VW_ZH_ZYBRJFJK. Amount due is every payment, handed in those with a hand-in number; a voided
// payment (JFBZ00 '2', reprinted as a new one) counts nowhere.
namespace payment_text {
inline const QString Outpatient = QStringLiteral("VW_ZH_BRJFJK");
inline const QString Inpatient = QStringLiteral("VW_ZH_ZYBRJFJK");
inline QString figures()
{
    return QStringLiteral("coalesce(sum(JFJE00) filter (where JFBZ00 <> '2'), 0) as YJJE00,"
                          " coalesce(sum(JFJE00) filter (where JKBID0 <> 0 and JFBZ00 <> '2'), 0) as SJJE00");
}
// One row per cashier of a view, optionally only the cashier bound as :YGBH.
inline QString cashierRows(const QString &view, bool oneCashier)
{
    return QStringLiteral("select JFCZY0 as YGBH00, CZYXM0 as ZWXM00, ") + figures() + QStringLiteral(" from ") + view
           + (oneCashier ? QStringLiteral(" where JFCZY0 = cast(:YGBH as integer)") : QString())
           + QStringLiteral(" group by JFCZY0, CZYXM0");
}
inline QString totalRow(const QString &from)
{
    return QStringLiteral("select -7 as YGBH00, '合计' as ZWXM00, ") + figures() + QStringLiteral(" from ") + from;
}
inline QString bothViews()
{
    return QStringLiteral("(select JFJE00, JKBID0, JFBZ00 from VW_ZH_BRJFJK union all select JFJE00, JKBID0, JFBZ00 from VW_ZH_ZYBRJFJK) a");
}
// Total row first, then the cashiers by number.
inline QString withTotal(const QString &from, const QString &cashiers)
{
    return QStringLiteral("select * from (") + totalRow(from) + QStringLiteral(" union all ") + cashiers
           + QStringLiteral(") r order by YGBH00");
}
}  // namespace payment_text

// Summary: whole hospital, outpatient, inpatient.
inline const SqlStatement PaymentSummary{catalog(), "PaymentSummary", QStringLiteral(
    "select -7 as BMBH00, '全院' as BMMC00, ") + payment_text::figures() + QStringLiteral(" from ") + payment_text::bothViews()
    + QStringLiteral(" union all select -8, '门诊', ") + payment_text::figures() + QStringLiteral(" from VW_ZH_BRJFJK")
    + QStringLiteral(" union all select -9, '住院', ") + payment_text::figures() + QStringLiteral(" from VW_ZH_ZYBRJFJK")
    + QStringLiteral(" order by 1 desc")};
// Cashier detail by kind: 0 both, 1 outpatient, 2 inpatient; all cashiers or one.
inline const SqlStatement PaymentCashiersBoth{catalog(), "PaymentCashiersBoth", payment_text::withTotal(
    payment_text::bothViews(), payment_text::cashierRows(payment_text::Outpatient, false) + QStringLiteral(" union all ")
                                   + payment_text::cashierRows(payment_text::Inpatient, false))};
inline const SqlStatement PaymentCashierBoth{catalog(), "PaymentCashierBoth", QStringLiteral("select * from (")
    + payment_text::cashierRows(payment_text::Outpatient, true) + QStringLiteral(" union all ")
    + payment_text::cashierRows(payment_text::Inpatient, true) + QStringLiteral(") r order by YGBH00")};
inline const SqlStatement PaymentCashiersOutpatient{catalog(), "PaymentCashiersOutpatient", payment_text::withTotal(
    payment_text::Outpatient, payment_text::cashierRows(payment_text::Outpatient, false))};
inline const SqlStatement PaymentCashierOutpatient{catalog(), "PaymentCashierOutpatient",
    payment_text::cashierRows(payment_text::Outpatient, true)};
inline const SqlStatement PaymentCashiersInpatient{catalog(), "PaymentCashiersInpatient", payment_text::withTotal(
    payment_text::Inpatient, payment_text::cashierRows(payment_text::Inpatient, false))};
inline const SqlStatement PaymentCashierInpatient{catalog(), "PaymentCashierInpatient",
    payment_text::cashierRows(payment_text::Inpatient, true)};

// Hand-in lists: the payment lines handed in during the period (inpatient VW_ZH_ZYJFJKMX,
// outpatient VW_ZH_MZJFJK), all or those of the cashier named :CZYXM0; their totals by
// payment method; the hand-in records of a line.
namespace handin_text {
inline QString lines(const QString &view, bool oneCashier)
{
    return QStringLiteral("select JKBID0, DJH000, JFRQ00, JFSJ00, JFJE00, CZYXM0, ZFFSMC, MRN000, BRXM00, BRXB00, JFBZMC"
                          " from ") + view + QStringLiteral(" where jkbid0 <> 0")
           + (oneCashier ? QStringLiteral(" and CZYXM0 = :CZYXM0") : QString())
           + QStringLiteral(" order by JKBID0, JFRQ00, JFSJ00, DJH000");
}
inline QString totals(const QString &view, bool oneCashier)
{
    return QStringLiteral("select ZFFSMC, sum(JFJE00) as HJJE00 from ") + view + QStringLiteral(" where jkbid0 <> 0 and JFBZ00 <> '2'")
           + (oneCashier ? QStringLiteral(" and CZYXM0 = :CZYXM0") : QString())
           + QStringLiteral(" group by zffsmc order by min(ZFFS00)");
}
inline QString records(const QString &view, const QString &param = QStringLiteral("lvJKBID0"))
{
    return QStringLiteral("select JKDH00, SFYXM0, CZYXM0, JKRQ00, JKSJ00, PJMC00, PJQSH0, PJZZH0, XJJE00, ZZJE00, PJZFH0,"
                          " GRZHZF, TJJJZF from ") + view
           + QStringLiteral(" where jkdh00 = cast(:") + param + QStringLiteral(" as bigint) order by XH0000");
}
}  // namespace handin_text
inline const SqlStatement HandinLinesInpatient{catalog(), "HandinLinesInpatient",
    handin_text::lines(QStringLiteral("VW_ZH_ZYJFJKMX"), false)};
inline const SqlStatement HandinLinesInpatientOfCashier{catalog(), "HandinLinesInpatientOfCashier",
    handin_text::lines(QStringLiteral("VW_ZH_ZYJFJKMX"), true)};
inline const SqlStatement HandinLinesOutpatient{catalog(), "HandinLinesOutpatient",
    handin_text::lines(QStringLiteral("VW_ZH_MZJFJK"), false)};
inline const SqlStatement HandinLinesOutpatientOfCashier{catalog(), "HandinLinesOutpatientOfCashier",
    handin_text::lines(QStringLiteral("VW_ZH_MZJFJK"), true)};
inline const SqlStatement HandinTotalsInpatient{catalog(), "HandinTotalsInpatient",
    handin_text::totals(QStringLiteral("VW_ZH_ZYJFJKMX"), false)};
inline const SqlStatement HandinTotalsInpatientOfCashier{catalog(), "HandinTotalsInpatientOfCashier",
    handin_text::totals(QStringLiteral("VW_ZH_ZYJFJKMX"), true)};
inline const SqlStatement HandinTotalsOutpatient{catalog(), "HandinTotalsOutpatient",
    handin_text::totals(QStringLiteral("VW_ZH_MZJFJK"), false)};
inline const SqlStatement HandinTotalsOutpatientOfCashier{catalog(), "HandinTotalsOutpatientOfCashier",
    handin_text::totals(QStringLiteral("VW_ZH_MZJFJK"), true)};
inline const SqlStatement HandinRecordsInpatient{catalog(), "HandinRecordsInpatient",
    handin_text::records(QStringLiteral("vw_zy_jkb000"))};
inline const SqlStatement HandinRecordsOutpatient{catalog(), "HandinRecordsOutpatient",
    handin_text::records(QStringLiteral("vw_sf_jkb000"))};

// The inpatient cashier sheet of hand-in :JKDH00.
inline const SqlStatement SheetItems{catalog(), "SheetItems", QStringLiteral(
    "select XMMC00, XMJE00 from BM_JKMXB0 where JKDH00 = cast(:JKDH00 as bigint) and BZ0000 = '1' order by XH0000")};
inline const SqlStatement SheetPeriod{catalog(), "SheetPeriod", QStringLiteral(
    "select min(JFRQ00 || ' ' || JFSJ00) as KSSJ, max(JFRQ00 || ' ' || JFSJ00) as JSSJ"
    " from zy_brjfb0 where jkbid0 = cast(:JKDH00 as bigint)")};
inline const SqlStatement SheetRecords{catalog(), "SheetRecords",
    handin_text::records(QStringLiteral("VW_ZY_JKB000"), QStringLiteral("JKDH00"))};
inline const SqlStatement SheetMatrix{catalog(), "SheetMatrix", QStringLiteral(
    "select jflbid, zffs00, JFBZ00, sum(jfje00) as JFJE00 from zy_brjfb0 where jkbid0 = cast(:JKDH00 as bigint)"
    " and JFBZ00 <> '2' group by jflbid, zffs00, JFBZ00")};

// --- bed report (page 5), bed and operation lists ---------------------------------------------
// The bed statistics of a day or range under a new result number; the caller rolls back.
inline const SqlStatement BedRun{catalog(), "BedRun", QStringLiteral(
    "SELECT PID0000 FROM SP_ZY_CWRBB0(:PTJRQ00, :Psfbhjz, :Ptjqsrq, :PYYID00, :PSFKSTJ)")};
// The run's rows: the whole hospital per GHKS11 first (-9999), then each ward or department
// by the sort number of its department number. :CZBZ00 "2" leaves out the stopped departments,
// "4" only the rows marked so.
inline const SqlStatement BedRows{catalog(), "BedRows", QStringLiteral(
    "SELECT -9999 AS NO0000, '全院' AS BMMC00, CAST(NULL AS integer) AS BMBH00,"
    " CAST(sum(CAST(GHKS02 AS integer)) AS integer) AS BQSYCW, CAST(sum(CAST(GHKS03 AS integer)) AS integer) AS BQZYCW,"
    " CAST(sum(CAST(GHKS01 AS integer)) AS integer) AS SYCW00, CAST(sum(CAST(GHKS05 AS integer)) AS integer) AS BQBCS0,"
    " CAST(sum(CAST(GHKS09 AS integer)) AS integer) AS RJCWS0, CAST(sum(CAST(GHKS10 AS integer)) AS integer) AS BQZBCW"
    " FROM BM_GHKSTJ"
    " WHERE ID0000 = :ID0000 AND coalesce(CAST(GHKS07 AS integer), 0) = 0 AND coalesce(GHKS08, '0') <> :CZBZ00"
    " GROUP BY GHKS11"
    " UNION ALL"
    " SELECT coalesce(b.PXXH00, 8888), trim(t.GHRQ00), t.BMBH00, CAST(t.GHKS02 AS integer), CAST(t.GHKS03 AS integer),"
    " CAST(t.GHKS01 AS integer), CAST(t.GHKS05 AS integer), CAST(t.GHKS09 AS integer), CAST(t.GHKS10 AS integer)"
    " FROM BM_GHKSTJ t LEFT JOIN BM_BMBM00 b ON b.BMBH00 = t.BMBH00"
    " WHERE t.ID0000 = :ID0000 AND coalesce(t.GHKS08, '0') <> :CZBZ00"
    " ORDER BY NO0000, BMBH00")};

// The occupied beds of every ward, or of the ward :BMBH00, by bed number.
inline const QString BedListColumns = QStringLiteral(
    "SELECT CH0000, ZYH000, XM0000, XB0000, CWF000, concat(RYRQ00, ' ', RYSJ00) AS RYRQSJ, CZYXM0,"
    " RYRQ00, RYSJ00, RYCWH0, CWYJ00, RYBQ00, LBBH00, FBMC00, BQH000 FROM VW_BM_BRMXBM_CWJM00");
inline const SqlStatement BedList{catalog(), "BedList", BedListColumns + QStringLiteral(" ORDER BY CH0000")};
inline const SqlStatement WardBedList{catalog(), "WardBedList",
    BedListColumns + QStringLiteral(" WHERE BQH000 = CAST(:BMBH00 AS integer) ORDER BY CH0000")};

// Operation cases of a date range with the patient's birth date and sex, the requesting
// department's and the surgeon's names; by patient category and department.
inline const SqlStatement OperationList{catalog(), "OperationList", QStringLiteral(
    "SELECT a.BRLB00, a.ZYHGHH, a.XM0000, b.BRCSRQ, b.BRXB00, a.SSQSRQ,"
    " (SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = a.SQKSBH) AS SQKSMC,"
    " (SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = a.SSYS00) AS SSYS00, a.SSMC00"
    " FROM VW_ZH_SSMX00 a JOIN BM_BRXXB0 b ON b.BRID00 = a.BRID00"
    " WHERE a.SSQSRQ BETWEEN :start AND :stop"
    " ORDER BY a.BRLB00, a.SQKSBH, a.SSQSRQ, a.SSDH00")};

}  // namespace daily_report_sql
