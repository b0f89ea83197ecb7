/*
 * Looks up what a sign-on needs from the database and applies the rules that can still refuse it.
 * Queries go through the data module with named parameters, and several results land in session
 * globals such as CurUserName and DbHostName instead of being returned. The session limit and the
 * password policy work on CurUserId, so it must be set before either is called. A table turns
 * check results into what the dialogs do next: login mode, message, editable user field and card
 * polling.
 */
#include "signon/sign_on_checks.h"

#include <cmath>

#include <QLineEdit>
#include <QTimer>

#include <QSqlQuery>
#include <QStringList>

#include "data/data_module.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "signon/password_check.h"
#include "signon/password_dialogs.h"
#include "signon/signon_sql.h"
#include "session/sign_on_state.h"
#include "session/text_helpers.h"
#include "signon/version_check.h"

namespace {

const QString kCheckWarningCaption = QStringLiteral("警告");

// The rows that let the user type stop the card poll with 0, the others keep it running. WrongPin,
// for example, sets mode "1", keeps the user's field closed and polls again after 2000 ms.
const CheckOutcome kOutcomes[] = {
    {check_result::UnknownLogin, "0", "用户名错误！", true, 0},
    {check_result::NoSystemOrConnection, nullptr, "用户名或密码错误！", true, 0},
    {check_result::NoCardHolder, "1", "不是合法的员工卡！", false, card_poll::FirstMs},
    {check_result::WrongPassword, "0", "密码错误！", true, 0},
    {check_result::WrongPin, "1", "密码错误！", false, card_poll::AgainMs},
    {check_result::NoCardHolderCardOnly, "2", "不是合法的员工卡！", false, card_poll::FirstMs},
};

// A comma list of department numbers as bound text: only whole numbers are kept, so a list
// that names none admits no department rather than all.
QString numberList(const QString &list)
{
    QStringList numbers;
    for (const QString &entry : list.split(u',')) {
        bool ok = false;
        // "3, x,7" becomes "3,7": dropping what is no number keeps the text castable to the
        // integer array in signOnDepts().
        const int n = entry.trimmed().toInt(&ok);
        if (ok)
            numbers << QString::number(n);
    }
    return numbers.join(u',');
}

// Eight characters pass whatever they are; a shorter password needs at least three character
// classes.
bool isStrongPassword(const QString &password) { return password.size() > 7 || CountCharClasses(password) > 2; }

}  // namespace

// Invalid, unlike Intermediate, makes the line edit refuse the change at once. An empty text
// passes, so a missing entry must be caught elsewhere.
QValidator::State KeyFilterValidator::validate(QString &input, int &) const
{
    for (const QChar c : input)
        if (!m_admits(c))
            return Invalid;
    return Acceptable;
}

QList<SignOnDept> QuerySignOnDepts(const QString &loginName, const QString &allowedDeptKinds)
{
    const LoginProfile &p = Profile();
    signon_sql::SignOnDeptFilter filter;
    // Each flag below is set together with its parameter, because signOnDepts() writes a
    // placeholder only for the parts switched on; the two must stay in step.
    SqlParams params{{QStringLiteral("login"), loginName}};
    if (!allowedDeptKinds.isEmpty()) {
        filter.byKinds = true;
        params.insert(QStringLiteral("kinds"), allowedDeptKinds);
        params.insert(QStringLiteral("system"), SysCode);
        if (!p.loginDeptLimit.trimmed().isEmpty()) {
            filter.deptLimit = true;
            params.insert(QStringLiteral("deptLimit"), numberList(p.loginDeptLimit));
        }
        // Only the exact text "0" leaves this limit off. An empty value switches it on with an
        // empty list, which matches no department.
        if (p.deptOnly != u"0") {
            filter.deptOnly = true;
            params.insert(QStringLiteral("deptOnly"), numberList(p.deptOnly));
        }
    }
    if (!p.loginHospitalId.isEmpty()) {
        filter.hospital = true;
        params.insert(QStringLiteral("hospital"), p.loginHospitalId);
    }

    QSqlQuery q = RequireDataModule().open(signon_sql::signOnDepts(filter), params);
    QList<SignOnDept> depts;
    while (q.next())
        depts.append({q.value(0).toString(), q.value(1).toString()});
    return depts;
}

bool HoldsSystemRights(const QString &loginNumber)
{
    const QVariant held = RequireDataModule().queryValue(signon_sql::SystemRights,
                                                         {{QStringLiteral("system"), SysCode},
                                                          {QStringLiteral("login"), loginNumber.trimmed().toUpper()}});
    // Anything but 1, a null value included, counts as no right.
    return held.toInt() == 1;
}

void ReadUserNames(const QString &userId)
{
    QSqlQuery names =
        RequireDataModule().open(signon_sql::EmployeeNames, {{QStringLiteral("user"), userId.trimmed().toLongLong()}});
    const bool found = names.next();
    // Both names are overwritten even when no row is found, so those of an earlier user cannot
    // remain.
    CurUserName = found ? names.value(0).toString().trimmed() : QString();
    CurLoginNo = found ? names.value(1).toString().trimmed() : QString();
}

void ReadServerInstance()
{
    QSqlQuery q = RequireDataModule().open(signon_sql::ServerInstance);
    // Cleared first so that a missing row or an empty host leads to the fallback name below, not
    // to the host of an earlier call.
    DbHostName.clear();
    if (q.next()) {
        DbInstanceName = q.value(0).toString();
        DbHostName = q.value(1).toString();
    }
    if (DbHostName.isEmpty())
        DbHostName = QStringLiteral("HIS");
}

QString ReadDeptKinds(const QString &sysCode)
{
    QSqlQuery q = RequireDataModule().open(signon_sql::SystemDeptKinds, {{QStringLiteral("system"), sysCode}});
    return q.next() ? q.value(1).toString().trimmed() : QString();
}

QString EmployeeLoginNumber(int employee)
{
    return RequireDataModule()
        .queryValue(signon_sql::LoginNumberOfEmployee, {{QStringLiteral("user"), employee}})
        .toString()
        .trimmed();
}

const CheckOutcome *checkOutcome(int result)
{
    for (const CheckOutcome &o : kOutcomes)
        if (o.result == result)
            return &o;
    return nullptr;
}

bool WithinSignOnLimit()
{
    const double limit = TextToNumber(SysParameter()->GetCS(Param::XT_SFKQXZDLCS));
    // An empty, non-numeric, zero or negative parameter switches the limit off.
    if (limit <= 0)
        return true;
    const double count = TextToNumber(
        QueryFirstValue(signon_sql::LiveSignOns, {{QStringLiteral("user"), CurUserId.toLongLong()}, {QStringLiteral("system"), SysCode}}));
    // The limit itself is still allowed: with a limit of 2, a count of 2 passes and 3 is refused.
    if (limit >= count)
        return true;
    ShowMsgBox(QStringLiteral("超过系统允许同时登录单个子系统的最大次数！"), kCheckWarningCaption, QMessageBox::Critical);
    return false;
}

bool MeetsPasswordPolicy(QWidget *parent, const QString &password)
{
    const QString policy = SysParameter()->GetCS(Param::XT_SFKQMMQDYZ);
    if (GetTokenByDelimiter(policy, QStringLiteral("|"), 1) != u"Y")
        return true;
    const QString created = QueryFirstValue(signon_sql::EmployeeCreationDate, {{QStringLiteral("user"), CurUserId.toLongLong()}});
    // This compares text, not dates, so both values must be written alike, with the year first.
    // Accounts created before the policy's second part are exempt.
    if (created < GetTokenByDelimiter(policy, QStringLiteral("|"), 2))
        return true;
    if (isStrongPassword(password))
        return true;

    TfrmChangePasswd change(parent);
    change.setOldPassword(password);
    execPasswordDialog(change);
    // The verdict rests on CurPassword, not on how the dialog was closed, so a cancelled change or
    // another weak password is judged by the same rule.
    if (isStrongPassword(CurPassword))
        return true;
    ShowMsgBox(QStringLiteral("口令修改失败！"), kCheckWarningCaption, QMessageBox::Critical);
    return false;
}

bool IsCardLoginMode() { return LoginMode == u"1" || LoginMode == u"2"; }

void FocusAndSelect(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

void RestartTimer(QTimer *timer, int intervalMs)
{
    // Starting a running timer begins its countdown anew, so the full interval counts from this
    // call.
    timer->setInterval(intervalMs);
    timer->start();
}

double TextToNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}
