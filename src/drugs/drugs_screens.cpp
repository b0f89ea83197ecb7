/*
 * Declares screens of the drug area and gathers the area's list for registration. Each function
 * builds its declaration on the first call, from form name, module action, caption and a NewScreen
 * factory, and then returns a reference to that same object. DrugScreens calls them all, so
 * nothing depends on the order in which source files initialise their globals.
 */
#include "drugs/drugs_screens.h"

#include "drugs/daily_ranking_form.h"
#include "drugs/drug_hub_form.h"
#include "drugs/invalid_prescriptions_form.h"
#include "drugs/prescription_list_form.h"
#include "drugs/monthly_ranking_form.h"
#include "drugs/returned_drugs_form.h"
#include "drugs/ward_drug_income_form.h"

const ScreenDeclaration &DrugHubScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_Ypxx"), ModuleAction::ZH_YPXX, QStringLiteral("药品信息管理"),
                                          &NewScreen<TFrm_Ypxx>};
    return screen;
}

const ScreenDeclaration &ReturnedDrugsScreen()
{
    // The drug hub opens this screen by its form name, so the text must agree with the one used
    // there.
    static const ScreenDeclaration screen{QStringLiteral("frm_tycx"), QString(), QStringLiteral("退药信息"),
                                          &NewScreen<Tfrm_tycx>};
    return screen;
}

const ScreenDeclaration &WardDrugIncomeScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmYF_BQSLTJ"), QString(), QStringLiteral("药房药品收入统计"),
                                          &NewScreen<TfrmYF_BQSLTJ>};
    return screen;
}

const ScreenDeclaration &DailyRankingScreen()
{
    // Form name and caption are taken from the form class's own Member(), which keeps the
    // declaration and the form in step.
    static const ScreenDeclaration screen{TFrm_ypsh::Member().formName, QString(), TFrm_ypsh::Member().caption,
                                          &NewScreen<TFrm_ypsh>};
    return screen;
}

const ScreenDeclaration &MonthlyRankingScreen()
{
    static const ScreenDeclaration screen{TFrm_ypsh_ys::Member().formName, QString(), TFrm_ypsh_ys::Member().caption,
                                          &NewScreen<TFrm_ypsh_ys>};
    return screen;
}

const ScreenDeclaration &LargestPrescriptionsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_zdcfmx"), QString(), QStringLiteral("门诊处方详细信息"),
                                          &NewScreen<TFrm_zdcfmx>};
    return screen;
}

const ScreenDeclaration &InvalidPrescriptionsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmYS_WXCFTJ"), ModuleAction::ZH_WXCFTJ,
                                          QStringLiteral("无效门诊处方统计"), &NewScreen<TFrmYS_WXCFTJ>};
    return screen;
}

const QList<ScreenDeclaration> &DrugScreens()
{
    // A screen left out here is not in the area's registration. The list holds copies, so an
    // entry's address differs from that of the object its function returns; compare form names,
    // not pointers.
    static const QList<ScreenDeclaration> screens{DrugHubScreen(), ReturnedDrugsScreen(), WardDrugIncomeScreen(), DailyRankingScreen(), MonthlyRankingScreen(), DrugTopNScreen(), SpecialDrugSalesScreen(), LargestPrescriptionsScreen(), InvalidPrescriptionsScreen()};
    return screens;
}
