/*
 * Declares the analyses area's screens as data: a form name, a module action, a caption and a
 * factory that makes the form. Each accessor holds its declaration in a function-local static, so
 * it is built on the first call and the returned reference stays valid until the program ends. The
 * three income screens take name and caption from the form class, the same functions its
 * constructor uses, so declaration and window agree.
 */
#include "analyses/analyses_screens.h"

#include "analyses/income_comparison_form.h"
#include "analyses/patient_fee_form.h"
#include "analyses/visit_statistics_form.h"

// The three income comparisons are one form; it names its kinds itself.
using IncomeComparisonKind = TfrmZH_SRTBFX::Kind;

const ScreenDeclaration &DepartmentIncomeComparisonScreen()
{
    // The factory lambda fixes the kind, because the form's constructor needs one; the two screens
    // below without a kind use NewScreen instead.
    static const ScreenDeclaration screen{
        TfrmZH_SRTBFX::formNameOf(IncomeComparisonKind::Department), ModuleAction::ZH_KSSRTBFX,
        TfrmZH_SRTBFX::captionOf(IncomeComparisonKind::Department),
        [] { return new TfrmZH_SRTBFX(IncomeComparisonKind::Department); }};
    return screen;
}

const ScreenDeclaration &OutpatientPersonalIncomeComparisonScreen()
{
    static const ScreenDeclaration screen{
        TfrmZH_SRTBFX::formNameOf(IncomeComparisonKind::OutpatientPersonal), ModuleAction::ZH_GRSRTBFX,
        TfrmZH_SRTBFX::captionOf(IncomeComparisonKind::OutpatientPersonal),
        [] { return new TfrmZH_SRTBFX(IncomeComparisonKind::OutpatientPersonal); }};
    return screen;
}

const ScreenDeclaration &InpatientPersonalIncomeComparisonScreen()
{
    static const ScreenDeclaration screen{
        TfrmZH_SRTBFX::formNameOf(IncomeComparisonKind::InpatientPersonal), ModuleAction::ZH_GRSRTBFX_ZY,
        TfrmZH_SRTBFX::captionOf(IncomeComparisonKind::InpatientPersonal),
        [] { return new TfrmZH_SRTBFX(IncomeComparisonKind::InpatientPersonal); }};
    return screen;
}

const ScreenDeclaration &VisitStatisticsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_BRJZTJ"), ModuleAction::ZH_JZCXTJ,
                                          QStringLiteral("就诊统计"), &NewScreen<TFrmZH_BRJZTJ>};
    return screen;
}

const ScreenDeclaration &PatientFeeQueryScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_BRFYCX"), QString(), QStringLiteral("病人费用信息查询"),
                                          &NewScreen<TFrmZH_BRFYCX>};
    return screen;
}

const QList<ScreenDeclaration> &AnalysesScreens()
{
    // The list holds copies of the declarations, so its elements have other addresses than the
    // objects the single accessors return.
    static const QList<ScreenDeclaration> screens{
        DepartmentIncomeComparisonScreen(), OutpatientPersonalIncomeComparisonScreen(),
        InpatientPersonalIncomeComparisonScreen(), VisitStatisticsScreen(), PatientFeeQueryScreen()};
    return screens;
}
