/*
 * Each accessor builds its screen's declaration in a function-local static on the first call and
 * returns that same object afterwards. A declaration ties a form name, an opening action, a
 * caption and a factory for the form class together. The hub carries an action, while the other
 * four leave it empty because they are opened by name. FinanceScreens gathers all five for
 * registration.
 */
#include "finance/finance_screens.h"

#include "finance/charge_item_analysis_form.h"
#include "finance/fee_offsets_form.h"
#include "finance/finance_hub_form.h"
#include "finance/receipt_audit_form.h"
#include "finance/receipt_books_form.h"

const ScreenDeclaration &FinanceHubScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_CWXX"), ModuleAction::ZH_CWXX,
                                          QStringLiteral("财务信息管理"), &NewScreen<TFrm_CWXX>};
    return screen;
}

const ScreenDeclaration &ChargeItemAnalysisScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_fycx"), QString(), QStringLiteral("收费项目分析"),
                                          &NewScreen<TFrm_FYCX>};
    return screen;
}

const ScreenDeclaration &FeeOffsetsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_czxx"), QString(), QStringLiteral("医院冲帐信息"),
                                          &NewScreen<Tfrm_czxx>};
    return screen;
}

const ScreenDeclaration &ReceiptAuditScreen()
{
    // Tfrm_pjjh's constructor reads this declaration back for its object name and window title, so
    // changing either text here changes the form as well.
    static const ScreenDeclaration screen{QStringLiteral("frm_pjjh"), QString(), QStringLiteral("医院稽核管理"),
                                          &NewScreen<Tfrm_pjjh>};
    return screen;
}

const ScreenDeclaration &ReceiptBooksScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZYSF_PJGL00"), QString(),
                                          QStringLiteral("医院票据领用管理"), &NewScreen<TfrmZYSF_PJGL00>};
    return screen;
}

const QList<ScreenDeclaration> &FinanceScreens()
{
    // Calling the accessors builds each declaration before it is copied in, so the list does not
    // depend on initialization order.
    static const QList<ScreenDeclaration> screens{FinanceHubScreen(), ChargeItemAnalysisScreen(), FeeOffsetsScreen(),
                                                  ReceiptAuditScreen(), ReceiptBooksScreen()};
    return screens;
}
