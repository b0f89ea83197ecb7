#pragma once
// The screens of the daily-report area, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 院长日报, TFrm_YZRB: opened by the main window's action ZH_YZRB.
const ScreenDeclaration &DirectorDailyReportScreen();

// 病区床位使用详细信息, TFrm_cwmx: opened anew by a double click on the bed report.
const ScreenDeclaration &BedListScreen();
// 手术例数明细, Tfrm_ssmx: opened anew from the daily report's operation count.
const ScreenDeclaration &OperationListScreen();
// 住院收费员缴款明细 Tfrm_jkmx and 门诊收费员缴款明细 Tfrm_jkmxmz: opened anew by a double click on
// the payment detail.
const ScreenDeclaration &InpatientHandinScreen();
const ScreenDeclaration &OutpatientHandinScreen();
// 指标走势图, Tfrm_rbzst: one instance, opened from the indicator menu and the chart buttons.
const ScreenDeclaration &TrendChartScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DailyReportScreens();
