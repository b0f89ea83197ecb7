#pragma once
// The statements of the disease-classification maintenance and the department disease counts.
// The write statements of the three lists are run by the cached query model with each field of
// the row bound as :FIELD and its value as read as :OLD_FIELD; every one must touch one row, so
// a row that another user changed or removed since it was read fails the save.
#include <QString>

#include "data/sql_catalog.h"

namespace diseases_sql {

QV_SQL_CATALOG("diseases")

// --- classifications --------------------------------------------------------------------------
inline const SqlStatement Classes{catalog(), "Classes", QStringLiteral(
    "select KSMC00, JBFLMC, JBJNMC, KSID00, JBID00 from vw_zh_jbflxx order by KSMC00, JBFLMC, JBID00")};
inline const SqlStatement InsertClass{catalog(), "InsertClass", QStringLiteral(
    "insert into BM_TJJBMC (JBID00, KSID00, JBFLMC, JBJNMC)"
    " values (nextval('SQ_BM_TJJBMC_JBID00'), :KSID00, :JBFLMC, :JBJNMC)")};
// The names copied into the ICD and charge-item rows follow the classification's.
inline const SqlStatement ModifyClass{catalog(), "ModifyClass", QStringLiteral(
    "with i as (update BM_ICDFL0 set JBFLMC = :JBFLMC where JBID00 = :OLD_JBID00),"
    " j as (update BM_JBJNFL set JBFLMC = :JBFLMC, JBJNMC = :JBJNMC where JBID00 = :OLD_JBID00)"
    " update BM_TJJBMC set JBFLMC = :JBFLMC, KSID00 = :KSID00, JBJNMC = :JBJNMC"
    " where JBID00 = :OLD_JBID00 and JBFLMC = :OLD_JBFLMC and KSID00 = :OLD_KSID00"
    " and JBJNMC is not distinct from :OLD_JBJNMC")};
// A classification goes with its ICD codes and charge items.
inline const SqlStatement DeleteClass{catalog(), "DeleteClass", QStringLiteral(
    "with i as (delete from BM_ICDFL0 where JBID00 = :OLD_JBID00),"
    " j as (delete from BM_JBJNFL where JBID00 = :OLD_JBID00)"
    " delete from BM_TJJBMC where JBID00 = :OLD_JBID00 and JBFLMC = :OLD_JBFLMC and KSID00 = :OLD_KSID00"
    " and JBJNMC is not distinct from :OLD_JBJNMC")};

// --- ICD codes of a classification (:JBID00 NULL: every classification's) -----------------------
inline const SqlStatement ClassIcdCodes{catalog(), "ClassIcdCodes", QStringLiteral(
    "select KSMC00, JBFLMC, ICD900, ICDMC0, JBID00, KSID00 from vw_zh_icdflxx"
    " where (cast(:JBID00 as integer) is null or JBID00 = :JBID00) order by ICD900, JBID00")};
// The name is the classification's as it stands, never a stale copy.
inline const SqlStatement InsertIcdCode{catalog(), "InsertIcdCode", QStringLiteral(
    "insert into BM_ICDFL0 (JBID00, JBFLMC, ICD900, ICDMC0)"
    " select JBID00, JBFLMC, :ICD900, :ICDMC0 from BM_TJJBMC where JBID00 = :JBID00")};
inline const SqlStatement ModifyIcdCode{catalog(), "ModifyIcdCode", QStringLiteral(
    "update BM_ICDFL0 set JBFLMC = :JBFLMC, ICD900 = :ICD900, ICDMC0 = :ICDMC0"
    " where JBID00 = :OLD_JBID00 and JBFLMC = :OLD_JBFLMC and ICD900 = :OLD_ICD900"
    " and ICDMC0 is not distinct from :OLD_ICDMC0")};
inline const SqlStatement DeleteIcdCode{catalog(), "DeleteIcdCode", QStringLiteral(
    "delete from BM_ICDFL0 where JBID00 = :OLD_JBID00 and ICD900 = :OLD_ICD900")};
inline const SqlStatement IcdCodeTaken{catalog(), "IcdCodeTaken", QStringLiteral(
    "select count(*) from BM_ICDFL0 where JBID00 = :JBID00 and ICD900 = :ICD900")};

// --- charge items of a classification (:JBID00 NULL: every classification's) -------------------
inline const SqlStatement ClassItems{catalog(), "ClassItems", QStringLiteral(
    "select KSMC00, JBFLMC, JBJNMC, XMMC00, SFXMID, JBID00, KSID00 from vw_zh_jbjnxx"
    " where (cast(:JBID00 as integer) is null or JBID00 = :JBID00) order by XMMC00, SFXMID, JBID00")};
inline const SqlStatement InsertItem{catalog(), "InsertItem", QStringLiteral(
    "insert into BM_JBJNFL (JBID00, JBFLMC, JBJNMC, SFXMID, XMMC00)"
    " select JBID00, JBFLMC, JBJNMC, :SFXMID, :XMMC00 from BM_TJJBMC where JBID00 = :JBID00")};
inline const SqlStatement ModifyItem{catalog(), "ModifyItem", QStringLiteral(
    "update BM_JBJNFL set JBID00 = :JBID00, JBFLMC = :JBFLMC, JBJNMC = :JBJNMC, SFXMID = :SFXMID, XMMC00 = :XMMC00"
    " where JBID00 = :OLD_JBID00 and SFXMID = :OLD_SFXMID and XMMC00 is not distinct from :OLD_XMMC00")};
inline const SqlStatement DeleteItem{catalog(), "DeleteItem", QStringLiteral(
    "delete from BM_JBJNFL where JBID00 = :OLD_JBID00 and SFXMID = :OLD_SFXMID")};
inline const SqlStatement ItemTaken{catalog(), "ItemTaken", QStringLiteral(
    "select count(*) from BM_JBJNFL where JBID00 = :JBID00 and SFXMID = :SFXMID")};

// --- department disease counts -----------------------------------------------------------------
// Departments in use of a system: :kind BMXZ00 ('1' outpatient clinics, '0' inpatient departments).
inline const SqlStatement Departments{catalog(), "Departments", QStringLiteral(
    "select BMBH00, BMMC00 from BM_BMBM00 where FLAG00 = '1' and BMXZ00 = :kind order by BMMC00, BMBH00")};
// Dates "YYYYMMDD", both included; :dept NULL for every department, :disease NULL for every one.
inline const SqlStatement OutpatientCounts{catalog(), "OutpatientCounts", QStringLiteral(
    "select BMMC00, JBMC00, count(*) ZZLS00, JBJNMC, sum(XMSL00) CZLS00 from vw_zh_mzksjbtj"
    " where ZDRQ00 between :start and :stop"
    " and (cast(:dept as integer) is null or JZKS00 = :dept)"
    " and (cast(:disease as integer) is null or JBID00 = :disease)"
    " group by BMMC00, JBMC00, JBJNMC order by BMMC00, JBMC00, JBJNMC")};
inline const SqlStatement InpatientCounts{catalog(), "InpatientCounts", QStringLiteral(
    "select BMMC00, JBMC00, count(*) ZZLS00, JBJNMC, sum(XMSL00) CZLS00 from vw_zh_zyksjbtj"
    " where ZDRQ00 between :start and :stop"
    " and (cast(:dept as integer) is null or JZKS00 = :dept)"
    " and (cast(:disease as integer) is null or JBID00 = :disease)"
    " group by BMMC00, JBMC00, JBJNMC order by BMMC00, JBMC00, JBJNMC")};

}  // namespace diseases_sql
