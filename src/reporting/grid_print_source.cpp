#include "reporting/grid_print_source.h"

#include <QLocale>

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

QString formatDisplayNumber(double value, const QString &format)
{
    if (format.isEmpty())
        return QLocale::c().toString(value, 'g', 15);
    if (format.endsWith(u'%'))
        return formatDisplayNumber(value * 100, format.chopped(1)) + u'%';
    const qsizetype dot = format.indexOf(u'.');
    int minDecimals = 0;
    int maxDecimals = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < format.size(); ++i) {
            if (format[i] == u'0')
                minDecimals = ++maxDecimals;
            else if (format[i] == u'#')
                ++maxDecimals;
            else
                break;
        }
    }
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') - 1 > minDecimals)
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A value that rounds to zero shows no sign.
    if (text.startsWith(u'-') && text.count(u'0') + text.count(u'.') == text.size() - 1)
        text.remove(0, 1);
    if (format.left(dot < 0 ? format.size() : dot).contains(u',')) {
        const bool negative = text.startsWith(u'-');
        qsizetype intEnd = text.indexOf(u'.');
        if (intEnd < 0)
            intEnd = text.size();
        for (qsizetype i = intEnd - 3; i > (negative ? 1 : 0); i -= 3)
            text.insert(i, u',');
    }
    return text;
}
