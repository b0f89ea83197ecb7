#pragma once
// The grid printer: a grid's rows with a title, a subtitle, merged multi-level captions, the
// sum footer and footer lines, laid out once into a page document and then shown, printed,
// written to PDF or saved as a spreadsheet. It works on what the grid hands out
// (GridPrintSource), never on the grid's widgets, and never touches the database session.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "reporting/grid_print_source.h"
#include "reporting/page_document.h"

class QComboBox;
class QPagedPaintDevice;
class QPrinter;
class QToolButton;
class PagePreview;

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
};

// Lays out the report: every page repeats the title, subtitle and captions; columns that do not
// fit the paper continue on further pages with the same rows (frozen columns on each); the sum
// footer and the footer lines follow the last row; each page is numbered "第n页 共m页".
PageDocument layoutGridReport(const GridPrintSource &source, const GridReportTexts &texts,
                              const GridLayoutOptions &options = {}, const QDate &today = QDate::currentDate());

class TfrmPrintGrid : public QDialog {
    Q_OBJECT
public:
    TfrmPrintGrid(const GridPrintSource &source, const GridReportTexts &texts, QWidget *parent = nullptr);
    ~TfrmPrintGrid() override;

    // Builds the pages from the grid; reports "没有您要的统计结果！" when it has no rows.
    void BuildGridSheet();
    const PageDocument &document() const { return m_document; }

    // Saves the report as .xlsx; write errors are reported. Returns false on failure.
    bool saveSpreadsheet(const QString &path);
    bool printTo(QPagedPaintDevice &device);

private:
    void buildWidgets();
    void connectSignals();
    void saveFile();
    void setUpPrinter();
    void printSheet();

    GridPrintSource m_source;
    GridReportTexts m_texts;
    PageDocument m_document;
    PagePreview *m_preview = nullptr;
    QComboBox *m_scale = nullptr;
    QToolButton *ToolBtnSave = nullptr;
    QToolButton *ToolBtnReply = nullptr;
    QToolButton *ToolBtnSetPrinter = nullptr;
    QToolButton *ToolBtnPrint = nullptr;
    QToolButton *ToolBtnExit = nullptr;
};

// Shows the grid printer modally for a grid and returns when it is closed.
void PrintGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent = nullptr);

// The grid's own print for screens: title, the grid's columns and footer, page numbers.
PageDocument layoutGridPrint(const GridPrintSource &grid, const QString &title, const GridLayoutOptions &options = {});
// Shows it in the preview window (modal).
void PreviewGrid(const GridPrintSource &grid, const QString &title, QWidget *parent = nullptr);
// Prints it on `printer` without a dialog; false when the printer cannot be painted on.
bool PrintGrid(const GridPrintSource &grid, const QString &title, QPrinter &printer);
