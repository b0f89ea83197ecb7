// The base forms of every screen: the texts they send to the main form when they become active
// and when they close, that a screen's own close handling cannot suppress them, that a screen
// closing itself leaves no empty frame window behind, and the input preferences put on the
// input edits at every activation. Then what the base does for every screen: the keys a screen
// binds, pressed on its focused controls, its menus and dialogs; the first-show hook; and the
// guarded call without a data module. The main form here is a stand-in that records what arrives.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

#include "controls/input_edit.h"
#include "data/data_module.h"
#include "kit/base_forms.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// Receives copy-data texts like the main window and notes how many children the frame held
// when each arrived.
class MarkerRecorder : public QWidget {
public:
    MarkerRecorder() : frame(new QMdiArea(this)) { frame->resize(640, 480); }

    QMdiArea *frame;
    QStringList texts;
    QList<int> childCounts;
    QList<quintptr> wParams;
    QList<int> byteCounts;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == CopyDataEvent::eventType()) {
            auto *copy = static_cast<CopyDataEvent *>(e);
            texts << copy->text();
            wParams << copy->wParam();
            byteCounts << int(copy->data().size());
            childCounts << int(frame->subWindowList().size());
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

// A screen that handles closing itself and never calls the base: the markers must still go.
class OwnCloseScreen : public TfrmOperateModel {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// Counts the key presses that reach the controls it watches.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// A screen with the controls whose own keys matter (a line edit, a spin box, a date picker and
// an editable combo), a menu and a dialog of its own, and bound keys that count what they did.
class KeyScreen : public TfrmOperateModel {
public:
    using TfrmRootModel::KeyRepeat;

    KeyScreen()
    {
        auto *layout = new QVBoxLayout(this);
        // Made without a parent and then laid out, as screens often do: the base must follow.
        edit = new QLineEdit(QStringLiteral("病区"));
        spin = new QSpinBox;
        spin->setRange(0, 99);
        date = new QDateEdit(QDate(2024, 3, 5));
        combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({QStringLiteral("东院"), QStringLiteral("西院"), QStringLiteral("北院")});
        const std::pair<QWidget *, const char *> controls[] = {
            {edit, "edit"}, {spin, "spin"}, {date, "date"}, {combo, "combo"}};
        for (const auto &[w, name] : controls) {
            w->setObjectName(QLatin1String(name));
            w->installEventFilter(&reached);
            layout->addWidget(w);
        }
        menu = new QMenu(this);
        menu->addAction(QStringLiteral("住院收入日报(科室)"));
        bindFormKey(Qt::Key_F2, [this] { ++f2; });
        bindFormKey(Qt::Key_PageUp, [this] { ++pageUp; });
        bindFormKey(Qt::Key_PageDown, [this] { ++pageDown; }, KeyRepeat::Repeat);
        bindFormKey(Qt::Key_Escape, [this] { close(); });
    }
    // The controls' own state: what a key that reached them would change.
    QString state() const
    {
        return QStringList{edit->text(), QString::number(edit->cursorPosition()), spin->text(), date->text(),
                           combo->currentText()}
            .join(u'|');
    }
    // A dialog opened from the screen, on show.
    QDialog *openDialog()
    {
        auto *dialog = new QDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto *field = new QLineEdit(dialog);
        dialog->show();
        field->setFocus();
        return dialog;
    }

    QLineEdit *edit;
    QSpinBox *spin;
    QDateEdit *date;
    QComboBox *combo;
    QMenu *menu;
    PressCounter reached;
    int f2 = 0, pageUp = 0, pageDown = 0, firstShows = 0;

protected:
    void FirstShow() override { ++firstShows; }
};

void sendRepeat(QWidget *target, Qt::Key key)
{
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &repeat);
}

}  // namespace

class TestBaseForms : public QObject {
    Q_OBJECT

    std::unique_ptr<MarkerRecorder> m_main;

    QMdiSubWindow *openChild(QWidget *form)
    {
        QMdiSubWindow *sub = m_main->frame->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        m_main->frame->setActiveSubWindow(sub);
        return sub;
    }
    // A key screen in the frame, active, with the focus on its control of that name.
    KeyScreen *openKeyScreen(const QString &control = QStringLiteral("edit"))
    {
        auto *screen = new KeyScreen;
        openChild(screen);
        QWidget *focus = screen->findChild<QWidget *>(control);
        focus->setFocus();
        if (!QTest::qWaitForWindowActive(m_main.get()) || QApplication::focusWidget() != focus)
            qWarning("the focus is not where the test put it");
        return screen;
    }
    static void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    void init()
    {
        m_main = std::make_unique<MarkerRecorder>();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        setMainForm(m_main.get());
    }
    void cleanup()
    {
        setInputEditPrefsHook({});
        setMainForm(nullptr);
        m_main.reset();
        deleteLaterNow();
    }

    void copyDataArrivesSynchronouslyWithItsBytes()
    {
        const QString hint = QStringLiteral("门诊人次=挂号人次+急诊人次");
        QVERIFY(SendCopyDataText(7, m_main.get(), hint));
        // Handled before the call returned, with the text's own byte count (no terminator).
        QCOMPARE(m_main->texts, QStringList{hint});
        QCOMPARE(m_main->wParams, QList<quintptr>{7});
        QCOMPARE(m_main->byteCounts, QList<int>{int(hint.toUtf8().size())});
        QVERIFY(!SendCopyDataText(0, nullptr, hint));
        QWidget plain;
        QVERIFY(!SendCopyDataText(0, &plain, hint));  // a window that does not take texts
    }

    void operateScreenMarksActivationAndClose()
    {
        auto *screen = new TfrmOperateModel;
        QCOMPARE(screen->windowTitle(), QStringLiteral("子窗体模板--业务类"));
        QMdiSubWindow *sub = openChild(screen);
        QCOMPARE(m_main->texts, QStringList{QStringLiteral("QVRNXSXTZBJXNULL")});
        m_main->texts.clear();
        m_main->childCounts.clear();

        QPointer<QMdiSubWindow> frameWindow = sub;
        sub->close();
        deleteLaterNow();
        // Sent twice, both while the closing child was still in the frame.
        QCOMPARE(m_main->texts, QStringList(2, QStringLiteral("QVRNXSXTZBJX")));
        QCOMPARE(m_main->childCounts, (QList<int>{1, 1}));
        QVERIFY(frameWindow.isNull());
    }

    void ownCloseHandlingStillSendsTheMarkers_data()
    {
        QTest::addColumn<bool>("fromFrameWindow");
        QTest::newRow("frame window closed") << true;
        QTest::newRow("screen closes itself") << false;
    }
    void ownCloseHandlingStillSendsTheMarkers()
    {
        QFETCH(bool, fromFrameWindow);
        auto *screen = new OwnCloseScreen;
        QPointer<QMdiSubWindow> sub = openChild(screen);
        openChild(new TfrmOperateModel);
        m_main->frame->setActiveSubWindow(sub);
        m_main->texts.clear();
        m_main->childCounts.clear();

        if (fromFrameWindow)
            sub->close();
        else
            screen->close();
        deleteLaterNow();
        QCOMPARE(m_main->texts.mid(0, 2), QStringList(2, QStringLiteral("QVRNXSXTZBJX")));
        QCOMPARE(m_main->childCounts.mid(0, 2), (QList<int>{2, 2}));
        // A screen that closes itself takes its frame window along: no empty child remains.
        QVERIFY(sub.isNull());
        QCOMPARE(m_main->frame->subWindowList().size(), 1);
    }

    void refusedCloseSendsNothing()
    {
        auto *screen = new OwnCloseScreen;
        screen->refuse = true;
        QMdiSubWindow *sub = openChild(screen);
        m_main->texts.clear();
        QVERIFY(!sub->close());
        QVERIFY(!screen->close());
        deleteLaterNow();
        QVERIFY(m_main->texts.isEmpty());
        QCOMPARE(m_main->frame->subWindowList().size(), 1);
        screen->refuse = false;
    }

    void rootFormSendsOnlyOneCloseMarker()
    {
        auto *dialog = new TfrmRootModel;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("frmRootModel"));
        dialog->setWindowModality(Qt::ApplicationModal);
        QPointer<TfrmRootModel> alive = dialog;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(m_main->texts.isEmpty());  // no activation marker from a form of its own
        dialog->close();
        deleteLaterNow();
        QCOMPARE(m_main->texts, QStringList{QStringLiteral("QVRNXSXTZBJX")});
        QVERIFY(alive.isNull());  // frees itself
    }

    void activationAppliesInputPreferences()
    {
        QStringList applied;
        setInputEditPrefsHook([&applied](QWidget *edit) {
            if (edit->objectName() == u"edtBroken")
                throw std::runtime_error("no dictionary table");
            applied << edit->objectName();
        });
        auto *screen = new TfrmOperateModel;
        for (const char *name : {"edtDept", "edtBroken", "edtDoctor"}) {
            auto *edit = new TInputEditBDE(screen);
            edit->setObjectName(QLatin1String(name));
        }
        (new QLineEdit(screen))->setObjectName(QStringLiteral("plainEdit"));
        openChild(screen);
        // Last created first; the edit that fails does not keep the next one from its turn.
        QCOMPARE(applied, (QStringList{"edtDoctor", "edtDept"}));
        QCOMPARE(m_main->texts, QStringList{QStringLiteral("QVRNXSXTZBJXNULL")});

        applied.clear();
        auto *other = new TfrmOperateModel;  // no input edits: activates without errors
        openChild(other);
        QVERIFY(applied.isEmpty());
        m_main->frame->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(screen->parentWidget()));
        QCOMPARE(applied, (QStringList{"edtDoctor", "edtDept"}));
        QCOMPARE(m_main->texts.size(), 3);
    }

    // --- keys ----------------------------------------------------------------------------------
    void boundKeyStaysWithTheScreen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("ownKey");  // a key the screen leaves to the control, which it changes
        QTest::newRow("F2 in the line edit") << "edit" << int(Qt::Key_F2) << int(Qt::Key_Home);
        QTest::newRow("PgUp in the spin box") << "spin" << int(Qt::Key_PageUp) << int(Qt::Key_Up);
        QTest::newRow("PgDn in the spin box") << "spin" << int(Qt::Key_PageDown) << int(Qt::Key_Up);
        QTest::newRow("PgUp in the date picker") << "date" << int(Qt::Key_PageUp) << int(Qt::Key_Up);
        QTest::newRow("PgDn in the date picker") << "date" << int(Qt::Key_PageDown) << int(Qt::Key_Up);
        QTest::newRow("PgDn in the combo") << "combo" << int(Qt::Key_PageDown) << int(Qt::Key_Down);
        QTest::newRow("F2 in the combo") << "combo" << int(Qt::Key_F2) << int(Qt::Key_Down);
    }
    void boundKeyStaysWithTheScreen()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, ownKey);
        KeyScreen *screen = openKeyScreen(control);
        QCOMPARE(QApplication::focusWidget(), screen->findChild<QWidget *>(control));
        const QString before = screen->state();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(screen->f2 + screen->pageUp + screen->pageDown, 1);  // acted once, on the press
        QCOMPARE(screen->f2, int(key == Qt::Key_F2));
        QCOMPARE(screen->reached.presses, 0);
        QCOMPARE(screen->state(), before);

        // A key the screen leaves alone is the control's, as always.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(ownKey));
        QCOMPARE(screen->reached.presses, 1);
        QVERIFY(screen->state() != before);
    }
    void heldKeyActsAsTheScreenChose()
    {
        KeyScreen *screen = openKeyScreen(QStringLiteral("spin"));
        const QString before = screen->state();
        QTest::keyPress(screen->spin, Qt::Key_PageUp);
        sendRepeat(screen->spin, Qt::Key_PageUp);
        sendRepeat(screen->spin, Qt::Key_PageUp);
        QTest::keyRelease(screen->spin, Qt::Key_PageUp);
        QTest::keyPress(screen->spin, Qt::Key_PageDown);
        sendRepeat(screen->spin, Qt::Key_PageDown);
        sendRepeat(screen->spin, Qt::Key_PageDown);
        QTest::keyRelease(screen->spin, Qt::Key_PageDown);
        QCOMPARE(screen->pageUp, 1);    // once per press
        QCOMPARE(screen->pageDown, 3);  // every repeat
        QCOMPARE(screen->reached.presses, 0);
        QCOMPARE(screen->state(), before);
    }
    void boundKeyWinsOverTheMainWindowsShortcut()
    {
        int mainF2 = 0, mainF9 = 0;
        auto *f2 = new QAction(m_main.get());
        f2->setShortcut(Qt::Key_F2);
        connect(f2, &QAction::triggered, [&mainF2] { ++mainF2; });
        auto *f9 = new QAction(m_main.get());
        f9->setShortcut(Qt::Key_F9);
        connect(f9, &QAction::triggered, [&mainF9] { ++mainF9; });
        m_main->addActions({f2, f9});
        KeyScreen *screen = openKeyScreen();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(screen->f2, 1);
        QCOMPARE(mainF2, 0);
        // A key the screen does not bind still reaches the main window's shortcut.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(mainF9, 1);
    }
    void escClosesOnlyWhatItWasPressedOn()
    {
        QPointer<KeyScreen> screen = openKeyScreen();
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget());

        // The screen's own menu takes Esc and closes; the screen stays.
        screen->menu->popup(screen->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(screen->menu->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), screen->menu);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!screen->menu->isVisible());
        deleteLaterNow();
        QVERIFY(screen && screen->isVisible());

        // So does a dialog opened from the screen.
        QPointer<QDialog> dialog = screen->openDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_COMPARE(QApplication::focusWidget(), dialog->focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        deleteLaterNow();
        QVERIFY(dialog.isNull());
        QVERIFY(screen && screen->isVisible());

        // Esc on the screen closes it, frame window and all.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        screen->edit->setFocus();
        QTest::keyClick(screen->edit, Qt::Key_Escape);
        deleteLaterNow();
        QVERIFY(screen.isNull());
        QVERIFY(sub.isNull());
    }

    // --- first show ------------------------------------------------------------------------------
    void firstShowRunsOnce()
    {
        auto *screen = new KeyScreen;
        QCOMPARE(screen->firstShows, 0);  // not on construction
        QMdiSubWindow *sub = openChild(screen);
        QCOMPARE(screen->firstShows, 1);
        sub->hide();
        sub->show();
        sub->showMinimized();
        sub->showNormal();
        QCOMPARE(screen->firstShows, 1);
    }

    // --- guarded call ------------------------------------------------------------------------------
    // Opening by name from a screen in the frame: an operate model goes into the frame and is
    // found again whatever the case of the name; a root model opens on its own unless asked
    // into the frame; drill-downs get a new one each time; unknown and failing classes are
    // reported once and open nothing.
    void openByNamePlacesReusesAndReports()
    {
        RegisterScreenClass<OwnCloseScreen>(QStringLiteral("TfrmOpenOperate"));
        RegisterScreenClass(QStringLiteral("TfrmOpenRoot"), [] { return static_cast<QWidget *>(new TfrmRootModel); });
        RegisterScreenClass(QStringLiteral("TfrmOpenFails"), []() -> QWidget * { throw std::runtime_error("建立失败"); });
        auto *hub = new OwnCloseScreen;
        openChild(hub);
        const int before = int(m_main->frame->subWindowList().size());

        QWidget *first = OpenScreenByName(QStringLiteral("frmOpenOperate"), hub);
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("frmOpenOperate"));
        QVERIFY(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(m_main->frame->activeSubWindow()->widget(), first);
        QCOMPARE(OpenScreenByName(QStringLiteral("FRMOPENOPERATE"), hub), first);
        QWidget *second = OpenScreenByName(QStringLiteral("frmOpenOperate"), hub, {.reuseOpen = false});
        QVERIFY(second && second != first);
        QCOMPARE(int(m_main->frame->subWindowList().size()), before + 2);

        QPointer<QWidget> alone = OpenScreenByName(QStringLiteral("frmOpenRoot"), hub);
        QVERIFY(alone && alone->isWindow());
        QWidget *inFrame = OpenScreenByName(QStringLiteral("frmOpenRoot"), hub, {.reuseOpen = false, .rootModelsInFrame = true});
        QVERIFY(qobject_cast<QMdiSubWindow *>(inFrame->parentWidget()));
        alone->close();
        deleteLaterNow();
        QVERIFY(!alone);

        MessageRecorder messages;
        QVERIFY(!OpenScreenByName(QStringLiteral("frmOpenNothing"), hub));
        QVERIFY(!OpenScreenByName(QStringLiteral("frmOpenFails"), hub));
        QCOMPARE(messages.texts(), (QStringList{NotRegisteredText(QStringLiteral("frmOpenNothing")), QStringLiteral("建立失败")}));
        QCOMPARE(int(m_main->frame->subWindowList().size()), before + 3);
    }

    void guardedCallWithoutDataModule()
    {
        QVERIFY(!frmDB());
        MessageRecorder messages;
        bool ran = false;
        QVERIFY(!RunGuarded(QStringLiteral("保存出错："), [&ran](TfrmDB &) { ran = true; }));
        QVERIFY(!ReadGuarded(QString(), [&ran](TfrmDB &) { ran = true; }));
        QVERIFY(!ran);
        const QStringList shown{QStringLiteral("保存出错：") + NotConnectedText, NotConnectedText};
        QCOMPARE(messages.texts(), shown);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
    }
};

QV_TEST(TestBaseForms);
#include "tst_base_forms.moc"
