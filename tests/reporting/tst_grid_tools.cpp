// The tools that work on a data grid: the filter and its dialog, the column chooser, saved
// layouts per user, and re-sorting a grid's query by its markers.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

#include "reporting/column_chooser.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_layouts.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

GridColumn column(const QString &field, QMetaType type, const QString &title = {})
{
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.type = type;
    return c;
}

// A column's type decides how its filter dialog asks: text gets one search field, numbers two
// bound fields, and dates or date-times two pickers. runFilter() relies on this when it chooses
// which inputs to fill.
const QMetaType kText = QMetaType::fromType<QString>();
const QMetaType kDouble = QMetaType::fromType<double>();
const QMetaType kInt = QMetaType::fromType<int>();
const QMetaType kDateTime = QMetaType::fromType<QDateTime>();
const QMetaType kDate = QMetaType::fromType<QDate>();

// Patients: name, amount, visits, time of the visit, day of admission, balance (numeric: the
// driver's decimal texts in a double column).
void fillPatients(DataGrid &grid)
{
    auto at = [](const char *text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy.MM.dd HH:mm")); };
    // The rows sit on the edges the filter cases probe. 23:59 on 29 February and midnight on 6
    // March fall just outside 1 to 5 March, while 14:00 on 5 March falls inside. The last two rows
    // have different days in the two date columns, so the same range keeps "cd" by visit and "ab"
    // by admission. The first two balances differ by 0.01 at 17 digits, which a double cannot tell
    // apart.
    grid.setRows({column("XM0000", kText, "姓名"), column("JE0000", kDouble, "金额"), column("CS0000", kInt, "次数"),
                  column("JZSJ00", kDateTime, "就诊时间"), column("RYRQ00", kDate, "入院日期"), column("YE0000", kDouble, "余额")},
                 {{" Abc ", 5.0, 1, at("2024.02.29 23:59"), QDate(2024, 2, 29), "12345678901234567.89"},
                  {"xaBy", 10.0, 2, at("2024.03.01 00:00"), QDate(2024, 3, 1), "12345678901234567.88"},
                  {"AB", 50.0, 3, at("2024.03.05 14:00"), QDate(2024, 3, 5), "0.30"},
                  {"cd", 100.0, 4, at("2024.03.05 00:00"), QDate(2024, 3, 6), "-1"},
                  {"ab", 150.0, 5, at("2024.03.06 00:00"), QDate(2024, 3, 4), "9.5"}});
}

// Reads the first column of the rows the grid currently shows, in grid order, so after a filter it
// lists only what was kept. Trimming is needed because the first patient is stored as " Abc ".
QStringList names(const DataGrid &grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out.append(grid.value(r, 0).toString().trimmed());
    return out;
}

// Drives the filter dialog: fills it as a user would, then confirms (or cancels).
struct FilterInput {
    // Only the inputs for the page the dialog shows are used: text for the search field, low and
    // high for number bounds, from and to for the date pickers. The rest may stay empty.
    QString text;
    QString low;
    QString high;
    QDate from;
    QDate to;
    bool cancel = false;
};

// The runner is installed first, because FilterCurrentColumn() hands it the dialog during the
// call. The column to filter is taken from the grid's current cell, so that must be set before the
// call too.
void runFilter(GridFilterBase &filter, DataGrid &grid, int column, const FilterInput &input)
{
    GridFilterBase::setDialogRunner([&](LookForDialog &d) {
        if (input.cancel) {
            d.BtnCancelClick();
            return;
        }
        if (d.pages()->currentWidget() == d.PnlString) {
            d.EdtString->setText(input.text);
        } else if (d.DtPck1->isVisibleTo(&d)) {
            // Reached through isVisibleTo(), which tells whether the picker would show once the
            // dialog does. Plain isVisible() would be false for a dialog that is not on screen,
            // and dates would be typed into the number fields.
            d.DtPck1->setDate(input.from);
            d.DtPck2->setDate(input.to);
        } else {
            d.EdtNotString1->setText(input.low);
            d.EdtNotString2->setText(input.high);
        }
        d.BtnOkClick();
    });
    grid.setCurrentCell(0, column);
    filter.FilterCurrentColumn();
    // The runner is static and its lambda refers to this call's arguments, so it must not outlive
    // the call.
    GridFilterBase::setDialogRunner({});
}

}  // namespace

// Drives the grid tools through their public calls, with dialogs answered by runners instead of a
// user. Qt Test runs the private slots in order; a slot ending in _data supplies the rows its
// namesake fetches. The layout tests also share the session's user and department globals and the
// rows they commit, so each sets the globals it needs and the later ones delete their rows.
class TestGridTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Must succeed before the two pointers are taken, since both refer to objects the fixture
        // owns.
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
    }
    // Runs before every test function, and again for each data row of one; cleanup() pairs with it
    // after each.
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }

    // --- filter ------------------------------------------------------------------------------

    void filterKeepsMatchingRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("kept");
        // A default QDate is null; it fills the date columns of cases that never reach the
        // pickers.
        const QDate none;
        // The text may stand anywhere in the value: "xaBy" is kept for its middle, and only "cd"
        // goes.
        QTest::newRow("text in any letter case") << 0 << "ab" << "" << "" << none << none << QStringList{"Abc", "xaBy", "AB", "ab"};
        // 100 and 10 are swapped before comparing, and both ends count: 10, 50 and 100 stay, 5 and
        // 150 go.
        QTest::newRow("float range entered the wrong way round")
            << 1 << "" << "100" << "10" << none << none << QStringList{"xaBy", "AB", "cd"};
        QTest::newRow("integer range") << 2 << "" << "2" << "3" << none << none << QStringList{"xaBy", "AB"};
        // The upper day is taken whole. 14:00 on 5 March is later than that day's midnight yet
        // stays, while 00:00 on 6 March is already out.
        QTest::newRow("date range keeps the last day with a time")
            << 3 << "" << "" << "" << QDate(2024, 3, 1) << QDate(2024, 3, 5) << QStringList{"xaBy", "AB", "cd"};
        QTest::newRow("date range picked backwards")
            << 3 << "" << "" << "" << QDate(2024, 3, 5) << QDate(2024, 3, 1) << QStringList{"xaBy", "AB", "cd"};
        QTest::newRow("date column without a time")
            << 4 << "" << "" << "" << QDate(2024, 3, 1) << QDate(2024, 3, 5) << QStringList{"xaBy", "AB", "ab"};
        // The bound .885 lies between the balances ending .88 and .89, so only "Abc" stays.
        // Compared as doubles, the two balances would be equal and could not be separated.
        QTest::newRow("numeric bounds compared exactly")
            << 5 << "" << "12345678901234567.885" << "99999999999999999999" << none << none << QStringList{"Abc"};
        // The bounds become -1 to 0.3. The stored "0.30" equals "0.3" by value although the texts
        // differ, and -1 is kept as the lower end; 9.5 falls out.
        QTest::newRow("numeric bound equal to a value")
            << 5 << "" << "0.3" << "-1" << none << none << QStringList{"AB", "cd"};
    }
    void filterKeepsMatchingRows()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, kept);
        QWidget form;
        form.setObjectName(QStringLiteral("FrmTest"));
        // The form is the grid's parent, so it must be declared first: the grid is then destroyed
        // first and leaves its parent, instead of being deleted by it while on the stack.
        DataGrid grid(QStringLiteral("DbgTest"), &form);
        fillPatients(grid);
        TDbGridEhFilter filter;
        filter.SetDbGridEh(&grid);
        runFilter(filter, grid, column, {text, low, high, from, to, false});
        QCOMPARE(names(grid), kept);
        // The list of active filters is shared by all filter objects. One confirmed filter adds
        // one entry, which takes its form name from the grid's parent and its dataset name from
        // the grid.
        QCOMPARE(GridFilterList().size(), 1);
        QCOMPARE(GridFilterList().first().formName, QStringLiteral("FrmTest"));
        QCOMPARE(GridFilterList().first().datasetName, QStringLiteral("DbgTest"));
        filter.ClearFilters();
        QCOMPARE(grid.rowCount(), 5);
    }

    void cancelledOrEmptyFilterKeepsEveryRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("first filter cancelled") << 0 << true;
        QTest::newRow("empty text") << 0 << false;
        // Column 1 is numeric, so here both bound fields are left blank, whereas the row above
        // leaves the search text blank.
        QTest::newRow("empty range") << 1 << false;
    }
    void cancelledOrEmptyFilterKeepsEveryRow()
    {
        QFETCH(int, column);
        QFETCH(bool, cancel);
        DataGrid grid(QStringLiteral("DbgTest"));
        fillPatients(grid);
        TDbGridFilter filter;  // the other kind behaves alike
        filter.setDbgrid(&grid);
        FilterInput input;
        input.cancel = cancel;
        runFilter(filter, grid, column, input);
        // Cancelling and confirming with nothing entered end alike: the low text holds GiveUpFlag,
        // no row is hidden and no entry joins the shared list.
        QCOMPARE(filter.values().FilterLowText, GiveUpFlag);
        QCOMPARE(grid.rowCount(), 5);
        QVERIFY(GridFilterList().isEmpty());
    }

    void filtersCombineAndClearOnlyTheirGrid()
    {
        DataGrid first(QStringLiteral("DbgTest"));
        // Both grids have the same name and no form, so names cannot tell their entries in the
        // shared list apart. Clearing one must still leave the other's filter in force.
        DataGrid second(QStringLiteral("DbgTest"));  // the same screen opened twice
        fillPatients(first);
        fillPatients(second);
        TDbGridEhFilter firstFilter;
        firstFilter.SetDbGridEh(&first);
        TDbGridEhFilter secondFilter;
        secondFilter.SetDbGridEh(&second);
        runFilter(firstFilter, first, 0, {QStringLiteral("ab"), {}, {}, {}, {}, false});
        // The second filter narrows the first. 40 to 200 alone would keep AB, cd and ab (50, 100,
        // 150); cd is missing below because it fails the earlier "ab" filter.
        runFilter(firstFilter, first, 1, {{}, QStringLiteral("40"), QStringLiteral("200"), {}, {}, false});
        QCOMPARE(names(first), (QStringList{"AB", "ab"}));
        runFilter(secondFilter, second, 0, {QStringLiteral("c"), {}, {}, {}, {}, false});
        QCOMPARE(names(second), (QStringList{"Abc", "cd"}));

        firstFilter.ClearFilters();
        QCOMPARE(first.rowCount(), 5);
        // The second grid keeps its two rows, and its entry goes only when its own filter clears
        // it.
        QCOMPARE(names(second), (QStringList{"Abc", "cd"}));
        secondFilter.ClearFilters();
        QVERIFY(GridFilterList().isEmpty());
    }

    void badBoundKeepsTheDialogOpen()
    {
        MessageRecorder messages;
        // The values are the low text, high text, kind, field name and title. The dialog keeps a
        // reference to them and writes the accepted bounds back, so they must outlive it.
        FilterDialogValues values{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("int"), QStringLiteral("CS0000"),
                                  QStringLiteral("次数")};
        TFrmLookFor_GridEh dialog(values);
        // Fills in the window title, the label and the page from the values. It is called
        // directly, so these can be checked before the dialog is opened.
        dialog.FormShow();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("查询条件"));
        QCOMPARE(dialog.LblNotString->text(), QStringLiteral("请输入您要查找的  次数  范围:"));
        QCOMPARE(dialog.pages()->currentWidget(), dialog.PnlNotString);
        // open() returns at once, unlike exec(), so the test can go on pressing buttons while the
        // dialog is up.
        dialog.open();
        dialog.EdtNotString1->setText(QStringLiteral("1.5"));
        dialog.EdtNotString2->setText(QStringLiteral("9"));
        dialog.BtnOkClick();
        // 1.5 is no int, so OK is refused with one message. The message quotes both bounds, though
        // only one is bad, and names the field rather than its title.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("[1.5] 或 [9]不符合 CS0000 数据类型！")});
        QVERIFY(dialog.isVisible());
        dialog.EdtNotString1->setText(QStringLiteral("12"));
        dialog.BtnOkClick();
        QVERIFY(!dialog.isVisible());
        // 12 and 9 are both valid ints entered the wrong way round, so they come back as 9 and 12,
        // compared as numbers: as text "12" would sort first.
        QCOMPARE(values.FilterLowText, QStringLiteral("9"));
        QCOMPARE(values.FilterHighText, QStringLiteral("12"));
    }

    void textDialogTexts()
    {
        FilterDialogValues values{QStringLiteral("  张 "), QStringLiteral("  张 "), QStringLiteral("string"),
                                  QStringLiteral("XM0000"), QStringLiteral("姓名")};
        TFrmLookFor dialog(values);
        dialog.FormShow();
        QCOMPARE(dialog.Lblstring->text(), QStringLiteral("输入在\"姓名\"字段中查找的关键字符:"));
        // The earlier search text is offered again without its surrounding blanks.
        QCOMPARE(dialog.EdtString->text(), QStringLiteral("张"));
        QCOMPARE(dialog.BtnOK->text(), QStringLiteral("确定(&Q)"));
        QCOMPARE(dialog.BtnCancel->text(), QStringLiteral("取消(&C)"));
    }

    // Enter moves through the dialog as the user presses it, and on the OK button presses it.
    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QStringList>("focus");  // the focused control after each Enter
        QTest::addColumn<QString>("filterLow");
        // The bounds start as 20 and 10. Two Enters move the focus from the first field to the
        // second and on to OK; a third accepts, giving 10 as the low bound.
        QTest::newRow("number bounds") << "float" << "20" << QStringList{"EdtNotString2", "BtnOK"} << "10";
        // The starting texts carry a time, but the bound read back from the pickers is the day
        // alone.
        QTest::newRow("date pickers") << "date" << "2024.03.05 00:00:00" << QStringList{"DtPck2", "BtnOK"} << "2024.03.01";
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(QString, kind);
        QFETCH(QString, low);
        QFETCH(QStringList, focus);
        QFETCH(QString, filterLow);
        const QString high = kind == u"date" ? QStringLiteral("2024.03.01 00:00:00") : QStringLiteral("10");
        FilterDialogValues values{low, high, kind, QStringLiteral("JE0000"), QStringLiteral("金额")};
        TFrmLookFor_GridEh dialog(values);
        dialog.FormShow();
        dialog.show();
        // Without an active window there is no focus widget, and the key clicks below would be
        // sent to a null pointer.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        for (const QString &name : focus) {
            // The focus widget is looked up afresh for every key, so each Enter goes to wherever
            // the previous one led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(values.FilterLowText, filterLow);  // the bounds given the wrong way round
    }

    // --- column chooser ------------------------------------------------------------------------

    // Columns are known by their title: of two with one title, OK shows the first in the grid.
    void chooserShowsTheFirstOfOneTitle_data()
    {
        QTest::addColumn<bool>("secondMovedFirst");
        QTest::addColumn<QList<bool>>("visible");
        QTest::newRow("in the order created") << false << QList<bool>{true, true, false};
        // With C moved ahead of B, C is the first column titled "乙" and stays visible, and B is
        // hidden. The flags are listed in creation order, not in the order on screen.
        QTest::newRow("the second moved before the first") << true << QList<bool>{true, false, true};
    }
    void chooserShowsTheFirstOfOneTitle()
    {
        QFETCH(bool, secondMovedFirst);
        QFETCH(QList<bool>, visible);
        DataGrid grid(QStringLiteral("DbgTest"));
        grid.setRows({column("A", kText, "甲"), column("B", kText, "乙"), column("C", kText, "乙")}, {});
        if (secondMovedFirst)
            grid.moveColumn(2, 1);
        TDBgridEhAgent agent;
        agent.setSource(&grid);
        TDBgridEhAgent::setDialogRunner([](ColumnChooserDialog &d) {
            // All three visible columns are listed, including both that share a title; it is OK
            // that narrows them to one. A failing QCOMPARE leaves only this lambda, so OK would
            // then not be pressed.
            QCOMPARE(d.LstDest->count(), 3);
            d.BtnOK->click();
        });
        QVERIFY(agent.AgentShow());
        TDBgridEhAgent::setDialogRunner({});
        QCOMPARE((QList<bool>{grid.isColumnVisible(0), grid.isColumnVisible(1), grid.isColumnVisible(2)}), visible);
    }

    void chooserMovesAndShowsExactlyTheRightList()
    {
        DataGrid grid(QStringLiteral("DbgTest"));
        grid.setRows({column("A", kText, "甲"), column("B", kText, "乙"), column("C", kText, "丙"), column("D", kText, "丁"),
                      column("E", kText, "乙")},
                     {});
        // B, C and D start hidden, so the left list holds "乙", "丙", "丁" and the right one "甲" and
        // column E's "乙".
        grid.setColumnVisible(1, false);
        grid.setColumnVisible(2, false);
        grid.setColumnVisible(3, false);
        TDBgridEhAgent agent;
        agent.setSource(&grid);
        QStringList arrived;
        TDBgridEhAgent::setDialogRunner([&](ColumnChooserDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("设置选项"));
            QCOMPARE(d.LstSource->count(), 3);
            for (int i = 0; i < 3; ++i)
                d.LstSource->item(i)->setSelected(true);
            // click() runs the handler before returning, so the lists can be read straight away.
            // The three selected entries are appended in reverse: "丁", "丙", then "乙".
            d.BtnAdd->click();
            for (int i = 0; i < d.LstDest->count(); ++i)
                arrived.append(d.LstDest->item(i)->text());
            // "乙" twice: take the first one (column E) back out.
            d.LstDest->clearSelection();
            d.LstDest->item(1)->setSelected(true);
            d.BtnRemove->click();
            d.BtnOK->click();
        });
        QVERIFY(agent.AgentShow());
        TDBgridEhAgent::setDialogRunner({});
        // What is left after the removal is "甲", "丁", "丙" and B's "乙". The title "乙" then goes to
        // the first column bearing it, so B is shown and E hidden.
        QCOMPARE(arrived, (QStringList{"甲", "乙", "丁", "丙", "乙"}));
        QCOMPARE((QList<bool>{grid.isColumnVisible(0), grid.isColumnVisible(1), grid.isColumnVisible(2), grid.isColumnVisible(3),
                              grid.isColumnVisible(4)}),
                 (QList<bool>{true, true, true, true, false}));
        // "丁" came before "丙" in the right list, yet D keeps its place: the list decides what is
        // shown, not where.
        QCOMPARE(grid.visualIndex(3), 3);  // the grid's order stays
    }

    void chooserWithEmptyRightListOrNoColumns()
    {
        DataGrid grid(QStringLiteral("DbgTest"));
        TDBgridEhAgent agent;
        agent.setSource(&grid);
        bool shown = false;
        TDBgridEhAgent::setDialogRunner([&](ColumnChooserDialog &d) {
            shown = true;
            d.BtnRemoveAll->click();
            QCOMPARE(d.LstDest->count(), 0);
            d.BtnOK->click();
        });
        // A grid without columns gives false and opens no dialog. The same runner stays installed
        // for the second call, where it does run.
        QVERIFY(!agent.AgentShow());
        QVERIFY(!shown);
        grid.setRows({column("A", kText), column("B", kText)}, {});
        grid.setColumnVisible(1, false);
        // Confirming an empty right list still returns true but changes nothing: A stays visible
        // and B stays hidden, so a grid cannot be left with no columns this way.
        QVERIFY(agent.AgentShow());
        TDBgridEhAgent::setDialogRunner({});
        QVERIFY(shown);
        QVERIFY(grid.isColumnVisible(0));
        QVERIFY(!grid.isColumnVisible(1));
    }

    // --- layouts -------------------------------------------------------------------------------

    void layoutsPerUserWithEverybodyFirst()
    {
        MessageRecorder messages;
        CurUserId = QStringLiteral("1004");
        CurDeptNo = QStringLiteral("21");
        auto form = layoutForm();
        DataGrid *grid = form->findChild<DataGrid *>();

        // For everybody: the amount first, every column shown, a title colour.
        grid->moveColumn(1, 0);
        grid->setColumnWidth(1, 150);
        // column() is copied into a local here, so the new colour reaches the grid only through
        // setColumn().
        GridColumn amount = grid->column(1);
        amount.titleColor = QColor(0x12, 0x34, 0x56);
        grid->setColumn(1, amount);
        // The last argument picks the owner: "1" stores the layout for everybody, under user 0 and
        // department 0, and "0" stores it for the current user and department.
        SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("1"));
        // The user's own: visits hidden, the department narrower; saved twice.
        grid->setColumnVisible(2, false);
        grid->setColumnWidth(0, 60);
        SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("0"));
        // Saving again replaces the user's rows. The count below is 3, one per column with the
        // hidden one included, and not 6.
        SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("0"));
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM his.xt_zdylxs WHERE ctmc00 = 'FrmLayout' AND ygbh00 = 1004 "
                                                 "AND bmbh00 = 21")).toInt(),
                 3);
        // The position column follows the order on screen, so the amount comes first. Visits are
        // still shown and the department still 80 wide, which proves the user's later saves left
        // everybody's layout alone.
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT string_agg(fldnme || ':' || sfxs00 || ':' || width00, ',' ORDER BY ls0000) "
                                                 "FROM his.xt_zdylxs WHERE ctmc00 = 'FrmLayout' AND ygbh00 = 0 AND bmbh00 = 0")).toString(),
                 QStringLiteral("JE0000:Y:150,KSMC00:Y:80,RC0000:Y:80"));
        // With nothing pending beforehand, a save commits its own work and leaves no transaction
        // open.
        QVERIFY(!m_dm->inTransaction());

        auto mine = layoutForm();
        // Everybody's layout is applied first and the user's own over it. A new form is used so
        // that nothing set on the first grid can pass for a loaded value.
        LoadGridLayout(AppTitle, mine.get());
        DataGrid *loaded = mine->findChild<DataGrid *>();
        QCOMPARE((QList<int>{loaded->logicalIndex(0), loaded->logicalIndex(1), loaded->logicalIndex(2)}), (QList<int>{1, 0, 2}));
        QVERIFY(!loaded->isColumnVisible(2));  // the user's hidden column wins
        QCOMPARE(loaded->columnWidth(0), 60);
        QCOMPARE(loaded->columnWidth(1), 150);
        QCOMPARE(loaded->column(1).titleColor, QColor(0x12, 0x34, 0x56));

        // This user has saved nothing, so only everybody's layout applies: the amount first,
        // visits shown, the department at 80.
        CurUserId = QStringLiteral("1028");
        auto someoneElse = layoutForm();
        LoadGridLayout(AppTitle, someoneElse.get());
        DataGrid *theirs = someoneElse->findChild<DataGrid *>();
        QCOMPARE(theirs->logicalIndex(0), 1);
        QVERIFY(theirs->isColumnVisible(2));
        QCOMPARE(theirs->columnWidth(0), 80);
        QVERIFY(messages.isEmpty());
    }

    void layoutWithAFieldTheGridNoLongerHas()
    {
        MessageRecorder messages;
        CurUserId = QStringLiteral("1004");
        CurDeptNo = QStringLiteral("21");
        // The department is fixed at 0 even for the user's row, while CurDeptNo is 21; that row is
        // still expected to apply.
        const QString insert = QStringLiteral(
            "INSERT INTO XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00, FLDNME, WIDTH00) VALUES "
            "(:user, 0, 'Quorvane', 'FrmLayout', 'DbgLayout', :pos, :shown, :field, 99)");
        m_dm->execute(QStringLiteral("DELETE FROM XT_ZDYLXS WHERE CTMC00 = 'FrmLayout'"));
        m_dm->execute(insert, {{"user", 0}, {"pos", 0}, {"shown", "Y"}, {"field", "GONE00"}});
        m_dm->execute(insert, {{"user", 0}, {"pos", 1}, {"shown", "N"}, {"field", "KSMC00"}});
        // The field is written in lower case and still finds the column RC0000.
        m_dm->execute(insert, {{"user", 1004}, {"pos", 0}, {"shown", "N"}, {"field", "rc0000"}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        auto form = layoutForm();
        LoadGridLayout(AppTitle, form.get());
        DataGrid *grid = form->findChild<DataGrid *>();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该页面设置已失效，请重新对选项进行设置保存")});
        // Loading everybody's layout stops at GONE00, so the row after it, which would hide
        // KSMC00, has no effect. One message is shown for the whole layout.
        QVERIFY(grid->isColumnVisible(0));   // the rest of the broken layout is skipped
        QVERIFY(!grid->isColumnVisible(2));  // the next layout still applies
        QCOMPARE(grid->logicalIndex(0), 2);
        // The next test counts FrmLayout rows by form name alone, whoever owns them, so the rows
        // committed here must not remain.
        m_dm->execute(QStringLiteral("DELETE FROM XT_ZDYLXS WHERE CTMC00 = 'FrmLayout'"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    void layoutSaveLeavesOtherScreensWorkAlone()
    {
        CurUserId = QStringLiteral("1004");
        CurDeptNo = QStringLiteral("21");
        auto form = layoutForm();
        DataGrid *grid = form->findChild<DataGrid *>();
        SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("0"));
        // Counts over the fixture's own connection, which sees committed rows only. The lambda
        // after it asks through the application's session, which also sees its pending rows.
        const auto committed = [this](const char *form) {
            return m_db->adminValue(QStringLiteral("SELECT count(*) FROM his.xt_zdylxs WHERE ctmc00 = '%1'").arg(QLatin1String(form))).toInt();
        };
        const auto seen = [this](const char *form) {
            return m_dm->queryValue(QStringLiteral("SELECT count(*) FROM XT_ZDYLXS WHERE CTMC00 = :form"),
                                    {{QStringLiteral("form"), QString::fromLatin1(form)}}).toInt();
        };
        QCOMPARE(committed("FrmLayout"), 3);

        // Another screen leaves a row pending.
        m_dm->execute(QStringLiteral("INSERT INTO XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000) "
                                     "VALUES (1004, 21, 'Quorvane', 'FrmOther', 'DbgOther', 0)"));

        // A save that fails half-way (a caption too long for its column) undoes only itself.
        GridColumn c = grid->column(2);
        c.title = QString(201, u'长');
        grid->setColumn(2, c);
        // A save first deletes the old rows and then writes new ones. The error reaches the
        // caller, and the three rows seen afterwards are those of the first save.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("0")));
        // Still being in a transaction shows that only the save was rolled back; a full rollback
        // would have lost the other screen's row.
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(seen("FrmLayout"), 3);  // its deletion undone as well
        QCOMPARE(seen("FrmOther"), 1);

        // A save that succeeds stays pending with the other screen's work, ended by that screen.
        c.title.clear();
        grid->setColumn(2, c);
        // The same call that committed by itself at the start of this test now leaves the commit
        // to whoever opened the transaction. Committing here would also make the other screen's
        // unfinished row permanent.
        SaveGridLayout(grid, AppTitle, QStringLiteral("FrmLayout"), QStringLiteral("0"));
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(committed("FrmOther"), 0);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(committed("FrmOther"), 1);
        QCOMPARE(committed("FrmLayout"), 3);

        m_dm->execute(QStringLiteral("DELETE FROM XT_ZDYLXS WHERE CTMC00 IN ('FrmLayout', 'FrmOther')"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    // --- re-sorting -----------------------------------------------------------------------------

    void orderedStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<SortKey>>("keys");
        QTest::addColumn<QString>("expected");
        // A key is a zero-based result column and a direction. Descending writes DESC, and
        // ascending writes nothing because it is SQL's default.
        const QList<SortKey> upDown{{0, Qt::DescendingOrder}, {1, Qt::AscendingOrder}};
        QTest::newRow("up and down markers") << "select a, b from t" << upDown << R"(select a, b from t ORDER BY "a" DESC,"b")";
        // The words inside the literal are not a clause; only the real one at the end is replaced.
        QTest::newRow("replaces the outer order by")
            << "select a, b from t where x = 'order by' order by b" << upDown
            << R"(select a, b from t where x = 'order by' ORDER BY "a" DESC,"b")";
        QTest::newRow("literals, names and comments stay as written")
            << "SELECT a, b FROM t WHERE flag00 = 'abc' AND \"Order\" = 'It''s' -- order by x\nAND yf_order00 = 1 /* ORDER BY */"
            << QList<SortKey>{{1, Qt::AscendingOrder}}
            << "SELECT a, b FROM t WHERE flag00 = 'abc' AND \"Order\" = 'It''s' -- order by x\nAND yf_order00 = 1 /* ORDER BY */ "
               "ORDER BY \"b\"";
        // The inner clause is inside parentheses and decides which five rows the limit takes, so
        // changing it would change the result and not just its order.
        QTest::newRow("order by inside a subquery stays")
            << "select a, b from (select a, b from t order by a limit 5) q" << QList<SortKey>{{1, Qt::DescendingOrder}}
            << R"(select a, b from (select a, b from t order by a limit 5) q ORDER BY "b" DESC)";
        // The new clause takes the old one's place ahead of the limit, where SQL requires it. The
        // closing semicolon is dropped, and the placeholder :n stays.
        QTest::newRow("limit after the order by stays")
            << "select a, b from t order by a limit :n;" << QList<SortKey>{{1, Qt::AscendingOrder}}
            << R"(select a, b from t ORDER BY "b" limit :n)";
        // The clause is recognised in capitals and with two blanks between its words, and the
        // blank before it goes too.
        QTest::newRow("no marker drops the order by") << "select a, b from t ORDER  BY a desc" << QList<SortKey>{}
                                                      << "select a, b from t";
        QTest::newRow("dollar-quoted text") << "select a, b from t where c = $q$ order by $q$" << QList<SortKey>{{0, Qt::AscendingOrder}}
                                            << R"(select a, b from t where c = $q$ order by $q$ ORDER BY "a")";
    }
    void orderedStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QList<SortKey>, keys);
        QFETCH(QString, expected);
        QCOMPARE(statementOrderedBy(sql, keys, {QStringLiteral("a"), QStringLiteral("b")}), expected);
    }

    void repeatedNameOrdersByPosition()
    {
        // Two columns are called id, so ordering by that name would be ambiguous. The key's index
        // 1 becomes position 2, as SQL counts result columns from one.
        QCOMPARE(statementOrderedBy(QStringLiteral("select x.id, y.id from x, y"), {{1, Qt::DescendingOrder}},
                                    {QStringLiteral("id"), QStringLiteral("id")}),
                 QStringLiteral("select x.id, y.id from x, y ORDER BY 2 DESC"));
    }

    void requeryKeepsQuotedValues()
    {
        DataGrid grid(QStringLiteral("DbgSort"));
        grid.setSortMode(DataGrid::SortMode::Requery);
        grid.openQuery(QStringLiteral(
            "SELECT flag00, n AS sl0000, yf_order00 FROM (VALUES ('abc', 1, 'b'), ('ABC', 2, 'z'), ('abc', 2, 'a'), "
            "('abc', 1, 'c')) AS t(flag00, n, yf_order00) WHERE flag00 = :flag AND yf_order00 <> 'Order' ORDER BY yf_order00"),
                       {{"flag", "abc"}});
        // Loading has to be complete before the markers are set, and again after the re-sort, as
        // rows are read right after it.
        grid.finishLoading();
        grid.setSortMarkers({{1, Qt::DescendingOrder}, {2, Qt::AscendingOrder}});
        // Rebuilds the statement from the markers and opens it again with the value already bound
        // to :flag. Ordering by sl0000 descending puts 2 first, and yf_order00 then settles the
        // two rows with 1 as b, c. The 'ABC' row stays out.
        SortQueryByGridMarkers(&grid);
        grid.finishLoading();
        QStringList rows;
        for (int r = 0; r < grid.rowCount(); ++r)
            rows.append(grid.value(r, 0).toString() + grid.value(r, 1).toString() + grid.value(r, 2).toString());
        QCOMPARE(rows, (QStringList{"abc2a", "abc1b", "abc1c"}));
        QVERIFY(grid.statement().contains(QStringLiteral("yf_order00 <> 'Order'")));
        QCOMPARE(grid.sortMarkers().size(), 2);  // the re-opened grid keeps its markers
    }

private:
    // Each call gives an untouched form whose names match the saved layouts. The form owns the
    // grid, so a DataGrid pointer found in it is valid only as long as the returned pointer lives.
    std::unique_ptr<QWidget> layoutForm()
    {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("FrmLayout"));
        auto *grid = new DataGrid(QStringLiteral("DbgLayout"), form.get());
        grid->setRows({column("KSMC00", kText, "科室"), column("JE0000", kDouble, "金额"), column("RC0000", kInt, "人次")}, {});
        return form;
    }

    qvtest::DatabaseFixture m_fx;
    // Borrowed from the fixture and null until initTestCase() has run.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;
};

// The .moc include below must stay: the Q_OBJECT class is declared in this source file, so its
// meta-object code has to be compiled here.
QV_TEST(TestGridTools);
#include "tst_grid_tools.moc"
