#pragma once
// Saves the grid printer's sheet as a real .xlsx workbook (libxlsxwriter): texts, numbers as
// numbers with their number formats, fonts, alignment, wrapping, borders, merges, row heights
// and column widths. Large sheets are streamed row by row.
#include <QDate>
#include <QString>

#include "reporting/grid_print_source.h"
#include "reporting/grid_printer.h"
#include "reporting/sheet_model.h"

// Results with more rows than this are written in libxlsxwriter's constant-memory mode.
inline constexpr int XlsxStreamingRowThreshold = 5000;

// Writes rows 0 to `lastRow` (-1: all) of the sheet to `path` (chosen by the user), with a
// printed page beginning at each row of `pageBreaks` (Excel keeps the first 1023). False with
// the reason in `error` when the file cannot be written.
bool ExportSheetToXlsx(const QString &path, const Sheet &sheet, QString *error = nullptr, int lastRow = -1,
                       const QList<int> &pageBreaks = {});

// The grid's sheet as the grid printer fills it, saved without its end row. The records go
// from the grid's rows straight into the file, one format per column and alignment.
bool ExportGridToXlsx(const QString &path, const GridPrintSource &grid, const GridReportTexts &texts,
                      QString *error = nullptr, const QDate &today = QDate::currentDate());

// Sheet row heights as the spreadsheet computed them, in twentieths of a point: a subtitle
// (base 400) or footer line (base 300) of `bytes` bytes on a sheet `sheetWidth` units wide.
int wrappedRowHeight(int bytes, int sheetWidth, int base);
