/*
 * Describes each audit-log viewer by form name, menu action, title and a function that makes the
 * form. The descriptions are function-local statics, built on the first call, so the list at the
 * end can be put together from them without depending on the order in which source files are
 * initialised.
 */
#include "audit_logs/audit_logs_screens.h"

#include "audit_logs/fee_category_log.h"
#include "audit_logs/operation_log.h"
#include "audit_logs/statistics_log.h"

const ScreenDeclaration &OperationLogScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmMzSf_BrXxCzRz"), ModuleAction::ZH_XTCZRZ,
                                          QStringLiteral("操作日志查询"), &NewScreen<TFrmMzSf_BrXxCzRz>};
    return screen;
}

const ScreenDeclaration &FeeCategoryLogScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmMZSF_BRFBXG_CX"), ModuleAction::ZH_BRCZRZ,
                                          QStringLiteral("费别修改日志查询"), &NewScreen<TfrmMZSF_BRFBXG_CX>};
    return screen;
}

const ScreenDeclaration &StatisticsLogScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_TJRZCX"), ModuleAction::ZH_TJRZCX,
                                          QStringLiteral("统计日志查询"), &NewScreen<TFrmZH_TJRZCX>};
    return screen;
}

const QList<ScreenDeclaration> &AuditLogScreens()
{
    // The list holds its own copies of the declarations.
    static const QList<ScreenDeclaration> screens{OperationLogScreen(), FeeCategoryLogScreen(), StatisticsLogScreen()};
    return screens;
}
