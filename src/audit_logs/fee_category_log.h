#pragma once
// TfrmMZSF_BRFBXG_CX, "门诊病人费别修改查询" (opened by name "frmMZSF_BRFBXG_CX"): the outpatient
// fee-category changes of a range of days (BM_BRCZRZ with the patients of BM_BRXXB0), with the
// grid filter, the column chooser ("显示设置") and the grid printer ("特殊打印"), both enabled
// only while the grid has rows.
#include "audit_logs/audit_log_grid.h"
#include "kit/base_forms.h"

class QDateEdit;
class QPushButton;

class TfrmMZSF_BRFBXG_CX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmMZSF_BRFBXG_CX(QWidget *parent = nullptr);

    // 查询: no rows is said in a box and puts the focus back on the from-date.
    void QueryFeeCategoryChanges();
    void btnSetupClick();
    void btnPrintClick();

    DataGrid *grid() const { return m_grid.grid(); }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void updateButtons();

    AuditLogGrid m_grid;
    QDateEdit *edFromDate = nullptr, *edToDate = nullptr;
    QPushButton *btnQuery = nullptr, *btnExit = nullptr, *btnSetup = nullptr, *btnPrint = nullptr;
};
