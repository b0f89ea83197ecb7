#pragma once
// The statements of the patient hub: the inpatient list, the detail pages of a registration and
// of an admission, the registrations with their fee totals and the registration chart. The
// lists built from the user's filters are assembled in patients_sql.cpp; their expansions with
// every filter and with none are listed here, so the statements test prepares them.
#include <QList>
#include <QString>

#include "data/sql_catalog.h"

namespace patients_sql {
QV_SQL_CATALOG("patients")

// --- the inpatient list -------------------------------------------------------------------

// Which of the optional conditions the inpatient list carries.
struct InpatientListShape {
    bool ward = false;            // :BMBH
    bool inpatientNumber = false; // :zyh000
    bool feeClass = false;        // :FBMC00
    bool diagnosis = false;       // :ZDMC00
    bool dischargeRange = false;  // :QSRQAA, :ZZRQBB ("YYYYMMDD")
    bool balanceBound = false;    // :KYYE00
    bool orderByAdmission = false;
};
// Always bound: :BRZTAA and :BRZTBB (status digit followed by "%"), :ZDLB00 (the diagnosis kind
// of BRZDMC).
QString InpatientListText(const InpatientListShape &shape);

inline const SqlStatement InpatientListPlain{catalog(), "InpatientListPlain",
    []() -> QString { return InpatientListText({}); }};
inline const SqlStatement InpatientListEveryFilter{catalog(), "InpatientListEveryFilter",
                                                   []() -> QString {
                                                       return InpatientListText({true, true, true, true, true, true, true});
                                                   }};

// --- look-up dictionaries of the pickers (table names for the input edits) ------------------
inline constexpr char WardDictionary[] = "VW_BM_BMBM00_QVRN00";
inline constexpr char FeeClassDictionary[] = "VW_BM_BRFBB0";
inline constexpr char DiseaseDictionary[] = "vw_zs_icd900";
inline constexpr char ClinicDictionary[] = "VW_BM_BMBH00_MZKS00";
inline const QString ClinicFilter = QStringLiteral("BMXZ00 in ('1') and flag00='1'");

// --- basic information ------------------------------------------------------------------------
inline const SqlStatement OutpatientBasics{catalog(), "OutpatientBasics", QStringLiteral(
    "SELECT * FROM VW_BM_BRXXB_MZBR00 WHERE BRID00=:BRID00")};
inline const SqlStatement OnsetDate{catalog(), "OnsetDate", QStringLiteral(
    "SELECT FBRQ00 FROM YS_BRBQB0 WHERE GHID00=:GHID00")};
inline const SqlStatement InpatientBasics{catalog(), "InpatientBasics", QStringLiteral(
    "SELECT * FROM VW_BM_BRXXB_ZYBR00 WHERE ZYID00=:ZYID00")};

// --- outpatient pages ---------------------------------------------------------------------------
inline const SqlStatement OutpatientPayments{catalog(), "OutpatientPayments", QStringLiteral(
    "SELECT DJH000, JFJE00, CASE JFBZ00 WHEN '0' THEN '交预交金' WHEN '1' THEN '退预交金' END AS CZLX00,"
    " CZYXM0, JFRQSJ, JZYXM0, JZRQ00, JKBID0 FROM VW_SF_BRJFB0_DGXXBA where brid00=:brdd")};
inline const SqlStatement OutpatientCharges{catalog(), "OutpatientCharges", QStringLiteral(
    "SELECT DJH000, XMMC00, FBMC00, sum(HJJE00) AS HJJE00, CZYXM0, CZRQSJ, JZRQSJ, CXDJH0"
    " FROM VW_SF_BRFYAD_FYMX00"
    " WHERE (rtrim(mzh000)=:BRIDAA) AND (CZRQ00 BETWEEN :QSRQ00 AND :ZZRQ00)"
    " GROUP BY DJH000, XMMC00, FBMC00, CZYXM0, CZRQSJ, JZRQSJ, CXDJH0 ORDER BY DJH000")};
inline const SqlStatement OutpatientLoosePrescriptions{catalog(), "OutpatientLoosePrescriptions", QStringLiteral(
    "SELECT CFLSH0, YPMC00, YPGG00, YPZSL0, CFDW00, lsdj00*ypzsl0 AS CFYPJE, YSXM00, SRRXM0, SRRQSJ, FYRXM0,"
    " LYRXM0, BMMC00, FYRQSJ FROM VW_SF_MZCF00_LS0000 WHERE rtrim(ghh000)=:ghh and cxbz00='Z'"
    " order by cflsh0, cfid00")};
inline const SqlStatement OutpatientTechOrders{catalog(), "OutpatientTechOrders", QStringLiteral(
    "SELECT ZLXMJC, MCSL00, DW0000, KZYSXM, LRRXM0, HDRXM0, LRRQSJ, QYRQSJ, ZXKSMC, TZYSXM, TZRXM0, TZRQSJ,"
    " CASE CLBZ00 WHEN '0' THEN '长期' WHEN '1' THEN '临时' END AS CLBZMC"
    " FROM VW_BQ_YJYZ00_CDQYZ0 WHERE ZYID00=:MZID and yjbz00='0'")};
inline const SqlStatement FirstVisits{catalog(), "FirstVisits", QStringLiteral(
    "SELECT '初诊' AS JZLX00, a.JZRQ00, a.JZSJ00, b.ZDMC00 FROM SF_BRXXB0 a LEFT JOIN YS_BRZDXX b ON b.GHID00=a.GHID00"
    " WHERE a.BRID00=:BRID00 AND a.SFCZ00='0' order by a.JZRQ00 desc,a.JZSJ00 desc")};
inline const SqlStatement ReturnVisits{catalog(), "ReturnVisits", QStringLiteral(
    "SELECT '复诊' AS JZLX00, a.GHRQ00, a.GHSJ00, b.ZDMC00 FROM SF_BRXXB0 a LEFT JOIN YS_BRZDXX b ON b.GHID00=a.GHID00"
    " WHERE a.BRID00=:BRID00 AND a.SFCZ00='1' order by a.GHRQ00 desc,a.GHSJ00 desc")};

// --- inpatient pages ----------------------------------------------------------------------------
inline const SqlStatement InpatientPayments{catalog(), "InpatientPayments", QStringLiteral(
    "SELECT DJH000, JFJE00, CASE JFBZ00 WHEN '0' THEN '交预交金' WHEN '1' THEN '退预交金' END AS CZLX00,"
    " CZYXM0, JFRQSJ, JZYXM0, JZRQ00, JKBID0 FROM VW_ZY_BRJFB0_DGXXB0 where zyid00=:brdd order by jfrq00, jfsj00")};
inline const SqlStatement InpatientCharges{catalog(), "InpatientCharges", QStringLiteral(
    "SELECT DJH000, XMMC00, HJJE00, KDZWXM, CZYXM0, CZRQSJ, JZYXM0, JZRQSJ, ZXZWXM, ZXRQSJ"
    " FROM VW_ZY_BRJZMX_JHKD01 WHERE ZYID00=:IDA AND (CZRQ00 BETWEEN :QSRQJZ AND :TZRQJZ) order by djh000, xmxh00")};
inline const SqlStatement DrugOrders{catalog(), "DrugOrders", QStringLiteral(
    "SELECT YZNR00, YZNR01, YPMC00, YPGG00, LYL000, ZYFYDW, PCMC00, YPYFMC, YZMXSM, ZQSDW0, ZQCYTS, XMYFMC,"
    " LRRQSJ, ZWXM00, ZXRQ00, TZYSXM, TZRXM0, TZRQSJ, PSMC00,"
    " CASE YZZT00 WHEN '0' THEN '新开' WHEN '1' THEN '已核对' WHEN '2' THEN '已提取' WHEN '3' THEN '停止'"
    " WHEN '4' THEN '撤消' WHEN '5' THEN '暂停' WHEN '6' THEN '疑问' END AS YZZTMC"
    " FROM VW_BQ_YPYZ00_CDQY22 where zyid00=:zyid and CLBZ00=:CLBZ ORDER BY YZID00,YZMXID")};
// The amount of a line (price × quantity) is what the page shows and sums as 药品金额.
inline const SqlStatement InpatientLoosePrescriptions{catalog(), "InpatientLoosePrescriptions", QStringLiteral(
    "SELECT CFLSH0, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00*YPZSL0 AS CFYPJE, YSXM00, SRRQSJ, JZRQSJ,"
    " CASE CFZT00 WHEN '0' THEN '未记账' WHEN '1' THEN '已记账' WHEN '2' THEN '已发药' END AS CFZTMC,"
    " CASE CFXZ00 WHEN '1' THEN '毒品' WHEN '2' THEN '麻醉品' WHEN '3' THEN '神经用药' END AS CFXZMC"
    " FROM VW_YF_ZYCFH0_LSMZCF where ZYID00=:idaa and cxbz00='Z' order by cflsh0, cfid00")};
inline const SqlStatement InpatientTechOrders{catalog(), "InpatientTechOrders", QStringLiteral(
    "SELECT ZLXMJC, MCSL00, DW0000, KZYSXM, LRRXM0, HDRXM0, LRRQSJ, QYRQSJ, ZXKSMC, TZYSXM, TZRXM0, TZRQSJ,"
    " CASE CLBZ00 WHEN '0' THEN '长期' WHEN '1' THEN '临时' END AS CLBZMC"
    " FROM VW_BQ_YJYZ00_CDQYZ0 WHERE ZYID00=:ZYID and MCSL00<>0")};
// Charge items and drugs each under their inpatient invoice item.
inline const SqlStatement FeeStatistics{catalog(), "FeeStatistics", QStringLiteral(
    "select c.XMMC00 发票项目,sum(a.HJJE00) 合计金额, sum(a.ZFJE00) 自付金额"
    " from ZY_FYMX00 a JOIN ZY_BRFY00 d ON d.DJH000 = a.DJH000"
    " LEFT JOIN BM_YYSFXM b ON a.XMLB00 = '0' AND a.XMBH00 = b.SFXMID"
    " LEFT JOIN BM_YD0000 y ON a.XMLB00 = '1' AND a.XMBH00 = y.YPNM00"
    " JOIN BM_FPXM00 c ON c.FPXMID = coalesce(b.ZYFPID, y.ZYFPID)"
    " where d.ZYID00 = :ZYID00 group by c.XMMC00,c.FPXMID order by c.FPXMID")};
inline const SqlStatement DrugSummary{catalog(), "DrugSummary", QStringLiteral(
    "SELECT YPBM00, YPLBMC, YPMC00, YPGG00, YPDW00, sum(YPZSL0) AS YPZSL0, LSJ000, sum(YPJE00) AS YPJE00, ZFBL00"
    " FROM VW_ZH_ZYBRYPXX WHERE FYRQ00>=:QSRQJZ AND FYRQ00<=:TZRQJZ AND BRID00=:BRID00"
    " GROUP BY YPNM00, YPBM00, YPLBMC, YPMC00, YPGG00, YPDW00, LSJ000, ZFBL00 ORDER BY YPLBMC, YPZSL0 DESC, YPBM00")};

// --- registrations ------------------------------------------------------------------------------

// Which clinics the registration list and its totals cover.
enum class ClinicScope { All, One, Other };
// :STATRQ, :ENDRQ0 ("YYYYMMDD"); :GHKS for one clinic.
QString RegistrationListText(ClinicScope scope);
// :lvKSRQ00, :lvJSRQ00 ("YYYYMMDD"); :LvGHKS00 for one clinic.
QString RegistrationTotalsText(ClinicScope scope);
inline const SqlStatement RegistrationsAll{catalog(), "RegistrationsAll",
    []() -> QString { return RegistrationListText(ClinicScope::All); }};
inline const SqlStatement RegistrationsOfClinic{catalog(), "RegistrationsOfClinic",
    []() -> QString { return RegistrationListText(ClinicScope::One); }};
inline const SqlStatement RegistrationsOfOtherClinics{catalog(), "RegistrationsOfOtherClinics",
                                                      []() -> QString {
                                                          return RegistrationListText(ClinicScope::Other);
                                                      }};
inline const SqlStatement RegistrationTotalsAll{catalog(), "RegistrationTotalsAll",
    []() -> QString { return RegistrationTotalsText(ClinicScope::All); }};
inline const SqlStatement RegistrationTotalsOfClinic{catalog(), "RegistrationTotalsOfClinic",
                                                     []() -> QString {
                                                         return RegistrationTotalsText(ClinicScope::One);
                                                     }};
inline const SqlStatement RegistrationTotalsOfOtherClinics{catalog(), "RegistrationTotalsOfOtherClinics",
                                                           []() -> QString {
                                                               return RegistrationTotalsText(ClinicScope::Other);
                                                           }};

// --- the registration chart -------------------------------------------------------------------
inline const SqlStatement ChartClinics{catalog(), "ChartClinics", QStringLiteral(
    "SELECT BMBH00,BH0000,FLAG00,BMMC00,PYSM00,WBSM00,BMXZ00,FYBZ00,SYCW00,YJXX00,CKXX00,JZXX00,CZBZ00"
    " FROM VW_BM_BMBH00_MZKS00 WHERE BMXZ00 in ('1') and flag00='1' order by BH0000, BMBH00")};
// The registrations of the clinics :k0 … :k<count-1> in the window :qsghrq … :tzghrq (the
// eight-digit date followed directly by the time "HH:MM:SS").
QString RegistrationChartText(int clinicCount);
inline const SqlStatement RegistrationChartOfTwo{catalog(), "RegistrationChartOfTwo",
    []() -> QString { return RegistrationChartText(2); }};

// --- case records: the save batch, serials and counts, the lookup dictionaries ---------------
// The first line of a reset save batch, which deletes nothing.
inline const SqlStatement CaseBatchHead{catalog(), "CaseBatchHead", QStringLiteral(
    "Delete  from BA_BAYSXX WHERE 1=2")};
// The doctors of a role in the whole case, or of one operation or birth row (:XH); one doctor by
// number and name, or by name alone where the list keeps no numbers.
inline const SqlStatement CaseRoleDoctorsDelete{catalog(), "CaseRoleDoctorsDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND YSLB00=:YSLB")};
inline const SqlStatement CaseRowRoleDoctorsDelete{catalog(), "CaseRowRoleDoctorsDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND XH0000=:XH AND YSLB00=:YSLB")};
inline const SqlStatement CaseDoctorDelete{catalog(), "CaseDoctorDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND YSLB00=:YSLB AND YGBH00=:YGBH AND ZWXM00=:ZWXM")};
inline const SqlStatement CaseRowDoctorDelete{catalog(), "CaseRowDoctorDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND XH0000=:XH AND YSLB00=:YSLB AND YGBH00=:YGBH AND ZWXM00=:ZWXM")};
inline const SqlStatement CaseDoctorByNameDelete{catalog(), "CaseDoctorByNameDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND YSLB00=:YSLB AND ZWXM00=:ZWXM")};
inline const SqlStatement CaseRowDoctorByNameDelete{catalog(), "CaseRowDoctorByNameDelete", QStringLiteral(
    "Delete from BA_BAYSXX WHERE LSH000=:LSH AND XH0000=:XH AND YSLB00=:YSLB AND ZWXM00=:ZWXM")};
// A doctor of a role, of one operation or birth row (:XH) or of the whole case (0).
inline const SqlStatement CaseDoctorInsert{catalog(), "CaseDoctorInsert", QStringLiteral(
    "Insert into BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00) values (:LSH, :YSLB, :XH, :YGBH, :ZWXM)")};
inline const SqlStatement CaseMarkEntered{catalog(), "CaseMarkEntered", QStringLiteral(
    "Update ba_brzyxx set srrk00=:srrk where lsh000=:lsh")};
// Serialised in the database: the lock is held until the caller's transaction ends.
inline const SqlStatement CaseNextSerial{catalog(), "CaseNextSerial", QStringLiteral(
    "select ba_next_case_serial() SerialNo")};
inline const SqlStatement CaseMaxAdmissionOfNumber{catalog(), "CaseMaxAdmissionOfNumber", QStringLiteral(
    "Select Max(ZYCS00) ZYCS00 from BA_BRZYXX  where BAH000=:BAH")};
inline const SqlStatement CaseMaxAdmissionOfName{catalog(), "CaseMaxAdmissionOfName", QStringLiteral(
    "Select Max(ZYCS00) ZYCS00 from BA_BRZYXX  where BRXM00=:XM")};
inline const SqlStatement CaseMaxBirthSerial{catalog(), "CaseMaxBirthSerial", QStringLiteral(
    "select Max(JSXH00) JSXH00 from BA_BRJSXX where LSH000=:LSH")};
inline const SqlStatement CaseMainDiagnosisOutcome{catalog(), "CaseMainDiagnosisOutcome", QStringLiteral(
    "SELECT ZLXG00 FROM BA_BRZDXX WHERE (LSH000=:LSH) AND (ZDLB00='3') ORDER BY ZDXH00")};
inline const SqlStatement CaseShare{catalog(), "CaseShare", QStringLiteral(
    "SELECT BAH000, BRXM00, ZYH000, ZYCS00, BRXB00, RYRQ00, CYRQ00, QZRQ00, BAZT00, LSH000"
    " FROM BA_BRZYXX WHERE LSH000=:LSH")};

// The dictionaries of the home page's lookup pop-up: each base query ends in a condition, to
// which the pop-up appends its search with AND.
inline const SqlStatement LookupGeneralDictionary{catalog(), "LookupGeneralDictionary", QStringLiteral(
    "SELECT ZDBM00, ZDMC00, DM0000, VALUE0, PYSM00, WBSM00, MRBZ00, WHBZ00 FROM XT_ZD0000 WHERE 1=1")};
inline const SqlStatement LookupProvinces{catalog(), "LookupProvinces", QStringLiteral(
    "SELECT SF0000, SFMC00, PYSM00 FROM XT_SF0000 WHERE 1=1")};
inline const SqlStatement LookupCounties{catalog(), "LookupCounties", QStringLiteral(
    "SELECT XSBM00, XSMC00, PYSM00, SF0000 FROM XT_XS0000 WHERE 1=1")};
inline const SqlStatement LookupNationalities{catalog(), "LookupNationalities", QStringLiteral(
    "SELECT MZBM00, MZMC00, PYSM00 FROM XT_MZ0000 WHERE 1=1")};
inline const SqlStatement LookupCountries{catalog(), "LookupCountries", QStringLiteral(
    "SELECT GJBM00, GJMC00, PYSM00 FROM XT_GJ0000 WHERE 1=1")};
inline const SqlStatement LookupInpatientDepartments{catalog(), "LookupInpatientDepartments", QStringLiteral(
    "SELECT BMBH00, BMMC00, PYSM00, BH0000 FROM VW_BM_ZYBM00 WHERE BH0000<>'000'")};
inline const SqlStatement LookupAllergyDrugs{catalog(), "LookupAllergyDrugs", QStringLiteral(
    "SELECT GMBM00, GMMC00, LOWER(PYSM00) AS PYSM00 FROM XT_GMYW00 WHERE 1=1")};
inline const SqlStatement LookupDoctors{catalog(), "LookupDoctors", QStringLiteral(
    "SELECT YGBH00, ZWXM00, PYSM00, BMMC00, XKH000 FROM VW_SS_YS0000 WHERE XKH000<>'SUPER'")};
inline const SqlStatement LookupDiseases{catalog(), "LookupDiseases", QStringLiteral(
    "SELECT ICD900, JBMC00, PYSM00, WBSM00 FROM XT_ICD900 WHERE 1=1")};
inline const SqlStatement LookupOperationCodes{catalog(), "LookupOperationCodes", QStringLiteral(
    "SELECT SSBM00, SSMC00, PYSM00, SSJB00 FROM XT_CM3000 WHERE 1=1")};
inline const SqlStatement LookupWorkUnits{catalog(), "LookupWorkUnits", QStringLiteral(
    "SELECT DWBM00, DWMC00, PYSM00 FROM XT_GZDW00 WHERE 1=1")};
inline const SqlStatement LookupTumourCodes{catalog(), "LookupTumourCodes", QStringLiteral(
    "SELECT ICD100, JBMC00, PYSM00 FROM XT_ZLXTM0 WHERE 1=1")};
inline const SqlStatement LookupExternalCauses{catalog(), "LookupExternalCauses", QStringLiteral(
    "SELECT ICD100, JBMC00, PYSM00 FROM XT_ICD100 WHERE ICD100 BETWEEN 'V01' AND 'Y9899999'")};
inline const SqlStatement LookupPaymentMethods{catalog(), "LookupPaymentMethods", QStringLiteral(
    "SELECT JFFSBM, JFFSMC, PYSM00 FROM VW_XT_JFFS00 WHERE SFYZ00='0'")};
inline const SqlStatement LookupSecondDepartments{catalog(), "LookupSecondDepartments", QStringLiteral(
    "SELECT EJKSBH, EJKSMC, PYSM00 FROM XT_EJKS00 WHERE SFYZ00='0'")};
inline const SqlStatement LookupOutcomes{catalog(), "LookupOutcomes", QStringLiteral(
    "SELECT DM0000, MC0000, PYSM00 FROM XT_ZLXG00 WHERE 1=1")};
inline const SqlStatement LookupSuspicion{catalog(), "LookupSuspicion", QStringLiteral(
    "SELECT DM0000, MC0000, PYSM00 FROM XT_SFYZ00 WHERE 1=1")};
inline const SqlStatement LookupIncisionGrades{catalog(), "LookupIncisionGrades", QStringLiteral(
    "SELECT DM0000, MC0000, PYSM00 FROM XT_QKDJ00 WHERE 1=1")};
inline const SqlStatement LookupHealingGrades{catalog(), "LookupHealingGrades", QStringLiteral(
    "SELECT YHDJBH, YHDJMC FROM BM_YHDJ00 WHERE 1=1")};
inline const SqlStatement LookupOperations{catalog(), "LookupOperations", QStringLiteral(
    "SELECT SSBM00, SSMC00, PYSM00, SSJB00 FROM VW_BM_SSZD00 WHERE 1=1")};

// The pages of the case-record home page, read by the case serial :LSH. The discharge date is
// the case's own, else the inpatient register's unless that holds the placeholder 20991231.
inline const SqlStatement CaseBaseInfo{catalog(), "CaseBaseInfo", QStringLiteral(
    "SELECT A.LSH000, A.BAH000, A.ZYCS00, A.ZYH000, A.BRXM00, A.BRXB00, A.BRCSRQ, A.BRNL00, A.HYZK00, A.ZY0000,"
    " A.BRLY00, A.CSSF00, A.CSXS00, A.MZ0000, A.GJ0000, A.SFZH00, A.GZDW00, A.GZDH00, A.GZYB00, A.JTDZ00, A.JTDH00,"
    " A.JTYB00, A.LXRXM0, A.LXRDZ0, A.LXRDH0, A.LXRGX0, A.ZDFS00, A.RYQK00, A.RYRQ00, A.RYSJ00, A.RYKB00, A.RYKBMC,"
    " A.RYBF00, A.ZKKB00, A.ZKKBMC,"
    " coalesce(nullif(A.CYRQ00, ''), CASE WHEN B.CYRQ00 <> '20991231' THEN B.CYRQ00 END) AS CYRQ00,"
    " A.CYSJ00, A.CYKB00, A.CYKBMC, A.CYBF00, A.ZYTS00, A.QZRQ00, A.XX0000, A.BAZT00, A.SRRK00, A.LRRY00, A.LRRYMC,"
    " A.LRRQ00, A.CARDNO, A.ZYLSH0, A.EJKS00, A.EJKSMC"
    " FROM BA_BRZYXX A JOIN ZY_BRXXB0 B ON A.LSH000 = B.ZYID00 WHERE A.LSH000=:LSH")};
inline const SqlStatement CaseDiagnoses{catalog(), "CaseDiagnoses", QStringLiteral(
    "SELECT coalesce(k.ZDMC00, d.ZDLB00) AS ZDLBMC, d.ICD900, d.ZDMC00, d.ZLXG00, d.SFYZ00, d.ZDXH00, d.ZDLB00, d.ZDRQ00"
    " FROM BA_BRZDXX d LEFT JOIN XT_ZD0000 k ON k.ZDBM00='ZDLB00' AND k.DM0000=d.ZDLB00"
    " WHERE d.LSH000=:LSH ORDER BY d.ZDLB00, d.ZDXH00")};
inline const SqlStatement CaseOtherInfo{catalog(), "CaseOtherInfo", QStringLiteral(
    "SELECT LSH000, BRXM00, BAH000, ZYCS00, ZYH000, BLZD00, GMYW00, HBSAG0, HCVAB0, HIVAB0, MZCYFH, RYCYFH, SQSHFH,"
    " LCBLFH, FSBLFH, QJCS00, CGCS00, BAZL00, SFSJ00, DYBL00, SFSZ00, SZQX00, SJBL00, RH0000, SXFY00, HXB000,"
    " XXB000, XJ0000, QX0000, SXQT00, XX0000, ZKRQ00, SSZDWY FROM BA_BRZYXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseDoctors{catalog(), "CaseDoctors", QStringLiteral(
    "SELECT KZR000, KZRMC0, FZR000, FZRMC0, ZZYS00, ZZYSMC, ZYYS00, ZYYSMC, JXYS00, JXYSMC, YJYS00, YJYSMC,"
    " SXYS00, SXYSMC, ZKYS00, ZKYSMC, ZKHS00, ZKHSMC, JSYS00, JSYSMC FROM BA_YSXX00 WHERE LSH000=:LSH")};
inline const SqlStatement CaseBirths{catalog(), "CaseBirths", QStringLiteral(
    "SELECT JSXH00, CSRQ00, CSSJ00, JSTS00, YEQK00, YETZ00, FMFS00, HYPL00, YEXB00, JSYS00, JSYSMC, APGAR0"
    " FROM BA_BRJSXX WHERE LSH000=:LSH ORDER BY JSXH00")};
// The case's charge lines by case-record fee item, drugs included (VW_BA_ZYFYMX gives each
// line its item from its own dictionary).
inline const SqlStatement CaseFeeSums{catalog(), "CaseFeeSums", QStringLiteral(
    "SELECT BAXMID, sum(HJJE00) AS HJJE00 FROM VW_BA_ZYFYMX WHERE ZYID00=:LSH GROUP BY BAXMID")};
inline const SqlStatement CaseFeeTotal{catalog(), "CaseFeeTotal", QStringLiteral(
    "SELECT sum(HJJE00) AS HJJE00 FROM VW_BA_ZYFYMX WHERE ZYID00=:LSH AND BAXMID <> 0")};
inline const SqlStatement CaseFeeCodes{catalog(), "CaseFeeCodes", QStringLiteral(
    "SELECT FYDM00, FYMC00, BZFH00, XSSX00, SYBZ00 FROM XT_FYDM00 WHERE SYBZ00='1' ORDER BY XSSX00")};
// The archive index row of a case number and admission count, to pre-fill a new case.
inline const SqlStatement CaseArchiveRow{catalog(), "CaseArchiveRow", QStringLiteral(
    "SELECT ZYH000, BMBH00, BMMC00, BRXM00, CYRQ00, BAH000, ZYCS00 FROM BA_BAGD00"
    " WHERE BAH000=:BAH AND ZYCS00=CAST(:ZYCS AS integer)")};
inline const SqlStatement CaseOperations{catalog(), "CaseOperations", QStringLiteral(
    "SELECT SSXH00, SSRQ00, SSBM00, SSMC00, SSYS00, SSYSMC, IYS000, IYSMC0, IIYS00, IIYSMC, MZFS00, MZYS00, MZYSMC,"
    " QKDJ00, YHDJ00, SSLB00, SQSHFH, SSZL00, SFMZSW, QKYHDJ FROM BA_BRSSXX WHERE LSH000=:LSH ORDER BY SSXH00")};

// --- case records: the editing of the home page --------------------------------------------------
// A save finds its row as it was read and writes only what this workstation changed. Each column
// of the row a page writes must still hold the value read (:OLD_<column>; an empty text and NULL
// are the same), so a row that another workstation changed or deleted meanwhile is touched by
// nothing: the cached model then refuses the whole save and it is rolled back. A column is set
// only where its value (:<column>) differs from the value read. `readAs` is what the page read
// for a column when that is not the column itself.
struct GuardedColumn {
    const char *name;
    const char *readAs = nullptr;
};
// "UPDATE table SET <the changed columns>[, fixedSets] WHERE key AND <every column as read>".
QString GuardedModifyText(const char *table, const QList<GuardedColumn> &columns, const char *key,
                          const char *fixedSets = nullptr);
// "DELETE FROM table WHERE key AND <every column as read>".
QString GuardedDeleteText(const char *table, const QList<GuardedColumn> &columns, const char *key);

// The name of the Delete verb of the home page's pages (a word the statement scan would take for
// the start of a statement anywhere else).
inline const QString CaseVerbDelete = QStringLiteral("Delete");
// UpdateBaseInfo: the basic columns by the case serial; every save marks the case entered and
// handed out of the archive.
inline const SqlStatement CaseBaseModify{catalog(), "CaseBaseModify",
    []() -> QString {
        return GuardedModifyText("BA_BRZYXX", {
            {"BAH000"}, {"ZYCS00"}, {"ZYH000"}, {"BRXM00"}, {"BRXB00"}, {"BRCSRQ"}, {"BRNL00"}, {"HYZK00"}, {"ZY0000"},
            {"BRLY00"}, {"CSSF00"}, {"CSXS00"}, {"MZ0000"}, {"GJ0000"}, {"SFZH00"}, {"GZDW00"}, {"GZDH00"}, {"GZYB00"},
            {"JTDZ00"}, {"JTDH00"}, {"JTYB00"}, {"LXRXM0"}, {"LXRDZ0"}, {"LXRDH0"}, {"LXRGX0"}, {"ZDFS00"}, {"RYQK00"},
            {"RYRQ00"}, {"RYSJ00"}, {"RYKB00"}, {"RYKBMC"}, {"RYBF00"}, {"ZKKB00"}, {"ZKKBMC"},
            // The page shows the register's discharge date while the case has none of its own.
            {"CYRQ00", "coalesce(nullif(CYRQ00, ''), (SELECT CASE WHEN z.CYRQ00 <> '20991231' THEN z.CYRQ00 END"
                       " FROM ZY_BRXXB0 z WHERE z.ZYID00 = BA_BRZYXX.LSH000))"},
            {"CYSJ00"}, {"CYKB00"}, {"CYKBMC"}, {"CYBF00"}, {"ZYTS00"}, {"QZRQ00"}, {"XX0000"}, {"CARDNO"}, {"ZYLSH0"},
            {"EJKS00"}, {"EJKSMC"}}, "LSH000=:OLD_LSH000", "SRRK00='1', BAZT00='2'");
    }};
inline const SqlStatement CaseBaseInsert{catalog(), "CaseBaseInsert", QStringLiteral(
    "INSERT INTO BA_BRZYXX (LSH000, BAH000, ZYCS00, ZYH000, BRXM00, BRXB00, BRCSRQ, BRNL00, HYZK00, ZY0000, BRLY00,"
    " CSSF00, CSXS00, MZ0000, GJ0000, SFZH00, GZDW00, GZDH00, GZYB00, JTDZ00, JTDH00, JTYB00, LXRXM0, LXRDZ0,"
    " LXRDH0, LXRGX0, ZDFS00, RYQK00, RYRQ00, RYSJ00, RYKB00, RYKBMC, RYBF00, ZKKB00, ZKKBMC, CYRQ00, CYSJ00,"
    " CYKB00, CYKBMC, CYBF00, ZYTS00, QZRQ00, XX0000, CARDNO, ZYLSH0, EJKS00, EJKSMC, SRRK00, BAZT00, LRRY00,"
    " LRRYMC, LRRQ00)"
    " VALUES (:LSH000, :BAH000, :ZYCS00, :ZYH000, :BRXM00, :BRXB00, :BRCSRQ, :BRNL00, :HYZK00, :ZY0000, :BRLY00,"
    " :CSSF00, :CSXS00, :MZ0000, :GJ0000, :SFZH00, :GZDW00, :GZDH00, :GZYB00, :JTDZ00, :JTDH00, :JTYB00, :LXRXM0,"
    " :LXRDZ0, :LXRDH0, :LXRGX0, :ZDFS00, :RYQK00, :RYRQ00, :RYSJ00, :RYKB00, :RYKBMC, :RYBF00, :ZKKB00, :ZKKBMC,"
    " :CYRQ00, :CYSJ00, :CYKB00, :CYKBMC, :CYBF00, :ZYTS00, :QZRQ00, :XX0000, :CARDNO, :ZYLSH0, :EJKS00, :EJKSMC,"
    " '1', '2', :LRRY00, :LRRYMC, :LRRQ00)")};
// The serial a new case takes: the admission of the inpatient number (the one the page was
// opened for first), and whether it has a case already.
inline const SqlStatement CaseAdmissionOfNumber{catalog(), "CaseAdmissionOfNumber", QStringLiteral(
    "SELECT z.ZYID00, EXISTS (SELECT 1 FROM BA_BRZYXX b WHERE b.LSH000 = z.ZYID00) AS HASCASE FROM ZY_BRXXB0 z"
    " WHERE z.ZYH000=:ZYH ORDER BY (z.ZYID00 = CAST(:OPENED AS bigint)) DESC, 2, z.ZYID00 DESC")};
// The database server's day and moment, for what a save stamps.
inline const SqlStatement CaseServerToday{catalog(), "CaseServerToday", QStringLiteral(
    "SELECT to_char(localtimestamp, 'YYYYMMDD')")};
// UpZDXX: the diagnoses of the case :LSH; a new one is numbered after the case's last.
inline const SqlStatement CaseDiagnosisModify{catalog(), "CaseDiagnosisModify",
    []() -> QString {
        return GuardedModifyText("BA_BRZDXX",
            {{"ZDLB00"}, {"ICD900"}, {"ZDMC00"}, {"ZLXG00"}, {"SFYZ00"}, {"ZDRQ00"}}, "LSH000=:LSH AND ZDXH00=:OLD_ZDXH00");
    }};
inline const SqlStatement CaseDiagnosisInsert{catalog(), "CaseDiagnosisInsert", QStringLiteral(
    "INSERT INTO BA_BRZDXX (LSH000, ZDXH00, ZDLB00, ICD900, ZDMC00, ZLXG00, SFYZ00, ZDRQ00) VALUES (:LSH,"
    " (SELECT coalesce(max(ZDXH00), 0) + 1 FROM BA_BRZDXX WHERE LSH000=:LSH), :ZDLB00, :ICD900, :ZDMC00, :ZLXG00, :SFYZ00,"
    " :ZDRQ00)")};
inline const SqlStatement CaseDiagnosisRemove{catalog(), "CaseDiagnosisRemove",
    []() -> QString {
        return GuardedDeleteText("BA_BRZDXX",
            {{"ZDLB00"}, {"ICD900"}, {"ZDMC00"}, {"ZLXG00"}, {"SFYZ00"}, {"ZDRQ00"}}, "LSH000=:LSH AND ZDXH00=:OLD_ZDXH00");
    }};
// UpQTXX: the clinical columns of the case row.
inline const SqlStatement CaseOtherModify{catalog(), "CaseOtherModify",
    []() -> QString {
        return GuardedModifyText("BA_BRZYXX", {
            {"BLZD00"}, {"GMYW00"}, {"HBSAG0"}, {"HCVAB0"}, {"HIVAB0"}, {"MZCYFH"}, {"RYCYFH"}, {"SQSHFH"}, {"LCBLFH"},
            {"FSBLFH"}, {"QJCS00"}, {"CGCS00"}, {"BAZL00"}, {"SFSJ00"}, {"DYBL00"}, {"SFSZ00"}, {"SZQX00"}, {"SJBL00"},
            {"RH0000"}, {"SXFY00"}, {"HXB000"}, {"XXB000"}, {"XJ0000"}, {"QX0000"}, {"SXQT00"}, {"XX0000"}, {"ZKRQ00"},
            {"SSZDWY"}}, "LSH000=:OLD_LSH000");
    }};
// UpYSXX: the case's one row of doctors.
inline const SqlStatement CaseDoctorsModify{catalog(), "CaseDoctorsModify",
    []() -> QString {
        return GuardedModifyText("BA_YSXX00", {
            {"KZR000"}, {"KZRMC0"}, {"FZR000"}, {"FZRMC0"}, {"ZZYS00"}, {"ZZYSMC"}, {"ZYYS00"}, {"ZYYSMC"}, {"JXYS00"},
            {"JXYSMC"}, {"YJYS00"}, {"YJYSMC"}, {"SXYS00"}, {"SXYSMC"}, {"ZKYS00"}, {"ZKYSMC"}, {"ZKHS00"}, {"ZKHSMC"},
            {"JSYS00"}, {"JSYSMC"}}, "LSH000=:LSH");
    }};
inline const SqlStatement CaseDoctorsInsert{catalog(), "CaseDoctorsInsert", QStringLiteral(
    "INSERT INTO BA_YSXX00 (LSH000, KZR000, KZRMC0, FZR000, FZRMC0, ZZYS00, ZZYSMC, ZYYS00, ZYYSMC, JXYS00, JXYSMC,"
    " YJYS00, YJYSMC, SXYS00, SXYSMC, ZKYS00, ZKYSMC, ZKHS00, ZKHSMC, JSYS00, JSYSMC) VALUES (:LSH, :KZR000,"
    " :KZRMC0, :FZR000, :FZRMC0, :ZZYS00, :ZZYSMC, :ZYYS00, :ZYYSMC, :JXYS00, :JXYSMC, :YJYS00, :YJYSMC, :SXYS00,"
    " :SXYSMC, :ZKYS00, :ZKYSMC, :ZKHS00, :ZKHSMC, :JSYS00, :JSYSMC)")};
// UpJSXX: the births by case and birth number.
inline const SqlStatement CaseBirthModify{catalog(), "CaseBirthModify",
    []() -> QString {
        return GuardedModifyText("BA_BRJSXX",
            {{"JSXH00"}, {"CSRQ00"}, {"CSSJ00"}, {"JSTS00"}, {"YEQK00"}, {"YETZ00"}, {"FMFS00"}, {"HYPL00"}, {"YEXB00"},
             {"JSYS00"}, {"JSYSMC"}, {"APGAR0"}}, "LSH000=:LSH AND JSXH00=:OLD_JSXH00");
    }};
inline const SqlStatement CaseBirthInsert{catalog(), "CaseBirthInsert", QStringLiteral(
    "INSERT INTO BA_BRJSXX (LSH000, JSXH00, CSRQ00, CSSJ00, JSTS00, YEQK00, YETZ00, FMFS00, HYPL00, YEXB00, JSYS00,"
    " JSYSMC, APGAR0) VALUES (:LSH, :JSXH00, :CSRQ00, :CSSJ00, :JSTS00, :YEQK00, :YETZ00, :FMFS00, :HYPL00, :YEXB00,"
    " :JSYS00, :JSYSMC, :APGAR0)")};
inline const SqlStatement CaseBirthRemove{catalog(), "CaseBirthRemove",
    []() -> QString {
        return GuardedDeleteText("BA_BRJSXX",
            {{"JSXH00"}, {"CSRQ00"}, {"CSSJ00"}, {"JSTS00"}, {"YEQK00"}, {"YETZ00"}, {"FMFS00"}, {"HYPL00"}, {"YEXB00"},
             {"JSYS00"}, {"JSYSMC"}, {"APGAR0"}}, "LSH000=:LSH AND JSXH00=:OLD_JSXH00");
    }};
// UpSSXX: the operations by case and operation number.
inline const SqlStatement CaseOperationModify{catalog(), "CaseOperationModify",
    []() -> QString {
        return GuardedModifyText("BA_BRSSXX",
            {{"SSRQ00"}, {"SSBM00"}, {"SSMC00"}, {"SSYS00"}, {"SSYSMC"}, {"IYS000"}, {"IYSMC0"}, {"IIYS00"}, {"IIYSMC"},
             {"MZFS00"}, {"MZYS00"}, {"MZYSMC"}, {"QKDJ00"}, {"YHDJ00"}, {"SSLB00"}, {"SQSHFH"}, {"SSZL00"}, {"SFMZSW"},
             {"QKYHDJ"}}, "LSH000=:LSH AND SSXH00=:OLD_SSXH00");
    }};
inline const SqlStatement CaseOperationInsert{catalog(), "CaseOperationInsert", QStringLiteral(
    "INSERT INTO BA_BRSSXX (LSH000, SSXH00, SSRQ00, SSBM00, SSMC00, SSYS00, SSYSMC, IYS000, IYSMC0, IIYS00, IIYSMC,"
    " MZFS00, MZYS00, MZYSMC, QKDJ00, YHDJ00, SSLB00, SQSHFH, SSZL00, SFMZSW, QKYHDJ) VALUES (:LSH, :SSXH00, :SSRQ00,"
    " :SSBM00, :SSMC00, :SSYS00, :SSYSMC, :IYS000, :IYSMC0, :IIYS00, :IIYSMC, :MZFS00, :MZYS00, :MZYSMC, :QKDJ00, :YHDJ00,"
    " :SSLB00, :SQSHFH, :SSZL00, :SFMZSW, :QKYHDJ)")};
inline const SqlStatement CaseOperationRemove{catalog(), "CaseOperationRemove",
    []() -> QString {
        return GuardedDeleteText("BA_BRSSXX",
            {{"SSRQ00"}, {"SSBM00"}, {"SSMC00"}, {"SSYS00"}, {"SSYSMC"}, {"IYS000"}, {"IYSMC0"}, {"IIYS00"}, {"IIYSMC"},
             {"MZFS00"}, {"MZYS00"}, {"MZYSMC"}, {"QKDJ00"}, {"YHDJ00"}, {"SSLB00"}, {"SQSHFH"}, {"SSZL00"}, {"SFMZSW"},
             {"QKYHDJ"}}, "LSH000=:LSH AND SSXH00=:OLD_SSXH00");
    }};
// The fee page's save: the case's fee rows written again, one per fee code, then the payment
// method (kept when none was chosen) and the total on the case.
inline const SqlStatement CaseFeeRowsRemove{catalog(), "CaseFeeRowsRemove", QStringLiteral(
    "DELETE FROM BA_BRFYXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseFeeRowInsert{catalog(), "CaseFeeRowInsert", QStringLiteral(
    "INSERT INTO BA_BRFYXX (LSH000, FYDM00, FYMC00, FYJE00, JFFS00) VALUES (:LSH, :FYDM, :FYMC, :JE,"
    " coalesce(:JFFS, (SELECT JFFS00 FROM BA_BRZYXX WHERE LSH000=:LSH)))")};
inline const SqlStatement CaseFeeTotalUpdate{catalog(), "CaseFeeTotalUpdate", QStringLiteral(
    "Update BA_BRZYXX SET JFFS00=coalesce(:JFFS, JFFS00), ZJE000=:ZJE0 WHERE LSH000=:LSH")};
// The case delete (qryDelete): the case and everything kept under its serial, then the
// remaining admissions of its case number numbered again.
inline const SqlStatement CaseRemoveHome{catalog(), "CaseRemoveHome", QStringLiteral(
    "DELETE FROM BA_BRZYXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseRemoveDiagnoses{catalog(), "CaseRemoveDiagnoses", QStringLiteral(
    "DELETE FROM BA_BRZDXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseRemoveOperations{catalog(), "CaseRemoveOperations", QStringLiteral(
    "DELETE FROM BA_BRSSXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseRemoveBirths{catalog(), "CaseRemoveBirths", QStringLiteral(
    "DELETE FROM BA_BRJSXX WHERE LSH000=:LSH")};
inline const SqlStatement CaseRemoveDoctors{catalog(), "CaseRemoveDoctors", QStringLiteral(
    "DELETE FROM BA_YSXX00 WHERE LSH000=:LSH")};
inline const SqlStatement CaseRemoveRoleDoctors{catalog(), "CaseRemoveRoleDoctors", QStringLiteral(
    "DELETE FROM BA_BAYSXX WHERE LSH000=:LSH")};
// The stored cases of a case number (qryExistName), or of a patient name (qryCommand): the
// earlier-case prompts of a new case, and the rows PageUp and PageDown copy from.
inline const SqlStatement CaseEarlierByNumber{catalog(), "CaseEarlierByNumber", QStringLiteral(
    "SELECT LSH000, BAH000, ZYCS00, ZYH000, BRXM00, BRXB00, BRCSRQ, BRNL00, HYZK00, ZY0000, BRLY00, CSSF00, CSXS00,"
    " MZ0000, GJ0000, SFZH00, GZDW00, GZDH00, GZYB00, JTDZ00, JTDH00, JTYB00, LXRXM0, LXRDZ0, LXRDH0, LXRGX0, ZDFS00,"
    " RYQK00, RYRQ00, RYSJ00, RYKB00, RYKBMC, RYBF00, ZKKB00, ZKKBMC, CYRQ00, CYSJ00, CYKB00, CYKBMC, CYBF00, ZYTS00,"
    " QZRQ00, CARDNO, ZYLSH0 FROM BA_BRZYXX WHERE BAH000=:BAH ORDER BY ZYCS00, LSH000")};
inline const SqlStatement CaseEarlierByName{catalog(), "CaseEarlierByName", QStringLiteral(
    "SELECT LSH000, BAH000, ZYCS00, ZYH000, BRXM00, BRXB00, BRCSRQ, BRNL00, HYZK00, ZY0000, BRLY00, CSSF00, CSXS00,"
    " MZ0000, GJ0000, SFZH00, GZDW00, GZDH00, GZYB00, JTDZ00, JTDH00, JTYB00, LXRXM0, LXRDZ0, LXRDH0, LXRGX0, ZDFS00,"
    " RYQK00, RYRQ00, RYSJ00, RYKB00, RYKBMC, RYBF00, ZKKB00, ZKKBMC, CYRQ00, CYSJ00, CYKB00, CYKBMC, CYBF00, ZYTS00,"
    " QZRQ00, CARDNO, ZYLSH0 FROM BA_BRZYXX WHERE BRXM00=:XM ORDER BY ZYCS00, LSH000")};
inline const SqlStatement CaseRenumberAdmissions{catalog(), "CaseRenumberAdmissions", QStringLiteral(
    "SELECT SP_SY_TIMES0(:BAH)")};

// --- case records: the search dialog ------------------------------------------------------------
// A case by its number or by the patient's name with an admission count (:ZYCS, an integer or
// NULL). Several cases of a name and count: the lowest serial.
inline const SqlStatement CaseSearchByNumber{catalog(), "CaseSearchByNumber", QStringLiteral(
    "SELECT LSH000 FROM BA_BRZYXX WHERE BAH000=:BAH AND ZYCS00=CAST(:ZYCS AS integer) ORDER BY LSH000 LIMIT 1")};
inline const SqlStatement CaseSearchByName{catalog(), "CaseSearchByName", QStringLiteral(
    "SELECT LSH000 FROM BA_BRZYXX WHERE BRXM00=:XM AND ZYCS00=CAST(:ZYCS AS integer) ORDER BY LSH000 LIMIT 1")};
// The latest admission of a case number or a name, proposed as the count to search.
inline const SqlStatement CaseLatestOfNumber{catalog(), "CaseLatestOfNumber", QStringLiteral(
    "SELECT LSH000, ZYCS00 FROM BA_BRZYXX WHERE BAH000=:BAH"
    " AND ZYCS00 IN (SELECT MAX(ZYCS00) FROM BA_BRZYXX WHERE BAH000=:BAH) ORDER BY LSH000 LIMIT 1")};
inline const SqlStatement CaseLatestOfName{catalog(), "CaseLatestOfName", QStringLiteral(
    "SELECT LSH000, ZYCS00 FROM BA_BRZYXX WHERE BRXM00=:BRXM00"
    " AND ZYCS00 IN (SELECT MAX(ZYCS00) FROM BA_BRZYXX WHERE BRXM00=:BRXM00) ORDER BY LSH000 LIMIT 1")};

}  // namespace patients_sql
