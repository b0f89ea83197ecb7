/*
 * Builds the three sign-on fields and carries out the steps two dialogs share, from probing the
 * login mode to ending the program. The probe decides whether the user types his login number or a
 * card supplies it; a card read then fills the user's field, and the outcome of a check sets
 * LoginMode and the poll timer. The functions keep no state of their own: they work on the
 * caller's widgets, timer and attempt counter and on the session globals.
 */
#include "signon/sign_on_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <exception>

#include "session/message_service.h"
#include "session/sign_on_state.h"
#include "signon/card_reader.h"
#include "signon/login_dialog.h"
#include "signon/login_log.h"
#include "signon/password_check.h"
#include "signon/sign_on_checks.h"

SignOnFields CreateSignOnFields(QWidget *dialog)
{
    SignOnFields f;
    f.user = new QLineEdit(dialog);
    f.user->setObjectName(QStringLiteral("edtUser"));
    // The field owns its validator, so both are freed together. The key filter is passed as a
    // plain function pointer and therefore has to be a static member.
    f.user->setValidator(new KeyFilterValidator(&TfrmLogin::edtUserKeyPress, f.user));
    f.password = new QLineEdit(dialog);
    f.password->setObjectName(QStringLiteral("edtPasswd"));
    f.password->setEchoMode(QLineEdit::Password);
    f.password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    f.password->setValidator(new KeyFilterValidator(&TfrmLogin::edtPasswdKeyPress, f.password));
    f.dept = new QComboBox(dialog);
    f.dept->setObjectName(QStringLiteral("cmbDept"));
    return f;
}

QGridLayout *SignOnFieldGrid(QWidget *dialog, const SignOnFields &fields)
{
    // The grid has no parent yet; the caller must put it into a layout or a widget, which then
    // owns it.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名"), dialog), 0, 0);
    grid->addWidget(fields.user, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("口  令"), dialog), 1, 0);
    grid->addWidget(fields.password, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("部  门"), dialog), 2, 0);
    grid->addWidget(fields.dept, 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

bool IsFieldExit(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is valid only after the type test above. Opening a popup, such as a context menu or
    // the department list, does not count as leaving the field.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void SetUserFieldLook(QLineEdit *user, bool editable, QPalette::ColorRole readOnlyRole)
{
    user->setReadOnly(!editable);
    QPalette p = user->palette();
    // The colour comes from the application's palette, not the field's own, so the normal
    // background returns after any number of switches.
    p.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : readOnlyRole));
    user->setPalette(p);
}

void FillDeptChoices(QComboBox *dept, QStringList &codes, const QString &loginName, const QString &allowedDeptKinds)
{
    // The query runs before anything is cleared, so an error it raises leaves the old list and its
    // codes intact. Afterwards position i in `codes` belongs to item i of the box.
    const QList<SignOnDept> depts = QuerySignOnDepts(loginName, allowedDeptKinds);
    dept->clear();
    codes.clear();
    for (const SignOnDept &d : depts) {
        dept->addItem(d.name);
        codes << d.code;
    }
}

// An empty list is never valid, even with an empty current text, because nothing is found.
bool DeptChoiceValid(const QComboBox *dept) { return dept->findText(dept->currentText(), Qt::MatchExactly) >= 0; }

void FillUserAndDeptGlobals(const QComboBox *dept, const QStringList &codes)
{
    ReadUserNames(CurUserId);
    CurDeptName = dept->currentText().trimmed();
    // The search uses the untrimmed text, as the items hold the names untrimmed. Without a match
    // the first code is taken, and value() gives an empty string when there are no codes.
    const int index = dept->findText(dept->currentText(), Qt::MatchExactly);
    CurDeptNo = codes.value(index < 0 ? 0 : index);
}

ProbedMode ApplyProbedMode(int mode, const SignOnFields &fields, QPalette::ColorRole readOnlyRole)
{
    if (mode == check_result::UnknownLogin) {
        LoginMode = QStringLiteral("0");
        SetUserFieldLook(fields.user, true, readOnlyRole);
        FocusAndSelect(fields.user);
        return ProbedMode::UserTypes;
    }
    if (mode == check_result::NoSystemOrConnection)
        return ProbedMode::NoConnection;
    if (mode == check_result::NoCardHolder || mode == check_result::NoCardHolderCardOnly) {
        // The missing card holder itself tells the mode: one result stands for card with PIN, the
        // other for card alone. Any result not handled here leaves LoginMode and the fields as
        // they are.
        LoginMode = mode == check_result::NoCardHolder ? QStringLiteral("1") : QStringLiteral("2");
        SetUserFieldLook(fields.user, false, readOnlyRole);
        FocusAndSelect(fields.password);
    }
    return ProbedMode::Known;
}

int ReadCardIntoFields(QWidget *dialog, const SignOnFields &fields, QPushButton *ok, QTimer *poll, int retryMs)
{
    ok->setEnabled(false);
    // The poll stays off after a successful read; only a failed one restarts it here, and then the
    // confirm button also stays disabled.
    poll->stop();
    fields.password->setFocus();
    if (dialog->isVisible())
        dialog->repaint();  // the disabled button shows while the reader works
    int holder = 0;
    QString kmh, patientId;
    if (!ReadLoginCard(QStringLiteral("0"), CardNumber, holder, kmh, patientId)) {
        RestartTimer(poll, retryMs);
        return -1;
    }
    const QString loginNumber = EmployeeLoginNumber(holder);
    fields.user->setText(loginNumber);
    // A holder without a login number leaves the field empty and open for typing, yet his employee
    // number is still returned.
    SetUserFieldLook(fields.user, loginNumber.isEmpty(), QPalette::Window);
    ok->setEnabled(true);
    return holder;
}

const CheckOutcome *ApplyCheckOutcome(int result, QTimer *poll)
{
    // A null `loginMode` in the row keeps the current mode.
    const CheckOutcome *o = checkOutcome(result);
    if (!o) {
        poll->stop();
        return nullptr;
    }
    if (o->loginMode)
        LoginMode = QString::fromLatin1(o->loginMode);
    if (o->cardPollMs > 0)
        RestartTimer(poll, o->cardPollMs);
    else
        poll->stop();
    return o;
}

bool StartPasswordAttempt(const SignOnFields &fields, int &attempts, bool &tooMany)
{
    tooMany = false;
    if (fields.user->text().trimmed().isEmpty()) {
        FocusAndSelect(fields.user);
        return false;
    }
    // A blank password is not counted but still returns true. The counter goes up before the
    // comparison: from 4 to 5 the attempt goes on, from 5 to 6 it is refused.
    if (!fields.password->text().trimmed().isEmpty() && ++attempts > MaxSignOnAttempts) {
        ShowError(QStringLiteral("五次登录不成功,退出系统!"));
        tooMany = true;
        return false;
    }
    return true;
}

void EndSignOnProgram(bool closeSession)
{
    if (closeSession) {
        try {
            CloseSession();
        } catch (const std::exception &) {
            // The program ends either way; the records stay as they are.
        }
    }
    // Cleared before termination starts, so the sign-on already counts as refused by then.
    LoginAccepted = false;
    TerminateApplication();
}
