#include "kit/base_forms.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QScreen>

#include <exception>

namespace {

QPointer<QWidget> g_mainForm;

InputEditPrefsHook &inputEditPrefsHook()
{
    static InputEditPrefsHook hook;
    return hook;
}

}  // namespace

CopyDataEvent::CopyDataEvent(quintptr wParam, const QByteArray &data)
    : QEvent(eventType()), m_wParam(wParam), m_data(data)
{
}

QEvent::Type CopyDataEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool SendCopyDataText(quintptr wParam, QObject *receiver, const QString &text)
{
    if (!receiver)
        return false;
    CopyDataEvent event(wParam, text.toUtf8());
    event.setAccepted(false);
    QCoreApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}

void setMainForm(QWidget *form) { g_mainForm = form; }
QWidget *mainForm() { return g_mainForm; }

void setInputEditPrefsHook(InputEditPrefsHook hook) { inputEditPrefsHook() = std::move(hook); }

TfrmRootModel::TfrmRootModel(QWidget *parent) : TfrmRootModel(Kind::Root, parent) {}

TfrmRootModel::TfrmRootModel(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (kind == Kind::Root) {
        setObjectName(QStringLiteral("frmRootModel"));
        setWindowTitle(QStringLiteral("frmRootModel"));
    } else {
        setObjectName(QStringLiteral("frmOperateModel"));
        setWindowTitle(QStringLiteral("子窗体模板--业务类"));
    }
}

void TfrmRootModel::FormActivate()
{
    if (const InputEditPrefsHook &apply = inputEditPrefsHook()) {
        QList<QWidget *> edits;
        for (QWidget *w : findChildren<QWidget *>()) {
            if (w->inherits(InputEditClassName))
                edits << w;
        }
        for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
            try {
                apply(*it);
            } catch (const std::exception &) {
                // One edit that cannot take the preferences must not keep the others from them.
            }
        }
    }
    if (m_kind == Kind::Operate)
        sendMarker(copy_data::ActivateMarker);
}

void TfrmRootModel::FormClose()
{
    sendMarker(copy_data::CloseMarker);
    if (m_kind == Kind::Operate)
        sendMarker(copy_data::CloseMarker);
}

void TfrmRootModel::sendMarker(const QString &marker) { SendCopyDataText(0, mainForm(), marker); }

bool TfrmRootModel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        const bool handled = QWidget::event(event);
        if (event->isAccepted() && !m_closed) {
            m_closed = true;
            FormClose();
            // A screen that closes itself takes its frame window along; closing that window
            // again from inside its own close is a no-op.
            if (m_subWindow)
                m_subWindow->close();
        }
        return handled;
    }
    case QEvent::Show:
        m_closed = false;
        if (isWindow() && !testAttribute(Qt::WA_Moved)) {
            if (QScreen *screen = this->screen()) {
                QRect frame = frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
        }
        break;
    case QEvent::WindowActivate:
        if (isWindow())
            FormActivate();
        break;
    case QEvent::ParentChange:
        followSubWindow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Inside the main window's frame the form itself is never the active window: its frame window
// is, so activation comes from there.
void TfrmRootModel::followSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub == m_subWindow)
        return;
    disconnect(m_activation);
    m_subWindow = sub;
    if (sub) {
        m_activation = connect(sub, &QMdiSubWindow::windowStateChanged, this,
                               [this](Qt::WindowStates before, Qt::WindowStates now) {
                                   if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                       FormActivate();
                               });
    }
}

TfrmOperateModel::TfrmOperateModel(QWidget *parent) : TfrmRootModel(Kind::Operate, parent) {}
