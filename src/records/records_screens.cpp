/*
 * Each declaration sits in a function-local static that is built on the first call, so the list
 * can be put together from the other two without depending on the initialisation order of source
 * files.
 */
#include "records/records_screens.h"

#include "records/doctor_browser_form.h"
#include "records/record_browser_form.h"

const ScreenDeclaration &RecordBrowserScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZs_ZyBrll"), QString(), QStringLiteral("病人病历浏览"),
                                          &NewScreen<TfrmZs_ZyBrll>};
    return screen;
}

const ScreenDeclaration &DoctorBrowserScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_zyys"), QString(), QStringLiteral("医生信息"),
                                          &NewScreen<TFrm_zyys>};
    return screen;
}

const QList<ScreenDeclaration> &RecordScreens()
{
    static const QList<ScreenDeclaration> screens{RecordBrowserScreen(), DoctorBrowserScreen()};
    return screens;
}
