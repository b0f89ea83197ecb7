/*
 * Exercises the spreadsheet export that accompanies template pagination, from the sheet held in
 * memory to the saved xlsx file. A fixture database gets a small template before each test; the
 * tests load it, or build caption grids and sheet rows by hand, and hand a TemplateSheet to the
 * layout next to the PageDocument. Results are checked twice: in the Sheet that the TemplateSheet
 * exposes, counted from 0, and in the file itself, unzipped and parsed into a Workbook with A1
 * references counted from 1. Row 4 of the sheet is therefore row 5 of the workbook.
 */
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "data/exact_number.h"
#include "reporting/print_template.h"
#include "reporting/template_layout.h"
#include "reporting/template_sheet.h"
#include "support/database_fixture.h"
#include "support/test_registry.h"

namespace {

// Key of the template that addTemplate inserts; the tests load it by this same number together
// with system id 'B', so the two must stay in step.
constexpr int kTemplate = 980;

// What a saved workbook holds, as a spreadsheet shows it: cells by reference ("A5"), merged
// ranges, row heights in points by row number, and the rows (from 0) a printed page begins at.
struct Workbook {
    QHash<QString, QString> cells;
    QSet<QString> numbers;  // cells the file holds as numbers
    QStringList merges;
    QHash<int, QString> heights;
    QList<int> breaks;
};

// Reads the file independently of the code that wrote it, by parsing the XML members of the
// package. Only the first worksheet is looked at, and a cell without a value element, such as one
// that is merely formatted, does not appear in the result.
Workbook readWorkbook(const QString &file)
{
    // Needs an unzip program on the path; its -p option sends the member to standard output. If it
    // cannot start or the member is absent, the bytes are empty, the XML readers stop at once, and
    // the failure shows up later as missing cells.
    auto member = [&](const QString &name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    };
    // Text cells store an index into this list, so its order must match the file's. One entry is
    // added per text element, which relies on each shared string being a single run; a string
    // split into several would shift the indexes after it.
    QStringList shared;
    QXmlStreamReader strings(member(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    Workbook book;
    QXmlStreamReader xml(member(QStringLiteral("xl/worksheets/sheet1.xml")));
    // The reference and type sit on the cell element while its content comes in a nested value
    // element, so both are carried from one loop step to the next.
    QString ref;
    bool sharedText = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"row" && a.hasAttribute(QStringLiteral("ht")))
            book.heights.insert(a.value(QStringLiteral("r")).toInt(), a.value(QStringLiteral("ht")).toString());
        else if (xml.name() == u"c") {
            ref = a.value(QStringLiteral("r")).toString();
            sharedText = a.value(QStringLiteral("t")) == u"s";
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            book.cells.insert(ref, sharedText ? shared.value(v.toInt()) : v);
            // Whatever is not marked as a shared string counts as a number here.
            if (!sharedText)
                book.numbers.insert(ref);
        } else if (xml.name() == u"mergeCell")
            book.merges << a.value(QStringLiteral("ref")).toString();
        else if (xml.name() == u"brk")
            book.breaks << a.value(QStringLiteral("id")).toInt();
    }
    return book;
}

// "row,column,rowSpan,columnSpan:text" of every written cell of a sheet.
QStringList sheetCells(const Sheet &sheet)
{
    // Walks row by row, which fixes the order the expected lists must follow. A merged block gives
    // one line at its top left cell, as the cells it covers are empty: a caption over columns 1
    // and 2 of row 0 reads "0,1,1,2:收入". Text left in a covered cell would add a line and fail the
    // comparison.
    QStringList cells;
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.columnCount(); ++c) {
            if (sheet.text(r, c).isEmpty())
                continue;
            const SheetRange m = sheet.mergeAt(r, c).value_or(SheetRange{r, c, r, c});
            cells << QStringLiteral("%1,%2,%3,%4:%5")
                         .arg(r)
                         .arg(c)
                         .arg(m.bottom - m.top + 1)
                         .arg(m.right - m.left + 1)
                         .arg(sheet.text(r, c));
        }
    return cells;
}

}  // namespace

// The export sheet written while a template is laid out, and the workbook saved from it.
class TestTemplateSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        QV_VERIFY_OK(m_fx.signOn());
        m_dm = &m_fx.dm();
    }
    void init()
    {
        // QTest calls this before each test function and each data row, so the template is
        // inserted anew every time, even for tests that never load it.
        m_fx.initTest();
        addTemplate();
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void captionLevelsAndMerges_data()
    {
        QTest::addColumn<QStringList>("captions");  // one per column, levels split by "|"; "-" hidden
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("group over two, single spans down")
            << QStringList{"科室|科室", "收入|药品", "收入|检查"}
            << QStringList{"0,0,2,1:科室", "0,1,1,2:收入", "1,1,1,1:药品", "1,2,1,1:检查"};
        // The second column is hidden, so it takes up no sheet column: template columns 0 and 2
        // become sheet columns 0 and 1 and merge into one 2 by 2 block, and 人数 starts at column 2.
        QTest::newRow("a hidden column does not break the span")
            << QStringList{"收入|收入", "-隐藏|x", "收入|收入", "人数|门诊", "人数|住院"}
            << QStringList{"0,0,2,2:收入", "0,2,1,2:人数", "1,2,1,1:门诊", "1,3,1,1:住院"};
        // Merging depends on neighbourhood as well as on equal text: 科室 stands between the two 收入
        // columns, so each keeps a cell of its own.
        QTest::newRow("same caption apart is not merged")
            << QStringList{"收入|药品", "科室|科室", "收入|检查"}
            << QStringList{"0,0,1,1:收入", "0,1,2,1:科室", "0,2,1,1:收入", "1,0,1,1:药品", "1,2,1,1:检查"};
    }
    void captionLevelsAndMerges()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, cells);
        TPrintTemplate tpl;
        TxxGrid g;
        g.width = 2000;
        g.fixHeight = 60;
        for (QString caption : captions) {
            TxxGridCol c;
            c.visible = !caption.startsWith(u'-');
            // Takes out every hyphen, not just the leading mark, so captions in the data rows
            // cannot contain one.
            caption.remove(u'-');
            for (const QString &s : caption.split(u'|'))
                c.captions.append({s, false});
            c.width = 200;
            g.columns.append(c);
        }
        // The grid is copied into the template here; from now on tpl.grids[0] is the one laid out,
        // and changes to g would have no effect.
        tpl.grids = {g};
        PageDocument doc;
        TemplateSheet sheet;
        // The layout writes to the page and to the sheet in the same calls, so drawing the header
        // is enough to fill the sheet. The columns take up at most 800 of the grid's 2000 units,
        // and the width check below expects fitting to leave them at 200.
        TemplateLayout layout(tpl, doc, &sheet);
        layout.newPage();
        layout.FitGridColumns(tpl.grids[0]);
        layout.DrawGridHeader(tpl.grids[0], {0, 0});
        QCOMPARE(sheetCells(sheet.sheet()), cells);
        // Each printed column is as wide as on the page.
        QCOMPARE(sheet.sheet().columnWidth(0), TemplateSheet::columnWidthFromPage(200));
    }

    void gridPagesSavedAsWorkbook()
    {
        TPrintTemplate tpl;
        QVERIFY2(tpl.LoadTemplate({}, 0, QStringLiteral("B"), kTemplate), qPrintable(tpl.loadError()));
        PageDocument doc;
        TemplateSheet sheet;
        PaginateTemplate(tpl, doc, &sheet);
        QCOMPARE(doc.pageCount(), 2);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("出库单.xlsx"));
        QString error;
        QVERIFY2(sheet.save(file, &error), qPrintable(error));
        const Workbook book = readWorkbook(file);

        // Each page: titles above, two caption rows, its detail rows, its footers, the title
        // below; the second page begins a printed page. The page count is known from the second
        // pass of the layout, which wrote the sheet anew.
        const QString above1 = QStringLiteral("科室：药剂科    制表日期：2018.02.16");
        // The two labels below the grid lie 5 units apart in height (2850 and 2855) and still form
        // one line, joined by four spaces in a single merged cell; the pair above, at 190 and 195,
        // is treated alike.
        const QString below = QStringLiteral("制表人：张三    共2页");
        // The footers follow from amounts of 2 * n: rows 1 to 12 give 156, rows 13 to 15 give 84,
        // and the total on the last page is 240.
        QHash<QString, QString> expected{
            {"A1", "药品出库单"}, {"A2", above1}, {"A3", "药品"}, {"C3", "金额"}, {"A4", "编码"}, {"B4", "名称"},
            {"A17", "小计"}, {"C17", "156"}, {"A18", below},
            {"A19", "药品出库单"}, {"A20", above1}, {"A21", "药品"}, {"C21", "金额"}, {"A22", "编码"}, {"B22", "名称"},
            {"A26", "小计"}, {"C26", "84"}, {"A27", "合计"}, {"C27", "240"}, {"A28", below}};
        for (int n = 1; n <= 15; ++n) {
            // Details start below two title and two caption rows: n = 1 is row 5 and n = 12 row
            // 16. The second page starts at row 19, so its first detail, n = 13, is row 23.
            const int row = n <= 12 ? 4 + n : 10 + n;
            expected.insert(QStringLiteral("A%1").arg(row), QString::number(n));
            expected.insert(QStringLiteral("B%1").arg(row), QStringLiteral("品%1").arg(n));
            expected.insert(QStringLiteral("C%1").arg(row), QString::number(2 * n));
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(book.cells.value(it.key()), it.value());
        // The loop above only finds wrong or missing cells; comparing the counts catches surplus
        // ones.
        QCOMPARE(book.cells.size(), expected.size());
        // Codes, amounts and footer sums are number cells; names and captions texts.
        for (const char *ref : {"A5", "C5", "C16", "A25", "C17", "C27"})
            QVERIFY2(book.numbers.contains(QLatin1String(ref)), ref);
        for (const char *ref : {"B5", "A4", "A17", "A18"})
            QVERIFY2(!book.numbers.contains(QLatin1String(ref)), ref);
        QStringList merges = book.merges;
        // Sorting makes the check independent of the order in the file. It is by character, so
        // "A18:C18" comes before "A1:C1", because a digit sorts before the colon; new entries must
        // be placed accordingly.
        merges.sort();
        QCOMPARE(merges, (QStringList{"A18:C18", "A19:C19", "A1:C1", "A20:C20", "A21:B21", "A28:C28", "A2:C2",
                                      "A3:B3", "C21:C22", "C3:C4"}));
        // The break's id is the number of rows above it: 18 rows belong to the first page, and A19
        // opens the second.
        QCOMPARE(book.breaks, QList<int>{18});
        // Heights: the first title reaches down from the paper's top (80 + 90 units), a caption
        // level is its cell (60 - 6), a detail row its 60 units.
        QCOMPARE(book.heights.value(1), QStringLiteral("47.85"));
        QCOMPARE(book.heights.value(3), QStringLiteral("15.2"));
        QCOMPARE(book.heights.value(5), QStringLiteral("16.9"));
        QCOMPARE(sheet.sheet().columnWidth(1), 11064);  // 800 units

        // Fonts, alignment and frame as the sheet holds them.
        const Sheet &s = sheet.sheet();
        // The template gives the title the font 黑体, yet the sheet is expected to carry 宋体, so the
        // name is not passed on unchanged, while size and bold are.
        QCOMPARE(s.format(0, 0).fontName, QStringLiteral("宋体"));
        QCOMPARE(s.format(0, 0).fontSize, 16.0);
        QVERIFY(s.format(0, 0).bold);
        QCOMPARE(s.format(0, 0).horizontal, Qt::AlignHCenter);
        QCOMPARE(s.format(1, 0).horizontal, Qt::AlignLeft);
        QVERIFY(s.format(2, 0).bold && s.format(2, 0).wordWrap);
        QCOMPARE(s.format(4, 2).horizontal, Qt::AlignRight);
        QVERIFY(!s.format(4, 2).bold);
        QCOMPARE(s.format(4, 2).vertical, Qt::AlignVCenter);
        // The frame belongs to the grid alone: the title rows 0 and 1 have no lines, row 2 opens
        // it, row 16 with the page footer closes it, and row 17 below is free again.
        QVERIFY(!s.lineLeft(0, 0) && !s.lineLeft(1, 0));
        QVERIFY(s.lineAbove(2, 0) && s.lineLeft(2, 0) && s.lineRight(4, 2) && s.lineAbove(5, 1));
        QVERIFY(s.lineBelow(16, 0) && !s.lineLeft(17, 0));
    }

    // What a detail text becomes in the file: a number showing the page's decimals, or a text.
    void detailNumbersStayNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("amount") << "12.50" << true << "0.00";
        QTest::newRow("negative") << "-0.05" << true << "0.00";
        QTest::newRow("integer") << "156" << true << "0";
        QTest::newRow("zero") << "0" << true << "0";
        // A text stays a text where a number cell would change what is read: 007 would lose its
        // zeros, 1E5 would turn into 100000, and an 18-digit code exceeds the 15 significant
        // digits a spreadsheet keeps.
        QTest::newRow("code with leading zero") << "007" << false << "";
        QTest::newRow("identity number") << "110101199003071234" << false << "";
        QTest::newRow("grouped") << "1,234.50" << false << "";
        QTest::newRow("exponent") << "1E5" << false << "";
        QTest::newRow("name") << "品1" << false << "";
        QTest::newRow("blank") << "" << false << "";
    }
    void detailNumbersStayNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(QString, pattern);
        // Feeds the sheet directly, without template or layout: one caption row, then a body of
        // one row. The caption takes row 0, so the detail is row 1 in the sheet and A2 in the
        // file.
        TemplateSheet sheet;
        sheet.beginCaptions(1, {}, 60);
        sheet.addCaption(0, 0, 0, 0, QStringLiteral("金额"));
        sheet.endCaptions(1, QStringLiteral("宋体"), 9, {}, 0);
        sheet.beginBody(1);
        sheet.addRow(60);
        sheet.setCell(0, text);
        // The 1 is the column's alignment code, the same value the template's amount column has,
        // and it yields right alignment below, for texts and blanks too.
        sheet.endBody({1}, QStringLiteral("宋体"), 9, {}, {});
        const Sheet &s = sheet.sheet();
        QCOMPARE(s.cell(1, 0).value.has_value(), number);
        QCOMPARE(s.text(1, 0), text);
        QCOMPARE(s.format(1, 0).pattern, pattern);
        QCOMPARE(s.format(1, 0).horizontal, Qt::AlignRight);  // the column's alignment still applies

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("数.xlsx"));
        QVERIFY(sheet.save(file));
        const Workbook book = readWorkbook(file);
        QCOMPARE(book.numbers.contains(QStringLiteral("A2")), number);
        // Compared as numbers rather than as text, since a number cell need not keep trailing
        // zeros: 12.50 may be stored as 12.5. The check before it has already ended the test if A2
        // is missing.
        if (number)
            QCOMPARE(*ExactNumber::fromText(book.cells.value(QStringLiteral("A2"))), *ExactNumber::fromText(text));
    }

    void exportOffLeavesPagesAndWritesNothing()
    {
        TPrintTemplate tpl;
        QVERIFY2(tpl.LoadTemplate({}, 0, QStringLiteral("B"), kTemplate), qPrintable(tpl.loadError()));
        PageDocument with, without;
        TemplateSheet sheet;
        PaginateTemplate(tpl, with, &sheet);
        PaginateTemplate(tpl, without);
        // Makes sure the first run really exported; otherwise the comparison would set two runs
        // without export against each other.
        QVERIFY(!sheet.isEmpty());
        QCOMPARE(without.pageCount(), with.pageCount());
        for (int p = 0; p < with.pageCount(); ++p) {
            QCOMPARE(without.pageTexts(p), with.pageTexts(p));
            QCOMPARE(without.page(p).items.size(), with.page(p).items.size());
        }
    }

    void failedWriteNamesTheFile_data()
    {
        QTest::addColumn<bool>("laidOut");
        QTest::newRow("folder missing") << true;
        QTest::newRow("nothing laid out") << false;
    }
    void failedWriteNamesTheFile()
    {
        QFETCH(bool, laidOut);
        // Stays empty in the second data row, where the folder exists and the refusal can only
        // come from there being nothing to save. In the first row the sheet is filled and the path
        // leads into a folder that was never created.
        TemplateSheet sheet;
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("导出.xlsx"));
        if (laidOut) {
            TPrintTemplate tpl;
            QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), kTemplate));
            PageDocument doc;
            PaginateTemplate(tpl, doc, &sheet);
            file = dir.filePath(QStringLiteral("没有的目录/导出.xlsx"));
        }
        QString error;
        QVERIFY(!sheet.save(file, &error));
        QVERIFY2(error.contains(file), qPrintable(error));
        QVERIFY(!QFileInfo::exists(file));
    }

private:
    // A one-record template whose grid of 15 rows fills a page of 12 and one of 3: a bold title
    // and a line of two items above the grid, a line below it, captions on two levels ("药品"
    // over code and name, "金额" down both), page and total footers with the sum of the amounts.
    void addTemplate()
    {
        // Bound to :id in each statement, which ties the header, labels, grid and columns to one
        // template.
        const QVariantMap id{{QStringLiteral("id"), kTemplate}};
        auto run = [&](const QString &sql) { m_dm->execute(sql, id); };
        run(QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_NAMECN, F_SQL, F_WIDTH, F_HEIGHT, F_MENUSHOW)"
                           " values ('B', :id, '药品出库单', 'select 1 as K', 210, 297, 1)"));
        run(QStringLiteral("insert into T_CTLTEMP1 (F_SYSID, F_TEMPID, F_SEQUENCE) values ('B', :id, 1)"));
        // The title is 2100 wide on paper of width 210, so positions are ten times finer than the
        // paper size. The last label has no caption; its text comes from the field XT_TOTALPAGE.
        run(QStringLiteral(
            "insert into T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_FONTNAME, F_FONTSIZE,"
            " F_FONTSTYLE, F_HALIGN, F_VALIGN, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT) values"
            " ('B', :id, 1, 'Title', '药品出库单', null, '黑体', 16, '10', '2', '2', 0, 80, 2100, 90),"
            " ('B', :id, 2, 'Dept', '科室：药剂科', null, '宋体', 10, '00', '0', '2', 150, 190, 800, 50),"
            " ('B', :id, 3, 'Day', '制表日期：2018.02.16', null, '宋体', 10, '00', '1', '2', 1100, 195, 800, 50),"
            " ('B', :id, 4, 'Maker', '制表人：张三', null, '宋体', 10, '00', '0', '2', 150, 2850, 800, 50),"
            " ('B', :id, 5, 'Pages', '', 'XT_TOTALPAGE', '宋体', 10, '00', '1', '2', 1100, 2855, 800, 50)"));
        // The height of 840 sets the page break: two caption rows of 60 leave 720, which is twelve
        // detail rows of 60, so 15 records need a second page. The doubled quotes are one quote
        // each inside the SQL text.
        run(QStringLiteral(
            "insert into T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_FIXROWS, F_LEFT, F_TOP, F_WIDTH,"
            " F_HEIGHT, F_FIXHEIGHT, F_DETAILHEIGHT) values ('B', :id, 1, 'Items',"
            " 'select n as BH, ''品'' || n as MC, 2 * n as JE from generate_series(1, 15) n order by n',"
            " 2, 150, 300, 1800, 840, 60, 60)"));
        // The first column's 小计|合计 names the page footer and the total footer. 金额 has a single
        // level and so fills both caption rows, and its data type of 2 goes with the column whose
        // sums are expected.
        run(QStringLiteral(
            "insert into T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, F_COLALIGN,"
            " F_COLWIDTH, F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME) values"
            " ('B', :id, 1, 0, '药品|编码', 'BH', 0, 200, 2, 0, '小计|合计'),"
            " ('B', :id, 1, 1, '药品|名称', 'MC', 0, 800, 2, 0, null),"
            " ('B', :id, 1, 2, '金额', 'JE', 1, 300, 2, 2, null)"));
    }

    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and is not owned; it is set in initTestCase, before init first uses it
    // through addTemplate.
    TfrmDB *m_dm = nullptr;
};

QV_TEST(TestTemplateSheet);
#include "tst_template_sheet.moc"
