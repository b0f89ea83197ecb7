#pragma once
// Saves a grid report as a real .xlsx workbook (libxlsxwriter): the title and subtitle as merged
// rows, the merged multi-level captions, numbers as numbers with the columns' number formats,
// the sum footer and the footer lines. Large results are streamed row by row.
#include <QDate>
#include <QString>

#include "reporting/grid_print_source.h"
#include "reporting/grid_printer.h"

// Results with more rows than this are written in libxlsxwriter's constant-memory mode.
inline constexpr int XlsxStreamingRowThreshold = 5000;

// Writes the workbook to `path` (chosen by the user). False with the reason in `error` when the
// file cannot be written.
bool ExportGridToXlsx(const QString &path, const GridPrintSource &grid, const GridReportTexts &texts,
                      QString *error = nullptr, const QDate &today = QDate::currentDate());

// Sheet row heights as the spreadsheet computed them, in twentieths of a point: a subtitle
// (base 400) or footer line (base 300) of `bytes` bytes on a sheet `sheetWidth` units wide.
int wrappedRowHeight(int bytes, int sheetWidth, int base);
