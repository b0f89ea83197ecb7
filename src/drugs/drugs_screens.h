#pragma once
// The screens of the drug area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 药品管理, TFrm_Ypxx: the drug hub, opened by the main window's action ZH_YPXX.
const ScreenDeclaration &DrugHubScreen();
// 退药信息, Tfrm_tycx, and 药房药品收入统计, TfrmYF_BQSLTJ: opened by the drug hub by name.
const ScreenDeclaration &ReturnedDrugsScreen();
const ScreenDeclaration &WardDrugIncomeScreen();
// 药品销售排名 by day, TFrm_ypsh, and by month, TFrm_ypsh_ys: opened by the hub behind its reviewers.
const ScreenDeclaration &DailyRankingScreen();
const ScreenDeclaration &MonthlyRankingScreen();
// 药品双十排名统计, TfrmZH_YPSSPMTJ, and 特殊药品销售统计, TfrmYK_TSYPXXTJ: opened by the hub behind its reviewers.
const ScreenDeclaration &DrugTopNScreen();
const ScreenDeclaration &SpecialDrugSalesScreen();
// 门诊处方详细信息, TFrm_zdcfmx: the largest prescriptions, opened anew by name (the daily report).
const ScreenDeclaration &LargestPrescriptionsScreen();

// 门诊无效处方统计, TFrmYS_WXCFTJ: opened by the main window's action ZH_WXCFTJ.
const ScreenDeclaration &InvalidPrescriptionsScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DrugScreens();
