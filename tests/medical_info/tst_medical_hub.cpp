// The medical-information hub on the demo hospital: the outpatient run for each grouping against
// the registrations and fees counted straight from the tables, its columns, scratch rows and
// prints; the inpatient analysis and its audited variant behind the reviewer; the discharged
// patients' diseases with their averages; the launchers that open screens by name; a run made to
// fail.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "medical_info/medical_hub_form.h"
#include "medical_info/medical_print.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/dialog_driver.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Dates go into the SQL as eight-digit text, so 5 March 2024 becomes 20240305. With year, month
// and day in that order, comparing the text gives the same result as comparing the dates, which
// the "between" conditions rely on.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// The title and rows of the grid printer a press opened (closed again at once).
struct GridReport {
    // Stays false when the active modal window is missing or is not a TfrmPrintGrid, so callers
    // check it before they trust the other fields.
    bool shown = false;
    QString title;
    QString subtitle;
    QStringList captions;  // the sheet's cells under the title: subtitle and captions
};

// The press blocks inside the printer window's modal loop, so the reading has to be queued
// beforehand. The zero timer fires within that loop, copies the sheet's texts into the report and
// rejects the window, which lets the press return.
GridReport gridReport(const std::function<void()> &press)
{
    GridReport report;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget());
        if (!window)
            return;
        report.shown = true;
        const Sheet &sheet = window->sheet();
        report.title = sheet.text(0, 0);
        report.subtitle = sheet.text(1, 0);
        // Reads rows 1 to 3 at most: a sheet of ten rows stops at row 3, a sheet of two rows gives
        // just row 1. Row 0 is the title, which is kept apart.
        for (int r = 1; r < std::min(4, sheet.rowCount()); ++r) {
            for (int c = 0; c < sheet.columnCount(); ++c)
                report.captions << sheet.text(r, c);
        }
        // Ends the modal loop. Without it the press would never return and the test would hang.
        window->reject();
    });
    press();
    return report;
}

// Loading is finished before the rows are counted, so row numbers and "last row" checks built on
// this refer to the complete result.
int rows(DataGrid *grid)
{
    grid->finishLoading();
    return grid->rowCount();
}

// The row of a grid whose `keyField` reads `key` (trimmed); -1 when none.
int rowOf(DataGrid *grid, const QString &keyField, const QString &key)
{
    const int c = grid->findColumn(keyField);
    // The call to rows() finishes the loading before the first cell is read. The search runs in
    // display order and the first match wins, so a key that occurs on several rows yields the
    // topmost one.
    for (int r = 0; r < rows(grid); ++r) {
        if (grid->value(r, c).toString().trimmed() == key)
            return r;
    }
    return -1;
}

// Goes through the cell's text, so "12.5%" gives 12.5. Text that is not a plain number, a blank
// cell included, gives 0; that is why the tests also check that the expected figure is above 0
// where a blank cell could otherwise pass.
double number(DataGrid *grid, int row, const QString &field)
{
    return grid->value(row, grid->findColumn(field)).toString().remove(u'%').toDouble();
}

// Positions in the returned list count visible columns only, so they are not column indexes of the
// grid. A "|" inside a title separates the levels of a grouped heading.
QStringList visibleTitles(DataGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnVisible(c))
            titles << grid->title(c);
    }
    return titles;
}

}  // namespace

// The fixture is set up once for the class, while the form is created by the test that needs it
// and deleted in cleanup(). Most checks follow one pattern: drive the form by its controls' names,
// then compare a grid cell with a figure queried directly from the tables for the same period.
class MedicalHubTest : public QObject {
    Q_OBJECT
protected:
    qvtest::ScreenFixture m_fx;
    // Becomes null if the form is destroyed by other means, so the delete in cleanup() cannot hit
    // the same object twice.
    QPointer<TFrm_YLXX> m_hub;
    // Both ends belong to the period. With today on the 25th it runs from the 5th to the 24th,
    // which is 20 days.
    QDate m_start;
    QDate m_stop;

    // Mouse clicks need a window that is really on screen, hence the wait. A window that does not
    // appear only causes a warning; the test goes on and fails at its own checks.
    TFrm_YLXX *openHub()
    {
        m_hub = new TFrm_YLXX;
        m_hub->resize(1400, 900);
        m_hub->show();
        if (!QTest::qWaitForWindowExposed(m_hub))
            qWarning("the hub is not shown");
        return m_hub;
    }
    // Sends a real mouse press to the middle of the control, so a disabled button does not react
    // as it would not for a user. Any button type will do, radio buttons included.
    void click(const QString &name) { QTest::mouseClick(m_hub->control<QAbstractButton>(name), Qt::LeftButton); }
    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_fx.dm().queryValue(sql, params); }
    // Binds the names :s and :e, so each query given this range has to use exactly these two
    // placeholders.
    SqlParams range() const { return {{QStringLiteral("s"), ymd(m_start)}, {QStringLiteral("e"), ymd(m_stop)}}; }
    // Counts what the outpatient run leaves in the scratch table under its two flags. The tests
    // expect 0 after a successful run, a refused one and a failed one alike. The stored flag is
    // trimmed so that padding cannot hide a row.
    int scratchRows()
    {
        return value(QStringLiteral("select count(*) from BM_ZHTJ00_TEMP00 where trim(FLAG00) in (:a, :b)"),
                     {{QStringLiteral("a"), StatFlag(QStringLiteral("S_MZZHCX"))}, {QStringLiteral("b"), StatFlag(ReportKey::Outpatient)}})
            .toInt();
    }
    // Administrator SQL on the program's schema ("qvs." stands for it).
    bool adminExec(QString sql)
    {
        // The text is taken by value because replace() edits it in place. The result tells whether
        // the statement succeeded, and callers wrap it in QVERIFY so that a failed preparation
        // stops the test.
        return m_fx.admin(sql.replace(QStringLiteral("qvs."), qvtest::cluster().schemaUser + u'.'));
    }
    // Called straight after the change it reverts. A failing QVERIFY returns from the test at
    // once, so an undo registered any later could be skipped and the change would leak into the
    // next test.
    void undo(QString sql) { m_fx.addUndo(sql.replace(QStringLiteral("qvs."), qvtest::cluster().schemaUser + u'.')); }
    // A system parameter for this test (the demo does not hold it), the store read again.
    bool setParameter(const QString &name, const QString &value)
    {
        // A failed insert returns before an undo is registered, so nothing is queued for a row
        // that was not added.
        if (!adminExec(QStringLiteral("insert into qvs.XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('%1', '%2', '999')").arg(name, value)))
            return false;
        undo(QStringLiteral("delete from qvs.XT_XTCS00 where NAME00 = '%1'").arg(name));
        // The insert goes past the parameter store, so the store must be read again before the
        // form looks at it. The tests therefore set the parameter first and open the hub
        // afterwards.
        ReloadSysParameter();
        return true;
    }
    // Goes through the date pickers and the button like a user would. Callers read the grid and
    // the messages right after it returns, so they depend on the run finishing within the click.
    void runOutpatient()
    {
        m_hub->control<QDateEdit>(QStringLiteral("MZStartD"))->setDate(m_start);
        m_hub->control<QDateEdit>(QStringLiteral("MZStopD"))->setDate(m_stop);
        click(QStringLiteral("BtnSum"));
    }
    // The inpatient page has to be open already: callers press eBtnMZ or epShadowBtn2 first, and
    // that choice decides which of the two grids receives the result.
    void runInpatient()
    {
        m_hub->control<QDateEdit>(QStringLiteral("zStartD"))->setDate(m_start);
        m_hub->control<QDateEdit>(QStringLiteral("zStopD"))->setDate(m_stop);
        click(QStringLiteral("BitBtn1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // The period hangs on the fixture's today, the same date the tests use elsewhere, and ends
        // the day before it.
        m_stop = m_fx.today().addDays(-1);
        m_start = m_fx.today().addDays(-20);
    }
    // These settings are global and outlive a test, so they are put back before each one. Settings
    // that only some tests depend on are assigned in those tests.
    void init()
    {
        m_fx.initTest();
        StatSetting::ZH_XSKS = QStringLiteral("Y");
        StatSetting::ZH_XSYSZ = QStringLiteral("Y");
    }
    void cleanup()
    {
        // The form goes first, while the fixture and its database connection are still there.
        // Deleting a null pointer is harmless, which covers tests that open no hub.
        delete m_hub;
        // The drivers hold references to local variables of the test that has just ended. Empty
        // ones take their place so that a later dialog cannot call into a dead stack frame.
        setShellDialogDriver({});
        setReviewerDialogDriver({});
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- the outpatient analysis ----------------------------------------------------------------

    void outpatientRunByGrouping_data()
    {
        // Each row pairs a grouping button with the key columns it should put at the left, in
        // order. The last two rows hold the same keys reversed, so the order itself is tested.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("department") << QStringLiteral("RdBtn0") << QStringList{QStringLiteral("门诊科室")};
        QTest::newRow("department, doctor") << QStringLiteral("RdBtn1")
                                            << QStringList{QStringLiteral("门诊科室"), QStringLiteral("医生")};
        QTest::newRow("doctor, department") << QStringLiteral("RdBtn2")
                                            << QStringList{QStringLiteral("医生"), QStringLiteral("门诊科室")};
    }
    // Follows the rebuild flag through a whole cycle: choosing a grouping sets it, the run builds
    // the columns and clears it, a second run leaves it clear, and another choice sets it again.
    // In between, the columns and the totals are checked.
    void outpatientRunByGrouping()
    {
        QFETCH(QString, radio);
        QFETCH(QStringList, keys);
        openHub();
        click(radio);
        QVERIFY(m_hub->rebuildColumns());
        MessageRecorder messages;
        runOutpatient();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(!m_hub->rebuildColumns());

        DataGrid *grid = m_hub->outpatientGrid();
        const QStringList titles = visibleTitles(grid);
        QCOMPARE(titles.mid(0, keys.size()), keys);
        // The overall registrations column comes directly after the keys and is frozen with them,
        // so one key means two frozen columns and two keys mean three.
        QCOMPARE(titles.at(keys.size()), QStringLiteral("挂号人数|合计"));
        QCOMPARE(grid->frozenColumns(), int(keys.size()) + 1);
        // One column per valid category, in their order, then "其它".
        QStringList categories;
        // The expected headings come from the category table itself, with the same validity and
        // order the grid should show, so the test keeps working when the demo's categories change.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("select LBMC00 from BM_GHLBB0 where SFYX00 = 'Y' and LBBH00 >= 0 order by LBBH00"));
        while (q.next())
            categories << QStringLiteral("挂号人数|") + q.value(0).toString();
        categories << QStringLiteral("挂号人数|其它");
        // The categories start after the keys and the total column: at index 2 with one key, at
        // index 3 with two.
        QCOMPARE(titles.mid(keys.size() + 1, categories.size()), categories);

        // The whole hospital's registrations and fees against the tables.
        const int total = rowOf(grid, QStringLiteral("BMBH00"), QStringLiteral("-9999"));
        // -9999 is the department number carried by the row for the whole hospital. A result of -1
        // here would make the cell reads below meaningless.
        QVERIFY(total >= 0);
        // A registration whose THBZ00 is null counts as '0' and is included; only '1' is left out.
        const double registrations =
            value(QStringLiteral("select count(*) from SF_BRXXB0 where GHRQ00 between :s and :e and coalesce(THBZ00, '0') <> '1'"),
                  range())
                .toDouble();
        // Guards against an empty period, in which 0 would equal the 0 that number() returns for a
        // blank cell.
        QVERIFY(registrations > 0);
        QCOMPARE(number(grid, total, QStringLiteral("GHHJ00")), registrations);
        // Sums the detail lines but picks them by the date on their bill header. QCOMPARE compares
        // doubles with a small relative tolerance, so rounding in the last binary digits does not
        // fail the check.
        const double fees = value(QStringLiteral("select sum(f.HJJE00) from SF_BRFY00 b join SF_FYMX00 f on f.DJH000 = b.DJH000"
                                                 " where b.CZRQ00 between :s and :e"),
                                  range())
                                .toDouble();
        QCOMPARE(number(grid, total, QStringLiteral("FYHJ00")), fees);
        // The item table is joined only for lines with XMLB00 '0', so a line of another kind with
        // the same number is not counted by mistake. The coalesce turns "no such line" into 0.
        const double consumables =
            value(QStringLiteral("select coalesce(sum(f.HJJE00), 0) from SF_BRFY00 b join SF_FYMX00 f on f.DJH000 = b.DJH000"
                                 " join BM_YYSFXM i on f.XMLB00 = '0' and i.SFXMID = f.XMBH00"
                                 " where b.CZRQ00 between :s and :e and i.XMFL00 in ('GZ', 'DZ')"),
                  range())
                .toDouble();
        QCOMPARE(number(grid, total, QStringLiteral("TEMP40")), consumables);

        // Each clinic's registrations sum to the whole hospital's (by department only).
        if (keys.size() == 1) {
            // Checks department 111 as a sample. This works only when grouping by department
            // alone: with doctors in the grouping a department can spread over several rows, and
            // rowOf() would return just the first of them.
            const int clinic = rowOf(grid, QStringLiteral("BMBH00"), QStringLiteral("111"));
            QVERIFY(clinic >= 0);
            QCOMPARE(number(grid, clinic, QStringLiteral("GHHJ00")),
                     value(QStringLiteral("select count(*) from SF_BRXXB0 where GHRQ00 between :s and :e"
                                          " and coalesce(THBZ00, '0') <> '1' and GHKS00 = 111"),
                           range())
                         .toDouble());
        }
        // The run's parameter and result rows are gone once read.
        QCOMPARE(scratchRows(), 0);

        // Running again keeps the columns; a grouping choice rebuilds them.
        runOutpatient();
        QVERIFY(!m_hub->rebuildColumns());
        QCOMPARE(visibleTitles(grid), titles);
        // In the "department" case this button is already selected, so the check also shows that
        // choosing the same grouping again asks for a rebuild.
        click(QStringLiteral("RdBtn0"));
        QVERIFY(m_hub->rebuildColumns());
    }

    void patternsAndExclusion()
    {
        // Set before the hub opens, because the test expects the check box to be visible as soon
        // as the form is shown.
        StatSetting::ZH_MZFXTCTJBMBH = QStringLiteral("141");
        openHub();
        auto *exclude = m_hub->control<QCheckBox>(QStringLiteral("CkTJ"));
        QVERIFY(exclude->isVisible());
        runOutpatient();
        // With the box unticked the run passes "0" rather than the configured number, and with no
        // branch chosen the pattern is a bare "%", which matches any text.
        QCOMPARE(m_hub->exclusionValue(), QStringLiteral("0"));
        QCOMPARE(m_hub->branchPattern(), QStringLiteral("%"));
        exclude->setChecked(true);
        auto *branch = m_hub->control<QComboBox>(QStringLiteral("ECB_MZ"));
        QVERIFY(branch->count() > 1);
        branch->setCurrentIndex(1);
        runOutpatient();
        QCOMPARE(m_hub->exclusionValue(), QStringLiteral("141"));
        QVERIFY(m_hub->branchPattern().endsWith(u'%'));
        // A bare "%" would also end in "%", so the length check is what proves that a branch
        // prefix was put in front of it.
        QVERIFY(m_hub->branchPattern().size() > 1);
    }

    void tooManyCategoriesAreRefused()
    {
        // Adds 24 valid categories numbered 101 to 124 to those the demo already has. The undo
        // below covers exactly that range of numbers.
        QVERIFY(adminExec(QStringLiteral("insert into qvs.BM_GHLBB0 (LBBH00, LBMC00, SFYX00) select 100 + k, '类别' || k, 'Y'"
                                         " from generate_series(1, 24) k")));
        undo(QStringLiteral("delete from qvs.BM_GHLBB0 where LBBH00 between 101 and 124"));
        openHub();
        MessageRecorder messages;
        runOutpatient();
        // One message and nothing else: the grid stays empty and no scratch rows remain, so the
        // refusal leaves no partial result behind.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("28")), qPrintable(messages.last().text));
        QCOMPARE(rows(m_hub->outpatientGrid()), 0);
        QCOMPARE(scratchRows(), 0);
    }

    void failingRunIsRolledBack()
    {
        openHub();
        // A good run comes first so that the grid holds rows. Otherwise the later check for an
        // empty grid would pass even if a failed run left the old result standing.
        runOutpatient();
        QVERIFY(rows(m_hub->outpatientGrid()) > 1);
        // Renaming the function makes the run's call to it fail in the database. The argument
        // types are part of a function's identity in PostgreSQL, so both statements have to name
        // them.
        QVERIFY(adminExec(QStringLiteral("alter function qvs.SP_ZH_MZXXCX(text, integer, integer) rename to sp_zh_mzxxcx_away")));
        undo(QStringLiteral("alter function qvs.sp_zh_mzxxcx_away(text, integer, integer) rename to SP_ZH_MZXXCX"));
        MessageRecorder messages;
        runOutpatient();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("插入数据错误")), qPrintable(messages.last().text));
        // No earlier result under the new period, no half-written rows, a usable connection.
        QCOMPARE(rows(m_hub->outpatientGrid()), 0);
        QCOMPARE(scratchRows(), 0);
        // After an error PostgreSQL refuses further statements in the same transaction until it is
        // rolled back. No open transaction and a working "select 1" together show that the
        // rollback took place.
        QVERIFY(!m_fx.dm().inTransaction());
        QCOMPARE(value(QStringLiteral("select 1")).toInt(), 1);
    }

    void outpatientPrints()
    {
        openHub();
        StatSetting::ZH_MJZDYFS = QStringLiteral("1");
        MessageRecorder messages;
        // Pressed before any run, so the grid has no data and the message has to appear in place
        // of a printout.
        click(QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有统计数据，不能打印！")});

        runOutpatient();
        DataGrid *grid = m_hub->outpatientGrid();
        const QStringList titles = visibleTitles(grid);
        QStringList whilePrinting;
        // The driver is handed the dialog during printing, which is the only moment when the
        // temporary column layout can be observed. It stores the titles for the checks that
        // follow.
        setShellDialogDriver([&](QDialog &) { whilePrinting = visibleTitles(grid); });
        messages.clear();
        click(QStringLiteral("BitBtn4"));
        QVERIFY(messages.isEmpty());
        // Proves that the driver was called. With an empty list the next check would hold without
        // testing anything.
        QVERIFY(!whilePrinting.isEmpty());
        QVERIFY(!whilePrinting.contains(QStringLiteral("总 费 用|门诊草药处方比例")));
        // Confirms that the column was visible before printing, so its absence above comes from
        // the print and not from the grid's normal layout.
        QVERIFY(titles.contains(QStringLiteral("总 费 用|门诊草药处方比例")));
        QCOMPARE(visibleTitles(grid), titles);

        // A failing printer: the message, and the columns back all the same.
        setShellDialogDriver([](QDialog &) { throw std::runtime_error("printer"); });
        click(QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("打印机出错！")});
        QCOMPARE(visibleTitles(grid), titles);

        // Another print mode prints nothing.
        StatSetting::ZH_MJZDYFS = QStringLiteral("2");
        int shown = 0;
        setShellDialogDriver([&](QDialog &) { ++shown; });
        messages.clear();
        click(QStringLiteral("BitBtn4"));
        QCOMPARE(shown, 0);
        QVERIFY(messages.isEmpty());

        // The double-click report names the period of the run, not the pickers' dates.
        m_hub->control<QDateEdit>(QStringLiteral("MZStartD"))->setDate(m_fx.today());
        const GridReport report = gridReport([&] { m_hub->DbgMZDblClick(); });
        QVERIFY(report.shown);
        QCOMPARE(report.title, HospitalShortName.trimmed() + QStringLiteral("门急诊分析表"));
        QCOMPARE(report.subtitle, QStringLiteral("日期:") + m_start.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("--")
                                      + m_stop.toString(QStringLiteral("yyyy.MM.dd")));
    }

    // --- launchers ----------------------------------------------------------------------------------

    void launchersOpenByName()
    {
        // Registers a plain widget under the class name the launcher asks for, so the opening by
        // name is tested without the real screen. The object name is how the window is found again
        // below.
        RegisterScreenClass(QStringLiteral("TFrmZH_BRFYCX"), [] {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("FrmZH_BRFYCX"));
            return w;
        });
        openHub();
        MessageRecorder messages;
        // Nothing is registered under this launcher's class name, so the press has to end in the
        // "not registered" text rather than a window.
        click(QStringLiteral("eBtnZYBRBL"));
        QCOMPARE(messages.texts(), QStringList{NotRegisteredText(RecordBrowserFormName)});
        messages.clear();
        click(QStringLiteral("epShadowBtn3"));
        QVERIFY(messages.isEmpty());
        QWidget *fees = nullptr;
        // The launcher hands no pointer back to the test, so the new window is searched for among
        // the application's top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"FrmZH_BRFYCX")
                fees = w;
        }
        QVERIFY(fees && fees->isVisible());
        fees->close();

        // Without the module right "B711" nothing opens.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1004"))));
        click(QStringLiteral("epShadowBtn3"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("权限不足无法操作,请联系管理员！")});
    }

    // --- the inpatient analysis ---------------------------------------------------------------------

    void inpatientAnalysisByWard()
    {
        StatSetting::ZH_BRFYSFBKMZF = QStringLiteral("Y");
        openHub();
        click(QStringLiteral("eBtnMZ"));
        QCOMPARE(m_hub->variant(), int(TFrm_YLXX::InpatientVariant));
        QCOMPARE(m_hub->windowTitle(), QStringLiteral("住院分析查询"));
        MessageRecorder messages;
        runInpatient();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *grid = m_hub->inpatientGrid();
        QVERIFY(m_hub->control<QPushButton>(QStringLiteral("BitBtn3"))->isEnabled());
        // With neither box ticked the ward name is the only frozen column and the department
        // column is hidden. Ticking CheckBox1 further down changes both.
        QCOMPARE(grid->frozenColumns(), 1);
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("KSMC00"))));

        // Admissions per ward, and the whole hospital's movements, against the tables.
        QSqlQuery admissions = m_fx.dm().open(
            QStringLiteral("select RYBQ00, count(*) from ZY_BRXXB0 where BQJSRQ between :s and :e group by 1"), range());
        // Counts the wards that had admissions. The number shows that the loop really compared
        // something, and it serves later as the base for the row count of the department view.
        int wards = 0;
        while (admissions.next()) {
            const int row = rowOf(grid, QStringLiteral("BMBH00"), admissions.value(0).toString());
            QVERIFY2(row >= 0, qPrintable(admissions.value(0).toString()));
            QCOMPARE(number(grid, row, QStringLiteral("RYRS00")), admissions.value(1).toDouble());
            ++wards;
        }
        QVERIFY(wards > 1);
        const int total = rowOf(grid, QStringLiteral("BMBH00"), QStringLiteral("-9999"));
        QCOMPARE(grid->value(total, grid->findColumn(QStringLiteral("BMMC00"))).toString(), QStringLiteral("全院"));
        QCOMPARE(number(grid, total, QStringLiteral("CYRS00")),
                 value(QStringLiteral("select count(*) from ZY_BRXXB0 where CYDJRQ between :s and :e"), range()).toDouble());
        // Patients in hospital at the end of the last day: admitted by then and not yet
        // discharged. With a period ending on 20240324, a discharge on that day is left out and
        // one on 20240325 still counts as present.
        QCOMPARE(number(grid, total, QStringLiteral("ZYRS00")),
                 value(QStringLiteral("select count(*) from ZY_BRXXB0 where RYRQ00 <= :e and (CYRQ00 is null or CYRQ00 > :e)"),
                       range())
                     .toDouble());

        // The check boxes choose another view of the same result.
        const QString id = m_hub->statisticsId();
        m_hub->control<QCheckBox>(QStringLiteral("CheckBox1"))->click();
        // An unchanged statistics number means that no new run took place; the tick only shows the
        // stored result differently.
        QCOMPARE(m_hub->statisticsId(), id);
        QCOMPARE(grid->frozenColumns(), 2);
        QVERIFY(grid->isColumnVisible(grid->findColumn(QStringLiteral("KSMC00"))));
        // One row per ward plus the whole-hospital row would be the ward view, so more rows than
        // that show that the wards are now split by department.
        QVERIFY(rows(grid) > wards + 1);

        // The launcher keeps the user's ticks.
        click(QStringLiteral("eBtnZH"));
        click(QStringLiteral("eBtnMZ"));
        QVERIFY(m_hub->control<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(!m_hub->control<QCheckBox>(QStringLiteral("CheckBox2"))->isChecked());

        // A newer run replaces the result's rows; closing deletes the last.
        runInpatient();
        const QString newer = m_hub->statisticsId();
        QVERIFY(newer != id);
        const QString count = QStringLiteral("select count(*) from BM_YYSFTJ where ID0000 = :id");
        // The result rows are stored under the run's number. Each new run gets a new number, so
        // the old rows would pile up unless the form deletes them.
        QCOMPARE(value(count, {{QStringLiteral("id"), id.toLongLong()}}).toInt(), 0);
        QVERIFY(value(count, {{QStringLiteral("id"), newer.toLongLong()}}).toInt() > 0);
        // The number was copied into a local before closing, so the final count does not need the
        // form any more.
        m_hub->close();
        QCOMPARE(value(count, {{QStringLiteral("id"), newer.toLongLong()}}).toInt(), 0);
    }

    // "专业组" alone: each ward's row heads its own doctors' rows.
    void doctorsUnderTheirWard()
    {
        StatSetting::ZH_BRFYSFBKMZF = QStringLiteral("Y");
        openHub();
        click(QStringLiteral("eBtnMZ"));
        runInpatient();
        // Ticked after the run, so the grid rearranges the existing result. CheckBox1 stays
        // unticked, which gives doctors without departments.
        m_hub->control<QCheckBox>(QStringLiteral("CheckBox2"))->click();
        DataGrid *grid = m_hub->inpatientGrid();
        const int ward = grid->findColumn(QStringLiteral("BMBH00"));
        const int name = grid->findColumn(QStringLiteral("BMMC00"));
        const int doctor = grid->findColumn(QStringLiteral("SJYSXM"));
        QString heading;
        int doctors = 0;
        for (int r = 0; r < rows(grid); ++r) {
            const QString number = grid->value(r, ward).toString();
            // A row with a name is a ward's own row and becomes the current heading. Rows with a
            // blank name must carry the same ward number: after heading 12, a nameless row of ward
            // 13 fails the test. A nameless row with a number at the very top fails too, as no
            // heading has been seen yet.
            if (!grid->value(r, name).toString().trimmed().isEmpty()) {
                heading = number;
                continue;
            }
            QVERIFY2(number == heading, qPrintable(QStringLiteral("row %1: ward %2 under %3").arg(r).arg(number, heading)));
            // A nameless row without a doctor is accepted but not counted, so the final check
            // needs at least two rows that really name one.
            doctors += grid->value(r, doctor).toString().trimmed().isEmpty() ? 0 : 1;
        }
        QVERIFY(doctors > 1);
    }

    // With the setting at "N" the department 麻醉科 gets a row of its own. Its ZYRS00 cell is
    // compared with arranged operations by their date, not with patients present as in the ward
    // rows.
    void anaesthesiaRow()
    {
        StatSetting::ZH_BRFYSFBKMZF = QStringLiteral("N");
        openHub();
        click(QStringLiteral("eBtnMZ"));
        runInpatient();
        DataGrid *grid = m_hub->inpatientGrid();
        const int row = rowOf(grid, QStringLiteral("BMMC00"), QStringLiteral("麻醉科"));
        QVERIFY(row >= 0);
        QCOMPARE(row, rows(grid) - 1);  // display order 999: after the wards
        const double arranged =
            value(QStringLiteral("select count(*) from SS_YW0000 s join SS_MZJL00 m on m.SSDH00 = s.SSDH00"
                                 " where m.MZAPBZ = 'Y' and m.MZKS00 = 255 and s.SSQSRQ between :s and :e"),
                  range())
                .toDouble();
        QVERIFY(arranged > 0);
        QCOMPARE(number(grid, row, QStringLiteral("ZYRS00")), arranged);
    }

    // Each row gives the switch, what the reviewer does, and what should follow. "M" is paired
    // with a cancelling reviewer to show that the reviewer plays no part there, and "X" shows that
    // an unknown value is handled like "Y".
    void auditedLauncher_data()
    {
        QTest::addColumn<QString>("auditSwitch");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("launcherShown");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("N: no launcher") << QStringLiteral("N") << true << false << 0 << false;
        QTest::newRow("M: no reviewer") << QStringLiteral("M") << false << true << 0 << true;
        QTest::newRow("Y: reviewer confirms") << QStringLiteral("Y") << true << true << 1 << true;
        QTest::newRow("Y: reviewer cancels") << QStringLiteral("Y") << false << true << 1 << false;
        QTest::newRow("other: reviewer") << QStringLiteral("X") << true << true << 1 << true;
    }
    // Counts the reviewer dialogs as well as looking at the outcome, so a variant that opens
    // without the required question fails, and so does one that asks needlessly.
    void auditedLauncher()
    {
        QFETCH(QString, auditSwitch);
        QFETCH(bool, confirm);
        QFETCH(bool, launcherShown);
        QFETCH(int, asked);
        QFETCH(bool, opened);
        QVERIFY(setParameter(QStringLiteral("ZH_ZYFXXWCSKZ"), auditSwitch));
        int reviews = 0;
        // Stands in for the person at the reviewer dialog: it fills in the account and then
        // presses one of the two buttons. The count tells whether the dialog came up at all.
        setReviewerDialogDriver([&](TfrmYF_UserCheck &d) {
            ++reviews;
            d.findChild<QLineEdit *>(QStringLiteral("EdtUser"))->setText(QStringLiteral("QL002"));
            d.findChild<QLineEdit *>(QStringLiteral("EdtPasswd"))->setText(qvtest::cluster().userPassword);
            if (confirm)
                d.BtnConfirmClick();
            else
                d.BtnCancelClick();
        });
        openHub();
        auto *launcher = m_hub->control<QPushButton>(QStringLiteral("epShadowBtn2"));
        QCOMPARE(launcher->isVisible(), launcherShown);
        MessageRecorder messages;
        // With "N" the launcher is hidden and cannot be pressed, so the checks below confirm that
        // the hub stays out of the audited variant.
        if (launcherShown)
            click(QStringLiteral("epShadowBtn2"));
        QCOMPARE(reviews, asked);
        QCOMPARE(m_hub->variant() == TFrm_YLXX::AuditedVariant, opened);
        if (opened) {
            QCOMPARE(m_hub->windowTitle(), QStringLiteral("住院分析查询(Merrow)"));
            QVERIFY(m_hub->auditedGrid()->isVisibleTo(m_hub));
            QVERIFY(!m_hub->control<QCheckBox>(QStringLiteral("CheckBox1"))->isEnabled());
            QVERIFY(m_hub->control<QCheckBox>(QStringLiteral("CheckBox2"))->isChecked());
        }
    }

    void auditedAnalysis()
    {
        // "M" opens the audited variant without a reviewer, so this test needs no dialog driver.
        QVERIFY(setParameter(QStringLiteral("ZH_ZYFXXWCSKZ"), QStringLiteral("M")));
        openHub();
        click(QStringLiteral("epShadowBtn2"));
        MessageRecorder messages;
        runInpatient();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *grid = m_hub->auditedGrid();
        // The grid carries two totals: -99999, in the last row, covers all fees, and -9999 leaves
        // out the operation costs. With fees of 1000 and operations of 200 they read 1000 and 800.
        const int all = rowOf(grid, QStringLiteral("BMBH00"), QStringLiteral("-99999"));
        const int cut = rowOf(grid, QStringLiteral("BMBH00"), QStringLiteral("-9999"));
        QVERIFY(all >= 0 && cut >= 0);
        QCOMPARE(all, rows(grid) - 1);
        // The whole hospital without the operation costs (anaesthesia has none in the demo).
        const double fees = value(QStringLiteral("select coalesce(sum(b.HJJE00), 0) from ZY_BRXXB0 z join ZY_BRFY00 b on b.ZYID00 = z.ZYID00"
                                                 " where z.CYDJRQ between :s and :e"),
                                  range())
                                .toDouble();
        const double operations =
            value(QStringLiteral("select coalesce(sum(f.HJJE00), 0) from ZY_BRXXB0 z join ZY_BRFY00 b on b.ZYID00 = z.ZYID00"
                                 " join ZY_FYMX00 f on f.DJH000 = b.DJH000 join BM_YYSFXM i on f.XMLB00 = '0' and i.SFXMID = f.XMBH00"
                                 " where z.CYDJRQ between :s and :e and i.XMFL00 = 'SS'"),
                  range())
                .toDouble();
        // Without any operation costs both totals would be equal and the subtraction would not be
        // tested.
        QVERIFY(operations > 0);
        QCOMPARE(number(grid, all, QStringLiteral("HJFJE0")), fees);
        QCOMPARE(number(grid, cut, QStringLiteral("HJFJE0")), fees - operations);
        // Doctor groups by name; a doctor in none under a blank group.
        QVERIFY(rowOf(grid, QStringLiteral("yszid0"), QStringLiteral("内科一组")) >= 0);

        // The export takes its own captions; the screen keeps its two levels, also the second time.
        for (int round = 0; round < 2; ++round) {
            const GridReport report = gridReport([&] { click(QStringLiteral("BtnZYSave")); });
            QVERIFY(report.shown);
            QVERIFY2(report.captions.contains(QStringLiteral("药品比率")), qPrintable(report.captions.join(u',')));
            QCOMPARE(grid->title(grid->findColumn(QStringLiteral("YPBL00"))), QStringLiteral("病人总费用|药 品比 率"));
        }

        // Back to the plain analysis: the audited variant's choice ("专业组" alone, fixed) stays
        // until the form closes.
        click(QStringLiteral("eBtnMZ"));
        auto *departments = m_hub->control<QCheckBox>(QStringLiteral("CheckBox1"));
        auto *doctors = m_hub->control<QCheckBox>(QStringLiteral("CheckBox2"));
        // Differs from the plain launcher's usual behaviour, where the boxes stay free: once the
        // audited variant has been opened, both are locked in the same form.
        QVERIFY(!departments->isEnabled() && !doctors->isEnabled());
        QVERIFY(!departments->isChecked() && doctors->isChecked());
        QVERIFY(!m_hub->control<QPushButton>(QStringLiteral("BitBtn3"))->isEnabled());
    }

    // --- discharge diseases -------------------------------------------------------------------------

    void dischargeDiseases()
    {
        openHub();
        click(QStringLiteral("eBtnZY"));
        auto *month = m_hub->control<QDateEdit>(QStringLiteral("daqs"));
        month->setDate(m_stop);
        // Only year and month count. A picker date of 20240324 gives the pattern "202403%", which
        // takes in the whole month, including days outside the test period.
        const SqlParams pattern{{QStringLiteral("m"), m_stop.toString(QStringLiteral("yyyyMM")) + u'%'}};
        // A patient without an insurance category is in no category's count, "全部" included.
        const qint64 uninsured =
            value(QStringLiteral("select min(ZYID00) from ZY_BRXXB0 where CYRQ00 like :m"), pattern).toLongLong();
        // One of the month's discharged patients loses the category, so the expected total differs
        // from a plain count of discharges and a query that forgets the condition fails.
        QVERIFY(m_fx.changeRows(QStringLiteral("ZY_BRXXB0"), QStringLiteral("YBLB00"), QString(),
                                QStringLiteral("ZYID00 = %1").arg(uninsured)));
        click(QStringLiteral("BitBtn2"));
        DataGrid *grid = m_hub->diseaseGrid();
        const int discharges =
            value(QStringLiteral("select count(*) from ZY_BRXXB0 where CYRQ00 like :m and YBLB00 is not null"), pattern).toInt();
        QVERIFY(discharges > 0);
        QCOMPARE(grid->footerText(1), QString::number(discharges));
        // A diagnosis's average stay against the tables, halves to even.
        const int row = 0;
        const QString diagnosis = grid->value(row, 0).toString();
        // Subtracting two dates gives whole days in PostgreSQL, so a patient admitted and
        // discharged on the same day adds 0. The conditions on ZDLB00 and ZDXH00 pick the
        // diagnosis that the grid groups by.
        QSqlQuery q = m_fx.dm().open(
            QStringLiteral("select count(*), sum(to_date(z.CYRQ00, 'YYYYMMDD') - to_date(z.RYRQ00, 'YYYYMMDD'))"
                           " from ZY_BRXXB0 z join BQ_BRZDXX d on d.ZYID00 = z.ZYID00 and d.ZDLB00 = '3' and d.ZDXH00 = 1"
                           " where z.CYRQ00 like :m and z.YBLB00 is not null and d.ZDMC00 = :d"),
            {{QStringLiteral("m"), m_stop.toString(QStringLiteral("yyyyMM")) + u'%'}, {QStringLiteral("d"), diagnosis}});
        QVERIFY(q.next());
        QCOMPARE(grid->value(row, 1).toLongLong(), q.value(0).toLongLong());
        // Sum and count come from the tables, but the rounding uses the program's own function;
        // that function is tested separately with fixed figures below.
        QCOMPARE(grid->value(row, 2).toString(), HalfEvenAverage(q.value(1), q.value(0).toLongLong()));

        // A month without discharges: no rows, footers 0.
        month->setDate(m_fx.today().addYears(1));
        click(QStringLiteral("BitBtn2"));
        QCOMPARE(rows(grid), 0);
        QCOMPARE(grid->footerText(1), QStringLiteral("0"));
        QCOMPARE(grid->footerText(2), QStringLiteral("0"));
        QCOMPARE(grid->footerText(3), QStringLiteral("0"));
    }

    // An exact half goes to the even neighbour: 1/8 is 0.125 and becomes 0.12, 3/8 is 0.375 and
    // becomes 0.38, 201/200 is 1.005 and becomes 1.00. 2/3 is no half and rounds normally to 0.67.
    // A count of 0 gives an empty text, not a division.
    void halfEvenAverage_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("average");
        QTest::newRow("half down to even") << QStringLiteral("1") << qint64(8) << QStringLiteral("0.12");
        QTest::newRow("half up to even") << QStringLiteral("3") << qint64(8) << QStringLiteral("0.38");
        QTest::newRow("money") << QStringLiteral("201.00") << qint64(200) << QStringLiteral("1.00");
        QTest::newRow("above half") << QStringLiteral("2") << qint64(3) << QStringLiteral("0.67");
        QTest::newRow("no discharge") << QStringLiteral("5") << qint64(0) << QString();
    }
    // The sum is passed as text and the result compared as text, so the two fixed decimals are
    // checked too: "1" in place of "1.00" would fail.
    void halfEvenAverage()
    {
        QFETCH(QString, sum);
        QFETCH(qint64, count);
        QFETCH(QString, average);
        QCOMPARE(HalfEvenAverage(sum, count), average);
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated .moc has to be included
// after it; without that the meta-object code is missing at link time.
QV_TEST(MedicalHubTest);

#include "tst_medical_hub.moc"
