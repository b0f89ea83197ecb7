/*
 * Ties statistics runs to the current database session and writes the use logs.
 * PrepareStatisticsSession turns the backend process id into SessionTag, and parameter rows are
 * then flagged with a report key plus that tag. The date-range setters and the sign-off clean-up
 * first have requireStatSession compare the tag with the live backend, so they touch only this
 * session's rows. The log writers put each row under a guard of its own and catch database errors,
 * so a failed log entry does not stop the calling screen.
 */
#include "kit/stat_services.h"
#include "platform/machine_info.h"

#include <QRegularExpression>
#include <QWidget>

#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "kit/kit_sql.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

QString StatLogMenuName;
QString StatLogOperator;
QString StatLogConditions;
QString StatLogReason;
qint64 MenuLogNo = 0;

namespace {

const QString kMenuLogFailed = QStringLiteral("写日志出错！");

// The user whose session the tag was read for.
QString g_sessionUser;

void deleteParameterRows(TfrmDB &db, const QString &tag)
{
    // Goes by the list in ReportKey::All, so a new report key has to be added there or its rows
    // stay behind. With the tag "0042" the first flag deleted is "SUMSR0042". The caller commits.
    for (const QString &key : ReportKey::All)
        db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), key + tag}});
}

// A log row under a guard of its own: a failed write takes back the log row and nothing else,
// so work the screen has pending stays pending.
void writeLogRow(const QString &sql, const SqlParams &params)
{
    TfrmDB &db = RequireDataModule();
    TransactionGuard guard(db);
    db.execute(sql, params);
    guard.commit();
}

// The session's parameter row of a key, replaced as one unit of work.
void replaceParameterRow(const QString &reportKey, const QString &insertSql, SqlParams values)
{
    // Comes before the delete, so a refused session leaves the table as it was.
    requireStatSession();
    TfrmDB &db = RequireDataModule();
    const QString flag = StatFlag(reportKey);
    // The parameters are taken by value, so the flag is added to a copy and callers leave it out.
    values.insert(QStringLiteral("flag"), flag);
    TransactionGuard guard(db);
    // Delete and insert share the guard: if the insert fails, the old row is still there.
    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), flag}});
    db.execute(insertSql, values);
    guard.commit();
}

}  // namespace

void requireStatSession()
{
    static const QRegularExpression tagPattern(QStringLiteral("^[0-9]{4,}$"));
    bool valid = false;
    // The pattern turns away an empty or short tag before any query is made.
    if (tagPattern.match(SessionTag).hasMatch()) {
        bool read = false;
        const qint64 backend = RequireDataModule().queryValue(kit_sql::BackendPid).toLongLong(&read);
        // Compared as numbers, so padding does not matter: the tag "0042" equals process id 42.
        // "0000" passes the pattern but becomes 0, which no positive id equals.
        valid = read && backend > 0 && backend == SessionTag.toLongLong();
    }
    if (!valid)
        throw DbError(InvalidSessionTagText);
}

QString StatFlag(const QString &reportKey) { return reportKey + SessionTag; }

void SetStatDateRange(const QString &reportKey, const QString &startDate, const QString &stopDate,
                      const QString &defaultDate)
{
    // Only an empty text takes the default; a date's format is not checked here.
    replaceParameterRow(reportKey, kit_sql::InsertParameterRow,
                        {{QStringLiteral("startd"), startDate.isEmpty() ? defaultDate : startDate},
                         {QStringLiteral("stopda"), stopDate.isEmpty() ? defaultDate : stopDate}});
}

void SetStatDateRangeEx(const QString &reportKey, const QString &startDate, const QString &startTime,
                        const QString &stopDate, const QString &stopTime, const QString &hospitalPattern,
                        const QString &insurancePattern, const QString &defaultDate, const QString &defaultTime,
                        const QString &deptNo)
{
    replaceParameterRow(reportKey, kit_sql::InsertParameterRowEx,
                        {{QStringLiteral("startd"), startDate.isEmpty() ? defaultDate : startDate},
                         {QStringLiteral("stopda"), stopDate.isEmpty() ? defaultDate : stopDate},
                         {QStringLiteral("startt"), startTime.isEmpty() ? defaultTime : startTime},
                         {QStringLiteral("stopti"), stopTime.isEmpty() ? defaultTime : stopTime},
                         {QStringLiteral("YYID00"), hospitalPattern},
                         {QStringLiteral("BRYBLB"), insurancePattern},
                         {QStringLiteral("TJBMBH"), deptNo}});
}

void DeleteStatParameterRows()
{
    try {
        requireStatSession();
        TfrmDB &db = RequireDataModule();
        TransactionGuard guard(db);
        deleteParameterRows(db, SessionTag);
        guard.commit();
    } catch (const std::exception &) {
        // Signing off goes on: the next session of this process id starts by deleting them.
    }
}

void SetZhcxPackageValue(const QString &setterName, const QString &value)
{
    // The name only selects one of these statements and never becomes part of the SQL text, so
    // another setter needs a row of its own here.
    const struct {
        QStringView name;
        const SqlStatement &sql;
    } setters[] = {{u"FLAG", kit_sql::SetZhcxFlag}, {u"DDBH", kit_sql::SetZhcxDdbh}};
    const QString name = setterName.trimmed();
    const SqlStatement *setter = nullptr;
    for (const auto &s : setters) {
        if (name.compare(s.name, Qt::CaseInsensitive) == 0)
            setter = &s.sql;
    }
    if (!setter)
        throw DbError(QStringLiteral("package_zhcx 没有设置过程 set") + name);
    // Checked before the package is touched. The plain Commit further down also ends any work the
    // caller still has pending.
    requireStatSession();
    TfrmDB &db = RequireDataModule();
    // With the value "K1" and the tag "0042" the setter receives "K10042".
    db.execute(*setter, {{QStringLiteral("value"), value + SessionTag}});
    // A real commit, not a guard's: a savepoint released into pending work would still be
    // undone by that work's rollback, and the setting with it.
    db.ExecSQLText(QStringLiteral("Commit"));
}

void WriteStatLog(const QString &menuName, const QString &operatorText, const QString &conditions,
                  const QString &reason)
{
    try {
        writeLogRow(kit_sql::InsertStatLog, {{QStringLiteral("menu"), menuName},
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
        // Read again on each call, for a closing too, and left in the shared OraSessionId. It
        // stands inside the try, so a failed look-up is reported like a failed write and no row is
        // written.
        OraSessionId = RequireDataModule().queryValue(kit_sql::BackendPid).toString().trimmed();
        if (mode == u"0") {
            // An empty session id is stored as one blank, and a null form gives an empty caption.
            writeLogRow(kit_sql::OpenMenuLog,
                        {{QStringLiteral("no"), logNo},
                         {QStringLiteral("user"), CurUserId.trimmed()},
                         {QStringLiteral("host"), LocalHostName},
                         {QStringLiteral("system"), SysCode},
                         {QStringLiteral("session"), OraSessionId.isEmpty() ? QStringLiteral(" ") : OraSessionId},
                         {QStringLiteral("ip"), GetLocalIP()},
                         {QStringLiteral("form"), form ? form->windowTitle() : QString()}});
        } else {
            writeLogRow(kit_sql::CloseMenuLog, {{QStringLiteral("no"), logNo}});
        }
    } catch (const DbError &) {
        ShowError(kMenuLogFailed);
    }
}

void AuditMenuUseLog(qint64 logNo, int reviewerId)
{
    // Zero still counts as a reviewer; only numbers below it are turned away.
    if (reviewerId < 0)
        return;
    try {
        writeLogRow(kit_sql::AuditMenuLog, {{QStringLiteral("no"), logNo}, {QStringLiteral("reviewer"), reviewerId}});
    } catch (const DbError &) {
        ShowError(kMenuLogFailed);
    }
}

void LogWindowStatus(const QString &window, const QString &oldState, const QString &newState)
{
    // The window and its states are joined without separators: window "3" going from "0" to "1"
    // ends the text with "窗口3状态0->1".
    const QString text = QStringLiteral("XTDM:") + SysCode + u' ' + QStringLiteral("操作员:") + CurUserName + u' '
                         + QStringLiteral("操作员机器ip:") + LocalIP + u' ' + QStringLiteral("操作内容：")
                         + QStringLiteral("窗口") + window + QStringLiteral("状态") + oldState + QStringLiteral("->")
                         + newState;
    try {
        writeLogRow(kit_sql::WindowStatusLog, {{QStringLiteral("user"), CurUserId.trimmed()},
                                               {QStringLiteral("text"), text},
                                               {QStringLiteral("window"), window.trimmed()}});
    } catch (const DbError &) {
    }
}

bool PrepareStatisticsSession(TfrmDB &db)
{
    try {
        bool ok = false;
        const qint64 pid = db.queryValue(kit_sql::BackendPid).toLongLong(&ok);
        // Leaves before any shared value changes, so an unreadable process id keeps the previous
        // tag.
        if (!ok || pid <= 0)
            return false;
        // Four digits at least, never cut: a longer process id keeps all its digits.
        const QString tag = QString::number(pid).rightJustified(4, u'0');
        const QString user = CurUserId.trimmed();
        // Has to run before the two assignments below, because it compares with the previous tag
        // and user. Only when both are unchanged do the rows stay.
        if (tag != SessionTag || user != g_sessionUser)
            deleteParameterRows(db, tag);
        // Set before the statement, whose bound value is read from it; the one commit then covers
        // the deleted rows and the package's tag together.
        SessionTag = tag;
        g_sessionUser = user;
        db.execute(kit_sql::SetSessionTag, {{QStringLiteral("tag"), SessionTag}});
        db.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
