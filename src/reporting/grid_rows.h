#pragma once
// The rows of a result as the grid holds them: column by column in compact typed form. Whole
// numbers and doubles sit in plain arrays, texts (numeric values among them, as the driver's
// exact decimal texts) in one UTF-16 buffer per column, NULLs as bits. A column whose values
// mix kinds keeps them as variants. The view, the footer, the printer and the export all read
// these rows; nothing copies them.
#include <QList>
#include <QMetaType>
#include <QStringView>
#include <QVariant>

#include <vector>

class GridRowStore {
public:
    void reset(int columns);
    void clear();  // drops the rows, keeps the columns
    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    void reserve(int rows);

    // Appends one row of `count` values (missing ones are NULL).
    void appendRow(const QVariant *values, int count);
    // Rows taken in value by value, every column in turn, and counted only by commitRows: a
    // model announces rows before they show, and the values need no copy in between.
    void stageValue(int column, const QVariant &value) { m_columns[size_t(column)].append(value); }
    void commitRows(int count) { m_rows += count; }
    void dropStagedRows();
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }

    // Rows whose values are the likely widest when shown, found without formatting every row:
    // the smallest and largest numbers, the decimal texts with the longest whole part and the
    // longest text, a date with a time of day before one without; a few leading rows besides.
    QList<int> widestCandidates(int column) const;

    // Reorders the rows: row i becomes the old row order[i].
    void permute(const QList<int> &order);

    struct Column {
        enum Kind { Unknown, Integer, Double, Text, Variant };
        Kind kind = Unknown;
        QMetaType valueType;  // of the non-NULL values
        QMetaType nullType;   // of the NULLs (the driver types them by their field)
        bool nullTypeKnown = false;
        std::vector<bool> nulls;
        std::vector<qint64> integers;
        std::vector<double> doubles;
        std::vector<char16_t> chars;
        std::vector<quint32> ends;  // end of each row's text in chars
        std::vector<QVariant> variants;

        void append(const QVariant &value);
        QVariant at(size_t row) const;
        // A text column's value in place, without building a QString.
        QStringView text(size_t row) const
        {
            const quint32 begin = row == 0 ? 0 : ends[row - 1];
            return QStringView(chars.data() + begin, qsizetype(ends[row] - begin));
        }
        void toVariants();
    };
    // One column as held, for readers that take its values by kind (printing, the export).
    const Column &column(int column) const { return m_columns[size_t(column)]; }

private:
    std::vector<Column> m_columns;
    int m_rows = 0;
};
