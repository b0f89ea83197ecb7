/*
 * Exact decimal arithmetic on digit strings: a value is a sign, its significant digits without
 * leading zeros, and a scale counting the digits after the point, so 12.50 is "1250" with scale 2.
 * Zero is the empty digit string and carries no minus sign; comparison and output rely on that
 * form. Text and variants enter through one parser, addition and comparison first pad both
 * operands to a common scale, and rounding happens only on request or while formatting.
 */
#include "data/exact_number.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any amount or quantity; keeps a typed "1e999999" from filling the memory.
constexpr int kMaxExponent = 400;

QByteArray withoutLeadingZeros(const QByteArray &digits)
{
    // A string of zeros comes out empty, which is how zero is stored.
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == '0')
        ++i;
    return digits.mid(i);
}

// Magnitudes as digit strings of one scale, without leading zeros.
int compareMagnitudes(const QByteArray &a, const QByteArray &b)
{
    // Without leading zeros the longer string is the larger number; at equal length, byte order is
    // numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QByteArray addMagnitudes(const QByteArray &a, const QByteArray &b)
{
    // The extra place takes the last carry: 99 + 1 fills "100", while 5 + 3 gives "08" and loses
    // its zero below.
    QByteArray sum(std::max(a.size(), b.size()) + 1, '0');
    int carry = 0;
    for (qsizetype i = 0; i < sum.size(); ++i) {
        const int x = i < a.size() ? a.at(a.size() - 1 - i) - '0' : 0;
        const int y = i < b.size() ? b.at(b.size() - 1 - i) - '0' : 0;
        const int digit = x + y + carry;
        sum[sum.size() - 1 - i] = char('0' + digit % 10);
        carry = digit / 10;
    }
    return withoutLeadingZeros(sum);
}

// a − b for a ≥ b.
QByteArray subtractMagnitudes(const QByteArray &a, const QByteArray &b)
{
    QByteArray difference(a.size(), '0');
    int borrow = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Needs no bounds check as y does: a ≥ b makes a at least as long, and the last borrow is
        // settled within it.
        const int x = a.at(a.size() - 1 - i) - '0';
        const int y = i < b.size() ? b.at(b.size() - 1 - i) - '0' : 0;
        int digit = x - y - borrow;
        borrow = digit < 0 ? 1 : 0;
        if (digit < 0)
            digit += 10;
        difference[difference.size() - 1 - i] = char('0' + digit);
    }
    return withoutLeadingZeros(difference);
}

}  // namespace

// Accepts an optional sign, digits with at most one point (".5" and "5." too) and an optional
// exponent; anything else yields nullopt. "-1.25e1" collects "125" at scale 2, and the exponent
// lowers the scale to 1: -12.5.
std::optional<ExactNumber> ExactNumber::fromText(QStringView raw)
{
    const QStringView text = raw.trimmed();
    qsizetype i = 0;
    ExactNumber n;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    QByteArray digits;
    int scale = 0;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits.append(char(c));
            if (dot)
                ++scale;
        } else if (c == u'.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != u'e' && text[i] != u'E')
            return std::nullopt;
        bool ok = false;
        const int exponent = text.mid(i + 1).toInt(&ok);
        // toInt skips leading blanks, so "1e 5" has to be refused separately.
        if (!ok || std::abs(exponent) > kMaxExponent || text.mid(i + 1).startsWith(u' '))
            return std::nullopt;
        scale -= exponent;
        // A scale can't stay negative: "1.5e3" reaches -2, so two zeros are appended, giving
        // "1500" at scale 0.
        if (scale < 0) {
            digits.append(QByteArray(-scale, '0'));
            scale = 0;
        }
    }
    n.m_digits = withoutLeadingZeros(digits);
    n.m_scale = scale;
    n.m_negative = negative && !n.m_digits.isEmpty();
    return n;
}

std::optional<ExactNumber> ExactNumber::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return fromText(QString::number(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return fromText(QString::number(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // The shortest text that reads back as the same double turns 0.1 into exactly 0.1, not its
        // binary expansion. It may hold an exponent, which fromText understands.
        return fromText(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QString:
        return fromText(value.toString());
    case QMetaType::QByteArray:
        return fromText(QString::fromLatin1(value.toByteArray()));
    default:
        return std::nullopt;
    }
}

namespace {
// Requires toScale ≥ scale. Zero stays empty, since padding would make it look longer than a small
// number.
QByteArray alignedDigits(const QByteArray &digits, int scale, int toScale)
{
    return digits.isEmpty() ? digits : digits + QByteArray(toScale - scale, '0');
}
}  // namespace

int ExactNumber::compare(const ExactNumber &other) const
{
    if (m_negative != other.m_negative)
        return m_negative ? -1 : 1;
    const int scale = std::max(m_scale, other.m_scale);
    const int magnitude = compareMagnitudes(alignedDigits(m_digits, m_scale, scale),
                                            alignedDigits(other.m_digits, other.m_scale, scale));
    return m_negative ? -magnitude : magnitude;
}

ExactNumber &ExactNumber::operator+=(const ExactNumber &other)
{
    const int scale = std::max(m_scale, other.m_scale);
    const QByteArray a = alignedDigits(m_digits, m_scale, scale);
    const QByteArray b = alignedDigits(other.m_digits, other.m_scale, scale);
    if (m_negative == other.m_negative) {
        // Equal signs add and keep the sign; otherwise the smaller magnitude is taken from the
        // larger, whose sign wins. 1.5 + -2.25 compares "150" with "225" and gives -0.75.
        m_digits = addMagnitudes(a, b);
    } else if (compareMagnitudes(a, b) >= 0) {
        m_digits = subtractMagnitudes(a, b);
    } else {
        m_digits = subtractMagnitudes(b, a);
        m_negative = other.m_negative;
    }
    m_scale = scale;
    if (m_digits.isEmpty())
        m_negative = false;
    return *this;
}

// Rounds halves away from zero, because only the magnitude is examined: -2.5 becomes -3. A value
// with fewer decimals is returned unpadded.
ExactNumber ExactNumber::rounded(int decimals) const
{
    decimals = std::max(0, decimals);
    if (m_scale <= decimals)
        return *this;
    // Can be zero or negative for small values. To one decimal, 0.05 keeps nothing but sees the 5
    // and becomes 0.1; 0.005 gives -1, so the next digit counts as 0.
    const qsizetype keep = m_digits.size() - (m_scale - decimals);
    QByteArray kept = keep > 0 ? m_digits.left(keep) : QByteArray();
    const char next = keep >= 0 && keep < m_digits.size() ? m_digits.at(keep) : '0';
    if (next >= '5')
        kept = addMagnitudes(kept, QByteArrayLiteral("1"));
    ExactNumber r;
    r.m_digits = withoutLeadingZeros(kept);
    r.m_scale = decimals;
    r.m_negative = m_negative && !r.m_digits.isEmpty();
    return r;
}

// Multiplies by ten to the power of places, without rounding: 1.25 shifted by 3 uses up its scale
// and gains a zero, 1250; shifted by -2 it is 0.0125.
ExactNumber ExactNumber::shifted(int places) const
{
    ExactNumber r = *this;
    if (places < 0) {
        r.m_scale -= places;
    } else if (places <= m_scale) {
        r.m_scale -= places;
    } else {
        r.m_digits = alignedDigits(m_digits, 0, places - m_scale);
        r.m_scale = 0;
    }
    return r;
}

QString ExactNumber::toString() const { return toText(m_scale, m_scale, false); }

QString ExactNumber::toText(int minDecimals, int maxDecimals, bool grouping) const
{
    minDecimals = std::max(0, minDecimals);
    maxDecimals = std::max(minDecimals, maxDecimals);
    // Rounding precedes the split so a carry can reach the integer part: 9.996 at two decimals
    // gives 10.00.
    const ExactNumber r = rounded(maxDecimals);
    QByteArray digits = r.m_digits;
    // Guarantees an integer digit: 0.05 is "5" at scale 2 and becomes "005", split into "0" and
    // "05".
    if (digits.size() <= r.m_scale)
        digits.prepend(QByteArray(r.m_scale - digits.size() + 1, '0'));
    QByteArray integer = digits.left(digits.size() - r.m_scale);
    QByteArray fraction = digits.right(r.m_scale);
    while (fraction.size() > minDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction.size() < minDecimals)
        fraction.append(QByteArray(minDecimals - fraction.size(), '0'));
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567, then
    // 1,234,567.
    if (grouping)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, ',');
    QString text = QString::fromLatin1(integer);
    if (!fraction.isEmpty())
        text += u'.' + QString::fromLatin1(fraction);
    return r.m_negative ? u'-' + text : text;
}

// Exactness ends here: the result is the double nearest to the decimal text.
double ExactNumber::toDouble() const { return toString().toDouble(); }
