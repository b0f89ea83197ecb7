/*
 * Turns each message into a MessageRequest and passes it to the current presenter: the Show
 * routines fill the request, presentMessage supplies a missing caption, and messagePresenter picks
 * the installed presenter or the built-in dialogs.
 */
#include "message_service.h"

#include <QApplication>

#include "sign_on_state.h"

namespace {

class DialogPresenter final : public MessagePresenter {
public:
    QMessageBox::StandardButton present(const MessageRequest &r) override
    {
        // With no active window the parent is null and the box stands on its own.
        QMessageBox box(r.icon, r.caption, r.text, r.buttons, QApplication::activeWindow());
        if (r.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(r.defaultButton);
        if (!r.details.isEmpty())
            box.setDetailedText(r.details);
        return QMessageBox::StandardButton(box.exec());
    }
};

// Null means the built-in dialogs. An installed presenter must outlive its use here, so install
// nullptr before destroying it.
MessagePresenter *g_presenter = nullptr;

}  // namespace

MessagePresenter &messagePresenter()
{
    static DialogPresenter dialogs;
    return g_presenter ? *g_presenter : dialogs;
}

void setMessagePresenter(MessagePresenter *presenter) { g_presenter = presenter; }

QMessageBox::StandardButton presentMessage(const MessageRequest &request)
{
    // The request is const, so the caption is filled in on a copy.
    MessageRequest r = request;
    if (r.caption.isEmpty())
        r.caption = AppTitle;
    return messagePresenter().present(r);
}

void ShowErrorMessage(const QString &caption, const QString &message, const QString &details, bool detailsExpanded)
{
    MessageRequest r;
    r.kind = MessageKind::ErrorDialog;
    r.icon = QMessageBox::Critical;
    r.caption = caption;
    r.text = message;
    r.details = details;
    r.detailsExpanded = detailsExpanded;
    presentMessage(r);
}

void ShowMsgBox(const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    MessageRequest r;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    presentMessage(r);
}
