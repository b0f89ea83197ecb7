// The outpatient statistics run of the director's daily report: the columns built for each
// grouping and category list, and real runs on the demo hospital, checked against figures
// counted here straight from the registrations and fees, with the scratch rows cleaned up.
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "daily_report/outpatient_report.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "kit/stat_services.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// FLAG00 prefix, completed by the session tag, under which the run tests look for working rows and
// expect none after a run. It is a different key from ReportKey::Outpatient, whose parameter row
// is still there once a run has ended.
const QString kOutpatientRunKey = QStringLiteral("S_MZZHCX");

// "合计", `real` categories numbered from 1, "其它" — as LoadOutpatientCategories lists them.
QList<OutpatientCategory> categories(int real)
{
    const QStringList names{QStringLiteral("普通门诊"), QStringLiteral("急诊"), QStringLiteral("专家门诊"),
                            QStringLiteral("主任门诊"), QStringLiteral("便民门诊")};
    // The two fixed entries bracket the real ones, so the list holds real + 2 entries and an
    // entry's index is its position: 合计 at 0, the real categories at 1 to real, 其它 at real + 1.
    // Past the five demo names the titles are numbered, so entry 24 is 类别24.
    QList<OutpatientCategory> list{{-9999, QStringLiteral("合计")}};
    for (int k = 1; k <= real; ++k)
        list.append({k, k <= names.size() ? names.at(k - 1) : QStringLiteral("类别%1").arg(k)});
    list.append({9999, QStringLiteral("其它")});
    return list;
}

// A column as "title=field/width".
QString describeColumns(const GridColumn &c) { return c.title + u'=' + c.fieldName + u'/' + QString::number(c.width); }
QStringList describeColumns(const QList<GridColumn> &columns)
{
    QStringList out;
    for (const GridColumn &c : columns)
        out << describeColumns(c);
    return out;
}
QStringList describeColumns(const DataGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Works on a copy whose width is replaced by the one on screen, so that widening by a run
        // or by the user shows up in the comparison while the grid itself stays untouched.
        GridColumn col = grid->column(c);
        col.width = grid->columnWidth(c);
        out << describeColumns(col);
    }
    return out;
}

// Each column as "title=field".
QStringList bindings(const QList<GridColumn> &columns)
{
    // Widths are left out on purpose: a run widens columns to fit its figures, so only titles,
    // fields and their order can be compared exactly with the design.
    QStringList out;
    for (const GridColumn &c : columns)
        out << c.title + u'=' + c.fieldName;
    return out;
}
QStringList bindings(const DataGrid *grid) { return bindings(grid->model()->columns()); }

// Takes the whole grid as text, total row included, so that two grids or two moments of one grid
// can be compared in a single step.
QList<QStringList> gridRowLists(const DataGrid *grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << grid->value(r, c).toString();
        rows << row;
    }
    return rows;
}

// Everything after the key columns for five categories, with or without the drug columns.
QStringList fiveCategoryTail(bool drugColumns)
{
    // With five categories the list has n = 7 entries. Registrations take positions 0 to 6
    // (GHHJ00, then TEMP01 to TEMP06) and the fee figures go on at n: TEMP07 and TEMP08, then
    // TEMP09 to TEMP11 for the ratio and the two averages. The fee total and TEMP100 stand outside
    // this numbering.
    QStringList tail{"挂号人数|合计=GHHJ00/40",        "挂号人数|普通门诊=TEMP01/40",    "挂号人数|急诊=TEMP02/40",
                     "挂号人数|专家门诊=TEMP03/40",    "挂号人数|主任门诊=TEMP04/40",    "挂号人数|便民门诊=TEMP05/40",
                     "挂号人数|其它=TEMP06/20",        "总 费 用|合  计=FYHJ00/70",      "总 费 用|指定项目合计=TEMP100/70",
                     "总 费 用|医疗费用=TEMP07/70",    "总 费 用|药品费用=TEMP08/70"};
    // The drug columns go between positions n + 1 and n + 2 on screen but use fixed fields, so
    // they shift no position after them. Note the order: 成药费 binds TEMP103 and stands before 草药费
    // with TEMP102.
    if (drugColumns)
        tail << "总 费 用|西药费=TEMP101/70" << "总 费 用|成药费=TEMP103/70" << "总 费 用|草药费=TEMP102/70"
             << "总 费 用|基药金额=TEMP111/60" << "总 费 用|基药比率=TEMP112/60";
    tail << "总 费 用|药品比率=TEMP09/60" << "总 费 用|平均费用=TEMP10/70" << "总 费 用|药品平均费用=TEMP11/70";
    return tail;
}

}  // namespace

// Checks the outpatient report from its column rule up to complete runs on a database. The fixture
// supplies the connection once, and the scratch table is emptied before each data row, so the
// tests don't depend on each other's rows. The run tests build a page, pick a grouping or campus,
// call LoadOutpatientReport for m_day and read the grid. Expected totals come from separate
// queries on the registrations and fees, and the scratch table and transaction state are looked at
// afterwards, because the session is shared with other screens.
class TestOutpatientReport : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Points to the fixture's data module, which the fixture owns; set in initTestCase and used by
    // the query helpers below.
    TfrmDB *m_dm = nullptr;
    // The session's own tag as it stood at the start. It is kept apart from the global SessionTag,
    // which one test overwrites.
    QString m_tag;
    // The one day reported on, as yyyyMMdd text, two days before the fixture's today. The runs
    // pass it as both first and last day, so a single equality on the date gives the figures to
    // compare with.
    QString m_day;

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    // Counts this session's rows for one key. Both sides are trimmed, so padding in FLAG00 or in
    // the tag can't hide a row that was left behind.
    int scratchRows(const QString &key)
    {
        return value(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:f)"),
                     {{QStringLiteral("f"), key + m_tag}})
            .toInt();
    }
    // The grid's value of the first row in the column bound to `field`.
    QString totalRow(const DataGrid *grid, const QString &field)
    {
        // The total row is row 0. A missing column or an empty grid gives an empty string, which
        // toInt() turns into 0, so a comparison with a count says something only when the expected
        // count is above 0.
        const int c = grid->findColumn(field);
        return c < 0 || grid->rowCount() == 0 ? QString() : grid->value(0, c).toString();
    }
    // Counts the day's registrations without going through the report. Rows with THBZ00 = '1' are
    // left out, and so are rows where it is null, because the SQL comparison is then not true.
    int registrations() { return value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"), {{QStringLiteral("d"), m_day}}).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture has to be up first: the data module and the session tag are read from what
        // it has prepared.
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_tag = SessionTag;
        // Confirms that the global tag is the one belonging to this database session, since
        // scratchRows finds rows by it.
        QCOMPARE(m_tag, qvtest::sessionTagOf(m_dm->hisDb()));
        m_day = m_fx.today().addDays(-2).toString(QStringLiteral("yyyyMMdd"));
    }
    // Runs before each data row, not only once per test function. The commit matters as much as
    // the delete: several tests expect no open transaction after a run, and an uncommitted delete
    // would still be pending then.
    void init()
    {
        m_fx.initTest();
        m_dm->execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- column rule --------------------------------------------------------------------------
    void columnSet_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<bool>("drugColumns");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("frozen");
        // Each row's frozen count equals its number of key columns: one for the department alone,
        // two when the doctor column stands beside it in either order.
        QTest::newRow("department") << 0 << false << (QStringList{"门诊科室=BMMC00/80"} + fiveCategoryTail(false)) << 1;
        QTest::newRow("department, doctor")
            << 1 << false << (QStringList{"门诊科室=BMMC00/80", "医生=TEMP99/65"} + fiveCategoryTail(false)) << 2;
        QTest::newRow("doctor, department")
            << 2 << false << (QStringList{"医生=TEMP99/65", "门诊科室=BMMC00/80"} + fiveCategoryTail(false)) << 2;
        QTest::newRow("doctor, department, drug columns")
            << 2 << true << (QStringList{"医生=TEMP99/65", "门诊科室=BMMC00/80"} + fiveCategoryTail(true)) << 2;
    }
    void columnSet()
    {
        QFETCH(int, grouping);
        QFETCH(bool, drugColumns);
        QFETCH(QStringList, expected);
        QFETCH(int, frozen);
        const OutpatientColumns set = BuildOutpatientColumnSet(grouping, categories(5), drugColumns);
        QCOMPARE(describeColumns(set.columns), expected);
        QCOMPARE(set.frozen, frozen);
        QCOMPARE(set.foldedCategories, 0);
    }
    // At most 24 real categories keep a column of their own and the rest are counted as folded: 24
    // gives 0, 25 gives 1 and 30 gives 6.
    void categoriesBeyondTwentyFourFold_data()
    {
        QTest::addColumn<int>("real");
        QTest::addColumn<int>("folded");
        QTest::newRow("24 fit") << 24 << 0;
        QTest::newRow("25") << 25 << 1;
        QTest::newRow("30") << 30 << 6;
    }
    void categoriesBeyondTwentyFourFold()
    {
        QFETCH(int, real);
        QFETCH(int, folded);
        const OutpatientColumns set = BuildOutpatientColumnSet(0, categories(real), true);
        QCOMPARE(set.foldedCategories, folded);
        QStringList registrations;
        for (const GridColumn &c : set.columns) {
            QVERIFY2(!c.fieldName.isEmpty(), qPrintable(c.title));  // every column binds a field
            if (c.title.startsWith(QStringLiteral("挂号人数|")))
                registrations << describeColumns(c);
        }
        // The total, 24 categories and 其它 make 26 columns in all three data rows, however many
        // categories were passed in.
        QCOMPARE(registrations.size(), 26);
        QCOMPARE(registrations.at(24), QStringLiteral("挂号人数|类别24=TEMP24/40"));
        QCOMPARE(registrations.last(), QStringLiteral("挂号人数|其它=TEMP25/20"));
        // With the list cut to n = 26 the last fee figure lands on n + 4 = 30, the highest
        // position that still has a field. This is why the cut is at 24: one more category would
        // push the figure to 31.
        QCOMPARE(describeColumns(set.columns.last()), QStringLiteral("总 费 用|药品平均费用=TEMP30/70"));
    }
    // Position 0 is the total's own field, later ones are padded to two digits, and 31 yields an
    // empty name because the positions end at 30. For the campus, blank text becomes a pattern
    // that matches everything, while a code is trimmed and gets a trailing wildcard.
    void positionsAndCampusPatterns()
    {
        QCOMPARE(OutpatientPositionField(0), QStringLiteral("GHHJ00"));
        QCOMPARE(OutpatientPositionField(7), QStringLiteral("TEMP07"));
        QCOMPARE(OutpatientPositionField(30), QStringLiteral("TEMP30"));
        QCOMPARE(OutpatientPositionField(31), QString());
        QCOMPARE(OutpatientCampusPattern(QString()), QStringLiteral("%"));
        QCOMPARE(OutpatientCampusPattern(QStringLiteral(" ")), QStringLiteral("%"));
        QCOMPARE(OutpatientCampusPattern(QStringLiteral(" 0001 ")), QStringLiteral("0001%"));
    }

    // --- page 1 ---------------------------------------------------------------------------------
    void groupingButtonsOnlyChooseTheNextRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("grouping");
        QTest::newRow("RdBtn0") << "RdBtn0" << "科室" << 0;
        QTest::newRow("RdBtn1") << "RdBtn1" << "科室、医生" << 1;
        QTest::newRow("RdBtn2") << "RdBtn2" << "医生、科室" << 2;
    }
    void groupingButtonsOnlyChooseTheNextRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, grouping);
        OutpatientPage page;
        QVERIFY(page.findChild<QRadioButton *>(QStringLiteral("RdBtn0"))->isChecked());
        // The button is looked up inside GroupBox1 and not in the whole page, so the test also
        // holds the buttons to their place in that box.
        auto *button = page.findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->findChild<QRadioButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        // Values the click has to overwrite. RdBtn0 is already checked on a new page, so clicking
        // it changes no check state; grouping 0 and the pending rebuild must be set all the same.
        page.run().setGrouping(9);
        page.run().setRebuildPending(false);
        button->click();
        QCOMPARE(page.run().grouping(), grouping);
        QVERIFY(page.run().rebuildPending());
        QVERIFY(button->isChecked());
        QCOMPARE(page.findChild<DataGrid *>(QStringLiteral("DbgMZ"))->columnCount(), 0);
        QCOMPARE(scratchRows(ReportKey::Outpatient), 0);  // no parameter row: nothing ran
    }

    // --- real runs --------------------------------------------------------------------------------
    void runFillsTheGrid_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::newRow("department") << 0;
        QTest::newRow("department, doctor") << 1;
        QTest::newRow("doctor, department") << 2;
    }
    void runFillsTheGrid()
    {
        QFETCH(int, grouping);
        MessageRecorder messages;
        OutpatientPage page;
        // The grouping has to be chosen before the load, which builds the columns from it. The
        // radio button is clicked so that the run takes the same path as a user's choice.
        page.groupingButton(grouping)->click();
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *grid = page.grid();
        // The expected columns are built without the drug columns, so this test relies on the
        // parameter that adds them being off.
        const OutpatientColumns expected = BuildOutpatientColumnSet(grouping, LoadOutpatientCategories(), false);
        QCOMPARE(bindings(grid), bindings(expected.columns));
        for (int c = 0; c < grid->columnCount(); ++c)  // widened to fit, never narrowed
            QVERIFY2(grid->columnWidth(c) >= expected.columns.at(c).width, qPrintable(grid->title(c)));
        QCOMPARE(grid->frozenColumns(), expected.frozen);

        // Asks for the total and at least two rows under it, so that the checks below can't pass
        // on an almost empty grid.
        QVERIFY(grid->rowCount() > 2);
        QCOMPARE(totalRow(grid, QStringLiteral("BMMC00")), QStringLiteral("合计"));
        QCOMPARE(totalRow(grid, QStringLiteral("GHHJ00")).toInt(), registrations());
        QCOMPARE(totalRow(grid, QStringLiteral("FYHJ00")).toDouble(),
                 value(QStringLiteral("SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d"), {{QStringLiteral("d"), m_day}}).toDouble());
        QVERIFY(totalRow(grid, QStringLiteral("TEMP09")).endsWith(u'%'));  // drug ratio, position n + 2
        const int doctor = grid->findColumn(QStringLiteral("TEMP99"));
        // TEMP99 is bound only when the grouping includes the doctor, so the column must be absent
        // for grouping 0 and present for 1 and 2.
        QCOMPARE(doctor >= 0, grouping > 0);
        // Row 1 is the first row below the total, and there the doctor must be filled in.
        if (doctor >= 0)
            QVERIFY(!grid->value(1, doctor).toString().isEmpty());

        // A successful run has to remove its own working rows and leave no transaction open on the
        // shared session.
        QCOMPARE(scratchRows(kOutpatientRunKey), 0);
        QVERIFY(!m_dm->inTransaction());
    }
    void runFollowsTheCampus_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("independent");  // registrations of the day :d
        QTest::newRow("全部") << 0 << "%" << "SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'";
        // A registration carries no campus in this query; it is reached through the registering
        // department, whose YYID00 must equal the chosen code.
        QTest::newRow("东院") << 1 << "100002%"
                            << "SELECT count(*) FROM SF_BRXXB0 r JOIN BM_BMBM00 b ON b.BMBH00 = r.GHKS00"
                               " WHERE r.GHRQ00 = :d AND r.THBZ00 <> '1' AND trim(b.YYID00) = '100002'";
    }
    void runFollowsTheCampus()
    {
        QFETCH(int, item);
        QFETCH(QString, pattern);
        QFETCH(QString, independent);
        MessageRecorder messages;
        OutpatientPage page;
        // The blank item data stands for all campuses and turns into the pattern %, while 100002
        // turns into 100002%. The items are picked by index below, so the order of these two lines
        // matters.
        page.campusCombo()->addItem(QStringLiteral("全部"), QStringLiteral(" "));
        page.campusCombo()->addItem(QStringLiteral("东院"), QStringLiteral("100002"));
        page.campusCombo()->setCurrentIndex(item);
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY(messages.isEmpty());
        QCOMPARE(page.run().campusPattern(), pattern);
        // The parameter row outlives the run, so the pattern really handed over can be read back
        // from TEMP90.
        QCOMPARE(value(QStringLiteral("SELECT TEMP90 FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f"),
                       {{QStringLiteral("f"), ReportKey::Outpatient + m_tag}})
                     .toString(),
                 pattern);
        const int expected = value(independent, {{QStringLiteral("d"), m_day}}).toInt();
        // Without this check a missing figure, which converts to 0, would count as equal to an
        // expected 0.
        QVERIFY(expected > 0);
        QCOMPARE(totalRow(page.grid(), QStringLiteral("GHHJ00")).toInt(), expected);
    }
    void titlesAndFiguresFitTheirColumns_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("drugColumns");  // ZH_MZRBSFXSXCCYF
        QTest::newRow("department") << 0 << "N";
        QTest::newRow("doctor, department, drug columns") << 2 << "Y";
    }
    void titlesAndFiguresFitTheirColumns()
    {
        QFETCH(int, grouping);
        QFETCH(QString, drugColumns);
        // The parameter must be committed and then reloaded before the page is built, because the
        // report takes the setting from the loaded parameters.
        m_dm->execute(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('ZH_MZRBSFXSXCCYF', :v, '999')"),
                      {{QStringLiteral("v"), drugColumns}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        ReloadSysParameter();
        // The guard puts the setting back even when a failed check returns early, so later tests
        // don't inherit the drug columns. It is declared before the page and therefore runs after
        // the page is destroyed.
        const auto restore = qScopeGuard([this] {
            m_dm->execute(QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'ZH_MZRBSFXSXCCYF'"));
            m_dm->ExecSQLText(QStringLiteral("Commit"));
            ReloadSysParameter();
        });
        MessageRecorder messages;
        OutpatientPage page;
        page.resize(1000, 500);
        page.show();
        page.groupingButton(grouping)->click();
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *grid = page.grid();
        QVERIFY(grid->rowCount() > 2);
        QCOMPARE(grid->findColumn(QStringLiteral("TEMP101")) >= 0, drugColumns == u"Y");

        // Every title stays on its one line beside a numbered sort marker (arrow and number take
        // 24 pixels of the cell, its text 2 on each side), and every figure shows whole, the
        // total row's too: the cell keeps the delegate's margin on each side.
        const QFontMetrics titles(grid->header()->font());
        const QFontMetrics values(grid->view()->font());
        // The item delegate keeps the focus frame margin plus one pixel free on each side of a
        // text. With a metric of 2 that is 2 * (2 + 1) = 6 pixels.
        const int margin = 2 * (grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid->view()) + 1);
        // The filter model supplies the text and alignment as displayed, which is what has to fit
        // the cell.
        const QAbstractItemModel *shown = grid->filterModel();
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Only the part after the last bar stands in the column's own title cell: 挂号人数|急诊 is
            // measured as 急诊. A title without a bar is measured whole.
            const QString title = grid->title(c).section(u'|', -1);
            const int width = grid->columnWidth(c);
            // The 28 is the marker's 24 pixels plus 2 on each side of the text, so a column 80
            // wide has room for a title of up to 52.
            QVERIFY2(titles.horizontalAdvance(title) <= width - 28, qPrintable(QStringLiteral("%1: %2").arg(grid->title(c)).arg(width)));
            for (int r = 0; r < shown->rowCount(); ++r) {
                const QString text = shown->index(r, c).data().toString();
                QVERIFY2(values.horizontalAdvance(text) <= width - margin,
                         qPrintable(QStringLiteral("%1, row %2: \"%3\" in %4").arg(grid->title(c)).arg(r).arg(text).arg(width)));
            }
        }

        // Money on the right with two decimals; counts and ratios on the right, too.
        const int n = int(LoadOutpatientCategories().size());
        // n counts 合计 and 其它 too. Five real categories give n = 7 and the money fields TEMP07,
        // TEMP08, TEMP10 and TEMP11; n + 2 is skipped because TEMP09 holds a percentage.
        QStringList moneyFields{QStringLiteral("FYHJ00"), QStringLiteral("TEMP100"), OutpatientPositionField(n),
                                OutpatientPositionField(n + 1), OutpatientPositionField(n + 3), OutpatientPositionField(n + 4)};
        // TEMP112 is not added, being a ratio and not an amount.
        if (drugColumns == u"Y")
            moneyFields << QStringLiteral("TEMP101") << QStringLiteral("TEMP102") << QStringLiteral("TEMP103") << QStringLiteral("TEMP111");
        // Accepts 12.50 and -3.00 but neither 12.5 nor 1,234.00, so a thousands separator would
        // fail here as well.
        const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
        auto rightAligned = [&](int r, int c) {
            return Qt::Alignment(shown->index(r, c).data(Qt::TextAlignmentRole).toInt()).testFlag(Qt::AlignRight);
        };
        for (const QString &field : moneyFields) {
            const int c = grid->findColumn(field);
            QVERIFY2(c >= 0, qPrintable(field));
            for (int r = 0; r < shown->rowCount(); ++r) {
                QVERIFY2(twoDecimals.match(shown->index(r, c).data().toString()).hasMatch(),
                         qPrintable(field + u' ' + shown->index(r, c).data().toString()));
                QVERIFY2(rightAligned(r, c), qPrintable(field));
            }
        }
        // Samples the figures that aren't money: the registration total, 其它 at position n - 1 and
        // the drug ratio at n + 2.
        for (const QString &field : {OutpatientPositionField(0), OutpatientPositionField(n - 1), OutpatientPositionField(n + 2)}) {
            QVERIFY2(rightAligned(0, grid->findColumn(field)), qPrintable(field));
        }
        // The total row's count is the number of the day's registrations, shown as it is.
        QCOMPARE(shown->index(0, grid->findColumn(QStringLiteral("GHHJ00"))).data().toString(), QString::number(registrations()));

        // The frozen key columns' titles fill the whole title bar, as deep as the other columns'.
        const auto *frozenTitles = static_cast<const GridHeaderView *>(grid->frozenView()->horizontalHeader());
        int frozenCells = 0;
        for (const GridHeaderView::Cell &cell : frozenTitles->cells()) {
            // Skips cells that belong to no single column and those of columns outside the frozen
            // part. The visual index decides, since freezing goes by place on screen.
            if (cell.logical < 0 || grid->visualIndex(cell.logical) >= grid->frozenColumns())
                continue;
            ++frozenCells;
            // Starting at level 0 and spanning as many levels as the main header has means the key
            // title covers the full height, with no empty strip above or below it.
            QCOMPARE(cell.level, 0);
            QCOMPARE(cell.levels, grid->header()->levelCount());
        }
        QCOMPARE(frozenCells, grid->frozenColumns());
        QCOMPARE(grid->header()->levelCount(), 2);
    }
    void columnsStayUnlessARebuildIsPending()
    {
        MessageRecorder messages;
        OutpatientPage page;
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        // An unusual width serves as a marker: a rebuild would replace it, so finding it again
        // shows that the columns were left alone.
        page.grid()->setColumnWidth(3, 99);
        const QStringList before = describeColumns(page.grid());
        page.run().setRebuildPending(false);
        page.run().setGrouping(1);  // without a rebuild the columns of grouping 0 stay
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QCOMPARE(describeColumns(page.grid()), before);
        // The total doesn't depend on the grouping, so it has to be right even though the rows are
        // now grouped differently from the columns on show.
        QCOMPARE(totalRow(page.grid(), QStringLiteral("GHHJ00")).toInt(), registrations());
        QVERIFY(messages.isEmpty());
    }
    // The report rebuilds the columns whenever its section opens or a grouping is chosen, the
    // one on show too. Whatever the user did to the grid since the last run, the rebuilt grid
    // is the one a fresh page shows (design widths widened to the titles and figures, nothing
    // hidden or sorted, the frozen key columns beside); only the columns' order stays as the
    // user left it.
    void rebuildShowsWhatAFreshPageShows_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("change");
        QTest::newRow("as left") << 0 << "";
        QTest::newRow("widened") << 1 << "widen";
        QTest::newRow("narrowed") << 1 << "narrow";
        QTest::newRow("sorted") << 0 << "sort";
        QTest::newRow("moved") << 1 << "move";
        QTest::newRow("hidden") << 0 << "hide";
    }
    // One page is run, changed like a user would and rebuilt; the other is run only once. Both get
    // the same size and grouping, so a remaining difference can only come from the change.
    void rebuildShowsWhatAFreshPageShows()
    {
        QFETCH(int, grouping);
        QFETCH(QString, change);
        MessageRecorder messages;
        OutpatientPage page, fresh;
        for (OutpatientPage *p : {&page, &fresh}) {
            p->resize(1000, 500);
            p->show();
            p->groupingButton(grouping)->click();
        }
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        DataGrid *grid = page.grid();
        const int money = grid->findColumn(QStringLiteral("FYHJ00"));
        if (change == u"widen")
            grid->setColumnWidth(money, 300);
        else if (change == u"narrow")
            grid->setColumnWidth(0, 10);
        else if (change == u"sort")
            grid->toggleSortMarker(money, false);
        else if (change == u"move")
            grid->moveColumn(money, 0);
        else if (change == u"hide")
            grid->setColumnVisible(money, false);
        // Records the column order after the change and before the rebuild, the one thing the
        // rebuild must keep. In the moved case the fee total comes first here.
        QList<int> order;
        for (int visual = 0; visual < grid->columnCount(); ++visual)
            order << grid->logicalIndex(visual);
        page.run().setRebuildPending(true);
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY(fresh.LoadOutpatientReport(m_day, m_day));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *expected = fresh.grid();
        QCOMPARE(describeColumns(grid), describeColumns(expected));
        QCOMPARE(gridRowLists(grid), gridRowLists(expected));
        QCOMPARE(grid->sortMarkers(), QList<SortKey>());
        QCOMPARE(grid->frozenColumns(), grouping == 0 ? 1 : 2);
        QCOMPARE(grid->frozenView()->isVisible(), true);
        const QFontMetrics titles(grid->header()->font());
        const QFontMetrics values(grid->view()->font());
        // Four pixels more than the delegate's own margin. With a focus frame metric of 2 this
        // makes 6 + 4 = 10 pixels beyond the text.
        const int margin = 2 * (grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid->view()) + 1) + 4;
        const QList<GridColumn> built = BuildOutpatientColumnSet(grouping, LoadOutpatientCategories(), false).columns;
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Here c counts places on screen, while in the rest of the loop it is the column's
            // logical index.
            QCOMPARE(grid->logicalIndex(c), order.at(c));
            QVERIFY(grid->isColumnVisible(c));
            QCOMPARE(grid->column(c).type, expected->column(c).type);
            // widened to the title beside its marker and to the widest text, no further
            int width = std::max(built.at(c).width, titles.horizontalAdvance(grid->title(c).section(u'|', -1)) + 30);
            for (int r = 0; r < grid->rowCount(); ++r)
                width = std::max(width, values.horizontalAdvance(grid->filterModel()->index(r, c).data().toString()) + margin);
            QCOMPARE(grid->columnWidth(c), width);
            // The frozen columns are drawn by a second view with widths of its own, which must
            // agree with the main grid. After a move these are the columns now standing first, not
            // the key columns by definition.
            if (grid->visualIndex(c) < grid->frozenColumns())
                QCOMPARE(grid->frozenView()->columnWidth(c), width);
        }
    }
    void moreThanTwentyFourCategoriesWarnOnce()
    {
        // Adds 26 categories, more than the 24 that get a column even without those already in the
        // table.
        for (int k = 101; k <= 126; ++k)
            m_dm->execute(QStringLiteral("INSERT INTO BM_GHLBB0 (LBBH00, LBMC00, SFYX00) VALUES (:n, :m, 'Y')"),
                          {{QStringLiteral("n"), k}, {QStringLiteral("m"), QStringLiteral("加号%1").arg(k)}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        MessageRecorder messages;
        OutpatientPage page;
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));  // rebuilt again, warned no more
        // The added categories are deleted before the comparisons start, so a comparison that
        // fails can't leave them behind for the next test.
        m_dm->execute(QStringLiteral("DELETE FROM BM_GHLBB0 WHERE LBBH00 BETWEEN 101 AND 126"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Warning);
        const DataGrid *grid = page.grid();
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("TEMP25"))), QStringLiteral("挂号人数|其它"));
        QCOMPARE(totalRow(grid, QStringLiteral("GHHJ00")).toInt(), registrations());
        // the client's cut matches the procedure's: the fee figures sit where the columns look
        QVERIFY(totalRow(grid, QStringLiteral("TEMP28")).endsWith(u'%'));
        // With the list cut to n = 26, TEMP26 is the medical part, TEMP27 the drug part and TEMP28
        // the ratio. The two parts add up to the fee total only if the procedure folded the
        // categories at the same place as the client.
        QCOMPARE(totalRow(grid, QStringLiteral("TEMP26")).toDouble() + totalRow(grid, QStringLiteral("TEMP27")).toDouble(),
                 totalRow(grid, QStringLiteral("FYHJ00")).toDouble());
    }
    void failedRunKeepsTheGridAndLeavesNothingBehind()
    {
        MessageRecorder messages;
        OutpatientPage page;
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        const QList<QStringList> before = gridRowLists(page.grid());
        const QStringList columns = describeColumns(page.grid());
        QVERIFY(!before.isEmpty());

        // without its parameter row the procedure raises
        m_dm->execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        // The analysis is called directly, because LoadOutpatientReport would write the parameter
        // row again and the run would not fail.
        QVERIFY(!page.run().RunOutpatientAnalysis());

        QCOMPARE(messages.count(), 1);
        const RecordedMessage shown = messages.last();
        QCOMPARE(shown.kind, MessageKind::ErrorDialog);
        QVERIFY2(shown.text.startsWith(QStringLiteral("插入数据错误")), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral("SUMDATE")), qPrintable(shown.text));
        // Rows and columns must both be those of the last good run: a failure may not leave the
        // grid empty or half replaced.
        QCOMPARE(gridRowLists(page.grid()), before);
        QCOMPARE(describeColumns(page.grid()), columns);
        QCOMPARE(scratchRows(kOutpatientRunKey), 0);
        QVERIFY(!m_dm->inTransaction());

        // the session goes on working: the next run succeeds
        messages.clear();
        // Loading again brings the parameter row back, so the same page recovers without being
        // reopened.
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        QVERIFY(messages.isEmpty());
    }
    // The session is every open screen's: a run, failed or not, ends nothing another screen has
    // pending, and leaves none of its own rows behind.
    void runLeavesAnotherScreensPendingWork_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("run fails") << true;
        QTest::newRow("run succeeds") << false;
    }
    void runLeavesAnotherScreensPendingWork()
    {
        QFETCH(bool, fails);
        MessageRecorder messages;
        OutpatientPage page;
        QVERIFY(page.LoadOutpatientReport(m_day, m_day));
        if (fails) {  // without its parameter row the procedure raises
            // This delete has to be committed before the pending row is inserted. A commit after
            // the insert would end the very transaction that the test wants to find still open.
            m_dm->execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00"));
            m_dm->ExecSQLText(QStringLiteral("Commit"));
        }
        // Stands for another screen's unfinished work: inserted on the shared session and
        // deliberately not committed.
        m_dm->execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00) VALUES ('PENDING')"));
        // Meant for a separate admin connection, which sees only committed rows; hence the table
        // name is qualified with the schema.
        const QString committed = QStringLiteral("SELECT count(*) FROM %1.BM_ZHTJ00_TEMP00 WHERE FLAG00 = 'PENDING'")
                                      .arg(qvtest::cluster().schemaUser);

        QCOMPARE(page.run().RunOutpatientAnalysis(), !fails);
        QCOMPARE(messages.count(), fails ? 1 : 0);
        QCOMPARE(scratchRows(kOutpatientRunKey), 0);
        QVERIFY(m_dm->inTransaction());
        // The two counts belong together: 1 within the session shows that the run rolled nothing
        // back, 0 from outside shows that it committed nothing.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 = 'PENDING'")).toInt(), 1);
        QCOMPARE(m_fx.db().adminValue(committed).toInt(), 0);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        // The other screen's own commit still works afterwards and makes its row visible from
        // outside.
        QCOMPARE(m_fx.db().adminValue(committed).toInt(), 1);
    }
    void runNeedsTheSessionsOwnTag()
    {
        MessageRecorder messages;
        OutpatientPage page;
        // Replaces the global tag with one that isn't this session's. The load must refuse it with
        // a single message.
        SessionTag = QStringLiteral("0000");
        QVERIFY(!page.LoadOutpatientReport(m_day, m_day));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, InvalidSessionTagText);
        QVERIFY(!m_dm->inTransaction());
        // The whole table is counted, not just one key, since rows written under the wrong tag
        // would escape scratchRows. This works because init has emptied the table.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00")).toInt(), 0);
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so its moc output has to be included below,
// after the class definition.
QV_TEST(TestOutpatientReport);
#include "tst_outpatient_report.moc"
