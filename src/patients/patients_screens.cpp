/*
 * Keeps the hub's declaration and the area's list in function-local statics, built on first call
 * and returned by reference for the program's lifetime.
 */
#include "patients/patients_screens.h"

#include "patients/patient_hub.h"

const ScreenDeclaration &PatientHubScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_BRXX"), ModuleAction::ZH_BRXX, QStringLiteral("病人信息管理"),
                                          &NewScreen<Tfrm_brxx>};
    return screen;
}

const QList<ScreenDeclaration> &PatientScreens()
{
    static const QList<ScreenDeclaration> screens{PatientHubScreen()};
    return screens;
}
