// The patient hub on the demo hospital: the inpatient list for each status, ward, inpatient
// number, fee class, diagnosis and balance bound against the rows counted straight from the
// tables, its footer sums and a patient's available balance; the detail pages of a demo
// patient; the registrations with their totals strip, the registration chart, and the prints.
#include <QApplication>
#include <QChart>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

#include "controls/input_edit.h"
#include "data/exact_number.h"
#include "kit/screen_registry.h"
#include "patients/detail_pages.h"
#include "patients/patient_hub.h"
#include "patients/registration_chart.h"
#include "patients/registration_view.h"
#include "reporting/chart_view.h"
#include "reporting/grid_printer.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Drives the hub through its own controls and compares what it shows with SQL run separately
// through the fixture's data module. A test first changes the demo rows it needs, then opens the
// hub, sets filters or pages, and reads the grids with helpers that wait for loading to finish.
// The shared base class owns the fixture and the current hub, and deletes the hub before the
// fixture cleans up. Prints are observed from a queued callback, because the print window blocks
// the press that opens it.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// What the grid printer showed for a press of a print command.
struct PrintedReport {
    // Stays false when no print window came up, which is how the tests recognise a refused print;
    // the other fields then keep their empty values.
    bool shown = false;
    QString title;
    QString subtitle;
    int sheetRows = 0;
    qint64 pdfSize = 0;
};

// Runs the press and reports on the modal print window it opens, if there is one. The window's
// sheet is read while it is open, because the window is closed again before press returns.
PrintedReport printedReport(const std::function<void()> &press)
{
    PrintedReport report;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    // Queued before the press: a modal window runs its own event loop inside press(), and that
    // loop is what delivers this callback. Queued afterwards, it would not run until someone had
    // closed the window by hand.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget());
        if (!window)
            return;
        report.shown = true;
        const Sheet &sheet = window->sheet();
        report.sheetRows = sheet.rowCount();
        // The first two rows of the sheet hold the title and the conditions line, so sheetRows
        // counts these as well as the list's rows.
        report.title = sheet.text(0, 0);
        report.subtitle = sheet.text(1, 0);
        {
            // The block ends the writer's life before the window closes, so the PDF is finished on
            // disk by the time its size is read.
            QPdfWriter pdf(path);
            window->printTo(pdf);
        }
        // Ends the modal loop, which lets press() return.
        window->reject();
    });
    press();
    // A file that was not written has size 0, so a refused print yields 0 here without a separate
    // check. The size must be read before the temporary folder goes out of scope and takes the
    // file with it.
    report.pdfSize = QFile(path).size();
    return report;
}

// The values of a grid's column, as shown.
QStringList columnTexts(DataGrid *grid, const QString &field)
{
    // All batches must be in before rows are counted. The result has one entry per grid row in
    // grid order, so callers may use an index in it as a row number. Trimming drops the blanks
    // that pad fixed-width columns; firstColumn trims too, so the two lists compare directly.
    grid->finishLoading();
    QStringList values;
    const int column = grid->findColumn(field);
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->value(r, column).toString().trimmed();
    return values;
}

// A value that is no number, such as the null that sum() gives over no rows, becomes a default
// number instead of an error. A test that must tell "nothing" from zero therefore needs a row
// check of its own.
ExactNumber exact(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

// Rows of a grid once every batch has arrived.
int shownRows(DataGrid *grid)
{
    grid->finishLoading();
    return grid->rowCount();
}

}  // namespace

// Base of the hub's test classes: it keeps the fixture and the hub under test, and supplies the
// framework's set-up and clean-up slots so that the derived classes hold only tests and their own
// queries.
class PatientHubTest : public QObject {
    Q_OBJECT
protected:
    qvtest::ScreenFixture m_fx;
    // Becomes null by itself if the hub is destroyed during a test, so cleanup cannot delete it
    // twice.
    QPointer<Tfrm_brxx> m_hub;

    // Call it once per test, after any change of rows or user that the hub should see from the
    // start. Assigning a second hub would not delete the first, and cleanup deletes only the one
    // held here.
    Tfrm_brxx *openHub()
    {
        m_hub = new Tfrm_brxx;
        m_hub->resize(1280, 900);
        m_hub->show();
        // A window that does not appear only leaves a warning; the test goes on and its own checks
        // decide.
        if (!QTest::qWaitForWindowExposed(m_hub))
            qWarning("the hub is not shown");
        return m_hub;
    }
    // The first column of every row of an independent query.
    QStringList firstColumn(const QString &sql, const SqlParams &params = {})
    {
        // Rows keep the query's order, so a query compared with a grid needs an "order by" that
        // matches the grid's, unless both sides are sorted afterwards.
        QStringList values;
        QSqlQuery q = m_fx.dm().open(sql, params);
        while (q.next())
            values << q.value(0).toString().trimmed();
        return values;
    }
    QVariant scalar(const QString &sql, const SqlParams &params = {}) { return m_fx.dm().queryValue(sql, params); }
    // Imitates choosing an entry in a coded edit. The values are the shown text followed by the
    // code, for example 外科病区 and 132: the first becomes the visible text and the whole list the
    // selection.
    void pickCoded(const QString &edit, const QStringList &values)
    {
        auto *input = m_hub->control<TInputEditBDE>(edit);
        input->setText(values.value(0));
        input->setSelectedValues(values);
    }
    // The click is handled before this returns, so results can be read at once. For the same
    // reason it blocks for as long as the button's handler keeps a modal window open.
    void press(const QString &button) { QTest::mouseClick(m_hub->control<QPushButton>(button), Qt::LeftButton); }

protected Q_SLOTS:
    // These slots are protected because Qt Test runs only private slots as tests, while it looks
    // up the set-up and clean-up slots by name, inherited ones included.
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // The hub goes first, so it is no longer alive while the fixture cleans up. If a test
        // opened no hub the pointer is null and the delete does nothing.
        delete m_hub;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }
};

// --- the inpatient list ------------------------------------------------------------------------------

class TestInpatientList : public PatientHubTest {
    Q_OBJECT

    // Admissions in the list's order, counted from the admission table: by ward name, bed and
    // admission without a ward, by admission with one.
    QStringList expectedAdmissions(const QString &statuses, const QString &where, bool byAdmission)
    {
        // Both statuses and where are inserted as raw SQL, so statuses must arrive quoted, as in
        // '4','5'. Passing the three texts to one arg() call replaces the markers in a single
        // pass, which keeps a percent sign inside one text from being taken for a marker.
        return firstColumn(QStringLiteral("select z.ZYID00 from ZY_BRXXB0 z where z.BRZT00 in (%1) and (%2) order by %3")
                               .arg(statuses, where,
                                    byAdmission ? QStringLiteral("z.ZYID00")
                                                : QStringLiteral("(select BMMC00 from BM_BMBM00 where BMBH00 = z.DQBQ00),"
                                                                 " z.RYCWH0, z.ZYID00")));
    }

private Q_SLOTS:
    void listHoldsTheMatchingAdmissions_data()
    {
        // Each row states its filters twice: the flags tell the test which edits to fill, and
        // where is the same choice in SQL. They must agree, or the test compares two different
        // questions. The SQL "true" stands for no filter at all. The list travels as an int
        // because the column is declared with that type.
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<bool>("ward");
        QTest::addColumn<bool>("feeClass");
        QTest::addColumn<bool>("diagnosis");
        QTest::addColumn<QString>("where");
        using L = Tfrm_brxx::InpatientList;
        QTest::newRow("in hospital, all wards") << int(L::InHospital) << "'2'" << false << false << false << "true";
        QTest::newRow("registered for discharge") << int(L::DischargeRegistered) << "'3'" << false << false << false << "true";
        QTest::newRow("in hospital, one ward") << int(L::InHospital) << "'2'" << true << false << false << "z.DQBQ00 = 132";
        QTest::newRow("in hospital, fee class") << int(L::InHospital) << "'2'" << false << true << false << "z.FBBH00 = '02'";
        // All three filters at once must narrow the list together: ward 132, fee class 02 and
        // diagnosis K35.9 are joined with "and".
        QTest::newRow("in hospital, ward, fee class and diagnosis")
            << int(L::InHospital) << "'2'" << true << true << true << "z.DQBQ00 = 132 and z.FBBH00 = '02' and z.RYZD00 = 'K35.9'";
    }
    void listHoldsTheMatchingAdmissions()
    {
        QFETCH(int, list);
        QFETCH(QString, statuses);
        QFETCH(bool, ward);
        QFETCH(bool, feeClass);
        QFETCH(bool, diagnosis);
        QFETCH(QString, where);
        openHub();
        MessageRecorder messages;
        // Showing the list already loads it with the filters as they stand. The picks below come
        // later, so BitBtn7 has to be pressed to load it again with them.
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList(list));
        if (ward)
            pickCoded(QStringLiteral("sinput"), {QStringLiteral("外科病区"), QStringLiteral("132")});
        if (feeClass)
            pickCoded(QStringLiteral("FbInput"), {QStringLiteral("职工医保"), QStringLiteral("02")});
        if (diagnosis)
            pickCoded(QStringLiteral("edtZDMC"), {QStringLiteral("急性阑尾炎"), QStringLiteral("K35.9")});
        press(QStringLiteral("BitBtn7"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // The ward flag also selects the order: with a ward picked the rows are expected by
        // admission number, without one by ward name, bed and admission.
        const QStringList expected = expectedAdmissions(statuses, where, ward);
        // Without this, a filter matching nothing on both sides would pass as two equal empty
        // lists.
        QVERIFY2(!expected.isEmpty(), "the demo has such admissions");
        QCOMPARE(columnTexts(m_hub->inpatientGrid(), QStringLiteral("ZYID00")), expected);
    }

    // The footer sums the charges, deposits and balances of the rows; a row's available balance
    // is its patient's current admission's payments less its charges.
    void footerAndBalancesAddUp()
    {
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        DataGrid *grid = m_hub->inpatientGrid();
        grid->finishLoading();
        QVERIFY(shownRows(grid) > 1);
        // The sums below are taken over exactly the admissions on screen, so the footer is checked
        // against its own rows and not against a second version of the list's filter.
        const QString ids = columnTexts(grid, QStringLiteral("ZYID00")).join(u',');
        // The footer groups its digits with commas, which are removed before parsing: "12,345.60"
        // is read as 12345.60.
        const auto footer = [&](const QString &field) {
            return exact(grid->footerText(grid->findColumn(field)).remove(u','));
        };
        QCOMPARE(footer(QStringLiteral("FYZE00")).toString(),
                 exact(scalar(QStringLiteral("select sum(HJJE00) from ZY_BRFY00 where ZYID00 in (%1)").arg(ids))).toString());
        // The deposit column counts only payments whose ZFFS00 is 1, 2 or 8. The available balance
        // further down takes the payments of the admission without that condition, so the two
        // amounts need not agree.
        QCOMPARE(footer(QStringLiteral("YJJ000")).toString(),
                 exact(scalar(QStringLiteral("select sum(JFJE00) from ZY_BRJFB0 where ZFFS00 in ('1','2','8') and ZYID00 in (%1)")
                                  .arg(ids)))
                     .toString());
        // Under the name column the footer shows the number of rows instead of a sum.
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("XM0000"))), QString::number(shownRows(grid)));

        // The diagnosis shown is the first of the admission diagnoses in their order.
        QCOMPARE(columnTexts(grid, QStringLiteral("BRZDMC")),
                 firstColumn(QStringLiteral("select (select d.ZDMC00 from BQ_BRZDXX d where d.ZYID00 = z.ZYID00 and d.ZDLB00 = '2'"
                                            " and d.ZDXH00 = 1) from unnest(string_to_array(:ids, ',')::bigint[]) with ordinality"
                                            " u(id, n) join ZY_BRXXB0 z on z.ZYID00 = u.id order by u.n"),
                             {{QStringLiteral("ids"), ids}}));

        // The balance is checked for the first row only. It starts from the patient, not from the
        // row's admission, because the column belongs to the patient's current stay.
        const qint64 patient = grid->value(0, grid->findColumn(QStringLiteral("BRID00"))).toLongLong();
        // The current stay is the highest admission number whose status is still below '4', the
        // statuses from '4' on being those of the discharged list.
        const QVariant current = scalar(QStringLiteral("select max(ZYID00) from ZY_BRXXB0 where BRID00 = :p and BRZT00 < '4'"),
                                        {{QStringLiteral("p"), patient}});
        // Each sum is coalesced on its own, since null in either would make the whole difference
        // null. Payments of 500 with no charges give 500, and charges of 80 with no payments give
        // -80.
        const ExactNumber balance = exact(scalar(QStringLiteral("select (select coalesce(sum(JFJE00),0) from ZY_BRJFB0 where ZYID00 = :z)"
                                                                " - (select coalesce(sum(HJJE00),0) from ZY_BRFY00 where ZYID00 = :z)"),
                                                 {{QStringLiteral("z"), current}}));
        QCOMPARE(exact(grid->value(0, grid->findColumn(QStringLiteral("KYYE00")))).toString(), balance.toString());
    }

    void balanceBoundKeepsTheRowsAtOrBelowIt()
    {
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        auto *bound = m_hub->control<QLineEdit>(QStringLiteral("edt_kyye"));
        bound->setFocus();
        // Letters are swallowed: only digits and the point reach the edit.
        QTest::keyClicks(bound, QStringLiteral("2x00a0"));
        // Of the six keys typed, x and a are dropped and 2, 0, 0, 0 remain.
        QCOMPARE(bound->text(), QStringLiteral("2000"));
        QCOMPARE(shownRows(m_hub->inpatientGrid()), 0);  // typing closed the list
        press(QStringLiteral("BitBtn7"));
        // The bound itself is included: a balance of exactly 2000 stays in the list and 2000.01
        // does not. An admission without payments or charges has balance 0 and stays too.
        const QStringList expected = firstColumn(QStringLiteral(
            "select z.ZYID00 from ZY_BRXXB0 z where z.BRZT00 = '2'"
            " and (select coalesce(sum(JFJE00),0) from ZY_BRJFB0 j where j.ZYID00 = z.ZYID00)"
            "   - (select coalesce(sum(HJJE00),0) from ZY_BRFY00 f where f.ZYID00 = z.ZYID00) <= 2000"
            " order by (select BMMC00 from BM_BMBM00 where BMBH00 = z.DQBQ00), z.RYCWH0, z.ZYID00"));
        QCOMPARE(columnTexts(m_hub->inpatientGrid(), QStringLiteral("ZYID00")), expected);
    }

    // "173" is looked for as "173" followed by nine blanks; the printed list of one row opens
    // the grid printer.
    void inpatientNumberIsPaddedAndOneRowPrints()
    {
        const QString admission = scalar(QStringLiteral("select min(ZYID00) from ZY_BRXXB0 where BRZT00 = '2'")).toString();
        // The stored number is 12 characters long, the three digits and nine blanks. It is changed
        // before the hub opens, so the list reads the new number on its first load.
        QVERIFY(m_fx.changeRows(QStringLiteral("ZY_BRXXB0"), QStringLiteral("ZYH000"), QStringLiteral("173         "),
                                QStringLiteral("ZYID00 = %1").arg(admission)));
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        m_hub->control<QLineEdit>(QStringLiteral("edt_ZYH000"))->setText(QStringLiteral("173"));
        press(QStringLiteral("BitBtn7"));
        // Exactly one row is expected, which also gives the print below the single-row list it is
        // meant to try.
        QCOMPARE(columnTexts(m_hub->inpatientGrid(), QStringLiteral("ZYID00")), QStringList{admission});

        // The blanks around the name are deliberate: the title expected below has none, so the
        // report must trim the name before joining it to the heading.
        HospitalShortName = QStringLiteral(" 青岚一院 ");
        const PrintedReport report = printedReport([&] { press(QStringLiteral("Button1")); });
        QVERIFY(report.shown);
        QCOMPARE(report.title, QStringLiteral("青岚一院在院病人查询表"));
        QVERIFY(report.pdfSize > 0);
    }

    void dischargedListFollowsItsRange()
    {
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::Discharged);
        auto *from = m_hub->control<QDateEdit>(QStringLiteral("datqs1"));
        auto *to = m_hub->control<QDateEdit>(QStringLiteral("datzz"));
        // The date pickers are usable for the discharged list; the end of this test checks that
        // they are disabled for the in-hospital one.
        QVERIFY(from->isEnabled());
        // Taken once, so that the pickers and the expected query mean the same days even if
        // midnight passes during the test.
        const QDate today = QDate::currentDate();
        from->setDate(today.addDays(-7));
        to->setDate(today.addDays(-1));
        press(QStringLiteral("BitBtn7"));
        // Both ends belong to the range, in the pickers as in "between". Days are stored as
        // yyyyMMdd text, whose alphabetical order is also the order of dates.
        const QStringList expected =
            firstColumn(QStringLiteral("select ZYID00 from ZY_BRXXB0 where BRZT00 in ('4','5') and CYRQ00 between :a and :b"
                                       " order by (select BMMC00 from BM_BMBM00 where BMBH00 = DQBQ00), RYCWH0, ZYID00"),
                        {{QStringLiteral("a"), ymd(today.addDays(-7))}, {QStringLiteral("b"), ymd(today.addDays(-1))}});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(columnTexts(m_hub->inpatientGrid(), QStringLiteral("ZYID00")), expected);

        // A start after the end finds nothing, and an empty list does not print.
        from->setDate(today);
        to->setDate(today.addDays(-7));
        press(QStringLiteral("BitBtn7"));
        QCOMPARE(shownRows(m_hub->inpatientGrid()), 0);
        QVERIFY(!printedReport([&] { press(QStringLiteral("Button1")); }).shown);

        // The in-hospital list ignores the pickers.
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        QVERIFY(!from->isEnabled());
        // The pickers still hold the reversed range that found nothing a moment ago, so the full
        // count shows that they play no part in this list.
        QCOMPARE(shownRows(m_hub->inpatientGrid()),
                 scalar(QStringLiteral("select count(*) from ZY_BRXXB0 where BRZT00 = '2'")).toInt());
    }

    // Enter moves from filter to filter and on to "刷新(&R)".
    void enterWalksTheToolbar()
    {
        openHub();
        m_hub->ShowInpatientSide();
        // Object names in the order Enter must visit them. The walk starts on the first, so six
        // names make five key presses, each followed by a check of where the focus landed.
        const QStringList chain{QStringLiteral("sinput"), QStringLiteral("FbInput"), QStringLiteral("edt_kyye"),
                                QStringLiteral("edt_ZYH000"), QStringLiteral("edtZDMC"), QStringLiteral("BitBtn7")};
        m_hub->activateWindow();
        // Until its window is active the application may have no focus widget, and the loop sends
        // its keys to that widget.
        QVERIFY(QTest::qWaitForWindowActive(m_hub));
        m_hub->control<QWidget>(chain.first())->setFocus();
        for (qsizetype k = 1; k < chain.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), chain.at(k));
        }
    }

    // The doctor browser is opened by name; a name without a screen is reported.
    void doctorBrowserOpensByName()
    {
        openHub();
        MessageRecorder messages;
        QTest::mouseClick(m_hub->control<QPushButton>(QStringLiteral("epShadowBtn3")), Qt::LeftButton);
        // Either outcome is right, depending on whether the doctor browser's screen is registered
        // in this test program. In both cases the hub must remain visible.
        if (IsScreenClassRegistered(QStringLiteral("TFrm_zyys")))
            QVERIFY(messages.isEmpty());
        else
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Frm_zyys没有注册,请在TfrmMAIN.FormShow中注册! ")});
        QVERIFY(m_hub->isVisible());
    }

    void failingListShowsTheError()
    {
        openHub();
        const QString schema = qvtest::cluster().schemaUser;
        // Renaming the view makes the list's query fail in the database itself. The hub is already
        // open by now, so it is the list load that meets the failure.
        QVERIFY(m_fx.admin(QStringLiteral("ALTER VIEW %1.VW_BM_ZY_BRXXB0_QVRN00 RENAME TO VW_BM_ZY_BRXXB0_GONE").arg(schema)));
        // The way back is recorded straight after the rename, so that a failing check further down
        // does not leave the view under its other name.
        m_fx.addUndo(QStringLiteral("ALTER VIEW %1.VW_BM_ZY_BRXXB0_GONE RENAME TO VW_BM_ZY_BRXXB0_QVRN00").arg(schema));
        MessageRecorder messages;
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        // One failure must give one message, and the grid must be left empty.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("异常"));
        QCOMPARE(shownRows(m_hub->inpatientGrid()), 0);
    }
};

// --- the inpatient detail pages ------------------------------------------------------------------------

class TestInpatientPages : public PatientHubTest {
    Q_OBJECT

    // Opens the discharged list around a discharge whose settlement refunded deposits, on its row.
    QString openOnRefundedPatient()
    {
        // Looks for a discharge with a payment marked JFBZ00 '1' and at least one order, so that
        // both the payment and order pages have something to show. The latest discharge wins, with
        // the lowest admission number among equals, which keeps the choice the same from run to
        // run.
        QSqlQuery q = m_fx.dm().open(QStringLiteral(
            "select z.ZYID00, z.CYRQ00 from ZY_BRXXB0 z join ZY_BRJFB0 j on j.ZYID00 = z.ZYID00 and j.JFBZ00 = '1'"
            " where z.BRZT00 = '4' and exists (select 1 from BQ_YPYZ00 o where o.ZYID00 = z.ZYID00)"
            " order by z.CYRQ00 desc, z.ZYID00 limit 1"));
        // An empty result tells the caller that the demo holds no such patient. No hub has been
        // opened at that point, so callers must check the result before they touch m_hub.
        if (!q.next())
            return {};
        const QString admission = q.value(0).toString();
        const QDate day = QDate::fromString(q.value(1).toString(), QStringLiteral("yyyyMMdd"));
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::Discharged);
        // The range ends on the day of the discharge and reaches five days back, so the patient is
        // in it, normally among others.
        m_hub->control<QDateEdit>(QStringLiteral("datqs1"))->setDate(day.addDays(-5));
        m_hub->control<QDateEdit>(QStringLiteral("datzz"))->setDate(day);
        press(QStringLiteral("BitBtn7"));
        // The position in the column's texts is the grid row. Making it current is what points the
        // detail pages at this patient.
        const int row = columnTexts(m_hub->inpatientGrid(), QStringLiteral("ZYID00")).indexOf(admission);
        m_hub->inpatientGrid()->setCurrentCell(row, 0);
        return admission;
    }

private Q_SLOTS:
    void pagesShowThePatientsRows()
    {
        const QString admission = openOnRefundedPatient();
        QVERIFY2(!admission.isEmpty(), "the demo has a refunded discharge with orders");
        MessageRecorder messages;
        press(QStringLiteral("epShadowBtn2"));
        DetailPanel *panel = m_hub->inpatientPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->currentPage(), 0);
        // The button of the page being shown is disabled, so this confirms that page 0 is the one
        // in front.
        QVERIFY(!panel->pageButton(0)->isEnabled());
        QCOMPARE(panel->basicText(QStringLiteral("姓名")),
                 scalar(QStringLiteral("select p.BRXM00 from BM_BRXXB0 p join ZY_BRXXB0 z on z.BRID00 = p.BRID00 where z.ZYID00 = %1")
                            .arg(admission))
                     .toString());

        // Payments: the refund is drawn red, the deposits in the grid's colour.
        QTest::mouseClick(panel->pageButton(inpatient_page::Payments), Qt::LeftButton);
        DataGrid *payments = panel->grid(inpatient_page::Payments);
        QCOMPARE(shownRows(payments),
                 scalar(QStringLiteral("select count(*) from ZY_BRJFB0 where ZYID00 = %1").arg(admission)).toInt());
        auto *delegate = qobject_cast<RefundRowDelegate *>(payments->view()->itemDelegate());
        QVERIFY(delegate);
        const QStringList kinds = columnTexts(payments, QStringLiteral("CZLX00"));
        // Makes sure the loop below meets at least one refund; otherwise the red branch could go
        // untested.
        QVERIFY(kinds.contains(RefundKindText));
        // An invalid QColor means that the delegate sets no colour of its own, which leaves the
        // grid's. Only the first column of each row is asked.
        for (int r = 0; r < kinds.size(); ++r)
            QCOMPARE(delegate->textColor(payments->view()->model()->index(r, 0)),
                     kinds.at(r) == RefundKindText ? QColor(Qt::red) : QColor());

        // Long-term and short-term orders.
        for (const auto &[page, kind] : {std::pair{int(inpatient_page::LongTermOrders), "0"},
                                         std::pair{int(inpatient_page::ShortTermOrders), "1"}}) {
            // The two order pages read the same table and differ in the mark CLBZ00, '0' for
            // long-term and '1' for short-term orders.
            panel->ShowPage(page);
            QCOMPARE(shownRows(panel->grid(page)),
                     scalar(QStringLiteral("select count(*) from BQ_YPYZ00 where ZYID00 = %1 and CLBZ00 = '%2'").arg(admission, kind))
                         .toInt());
            QVERIFY(shownRows(panel->grid(page)) > 0);
        }

        // Fee statistics add up to the admission's charges.
        panel->ShowPage(inpatient_page::FeeStatistics);
        DataGrid *fees = panel->grid(inpatient_page::FeeStatistics);
        // Summed as exact numbers, since adding binary fractions could miss the database's total
        // by a tiny amount. Column 1 of the statistics holds the amounts.
        ExactNumber total;
        for (int r = 0; r < shownRows(fees); ++r)
            total += exact(fees->value(r, 1));
        QCOMPARE(total.toString(),
                 exact(scalar(QStringLiteral("select sum(HJJE00) from ZY_BRFY00 where ZYID00 = %1").arg(admission))).toString());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // Charges load for their range only on "刷新(&R)", and a row change empties them.
    void chargesFollowTheirRangeAndEmptyOnARowChange()
    {
        const QString admission = openOnRefundedPatient();
        QVERIFY(!admission.isEmpty());
        press(QStringLiteral("epShadowBtn2"));
        DetailPanel *panel = m_hub->inpatientPanel();
        panel->ShowPage(inpatient_page::Charges);
        DataGrid *charges = panel->grid(inpatient_page::Charges);
        // The page is open but nothing has been requested yet, so it must be empty although the
        // patient has charges.
        QCOMPARE(shownRows(charges), 0);
        const QString first = scalar(QStringLiteral("select min(CZRQ00) from ZY_BRFY00 where ZYID00 = %1").arg(admission)).toString();
        const QDate from = QDate::fromString(first, QStringLiteral("yyyyMMdd"));
        // Starts on the first day with charges, so the range is known to cover some. Both ends
        // count, which makes it two days.
        panel->setRange(inpatient_page::Charges, from, from.addDays(1));
        QTest::mouseClick(m_hub->control<QPushButton>(QStringLiteral("BitBtn11")), Qt::LeftButton);
        charges->finishLoading();
        // Counts the charge lines, not their headings: a voucher with three lines adds three. The
        // heading only ties the line to the admission, while the range applies to the day on the
        // line.
        const int expected = scalar(QStringLiteral("select count(*) from ZY_FYMX00 m join ZY_BRFY00 f on f.DJH000 = m.DJH000"
                                                   " where f.ZYID00 = %1 and m.CZRQ00 between '%2' and '%3'")
                                        .arg(admission, ymd(from), ymd(from.addDays(1))))
                                 .toInt();
        // An untouched page also has 0 rows, so a result of 0 would prove nothing about the
        // refresh.
        QVERIFY(expected > 0);
        QCOMPARE(shownRows(charges), expected);

        DataGrid *list = m_hub->inpatientGrid();
        QVERIFY(shownRows(list) > 1);
        // Goes to row 1 from row 0 and to row 0 from anywhere else, so the current row is sure to
        // change. That needs the two rows checked above.
        list->setCurrentCell(list->currentRow() == 0 ? 1 : 0, 0);
        QCOMPARE(shownRows(charges), 0);
    }

    // The charges show each line's execution day and time; the medical-technology page lists
    // every order of the admission that was not withdrawn, whatever its kind mark.
    void chargesExecutionAndTechOrders()
    {
        const QString admission = openOnRefundedPatient();
        QVERIFY(!admission.isEmpty());
        // One order of the admission marked as another kind of order.
        const QString order = scalar(QStringLiteral("select min(YZID00) from BQ_YJYZ00 where ZYID00 = %1 and MCSL00 <> 0")
                                         .arg(admission)).toString();
        QVERIFY(!order.isEmpty());
        // Changed before the detail pages are opened. A page that filtered on YJBZ00 could now
        // leave this order out and come up one short of the count below, which ignores the mark.
        QVERIFY(m_fx.changeRows(QStringLiteral("BQ_YJYZ00"), QStringLiteral("YJBZ00"), QStringLiteral("0"),
                                QStringLiteral("YZID00 = %1").arg(order)));
        press(QStringLiteral("epShadowBtn2"));
        DetailPanel *panel = m_hub->inpatientPanel();
        panel->ShowPage(inpatient_page::TechOrders);
        QCOMPARE(shownRows(panel->grid(inpatient_page::TechOrders)),
                 scalar(QStringLiteral("select count(*) from BQ_YJYZ00 where ZYID00 = %1 and MCSL00 <> 0").arg(admission)).toInt());

        panel->ShowPage(inpatient_page::Charges);
        const QString first = scalar(QStringLiteral("select min(CZRQ00) from ZY_BRFY00 where ZYID00 = %1").arg(admission)).toString();
        const QDate from = QDate::fromString(first, QStringLiteral("yyyyMMdd"));
        // One line of the range carried out at a day and time of its own.
        const QString line = scalar(QStringLiteral(
            "select min(m.DJH000 * 1000 + m.XMXH00) from ZY_FYMX00 m join ZY_BRFY00 f on f.DJH000 = m.DJH000"
            " where f.ZYID00 = %1 and m.CZRQ00 = '%2'").arg(admission, first)).toString();
        // The same packing as in the query above, so the change reaches just the line found there.
        const QString thatLine = QStringLiteral("DJH000 * 1000 + XMXH00 = %1").arg(line);
        // Day and time get values that differ from the charge's own day, so the column cannot pass
        // by showing the charging date instead.
        QVERIFY(m_fx.changeRows(QStringLiteral("ZY_FYMX00"), QStringLiteral("ZXRQ00"), QStringLiteral("20240607"), thatLine));
        QVERIFY(m_fx.changeRows(QStringLiteral("ZY_FYMX00"), QStringLiteral("ZXSJ00"), QStringLiteral("10:11:12"), thatLine));
        panel->setRange(inpatient_page::Charges, from, from.addDays(1));
        QTest::mouseClick(m_hub->control<QPushButton>(QStringLiteral("BitBtn11")), Qt::LeftButton);
        DataGrid *charges = panel->grid(inpatient_page::Charges);
        QStringList shown = columnTexts(charges, QStringLiteral("ZXRQSJ"));
        // Joining with || gives null if either part is null, and coalesce turns that into empty
        // text: a line without an execution day or time is expected as a blank cell.
        QStringList expected = firstColumn(QStringLiteral(
            "select coalesce(m.ZXRQ00 || ' ' || m.ZXSJ00, '') from ZY_FYMX00 m join ZY_BRFY00 f on f.DJH000 = m.DJH000"
            " where f.ZYID00 = %1 and m.CZRQ00 between '%2' and '%3'").arg(admission, ymd(from), ymd(from.addDays(1))));
        // The query has no order of its own, so both lists are sorted before the comparison; only
        // the contents count, not the sequence.
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        // Equal lists could both be blank throughout. This shows that the changed line appears
        // with day and time joined by one space.
        QVERIFY(shown.contains(QStringLiteral("20240607 10:11:12")));
    }

    // The loose prescriptions sum the amounts (price × quantity) of the lines.
    void loosePrescriptionsSumTheAmounts()
    {
        openHub();
        m_hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        DataGrid *list = m_hub->inpatientGrid();
        list->finishLoading();
        QVERIFY(shownRows(list) > 0);
        const QString admission = list->value(0, list->findColumn(QStringLiteral("ZYID00"))).toString();
        // Opens the detail panel for the list's current row, which is taken to be the first one
        // since no other has been chosen.
        m_hub->SwitchDetailPanels();
        DetailPanel *panel = m_hub->inpatientPanel();
        panel->ShowPage(inpatient_page::LoosePrescriptions);
        DataGrid *grid = panel->grid(inpatient_page::LoosePrescriptions);
        const int column = grid->findColumn(QStringLiteral("CFYPJE"));
        // Price times quantity can have more than two decimals, so both sides are rounded to two
        // before they are compared: 3 at 1.2345 is 3.7035, compared as 3.70. The query keeps only
        // prescriptions whose CXBZ00 is 'Z', with null and blank read as 'Z'.
        QCOMPARE(exact(grid->footerText(column).remove(u',')).rounded(2).toString(),
                 exact(scalar(QStringLiteral("select sum(l.LSDJ00 * l.YPZSL0) from YF_ZYCF00 c join YF_ZYCFMX l on l.CFLSH0 = c.CFLSH0"
                                             " where c.ZYID00 = %1 and coalesce(nullif(trim(c.CXBZ00), ''), 'Z') = 'Z'")
                                  .arg(admission)))
                     .rounded(2)
                     .toString());
        // Rules out an empty page, whose missing sum would equal the query's missing sum.
        QVERIFY(shownRows(grid) > 0);
    }
};

// --- registrations and chart ------------------------------------------------------------------------------

class TestRegistrations : public PatientHubTest {
    Q_OBJECT

    // The strip as the ledger's rows of a day give it: registrations first, then cancellations.
    QString expectedStrip(const QString &day, const QString &clinic)
    {
        // The parameter clinic is an SQL condition on the registration, the same text that the
        // expected list uses. Only the day is bound as a parameter.
        const SqlParams params{{QStringLiteral("d"), day}};
        const QString registered = QStringLiteral(
            "select count(*), coalesce(sum(l.GHF000),0) from SF_BRXXB0 g join BM_GHLBB0 l on l.LBBH00 = g.GHLB00"
            " where g.GHRQ00 = :d and %1").arg(clinic);
        // Cancellations count on the day they were made, whatever the day of the registration. One
        // registered and cancelled on the same day is in both queries, so it appears in both
        // counts and its fee nets to 0.
        const QString cancelled = QStringLiteral(
            "select count(*), coalesce(sum(l.GHF000),0) from SF_BRXXB0 g join BM_GHLBB0 l on l.LBBH00 = g.GHLB00"
            " where g.THBZ00 = '1' and g.THRQ00 = :d and %1").arg(clinic);
        QSqlQuery r = m_fx.dm().open(registered, params);
        QSqlQuery c = m_fx.dm().open(cancelled, params);
        // A count without grouping returns one row even when nothing matches, so these calls have
        // a row to move to.
        r.next();
        c.next();
        QString counts;
        // A count of zero leaves its part out altogether. With 12 registrations and 2
        // cancellations the text holds 挂号: 12 人、 followed by 退号: -2 人、.
        if (r.value(0).toInt() > 0)
            counts += QStringLiteral("挂号: %1 人、").arg(r.value(0).toInt());
        if (c.value(0).toInt() > 0)
            counts += QStringLiteral("退号: -%1 人、").arg(c.value(0).toInt());
        // Fees of cancelled registrations are taken off: 60 registered and 10 cancelled leave 50.
        // The database does the subtraction.
        const ExactNumber amount = exact(scalar(QStringLiteral("select %1 - %2").arg(r.value(1).toString(), c.value(1).toString())));
        // With neither registrations nor cancellations the amount is a plain 0 without decimals;
        // otherwise it goes through the two-decimal format.
        return QStringLiteral("[挂号次数:] ") + counts + QStringLiteral("[金额合计:] ") +
               (counts.isEmpty() ? QStringLiteral("0") : amount.rounded(2).toText(2, 2, false)) + QStringLiteral("元");
    }

private Q_SLOTS:
    void dayListsItsRegistrationsWithTotals_data()
    {
        QTest::addColumn<QString>("clinicName");
        QTest::addColumn<QString>("clinicNumber");
        QTest::addColumn<QString>("where");
        // The first two columns are what goes into the clinic edit, and where is the matching
        // condition. 其他科室 has a text but no number, and is expected to find department 141, which
        // the test puts outside the clinic list.
        QTest::newRow("all clinics") << QString() << QString() << "true";
        QTest::newRow("one clinic") << QStringLiteral("内科门诊") << QStringLiteral("111") << "g.GHKS00 = 111";
        QTest::newRow("other clinics") << QStringLiteral("其他科室") << QString() << "g.GHKS00 = 141";
    }
    void dayListsItsRegistrationsWithTotals()
    {
        QFETCH(QString, clinicName);
        QFETCH(QString, clinicNumber);
        QFETCH(QString, where);
        // The latest day before today with a cancellation, so that in the unfiltered case the
        // strip has to show its second part.
        const QString day = scalar(QStringLiteral("select max(THRQ00) from SF_BRXXB0 where THBZ00 = '1' and THRQ00 < :t"),
                                   {{QStringLiteral("t"), ymd(QDate::currentDate())}})
                                .toString();
        QVERIFY(!day.isEmpty());
        // A registration of a department outside the clinic list.
        const QString moved = scalar(QStringLiteral("select min(GHID00) from SF_BRXXB0 where GHRQ00 = :d"),
                                     {{QStringLiteral("d"), day}}).toString();
        // Moves the day's first registration to department 141, which gives the "other clinics"
        // case a row to find. Its day is unchanged, so it also remains part of the "all clinics"
        // case.
        QVERIFY(m_fx.changeRows(QStringLiteral("SF_BRXXB0"), QStringLiteral("GHKS00"), QStringLiteral("141"),
                                QStringLiteral("GHID00 = %1").arg(moved)));
        openHub();
        MessageRecorder messages;
        m_hub->ShowRegistrations();
        RegistrationView *view = m_hub->registrations();
        const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        view->fromPicker()->setDate(date);
        view->toPicker()->setDate(date);
        auto *clinic = view->clinicEdit();
        clinic->setText(clinicName);
        // Without a number the selection is emptied and the text alone carries the choice; with
        // one, name and number are set as if picked from the list.
        clinic->setSelectedValues(clinicNumber.isEmpty() ? QStringList{} : QStringList{clinicName, clinicNumber});
        QTest::mouseClick(view->queryButton(), Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const QStringList expected = firstColumn(
            QStringLiteral("select g.GHID00 from SF_BRXXB0 g where g.GHRQ00 = :d and %1 order by g.GHID00").arg(where),
            {{QStringLiteral("d"), day}});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(columnTexts(view->grid(), QStringLiteral("GHID00")), expected);
        // The strip is recomputed with the condition used for the rows, so totals and list have to
        // describe the same clinics.
        QCOMPARE(view->totalsStrip()->text(), expectedStrip(day, where));
    }

    void emptyRangeGivesAnEmptyStripAndPrintsNothing()
    {
        openHub();
        m_hub->ShowRegistrations();
        RegistrationView *view = m_hub->registrations();
        // Far enough ahead that no registration is expected, which makes the range valid but
        // empty.
        const QDate future = QDate::currentDate().addYears(5);
        view->fromPicker()->setDate(future);
        view->toPicker()->setDate(future);
        QTest::mouseClick(view->queryButton(), Qt::LeftButton);
        QCOMPARE(shownRows(view->grid()), 0);
        QCOMPARE(view->totalsStrip()->text(), QStringLiteral("[挂号次数:] [金额合计:] 0元"));
        QVERIFY(!printedReport([&] { view->Print(); }).shown);
    }

    // A list of one registration prints, with the clinic and the range in its conditions.
    void oneRegistrationPrints()
    {
        const QString ghid = scalar(QStringLiteral("select max(GHID00) from SF_BRXXB0 where GHKS00 = 113")).toString();
        const QString day = scalar(QStringLiteral("select GHRQ00 from SF_BRXXB0 where GHID00 = %1").arg(ghid)).toString();
        // Department 160 receives this one registration, so that a query for it on that day finds
        // a single row. The day was read beforehand and is not altered.
        QVERIFY(m_fx.changeRows(QStringLiteral("SF_BRXXB0"), QStringLiteral("GHKS00"), QStringLiteral("160"),
                                QStringLiteral("GHID00 = %1").arg(ghid)));
        openHub();
        m_hub->ShowRegistrations();
        RegistrationView *view = m_hub->registrations();
        const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        view->fromPicker()->setDate(date);
        view->toPicker()->setDate(date);
        view->clinicEdit()->setText(QStringLiteral("中西医结合科"));
        view->clinicEdit()->setSelectedValues({QStringLiteral("中西医结合科"), QStringLiteral("160")});
        view->Query();
        QCOMPARE(shownRows(view->grid()), 1);
        const PrintedReport report = printedReport([&] { view->Print(); });
        QVERIFY(report.shown);
        // Only the beginning is compared: the clinic and the first day. The rest of the line
        // follows the start date and is left open.
        QVERIFY2(report.subtitle.startsWith(QStringLiteral("门诊科室：中西医结合科    查询日期：") + date.toString(QStringLiteral("yyyy.MM.dd"))),
                 qPrintable(report.subtitle));
        QVERIFY(report.pdfSize > 0);
    }

    void registrationPagesShowThePatient()
    {
        // Each condition serves a check below: not cancelled and dated today so that it is in the
        // list as first shown, a prescription for that page, and no YS_BRBQB0 row so that the
        // onset date must be blank.
        const QString ghid = scalar(QStringLiteral(
            "select min(g.GHID00) from SF_BRXXB0 g where g.THBZ00 = '0' and g.GHRQ00 = :d"
            " and exists (select 1 from YF_MZCF00 c where c.GHID00 = g.GHID00)"
            " and not exists (select 1 from YS_BRBQB0 b where b.GHID00 = g.GHID00)"),
                                    {{QStringLiteral("d"), ymd(QDate::currentDate())}})
                                 .toString();
        QVERIFY2(!ghid.isEmpty(), "a registration of today with a prescription and no onset date");
        openHub();
        m_hub->ShowRegistrations();
        RegistrationView *view = m_hub->registrations();
        // No query is pressed here, so the list must cover today as soon as the registrations are
        // shown. A registration that is absent gives -1, which the next check catches.
        const int row = columnTexts(view->grid(), QStringLiteral("GHID00")).indexOf(ghid);
        QVERIFY(row >= 0);
        view->grid()->setCurrentCell(row, 0);
        m_hub->SwitchDetailPanels();
        DetailPanel *panel = view->panel();
        QCOMPARE(panel->basicText(QStringLiteral("姓名")),
                 scalar(QStringLiteral("select p.BRXM00 from BM_BRXXB0 p join SF_BRXXB0 g on g.BRID00 = p.BRID00 where g.GHID00 = %1")
                            .arg(ghid))
                     .toString());
        QCOMPARE(panel->basicText(QStringLiteral("发病日期")), QString());

        // The charges name the voucher an offsetting line takes back.
        const QString offsetLine = scalar(QStringLiteral(
            "select min(m.DJH000 * 1000 + m.XMXH00) from SF_FYMX00 m join SF_BRFY00 f on f.DJH000 = m.DJH000"
            " join SF_BRXXB0 g on rtrim(g.GHH000) = rtrim(f.MZH000) where g.GHID00 = %1").arg(ghid)).toString();
        QVERIFY(!offsetLine.isEmpty());
        QVERIFY(m_fx.changeRows(QStringLiteral("SF_FYMX00"), QStringLiteral("CXDJH0"), QStringLiteral("4242"),
                                QStringLiteral("DJH000 * 1000 + XMXH00 = %1").arg(offsetLine)));
        const QString chargeDay = scalar(QStringLiteral("select CZRQ00 from SF_FYMX00 where DJH000 * 1000 + XMXH00 = %1")
                                             .arg(offsetLine)).toString();
        const QDate day = QDate::fromString(chargeDay, QStringLiteral("yyyyMMdd"));
        // The range is set before the page is shown, so that the page opens on the day of the
        // changed line.
        panel->setRange(outpatient_page::Charges, day, day);
        panel->ShowPage(outpatient_page::Charges);
        QVERIFY(columnTexts(panel->grid(outpatient_page::Charges), QStringLiteral("CXDJH0")).contains(QStringLiteral("4242")));

        panel->ShowPage(outpatient_page::LoosePrescriptions);
        QCOMPARE(shownRows(panel->grid(outpatient_page::LoosePrescriptions)),
                 scalar(QStringLiteral("select count(*) from YF_MZCFMX l join YF_MZCF00 c on c.CFLSH0 = l.CFLSH0 where c.GHID00 = %1")
                            .arg(ghid))
                     .toInt());
        // A registration without a number has no charges or prescriptions to show.
        QVERIFY(m_fx.changeRows(QStringLiteral("SF_BRXXB0"), QStringLiteral("GHH000"), QStringLiteral(" "),
                                QStringLiteral("GHID00 = %1").arg(ghid)));
        // The list still holds the old number, so it is queried again after the change. Day and
        // GHID00 are unchanged, so the registration is expected on the same row as before.
        view->Query();
        view->grid()->setCurrentCell(row, 0);
        panel->ShowPage(outpatient_page::LoosePrescriptions);
        QCOMPARE(shownRows(panel->grid(outpatient_page::LoosePrescriptions)), 0);

        panel->ShowPage(outpatient_page::Visits);
        // The visits are divided between the page's two grids, so their rows are added. The left
        // join gives a row per diagnosis and keeps visits without one: a visit with two diagnoses
        // and another with none make three rows.
        QCOMPARE(shownRows(panel->grid(outpatient_page::Visits)) + shownRows(panel->secondGrid(outpatient_page::Visits)),
                 scalar(QStringLiteral("select count(*) from SF_BRXXB0 a left join YS_BRZDXX b on b.GHID00 = a.GHID00"
                                       " where a.BRID00 = (select BRID00 from SF_BRXXB0 where GHID00 = %1) and a.SFCZ00 in ('0','1')")
                            .arg(ghid))
                     .toInt());
    }
};

class TestRegistrationChart : public PatientHubTest {
    Q_OBJECT
private Q_SLOTS:
    // A morning's window counts each clinic's registrations between its times, date and time
    // compared as one text.
    void barsCountTheWindow()
    {
        openHub();
        m_hub->ShowRegistrationChart();
        RegistrationChart *chart = m_hub->registrationChart();
        QVERIFY(chart->clinics()->count() > 0);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        // The window opens at midnight of yesterday. Day and time are joined without a gap, as in
        // 2024060700:00:00; both have a fixed width, so comparing the texts compares the moments.
        QCOMPARE(chart->windowStart(), ymd(yesterday) + QStringLiteral("00:00:00"));
        chart->fromTime()->setTime(QTime(8, 0, 0));
        chart->toTime()->setTime(QTime(12, 0, 0));
        QTest::mouseClick(chart->drawButton(), Qt::LeftButton);

        QList<ChartPoint> expected;
        // Both times are included and cancelled registrations are left out. Grouping by BMBH00 as
        // well as by name keeps two clinics of the same name as separate bars, and BH0000 then
        // BMBH00 gives the order of the bars.
        QSqlQuery q = m_fx.dm().open(
            QStringLiteral("select k.BMMC00, count(*) from SF_BRXXB0 g join BM_BMBM00 k on k.BMBH00 = g.GHKS00"
                           " where g.THBZ00 <> '1' and g.GHRQ00 = :d and g.GHSJ00 between '08:00:00' and '12:00:00'"
                           " and k.BMXZ00 = '1' and k.FLAG00 = '1' group by k.BMMC00, k.BH0000, k.BMBH00 order by k.BH0000, k.BMBH00"),
            {{QStringLiteral("d"), ymd(yesterday)}});
        double total = 0;
        while (q.next()) {
            expected << ChartPoint{q.value(0).toString(), q.value(1).toDouble()};
            total += q.value(1).toDouble();
        }
        QVERIFY(!expected.isEmpty());
        const QList<ChartSeriesData> shown = chart->chart()->shownSeries();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().points.size(), expected.size());
        // Compared position by position, so bars with the right counts in the wrong order fail as
        // well.
        for (int k = 0; k < expected.size(); ++k) {
            QCOMPARE(shown.first().points.at(k).label, expected.at(k).label);
            QCOMPARE(shown.first().points.at(k).value, expected.at(k).value);
        }
        // The total is a double, but a modest whole number is printed without decimals: 37 appears
        // as 37.
        QCOMPARE(chart->chart()->chart()->title(), QStringLiteral("门诊挂号统计图表(挂号量为%1)").arg(total));

        // Every clinic unchecked: the chart stays empty.
        QTest::mouseClick(m_hub->control<QPushButton>(QStringLiteral("BitBtn10")), Qt::LeftButton);
        // The chart has to be drawn again before the unchecked clinics take effect in what is
        // checked next.
        QTest::mouseClick(chart->drawButton(), Qt::LeftButton);
        QVERIFY(chart->chart()->shownSeries().isEmpty());
        QCOMPARE(chart->chart()->chart()->title(), RegistrationChart::BaseTitle);
    }
};

// --- the side panel -----------------------------------------------------------------------------------

class TestHubNavigation : public PatientHubTest {
    Q_OBJECT
private Q_SLOTS:
    // Moving over a side button shows its side and pops its menu up beside the button.
    void hoverShowsTheSideAndItsMenu()
    {
        openHub();
        auto *inpatients = m_hub->control<QPushButton>(QStringLiteral("BtnZY"));
        // Sending the enter event straight to the button replaces a real pointer movement, so the
        // test does not depend on where the mouse is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(inpatients, &enter);
        QVERIFY(m_hub->inpatientGrid()->isVisible());
        QCOMPARE(m_hub->stripCaption(), QStringLiteral("住院病人信息"));
        QVERIFY(m_hub->inpatientMenu()->isVisible());
        // Compared in screen coordinates, since the menu is a window of its own: its left edge
        // must be at or beyond the button's right edge.
        QVERIFY(m_hub->inpatientMenu()->pos().x() >= inpatients->mapToGlobal(QPoint(inpatients->width(), 0)).x());
        m_hub->inpatientMenu()->close();

        // A menu entry runs its list.
        m_hub->inpatientMenu()->findChild<QAction *>(QStringLiteral("N4"))->trigger();
        QCOMPARE(m_hub->statusPattern(), QStringLiteral("33"));
        QCOMPARE(m_hub->control<QLabel>(QStringLiteral("Lztxx"))->text(), QStringLiteral("登记出院病人"));

        auto *outpatients = m_hub->control<QPushButton>(QStringLiteral("BtnMZ"));
        QApplication::sendEvent(outpatients, &enter);
        QVERIFY(m_hub->registrations()->isVisible());
        QVERIFY(m_hub->outpatientMenu()->isVisible());
        m_hub->outpatientMenu()->close();
        QCOMPARE(m_hub->stripCaption(), QStringLiteral("门诊病人信息"));
    }

    // Without the modules the side buttons and the registration query are disabled.
    void rightsDecideTheSides()
    {
        const qvtest::SignOnUser cashier = m_fx.employee(QStringLiteral("1004"));
        // The cashier signs on before the hub is created, so the hub is built under that user's
        // rights.
        QV_VERIFY_OK(m_fx.signOn(cashier));
        // Confirms the premise: the demo gives this employee none of the three modules. If it did,
        // enabled buttons would be correct and the checks below would mislead.
        QVERIFY(scalar(QStringLiteral("select count(*) from VW_XT_YHMKQX where YGBH00 = 1004 and MKDM00 in ('B601','B602','B603')"))
                    .toInt() == 0);
        openHub();
        for (const QString &button : {QStringLiteral("BtnMZ"), QStringLiteral("BtnZY"), QStringLiteral("epShadowBtn3")})
            QVERIFY2(!m_hub->control<QPushButton>(button)->isEnabled(), qPrintable(button));
        QVERIFY(!m_hub->registrations()->queryButton()->isEnabled());
    }
};

// Each derived class is registered on its own and so gets its own fixture. The base is not
// registered, as it has no tests.
QV_TEST(TestInpatientList);
QV_TEST(TestInpatientPages);
QV_TEST(TestRegistrations);
QV_TEST(TestRegistrationChart);
QV_TEST(TestHubNavigation);

#include "tst_patient_hub.moc"
