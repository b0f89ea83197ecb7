#include "kit/base_forms.h"

#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScreen>

#include <exception>

#include "controls/expand_combo_box.h"
#include "kit/guarded_work.h"
#include "kit/rights_check.h"
#include "reporting/data_grid.h"
#include "reporting/grid_layouts.h"
#include "session/sign_on_state.h"

namespace {

QPointer<QWidget> g_mainForm;

InputEditPrefsHook &inputEditPrefsHook()
{
    static InputEditPrefsHook hook;
    return hook;
}

const QString kLayoutsPurpose = QStringLiteral("读取表格布局出错：");
const QString kRightsPurpose = QStringLiteral("读取模块权限出错：");

}  // namespace

// The screen's look at every key before the focused control. It watches the screen and each
// widget added under it, so a key pressed anywhere on the screen passes here first; a key that
// went to a menu, pop-up or dialog of the screen (windows of their own) is left to them.
class FormKeyPreview : public QObject {
public:
    explicit FormKeyPreview(TfrmRootModel *form) : QObject(form), m_form(form) { watch(form); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
                watch(static_cast<QWidget *>(child));
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return onScreen(watched) && takeKey(static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        // A subtree moved in whole brings its widgets along.
        for (QWidget *w : widget->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    bool onScreen(QObject *watched) const
    {
        auto *w = qobject_cast<QWidget *>(watched);
        return w && (w == m_form || m_form->isAncestorOf(w));
    }
    bool takeKey(QKeyEvent *key)
    {
        const TfrmRootModel::BoundKey *bound = m_form->boundKey(key);
        if (!bound)
            return false;
        // Accepting the override keeps a shortcut of the main window from taking the key.
        key->accept();
        if (key->type() != QEvent::KeyPress)
            return true;
        if (key->isAutoRepeat() && bound->repeat == TfrmRootModel::KeyRepeat::Once)
            return true;
        // A copy: the action may bind keys anew, or close the screen.
        const std::function<void()> action = bound->action;
        action();
        return true;
    }

    TfrmRootModel *m_form;
};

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
    new FormKeyPreview(this);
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
    case QEvent::Show: {
        m_closed = false;
        if (isWindow() && !testAttribute(Qt::WA_Moved)) {
            if (QScreen *screen = this->screen()) {
                QRect frame = frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
        }
        const bool handled = QWidget::event(event);
        if (!m_shown) {
            m_shown = true;
            firstShow();
        }
        return handled;
    }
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

void TfrmRootModel::bindFormKey(QKeyCombination key, std::function<void()> action, KeyRepeat repeat)
{
    for (BoundKey &bound : m_keys) {
        if (bound.key == key) {
            bound.action = std::move(action);
            bound.repeat = repeat;
            return;
        }
    }
    m_keys.append({key, std::move(action), repeat});
}

const TfrmRootModel::BoundKey *TfrmRootModel::boundKey(const QKeyEvent *event) const
{
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    for (const BoundKey &bound : m_keys) {
        if (bound.key == pressed)
            return &bound;
    }
    return nullptr;
}

void TfrmRootModel::firstShow()
{
    // A layout that cannot be read leaves the grids as designed; the screen still works.
    if (!findChildren<DataGrid *>().isEmpty())
        ReadGuarded(kLayoutsPurpose, [this](TfrmDB &) { LoadGridLayout(AppTitle, this); });
    // Lists are filled on the first show or later; every box keeps its whole text in view.
    for (QComboBox *box : findChildren<QComboBox *>())
        FitComboToItems(box);
    FirstShow();
}

bool TfrmRootModel::applyRights(const QList<QAction *> &actions)
{
    return ReadGuarded(kRightsPurpose, [&actions](TfrmDB &) { ApplyActionRights(actions); });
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
