/*
 * Keeps the two screen declarations, their list and the replaceable grid printer in function-local
 * statics, each built on its first use, so static initialisers elsewhere can call these functions
 * in any order. The list holds copies of the declarations and builds them itself when nobody has
 * asked for them yet. Printing looks up the shared runner at each call, so a replacement takes
 * effect from the next print on.
 */
#include "diseases/diseases_screens.h"

#include <utility>

#include "diseases/disease_classes_form.h"
#include "diseases/disease_counts_form.h"

const ScreenDeclaration &DiseaseClassesScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FRMWH_ICDJBFL"), ModuleAction::ZH_ICDJBFL,
                                          QStringLiteral("ICD疾病分类维护"), &NewScreen<TFRMWH_ICDJBFL>};
    return screen;
}

const ScreenDeclaration &DepartmentDiseaseCountsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_MZKSJBTJ"), ModuleAction::ZH_JBFLCX,
                                          QStringLiteral("科室疾病分类统计"), &NewScreen<TFrmZH_MZKSJBTJ>};
    return screen;
}

const QList<ScreenDeclaration> &DiseaseScreens()
{
    static const QList<ScreenDeclaration> screens{DiseaseClassesScreen(), DepartmentDiseaseCountsScreen()};
    return screens;
}

namespace {
DiseaseGridReportRunner &gridReportRunner()
{
    static DiseaseGridReportRunner runner;
    return runner;
}
}  // namespace

DiseaseGridReportRunner setDiseaseGridReportRunner(DiseaseGridReportRunner runner)
{
    return std::exchange(gridReportRunner(), std::move(runner));
}

void RunDiseaseGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)
{
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (gridReportRunner())
        gridReportRunner()(grid, texts, parent);
    else
        PrintGridReport(grid, texts, parent);
}
