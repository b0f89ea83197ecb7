#pragma once
// The hospital daily fee report (Tfrm_sltj_hz, form name "frm_sltj_hz", "全院收入统计"): the
// income of each day of a range by charge item, with the registrations, the inpatients, the
// drug ratio and the average fee; with "医生工作量" checked, the income per ordering doctor with
// a total, an outpatient and an inpatient line each. Whole days are counted, except in the
// workload variant by accounting items, which takes the time pickers.
#include "income/hospital_income_form.h"

class Tfrm_sltj_hz : public HospitalIncomeScreen {
    Q_OBJECT
public:
    explicit Tfrm_sltj_hz(QWidget *parent = nullptr);

    // The settlement state sent: "0" for the empty item, "1" 已结算, "2" 未结算, and an empty
    // text (no settlement filter) for anything else typed.
    static QString SettlementCode(const QString &text);

    void edCXFW00Change(const QString &text);

protected:
    bool runStatistics() override;
    GridReportTexts reportTexts() const override;

private:
    bool workload() const;
    void presentColumns(QList<GridColumn> &columns, bool workload) const;

    QCheckBox *CheckBox1 = nullptr;
    QComboBox *cbbSFJS = nullptr;
};
