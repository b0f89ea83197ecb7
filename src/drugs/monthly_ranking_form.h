#pragma once
// TFrm_ypsh_ys "药品销售排名": the monthly member of the drug ranking family
// (drug_ranking_form.h). Ranks whole months through SP_ZH_YPXSCX_YS with the smaller filter set,
// a sort count that stays the class's default, the prescription lines only on request, and a
// statistics-use log row on every run.
#include "drugs/drug_ranking_form.h"

class TFrm_ypsh_ys : public DrugRankingForm {
    Q_OBJECT
public:
    explicit TFrm_ypsh_ys(QWidget *parent = nullptr);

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
    DetailFilter detailFilterOf(const ranking::RankingChoice &choice) const override;
    void memberShow() override;

private:
    TUserMaskEdit *umEDITSL = nullptr;
    QCheckBox *ckSFMX = nullptr;
};
