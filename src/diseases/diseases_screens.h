#pragma once
// The screens of the diseases area opened by name (see kit/screen_declaration.h), and the one
// way they hand a grid to the grid printer.
#include <QList>

#include <functional>

#include "kit/screen_declaration.h"
#include "reporting/grid_printer.h"

// "ICD疾病分类维护".
const ScreenDeclaration &DiseaseClassesScreen();
// "科室疾病分类统计".
const ScreenDeclaration &DepartmentDiseaseCountsScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DiseaseScreens();

// The grid printer as the screens open it (PrintGridReport); a test puts its own in place.
using DiseaseGridReportRunner =
    std::function<void(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)>;
// Returns the runner installed before; an empty runner restores PrintGridReport.
DiseaseGridReportRunner setDiseaseGridReportRunner(DiseaseGridReportRunner runner);
void RunDiseaseGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent);
