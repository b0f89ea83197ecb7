// The two-step connection against the test cluster: the first-login account from
// "FirstLogin.INI", the schema password of XT_DBMS00 in both schemes, the main connection as the
// schema user, the two session registrations in XT_XTLJ00, every way the connection fails, and
// the same two steps opening a running session anew after the server ended it.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "session/credential_codecs.h"
#include "platform/machine_info.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "signon/db_connection.h"
#include "signon/login_log.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// This one name ties two files together. initTestCase writes it as the section of the service
// file, and writeProfile stores it as SERVERNAME, so the connection resolves only while both use
// the same text.
const QString kAlias = QStringLiteral("QVTEST");

using qvtest::writeTextFile;

}  // namespace

// Each test starts from a valid profile, a right first-login file and an empty register, spoils at
// most a few things, runs the connection and then judges it from outside. The evidence is the
// recorded messages, the termination flag, the state of the module and the rows in XT_XTLJ00. The
// row count shows how far the two steps got: 0 when the first failed, 1 when only the first
// registered, 2 when both did.
class TestDbConnection : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and owns nothing; it is set in initTestCase once the clone exists and is
    // used until the fixture is torn down.
    qvtest::TestDatabase *m_db = nullptr;
    std::unique_ptr<TfrmDB> m_dm;  // a new one for every test, connected by the test
    QTemporaryDir m_services;
    QTemporaryDir m_home;
    // Read once before any test changes the row. restoreStoredPasswords writes both values back
    // after every test, and registersBothSessions checks that neither shows up in the register.
    QString m_storedNew;  // XT_DBMS00 as the loader left it
    QString m_storedOld;

    QString schema() const { return qvtest::cluster().schemaUser; }
    QString loginUser() const { return qvtest::cluster().loginUser; }
    QString table(const QString &name) const { return schema() + u'.' + name; }

    void writeProfile(const QString &serverName, const QString &userName)
    {
        writeTextFile(m_home.filePath(QStringLiteral("Login.INI")),
                      QStringLiteral("[MAIN]\nSERVERNAME=%1\nUSERNAME=%2\n").arg(serverName, userName));
    }
    // The name and the password are encrypted under different keys, "QV" and "K7", so the two
    // calls cannot share one. The password is a parameter so that a test can store a wrong one
    // that still decrypts properly.
    void writeFirstLogin(const QString &password)
    {
        writeTextFile(m_home.filePath(QStringLiteral("FirstLogin.INI")),
                      QStringLiteral("[MAIN]\nFirstName=%1\nFirstPass=%2\n")
                          .arg(EncryptPassword(QStringLiteral("QV"), loginUser()), EncryptPassword(QStringLiteral("K7"), password)));
    }

    void admin(const QString &sql) { m_fx.admin(sql); }
    // Committed rows, seen from a session of their own.
    QVariantList adminRows(const QString &select) const { return m_db->adminRows(select); }
    // Sorting with COLLATE "C" compares bytes, so the row order does not depend on the locale of
    // the cluster. PostgreSQL folds unquoted column names to lower case, which is why the tests
    // read keys such as "bz0000".
    QVariantList registerRows() const
    {
        return adminRows(QStringLiteral("SELECT trim(IP0000) AS ip, trim(XTDM00) AS system, PROGRAM, SID000, SERIAL,"
                                        " LJRQ00, LJSJ00, BZ0000 FROM %1 ORDER BY BZ0000 COLLATE \"C\"")
                             .arg(table(QStringLiteral("XT_XTLJ00"))));
    }
    // The order matters: one test row drops SJKKL0, and PostgreSQL drops the column's grants with
    // it. So the column comes back first, then the right of the first-login account to read it,
    // and only then can the UPDATE fill it. After all other tests the first statement changes
    // nothing.
    void restoreStoredPasswords()
    {
        admin(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS SJKKL0 varchar(200)").arg(table(QStringLiteral("XT_DBMS00"))));
        admin(QStringLiteral("GRANT SELECT (SJKKL0) ON %1 TO %2").arg(table(QStringLiteral("XT_DBMS00")), loginUser()));
        admin(QStringLiteral("UPDATE %1 SET SJKKL0 = %2, SJKMM0 = %3, SYZT00 = '1'")
                  .arg(table(QStringLiteral("XT_DBMS00")), qvtest::sqlText(m_storedNew), qvtest::sqlText(m_storedOld)));
    }
    // Checks a failure that ends the program: exactly one critical message, the termination flag
    // set and the module closed. Only the start of the text is compared, because details may
    // follow the fixed part; callers that expect nothing more compare the whole text themselves.
    void verifyEnded(const MessageRecorder &messages, const QString &textStart)
    {
        QCOMPARE(messages.count(), 1);
        const RecordedMessage m = messages.last();
        QVERIFY2(m.text.startsWith(textStart), qPrintable(m.text));
        QCOMPARE(m.caption, AppTitle);
        QCOMPARE(m.icon, QMessageBox::Critical);
        // Error texts can carry details of the connection, so neither password of the cluster may
        // appear in what the user sees.
        for (const QString &secret : {qvtest::cluster().schemaPassword, qvtest::cluster().loginPassword})
            QVERIFY(!m.text.contains(secret));
        QVERIFY(ApplicationTerminated());
        QVERIFY(!m_dm->isOpen());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUpClone());
        m_db = &m_fx.db();
        const QString services = m_services.filePath(QStringLiteral("pg_service.conf"));
        // The first arg call fills %1 and %2 together, and each later call fills the lowest marker
        // left, so the port lands in %3 and the database name in %4. The calls must stay in this
        // order.
        writeTextFile(services, QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=%4\n")
                                    .arg(kAlias, qvtest::cluster().host)
                                    .arg(qvtest::cluster().port)
                                    .arg(m_db->name()));
        // libpq reads PGSERVICEFILE when it opens a connection by service name, so the variable
        // has to be set before the first test connects. It leads the alias to the cloned database.
        qputenv("PGSERVICEFILE", services.toUtf8());
        qputenv("QUORVANE_HOME", m_home.path().toUtf8());
        m_storedNew = m_db->adminValue(QStringLiteral("SELECT SJKKL0 FROM %1").arg(table(QStringLiteral("XT_DBMS00")))).toString();
        m_storedOld = m_db->adminValue(QStringLiteral("SELECT SJKMM0 FROM %1").arg(table(QStringLiteral("XT_DBMS00")))).toString();
        // Without this check an empty value would be saved and written back after every test, and
        // the later failures would point at the connection instead of the loader.
        QVERIFY2(!m_storedNew.isEmpty() && !m_storedOld.isEmpty(), "the loader stored no schema password");
    }
    // Tests compare absolute row counts, so the register is emptied each time. The termination
    // flag lives outside the module and would otherwise stay set after a test that expects the
    // program to end.
    void init()
    {
        m_fx.initTest();
        ResetTermination();
        writeProfile(kAlias, schema());
        writeFirstLogin(qvtest::cluster().loginPassword);
        admin(QStringLiteral("DELETE FROM %1").arg(table(QStringLiteral("XT_XTLJ00"))));
        m_dm = std::make_unique<TfrmDB>();
    }
    void cleanup()
    {
        // The module goes first because the restore alters XT_DBMS00, and ALTER TABLE has to wait
        // for any session that still holds a lock on that table.
        m_dm.reset();
        // Undoes the account that firstLoginAccount sets for its case without a file; the setting
        // is global and would otherwise reach the tests that follow.
        setFirstLoginSettings(FirstLoginSettings());
        restoreStoredPasswords();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void registersBothSessions_data()
    {
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("mainRemark");
        QTest::newRow("login number") << QStringLiteral("QL001") << QStringLiteral("@QL001");
        QTest::newRow("lower case") << QStringLiteral("ql001") << QStringLiteral("@ql001");
        // Login name "0" is the one case where the two remarks differ after the user name: the
        // main session is registered with "@0:0", the first login with plain "@0".
        QTest::newRow("probe of the login mode") << QStringLiteral("0") << QStringLiteral("@0:0");
    }
    void registersBothSessions()
    {
        QFETCH(QString, loginName);
        QFETCH(QString, mainRemark);
        MessageRecorder messages;
        // The password argument does not decide the result here: other tests pass a null string
        // and connect as well.
        QVERIFY(ConnectDatabase(*m_dm, QStringLiteral("pw"), loginName, AppTitle, QStringLiteral("B")));
        QVERIFY(messages.isEmpty());
        QVERIFY(!ApplicationTerminated());
        QVERIFY(m_dm->isOpen());
        QVERIFY(!m_dm->inTransaction());
        // The first login is only a step on the way, so its named connection must be gone from
        // Qt's list once the main one stands.
        QVERIFY(!QSqlDatabase::contains(conn::Login));
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT current_user")).toString(), schema());

        const QVariantList rows = registerRows();
        QCOMPARE(rows.size(), 2);
        // Sorted by remark: the schema user's name is a prefix of the first-login user's.
        const QVariantMap main = rows.at(0).toMap(), first = rows.at(1).toMap();
        // The login name is stored as typed: "ql001" gives "@ql001" in both remarks and is not
        // turned into upper case.
        QCOMPARE(main.value(QStringLiteral("bz0000")).toString(), schema() + mainRemark);
        QCOMPARE(first.value(QStringLiteral("bz0000")).toString(), loginUser() + u'@' + loginName);

        // Asks the main session about itself. SID000 must equal its process id and SERIAL its
        // start time in whole seconds since 1970, a pair that still tells sessions apart when the
        // server uses a process id again.
        QSqlQuery own = m_dm->open(QStringLiteral("SELECT pid, extract(epoch FROM backend_start)::bigint"
                                                  " FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
        QVERIFY(own.next());
        QCOMPARE(main.value(QStringLiteral("sid000")).toLongLong(), own.value(0).toLongLong());
        QCOMPARE(main.value(QStringLiteral("serial")).toLongLong(), own.value(1).toLongLong());
        // The first login ran in a session of its own, so its process id must differ. That session
        // is already closed and has no row left in pg_stat_activity to compare with, so its start
        // time is only checked to be positive.
        QVERIFY(first.value(QStringLiteral("sid000")).toLongLong() != own.value(0).toLongLong());
        QVERIFY(first.value(QStringLiteral("serial")).toLongLong() > 0);

        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'+' + AppTitle;
        const QDateTime serverNow = m_dm->serverDateTime();
        for (const QVariantMap &row : {main, first}) {
            QCOMPARE(row.value(QStringLiteral("program")).toString(), program);
            QCOMPARE(row.value(QStringLiteral("system")).toString(), QStringLiteral("B"));
            QCOMPARE(row.value(QStringLiteral("ip")).toString(), GetLocalIP());
            // Date and time are stored in two text columns; joined without a separator they match
            // the format, eight digits followed at once by hours, minutes and seconds.
            const QDateTime registered = QDateTime::fromString(
                row.value(QStringLiteral("ljrq00")).toString() + row.value(QStringLiteral("ljsj00")).toString(),
                QStringLiteral("yyyyMMddHH:mm:ss"));
            QVERIFY(registered.isValid());
            // Measured against the server's clock, not the client's, with five minutes allowed in
            // either direction.
            QVERIFY(qAbs(registered.secsTo(serverNow)) < 300);
        }

        // Nothing of a credential reaches the register.
        const QString written = QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(rows)).toJson());
        // Searches for the passwords as plain text and also for their stored and encrypted forms,
        // since each of these could be turned back into a login.
        for (const QString &secret : {qvtest::cluster().schemaPassword, qvtest::cluster().loginPassword, m_storedNew,
                                      m_storedOld, EncryptPassword(QStringLiteral("K7"), qvtest::cluster().loginPassword)})
            QVERIFY(!written.contains(secret));
    }

    void storedSchemaPassword_data()
    {
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<QString>("oldValue");
        QTest::addColumn<bool>("withoutNewColumn");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("connects");
        // The new scheme encrypts under the schema user's name in upper case, so a value made with
        // another spelling of the name would not decrypt to the password.
        const QString password = qvtest::cluster().schemaPassword, key = schema().toUpper();
        const QString newRight = EncryptPassword(key, password), newWrong = EncryptPassword(key, QStringLiteral("wrong"));
        // The old scheme takes no key, so the same password gives the same text whatever the
        // schema is called.
        const QString oldRight = EncodeProfileText(password), oldWrong = EncodeProfileText(QStringLiteral("wrong"));
        // The old value is wrong on purpose: the connection can succeed only if the new one is
        // read first.
        QTest::newRow("new scheme before the old one") << newRight << oldWrong << false << true << true;
        QTest::newRow("blank new value: the old one") << QStringLiteral("   ") << oldRight << false << true << true;
        QTest::newRow("schema without the new column") << newWrong << oldRight << true << true << true;
        // Here the old value would work, yet the connection must fail: a new value that is present
        // but wrong does not lead to a second try with the old one.
        QTest::newRow("wrong new value") << newWrong << oldRight << false << true << false;
        // The null string becomes SQL NULL, so the old value is used as for a blank one, and being
        // wrong it makes the main connection fail.
        QTest::newRow("wrong old value") << QString() << oldWrong << false << true << false;
        // Both passwords are right, so only the in-use mark SYZT00 = '0' can cause the failure.
        QTest::newRow("row not in use") << newRight << oldRight << false << false << false;
    }
    void storedSchemaPassword()
    {
        QFETCH(QString, newValue);
        QFETCH(QString, oldValue);
        QFETCH(bool, withoutNewColumn);
        QFETCH(bool, inUse);
        QFETCH(bool, connects);
        // Null and blank are kept apart: QString() is written as NULL, while three spaces are
        // written as a quoted text of spaces.
        admin(QStringLiteral("UPDATE %1 SET SJKKL0 = %2, SJKMM0 = %3, SYZT00 = %4")
                  .arg(table(QStringLiteral("XT_DBMS00")), newValue.isNull() ? QStringLiteral("NULL") : qvtest::sqlText(newValue),
                       qvtest::sqlText(oldValue), inUse ? QStringLiteral("'1'") : QStringLiteral("'0'")));
        // Dropped only after the UPDATE, which names the column and would fail without it. The
        // cleanup adds it again.
        if (withoutNewColumn)
            admin(QStringLiteral("ALTER TABLE %1 DROP COLUMN SJKKL0").arg(table(QStringLiteral("XT_DBMS00"))));

        MessageRecorder messages;
        QCOMPARE(ConnectDatabase(*m_dm, QString(), QStringLiteral("QL001"), AppTitle, QStringLiteral("B")), connects);
        if (connects) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT current_user")).toString(), schema());
            QCOMPARE(registerRows().size(), 2);
        } else {
            verifyEnded(messages, QStringLiteral("数据库连接失败！"));
            // The first login had already succeeded and registered before the schema password was
            // tried, and its row stays although the main connection failed.
            QCOMPARE(registerRows().size(), 1);
        }
    }

    void firstLoginAccount_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("filePassword");  // null: no "FirstLogin.INI"
        QTest::addColumn<bool>("connects");
        QTest::newRow("wrong password in the file") << kAlias << QStringLiteral("lemur") << false;
        QTest::newRow("no file: the built-in account") << kAlias << QString() << true;
        QTest::newRow("unknown server alias") << QStringLiteral("NOSUCH") << qvtest::cluster().loginPassword << false;
        QTest::newRow("alias no service name") << QStringLiteral("a b") << qvtest::cluster().loginPassword << false;
    }
    void firstLoginAccount()
    {
        QFETCH(QString, alias);
        QFETCH(QString, filePassword);
        QFETCH(bool, connects);
        writeProfile(alias, schema());
        // Null, not empty, selects the case without a file, so an empty password could still be
        // tested as the content of a file.
        if (filePassword.isNull()) {
            QVERIFY(QFile::remove(m_home.filePath(QStringLiteral("FirstLogin.INI"))));
            // Sets the built-in account to the login user of the cluster, so success shows that
            // this account is used when the file is missing.
            setFirstLoginSettings({loginUser(), qvtest::cluster().loginPassword});
        } else {
            writeFirstLogin(filePassword);
        }
        MessageRecorder messages;
        QCOMPARE(ConnectDatabase(*m_dm, QString(), QStringLiteral("QL001"), AppTitle, QStringLiteral("B")), connects);
        if (connects) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(registerRows().size(), 2);
        } else {
            verifyEnded(messages, QStringLiteral("第一次连接数据库失败！"));
            // The whole text is compared: whether the password or the server name was wrong,
            // nothing is added to the fixed sentence.
            QCOMPARE(messages.last().text, QStringLiteral("第一次连接数据库失败！"));
            QVERIFY(registerRows().isEmpty());
        }
    }

    void noActiveEmployee_data()
    {
        QTest::addColumn<QString>("loginName");
        QTest::newRow("unknown") << QStringLiteral("NOBODY");
        QTest::newRow("left the hospital") << QStringLiteral("QL038");
        // Pasted unquoted into a condition, this text would match every employee. It must match
        // none and come back from the register unchanged.
        QTest::newRow("hostile text") << QStringLiteral("x' or '1'='1");
    }
    // An unknown employee is an ordinary refusal: the result is false, with no message and no
    // termination, which leaves the caller free to report it and ask again.
    void noActiveEmployee()
    {
        QFETCH(QString, loginName);
        MessageRecorder messages;
        QVERIFY(!ConnectDatabase(*m_dm, QString(), loginName, AppTitle, QStringLiteral("B")));
        QVERIFY(messages.isEmpty());
        QVERIFY(!ApplicationTerminated());
        QVERIFY(!m_dm->isOpen());
        QVERIFY(!QSqlDatabase::contains(conn::Login));
        const QVariantList rows = registerRows();
        // The first login registers before the employee is looked up, so one row with the typed
        // name remains even for a refused user.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("bz0000")).toString(), loginUser() + u'@' + loginName);
    }

    void registrationRefused_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("revokeFrom");  // the role that may not insert into the register
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        // Takes the user who lacks the right as %1 and the owner of the register as %2; the
        // expected texts are built from the same names that the profile supplies.
        const QString noRight = QStringLiteral("用户%1 对%2.XT_XTLJ00 没有Insert权限，请系统管理员赋权！");
        QTest::newRow("first-login account may not insert")
            << schema() << loginUser() << noRight.arg(loginUser(), schema()) << 0;
        // The name from the profile becomes part of the table name, and one with a space is no
        // plain identifier. It is reported like a missing right, and nothing is registered.
        QTest::newRow("schema user no identifier")
            << schema() + QStringLiteral(" x") << QString() << noRight.arg(loginUser(), schema() + QStringLiteral(" x")) << 0;
        // The first-login account keeps its right and leaves one row; the refusal then hits the
        // main session, which reports the general connection failure instead of the missing right.
        QTest::newRow("schema user may not insert") << schema() << schema() << QStringLiteral("数据库连接失败！") << 1;
    }
    void registrationRefused()
    {
        QFETCH(QString, userName);
        QFETCH(QString, revokeFrom);
        QFETCH(QString, message);
        QFETCH(int, rows);
        writeProfile(kAlias, userName);
        const QString registerTable = table(QStringLiteral("XT_XTLJ00"));
        if (!revokeFrom.isEmpty())
            admin(QStringLiteral("REVOKE INSERT ON %1 FROM %2").arg(registerTable, revokeFrom));
        MessageRecorder messages;
        const bool connected = ConnectDatabase(*m_dm, QString(), QStringLiteral("QL001"), AppTitle, QStringLiteral("B"));
        // Granted back before the first check, because a failing QVERIFY returns from the function
        // at once and would leave the right revoked for the tests after it.
        if (!revokeFrom.isEmpty())
            admin(QStringLiteral("GRANT INSERT ON %1 TO %2").arg(registerTable, revokeFrom));
        QVERIFY(!connected);
        verifyEnded(messages, message);
        QCOMPARE(registerRows().size(), rows);
    }

    // A QString can hold a NUL character but a PostgreSQL text value cannot. The name is refused
    // before the first registration, so the register stays empty.
    void loginNameHoldingNulIsRefused()
    {
        MessageRecorder messages;
        QVERIFY(!ConnectDatabase(*m_dm, QString(), QStringLiteral("QL001") + QChar(u'\0'), AppTitle, QStringLiteral("B")));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("NUL")), qPrintable(messages.last().text));
        QVERIFY(!ApplicationTerminated());  // a typing matter: the user may try again
        QVERIFY(!m_dm->isOpen());
        QVERIFY(registerRows().isEmpty());
    }

    // With standard_conforming_strings off, a backslash escapes the next character in ordinary
    // literals, so doubling the quotes no longer keeps a value inside its literal. Both steps must
    // refuse such a session, and the row count shows which one did: 0 for the first login, 1 for
    // the schema user.
    void sessionTakingBackslashEscapesIsRefused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("first-login account") << loginUser() << QStringLiteral("第一次连接数据库失败！") + UnsafeStringsText << 0;
        QTest::newRow("schema user") << schema() << QStringLiteral("数据库连接失败！") + UnsafeStringsText << 1;
    }
    void sessionTakingBackslashEscapesIsRefused()
    {
        QFETCH(QString, role);
        QFETCH(QString, message);
        QFETCH(int, rows);
        // Only %1 and %2 are filled here; %3 stays open for SET or RESET. The server applies such
        // a role setting when a session starts, so it has to be in place before ConnectDatabase
        // runs.
        const QString setting = QStringLiteral("ALTER ROLE %1 IN DATABASE %2 %3 standard_conforming_strings").arg(role, m_db->name());
        admin(setting.arg(QStringLiteral("SET")) + QStringLiteral(" = off"));
        MessageRecorder messages;
        const bool connected = ConnectDatabase(*m_dm, QString(), QStringLiteral("QL001"), AppTitle, QStringLiteral("B"));
        // Reset before the checks, since a failing one would leave the role refused in every later
        // test.
        admin(setting.arg(QStringLiteral("RESET")));
        QVERIFY(!connected);
        verifyEnded(messages, message);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(registerRows().size(), rows);
    }

    void nextActionAfterTheServerEndedTheSessionReconnects_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");  // empty: the action runs on a new session
        QTest::newRow("nothing changed") << QString() << QString();
        QTest::newRow("first-login password changed") << "password" << QStringLiteral("第一次连接数据库失败！");
        QTest::newRow("the user left") << "employee" << QStringLiteral("用户QL001不是有效的员工！");
    }
    void nextActionAfterTheServerEndedTheSessionReconnects()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        // ReadGuarded is given no login name, so the global one is set as it would be after a
        // sign-on.
        LoginName = QStringLiteral("QL001");
        QVERIFY(ConnectDatabase(*m_dm, QString(), LoginName, AppTitle, QStringLiteral("B")));
        const qint64 ended = m_dm->queryValue(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(ended));
        // pg_terminate_backend only sends a signal. Waiting until the process has left
        // pg_stat_activity ensures that the next action really meets a dead session.
        QTRY_COMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(ended)).toInt(), 0);
        if (meanwhile == u"password")
            writeFirstLogin(QStringLiteral("wrong"));
        else if (meanwhile == u"employee")
            QVERIFY(m_fx.changeRows(QStringLiteral("BM_YGBM00"), QStringLiteral("CZBZ00"), QStringLiteral("2"),
                                    QStringLiteral("XKH000 = 'QL001'")));

        // Created after the first connection, so it records only what the reconnect says.
        MessageRecorder messages;
        qint64 pid = 0;
        const bool ran = ReadGuarded(QString(), [&](TfrmDB &db) {
            pid = db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        });
        // The same failures that end the program at sign-on must not do so here; the user only
        // gets the reason behind ReconnectFailedText.
        QVERIFY(!ApplicationTerminated());
        if (!message.isEmpty()) {
            QVERIFY(!ran);
            QCOMPARE(messages.texts(), QStringList{ReconnectFailedText + message});
            QVERIFY(m_dm->connectionLost());  // the next action tries again
            return;
        }
        QVERIFY2(ran && messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(pid > 0 && pid != ended);
        // Both steps registered again; the new session has its tag and the package its value.
        const QVariantList rows = registerRows();
        // Two rows come from the first connection and two from the reconnect, as the register is
        // not emptied in between.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(adminRows(QStringLiteral("SELECT 1 FROM %1 WHERE SID000 = %2 AND BZ0000 = '%3@QL001'")
                               .arg(table(QStringLiteral("XT_XTLJ00")))
                               .arg(pid)
                               .arg(schema()))
                     .size(),
                 1);
        // The tag is the process id filled with zeros to at least four digits: 87 gives "0087",
        // while 12345 stays as it is because longer texts are not cut.
        QCOMPARE(SessionTag, QString::number(pid).rightJustified(4, u'0'));
        // The package value belongs to a server session and was lost with the old one, so reading
        // the tag here shows that the reconnect set it again.
        QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT package_zhcx.get_var()")).toString(), SessionTag);
    }

    void secondConnection_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("opens");
        QTest::newRow("schema user") << kAlias << schema() << true;
        QTest::newRow("schema user in upper case") << kAlias << schema().toUpper() << true;
        // The first-login account can log in to the server, but XT_DBMS00 holds no password for
        // it, so the second connection cannot be opened.
        QTest::newRow("user without a stored password") << kAlias << loginUser() << false;
        QTest::newRow("unknown server alias") << QStringLiteral("NOSUCH") << schema() << false;
        QTest::newRow("user no identifier") << kAlias << schema() + QStringLiteral(" x") << false;
    }
    void secondConnection()
    {
        QFETCH(QString, alias);
        QFETCH(QString, user);
        QFETCH(bool, opens);
        // Opens the main connection straight from the fixture, so this test does not depend on the
        // two steps and leaves the register alone.
        m_dm->openHisDb(m_db->schemaConnection());
        MessageRecorder messages;
        QCOMPARE(ConnectADO(*m_dm, alias, user), opens);
        // ConnectADO reports failure through its result alone; even a wrong alias or user shows no
        // message.
        QVERIFY(messages.isEmpty());
        if (opens) {
            QSqlQuery q(m_dm->adoDb());
            QVERIFY(q.exec(QStringLiteral("SELECT current_user")) && q.next());
            // For the upper-case name too, the server must report the schema user in its usual
            // spelling, so the case of the argument makes no difference.
            QCOMPARE(q.value(0).toString(), schema());
        }
    }
};

QV_TEST(TestDbConnection);
#include "tst_db_connection.moc"
