#pragma once
// The screens of the daily-report area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 院长日报, TFrm_YZRB: opened by the main window's action ZH_YZRB.
const ScreenDeclaration &DirectorDailyReportScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DailyReportScreens();
