#pragma once
// The screens of the drug area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 药品管理, TFrm_Ypxx: the drug hub, opened by the main window's action ZH_YPXX.
const ScreenDeclaration &DrugHubScreen();
// 退药信息, Tfrm_tycx, and 药房药品收入统计, TfrmYF_BQSLTJ: opened by the drug hub by name.
const ScreenDeclaration &ReturnedDrugsScreen();
const ScreenDeclaration &WardDrugIncomeScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DrugScreens();
