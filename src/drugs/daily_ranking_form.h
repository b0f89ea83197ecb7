#pragma once
// TFrm_ypsh "药品销售排名": the daily member of the drug ranking family (drug_ranking_form.h).
// Ranks the drugs given out over a range of days through SP_ZH_YPXSCX, with every filter of the
// family, the essential-drug restriction, a typed row count and the "农合在职" choice; the
// detail follows the ranking row, and a run is logged while the detail right is given.
#include "drugs/drug_ranking_form.h"

class TFrm_ypsh : public DrugRankingForm {
    Q_OBJECT
public:
    explicit TFrm_ypsh(QWidget *parent = nullptr);

    static const RankingMember &Member();
    static RankClassState &ClassState();

protected:
    void addFilters(QGridLayout *panel, int row) override;
    ranking::RankingChoice collectChoice() const override;
    bool checkChoice(const ranking::RankingChoice &choice) override;
    void callProcedure(TfrmDB &db, const ranking::RankingChoice &choice) override;
    std::optional<int> rowLimit(const ranking::RankingChoice &choice) const override;
    void afterRun(const ranking::RankingChoice &choice) override;
    QString printCondition(bool detail, const ranking::RankingRow &row) const override;
    void memberShow() override;

private:
    QCheckBox *chk_JBYP = nullptr;
    TUserMaskEdit *UMEditXS = nullptr;
    QLabel *lbl1 = nullptr;
    TExpandComboBox *cbb1 = nullptr;
};
