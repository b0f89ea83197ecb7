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
    []() -> QString {
        return QStringLiteral("select count(*) from vw_ht_xttsxx where YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')")
               + ReceiverClause
               + QStringLiteral(" and (XXXZ00 = '1' or (XXXZ00 = '0' and :withMessages = 'Y'))"
                                " and (XTDM00 = '-1' or XTDM00 = :code)");
    }};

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
inline const SqlStatement UnreadMessages{catalog(), "UnreadMessages",
    []() -> QString {
        return QStringLiteral(
            "select XH0000, XTDM00, CZYKSM, CZRQ00, XXNR00, XXNR01 from vw_ht_xttsxx a"
            " where YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')"
            " and (XXXZ00 = '0' or (XXXZ00 = '1' and :withMessages <> 'Y'))"
            " and (XTDM00 = '-1' or XTDM00 = :code)")
            + ReceiverClause + QStringLiteral(
            " and (JSRY00 is null or position(concat(',', cast(:user as text), ',') in concat(',', JSRY00, ',')) > 0)"
            " and not exists (select 1 from XT_YHXXRZ b where b.XH0000 = a.XH0000"
            " and b.JSYGBH = cast(:user as integer) and b.JSKSBH = cast(:dept as integer))"
            " order by XH0000");
    }};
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
    []() -> QString {
        return QStringLiteral("select distinct a.CZYKS0, b.BMMC00 from vw_bm_SystemMessage a, BM_BMBM00 b"
                              " where a.CZYKS0 = b.BMBH00") + ReceiverClause + NatureClause + QStringLiteral(" order by a.CZYKS0");
    }};
// :expired "Y" those past their date, else the valid ones; :publisher "0" every department;
// :useDates "Y" published from :start to :stop; :newestFirst "Y" the newest first.
inline const SqlStatement WindowNotices{catalog(), "WindowNotices",
    []() -> QString {
        return QStringLiteral("select TITLE0, CZYBM0, XXNR00, XXNR01, FOOTER, XH0000 from vw_bm_SystemMessage"
                              " where (XTDM00 = '-1' or XTDM00 = :code)"
                              " and ((:expired = 'Y' and YXQ000 < to_char(clock_timestamp(), 'YYYYMMDD'))"
                              " or (:expired <> 'Y' and YXQ000 >= to_char(clock_timestamp(), 'YYYYMMDD')))")
               + NatureClause
               + QStringLiteral(" and (cast(:publisher as integer) = 0 or CZYKS0 = cast(:publisher as integer))"
                                " and (:useDates <> 'Y' or CZRQ00 between :start and :stop)")
               + ReceiverClause + QStringLiteral(" order by case when :newestFirst = 'Y' then -XH0000 else XH0000 end");
    }};

// Colour and font of the notice window.
inline const SqlStatement WindowFont{catalog(), "WindowFont", QStringLiteral(
    "select MC0000, BZ0000 from BM_TYZD00 where ZDMC00 = '消息系统字体颜色配置'")};
inline const SqlStatement NewestFirst{catalog(), "NewestFirst", QStringLiteral(
    "select VALUE0 from XT_XTCS00 where NAME00 = 'XTXXSFJXPX'")};

// --- SMS groups of the director's daily report --------------------------------------------------
// Groups are BM_TYZD00 rows of "短信分组列表", areas rows of "短信统计区域" whose BH0000 lists
// their item numbers; an item belongs to the area of lowest display order that lists it.
inline const SqlStatement SmsAreas{catalog(), "SmsAreas", QStringLiteral(
    "select MC0000 from BM_TYZD00 where ZDMC00 = '短信统计区域' order by XSXH00")};
inline const SqlStatement SmsGroups{catalog(), "SmsGroups", QStringLiteral(
    "select NBBH00, MC0000, BZ0000, BH0000 from BM_TYZD00 where ZDMC00 = '短信分组列表' order by NBBH00")};
inline const SqlStatement SmsGroupItems{catalog(), "SmsGroupItems", QStringLiteral(
    "select Q.MC0000 TJQY00, Q.XSXH00, A.BH0000, A.TJMC00, A.NBBH00, A.ID0000 from ZH_DXTJNR A"
    " left join lateral (select MC0000, XSXH00 from BM_TYZD00"
    " where position(concat(',', A.BH0000, ',') in concat(',', BH0000, ',')) > 0 and ZDMC00 = '短信统计区域'"
    " order by XSXH00, NBBH00 limit 1) Q on true"
    " where A.NBBH00 = :group order by Q.XSXH00, A.BH0000")};
inline const SqlStatement SmsGroupMembers{catalog(), "SmsGroupMembers", QStringLiteral(
    "select ID0000, NBBH00, XM0000, SJHM00, SFFS00, YGBH00 from ZH_FZDXCY where NBBH00 = :PNBBH0 order by ID0000")};
inline const SqlStatement InsertSmsGroup{catalog(), "InsertSmsGroup", QStringLiteral(
    "insert into BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, BZ0000, YXBZ00)"
    " values (nextval('SQ_BM_TYZD00_NBBH00'), '短信分组列表', '001', :MC0000, :BZ0000, '1')")};
// Only a row of the group list goes, whatever else shares its number.
inline const SqlStatement DeleteSmsGroup{catalog(), "DeleteSmsGroup", QStringLiteral(
    "delete from BM_TYZD00 where NBBH00 = :group and ZDMC00 = '短信分组列表'")};
inline const SqlStatement DeleteSmsGroupItems{catalog(), "DeleteSmsGroupItems", QStringLiteral(
    "delete from ZH_DXTJNR where NBBH00 = :group")};
inline const SqlStatement DeleteSmsGroupMembers{catalog(), "DeleteSmsGroupMembers", QStringLiteral(
    "delete from ZH_FZDXCY where NBBH00 = :group")};
inline const SqlStatement InsertSmsItem{catalog(), "InsertSmsItem", QStringLiteral(
    "insert into ZH_DXTJNR (ID0000, NBBH00, BH0000, TJMC00)"
    " values (nextval('SQ_ZH_DXTJNR_ID0000'), :NBBH00, :BH0000, :TJMC00)")};
inline const SqlStatement DeleteSmsItem{catalog(), "DeleteSmsItem", QStringLiteral(
    "delete from ZH_DXTJNR where ID0000 = :id")};
inline const SqlStatement InsertSmsMember{catalog(), "InsertSmsMember", QStringLiteral(
    "insert into ZH_FZDXCY (ID0000, NBBH00, XM0000, SJHM00, SFFS00, YGBH00)"
    " values (nextval('SQ_ZH_FZDXCY_ID0000'), :NBBH00, :XM0000, :SJHM00, :SFFS00, :YGBH00)")};
inline const SqlStatement DeleteSmsMember{catalog(), "DeleteSmsMember", QStringLiteral(
    "delete from ZH_FZDXCY where ID0000 = :id")};
inline const SqlStatement UpdateSmsMember{catalog(), "UpdateSmsMember", QStringLiteral(
    "update ZH_FZDXCY set XM0000 = :XM0000, SJHM00 = :SJHM00, SFFS00 = :SFFS00, YGBH00 = :YGBH00 where ID0000 = :ID0000")};
// The item picker shows the catalogue rows of one area: the area stands in a session setting
// (set with a bound value just before the picker opens), which the picker's fixed filter reads.
// No area chosen yet: no rows, not the whole catalogue.
inline const SqlStatement SetSmsPickerArea{catalog(), "SetSmsPickerArea", QStringLiteral(
    "select set_config('quorvane.sms_area', coalesce(cast(:area as text), ''), false)")};
inline const QString SmsPickerAreaFilter = QStringLiteral(
    "position(nullif(current_setting('quorvane.sms_area', true), '') in coalesce(TJQY00, '')) > 0");


}  // namespace notices_sql
