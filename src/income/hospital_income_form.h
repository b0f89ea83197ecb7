#pragma once
// The hospital income statistics ("全院收入统计"): the hospital's income for a date and time range,
// by department, over the charge items of the invoice or of the accounting scheme. Two screens
// share the controls and the run: Tfrm_sltj (form name "frm_sltj", this file) and the daily fee
// report Tfrm_sltj_hz ("frm_sltj_hz", daily_fee_report_form.h). Both run a procedure of the
// result-number pattern (result_number_run.h) and show its rows; the rows of the number on show
// are deleted when a newer run replaces them and when the screen closes.
#include <QString>

#include "income/result_number_run.h"
#include "kit/base_forms.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TExpandComboBox;

// What both screens have: the scheme buttons, the query group and the result grid.
class HospitalIncomeScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    // The range items of edCXFW00, in the order of their codes "0", "1", "2".
    static const QStringList &RangeItems();

    DataGrid *grid() const { return DBGridEh1; }
    ResultNumberRun &run() { return m_run; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // --- published handlers ----------------------------------------------------------------
    void BtnQueryClick();
    void BitBtn1Click();
    void BtnExitClick() { close(); }
    // The change of any of the four pickers: the grid empties.
    void edFromDateChange();

protected:
    explicit HospitalIncomeScreen(const QString &formName, QWidget *parent);

    void FirstShow() override { FormShow(); }
    void closeEvent(QCloseEvent *event) override;

    // The screen's own run once the range is checked; false when it did not run.
    virtual bool runStatistics() = 0;
    // PrintGridReport's texts.
    virtual GridReportTexts reportTexts() const = 0;

    bool accountingScheme() const;
    ItemScheme scheme() const;
    // The inputs every procedure of both screens takes; the times as given.
    SqlParams commonInputs(const QString &startTime, const QString &stopTime) const;
    QString startDateText() const;
    QString stopDateText() const;
    QString pickerTime(const QTimeEdit *edit) const;
    // The bar of the query group, for the controls a screen adds.
    QHBoxLayout *extraRow() const { return m_extraRow; }

    QRadioButton *ckFPXM = nullptr, *ckHSXM = nullptr;
    QGroupBox *m_queryGroup = nullptr;
    QDateEdit *edFromDate = nullptr, *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr, *edToTime = nullptr;
    QComboBox *edCXFW00 = nullptr, *edYBLB00 = nullptr;
    TExpandComboBox *ECB_MZ = nullptr;
    QRadioButton *ckCFKS00 = nullptr, *ckZXKS00 = nullptr;
    QPushButton *BtnQuery = nullptr, *BitBtn1 = nullptr, *BtnExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    // The range text must be one of the items; otherwise the user is told so.
    bool checkRange();

    QHBoxLayout *m_extraRow = nullptr;
    ResultNumberRun m_run;
};

// 全院收入统计 by department: the totals of each kind first, the departments in display order.
class Tfrm_sltj : public HospitalIncomeScreen {
    Q_OBJECT
public:
    explicit Tfrm_sltj(QWidget *parent = nullptr);

protected:
    bool runStatistics() override;
    GridReportTexts reportTexts() const override;

private:
    void presentColumns(QList<GridColumn> &columns) const;
};
