#pragma once
// TfrmLogin: the sign-on dialog that start-up shows before the main window exists. The user
// gives a login number and a password (or an employee card and its PIN), picks a department
// and confirms; the dialog fills the sign-on state, writes the login log, checks the
// workstation, the limit of simultaneous sign-ons and the password policy, and sets
// LoginAccepted.
//
// Its logic lives in the published handlers below, which work without exec(): tests set the
// fields and call them. What the keyboard would do later (the Enter of the automatic sign-on,
// the self-confirmation of a single department) is posted to the event loop.
#include <QDialog>
#include <QStringList>

#include "signon/sign_on_checks.h"

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Built-in values a deployment may change.
namespace sign_on_defaults {
// The hospital's title and id when XT_YYXX00 has no row.
inline const QString HospitalTitle = QStringLiteral("医院");
inline const QString HospitalId = QStringLiteral("0");
// The dialog's background picture, in the program folder.
inline const QString BackgroundPicture = QStringLiteral("dlzmbj.jpg");
}  // namespace sign_on_defaults

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    static constexpr int CardPollFirstMs = card_poll::FirstMs;
    static constexpr int CardPollAgainMs = card_poll::AgainMs;
    static constexpr int TitleColourMs = 500;

    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // --- published handlers --------------------------------------------------------------
    void FormShow();
    // Esc anywhere: asks whether to leave the program. True when the key was handled.
    bool FormKeyDown(int key);
    // True when the dialog may close.
    bool FormCloseQuery();
    void FormClose();
    // The characters each field admits (backspace and Enter are keys, not characters).
    static bool edtUserKeyPress(QChar c);
    static bool edtPasswdKeyPress(QChar c);
    // Enter in the login or password field moves on to the next control. True when handled.
    bool edtUserKeyDown(QLineEdit *sender, int key);
    // Enter in the department list confirms. True when handled.
    bool cmbDeptKeyDown(int key);
    void edtUserExit();
    void edtPasswdExit();
    void BtnOKClick();
    void btnExitClick();
    void TimerCheckICTimer();
    void Timer1Timer();

    // --- routines ---------------------------------------------------------------------------
    void ProbeLoginMode();
    // Clock, database instance, version checks; false when the program is to end.
    bool LoadSignOnSettings();
    void ReadInstanceInfo();
    bool CheckDeptChoice() const;
    bool CheckSystemRights();
    void FillSessionGlobals();
    void FillDeptList();

    // --- state ------------------------------------------------------------------------------
    bool connected() const { return m_connected; }
    bool passwordChecked() const { return m_passwordChecked; }
    int attempts() const { return m_attempts; }
    int colourStep() const { return m_colourStep; }
    QStringList deptCodes() const { return m_deptCodes; }
    QString allowedDeptKinds() const { return m_allowedDeptKinds; }
    // The employee number of the card read in a card mode; -1 when no card was read.
    int cardHolder() const { return m_cardHolder; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();

    // Runs a handler's body; an error that escapes it is shown and the dialog stays.
    void setUserEditable(bool editable);
    void showStatus(int result);
    void postAutomaticConfirmation();
    void postAutomaticCheck();
    // Makes the department list drop down under its field; done when the list is first used.
    void dropListUnderField();
    bool finished() const;
    // The program ends after a refusal: the session records are released first.
    void endProgram(bool closeSession);
    void acceptSignOn();
    bool checkSimultaneousSignOns();
    bool checkPasswordPolicy(const QString &password);

    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QComboBox *cmbDept = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Image2 = nullptr;
    QTimer *TimerCheckIC = nullptr;
    QTimer *Timer1 = nullptr;

    bool m_connected = false;
    bool m_passwordChecked = false;
    int m_attempts = 0;
    int m_colourStep = 0;
    QStringList m_deptCodes;
    QString m_allowedDeptKinds;
    int m_cardHolder = -1;
    bool m_shown = false;
    bool m_checking = false;
    bool m_done = false;
    // The automatic sign-on's check waits for the dialog's first paint.
    bool m_checkAfterPaint = false;
};
