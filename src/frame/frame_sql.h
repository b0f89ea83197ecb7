#pragma once
// The statements of the frame: the main window's workstation binding and campus count, the
// run-time menus (template reports, integrated reports, common modules and their rights), the
// about box's database version and the user's stored skin.
#include "data/sql_catalog.h"

namespace frame_sql {

QV_SQL_CATALOG("frame")

// --- main window ----------------------------------------------------------------------------
// Addresses bound to the program; none listed admits every workstation.
inline const SqlStatement BoundAddresses{catalog(), "BoundAddresses", QStringLiteral(
    "Select MC0000 from BM_TYZD00 where ZDMC00 = 'Quorvane与电脑IP绑定'"
    " and YXBZ00 = '1' and MC0000 <> '-1'")};
inline const SqlStatement HospitalCount{catalog(), "HospitalCount", QStringLiteral("select count(*) from XT_YYXX00")};

// --- run-time menus ---------------------------------------------------------------------------
// The print templates of the system with their type; :codePattern is the LIKE pattern of the
// codes "<system>$...", :codePrefix "<system>$".
inline const SqlStatement TemplateReports{catalog(), "TemplateReports", QStringLiteral(
    "select A.MKDM00, A.MKWBMC, C.F_TYPENAME"
    "  from XT_XTMK00 A, T_CTLTEMP B, T_TEMPTYPE C"
    " where A.MKDM00 like :codePattern and A.XTDM00 = :sys"
    "   and trim(A.MKDM00) = :codePrefix || trim(B.F_TEMPID::text)"
    "   and trim(A.XTDM00) = trim(B.F_SYSID)"
    "   and B.F_TEMPTYPE = C.F_TYPEID and B.F_SYSID = C.F_SYSID"
    "   and A.BZ0000 <> '0'"
    " order by B.F_TEMPTYPE, A.MKDM00")};

inline const SqlStatement IntegratedReportCount{catalog(), "IntegratedReportCount", QStringLiteral(
    "select count(*) from XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C"
    " where A.XTDM00 = '0' and trim(A.MKDM00) = '0@' || trim(B.BBID00::text)"
    "   and B.ZT0000 = '0' and B.MBLX00 = C.MBLX00"
    "   and ((:uid = 0) or (A.BZ0000 <> '0'"
    "        and exists (select 1 from VW_XT_YHMKQX"
    "                     where MKDM00 = A.MKDM00 and YGBH00 = :uid and XTDM00 = '0 ')))")};

// Ordered, so the common menu's entries come in the same order on every workstation.
inline const SqlStatement CommonModules{catalog(), "CommonModules", QStringLiteral(
    "select MKDM00, MKNBMC, MKWBMC from XT_XTMK00 where XTDM00 = '+' order by MKDM00")};

inline const SqlStatement CommonRights{catalog(), "CommonRights", QStringLiteral(
    "select MKDM00, MKNBMC, MKWBMC from XT_XTMK00 A"
    " where XTDM00 = '+'"
    "   and ((:uid = 0) or (BZ0000 <> '0'"
    "        and exists (select 1 from VW_XT_YHMKQX"
    "                     where MKDM00 = A.MKDM00 and YGBH00 = :uid and XTDM00 = '+ ')))")};

// --- about box ----------------------------------------------------------------------------------
inline const SqlStatement DatabaseVersion{catalog(), "DatabaseVersion", QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 LIMIT 1")};

// --- skins ----------------------------------------------------------------------------------------
// The skin the user chose; start-up applies it, the skin dialog offers it first.
inline const SqlStatement StoredSkin{catalog(), "StoredSkin", QStringLiteral(
    "SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = :user AND NAME00 = 'SYSTEMSKIN'")};
inline const SqlStatement DeleteSkin{catalog(), "DeleteSkin", QStringLiteral(
    "DELETE FROM XT_YHCS00 WHERE YGBH00 = :user AND NAME00 = 'SYSTEMSKIN'")};
inline const SqlStatement InsertSkin{catalog(), "InsertSkin", QStringLiteral(
    "INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (:user, 'SYSTEMSKIN', :skin, '系统皮肤')")};

}  // namespace frame_sql
