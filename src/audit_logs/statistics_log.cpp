/*
 * Lists the statistics-use log of this program for a range of days and times, and lets the user
 * filter, choose columns and print. A query copies the pickers into members, puts the dates in
 * order and binds them both as days and as joined moments. The export takes its subtitle from
 * those members, so it depends on the last query and not on what the pickers show now. The column
 * choice is saved right after the chooser call.
 */
#include "audit_logs/statistics_log.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "audit_logs/audit_logs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/column_chooser.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_layouts.h"
#include "session/sign_on_state.h"

namespace {

// TJRQ00 and TJTJ00 arrive already formatted or cut by the statement, under the names of their
// source columns.
QList<GridColumn> statisticsLogColumns()
{
    return {
        GridColumn::shown(QStringLiteral("CDMC00"), QStringLiteral("菜单名称"), 120),
        GridColumn::shown(QStringLiteral("TJRQ00"), QStringLiteral("统计日期"), 80),
        GridColumn::shown(QStringLiteral("TJSJ00"), QStringLiteral("统计时间"), 70),
        GridColumn::shown(QStringLiteral("CZRYXX"), QStringLiteral("操作人员"), 120),
        GridColumn::shown(QStringLiteral("TJYY00"), QStringLiteral("使用事由"), 160),
        GridColumn::shown(QStringLiteral("TJTJ00"), QStringLiteral("统计条件"), 360),
    };
}

// Two digits for each part keep the text in time order, so it can follow a date in a text
// comparison: 09:05:00 sorts before 10:00:00.
QString timeText(const QTime &time) { return time.toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

TFrmZH_TJRZCX::TFrmZH_TJRZCX(QWidget *parent)
    : TfrmOperateModel(parent), m_grid(QStringLiteral("dbgTJRZ"), statisticsLogColumns(), this)
{
    setObjectName(QStringLiteral("FrmZH_TJRZCX"));
    setWindowTitle(QStringLiteral("统计日志查询"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWidgets();
    connectSignals();
    // The chooser is set up once here, so btnOptionsClick only has to show it.
    m_grid.chooser()->AgentCreate();
}

void TFrmZH_TJRZCX::buildWidgets()
{
    const QDate today = QDate::currentDate();
    StartDate = new QDateEdit(today, this);
    EndDate = new QDateEdit(today, this);
    // The default times cover the whole of today, from the first to the last second.
    StartTime = new QTimeEdit(QTime(0, 0, 0), this);
    EndTime = new QTimeEdit(QTime(23, 59, 59), this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate->setObjectName(QStringLiteral("EndDate"));
    StartTime->setObjectName(QStringLiteral("StartTime"));
    EndTime->setObjectName(QStringLiteral("EndTime"));
    for (QDateEdit *d : {StartDate, EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {StartTime, EndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    // Each button is named as it is made, so control() can find it by that name.
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    btnQuery = button(QStringLiteral("btnQuery"), QStringLiteral("查询(&C)"));
    btnFilter = button(QStringLiteral("btnFilter"), QStringLiteral("过滤(&G)"));
    btnOptions = button(QStringLiteral("btnOptions"), QStringLiteral("选项(&O)"));
    btnExport = button(QStringLiteral("btnExport"), QStringLiteral("导出(&P)"));
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("退出(&X)"));

    auto *top = new QHBoxLayout;
    for (QToolButton *b : {btnQuery, btnFilter, btnOptions, btnExport, btnExit})
        top->addWidget(b);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("统计日期"), this));
    top->addWidget(StartDate);
    top->addWidget(StartTime);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(EndDate);
    top->addWidget(EndTime);
    top->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid.grid(), 1);
}

void TFrmZH_TJRZCX::connectSignals()
{
    connect(btnQuery, &QToolButton::clicked, this, &TFrmZH_TJRZCX::btnQueryClick);
    connect(btnFilter, &QToolButton::clicked, this, &TFrmZH_TJRZCX::btnFilterClick);
    connect(btnOptions, &QToolButton::clicked, this, &TFrmZH_TJRZCX::btnOptionsClick);
    connect(btnExport, &QToolButton::clicked, this, &TFrmZH_TJRZCX::btnExportClick);
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
}

void TFrmZH_TJRZCX::FirstShow()
{
    // Only a form placed directly in an MDI frame is maximised; with another parent or none the
    // cast gives null and nothing happens.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TFrmZH_TJRZCX::btnQueryClick()
{
    // The pickers are copied so that later changes to them do not alter the range kept for the
    // last query.
    m_startDate = StartDate->date();
    m_endDate = EndDate->date();
    m_startTime = StartTime->time();
    m_endTime = EndTime->time();
    // Each time stays with its end of the range. From 10 March 08:00 to 5 March 17:00 becomes 5
    // March 08:00 to 10 March 17:00.
    if (m_endDate < m_startDate)
        std::swap(m_startDate, m_endDate);
    const QString start = m_startDate.toString(QStringLiteral("yyyyMMdd"));
    const QString end = m_endDate.toString(QStringLiteral("yyyyMMdd"));
    // The joined moments set the exact limits, and the times do not cut each day separately. With
    // the range from 5 March 08:00 to 10 March 17:00, a row of 6 March 07:00 is found, while one
    // of 5 March 07:00 is not. SysCode keeps out the rows of other systems.
    const SqlParams params{
        {QStringLiteral("QSRQ00"), start},
        {QStringLiteral("JSRQ00"), end},
        {QStringLiteral("QSRQSJ"), start + timeText(m_startTime)},
        {QStringLiteral("JSRQSJ"), end + timeText(m_endTime)},
        {QStringLiteral("system"), SysCode},
    };
    ReadGuarded(QString(), [&](TfrmDB &) { m_grid.grid()->openQuery(audit_logs_sql::StatisticsLog, params); });
    m_grid.filter()->ClearFilters();
}

// The same call as the grid's double click, so both ways filter by the current column.
void TFrmZH_TJRZCX::btnFilterClick() { m_grid.filter()->FilterCurrentColumn(); }

void TFrmZH_TJRZCX::btnOptionsClick()
{
    m_grid.chooser()->AgentShow();
    // The save runs under its own guard, separate from showing the chooser. The form's object name
    // is passed along with the layout, so it should stay stable.
    RunGuarded(QString(), [this](TfrmDB &) { SaveGridLayout(m_grid.grid(), AppTitle, objectName(), QStringLiteral("0")); });
}

void TFrmZH_TJRZCX::btnExportClick()
{
    // The members hold no dates before the first query, but nothing is printed then, because the
    // print call stops when the grid has no rows.
    m_grid.print(LogReportTexts(QStringLiteral("统计日志查询"),
                                QStringLiteral("查询日期:") + ReportDateText(m_startDate) + u' ' + timeText(m_startTime)
                                    + QStringLiteral(" 至 ") + ReportDateText(m_endDate) + u' ' + timeText(m_endTime),
                                QStringLiteral("    ") + PreparerFooter()),
                 this);
}
