/*
 * Builds a printable sheet from a grid's rows, shows it in a window where it can be formatted,
 * saved and printed, and lays it out on pages for preview or direct printing. fillSheet does the
 * building for all of these: title, subtitle, merged captions, records, footer row and closing
 * lines, with columns wide enough for their figures. Small grids go through one whole sheet.
 * Larger ones are paginated from a frame without records, and a small sheet is then filled for
 * each page as it is drawn. Cell values take a quick path where their type is plain and the exact
 * one otherwise, and both must agree.
 */
#include "reporting/grid_printer.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ansi_text.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "reporting/xlsx_export.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/printer_setup.h"

namespace {
// Row heights are in twentieths of a point, so 600 is 30 points, or 40 pixels at 96 pixels an
// inch.
constexpr int TitleHeight = 600;
constexpr int SubtitleRowHeight = 400;
constexpr int CaptionHeightUnderSubtitle = 500;
constexpr int EndRowHeight = 2;
const QString SheetFont = QStringLiteral("宋体");

// The value of a cell as a number: numbers of any column, decimal texts of a number column.
std::optional<ExactNumber> cellNumber(const QVariant &v, const GridPrintColumn &column)
{
    // Text in a column not marked as numeric is never read as a number, so a code such as "00123"
    // keeps its leading zeros.
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return column.number ? ExactNumber::fromVariant(v) : std::nullopt;
    default:
        return ExactNumber::fromVariant(v);
    }
}

// A trimmed decimal text ("-12.50", "+7", "3"): its double and its digits before and after
// the point. No value for anything else (exponents, blanks, a lone point); without
// `withValue` only whether it is one (value 0).
struct PlainDecimal {
    // The digit counts may already be filled in when the text turns out not to be a decimal, so
    // callers must look at `value` before using them.
    std::optional<double> value;
    bool negative = false;
    int wholeDigits = 0;
    int scale = 0;
};
PlainDecimal plainDecimal(QStringView t, bool withValue = true)
{
    PlainDecimal result;
    const auto digit = [&t](qsizetype i) { return t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; };
    qsizetype i = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    const qsizetype first = i;
    while (i < t.size() && digit(i))
        ++i;
    // At least one digit must stand before the point, so ".5" gives no value; the check further
    // down refuses "5." in the same way.
    if (i == first)
        return result;
    result.negative = t[0] == u'-';
    result.wholeDigits = int(i - first);
    if (i < t.size() && t[i] == u'.') {
        const qsizetype fraction = ++i;
        while (i < t.size() && digit(i))
            ++i;
        if (i == fraction)
            return result;
        result.scale = int(i - fraction);
    }
    // Whatever is left over, such as the rest of "1e5" or "1,234", makes the text something else
    // and leaves `value` empty.
    if (i != t.size())
        return result;
    // The width check needs only the digit counts, so it is spared the conversion.
    if (!withValue) {
        result.value = 0;
        return result;
    }
    // Plain ASCII by now: read as the C library reads it, nearest double, as QString would.
    char bytes[64];
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    const qsizetype from = t[0] == u'+' ? 1 : 0;
    const qsizetype length = t.size() - from;
    // Only ASCII digits, a point and a sign can be left, so narrowing to char loses nothing. Texts
    // of 64 characters or more do not fit the buffer and go to QString's conversion below.
    if (length < qsizetype(sizeof bytes)) {
        for (qsizetype k = 0; k < length; ++k)
            bytes[k] = char(t[from + k].unicode());
        double d = 0;
        const auto [end, error] = std::from_chars(bytes, bytes + length, d);
        if (error == std::errc() && end == bytes + length) {
            result.value = d;
            return result;
        }
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        result.value = d;
    return result;
}

// The double of a value that is plainly a number: a double, a whole number, or a decimal text
// ("-12.50") of a number column; the same double its exact value gives, without building it.
// Nullopt for anything else (the exact path decides).
std::optional<double> plainDouble(const QVariant &v, const GridPrintColumn &column)
{
    // Types not listed here, such as unsigned numbers and byte arrays, return nothing, which sends
    // the caller to ExactNumber. Listing a type here is right only if it gives the same double as
    // that path.
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) && !v.isNull() ? std::optional<double>(d) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.isNull() ? std::nullopt : std::optional<double>(double(v.toLongLong()));
    case QMetaType::QString: {
        if (!column.number || v.isNull())
            return std::nullopt;
        const QString text = v.toString();
        return plainDecimal(QStringView(text).trimmed()).value;
    }
    default:
        return std::nullopt;
    }
}

// Digits, "." and "-" only (IsNumeric), read in place.
bool isNumericText(QStringView text)
{
    // Only the characters are looked at, not their order: "1-2" passes, and so does an empty text,
    // for which the loop never runs.
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'))
            return false;
    return true;
}

}  // namespace

QList<HeaderCell> mergedHeaderCells(const QStringList &titles)
{
    QList<QStringList> levels;
    int depth = 0;
    for (const QString &t : titles) {
        // For the titles "收入|药品", "收入|检查" and "合计" the depth is 2. Row 0 gets "收入" over two
        // columns and "合计" over two rows; row 1 gets "药品" and "检查", and passes over the third
        // column.
        levels << GridPrintSource::titleLevels(t);
        depth = std::max(depth, int(levels.last().size()));
    }
    QList<HeaderCell> cells;
    for (int row = 0; row < depth; ++row) {
        for (int c = 0; c < levels.size();) {
            const QStringList &own = levels[c];
            // This column's title ended in an upper row, and the cell there already reaches down
            // over this one.
            if (row >= own.size()) {
                ++c;
                continue;
            }
            HeaderCell cell;
            cell.row = row;
            cell.column = c;
            cell.text = own[row];
            // The last level of a title fills the remaining rows and is never joined with its
            // neighbour, so two columns with the same full title stay two cells.
            if (row == own.size() - 1) {
                cell.rowSpan = depth - row;
                ++c;
            } else {
                int end = c + 1;
                // The whole path from the top down to this row has to match, so equal texts under
                // different parents are not merged. Only neighbours can join: the first column
                // that differs ends the span.
                while (end < levels.size() && levels[end].size() > row + 1 && levels[end].mid(0, row + 1) == own.mid(0, row + 1))
                    ++end;
                cell.columnSpan = end - c;
                c = end;
            }
            cells << cell;
        }
    }
    return cells;
}

QString footerWithDate(const QString &footer, const QDate &today)
{
    // The label is looked for in the trimmed text, but the date is added to the text as given, so
    // blanks after the label stay in front of the date. The two labels take different date
    // separators.
    const QString trimmed = footer.trimmed();
    if (trimmed.endsWith(QStringLiteral("打印日期:")))
        return footer + today.toString(QStringLiteral("yyyy.MM.dd"));
    if (trimmed.endsWith(QStringLiteral("制表时间:")))
        return footer + today.toString(QStringLiteral("yyyy-MM-dd"));
    return footer;
}

int fetchAllRows(const GridPrintSource &source)
{
    if (!source.model)
        return 0;
    // Printing needs every row; a query model fetches lazily, which changes no data.
    auto *model = const_cast<QAbstractItemModel *>(source.model);
    // The row count is right only after this loop, so code that reads rows by number has to come
    // here first. Once all rows are in, a further call only returns the count.
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

namespace {
// The shown text of a value: numbers of a number column, or with a display format, formatted.
QString cellText(const GridPrintSource &source, const QModelIndex &index, const QVariant &value, bool number,
                 const GridPrintColumn &column)
{
    // A number in a column that is not numeric and has no format falls through to the text the
    // model shows. So does a value that formatCellNumber cannot read.
    if (number && (column.number || !column.displayFormat.isEmpty())) {
        if (const std::optional<QString> text = formatCellNumber(value, column.displayFormat))
            return *text;
    }
    if (source.textsShowAsValues && value.typeId() == QMetaType::QString)
        return value.toString().trimmed();
    return source.model->data(index, Qt::DisplayRole).toString().trimmed();
}
}  // namespace

QString gridCellText(const GridPrintSource &source, int row, const GridPrintColumn &column)
{
    const QModelIndex index = source.model->index(row, column.modelColumn);
    // The number test needs the value itself, not its shown form, hence the edit role; the display
    // role is asked for only when cellText finds no other source.
    const QVariant value = source.model->data(index, Qt::EditRole);
    return cellText(source, index, value, cellNumber(value, column).has_value(), column);
}

GridSheetCell gridSheetCell(const GridPrintSource &source, int row, const GridPrintColumn &column, bool spreadsheetOnly)
{
    const QModelIndex index = source.model->index(row, column.modelColumn);
    const QVariant value = source.model->data(index, Qt::EditRole);
    GridSheetCell cell;
    // A spreadsheet needs just the double, so a plain number returns here with neither its exact
    // value nor its text filled in. Callers that need those must pass false.
    if (spreadsheetOnly) {
        if (const std::optional<double> d = plainDouble(value, column)) {
            cell.isNumber = cell.numeric = true;
            cell.value = *d;
            return cell;
        }
    }
    cell.number = cellNumber(value, column);
    cell.isNumber = cell.number.has_value();
    if (cell.number)
        cell.value = cell.number->toDouble();
    // The text is left out only for numbers bound for a spreadsheet, since building it is wasted
    // there. For print it is made in either case.
    if (!cell.number || !spreadsheetOnly)
        cell.text = cellText(source, index, value, cell.isNumber, column);
    // `numeric` is wider than `isNumber`: a text of digits in a text column counts too. fillSheet
    // aligns by it, while only `number` decides whether the cell holds a number.
    cell.numeric = cell.isNumber || IsNumeric(cell.text);
    return cell;
}

namespace {
// The grid's held column behind a print column; null when its values go through the model.
const GridRowStore::Column *heldColumn(const GridPrintSource &source, const GridPrintColumn &column)
{
    // Held values may be read directly only if the model shows them unchanged. A column number
    // outside the store would index past its columns, so such a column goes through the model.
    if (!source.rows || !source.textsShowAsValues || column.modelColumn < 0
        || column.modelColumn >= source.rows->columnCount())
        return nullptr;
    const GridRowStore::Column &held = source.rows->column(column.modelColumn);
    return held.kind == GridRowStore::Column::Unknown ? nullptr : &held;
}

// A held whole number (in a column of mixed kinds, or beyond the signed range, a value of
// its own), with the double a spreadsheet takes: the nearest one, as its exact value gives.
struct WholeNumber {
    // Sign and magnitude are kept apart so that the full signed and the full unsigned 64-bit range
    // both fit.
    bool negative = false;
    quint64 magnitude = 0;
    double value = 0;
    int digits() const
    {
        // Starting from 1 gives zero its one digit; 999 gives 3 and 1000 gives 4.
        int n = 1;
        for (quint64 m = magnitude; m >= 10; m /= 10)
            ++n;
        return n;
    }
};
std::optional<WholeNumber> wholeNumber(const GridRowStore::Column &held, size_t row)
{
    const auto fromSigned = [](qint64 v) {
        // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude of
        // 9223372036854775808 has no signed counterpart.
        return WholeNumber{v < 0, v < 0 ? 0 - quint64(v) : quint64(v), double(v)};
    };
    // An Integer column is read without a null check, so callers must test held.nulls first.
    // Floating-point and text values yield nothing here and are handled by the callers.
    if (held.kind == GridRowStore::Column::Integer)
        return fromSigned(held.integers[row]);
    if (held.kind != GridRowStore::Column::Variant)
        return std::nullopt;
    const QVariant &v = held.variants[row];
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return fromSigned(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: {
        const quint64 u = v.toULongLong();
        return WholeNumber{false, u, double(u)};
    }
    default:
        return std::nullopt;
    }
}
}  // namespace

GridSheetColumnReader::GridSheetColumnReader(const GridPrintSource &source, const GridPrintColumn &column)
    : m_source(&source), m_column(&column), m_held(heldColumn(source, column))
{
}

// `row` is used as an index into the held arrays without a range check, so it must lie within the
// rows loaded. The reader keeps pointers to the source and the column given to its constructor,
// and both must outlive it.
GridSheetColumnReader::Cell GridSheetColumnReader::read(int row)
{
    // The held values give what gridSheetCell makes of them; NULLs, non-finite doubles,
    // decimal texts in other notations and values of other kinds take its own way.
    Cell cell;
    if (m_held && !m_held->nulls[size_t(row)]) {
        if (const std::optional<WholeNumber> whole = wholeNumber(*m_held, size_t(row))) {
            cell.isNumber = cell.numeric = true;
            cell.value = whole->value;
            return cell;
        }
        if (m_held->kind == GridRowStore::Column::Double) {
            cell.value = m_held->doubles[size_t(row)];
            // An infinity or NaN is not taken as a number here; it drops out of the branches to
            // the slow path below.
            if (std::isfinite(cell.value)) {
                cell.isNumber = cell.numeric = true;
                return cell;
            }
        } else if (m_held->kind == GridRowStore::Column::Text) {
            const QStringView text = m_held->text(size_t(row)).trimmed();
            // In a text column the text is the cell's content, and the number test affects
            // `numeric` alone. This gives what gridSheetCell would, without asking the model.
            if (!m_column->number) {
                cell.text = text;
                cell.numeric = isNumericText(text);
                return cell;
            }
            if (const std::optional<double> d = plainDecimal(text).value) {
                cell.isNumber = cell.numeric = true;
                cell.value = *d;
                return cell;
            }
        }
    }
    GridSheetCell slow = gridSheetCell(*m_source, row, *m_column, true);
    // The cell starts afresh, because a non-finite double may already have been put into its value
    // above.
    cell = Cell{};
    cell.isNumber = slow.isNumber;
    cell.numeric = slow.numeric;
    cell.value = slow.value;
    // `slow` ends with this call, so its text moves into the reader, where it lasts until the next
    // read that takes this path.
    m_text = std::move(slow.text);
    cell.text = m_text;
    return cell;
}

namespace {
// The page is measured in 254 units to the inch and the screen in 96 pixels to the inch, so one
// pixel is about 2.65 page units.
constexpr double SheetPageUnitsPerPixel = 254.0 / 96.0;
constexpr int SheetCellPadding = 8;  // the page layout's room between a cell's frame and its text

QFont sheetDataFont(const GridPrintSource &source)
{
    QFont font(SheetFont);
    // pointSizeF() is -1 for a font sized in pixels, so 9 points stand in. fillSheet picks the
    // size of the records by the same rule; if the two differed, the fitted widths would be wrong.
    font.setPointSizeF(source.font.pointSizeF() > 0 ? source.font.pointSizeF() : 9);
    return font;
}

// The sheet width (1/256 character) a column needs to print `text` whole in `font`.
int sheetWidthFor(const QString &text, const QFont &font)
{
    // Padding on both sides and 2 spare units are added before converting: a text 100 units wide
    // needs 118, which is about 44.6 pixels, and the result in sheet units is rounded up.
    const int page = PageDocument::textWidth(text, font) + 2 * SheetCellPadding + 2;
    return int(std::ceil(page / SheetPageUnitsPerPixel * SheetUnitsPerScreenPixel));
}

// The grid's widths in sheet units, each number column widened to its widest number and
// footer: a printed or saved figure never loses a digit to a narrow grid column. A column the
// grid hides stays 0 wide.
QList<int> fittedColumnWidths(const GridPrintSource &source)
{
    const QFont font = sheetDataFont(source);
    // A figure of n characters is at most n widest figure characters wide: most need no measuring.
    static const QString figureChars = QStringLiteral("0123456789.,-+%:/ ");
    int widestChar = 0;
    for (const QChar ch : figureChars)
        widestChar = std::max(widestChar, PageDocument::textWidth(QString(ch), font));
    // The width of an empty text is the fixed share, padding and spare units. figuresBound adds
    // the widest character times the length to it, which gives an upper limit without laying out
    // the text.
    const int noText = sheetWidthFor(QString(), font);
    const auto figuresBound = [&](qsizetype length) {
        return noText + int(std::ceil(widestChar * length / SheetPageUnitsPerPixel * SheetUnitsPerScreenPixel));
    };
    const auto figureBound = [&](const QString &text) {
        // A character outside the figure set may be wider than any that was measured, so the
        // largest int is returned and forces a real measurement.
        for (const QChar ch : text)
            if (!figureChars.contains(ch))
                return std::numeric_limits<int>::max();
        return figuresBound(text.size());
    };
    QList<int> widths;
    for (const GridPrintColumn &column : source.columns)
        widths << std::max(0, column.width) * SheetUnitsPerScreenPixel;
    // The rows have to be loaded before the loop, as the held columns are indexed by these row
    // numbers.
    const int rows = fetchAllRows(source);
    for (int c = 0; c < source.columns.size(); ++c) {
        const GridPrintColumn &column = source.columns[c];
        // A hidden column keeps its width of 0, so even a wide figure or footer in it must not
        // widen it.
        if (column.width <= 0)
            continue;
        const QString footer = column.footerText.trimmed();
        if (!footer.isEmpty())
            widths[c] = std::max(widths[c], sheetWidthFor(footer, font));
        const auto fit = [&](const QString &text) {
            // Widths only grow, and as a column widens more of its figures pass the cheap bound,
            // so exact measuring becomes rare after the first rows.
            if (figureBound(text) > widths[c])
                widths[c] = std::max(widths[c], sheetWidthFor(text, font));
        };
        const auto measure = [&](int r) {
            // The cell is built as for print, text included, so the width fits what will be
            // printed. Ordinary text is passed over and may wrap or be cut at the grid's own
            // width.
            const GridSheetCell cell = gridSheetCell(source, r, column);
            if (cell.numeric)
                fit(cell.text);
        };
        // A held column is looked at in place: a cell that is no figure is passed over, and
        // a figure whose longest possible text fits already needs no formatting. Anything
        // else is measured as printed.
        const GridRowStore::Column *held = heldColumn(source, column);
        // Only a formatted figure has a length that follows from its digits. Without a format in a
        // column not marked numeric, the shown text comes from the model and has to be fetched.
        const bool formatted = column.number || !column.displayFormat.isEmpty();
        // Exact decimal texts show in two places where the column gives no format.
        const DisplayNumberLength textLength(column.displayFormat.isEmpty() ? ExactNumberDefaultFormat
                                                                            : column.displayFormat);
        const DisplayNumberLength wholeLength(column.displayFormat);
        for (int r = 0; r < rows; ++r) {
            // Nulls, and columns without held values, are measured through the model.
            if (!held || held->nulls[size_t(r)]) {
                measure(r);
                continue;
            }
            if (const std::optional<WholeNumber> whole = wholeNumber(*held, size_t(r))) {
                if (formatted
                    && figuresBound(wholeLength.atMost(whole->negative, whole->digits(), 0)) <= widths[c])
                    continue;
                measure(r);
                continue;
            }
            // In this switch `continue` means the row is settled, while `break` leads to
            // measure(r) below it. A new kind of column falls to the default and is measured in
            // full.
            switch (held->kind) {
            case GridRowStore::Column::Double: {
                const double d = held->doubles[size_t(r)];
                if (!formatted || !std::isfinite(d))
                    break;
                // formatCellNumber returns a text for any double, so the result can be
                // dereferenced without a test.
                const QString text = *formatCellNumber(QVariant(d), column.displayFormat);
                if (text.contains(u'e', Qt::CaseInsensitive))  // an exponent: as printed
                    break;
                fit(text);
                continue;
            }
            case GridRowStore::Column::Text: {
                const QStringView text = held->text(size_t(r)).trimmed();
                if (!column.number) {
                    if (isNumericText(text) && figuresBound(text.size()) > widths[c])
                        fit(text.toString());
                    continue;
                }
                // Only the digit counts are wanted. A text in another notation has no value here
                // and is measured as printed, and so is a decimal whose longest form might not
                // fit.
                const PlainDecimal n = plainDecimal(text, false);
                if (n.value && figuresBound(textLength.atMost(n.negative, n.wholeDigits, n.scale)) <= widths[c])
                    continue;
                break;
            }
            default:
                break;
            }
            measure(r);
        }
    }
    return widths;
}

// With `frame`, the records are left out and their formats handed to the caller; otherwise
// the records from `from` up to `to` (-1: the last) are written. `widths` are the columns'
// sheet widths (fittedColumnWidths); without them they are worked out from every record.
GridSheetResult fillSheet(Sheet &sheet, const GridPrintSource &source, const GridReportTexts &texts, bool numericTextsRight,
                          const QDate &today, GridSheetFrame *frame, int from = 0, int to = -1,
                          const QList<int> *widths = nullptr)
{
    sheet.clear();
    if (!source.model)
        return GridSheetResult::UnknownGrid;
    const int n = int(source.columns.size());
    const int depth = std::max(1, source.titleDepth());
    // Rows are handed out from the top, and a missing title or subtitle takes none. With both
    // present and two caption levels, the title is row 0, the subtitle row 1, the captions rows 2
    // and 3, and the first record row 4.
    int row = 0;
    const int titleRow = texts.title.isEmpty() ? -1 : row++;
    const int subtitleRow = texts.subtitle.isEmpty() ? -1 : row++;
    const int captionTop = row;
    const int firstDataRow = captionTop + depth;
    sheet.resize(firstDataRow, n);
    // The range spans the columns of the grid; with no columns it still names column 0, so the
    // merged lines have a valid cell to stand in.
    const auto whole = [n](int top, int bottom) { return SheetRange{top, 0, bottom, std::max(0, n - 1)}; };

    // A column the grid hides (width 0) keeps its place, so sheet and grid columns match.
    const QList<int> fitted = widths && widths->size() == n ? *widths : fittedColumnWidths(source);
    // The total width decides below how high the subtitle and closing lines must be to hold their
    // wrapped text.
    int sheetWidth = 0;
    QStringList titles;
    for (int c = 0; c < n; ++c) {
        const GridPrintColumn &column = source.columns[c];
        const int width = fitted[c];
        sheet.setColumnWidth(c, width);
        sheetWidth += width;
        titles << column.title;
    }
    const double captionSize = source.titleFont.pointSizeF() > 0 ? source.titleFont.pointSizeF() : 9;
    const double dataSize = source.font.pointSizeF() > 0 ? source.font.pointSizeF() : 9;
    if (n > 0) {
        sheet.changeFormat(whole(captionTop, firstDataRow - 1), [&](SheetCellFormat &f) {
            f.horizontal = Qt::AlignHCenter;
            f.vertical = Qt::AlignVCenter;
            f.bold = true;
            f.wordWrap = true;
            f.fontName = SheetFont;
            f.fontSize = captionSize;
        });
        for (const HeaderCell &cell : mergedHeaderCells(titles)) {
            sheet.setText(captionTop + cell.row, cell.column, cell.text);
            // Sheet ranges include their last row and column, hence the -1: a caption at column 0
            // spanning two columns covers columns 0 to 1.
            if (cell.rowSpan > 1 || cell.columnSpan > 1)
                sheet.merge({captionTop + cell.row, cell.column, captionTop + cell.row + cell.rowSpan - 1,
                             cell.column + cell.columnSpan - 1});
        }
    }

    QList<std::pair<int, QFont>> lineRows;  // the merged lines with their fonts, to hold their text
    // Writes one line of text across all columns and remembers its font, because the final check
    // of the heights at the end has to measure with the same font.
    const auto mergedLine = [&](int r, const QString &text, double size, Qt::Alignment horizontal, bool bold) {
        QFont font(SheetFont);
        font.setPointSizeF(size);
        font.setBold(bold);
        lineRows.append({r, font});
        sheet.changeFormat(whole(r, r), [&](SheetCellFormat &f) {
            f.horizontal = horizontal;
            f.vertical = Qt::AlignVCenter;
            f.bold = bold;
            f.wordWrap = true;
            f.fontName = SheetFont;
            f.fontSize = size;
        });
        sheet.merge(whole(r, r));
        sheet.setText(r, 0, text);
    };
    if (titleRow >= 0) {
        sheet.setRowHeight(titleRow, TitleHeight);
        // The row below the title is the subtitle if there is one, whose height is then worked out
        // from its text further down; otherwise it is the first caption row.
        sheet.setRowHeight(titleRow + 1, SubtitleRowHeight);
        mergedLine(titleRow, texts.title, 16, Qt::AlignHCenter, true);
    }
    if (subtitleRow >= 0) {
        sheet.setRowHeights(captionTop, firstDataRow - 1, CaptionHeightUnderSubtitle);
        mergedLine(subtitleRow, texts.subtitle, 11, Qt::AlignLeft, false);
        sheet.setRowHeight(subtitleRow, wrappedRowHeight(ansiByteLength(texts.subtitle), sheetWidth, 400));
    }
    sheet.printFooter = texts.footer;
    sheet.setFixedRows(firstDataRow);
    sheet.setFixedColumns(source.frozenColumns);

    const int all = fetchAllRows(source);
    // A grid without records keeps what has been built so far, title, subtitle and captions, but
    // gets no footer, closing lines or borders. In that case a frame handed in stays unfilled.
    if (all == 0)
        return GridSheetResult::NoRecords;
    from = std::clamp(from, 0, all);
    // `to` is one past the last record. With 100 rows, from 39 to 80 gives 41 records; -1 runs to
    // the end, and a `to` below `from` gives none.
    const int records = (to < 0 ? all : std::clamp(to, from, all)) - from;

    SheetCellFormat dataFormat;
    dataFormat.vertical = Qt::AlignVCenter;
    dataFormat.fontName = SheetFont;
    dataFormat.fontSize = dataSize;
    // Each column's formats are registered once and cells then carry only an index, which spares a
    // format comparison for every cell of a large grid. The lists run parallel to source.columns,
    // hidden ones included.
    QList<int> leftFormats, rightFormats, ownFormats;
    for (const GridPrintColumn &column : source.columns) {
        SheetCellFormat f = dataFormat;
        f.pattern = column.displayFormat;
        f.horizontal = Qt::AlignLeft;
        leftFormats << sheet.formatIndex(f);
        if (frame)
            frame->leftFormats << f;
        f.horizontal = Qt::AlignRight;
        rightFormats << sheet.formatIndex(f);
        if (frame)
            frame->rightFormats << f;
        f.horizontal = column.alignment & Qt::AlignHorizontal_Mask;
        ownFormats << sheet.formatIndex(f);
    }
    int r = firstDataRow;
    // A frame gets the place and the number of the records but no rows for them, so the footer
    // follows the captions directly. Callers have to shift row numbers below that point by
    // frame->records.
    if (frame) {
        frame->firstDataRow = firstDataRow;
        frame->records = records;
    } else {
        sheet.resize(firstDataRow + records, n);
        for (int record = from; record < from + records; ++record, ++r) {
            for (int c = 0; c < n; ++c) {
                const GridPrintColumn &column = source.columns[c];
                // A hidden column stays empty, so that the numbers of the sheet's columns still
                // match those of the grid.
                if (column.width <= 0)
                    continue;
                const GridSheetCell cell = gridSheetCell(source, record, column);
                // A number goes in with its exact value and its shown text, so the sheet can
                // calculate with or reformat the one and show the other.
                if (cell.number)
                    sheet.setNumber(r, c, *cell.number, cell.text);
                else
                    sheet.setText(r, c, cell.text);
                // Either the column's own alignment is kept, or figures go right and other texts
                // left, cell by cell.
                if (!numericTextsRight)
                    sheet.setFormatIndex(r, c, ownFormats[c]);
                else
                    sheet.setFormatIndex(r, c, cell.numeric ? rightFormats[c] : leftFormats[c]);
            }
        }
    }
    if (source.hasFooter()) {
        for (int c = 0; c < n; ++c) {
            const QString text = source.columns[c].footerText.trimmed();
            // Grouping commas are removed for parsing only: "1,234.50" is stored as the number
            // 1234.50 and still shown with its comma. Footer cells are right-aligned whether or
            // not they hold a number.
            if (const std::optional<ExactNumber> value = ExactNumber::fromText(QString(text).remove(u',')))
                sheet.setNumber(r, c, *value, text);
            else
                sheet.setText(r, c, text);
            sheet.setFormatIndex(r, c, rightFormats[c]);
        }
        ++r;
    }
    // Remembered before the closing lines are added, because the default height is given to
    // records and footer row only.
    const int lastGridRow = r - 1;
    for (const QString &line : {footerWithDate(texts.footer, today), texts.secondFooter}) {
        if (line.trimmed().isEmpty())
            continue;
        mergedLine(r, line, 11, Qt::AlignLeft, false);
        sheet.setRowHeight(r, wrappedRowHeight(ansiByteLength(line), sheetWidth, 300));
        ++r;
    }

    // One row more than the content: the last is the thin end row, which saveSpreadsheet counts on
    // when it leaves the final row out.
    sheet.resize(r + 1, n);
    // The footer lines keep the heights their length gave them.
    sheet.setRowHeights(firstDataRow, lastGridRow, Sheet::DefaultRowHeight);
    sheet.setRowHeight(r, EndRowHeight);
    // A line wrapped on paper gets the height its lines take there, so it never runs into the
    // rows above and below it.
    int pageWidth = 0;
    // Summed from the page width of each column, so the wrapping measured below happens at the
    // width the merged line has on paper.
    for (int c = 0; c < n; ++c)
        pageWidth += sheetColumnWidthToPage(fitted[c]);
    for (const auto &[lineRow, font] : lineRows) {
        const int needed = PageDocument::textHeight(sheet.text(lineRow, 0), font, pageWidth - 2 * SheetCellPadding,
                                                    Qt::TextWordWrap) + 2;
        // Converts 1/254 inch to twentieths of a point, 1440 to the inch: 50 units give 283.5,
        // rounded up to 284. Heights are only raised, so a line that fits already keeps its own.
        const int twips = int(std::ceil(needed * 1440.0 / 254.0));
        if (sheet.rowHeight(lineRow) < twips)
            sheet.setRowHeight(lineRow, twips);
    }
    if (n > 0) {
        // The frame runs from the captions through the closing lines and leaves out the end row;
        // the title gets a box of its own, and the subtitle none.
        sheet.setBorders(whole(captionTop, r - 1), SheetBorders::OutlineAndInner);
        if (titleRow >= 0)
            sheet.setBorders(whole(titleRow, titleRow), SheetBorders::Outline);
    }
    // The footer texts already stand in the sheet as rows, so the page header and footer are
    // emptied to keep them from being printed twice.
    sheet.printHeader.clear();
    sheet.printFooter.clear();
    return GridSheetResult::Built;
}
}  // namespace

GridSheetResult fillGridSheet(Sheet &sheet, const GridPrintSource &source, const GridReportTexts &texts,
                              bool numericTextsRight, const QDate &today)
{
    return fillSheet(sheet, source, texts, numericTextsRight, today, nullptr);
}

GridSheetResult fillGridSheetFrame(Sheet &sheet, GridSheetFrame &frame, const GridPrintSource &source,
                                   const GridReportTexts &texts, const QDate &today)
{
    // fillSheet appends to the format lists, so a frame used before has to be emptied first. Both
    // left and right formats are handed over, and the caller chooses between them for each cell.
    frame = {};
    return fillSheet(sheet, source, texts, true, today, &frame);
}

namespace {
// At least 1, so the end row does not vanish: its height of 2 at a scale of 0.2 would round to 0.
int scaledRowHeight(int height, double scale) { return std::max(1, int(std::lround(height * scale))); }

// The factor that brings the sheet's columns to the page's width; 1 when they fit.
double pageWidthScale(const Sheet &sheet, const PageDocument &doc)
{
    int width = 0;
    for (int c = 0; c < sheet.columnCount(); ++c)
        width += sheetColumnWidthToPage(sheet.columnWidth(c));
    // A unit a column to spare: each column's width is rounded on the page.
    const int room = doc.contentRect().width() - sheet.columnCount();
    // With 1900 units of content width and 10 columns the room is 1890, so columns totalling 2100
    // get a factor of 0.9.
    return width > room ? double(room) / width : 1.0;
}

// Shrinks the sheet's columns, rows and fonts alike by `scale`.
void scaleSheet(Sheet &sheet, double scale)
{
    // Only ever shrinks: a factor of 1 or more leaves the sheet as it is, and an empty sheet has
    // no range to change.
    if (scale >= 1.0 || sheet.rowCount() == 0 || sheet.columnCount() == 0)
        return;
    // Rounded down, so that the columns together cannot end up wider than the scale allows.
    for (int c = 0; c < sheet.columnCount(); ++c)
        sheet.setColumnWidth(c, int(std::floor(sheet.columnWidth(c) * scale)));
    for (int r = 0; r < sheet.rowCount(); ++r)
        sheet.setRowHeight(r, scaledRowHeight(sheet.rowHeight(r), scale));
    // A format without a size of its own is taken as 9 points; otherwise such cells would stay at
    // 0 and not shrink with the rest.
    sheet.changeFormat({0, 0, sheet.rowCount() - 1, sheet.columnCount() - 1},
                       [scale](SheetCellFormat &f) { f.fontSize = (f.fontSize > 0 ? f.fontSize : 9) * scale; });
}

// The report of a large grid, drawn page by page from the grid's rows: each page fills a small
// sheet with the title, captions, its own records (and the one before, so the lines read as in
// the whole sheet) and the rows below the records, and draws it as the whole sheet would be.
class GridReportPages : public PageSource {
public:
    GridReportPages(const GridPrintSource &source, const GridReportTexts &texts, bool numericTextsRight, const QDate &today,
                    const PageDocument &doc, bool fitPageWidth)
        : m_source(source), m_texts(texts), m_numericTextsRight(numericTextsRight), m_today(today)
    {
        // This also fits the column widths to every record. That is the costly pass over the whole
        // grid, and its result is kept for all pages.
        fillGridSheetFrame(m_frame, m_records, source, texts, today);
        // Copied before scaling: drawPage passes these widths to fillSheet and then scales the
        // page's sheet itself, so scaled widths would be shrunk twice.
        for (int c = 0; c < m_frame.columnCount(); ++c)
            m_widths << m_frame.columnWidth(c);
        if (fitPageWidth)
            m_scale = pageWidthScale(m_frame, doc);
        scaleSheet(m_frame, m_scale);
        const int first = m_records.firstDataRow, records = m_records.records;
        const int last = m_frame.rowCount() - 1 + records;
        const int recordHeight = scaledRowHeight(Sheet::DefaultRowHeight, m_scale);
        // Rows are numbered as in the full report, though the frame lacks the records. With 3 rows
        // above and 5000 records, rows 3 to 5002 take the record height and row 5003 is the
        // frame's row 3.
        m_pages = paginateSheet(m_frame, doc, last, [this, first, records, recordHeight](int row) {
            if (row < first)
                return m_frame.rowHeight(row);
            return row < first + records ? recordHeight : m_frame.rowHeight(row - records);
        });
    }

    int pageCount() const override { return m_pages.pageCount(); }

    void drawPage(int index, PageDocument &onto) const override
    {
        // Pages run through the column bands first and then down the rows: with 2 bands, page
        // index 5 is row page 2, band 1.
        const QList<SheetPlaced> &placed = m_pages.rowPages.at(index / m_pages.bands.size());
        const int first = m_records.firstDataRow, records = m_records.records;
        // Collects the records on this page as a range with an exclusive end. The starting values
        // are crossed over, so a page without records is recognised by from >= to.
        int from = records, to = 0;
        for (const SheetPlaced &row : placed)
            if (row.index >= first && row.index < first + records) {
                from = std::min(from, row.index - first);
                to = std::max(to, row.index - first + 1);
            }
        // A page holding only rows below the records takes an empty range at the end, which the
        // next step widens to the last record, the neighbour of those rows.
        if (from >= to)
            from = to = records;
        from = std::max(0, from - 1);
        Sheet sheet;
        // The widths fitted in the constructor are passed in; fitting this page's records alone
        // would cost time and give each page columns of its own width.
        fillSheet(sheet, m_source, m_texts, m_numericTextsRight, m_today, nullptr, from, to, &m_widths);
        scaleSheet(sheet, m_scale);
        QList<SheetPlaced> rows = placed;
        // Translates full row numbers into the small sheet. With 3 rows on top and records from
        // 39, row 43 becomes row 4, directly below the extra record in row 3. Title and caption
        // rows keep their numbers.
        for (SheetPlaced &row : rows) {
            if (row.index >= first + records)  // below the records
                row.index = row.index - records + (to - from);
            else if (row.index >= first)
                row.index -= from;
        }
        drawSheetBlock(onto, sheet, rows, m_pages.bands.at(index % m_pages.bands.size()));
        drawSheetPageNumber(onto, index, pageCount());
    }

private:
    // The source is copied, but its model and row store are only pointed to. Pages are filled when
    // drawn, so the grid's data must stay in place and unchanged as long as the document is in
    // use.
    GridPrintSource m_source;
    GridReportTexts m_texts;
    bool m_numericTextsRight;
    QDate m_today;
    Sheet m_frame;
    GridSheetFrame m_records;
    QList<int> m_widths;  // every record's columns, fitted once
    double m_scale = 1.0;
    SheetPagination m_pages;
};
}  // namespace

PageDocument layoutGridReport(const GridPrintSource &source, const GridReportTexts &texts, const GridLayoutOptions &options,
                              const QDate &today)
{
    SheetLayoutOptions layout;
    layout.paperSize = options.paperSize;
    layout.margins = options.margins;
    // Counting also loads all rows, so the choice rests on the real number and not on what the
    // grid had fetched so far.
    if (source.model && source.columns.size() > 0 && fetchAllRows(source) > GridReportPagedRows) {
        PageDocument doc(layout.paperSize, layout.margins);
        doc.setPageSource(
            std::make_shared<GridReportPages>(source, texts, options.numericTextsRight, today, doc, options.fitPageWidth));
        return doc;
    }
    Sheet sheet;
    fillGridSheet(sheet, source, texts, options.numericTextsRight, today);
    // The temporary document serves only to learn the width between the margins for this paper.
    if (options.fitPageWidth)
        scaleSheet(sheet, pageWidthScale(sheet, PageDocument(layout.paperSize, layout.margins)));
    return layoutSheet(sheet, layout);
}

// --- the window ------------------------------------------------------------------------

TfrmPrintGrid::TfrmPrintGrid(const GridPrintSource &source, const GridReportTexts &texts, QWidget *parent)
    : QDialog(parent), m_source(source), m_texts(texts)
{
    // The window comes up with an empty sheet; BuildGridSheet must be called to fill it. Signals
    // are connected last, when all the widgets and the model they reach exist.
    setObjectName(QStringLiteral("frmPrintGrid"));
    setWindowTitle(texts.title);
    buildWidgets();
    buildMenus();
    connectSignals();
}

TfrmPrintGrid::~TfrmPrintGrid() = default;

void TfrmPrintGrid::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    // Two rows of tools, so that every one stays within a 1024 pixel wide screen: the file,
    // print and view commands, then the cell formats.
    auto *commands = new QHBoxLayout;
    auto *formats = new QHBoxLayout;
    // The button lambda captures this pointer by reference, so pointing it at the second row
    // further down sends the later buttons there.
    QHBoxLayout *bar = commands;
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    ToolBtnSave = button("ToolBtnSave", QStringLiteral("保存文件"));
    ToolBtnReply = button("ToolBtnReply", QStringLiteral("重新统计"));
    ToolBtnSetPrinter = button("ToolBtnSetPrinter", QStringLiteral("打印设置"));
    ToolBtnPrint = button("ToolBtnPrint", QStringLiteral("打印"));
    ToolBtnFont = button("ToolBtnFont", QStringLiteral("设置字体"));
    bar->addWidget(new QLabel(QStringLiteral("显示比例："), this));
    m_scale = new QComboBox(this);
    m_scale->setObjectName(QStringLiteral("ScaleList"));
    for (const char *s : {"10", "25", "50", "75", "100", "150", "200", "400"})
        m_scale->addItem(QString::fromLatin1(s));
    // Set while nothing listens yet: the handler works on m_model, which is created only further
    // down.
    m_scale->setCurrentText(QStringLiteral("100"));
    bar->addWidget(m_scale);
    bar->addWidget(new QLabel(QStringLiteral("%"), this));
    ToolBtnExit = button("ToolBtnExit", QStringLiteral("退出"));
    bar->addStretch();
    bar = formats;
    ToolBtnLeft = button("ToolBtnLeft", QStringLiteral("左对齐"));
    ToolBtnCenter = button("ToolBtnCenter", QStringLiteral("居中"));
    ToolBtnRight = button("ToolBtnRight", QStringLiteral("右对齐"));
    ToolBtnGeneral = button("ToolBtnGeneral", QStringLiteral("一般格式"));
    ToolBtnCurrency = button("ToolBtnCurrency", QStringLiteral("货币格式"));
    ToolBtnPercent = button("ToolBtnPercent", QStringLiteral("百分数"));
    ToolBtnFixed = button("ToolBtnFixed", QStringLiteral("千位分隔符"));
    ToolBtnNoBorder = button("ToolBtnNoBorder", QStringLiteral("清除边框"));
    ToolBtnFillBorder = button("ToolBtnFillBorder", QStringLiteral("生成内外边框"));
    ToolBtnBorder = button("ToolBtnBorder", QStringLiteral("生成外边框"));
    ToolBtnCenterBorder = button("ToolBtnCenterBorder", QStringLiteral("生成内边框"));
    bar->addStretch();
    layout->addLayout(commands);
    layout->addLayout(formats);

    F1Book1 = new QTableView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    m_model = new SheetModel(&m_sheet, this);
    F1Book1->setModel(m_model);
    F1Book1->setItemDelegate(new SheetBorderDelegate(F1Book1));
    F1Book1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own grid lines are off, so what shows are the borders stored in the sheet, drawn
    // by the delegate.
    F1Book1->setShowGrid(false);
    F1Book1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    F1Book1->setWordWrap(true);
    // Qt's usual minimum would blow up the thin end row and narrow columns; 1 lets them be as
    // small as the sheet says.
    F1Book1->verticalHeader()->setMinimumSectionSize(1);
    F1Book1->horizontalHeader()->setMinimumSectionSize(1);
    layout->addWidget(F1Book1, 1);
}

void TfrmPrintGrid::buildMenus()
{
    auto *menus = new QMenuBar(this);
    layout()->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("文件(&F)"));
    connect(file->addAction(QStringLiteral("保存(&S)")), &QAction::triggered, this, &TfrmPrintGrid::saveFile);
    connect(file->addAction(QStringLiteral("退出(&X)")), &QAction::triggered, this, &QDialog::reject);

    QMenu *edit = menus->addMenu(QStringLiteral("编辑(&E)"));
    QMenu *horizontal = edit->addMenu(QStringLiteral("水平对齐方式(&H)"));
    // Returns a new handler that holds its own copy of the alignment, so it stays valid after this
    // function has ended.
    const auto alignH = [this](Qt::Alignment a) { return [this, a] { setHorizontalAlignment(a); }; };
    connect(horizontal->addAction(QStringLiteral("左对齐(&L)")), &QAction::triggered, this, alignH(Qt::AlignLeft));
    connect(horizontal->addAction(QStringLiteral("居中(&M)")), &QAction::triggered, this, alignH(Qt::AlignHCenter));
    connect(horizontal->addAction(QStringLiteral("右对齐(&R)")), &QAction::triggered, this, alignH(Qt::AlignRight));
    QMenu *vertical = edit->addMenu(QStringLiteral("垂直对齐方式(&V)"));
    const auto alignV = [this](Qt::Alignment a) { return [this, a] { setVerticalAlignment(a); }; };
    connect(vertical->addAction(QStringLiteral("上对齐(&T)")), &QAction::triggered, this, alignV(Qt::AlignTop));
    connect(vertical->addAction(QStringLiteral("居中(&M)")), &QAction::triggered, this, alignV(Qt::AlignVCenter));
    connect(vertical->addAction(QStringLiteral("下对齐(&B)")), &QAction::triggered, this, alignV(Qt::AlignBottom));

    QMenu *format = menus->addMenu(QStringLiteral("格式(&O)"));
    connect(format->addAction(QStringLiteral("字体(&F)...")), &QAction::triggered, this, &TfrmPrintGrid::chooseFont);
    const auto number = [this](SheetNumberFormat f) { return [this, f] { setNumberFormat(f); }; };
    connect(format->addAction(QStringLiteral("普通格式(G)")), &QAction::triggered, this, number(SheetNumberFormat::General));
    connect(format->addAction(QStringLiteral("货币格式(&C)")), &QAction::triggered, this, number(SheetNumberFormat::Currency));
    connect(format->addAction(QStringLiteral("千位分隔符(&S)")), &QAction::triggered, this,
            number(SheetNumberFormat::Thousands));
    connect(format->addAction(QStringLiteral("百分数(&P)")), &QAction::triggered, this, number(SheetNumberFormat::Percent));

    connect(menus->addAction(QStringLiteral("退出(&X)")), &QAction::triggered, this, &QDialog::reject);
}

void TfrmPrintGrid::connectSignals()
{
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmPrintGrid::saveFile);
    connect(ToolBtnReply, &QToolButton::clicked, this, &TfrmPrintGrid::BuildGridSheet);
    connect(ToolBtnSetPrinter, &QToolButton::clicked, this, &TfrmPrintGrid::setUpPrinter);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmPrintGrid::printSheet);
    connect(ToolBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(ToolBtnFont, &QToolButton::clicked, this, &TfrmPrintGrid::chooseFont);
    // The tool bar uses alignFromToolBar, which also moves the text to the bottom of the cell; the
    // menu entries change one direction only.
    connect(ToolBtnLeft, &QToolButton::clicked, this, [this] { alignFromToolBar(Qt::AlignLeft); });
    connect(ToolBtnCenter, &QToolButton::clicked, this, [this] { alignFromToolBar(Qt::AlignHCenter); });
    connect(ToolBtnRight, &QToolButton::clicked, this, [this] { alignFromToolBar(Qt::AlignRight); });
    connect(ToolBtnGeneral, &QToolButton::clicked, this, [this] { setNumberFormat(SheetNumberFormat::General); });
    connect(ToolBtnCurrency, &QToolButton::clicked, this, [this] { setNumberFormat(SheetNumberFormat::Currency); });
    connect(ToolBtnPercent, &QToolButton::clicked, this, [this] { setNumberFormat(SheetNumberFormat::Percent); });
    connect(ToolBtnFixed, &QToolButton::clicked, this, [this] { setNumberFormat(SheetNumberFormat::Thousands); });
    connect(ToolBtnNoBorder, &QToolButton::clicked, this, [this] { setBorders(SheetBorders::None); });
    connect(ToolBtnFillBorder, &QToolButton::clicked, this, [this] { setBorders(SheetBorders::OutlineAndInner); });
    connect(ToolBtnBorder, &QToolButton::clicked, this, [this] { setBorders(SheetBorders::Outline); });
    connect(ToolBtnCenterBorder, &QToolButton::clicked, this, [this] { setBorders(SheetBorders::Inner); });
    // A text that is no number turns into 0, which setViewScale ignores.
    connect(m_scale, &QComboBox::currentTextChanged, this, [this](const QString &percent) { setViewScale(percent.toInt()); });
}

void TfrmPrintGrid::BuildGridSheet()
{
    setWindowTitle(m_texts.title);
    GridSheetResult result = GridSheetResult::Built;
    // The sheet is refilled inside resetWith, so the view is told that its rows and columns are
    // replaced. Formatting done by hand is lost, as fillSheet clears the sheet first.
    m_model->resetWith([&] { result = fillGridSheet(m_sheet, m_source, m_texts); });
    showSheet();
    // The window never commits or rolls back: the calling screen's pending work is its own.
    if (result == GridSheetResult::UnknownGrid)
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("参数Grid传入有误！或无法识别的Grid"));
    else if (result == GridSheetResult::NoRecords)
        ShowError(QStringLiteral("没有您要的统计结果！"));
}

void TfrmPrintGrid::showSheet()
{
    // Spans belong to the view and not to the sheet, so those of the former contents have to go
    // before the present merges are set. Qt wants counts where the sheet has inclusive ends.
    F1Book1->clearSpans();
    for (const SheetRange &m : m_sheet.merges())
        F1Book1->setSpan(m.top, m.left, m.bottom - m.top + 1, m.right - m.left + 1);
    applyViewGeometry();
    setSelection({0, 0, 0, 0});
    F1Book1->scrollToTop();
}

void TfrmPrintGrid::applyViewGeometry()
{
    const double zoom = m_viewScale / 100.0;
    for (int c = 0; c < m_sheet.columnCount(); ++c) {
        const int width = m_sheet.columnWidth(c);
        // Hidden columns are hidden in the view as well, because the minimum of 1 pixel below
        // would otherwise leave a line showing.
        F1Book1->setColumnHidden(c, width == 0);
        F1Book1->setColumnWidth(c, std::max(1, int(std::lround(width / double(SheetUnitsPerScreenPixel) * zoom))));
    }
    // Twentieths of a point at 96 pixels an inch: 15 to a pixel. Rows of the usual height take
    // the header's default size: resizing every row of a large sheet one by one is slow.
    const auto pixels = [zoom](int height) { return std::max(1, int(std::lround(height / 15.0 * zoom))); };
    QHeaderView *rows = F1Book1->verticalHeader();
    // The default comes first and the rows that differ get their own height after it. At 100
    // percent a height of 600 gives 40 pixels, and the end row is held at 1.
    rows->setDefaultSectionSize(pixels(Sheet::DefaultRowHeight));
    for (int r = 0; r < m_sheet.rowCount(); ++r)
        if (m_sheet.rowHeight(r) != Sheet::DefaultRowHeight)
            F1Book1->setRowHeight(r, pixels(m_sheet.rowHeight(r)));
}

void TfrmPrintGrid::setViewScale(int percent)
{
    if (percent <= 0)
        return;
    m_viewScale = percent;
    // Setting the text calls this method again through the signal; by then the texts are equal, so
    // it stops there. A percentage missing from the list still applies to the view, while the box
    // keeps its old entry.
    if (m_scale->currentText() != QString::number(percent))
        m_scale->setCurrentText(QString::number(percent));
    m_model->setZoom(percent / 100.0);
    applyViewGeometry();
}

const PageDocument &TfrmPrintGrid::document()
{
    // Laid out anew on each call, so it reflects the formats changed by hand. The reference points
    // at a member that the next call overwrites.
    m_document = layoutSheet(m_sheet);
    return m_document;
}

SheetRange TfrmPrintGrid::selection() const
{
    // A merged cell is selected as a whole, as the spreadsheet did.
    const QModelIndexList selected = F1Book1->selectionModel()->selectedIndexes();
    // Without a selection the current cell counts, and without a current cell (row and column -1)
    // the top left one.
    if (selected.isEmpty()) {
        const QModelIndex current = F1Book1->currentIndex();
        const int r = std::max(0, current.row()), c = std::max(0, current.column());
        return m_sheet.coveringMerges({r, c, r, c});
    }
    SheetRange range{selected.first().row(), selected.first().column(), selected.first().row(), selected.first().column()};
    // Formats apply to one rectangle, so the smallest one holding all selected cells is taken,
    // then widened to whole merges.
    for (const QModelIndex &i : selected) {
        range.top = std::min(range.top, i.row());
        range.bottom = std::max(range.bottom, i.row());
        range.left = std::min(range.left, i.column());
        range.right = std::max(range.right, i.column());
    }
    return m_sheet.coveringMerges(range);
}

void TfrmPrintGrid::setSelection(const SheetRange &range)
{
    // The indexes made from an empty model would be invalid, and showSheet calls this even when
    // nothing was built.
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex topLeft = m_model->index(range.top, range.left);
    const QModelIndex bottomRight = m_model->index(range.bottom, range.right);
    // The current cell is moved without touching the selection, which the next line then replaces
    // in one go.
    F1Book1->selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    F1Book1->selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void TfrmPrintGrid::formatChanged(const SheetRange &range)
{
    // The setters write straight into m_sheet, behind the model's back. Each must call this
    // afterwards, or the view goes on showing the old format.
    m_model->cellsChanged(range);
    F1Book1->viewport()->update();
}

QFont TfrmPrintGrid::selectionFont() const
{
    const SheetRange range = selection();
    // The top left cell speaks for the whole selection, even if the fonts in it differ.
    return m_sheet.font(range.top, range.left);
}

void TfrmPrintGrid::setSelectionFont(const QFont &font)
{
    // Read once and used for both the change and the repaint, so that both cover the same cells.
    const SheetRange range = selection();
    m_sheet.setFont(range, font);
    formatChanged(range);
}

void TfrmPrintGrid::alignFromToolBar(Qt::Alignment horizontal)
{
    const SheetRange range = selection();
    m_sheet.setHorizontalAlignment(range, horizontal);
    m_sheet.setVerticalAlignment(range, Qt::AlignBottom);
    formatChanged(range);
}

void TfrmPrintGrid::setHorizontalAlignment(Qt::Alignment horizontal)
{
    const SheetRange range = selection();
    m_sheet.setHorizontalAlignment(range, horizontal);
    formatChanged(range);
}

void TfrmPrintGrid::setVerticalAlignment(Qt::Alignment vertical)
{
    const SheetRange range = selection();
    m_sheet.setVerticalAlignment(range, vertical);
    formatChanged(range);
}

void TfrmPrintGrid::setNumberFormat(SheetNumberFormat format)
{
    const SheetRange range = selection();
    m_sheet.setNumberFormat(range, format);
    formatChanged(range);
}

void TfrmPrintGrid::setBorders(SheetBorders borders)
{
    const SheetRange range = selection();
    m_sheet.setBorders(range, borders);
    formatChanged(range);
}

void TfrmPrintGrid::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, selectionFont(), this, QStringLiteral("字体"));
    if (ok)
        setSelectionFont(font);
}

bool TfrmPrintGrid::saveSpreadsheet(const QString &path)
{
    QString error;
    // The end row only closes the frame on screen; the file ends with the last line of text.
    if (ExportSheetToXlsx(path, m_sheet, &error, m_sheet.rowCount() - 2))
        return true;
    ShowError(error);
    return false;
}

bool TfrmPrintGrid::printTo(QPagedPaintDevice &device) { return document().print(device); }

void TfrmPrintGrid::saveFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存文件"), m_texts.title,
                                                      QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the dialog was cancelled, which is no error and brings no message.
    if (path.isEmpty())
        return;
    saveSpreadsheet(path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx"));
}

void TfrmPrintGrid::setUpPrinter()
{
    // Works on the same printer object as printSheet, so the page setup chosen here is already
    // there when printing.
    QPageSetupDialog dialog(&currentPrinter(), this);
    dialog.exec();
}

void TfrmPrintGrid::printSheet()
{
    QPrintDialog dialog(&currentPrinter(), this);
    // Cancelling the dialog ends quietly; the message appears only when printing was confirmed and
    // then failed.
    if (dialog.exec() == QDialog::Accepted && !printTo(currentPrinter()))
        ShowError(QStringLiteral("打印失败！"));
}

void PrintGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmPrintGrid window(grid, texts, parent);
    window.BuildGridSheet();
    // The wait cursor covers the building only; left in place it would stay on over the open
    // window.
    QGuiApplication::restoreOverrideCursor();
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

PageDocument layoutGridPrint(const GridPrintSource &grid, const QString &title, const GridLayoutOptions &options)
{
    // Changes a copy, leaving the caller's options as they were. With the switch off, cells keep
    // the alignment of their grid column. Only a title is set, so there is no subtitle or closing
    // line.
    GridLayoutOptions own = options;
    own.numericTextsRight = false;
    GridReportTexts texts;
    texts.title = title;
    return layoutGridReport(grid, texts, own);
}

void PreviewGridOwnPrint(DataGrid *grid, const GridReportTexts &texts, QWidget *parent, const QMargins &margins)
{
    // Declared first, so it is destroyed last: it stays in effect through the layout and until the
    // preview has closed.
    const BlackGridFonts black(grid);
    PageDocument document;
    {
        WaitCursor wait;
        // Loading is finished before the source is taken, so the print source describes the
        // complete grid. The block then ends the wait cursor before the preview opens.
        grid->finishLoading();
        GridLayoutOptions options;
        options.numericTextsRight = false;
        options.fitPageWidth = true;
        options.margins = margins;
        document = layoutGridReport(grid->printSource(), texts, options);
    }
    PagePreviewWindow window(document, parent);
    window.setObjectName(QStringLiteral("PrintPreview"));
    window.setWindowTitle(texts.title.trimmed());
    execShellDialog(window);
}

void PreviewGrid(const GridPrintSource &grid, const QString &title, QWidget *parent)
{
    // The document must outlive the window, which the order of these lines ensures; exec() returns
    // only when the preview is closed.
    const PageDocument document = layoutGridPrint(grid, title);
    PagePreviewWindow window(document, parent);
    window.setWindowTitle(title);
    window.exec();
}

bool PrintGrid(const GridPrintSource &grid, const QString &title, QPrinter &printer)
{
    // Goes to the given printer without a dialog or preview; the result says whether printing
    // worked, and telling the user is left to the caller.
    return layoutGridPrint(grid, title).print(printer);
}
