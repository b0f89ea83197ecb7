// The outpatient prescription lists on the demo hospital: the drug hub's two drill-downs (the
// threshold list behind its reviewer, the largest prescriptions of a row), the threshold
// list's filters and prints, the invalid-prescription statistics and a doctor's uncharged
// prescriptions with their ticks and print rows, and the reprint's choice of layout. Expected
// rows are found here straight from YF_MZCF00.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "drugs/drug_hub_form.h"
#include "drugs/drugs_screens.h"
#include "drugs/invalid_prescriptions_form.h"
#include "drugs/prescription_list_form.h"
#include "drugs/prescription_reprint.h"
#include "drugs/reviewer_chains.h"
#include "drugs/uncharged_prescriptions_form.h"
#include "kit/screen_registry.h"
#include "platform/date_formats.h"
#include "platform/program_folder.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "session/drug_state.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// The trimmedColumn as the user reads it.
QStringList shownColumn(const DataGrid *grid, const char *field)
{
    // Reads the display role through the filter model, so a formatted cell comes back as the text
    // on screen, such as a ratio with its "%" sign. trimmedColumn() below takes the grid's value
    // instead.
    QStringList values;
    const int c = grid->findColumn(QLatin1String(field));
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->filterModel()->index(r, c).data().toString().trimmed();
    return values;
}

// Entry r belongs to grid row r, so callers can index the result by row. Trimming lets padded
// values compare equal to the trimmed ones from numbers().
QStringList trimmedColumn(const DataGrid *grid, const char *field)
{
    QStringList values;
    const int c = grid->findColumn(QLatin1String(field));
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->value(r, c).toString().trimmed();
    return values;
}

// Imitates choosing a row in the filter's drop-down: the first value becomes the visible text and
// the whole list the selection. Setting the text alone is the unpicked state that
// typedTextWithoutAPickIsRefused() relies on.
void pick(TInputEditBDE *edit, const QStringList &values)
{
    edit->setText(values.value(0));
    edit->setSelectedValues(values);
}

// Finds a form that the program opened itself, by type, object name and visibility. A form that
// was closed but still exists is passed over. The result is null when nothing matches, and the
// caller does not own it.
template <typename T>
T *openedForm(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<T *>(w); form && w->objectName() == name && w->isVisible())
            return form;
    }
    return nullptr;
}

void closeForms()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFrm_cfmx *>(w) || qobject_cast<TFrm_zdcfmx *>(w) || qobject_cast<TFrm_CFMXFX *>(w)
            || qobject_cast<TFrm_Tpl_Preview *>(w))
            w->close();
    }
    // Deferred deletes posted by close() normally wait for an event loop. They are carried out
    // here, so that no such form is left over for the next test's search of the top-level widgets.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every text of every page.
QStringList allTexts(const PageDocument &document)
{
    // The pages are flattened into one list with one entry per text item. A contains() on the
    // result therefore matches a complete item, not a part of one.
    QStringList texts;
    for (int p = 0; p < document.pageCount(); ++p)
        texts << document.pageTexts(p);
    return texts;
}

}  // namespace

// Each test drives a real form over the fixture's database and compares its grid, messages or page
// texts with rows queried directly. Most work on the m_start to m_stop range; the
// invalid-prescription tests choose their own. Whatever a test leaves behind, such as forms,
// layouts, services and parameters, is undone in cleanup().
class TestPrescriptionModes : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Bounds of the common date range as kYmd text, both inclusive. They are set once in
    // initTestCase() and bound as they are into the expected queries.
    QString m_start, m_stop;
    // Declared before m_printer, so it is destroyed after it and the folder still exists for as
    // long as the printer does.
    QTemporaryDir m_pdfDir;
    std::unique_ptr<QPrinter> m_printer;

    // Returns the first column of each result row as trimmed text, in query order; it serves for
    // drug names as well as prescription numbers. No rows give an empty list, which would equal an
    // empty grid, so the callers that compare lists mostly check for that first.
    QStringList numbers(const QString &sql, const SqlParams &params = {})
    {
        QSqlQuery q = m_fx.dm().open(sql, params);
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
    // Puts the demo layout `file` into the program folder (removed by cleanup()).
    void installLayout(const QString &file)
    {
        const QString source = QFINDTESTDATA(QStringLiteral("../../layouts/") + file);
        QVERIFY2(!source.isEmpty(), qPrintable(file));
        const QString target = fileInFolder(programFolder(), file);
        // QFile::copy() does not overwrite, so an older copy has to go first. The result is
        // ignored because usually there is none.
        QFile::remove(target);
        QVERIFY(QFile::copy(source, target));
    }
    // Clears out every .fr3 file in the program folder, not just those a test installed. The tests
    // that expect a "missing layout" message depend on starting without any.
    void removeLayouts()
    {
        QDir folder(programFolder());
        for (const QString &f : folder.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            folder.remove(f);
    }
    // Runs the analysis for the common range, so the hub comes back with its grid filled. The
    // caller owns the hub and has to keep it while using the grid or a pointer taken from it.
    std::unique_ptr<TFrm_Ypxx> hubAfterAnalysis()
    {
        auto hub = std::make_unique<TFrm_Ypxx>();
        hub->show();
        hub->startPicker()->setDate(QDate::fromString(m_start, kYmd));
        hub->stopPicker()->setDate(QDate::fromString(m_stop, kYmd));
        QTest::mouseClick(hub->button(QStringLiteral("BtnSum")), Qt::LeftButton);
        return hub;
    }
    // Only fills in the dates and the threshold and shows the form. No query has run yet, so
    // callers can still set filters before they press the query button or call BtnQueryClick().
    std::unique_ptr<TFrm_cfmx> thresholdList(const QString &threshold)
    {
        auto form = std::make_unique<TFrm_cfmx>();
        form->startPicker()->setDate(QDate::fromString(m_start, kYmd));
        form->stopPicker()->setDate(QDate::fromString(m_stop, kYmd));
        form->thresholdEdit()->setText(threshold);
        form->show();
        return form;
    }
    // Counts the scratch rows left by the threshold query, through the admin connection. Only "%1"
    // is replaced by arg(); the "%" closing the LIKE pattern has no digit after it and stays a
    // wildcard.
    int scratchRows() const
    {
        return m_fx.db().adminValue(QStringLiteral("SELECT count(*) FROM %1.BM_ZHTJ00_TEMP00 WHERE FLAG00 LIKE 'SUMZCFFX%'")
                                        .arg(qvtest::cluster().schemaUser)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        RegisterScreens(DrugScreens());
        // The range ends yesterday and spans ten days: on the 20th it runs from the 10th to the
        // 19th.
        m_stop = m_fx.today().addDays(-1).toString(kYmd);
        m_start = m_fx.today().addDays(-10).toString(kYmd);
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Printing goes to a PDF in the temporary folder, so the tests need no real printer and
        // leave no file behind.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfDir.filePath(QStringLiteral("print.pdf")));
    }
    void init()
    {
        m_fx.initTest();
        ResetDrugState();
        // Has to be set again for each test, because cleanup() takes the printer away.
        setPreviewPrinter(m_printer.get());
    }
    void cleanup()
    {
        // Forms close first, while the services and the database they were opened with are still
        // in place.
        closeForms();
        removeLayouts();
        // The reviewer service and the dialog driver can hold references to a finished test's
        // local variables, so they must not survive into the next one.
        setDrugReviewerService({});
        setShellDialogDriver({});
        setPreviewPrinter(nullptr);
        ResetDrugState();
        m_fx.cleanupTest();
        // Comes after the fixture's cleanup, so that the parameters in memory match the database
        // as the fixture leaves it and not a value the test had changed.
        ReloadSysParameter();
    }
    void cleanupTestCase()
    {
        ClearScreenRegistry();
        m_fx.tearDown();
    }

    // --- the hub's drill-downs ------------------------------------------------------------

    // A double click on the analysis asks the ZH_YPMZCFFXSH reviewer, then lists the run's
    // prescriptions from the hub's threshold, countersigns the form-use log with the reviewer
    // and leaves no scratch row; a refused reviewer opens nothing.
    void hubDoubleClickListsFromTheThreshold()
    {
        QStringList asked;
        bool confirm = false;
        ReviewerService reviewers;
        // Stands for the reviewer's sign-on. It records which module asked and answers according
        // to `confirm`, which is captured by reference so that the test can switch from refusal to
        // consent without installing a new service.
        reviewers.check = [&](const QString &, const QString &, const QString &module, int &id, QString &name) {
            asked << module;
            id = confirm ? 1002 : -1;
            name = QStringLiteral("钱丽华");
            return confirm;
        };
        setDrugReviewerService(reviewers);
        auto hub = hubAfterAnalysis();
        QTableView *view = hub->grid()->view();
        // Centre of row 0, column 1 in viewport coordinates, which is why the mouse events below
        // go to the viewport and not to the view.
        const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();

        // A double click: the first press and release, then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        // Exactly one request: the single click that precedes the double click must not ask for a
        // reviewer.
        QCOMPARE(asked, QStringList{QStringLiteral("ZH_YPMZCFFXSH")});
        QVERIFY(!openedForm<TFrm_cfmx>(QStringLiteral("Frm_cfmx")));

        // From here on the same service accepts with number 1002, the number that is then expected
        // in CfmxReviewerId and in the log row.
        confirm = true;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        TFrm_cfmx *form = openedForm<TFrm_cfmx>(QStringLiteral("Frm_cfmx"));
        QVERIFY(form);
        QCOMPARE(CfmxReviewerId, 1002);
        const QString threshold = QString::number(hub->amountThreshold());
        QCOMPARE(form->thresholdEdit()->text(), threshold);
        // Equal amounts are ordered by date and then by number compared as text, where "10" comes
        // before "9". The list comparison checks order as well as content, so this has to match
        // the form's own sorting.
        const QStringList want = numbers(QStringLiteral("SELECT CFLSH0 FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :a AND :b"
                                                        " AND CFZJE0 >= CAST(:t AS numeric) ORDER BY CFZJE0 DESC, JZRQ00, CFLSH0::text"),
                                         {{QStringLiteral("a"), m_start}, {QStringLiteral("b"), m_stop}, {QStringLiteral("t"), threshold}});
        // Without this check an empty list on both sides would pass as a match.
        QVERIFY(!want.isEmpty());
        QCOMPARE(trimmedColumn(form->list()->listGrid(), "CFLSH0"), want);
        QCOMPARE(scratchRows(), 0);
        // Retries for a while, since the reviewer's number need not be in the log row at the
        // moment the form appears. The row is found by the form's own menuLogNo().
        QTRY_COMPARE(m_fx.db().adminValue(QStringLiteral("SELECT SHRBH0 FROM %1.XT_CDJCRZ WHERE LSH000 = %2")
                                              .arg(qvtest::cluster().schemaUser).arg(form->menuLogNo())).toInt(),
                     1002);
    }

    // The pop-up entry lists the largest prescriptions of the focused row's categories over
    // the run's dates: a department's by booking date, the whole hospital's by entry date.
    void hubPopupListsTheLargest_data()
    {
        // The department number is also the BMBH00 value by which the test finds its row in the
        // analysis; "0" marks the row of the whole hospital.
        QTest::addColumn<QString>("department");
        QTest::newRow("department") << QStringLiteral("111");
        QTest::newRow("whole hospital") << QStringLiteral("0");
    }
    void hubPopupListsTheLargest()
    {
        QFETCH(QString, department);
        auto hub = hubAfterAnalysis();
        DataGrid *grid = hub->grid();
        // Stays -1 when the analysis has no row for the department, which the check after the loop
        // turns into a failure.
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, grid->findColumn(QStringLiteral("BMBH00"))).toString().trimmed() == department)
                row = r;
        QVERIFY(row >= 0);
        // The menu action works on the focused row, so the cell must be current before N1 is
        // triggered.
        grid->setCurrentCell(row, 0);
        QAction *n1 = grid->findChild<QAction *>(QStringLiteral("N1"));
        QVERIFY(n1);
        n1->trigger();
        TFrm_zdcfmx *form = openedForm<TFrm_zdcfmx>(QStringLiteral("Frm_zdcfmx"));
        QVERIFY(form);
        QCOMPARE(form->headingLabel()->text(), grid->value(row, 0).toString().trimmed() + QStringLiteral("的最大处方明细"));
        // The largest of each category as booked in the range, independently.
        const bool whole = department == u"0";
        // Takes the highest amount per category first, then every prescription that reaches it:
        // amounts 80, 120 and 120 give two rows. The maximum is always taken over the JZRQ00
        // range, but for the whole hospital the rows are limited by SRRQ00, so a top prescription
        // entered outside the range drops out. The coalesce keeps rows with a null CXBZ00, which
        // NOT IN alone would lose.
        const QString want = QStringLiteral(
            "WITH top AS (SELECT YPDLBH, max(CFZJE0) AS m FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :a AND :b"
            " AND CFZT00 <> '9' AND coalesce(CXBZ00, ' ') NOT IN ('-', '*') %1 GROUP BY YPDLBH)"
            " SELECT h.CFLSH0 FROM YF_MZCF00 h JOIN top ON top.YPDLBH = h.YPDLBH AND top.m = h.CFZJE0"
            " WHERE h.%2 BETWEEN :a AND :b AND h.CFZT00 <> '9' AND coalesce(h.CXBZ00, ' ') NOT IN ('-', '*') %3"
            " ORDER BY h.CFZJE0 DESC, h.JZRQ00, h.CFLSH0::text")
                                 .arg(whole ? QString() : QStringLiteral("AND GHKS00 = %1").arg(department),
                                      whole ? QStringLiteral("SRRQ00") : QStringLiteral("JZRQ00"),
                                      whole ? QString() : QStringLiteral("AND h.GHKS00 = %1").arg(department));
        const QStringList expected = numbers(want, {{QStringLiteral("a"), m_start}, {QStringLiteral("b"), m_stop}});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(trimmedColumn(form->list()->listGrid(), "CFLSH0"), expected);
    }

    // --- the threshold list ------------------------------------------------------------------

    // Each filter of the bar against the rows: a department, a category, a doctor, no
    // threshold at all.
    void thresholdFilters_data()
    {
        // `edit` is the object name of the filter control, `picked` its text and code for pick(),
        // and `where` the same restriction as an SQL condition. An empty `edit` leaves the filters
        // alone, and "true" restricts nothing.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("where");
        QTest::newRow("every filter empty") << QString() << QStringList() << QStringLiteral("200") << QStringLiteral("true");
        QTest::newRow("no threshold") << QString() << QStringList() << QString() << QStringLiteral("true");
        QTest::newRow("department") << QStringLiteral("Input") << QStringList{QStringLiteral("内科"), QStringLiteral("111")}
                                    << QStringLiteral("50") << QStringLiteral("GHKS00 = 111");
        QTest::newRow("category") << QStringLiteral("Input1") << QStringList{QStringLiteral("中成药"), QStringLiteral("1")}
                                  << QStringLiteral("0") << QStringLiteral("YPDLBH = '1'");
        // Only the code 1009 matters for the expected rows; the text in front of it is merely what
        // the control displays.
        QTest::newRow("doctor") << QStringLiteral("InputEditBDEYS") << QStringList{QStringLiteral("医生"), QStringLiteral("1009")}
                                << QStringLiteral("0") << QStringLiteral("YSGZH0 = 1009");
    }
    void thresholdFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, picked);
        QFETCH(QString, threshold);
        QFETCH(QString, where);
        auto form = thresholdList(threshold);
        if (!edit.isEmpty())
            pick(form->findChild<TInputEditBDE *>(edit), picked);
        // Starts recording just before the query, so any message found afterwards comes from the
        // query itself.
        MessageRecorder messages;
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnQuery")), Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // An empty threshold cannot be cast to numeric. The expected query uses -9999999999 in its
        // place, a bound low enough to let every amount in the data through.
        const QStringList want = numbers(
            QStringLiteral("SELECT CFLSH0 FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :a AND :b AND CFZJE0 >= CAST(:t AS numeric)"
                           " AND %1 ORDER BY CFZJE0 DESC, JZRQ00, CFLSH0::text").arg(where),
            {{QStringLiteral("a"), m_start}, {QStringLiteral("b"), m_stop},
             {QStringLiteral("t"), threshold.isEmpty() ? QStringLiteral("-9999999999") : threshold}});
        QVERIFY(!want.isEmpty());
        QCOMPARE(trimmedColumn(form->list()->listGrid(), "CFLSH0"), want);
        QCOMPARE(scratchRows(), 0);
        // The grid shows category 1 under the label "中药", not under the "中成药" that was picked.
        // Comparing sets proves that no row of another category slipped in, however many rows
        // there are.
        if (edit == u"Input1") {
            const QStringList labels = trimmedColumn(form->list()->listGrid(), "YPDLBH");
            QCOMPARE(QSet<QString>(labels.begin(), labels.end()), QSet<QString>{QStringLiteral("中药")});
        }
    }

    // A name typed without picking its row is refused before anything is queried.
    void typedTextWithoutAPickIsRefused()
    {
        auto form = thresholdList(QStringLiteral("100"));
        // Sets the text without setSelectedValues(), so the doctor filter shows a name but has no
        // code behind it.
        form->doctorEdit()->setText(QStringLiteral("赵"));
        MessageRecorder messages;
        QVERIFY(!form->BtnQueryClick());
        QCOMPARE(messages.count(), 1);
        // The message must name the field at fault, so that the user knows which filter to pick
        // again.
        QVERIFY2(messages.last().text.contains(QStringLiteral("医生")), qPrintable(messages.last().text));
        // The grid has not been given a query at all, which is stronger than finding it empty.
        QVERIFY(!form->list()->listGrid()->hasQuery());
    }

    // "打印" titles the grid last entered; the lines carry the focused prescription's number.
    void printTitlesFollowTheGridEntered()
    {
        auto form = thresholdList(QStringLiteral("200"));
        QVERIFY(form->BtnQueryClick());
        // The argument chooses the report: false gives the texts for the upper list, true those
        // for the drug lines of the focused prescription.
        const GridReportTexts list = form->printTexts(false);
        QCOMPARE(list.title, HospitalName + QStringLiteral("门诊处方使用统计表"));
        // Only the end of the subtitle is compared. It has to repeat the threshold of 200 typed
        // above.
        QVERIFY2(list.subtitle.endsWith(QStringLiteral(" 金额大于等于:200元  的统计数据")), qPrintable(list.subtitle));
        const GridReportTexts lines = form->printTexts(true);
        QCOMPARE(lines.title, HospitalName + QStringLiteral("门诊处方使用明细表"));
        QVERIFY(lines.subtitle.endsWith(QStringLiteral("[处方号为") + form->list()->focusedNumber() + QStringLiteral("]的明细数据")));
        form->list()->linesGrid()->view()->setFocus();
        // The focus change may arrive a little after setFocus(), so the check is retried until the
        // form has noted the lines grid as the last one entered.
        QTRY_COMPARE(form->list()->lastGrid(), form->list()->linesGrid());
    }

    // "fr3明细" lays one document out per listed prescription with the five memos filled; a
    // missing layout is named and nothing is printed.
    void fr3PrintsFillTheMemos()
    {
        // The fifth largest amount of the range: a few prescriptions.
        const QString threshold = numbers(QStringLiteral("SELECT trim_scale(CFZJE0)::text FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :a AND :b"
                                                         " ORDER BY CFZJE0 DESC OFFSET 4 LIMIT 1"),
                                          {{QStringLiteral("a"), m_start}, {QStringLiteral("b"), m_stop}})
                                      .value(0);
        // The fifth largest amount lets at least five prescriptions through, and more on a tie:
        // with 900, 800, 700, 600, 500 and 500 the threshold is 500 and six are listed. trim_scale
        // turns "500.00" into "500", the form in which the memo text is compared further down.
        auto form = thresholdList(threshold);
        QVERIFY(form->BtnQueryClick());
        const int rows = form->list()->listGrid()->rowCount();
        // The upper bound keeps the run short, since each row becomes a document of its own.
        QVERIFY(rows >= 5 && rows < 40);
        MessageRecorder messages;
        // No layout is installed yet. However many rows are listed, the missing file is reported
        // once and not per prescription.
        form->BtnFr3Click();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(PrescriptionLinesReportFile + QStringLiteral(" 打印模板不存在")));
        QVERIFY(form->fr3Documents().isEmpty());

        installLayout(PrescriptionLinesReportFile);
        messages.clear();
        form->BtnFr3Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(form->fr3Documents().size(), rows);
        const QString first = form->list()->numberAt(0);
        // The first document belongs to row 0 of the list, so the number and the diagnosis are
        // taken from that row too.
        const QStringList texts = allTexts(form->fr3Documents().constFirst());
        QVERIFY(texts.contains(HospitalName));
        // These are matches of whole text items, so the punctuation counts: this memo has a plain
        // colon, while the others here have the full-width one.
        QVERIFY(texts.contains(QStringLiteral("记账日期:") + m_start + QStringLiteral(" 至 ") + m_stop));
        QVERIFY(texts.contains(QStringLiteral("诊断：") + form->list()->diagnosisAt(0)));
        QVERIFY(texts.contains(QStringLiteral("金额大于等于：") + threshold + QStringLiteral("元 (处方号为") + first + QStringLiteral(")的明细数据")));
        // Only the start is checked, so the test does not depend on the department text that
        // follows it.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("统计部门：")); }));
        // the first prescription's drugs, one row each
        const QStringList drugs = numbers(QStringLiteral("SELECT trim(YPMC00) FROM YF_MZCFMX WHERE CFLSH0 = CAST(:n AS bigint) ORDER BY CFID00"),
                                          {{QStringLiteral("n"), first}});
        for (const QString &drug : drugs)
            QVERIFY2(texts.contains(drug), qPrintable(drug));
    }

    // --- the reprint --------------------------------------------------------------------------

    // The layout follows the prescription's format and category; its three data sets fill it.
    void reprintChoosesTheLayout_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("format");  // CFDGS0; "null": from the patient's age
        QTest::addColumn<QString>("file");
        // Format "0" leads to the psychotropic layouts, "2" to the children's and the other
        // formats used here to the ordinary ones. Category "2" takes the herbal variant, while "0"
        // and "1" share the one for western and patent drugs.
        QTest::newRow("psychotropic herbal") << "2" << "0" << "第一类精神药品中药处方综合补打.fr3";
        QTest::newRow("psychotropic western") << "0" << "0" << "第一类精神药品西成药处方综合补打.fr3";
        QTest::newRow("child herbal") << "2" << "2" << "非第一类精神药品儿童中药处方综合补打.fr3";
        // With no format set, a birth date five years back must lead to the children's layout.
        QTest::newRow("child patent, by age") << "1" << "null" << "非第一类精神药品西成药儿童处方综合补打.fr3";
        QTest::newRow("ordinary herbal") << "2" << "7" << "非第一类精神药品中药处方综合补打.fr3";
        QTest::newRow("ordinary western") << "0" << "1" << "非第一类精神药品西成药处方综合补打.fr3";
    }
    void reprintChoosesTheLayout()
    {
        QFETCH(QString, category);
        QFETCH(QString, format);
        QFETCH(QString, file);
        // The lowest number among the matching prescriptions, so each run picks the same one. Its
        // format is then changed to suit the case, so the demo data need not contain every
        // combination.
        const QString number = numbers(QStringLiteral("SELECT CFLSH0 FROM YF_MZCF00 WHERE YPDLBH = :c AND CFZT00 = '3'"
                                                      " AND CXBZ00 IS NULL ORDER BY CFLSH0 LIMIT 1"),
                                       {{QStringLiteral("c"), category}})
                                   .value(0);
        QVERIFY(!number.isEmpty());
        if (format == u"null") {
            // Clears the format and sets the birth date to five years before today, so that the
            // age is what decides.
            QVERIFY(m_fx.changeRows(QStringLiteral("YF_MZCF00"), QStringLiteral("CFDGS0"), QString(),
                                    QStringLiteral("CFLSH0 = ") + number));
            QVERIFY(m_fx.changeRows(QStringLiteral("YF_MZCF00"), QStringLiteral("CSRQ00"),
                                    m_fx.today().addYears(-5).toString(kYmd), QStringLiteral("CFLSH0 = ") + number));
        } else {
            QVERIFY(m_fx.changeRows(QStringLiteral("YF_MZCF00"), QStringLiteral("CFDGS0"), format,
                                    QStringLiteral("CFLSH0 = ") + number));
        }
        MessageRecorder messages;
        // The first call runs without a layout on disk. The result must still name the chosen
        // file, which shows that the choice does not depend on the file being there.
        ReprintResult missing = ReprintPrescription(number, QStringLiteral("0"), QStringLiteral("2"), 1002);
        QCOMPARE(missing.layoutFile, file);
        QVERIFY(!missing.printed);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(file));

        installLayout(file);
        messages.clear();
        // Same arguments as before; the only difference is that the layout now exists, so this
        // time a document comes back with no message.
        const ReprintResult done = ReprintPrescription(number, QStringLiteral("0"), QStringLiteral("2"), 1002);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(done.printed);
        const QStringList texts = allTexts(done.document);
        QVERIFY(texts.contains(QStringLiteral("处方号：") + number));
        // Only the number 1002 was passed in, so the reviewer's name has to be found from it.
        QVERIFY(texts.contains(QStringLiteral("补打审核：钱丽华")));
        const QString firstDrug = numbers(QStringLiteral("SELECT trim(YPMC00) FROM YF_MZCFMX WHERE CFLSH0 = CAST(:n AS bigint)"
                                                         " ORDER BY CFID00 LIMIT 1"),
                                          {{QStringLiteral("n"), number}})
                                      .value(0);
        // The drug lines are numbered, so the first drug X by CFID00 must appear as "1.X".
        QVERIFY2(texts.contains(QStringLiteral("1.") + firstDrug), qPrintable(texts.join(u'|')));
    }

    // The switch: the first hospital is the site and the pharmacy prints through "7".
    void reprintSwitch_data()
    {
        // An empty `site` leaves the site parameter as the demo data has it, `printing` goes into
        // YF_MZCFSFTD, and `on` is the expected state of the reprint switch. Each of the last two
        // rows breaks one of the two conditions.
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("printing");
        QTest::addColumn<bool>("on");
        QTest::newRow("the site") << QString() << "7" << true;
        QTest::newRow("another site") << "999999" << "7" << false;
        QTest::newRow("printing elsewhere") << QString() << "1" << false;
    }
    void reprintSwitch()
    {
        QFETCH(QString, site);
        QFETCH(QString, printing);
        QFETCH(bool, on);
        if (!site.isEmpty())
            QVERIFY(m_fx.changeParameter(QStringLiteral("YF_CFBDYYID"), site));
        // Brings the changed site parameter into memory before the form is created and reads it.
        ReloadSysParameter();
        // This setting is a static variable and not a database row, so the test keeps the old
        // value and puts it back itself.
        const QString kept = StatSetting::YF_MZCFSFTD;
        StatSetting::YF_MZCFSFTD = printing;
        auto form = thresholdList(QStringLiteral("300"));
        QTRY_VERIFY(form->isVisible());
        QCoreApplication::processEvents();
        // Restored before the checks, so a failed check cannot leave the setting changed for later
        // tests. The form must therefore have taken the setting in while it was opening.
        StatSetting::YF_MZCFSFTD = kept;
        QCOMPARE(form->reprintEnabled(), on);
        QCOMPARE(form->windowTitle().contains(QStringLiteral("处方补打:双击下半部的明细窗口！")), on);

        // A double click on a drug line previews its prescription's reprint at the site only.
        for (const QString &category : {QStringLiteral("0"), QStringLiteral("2")})
            for (const QString &format : {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")})
                installLayout(ReprintLayoutFile(format, category));
        // The layouts for the format and category pairs above are already in place, so a missing
        // preview below cannot be blamed on a missing file.
        QVERIFY(form->BtnQueryClick());
        QTableView *lines = form->list()->linesGrid()->view();
        QVERIFY(form->list()->linesGrid()->rowCount() > 0);
        const QPoint cell = lines->visualRect(lines->model()->index(0, 1)).center();
        MessageRecorder messages;
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Collects the visible previews among the top-level widgets. Counting them also catches a
        // double click that opens more than one.
        const QList<QWidget *> previews = [] {
            QList<QWidget *> found;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TFrm_Tpl_Preview *>(w) && w->isVisible())
                    found << w;
            return found;
        }();
        // With the switch off the double click must do nothing at all: no preview here, and no
        // message in the check before.
        QCOMPARE(previews.size(), on ? 1 : 0);
        if (on) {
            const QStringList texts = allTexts(qobject_cast<TFrm_Tpl_Preview *>(previews.constFirst())->document());
            QVERIFY(texts.contains(QStringLiteral("处方号：") + form->list()->focusedNumber()));
        }
    }

    // A range without prescriptions shows the total row alone, its sums empty and its ratio "%".
    void invalidCountsOfAnEmptyRange()
    {
        // Lives on the stack and goes away with the test; closeForms() does not look for this
        // type.
        TFrmYS_WXCFTJ form;
        form.show();
        // A month far in the past, for which the demo data is expected to have no prescriptions.
        form.startPicker()->setDate(QDate(1999, 1, 1));
        form.stopPicker()->setDate(QDate(1999, 1, 31));
        QVERIFY(form.BitBtn1Click());
        QCOMPARE(form.grid()->rowCount(), 1);
        QCOMPARE(trimmedColumn(form.grid(), "KFYSXM"), QStringList{QStringLiteral("合计：")});
        const DataGrid *grid = form.grid();
        // A sum over no rows is null, so the cells have to show empty text and not "0".
        for (const char *sum : {"KFSL00", "KFJE00", "JZSL00", "CL0000", "CE0000"})
            QCOMPARE(grid->filterModel()->index(0, grid->findColumn(QLatin1String(sum))).data().toString(), QString());
        // The percent sign belongs to the displayed text and remains even when there is no number
        // in front of it.
        QCOMPARE(shownColumn(form.grid(), "CLBL00"), QStringList{QStringLiteral("%")});
        // Row 0 is the total row here, which stands for no doctor, so no list may open.
        QVERIFY(!form.DBGridEh1DblClick(0));
    }

    // --- invalid prescriptions and the uncharged list -----------------------------------------

    // Written against charged per department and doctor, the doctors with a difference, the
    // total row last; the category "成药" limits both counts.
    void invalidCounts_data()
    {
        // `categoryIndex` is the position in the form's category box and `category` the matching
        // code for the expected query, where an empty code means all categories.
        QTest::addColumn<int>("categoryIndex");
        QTest::addColumn<QString>("category");
        QTest::newRow("every category") << 0 << QString();
        QTest::newRow("成药") << 2 << QStringLiteral("1");
    }
    void invalidCounts()
    {
        QFETCH(int, categoryIndex);
        QFETCH(QString, category);
        TFrmYS_WXCFTJ form;
        form.show();
        // Waits until the department box holds more than one entry, so the statistics are not
        // started on a form that is still filling.
        QTRY_VERIFY(form.departmentBox()->count() > 1);
        // m_start is already ten days back, so the range covers the last twenty days and includes
        // today.
        form.startPicker()->setDate(QDate::fromString(m_start, kYmd).addDays(-10));
        form.stopPicker()->setDate(m_fx.today());
        form.categoryBox()->setCurrentIndex(categoryIndex);
        QVERIFY(form.BitBtn1Click());
        // States 1, 2 and 3 count as charged. HAVING keeps only doctors who wrote more than was
        // charged: 8 written and 6 charged stay in, 6 and 6 drop out. Passing 'all' for :c
        // switches the category condition off.
        QSqlQuery q = m_fx.dm().open(
            QStringLiteral("SELECT GHKS00, YSGZH0, count(*), count(*) FILTER (WHERE CFZT00 IN ('1', '2', '3')),"
                           " sum(CFZJE0) - coalesce(sum(CFZJE0) FILTER (WHERE CFZT00 IN ('1', '2', '3')), 0)"
                           " FROM YF_MZCF00 WHERE CFZJE0 > 0 AND SRRQ00 BETWEEN :a AND :b AND (:c = 'all' OR YPDLBH = :c)"
                           " GROUP BY 1, 2 HAVING count(*) > count(*) FILTER (WHERE CFZT00 IN ('1', '2', '3')) ORDER BY 1, 2"),
            {{QStringLiteral("a"), form.startPicker()->date().toString(kYmd)},
             {QStringLiteral("b"), m_fx.today().toString(kYmd)},
             {QStringLiteral("c"), category.isEmpty() ? QStringLiteral("all") : category}});
        QStringList want;
        int written = 0, charged = 0;
        while (q.next()) {
            const int w = q.value(2).toInt(), c = q.value(3).toInt();
            // The ratio is the uncharged share rounded to two decimals: 3 written and 2 charged
            // give 10000 / 3, rounded to 3333, then "33.33%". Trailing zeros disappear, so a half
            // reads "50%". A group has at least one row, so w is never zero.
            want << QStringLiteral("%1/%2 %3 %4 %5%").arg(q.value(0).toString(), q.value(1).toString()).arg(w).arg(c)
                        .arg(QString::number(std::round((w - c) * 10000.0 / w) / 100.0));
            written += w;
            charged += c;
        }
        QVERIFY(!want.isEmpty());
        const DataGrid *grid = form.grid();
        QStringList got;
        // Stops before the last row, which is the total and is checked separately. The pattern has
        // no "%" at its end because the displayed ratio already carries one.
        for (int r = 0; r + 1 < grid->rowCount(); ++r)
            got << QStringLiteral("%1/%2 %3 %4 %5").arg(trimmedColumn(grid, "GHKS00").at(r), trimmedColumn(grid, "YSGZH0").at(r),
                                                        trimmedColumn(grid, "KFSL00").at(r), trimmedColumn(grid, "JZSL00").at(r),
                                                        shownColumn(grid, "CLBL00").at(r));
        QCOMPARE(got, want);
        const int total = grid->rowCount() - 1;
        QCOMPARE(trimmedColumn(grid, "KFYSXM").at(total), QStringLiteral("合计："));
        // The total row has the marker 999999 where other rows have the doctor's number.
        QCOMPARE(trimmedColumn(grid, "YSGZH0").at(total), QStringLiteral("999999"));
        // Compared as numbers, so "12" and "12.00" count as equal.
        QCOMPARE(trimmedColumn(grid, "KFSL00").at(total).toDouble(), double(written));
        QCOMPARE(trimmedColumn(grid, "CL0000").at(total).toDouble(), double(written - charged));
    }

    // A doctor's row opens his invalid prescriptions; ticks by Space and "全选", and the print
    // rows of the ticked non-herbal ones in list order with an empty row between two.
    void unchargedListTicksAndPrintRows()
    {
        TFrmYS_WXCFTJ stats;
        stats.show();
        stats.startPicker()->setDate(m_fx.today().addDays(-20));
        stats.stopPicker()->setDate(m_fx.today());
        QVERIFY(stats.BitBtn1Click());
        const DataGrid *grid = stats.grid();
        // Looks for the doctor with the most uncharged prescriptions, since the ticking needs at
        // least two. On a tie the earlier row stays.
        int row = 0;
        for (int r = 0; r + 1 < grid->rowCount(); ++r)
            if (trimmedColumn(grid, "CL0000").at(r).toDouble() > trimmedColumn(grid, "CL0000").at(row).toDouble())
                row = r;
        // The total row again opens nothing.
        QVERIFY(!stats.DBGridEh1DblClick(grid->rowCount() - 1));
        TFrm_CFMXFX *list = stats.DBGridEh1DblClick(row);
        QVERIFY(list);
        const QString dept = trimmedColumn(grid, "GHKS00").at(row), doctor = trimmedColumn(grid, "YSGZH0").at(row);
        // The same doctor, department and date range as the chosen row, limited to states 0 and 9
        // and ordered by number. The tick checks below rely on this order to match grid rows with
        // entries of `want`.
        const QStringList want = numbers(
            QStringLiteral("SELECT CFLSH0 FROM YF_MZCF00 WHERE GHKS00 = CAST(:d AS integer) AND YSGZH0 = CAST(:y AS integer)"
                           " AND SRRQ00 BETWEEN :a AND :b AND CFZT00 IN ('0', '9') AND CFZJE0 > 0 ORDER BY CFLSH0"),
            {{QStringLiteral("d"), dept}, {QStringLiteral("y"), doctor},
             {QStringLiteral("a"), m_fx.today().addDays(-20).toString(kYmd)}, {QStringLiteral("b"), m_fx.today().toString(kYmd)}});
        PrescriptionList *prescriptions = list->list();
        QCOMPARE(trimmedColumn(prescriptions->listGrid(), "CFLSH0"), want);
        // Two rows at least, so that the first and the last row used below are different
        // prescriptions.
        QVERIFY(want.size() >= 2);
        // The tick is kept in the XZ0000 column as "Y" or "N", and a freshly opened list has none
        // set.
        QCOMPARE(trimmedColumn(prescriptions->listGrid(), "XZ0000"), QStringList(want.size(), QStringLiteral("N")));

        // Nothing ticked: nothing to print.
        MessageRecorder messages;
        list->BtnPrintClick();
        QVERIFY(messages.isEmpty());

        // Space ticks the focused row; "全选" ticks all and clearing it clears all.
        QTableView *view = prescriptions->listGrid()->view();
        view->setFocus();
        // Space acts on the current row of the focused view. The last row is used, so a tick that
        // always landed on the first row would be noticed.
        prescriptions->listGrid()->setCurrentCell(want.size() - 1, 1);
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(prescriptions->isTicked(want.size() - 1));
        // One row is already ticked at this point. Selecting all must set every row to "Y" and not
        // flip each one, which would clear that row.
        list->selectAllBox()->click();
        QCOMPARE(trimmedColumn(prescriptions->listGrid(), "XZ0000"), QStringList(want.size(), QStringLiteral("Y")));
        list->selectAllBox()->click();
        QCOMPARE(trimmedColumn(prescriptions->listGrid(), "XZ0000"), QStringList(want.size(), QStringLiteral("N")));

        // Two ticked: their lines in list order, one empty row between; herbal ones left out.
        prescriptions->setTicked(0, true);
        prescriptions->setTicked(want.size() - 1, true);
        QStringList expected;
        // Category "2" is herbal and is not printed, so up to two numbers are expected and
        // possibly none.
        for (const int r : {0, int(want.size()) - 1})
            if (trimmedColumn(prescriptions->listGrid(), "LBBH00").at(r) != u"2")
                expected << want.at(r);
        // Builds the job without printing it, so that its numbers, values and query can be looked
        // at directly.
        const UnchargedPrintJob job = list->printJob();
        QCOMPARE(job.numbers, expected);
        QCOMPARE(job.values.value(QStringLiteral("KFYS00")).toString(), trimmedColumn(grid, "KFYSXM").at(row));
        // Runs the job's own query with the job's own values, just as a report would, and takes
        // the drug name from the first column.
        QSqlQuery lines = m_fx.dm().open(job.detailSql, job.values);
        QStringList printed;
        while (lines.next())
            printed << lines.value(0).toString();
        QStringList wantLines;
        for (const QString &n : expected) {
            // The empty row goes in front of each prescription but the first. With drugs a1 and a2
            // in one and b1 in the next, the rows are a1, a2, an empty one, b1.
            if (!wantLines.isEmpty())
                wantLines << QString();
            wantLines << numbers(QStringLiteral("SELECT trim(YPMC00) FROM YF_MZCFMX WHERE CFLSH0 = CAST(:n AS bigint) ORDER BY CFID00"),
                                 {{QStringLiteral("n"), n}});
        }
        QCOMPARE(printed, wantLines);

        // When both ticked prescriptions are herbal there is nothing to print, and the template
        // checks below would not apply.
        if (expected.isEmpty())
            return;
        // Without a template number the user is told; with one the template batch previews.
        const QString kept = StatSetting::ZH_ZDYDY_WXCFMX;
        // "0" means that no template number is set, so printing ends in one message.
        StatSetting::ZH_ZDYDY_WXCFMX = QStringLiteral("0");
        list->BtnPrintClick();
        QCOMPARE(messages.count(), 1);
        StatSetting::ZH_ZDYDY_WXCFMX = QStringLiteral("951");
        int previews = 0;
        // The driver is handed each dialog the program would show, so the test can read the
        // preview without a user closing it. It counts the previews and looks for the doctor's
        // name inside any text on their pages.
        setShellDialogDriver([&](QDialog &dialog) {
            if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&dialog)) {
                ++previews;
                const QStringList texts = allTexts(preview->document());
                QVERIFY(std::any_of(texts.begin(), texts.end(),
                                    [&](const QString &t) { return t.contains(trimmedColumn(grid, "KFYSXM").at(row)); }));
            }
        });
        list->BtnPrintClick();
        // Put back before the last checks, so a failure there does not carry the template number
        // into other tests.
        StatSetting::ZH_ZDYDY_WXCFMX = kept;
        QCOMPARE(previews, 1);
        // Still the one message from the run without a template: the second print must not add
        // another.
        QCOMPARE(messages.count(), 1);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include that follows is needed
// to bring in its meta-object code.
QV_TEST(TestPrescriptionModes);

#include "tst_prescription_modes.moc"
