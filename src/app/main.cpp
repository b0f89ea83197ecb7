// Quorvane: the hospital's management query client.
#include <QAction>
#include <QTimer>

#include "app/screen_registrations.h"
#include "platform/fonts.h"
#include "frame/application.h"
#include "kit/base_forms.h"
#include "session/sign_on_state.h"
#include "frame/startup.h"

namespace {

// The run script's screenshot presses one module action of the main window once it is up
// (QUORVANE_SCREENSHOT_ACTION, e.g. ZH_YZRB), as the signed-on user would: an action the user
// has no right to stays disabled and nothing opens.
void pressActionWhenShown(const QString &actionName, QObject *owner)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, actionName] {
        QWidget *main = mainForm();
        if (!main || !main->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QAction *action = main->findChild<QAction *>(actionName);
        if (action && action->isEnabled())
            action->trigger();
    });
    timer->start(200);
}

}  // namespace

int main(int argc, char **argv)
{
    QuorvaneApplication app(argc, argv);
    useChineseApplicationFont();
    installChineseTranslations();
    InitSystemGlobals();
    InstallApplicationScreens();
    const QString screenshotAction = qEnvironmentVariable("QUORVANE_SCREENSHOT_ACTION");
    if (!screenshotAction.isEmpty())
        pressActionWhenShown(screenshotAction, &app);
    return RunApplication(defaultStartupSteps());
}
