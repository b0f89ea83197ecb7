// The finance hub on the demo hospital: each income layout against sums counted here straight
// from the charge lines, the display order, the branch pattern, the widening of a column, the
// outpatient fee analysis against the daily report's run, the rights of the launch column and
// opening the finance screens by name. What a run leaves behind is counted from the
// administrator's connection.
#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>

#include <memory>

#include "controls/expand_combo_box.h"
#include "daily_report/outpatient_report.h"
#include "data/exact_number.h"
#include "finance/finance_hub_form.h"
#include "finance/finance_screens.h"
#include "income/income_run.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// A value that does not convert becomes the default number, which is also where the sums of this
// test start, so it compares equal to a department without any charge lines.
ExactNumber number(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

// A grid's amount against an expected one, told apart in the failure message.
bool sameAmount(const QVariant &shown, const ExactNumber &expected)
{
    const bool same = number(shown) == expected;
    if (!same)
        qWarning("shown %s, expected %s", qPrintable(shown.toString()), qPrintable(expected.toString()));
    // QVERIFY prints only the failed expression, so the two amounts have to be logged before the
    // result goes back.
    return same;
}

void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

}  // namespace

class TestFinanceHub : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // First and last day of the range that openHub sets in the form and that the counting
    // statements bind. Both days belong to the range, because the statements use BETWEEN. Set once
    // in initTestCase and not changed afterwards.
    QDate m_start, m_stop;

    // Statements for the administrator's connection name their tables with qvs. and pass through
    // inSchema; those run on m_fx.dm() use bare table names.
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    // Counts the scratch rows whose key is the given LIKE pattern followed by this session's tag.
    // The pattern may hold a % of its own, and an underscore in it matches any one character, so
    // the count may be too wide but does not miss a key of that form.
    int scratchRows(const QString &keyPattern) const
    {
        // Both texts go into a single arg call, which replaces them in one pass; a % inside the
        // key pattern is therefore not read as a placeholder.
        return admin(QStringLiteral("SELECT count(*) FROM qvs.BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) LIKE '%1' || '%2'")
                         .arg(keyPattern, SessionTag))
            .toInt();
    }
    // Year first and fixed width, so the order of the strings is the order of the dates, which
    // BETWEEN relies on.
    QString ymd(const QDate &d) const { return d.toString(QStringLiteral("yyyyMMdd")); }

    // A new form opens with today in both date fields, so the test's range has to be set here,
    // before any run button is pressed. The caller owns the form, and it goes away at the end of
    // the test function.
    std::unique_ptr<TFrm_CWXX> openHub()
    {
        auto hub = std::make_unique<TFrm_CWXX>();
        hub->show();
        hub->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_start);
        hub->control<QDateEdit>(QStringLiteral("StopD"))->setDate(m_stop);
        return hub;
    }
    // The layout number, 0 to 3, is the same one that incomeGrid and shownLayout use. It indexes
    // the array unchecked. The button names skip a number: layout 3 is BitBtn6, not BitBtn5.
    QPushButton *layoutButton(const TFrm_CWXX *hub, int layout) const
    {
        static const char *names[] = {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6"};
        return hub->control<QPushButton>(QString::fromLatin1(names[layout]));
    }

    // Department number → amount of the charge lines of the range, by the layout's department
    // (the ordering department, or the inpatient's ward), over the kinds of lines it counts.
    QMap<int, ExactNumber> expectedByDepartment(const QString &code) const
    {
        // The department column is aliased to d so that the outer statement can group every
        // variant in the same way.
        const QString outpatient = QStringLiteral(
            "SELECT f.KDKS00 AS d, f.HJJE00 FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
            " WHERE b.CZRQ00 BETWEEN :a AND :b");
        // The placeholder takes the department column: the ward from the inpatient's record or the
        // ordering department from the line. The record is joined in both cases, so an inpatient
        // bill without one is not counted in either.
        const QString inpatient = QStringLiteral(
            "SELECT %1 AS d, f.HJJE00 FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
            " JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00 WHERE b.CZRQ00 BETWEEN :a AND :b");
        QString lines;
        if (code == u"MZ")
            lines = outpatient;
        else if (code == u"ZY")
            lines = inpatient.arg(QStringLiteral("z.DQBQ00"));
        else if (code == u"ZYKS")
            lines = inpatient.arg(QStringLiteral("f.KDKS00"));
        else
            lines = outpatient + QStringLiteral(" UNION ALL ") + inpatient.arg(QStringLiteral("f.KDKS00"));
        // Lines without a department are collected under number 0, so they stay in the total and,
        // as long as 0 is not in the department list, end up in "其它". The sum is read as text to
        // keep it exact instead of passing it through a floating-point value.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("SELECT coalesce(d, 0), sum(HJJE00)::text FROM (%1) l GROUP BY 1").arg(lines),
                                     {{QStringLiteral("a"), ymd(m_start)}, {QStringLiteral("b"), ymd(m_stop)}});
        QMap<int, ExactNumber> sums;
        while (q.next())
            sums[q.value(0).toInt()] = number(q.value(1));
        return sums;
    }
    // The layout's department list: number and name, in the order of its columns.
    QList<std::pair<int, QString>> departments(const QString &code) const
    {
        // The whole-hospital layout takes the kinds of the outpatient and the by-department
        // inpatient layouts together; wards, kind '9', appear only in the ward layout.
        const QString kinds = code == u"MZ" ? QStringLiteral("= '1'")
                              : code == u"ZY" ? QStringLiteral("= '9'")
                              : code == u"ZYKS" ? QStringLiteral("= '0'")
                                                : QStringLiteral("IN ('0', '1')");
        // The whole-hospital list holds two kinds of department, so the kind is sorted on before
        // the department code. The expected titles depend on this order.
        const QString order = code == u"QYKS" ? QStringLiteral("PXXH00, BMXZ00, BH0000") : QStringLiteral("PXXH00, BH0000");
        // A department that is filtered out here can still have charge lines; their amounts are
        // then expected under "其它". A null CZBZ00 also drops the row, since the comparison is not
        // true for null.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE FLAG00 = '1' AND BMXZ00 %1"
                                                    " AND CZBZ00 <> '2' ORDER BY %2")
                                         .arg(kinds, order));
        QList<std::pair<int, QString>> list;
        while (q.next())
            list.append({q.value(0).toInt(), q.value(1).toString()});
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // The range covers three whole days in the past: with today the 10th, it runs from the 6th
        // to the 8th.
        m_start = m_fx.today().addDays(-4);
        m_stop = m_fx.today().addDays(-2);
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // Removes forms that are still open as windows of their own, so that the next test does
        // not start with them. topLevelWidgets returns a copy of the list, so deleting inside the
        // loop does not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("TfrmRootModel"))
                delete w;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void opensOnTheFirstLayoutWithTodaysDates()
    {
        // Built directly and not with openHub, which would overwrite the very dates that are
        // checked here.
        auto hub = std::make_unique<TFrm_CWXX>();
        hub->show();
        QCOMPARE(hub->control<QStackedWidget>(QStringLiteral("CwPage"))->currentIndex(), 0);
        QCOMPARE(hub->control<QStackedWidget>(QStringLiteral("SRTJ"))->currentIndex(), 0);
        QCOMPARE(hub->control<QDateEdit>(QStringLiteral("StartD"))->date(), QDate::currentDate());
        QCOMPARE(hub->control<QDateEdit>(QStringLiteral("StopD"))->date(), QDate::currentDate());
        QCOMPARE(hub->incomeGrid(0)->rowCount(), 0);
        // -1 stands for no layout run so far; after a run it is the layout's number.
        QCOMPARE(hub->shownLayout(), -1);
        QCOMPARE(hub->control<TExpandComboBox>(QStringLiteral("EcpXSFS"))->currentValue(), QStringLiteral("1"));
    }

    // Every layout's grand total row: the total and each department's column equal the lines'
    // sums, the columns in the department list's order, "其它" the rest; nothing stays behind.
    void incomeLayoutsEqualTheChargeLines_data()
    {
        // The layout number picks the button and the grid, while the code picks the counting
        // statement and the department list. The two have to name the same layout in every row.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("code");
        QTest::newRow("outpatient income") << 0 << "MZ";
        QTest::newRow("inpatient income by ward") << 1 << "ZY";
        QTest::newRow("inpatient income by department") << 2 << "ZYKS";
        QTest::newRow("whole-hospital income") << 3 << "QYKS";
    }
    void incomeLayoutsEqualTheChargeLines()
    {
        QFETCH(int, layout);
        QFETCH(QString, code);
        // The recorder has to exist before the form does, so that a message raised while opening
        // or running is caught.
        MessageRecorder messages;
        auto hub = openHub();
        click(layoutButton(hub.get(), layout));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(hub->shownLayout(), layout);
        QVERIFY(!layoutButton(hub.get(), layout)->isEnabled());

        const DataGrid *grid = hub->incomeGrid(layout);
        const auto list = departments(code);
        // These titles hold for display order "1", the one a new form starts with; order "0" would
        // swap the first two.
        QStringList titles{QStringLiteral("执行科室"), QStringLiteral("核算项目"), QStringLiteral("合计")};
        for (const auto &d : list)
            titles << d.second;
        titles << QStringLiteral("其它");
        QStringList got;
        for (int c = 0; c < grid->columnCount(); ++c)
            got << grid->title(c);
        QCOMPARE(got, titles);
        QCOMPARE(grid->frozenColumns(), 3);

        const QMap<int, ExactNumber> sums = expectedByDepartment(code);
        ExactNumber total, others;
        // Every sum goes into the total, and those of departments missing from the list also into
        // the rest. With sums 0: 5, 12: 20 and 99: 7 and only 12 listed, the total is 32 and the
        // rest 12.
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            total += it.value();
            bool listed = false;
            for (const auto &d : list)
                listed = listed || d.first == it.key();
            if (!listed)
                others += it.value();
        }
        // The grand total is the last row. Requiring an index above 0 means there is at least one
        // row before it, so an empty result cannot pass.
        const int last = grid->rowCount() - 1;
        QVERIFY(last > 0);
        QCOMPARE(grid->value(last, 0).toString(), QStringLiteral("合计"));
        QVERIFY(sameAmount(grid->value(last, 2), total));
        // Three leading columns come first, so department k stands in column 3 + k. A listed
        // department without lines is missing from the map and yields the default number.
        for (int k = 0; k < list.size(); ++k)
            QVERIFY2(sameAmount(grid->value(last, 3 + k), sums.value(list.at(k).first)), qPrintable(list.at(k).second));
        // "其它" follows the last department: with 5 departments they fill columns 3 to 7 and the
        // rest is column 8.
        QVERIFY(sameAmount(grid->value(last, 3 + int(list.size())), others));

        QCOMPARE(scratchRows(QStringLiteral("S_ZHSRTJ%")), 0);
        QVERIFY(!m_fx.dm().inTransaction());
        // Pressing the layout's own button again runs nothing.
        const int rows = grid->rowCount();
        // The button was disabled by the first run, so the click has no effect on it and the grid
        // keeps its rows.
        click(layoutButton(hub.get(), layout));
        QCOMPARE(grid->rowCount(), rows);
    }

    // Display order "1" puts the executing department first and sorts by department; "0" the
    // accounting item first, sorted by item.
    void displayOrderChoosesKeysAndRowOrder_data()
    {
        // This is the position in the combo box, not its value: position 0 is order "1" and
        // position 1 is order "0".
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("执行科室,核算项目") << 0 << "执行科室" << "核算项目";
        QTest::newRow("核算项目,执行科室") << 1 << "核算项目" << "执行科室";
    }
    void displayOrderChoosesKeysAndRowOrder()
    {
        QFETCH(int, row);
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto hub = openHub();
        // The order has to be chosen before the click, because the run lays out the columns and
        // rows by it.
        hub->control<TExpandComboBox>(QStringLiteral("EcpXSFS"))->setCurrentIndex(row);
        click(layoutButton(hub.get(), 0));
        const DataGrid *grid = hub->incomeGrid(0);
        QCOMPARE(grid->title(0), first);
        QCOMPARE(grid->title(1), second);
        // The first column's values: the departments of the list (order "1") or the items (order
        // "0"), each group's total row (empty second column) first.
        QSet<QString> names;
        // Names are taken from the whole department table without the list's filters, because the
        // table only serves to tell a department name from an item name.
        QSqlQuery d = m_fx.dm().open(QStringLiteral("SELECT BMMC00 FROM BM_BMBM00"));
        while (d.next())
            names << d.value(0).toString();
        const bool byDepartment = first == u"执行科室";
        QVERIFY(grid->rowCount() > 3);
        QString group;
        int groups = 0;
        // Leaves out the last row, the grand total, which belongs to no group. For first-column
        // values A, A, B the groups start at rows 0 and 2, and those two rows must have an empty
        // second column. A group whose total did not come first would fail at its first row.
        for (int r = 0; r < grid->rowCount() - 1; ++r) {
            const QString key = grid->value(r, 0).toString();
            if (key != group) {
                QVERIFY2(grid->value(r, 1).toString().isEmpty(), qPrintable(key));
                group = key;
                ++groups;
            }
            // The || binds tighter than the conditional: by department, a known name or "其它"
            // passes; by item, anything that is not a department name does.
            QVERIFY2(byDepartment ? names.contains(key) || key == u"其它" : !names.contains(key), qPrintable(key));
        }
        QVERIFY(groups > 1);
    }

    void branchWritesItsPattern_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("全部") << 0;
        QTest::newRow("a branch") << 1;
    }
    void branchWritesItsPattern()
    {
        QFETCH(int, item);
        auto hub = openHub();
        auto *branch = hub->control<TExpandComboBox>(QStringLiteral("ECB_CWGL"));
        QVERIFY(branch->count() > 1);
        branch->setCurrentIndex(item);
        click(layoutButton(hub.get(), 3));
        // The first entry stands for all branches and gives the bare wildcard. Any other gives its
        // value without surrounding blanks plus %, so a value "01 " would become "01%".
        const QString want = item == 0 ? QStringLiteral("%") : branch->currentValue().trimmed() + u'%';
        // Unlike the S_ZHSRTJ rows, the pattern's row is still there after the run, and it is read
        // while the form is open.
        QCOMPARE(admin(QStringLiteral("SELECT TEMP90 FROM qvs.BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMSR%1'")
                           .arg(SessionTag))
                     .toString(),
                 want);
    }

    // A department whose longest amount has 12 characters is widened to 8.5 × 12 = 102.
    void columnWidensToItsLongestText()
    {
        // The second department of the list is used; with three leading columns it stands in
        // column 4.
        const auto list = departments(QStringLiteral("MZ"));
        const int dept = list.at(1).first;
        const QString day = ymd(m_stop);
        // One bill with one line, dated on the last day of the range so that the run picks it up.
        // The amount has nine digits, which with the point and two decimals makes the 12
        // characters. The department is entered both as the ordering and as the executing one.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.SF_BRFY00 (DJH000, CZRQ00, CZSJ00, HJJE00) VALUES (990000000001, '%1', '10:00:00', 123456789);"
            "INSERT INTO qvs.SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, HJJE00, CZRQ00, KDKS00, ZXKS00)"
            " VALUES (990000000001, 1, '0', 1, 'x', 123456789, '%1', %2, %2)").arg(day).arg(dept))));
        // Registered before the checks, because a failing check leaves the function at once.
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = 990000000001;"
                                             "DELETE FROM qvs.SF_BRFY00 WHERE DJH000 = 990000000001")));
        auto hub = openHub();
        click(layoutButton(hub.get(), 0));
        const DataGrid *grid = hub->incomeGrid(0);
        QCOMPARE(grid->title(4), list.at(1).second);
        QCOMPARE(grid->columnWidth(4), 102);
        // The neighbouring column stays narrower, which shows that the width is worked out per
        // column and not for the whole grid.
        QCOMPARE(grid->columnWidth(5) < 102, true);
        // The key columns and the total take their fixed widths.
        QCOMPARE(grid->columnWidth(0), 80);
        QCOMPARE(grid->columnWidth(1), 100);
        QCOMPARE(grid->columnWidth(2), 140);
    }

    // The hub's outpatient page shows the daily report's figures for the same day, under its own
    // columns, built once per form.
    void outpatientAnalysisEqualsTheDailyReport()
    {
        MessageRecorder messages;
        auto hub = openHub();
        // Moves the start to the last day, so that the hub covers the same single day that the
        // daily report is loaded for below.
        hub->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_stop);
        // The first click turns to the outpatient page, the second runs the analysis.
        click(hub->control<QPushButton>(QStringLiteral("eBtnMZ")));
        click(hub->control<QPushButton>(QStringLiteral("BitBtn1")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *hubGrid = hub->outpatientGrid();
        QCOMPARE(hubGrid->title(0), QStringLiteral("门诊科室"));
        QCOMPARE(hubGrid->frozenColumns(), 0);

        OutpatientPage daily;
        QVERIFY(daily.LoadOutpatientReport(ymd(m_stop), ymd(m_stop)));
        const DataGrid *dailyGrid = daily.grid();
        QCOMPARE(hubGrid->rowCount(), dailyGrid->rowCount());
        QVERIFY(hubGrid->rowCount() > 2);
        const QStringList titles{QStringLiteral("总 费 用|合  计"), QStringLiteral("总 费 用|医疗费用"),
                                 QStringLiteral("总 费 用|药品费用"), QStringLiteral("总 费 用|药品比率")};
        // The two grids place their columns differently, so each figure is looked up by title in
        // both. An index left at -1 means that the title was not found.
        for (const QString &title : titles) {
            int h = -1, d = -1;
            for (int c = 0; c < hubGrid->columnCount(); ++c)
                if (hubGrid->title(c) == title)
                    h = c;
            for (int c = 0; c < dailyGrid->columnCount(); ++c)
                if (dailyGrid->title(c) == title)
                    d = c;
            QVERIFY2(h >= 0 && d >= 0, qPrintable(title));
            for (int r = 0; r < hubGrid->rowCount(); ++r) {
                // The row order has to agree as well: each hub row is compared with the daily row
                // of the same index, first by clinic name and then by figure. Comparing the text
                // covers the number format too.
                QCOMPARE(hubGrid->value(r, 0).toString(), dailyGrid->value(r, dailyGrid->findColumn(QStringLiteral("BMMC00"))).toString());
                QCOMPARE(hubGrid->value(r, h).toString(), dailyGrid->value(r, d).toString());
            }
        }
        // The registration columns are hidden.
        QVERIFY(!hubGrid->isColumnVisible(1));
        QCOMPARE(scratchRows(QStringLiteral("S_MZZHCX")), 0);

        // A second run keeps the columns: a category added meanwhile gets none.
        const int columns = hubGrid->columnCount();
        // The new category would add columns if the set were built again, so an unchanged count
        // shows that the second run reused it.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.BM_GHLBB0 (LBBH00, LBMC00, SFYX00) VALUES (77, '夜间门诊', 'Y')"))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BM_GHLBB0 WHERE LBBH00 = 77")));
        click(hub->control<QPushButton>(QStringLiteral("BitBtn1")));
        QCOMPARE(hubGrid->columnCount(), columns);
    }

    // Categories beyond the positions of the procedure are named in a warning, not bound.
    void categoriesBeyondThePositionsAreNamed()
    {
        // The list has 30 entries: the total, 28 categories and the closing "其它". 24 of the
        // categories find a position, so 25 to 28 are the ones expected to be named.
        QList<OutpatientCategory> list{{0, QStringLiteral("合计")}};
        for (int k = 1; k <= 28; ++k)
            list.append({k, QStringLiteral("类别%1").arg(k)});
        list.append({9999, QStringLiteral("其它")});
        const HubOutpatientColumns set = BuildHubOutpatientColumns(list);
        QCOMPARE(set.leftOut, (QStringList{QStringLiteral("类别25"), QStringLiteral("类别26"), QStringLiteral("类别27"),
                                           QStringLiteral("类别28")}));
        // "合计", 24 categories, "其它": positions 0 to 25; the fees from 26 to 29.
        QCOMPARE(set.columns.at(26).title, QStringLiteral("挂号人数|其它"));
        // The clinic name takes column 0, so position p stands at index p + 1: "其它" at position 25
        // is index 26 and reads TEMP25.
        QCOMPARE(set.columns.at(26).fieldName, QStringLiteral("TEMP25"));
        QCOMPARE(set.columns.last().fieldName, QStringLiteral("TEMP29"));
    }

    // Clinics beyond the layout's columns are named in the warning and get no column; the
    // columns shown keep their own clinics' figures.
    void departmentsBeyondTheColumnsAreNamed()
    {
        // The added clinics meet the outpatient list's conditions, so departments() returns them
        // too. Their high sort numbers are meant to put them behind the existing clinics, among
        // those that find no column.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.BM_BMBM00 (BMBH00, BH0000, BMMC00, BMXZ00, FLAG00, CZBZ00, PXXH00)"
            " SELECT 880000 + n, 'Z' || (1000 + n), '测试诊室' || n, '1', '1', '1', 9000 + n FROM generate_series(1, 200) n"))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BM_BMBM00 WHERE BMBH00 BETWEEN 880001 AND 880200")));
        const auto list = departments(QStringLiteral("MZ"));
        const int capacity = IncomeVariation::FinanceHub(true).departmentCapacity();
        QVERIFY(list.size() > capacity);
        // The list is cut by its own order: entries 0 to capacity - 1 get columns, and the rest
        // are expected in the warning.
        QStringList leftOut;
        for (qsizetype k = capacity; k < list.size(); ++k)
            leftOut << list.at(k).second;

        MessageRecorder messages;
        auto hub = openHub();
        click(layoutButton(hub.get(), 0));
        QCOMPARE(messages.count(), 1);
        const QString warning = messages.last().text;
        // The names have to appear as one unbroken run in list order, joined by the same
        // separator.
        QVERIFY2(warning.contains(leftOut.join(QStringLiteral("、"))), qPrintable(warning));
        // The warning identifies clinics by name, so the department number must not turn up in it.
        QVERIFY2(!warning.contains(QString::number(list.last().first)), qPrintable(warning));
        const DataGrid *grid = hub->incomeGrid(0);
        QCOMPARE(grid->columnCount(), 3 + capacity);
        // The last clinic shown is entry capacity - 1, in column 3 + (capacity - 1).
        QCOMPARE(grid->title(2 + capacity), list.at(capacity - 1).second);
        // TEMP199 is the procedure's sort key, never a department's figures.
        QVERIFY2(grid->fieldName(2 + capacity).mid(4).toInt() <= 198, qPrintable(grid->fieldName(2 + capacity)));
    }

    void withoutTheIncomeRightNothingRuns()
    {
        // The sign-on comes before the form is made, so the form opens under this employee's
        // rights.
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1028"))));
        auto hub = openHub();
        for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "eBtnZH", "eBtnMZ"})
            QVERIFY2(!hub->control<QPushButton>(QString::fromLatin1(name))->isEnabled(), name);
        // This button stays usable without the right, so the form is not simply disabled as a
        // whole.
        QVERIFY(hub->control<QPushButton>(QStringLiteral("BitBtn7"))->isEnabled());
    }

    void opensFinanceScreensByName()
    {
        RegisterScreens(FinanceScreens());
        QMdiArea area;
        area.show();
        // Not held by a smart pointer: the sub-window takes ownership of the form, and the area on
        // the stack deletes both at the end.
        auto *hub = new TFrm_CWXX;
        area.addSubWindow(hub)->show();
        MessageRecorder messages;
        // Asked for in capitals although the screen's object name is in small letters, which
        // checks that the lookup ignores case.
        QWidget *first = OpenScreenByName(QStringLiteral("FRM_CZXX"), hub, {.maximised = true});
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("frm_czxx"));
        // Asking again returns the screen that is already open, so the area holds two sub-windows,
        // the hub and this one.
        QCOMPARE(OpenScreenByName(QStringLiteral("frm_czxx"), hub, {.maximised = true}), first);
        QCOMPARE(area.subWindowList().size(), 2);
        // An unknown name gives a null pointer and exactly one message; the successful calls
        // before it must not have added any.
        QVERIFY(!OpenScreenByName(QStringLiteral("frm_nothing"), hub, {.maximised = true}));
        QCOMPARE(messages.texts(), QStringList{NotRegisteredText(QStringLiteral("frm_nothing"))});
    }
};

QV_TEST(TestFinanceHub);
#include "tst_finance_hub.moc"
