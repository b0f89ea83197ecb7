#pragma once
// The screens of the analyses area opened by name (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// "科室收入同比分析", "门诊个人收入同比分析" and "住院个人收入同比分析" (one class, three kinds).
const ScreenDeclaration &DepartmentIncomeComparisonScreen();
const ScreenDeclaration &OutpatientPersonalIncomeComparisonScreen();
const ScreenDeclaration &InpatientPersonalIncomeComparisonScreen();
// "病人就诊统计".
const ScreenDeclaration &VisitStatisticsScreen();
// "病人费用信息查询": no action of the main window; the medical-information hub opens it.
const ScreenDeclaration &PatientFeeQueryScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &AnalysesScreens();
