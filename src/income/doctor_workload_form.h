#pragma once
// TfrmZH_GZLTJ0 "工作量统计" (opened by name "FrmZH_GZLTJ0", action ZH_YSGZLTJ): the income of
// doctors by billing item for a date-and-time range through SP_ZH_GZLTJ0, optionally for one
// doctor or for chosen doctor groups, as ordering or executing doctor, for outpatients,
// inpatients or both, by one of three item classes. A run of the result-number pattern: the
// procedure also writes the column map that captions the item columns. The result's rows, its
// column map and its group-selection row are deleted when a newer run replaces them and when
// the screen closes.
#include <QString>

#include "income/result_number_run.h"
#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class TExpandComboBox;
class TInputEditBDE;

// The caption of a workload item column by the class counted: the item whose code the column
// map gives for the column's number.
class WorkloadCaptions : public ItemCaptionSource {
public:
    explicit WorkloadCaptions(const QString &classCode) : m_class(classCode) {}
    void load(TfrmDB &db, qint64 resultNumber) override;
    QString caption(const QString &fieldName) const override;

private:
    QString m_class;
    QHash<QString, QString> m_byColumn;  // column number without leading zero → item name
};

class TfrmZH_GZLTJ0 : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmZH_GZLTJ0(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGYW; }
    ResultNumberRun &run() { return m_run; }
    QTableWidget *groupList() const { return DBGYSGZFZ; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // The checked groups' BH0000, trimmed and joined by ","; empty when none is checked.
    QString CheckedGroups() const;
    // Patient kind: "1" outpatients only, "2" inpatients only, "0" both or neither.
    QString PatientKind() const;

    // --- published handlers ----------------------------------------------------------------
    void Btn1Click();
    void BtnTSDY1Click();
    void BtnTBtnExitClick() { close(); }

protected:
    void FirstShow() override { FormShow(); }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    void openDoctorGroups();
    QString chosenDoctor() const;
    void presentColumns(QList<GridColumn> &columns) const;

    QPushButton *Btn1 = nullptr, *BtnTSDY1 = nullptr, *BtnTBtnExit = nullptr;
    QDateEdit *StartDate = nullptr, *EndDate = nullptr;
    QTimeEdit *StartTime = nullptr, *EndTime = nullptr;
    QButtonGroup *Rgroup_cxfs = nullptr;
    QCheckBox *ChBMZ = nullptr, *ChBZY = nullptr;
    TInputEditBDE *IEdtYSXM = nullptr;
    TExpandComboBox *CmbTJLB = nullptr;
    QTableWidget *DBGYSGZFZ = nullptr;
    DataGrid *DBGYW = nullptr;
    ResultNumberRun m_run;
};
