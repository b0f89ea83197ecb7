/*
 * Pairs the form name and title of each of the four income screens with the NewScreen
 * instantiation of its form class, and gathers the declarations in one list. They are local
 * statics built on the first call, so IncomeScreens can call the other functions without relying
 * on an order of static initialisation.
 */
#include "income/income_screens.h"

#include "income/charge_item_summary_form.h"
#include "income/daily_fee_report_form.h"
#include "income/doctor_workload_form.h"
#include "income/hospital_income_form.h"

const ScreenDeclaration &HospitalIncomeStatisticsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frm_sltj"), QString(), QStringLiteral("全院收入统计"),
                                          &NewScreen<Tfrm_sltj>};
    return screen;
}

const ScreenDeclaration &DailyFeeReportScreen()
{
    // The title is the same as that of frm_sltj, so only the form name tells the two declarations
    // apart.
    static const ScreenDeclaration screen{QStringLiteral("frm_sltj_hz"), QString(), QStringLiteral("全院收入统计"),
                                          &NewScreen<Tfrm_sltj_hz>};
    return screen;
}

const ScreenDeclaration &DoctorWorkloadScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_GZLTJ0"), ModuleAction::ZH_YSGZLTJ,
                                          QStringLiteral("医生工作量统计"), &NewScreen<TfrmZH_GZLTJ0>};
    return screen;
}

const ScreenDeclaration &ChargeItemSummaryScreen()
{
    // An ordinary window centred on the main window, not a child of its frame.
    static const ScreenDeclaration screen{QStringLiteral("frmZH_SFXMHZ"), ModuleAction::ZH_SFXMTJ,
                                          QStringLiteral("收费项目汇总"), &NewScreen<TfrmZH_SFXMHZ>,
                                          ScreenPlacement::Window};
    return screen;
}

const QList<ScreenDeclaration> &IncomeScreens()
{
    // The list holds copies: its elements equal the functions' statics but have other addresses.
    static const QList<ScreenDeclaration> screens{HospitalIncomeStatisticsScreen(), DailyFeeReportScreen(),
                                                  DoctorWorkloadScreen(), ChargeItemSummaryScreen()};
    return screens;
}
