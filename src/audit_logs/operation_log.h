#pragma once
// TFrmMzSf_BrXxCzRz, "操作日志查询" (opened by name "FrmMzSf_BrXxCzRz"): the operation log of
// master-data changes that the family's programs write (XT_XTCZRZ), between two moments, of one
// table or all, with a content text and of one kind of change or all; printed through the grid
// printer. Keys: Ctrl+P prints, Ctrl+F queries, Ctrl+Q closes.
#include <QDateTime>

#include "audit_logs/audit_log_grid.h"
#include "kit/base_forms.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class TFrmMzSf_BrXxCzRz : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmMzSf_BrXxCzRz(QWidget *parent = nullptr);

    void actQueryExecute();
    void actPrintExecute();

    // The range of the last query, from the earlier to the later moment of the pickers.
    QDateTime rangeFrom() const { return m_from; }
    QDateTime rangeTo() const { return m_to; }
    DataGrid *grid() const { return m_grid.grid(); }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void createActions();
    void bindKeys();

    AuditLogGrid m_grid;
    QDateTime m_from, m_to;
    QDateEdit *dtpXmTjRq1 = nullptr, *dtpXmTjRq2 = nullptr;
    QTimeEdit *dtpRq1 = nullptr, *dtpRq2 = nullptr;
    QLineEdit *edtCzNr = nullptr;
    QComboBox *cbbTable = nullptr, *cbbCzLx = nullptr;
    QAction *actPrint = nullptr, *actQuery = nullptr, *actClose = nullptr;
};
