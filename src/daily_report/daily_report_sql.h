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

}  // namespace daily_report_sql
