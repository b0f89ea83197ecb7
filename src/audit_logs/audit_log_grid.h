#pragma once
// What the three audit-log screens share: the result grid with its filter (a double click
// filters by the column under the cursor) and column chooser, and the grid printer's texts.
#include <QList>
#include <QString>

#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"

class QWidget;
class TDbGridEhFilter;
class TDBgridEhAgent;

class AuditLogGrid {
public:
    AuditLogGrid(const QString &name, const QList<GridColumn> &columns, QWidget *owner);

    DataGrid *grid() const { return m_grid; }
    TDbGridEhFilter *filter() const { return m_filter; }
    TDBgridEhAgent *chooser() const { return m_chooser; }

    // Rows of an opened query (before the filter: what the query found).
    bool hasRows() const;
    // The grid printer over the rows, when a query found any.
    void print(const GridReportTexts &texts, QWidget *parent) const;

private:
    DataGrid *m_grid;
    TDbGridEhFilter *m_filter;
    TDBgridEhAgent *m_chooser;
};

// The grid printer's texts of a log report.
GridReportTexts LogReportTexts(const QString &title, const QString &subtitle, const QString &footer);

// The preparer's footer line; the printer puts today's date after "制表时间:".
QString PreparerFooter();
// A date as "YYYY-MM-DD", as the reports' subtitles show it.
QString ReportDateText(const QDate &date);
