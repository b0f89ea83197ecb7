// The program and database version checks against XT_DBMS00 and XT_YYXT00: what passes, what
// ends the program with which message, the test-build and legacy-label flags, and the error log
// of a software-version mismatch.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ansi_text.h"
#include "data/data_module.h"
#include "session/sign_on_state.h"
#include "signon/version_check.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {
// The database refusals differ by field: kDbTooOld is for the same first two fields with an
// earlier build, kDbWrong for a different release or no usable version. The actual message
// continues after each of these texts.
const QString kDbTooOld = QStringLiteral("数据库版本低，软件无法运行，请联系管理员！");
const QString kDbWrong = QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！");
const QString kSoftwareWrong = QStringLiteral("软件版本错误，软件无法运行，请联系管理员！");
}  // namespace

// The checks report in three ways that have to agree: the return value, the termination state and
// the recorded message. They also read and write globals such as TestBuildFlag and SystemVersion,
// so init() resets what one row could pass on to the next.
class TestVersionCheck : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Belongs to m_fx; valid from setUp() until tearDown().
    TfrmDB *m_dm = nullptr;
    QTemporaryDir m_currentDir;

    // Every change runs in the data module's open transaction, which cleanup() rolls back.
    void change(const QString &sql, const SqlParams &params = {}) { m_dm->execute(sql, params); }

    // Lists the log files by name pattern in the temporary directory, which initTestCase() makes
    // the current one.
    QStringList errorLogs() const
    {
        return QDir(m_currentDir.path()).entryList({QStringLiteral("error*.log")}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        QV_VERIFY_OK(m_fx.signOn());
        // The error log is written to the current directory, so the process is moved into a
        // temporary one, where the tests can find the logs and which is removed with this object.
        QVERIFY(QDir::setCurrent(m_currentDir.path()));
    }
    void init()
    {
        m_fx.initTest();
        // A refusal leaves the application marked as terminated. Without the reset, a passing row
        // that follows a refused one would fail.
        ResetTermination();
        TestBuildFlag = QStringLiteral("N");
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Fields are counted from 1. In "05.00.180216" field 1 is "05" and field 3 is "180216".
    void delimitedToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << QStringLiteral("05.00.180216") << 1 << QStringLiteral("05");
        QTest::newRow("third") << QStringLiteral("05.00.180216") << 3 << QStringLiteral("180216");
        QTest::newRow("trimmed, ending in the delimiter") << QStringLiteral(" 05.00. ") << 2 << QStringLiteral("00");
        // A number beyond the last field gives the last one: field 3 of "05.00" is "00". A caller
        // cannot tell from the result that a field was missing.
        QTest::newRow("fewer fields: the last") << QStringLiteral("05.00") << 3 << QStringLiteral("00");
        // Two delimiters in a row enclose an empty field, which keeps its place in the count; it
        // is not skipped in favour of "c".
        QTest::newRow("empty field") << QStringLiteral("a..c") << 2 << QString();
        QTest::newRow("empty text") << QString() << 1 << QString();
        QTest::newRow("delimiter alone") << QStringLiteral(".") << 3 << QString();
    }
    void delimitedToken()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(GetDelimitedToken(text, u'.', n), expected);
    }

    // A missing row and a null value both give an empty text, so a caller cannot tell them apart.
    // A statement that fails gives the text "-1" instead of an exception.
    void queryFirstValue()
    {
        QCOMPARE(QueryFirstValue(QStringLiteral("SELECT XTBB00 FROM XT_YYXT00 WHERE XTDM00 = :s"), {{QStringLiteral("s"), SysCode}}),
                 QStringLiteral("05.00.180216"));
        QCOMPARE(QueryFirstValue(QStringLiteral("SELECT XTBB00 FROM XT_YYXT00 WHERE XTDM00 = 'none'")), QString());
        QCOMPARE(QueryFirstValue(QStringLiteral("SELECT NULL")), QString());
        QCOMPARE(QueryFirstValue(QStringLiteral("SELECT no_such_column FROM XT_YYXT00")), QStringLiteral("-1"));
    }

    // The first two fields must equal those of 05.00.180216, and the third may be the same or
    // later: 190301 passes, 180215 is too old, and 05.01 is wrong whatever its build.
    void databaseVersion_data()
    {
        QTest::addColumn<QVariant>("version");  // null: no row at all
        QTest::addColumn<QString>("refusal");   // empty: passes
        QTest::newRow("equal") << QVariant(QStringLiteral("05.00.180216")) << QString();
        QTest::newRow("later build") << QVariant(QStringLiteral("05.00.190301")) << QString();
        QTest::newRow("later build with a suffix") << QVariant(QStringLiteral("05.00.180216-2")) << QString();
        QTest::newRow("earlier build") << QVariant(QStringLiteral("05.00.180215")) << kDbTooOld;
        QTest::newRow("other minor") << QVariant(QStringLiteral("05.01.180216")) << kDbWrong;
        QTest::newRow("other major") << QVariant(QStringLiteral("06.00.180216")) << kDbWrong;
        // Fields that merely occur inside "05.00.180216" are another release.
        QTest::newRow("5.0 inside 05.00") << QVariant(QStringLiteral("5.0.999999")) << kDbWrong;
        // "00.18" does occur inside "05.00.180216" and 999999 is a later build, so a mere text
        // search would let this row pass.
        QTest::newRow("00.18 inside 05.00.18") << QVariant(QStringLiteral("00.18.999999")) << kDbWrong;
        QTest::newRow("empty version") << QVariant(QString()) << kDbWrong;
        QTest::newRow("empty table") << QVariant() << kDbWrong;
    }
    void databaseVersion()
    {
        QFETCH(QVariant, version);
        QFETCH(QString, refusal);
        // A null variant asks for an empty table; otherwise the statement has no condition and
        // sets the version in whatever rows the table holds.
        if (version.isNull())
            change(QStringLiteral("DELETE FROM XT_DBMS00"));
        else
            change(QStringLiteral("UPDATE XT_DBMS00 SET DBBB00 = :v"), {{QStringLiteral("v"), version}});
        MessageRecorder messages;
        QCOMPARE(CheckDatabaseVersion(), refusal.isEmpty());
        // A refusal has to end the program as well as return false, and a pass must do neither.
        QCOMPARE(ApplicationTerminated(), !refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY(messages.isEmpty());
            return;
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // The actual version is shown as it was read. For an empty version or an empty table
        // nothing stands between the last colon and the full stop.
        QCOMPARE(messages.last().text, refusal + QStringLiteral("\r\n本软件运行要求的数据库版本为：05.00.180216，实际的数据库版本为：")
                                           + version.toString() + QStringLiteral("。"));
    }

    void databaseWithoutVersionColumn()
    {
        const QString versions = qvtest::cluster().schemaUser + QStringLiteral(".XT_DBMS00");
        QVERIFY(m_fx.admin(QStringLiteral("ALTER TABLE %1 RENAME COLUMN DBBB00 TO DBBB01").arg(versions)));
        // The rename is made through admin() and not in the transaction that cleanup() rolls back,
        // so it needs its own undo. It is registered before the checks because a failing one
        // leaves the function at once.
        m_fx.addUndo(QStringLiteral("ALTER TABLE %1 RENAME COLUMN DBBB01 TO DBBB00").arg(versions));
        MessageRecorder messages;
        // The software check depends on the database version too: with the column gone it refuses
        // with this one message and does not go on to compare the software version.
        QVERIFY(!CheckSoftwareVersion());
        QVERIFY(ApplicationTerminated());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n")});
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
    }

    void softwareVersion_data()
    {
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<QString>("flagBefore");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("flagAfter");
        const QString n = QStringLiteral("N"), y = QStringLiteral("Y"), z = QStringLiteral("Z");
        QTest::newRow("equal") << QStringLiteral("05.00.180216") << n << true << n;
        // What follows a "-" is ignored, and so is a fourth field in the next row, while "05.00"
        // with just two fields is refused.
        QTest::newRow("suffix after -") << QStringLiteral("05.00.180216-hotfix") << n << true << n;
        QTest::newRow("fourth field") << QStringLiteral("05.00.180216.7") << n << true << n;
        QTest::newRow("blanks around") << QStringLiteral(" 05.00.180216 ") << n << true << n;
        QTest::newRow("two fields") << QStringLiteral("05.00") << n << false << n;
        QTest::newRow("other build") << QStringLiteral("05.00.180217") << n << false << n;
        // The label "5.0版" passes without a comparison of fields and turns the flag from "N" to
        // "Z"; a test build keeps its "Y".
        QTest::newRow("legacy label") << QStringLiteral("5.0版") << n << true << z;
        QTest::newRow("legacy label, test build") << QStringLiteral("5.0版") << y << true << y;
        QTest::newRow("unknown label") << QStringLiteral("6.0版") << n << false << n;
        // With the flag at "Y" a different version passes and the flag stays. When the version is
        // the same, as in the next row, the flag falls back to "N".
        QTest::newRow("test build, other version") << QStringLiteral("05.01.180216") << y << true << y;
        QTest::newRow("test build, same version") << QStringLiteral("05.00.180216") << y << true << n;
    }
    void softwareVersion()
    {
        QFETCH(QString, systemVersion);
        QFETCH(QString, flagBefore);
        QFETCH(bool, passes);
        QFETCH(QString, flagAfter);
        change(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = :v, BMXZ00 = '78' WHERE XTDM00 = :s"),
               {{QStringLiteral("v"), systemVersion}, {QStringLiteral("s"), SysCode}});
        TestBuildFlag = flagBefore;
        MessageRecorder messages;
        QString kinds;
        QCOMPARE(CheckSoftwareVersion(&kinds), passes);
        QCOMPARE(ApplicationTerminated(), !passes);
        QCOMPARE(TestBuildFlag, flagAfter);
        // The stored version is kept exactly as read: " 05.00.180216 " passes the comparison but
        // keeps its blanks here.
        QCOMPARE(SystemVersion, systemVersion);
        // The kinds are handed out on a refusal too, so a filled value does not mean that the
        // check passed.
        QCOMPARE(kinds, QStringLiteral("78"));
        QCOMPARE(messages.isEmpty(), passes);
        if (!passes)
            QVERIFY(messages.last().text.startsWith(kSoftwareWrong));
    }

    void softwareMismatchIsShownAndLogged()
    {
        // The refused rows of softwareVersion() leave logs in the same directory; they are removed
        // so that the count of one below can only mean this run's log.
        for (const QString &old : errorLogs())
            QFile::remove(m_currentDir.filePath(old));
        change(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = '05.01.180216' WHERE XTDM00 = :s"), {{QStringLiteral("s"), SysCode}});
        MessageRecorder messages;
        QVERIFY(!CheckSoftwareVersion());
        // The message and the log share these lines but not their separators: the message joins
        // them with a bare line feed, the log ends each one, the last included, with a carriage
        // return and line feed.
        const QStringList lines = {kSoftwareWrong, QStringLiteral("要求的版本为:05.01.180216"),
                                   QStringLiteral("本软件版本为:05.00.180216"), QStringLiteral("测试信息：4")};
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        QCOMPARE(messages.last().text, lines.join(u'\n'));

        const QStringList logs = errorLogs();
        QCOMPARE(logs.size(), 1);
        // The name must be "error", exactly fourteen digits and ".log"; the second argument prints
        // the actual name when the match fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^error\\d{14}\\.log$")).match(logs.first()).hasMatch(), qPrintable(logs.first()));
        QFile log(m_currentDir.filePath(logs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is stored in the ANSI encoding, so its bytes are decoded with fromAnsiBytes()
        // before they are compared.
        QCOMPARE(fromAnsiBytes(log.readAll()), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    void missingSystemRowIsAMismatch()
    {
        change(QStringLiteral("DELETE FROM XT_YYXT00 WHERE XTDM00 = :s"), {{QStringLiteral("s"), SysCode}});
        MessageRecorder messages;
        // Starts filled so that the test can see the check empty it when there is no system row to
        // read.
        QString kinds = QStringLiteral("x");
        QVERIFY(!CheckSoftwareVersion(&kinds));
        QVERIFY(kinds.isEmpty());
        // The required version is empty here, so the line break follows the colon directly.
        QVERIFY(messages.last().text.contains(QStringLiteral("要求的版本为:\n")));
    }
};

QV_TEST(TestVersionCheck);
#include "tst_version_check.moc"
