// The roles the program signs on as: the first-login account and the schema user reach the
// program's database only, create no large objects, read quotes as a standard-conforming server
// does, and the schema user works with rows but cannot drop or alter the objects, which belong
// to a role that cannot sign on.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "support/database_fixture.h"
#include "support/test_registry.h"

namespace {
// PostgreSQL's SQLSTATE for insufficient_privilege. The code stays the same in whatever language
// the server words its messages.
const QString kInsufficientPrivilege = QStringLiteral("42501");

// A session as one of the program's roles, on the clone or another database; closed again when
// it goes.
class RoleSession {
public:
    // The connection name is built from the user alone, so two sessions of one role must not
    // overlap, even on different databases: Qt replaces a connection when its name is added again.
    // The tests close one in an inner block before opening the next.
    explicit RoleSession(const ConnectionSettings &s, const QString &database = {})
        : m_name(QStringLiteral("tst-role-") + s.user)
    {
        // This handle ends with the constructor and just the name is kept, since Qt wants no
        // QSqlDatabase copies left when the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(database.isEmpty() ? s.database : database);
        if (!db.open(s.user, s.password))
            m_error = db.lastError().text();
    }
    ~RoleSession()
    {
        // The false keeps database() from trying to open a connection that was refused. The
        // temporary handle is gone by the end of the statement, before removeDatabase() runs.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the connection name, and the first of the two to go would remove the
    // connection under the other.
    RoleSession(const RoleSession &) = delete;
    RoleSession &operator=(const RoleSession &) = delete;

    // Judged by the text the constructor stored when open() failed, so it tells how the opening
    // went and does not notice a connection lost later.
    bool isOpen() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Runs `sql`; the SQLSTATE of its failure, or an empty text.
    QString refusal(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) ? QString() : q.lastError().nativeErrorCode();
    }
    // Gives the first column of the first row as text. A failed statement, a result without rows
    // and a NULL all come back as an empty text, so callers compare with a value that is not
    // empty.
    QString value(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }

private:
    QString m_name;
    QString m_error;
};
}  // namespace

// One clone serves the whole class, so a test that changes it (a database setting, an extra table)
// has to undo that before a comparison can end it early.
class TestDatabaseRoles : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;

    // Any name other than "login" gives the schema user, so a misspelt role in a data row would
    // silently test the schema user.
    ConnectionSettings role(const QString &which) const
    {
        return which == u"login" ? m_db->loginConnection() : m_db->schemaConnection();
    }
    // Takes the owner of one known table as the owner to expect everywhere else. The name is in
    // lower case because PostgreSQL folds unquoted names that way and the catalogue is compared as
    // text. A missing table gives an empty result.
    QString owner() const
    {
        return m_db->adminValue(QStringLiteral("SELECT tableowner FROM pg_tables WHERE schemaname = '%1' AND tablename = 'xt_xtcs00'")
                                    .arg(qvtest::cluster().schemaUser))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<qvtest::TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }
    void cleanupTestCase() { m_db.reset(); }

    void otherDatabasesRefuseTheProgramsRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("database");
        // Two roles by two databases make four rows, such as "login on postgres".
        for (const char *r : {"login", "schema"})
            for (const char *d : {"postgres", "template1"})
                QTest::addRow("%s on %s", r, d) << QString::fromLatin1(r) << QString::fromLatin1(d);
    }
    void otherDatabasesRefuseTheProgramsRoles()
    {
        QFETCH(QString, role);
        QFETCH(QString, database);
        {
            // The role must first get into its own database; otherwise a wrong password or a
            // stopped server would pass for the refusal expected below. The block also closes this
            // session, which uses the same connection name as the next one.
            const RoleSession own(this->role(role));
            QVERIFY2(own.isOpen(), qPrintable(own.error()));
        }
        const RoleSession other(this->role(role), database);
        QVERIFY(!other.isOpen());
        // The wording separates a missing right to connect from other reasons for a failed
        // opening, such as a rejected password.
        QVERIFY2(other.error().contains(QStringLiteral("permission denied for database")), qPrintable(other.error()));
    }

    void largeObjectsRefused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        for (const char *r : {"login", "schema"}) {
            // The three functions are separate ways to create a large object, each with its own
            // execute right, so refusing one says nothing about the others. Zero here and -1 in
            // the next row leave the choice of number to the server.
            QTest::addRow("%s: lo_create", r) << QString::fromLatin1(r) << QStringLiteral("SELECT lo_create(0)");
            QTest::addRow("%s: lo_creat", r) << QString::fromLatin1(r) << QStringLiteral("SELECT lo_creat(-1)");
            // The server receives '\x00', the hexadecimal form of a single zero byte.
            QTest::addRow("%s: lo_from_bytea", r) << QString::fromLatin1(r)
                                                   << QStringLiteral("SELECT lo_from_bytea(0, '\\x00'::bytea)");
        }
    }
    void largeObjectsRefused()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        {
            const RoleSession session(this->role(role));
            QVERIFY2(session.isOpen(), qPrintable(session.error()));
            QCOMPARE(session.refusal(sql), kInsufficientPrivilege);
            // With this setting on, PostgreSQL skips its privilege checks on existing large
            // objects, so it has to stay off for the roles' sessions.
            QCOMPARE(session.value(QStringLiteral("SHOW lo_compat_privileges")), QStringLiteral("off"));
        }
        // The catalogue holds a row for each large object in the database, so a count of zero,
        // read over the admin side, shows that the refused calls left nothing behind.
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
    }

    // The roles keep it on whatever the database says; the checks of fixed SQL texts rely on it.
    void standardConformingStringsPinned_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("login") << QStringLiteral("login");
        QTest::newRow("schema") << QStringLiteral("schema");
    }
    void standardConformingStringsPinned()
    {
        QFETCH(QString, role);
        QString error;
        // A database-level setting reaches sessions opened afterwards, so it is changed before the
        // role signs on. A setting stored on the role itself outranks it, and that is what the
        // test looks for.
        QVERIFY2(m_db->adminExec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(m_db->name()), &error),
                 qPrintable(error));
        QString setting;
        {
            const RoleSession session(this->role(role));
            // Just fetched here; comparing at once could leave the function before the RESET and
            // keep the setting off for the tests that follow. If the session could not open, the
            // text is empty and the comparison still fails.
            setting = session.value(QStringLiteral("SHOW standard_conforming_strings"));
        }
        m_db->adminExec(QStringLiteral("ALTER DATABASE %1 RESET standard_conforming_strings").arg(m_db->name()));
        QCOMPARE(setting, QStringLiteral("on"));
    }

    // A leaked schema password changes rows, never the objects.
    void schemaUserCannotChangeObjects_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE xt_xtcs00");
        QTest::newRow("alter table") << QStringLiteral("ALTER TABLE xt_xtcs00 ADD COLUMN qv_extra int");
        QTest::newRow("disable a trigger") << QStringLiteral("ALTER TABLE xt_xtcs00 DISABLE TRIGGER ALL");
        // TRUNCATE has a privilege of its own in PostgreSQL, so the right to delete rows does not
        // bring it along.
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE bm_zhtj00_temp00");
        // No existing object is involved here, so what refuses it is the missing right to create
        // in the schema, not ownership.
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE qv_new (a int)");
        // Replacing a function takes ownership of it, and the right to call it is not enough. The
        // body is harmless should the statement ever get through.
        QTest::newRow("replace a function") << QStringLiteral(
            "CREATE OR REPLACE FUNCTION package_zhcx.setflag(p_value text) RETURNS void LANGUAGE sql AS 'SELECT'");
        QTest::newRow("drop a view") << QStringLiteral("DROP VIEW vw_xt_yhzb00");
        // Restarting takes ownership of the sequence, whereas drawing numbers from it takes just a
        // usage right, which row inserts need.
        QTest::newRow("restart a sequence") << QStringLiteral("ALTER SEQUENCE sq_xt_xtrz00_lsh000 RESTART");
        QTest::newRow("grant to the first-login account")
            << QStringLiteral("GRANT SELECT ON bm_ygbm00 TO %1").arg(qvtest::cluster().loginUser);
    }
    void schemaUserCannotChangeObjects()
    {
        QFETCH(QString, sql);
        // Declared outside the block so that the role's session is closed before the admin side
        // looks at the outcome.
        QString state;
        {
            const RoleSession session(role(QStringLiteral("schema")));
            QVERIFY2(session.isOpen(), qPrintable(session.error()));
            state = session.refusal(sql);
        }
        // "GRANT" by a non-owner only warns and grants nothing.
        if (sql.startsWith(u"GRANT"))
            QVERIFY(!m_db->adminValue(QStringLiteral("SELECT has_table_privilege('%1', '%2.bm_ygbm00', 'SELECT')")
                                          .arg(qvtest::cluster().loginUser, qvtest::cluster().schemaUser))
                         .toBool());
        else
            QCOMPARE(state, kInsufficientPrivilege);
    }

    // Every object of the schema and of the package belongs to one role, which cannot sign on,
    // and so does the database loaded for the clones.
    void objectsBelongToARoleThatCannotSignOn()
    {
        const QString ownerRole = owner();
        // An empty name would mean the table was not found, and the comparisons below would then
        // be made against nobody.
        QVERIFY(!ownerRole.isEmpty());
        QVERIFY(ownerRole != qvtest::cluster().schemaUser);
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = '%1'").arg(ownerRole)).toBool(),
                 false);
        const QString schemas = QStringLiteral("('%1', 'package_zhcx')").arg(qvtest::cluster().schemaUser);
        // Counts the strays: relations in the two schemas whose owner is someone else. pg_class
        // holds tables, views, indexes and sequences alike, so one query covers them.
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                                 " WHERE n.nspname IN %1 AND pg_get_userbyid(c.relowner) <> '%2'")
                                      .arg(schemas, ownerRole))
                     .toInt(),
                 0);
        // The same count for functions, which live in pg_proc and would be missed by the query
        // above.
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                                                 " WHERE n.nspname IN %1 AND pg_get_userbyid(p.proowner) <> '%2'")
                                      .arg(schemas, ownerRole))
                     .toInt(),
                 0);
        // Counts matches instead of strays. Both schemas must be there and belong to the role; the
        // two zero counts above would also come out for schemas that did not exist.
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN %1 AND pg_get_userbyid(nspowner) = '%2'")
                                      .arg(schemas, ownerRole))
                     .toInt(),
                 2);
        QCOMPARE(m_db->adminValue(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = '%1'")
                                      .arg(qvtest::cluster().templateDb))
                     .toString(),
                 ownerRole);
    }

    // What the owner creates later (a new table with its sequence) the schema user can use.
    void laterObjectsGiveTheSchemaUserItsRights()
    {
        const QString table = qvtest::cluster().schemaUser + QStringLiteral(".qv_later");
        QString error;
        // The table is made under the owner role, not as the admin, because PostgreSQL's default
        // privileges depend on which role creates an object. The serial column brings a sequence
        // that needs rights of its own.
        QVERIFY2(m_db->adminExec(QStringLiteral("SET ROLE %1; CREATE TABLE %2 (id serial, name text)").arg(owner(), table), &error),
                 qPrintable(error));
        // Failures are gathered instead of compared on the spot, so the DROP TABLE below is
        // reached whatever went wrong and the clone is left without the extra table.
        QStringList failures;
        {
            const RoleSession session(role(QStringLiteral("schema")));
            // The INSERT leaves out id, so it also draws from the sequence and fails if just the
            // table's rights were granted. It comes first to give the UPDATE, SELECT and DELETE a
            // row to work on.
            for (const char *sql : {"INSERT INTO qv_later (name) VALUES ('a')", "UPDATE qv_later SET name = 'b'",
                                    "SELECT id, name FROM qv_later", "DELETE FROM qv_later"}) {
                const QString state = session.refusal(QString::fromLatin1(sql));
                if (!state.isEmpty())
                    failures << QString::fromLatin1(sql) + u' ' + state;
            }
            // Row rights must not have come with ownership. A DROP that succeeds returns an empty
            // text, which differs from the expected code and is noted as a failure.
            if (session.refusal(QStringLiteral("DROP TABLE qv_later")) != kInsufficientPrivilege)
                failures << QStringLiteral("the table could be dropped");
        }
        m_db->adminExec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        QCOMPARE(failures, QStringList());
    }
};

QV_TEST(TestDatabaseRoles);
#include "tst_database_roles.moc"
