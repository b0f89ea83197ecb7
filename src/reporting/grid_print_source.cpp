/*
 * Turns numbers into the texts that grid, print and export show, and answers simple questions
 * about a print source's titles and footers. A display format is parsed into decimals, grouping
 * and percent, and the exact and the floating-point overloads then share one formatting step.
 * DisplayNumberLength reads the same parsed format to bound a text's length without building it,
 * so both must change together.
 */
#include "reporting/grid_print_source.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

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

namespace {

struct DisplayFormat {
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool percent = false;
};

DisplayFormat readDisplayFormat(QString format)
{
    DisplayFormat f;
    // "0.0#" gives at least 1 and at most 2 decimals. A "0" after a "#" raises the minimum as
    // well, so "0.#0" always shows 2. A comma counts only before the point.
    f.percent = format.endsWith(u'%');
    if (f.percent)
        format.chop(1);
    const qsizetype dot = format.indexOf(u'.');
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < format.size(); ++i) {
            if (format[i] == u'0')
                f.minDecimals = ++f.maxDecimals;
            else if (format[i] == u'#')
                ++f.maxDecimals;
            else
                break;
        }
    }
    f.grouping = format.left(dot < 0 ? format.size() : dot).contains(u',');
    return f;
}

QString formatted(const ExactNumber &value, const DisplayFormat &f)
{
    // Percent moves the point two places first: 0.125 with "0.0%" gives "12.5%".
    const QString text = (f.percent ? value.shifted(2) : value).toText(f.minDecimals, f.maxDecimals, f.grouping);
    return f.percent ? text + u'%' : text;
}

}  // namespace

QString formatDisplayNumber(const ExactNumber &value, const QString &format)
{
    return format.isEmpty() ? value.toString() : formatted(value, readDisplayFormat(format));
}

QString formatDisplayNumber(double value, const QString &format)
{
    if (format.isEmpty() || !std::isfinite(value))
        return QLocale::c().toString(value, 'g', 15);
    const DisplayFormat f = readDisplayFormat(format);
    // The binary value rounded to the places shown; the digits are exact from there on.
    const std::optional<ExactNumber> shown = ExactNumber::fromText(QString::number(f.percent ? value * 100 : value, 'f', f.maxDecimals));
    // The value was multiplied by 100 above, so percent is switched off here and the sign added by
    // hand; otherwise it would be scaled twice.
    DisplayFormat plain = f;
    plain.percent = false;
    const QString text = shown ? formatted(*shown, plain) : QLocale::c().toString(value, 'g', 15);
    return f.percent ? text + u'%' : text;
}

DisplayNumberLength::DisplayNumberLength(const QString &format) : m_asWritten(format.isEmpty())
{
    const DisplayFormat f = readDisplayFormat(format);
    m_maxDecimals = f.maxDecimals;
    m_grouping = f.grouping;
    m_percent = f.percent;
}

int DisplayNumberLength::atMost(bool negative, int wholeDigits, int scale) const
{
    if (m_asWritten)
        return int(negative) + std::max(1, wholeDigits) + (scale > 0 ? 1 + scale : 0);
    // -1234567.891 with "#,##0.00" has 7 whole digits, 8 with a possible carry: sign 1, digits 8,
    // commas 2, decimals 3 make 14, while the real text has 13 characters.
    const int shift = m_percent ? 2 : 0;
    int whole = wholeDigits + shift;
    if (scale - shift > m_maxDecimals)  // rounding may carry into a new place
        ++whole;
    whole = std::max(1, whole);
    return int(negative) + whole + (m_grouping ? (whole - 1) / 3 : 0) + (m_maxDecimals > 0 ? 1 + m_maxDecimals : 0)
           + int(m_percent);
}

std::optional<QString> formatCellNumber(const QVariant &value, const QString &format)
{
    // The type decides: text "12.5" without a format reads "12.50", while a double without one
    // keeps QVariant's own text.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (const std::optional<ExactNumber> n = ExactNumber::fromVariant(value))
            return formatDisplayNumber(*n, format.isEmpty() ? ExactNumberDefaultFormat : format);
        return std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float:
        return format.isEmpty() ? value.toString() : formatDisplayNumber(value.toDouble(), format);
    default:
        if (const std::optional<ExactNumber> n = ExactNumber::fromVariant(value))  // integers
            return formatDisplayNumber(*n, format);
        return std::nullopt;
    }
}
