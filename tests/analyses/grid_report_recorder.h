#pragma once
// Takes the grid printer's place while it lives: records which grids were handed to it and the
// texts of the last.
#include <QStringList>

#include "analyses/grid_report_runner.h"

class GridReportRecorder {
public:
    GridReportRecorder()
    {
        m_previous = setGridReportRunner([this](const GridPrintSource &grid, const GridReportTexts &t, QWidget *) {
            printed << grid.objectName;
            texts = t;
        });
    }
    ~GridReportRecorder() { setGridReportRunner(std::move(m_previous)); }
    GridReportRecorder(const GridReportRecorder &) = delete;
    GridReportRecorder &operator=(const GridReportRecorder &) = delete;

    QStringList printed;
    GridReportTexts texts;

private:
    GridReportRunner m_previous;
};
