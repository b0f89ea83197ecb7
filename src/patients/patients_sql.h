#pragma once
// The statements of the patient hub: the inpatient list, the detail pages of a registration and
// of an admission, the registrations with their fee totals and the registration chart. The
// lists built from the user's filters are assembled in patients_sql.cpp; their expansions with
// every filter and with none are listed here, so the statements test prepares them.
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

inline const SqlStatement InpatientListPlain{catalog(), "InpatientListPlain", InpatientListText({})};
inline const SqlStatement InpatientListEveryFilter{catalog(), "InpatientListEveryFilter",
                                                   InpatientListText({true, true, true, true, true, true, true})};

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
    " FROM VW_BQ_YJYZ00_CDQYZ0 WHERE ZYID00=:ZYID and yjbz00='1' and MCSL00<>0")};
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
inline const SqlStatement RegistrationsAll{catalog(), "RegistrationsAll", RegistrationListText(ClinicScope::All)};
inline const SqlStatement RegistrationsOfClinic{catalog(), "RegistrationsOfClinic", RegistrationListText(ClinicScope::One)};
inline const SqlStatement RegistrationsOfOtherClinics{catalog(), "RegistrationsOfOtherClinics",
                                                      RegistrationListText(ClinicScope::Other)};
inline const SqlStatement RegistrationTotalsAll{catalog(), "RegistrationTotalsAll", RegistrationTotalsText(ClinicScope::All)};
inline const SqlStatement RegistrationTotalsOfClinic{catalog(), "RegistrationTotalsOfClinic",
                                                     RegistrationTotalsText(ClinicScope::One)};
inline const SqlStatement RegistrationTotalsOfOtherClinics{catalog(), "RegistrationTotalsOfOtherClinics",
                                                           RegistrationTotalsText(ClinicScope::Other)};

// --- the registration chart -------------------------------------------------------------------
inline const SqlStatement ChartClinics{catalog(), "ChartClinics", QStringLiteral(
    "SELECT BMBH00,BH0000,FLAG00,BMMC00,PYSM00,WBSM00,BMXZ00,FYBZ00,SYCW00,YJXX00,CKXX00,JZXX00,CZBZ00"
    " FROM VW_BM_BMBH00_MZKS00 WHERE BMXZ00 in ('1') and flag00='1' order by BH0000, BMBH00")};
// The registrations of the clinics :k0 … :k<count-1> in the window :qsghrq … :tzghrq (the
// eight-digit date followed directly by the time "HH:MM:SS").
QString RegistrationChartText(int clinicCount);
inline const SqlStatement RegistrationChartOfTwo{catalog(), "RegistrationChartOfTwo", RegistrationChartText(2)};

}  // namespace patients_sql
