// The bed report of the director's daily report and its two drill-down lists, on the demo
// hospital with three wards of its own: 测试病区 (40 beds; 10 patients for two weeks and 20
// since yesterday, so 30 occupied today and 10 a day the week before), 未开病区 (5 closed beds,
// 2 patients) and 留观病区 (5 beds, 2 patients and 3 observation stays).
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "controls/input_edit.h"
#include "daily_report/bed_list_form.h"
#include "daily_report/bed_section.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/operation_list_form.h"
#include "data/data_module.h"
#include "kit/screen_registry.h"
#include "reporting/chart_view.h"
#include "reporting/data_grid.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The names are both inserted into the department table and looked up in the grid, so one constant
// keeps the two in step.
const QString kWard = QStringLiteral("测试病区");
const QString kClosedWard = QStringLiteral("未开病区");
const QString kObservationWard = QStringLiteral("留观病区");

// A grid row by its first column, the fields by name.
QVariantMap gridRow(const DataGrid *grid, const QString &name)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        // The first row with the name wins; later rows of the same name are not looked at.
        if (grid->value(r, 0).toString() != name)
            continue;
        QVariantMap row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row.insert(grid->fieldName(c), grid->value(r, c));
        return row;
    }
    // An unknown name gives an empty map, whose fields read as 0 or as an empty string. A check
    // for 0 therefore does not prove that the row exists; a check for a text such as "100%" does.
    return {};
}

QStringList firstColumn(const DataGrid *grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << grid->value(r, 0).toString();
    // The names keep the grid's order, which the tests on sorting rely on.
    return names;
}

}  // namespace

// The wards, beds and patients are inserted once in initTestCase and shared by the tests, while
// each test opens its own form and cleanup deletes it. Figures expected for the three wards are
// worked out from those rows, so a change to the inserted data changes the expectations
// throughout.
class TestBedSection : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Taken from the fixture; admission days and report ranges are counted from it, so they move
    // together.
    QDate m_today;
    // The pointer becomes null when the form is deleted, so cleanup can delete it after a test
    // that opened none, such as percentages().
    QPointer<TFrm_YZRB> m_form;

    // Days are kept as eight-digit text, which sorts and compares in date order, so BETWEEN works
    // on it.
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    // This reads through the fixture's admin access, apart from the data module, while value()
    // below runs in the data module's own session and so also sees what that session has not
    // committed.
    QVariant adminValue(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    QVariant value(const QString &sql, const SqlParams &params = {}) const { return m_fx.dm().queryValue(sql, params); }

    // The daily report as the main window opens it at 21:00, so the report day is today.
    TFrm_YZRB *open()
    {
        const QDateTime now(m_today, QTime(21, 0));
        m_form = new TFrm_YZRB;
        // The lambda holds a copy of the moment, so the clock stands still after open() has
        // returned. It is set before show(), so whatever the form works out when shown already
        // uses it.
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    // F7 pressed where the focus is, as the user presses it.
    void pressBeds()
    {
        m_form->activateWindow();
        // The key goes to the focused widget, and that needs an active window; with no focus at
        // all the form itself gets the key. A failed check here leaves just this helper, and the
        // calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data(), Qt::Key_F7);
    }
    DataGrid *bedGrid() const { return m_form->bedSection()->grid(); }
    void setRange(const QDate &start, const QDate &stop)
    {
        // This only sets the pickers. The tests press a button afterwards to run the report for
        // the new range.
        m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->setDate(start);
        m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"))->setDate(stop);
    }
    void click(const QString &name) { QTest::mouseClick(m_form->control<QWidget>(name), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_today = m_fx.today();
        RegisterScreens(DailyReportScreens());
        // Fourteen days back lies before the range of threeDayRange() and yesterday lies after it,
        // so that range meets the ten early patients and not the twenty later ones.
        const QString longAgo = ymd(m_today.addDays(-14));
        const QString yesterday = ymd(m_today.addDays(-1));
        // The ward numbers tie the inserts together. Patients are numbered through the three
        // groups: 1 to 30 in ward 901, 31 and 32 in 902, 33 to 37 in 903, so the offsets 30 and 32
        // keep ids from clashing. In 901 the first ten get the early day; in 903 those with n
        // above 2 are observation stays. Names and days go in through one arg() call, so a
        // replaced text is not searched for further markers.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.BM_BMBM00 (BMBH00, BH0000, BMMC00, PYSM00, WBSM00, BMXZ00, FLAG00, CZBZ00, PXXH00, YYID00) VALUES"
            " (901, '0901', '%1', 'CSBQ', 'CSBQ', '9', '1', '1', 91, '100001'),"
            " (902, '0902', '%2', 'WKBQ', 'WKBQ', '9', '1', '1', 92, '100001'),"
            " (903, '0903', '%3', 'LGBQ', 'LGBQ', '9', '1', '1', 93, '100001');"
            "INSERT INTO qvs.BM_CWBM00 (CWBH00, BQBH00, KSBH00, CWLX00, SYBZ00, CWFY00)"
            " SELECT lpad(n::text, 3, '0'), w.ward, w.ward, '0', w.open, w.fee"
            "   FROM (VALUES (901, 40, 'Y', 50.00), (902, 5, 'N', 30.00), (903, 5, 'Y', 30.00)) w (ward, beds, open, fee)"
            "  CROSS JOIN LATERAL generate_series(1, w.beds) n;"
            "INSERT INTO qvs.BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ)"
            " SELECT 900000000 + n, '测试' || n, '男', '19700101' FROM generate_series(1, 40) n;"
            "INSERT INTO qvs.ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, FBBH00, RYRQ00, RYSJ00, RYBQ00, RZKS00,"
            "                           RYCWH0, DQBQ00, DQKS00, BRZT00, BQJSRQ, LGBZ00, BCBZ00, RYCZY0)"
            " SELECT 5000 + p.n, 900000000 + p.n, 'T' || lpad(p.n::text, 3, '0'), '测试' || p.n, '男', '01', p.day, '08:00:00',"
            "        p.ward, p.ward, lpad(p.bed::text, 3, '0'), p.ward, p.ward, '2', p.day, p.observation, '0', 1008"
            "   FROM (SELECT n, 901 AS ward, n AS bed, CASE WHEN n <= 10 THEN '%4' ELSE '%5' END AS day, '0' AS observation"
            "           FROM generate_series(1, 30) n"
            "         UNION ALL SELECT 30 + n, 902, n, '%4', '0' FROM generate_series(1, 2) n"
            "         UNION ALL SELECT 32 + n, 903, n, '%4', CASE WHEN n > 2 THEN '1' ELSE '0' END FROM generate_series(1, 5) n) p;")
                                               .arg(kWard, kClosedWard, kObservationWard, longAgo, yesterday))));
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // The form goes before the fixture's cleanup, so no open screen outlives the test's state.
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- figures -----------------------------------------------------------------------------
    void percentages_data()
    {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<QString>("text");
        // The percentage is rounded to two decimals and trailing zeros are dropped, so 90.00 is
        // written as 90%.
        QTest::newRow("45 of 50") << qint64(45) << qint64(50) << "90%";
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << "33.33%";
        QTest::newRow("2 of 3 rounds up") << qint64(2) << qint64(3) << "66.67%";
        QTest::newRow("one decimal") << qint64(1) << qint64(8) << "12.5%";
        // 1 of 20000 is 0.005%, halfway between 0.00 and 0.01, and goes to the even 0.00. The next
        // row's 0.015% lies between 0.01 and 0.02 and goes up to 0.02.
        QTest::newRow("a half to the even 0") << qint64(1) << qint64(20000) << "0%";
        QTest::newRow("a half to the even 2") << qint64(3) << qint64(20000) << "0.02%";
        // A whole of zero gives 100% whatever the part is; the closed ward and the reversed range
        // below depend on it.
        QTest::newRow("nothing to divide by") << qint64(7) << qint64(0) << "100%";
        // The figure is not capped at 100: 45 patients in 40 beds show as 112.5%.
        QTest::newRow("over full") << qint64(45) << qint64(40) << "112.5%";
    }
    void percentages()
    {
        QFETCH(qint64, part);
        QFETCH(qint64, whole);
        QFETCH(QString, text);
        QCOMPARE(BedPercent(part, whole), text);
    }

    // The ward of 40 beds with 30 occupied today, as F7 shows it; the whole hospital's row sums
    // the rows shown, and the closed ward's occupancy has nothing to divide by.
    void oneDay()
    {
        // Created before the form opens, so a message from opening or from the first run is caught
        // as well.
        MessageRecorder messages;
        open();
        pressBeds();
        QCOMPARE(m_form->currentPage(), 5);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QVariantMap ward = gridRow(bedGrid(), kWard);
        QCOMPARE(ward.value(QStringLiteral("SYCW00")).toInt(), 40);
        QCOMPARE(ward.value(QStringLiteral("BQSYCW")).toInt(), 40);
        // Ten patients of two weeks and twenty of yesterday give 30, which leaves 40 - 30 = 10
        // empty beds.
        QCOMPARE(ward.value(QStringLiteral("BQZYCW")).toInt(), 30);
        QCOMPARE(ward.value(QStringLiteral("KCWSL0")).toInt(), 10);
        // Over a single day this figure equals the beds, 40 x 1, so both rates come to 30 / 40 =
        // 75%.
        QCOMPARE(ward.value(QStringLiteral("ZCRS00")).toInt(), 40);
        QCOMPARE(ward.value(QStringLiteral("CWSYL0")).toString(), QStringLiteral("75%"));
        QCOMPARE(ward.value(QStringLiteral("CWSYL1")).toString(), QStringLiteral("75%"));
        const QVariantMap closed = gridRow(bedGrid(), kClosedWard);
        // None of the ward's beds is open, so the rate is 100% by the zero rule although two
        // patients lie there.
        QCOMPARE(closed.value(QStringLiteral("SYCW00")).toInt(), 0);
        QCOMPARE(closed.value(QStringLiteral("CWSYL0")).toString(), QStringLiteral("100%"));

        // "全院" first, the wards by their sort numbers, and the total is their sum.
        const QStringList names = firstColumn(bedGrid());
        QCOMPARE(names.first(), QStringLiteral("全院"));
        QVERIFY(names.indexOf(kWard) < names.indexOf(kClosedWard));
        qint64 beds = 0, occupied = 0;
        // Row 0 is the total itself, so the sum starts at row 1.
        for (int r = 1; r < bedGrid()->rowCount(); ++r) {
            beds += bedGrid()->value(r, bedGrid()->findColumn(QStringLiteral("BQSYCW"))).toLongLong();
            occupied += bedGrid()->value(r, bedGrid()->findColumn(QStringLiteral("BQZYCW"))).toLongLong();
        }
        const QVariantMap whole = gridRow(bedGrid(), QStringLiteral("全院"));
        QCOMPARE(whole.value(QStringLiteral("BQSYCW")).toLongLong(), beds);
        QCOMPARE(whole.value(QStringLiteral("BQZYCW")).toLongLong(), occupied);
        // The beds on the books, counted from the rows: the stopped department's are hidden.
        QCOMPARE(beds, value(QStringLiteral("SELECT count(*) FROM BM_CWBM00 c JOIN BM_BMBM00 b ON b.BMBH00 = c.BQBH00"
                                            " WHERE b.FLAG00 = '1'")).toLongLong());
    }

    // With the day count variant a range of three days: 10 patients a day make 30 bed-days.
    void threeDayRange()
    {
        // The setting is global and is made before the form is created, so the form has it from
        // the start.
        StatSetting::ZH_CWRB_XZRQ = QStringLiteral("Y");
        MessageRecorder messages;
        open();
        pressBeds();
        setRange(m_today.addDays(-7), m_today.addDays(-5));
        click(QStringLiteral("BtnCx"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QVariantMap ward = gridRow(bedGrid(), kWard);
        // Ten patients on each of three days are 30 bed-days out of 40 x 3 = 120. That leaves 90
        // unused and a rate of 30 / 120 = 25%.
        QCOMPARE(ward.value(QStringLiteral("BQZYCW")).toInt(), 30);
        QCOMPARE(ward.value(QStringLiteral("ZCRS00")).toInt(), 120);
        QCOMPARE(ward.value(QStringLiteral("KCWSL0")).toInt(), 90);
        QCOMPARE(ward.value(QStringLiteral("CWSYL1")).toString(), QStringLiteral("25%"));
        // This variant shows the bed-day total, hides the first rate column and changes the title
        // of the occupied column to speak of bed-days.
        QVERIFY(bedGrid()->isColumnVisible(bedGrid()->findColumn(QStringLiteral("ZCRS00"))));
        QVERIFY(!bedGrid()->isColumnVisible(bedGrid()->findColumn(QStringLiteral("CWSYL0"))));
        QCOMPARE(bedGrid()->title(bedGrid()->findColumn(QStringLiteral("BQZYCW"))), QStringLiteral("床位使用情况|使用床日数"));

        // A stop before the start counts no day at all.
        setRange(m_today.addDays(-5), m_today.addDays(-7));
        click(QStringLiteral("BtnCx"));
        const QVariantMap none = gridRow(bedGrid(), kWard);
        QCOMPARE(none.value(QStringLiteral("BQZYCW")).toInt(), 0);
        QCOMPARE(none.value(QStringLiteral("ZCRS00")).toInt(), 0);
        // Zero of zero bed-days reads as 100%. The text also shows that the ward's row is still
        // there, since the zeros above would read the same for a missing row.
        QCOMPARE(none.value(QStringLiteral("CWSYL1")).toString(), QStringLiteral("100%"));
    }

    // "包含急诊" is read at every run: the observation stays occupy their beds only while checked.
    void emergencyToggleChangesTheNextRun()
    {
        StatSetting::ZH_CWRB_XZRQ = QStringLiteral("Y");
        open();
        pressBeds();
        setRange(m_today, m_today);
        auto *emergency = m_form->control<QCheckBox>(QStringLiteral("ChbJZ"));
        QVERIFY(emergency->isVisible() && emergency->isChecked());
        click(QStringLiteral("BtnCx"));
        // Two inpatients and three observation stays make 5.
        QCOMPARE(gridRow(bedGrid(), kObservationWard).value(QStringLiteral("BQZYCW")).toInt(), 5);
        // Unticking takes the three stays out of the next run, which leaves 2. Ticking the box
        // again must bring back 5, so no run may leave anything behind for the one after it.
        QTest::mouseClick(emergency, Qt::LeftButton);
        click(QStringLiteral("BtnCx"));
        QCOMPARE(gridRow(bedGrid(), kObservationWard).value(QStringLiteral("BQZYCW")).toInt(), 2);
        QTest::mouseClick(emergency, Qt::LeftButton);
        click(QStringLiteral("BtnCx"));
        QCOMPARE(gridRow(bedGrid(), kObservationWard).value(QStringLiteral("BQZYCW")).toInt(), 5);
    }

    void stoppedDepartments_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("listed");
        QTest::newRow("不显示停用科室") << true << false;
        QTest::newRow("shown") << false << true;
    }
    void stoppedDepartments()
    {
        QFETCH(bool, hide);
        QFETCH(bool, listed);
        open();
        pressBeds();
        auto *box = m_form->control<QCheckBox>(QStringLiteral("ChkTYKS"));
        // The box is clicked only if it is not yet as wanted, so the test does not depend on its
        // initial state.
        if (box->isChecked() != hide)
            QTest::mouseClick(box, Qt::LeftButton);
        // The report runs again here, since the rows on show came from the run before the box was
        // set.
        click(QStringLiteral("Button1"));
        QCOMPARE(firstColumn(bedGrid()).contains(QStringLiteral("中西医结合科")), listed);
    }

    // --- the run's unit of work -----------------------------------------------------------------
    // Nothing of a run stays, in this session or for another; work another screen has pending
    // stays pending.
    void noRowLeftAndPendingWorkKept()
    {
        TfrmDB &db = m_fx.dm();
        const SqlParams flag{{QStringLiteral("f"), QStringLiteral("BEDTEST")}};
        // This row stands for the unfinished work of another screen and opens the transaction that
        // the report then has to run inside.
        db.execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES (:f)"), flag);
        QVERIFY(db.inTransaction());
        open();
        pressBeds();
        // A filled grid shows that the run did its work, so the empty work table below is not just
        // the sign of a run that never happened.
        QVERIFY(bedGrid()->rowCount() > 3);
        // The data module's own session would still see uncommitted rows, so this check and the
        // admin one together rule out leftovers of either kind.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM BM_GHKSTJ")).toInt(), 0);
        QCOMPARE(adminValue(QStringLiteral("SELECT count(*) FROM qvs.BM_GHKSTJ")).toInt(), 0);
        // A commit by the run would have ended the transaction and a rollback would have taken the
        // row away. The two checks together exclude both.
        QVERIFY(db.inTransaction());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 = :f"), flag).toInt(), 1);
        // The pending row is dropped, so the next run starts with no transaction open.
        db.rollback();
        // Alone, the run begins its own transaction and ends it.
        click(QStringLiteral("Button1"));
        QVERIFY(!db.inTransaction());
        QCOMPARE(adminValue(QStringLiteral("SELECT count(*) FROM qvs.BM_GHKSTJ")).toInt(), 0);
    }

    // A failing procedure is said so and the grid keeps what it showed.
    void failureKeepsTheRows()
    {
        open();
        pressBeds();
        const int rows = bedGrid()->rowCount();
        // Created after the good run, so the one message counted below belongs to the failing one.
        MessageRecorder messages;
        BedRunInputs inputs;
        // Four digits are no full date, which makes the procedure fail. The section is called
        // directly because a date picker could not hand over such a value.
        inputs.statDate = QStringLiteral("2026");
        QVERIFY(!m_form->bedSection()->RunBedReport(inputs, 1));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("插入数据错误")), qPrintable(messages.last().text));
        QCOMPARE(bedGrid()->rowCount(), rows);
        // The failed run also ends the transaction it began, or later work would land in it.
        QVERIFY(!m_fx.dm().inTransaction());
    }

    // --- the pie --------------------------------------------------------------------------------
    // The empty beds of every ward that has some; the whole hospital's rows never, and the grid
    // keeps them.
    void pieOfEmptyBeds()
    {
        open();
        pressBeds();
        m_form->bedSection()->pages()->setCurrentIndex(1);
        const ChartView *chart = m_form->bedSection()->chart();
        QCOMPARE(chart->kind(), ChartView::Kind::Pie);
        QList<ChartPoint> expected;
        // The expected points are worked out from the grid in its own row order, so the pie must
        // keep that order too.
        const int empty = bedGrid()->findColumn(QStringLiteral("KCWSL0"));
        for (int r = 0; r < bedGrid()->rowCount(); ++r) {
            const QString name = bedGrid()->value(r, 0).toString();
            if (name != u"全院" && bedGrid()->value(r, empty).toDouble() > 0)
                expected.append({name, bedGrid()->value(r, empty).toDouble()});
        }
        const QList<ChartSeriesData> shown = chart->shownSeries();
        QCOMPARE(shown.size(), 1);
        // Name and value are joined into one text, so a mismatch is reported in readable form.
        QStringList got, want;
        for (const ChartPoint &p : shown.first().points)
            got << QStringLiteral("%1=%2").arg(p.label).arg(p.value);
        for (const ChartPoint &p : expected)
            want << QStringLiteral("%1=%2").arg(p.label).arg(p.value);
        QCOMPARE(got, want);
        // A fixed figure from the known ward, 40 - 30 = 10, keeps the comparison from passing with
        // two empty lists.
        QVERIFY(got.contains(kWard + QStringLiteral("=10")));
        // Leaving the total out of the pie must not take it out of the grid that feeds it.
        QCOMPARE(firstColumn(bedGrid()).first(), QStringLiteral("全院"));
    }

    // --- the bed list ---------------------------------------------------------------------------
    // Opened by a double click on the bed grid: every ward's occupied beds with the count and the
    // charges' sum below; one chosen ward; a typed name that was not chosen lists every ward.
    void bedList()
    {
        open();
        pressBeds();
        QTableView *view = bedGrid()->view();
        // Row 1 is the first ward below the total. visualRect gives viewport coordinates, so the
        // clicks are sent to the viewport.
        const QRect cell = view->visualRect(view->model()->index(1, 0));
        // A double click: the first press and release, then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QPointer<TFrm_cwmx> list = qobject_cast<TFrm_cwmx *>(QApplication::activeWindow());
        // The list can be open without being the active window, so the top-level widgets are
        // searched as a second way to find it.
        if (!list) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<TFrm_cwmx *>(w))
                    list = found;
        }
        QVERIFY(list);
        // "-1" stands for every ward; the clicked row does not narrow the list.
        QCOMPARE(list->ward(), QStringLiteral("-1"));
        const DataGrid *grid = list->grid();
        const int all = value(QStringLiteral("SELECT count(*) FROM ZY_BRXXB0 WHERE BRZT00 = '2'")).toInt();
        QCOMPARE(grid->rowCount(), all);
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("CH0000"))), QStringLiteral("合计"));
        // The footer counts the rows, so it must equal the number of patients with state '2' in
        // the table.
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("ZYH000"))), QString::number(all));

        list->wardEdit()->setText(kWard);
        // Setting the values makes it a choice: the name comes first and the ward number the list
        // filters by comes second. The text alone would not do, as the last part of this test
        // shows.
        list->wardEdit()->setSelectedValues({kWard, QStringLiteral("901")});
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 30);
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("ZYH000"))), QStringLiteral("30"));
        // Thirty patients in beds at 50.00 each come to 1500.00.
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("CWF000"))), QStringLiteral("1500.00"));
        // Bed numbers are padded to three digits, so sorting them as text puts 001 first.
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("CH0000"))).toString(), QStringLiteral("001"));
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("CZYXM0"))).toString(), QStringLiteral("王娜"));

        // The page: title, operator and page number above, the print date below.
        const PageDocument page = list->PrintDocument(QDate(2026, 3, 9));
        const QStringList texts = page.pageTexts(0);
        for (const QString &text : {HospitalName + QStringLiteral("床位使用情况一览表"), QStringLiteral("操作员:") + CurUserName,
                                    QStringLiteral("第 1 页"), QStringLiteral("打印日期:2026.03.09")})
            QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not in ") + texts.join(u'|')));

        // The choice is withdrawn and part of the ward's name is left as typed text. It must not
        // act as a filter, so the ward falls back to "-1" and the full count returns.
        list->wardEdit()->setSelectedValues({});
        list->wardEdit()->setText(QStringLiteral("测试"));
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(list->ward(), QStringLiteral("-1"));
        QCOMPARE(grid->rowCount(), all);
        // The list is not the form that cleanup deletes, so it is removed here. The guarded
        // pointer makes this harmless if it is already gone.
        delete list;
    }

    // --- the operation list ---------------------------------------------------------------------
    // The range handed over stays after the screen is shown; the rows are the operations of the
    // range counted from the orders, by patient category; a stop before the start lists nothing.
    void operationList()
    {
        const QDate start = m_today.addDays(-6), stop = m_today.addDays(-2);
        QPointer<Tfrm_ssmx> list = Tfrm_ssmx::Open(nullptr, ymd(start), ymd(stop));
        QVERIFY(list);
        QCOMPARE(list->startPicker()->date(), start);
        QCOMPARE(list->stopPicker()->date(), stop);
        const DataGrid *grid = list->grid();
        // An empty YYBZ00 counts as 'Y', so the expected number includes operations where the
        // field was never filled.
        const int expected = value(QStringLiteral("SELECT count(*) FROM SS_YW0000 WHERE SSQSRQ BETWEEN :a AND :b"
                                                  " AND coalesce(YYBZ00, 'Y') = 'Y'"),
                                   {{QStringLiteral("a"), ymd(start)}, {QStringLiteral("b"), ymd(stop)}})
                                 .toInt();
        // Without operations in the range, the equality below would hold for an empty list as
        // well.
        QVERIFY(expected > 0);
        QCOMPARE(grid->rowCount(), expected);
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("XM0000"))), QString::number(expected));
        QCOMPARE(grid->footerText(grid->findColumn(QStringLiteral("BRLB00"))), QStringLiteral("合计："));
        QStringList kinds;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString kind = grid->value(r, 0).toString();
            // A category is noted whenever it differs from the row before. Ungrouped rows would
            // give a longer list, for example three entries for 门诊, 住院, 门诊, and fail the
            // comparison after the loop.
            if (kinds.isEmpty() || kinds.last() != kind)
                kinds << kind;
            QVERIFY(!grid->value(r, grid->findColumn(QStringLiteral("SQKSMC"))).toString().isEmpty());
            QVERIFY(!grid->value(r, grid->findColumn(QStringLiteral("SSYS00"))).toString().isEmpty());
        }
        QCOMPARE(kinds, (QStringList{QStringLiteral("门诊"), QStringLiteral("住院")}));
        // The range came in as eight-digit text, but the printed subtitle writes it with dashes.
        QCOMPARE(list->PrintTexts().subtitle,
                 QStringLiteral("统计月份:%1 至 %2").arg(start.toString(Qt::ISODate), stop.toString(Qt::ISODate)));

        // The pickers are swapped, so the start is two days ago and the stop six days ago. The
        // list changes on the button's run and must then be empty.
        list->startPicker()->setDate(stop);
        list->stopPicker()->setDate(start);
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("btnBtnSUM")), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 0);
        delete list;
    }
};

QV_TEST(TestBedSection);
#include "tst_bed_section.moc"
