#pragma once
// TFrm_YZRB, the director's daily report ("院长日报", opened by name "Frm_YZRB"): one form that
// shows the hospital's figures for a report day or a date range in sections — comprehensive
// indicators, outpatient, inpatient, income, payment, beds, campus summary and material pages.
// The form owns the report date and range, the switch between sections, the refresh of the
// section on show, the keys and the module rights; each section's own work lies in its page.
// It stands on the screen kit: keys bound on the base, FormShow from the first-show hook (after
// the base put the saved grid layouts on), the rights query through the base, and all database
// work through the guarded calls.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "kit/base_forms.h"
#include "reporting/page_document.h"

class QAction;
class TfrmDB;
class QCalendarWidget;
class QFrame;
class QMenu;
class QTimer;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class IncomeSection;
class BedSection;
class CampusSummary;
class IndicatorMenu;
class InpatientSection;
class IndicatorPanel;
class OutpatientPage;
class PaymentSection;
class MaterialPages;
class DataGrid;

// The report's own module-right actions (AT_RB), by the module names of their rights.
namespace DailyReportRight {
inline const QString All = QStringLiteral("ZH_ZHRB");
inline const QString Outpatient = QStringLiteral("ZH_MZRB");
inline const QString Inpatient = QStringLiteral("ZH_ZYRB");
inline const QString Income = QStringLiteral("ZH_SRRB");
inline const QString Beds = QStringLiteral("ZH_CWRB");
inline const QString Campuses = QStringLiteral("ZH_FYRB");
}  // namespace DailyReportRight

class TFrm_YZRB : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrm_YZRB(QWidget *parent = nullptr);

    // The clock of the opening-date rule and the pickers (the database's by default, the same
    // clock the report date is stepped by); tests set a fixed time before the form is shown.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // --- operations of the sections --------------------------------------------------------
    // Section index 0–5 as the pages, 6 the outpatient income report (page 3), 7 the campus
    // summary, 8–10 the material pages.
    void ShowSection(int index);
    // Reloads the section of `page` for the current dates when its right allows.
    void RefreshSection(int page);
    // Mode 0: the report date becomes `dateText` ("YYYYMMDD"), or today when it is empty;
    // mode 1 one day back; mode 2 one day forward (never past today). False after an error,
    // which has been shown.
    bool MoveReportDate(int mode, const QString &dateText = {});
    int currentPage() const;
    bool rangeMode() const;

    // Start and stop of a run: the picked range in range mode, the report date twice otherwise.
    QString runStartDate() const;
    QString runStopDate() const;

    // --- published handlers ----------------------------------------------------------------
    void eBtnZHClick();
    void eBtnMZClick();
    void eBtnZYClick();
    void eBtnSFClick();
    void eBtnJKClick();
    void eBtnCWClick();
    void eBtnMZSFClick();
    void epEfTrRndBtn2Click();
    void Button1Click();
    void epLabel2Click();
    void lRQClick();
    void cal1Click(const QDate &date);
    void BtnPreviousClick();
    void BtnNextClick();
    // Printing and export (report_print.cpp): the print button prints the section on show.
    void Button2Click();
    void btnDCClick();
    void BtnMZDCClick();
    void BtnZYDCClick();
    // Page 0's text print as it goes to the printer now; the grid print of page 1 or 2.
    PageDocument TextPrintDocument() const;
    PageDocument GridPrintDocument(int page, const QDate &today) const;
    MaterialPages *materialPages() const { return m_materials; }

    // --- form state --------------------------------------------------------------------------
    QString StartDateText, StopDateText;
    QString CampusPattern;
    QString PaymentDefaultDate;
    QString IncomeMode;
    QString HintVerb;
    QString IndicatorCode;
    bool AllCashiers = true;
    QString CashierId, PaymentKind;

    IndicatorPanel *indicatorPanel() const { return m_panel; }
    OutpatientPage *outpatientPage() const { return m_outpatient; }
    IncomeSection *incomeSection() const { return m_income; }
    PaymentSection *paymentSection() const { return m_payment; }
    BedSection *bedSection() const { return m_beds; }
    InpatientSection *inpatientSection() const { return m_inpatient; }
    CampusSummary *campusSummary() const { return m_summary; }  // page 7 (campus_summary.cpp)
    IndicatorMenu *indicatorMenu() const { return m_indicatorMenu; }  // hints and menu of page 0
    // The module-right actions, one for each of DailyReportRight.
    QList<QAction *> rightActions() const { return m_actions; }
    // The module-right action of that name, null when none.
    QAction *rightAction(const QString &name) const;
    // Controls by object name (buttons, labels, pickers, combos, pages); null when none.
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void showEvent(QShowEvent *event) override;
    void FirstShow() override;
    // Clicks on the date labels and the hover menus of eBtnSF and BtnCLSRFX.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // Esc closes; PgUp/PgDn step the report day and refresh; F2–F7 press the section buttons.
    void bindKeys();
    void stepReportDay(int mode);

    // layout (daily_report_form_layout.cpp)
    void buildWidgets();
    QWidget *buildLaunchColumn();
    QWidget *buildTopBar();
    QWidget *buildWorkArea();
    void createActions();
    void connectSignals();

    // section runs that other pages bring; each is a no-op until its section is built
    bool LoadBranchComprehensiveReport(const QString &start, const QString &campusId, const QString &stop);
    void LoadInpatientReport(const QString &start, const QString &stop);
    void RunIncomeReport();
    void LoadPaymentReport(const QString &start, const QString &stop);
    bool RunBedReport();
    void BuildBranchSummary();
    // The campus summary and the indicator menu (campus_summary.cpp).
    void buildSummaryAndMenu();
    void N3Click();
    void N2Click();
    void N4Click();
    // An entry of the income reports: the page, the report of `mode` and its title.
    void showIncomeReport(const QString &mode, int section);
    QString incomeCampusCode() const;

    // helpers
    void takeRangeDates();
    // Whole hospital, or one campus when `campusId` is given; then the zero texts and the
    // export list, which follows the load's outcome.
    bool loadComprehensive(const QString &start, const QString &stop, const QString &campusId = {});
    void showMaterialPage(int index);
    // report_print.cpp: the material pages and the print and export buttons.
    void buildReportOutputs();
    void openMaterialPage(int index);
    QString figuresDate(bool stop, const QString &format) const;
    void exportReportGrid(DataGrid *grid, const QString &title);
    void fieldDoubleClicked(const QString &name);
    void pressSection(QPushButton *button, void (TFrm_YZRB::*handler)());
    void fillCampusCombos();
    void applyButtonColours(QPushButton *red);
    void moveStopPicker(int days);
    void closeForm();
    void advanceHelp();
    bool rightGranted(const QString &name) const;
    QDateTime clockNow(TfrmDB &db) const;

    std::function<QDateTime()> m_clock;
    IndicatorPanel *m_panel = nullptr;
    OutpatientPage *m_outpatient = nullptr;
    IncomeSection *m_income = nullptr;
    PaymentSection *m_payment = nullptr;
    BedSection *m_beds = nullptr;
    InpatientSection *m_inpatient = nullptr;
    MaterialPages *m_materials = nullptr;
    QList<QAction *> m_actions;
    CampusSummary *m_summary = nullptr;
    IndicatorMenu *m_indicatorMenu = nullptr;

    QString m_summarySetting;  // ZH_SFXSHZRB, read once when shown

    // launch column
    QStackedWidget *yPage = nullptr;
    QPushButton *eBtnZH = nullptr, *eBtnMZ = nullptr, *eBtnZY = nullptr, *eBtnSF = nullptr, *eBtnJK = nullptr,
                *eBtnCW = nullptr, *eBtnMZSF = nullptr, *BtnCLSRFX = nullptr, *epEfTrRndBtn2 = nullptr;
    QLabel *HelpStr = nullptr;
    QTimer *m_helpTimer = nullptr;
    int m_helpOffset = 0;
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;

    // top bar
    QFrame *Panel2 = nullptr, *PanelND = nullptr;
    QLabel *lRQ = nullptr, *epLabel2 = nullptr, *lblDate = nullptr, *lblWeek = nullptr;
    QCalendarWidget *cal1 = nullptr;
    QSpinBox *SpinEditTS = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QDateEdit *DtpStartDate = nullptr, *DtpStopDate = nullptr;
    QLabel *m_rangeDash = nullptr;
    QPushButton *BtnCx = nullptr, *BtnDYLD = nullptr, *BtnTXXSND = nullptr, *BtnPrevious = nullptr, *BtnNext = nullptr;
    QCheckBox *ChbJZ = nullptr;

    // work area
    QStackedWidget *pNZH = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *ECB_SFRB = nullptr, *ECB_YZRB = nullptr;
    QLabel *m_incomeCampusLabel = nullptr, *m_bedCampusLabel = nullptr;
    QCheckBox *ChkKSTJ = nullptr, *ChkTYKS = nullptr;
};
