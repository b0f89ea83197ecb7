#include "daily_report/daily_report_screens.h"

#include "daily_report/daily_report_form.h"

const ScreenDeclaration &DirectorDailyReportScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_YZRB"), ModuleAction::ZH_YZRB, QStringLiteral("院长日报"),
                                          &NewScreen<TFrm_YZRB>};
    return screen;
}

const QList<ScreenDeclaration> &DailyReportScreens()
{
    static const QList<ScreenDeclaration> screens{DirectorDailyReportScreen()};
    return screens;
}
