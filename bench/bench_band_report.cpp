// Times an integrated report's band layout over 10,000 rows (grouped by department, 50 groups,
// sums in the group footers and the summary, page numbers with the page total), beside floors
// measured in the same run, round-robin:
//   to pages   BandReport::render (both passes) against formatting the same cell texts once,
//              without a layout;
//   to PDF     the document's replay on a QPdfWriter against painting the same texts and lines
//              page by page straight on a QPdfWriter.
// One line per figure: name, program, floor, ratio (medians of the rounds).
//     bench_band_report [rounds]
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "data/exact_number.h"
#include "reporting/band_report.h"

#include "bench_pages.h"
#include "bench_settings.h"

namespace {

// Rows is a multiple of Groups, so the groups come out equal at 200 rows each. The product Rows *
// Groups, formed in rows(), must stay within int; here it is 500,000.
constexpr int Rows = 10000;
constexpr int Groups = 50;

// The format decides the alignment too: a cell without one is plain text and goes left, a cell
// with one is a number and goes right. Every cell starts at the top of its band and is 50 high, so
// a band lower than that would not hold it.
QJsonObject cell(const QString &text, int left, int width, const QString &format = {})
{
    return QJsonObject{{"type", "text"}, {"left", left}, {"top", 0}, {"width", width}, {"height", 50},
                       {"text", text}, {"format", format}, {"frame", "ltrb"},
                       {"align", format.isEmpty() ? "left" : "right"},
                       {"font", QJsonObject{{"name", "宋体"}, {"size", 9}}}};
}

QJsonObject band(const QString &type, int height, const QJsonArray &objects)
{
    return QJsonObject{{"type", type}, {"height", height}, {"objects", objects}};
}

// Builds the report definition in memory, so the run needs no layout file. The four columns
// adjoin, 500 + 600 + 300 + 500, and fill the same 1900 width as the title and the page footer.
QByteArray layout()
{
    // The dataset name inside these expressions must match the one main() passes to setDataSet,
    // and the column names must match those in rows().
    const QString field = QStringLiteral("[主数据Dataset.\"%1\"]");
    const QString sum = QStringLiteral("[SUM(主数据Dataset.\"%1\")]");
    QJsonObject group = band("groupHeader", 60, {cell(field.arg("KSMC"), 0, 1900)});
    // The group key is the same expression as the header's text, so the value that separates the
    // groups is the one printed above them.
    group.insert("key", field.arg("KSMC"));
    const QJsonArray bands{
        band("title", 120, {cell(QStringLiteral("门诊收入明细 [参数dataset.\"KSRQ\"]至[参数dataset.\"JSRQ\"]"), 0, 1900)}),
        band("columnHeader", 60, {cell("科室", 0, 500), cell("项目", 500, 600), cell("数量", 1100, 300), cell("金额", 1400, 500)}),
        group,
        band("masterData", 50, {cell(field.arg("KSMC"), 0, 500), cell(field.arg("XMMC"), 500, 600),
                                cell(field.arg("SL"), 1100, 300, "0"), cell(field.arg("JE"), 1400, 500, "#,##0.00")}),
        band("groupFooter", 50, {cell("小计", 0, 1100), cell(sum.arg("SL"), 1100, 300, "0"),
                                 cell(sum.arg("JE"), 1400, 500, "#,##0.00")}),
        band("pageFooter", 60, {cell(QStringLiteral("第[Page#]页 共[TotalPages#]页"), 0, 1900)}),
        band("summary", 50, {cell("合计", 0, 1100), cell(sum.arg("SL"), 1100, 300, "0"),
                             cell(sum.arg("JE"), 1400, 500, "#,##0.00")}),
    };
    return QJsonDocument(QJsonObject{{"format", BandLayoutFormatName}, {"version", BandLayoutVersion},
                                     {"page", QJsonObject{{"width", 210}, {"height", 297}}},
                                     {"bands", bands}})
        .toJson();
}

BandDataSet rows()
{
    BandDataSet set({"KSMC", "XMMC", "SL", "JE"});
    // Integer division keeps each department's rows adjacent and in ascending order: rows 0 to 199
    // give 科室00, row 200 starts 科室01. Row 1234 becomes 科室06, 收费项目70, quantity 2, amount "234.34".
    // The amount is handed over as text, not as a double.
    for (int i = 0; i < Rows; ++i)
        set.appendRow({QStringLiteral("科室%1").arg(i * Groups / Rows, 2, 10, QLatin1Char('0')),
                       QStringLiteral("收费项目%1").arg(i % 97), i % 9 + 1,
                       QStringLiteral("%1.%2").arg(i % 500).arg(i % 100, 2, 10, QLatin1Char('0'))});
    return set;
}

// The floor of the layout: every cell's display text formatted once.
int formatTexts(const BandDataSet &set)
{
    int chars = 0;
    for (int r = 0; r < set.rowCount(); ++r) {
        chars += set.value(r, 0).toString().size() + set.value(r, 1).toString().size();
        // Columns 2 and 3 must hold numbers, since the conversion result is dereferenced directly.
        // The arguments mirror the detail band's formats, "0" and "#,##0.00".
        chars += ExactNumber::fromVariant(set.value(r, 2))->toText(0, 0, false).size();
        chars += ExactNumber::fromVariant(set.value(r, 3))->toText(2, 2, true).size();
    }
    return chars;
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one round, as are negative values;
    // with no argument there are three.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTextStream out(stdout);

    BandReport report;
    if (!report.load(layout())) {
        out << report.errorText() << '\n';
        return 1;
    }
    // Built once, outside the timings, and shared by the report and its floor.
    const BandDataSet data = rows();
    report.setDataSet(QStringLiteral("主数据Dataset"), data);
    BandDataSet params({"KSRQ", "JSRQ"});
    params.appendRow({"2026.01.01", "2026.12.31"});
    report.setDataSet(QStringLiteral("参数dataset"), params);

    QTemporaryDir folder;
    FloorTable table;
    int pageCount = 0;
    for (int round = 0; round < rounds; ++round) {
        PageDocument doc;
        const double pages = elapsedMs([&] { doc = report.render(); });
        pageCount = doc.pageCount();
        int chars = 0;
        table.add(QStringLiteral("to pages"), pages, elapsedMs([&] { chars = formatTexts(data); }));
        Q_UNUSED(chars);
        // The writer is created and destroyed inside the timed lambda, so opening and finishing
        // the file count towards the figure.
        const double pdf = elapsedMs([&] {
            QPdfWriter writer(folder.filePath(QStringLiteral("report.pdf")));
            doc.print(writer);
        });
        // The floor paints from the document just rendered, so both sides cover the same pages,
        // and it writes to its own file in the temporary folder.
        const double pdfFloor = elapsedMs([&] { paintPdfFloor(doc, folder.filePath(QStringLiteral("floor.pdf"))); });
        table.add(QStringLiteral("to PDF"), pdf, pdfFloor);
    }
    out << QStringLiteral("%1 rows, %2 pages, %3 rounds, medians in ms, load average %4\n")
               .arg(Rows)
               .arg(pageCount)
               .arg(rounds)
               .arg(loadAverage());
    table.print(out);
    return 0;
}
