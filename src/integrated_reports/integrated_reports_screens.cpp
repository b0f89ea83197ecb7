/*
 * Builds the screen's declaration once, in a function-local static on first call; the registration
 * list is likewise built once and holds a copy of it.
 */
#include "integrated_reports/integrated_reports_screens.h"

#include "integrated_reports/integrated_report_form.h"

const ScreenDeclaration &IntegratedReportScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmBB_FORM"), QString(), QStringLiteral("集成报表"),
                                          &NewScreen<TFrmBB_FORM>};
    return screen;
}

const QList<ScreenDeclaration> &IntegratedReportScreens()
{
    static const QList<ScreenDeclaration> screens{IntegratedReportScreen()};
    return screens;
}
