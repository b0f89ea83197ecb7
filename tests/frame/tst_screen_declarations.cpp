// Every module of the demo hospital and every entry of the main window's menus leads to a
// screen the application registers, except the screens not built yet: they stand in the list
// below, which shrinks as they land. A misspelt form or action name, or an area whose screens
// are not registered, fails here instead of telling a user "没有注册".
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <exception>

#include "app/screen_registrations.h"
#include "daily_report/daily_report_screens.h"
#include "frame/frame_screens.h"
#include "frame/main_window.h"
#include "kit/screen_registry.h"
#include "session/dialog_driver.h"
#include "signon/lock_dialog.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Form names (opened by the main window's actions and menus) and module actions (XT_XTMK00
// MKNBMC, held by the hub screens) that have no screen yet.
const QStringList kNotBuiltYet = {
    // the reviewed rankings' reviewer modules
    QStringLiteral("ZH_YPXSPMSH"), QStringLiteral("ZH_YPMZCFFXSH"),
    // the medical hub's modules
    QStringLiteral("ZH_BRFYCX"), QStringLiteral("ZH_BRFYXXCXDY"),
    QStringLiteral("ZH_BRFYXXCXFYMC"),
};

// The form name in the error the main window shows for a form without a class; empty for any
// other message.
QString formNotRegistered(const QString &message)
{
    const QString suffix = NotRegisteredText(QString());
    return message.endsWith(suffix) ? message.chopped(suffix.size()) : QString();
}

QStringList sorted(QSet<QString> names)
{
    QStringList list(names.begin(), names.end());
    list.sort(Qt::CaseInsensitive);
    return list;
}

// The entries of a menu and its submenus that do something when chosen.
void collectEntries(QMenu *menu, QList<QAction *> &entries)
{
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        if (entry->menu())
            collectEntries(entry->menu(), entries);
        else
            entries << entry;
    }
}

void choose(QAction *entry)
{
    // The walk is about names, not rights: every entry is chosen, also one the user may not use.
    entry->setVisible(true);
    entry->setEnabled(true);
    entry->trigger();
}

}  // namespace

class TestScreenDeclarations : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QList<ScreenDeclaration> m_declared;  // as the application registers them
    QStringList m_classes;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        QString adoError;
        QVERIFY2(m_fx.dm().openAdo(m_fx.db().schemaConnection(), &adoError), qPrintable(adoError));
        ClearScreenRegistry();
        InstallApplicationScreens();
        RegisterScreenClasses();
        m_declared = DeclaredScreens();
        m_classes = RegisteredScreenClasses();
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        setShellDialogDriver({});
        setScreenRegistration({});
        ClearScreenRegistry();
        InstallApplicationScreens();
        RegisterScreenClasses();
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        setScreenRegistration({});
        ClearScreenRegistry();
        // The application's registration also hooked the notices into signing on again; the
        // other classes of this executable sign on again without them.
        reSignOnRoutines() = ReSignOnRoutines{};
        m_fx.tearDown();
    }

    void declarationsAreWhatTheApplicationRegisters()
    {
        // Each declared screen under its own class, and the daily report among them.
        QCOMPARE(m_declared.size(), m_classes.size());
        for (const ScreenDeclaration &screen : std::as_const(m_declared)) {
            QVERIFY2(m_classes.contains(screen.className()), qPrintable(screen.className()));
            QVERIFY2(screen.create, qPrintable(screen.formName));
        }
        const ScreenDeclaration &report = DirectorDailyReportScreen();
        QCOMPARE(report.className(), QStringLiteral("TFrm_YZRB"));
        const std::optional<ScreenDeclaration> byAction = DeclaredScreenForAction(report.action);
        QVERIFY(byAction);
        QCOMPARE(byAction->formName, report.formName);
    }

    void everyModuleAndMenuEntryOpensARegisteredScreen()
    {
        // The module actions that each built screen carries for its rights, from the real screens.
        QSet<QString> screenActions;
        for (const QString &className : std::as_const(m_classes)) {
            std::unique_ptr<QWidget> screen;
            try {
                screen.reset(CreateScreen(className));
            } catch (const std::exception &e) {
                QFAIL(qPrintable(className + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
            QVERIFY2(screen, qPrintable(className));
            for (const QAction *action : screen->findChildren<QAction *>()) {
                if (!action->objectName().isEmpty())
                    screenActions.insert(action->objectName());
            }
        }

        // Opening goes through the names as the application has them, but builds light stand-ins.
        QStringList opened;
        const auto standIn = [&opened](const QString &className, const QString &formName) {
            return [&opened, className, formName]() -> QWidget * {
                opened << className;
                auto *form = new QWidget;
                form->setObjectName(formName);
                return form;
            };
        };
        setScreenRegistration([this, standIn] {
            for (ScreenDeclaration screen : std::as_const(m_declared)) {
                screen.create = standIn(screen.className(), screen.formName);
                RegisterScreens({screen});
            }
        });
        QStringList dialogs;
        setShellDialogDriver([&dialogs](QDialog &d) {
            dialogs << d.objectName();
            d.reject();
        });

        MessageRecorder messages;
        TfrmMAIN w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // The module actions, then every entry of the menus except the sign-on, exit and window
        // entries, which open no screen.
        QList<QAction *> entries = w.moduleActions();
        for (QAction *top : w.menuBar()->actions()) {
            QMenu *menu = top->menu();
            if (!menu || menu->objectName() == u"N4")
                continue;
            if (menu->objectName() == u"N1") {
                entries << menu->findChild<QAction *>(QStringLiteral("N_XTCSSZ"));
                continue;
            }
            collectEntries(menu, entries);
        }
        for (QAction *entry : std::as_const(entries))
            choose(entry);

        QSet<QString> notBuilt;
        for (const QString &text : messages.texts()) {
            const QString form = formNotRegistered(text);
            QVERIFY2(!form.isEmpty(), qPrintable(text));
            notBuilt.insert(form);
        }
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t != &w && t->isVisible())
                t->close();
        }

        // Every module of this system: an action of the main window (walked above), an action
        // of a built screen, or a screen not built yet.
        // Template modules ("B$" + number) are the report menu's entries, walked above.
        QSqlQuery modules = m_fx.dm().open(QStringLiteral("select trim(MKNBMC), trim(MKWBMC) from XT_XTMK00"
                                                          " where XTDM00 = :sys and MKDM00 not like :sys || '$%'"),
                                           {{QStringLiteral("sys"), SysCode}});
        int moduleRows = 0;
        while (modules.next()) {
            ++moduleRows;
            const QString action = modules.value(0).toString();
            if (const QAction *own = w.moduleAction(action))
                QCOMPARE(own->text(), modules.value(1).toString());  // the caption users know it by
            else if (!screenActions.contains(action))
                notBuilt.insert(action);
        }
        QVERIFY(moduleRows > 40);

        const QStringList notBuiltList = sorted(notBuilt);
        qInfo().noquote() << "Screens not built yet:" << notBuiltList.join(QStringLiteral(", "));
        QSet<QString> listed(kNotBuiltYet.begin(), kNotBuiltYet.end());
        QVERIFY2(listed.size() == kNotBuiltYet.size(), "a name stands twice in the list");
        const QStringList unexpected = sorted(notBuilt - listed);
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("No screen for %1: a misspelt name or a lost registration")
                                                      .arg(unexpected.join(QStringLiteral(", ")))));
        const QStringList built = sorted(listed - notBuilt);
        QVERIFY2(built.isEmpty(), qPrintable(QStringLiteral("%1 now open a screen (or are met no more): take them off the list")
                                                 .arg(built.join(QStringLiteral(", ")))));

        // The built screens were reached by the names they declare.
        for (const ScreenDeclaration &screen : std::as_const(m_declared)) {
            if (!screen.action.isEmpty())
                QVERIFY2(opened.contains(screen.className()), qPrintable(screen.action));
        }
        QVERIFY(opened.contains(SysParamsScreen().className()));
        QVERIFY(dialogs.contains(AboutScreen().formName));
    }
};

QV_TEST(TestScreenDeclarations);
#include "tst_screen_declarations.moc"
