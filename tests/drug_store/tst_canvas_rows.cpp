// Framed canvas rows as they reach paper: each row's boxes are white under their text, so the
// bottom line of the row above never runs through it, and rows 125 high overlap by 25.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "drug_store/canvas_report.h"
#include "support/test_registry.h"

namespace {

CanvasLine framedLine(const QString &first, int points)
{
    CellRow row;
    row.cells = {{first, 6}, {QStringLiteral("12,345.67"), 8}};
    row.frame = true;
    row.font = QFont(QStringLiteral("宋体"), points);
    row.rowHeight = CanvasRowHeight(QFont(QStringLiteral("宋体"), 9));
    return {row, false};
}

}  // namespace

class TestCanvasRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsOverlapByTwentyFive()
    {
        QCOMPARE(PrinterRowGap, 50);
        QCOMPARE(CanvasRowHeight(QFont(QStringLiteral("宋体"), 9)) - 2 * PrinterRowGap, 25);
    }

    // In the page document: a white fill over each box comes before its text, and covers every
    // line drawn earlier that crosses the text.
    void framesNeverCrossText_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 points") << 9;
        QTest::newRow("11 points") << 11;
    }
    void framesNeverCrossText()
    {
        QFETCH(int, points);
        const QList<CanvasLine> lines{framedLine(QStringLiteral("项目"), points), framedLine(QStringLiteral("上期结存"), points),
                                      framedLine(QStringLiteral("进合计"), points)};
        const PageDocument doc = CanvasPagesDocument(LayCanvasPages(lines, 100, 6000), 100);
        const QList<PageItem> &items = doc.page(0).items;
        int texts = 0;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].kind != PageItem::Kind::Text)
                continue;
            ++texts;
            const int height = PageDocument::lineHeight(items[i].font);
            const QRect ink(items[i].rect.topLeft(), QSize(PageDocument::textWidth(items[i].text, items[i].font), height));
            for (int j = 0; j < i; ++j) {
                if (items[j].kind != PageItem::Kind::Rect)
                    continue;
                const QRect frame = items[j].rect;
                const int bottom = frame.bottom();
                const bool crosses = bottom > ink.top() && bottom < ink.bottom() && frame.left() < ink.right()
                                     && frame.right() > ink.left();
                if (!crosses)
                    continue;
                bool covered = false;
                for (int k = j + 1; k < i; ++k)
                    covered = covered
                              || (items[k].kind == PageItem::Kind::Fill && items[k].color == QColor(Qt::white)
                                  && items[k].rect.contains(QPoint(ink.left(), bottom)));
                QVERIFY2(covered, qPrintable(QStringLiteral("a frame line runs through \"%1\"").arg(items[i].text)));
            }
        }
        QCOMPARE(texts, 6);
    }

    // On the printer canvas: the first row's bottom line is gone inside the second row's box.
    void printedRowsCoverTheLineAbove()
    {
        QImage page(1400, 600, QImage::Format_RGB32);
        page.setDotsPerMeterX(int(600 / 0.0254));
        page.setDotsPerMeterY(int(600 / 0.0254));
        page.fill(Qt::white);
        QPainter painter(&page);
        int lineTop = 100;
        const CellRow first = framedLine(QString(), 9).row;
        PrintCellRow(painter, first, lineTop);
        PrintCellRow(painter, framedLine(QString(), 9).row, lineTop);
        painter.end();
        const int oldBottom = 100 + first.rowHeight - 1;
        QCOMPARE(page.pixelColor(200, 100).value() < 128, true);  // the first row's top line shows
        QCOMPARE(page.pixelColor(200, oldBottom), QColor(Qt::white));
        QCOMPARE(page.pixelColor(200, 200).value() < 128, true);  // the second row's top line
    }
};

QV_TEST(TestCanvasRows);
#include "tst_canvas_rows.moc"
