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
// The whole hospital's load: the figures and, in the same round trip, the new highs of the
// range for its notice (highs, or failure when they could not be read).
inline const QString WithNewHighs = QStringLiteral(
    "SELECT r.*, h.highs, h.failure FROM %1 r CROSS JOIN LATERAL ZH_RB_NEW_HIGHS(:start, :stop, r.V_ZSR000) h");
inline const SqlStatement IndicatorsAndHighs{catalog(), "IndicatorsAndHighs",
    []() -> QString { return WithNewHighs.arg(QStringLiteral("SP_ZH_ZHRBXX(:start, :stop)")); }};

// --- campus summary (page 7) and indicator trend chart (Tfrm_rbzst) ---------------------------
// The trend tables brought up to the last closed day before a series is read.
// The campuses of the summary page (XT_YYXX00 FLAG00 '2'), highest id first.
inline const SqlStatement SummaryCampuses{catalog(), "SummaryCampuses", QStringLiteral(
    "select YYID00, YYJC00 from XT_YYXX00 where FLAG00 = '2' order by YYID00 desc")};
inline const SqlStatement TrendCurrent{catalog(), "TrendCurrent", QStringLiteral("SELECT ZH_TJZB_CURRENT()")};
// Series of one indicator number: days, whole weeks of the range, months and their growth.
inline const SqlStatement TrendDays{catalog(), "TrendDays", QStringLiteral(
    "SELECT tjrq00, coalesce(TJJG00, 0) AS tjjg00 FROM zh_tjzb00 WHERE tjbh00 = :tjbh00"
    " AND tjrq00 BETWEEN :StartDate AND :EndDate ORDER BY tjrq00")};
inline const SqlStatement TrendWeeks{catalog(), "TrendWeeks", QStringLiteral(
    "SELECT tjksrq || '-' || tjjsrq AS tjrq00, coalesce(TJJG00, 0) AS tjjg00 FROM zh_ztjzb0 WHERE tjbh00 = :tjbh00"
    " AND tjksrq BETWEEN :StartDate AND :EndDate AND tjjsrq BETWEEN :StartDate AND :EndDate ORDER BY tjksrq")};
inline const SqlStatement TrendMonths{catalog(), "TrendMonths", QStringLiteral(
    "SELECT TJYF00 AS tjrq00, coalesce(TJJG00, 0) AS tjjg00 FROM zh_tjzb01 WHERE tjbh00 = :tjbh00"
    " AND TJYF00 >= substr(:StartDate, 1, 6) AND TJYF00 <= substr(:EndDate, 1, 6) AND flag00 = '0' ORDER BY TJYF00")};
inline const SqlStatement TrendYearOnYear{catalog(), "TrendYearOnYear", QStringLiteral(
    "SELECT TJYF00 AS tjrq00, coalesce(TBZZ00, 0) AS tjjg00 FROM zh_tjzb01 WHERE tjbh00 = :tjbh00"
    " AND TJYF00 >= substr(:StartDate, 1, 6) AND TJYF00 <= substr(:EndDate, 1, 6) AND flag00 = '0' ORDER BY TJYF00")};
// The whole hospital's outpatient deposits by day: taken (less the insurance parts) and the
// balance; a missing part counts as 0.
inline const SqlStatement TrendDepositsTaken{catalog(), "TrendDepositsTaken", QStringLiteral(
    "SELECT czrq00 AS tjrq00, coalesce(brzj00, 0) - coalesce(grzhzf, 0) - coalesce(tcjjzf, 0) AS tjjg00"
    " FROM sf_yjjye0 WHERE brid00 = 0 AND czrq00 BETWEEN :StartDate AND :EndDate ORDER BY czrq00")};
inline const SqlStatement TrendDepositBalance{catalog(), "TrendDepositBalance", QStringLiteral(
    "SELECT czrq00 AS tjrq00, coalesce(bqjc00, 0) AS tjjg00"
    " FROM sf_yjjye0 WHERE brid00 = 0 AND czrq00 BETWEEN :StartDate AND :EndDate ORDER BY czrq00")};
// A day formula (:formula "D1" … "D23") over the day values of its parts (:parts, the numbers
// joined by ","): each part rounded to two places per row and summed per day, so a day is
// charted when any part has a row. A zero denominator gives 0. :cwsf is ZH_ZYCWSF.
inline const SqlStatement TrendFormula{catalog(), "TrendFormula", QStringLiteral(
    "SELECT p.tjrq00, CAST(CASE CAST(:formula AS text)"
    " WHEN 'D1' THEN round(q.a - q.b, 2)"
    " WHEN 'D2' THEN CASE WHEN q.a = 0 THEN 0 ELSE round((q.a - q.b) * 100 / q.a, 2) END"
    " WHEN 'D3' THEN round(q.b, 2)"
    " WHEN 'D4' THEN CASE WHEN q.a = 0 THEN 0 ELSE round(q.b * 100 / q.a, 2) END"
    " WHEN 'D5' THEN CASE WHEN q.a = 0 THEN 0 ELSE round((q.b - p.n0038 - p.n0039) * 100 / q.a, 2) END"
    " WHEN 'D6' THEN CASE WHEN p.n0001 = 0 THEN 0 ELSE round(p.n0016 / p.n0001, 2) END"
    " WHEN 'D7' THEN round(p.n0016 - p.n0017, 2)"
    " WHEN 'D8' THEN CASE WHEN p.n0016 = 0 THEN 0 ELSE round((p.n0016 - p.n0017) * 100 / p.n0016, 2) END"
    " WHEN 'D9' THEN CASE WHEN p.n0016 = 0 THEN 0 ELSE round(p.n0017 * 100 / p.n0016, 2) END"
    " WHEN 'D10' THEN round(p.n0001, 0) - round(p.n0002, 0)"
    " WHEN 'D11' THEN CASE WHEN p.n0003 = 0 THEN 0 ELSE round(p.n0020 * 100 / p.n0003, 2) END"
    " WHEN 'D12' THEN CASE WHEN p.n0001 = 0 THEN 0 ELSE round(p.n0025 * 100 / p.n0001, 2) END"
    " WHEN 'D13' THEN CASE WHEN p.n0016 = 0 THEN 0 ELSE round((p.n0017 - p.n0038) * 100 / p.n0016, 2) END"
    " WHEN 'D14' THEN round(p.n0012 + p.n0013, 2)"
    " WHEN 'D15' THEN CASE WHEN round(p.n0012, 0) + round(p.n0013, 0) = 0 THEN 0"
    "  ELSE round(round(p.n0018, 0) / (round(p.n0012, 0) + round(p.n0013, 0)), 2) END"
    " WHEN 'D16' THEN round(p.n0018 - p.n0019, 2)"
    " WHEN 'D17' THEN CASE WHEN p.n0018 = 0 THEN 0 ELSE round((p.n0018 - p.n0019) * 100 / p.n0018, 2) END"
    " WHEN 'D18' THEN CASE WHEN p.n0018 = 0 THEN 0 ELSE round(p.n0019 * 100 / p.n0018, 2) END"
    " WHEN 'D19' THEN q.occupied"
    " WHEN 'D20' THEN CASE WHEN round(p.n0026, 0) = 0 THEN 0 ELSE round(q.occupied * 100 / round(p.n0026, 0), 2) END"
    " WHEN 'D20R' THEN CASE WHEN round(p.n0037, 0) = 0 THEN 0 ELSE round(q.occupied * 100 / round(p.n0037, 0), 2) END"
    " WHEN 'D21' THEN CASE WHEN p.n0008 = 0 THEN 0 ELSE round(p.n0027 / p.n0008, 2) END"
    " WHEN 'D22' THEN CASE WHEN p.n0018 = 0 THEN 0 ELSE round((p.n0019 - p.n0039) * 100 / p.n0018, 2) END"
    " WHEN 'D23' THEN CASE WHEN p.n0003 = 0 THEN 0 ELSE round(p.n0004 / p.n0003, 2) END"
    " END AS numeric) AS tjjg00"
    " FROM (SELECT t.tjrq00,"
    " sum(CASE WHEN t.tjbh00 = '0001' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0001,"
    " sum(CASE WHEN t.tjbh00 = '0002' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0002,"
    " sum(CASE WHEN t.tjbh00 = '0003' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0003,"
    " sum(CASE WHEN t.tjbh00 = '0004' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0004,"
    " sum(CASE WHEN t.tjbh00 = '0008' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0008,"
    " sum(CASE WHEN t.tjbh00 = '0012' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0012,"
    " sum(CASE WHEN t.tjbh00 = '0013' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0013,"
    " sum(CASE WHEN t.tjbh00 = '0015' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0015,"
    " sum(CASE WHEN t.tjbh00 = '0016' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0016,"
    " sum(CASE WHEN t.tjbh00 = '0017' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0017,"
    " sum(CASE WHEN t.tjbh00 = '0018' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0018,"
    " sum(CASE WHEN t.tjbh00 = '0019' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0019,"
    " sum(CASE WHEN t.tjbh00 = '0020' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0020,"
    " sum(CASE WHEN t.tjbh00 = '0025' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0025,"
    " sum(CASE WHEN t.tjbh00 = '0026' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0026,"
    " sum(CASE WHEN t.tjbh00 = '0027' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0027,"
    " sum(CASE WHEN t.tjbh00 = '0033' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0033,"
    " sum(CASE WHEN t.tjbh00 = '0035' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0035,"
    " sum(CASE WHEN t.tjbh00 = '0037' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0037,"
    " sum(CASE WHEN t.tjbh00 = '0038' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0038,"
    " sum(CASE WHEN t.tjbh00 = '0039' THEN round(coalesce(t.TJJG00, 0), 2) ELSE 0 END) AS n0039"
    " FROM zh_tjzb00 t WHERE t.tjbh00 = ANY (string_to_array(CAST(:parts AS text), ','))"
    " AND t.tjrq00 BETWEEN :StartDate AND :EndDate GROUP BY t.tjrq00) p"
    " CROSS JOIN LATERAL (SELECT p.n0016 + p.n0018 AS a, p.n0017 + p.n0019 AS b,"
    " CASE WHEN left(CAST(:cwsf AS text), 1) = '0' OR coalesce(CAST(:cwsf AS text), '') = ''"
    " THEN round(p.n0013, 0) + round(p.n0015, 0) - round(p.n0035, 0)"
    " ELSE round(p.n0033, 0) - round(p.n0035, 0) END AS occupied) q"
    " ORDER BY p.tjrq00")};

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
inline const SqlStatement OutpatientResult{catalog(), "OutpatientResult",
    []() -> QString { return outpatientResultText(); }};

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
inline const SqlStatement InpatientWards{catalog(), "InpatientWards",
    []() -> QString { return inpatientReportText(false, false); }};
inline const SqlStatement InpatientDepartments{catalog(), "InpatientDepartments",
    []() -> QString { return inpatientReportText(true, false); }};
inline const SqlStatement InpatientDoctors{catalog(), "InpatientDoctors",
    []() -> QString { return inpatientReportText(false, true); }};
inline const SqlStatement InpatientDepartmentDoctors{catalog(), "InpatientDepartmentDoctors",
                                                     []() -> QString { return inpatientReportText(true, true); }};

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
inline const SqlStatement PaymentSummary{catalog(), "PaymentSummary",
    []() -> QString {
        return QStringLiteral(
            "select -7 as BMBH00, '全院' as BMMC00, ") + payment_text::figures() + QStringLiteral(" from ") + payment_text::bothViews()
            + QStringLiteral(" union all select -8, '门诊', ") + payment_text::figures() + QStringLiteral(" from VW_ZH_BRJFJK")
            + QStringLiteral(" union all select -9, '住院', ") + payment_text::figures() + QStringLiteral(" from VW_ZH_ZYBRJFJK")
            + QStringLiteral(" order by 1 desc");
    }};
// Cashier detail by kind: 0 both, 1 outpatient, 2 inpatient; all cashiers or one.
inline const SqlStatement PaymentCashiersBoth{catalog(), "PaymentCashiersBoth",
    []() -> QString {
        return payment_text::withTotal(
            payment_text::bothViews(), payment_text::cashierRows(payment_text::Outpatient, false) + QStringLiteral(" union all ")
                                           + payment_text::cashierRows(payment_text::Inpatient, false));
    }};
inline const SqlStatement PaymentCashierBoth{catalog(), "PaymentCashierBoth",
    []() -> QString {
        return QStringLiteral("select * from (")
            + payment_text::cashierRows(payment_text::Outpatient, true) + QStringLiteral(" union all ")
            + payment_text::cashierRows(payment_text::Inpatient, true) + QStringLiteral(") r order by YGBH00");
    }};
inline const SqlStatement PaymentCashiersOutpatient{catalog(), "PaymentCashiersOutpatient",
    []() -> QString {
        return payment_text::withTotal(
            payment_text::Outpatient, payment_text::cashierRows(payment_text::Outpatient, false));
    }};
inline const SqlStatement PaymentCashierOutpatient{catalog(), "PaymentCashierOutpatient",
    []() -> QString { return payment_text::cashierRows(payment_text::Outpatient, true); }};
inline const SqlStatement PaymentCashiersInpatient{catalog(), "PaymentCashiersInpatient",
    []() -> QString {
        return payment_text::withTotal(
            payment_text::Inpatient, payment_text::cashierRows(payment_text::Inpatient, false));
    }};
inline const SqlStatement PaymentCashierInpatient{catalog(), "PaymentCashierInpatient",
    []() -> QString { return payment_text::cashierRows(payment_text::Inpatient, true); }};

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
    []() -> QString { return handin_text::lines(QStringLiteral("VW_ZH_ZYJFJKMX"), false); }};
inline const SqlStatement HandinLinesInpatientOfCashier{catalog(), "HandinLinesInpatientOfCashier",
    []() -> QString { return handin_text::lines(QStringLiteral("VW_ZH_ZYJFJKMX"), true); }};
inline const SqlStatement HandinLinesOutpatient{catalog(), "HandinLinesOutpatient",
    []() -> QString { return handin_text::lines(QStringLiteral("VW_ZH_MZJFJK"), false); }};
inline const SqlStatement HandinLinesOutpatientOfCashier{catalog(), "HandinLinesOutpatientOfCashier",
    []() -> QString { return handin_text::lines(QStringLiteral("VW_ZH_MZJFJK"), true); }};
inline const SqlStatement HandinTotalsInpatient{catalog(), "HandinTotalsInpatient",
    []() -> QString { return handin_text::totals(QStringLiteral("VW_ZH_ZYJFJKMX"), false); }};
inline const SqlStatement HandinTotalsInpatientOfCashier{catalog(), "HandinTotalsInpatientOfCashier",
    []() -> QString { return handin_text::totals(QStringLiteral("VW_ZH_ZYJFJKMX"), true); }};
inline const SqlStatement HandinTotalsOutpatient{catalog(), "HandinTotalsOutpatient",
    []() -> QString { return handin_text::totals(QStringLiteral("VW_ZH_MZJFJK"), false); }};
inline const SqlStatement HandinTotalsOutpatientOfCashier{catalog(), "HandinTotalsOutpatientOfCashier",
    []() -> QString { return handin_text::totals(QStringLiteral("VW_ZH_MZJFJK"), true); }};
inline const SqlStatement HandinRecordsInpatient{catalog(), "HandinRecordsInpatient",
    []() -> QString { return handin_text::records(QStringLiteral("vw_zy_jkb000")); }};
inline const SqlStatement HandinRecordsOutpatient{catalog(), "HandinRecordsOutpatient",
    []() -> QString { return handin_text::records(QStringLiteral("vw_sf_jkb000")); }};

// The inpatient cashier sheet of hand-in :JKDH00.
inline const SqlStatement SheetItems{catalog(), "SheetItems", QStringLiteral(
    "select XMMC00, XMJE00 from BM_JKMXB0 where JKDH00 = cast(:JKDH00 as bigint) and BZ0000 = '1' order by XH0000")};
inline const SqlStatement SheetPeriod{catalog(), "SheetPeriod", QStringLiteral(
    "select min(JFRQ00 || ' ' || JFSJ00) as KSSJ, max(JFRQ00 || ' ' || JFSJ00) as JSSJ"
    " from zy_brjfb0 where jkbid0 = cast(:JKDH00 as bigint)")};
inline const SqlStatement SheetRecords{catalog(), "SheetRecords",
    []() -> QString { return handin_text::records(QStringLiteral("VW_ZY_JKB000"), QStringLiteral("JKDH00")); }};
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
inline const SqlStatement BedList{catalog(), "BedList",
    []() -> QString { return BedListColumns + QStringLiteral(" ORDER BY CH0000"); }};
inline const SqlStatement WardBedList{catalog(), "WardBedList",
    []() -> QString {
        return BedListColumns + QStringLiteral(" WHERE BQH000 = CAST(:BMBH00 AS integer) ORDER BY CH0000");
    }};

// Operation cases of a date range with the patient's birth date and sex, the requesting
// department's and the surgeon's names; by patient category and department.
inline const SqlStatement OperationList{catalog(), "OperationList", QStringLiteral(
    "SELECT a.BRLB00, a.ZYHGHH, a.XM0000, b.BRCSRQ, b.BRXB00, a.SSQSRQ,"
    " (SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = a.SQKSBH) AS SQKSMC,"
    " (SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = a.SSYS00) AS SSYS00, a.SSMC00"
    " FROM VW_ZH_SSMX00 a JOIN BM_BRXXB0 b ON b.BRID00 = a.BRID00"
    " WHERE a.SSQSRQ BETWEEN :start AND :stop"
    " ORDER BY a.BRLB00, a.SQKSBH, a.SSQSRQ, a.SSDH00")};

// --- material pages (8–10) --------------------------------------------------------------------
// Every value is bound. An empty department or item binds as NULL and adds no condition; the
// check boxes bind "1" when checked. :pfj is YK_SFXSPFJ, read once through the parameter store.
// Goods received into the general-supplies store (page 8, "总务材料"), transfers in left out.
inline const SqlStatement MaterialReceiptsGeneral{catalog(), "MaterialReceiptsGeneral", QStringLiteral(
    "select a.ZTBZ00, case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'"
    " when '4' then '已作废' when '5' then '已更正' end as ZTBZMC,"
    " a.RCKBMC, a.QRRQ00, a.RCKDH0, b.FPH000, b.WZMC00, b.GGXH00, b.WZEJFL, b.GG0000, b.WZXH00, b.BZDW00,"
    " b.BZSL00 as CRKSL0, b.CGJBZ0 as CGJ000, b.ZBXH00, b.PH0000, b.YXQ000, b.ZJE000, a.RCKID0, a.FHBMMC,"
    " b.CJMC00, c.PYSM00, c.WBSM00, b.CXBZ00, case b.FPDWQK when '1' then '已到' else '未到' end as FPDWQK,"
    " b.BZ0000, b.WZJCL0, b.LSJ000, b.FPRQ00, b.QGKSMC, b.XZZD01, b.XZZD03, b.XZZD04, b.XZZD02, b.TXM000,"
    " b.MJPH00, b.PZWH00, b.SXRQ00, b.ZBDW00, b.ZBDJ00, a.RKYGXM, a.SHYGXM, a.QRYGXM"
    " from VW_WZ_RCK000 a join VW_WZ_RCKMX0 b on b.RCKID0 = a.RCKID0 join BM_WZDM00 c on c.WZDMID = b.WZDMID"
    " where a.RCKLB0 = '1' and a.QRRQ00 >= :start and a.QRRQ00 <= :stop and a.RCKLX0 <> '35'"
    " and (cast(:dept as integer) is null or a.FHBMBH = cast(:dept as integer))"
    " and b.BZSL00 <> 0 order by a.RCKDH0 desc, b.RCKMXH")};
// Medical materials (drug class 3) booked into the drug stores (page 8, "医疗材料").
inline const SqlStatement MaterialReceiptsMedical{catalog(), "MaterialReceiptsMedical", QStringLiteral(
    "select a.RCLXMC, a.YPMC00, a.YPGG00, a.FPH000, a.PFDJ00, coalesce(a.GJJE00, 0) as GJJE00,"
    " a.JZRQ00, a.SHRQ00, a.JZSJ00, a.CRBMBH, a.ZY0000, a.JZDW00, a.ZHL000, coalesce(a.GJDJ00, 0) as GJDJ00,"
    " a.SLDJ00, a.SLSL00, a.SLJE00, a.GJDJ00 as SLGJDJ, a.DJH000 as RKDH00, a.SFSH00, a.YPBM00, a.PYSM00,"
    " a.SCCJZW, a.GHDWMC, a.YPSXRQ, coalesce(a.SLJE00, 0) - coalesce(a.GJJE00, 0) as JXCJ00, a.JXMC00,"
    " (select BMMC00 from BM_BMBM00 where BMBH00 = a.YKBMBH) as YKMC00, round(a.PFDJ00 * a.SLSL00, 2) as C_PFJE,"
    " case when :pfj = 'N' then a.SLJE00 - coalesce(a.GJJE00, 0)"
    " else coalesce(a.SLJE00, 0) - round(coalesce(a.GJDJ00, 0) * a.SLSL00, 2) end as C_SLCJ,"
    " a.LSDJH0, a.LBMC00, a.YLMC00, a.YPMLBZ, a.SCPH00, a.PZWH00"
    " from VW_YK_RKJZ00 a where a.LBBH00 = '3'"
    " and (cast(:dept as integer) is null or a.CRBMBH = cast(:dept as integer))"
    " and a.JZRQ00 >= :start and a.JZRQ00 <= :stop"
    " and a.JZRQ00 || a.JZSJ00 >= :start || '00:00:00' and a.JZRQ00 || a.JZSJ00 <= :stop || '23:59:59'"
    " order by a.JZRQ00, a.JZSJ00, a.DJH000, a.MXZLSH")};
// Goods issued to the departments by the general-supplies store (page 9, "总务材料"), returns
// left out.
inline const SqlStatement MaterialIssuesGeneral{catalog(), "MaterialIssuesGeneral", QStringLiteral(
    "select a.ZTBZ00, case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'"
    " when '4' then '已作废' when '5' then '已更正' end as ZTBZMC,"
    " a.RCKBMC, a.QRRQ00, a.RCKDH0, a.SHBMMC, b.FPH000, c.WZDMBM, b.WZMC00, b.GGXH00, b.GG0000, b.WZXH00,"
    " b.WZDW00, b.CRKSL0, b.CGJ000, b.PH0000, b.YXQ000, b.CKPFJ0, b.ZJE000, b.JCS000, b.WZSXMC, a.RCKID0,"
    " c.PYSM00, c.WBSM00, b.CXBZ00, a.CGYGXM, b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04,"
    " (select QRRXM0 from vw_wz_qld000 where RCKID0 = a.RCKID0) as QLQRR0,"
    " b.MJRQ00, b.LSJE00, b.LSJ000, a.SHYGXM, a.QRYGXM, a.RKYGXM"
    " from VW_WZ_RCK000 a join VW_WZ_RCKMX0 b on b.RCKID0 = a.RCKID0 join BM_WZDM00 c on c.WZDMID = b.WZDMID"
    " where a.QRRQ00 >= :start and a.QRRQ00 <= :stop"
    " and (cast(:dept as integer) is null or a.SHBMBH = cast(:dept as integer))"
    " and a.RCKLX0 <> '27' and a.RCKLX0 <> '36' and a.RCKLB0 = '2'"
    " and b.BZSL00 <> 0 order by a.RCKDH0 desc, b.RCKMXH")};
// Medical materials issued to the departments (page 9, "医疗材料"): the drug stores' class-3
// issues and, as chosen, the material charge items carried out on outpatients (:mz) and
// inpatients (:zy) as issues of that day to the ordering department, at the item's standard
// amount as purchase price. Each branch applies the range itself; one row per department,
// material, day and the two prices. The department's name comes by a join (its number is the
// key), not a lookup per fee line.
inline const SqlStatement MaterialIssuesMedical{catalog(), "MaterialIssuesMedical", QStringLiteral(
    "select y.*, y.FCJE00 - y.GJJE00 as CJ0000 from ("
    "select x.CRBMMC, x.YPNM00, x.YPMC00, x.YPGG00, x.JZDW00, x.JZRQ00, x.GJDJ00, x.FCDJ00, sum(x.FCSL00) as FCSL00,"
    " round(sum(coalesce(x.GJDJ00, 0) * coalesce(x.FCSL00, 0)), 2) as GJJE00,"
    " round(sum(coalesce(x.FCDJ00, 0) * coalesce(x.FCSL00, 0)), 2) as FCJE00 from ("
    "select a.CRBMMC, cast(a.YPNM00 as text) as YPNM00, a.YPMC00, a.YPGG00, a.JZDW00, a.JZRQ00,"
    " a.GJDJ00, a.FCDJ00, a.FCSL00"
    " from VW_YK_CKJZ00 a where a.LBBH00 = '3' and a.JZRQ00 >= :start and a.JZRQ00 <= :stop"
    " and (cast(:dept as integer) is null or a.CRBMBH = cast(:dept as integer))"
    " union all "
    "select d.BMMC00, cast(a.SFXMID as text), b.XMMC00, b.XMGG00,"
    " b.XMDW00, b.ZXRQ00, a.BZJE00, b.XMDJ00, b.XMSL00"
    " from BM_YYSFXM a join SF_FYMX00 b on b.XMBH00 = a.SFXMID and b.XMLB00 = '0'"
    " left join BM_BMBM00 d on d.BMBH00 = b.KDKS00"
    " where :mz = '1' and a.BH0000 like '9%' and a.BMGZID = '1' and b.ZXRQ00 >= :start and b.ZXRQ00 <= :stop"
    " and (cast(:dept as integer) is null or b.KDKS00 = cast(:dept as integer))"
    " union all "
    "select d.BMMC00, cast(a.SFXMID as text), b.XMMC00, b.XMGG00,"
    " b.XMDW00, b.ZXRQ00, a.BZJE00, b.XMDJ00, b.XMSL00"
    " from BM_YYSFXM a join ZY_FYMX00 b on b.XMBH00 = a.SFXMID and b.XMLB00 = '0'"
    " left join BM_BMBM00 d on d.BMBH00 = b.KDKS00"
    " where :zy = '1' and a.BH0000 like '9%' and a.BMGZID = '1' and b.ZXRQ00 >= :start and b.ZXRQ00 <= :stop"
    " and (cast(:dept as integer) is null or b.KDKS00 = cast(:dept as integer))"
    ") x group by x.CRBMMC, x.YPNM00, x.YPMC00, x.YPGG00, x.JZDW00, x.JZRQ00, x.GJDJ00, x.FCDJ00) y")};
// Material charge items used on patients (page 10): inpatients (:zy), outpatients (:mz), one
// item (:item) or all.
inline const SqlStatement MaterialUse{catalog(), "MaterialUse", QStringLiteral(
    "select KDKS00, KDKSMC, MZZYID, BRXM00, XMBH00, XMMC00, XMGG00, XMDJ00, XMDW00, JZRQ00,"
    " sum(XMSL00) as XMSL00, sum(HJJE00) as HJJE00 from VW_ZH_CLSYQK"
    " where (ZYMZBZ = 0 and :zy = '1' or ZYMZBZ = 1 and :mz = '1') and JZRQ00 >= :start and JZRQ00 <= :stop"
    " and (cast(:item as integer) is null or XMBH00 = cast(:item as integer))"
    " group by KDKS00, KDKSMC, MZZYID, BRXM00, XMBH00, XMMC00, XMGG00, XMDJ00, XMDW00, JZRQ00"
    " order by KDKS00, JZRQ00")};

}  // namespace daily_report_sql
