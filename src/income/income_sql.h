#pragma once
// The statements of the income statistics: the result-number runs (hospital income statistics,
// daily fee report and its doctor-workload variant, doctor workload, the ward-department income
// report), the department income run of the daily report and the finance hub, and the
// charge-item summary. Statements assembled at run time are built in income_sql.cpp; the
// catalog lists every text they can take.
#include <QString>

#include "data/sql_catalog.h"

namespace income_sql {

QV_SQL_CATALOG("income")

// --- item dictionaries (caption rules of the result-number pattern) -------------------------
inline const SqlStatement InvoiceItems{catalog(), "InvoiceItems", QStringLiteral(
    "select BH0000, XMMC00 from BM_FPXM00 order by BH0000")};
inline const SqlStatement AccountingItems{catalog(), "AccountingItems", QStringLiteral(
    "select XSXLH0, HSXMMC from bm_yyhsxm where XSXLH0 is not null order by XSXLH0")};

// --- result-number rows -------------------------------------------------------------------
// The rows of a result number go when a newer run replaces them and when the screen closes.
inline const SqlStatement DeleteResultRows{catalog(), "DeleteResultRows", QStringLiteral(
    "DELETE FROM BM_YYSFTJ WHERE ID0000 = :lvID0000")};

// --- hospital income statistics and the daily fee report ------------------------------------
// The procedures of both screens take the same inputs; the daily fee report's also the
// settlement state. Named notation, so the call does not depend on the declared order.
QString hospitalIncomeCallText(const QString &procedure, bool settlement);
inline const SqlStatement IncomeByInvoice{catalog(), "IncomeByInvoice",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_PJ0000"), false); }};
inline const SqlStatement IncomeByAccounting{catalog(), "IncomeByAccounting",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_HS0000"), false); }};
inline const SqlStatement DailyFeesByInvoice{catalog(), "DailyFeesByInvoice",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_PJHZ00"), true); }};
inline const SqlStatement DailyFeesByAccounting{catalog(), "DailyFeesByAccounting",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_HSHZ00"), true); }};
inline const SqlStatement DoctorFeesByInvoice{catalog(), "DoctorFeesByInvoice",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_PJHZYS"), true); }};
inline const SqlStatement DoctorFeesByAccounting{catalog(), "DoctorFeesByAccounting",
    []() -> QString { return hospitalIncomeCallText(QStringLiteral("SP_ZH_QYSLTJ_HSHZYS"), true); }};

// Tfrm_sltj's rows: the total row of each kind first, then the departments in display order.
QString hospitalIncomeResultText(bool accounting);
inline const SqlStatement IncomeResultByInvoice{catalog(), "IncomeResultByInvoice",
    []() -> QString { return hospitalIncomeResultText(false); }};
inline const SqlStatement IncomeResultByAccounting{catalog(), "IncomeResultByAccounting",
    []() -> QString { return hospitalIncomeResultText(true); }};
// Tfrm_sltj_hz's rows: by day, or per doctor (total, outpatient and inpatient line). The drug
// ratio YPBL00 is a fraction; the screen shows it as a percent.
QString dailyFeeResultText(bool accounting);
QString doctorFeeResultText(bool accounting);
inline const SqlStatement DailyFeeResultByInvoice{catalog(), "DailyFeeResultByInvoice",
    []() -> QString { return dailyFeeResultText(false); }};
inline const SqlStatement DailyFeeResultByAccounting{catalog(), "DailyFeeResultByAccounting",
    []() -> QString { return dailyFeeResultText(true); }};
inline const SqlStatement DoctorFeeResultByInvoice{catalog(), "DoctorFeeResultByInvoice",
    []() -> QString { return doctorFeeResultText(false); }};
inline const SqlStatement DoctorFeeResultByAccounting{catalog(), "DoctorFeeResultByAccounting",
    []() -> QString { return doctorFeeResultText(true); }};

// The lists of the query group.
inline const SqlStatement InsuranceClasses{catalog(), "InsuranceClasses", QStringLiteral(
    "select YBMC00 from ic_ybbrlb order by YBLB00")};
inline const SqlStatement Campuses{catalog(), "Campuses", QStringLiteral(
    "select YYID00, YYQC00 from xt_yyxx00 order by YYID00")};

// --- department income run (SP_ZH_SRTJ00) -------------------------------------------------------
// The departments of a report, in the order the procedure fills its columns.
inline const SqlStatement OutpatientDepartments{catalog(), "OutpatientDepartments", QStringLiteral(
    "select bmbh00 kdks00, BMMC00 kdksmc FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 = '1' and CZBZ00 <> '2'"
    " ORDER BY PXXH00, bh0000")};
inline const SqlStatement WardDepartments{catalog(), "WardDepartments", QStringLiteral(
    "select bmbh00 kdks00, BMMC00 kdBQmc FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 = '9' and CZBZ00 <> '2'"
    " ORDER BY PXXH00, bh0000")};
inline const SqlStatement InpatientDepartments{catalog(), "InpatientDepartments", QStringLiteral(
    "select bmbh00 kdks00, BMMC00 kdBQmc FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 = '0' and CZBZ00 <> '2'"
    " ORDER BY PXXH00, bh0000")};
inline const SqlStatement HospitalDepartments{catalog(), "HospitalDepartments", QStringLiteral(
    "select bmbh00 kdks00, BMMC00 kdBQmc FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 in ('0', '1') and CZBZ00 <> '2'"
    " ORDER BY pxxh00, bmxz00, bh0000")};
inline const SqlStatement IncomeRun{catalog(), "IncomeRun", QStringLiteral(
    "SELECT SP_ZH_SRTJ00(:flag, :code, :order)")};
// The rows of a run key: TEMP01 to TEMP<last>; `executingRows` false reads only the rows
// without an executing department; `order` is the ORDER BY list.
QString incomeResultText(int lastColumn, bool executingRows, const QString &order);
inline const SqlStatement IncomeResult{catalog(), "IncomeResult",
    []() -> QString { return incomeResultText(95, true, QStringLiteral("TEMP98, TEMP199, BMBH01, BMBH00")); }};
inline const SqlStatement IncomeTotalsResult{catalog(), "IncomeTotalsResult",
    []() -> QString { return incomeResultText(95, false, QStringLiteral("TEMP98, TEMP199, BMBH01, BMBH00")); }};
inline const SqlStatement HubIncomeResult{catalog(), "HubIncomeResult",
    []() -> QString { return incomeResultText(200, true, QStringLiteral("TEMP199, BMBH01, BMBH00")); }};
inline const SqlStatement HubIncomeResultByDepartment{catalog(), "HubIncomeResultByDepartment",
    []() -> QString { return incomeResultText(200, true, QStringLiteral("BMBH01, BMBH00, TEMP199")); }};
// The longest text of every result column of a run key, over all its rows.
QString incomeWidthText(int lastColumn);
inline const SqlStatement IncomeWidths{catalog(), "IncomeWidths", []() -> QString { return incomeWidthText(95); }};
inline const SqlStatement HubIncomeWidths{catalog(), "HubIncomeWidths",
    []() -> QString { return incomeWidthText(200); }};

// --- ward-department income report (SP_ZH_SRRB_BQKS) ---------------------------------------------
inline const SqlStatement WardDepartmentRun{catalog(), "WardDepartmentRun", QStringLiteral(
    "select AD_ID0000, AS_YHMSG0, AS_SYSMSG from SP_ZH_SRRB_BQKS()")};
QString wardDepartmentResultText();
inline const SqlStatement WardDepartmentResult{catalog(), "WardDepartmentResult",
    []() -> QString { return wardDepartmentResultText(); }};

// --- doctor workload ------------------------------------------------------------------------------
inline const SqlStatement DoctorGroups{catalog(), "DoctorGroups", QStringLiteral(
    "select '0' CHECK0, A.* from BM_TYZD00 A where A.ZDMC00 = '院内工作分组' and A.YXBZ00 = '1'"
    " order by A.XSXH00, A.BH0000")};
inline const SqlStatement InsertGroupSelection{catalog(), "InsertGroupSelection", QStringLiteral(
    "insert into ZH_YSZTJB (TJID00, YSZBH0) values (:tjid, :groups)")};
inline const SqlStatement DeleteGroupSelection{catalog(), "DeleteGroupSelection", QStringLiteral(
    "delete from ZH_YSZTJB where TJID00 = :tjid")};
inline const SqlStatement DeleteColumnMap{catalog(), "DeleteColumnMap", QStringLiteral(
    "delete from BM_GHKSTJ_KSDY00 where ID0000 = :lvID0000")};
inline const SqlStatement WorkloadRun{catalog(), "WorkloadRun", QStringLiteral(
    "select AD_ID0000, AS_YHMSG0, AS_SYSMSG from SP_ZH_GZLTJ0(AS_KSRQ00 => :ksrq, AS_KSSJ00 => :kssj,"
    " AS_JSRQ00 => :jsrq, AS_JSSJ00 => :jssj, AS_TJLB00 => :tjlb, AS_YSLB00 => :yslb, AS_YSBH00 => :ysbh,"
    " AS_MZZY00 => :mzzy, AS_TJID00 => :tjid)")};
QString workloadResultText();
inline const SqlStatement WorkloadResult{catalog(), "WorkloadResult", []() -> QString { return workloadResultText(); }};
// The captions of a result's item columns by the class counted: column number (GHKSBH) and
// the item's name.
inline const SqlStatement WorkloadInvoiceCaptions{catalog(), "WorkloadInvoiceCaptions", QStringLiteral(
    "select trim(B.GHKSBH), A.XMMC00 HSXMMC from BM_FPXM00 A, BM_GHKSTJ_KSDY00 B"
    " where B.ID0000 = :lvID0000 AND A.BH0000 = trim(B.GHKSMC)")};
inline const SqlStatement WorkloadGroupCaptions{catalog(), "WorkloadGroupCaptions", QStringLiteral(
    "select trim(B.GHKSBH), A.HSXMMC from VW_BM_YJHSXM A, BM_GHKSTJ_KSDY00 B"
    " where B.ID0000 = :lvID0000 AND A.YJHSBH = trim(B.GHKSMC)")};
inline const SqlStatement WorkloadItemCaptions{catalog(), "WorkloadItemCaptions", QStringLiteral(
    "select trim(B.GHKSBH), A.HSXMMC from VW_BM_EJHSXM A, BM_GHKSTJ_KSDY00 B"
    " where B.ID0000 = :lvID0000 AND A.EJHSBH = trim(B.GHKSMC)")};

// --- charge-item summary ------------------------------------------------------------------------
// Both modes bind the range (:QSRQ00, :JSRQ00, "YYYYMMDD"), the item (:item) and, in the
// detail, the unit price (:price) as texts.
// Charge items: the billing lines of an item booked in the range, one row per price.
inline const SqlStatement ChargeItemSummary{catalog(), "ChargeItemSummary", QStringLiteral(
    "SELECT SUM(XMSL00) SL0000, XMBH00, XMMC00, XMDJ00, XMDW00, SUM(HJJE00) JE0000 FROM ("
    " SELECT XMBH00, XMMC00, XMDJ00, XMDW00, XMSL00, HJJE00 FROM sf_fymx00"
    " WHERE CZRQ00 BETWEEN :QSRQ00 AND :JSRQ00 AND xmbh00 = CAST(:item AS integer)"
    " UNION ALL"
    " SELECT XMBH00, XMMC00, XMDJ00, XMDW00, XMSL00, HJJE00 FROM ZY_fymx00"
    " WHERE CZRQ00 BETWEEN :QSRQ00 AND :JSRQ00 AND xmbh00 = CAST(:item AS integer)"
    ") AS a GROUP BY XMBH00, XMMC00, XMDJ00, XMDW00 ORDER BY XMDJ00")};
// The lines of one price, the price matched exactly as fetched. Departments and doctors are
// joined loosely, so every line of the summary is listed.
QString chargeItemDetailText();
inline const SqlStatement ChargeItemDetail{catalog(), "ChargeItemDetail",
    []() -> QString { return chargeItemDetailText(); }};
// Treatment items: the ledger rows executed in the range, one row per unit price; a row with
// count 0 has no unit price.
inline const SqlStatement TreatmentSummary{catalog(), "TreatmentSummary", QStringLiteral(
    "select a.zlxmid, D.ZLXMJC, sum(A.zxsl00) SL0000, sum(A.sl0000) YZXSL0, D.DW0000, sum(A.zje000) YSJE00,"
    " (A.ZJE000 / NULLIF(A.sl0000, 0)) DJ0000"
    " from yj_yw0000 A, bm_zlzd00 D"
    " where a.zlxmid = CAST(:item AS integer) and a.zxrq00 between :QSRQ00 AND :JSRQ00 and d.zlxmid = a.zlxmid"
    " group by a.zlxmid, D.ZLXMJC, (A.ZJE000 / NULLIF(A.sl0000, 0)), D.DW0000 order by DJ0000")};
inline const SqlStatement TreatmentDetail{catalog(), "TreatmentDetail", QStringLiteral(
    "select A.* from yj_yw0000 A"
    " where zlxmid = CAST(:item AS integer) and zxrq00 between :QSRQ00 AND :JSRQ00"
    " and (A.ZJE000 / NULLIF(A.sl0000, 0)) IS NOT DISTINCT FROM CAST(:price AS numeric)")};

}  // namespace income_sql
