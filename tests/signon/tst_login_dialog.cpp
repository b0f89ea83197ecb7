// The sign-on dialog driven like a person would, against the test database through the real
// two-step connection: a program folder with "Login.INI", "FirstLogin.INI" and a libpq service
// file naming the cloned database. Covers the sign-on state it fills, every refusal of the
// check and of the confirmation, the department list, the limits and policy after the
// confirmation, the version checks, automatic sign-on and the card modes without a reader.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "signon/login_dialog.h"
#include "session/login_profile.h"
#include "session/parameter_store.h"
#include "signon/password_dialogs.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {

// The one spelling used for SERVERNAME in each profile written below and passed to
// writeSignOnFiles(), so the profile and the connection files name the same service.
const QString kLoginAlias = QStringLiteral("QVLOGIN");

// The profile keeps AUTOPASS only while no one else may read it.
using qvtest::writeOwnerOnlyFile;

// findChild() returns null when no child of that type has the name, and callers use the result at
// once. The names must therefore match the dialog's object names exactly.
QLineEdit *edit(const TfrmLogin &d, const char *name) { return d.findChild<QLineEdit *>(QLatin1String(name)); }
QString status(const TfrmLogin &d) { return d.findChild<QLabel *>(QStringLiteral("Label8"))->text(); }

// What the sign-on dialog held when its first paint reached the screen.
class SignOnAtFirstPaint : public QObject {
public:
    // Must be constructed before show(), or the first paint is already over. Declared after the
    // dialog, it is also destroyed before it, so m_d stays valid for its whole life.
    explicit SignOnAtFirstPaint(TfrmLogin *d) : m_d(d) { d->installEventFilter(this); }
    // An event filter runs before the dialog handles the event, so the values are those held just
    // before the paint. Returning false lets the paint go on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The flag keeps the first snapshot. Later repaints come while or after the sign-on runs
        // and would replace the 0 attempts with 1.
        if (watched == m_d && event->type() == QEvent::Paint && !painted) {
            painted = true;
            attempts = m_d->attempts();
            accepted = LoginAccepted;
            user = edit(*m_d, "edtUser")->text();
            title = m_d->findChild<QLabel *>(QStringLiteral("Label6"))->text();
        }
        return false;
    }
    bool painted = false;
    // Differs from the 0 the test expects, so a paint that never came cannot pass for "no attempt
    // yet".
    int attempts = -1;
    bool accepted = false;
    QString user, title;

private:
    TfrmLogin *m_d;
};

}  // namespace

// All tests share one cloned database and one data module. The sign-on result lives in globals, so
// init() clears what the tests wait on, and cleanup() closes the connections and undoes the row
// changes. A usual test writes a profile, opens the dialog, types, calls the exit handler of the
// password field, then looks at the dialog and the globals.
class TestLoginDialog : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and owns nothing; set once the clone exists and not to be used after
    // tearDown().
    qvtest::TestDatabase *m_db = nullptr;
    std::unique_ptr<TfrmDB> m_dm;  // connected by the sign-on under test
    // The program folder and the current directory of each test. Qt removes it together with the
    // test object.
    QTemporaryDir m_home;
    QString m_password;

    void admin(const QString &sql) { m_fx.admin(sql); }
    // Changes a column of some rows now and puts the old values back after the test.
    void change(const QString &tableName, const QString &column, const QString &value, const QString &where)
    {
        m_fx.changeRows(tableName, column, value, where);
    }
    void setParameter(const QString &name, const QString &value) { m_fx.changeParameter(name, value); }
    QVariant adminValue(const QString &sql) const { return m_db->adminValue(sql); }

    // `schemaUser` as the profile spells it; the cluster's schema user when empty.
    void writeProfile(const QString &extra = {}, const QString &loginType = QStringLiteral("0"), const QString &schemaUser = {})
    {
        const QString path = m_home.filePath(QStringLiteral("Login.INI"));
        // The file is replaced as a whole. `extra` goes last, so it may open sections of its own,
        // such as "[OTHER]\nDeptOnly=105"; a key without a section header would still land in
        // [MAIN].
        writeOwnerOnlyFile(path, QStringLiteral("[MAIN]\nSERVERNAME=%1\nUSERNAME=%2\nCXKSERVERNAME=N\nLoginType=%3\n%4")
                                     .arg(kLoginAlias, schemaUser.isEmpty() ? qvtest::cluster().schemaUser : schemaUser, loginType, extra));
        // The profile is a global, so this has to happen before openDialog(). A test that needs
        // other settings simply calls writeProfile() again after init() wrote the plain one.
        Profile() = readLoginProfile(path);
        // A failing check here leaves only this helper; the calling test runs on, already marked
        // as failed.
        QVERIFY2(Profile().warnings.isEmpty(), qPrintable(Profile().warnings.join(u'\n')));
    }

    static std::unique_ptr<TfrmLogin> openDialog()
    {
        auto d = std::make_unique<TfrmLogin>();
        // FormShow() is called directly and the window stays hidden, so these tests need no active
        // window. Tests of focus, painting or the drop-down list create a TfrmLogin and call
        // show() themselves.
        d->FormShow();
        return d;
    }
    static void type(const TfrmLogin &d, const QString &user, const QString &password)
    {
        // setText() moves no focus, so nothing is checked until the test calls edtPasswdExit() or
        // BtnOKClick().
        edit(d, "edtUser")->setText(user);
        edit(d, "edtPasswd")->setText(password);
    }
    // Shows the dialog and types the login number and the password as a person would, each
    // ended with Enter; leaving the password field checks it.
    void typeWithTheKeyboard(TfrmLogin &d, const QString &loginNumber) const
    {
        d.show();
        // Focus is only granted in an active window; without the wait the focus check below could
        // fail by timing alone.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit *user = edit(d, "edtUser");
        user->setFocus();
        QTest::keyClicks(user, loginNumber);
        QTest::keyClick(user, Qt::Key_Return);
        QVERIFY(edit(d, "edtPasswd")->hasFocus());
        QTest::keyClicks(edit(d, "edtPasswd"), m_password);
        QTest::keyClick(edit(d, "edtPasswd"), Qt::Key_Return);
    }
    // Runs what the dialog posted for later (the self-confirmation), without waiting for timers.
    static void settle()
    {
        // Handling one event may post another, so a few rounds are run. Tests use this before
        // asserting that no sign-on took place, which would prove little while the confirmation
        // was still queued.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    int signOnsOf(int employee) const
    {
        // Counts every login-log row of the employee, signed off or not, and over all systems.
        // Compare with a count taken earlier if other tests sign the same employee on.
        return adminValue(QStringLiteral("SELECT count(*) FROM %1 WHERE YGBH00 = %2").arg(schemaTable(QStringLiteral("XT_XTRZ00"))).arg(employee)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUpClone());
        m_db = &m_fx.db();
        m_dm = std::make_unique<TfrmDB>();
        // Constructing the module must make it the one frmDB() returns; otherwise the checks on
        // m_dm would look at a different object than the sign-on uses.
        QCOMPARE(frmDB(), m_dm.get());
        m_password = qvtest::cluster().userPassword;
        qvtest::writeSignOnFiles(m_home.path(), *m_db, kLoginAlias);
        // The same code as in the rows the tests change (XTDM00 = 'B') and in the login-log rows
        // they insert or expect.
        SysCode = QStringLiteral("B");
    }
    void init()
    {
        m_fx.initTest();
        QVERIFY(QDir::setCurrent(m_home.path()));  // where a version error log would go
        ResetTermination();
        // Left true by an earlier test, this would let QTRY_VERIFY(LoginAccepted) succeed at once
        // without any sign-on.
        LoginAccepted = false;
        CardNumber.clear();
        CurPassword.clear();
        writeProfile();
    }
    void cleanup()
    {
        // The driver set in passwordPolicy() captures that function's locals by reference, so it
        // must not outlive the test.
        setPasswordDialogDriver({});
        // Each test starts unconnected, which the "super" rows rely on when they check that the
        // module is not open. The sessions are closed before the fixture restores the rows.
        m_dm->closeAll();
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        // The module goes first, so that it holds no connection to the clone when the fixture
        // takes it down.
        m_dm.reset();
        m_fx.tearDown();
    }

    void signOnFillsTheSessionState()
    {
        // The profile may spell the schema user in capitals; the role is the same.
        const QString spelledUser = qvtest::cluster().schemaUser.toUpper();
        writeProfile({}, QStringLiteral("0"), spelledUser);
        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("ql001"), m_password);
        d->edtPasswdExit();
        QCOMPARE(status(*d), QString());
        QVERIFY(d->passwordChecked());
        // The typed "ql001" becomes "QL001" in the session state, while the registration checked
        // at the end of this test keeps "ql001" as typed.
        QCOMPARE(LoginName, QStringLiteral("QL001"));
        // The director may sign on for every department in use, his own first.
        QCOMPARE(d->deptCodes().size(), 29);
        QCOMPARE(d->deptCodes().first(), QStringLiteral("101"));
        settle();
        QVERIFY(!LoginAccepted);  // several departments: the choice is the user's

        auto *dept = d->findChild<QComboBox *>(QStringLiteral("cmbDept"));
        // Takes the position in deptCodes() as the position in the combo box, so both must keep
        // the same order. A department other than the first is chosen to show that the choice, not
        // the default, reaches CurDeptNo.
        dept->setCurrentIndex(int(d->deptCodes().indexOf(QStringLiteral("104"))));
        d->BtnOKClick();
        QVERIFY(LoginAccepted);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        QCOMPARE(CurUserId, QStringLiteral("1001"));
        QCOMPARE(CurUserName, QStringLiteral("赵建国"));
        QCOMPARE(CurLoginNo, QStringLiteral("QL001"));
        QCOMPARE(CurDeptNo, QStringLiteral("104"));
        QCOMPARE(CurDeptName, QStringLiteral("信息科"));
        QCOMPARE(CurPassword, m_password);
        QCOMPARE(HospitalName, QStringLiteral("青岚市第一人民医院"));
        QCOMPARE(HospitalId, QStringLiteral("100001"));
        QCOMPARE(HospitalShortName, QStringLiteral("青岚一院"));
        QCOMPARE(SystemVersion, QStringLiteral("05.00.180216"));
        QCOMPARE(DbInstanceName, m_db->name());
        QVERIFY(!DbHostName.isEmpty());
        QVERIFY(!LocalHostName.isEmpty());
        QVERIFY(SysParameter());
        QCOMPARE(SysParameter()->GetCS(QStringLiteral("XT_SQIPDZ"), QStringLiteral("?")), QStringLiteral("N"));
        // concat_ws() skips nulls, so an open sign-on yields four parts, and a row already signed
        // off would add TCRQ00 as a fifth and fail the comparison. trim() removes the padding of
        // fixed-width columns.
        const QString logRow = adminValue(QStringLiteral("SELECT concat_ws('|', YGBH00, DLKS00, trim(XTDM00), trim(JCID00), TCRQ00)"
                                                         " FROM %1 WHERE LSH000 = %2")
                                              .arg(schemaTable(QStringLiteral("XT_XTRZ00")), LoginLogNo))
                                   .toString();
        // 104 is the department chosen in the list, not the director's own 101.
        QCOMPARE(logRow, QStringLiteral("1001|104|B|") + OraSessionId);
        // The main session's registration names the schema user as the profile spells it.
        const QString registered =
            adminValue(QStringLiteral("SELECT string_agg(r.BZ0000, ',') FROM %1 r JOIN pg_stat_activity s ON s.pid = r.SID000"
                                      " AND extract(epoch FROM s.backend_start)::bigint = r.SERIAL WHERE r.SID000 = %2")
                           .arg(schemaTable(QStringLiteral("XT_XTLJ00")), OraSessionId))
                .toString();
        QCOMPARE(registered, spelledUser + QStringLiteral("@ql001"));
    }

    void failedChecks_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");  // "*": the demo password
        QTest::addColumn<bool>("connectedBefore");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("attempts");
        const QString wrong = QStringLiteral("Wrong.2026");
        QTest::newRow("wrong password") << "QL001" << wrong << false << QStringLiteral("密码错误！") << 1;
        // An empty password gives the same text as a wrong one but leaves the counter at 0.
        QTest::newRow("empty password is no attempt") << "QL001" << QString() << false << QStringLiteral("密码错误！") << 0;
        QTest::newRow("unknown login number") << "QL999" << "*" << false << QStringLiteral("用户名或密码错误！") << 1;
        QTest::newRow("employee who left") << "ql038" << "*" << false << QStringLiteral("用户名或密码错误！") << 1;
        // The first, correct check of QL001 counts as attempt 1 and the unknown QL999 as attempt
        // 2. With the connection already open the text blames the user name alone.
        QTest::newRow("unknown, already connected") << "QL999" << "*" << true << QStringLiteral("用户名错误！") << 2;
        QTest::newRow("super") << "super" << "*" << false << QStringLiteral("该系统不能以\"超级用户\"的身份登录！") << 1;
        QTest::newRow("Super") << "Super" << "*" << false << QStringLiteral("该系统不能以\"超级用户\"的身份登录！") << 1;
    }
    void failedChecks()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, connectedBefore);
        QFETCH(QString, expected);
        QFETCH(int, attempts);
        if (password == u"*")
            password = m_password;
        MessageRecorder messages;
        auto d = openDialog();
        // A good check first leaves an open connection and a filled department list; the second
        // check must clear passwordChecked() again in spite of both.
        if (connectedBefore) {
            type(*d, QStringLiteral("QL001"), m_password);
            d->edtPasswdExit();
            QVERIFY(d->connected());
        }
        type(*d, user, password);
        d->edtPasswdExit();
        QCOMPARE(status(*d), expected);
        QCOMPARE(d->attempts(), attempts);
        QVERIFY(!d->passwordChecked());
        if (user.compare(u"super", Qt::CaseInsensitive) == 0)
            QVERIFY(!m_dm->isOpen());  // refused before any connection

        // Confirming after the failure checks again and still does not sign on, whatever the
        // department list shows from before.
        d->BtnOKClick();
        // Gives a wrongly posted confirmation the chance to run, so that the next line would catch
        // it.
        settle();
        QVERIFY(!LoginAccepted);
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(status(*d), expected);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void sixthAttemptEndsTheProgram()
    {
        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL001"), QStringLiteral("Wrong.2026"));
        // Five wrong passwords use up the attempts, each with the ordinary text and no message
        // box.
        for (int i = 1; i <= 5; ++i) {
            d->edtPasswdExit();
            QCOMPARE(status(*d), QStringLiteral("密码错误！"));
        }
        // An empty password is not counted even now: the counter stays at 5 and the program goes
        // on. The next check with a password in the field is the sixth and ends it.
        edit(*d, "edtPasswd")->clear();
        d->edtPasswdExit();
        QCOMPARE(d->attempts(), 5);
        QVERIFY(messages.isEmpty());

        // Even the right password is not checked any more.
        edit(*d, "edtPasswd")->setText(m_password);
        d->edtPasswdExit();
        QVERIFY(ApplicationTerminated());
        QVERIFY(!d->passwordChecked());
        QVERIFY(!LoginAccepted);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("五次登录不成功,退出系统!")});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
    }

    void singleDepartmentConfirmsItself()
    {
        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL003"), m_password);
        d->edtPasswdExit();
        QCOMPARE(d->deptCodes(), QStringList{QStringLiteral("102")});
        // The self-confirmation is posted, not called, so the test has to wait for it; the
        // department list above is already there when the check returns.
        QTRY_VERIFY(LoginAccepted);
        QCOMPARE(CurDeptNo, QStringLiteral("102"));
        QCOMPARE(CurUserName, QStringLiteral("孙明"));
    }

    void signOnWithTheKeyboard()
    {
        MessageRecorder messages;
        TfrmLogin d;
        typeWithTheKeyboard(d, QStringLiteral("ql003"));
        // A QVERIFY that fails inside the helper returns from the helper only, so the test has to
        // stop itself here.
        QVERIFY(!QTest::currentTestFailed());
        // One department confirms itself.
        QTRY_VERIFY(LoginAccepted);
        // Enter both ends the password field and makes it lose the focus; the check must still run
        // once, not twice.
        QCOMPARE(d.attempts(), 1);
        QCOMPARE(CurDeptNo, QStringLiteral("102"));
        QVERIFY(d.isHidden());
        QVERIFY(messages.isEmpty());
    }

    // The list drops down under its field, a page of departments at a time, also for a user
    // with many departments.
    void departmentListDropsDownUnderItsField()
    {
        MessageRecorder messages;
        TfrmLogin d;
        typeWithTheKeyboard(d, QStringLiteral("QL001"));
        QVERIFY(!QTest::currentTestFailed());
        auto *depts = d.findChild<QComboBox *>(QStringLiteral("cmbDept"));
        // The director has several departments, so nothing confirms itself and the focus moves on
        // to the list.
        QTRY_VERIFY(depts->hasFocus());
        QCOMPARE(depts->count(), 29);

        QTest::keyClick(depts, Qt::Key_Down, Qt::AltModifier);
        // The view sits inside a popup container that is a window of its own; its geometry is in
        // screen coordinates, which is why the field is mapped to global ones for the comparison.
        QWidget *list = depts->view()->window();
        QTRY_VERIFY(list->isVisible());
        const QRect field(depts->mapToGlobal(QPoint(0, 0)), depts->size());
        const QRect dropped = list->geometry();
        // QRect::bottom() is top + height - 1. A field at y 100 with height 24 ends at 123, and a
        // list directly below starts at 124, a difference of 1, which the tolerance allows.
        QVERIFY2(dropped.left() == field.left() && qAbs(dropped.top() - field.bottom()) <= 1,
                 qPrintable(QStringLiteral("list at (%1, %2), field at (%3, %4) to (%5, %6)")
                                .arg(dropped.left()).arg(dropped.top()).arg(field.left()).arg(field.top())
                                .arg(field.right()).arg(field.bottom())));
        // With rows 20 pixels high and ten visible items the viewport could be 200 pixels high at
        // most, although 29 departments would need 580.
        QVERIFY(depts->view()->viewport()->height() <= depts->maxVisibleItems() * depts->view()->sizeHintForRow(0));
        depts->hidePopup();
        QVERIFY(!LoginAccepted);
        QVERIFY(messages.isEmpty());
    }

    void departmentList_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("kinds");  // null: the system row's own
        QTest::addColumn<QStringList>("codes");
        // A null string, which departmentList() takes as "leave the system row alone". The
        // QStringLiteral("") in the last two rows is empty but not null and does change the row.
        const QString all;
        QTest::newRow("every right, own first")
            << QString() << all
            << QStringList{"101", "102", "103", "104", "105", "106", "111", "112", "113", "114", "115", "121", "122", "123", "131",
                           "132", "133", "141", "142", "151", "152", "153", "201", "202", "203", "204", "205", "206", "207"};
        // The profile says "105, 104" and the list still reads 104, 105: the limit selects
        // departments but does not order them, and the blank after the comma does no harm.
        QTest::newRow("workstation limit") << "[OTHER]\nXZDLBM=105, 104\n" << all << QStringList{"104", "105"};
        QTest::newRow("dept only, no number ignored") << "[OTHER]\nDeptOnly=105,x\n" << all << QStringList{"105"};
        // Both settings apply together, so 104, allowed by the first alone, drops out.
        QTest::newRow("limit and dept only") << "[OTHER]\nXZDLBM=104,105\nDeptOnly=105\n" << all << QStringList{"105"};
        // A limit in which no number can be read shuts out every department instead of counting as
        // no limit.
        QTest::newRow("limit naming no number") << "[OTHER]\nXZDLBM=abc\n" << all << QStringList{};
        QTest::newRow("campus") << "[OTHER]\nYYID00=100002\n" << all
                                << QStringList{"201", "202", "203", "204", "205", "206", "207"};
        QTest::newRow("kinds of the system") << QString() << QStringLiteral("8") << QStringList{"103", "105", "106", "206"};
        // Without kinds only the user's own department, 101, is offered. The campus setting still
        // applies to it, so in the next row nothing is left.
        QTest::newRow("no kinds: own department") << QString() << QStringLiteral("") << QStringList{"101"};
        QTest::newRow("no kinds, other campus") << "[OTHER]\nYYID00=100002\n" << QStringLiteral("") << QStringList{};
    }
    void departmentList()
    {
        QFETCH(QString, profile);
        QFETCH(QString, kinds);
        QFETCH(QStringList, codes);
        // Has to be in the database before the dialog checks the password, since the check builds
        // the list. The fixture puts the old value back after the test.
        if (!kinds.isNull())
            change(QStringLiteral("XT_YYXT00"), QStringLiteral("BMXZ00"), kinds.isEmpty() ? QString() : kinds, QStringLiteral("XTDM00 = 'B'"));
        writeProfile(profile);
        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL001"), m_password);
        d->edtPasswdExit();
        QVERIFY(d->passwordChecked());
        QCOMPARE(d->deptCodes(), codes);
        QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("cmbDept"))->count(), codes.size());
    }

    void noDepartmentOrNoRightDoesNotSignOn()
    {
        MessageRecorder messages;
        // QL006 holds no group: with department kinds no department is offered.
        {
            auto d = openDialog();
            type(*d, QStringLiteral("QL006"), m_password);
            d->edtPasswdExit();
            QVERIFY(d->deptCodes().isEmpty());
            d->BtnOKClick();
            QVERIFY(!LoginAccepted);
        }
        // Without kinds his own department is offered, and the confirmation finds no right.
        change(QStringLiteral("XT_YYXT00"), QStringLiteral("BMXZ00"), QString(), QStringLiteral("XTDM00 = 'B'"));
        auto d = openDialog();
        type(*d, QStringLiteral("QL006"), m_password);
        d->edtPasswdExit();
        QCOMPARE(d->deptCodes(), QStringList{QStringLiteral("105")});
        // A single department confirms itself, so the refusal comes from the posted confirmation
        // and is waited for.
        QTRY_COMPARE(status(*d), QStringLiteral("该员工无权操作该系统！"));
        QVERIFY(!LoginAccepted);
        // The right is checked before the login log is written, so the refused employee leaves no
        // row at all.
        QCOMPARE(signOnsOf(1006), 0);
        QVERIFY(messages.isEmpty());
    }

    void simultaneousSignOns_data()
    {
        QTest::addColumn<bool>("otherSessionAlive");
        QTest::addColumn<int>("otherRows");  // login-log rows of the other session
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("refused");
        // The new sign-on counts itself: one living session plus its own makes two, which is above
        // a limit of 1 and within a limit of 2.
        QTest::newRow("first session still alive") << true << 1 << QStringLiteral("1") << true;
        QTest::newRow("first session ended") << false << 1 << QStringLiteral("1") << false;
        QTest::newRow("limit above the sessions") << true << 1 << QStringLiteral("2") << false;
        // A sign-on retried in the same session is still one session.
        QTest::newRow("one session, two rows") << true << 2 << QStringLiteral("2") << false;
    }
    void simultaneousSignOns()
    {
        QFETCH(bool, otherSessionAlive);
        QFETCH(int, otherRows);
        QFETCH(QString, limit);
        QFETCH(bool, refused);
        setParameter(QStringLiteral("XT_SFKQXZDLCS"), limit);
        // Sign-ons of this employee from other tests would be counted too, so only the rows
        // inserted below may remain.
        admin(QStringLiteral("DELETE FROM %1 WHERE YGBH00 = 1002").arg(schemaTable(QStringLiteral("XT_XTRZ00"))));

        // The first workstation: a session of its own, with its login-log rows.
        const QString other = QStringLiteral("tst_login_other");
        QString pid = QStringLiteral("1");  // no server process has it
        {
            // The handle and the query must be gone before removeDatabase() is called, hence the
            // block. The named connection stays open after it and keeps its server process alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), other);
            db.setHostName(qvtest::cluster().host);
            db.setPort(qvtest::cluster().port);
            db.setDatabaseName(m_db->name());
            QVERIFY(db.open(qvtest::cluster().schemaUser, qvtest::cluster().schemaPassword));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
            // For an ended session the connection is open all the same, but the rows name process
            // 1, so no living session matches them.
            if (otherSessionAlive)
                pid = q.value(0).toString();
        }
        for (int i = 0; i < otherRows; ++i)
            admin(QStringLiteral("INSERT INTO %1 (YGBH00, DLJSJ0, XTDM00, JCID00, DLKS00) VALUES (1002, 'ws-1', 'B', '%2', 101)")
                      .arg(schemaTable(QStringLiteral("XT_XTRZ00")), pid));

        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL002"), m_password);
        d->edtPasswdExit();
        // Waits for either outcome, so a wrong one fails in the comparison below and not by a
        // timeout.
        QTRY_VERIFY(LoginAccepted || ApplicationTerminated());
        // `false` keeps database() from opening the connection again just to close it.
        QSqlDatabase::database(other, false).close();
        QSqlDatabase::removeDatabase(other);

        QCOMPARE(LoginAccepted, !refused);
        if (!refused) {
            QVERIFY(messages.isEmpty());
            return;
        }
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("超过系统允许同时登录单个子系统的最大次数！")});
        QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        // The refused sign-on is signed off before the program ends.
        QVERIFY(adminValue(QStringLiteral("SELECT TCRQ00 IS NOT NULL FROM %1 WHERE LSH000 = %2")
                               .arg(schemaTable(QStringLiteral("XT_XTRZ00")), LoginLogNo))
                    .toBool());
    }

    void passwordPolicy_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("newPassword");  // empty: the user leaves the change dialog
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("created before the policy") << "20231231" << "1234" << QString() << false << true;
        // The date itself already falls under the policy: with Y|20240101 an account created on
        // 20231231 is left alone and one of 20240101 is checked.
        QTest::newRow("created on the date, changes it") << "20240101" << "1234" << "Abcd.1234" << true << true;
        QTest::newRow("created on the date, does not change it") << "20240101" << "1234" << QString() << true << false;
        // Either condition is enough: "abcdefgh" has the length with one class of characters,
        // "ab1!" is short but mixes letters, a digit and a sign. "1234" meets neither and brings
        // up the change dialog.
        QTest::newRow("eight characters") << "20240101" << "abcdefgh" << QString() << false << true;
        QTest::newRow("three classes") << "20240101" << "ab1!" << QString() << false << true;
    }
    void passwordPolicy()
    {
        QFETCH(QString, created);
        QFETCH(QString, password);
        QFETCH(QString, newPassword);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        setParameter(QStringLiteral("XT_SFKQMMQDYZ"), QStringLiteral("Y|20240101"));
        admin(QStringLiteral("INSERT INTO %1 (BRID00, BRXM00, CZRQ00) VALUES (990001, '钱丽华', %2)")
                  .arg(schemaTable(QStringLiteral("BM_BRXXB0")), qvtest::sqlText(created)));
        // admin() undoes nothing by itself, so the inserted row needs its own removal.
        m_fx.addUndo(QStringLiteral("DELETE FROM %1 WHERE BRID00 = 990001").arg(schemaTable(QStringLiteral("BM_BRXXB0"))));
        const QString employee = QStringLiteral("YGBH00 = 1002");
        // Links the employee to the row just inserted, whose CZRQ00 holds the creation date under
        // test.
        change(QStringLiteral("BM_YGBM00"), QStringLiteral("BRID00"), QStringLiteral("990001"), employee);
        // The hash takes the employee number as well as the password, so it has to be made with
        // the number of the row it is stored in.
        change(QStringLiteral("BM_YGBM00"), QStringLiteral("YHKL00"), PasswordHash(1002, password), employee);
        change(QStringLiteral("BM_YGBM00"), QStringLiteral("MMQRRQ"), QString(), employee);

        bool shown = false;
        // Set before the sign-on because the change dialog opens in the middle of it. The driver
        // acts in the user's place, and a QVERIFY failing in it leaves only the lambda.
        setPasswordDialogDriver([&](QDialog &dialog) {
            shown = true;
            auto *change = qobject_cast<TfrmChangePasswd *>(&dialog);
            QVERIFY(change);
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edtOldPasswd"))->text(), password);
            if (newPassword.isEmpty()) {
                change->BtnCancelClick();
                return;
            }
            dialog.findChild<QLineEdit *>(QStringLiteral("edtNewPasswd"))->setText(newPassword);
            dialog.findChild<QLineEdit *>(QStringLiteral("edtAgainPasswd"))->setText(newPassword);
            QVERIFY(change->btnYesClick());
        });

        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL002"), password);
        d->edtPasswdExit();
        QTRY_VERIFY(LoginAccepted || ApplicationTerminated());
        QCOMPARE(shown, asked);
        QCOMPARE(LoginAccepted, accepted);
        // The session must go on with the changed password, not with the one typed at sign-on.
        if (asked && accepted)
            QCOMPARE(CurPassword, newPassword);
        if (!accepted) {
            QCOMPARE(messages.last().text, QStringLiteral("口令修改失败！"));
            QCOMPARE(messages.last().caption, QStringLiteral("警告"));
        }
    }

    void wrongVersionEndsTheProgram_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        QTest::newRow("program version") << "XT_YYXT00" << "XTBB00" << "05.01.180216"
                                         << QStringLiteral("软件版本错误，软件无法运行，请联系管理员！");
        QTest::newRow("database version") << "XT_DBMS00" << "DBBB00" << "05.00.180101"
                                          << QStringLiteral("数据库版本低，软件无法运行，请联系管理员！");
    }
    void wrongVersionEndsTheProgram()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, version);
        QFETCH(QString, message);
        // "true" as the condition changes every row of the table, so it does not matter which one
        // the check reads.
        change(table, column, version, QStringLiteral("true"));
        // QL003 signs on in other tests too, so the count is compared with its value before and
        // not with 0.
        const int signOnsBefore = signOnsOf(1003);
        MessageRecorder messages;
        auto d = openDialog();
        type(*d, QStringLiteral("QL003"), m_password);
        d->edtPasswdExit();
        // No waiting here: the version is refused during the password check itself, before any
        // confirmation is posted.
        QVERIFY(ApplicationTerminated());
        QVERIFY(!d->passwordChecked());
        QVERIFY(d->deptCodes().isEmpty());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        settle();
        QVERIFY(!LoginAccepted);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(message), qPrintable(messages.last().text));
        QCOMPARE(signOnsOf(1003), signOnsBefore);
    }

    void automaticSignOnConfirmsItself()
    {
        // The blanks around the user name are deliberate: the field must show "ql001" without
        // them. The password is written encrypted, in the form the profile keeps it.
        writeProfile(QStringLiteral("[LOGIN]\nAUTOLOGIN=Y\nAUTOUSER= ql001 \nAUTOPASS=%1\n")
                         .arg(EncryptPassword(QStringLiteral("QV"), m_password)));
        MessageRecorder messages;
        auto d = openDialog();
        QCOMPARE(edit(*d, "edtUser")->text(), QStringLiteral("ql001"));
        // Checked and confirmed without a key, though the director has many departments.
        QTRY_VERIFY(LoginAccepted);
        QCOMPARE(LoginName, QStringLiteral("QL001"));
        // With nobody to choose, the first entry of the list is taken, which is the director's own
        // department.
        QCOMPARE(CurDeptNo, QStringLiteral("101"));
        QCOMPARE(d->attempts(), 1);
        QVERIFY(messages.isEmpty());
    }

    // On screen, the automatic sign-on shows its dialog, its user filled in, before the check
    // connects to the database; then it signs on by itself as before.
    void automaticSignOnChecksAfterTheFirstPaint()
    {
        writeProfile(QStringLiteral("[LOGIN]\nAUTOLOGIN=Y\nAUTOUSER= ql001 \nAUTOPASS=%1\n")
                         .arg(EncryptPassword(QStringLiteral("QV"), m_password)));
        MessageRecorder messages;
        TfrmLogin d;
        SignOnAtFirstPaint first(&d);
        d.show();
        QTRY_VERIFY(LoginAccepted);
        QVERIFY(first.painted);
        // No attempt at the first paint and one at the end: the check started only after the
        // dialog was on screen.
        QCOMPARE(first.attempts, 0);
        QVERIFY(!first.accepted);
        QCOMPARE(first.user, QStringLiteral("ql001"));
        QCOMPARE(first.title, AppTitle);
        QCOMPARE(LoginName, QStringLiteral("QL001"));
        QCOMPARE(d.attempts(), 1);
        QVERIFY(messages.isEmpty());
    }

    void cardModeWithoutAReader_data()
    {
        QTest::addColumn<QString>("systemMode");
        QTest::newRow("card with PIN") << QStringLiteral("1");
        QTest::newRow("card alone") << QStringLiteral("2");
    }
    void cardModeWithoutAReader()
    {
        QFETCH(QString, systemMode);
        // The system's mode is changed in the database and LoginType=1 is set in the profile;
        // after the first poll LoginMode is expected to equal the system's value.
        change(QStringLiteral("XT_YYXT00"), QStringLiteral("DLFS00"), systemMode, QStringLiteral("XTDM00 = 'B'"));
        writeProfile({}, QStringLiteral("1"));
        MessageRecorder messages;
        auto d = openDialog();
        auto *timer = d->findChild<QTimer *>(QStringLiteral("TimerCheckIC"));
        auto *ok = d->findChild<QPushButton *>(QStringLiteral("btnOK"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TfrmLogin::CardPollFirstMs);

        // Calls the poll directly instead of waiting for the timer. As no event loop runs in
        // between, the timer cannot add a second poll, and exactly one message is expected.
        d->TimerCheckICTimer();
        QCOMPARE(LoginMode, systemMode);
        QVERIFY(d->connected());
        QVERIFY(!ok->isEnabled());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TfrmLogin::CardPollAgainMs);
        QCOMPARE(messages.count(), 1);  // no card could be read
        QCOMPARE(messages.last().icon, QMessageBox::Warning);

        // A login number and its PIN without the holder's card do not sign on.
        type(*d, QStringLiteral("QL001"), m_password);
        d->edtPasswdExit();
        QCOMPARE(status(*d), QStringLiteral("不是合法的员工卡！"));
        QVERIFY(!d->passwordChecked());
        QVERIFY(edit(*d, "edtUser")->isReadOnly());
        // The refused check puts the timer back from the interval for repeated polls to the one
        // for the first.
        QCOMPARE(timer->interval(), TfrmLogin::CardPollFirstMs);
    }

    void showing_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("queryDatabase");
        QTest::newRow("plain") << false << false;
        QTest::newRow("picture, query database") << true << true;
    }
    void showing()
    {
        QFETCH(bool, picture);
        QFETCH(bool, queryDatabase);
        const QString picturePath = m_home.filePath(sign_on_defaults::BackgroundPicture);
        // A picture left by an earlier row would make the plain row show one.
        QFile::remove(picturePath);
        if (picture) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(picturePath, "JPG"));
        }
        // Unlike the file from writeProfile(), this one has no USERNAME or LoginType. Only
        // CXKSERVERNAME differs between the rows: N for none, or the alias, which brings up the
        // notice about the query database.
        writeOwnerOnlyFile(m_home.filePath(QStringLiteral("Login.INI")),
                           QStringLiteral("[MAIN]\nSERVERNAME=%1\nCXKSERVERNAME=%2\n").arg(kLoginAlias, queryDatabase ? kLoginAlias : QStringLiteral("N")));
        auto d = openDialog();
        // The dialog has loaded the picture by now, so the file can go and later tests open
        // without it.
        QFile::remove(picturePath);
        QCOMPARE(!d->findChild<QLabel *>(QStringLiteral("Image2"))->pixmap().isNull(), picture);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label7"))->text(),
                 queryDatabase ? QStringLiteral("请注意：您当前登录的是查询库!") : QString());
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label6"))->text(), AppTitle);
        QVERIFY(!LocalHostName.isEmpty());
    }

    void leaving_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("yes");
        QTest::newRow("exit button, no") << false << false;
        QTest::newRow("exit button, yes") << false << true;
        QTest::newRow("escape, no") << true << false;
        QTest::newRow("escape, yes") << true << true;
    }
    void leaving()
    {
        QFETCH(bool, escape);
        QFETCH(bool, yes);
        MessageRecorder messages;
        // The answer must be queued before the question is asked, because the question comes up
        // inside the call below.
        messages.queueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        auto d = openDialog();
        if (escape)
            QTest::keyClick(edit(*d, "edtUser"), Qt::Key_Escape);
        else
            d->btnExitClick();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, escape ? QStringLiteral("真得要退出该系统吗?") : QStringLiteral("    要退出该系统吗?   "));
        QCOMPARE(messages.last().caption, escape ? QStringLiteral("退出系统") : QStringLiteral("确认"));
        QCOMPARE(ApplicationTerminated(), yes);
        QVERIFY(!LoginAccepted);
    }

    void keyFilters()
    {
        auto d = openDialog();
        QLineEdit *user = edit(*d, "edtUser");
        QLineEdit *password = edit(*d, "edtPasswd");
        // The minus, blank, underscore and full stop are dropped, leaving letters and digits:
        // "Ab-1 c_9." becomes "Ab1c9".
        QTest::keyClicks(user, QStringLiteral("Ab-1 c_9."));
        QCOMPARE(user->text(), QStringLiteral("Ab1c9"));
        // The password loses blanks, both kinds of quotes and the backslash, while other signs
        // such as ! and ~ remain.
        QTest::keyClicks(password, QStringLiteral("a b\"c'd\\e!~"));
        QCOMPARE(password->text(), QStringLiteral("abcde!~"));
        // insert() sends no key event, so this shows that the text itself is checked and not only
        // the keys pressed.
        user->insert(QStringLiteral("中"));
        QCOMPARE(user->text(), QStringLiteral("Ab1c9"));
    }

    void textToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("whole") << QStringLiteral(" 3 ") << 3.0;
        QTest::newRow("fraction") << QStringLiteral("1.5") << 1.5;
        QTest::newRow("negative") << QStringLiteral("-1") << -1.0;
    }
    void textToNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        // Text that is no number, the empty one included, gives 0 rather than an error, and blanks
        // around a number are ignored.
        QCOMPARE(TextToNumber(text), number);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included here, after the
// class, for its test slots to be found.
QV_TEST(TestLoginDialog);
#include "tst_login_dialog.moc"
