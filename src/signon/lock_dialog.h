#pragma once
// TfrmLogout: the lock and switch-user dialog of a running session, the twin of the sign-on
// dialog. Locked (mode 0), only the signed-on user's password opens it again; in mode 1 (or
// after "注销(&X)") another user signs on while the program keeps running. The dialog cannot be
// left without a successful sign-on; the sixth wrong password ends the program.
//
// The check runs on the open session: the dialog connects anew only when the main database
// is not open. A session the server ended while the workstation was locked is opened anew by
// the data module when the check first meets it (ReconnectSession), so the right password
// unlocks at the first attempt. A switch of user applies the simultaneous sign-on limit and the password policy
// of a fresh sign-on; every accepted sign-on rebuilds the parameter store and has the main
// window renew its session tag (reSignOnRoutines()). In the card modes the card in the reader
// must belong to the user who signs on, also when unlocking.
//
// Its logic lives in the published handlers, which work without exec(): tests set the fields
// and call them. Results are shown in message boxes.
#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmLogout : public QDialog {
    Q_OBJECT
public:
    static constexpr int CardPollMs = 2000;

    // `mode` 0 lock, 1 sign off and on anew (the form's Tag).
    explicit TfrmLogout(int mode, QWidget *parent = nullptr);
    ~TfrmLogout() override;

    // The mode the dialog is in: 1 once "注销(&X)" turned a lock into a sign-off.
    int mode() const { return m_mode; }

    // --- published handlers --------------------------------------------------------------
    void FormShow();
    // True when the dialog may close: only after an accepted sign-on.
    bool FormCloseQuery() const;
    // Esc and the window's close: refused until a sign-on was accepted.
    void reject() override;
    // Enter in a field moves on to the next control; it never confirms. True when handled.
    bool edtUserKeyDown(QWidget *sender, int key);
    void edtUserExit();
    void edtPasswdExit();
    void btnOKClick();
    void btnExitClick();
    void btnZXClick();
    void TimerCheckICTimer();

    // --- routines ---------------------------------------------------------------------------
    void ProbeLoginMode();
    void ReadDeptKinds();
    bool CheckDeptChoice() const;
    bool CheckSystemRights() const;
    void FillSessionGlobals();

    // --- state ------------------------------------------------------------------------------
    bool passwordChecked() const { return m_passwordChecked; }
    int attempts() const { return m_attempts; }
    QStringList deptCodes() const { return m_deptCodes; }
    QString allowedDeptKinds() const { return m_allowedDeptKinds; }
    // True when a check had to connect anew because the main database was not open.
    bool reconnected() const { return m_reconnected; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void applyMode();

    bool finished() const;
    void setFieldLook(QLineEdit *edit, bool editable, int readOnlyRole);
    int runCheck(const QString &loginNumber, const QString &password);
    bool readCardOfLockedUser();
    void showResult(int result);
    void fillDeptList(const QString &loginName);
    void postConfirmation();
    bool departmentHospitalKnown();
    // The program ends: the session is signed off first.
    void endProgram();
    void acceptSignOn();

    QLabel *lblPrompt = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QComboBox *cmbDept = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnZX = nullptr;
    QTimer *TimerCheckIC = nullptr;

    int m_mode = 0;
    QString m_lockedUserId;  // the user signed on when the dialog opened
    bool m_connected = false;
    bool m_passwordChecked = false;
    int m_attempts = 0;
    QStringList m_deptCodes;
    QString m_allowedDeptKinds;
    int m_cardHolder = -1;
    // The user and password of the last successful check, taken over on confirmation.
    int m_checkedUser = -1;
    QString m_checkedPassword;
    bool m_reconnected = false;
    bool m_shown = false;
    bool m_checking = false;
    bool m_done = false;
};

// Lock (mode 0) or switch user (mode 1). Returns the mode the dialog ended in: 1 also when a
// lock was turned into a switch of user ("注销(&X)"), so the caller rebuilds what belongs to
// the user. After an accepted sign-on the pending notices are shown and the notice timer started.
int ShowLogoutDialog(int mode);

// Routines of other parts that run after the lock and switch-user dialog signed a user on
// again; each may be empty. The main window sets renewSession (the session tag read again and
// package_zhcx.set_var run again, since the dialog may have connected anew) and clears it when
// it goes; the notices set theirs.
struct ReSignOnRoutines {
    std::function<void()> renewSession;
    std::function<void()> checkSystemNotices;  // CheckSystemNotices(SysCode)
    std::function<void()> startNoticeTimer;
};
ReSignOnRoutines &reSignOnRoutines();
