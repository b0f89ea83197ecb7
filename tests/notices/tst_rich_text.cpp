// Notice bodies: the rich text that publishing programs store, turned into the HTML that the
// text views show, and the font description and colour names of the notice window.
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include "notices/notice_window.h"
#include "notices/rich_text.h"
#include "support/test_registry.h"

namespace {

// A body as the word processor of the publishing programs saves it.
QByteArray doc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
           "\\viewkind4\\uc1\\pard\\lang2052\\f0 "
           + body + "\\par}";
}

}  // namespace

// Qt Test runs each test slot once for every row of the slot named alike with _data; QFETCH reads
// the columns by the names given to addColumn.
class TestRichText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toHtml_data()
    {
        // A bare literal streamed into a row is stored as a QString. That suits the html column,
        // but an rtf value has to be a QByteArray, or the row fails on the column type.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("html");
        QTest::newRow("text") << doc("Hello") << "<p>Hello</p>";
        // The first \par ends "one", the second ends a paragraph with nothing in it, and the one
        // added by doc() ends "two": three paragraphs.
        QTest::newRow("paragraphs, an empty one kept") << doc("one\\par\\par two") << "<p>one</p><p></p><p>two</p>";
        QTest::newRow("line break") << doc("a\\line b") << "<p>a<br />b</p>";
        // Only one blank after a control word belongs to it. Of the two after \b0 the second is
        // text, so " c" keeps its blank.
        QTest::newRow("bold on and off") << doc("a \\b bold\\b0  c")
                                         << "<p>a <span style=\"font-weight:bold\">bold</span> c</p>";
        QTest::newRow("styles together") << doc("\\b\\i\\ul x\\ulnone\\i0\\b0 y")
                                         << "<p><span style=\"font-weight:bold;font-style:italic;"
                                            "text-decoration:underline\">x</span>y</p>";
        QTest::newRow("formats end with their group") << doc("{\\b bold} plain")
                                                       << "<p><span style=\"font-weight:bold\">bold</span> plain</p>";
        // \fs counts half points, so 28 becomes 14pt and, in the next row, 21 becomes 10.5pt.
        // \plain drops the size and the bold together.
        QTest::newRow("plain resets") << doc("\\b\\fs28 a\\plain b") << "<p><span style=\"font-weight:bold;font-size:14pt\">a</span>b</p>";
        QTest::newRow("odd half points") << doc("\\fs21 s") << "<p><span style=\"font-size:10.5pt\">s</span></p>";
        // Index 1 is 255,0,0 and gives #ff0000, index 2 is 0,128,255 and gives #0080ff. Index 0 is
        // the table's empty first entry, so the text goes back to having no colour.
        QTest::newRow("colour table") << doc("\\cf1 red\\cf2 blue\\cf0 auto")
                                      << "<p><span style=\"color:#ff0000\">red</span>"
                                         "<span style=\"color:#0080ff\">blue</span>auto</p>";
        QTest::newRow("colour beyond the table") << doc("\\cf9 x") << "<p>x</p>";
        QTest::newRow("GB18030 bytes") << doc("\\'d6\\'d0\\'ce\\'c4") << QStringLiteral("<p>中文</p>");
        // The four escaped bytes are one character, so they have to be gathered before decoding.
        // It lies beyond U+FFFF and takes two UTF-16 units in the QString.
        QTest::newRow("four-byte GB18030") << doc("\\'95\\'32\\'82\\'36") << QStringLiteral("<p>\U00020000</p>");
        QTest::newRow("unicode, one fallback") << doc("\\u20013?\\u25991?") << QStringLiteral("<p>中文</p>");
        QTest::newRow("unicode, two fallback bytes") << doc("\\uc2\\u20013\\'d6\\'d0!") << QStringLiteral("<p>中!</p>");
        QTest::newRow("unicode, no fallback") << doc("\\uc0\\u20013 x") << QStringLiteral("<p>中x</p>");
        // The parameter is a signed 16-bit number: -3913 + 65536 = 61623, which is U+F0B7.
        QTest::newRow("negative unicode") << doc("\\u-3913?") << QStringLiteral("<p>\uF0B7</p>");
        // A group that starts with \* is left out whole, including the text that follows a nested
        // group inside it.
        QTest::newRow("ignorable and table groups left out")
            << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\author me}}{\\*\\generator Msftedit;}"
                          "{\\*\\unknown {inner} text}shown\\par}")
            << "<p>shown</p>";
        QTest::newRow("escaped braces and markup") << doc("\\{a\\} \\\\ <b>&") << "<p>{a} \\ &lt;b&gt;&amp;</p>";
        QTest::newRow("line breaks in the file are not text") << doc("a\r\nb") << "<p>ab</p>";
        QTest::newRow("not rich text") << QByteArray("plain <b>\nline") << "<p>plain &lt;b&gt;</p><p>line</p>";
        QTest::newRow("not rich text, code page") << QByteArray("\xd6\xd0") << QStringLiteral("<p>中</p>");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void toHtml()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, html);
        // The comparison is exact, so the order of the style properties and the spelling of the
        // tags are part of what RtfToHtml() must keep.
        QCOMPARE(RtfToHtml(rtf), html);
    }

    // Bodies no editor writes: each must come back with its readable text, without running past
    // the end of the body, hanging or crashing, also when shown.
    void hostileBodies_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("contains");
        QTest::newRow("unbalanced open") << QByteArray("{\\rtf1 {{{\\b abc") << "abc";
        QTest::newRow("unbalanced close") << QByteArray("{\\rtf1 abc}}}} def}") << "def";
        QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 abc\\") << "abc";
        QTest::newRow("hex with one digit at the end") << QByteArray("{\\rtf1 abc\\'4") << "abc";
        QTest::newRow("hex with no digit at the end") << QByteArray("{\\rtf1 abc\\'") << "abc";
        QTest::newRow("hex with one digit before a brace") << QByteArray("{\\rtf1 {\\b abc\\'4}def}") << "def";
        QTest::newRow("hex not hex") << QByteArray("{\\rtf1 \\'zzabc") << "abc";
        QTest::newRow("huge unicode") << QByteArray("{\\rtf1 \\u99999999?abc") << "abc";
        QTest::newRow("huge negative unicode") << QByteArray("{\\rtf1 \\u-99999999?abc") << "abc";
        QTest::newRow("unicode zero") << QByteArray("{\\rtf1 \\u0?abc") << "abc";
        // The count reaches far past the end of the body; the skip has to stop there, and the
        // character itself still appears. The next row uses the largest 32-bit int, which would
        // overflow when added to an int position.
        QTest::newRow("fallback past the end") << QByteArray("{\\rtf1 abc\\uc1000\\u20013 ") << QStringLiteral("abc中");
        QTest::newRow("huge fallback count") << QByteArray("{\\rtf1 abc\\uc2147483647\\u20013 x") << QStringLiteral("abc中");
        QTest::newRow("negative fallback count") << QByteArray("{\\rtf1 \\uc-5\\u20013 abc") << QStringLiteral("中");
        QTest::newRow("20-digit parameter") << QByteArray("{\\rtf1 \\b12345678901234567890 abc\\fs12345678901234567890 def") << "def";
        QTest::newRow("huge font size") << QByteArray("{\\rtf1 \\fs2147483647 abc") << "abc";
        QTest::newRow("colour past the table") << QByteArray("{\\rtf1{\\colortbl;\\red1;}\\cf2147483647 abc") << "abc";
        QTest::newRow("colour table unclosed values") << QByteArray("{\\rtf1{\\colortbl;\\red99999\\green-5}abc") << "abc";
        QTest::newRow("control word at the end") << QByteArray("{\\rtf1 abc\\par") << "abc";
        QTest::newRow("minus without digits") << QByteArray("{\\rtf1 \\b- abc") << "abc";
        // The length is passed because the NUL would otherwise end the literal: ten characters and
        // the NUL make 11.
        QTest::newRow("NUL byte") << QByteArray("{\\rtf1 a\0bc", 11) << "bc";
        // -10240 + 65536 = 55296, or U+D800, the first half of a surrogate pair with no second
        // half after it.
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10240?abc") << "abc";
        // A hundred thousand levels: a reader that called itself for each group could run out of
        // stack.
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "abc" + QByteArray(100000, '}') << "abc";
        QTest::newRow("deep nesting, unclosed") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "\\b abc" << "abc";
        QTest::newRow("deep nesting of formats") << QByteArray("{\\rtf1 ") + QByteArray("{\\b ").repeated(100000) + "abc" << "abc";
    }
    void hostileBodies()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, contains);
        const QString html = RtfToHtml(rtf);
        QTextDocument shown;
        shown.setHtml(html);
        // The text is looked for after Qt has parsed the HTML. The failure message is cut to 500
        // characters because some bodies are very large.
        QVERIFY2(shown.toPlainText().contains(contains), qPrintable(html.left(500)));
        // Shown as the notice window shows it: laid out and painted.
        QTextEdit view;
        view.resize(600, 400);
        QTextCursor cursor(view.document());
        InsertRichBody(cursor, rtf);
        QVERIFY(view.toPlainText().contains(contains));
        // grab() lays out and paints the view without a window on screen; the picture is dropped,
        // as only getting through it matters.
        view.grab();
    }

    void fontDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("styles");  // b i u s
        // The family 宋体 and the size 11 are separate fallbacks: an unreadable size gives 11
        // without losing the family or the styles.
        QTest::newRow("empty") << "" << QStringLiteral("宋体") << 11 << "";
        QTest::newRow("name and size") << QStringLiteral("黑体,14pt") << QStringLiteral("黑体") << 14 << "";
        QTest::newRow("bold") << "Arial,12pt,Bold" << "Arial" << 12 << "b";
        QTest::newRow("italic") << "Arial,9px,Italic" << "Arial" << 9 << "i";
        QTest::newRow("underline") << "Arial,10pt,Underline" << "Arial" << 10 << "u";
        QTest::newRow("strikeout") << "Arial,10pt,Strikeout" << "Arial" << 10 << "s";
        QTest::newRow("bold, italic") << "Arial,16pt,Bold, Italic" << "Arial" << 16 << "bi";
        QTest::newRow("unknown style") << "Arial,10pt,Heavy" << "Arial" << 10 << "";
        QTest::newRow("size not a number") << "Arial,abpt,Bold" << "Arial" << 11 << "b";
        // The number must follow the comma directly and carry a unit: " 12pt" here and "12" in the
        // next row both fall back to 11.
        QTest::newRow("size with a blank") << "Arial, 12pt" << "Arial" << 11 << "";
        QTest::newRow("no unit") << "Arial,12" << "Arial" << 11 << "";
        QTest::newRow("name only") << QStringLiteral("楷体") << QStringLiteral("楷体") << 11 << "";
    }
    void fontDescription()
    {
        QFETCH(QString, description);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(QString, styles);
        const NoticeFont font = ParseFontDescription(description);
        QCOMPARE(font.family, family);
        QCOMPARE(font.pointSize, size);
        // The letters are added in the fixed order b, i, u, s, so a row must list its styles in
        // that order.
        QString got;
        if (font.bold)
            got += u'b';
        if (font.italic)
            got += u'i';
        if (font.underline)
            got += u'u';
        if (font.strikeOut)
            got += u's';
        QCOMPARE(got, styles);
    }

    void colourNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << "clBlack" << QColor(Qt::black);
        QTest::newRow("red, other case") << "CLRED" << QColor(Qt::red);
        QTest::newRow("navy") << "clNavy" << QColor(0, 0, 128);
        QTest::newRow("sky blue") << "clSkyBlue" << QColor(0xA6, 0xCA, 0xF0);
        // QColor equality also looks at validity, so the fallback must be a real black and not a
        // default QColor.
        QTest::newRow("unknown") << "clRainbow" << QColor(Qt::black);
        QTest::newRow("empty") << "" << QColor(Qt::black);
    }
    void colourNames()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QCOMPARE(ColourFromName(name), colour);
    }
};

QV_TEST(TestRichText);
#include "tst_rich_text.moc"
