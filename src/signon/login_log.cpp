/*
 * Records a sign-on in the database and releases at the end what it claimed. WriteLoginLog inserts
 * a log row and keeps its number in LoginLogNo, which stampSignOff needs later.
 * CheckMachineAndWindow decides whether this workstation may be used and settles the service
 * window; CloseSession gives both back. The window is held in g_currentWindow between sign-ons, so
 * a check can compare the new window with the previous one. The machine and window updates go
 * through runCommitted, each in its own transaction, so a failed one neither undoes the others nor
 * stops the sign-on.
 */
#include "signon/login_log.h"

#include <QSqlQuery>

#include "data/data_module.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_keys.h"
#include "platform/machine_info.h"
#include "session/sign_on_state.h"
#include "signon/signon_sql.h"
#include "kit/stat_services.h"

namespace {

ServiceWindow g_currentWindow;
// YF_CKJRZTXG as read by the last check: how taking over a window changes its state.
QString g_windowTakeOver = Param::YF_CKJRZTXG.defaultText();

// A failing rollback is swallowed here, so that a caller already handling a DbError can go on to
// report it or return false.
void rollbackQuietly()
{
    try {
        RequireDataModule().ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &) {
    }
}

// One statement and its commit; on failure rolled back and otherwise ignored.
bool runCommitted(const QString &sql, const SqlParams &params)
{
    try {
        TfrmDB &db = RequireDataModule();
        db.execute(sql, params);
        db.ExecSQLText(QStringLiteral("Commit"));
        return true;
    } catch (const DbError &) {
        rollbackQuietly();
        return false;
    }
}

// Systems "R" and "2" leave window states alone when taking over only sets the state.
bool windowStatesKept()
{
    // Both parts must hold: "M" with system "R" gives true, "Y" with "R" gives false, and so does
    // "M" with any system but these two. Before the first check the parameter's default decides.
    const QString system = SysCode.trimmed();
    return g_windowTakeOver == u"M" && (system == u"R" || system == u"2");
}

void stampSignOff()
{
    // With no row number there is nothing to stamp, so no statement is sent.
    const QString no = LoginLogNo.trimmed();
    if (!no.isEmpty())
        runCommitted(signon_sql::StampSignOff, {{QStringLiteral("no"), no}});
}

}  // namespace

ServiceWindow &CurrentWindow() { return g_currentWindow; }

void WriteLoginLog()
{
    try {
        TfrmDB &db = RequireDataModule();
        OraSessionId = db.queryValue(signon_sql::SessionId).toString().trimmed();
        // The row number is drawn before the insert because the sign-off finds the row by it.
        LoginLogNo = QString::number(db.GetSequenceNextVal(QStringLiteral("SQ_XT_XTRZ00_LSH000")));
        const QString remark = db.queryValue(signon_sql::LoginLogRemark).toString().left(100).trimmed();
        db.execute(signon_sql::InsertLoginLog,
                   {{QStringLiteral("no"), LoginLogNo.toLongLong()},
                    {QStringLiteral("user"), CurUserId.trimmed()},
                    {QStringLiteral("host"), LocalHostName},
                    {QStringLiteral("system"), SysCode},
                    {QStringLiteral("session"), OraSessionId.isEmpty() ? QStringLiteral(" ") : OraSessionId},
                    {QStringLiteral("remark"), remark},
                    {QStringLiteral("dept"), CurDeptNo.trimmed()}});
        db.ExecSQLText(QStringLiteral("Commit"));
        CurDeptHospitalId = db.queryValue(signon_sql::DeptHospital, {{QStringLiteral("dept"), CurDeptNo.trimmed()}})
                                .toString()
                                .trimmed();
    } catch (const DbError &e) {
        // The department lookup shares this path with the insert: if it fails, the log row is
        // already committed and the rollback leaves it in place.
        rollbackQuietly();
        ShowErrorMessage(QString(), QStringLiteral("系统登陆失败！") + e.message());
        TerminateApplication();
        return;
    }
    // Reached only when CurDeptHospitalId has been set; the failure path returns above.
    SetHospitalFilters();
}

void CloseLoginLog() { stampSignOff(); }

void CloseSession()
{
    stampSignOff();
    // Machine "0" stands for an unregistered workstation, whose sign-on marked nothing in use.
    const QString machine = MachineNo.trimmed();
    if (!machine.isEmpty() && machine != u"0")
        runCommitted(signon_sql::MachineFree, {{QStringLiteral("machine"), machine}});

    ServiceWindow &window = g_currentWindow;
    // Number and name stay, only the state changes, so the next check still knows its previous
    // window. As its question is asked only for a previous window in state "0", a window closed
    // here never raises it.
    window.state = QStringLiteral("3");
    if (Profile().cktcxg.trimmed() == u"Y" && window.exists()) {
        window.state = QStringLiteral("2");
        if (!windowStatesKept() && runCommitted(signon_sql::LeaveWindow, {{QStringLiteral("window"), window.number}}))
            LogWindowStatus(window.number, QString(), QStringLiteral("2"));
    }
}

bool CheckMachineAndWindow()
{
    LocalIP = GetLocalIP();
    const QString ip = LocalIP.trimmed();
    const QString refusal = QStringLiteral("本机") + ip + QStringLiteral("无权在该部门操作该系统！");

    // Whether this workstation may sign on at all. When that cannot be read, the restriction
    // cannot be honoured either, so the sign-on is refused.
    bool registered = false;
    // Stays empty when the settings have no such row, and then an unregistered workstation is
    // admitted. Every name other than YF_CKJRZTXG lands here, so the query may return only these
    // two parameters.
    QString restriction;
    try {
        TfrmDB &db = RequireDataModule();
        QSqlQuery machine = db.open(signon_sql::MachineOfAddress, {{QStringLiteral("ip"), ip}});
        registered = machine.next();
        MachineNo = registered ? machine.value(0).toString().trimmed() : QStringLiteral("0");
        // Reset first, so that a value read by an earlier check does not linger when the row is
        // gone.
        g_windowTakeOver = Param::YF_CKJRZTXG.defaultText();
        QSqlQuery settings = db.open(signon_sql::MachineSettings);
        while (settings.next()) {
            const QString name = settings.value(0).toString().trimmed();
            const QString value = settings.value(1).toString().trimmed();
            if (name == Param::YF_CKJRZTXG.nameText())
                g_windowTakeOver = value;
            else
                restriction = value;
        }
    } catch (const DbError &e) {
        ShowError(refusal + u'\n' + e.message());
        return false;
    }
    if (restriction == u"Y" && !registered) {
        ShowError(refusal);
        return false;
    }
    if (MachineNo != u"0")
        runCommitted(signon_sql::MachineInUse, {{QStringLiteral("machine"), MachineNo}});

    ServiceWindow &current = g_currentWindow;
    // A copy, not a reference: the query below overwrites the current window, while the question,
    // the way back and the leaving step still need the old one.
    const ServiceWindow previous = current;
    try {
        QSqlQuery windows = RequireDataModule().open(
            signon_sql::ServiceWindows,
            {{QStringLiteral("dept"), CurDeptNo.trimmed()},
             {QStringLiteral("preferred"), Profile().mrckbh.trimmed()},
             {QStringLiteral("previous"), previous.exists() ? previous.number : QStringLiteral("0")},
             {QStringLiteral("machine"), MachineNo}});
        // Cleared only once the query has opened. Without a row this leaves no window, in state
        // "3".
        current = ServiceWindow();
        if (windows.next()) {
            current.number = windows.value(0).toString().trimmed();
            current.name = windows.value(1).toString().trimmed();
            current.state = windows.value(2).toString().trimmed();
        }
    } catch (const DbError &) {
        // An unreadable window list does not stop the sign-on; the previous window is still the
        // current one.
        return true;
    }

    // Example: the previous window 12 is in state "0" and the query yields 15, or none: the user
    // is asked, and a "no" restores 12 and refuses. The same window, or a previous state of "2",
    // passes without a question.
    if (previous.exists() && current.number != previous.number && previous.state == u"0"
        && !AskYesNo(QStringLiteral("请确认该窗口已退出工作！"), previous.name + QStringLiteral("可能还在工作中！"))) {
        current = previous;
        return false;
    }

    // A window not in use is taken only under "Y", which also passes the user, or under "M", which
    // passes the window alone. Under other values its state stays as read.
    if (current.exists() && current.state != u"0") {
        bool taken = false;
        if (g_windowTakeOver == u"Y")
            taken = runCommitted(signon_sql::TakeWindow, {{QStringLiteral("user"), CurUserId.trimmed()},
                                                  {QStringLiteral("window"), current.number}});
        else if (g_windowTakeOver == u"M" && !windowStatesKept())
            taken = runCommitted(signon_sql::TakeWindowState, {{QStringLiteral("window"), current.number}});
        if (taken) {
            // Logged before the assignment, since current.state still holds the old state that the
            // log entry needs.
            LogWindowStatus(current.number, current.state, QStringLiteral("0"));
            current.state = QStringLiteral("0");
        }
    }

    // The old window is left only after the user has agreed to the change, and is logged only if
    // the update was committed.
    if (Profile().cktcxg.trimmed() == u"Y" && previous.exists() && previous.number != current.number
        && !windowStatesKept()
        && runCommitted(signon_sql::LeaveWindow, {{QStringLiteral("window"), previous.number}}))
        LogWindowStatus(previous.number, previous.state, QStringLiteral("2"));
    return true;
}
