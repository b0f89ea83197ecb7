#pragma once
// What the finance screens do alike with their grids: columns by field name, rows read in one
// guarded call and shown under the screen's columns, the value of the current row, and the
// grid's own print with page lines.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "daily_report/bed_list_form.h"
#include "data/data_module.h"
#include "income/result_number_run.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"

class QHBoxLayout;
class QLabel;

namespace finance {

// A shown column with its footer.
GridColumn FooterColumn(const QString &field, const QString &title, int width, FooterKind kind,
                        const QString &text = {});
// A label with its buddy control, added to `row`; returns the label.
QLabel *AddLabelled(QHBoxLayout *row, const QString &text, QWidget *control);
// The distinct values of a field over the grid's rows, NULL left out.
int DistinctCount(const DataGrid *grid, const QString &field);

// The grid's own print (each column's alignment kept): `titles.title` and `titles.subtitle` head
// the first page, `header` and `footer` are written above and below the rows of every page.
PageDocument GridPrintWithPageLines(const GridPrintSource &grid, const GridReportTexts &titles,
                                    const PageLineTexts &header, const PageLineTexts &footer);
// The list screens' print: the title, "操作员:" and the page number above, the print date below.
PageDocument OperatorGridPrint(const GridPrintSource &grid, const QString &title, const QDate &today);
// Shows a printout in the preview window (modal).
void PreviewPrint(const PageDocument &document, const QString &title, QWidget *parent);

}  // namespace finance
