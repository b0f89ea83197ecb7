#pragma once
// TFrmYS_WXCFTJ "门诊无效处方统计" (opened by name "FrmYS_WXCFTJ", action ZH_WXCFTJ): per
// ordering department and doctor, the outpatient prescriptions written in an entry-date range
// against those of them charged; the doctors who wrote more than were charged, with the
// difference in number, ratio and amount, and a total row last. A double click on a doctor's
// row lists his invalid prescriptions (TFrm_CFMXFX).
#include "kit/base_forms.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class TExpandComboBox;
class TInputEditBDE;
class TFrm_CFMXFX;

class TFrmYS_WXCFTJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmYS_WXCFTJ(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh1; }
    QDateEdit *startPicker() const { return StartD; }
    QDateEdit *stopPicker() const { return StopD; }
    TExpandComboBox *categoryBox() const { return CmbGHLB; }
    TExpandComboBox *departmentBox() const { return CmbGHKS; }
    TInputEditBDE *doctorEdit() const { return EditYS; }

    // --- handlers ---------------------------------------------------------------------------
    // False when nothing was counted (a typed doctor without a picked row, or an error).
    bool BitBtn1Click();
    void BitBtn3Click();
    // The uncharged prescriptions of a row; nothing for the total row. The list opened.
    TFrm_CFMXFX *DBGridEh1DblClick(int row);

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void connectSignals();

    QDateEdit *StartD = nullptr;
    QDateEdit *StopD = nullptr;
    TExpandComboBox *CmbGHLB = nullptr;
    TExpandComboBox *CmbGHKS = nullptr;
    TInputEditBDE *EditYS = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    // The dates ("YYYYMMDD") and the category code of the last run, which its rows count.
    QString m_startText, m_stopText, m_category;
};
