#pragma once
// What the grid printer, the spreadsheet export and the grid's own print need of a grid: its
// rows (a model), its columns in display order with their titles, widths and footers. The data
// grid hands this out; printing never reaches into the grid's widgets.
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "data/exact_number.h"

class QAbstractItemModel;
class GridRowStore;

struct GridPrintColumn {
    int modelColumn = 0;          // column of the model holding the values
    QString fieldName;            // the query's field name
    QString title;                // levels separated by "|": "收入|药品"
    int width = 80;               // on screen, in pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat;        // number format, e.g. "0.00" or "#,##0.00"; empty: as the model shows it
    bool number = false;          // the column holds numbers, exact decimal texts (numeric) among them
    QString footerText;           // the footer (sum list) cell as shown; empty: none
};

struct GridPrintSource {
    const QAbstractItemModel *model = nullptr;
    QList<GridPrintColumn> columns;  // visible columns in display order
    int frozenColumns = 0;
    QFont titleFont;
    QFont font;
    QString objectName;              // the grid's component name
    // A text value shows as itself (the data grid's model): printing and export take the text
    // from the value instead of asking the model for the shown one.
    bool textsShowAsValues = false;
    // The rows the model shows, row for row, when it shows them as held: printing and the export
    // read a column of one kind from here instead of through the model. Null otherwise.
    const GridRowStore *rows = nullptr;

    // The title levels of a column ("a|b" gives {"a","b"}).
    static QStringList titleLevels(const QString &title);
    int titleDepth() const;          // the most levels of any column
    bool hasFooter() const;
};

// Formats a number by a display format of the "#,##0.00" kind (grouping when the format holds
// ",", decimals as the zeros and hashes after "." — zeros always shown, hashes when needed, "%"
// at the end for percent). The plain text for an empty format. Screen and print share it, so a
// number reads the same in both. A double rounds as its binary value reads; an exact number
// rounds its decimal digits, halves away from zero.
QString formatDisplayNumber(double value, const QString &format);
QString formatDisplayNumber(const ExactNumber &value, const QString &format);

// Money and quantities read exactly (numeric) show two decimals where the column gives no format.
inline const QString ExactNumberDefaultFormat = QStringLiteral("0.00");

// The text of a number value in a column of `format`: decimal texts (numeric) exactly, with
// two decimals when the format is empty; other numbers by the format, or plainly without one.
// Nullopt when the value is no number.
std::optional<QString> formatCellNumber(const QVariant &value, const QString &format);

// At most how many characters formatDisplayNumber gives for an exact number in one format, so
// that measuring can pass over most figures without formatting them.
class DisplayNumberLength {
public:
    explicit DisplayNumberLength(const QString &format);
    // For a number of `wholeDigits` digits before the point and `scale` after it.
    int atMost(bool negative, int wholeDigits, int scale) const;

private:
    bool m_asWritten = true;  // no format: every place as written
    int m_maxDecimals = 0;
    bool m_grouping = false;
    bool m_percent = false;
};
