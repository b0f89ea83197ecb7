#pragma once
// The integrated-report screen, declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 集成报表, TFrmBB_FORM: opened from the report menu's "集成报表" entry by its form name; no
// module action of its own.
const ScreenDeclaration &IntegratedReportScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &IntegratedReportScreens();
