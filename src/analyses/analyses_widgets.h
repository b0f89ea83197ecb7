#pragma once
// Small builders the analyses screens share for their controls and grid columns.
#include <QLatin1String>
#include <QString>

#include "controls/named_widget.h"
#include "reporting/data_grid.h"

