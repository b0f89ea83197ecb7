#pragma once
// Number texts of the statistics screens: rounded amounts, two-decimal texts, sums of a
// column and Chinese capital money amounts for receipts.
#include <QString>

class QSqlQuery;

// Rounds to cents after adding 0.00499 (so any fraction of a cent counts as a cent) and
// writes the shortest text: 2.5 → "2.5", 3 → "3".
QString FormatRounded(double number);
// mode 2: "0.00", any other mode "0.##". A blank text comes back unchanged; a text that is no
// number gives an empty text. Halves round away from zero, as the decimal text reads.
QString FormatNumberText(const QString &number, int mode);
// Sums a column over all rows of an open query, exactly as the decimal texts add up; the
// query is left after its last row. NULL counts as 0; a value that is no number throws
// ConversionError.
double SumFieldValues(QSqlQuery &query, const QString &fieldName);
// "壹佰贰拾叁元肆角伍分"; negative amounts read like positive ones, 0 gives "零元". Above
// 9999999999999.99 the error box "金额溢出." is shown and the result is empty.
QString AmountToChineseCapitals(double amount);
