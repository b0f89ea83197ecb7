#pragma once
// The screens of the finance area, each declared once (see kit/screen_declaration.h), and the
// modules of the finance hub's launch column.
#include <QLatin1String>
#include <QList>

#include "kit/screen_declaration.h"

// The finance hub's modules (XT_XTMK00 MKNBMC), the actions of its launch column.
namespace FinanceModule {
inline constexpr QLatin1String ZH_QYSRFX{"ZH_QYSRFX"};  // 全院收入分析
inline constexpr QLatin1String ZH_MZFYFX{"ZH_MZFYFX"};  // 门诊费用分析
inline constexpr QLatin1String ZH_YYJHGL{"ZH_YYJHGL"};  // 医院稽核管理
inline constexpr QLatin1String ZH_PJGLXX{"ZH_PJGLXX"};  // 票据管理信息
inline constexpr QLatin1String ZH_FYCXXX{"ZH_FYCXXX"};  // 费用冲销信息
inline constexpr QLatin1String ZH_SFXMFX{"ZH_SFXMFX"};  // 收费项目分析
}  // namespace FinanceModule

// 财务管理, TFrm_CWXX: opened by the main window's action ZH_CWXX.
const ScreenDeclaration &FinanceHubScreen();
// The screens the hub opens by name.
const ScreenDeclaration &ChargeItemAnalysisScreen();  // Frm_fycx
const ScreenDeclaration &FeeOffsetsScreen();          // frm_czxx
const ScreenDeclaration &ReceiptAuditScreen();        // frm_pjjh
const ScreenDeclaration &ReceiptBooksScreen();        // frmZYSF_PJGL00

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &FinanceScreens();
