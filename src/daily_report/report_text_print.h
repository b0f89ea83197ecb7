#pragma once
// The text print of the comprehensive indicator panel: headed lines of two to five indicators,
// each written as its caption and its value, composed from the line tables below (kept as data)
// and written by a line writer onto pages, one line under the other in its font and size.
#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>

#include "reporting/page_document.h"

// One label and the field beside it, by component name as the form names them. The caption
// printed is the text of the label the panel shows beside the field.
struct IndicatorPair {
    const char *label;
    const char *field;
};
using IndicatorLine = QList<IndicatorPair>;

// The indicator lines by their names ("W1" … "W4", "M1" … "M8", "Z1" … "Z5", "T1").
const IndicatorLine &IndicatorPrintLine(const QString &name);
// The bed and consumables lines after Z5: `bedsLeftOut` leaves out the actual-bed pairs
// (ZH_YZRBBCSYLXSFS "Y"), `consumables` adds the consumables pairs (ZH_ZHRBDYSFDYGDHC "Y").
QList<IndicatorLine> InpatientTailLines(bool bedsLeftOut, bool consumables);

// One printed line; an empty text is a gap of that font's line height.
struct PrintedTextLine {
    QString text;
    QString font;  // "黑体" or "宋体"
    int size = 11;  // points
    bool operator==(const PrintedTextLine &) const = default;
};

struct TextPrintInputs {
    QString campusCaption;      // the whole-hospital block's caption; "体检" in it marks a
                                // physical-examination campus
    bool consumables = false;   // ZH_ZHRBDYSFDYGDHC "Y"
    bool bedsLeftOut = false;   // ZH_YZRBBCSYLXSFS "Y" (not read for a physical-exam campus)
    QString hospitalShortName;
    QString userName;
    QString start, stop;        // "YYYYMMDD", the dates of the figures
    QDateTime now;              // the workstation's clock, for the footer
};

// The panel as the print reads it, by field name: the caption beside the field, its text.
struct IndicatorTexts {
    std::function<QString(const QString &field)> caption;
    std::function<QString(const QString &field)> value;
};
// Nine spaces, then "caption: value" for each pair, joined by one space; captions and values
// trimmed.
QString ComposeIndicatorLine(const IndicatorLine &line, const IndicatorTexts &texts);
// The lines of the print in their order, with their fonts and sizes.
QList<PrintedTextLine> ComposeTextPrint(const TextPrintInputs &in, const IndicatorTexts &texts);

// The line writer: each line at the left margin in its font and size, the next one line height
// lower; a line wider than the page goes on in the next line, a full page starts a new one.
// Every line (a gap as an empty text) is one text item of the document.
PageDocument WriteTextLines(const QList<PrintedTextLine> &lines, QSize paper = {PageDocument::A4Width, PageDocument::A4Height},
                            QMargins margins = {100, 100, 100, 100});

// The comprehensive panel's captions and texts (report_print.cpp).
class IndicatorPanel;
IndicatorTexts PanelTexts(const IndicatorPanel &panel);

// Sends the document to the default printer (the preview printer in tests). Without a usable
// printer shows "没有可以使用的打印机！" once and returns false.
bool PrintTextDocument(const PageDocument &document);
