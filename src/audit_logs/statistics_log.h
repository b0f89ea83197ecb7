#pragma once
// TFrmZH_TJRZCX, "统计日志查询" (opened by name "FrmZH_TJRZCX"): this program's statistics-use
// log (XT_XTTJRZ, written by the statistics screens) between two days and two times of day;
// with the grid filter ("过滤"), the column chooser whose choice is saved as the user's layout
// ("选项") and the grid printer ("导出").
#include <QDate>
#include <QTime>

#include "audit_logs/audit_log_grid.h"
#include "kit/base_forms.h"

class QDateEdit;
class QTimeEdit;
class QToolButton;

class TFrmZH_TJRZCX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmZH_TJRZCX(QWidget *parent = nullptr);

    // 查询: an end date before the start date exchanges the dates, not the times.
    void btnQueryClick();
    void btnFilterClick();
    void btnOptionsClick();
    void btnExportClick();

    // The range of the last query, dates exchanged where needed.
    QDate startDate() const { return m_startDate; }
    QDate endDate() const { return m_endDate; }
    QTime startTime() const { return m_startTime; }
    QTime endTime() const { return m_endTime; }
    DataGrid *grid() const { return m_grid.grid(); }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void connectSignals();

    AuditLogGrid m_grid;
    QDate m_startDate, m_endDate;
    QTime m_startTime, m_endTime;
    QDateEdit *StartDate = nullptr, *EndDate = nullptr;
    QTimeEdit *StartTime = nullptr, *EndTime = nullptr;
    QToolButton *btnQuery = nullptr, *btnFilter = nullptr, *btnOptions = nullptr, *btnExport = nullptr,
                *btnExit = nullptr;
};
