#pragma once
// The grid printer: a grid's rows with a title, a subtitle, merged multi-level captions, the
// sum footer and footer lines are written into a sheet, which the user formats in the window
// and then prints or saves as a spreadsheet. It works on what the grid hands out
// (GridPrintSource), never on the grid's widgets, and never touches the database session.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "reporting/grid_print_source.h"
#include "reporting/grid_rows.h"
#include "reporting/page_document.h"
#include "reporting/sheet_model.h"

class DataGrid;
class QComboBox;
class QPagedPaintDevice;
class QPrinter;
class QTableView;
class QToolButton;

// The texts of a grid report by name. Callers written for either argument order of the
// original call fill the same fields: the screens' preparer/reviewer/print-date line is
// `footer` wherever it stood in the argument list.
struct GridReportTexts {
    QString title;
    QString subtitle;      // usually the query conditions
    QString footer;        // preparer, reviewer, print date
    QString secondFooter;
    QString sixth;         // kept for callers; not printed
    QString seventh;       // kept for callers; not printed
};

// One caption cell of the merged multi-level header: `row` is the level (0 = top), `column`
// the index in the given column list.
struct HeaderCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QString text;
};
// Adjacent columns sharing a caption group ("收入|药品", "收入|检查") get one merged "收入"
// cell; a column with fewer levels than the deepest one spans the remaining rows with its last level.
QList<HeaderCell> mergedHeaderCells(const QStringList &titles);

// A footer that ends in "打印日期:" gets today's date as "yyyy.mm.dd", one that ends in
// "制表时间:" as "yyyy-mm-dd".
QString footerWithDate(const QString &footer, const QDate &today);

// The text of a cell as printed and exported: the display format applied to numbers, trimmed.
QString gridCellText(const GridPrintSource &source, int row, const GridPrintColumn &column);
// Fetches every row of a lazily filled model (a query model) and returns the row count.
int fetchAllRows(const GridPrintSource &source);

struct GridLayoutOptions {
    QSize paperSize{PageDocument::A4Width, PageDocument::A4Height};
    QMargins margins{100, 100, 100, 100};
    // The report right-aligns texts made only of digits, "." and "-" (as the spreadsheet did);
    // the grid's own print keeps each column's alignment.
    bool numericTextsRight = true;
    // Shrinks columns, rows and fonts alike until the columns fit the paper's width, instead of
    // continuing columns on further pages.
    bool fitPageWidth = false;
};

enum class GridSheetResult { Built, NoRecords, UnknownGrid };

// Fills `sheet` from the grid: title in the first row, subtitle in the next (each only when
// given), the caption rows, one row per record, the sum footer, the footer lines and a last
// row two units high; captions and rows framed, the rows down to the captions fixed. Without
// records the sheet keeps the title, subtitle and captions. `numericTextsRight` right-aligns
// numbers and texts made only of digits, "." and "-"; otherwise each column's alignment holds.
GridSheetResult fillGridSheet(Sheet &sheet, const GridPrintSource &source, const GridReportTexts &texts,
                              bool numericTextsRight = true, const QDate &today = QDate::currentDate());

// The grid's sheet without its records, for writers that stream them from the grid: the rows
// fillGridSheet puts below the records start at `firstDataRow`. Every record cell is framed on
// all sides, in the column's left or right format.
struct GridSheetFrame {
    int firstDataRow = 0;
    int records = 0;
    QList<SheetCellFormat> leftFormats;   // per column
    QList<SheetCellFormat> rightFormats;
};
GridSheetResult fillGridSheetFrame(Sheet &sheet, GridSheetFrame &frame, const GridPrintSource &source,
                                   const GridReportTexts &texts, const QDate &today = QDate::currentDate());

// A record's cell as the sheet takes it: a number, or a text; right-aligned when a number or a
// text made only of digits, "." and "-". A spreadsheet writer asks only for the number's double
// (`spreadsheetOnly`): it gets neither the exact number nor its shown text.
struct GridSheetCell {
    bool isNumber = false;
    std::optional<ExactNumber> number;
    double value = 0;  // the nearest double to the number
    QString text;
    bool numeric = false;
};
GridSheetCell gridSheetCell(const GridPrintSource &source, int row, const GridPrintColumn &column, bool spreadsheetOnly = false);

// Reads one column's records for a spreadsheet writer: the cells gridSheetCell gives with
// `spreadsheetOnly`, a text as a view that holds until the next read. A column the grid holds
// in one kind (whole numbers, doubles, texts) is read from its rows without a value per cell.
class GridSheetColumnReader {
public:
    GridSheetColumnReader(const GridPrintSource &source, const GridPrintColumn &column);
    struct Cell {
        bool isNumber = false;
        bool numeric = false;  // right-aligned
        double value = 0;
        QStringView text;
    };
    Cell read(int row);

private:
    const GridPrintSource *m_source;
    const GridPrintColumn *m_column;
    const GridRowStore::Column *m_held = nullptr;
    QString m_text;
};

// Grids with more rows than this are laid out page by page as the pages are asked for.
inline constexpr int GridReportPagedRows = 5000;

// Lays out the report: the grid's sheet as filled above, printed by layoutSheet.
PageDocument layoutGridReport(const GridPrintSource &source, const GridReportTexts &texts,
                              const GridLayoutOptions &options = {}, const QDate &today = QDate::currentDate());

class TfrmPrintGrid : public QDialog {
    Q_OBJECT
public:
    TfrmPrintGrid(const GridPrintSource &source, const GridReportTexts &texts, QWidget *parent = nullptr);
    ~TfrmPrintGrid() override;

    // Fills the sheet from the grid afresh; reports "没有您要的统计结果！" when it has no rows.
    void BuildGridSheet();
    const Sheet &sheet() const { return m_sheet; }
    QTableView *sheetView() const { return F1Book1; }
    // The sheet laid out for printing as it stands now, with the user's formatting.
    const PageDocument &document();

    // The selected cells' bounding range; the current cell when nothing is selected.
    SheetRange selection() const;
    void setSelection(const SheetRange &range);

    // The commands, on the selection.
    QFont selectionFont() const;
    void setSelectionFont(const QFont &font);
    // The tool buttons also put the text at the bottom; the menu entries keep the vertical alignment.
    void alignFromToolBar(Qt::Alignment horizontal);
    void setHorizontalAlignment(Qt::Alignment horizontal);
    void setVerticalAlignment(Qt::Alignment vertical);
    void setNumberFormat(SheetNumberFormat format);
    void setBorders(SheetBorders borders);
    int viewScale() const { return m_viewScale; }
    void setViewScale(int percent);

    // Saves the sheet without its end row as .xlsx; write errors are reported. False on failure.
    bool saveSpreadsheet(const QString &path);
    bool printTo(QPagedPaintDevice &device);

private:
    void buildWidgets();
    void buildMenus();
    void connectSignals();
    void showSheet();
    void applyViewGeometry();
    void formatChanged(const SheetRange &range);
    void chooseFont();
    void saveFile();
    void setUpPrinter();
    void printSheet();

    GridPrintSource m_source;
    GridReportTexts m_texts;
    Sheet m_sheet;
    PageDocument m_document;
    SheetModel *m_model = nullptr;
    QTableView *F1Book1 = nullptr;
    QComboBox *m_scale = nullptr;
    int m_viewScale = 100;
    QToolButton *ToolBtnSave = nullptr;
    QToolButton *ToolBtnReply = nullptr;
    QToolButton *ToolBtnSetPrinter = nullptr;
    QToolButton *ToolBtnPrint = nullptr;
    QToolButton *ToolBtnFont = nullptr;
    QToolButton *ToolBtnLeft = nullptr;
    QToolButton *ToolBtnCenter = nullptr;
    QToolButton *ToolBtnRight = nullptr;
    QToolButton *ToolBtnGeneral = nullptr;
    QToolButton *ToolBtnCurrency = nullptr;
    QToolButton *ToolBtnPercent = nullptr;
    QToolButton *ToolBtnFixed = nullptr;
    QToolButton *ToolBtnNoBorder = nullptr;
    QToolButton *ToolBtnFillBorder = nullptr;
    QToolButton *ToolBtnBorder = nullptr;
    QToolButton *ToolBtnCenterBorder = nullptr;
    QToolButton *ToolBtnExit = nullptr;
};

// Shows the grid printer modally for a grid and returns when it is closed.
void PrintGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent = nullptr);

// The grid's own print for screens: title, the grid's columns and footer, page numbers.
PageDocument layoutGridPrint(const GridPrintSource &grid, const QString &title, const GridLayoutOptions &options = {});
// The grid's own print as the screens preview it: title, header line and footer (`texts`) over
// the grid's columns and footer as on screen, fitted to the page width, `margins` (2 mm) from the
// paper's edge, in the modal preview. Every row is read first; the grid's fonts are black while
// the preview shows.
void PreviewGridOwnPrint(DataGrid *grid, const GridReportTexts &texts, QWidget *parent,
                         const QMargins &margins = QMargins(20, 20, 20, 20));
// Shows it in the preview window (modal).
void PreviewGrid(const GridPrintSource &grid, const QString &title, QWidget *parent = nullptr);
// Prints it on `printer` without a dialog; false when the printer cannot be painted on.
bool PrintGrid(const GridPrintSource &grid, const QString &title, QPrinter &printer);
