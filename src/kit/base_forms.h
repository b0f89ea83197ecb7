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
#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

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

protected:
    enum class Kind { Root, Operate };
    TfrmRootModel(Kind kind, QWidget *parent);

    bool event(QEvent *event) final;

private:
    void followSubWindow();
    void sendMarker(const QString &marker);

    Kind m_kind;
    bool m_closed = false;
    QPointer<QMdiSubWindow> m_subWindow;
    QMetaObject::Connection m_activation;
};

class TfrmOperateModel : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget *parent = nullptr);
};
