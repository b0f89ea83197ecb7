#pragma once
// TfrmYK_TSYPXXTJ "特殊药品销售统计": the special-drug member of the drug ranking family
// (drug_ranking_form.h). Ranks the drugs with a special attribute through SP_ZH_TSYPXLCX, with
// the daily ranking's filters less the hospital and row-count boxes, plus the drug attribute
// and the insurance centre of the picked fee class. With the detail right every run builds
// the detail and logs the run; the detail prints through the band layout "ZHCX_YPMX.fr3" in the
// program folder, else the built-in one. The print mode rgFS chooses what 打印, F2 and 导出Excel
// take: the ranking ("汇总方式") or the detail ("明细方式").
#include <QByteArray>
#include <QString>

#include "drugs/drug_ranking_form.h"
#include "reporting/page_document.h"

class QButtonGroup;
class QPushButton;

// The layout file looked up in the program folder, and the built-in layout used without it.
inline const QString SpecialDrugReportFileName = QStringLiteral("ZHCX_YPMX.fr3");
inline const QString SpecialDrugReportDataSet = QStringLiteral("frxdbdtstYPMX");
QByteArray BuiltInSpecialDrugLayout();

class TfrmYK_TSYPXXTJ : public DrugRankingForm {
    Q_OBJECT
public:
    explicit TfrmYK_TSYPXXTJ(QWidget *parent = nullptr);

    static const RankingMember &Member();
    static RankClassState &ClassState();

    // The earlier and the later picked date of the last run, "YYYYMMDD".
    QString detailStartText() const { return DetailStartText; }
    QString detailStopText() const { return DetailStopText; }
    // Codes as the procedure gets them: "-1" for none (and for a centre shown as "全部").
    QString attributeCode() const;
    QString centreCode() const;

    // --- handlers ---------------------------------------------------------------------------
    void BtnPrintClick();
    void BtnExcelClick();
    // The detail report: "P" prints, "V" previews; nothing while the detail is closed. The page
    // document laid out last stays for tests.
    void PrintDetailReport(const QString &letter);
    const PageDocument &detailDocument() const { return m_detailDocument; }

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString conditionsText(const ranking::RankingChoice &c) const;
    bool centreShowsAll() const;
    void enterCentreBox();

    TInputEditBDE *InpEdtYPSX = nullptr;
    TInputEditBDE *InputEditBDEYBZX = nullptr;
    QButtonGroup *rgFS = nullptr;
    QPushButton *btnExcel = nullptr;
    QString DetailStartText;
    QString DetailStopText;
    PageDocument m_detailDocument;
};
