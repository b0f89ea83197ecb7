/*
 * Exercises template printing from stored SQL to finished pages, in three layers. The first two
 * test classes build templates, grids and rows in memory and check the text languages and the
 * layout rules; the third loads templates through a database fixture. The common path is that
 * parameters are bound into the SQL, the result rows feed the layout, and the layout fills a
 * PageDocument whose items and texts the checks read back. The database class shares one fixture,
 * one data module pointer and one item count, which initTestCase sets before the other tests use
 * them. Parameter questions go through a process-wide asker that cleanup clears after each test.
 */
#include <QFontInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/binding.h"
#include "reporting/print_template.h"
#include "reporting/template_fields.h"
#include "reporting/template_layout.h"
#include "reporting/template_sql.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/test_registry.h"

namespace {

// Hour, minute and second have one digit each, so a time text that lost its zero padding would not
// match 09:05:07.
const QDateTime kNow(QDate(2018, 2, 16), QTime(9, 5, 7));

// Keeps page order and duplicates, so callers can count how often a text was printed in the whole
// document.
QStringList allTexts(const PageDocument &doc)
{
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p)
        texts += doc.pageTexts(p);
    return texts;
}

// The heights of the thin horizontal lines of a page (detail rules, change lines), in order.
QList<int> thinRules(const PageDocument &doc, int page)
{
    QList<int> rules;
    // Pen width 1 leaves out thicker lines; the grids built in these tests set borderWidth to 3
    // for that reason to hold. With dy() of 0 both ends share one height, so y1 stands for the
    // whole line.
    for (const PageItem &item : doc.page(page).items)
        if (item.kind == PageItem::Kind::Line && item.penWidth == 1 && item.line.dy() == 0)
            rules.append(item.line.y1());
    return rules;
}

// A grid of one shown column "MC" and the hidden columns `hidden` captioned "打印横线", without
// caption rows or vertical lines.
TxxGrid ruledGrid(const QStringList &hidden = {})
{
    // The height of 600 holds ten rows of the least height 60, and with no caption row the first
    // detail row ends at 60. The expected rule positions in the tests are multiples derived from
    // this.
    TxxGrid g;
    g.width = 1000;
    g.height = 600;
    g.detailHeight = 60;
    g.printHeader = false;
    g.printVLine = false;
    g.borderWidth = 3;
    TxxGridCol name;
    name.captions = {{"名称", false}};
    name.field = QStringLiteral("MC");
    name.width = 300;
    g.columns = {name};
    for (const QString &field : hidden) {
        TxxGridCol c;
        c.captions = {{"打印横线", false}};
        c.field = field;
        // A hidden column takes no space on the page but its text still decides where a change
        // line is drawn.
        c.visible = false;
        g.columns.append(c);
    }
    return g;
}

}  // namespace

// The tokenizer and binder of stored SQL, and the placeholder and expression languages.
class TestTemplateTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A name inside a comment or a quoted identifier belongs in neither list. Both lists keep the
    // order of the statement.
    void findsParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("outside");
        QTest::addColumn<QStringList>("inside");
        QTest::newRow("plain") << "select * from t where a=:ID and b=:IDX" << QStringList{"ID", "IDX"} << QStringList{};
        // The double colon of a cast starts no parameter, and it also ends the name before it:
        // ":d::date" yields d alone.
        QTest::newRow("cast") << "select :d::date, x::text from t where y = :ID::int"
                              << QStringList{"d", "ID"} << QStringList{};
        // The doubled quote in 'it''s :no' does not close the literal, so no is still found inside
        // it.
        QTest::newRow("literal") << "select ':XT_YGMC', 'it''s :no' from t where c=:c"
                                 << QStringList{"c"} << QStringList{"XT_YGMC", "no"};
        QTest::newRow("comments") << "select 1 -- :a\n/* :b /* :c */ :d */ from t where e=:e"
                                  << QStringList{"e"} << QStringList{};
        // A colon followed by "=" or by a digit starts no name, which keeps PL/pgSQL assignments
        // and times such as 12:30 intact.
        QTest::newRow("assignment and time") << "do $$ begin x := 1; end $$; select '12:30', :t"
                                             << QStringList{"t"} << QStringList{};
        QTest::newRow("quoted identifier") << "select \"a:b\" from t where k = :K" << QStringList{"K"} << QStringList{};
        QTest::newRow("chinese name") << "select :科室 from t" << QStringList{"科室"} << QStringList{};
        // The lone quote between the $q1$ tags is plain content. Taken as the start of a string,
        // it would hide :b.
        QTest::newRow("dollar tag with a digit") << "select $q1$it's :a$q1$ x, :b" << QStringList{"b"}
                                                 << QStringList{"a"};
        // A dollar sign within an identifier opens no dollar quote. If $b$ were read as a tag,
        // everything after it, :k included, would count as literal text.
        QTest::newRow("dollar inside a name") << "select a$b$c, 'x' from t where k = :k" << QStringList{"k"}
                                              << QStringList{};
        // The SQL is E'it\'s :a'. In an escape string the backslash keeps the next quote from
        // closing it, so :a is inside and :b outside.
        QTest::newRow("escape string") << "select E'it\\'s :a', :b" << QStringList{"b"} << QStringList{"a"};
        // The e that ends "name" is no E prefix. The literal is therefore a standard one holding a
        // single backslash, and it closes at the quote right after it.
        QTest::newRow("type name ending in e") << "select name'\\' x, :b" << QStringList{"b"} << QStringList{};
    }
    void findsParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, outside);
        QFETCH(QStringList, inside);
        QStringList gotOutside, gotInside;
        for (const SqlParamToken &t : findSqlParams(sql))
            (t.inLiteral ? gotInside : gotOutside).append(t.name);
        QCOMPARE(gotOutside, outside);
        QCOMPARE(gotInside, inside);
    }

    void bindsWholeNames()
    {
        // The last field of a value allows it to be pasted into a literal. The lower-case :id is
        // there to show that names match without regard to case, and :IDX that a name is never
        // matched by its beginning.
        const BoundSql b = bindTemplateSql(
            QStringLiteral("select ':XT_YGMC' n, :XT_YGMC m, E'\\\\:XT_YGMC' e from t where a=:ID and b=:IDX and c=:id -- :ID"),
            {{QStringLiteral("ID"), 1, false}, {QStringLiteral("IDX"), 2, false},
             {QStringLiteral("XT_YGMC"), QStringLiteral("O'Br\\ien"), true}});
        // Bind names are numbered by first use outside literals: XT_YGMC gets 1, ID 2, IDX 3, and
        // the later :id reuses 2. The standard literal doubles only the quote of the pasted text,
        // while the E string doubles its backslash too. The comment at the end becomes blanks of
        // the same length, so its :ID is not bound.
        QCOMPARE(b.sql, QStringLiteral("select 'O''Br\\ien' n, :qv_p1 m, E'\\\\O''Br\\\\ien' e from t where a=:qv_p2 and "
                                       "b=:qv_p3 and c=:qv_p2       "));
        QCOMPARE(b.params.value("qv_p1").toString(), QStringLiteral("O'Br\\ien"));
        QCOMPARE(b.params.value("qv_p2").toInt(), 1);
        QCOMPARE(b.params.value("qv_p3").toInt(), 2);
        QVERIFY(b.literalSubstituted);
        // A name without a value is reported in missing instead of being dropped silently.
        QCOMPARE(bindTemplateSql(QStringLiteral("select :a, :b"), {{QStringLiteral("a"), 1, false}}).missing,
                 QStringList{"b"});
        // QtSql scans for quotes and names without knowing dollar quotes, E'' escapes or array
        // slices: they are written so that it reads them as the server does.
        const BoundSql rewritten = bindTemplateSql(
            QStringLiteral("select $q1$it's :XT_YGMC$q1$ as \"it's\", E'\\'', a[1:2], :XT_YGMC"),
            {{QStringLiteral("XT_YGMC"), QStringLiteral("O'Neil"), true}});
        // The dollar-quoted text becomes a standard literal with doubled quotes, and \' in the E
        // string becomes ''. The slice 1:2 gains a blank after the colon so that :2 cannot be read
        // as a parameter name.
        QCOMPARE(rewritten.sql, QStringLiteral("select 'it''s O''Neil' as \"it's\", E'''', a[1: 2], :qv_p1"));
        QVERIFY(!rewritten.needsStandardStrings);
        // Turned into a standard literal, a\b keeps its backslash, which the server reads as a
        // plain character only while standard_conforming_strings is on. The previous statement
        // puts no backslash into a standard literal and needs nothing.
        QVERIFY(bindTemplateSql(QStringLiteral("select $$a\\b$$"), {}).needsStandardStrings);
        // Without the blank, ":E" would look like a parameter named E.
        QCOMPARE(bindTemplateSql(QStringLiteral("select a[1:E'2']"), {}).sql, QStringLiteral("select a[1: E'2']"));
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Offsets count days from the 16th of the fixed clock: +1 gives the 17th here, and -7
        // gives the 9th in the next row. XT_DAY and XT_DATE differ in their written form.
        QTest::newRow("day+1") << "XT_DAY+1" << "2018年02月17日";
        QTest::newRow("lower date-7") << "xt_date-7" << "2018.02.09";
        // An offset of zero gives an empty text, not today's date, and so does an offset that is
        // no number.
        QTest::newRow("day+0") << "XT_DAY+0" << "";
        QTest::newRow("day+X") << "XT_DAY+X" << "";
        QTest::newRow("time ignores offset") << "XT_TIME+3" << "09:05:07";
        QTest::newRow("now") << "XT_NOW" << "2018年02月16日 09:05:07";
        QTest::newRow("user") << "XT_YGXM" << "张三";
        // The department number is stored as 012; the leading zero is not printed.
        QTest::newRow("dept number") << "XT_BMBM" << "12";
        // What follows CS_ is looked up among the template's parameters without regard to case,
        // and the display text is returned. Both KSMC and ksmc match here, so the first in the
        // list, 外科, wins.
        QTest::newRow("CS first match") << "cs_ksmc" << "外科";
        QTest::newRow("CS unknown") << "CS_NONE" << "";
        // The number counts the caller's strings from one, and trailing blanks are cut: "一  "
        // prints as 一. A null string and a number past the end both give an empty text.
        QTest::newRow("DY_1") << "DY_1" << "一";
        QTest::newRow("DY_2 empty") << "DY_2" << "";
        QTest::newRow("DY_9 none") << "DY_9" << "";
        QTest::newRow("too short") << "XT_" << "";
        QTest::newRow("other prefix") << "AB_DAY" << "";
    }
    void placeholders()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // The user name and department number are read from session state and not from the
        // template, so they are set again for every row.
        CurUserName = QStringLiteral("张三");
        CurDeptNo = QStringLiteral("012");
        TPrintTemplate tpl;
        // Replacing the clock is what makes the date and time rows independent of the day the test
        // runs.
        tpl.clock = [] { return kNow; };
        tpl.callerStrings = {QStringLiteral("一  "), QString()};
        TSqlParamList a, b;
        a.param.name = QStringLiteral("KSMC");
        a.param.displayText = QStringLiteral("外科");
        b.param.name = QStringLiteral("ksmc");
        b.param.displayText = QStringLiteral("内科");
        tpl.params = {a, b};
        QCOMPARE(ResolvePlaceholder(tpl, name), text);
    }

    void fieldExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        // An empty field counts as 0 in a sum, so 10 + 0 is 10.
        QTest::newRow("sum with empty field") << "A+EMPTY" << "10";
        // A name that is no field counts as 0 as well, and the blanks around the 3 are ignored: 0
        // - 3 is -3.
        QTest::newRow("difference, first part no field") << "nofield-B" << "-3";
        // A quotient is rounded to two decimals: 3.333... becomes 3.33.
        QTest::newRow("ten by three") << "A/B" << "3.33";
        // Dividing by zero returns the dividend as it is. Rounded to two decimals like an ordinary
        // quotient, 0.125 could not keep its third digit.
        QTest::newRow("zero divisor unrounded") << "C/ZERO" << "0.125";
        QTest::newRow("text divisor counts 1") << "A/NAME" << "10";
        // 10 * 3 * 0.125 is 3.75; the lower-case names find the upper-case fields.
        QTest::newRow("product") << "a*b*c" << "3.75";
        // Concatenation has no string syntax of its own: a part that is no field is copied as
        // written, quotes included.
        QTest::newRow("concatenation keeps quotes") << "NAME||'号'" << "王五'号'";
        // The expression is split at the minus first. What stands to the right, "B||NAME", names
        // no field and counts as 0, which leaves 10.
        QTest::newRow("minus wins over concatenation") << "A-B||NAME" << "10";
        QTest::newRow("plain field right-trimmed") << "name" << "王五";
        // A bare number picks one of the caller's strings, counted from one, before any field is
        // considered.
        QTest::newRow("digit names caller string") << "2" << "乙";
        QTest::newRow("tiny number") << "TINY" << "0.00001";
        // The plain field above shows its stored text, while a computed value goes through number
        // formatting, which switches to an exponent for 1E-10.
        QTest::newRow("tiny product in exponent form") << "TINY*TINY" << "1E-10";
    }
    void fieldExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        TPrintTemplate tpl;
        tpl.callerStrings = {QStringLiteral("甲"), QStringLiteral("乙")};
        TemplateDataSet q;
        // The blanks around 3 and after 王五 are deliberate: numbers must be read despite them, and
        // plain texts must lose the trailing ones.
        q.setRows({"A", "B", "C", "ZERO", "EMPTY", "NAME", "TINY"},
                  {{"10", " 3 ", "0.125", "0", "", "王五  ", "0.00001"}});
        QCOMPARE(EvalFieldExpression(tpl, q, expression), text);
    }

    // In the accumulators the first index is the footer, 0 for the page and 1 for the total, and
    // the second matches the column's data type. A value stored under another type's slot would
    // not be found by these expressions.
    void footerExpressions()
    {
        TxxGrid g;
        TxxGridCol a, b, c;
        a.field = QStringLiteral("JE1");
        a.dataType = 2;
        a.accumulators[1][2] = 1.005;
        b.field = QStringLiteral("JE2");
        b.dataType = 2;
        b.accumulators[1][2] = 2.0;
        c.field = QStringLiteral("RS");
        c.dataType = 1;
        c.accumulators[1][1] = 4;
        g.columns = {a, b, c};
        // The unknown name adds 0, and the sum 3.005 is shown as 3: no third decimal and no
        // trailing zeros remain.
        QCOMPARE(EvalFooterExpression(g, QStringLiteral("JE1+je2+nothing"), FooterRow::Total), QStringLiteral("3"));
        QCOMPARE(EvalFooterExpression(g, QStringLiteral("JE2/RS"), FooterRow::Total), QStringLiteral("0.5"));
        // A part that is no column is appended as written, here the unit after the count.
        QCOMPARE(EvalFooterExpression(g, QStringLiteral("RS||人"), FooterRow::Total), QStringLiteral("4人"));
        // Only the total accumulators were filled, so the page footer of the same column has
        // nothing to show.
        QCOMPARE(EvalFooterExpression(g, QStringLiteral("JE2"), FooterRow::Page), QString());
    }

    void rowsPerPage()
    {
        // Two caption rows of 80 leave 1840 of the 2000, and 1840 / 60 is 30.67, cut down to 30
        // whole rows.
        QCOMPARE(TemplateRowsPerPage(2000, 2, 80, 60), 30);
        // A detail height of 0 cannot serve as the divisor; the function still has to return a
        // usable row count.
        QCOMPARE(TemplateRowsPerPage(2000, 2, 80, 0), 20);
    }

    void captionLevels()
    {
        QList<TxxGridCol> cols(3);
        cols[0].captions = {{"a", false}, {"b", false}, {"c", false}};
        cols[1].captions = {{"x", false}};
        cols[2].captions = {{"y", false}, {"", false}};
        // The deepest column sets the level count, three here, and shorter columns are filled up
        // with their own caption. Equal captions on neighbouring levels are what later lets the
        // header merge them into one cell.
        EqualiseCaptionLevels(cols);
        QCOMPARE(cols[1].captions.size(), 3);
        for (const TGridHead &h : cols[1].captions)
            QCOMPARE(h.caption, QStringLiteral("x"));
        // The empty second caption is not what gets copied down; the added third level carries y.
        QCOMPARE(cols[2].captions.at(2).caption, QStringLiteral("y"));
    }
};

// Cell text fitting and the fonts of templates, without a database.
class TestTemplateCells : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shrinksThenCuts()
    {
        TPrintTemplate tpl;
        PageDocument doc;
        TemplateLayout layout(tpl, doc);
        const QFont font = TemplateFont(QStringLiteral("宋体"), 12, {});
        // Lengths are tenths of a millimetre, so a 12 point character is about 42 wide and these
        // 13 need about 550, too much for one line of 300. At 6 points they need about 275 and
        // fit.
        const QString medium = QStringLiteral("门诊收费项目名称较长的一行");
        // These 84 characters need about 1780 at 6 points, six lines of 300, while the cell of
        // height 60 has no room for six. Shrinking alone therefore cannot be enough.
        const QString huge = QString(QStringLiteral("很长的备注文字")).repeated(12);
        layout.DrawCellText(QStringLiteral("短"), QRect(0, 0, 400, 60), font, 0, Qt::black);
        layout.DrawCellText(medium, QRect(0, 100, 300, 70), font, 0, Qt::black);
        layout.DrawCellText(huge, QRect(0, 200, 300, 60), font, 2, Qt::black);
        const QList<PageItem> &items = doc.page(0).items;
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].font.pointSize(), 12);
        QCOMPARE(items[0].text, QStringLiteral("短"));
        QVERIFY(items[1].font.pointSize() < 12);
        // Six points is the smallest size tried; text is cut only when it does not fit even at
        // that size.
        QVERIFY(items[1].font.pointSize() >= 6);
        QCOMPARE(items[1].text, medium);
        QCOMPARE(items[2].font.pointSize(), 6);
        // The ellipsis marks the cut. It appears together with the smallest font and not at a
        // larger size.
        QVERIFY(items[2].text.endsWith(QStringLiteral("…")));
        QVERIFY(items[2].text.size() < huge.size());
        // The alignment code 2 passed for this text means centred.
        QVERIFY(items[2].flags & Qt::AlignHCenter);
        // A row grows to the height its longest text needs.
        QVERIFY(layout.MeasureCellHeight(huge, QRect(0, 0, 300, 60), font) > 60);
        // The height of the given rectangle is the minimum, so a short text never makes a row
        // lower.
        QCOMPARE(layout.MeasureCellHeight(QStringLiteral("短"), QRect(0, 0, 300, 60), font), 60);
    }

    void songTiMapsToChineseFace()
    {
        const QFont f = TemplateFont(QStringLiteral("宋体"), 9, {true, false});
        // QFont holds the requested family, whereas QFontInfo tells which installed face was
        // matched. The check needs the latter, as it is about Chinese characters having a real
        // face to print with.
        const QString family = QFontInfo(f).family();
        QVERIFY2(family == u"WenQuanYi Zen Hei" || family.startsWith(u"Noto Sans CJK"), qPrintable(family));
        QVERIFY(f.bold());
        // 9 points are 9 * 254 / 72 = 31.75 tenths of a millimetre, rounded up to 32.
        QCOMPARE(TemplateLineHeight(9), 32);
    }

    void changeIntervalAndFillLines()
    {
        TPrintTemplate tpl;
        TxxGrid g;
        g.width = 1000;
        g.height = 600;
        g.detailHeight = 60;
        g.printHeader = false;
        g.printVLine = false;
        // Asks for a rule after every fifth row, counted independently of the groups.
        g.interval = 5;
        g.fillAll = true;
        g.borderWidth = 3;
        TxxGridCol name, group;
        name.captions = {{"名称", false}};
        name.field = QStringLiteral("MC");
        name.width = 600;
        group.captions = {{"打印横线", false}};
        group.field = QStringLiteral("ZB");
        group.visible = false;
        g.columns = {name, group};
        tpl.grids = {g};
        // Seven rows of 60 end at 60, 120 and so on to 420, which leaves room for three more rows
        // in the grid of 600.
        tpl.detailQuery.setRows({"MC", "ZB"}, {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}, {"b2", "B"}, {"b3", "B"},
                                               {"c1", "C"}, {"c2", "C"}});
        PageDocument doc;
        TemplateLayout layout(tpl, doc);
        layout.DrawGridPages();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageTexts(0), (QStringList{"a1", "a2", "b1", "b2", "b3", "c1", "c2"}));
        QList<int> rules;
        for (const PageItem &item : doc.page(0).items)
            if (item.kind == PageItem::Kind::Line && item.penWidth == 1 && item.line.dy() == 0)
                rules.append(item.line.y1());
        // Group ends after rows 2, 5 and 7; the fifth row's interval line; three fill rows.
        QCOMPARE(rules, (QList<int>{120, 300, 300, 420, 480, 540, 600}));
    }

    void changeLineKeyFromLastColumn()
    {
        // The key is the text of the last change-line column; every change-line column is held
        // against it.
        TPrintTemplate tpl;
        TxxGrid g = ruledGrid({QStringLiteral("G1"), QStringLiteral("G2")});
        // Without the ordinary row rules, what thinRules finds comes from the change lines alone.
        g.printHLine = false;
        tpl.grids = {g};
        tpl.detailQuery.setRows({"MC", "G1", "G2"}, {{"r1", "A", "B"}, {"r2", "B", "B"}, {"r3", "B", "C"}});
        PageDocument doc;
        TemplateLayout layout(tpl, doc);
        layout.DrawGridPages();
        // After r1 the key is B, its G2. Both columns of r2 read B, so no line appears at 60,
        // although G1 went from A to B. After r2 the key is again B, and G2 of r3 is C, which puts
        // a line at 120. The line at 180 closes the last group.
        QCOMPARE(thinRules(doc, 0), (QList<int>{120, 180}));
    }

    void fillRowsTakeLastRowHeight()
    {
        TPrintTemplate tpl;
        TxxGrid g = ruledGrid();
        g.fillAll = true;
        tpl.grids = {g};
        // The short row keeps the height 60 and the long one grows, so the two possible heights
        // for the fill rows can be told apart.
        tpl.detailQuery.setRows({"MC"}, {{"短"}, {QString(QStringLiteral("很长的备注文字")).repeated(6)}});
        PageDocument doc;
        TemplateLayout layout(tpl, doc);
        layout.DrawGridPages();
        const QList<int> rules = thinRules(doc, 0);
        QVERIFY(rules.size() >= 2);
        // The first rule ends row one and the second ends row two, so their distance is the height
        // of the last record's row.
        const int tall = rules.at(1) - rules.at(0);
        QVERIFY2(tall > g.detailHeight, "the long text makes its row taller");
        QList<int> expected{g.detailHeight, g.detailHeight + tall};
        // A fill row that ends exactly at the bottom of the grid still counts; one that would
        // cross it is not started.
        while (expected.last() + tall <= g.height)
            expected.append(expected.last() + tall);
        QCOMPARE(rules, expected);
    }

    void cellMatrix()
    {
        TPrintTemplate tpl;
        // In this model each record fills one cell of a 2 by 3 matrix, and the label positions are
        // relative to the cell.
        tpl.model = 1;
        tpl.modelColCount = 2;
        tpl.modelRowCount = 3;
        tpl.pageWidth = 210;
        tpl.pageHeight = 297;
        TxxLabel label;
        label.field = QStringLiteral("XM");
        label.left = 10;
        label.top = 20;
        label.width = 300;
        label.height = 50;
        tpl.labels = {label};
        QList<QVariantList> rows;
        // Seven records are one more than the six cells of a page, so the last one has to open a
        // second page.
        for (int i = 1; i <= 7; ++i)
            rows.append({QStringLiteral("病人%1").arg(i)});
        tpl.mainQuery.setRows({"XM"}, rows);
        PageDocument doc;
        PaginateTemplate(tpl, doc);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pageTexts(1), QStringList{"病人7"});
        const QList<PageItem> &cells = doc.page(0).items;
        QCOMPARE(cells.size(), 6);
        // The page of 210 by 297 mm gives cells of 2100 / 2 = 1050 by 2970 / 3 = 990. Record two
        // stands to the right of record one, so cells are filled across before down.
        QCOMPARE(cells.at(1).rect.topLeft(), QPoint(1050 + 10, 20));
        // The fifth record, index 4, is the first cell of the third row: 2 * 990 plus the label's
        // own top of 20.
        QCOMPARE(cells.at(4).rect.topLeft(), QPoint(10, 2 * 990 + 20));

        // Six records fill one page exactly: no empty page follows.
        tpl.mainQuery.setRows({"XM"}, rows.mid(0, 6));
        // The same document is passed again, and the count of 1 shows that pagination replaces the
        // earlier pages instead of adding to them.
        PaginateTemplate(tpl, doc);
        QCOMPARE(doc.pageCount(), 1);
    }

    void mergesCaptionsAcrossHiddenColumn()
    {
        TPrintTemplate tpl;
        TxxGrid g;
        g.left = 0;
        g.top = 0;
        g.width = 2000;
        g.height = 1000;
        g.fixHeight = 60;
        g.detailHeight = 60;
        auto col = [](const QString &caption, bool visible) {
            TxxGridCol c;
            // A bar separates the caption levels from top to bottom.
            for (const QString &s : caption.split(u'|'))
                c.captions.append({s, false});
            c.width = 200;
            c.visible = visible;
            return c;
        };
        // 收入 is equal on both levels and in two columns parted only by a hidden one, so it merges
        // down and across. 人数 merges across the top level, with 门诊 and 住院 below it.
        g.columns = {col("收入|收入", true), col("隐藏|x", false), col("收入|收入", true), col("人数|门诊", true),
                     col("人数|住院", true)};
        tpl.grids = {g};
        PageDocument doc;
        TemplateLayout layout(tpl, doc);
        // Column fitting comes first and works on the very grid the header is then drawn from.
        layout.FitGridColumns(tpl.grids[0]);
        layout.DrawGridHeader(tpl.grids[0], {0, 0});
        const QStringList texts = doc.pageTexts(0);
        // Each merged block prints its caption once, and the hidden column's captions do not
        // appear at all.
        QCOMPARE(texts, (QStringList{"收入", "人数", "门诊", "住院"}));
        const PageItem *merged = qvtest::findText(doc, 0, QStringLiteral("收入"));
        QVERIFY(merged);
        QVERIFY(merged->rect.width() > 300);  // two columns, the hidden one not counted
    }
};

// Demo templates loaded from the test database and laid out.
class TestPrintTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The fixture must be up before its data module is taken, and sign-on needs both. The user
        // named here is the one later expected on the printed slip.
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        qvtest::SignOnUser demo;
        demo.userName = QStringLiteral("演示用户");
        QV_VERIFY_OK(m_fx.signOn(demo));
        m_items = m_dm->queryValue(QStringLiteral("select count(*) from BM_YYSFXM where FLAG00 = '1'")).toInt();
        // More than twelve items are needed because the price list has twelve rows to a page; with
        // fewer there would be no page break to check.
        QVERIFY(m_items > 12);
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // The asker is static and one test installs a lambda that refers to its own local
        // variables. QtTest runs cleanup after a failed test too, so the lambda cannot outlive
        // them into the next test.
        TPrintTemplate::setParamAsker({});
        m_fx.cleanupTest();
    }

    void loadsPriceList()
    {
        TPrintTemplate tpl;
        // A preset value answers the parameter in advance, so the load goes through with no asker
        // installed.
        tpl.presetValues.insert(QStringLiteral("状态"), QStringLiteral("1"));
        QVERIFY2(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 902), qPrintable(tpl.loadError()));
        QCOMPARE(tpl.templateName, QStringLiteral("收费项目价格表"));
        QCOMPARE(tpl.rowsPerPage, 12);
        QCOMPARE(tpl.exportFlag, 1);
        QCOMPARE(tpl.labels.size(), 3);
        QCOMPARE(tpl.labels.first().name, QStringLiteral("TitleDesign"));
        QCOMPARE(tpl.params.size(), 2);
        // The date parameter is filled from the template's clock, in the dotted form.
        QCOMPARE(tpl.params.at(1).param.value, tpl.clock().toString(QStringLiteral("yyyy.MM.dd")));
        QCOMPARE(tpl.sqlList.size(), 1);
        QCOMPARE(tpl.grids.size(), 1);
        const TxxGrid &g = tpl.grids.first();
        QCOMPARE(g.columns.size(), 5);
        QCOMPARE(g.columns.at(3).captions.size(), 2);
        QCOMPARE(g.columns.at(3).captions.at(1).caption, QStringLiteral("单价"));
        // The first accumulator index is the footer row, page then total; slot 0 holds the text
        // that labels it.
        QCOMPARE(g.columns.at(0).accumulators[0][0].toString(), QStringLiteral("小计"));
        QCOMPARE(g.columns.at(0).accumulators[1][0].toString(), QStringLiteral("合计"));
        QVERIFY(g.hasPageFooter && g.hasTotalFooter);
        QCOMPARE(tpl.detailQuery.recordCount(), m_items);
    }

    void alternativeSqlAndCancel()
    {
        // The asker receives the template and the SQL by reference and may change both. Here it
        // answers the parameter and also swaps in the stored alternative statement; returning true
        // lets the load go on with them.
        TPrintTemplate::setParamAsker([](TPrintTemplate &tpl, QString &sql) {
            tpl.params[0].param.value = QStringLiteral("1");
            sql = tpl.sqlList.first().second;
            return true;
        });
        TPrintTemplate tpl;
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 902));
        // The alternative lists the items whose flag is not 1, although the answer given was 1, so
        // the count proves which statement ran.
        QCOMPARE(tpl.detailQuery.recordCount(),
                 m_dm->queryValue(QStringLiteral("select count(*) from BM_YYSFXM where FLAG00 <> '1'")).toInt());
        // Returning false means the user cancelled: the load fails and no query is opened.
        TPrintTemplate::setParamAsker([](TPrintTemplate &, QString &) { return false; });
        TPrintTemplate cancelled;
        QVERIFY(!cancelled.LoadTemplate({}, 0, QStringLiteral("B"), 902));
        QVERIFY(!cancelled.mainQuery.isOpen());
    }

    void duplicateParameterKeptOnce()
    {
        // The smallest sequence and the smallest id of "科室名称" lie on different rows.
        m_dm->execute(QStringLiteral("insert into T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME)"
                                     " values ('B', 901, 0, 9, '科室名称'), ('B', 901, 5, 0, '科室名称')"));
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("科室名称"), QStringLiteral("科"));
        const bool loaded = tpl.LoadTemplate({}, 0, QStringLiteral("B"), 901);
        // Rolling back before the checks matters, since a failed check leaves the function at once
        // and would skip it.
        m_dm->rollback();
        QVERIFY(loaded);
        QStringList names;
        for (const TSqlParamList &p : tpl.params)
            names.append(p.param.name);
        QCOMPARE(names, (QStringList{"科室名称", "XT_YGMC"}));
        // Of the rows with the same name the one with the lowest sequence is kept, even though its
        // parameter id is the higher one.
        QCOMPARE(tpl.params.first().sequence, 0);
    }

    // Nothing typed for the department is the empty text of the template's own rule: the slip
    // lists every department with staff, as "like '%' || '' || '%'" does.
    void emptyTextParameterMatchesAll()
    {
        MessageRecorder messages;
        TPrintTemplate tpl;
        // A key present in presetValues counts as answered even when its text is null.
        tpl.presetValues.insert(QStringLiteral("科室名称"), QString());
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 901));
        const int expected = m_dm->queryValue(QStringLiteral(
            "select count(*) from BM_BMBM00 b where b.BMMC00 is not null"
            " and exists (select 1 from BM_YGBM00 y where y.BMBH00 = b.BMBH00)")).toInt();
        QVERIFY(expected > 0);
        QCOMPARE(tpl.mainQuery.recordCount(), expected);
        QVERIFY(messages.isEmpty());
    }

    // An empty text stays a text only where the template's rule asks for it; numbers stay NULL.
    void emptyTextsAsConstants()
    {
        // The last field keeps an empty text a text. A is therefore written as '' into the
        // statement, while the null number N remains the single bound parameter.
        const BoundSql texts = bindTemplateSql(QStringLiteral("select :A||'x' as a, 1 as b where coalesce(:N, 0) = 0"),
                                               {{QStringLiteral("A"), QString(), false, true},
                                                {QStringLiteral("N"), QVariant(QMetaType::fromType<double>()), false, true}});
        QVERIFY2(texts.sql.startsWith(QStringLiteral("select ''||'x'")), qPrintable(texts.sql));
        QCOMPARE(texts.params.size(), 1);
        // Without that flag the same empty text is bound as an ordinary parameter.
        const BoundSql plain = bindTemplateSql(QStringLiteral("select :A as a"), {{QStringLiteral("A"), QString()}});
        QCOMPARE(plain.params.size(), 1);
        // NULL || 'x' would be NULL on the server, so getting x back shows that the empty text
        // arrived as a text. The null number passes through coalesce and keeps the row.
        QCOMPARE(m_dm->queryValue(texts.sql, texts.params).toString(), QStringLiteral("x"));
    }

    // A NUL in a placeholder text pasted into a constant is refused with the bind helper's
    // message before anything reaches the server.
    void nulInPastedPlaceholderIsRefused()
    {
        const QString nul = QStringLiteral("张") + QChar(u'\0') + QStringLiteral("三");
        QString expected, refused;
        try {
            // Takes the message from the bind helper itself, so the test compares the two paths
            // and holds no copy of the wording.
            CheckBindValues(QString(), {{QStringLiteral("XT_YGMC"), nul}});
        } catch (const DbError &e) {
            expected = e.message();
        }
        try {
            bindTemplateSql(QStringLiteral("select 'by :XT_YGMC' as a"), {{QStringLiteral("XT_YGMC"), nul, true}});
        } catch (const DbError &e) {
            refused = e.message();
        }
        // Had neither call thrown, both strings would be empty and equal; this check rules that
        // out.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(refused, expected);
    }

    // The demo templates' parameters carry the Chinese names the dialog labels its inputs with.
    void demoParametersNamedInChinese()
    {
        QSqlQuery q = m_dm->open(QStringLiteral("select F_PARAMNAME from T_SQLPARAMS where F_SYSID = 'B' and F_TEMPID in (901, 902, 903)"));
        int asked = 0;
        while (q.next()) {
            const QString name = q.value(0).toString();
            // Placeholder names such as XT_YGMC are filled by the program and are not asked for,
            // so they need no Chinese label.
            if (IsPlaceholderName(name))
                continue;
            ++asked;
            // One character in the range of the common CJK ideographs is enough; digits or Latin
            // letters beside it are accepted.
            QVERIFY2(std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }),
                     qPrintable(name));
        }
        // Without a minimum, an empty result would skip the loop and pass.
        QVERIFY(asked >= 9);
    }

    void typedQuoteIsBoundHarmlessly()
    {
        MessageRecorder messages;
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("科室名称"), QStringLiteral("科' or '1'='1'; drop table T_CTLLABEL; --"));
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 901));
        QVERIFY(messages.isEmpty());
        QVERIFY(tpl.mainQuery.isOpen());
        // The whole text was searched for as a department name, and none contains it. Read as SQL,
        // the or condition would have matched rows.
        QCOMPARE(tpl.mainQuery.recordCount(), 0);
        // The labels of this template are still there, so the drop statement was never run.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from T_CTLLABEL where F_TEMPID = 901")).toInt(), 5);

        // A placeholder value with a quote, pasted into a literal, stays inside it.
        CurUserName = QStringLiteral("O'Neil; drop table T_CTLLABEL");
        TPrintTemplate pasted;
        QList<TSqlParam> values(1);
        values[0].name = QStringLiteral("XT_YGMC");
        values[0].value = CurUserName;
        // The same placeholder takes both routes in one statement: inside the quotes it is pasted
        // with its quote doubled, outside it is bound. Both columns must give back the identical
        // text.
        QVERIFY(pasted.openTemplateQuery(QStringLiteral("select ':XT_YGMC' as a, :XT_YGMC as b"), values, pasted.mainQuery));
        QCOMPARE(pasted.mainQuery.text("a"), CurUserName);
        QCOMPARE(pasted.mainQuery.text("B"), CurUserName);
    }

    void hostileTypedValueStaysAValue_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("typed");
        // Each statement hides a quote where the server does not read it as one; the CS_ name
        // after it is code, so the typed text must arrive as a value.
        const struct {
            const char *name;
            const char *sql;
            QStringList columns;
        } shapes[] = {
            {"dollar tag with a digit", "select $q1$it's$q1$ as a, :CS_KSMC as b", {"a", "b"}},
            {"dollar tag of underscore and digit", "select $_9$it's$_9$ as a, :CS_KSMC as b", {"a", "b"}},
            {"escape string", "select E'it\\'s' as a, :CS_KSMC as b", {"a", "b"}},
            {"quoted identifier", "select 'x' as \"it's\", :CS_KSMC as b", {"it's", "b"}},
            {"nested comment", "select /* it's /* x */ it's */ 'x' as a, :CS_KSMC as b", {"a", "b"}},
            {"line comment", "select 'x' as a -- it's\n, :CS_KSMC as b", {"a", "b"}},
        };
        const std::pair<const char *, QString> typed[] = {
            {"adds a column", QStringLiteral("1 as injected, 2")},
            {"inserts a row", QStringLiteral("1 as b; insert into T_CTLTEMP1 (F_SYSID, F_TEMPID) values (chr(90), 1); select 1")},
        };
        // Every shape meets both texts, giving twelve rows named after the pair.
        for (const auto &shape : shapes)
            for (const auto &[what, text] : typed)
                QTest::addRow("%s, %s", shape.name, what) << QString::fromUtf8(shape.sql) << shape.columns << text;
    }
    void hostileTypedValueStaysAValue()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(QString, typed);
        MessageRecorder messages;
        // The typed text belongs to KSMC, while the SQL refers to CS_KSMC, which takes its text
        // from KSMC. The typed value thus reaches the statement through a placeholder.
        addTemplate(990, 0, sql, {QStringLiteral("KSMC"), QStringLiteral("CS_KSMC")});
        const QString rows = QStringLiteral("select count(*) from T_CTLTEMP1");
        const int rowsBefore = m_dm->queryValue(rows).toInt();
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("KSMC"), typed);
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 990));
        QCOMPARE(messages.texts(), QStringList{});
        // The column list reveals a text that was read as code, since an added column would show
        // up here.
        QCOMPARE(tpl.mainQuery.fieldNames(), columns);
        QCOMPARE(tpl.mainQuery.text(QStringLiteral("b")), typed);
        // The count is compared with the one taken before loading, so the table need not be empty.
        QCOMPARE(m_dm->queryValue(rows).toInt(), rowsBefore);
    }

    void missingTemplateColumnFailsLoad_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // One column from each of seven template tables; a missing one must stop the load, not
        // fall back to a default.
        QTest::newRow("header export flag") << "T_CTLTEMP" << "F_MENUSHOW";
        QTest::newRow("label shown") << "T_CTLLABEL" << "F_VISUAL";
        QTest::newRow("line printed") << "T_CTLLINE" << "F_PRINT";
        QTest::newRow("grid fill") << "T_CTLGRID" << "F_FILLALL";
        QTest::newRow("grid column fixed") << "T_CTLGRIDCOL" << "F_COLFIXED";
        QTest::newRow("parameter choices") << "T_SQLPARAMS" << "F_COMBOSTR";
        QTest::newRow("alternative SQL") << "T_SQLLIST" << "F_SQL";
    }
    void missingTemplateColumnFailsLoad()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const QString qualified = qvtest::cluster().schemaUser + u'.' + table;
        const QString renamed = column + QStringLiteral("_OLD");
        QVERIFY(m_fx.admin(QStringLiteral("alter table %1 rename column %2 to %3").arg(qualified, column, renamed)));
        // Registered directly after the rename, so the column gets its name back even when a later
        // check fails. The arguments are the same as above; only the places of %2 and %3 are
        // exchanged.
        m_fx.addUndo(QStringLiteral("alter table %1 rename column %3 to %2").arg(qualified, column, renamed));
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("状态"), QStringLiteral("1"));
        QVERIFY(!tpl.LoadTemplate({}, 0, QStringLiteral("B"), 902));
        // The error has to name table and column for an administrator to act on it. Case is
        // ignored because the server folds unquoted names to lower case.
        QVERIFY2(tpl.loadError().contains(table, Qt::CaseInsensitive), qPrintable(tpl.loadError()));
        QVERIFY2(tpl.loadError().contains(column, Qt::CaseInsensitive), qPrintable(tpl.loadError()));
    }

    void parameterDialogByNames_data()
    {
        QTest::addColumn<int>("dataSrc");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("values");  // after loading, in list order
        QTest::addColumn<bool>("mainOpen");
        // The test for the dialog looks at the first two letters, so XTBH without an underscore
        // also needs no question. It resolves to nothing and stays empty.
        QTest::newRow("every name begins with XT") << 0 << QStringList{"XT_YGMC", "XTBH"} << false
                                                   << QStringList{"演示用户", ""} << true;
        // A CS_ name alone still brings up the dialog, even though it leaves no input to show.
        QTest::newRow("only a CS_ name") << 0 << QStringList{"CS_KSMC"} << true << QStringList{""} << true;
        // With data source 1 the load succeeds but keeps no parameters, asks nothing and opens no
        // main query, although KSMC would otherwise be asked for.
        QTest::newRow("caller supplies the data") << 1 << QStringList{"KSMC", "XT_YGMC"} << false << QStringList{}
                                                  << false;
    }
    void parameterDialogByNames()
    {
        QFETCH(int, dataSrc);
        QFETCH(QStringList, names);
        QFETCH(bool, asked);
        QFETCH(QStringList, values);
        QFETCH(bool, mainOpen);
        addTemplate(991, dataSrc, QStringLiteral("select 1 as one"), names);
        bool dialogShown = false;
        QStringList inputs;
        // The references captured here are valid only during this test; cleanup removes the asker
        // afterwards.
        TPrintTemplate::setParamAsker([&](TPrintTemplate &tpl, QString &) {
            dialogShown = true;
            // Collects the names a dialog would offer as inputs, which are the parameters that are
            // not placeholders.
            for (const TSqlParamList &p : tpl.params)
                if (!IsPlaceholderName(p.param.name))
                    inputs.append(p.param.name);
            return true;
        });
        TPrintTemplate tpl;
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 991));
        QCOMPARE(dialogShown, asked);
        QCOMPARE(inputs, QStringList{});
        QStringList got;
        for (const TSqlParamList &p : tpl.params)
            got.append(p.param.value);
        QCOMPARE(got, values);
        QCOMPARE(tpl.mainQuery.isOpen(), mainOpen);
    }

    void invalidSqlIsReported()
    {
        MessageRecorder messages;
        TPrintTemplate tpl;
        QVERIFY(!tpl.openTemplateQuery(QStringLiteral("select * from no_such_table"), {}, tpl.detailQuery));
        // A failing statement is reported once, with the whole SQL in the message, and the data
        // set stays closed.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("无效的SQL语句：select * from no_such_table"));
        QCOMPARE(messages.last().caption, QStringLiteral("报表"));
        QVERIFY(!tpl.detailQuery.isOpen());
    }

    void priceListPages()
    {
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("状态"), QStringLiteral("1"));
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 902));
        PageDocument doc;
        PaginateTemplate(tpl, doc);
        // Rounds up to whole pages of twelve: 13 items give 24 / 12 = 2, and 24 items give 35 / 12
        // = 2.
        const int pages = (m_items + 11) / 12;
        QCOMPARE(doc.pageCount(), pages);
        QCOMPARE(doc.paperSize(), QSize(2100, 2970));
        for (int p = 0; p < pages; ++p) {
            const QStringList texts = doc.pageTexts(p);
            QCOMPARE(texts.count(QStringLiteral("项目")), 1);  // merged across three columns
            QCOMPARE(texts.count(QStringLiteral("单价")), 1);  // merged down two levels
            QVERIFY(texts.contains(QStringLiteral("第%1页").arg(p + 1)));
            QVERIFY(texts.contains(QStringLiteral("小计")));
            // The subtotal stands on each page but the grand total only on the last.
            QCOMPARE(texts.contains(QStringLiteral("合计")), p == pages - 1);
        }
        const PageItem *project = qvtest::findText(doc, 0, QStringLiteral("项目"));
        QVERIFY(project->rect.width() > 1000);
        // Page subtotals: the count of rows on each page; the total row carries count and sum.
        const QStringList last = doc.pageTexts(pages - 1);
        // What the full pages before it leave over; with 30 items on three pages that is 30 - 24 =
        // 6.
        const int lastRows = m_items - 12 * (pages - 1);
        QVERIFY(doc.pageTexts(0).contains(QStringLiteral("12")));
        QVERIFY(last.contains(QString::number(lastRows)));
        QVERIFY(last.contains(QString::number(m_items)));
        const double sum = m_dm->queryValue(QStringLiteral("select sum(SFJE00) from BM_YYSFXM where FLAG00 = '1'")).toDouble();
        // The sum goes through the same number formatting as the footer, so the texts can be
        // compared directly.
        QVERIFY2(last.contains(FormatGeneral(sum)), qPrintable(last.join(u',')));
        // Every record once.
        QSqlQuery q = m_dm->open(QStringLiteral("select BH0000 from BM_YYSFXM where FLAG00 = '1'"));
        const QStringList texts = allTexts(doc);
        while (q.next())
            QCOMPARE(texts.count(q.value(0).toString()), 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("price_list.pdf"));
        {
            // The writer lives in its own block because its destructor finishes the file, which
            // has to happen before the file is read.
            QPdfWriter writer(pdf);
            QVERIFY(doc.print(writer));
        }
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // pdftotext may not be installed. If it cannot start, fails or takes over 30 seconds, the
        // size of the file is the check that remains.
        if (text.waitForFinished(30000) && text.exitCode() == 0)
            QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("收费项目价格表")));
        else
            QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    void wideGridContinuesWithSameRecords_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("firstSlice");
        QTest::addColumn<QStringList>("secondSlice");
        // Code + name + unit + price, then code + price (the boundary, again) + note.
        QTest::newRow("boundary repeated") << 1300 << QStringList{"编码", "名称", "单位", "单价"}
                                           << QStringList{"编码", "单价", "备注"};
        // Code + name; the name beside the unit does not fit, so the next slice starts anew.
        QTest::newRow("no room for the boundary") << 1000 << QStringList{"编码", "名称"}
                                                  << QStringList{"编码", "单位", "单价", "备注"};
    }
    void wideGridContinuesWithSameRecords()
    {
        QFETCH(int, width);
        QFETCH(QStringList, firstSlice);
        QFETCH(QStringList, secondSlice);
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("状态"), QStringLiteral("1"));
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 902));
        TxxGrid &g = tpl.grids.first();
        // A fixed column is repeated on every slice of a grid too wide for one page, here the code
        // column.
        g.columns[0].fixed = true;
        g.width = width;
        PageDocument doc;
        PaginateTemplate(tpl, doc);
        const int blocks = (m_items + 11) / 12;
        // Each block of twelve records takes two pages in a row, first slice then second, so block
        // b is on pages 2b and 2b + 1.
        QCOMPARE(doc.pageCount(), 2 * blocks);
        // codes and names are matched to pages by position, so this order has to be the one the
        // template prints in.
        QSqlQuery q = m_dm->open(QStringLiteral("select BH0000, XMMC00 from BM_YYSFXM where FLAG00 = '1' order by SFXMID"));
        QStringList codes, names;
        while (q.next()) {
            codes.append(q.value(0).toString());
            names.append(q.value(1).toString());
        }
        const QStringList captions{"编码", "名称", "单位", "单价", "备注"};
        // Returns the captions found in the fixed order of the list, so the comparison does not
        // depend on the order of drawing.
        auto shown = [&](const QStringList &texts) {
            QStringList out;
            for (const QString &c : captions)
                if (texts.contains(c))
                    out.append(c);
            return out;
        };
        for (int b = 0; b < blocks; ++b) {
            const QStringList first = doc.pageTexts(2 * b);
            const QStringList second = doc.pageTexts(2 * b + 1);
            QCOMPARE(shown(first), firstSlice);
            QCOMPARE(shown(second), secondSlice);
            for (int r = 12 * b; r < std::min(m_items, 12 * b + 12); ++r) {
                // The same records on both slices: the fixed code on each, the name once.
                QCOMPARE(first.count(codes.at(r)), 1);
                QCOMPARE(second.count(codes.at(r)), 1);
                QCOMPARE(first.count(names.at(r)) + second.count(names.at(r)), 1);
            }
        }
        // The count is the record count although the slices walk the records twice.
        QVERIFY(allTexts(doc).contains(QString::number(m_items)));
        QVERIFY(!allTexts(doc).contains(QString::number(2 * m_items)));
    }

    void slipPerDepartment()
    {
        TPrintTemplate tpl;
        tpl.presetValues.insert(QStringLiteral("科室名称"), QStringLiteral("科"));
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 901));
        QVERIFY(tpl.mainQuery.recordCount() > 1);
        // The join leaves out departments without staff, which get no slip, and the order makes
        // the first name the one expected on page one.
        QSqlQuery q = m_dm->open(QStringLiteral(
            "select b.BMMC00, count(*) from BM_BMBM00 b join BM_YGBM00 y on y.BMBH00 = b.BMBH00"
            " where b.BMMC00 like '%科%' group by b.BMBH00, b.BMMC00 order by b.BMBH00"));
        int expected = 0;
        QStringList firstPages;
        while (q.next()) {
            firstPages.append(q.value(0).toString());
            // Each department starts a new page and holds 16 people to a page: 16 people need one
            // page, 17 need two.
            expected += (q.value(1).toInt() + 15) / 16;
        }
        PageDocument doc;
        PaginateTemplate(tpl, doc);
        QCOMPARE(doc.pageCount(), expected);
        QCOMPARE(doc.paperSize(), QSize(2100, 1480));
        const QStringList page1 = doc.pageTexts(0);
        QVERIFY(page1.contains(firstPages.first()));
        QVERIFY(page1.contains(QStringLiteral("演示用户")));
        for (int p = 0; p < doc.pageCount(); ++p) {
            // Page numbers run through the whole document and do not start again with each
            // department. The total is on the first page too, so it must be known for all
            // departments by then.
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("第%1页").arg(p + 1)));
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("共%1页").arg(expected)));
        }
        const QString title = QStringLiteral("科室人员单");
        const PageItem *t = qvtest::findText(doc, 0, title);
        QVERIFY(t);
        QCOMPARE(t->font.pointSize(), 16);
        QVERIFY(t->font.bold());
        // The font keeps the requested family name first in its list, whatever face is matched
        // when it is drawn.
        QCOMPARE(t->font.families().first(), QStringLiteral("黑体"));
    }

private:
    // Template `id` with `sql` as its main SQL and text parameters of the given names, in the
    // test's own transaction.
    void addTemplate(int id, int dataSrc, const QString &sql, const QStringList &params)
    {
        m_dm->execute(QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_NAMECN, F_SQL, F_DATASRC)"
                                     " values ('B', :id, '测试模板', :sql, :src)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("sql"), sql}, {QStringLiteral("src"), dataSrc}});
        // i + 1 serves as both sequence and parameter id, so the parameters load in the order of
        // the given names and do not collide.
        for (int i = 0; i < params.size(); ++i)
            m_dm->execute(QStringLiteral("insert into T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME,"
                                         " F_VALUETYPE, F_EDITTYPE) values ('B', :id, :seq, :seq, :name, 0, 0)"),
                          {{QStringLiteral("id"), id}, {QStringLiteral("seq"), i + 1}, {QStringLiteral("name"), params.at(i)}});
    }

    qvtest::DatabaseFixture m_fx;
    // Borrowed from the fixture, which owns it; it is null until initTestCase has run.
    TfrmDB *m_dm = nullptr;
    // The number of items with flag 1, from which the expected page counts and totals are worked
    // out.
    int m_items = 0;
};

// The classes carry Q_OBJECT inside a .cpp file, so the .moc include has to follow their
// definitions at the end.
QV_TEST(TestTemplateTexts);
QV_TEST(TestTemplateCells);
QV_TEST(TestPrintTemplate);
#include "tst_print_template.moc"
