#pragma once
// Whether a grid's number column stays a number where the user takes it out of the program: the
// printed cell right-aligned with the text the grid shows, and the cell of the saved .xlsx
// (the grid printer's save) written as a number of that value.
#include <QHash>
#include <QModelIndex>
#include <QProcess>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/exact_number.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "reporting/page_document.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"

namespace qvtest {

// Keeps the printouts sent to the preview window instead of showing them, for its lifetime;
// `during` runs while the window would be open (it may throw, as a failing print would).
class PreviewCapture {
public:
    explicit PreviewCapture(std::function<void()> during = {})
        : m_previous(setShellDialogDriver([this, during](QDialog &dialog) {
            if (auto *window = qobject_cast<PagePreviewWindow *>(&dialog); window && window->preview()->document())
                documents.append(*window->preview()->document());
            if (during)
                during();
        }))
    {
    }
    ~PreviewCapture() { setShellDialogDriver(m_previous); }
    PreviewCapture(const PreviewCapture &) = delete;
    PreviewCapture &operator=(const PreviewCapture &) = delete;

    QList<PageDocument> documents;

private:
    ShellDialogDriver m_previous;
};

// A cell of the first sheet of an .xlsx ("B5"): the text or number written, and whether it was
// written as a number.
struct XlsxCell {
    QString text;
    bool number = false;
};

inline QByteArray unzipMember(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// The first sheet of an .xlsx: its cells and its merged ranges ("A1:B2").
struct XlsxSheet {
    QHash<QString, XlsxCell> cells;
    QStringList merges;
};

inline XlsxSheet readXlsxSheet(const QString &file)
{
    QStringList shared;
    QXmlStreamReader strings(unzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    XlsxSheet sheet;
    QXmlStreamReader xml(unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"c") {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            sheet.cells[ref] = {type == u"s" ? shared.value(v.toInt()) : v, type.isEmpty() || type == u"n"};
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            sheet.cells[ref] = {xml.readElementText(), false};
        } else if (xml.name() == u"mergeCell") {
            sheet.merges << xml.attributes().value(QStringLiteral("ref")).toString();
        }
    }
    return sheet;
}

inline QHash<QString, XlsxCell> readXlsxCells(const QString &file) { return readXlsxSheet(file).cells; }

// "A", "B", … "AA" for a column from 0.
inline QString xlsxColumnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// What is wrong with the grid's `field` in row `row` as printed and as saved by the grid
// printer; empty when the cell is printed right-aligned with the text the grid shows and saved
// to .xlsx as a number. The printout is `ownPrint` (a screen's own print), or without one the
// grid printer's.
inline QString numberCellFaults(const DataGrid *grid, int row, const QString &field, const PageDocument *ownPrint = nullptr)
{
    const GridPrintSource source = grid->printSource();
    const int column = grid->findColumn(field);
    int printed = -1;
    for (int c = 0; c < source.columns.size(); ++c)
        if (source.columns.at(c).modelColumn == column)
            printed = c;
    if (column < 0 || printed < 0)
        return QStringLiteral("%1 is not printed").arg(field);
    const QString shown = grid->view()->model()->index(row, column).data().toString().trimmed();
    GridReportTexts texts;
    texts.title = QStringLiteral("表");
    TfrmPrintGrid window(source, texts);
    window.BuildGridSheet();

    QStringList faults;
    bool found = false, right = false;
    const PageDocument &printout = ownPrint ? *ownPrint : window.document();
    // Columns beyond the paper's width go on pages of their own.
    for (int page = 0; page < printout.pageCount() && !right; ++page)
        for (const PageItem &item : printout.page(page).items)
            if (item.kind == PageItem::Kind::Text && item.text == shown) {
                found = true;
                right = right || (item.flags & Qt::AlignRight);
            }
    if (!found)
        faults << QStringLiteral("\"%1\" not printed").arg(shown);
    else if (!right)
        faults << QStringLiteral("\"%1\" printed, not right-aligned").arg(shown);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.xlsx"));
    if (!window.saveSpreadsheet(file))
        return QStringLiteral("not saved");
    // The title's row, the caption rows, then one row per record.
    const QString ref = xlsxColumnName(printed) + QString::number(1 + std::max(1, source.titleDepth()) + row + 1);
    const XlsxCell cell = readXlsxCells(file).value(ref);
    QString plain = shown;
    plain.remove(u',');
    if (!cell.number)
        faults << QStringLiteral("%1 saved as the text \"%2\"").arg(ref, cell.text);
    else if (!plain.endsWith(u'%') && std::abs(cell.text.toDouble() - plain.toDouble()) > 0.005)
        faults << QStringLiteral("%1 saved as %2, shown %3").arg(ref, cell.text, shown);
    return faults.join(QStringLiteral("; "));
}

// The first text item reading `text` on a page, or none.
inline const PageItem *findText(const PageDocument &doc, int page, const QString &text)
{
    for (const PageItem &item : doc.page(page).items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

// A grid cell as a plain number; an empty cell is 0.
inline double gridFigure(const DataGrid *grid, int row, const char *field)
{
    const QVariant v = grid->value(row, grid->findColumn(QLatin1String(field)));
    return ExactNumber::fromVariant(v).value_or(ExactNumber()).toDouble();
}

}  // namespace qvtest
