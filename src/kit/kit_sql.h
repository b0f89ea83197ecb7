#pragma once
// The statements of the screen kit: the rights check of a screen, the parameter rows and
// package setters of statistics runs, and the use logs.
#include "data/sql_catalog.h"

namespace kit_sql {

QV_SQL_CATALOG("kit")

// --- rights check ---------------------------------------------------------------------------
// The user's modules of one system. The user number is bound as an integer; one that is not a
// number binds NULL, which matches neither user 0 nor any granted row.
inline const SqlStatement ModuleRights{catalog(), "ModuleRights", QStringLiteral(
    "select MKDM00, MKNBMC, MKWBMC from XT_XTMK00 A"
    " where XTDM00 = :sys"
    "   and ((:uid = 0) or (BZ0000 <> '0'"
    "        and exists (select 1 from VW_XT_YHMKQX"
    "                     where MKDM00 = A.MKDM00 and YGBH00 = :uid and XTDM00 = :sys)))")};

// --- statistics runs --------------------------------------------------------------------------
// The session's backend process: its statistics tag, and the session id of the form-use log.
inline const SqlStatement BackendPid{catalog(), "BackendPid", QStringLiteral("SELECT pg_backend_pid()")};
inline const SqlStatement SetSessionTag{catalog(), "SetSessionTag",
                                        QStringLiteral("SELECT package_zhcx.set_var(:tag)")};

// The scratch rows of a flag: the parameter row of a run, or the rows a procedure left.
inline const SqlStatement DeleteFlagRows{catalog(), "DeleteFlagRows", QStringLiteral(
    "DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag)")};
inline const SqlStatement InsertParameterRow{catalog(), "InsertParameterRow", QStringLiteral(
    "INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI)"
    " VALUES (:flag, :startd, :stopda, '00:00:00', '23:59:59')")};
inline const SqlStatement InsertParameterRowEx{catalog(), "InsertParameterRowEx", QStringLiteral(
    "INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92)"
    " VALUES (:flag, :startd, :stopda, :startt, :stopti, :YYID00, :BRYBLB, :TJBMBH)")};

// The package setters a screen may reach (by the name that follows "set").
inline const SqlStatement SetZhcxFlag{catalog(), "SetZhcxFlag", QStringLiteral("SELECT package_zhcx.setflag(:value)")};
inline const SqlStatement SetZhcxDdbh{catalog(), "SetZhcxDdbh", QStringLiteral("SELECT package_zhcx.setddbh(:value)")};

// --- use logs ---------------------------------------------------------------------------------
inline const SqlStatement InsertStatLog{catalog(), "InsertStatLog", QStringLiteral(
    "INSERT INTO XT_XTTJRZ (TJID00, CDMC00, CZRYXX, TJTJ00, XTDM00, TJYY00)"
    " VALUES (nextval('SQ_XT_XTTJRZ_TJID00'), :menu, :operator, :conditions, :system, :reason)")};

// Date and time come from one reading of the server's clock, so they never straddle midnight.
inline const SqlStatement OpenMenuLog{catalog(), "OpenMenuLog", QStringLiteral(
    "INSERT INTO XT_CDJCRZ (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, IP0000, CDMC00, DLRQ00, DLSJ00)"
    " SELECT CAST(:no AS bigint), CAST(:user AS integer), CAST(:host AS text), CAST(:system AS text),"
    " CAST(:session AS text), CAST(:ip AS text), CAST(:form AS text),"
    " to_char(c.t, 'YYYYMMDD'), to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c")};
inline const SqlStatement CloseMenuLog{catalog(), "CloseMenuLog", QStringLiteral(
    "UPDATE XT_CDJCRZ SET TCRQ00 = to_char(c.t, 'YYYYMMDD'), TCSJ00 = to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c WHERE LSH000 = :no")};
inline const SqlStatement AuditMenuLog{catalog(), "AuditMenuLog", QStringLiteral(
    "UPDATE XT_CDJCRZ SET SHRBH0 = :reviewer, SHRQ00 = to_char(c.t, 'YYYYMMDD'), SHSJ00 = to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c WHERE LSH000 = :no")};

inline const SqlStatement WindowStatusLog{catalog(), "WindowStatusLog", QStringLiteral(
    "INSERT INTO XT_XTCZRZ (CZID00, CZTABLE, CZLX00, CZRYBM, CZNR00, DATAID)"
    " VALUES (nextval('SQ_XT_XTCZRZ_ID0000'), 'BM_CKBM00', 1, :user, :text, :window)")};

}  // namespace kit_sql
