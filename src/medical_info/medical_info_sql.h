#pragma once
// The statements of the medical-information hub (outpatient, inpatient and discharge-disease
// analyses) and of the inpatient analysis by ward. The inpatient views chosen by the check boxes
// are assembled in medical_info_sql.cpp; every expansion is listed here, so the statements test
// prepares them all.
#include <QString>
#include <QStringList>

#include "data/sql_catalog.h"
#include "session/parameter_keys.h"

namespace medical_info_sql {
QV_SQL_CATALOG("medical_info")

// --- pickers -----------------------------------------------------------------------------------
inline const SqlStatement Branches{catalog(), "Branches",
                                   QStringLiteral("select YYID00, YYQC00 from XT_YYXX00 order by YYID00")};
inline const SqlStatement InsuranceCategories{catalog(), "InsuranceCategories",
                                              QStringLiteral("select yblb00, ybmc00 from IC_YBBRLB order by yblb00")};
inline const SqlStatement Wards{catalog(), "Wards",
                                QStringLiteral("select BMBH00, BMMC00 from VW_ZY_BQMC00 where BMXZ00 = '9' order by bh0000")};
inline const SqlStatement Departments{catalog(), "Departments",
                                      QStringLiteral("select BMBH00, BMMC00 from VW_ZY_KSSRMC order by bh0000")};

// --- rights ------------------------------------------------------------------------------------
// A module of the system (:sys) that one of the user's groups holds (:user, an integer).
inline const SqlStatement ModuleRight{
    catalog(), "ModuleRight",
    QStringLiteral("select MKDM00, MKNBMC from XT_XTMK00"
                   " where XTDM00 = :sys and MKDM00 = :code and coalesce(BZ0000, '1') <> '0'"
                   "   and MKDM00 in (select q.MKDM00 from XT_ZBQX00 q where q.XTDM00 = :sys"
                   "                     and q.ZBDM00 in (select g.ZBDM00 from VW_XT_YHZB00 g where g.YGBH00 = :user))")};

// --- the outpatient analysis -------------------------------------------------------------------
// The registration categories that get a column each.
inline const SqlStatement RegistrationCategories{
    catalog(), "RegistrationCategories",
    QStringLiteral("select LBBH00, LBMC00 from BM_GHLBB0 where SFYX00 = 'Y' and LBBH00 >= 0 order by LBBH00")};
// :flag the result flag, :grouping 0 department, 1 department and doctor, 2 doctor and department;
// :categories how many categories count apart (all the hub shows).
inline const SqlStatement OutpatientRun{catalog(), "OutpatientRun",
                                        QStringLiteral("select SP_ZH_MZXXCX(:flag, :grouping, :categories)")};
// The result rows of :flag with the given columns in their order (result columns only:
// BMBH00, BMMC00, GHHJ00, FYHJ00, TEMPnn; others are left out), in the departments' display order;
// the statement deletes them, and the run's parameter row (:parameters), as it reads them.
QString OutpatientResultText(const QStringList &fields);
// Every result column.
QStringList OutpatientResultFields();
inline const SqlStatement OutpatientResult{catalog(), "OutpatientResult",
    []() -> QString { return OutpatientResultText(OutpatientResultFields()); }};
// A run's scratch rows (its parameter row, its result rows) by flag.
inline const SqlStatement DeleteScratchRows{catalog(), "DeleteScratchRows",
                                            QStringLiteral("delete from BM_ZHTJ00_TEMP00 where trim(FLAG00) = trim(:flag)")};

// --- the inpatient analysis --------------------------------------------------------------------
inline const SqlStatement InpatientRun{catalog(), "InpatientRun", QStringLiteral("select V_RETURN from SP_ZH_ZYRB00()")};
// :mz and :ss "1" leave the anaesthesia and the operation costs out.
inline const SqlStatement AuditedRun{catalog(), "AuditedRun",
                                     QStringLiteral("select V_RETURN from SP_ZH_ZYRBXW(:mz, :ss)")};
// Operations with anaesthesia arranged by the anaesthesia department, :start to :stop ("YYYYMMDD").
inline const SqlStatement AnaesthesiaCount{
    catalog(), "AnaesthesiaCount",
    QStringLiteral("select count(*) from vw_ss_yshsxx"
                   " where mzapbz = 'Y' and mzks00 = 255 and ssqsrq between :start and :stop")};
inline const SqlStatement DeleteResult{catalog(), "DeleteResult",
                                       QStringLiteral("delete from BM_YYSFTJ where ID0000 = :id")};

// The plain analysis of result :id, by the check boxes "科室" and "专业组"; `separated` is the
// anaesthesia-separated form (ZH_BRFYSFBKMZF not "Y"), which also binds :anaesthesia (the count
// of the anaesthesia row).
QString InpatientText(bool departments, bool doctors, bool separated);
inline const SqlStatement InpatientWards{catalog(), "InpatientWards",
    []() -> QString { return InpatientText(false, false, false); }};
inline const SqlStatement InpatientDepartments{catalog(), "InpatientDepartments",
    []() -> QString { return InpatientText(true, false, false); }};
inline const SqlStatement InpatientDoctors{catalog(), "InpatientDoctors",
    []() -> QString { return InpatientText(false, true, false); }};
inline const SqlStatement InpatientDepartmentDoctors{catalog(), "InpatientDepartmentDoctors",
                                                     []() -> QString { return InpatientText(true, true, false); }};
inline const SqlStatement SeparatedWards{catalog(), "SeparatedWards",
    []() -> QString { return InpatientText(false, false, true); }};
inline const SqlStatement SeparatedDepartments{catalog(), "SeparatedDepartments",
    []() -> QString { return InpatientText(true, false, true); }};
inline const SqlStatement SeparatedDoctors{catalog(), "SeparatedDoctors",
    []() -> QString { return InpatientText(false, true, true); }};
inline const SqlStatement SeparatedDepartmentDoctors{catalog(), "SeparatedDepartmentDoctors",
                                                     []() -> QString { return InpatientText(true, true, true); }};
const SqlStatement &InpatientStatement(bool departments, bool doctors, bool separated);

// The audited analysis of result :id (ward, doctor-group and summary rows).
QString AuditedText();
inline const SqlStatement AuditedResult{catalog(), "AuditedResult", []() -> QString { return AuditedText(); }};

// --- discharge diseases ------------------------------------------------------------------------
// :czrq the month pattern ("YYYYMM%"), :YBLB00 and :YYID00 the insurance and branch patterns.
// A discharge without an insurance category or branch matches no pattern, "%" included.
inline const SqlStatement DiseaseRows{
    catalog(), "DiseaseRows",
    QStringLiteral("select coalesce(ZDMC00, '其它') as ZDMC00, count(brid00) as cntcys,"
                   " sum(to_date(CYRQ00, 'YYYYMMDD') - to_date(RYRQ00, 'YYYYMMDD')) as zypjts,"
                   " sum(HJJE00) as pjfy00"
                   " from VW_ZH_CYBRTJ_ALLDAT"
                   " where CYRQ00 like :czrq and YBLB00 like :YBLB00 and YYID00 like :YYID00"
                   " group by coalesce(ZDMC00, '其它') order by 2 desc, 1")};
inline const SqlStatement DiseaseTotals{
    catalog(), "DiseaseTotals",
    QStringLiteral("select count(brid00) as cntcys,"
                   " coalesce(sum(to_date(CYRQ00, 'YYYYMMDD') - to_date(RYRQ00, 'YYYYMMDD')), 0) as zypjts,"
                   " coalesce(sum(HJJE00), 0) as pjfy00"
                   " from VW_ZH_CYBRTJ_ALLDAT"
                   " where CYRQ00 like :czrq and YBLB00 like :YBLB00 and YYID00 like :YYID00")};

// --- the inpatient analysis by ward --------------------------------------------------------------
inline const SqlStatement WardRun{
    catalog(), "WardRun",
    QStringLiteral("select AD_ID0000, AS_YHMSG0, AS_SYSMSG from SP_ZH_ZYFX00(:from, :to, :fromTime, :toTime, :ward, :dept)")};
inline const SqlStatement WardResult{
    catalog(), "WardResult",
    QStringLiteral(
        "select case when coalesce(x.BQMC00, '') = '' then '合计' else x.BQMC00 end as BQMC00, x.KSMC00, x.YSMC00,"
        " x.RYRS00, x.CYRS00, x.ZRRS00, x.ZCRS00, x.ZYRS00, x.ZYTS00, x.XMHJ00, x.ZLHJ00, x.YPHJ00,"
        " case when x.XMHJ00 = 0 then 0 else round(x.YPHJ00 / x.XMHJ00, 2) end as YPBL00,"
        " case when x.CYRS00 = 0 then 0 else x.XMHJ00 / x.CYRS00 end as RJFY00"
        " from (select w.BMMC00 as BQMC00, d.BMMC00 as KSMC00, e.ZWXM00 as YSMC00,"
        "        coalesce(sum(t.SFXM05), 0) as RYRS00, coalesce(sum(t.SFXM06), 0) as CYRS00,"
        "        coalesce(sum(t.SFXM07), 0) as ZRRS00, coalesce(sum(t.SFXM08), 0) as ZCRS00,"
        "        coalesce(sum(t.SFXM09), 0) as ZYRS00, coalesce(sum(t.SFXM10), 0) as ZLHJ00,"
        "        coalesce(sum(t.SFXM11), 0) as ZYTS00, coalesce(sum(t.YPHJ00), 0) as YPHJ00,"
        "        coalesce(sum(t.XMHJ00), 0) as XMHJ00"
        "       from BM_YYSFTJ t"
        "       left join VW_ZY_BQMC00 w on w.BMBH00 = t.SFXM02"
        "       left join VW_ZY_KSMC00 d on d.BMBH00 = t.SFXM03"
        "       left join bm_ygbm00 e on e.ygbh00 = t.SFXM04"
        "      where t.ID0000::text = :id and t.SFXM99 = 999"
        "      group by w.BMMC00, d.BMMC00, e.ZWXM00) x"
        " order by x.BQMC00, x.KSMC00, x.YSMC00")};

// --- system parameters read here ------------------------------------------------------------------
inline constexpr ParameterKey ZH_ZYFXXWCSKZ{"ZH_ZYFXXWCSKZ", "Y"};        // audited analysis: "N" off, "M" no reviewer
inline constexpr ParameterKey ZH_MZRBSFJSSJGHS{"ZH_MZRBSFJSSJGHS", "N"};  // actual registrations and year-on-year columns

}  // namespace medical_info_sql
