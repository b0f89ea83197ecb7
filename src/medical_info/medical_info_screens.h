#pragma once
// The screens of the medical-information area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 医疗信息查询, TFrm_YLXX: opened by the main window's action ZH_YLXX.
const ScreenDeclaration &MedicalInfoHubScreen();
// 住院病人分析, TFrm_zyfx: no action opens it; reachable by its name only.
const ScreenDeclaration &WardAnalysisScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &MedicalInfoScreens();
