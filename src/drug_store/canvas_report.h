#pragma once
// The stock reports' print straight onto the printer canvas, row by row (PrintCellRow). The
// rows are laid onto pages once; when they do not fit one page they continue on further pages,
// each headed again by the rows marked to repeat (the column titles). The same pages print on
// the printer and make a page document, which is what tests read.
#include <QList>

#include "reporting/canvas_rows.h"
#include "reporting/page_document.h"

class QPrinter;

struct CanvasLine {
    CellRow row;
    bool repeat = false;  // printed again at the top of every further page
};

using CanvasPage = QList<CellRow>;

// The height of a row in printer units: the font's text height at 600 dpi plus PrinterRowGap.
int CanvasRowHeight(const QFont &font);
// Lays `lines` onto pages whose rows run from `top` down to `bottom` (printer units): a row
// goes to a new page when it would reach below `bottom`; a row marked to repeat that is
// printed goes at the top of every later page before the next rows. A page holds at least one
// row besides the repeated ones.
QList<CanvasPage> LayCanvasPages(const QList<CanvasLine> &lines, int top, int bottom);
// The pages as a page document of A4 paper: each cell's box filled white, its text and, on
// framed rows, its frame,
// at the places PrintCellRow puts them (converted to tenths of a millimetre).
PageDocument CanvasPagesDocument(const QList<CanvasPage> &pages, int top);
// Prints `lines` on `printer` while the status window shows: a page break between pages.
// Returns the pages printed (empty when the printer cannot be painted on).
QList<CanvasPage> PrintCanvasReport(QPrinter &printer, const QList<CanvasLine> &lines, int top);
