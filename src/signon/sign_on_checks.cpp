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
#include "session/sign_on_state.h"
#include "session/text_helpers.h"
#include "signon/version_check.h"

namespace {

// --- statements --------------------------------------------------------------------------
// The signed-on user is the active employee whose upper-cased login number is :login.
const QString kActiveEmployee =
    QStringLiteral("SELECT e.YGBH00 FROM BM_YGBM00 e WHERE e.CZBZ00 = '1' AND upper(e.XKH000) = :login");

// Departments of the system's kinds that the user holds a right for, in the right's order.
const QString kDeptsOfKinds = QStringLiteral(
    "SELECT a.BMMC00, a.BMBH00 FROM BM_BMBM00 a"
    " JOIN VW_XT_YHBMQX r ON r.BMBH00 = a.BMBH00"
    " WHERE a.FLAG00 = '1'"
    " AND a.BMXZ00 = ANY (regexp_split_to_array(CAST(:kinds AS text), ''))"
    " AND r.XTDM00 = :system AND r.YGBH00 IN (%1)");
const QString kDeptsOfKindsOrder = QStringLiteral(" ORDER BY r.PLXH00, a.BH0000");
const QString kDeptLimit = QStringLiteral(" AND a.BMBH00 = ANY (CAST(string_to_array(CAST(:deptLimit AS text), ',') AS integer[]))");
const QString kDeptOnly = QStringLiteral(" AND a.BMBH00 = ANY (CAST(string_to_array(CAST(:deptOnly AS text), ',') AS integer[]))");
// Without kinds only the user's own department.
const QString kOwnDept = QStringLiteral(
    "SELECT a.BMMC00, a.BMBH00 FROM BM_BMBM00 a"
    " WHERE a.FLAG00 = '1'"
    " AND a.BMBH00 IN (SELECT e.BMBH00 FROM BM_YGBM00 e WHERE e.CZBZ00 = '1' AND upper(e.XKH000) = :login)");
const QString kOwnDeptOrder = QStringLiteral(" ORDER BY a.BH0000");
const QString kDeptHospital = QStringLiteral(" AND a.YYID00 = :hospital");

// A group right of the system for one of the user's groups, or a module of the system.
const QString kSystemRights = QStringLiteral(
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM XT_ZBQX00 q JOIN VW_XT_YHZB00 g ON g.ZBDM00 = q.ZBDM00"
    "                         WHERE q.XTDM00 = :system AND g.YGBH00 IN (%1))"
    " OR EXISTS (SELECT 1 FROM VW_XT_YHMKQX m WHERE m.XTDM00 = :system AND m.YGBH00 IN (%1))"
    " THEN 1 ELSE 0 END");

const QString kEmployeeNames = QStringLiteral("SELECT ZWXM00, XKH000 FROM BM_YGBM00 WHERE YGBH00 = :user");
const QString kEmployeeLogin = QStringLiteral("SELECT XKH000 FROM BM_YGBM00 WHERE YGBH00 = :user");
// The server has no host-name function; its address stands for it (none over a local socket).
const QString kInstance = QStringLiteral("SELECT current_database() AS INSTANCE_NAME, host(inet_server_addr()) AS HOST_NAME");
const QString kDeptKinds = QStringLiteral("SELECT BBXH00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = :system");

// Sessions of the user still alive that signed on to this system in the last seven days. A
// session counts once: a sign-on retried after a refused workstation check, or a switch of
// user within the session, is no second one.
const QString kLiveSignOns = QStringLiteral(
    "SELECT count(DISTINCT trim(x.JCID00)) FROM XT_XTRZ00 x"
    " WHERE x.YGBH00 = :user"
    " AND x.DLRQ00 >= to_char(clock_timestamp()::timestamp(0) - interval '7 days', 'YYYYMMDD')"
    " AND x.XTDM00 = :system"
    " AND EXISTS (SELECT 1 FROM pg_stat_activity s WHERE s.pid::text = trim(x.JCID00))");
const QString kCreationDate = QStringLiteral(
    "SELECT (SELECT b.CZRQ00 FROM BM_BRXXB0 b WHERE b.BRID00 = a.BRID00 LIMIT 1) AS YHCJRQ"
    " FROM BM_YGBM00 a WHERE a.YGBH00 = :user");

const QString kWarningCaption = QStringLiteral("警告");
const QString kSimultaneousLimit = QStringLiteral("XT_SFKQXZDLCS");
const QString kPasswordPolicy = QStringLiteral("XT_SFKQMMQDYZ");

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
        const int n = entry.trimmed().toInt(&ok);
        if (ok)
            numbers << QString::number(n);
    }
    return numbers.join(u',');
}

bool isStrongPassword(const QString &password) { return password.size() > 7 || CountCharClasses(password) > 2; }

}  // namespace

QValidator::State KeyFilterValidator::validate(QString &input, int &) const
{
    for (const QChar c : input)
        if (!m_admits(c))
            return Invalid;
    return Acceptable;
}

QList<SignOnDept> QuerySignOnDepts(const QString &loginName, const QString &allowedDeptKinds)
{
    SqlParams params{{QStringLiteral("login"), loginName}};
    QString sql;
    if (!allowedDeptKinds.isEmpty()) {
        sql = kDeptsOfKinds.arg(kActiveEmployee);
        params.insert(QStringLiteral("kinds"), allowedDeptKinds);
        params.insert(QStringLiteral("system"), SysCode);
        const LoginProfile &p = Profile();
        if (!p.loginDeptLimit.trimmed().isEmpty()) {
            sql += kDeptLimit;
            params.insert(QStringLiteral("deptLimit"), numberList(p.loginDeptLimit));
        }
        if (p.deptOnly != u"0") {
            sql += kDeptOnly;
            params.insert(QStringLiteral("deptOnly"), numberList(p.deptOnly));
        }
    } else {
        sql = kOwnDept;
    }
    if (!Profile().loginHospitalId.isEmpty()) {
        sql += kDeptHospital;
        params.insert(QStringLiteral("hospital"), Profile().loginHospitalId);
    }
    sql += allowedDeptKinds.isEmpty() ? kOwnDeptOrder : kDeptsOfKindsOrder;

    QSqlQuery q = frmDB()->open(sql, params);
    QList<SignOnDept> depts;
    while (q.next())
        depts.append({q.value(0).toString(), q.value(1).toString()});
    return depts;
}

bool HoldsSystemRights(const QString &loginNumber)
{
    const QVariant held = frmDB()->queryValue(kSystemRights.arg(kActiveEmployee),
                                              {{QStringLiteral("system"), SysCode},
                                               {QStringLiteral("login"), loginNumber.trimmed().toUpper()}});
    return held.toInt() == 1;
}

void ReadUserNames(const QString &userId)
{
    QSqlQuery names = frmDB()->open(kEmployeeNames, {{QStringLiteral("user"), userId.trimmed().toLongLong()}});
    const bool found = names.next();
    CurUserName = found ? names.value(0).toString().trimmed() : QString();
    CurLoginNo = found ? names.value(1).toString().trimmed() : QString();
}

void ReadServerInstance()
{
    QSqlQuery q = frmDB()->open(kInstance);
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
    QSqlQuery q = frmDB()->open(kDeptKinds, {{QStringLiteral("system"), sysCode}});
    return q.next() ? q.value(1).toString().trimmed() : QString();
}

QString EmployeeLoginNumber(int employee)
{
    return frmDB()->queryValue(kEmployeeLogin, {{QStringLiteral("user"), employee}}).toString().trimmed();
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
    const double limit = TextToNumber(SysParameter()->GetCS(kSimultaneousLimit, QStringLiteral("0")));
    if (limit <= 0)
        return true;
    const double count = TextToNumber(
        QueryFirstValue(kLiveSignOns, {{QStringLiteral("user"), CurUserId.toLongLong()}, {QStringLiteral("system"), SysCode}}));
    if (limit >= count)
        return true;
    ShowMsgBox(QStringLiteral("超过系统允许同时登录单个子系统的最大次数！"), kWarningCaption, QMessageBox::Critical);
    return false;
}

bool MeetsPasswordPolicy(QWidget *parent, const QString &password)
{
    const QString policy = SysParameter()->GetCS(kPasswordPolicy, QStringLiteral("N"));
    if (GetTokenByDelimiter(policy, QStringLiteral("|"), 1) != u"Y")
        return true;
    const QString created = QueryFirstValue(kCreationDate, {{QStringLiteral("user"), CurUserId.toLongLong()}});
    if (created < GetTokenByDelimiter(policy, QStringLiteral("|"), 2))
        return true;
    if (isStrongPassword(password))
        return true;

    TfrmChangePasswd change(parent);
    change.setOldPassword(password);
    execPasswordDialog(change);
    if (isStrongPassword(CurPassword))
        return true;
    ShowMsgBox(QStringLiteral("口令修改失败！"), kWarningCaption, QMessageBox::Critical);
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
