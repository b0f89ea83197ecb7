#pragma once
// The audit-log viewers, each declared once (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// 操作日志查询, TFrmMzSf_BrXxCzRz: opened by the main window's action ZH_XTCZRZ.
const ScreenDeclaration &OperationLogScreen();
// 费别修改日志查询, TfrmMZSF_BRFBXG_CX: action ZH_BRCZRZ.
const ScreenDeclaration &FeeCategoryLogScreen();
// 统计日志查询, TFrmZH_TJRZCX: action ZH_TJRZCX.
const ScreenDeclaration &StatisticsLogScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &AuditLogScreens();
