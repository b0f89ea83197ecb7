// Module rights and the run-time menus on a stand-in main window: which actions and entries a
// user gets, how menus and separators hide, the template, integrated-report, help and common
// entries, and the call of "Corvan.dll".
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "data/data_module.h"
#include "frame/module_rights.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "support/fixture_files.h"
#include "support/message_recorder.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {

// The main window as far as the rights see it: its built-in menus, the action list, the tool
// bar, the launch panel and the background picture.
class FakeMainWindow : public QMainWindow, public MenuHost {
public:
    // Builds the menu bar from left to right, and the expected strings of the tests follow that
    // order. With withCommonMenu a "公共查询" menu holding one entry is added before the window menu,
    // so a test can see the common entries join it instead of getting a menu of their own.
    explicit FakeMainWindow(bool withCommonMenu = false)
    {
        // The picture label and the launch panel are children of the MDI area and carry fixed
        // object names: backgroundPicture() and entryHandlers() look them up by those names.
        auto *frame = new QMdiArea(this);
        setCentralWidget(frame);
        (new QLabel(frame))->setObjectName(QStringLiteral("img_bk"));
        (new QWidget(frame))->setObjectName(QStringLiteral("TopBtn"));

        QMenu *system = menuBar()->addMenu(QStringLiteral("系统维护"));
        system->addAction(QStringLiteral("注销系统"));
        system->addAction(QStringLiteral("锁定系统"));
        system->addSeparator();
        system->addAction(QStringLiteral("退出(&X)"));

        // Entries show their module's name; two separators stand together on purpose.
        QMenu *common = menuBar()->addMenu(QStringLiteral("常用功能"));
        // The layout mixes plain names with two that carry an access key, "(&Y)" and "&J", so
        // matching a module to its action has to cope with both spellings.
        const QStringList layout{"ZH_YZRB", "ZH_DXFZWH", "-", "ZH_CWXX", "ZH_YPXX", "ZH_YLXX(&Y)", "-", "-",
                                 "ZH_BRXX", "ZH_WXCFTJ", "ZH_JZCXTJ&J"};
        for (const QString &name : layout) {
            if (name == u"-") {
                common->addSeparator();
                continue;
            }
            // The caption is the name without its access key and its first three characters:
            // "ZH_YLXX(&Y)" is cut at the bracket to "ZH_YLXX" and becomes "YLXX"; "ZH_JZCXTJ&J"
            // is cut at the ampersand and becomes "JZCXTJ". The object name keeps the full text,
            // and the window as parent lets action() find it.
            auto *action = new QAction(name.section(u'(', 0, 0).section(u'&', 0, 0).mid(3), this);
            action->setObjectName(name);
            common->addAction(action);
            m_actions.append(action);
        }
        m_report = menuBar()->addMenu(QStringLiteral("报表"));
        // This separator is there before any report entry. It stays the first item of the menu,
        // which is why the tests find the first template type at index 1, and it must be hidden
        // while nothing shown stands before it.
        m_report->addSeparator();
        if (withCommonMenu) {
            QAction *old = menuBar()->addMenu(QStringLiteral("公共查询"))->addAction(QStringLiteral("已有条目"));
            old->setObjectName(QStringLiteral("GG_OLD"));
        }
        menuBar()->addMenu(QStringLiteral("窗口"))->addAction(QStringLiteral("关闭所有窗口(&A)"));
        m_help = menuBar()->addMenu(QStringLiteral("帮助"));
        m_help->addAction(QStringLiteral("关于.."));

        QToolBar *toolBar = addToolBar(QStringLiteral("ToolBar1"));
        toolBar->setObjectName(QStringLiteral("ToolBar1"));
        // The buttons are the same QAction objects as the menu entries, so the loop above must
        // have created them first. Enabling or hiding one changes both places.
        toolBar->addAction(action(QStringLiteral("ZH_YZRB")));
        toolBar->addAction(action(QStringLiteral("ZH_YPXX")));
        // Registered last, when the menus and the action list are complete. The destructor takes
        // the registration back, so no pointer to a destroyed window stays behind for the next
        // test.
        setMenuHost(this);
    }
    ~FakeMainWindow() override { setMenuHost(nullptr); }

    QList<QAction *> moduleActions() const override { return m_actions; }
    QMenuBar *mainMenuBar() const override { return menuBar(); }
    QMenu *reportMenu() const override { return m_report; }
    QMenu *helpMenu() const override { return m_help; }
    // The interface wants a changeable widget from a const method, hence the cast; the test
    // windows themselves are not const.
    QWidget *hostWindow() const override { return const_cast<FakeMainWindow *>(this); }
    // Only notes the form name. Tests compare the list to see which forms were asked for and in
    // what order.
    void openFormByName(const QString &formName) override { opened.append(formName); }

    QAction *action(const QString &name) const { return findChild<QAction *>(name); }
    QMenu *topMenu(const QString &title) const
    {
        // The caption must match in full, and hidden menus are found too. Null means there is no
        // such top menu, which commonEntriesJoinAnExistingCommonMenu() relies on.
        for (QAction *top : menuBar()->actions()) {
            if (top->text() == title)
                return top->menu();
        }
        return nullptr;
    }
    QAction *entry(const QString &topTitle, const QString &text) const
    {
        const QMenu *menu = topMenu(topTitle);
        // A missing top menu gives an empty list and so a null result. Submenus are not searched,
        // and hidden or disabled entries are returned as well, so a test can check their state.
        for (QAction *a : menu ? menu->actions() : QList<QAction *>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    QStringList opened;

private:
    QList<QAction *> m_actions;
    QMenu *m_report = nullptr;
    QMenu *m_help = nullptr;
};

// What a user sees: shown entries in order, "-" for a separator, a submenu as title[entries].
QString shown(const QMenu *menu)
{
    QStringList parts;
    for (const QAction *a : menu->actions()) {
        // A hidden submenu drops out with all it holds. A shown submenu whose entries are all
        // hidden would come out as "title[]", so a type left standing without templates makes the
        // comparison fail.
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            parts << QStringLiteral("-");
        else if (a->menu())
            parts << a->text() + u'[' + shown(a->menu()) + u']';
        else
            parts << a->text();
    }
    return parts.join(u' ');
}

QString shownTops(const QMenuBar *bar)
{
    QStringList parts;
    for (const QAction *top : bar->actions()) {
        // The action of a top menu tells whether its title is on the bar; the menu widget itself
        // is visible only while it is popped up.
        if (top->isVisible())
            parts << top->text();
    }
    return parts.join(u' ');
}

// Everything the menus hold, shown or not: repeated calls must not add to it.
QString structure(const QMenu *menu)
{
    QStringList parts;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            parts << QStringLiteral("-");
        else
            parts << (a->menu() ? a->text() + u'[' + structure(a->menu()) + u']' : a->text());
    }
    return parts.join(u' ');
}

// Every top entry must carry a menu, since top->menu() is passed on without a check for null.
// FakeMainWindow adds its top entries with addMenu(), which ensures that.
QString structure(const QMenuBar *bar)
{
    QStringList parts;
    for (const QAction *top : bar->actions())
        parts << top->text() + u'[' + structure(top->menu()) + u']';
    return parts.join(u' ');
}

// Keeps the order of the list it is given, so the expected names must stand in the order of the
// layout.
QStringList enabledNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *a : actions) {
        if (a->isEnabled())
            names << a->objectName();
    }
    return names;
}

}  // namespace

// One database clone, filled in initTestCase(), serves all tests, while each test gets a fresh
// program folder. CurUserId is global and is not put back afterwards, so each test sets it before
// it applies any rights.
class TestModuleRights : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    // Declared after m_db so that it is destroyed before the database it is connected to;
    // cleanupTestCase() keeps the same order.
    std::unique_ptr<TfrmDB> m_dm;
    std::unique_ptr<QTemporaryDir> m_home;  // the program folder

    void run(const QString &sql)
    {
        // Turns a database error into a test failure that shows the statement. QFAIL returns from
        // this helper only, so the caller goes on to its next statement with the failure already
        // recorded.
        try {
            m_dm->execute(sql);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message() + u'\n' + sql));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        InitSystemGlobals();
        // Demo groups: 1001 administrators (every module), 1004 finance, 1028 pharmacy, 1003
        // medical office. A module name in lower case, a module switched off.
        run(QStringLiteral("update XT_XTMK00 set MKNBMC = 'zh_brxx' where XTDM00 = 'B' and MKDM00 = 'B106'"));
        // This is the module that sets user 0 apart from the director in the data below: user 0
        // still gets "ZH_JZCXTJ&J", the director does not.
        run(QStringLiteral("update XT_XTMK00 set BZ0000 = '0' where XTDM00 = 'B' and MKDM00 = 'B116'"));
        // The menus below hold this test's templates only, not the demo's.
        run(QStringLiteral("delete from XT_XTMK00 where XTDM00 = 'B' and MKDM00 like 'B$%'"));
        // Templates: two types of this system, and a type whose name a top menu's caption holds.
        run(QStringLiteral("insert into T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) values"
                           " ('B', 1, '门诊报表'), ('B', 2, '住院报表'), ('B', 3, '系统'), ('Z', 1, '别的系统')"));
        // Puts each template under a type: number 12 under type 2, so "出院统计" must appear in
        // "住院报表". System Z reuses template number 1 and type number 1, so a lookup that forgets
        // the system code would mix in foreign rows.
        run(QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE) values"
                           " ('B', 1, 1), ('B', 2, 1), ('B', 12, 2), ('B', 4, 2), ('B', 5, 3), ('Z', 1, 1)"));
        // The template number is the part after the dollar sign: 'B$12' has to end up as menu tag
        // 12. Its 'REPORT ' has a trailing blank and must still count. 'B$4' is switched off and
        // appears in no expected menu, not even that of user 0, whereas the switched-off '+$8' is
        // shown to user 0.
        run(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) values"
                           " ('B', 'B$1', 'REPORT', '门诊日志', '1'), ('B', 'B$2', 'REPORT', '挂号统计', '1'),"
                           " ('B', 'B$12', 'REPORT ', '出院统计', '1'), ('B', 'B$4', 'REPORT', '停用报表', '0'),"
                           " ('B', 'B$5', 'REPORT', '系统模板', '1'), ('Z', 'Z$1', 'REPORT', '别的模板', '1'),"
                           " ('0', '0@1', 'BB_1', '在用集成报表', '1'), ('0', '0@2', 'BB_2', '停用集成报表', '1'),"
                           " ('+', '+$7', 'GG_TEST', '公共测试', '1'), ('+', '+$8', 'GG_OFF', '停用公共', '0')"));
        // Group 00 holds all templates of system B, group 02 only 1 and 12 plus the common module
        // '+$7', and group 04 only the integrated report '0@2'. No row grants '+$8', so only user
        // 0 can see "停用公共".
        run(QStringLiteral("insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values"
                           " ('00', 'B', 'B$1'), ('00', 'B', 'B$2'), ('00', 'B', 'B$12'), ('00', 'B', 'B$4'), ('00', 'B', 'B$5'),"
                           " ('00', '0', '0@1'), ('02', 'B', 'B$1'), ('02', 'B', 'B$12'), ('02', '0', '0@1'),"
                           " ('02', '+', '+$7'), ('04', '0', '0@2')"));
        run(QStringLiteral("insert into BB_MBLX00 (MBLX00) values (1)"));
        // Report 1 counts as in use and report 2 as stopped. A right to '0@2' alone therefore must
        // not bring up the report menu.
        run(QStringLiteral("insert into BB_FR3BB0 (BBID00, MBLX00, ZT0000) values (1, 1, '0'), (2, 1, '1')"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    void init()
    {
        // A new folder for each test keeps a library or picture placed by one test from being
        // found by the next.
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("QUORVANE_HOME", m_home->path().toUtf8());
    }
    void cleanup()
    {
        qunsetenv("QUORVANE_HOME");
        qunsetenv("QUORVANE_CORVAN_LOG");
        // The opener set in entryHandlers() captures a local list by reference, so it must not
        // outlive that test, even when a check fails halfway.
        setTemplateReportOpener({});
        m_home.reset();
    }

    void rightsAndMenus_data()
    {
        // An empty string in one of the last three columns stands for a menu that is not shown at
        // all; the "tops" column is then what proves it.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("tops");
        QTest::addColumn<QString>("commonFunctions");
        QTest::addColumn<QString>("reports");
        QTest::addColumn<QString>("commonModules");

        const QString allTops = QStringLiteral("系统维护 常用功能 报表 公共模块 窗口 帮助");
        QTest::newRow("user 0 holds every module, switched off too")
            << QStringLiteral("0")
            << QStringList{"ZH_YZRB", "ZH_DXFZWH", "ZH_CWXX", "ZH_YPXX", "ZH_YLXX(&Y)", "ZH_BRXX", "ZH_WXCFTJ", "ZH_JZCXTJ&J"}
            << allTops << QStringLiteral("YZRB DXFZWH - CWXX YPXX YLXX - BRXX WXCFTJ JZCXTJ")
            << QStringLiteral("门诊报表[门诊日志 挂号统计] 住院报表[出院统计] - 集成报表")
            << QStringLiteral("正式库与查询库相互切换 公共测试 停用公共");
        QTest::newRow("director")
            << QStringLiteral("1001")
            << QStringList{"ZH_YZRB", "ZH_DXFZWH", "ZH_CWXX", "ZH_YPXX", "ZH_YLXX(&Y)", "ZH_BRXX", "ZH_WXCFTJ"}
            << allTops << QStringLiteral("YZRB DXFZWH - CWXX YPXX YLXX - BRXX WXCFTJ")
            << QStringLiteral("门诊报表[门诊日志 挂号统计] 住院报表[出院统计] - 集成报表")
            << QStringLiteral("正式库与查询库相互切换");
        // Shows how separators collapse: of the three groups only "YZRB" and "CWXX" are left, so
        // the first separator stays between them and the double one after "CWXX", with nothing
        // shown behind it, disappears.
        QTest::newRow("finance")
            << QStringLiteral("1004") << QStringList{"ZH_YZRB", "ZH_CWXX"} << allTops << QStringLiteral("YZRB - CWXX")
            << QStringLiteral("门诊报表[门诊日志] 住院报表[出院统计] - 集成报表") << QStringLiteral("公共测试");
        // Here the first separator goes because nothing shown precedes "YPXX", and the two
        // adjacent separators before "WXCFTJ" come out as one.
        QTest::newRow("pharmacy: no reports, no common module")
            << QStringLiteral("1028") << QStringList{"ZH_YPXX", "ZH_WXCFTJ"} << QStringLiteral("系统维护 常用功能 窗口 帮助")
            << QStringLiteral("YPXX - WXCFTJ") << QString() << QString();
        QTest::newRow("medical office: its integrated report is not in use")
            << QStringLiteral("1003") << QStringList{"ZH_YZRB", "ZH_YLXX(&Y)", "ZH_BRXX"}
            << QStringLiteral("系统维护 常用功能 窗口 帮助") << QStringLiteral("YZRB - YLXX - BRXX") << QString() << QString();
        // The three menus left have entries that depend on no module. "常用功能" loses all its entries
        // and must vanish from the bar as a whole.
        QTest::newRow("employee without groups")
            << QStringLiteral("9999") << QStringList() << QStringLiteral("系统维护 窗口 帮助") << QString() << QString()
            << QString();
        // The text begins with 0, the user who holds every module, but as a whole it is no number.
        // It must be matched neither by its first digit nor as part of a condition.
        QTest::newRow("user number not a number holds nothing")
            << QStringLiteral("0 or 1=1") << QStringList() << QStringLiteral("系统维护 窗口 帮助") << QString() << QString()
            << QString();
    }
    void rightsAndMenus()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, enabled);
        QFETCH(QString, tops);
        QFETCH(QString, commonFunctions);
        QFETCH(QString, reports);
        QFETCH(QString, commonModules);
        CurUserId = user;
        FakeMainWindow window;
        ApplyMenuVisibility();
        // Taken with structure() and not shown(), because entries added twice but hidden would
        // otherwise go unnoticed.
        const QString once = structure(window.menuBar());
        ApplyMenuVisibility();
        QCOMPARE(structure(window.menuBar()), once);  // a second call adds nothing

        QCOMPARE(enabledNames(window.moduleActions()), enabled);
        QCOMPARE(shownTops(window.menuBar()), tops);
        // The menu of an empty column is not compared, since the check of the top entries has
        // already covered it.
        if (!commonFunctions.isEmpty())
            QCOMPARE(shown(window.topMenu(QStringLiteral("常用功能"))), commonFunctions);
        if (!reports.isEmpty())
            QCOMPARE(shown(window.reportMenu()), reports);
        if (!commonModules.isEmpty())
            QCOMPARE(shown(window.topMenu(QStringLiteral("公共模块"))), commonModules);
        // The same for each user of the table, including those without any rights: the added help
        // entries are not tied to modules.
        QCOMPARE(shown(window.helpMenu()), QStringLiteral("关于.. - 消息查询 - 系统换肤"));
        // A button without its right must disappear from the tool bar, not just turn grey.
        for (QAction *button : window.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions())
            QCOMPARE(button->isVisible(), button->isEnabled());
    }

    void menuEntriesAreBuiltOnce()
    {
        CurUserId = QStringLiteral("1001");
        FakeMainWindow window;
        ApplyMenuVisibility();
        // The template type "系统" is held by the caption "系统维护": its templates go there.
        QCOMPARE(shown(window.topMenu(QStringLiteral("系统维护"))), QStringLiteral("注销系统 锁定系统 - 退出(&X) 系统模板"));
        // The common menu goes before the last two top entries.
        QCOMPARE(structure(window.menuBar()),
                 QStringLiteral("系统维护[注销系统 锁定系统 - 退出(&X) 系统模板] "
                                "常用功能[YZRB DXFZWH - CWXX YPXX YLXX - - BRXX WXCFTJ JZCXTJ] "
                                "报表[- 门诊报表[门诊日志 挂号统计] 住院报表[出院统计] - 集成报表] "
                                "公共模块[正式库与查询库相互切换 公共测试 停用公共] 窗口[关闭所有窗口(&A)] "
                                "帮助[关于.. - 消息查询 - 系统换肤]"));
        // Index 0 is the separator the window was built with, so 1 is "门诊报表" and 2 is "住院报表".
        const QAction *daily = window.topMenu(QStringLiteral("报表"))->actions().at(1)->menu()->actions().at(0);
        QCOMPARE(daily->property(kMenuTag).toInt(), 1);
        const QAction *discharge = window.topMenu(QStringLiteral("报表"))->actions().at(2)->menu()->actions().at(0);
        QCOMPARE(discharge->property(kMenuTag).toInt(), 12);
        // The switch and the common test entry are told apart by object name; for "公共测试" that name
        // is the module's MKNBMC, "GG_TEST".
        const QAction *switchDb = window.entry(QStringLiteral("公共模块"), QStringLiteral("正式库与查询库相互切换"));
        QCOMPARE(switchDb->objectName(), QStringLiteral("GG_ZSKYCXKQH"));
        QCOMPARE(switchDb->property(kMenuTag).toInt(), 1);
        QCOMPARE(window.entry(QStringLiteral("公共模块"), QStringLiteral("公共测试"))->objectName(), QStringLiteral("GG_TEST"));
    }

    void switchingUserFollowsTheNewRights()
    {
        FakeMainWindow window;
        // An action hidden by a setting has to stay hidden whatever the rights say: in the last
        // step user 0 holds every module, yet "DXFZWH" is missing from the expected menu.
        window.action(QStringLiteral("ZH_DXFZWH"))->setProperty(kHiddenBySetting, true);
        // The order of users matters. Finance first brings the report menu up, pharmacy must take
        // it away again, and user 0 must get back everything hidden before, separators included.
        CurUserId = QStringLiteral("1004");
        ApplyMenuVisibility();
        CurUserId = QStringLiteral("1028");
        ApplyMenuVisibility();
        QCOMPARE(shownTops(window.menuBar()), QStringLiteral("系统维护 常用功能 窗口 帮助"));
        // The entry has lost its right as well as its place on the bar, so triggering it would do
        // nothing.
        QVERIFY(!window.entry(QStringLiteral("报表"), QStringLiteral("集成报表"))->isEnabled());
        CurUserId = QStringLiteral("0");
        ApplyMenuVisibility();
        QCOMPARE(shownTops(window.menuBar()), QStringLiteral("系统维护 常用功能 报表 公共模块 窗口 帮助"));
        QCOMPARE(shown(window.topMenu(QStringLiteral("常用功能"))), QStringLiteral("YZRB - CWXX YPXX YLXX - BRXX WXCFTJ JZCXTJ"));
        QCOMPARE(shown(window.reportMenu()), QStringLiteral("门诊报表[门诊日志 挂号统计] 住院报表[出院统计] - 集成报表"));
    }

    void hubActionsWithoutMainWindow()
    {
        // No FakeMainWindow exists here, so SetModuleRights() must work from the list of actions
        // alone. Finance holds the first module and not the second.
        CurUserId = QStringLiteral("1004");
        QAction general, outpatient;
        general.setObjectName(QStringLiteral("ZH_ZHRB"));
        outpatient.setObjectName(QStringLiteral("ZH_MZRB"));
        SetModuleRights({&general, &outpatient});
        QVERIFY(general.isEnabled());
        QVERIFY(!outpatient.isEnabled());
    }

    void commonEntriesJoinAnExistingCommonMenu()
    {
        CurUserId = QStringLiteral("1004");
        FakeMainWindow window(true);
        // Applied twice to show that the separator and the entries are put behind the old entry
        // only once.
        ApplyMenuVisibility();
        ApplyMenuVisibility();
        QVERIFY(!window.topMenu(QStringLiteral("公共模块")));
        QCOMPARE(structure(window.topMenu(QStringLiteral("公共查询"))),
                 QStringLiteral("已有条目 - 正式库与查询库相互切换 公共测试 停用公共"));
        // Entries no module of the user names are switched off, the built-in one too.
        QCOMPARE(shown(window.topMenu(QStringLiteral("公共查询"))), QStringLiteral("公共测试"));
    }

    void entryHandlers()
    {
        CurUserId = QStringLiteral("0");
        FakeMainWindow window;
        ApplyMenuVisibility();
        QWidget *launchPanel = window.findChild<QWidget *>(QStringLiteral("TopBtn"));
        // A child widget counts as visible only when its window is shown, so without this the
        // check of the launch panel would prove nothing.
        window.show();
        QVERIFY(launchPanel->isVisible());

        // Opening the integrated report also hides the launch panel; the form name is compared
        // further down, together with the other two.
        window.entry(QStringLiteral("报表"), QStringLiteral("集成报表"))->trigger();
        QVERIFY(!launchPanel->isVisible());
        window.entry(QStringLiteral("帮助"), QStringLiteral("消息查询"))->trigger();
        QAction *daily = window.reportMenu()->actions().at(1)->menu()->actions().at(0);
        daily->trigger();  // no template runner yet: the preview form is asked for by name
        QCOMPARE(window.opened, (QStringList{"FrmBB_FORM", "FrmXT_Message", "Frm_Tpl_Preview"}));

        QList<int> run;
        // From now on the entry hands its template number to this function instead of asking for
        // the preview form.
        setTemplateReportOpener([&run](int number) { run.append(number); });
        daily->trigger();
        // A tag of 0 means no template, so the second click must not reach the opener: the list
        // keeps the single 1 from the first click.
        daily->setProperty(kMenuTag, 0);
        daily->trigger();
        QCOMPARE(run, QList<int>{1});

        // The database switch is a common entry that does not go to "Corvan.dll" (there is none
        // here): its dialog opens.
        MessageRecorder messages;
        QStringList dialogs;
        // The driver receives each dialog in place of a user, so the test does not wait for input.
        // It is put back before the local list it refers to goes away.
        const ShellDialogDriver previous = setShellDialogDriver([&dialogs](QDialog &d) { dialogs << d.objectName(); });
        window.entry(QStringLiteral("帮助"), QStringLiteral("系统换肤"))->trigger();
        window.entry(QStringLiteral("公共模块"), QStringLiteral("正式库与查询库相互切换"))->trigger();
        setShellDialogDriver(previous);
        QCOMPARE(dialogs, (QStringList{"frmSetSkin", "FrmZSKYCXKQH"}));
        QVERIFY(messages.isEmpty());
    }

    void backgroundPicture()
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The picture is looked for under the program's own base name: an executable called
        // "tests" would need "tests.jpg" in the program folder.
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jpg");
        QVERIFY(image.save(m_home->filePath(name), "JPG"));
        CurUserId = QStringLiteral("0");
        FakeMainWindow window;
        ApplyMenuVisibility();
        // The picture must reach both places, the label and the background brush of the MDI area.
        // Width and height differ, so swapped sides would show.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("img_bk"))->pixmap().size(), QSize(8, 6));
        QCOMPARE(window.findChild<QMdiArea *>()->background().texture().size(), QSize(8, 6));
    }

    void commonEntryCallsCorvan_data()
    {
        QTest::addColumn<QString>("library");  // what stands as "Corvan.dll"; empty: none
        QTest::addColumn<bool>("called");
        QTest::newRow("the library") << QStringLiteral("Corvan.dll") << true;
        QTest::newRow("no library") << QString() << false;
        QTest::newRow("lacks the export") << QStringLiteral("NoExport.dll") << false;
        QTest::newRow("not a library") << QStringLiteral("garbage") << false;
    }
    void commonEntryCallsCorvan()
    {
        QFETCH(QString, library);
        QFETCH(bool, called);
        // Whatever fixture the row names is copied to this one file name, so the three faulty
        // cases differ only in what is found there.
        const QString target = m_home->filePath(QStringLiteral("Corvan.dll"));
        if (library == u"garbage") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MZ not an ELF file");
        } else if (!library.isEmpty()) {
            QVERIFY(QFile::copy(qvtest::fixtureFile(library), target));
        }
        const QString log = m_home->filePath(QStringLiteral("corvan.log"));
        // The log is the evidence of the call: it must hold the passed values when the library was
        // called and must not exist otherwise.
        qputenv("QUORVANE_CORVAN_LOG", log.toUtf8());

        CurUserId = QStringLiteral("1004");
        CurUserName = QStringLiteral("钱会计");
        CurLoginNo = QStringLiteral("QL004");
        HospitalName = QStringLiteral("青岚市第一人民医院");
        CurDeptName = QStringLiteral("财务科");
        CurDeptNo = QStringLiteral("301");
        // Takes over the user, hospital and department values as they are at this moment. The
        // server and schema names are set only afterwards and are still expected in the log, so
        // they are read when the entry is clicked.
        FillSignOnRecord();
        CurUserName = QStringLiteral("later changes do not reach the record");
        DbServerName = QStringLiteral("HIS_QUERY");
        DbUserName = QStringLiteral("his");
        FakeMainWindow window;
        ApplyMenuVisibility();
        MessageRecorder messages;
        window.entry(QStringLiteral("公共模块"), QStringLiteral("公共测试"))->trigger();

        if (!called) {
            // Nothing to call: the click does nothing, and says nothing.
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
            QVERIFY(!QFile::exists(log));
            return;
        }
        QVERIFY(messages.isEmpty());
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The window line must carry the id of the host window, which shows that hostWindow() is
        // what the library receives.
        QCOMPARE(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"entry=GG_TEST", "userName=钱会计", "loginNo=QL004", "userId=1004",
                              "hospitalName=青岚市第一人民医院", "deptName=财务科", "deptNo=301",
                              "serverAlias=HIS_QUERY", "schemaUser=his",
                              QStringLiteral("window=%1").arg(quint64(window.winId()))}));
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }
};

QV_TEST(TestModuleRights);
#include "tst_module_rights.moc"
