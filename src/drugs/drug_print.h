#pragma once
// The drug screens' print of a grid: the grid's own print (its columns, alignments and footer
// as on screen) with a title, a page header line and a footer, in the preview window. The
// grid's titles and cells print black.
#include "reporting/grid_printer.h"

class DataGrid;
class QWidget;

// texts.title heads the first page, texts.subtitle is the header line, texts.footer the line
// under the rows. Runs the preview modally.
void PreviewDrugGrid(DataGrid *grid, const GridReportTexts &texts, QWidget *parent);
