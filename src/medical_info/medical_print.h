#pragma once
// What the medical-information screens share: the pickers with a code behind every item, and
// averages rounded as the hospital's reports do.
#include <QString>
#include <QVariant>

class DataGrid;
class QWidget;
class SqlStatement;
class TExpandComboBox;

// Fills a picker: the first item with its code, then one item per row (text the second column,
// code the first); it starts on the first item. Throws DbError.
void FillPicker(TExpandComboBox *combo, const QString &firstText, const QString &firstCode,
                const SqlStatement &statement);
// The LIKE pattern of a picker: "%" for "全部" (by the text shown), else the code trimmed and "%".
QString PickerPattern(const TExpandComboBox *combo);

// sum / count with two decimals, halves to even, in decimal arithmetic; empty when count is 0
// or the sum is no number.
QString HalfEvenAverage(const QVariant &sum, qint64 count);
