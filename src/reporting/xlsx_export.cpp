/*
 * Writes a report sheet, or a grid with its heading and closing rows, into an .xlsx file through
 * functions looked up when an export starts. Both exports follow one order: load the function
 * table, open the workbook, add a worksheet, set the columns, write rows from top to bottom, close
 * the workbook. The file is produced by the close, so its result decides whether the export
 * succeeded. The table must outlive the workbook, and the worksheet and cached formats belong to
 * the workbook and are gone once it is closed. Large exports switch the library to streaming,
 * which is why no step may go back to an earlier row.
 */
#include "reporting/xlsx_export.h"

#include <QDir>
#include <QHash>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include "platform/ansi_text.h"
#include "platform/system_library.h"

namespace {
// libxlsxwriter (with minizip and libcrypto under it) is loaded for an export, not with the
// program. Not there, or lacking a function: the export fails with the reason below.
struct XlsxApi {
    // Each pointer takes its type from the library's header, so calls through the table are
    // checked like direct ones. A new function needs both a field here and a resolve line in
    // load(); with the field alone the pointer stays null.
    decltype(&::format_set_align) format_set_align = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_bottom) format_set_bottom = nullptr;
    decltype(&::format_set_font_name) format_set_font_name = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::format_set_font_strikeout) format_set_font_strikeout = nullptr;
    decltype(&::format_set_italic) format_set_italic = nullptr;
    decltype(&::format_set_left) format_set_left = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_right) format_set_right = nullptr;
    decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
    decltype(&::format_set_top) format_set_top = nullptr;
    decltype(&::format_set_underline) format_set_underline = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
    decltype(&::worksheet_set_column_opt) worksheet_set_column_opt = nullptr;
    decltype(&::worksheet_set_h_pagebreaks) worksheet_set_h_pagebreaks = nullptr;
    decltype(&::worksheet_set_row) worksheet_set_row = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;

    // Fills the pointers by symbol name and returns whether the lookup was complete; on false the
    // table must not be used. The pointers are called long after the local library object is gone,
    // so they depend on the library staying loaded.
    bool load()
    {
        SystemLibrary library(QStringLiteral("xlsxwriter"), 4);
        library.resolve(format_set_align, "format_set_align");
        library.resolve(format_set_bold, "format_set_bold");
        library.resolve(format_set_bottom, "format_set_bottom");
        library.resolve(format_set_font_name, "format_set_font_name");
        library.resolve(format_set_font_size, "format_set_font_size");
        library.resolve(format_set_font_strikeout, "format_set_font_strikeout");
        library.resolve(format_set_italic, "format_set_italic");
        library.resolve(format_set_left, "format_set_left");
        library.resolve(format_set_num_format, "format_set_num_format");
        library.resolve(format_set_right, "format_set_right");
        library.resolve(format_set_text_wrap, "format_set_text_wrap");
        library.resolve(format_set_top, "format_set_top");
        library.resolve(format_set_underline, "format_set_underline");
        library.resolve(lxw_strerror, "lxw_strerror");
        library.resolve(workbook_add_format, "workbook_add_format");
        library.resolve(workbook_add_worksheet, "workbook_add_worksheet");
        library.resolve(workbook_close, "workbook_close");
        library.resolve(workbook_new_opt, "workbook_new_opt");
        library.resolve(worksheet_freeze_panes, "worksheet_freeze_panes");
        library.resolve(worksheet_merge_range, "worksheet_merge_range");
        library.resolve(worksheet_set_column_opt, "worksheet_set_column_opt");
        library.resolve(worksheet_set_h_pagebreaks, "worksheet_set_h_pagebreaks");
        library.resolve(worksheet_set_row, "worksheet_set_row");
        library.resolve(worksheet_write_blank, "worksheet_write_blank");
        library.resolve(worksheet_write_number, "worksheet_write_number");
        library.resolve(worksheet_write_string, "worksheet_write_string");
        return library.complete();
    }
};

const QString kNoLibrary = QStringLiteral("libxlsxwriter not available");

// Column widths are divided by this: a sheet width of 2560 becomes 10 characters.
constexpr double SheetUnitsPerCharacter = 256.0;
// Row heights are divided by this: 300 twips become 15 points.
constexpr double TwipsPerPoint = 20.0;

// Owns the library's workbook from opening to closing. get() is null when the library could not
// create one, and has to be checked before anything is added.
class Workbook {
public:
    Workbook(const XlsxApi &api, const QString &path, bool streaming) : lxw(api)
    {
        // The options carry only a pointer to the directory name, so the bytes are kept in a
        // member that lives as long as the workbook.
        m_tmpdir = QDir::tempPath().toLocal8Bit();
        lxw_workbook_options options{};
        // With constant memory the library keeps just the current row and moves finished ones to a
        // temporary file. Memory stays low, but cells of an earlier row can no longer be written.
        options.constant_memory = streaming ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = m_tmpdir.data();
        m_book = lxw.workbook_new_opt(path.toLocal8Bit().constData(), &options);
    }
    // Covers leaving the scope without close(), for instance by an exception. The result is lost
    // here, so the normal path has to call close() itself.
    ~Workbook()
    {
        if (m_book)
            lxw.workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        // The library frees the workbook even when saving fails. The pointer is therefore cleared
        // whatever the result, or the destructor would free it a second time.
        const lxw_error result = lxw.workbook_close(m_book);
        m_book = nullptr;
        return result;
    }

private:
    const XlsxApi &lxw;
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
};

// Gives the number format code for a cell; an empty result means that no format is set. The
// percent code multiplies for display, so a stored 0.25 shows as 25.00%.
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
    FormatCache(const XlsxApi &api, lxw_workbook *book) : lxw(api), m_book(book) {}

    // Returns the workbook's format for this look, creating it on first use. The key must contain
    // everything that is set below, otherwise two different looks would share one format. The
    // lines form a bit mask: top and bottom give 1 + 4 = 5. The resolved pattern is used instead
    // of the enum, so Thousands and a General cell with the pattern "#,##0.00" share a format.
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
        lxw_format *x = lxw.workbook_add_format(m_book);
        lxw.format_set_font_name(x, f.fontName.toUtf8().constData());
        lxw.format_set_font_size(x, f.fontSize);
        if (f.bold)
            lxw.format_set_bold(x);
        if (f.italic)
            lxw.format_set_italic(x);
        if (f.underline)
            lxw.format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.strikeout)
            lxw.format_set_font_strikeout(x);
        // Centre wins over right, and anything else is set to left explicitly, because a
        // spreadsheet would otherwise align numbers to the right by itself.
        if (f.horizontal & Qt::AlignHCenter)
            lxw.format_set_align(x, LXW_ALIGN_CENTER);
        else if (f.horizontal & Qt::AlignRight)
            lxw.format_set_align(x, LXW_ALIGN_RIGHT);
        else
            lxw.format_set_align(x, LXW_ALIGN_LEFT);
        if (f.vertical & Qt::AlignTop)
            lxw.format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
        else if (f.vertical & Qt::AlignVCenter)
            lxw.format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
        else
            lxw.format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM);
        if (f.wordWrap)
            lxw.format_set_text_wrap(x);
        const QString pattern = excelPattern(f);
        // Without a pattern the format keeps the library's default, the General number format.
        if (!pattern.isEmpty())
            lxw.format_set_num_format(x, pattern.toUtf8().constData());
        if (top)
            lxw.format_set_top(x, LXW_BORDER_THIN);
        if (left)
            lxw.format_set_left(x, LXW_BORDER_THIN);
        if (bottom)
            lxw.format_set_bottom(x, LXW_BORDER_THIN);
        if (right)
            lxw.format_set_right(x, LXW_BORDER_THIN);
        m_formats.insert(key, x);
        return x;
    }

private:
    const XlsxApi &lxw;
    lxw_workbook *m_book;
    QHash<QString, lxw_format *> m_formats;
};

// Writes a sheet's rows in order; a writer of records from the grid goes in between.
class SheetWriter {
public:
    // Groups the merges by their bottom row, so that writeRows finds those to register as soon as
    // that row has been written. The arguments are held by reference and must outlive the writer.
    SheetWriter(const XlsxApi &api, lxw_worksheet *worksheet, const Sheet &sheet, FormatCache &formats)
        : lxw(api), m_worksheet(worksheet), m_sheet(sheet), m_formats(formats)
    {
        for (const SheetRange &m : sheet.merges())
            m_mergesEndingAt[m.bottom] << m;
    }

    // Sets widths and the frozen heading rows; it does not depend on the row offset and is called
    // once per worksheet. With 3 fixed rows, rows 0 to 2 stay in view.
    void writeColumns()
    {
        for (int c = 0; c < m_sheet.columnCount(); ++c) {
            const int width = m_sheet.columnWidth(c);
            // A column of width 0 is marked hidden rather than left out, so the columns after it
            // keep their positions.
            lxw_row_col_options hidden{};
            hidden.hidden = 1;
            lxw.worksheet_set_column_opt(m_worksheet, lxw_col_t(c), lxw_col_t(c), width / SheetUnitsPerCharacter, nullptr,
                                     width == 0 ? &hidden : nullptr);
        }
        if (m_sheet.fixedRows() > 0)
            lxw.worksheet_freeze_panes(m_worksheet, lxw_row_t(m_sheet.fixedRows()), 0);
    }

    // Sheet rows `first` to `last`, `offset` rows further down in the file. Rows go out strictly
    // in order (the streaming mode forgets rows already written); a merge is registered on its
    // last row, and its cells are written again afterwards where still possible, as registering
    // blanks them with its first cell's format.
    void writeRows(int first, int last, int offset)
    {
        // An empty range, such as 0 to -1, writes nothing.
        for (int r = first; r <= last; ++r) {
            lxw.worksheet_set_row(m_worksheet, lxw_row_t(r + offset), m_sheet.rowHeight(r) / TwipsPerPoint, nullptr);
            for (int c = 0; c < m_sheet.columnCount(); ++c)
                writeCell(r, c, offset);
            // The offset is added to the top and the bottom alike, so a merge has to lie wholly
            // within the rows of one call: rows 5 to 6 with offset 100 become 105 to 106. A merge
            // ending below `last` is not registered.
            for (const SheetRange &m : m_mergesEndingAt.value(r)) {
                const SheetCellFormat &f = m_sheet.format(m.top, m.left);
                lxw_format *x = m_formats.get(f, m_sheet.lineAbove(m.top, m.left), m_sheet.lineLeft(m.top, m.left),
                                              m_sheet.lineBelow(m.top, m.left), m_sheet.lineRight(m.top, m.left));
                lxw.worksheet_merge_range(m_worksheet, lxw_row_t(m.top + offset), lxw_col_t(m.left), lxw_row_t(m.bottom + offset),
                                      lxw_col_t(m.right), m_sheet.text(m.top, m.left).toUtf8().constData(), x);
                // Registering puts the first cell in as text; writing it again turns a number back
                // into a number. It also gives the other cells their own border lines.
                for (int mr = m.top; mr <= m.bottom; ++mr)
                    for (int mc = m.left; mc <= m.right; ++mc)
                        writeCell(mr, mc, offset);
            }
        }
    }

private:
    // Writes one cell as number, text or blank, in that order of preference: a cell with both a
    // value and a text goes out as the number.
    void writeCell(int r, int c, int offset)
    {
        const SheetCell &cell = m_sheet.cell(r, c);
        const SheetCellFormat &f = m_sheet.format(r, c);
        const bool top = m_sheet.lineAbove(r, c), left = m_sheet.lineLeft(r, c), bottom = m_sheet.lineBelow(r, c),
                   right = m_sheet.lineRight(r, c);
        // A cell with no content, default format and no lines is left out of the file. An empty
        // cell with a line or another format still has to be written as a blank, or its look would
        // be lost.
        if (!cell.value && cell.text.isEmpty() && f == m_plain && !(top || left || bottom || right))
            return;
        lxw_format *x = m_formats.get(f, top, left, bottom, right);
        const lxw_row_t row = lxw_row_t(r + offset);
        if (cell.value)  // a spreadsheet number is a double: the nearest one to the exact value
            lxw.worksheet_write_number(m_worksheet, row, lxw_col_t(c), cell.value->toDouble(), x);
        else if (!cell.text.isEmpty())
            lxw.worksheet_write_string(m_worksheet, row, lxw_col_t(c), cell.text.toUtf8().constData(), x);
        else
            lxw.worksheet_write_blank(m_worksheet, row, lxw_col_t(c), x);
    }

    const XlsxApi &lxw;
    lxw_worksheet *m_worksheet;
    const Sheet &m_sheet;
    FormatCache &m_formats;
    const SheetCellFormat m_plain;
    QHash<int, QList<SheetRange>> m_mergesEndingAt;
};

QString saveError(const QString &path, const QString &reason)
{
    // Both arguments are filled in by one call, so a "%2" inside the path is not taken for the
    // place of the reason.
    return QStringLiteral("保存文件出错：%1\n%2").arg(path, reason);
}
}  // namespace

// Estimates the height of a row whose text wraps, from its length in bytes. With sheetWidth 9300 a
// line holds 30 bytes; 100 bytes give 100 / 30 = 3, and with base 300 the height is 3 * 300 + 300
// = 1200.
int wrappedRowHeight(int bytes, int sheetWidth, int base)
{
    const int bytesPerLine = sheetWidth / 310;
    if (bytesPerLine == 0)  // the sheet is too narrow to divide by: one line
        return base;
    // The division has to come first, as it drops the remainder; the added base stands for the
    // started line. An exact fit also gets it: 60 bytes at 30 per line give three lines, and no
    // bytes give one.
    return bytes / bytesPerLine * base + base;
}

// Exports rows 0 to `lastRow`. Returns false on failure and, if `error` is given, puts the message
// there; on success `error` is left untouched.
bool ExportSheetToXlsx(const QString &path, const Sheet &sheet, QString *error, int lastRow, const QList<int> &pageBreaks)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = saveError(path, reason);
        return false;
    };
    if (sheet.columnCount() == 0)
        return fail(QStringLiteral("没有可保存的列"));
    // A negative `lastRow` means the whole sheet, and one past the end is cut to the last row. A
    // sheet without rows gives -1, and the file then has no rows.
    const int last = lastRow < 0 ? sheet.rowCount() - 1 : std::min(lastRow, sheet.rowCount() - 1);

    // Declared before the workbook, so it is destroyed after it: the workbook's destructor still
    // calls through this table.
    XlsxApi lxw;
    if (!lxw.load())
        return fail(kNoLibrary);
    Workbook book(lxw, path, last + 1 > XlsxStreamingRowThreshold);
    // A failed creation returns no error code, only null, so the text for lack of memory is used.
    if (!book.get())
        return fail(QString::fromUtf8(lxw.lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    lxw_worksheet *worksheet = lxw.workbook_add_worksheet(book.get(), nullptr);
    FormatCache formats(lxw, book.get());
    SheetWriter writer(lxw, worksheet, sheet, formats);
    writer.writeColumns();
    writer.writeRows(0, last, 0);
    std::vector<lxw_row_t> breaks;  // ends with 0, so a break above the first row cannot be given
    // A break value of 20 puts the break above zero-based row 20. Values outside 1 to `last` are
    // dropped: {0, 20, 40} with last 30 leaves {20}, and the terminating 0 follows.
    for (int row : pageBreaks)
        if (row > 0 && row <= last)
            breaks.push_back(lxw_row_t(row));
    if (!breaks.empty()) {
        breaks.push_back(0);
        lxw.worksheet_set_h_pagebreaks(worksheet, breaks.data());
    }

    // Closed explicitly to get the result, since errors in writing the file show up only here.
    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw.lxw_strerror(result)));
    return true;
}

// Exports a grid in three stretches: the frame's rows above the records, the records read directly
// from the grid, and the frame's remaining rows moved down by the number of records.
bool ExportGridToXlsx(const QString &path, const GridPrintSource &grid, const GridReportTexts &texts, QString *error,
                      const QDate &today)
{
    if (grid.columns.isEmpty()) {
        if (error)
            *error = saveError(path, QStringLiteral("没有可保存的列"));
        return false;
    }
    // The records go from the grid's rows straight into the file; only the rows around them
    // are built as a sheet.
    Sheet frame;
    GridSheetFrame records;
    // For any result but Built there are no records to insert, and the frame is exported as an
    // ordinary sheet. The last index is rowCount() - 2, which leaves out the end row: of 10 rows,
    // 0 to 8 are written.
    if (fillGridSheetFrame(frame, records, grid, texts, today) != GridSheetResult::Built)
        return ExportSheetToXlsx(path, frame, error, frame.rowCount() - 2);

    const int last = frame.rowCount() - 2;  // without the end row
    XlsxApi lxw;
    if (!lxw.load()) {
        if (error)
            *error = saveError(path, kNoLibrary);
        return false;
    }
    // The records count towards the threshold too: 9 frame rows and 5000 records make 5009 rows.
    Workbook book(lxw, path, last + 1 + records.records > XlsxStreamingRowThreshold);
    if (!book.get()) {
        if (error)
            *error = saveError(path, QString::fromUtf8(lxw.lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
        return false;
    }
    lxw_worksheet *worksheet = lxw.workbook_add_worksheet(book.get(), nullptr);
    FormatCache formats(lxw, book.get());
    SheetWriter writer(lxw, worksheet, frame, formats);
    writer.writeColumns();
    writer.writeRows(0, records.firstDataRow - 1, 0);

    // Every record cell is framed on all sides; its format is the column's left or right one.
    const int n = int(grid.columns.size());
    // Both formats of each column are fetched once before the loop, which saves building a cache
    // key for every record cell.
    QList<lxw_format *> left, right;
    for (int c = 0; c < n; ++c) {
        left << formats.get(records.leftFormats[c], true, true, true, true);
        right << formats.get(records.rightFormats[c], true, true, true, true);
    }
    lxw_format *hiddenCell = formats.get(SheetCellFormat{}, true, true, true, true);
    const double rowHeight = Sheet::DefaultRowHeight / TwipsPerPoint;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    std::vector<char> utf8;  // one buffer for every text
    std::vector<GridSheetColumnReader> readers;
    // One reader per column, in grid order, so the readers share their index with the columns and
    // the format lists.
    readers.reserve(size_t(n));
    for (const GridPrintColumn &column : grid.columns)
        readers.emplace_back(grid, column);
    for (int record = 0; record < records.records; ++record) {
        const lxw_row_t row = lxw_row_t(records.firstDataRow + record);
        lxw.worksheet_set_row(worksheet, row, rowHeight, nullptr);
        for (int c = 0; c < n; ++c) {
            // A column without width keeps its place with a framed blank. Its reader is not asked,
            // so its contents do not get into the file.
            if (grid.columns[c].width <= 0) {
                lxw.worksheet_write_blank(worksheet, row, lxw_col_t(c), hiddenCell);
                continue;
            }
            const GridSheetColumnReader::Cell cell = readers[size_t(c)].read(record);
            // `numeric` chooses the format and `isNumber` how the cell is stored. They are
            // separate: a numeric cell that is not a number here is written as text or blank in
            // the right-hand format.
            lxw_format *x = cell.numeric ? right[c] : left[c];
            if (cell.isNumber) {
                lxw.worksheet_write_number(worksheet, row, lxw_col_t(c), cell.value, x);
            } else if (!cell.text.isEmpty()) {
                // requiredSpace gives the upper bound for the encoded text, and one byte is added
                // for the terminator. appendToBuffer returns the end of what it wrote, where the
                // NUL goes; without it, bytes of a longer earlier text would follow.
                utf8.resize(size_t(toUtf8.requiredSpace(cell.text.size())) + 1);
                *toUtf8.appendToBuffer(utf8.data(), cell.text) = '\0';
                lxw.worksheet_write_string(worksheet, row, lxw_col_t(c), utf8.data(), x);
            } else {
                lxw.worksheet_write_blank(worksheet, row, lxw_col_t(c), x);
            }
        }
    }
    // Must come after the records, as rows go out in order. With firstDataRow 4 and 5000 records,
    // frame row 4 lands in file row 5004.
    writer.writeRows(records.firstDataRow, last, records.records);

    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = saveError(path, QString::fromUtf8(lxw.lxw_strerror(result)));
        return false;
    }
    return true;
}
