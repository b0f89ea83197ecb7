// The material pages of the director's daily report on the demo hospital: opening them from the
// menu, the rows and footer sums of each page and category against counts and sums taken from
// the store, ledger and fee rows, the swapped range, a department cleared by hand, and the
// scope page 10 prints.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "controls/input_edit.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/material_pages.h"
#include "data/data_module.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/shared_settings.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Counts and sums straight from the rows, for :start to :stop. The first value is the row
// count, the others the sums of the grid's footer columns in order.
const QString kReceiptsGeneral = QStringLiteral(
    "select count(*), coalesce(sum(b.BZSL00), 0), coalesce(sum(b.ZJE000), 0)"
    " from WZ_RCK000 a join WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
    " where a.RCKLB0 = '1' and a.RCKLX0 <> '35' and b.BZSL00 <> 0 and a.QRRQ00 between :start and :stop");
// Only a row count and one sum are selected because the medical receipts grid is checked on a
// single footer column, SLSL00. The sum is coalesced because sum over no rows gives null, while an
// empty range has to compare as 0.
const QString kReceiptsMedical = QStringLiteral(
    "select count(*), coalesce(sum(SLSL00), 0) from YK_YPMXZ0"
    " where JZXZ00 = 'R' and LBBH00 = '3' and JZRQ00 between :start and :stop");
// The join makes the count one of detail lines, not of documents: an issue with three lines whose
// BZSL00 is not 0 counts three. The sum is taken from CRKSL0, although the zero filter looks at
// BZSL00.
const QString kIssuesGeneral = QStringLiteral(
    "select count(*), coalesce(sum(b.CRKSL0), 0), coalesce(sum(b.ZJE000), 0)"
    " from WZ_RCK000 a join WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
    " where a.RCKLB0 = '2' and a.RCKLX0 not in ('27', '36') and b.BZSL00 <> 0 and a.QRRQ00 between :start and :stop");
// Issues: a row per department, material, day and the two prices; charge items count as issues
// at their standard amount.
const QString kIssuesMedical = QStringLiteral(
    "with x as ("
    " select CRBMMC as d, YPNM00::text as i, YPMC00 as n, JZRQ00 as r, GJDJ00 as p, FCDJ00 as q, FCSL00 as s"
    "   from YK_YPMXZ0 where JZXZ00 = 'C' and LBBH00 = '3' and JZRQ00 between :start and :stop"
    " union all"
    " select k.BMMC00, b.XMBH00::text, b.XMMC00, b.ZXRQ00, a.BZJE00, b.XMDJ00, b.XMSL00"
    "   from SF_FYMX00 b join BM_YYSFXM a on a.SFXMID = b.XMBH00 left join BM_BMBM00 k on k.BMBH00 = b.KDKS00"
    "  where :mz = '1' and b.XMLB00 = '0' and a.BMGZID = '1' and b.ZXRQ00 between :start and :stop"
    " union all"
    " select k.BMMC00, b.XMBH00::text, b.XMMC00, b.ZXRQ00, a.BZJE00, b.XMDJ00, b.XMSL00"
    "   from ZY_FYMX00 b join BM_YYSFXM a on a.SFXMID = b.XMBH00 left join BM_BMBM00 k on k.BMBH00 = b.KDKS00"
    "  where :zy = '1' and b.XMLB00 = '0' and a.BMGZID = '1' and b.ZXRQ00 between :start and :stop)"
    " select count(*), coalesce(sum(gj), 0), coalesce(sum(fc), 0), coalesce(sum(fc - gj), 0) from ("
    " select round(sum(p * s), 2) as gj, round(sum(q * s), 2) as fc from x group by d, i, n, r, p, q) t");
// Fee lines that agree in every group column, down to price, unit and day, make one row: two such
// lines of 3.00 and 4.50 count once, with 7.50. The halves are joined with union all because only
// the amount is selected, and a plain union would drop groups that happen to have equal amounts.
// Days are taken from CZRQ00 here, whereas the charge items in kIssuesMedical go by ZXRQ00.
const QString kUse = QStringLiteral(
    "select count(*), coalesce(sum(amount), 0) from ("
    " select sum(b.HJJE00) as amount from SF_FYMX00 b join SF_BRFY00 f on f.DJH000 = b.DJH000"
    "   join BM_YYSFXM a on a.SFXMID = b.XMBH00"
    "  where :mz = '1' and b.XMLB00 = '0' and a.BMGZID = '1' and b.CZRQ00 between :start and :stop"
    "  group by b.KDKS00, f.MZH000, f.XM0000, b.XMBH00, b.XMGG00, b.XMDJ00, b.XMDW00, b.CZRQ00"
    " union all"
    " select sum(b.HJJE00) from ZY_FYMX00 b join ZY_BRFY00 f on f.DJH000 = b.DJH000 join ZY_BRXXB0 r on r.ZYID00 = f.ZYID00"
    "   join BM_YYSFXM a on a.SFXMID = b.XMBH00"
    "  where :zy = '1' and b.XMLB00 = '0' and a.BMGZID = '1' and b.CZRQ00 between :start and :stop"
    "  group by b.KDKS00, r.ZYH000, r.XM0000, b.XMBH00, b.XMGG00, b.XMDJ00, b.XMDW00, b.CZRQ00) t");

// Brings query values and footer texts to one form before they are compared as strings: "12.5" and
// "12.500" both become "12.50". Text that is no number, an empty footer included, becomes "0.00"
// and so equals a sum of zero.
QString cents(const QString &number) { return QString::number(number.toDouble(), 'f', 2); }

}  // namespace

// Each test opens a fresh form, picks a page from the menu, sets the range and clicks the page's
// run button. What the grid then shows is compared with figures queried directly from the tables,
// so the form's own queries are never used to check themselves.
class TestMaterialPages : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Set once after the fixture is up. The form's clock and the ranges are both built from it, so
    // they agree on what today is.
    QDate m_today;
    // The form of the running test, reached by w() and therefore by the other helpers. A QPointer
    // turns null if the form is destroyed elsewhere, which keeps the delete in cleanup() harmless.
    QPointer<TFrm_YZRB> m_form;

    // Must run before any helper that looks up a control, since those go through m_form.
    TFrm_YZRB *open()
    {
        // A fixed evening time keeps the result independent of the hour at which the tests run.
        // The lambda below copies it, because the form goes on asking for the time after this
        // function has returned.
        const QDateTime now(m_today, QTime(21, 0));
        m_form = new TFrm_YZRB;
        // Set before show(), so that anything the form does with the date while it is being shown
        // already sees the fixed clock.
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    template <typename T> T *w(const QString &name) const
    {
        T *found = m_form->control<T>(name);
        // A missing control ends the whole run with its name, so callers can use the result
        // without a null check.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // Chooses a page from the material menu, as the user does.
    void choose(int entry) { w<QMenu>(QStringLiteral("PopupMenu2"))->actions().at(entry)->trigger(); }
    // The two dates are set as given, without ordering them, which lets a test enter a start later
    // than the stop.
    void setRange(const QString &from, const QString &to, const QDate &start, const QDate &stop)
    {
        w<QDateEdit>(from)->setDate(start);
        w<QDateEdit>(to)->setDate(stop);
    }
    // Runs one of the queries above and returns its row as text, in the layout of shown(): the
    // count first, then the sums. The sums in the query must therefore stand in the same order as
    // the fields passed to shown().
    QStringList expected(const QString &sql, const QDate &start, const QDate &stop, bool mz = true, bool zy = true)
    {
        // The box states go in as '1' or '0', and the query compares them with '1', so an
        // unchecked box switches off its whole half of the union.
        QSqlQuery q = m_fx.dm().open(sql, {{QStringLiteral("start"), start.toString(kYmd)},
                                           {QStringLiteral("stop"), stop.toString(kYmd)},
                                           {QStringLiteral("mz"), mz ? QStringLiteral("1") : QStringLiteral("0")},
                                           {QStringLiteral("zy"), zy ? QStringLiteral("1") : QStringLiteral("0")}});
        QStringList values;
        // The count stays a whole number, as in shown(), and only the sums get two decimals.
        if (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                values << (c == 0 ? q.value(c).toString() : cents(q.value(c).toString()));
        return values;
    }
    // The grid's row count and the footer sums of `fields`.
    static QStringList shown(DataGrid *grid, const QStringList &fields)
    {
        // Loading is completed first, so that the row count and the footers describe the whole
        // result.
        grid->finishLoading();
        QStringList values{QString::number(grid->rowCount())};
        for (const QString &f : fields)
            values << cents(grid->footerText(grid->findColumn(f)));
        return values;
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
        // Deleting the form here also covers tests that a failed check leaves early. It goes
        // before the fixture cleans up.
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // The menu opens pages 8 and 9 on the medical category and today; page 9 then offers the
    // outpatient and inpatient boxes, which the general category hides.
    void menuOpensMedicalCategoryOnToday()
    {
        open();
        choose(0);
        QCOMPARE(m_form->currentPage(), 8);
        QCOMPARE(w<QComboBox>(QStringLiteral("cbb_LB"))->currentText(), MaterialCategory::Medical);
        QVERIFY(w<DataGrid>(QStringLiteral("DBGridEh_CLRKQK2"))->isVisible());
        QVERIFY(!w<DataGrid>(QStringLiteral("DBGridEh_CLRKQK"))->isVisible());
        QCOMPARE(w<QDateEdit>(QStringLiteral("dtp_KSRQ3"))->date(), m_today);
        // No category is chosen for page 9 before its boxes are checked, so their being visible
        // shows that the menu itself opened it on the medical category.
        choose(1);
        QCOMPARE(m_form->currentPage(), 9);
        QVERIFY(w<QCheckBox>(QStringLiteral("chk_MZ2"))->isVisible());
        // The checks follow without a click on "统计": changing the category alone has to swap the
        // controls.
        w<QComboBox>(QStringLiteral("cbb_LB2"))->setCurrentText(MaterialCategory::General);
        QVERIFY(!w<QCheckBox>(QStringLiteral("chk_MZ2"))->isVisible());
        QVERIFY(w<DataGrid>(QStringLiteral("DBGridEh_KSCLLY"))->isVisible());
        choose(2);
        QCOMPARE(m_form->currentPage(), 10);
        QCOMPARE(w<QDateEdit>(QStringLiteral("dtp_JSRQ1"))->date(), m_today);
    }

    void rowsAndSums_data()
    {
        QTest::addColumn<int>("entry");          // menu entry: page 8, 9, 10
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("mz");
        QTest::addColumn<bool>("zy");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("sums");
        QTest::addColumn<QString>("sql");
        const QStringList none;
        QTest::newRow("receipts, general") << 0 << MaterialCategory::General << true << true << "DBGridEh_CLRKQK"
                                           << QStringList{"CRKSL0", "ZJE000"} << kReceiptsGeneral;
        QTest::newRow("receipts, medical") << 0 << MaterialCategory::Medical << true << true << "DBGridEh_CLRKQK2"
                                           << QStringList{"SLSL00"} << kReceiptsMedical;
        QTest::newRow("issues, general") << 1 << MaterialCategory::General << true << true << "DBGridEh_KSCLLY"
                                         << QStringList{"CRKSL0", "ZJE000"} << kIssuesGeneral;
        const QStringList issueSums{"GJJE00", "FCJE00", "CJ0000"};
        QTest::newRow("issues, medical, both") << 1 << MaterialCategory::Medical << true << true << "DBGridEh_KSCLLY2"
                                               << issueSums << kIssuesMedical;
        QTest::newRow("issues, medical, outpatients") << 1 << MaterialCategory::Medical << true << false
                                                      << "DBGridEh_KSCLLY2" << issueSums << kIssuesMedical;
        QTest::newRow("issues, medical, inpatients") << 1 << MaterialCategory::Medical << false << true
                                                     << "DBGridEh_KSCLLY2" << issueSums << kIssuesMedical;
        // With both boxes off, only the issues from the ledger YK_YPMXZ0 remain in the expected
        // figures, as that part of the query does not depend on the boxes.
        QTest::newRow("issues, medical, neither") << 1 << MaterialCategory::Medical << false << false
                                                  << "DBGridEh_KSCLLY2" << issueSums << kIssuesMedical;
        // Page 10 is run without a category, so the column stays empty and the test does not touch
        // a category combo.
        QTest::newRow("use, both") << 2 << QString() << true << true << "DBGridEh_CLSYQK" << QStringList{"HJJE00"} << kUse;
        QTest::newRow("use, outpatients") << 2 << QString() << true << false << "DBGridEh_CLSYQK"
                                          << QStringList{"HJJE00"} << kUse;
        QTest::newRow("use, inpatients") << 2 << QString() << false << true << "DBGridEh_CLSYQK"
                                         << QStringList{"HJJE00"} << kUse;
    }
    // "统计" over the last eight days shows as many rows and the same footer sums as the rows of
    // the store, the ledger and the fee lines give.
    void rowsAndSums()
    {
        QFETCH(int, entry);
        QFETCH(QString, category);
        QFETCH(bool, mz);
        QFETCH(bool, zy);
        QFETCH(QString, grid);
        QFETCH(QStringList, sums);
        QFETCH(QString, sql);
        open();
        choose(entry);
        // Both ends count, so going back seven days covers eight: with today the 10th, the range
        // is the 3rd to the 10th.
        const QDate start = m_today.addDays(-7);
        const char *const pickers[3][2] = {{"dtp_KSRQ3", "dtp_JSRQ3"}, {"dtp_KSRQ2", "dtp_JSRQ2"}, {"dtp_KSRQ1", "dtp_JSRQ1"}};
        setRange(QLatin1String(pickers[entry][0]), QLatin1String(pickers[entry][1]), start, m_today);
        // Comes after choose(), because the menu puts the category back to medical.
        if (entry < 2)
            w<QComboBox>(entry == 0 ? QStringLiteral("cbb_LB") : QStringLiteral("cbb_LB2"))->setCurrentText(category);
        const QString mzBox = entry == 1 ? QStringLiteral("chk_MZ2") : QStringLiteral("chk_MZ");
        const QString zyBox = entry == 1 ? QStringLiteral("chk_ZY2") : QStringLiteral("chk_ZY");
        if (entry > 0) {
            w<QCheckBox>(mzBox)->setChecked(mz);
            w<QCheckBox>(zyBox)->setChecked(zy);
        }
        // Created just before the click, so that only messages of the run itself are recorded.
        MessageRecorder messages;
        const char *const runs[3] = {"btn_TJ", "btn_TJ2", "btn_TJ3"};
        QTest::mouseClick(w<QPushButton>(QLatin1String(runs[entry])), Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *g = w<DataGrid>(grid);
        const QStringList want = expected(sql, start, m_today, mz, zy);
        // Two empty results would match as well, so rows are demanded first. The medical issues
        // grid is exempt, as is page 10 with both boxes off, where neither half of kUse can give a
        // row.
        QVERIFY(want.first().toInt() > 0 || (!mz && !zy && entry == 2) || grid == u"DBGridEh_KSCLLY2");
        QCOMPARE(shown(g, sums), want);

        if (grid == u"DBGridEh_KSCLLY2") {
            // Outpatients only: issues of the store and outpatient items, no inpatient department.
            QSet<QString> departments;
            for (int r = 0; r < g->rowCount(); ++r)
                departments << g->value(r, g->findColumn(QStringLiteral("CRBMMC"))).toString();
            const bool inpatientRows = departments.contains(QStringLiteral("内科")) || departments.contains(QStringLiteral("外科"))
                                       || departments.contains(QStringLiteral("妇产科"));
            // Only absence is checked. With inpatients included, the range may or may not hold
            // rows of these departments.
            if (!zy)
                QVERIFY(!inpatientRows);
        }
    }

    // A start after the stop runs the swapped range; the printed subtitle keeps the dates as
    // picked.
    void startAfterStopRunsSwappedRange()
    {
        open();
        choose(0);
        const QDate early = m_today.addDays(-7);
        setRange(QStringLiteral("dtp_KSRQ3"), QStringLiteral("dtp_JSRQ3"), m_today, early);
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_TJ")), Qt::LeftButton);
        DataGrid *grid = w<DataGrid>(QStringLiteral("DBGridEh_CLRKQK2"));
        // The expected figures use the dates in their proper order. Passed as picked, "between"
        // would match nothing, and the row check below rules out a match of two empty results.
        QCOMPARE(shown(grid, {QStringLiteral("SLSL00")}), expected(kReceiptsMedical, early, m_today));
        QVERIFY(grid->rowCount() > 0);

        QString subtitle;
        // The click on print does not return while the modal window is open, so the reading is
        // queued beforehand and runs in that window's event loop. Rejecting the window lets the
        // click return. If no such window comes up, the subtitle stays empty and the checks fail.
        QTimer::singleShot(0, [&] {
            if (auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget())) {
                subtitle = window->sheet().text(1, 0);
                window->reject();
            }
        });
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_Print")), Qt::LeftButton);
        // Only the beginning and the end are compared, which leaves the department text between
        // them open. The end has the later day first, for example 2024.05.10--2024.05.03.
        QVERIFY(subtitle.startsWith(QStringLiteral("类别:医疗材料              科室:")));
        QVERIFY(subtitle.endsWith(QStringLiteral("日期:") + m_today.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("--")
                                  + early.toString(QStringLiteral("yyyy.MM.dd"))));
    }

    // A department chosen limits the rows to it; cleared by hand, the edit adds no condition.
    void departmentChosenThenCleared()
    {
        open();
        choose(1);
        setRange(QStringLiteral("dtp_KSRQ2"), QStringLiteral("dtp_JSRQ2"), m_today.addDays(-7), m_today);
        auto *edit = w<TInputEditBDE>(QStringLiteral("edt_KS22"));
        // Fills the edit directly instead of going through its selection list. The first value is
        // the number the edit then shows, and the second is the name expected in every row.
        edit->setSelectedValues({QStringLiteral("131"), QStringLiteral("内科病区"), QStringLiteral("nkbq"), QStringLiteral("mtua")});
        edit->setText(QStringLiteral("131"));
        DataGrid *grid = w<DataGrid>(QStringLiteral("DBGridEh_KSCLLY2"));
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_TJ2")), Qt::LeftButton);
        grid->finishLoading();
        QVERIFY(grid->rowCount() > 0);
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->value(r, grid->findColumn(QStringLiteral("CRBMMC"))).toString(), QStringLiteral("内科病区"));
        const int one = grid->rowCount();

        edit->setFocus();
        // A single Backspace has to empty the edit, although it holds the three characters of
        // "131".
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(edit->text().isEmpty());
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_TJ2")), Qt::LeftButton);
        // The run must not put the earlier choice back into the edit.
        QVERIFY(edit->text().isEmpty());
        grid->finishLoading();
        // Strictly more rows are needed, so the demo data must hold issues to other departments
        // within these eight days.
        QVERIFY(grid->rowCount() > one);
    }

    // Page 10 prints the scope of its last run; with both boxes cleared "统计" runs nothing.
    void useScopeOfLastRun()
    {
        open();
        choose(2);
        setRange(QStringLiteral("dtp_KSRQ1"), QStringLiteral("dtp_JSRQ1"), m_today.addDays(-7), m_today);
        // The outpatient box is not set here. The test relies on page 10 opening with it checked.
        w<QCheckBox>(QStringLiteral("chk_ZY"))->setChecked(false);
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_TJ3")), Qt::LeftButton);
        DataGrid *grid = w<DataGrid>(QStringLiteral("DBGridEh_CLSYQK"));
        grid->finishLoading();
        const int rows = grid->rowCount();
        QVERIFY(rows > 0);
        w<QCheckBox>(QStringLiteral("chk_MZ"))->setChecked(false);
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_TJ3")), Qt::LeftButton);
        // An unchanged count shows that the earlier result was left in place and not replaced by
        // an empty one.
        QCOMPARE(grid->rowCount(), rows);

        QString subtitle;
        QTimer::singleShot(0, [&] {
            if (auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget())) {
                subtitle = window->sheet().text(1, 0);
                window->reject();
            }
        });
        QTest::mouseClick(w<QPushButton>(QStringLiteral("btn_Print3")), Qt::LeftButton);
        // Both boxes are clear by now, so "门诊" can only come from the run that filled the grid,
        // not from the present state of the boxes.
        QVERIFY2(subtitle.contains(QStringLiteral("统计范围:门诊")), qPrintable(subtitle));
    }
};

QV_TEST(TestMaterialPages);
#include "tst_material_pages.moc"
