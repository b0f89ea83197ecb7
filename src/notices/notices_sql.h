#pragma once
// The statements of the notices and user messages: the count after sign-on, the switches of the
// notice timer, the poll of the tray pop-up and its read log, and the notice window.
//
// Receiver lists (JSKSBH departments, JSRY00 employees) are comma lists; a receiver is matched
// as ",n," inside the list wrapped in commas, so "12,15" reaches 15 and not 1 or 5. The views
// give NULL for an empty list, which reaches everybody.
#include "data/sql_catalog.h"

namespace notices_sql {

QV_SQL_CATALOG("notices")

// Reaches the department :dept.
inline const QString ReceiverClause = QStringLiteral(
    " and (JSKSBH is null or position(concat(',', cast(:dept as text), ',') in concat(',', JSKSBH, ',')) > 0)");

// --- after sign-on ----------------------------------------------------------------------------
// Valid notices for the department (with :withMessages "Y" also messages) of every system or
// this one (:code).
inline const SqlStatement PendingNoticeCount{catalog(), "PendingNoticeCount",
    QStringLiteral("select count(*) from vw_ht_xttsxx where YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')")
    + ReceiverClause
    + QStringLiteral(" and (XXXZ00 = '1' or (XXXZ00 = '0' and :withMessages = 'Y'))"
                     " and (XTDM00 = '-1' or XTDM00 = :code)")};

// --- the notice timer -------------------------------------------------------------------------
// The switch: rows for every system or for those listing :code.
inline const SqlStatement TimerSwitch{catalog(), "TimerSwitch", QStringLiteral(
    "select VALUE0 from XT_XTCS00 where NAME00 = 'HT_SFQYXTXXTSGN'"
    " and (SYXT00 = '999' or position(concat(',', cast(:code as text), ',') in concat(',', SYXT00, ',')) > 0)")};
inline const SqlStatement TimerInterval{catalog(), "TimerInterval", QStringLiteral(
    "select VALUE0 from XT_XTCS00 where NAME00 = 'HT_XTXXTSSJJG'")};

// --- the tray pop-up --------------------------------------------------------------------------
// Valid messages not yet read by the employee in the department. With :withMessages "Y" (messages
// switched on beside notices) only messages reach the pop-up, otherwise both natures.
inline const SqlStatement UnreadMessages{catalog(), "UnreadMessages", QStringLiteral(
    "select XH0000, XTDM00, CZYKSM, CZRQ00, XXNR00, XXNR01 from vw_ht_xttsxx a"
    " where YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')"
    " and (XXXZ00 = '0' or (XXXZ00 = '1' and :withMessages <> 'Y'))"
    " and (XTDM00 = '-1' or XTDM00 = :code)")
    + ReceiverClause + QStringLiteral(
    " and (JSRY00 is null or position(concat(',', cast(:user as text), ',') in concat(',', JSRY00, ',')) > 0)"
    " and not exists (select 1 from XT_YHXXRZ b where b.XH0000 = a.XH0000"
    " and b.JSYGBH = cast(:user as integer) and b.JSKSBH = cast(:dept as integer))"
    " order by XH0000")};
inline const SqlStatement WriteReadLog{catalog(), "WriteReadLog", QStringLiteral(
    "insert into XT_YHXXRZ (ID0000, XH0000, XTDM00, JSKSBH, JSYGBH, JSRQ00, JSSJ00)"
    " values (nextval('SQ_XT_YHXXRZ_ID0000'), cast(:number as bigint), :code, cast(:dept as integer),"
    " cast(:user as integer), to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'))")};

// --- the notice window ------------------------------------------------------------------------
// :nature "-1" all, "1" notices, "0" messages; notices only of every system or this one (:code).
inline const QString NatureClause = QStringLiteral(
    " and ((XXXZ00 = '1' and :nature in ('-1', '1') and (XTDM00 = '-1' or XTDM00 = :code))"
    " or (XXXZ00 = '0' and :nature in ('-1', '0')))");

inline const SqlStatement PublishingDepartments{catalog(), "PublishingDepartments",
    QStringLiteral("select distinct a.CZYKS0, b.BMMC00 from vw_bm_SystemMessage a, BM_BMBM00 b"
                   " where a.CZYKS0 = b.BMBH00") + ReceiverClause + NatureClause + QStringLiteral(" order by a.CZYKS0")};
// :expired "Y" those past their date, else the valid ones; :publisher "0" every department;
// :useDates "Y" published from :start to :stop; :newestFirst "Y" the newest first.
inline const SqlStatement WindowNotices{catalog(), "WindowNotices",
    QStringLiteral("select TITLE0, CZYBM0, XXNR00, XXNR01, FOOTER, XH0000 from vw_bm_SystemMessage"
                   " where (XTDM00 = '-1' or XTDM00 = :code)"
                   " and ((:expired = 'Y' and YXQ000 < to_char(clock_timestamp(), 'YYYYMMDD'))"
                   " or (:expired <> 'Y' and YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')))")
    + NatureClause
    + QStringLiteral(" and (cast(:publisher as integer) = 0 or CZYKS0 = cast(:publisher as integer))"
                     " and (:useDates <> 'Y' or CZRQ00 between :start and :stop)")
    + ReceiverClause + QStringLiteral(" order by case when :newestFirst = 'Y' then -XH0000 else XH0000 end")};

// Colour and font of the notice window.
inline const SqlStatement WindowFont{catalog(), "WindowFont", QStringLiteral(
    "select MC0000, BZ0000 from BM_TYZD00 where ZDMC00 = '消息系统字体颜色配置'")};
inline const SqlStatement NewestFirst{catalog(), "NewestFirst", QStringLiteral(
    "select VALUE0 from XT_XTCS00 where NAME00 = 'XTXXSFJXPX'")};

}  // namespace notices_sql
