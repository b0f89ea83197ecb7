#pragma once
// TfrmZH_YSQSPM "医生前十排名": the ten doctors who prescribed most of one drug over the top-N
// ranking's range, hospitals and prescription types, by the ranking's sort basis, each with
// the doctor's total of the range and seven 120-character slices of his outpatient and
// inpatient samples of the drug. Created by the ranking (a new screen each time), which copies
// its filters in, locks them and runs it at once. Every run is logged.
#include <QString>

#include "kit/base_forms.h"

class DataGrid;
class DrugTopNFilters;
class QLabel;
class QPushButton;
class TDBgridEhAgent;

class TfrmZH_YSQSPM : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmZH_YSQSPM(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh1; }
    DrugTopNFilters *filters() const { return m_filters; }
    QPushButton *button(const QString &name) const;
    QLabel *drugLabel() const { return Label5; }

    // The drug: internal number, DDD value (0 none), the caption "code name spec maker" and
    // the trade name the rows show.
    void setDrug(const QString &drugNo, double ddd, const QString &caption, const QString &tradeName);
    QString selectedDrugNo() const { return SelectedDrugNo; }
    double selectedDrugDdd() const { return SelectedDrugDdd; }
    QString checkedHospitalNames() const { return CheckedHospitalNames; }

    // --- handlers ---------------------------------------------------------------------------
    void BtnSUMClick();
    void BtnExcelClick();
    void OptionsClick();

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void connectSignals();

    DrugTopNFilters *m_filters = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    QString SelectedDrugNo;
    double SelectedDrugDdd = 0;
    QString CheckedHospitalIds;
    QString CheckedHospitalNames;
};
