#include "controls/number_texts.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "controls/conversion_error.h"
#include "data/exact_number.h"
#include "session/message_service.h"

namespace {

// Decimal digits of |v| to 15 significant places, as the Windows program read a double before
// formatting it: digits without leading zeros and the power of ten of the first digit.
struct DecimalDigits {
    QString digits;
    int exponent = 0;
};

DecimalDigits decimalDigits(double v)
{
    const QString e = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde±xx
    const qsizetype mark = e.indexOf(u'e');
    DecimalDigits d;
    d.digits = e.left(mark).remove(u'.');
    d.exponent = e.mid(mark + 1).toInt();
    return d;
}

// Fixed-point text of v with `decimals` places, halves rounded away from zero; with
// `trimZeros` the places become "at most" (the pattern "0.##").
QString fixedText(double v, int decimals, bool trimZeros)
{
    const DecimalDigits d = decimalDigits(v);
    // The leading digits that survive, read as a count of 10^-decimals.
    const int keep = d.exponent + 1 + decimals;
    QString kept;
    bool roundUp = false;
    if (keep >= 0) {
        kept = d.digits.left(keep);
        while (kept.size() < keep)
            kept += u'0';
        roundUp = keep < d.digits.size() && d.digits.at(keep) >= u'5';
    }
    // Add one unit in the last place when rounding up.
    if (roundUp) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == u'9')
            kept[i--] = u'0';
        if (i >= 0)
            kept[i] = QChar(kept.at(i).unicode() + 1);
        else
            kept.prepend(u'1');
    }
    while (kept.size() < decimals + 1)
        kept.prepend(u'0');
    QString intPart = kept.left(kept.size() - decimals);
    QString fraction = kept.right(decimals);
    while (intPart.size() > 1 && intPart.at(0) == u'0')
        intPart.remove(0, 1);
    if (trimZeros) {
        while (!fraction.isEmpty() && fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    const bool zero = std::all_of(kept.cbegin(), kept.cend(), [](QChar c) { return c == u'0'; });
    QString out = (v < 0 && !zero) ? QStringLiteral("-") : QString();
    out += intPart;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

const QString kCapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Units from the last digit (cents) backwards.
const QString kCapitalUnits = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
const double kLargestAmount = 9999999999999.99;

}  // namespace

QString FormatRounded(double number)
{
    // In extended precision, as the Windows program computed it. Adding 0.0 turns -0 into 0.
    const double rounded = double(std::rint((static_cast<long double>(number) + 0.00499L) * 100) / 100) + 0.0;
    return QString::number(rounded, 'g', 15);
}

QString FormatNumberText(const QString &number, int mode)
{
    if (number.trimmed().isEmpty())
        return number;
    bool ok = false;
    const double v = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QString();
    return fixedText(v, 2, mode != 2).trimmed();
}

double SumFieldValues(QSqlQuery &query, const QString &fieldName)
{
    // Summed exactly (doubles as their shortest decimal text, so 0.1 adds as 0.1); only the
    // result becomes a double.
    ExactNumber sum;
    bool more = query.at() == QSql::BeforeFirstRow ? query.next() : query.first();
    while (more) {
        const QVariant v = query.value(fieldName);
        if (!v.isNull()) {
            const std::optional<ExactNumber> n = ExactNumber::fromVariant(v);
            if (!n)
                throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
            sum += *n;
        }
        more = query.next();
    }
    return sum.toDouble();
}

QString AmountToChineseCapitals(double amount)
{
    const double v = FormatRounded(std::fabs(amount)).toDouble();
    if (!(v <= kLargestAmount)) {  // NaN and infinity overflow as well
        ShowError(QStringLiteral("金额溢出."));
        return QString();
    }
    if (v == 0)
        return QStringLiteral("零元");
    const QString d = QString::number(std::llround(v * 100));
    const qsizetype n = d.size();
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        const int digit = d.at(i).unicode() - u'0';
        const QChar unit = kCapitalUnits.at(n - 1 - i);
        if (digit != 0) {
            r += kCapitalDigits.at(digit);
            r += unit;
        } else if (unit == u'亿' || unit == u'万' || unit == u'元') {
            if (r.endsWith(u'零'))
                r.chop(1);
            if (!r.endsWith(u'亿') || unit == u'元') {
                r += unit;
                r += u'零';
            } else {
                r += u'零';
            }
        } else if (unit == u'分') {
            if (r.endsWith(u'零'))
                r.chop(1);
            r += u'整';
        } else if (!r.endsWith(u'零')) {
            r += u'零';
        }
    }
    return r;
}
