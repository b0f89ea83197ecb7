#pragma once
// The grid printer's spreadsheet: cells with their texts and formats, merged ranges, borders,
// row heights and column widths, kept in memory. The window edits it, the page layout prints it
// and the .xlsx export saves it, so print and file show what the user formatted.
//
// Rows and columns count from 0 (the spreadsheet's row 1 is row 0). Row heights are in
// twentieths of a point, column widths in 1/256 of a character, font sizes in points.
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <optional>

#include "data/exact_number.h"
#include "reporting/page_document.h"

// The grid printer sets a column to the grid's width in pixels times this.
inline constexpr int SheetUnitsPerScreenPixel = 38;

enum class SheetNumberFormat { General, Currency, Percent, Thousands };

struct SheetRange {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool contains(int row, int column) const { return row >= top && row <= bottom && column >= left && column <= right; }
    bool isSingleCell() const { return top == bottom && left == right; }
    bool operator==(const SheetRange &) const = default;
};

struct SheetCellFormat {
    QString fontName = QStringLiteral("宋体");
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignBottom;
    bool wordWrap = false;
    SheetNumberFormat numberFormat = SheetNumberFormat::General;
    // The grid column's display format ("#,##0.00"): how a number written from the grid reads
    // under the general format, and the number format it keeps in a saved file.
    QString pattern;
    // The cell's own edges; a line shows when either cell at an edge has it.
    bool borderTop = false;
    bool borderLeft = false;
    bool borderBottom = false;
    bool borderRight = false;

    bool operator==(const SheetCellFormat &) const = default;
};

struct SheetCell {
    QString text;                      // as written
    std::optional<ExactNumber> value;  // set when the cell holds a number, exactly as the grid had it
    int format = 0;                    // index into the sheet's formats
};

enum class SheetBorders { None, OutlineAndInner, Outline, Inner };

class Sheet {
public:
    static constexpr int DefaultRowHeight = 300;
    static constexpr int DefaultColumnWidth = 2560;

    void clear();
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    // Sets MaxRow and MaxCol: cells beyond them are dropped, new ones are empty.
    void resize(int rows, int columns);

    const SheetCell &cell(int row, int column) const;
    QString text(int row, int column) const { return cell(row, column).text; }
    // The text as shown: numbers through the cell's number format.
    QString displayText(int row, int column) const;
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, const ExactNumber &value, const QString &text);

    const SheetCellFormat &format(int row, int column) const { return m_formats.at(cell(row, column).format); }
    // Formats are shared: a filler of many cells registers each format once and assigns it.
    int formatIndex(const SheetCellFormat &format);
    void setFormatIndex(int row, int column, int format) { cellRef(row, column).format = format; }
    QFont font(int row, int column) const;
    // Applies `change` (a function of a SheetCellFormat &) to every cell of `range`, growing the
    // sheet to it.
    template <typename Change>
    void changeFormat(const SheetRange &range, Change change);

    void setFont(const SheetRange &range, const QFont &font);
    void setHorizontalAlignment(const SheetRange &range, Qt::Alignment alignment);
    void setVerticalAlignment(const SheetRange &range, Qt::Alignment alignment);
    void setNumberFormat(const SheetRange &range, SheetNumberFormat format);
    void setBorders(const SheetRange &range, SheetBorders borders);
    // Whether a line shows below or right of a cell (either neighbour's edge, not inside a merge).
    bool lineBelow(int row, int column) const;
    bool lineRight(int row, int column) const;
    bool lineAbove(int row, int column) const { return row == 0 ? format(0, column).borderTop : lineBelow(row - 1, column); }
    bool lineLeft(int row, int column) const
    {
        return column == 0 ? format(row, 0).borderLeft : lineRight(row, column - 1);
    }

    int rowHeight(int row) const { return m_rowHeights.value(row, DefaultRowHeight); }
    void setRowHeight(int row, int height) { setRowHeights(row, row, height); }
    void setRowHeights(int first, int last, int height);
    int columnWidth(int column) const { return m_columnWidths.value(column, DefaultColumnWidth); }
    void setColumnWidth(int column, int width);

    const QList<SheetRange> &merges() const { return m_merges; }
    // Merges `range`; merges it overlaps are dissolved first.
    void merge(const SheetRange &range);
    // The merge covering a cell, if any.
    std::optional<SheetRange> mergeAt(int row, int column) const;
    // `range` grown until no merge lies partly outside it.
    SheetRange coveringMerges(SheetRange range) const;

    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows) { m_fixedRows = rows; }
    int fixedColumns() const { return m_fixedColumns; }
    void setFixedColumns(int columns) { m_fixedColumns = columns; }
    QString printHeader;
    QString printFooter;

private:
    SheetCell &cellRef(int row, int column);
    void rebuildMergeIndex();

    QList<QList<SheetCell>> m_rows;
    int m_columns = 0;
    QList<SheetCellFormat> m_formats{SheetCellFormat{}};
    QHash<int, int> m_rowHeights;
    QHash<int, int> m_columnWidths;
    QList<SheetRange> m_merges;
    QHash<quint64, int> m_mergeIndex;  // (row, column) of every merged cell -> its merge
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
};

template <typename Change>
void Sheet::changeFormat(const SheetRange &range, Change change)
{
    if (range.bottom >= rowCount() || range.right >= columnCount())
        resize(std::max(rowCount(), range.bottom + 1), std::max(columnCount(), range.right + 1));
    QHash<int, int> changed;  // cells sharing a format change alike: work each format out once
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c) {
            SheetCell &cell = cellRef(r, c);
            auto it = changed.constFind(cell.format);
            if (it == changed.constEnd()) {
                SheetCellFormat f = m_formats.at(cell.format);
                change(f);
                it = changed.insert(cell.format, formatIndex(f));
            }
            cell.format = *it;
        }
}

// The text of a number under a number format; `pattern` is used under the general format.
QString formatSheetNumber(const ExactNumber &value, SheetNumberFormat format, const QString &pattern);

// Conversions between the sheet's units and the page's (0.1 mm).
int sheetColumnWidthToPage(int width);
int sheetRowHeightToPage(int height);

struct SheetLayoutOptions {
    QSize paperSize{PageDocument::A4Width, PageDocument::A4Height};
    QMargins margins{100, 100, 100, 100};
    int lastRow = -1;  // the last row printed; -1: the sheet's last
};

// How a sheet's layout falls into pages: row pages (the fixed rows on top of each) and column
// bands; page n shows row page n / bands with band n % bands. Positions in page units.
struct SheetPlaced {
    int index = 0;     // row or column of the sheet
    int position = 0;  // top or left on the page
    int size = 0;
};
struct SheetPagination {
    QList<QList<SheetPlaced>> rowPages;
    QList<QList<SheetPlaced>> bands;
    int pageCount() const { return int(rowPages.size() * bands.size()); }
};
// The pages of rows 0 to `lastRow` whose heights `rowHeight` gives (twentieths of a point);
// columns and fixed rows and columns are the sheet's.
SheetPagination paginateSheet(const Sheet &sheet, const PageDocument &doc, int lastRow,
                              const std::function<int(int)> &rowHeight);
// Draws the cells and lines of the placed rows and columns of `sheet`.
void drawSheetBlock(PageDocument &doc, const Sheet &sheet, const QList<SheetPlaced> &rows, const QList<SheetPlaced> &columns);
// "第n页 共m页" at the bottom of the current page.
void drawSheetPageNumber(PageDocument &doc, int page, int total);

// Prints the sheet: the fixed rows repeat on every page, columns that do not fit the paper
// continue on further pages with the same rows (the fixed columns on each), each page is
// numbered "第n页 共m页". Fonts, alignment, wrapping, merges and borders are the sheet's.
PageDocument layoutSheet(const Sheet &sheet, const SheetLayoutOptions &options = {});

// The sheet as a table model for the view: display text, font, alignment; borders for the
// delegate under BorderRole. `zoom` scales the fonts with the view scale.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // (top, left, bottom, right) as a QVariantList of bools.
    static constexpr int BorderRole = Qt::UserRole + 1;
    static constexpr int WrapRole = Qt::UserRole + 2;

    explicit SheetModel(Sheet *sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Runs `change` (which may rebuild the whole sheet) as a reset of the model.
    void resetWith(const std::function<void()> &change);
    void cellsChanged(const SheetRange &range);

private:
    Sheet *m_sheet;
    double m_zoom = 1.0;
};

// Paints a cell's border lines over the usual cell painting.
class SheetBorderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
