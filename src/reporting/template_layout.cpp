/*
 * Turns a template and its open queries into drawn pages, and mirrors the first grid's rows into
 * an export sheet when one is given. PaginateTemplate walks the master records; each is laid out
 * either on whole pages or in the cells of a page divided into columns and rows. A grid that is
 * too long or too wide is cut into blocks of records, and each block into column slices. The steps
 * share the detail query's cursor, the grid's firstCol and lastCol, its accumulators and the
 * collected titles, so static items, column fitting, header and body must run in that order for
 * each slice.
 */
#include "reporting/template_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ansi_text.h"
#include "reporting/template_fields.h"
#include "reporting/template_sheet.h"

namespace {

const QString kChangeLine = QStringLiteral("打印横线");

int hFlag(int align)
{
    switch (align) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}
int vFlag(int align)
{
    switch (align) {
    case 1: return Qt::AlignBottom;
    case 2: return Qt::AlignVCenter;
    default: return Qt::AlignTop;
    }
}

// The width the program assumes for a text: half the width of "高" per code-page byte.
int estimatedWidth(const QString &text, const QFont &font)
{
    const int gao = PageDocument::textWidth(QStringLiteral("高"), font);
    // Three code-page bytes with a "高" 40 wide give 3 * 40 / 2 = 60.
    return ansiByteLength(text) * gao / 2;
}

// Decides whether a second layout pass is needed. Hidden items are searched too, and the word may
// stand anywhere inside a longer field text.
bool usesTotalPage(const TPrintTemplate &tpl)
{
    auto has = [](const QString &s) { return s.contains(QStringLiteral("TOTALPAGE"), Qt::CaseInsensitive); };
    for (const TxxLabel &l : tpl.labels)
        if (has(l.field))
            return true;
    for (const TxxEdit &e : tpl.edits)
        if (has(e.field))
            return true;
    for (const TxxGrid &g : tpl.grids)
        for (const TxxGridCol &c : g.columns)
            if (has(c.field))
                return true;
    return false;
}

// Clears the count in slot 1 and the sum in slot 2. Slot 0 holds the footer's own text, which
// drawFooterRow needs again on the next page, so it stays. An invalid QVariant reads as 0, so
// adding can start from it.
void resetAccumulators(TxxGrid &grid, FooterRow row)
{
    for (TxxGridCol &c : grid.columns) {
        c.accumulators[int(row)][1] = QVariant();
        c.accumulators[int(row)][2] = QVariant();
    }
}

}  // namespace

QFont TemplateFont(const QString &name, int pointSize, TFontStyle style)
{
    QFont f;
    QStringList families;
    if (!name.trimmed().isEmpty())
        families.append(name.trimmed());
    // The two fixed families come after the requested one as fallbacks, so a name that is not
    // installed, or a blank one, still leads to a font that has Chinese glyphs.
    families << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Noto Sans CJK SC");
    f.setFamilies(families);
    // Qt accepts only point sizes above zero, so a size of 0 or less becomes 1.
    f.setPointSize(std::max(1, pointSize));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    return f;
}

// Converts points to tenths of a millimetre: an inch is 72 points or 254 units. A 9 point line
// gives 31.75, rounded to 32. Both measuring and drawing rely on this value, so they agree on how
// many lines fit.
int TemplateLineHeight(int pointSize) { return int(std::lround(pointSize * 254.0 / 72.0)); }

// Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red. Bits above the third
// byte are dropped.
QColor TemplateColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The sheet may be null, so each use of m_sheet is guarded by a test.
TemplateLayout::TemplateLayout(TPrintTemplate &tpl, PageDocument &doc, TemplateSheet *sheet)
    : m_tpl(tpl), m_doc(doc), m_sheet(sheet)
{
}

void TemplateLayout::newPage()
{
    m_doc.newPage();
    // The page number has to be current before texts of the new page are resolved against the
    // template.
    m_tpl.layoutPage = m_doc.pageCount();
}

// A column count of 0 or less means the page is not divided. The division drops the remainder, so
// a 2100 wide paper with 4 columns gives cells of 525.
int TemplateLayout::cellWidth() const
{
    const int w = m_doc.paperSize().width();
    return m_tpl.modelColCount > 0 ? w / m_tpl.modelColCount : w;
}

int TemplateLayout::cellHeight() const
{
    const int h = m_doc.paperSize().height();
    return m_tpl.modelRowCount > 0 ? h / m_tpl.modelRowCount : h;
}

// Lays out one master record on the page that is already open. The caller's column and row name
// the next free cell and carry over from record to record, so several records can share a page.
void TemplateLayout::LayOutMasterRecord(int &column, int &row)
{
    if (m_tpl.model == 0) {
        if (m_tpl.grids.isEmpty())
            DrawStaticItems({0, 0});
        else
            DrawGridPages();
        // A page is opened only when another master record follows; otherwise the document would
        // end with a blank page.
        if (m_tpl.mainQuery.isOpen() && m_tpl.mainQuery.hasNext())
            newPage();
        return;
    }
    // DrawGridCells moves column and row itself, because one record's grid may take several cells.
    if (!m_tpl.grids.isEmpty()) {
        DrawGridCells(column, row);
        return;
    }
    DrawStaticItems({column * cellWidth(), row * cellHeight()});
    ++column;
    if (column >= std::max(1, m_tpl.modelColCount)) {
        column = 0;
        ++row;
    }
    // The wrap to a fresh page waits for a further record, for the same reason as in the undivided
    // case.
    if (m_tpl.mainQuery.isOpen() && m_tpl.mainQuery.hasNext() && row >= std::max(1, m_tpl.modelRowCount)) {
        row = 0;
        newPage();
    }
}

// Draws lines, labels and edits moved by offset, and rebuilds the title list that the sheet calls
// later receive. It runs again for each slice, which is why the list is cleared first: otherwise
// titles would pile up.
void TemplateLayout::DrawStaticItems(QPoint offset)
{
    m_titles.clear();
    for (const TxxLine &l : m_tpl.lines) {
        if (!l.visible || !l.print)
            continue;
        const QPoint from = QPoint(l.left, l.top) + offset;
        // Direction 1 runs to the right; any other value runs downwards.
        const QPoint to = l.direction == 1 ? from + QPoint(l.length, 0) : from + QPoint(0, l.length);
        m_doc.drawLine(from, to, 2, TemplateColor(l.color));
    }
    auto drawItem = [&](const QString &text, const QString &fontName, int size, TFontStyle style, int color,
                        int hAlign, int vAlign, bool disperse, QRect box) {
        const QFont font = TemplateFont(fontName, size, style);
        box.translate(offset);
        if (disperse)
            DrawSpreadText(text, box, vAlign, font, TemplateColor(color));
        else
            m_doc.drawText(box, text, font, hFlag(hAlign) | vFlag(vAlign), TemplateColor(color));
        // The box has already been moved, so the offset is taken off again: titles are kept in
        // template coordinates, the same as the grid top they are compared with.
        CollectTitle(text, size, box.top() - offset.y(), style, box.height());
    };
    for (const TxxLabel &l : m_tpl.labels)
        if (l.visible && l.print)
            drawItem(LabelText(m_tpl, l), l.fontName, l.fontSize, l.fontStyle, l.fontColor, l.hAlign, l.vAlign,
                     l.disperse, QRect(l.left, l.top, l.width, l.height));
    for (const TxxEdit &e : m_tpl.edits)
        if (e.visible && e.print)
            drawItem(DataFieldText(m_tpl, e), e.fontName, e.fontSize, e.fontStyle, e.fontColor, e.hAlign, e.vAlign,
                     e.disperse, QRect(e.left, e.top, e.width, e.height));
    // Sorting is stable, so titles with equal tops keep the order in which they were collected,
    // labels before edits.
    std::stable_sort(m_titles.begin(), m_titles.end(), [](const Ttitle &a, const Ttitle &b) { return a.top < b.top; });
    // The topmost title's height is stretched to start at the template's top edge: a top of 50 and
    // a height of 30 become a height of 80.
    if (!m_titles.isEmpty() && m_titles.first().aboveGrid)
        m_titles.first().height = m_titles.first().top + m_titles.first().height;
}

// Joins texts that stand on about the same line into one title. With a first text at top 100, one
// at 115 is appended to it and one at 120 starts a new title. The joined title keeps the size,
// weight, top and height of its first text, and the parts follow drawing order, not their position
// from left to right.
void TemplateLayout::CollectTitle(const QString &text, int fontSize, int top, TFontStyle style, int height)
{
    for (Ttitle &t : m_titles)
        if (std::abs(t.top - top) < 20) {
            t.text += QStringLiteral("    ") + text;
            return;
        }
    Ttitle t{text, fontSize, style.bold, top, height, false};
    t.aboveGrid = !m_tpl.grids.isEmpty() && top < m_tpl.grids.first().top;
    m_titles.append(t);
}

void TemplateLayout::DrawSpreadText(const QString &text, const QRect &box, int vAlign, const QFont &font, const QColor &color)
{
    // Besides having nothing to draw, an empty text would make the division below divide by zero.
    if (text.isEmpty())
        return;
    // Each character is centred in an equal slice: 3 characters in a width of 100 get 33 each, and
    // the last unit on the right stays unused.
    const int slice = box.width() / int(text.size());
    for (int i = 0; i < text.size(); ++i)
        m_doc.drawText(QRect(box.left() + i * slice, box.top(), slice, box.height()), text.mid(i, 1), font,
                       Qt::AlignHCenter | vFlag(vAlign), color);
}

// Tells whether a column appears on the current slice. Fixed columns appear on each slice, others
// only between firstCol and lastCol, so the answer holds only after FitGridColumns has set lastCol
// for this slice.
bool TemplateLayout::printable(const TxxGrid &grid, int index) const
{
    const TxxGridCol &c = grid.columns.at(index);
    return c.visible && c.print && (c.fixed || (index >= grid.firstCol && index <= grid.lastCol));
}

// Extends lastCol from firstCol while the widths fit the grid. With four scrolling columns of 100
// in a grid 300 wide, the sums are 100, 200 and 300, and the fourth would make 400, so lastCol
// stops at 2. Hidden columns add no width but may still move lastCol.
void TemplateLayout::FitGridColumns(TxxGrid &grid) const
{
    int sum = 0;
    grid.lastCol = grid.firstCol;
    for (int i = 0; i < grid.columns.size(); ++i) {
        const TxxGridCol &c = grid.columns.at(i);
        if (c.visible && c.print && (c.fixed || i >= grid.firstCol)) {
            sum += c.width;
            // The first scrolling column of a page stays even when it does not fit: a column
            // wider than the grid is printed, clipped, rather than never.
            if (sum > grid.width && i > grid.firstCol)
                break;
        }
        grid.lastCol = std::max(grid.lastCol, i);
    }
}

// Moves firstCol to the next slice and returns false when no scrolling column is left, setting the
// range back to 0. Continuing the example of four columns of 100 in a width of 300: lastCol is 2,
// next is 3, and together they need 200, so column 2 is repeated and the second slice shows
// columns 2 and 3.
bool TemplateLayout::advanceColumns(TxxGrid &grid) const
{
    auto scrolling = [&](int j) {
        const TxxGridCol &c = grid.columns.at(j);
        return c.visible && c.print && !c.fixed;
    };
    int next = -1;
    for (int j = grid.lastCol + 1; j < grid.columns.size() && next < 0; ++j)
        if (scrolling(j))
            next = j;
    if (next < 0) {
        grid.firstCol = grid.lastCol = 0;
        return false;
    }
    // The boundary column is printed again on the next slice, unless the slice would then hold
    // no new column beside it: paging must move on by at least one column.
    int width = grid.columns.at(next).width;
    for (int j = 0; j < grid.columns.size(); ++j) {
        const TxxGridCol &c = grid.columns.at(j);
        if (c.visible && c.print && (c.fixed || j == grid.lastCol))
            width += c.width;
    }
    // A slice of a single scrolling column must not be repeated: firstCol would keep its value and
    // the loop in drawGridRun would not advance.
    const bool repeat = grid.lastCol > grid.firstCol && scrolling(grid.lastCol) && width <= grid.width;
    grid.firstCol = repeat ? grid.lastCol : next;
    return true;
}

// Narrows the detail records to those of the current master record. Without a masterField known to
// both queries no filter is set, and the detail records stay as the caller left them.
void TemplateLayout::linkDetail(const TxxGrid &grid)
{
    TemplateDataSet &detail = m_tpl.detailQuery;
    const TemplateDataSet &main = m_tpl.mainQuery;
    if (!grid.masterField.isEmpty() && main.isOpen() && main.hasField(grid.masterField) &&
        detail.hasField(grid.masterField)) {
        detail.setFilter(grid.masterField, main.value(grid.masterField));
        detail.first();
    }
}

// Prints the detail records as blocks, each block once per column slice. The callback place()
// returns the offset of a slice and may open a page, so it is called exactly once per slice,
// before anything is drawn. With no detail records the loop never starts, and not even the static
// items appear.
void TemplateLayout::drawGridRun(TxxGrid &grid, const std::function<QPoint()> &place)
{
    TemplateDataSet &detail = m_tpl.detailQuery;
    grid.firstCol = grid.lastCol = 0;
    while (!detail.eof()) {
        const int blockStart = detail.recordNo();
        // -1 lets the first slice find its own end at the page bottom; the later slices then stop
        // at the record where the first one stopped.
        int blockEnd = -1;
        // Fixed and repeated columns show up on several slices of the same records. This flag lets
        // each column count its values only once per block.
        for (TxxGridCol &c : grid.columns)
            c.accumulatedOnSlice = false;
        for (;;) {
            const QPoint offset = place();
            grid.rowAtPageStart = blockStart;
            DrawStaticItems(offset);
            // Has to come before the header and body, which both choose their columns through
            // printable().
            FitGridColumns(grid);
            if (grid.printHeader)
                DrawGridHeader(grid, offset);
            if (grid.printDetail)
                DrawGridBody(grid, offset, blockEnd);
            else
                detail.setRecordNo(detail.recordCount());
            blockEnd = detail.recordNo();
            grid.rowAfterPage = blockEnd;
            // Marked only after the body has run, so this slice still accumulates its columns
            // while the following slices skip them.
            for (int i = 0; i < grid.columns.size(); ++i)
                if (printable(grid, i))
                    grid.columns[i].accumulatedOnSlice = true;
            if (!advanceColumns(grid))
                break;
            // The next column slice shows the same records.
            detail.setRecordNo(blockStart);
        }
        // The page accumulators are cleared only after the last slice, because the page footer of
        // each slice still reads them. The totals live on until all blocks are done.
        detail.setRecordNo(blockEnd);
        resetAccumulators(grid, FooterRow::Page);
    }
    resetAccumulators(grid, FooterRow::Total);
    grid.firstCol = grid.lastCol = 0;
}

void TemplateLayout::DrawGridPages()
{
    if (m_tpl.grids.isEmpty() || !m_tpl.detailQuery.isOpen())
        return;
    TxxGrid &grid = m_tpl.grids.first();
    linkDetail(grid);
    if (!grid.visible)
        return;
    bool first = true;
    // The first slice uses the page that is already open; each later slice, whether more columns
    // or more records, gets a page of its own.
    drawGridRun(grid, [&] {
        if (!first)
            newPage();
        first = false;
        return QPoint(0, 0);
    });
}

void TemplateLayout::DrawGridCells(int &column, int &row)
{
    if (m_tpl.grids.isEmpty() || !m_tpl.detailQuery.isOpen())
        return;
    TxxGrid &grid = m_tpl.grids.first();
    linkDetail(grid);
    if (!grid.visible)
        return;
    // Wrapping is checked when a cell is needed, not after one is filled, so no page is opened in
    // vain. With 2 columns and 2 rows the fifth slice finds column 2 and row 1, wraps to row 2,
    // and so opens a page and lands in its first cell.
    drawGridRun(grid, [&] {
        if (column >= std::max(1, m_tpl.modelColCount)) {
            column = 0;
            ++row;
        }
        if (row >= std::max(1, m_tpl.modelRowCount)) {
            row = 0;
            newPage();
        }
        const QPoint at(column * cellWidth(), row * cellHeight());
        ++column;
        return at;
    });
}

// Draws the captions, joining equal neighbours into one box: first downwards over the levels of a
// column, then to the right over the printable columns. With captions A, B in one column and A, C
// in the next, A spans both columns on the top level, and B and C stand below it.
void TemplateLayout::DrawGridHeader(TxxGrid &grid, QPoint offset)
{
    // The flags are left over from the previous slice, whose spans may have covered other columns.
    for (TxxGridCol &c : grid.columns)
        for (TGridHead &h : c.captions)
            h.merged = false;
    const QFont font = TemplateFont(grid.fontName1, grid.fontSize1, grid.fontStyle1);
    const QColor lineColor = TemplateColor(grid.lineColor);
    const int top = grid.top + offset.y();
    int x = grid.left + offset.x();
    int levels = 1;
    bool changeLines = false;
    // The export sheet counts the printable columns of the page from 0.
    int sheetColumn = 0;
    int lastAlign = 0;
    if (m_sheet)
        m_sheet->beginCaptions(m_doc.pageCount(), m_titles, grid.fixHeight);
    for (int i = 0; i < grid.columns.size(); ++i) {
        // Tested before printable(), so a change-line column that is itself not printed still
        // brings its lines.
        if (grid.columns.at(i).isChangeLineColumn())
            changeLines = true;
        if (!printable(grid, i))
            continue;
        QList<TGridHead> &caps = grid.columns[i].captions;
        levels = std::max(levels, int(caps.size()));
        for (int p = 0; p < caps.size();) {
            if (caps[p].merged) {
                ++p;
                continue;
            }
            const QString text = caps[p].caption;
            int next = p + 1;
            // next ends up one past the last level with the same caption, so the box covers next -
            // p levels.
            while (next < caps.size() && !caps[next].merged && caps[next].caption == text)
                ++next;
            for (int q = p; q < next; ++q)
                caps[q].merged = true;
            int spanWidth = grid.columns.at(i).width;
            int spanColumns = 1;
            // Columns that are not printable are passed over without ending the span; the first
            // printable one with a different caption ends it.
            for (int j = i + 1; j < grid.columns.size(); ++j) {
                if (!printable(grid, j))
                    continue;
                QList<TGridHead> &other = grid.columns[j].captions;
                bool marked = false;
                for (int q = p; q < next && q < other.size() && !other[q].merged && other[q].caption == text; ++q) {
                    other[q].merged = true;
                    marked = true;
                }
                if (!marked)
                    break;
                spanWidth += grid.columns.at(j).width;
                ++spanColumns;
            }
            const QRect box(x + 4, top + p * grid.fixHeight + 4, spanWidth - 6, grid.fixHeight * (next - p) - 6);
            m_doc.fillRect(box, TemplateColor(grid.fixColor));
            // With vertical lines captions are centred, otherwise they follow the column's own
            // alignment. The value of the last caption drawn is what endCaptions receives.
            lastAlign = grid.printVLine ? 2 : grid.columns.at(i).align;
            DrawCellText(text, box, font, lastAlign, TemplateColor(grid.fontColor1));
            if (m_sheet)
                m_sheet->addCaption(p, next - 1, sheetColumn, sheetColumn + spanColumns - 1, text);
            if (grid.printVLine)
                m_doc.drawLine({x + spanWidth, top + p * grid.fixHeight}, {x + spanWidth, top + next * grid.fixHeight}, 1,
                               lineColor);
            if (grid.printHLine)
                m_doc.drawLine({x, top + next * grid.fixHeight}, {x + spanWidth, top + next * grid.fixHeight}, 1, lineColor);
            p = next;
        }
        if (m_sheet)
            m_sheet->setColumnWidth(sheetColumn, grid.columns.at(i).width);
        ++sheetColumn;
        x += grid.columns.at(i).width;
    }
    if (m_sheet)
        m_sheet->endCaptions(sheetColumn, grid.fontName1, grid.fontSize1, grid.fontStyle1, lastAlign);
    const int bottom = top + grid.fixHeight * levels;
    const int pen = grid.borderWidth + 1;
    const QColor border = TemplateColor(grid.borderColor);
    const int left = grid.left + offset.x();
    if (grid.printVLine) {
        m_doc.drawLine({left, top}, {left, bottom}, pen, border);
        m_doc.drawLine({x, top}, {x, bottom}, pen, border);
    }
    if (grid.printHLine)
        m_doc.drawLine({left, top}, {x, top}, pen, border);
    // Change-line columns ask for the top and bottom lines even when horizontal lines are switched
    // off.
    if (changeLines) {
        m_doc.drawLine({left, top}, {x, top}, pen, border);
        m_doc.drawLine({left, bottom}, {x, bottom}, pen, border);
    }
}

int TemplateLayout::rowHeight(TxxGrid &grid, const QFont &font)
{
    // Measured over the columns of every slice, so that each slice of the same records breaks
    // its page after the same record.
    int h = grid.detailHeight;
    // The width less 10 is the one DrawGridBody draws into, so measuring and drawing assume the
    // same line breaks.
    for (const TxxGridCol &c : grid.columns)
        if (c.visible && c.print)
            h = std::max(h, MeasureCellHeight(GridCellText(m_tpl, c), QRect(0, 0, c.width - 10, grid.detailHeight), font));
    return h;
}

// Draws one footer row and returns whether any cell had content, so that the caller moves down
// only for a row that exists. The accumulators are only read here; drawGridRun clears them.
bool TemplateLayout::drawFooterRow(TxxGrid &grid, FooterRow row, int y, int left, const QFont &font)
{
    const int r = int(row);
    int x = left;
    bool drawn = false;
    QList<std::pair<int, QString>> sheetCells;
    int sheetColumn = -1;
    for (int i = 0; i < grid.columns.size(); ++i) {
        if (!printable(grid, i))
            continue;
        ++sheetColumn;
        const TxxGridCol &c = grid.columns.at(i);
        // A pageType of 0 belongs to the page footer, 1 to the total footer and 2 to both.
        const bool typeMatches = row == FooterRow::Page ? (c.pageType == 0 || c.pageType == 2)
                                                        : (c.pageType == 1 || c.pageType == 2);
        const bool counts = c.dataType == 1 || c.dataType == 2;
        if (typeMatches && (!c.accumulators[r][0].toString().isEmpty() || counts)) {
            QString text;
            if (counts) {
                // The data type doubles as the slot number: 1 picks the count, 2 the sum.
                text = FormatGeneral(c.accumulators[r][c.dataType].toDouble());
            } else {
                text = c.accumulators[r][0].toString();
                // A footer text equal to the column's field is evaluated as an expression; other
                // texts are printed as they stand.
                if (text == c.field)
                    text = EvalFooterExpression(grid, text, row);
            }
            DrawCellText(text, QRect(x + 5, y, c.width - 10, grid.detailHeight), font, c.align,
                         TemplateColor(grid.fontColor2));
            sheetCells.append({sheetColumn, text});
            drawn = true;
        }
        x += c.width;
        if (grid.printVLine && drawn)
            m_doc.drawLine({x, y}, {x, y + grid.detailHeight}, 1, TemplateColor(grid.lineColor));
    }
    // Cells are gathered first because the sheet should get a row only if something was drawn.
    if (m_sheet && drawn) {
        m_sheet->addRow(grid.detailHeight);
        for (const auto &[column, text] : sheetCells)
            m_sheet->setCell(column, text);
    }
    return drawn;
}

// Draws records from the cursor on until the page is full, the records end or stopAt is reached.
// It leaves the cursor on the first record not drawn, which drawGridRun takes as the end of the
// block. A negative stopAt means no limit.
void TemplateLayout::DrawGridBody(TxxGrid &grid, QPoint offset, int stopAt)
{
    TemplateDataSet &detail = m_tpl.detailQuery;
    const QFont font = TemplateFont(grid.fontName2, grid.fontSize2, grid.fontStyle2);
    const QColor lineColor = TemplateColor(grid.lineColor);
    const QColor textColor = TemplateColor(grid.fontColor2);
    const int bottom = grid.top + grid.height + offset.y();
    const int startY = grid.top + offset.y() + (grid.printHeader ? grid.captionLevels() * grid.fixHeight : 0);
    const int left = grid.left + offset.x();
    int right = left;
    QList<int> changeColumns;
    QList<int> sheetAligns;
    for (int i = 0; i < grid.columns.size(); ++i) {
        if (printable(grid, i)) {
            right += grid.columns.at(i).width;
            sheetAligns.append(grid.columns.at(i).align);
        }
        if (grid.columns.at(i).isChangeLineColumn())
            changeColumns.append(i);
    }
    if (m_sheet)
        m_sheet->beginBody(m_doc.pageCount());
    auto atEnd = [&] { return detail.eof() || (stopAt >= 0 && detail.recordNo() >= stopAt); };
    // An interval of 3 gives a line below rows 3, 6, 9 and so on; 0 or less gives one below each
    // row.
    auto hLineDue = [&](int rows) { return grid.printHLine && (grid.interval <= 0 || rows % grid.interval == 0); };

    int y = startY;
    int rows = 0;
    QString changeKey;
    int h = grid.detailHeight;
    if (!atEnd())
        h = rowHeight(grid, font);
    // Whether a row fits is tested only after the previous one has been drawn. The first record is
    // thus printed even if it is higher than the grid, and each block moves forward by at least
    // one record.
    while (!atEnd()) {
        ++rows;
        // With several change-line columns the last one gives the key, and each is held against it.
        if (!changeColumns.isEmpty())
            changeKey = GridCellText(m_tpl, grid.columns.at(changeColumns.last()));
        if (m_sheet)
            m_sheet->addRow(h);
        int x = left;
        int sheetColumn = 0;
        for (int i = 0; i < grid.columns.size(); ++i) {
            if (!printable(grid, i))
                continue;
            TxxGridCol &c = grid.columns[i];
            const QString text = GridCellText(m_tpl, c);
            DrawCellText(text, QRect(x + 5, y, c.width - 10, h), font, c.align, textColor);
            if (m_sheet)
                m_sheet->setCell(sheetColumn++, text);
            // Values go into the page and the total accumulators together. The sum is built from
            // the printed text, so a rounded cell adds its rounded value, and a text that is not a
            // number adds 0.
            if (!c.accumulatedOnSlice) {
                if (c.dataType == 1) {
                    for (auto &acc : c.accumulators)
                        acc[1] = acc[1].toInt() + 1;
                } else if (c.dataType == 2) {
                    bool ok = false;
                    const double v = text.trimmed().toDouble(&ok);
                    for (auto &acc : c.accumulators)
                        acc[2] = acc[2].toDouble() + (ok ? v : 0);
                }
            }
            x += c.width;
            if (grid.printVLine)
                m_doc.drawLine({x, y}, {x, y + h}, 1, lineColor);
        }
        // The cursor moves on before the line checks, because they compare the finished row with
        // the record that follows.
        detail.next();
        y += h;
        if (!changeKey.isEmpty())
            for (int i : changeColumns) {
                // Past the last record the text is empty and so differs from any key, which closes
                // the last group with a line. An empty key draws no line at all.
                const QString now = detail.eof() ? QString() : GridCellText(m_tpl, grid.columns.at(i));
                if (now != changeKey) {
                    m_doc.drawLine({left, y}, {right, y}, 1, lineColor);
                    break;
                }
            }
        if (hLineDue(rows))
            m_doc.drawLine({left, y}, {right, y}, 1, lineColor);
        // The next row is measured before deciding whether it still fits.
        const bool end = atEnd();
        const int nextH = end ? grid.detailHeight : rowHeight(grid, font);
        // A row that ends exactly on the bottom still fits: with bottom at 1000 and y at 940, a
        // height of 60 stays and 61 breaks the page.
        const bool full = y + nextH > bottom;
        if (end || full) {
            // Only the block that reaches the end of the records is padded. With 300 left and rows
            // of 80, three empty rows are added and 60 stays blank.
            if (grid.fillAll && detail.eof()) {
                // Empty rows as high as the last drawn one.
                const int fill = h > 0 ? (bottom - y) / h : 0;
                for (int k = 0; k < fill; ++k) {
                    if (grid.printVLine) {
                        int ex = left;
                        for (int i = 0; i < grid.columns.size(); ++i)
                            if (printable(grid, i)) {
                                ex += grid.columns.at(i).width;
                                m_doc.drawLine({ex, y}, {ex, y + h}, 1, lineColor);
                            }
                    }
                    y += h;
                    ++rows;
                    if (m_sheet)
                        m_sheet->addRow(h);
                    if (grid.printHLine)
                        m_doc.drawLine({left, y}, {right, y}, 1, lineColor);
                }
            }
            if (grid.hasPageFooter && drawFooterRow(grid, FooterRow::Page, y, left, font)) {
                y += grid.detailHeight;
                if (hLineDue(rows))
                    m_doc.drawLine({left, y}, {right, y}, 1, lineColor);
            }
            break;
        }
        h = nextH;
    }
    // Every slice of the last block stops at the end of the records, so each prints the totals of
    // its own columns.
    if (detail.eof() && grid.hasTotalFooter && drawFooterRow(grid, FooterRow::Total, y, left, font))
        y += grid.detailHeight;

    // The frame comes last because y is final only after the filler rows and footers.
    const int pen = grid.borderWidth + 1;
    const QColor border = TemplateColor(grid.borderColor);
    if (grid.printVLine) {
        m_doc.drawLine({left, startY}, {left, y}, pen, border);
        m_doc.drawLine({right, startY}, {right, y}, pen, border);
    }
    if (grid.printHLine) {
        // With a header, its caption lines already form the top edge.
        if (!grid.printHeader)
            m_doc.drawLine({left, startY}, {right, startY}, pen, border);
        m_doc.drawLine({left, y}, {right, y}, pen, border);
    }
    if (!changeColumns.isEmpty())
        m_doc.drawLine({left, y}, {right, y}, pen, border);
    if (m_sheet)
        m_sheet->endBody(sheetAligns, grid.fontName2, grid.fontSize2, grid.fontStyle2, m_titles);
}

// Returns the height a cell needs, never less than the box. A text 250 wide in a box 100 wide
// takes 3 lines; at 9 points that is 96, so a box 60 high grows to 100, the extra 4 being a
// margin.
int TemplateLayout::MeasureCellHeight(const QString &text, const QRect &box, const QFont &font) const
{
    const int width = estimatedWidth(text, font);
    if (box.width() > 0 && width > box.width()) {
        const int lines = (width + box.width() - 1) / box.width();
        const int need = lines * TemplateLineHeight(font.pointSize());
        if (need > box.height())
            return need + 4;
    }
    return box.height();
}

// Fits a text into its box by shrinking the font one point at a time down to 6, and cuts the text
// only when that is not enough. The width is estimated anew after each step, since a smaller font
// also needs fewer lines.
void TemplateLayout::DrawCellText(const QString &text, const QRect &box, const QFont &font, int align, const QColor &color)
{
    QFont f = font;
    int size = f.pointSize();
    QRect r = box;
    QString shown = text;
    for (;;) {
        while (box.height() < TemplateLineHeight(size) && size > 6)
            --size;
        f.setPointSize(size);
        const int lineH = TemplateLineHeight(size);
        const int boxWidth = std::max(1, box.width());
        const int width = estimatedWidth(text, f);
        r = box;
        if (width > boxWidth) {
            const int lines = (width + boxWidth - 1) / boxWidth;
            const int spare = box.height() - lines * lineH;
            if (spare < 0) {
                if (size >= 7) {
                    --size;
                    continue;
                }
                // Cut to the lines that fit, the last one ending in an ellipsis.
                const int fitLines = std::max(1, box.height() / std::max(1, lineH));
                const int gao = std::max(1, PageDocument::textWidth(QStringLiteral("高"), f));
                // A byte is taken as half a "高" wide, and 2 bytes are kept back for the ellipsis.
                // Two lines of width 100 with a "高" of 20 hold 20 bytes, so 18 are kept.
                const int bytes = fitLines * boxWidth * 2 / gao - 2;
                shown = leftAnsiBytes(text, std::max(0, bytes)) + QStringLiteral("…");
            } else {
                r.setTop(box.top() + spare / 2);
            }
        } else {
            r.setTop(box.top() + (box.height() - lineH) / 2);
        }
        break;
    }
    // The top of r already centres the text vertically, hence the alignment to the top here.
    m_doc.drawText(r, shown, f, hFlag(align) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, color);
}

// Replaces the contents of doc and sheet with the laid-out template. When a text refers to the
// total page count, everything is laid out twice: the first pass finds the count, the second
// prints it.
void PaginateTemplate(TPrintTemplate &tpl, PageDocument &doc, TemplateSheet *sheet)
{
    // The page size is scaled by 10 to the layout's units, and a missing width or height selects
    // A4.
    QSize paper(tpl.pageWidth * 10, tpl.pageHeight * 10);
    if (paper.isEmpty())
        paper = QSize(PageDocument::A4Width, PageDocument::A4Height);
    // Only an upright sheet is turned, so a size already given as landscape stays as it is.
    if (tpl.orientation == 1 && paper.width() < paper.height())
        paper.transpose();
    const int passes = usesTotalPage(tpl) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass starts from an empty document and sheet, so only the last pass remains in the
        // result.
        doc = PageDocument(paper, QMargins(0, 0, 0, 0));
        tpl.layoutPageTotal = pass == 0 ? 0 : tpl.layoutPageTotal;
        if (sheet)
            sheet->clear();
        TemplateLayout layout(tpl, doc, sheet);
        // Laying out a master record expects an open page, so the first one is made here.
        layout.newPage();
        int column = 0;
        int row = 0;
        TemplateDataSet &main = tpl.mainQuery;
        main.first();
        // Every master record is laid out, each with the detail records from the start (as the
        // batch print reopens its detail query for each).
        do {
            // Removes the filter that linkDetail set for the previous master record. The loop
            // tests its condition at the end, so a template with a closed or empty main query is
            // still laid out once.
            tpl.detailQuery.clearFilter();
            layout.LayOutMasterRecord(column, row);
            main.next();
        } while (main.isOpen() && !main.eof());
        tpl.layoutPageTotal = doc.pageCount();
    }
    tpl.layoutPage = 0;
}
