/*
 * Describes the screens of the daily-report area as data, each pairing a name and a title with a
 * NewScreen function for its form class. Each accessor builds its declaration on the first call
 * and returns the same object afterwards, which avoids depending on the initialization order of
 * globals in different files. DailyReportScreens calls the accessors and gathers the results into
 * one list for registration.
 */
#include "daily_report/daily_report_screens.h"

#include "daily_report/bed_list_form.h"
#include "daily_report/cashier_handin_form.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/operation_list_form.h"
#include "daily_report/trend_chart_form.h"

const ScreenDeclaration &DirectorDailyReportScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_YZRB"), ModuleAction::ZH_YZRB, QStringLiteral("院长日报"),
                                          &NewScreen<TFrm_YZRB>};
    return screen;
}

const ScreenDeclaration &BedListScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_cwmx"), QString(), QStringLiteral("病区床位使用详细信息"),
                                          &NewScreen<TFrm_cwmx>};
    return screen;
}

const ScreenDeclaration &OperationListScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_ssmx"), QString(), QStringLiteral("手术例数明细"),
                                          &NewScreen<Tfrm_ssmx>};
    return screen;
}

const ScreenDeclaration &InpatientHandinScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_jkmx"), QString(), QStringLiteral("住院收费员缴款明细"),
                                          &NewScreen<Tfrm_jkmx>};
    return screen;
}

const ScreenDeclaration &OutpatientHandinScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_jkmxmz"), QString(), QStringLiteral("门诊收费员缴款明细"),
                                          &NewScreen<Tfrm_jkmxmz>};
    return screen;
}

const ScreenDeclaration &TrendChartScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_rbzst"), QString(), QStringLiteral("指标走势图"),
                                          &NewScreen<Tfrm_rbzst>};
    return screen;
}

const QList<ScreenDeclaration> &DailyReportScreens()
{
    // The list holds copies, so an entry has a different address from the object its accessor
    // returns; compare screens by name, not by pointer. A new screen needs its accessor added here
    // as well, or it will be absent from the list.
    static const QList<ScreenDeclaration> screens{DirectorDailyReportScreen(), BedListScreen(), OperationListScreen(),
                                                  InpatientHandinScreen(), OutpatientHandinScreen(), TrendChartScreen()};
    return screens;
}
