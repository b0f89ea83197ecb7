// The grid report as it reaches paper: large reports laid out page by page take the page
// lines screens write onto them, figures print whole however narrow the grid's column, a
// report fitted to the page width keeps every column on its page, and the printer's window
// fits a 1024×768 screen.
#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include "reporting/grid_printer.h"
#include "reporting/page_document.h"
#include "support/page_layout_checks.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

namespace {

// A year's figures: a department, a money total far wider than its 40-pixel column and a
// visit count shown with three decimals; `rows` rows, the first holding the widest figures.
struct YearFigures {
    QStandardItemModel model;
    GridPrintSource source;

    explicit YearFigures(int rows, int columnWidth = 40, int extraColumns = 0)
    {
        model.setColumnCount(3 + extraColumns);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> items;
            auto *name = new QStandardItem;
            name->setData(QStringLiteral("科室%1").arg(r + 1), Qt::EditRole);
            auto *money = new QStandardItem;
            money->setData(r == 0 ? QStringLiteral("28297493.05") : QStringLiteral("%1.25").arg(r), Qt::EditRole);
            auto *visits = new QStandardItem;
            visits->setData(r == 0 ? 30844 : r, Qt::EditRole);
            items << name << money << visits;
            for (int e = 0; e < extraColumns; ++e)
                items << new QStandardItem(QStringLiteral("列%1").arg(e));
            model.appendRow(items);
        }
        source.model = &model;
        source.font = QApplication::font();
        source.titleFont = QApplication::font();
        const QStringList titles{QStringLiteral("科室"), QStringLiteral("西药"), QStringLiteral("挂号人次")};
        for (int c = 0; c < 3 + extraColumns; ++c) {
            GridPrintColumn column;
            column.modelColumn = c;
            column.title = c < 3 ? titles[c] : QStringLiteral("附加%1").arg(c);
            column.width = c == 0 ? 80 : columnWidth;
            column.number = c == 1 || c == 2;
            column.displayFormat = c == 1 ? QStringLiteral("#,##0.00") : c == 2 ? QStringLiteral("#,##0.000") : QString();
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            source.columns << column;
        }
        source.columns[1].footerText = QStringLiteral("128,297,493.05");
    }
};

GridReportTexts yearTexts()
{
    GridReportTexts t;
    t.title = QStringLiteral("全年收入统计");
    t.subtitle = QStringLiteral("统计日期:2025.01.01至2025.12.31");
    t.footer = QStringLiteral("制表人:张三   打印日期:");
    return t;
}

// Every page whose texts read `text`, and whether each of those items holds it whole.
QStringList cutFigures(const PageDocument &doc, const QStringList &figures)
{
    QStringList faults;
    for (const QString &figure : figures) {
        bool found = false;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const PageItem &item : doc.page(p).items) {
                if (item.kind != PageItem::Kind::Text || item.text != figure)
                    continue;
                found = true;
                if (PageDocument::textWidth(item.text, item.font) > item.rect.width())
                    faults << QStringLiteral("%1 cut: %2 wide in %3").arg(figure).arg(PageDocument::textWidth(item.text, item.font)).arg(item.rect.width());
            }
        if (!found)
            faults << figure + QStringLiteral(" not printed whole");
    }
    return faults;
}

}  // namespace

class TestPagedPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A screen writes its page lines onto every page of a report drawn page by page; each
    // page then shows its own line over its own rows.
    void pageLinesOnLargeReports_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one past the paged size") << GridReportPagedRows + 1;
        QTest::newRow("20,000 rows") << 20000;
    }
    void pageLinesOnLargeReports()
    {
        QFETCH(int, rows);
        YearFigures grid(rows, 120);
        PageDocument doc = layoutGridReport(grid.source, yearTexts());
        const int pages = doc.pageCount();
        QVERIFY(pages > 2);
        const QFont font(QStringLiteral("宋体"), 10);
        for (int p = 0; p < pages; ++p) {
            doc.setCurrentPage(p);
            doc.drawText(QRect(100, 20, 1900, 60), QStringLiteral("页眉 %1").arg(p + 1), font);
        }
        for (int p : {0, pages / 2, pages - 1, 0}) {
            const QStringList texts = doc.pageTexts(p);
            QCOMPARE(texts.count(QStringLiteral("页眉 %1").arg(p + 1)), 1);
            QCOMPARE(texts.filter(QStringLiteral("页眉")).size(), 1);
            QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)));
        }
        QVERIFY(doc.pageTexts(pages - 1).contains(QStringLiteral("科室%1").arg(rows)));
    }

    // The widest figures of a year print whole in columns the grid shows 40 pixels wide, in
    // the small report, the report drawn page by page and the grid's own print.
    void figuresPrintWhole_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("ownPrint");
        QTest::newRow("report") << 3 << false;
        QTest::newRow("grid's own print") << 3 << true;
        QTest::newRow("report drawn page by page") << GridReportPagedRows + 1 << false;
    }
    void figuresPrintWhole()
    {
        QFETCH(int, rows);
        QFETCH(bool, ownPrint);
        YearFigures grid(rows);
        const PageDocument doc = ownPrint ? layoutGridPrint(grid.source, QStringLiteral("全年")) : layoutGridReport(grid.source, yearTexts());
        const QStringList faults = cutFigures(doc, {QStringLiteral("28,297,493.05"), QStringLiteral("30,844.000"),
                                                    QStringLiteral("128,297,493.05")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The window's sheet and its saved file take the widened columns too.
    void windowSheetHoldsFigures()
    {
        YearFigures grid(3);
        TfrmPrintGrid window(grid.source, yearTexts());
        window.BuildGridSheet();
        const QStringList faults = cutFigures(window.document(), {QStringLiteral("28,297,493.05")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(window.sheet().columnWidth(1) > 40 * SheetUnitsPerScreenPixel);
    }

    // Fitted to the page width, a grid wider than the paper keeps all its columns on one
    // page, every text whole and apart; without fitting, the columns continue on pages.
    void fitToPageWidth_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("small") << 40;
        QTest::newRow("drawn page by page") << GridReportPagedRows + 1;
    }
    void fitToPageWidth()
    {
        QFETCH(int, rows);
        YearFigures grid(rows, 120, 14);
        GridReportTexts texts = yearTexts();
        texts.subtitle = QStringLiteral("统计条件:") + QStringLiteral("全部科室 ").repeated(12);
        GridLayoutOptions fitted;
        fitted.fitPageWidth = true;
        fitted.margins = QMargins(10, 20, 10, 20);
        const PageDocument doc = layoutGridReport(grid.source, texts, fitted);
        GridLayoutOptions split = fitted;
        split.fitPageWidth = false;
        const PageDocument wide = layoutGridReport(grid.source, texts, split);
        QVERIFY(wide.pageCount() > doc.pageCount());
        for (int p : {0, doc.pageCount() - 1}) {
            const QStringList texts = doc.pageTexts(p);
            QVERIFY2(texts.contains(QStringLiteral("附加16")), qPrintable(texts.mid(0, 30).join(u'|')));
            QVERIFY(texts.contains(QStringLiteral("科室")));
            const QStringList faults = qvtest::textLayoutFaults(doc, p);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        const QStringList faults = cutFigures(doc, {QStringLiteral("28,297,493.05")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every tool of the printer's window is reachable on a 1024×768 screen.
    void windowFitsTheScreen()
    {
        YearFigures grid(3);
        TfrmPrintGrid window(grid.source, yearTexts());
        window.BuildGridSheet();
        QVERIFY2(window.minimumSizeHint().width() <= 1024, qPrintable(QString::number(window.minimumSizeHint().width())));
        window.resize(1024, 740);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList cut = qvtest::cutOffControls(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY(window.findChild<QComboBox *>(QStringLiteral("ScaleList"))->isVisible());
        QVERIFY(window.findChild<QToolButton *>(QStringLiteral("ToolBtnExit"))->isVisible());
    }
};

QV_TEST(TestPagedPrint);
#include "tst_paged_print.moc"
