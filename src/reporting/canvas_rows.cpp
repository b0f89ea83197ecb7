/*
 * Draws report rows of cells onto a painter in units of 1/600 inch, and lets the user abort the
 * printer job meanwhile. The caller keeps one running line position and passes it from row to row.
 * The two halves meet only in the QPrinter: the window's button aborts it, and the next row finds
 * it aborted and draws nothing.
 */
#include "reporting/canvas_rows.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

int PrinterRowGap = 50;

namespace {
constexpr double CanvasUnitsPerInch = 600.0;
}

// One step is 60 units: a width of 5 gives 600 × 0.5 = 300 units, half an inch.
int canvasCellWidth(int width) { return int(std::lround(600.0 * (width / 10.0))); }

void PrintCellRow(QPainter &painter, const CellRow &row, int &lineTop)
{
    const auto *printer = dynamic_cast<const QPrinter *>(painter.device());
    const bool aborted = printer && printer->printerState() == QPrinter::Aborted;
    // An inactive painter has no device, so this test must come before device() is dereferenced
    // below.
    if (!aborted && painter.isActive()) {
        painter.save();
        // At 1200 dpi the scale is 2: a 10 point font is set to 5 points, and the transform brings
        // it back to 10.
        const double scale = painter.device()->logicalDpiX() / CanvasUnitsPerInch;
        painter.scale(scale, painter.device()->logicalDpiY() / CanvasUnitsPerInch);
        // The transform scales text as well: keep the label's real point size on paper.
        QFont font = row.font;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() / scale);
        painter.setFont(font);
        QRect box(row.left, lineTop, 0, row.rowHeight);
        for (const CanvasCell &cell : row.cells) {
            box.setWidth(canvasCellWidth(cell.width));
            if (box.width() > 0) {
                painter.save();
                painter.setClipRect(box);
                // The box is white under its text, as the canvas's white brush made it: it covers
                // the bottom of the framed row above, whose line would run through the text.
                painter.fillRect(box, Qt::white);
                painter.setPen(Qt::black);
                painter.drawText(box.adjusted(4, 5, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
                painter.restore();
                // The frame is drawn after the cell's clip is gone; a pen of width 0 stays one
                // device pixel wide at any scale.
                if (row.frame) {
                    painter.setPen(QPen(Qt::black, 0));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(box.adjusted(0, 0, -1, -1));
                }
            }
            box.moveLeft(box.left() + box.width());
        }
        painter.restore();
    }
    // The advance ignores rowHeight: with the default gap of 50 it is 100 units, so a row 110 high
    // reaches 10 units into the next one.
    lineTop += PrinterRowGap * 2;
}

Tfrm_Print::Tfrm_Print(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frm_Print"));
    setWindowTitle(QStringLiteral("打印预览"));
    auto *layout = new QVBoxLayout(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel(&C)"), this);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &Tfrm_Print::cancelJob);
}

void Tfrm_Print::cancelJob()
{
    // The printer is not owned here; whoever set it must replace it or set null before destroying
    // it.
    if (m_printer)
        m_printer->abort();
    hide();
}

Tfrm_Print &frm_Print()
{
    static QPointer<Tfrm_Print> window;
    // The window dies with the parent it got at first use; the QPointer then turns null and the
    // next call builds a new one.
    if (!window)
        window = new Tfrm_Print(QApplication::activeWindow());
    return *window;
}
