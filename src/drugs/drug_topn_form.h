#pragma once
// TfrmZH_YPSSPMTJ "药品双十排名统计": the RankingCount drugs with the largest retail amount,
// purchase amount or number of DDDs over a range, for the checked hospitals, prescription
// types and classes, or for the antibiotics or key-monitored drugs only. Every run is logged
// with the reviewers the drug hub collected; a ranked drug opens its top-ten prescribing
// doctors (TfrmZH_YSQSPM). Any change of a filter closes the result.
#include <QString>

#include "drugs/drug_topn_filters.h"
#include "kit/base_forms.h"

class DataGrid;
class QPushButton;
class TDBgridEhAgent;
class TfrmZH_YSQSPM;

class TfrmZH_YPSSPMTJ : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmZH_YPSSPMTJ(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh1; }
    DrugTopNFilters *filters() const { return m_filters; }
    QPushButton *button(const QString &name) const;
    QString checkedHospitalIds() const { return CheckedHospitalIds; }
    QString checkedHospitalNames() const { return CheckedHospitalNames; }

    // --- handlers ---------------------------------------------------------------------------
    void BtnSUMClick();
    void BtnExcelClick();
    void OptionsClick();
    // The focused drug's top-ten doctors, in a new screen; null for an empty result.
    TfrmZH_YSQSPM *TopDoctorsClick();

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void connectSignals();

    DrugTopNFilters *m_filters = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    QString CheckedHospitalIds;
    QString CheckedHospitalNames;
};
