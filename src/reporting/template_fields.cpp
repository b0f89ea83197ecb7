/*
 * Turns the field names and small expressions stored in a print template into the text to print.
 * Labels, edits and grid cells first try the name as a placeholder for date, user, parameter or
 * caller data, and turn to the open data set only when that gives an empty string. Footers skip
 * placeholders and compute from the grid columns' accumulators instead. Both evaluators accept one
 * kind of operator per expression and share the same parsing and number formatting. Resolving a
 * placeholder can advance the template's page counter, so the entry points take the template as
 * non-const.
 */
#include "reporting/template_fields.h"

#include <cmath>

#include "session/sign_on_state.h"

namespace {

double roundHalfEven(double x) { return std::nearbyint(x); }  // default rounding mode: to even

// Reads a signed integer with an explicit sign, as "+1" or "-7"; false for anything else.
bool readOffset(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

enum class Op { None, Add, Sub, Mul, Div, Concat };

Op findOperator(const QString &e, QString &token)
{
    // Table order decides which operator wins, not position in the text, and "||" is tried last.
    // "A-B+C" is split at "+" into "A-B" and "C", and "A-B" is then looked up as a single name.
    static const std::pair<const char *, Op> ops[] = {{"+", Op::Add}, {"-", Op::Sub}, {"*", Op::Mul}, {"/", Op::Div}};
    for (const auto &[t, op] : ops)
        if (e.contains(QLatin1String(t))) {
            token = QLatin1String(t);
            return op;
        }
    if (e.contains(QLatin1String("||"))) {
        token = QStringLiteral("||");
        return Op::Concat;
    }
    return Op::None;
}

// Text that is not a number becomes the neutral value: 0 as an operand, 1 as a divisor. A divisor
// that really reads "0" still returns 0, so callers test for it before dividing.
double number(const QString &text, bool divisor)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : (divisor ? 1 : 0);
}

}  // namespace

// Ties go to the even digit: 0.125 gives 12.5, then 12, so 0.12; 0.375 gives 37.5, then 38, so
// 0.38.
double RoundTo2(double value) { return roundHalfEven(value * 100) / 100; }

QString FormatGeneral(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    if (a >= 1e-5 && a < 1e15) {
        const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
        int decimals = std::max(0, 15 - intDigits);
        // Below 1 the zeros after the point are not significant, so they add to the decimals: 0.05
        // has a floored logarithm of -2 and gets 15 + 2 - 1 = 16.
        if (a < 1)
            decimals = 15 - int(std::floor(std::log10(a))) - 1;
        QString s = QString::number(value, 'f', std::min(decimals, 20));
        // Zeros are dropped only behind a decimal point; without this test 100000000000000 would
        // shrink to 1.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    QString s = QString::number(value, 'E', 14);
    const qsizetype e = s.indexOf(u'E');
    QString mantissa = s.left(e);
    while (mantissa.contains(u'.') && mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.endsWith(u'.'))
        mantissa.chop(1);
    const int exponent = s.mid(e + 1).toInt();
    return mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
           QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
}

bool IsPlaceholderName(const QString &name)
{
    if (name.size() < 4)
        return false;
    const QString prefix = name.left(3).toUpper();
    return prefix == u"XT_" || prefix == u"CS_" || prefix == u"DY_";
}

// `n` counts from 1; a number outside the list gives an empty string. Leading spaces are kept,
// trailing ones removed.
QString CallerString(const TPrintTemplate &tpl, int n)
{
    if (n < 1 || n > tpl.callerStrings.size())
        return {};
    QString s = tpl.callerStrings.at(n - 1);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// An empty result means either an unknown name or a known one whose value is empty; callers cannot
// tell these apart and fall back in both cases.
QString ResolvePlaceholder(TPrintTemplate &tpl, const QString &name)
{
    if (name.size() <= 3)
        return {};
    const QString prefix = name.left(3).toUpper();
    QString rest = name.mid(3).toUpper();
    if (prefix == u"XT_") {
        int offset = 0;
        qsizetype sign = rest.indexOf(u'+');
        if (sign < 0)
            sign = rest.indexOf(u'-');
        // "XT_DAY+1" leaves rest "DAY" and offset 1. The suffix is cut only for a nonzero offset;
        // otherwise it stays part of the name compared below.
        if (sign >= 0 && readOffset(rest.mid(sign), offset) && offset != 0)
            rest.truncate(sign);
        else
            offset = 0;
        // The clock is read once so that date and time in XT_NOW come from the same moment. The
        // offset moves the date only.
        const QDateTime now = tpl.clock();
        const QDate day = now.date().addDays(offset);
        if (rest == u"DAY")
            return day.toString(QStringLiteral("yyyy年MM月dd日"));
        if (rest == u"DATE")
            return day.toString(QStringLiteral("yyyy.MM.dd"));
        if (rest == u"TIME")
            return now.time().toString(QStringLiteral("HH:mm:ss"));
        if (rest == u"NOW")
            return day.toString(QStringLiteral("yyyy年MM月dd日 ")) + now.time().toString(QStringLiteral("HH:mm:ss"));
        if (rest == u"YGMC" || rest == u"YGXM")
            return CurUserName;
        if (rest == u"BMMC")
            return CurDeptName;
        // Passing through a number drops leading zeros, "007" to "7"; text that is not a number
        // prints "0".
        if (rest == u"BMBM")
            return QString::number(CurDeptNo.trimmed().toLongLong());
        if (rest == u"HOSNAME")
            return HospitalShortName;
        if (rest == u"YGBM")
            return QString::number(CurUserId.trimmed().toLongLong());
        if (rest == u"PAGE") {
            // While a document is laid out the number is that of the page being drawn; outside
            // a layout the counter of evaluations stands in.
            const int page = tpl.layoutPage > 0 ? tpl.layoutPage : ++tpl.pageCounter;
            return QStringLiteral("第%1页").arg(page);
        }
        if (rest == u"TOTALPAGE")
            return QStringLiteral("共%1页").arg(tpl.layoutPageTotal);
        return {};
    }
    if (prefix == u"CS_") {
        for (const TSqlParamList &p : tpl.params)
            if (p.param.name.toUpper() == rest)
                return p.param.displayText;
        return {};
    }
    // A suffix that is not a number converts to 0, which CallerString answers with an empty
    // string.
    if (prefix == u"DY_")
        return CallerString(tpl, rest.trimmed().toInt());
    return {};
}

QString EvalFieldExpression(const TPrintTemplate &tpl, const TemplateDataSet &query, const QString &expression)
{
    QString token;
    const Op op = findOperator(expression, token);
    if (op == Op::None) {
        if (query.hasField(expression)) {
            QString s = query.text(expression);
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            return s;
        }
        // A name that is no field is taken as the number of a caller string, so "2" prints the
        // second one.
        return CallerString(tpl, expression.trimmed().toInt());
    }
    const QStringList parts = expression.split(token, Qt::SkipEmptyParts);
    if (op == Op::Concat) {
        QString out;
        // Parts that are not fields are copied literally, spaces included, while field values are
        // trimmed on both sides.
        for (const QString &p : parts)
            out += query.hasField(p) ? query.text(p).trimmed() : p;
        return out;
    }
    double result = op == Op::Mul ? 1 : 0;
    for (int i = 0; i < parts.size(); ++i) {
        const bool isField = query.hasField(parts.at(i));
        // Subtraction and division start from the first part, which counts as 0 when it is no
        // field. Later parts that are no fields are skipped, so numeric literals do not take part
        // in the arithmetic.
        if (i == 0 && (op == Op::Sub || op == Op::Div)) {
            result = isField ? number(query.text(parts.at(i)), false) : 0;
            continue;
        }
        if (!isField)
            continue;
        const double v = number(query.text(parts.at(i)), op == Op::Div);
        switch (op) {
        case Op::Add: result += v; break;
        case Op::Sub: result -= v; break;
        case Op::Mul: result *= v; break;
        case Op::Div:
            // A zero divisor leaves the result as it was. Rounding happens at each division: 10 /
            // 3 / 3 goes through 3.33 to 1.11.
            if (v != 0)
                result = RoundTo2(result / v);
            break;
        default: break;
        }
    }
    return FormatGeneral(result);
}

// `row` selects the set of accumulators to read. Column names match regardless of case and
// surrounding spaces, and an expression that names no column gives an empty string.
QString EvalFooterExpression(const TxxGrid &grid, const QString &expression, FooterRow row)
{
    const int r = int(row);
    auto column = [&](const QString &part) -> const TxxGridCol * {
        for (const TxxGridCol &c : grid.columns)
            if (!c.field.isEmpty() && c.field.compare(part.trimmed(), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    auto slotText = [&](const TxxGridCol &c) {
        // The data type doubles as the accumulator slot; clamping keeps the index within 0 to 2.
        const int slot = std::clamp(c.dataType, 0, 2);
        return c.accumulators[r][slot].toString();
    };
    QString token;
    const Op op = findOperator(expression, token);
    if (op == Op::None) {
        const TxxGridCol *c = column(expression);
        if (!c)
            return {};
        QString s = slotText(*c);
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    const QStringList parts = expression.split(token, Qt::SkipEmptyParts);
    if (op == Op::Concat) {
        QString out;
        for (const QString &p : parts) {
            const TxxGridCol *c = column(p);
            out += c ? slotText(*c).trimmed() : p;
        }
        return out;
    }
    double result = op == Op::Mul ? 1 : 0;
    for (int i = 0; i < parts.size(); ++i) {
        const TxxGridCol *c = column(parts.at(i));
        if (i == 0 && (op == Op::Sub || op == Op::Div)) {
            result = c ? number(slotText(*c), false) : 0;
            continue;
        }
        if (!c)
            continue;
        const double v = number(slotText(*c), op == Op::Div);
        switch (op) {
        case Op::Add: result += v; break;
        case Op::Sub: result -= v; break;
        // Products are rounded at each step here, unlike in EvalFieldExpression: 1.5 * 0.25 prints
        // 0.38 in a footer and 0.375 in a field.
        case Op::Mul: result = RoundTo2(result * v); break;
        case Op::Div:
            if (v != 0)
                result = RoundTo2(result / v);
            break;
        default: break;
        }
    }
    return FormatGeneral(RoundTo2(result));
}

QString LabelText(TPrintTemplate &tpl, const TxxLabel &label)
{
    const QString placeholder = ResolvePlaceholder(tpl, label.field);
    if (!placeholder.isEmpty())
        return placeholder;
    // The whole name must be a field, as labels do not evaluate expressions. An existing field
    // with empty text prints empty; the caption is used only when no field matches.
    if (tpl.mainQuery.isOpen() && !label.field.isEmpty() && tpl.mainQuery.hasField(label.field)) {
        QString s = tpl.mainQuery.text(label.field);
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    return label.caption;
}

QString DataFieldText(TPrintTemplate &tpl, const TxxEdit &edit)
{
    if (edit.field.isEmpty())
        return {};
    // Placeholders must come first: "XT_DAY+1" contains an operator and would otherwise be split
    // as a sum.
    const QString placeholder = ResolvePlaceholder(tpl, edit.field);
    if (!placeholder.isEmpty() || !tpl.mainQuery.isOpen())
        return placeholder;
    return EvalFieldExpression(tpl, tpl.mainQuery, edit.field);
}

// Reads the detail query's current row without moving it; at the end of the data only placeholders
// still yield text.
QString GridCellText(TPrintTemplate &tpl, const TxxGridCol &column)
{
    if (column.field.isEmpty())
        return {};
    const QString placeholder = ResolvePlaceholder(tpl, column.field);
    if (!placeholder.isEmpty() || !tpl.detailQuery.isOpen() || tpl.detailQuery.eof())
        return placeholder;
    return EvalFieldExpression(tpl, tpl.detailQuery, column.field);
}
