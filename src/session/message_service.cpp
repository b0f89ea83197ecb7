/*
 * Turns the program's message calls into MessageRequest objects and hands them to one replaceable
 * presenter. The box, question, error and notice helpers each fill a request and pass it to
 * presentMessage, which supplies a missing caption and calls the current presenter. Unless another
 * is installed, that is DialogPresenter, which opens the real windows. ShowMsgByMode chooses
 * between a warning box, an error file and a notice; the file route writes directly and bypasses
 * the presenter.
 */
#include "session/message_service.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMainWindow>

#include "session/login_profile.h"
#include "session/message_dialogs.h"
#include "session/sign_on_state.h"

// Warnings and above are logged by default; debug and info output stays off until logging rules
// enable it.
Q_LOGGING_CATEGORY(lcMessages, "quorvane.messages", QtWarningMsg)

namespace {

class DialogPresenter final : public MessagePresenter {
public:
    QMessageBox::StandardButton present(const MessageRequest &r) override
    {
        switch (r.kind) {
        case MessageKind::ErrorDialog: {
            TfrmMessage dialog(r);
            // Blocks until the user closes the dialog, so it can live on the stack.
            dialog.exec();
            return QMessageBox::Ok;
        }
        case MessageKind::Toast:
            // Returns at once while the notice counts down on its own; Ok is returned because a
            // notice asks nothing.
            showToastWindow(r);
            return QMessageBox::Ok;
        case MessageKind::Box:
            break;
        }
        QMessageBox box(r.icon, r.caption, r.text, r.buttons, QApplication::activeWindow());
        // With NoButton the choice of default is left to QMessageBox.
        if (r.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(r.defaultButton);
        if (!r.details.isEmpty())
            box.setDetailedText(r.details);
        // Comes after the details are set, because the added spacer spans the grid as it stands at
        // that moment.
        FitCaptionWidth(box);
        return QMessageBox::StandardButton(box.exec());
    }
};

// Null means the built-in dialogs. The pointer is not owned, so an installed presenter must
// outlive its use.
MessagePresenter *g_presenter = nullptr;

// The notices of the card routines sit on the main window; before it exists (card sign-on),
// on the screen.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

int profileNoticeSeconds()
{
    // Text that is not a number converts to 0 and is raised to 2; "5" gives 5.
    return qMax(2, Profile().errorDisplaySeconds.trimmed().toInt());
}

}  // namespace

MessagePresenter &messagePresenter()
{
    static DialogPresenter dialogs;
    return g_presenter ? *g_presenter : dialogs;
}

// Returns the previous presenter so that a caller can put it back. A null result is valid for that
// too: it restores the built-in dialogs.
MessagePresenter *setMessagePresenter(MessagePresenter *presenter)
{
    MessagePresenter *previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

QMessageBox::StandardButton presentMessage(const MessageRequest &request)
{
    // Works on a copy, so the caption is filled in for whichever presenter is active without
    // touching the caller's request.
    MessageRequest r = request;
    if (r.caption.isEmpty())
        r.caption = AppTitle;
    return messagePresenter().present(r);
}

void ShowMsgBox(const QString &text, int kind)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case 0: icon = QMessageBox::Warning; break;
    case 1: icon = QMessageBox::Critical; break;
    case 2: icon = QMessageBox::Information; break;
    // Any kind other than 0, 1 or 2 shows the box without an icon.
    default: break;
    }
    ShowMsgBox(text, AppTitle, icon);
}

void ShowMsgBox(const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    MessageRequest r;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    r.defaultButton = QMessageBox::Ok;
    presentMessage(r);
}

void ShowWarning(const QString &text) { ShowMsgBox(text, 0); }
void ShowError(const QString &text) { ShowMsgBox(text, 1); }
void ShowInfo(const QString &text) { ShowMsgBox(text, 2); }

bool AskYesNo(const QString &text, const QString &caption, QMessageBox::StandardButton defaultButton)
{
    MessageRequest r;
    r.icon = QMessageBox::Question;
    r.caption = caption;
    r.text = text;
    r.buttons = QMessageBox::Yes | QMessageBox::No;
    r.defaultButton = defaultButton;
    // Only an explicit Yes gives true; any other result counts as no.
    return presentMessage(r) == QMessageBox::Yes;
}

// Cuts out the part between the first colon and the first star. In "E12:重复*表" the colon is at 3
// and the star at 6, so two characters from 4 remain: "重复". A colon after the star is ignored and
// the text then starts at 0; without a star the message is returned whole.
QString errorMessageShownText(const QString &message)
{
    const qsizetype star = message.indexOf(u'*');
    if (star < 0)
        return message;
    const qsizetype colon = message.indexOf(u':');
    const qsizetype start = colon >= 0 && colon < star ? colon + 1 : 0;
    return message.mid(start, star - start);
}

QString errorMessageDetails(const QString &message, const QString &details)
{
    // Keeps the whole message, including what errorMessageShownText() cuts away. The line break is
    // added even when details is empty.
    return message + QStringLiteral("\r\n") + details;
}

void ShowErrorMessage(const QString &caption, const QString &message, const QString &details, bool detailsExpanded)
{
    MessageRequest r;
    r.kind = MessageKind::ErrorDialog;
    r.icon = QMessageBox::Critical;
    r.caption = caption;
    r.text = errorMessageShownText(message);
    r.details = errorMessageDetails(message, details);
    r.detailsExpanded = detailsExpanded;
    r.defaultButton = QMessageBox::Ok;
    presentMessage(r);
}

void ShowToast(QWidget *owner, const QString &text, ToastPosition position, int seconds)
{
    if (text.isEmpty())
        return;
    MessageRequest r;
    r.kind = MessageKind::Toast;
    r.caption = QStringLiteral("友情提示 ");
    r.text = text;
    // Limited here as well as in the notice window, so that a replaced presenter also never
    // receives less than 1.
    r.seconds = qMax(1, seconds);
    r.owner = owner;
    r.position = position;
    presentMessage(r);
}

// Returns the path of the written file, or an empty string on failure. Names run
// error_<stamp>.txt, then error_<stamp>_1.txt and so on.
QString writeErrorFile(const QString &folder, const QString &text)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QDir dir(folder);
    // NewOnly: a name taken meanwhile (another report in the same second, another copy of the
    // program) is never overwritten; the next counter is tried instead.
    for (int n = 0; n < 10000; ++n) {
        const QString name = QStringLiteral("error_") + stamp + (n ? u'_' + QString::number(n) : QString())
                             + QStringLiteral(".txt");
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text)) {
            const QByteArray line = (text + u'\n').toUtf8();
            // Flushing pushes the buffered text out now, so that a full disk is noticed here and
            // not after success was reported.
            if (file.write(line) == line.size() && file.flush())
                return file.fileName();
            qCWarning(lcMessages) << "error file" << file.fileName() << "not written:" << file.errorString();
            return {};
        }
        // If the name is not taken, opening failed for another reason, such as a missing folder,
        // and trying further names would not help.
        if (!file.exists()) {
            qCWarning(lcMessages) << "error file" << file.fileName() << "not created:" << file.errorString();
            return {};
        }
    }
    return {};
}

// Only mode "1" can return false, when no file could be written. A mode other than the three shows
// nothing and returns true.
bool ShowMsgByMode(const QString &text, const QString &mode)
{
    if (mode == u"0") {
        ShowWarning(text);
    } else if (mode == u"1") {
        return !writeErrorFile(QDir::currentPath(), text).isEmpty();
    } else if (mode == u"2") {
        ShowToast(mainWindow(), text, ToastPosition::Centred, profileNoticeSeconds());
    }
    return true;
}

bool ShowMsgByMode(const QString &text) { return ShowMsgByMode(text, Profile().errorDisplayMode); }

// Tests characters, not their order: "1-2" and empty text give true, while "+1" and "1e5" give
// false.
bool IsNumeric(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'))
            return false;
    return true;
}
