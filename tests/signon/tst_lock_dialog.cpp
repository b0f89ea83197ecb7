// The lock and switch-user dialog on a real session: a demo user signs on through the sign-on
// dialog (program folder with "Login.INI", "FirstLogin.INI" and a libpq service file naming the
// cloned database), then the session is locked or handed to another user. Covers unlocking and
// its refusals, switching user (state and rows), the limit and policy of a switch, the hospital
// check, the card modes, the reconnection and what the main window is asked to renew.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "signon/lock_dialog.h"
#include "signon/login_dialog.h"
#include "session/login_profile.h"
#include "session/sign_on_record.h"
#include "session/parameter_store.h"
#include "signon/password_dialogs.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {

// Used twice in initTestCase: as the alias handed to writeSignOnFiles and as SERVERNAME in the
// login profile. Both must name the same entry, or the sign-on in init finds no database.
const QString kLockAlias = QStringLiteral("QVLOCK");
// Must differ from the demo password of the cluster, because the refusal tests rely on it failing
// the check.
const QString kLockWrong = QStringLiteral("Wrong.2026");

using qvtest::writeOwnerOnlyFile;

// The leading "template" is required because the type of d depends on the template parameter.
// findChild returns null when no child has that object name, and callers dereference the result
// unchecked, so the widget names are part of what these tests depend on.
template <typename Dialog>
QLineEdit *lockEdit(const Dialog &d, const char *name) { return d.template findChild<QLineEdit *>(QLatin1String(name)); }
QComboBox *depts(const TfrmLogout &d) { return d.findChild<QComboBox *>(QStringLiteral("cmbDept")); }
QPushButton *button(const TfrmLogout &d, const char *name) { return d.findChild<QPushButton *>(QLatin1String(name)); }

// Runs what the dialog posted for later (the self-confirmation), without waiting for timers.
void settle()
{
    // Handling one event may post another, so a single pass could stop too early. Three passes
    // cover such a chain, and a pass with nothing pending returns at once.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

// Each test starts from the state init builds: employee 1001 signed on to department 104, with an
// open login-log row and LoginAccepted cleared. The dialog is then driven mostly by calling its
// handlers directly, and the outcome is read from the global sign-on state and from the log rows.
// One cloned database and one data module serve all the tests; connections, drivers and callbacks
// are dropped after each.
class TestLockDialog : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and is not owned; it is set once the clone exists, so nothing may use it
    // before initTestCase has run.
    qvtest::TestDatabase *m_db = nullptr;
    // Created once for the class. cleanup closes its connections after each test, and it is
    // destroyed before the fixture tears the clone down.
    std::unique_ptr<TfrmDB> m_dm;  // connected by the sign-on under test
    QTemporaryDir m_home;
    QString m_password;
    // Counts calls of the renewal callback installed by init. A count of 0 shows that a refused
    // attempt never got as far as renewing the main window. signOnAgain installs its own callback,
    // so the counter does not move there.
    int m_renewals = 0;
    QString m_renewedOn;    // the backend the main window's renewal ran on

    void admin(const QString &sql) { m_fx.admin(sql); }
    void change(const QString &tableName, const QString &column, const QString &value, const QString &where)
    {
        m_fx.changeRows(tableName, column, value, where);
    }
    void setParameter(const QString &name, const QString &value) { m_fx.changeParameter(name, value); }
    // Condenses a login-log row into one comparable string: employee, department, session id and
    // closing time, with "open" standing for a null closing time. Employee 1001 in department 104
    // on session 4711 gives "1001|104|4711|open" until the row is closed. The trim removes
    // padding, so that the id compares equal to OraSessionId.
    QString logRow(const QString &no) const
    {
        return m_db->adminValue(QStringLiteral("SELECT concat_ws('|', YGBH00, DLKS00, trim(JCID00), coalesce(TCRQ00, 'open'))"
                                               " FROM %1 WHERE LSH000 = %2")
                                    .arg(schemaTable(QStringLiteral("XT_XTRZ00")), no))
            .toString();
    }

    // A fresh sign-on through the sign-on dialog; `dept` picks one of several departments.
    void signOn(const QString &login, const QString &password, const QString &dept = {})
    {
        // Collects the messages of this sign-on, so that their texts can explain a failure below.
        MessageRecorder quiet;
        // The flag is global and stays true after an earlier sign-on; without this reset the wait
        // at the end would succeed at once.
        LoginAccepted = false;
        TfrmLogin d;
        d.FormShow();
        lockEdit(d, "edtUser")->setText(login);
        lockEdit(d, "edtPasswd")->setText(password);
        // Stands for leaving the password field, which checks the password and fills the
        // department list. With no dept given, nothing here presses OK: the call then relies on a
        // user with a single department being confirmed by the dialog itself.
        d.edtPasswdExit();
        if (!dept.isEmpty()) {
            // Positions in deptCodes match those in the combo box. An unknown code gives index -1,
            // which leaves no department selected.
            d.findChild<QComboBox *>(QStringLiteral("cmbDept"))->setCurrentIndex(int(d.deptCodes().indexOf(dept)));
            d.BtnOKClick();
        }
        // Waits because the self-confirmation is posted for later. On failure the macro returns
        // from this helper only; the calling test is marked as failed but runs on.
        QTRY_VERIFY2(LoginAccepted, qPrintable(quiet.texts().join(u'\n')));
    }

    // Another workstation's live session of `employee`, with its login-log row.
    void otherLiveSession(int employee)
    {
        // A fixed name, so that cleanup can find the connection again. It stays registered and
        // open after the local handles go out of scope, which keeps its backend running for the
        // rest of the test.
        const QString name = QStringLiteral("tst_lock_other");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(qvtest::cluster().host);
        db.setPort(qvtest::cluster().port);
        db.setDatabaseName(m_db->name());
        QVERIFY(db.open(qvtest::cluster().schemaUser, qvtest::cluster().schemaPassword));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        // The row carries the process id of the connection just opened, so it describes a session
        // that really exists on the server. System code 'B' equals SysCode, so it counts as a
        // sign-on to the same system.
        admin(QStringLiteral("INSERT INTO %1 (YGBH00, DLJSJ0, XTDM00, JCID00, DLKS00) VALUES (%2, 'ws-2', 'B', '%3', 101)")
                  .arg(schemaTable(QStringLiteral("XT_XTRZ00")))
                  .arg(employee)
                  .arg(q.value(0).toString()));
    }

    // Calls FormShow by hand, so the dialog is prepared without a window on screen or a modal
    // loop. Mode 0 locks the current session, mode 1 switches user.
    static std::unique_ptr<TfrmLogout> openDialog(int mode)
    {
        auto d = std::make_unique<TfrmLogout>(mode);
        d->FormShow();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUpClone());
        m_db = &m_fx.db();
        m_dm = std::make_unique<TfrmDB>();
        m_password = qvtest::cluster().userPassword;
        qvtest::writeSignOnFiles(m_home.path(), *m_db, kLockAlias);
        const QString profile = m_home.filePath(QStringLiteral("Login.INI"));
        // Written after writeSignOnFiles, so this content is what readLoginProfile gets from
        // Login.INI.
        writeOwnerOnlyFile(profile, QStringLiteral("[MAIN]\nSERVERNAME=%1\nUSERNAME=%2\nCXKSERVERNAME=N\nLoginType=0\n")
                                        .arg(kLockAlias, qvtest::cluster().schemaUser));
        Profile() = readLoginProfile(profile);
        // The same code as in the rows the tests add or change, such as XTDM00 = 'B' in the card
        // tests.
        SysCode = QStringLiteral("B");
    }
    void init()
    {
        m_fx.initTest();
        ResetTermination();
        // The card tests change this global, so it is put back before the next sign-on, which has
        // to work with a typed password.
        LoginMode = QStringLiteral("0");
        CardNumber.clear();
        m_renewals = 0;
        m_renewedOn.clear();
        reSignOnRoutines().renewSession = [this] {
            ++m_renewals;
            // Asks the server for the process id through the data module's own connection.
            // Comparing it with OraSessionId later proves which session the renewal used.
            m_renewedOn = m_dm->queryValue(QStringLiteral("SELECT pg_backend_pid()::text")).toString();
        };
        // The director, signed on to the information office (not his first department).
        signOn(QStringLiteral("QL001"), m_password, QStringLiteral("104"));
        // The sign-on above left the flag true. It is cleared so that a true value in a test can
        // only come from what the test itself does.
        LoginAccepted = false;
    }
    void cleanup()
    {
        // Tests install callbacks and drivers that capture their local variables by reference.
        // Those locals are gone by now, so the callbacks must be dropped before anything can call
        // them.
        reSignOnRoutines() = {};
        setShellDialogDriver({});
        setPasswordDialogDriver({});
        m_dm->closeAll();
        if (QSqlDatabase::contains(QStringLiteral("tst_lock_other"))) {
            // The false argument keeps Qt from reopening the connection. The temporary handle ends
            // with the statement, so removeDatabase finds no handle still in use.
            QSqlDatabase::database(QStringLiteral("tst_lock_other"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("tst_lock_other"));
        }
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        // The data module goes first because its connections lead to the clone that tearDown then
        // disposes of.
        m_dm.reset();
        m_fx.tearDown();
    }

    void unlockWithTheRightPassword()
    {
        setParameter(QStringLiteral("XT_SFKQXZDLCS"), QStringLiteral("7"));  // seen only by a rebuilt store
        // Copied before the dialog opens, since a successful unlock replaces LoginLogNo.
        const QString lockedRow = LoginLogNo, session = OraSessionId;
        MessageRecorder messages;
        auto d = openDialog(0);
        QCOMPARE(d->windowTitle(), QStringLiteral("该系统被赵建国锁定"));
        QCOMPARE(button(*d, "btnOK")->text(), QStringLiteral("解锁(&Y)"));
        QCOMPARE(lockEdit(*d, "edtUser")->text(), QStringLiteral("QL001"));
        QVERIFY(lockEdit(*d, "edtUser")->isReadOnly());
        QVERIFY(!depts(*d)->isEnabled());
        QVERIFY(!button(*d, "btnExit")->isEnabled());

        lockEdit(*d, "edtPasswd")->setText(kLockWrong);
        d->edtPasswdExit();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("密码错误！")});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // OK pressed after a failed check must have no effect; the check has to pass first.
        d->btnOKClick();
        QVERIFY(!LoginAccepted);
        QVERIFY(lockEdit(*d, "edtUser")->isReadOnly());  // still the locked user's field

        lockEdit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        QVERIFY(d->passwordChecked());
        QCOMPARE(d->deptCodes().size(), 29);
        QCOMPARE(depts(*d)->currentText(), QStringLiteral("信息科"));  // the department he worked for
        // With 29 departments to choose from, the dialog must not confirm itself. Delivering the
        // posted events here shows that it waits for OK.
        settle();
        QVERIFY(!LoginAccepted);
        d->btnOKClick();
        QVERIFY(LoginAccepted);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(messages.count(), 1);

        QCOMPARE(CurUserId, QStringLiteral("1001"));
        QCOMPARE(CurDeptNo, QStringLiteral("104"));
        QCOMPARE(LoginName, QStringLiteral("QL001"));
        QVERIFY(!d->reconnected());
        QCOMPARE(OraSessionId, session);
        QCOMPARE(m_renewals, 1);
        QCOMPARE(SysParameter()->GetCS(QStringLiteral("XT_SFKQXZDLCS"), QStringLiteral("0")), QStringLiteral("7"));
        // Unlocking counts as a new sign-on in the log: the locked row gets its closing time and a
        // new open row is written, both for the same database session.
        QVERIFY(LoginLogNo != lockedRow);
        QVERIFY(!logRow(lockedRow).endsWith(u"|open"));
        QCOMPARE(logRow(LoginLogNo), QStringLiteral("1001|104|%1|open").arg(session));
    }

    void refusedChecks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("user");  // empty: the locked user's fixed field
        QTest::addColumn<QString>("password");  // "*": the demo password
        QTest::addColumn<bool>("checkedBefore");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lock, wrong password") << 0 << QString() << kLockWrong << false << QStringLiteral("密码错误！");
        // The first, correct password fills the department list and sets passwordChecked; the
        // wrong one after it must withdraw that result.
        QTest::newRow("lock, wrong after a right one") << 0 << QString() << kLockWrong << true << QStringLiteral("密码错误！");
        QTest::newRow("switch, unknown login number") << 1 << "QL999" << "*" << false << QStringLiteral("用户名错误！");
        // Lower case is not the reason for this refusal: signOnAgain types "ql003" and is signed
        // on as QL003.
        QTest::newRow("switch, employee who left") << 1 << "ql038" << "*" << false << QStringLiteral("用户名错误！");
        QTest::newRow("switch, super") << 1 << "Super" << "*" << false << QStringLiteral("该系统不能以\"超级用户\"的身份登录！");
    }
    void refusedChecks()
    {
        QFETCH(int, mode);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, checkedBefore);
        QFETCH(QString, expected);
        const QString row = LoginLogNo;
        MessageRecorder messages;
        auto d = openDialog(mode);
        if (checkedBefore) {
            lockEdit(*d, "edtPasswd")->setText(m_password);
            d->edtPasswdExit();
            QVERIFY(d->passwordChecked());
        }
        if (!user.isEmpty())
            lockEdit(*d, "edtUser")->setText(user);
        lockEdit(*d, "edtPasswd")->setText(password == u"*" ? m_password : password);
        d->edtPasswdExit();
        QCOMPARE(messages.texts(), QStringList{expected});
        QVERIFY(!d->passwordChecked());

        // Confirming after the refusal signs nobody on, whatever the department list shows.
        d->btnOKClick();
        settle();
        QVERIFY(!LoginAccepted);
        QVERIFY(!ApplicationTerminated());
        // QDialog::Rejected is 0 as well, so this value alone does not tell an untouched dialog
        // from a rejected one. The ApplicationTerminated check above makes the difference.
        QCOMPARE(d->result(), 0);
        QCOMPARE(CurUserId, QStringLiteral("1001"));
        QCOMPARE(LoginLogNo, row);
        QVERIFY(logRow(row).endsWith(u"|open"));
        QCOMPARE(m_renewals, 0);
    }

    void sixthAttemptEndsTheProgram()
    {
        const QString row = LoginLogNo;
        MessageRecorder messages;
        auto d = openDialog(0);
        lockEdit(*d, "edtPasswd")->setText(kLockWrong);
        // Five failures, each with one message, use up the allowed attempts while the dialog stays
        // usable.
        for (int i = 1; i <= 5; ++i)
            d->edtPasswdExit();
        QCOMPARE(messages.count(), 5);
        // The sixth attempt uses the right password on purpose: it is refused all the same, which
        // shows that the count decides before the password does.
        lockEdit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        QVERIFY(ApplicationTerminated());
        QVERIFY(!LoginAccepted);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(messages.last().text, QStringLiteral("五次登录不成功,退出系统!"));
        QVERIFY(!logRow(row).endsWith(u"|open"));  // the locked session is signed off
    }

    void cannotBeLeftWithoutSigningOn()
    {
        MessageRecorder messages;
        // Built and shown directly instead of through openDialog, because focus changes and key
        // presses need a real, active window.
        TfrmLogout d(1);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit *password = lockEdit(d, "edtPasswd");
        password->setFocus();
        QTest::keyClicks(password, m_password);
        // Enter moves on, and leaving the field checks it; the director has many departments.
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY(d.passwordChecked());
        QComboBox *dept = depts(d);
        QVERIFY(dept->hasFocus());
        QTest::keyClick(dept, Qt::Key_Return);  // moves on, does not confirm
        QVERIFY(button(d, "btnOK")->hasFocus());
        // Four ways out are tried in turn: Escape, closing the window, reject() and the exit
        // button. None may hide the dialog or accept a sign-on.
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        d.reject();
        d.btnExitClick();
        settle();
        QVERIFY(d.isVisible());
        QVERIFY(!LoginAccepted);

        // Space presses the focused button, so this confirms through the real click path rather
        // than by calling the handler.
        QTest::keyClick(button(d, "btnOK"), Qt::Key_Space);
        QVERIFY(LoginAccepted);
        QVERIFY(d.isHidden());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void signOnAgain_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pressZX");
        QTest::addColumn<QString>("user");  // empty: the locked user's fixed field
        // The mode ShowLogoutDialog is expected to return. It differs from the starting mode in
        // the last row, where a lock (0) is turned into a switch and ends as 1.
        QTest::addColumn<int>("endedIn");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("dept");
        QTest::newRow("lock") << 0 << false << QString() << 0 << "1001" << "104";
        QTest::newRow("switch user") << 1 << false << "ql003" << 1 << "1003" << "102";
        QTest::newRow("lock turned into a switch") << 0 << true << "QL003" << 1 << "1003" << "102";
    }
    void signOnAgain()
    {
        QFETCH(int, mode);
        QFETCH(bool, pressZX);
        QFETCH(QString, user);
        QFETCH(int, endedIn);
        QFETCH(QString, userId);
        QFETCH(QString, dept);
        const QString previousRow = LoginLogNo, session = OraSessionId;
        QStringList order;
        // Replaces the counter from init. The three callbacks write to one list, so that their
        // order can be checked as well as the fact that they ran.
        reSignOnRoutines().renewSession = [&] { order << QStringLiteral("renew"); };
        reSignOnRoutines().checkSystemNotices = [&] { order << QStringLiteral("notices"); };
        reSignOnRoutines().startNoticeTimer = [&] { order << QStringLiteral("timer"); };
        // Plays the user's part while ShowLogoutDialog runs. A failing check inside it leaves only
        // this lambda, not the test.
        setShellDialogDriver([&](QDialog &dialog) {
            auto *d = qobject_cast<TfrmLogout *>(&dialog);
            QVERIFY(d);
            d->FormShow();
            if (pressZX) {
                d->btnZXClick();
                QCOMPARE(d->windowTitle(), QStringLiteral("注销"));
            }
            QCOMPARE(lockEdit(*d, "edtUser")->isReadOnly(), user.isEmpty());
            if (!user.isEmpty())
                lockEdit(*d, "edtUser")->setText(user);
            lockEdit(*d, "edtPasswd")->setText(m_password);
            d->edtPasswdExit();
            settle();  // a single department confirms itself
            // QL003 is already signed on by now through the self-confirmation, and OK must not be
            // pressed a second time. The director has several departments and still needs it.
            if (!LoginAccepted)
                d->btnOKClick();
        });
        MessageRecorder messages;
        QCOMPARE(ShowLogoutDialog(mode), endedIn);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(LoginAccepted);
        QCOMPARE(order, (QStringList{"renew", "notices", "timer"}));

        QCOMPARE(CurUserId, userId);
        QCOMPARE(CurDeptNo, dept);
        QCOMPARE(CurPassword, m_password);
        QCOMPARE(SignOnRecord.userId, userId.toInt());
        QCOMPARE(SignOnRecord.deptNo, dept.toInt());
        if (userId == u"1003") {
            QCOMPARE(CurUserName, QStringLiteral("孙明"));
            QCOMPARE(CurLoginNo, QStringLiteral("QL003"));
            QCOMPARE(CurDeptName, QStringLiteral("医务科"));
            QCOMPARE(LoginName, QStringLiteral("QL003"));
            QCOMPARE(SignOnRecord.userName, QStringLiteral("孙明"));
        }
        QVERIFY(!logRow(previousRow).endsWith(u"|open"));
        // The session id is the one from before, so switching user keeps the database connection
        // and changes only the person and department recorded for it.
        QCOMPARE(logRow(LoginLogNo), QStringLiteral("%1|%2|%3|open").arg(userId, dept, session));
    }

    // The same two rules are met in both modes: an unlock passes although the rule is broken,
    // while a switch is refused.
    void switchAppliesTheLimitAndPolicy_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unlock over the limit") << 0 << "limit" << true;
        QTest::newRow("switch over the limit") << 1 << "limit" << false;
        QTest::newRow("unlock with a weak password") << 0 << "policy" << true;
        QTest::newRow("switch with a weak password") << 1 << "policy" << false;
    }
    void switchAppliesTheLimitAndPolicy()
    {
        QFETCH(int, mode);
        QFETCH(QString, rule);
        QFETCH(bool, accepted);
        const bool policy = rule == u"policy";
        QString password = m_password;
        if (policy) {
            // QL002's account is covered by the policy and her password is weak.
            password = QStringLiteral("1234");
            admin(QStringLiteral("INSERT INTO %1 (BRID00, BRXM00, CZRQ00) VALUES (990002, '钱丽华', '20240101')")
                      .arg(schemaTable(QStringLiteral("BM_BRXXB0"))));
            // The row was inserted by a direct statement, so its removal has to be registered by
            // hand.
            m_fx.addUndo(QStringLiteral("DELETE FROM %1 WHERE BRID00 = 990002").arg(schemaTable(QStringLiteral("BM_BRXXB0"))));
            const QString employee = QStringLiteral("YGBH00 = 1002");
            change(QStringLiteral("BM_YGBM00"), QStringLiteral("BRID00"), QStringLiteral("990002"), employee);
            // The hash takes the employee number as well as the password, so it has to be made for
            // 1002 to match her account.
            change(QStringLiteral("BM_YGBM00"), QStringLiteral("YHKL00"), PasswordHash(1002, password), employee);
            change(QStringLiteral("BM_YGBM00"), QStringLiteral("MMQRRQ"), QString(), employee);
        }
        // Done before the rule is put in force below, so that this first sign-on is not itself
        // stopped by it. In mode 1 the director's session from init stays the current one.
        if (mode == 0)  // locking her own session
            signOn(QStringLiteral("QL002"), password);
        LoginAccepted = false;
        if (policy) {
            setParameter(QStringLiteral("XT_SFKQMMQDYZ"), QStringLiteral("Y|20240101"));
        } else {
            // One sign-on is allowed, and the other workstation's live session already uses it up,
            // so a further one by employee 1002 is over the limit.
            setParameter(QStringLiteral("XT_SFKQXZDLCS"), QStringLiteral("1"));
            otherLiveSession(1002);
        }
        bool asked = false;
        // Cancels the password change as a user would, and records that the dialog came up at all.
        // Only the refused switch under the policy should reach it.
        setPasswordDialogDriver([&](QDialog &dialog) {
            asked = true;
            auto *change = qobject_cast<TfrmChangePasswd *>(&dialog);
            QVERIFY(change);
            change->BtnCancelClick();
        });

        const QString row = LoginLogNo;
        MessageRecorder messages;
        auto d = openDialog(mode);
        if (mode == 1)
            lockEdit(*d, "edtUser")->setText(QStringLiteral("QL002"));
        lockEdit(*d, "edtPasswd")->setText(password);
        d->edtPasswdExit();
        // Either outcome ends the wait; the next line then checks that it was the expected one.
        QTRY_VERIFY(LoginAccepted || ApplicationTerminated());
        QCOMPARE(LoginAccepted, accepted);
        QCOMPARE(asked, policy && !accepted);
        if (accepted) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
            QCOMPARE(CurUserId, QStringLiteral("1002"));
            return;
        }
        QCOMPARE(messages.last().text, policy ? QStringLiteral("口令修改失败！")
                                              : QStringLiteral("超过系统允许同时登录单个子系统的最大次数！"));
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // The program ends with the session signed off.
        QVERIFY(LoginLogNo != row);
        QVERIFY(!logRow(LoginLogNo).endsWith(u"|open"));
        QCOMPARE(m_renewals, 0);
    }

    void departmentOfAnUnknownHospitalIsRefused()
    {
        // Department 102 is where QL003 signs on, so her password is right and the refusal can
        // come only from the hospital number.
        change(QStringLiteral("BM_BMBM00"), QStringLiteral("YYID00"), QStringLiteral("999999"), QStringLiteral("BMBH00 = 102"));
        const QString row = LoginLogNo;
        MessageRecorder messages;
        auto d = openDialog(1);
        lockEdit(*d, "edtUser")->setText(QStringLiteral("QL003"));
        lockEdit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        // The message comes from the self-confirmation posted after the password check, hence the
        // wait.
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("您所登录科室的医院ID：(999999)不在系统中\r\n请联系管理员，检查科室是否维护错误！"));
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        QVERIFY(!LoginAccepted);
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(d->result(), 0);
        QCOMPARE(CurUserId, QStringLiteral("1001"));
        QCOMPARE(LoginLogNo, row);
    }

    void unlockInCardModesNeedsTheCard_data()
    {
        QTest::addColumn<QString>("systemMode");
        QTest::newRow("card with PIN") << QStringLiteral("1");
        QTest::newRow("card alone") << QStringLiteral("2");
    }
    void unlockInCardModesNeedsTheCard()
    {
        QFETCH(QString, systemMode);
        // The mode is set both in the system's row and in the global, so that the two agree
        // whichever one the dialog reads.
        change(QStringLiteral("XT_YYXT00"), QStringLiteral("DLFS00"), systemMode, QStringLiteral("XTDM00 = 'B'"));
        LoginMode = systemMode;
        MessageRecorder messages;
        auto d = openDialog(0);
        QCOMPARE(lockEdit(*d, "edtUser")->text(), QStringLiteral("QL001"));
        QVERIFY(lockEdit(*d, "edtUser")->isReadOnly());
        // The right PIN with no card of his in the reader (there is no reader here).
        lockEdit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        // Two messages in order: first the warning that the reader failed, then the refusal
        // because no valid card backs the PIN.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.messages().first().icon, QMessageBox::Warning);  // the reader's report
        QCOMPARE(messages.last().text, QStringLiteral("不是合法的员工卡！"));
        QVERIFY(!d->passwordChecked());
        d->btnOKClick();
        QVERIFY(!LoginAccepted);
        QCOMPARE(lockEdit(*d, "edtUser")->text(), QStringLiteral("QL001"));
    }

    void switchInCardModePollsTheReader()
    {
        change(QStringLiteral("XT_YYXT00"), QStringLiteral("DLFS00"), QStringLiteral("1"), QStringLiteral("XTDM00 = 'B'"));
        LoginMode = QStringLiteral("1");
        MessageRecorder messages;
        auto d = openDialog(1);
        auto *timer = d->findChild<QTimer *>(QStringLiteral("TimerCheckIC"));
        QVERIFY(lockEdit(*d, "edtUser")->text().isEmpty());
        // Empty and read-only, unlike a password switch where the login number is typed into this
        // field.
        QVERIFY(lockEdit(*d, "edtUser")->isReadOnly());
        QVERIFY(timer->isActive());
        // Calls the timer's handler directly instead of waiting for CardPollMs to pass. The poll
        // that follows a failed read must stay scheduled.
        d->TimerCheckICTimer();
        QVERIFY(!button(*d, "btnOK")->isEnabled());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TfrmLogout::CardPollMs);
        QCOMPARE(messages.count(), 1);  // no card could be read
        QCOMPARE(d->allowedDeptKinds(), QStringLiteral("012356789"));
    }

    void reconnectsOnlyWhenTheSessionIsGone_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("dialogConnects");  // the dialog's own check connects anew
        QTest::newRow("session open") << "open" << false;
        QTest::newRow("session closed") << "closed" << true;
        // The server ended it while the workstation was locked; nothing tells the program.
        QTest::newRow("session ended by the server") << "ended" << false;
    }
    void reconnectsOnlyWhenTheSessionIsGone()
    {
        QFETCH(QString, session);
        QFETCH(bool, dialogConnects);
        const QString before = OraSessionId;
        // Closes the connection on the program's side, which the dialog can notice by itself; in
        // the "ended" case the connection object is left as it was.
        if (session == u"closed")
            m_dm->hisDb().close();
        if (session == u"ended") {
            admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before));
            // pg_terminate_backend only sends a signal, so the test waits until the process is
            // gone from pg_stat_activity.
            QTRY_COMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(before)).toInt(), 0);
        }
        MessageRecorder messages;
        auto d = openDialog(0);
        lockEdit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        d->btnOKClick();
        QVERIFY2(LoginAccepted, qPrintable(messages.texts().join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // In the "ended" case this stays false although the session id changes: the new connection
        // is then made outside the dialog's own check.
        QCOMPARE(d->reconnected(), dialogConnects);
        QCOMPARE(OraSessionId != before, session != u"open");
        // The main window renewed its tag on the session the new login-log row records.
        QCOMPARE(m_renewals, 1);
        QCOMPARE(m_renewedOn, OraSessionId);
        QCOMPARE(logRow(LoginLogNo), QStringLiteral("1001|104|%1|open").arg(OraSessionId));
        if (session == u"ended") {
            // Reconnected the way a sign-on connects: registered, with the session's tag and
            // package value set again on the new session.
            QCOMPARE(m_db->adminValue(QStringLiteral("SELECT count(*) FROM %1 WHERE SID000 = %2")
                                          .arg(schemaTable(QStringLiteral("XT_XTLJ00")), OraSessionId))
                         .toInt(),
                     1);
            // Ids shorter than four digits are padded with zeros, so 87 becomes "0087"; longer
            // ones are kept whole.
            QCOMPARE(SessionTag, OraSessionId.rightJustified(4, u'0'));
            // Read through the data module because the value belongs to one database session;
            // another connection would not see it.
            QCOMPARE(m_dm->queryValue(QStringLiteral("SELECT package_zhcx.get_var()")).toString(), SessionTag);
        }
    }
};

QV_TEST(TestLockDialog);
#include "tst_lock_dialog.moc"
