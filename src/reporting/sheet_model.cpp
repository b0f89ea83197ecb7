/*
 * Holds a grid of cells with shared formats and merges, cuts it into printed pages and offers the
 * same grid to a Qt table view. Writers grow the sheet as they go; readers past its edge get an
 * empty cell. For printing, layoutSheet asks paginateSheet for column bands and row pages, draws
 * one page per pair, then numbers the pages once the total is known. The screen and the printer
 * take text from displayText and lines from the same line tests, so they agree. The model keeps no
 * copy of the cells, so changes to the sheet have to be announced through resetWith or
 * cellsChanged.
 */
#include "reporting/sheet_model.h"

#include <QPainter>
#include <QSet>

#include <cmath>

#include "reporting/grid_print_source.h"

namespace {
// Page units are tenths of a millimetre, so an inch is 254 of them; the two factors below rest on
// that.
constexpr int CellPadding = 8;  // 0.8 mm between a cell's frame and its text
// A column prints as wide as the grid showed it.
constexpr double PageUnitsPerPixel = 254.0 / 96.0;
// Row heights are kept in twips, 1440 to the inch, so a height of 1440 prints as 254 units.
constexpr double PageUnitsPerTwip = 254.0 / 1440.0;

// Row in the high 32 bits, column in the low 32. The cast through quint32 keeps a negative column
// from spreading its sign bits over the row half.
quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

// A static cell, so the reference that cell() hands out for a position outside the sheet stays
// valid.
const SheetCell &emptyCell()
{
    static const SheetCell cell;
    return cell;
}

// Spreadsheet letters have no zero digit, so one is taken off before each division. Column 27
// gives n = 28: 27 % 26 = 1 is B, then n = 27 / 26 = 1 gives A, hence "AB".
QString columnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Used for both screen and print. A size of zero or less falls back to 9 points, because QFont
// refuses such sizes.
QFont fontOf(const SheetCellFormat &f)
{
    QFont font(f.fontName);
    font.setPointSizeF(f.fontSize > 0 ? f.fontSize : 9);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}
}  // namespace

// --- the sheet ---------------------------------------------------------------------------

void Sheet::clear()
{
    *this = Sheet();
}

// Negative sizes count as zero. Growing keeps the existing cells and shrinking drops those beyond
// the new edge; merges, row heights and column widths are left as they were. When the column count
// changes, the cells of every row are resized, not just those of the added rows.
void Sheet::resize(int rows, int columns)
{
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    // Rows added one at a time must not touch the rows before them.
    const int kept = columns == m_columns ? std::min(rowCount(), rows) : 0;
    m_rows.resize(rows);
    for (int r = kept; r < rows; ++r)
        m_rows[r].resize(columns);
    m_columns = columns;
}

// Reading never grows the sheet, so callers may ask for neighbours beyond the edge without
// checking first.
const SheetCell &Sheet::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return emptyCell();
    return m_rows[row][column];
}

// Write access: grows the sheet until the position exists. Row and column must not be negative,
// and the reference must not be held over a later call that may resize the sheet.
SheetCell &Sheet::cellRef(int row, int column)
{
    if (row >= rowCount() || column >= m_columns)
        resize(std::max(rowCount(), row + 1), std::max(m_columns, column + 1));
    return m_rows[row][column];
}

// The number format matters only for a cell that holds a number; General shows the text stored
// beside the number, and a text cell shows its text whatever its format.
QString Sheet::displayText(int row, int column) const
{
    const SheetCell &c = cell(row, column);
    const SheetCellFormat &f = m_formats.at(c.format);
    if (!c.value || f.numberFormat == SheetNumberFormat::General)
        return c.text;
    return formatSheetNumber(*c.value, f.numberFormat, f.pattern);
}

void Sheet::setText(int row, int column, const QString &text)
{
    SheetCell &c = cellRef(row, column);
    c.text = text;
    // Without this, a cell that held a number before would go on showing that number under a
    // non-General format.
    c.value.reset();
}

// Keeps both the exact value, for the number formats, and the caller's text, which General shows
// and the model gives for editing.
void Sheet::setNumber(int row, int column, const ExactNumber &value, const QString &text)
{
    SheetCell &c = cellRef(row, column);
    c.text = text;
    c.value = value;
}

QFont Sheet::font(int row, int column) const { return fontOf(format(row, column)); }

// Cells hold an index into this list instead of a format of their own, so equal formats share one
// entry. New ones go at the end, which leaves the indexes already stored in cells valid.
int Sheet::formatIndex(const SheetCellFormat &format)
{
    const qsizetype found = m_formats.indexOf(format);
    if (found >= 0)
        return int(found);
    m_formats << format;
    return int(m_formats.size() - 1);
}

void Sheet::setFont(const SheetRange &range, const QFont &font)
{
    changeFormat(range, [&](SheetCellFormat &f) {
        f.fontName = font.family();
        // A font sized in pixels reports -1 points; the size the cell already has is kept then.
        f.fontSize = font.pointSizeF() > 0 ? font.pointSizeF() : f.fontSize;
        f.bold = font.bold();
        f.italic = font.italic();
        f.underline = font.underline();
        f.strikeout = font.strikeOut();
    });
}

void Sheet::setHorizontalAlignment(const SheetRange &range, Qt::Alignment alignment)
{
    // The mask drops vertical flags the caller may have passed. Horizontal and vertical parts are
    // later joined with a bitwise or, so a stray flag here would disturb the other direction.
    changeFormat(range, [&](SheetCellFormat &f) { f.horizontal = alignment & Qt::AlignHorizontal_Mask; });
}

void Sheet::setVerticalAlignment(const SheetRange &range, Qt::Alignment alignment)
{
    changeFormat(range, [&](SheetCellFormat &f) { f.vertical = alignment & Qt::AlignVertical_Mask; });
}

void Sheet::setNumberFormat(const SheetRange &range, SheetNumberFormat format)
{
    changeFormat(range, [&](SheetCellFormat &f) { f.numberFormat = format; });
}

// Sets or clears borders by position in the range: Outline touches only its outer sides, Inner
// only the lines between its cells, and None clears both. Sides that are not addressed keep their
// state. With Inner on a single cell nothing changes, since its four sides are all outer ones.
void Sheet::setBorders(const SheetRange &range, SheetBorders borders)
{
    if (range.bottom >= rowCount() || range.right >= columnCount())
        resize(std::max(rowCount(), range.bottom + 1), std::max(columnCount(), range.right + 1));
    const bool outline = borders != SheetBorders::Inner;
    const bool inner = borders != SheetBorders::Outline;
    const bool on = borders != SheetBorders::None;
    // The bounds test lets the neighbour passes below step off the sheet without growing it. The
    // format is copied, changed and looked up again, because other cells may share the entry.
    const auto edit = [&](int r, int c, auto change) {
        if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
            return;
        SheetCell &cell = cellRef(r, c);
        SheetCellFormat f = m_formats.at(cell.format);
        change(f);
        cell.format = formatIndex(f);
    };
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            edit(r, c, [&](SheetCellFormat &f) {
                // For rows 2 to 4, the top of row 2 is outline while the tops of rows 3 and 4 are
                // inner lines; the other three sides work alike.
                if (r == range.top ? outline : inner)
                    f.borderTop = on;
                if (r == range.bottom ? outline : inner)
                    f.borderBottom = on;
                if (c == range.left ? outline : inner)
                    f.borderLeft = on;
                if (c == range.right ? outline : inner)
                    f.borderRight = on;
            });
    if (outline && !on) {
        // A line is shared with the neighbour: clearing the outline clears its side as well.
        for (int c = range.left; c <= range.right; ++c) {
            edit(range.top - 1, c, [](SheetCellFormat &f) { f.borderBottom = false; });
            edit(range.bottom + 1, c, [](SheetCellFormat &f) { f.borderTop = false; });
        }
        for (int r = range.top; r <= range.bottom; ++r) {
            edit(r, range.left - 1, [](SheetCellFormat &f) { f.borderRight = false; });
            edit(r, range.right + 1, [](SheetCellFormat &f) { f.borderLeft = false; });
        }
    }
}

// A line between two cells shows when either of them claims it, so both sides must be cleared to
// remove it. Inside a merge there is none; at the merge's last row the border comes from the cell
// at this position, not from the anchor.
bool Sheet::lineBelow(int row, int column) const
{
    if (const auto m = mergeAt(row, column); m && row < m->bottom)
        return false;
    return format(row, column).borderBottom || (row + 1 < rowCount() && format(row + 1, column).borderTop);
}

// The same rule turned sideways: either neighbour can supply the line, and only the last column of
// a merge can show one.
bool Sheet::lineRight(int row, int column) const
{
    if (const auto m = mergeAt(row, column); m && column < m->right)
        return false;
    return format(row, column).borderRight || (column + 1 < columnCount() && format(row, column + 1).borderLeft);
}

// Heights are recorded by row number without growing the sheet. Zero is allowed: such a row takes
// no space in print and its text is skipped.
void Sheet::setRowHeights(int first, int last, int height)
{
    for (int r = first; r <= last; ++r)
        m_rowHeights.insert(r, std::max(0, height));
}

void Sheet::setColumnWidth(int column, int width) { m_columnWidths.insert(column, std::max(0, width)); }

// A merge that overlaps the new range is dissolved as a whole, not trimmed, so a cell belongs to
// one merge at most. A single-cell range adds no merge and so serves to undo the one lying there.
// The contents of the covered cells stay in the sheet.
void Sheet::merge(const SheetRange &range)
{
    // The merges it overlaps are found through the index: a sheet written merge by merge (the
    // template export) stays linear.
    bool overlapping = false;
    for (int r = range.top; r <= range.bottom && !overlapping; ++r)
        for (int c = range.left; c <= range.right && !overlapping; ++c)
            overlapping = m_mergeIndex.contains(cellKey(r, c));
    if (overlapping) {
        m_merges.removeIf([&](const SheetRange &m) {
            return m.left <= range.right && range.left <= m.right && m.top <= range.bottom && range.top <= m.bottom;
        });
    }
    if (!range.isSingleCell())
        m_merges << range;
    if (range.bottom >= rowCount() || range.right >= columnCount())
        resize(std::max(rowCount(), range.bottom + 1), std::max(columnCount(), range.right + 1));
    if (overlapping) {
        // Removing entries shifts the positions of the later merges in the list, so the indexes
        // stored per cell are no longer right and have to be made again.
        rebuildMergeIndex();
    } else if (!range.isSingleCell()) {
        const int index = int(m_merges.size() - 1);
        for (int r = range.top; r <= range.bottom; ++r)
            for (int c = range.left; c <= range.right; ++c)
                m_mergeIndex.insert(cellKey(r, c), index);
    }
}

std::optional<SheetRange> Sheet::mergeAt(int row, int column) const
{
    const auto it = m_mergeIndex.constFind(cellKey(row, column));
    if (it == m_mergeIndex.constEnd())
        return std::nullopt;
    return m_merges.at(*it);
}

// Widens the range until no merge sticks out of it. Growth can reach a merge that was passed over
// earlier, hence the repeated passes. Rows 0-1, columns 2-3 with a merge over rows 1-3 of column 3
// becomes rows 0-3; only then does a merge in row 3 over columns 1-2 overlap, and the result is
// columns 1-3.
SheetRange Sheet::coveringMerges(SheetRange range) const
{
    for (bool grown = true; grown;) {
        grown = false;
        for (const SheetRange &m : m_merges) {
            const bool overlaps = m.left <= range.right && range.left <= m.right && m.top <= range.bottom && range.top <= m.bottom;
            if (!overlaps)
                continue;
            const SheetRange both{std::min(range.top, m.top), std::min(range.left, m.left), std::max(range.bottom, m.bottom),
                                  std::max(range.right, m.right)};
            if (both != range) {
                range = both;
                grown = true;
            }
        }
    }
    return range;
}

void Sheet::rebuildMergeIndex()
{
    m_mergeIndex.clear();
    for (int i = 0; i < m_merges.size(); ++i) {
        const SheetRange &m = m_merges[i];
        for (int r = m.top; r <= m.bottom; ++r)
            for (int c = m.left; c <= m.right; ++c)
                m_mergeIndex.insert(cellKey(r, c), i);
    }
}

QString formatSheetNumber(const ExactNumber &value, SheetNumberFormat format, const QString &pattern)
{
    switch (format) {
    case SheetNumberFormat::Currency:
        // The sign goes before the currency mark, so it is stripped from the digits and put in
        // front: -1234.5 gives -¥1,234.50. It is judged on the value rounded to two places, so
        // that -0.004 does not show as a negative zero.
        return (value.rounded(2).isNegative() ? QStringLiteral("-¥") : QStringLiteral("¥")) +
               formatDisplayNumber(value, QStringLiteral("#,##0.00")).remove(u'-');
    case SheetNumberFormat::Percent:
        return formatDisplayNumber(value, QStringLiteral("0.00%"));
    case SheetNumberFormat::Thousands:
        return formatDisplayNumber(value, QStringLiteral("#,##0.00"));
    case SheetNumberFormat::General:
        break;
    }
    // Reached for General and for formats without a case above; the caller's pattern decides.
    return formatDisplayNumber(value, pattern);
}

// Goes through screen pixels: a column 96 pixels wide on the screen prints 254 units wide, which
// is 25.4 mm.
int sheetColumnWidthToPage(int width) { return int(std::lround(double(width) / SheetUnitsPerScreenPixel * PageUnitsPerPixel)); }
int sheetRowHeightToPage(int height) { return int(std::lround(height * PageUnitsPerTwip)); }

// --- printing ----------------------------------------------------------------------------

namespace {
using Placed = SheetPlaced;

// Draws one page's cells. A placement pairs a sheet index with a position and size on the page;
// the lists may skip indexes, as when frozen rows stand above a later part of the sheet. Texts
// come first, then lines.
void drawBlock(PageDocument &doc, const Sheet &sheet, const QList<Placed> &rows, const QList<Placed> &columns)
{
    QSet<quint64> mergesDrawn;
    for (int i = 0; i < rows.size(); ++i) {
        const Placed &row = rows[i];
        for (int k = 0; k < columns.size(); ++k) {
            const Placed &column = columns[k];
            // An unmerged cell uses its own box and text; the merge branch replaces both.
            QRect box(column.position, row.position, column.size, row.size);
            int anchorRow = row.index, anchorColumn = column.index;
            if (const auto m = sheet.mergeAt(row.index, column.index)) {
                // A merge is drawn once a page, over the part of it that is on the page.
                if (mergesDrawn.contains(cellKey(m->top, m->left)))
                    continue;
                mergesDrawn.insert(cellKey(m->top, m->left));
                int lastRow = i, lastColumn = k;
                // Cells are visited row by row, so the first one met is the top left of the
                // merge's part on this page. The box grows from there over the following
                // placements that still belong to the merge.
                while (lastRow + 1 < rows.size() && m->contains(rows[lastRow + 1].index, column.index))
                    ++lastRow;
                while (lastColumn + 1 < columns.size() && m->contains(row.index, columns[lastColumn + 1].index))
                    ++lastColumn;
                // QRect counts its bottom right corner as inside, hence the -1 on both
                // coordinates.
                box = QRect(QPoint(column.position, row.position),
                            QPoint(columns[lastColumn].position + columns[lastColumn].size - 1,
                                   rows[lastRow].position + rows[lastRow].size - 1));
                // Text and format come from the merge's own first cell even when that lies on
                // another page, so a split merge repeats its text on each page it reaches.
                anchorRow = m->top;
                anchorColumn = m->left;
            }
            const QString text = sheet.displayText(anchorRow, anchorColumn);
            if (text.isEmpty() || box.height() <= 0)
                continue;
            const SheetCellFormat &f = sheet.format(anchorRow, anchorColumn);
            int flags = int(f.horizontal | f.vertical);
            if (f.wordWrap)
                flags |= Qt::TextWordWrap;
            doc.drawText(box.adjusted(CellPadding, 0, -CellPadding, 0), text, fontOf(f), flags);
        }
    }

    // Lines: runs along each row boundary, and one piece per cell for the column boundaries.
    for (int i = 0; i < rows.size(); ++i) {
        const Placed &row = rows[i];
        // The line above a row is normally its predecessor's line below. It needs drawing
        // separately only for the first row and after a gap in the indexes, where the row printed
        // above is not the sheet's neighbour.
        const bool blockTop = i == 0 || rows[i - 1].index != row.index - 1;
        for (bool above : {true, false}) {
            if (above && !blockTop)
                continue;
            const int y = above ? row.position : row.position + row.size - 1;
            int runStart = -1;
            // One step past the last column, where no line can be, so that a run reaching the
            // right edge is closed and drawn.
            for (int k = 0; k <= columns.size(); ++k) {
                const bool line = k < columns.size() && (above ? sheet.lineAbove(row.index, columns[k].index)
                                                               : sheet.lineBelow(row.index, columns[k].index));
                if (line && runStart < 0)
                    runStart = columns[k].position;
                if (!line && runStart >= 0) {
                    doc.drawLine(QPoint(runStart, y), QPoint(columns[k - 1].position + columns[k - 1].size - 1, y), 1);
                    runStart = -1;
                }
            }
        }
        for (int k = 0; k < columns.size(); ++k) {
            const Placed &column = columns[k];
            // A row of zero height still gets a bottom no higher than its top.
            const int bottom = row.position + std::max(1, row.size) - 1;
            // The same gap rule for columns: a left line is drawn only where the previous column's
            // right line does not stand for it.
            const bool blockLeft = k == 0 || columns[k - 1].index != column.index - 1;
            if (blockLeft && sheet.lineLeft(row.index, column.index))
                doc.drawLine(QPoint(column.position, row.position), QPoint(column.position, bottom), 1);
            if (sheet.lineRight(row.index, column.index))
                doc.drawLine(QPoint(column.position + column.size - 1, row.position),
                             QPoint(column.position + column.size - 1, bottom), 1);
        }
    }
}
}  // namespace

namespace {
// Shared by the pagination, which keeps this strip free, and the page number drawn into it; the
// font must match the one in drawSheetPageNumber.
int pageNumberHeight()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    return PageDocument::lineHeight(font) + 2 * CellPadding;
}
}  // namespace

void drawSheetBlock(PageDocument &doc, const Sheet &sheet, const QList<SheetPlaced> &rows, const QList<SheetPlaced> &columns)
{
    drawBlock(doc, sheet, rows, columns);
}

// Draws on the document's current page. The page index counts from 0 while the text counts from 1:
// page 0 of 3 reads 第1页 共3页.
void drawSheetPageNumber(PageDocument &doc, int page, int total)
{
    const int height = pageNumberHeight();
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    const QRect content = doc.contentRect();
    doc.drawText(QRect(content.left(), content.bottom() - height + 1, content.width(), height),
                 QStringLiteral("第%1页 共%2页").arg(page + 1).arg(total), font, Qt::AlignCenter);
}

// Splits the sheet independently across and down; the caller combines bands with row pages. Row
// heights come from the callback in twips, so a caller can supply heights other than the stored
// ones. A lastRow of -1 still yields one page without rows.
SheetPagination paginateSheet(const Sheet &sheet, const PageDocument &doc, int lastRow, const std::function<int(int)> &rowHeight)
{
    const QRect content = doc.contentRect();
    const int bottom = content.bottom() - pageNumberHeight();

    // Column bands: the fixed columns, then as many others as fit beside them.
    QList<int> widths;
    // No column may be wider than the page, or it could never be placed whole.
    for (int c = 0; c < sheet.columnCount(); ++c)
        widths << std::min(sheetColumnWidthToPage(sheet.columnWidth(c)), content.width());
    QList<int> fixed, others;
    int fixedWidth = 0;
    for (int c = 0; c < sheet.columnCount(); ++c) {
        if (widths[c] <= 0)
            continue;  // hidden
        if (c < sheet.fixedColumns()) {
            fixed << c;
            fixedWidth += widths[c];
        } else {
            others << c;
        }
    }
    if (fixedWidth >= content.width() / 2) {  // freezing that leaves no room is dropped
        // The frozen columns are the leading ones, so putting them in front keeps the sheet's
        // order.
        others = fixed + others;
        fixed.clear();
        fixedWidth = 0;
    }
    SheetPagination pagination;
    QList<QList<Placed>> &bands = pagination.bands;
    // Runs at least once, so a sheet with only frozen columns, or none, still gets a band.
    for (int i = 0; i < others.size() || bands.isEmpty();) {
        QList<Placed> band;
        int x = content.left();
        for (int c : fixed) {
            band << Placed{c, x, widths[c]};
            x += widths[c];
        }
        // The first column after the frozen ones is taken even when it does not fit, so the loop
        // always advances. With 1900 units, 300 of them frozen, and columns of 700, 800 and 900,
        // the first band ends at 1800 and the last column goes to a second band beside the same
        // frozen 300.
        while (i < others.size() && (band.size() == fixed.size() || x + widths[others[i]] <= content.left() + content.width())) {
            // Cuts a column that is too wide for the room beside the frozen ones.
            const int w = std::min(widths[others[i]], content.left() + content.width() - x);
            band << Placed{others[i], x, w};
            x += w;
            ++i;
        }
        bands << band;
        if (others.isEmpty())
            break;
    }

    // Row pages: the fixed rows on top of each, then the rows that fit below them.
    int fixedRows = std::clamp(sheet.fixedRows(), 0, lastRow + 1);
    int fixedHeight = 0;
    for (int r = 0; r < fixedRows; ++r)
        fixedHeight += sheetRowHeightToPage(rowHeight(r));
    // As with columns, frozen rows that would take half the page or more are treated as ordinary
    // rows.
    if (fixedHeight >= (bottom - content.top()) / 2) {
        fixedRows = 0;
        fixedHeight = 0;
    }
    int r = fixedRows;
    // The body row counter is declared outside and carries over from page to page, while the
    // frozen rows are placed anew on each.
    do {
        QList<Placed> rows;
        int y = content.top();
        for (int f = 0; f < fixedRows; ++f) {
            const int h = sheetRowHeightToPage(rowHeight(f));
            rows << Placed{f, y, h};
            y += h;
        }
        const int firstBody = int(rows.size());
        for (; r <= lastRow; ++r) {
            // A row taller than the body area is cut to it, since rows are not continued on the
            // next page.
            const int h = std::min(sheetRowHeightToPage(rowHeight(r)), bottom - content.top() - fixedHeight);
            // The break needs at least one body row on the page; without that condition a row that
            // does not fit would produce empty pages for ever.
            if (y + h > bottom + 1 && rows.size() > firstBody)
                break;
            rows << Placed{r, y, h};
            y += h;
        }
        pagination.rowPages << rows;
    } while (r <= lastRow);
    return pagination;
}

PageDocument layoutSheet(const Sheet &sheet, const SheetLayoutOptions &options)
{
    PageDocument doc(options.paperSize, options.margins);
    // A negative lastRow means the whole sheet; a larger one than the sheet has is brought back to
    // its last row.
    const int lastRow = options.lastRow < 0 ? sheet.rowCount() - 1 : std::min(options.lastRow, sheet.rowCount() - 1);
    const SheetPagination pages = paginateSheet(sheet, doc, lastRow, [&sheet](int row) { return sheet.rowHeight(row); });
    // Pages run across first: the bands of one row page follow each other before the next rows
    // begin.
    for (const QList<Placed> &rows : pages.rowPages)
        for (const QList<Placed> &band : pages.bands) {
            doc.newPage();
            drawBlock(doc, sheet, rows, band);
        }
    // Numbering needs the final count, so it is a second pass over the finished pages.
    const int total = doc.pageCount();
    for (int p = 0; p < total; ++p) {
        doc.setCurrentPage(p);
        drawSheetPageNumber(doc, p, total);
    }
    return doc;
}

// --- the view's model --------------------------------------------------------------------

SheetModel::SheetModel(Sheet *sheet, QObject *parent) : QAbstractTableModel(parent), m_sheet(sheet) {}

// A valid parent is a cell, and cells have no children in a table model.
int SheetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_sheet->rowCount(); }

int SheetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_sheet->columnCount(); }

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_sheet->displayText(r, c);
    // Editing gets the stored text, not the formatted number that is displayed.
    case Qt::EditRole:
        return m_sheet->text(r, c);
    case Qt::FontRole: {
        QFont font = m_sheet->font(r, c);
        // Zoom scales only the font handed to the view; the sheet's own format, and with it the
        // printout, is unchanged.
        font.setPointSizeF(font.pointSizeF() * m_zoom);
        return font;
    }
    case Qt::TextAlignmentRole: {
        const SheetCellFormat &f = m_sheet->format(r, c);
        return int(f.horizontal | f.vertical);
    }
    case WrapRole:
        return m_sheet->format(r, c).wordWrap;
    case BorderRole:
        // The order above, left, below, right is fixed: SheetBorderDelegate::paint reads the list
        // by position.
        return QVariantList{m_sheet->lineAbove(r, c), m_sheet->lineLeft(r, c), m_sheet->lineBelow(r, c),
                            m_sheet->lineRight(r, c)};
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? QVariant(columnLetters(section)) : QVariant(section + 1);
}

void SheetModel::setZoom(double zoom)
{
    m_zoom = zoom;
    // An empty sheet has no valid corner indexes to report.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

// Changes to the number of rows or columns belong inside the callback, because the view must hear
// of the reset before the sheet is altered and drop its old indexes afterwards.
void SheetModel::resetWith(const std::function<void()> &change)
{
    beginResetModel();
    change();
    endResetModel();
}

// For changes that leave the sheet's size alone; a change of size goes through resetWith.
void SheetModel::cellsChanged(const SheetRange &range)
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    // Borders reach one cell beyond the range (the neighbour's side of a shared line).
    Q_EMIT dataChanged(index(std::max(0, range.top - 1), std::max(0, range.left - 1)),
                       index(std::min(rowCount() - 1, range.bottom + 1), std::min(columnCount() - 1, range.right + 1)));
}

void SheetBorderDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Wrapping is set or cleared explicitly, so the cell's format decides and not whatever the
    // view put into the option.
    if (index.data(SheetModel::WrapRole).toBool())
        option->features |= QStyleOptionViewItem::WrapText;
    else
        option->features &= ~QStyleOptionViewItem::WrapText;
}

void SheetBorderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell is painted first so that its background does not cover the lines.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariantList lines = index.data(SheetModel::BorderRole).toList();
    // A model that does not answer BorderRole gives an empty list, and the cell is then left
    // without lines.
    if (lines.size() != 4)
        return;
    const QRect r = option.rect;
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    if (lines[0].toBool())
        painter->drawLine(r.topLeft(), r.topRight());
    if (lines[1].toBool())
        painter->drawLine(r.topLeft(), r.bottomLeft());
    if (lines[2].toBool())
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (lines[3].toBool())
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}
