// Quorvane: the hospital's management query client.
#include "app/screen_registrations.h"
#include "platform/fonts.h"
#include "shell/application.h"
#include "shell/sign_on_state.h"
#include "shell/startup.h"

int main(int argc, char **argv)
{
    QuorvaneApplication app(argc, argv);
    useChineseApplicationFont();
    installChineseTranslations();
    InitSystemGlobals();
    InstallApplicationScreens();
    return RunApplication(defaultStartupSteps());
}
