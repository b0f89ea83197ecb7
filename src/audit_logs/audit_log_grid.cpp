/*
 * Gives the log screens one ready grid, already tied to its filter and column chooser, so that a
 * screen only supplies columns and report texts. The free functions below build those texts, and
 * printing first checks that there are rows.
 */
#include "audit_logs/audit_log_grid.h"

#include <QDate>
#include <QTableView>

#include "reporting/column_chooser.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

AuditLogGrid::AuditLogGrid(const QString &name, const QList<GridColumn> &columns, QWidget *owner)
    : m_grid(new DataGrid(name, owner)), m_filter(new TDbGridEhFilter(owner)), m_chooser(new TDBgridEhAgent(owner))
{
    m_grid->setColumns(columns);
    m_filter->SetDbGridEh(m_grid);
    m_chooser->setSource(m_grid);
    // The filter is also the context object of this connection, so the connection ends with it and
    // the captured pointer cannot outlive it.
    QObject::connect(m_grid->view(), &QTableView::doubleClicked, m_filter, [filter = m_filter] { filter->FilterCurrentColumn(); });
}

// The query test comes first, so the model is not asked for a count before a query is open.
bool AuditLogGrid::hasRows() const { return m_grid->hasQuery() && m_grid->model()->rowCount() > 0; }

void AuditLogGrid::print(const GridReportTexts &texts, QWidget *parent) const
{
    if (hasRows())
        PrintGridReport(m_grid->printSource(), texts, parent);
}

GridReportTexts LogReportTexts(const QString &title, const QString &subtitle, const QString &footer)
{
    GridReportTexts texts;
    texts.title = title;
    texts.subtitle = subtitle;
    texts.footer = footer;
    return texts;
}

QString PreparerFooter() { return QStringLiteral("制表人: ") + CurUserName + QStringLiteral("   制表时间:"); }

QString ReportDateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
