#pragma once
// The statements of the grid and report services: saved grid layouts and the tables a print
// template is read from. The SQL texts stored in a template are the hospital's data, not
// statements of the program, and are not listed here.
#include "data/sql_catalog.h"

namespace reporting_sql {

QV_SQL_CATALOG("reporting")

// --- saved grid layouts (XT_ZDYLXS) --------------------------------------------------------

inline const SqlStatement DeleteGridLayout{
    catalog(), "DeleteGridLayout",
    QStringLiteral("DELETE FROM XT_ZDYLXS WHERE YGBH00 = :user AND BMBH00 = :dept AND DLXTMC = :title AND CTMC00 = :form "
                   "AND DBGRIN = :grid")};
inline const SqlStatement InsertGridLayoutColumn{
    catalog(), "InsertGridLayoutColumn",
    QStringLiteral("INSERT INTO XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00, FLDNME, CPTNNE, WIDTH00, "
                   "BTBJYS, WGBJYS) VALUES (:user, :dept, :title, :form, :grid, :pos, :shown, :field, :caption, :width, "
                   ":titleColor, :cellColor)")};
// The layout for everybody (user 0) comes first, so the user's own is applied over it.
inline const SqlStatement FindGridLayouts{
    catalog(), "FindGridLayouts",
    QStringLiteral("SELECT DISTINCT DBGRIN, YGBH00 FROM XT_ZDYLXS WHERE YGBH00 IN (0, :user) AND BMBH00 IN (0, :dept) "
                   "AND DLXTMC = :title AND CTMC00 = :form ORDER BY YGBH00")};
inline const SqlStatement GridLayoutColumns{
    catalog(), "GridLayoutColumns",
    QStringLiteral("SELECT LS0000, SFXS00, FLDNME, WIDTH00, BTBJYS, WGBJYS FROM XT_ZDYLXS WHERE YGBH00 = :user "
                   "AND BMBH00 IN (0, :dept) AND DLXTMC = :title AND CTMC00 = :form AND DBGRIN = :grid ORDER BY LS0000")};

// --- print templates ------------------------------------------------------------------------

// The rows of one template table for the template's key (:f_sysid, :f_tempid), in sequence.
inline QString templateRows(const char *table)
{
    return QStringLiteral("select * from ") + QLatin1String(table) +
           QStringLiteral(" where f_sysid=:f_sysid and f_tempid=:f_tempid order by F_Sequence");
}

inline const SqlStatement TemplateHeader{
    catalog(), "TemplateHeader", QStringLiteral("select * from t_ctltemp where f_sysid=:f_sysid and f_tempid=:f_tempid")};
inline const SqlStatement TemplateTemp1{catalog(), "TemplateTemp1",
    []() -> QString { return templateRows("t_CtlTemp1"); }};
inline const SqlStatement TemplateLabels{catalog(), "TemplateLabels",
    []() -> QString { return templateRows("t_CtlLabel"); }};
inline const SqlStatement TemplateEdits{catalog(), "TemplateEdits",
    []() -> QString { return templateRows("t_CtlEdit"); }};
inline const SqlStatement TemplateDates{catalog(), "TemplateDates",
    []() -> QString { return templateRows("t_CtlDate"); }};
inline const SqlStatement TemplateLines{catalog(), "TemplateLines",
    []() -> QString { return templateRows("t_CtlLine"); }};
inline const SqlStatement TemplateGridColumns{catalog(), "TemplateGridColumns",
    []() -> QString { return templateRows("t_CtlGridCol"); }};
inline const SqlStatement TemplateGrids{catalog(), "TemplateGrids",
    []() -> QString { return templateRows("t_CtlGrid"); }};
inline const SqlStatement TemplateSqlList{catalog(), "TemplateSqlList",
    []() -> QString { return templateRows("t_SQLlist"); }};
// One row per parameter name: the row of its smallest sequence and, among those, the smallest
// id; a name is never lost when its smallest sequence and smallest id lie on different rows.
inline const SqlStatement TemplateParams{
    catalog(), "TemplateParams",
    QStringLiteral("select * from (select distinct on (f_paramname) a.* from t_sqlparams a"
                   " where a.f_sysid=:f_sysid and a.f_tempid=:f_tempid"
                   " order by a.f_paramname, a.f_sequence, a.f_paramid) p order by p.f_sequence, p.f_paramid")};
// "on" when backslashes are plain characters in quoted literals.
inline const SqlStatement StandardConformingStrings{
    catalog(), "StandardConformingStrings", QStringLiteral("select current_setting('standard_conforming_strings')")};

}  // namespace reporting_sql
