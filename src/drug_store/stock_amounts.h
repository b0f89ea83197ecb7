#pragma once
// The arithmetic of the stock reports, kept apart from the screens so it is exact and tested on
// its own: fixed-point amounts, the amount record of the drug-store report with its
// differences and sums, the closing stock, the rounding of a ledger entry's purchase amount,
// and the run's range texts.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <optional>

// An amount in ten-thousandths of a yuan.
using Money4 = qint64;

// A database value as an amount, rounded to four places (halves away from zero); nullopt for
// NULL and anything that is not a number.
std::optional<Money4> Money4FromValue(const QVariant &value);
// With `decimals` places (0 to 4), halves away from zero: Money4Text(1255, 2) = "0.13".
QString Money4Text(Money4 amount, int decimals = 2);
// The shortest text of the amount: trailing zeros and a bare point dropped ("12.5", "0").
QString Money4GeneralText(Money4 amount);

// The six amount columns of the drug-store report, purchase before retail in each class.
enum AmountColumn { XYGJJE, XYLSJE, CYGJJE, CYLSJE, ZYGJJE, ZYLSJE, AmountColumnCount };
// The field names in that order.
const std::array<QString, AmountColumnCount> &AmountFieldNames();

struct ClassAmounts {
    std::array<Money4, AmountColumnCount> value{};
    // True when the database gave no amount at all (a type without movement).
    bool empty = false;

    Money4 purchase(int drugClass) const { return value[2 * drugClass]; }
    Money4 retail(int drugClass) const { return value[2 * drugClass + 1]; }
    Money4 difference(int drugClass) const { return retail(drugClass) - purchase(drugClass); }
    Money4 purchaseTotal() const { return purchase(0) + purchase(1) + purchase(2); }
    Money4 retailTotal() const { return retail(0) + retail(1) + retail(2); }
    Money4 differenceTotal() const { return retailTotal() - purchaseTotal(); }

    ClassAmounts &operator+=(const ClassAmounts &other);
    friend bool operator==(const ClassAmounts &, const ClassAmounts &) = default;
};

// Closing stock per column: opening + stock-in − stock-out.
ClassAmounts ClosingAmounts(const ClassAmounts &opening, const ClassAmounts &in, const ClassAmounts &out);

// The purchase amount of a ledger entry in cents: unit price × quantity × 100 plus 0.0000499,
// rounded down after adding a half. A half cent thus rounds upward (0.125 → 0.13, −0.125 →
// −0.12), as the store programs have always booked it. nullopt when either value is missing.
std::optional<qint64> LedgerPurchaseCents(const QVariant &unitPrice, const QVariant &quantity);

// The range of a run as the stock reports keep it: "YYYYMMDD" dates, "HH:NN:SS" times. An end
// date before the start date swaps the two dates; the times stay as picked.
struct RunRange {
    QString startDate;
    QString startTime;
    QString endDate;
    QString endTime;

    static RunRange fromPickers(const QDate &start, const QTime &startTime, const QDate &end, const QTime &endTime);
    QString startStamp() const { return startDate + startTime; }
    QString endStamp() const { return endDate + endTime; }
    bool isEmpty() const { return startDate.isEmpty(); }
};
