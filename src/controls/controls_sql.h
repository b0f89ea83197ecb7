#pragma once
// The statements of the shared controls: the input edit's dictionary lookups and preferences,
// and the report-date routines.
#include <QStringList>

#include "data/sql_catalog.h"

namespace controls_sql {

QV_SQL_CATALOG("controls")

// --- input edit ----------------------------------------------------------------------------

inline const SqlStatement InputPrefs{
    catalog(), "InputPrefs",
    QStringLiteral("select NAME00,VALUE0 from XT_YHCS00 where NAME00 in "
                   "('IPTDRT','HZSRF0','FZSRF0','RTNRUM') and YGBH00 = :YGBH00")};
inline const SqlStatement SaveInputPrefs{
    catalog(), "SaveInputPrefs",
    QStringLiteral("select SP_BQ_YHCS00(:P_YGBH00, :P_HZSRF0, :P_FZSRF0, :P_RTNRUM, :P_IPTDRT)")};
// Whether the first column of every lookup list is set in bold ("Y...").
inline const SqlStatement BoldFirstColumn{
    catalog(), "BoldFirstColumn", QStringLiteral("select substr(value0,1,1) from xt_xtcs00 where name00='XT_SRFSLXSCT'")};

// The typed text's pattern, and the typed text itself where the list ranks by its position.
inline const QString LookupPatternParam = QStringLiteral("BM0000");
inline const QString LookupTextParam = QStringLiteral("BM0001");

// A dictionary lookup. Every name and the condition come from the dictionary's settings and
// are checked by the caller (names, a table list, one condition); the typed text is bound.
struct LookupParts {
    QStringList fields;
    QString tables;
    QStringList matchFields;  // a row matches when any of them is like :BM0000
    QString filter;           // the dictionary's fixed condition; blank: none
    QStringList order;        // field names, "name DESC" or lookupPositionKey()
    int limit = -1;           // negative: no limit
};
QString lookupSql(const LookupParts &parts);
// The order key that puts rows whose `field` holds the typed text (:BM0001) earlier first.
QString lookupPositionKey(const QString &field);

// Lookups as the edit and its list build them, for the statement test.
inline const SqlStatement LookupEmployeesByPinyinOrCode{
    catalog(), "LookupEmployeesByPinyinOrCode",
    []() -> QString {
        return lookupSql({.fields = {QStringLiteral("zwxm00"), QStringLiteral("ygbh00"), QStringLiteral("pysm00"),
                                     QStringLiteral("wbsm00")},
                          .tables = QStringLiteral("bm_ygbm00"),
                          .matchFields = {QStringLiteral("pysm00"), QStringLiteral("ygbh00")},
                          .filter = QStringLiteral("czbz00<>'2'"),
                          .order = {QStringLiteral("bmbh00"), QStringLiteral("ygbh00"), QStringLiteral("pysm00"),
                                    QStringLiteral("xkh000 DESC")},
                          .limit = 30});
    }};
inline const SqlStatement LookupDiseasesByPosition{
    catalog(), "LookupDiseasesByPosition",
    []() -> QString {
        return lookupSql({.fields = {QStringLiteral("JBMC00"), QStringLiteral("ICD900")},
                          .tables = QStringLiteral("XT_ICD900"),
                          .matchFields = {QStringLiteral("ICD900"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00")},
                          .filter = {},
                          .order = {lookupPositionKey(QStringLiteral("JBMC00")), QStringLiteral("JBMC00")},
                          .limit = 5});
    }};
inline const SqlStatement LookupJoinedDictionary{
    catalog(), "LookupJoinedDictionary",
    []() -> QString {
        return lookupSql({.fields = {QStringLiteral("a.zwxm00"), QStringLiteral("b.bmmc00")},
                          .tables = QStringLiteral("his.bm_ygbm00 a, bm_bmbm00 b"),
                          .matchFields = {QStringLiteral("a.pysm00")},
                          .filter = QStringLiteral("a.bmbh00=b.bmbh00"),
                          .order = {QStringLiteral("b.pxxh00"), QStringLiteral("a.pysm00")},
                          .limit = -1});
    }};

// --- report dates --------------------------------------------------------------------------

inline const SqlStatement Today{
    catalog(), "Today", QStringLiteral("select to_char(clock_timestamp()::timestamp(0), 'YYYYMMDD') as sToDat")};
inline const SqlStatement DayBefore{
    catalog(), "DayBefore", QStringLiteral("select to_char(to_date(:HowTime, 'YYYYMMDD') - 1, 'YYYYMMDD') as Tomorrow")};
inline const SqlStatement DayAfter{
    catalog(), "DayAfter", QStringLiteral("select to_char(to_date(:HowTime, 'YYYYMMDD') + 1, 'YYYYMMDD') as Tomorrow")};
// Sunday is 1 in PostgreSQL's "D"; taken of the day before, Monday reads 1 and Sunday 7.
inline const SqlStatement WeekdayOfDate{
    catalog(), "WeekdayOfDate", QStringLiteral("select to_char(to_date(:HowTime, 'YYYYMMDD') - 1, 'D') as HowTime")};
inline const SqlStatement Tomorrow{
    catalog(), "Tomorrow", QStringLiteral("select clock_timestamp()::timestamp(0) + interval '1 day' as Tomorrow")};

}  // namespace controls_sql
