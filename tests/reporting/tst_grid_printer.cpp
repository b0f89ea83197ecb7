/*
 * Tests the way from a grid's rows to paper and to a spreadsheet: header merging, row heights and
 * number texts, then whole page documents, PDF output and .xlsx files read back. The grid cases
 * build a GridFixture, adjust its source, hand it to a layout or export function and look at the
 * page items or cells that come out. Cases that compare a filled-in footer date pass a fixed day.
 * Row counts that must fill pages or pass a threshold are derived from a measured page or from the
 * constant itself, so a change of font or limit does not upset them.
 */
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

#include "reporting/canvas_rows.h"
#include "reporting/grid_printer.h"
#include "reporting/page_document.h"
#include "platform/system_library.h"
#include "reporting/xlsx_export.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/test_registry.h"

namespace {
// A grid of `rows` rows: a Chinese name, a code and an amount (a number with two decimals).
struct GridFixture {
    // The source points at this model, so a fixture has to outlive every layout or export that
    // reads its source.
    QStandardItemModel model;
    GridPrintSource source;

    explicit GridFixture(int rows, const QStringList &titles = {"科室", "编码", "收入|金额"})
    {
        // Set before the rows, because with 0 rows nothing is appended and the model would
        // otherwise have no columns for the captions to refer to.
        model.setColumnCount(int(titles.size()));
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < titles.size(); ++c) {
                auto *item = new QStandardItem;
                // Name and code are stored as strings and the rest as doubles; the alignment and
                // export cases rely on that difference. Row r, column c holds r + 0.5 + c, so the
                // first amount of a three-column grid is 2.5.
                if (c == 0)
                    item->setData(QStringLiteral("内科%1").arg(r + 1), Qt::EditRole);
                else if (c == 1)
                    item->setData(QStringLiteral("A%1").arg(r + 1), Qt::EditRole);
                else
                    item->setData(r + 0.5 + c, Qt::EditRole);
                items << item;
            }
            // The model takes ownership of the items.
            model.appendRow(items);
        }
        source.model = &model;
        source.font = QApplication::font();
        source.titleFont = QApplication::font();
        for (int c = 0; c < titles.size(); ++c) {
            GridPrintColumn column;
            column.modelColumn = c;
            column.title = titles[c];
            column.width = 100;
            // From the third column on the cells are numbers, so these columns get the number
            // format and right alignment; cases that need something else overwrite the source
            // afterwards.
            if (c >= 2) {
                column.displayFormat = QStringLiteral("#,##0.00");
                column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
            source.columns << column;
        }
    }
};

// The footer ends in the print date caption on purpose: the layout completes it with the date,
// which the pagination and export cases look for.
GridReportTexts reportTexts()
{
    GridReportTexts t;
    t.title = QStringLiteral("人民医院科室收入统计表");
    t.subtitle = QStringLiteral("统计日期:20240101至20240131");
    t.footer = QStringLiteral("制表人:张三          审核人:          打印日期:");
    return t;
}

// Counting by prefix finds the data rows on a page, since no title, caption or footer used here
// starts with the prefix of the name cells.
int countPrefixed(const QStringList &texts, const QString &prefix)
{
    return int(std::count_if(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.startsWith(prefix); }));
}

// The cells of the first sheet of an .xlsx ("B5" -> text or number as written) and its merges.
struct SheetContent {
    QHash<QString, QString> cells;
    // Looking up a cell that does not exist gives false, the same as for a text cell.
    QHash<QString, bool> isNumber;
    QStringList merges;
};

// Splits each cell into its text and its number flag, so that two files can be compared with plain
// hash comparisons.
SheetContent readSheet(const QString &file)
{
    const qvtest::XlsxSheet sheet = qvtest::readXlsxSheet(file);
    SheetContent content;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        content.cells[it.key()] = it->text;
        content.isNumber[it.key()] = it->number;
    }
    content.merges = sheet.merges;
    return content;
}
}  // namespace

class TestGridPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected cells are listed level by level and from left to right within a level, and that
    // order is part of the check. A caption with fewer levels than the deepest title reaches down
    // to the last header row: with two levels, a plain title at row 0 spans 2 rows.
    void mergedHeaders_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("cells");  // "row,column,rowSpan,columnSpan:text"
        QTest::newRow("group over two, single spans down")
            << QStringList{"科室", "收入|药品", "收入|检查"}
            << QStringList{"0,0,2,1:科室", "0,1,1,2:收入", "1,1,1,1:药品", "1,2,1,1:检查"};
        // Only neighbouring columns share a group cell; the column between them splits the group
        // into two cells of span 1.
        QTest::newRow("same caption apart is not merged")
            << QStringList{"收入|药品", "科室", "收入|检查"}
            << QStringList{"0,0,1,1:收入", "0,1,2,1:科室", "0,2,1,1:收入", "1,0,1,1:药品", "1,2,1,1:检查"};
        // The lowest level names a single column, so equal captions there must not become one cell
        // over two columns.
        QTest::newRow("equal leaves stay apart")
            << QStringList{"金额", "金额"} << QStringList{"0,0,1,1:金额", "0,1,1,1:金额"};
        // A two-level title next to three-level ones starts its leaf at row 1 and spans the
        // remaining 3 - 1 = 2 rows.
        QTest::newRow("three levels")
            << QStringList{"收入|药品|西药", "收入|药品|中药", "收入|检查"}
            << QStringList{"0,0,1,3:收入", "1,0,1,2:药品", "1,2,2,1:检查", "2,0,1,1:西药", "2,1,1,1:中药"};
    }
    void mergedHeaders()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, cells);
        QStringList got;
        // Each cell becomes one line of text in the format of the data rows, so a failed
        // comparison shows position, spans and caption together.
        for (const HeaderCell &c : mergedHeaderCells(titles))
            got << QStringLiteral("%1,%2,%3,%4:%5").arg(c.row).arg(c.column).arg(c.rowSpan).arg(c.columnSpan).arg(c.text);
        QCOMPARE(got, cells);
    }

    // The caption at the end of the footer picks the date format: dots after the print date,
    // dashes after the table time. A footer ending in anything else is returned unchanged.
    void footerDatesAndHeights_data()
    {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("print date") << "制表人:李四  打印日期:" << "制表人:李四  打印日期:2024.03.05";
        QTest::newRow("table time") << "制表时间:" << "制表时间:2024-03-05";
        QTest::newRow("other") << "审核人:" << "审核人:";
    }
    void footerDatesAndHeights()
    {
        QFETCH(QString, footer);
        QFETCH(QString, expected);
        QCOMPARE(footerWithDate(footer, QDate(2024, 3, 5)), expected);
    }

    void wrappedRowHeights()
    {
        // 31000 / 310 = 100 bytes a line: 120 bytes are one full line plus the base line.
        QCOMPARE(wrappedRowHeight(120, 31000, 400), 800);
        // 99 bytes do not fill one line of 100, so only the base line counts: 0 full lines + 1 =
        // 300.
        QCOMPARE(wrappedRowHeight(99, 31000, 300), 300);
        // Too narrow a sheet would divide by zero: one line.
        QCOMPARE(wrappedRowHeight(50, 300, 400), 400);
        // The sign stands before the grouped digits, and the second decimal is padded with a zero.
        QCOMPARE(formatDisplayNumber(-1234.5, QStringLiteral("#,##0.00")), QStringLiteral("-1,234.50"));
        // A value that becomes zero at the format's precision loses its minus sign.
        QCOMPARE(formatDisplayNumber(-0.001, QStringLiteral("0.00")), QStringLiteral("0.00"));
        // The percent format multiplies by 100 before the decimals are applied: 0.125 gives 12.5.
        QCOMPARE(formatDisplayNumber(0.125, QStringLiteral("0.0%")), QStringLiteral("12.5%"));
    }

    // Measuring passes over a figure whose longest possible text fits: that length must never
    // fall short of the text shown, whatever the rounding, grouping or percent.
    void displayNumberLengthHoldsEveryText()
    {
        // The list holds values that gain a digit when rounded up, such as -999999.9999, which at
        // two decimals becomes -1000000.00, as well as negative zero, values below one and more
        // digits than a double can hold.
        const QStringList numbers{"0", "-0.00", "7", "-1", "9.995", "99999.995", "-999999.9999", "0.005", "0.0001",
                                  "999.5", "9999999", "123456789012345678901234.5", "-99.999", "1000.0049"};
        const QStringList formats{"", "0", "0.00", "0.000", "#,##0.00", "#,##0.##", "0.0%", "#,##0.0%", "0%"};
        for (const QString &format : formats) {
            const DisplayNumberLength length(format);
            for (const QString &text : numbers) {
                // Takes the sign, whole digits and decimals from the text itself: "-99.999" has
                // its point at index 3, so it is negative with 3 - 1 = 2 whole digits and 7 - 3 -
                // 1 = 3 decimals. Without a point the whole text counts and the scale is 0.
                const qsizetype point = text.indexOf(u'.');
                const bool negative = text.startsWith(u'-');
                const int whole = int((point < 0 ? text.size() : point) - int(negative));
                const int scale = point < 0 ? 0 : int(text.size() - point - 1);
                // Goes through ExactNumber rather than a double, so the long values keep all their
                // digits. Each text in the list has to parse, as the result is dereferenced
                // unchecked.
                const QString shown = formatDisplayNumber(*ExactNumber::fromText(text), format);
                // The length is an upper bound: a longer one passes, and only one shorter than the
                // shown text fails.
                QVERIFY2(length.atMost(negative, whole, scale) >= shown.size(),
                         qPrintable(QStringLiteral("%1 as %2 shows %3").arg(text, format, shown)));
            }
        }
    }

    // Every row is printed once, pages are numbered against the total, and the footer lines
    // come after the last row, on a page of their own when the last page is full.
    void pagination_data()
    {
        // The row count is put together in the test as rowsInPages * perPage + extraRows, because
        // a page's capacity is only known once it has been measured.
        QTest::addColumn<int>("rowsInPages");  // rows as a multiple of a full page's rows, plus extra
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<int>("expectedPages");
        QTest::newRow("one row") << 0 << 1 << 1;
        QTest::newRow("two pages and one row") << 2 << 1 << 3;
        QTest::newRow("exactly one full page: footers move on") << 1 << 0 << 2;
    }
    void pagination()
    {
        QFETCH(int, rowsInPages);
        QFETCH(int, extraRows);
        QFETCH(int, expectedPages);
        // Measures the capacity on the first page of a grid long enough to fill it, as the number
        // of rows depends on the font and the header height.
        const int perPage = [] {
            GridFixture probe(500);
            return countPrefixed(layoutGridReport(probe.source, reportTexts()).pageTexts(0), QStringLiteral("内科"));
        }();
        // Guards the cases themselves: with a capacity near zero the multiples below would no
        // longer stand for full pages.
        QVERIFY(perPage > 20);
        const int rows = rowsInPages * perPage + extraRows;
        GridFixture grid(rows);
        grid.source.columns[2].footerText = QStringLiteral("合计:99.00");
        const PageDocument doc = layoutGridReport(grid.source, reportTexts(), {}, QDate(2024, 3, 5));
        QCOMPARE(doc.pageCount(), expectedPages);

        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.pageTexts(p);
            // The title is repeated on each page and comes first among its texts.
            QCOMPARE(texts.first(), reportTexts().title);
            QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(expectedPages)));
            all << texts;
        }
        // As many name cells as rows over all pages means that page breaks neither drop nor repeat
        // rows.
        QCOMPARE(countPrefixed(all, QStringLiteral("内科")), rows);
        // Compares the whole text, since a prefix such as that of row 1 would also match rows 10
        // to 19.
        QCOMPARE(all.count(QStringLiteral("内科%1").arg(rows)), 1);
        const QStringList last = doc.pageTexts(doc.pageCount() - 1);
        QVERIFY(last.contains(QStringLiteral("合计:99.00")));
        QVERIFY(last.contains(QStringLiteral("制表人:张三          审核人:          打印日期:2024.03.05")));
        // Together with the check on the last page, this shows that the sums are not repeated on
        // earlier pages.
        QCOMPARE(all.count(QStringLiteral("合计:99.00")), 1);
    }

    void printedPdfHasPagesAndText()
    {
        GridFixture grid(120);
        const PageDocument doc = layoutGridReport(grid.source, reportTexts());
        QVERIFY(doc.pageCount() >= 2);
        QTemporaryDir dir;
        // The inner block destroys the writer, so the file is closed before the tools below read
        // it.
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        {
            QPdfWriter writer(pdf);
            QVERIFY(doc.print(writer));
        }
        // Needs pdfinfo and pdftotext on the machine; if one cannot be started, waitForFinished
        // returns false and the case fails.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        // The line break in the pattern keeps a page count of 2 from matching 20 or more.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.pageCount()))));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(extracted.contains(reportTexts().title), qPrintable(extracted.left(300)));
        // Row 120 is the last one, so finding it shows that the text of the later pages is there
        // too. Its amount is 119 + 0.5 + 2 = 121.50.
        QVERIFY(extracted.contains(QStringLiteral("内科120")));
        QVERIFY(extracted.contains(QStringLiteral("121.50")));  // the number format on the last row
        // One argument fills both places, which gives the label of the last page.
        QVERIFY(extracted.contains(QStringLiteral("第%1页 共%1页").arg(doc.pageCount())));
    }

    void mergedHeaderSpansItsColumns()
    {
        GridFixture grid(3, {"科室", "收入|药品", "收入|检查"});
        const PageDocument doc = layoutGridReport(grid.source, reportTexts());
        const PageItem *group = qvtest::findText(doc, 0, QStringLiteral("收入"));
        const PageItem *left = qvtest::findText(doc, 0, QStringLiteral("药品"));
        const PageItem *right = qvtest::findText(doc, 0, QStringLiteral("检查"));
        const PageItem *single = qvtest::findText(doc, 0, QStringLiteral("科室"));
        // A text that is not found comes back null, so this has to precede the comparisons of the
        // rectangles.
        QVERIFY(group && left && right && single);
        QCOMPARE(group->rect.left(), left->rect.left());
        QCOMPARE(group->rect.right(), right->rect.right());
        QVERIFY(group->rect.bottom() < left->rect.top());
        QCOMPARE(single->rect.top(), group->rect.top());
        QVERIFY(single->rect.bottom() >= left->rect.bottom() - 20);  // spans both levels
    }

    // Columns beyond the paper continue on further pages with the same rows; the frozen
    // column appears on each of them.
    void wideGridSplitsColumns()
    {
        // Twelve columns of width 150 are too wide for one sheet of paper. The numbered captions
        // make each movable column recognisable.
        QStringList titles{"科室"};
        for (int c = 1; c < 12; ++c)
            titles << QStringLiteral("项目%1").arg(c);
        GridFixture grid(5, titles);
        for (GridPrintColumn &c : grid.source.columns)
            c.width = 150;
        grid.source.frozenColumns = 1;
        const PageDocument doc = layoutGridReport(grid.source, reportTexts());
        QVERIFY(doc.pageCount() > 1);
        QStringList seen;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.pageTexts(p);
            QVERIFY(texts.contains(QStringLiteral("科室")));
            // The last row stands for all five: each column page has to carry the rows to their
            // end.
            QVERIFY(texts.contains(QStringLiteral("内科5")));
            for (const QString &t : texts)
                if (t.startsWith(QStringLiteral("项目")))
                    seen << t;
        }
        QCOMPARE(seen.size(), 11);  // every other column on exactly one page
        // Eleven hits could still be one column twice and another one missing; eleven distinct
        // captions rule that out.
        QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 11);
    }

    // Large grids are printed page by page and exported row by row from the grid's rows; both
    // must read exactly as the whole sheet does.
    void largeGridsReadAsTheWholeSheet_data()
    {
        QTest::addColumn<bool>("withTexts");
        QTest::addColumn<bool>("withFooter");
        QTest::addColumn<bool>("hiddenColumn");
        QTest::addColumn<bool>("numericTextsRight");
        QTest::newRow("title, subtitle, sums") << true << true << false << true;
        QTest::newRow("no texts, a hidden column") << false << false << true << true;
        QTest::newRow("the grid's own alignment") << true << true << false << false;
    }
    void largeGridsReadAsTheWholeSheet()
    {
        QFETCH(bool, withTexts);
        QFETCH(bool, withFooter);
        QFETCH(bool, hiddenColumn);
        QFETCH(bool, numericTextsRight);
        // More rows than either threshold, so that both the paged layout and the streamed export
        // are the routes under test.
        GridFixture grid(std::max(GridReportPagedRows, XlsxStreamingRowThreshold) + 37,
                         {"科室", "编码", "收入|药品", "收入|检查", "收入|治疗", "备注", "金额|合计", "金额|自付", "金额|统筹"});
        grid.source.frozenColumns = 1;
        for (GridPrintColumn &column : grid.source.columns)
            column.width = 150;  // wider than one paper: the columns continue on further pages
        if (withFooter)
            grid.source.columns[3].footerText = QStringLiteral("1,234.50");
        // Width 0 hides the column; both routes have to leave it out in the same way.
        if (hiddenColumn)
            grid.source.columns[5].width = 0;
        const GridReportTexts texts = withTexts ? reportTexts() : GridReportTexts{};
        const QDate today(2024, 3, 5);

        // The reference route: the complete grid is filled into one sheet in memory, which is then
        // laid out as a whole.
        Sheet whole;
        QCOMPARE(fillGridSheet(whole, grid.source, texts, numericTextsRight, today), GridSheetResult::Built);
        const PageDocument expected = layoutSheet(whole);
        GridLayoutOptions options;
        // Both routes need the same alignment choice and the same day, or their flags and footer
        // texts would differ for reasons outside this test.
        options.numericTextsRight = numericTextsRight;
        const PageDocument paged = layoutGridReport(grid.source, texts, options, today);
        QCOMPARE(paged.pageCount(), expected.pageCount());
        // Makes sure that the comparison covers many page breaks in both directions, not just a
        // handful of pages.
        QVERIFY(expected.pageCount() > 200);
        for (int p = 0; p < expected.pageCount(); ++p) {
            const QList<PageItem> want = expected.page(p).items;
            const QList<PageItem> got = paged.page(p).items;
            // Checked before the loop, which indexes both lists by the length of the expected one.
            QCOMPARE(got.size(), want.size());
            for (int i = 0; i < want.size(); ++i) {
                QCOMPARE(got[i].kind, want[i].kind);
                QCOMPARE(got[i].text, want[i].text);
                QCOMPARE(got[i].rect, want[i].rect);
                QCOMPARE(got[i].line, want[i].line);
                QCOMPARE(got[i].flags, want[i].flags);
                QCOMPARE(got[i].font, want[i].font);
            }
        }
        if (!numericTextsRight)
            return;  // the export always right-aligns numbers

        QTemporaryDir dir;
        const QString streamed = dir.filePath(QStringLiteral("rows.xlsx")), fromSheet = dir.filePath(QStringLiteral("sheet.xlsx"));
        QString error;
        QVERIFY2(ExportGridToXlsx(streamed, grid.source, texts, &error, today), qPrintable(error));
        QVERIFY2(ExportSheetToXlsx(fromSheet, whole, &error, whole.rowCount() - 2), qPrintable(error));
        const SheetContent got = readSheet(streamed), want = readSheet(fromSheet);
        // The merges are compared as lists, so both exports have to write them in the same order
        // as well.
        QCOMPARE(got.cells, want.cells);
        QCOMPARE(got.isNumber, want.isNumber);
        QCOMPARE(got.merges, want.merges);
    }

    // The same checks run on a grid below the streaming threshold and on one just above it, so
    // both ways of writing must give the same sheet.
    void xlsxCellsReadBack_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("in memory") << 3;
        QTest::newRow("streamed") << XlsxStreamingRowThreshold + 1;
    }
    void xlsxCellsReadBack()
    {
        QFETCH(int, rows);
        GridFixture grid(rows, {"科室", "编码", "收入|药品", "收入|检查"});
        grid.source.columns[3].footerText = QStringLiteral("1,234.50");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("统计.xlsx"));
        QString error;
        QVERIFY2(ExportGridToXlsx(file, grid.source, reportTexts(), &error, QDate(2024, 3, 5)), qPrintable(error));
        const SheetContent sheet = readSheet(file);
        // Title and subtitle take rows 1 and 2 and the two caption levels rows 3 and 4, so data
        // row n lands in sheet row 4 + n.
        QCOMPARE(sheet.cells.value("A1"), reportTexts().title);
        QCOMPARE(sheet.cells.value("A2"), reportTexts().subtitle);
        QCOMPARE(sheet.cells.value("A3"), QStringLiteral("科室"));
        QCOMPARE(sheet.cells.value("C3"), QStringLiteral("收入"));
        QCOMPARE(sheet.cells.value("C4"), QStringLiteral("药品"));
        QCOMPARE(sheet.cells.value("D4"), QStringLiteral("检查"));
        // Title and subtitle span all four columns, one-level captions span both header rows, and
        // the shared group spans its two columns.
        for (const char *range : {"A1:D1", "A2:D2", "A3:A4", "B3:B4", "C3:D3"})
            QVERIFY2(sheet.merges.contains(QString::fromLatin1(range)), qPrintable(sheet.merges.join(' ')));
        QCOMPARE(sheet.cells.value("A5"), QStringLiteral("内科1"));
        // A missing cell would pass this check too; the comparison of its text on the next line
        // closes that gap.
        QVERIFY(!sheet.isNumber.value("B5"));
        QCOMPARE(sheet.cells.value("B5"), QStringLiteral("A1"));
        QVERIFY(sheet.isNumber.value("C5"));
        // First row, third column: 0 + 0.5 + 2.
        QCOMPARE(sheet.cells.value("C5").toDouble(), 2.5);
        const QString lastRow = QString::number(4 + rows);
        QCOMPARE(sheet.cells.value("A" + lastRow), QStringLiteral("内科%1").arg(rows));
        // The sums follow the last data row and the footer line follows the sums: with 3 rows the
        // data ends in row 7, the sums are in row 8 and the footer line is in row 9.
        const QString footerRow = QString::number(5 + rows);
        // The sum is handed over as grouped text but has to arrive as a number, so the separator
        // is gone and 1,234.50 reads as 1234.5.
        QVERIFY(sheet.isNumber.value("D" + footerRow));
        QCOMPARE(sheet.cells.value("D" + footerRow).toDouble(), 1234.5);
        const QString footerLine = QString::number(6 + rows);
        QCOMPARE(sheet.cells.value("A" + footerLine), QStringLiteral("制表人:张三          审核人:          打印日期:2024.03.05"));
        QVERIFY(sheet.merges.contains(QStringLiteral("A%1:D%1").arg(footerLine)));
        // The number format reaches the styles.
        QVERIFY(qvtest::unzipMember(file, QStringLiteral("xl/styles.xml")).contains("formatCode=\"#,##0.00\""));
    }

    // Two causes of failure: a path that cannot be created, and a writing library that cannot be
    // loaded.
    void writeErrorsAreReported_data()
    {
        QTest::addColumn<bool>("libraryMissing");
        QTest::newRow("folder missing") << false;
        QTest::newRow("libxlsxwriter missing") << true;
    }
    void writeErrorsAreReported()
    {
        QFETCH(bool, libraryMissing);
        GridFixture grid(2);
        QString error;
        QTemporaryDir dir;
        const QString path = libraryMissing ? dir.filePath(QStringLiteral("统计.xlsx"))
                                            : QStringLiteral("/nonexistent-folder/统计.xlsx");
        if (libraryMissing)
            SystemLibrary::redirect(QStringLiteral("xlsxwriter"), QStringLiteral("quorvane-no-such-xlsxwriter"));
        // Lifts the redirection at the end of the case, even when a failed check returns early;
        // otherwise later exports in the same process would not find the library. It stays in
        // force for the window check at the end.
        const auto restore = qScopeGuard([] { SystemLibrary::redirect(QStringLiteral("xlsxwriter"), {}); });
        QVERIFY(!ExportGridToXlsx(path, grid.source, reportTexts(), &error));
        QVERIFY(error.contains(path));
        if (libraryMissing) {
            QVERIFY2(error.contains(QStringLiteral("libxlsxwriter not available")), qPrintable(error));
            QVERIFY(!QFile::exists(path));
            // Cleared so that the next check cannot pass on the message of the first export.
            error.clear();
            // A sheet export is a separate entry point and has to report the missing library by
            // itself.
            Sheet sheet;
            sheet.resize(1, 1);
            sheet.setText(0, 0, QStringLiteral("x"));
            QVERIFY(!ExportSheetToXlsx(path, sheet, &error));
            QVERIFY2(error.contains(QStringLiteral("libxlsxwriter not available")), qPrintable(error));
        }

        // The recorder has to exist before the window saves, as it counts the messages shown from
        // here on. One failed save gives one message, which names the path.
        MessageRecorder messages;
        TfrmPrintGrid window(grid.source, reportTexts());
        QVERIFY(!window.saveSpreadsheet(path));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(path));
    }

    // A grid without rows gives one message but still a page with title and captions, so the user
    // sees which report came out empty.
    void emptyResultKeepsCaptions()
    {
        GridFixture grid(0);
        MessageRecorder messages;
        TfrmPrintGrid window(grid.source, reportTexts());
        window.BuildGridSheet();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有您要的统计结果！")});
        QCOMPARE(window.windowTitle(), reportTexts().title);
        QCOMPARE(window.document().pageCount(), 1);
        const QStringList texts = window.document().pageTexts(0);
        QVERIFY(texts.contains(QStringLiteral("科室")));
        // No day is passed to the window, so the footer line that has to be absent is built with
        // the current date.
        QVERIFY(!texts.contains(QStringLiteral("制表人:张三          审核人:          打印日期:") + QDate::currentDate().toString("yyyy.MM.dd")));
    }

    // The report right-aligns numbers and number-like texts, whatever the column says; the
    // grid's own print keeps the columns' alignment.
    void alignment()
    {
        GridFixture grid(3);
        grid.model.setData(grid.model.index(0, 2), -1234.5);
        grid.model.setData(grid.model.index(1, 1), QStringLiteral("-3.20"));
        // Set to left so that the two prints differ: the report overrides it for numbers, the
        // grid's own print follows it.
        grid.source.columns[2].alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Keeps only the horizontal part of the flags. A text that is not on the page gives -1,
        // which matches no alignment, so the comparison fails instead of dereferencing null.
        const auto flags = [](const PageDocument &doc, const QString &text) {
            const PageItem *item = qvtest::findText(doc, 0, text);
            return item ? item->flags & Qt::AlignHorizontal_Mask : -1;
        };
        const PageDocument report = layoutGridReport(grid.source, reportTexts());
        QCOMPARE(flags(report, "-1,234.50"), int(Qt::AlignRight));
        QCOMPARE(flags(report, "-3.20"), int(Qt::AlignRight));
        // A code that merely contains a digit is not number-like and stays left.
        QCOMPARE(flags(report, "A3"), int(Qt::AlignLeft));

        const PageDocument own = layoutGridPrint(grid.source, QStringLiteral("门诊处方"));
        QCOMPARE(own.pageTexts(0).first(), QStringLiteral("门诊处方"));
        QCOMPARE(flags(own, "-1,234.50"), int(Qt::AlignLeft));
        QCOMPARE(flags(own, "-3.20"), int(Qt::AlignLeft));
        QVERIFY(own.pageTexts(0).contains(QStringLiteral("第1页 共1页")));
    }

    // Rows in printer units of 1/600 inch on a 600 dpi canvas: one unit is one pixel.
    void canvasRows()
    {
        QImage canvas(2000, 600, QImage::Format_RGB32);
        // 23622 dots per metre times 0.0254 is 600 dots per inch.
        canvas.setDotsPerMeterX(23622);
        canvas.setDotsPerMeterY(23622);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        CellRow row;
        // A cell takes 60 units per step of its width: 8 gives 480 and 6 gives 360. The first one
        // starts at 80.
        row.cells = {{QStringLiteral("上期结存"), 8}, {QString(), 0}, {QStringLiteral("12.00"), 6}};
        row.frame = true;
        row.rowHeight = 125;
        int lineTop = 100;
        PrintCellRow(painter, row, lineTop);
        // Each call moves lineTop down by two gaps, whatever the row's height.
        QCOMPARE(lineTop, 100 + 2 * PrinterRowGap);
        const int top = lineTop;
        PrintCellRow(painter, row, lineTop);
        // A row without cells prints nothing but still advances the line, so three calls add up to
        // six gaps.
        CellRow empty;
        PrintCellRow(painter, empty, lineTop);
        QCOMPARE(lineTop, 100 + 6 * PrinterRowGap);
        painter.end();
        // Frames: 80, 80 + 480 (the width-0 cell adds nothing), 80 + 480 + 360.
        const auto black = [&](int x, int y) { return qGray(canvas.pixel(x, y)) < 128; };
        for (int x : {80, 80 + 480, 80 + 480 + 360 - 1})
            QVERIFY2(black(x, top + 60), qPrintable(QString::number(x)));
        // Inside the last cell, which reaches from 560 to 920, there is no vertical line.
        QVERIFY(!black(80 + 700, top + 60));
        // The second row starts 100 units down, inside the first one's 125: they overlap by 25.
        QVERIFY(black(300, top));
        // The second row's frame is 125 units high, so its lower edge lies at top + 124, and below
        // it the canvas is still white.
        QVERIFY(black(300, top + 124));
        QVERIFY(!black(300, top + 140));
    }
};

QV_TEST(TestGridPrinter);
#include "tst_grid_printer.moc"
