#pragma once
// What the finance screens do alike with their grids: columns by field name, rows read in one
// guarded call and shown under the screen's columns, and the value of the current row.
#include <QList>
#include <QString>
#include <QVariant>

#include "data/data_module.h"
#include "income/result_number_run.h"
#include "reporting/data_grid.h"

class QHBoxLayout;
class QLabel;

namespace finance {

GridColumn Column(const QString &field, const QString &title, int width = 80);
GridColumn FooterColumn(const QString &field, const QString &title, int width, FooterKind kind,
                        const QString &text = {});
// A label with its buddy control, added to `row`; returns the label.
QLabel *AddLabelled(QHBoxLayout *row, const QString &text, QWidget *control);
// Reads every row of `sql`; false after an error, which has been shown under `purpose` (an
// empty purpose: the server's message alone).
bool ReadRows(ResultRows &result, const QString &sql, const SqlParams &params, const QString &purpose = {});
// Shows the rows under `columns`, each column taking the result field of its name and type.
void ShowRows(DataGrid *grid, QList<GridColumn> columns, const ResultRows &result);
// The current row's value of a field; null without a current row.
QVariant CurrentValue(const DataGrid *grid, const QString &field);
// The distinct values of a field over the grid's rows, NULL left out.
int DistinctCount(const DataGrid *grid, const QString &field);

}  // namespace finance
