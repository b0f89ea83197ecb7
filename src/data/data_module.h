#pragma once
// TfrmDB: the one data module through which all database work runs.
//
// The program was written for a session without autocommit: work stays pending until a
// statement text "Commit" or "RollBack" ends it, and a failed statement undoes only itself.
// PostgreSQL aborts a whole transaction on the first error, so the data module keeps that
// contract itself: a transaction opens lazily before the first writing statement after a
// commit or rollback, reads join it when one is open (otherwise they run on their own), and
// every statement inside it runs under a savepoint that is rolled back when the statement fails.
// A statement costs one round trip: its values, its savepoint and the BEGIN travel with it.
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

class QSqlError;

// Names of the three connections; screens name "His_DB" for their own queries.
namespace conn {
inline const QString HisDb = QStringLiteral("His_DB");
inline const QString Login = QStringLiteral("Login");
inline const QString AdoHis = QStringLiteral("ADOHIS");
}  // namespace conn

// Where and as whom to connect. `service` is a libpq service name (pg_service.conf), the
// profile's server alias; host, port and database, when set, override what the service says.
// The password reaches libpq through the driver's API, never inside a logged text.
struct ConnectionSettings {
    QString service;
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString applicationName = QStringLiteral("Quorvane");
};

// A database failure: the message a user reads, and the statement it came from (for the details
// pane of the error dialog; values are bound, so no typed secret appears in it). The SQLSTATE
// is the server's code ("23505" for a duplicate key); the program's own refusals have none.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &statement = {}, const QString &sqlState = {},
            const QString &detail = {});
    // The driver's error: the server's own message, without the driver's severity prefix
    // ("ERROR:", "错误:") and SQLSTATE; the driver's whole text (DETAIL, HINT, position) is kept
    // as the detail.
    static DbError fromSqlError(const QSqlError &error, const QString &statement = {});
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    QString sqlState() const { return m_sqlState; }
    // The driver's whole text, for the log; empty for the program's own refusals.
    QString detail() const { return m_detail; }
    // What the details pane of the error dialog shows: the statement and the driver's text
    // without the server's internals (the statements inside a function: QUERY, CONTEXT).
    QString details() const;

private:
    QString m_message;
    QString m_statement;
    QString m_sqlState;
    QString m_detail;
};

// What the user is told when the connection to the server went away. Work left pending in the
// transaction is gone with it; the next statement connects anew (TfrmDB::setReconnector).
inline const QString ConnectionLostText = QStringLiteral("与数据库的连接已断开！");
inline const QString PendingWorkLostText = QStringLiteral("与数据库的连接已断开，未提交的修改已放弃！");
inline const QString ReconnectFailedText = QStringLiteral("与数据库的连接已断开，重新连接失败：");
// A session whose text literals take backslashes as escapes: bound values, which the driver
// writes into the statement text, would not reach the server as they were typed.
inline const QString UnsafeStringsText =
    QStringLiteral("数据库会话没有打开 standard_conforming_strings，不能安全传递参数，已拒绝连接！");

// Named values for the `:name` placeholders of a statement, bound as data/binding.h says: an
// empty text as NULL, and a text holding NUL refused before anything is sent.
using SqlParams = QVariantMap;

class TfrmDB : public QObject {
    Q_OBJECT
public:
    explicit TfrmDB(QObject *parent = nullptr);
    ~TfrmDB() override;

    // --- connections ---------------------------------------------------------------
    // Opens "His_DB" (main) or "Login" (first-login); throws DbError when it fails.
    void openHisDb(const ConnectionSettings &settings);
    void openLogin(const ConnectionSettings &settings);
    void closeLogin();
    // The second connection to the same database (case documents); autocommit. A screen that
    // needs a connection of its own names it: "ADOHIS" stays shared.
    bool openAdo(const ConnectionSettings &settings, QString *error = nullptr,
                 const QString &connectionName = conn::AdoHis);
    void closeAll();

    QSqlDatabase hisDb() const;
    QSqlDatabase loginDb() const;
    QSqlDatabase adoDb() const;
    bool isOpen() const;

    // --- statements on "His_DB" ---------------------------------------------------
    // Runs a statement text unchanged; "Commit"/"RollBack" (any case, surrounding blanks
    // ignored) end the open transaction instead. A writing statement: opens a transaction.
    void ExecSQLText(const QString &text);
    // A writing statement with bound values; returns the number of rows it touched.
    int execute(const QString &sql, const SqlParams &params = {});
    // A reading statement; the rows are held by the returned query.
    QSqlQuery open(const QString &sql, const SqlParams &params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant queryValue(const QString &sql, const SqlParams &params = {});

    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // --- helpers --------------------------------------------------------------------
    // The next value of a sequence, exact over the whole 64-bit range.
    qint64 GetSequenceNextVal(const QString &sequenceName);
    // Sets the workstation clock to the server's time through the clock setter.
    void SyncClockWithServer();
    // The server's current date and time (its wall clock, not the transaction's start).
    QDateTime serverDateTime();

    // Replaces the routine that sets the workstation clock (tests never touch the real one).
    using ClockSetter = std::function<void(const QDateTime &)>;
    void setClockSetter(ClockSetter setter) { m_clockSetter = std::move(setter); }

    // --- a lost connection ----------------------------------------------------------
    // A statement that finds the connection gone clears the transaction (the server dropped it)
    // and fails with ConnectionLostText, or PendingWorkLostText when work was pending. The next
    // statement runs the reconnector first, which opens "His_DB" anew and returns an empty
    // text, or why it could not (the statement then fails with ReconnectFailedText and it).
    // A statement outside a transaction that finds the connection gone runs once more on the
    // new connection: nothing of the user's was lost. Without a reconnector the module stays
    // disconnected.
    using Reconnector = std::function<QString(TfrmDB &)>;
    void setReconnector(Reconnector reconnector) { m_reconnector = std::move(reconnector); }
    bool connectionLost() const { return m_lost; }

private:
    // Units of work of the screens take savepoints in the transaction (transaction_guard.h).
    friend class TransactionGuard;

    QSqlQuery run(const QString &sql, const SqlParams &params, bool writing);
    QSqlQuery runOnce(const QString &sql, const SqlParams &params, bool writing);
    // Runs `work` on the live connection: reconnects a lost one first, and runs it again once
    // when it lost the connection outside a transaction. Throws DbError.
    template <typename Work>
    auto onConnection(const QString &statement, Work work) -> decltype(work());
    void reconnectIfLost(const QString &statement);
    // Throws the failure of a statement; when it took the connection with it, the module's
    // transaction ends and the module remembers the loss (the internal LostConnection).
    [[noreturn]] void fail(const QSqlError &error, const QString &statement);
    void ensureTransaction();
    void beginTransaction();
    void endTransaction(bool commit);
    // Savepoint statements of the units of work, after the last statement's savepoint is released.
    void plain(const QStringList &statements);
    void plainOnce(QStringList statements);
    // The release of the last statement's savepoint when one is standing, to go in front of
    // the next statement; empty otherwise.
    QStringList takeStatementSavepoint();

    bool m_inTransaction = false;
    // The last statement's savepoint is still standing (released with the next one).
    bool m_statementSavepoint = false;
    bool m_lost = false;
    bool m_reconnecting = false;
    Reconnector m_reconnector;
    // Counts the transactions begun, so a unit of work knows whether its transaction still runs.
    quint64 m_transactionNumber = 0;
    quint64 m_unitSavepoints = 0;
    ClockSetter m_clockSetter;
};

// The shared data module, created at start-up; null before that.
TfrmDB *frmDB();
// What every caller says when there is no open database connection.
inline const QString NotConnectedText = QStringLiteral("数据库未连接");
// The shared data module; throws DbError(NotConnectedText) when there is none.
TfrmDB &RequireDataModule();
