#pragma once
// TFrm_zyfx "住院病人分析" (opened by name "Frm_zyfx" only): admissions, discharges, transfers,
// patients in hospital, stay days and costs per ward, department and doctor for a period,
// through SP_ZH_ZYFX00. The result's rows are deleted when a newer run replaces them or the
// form closes.
#include <QString>

#include "kit/base_forms.h"
#include "reporting/grid_printer.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class TExpandComboBox;

class TFrm_zyfx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrm_zyfx(QWidget *parent = nullptr);
    ~TFrm_zyfx() override;

    // "统计(&U)": the procedure, then the result; a user message shows the detailed error
    // dialog and clears the earlier result.
    void BtnQueryClick();
    // "打印(&P)": the grid printer over the flat grid.
    void BtnPrintClick();
    GridReportTexts printTexts() const;
    void DiscardResult();

    QString resultId() const { return m_id; }
    DataGrid *grid() const { return DBGridEh2; }
    DataGrid *printGrid() const { return DBGridEh1; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void fillPickers();
    void showResult(bool rows);

    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr;
    QTimeEdit *edToTime = nullptr;
    TExpandComboBox *edZXKSMC = nullptr;
    TExpandComboBox *edKDKSMC = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExit = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QString m_id;
    QString m_printedFrom;  // the period of the result on screen, as printed
    QString m_printedTo;
};
