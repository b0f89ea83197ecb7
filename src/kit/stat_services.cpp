#include "kit/stat_services.h"
#include "platform/machine_info.h"

#include <QRegularExpression>
#include <QWidget>

#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

QString StatLogMenuName;
QString StatLogOperator;
QString StatLogConditions;
QString StatLogReason;
qint64 MenuLogNo = 0;

namespace {

const QString kBackendPidSql = QStringLiteral("SELECT pg_backend_pid()");

const QString kDeleteParameterRowSql =
    QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag)");
const QString kInsertParameterRowSql = QStringLiteral(
    "INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI)"
    " VALUES (:flag, :startd, :stopda, '00:00:00', '23:59:59')");
const QString kInsertParameterRowExSql = QStringLiteral(
    "INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92)"
    " VALUES (:flag, :startd, :stopda, :startt, :stopti, :YYID00, :BRYBLB, :TJBMBH)");

// The package setters a screen may reach, by the name that follows "set".
struct PackageSetter {
    const char16_t *name;
    const char16_t *sql;
};
constexpr PackageSetter kPackageSetters[] = {
    {u"FLAG", u"SELECT package_zhcx.setflag(:value)"},
    {u"DDBH", u"SELECT package_zhcx.setddbh(:value)"},
};

const QString kInsertStatLogSql = QStringLiteral(
    "INSERT INTO XT_XTTJRZ (TJID00, CDMC00, CZRYXX, TJTJ00, XTDM00, TJYY00)"
    " VALUES (nextval('SQ_XT_XTTJRZ_TJID00'), :menu, :operator, :conditions, :system, :reason)");

const QString kSessionIdSql = QStringLiteral("SELECT pg_backend_pid()::text AS PROCESS");
// Date and time come from one reading of the server's clock, so they never straddle midnight.
const QString kOpenMenuLogSql = QStringLiteral(
    "INSERT INTO XT_CDJCRZ (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, IP0000, CDMC00, DLRQ00, DLSJ00)"
    " SELECT CAST(:no AS bigint), CAST(:user AS integer), CAST(:host AS text), CAST(:system AS text),"
    " CAST(:session AS text), CAST(:ip AS text), CAST(:form AS text),"
    " to_char(c.t, 'YYYYMMDD'), to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c");
const QString kCloseMenuLogSql = QStringLiteral(
    "UPDATE XT_CDJCRZ SET TCRQ00 = to_char(c.t, 'YYYYMMDD'), TCSJ00 = to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c WHERE LSH000 = :no");
const QString kAuditMenuLogSql = QStringLiteral(
    "UPDATE XT_CDJCRZ SET SHRBH0 = :reviewer, SHRQ00 = to_char(c.t, 'YYYYMMDD'), SHSJ00 = to_char(c.t, 'HH24:MI:SS')"
    " FROM (SELECT clock_timestamp()::timestamp(0) AS t) AS c WHERE LSH000 = :no");
const QString kMenuLogFailed = QStringLiteral("写日志出错！");

const QString kWindowLogSql = QStringLiteral(
    "INSERT INTO XT_XTCZRZ (CZID00, CZTABLE, CZLX00, CZRYBM, CZNR00, DATAID)"
    " VALUES (nextval('SQ_XT_XTCZRZ_ID0000'), 'BM_CKBM00', 1, :user, :text, :window)");

const QString kSetVarSql = QStringLiteral("SELECT package_zhcx.set_var(:tag)");

const QString kCommit = QStringLiteral("Commit");

TfrmDB &dataModule()
{
    TfrmDB *db = frmDB();
    if (!db)
        throw DbError(QStringLiteral("数据库未连接"));
    return *db;
}

// A log row and its commit. When it fails, the data module has already taken back the failed
// statement; a transaction that was opened for the log row alone is ended as well, and the
// screen's pending work, if any, stays pending.
void writeLogRow(const QString &sql, const SqlParams &params)
{
    TfrmDB &db = dataModule();
    const bool workPending = db.inTransaction();
    try {
        db.execute(sql, params);
        db.ExecSQLText(kCommit);
    } catch (const DbError &) {
        if (!workPending) {
            try {
                db.ExecSQLText(QStringLiteral("RollBack"));
            } catch (const DbError &) {
            }
        }
        throw;
    }
}

}  // namespace

void requireStatSession()
{
    static const QRegularExpression tagPattern(QStringLiteral("^[0-9]{4,}$"));
    bool valid = false;
    if (tagPattern.match(SessionTag).hasMatch()) {
        bool read = false;
        const qint64 backend = dataModule().queryValue(kBackendPidSql).toLongLong(&read);
        valid = read && backend > 0 && backend == SessionTag.toLongLong();
    }
    if (!valid)
        throw DbError(InvalidSessionTagText);
}

QString StatFlag(const QString &reportKey) { return reportKey + SessionTag; }

void SetStatDateRange(const QString &reportKey, const QString &startDate, const QString &stopDate,
                      const QString &defaultDate)
{
    requireStatSession();
    TfrmDB &db = dataModule();
    const QString flag = StatFlag(reportKey);
    db.execute(kDeleteParameterRowSql, {{QStringLiteral("flag"), flag}});
    db.execute(kInsertParameterRowSql, {{QStringLiteral("flag"), flag},
                                        {QStringLiteral("startd"), startDate.isEmpty() ? defaultDate : startDate},
                                        {QStringLiteral("stopda"), stopDate.isEmpty() ? defaultDate : stopDate}});
    db.ExecSQLText(kCommit);
}

void SetStatDateRangeEx(const QString &reportKey, const QString &startDate, const QString &startTime,
                        const QString &stopDate, const QString &stopTime, const QString &hospitalPattern,
                        const QString &insurancePattern, const QString &defaultDate, const QString &defaultTime,
                        const QString &deptNo)
{
    requireStatSession();
    TfrmDB &db = dataModule();
    const QString flag = StatFlag(reportKey);
    db.execute(kDeleteParameterRowSql, {{QStringLiteral("flag"), flag}});
    db.execute(kInsertParameterRowExSql, {{QStringLiteral("flag"), flag},
                                          {QStringLiteral("startd"), startDate.isEmpty() ? defaultDate : startDate},
                                          {QStringLiteral("stopda"), stopDate.isEmpty() ? defaultDate : stopDate},
                                          {QStringLiteral("startt"), startTime.isEmpty() ? defaultTime : startTime},
                                          {QStringLiteral("stopti"), stopTime.isEmpty() ? defaultTime : stopTime},
                                          {QStringLiteral("YYID00"), hospitalPattern},
                                          {QStringLiteral("BRYBLB"), insurancePattern},
                                          {QStringLiteral("TJBMBH"), deptNo}});
    db.ExecSQLText(kCommit);
}

void SetZhcxPackageValue(const QString &setterName, const QString &value)
{
    const QString name = setterName.trimmed();
    QString sql;
    for (const PackageSetter &setter : kPackageSetters) {
        if (name.compare(QStringView(setter.name), Qt::CaseInsensitive) == 0)
            sql = QString::fromUtf16(setter.sql);
    }
    if (sql.isEmpty())
        throw DbError(QStringLiteral("package_zhcx 没有设置过程 set") + name);
    requireStatSession();
    TfrmDB &db = dataModule();
    db.execute(sql, {{QStringLiteral("value"), value + SessionTag}});
    db.ExecSQLText(kCommit);
}

void WriteStatLog(const QString &menuName, const QString &operatorText, const QString &conditions,
                  const QString &reason)
{
    try {
        writeLogRow(kInsertStatLogSql, {{QStringLiteral("menu"), menuName},
                                        {QStringLiteral("operator"), operatorText},
                                        {QStringLiteral("conditions"), conditions},
                                        {QStringLiteral("system"), SysCode},
                                        {QStringLiteral("reason"), reason}});
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("异常"), e.statement(), e.message());
    }
}

void WriteMenuUseLog(const QString &mode, const QWidget *form, qint64 logNo)
{
    try {
        OraSessionId = dataModule().queryValue(kSessionIdSql).toString().trimmed();
        if (mode == u"0") {
            writeLogRow(kOpenMenuLogSql,
                        {{QStringLiteral("no"), logNo},
                         {QStringLiteral("user"), CurUserId.trimmed()},
                         {QStringLiteral("host"), LocalHostName},
                         {QStringLiteral("system"), SysCode},
                         {QStringLiteral("session"), OraSessionId.isEmpty() ? QStringLiteral(" ") : OraSessionId},
                         {QStringLiteral("ip"), GetLocalIP()},
                         {QStringLiteral("form"), form ? form->windowTitle() : QString()}});
        } else {
            writeLogRow(kCloseMenuLogSql, {{QStringLiteral("no"), logNo}});
        }
    } catch (const DbError &) {
        ShowError(kMenuLogFailed);
    }
}

void AuditMenuUseLog(qint64 logNo, int reviewerId)
{
    if (reviewerId < 0)
        return;
    try {
        writeLogRow(kAuditMenuLogSql, {{QStringLiteral("no"), logNo}, {QStringLiteral("reviewer"), reviewerId}});
    } catch (const DbError &) {
        ShowError(kMenuLogFailed);
    }
}

void LogWindowStatus(const QString &window, const QString &oldState, const QString &newState)
{
    const QString text = QStringLiteral("XTDM:") + SysCode + u' ' + QStringLiteral("操作员:") + CurUserName + u' '
                         + QStringLiteral("操作员机器ip:") + LocalIP + u' ' + QStringLiteral("操作内容：")
                         + QStringLiteral("窗口") + window + QStringLiteral("状态") + oldState + QStringLiteral("->")
                         + newState;
    try {
        writeLogRow(kWindowLogSql, {{QStringLiteral("user"), CurUserId.trimmed()},
                                    {QStringLiteral("text"), text},
                                    {QStringLiteral("window"), window.trimmed()}});
    } catch (const DbError &) {
    }
}

bool PrepareStatisticsSession(TfrmDB &db)
{
    try {
        bool ok = false;
        const qint64 pid = db.queryValue(kBackendPidSql).toLongLong(&ok);
        if (!ok || pid <= 0)
            return false;
        // Four digits at least, never cut: a longer process id keeps all its digits.
        SessionTag = QString::number(pid).rightJustified(4, u'0');
        db.execute(kSetVarSql, {{QStringLiteral("tag"), SessionTag}});
        db.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
