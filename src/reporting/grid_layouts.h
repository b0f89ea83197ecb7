#pragma once
// Saved grid layouts (XT_ZDYLXS: column order, shown columns, widths, colours per user and
// department) and the re-sorting of a grid's query by its sort markers.
#include <QList>
#include <QString>

#include "reporting/data_grid.h"

class QWidget;

// Scope "0" saves for the signed-on user and department; any other scope for everybody
// (user 0, department 0). One unit of work (data/transaction_guard.h): committed, or, when
// another screen's work is pending, left pending with it; a failure undoes only the save and
// is thrown (DbError).
void SaveGridLayout(DataGrid *grid, const QString &programTitle, const QString &formName, const QString &scope);

// Applies the layouts saved for the grids of `form` (named by its objectName): the layout for
// everybody first, then the user's own over it. Query failures are thrown (DbError).
void LoadGridLayout(const QString &programTitle, QWidget *form);

// The index of the first column whose field name equals `fieldName` without regard to case; -1.
int FindGridColumn(const DataGrid *grid, const QString &fieldName);

// The statement with its top-level ORDER BY replaced by one built from `keys` over the given
// result column names (no keys: without ORDER BY). Quoted literals, quoted names, comments and
// subqueries are left exactly as they stand; a trailing LIMIT, OFFSET, FETCH or FOR clause stays.
QString statementOrderedBy(const QString &sql, const QList<SortKey> &keys, const QStringList &fieldNames);

// Re-opens the grid's query ordered by its sort markers, its values bound again. Nothing
// happens unless the grid shows a query with rows. Throws DbError when it cannot be re-opened.
void SortQueryByGridMarkers(DataGrid *grid);
