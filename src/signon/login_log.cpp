#include "signon/login_log.h"

#include <QSqlQuery>

#include "data/data_module.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "platform/machine_info.h"
#include "session/sign_on_state.h"
#include "kit/stat_services.h"

namespace {

// The remark of the login log: this session's entry in the connection register.
const QString kRemarkSql = QStringLiteral(
    "SELECT concat(trim(IP0000), '#', trim(SID000::text), ':', trim(SERIAL::text), '@', trim(PROGRAM)) AS BZ0000"
    " FROM XT_XTLJ00"
    " WHERE (SID000, SERIAL) IN (SELECT pid, extract(epoch FROM backend_start)::bigint"
    " FROM pg_stat_activity WHERE pid = pg_backend_pid())"
    " LIMIT 1");

const QString kInsertLogSql = QStringLiteral(
    "INSERT INTO XT_XTRZ00 (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, BZ0000, DLKS00)"
    " VALUES (:no, :user, :host, :system, :session, :remark, :dept)");

const QString kDeptHospitalSql = QStringLiteral("SELECT YYID00 FROM BM_BMBM00 WHERE BMBH00 = :dept");

const QString kSignOffSql = QStringLiteral(
    "UPDATE XT_XTRZ00 SET TCRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
    " TCSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') WHERE LSH000 = :no");

const QString kMachineSql = QStringLiteral("SELECT JQBH00 FROM XT_SQIPDZ WHERE IP0000 = :ip");
const QString kSettingsSql = QStringLiteral(
    "SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('YF_CKJRZTXG', 'XT_SQIPDZ')");
const QString kMachineInUseSql = QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '1' WHERE JQBH00 = :machine");
const QString kMachineFreeSql = QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '0' WHERE JQBH00 = :machine");

// The preferred window of the profile first, then the previous one, then one of this machine,
// then by descending state and by number.
const QString kWindowSql = QStringLiteral(
    "SELECT CKBH00, CKMC00, ZT0000 FROM BM_CKBM00 WHERE BMBH00 = :dept AND FLAG00 LIKE '%'"
    " ORDER BY CASE WHEN CKBH00 = :preferred THEN 0 ELSE 1 END,"
    " CASE WHEN CKBH00 = :previous THEN 0 ELSE 1 END,"
    " CASE WHEN JQBH00 = :machine THEN 0 ELSE 1 END, ZT0000 DESC, CKBH00");
const QString kTakeWindowSql = QStringLiteral(
    "UPDATE BM_CKBM00 SET ZT0000 = '0', CZY000 = :user WHERE CKBH00 = :window");
const QString kTakeWindowStateSql = QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0' WHERE CKBH00 = :window");
const QString kLeaveWindowSql = QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '2' WHERE CKBH00 = :window");

ServiceWindow g_currentWindow;
// YF_CKJRZTXG as read by the last check: how taking over a window changes its state.
QString g_windowTakeOver = QStringLiteral("Y");

TfrmDB &dataModule()
{
    TfrmDB *db = frmDB();
    if (!db)
        throw DbError(QStringLiteral("数据库未连接"));
    return *db;
}

void rollbackQuietly()
{
    try {
        if (TfrmDB *db = frmDB())
            db->ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &) {
    }
}

// One statement and its commit; on failure rolled back and otherwise ignored.
bool runCommitted(const QString &sql, const SqlParams &params)
{
    try {
        TfrmDB &db = dataModule();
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
    const QString system = SysCode.trimmed();
    return g_windowTakeOver == u"M" && (system == u"R" || system == u"2");
}

QString quoted(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

void stampSignOff()
{
    const QString no = LoginLogNo.trimmed();
    if (!no.isEmpty())
        runCommitted(kSignOffSql, {{QStringLiteral("no"), no}});
}


}  // namespace

ServiceWindow &CurrentWindow() { return g_currentWindow; }

void WriteLoginLog()
{
    try {
        TfrmDB &db = dataModule();
        OraSessionId = db.queryValue(QStringLiteral("SELECT pg_backend_pid()::text")).toString().trimmed();
        LoginLogNo = QString::number(db.GetSequenceNextVal(QStringLiteral("SQ_XT_XTRZ00_LSH000")));
        const QString remark = db.queryValue(kRemarkSql).toString().left(100).trimmed();
        db.execute(kInsertLogSql, {{QStringLiteral("no"), LoginLogNo.toLongLong()},
                                   {QStringLiteral("user"), CurUserId.trimmed()},
                                   {QStringLiteral("host"), LocalHostName},
                                   {QStringLiteral("system"), SysCode},
                                   {QStringLiteral("session"), OraSessionId.isEmpty() ? QStringLiteral(" ") : OraSessionId},
                                   {QStringLiteral("remark"), remark},
                                   {QStringLiteral("dept"), CurDeptNo.trimmed()}});
        db.ExecSQLText(QStringLiteral("Commit"));
        CurDeptHospitalId =
            db.queryValue(kDeptHospitalSql, {{QStringLiteral("dept"), CurDeptNo.trimmed()}}).toString().trimmed();
    } catch (const DbError &e) {
        rollbackQuietly();
        ShowErrorMessage(QString(), QStringLiteral("系统登陆失败！") + e.message());
        TerminateApplication();
        return;
    }
    HospitalFilterA = QStringLiteral(" (coalesce(a.YYID00,'0')=") + quoted(CurDeptHospitalId)
                      + QStringLiteral(" or trim(coalesce(a.YYID00,'0'))='0') ");
}

void CloseLoginLog() { stampSignOff(); }

void CloseSession()
{
    stampSignOff();
    // Machine "0" stands for an unregistered workstation, whose sign-on marked nothing in use.
    const QString machine = MachineNo.trimmed();
    if (!machine.isEmpty() && machine != u"0")
        runCommitted(kMachineFreeSql, {{QStringLiteral("machine"), machine}});

    ServiceWindow &window = g_currentWindow;
    window.state = QStringLiteral("3");
    if (Profile().cktcxg.trimmed() == u"Y" && window.exists()) {
        window.state = QStringLiteral("2");
        if (!windowStatesKept() && runCommitted(kLeaveWindowSql, {{QStringLiteral("window"), window.number}}))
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
    QString restriction;
    try {
        TfrmDB &db = dataModule();
        QSqlQuery machine = db.open(kMachineSql, {{QStringLiteral("ip"), ip}});
        registered = machine.next();
        MachineNo = registered ? machine.value(0).toString().trimmed() : QStringLiteral("0");
        g_windowTakeOver = QStringLiteral("Y");
        QSqlQuery settings = db.open(kSettingsSql);
        while (settings.next()) {
            const QString name = settings.value(0).toString().trimmed();
            const QString value = settings.value(1).toString().trimmed();
            if (name == u"YF_CKJRZTXG")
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
        runCommitted(kMachineInUseSql, {{QStringLiteral("machine"), MachineNo}});

    ServiceWindow &current = g_currentWindow;
    const ServiceWindow previous = current;
    try {
        QSqlQuery windows = dataModule().open(
            kWindowSql, {{QStringLiteral("dept"), CurDeptNo.trimmed()},
                         {QStringLiteral("preferred"), Profile().mrckbh.trimmed()},
                         {QStringLiteral("previous"), previous.exists() ? previous.number : QStringLiteral("0")},
                         {QStringLiteral("machine"), MachineNo}});
        current = ServiceWindow();
        if (windows.next()) {
            current.number = windows.value(0).toString().trimmed();
            current.name = windows.value(1).toString().trimmed();
            current.state = windows.value(2).toString().trimmed();
        }
    } catch (const DbError &) {
        return true;
    }

    if (previous.exists() && current.number != previous.number && previous.state == u"0"
        && !AskYesNo(QStringLiteral("请确认该窗口已退出工作！"), previous.name + QStringLiteral("可能还在工作中！"))) {
        current = previous;
        return false;
    }

    if (current.exists() && current.state != u"0") {
        bool taken = false;
        if (g_windowTakeOver == u"Y")
            taken = runCommitted(kTakeWindowSql, {{QStringLiteral("user"), CurUserId.trimmed()},
                                                  {QStringLiteral("window"), current.number}});
        else if (g_windowTakeOver == u"M" && !windowStatesKept())
            taken = runCommitted(kTakeWindowStateSql, {{QStringLiteral("window"), current.number}});
        if (taken) {
            LogWindowStatus(current.number, current.state, QStringLiteral("0"));
            current.state = QStringLiteral("0");
        }
    }

    if (Profile().cktcxg.trimmed() == u"Y" && previous.exists() && previous.number != current.number
        && !windowStatesKept()
        && runCommitted(kLeaveWindowSql, {{QStringLiteral("window"), previous.number}}))
        LogWindowStatus(previous.number, previous.state, QStringLiteral("2"));
    return true;
}
