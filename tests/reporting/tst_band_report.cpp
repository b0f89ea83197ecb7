// The band engine: pages for a known number of rows, the page total on every page, group and
// report sums against sums computed here, parameter texts in the title, formats, a foreign
// layout refused, and a PDF whose Chinese title a reader extracts.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "data/exact_number.h"
#include "reporting/band_report.h"
#include "support/test_registry.h"

namespace {

// Builds small band layouts as JSON, feeds them with generated rows and checks the rendered pages,
// mostly by reading back their texts. The helpers below make one object, one band, a whole layout
// and the two data sets; loadedReport joins them into a report ready to render. From there a test
// goes through render to a PageDocument, whose texts are compared page by page or joined into one
// string. The refusal tests take the other path: load returns false, errorText says why, and
// render then yields no pages. Expected sums and page counts are worked out apart from the engine.
QJsonObject text(const QString &name, const QString &content, int left, int width, const QString &format = {})
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("name"), name},
                       {QStringLiteral("left"), left}, {QStringLiteral("top"), 0},
                       {QStringLiteral("width"), width}, {QStringLiteral("height"), 45},
                       {QStringLiteral("text"), content}, {QStringLiteral("format"), format},
                       {QStringLiteral("frame"), QStringLiteral("ltrb")},
                       {QStringLiteral("font"), QJsonObject{{QStringLiteral("name"), QStringLiteral("宋体")},
                                                            {QStringLiteral("size"), 9}}}};
}

// The height is in tenths of a millimetre, like the positions inside text(), whose objects are 45
// high and so fit the lowest band used here, 50. A change of these heights shifts the page counts
// expected in pageCount_data.
QJsonObject band(const QString &type, int height, const QJsonArray &objects, const QString &key = {})
{
    QJsonObject b{{QStringLiteral("type"), type}, {QStringLiteral("height"), height}, {QStringLiteral("objects"), objects}};
    // The key is written just for bands that group; the others carry no "key" member at all,
    // instead of an empty one.
    if (!key.isEmpty())
        b.insert(QStringLiteral("key"), key);
    return b;
}

// A page 100 mm high with 10 mm margins: 800 tenths of content. The title takes 100, the column
// header 100 on every page and the page footer 100, so 10 rows of 50 fit on the first page and
// 12 on each following one.
QByteArray layoutBytes(bool title = true, bool groups = false)
{
    QJsonArray bands;
    if (title)
        bands << band(QStringLiteral("title"), 100,
                      {text(QStringLiteral("Title"),
                            QStringLiteral("门诊收入 [参数dataset.\"KSRQ\"]至[参数dataset.\"JSRQ\"]"), 0, 1800)});
    bands << band(QStringLiteral("columnHeader"), 100, {text(QStringLiteral("Head"), QStringLiteral("科室"), 0, 400)});
    // The key is the same field expression that the header shows. A new group starts when its
    // value changes from one row to the next, so rows of one department have to stand together,
    // which masterRows sees to.
    if (groups)
        bands << band(QStringLiteral("groupHeader"), 50,
                      {text(QStringLiteral("GroupHead"), QStringLiteral("科室：[主数据Dataset.\"KSMC\"]"), 0, 600)},
                      QStringLiteral("[主数据Dataset.\"KSMC\"]"));
    // The two objects lie side by side: Name covers 0 to 400 and Amount starts at 400. Each row
    // therefore gives two separate texts on the page.
    bands << band(QStringLiteral("masterData"), 50,
                  {text(QStringLiteral("Name"), QStringLiteral("[主数据Dataset.\"KSMC\"]"), 0, 400),
                   text(QStringLiteral("Amount"), QStringLiteral("[主数据Dataset.\"JE\"]"), 400, 400)});
    // SUM and COUNT in a group footer cover the rows of that group alone, while the same SUM in
    // the summary band covers the whole data set. groupSumsMatchTheRows tells the two apart by
    // their different lead texts.
    if (groups)
        bands << band(QStringLiteral("groupFooter"), 50,
                      {text(QStringLiteral("GroupSum"),
                            QStringLiteral("小计[主数据Dataset.\"KSMC\"]=[SUM(主数据Dataset.\"JE\")]/[COUNT()]"), 0, 1200)});
    bands << band(QStringLiteral("pageFooter"), 100,
                  {text(QStringLiteral("PageNo"), QStringLiteral("第[Page#]页 共[TotalPages#]页"), 0, 800)});
    bands << band(QStringLiteral("summary"), 50,
                  {text(QStringLiteral("Total"), QStringLiteral("合计=[SUM(主数据Dataset.\"JE\")] 最大=[MAX(主数据Dataset.\"JE\")]"), 0, 1200)});
    // Page width, height and margins are in millimetres, unlike the band heights. With 210 wide
    // and margins of 10 the content is 1900 tenths wide, so the title's 1800 fits.
    const QJsonObject root{{QStringLiteral("format"), BandLayoutFormatName},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), 210},
                                                                {QStringLiteral("height"), 100},
                                                                {QStringLiteral("margins"), QJsonArray{10, 10, 10, 10}}}},
                           {QStringLiteral("bands"), bands}};
    return QJsonDocument(root).toJson();
}

// `rows` rows over departments "科室0".."科室3", in blocks, with amounts of two decimals.
BandDataSet masterRows(int rows)
{
    BandDataSet set({QStringLiteral("KSMC"), QStringLiteral("JE")});
    // The integer division cuts the rows into four blocks. With 57 rows, rows 0 to 14 give 0 (14 *
    // 4 / 57), row 15 gives 1, row 29 gives 2 and row 43 gives 3. The amount is a text such as
    // "98.04" for row 14: 14 * 7 % 100 before the point, 14 % 10 padded to two digits after it.
    for (int i = 0; i < rows; ++i)
        set.appendRow({QStringLiteral("科室%1").arg(i * 4 / std::max(rows, 1)),
                       QStringLiteral("%1.%2").arg(i * 7 % 100).arg(i % 10, 2, 10, QLatin1Char('0'))});
    return set;
}

// One row is enough: the title band is printed once and takes both dates from this row.
BandDataSet paramRow()
{
    BandDataSet set({QStringLiteral("KSRQ"), QStringLiteral("JSRQ")});
    set.appendRow({QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31")});
    return set;
}

// Gives the report both data sets under the names that the placeholders in layoutBytes use. The
// names must match to the letter, since a placeholder with an unknown data set is printed as it is
// written.
BandReport loadedReport(int rows, bool groups)
{
    BandReport report;
    // A layout that fails to load is just logged here, because a plain function cannot end the
    // test. The failure still shows in the caller: such a report renders no pages and no texts.
    if (!report.load(layoutBytes(true, groups)))
        qWarning("%s", qPrintable(report.errorText()));
    report.setDataSet(QStringLiteral("主数据Dataset"), masterRows(rows));
    report.setDataSet(QStringLiteral("参数dataset"), paramRow());
    return report;
}

QString allText(const PageDocument &doc)
{
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p)
        texts << doc.pageTexts(p);
    // The line break keeps neighbouring texts apart, so a searched text without a line break
    // cannot match across the end of one object and the start of the next.
    return texts.join(u'\n');
}

}  // namespace

// Needs neither a database nor files from disk: layouts and rows are made in memory, and each test
// loads a report of its own, so the tests do not depend on their order.
class TestBandReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // The summary (50) needs room after the last row.
        QTest::newRow("none") << 0 << 1;
        // Nine rows take 450 of the 500 left on the first page and the summary takes the last 50.
        // With ten rows the page is full and the summary alone opens a second one.
        QTest::newRow("summary fits") << 9 << 1;
        QTest::newRow("summary moves on") << 10 << 2;
        // Ten rows on the first page leave eleven for the second, which has room for twelve, so
        // the summary gets the last place. Row 22 takes that place and pushes the summary to page
        // three.
        QTest::newRow("second page full") << 21 << 2;
        QTest::newRow("third page") << 22 << 3;
        // 610 rows fill the first page and exactly 50 further ones, 51 in all; the summary then
        // needs page 52. This also tests a page total of two digits.
        QTest::newRow("many") << 10 + 12 * 50 << 52;
    }
    void pageCount()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        // The report is a temporary that is gone after this statement, so the document has to hold
        // its pages by itself.
        const PageDocument doc = loadedReport(rows, false).render();
        QCOMPARE(doc.pageCount(), pages);
        // Every page carries its number and the total.
        for (int p = 0; p < doc.pageCount(); ++p)
            QVERIFY2(doc.pageTexts(p).contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)),
                     qPrintable(doc.pageTexts(p).join(u'|')));
        // The column header repeats on every page, the title only on the first.
        for (int p = 0; p < doc.pageCount(); ++p) {
            // QStringList::contains compares whole entries. The department names "科室0" to "科室3"
            // therefore do not count, and only the column header's own text satisfies the check.
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("科室")));
            // Here filter looks for a part of each entry, which is needed because the title also
            // contains the two dates.
            QCOMPARE(doc.pageTexts(p).filter(QStringLiteral("门诊收入")).size(), p == 0 ? 1 : 0);
        }
    }

    // Adds up the same generated rows a second time, independently of the engine, and looks for
    // the finished footer lines in the joined page texts.
    void groupSumsMatchTheRows()
    {
        const int rows = 57;
        BandReport report = loadedReport(rows, true);
        const PageDocument doc = report.render();
        const QString texts = allText(doc);

        const BandDataSet data = masterRows(rows);
        // Sums are kept as exact decimals together with a row count. For the first department that
        // is 735.55 over 15 rows, so the line searched for is "小计科室0=735.55/15".
        std::map<QString, std::pair<ExactNumber, int>> sums;
        ExactNumber total;
        // Starting from the default value works because no generated amount is negative. The
        // highest of the 57 amounts is 98.04, in row 14.
        ExactNumber highest;
        for (int r = 0; r < rows; ++r) {
            const ExactNumber amount = *ExactNumber::fromVariant(data.value(r, 1));
            auto &entry = sums[data.value(r, 0).toString()];
            entry.first += amount;
            ++entry.second;
            total += amount;
            if (highest < amount)
                highest = amount;
        }
        QCOMPARE(int(sums.size()), 4);
        for (const auto &[name, sum] : sums) {
            const QString line = QStringLiteral("小计%1=%2/%3").arg(name, sum.first.toString()).arg(sum.second);
            // A count of exactly one, not just a hit, shows that a group running over a page break
            // is neither closed twice nor given a second header.
            QCOMPARE(texts.count(line), 1);
            QCOMPARE(texts.count(QStringLiteral("科室：") + name), 1);
        }
        QVERIFY2(texts.contains(QStringLiteral("合计=%1 最大=%2").arg(total.toString(), highest.toString())), qPrintable(texts.right(200)));
        // Group footers follow their rows: the first department's footer precedes the second's header.
        QVERIFY(texts.indexOf(QStringLiteral("小计科室0")) < texts.indexOf(QStringLiteral("科室：科室1")));
    }

    void titleShowsParametersAndObjectTexts()
    {
        BandReport report = loadedReport(3, false);
        // A replaced text is still evaluated: [Date] in it becomes the current day as yyyy-MM-dd.
        // An unknown object name is answered with false and the report stays usable, as the
        // rendering below shows.
        QVERIFY(report.setObjectText(QStringLiteral("Head"), QStringLiteral("科室名称 [Date]")));
        QVERIFY(!report.setObjectText(QStringLiteral("NoSuchObject"), QStringLiteral("x")));
        const QStringList first = report.render().pageTexts(0);
        QVERIFY(first.contains(QStringLiteral("门诊收入 2026.01.01至2026.01.31")));
        QVERIFY(first.contains(QStringLiteral("科室名称 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }

    void displayFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << QVariant(QStringLiteral("1234567.5")) << QStringLiteral("#,##0.00") << QStringLiteral("1,234,567.50");
        // 2.345 lies exactly between two results and is rounded up to 2.35. The value is given as
        // text so that the test does not depend on how a double stores it.
        QTest::newRow("rounded") << QVariant(QStringLiteral("2.345")) << QStringLiteral("0.00") << QStringLiteral("2.35");
        QTest::newRow("plain") << QVariant(QStringLiteral("0.10")) << QString() << QStringLiteral("0.10");
        QTest::newRow("double") << QVariant(0.1) << QString() << QStringLiteral("0.1");
        QTest::newRow("date") << QVariant(QDate(2026, 3, 4)) << QStringLiteral("yyyy年MM月dd日") << QStringLiteral("2026年03月04日");
        // A null stays empty even under a number format; it must not turn into 0.00. The page then
        // shows just the angle brackets, "<>".
        QTest::newRow("null") << QVariant() << QStringLiteral("0.00") << QString();
    }
    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        // The layout has no "page" member, so the engine's default page is used. The angle
        // brackets around the placeholder make an empty result visible and show that surrounding
        // text is kept.
        const QJsonObject root{{QStringLiteral("format"), BandLayoutFormatName},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("bands"), QJsonArray{band(QStringLiteral("masterData"), 50,
                                                                         {text(QStringLiteral("V"), QStringLiteral("<[d.\"V\"]>"), 0, 800, format)})}}};
        BandReport report;
        QVERIFY(report.load(QJsonDocument(root).toJson()));
        BandDataSet set({QStringLiteral("V")});
        set.appendRow({value});
        report.setDataSet(QStringLiteral("主数据Dataset"), std::move(set));
        // The master band reads its own data set name; "d" is not one, so it stays as written.
        QCOMPARE(report.render().pageTexts(0), QStringList{QStringLiteral("<[d.\"V\"]>")});
        // The first set was moved into the report and cannot be used again, so a second one is
        // built. Rendering the same report again must pick up the data set added in between.
        BandDataSet again({QStringLiteral("V")});
        again.appendRow({value});
        report.setDataSet(QStringLiteral("d"), std::move(again));
        QCOMPARE(report.render().pageTexts(0), QStringList{u'<' + shown + u'>'});
    }

    void foreignLayoutRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("designer xml") << QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.9\"></TfrxReport>");
        QTest::newRow("other json") << QByteArray(R"({"format":"other","version":1,"bands":[]})");
        // The format name is spelled out in these bytes. It has to equal BandLayoutFormatName for
        // the row to be refused because of its version or band type and not because of its name.
        QTest::newRow("newer version") << QByteArray(R"({"format":"quorvane-band-report","version":99,"bands":[]})");
        QTest::newRow("unknown band") << QByteArray(R"({"format":"quorvane-band-report","version":1,"bands":[{"type":"script"}]})");
        QTest::newRow("empty") << QByteArray();
    }
    void foreignLayoutRefused()
    {
        QFETCH(QByteArray, bytes);
        BandReport report;
        QVERIFY(!report.load(bytes));
        QVERIFY(report.errorText().startsWith(BandLayoutInvalidText));
        QCOMPARE(report.render().pageCount(), 0);
    }

    // Damaged layouts are refused with the message, before anything is drawn.
    void hostileLayoutRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The head ends with a comma and the lambda adds the closing brace, so each piece passed
        // to it must be complete members of the root object. The damage then lies in the values,
        // not in the JSON syntax.
        const QByteArray head = R"({"format":"quorvane-band-report","version":1,)";
        const auto layout = [&](const char *rest) { return head + rest + '}'; };
        // The first 300 bytes of a good layout end in the middle of the document, so this one
        // fails as JSON before any band is looked at.
        QTest::newRow("truncated") << layoutBytes().left(300);
        QTest::newRow("bands not a list") << layout(R"("bands":{"type":"title"})");
        QTest::newRow("objects not a list") << layout(R"("bands":[{"type":"title","height":10,"objects":"x"}])");
        QTest::newRow("height as text") << layout(R"("bands":[{"type":"title","height":"100"}])");
        QTest::newRow("negative band height") << layout(R"("bands":[{"type":"masterData","height":-50}])");
        QTest::newRow("huge band height") << layout(R"("bands":[{"type":"masterData","height":1e12}])");
        QTest::newRow("negative object width")
            << layout(R"("bands":[{"type":"title","height":10,"objects":[{"type":"text","width":-5,"height":10}]}])");
        QTest::newRow("huge object position")
            << layout(R"("bands":[{"type":"title","height":10,"objects":[{"type":"rect","left":3e9,"width":5}]}])");
        QTest::newRow("huge font")
            << layout(R"("bands":[{"type":"title","height":10,"objects":[{"type":"text","font":{"size":1e9}}]}])");
        QTest::newRow("huge page") << layout(R"("page":{"width":1e300,"height":297},"bands":[])");
        QTest::newRow("page width as text") << layout(R"("page":{"width":"A4"},"bands":[])");
        QTest::newRow("margins wider than the page") << layout(R"("page":{"margins":[150,10,150,10]},"bands":[])");
        QTest::newRow("negative margin") << layout(R"("page":{"margins":[-10,10,10,10]},"bands":[])");
        // 5000 nested arrays go beyond the depth that Qt's JSON parser accepts. The text is
        // otherwise well formed, with as many closing brackets as opening ones.
        QTest::newRow("deep nesting") << layout((QByteArray(R"("bands":[{"type":"title","x":)") + QByteArray(5000, '[') +
                                                 QByteArray(5000, ']') + "}]")
                                                    .constData());
    }
    void hostileLayoutRefused()
    {
        QFETCH(QByteArray, bytes);
        BandReport report;
        QVERIFY(!report.load(bytes));
        QVERIFY2(report.errorText().startsWith(BandLayoutInvalidText), qPrintable(report.errorText()));
        // The message must be longer than its fixed beginning, so a reason has to follow it.
        QVERIFY(report.errorText().size() > BandLayoutInvalidText.size());
        QCOMPARE(report.render().pageCount(), 0);
    }

    // Page bands taller than the page overflow it; every row still gets a page and the run ends.
    void overflowingPageBandsEnd()
    {
        // The two page bands need 1200 tenths together, more than the 1000 of the whole page even
        // before margins, so no row ever finds free space below them.
        const QJsonObject root{
            {QStringLiteral("format"), BandLayoutFormatName},
            {QStringLiteral("version"), 1},
            {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), 210}, {QStringLiteral("height"), 100}}},
            {QStringLiteral("bands"),
             QJsonArray{band(QStringLiteral("pageHeader"), 600, {}), band(QStringLiteral("columnHeader"), 600, {}),
                        band(QStringLiteral("masterData"), 50,
                             {text(QStringLiteral("Name"), QStringLiteral("[主数据Dataset.\"KSMC\"]"), 0, 400)})}}};
        BandReport report;
        QVERIFY2(report.load(QJsonDocument(root).toJson()), qPrintable(report.errorText()));
        report.setDataSet(QStringLiteral("主数据Dataset"), masterRows(3));
        const PageDocument doc = report.render();
        // Three rows need at least three pages when each gets its own; one extra page is
        // tolerated. The name in the last of three rows is "科室2", since 2 * 4 / 3 is 2, so finding
        // it shows that no row was dropped.
        QVERIFY(doc.pageCount() >= 3 && doc.pageCount() <= 4);
        QVERIFY(allText(doc).contains(QStringLiteral("科室2")));
    }

    void pdfTitleExtracts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        BandReport report = loadedReport(30, true);
        const PageDocument doc = report.render();
        {
            // The inner block ends the writer's life before the reader starts. QPdfWriter finishes
            // the file when it is destroyed, and a half-written PDF could not be read.
            QPdfWriter pdf(path);
            QVERIFY(doc.print(pdf));
        }
        QProcess reader;
        // The argument "-" sends the extracted text to standard output, so no second file is
        // needed.
        reader.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (!reader.waitForStarted())
            QSKIP("pdftotext is not installed");
        QVERIFY(reader.waitForFinished(30000));
        // pdftotext ends each page with a form feed, so the split leaves an empty part after the
        // last page; it is skipped to let the number of parts equal the number of pages.
        const QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), doc.pageCount());
        // simplified() turns runs of white space and line breaks from the extraction into single
        // spaces, so the title is compared by its words and not by its layout.
        QVERIFY2(pages.first().simplified().contains(QStringLiteral("门诊收入 2026.01.01至2026.01.31")), qPrintable(pages.first()));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included below it in this
// same file.
QV_TEST(TestBandReport);
#include "tst_band_report.moc"
