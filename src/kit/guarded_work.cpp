#include "kit/guarded_work.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputEvent>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "session/message_service.h"

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The window does not repaint while a statement runs, and users click again. Clicks and keys
// meant for the screens while database work runs, and those queued while it ran, are dropped:
// a second press of the statistics button does not start the run again once the first has
// ended. A dialog or pop-up the work itself opens (a question, a reviewer) takes its input.
//
// Nothing is dispatched in the middle of the caller to find the queued input (the caller may
// be a destructor, or a screen that an activation would re-enter): queued posted input is
// removed, and the window system's input, which waits in its own queue until the event loop
// runs again, is told by its timestamp. The window system stamps input with its monotonic
// clock in milliseconds; what was pressed before the work ended is dropped when it arrives,
// for a short while after the end.
class InputDuringWork : public QObject {
public:
    static InputDuringWork &instance()
    {
        static QPointer<InputDuringWork> filter;
        if (!filter)
            filter = new InputDuringWork(qApp);
        return *filter;
    }

    void begin()
    {
        if (m_depth++ == 0) {
            m_late = false;
            qApp->removeEventFilter(this);
            qApp->installEventFilter(this);
        }
    }
    void end()
    {
        if (--m_depth > 0)
            return;
        for (QEvent::Type type : kInputTypes)
            QCoreApplication::removePostedEvents(nullptr, type);
        if (stampsWithMonotonicClock() && !QCoreApplication::closingDown()) {
            m_late = true;
            QElapsedTimer now;
            now.start();
            m_endedAt = now.msecsSinceReference();
            m_lateUntil.setRemainingTime(kLateInputMs);
        } else {
            qApp->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()) || !watched->isWidgetType())
            return false;
        if (m_depth == 0) {
            // After the work: only input pressed while it ran.
            if (!m_late || m_lateUntil.hasExpired()) {
                m_late = false;
                qApp->removeEventFilter(this);
                return false;
            }
            const auto *input = static_cast<QInputEvent *>(event);
            // 32-bit window-system times wrap; the difference tells which came first.
            if (input->timestamp() == 0 || qint32(quint32(input->timestamp()) - quint32(m_endedAt)) > 0)
                return false;
        }
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        const QWidget *dialog = QApplication::activeModalWidget();
        const QWidget *popup = QApplication::activePopupWidget();
        if ((dialog && window == dialog) || (popup && window == popup))
            return false;
        event->accept();
        return true;
    }

private:
    explicit InputDuringWork(QObject *parent) : QObject(parent) {}

    // X11 and Wayland stamp input with the monotonic clock; test and off-screen platforms
    // stamp it with counters of their own, which say nothing about when it was pressed.
    static bool stampsWithMonotonicClock()
    {
        const QString platform = QGuiApplication::platformName();
        return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    }

    static constexpr QEvent::Type kInputTypes[] = {
        QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::KeyPress,
        QEvent::KeyRelease,       QEvent::Wheel,              QEvent::ContextMenu};
    // Queued input arrives within moments of the loop running again; nothing later is held.
    static constexpr qint64 kLateInputMs = 500;

    int m_depth = 0;
    bool m_late = false;
    qint64 m_endedAt = 0;
    QDeadlineTimer m_lateUntil;
};

// The hourglass and the input guard for the length of the work, ended however it ends.
class BusyWhileWorking {
public:
    BusyWhileWorking()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            m_gui = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            InputDuringWork::instance().begin();
        }
    }
    ~BusyWhileWorking()
    {
        if (m_gui) {
            InputDuringWork::instance().end();
            QApplication::restoreOverrideCursor();
        }
    }
    BusyWhileWorking(const BusyWhileWorking &) = delete;
    BusyWhileWorking &operator=(const BusyWhileWorking &) = delete;

private:
    bool m_gui = false;
};

bool guarded(const QString &purpose, bool writing, const std::function<void(TfrmDB &)> &body)
{
    try {
        const BusyWhileWorking busy;
        TfrmDB &db = RequireDataModule();
        if (!writing) {
            body(db);
            return true;
        }
        TransactionGuard guard(db);
        body(db);
        guard.commit();
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(GuardedErrorCaption, purpose + e.message(), e.details());
    } catch (const std::exception &e) {
        // A value that does not convert, a date that does not exist: shown the same way.
        ShowErrorMessage(GuardedErrorCaption, purpose + QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace

bool RunGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body)
{
    return guarded(purpose, true, body);
}

bool ReadGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body)
{
    return guarded(purpose, false, body);
}
