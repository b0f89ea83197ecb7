// The drug-store and pharmacy screens in the main window's work area of a 1024×768 screen, run
// on the demo hospital, and their amounts as the user takes them out: the statistics' and the
// ledger's retail amounts printed right-aligned as shown and saved as numbers and sorted by
// value, the report's canvas print right-aligned as shown.
#include <QHeaderView>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "drug_store/drug_store_report_form.h"
#include "drug_store/pharmacy_stock_form.h"
#include "drug_store/stock_ledger_form.h"
#include "drug_store/stock_stats_form.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

class TestDrugStoreFit : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // The range of the demo's movements the tests run over.
    void pickRange(RangePickers &p) const
    {
        p.startDate->setDate(m_fx.today().addDays(-20));
        p.endDate->setDate(m_fx.today());
    }

    // A drug-store report run over the range with every store checked.
    std::unique_ptr<TfrmYK_JCCYB> storeReport()
    {
        auto form = std::make_unique<TfrmYK_JCCYB>();
        form->show();
        pickRange(form->pickers());
        form->BtnRefreshClick();
        return form;
    }

    // The purchases' statistics of the run: the row of type "01" drilled into.
    std::unique_ptr<StockStatsForm> purchaseStats(TfrmYK_JCCYB &report)
    {
        DataGrid *in = report.inGrid();
        for (int r = 0; r < in->rowCount(); ++r)
            if (in->value(r, in->findColumn(QStringLiteral("RKLXBH"))).toString() == u"01")
                return std::unique_ptr<StockStatsForm>(report.openStats(StockDirection::In, r));
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each screen run once, with the pages the report and the statistics switch between.
    void screensFitTheWorkArea_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("page");
        QTest::newRow("药库进出存 结存") << 0 << 0;
        QTest::newRow("药库进出存 入库统计") << 0 << 1;
        QTest::newRow("药库进出存 出库统计") << 0 << 2;
        QTest::newRow("药品入库统计") << 1 << 0;
        QTest::newRow("药品入库统计 柱图") << 1 << 1;
        QTest::newRow("药品出库统计") << 2 << 0;
        QTest::newRow("药品出库统计 饼图") << 2 << 2;
        QTest::newRow("药品入库明细账查询") << 3 << 0;
        QTest::newRow("药品出库明细账查询") << 4 << 0;
        QTest::newRow("药房进销存") << 5 << 0;
    }
    void screensFitTheWorkArea()
    {
        QFETCH(int, screen);
        QFETCH(int, page);
        MessageRecorder messages;
        const auto report = storeReport();
        const QList<CodedName> stores = report->runStores();
        QVERIFY(!stores.isEmpty());
        QWidget *form = nullptr;
        std::function<void()> arrange;
        if (screen == 0) {
            auto *r = new TfrmYK_JCCYB;
            form = r;
            arrange = [this, r, page]() {
                pickRange(r->pickers());
                r->BtnRefreshClick();
                r->ShowStatPage(page);
            };
        } else if (screen <= 2) {
            auto *s = new StockStatsForm(screen == 1 ? StockDirection::In : StockDirection::Out);
            s->setStores(stores);
            form = s;
            arrange = [this, s, page]() {
                pickRange(s->pickers());
                s->BtnRefreshClick();
                s->ShowChartPage(page);
            };
        } else if (screen <= 4) {
            auto *l = new StockLedgerForm(screen == 3 ? StockDirection::In : StockDirection::Out);
            l->setStores(stores);
            form = l;
            arrange = [this, l]() {
                pickRange(l->pickers());
                l->BtnRefreshClick();
            };
        } else {
            auto *p = new TFrm_yfsrtj;
            form = p;
            arrange = [this, p]() {
                pickRange(p->pickers());
                p->BtnRefreshClick();
            };
        }
        const QStringList cut = qvtest::cutOffInWorkArea(form, arrange);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The statistics' and the ledger's own prints and the grid printer's save.
    void amountsStayNumbers()
    {
        MessageRecorder messages;
        const auto report = storeReport();
        const auto stats = purchaseStats(*report);
        QVERIFY(stats);
        QVERIFY(stats->grid()->rowCount() > 0);
        {
            qvtest::PreviewCapture capture;
            stats->BtnPrintClick();
            QCOMPARE(capture.documents.size(), 1);
            const QString faults = qvtest::numberCellFaults(stats->grid(), 0, QStringLiteral("C_LSHJ"), &capture.documents.first());
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
        }
        // A click on the title sorts the amounts by value, as they are decimal texts in the rows.
        DataGrid *grid = stats->grid();
        const int column = grid->findColumn(QStringLiteral("C_LSHJ"));
        QHeaderView *header = grid->view()->horizontalHeader();
        QVERIFY(QTest::qWaitForWindowExposed(stats.get()));
        grid->view()->scrollTo(grid->view()->model()->index(0, column));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QCOMPARE(grid->sortMarkers().size(), 1);
        for (int r = 1; r < grid->rowCount(); ++r)
            QVERIFY2(grid->model()->number(r - 1, column)->compare(*grid->model()->number(r, column)) <= 0,
                     qPrintable(QStringLiteral("row %1").arg(r)));

        const std::unique_ptr<StockLedgerForm> ledger(stats->openLedger(0));
        QVERIFY(ledger);
        QVERIFY(ledger->grid()->rowCount() > 0);
        {
            qvtest::PreviewCapture capture;
            ledger->BtnPrintClick();
            QCOMPARE(capture.documents.size(), 1);
            const QString faults = qvtest::numberCellFaults(ledger->grid(), 0, QStringLiteral("SLJE00"), &capture.documents.first());
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The report prints on the canvas: an amount of the stock-in grid as the grid shows it,
    // right-aligned (padded on the left).
    void canvasAmountsAsShown()
    {
        const auto report = storeReport();
        DataGrid *in = report->inGrid();
        int row = -1;
        for (int r = 0; r < in->rowCount() && row < 0; ++r)
            if (!in->value(r, in->findColumn(QStringLiteral("XYLSJE"))).isNull())
                row = r;
        QVERIFY(row >= 0);
        const QString shown = in->view()->model()->index(row, in->findColumn(QStringLiteral("XYLSJE"))).data().toString().trimmed();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("stock.pdf")));
        QPrinter *previous = setPreviewPrinter(&printer);
        MessageRecorder messages;
        messages.queueAnswer(QMessageBox::Yes);
        report->BtnPrintClick();
        setPreviewPrinter(previous);
        const PageDocument &printed = report->lastPrint();
        bool found = false, right = false;
        for (int page = 0; page < printed.pageCount(); ++page)
            for (const PageItem &item : printed.page(page).items)
                if (item.kind == PageItem::Kind::Text && item.text.trimmed() == shown) {
                    found = true;
                    // The canvas pads its amounts on the left to the cell's width.
                    right = right || (item.flags & Qt::AlignRight) || item.text.startsWith(u' ');
                }
        QVERIFY2(found, qPrintable(shown));
        QVERIFY2(right, qPrintable(shown));
    }
};

QV_TEST(TestDrugStoreFit);
#include "tst_drug_store_fit.moc"
