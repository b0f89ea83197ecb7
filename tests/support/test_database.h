#pragma once
// Each test executable works on its own database, cloned from the template that
// `scripts/db test-start` loaded (about 0.1 s), and dropped again when the executable ends.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

#include "data/data_module.h"

namespace qvtest {

struct ClusterSettings {
    QString host;  // socket folder (or 127.0.0.1)
    int port = 5432;
    QString adminUser;
    QString templateDb;
    QString schemaUser;
    QString schemaPassword;
    QString loginUser;
    QString loginPassword;
    QString userPassword;  // every demo employee's password
};

// Reads the settings file named by QUORVANE_PGENV; fails the test (QFAIL-style message)
// when there is none, since database tests cannot run without the cluster.
const ClusterSettings &cluster();

// A table's name in the schema the cluster's tables live in (the administrator connection does
// not search it), and an SQL text whose tables are written "qvs.NAME" put into that schema.
QString inSchema(QString sql);
inline QString schemaTable(const QString &name) { return inSchema(QStringLiteral("qvs.") + name); }

class TestDatabase {
public:
    // Clones the template into a database named after the executable and the process id.
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    // Connection settings for the schema owner on this database.
    ConnectionSettings schemaConnection() const;
    ConnectionSettings loginConnection() const;

    // Runs statements as the administrator (set-up that the program's roles may not do).
    bool adminExec(const QString &sql, QString *error = nullptr) const;
    // The first value of a query run in a separate administrator session: it sees committed
    // rows only.
    QVariant adminValue(const QString &sql) const;
    // The rows of a query run so, each a map of its columns (names in lower case).
    QVariantList adminRows(const QString &select) const;
    // The one row of such a query; an empty map unless there is exactly one.
    QVariantMap adminRow(const QString &select) const;

private:
    QString m_name;
    QString m_error;
    bool m_valid = false;
};

// Prepares `folder` for a real two-step sign-on on `db`: a libpq service `alias` naming the
// database, "FirstLogin.INI" with the first-login account (owner-only, as a workstation keeps it),
// and QUORVANE_HOME / PGSERVICEFILE pointing at them. "Login.INI" is each test's own.
void writeSignOnFiles(const QString &folder, const TestDatabase &db, const QString &alias);
// A text as an SQL literal, for the administrator's set-up statements of a test.
QString sqlText(const QString &text);
// Sets `column` of the rows of `table` (in the schema) matching `where` to `value` (a null text:
// NULL) as the administrator, and appends to `restore` the statement that puts the old value back.
bool changeRows(const TestDatabase &db, QStringList &restore, const QString &table, const QString &column,
                const QString &value, const QString &where, QString *error = nullptr);

// Writes a text file (UTF-8); fails the test when it cannot.
void writeTextFile(const QString &path, const QString &content);
// The same, readable by its owner only.
void writeOwnerOnlyFile(const QString &path, const QString &content);

// A second session on `db` as the schema owner, as another workstation would have, under the
// connection name `name`; an invalid database (with `error` set) when it cannot open.
QSqlDatabase openSchemaSession(const TestDatabase &db, const QString &name, QString *error = nullptr);
// The session tag of a connection: its backend id, at least four digits; empty on failure.
QString sessionTagOf(const QSqlDatabase &connection);

// Connects `dataModule` to `db` as the schema owner. Returns an empty text, or what went wrong.
QString connectSchemaOwner(TfrmDB &dataModule, const TestDatabase &db);
// Clones the template and connects a new data module to the clone as the schema owner.
// Returns an empty text, or what went wrong. DatabaseFixture (database_fixture.h) does this and
// puts the globals back afterwards.
QString cloneAndConnect(std::unique_ptr<TestDatabase> &db, std::unique_ptr<TfrmDB> &dataModule);

}  // namespace qvtest
