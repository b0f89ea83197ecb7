/*
 * Splits report rows over pages once, then draws those pages into a page document or onto a
 * printer. Positions stay in 1/600 inch until drawing, whatever the printer's resolution. The
 * layout and the document step down by lineAdvance, while the printer loop leaves the step to
 * PrintCellRow, so the two steps have to agree.
 */
#include "drug_store/canvas_report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

constexpr double UnitsPerInch = 600.0;

// Printer units (1/600 inch) in tenths of a millimetre.
int tenthMm(int units) { return int(std::lround(units * 254.0 / UnitsPerInch)); }

// Rows start this fixed step apart whatever their height; the height only decides whether a row
// still fits above the bottom.
int lineAdvance() { return 2 * PrinterRowGap; }

}  // namespace

int CanvasRowHeight(const QFont &font)
{
    // The printer font's text height is its size at 600 dpi: 75 units for 9 points, so a row of
    // 125 overlaps the next (100 lower) by 25.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    return int(std::lround(points * UnitsPerInch / 72.0)) + PrinterRowGap;
}

QList<CanvasPage> LayCanvasPages(const QList<CanvasLine> &lines, int top, int bottom)
{
    QList<CanvasPage> pages;
    QList<CellRow> repeated;
    CanvasPage page;
    int lineTop = top;
    int ownRows = 0;  // rows on this page besides the repeated ones
    for (const CanvasLine &line : lines) {
        // With top 0, bottom 325 and rows 125 high at a step of 100, rows go at 0, 100 and 200
        // (200 + 125 just fits) and the fourth, at 300, opens a new page. Without the ownRows
        // test, a row taller than the page would leave an empty page behind.
        if (ownRows > 0 && lineTop + line.row.rowHeight > bottom) {
            pages << page;
            page = repeated;
            lineTop = top + lineAdvance() * int(repeated.size());
            ownRows = 0;
        }
        page << line.row;
        lineTop += lineAdvance();
        ++ownRows;
        // Remembered only after the page break above, so a repeating row that itself opens a page
        // does not appear on it twice.
        if (line.repeat)
            repeated << line.row;
    }
    if (!page.isEmpty())
        pages << page;
    return pages;
}

PageDocument CanvasPagesDocument(const QList<CanvasPage> &pages, int top)
{
    PageDocument document(QSize(PageDocument::A4Width, PageDocument::A4Height), QMargins());
    for (const CanvasPage &page : pages) {
        document.newPage();
        int lineTop = top;
        for (const CellRow &row : page) {
            int left = row.left;
            for (const CanvasCell &cell : row.cells) {
                const int width = canvasCellWidth(cell.width);
                if (width > 0) {
                    const QRect box(tenthMm(left), tenthMm(lineTop), tenthMm(width), tenthMm(row.rowHeight));
                    // The fill also covers the strip where the previous row's box reaches into
                    // this one, so it has to come before this row's text and frame.
                    document.fillRect(box, Qt::white);
                    document.drawText(box.adjusted(2, 2, 0, 0), cell.text, row.font, Qt::AlignLeft | Qt::AlignTop);
                    if (row.frame)
                        document.drawRect(box, 1);
                }
                left += width;
            }
            lineTop += lineAdvance();
        }
    }
    return document;
}

QList<CanvasPage> PrintCanvasReport(QPrinter &printer, const QList<CanvasLine> &lines, int top)
{
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // Device pixels to 1/600 inch: 13200 pixels at 1200 dpi give 6600 units.
    const int bottom = int(paper.height() * UnitsPerInch / std::max(1, printer.resolution()));
    const QList<CanvasPage> pages = LayCanvasPages(lines, top, bottom);
    QPainter painter;
    if (!painter.begin(&printer))
        return {};
    Tfrm_Print &status = frm_Print();
    status.setPrinter(&printer);
    status.show();
    // Painted at once, because the loop below does not return to the event loop.
    status.repaint();
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0 && printer.printerState() != QPrinter::Aborted)
            printer.newPage();
        int lineTop = top;
        for (const CellRow &row : pages.at(p))
            PrintCellRow(painter, row, lineTop);
    }
    status.hide();
    status.setPrinter(nullptr);
    if (printer.printerState() != QPrinter::Aborted)
        painter.end();
    return pages;
}
