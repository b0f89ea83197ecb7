#pragma once
// TFrm_YLXX "医疗信息查询" (opened by name "Frm_Ylxx", action ZH_YLXX): the medical-information
// hub. A launch panel opens the analyses and, by name, the inpatient record browser and the
// patient fee query; the notebook shows the outpatient and emergency analysis (page 0), the
// inpatient analysis in its plain or audited variant (page 1) and the discharged patients'
// diseases of a month (page 2).
//
// Scratch rows do not stay behind: the outpatient run's parameter and result rows are deleted
// once read, and the inpatient result in BM_YYSFTJ when a newer run replaces it or the form
// closes.
#include <QDate>
#include <QString>
#include <QStringList>

#include "kit/base_forms.h"
#include "reporting/grid_printer.h"

class DataGrid;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;
class QTimer;
class TExpandComboBox;

// The hub's module actions (XT_XTMK00 MKNBMC).
namespace medical_action {
inline const QString Outpatient = QStringLiteral("ZH_MJZFX");
inline const QString Inpatient = QStringLiteral("ZH_ZYFX");
inline const QString Diseases = QStringLiteral("ZH_CYJBFX");
inline const QString Records = QStringLiteral("ZH_BRBLXX");
inline const QString Audited = QStringLiteral("ZH_ZYFXXW");
}  // namespace medical_action

// The forms the hub opens by name, and the module code in front of the fee query.
inline const QString RecordBrowserFormName = QStringLiteral("frmZs_ZyBrll");
inline const QString PatientFeeFormName = QStringLiteral("FrmZH_BRFYCX");
inline const QString PatientFeeModule = QStringLiteral("B711");

// The registration categories the outpatient result has columns for (TEMP01 up to TEMP39 with
// the ten figures after them; TEMP40 is the consumables).
inline constexpr int MaxRegistrationCategories = 28;

class TFrm_YLXX : public TfrmOperateModel {
    Q_OBJECT
public:
    enum Variant { OutpatientVariant = 0, InpatientVariant = 1, DiseaseVariant = 2, AuditedVariant = 3 };
    enum Grouping { ByDepartment = 0, ByDepartmentDoctor = 1, ByDoctorDepartment = 2 };

    explicit TFrm_YLXX(QWidget *parent = nullptr);
    ~TFrm_YLXX() override;

    // --- the frame --------------------------------------------------------------------------
    void SelectAnalysisPage(int variant);
    // "住院病人病历查询" and "病人费用信息查询" (after the module right "B711").
    void OpenRecordBrowser();
    void OpenPatientFees();
    // The module right of the signed-on user's groups; refused with a message.
    bool CheckModuleRight(const QString &moduleCode);
    // The launcher of the audited variant: without a reviewer for ZH_ZYFXXWCSKZ "M".
    void AuditedLauncherClick();

    // --- the outpatient page ------------------------------------------------------------------
    void setGrouping(Grouping grouping);
    // "统计(&C)": the parameter row, the columns when they must be rebuilt, the run, the result.
    void BtnSumClick();
    // "打印(&P)" by the print mode ZH_MJZDYFS; the double-click print; "保存(&S)".
    void PrintOutpatient();
    void DbgMZDblClick();
    void SaveCurrentPage();

    // --- the inpatient page ---------------------------------------------------------------------
    void BitBtn1Click();
    void LoadInpatientAnalysis();
    void LoadAuditedInpatientAnalysis();
    void CheckBoxClick();
    void PrintInpatient();
    void ExportInpatient();
    void SpecialExport();
    void DBGZYDblClick();
    // Deletes the last inpatient result's rows (committed at once).
    void DiscardInpatientResult();

    // --- the disease page ------------------------------------------------------------------------
    void BitBtn2Click();
    void PrintDiseases();
    void SpecialDiseaseExport();

    // --- what tests look at ------------------------------------------------------------------------
    int variant() const { return m_variant; }
    bool rebuildColumns() const { return m_rebuildColumns; }
    QString statisticsId() const { return m_statisticsId; }
    QString branchPattern() const { return m_branchPattern; }
    QString insurancePattern() const { return m_insurancePattern; }
    QString exclusionValue() const { return m_exclusion; }
    QString auditSwitch() const { return m_auditSwitch; }
    DataGrid *outpatientGrid() const { return DbgMZ; }
    DataGrid *inpatientGrid() const { return DBGZY; }
    DataGrid *auditedGrid() const { return DBGZYXW; }
    DataGrid *diseaseGrid() const { return dbgzybr; }
    QList<QAction *> moduleActions() const { return m_actions; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    QWidget *buildLaunchPanel();
    QWidget *buildOutpatientPage();
    QWidget *buildInpatientPage();
    QWidget *buildDiseasePage();
    void createActions();
    void connectSignals();
    void fillPickers();
    void rotateHelp();
    bool BuildOutpatientColumns(const QList<QPair<QString, QString>> &categories);
    void clearInpatient();
    void printCaptionsBlack();
    GridReportTexts inpatientTexts() const;

    // form state
    QString m_statStartDate;
    QString m_statStopDate;
    QString m_statStartTime;
    QString m_statStopTime;
    QString m_branchPattern;
    QString m_insurancePattern;
    QString m_exclusion = QStringLiteral("0");
    QString m_auditSwitch = QStringLiteral("Y");
    Grouping m_grouping = ByDepartment;
    int m_variant = OutpatientVariant;
    bool m_rebuildColumns = true;
    QString m_statisticsId;
    int m_helpLine = 0;
    QStringList m_outpatientFields;  // the outpatient grid's columns, as the result query reads them

    QList<QAction *> m_actions;
    QPushButton *eBtnZH = nullptr;
    QPushButton *eBtnMZ = nullptr;
    QPushButton *eBtnZY = nullptr;
    QPushButton *epShadowBtn1 = nullptr;
    QPushButton *epShadowBtn2 = nullptr;
    QPushButton *epShadowBtn3 = nullptr;
    QPushButton *eBtnZYBRBL = nullptr;
    QPushButton *epEfTrRndBtn2 = nullptr;
    QLabel *m_help = nullptr;
    QTimer *m_helpTimer = nullptr;
    QStackedWidget *m_pages = nullptr;

    // page 0
    QDateEdit *MZStartD = nullptr;
    QDateEdit *MZStopD = nullptr;
    QTimeEdit *MZStartT = nullptr;
    QTimeEdit *MZStopT = nullptr;
    TExpandComboBox *ECB_MZ = nullptr;
    TExpandComboBox *ECB_MZYBLB = nullptr;
    QRadioButton *RdBtn0 = nullptr;
    QRadioButton *RdBtn1 = nullptr;
    QRadioButton *RdBtn2 = nullptr;
    QCheckBox *CkTJ = nullptr;
    QPushButton *BtnSum = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    DataGrid *DbgMZ = nullptr;

    // page 1
    QDateEdit *zStartD = nullptr;
    QDateEdit *zStopD = nullptr;
    QTimeEdit *zSTARTT = nullptr;
    QTimeEdit *zStopT = nullptr;
    TExpandComboBox *ECB_ZY = nullptr;
    TExpandComboBox *ECB_ZYYBLB = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CkMZF = nullptr;
    QCheckBox *CkSSF = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BtnZYSave = nullptr;
    QPushButton *TSDY_ZY = nullptr;
    DataGrid *DBGZY = nullptr;
    DataGrid *DBGZYXW = nullptr;

    // page 2
    QDateEdit *daqs = nullptr;
    TExpandComboBox *ECB_ZYBR = nullptr;
    TExpandComboBox *ECB_YBLB = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BtnBZSave = nullptr;
    QPushButton *BitBtn9 = nullptr;
    DataGrid *dbgzybr = nullptr;
};
