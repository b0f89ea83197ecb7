#pragma once
// Reviewer confirmation: before a sensitive screen runs, a second employee confirms with his
// own login number and password (or with his employee card when the workstation signs on by
// card). He must not be the signed-on user and must hold the screen's module right.
//
// A reviewer always proves a secret: the password is checked whatever login mode the system
// has (card alone included), and a card read asks its PIN where the system's mode wants one.
// Confirming only reads: it never writes the reviewer's password rows, never shows a password.
//
// On every refusal the reviewer number is -1, the department -1, and the name and remark are
// empty, so nothing of an earlier reviewer can be logged. A result true with the number -1
// means review is switched off: nobody confirmed, and nothing is to be countersigned.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Shared results; the screens pass them as the output arguments.
extern int ReviewerId;              // employee number, -1 when none
extern QString ReviewerName;        // ZWXM00
extern int ReviewerDept;            // BMBH00, -1 when none
extern QString ReviewerReason;      // the remark
extern QString ReviewerConfirmed;   // "Y" when the last reviewer dialog was confirmed, else "N"

// Switched off ("N") by the system parameter ZH_YPXHPMSFXYSH; a parameter named after the
// module with the value "S" admits only reviewers of user group "00". Both through the store.
bool CheckReviewer(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                   int &reviewerId, QString &reviewerName);
// The same without the switch and without the group restriction.
bool CheckReviewerAlways(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                         int &reviewerId, QString &reviewerName);
// As CheckReviewerAlways, with the reviewer's department and a remark that must not be empty.
bool CheckReviewerWithDept(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                           const QString &remarkLabel, int &reviewerId, QString &reviewerName, int &reviewerDept,
                           QString &remark);
// Errors of the employee lookup and of the secret check reach the caller as DbError (the outputs
// are already those of a refusal); errors of the rights test count as no right.

// TfrmYF_UserCheck: reviewer and password. Created, shown modally and freed by the routines;
// its logic lies in the handlers, which work without exec().
class TfrmYF_UserCheck : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYF_UserCheck(QWidget *parent = nullptr);

    void setReviewerLabel(const QString &text);
    QString reviewerLabel() const;
    // Card path: the holder's login number stands in EdtUser, read-only; the password edit
    // takes the card's PIN when `pinWanted`, else it is disabled.
    void setCardHolder(const QString &loginNumber, bool pinWanted);

    QString userText() const;
    QString passwordText() const;
    virtual QString remarkText() const { return {}; }
    void clearPassword();

    // --- handlers -------------------------------------------------------------------------
    // Clears the login number (the card holder's stays) and the password, focuses the first
    // field to fill. Runs whenever the dialog becomes active.
    void FormActivate();
    // Enter moves on; true when the key was handled.
    bool EdtUserKeyDown(int key);
    // Enter confirms (TfrmYF_UserCheck1: moves on to the remark).
    virtual bool EdtPasswdKeyDown(int key);
    void BtnConfirmClick();
    void BtnCancelClick();

protected:
    TfrmYF_UserCheck(bool withRemark, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

    QLabel *LbUser = nullptr;
    QLabel *lblBZ = nullptr;
    QLineEdit *EdtUser = nullptr;
    QLineEdit *EdtPasswd = nullptr;
    QLineEdit *EdtBZ = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void buildWidgets(bool withRemark);
    void connectSignals();

    QString m_cardHolder;
    bool m_cardPath = false;
};

// TfrmYF_UserCheck1: the same with a remark row.
class TfrmYF_UserCheck1 : public TfrmYF_UserCheck {
    Q_OBJECT
public:
    explicit TfrmYF_UserCheck1(QWidget *parent = nullptr);

    void setRemarkLabel(const QString &text);
    QString remarkLabel() const;
    QString remarkText() const override;

    bool EdtPasswdKeyDown(int key) override;
    bool EdtBZKeyDown(int key);
};

// Runs a reviewer dialog modally: exec(), or, while a test has installed a driver, the dialog's
// activation and then the driver (which fills fields and calls the handlers).
using ReviewerDialogDriver = std::function<void(TfrmYF_UserCheck &)>;
// Returns the driver installed before; an empty driver restores exec().
ReviewerDialogDriver setReviewerDialogDriver(ReviewerDialogDriver driver);

// Reads an employee card for the card path: true for a valid card, with its number and holder
// (the reason of a failure is already reported). Defaults to ReadLoginCard; tests replace it.
using ReviewerCardReader = std::function<bool(QString &cardNumber, int &employeeNumber)>;
// Returns the reader installed before; an empty reader restores the default.
ReviewerCardReader setReviewerCardReader(ReviewerCardReader reader);
