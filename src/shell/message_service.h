#pragma once
// Every message box, question, error dialog and self-closing notice of the program goes
// through one presenter. The application shows real dialogs; tests install a recorder that
// captures what would be shown and answers questions, so no test ever blocks on a dialog.
#include <QMessageBox>
#include <QString>

enum class MessageKind {
    Box,          // a message box (information, warning, error, question)
    ErrorDialog,  // the detailed error dialog with its details pane
    Toast,        // a notice that closes itself
};

struct MessageRequest {
    MessageKind kind = MessageKind::Box;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString details;               // ErrorDialog: the details pane
    bool detailsExpanded = false;  // ErrorDialog: pane open when shown
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int seconds = 0;               // Toast: how long it stays
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the message; returns the button the user chose (Ok for plain notices).
    virtual QMessageBox::StandardButton present(const MessageRequest &request) = 0;
};

// The presenter in use; the application's dialogs unless another was installed.
MessagePresenter &messagePresenter();
// Installs a presenter (not owned); nullptr restores the application's dialogs.
void setMessagePresenter(MessagePresenter *presenter);

// Shorthand for the common shapes; the caption defaults to the application title.
QMessageBox::StandardButton presentMessage(const MessageRequest &request);
void ShowErrorMessage(const QString &caption, const QString &message, const QString &details = {},
                      bool detailsExpanded = false);
void ShowMsgBox(const QString &text, const QString &caption, QMessageBox::Icon icon);
