#include "analyses/analyses_screens.h"

#include <utility>

#include "analyses/income_comparison_form.h"
#include "analyses/patient_fee_form.h"
#include "analyses/visit_statistics_form.h"

const ScreenDeclaration &DepartmentIncomeComparisonScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZH_KSSRTBFX"), ModuleAction::ZH_KSSRTBFX,
                                          QStringLiteral("科室收入同比分析"),
                                          [] { return new TfrmZH_SRTBFX(TfrmZH_SRTBFX::Kind::Department); }};
    return screen;
}

const ScreenDeclaration &OutpatientPersonalIncomeComparisonScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZH_GRSRTBFX"), ModuleAction::ZH_GRSRTBFX,
                                          QStringLiteral("门诊个人收入同比分析"),
                                          [] { return new TfrmZH_SRTBFX(TfrmZH_SRTBFX::Kind::OutpatientPersonal); }};
    return screen;
}

const ScreenDeclaration &InpatientPersonalIncomeComparisonScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_GSRTBFX_ZY"), ModuleAction::ZH_GRSRTBFX_ZY,
                                          QStringLiteral("住院个人收入同比分析"),
                                          [] { return new TfrmZH_SRTBFX(TfrmZH_SRTBFX::Kind::InpatientPersonal); }};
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
    static const QList<ScreenDeclaration> screens{
        DepartmentIncomeComparisonScreen(), OutpatientPersonalIncomeComparisonScreen(),
        InpatientPersonalIncomeComparisonScreen(), VisitStatisticsScreen(), PatientFeeQueryScreen()};
    return screens;
}

namespace {
GridReportRunner &gridReportRunner()
{
    static GridReportRunner runner;
    return runner;
}
}  // namespace

GridReportRunner setGridReportRunner(GridReportRunner runner)
{
    return std::exchange(gridReportRunner(), std::move(runner));
}

void RunGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)
{
    if (gridReportRunner())
        gridReportRunner()(grid, texts, parent);
    else
        PrintGridReport(grid, texts, parent);
}
