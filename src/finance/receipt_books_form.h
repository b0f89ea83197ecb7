#pragma once
// The receipt-book issues TfrmZYSF_PJGL00 ("frmZYSF_PJGL00", "医院票据领用管理"): the receipt books
// issued to cashiers, by type, cashier, keeper and whether still in use, and on request the
// receipts used from the current book. The screen only reads.
#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TInputEditBDE;

class TfrmZYSF_PJGL00 : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmZYSF_PJGL00(QWidget *parent = nullptr);

    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    DataGrid *bookGrid() const { return DBGrid1; }
    DataGrid *usageGrid() const { return DBGrid2; }

    // --- published handlers --------------------------------------------------------------------
    void BitBtn1Click();
    void BitBtn2Click() { close(); }
    bool QueryReceiptBooks();
    void ckShowSYClick();
    void edPJLXMCChange();
    void srcGetPJSYQKDataChange();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();

    QComboBox *edPJLXMC = nullptr;
    TInputEditBDE *edPJSYR0 = nullptr, *edCZY000 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QCheckBox *ckShowSY = nullptr, *ckZY0000 = nullptr;
    DataGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr;
};
