/*
 * Describes the area's two screens for registration; each description is a function-local static,
 * built at the first call, so the initialisation order of the source files does not matter.
 */
#include "medical_info/medical_info_screens.h"

#include "medical_info/medical_hub_form.h"
#include "medical_info/ward_analysis_form.h"

const ScreenDeclaration &MedicalInfoHubScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_Ylxx"), ModuleAction::ZH_YLXX, QStringLiteral("医疗信息管理"),
                                          &NewScreen<TFrm_YLXX>};
    return screen;
}

const ScreenDeclaration &WardAnalysisScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_zyfx"), QString(), QStringLiteral("住院病人分析"),
                                          &NewScreen<TFrm_zyfx>};
    return screen;
}

const QList<ScreenDeclaration> &MedicalInfoScreens()
{
    // The list holds copies, and calling both functions here builds the originals first if needed.
    static const QList<ScreenDeclaration> screens{MedicalInfoHubScreen(), WardAnalysisScreen()};
    return screens;
}
