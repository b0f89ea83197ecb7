#include "xlsx_export.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLocale>

#include <xlsxwriter.h>


#include "platform/ansi_text.h"
#include "shell/message_service.h"

namespace {
constexpr int SheetUnitsPerPixel = 38;
constexpr double SheetUnitsPerCharacter = 256.0;

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Delphi-style formats ("0.00", "#,##0.00") are Excel formats already; an empty one stays general.
QByteArray excelFormat(const QString &displayFormat) { return displayFormat.toUtf8(); }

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

lxw_format *newFormat(lxw_workbook *book, double size, bool bold, uint8_t align, bool wrap, bool border)
{
    lxw_format *f = workbook_add_format(book);
    format_set_font_name(f, "宋体");
    format_set_font_size(f, size);
    if (bold)
        format_set_bold(f);
    format_set_align(f, align);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (wrap)
        format_set_text_wrap(f);
    if (border)
        format_set_border(f, LXW_BORDER_THIN);
    return f;
}
}  // namespace

int wrappedRowHeight(int bytes, int sheetWidth, int base)
{
    const int bytesPerLine = sheetWidth / 310;
    if (bytesPerLine == 0)  // the sheet is too narrow to divide by: one line
        return base;
    return bytes / bytesPerLine * base + base;
}

bool ExportGridToXlsx(const QString &path, const GridPrintSource &grid, const GridReportTexts &texts, QString *error,
                      const QDate &today)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("保存文件出错：%1\n%2").arg(path, reason);
        return false;
    };
    const int rows = fetchAllRows(grid);
    const int n = int(grid.columns.size());
    if (n == 0)
        return fail(QStringLiteral("没有可保存的列"));

    Workbook book(path, rows > XlsxStreamingRowThreshold);
    if (!book.get())
        return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), nullptr);

    const double captionSize = grid.titleFont.pointSizeF() > 0 ? grid.titleFont.pointSizeF() : 9;
    const double dataSize = grid.font.pointSizeF() > 0 ? grid.font.pointSizeF() : 9;
    lxw_format *titleFmt = newFormat(book.get(), 16, true, LXW_ALIGN_CENTER, true, false);
    format_set_border(titleFmt, LXW_BORDER_THIN);
    lxw_format *subtitleFmt = newFormat(book.get(), 11, false, LXW_ALIGN_LEFT, true, false);
    lxw_format *captionFmt = newFormat(book.get(), captionSize, true, LXW_ALIGN_CENTER, true, true);
    lxw_format *leftFmt = newFormat(book.get(), dataSize, false, LXW_ALIGN_LEFT, false, true);
    lxw_format *rightFmt = newFormat(book.get(), dataSize, false, LXW_ALIGN_RIGHT, false, true);
    lxw_format *footerLineFmt = newFormat(book.get(), 11, false, LXW_ALIGN_LEFT, true, false);
    QList<lxw_format *> numberFmts;
    int sheetWidth = 0;
    for (int c = 0; c < n; ++c) {
        const GridPrintColumn &column = grid.columns[c];
        lxw_format *f = newFormat(book.get(), dataSize, false, LXW_ALIGN_RIGHT, false, true);
        if (!column.displayFormat.isEmpty())
            format_set_num_format(f, excelFormat(column.displayFormat).constData());
        numberFmts << f;
        sheetWidth += column.width * SheetUnitsPerPixel;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), column.width * SheetUnitsPerPixel / SheetUnitsPerCharacter, nullptr);
    }

    // Rows go out strictly in order (the streaming mode forgets rows already written); a
    // merge is registered on its last row, after its first cell was written by hand.
    lxw_row_t row = 0;
    const auto mergedRow = [&](const QString &text, lxw_format *format, double heightTwips) {
        worksheet_set_row(sheet, row, heightTwips / 20.0, nullptr);
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(sheet, row, 0, utf8.constData(), format);
        if (n > 1)
            worksheet_merge_range(sheet, row, 0, row, lxw_col_t(n - 1), utf8.constData(), format);
        ++row;
    };
    if (!texts.title.isEmpty())
        mergedRow(texts.title, titleFmt, 600);
    if (!texts.subtitle.isEmpty())
        mergedRow(texts.subtitle, subtitleFmt, wrappedRowHeight(ansiByteLength(texts.subtitle), sheetWidth, 400));

    QStringList titles;
    for (const GridPrintColumn &c : grid.columns)
        titles << c.title;
    const QList<HeaderCell> header = mergedHeaderCells(titles);
    const lxw_row_t headerTop = row;
    for (int level = 0; level < grid.titleDepth(); ++level, ++row) {
        for (int c = 0; c < n; ++c)
            worksheet_write_blank(sheet, row, lxw_col_t(c), captionFmt);
        for (const HeaderCell &cell : header)
            if (cell.row == level)
                worksheet_write_string(sheet, row, lxw_col_t(cell.column), cell.text.toUtf8().constData(), captionFmt);
        for (const HeaderCell &cell : header) {
            if (cell.row + cell.rowSpan - 1 != level || (cell.rowSpan == 1 && cell.columnSpan == 1))
                continue;
            worksheet_merge_range(sheet, headerTop + lxw_row_t(cell.row), lxw_col_t(cell.column), row,
                                  lxw_col_t(cell.column + cell.columnSpan - 1), cell.text.toUtf8().constData(), captionFmt);
        }
    }

    for (int r = 0; r < rows; ++r, ++row) {
        worksheet_set_row(sheet, row, 15, nullptr);
        for (int c = 0; c < n; ++c) {
            const GridPrintColumn &column = grid.columns[c];
            const QVariant value = grid.model->data(grid.model->index(r, column.modelColumn), Qt::EditRole);
            if (isNumber(value)) {
                worksheet_write_number(sheet, row, lxw_col_t(c), value.toDouble(), numberFmts[c]);
                continue;
            }
            const QString text = gridCellText(grid, r, column);
            worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), IsNumeric(text) ? rightFmt : leftFmt);
        }
    }
    if (grid.hasFooter()) {
        worksheet_set_row(sheet, row, 15, nullptr);
        for (int c = 0; c < n; ++c) {
            const QString text = grid.columns[c].footerText.trimmed();
            bool ok = false;
            const double number = QLocale::c().toDouble(QString(text).remove(u','), &ok);
            if (ok)
                worksheet_write_number(sheet, row, lxw_col_t(c), number, numberFmts[c]);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), rightFmt);
        }
        ++row;
    }
    for (const QString &line : {footerWithDate(texts.footer, today), texts.secondFooter})
        if (!line.trimmed().isEmpty())
            mergedRow(line, footerLineFmt, wrappedRowHeight(ansiByteLength(line), sheetWidth, 300));

    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(result)));
    return true;
}
