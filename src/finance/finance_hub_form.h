#pragma once
// The finance hub TFrm_CWXX ("Frm_CWXX", "财务管理"): the launch screen of the finance area. Its
// own two analyses are the department income run in four layouts (income/income_run.h, the
// hub's variation) and the outpatient statistics run (daily_report/outpatient_report.h, the
// hub's columns and call); the other finance screens it opens by name.
#include <QList>
#include <QString>
#include <QStringList>

#include "daily_report/outpatient_report.h"
#include "income/income_run.h"
#include "kit/base_forms.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"

class QAction;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class TExpandComboBox;

// An income layout of the hub: its grid, the department kind's code for SP_ZH_SRTJ00 and the run
// key of its rows.
struct HubIncomeLayout {
    QString page;        // SRTJ's page
    QString gridName;
    QString runKey;
    QString code;        // V_MZORZY
    QString reportName;  // the printout's
    QString saveName;    // the saved sheet's
};
const QList<HubIncomeLayout> &HubIncomeLayouts();

// The hub's outpatient columns: "门诊科室", a hidden registration column per category (the
// k-th binds position k), and five fee columns after them. Categories beyond the procedure's
// positions are left out and named in `leftOut`.
struct HubOutpatientColumns {
    QList<GridColumn> columns;
    QStringList leftOut;
};
HubOutpatientColumns BuildHubOutpatientColumns(const QList<OutpatientCategory> &categories);

class TFrm_CWXX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrm_CWXX(QWidget *parent = nullptr);

    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    DataGrid *incomeGrid(int layout) const { return m_incomeGrids.at(layout); }
    DataGrid *outpatientGrid() const { return DbgMZ; }
    const QList<QAction *> &actions() const { return m_actions; }
    // The layout on show: the one whose button is disabled; -1 before any run.
    int shownLayout() const;
    // The texts of the last run's printout.
    GridReportTexts printTexts() const;
    QString branchPattern() const;

    // --- published handlers ------------------------------------------------------------------
    void eBtnZHClick() { SwitchAnalysisPage(0); }
    void eBtnMZClick() { SwitchAnalysisPage(1); }
    void BitBtn1Click();
    // BitBtn2Click, BitBtn3Click, BitBtn4Click, BitBtn6Click: a layout not already on show.
    void LayoutClick(int layout);
    void BitBtn5Click();
    void BitBtn7Click();
    void eBtnSLTJClick();

    void SwitchAnalysisPage(int page);
    bool ShowIncomeAnalysis(int layout);
    bool ShowOutpatientAnalysis();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    QWidget *buildLaunchColumn();
    QWidget *buildTopBar();
    QWidget *buildIncomePage();
    void createActions();
    void connectSignals();
    void FormShow();
    void takeRangeTexts();
    bool buildOutpatientColumns(DataGrid *grid);
    // The grid on show and the name its printout carries; null when nothing is on show.
    DataGrid *gridOnShow(QString *reportName, QString *saveName) const;

    QList<QAction *> m_actions;
    QPushButton *eBtnZH = nullptr, *eBtnSLTJ = nullptr, *eBtnMZ = nullptr;
    QPushButton *epShadowBtn1 = nullptr, *epShadowBtn2 = nullptr, *epShadowBtn3 = nullptr, *epShadowBtn4 = nullptr;
    QPushButton *epEfTrRndBtn2 = nullptr;
    QLabel *HelpStr = nullptr;
    QDateEdit *StartD = nullptr, *StopD = nullptr;
    QTimeEdit *StartT = nullptr, *StopT = nullptr;
    QLabel *m_orderLabel = nullptr;
    TExpandComboBox *EcpXSFS = nullptr;
    QLabel *m_branchLabel = nullptr;
    TExpandComboBox *ECB_CWGL = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn5 = nullptr, *BitBtn7 = nullptr;
    QStackedWidget *CwPage = nullptr;
    QStackedWidget *SRTJ = nullptr;
    QList<QPushButton *> m_layoutButtons;  // BitBtn2, BitBtn3, BitBtn4, BitBtn6
    QList<DataGrid *> m_incomeGrids;
    QList<IncomeRun> m_incomeRuns;
    DataGrid *DbgMZ = nullptr;
    OutpatientRun m_outpatientRun;

    QString m_startDate, m_stopDate, m_startTime, m_stopTime;
    bool m_buildOutpatientColumns = true;
};
