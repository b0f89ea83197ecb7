#include "grid_print_source.h"

#include <algorithm>

QStringList GridPrintSource::titleLevels(const QString &title) { return title.split(u'|'); }

int GridPrintSource::titleDepth() const
{
    int depth = 0;
    for (const GridPrintColumn &c : columns)
        depth = std::max(depth, int(titleLevels(c.title).size()));
    return depth;
}

bool GridPrintSource::hasFooter() const
{
    return std::any_of(columns.cbegin(), columns.cend(), [](const GridPrintColumn &c) { return !c.footerText.isEmpty(); });
}
