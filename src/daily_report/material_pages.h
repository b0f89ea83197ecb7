#pragma once
// Pages 8 to 10 of the director's daily report: goods received ("材料入库情况"), materials
// issued to the departments ("科室材料领用") and materials used on patients ("材料使用情况").
// Pages 8 and 9 each show one of two categories, general supplies ("总务材料", the supplies
// store) or medical materials ("医疗材料", drug class 3 of the drug stores' ledger), with a grid
// and a department edit each. Every page runs its query for a date range ("统计"), prints its
// grid, filters it by the current column ("查找") and offers its column chooser ("选项").
// The pages are read-only.
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

#include "data/data_module.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QWidget;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TInputEditBDE;

namespace MaterialCategory {
inline const QString General = QStringLiteral("总务材料");
inline const QString Medical = QStringLiteral("医疗材料");
}  // namespace MaterialCategory

// The run's dates: both pickers as "YYYYMMDD", swapped when the stop lies before the start.
struct MaterialRunDates {
    QString start, stop;
};
MaterialRunDates MaterialRunRange(const QDate &start, const QDate &stop);

class MaterialPages : public QObject {
    Q_OBJECT
public:
    // Fills the three (empty) pages of the notebook; `form` is the report that owns them.
    MaterialPages(QWidget *receipts, QWidget *issues, QWidget *use, QWidget *form);

    // The workstation's date (tests give a fixed one).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // ShowSection's part for index 8, 9 or 10: today's dates, the medical category on 8 and 9.
    void SetUpPage(int index);

    // --- published handlers ----------------------------------------------------------------
    void cbb_LBChange();
    void cbb_LB2Change();
    void btn_TJClick();
    void btn_TJ2Click();
    void btn_TJ3Click();
    void btn_PrintClick();
    void btn_Print2Click();
    void btn_Print3Click();
    void btn_FindClick();
    void btn_Find2Click();
    void btn_Find3Click();
    void btn_XXClick();
    void btn_XX2Click();
    void btn_XX3Click();

    // Page 10's scope text of its last run: "全部", "住院" or "门诊".
    QString useScope() const { return m_useScope; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct GridSet {
        DataGrid *grid = nullptr;
        TDbGridEhFilter *filter = nullptr;
        TDBgridEhAgent *chooser = nullptr;
    };
    GridSet makeGrid(QWidget *page, const char *name, const char *filterName, const char *chooserName);
    TInputEditBDE *makeEdit(QWidget *page, const char *name, bool supplies, bool contains);
    void buildReceipts(QWidget *page);
    void buildIssues(QWidget *page);
    void buildUse(QWidget *page);
    void connectSignals();
    void showCategory(QComboBox *combo, const GridSet &general, TInputEditBDE *generalEdit, const GridSet &medical,
                      TInputEditBDE *medicalEdit, const QList<QWidget *> &medicalOnly);
    // Runs `sql` on `grid`; database errors are shown and leave the grid empty.
    void openGrid(DataGrid *grid, const QString &sql, const SqlParams &params);
    // PrintGridReport with the page's texts when the grid has rows.
    void printGrid(DataGrid *grid, const QString &title, const QString &subtitle, const QDate &start, const QDate &stop);
    void showChooser(const GridSet &set);
    const GridSet *visibleSet(QComboBox *combo, const GridSet &general, const GridSet &medical) const;
    QDate today() const { return m_today ? m_today() : QDate::currentDate(); }

    QWidget *m_form;
    std::function<QDate()> m_today;
    QString m_useScope = QStringLiteral("全部");

    // page 8
    QComboBox *cbb_LB = nullptr;
    TInputEditBDE *edt_KS = nullptr, *edt_KS1 = nullptr;
    QDateEdit *dtp_KSRQ3 = nullptr, *dtp_JSRQ3 = nullptr;
    QPushButton *btn_TJ = nullptr, *btn_Print = nullptr, *btn_Find = nullptr, *btn_XX = nullptr;
    GridSet m_receipts, m_receipts2;
    // page 9
    QComboBox *cbb_LB2 = nullptr;
    TInputEditBDE *edt_KS2 = nullptr, *edt_KS22 = nullptr;
    QDateEdit *dtp_KSRQ2 = nullptr, *dtp_JSRQ2 = nullptr;
    QCheckBox *chk_MZ2 = nullptr, *chk_ZY2 = nullptr;
    QPushButton *btn_TJ2 = nullptr, *btn_Print2 = nullptr, *btn_Find2 = nullptr, *btn_XX2 = nullptr;
    GridSet m_issues, m_issues2;
    // page 10
    TInputEditBDE *edt_XMMC = nullptr;
    QDateEdit *dtp_KSRQ1 = nullptr, *dtp_JSRQ1 = nullptr;
    QCheckBox *chk_ZY = nullptr, *chk_MZ = nullptr;
    QPushButton *btn_TJ3 = nullptr, *btn_Print3 = nullptr, *btn_Find3 = nullptr, *btn_XX3 = nullptr;
    GridSet m_use;
};
