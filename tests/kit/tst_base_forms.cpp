// The base forms of every screen: the texts they send to the main form when they become active
// and when they close, that a screen's own close handling cannot suppress them, that a screen
// closing itself leaves no empty frame window behind, and the input preferences put on the
// input edits at every activation. The main form here is a stand-in that records what arrives.
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <stdexcept>

#include "kit/base_forms.h"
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

}  // namespace

// Stands in for the coded-value input edit: the base forms find edits by this class name.
class TInputEditBDE : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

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
};

QV_TEST(TestBaseForms);
#include "tst_base_forms.moc"
