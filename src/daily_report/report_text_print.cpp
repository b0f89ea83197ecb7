/*
 * Builds the text version of the indicator report and prints it. ComposeTextPrint turns the inputs
 * and the caption and value lookups into a flat list of lines, taking its indicator pairs from the
 * fixed tables through IndicatorPrintLine and InpatientTailLines. WriteTextLines then measures
 * that list, wraps and breaks it, and returns a PageDocument, which PrintTextDocument sends to a
 * printer. The steps share no state apart from the constant tables, so composing can be checked
 * without a printer.
 */
#include "daily_report/report_text_print.h"

#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>

#include "reporting/page_preview.h"
#include "session/message_service.h"
#include "session/printer_setup.h"
#include "session/sign_on_state.h"

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");
const QString kPairIndent(9, u' ');

// The indicator lines with the captions as designed; the captions printed are those the
// panel shows at the time.
const QHash<QString, IndicatorLine> &indicatorLines()
{
    // Built on the first call and kept for the life of the program, which is what lets
    // IndicatorPrintLine hand out references into it.
    static const QHash<QString, IndicatorLine> lines{
        {QStringLiteral("W1"), {{"Label35", "edt35"}, {"Label53", "Edt53"}, {"Label29", "edt29"}}},
        {QStringLiteral("W2"), {{"Label30", "edt30"}, {"Label31", "edt31"}, {"Label32", "edt32"}, {"Label77", "edt63"}}},
        {QStringLiteral("W3"), {{"Lbl1", "edt76"}, {"Lbl2", "edt77"}, {"Lbl3", "edt78"}, {"Lbl4", "edt79"}}},
        {QStringLiteral("W4"), {{"Lbl5", "edt80"}, {"Label85", "ed_HCZYL"}}},
        {QStringLiteral("M1"), {{"Label33", "edt33"}, {"Label78", "edt64"}, {"Label03", "edt03"}, {"Label04", "edt04"}}},
        {QStringLiteral("M2"), {{"Label21", "edt21"}, {"Label22", "edt22"}, {"Label23", "edt23"}, {"Label24", "edt24"}}},
        {QStringLiteral("M3"), {{"Label45", "edt45"}, {"Label46", "edt46"}, {"Label01", "edt01"}, {"Label02", "edt02"}}},
        {QStringLiteral("M4"), {{"Label06", "edt06"}, {"Label05", "edt05"}, {"Label07", "edt07"}, {"Label09", "edt09"}}},
        {QStringLiteral("M5"), {{"Label38", "edt38"}, {"Label39", "edt39"}, {"Label40", "edt40"}, {"Label41", "edt41"}}},
        {QStringLiteral("M6"), {{"Label42", "edt42"}, {"Label43", "edt43"}, {"Label44", "edt44"}, {"Label75", "edt61"}}},
        {QStringLiteral("M7"), {{"Lbl6", "edt66"}, {"Lbl7", "edt67"}, {"Lbl8", "edt68"}, {"Lbl9", "edt69"}}},
        {QStringLiteral("M8"), {{"Lbl10", "edt70"}, {"Label86", "ed_MZHCZYL"}}},
        {QStringLiteral("Z1"), {{"Label34", "edt34"}, {"Label79", "edt65"}, {"Label08", "edt08"}, {"Label16", "edt16"}}},
        {QStringLiteral("Z2"), {{"Label25", "edt25"}, {"Label26", "edt26"}, {"Label27", "edt27"}, {"Label28", "edt28"}}},
        {QStringLiteral("Z3"), {{"Label12", "edt12"}, {"Label10", "edt10"}, {"Label11", "edt11"}, {"Label13", "edt13"}}},
        {QStringLiteral("Z4"), {{"Label36", "edt36"}, {"Label15", "edt15"}, {"Label14", "edt14"}, {"Label37", "edt37"}}},
        {QStringLiteral("Z5"),
         {{"Label17", "edt17"}, {"Label51", "edt51"}, {"Label18", "edt18"}, {"Label19", "edt19"}, {"Label20", "edt20"}}},
        {QStringLiteral("T1"), {{"Label81", "edt81"}, {"Label82", "edt82"}, {"Label83", "edt83"}, {"Label84", "edt84"}}},
    };
    return lines;
}

// The pairs after Z5, four to a line; which of them print depends on the two parameters.
constexpr IndicatorPair kDischargeDays{"Label52", "edt52"};
constexpr IndicatorPair kActualBeds{"Label59", "edt59"};
constexpr IndicatorPair kActualUse{"Label60", "edt60"};
constexpr IndicatorPair kAverageStay{"Label50", "edt50"};
constexpr IndicatorPair kAverageFee{"Label49", "edt49"};
constexpr IndicatorPair kAdvance{"Label47", "edt47"};
constexpr IndicatorPair kUnsettled{"Label48", "edt48"};
constexpr IndicatorPair kDrugRatio{"Label76", "edt62"};
// The last pairs of the tail, appended as one block, so their order here is their order in print.
const IndicatorLine kConsumablePairs{
    {"Lbl11", "edt71"}, {"Lbl12", "edt72"}, {"Lbl13", "edt73"}, {"Lbl14", "edt74"}, {"Lbl15", "edt75"}, {"Label80", "ed_ZYHCZYL"}};

// Cuts the list into rows of four; mid() stops at the end of the list, so the last row may be
// shorter. Six pairs give rows of 4 and 2, and an empty list gives no row.
QList<IndicatorLine> fourToALine(const IndicatorLine &pairs)
{
    QList<IndicatorLine> lines;
    for (qsizetype i = 0; i < pairs.size(); i += 4)
        lines << pairs.mid(i, 4);
    return lines;
}

}  // namespace

// An unknown name gives a reference to a static empty line instead of failing.
// ComposeIndicatorLine turns that into the bare indent, so a mistyped name shows up as a blank
// line in the print.
const IndicatorLine &IndicatorPrintLine(const QString &name)
{
    static const IndicatorLine none;
    const auto &lines = indicatorLines();
    const auto it = lines.constFind(name);
    return it == lines.cend() ? none : *it;
}

// Pairs are collected first and cut into rows afterwards, so leaving out the bed pairs moves the
// later ones up instead of leaving holes. With beds and consumables there are 1 + 2 + 5 + 6 = 14
// pairs, in rows of 4, 4, 4 and 2; with neither there are 6, in rows of 4 and 2.
QList<IndicatorLine> InpatientTailLines(bool bedsLeftOut, bool consumables)
{
    IndicatorLine pairs{kDischargeDays};
    if (!bedsLeftOut)
        pairs << kActualBeds << kActualUse;
    pairs << kAverageStay << kAverageFee << kAdvance << kUnsettled << kDrugRatio;
    if (consumables)
        pairs << kConsumablePairs;
    return fourToALine(pairs);
}

QString ComposeIndicatorLine(const IndicatorLine &line, const IndicatorTexts &texts)
{
    QStringList pairs;
    for (const IndicatorPair &pair : line) {
        // Caption and value are both looked up by the field's name, so the two callbacks must know
        // the same set of names.
        const QString field = QLatin1String(pair.field);
        pairs << texts.caption(field).trimmed() + QStringLiteral(": ") + texts.value(field).trimmed();
    }
    return kPairIndent + pairs.join(u' ');
}

// The order of the appends is the order on paper. A physical-examination campus gets no title
// block, has its own third section and returns early; otherwise the inpatient section follows.
QList<PrintedTextLine> ComposeTextPrint(const TextPrintInputs &in, const IndicatorTexts &texts)
{
    QList<PrintedTextLine> out;
    // A gap is an empty text whose font size sets its height, so gap(24) leaves more room than
    // gap(4).
    auto gap = [&out](int size, const QString &font = kSong) { out.append({QString(), font, size}); };
    // Puts a small gap before each indicator line, so callers space the sections but not the lines
    // inside them.
    auto indicators = [&](const QStringList &names) {
        for (const QString &name : names) {
            gap(4);
            out.append({ComposeIndicatorLine(IndicatorPrintLine(name), texts), kSong, 11});
        }
    };
    // Composed before the branch because both endings of the print use it.
    const QString footer = QStringLiteral("       制表人：") + in.userName + QString(13, u' ')
                           + QStringLiteral("           制表日期：") + in.now.toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"));
    const bool exam = in.campusCaption.contains(QStringLiteral("体检"));

    if (!exam) {
        gap(24, kHei);
        out.append({QString(16, u' ') + in.hospitalShortName.trimmed() + QStringLiteral("院长综合日报"), kHei, 16});
        gap(4);
        out.append({QString(32, u' ') + QStringLiteral("数据跨度:") + in.start + QStringLiteral(" 至") + in.stop, kSong, 11});
    }
    gap(8);
    out.append({QStringLiteral("    一、全  院"), kHei, 12});
    // The last two lines of this block hold the consumables figures and print with that parameter
    // alone; the outpatient block below does the same with M7 and M8.
    indicators(in.consumables ? QStringList{"W1", "W2", "W3", "W4"} : QStringList{"W1", "W2"});
    gap(8);
    out.append({QStringLiteral("    二、门  诊"), kHei, 12});
    indicators(in.consumables ? QStringList{"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"}
                              : QStringList{"M1", "M2", "M3", "M4", "M5", "M6"});
    if (exam) {
        gap(8);
        out.append({QStringLiteral("    三、体  检"), kHei, 12});
        indicators({QStringLiteral("T1")});
        if (in.consumables)
            gap(30);
        out.append({footer, kSong, 10});
        return out;
    }
    gap(8);
    out.append({QStringLiteral("    三、住  院"), kHei, 12});
    indicators({"Z1", "Z2", "Z3", "Z4", "Z5"});
    // These rows depend on the parameters and have no names in the table, so they are composed
    // directly, with the same gap and font as the named lines.
    for (const IndicatorLine &line : InpatientTailLines(in.bedsLeftOut, in.consumables)) {
        gap(4);
        out.append({ComposeIndicatorLine(line, texts), kSong, 11});
    }
    gap(4);
    out.append({QStringLiteral("              注：住院人数=病区人数+请假人数+病区未接收人数+病区出院登记人数"), kSong, 11});
    gap(30);
    out.append({footer, kSong, 10});
    return out;
}

// Keeps a running y from the top of the content area; place() draws one piece of text and moves y
// down by its height.
PageDocument WriteTextLines(const QList<PrintedTextLine> &lines, QSize paper, QMargins margins)
{
    PageDocument document(paper, margins);
    document.newPage();
    const QRect area = document.contentRect();
    int y = area.top();
    auto place = [&](const QString &text, const QFont &font, int height) {
        // The second condition keeps a line taller than the whole page from opening one empty page
        // after another: at the top of a page it is drawn in any case.
        if (y + height > area.bottom() && y > area.top()) {
            document.newPage();
            y = area.top();
        }
        document.drawText(QRect(area.left(), y, area.width(), height), text, font, Qt::AlignLeft | Qt::AlignVCenter);
        y += height;
    };
    for (const PrintedTextLine &line : lines) {
        QFont font(line.font);
        font.setPointSize(line.size);
        const int height = PageDocument::lineHeight(font);
        QString rest = line.text;
        if (rest.isEmpty()) {
            place(rest, font, height);
            continue;
        }
        // A line wider than the page goes on in the next line, as a plain-text print wraps.
        while (!rest.isEmpty()) {
            // Starts from the whole remainder and drops one character at a time until it fits.
            // Stopping at 1 means at least one character is used up each round, so the loop ends
            // even when a single character is wider than the page.
            qsizetype fits = rest.size();
            while (fits > 1 && PageDocument::textWidth(rest.left(fits), font) > area.width())
                --fits;
            place(rest.left(fits), font, height);
            rest = rest.mid(fits);
        }
    }
    return document;
}

bool PrintTextDocument(const PageDocument &document)
{
    // The print goes to the system's printer, never to the file the shared printer last wrote
    // for another print (it would be overwritten); a printer set for previews (tests) is used as set.
    QPrinter own(QPrinter::HighResolution);
    // The addresses are compared, not the settings: if the preview printer is the shared printer
    // itself, no separate one was set and the local printer takes over. That one is declared
    // outside the branch because the pointer to it is used until the print is done.
    QPrinter *chosen = &previewPrinter();
    if (chosen == &currentPrinter()) {
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (!system.isNull()) {
            own.setOutputFormat(QPrinter::NativeFormat);
            own.setPrinterName(system.printerName());
        } else {
            // With no default printer the local one ends up with neither a file name nor a printer
            // name, so the check below fails and the user gets the message.
            own.setOutputFormat(QPrinter::PdfFormat);
            own.setOutputFileName(QString());
        }
        chosen = &own;
    }
    QPrinter &printer = *chosen;
    // PDF output needs a file name, while other output needs a valid printer with a name.
    const bool usable = printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                                       : printer.isValid() && !printer.printerName().isEmpty();
    // An unusable printer is never printed to; a print that fails ends in the same message and the
    // same false.
    if (!usable || !document.print(printer)) {
        ShowErrorMessage(AppTitle, QStringLiteral("没有可以使用的打印机！"), QStringLiteral("请安装好打印机！"), false);
        return false;
    }
    return true;
}
