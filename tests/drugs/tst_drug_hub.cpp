// The drug hub on the demo hospital: the outpatient prescription analysis against the
// prescriptions counted here, its threshold, scratch row and log row; the launchers; and the
// reviewer checks in front of the sensitive screens, driven by a scripted reviewer service.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <memory>

#include "data/exact_number.h"
#include "drugs/drug_hub_form.h"
#include "drugs/drugs_screens.h"
#include "drugs/ranking_count_dialog.h"
#include "drugs/reviewer_chains.h"
#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/drug_state.h"
#include "session/login_profile.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// Finds a department's row by its number in column BMBH00. The cell is trimmed first, so padding
// around the number doesn't hide a match. The answer is -1 when no row has it, so callers check
// for row >= 0 before they read cells.
int rowOf(const DataGrid *grid, const QString &dept)
{
    const int c = grid->findColumn(QStringLiteral("BMBH00"));
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->value(r, c).toString().trimmed() == dept)
            return r;
    }
    return -1;
}

// A reviewer the script answers with: "id,name,dept,remark", "off" (confirmation switched off)
// or "cancel".
struct ScriptedReviewers {
    // One entry is taken from the front for each request, so a test lists its answers in the order
    // the chain will ask for them.
    QStringList script;
    QStringList modules;  // asked for, in order

    // Plays one reviewer prompt. The return value says whether the prompt was accepted; an
    // accepted prompt with id -1 means that confirmation is switched off, and then name, dept and
    // remark keep what the caller had in them. dept and remark may be null for the checks that
    // don't ask for them.
    bool answer(const QString &module, int &id, QString &name, int *dept, QString *remark)
    {
        // Recorded before the answer is chosen, so cancelled and switched-off prompts count as
        // asked too.
        modules << module;
        // A script that has run out answers "cancel". A chain that asks more often than the test
        // planned is therefore refused instead of being let through.
        const QString next = script.isEmpty() ? QStringLiteral("cancel") : script.takeFirst();
        if (next == u"cancel") {
            id = -1;
            name.clear();
            return false;
        }
        if (next == u"off") {
            id = -1;
            return true;
        }
        // An entry is split on plain commas, so no field may contain one. Missing fields read as
        // an empty text or 0, because value() tolerates an index past the end.
        const QStringList f = next.split(u',');
        id = f.value(0).toInt();
        name = f.value(1);
        if (dept)
            *dept = f.value(2).toInt();
        if (remark)
            *remark = f.value(3);
        return true;
    }

    // Builds the service whose three entry points all lead to answer(). The lambdas hold this
    // object's address, so it has to outlive the installed service; cleanup() installs an empty
    // service after each test.
    ReviewerService service()
    {
        ReviewerService s;
        s.check = [this](const QString &, const QString &, const QString &m, int &id, QString &name) {
            return answer(m, id, name, nullptr, nullptr);
        };
        s.checkAlways = s.check;
        // The variant for chains that also want the reviewer's department and remark. It draws on
        // the same script and the same list of modules as the plain checks, so a test needn't know
        // which one the chain picks.
        s.checkWithDept = [this](const QString &, const QString &, const QString &m, const QString &, int &id,
                                 QString &name, int &dept, QString &remark) { return answer(m, id, name, &dept, &remark); };
        return s;
    }
};

}  // namespace

// Qt Test runs init() and cleanup() around each test and each data row. Script, drug state and
// dialog driver thus start afresh per row, while the fixture and the registered screens last for
// the whole class.
class TestDrugHub : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Emptied by init(), so a test fills the script in its own body before it starts a chain.
    ScriptedReviewers m_reviewers;

    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    bool adminExec(const QString &sql) { return m_fx.admin(inSchema(sql)); }

    // A system parameter for this test: the row replaced, the store read again.
    void setParameter(const QString &name, const QString &value)
    {
        // The name becomes an SQL literal by plain quoting, and the value goes in the same way
        // below, so neither may hold an apostrophe.
        const QString quoted = u'\'' + name + u'\'';
        // The demo hospital may or may not have the parameter. An existing row is changed through
        // the fixture; a missing one is inserted here and needs an undo of its own.
        if (admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTCS00 WHERE NAME00 = %1").arg(quoted)).toInt() > 0) {
            QVERIFY(m_fx.changeParameter(name, value));
        } else {
            QVERIFY(adminExec(QStringLiteral("INSERT INTO qvs.XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES (%1, '%2', '999')")
                                  .arg(quoted, value)));
            // Deletes the inserted row again, so that a later test finds the parameter unset, as
            // it was before.
            m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.XT_XTCS00 WHERE NAME00 = %1").arg(quoted)));
        }
        // Needed after either branch: code that reads the parameter store would otherwise still
        // see the value from before the change. A failed QVERIFY above returns from this helper
        // only and skips the reload, while the calling test goes on.
        ReloadSysParameter();
    }

    // Creates and shows the hub and hands its ownership to the test, which can destroy it early
    // with reset(). A window that isn't exposed gives only a warning here, since QVERIFY can't
    // return from a function that has a result.
    std::unique_ptr<TFrm_Ypxx> openHub()
    {
        auto hub = std::make_unique<TFrm_Ypxx>();
        hub->show();
        if (!QTest::qWaitForWindowExposed(hub.get()))
            qWarning("the hub was not shown");
        return hub;
    }

    // Runs the analysis as a user would: both dates first, then the button. The click is delivered
    // directly, so the button's handler has run by the time this returns and the grid can be read
    // at once.
    void runAnalysis(TFrm_Ypxx &hub, const QDate &from, const QDate &to)
    {
        hub.startPicker()->setDate(from);
        hub.stopPicker()->setDate(to);
        QTest::mouseClick(hub.button(QStringLiteral("BtnSum")), Qt::LeftButton);
    }

    // Independent counts of the prescriptions booked in the range (void ones and the returns'
    // offset prescriptions left out), of one class ('' all) and one department ('' all).
    QList<double> expected(const QString &from, const QString &to, const QString &cls, const QString &dept) const
    {
        // CXBZ00 may be null, and NULL NOT IN (...) is not true in SQL, so without the coalesce
        // unmarked prescriptions would drop out of the count. Dates are yyyymmdd texts, whose text
        // order is their date order, and BETWEEN includes both ends.
        const QString where = QStringLiteral(
                                  " FROM qvs.YF_MZCF00 h WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9'"
                                  " AND coalesce(h.CXBZ00, ' ') NOT IN ('-', '*')")
                                  .arg(from, to)
            + (cls.isEmpty() ? QString() : QStringLiteral(" AND h.YPDLBH = '%1'").arg(cls))
            + (dept.isEmpty() ? QString() : QStringLiteral(" AND h.GHKS00 = %1").arg(dept));
        // The result is count, sum, largest and smallest amount, in that order, and the tests
        // index it by position. Each figure is a query of its own because admin() returns a single
        // value. The coalesce turns the null of an empty range into 0.
        QList<double> out;
        for (const char *e : {"count(*)", "coalesce(sum(h.CFZJE0), 0)", "coalesce(max(h.CFZJE0), 0)", "coalesce(min(h.CFZJE0), 0)"})
            out << admin(QStringLiteral("SELECT %1").arg(QLatin1String(e)) + where).toDouble();
        return out;
    }
    // Prescriptions of the range holding a drug of the kind, counted from their lines.
    QList<double> expectedMarked(const QString &from, const QString &to, const QString &lineCondition,
                                 const QString &dept) const
    {
        // EXISTS rather than a join to the lines: a prescription of 60.00 with two matching lines
        // counts once and adds 60.00, not 120.00. The left join keeps drugs without a row in
        // BM_YPJX00, so a condition on d alone still finds them, while one on j doesn't.
        const QString where = QStringLiteral(
                                  " FROM qvs.YF_MZCF00 h WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9'"
                                  " AND coalesce(h.CXBZ00, ' ') NOT IN ('-', '*') AND EXISTS (SELECT 1 FROM qvs.YF_MZCFMX l"
                                  " JOIN qvs.BM_YD0000 d ON d.YPNM00 = l.YPNM00"
                                  " LEFT JOIN qvs.BM_YPJX00 j ON j.LBBH00 = d.LBBH00 AND j.JXBH00 = d.JXBH00"
                                  " WHERE l.CFLSH0 = h.CFLSH0 AND %3)")
                                  .arg(from, to, lineCondition)
            + (dept.isEmpty() ? QString() : QStringLiteral(" AND h.GHKS00 = %1").arg(dept));
        // Count first, then amount. The amount is that of the whole prescription, its unmarked
        // lines included.
        return {admin(QStringLiteral("SELECT count(*)") + where).toDouble(),
                admin(QStringLiteral("SELECT coalesce(sum(h.CFZJE0), 0)") + where).toDouble()};
    }

    // Gives the checks a reactivate callback that only counts its calls. The counter is held by
    // pointer, so it must live as long as the returned object; the tests keep it in a local
    // variable and use the checks within one expression.
    DrugReviewChecks checks(int *reactivated)
    {
        DrugReviewChecks c;
        c.reactivate = [reactivated] { ++*reactivated; };
        return c;
    }

private Q_SLOTS:
    // The fixture comes first. The drug screens are registered once for the class, so that the
    // hub's buttons can open them by name.
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        RegisterScreens(DrugScreens());
    }
    // The reviewers are emptied before their service is installed, and the drug state is reset so
    // that no reviewer, log text or ranking count of an earlier row is taken for a result of this
    // one.
    void init()
    {
        m_fx.initTest();
        m_reviewers = {};
        setDrugReviewerService(m_reviewers.service());
        ResetDrugState();
    }
    // Runs after a failed test as well. The dialog drivers capture local variables of the test by
    // reference, so they have to be removed before another dialog could call them.
    void cleanup()
    {
        setDrugReviewerService({});
        setShellDialogDriver({});
        setPreviewPrinter(nullptr);
        ResetDrugState();
        m_fx.cleanupTest();
    }
    // The registry is emptied before the fixture goes, which also removes the class that
    // launchersOpenByName() registers.
    void cleanupTestCase()
    {
        ClearScreenRegistry();
        m_fx.tearDown();
    }

    // --- the analysis --------------------------------------------------------------------------

    void analysisMatchesThePrescriptions()
    {
        // Both ends count, so going back 13 days gives a window of 14 days.
        const QDate to = m_fx.today();
        const QDate from = to.addDays(-13);
        const QString a = from.toString(kYmd), b = to.toString(kYmd);
        // Taken before the analysis, because the log table may already hold rows; the test looks
        // only at the growth.
        const int logsBefore = admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt();
        auto hub = openHub();
        MessageRecorder messages;
        runAnalysis(*hub, from, to);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *grid = hub->grid();
        // Row 0 is the whole hospital, carried under the department number 0.
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("BMBH00"))).toString(), QStringLiteral("0"));
        // Ties a drug class to its four grid columns, in the order in which expected() returns its
        // figures. The empty class stands for all classes together and has columns of its own.
        const struct {
            const char *cls;
            const char *count, *amount, *max, *min;
        } classes[] = {{"0", "XYCFSL", "XYCFJE", "XYZDCF", "XYZXCF"},
                       {"1", "CYCFSL", "CYCFJE", "CYZDCF", "CYZXCF"},
                       {"2", "ZYCFSL", "ZYCFJE", "ZYZDCF", "ZYZXCF"},
                       {"", "ALLCFS", "ALLCFJ", "ALLZDC", "ALLZXC"}};
        for (const QString &dept : {QStringLiteral("0"), QStringLiteral("111"), QStringLiteral("202")}) {
            const int row = rowOf(grid, dept);
            QVERIFY2(row >= 0, qPrintable(dept));
            // The grid marks the whole hospital with "0", while expected() takes an empty text as
            // "no restriction". Passing "0" on would ask for a department numbered 0.
            const QString only = dept == u"0" ? QString() : dept;
            for (const auto &c : classes) {
                const QList<double> want = expected(a, b, QLatin1String(c.cls), only);
                // The demo data must have prescriptions for this class and department. Without
                // this, a grid full of zeros would match a query that finds nothing.
                QVERIFY(want.at(0) > 0);
                QCOMPARE(qvtest::gridFigure(grid, row, c.count), want.at(0));
                QCOMPARE(qvtest::gridFigure(grid, row, c.amount), want.at(1));
                QCOMPARE(qvtest::gridFigure(grid, row, c.max), want.at(2));
                QCOMPARE(qvtest::gridFigure(grid, row, c.min), want.at(3));
            }
            // Antibiotics are the drugs whose KSSJB0 is above 0, a condition on the drug's own
            // row. The check for a count above 0 keeps the comparison from passing on empty data.
            const QList<double> antibiotic = expectedMarked(a, b, QStringLiteral("d.KSSJB0 > 0"), only);
            QVERIFY(antibiotic.at(0) > 0);
            QCOMPARE(qvtest::gridFigure(grid, row, "MXCFS0"), antibiotic.at(0));
            QCOMPARE(qvtest::gridFigure(grid, row, "MXJE00"), antibiotic.at(1));
            // Injections are told by the dosage form's flag, through the left join. No minimum is
            // demanded here, so a department without injections compares 0 with 0.
            const QList<double> injection = expectedMarked(a, b, QStringLiteral("j.ZSJBZ0 = 'Y'"), only);
            QCOMPARE(qvtest::gridFigure(grid, row, "MXCFS1"), injection.at(0));
            QCOMPARE(qvtest::gridFigure(grid, row, "MXJE01"), injection.at(1));
        }
        // Departments after the whole hospital, in display order.
        QCOMPARE(grid->value(1, grid->findColumn(QStringLiteral("BMMC00"))).toString(), QStringLiteral("内科门诊"));

        // The threshold is the whole hospital's western average rounded up to a multiple of 50.
        const QList<double> western = expected(a, b, QStringLiteral("0"), QString());
        // Total over (count * 50), rounded up, times 50: 730 over 10 prescriptions gives 730 / 500
        // = 1.46, up to 2, so 100. The loop above has already shown that the western count isn't
        // 0, so the division holds.
        QCOMPARE(hub->amountThreshold(), std::ceil(western.at(1) / (western.at(0) * 50)) * 50);

        // Nothing left in the scratch table; one log row, seen from another connection.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_ZHTJ00_TEMP00 WHERE FLAG00 LIKE 'SUMZCFFX%'")).toInt(), 0);
        // Exactly one more row than before: an analysis that logged twice, or not at all, would
        // fail here.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt(), logsBefore + 1);
        // The highest TJID00 is the row just written. Its three texts are joined because admin()
        // fetches one value; the dates are in the same yyyymmdd form that went into the counts.
        QCOMPARE(admin(QStringLiteral("SELECT CDMC00 || '|' || TJTJ00 || '|' || CZRYXX FROM qvs.XT_XTTJRZ"
                                      " ORDER BY TJID00 DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("门诊处方分析|日期：%1至%2;|登录人：赵建国(1001);").arg(a, b));
    }

    // Rows give total amount, number of prescriptions and the threshold to expect. 100 / 50 is
    // exactly 2 and stays 100; 101 / 50 = 2.02 goes up to 3, so 150; an average of 73 gives 1.46,
    // up to 2, so 100. With no prescription there is no average, and the answer is 100.
    void threshold_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("threshold");
        QTest::newRow("exactly 100") << 100.0 << 1.0 << 100.0;
        QTest::newRow("just over 100") << 101.0 << 1.0 << 150.0;
        QTest::newRow("average 73") << 730.0 << 10.0 << 100.0;
        QTest::newRow("no western prescription") << 0.0 << 0.0 << 100.0;
    }
    void threshold()
    {
        QFETCH(double, amount);
        QFETCH(double, count);
        QFETCH(double, threshold);
        // The rule is a static function, so its edge cases are tried without a window or a
        // database row.
        QCOMPARE(TFrm_Ypxx::AmountThresholdOf(amount, count), threshold);
    }

    // One western prescription of 101 with an antibiotic, on a day of its own; then a day
    // without any: no rows, the threshold back at 100, nothing to print.
    void analysisOfOnePrescriptionAndOfNone()
    {
        // The header's amount and the single line's amount agree at 101. The state '3' is not the
        // void '9', so expected()'s rules would count it too. Both inserts go in one call and are
        // undone together.
        QVERIFY(adminExec(QStringLiteral(
            "INSERT INTO qvs.YF_MZCF00 (CFLSH0, GHKS00, YPDLBH, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
            " VALUES (990105001, 111, '0', '3', '19990105', '19990105', 101.00);"
            "INSERT INTO qvs.YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPZSL0, LSDJ00, YPJE00) VALUES (990105001, 1, 1, 1, 101, 101)")));
        // Lines are deleted before their prescription, the reverse of the order in which they were
        // inserted.
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.YF_MZCFMX WHERE CFLSH0 = 990105001;"
                                             "DELETE FROM qvs.YF_MZCF00 WHERE CFLSH0 = 990105001")));
        auto hub = openHub();
        MessageRecorder messages;
        runAnalysis(*hub, QDate(1999, 1, 5), QDate(1999, 1, 5));
        const DataGrid *grid = hub->grid();
        // One row for the whole hospital and one for department 111, the only one with a
        // prescription that day.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(qvtest::gridFigure(grid, 0, "XYCFSL"), 1.0);
        QCOMPARE(qvtest::gridFigure(grid, 0, "MXCFS0"), 1.0);  // amoxicillin: an antibiotic capsule
        QCOMPARE(qvtest::gridFigure(grid, 0, "MXCFS1"), 0.0);
        // The average as the grid shows it, with two decimals: 101 over 1 prescription.
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("XYPJJE"))).toString(), QStringLiteral("101.00"));
        // 101 / 50 = 2.02, rounded up to 3 steps of 50.
        QCOMPARE(hub->amountThreshold(), 150.0);

        // Run on the same hub on purpose: the threshold stands at 150 from the run before, so
        // finding 100 shows that an empty run sets it anew and doesn't keep the old one.
        runAnalysis(*hub, QDate(1999, 1, 10), QDate(1999, 1, 10));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(hub->amountThreshold(), 100.0);
        QVERIFY(messages.isEmpty());
        int previews = 0;
        // Counts the dialogs instead of operating them. It should not be called at all, as the
        // refusal comes before a preview is made.
        setShellDialogDriver([&previews](QDialog &) { ++previews; });
        QTest::mouseClick(hub->button(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有统计数据，不能打印！")});
        QCOMPARE(previews, 0);
    }

    void printShowsTheDatesInItsHeader()
    {
        auto hub = openHub();
        const QDate to = m_fx.today();
        runAnalysis(*hub, to.addDays(-2), to);
        QStringList texts;
        // The preview is read while the dialog is being driven, and its texts are copied out for
        // the checks below. The QVERIFY in the lambda leaves only the lambda; texts then stays
        // empty and the later checks fail as well.
        setShellDialogDriver([&texts](QDialog &d) {
            auto *window = qobject_cast<PagePreviewWindow *>(&d);
            QVERIFY(window);
            texts = window->preview()->document()->pageTexts(0);
        });
        QTest::mouseClick(hub->button(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QVERIFY(texts.contains(QStringLiteral("门诊处方分析表")));
        // The header writes dates as yyyy.MM.dd, unlike the yyyymmdd of the log row.
        QVERIFY(texts.contains(QStringLiteral("日期:%1--%2").arg(to.addDays(-2).toString(QStringLiteral("yyyy.MM.dd")),
                                                                  to.toString(QStringLiteral("yyyy.MM.dd")))));
        QVERIFY(texts.contains(QStringLiteral("内科门诊")));
    }

    // --- showing, rights and launchers ---------------------------------------------------------

    void showingSetsPickersRightsAndSettings()
    {
        auto hub = openHub();
        // The two pickers are compared with different sources: the start with this machine's
        // clock, the end with the fixture's today plus one day.
        QCOMPARE(hub->startPicker()->date(), QDate::currentDate());
        QCOMPARE(hub->stopPicker()->date(), m_fx.today().addDays(1));
        QCOMPARE(DrugDetailRight, QStringLiteral("Y"));
        // ZH_YPXSGS "0" hides the monthly ranking; ZH_TSYPSSPMTJSFYC unset keeps special and top-N.
        QVERIFY(!hub->button(QStringLiteral("epShadowBtn6"))->isVisible());
        QVERIFY(hub->button(QStringLiteral("epShadowBtnYPSSTJ"))->isVisible());
        // The antibiotic and injection columns follow their settings ("N" in the demo).
        const DataGrid *grid = hub->grid();
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("MXCFS0"))));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("MXJE01"))));
        QVERIFY(grid->isColumnVisible(grid->findColumn(QStringLiteral("ALLCFS"))));
        // The first hub is destroyed before the user changes, so that the rights checked below are
        // those of a hub opened under the new sign-on.
        hub.reset();

        // A finance user holds none of the drug modules.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1004"))));
        // Has to be set before the hub opens again: the two buttons checked at the end must be
        // hidden by then.
        setParameter(QStringLiteral("ZH_TSYPSSPMTJSFYC"), QStringLiteral("Y"));
        hub = openHub();
        QCOMPARE(DrugDetailRight, QStringLiteral("N"));
        // These buttons stay in the form but are disabled, whereas the two governed by the
        // parameter disappear altogether.
        for (const char *name : {"BtnCF", "BtnSum", "BtnZY", "epShadowBtn4", "epShadowBtn2", "BitBtn1"})
            QVERIFY2(!hub->button(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!hub->grid()->isEnabled());
        QVERIFY(!hub->button(QStringLiteral("epShadowBtnYPSSTJ"))->isVisible());
        QVERIFY(!hub->button(QStringLiteral("epshdwbtnTSYPXXTJ"))->isVisible());
        hub.reset();
        // Back to the fixture's usual user, once the finance user's hub is gone.
        QV_VERIFY_OK(m_fx.signOn());
    }

    // The monthly ranking needs no module right of its own: the reviewer chain behind it is the
    // guard. With the black theme the grid's titles are black whatever the style gives.
    void monthlyRankingAndBlackTitles()
    {
        // The three values are shared by the whole program, so copies are kept before the test
        // changes them.
        const QString shown = StatSetting::ZH_YPXSGS;
        const QString theme = Profile().blackFontTheme;
        const QPalette palette = QApplication::palette();
        // Restores them on each way out, a failed QVERIFY included. It is declared before the hub,
        // so on an early return the hub is destroyed first and the old palette and settings come
        // back after it.
        const auto restore = qScopeGuard([&] {
            StatSetting::ZH_YPXSGS = shown;
            Profile().blackFontTheme = theme;
            QApplication::setPalette(palette);
        });
        // A finance user holds none of the drug modules, the sales ranking's among them.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1004"))));
        // Written straight into the loaded setting, not into the parameter table, so there is no
        // row to undo; the scope guard puts it back.
        StatSetting::ZH_YPXSGS = QStringLiteral("1");
        Profile().blackFontTheme = QStringLiteral("Y");
        // Blue differs from the black that is expected. If the theme had no effect, the titles
        // would take this blue and the colour checks would fail.
        QPalette blue = palette;
        blue.setColor(QPalette::ButtonText, Qt::blue);
        QApplication::setPalette(blue);
        auto hub = openHub();
        // The contrast that matters: for the same user the ordinary sales ranking is disabled,
        // while the monthly one below is visible and enabled.
        QVERIFY(!hub->button(QStringLiteral("epShadowBtn4"))->isEnabled());
        QVERIFY(hub->button(QStringLiteral("epShadowBtn6"))->isVisible());
        QVERIFY(hub->button(QStringLiteral("epShadowBtn6"))->isEnabled());
        const DataGrid *grid = hub->grid();
        QCOMPARE(grid->header()->palette().color(QPalette::ButtonText), QColor(Qt::black));
        // The frozen columns may have a view of their own with its own header, which must be black
        // as well. Without such a view there is nothing to compare.
        if (grid->frozenView())
            QCOMPARE(grid->frozenView()->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::black));
        hub.reset();
        QV_VERIFY_OK(m_fx.signOn());
    }

    void launchersOpenByName()
    {
        auto hub = openHub();
        MessageRecorder messages;
        // The launcher keeps the new window to itself, so the test looks for it among the
        // top-level widgets by its object name and visibility.
        QTest::mouseClick(hub->button(QStringLiteral("epShadowBtn2")), Qt::LeftButton);
        QWidget *returned = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"frm_tycx" && w->isVisible())
                returned = w;
        }
        QVERIFY(returned);
        // One at a time: the second press shows the same window.
        QTest::mouseClick(hub->button(QStringLiteral("epShadowBtn2")), Qt::LeftButton);
        // Hidden windows are counted too, so a second copy would be noticed even if it weren't
        // showing.
        int copies = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            copies += w->objectName() == u"frm_tycx" ? 1 : 0;
        QCOMPARE(copies, 1);
        returned->close();

        // A screen not built yet answers with the registration error.
        QTest::mouseClick(hub->button(QStringLiteral("BtnZY")), Qt::LeftButton);
        // The whole list is compared, so this also shows that the two presses before it raised no
        // message.
        QCOMPARE(messages.texts(), QStringList{NotRegisteredText(QStringLiteral("frmYK_JCCYB"))});

        // The sales ranking opens after its chain; none asked with the count 0.
        setParameter(QStringLiteral("ZH_YPXSPMSHCS"), QStringLiteral("0"));
        int created = 0;
        // Registers a bare widget under the ranking's class name and counts how often it is made.
        // That shows the button got as far as opening the screen, without building the real one.
        RegisterScreenClass(QStringLiteral("TFrm_Ypsh"), [&created]() -> QWidget * {
            ++created;
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("Frm_Ypsh"));
            return w;
        });
        QTest::mouseClick(hub->button(QStringLiteral("epShadowBtn4")), Qt::LeftButton);
        QCOMPARE(created, 1);
        // With the count at 0 the screen must open without a single request to the reviewer
        // service.
        QVERIFY(m_reviewers.modules.isEmpty());
        // The factory keeps no pointer to its widget, so it is found by object name again and
        // closed.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Frm_Ypsh")
                w->close();
        }
    }

    // --- the sales-ranking chain ---------------------------------------------------------------

    void salesRankingChain_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorText");  // after "登录人：赵建国(1001);"
        QTest::addColumn<QString>("reason");

        // Department numbers decide several rows: the first and third reviewer share 102, the
        // second is in 103. The signed-on user belongs to 101, as does the reviewer 1002 used
        // further down.
        const QString sun = QStringLiteral("1003,孙明,102,复核");
        const QString li = QStringLiteral("1004,李秀英,103,抽查");
        const QString bai = QStringLiteral("1036,柏峰,102,质控");
        // Zero and negative counts both open the screen with no prompt and leave only the
        // signed-on user in the log text.
        QTest::newRow("count 0") << QStringLiteral("0") << QStringLiteral("N") << QStringList{} << true << 0 << QString() << QString() << QString();
        QTest::newRow("negative count") << QStringLiteral("-1") << QStringLiteral("N") << QStringList{} << true << 0 << QString() << QString() << QString();
        QTest::newRow("three distinct")
            << QStringLiteral("3") << QStringLiteral("N") << QStringList{sun, li, bai} << true << 3 << QString()
            << QStringLiteral("第1次审核人：孙明(1003);第2次审核人：李秀英(1004);第3次审核人：柏峰(1036);") << QString();
        // The third reviewer equals the first, not the second, so a check against the previous one
        // alone would miss it. The refused reviewer is still written into the operator text.
        QTest::newRow("a repeat") << QStringLiteral("3") << QStringLiteral("N") << QStringList{sun, li, sun} << false << 3
                                  << QStringLiteral("确认人不能重复！")
                                  << QStringLiteral("第1次审核人：孙明(1003);第2次审核人：李秀英(1004);第3次审核人：孙明(1003);")
                                  << QString();
        // Cancelling the second prompt stops the chain without a message. The reviewer who had
        // already confirmed stays in the log text.
        QTest::newRow("cancelled") << QStringLiteral("2") << QStringLiteral("N") << QStringList{sun, QStringLiteral("cancel")} << false << 2 << QString()
                                   << QStringLiteral("第1次审核人：孙明(1003);") << QString();
        // Both prompts come back accepted with id -1. Two equal ids of -1 must not count as a
        // repeat, and they add no names to the log text.
        QTest::newRow("switched off") << QStringLiteral("2") << QStringLiteral("N") << QStringList{QStringLiteral("off"), QStringLiteral("off")} << true
                                      << 2 << QString() << QString() << QString();
        // With remarks on, the reasons are gathered in a text of their own, numbered in step with
        // the reviewers.
        QTest::newRow("remarks") << QStringLiteral("2") << QStringLiteral("Y") << QStringList{sun, li} << true << 2 << QString()
                                 << QStringLiteral("第1次审核人：孙明(1003);第2次审核人：李秀英(1004);")
                                 << QStringLiteral("第1次审核使用事由：复核;第2次审核使用事由：抽查;");
        // The user's own department is refused before any repeat is looked for.
        QTest::newRow("user's department")
            << QStringLiteral("2") << QStringLiteral("Y") << QStringList{QStringLiteral("1002,钱丽华,101,复核")} << false << 1
            << QStringLiteral("确认人所在部门不能与登录人所在部门一致！") << QStringLiteral("第1次审核人：钱丽华(1002);")
            << QStringLiteral("第1次审核使用事由：复核;");
        // Two different people, both from 102: only the department rule can refuse them, and it
        // does so after the second prompt.
        QTest::newRow("one department twice")
            << QStringLiteral("2") << QStringLiteral("Y") << QStringList{sun, bai} << false << 2 << QStringLiteral("确认人所在部门不能重复！")
            << QStringLiteral("第1次审核人：孙明(1003);第2次审核人：柏峰(1036);")
            << QStringLiteral("第1次审核使用事由：复核;第2次审核使用事由：质控;");
        // The same person is in the same department as well, so both rules apply. The message
        // about the person shows that this rule is looked at first.
        QTest::newRow("the same reviewer with remarks")
            << QStringLiteral("2") << QStringLiteral("Y") << QStringList{sun, sun} << false << 2 << QStringLiteral("确认人不能重复！")
            << QStringLiteral("第1次审核人：孙明(1003);第2次审核人：孙明(1003);")
            << QStringLiteral("第1次审核使用事由：复核;第2次审核使用事由：复核;");
    }
    void salesRankingChain()
    {
        QFETCH(QString, count);
        QFETCH(QString, remarks);
        QFETCH(QStringList, script);
        QFETCH(bool, opens);
        QFETCH(int, asked);
        QFETCH(QString, message);
        QFETCH(QString, operatorText);
        QFETCH(QString, reason);
        setParameter(QStringLiteral("ZH_YPXSPMSHCS"), count);
        setParameter(QStringLiteral("ZH_YPXXSHSFXZKS"), remarks);
        // Set after init() has emptied the reviewers, and before the check takes its first answer.
        m_reviewers.script = script;
        // An earlier opening's reviewer is never carried over.
        ReviewerId = 1036;
        ReviewerName = QStringLiteral("柏峰");
        StatLogReason = QStringLiteral("旧");

        MessageRecorder messages;
        int reactivated = 0;
        // Only the result matters here; the number of reactivations isn't compared in this test.
        QCOMPARE(checks(&reactivated).salesRanking(), opens);
        QCOMPARE(m_reviewers.modules.size(), asked);
        // first() may not be called on an empty list, so rows without a prompt skip this check.
        if (asked > 0)
            QCOMPARE(m_reviewers.modules.first(), QStringLiteral("ZH_YPXSPMSH"));
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(StatLogOperator, QStringLiteral("登录人：赵建国(1001);") + operatorText);
        QCOMPARE(StatLogReason, reason);
        // With no reviewer asked, the 1036 planted above has to be gone, and not merely unused.
        if (count == u"0")
            QCOMPARE(ReviewerId, -1);
    }

    // "2次" starts with a digit but isn't a whole number. The check must refuse rather than ask two
    // reviewers: no prompt appears, and the single message names the parameter.
    void salesRankingCountNotAWholeNumber()
    {
        setParameter(QStringLiteral("ZH_YPXSPMSHCS"), QStringLiteral("2次"));
        MessageRecorder messages;
        int reactivated = 0;
        QVERIFY(!checks(&reactivated).salesRanking());
        QVERIFY(m_reviewers.modules.isEmpty());
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("ZH_YPXSPMSHCS")));
    }

    // --- the special-drug and top-N checks -----------------------------------------------------

    void specialDrugCheck_data()
    {
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<int>("reactivated");
        // With remarks off a confirmed reviewer opens the screen but isn't added to the operator
        // text; the "remarks" row, by contrast, expects the name there.
        QTest::newRow("confirmed") << QStringLiteral("N") << QStringList{QStringLiteral("1003,孙明,102,x")} << true << QString() << QString() << 0;
        // An empty script means cancel. The screen stays shut, no message appears, and the hub is
        // reactivated once.
        QTest::newRow("cancelled") << QStringLiteral("N") << QStringList{} << false << QString() << QString() << 1;
        QTest::newRow("remarks") << QStringLiteral("Y") << QStringList{QStringLiteral("1003,孙明,102,抽查")} << true << QString()
                                 << QStringLiteral("第一次审核人：孙明(1003);") << 0;
        // Here a refused reviewer is left out of the operator text, unlike in the sales-ranking
        // chain, which records one before refusing.
        QTest::newRow("user's department") << QStringLiteral("Y") << QStringList{QStringLiteral("1002,钱丽华,101,抽查")} << false
                                           << QStringLiteral("审核人所在部门不能与登录人所在部门一致！") << QString() << 1;
    }
    void specialDrugCheck()
    {
        QFETCH(QString, remarks);
        QFETCH(QStringList, script);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        QFETCH(QString, operatorText);
        QFETCH(int, reactivated);
        setParameter(QStringLiteral("ZH_YPXXSHSFXZKS"), remarks);
        m_reviewers.script = script;
        MessageRecorder messages;
        int again = 0;
        QCOMPARE(checks(&again).specialDrugs(), opens);
        // In each row there is exactly one prompt, and it asks for this module.
        QCOMPARE(m_reviewers.modules, QStringList{QStringLiteral("ZH_TXYPXXTJ")});
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(StatLogOperator, QStringLiteral("登录人：赵建国(1001);") + operatorText);
        QCOMPARE(again, reactivated);
    }

    void topNCheck_data()
    {
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<int>("reactivated");
        const QString sun = QStringLiteral("1003,孙明,102,复核");
        const QString li = QStringLiteral("1004,李秀英,103,抽查");
        // "Y" in the first column asks for one reviewer. The row "any other value" shows that an
        // empty setting behaves like "N" and asks for two.
        QTest::newRow("one reviewer") << QStringLiteral("Y") << QStringLiteral("N") << QStringList{sun} << true << 1 << QString()
                                      << QStringLiteral("第一次审核人：孙明(1003);") << 0;
        QTest::newRow("one, cancelled") << QStringLiteral("Y") << QStringLiteral("N") << QStringList{} << false << 1 << QString() << QString() << 1;
        QTest::newRow("two reviewers") << QStringLiteral("N") << QStringLiteral("N") << QStringList{sun, li} << true << 2 << QString()
                                       << QStringLiteral("第一次审核人：孙明(1003);第二次审核人：李秀英(1004);") << 0;
        QTest::newRow("any other value: two") << QStringLiteral("") << QStringLiteral("N") << QStringList{sun, li} << true << 2 << QString()
                                              << QStringLiteral("第一次审核人：孙明(1003);第二次审核人：李秀英(1004);") << 0;
        // The repeated reviewer is refused before being written down, so the operator text ends
        // with the first one, and the hub is reactivated.
        QTest::newRow("the same twice") << QStringLiteral("N") << QStringLiteral("N") << QStringList{sun, sun} << false << 2
                                        << QStringLiteral("审核人不能重复！") << QStringLiteral("第一次审核人：孙明(1003);") << 1;
        // Different people from 102. Unlike the row before, the refusal over departments expects
        // no reactivation.
        QTest::newRow("two of one department")
            << QStringLiteral("N") << QStringLiteral("Y") << QStringList{sun, QStringLiteral("1036,柏峰,102,质控")} << false << 2
            << QStringLiteral("审核人所在部门不能重复！") << QStringLiteral("第一次审核人：孙明(1003);") << 0;
        // The departments 102 and 101 differ from each other, but 101 is the signed-on user's. The
        // refusal uses the same text as a repeated department.
        QTest::newRow("second from the user's department")
            << QStringLiteral("N") << QStringLiteral("Y") << QStringList{sun, QStringLiteral("1002,钱丽华,101,质控")} << false << 2
            << QStringLiteral("审核人所在部门不能重复！") << QStringLiteral("第一次审核人：孙明(1003);") << 0;
        QTest::newRow("two with remarks") << QStringLiteral("N") << QStringLiteral("Y") << QStringList{sun, li} << true << 2 << QString()
                                          << QStringLiteral("第一次审核人：孙明(1003);第二次审核人：李秀英(1004);") << 0;
    }
    void topNCheck()
    {
        QFETCH(QString, single);
        QFETCH(QString, remarks);
        QFETCH(QStringList, script);
        QFETCH(bool, opens);
        QFETCH(int, asked);
        QFETCH(QString, message);
        QFETCH(QString, operatorText);
        QFETCH(int, reactivated);
        setParameter(QStringLiteral("ZH_YPSSPMSFECYZ"), single);
        setParameter(QStringLiteral("ZH_YPXXSHSFXZKS"), remarks);
        m_reviewers.script = script;
        MessageRecorder messages;
        int again = 0;
        QCOMPARE(checks(&again).topN(), opens);
        // Only the number of prompts is compared, not the modules they asked for.
        QCOMPARE(m_reviewers.modules.size(), asked);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(StatLogOperator, QStringLiteral("登录人：赵建国(1001);") + operatorText);
        QCOMPARE(again, reactivated);
    }

    // The ranking count asked for: Cancel opens nothing; OK opens with the typed count.
    void topNRankingCount()
    {
        setParameter(QStringLiteral("ZH_YPSSPMSFECYZ"), QStringLiteral("Y"));
        setParameter(QStringLiteral("ZH_YPSSPMSFSGSRPMS"), QStringLiteral("Y"));
        // Two answers, because the check runs twice below and takes one reviewer each time.
        m_reviewers.script = {QStringLiteral("1003,孙明,102,x"), QStringLiteral("1003,孙明,102,x")};
        setShellDialogDriver([](QDialog &d) {
            auto *dialog = qobject_cast<TfrmZH_PMSSZ *>(&d);
            QVERIFY(dialog);
            // A new value is entered before Cancel, so that the unchanged "10" below shows that
            // Cancel drops it and not just that nothing was typed.
            dialog->countEdit()->setValue(25);
            dialog->BtnCancelClick();
        });
        // Shared by both runs, so it goes from 1 after Cancel to 2 after OK: the confirmed dialog
        // reactivates the hub as well.
        int again = 0;
        QVERIFY(!checks(&again).topN());
        QCOMPARE(again, 1);
        QCOMPARE(RankingCount, QStringLiteral("10"));

        // Enter in the count's edit confirms it.
        setShellDialogDriver([](QDialog &d) {
            auto *dialog = qobject_cast<TfrmZH_PMSSZ *>(&d);
            QVERIFY(dialog);
            // Keys reach a widget only when its window is active and it has the focus, so the
            // dialog is shown and waited for before anything is typed.
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            dialog->countEdit()->setFocus();
            // The digits must replace the preset number; without the selection they would be typed
            // into the existing 10.
            dialog->countEdit()->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QVERIFY(checks(&again).topN());
        QCOMPARE(again, 2);
        QCOMPARE(RankingCount, QStringLiteral("20"));
    }

    void rankingCountTakesWholeNumbersFromOne()
    {
        TfrmZH_PMSSZ dialog;
        QCOMPARE(dialog.countEdit()->value(), 10);
        // A spin box pulls a value below its minimum up to that minimum, so 0 becomes 1 and OK
        // stores "1".
        dialog.countEdit()->setValue(0);
        dialog.BtnOkClick();
        QCOMPARE(RankingCount, QStringLiteral("1"));
    }
};

// The moc file included after this is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QV_TEST(TestDrugHub);
#include "tst_drug_hub.moc"
