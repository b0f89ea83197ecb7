#include "data/data_module.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include "data/binding.h"
#include "data/data_sql.h"
#include "platform/system_clock.h"

Q_LOGGING_CATEGORY(lcSql, "quorvane.sql", QtWarningMsg)

namespace {

TfrmDB *g_frmDB = nullptr;

const QString kSavepoint = QStringLiteral("SAVEPOINT qv_stmt");
const QString kReleaseSavepoint = QStringLiteral("RELEASE SAVEPOINT qv_stmt");
const QString kRollbackToSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT qv_stmt");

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
    if (!db.open(s.user, s.password)) {
        const DbError error = DbError::fromSqlError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw error;
    }
}

void dropConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

DbError::DbError(const QString &message, const QString &statement, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_sqlState(sqlState)
{
}

DbError DbError::fromSqlError(const QSqlError &error, const QString &statement)
{
    const QString server = error.databaseText().trimmed();
    return DbError(server.isEmpty() ? error.text().trimmed() : server, statement, error.nativeErrorCode());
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
}

void TfrmDB::openLogin(const ConnectionSettings &settings) { openConnection(conn::Login, settings); }

void TfrmDB::closeLogin() { dropConnection(conn::Login); }

bool TfrmDB::openAdo(const ConnectionSettings &settings, QString *error)
{
    try {
        openConnection(conn::AdoHis, settings);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void TfrmDB::closeAll()
{
    if (m_inTransaction && QSqlDatabase::contains(conn::HisDb))
        hisDb().rollback();
    m_inTransaction = false;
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
    m_inTransaction = false;
    QSqlDatabase db = hisDb();
    const bool ok = commit ? db.commit() : db.rollback();
    qCDebug(lcSql) << (commit ? "COMMIT" : "ROLLBACK");
    if (!ok)
        throw DbError::fromSqlError(db.lastError(), commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

void TfrmDB::ensureTransaction()
{
    if (m_inTransaction)
        return;
    QSqlDatabase db = hisDb();
    if (!db.isOpen())
        throw DbError(NotConnectedText);
    if (!db.transaction())
        throw DbError::fromSqlError(db.lastError(), QStringLiteral("BEGIN"));
    m_inTransaction = true;
    ++m_transactionNumber;
}

void TfrmDB::plain(const QString &sql)
{
    QSqlQuery q(hisDb());
    if (!q.exec(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
}

bool TfrmDB::execQuery(QSqlQuery &q, const QString &sql, const SqlParams &params)
{
    qCDebug(lcSql).noquote() << sql;
    if (params.isEmpty())
        return q.exec(sql);
    return PrepareAndBind(q, sql, params) && q.exec();
}

QSqlQuery TfrmDB::run(const QString &sql, const SqlParams &params, bool writing)
{
    if (!isOpen())
        throw DbError(NotConnectedText, sql);
    CheckBindValues(sql, params);
    if (writing)
        ensureTransaction();
    QSqlQuery q(hisDb());
    if (!m_inTransaction) {
        if (!execQuery(q, sql, params))
            throw DbError::fromSqlError(q.lastError(), sql);
        return q;
    }
    // Inside the transaction a failed statement must undo only itself. The savepoint is rolled
    // back before the query is released, so its prepared statement can still be freed.
    plain(kSavepoint);
    if (!execQuery(q, sql, params)) {
        const DbError error = DbError::fromSqlError(q.lastError(), sql);
        plain(kRollbackToSavepoint);
        plain(kReleaseSavepoint);
        throw error;
    }
    plain(kReleaseSavepoint);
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
