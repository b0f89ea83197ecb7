#pragma once
// Every message box, question, error dialog and self-closing notice of the program goes
// through one presenter. The application shows real dialogs; tests install a recorder that
// captures what would be shown and answers questions, so no test ever blocks on a dialog.
#include <QMessageBox>
#include <QString>

class QWidget;

enum class MessageKind {
    Box,          // a message box (information, warning, error, question)
    ErrorDialog,  // the detailed error dialog with its details pane
    Toast,        // a notice that closes itself
};

// Where a self-closing notice sits on its owner window.
enum class ToastPosition {
    Centred = 0,
    BottomRight = 1,
};

struct MessageRequest {
    MessageKind kind = MessageKind::Box;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;                  // ErrorDialog: the short message as shown
    QString details;               // ErrorDialog: the details pane
    bool detailsExpanded = false;  // ErrorDialog: pane open when shown
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int seconds = 0;               // Toast: seconds it counts down
    QWidget *owner = nullptr;      // Toast: window it sits on; none: the screen
    ToastPosition position = ToastPosition::Centred;  // Toast
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the message; returns the button the user chose (Ok for plain notices).
    virtual QMessageBox::StandardButton present(const MessageRequest &request) = 0;
};

// The presenter in use; the application's dialogs unless another was installed.
MessagePresenter &messagePresenter();
// Installs a presenter (not owned); nullptr restores the application's dialogs. Returns the
// presenter installed before (nullptr: the application's dialogs).
MessagePresenter *setMessagePresenter(MessagePresenter *presenter);

// Presents a request; an empty caption becomes the application title.
QMessageBox::StandardButton presentMessage(const MessageRequest &request);

// --- message boxes -----------------------------------------------------------------
// kind 0 warning, 1 error, 2 information, anything else no icon; captioned with the title.
void ShowMsgBox(const QString &text, int kind);
// A box with a caption and icon of the caller's choosing (start-up and the application's
// last-resort error box).
void ShowMsgBox(const QString &text, const QString &caption, QMessageBox::Icon icon);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowInfo(const QString &text);
// A Yes/No question; true when the user answers Yes.
bool AskYesNo(const QString &text, const QString &caption,
              QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

// --- detailed error dialog ---------------------------------------------------------
// When the message holds "*", only the part between its first ":" and the first "*" is shown
// (the explanation of a database error); the details pane holds the whole message, a line
// break and the details.
void ShowErrorMessage(const QString &caption, const QString &message, const QString &details = {},
                      bool detailsExpanded = false);
QString errorMessageShownText(const QString &message);
QString errorMessageDetails(const QString &message, const QString &details);

// --- self-closing notice -----------------------------------------------------------
// Shows a notice on `owner` that closes itself after counting down `seconds` (at least 1);
// returns at once. An empty text shows nothing.
void ShowToast(QWidget *owner, const QString &text, ToastPosition position, int seconds);

// --- card-routine reports ------------------------------------------------------------
// Reports by the error display mode: "0" warning box, "1" a file "error_<time stamp>.txt" in the
// current folder, "2" a notice centred on the main window for the profile's seconds (at least
// 2), anything else nothing. Returns false only when the error file could not be written.
bool ShowMsgByMode(const QString &text, const QString &mode);
// The same with the mode of the login profile (ICK CWXSFS).
bool ShowMsgByMode(const QString &text);
// Writes the error file of mode "1" into `folder`; returns its path, empty when it failed.
// Names never repeat: a second file within the same second gets a counter after the stamp.
QString writeErrorFile(const QString &folder, const QString &text);

// --- text check ----------------------------------------------------------------------
// True when every character is a digit, "." or "-"; an empty text counts as numeric.
bool IsNumeric(const QString &text);
