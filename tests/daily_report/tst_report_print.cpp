// Printing and export of the director's daily report on the demo hospital: the text print of
// the comprehensive panel (its lines, order, fonts and sizes for the bed and consumables cases
// and a physical-examination campus; no printer; a PDF), the grid print of the outpatient
// report after PgUp, and the three exports read back from the saved .xlsx.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "daily_report/outpatient_report.h"
#include "daily_report/report_text_print.h"
#include "data/data_module.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/page_preview.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// A line of the printed document as the reader of the page finds it.
struct Printed {
    QString text;
    QString font;
    int size = 0;
};

QList<Printed> printedLines(const PageDocument &document)
{
    QList<Printed> lines;
    for (int p = 0; p < document.pageCount(); ++p)
        for (const PageItem &item : document.page(p).items)
            if (item.kind == PageItem::Kind::Text)
                lines.append({item.text, item.font.family(), item.font.pointSize()});
    return lines;
}

// The report printer's sheet when a press opens it: title, subtitle and the saved .xlsx cells.
struct Exported {
    bool shown = false;
    QHash<QString, qvtest::XlsxCell> cells;
};

Exported exportedBy(const std::function<void()> &press)
{
    Exported out;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.xlsx"));
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget());
        if (!window)
            return;
        out.shown = window->saveSpreadsheet(path);
        window->reject();
    });
    press();
    if (out.shown)
        out.cells = qvtest::readXlsxCells(path);
    return out;
}

}  // namespace

class TestReportPrint : public QObject {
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
    QPushButton *button(const QString &name) const { return m_form->control<QPushButton>(name); }
    QString field(const QString &name) const { return m_form->indicatorPanel()->field(name)->text().trimmed(); }
    // Sets a system parameter for this test (none when `value` is empty); cleanup() removes it.
    void setParameter(const QString &name, const QString &value)
    {
        TfrmDB &db = m_fx.dm();
        db.execute(QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = :n"), {{QStringLiteral("n"), name}});
        if (!value.isEmpty())
            db.execute(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES (:n, :v, '999')"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}});
        db.ExecSQLText(QStringLiteral("Commit"));
        ReloadSysParameter();
    }
    QString composed(const QString &line) const
    {
        return ComposeIndicatorLine(IndicatorPrintLine(line), PanelTexts(*m_form->indicatorPanel()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_today = m_fx.today();
    }
    void init()
    {
        m_fx.initTest();
        StatSetting::ZH_YZRB_CXXZRQ = QStringLiteral("N");
    }
    void cleanup()
    {
        delete m_form;
        setPreviewPrinter(nullptr);
        setParameter(QStringLiteral("ZH_YZRBBCSYLXSFS"), QString());
        setParameter(QStringLiteral("ZH_ZHRBDYSFDYGDHC"), QString());
        m_fx.cleanupTest();
        ReloadSysParameter();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- text print of page 0 -------------------------------------------------------------------

    void textPrintLines_data()
    {
        QTest::addColumn<QString>("bedLabels");    // ZH_YZRBBCSYLXSFS
        QTest::addColumn<QString>("consumables");  // ZH_ZHRBDYSFDYGDHC
        QTest::addColumn<QStringList>("tail");     // the fields of the lines after Z5, by line
        QTest::newRow("B, C") << "Y" << "Y"
                              << QStringList{"edt52 edt50 edt49 edt47", "edt48 edt62 edt71 edt72",
                                             "edt73 edt74 edt75 ed_ZYHCZYL"};
        QTest::newRow("not B, C") << "" << "Y"
                                  << QStringList{"edt52 edt59 edt60 edt50", "edt49 edt47 edt48 edt62",
                                                 "edt71 edt72 edt73 edt74", "edt75 ed_ZYHCZYL"};
        QTest::newRow("B, not C") << "Y" << "" << QStringList{"edt52 edt50 edt49 edt47", "edt48 edt62"};
        QTest::newRow("not B (M), not C") << "M" << "N"
                                          << QStringList{"edt52 edt59 edt60 edt50", "edt49 edt47 edt48 edt62"};
    }
    // The whole print in order with its fonts and sizes: gaps, title, span of the report day,
    // the three blocks and the lines after Z5 by the two parameters, the note and the footer.
    void textPrintLines()
    {
        QFETCH(QString, bedLabels);
        QFETCH(QString, consumables);
        QFETCH(QStringList, tail);
        setParameter(QStringLiteral("ZH_YZRBBCSYLXSFS"), bedLabels);
        setParameter(QStringLiteral("ZH_ZHRBDYSFDYGDHC"), consumables);
        open();
        // A day back by PgUp: the span shows the figures' day at both ends.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data(), Qt::Key_PageUp);
        const QString day = m_form->runStartDate();
        QCOMPARE(day, m_today.addDays(-1).toString(QStringLiteral("yyyyMMdd")));

        const QList<Printed> lines = printedLines(m_form->TextPrintDocument());
        const bool c = consumables == u"Y";
        const QString hei = QStringLiteral("黑体"), song = QStringLiteral("宋体");
        QList<Printed> expected{{QString(), hei, 24},
                                {QString(16, u' ') + HospitalShortName.trimmed() + QStringLiteral("院长综合日报"), hei, 16},
                                {QString(), song, 4},
                                {QString(32, u' ') + QStringLiteral("数据跨度:") + day + QStringLiteral(" 至") + day, song, 11},
                                {QString(), song, 8},
                                {QStringLiteral("    一、全  院"), hei, 12}};
        auto indicator = [&](const QString &text) {
            expected.append({QString(), song, 4});
            expected.append({QString(9, u' ') + text, song, 11});
        };
        // W1 with the captions as designed.
        indicator(QStringLiteral("全院收入: ") + field(QStringLiteral("edt35")) + QStringLiteral(" 手术例数: ")
                  + field(QStringLiteral("Edt53")) + QStringLiteral(" 医疗收入: ") + field(QStringLiteral("edt29")));
        const QStringList whole = c ? QStringList{"W2", "W3", "W4"} : QStringList{"W2"};
        auto byTable = [&](const QString &name) { indicator(composed(name).mid(9)); };
        for (const QString &name : whole)
            byTable(name);
        expected.append({QString(), song, 8});
        expected.append({QStringLiteral("    二、门  诊"), hei, 12});
        for (const QString &name : c ? QStringList{"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"}
                                     : QStringList{"M1", "M2", "M3", "M4", "M5", "M6"})
            byTable(name);
        expected.append({QString(), song, 8});
        expected.append({QStringLiteral("    三、住  院"), hei, 12});
        for (const QString &name : QStringList{"Z1", "Z2", "Z3", "Z4", "Z5"})
            byTable(name);
        QStringList tailTexts;
        for (const IndicatorLine &line : InpatientTailLines(bedLabels == u"Y", c)) {
            QStringList names;
            for (const IndicatorPair &p : line)
                names << QLatin1String(p.field);
            tailTexts << names.join(u' ');
            indicator(ComposeIndicatorLine(line, PanelTexts(*m_form->indicatorPanel())).mid(9));
        }
        QCOMPARE(tailTexts, tail);
        expected.append({QString(), song, 4});
        expected.append({QStringLiteral("              注：住院人数=病区人数+请假人数+病区未接收人数+病区出院登记人数"), song, 11});
        expected.append({QString(), song, 30});
        expected.append({QStringLiteral("       制表人：") + CurUserName + QString(13, u' ') + QStringLiteral("           制表日期：")
                             + QDateTime(m_today, QTime(21, 0)).toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss")),
                         song, 10});

        // Each line in its font and size; a line wider than the page goes on in the next ones.
        qsizetype at = 0;
        for (const Printed &want : expected) {
            QString got;
            do {
                QVERIFY2(at < lines.size(), qPrintable(want.text));
                QCOMPARE(lines.at(at).font, want.font);
                QCOMPARE(lines.at(at).size, want.size);
                got += lines.at(at++).text;
            } while (got.size() < want.text.size());
            QCOMPARE(got, want.text);
        }
        QCOMPARE(at, lines.size());
        // A caption hidden on the form prints all the same; the actual-bed pair follows B.
        const QStringList texts = [&] {
            QStringList t;
            for (const Printed &p : lines)
                t << p.text;
            return t;
        }();
        const QString all = texts.join(u'\n');
        QVERIFY(all.contains(QStringLiteral("住院人数: ") + field(QStringLiteral("edt12"))));
        const IndicatorTexts panel = PanelTexts(*m_form->indicatorPanel());
        const QString actualBeds = panel.caption(QStringLiteral("edt59")).trimmed() + QStringLiteral(": ") + field(QStringLiteral("edt59"));
        QCOMPARE(all.contains(actualBeds), bedLabels != u"Y");
    }

    // A physical-examination campus: no title and span, the examination block in place of the
    // inpatient one, the footer right after T1 without the consumables lines.
    void textPrintOfExaminationCampus_data()
    {
        QTest::addColumn<QString>("consumables");
        QTest::newRow("without consumables") << "";
        QTest::newRow("with consumables") << "Y";
    }
    void textPrintOfExaminationCampus()
    {
        QFETCH(QString, consumables);
        setParameter(QStringLiteral("ZH_ZHRBDYSFDYGDHC"), consumables);
        open();
        m_form->indicatorPanel()->label(QStringLiteral("eplbl2"))->setText(QStringLiteral("东院体检中心"));
        const QList<Printed> lines = printedLines(m_form->TextPrintDocument());
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.at(0).size, 8);
        QCOMPARE(lines.at(1).text, QStringLiteral("    一、全  院"));
        QStringList texts;
        for (const Printed &p : lines)
            texts << p.text;
        QVERIFY(!texts.join(u'\n').contains(QStringLiteral("数据跨度")));
        QVERIFY(!texts.contains(QStringLiteral("    三、住  院")));
        const qsizetype heading = texts.indexOf(QStringLiteral("    三、体  检"));
        QVERIFY(heading > 0);
        QCOMPARE(lines.at(heading).font, QStringLiteral("黑体"));
        QCOMPARE(lines.at(heading + 1).size, 4);
        QCOMPARE(texts.at(heading + 2), composed(QStringLiteral("T1")));
        const bool c = consumables == u"Y";
        QCOMPARE(lines.size(), heading + (c ? 5 : 4));
        if (c)
            QCOMPARE(lines.at(heading + 3).size, 30);
        QVERIFY(texts.last().startsWith(QStringLiteral("       制表人：")));
    }

    // Without a printer the user hears of it once; with one the pages arrive (a PDF here).
    void textPrintWithoutAndWithPrinter()
    {
        open();
        MessageRecorder messages;
        QPrinter none;
        none.setOutputFormat(QPrinter::PdfFormat);  // no file: nothing can be printed
        setPreviewPrinter(&none);
        QTest::mouseClick(button(QStringLiteral("Button2")), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Quorvane"));
        QCOMPARE(messages.last().text, QStringLiteral("没有可以使用的打印机！"));
        QVERIFY(messages.last().details.contains(QStringLiteral("请安装好打印机！")));

        messages.clear();
        QTemporaryDir folder;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(folder.filePath(QStringLiteral("daily.pdf")));
        setPreviewPrinter(&pdf);
        QTest::mouseClick(button(QStringLiteral("Button2")), Qt::LeftButton);
        QVERIFY(messages.isEmpty());
        QFile file(pdf.outputFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    // --- grid print of pages 1 and 2 ---------------------------------------------------------

    // After PgUp the header names the report day at both ends, the hospital's report in the
    // centre and the page number; the footer the preparer and the print date. The title colours
    // come back afterwards. An empty grid prints nothing.
    void gridPrintAfterPgUp()
    {
        open();
        QTest::keyClick(m_form, Qt::Key_F3);
        DataGrid *grid = m_form->outpatientPage()->grid();
        QVERIFY(grid->rowCount() > 0);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data(), Qt::Key_PageUp);
        QVERIFY(grid->rowCount() > 0);
        GridColumn first = grid->column(0);
        first.titleColor = Qt::red;
        grid->setColumn(0, first);

        qvtest::PreviewCapture capture;
        QTest::mouseClick(button(QStringLiteral("Button2")), Qt::LeftButton);
        QCOMPARE(capture.documents.size(), 1);
        const PageDocument &document = capture.documents.first();
        const QString day = m_today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        const QStringList texts = document.pageTexts(0);
        QVERIFY2(texts.contains(QStringLiteral("日期:") + day + QStringLiteral("--") + day), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(HospitalName + QStringLiteral("门诊日报")));
        QVERIFY(texts.contains(QStringLiteral(" 第: 1 页")));
        QVERIFY(texts.contains(QStringLiteral("制表:") + CurUserName));
        QVERIFY(texts.contains(QStringLiteral("打印日期：") + m_today.toString(QStringLiteral("yyyy.MM.dd"))));
        QCOMPARE(grid->column(0).titleColor, QColor(Qt::red));

        QTemporaryDir folder;
        PagePreviewWindow window(document);
        QVERIFY(window.exportPdf(folder.filePath(QStringLiteral("grid.pdf"))));
        QVERIFY(QFile(folder.filePath(QStringLiteral("grid.pdf"))).size() > 0);

        grid->clear();
        QTest::mouseClick(button(QStringLiteral("Button2")), Qt::LeftButton);
        QCOMPARE(capture.documents.size(), 1);
    }

    // --- exports -----------------------------------------------------------------------------

    void exports_data()
    {
        QTest::addColumn<int>("section");    // F-key of the section
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");  // after the hospital's (short) name
        QTest::newRow("comprehensive") << int(Qt::Key_F2) << "btnDC" << "(全部)院长日报";
        QTest::newRow("outpatient") << int(Qt::Key_F3) << "BtnMZDC" << "门诊日报";
        QTest::newRow("inpatient") << int(Qt::Key_F4) << "BtnZYDC" << "住院日报";
    }
    // Each export saves the grid with its title, the subtitle of the report day and the rows.
    void exports()
    {
        QFETCH(int, section);
        QFETCH(QString, button);
        QFETCH(QString, title);
        open();
        QTest::keyClick(m_form, Qt::Key(section));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data(), Qt::Key_PageUp);
        const QString day = m_today.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
        const Exported out = exportedBy([&] { QTest::mouseClick(this->button(button), Qt::LeftButton); });
        QVERIFY(out.shown);
        const bool comprehensive = button == u"btnDC";
        QCOMPARE(out.cells.value(QStringLiteral("A1")).text, (comprehensive ? HospitalShortName : HospitalName) + title);
        const QString shownDay = comprehensive ? day : m_today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(out.cells.value(QStringLiteral("A2")).text,
                 comprehensive ? QStringLiteral("日期:") + day : QStringLiteral("日期:") + shownDay + QStringLiteral("至") + shownDay);
        if (comprehensive) {
            // The export list's first row: its name and the value the panel shows.
            const auto rows = m_form->indicatorPanel()->exportRows();
            QVERIFY(!rows.isEmpty());
            bool found = false;
            for (const auto &cell : out.cells)
                found = found || cell.text == rows.first().first;
            QVERIFY(found);
        }
    }
};

QV_TEST(TestReportPrint);
#include "tst_report_print.moc"
