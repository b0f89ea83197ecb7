// The daily report's and the ward bed list's prints on paper: page lines on every page of a
// grid of many thousand rows, header and footer whole on the page, the grid fitted to the
// page width; the text print never writes into a file the user chose for another print, and
// a campus chooser's text does not pick the physical-examination layout.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "daily_report/bed_list_form.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/outpatient_report.h"
#include "daily_report/report_text_print.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "session/printer_setup.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/page_layout_checks.h"
#include "support/screen_fixture.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {

// `count` rows for a grid model of `columns` fields, each field the row's number as text.
QList<GridRow> numberedRows(int count, int columns)
{
    QList<GridRow> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        GridRow row;
        for (int c = 0; c < columns; ++c)
            row << QVariant(QString::number(r + 1));
        rows << row;
    }
    return rows;
}

}  // namespace

class TestDailyPrints : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QDate m_today;
    QPointer<TFrm_YZRB> m_form;

    TFrm_YZRB *open()
    {
        const QDateTime now(m_today, QTime(21, 0));
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form))
            qWarning("form not exposed");
        return m_form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_today = m_fx.today();
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        delete m_form;
        setPreviewPrinter(nullptr);
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void largeGridsGetPageLines_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("5,001 rows") << 5001;
        QTest::newRow("20,000 rows") << 20000;
    }
    // The outpatient report's print: its page line on every page, numbered.
    void largeGridsGetPageLines()
    {
        QFETCH(int, rows);
        open();
        DataGrid *grid = m_form->outpatientPage()->grid();
        grid->model()->setRows(numberedRows(rows, int(grid->model()->columns().size())));
        const PageDocument doc = m_form->GridPrintDocument(1, m_today);
        const int pages = doc.pageCount();
        QVERIFY(pages > 2);
        for (int p : {0, pages / 2, pages - 1}) {
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral(" 第: %1 页").arg(p + 1)));
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("制表:") + CurUserName));
        }
    }
    // The ward bed list's print, the same way.
    void bedListOfManyRows()
    {
        for (int rows : {5001, 20000}) {
            TFrm_cwmx list;
            list.grid()->model()->setRows(numberedRows(rows, int(list.grid()->model()->columns().size())));
            const PageDocument doc = list.PrintDocument(m_today);
            const int pages = doc.pageCount();
            QVERIFY(pages > 2);
            QVERIFY(doc.pageTexts(pages - 1).contains(QStringLiteral("第 %1 页").arg(pages)));
            QVERIFY(doc.pageTexts(pages - 1).contains(QStringLiteral("操作员:") + CurUserName));
        }
    }

    // Header, rows and footer whole on the page and apart, every column on the page.
    void gridPrintFitsItsPage()
    {
        open();
        QTest::keyClick(m_form, Qt::Key_F3);
        DataGrid *grid = m_form->outpatientPage()->grid();
        QVERIFY(grid->rowCount() > 0);
        const PageDocument doc = m_form->GridPrintDocument(1, m_today);
        const GridPrintSource source = grid->printSource();
        const QString lastTitle = GridPrintSource::titleLevels(source.columns.last().title).last();
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList faults = qvtest::textLayoutFaults(doc, p);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QVERIFY2(doc.pageTexts(p).contains(lastTitle), qPrintable(lastTitle));
        }
    }

    // A PDF the user saved earlier through the shared printer stays as it was; without a
    // printer the user hears so.
    void textPrintLeavesOtherFilesAlone()
    {
        open();
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("收费日报.pdf"));
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier report");
        }
        QPrinter &shared = currentPrinter();
        const QPrinter::OutputFormat format = shared.outputFormat();
        const QString name = shared.outputFileName();
        shared.setOutputFormat(QPrinter::PdfFormat);
        shared.setOutputFileName(earlier);
        MessageRecorder messages;
        const bool printed = PrintTextDocument(m_form->TextPrintDocument());
        shared.setOutputFileName(name);
        shared.setOutputFormat(format);
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier report"));
        if (!printed) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QStringLiteral("没有可以使用的打印机！"));
        }
    }

    // A campus whose name holds 体检, chosen while the block's caption does not: the usual
    // layout with its inpatient block.
    void campusNamedWithExamination()
    {
        open();
        m_form->indicatorPanel()->label(QStringLiteral("eplbl2"))->setText(QStringLiteral("东  院"));
        QComboBox *campus = m_form->indicatorPanel()->campusCombo();
        {
            const QSignalBlocker quiet(campus);
            campus->addItem(QStringLiteral("东院体检中心"));
            campus->setCurrentIndex(campus->count() - 1);
        }
        const QStringList texts = m_form->TextPrintDocument().pageTexts(0);
        QVERIFY(texts.contains(QStringLiteral("    三、住  院")));
        QVERIFY(!texts.contains(QStringLiteral("    三、体  检")));
    }

    // A failing read of the bed list is shown once, by the guarded read: the server's message,
    // the statement in the details.
    void bedListErrorShownOnce()
    {
        const QString schema = qvtest::cluster().schemaUser;
        QVERIFY(m_fx.admin(QStringLiteral("alter view %1.VW_BM_BRMXBM_CWJM00 rename to VW_BM_BRMXBM_CWJM00_X").arg(schema)));
        m_fx.addUndo(QStringLiteral("alter view %1.VW_BM_BRMXBM_CWJM00_X rename to VW_BM_BRMXBM_CWJM00").arg(schema));
        TFrm_cwmx list;
        MessageRecorder messages;
        list.QueryWardBeds();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("vw_bm_brmxbm_cwjm00"), Qt::CaseInsensitive),
                 qPrintable(messages.last().text));
        QVERIFY(!messages.last().text.contains(QStringLiteral("ORDER BY")));
        QVERIFY(messages.last().details.contains(QStringLiteral("ORDER BY CH0000")));
    }
};

QV_TEST(TestDailyPrints);
#include "tst_paged_report_print.moc"
