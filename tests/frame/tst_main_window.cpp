// The main window offscreen on the test database: the workstation binding, what creation and
// showing prepare (status bar, clock, session tag and package value, the shared statistics
// settings), opening screens by name, the launch panel following the children's markers, the
// wheel over data grids, Esc, the exit question and the switch of user.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "daily_report/daily_report_screens.h"
#include "kit/base_forms.h"
#include "platform/machine_info.h"
#include "data/data_module.h"
#include "signon/lock_dialog.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "frame/main_window.h"
#include "reporting/data_grid.h"
#include "frame/module_rights.h"
#include "kit/screen_registry.h"
#include "session/shared_settings.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "frame/startup.h"
#include "support/message_recorder.h"
#include "support/test_database.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {

// The ZDMC00 value of the binding rows in BM_TYZD00. workstationBinding and startUpSteps insert
// and remove their addresses under it, so it must match the name the window looks its list up by,
// letter for letter.
const QString kBindingName = QStringLiteral("Quorvane与电脑IP绑定");
// Follows the requested form name in the expected message, as in "FrmZH_DXFZWH" + this text. The
// blank at its end belongs to the message, since openingFailures compares the whole text.
const QString kNotRegistered = QStringLiteral("没有注册,请在TfrmMAIN.FormShow中注册! ");

// Screens registered for the tests under the names the main window opens.
class DailyReportScreen : public TfrmOperateModel {
public:
    // Static because the registry's factory builds the screen and the tests never hold the object
    // at that moment. A test sets it to 0, opens the screen twice and expects 1.
    static inline int created = 0;
    DailyReportScreen()
    {
        // Counts constructions and is not lowered when a screen goes, so a screen closed and built
        // again would show as 2.
        ++created;
        setObjectName(QStringLiteral("Frm_YZRB"));
    }
};

// Registered as TFrm_YLXX but named Frm_Ylxx, so that finding it depends on dropping the leading T
// and on ignoring case.
class MedicalHubScreen : public TfrmOperateModel {
public:
    MedicalHubScreen() { setObjectName(QStringLiteral("Frm_Ylxx")); }
};

class FailingScreen : public TfrmOperateModel {
public:
    // Throws after its base form is built and its name is set. C++ then destroys the finished base
    // part, but no FailingScreen ever exists for the opener to hold. openingFailures expects the
    // exception's text as the message and no child in the frame.
    FailingScreen()
    {
        setObjectName(QStringLiteral("FrmYS_WXCFTJ"));
        throw DbError(QStringLiteral("relation \"yf_mzcf00\" does not exist"));
    }
};

// Derived from TfrmRootModel, where the other screens here derive from TfrmOperateModel. The tests
// expect it as a top-level window that does not count among the frame's children.
class OwnWindowScreen : public TfrmRootModel {
public:
    OwnWindowScreen() { setObjectName(QStringLiteral("FrmOwnWindow")); }
};

// A screen that sets no name of its own: it carries its base form's.
class NamelessScreen : public TfrmOperateModel {
public:
    static inline int created = 0;
    // Leaves the object name alone on purpose. screenWithoutItsOwnNameOpensOnce expects it to
    // carry "Frm_CWXX" after opening, which is what lets a second opening find it.
    NamelessScreen() { ++created; }
};

// A child screen with a grid, marked as a data grid or not.
class GridScreen : public TfrmOperateModel {
public:
    // The grid, its model and the line edit are children of the screen, so the public pointers are
    // good only while the screen lives. The tests must not use them after the frame window is
    // closed and settle() has run.
    explicit GridScreen(bool dataGrid)
    {
        setObjectName(QStringLiteral("FrmGrid"));
        auto *layout = new QVBoxLayout(this);
        view = new QTableView(this);
        // Twenty rows leave room on both sides of row 5, where wheelOverGrids starts, so a step up
        // or down is not stopped by the end of the table.
        model = new QStandardItemModel(20, 2, this);
        view->setModel(model);
        // The marker is a dynamic property, and it is the one difference between the grids in
        // wheelOverGrids: with false the view is an ordinary table to the main window.
        view->setProperty(DataGridProperty, dataGrid);
        layout->addWidget(view);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        resize(400, 300);
    }
    QTableView *view;
    QStandardItemModel *model;
    QLineEdit *edit;
};

// Handed to setScreenRegistration as a routine. It covers the names the tests open; FrmZH_DXFZWH
// is deliberately absent, because openingFailures needs a name without a class.
void registerTestScreens()
{
    // The daily report as its area declares it, built as a stand-in.
    ScreenDeclaration report = DirectorDailyReportScreen();
    // Only the factory is exchanged. Form name, action and placement stay those of the real
    // declaration, so the tests still open the daily report the way the application declares it.
    report.create = &NewScreen<DailyReportScreen>;
    RegisterScreens({report});
    RegisterScreenClass<MedicalHubScreen>(QStringLiteral("TFrm_YLXX"));
    RegisterScreenClass<FailingScreen>(QStringLiteral("TFrmYS_WXCFTJ"));
    RegisterScreenClass<OwnWindowScreen>(QStringLiteral("TFrmOwnWindow"));
    RegisterScreenClass<NamelessScreen>(QStringLiteral("TFrm_CWXX"));
}

// A real Esc on whatever has the keyboard: the press reaches `target` (an open menu, a dialog),
// the release the main window, which has the keyboard again once that has closed.
void escapeOn(QWidget *target, QWidget *mainWindow)
{
    // Press and release go to different widgets, which QTest::keyClick cannot do. A main window
    // that acted on the release would ask its exit question here, after the menu or dialog had
    // already taken the press.
    QTest::keyPress(target, Qt::Key_Escape);
    QTest::keyRelease(mainWindow, Qt::Key_Escape);
}

// Lets closings and deletions finish before a test looks at the result. It runs three rounds
// because handling one event or deleting one object can post further events.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents() leaves deleteLater() requests pending when they were made at the test's
        // own loop level, so they are sent explicitly. Without this a QPointer to a closed frame
        // window would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

// The tests share one cloned database, one data module and the program's global sign-on values.
// What a test changes must therefore be put back: parameter and binding rows and renamed functions
// through m_restore, the settings and the termination flag in init(), and the current user by the
// test itself.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    // Declared after m_db so that it is destroyed first, and cleanupTestCase resets the two in the
    // same order: the data module works on a connection to that database.
    std::unique_ptr<TfrmDB> m_dm;
    // Filled by the setter installed in initTestCase and emptied in init(), so its size is the
    // number of times the clock was set within one test.
    QList<QDateTime> m_clockSet;
    // SQL that undoes a test's changes, run in the order queued by cleanup(). As cleanup() also
    // runs after a failed test, a test that queues its statement need not reach its own last line.
    QStringList m_restore;

    // A failing QVERIFY2 here returns from this helper only. The test is marked as failed, but the
    // caller goes on with its next statement.
    void admin(const QString &sql)
    {
        QString error;
        QVERIFY2(m_db->adminExec(sql, &error), qPrintable(error + u'\n' + sql));
    }
    QVariant adminValue(const QString &sql) const { return m_db->adminValue(sql); }
    // Asks through the data module's own session. pg_backend_pid(), the package value and
    // uncommitted changes belong to that session, so they have to be read here and not with
    // adminValue().
    QVariant value(const QString &sql) { return m_dm->queryValue(sql); }

    // A login-log row of this session, so that the sign-off at the end can be seen.
    void newLoginLogRow()
    {
        // RETURNING gives the key the database assigned to the row. It goes into the global
        // LoginLogNo, and signedOff() later reads the same row. The user 1001, system B and
        // department 104 agree with the sign-on values set in initTestCase.
        LoginLogNo = adminValue(QStringLiteral("INSERT INTO %1 (YGBH00, XTDM00, DLKS00) VALUES (1001, 'B', 104) RETURNING LSH000")
                                    .arg(schemaTable(QStringLiteral("XT_XTRZ00"))))
                         .toString();
        QVERIFY(!LoginLogNo.isEmpty());
    }
    // The row is inserted without TCRQ00, so that column stays null until something signs the
    // session off. Any value in it counts, whatever the date.
    bool signedOff() const
    {
        return !adminValue(QStringLiteral("SELECT TCRQ00 FROM %1 WHERE LSH000 = %2").arg(schemaTable(QStringLiteral("XT_XTRZ00")), LoginLogNo)).isNull();
    }

    // Replaces the rows of a system parameter for one test; cleanup puts the demo's back.
    void setParameterRows(const QString &name, const QStringList &rows)
    {
        const QString t = schemaTable(QStringLiteral("XT_XTCS00"));
        admin(QStringLiteral("DELETE FROM %1 WHERE NAME00 = %2").arg(t, qvtest::sqlText(name)));
        // Queued before the inserts, so a failing insert is undone as well. The delete comes first
        // within the statement, which makes it harmless to queue the same parameter twice: the
        // rows end up as in the saved copy either way.
        m_restore << QStringLiteral("DELETE FROM %1 WHERE NAME00 = %2; INSERT INTO %1 SELECT * FROM public.qv_saved_xtcs WHERE NAME00 = %2")
                         .arg(t, qvtest::sqlText(name));
        for (const QString &row : rows) {
            // "value|hospital|system"; "NULL" stands for a null column
            const QStringList f = row.split(u'|');
            // Only the exact text NULL becomes the SQL keyword. An empty field is quoted and
            // stored as an empty string, and sharedSettings tests that separately from a missing
            // row.
            auto column = [](const QString &v) { return v == u"NULL" ? QStringLiteral("NULL") : qvtest::sqlText(v); };
            // "2|100002|999" becomes value 2 for hospital 100002 and system 999. A row with fewer
            // fields gets a null hospital and system 999. With an empty list nothing is inserted,
            // and the parameter is missing.
            admin(QStringLiteral("INSERT INTO %1 (NAME00, VALUE0, YYID00, SYXT00) VALUES (%2, %3, %4, %5)")
                      .arg(t, qvtest::sqlText(name), column(f.value(0)), column(f.value(1, QStringLiteral("NULL"))),
                           column(f.value(2, QStringLiteral("999")))));
        }
    }

    std::unique_ptr<TfrmMAIN> shownWindow()
    {
        auto w = std::make_unique<TfrmMAIN>();
        w->show();
        // QVERIFY cannot be used in a function that returns a value, so failure is reported as
        // null. Each caller checks the pointer before it uses the window.
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // Returns the frame window around the screen, not the screen itself, which is its widget().
    // The name is compared with case, so pass the name the screen carries, "Frm_Ylxx", and not its
    // class name.
    static QMdiSubWindow *childNamed(TfrmMAIN &w, const QString &name)
    {
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == name)
                return sub;
        }
        return nullptr;
    }
    // Finds hidden windows too, so a result does not prove that the window is on the screen.
    // Callers check isVisible() where that matters.
    static QWidget *windowNamed(const QString &name)
    {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->objectName() == name)
                return t;
        }
        return nullptr;
    }
    static QStringList visibleWindows()
    {
        QStringList names;
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->isVisible())
                names << t->objectName();
        }
        // Qt gives top-level widgets in no promised order. Sorting lets lockingHidesTheScreens
        // compare the whole list at once.
        names.sort();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Must be in place before the first main window is created, since creating and showing one
        // sets the clock. The lambda only records the time it is given.
        m_dm->setClockSetter([this](const QDateTime &t) { m_clockSet << t; });
        QString adoError;
        QVERIFY2(m_dm->openAdo(m_db->schemaConnection(), &adoError), qPrintable(adoError));
        // Taken once, before any test changes a parameter. The restore statements of
        // setParameterRows copy from this table, so nothing may write to it afterwards.
        admin(QStringLiteral("CREATE TABLE public.qv_saved_xtcs AS SELECT * FROM %1").arg(schemaTable(QStringLiteral("XT_XTCS00"))));

        SysCode = QStringLiteral("B");
        // The sign-on the tests assume instead of going through the sign-on dialog. The expected
        // window title and status texts are these values, and the hospital number 100001 and
        // system B decide which parameter rows win in sharedSettings.
        CurUserId = QStringLiteral("1001");
        CurUserName = QStringLiteral("赵建国");
        CurLoginNo = QStringLiteral("QL001");
        CurDeptNo = QStringLiteral("104");
        CurDeptName = QStringLiteral("信息科");
        CurDeptHospitalId = QStringLiteral("100001");
        HospitalId = QStringLiteral("100001");
        HospitalName = QStringLiteral("青岚市第一人民医院");
        HospitalShortName = QStringLiteral("青岚一院");
        MachineNo.clear();
        Profile() = LoginProfile();
        ClearScreenRegistry();
        setScreenRegistration(&registerTestScreens);
    }
    void init()
    {
        // packageFailureEndsTheProgram leaves the program marked as terminated. The mark is global
        // and would otherwise reach the next test's window.
        ResetTermination();
        ResetSharedSettings();
        m_clockSet.clear();
        newLoginLogRow();
    }
    void cleanup()
    {
        // switchUser's driver holds a reference to a local variable of that test, so it must be
        // gone before another dialog can call it.
        setShellDialogDriver({});
        // A failed exitQuestion can leave its update of XT_XTCS00 open. It is rolled back before
        // the restore statements touch the same table.
        if (m_dm->inTransaction())
            m_dm->rollback();
        for (const QString &sql : std::as_const(m_restore))
            admin(sql);
        m_restore.clear();
        ResetTermination();
        settle();
    }
    void cleanupTestCase()
    {
        setScreenRegistration({});
        ClearScreenRegistry();
        m_dm.reset();
        m_db.reset();
    }

    void creationShowsTheSignOnAndSetsTheClocks()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("青岚一院[Quorvane]"));
        QCOMPARE(w->statusText(0), QStringLiteral("赵建国"));
        QCOMPARE(w->statusText(1), QStringLiteral("信息科"));
        QCOMPARE(w->statusText(2), QStringLiteral("青岚市第一人民医院"));
        // The workstation clock is set from the server once (through the data module's setter).
        QCOMPARE(m_clockSet.size(), 1);
        // Two minutes of slack allow for a slow start and for a small difference between the
        // server's clock and this machine's.
        QVERIFY(qAbs(m_clockSet.first().secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(TodayText, QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        QCOMPARE(MaxReportDate, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // Emptied by hand so that only the running clock can fill it again. The two waits below
        // poll for up to a second each, so the clock has to tick within that time.
        TodayText.clear();
        QTRY_COMPARE_WITH_TIMEOUT(MaxReportDate.size(), 8, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!TodayText.isEmpty(), 1000);  // the clock keeps them current
        QVERIFY(w->launchPanel()->isVisible());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("ToolBar1"))->isVisible());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void workstationBinding_data()
    {
        QTest::addColumn<QStringList>("rows");  // "address|YXBZ00"; "*" stands for this workstation
        QTest::addColumn<bool>("admitted");
        // The '-1' row that the restore statement spares is the only entry here. It must not count
        // as a list of permitted addresses, or every workstation would be refused.
        QTest::newRow("placeholder only") << QStringList() << true;
        QTest::newRow("this workstation") << QStringList{"10.254.254.254|1", "*|1"} << true;
        QTest::newRow("blanks around it") << QStringList{"  *  |1"} << true;
        QTest::newRow("another address") << QStringList{"10.254.254.254|1"} << false;
        QTest::newRow("prefix of a listed address") << QStringList{"*1|1"} << false;
        // The only address listed has YXBZ00 = 0 and does not count. That leaves no valid entry,
        // which admits everyone, just as with the placeholder alone.
        QTest::newRow("listed but not valid") << QStringList{"10.254.254.254|0"} << true;
    }
    void workstationBinding()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, admitted);
        const QString t = schemaTable(QStringLiteral("BM_TYZD00"));
        // Queued before the rows go in. It removes everything under the name except the '-1'
        // placeholder, which belongs to the database and not to this test.
        m_restore << QStringLiteral("DELETE FROM %1 WHERE ZDMC00 = %2 AND MC0000 <> '-1'").arg(t, qvtest::sqlText(kBindingName));
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            QString address = f[0];
            address.replace(u'*', GetLocalIP());
            admin(QStringLiteral("INSERT INTO %1 (ZDMC00, BH0000, MC0000, YXBZ00) VALUES (%2, '002', %3, %4)")
                      .arg(t, qvtest::sqlText(kBindingName), qvtest::sqlText(address), qvtest::sqlText(f[1])));
        }
        MessageRecorder messages;
        // Created but not shown: the verdict has to be there once the constructor returns, and
        // closingFlag() is read right after it.
        TfrmMAIN w;
        if (admitted) {
            QCOMPARE(w.closingFlag(), QStringLiteral("N"));
            QVERIFY(messages.isEmpty());
            QVERIFY(!signedOff());
            return;
        }
        // Refused in a plain box; the window closes without the exit question, signing off.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("此电脑IP不允许登录Quorvane!")});
        QCOMPARE(messages.last().icon, QMessageBox::NoIcon);
        QCOMPARE(w.closingFlag(), QStringLiteral("Y"));
        QVERIFY(!w.isVisible());
        QVERIFY(signedOff());
    }

    // Start-up's own steps: the sign-on record, then the main window shown maximised, or none
    // when it closed itself while being created or shown.
    void startUpSteps_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("workstation refused") << "binding" << false;
        QTest::newRow("package missing") << "package" << false;
    }
    void startUpSteps()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, windowShown);
        if (obstacle == u"binding") {
            const QString t = schemaTable(QStringLiteral("BM_TYZD00"));
            admin(QStringLiteral("INSERT INTO %1 (ZDMC00, BH0000, MC0000, YXBZ00) VALUES (%2, '002', '10.254.254.254', '1')")
                      .arg(t, qvtest::sqlText(kBindingName)));
            m_restore << QStringLiteral("DELETE FROM %1 WHERE ZDMC00 = %2 AND MC0000 <> '-1'").arg(t, qvtest::sqlText(kBindingName));
        } else if (obstacle == u"package") {
            // Renaming makes each call of set_var fail while the function itself is kept, so the
            // restore statement only has to rename it back.
            admin(QStringLiteral("ALTER FUNCTION package_zhcx.set_var(text) RENAME TO set_var_gone"));
            m_restore << QStringLiteral("ALTER FUNCTION package_zhcx.set_var_gone(text) RENAME TO set_var");
        }
        MessageRecorder messages;
        const StartupSteps steps = defaultStartupSteps();
        // Emptied first, so that the values compared below can only come from fillSignOnRecord().
        // The department is the text "104" in CurDeptNo and the number 104 in the record.
        SignOnRecord = Tallvar();
        steps.fillSignOnRecord();
        QCOMPARE(SignOnRecord.userName, CurUserName);
        QCOMPARE(SignOnRecord.deptNo, 104);

        // A QPointer turns null when its window is deleted, so the check covers both a step that
        // returns no window and one whose window has already gone.
        QPointer<QWidget> window = steps.createMainWindow();
        QCOMPARE(!window.isNull(), windowShown);
        if (windowShown) {
            QVERIFY(window->isVisible());
            QVERIFY(window->isMaximized());
            QVERIFY(messages.isEmpty());
            // Deleted rather than closed, because closing would raise the exit question.
            delete window;
        } else {
            QCOMPARE(messages.count(), 1);
            QVERIFY(signedOff());
        }
    }

    void sessionTagAndPackageValue()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        const qint64 pid = value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        // The tag is the backend's process number padded to at least four digits: 87 gives "0087",
        // while 12345 stays "12345" because rightJustified() does not cut longer text.
        QCOMPARE(SessionTag, QString::number(pid).rightJustified(4, u'0'));
        QVERIFY(SessionTag.size() >= 4);
        QVERIFY(!m_dm->inTransaction());  // committed: the value outlives later rollbacks
        m_dm->ExecSQLText(QStringLiteral("rollback"));
        QCOMPARE(value(QStringLiteral("SELECT package_zhcx.get_var()")).toString(), SessionTag);

        // A new session (the lock dialog may connect anew) gets its own tag and value.
        m_dm->openHisDb(m_db->schemaConnection());
        // The package value lives in the database session, so the new connection starts without
        // one. This shows that the value found further down was set by renewSession and not
        // carried over.
        QVERIFY(value(QStringLiteral("SELECT package_zhcx.get_var()")).isNull());
        // Calling an empty routine would throw or crash, so its presence is checked first. The
        // window fills it in, which is why a window must exist for this part of the test.
        QVERIFY(reSignOnRoutines().renewSession);
        reSignOnRoutines().renewSession();
        const qint64 newPid = value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QCOMPARE(SessionTag, QString::number(newPid).rightJustified(4, u'0'));
        QCOMPARE(value(QStringLiteral("SELECT package_zhcx.get_var()")).toString(), SessionTag);
        QVERIFY(messages.isEmpty());
        w.reset();
        QVERIFY(!reSignOnRoutines().renewSession);  // the window takes its routine along
    }

    void packageIsTheSchemaOwnersOnly()
    {
        const qvtest::ClusterSettings &c = qvtest::cluster();
        QSqlDatabase login = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("qv_first_login"));
        login.setHostName(c.host);
        login.setPort(c.port);
        login.setDatabaseName(m_db->name());
        // Connects as the login role and not as the role the data module works with. The
        // connection has a name of its own, so the program's connections are not replaced.
        QVERIFY2(login.open(c.loginUser, c.loginPassword), qPrintable(login.lastError().text()));
        {
            // The query sits in its own block so that it is gone before the connection is removed.
            // Together with the empty QSqlDatabase assigned below, this releases the last
            // references; otherwise removeDatabase() warns that the connection is still in use.
            QSqlQuery q(login);
            QVERIFY(!q.exec(QStringLiteral("SELECT package_zhcx.set_var('0001')")));
            // Tells a refusal from other failures: a missing function would also make exec() fail,
            // but with a different message.
            QVERIFY(q.lastError().databaseText().contains(QStringLiteral("permission denied")));
        }
        login.close();
        login = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("qv_first_login"));
    }

    void packageFailureEndsTheProgram()
    {
        admin(QStringLiteral("ALTER FUNCTION package_zhcx.set_var(text) RENAME TO set_var_gone"));
        m_restore << QStringLiteral("ALTER FUNCTION package_zhcx.set_var_gone(text) RENAME TO set_var");
        MessageRecorder messages;
        // Not made with shownWindow(), because this window closes itself and waiting for it to be
        // exposed could fail for that reason alone.
        auto w = std::make_unique<TfrmMAIN>();
        w->show();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("无法初始化，程序中止！")});
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        QVERIFY(ApplicationTerminated());
        // The rest of the showing still ran; then the window closes without the exit question.
        QCOMPARE(StatSetting::ZH_SFSYDXFZWH, QStringLiteral("Y"));
        // The closing happens after show() has returned, so the test waits for it. Counting the
        // messages afterwards proves that no exit question came up on the way.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(messages.count(), 1);
        QVERIFY(signedOff());
    }

    void adoFailureIsReportedAndShowingGoesOn()
    {
        // An open connection could be used again and hide the wrong alias. The false keeps
        // database() from reopening the connection just to close it.
        QSqlDatabase::database(QStringLiteral("ADOHIS"), false).close();
        const QString alias = DbServerName;
        DbServerName = QStringLiteral("QV_NO_SUCH_ALIAS");
        MessageRecorder messages;
        auto w = shownWindow();
        // Put back before the first check that can return from the test, because later windows
        // connect by the same global alias. The ADO connection is reopened next for the same
        // reason.
        DbServerName = alias;
        QString adoError;
        QVERIFY2(m_dm->openAdo(m_db->schemaConnection(), &adoError), qPrintable(adoError));
        QVERIFY(w);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接ADO数据库失败")});
        QVERIFY(!SessionTag.isEmpty());
        QVERIFY(!ApplicationTerminated());
    }

    void sharedSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");  // "value|hospital|system"
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed") << "ZH_ZDYDY_WXCFMX" << QStringList{" 12 |NULL|999"} << "12";
        // " yes" is trimmed, raised to upper case and cut to its first character, giving "Y".
        QTest::newRow("upper first character") << "ZH_XSYSZ" << QStringList{" yes|NULL|999"} << "Y";
        QTest::newRow("first character") << "ZH_YZRB_CXXZRQ" << QStringList{"Yes|NULL|999"} << "Y";
        // An empty value falls back to the default for a setting that takes the first character,
        // but stays empty for one that is only trimmed, as the next row shows.
        QTest::newRow("empty first character: default") << "ZH_ZYLGSFTJ" << QStringList{"|NULL|999"} << "Y";
        QTest::newRow("empty trimmed stays empty") << "ZH_BRFYSFBKMZF" << QStringList{"  |NULL|999"} << "";
        QTest::newRow("missing: default") << "ZH_CWXX_SBKSZJ" << QStringList() << "Y";
        QTest::newRow("not an integer") << "ZH_MZFXTCTJBMBH" << QStringList{"abc|NULL|999"} << "0";
        QTest::newRow("an integer") << "ZH_MZFXTCTJBMBH" << QStringList{" 105 |NULL|999"} << "105";
        // The hospital signed on to is 100001, so the third row wins although the row of another
        // hospital and the shared row come first. The order of the rows must not matter.
        QTest::newRow("own hospital first") << "ZH_QYTJ" << QStringList{"2|100002|999", "0|NULL|999", "1|100001|999"} << "1";
        QTest::newRow("shared before another hospital") << "ZH_QYTJ" << QStringList{"2|100002|999", "3|0|999"} << "3";
        QTest::newRow("another hospital's only row") << "ZH_QYTJ" << QStringList{"2|100002|999"} << "2";
        // The system column holds a list. The signed-on system B is in "A,B", so value 3 beats the
        // row for all systems. In the next case the list is only "A", and the row for 999 gives 4.
        QTest::newRow("this system before all") << "ZH_YPXSGS" << QStringList{"4|NULL|999", "3|NULL|A,B"} << "3";
        QTest::newRow("all before another system") << "ZH_YPXSGS" << QStringList{"5|NULL|A", "4|NULL|999"} << "4";
    }
    void sharedSettings()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        setParameterRows(name, rows);
        // Called directly, without a window, so that a failure points to the reading of parameters
        // and not to what showing a window does.
        LoadSharedSettings(*m_dm);
        // Finds the variable behind a setting by its parameter name. The pointer stays null for a
        // name that is not in the table, and QVERIFY then stops the test before it is
        // dereferenced.
        QString *setting = nullptr;
        for (const SharedSettingDef &d : sharedSettingDefs()) {
            if (d.name == name)
                setting = d.value;
        }
        QVERIFY(setting);
        QCOMPARE(*setting, expected);
    }

    void shownWindowFillsTheSettings()
    {
        // Adding or removing a shared setting changes this number, which has to be adjusted along
        // with the table.
        QCOMPARE(sharedSettingDefs().size(), 26);
        // A value that neither the database nor the default gives. The parameter is removed below,
        // so finding "0" afterwards proves that the default is put in again and the old value is
        // not kept.
        StatSetting::ZH_ZYCWSF = QStringLiteral("7");
        setParameterRows(QStringLiteral("ZH_ZYCWSF"), {});
        setParameterRows(QStringLiteral("ZH_YPXSGS"), {QStringLiteral("2|NULL|999")});
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QCOMPARE(StatSetting::ZH_ZYCWSF, QStringLiteral("0"));  // set back before every reading
        QCOMPARE(StatSetting::ZH_YPXSGS, QStringLiteral("2"));
        QVERIFY(MultiHospital);  // the demo hospital has two campuses
    }

    void smsGroupActionFollowsItsSetting_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Y") << QStringList{"Y|NULL|999"} << true;
        QTest::newRow("missing") << QStringList() << false;
        // This setting is not raised to upper case, unlike ZH_XSYSZ in sharedSettings: only a
        // capital Y shows the action.
        QTest::newRow("lower case") << QStringList{"y|NULL|999"} << false;
    }
    void smsGroupActionFollowsItsSetting()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, shown);
        setParameterRows(QStringLiteral("ZH_SFSYDXFZWH"), rows);
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QAction *sms = w->moduleAction(QStringLiteral("ZH_DXFZWH"));
        QCOMPARE(sms->isVisible(), shown);
        // Still so after the menus are rebuilt, as after a switch of user.
        ApplyMenuVisibility();
        QCOMPARE(sms->isVisible(), shown);
    }

    void launchLayout_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<int>>("tops");   // BtnRB, BtnYP, BtnCW, BtnExit
        QTest::addColumn<QList<int>>("lefts");  // BtnRB, BtnYL, BtnExit
        // The left edges scale with the width: 384, 1248 and 1440 are 20, 65 and 75 percent of
        // 1920. The same shares of 1280 give 256, 832 and 960 in the next row.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QList<int>{263, 458, 653, 780} << QList<int>{384, 1248, 1440};
        QTest::newRow("1280x800") << QSize(1280, 800) << QList<int>{187, 327, 466, 556} << QList<int>{256, 832, 960};
    }
    void launchLayout()
    {
        QFETCH(QSize, screen);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, lefts);
        // The leading :: is needed because this test method has the same name and would otherwise
        // hide the function.
        const LaunchLayout l = ::launchLayout(screen);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QList<int>{l.rbTop, l.ypTop, l.cwTop, l.exitTop}), tops);
        QCOMPARE((QList<int>{l.rbLeft, l.ylLeft, l.exitLeft}), lefts);
    }

    void openingByName()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        // The counter runs on over the tests of this executable, so it is set back before the
        // first opening that is to be counted.
        DailyReportScreen::created = 0;
        auto *launch = w->findChild<QPushButton *>(QStringLiteral("BtnRB"));
        QTest::mouseClick(launch, Qt::LeftButton);
        QVERIFY(!w->launchPanel()->isVisible());
        w->moduleAction(QStringLiteral("ZH_YLXX"))->trigger();  // "Frm_Ylxx" finds TFrm_YLXX
        QVERIFY(childNamed(*w, QStringLiteral("Frm_Ylxx")));
        QCOMPARE(w->mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("Frm_Ylxx"));

        // The same button again brings the open daily report to the front; no second one.
        w->moduleAction(QStringLiteral("ZH_YZRB"))->trigger();
        // One construction after two openings, with two children in the frame: the report and the
        // hub. Together these show that the second trigger raised the existing report.
        QCOMPARE(DailyReportScreen::created, 1);
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(w->mdiArea()->activeSubWindow(), childNamed(*w, QStringLiteral("Frm_YZRB")));
        QVERIFY(messages.isEmpty());

        // A form of its own is a window of its own, not a child of the frame.
        w->OpenFormByName(QStringLiteral("FrmOwnWindow"));
        const QWidgetList windows = QApplication::topLevelWidgets();
        auto it = std::find_if(windows.cbegin(), windows.cend(),
                               [](QWidget *t) { return t->objectName() == u"FrmOwnWindow"; });
        // Must come before the iterator is dereferenced in the next lines.
        QVERIFY(it != windows.cend());
        QVERIFY((*it)->isWindow() && (*it)->isVisible());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
        (*it)->close();
    }

    // The name a screen is opened by finds it again when the screen set no name of its own.
    void screenWithoutItsOwnNameOpensOnce()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        NamelessScreen::created = 0;
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BtnCW")), Qt::LeftButton);
        QMdiSubWindow *finance = w->mdiArea()->activeSubWindow();
        QVERIFY(finance);
        QCOMPARE(finance->widget()->objectName(), QStringLiteral("Frm_CWXX"));

        // Opens another screen in front of the finance screen. Only then does the last comparison
        // show that opening it again brings it forward, and not that it had been in front all
        // along.
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        w->moduleAction(QStringLiteral("ZH_CWXX"))->trigger();
        QCOMPARE(NamelessScreen::created, 1);
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(w->mdiArea()->activeSubWindow(), finance);
        QVERIFY(messages.isEmpty());
    }

    void openingFailures_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no class") << "FrmZH_DXFZWH" << QString(QStringLiteral("FrmZH_DXFZWH") + kNotRegistered);
        // The name appears in the message exactly as the caller wrote it, small f included,
        // although screens are looked up without regard to case.
        QTest::newRow("no class, other case") << "frmZH_kssrtbfx" << QString(QStringLiteral("frmZH_kssrtbfx") + kNotRegistered);
        QTest::newRow("creation fails") << "FrmYS_WXCFTJ" << QStringLiteral("relation \"yf_mzcf00\" does not exist");
    }
    void openingFailures()
    {
        QFETCH(QString, formName);
        QFETCH(QString, message);
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        w->OpenFormByName(formName);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(messages.last().caption, AppTitle);
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());  // nothing half-built stays
        QVERIFY(w->launchPanel()->isVisible());
    }

    void launchPanelFollowsTheChildren()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QWidget *panel = w->launchPanel();
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        w->OpenFormByName(QStringLiteral("Frm_Ylxx"));
        QVERIFY(!panel->isVisible());

        // A form of its own closing while two children are open leaves the panel hidden.
        w->OpenFormByName(QStringLiteral("FrmOwnWindow"));
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->objectName() == u"FrmOwnWindow")
                t->close();
        }
        QVERIFY(!panel->isVisible());

        // The first of two closes while two are open: still hidden; the last one shows it.
        childNamed(*w, QStringLiteral("Frm_YZRB"))->close();
        // Deletion of a closed child is deferred, so the panel is judged only after the events
        // that follow the close have run.
        settle();
        QVERIFY(!panel->isVisible());
        // Closes the screen inside the frame window, whereas the first child was closed through
        // its frame window. Both ways must end with no frame window left and the panel told.
        childNamed(*w, QStringLiteral("Frm_Ylxx"))->widget()->close();
        settle();
        QVERIFY(panel->isVisible());
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());

        // Any other text is a hint for the fourth panel.
        QVERIFY(SendCopyDataText(0, w.get(), QStringLiteral("门诊人次=挂号+急诊")));
        QCOMPARE(w->statusText(3), QStringLiteral("门诊人次=挂号+急诊"));
        QVERIFY(panel->isVisible());

        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        w->OpenFormByName(QStringLiteral("Frm_Ylxx"));
        w->CloseAllClick();
        settle();
        QVERIFY(panel->isVisible());
        QVERIFY(messages.isEmpty());
    }

    // With one child open, a form of its own that closes is no child of the frame: the panel
    // stays hidden. A plain screen in the frame that closes itself takes its frame window along.
    void launchPanelStaysHiddenWhileAChildIsOpen()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QWidget *panel = w->launchPanel();
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        QVERIFY(!panel->isVisible());
        w->OpenFormByName(QStringLiteral("FrmOwnWindow"));
        QWidget *own = windowNamed(QStringLiteral("FrmOwnWindow"));
        QVERIFY(own);
        own->close();
        settle();
        QVERIFY(!panel->isVisible());

        // A bare QWidget with none of the base forms' behaviour. It shows that the frame window
        // goes even when the content does nothing towards it beyond deleting itself on close.
        auto *plain = new QWidget;
        plain->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = w->mdiArea()->addSubWindow(plain);
        plain->show();
        // The frame window is expected to be deleted, so it is watched through a QPointer; the
        // plain pointer would dangle after settle().
        QPointer<QMdiSubWindow> frameWindow = sub;
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
        plain->close();
        settle();
        QVERIFY(!frameWindow);
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        QVERIFY(messages.isEmpty());
    }

    void wheelOverGrids_data()
    {
        QTest::addColumn<bool>("dataGrid");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("row");  // current row afterwards, from row 5
        // 120 is one notch of an ordinary mouse wheel. A negative delta moves the current row from
        // 5 to 6, a positive one from 5 to 4.
        QTest::newRow("toward the user over a data grid") << true << -120 << 6;
        QTest::newRow("away over a data grid") << true << 120 << 4;
        // Qt's own handling only scrolls the view and leaves the current row alone, so it stays at
        // 5. The main window must not step in for unmarked tables.
        QTest::newRow("over another table") << false << -120 << 5;
    }
    void wheelOverGrids()
    {
        QFETCH(bool, dataGrid);
        QFETCH(int, delta);
        QFETCH(int, row);
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        auto *screen = new GridScreen(dataGrid);
        QMdiSubWindow *sub = w->mdiArea()->addSubWindow(screen);
        screen->show();
        w->mdiArea()->setActiveSubWindow(sub);
        screen->view->setCurrentIndex(screen->model->index(5, 0));
        const QPoint pos = screen->view->viewport()->rect().center();
        // Built by hand to set the parts that matter: the position in viewport coordinates, the
        // same point on the screen, and a vertical angle delta with no pixel delta.
        QWheelEvent wheel(pos, screen->view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, because that is the widget under the mouse in a scroll area and
        // the one that receives real wheel events.
        QApplication::sendEvent(screen->view->viewport(), &wheel);
        settle();
        QCOMPARE(screen->view->currentIndex().row(), row);
    }

    void escapeOnTheFrameAsksOnThePress()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        // A widget gets the keyboard focus only in the active window, so setFocus() below would
        // have no effect without this.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        // A child screen with the focus keeps the key, also when it does nothing with it.
        auto *screen = new GridScreen(false);
        QMdiSubWindow *sub = w->mdiArea()->addSubWindow(screen);
        screen->show();
        w->mdiArea()->setActiveSubWindow(sub);
        screen->edit->setFocus();
        QTest::keyClick(screen->edit, Qt::Key_Escape);
        QVERIFY(messages.isEmpty());
        // Takes the focused child away, so that the next Esc belongs to the frame itself.
        sub->close();
        settle();

        // On the frame itself the press asks, once; the release asks nothing.
        messages.queueAnswer(QMessageBox::No);
        // Press and release are sent apart so that the question can be checked between them. A
        // single key click could not tell which half had raised it.
        QTest::keyPress(w.get(), Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("要退出系统吗？")});
        QTest::keyRelease(w.get(), Qt::Key_Escape);
        QCOMPARE(messages.count(), 1);
        QVERIFY(w->isVisible());
    }

    void escapeClosesAnOpenMenuOnly()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        auto *menu = w->findChild<QMenu *>(QStringLiteral("N1"));
        QMenuBar *bar = w->menuBar();
        // actionGeometry() is in the menu bar's coordinates, which is also what mouseClick()
        // expects for the bar. The menu is opened by a real click, so that it becomes the active
        // popup and takes the keyboard.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        escapeOn(menu, w.get());
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(w->isVisible());
    }

    void escapeClosesAnOpenDialogOnly()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        QString closed;
        // Queued before AboutClick(), which does not return while the box is open. The timer fires
        // inside the box's own event loop, the only place where the test can still act.
        QTimer::singleShot(0, w.get(), [&closed, &w] {
            QWidget *dialog = QApplication::activeModalWidget();
            // With no dialog, closed stays empty and the comparison with "frmAbout" fails.
            if (!dialog)
                return;
            closed = dialog->objectName();
            escapeOn(dialog, w.get());
        });
        w->AboutClick();  // returns once the box is closed
        QCOMPARE(closed, QStringLiteral("frmAbout"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(w->isVisible());
    }

    // The question is the application's own message box here: Esc in it answers No, and the
    // window asks no second time.
    void escapeAnswersTheExitQuestion()
    {
        // There is no MessageRecorder in this test: the real message box has to appear and receive
        // the key itself.
        auto w = shownWindow();
        QVERIFY(w);
        int asked = 0;
        QTimer answering;
        // A repeating timer, because a single shot would answer the first box and leave the test
        // hanging if a second one came up.
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, w.get(), [&asked, &w, &answering] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer also ticks when no box is open or the box is not yet visible. Those ticks
            // are skipped, so asked counts only questions that were really answered.
            if (!box || !box->isVisible() || box->text() != u"要退出系统吗？")
                return;
            ++asked;
            // Enough to show a question that keeps coming back; then only the press, to end it.
            if (asked >= 3) {
                answering.stop();
                QTest::keyPress(box, Qt::Key_Escape);
                return;
            }
            escapeOn(box, w.get());
        });
        answering.start();
        // The press opens the question and does not return until the timer's Esc has closed it;
        // the release follows after that. One question for the whole key click is the expected
        // result.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        answering.stop();
        QCOMPARE(asked, 1);
        QVERIFY(w->isVisible());
    }

    void exitQuestion()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        // Left uncommitted on purpose. It gives the rollback something to undo and lets the test
        // see whether answering No leaves the transaction alone.
        m_dm->execute(QStringLiteral("UPDATE XT_XTCS00 SET BZ0000 = 'pending' WHERE NAME00 = 'ZH_QYTJ'"));
        QVERIFY(m_dm->inTransaction());

        // No keeps everything open and rolls nothing back.
        messages.queueAnswer(QMessageBox::No);
        QVERIFY(!w->close());
        const RecordedMessage asked = messages.last();
        QCOMPARE(asked.text, QStringLiteral("要退出系统吗？"));
        QCOMPARE(asked.caption, QStringLiteral("询问"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(w->isVisible());
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        QVERIFY(!signedOff());

        // Yes rolls back, closes the children and signs the session off.
        messages.queueAnswer(QMessageBox::Yes);
        QVERIFY(w->close());
        settle();
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM XT_XTCS00 WHERE BZ0000 = 'pending'")).toInt(), 0);
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());
        QVERIFY(signedOff());
        // The clock timer must not go on running for a window that has closed.
        QVERIFY(!w->findChild<QTimer *>(QStringLiteral("TimeSev"))->isActive());
        QCOMPARE(messages.count(), 2);
    }

    // Nothing of the hospital's data shows around the lock dialog: neither the screens in the
    // frame nor those in windows of their own, nor the status bar. Unlocking brings them back.
    void lockingHidesTheScreens()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        w->OpenFormByName(QStringLiteral("Frm_Ylxx"));
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        w->OpenFormByName(QStringLiteral("FrmOwnWindow"));
        QWidget *report = childNamed(*w, QStringLiteral("Frm_YZRB"))->widget();
        QWidget *hub = childNamed(*w, QStringLiteral("Frm_Ylxx"))->widget();
        // Held through a QPointer because the window could be deleted while the lock is on. The
        // check after unlocking then finds null instead of using a dangling pointer.
        QPointer<QWidget> own = windowNamed(QStringLiteral("FrmOwnWindow"));
        QVERIFY(own);
        QVERIFY(report->isVisible() && hub->isVisible() && own->isVisible() && w->statusBar()->isVisible());

        QStringList windowsWhileLocked;
        // Starts as true so that the test fails if the lock dialog never comes up and the lambda
        // returns without looking.
        bool screensShown = true;
        const QString password = qvtest::cluster().userPassword;
        QTimer::singleShot(0, w.get(), [&] {
            auto *dialog = qobject_cast<TfrmLogout *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Recorded here and compared later: while the lock is on, only the main window and the
            // dialog may be visible. A failing check inside the lambda would leave the dialog
            // open.
            windowsWhileLocked = visibleWindows();
            screensShown = report->isVisible() || hub->isVisible() || w->statusBar()->isVisible()
                           || w->launchPanel()->isVisible();
            auto *passwd = dialog->findChild<QLineEdit *>(QStringLiteral("edtPasswd"));
            passwd->setText(password);
            dialog->edtPasswdExit();
            settle();
            // Leaving the password field can already complete the sign-on once the posted events
            // have run. The button is pressed only when that did not happen.
            if (!LoginAccepted)
                dialog->btnOKClick();
            if (!LoginAccepted)
                dialog->done(QDialog::Rejected);  // the test fails below instead of waiting
        });
        w->LockClick();
        QVERIFY2(LoginAccepted, qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(windowsWhileLocked, (QStringList{"frmLogout", "frmMAIN"}));
        QVERIFY(!screensShown);

        QVERIFY(report->isVisible() && hub->isVisible() && own && own->isVisible() && w->statusBar()->isVisible());
        QCOMPARE(w->mdiArea()->currentSubWindow(), childNamed(*w, QStringLiteral("Frm_YZRB")));
        QVERIFY(!w->launchPanel()->isVisible());
        own->close();
        // A global that neither init() nor cleanup() resets. Left as true, it would make
        // switchUser pass its check without a sign-on.
        LoginAccepted = false;
    }

    void switchUser()
    {
        MessageRecorder messages;
        auto w = shownWindow();
        QVERIFY(w);
        w->OpenFormByName(QStringLiteral("Frm_YZRB"));
        // A stale tag and package value, as a session taken over from elsewhere would have.
        SessionTag = QStringLiteral("stale");
        m_dm->execute(QStringLiteral("SELECT package_zhcx.set_var('stale')"));
        // Committed so that a rollback cannot remove the stale value. Only a fresh set_var during
        // the switch can then replace it.
        m_dm->commit();

        const QString password = qvtest::cluster().userPassword;
        // The driver is handed the dialog and goes through its steps itself: show, user, password,
        // leaving the field. The cast requires that the lock dialog is the only one to come up
        // during the switch.
        setShellDialogDriver([&password](QDialog &d) {
            auto &dialog = static_cast<TfrmLogout &>(d);
            dialog.FormShow();
            dialog.findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(QStringLiteral("QL003"));
            dialog.findChild<QLineEdit *>(QStringLiteral("edtPasswd"))->setText(password);
            dialog.edtPasswdExit();
            settle();  // a single department confirms itself
            if (!LoginAccepted)
                dialog.btnOKClick();
        });
        w->SwitchUserClick();
        QVERIFY2(LoginAccepted, qPrintable(messages.texts().join(u'\n')));
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(w->statusText(0), QStringLiteral("孙明"));
        QCOMPARE(w->statusText(1), QStringLiteral("医务科"));
        const qint64 pid = value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        // The tag has to fit the session in use after the switch, so the process number is read
        // again here. "stale" in either place would mean that the switch did not renew them.
        QCOMPARE(SessionTag, QString::number(pid).rightJustified(4, u'0'));
        QCOMPARE(value(QStringLiteral("SELECT package_zhcx.get_var()")).toString(), SessionTag);
        QVERIFY(w->isVisible());

        // Signing on as QL003 replaced the global user, and init() does not set it again. The
        // values of initTestCase go back in, because other tests expect this user and department.
        CurUserId = QStringLiteral("1001");
        CurUserName = QStringLiteral("赵建国");
        CurLoginNo = QStringLiteral("QL001");
        CurDeptNo = QStringLiteral("104");
        CurDeptName = QStringLiteral("信息科");
        LoginAccepted = false;
    }
};

QV_TEST(TestMainWindow);
#include "tst_main_window.moc"
