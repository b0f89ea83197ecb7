/*
 * Hands a grid and its report texts to the runner held in a function-local static, or to
 * PrintGridReport while that runner is empty, as it is at first.
 */
#include "analyses/grid_report_runner.h"

#include <utility>

namespace {
GridReportRunner &analysesGridReportRunner()
{
    static GridReportRunner runner;
    return runner;
}
}  // namespace

GridReportRunner setGridReportRunner(GridReportRunner runner)
{
    return std::exchange(analysesGridReportRunner(), std::move(runner));
}

void RunGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)
{
    if (analysesGridReportRunner())
        analysesGridReportRunner()(grid, texts, parent);
    else
        PrintGridReport(grid, texts, parent);
}
