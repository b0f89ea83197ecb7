#pragma once
// The statements of the case-document store, the inpatient record browser and the doctor
// information browser. The patient search is assembled from the filled filters in
// records_sql.cpp; its expansion with every filter is listed here, so the statements test
// prepares it.
#include <QString>

#include "data/data_module.h"
#include "data/sql_catalog.h"

namespace records_sql {
QV_SQL_CATALOG("records")

// --- the document store ------------------------------------------------------------------------
// Only the first row of each configuration table counts. The passwords are read by their own
// statements, when a connection opens (:mode "0" the reading account, any other the writing one).
inline const SqlStatement FtpConfig{
    catalog(), "FtpConfig",
    QStringLiteral("select a.FTPDKH, a.FTPDZ0, a.ZDYHM0, a.DXYHM0, to_char(clock_timestamp(), 'YYYYMMDD') as TODATE0"
                   "  from ZS_FTPXX0 a limit 1")};
inline const SqlStatement FtpPassword{
    catalog(), "FtpPassword",
    QStringLiteral("select case when :mode = '0' then a.ZDMM00 else a.DXMM00 end from ZS_FTPXX0 a limit 1")};
inline const SqlStatement ShareConfig{
    catalog(), "ShareConfig",
    QStringLiteral("select a.FWQIP0, a.GXM000, a.ZDYHM0, a.DXYHM0, to_char(clock_timestamp(), 'YYYYMMDD') as TODATE0"
                   "  from ZS_BLLJMS a limit 1")};
// The admission date ("YYYYMMDD" as stored) of :zyid: the folder its documents lie in.
inline const SqlStatement AdmissionDate{catalog(), "AdmissionDate",
                                        QStringLiteral("select RYRQ00 from ZY_BRXXB0 where ZYID00 = :zyid")};

// --- the record browser ------------------------------------------------------------------------
inline const SqlStatement RecordItems{catalog(), "RecordItems",
                                      QStringLiteral("select BLXMID, BLXMMC, FZDYMC from VW_ZS_BLZC00 order by XSXH00")};
// Every document of admission :lsh, by item and sequence.
inline const SqlStatement AdmissionDocuments{
    catalog(), "AdmissionDocuments",
    QStringLiteral("select BLXMID, XH0000, WJMC00, CJYSMC from VW_ZS_BLJL00 where LSH000 = :lsh order by BLXMID, XH0000")};
// One document with its database copy, read on the second connection.
inline const SqlStatement Document{
    catalog(), "Document",
    QStringLiteral("select LSH000, BLXMID, XH0000, WJMC00, JLNR00 from VW_ZS_BLJL00"
                   " where LSH000 = :lsh and BLXMID = :item and XH0000 = :xh")};

// The filled filters of a patient search; an empty text is a filter left empty.
struct PatientFilters {
    QString ward;            // DQBQ00
    QString department;      // RZKS00
    QString admittedFrom;    // "yyyyMMdd", both set or both empty
    QString admittedTo;
    QString dischargedFrom;
    QString dischargedTo;
    QString inpatientNo;     // ZYH000
    QString caseNo;          // MRN000
    QString bed;             // RYCWH0
    QString name;            // XM0000
    QString sex;             // XB0000
    QString diagnosis;       // contained in ZDMC00
    int rows = 100;
};
struct BuiltStatement {
    QString sql;
    SqlParams params;
};
// The distinct admissions matching the filters, ordered by inpatient number, the first
// `rows` of them.
BuiltStatement PatientSearch(const PatientFilters &filters);
// Every filter filled, for the statements test.
PatientFilters AllPatientFilters();
inline const SqlStatement PatientSearchAllFilters{catalog(), "PatientSearchAllFilters",
                                                  []() -> QString { return PatientSearch(AllPatientFilters()).sql; }};

// --- the doctor browser ------------------------------------------------------------------------
// Departments in use, not deleted, with at least one employee of kind "1".
inline const SqlStatement DoctorDepartments{
    catalog(), "DoctorDepartments",
    QStringLiteral("select BMBH00, BMMC00, BMXZ00, CZBZ00 from VW_BM_BMBH00_MZKS00"
                   " where flag00 = '1' and czbz00 <> '2'"
                   "   and bmbh00 in (select bmbh00 from bm_ygbm00 where ygxz00 = '1')"
                   " order by bmxz00")};

#define QV_RECORDS_DOCTOR_COLUMNS                                                                     \
    "select XKH000, ZWXM00, XB0000, BMMC00, YGBH00, PYSM00, WBSM00, YGXZ00, CFJB00, GZDJ00, MZDJ00,"  \
    " DPDJ00, SJDJ00, BRID00, CZBZ00, BMBH00, BH0000, FLAG00, BMXZ00, FYBZ00, SYCW00, YJXX00,"       \
    " CKXX00, JZXX00 from VW_BM_BMBM00_YGBM00 where YGXZ00 = '1' and CZBZ00 <> '2' "
// Doctors (employees of kind "1", not deleted) of every department, of the departments of
// kinds other than "0" and "1", and of kind :BMXZ whose number begins :bmbh (a LIKE pattern).
inline const SqlStatement AllDoctors{catalog(), "AllDoctors",
                                     QStringLiteral(QV_RECORDS_DOCTOR_COLUMNS "order by bmbh00")};
inline const SqlStatement OtherDoctors{
    catalog(), "OtherDoctors", QStringLiteral(QV_RECORDS_DOCTOR_COLUMNS "and bmxz00 not in ('0', '1') order by bmbh00")};
inline const SqlStatement DoctorsOfKind{
    catalog(), "DoctorsOfKind",
    QStringLiteral(QV_RECORDS_DOCTOR_COLUMNS "and BMXZ00 = :BMXZ and bmbh00::text like :bmbh order by bmbh00")};
#undef QV_RECORDS_DOCTOR_COLUMNS

// The patients in hospital or registered for discharge whose attending, resident or chief
// doctor is :JZYS.
inline const SqlStatement CurrentInpatients{
    catalog(), "CurrentInpatients",
    QStringLiteral("select ZYH000, XM0000, XB0000, FBMC00, concat(RYRQ00, ' ', RYSJ00) as RYRQSJ, CZYXM0,"
                   "       ZZYSXM, ZRYSXM, SXYSXM"
                   "  from VW_BM_ZY_BRXXB0_QVRN00"
                   " where (ZZYS00 = :JZYS or SXYS00 = :JZYS or ZRYS00 = :JZYS) and substr(BRZT00, 1, 1) in ('2', '3')"
                   " order by zyid00")};
// Drug orders of kind :CLBZ ("0" long-term, "1" short-term) doctor :KZYS opened, in the states
// 1 to 3, entered from :LRQSRQ to :LRTZRQ ("YYYYMMDD").
inline const SqlStatement DoctorOrders{
    catalog(), "DoctorOrders",
    QStringLiteral("select QYRQ00, YZNR00, YZNR01, YPMC00, YPGG00, LYL000, ZYFYDW, PCMC00, YPYFMC, YYZF00, ZWXM00,"
                   "       LRRXM0, HDRXM0, TZRXM0, TZRQ00, ZYH000"
                   "  from VW_BQ_YPYZ00_CDQY22"
                   " where CLBZ00 = :CLBZ and KZYS00 = :KZYS and YZZT00 in ('1', '2', '3')"
                   "   and (LRRQ00 between :LRQSRQ and :LRTZRQ)"
                   " order by YZID00, YZMXID")};
// The loose prescriptions doctor :YSGZH wrote from :QSRQLS to :TZRQLS, outpatient then inpatient.
inline const SqlStatement LoosePrescriptions{
    catalog(), "LoosePrescriptions",
    QStringLiteral("select CFLSH0, YPMC00, YPGG00, YPZSL0, CFDW00, YPZSL0 * LSDJ00 as YPZJE0, BRXM00, YSXM00,"
                   "       SRRQ00, SRRXM0, FYRQ00, FYRXM0, LYRXM0, BMMC00, GHH000"
                   "  from VW_SF_MZCF00_LS0000"
                   " where YSGZH0 = :YSGZH and (SRRQ00 between :QSRQLS and :TZRQLS) and cxbz00 = 'Z'"
                   " union all "
                   "select CFLSH0, YPMC00, YPGG00, YPZSL0, CFDW00, round(YPZSL0 * LSDJ00, 2) as YPZJE0, BRXM00,"
                   "       YSXM00, SRRQ00, CZYXM0, FYRQ00, FYRXM0, LYRXM0, BMMC00, ZYH000"
                   "  from VW_YF_ZYCFH0_LSMZCF"
                   " where YSGZH0 = :YSGZH and (SRRQ00 between :QSRQLS and :TZRQLS) and cxbz00 = 'Z'")};
// The outpatient and inpatient charges doctor :KDYS ordered from :QSRQJZ to :TZRQJZ.
inline const SqlStatement ChargeDetails{
    catalog(), "ChargeDetails",
    QStringLiteral("select DJH000, XMMC00, XMSL00, XMDW00, HJJE00, CZRQ00, CZYXM0, ZYJZRQ, ZYJZXM"
                   "  from VW_BM_YYFY00_MZZY00"
                   " where KDYS00 = :KDYS and (CZRQ00 between :QSRQJZ and :TZRQJZ)")};
}  // namespace records_sql
