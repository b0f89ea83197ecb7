// The finance lists' prints (receipt audit, fee offsets: the operator's print; charge-item
// analysis: the print with page lines) on grids of many thousand rows: every page carries its
// page lines over its own rows.
#include <QApplication>
#include <QStandardItemModel>
#include <QTest>

#include "finance/finance_grids.h"
#include "session/sign_on_state.h"
#include "support/test_registry.h"

// Builds a two-column model of receipts and amounts, wraps it in a GridPrintSource and sends it
// down one of the two print routes, chosen by the data row's operatorPrint flag. The returned
// PageDocument is then read back as text, page by page, without a printer. Both routes must give
// the same page number and print date, so one set of checks serves both.
class TestFinancePrints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageLinesOnEveryPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("operatorPrint");
        QTest::newRow("receipts, 5,001 rows") << 5001 << true;
        QTest::newRow("receipts, 20,000 rows") << 20000 << true;
        QTest::newRow("charge items, 5,001 rows") << 5001 << false;
        QTest::newRow("charge items, 20,000 rows") << 20000 << false;
    }
    void pageLinesOnEveryPage()
    {
        QFETCH(int, rows);
        QFETCH(bool, operatorPrint);
        QStandardItemModel model(rows, 2);
        for (int r = 0; r < rows; ++r) {
            model.setData(model.index(r, 0), QStringLiteral("票据%1").arg(r + 1));
            model.setData(model.index(r, 1), r + 0.5);
        }
        GridPrintSource source;
        source.model = &model;
        source.font = source.titleFont = QApplication::font();
        for (int c = 0; c < 2; ++c) {
            GridPrintColumn column;
            // Column 1, the amounts, is the one marked as a number; column 0 stays text.
            column.modelColumn = c;
            column.title = c == 0 ? QStringLiteral("票据号") : QStringLiteral("金额");
            column.width = 120;
            column.number = c == 1;
            source.columns << column;
        }
        const QDate today(2026, 1, 31);
        GridReportTexts titles;
        titles.title = QStringLiteral("票据稽核");
        // The operator's print gets the day as a QDate and words its own page lines; the other
        // route is handed them ready-made, with &[page] standing for the page number.
        const PageDocument doc = operatorPrint
            ? finance::OperatorGridPrint(source, titles.title, today)
            : finance::GridPrintWithPageLines(source, titles, {QString(), QString(), QStringLiteral("第 &[page] 页")},
                                              {QString(), QString(), QStringLiteral("打印日期:2026.01.31")});
        const int pages = doc.pageCount();
        QVERIFY(pages > 2);
        // Pages count from 0 but print from 1, so of 200 pages this reads those printed as 1, 101
        // and 200.
        for (int p : {0, pages / 2, pages - 1}) {
            const QStringList texts = doc.pageTexts(p);
            QCOMPARE(texts.count(QStringLiteral("第 %1 页").arg(p + 1)), 1);
            QVERIFY(texts.contains(QStringLiteral("打印日期:2026.01.31")));
        }
        // The last receipt on the last page shows that no rows were lost at the end.
        QVERIFY(doc.pageTexts(pages - 1).contains(QStringLiteral("票据%1").arg(rows)));
    }
};

QV_TEST(TestFinancePrints);
#include "tst_finance_prints.moc"
