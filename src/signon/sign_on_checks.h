#pragma once
// What the sign-on dialog and the lock and switch-user dialog share: the key filter of their
// fields, the department list, the system-rights check, the user's names, the server's
// instance, what a check result does to the dialog, and the limit of simultaneous sign-ons and
// the password policy that a confirmation applies.
#include <QList>
#include <QString>
#include <QValidator>

#include <exception>

#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

class QLineEdit;
class QTimer;
class QWidget;

namespace card_poll {
inline constexpr int FirstMs = 300;   // the first reads after the dialog opened or a bad card
inline constexpr int AgainMs = 2000;  // while no card is in the reader
}  // namespace card_poll

// Five password attempts are checked; the sixth ends the program.
// An empty text counts as 0, a text that is no number gives 0.
double TextToNumber(const QString &text);

inline constexpr int MaxSignOnAttempts = 5;
// An employee number that never signs on.
inline constexpr int NoEmployee = 99999999;

// Admits a text only when every character passes the field's key filter, so pasted text obeys
// the same rule as typed text.
class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(bool (*admits)(QChar), QObject *parent) : QValidator(parent), m_admits(admits) {}
    State validate(QString &input, int &) const override;

private:
    bool (*m_admits)(QChar);
};

struct SignOnDept {
    QString name;  // BMMC00
    QString code;  // BMBH00
};

// The departments the user of `loginName` (upper case) may sign on for, in the order offered.
// With the system's department kinds: those of the kinds that the user holds a right for,
// narrowed by the profile's department limits; without kinds: the user's own department. The
// profile's hospital narrows both.
QList<SignOnDept> QuerySignOnDepts(const QString &loginName, const QString &allowedDeptKinds);

// True when the active employee with this login number holds the system SysCode, through a
// group right or a module.
bool HoldsSystemRights(const QString &loginNumber);

// CurUserName and CurLoginNo of the employee `userId`; empty when there is none.
void ReadUserNames(const QString &userId);

// DbInstanceName and DbHostName of the server in use.
void ReadServerInstance();

// The department kinds of the system (XT_YYXT00.BMXZ00), one character each.
QString ReadDeptKinds(const QString &sysCode);

// The login number of an employee (a card's holder); empty when there is none.
QString EmployeeLoginNumber(int employee);

// What a check result does to the sign-on dialogs.
struct CheckOutcome {
    int result;
    const char *loginMode;  // nullptr: unchanged
    const char *text;
    bool userEditable;
    int cardPollMs;         // 0: polling stops
};
// The handling of `result`; nullptr for a result without its own (an employee number, or a
// failure that shows nothing of its own).
const CheckOutcome *checkOutcome(int result);

// The limit XT_SFKQXZDLCS on live sessions of the signed-on user CurUserId. False, after the
// message, when the user holds more than the limit; the caller ends the program.
bool WithinSignOnLimit();

// The password policy XT_SFKQMMQDYZ for CurUserId signed on with `password`: a weak password
// of an account the policy covers must be changed at once (the change dialog opens on
// `parent`). False, after the message, when it was not; the caller ends the program.
bool MeetsPasswordPolicy(QWidget *parent, const QString &password);

// --- small pieces the sign-on and lock dialogs share ---------------------------------
// Runs a handler's body; an error it raises is shown instead of escaping the event loop, a
// database error in the error dialog with its statement in the details.
template <typename F>
void RunGuarded(F &&body)
{
    try {
        body();
    } catch (const DbError &e) {
        ShowErrorMessage(AppTitle, e.message(), e.details());
    } catch (const std::exception &e) {
        ShowMsgBox(QString::fromUtf8(e.what()), AppTitle, QMessageBox::Critical);
    }
}
// The login mode reads a card ("1" with PIN, "2" alone).
bool IsCardLoginMode();
void FocusAndSelect(QLineEdit *edit);
void RestartTimer(QTimer *timer, int intervalMs);
