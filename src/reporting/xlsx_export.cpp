#include "reporting/xlsx_export.h"

#include <QDir>
#include <QHash>

#include <xlsxwriter.h>

#include "platform/ansi_text.h"

namespace {
constexpr double SheetUnitsPerCharacter = 256.0;
constexpr double TwipsPerPoint = 20.0;

class Workbook {
public:
    Workbook(const QString &path, bool streaming)
    {
        m_tmpdir = QDir::tempPath().toLocal8Bit();
        lxw_workbook_options options{};
        options.constant_memory = streaming ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = m_tmpdir.data();
        m_book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        const lxw_error result = workbook_close(m_book);
        m_book = nullptr;
        return result;
    }

private:
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
};

QString excelPattern(const SheetCellFormat &f)
{
    switch (f.numberFormat) {
    case SheetNumberFormat::Currency:
        return QStringLiteral("¥#,##0.00");
    case SheetNumberFormat::Percent:
        return QStringLiteral("0.00%");
    case SheetNumberFormat::Thousands:
        return QStringLiteral("#,##0.00");
    case SheetNumberFormat::General:
        break;
    }
    return f.pattern;  // the grid's "0.00" and "#,##0.00" are spreadsheet formats already
}

// One workbook format per distinct cell format and set of lines around the cell.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *book) : m_book(book) {}

    lxw_format *get(const SheetCellFormat &f, bool top, bool left, bool bottom, bool right)
    {
        const QString key = QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9|%10|")
                                .arg(f.fontName)
                                .arg(f.fontSize)
                                .arg(int(f.bold))
                                .arg(int(f.italic))
                                .arg(int(f.underline))
                                .arg(int(f.strikeout))
                                .arg(int(f.horizontal | f.vertical))
                                .arg(int(f.wordWrap))
                                .arg(excelPattern(f))
                                .arg(int(top) | int(left) << 1 | int(bottom) << 2 | int(right) << 3);
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *x = workbook_add_format(m_book);
        format_set_font_name(x, f.fontName.toUtf8().constData());
        format_set_font_size(x, f.fontSize);
        if (f.bold)
            format_set_bold(x);
        if (f.italic)
            format_set_italic(x);
        if (f.underline)
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.strikeout)
            format_set_font_strikeout(x);
        if (f.horizontal & Qt::AlignHCenter)
            format_set_align(x, LXW_ALIGN_CENTER);
        else if (f.horizontal & Qt::AlignRight)
            format_set_align(x, LXW_ALIGN_RIGHT);
        else
            format_set_align(x, LXW_ALIGN_LEFT);
        if (f.vertical & Qt::AlignTop)
            format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
        else if (f.vertical & Qt::AlignVCenter)
            format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
        else
            format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM);
        if (f.wordWrap)
            format_set_text_wrap(x);
        const QString pattern = excelPattern(f);
        if (!pattern.isEmpty())
            format_set_num_format(x, pattern.toUtf8().constData());
        if (top)
            format_set_top(x, LXW_BORDER_THIN);
        if (left)
            format_set_left(x, LXW_BORDER_THIN);
        if (bottom)
            format_set_bottom(x, LXW_BORDER_THIN);
        if (right)
            format_set_right(x, LXW_BORDER_THIN);
        m_formats.insert(key, x);
        return x;
    }

private:
    lxw_workbook *m_book;
    QHash<QString, lxw_format *> m_formats;
};
}  // namespace

int wrappedRowHeight(int bytes, int sheetWidth, int base)
{
    const int bytesPerLine = sheetWidth / 310;
    if (bytesPerLine == 0)  // the sheet is too narrow to divide by: one line
        return base;
    return bytes / bytesPerLine * base + base;
}

bool ExportSheetToXlsx(const QString &path, const Sheet &sheet, QString *error, int lastRow)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("保存文件出错：%1\n%2").arg(path, reason);
        return false;
    };
    const int n = sheet.columnCount();
    if (n == 0)
        return fail(QStringLiteral("没有可保存的列"));
    const int last = lastRow < 0 ? sheet.rowCount() - 1 : std::min(lastRow, sheet.rowCount() - 1);

    Workbook book(path, last + 1 > XlsxStreamingRowThreshold);
    if (!book.get())
        return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    lxw_worksheet *worksheet = workbook_add_worksheet(book.get(), nullptr);
    FormatCache formats(book.get());
    const SheetCellFormat plain;

    for (int c = 0; c < n; ++c) {
        const int width = sheet.columnWidth(c);
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        worksheet_set_column_opt(worksheet, lxw_col_t(c), lxw_col_t(c), width / SheetUnitsPerCharacter, nullptr,
                                 width == 0 ? &hidden : nullptr);
    }
    if (sheet.fixedRows() > 0)
        worksheet_freeze_panes(worksheet, lxw_row_t(sheet.fixedRows()), 0);

    const auto writeCell = [&](int r, int c) {
        const SheetCell &cell = sheet.cell(r, c);
        const SheetCellFormat &f = sheet.format(r, c);
        const bool top = sheet.lineAbove(r, c), left = sheet.lineLeft(r, c), bottom = sheet.lineBelow(r, c),
                   right = sheet.lineRight(r, c);
        if (!cell.value && cell.text.isEmpty() && f == plain && !(top || left || bottom || right))
            return;
        lxw_format *x = formats.get(f, top, left, bottom, right);
        if (cell.value)  // a spreadsheet number is a double: the nearest one to the exact value
            worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), cell.value->toDouble(), x);
        else if (!cell.text.isEmpty())
            worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), x);
        else
            worksheet_write_blank(worksheet, lxw_row_t(r), lxw_col_t(c), x);
    };

    // Rows go out strictly in order (the streaming mode forgets rows already written); a merge
    // is registered on its last row, and its cells are written again afterwards where still
    // possible, as registering blanks them with its first cell's format.
    QHash<int, QList<SheetRange>> mergesEndingAt;
    for (const SheetRange &m : sheet.merges())
        if (m.bottom <= last)
            mergesEndingAt[m.bottom] << m;
    for (int r = 0; r <= last; ++r) {
        worksheet_set_row(worksheet, lxw_row_t(r), sheet.rowHeight(r) / TwipsPerPoint, nullptr);
        for (int c = 0; c < n; ++c)
            writeCell(r, c);
        for (const SheetRange &m : mergesEndingAt.value(r)) {
            const SheetCellFormat &f = sheet.format(m.top, m.left);
            lxw_format *x = formats.get(f, sheet.lineAbove(m.top, m.left), sheet.lineLeft(m.top, m.left),
                                        sheet.lineBelow(m.top, m.left), sheet.lineRight(m.top, m.left));
            worksheet_merge_range(worksheet, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom), lxw_col_t(m.right),
                                  sheet.text(m.top, m.left).toUtf8().constData(), x);
            for (int mr = m.top; mr <= m.bottom; ++mr)
                for (int mc = m.left; mc <= m.right; ++mc)
                    writeCell(mr, mc);
        }
    }

    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(result)));
    return true;
}

bool ExportGridToXlsx(const QString &path, const GridPrintSource &grid, const GridReportTexts &texts, QString *error,
                      const QDate &today)
{
    if (grid.columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("保存文件出错：%1\n%2").arg(path, QStringLiteral("没有可保存的列"));
        return false;
    }
    Sheet sheet;
    fillGridSheet(sheet, grid, texts, true, today);
    return ExportSheetToXlsx(path, sheet, error, sheet.rowCount() - 2);
}
