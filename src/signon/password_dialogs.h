#pragma once
// Password change, confirmation and expiry, under the password policy.
//
// Both dialogs keep their logic in public handlers (btnYesClick, Button1Click, ...) that work
// without exec(): tests set the fields and call them. Dialogs shown modally from here run
// through execPasswordDialog, where a test may install a driver that plays the person.
#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TfrmDB;

// The password policy XT_SFKQMMQDYZ, "switch|yyyymmdd": with the switch "Y", accounts created
// on or after the date (creation date text not less than it) need new passwords of at least
// 8 characters in 3 character classes.
struct PasswordPolicy {
    bool switchedOn = false;
    QString startDate;

    static PasswordPolicy fromParameter(const QString &value);
    // The policy of the parameter store (default "N").
    static PasswordPolicy current();
    bool appliesTo(const QString &creationDate) const;
    // The refusal text for a new password under the policy; empty when it passes.
    static QString refusal(const QString &password);
};

// The account's creation date (czrq00 of its person record, yyyymmdd); empty without one.
QString AccountCreationDate(TfrmDB &db, const QString &userId);

// "弱", "中", "强" or empty, by length and CountCharClasses of the trimmed password.
QString PasswordStrengthWord(const QString &password);

// Runs a dialog modally and returns its result: exec(), or, while a test has installed a
// driver, the driver (which fills fields and calls the handlers) and then the dialog's result.
using PasswordDialogDriver = std::function<void(QDialog &)>;
// Returns the driver installed before; an empty driver restores exec().
PasswordDialogDriver setPasswordDialogDriver(PasswordDialogDriver driver);
int execPasswordDialog(QDialog &dialog);

// TfrmChangePasswd: changes the login password, the card PIN (login type "IC") or the second
// password of the signed-on user CurUserId.
class TfrmChangePasswd : public QDialog {
    Q_OBJECT
public:
    enum class Target { LoginPassword, CardPin, SecondPassword };

    // `db` null: the shared data module.
    explicit TfrmChangePasswd(QWidget *parent = nullptr, TfrmDB *db = nullptr);

    // The sign-on puts the password just typed here when the policy demands a stronger one.
    void setOldPassword(const QString &password);
    Target target() const;
    QString strengthWord() const;
    bool strengthVisible() const;

    // edtNewPasswd changed: the strength display.
    void edtNewPasswdChange();
    // btnYes: checks, writes and commits; true when the password was changed (the dialog is
    // then accepted). Every refusal is a message and leaves the dialog open.
    bool btnYesClick();
    void BtnCancelClick();

protected:
    // Enter in an edit moves on to the next control instead of pressing a button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void applyParameters();
    bool oldPasswordMatches(const QString &oldPassword) const;
    void refuse(const QString &text);

    TfrmDB *m_db;
    QLineEdit *edtOldPasswd = nullptr;
    QLineEdit *edtNewPasswd = nullptr;
    QLineEdit *edtAgainPasswd = nullptr;
    QLabel *lblMM = nullptr;
    QLabel *lblMMQD = nullptr;
    QRadioButton *RBtnDLMM = nullptr;
    QRadioButton *RBtnPWD2 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *BtnCancel = nullptr;
};

// TFrmConfirmpasswd: sets a new login password when the old one has expired (mode 1).
class TFrmConfirmpasswd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfirmpasswd(int mode, QWidget *parent = nullptr, TfrmDB *db = nullptr);

    int mode() const { return m_mode; }
    // 1 when a new password was set in this showing, else 0.
    int resultFlag() const { return m_resultFlag; }

    // Button1: checks (equal, not empty, the policy), writes, commits; true when set.
    bool Button1Click();
    // Button2: closes once a password was set; otherwise asks for one first.
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void refuse(const QString &text);

    TfrmDB *m_db;
    int m_mode;
    int m_resultFlag = 0;
    QStackedWidget *PageControl1 = nullptr;
    QLineEdit *edtNewPasswd = nullptr;
    QLineEdit *edtAgainPasswd = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

// Opens the password-change dialog (main window menu).
void ShowChangePassword();
// 1 when the password is still valid or was renewed; 0 when the user left without renewing it.
// Throws std::runtime_error for a DLXTMMXQ that is no whole number or an unreadable MMQRRQ.
int CheckPasswordExpiry();
// Opens the confirmation dialog; mode 1 shows the page for setting a new password. Returns the
// dialog's result flag.
int ShowConfirmPassword(int mode);
