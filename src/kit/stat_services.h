#pragma once
// The routines that statistics screens call around a run of a statistics procedure, and the
// use logs that record who ran which statistics and which screens were open. The drug and
// patient screens call them under the same names, so names, argument orders and the rows
// written stay as they are. Everything runs on the signed-on user's one database session.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

// Report keys of the parameter rows in BM_ZHTJ00_TEMP00. A row's FLAG00 is the key followed
// directly by SessionTag.
namespace ReportKey {
inline const QString Income = QStringLiteral("SUMSR");                  // income statistics
inline const QString Outpatient = QStringLiteral("SUMDATE");            // outpatient statistics
inline const QString Inpatient = QStringLiteral("SUMZYRB");             // inpatient statistics
inline const QString Payments = QStringLiteral("SUMJK");                // payment hand-ins
inline const QString PrescriptionAnalysis = QStringLiteral("SUMZCFFX"); // outpatient prescriptions
inline const QStringList All{Income, Outpatient, Inpatient, Payments, PrescriptionAnalysis};
}  // namespace ReportKey

// The texts of the next statistics-use log row, filled by a screen before WriteStatLog.
extern QString StatLogMenuName;
extern QString StatLogOperator;    // "登录人：" name "(" number ");" and the reviewers
extern QString StatLogConditions;  // label "：" value ";" pieces
extern QString StatLogReason;      // the reviewers' remarks, or empty
// Row of the form-use log opened by a screen that keeps no number of its own; 0 when none.
extern qint64 MenuLogNo;
inline const QString MenuLogSequence = QStringLiteral("SQ_XT_CDJCRZ_LSH000");

// Why a statistics run does not start: the session has no tag of its own.
inline const QString InvalidSessionTagText = QStringLiteral("本次数据库会话没有有效的会话标识，不能统计！");

// Throws DbError(InvalidSessionTagText) unless SessionTag is the tag of the session the data
// module runs on (its backend process id, at least four digits): a workstation with "0000" or
// a stale tag would read and delete other workstations' scratch rows.
void requireStatSession();
// The scratch-row flag of a key on this session: the key followed by SessionTag.
QString StatFlag(const QString &reportKey);

// --- parameter row of a run ----------------------------------------------------------------
// These three report nothing themselves: a DbError reaches the calling screen.
//
// Replaces the session's parameter row of the key: dates "YYYYMMDD" (an empty one takes the
// default date, which may be empty too), times "00:00:00" and "23:59:59". One guarded unit of
// work (data/transaction_guard.h): committed at once, or with the caller's pending work.
void SetStatDateRange(const QString &reportKey, const QString &startDate, const QString &stopDate,
                      const QString &defaultDate);
// The same with times (an empty one takes the default time) and the filters: the hospital and
// insurance-category LIKE patterns ("%" for all) and the department number ("0" for all).
void SetStatDateRangeEx(const QString &reportKey, const QString &startDate, const QString &startTime,
                        const QString &stopDate, const QString &stopTime, const QString &hospitalPattern,
                        const QString &insurancePattern, const QString &defaultDate, const QString &defaultTime,
                        const QString &deptNo);
// Deletes this session's parameter rows of every report key, committed at once; called at
// sign-off, since the rows would otherwise stay in the shared table for good. Nothing happens
// when SessionTag is not this session's (the rows are not its own); failures are not shown.
void DeleteStatParameterRows();
// Hands value + SessionTag to the package setter "set" + setterName: "FLAG" (the flag of a run)
// or "DDBH" (the stock reports' row), in any case; other names are refused. Commits at once,
// since the package's values are session settings that a later rollback would undo.
void SetZhcxPackageValue(const QString &setterName, const QString &value);

// --- use logs ---------------------------------------------------------------------------------
// Each writes one row as a guarded unit of work: committed at once, or with the work the caller
// has pending. A failed write undoes only its own row, so that pending work survives it;
// nothing is thrown.
//
// Appends a statistics-use row (XT_XTTJRZ); a failure shows the detailed error dialog "异常".
void WriteStatLog(const QString &menuName, const QString &operatorText, const QString &conditions,
                  const QString &reason);
// Mode "0" opens the form-use row `logNo` (XT_CDJCRZ) for the form, captioned as the form is;
// any other mode stamps its closing. A failure shows "写日志出错！".
void WriteMenuUseLog(const QString &mode, const QWidget *form, qint64 logNo);
// Countersigns the form-use row with the reviewer; a failure shows "写日志出错！". A negative
// reviewer number means that nobody confirmed, and nothing is stamped.
void AuditMenuUseLog(qint64 logNo, int reviewerId);
// Records a state change of a service window in the operation log (XT_XTCZRZ); failures are
// ignored.
void LogWindowStatus(const QString &window, const QString &oldState, const QString &newState);

// Reads the database session's tag into SessionTag and passes it to package_zhcx.set_var,
// committing at once. A session starts without parameter rows: rows under its tag left by an
// ended session of the same process id, or by the user before a switch of user, are deleted
// with it; the same user signing on again after a lock keeps his. False when any of it fails;
// the caller ends the program.
class TfrmDB;
bool PrepareStatisticsSession(TfrmDB &db);
