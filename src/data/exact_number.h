#pragma once
// Exact decimal numbers. Money and quantities are `numeric` in the database and arrive as their
// decimal text (the data module reads numbers at high precision); they are compared, added and
// rounded here digit by digit, so a column of amounts sums to the cent and sorts as numbers,
// never through a double.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

class ExactNumber {
public:
    ExactNumber() = default;  // 0

    // "-12.30", "+5", ".5", "7.", "1.2E3", blanks around; nullopt for any other text.
    static std::optional<ExactNumber> fromText(QStringView text);
    // Integers exactly, floating-point values by their shortest decimal text (0.1 is 0.1), texts
    // as fromText reads them; nullopt for NULL, non-finite values and anything else.
    static std::optional<ExactNumber> fromVariant(const QVariant &value);

    int scale() const { return m_scale; }  // decimal places as written: "12.30" has 2
    bool isZero() const { return m_digits.isEmpty(); }
    bool isNegative() const { return m_negative; }

    // -1, 0 or 1; "1.5" and "1.50" are equal.
    int compare(const ExactNumber &other) const;
    friend bool operator==(const ExactNumber &a, const ExactNumber &b) { return a.compare(b) == 0; }
    friend bool operator<(const ExactNumber &a, const ExactNumber &b) { return a.compare(b) < 0; }
    friend bool operator<=(const ExactNumber &a, const ExactNumber &b) { return a.compare(b) <= 0; }

    // The sum keeps the larger scale: 12.10 + 0.2 = 12.30.
    ExactNumber &operator+=(const ExactNumber &other);
    // Rounded to `decimals` places, halves away from zero as the database rounds; a value with
    // fewer places is returned unchanged.
    ExactNumber rounded(int decimals) const;
    // The value × 10^places (a percentage is shifted by 2).
    ExactNumber shifted(int places) const;

    // The plain text with its scale: "-12.30", "0.05".
    QString toString() const;
    // Rounded to `maxDecimals`, zeros after the `minDecimals`-th place dropped, the integer part
    // grouped by thousands when asked; a value that rounds to zero shows no sign.
    QString toText(int minDecimals, int maxDecimals, bool grouping) const;
    // The nearest double, for places that can only take one (a spreadsheet number cell).
    double toDouble() const;

private:
    bool m_negative = false;
    QByteArray m_digits;  // the magnitude × 10^m_scale, without leading zeros; empty for 0
    int m_scale = 0;
};
