#pragma once
// The screens of the records area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 病人病历浏览, TfrmZs_ZyBrll: opened by name from the medical-information hub.
const ScreenDeclaration &RecordBrowserScreen();
// 医生信息, TFrm_zyys: opened by name from the patient hub.
const ScreenDeclaration &DoctorBrowserScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &RecordScreens();
