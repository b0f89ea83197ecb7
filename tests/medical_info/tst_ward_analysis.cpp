// The inpatient analysis by ward on the demo hospital: the pickers' "all" codes, the figures
// against the tables, a ward's rows alone, the procedure's user message, the print button that
// follows the result on screen, and the result rows that do not stay behind.
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "controls/expand_combo_box.h"
#include "medical_info/ward_analysis_form.h"
#include "reporting/data_grid.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

// Drives the ward analysis window as a user would and checks it against the database. A test sets
// the date range and clicks the query button through run(), then compares the grid with counts
// that the fixture's data module reads straight from the tables. Every test gets a new form from
// init(), while the fixture and the two dates are set up once and shared. The fixture has to be
// ready before the dates are taken from it, and the form is deleted before the fixture cleans up
// after a test.
class WardAnalysisTest : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Becomes null by itself if the form is destroyed early, so the delete in cleanup() cannot hit
    // a dangling pointer.
    QPointer<TFrm_zyfx> m_form;
    // First day of a range of twenty days, both ends included: if today is the 21st, it runs from
    // the 1st to the 20th.
    QDate m_start;
    QDate m_stop;

    // Checks nothing itself, so a test can also pass a reversed range and look at the refusal.
    void run(const QDate &from, const QDate &to)
    {
        m_form->control<QDateEdit>(QStringLiteral("edFromDate"))->setDate(from);
        m_form->control<QDateEdit>(QStringLiteral("edToDate"))->setDate(to);
        QTest::mouseClick(m_form->control<QPushButton>(QStringLiteral("BtnQuery")), Qt::LeftButton);
    }
    double columnSum(const QString &field)
    {
        DataGrid *grid = m_form->grid();
        // Comes before rowCount() so that the loop's bound is taken once loading is done.
        grid->finishLoading();
        double sum = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            sum += grid->value(r, grid->findColumn(field)).toDouble();
        return sum;
    }
    int resultRows(const QString &id)
    {
        return m_fx.dm()
            .queryValue(QStringLiteral("select count(*) from BM_YYSFTJ where ID0000 = :id"), {{QStringLiteral("id"), id.toLongLong()}})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_stop = m_fx.today().addDays(-1);
        m_start = m_fx.today().addDays(-20);
    }
    void init()
    {
        m_fx.initTest();
        m_form = new TFrm_zyfx;
        m_form->resize(1200, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void cleanup()
    {
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void allWardsAgainstTheTables()
    {
        auto *wards = m_form->control<TExpandComboBox>(QStringLiteral("edZXKSMC"));
        auto *departments = m_form->control<TExpandComboBox>(QStringLiteral("edKDKSMC"));
        QCOMPARE(wards->currentText(), QStringLiteral("所有病区"));
        QCOMPARE(wards->currentValue(), QStringLiteral("-1"));
        QCOMPARE(departments->currentValue(), QStringLiteral("-1"));
        auto *print = m_form->control<QPushButton>(QStringLiteral("BtnPrint"));
        QVERIFY(!print->isEnabled());

        // Has to exist before the query runs, or a message raised by it would go unrecorded.
        MessageRecorder messages;
        run(m_start, m_stop);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(print->isEnabled());
        // SQL "between" includes both ends, so patients of the first and the last day count.
        const SqlParams range{{QStringLiteral("s"), m_start.toString(QStringLiteral("yyyyMMdd"))},
                              {QStringLiteral("e"), m_stop.toString(QStringLiteral("yyyyMMdd"))}};
        // The sum over all rows equals a plain count only if each patient is counted in one row
        // and none is dropped.
        QCOMPARE(columnSum(QStringLiteral("RYRS00")),
                 m_fx.dm().queryValue(QStringLiteral("select count(*) from ZY_BRXXB0 where BQJSRQ between :s and :e"), range).toDouble());
        QCOMPARE(columnSum(QStringLiteral("CYRS00")),
                 m_fx.dm().queryValue(QStringLiteral("select count(*) from ZY_BRXXB0 where CYDJRQ between :s and :e"), range).toDouble());
        // The drug ratio of a row is its drug costs over its total, 0 without costs.
        DataGrid *grid = m_form->grid();
        for (int r = 0; r < grid->rowCount(); ++r) {
            const double total = grid->value(r, grid->findColumn(QStringLiteral("XMHJ00"))).toDouble();
            const double drugs = grid->value(r, grid->findColumn(QStringLiteral("YPHJ00"))).toDouble();
            const double ratio = grid->value(r, grid->findColumn(QStringLiteral("YPBL00"))).toDouble();
            // Rounded to two decimals: drug costs of 30 in a total of 80 give 0.375, hence 0.38.
            // The zero case avoids a division by zero.
            QCOMPARE(ratio, total == 0 ? 0.0 : std::round(drugs / total * 100) / 100);
        }

        // One ward: its rows alone.
        const int ward = wards->findText(QStringLiteral("内科病区"));
        // findText() returns -1 for a missing ward; index 0 is refused too.
        QVERIFY(ward > 0);
        wards->setCurrentIndex(ward);
        run(m_start, m_stop);
        grid->finishLoading();
        // Without this an empty grid would pass, as the loop below would compare nothing.
        QVERIFY(grid->rowCount() > 0);
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->value(r, grid->findColumn(QStringLiteral("BQMC00"))).toString(), QStringLiteral("内科病区"));
    }

    void userMessageClearsTheResult()
    {
        run(m_start, m_stop);
        // Kept now because a later query brings a new id, and the old rows are looked up by this
        // one.
        const QString id = m_form->resultId();
        QVERIFY(resultRows(id) > 0);
        MessageRecorder messages;
        run(m_stop, m_start);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("住院病人分析统计!"));
        QCOMPARE(messages.last().text, QStringLiteral("开始日期不能大于结束日期！"));
        QCOMPARE(m_form->grid()->rowCount(), 0);
        QVERIFY(!m_form->control<QPushButton>(QStringLiteral("BtnPrint"))->isEnabled());

        // A newer result replaces the rows of the one before; closing deletes the last.
        run(m_start, m_stop);
        const QString newer = m_form->resultId();
        // The old rows are not counted between the two runs, so this holds whichever of them
        // removed the rows.
        QCOMPARE(resultRows(id), 0);
        QVERIFY(resultRows(newer) > 0);
        const GridReportTexts texts = m_form->printTexts();
        QCOMPARE(texts.title, QStringLiteral("Merrow住院分析"));
        QCOMPARE(texts.subtitle, QStringLiteral("统计时间:") + m_start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("00:00:00 至 ")
                                     + m_stop.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("23:59:59"));
        // The count follows at once, so the rows must be deleted during close() itself, not by the
        // later delete in cleanup().
        m_form->close();
        QCOMPARE(resultRows(newer), 0);
    }
};

QV_TEST(WardAnalysisTest);

#include "tst_ward_analysis.moc"
