/*
 * Gives a test executable its own PostgreSQL database and the helpers to reach it. Cluster
 * settings are read once from a file; the TestDatabase constructor clones the template with them
 * and the destructor drops the clone. Administrator queries each open a short session of their
 * own, while the data module and further sessions connect as the schema owner. Failures come back
 * as texts or null values, except in the file writers, which fail the running test.
 */
#include "test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include "session/credential_codecs.h"

namespace qvtest {
namespace {

// Parses KEY=value lines. A file that cannot be opened gives the defaults, whose empty host the
// TestDatabase constructor reports as a missing cluster.
ClusterSettings readSettings()
{
    ClusterSettings s;
    QFile f(qEnvironmentVariable("QUORVANE_PGENV"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return s;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Only the first '=' splits the line, so a value may contain more of them: "PGUSER=a=b"
        // gives "a=b". Lines without one, or starting with one, are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == u"PGHOST") s.host = value;
        else if (key == u"PGPORT") s.port = value.toInt();
        else if (key == u"PGUSER") s.adminUser = value;
        else if (key == u"PGDATABASE") s.templateDb = value;
        else if (key == u"QV_SCHEMA_USER") s.schemaUser = value;
        else if (key == u"QV_SCHEMA_PASSWORD") s.schemaPassword = value;
        else if (key == u"QV_LOGIN_USER") s.loginUser = value;
        else if (key == u"QV_LOGIN_PASSWORD") s.loginPassword = value;
        else if (key == u"QV_USER_PASSWORD") s.userPassword = value;
    }
    return s;
}

// A short-lived administrator connection on the "postgres" database.
class AdminConnection {
public:
    // The random connection name lets several of these exist at once in Qt's global connection
    // list. A failed open is not reported here: exec() returns its error later, and value() gives
    // a null result.
    explicit AdminConnection(const QString &database = QStringLiteral("postgres"))
        : m_name(QStringLiteral("qvtest-admin-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(cluster().host);
        db.setPort(cluster().port);
        db.setUserName(cluster().adminUser);
        db.setDatabaseName(database);
        db.open();
    }
    ~AdminConnection()
    {
        // The temporary handle is gone at the end of this statement, as removeDatabase() needs: it
        // warns while a handle is still in use. Passing false keeps database() from reopening a
        // closed connection.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    bool exec(const QString &sql, QString *error)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.isOpen()) {
            if (error) *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        if (error) *error = q.lastError().text();
        return false;
    }

private:
    QString m_name;
};

}  // namespace

const ClusterSettings &cluster()
{
    static const ClusterSettings settings = readSettings();
    return settings;
}

// Replaces each "qvs." in the text, inside string literals too. With a schema user "demo",
// "qvs.T1" becomes "demo.T1".
QString inSchema(QString sql) { return sql.replace(QStringLiteral("qvs."), cluster().schemaUser + u'.'); }

TestDatabase::TestDatabase()
{
    if (cluster().host.isEmpty()) {
        m_error = QStringLiteral("no test cluster: QUORVANE_PGENV is not set or unreadable (run the tests through ctest or scripts/test)");
        return;
    }
    // An executable "Tst_Stock" with process id 4711 gets "t_tst_stock_4711". Lower case matters:
    // PostgreSQL folds the unquoted name in CREATE DATABASE, but takes the name in a connection
    // request as it is written.
    m_name = QStringLiteral("t_%1_%2")
                 .arg(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower())
                 .arg(QCoreApplication::applicationPid());
    // Connects to "postgres" because a session cannot drop the database it is in. The first
    // statement removes a leftover of the same name; its error is ignored, since a dead connection
    // makes the CREATE fail too and fill m_error.
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
    m_valid = admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, cluster().templateDb), &m_error);
}

TestDatabase::~TestDatabase()
{
    // Without a successful clone there is nothing to drop, and the name may even be empty.
    if (!m_valid)
        return;
    AdminConnection admin;
    // FORCE ends sessions still open on the clone, which would otherwise block the drop.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
}

ConnectionSettings TestDatabase::schemaConnection() const
{
    ConnectionSettings c;
    c.host = cluster().host;
    c.port = cluster().port;
    c.database = m_name;
    c.user = cluster().schemaUser;
    c.password = cluster().schemaPassword;
    return c;
}

ConnectionSettings TestDatabase::loginConnection() const
{
    ConnectionSettings c = schemaConnection();
    c.user = cluster().loginUser;
    c.password = cluster().loginPassword;
    return c;
}

bool TestDatabase::adminExec(const QString &sql, QString *error) const
{
    // Connects to the clone, not to "postgres". The session ends with the call, so a SET or
    // temporary table does not last until the next one.
    AdminConnection admin(m_name);
    return admin.exec(sql, error);
}

}  // namespace qvtest

namespace qvtest {
QVariant TestDatabase::adminValue(const QString &sql) const
{
    AdminConnection admin(m_name);
    return admin.value(sql);
}

QVariantList TestDatabase::adminRows(const QString &select) const
{
    // Packs the whole result into one JSON value, so that adminValue() can fetch it. json_agg over
    // no rows is NULL, hence the coalesce to an empty list. The query becomes a subquery and must
    // not end in a semicolon.
    const QVariant json = adminValue(QStringLiteral("SELECT coalesce(json_agg(t), '[]') FROM (%1) t").arg(select));
    return QJsonDocument::fromJson(json.toString().toUtf8()).array().toVariantList();
}

QVariantMap TestDatabase::adminRow(const QString &select) const
{
    const QVariantList rows = adminRows(select);
    // Two or more rows give the same empty map as none, so an ambiguous condition does not pass
    // for a match.
    return rows.size() == 1 ? rows.first().toMap() : QVariantMap();
}
}  // namespace qvtest

namespace qvtest {
QString connectSchemaOwner(TfrmDB &dataModule, const TestDatabase &db)
{
    try {
        dataModule.openHisDb(db.schemaConnection());
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

QString cloneAndConnect(std::unique_ptr<TestDatabase> &db, std::unique_ptr<TfrmDB> &dataModule)
{
    // The clone must exist before the data module can connect to it. If cloning fails, dataModule
    // is left as it was.
    db = std::make_unique<TestDatabase>();
    if (!db->isValid())
        return db->error();
    dataModule = std::make_unique<TfrmDB>();
    return connectSchemaOwner(*dataModule, *db);
}
}  // namespace qvtest

namespace qvtest {
void writeTextFile(const QString &path, const QString &content)
{
    QFile f(path);
    // qFail() records the failure but does not leave the function, so the caller carries on after
    // it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content.toUtf8()) < 0)
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

void writeOwnerOnlyFile(const QString &path, const QString &content)
{
    writeTextFile(path, content);
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        QTest::qFail(qPrintable(QStringLiteral("cannot restrict ") + path), __FILE__, __LINE__);
}

void writeSignOnFiles(const QString &folder, const TestDatabase &db, const QString &alias)
{
    const QString services = folder + QStringLiteral("/pg_service.conf");
    writeOwnerOnlyFile(services, QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=%4\n")
                                     .arg(alias, cluster().host)
                                     .arg(cluster().port)
                                     .arg(db.name()));
    writeOwnerOnlyFile(folder + QStringLiteral("/FirstLogin.INI"),
                       QStringLiteral("[MAIN]\nFirstName=%1\nFirstPass=%2\n")
                           .arg(EncryptPassword(QStringLiteral("QV"), cluster().loginUser),
                                EncryptPassword(QStringLiteral("QV"), cluster().loginPassword)));
    // These change the environment of the whole process and stay set after the return. libpq looks
    // at PGSERVICEFILE when it connects, so call this before signing on through the alias.
    qputenv("QUORVANE_HOME", folder.toUtf8());
    qputenv("PGSERVICEFILE", services.toUtf8());
}
}  // namespace qvtest

namespace qvtest {
// Doubles the quotes inside the text: O'Neil becomes 'O''Neil'.
QString sqlText(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

bool changeRows(const TestDatabase &db, QStringList &restore, const QString &table, const QString &column,
                const QString &value, const QString &where, QString *error)
{
    const QString t = cluster().schemaUser + u'.' + table;
    // Must be read before the update overwrites it. One matching row supplies the old value, so
    // rows changed together should share it.
    const QString old = db.adminValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(column, t, where)).toString();
    const QString set = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4");
    if (!db.adminExec(set.arg(t, column, value.isNull() ? QStringLiteral("NULL") : sqlText(value), where), error))
        return false;
    // Added only after a successful update, so a failed change leaves nothing to undo. The
    // statement reuses `where`, which must therefore still match once the column is changed:
    // choose rows by a key, such as ID = 1, not by the column itself.
    restore << set.arg(t, column, old.isEmpty() ? QStringLiteral("NULL") : sqlText(old), where);
    return true;
}
}  // namespace qvtest

namespace qvtest {
// The caller must remove the connection name once its handles are gone, and use the connection
// only in the thread that opened it. An existing connection of that name would be replaced.
QSqlDatabase openSchemaSession(const TestDatabase &db, const QString &name, QString *error)
{
    const ConnectionSettings s = db.schemaConnection();
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    other.setHostName(s.host);
    other.setPort(s.port);
    other.setDatabaseName(s.database);
    if (!other.open(s.user, s.password) && error)
        *error = other.lastError().text();
    return other;
}

QString sessionTagOf(const QSqlDatabase &connection)
{
    QSqlQuery q(connection);
    // Pads but never cuts: backend 17 gives "0017", backend 123456 stays "123456".
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toString().rightJustified(4, u'0')
                                                                          : QString();
}
}  // namespace qvtest
