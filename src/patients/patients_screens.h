#pragma once
// The screens of the patient area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 病人信息, Tfrm_brxx: opened by the main window's action ZH_BRXX.
const ScreenDeclaration &PatientHubScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &PatientScreens();
