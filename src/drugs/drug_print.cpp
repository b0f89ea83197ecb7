/*
 * Prints a grid by turning its columns black just for the layout and restoring the screen colours
 * before the modal preview opens, so the preview shows a finished document and no longer depends
 * on the grid.
 */
#include "drugs/drug_print.h"

#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"

void PreviewDrugGrid(DataGrid *grid, const GridReportTexts &texts, QWidget *parent)
{
    QList<GridColumn> colours;
    for (int c = 0; c < grid->columnCount(); ++c) {
        GridColumn column = grid->column(c);
        colours << column;
        column.titleColor = Qt::black;
        column.cellColor = Qt::black;
        grid->setColumn(c, column);
    }
    PageDocument document;
    {
        WaitCursor wait;
        // A streamed grid may hold only its first rows so far; the layout would miss the rest.
        grid->finishLoading();
        GridLayoutOptions options;
        options.numericTextsRight = false;
        options.margins = QMargins(20, 20, 20, 20);  // 2 mm
        document = layoutGridReport(grid->printSource(), texts, options);
    }
    for (int c = 0; c < colours.size(); ++c) {
        GridColumn column = grid->column(c);
        column.titleColor = colours.at(c).titleColor;
        column.cellColor = colours.at(c).cellColor;
        grid->setColumn(c, column);
    }
    PagePreviewWindow window(document, parent);
    window.setObjectName(QStringLiteral("PrintPreview"));
    window.setWindowTitle(texts.title);
    execShellDialog(window);
}
