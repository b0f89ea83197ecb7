#include "reporting/template_sheet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

#include "reporting/xlsx_export.h"

namespace {
const QString kTitleFont = QStringLiteral("宋体");

Qt::Alignment horizontalOf(int align)
{
    switch (align) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// A caption or detail cell: vertically centred and wrapped, in the grid's font.
SheetCellFormat gridFormat(const QString &fontName, int fontSize, TFontStyle style, int align)
{
    SheetCellFormat f;
    if (!fontName.trimmed().isEmpty())
        f.fontName = fontName.trimmed();
    f.fontSize = fontSize;
    f.bold = style.bold;
    f.horizontal = horizontalOf(align);
    f.vertical = Qt::AlignVCenter;
    f.wordWrap = true;
    return f;
}
// A cell text that is a number in the sheet, as a spreadsheet takes a typed entry: plain decimal
// texts only. Codes with leading zeros and digit strings longer than a spreadsheet number holds
// exactly (card and identity numbers) stay texts.
std::optional<ExactNumber> sheetNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    constexpr int kExactDigits = 15;
    if (!plain.match(text).hasMatch() || std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) > kExactDigits)
        return std::nullopt;
    return ExactNumber::fromText(text);
}

// The number format that shows a number with the decimals it was written with.
QString decimalsPattern(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}
}  // namespace

int TemplateSheet::rowHeightFromPage(int units) { return int(std::lround(units * 5.63)); }

int TemplateSheet::columnWidthFromPage(int units) { return int(std::lround(units * 13.83)); }

void TemplateSheet::clear() { *this = TemplateSheet(); }

bool TemplateSheet::save(const QString &path, QString *error) const
{
    return ExportSheetToXlsx(path, m_sheet, error, -1, m_pageBreaks);
}

void TemplateSheet::startBlock(int page)
{
    // A block on a new page of the document starts a new printed page of the sheet.
    if (m_rows > 0 && page != m_lastPage)
        m_pageBreaks.append(m_rows);
    m_lastPage = page;
}

void TemplateSheet::beginCaptions(int page, const QList<Ttitle> &titles, int fixHeight)
{
    startBlock(page);
    m_titlesAbove.clear();
    for (const Ttitle &t : titles)
        if (t.aboveGrid)
            m_titlesAbove.append(t);
    m_captionTop = m_rows + int(m_titlesAbove.size());
    m_captionRows = 0;
    m_fixHeight = fixHeight;
    m_rows = m_blockTop = m_captionTop;
}

void TemplateSheet::addCaption(int level, int lastLevel, int column, int lastColumn, const QString &text)
{
    const int top = m_captionTop + level;
    const int bottom = m_captionTop + lastLevel;
    m_sheet.setText(top, column, text);
    if (bottom > top || lastColumn > column)
        m_sheet.merge({top, column, bottom, lastColumn});
    // The first column's cells give the rows their heights: a cell is inset by 6 units at its
    // bottom on the page.
    if (column == 0) {
        for (int r = top; r < bottom; ++r)
            m_sheet.setRowHeight(r, rowHeightFromPage(m_fixHeight));
        m_sheet.setRowHeight(bottom, rowHeightFromPage(m_fixHeight - 6));
    }
    m_captionRows = std::max(m_captionRows, lastLevel + 1);
}

void TemplateSheet::setColumnWidth(int column, int width) { m_sheet.setColumnWidth(column, columnWidthFromPage(width)); }

void TemplateSheet::endCaptions(int columns, const QString &fontName, int fontSize, TFontStyle style, int align)
{
    m_rows = m_captionTop + m_captionRows;
    m_columns = columns;
    if (columns <= 0)
        return;
    if (m_captionRows > 0) {
        const SheetCellFormat caption = gridFormat(fontName, fontSize, style, align);
        m_sheet.changeFormat({m_captionTop, 0, m_rows - 1, columns - 1}, [&](SheetCellFormat &f) { f = caption; });
    }
    // The titles above the grid, in the rows just above the captions.
    for (int i = 0; i < m_titlesAbove.size(); ++i)
        writeTitle(m_captionTop - int(m_titlesAbove.size()) + i, m_titlesAbove.at(i));
    m_titlesAbove.clear();
}

void TemplateSheet::beginBody(int page)
{
    startBlock(page);
    if (m_blockTop < 0)
        m_blockTop = m_rows;
    m_bodyTop = m_rows;
}

void TemplateSheet::addRow(int height)
{
    m_sheet.setRowHeight(m_rows, rowHeightFromPage(height));
    ++m_rows;
    if (m_sheet.rowCount() < m_rows)
        m_sheet.resize(m_rows, m_sheet.columnCount());
}

void TemplateSheet::setCell(int column, const QString &text)
{
    if (m_rows <= m_bodyTop)
        return;
    const int row = m_rows - 1;
    const std::optional<ExactNumber> number = sheetNumber(text);
    if (!number) {
        m_sheet.setText(row, column, text);
        return;
    }
    // A number stays one in the file, showing what the page shows.
    m_sheet.setNumber(row, column, *number, text);
    const QString pattern = decimalsPattern(number->scale());
    m_sheet.changeFormat({row, column, row, column}, [&](SheetCellFormat &f) { f.pattern = pattern; });
}

void TemplateSheet::endBody(const QList<int> &columnAligns, const QString &fontName, int fontSize, TFontStyle style,
                            const QList<Ttitle> &titles)
{
    const int columns = int(columnAligns.size());
    if (columns > 0 && m_rows > m_blockTop) {
        for (int c = 0; c < columns && m_rows > m_bodyTop; ++c) {
            const SheetCellFormat detail = gridFormat(fontName, fontSize, style, columnAligns.at(c));
            m_sheet.changeFormat({m_bodyTop, c, m_rows - 1, c}, [&](SheetCellFormat &f) {
                const QString pattern = f.pattern;  // a number cell's own
                f = detail;
                f.pattern = pattern;
            });
        }
        m_sheet.setBorders({m_blockTop, 0, m_rows - 1, columns - 1}, SheetBorders::OutlineAndInner);
    }
    m_blockTop = -1;
    m_columns = columns;
    for (const Ttitle &t : titles)
        if (!t.aboveGrid)
            writeTitle(m_rows++, t);
}

void TemplateSheet::writeTitle(int row, const Ttitle &title)
{
    const int right = std::max(0, m_columns - 1);
    m_sheet.setText(row, 0, title.text);
    if (right > 0)
        m_sheet.merge({row, 0, row, right});
    SheetCellFormat format;
    format.fontName = kTitleFont;
    format.fontSize = title.fontSize;
    format.bold = title.bold;
    format.horizontal = title.bold ? Qt::AlignHCenter : Qt::AlignLeft;
    format.vertical = Qt::AlignVCenter;
    format.wordWrap = true;
    m_sheet.changeFormat({row, 0, row, right}, [&](SheetCellFormat &f) { f = format; });
    m_sheet.setRowHeight(row, rowHeightFromPage(title.height));
}
