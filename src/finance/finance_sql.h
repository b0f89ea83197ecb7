#pragma once
// The statements of the finance screens: the hub's outpatient fee analysis (its income analysis
// runs on the income area's statements), the charge-item analysis, the fee offsets, the receipt
// audit and the receipt-book issues. The conditions a screen chooses are bound switches, so
// each statement has one text.
#include <QString>

#include "data/sql_catalog.h"

namespace finance_sql {

QV_SQL_CATALOG("finance")

// --- finance hub ----------------------------------------------------------------------------
// The registration categories in the positions of SP_ZH_MZXXCX: "合计", the valid ones, "其它".
inline const SqlStatement HubCategories{catalog(), "HubCategories", QStringLiteral(
    "select lbbh00, lbmc00 from VW_ZH_MZGHHJ WHERE LBBH00 >= 0 ORDER BY FLAG00, LBBH00")};
// The hub runs the outpatient statistics without a grouping.
inline const SqlStatement HubOutpatientRun{catalog(), "HubOutpatientRun", QStringLiteral(
    "SELECT SP_ZH_MZXXCX(:flag)")};

// --- charge-item analysis -----------------------------------------------------------------------
inline const SqlStatement ChargeItemRun{catalog(), "ChargeItemRun", QStringLiteral(
    "SELECT SP_ZH_SFXMCX(:flag, CAST(:sfxmid AS numeric), CAST(:dj AS numeric), :sfxmbz, CAST(:je AS numeric),"
    " CAST(:fbbh AS integer), CAST(:hsxmid AS integer), :mzzy)")};
// The total lines, the largest amount first.
inline const SqlStatement ChargeItemTotals{catalog(), "ChargeItemTotals", QStringLiteral(
    "select CAST(TEMP01 AS integer) SFXMID, trim(TEMP02) XMMC00, trim(TEMP03) BZ0000, trim(TEMP04) DW0000,"
    " CAST(TEMP05 AS numeric) DQDJ00, CAST(TEMP06 AS numeric) SFJE00 from BM_ZHTJ00_TEMP00"
    " where trim(FLAG00) = trim(:flag) order by SFJE00 desc, XMMC00")};
// The charge items whose lines the detail of one total line lists, one per row: the charge item
// chosen for the run (:sfxm > 0), whatever the total line stands for; else the total line's
// (:id) item when :byitem is 1, or its accounting item's items, of those priced at least the
// threshold (:dj, 0 none) or without a price. Read apart, so that the detail's planner sees the
// items and reads a small item's lines by the item and a large one's by the booking days.
inline const SqlStatement ChargeItemDetailItems{catalog(), "ChargeItemDetailItems", QStringLiteral(
    "select CAST(:sfxm AS integer) SFXMID where CAST(:sfxm AS integer) > 0"
    " union"
    " select CAST(:id AS integer) where CAST(:sfxm AS integer) <= 0 and :byitem = 1"
    " and (CAST(:dj AS numeric) <= 0 or exists (select 1 from BM_YYSFXM where SFXMID = CAST(:id AS integer)"
    " and (coalesce(SFJE00, 0) = 0 or SFJE00 >= CAST(:dj AS numeric))))"
    " union"
    " select SFXMID from BM_YYSFXM where CAST(:sfxm AS integer) <= 0 and :byitem <> 1"
    " and HSXMID = CAST(:id AS integer)"
    " and (CAST(:dj AS numeric) <= 0 or coalesce(SFJE00, 0) = 0 or SFJE00 >= CAST(:dj AS numeric))"
    " order by 1")};
// The charge lines of the items :items (an integer array, as "{1,2}") of the booking range
// (:qsrq, :tzrq) and the fee category (:fbbh, 0 all); outpatient lines when :mz is 1,
// inpatient lines when :zy is 1. Every row also carries the whole detail's line count, amount
// and patients (DETAIL_LINES, DETAIL_SUM, DETAIL_PATIENTS).
QString chargeItemDetailText();
inline const SqlStatement ChargeItemDetail{catalog(), "ChargeItemDetail",
    []() -> QString { return chargeItemDetailText(); }};

// --- fee offsets ------------------------------------------------------------------------------
QString offsetLinesText(const QString &condition);
// The offset lines of a booking range (:qsrq, :tzrq), by the voucher they offset.
inline const SqlStatement OffsetLines{catalog(), "OffsetLines",
    []() -> QString {
        return offsetLinesText(QStringLiteral(
            "where (HJJE00 < 0) and (CZRQ00 between :qsrq and :tzrq) order by CXDJH0, DJH000"));
    }};
// The lines of the voucher an offset line takes back.
inline const SqlStatement OffsetTarget{catalog(), "OffsetTarget",
    []() -> QString {
        return offsetLinesText(QStringLiteral(
            "where (DJH000 = CAST(:djh AS bigint))"));
    }};

// --- receipt audit ----------------------------------------------------------------------------
inline const SqlStatement AuditReceiptTypes{catalog(), "AuditReceiptTypes", QStringLiteral(
    "select plbh00, plmc00 from BM_PJLXB0 where sfyx00 = 'Y' order by plbh00")};
inline const SqlStatement AuditCashiers{catalog(), "AuditCashiers", QStringLiteral(
    "select YGBH00, ZWXM00 from bm_ygbm00 where ygxz00 Like '%3%' order by ygbh00")};
// The payments of a date and date-time range by receipt type and cashier (LIKE patterns).
// :kind "P" any payment, "Y" deposits, "X" cash; :mzzy "门诊", "住院" or "全部"; :voided "Y"
// only the voided payments.
inline const SqlStatement AuditPayments{catalog(), "AuditPayments", QStringLiteral(
    "select DJH000, BRID00, BRXM00, MRN000, BRBLH0, JFLBID, JFLBMC, JFJE00, ZFFS00, ZFFSMC, ZPH000, ZPZH00, ZPKHYH,"
    " ZPLXR0, PJH000, PLBH00, PLMC00, JFRQ00, JFSJ00, JFCZY0, CZYXM0, BRYE00, JFBZ00, JZDH00, JKBID0, JZRQ00,"
    " JZYXM0, MZZY00,"
    " CASE jfbz00 WHEN '0' THEN '交预交金' WHEN '1' THEN '退预交金' WHEN '2' THEN '作废' END jflbbz,"
    " CASE JFLBID WHEN '0' THEN '现金' WHEN '1' THEN '预交金' WHEN '2' THEN '预交金' ELSE '代办费' END JFLBBB"
    " from VW_MZ_BRTFB0_MZZYTF"
    " where (plbh00 like :bhlb) AND (JFCZY0 like :CZY0)"
    " and (JFrq00 >= :qsrq00 and JFrq00 <= :tzrq00 and concat(JFrq00, JFsj00) >= :qsrq"
    " and concat(JFrq00, JFsj00) <= :tzrq)"
    " and (:kind = 'P' or (:kind = 'Y' and JFLBID not in ('0')) or (:kind = 'X' and JFLBID in ('0')))"
    " and (:kind = 'P' or :mzzy = '全部' or MZZY00 = :mzzy)"
    " and (:voided <> 'Y' or JFBZ00 = '2')"
    " order by djh000")};

// --- receipt-book issues --------------------------------------------------------------------
inline const SqlStatement BookTypes{catalog(), "BookTypes", QStringLiteral(
    "select PLMC00 from VW_BM_PJLXB0 order by PLBH00")};
// The books issued, of a type, cashier and keeper by name (NULL: any); :inuse "Y" only those
// without a stop date.
inline const SqlStatement ReceiptBooks{catalog(), "ReceiptBooks", QStringLiteral(
    "select * from VW_BM_PJLYQK where 1 = 1"
    " and (:inuse <> 'Y' or PJTZRQ is null)"
    " and (CAST(:type AS text) is null or PJLXMC = :type)"
    " and (CAST(:cashier AS text) is null or SYRXM0 = :cashier)"
    " and (CAST(:keeper AS text) is null or CZYXM0 = :keeper)"
    " order by PJLXBM, PJSYR0, PJQSH0")};
// The receipts used from a book: its type's name, its cashier and its serial range.
inline const SqlStatement ReceiptsUsed{catalog(), "ReceiptsUsed", QStringLiteral(
    "select PLMC00, PJXH00, CZYXM0, DYRQ00, DYSJ00, XM0000, XB0000, XJJE00, ZZJE00, JKDID0 from zy_pjsyqk"
    " where plmc00 = :plmc and CZY000 = CAST(:czy AS integer)"
    " and PJXH00 between CAST(:qsh AS bigint) and CAST(:zzh AS bigint)"
    " union"
    " select PLMC00, PJXH00, CZYXM0, DYRQ00, DYSJ00, XM0000, XB0000, XJJE00, ZZJE00, JKDID0 from sf_pjsyqk"
    " where plmc00 = :plmc and CZY000 = CAST(:czy AS integer)"
    " and PJXH00 between CAST(:qsh AS bigint) and CAST(:zzh AS bigint)"
    " order by 2")};

}  // namespace finance_sql
