/*
 * Checks a report sheet built from grid data: its filling, its window, its formatting commands,
 * its printed pages and its saved workbook. A small grid fixture goes either straight into a sheet
 * through fillGridSheet or into a TfrmPrintGrid window, where BuildGridSheet has to run before a
 * selection or a command has cells to work on. The commands act on the current selection, so a
 * test sets that first and then reads the outcome back from the sheet, the view, the page document
 * or the unzipped file. Expected rows are counted from the title down, so a change in the sheet's
 * layout shifts them throughout. The tests share no state beyond constant input rows and texts.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "reporting/grid_printer.h"
#include "reporting/sheet_model.h"
#include "reporting/xlsx_export.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {
// Rows of a department, a code and an amount; the amount column shows "#,##0.00".
struct Grid {
    // The source below holds a pointer to this model, so the Grid has to outlive a window built on
    // it. The tests declare the Grid first, which makes it the last of the two to be destroyed.
    QStandardItemModel model;
    GridPrintSource source;

    // Turns one inner list into one model row and describes the columns for the report. With fewer
    // or more titles than three the column setup follows the titles, not the values.
    explicit Grid(const QList<QVariantList> &rows, const QStringList &titles = {"科室", "编码", "金额"})
    {
        // Set before the rows so that a Grid without records still has its columns.
        model.setColumnCount(int(titles.size()));
        for (const QVariantList &values : rows) {
            QList<QStandardItem *> items;
            for (const QVariant &v : values) {
                auto *item = new QStandardItem;
                // The variant is stored unconverted: 1234.5 stays a double that number formats can
                // act on, while "-3.20" stays a text although it looks like a number.
                item->setData(v, Qt::EditRole);
                items << item;
            }
            model.appendRow(items);
        }
        source.model = &model;
        source.font = QApplication::font();
        source.titleFont = QApplication::font();
        source.titleFont.setPointSize(10);
        for (int c = 0; c < titles.size(); ++c) {
            GridPrintColumn column;
            column.modelColumn = c;
            column.title = titles[c];
            // A width above zero keeps the column visible; filledSheet sets one to 0 to hide it.
            column.width = 100;
            // Index 2 is the amount column, so 1234.5 is shown as 1,234.50 while the other columns
            // carry no format.
            if (c == 2)
                column.displayFormat = QStringLiteral("#,##0.00");
            source.columns << column;
        }
    }
};

// The middle column is text throughout and covers three cases for alignment: a code with a letter,
// digits with a sign and a point, and an empty text. The amounts cover grouping, a negative value
// and a whole number.
QList<QVariantList> threeRows()
{
    return {{QStringLiteral("内科"), QStringLiteral("A01"), 1234.5},
            {QStringLiteral("外科"), QStringLiteral("-3.20"), -0.25},
            {QStringLiteral("儿科"), QString(), 2.0}};
}

// An empty title or subtitle takes no row in the sheet, which moves everything below it up by one.
// The footer text is set here in any case.
GridReportTexts texts(const QString &title = QStringLiteral("科室收入统计表"),
                      const QString &subtitle = QStringLiteral("统计日期:20240101至20240131"))
{
    GridReportTexts t;
    t.title = title;
    t.subtitle = subtitle;
    t.footer = QStringLiteral("制表人:张三");
    return t;
}

// With title and subtitle: title 0, subtitle 1, captions 2, records from 3, footer line 6, end row 7.
constexpr int FirstRecord = 3;

// Writes the lines around a cell as four characters in the fixed order top, left, bottom, right,
// with a dash for a missing one: "T-B-" has lines above and below but none at the sides. A line
// between two cells shows up in both, as the bottom of one and the top of the other.
QString lines(const Sheet &sheet, int row, int column)
{
    QString s;
    s += sheet.lineAbove(row, column) ? u'T' : u'-';
    s += sheet.lineLeft(row, column) ? u'L' : u'-';
    s += sheet.lineBelow(row, column) ? u'B' : u'-';
    s += sheet.lineRight(row, column) ? u'R' : u'-';
    return s;
}

// Searches the pages in order for a text item equal to the whole of the given text, not merely
// containing it. The result points into the document, so the document has to outlive it; it is
// null when nothing matches.
const PageItem *findText(const PageDocument &doc, const QString &text)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem &item : doc.page(p).items)
            if (item.kind == PageItem::Kind::Text && item.text == text)
                return &item;
    return nullptr;
}

// Relies on an unzip program in the search path; its -p option writes the member's bytes to
// standard output. If the program can't start, the result is empty and the callers' content checks
// fail.
QByteArray unzipMember(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// Finds a command by the exact texts of the menu and the entry, including the "&" of the shortcut
// letter. Returns null when there is no such entry.
QAction *menuAction(QWidget *window, const QString &menu, const QString &entry)
{
    for (QAction *top : window->findChild<QMenuBar *>()->actions()) {
        if (top->text() != menu)
            continue;
        // A top entry without a menu is itself the command, and is asked for with an empty entry
        // text.
        if (!top->menu())
            return entry.isEmpty() ? top : nullptr;
        QList<QAction *> actions = top->menu()->actions();
        // Entries of submenus are appended to the list being walked, so the size is read again on
        // each pass and deeper levels are reached too. Iterators would not survive the appending,
        // hence the index.
        for (int i = 0; i < actions.size(); ++i) {
            // An action that opens a submenu is replaced by its contents and is never returned
            // itself, even if its text matches.
            if (actions[i]->menu())
                actions << actions[i]->menu()->actions();
            else if (actions[i]->text() == entry)
                return actions[i];
        }
    }
    return nullptr;
}
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once per table row with a fresh Grid.
class TestSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where the captions and records start depends on which of title and subtitle are given.
    void firstRows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The expected value equals the number of texts given: with both, the title is row 0, the
        // subtitle row 1 and the captions row 2; with neither, the captions move up to row 0.
        QTest::addColumn<int>("captionRow");
        QTest::newRow("both") << "表" << "条件" << 2;
        QTest::newRow("no subtitle") << "表" << "" << 1;
        QTest::newRow("no title") << "" << "条件" << 1;
        QTest::newRow("neither") << "" << "" << 0;
    }
    void firstRows()
    {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(int, captionRow);
        Grid grid(threeRows());
        Sheet sheet;
        QCOMPARE(fillGridSheet(sheet, grid.source, texts(title, subtitle)), GridSheetResult::Built);
        QCOMPARE(sheet.text(captionRow, 0), QStringLiteral("科室"));
        QCOMPARE(sheet.text(captionRow + 1, 0), QStringLiteral("内科"));
        // The fixed part runs from the top through the captions, so it is a count one above the
        // caption row: 3 with both texts, 1 with neither.
        QCOMPARE(sheet.fixedRows(), captionRow + 1);
        if (!title.isEmpty())
            QCOMPARE(sheet.text(0, 0), title);
        // The subtitle stands directly above the captions, which is row 1 under a title and row 0
        // without one.
        if (!subtitle.isEmpty())
            QCOMPARE(sheet.text(captionRow - 1, 0), subtitle);
    }

    void filledSheet()
    {
        Grid grid(threeRows());
        grid.source.columns[1].width = 0;  // hidden in the grid
        Sheet sheet;
        QCOMPARE(fillGridSheet(sheet, grid.source, texts(), true, QDate(2024, 3, 5)), GridSheetResult::Built);
        QCOMPARE(sheet.columnCount(), 3);
        QCOMPARE(sheet.columnWidth(0), 3800);
        // The hidden column keeps its place with no width, so the amounts stay at column 2 and no
        // index shifts.
        QCOMPARE(sheet.columnWidth(1), 0);
        QCOMPARE(sheet.text(FirstRecord, 1), QString());  // a hidden column gets no texts
        // The sheet text follows the column's display format rather than the plain 1234.5.
        QCOMPARE(sheet.text(FirstRecord, 2), QStringLiteral("1,234.50"));

        // A range is first row, first column, last row, last column. The title spans columns 0 to
        // 2, the hidden one included.
        const SheetRange titleRange{0, 0, 0, 2};
        QVERIFY(sheet.merges().contains(titleRange));
        QCOMPARE(sheet.rowHeight(0), 600);
        QCOMPARE(sheet.format(0, 0).fontSize, 16.0);
        QVERIFY(sheet.format(0, 0).bold);
        QVERIFY(sheet.merges().contains(SheetRange({1, 0, 1, 2})));
        QCOMPARE(sheet.rowHeight(2), 500);  // captions under a subtitle

        const SheetCellFormat caption = sheet.format(2, 0);
        QCOMPARE(caption.horizontal, Qt::AlignHCenter);
        QCOMPARE(caption.vertical, Qt::AlignVCenter);
        QVERIFY(caption.bold && caption.wordWrap);
        QCOMPARE(caption.fontName, QStringLiteral("宋体"));
        QCOMPARE(caption.fontSize, 10.0);

        QCOMPARE(sheet.text(FirstRecord + 3, 0), QStringLiteral("制表人:张三"));
        QVERIFY(sheet.merges().contains(SheetRange({FirstRecord + 3, 0, FirstRecord + 3, 2})));
        // Three records fill rows 3 to 5 and the footer row 6, so the end row is 7 and the sheet
        // has 8 rows. The end row is only 2 high, against 300 for a record.
        const int endRow = FirstRecord + 4;
        QCOMPARE(sheet.rowCount(), endRow + 1);
        QCOMPARE(sheet.rowHeight(endRow), 2);
        QCOMPARE(sheet.rowHeight(FirstRecord), 300);

        // Captions through the footer line framed, the end row not; the title outlined alone.
        QCOMPARE(lines(sheet, 2, 0), QStringLiteral("TLBR"));
        QCOMPARE(lines(sheet, FirstRecord + 3, 0), QStringLiteral("TLB-"));  // inside the merge: no right line
        // The line above the end row is the footer's bottom line seen from the other side; the row
        // has none of its own.
        QCOMPARE(lines(sheet, endRow, 0), QStringLiteral("T---"));
        // Column 1 lies inside the merged title, so there are no lines at its sides.
        QCOMPARE(lines(sheet, 0, 1), QStringLiteral("T-B-"));
        // Both lines of the subtitle belong to its neighbours: the one above closes the title's
        // outline, the one below opens the caption frame.
        QCOMPARE(lines(sheet, 1, 0), QStringLiteral("T-B-"));
    }

    // In the report numbers and texts of digits, "." and "-" stand right, others left; an empty
    // text counts as numeric.
    void recordAlignment_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("alignment");
        // Rows are relative to threeRows(): the second record, sheet row 4, holds "-3.20" in
        // column 1. It is a text, so its right alignment depends on its characters.
        QTest::newRow("negative with decimals") << FirstRecord + 1 << 1 << int(Qt::AlignRight);
        QTest::newRow("code with a letter") << FirstRecord << 1 << int(Qt::AlignLeft);
        QTest::newRow("empty") << FirstRecord + 2 << 1 << int(Qt::AlignRight);
        // The shown text 1,234.50 contains a comma, which is not among the digits, point and
        // minus, so this case covers a cell aligned by its numeric value.
        QTest::newRow("grouped number") << FirstRecord << 2 << int(Qt::AlignRight);
    }
    void recordAlignment()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, alignment);
        Grid grid(threeRows());
        Sheet sheet;
        fillGridSheet(sheet, grid.source, texts());
        QCOMPARE(int(sheet.format(row, column).horizontal), alignment);
        QCOMPARE(sheet.format(row, column).vertical, Qt::AlignVCenter);
        QVERIFY(!sheet.format(row, column).bold);
    }

    // Covers the two ways a build can fail, told apart by what is left in the sheet: without
    // records the heading rows remain, without a grid there are no rows at all.
    void failures()
    {
        // Created ahead of the builds so that it is in place when they report.
        MessageRecorder messages;
        Grid empty({});
        TfrmPrintGrid window(empty.source, texts());
        window.BuildGridSheet();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有您要的统计结果！")});
        QCOMPARE(window.sheet().text(2, 1), QStringLiteral("编码"));  // captions stay
        // Title, subtitle and captions only: without records neither a footer line nor an end row
        // is added.
        QCOMPARE(window.sheet().rowCount(), 3);

        // Drops the first window's message, so the count of 1 below belongs to the second build
        // alone.
        messages.clear();
        // This source has no model set, which is what makes the grid unrecognisable.
        GridPrintSource none;
        TfrmPrintGrid unknown(none, texts());
        unknown.BuildGridSheet();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("参数Grid传入有误！或无法识别的Grid")));
        QCOMPARE(unknown.sheet().rowCount(), 0);
    }

    void viewShowsTheSheet()
    {
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        QTableView *view = window.sheetView();
        QCOMPARE(view->objectName(), QStringLiteral("F1Book1"));
        // The tester stays attached to the model until the end of the test, so it also watches the
        // change of scale below; an inconsistency is reported as a test failure.
        QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(view->columnSpan(0, 0), 3);
        QCOMPARE(view->model()->index(0, 0).data(Qt::FontRole).value<QFont>().pointSizeF(), 16.0);
        QCOMPARE(view->model()->index(FirstRecord, 2).data().toString(), QStringLiteral("1,234.50"));
        QCOMPARE(view->model()->index(FirstRecord, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(view->rowHeight(0), 40);  // 600 twentieths of a point
        // A height of 300 is 15 points, and 15 * 96 / 72 gives 20 pixels, half the title's height.
        QCOMPARE(view->rowHeight(FirstRecord), 20);
        // Part of a merge selects all of it.
        window.setSelection({0, 1, 0, 1});
        QCOMPARE(window.selection(), SheetRange({0, 0, 0, 2}));

        auto *scale = window.findChild<QComboBox *>(QStringLiteral("ScaleList"));
        QCOMPARE(scale->count(), 8);
        QCOMPARE(scale->itemText(0), QStringLiteral("10"));
        QCOMPARE(scale->itemText(7), QStringLiteral("400"));
        // Taken before the scale changes, because the column's width in pixels is compared with
        // itself rather than with a fixed number.
        const int width = view->columnWidth(0);
        // Choosing an entry has to drive the whole view: at 200 the title row goes from 40 to 80
        // pixels and its font from 16 to 32 points. A size left out of the scaling would no longer
        // fit its cell.
        scale->setCurrentText(QStringLiteral("200"));
        QCOMPARE(window.viewScale(), 200);
        QCOMPARE(view->columnWidth(0), 2 * width);
        QCOMPARE(view->rowHeight(0), 80);
        QCOMPARE(view->rowHeight(FirstRecord), 40);
        QCOMPARE(view->model()->index(0, 0).data(Qt::FontRole).value<QFont>().pointSizeF(), 32.0);
    }

    // The tool buttons put the text at the bottom; the menu entries change one direction only.
    void alignmentCommands_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entry");  // a tool button's name when `menu` is empty
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("button left") << "" << "ToolBtnLeft" << int(Qt::AlignLeft) << int(Qt::AlignBottom);
        QTest::newRow("button centre") << "" << "ToolBtnCenter" << int(Qt::AlignHCenter) << int(Qt::AlignBottom);
        QTest::newRow("button right") << "" << "ToolBtnRight" << int(Qt::AlignRight) << int(Qt::AlignBottom);
        // The records start out left and vertically centred, so a menu row expects one changed
        // direction and the starting value in the other: the right entry gives right and still
        // centred, the top entry gives top and still left.
        QTest::newRow("menu centre") << "编辑(&E)" << "居中(&M)" << int(Qt::AlignHCenter) << int(Qt::AlignVCenter);
        QTest::newRow("menu right") << "编辑(&E)" << "右对齐(&R)" << int(Qt::AlignRight) << int(Qt::AlignVCenter);
        QTest::newRow("menu top") << "编辑(&E)" << "上对齐(&T)" << int(Qt::AlignLeft) << int(Qt::AlignTop);
        QTest::newRow("menu bottom") << "编辑(&E)" << "下对齐(&B)" << int(Qt::AlignLeft) << int(Qt::AlignBottom);
    }
    void alignmentCommands()
    {
        QFETCH(QString, menu);
        QFETCH(QString, entry);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        // Department names: left and vertically centred as filled.
        window.setSelection({FirstRecord, 0, FirstRecord + 1, 0});
        // An empty menu name marks a tool button, which is looked up by its object name.
        if (menu.isEmpty()) {
            window.findChild<QToolButton *>(entry)->click();
        } else {
            QAction *action = menuAction(&window, menu, entry);
            QVERIFY(action);
            action->trigger();
        }
        // The selection covers two rows, and both have to change; the third record below shows
        // that the command stops at its edge.
        for (int r : {FirstRecord, FirstRecord + 1}) {
            QCOMPARE(int(window.sheet().format(r, 0).horizontal), horizontal);
            QCOMPARE(int(window.sheet().format(r, 0).vertical), vertical);
        }
        QCOMPARE(window.sheet().format(FirstRecord + 2, 0).horizontal, Qt::AlignLeft);  // outside the selection
        QCOMPARE(window.sheet().format(FirstRecord + 2, 0).vertical, Qt::AlignVCenter);
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("shown");  // 1234.5, -0.25, 2
        // The general format shows the shortest form, so 2.0 appears as "2".
        QTest::newRow("general") << "ToolBtnGeneral" << "普通格式(G)" << QStringList{"1234.5", "-0.25", "2"};
        // The minus stands before the currency sign, and -0.25 keeps its two decimals.
        QTest::newRow("currency") << "ToolBtnCurrency" << "货币格式(&C)" << QStringList{"¥1,234.50", "-¥0.25", "¥2.00"};
        // Percent multiplies by a hundred for display only: 1234.5 becomes 123450.00% while the
        // value in the cell stays as it is, as the saved file shows in saveReflectsFormatting.
        QTest::newRow("percent") << "ToolBtnPercent" << "百分数(&P)" << QStringList{"123450.00%", "-25.00%", "200.00%"};
        QTest::newRow("thousands") << "ToolBtnFixed" << "千位分隔符(&S)" << QStringList{"1,234.50", "-0.25", "2.00"};
    }
    void numberFormats()
    {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QStringList, shown);
        Grid grid(threeRows());
        grid.source.columns[2].displayFormat.clear();  // as the model shows it under the general format
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        // The selection takes in the text columns on purpose, so that the format also reaches
        // cells it must not alter.
        window.setSelection({FirstRecord, 0, FirstRecord + 2, 2});
        window.findChild<QToolButton *>(button)->click();
        QStringList got;
        for (int r = FirstRecord; r < FirstRecord + 3; ++r)
            got << window.sheet().displayText(r, 2);
        QCOMPARE(got, shown);
        QCOMPARE(window.sheet().displayText(FirstRecord, 0), QStringLiteral("内科"));  // texts stay texts
        // This cell looks like a number but was stored as a text, so a currency format must not
        // turn it into an amount.
        QCOMPARE(window.sheet().displayText(FirstRecord + 1, 1), QStringLiteral("-3.20"));

        // The menu entry does the same.
        window.setSelection({FirstRecord, 2, FirstRecord, 2});
        // Currency comes first so that the cell starts from ¥1,234.50; in the rows for the other
        // formats the menu entry then has to change it visibly.
        window.findChild<QToolButton *>(QStringLiteral("ToolBtnCurrency"))->click();
        menuAction(&window, QStringLiteral("格式(&O)"), entry)->trigger();
        QCOMPARE(window.sheet().displayText(FirstRecord, 2), shown[0]);
    }

    // Commands on the records' 2x2 block (rows 3-4, columns 0-1) of a sheet framed all over.
    void borderCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");  // lines of (3,0), (4,1), and the neighbours (2,0), (3,2)
        // Lines are shared with the cells outside the block: clearing takes the bottom line from
        // the caption above, leaving "TL-R", and the left line from the amount to the right,
        // leaving "T-BR".
        QTest::newRow("clear") << "ToolBtnNoBorder" << QStringList{"----", "----", "TL-R", "T-BR"};
        QTest::newRow("outline and inner") << "ToolBtnFillBorder" << QStringList{"TLBR", "TLBR", "TLBR", "TLBR"};
        // The two cells are opposite corners of the block, so the outline gives the first its top
        // and left and the second its bottom and right. The neighbours get their shared lines
        // back.
        QTest::newRow("outline") << "ToolBtnBorder" << QStringList{"TL--", "--BR", "TLBR", "TLBR"};
        // The exact complement of the outline: the corners show the sides that face into the
        // block, and the neighbours stay without the shared line.
        QTest::newRow("inner") << "ToolBtnCenterBorder" << QStringList{"--BR", "TL--", "TL-R", "T-BR"};
    }
    void borderCommands()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        const SheetRange block{FirstRecord, 0, FirstRecord + 1, 1};
        // Without this clearing the outline command would leave "TLBR" in the first cell from the
        // full frame instead of "TL--".
        if (button != u"ToolBtnFillBorder" && button != u"ToolBtnNoBorder") {
            window.setSelection(block);
            window.setBorders(SheetBorders::None);  // so that only the command's own lines show
        }
        window.setSelection(block);
        window.findChild<QToolButton *>(button)->click();
        const Sheet &sheet = window.sheet();
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{lines(sheet, FirstRecord, 0), lines(sheet, FirstRecord + 1, 1), lines(sheet, 2, 0),
                              lines(sheet, FirstRecord, 2)}),
                 expected);
    }

    void fontCommand()
    {
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        // Row 2 holds the captions, whose font differs from that of the records in being bold.
        window.setSelection({2, 0, 2, 2});
        QCOMPARE(window.selectionFont().family(), QFont(QStringLiteral("宋体")).family());
        QCOMPARE(window.selectionFont().pointSizeF(), 10.0);
        QVERIFY(window.selectionFont().bold());

        window.setSelection({FirstRecord, 0, FirstRecord + 2, 0});
        QFont font(QStringLiteral("黑体"));
        font.setPointSize(14);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        window.setSelectionFont(font);
        // Reads the last row of the selection, so a command that changed just its first cell would
        // be noticed.
        const SheetCellFormat f = window.sheet().format(FirstRecord + 2, 0);
        QCOMPARE(f.fontName, font.family());
        QCOMPARE(f.fontSize, 14.0);
        QVERIFY(!f.bold && f.italic && f.underline && f.strikeout);
        // The code column lies outside the selection and keeps the grid's font, which the fixture
        // takes from the application.
        QCOMPARE(window.sheet().format(FirstRecord, 1).fontSize, QApplication::font().pointSizeF());
        QCOMPARE(window.selectionFont().pointSizeF(), 14.0);
    }

    // What is printed is the sheet as the user formatted it; rebuilding starts again from the grid.
    void printReflectsFormatting()
    {
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        // Counts the drawn lines on the first page only, which is where this small report starts.
        const auto lineCount = [](const PageDocument &doc) {
            return std::count_if(doc.page(0).items.cbegin(), doc.page(0).items.cend(),
                                 [](const PageItem &i) { return i.kind == PageItem::Kind::Line; });
        };
        // Kept as its own document so that the state before the formatting can still be compared
        // at the end.
        const PageDocument before = window.document();
        // The flags hold both directions in one number, so the mask is needed to compare one of
        // them.
        QCOMPARE(findText(before, QStringLiteral("内科"))->flags & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));

        window.setSelection({FirstRecord, 0, FirstRecord, 0});
        // The tool bar variant also moves the text to the bottom, which the vertical check further
        // down depends on.
        window.alignFromToolBar(Qt::AlignRight);
        QFont big;
        big.setPointSize(14);
        big.setBold(true);
        window.setSelectionFont(big);
        window.setSelection({FirstRecord, 2, FirstRecord + 2, 2});
        window.setNumberFormat(SheetNumberFormat::Currency);
        // Covers captions through footer, rows 2 to 6. That removes the whole frame with its top
        // line, and the title's four sides are what remains to be counted.
        window.setSelection({2, 0, FirstRecord + 3, 2});
        window.setBorders(SheetBorders::None);

        const PageDocument doc = window.document();
        const PageItem *cell = findText(doc, QStringLiteral("内科"));
        QVERIFY(cell);
        QCOMPARE(cell->flags & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(cell->flags & Qt::AlignVertical_Mask, int(Qt::AlignBottom));
        QCOMPARE(cell->font.pointSizeF(), 14.0);
        QVERIFY(cell->font.bold());
        QVERIFY(findText(doc, QStringLiteral("¥1,234.50")));
        // The search compares whole texts, so "¥1,234.50" does not count as a match for the plain
        // amount.
        QVERIFY(!findText(doc, QStringLiteral("1,234.50")));
        QCOMPARE(lineCount(doc), 4);  // only the title's outline is left
        QVERIFY(lineCount(before) > 4);

        // This button rebuilds the sheet from the grid, so the currency format gives way to the
        // column's own one.
        window.findChild<QToolButton *>(QStringLiteral("ToolBtnReply"))->click();
        // The document is a temporary here, so the pointer is only tested for null and not kept.
        QVERIFY(findText(window.document(), QStringLiteral("1,234.50")));
    }

    // The saved file holds the user's formats; the end row is left out, and saving twice leaves
    // out no more than that.
    void saveReflectsFormatting()
    {
        Grid grid(threeRows());
        TfrmPrintGrid window(grid.source, texts());
        window.BuildGridSheet();
        window.setSelection({FirstRecord, 2, FirstRecord + 2, 2});
        window.setNumberFormat(SheetNumberFormat::Percent);
        window.setSelection({FirstRecord, 0, FirstRecord + 1, 1});
        window.setHorizontalAlignment(Qt::AlignHCenter);
        QTemporaryDir dir;
        // The second round would find a row fewer if saving removed the end row from the sheet
        // itself.
        for (const char *name : {"first.xlsx", "second.xlsx"}) {
            const QString file = dir.filePath(QString::fromLatin1(name));
            QVERIFY(window.saveSpreadsheet(file));
            const QByteArray sheetXml = unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
            // Rows 0 to 6 make 7 elements. The space in the pattern keeps longer element names
            // that begin with "row" from being counted.
            QCOMPARE(sheetXml.count("<row "), FirstRecord + 4);  // through the footer line
            // Cell names count rows from 1, so C4 is column 2 of row 3, the first record's amount.
            QVERIFY(sheetXml.contains("<c r=\"C4\""));
            // The file keeps the unscaled number; the percent appearance comes from the format
            // code in the styles.
            QVERIFY(sheetXml.contains("<v>1234.5</v>"));
            // The footer line, row 6 in the sheet, is row 7 in the file and stays merged over the
            // three columns.
            QVERIFY(sheetXml.contains("<mergeCell ref=\"A7:C7\"/>"));
            const QByteArray styles = unzipMember(file, QStringLiteral("xl/styles.xml"));
            QVERIFY(styles.contains("formatCode=\"0.00%\""));
            QVERIFY(styles.contains("horizontal=\"center\""));
        }
        // The window's sheet still has its 8 rows after two saves, the end row among them.
        QCOMPARE(window.sheet().rowCount(), FirstRecord + 5);
    }
};

// The Q_OBJECT class is defined in a source file rather than a header, so its moc output has to be
// included after it; without that the meta-object would be undefined at link time.
QV_TEST(TestSheet);
#include "tst_sheet.moc"
