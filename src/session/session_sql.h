#pragma once
// The statements of the session services: the system parameters and shared settings read at
// sign-on, and the error report a user saves from the message dialog.
#include "data/sql_catalog.h"

namespace session_sql {

QV_SQL_CATALOG("session")

// Rows of the department's hospital or of every hospital (null or "0"), for every system
// ("999") or with this system's code in the comma list. When a name occurs twice, the
// hospital's own row comes before the shared one, and this system's row before the row for
// all systems, so the first match is the most specific and the same on every run.
inline const SqlStatement SystemParameters{
    catalog(), "SystemParameters",
    QStringLiteral("SELECT trim(a.NAME00::text) AS name00, trim(a.VALUE0::text) AS value0 FROM XT_XTCS00 a"
                   " WHERE (coalesce(a.YYID00::text, '0') = :hospital OR trim(coalesce(a.YYID00::text, '0')) = '0')"
                   " AND (a.SYXT00 = '999' OR strpos(concat(',', a.SYXT00, ','), concat(',', :system::text, ',')) > 0)"
                   " ORDER BY CASE WHEN trim(coalesce(a.YYID00::text, '0')) = '0' THEN 1 ELSE 0 END,"
                   " CASE WHEN a.SYXT00 = '999' THEN 1 ELSE 0 END, a.NAME00, a.VALUE0")};

// The shared settings named in `:names` (a comma list). Ranks of preference, as the parameter
// store chooses: the department's hospital, then the rows for every hospital, then other
// hospitals; this system, then every system, then others.
inline const SqlStatement SharedSettings{
    catalog(), "SharedSettings",
    QStringLiteral("SELECT trim(a.NAME00::text) AS name00, a.VALUE0::text AS value0 FROM XT_XTCS00 a"
                   " WHERE a.NAME00 = ANY (string_to_array(:names, ','))"
                   " ORDER BY CASE WHEN coalesce(a.YYID00::text, '0') = :hospital THEN 0"
                   "               WHEN trim(coalesce(a.YYID00::text, '0')) = '0' THEN 1 ELSE 2 END,"
                   " CASE WHEN strpos(concat(',', a.SYXT00, ','), concat(',', :system::text, ',')) > 0 THEN 0"
                   "      WHEN a.SYXT00 = '999' THEN 1 ELSE 2 END,"
                   " a.NAME00, a.VALUE0")};

inline const SqlStatement SaveErrorReport{
    catalog(), "SaveErrorReport",
    QStringLiteral("Insert into XT_ERROR0(E_ID00,E_YGBH,E_NAME,E_JSJ0,E_XTDM,E_MSG0) "
                   "Values(nextval('SQ_XT_ERROR0_E_ID00'),:E_YGBH,:E_NAME,:E_JSJ0,:E_XTDM,:E_MSG0)")};

}  // namespace session_sql
