#pragma once
// The two bases of every screen, and the copy-data texts through which screens talk to the
// main window.
//
// TfrmRootModel puts the user's input preferences on the screen's input edits whenever the
// screen becomes active and tells the main window when it closes; TfrmOperateModel, a child of
// the main window's frame, also tells it when it becomes active. The main window hides its
// launch panel while a child is active and shows it again when the last child closes. These
// steps run from the base's own event handling, which a screen cannot replace, so a screen that
// has its own close or activation handling still sends them.
//
// What every screen needs once is here as well:
// - keys: a screen binds the keys it handles (bindFormKey); the base sees their press before
//   the focused control, wherever the focus is on the screen, and the control never gets them.
//   A press that went to a menu, pop-up or dialog of the screen is theirs alone.
// - first show: the saved grid layouts of the screen's grids are applied, then FirstShow() runs,
//   once, on the first show.
// - rights: applyRights() runs the rights query for the screen's own actions, and nothing else.
// - database work: RunGuarded/ReadGuarded (kit/guarded_work.h), the one error path.
#include <QByteArray>
#include <QEvent>
#include <QKeyCombination>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QKeyEvent;
class QMdiSubWindow;

namespace copy_data {
inline const QString CloseMarker = QStringLiteral("QVRNXSXTZBJX");
inline const QString ActivateMarker = QStringLiteral("QVRNXSXTZBJXNULL");
}  // namespace copy_data

// A text handed to another window, delivered synchronously.
class CopyDataEvent : public QEvent {
public:
    CopyDataEvent(quintptr wParam, const QByteArray &data);
    static QEvent::Type eventType();

    quintptr wParam() const { return m_wParam; }
    // The text's bytes (UTF-8), as many as the text has, without a terminator.
    const QByteArray &data() const { return m_data; }
    QString text() const { return QString::fromUtf8(m_data); }

private:
    quintptr m_wParam;
    QByteArray m_data;
};

// Sends `text` to `receiver` and returns once it has been handled; true when the receiver
// accepted it. `wParam` is 0 for the markers.
bool SendCopyDataText(quintptr wParam, QObject *receiver, const QString &text);

// The window that receives the markers: the application's main form.
void setMainForm(QWidget *form);
QWidget *mainForm();

// Puts the signed-on user's input preferences on one coded-value input edit. The input edit
// lives in the controls area, which installs this; without it activation applies nothing.
using InputEditPrefsHook = std::function<void(QWidget *edit)>;
void setInputEditPrefsHook(InputEditPrefsHook hook);
// Class name by which the input edits are recognised.
inline constexpr char InputEditClassName[] = "TInputEditBDE";

class TfrmRootModel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget *parent = nullptr);

    // Applies the input preferences to every input edit of the form, the last created first;
    // an error for one edit is ignored. A TfrmOperateModel then sends the activation marker.
    // Runs on every activation of the form.
    void FormActivate();
    // Sends the close marker to the main form (twice from a TfrmOperateModel). Runs once when
    // a close of the form has been accepted, before its frame window leaves the frame.
    void FormClose();
    // True from the moment a close of the form has been accepted until it is shown again.
    bool closeAccepted() const { return m_closed; }

protected:
    enum class Kind { Root, Operate };
    TfrmRootModel(Kind kind, QWidget *parent);

    bool event(QEvent *event) final;

    // --- keys ------------------------------------------------------------------------------
    // What a held key does: act on its first press only, or on every repeat as well. Either
    // way no repeat reaches the focused control.
    enum class KeyRepeat { Once, Repeat };
    // Binds `key` (with its modifiers; the keypad's counts as the main one) to `action`, which
    // runs on the press. Binding a key again replaces its action.
    void bindFormKey(QKeyCombination key, std::function<void()> action, KeyRepeat repeat = KeyRepeat::Once);

    // --- first show ------------------------------------------------------------------------
    // Runs once, on the first show, after the saved layouts were put on the screen's grids.
    virtual void FirstShow() {}

    // --- rights ----------------------------------------------------------------------------
    // Enables each of `actions` whose module the signed-on user may use and disables the others,
    // from the one rights query; false after an error, which has been shown.
    bool applyRights(const QList<QAction *> &actions);

private:
    friend class FormKeyPreview;
    struct BoundKey {
        QKeyCombination key;
        std::function<void()> action;
        KeyRepeat repeat;
    };
    const BoundKey *boundKey(const QKeyEvent *event) const;
    void firstShow();
    void followSubWindow();
    void sendMarker(const QString &marker);

    Kind m_kind;
    bool m_closed = false;
    bool m_shown = false;
    QPointer<QMdiSubWindow> m_subWindow;
    QMetaObject::Connection m_activation;
    QList<BoundKey> m_keys;
};

class TfrmOperateModel : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget *parent = nullptr);
};
