// The records of a sign-on: the login-log row and its sign-off, the workstation's registration
// and the service window it takes over, hands back or leaves in use; and the two small
// workstation queries (its address, a running program).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "data/data_module.h"
#include "platform/machine_info.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

// Each test drives the sign-on functions through one database session, signed on as employee 1006.
// The functions keep their results in globals (LoginLogNo, MachineNo, LocalIP, CurrentWindow()),
// so a later call in the same test builds on an earlier one, and init() puts most of that state
// back beforehand. Test data is written and committed over the session under test, while results
// are read over a separate admin session, so a change that was left uncommitted counts as not
// made.
class TestLoginLog : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Both pointers are borrowed from m_fx and are null until initTestCase() has set the fixture
    // up.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;
    // Empty when the machine has no IPv4 address besides loopback; expected messages and log
    // entries are built with it either way.
    QString m_ip;  // this workstation's address as the sign-on sees it

    // Commits at once, for two reasons: the admin session must see the row, and the
    // inTransaction() checks must speak about the tested function and not about the test's own
    // preparation.
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    void admin(const QString &sql) { m_fx.admin(sql); }
    // Committed rows, seen from a session of their own.
    QVariantList adminRows(const QString &select) const { return m_db->adminRows(select); }
    // The keys of the map are the column names in lower case, because PostgreSQL folds unquoted
    // names; that is why the tests ask for "lsh000" where the table is spelled with LSH000.
    QVariantMap adminRow(const QString &select) const { return m_db->adminRow(select); }
    // Changes an existing row; a name that has no row in XT_XTCS00 is silently left without a
    // value.
    void setting(const QString &name, const QString &value)
    {
        run(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :v WHERE NAME00 = :n"),
            {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}});
    }
    // State '0' is a free workstation and '1' one in use: an accepted check turns '0' into '1',
    // and CloseSession() turns it back.
    void registerMachine(int number, const QString &ip, const QString &state)
    {
        run(QStringLiteral("INSERT INTO XT_SQIPDZ (JQBH00, IP0000, ZT0000) VALUES (:n, :ip, :s)"),
            {{QStringLiteral("n"), number}, {QStringLiteral("ip"), ip}, {QStringLiteral("s"), state}});
    }
    // Read over the admin session, so the state written by the check or the sign-off shows here
    // after its commit.
    QString machineState(int number) const
    {
        return m_db->adminValue(QStringLiteral("SELECT ZT0000 FROM %1 WHERE JQBH00 = %2")
                                    .arg(schemaTable(QStringLiteral("XT_SQIPDZ")))
                                    .arg(number))
            .toString();
    }
    // State '0' is a window in use and '2' one that is signed off. A window without an operator
    // has NULL there, which toInt() turns into the 0 that windowTakeOver() expects.
    QVariantMap window(int number) const
    {
        return adminRow(QStringLiteral("SELECT ZT0000 AS state, CZY000 AS operator FROM %1 WHERE CKBH00 = %2")
                            .arg(schemaTable(QStringLiteral("BM_CKBM00")))
                            .arg(number));
    }
    // One text per log row, its five columns joined by '|' in the same order as logEntry() builds
    // them, so that whole lists can be compared. The order by CZID00 matters: closeSession() takes
    // the entry at index 1 to be the later one.
    QStringList windowLog() const
    {
        QStringList out;
        const QVariantList rows = adminRows(QStringLiteral("SELECT CZNR00, CZTABLE, CZLX00, CZRYBM, DATAID FROM %1 ORDER BY CZID00")
                                                .arg(schemaTable(QStringLiteral("XT_XTCZRZ"))));
        for (const QVariant &row : rows) {
            const QVariantMap m = row.toMap();
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(m.value(QStringLiteral("cznr00")).toString(), m.value(QStringLiteral("cztable")).toString(),
                            m.value(QStringLiteral("czlx00")).toString(), m.value(QStringLiteral("czrybm")).toString(),
                            m.value(QStringLiteral("dataid")).toString());
        }
        return out;
    }
    // The operation-log entry of a window state change by 吴芳 (1006) of system B.
    QString logEntry(int window, const QString &from, const QString &to) const
    {
        // The window number fills both places marked %2, the text and the DATAID column at the
        // end. For window 1 going from "2" to "0" the result ends in 窗口1状态2->0|BM_CKBM00|1|1006|1.
        return QStringLiteral("XTDM:B 操作员:吴芳 操作员机器ip:%1 操作内容：窗口%2状态%3->%4|BM_CKBM00|1|1006|%2")
            .arg(m_ip)
            .arg(window)
            .arg(from, to);
    }
    void requireAddress()
    {
        if (m_ip.isEmpty())
            QSKIP("this machine has no IPv4 address besides loopback");
    }
    // Dates are compared with the server's clock, so a test machine with another time or zone does
    // not matter. clock_timestamp() gives the moment of the call, where now() would stay at the
    // start of the transaction.
    QString serverDate() const
    {
        return m_db->adminValue(QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYYMMDD')")).toString();
    }

private Q_SLOTS:
    // The fixture has to be up before its data module and database are borrowed, and the sign-on
    // has to come before the tests because the log rows carry the employee's number and name.
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1006"))));  // 吴芳 of the outpatient cash desk
        m_ip = GetLocalIP();
        // A third window for department 105, beside 1 and 2. Having the highest number, it is not
        // what the lowest-number rule picks, so a test that ends at window 9 shows that the
        // workstation or the preference decided.
        run(QStringLiteral("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (9, '收费九号窗口', 105, '1', '2')"));
    }
    void init()
    {
        m_fx.initTest();
        // loginLogRefused() leaves the application marked as terminated, and other tests check
        // that it is not.
        ResetTermination();
        LocalHostName = QStringLiteral("ws-test");
        LoginLogNo.clear();
        MachineNo.clear();
        // An empty window stands for a session without a predecessor. One left over from an
        // earlier test would win over the workstation's own window, or raise the question whether
        // it is still in use.
        CurrentWindow() = ServiceWindow();
        // "0" means that no window is preferred, so the choice falls to the other rules; cktcxg
        // "0" leaves a window in use when it is left, and "Y" signs it off.
        Profile().mrckbh = QStringLiteral("0");
        Profile().cktcxg = QStringLiteral("0");
        // XT_SQIPDZ is both the name of this setting and the name of a table. The setting "N"
        // admits every workstation, and the table, emptied below, lists the registered ones.
        setting(QStringLiteral("XT_SQIPDZ"), QStringLiteral("N"));
        setting(QStringLiteral("YF_CKJRZTXG"), QStringLiteral("Y"));
        // Every window starts signed off, with no workstation and no operator, so a state of '0'
        // found later was written by the test itself.
        run(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '2', JQBH00 = NULL, CZY000 = NULL"));
        // With these tables empty, a test may read the login log as a single row and compare the
        // operation log as a whole list.
        for (const char *name : {"XT_SQIPDZ", "XT_XTCZRZ", "XT_XTRZ00", "XT_XTLJ00"})
            run(QStringLiteral("DELETE FROM ") + QLatin1String(name));
    }
    void cleanup() { m_fx.cleanupTest(); }
    // The current window is a global that outlives this class, so it is emptied before the fixture
    // goes.
    void cleanupTestCase()
    {
        CurrentWindow() = ServiceWindow();
        m_fx.tearDown();
    }

    // --- login log ------------------------------------------------------------------------
    void writesLoginLog_data()
    {
        QTest::addColumn<QString>("program");  // the registered program; "short", "long", "blank at cut" or none
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("hospital");
        QTest::newRow("whole remark") << QStringLiteral("short") << QStringLiteral("105") << QStringLiteral("100001");
        // The 150 letters alone exceed the limit of 100 characters, so the cut applies however
        // long the address and process number are.
        QTest::newRow("remark cut to 100") << QStringLiteral("long") << QStringLiteral("201") << QStringLiteral("100002");
        QTest::newRow("remark trimmed after the cut") << QStringLiteral("blank at cut") << QStringLiteral("105")
                                                      << QStringLiteral("100001");
        // The null program makes the test leave out this session's own XT_XTLJ00 row; the login
        // log is still written, with a NULL remark.
        QTest::newRow("session not registered") << QString() << QStringLiteral("105") << QStringLiteral("100001");
    }
    // Builds the expected remark from what the server itself says about this session, then
    // compares the row, the globals and the two hospital filters that WriteLoginLog() leaves
    // behind.
    void writesLoginLog()
    {
        QFETCH(QString, program);
        QFETCH(QString, dept);
        QFETCH(QString, hospital);
        // Asked over the same data module that WriteLoginLog() uses, so process number and start
        // time are those of the session being logged. The start is taken in whole seconds, by the
        // same expression that fills SERIAL below, so the two agree.
        QSqlQuery own = m_dm->open(QStringLiteral("SELECT pid, extract(epoch FROM backend_start)::bigint"
                                                  " FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
        QVERIFY(own.next());
        const QString pid = own.value(0).toString();
        // The remark has the form address#process:start@program, for example a process 4711
        // started at second 1700000000 gives "#4711:1700000000@" after the address.
        const QString prefix = m_ip + u'#' + pid + u':' + own.value(1).toString() + u'@';
        QString programText;
        int remarkLength = 0;
        if (program == u"short") {
            programText = QStringLiteral("tst_shell+Quorvane");
            remarkLength = int(prefix.size() + programText.size());
        } else if (program == u"long") {
            programText = QString(150, u'p');
            remarkLength = 100;
        } else if (program == u"blank at cut") {
            // Places the blank exactly at character 100. With a prefix of 30 characters there are
            // 69 letters p, 99 in all, then the blank, then the q's; the cut keeps the blank as
            // its last character and trimming leaves 99.
            programText = QString(99 - prefix.size(), u'p') + u' ' + QString(20, u'q');
            remarkLength = 99;
        }
        // Another session's entry must not be taken for this one's.
        run(QStringLiteral("INSERT INTO XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, SERIAL, BZ0000)"
                           " VALUES ('198.51.100.9', 'B', 'other', 1, 1, 'his@QL001')"));
        // The session registers itself: pg_backend_pid() names the backend that runs the insert,
        // so SID000 and SERIAL point at the session whose login is about to be logged.
        if (!program.isEmpty())
            run(QStringLiteral("INSERT INTO XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, SERIAL, BZ0000)"
                               " SELECT :ip, 'B', :program, pid, extract(epoch FROM backend_start)::bigint, 'his@QL006'"
                               " FROM pg_stat_activity WHERE pid = pg_backend_pid()"),
                {{QStringLiteral("ip"), m_ip}, {QStringLiteral("program"), programText}});
        // The department is written to the row as DLKS00 and also decides the hospital: 105 leads
        // to 100001 and 201 to 100002.
        CurDeptNo = dept;

        MessageRecorder messages;
        WriteLoginLog();
        QVERIFY(messages.isEmpty());
        QVERIFY(!ApplicationTerminated());
        // WriteLoginLog() must commit by itself; otherwise the admin session would find no row
        // below.
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(OraSessionId, pid);
        const QVariantMap row = adminRow(QStringLiteral("SELECT * FROM %1").arg(schemaTable(QStringLiteral("XT_XTRZ00"))));
        // LoginLogNo is the key of the row just written, and signing off later depends on it to
        // find that row again.
        QCOMPARE(row.value(QStringLiteral("lsh000")).toString(), LoginLogNo);
        QCOMPARE(row.value(QStringLiteral("ygbh00")).toInt(), 1006);
        QCOMPARE(row.value(QStringLiteral("dljsj0")).toString(), QStringLiteral("ws-test"));
        QCOMPARE(row.value(QStringLiteral("xtdm00")).toString().trimmed(), QStringLiteral("B"));
        QCOMPARE(row.value(QStringLiteral("jcid00")).toString(), pid);
        QCOMPARE(row.value(QStringLiteral("dlks00")).toString(), dept);
        QCOMPARE(row.value(QStringLiteral("dlrq00")).toString(), serverDate());
        // The sign-off date stays NULL for as long as the session lasts; CloseLoginLog() fills it.
        QVERIFY(row.value(QStringLiteral("tcrq00")).isNull());
        const QVariant remark = row.value(QStringLiteral("bz0000"));
        if (program.isEmpty()) {
            QVERIFY(remark.isNull());
        } else {
            // The short remark is compared whole, the long one up to 100 characters and the one
            // with the blank up to 99, so an untrimmed blank would fail here.
            QCOMPARE(remark.toString(), (prefix + programText).left(remarkLength));
        }

        QCOMPARE(CurDeptHospitalId, hospital);
        // Both filters select the departments of that hospital and those of none, the one
        // without an alias as well as the one on "a.".
        const QVariant expected = m_dm->queryValue(
            QStringLiteral("SELECT count(*) FROM BM_BMBM00 WHERE YYID00 = :h OR YYID00 IS NULL OR trim(YYID00) = '0'"),
            {{QStringLiteral("h"), hospital}});
        // The filter follows WHERE directly and so has to bring its own separator. An empty or
        // malformed one makes the server raise an error, which becomes -1: no count can equal it,
        // and the comparison reports the failure instead of an exception ending the test.
        const auto count = [this](const QString &sql) {
            try {
                return m_dm->queryValue(sql).toInt();
            } catch (const DbError &) {
                return -1;  // no usable condition
            }
        };
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM BM_BMBM00 a WHERE") + HospitalFilterA), expected.toInt());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM BM_BMBM00 WHERE") + HospitalFilter), expected.toInt());
    }

    // Takes the right to insert away from the schema user, so that WriteLoginLog() fails on the
    // server. Expected are one error dialog, the end of the application, no open transaction and
    // no row.
    void loginLogRefused()
    {
        const QString logTable = schemaTable(QStringLiteral("XT_XTRZ00"));
        admin(QStringLiteral("REVOKE INSERT ON %1 FROM %2").arg(logTable, qvtest::cluster().schemaUser));
        MessageRecorder messages;
        WriteLoginLog();
        // The right is given back before the first check, because a failing check leaves the
        // method at once and the later tests would then be unable to write a login log.
        admin(QStringLiteral("GRANT INSERT ON %1 TO %2").arg(logTable, qvtest::cluster().schemaUser));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        // Only the beginning is compared, as the text may go on with the reason of the failure;
        // the whole text is printed if the check fails.
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("系统登陆失败！")), qPrintable(messages.last().text));
        QVERIFY(ApplicationTerminated());
        QVERIFY(!m_dm->inTransaction());
        QVERIFY(adminRows(QStringLiteral("SELECT * FROM %1").arg(logTable)).isEmpty());
    }

    // Two sign-ons by the same employee leave two open rows. Signing off must stamp the one
    // LoginLogNo names and leave the earlier one open, which a search by employee alone would not
    // achieve.
    void signOffStampsOwnRow()
    {
        WriteLoginLog();
        const QString earlier = LoginLogNo;
        WriteLoginLog();
        QVERIFY(LoginLogNo != earlier);
        CloseLoginLog();
        QVERIFY(!m_dm->inTransaction());
        // The number is read as text to compare it with LoginLogNo. The order relies on the second
        // entry having the higher number, so the last row is the session's own.
        const QVariantList rows = adminRows(QStringLiteral("SELECT LSH000::text AS no, TCRQ00, TCSJ00 FROM %1 ORDER BY LSH000")
                                                .arg(schemaTable(QStringLiteral("XT_XTRZ00"))));
        QCOMPARE(rows.size(), 2);
        const QVariantMap before = rows.at(0).toMap(), own = rows.at(1).toMap();
        QCOMPARE(own.value(QStringLiteral("no")).toString(), LoginLogNo);
        QCOMPARE(own.value(QStringLiteral("tcrq00")).toString(), serverDate());
        // The exact second cannot be known beforehand, so the time is checked for its form only.
        QVERIFY(QTime::fromString(own.value(QStringLiteral("tcsj00")).toString(), QStringLiteral("HH:mm:ss")).isValid());
        QVERIFY(before.value(QStringLiteral("tcrq00")).isNull());
        QVERIFY(before.value(QStringLiteral("tcsj00")).isNull());
    }

    // --- workstation ----------------------------------------------------------------------
    void workstation_data()
    {
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("any workstation, unregistered") << QStringLiteral("N") << false << true;
        QTest::newRow("any workstation, registered") << QStringLiteral("N") << true << true;
        // Of the four combinations this one alone is refused: the restriction is on and the
        // address is not in the table.
        QTest::newRow("registered only, unregistered") << QStringLiteral("Y") << false << false;
        QTest::newRow("registered only, registered") << QStringLiteral("Y") << true << true;
    }
    void workstation()
    {
        QFETCH(QString, restriction);
        QFETCH(bool, registered);
        QFETCH(bool, accepted);
        if (registered) {
            requireAddress();
            registerMachine(7, m_ip, QStringLiteral("0"));
        }
        // A workstation with another address, which must still be in state "0" afterwards: the
        // check may mark its own entry as in use and no other.
        registerMachine(8, QStringLiteral("198.51.100.77"), QStringLiteral("0"));
        setting(QStringLiteral("XT_SQIPDZ"), restriction);

        MessageRecorder messages;
        QCOMPARE(CheckMachineAndWindow(), accepted);
        QCOMPARE(LocalIP, m_ip);
        // "0" is the number of a workstation that is not registered, whether it is admitted or
        // not.
        QCOMPARE(MachineNo, registered ? QStringLiteral("7") : QStringLiteral("0"));
        QCOMPARE(machineState(8), QStringLiteral("0"));
        if (accepted) {
            QVERIFY(messages.isEmpty());
            if (registered)
                QCOMPARE(machineState(7), QStringLiteral("1"));
            QCOMPARE(CurrentWindow().number, QStringLiteral("1"));
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("本机") + m_ip + QStringLiteral("无权在该部门操作该系统！")});
            QCOMPARE(messages.last().icon, QMessageBox::Critical);
            // A refusal comes before the window is chosen: no window is current, and window 1 is
            // still signed off in the table.
            QVERIFY(!CurrentWindow().exists());
            QCOMPARE(window(1).value(QStringLiteral("state")).toString(), QStringLiteral("2"));
        }
    }

    // The restriction is off here, and an unregistered workstation would be admitted. When the
    // table cannot be read, the check refuses all the same, with the same opening words as for a
    // workstation that is not allowed.
    void workstationQueryFails()
    {
        const QString machines = schemaTable(QStringLiteral("XT_SQIPDZ"));
        admin(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(machines, qvtest::cluster().schemaUser));
        MessageRecorder messages;
        const bool accepted = CheckMachineAndWindow();
        // Restored before the checks, since the other tests read this table through the same user.
        admin(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(machines, qvtest::cluster().schemaUser));
        QVERIFY(!accepted);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("本机") + m_ip + QStringLiteral("无权在该部门操作该系统！")));
        QVERIFY(!CurrentWindow().exists());
    }

    // --- service window -------------------------------------------------------------------
    void windowChoice_data()
    {
        // The rows pin down an order of precedence: the preferred window, then the one of the
        // session before, then the one assigned to this workstation, then a free one before a busy
        // one, and last the lowest number.
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("preferred");  // OTHER MRCKBH
        QTest::addColumn<QString>("previous");   // window of the session before, signed off
        QTest::addColumn<int>("machineWindow");  // window served by this workstation
        QTest::addColumn<int>("busyWindow");     // window another operator works at
        QTest::addColumn<QString>("expected");
        const QString none;
        QTest::newRow("lowest number") << QStringLiteral("105") << QStringLiteral("0") << none << 0 << 0 << QStringLiteral("1");
        // Window 1 would win by number, but another operator is working there, so the choice moves
        // on to 2.
        QTest::newRow("free before busy") << QStringLiteral("105") << QStringLiteral("0") << none << 0 << 1 << QStringLiteral("2");
        QTest::newRow("this workstation's") << QStringLiteral("105") << QStringLiteral("0") << none << 9 << 0 << QStringLiteral("9");
        QTest::newRow("previous before workstation's") << QStringLiteral("105") << QStringLiteral("0") << QStringLiteral("2") << 9
                                                       << 0 << QStringLiteral("2");
        QTest::newRow("preferred before previous") << QStringLiteral("105") << QStringLiteral("9") << QStringLiteral("2") << 0 << 0
                                                   << QStringLiteral("9");
        // The workstation is assigned to window 9, yet the preference for 2 decides.
        QTest::newRow("preferred whatever its machine") << QStringLiteral("105") << QStringLiteral("2") << none << 9 << 0
                                                        << QStringLiteral("2");
        // Having no window is no reason to refuse the sign-on: the test expects acceptance without
        // a message, an empty number and state "3".
        QTest::newRow("department without windows") << QStringLiteral("101") << QStringLiteral("0") << none << 0 << 0 << none;
        // A preference that is not a number does not fall back to the other rules: no window is
        // chosen although department 105 has three.
        QTest::newRow("preferred no number") << QStringLiteral("105") << QStringLiteral("x") << none << 0 << 0 << none;
    }
    void windowChoice()
    {
        QFETCH(QString, dept);
        QFETCH(QString, preferred);
        QFETCH(QString, previous);
        QFETCH(int, machineWindow);
        QFETCH(int, busyWindow);
        QFETCH(QString, expected);
        // The assignment runs over the workstation's number: address to number 7 in XT_SQIPDZ, and
        // number 7 to the window in JQBH00. Zero means that no window is assigned.
        if (machineWindow) {
            requireAddress();
            registerMachine(7, m_ip, QStringLiteral("0"));
            run(QStringLiteral("UPDATE BM_CKBM00 SET JQBH00 = 7 WHERE CKBH00 = :w"), {{QStringLiteral("w"), machineWindow}});
        }
        // Operator 1001 differs from 1006, who is signed on, so the window counts as another's.
        if (busyWindow)
            run(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0', CZY000 = 1001 WHERE CKBH00 = :w"),
                {{QStringLiteral("w"), busyWindow}});
        // State "2" marks the earlier window as signed off. With "0" the check would ask first,
        // which previousWindowInUse() covers.
        if (!previous.isEmpty())
            CurrentWindow() = ServiceWindow{previous, QStringLiteral("前一窗口"), QStringLiteral("2")};
        CurDeptNo = dept;
        Profile().mrckbh = preferred;

        MessageRecorder messages;
        QVERIFY(CheckMachineAndWindow());
        QVERIFY(messages.isEmpty());
        QCOMPARE(CurrentWindow().number, expected);
        if (expected.isEmpty()) {
            QCOMPARE(CurrentWindow().state, QStringLiteral("3"));
        } else {
            QCOMPARE(CurrentWindow().state, QStringLiteral("0"));
            // The state must have reached the table too, and not just the current window in
            // memory.
            QCOMPARE(window(expected.toInt()).value(QStringLiteral("state")).toString(), QStringLiteral("0"));
        }
    }

    void windowTakeOver_data()
    {
        // "Y" marks the window as in use and enters the operator, "M" marks it without an
        // operator, and "N" changes nothing. System R is left out even under "M".
        QTest::addColumn<QString>("takeOver");  // YF_CKJRZTXG
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("operatorNo");  // 0: none
        QTest::newRow("in use with the operator") << QStringLiteral("Y") << QStringLiteral("B") << QStringLiteral("0") << 1006;
        QTest::newRow("in use") << QStringLiteral("M") << QStringLiteral("B") << QStringLiteral("0") << 0;
        QTest::newRow("in use, not for system R") << QStringLiteral("M") << QStringLiteral("R") << QStringLiteral("2") << 0;
        QTest::newRow("left alone") << QStringLiteral("N") << QStringLiteral("B") << QStringLiteral("2") << 0;
    }
    void windowTakeOver()
    {
        QFETCH(QString, takeOver);
        QFETCH(QString, system);
        QFETCH(QString, state);
        QFETCH(int, operatorNo);
        setting(QStringLiteral("YF_CKJRZTXG"), takeOver);
        SysCode = system;
        QVERIFY(CheckMachineAndWindow());
        // The window is chosen and named in all four cases; the setting and the system decide
        // merely whether its state changes.
        QCOMPARE(CurrentWindow().number, QStringLiteral("1"));
        QCOMPARE(CurrentWindow().name, QStringLiteral("收费一号窗口"));
        QCOMPARE(CurrentWindow().state, state);
        const QVariantMap row = window(1);
        QCOMPARE(row.value(QStringLiteral("state")).toString(), state);
        QCOMPARE(row.value(QStringLiteral("operator")).toInt(), operatorNo);
        // A log entry belongs to a change of state: one from "2" to "0" when the window was taken
        // over, none when it was left as it was.
        QCOMPARE(windowLog(), state == u"0" ? QStringList{logEntry(1, QStringLiteral("2"), QStringLiteral("0"))} : QStringList());
    }

    void previousWindowInUse_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("signOffLeft");  // OTHER CKTCXG
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previousState");
        // Expected changes in short form, window:old->new, which the test expands into full log
        // entries.
        QTest::addColumn<QStringList>("log");
        QTest::newRow("No keeps the window") << QMessageBox::No << QStringLiteral("Y") << QStringLiteral("1")
                                             << QStringLiteral("0") << QStringList();
        QTest::newRow("Yes, left window stays") << QMessageBox::Yes << QStringLiteral("0") << QStringLiteral("3")
                                                << QStringLiteral("0") << QStringList{QStringLiteral("3:2->0")};
        // The order of the entries is part of the expectation: window 3 is taken over first, and
        // then window 1 is signed off.
        QTest::newRow("Yes, left window signed off") << QMessageBox::Yes << QStringLiteral("Y") << QStringLiteral("3")
                                                     << QStringLiteral("2")
                                                     << QStringList{QStringLiteral("3:2->0"), QStringLiteral("1:0->2")};
    }
    // The operator moves to another department while window 1 is still marked as in use. "No"
    // makes the check fail and keeps window 1; "Yes" moves on to window 3, and cktcxg decides
    // whether window 1 is signed off or stays in use.
    void previousWindowInUse()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, signOffLeft);
        QFETCH(QString, current);
        QFETCH(QString, previousState);
        QFETCH(QStringList, log);
        run(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0', CZY000 = 1006 WHERE CKBH00 = 1"));
        // The copy in memory matches the table row above; its state "0" is what makes the check
        // ask.
        CurrentWindow() = ServiceWindow{QStringLiteral("1"), QStringLiteral("收费一号窗口"), QStringLiteral("0")};
        CurDeptNo = QStringLiteral("106");
        Profile().cktcxg = signOffLeft;

        MessageRecorder messages;
        // The answer has to be waiting before the call, because the question is put while
        // CheckMachineAndWindow() runs.
        messages.queueAnswer(answer);
        QCOMPARE(CheckMachineAndWindow(), answer == QMessageBox::Yes);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("请确认该窗口已退出工作！"));
        QCOMPARE(messages.last().caption, QStringLiteral("收费一号窗口可能还在工作中！"));
        QCOMPARE(CurrentWindow().number, current);
        QCOMPARE(CurrentWindow().state, QStringLiteral("0"));
        QCOMPARE(window(1).value(QStringLiteral("state")).toString(), previousState);
        QCOMPARE(window(3).value(QStringLiteral("state")).toString(), current == u"3" ? QStringLiteral("0") : QStringLiteral("2"));
        QStringList expectedLog;
        for (const QString &change : log) {
            // A run of the characters ':', '-' and '>' counts as one separator, so "3:2->0" splits
            // into 3, 2 and 0: window, old state and new state.
            const QStringList parts = change.split(QRegularExpression(QStringLiteral("[:>-]+")));
            expectedLog << logEntry(parts.at(0).toInt(), parts.at(1), parts.at(2));
        }
        QCOMPARE(windowLog(), expectedLog);
    }

    // --- sign-off -------------------------------------------------------------------------
    void closeSession_data()
    {
        QTest::addColumn<QString>("signOffWindow");  // OTHER CKTCXG
        QTest::addColumn<QString>("takeOver");       // YF_CKJRZTXG
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("windowState");    // BM_CKBM00.ZT0000 afterwards
        QTest::addColumn<QString>("state");          // the current window's state afterwards
        QTest::addColumn<int>("logRows");
        // The table keeps '0' while the current window in memory goes to "3"; the single log row
        // is the one from taking the window over.
        QTest::newRow("window stays in use") << QStringLiteral("0") << QStringLiteral("Y") << QStringLiteral("B")
                                             << QStringLiteral("0") << QStringLiteral("3") << 1;
        QTest::newRow("window signed off") << QStringLiteral("Y") << QStringLiteral("Y") << QStringLiteral("B")
                                           << QStringLiteral("2") << QStringLiteral("2") << 2;
        // Under "M" system R does not take the window over, so it is '2' from the start, and
        // signing off writes no log entry even though cktcxg is "Y".
        QTest::newRow("system R keeps states") << QStringLiteral("Y") << QStringLiteral("M") << QStringLiteral("R")
                                               << QStringLiteral("2") << QStringLiteral("2") << 0;
    }
    // Runs a whole session in its order: log the sign-on, take a window, close. The login row must
    // exist before CloseSession(), which is expected to stamp its sign-off date as well as to
    // release the window.
    void closeSession()
    {
        QFETCH(QString, signOffWindow);
        QFETCH(QString, takeOver);
        QFETCH(QString, system);
        QFETCH(QString, windowState);
        QFETCH(QString, state);
        QFETCH(int, logRows);
        setting(QStringLiteral("YF_CKJRZTXG"), takeOver);
        Profile().cktcxg = signOffWindow;
        SysCode = system;
        WriteLoginLog();
        QVERIFY(CheckMachineAndWindow());
        // Set up after the check, so that it records messages of the sign-off and none from taking
        // the window.
        MessageRecorder messages;
        CloseSession();
        QVERIFY(messages.isEmpty());
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(CurrentWindow().state, state);
        QCOMPARE(window(1).value(QStringLiteral("state")).toString(), windowState);
        const QStringList log = windowLog();
        QCOMPARE(log.size(), logRows);
        // Entry 0 is the take-over and entry 1 the sign-off. Unlike a change of window, the
        // sign-off at the end of a session logs no old state: the text reads 状态->2.
        if (logRows == 2)
            QVERIFY2(log.at(1).startsWith(QStringLiteral("XTDM:B 操作员:吴芳 操作员机器ip:") + m_ip + QStringLiteral(" 操作内容：窗口1状态->2|")),
                     qPrintable(log.at(1)));
        const QVariantMap logged = adminRow(QStringLiteral("SELECT TCRQ00 FROM %1").arg(schemaTable(QStringLiteral("XT_XTRZ00"))));
        QCOMPARE(logged.value(QStringLiteral("tcrq00")).toString(), serverDate());
    }

    void closeSessionFreesWorkstation_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("state7");
        QTest::newRow("registered workstation") << QStringLiteral("7") << QStringLiteral("0");
        // MachineNo "0" stands for an unregistered workstation, so nothing may be freed, not even
        // an entry that really has the number 0. The test inserts such an entry to prove it.
        QTest::newRow("unregistered workstation") << QStringLiteral("0") << QStringLiteral("1");
    }
    void closeSessionFreesWorkstation()
    {
        QFETCH(QString, machine);
        QFETCH(QString, state7);
        registerMachine(7, QStringLiteral("198.51.100.7"), QStringLiteral("1"));
        registerMachine(0, QStringLiteral("198.51.100.1"), QStringLiteral("1"));
        MachineNo = machine;
        // No login was logged and no window taken in this test, so CloseSession() also has to cope
        // with an empty LoginLogNo and an empty window.
        CloseSession();
        QCOMPARE(machineState(7), state7);
        QCOMPARE(machineState(0), QStringLiteral("1"));
    }

    // --- workstation queries --------------------------------------------------------------
    void localAddress()
    {
        // The argument comes back when no suitable address is found, so either it or an IPv4
        // address other than loopback is a right answer on whatever machine runs the test.
        const QString ip = GetLocalIP(QStringLiteral("fallback"));
        const QHostAddress address(ip);
        QVERIFY2(ip == u"fallback" || (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()),
                 qPrintable(ip));
    }

    // Runs a copy of the sleep program under a name that is not expected among the machine's other
    // processes, which makes both the positive and the negative answers meaningful.
    void processRunning()
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("Ostrel.EXE"));
        QVERIFY(QFile::copy(sleep, program));
        QProcess process;
        // Thirty seconds is ample time for the queries; the process is killed long before it would
        // end by itself.
        process.start(program, {QStringLiteral("30")});
        QVERIFY(process.waitForStarted());
        // The name matches in any case and also as a full path, but the extension belongs to it:
        // "Ostrel" does not find "Ostrel.EXE".
        QVERIFY(IsProcessRunning(QStringLiteral("Ostrel.EXE")));
        QVERIFY(IsProcessRunning(QStringLiteral("ostrel.exe")));
        QVERIFY(IsProcessRunning(program));
        QVERIFY(!IsProcessRunning(QStringLiteral("Ostrel")));
        QVERIFY(!IsProcessRunning(QStringLiteral("Faldun.EXE")));
        process.kill();
        // The last query must wait for the end of the process, since kill() returns before it is
        // gone.
        QVERIFY(process.waitForFinished());
        QVERIFY(!IsProcessRunning(QStringLiteral("Ostrel.EXE")));
    }
};

QV_TEST(TestLoginLog);
#include "tst_login_log.moc"
