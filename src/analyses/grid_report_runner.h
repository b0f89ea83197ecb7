#pragma once
// The one way the analyses screens hand a grid to the grid printer.
#include <functional>

#include "reporting/grid_printer.h"

class QWidget;

// The grid printer as the screens open it (PrintGridReport); a test puts its own in place.
using GridReportRunner = std::function<void(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)>;
// Returns the runner installed before; an empty runner restores PrintGridReport.
GridReportRunner setGridReportRunner(GridReportRunner runner);
void RunGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent);
