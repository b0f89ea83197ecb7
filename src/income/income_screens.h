#pragma once
// The screens of the income area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 全院收入统计, Tfrm_sltj and the daily fee report Tfrm_sltj_hz: opened by the finance hub by name.
const ScreenDeclaration &HospitalIncomeStatisticsScreen();
const ScreenDeclaration &DailyFeeReportScreen();
// 医生工作量统计, TfrmZH_GZLTJ0: opened by the main window's action ZH_YSGZLTJ.
const ScreenDeclaration &DoctorWorkloadScreen();
// 收费项目汇总, TfrmZH_SFXMHZ: opened by the main window's action ZH_SFXMTJ.
const ScreenDeclaration &ChargeItemSummaryScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &IncomeScreens();
