#include "data/data_module.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

#include "data/binding.h"
#include "data/data_sql.h"
#include "platform/system_clock.h"

Q_LOGGING_CATEGORY(lcSql, "quorvane.sql", QtWarningMsg)

namespace {

TfrmDB *g_frmDB = nullptr;

// Sent in the statement's own round trip, in front of it.
const QString kBegin = QStringLiteral("BEGIN");
const QString kSavepoint = QStringLiteral("SAVEPOINT qv_stmt");
const QString kReleaseSavepoint = QStringLiteral("RELEASE SAVEPOINT qv_stmt");
const QStringList kUndoStatement{QStringLiteral("ROLLBACK TO SAVEPOINT qv_stmt"), kReleaseSavepoint};

// A failure that took the connection with it: the driver's error. It never leaves the module;
// the caller that knows whether work was pending turns it into the user's message.
struct LostConnection {
    DbError failure;
};

DbError lostError(const DbError &failure, bool pendingLost)
{
    return DbError(pendingLost ? PendingWorkLostText : ConnectionLostText, failure.statement(), failure.sqlState(),
                   failure.detail());
}

// The server's own message in the driver's text: its first line (the driver appends DETAIL, HINT,
// the position and the SQLSTATE on lines of their own), without the severity that libpq puts
// before it ("ERROR:  ", "错误:  ", or "...failed: FATAL:  " when connecting: a colon and two
// blanks in every language).
QString serverMessage(const QString &text)
{
    QString first = text.section(u'\n', 0, 0).trimmed();
    const qsizetype mark = first.indexOf(QStringLiteral(":  "));
    if (mark > 0 && mark + 3 < first.size())
        first = first.mid(mark + 3).trimmed();
    return first;
}

bool isCommitText(const QString &t) { return t.trimmed().compare(u"commit", Qt::CaseInsensitive) == 0; }
bool isRollbackText(const QString &t) { return t.trimmed().compare(u"rollback", Qt::CaseInsensitive) == 0; }

// libpq keyword values: quoted, with \ and ' escaped.
QString conninfoValue(const QString &v)
{
    QString out = v;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

void openConnection(const QString &name, const ConnectionSettings &s)
{
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    if (!s.service.isEmpty() && !serviceName.match(s.service).hasMatch())
        throw DbError(QStringLiteral("服务名无效: %1").arg(s.service));
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid())
        throw DbError(QStringLiteral("没有 PostgreSQL 数据库驱动 (QPSQL)"));
    QStringList options;
    if (!s.service.isEmpty())
        options << QStringLiteral("service=") + conninfoValue(s.service);
    options << QStringLiteral("application_name=") + conninfoValue(s.applicationName);
    db.setConnectOptions(options.join(u';'));
    if (!s.host.isEmpty())
        db.setHostName(s.host);
    if (s.port > 0)
        db.setPort(s.port);
    if (!s.database.isEmpty())
        db.setDatabaseName(s.database);
    // Money and quantities are numeric: read them as exact texts, never through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const auto refuse = [&](const DbError &error) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw error;
    };
    if (!db.open(s.user, s.password))
        refuse(DbError::fromSqlError(db.lastError()));
    // The driver writes bound values into the statement text, escaped as the session's literals
    // were when it connected; a session whose literals take backslashes as escapes is refused.
    QString conforming;
    {
        QSqlQuery q(db);
        if (!q.exec(data_sql::StandardConformingStrings)) {
            const DbError error = DbError::fromSqlError(q.lastError(), data_sql::StandardConformingStrings);
            q = QSqlQuery();
            refuse(error);
        }
        conforming = q.next() ? q.value(0).toString() : QString();
    }
    if (conforming != u"on")
        refuse(DbError(UnsafeStringsText, data_sql::StandardConformingStrings));
}

void dropConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

DbError::DbError(const QString &message, const QString &statement, const QString &sqlState, const QString &detail)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_sqlState(sqlState),
      m_detail(detail)
{
}

DbError DbError::fromSqlError(const QSqlError &error, const QString &statement)
{
    const QString server = error.databaseText().trimmed();
    const QString code = error.nativeErrorCode();
    if (server.isEmpty())
        return DbError(error.text().trimmed(), statement, code, error.text().trimmed());
    const QString message = serverMessage(server);
    return DbError(message.isEmpty() ? server : message, statement, code, server);
}

namespace {

// The driver's text without what the server tells of its own internals: the QUERY and CONTEXT
// fields (libpq's labels, English or Chinese) give the statements inside a function, up to its
// whole text, and everything after them is of that kind; the SQLSTATE the driver appends on
// the last line stays.
QString withoutServerInternals(const QString &text)
{
    static const QRegularExpression internals(QStringLiteral("^(QUERY|CONTEXT|LOCATION|查询|背景):  "));
    static const QRegularExpression sqlState(QStringLiteral("^\\([0-9A-Z]{5}\\)$"));
    QStringList lines = text.split(u'\n');
    const auto cutAt = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) { return internals.match(line).hasMatch(); });
    if (cutAt == lines.cend())
        return text;
    const qsizetype cut = cutAt - lines.cbegin();
    const QString last = lines.constLast().trimmed();
    lines.resize(cut);
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    if (sqlState.match(last).hasMatch())
        lines << last;
    return lines.join(u'\n');
}

}  // namespace

QString DbError::details() const
{
    QStringList parts;
    for (const QString &part : {m_statement, withoutServerInternals(m_detail)})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral("\r\n"));
}

TfrmDB *frmDB() { return g_frmDB; }

TfrmDB &RequireDataModule()
{
    if (!g_frmDB)
        throw DbError(NotConnectedText);
    return *g_frmDB;
}

TfrmDB::TfrmDB(QObject *parent)
    : QObject(parent), m_clockSetter([](const QDateTime &t) { setSystemClock(t); })
{
    setObjectName(QStringLiteral("frmDB"));
    if (!g_frmDB)
        g_frmDB = this;
}

TfrmDB::~TfrmDB()
{
    closeAll();
    if (g_frmDB == this)
        g_frmDB = nullptr;
}

void TfrmDB::openHisDb(const ConnectionSettings &settings)
{
    m_inTransaction = false;
    openConnection(conn::HisDb, settings);
    m_lost = false;
}

void TfrmDB::openLogin(const ConnectionSettings &settings) { openConnection(conn::Login, settings); }

void TfrmDB::closeLogin() { dropConnection(conn::Login); }

bool TfrmDB::openAdo(const ConnectionSettings &settings, QString *error, const QString &connectionName)
{
    try {
        openConnection(connectionName, settings);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void TfrmDB::closeAll()
{
    if (m_inTransaction && isOpen())
        hisDb().rollback();
    m_inTransaction = false;
    m_lost = false;
    dropConnection(conn::AdoHis);
    dropConnection(conn::Login);
    dropConnection(conn::HisDb);
}

QSqlDatabase TfrmDB::hisDb() const { return QSqlDatabase::database(conn::HisDb, false); }
QSqlDatabase TfrmDB::loginDb() const { return QSqlDatabase::database(conn::Login, false); }
QSqlDatabase TfrmDB::adoDb() const { return QSqlDatabase::database(conn::AdoHis, false); }
bool TfrmDB::isOpen() const { return QSqlDatabase::contains(conn::HisDb) && hisDb().isOpen(); }

void TfrmDB::ExecSQLText(const QString &text)
{
    if (isCommitText(text))
        commit();
    else if (isRollbackText(text))
        rollback();
    else
        run(text, {}, true);
}

int TfrmDB::execute(const QString &sql, const SqlParams &params)
{
    return run(sql, params, true).numRowsAffected();
}

QSqlQuery TfrmDB::open(const QString &sql, const SqlParams &params) { return run(sql, params, false); }

QVariant TfrmDB::queryValue(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = open(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void TfrmDB::commit() { endTransaction(true); }
void TfrmDB::rollback() { endTransaction(false); }

void TfrmDB::endTransaction(bool commit)
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = hisDb();
    const bool ok = commit ? db.commit() : db.rollback();
    qCDebug(lcSql) << (commit ? "COMMIT" : "ROLLBACK");
    // A failed COMMIT ends the transaction as well.
    m_inTransaction = false;
    if (ok)
        return;
    try {
        fail(db.lastError(), commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    } catch (const LostConnection &lost) {
        throw lostError(lost.failure, true);
    }
}

void TfrmDB::fail(const QSqlError &error, const QString &statement)
{
    const DbError failure = DbError::fromSqlError(error, statement);
    // The driver reports a dead connection as closed once a statement has met it.
    if (hisDb().isOpen())
        throw failure;
    // The server has dropped the open transaction with the connection.
    m_inTransaction = false;
    m_lost = true;
    qCWarning(lcSql).noquote() << "connection lost:" << failure.detail();
    throw LostConnection{failure};
}

void TfrmDB::reconnectIfLost(const QString &statement)
{
    if (!m_lost)
        return;
    if (!m_reconnector || m_reconnecting)
        throw DbError(ConnectionLostText, statement);
    QString reason;
    {
        const QScopedValueRollback<bool> reconnecting(m_reconnecting, true);
        reason = m_reconnector(*this);
    }
    if (reason.isEmpty() && (m_lost || !isOpen()))
        reason = NotConnectedText;
    if (reason.isEmpty())
        return;
    // Half a session is none: the next statement tries the whole way again.
    if (isOpen())
        hisDb().close();
    m_inTransaction = false;
    m_lost = true;
    throw DbError(ReconnectFailedText + reason, statement);
}

template <typename Work>
auto TfrmDB::onConnection(const QString &statement, Work work) -> decltype(work())
{
    reconnectIfLost(statement);
    if (!isOpen())
        throw DbError(NotConnectedText, statement);
    const bool pending = m_inTransaction;
    try {
        return work();
    } catch (const LostConnection &lost) {
        // Inside a transaction the work it held is gone, and the user must hear of it. Outside
        // one nothing was lost: a new connection runs the statement.
        if (pending || !m_reconnector || m_reconnecting)
            throw lostError(lost.failure, pending);
    }
    reconnectIfLost(statement);
    try {
        return work();
    } catch (const LostConnection &lost) {
        throw lostError(lost.failure, false);
    }
}

void TfrmDB::ensureTransaction()
{
    if (m_inTransaction)
        return;
    onConnection(QStringLiteral("BEGIN"), [this] { beginTransaction(); });
}

void TfrmDB::beginTransaction()
{
    QSqlDatabase db = hisDb();
    if (!db.transaction())
        fail(db.lastError(), QStringLiteral("BEGIN"));
    m_inTransaction = true;
    m_statementSavepoint = false;
    ++m_transactionNumber;
}

void TfrmDB::plainOnce(QStringList statements)
{
    // In one round trip; the error names the statement that failed among them.
    const QString last = statements.takeLast();
    QSqlQuery q(hisDb());
    if (!ExecBound(q, last, {}, statements))
        fail(q.lastError(), (statements << last).join(QStringLiteral("; ")));
}

QStringList TfrmDB::takeStatementSavepoint()
{
    if (!m_statementSavepoint || !m_inTransaction)
        return {};
    m_statementSavepoint = false;
    return {kReleaseSavepoint};
}

void TfrmDB::plain(const QStringList &statements)
{
    // Savepoint statements of a running transaction: a lost connection took its work along.
    // The last statement's savepoint goes first, so a unit's savepoint never lies inside it.
    try {
        plainOnce(takeStatementSavepoint() + statements);
    } catch (const LostConnection &lost) {
        throw lostError(lost.failure, true);
    }
}

QSqlQuery TfrmDB::run(const QString &sql, const SqlParams &params, bool writing)
{
    CheckBindValues(sql, params);
    return onConnection(sql, [&] { return runOnce(sql, params, writing); });
}

QSqlQuery TfrmDB::runOnce(const QString &sql, const SqlParams &params, bool writing)
{
    // Each statement is one round trip: values are bound into its text (no server-side
    // PREPARE/EXECUTE/DEALLOCATE), and the transaction's BEGIN and the statement's savepoint
    // travel in front of it.
    qCDebug(lcSql).noquote() << sql;
    QSqlQuery q(hisDb());
    if (!m_inTransaction && !writing) {
        if (!ExecBound(q, sql, params))
            fail(q.lastError(), sql);
        return q;
    }
    // Inside the transaction a failed statement must undo only itself. Its savepoint is left
    // standing when it succeeds and released in front of the next statement, which saves a
    // round trip; COMMIT and ROLLBACK release it with the transaction.
    const bool begins = !m_inTransaction;
    const QStringList prefix = (begins ? QStringList{kBegin} : takeStatementSavepoint()) << kSavepoint;
    const bool ok = ExecBound(q, sql, params, prefix);
    if (!ok && !hisDb().isOpen())
        fail(q.lastError(), sql);
    if (begins) {
        m_inTransaction = true;
        ++m_transactionNumber;
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        m_statementSavepoint = false;
        plainOnce(kUndoStatement);
        throw DbError::fromSqlError(error, sql);
    }
    m_statementSavepoint = true;
    return q;
}

qint64 TfrmDB::GetSequenceNextVal(const QString &sequenceName)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    const QString name = sequenceName.trimmed();
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("序列名无效: %1").arg(name));
    const QVariant v = queryValue(data_sql::NextSequenceValue, {{QStringLiteral("name"), name}});
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("序列 %1 没有返回整数").arg(name));
    return value;
}

QDateTime TfrmDB::serverDateTime()
{
    return queryValue(data_sql::ServerDateTime).toDateTime();
}

void TfrmDB::SyncClockWithServer()
{
    const QDateTime now = serverDateTime();
    if (now.isValid() && m_clockSetter)
        m_clockSetter(now);
}
