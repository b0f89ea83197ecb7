/*
 * Turns database numbers into scaled 64-bit integers and back into text, so that sums and
 * differences are exact integer arithmetic without binary fractions. Values enter through
 * ExactNumber, and one that is missing or does not fit becomes nullopt rather than 0. Rounding
 * happens at the edges: on entry, when text is made, and in the ledger's purchase amount, which
 * follows its own rule for halves.
 */
#include "drug_store/stock_amounts.h"

#include "data/exact_number.h"

namespace {

// The digits of an exact number scaled to `places` decimals (rounded, halves away from zero).
std::optional<qint64> scaledInteger(const ExactNumber &number, int places)
{
    // Rounds first, then moves the point: 1.23456 at 4 places becomes 1.2346 and then 12346. The
    // last rounding leaves a text without decimals, as toLongLong needs; a number beyond 64 bits
    // fails there.
    const QString text = number.rounded(places).shifted(places).rounded(0).toString();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> scaledValue(const QVariant &value, int places)
{
    const std::optional<ExactNumber> number = ExactNumber::fromVariant(value);
    return number ? scaledInteger(*number, places) : std::nullopt;
}

// C++ division cuts toward zero, so a negative quotient with a remainder is lowered by one: -7 / 2
// gives -3 and becomes -4. b must not be 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::optional<Money4> Money4FromValue(const QVariant &value) { return scaledValue(value, 4); }

QString Money4Text(Money4 amount, int decimals)
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const bool negative = amount < 0;
    // Adding 1 before negating keeps the smallest qint64 from overflowing, as it has no positive
    // counterpart. Working on the magnitude also makes halves round away from zero on both sides.
    const quint64 magnitude = negative ? quint64(-(amount + 1)) + 1 : quint64(amount);
    // For 2 decimals step is 100: 1255 gives (1255 + 50) / 100 = 13, shown as "0.13".
    const quint64 units = (magnitude + quint64(step) / 2) / quint64(step);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(units / quint64(scale));
    if (decimals > 0)
        text += u'.' + QString::number(units % quint64(scale)).rightJustified(decimals, u'0');
    // The sign is dropped when the amount rounds to nothing: -40 at 2 decimals gives "0.00", not
    // "-0.00".
    return negative && units != 0 ? u'-' + text : text;
}

QString Money4GeneralText(Money4 amount)
{
    // With four decimals there is always a point, which stops the loop before the whole part:
    // "100.0000" shrinks to "100." and then to "100", never to "1".
    QString text = Money4Text(amount, 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

const std::array<QString, AmountColumnCount> &AmountFieldNames()
{
    // Must keep the order of AmountColumn, since names and amounts are paired by index.
    static const std::array<QString, AmountColumnCount> names{
        QStringLiteral("XYGJJE"), QStringLiteral("XYLSJE"), QStringLiteral("CYGJJE"),
        QStringLiteral("CYLSJE"), QStringLiteral("ZYGJJE"), QStringLiteral("ZYLSJE")};
    return names;
}

ClassAmounts &ClassAmounts::operator+=(const ClassAmounts &other)
{
    for (int c = 0; c < AmountColumnCount; ++c)
        value[c] += other.value[c];
    // A sum is empty only if both sides are. As a new ClassAmounts starts as not empty, a total
    // begun from one never becomes empty.
    empty = empty && other.empty;
    return *this;
}

ClassAmounts ClosingAmounts(const ClassAmounts &opening, const ClassAmounts &in, const ClassAmounts &out)
{
    ClassAmounts closing;
    for (int c = 0; c < AmountColumnCount; ++c)
        closing.value[c] = opening.value[c] + in.value[c] - out.value[c];
    return closing;
}

std::optional<qint64> LedgerPurchaseCents(const QVariant &unitPrice, const QVariant &quantity)
{
    // Price to 6 places and quantity to 4: the product counts 10^-10 yuan, 10^-8 cents.
    const std::optional<qint64> price = scaledValue(unitPrice, 6);
    const std::optional<qint64> count = scaledValue(quantity, 4);
    if (!price || !count)
        return std::nullopt;
    qint64 product = 0;
    // A product beyond 64 bits gives nullopt instead of a wrapped amount.
    if (__builtin_mul_overflow(*price, *count, &product))
        return std::nullopt;
    constexpr qint64 half = 50'000'000;  // 0.5 cent
    constexpr qint64 hair = 4'990;       // 0.0000499 cent
    // The floor makes halves go upward for both signs: -0.125 yuan is -1,250,000,000, plus
    // 50,004,990 is -1,199,995,010, floored to -12 cents. The small extra also lifts amounts just
    // under a half: 1.249996 × 0.1 is 12.49996 cents and becomes 13.
    return floorDiv(product + half + hair, 100'000'000);
}

RunRange RunRange::fromPickers(const QDate &start, const QTime &startTime, const QDate &end, const QTime &endTime)
{
    const QString ymd = QStringLiteral("yyyyMMdd");
    const QString hms = QStringLiteral("HH:mm:ss");
    RunRange range{start.toString(ymd), startTime.toString(hms), end.toString(ymd), endTime.toString(hms)};
    // Comparing the texts gives date order because yyyyMMdd has a fixed width with the year first.
    if (range.endDate < range.startDate)
        std::swap(range.startDate, range.endDate);
    return range;
}
