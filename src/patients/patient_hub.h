#pragma once
// Tfrm_brxx "病人信息" (opened by name "Frm_BRXX", action ZH_BRXX): the patient hub. A side
// panel chooses the outpatient side (the registration list or the registration chart) or the
// inpatient side (the inpatient list of one status, ward, fee class, inpatient number, diagnosis
// and balance bound, with deposits, charges and balances), each with its detail panel; the
// doctor browser opens by name.
#include <QDate>
#include <QString>

#include "kit/base_forms.h"
#include "patients/detail_pages.h"
#include "reporting/grid_printer.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class RegistrationChart;
class RegistrationView;
class TDbGridEhFilter;
class TInputEditBDE;

// The hub's module actions (XT_XTMK00 MKNBMC).
namespace patient_action {
inline const QString Outpatients = QStringLiteral("ZH_MZBRXX");
inline const QString Inpatients = QStringLiteral("ZH_ZYBRXX");
inline const QString Doctors = QStringLiteral("ZH_YSXX");
}  // namespace patient_action

// The form name of the doctor browser the hub opens.
inline const QString DoctorBrowserFormName = QStringLiteral("Frm_zyys");

class Tfrm_brxx : public TfrmOperateModel {
    Q_OBJECT
public:
    // The inpatient lists the menu entries choose.
    enum class InpatientList { InHospital, DischargeRegistered, Discharged };
    static inline const QString AllWards = QStringLiteral("所有病区");

    explicit Tfrm_brxx(QWidget *parent = nullptr);

    // --- the inpatient side ------------------------------------------------------------------
    // Rebuilds and opens the inpatient list from the state.
    void BuildInpatientQuery();
    // An entry of the inpatient menu: "在院病人信息", "登记出院病人", "出院病人信息".
    void ShowInpatientList(InpatientList list);
    // "刷新(&R)" of the inpatient toolbar.
    void Refresh();
    // "打印": the grid printer over the list when it holds a record.
    void PrintInpatientList();
    GridReportTexts inpatientPrintTexts() const;
    DetailRowKeys currentInpatient() const;

    // --- the side panel ------------------------------------------------------------------------
    void ShowOutpatientSide();
    void ShowInpatientSide();
    // "病人综合信息" and "病人挂号信息".
    void ShowRegistrations();
    void ShowRegistrationChart();
    // "病人关联信息": the detail panels of both sides switched.
    void SwitchDetailPanels();
    void OpenDoctorBrowser();

    QString stripCaption() const;
    QString statusPattern() const { return m_statusA + m_statusB; }

    DataGrid *inpatientGrid() const { return DBGBRMX; }
    DetailPanel *inpatientPanel() const { return m_inpatientPanel; }
    RegistrationView *registrations() const { return m_registrations; }
    RegistrationChart *registrationChart() const { return m_chart; }
    QMenu *outpatientMenu() const { return pMZ; }
    QMenu *inpatientMenu() const { return PZY; }
    QList<QAction *> moduleActions() const { return m_actions; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    QWidget *buildSidePanel();
    QWidget *buildInpatientSide();
    void buildMenus();
    void connectSignals();
    void resetInpatientSide();
    void listChanged();
    void popUp(QMenu *menu, QPushButton *button);
    void setStrip(const QString &text);
    void setColumnShown(const QString &field, bool shown);
    void drawCaptionsBlack();

    QWidget *NotBR = nullptr;
    QPushButton *epShadowBtn2 = nullptr;
    QPushButton *BtnMZ = nullptr;
    QPushButton *BtnZY = nullptr;
    QPushButton *epShadowBtn3 = nullptr;
    QPushButton *epEfTrRndBtn2 = nullptr;
    QLabel *MZZY = nullptr;
    QStackedWidget *MzZyZH = nullptr;
    QStackedWidget *MZBR = nullptr;
    RegistrationView *m_registrations = nullptr;
    RegistrationChart *m_chart = nullptr;

    QLabel *Lztxx = nullptr;
    QDateEdit *datqs1 = nullptr;
    QDateEdit *datzz = nullptr;
    TInputEditBDE *sinput = nullptr;
    TInputEditBDE *FbInput = nullptr;
    QLineEdit *edt_kyye = nullptr;
    QLineEdit *edt_ZYH000 = nullptr;
    TInputEditBDE *edtZDMC = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *Button1 = nullptr;
    DataGrid *DBGBRMX = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    DetailPanel *m_inpatientPanel = nullptr;

    QMenu *pMZ = nullptr;
    QMenu *PZY = nullptr;
    QList<QAction *> m_actions;

    QString m_statusA = QStringLiteral("2");
    QString m_statusB = QStringLiteral("2");
    QString m_wardName;
    QString m_wardNumber;
    QString m_feeClassName;
    QString m_balanceBound;
    QString m_inpatientNumber;
    QString m_diagnosisName;
    QDate m_dischargeFrom;
    QDate m_dischargeTo;
    QString m_strip;
};
