/*
 * Wraps Qt's event delivery so that an exception from a handler ends in a message box, after which
 * notify returns false and the message loop continues.
 */
#include "frame/application.h"

#include <exception>

#include "session/message_service.h"
#include "session/sign_on_state.h"

QuorvaneApplication::QuorvaneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(AppTitle);
}

bool QuorvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowMsgBox(QString::fromUtf8(e.what()), AppTitle, QMessageBox::Critical);
    } catch (...) {
        ShowMsgBox(QStringLiteral("未知错误"), AppTitle, QMessageBox::Critical);
    }
    return false;
}
