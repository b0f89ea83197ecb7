#pragma once
// Small builders the analyses screens share for their controls and grid columns.
#include <QLatin1String>
#include <QString>

#include "reporting/data_grid.h"

// The widget named by its component name, which layouts and rights find it by.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
