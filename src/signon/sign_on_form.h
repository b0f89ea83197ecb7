#pragma once
// What the sign-on dialog (TfrmLogin) and the lock and switch-user dialog (TfrmLogout) do
// alike: their three fields, leaving a field, the department list, the probe of the login mode,
// the employee card, a check's outcome and the start of a password attempt.
#include <QPalette>
#include <QString>
#include <QStringList>

class QComboBox;
class QEvent;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
struct CheckOutcome;

struct SignOnFields {
    QLineEdit *user = nullptr;      // edtUser: letters and digits
    QLineEdit *password = nullptr;  // edtPasswd: printable ASCII without quotes and backslash
    QComboBox *dept = nullptr;      // cmbDept
};
// The fields with their names and key filters, and their grid under the labels 用户名, 口  令
// and 部  门.
SignOnFields CreateSignOnFields(QWidget *dialog);
QGridLayout *SignOnFieldGrid(QWidget *dialog, const SignOnFields &fields);

// A field's focus went to another control of the dialog: not to a message box or another
// window for a while.
bool IsFieldExit(const QEvent *event);

// The user's field as editable or read-only, its back in the palette's `readOnlyRole` then.
void SetUserFieldLook(QLineEdit *user, bool editable, QPalette::ColorRole readOnlyRole);

// The departments `loginName` may sign on for into the list, their codes into `codes`.
void FillDeptChoices(QComboBox *dept, QStringList &codes, const QString &loginName, const QString &allowedDeptKinds);
// The chosen department is one of the list.
bool DeptChoiceValid(const QComboBox *dept);
// CurUserName, CurLoginNo of CurUserId and CurDeptName, CurDeptNo of the chosen department.
void FillUserAndDeptGlobals(const QComboBox *dept, const QStringList &codes);

// What the probe check ("0", "0") told of the login mode: LoginMode set and the user's field
// made editable (typed login) or not (card modes).
enum class ProbedMode { Known, UserTypes, NoConnection };
ProbedMode ApplyProbedMode(int mode, const SignOnFields &fields, QPalette::ColorRole readOnlyRole);

// Reads the employee card: the confirm button is off while the reader works, and the poll
// starts again after `retryMs` when there is no card. The holder, or -1; the holder's login
// number goes into the user's field.
int ReadCardIntoFields(QWidget *dialog, const SignOnFields &fields, QPushButton *ok, QTimer *poll, int retryMs);

// A check's outcome on the login mode and the card poll; nullptr (the poll stopped) for a
// result without one.
const CheckOutcome *ApplyCheckOutcome(int result, QTimer *poll);

// The start of a password check: false when there is no user (the user's field is focused) or
// the attempts are used up ("五次登录不成功,退出系统!" shown; the caller ends the program, told by
// `tooMany`).
bool StartPasswordAttempt(const SignOnFields &fields, int &attempts, bool &tooMany);

// Signs the session off (when `closeSession`) and ends the program after a refusal.
void EndSignOnProgram(bool closeSession);
