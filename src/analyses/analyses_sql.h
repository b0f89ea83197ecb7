#pragma once
// The statements of the analyses: the year-on-year income figures, the visit list and the
// patient fee query. The patient fee query is assembled from its parts per fee class and
// patient kind in analyses_sql.cpp; the catalog lists each of the six texts.
#include <QString>

#include "data/sql_catalog.h"

namespace analyses_sql {

QV_SQL_CATALOG("analyses")

// --- year-on-year income analyses -----------------------------------------------------------
// :kind is FLAG01 ("1" inpatient, "0" outpatient); months "YYYYMM", both included.
inline const SqlStatement DepartmentIncome{catalog(), "DepartmentIncome", QStringLiteral(
    "select * from VW_ZH_KSTJZB where FLAG00 = '0' and FLAG01 = :kind"
    " and TJYF00 between :start and :stop order by TJYF00, KSBMBH")};
// :kind is MZZYBZ ("0" outpatient, "1" inpatient).
inline const SqlStatement PersonalIncome{catalog(), "PersonalIncome", QStringLiteral(
    "select * from VW_ZH_GRTJZB where FLAG00 = '0' and TJYF00 between :start and :stop"
    " and MZZYBZ = :kind order by TJYF00, KSBMBH, YGBH00")};
// Refills the monthly figures of a range of months.
inline const SqlStatement FillMonthlyIncome{catalog(), "FillMonthlyIncome", QStringLiteral(
    "select ZH_SRTB_FILL(:first, :last)")};

// --- visit statistics ------------------------------------------------------------------------
// Dates "YYYYMMDD"; :kind the visit kind's text ("门诊", "住院") and :insurance the code of the
// insurance kind ("1", "2"), each NULL for "全部".
inline const SqlStatement Visits{catalog(), "Visits", QStringLiteral(
    "select JZLB00, CFZLB0, DYFW00, GHHZYH, BRXM00, BRXB00, SFYB00, DJRQ00, YBMC00, ZW0000, ZFY000, BRYBLX"
    " from VW_ZH_JZTJCX where DJRQ00 >= :start and DJRQ00 <= :stop"
    " and (cast(:kind as text) is null or JZLB00 = :kind)"
    " and (cast(:insurance as text) is null or BRYBLX = :insurance)"
    " order by JZLB00, DJRQ00")};

// --- patient fee query -------------------------------------------------------------------------
enum class FeeClass { Drugs, Treatment, Materials };
enum class PatientKind { Outpatient, Inpatient };
// The query of a class and kind: :LVKSRQ00 and :lvJSRQ00 the booking dates "YYYYMMDD"; the
// optional filters :lvcxzt00, :lvzxksmc, :lvZXRXM0, :lvXMMC00 and :lvbrblh0 are NULL when empty.
QString patientFeeText(FeeClass feeClass, PatientKind kind);
const QString &PatientFeeQuery(FeeClass feeClass, PatientKind kind);

inline const SqlStatement OutpatientDrugFees{catalog(), "OutpatientDrugFees",
    []() -> QString { return patientFeeText(FeeClass::Drugs, PatientKind::Outpatient); }};
inline const SqlStatement InpatientDrugFees{catalog(), "InpatientDrugFees",
    []() -> QString { return patientFeeText(FeeClass::Drugs, PatientKind::Inpatient); }};
inline const SqlStatement OutpatientTreatmentFees{catalog(), "OutpatientTreatmentFees",
    []() -> QString { return patientFeeText(FeeClass::Treatment, PatientKind::Outpatient); }};
inline const SqlStatement InpatientTreatmentFees{catalog(), "InpatientTreatmentFees",
    []() -> QString { return patientFeeText(FeeClass::Treatment, PatientKind::Inpatient); }};
inline const SqlStatement OutpatientMaterialFees{catalog(), "OutpatientMaterialFees",
    []() -> QString { return patientFeeText(FeeClass::Materials, PatientKind::Outpatient); }};
inline const SqlStatement InpatientMaterialFees{catalog(), "InpatientMaterialFees",
    []() -> QString { return patientFeeText(FeeClass::Materials, PatientKind::Inpatient); }};

}  // namespace analyses_sql
