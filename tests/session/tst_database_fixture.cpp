// The set-up every database test stands on: the sign-on it makes, and that it leaves the
// globals, the rows and the clone as it found them, whether a test passed or not.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "session/login_profile.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/test_registry.h"

// These tests overwrite the session globals on purpose, so each one runs between the capture in
// init() and the restore in cleanup(); without that pair the stranger values would reach whatever
// test runs next.
class TestDatabaseFixture : public QObject {
    Q_OBJECT

    // What a previous test class might have left behind.
    static void setStrangerState(const QString &folder)
    {
        // CurUserId, CurDeptNo and ZH_XSKS get texts that differ from what the sign-on below
        // yields (1001, 104 and Y), so a value the tear-down forgets is caught by
        // verifyStrangerState().
        CurUserId = QStringLiteral("stranger");
        CurDeptNo = QStringLiteral("stranger's");
        SessionTag = QStringLiteral("0000");
        StatSetting::ZH_XSKS = QStringLiteral("?");
        MultiHospital = false;
        Profile().voiceShow = QStringLiteral("Y");
        qputenv("QUORVANE_HOME", folder.toUtf8());
        QDir::setCurrent(folder);
    }
    static void verifyStrangerState(const QString &folder)
    {
        QCOMPARE(CurUserId, QStringLiteral("stranger"));
        QCOMPARE(CurDeptNo, QStringLiteral("stranger's"));
        QCOMPARE(SessionTag, QStringLiteral("0000"));
        QCOMPARE(StatSetting::ZH_XSKS, QStringLiteral("?"));
        QVERIFY(!MultiHospital);
        QCOMPARE(Profile().voiceShow, QStringLiteral("Y"));
        QCOMPARE(qEnvironmentVariable("QUORVANE_HOME"), folder);
        // The system may report the current folder with symbolic links resolved, so the expected
        // side is made canonical too; the raw path could differ where the temporary folder lies
        // behind a link.
        QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
    }

private Q_SLOTS:
    void init() { m_before = qvtest::GlobalState::capture(); }
    void cleanup() { m_before->restore(); }

    void signsOnAndTearDownPutsEverythingBack()
    {
        QTemporaryDir folder;
        setStrangerState(folder.path());
        {
            qvtest::DatabaseFixture fx;
            QV_VERIFY_OK(fx.setUp());
            // The row is changed before signOn() because the sign-on is what loads it into
            // StatSetting; an unchanged clone gives N, as the last check of
            // cleanupTestUndoesWhatATestDid() shows.
            QVERIFY(fx.changeParameter(QStringLiteral("ZH_XSKS"), QStringLiteral("Y")));
            QV_VERIFY_OK(fx.signOn());
            QCOMPARE(CurUserId, QStringLiteral("1001"));
            QCOMPARE(CurDeptNo, QStringLiteral("104"));
            QCOMPARE(CurDeptHospitalId, QStringLiteral("100001"));
            QCOMPARE(HospitalShortName, QStringLiteral("青岚一院"));
            QCOMPARE(SysCode, QStringLiteral("B"));
            // The settings and the parameter store read the clone's rows.
            QCOMPARE(StatSetting::ZH_XSKS, QStringLiteral("Y"));
            QCOMPARE(SysParameterValue(QStringLiteral("ZH_XSKS"), QStringLiteral("?")), QStringLiteral("Y"));
            // The expected date comes from the database server in the same format, so the check
            // does not depend on this machine's clock agreeing with the server's.
            QCOMPARE(TodayText, fx.db().adminValue(QStringLiteral("SELECT to_char(current_date, 'YYYY.MM.DD')")).toString());
            fx.tearDown();
            // Checked while fx is still alive, so it is tearDown() and not the destructor that
            // must have put the values back.
            verifyStrangerState(folder.path());
        }
        // Checked again after the destructor, which must do no harm when tearDown() has already
        // run.
        verifyStrangerState(folder.path());
    }

    // A test that fails half-way never reaches its own restore steps: the destructor does them.
    void aFixtureLeftWithoutTearDownPutsEverythingBack()
    {
        QTemporaryDir folder;
        setStrangerState(folder.path());
        {
            qvtest::DatabaseFixture fx;
            QV_VERIFY_OK(fx.setUp());
            QV_VERIFY_OK(fx.signOn());
            fx.initTest();
            // These changes come after initTest() with no cleanupTest() to follow, so the
            // destructor has to undo both the test's own changes and those of the sign-on.
            CurUserId = QStringLiteral("1004");
            QDir::setCurrent(QDir::tempPath());
        }
        verifyStrangerState(folder.path());
    }

    void cleanupTestUndoesWhatATestDid()
    {
        qvtest::DatabaseFixture fx;
        QV_VERIFY_OK(fx.setUp());
        QV_VERIFY_OK(fx.signOn());
        const QString name = QStringLiteral("SELECT ZWXM00 FROM %1.BM_YGBM00 WHERE YGBH00 = 1002").arg(qvtest::cluster().schemaUser);
        // Read before anything is changed, so the later comparison has the row's true starting
        // value.
        const QString original = fx.db().adminValue(name).toString();
        // Called after signOn(), so the state that cleanupTest() returns to is the signed-on one:
        // user 1001, department 104, ZH_XSKS N.
        fx.initTest();
        CurUserId = QStringLiteral("1004");
        CurDeptNo = QStringLiteral("103");
        StatSetting::ZH_XSKS = QStringLiteral("Y");
        QVERIFY(fx.changeRows(QStringLiteral("BM_YGBM00"), QStringLiteral("ZWXM00"), QStringLiteral("改名"), QStringLiteral("YGBH00 = 1002")));
        // The same row is changed twice, which puts 改名 between the original and 再改; an undo that
        // remembered just the latest previous value would stop at 改名.
        QVERIFY(fx.changeRows(QStringLiteral("BM_YGBM00"), QStringLiteral("ZWXM00"), QStringLiteral("再改"), QStringLiteral("YGBH00 = 1002")));
        // Left uncommitted on the data module's own connection, so cleanupTest() has a rollback to
        // do besides putting back the rows of changeRows().
        fx.dm().execute(QStringLiteral("UPDATE BM_YGBM00 SET ZWXM00 = '未提交' WHERE YGBH00 = 1001"));
        QVERIFY(fx.dm().inTransaction());
        // The admin side already sees 再改, so changeRows() has taken effect outside the open
        // transaction and a rollback alone could not undo it.
        QCOMPARE(fx.db().adminValue(name).toString(), QStringLiteral("再改"));

        fx.cleanupTest();
        QVERIFY(!fx.dm().inTransaction());
        QCOMPARE(fx.dm().queryValue(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = 1001")).toString(),
                 QStringLiteral("赵建国"));
        QCOMPARE(fx.db().adminValue(name).toString(), original);  // the first value, not the second
        QCOMPARE(CurUserId, QStringLiteral("1001"));
        QCOMPARE(CurDeptNo, QStringLiteral("104"));
        QCOMPARE(StatSetting::ZH_XSKS, QStringLiteral("N"));
    }

private:
    // Empty until init() fills it, and cleanup() dereferences it without a test, so it relies on
    // init() having run first.
    std::optional<qvtest::GlobalState> m_before;
};

// The users a test signs on as, read from the demo's staff and departments.
class TestFixtureUsers : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void employeeAsTheDatabaseHoldsThem_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("deptNo");
        QTest::addColumn<QString>("expected");  // login, name, department, its name, its hospital
        // An empty department asks for the employee's own one; 1006 then yields 105 and its
        // hospital.
        QTest::newRow("own department") << "1006" << "" << "QL006|吴芳|105|门诊收费处|100001";
        QTest::newRow("east campus") << "1029" << "" << "QL029|魏东|201|东院内科门诊|100002";
        QTest::newRow("another department") << "1001" << "104" << "QL001|赵建国|104|信息科|100001";
        // Five empty fields joined by bars give four bars, which is how a user who was not found
        // looks here.
        QTest::newRow("no such employee") << "9999" << "" << "||||";
        QTest::newRow("no such department") << "1001" << "999" << "||||";
    }
    void employeeAsTheDatabaseHoldsThem()
    {
        QFETCH(QString, userId);
        QFETCH(QString, deptNo);
        QFETCH(QString, expected);
        const qvtest::SignOnUser who = m_fx.employee(userId, deptNo);
        QCOMPARE(QStringList({who.loginNo, who.userName, who.deptNo, who.deptName, who.deptHospitalId}).join(u'|'), expected);
        // The user id is not part of the joined text, so it is checked apart: it must be empty
        // exactly when nobody was found.
        QCOMPARE(who.userId.isEmpty(), expected == u"||||");
    }

    void nobodyCannotSignOn()
    {
        m_fx.initTest();
        // Set beforehand so that a refused sign-on which cleared or replaced the user would show
        // in the second comparison.
        CurUserId = QStringLiteral("1001");
        QCOMPARE(m_fx.signOn(m_fx.employee(QStringLiteral("9999"))), QStringLiteral("sign-on without a user"));
        QCOMPARE(CurUserId, QStringLiteral("1001"));
        m_fx.cleanupTest();
    }
};

QV_TEST(TestDatabaseFixture);
QV_TEST(TestFixtureUsers);
#include "tst_database_fixture.moc"
