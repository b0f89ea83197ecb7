// The screen classes that the main window opens by name, and the input-edit hooks of the base
// forms. Each screen is registered here as its area provides it; a name without a class tells
// the user so when it is opened.
#include "app/screen_registrations.h"

#include "controls/input_edit.h"
#include "daily_report/daily_report_form.h"
#include "controls/input_settings.h"
#include "frame/about_box.h"
#include "kit/base_forms.h"
#include "frame/main_window.h"
#include "kit/screen_registry.h"

namespace {

void RegisterApplicationScreens()
{
    RegisterScreenClass<TfrmAbout>(QStringLiteral("TfrmAbout"));
    RegisterScreenClass<TfrmZH_SysParams>(QStringLiteral("TfrmZH_SysParams"));
    RegisterScreenClass<TFrm_YZRB>(QStringLiteral("TFrm_YZRB"));
}

}  // namespace

void InstallApplicationScreens()
{
    setScreenRegistration(&RegisterApplicationScreens);
    setInputEditPrefsHook([](QWidget *edit) {
        if (auto *input = qobject_cast<TInputEditBDE *>(edit))
            ApplyInputEditPrefs(input);
    });
    setInputPrefsLoader(&LoadInputPrefs);
}
