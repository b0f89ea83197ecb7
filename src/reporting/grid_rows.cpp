/*
 * Incoming values pass through Column::append, which settles a column's kind from its first
 * non-NULL value and falls back to variants when a later one does not fit; Column::at does the
 * reverse and rebuilds a QVariant of the stored type. In every column `nulls` has one entry per
 * value taken in, while m_rows counts the committed rows, so the two differ while rows are staged.
 * Staged values must be committed or dropped before appendRow or permute runs, since both assume
 * the columns end at m_rows.
 */
#include "reporting/grid_rows.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <limits>

namespace {
// Builds a new vector because the old values are still being read while the new order is written.
// Values {a, b, c} with order {2, 0, 1} give {c, a, b}. The indexes are not checked, so each must
// lie inside `values`.
template <typename T>
std::vector<T> permuted(const std::vector<T> &values, const QList<int> &order)
{
    std::vector<T> result;
    result.reserve(size_t(order.size()));
    for (const int from : order)
        result.push_back(values[size_t(from)]);
    return result;
}
}  // namespace

// Fresh columns also forget their kind and types, so the next values settle them anew. A negative
// count gives no columns.
void GridRowStore::reset(int columns)
{
    m_columns.assign(size_t(std::max(0, columns)), Column{});
    m_rows = 0;
}

void GridRowStore::clear() { reset(columnCount()); }

// Only `nulls` can be reserved, as the kind of an empty column is not known yet. toVariants takes
// this capacity over for its own vector.
void GridRowStore::reserve(int rows)
{
    for (Column &c : m_columns)
        c.nulls.reserve(size_t(rows));
}

void GridRowStore::appendRow(const QVariant *values, int count)
{
    // An invalid QVariant counts as null, but its type is the invalid one: in a column whose NULLs
    // carry a field type, it turns the column to variants.
    static const QVariant missing;
    for (int c = 0; c < columnCount(); ++c)
        m_columns[size_t(c)].append(c < count ? values[c] : missing);
    ++m_rows;
}

// Cuts each column back to the committed rows. Columns may hold different numbers of staged
// values, so each is checked by itself. A kind settled or changed while staging stays as it is.
void GridRowStore::dropStagedRows()
{
    const size_t rows = size_t(m_rows);
    for (Column &c : m_columns) {
        if (c.nulls.size() <= rows)
            continue;
        c.nulls.resize(rows);
        switch (c.kind) {
        case Column::Unknown:
            break;
        case Column::Integer:
            c.integers.resize(rows);
            break;
        case Column::Double:
            c.doubles.resize(rows);
            break;
        case Column::Text:
            c.ends.resize(rows);
            // The last kept end says how much of the text buffer is still in use; with no rows
            // left there is no last end to read.
            c.chars.resize(rows == 0 ? 0 : c.ends.back());
            break;
        case Column::Variant:
            c.variants.resize(rows);
            break;
        }
    }
}

QVariant GridRowStore::value(int row, int column) const
{
    // The check is against m_rows, so staged rows read as an invalid QVariant until they are
    // committed.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    return m_columns[size_t(column)].at(size_t(row));
}

// `order` must name each committed row once: m_rows is left unchanged, and the arrays take on the
// length of `order`.
void GridRowStore::permute(const QList<int> &order)
{
    for (Column &c : m_columns) {
        switch (c.kind) {
        case Column::Unknown:
            break;
        case Column::Integer:
            c.integers = permuted(c.integers, order);
            break;
        case Column::Double:
            c.doubles = permuted(c.doubles, order);
            break;
        // Texts differ in length, so the buffer is rebuilt and the ends are counted again. "ab",
        // "c" with ends {2, 3} and order {1, 0} become "cab" with ends {1, 3}.
        case Column::Text: {
            std::vector<char16_t> chars;
            chars.reserve(c.chars.size());
            std::vector<quint32> ends;
            ends.reserve(order.size());
            for (const int from : order) {
                const quint32 begin = from == 0 ? 0 : c.ends[size_t(from) - 1];
                chars.insert(chars.end(), c.chars.begin() + begin, c.chars.begin() + c.ends[size_t(from)]);
                ends.push_back(quint32(chars.size()));
            }
            c.chars = std::move(chars);
            c.ends = std::move(ends);
            break;
        }
        case Column::Variant:
            c.variants = permuted(c.variants, order);
            break;
        }
        c.nulls = permuted(c.nulls, order);
    }
}

// --- one column --------------------------------------------------------------------------------

namespace {

GridRowStore::Column::Kind kindOf(QMetaType type)
{
    using Column = GridRowStore::Column;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:  // those beyond the signed range make the column one of variants
    case QMetaType::Short:
    case QMetaType::UShort:
        return Column::Integer;
    case QMetaType::Double:
        return Column::Double;
    case QMetaType::QString:
        return Column::Text;
    default:
        return Column::Variant;
    }
}

}  // namespace

// Whatever the kind, the array in use must grow by one slot together with `nulls`, because rows
// are found by position. NULL, NULL, 7 gives integers {0, 0, 7} and nulls {true, true, false}.
void GridRowStore::Column::append(const QVariant &value)
{
    const size_t row = nulls.size();
    if (value.isNull()) {
        if (!nullTypeKnown) {
            nullType = value.metaType();
            nullTypeKnown = true;
        } else if (kind != Variant && nullType != value.metaType()) {
            // A column remembers a single NULL type. This runs before the new NULL is recorded, so
            // only the earlier rows are converted.
            toVariants();
        }
        nulls.push_back(true);
        switch (kind) {
        case Unknown:
            break;
        case Integer:
            integers.push_back(0);
            break;
        case Double:
            doubles.push_back(0);
            break;
        case Text:
            // A NULL repeats the previous end and so takes no characters.
            ends.push_back(ends.empty() ? 0 : ends.back());
            break;
        case Variant:
            variants.push_back(value);
            break;
        }
        return;
    }
    if (kind == Unknown) {
        // The NULLs before the first value become empty slots of its kind.
        valueType = value.metaType();
        kind = kindOf(valueType);
        if (kind == Integer)
            integers.assign(row, 0);
        else if (kind == Double)
            doubles.assign(row, 0);
        else if (kind == Text)
            ends.assign(row, 0);
        else
            for (size_t i = 0; i < row; ++i)
                variants.push_back(QVariant(nullType));
    } else if (kind != Variant && value.metaType() != valueType) {
        // The exact type must match, not just the kind: an Int after LongLong values also ends up
        // here, since at() restores all values from the one valueType.
        toVariants();
    }
    if (kind == Integer && valueType.id() == QMetaType::ULongLong
        && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        toVariants();  // beyond what the column holds as whole numbers
    nulls.push_back(false);
    switch (kind) {
    case Integer:
        integers.push_back(value.toLongLong());
        break;
    case Double:
        doubles.push_back(value.toDouble());
        break;
    case Text: {
        const QString text = value.toString();
        if (chars.size() + size_t(text.size()) > std::numeric_limits<quint32>::max()) {
            toVariants();
            variants.push_back(value);
            break;
        }
        chars.insert(chars.end(), text.utf16(), text.utf16() + text.size());
        ends.push_back(quint32(chars.size()));
        break;
    }
    case Unknown:
    case Variant:
        variants.push_back(value);
        break;
    }
}

QVariant GridRowStore::Column::at(size_t row) const
{
    // Variants come first because they hold their NULLs themselves, each with its own type.
    if (kind == Variant)
        return variants[row];
    if (nulls[row])
        return QVariant(nullType);
    switch (kind) {
    case Integer:
        // The cast back gives the caller the type that was put in, although all whole numbers are
        // stored as qint64.
        switch (valueType.id()) {
        case QMetaType::Int:
            return QVariant(int(integers[row]));
        case QMetaType::UInt:
            return QVariant(uint(integers[row]));
        case QMetaType::Short:
            return QVariant::fromValue(short(integers[row]));
        case QMetaType::UShort:
            return QVariant::fromValue(ushort(integers[row]));
        case QMetaType::ULongLong:
            return QVariant(qulonglong(integers[row]));
        default:
            return QVariant(qlonglong(integers[row]));
        }
    case Double:
        return QVariant(doubles[row]);
    case Text: {
        // A text starts where the previous row's ends. With ends {2, 2, 5}, row 1 is empty and row
        // 2 covers characters 2 to 4.
        const quint32 begin = row == 0 ? 0 : ends[row - 1];
        return QVariant(QString(reinterpret_cast<const QChar *>(chars.data() + begin), qsizetype(ends[row] - begin)));
    }
    case Unknown:
    case Variant:
        break;
    }
    return {};
}

void GridRowStore::Column::toVariants()
{
    std::vector<QVariant> all;
    all.reserve(nulls.capacity());
    // at() still reads the typed arrays by the old kind, so they are emptied and `kind` is changed
    // only after this loop.
    for (size_t r = 0; r < nulls.size(); ++r)
        all.push_back(at(r));
    integers = {};
    doubles = {};
    chars = {};
    ends = {};
    variants = std::move(all);
    kind = Variant;
}

// Gives row numbers without duplicates, and an empty list for an unknown column, no rows or only
// NULLs.
QList<int> GridRowStore::widestCandidates(int column) const
{
    QList<int> rows;
    if (column < 0 || column >= columnCount() || m_rows == 0)
        return rows;
    const Column &c = m_columns[size_t(column)];
    constexpr int kLeadingRows = 50;  // values whose width no single figure predicts (doubles)
    for (int r = 0; r < std::min(m_rows, kLeadingRows); ++r)
        if (!c.nulls[size_t(r)])
            rows.append(r);
    int least = -1, most = -1;
    switch (c.kind) {
    case Column::Unknown:
        break;
    case Column::Integer:
    case Column::Double:
        // Both ends matter because of the sign: among -1200, 5 and 30 the smallest is the widest.
        // Of equal values the first row stays.
        for (int r = 0; r < m_rows; ++r) {
            if (c.nulls[size_t(r)])
                continue;
            const auto below = [&](int a, int b) {
                return c.kind == Column::Integer ? c.integers[size_t(a)] < c.integers[size_t(b)]
                                                 : c.doubles[size_t(a)] < c.doubles[size_t(b)];
            };
            if (least < 0 || below(r, least))
                least = r;
            if (most < 0 || below(most, r))
                most = r;
        }
        break;
    case Column::Text: {
        // least: the longest whole part (with its sign); most: the longest text.
        qsizetype wholest = -1, longest = -1;
        for (int r = 0; r < m_rows; ++r) {
            if (c.nulls[size_t(r)])
                continue;
            const quint32 begin = r == 0 ? 0 : c.ends[size_t(r) - 1];
            const quint32 end = c.ends[size_t(r)];
            // Text without a point counts as whole part in full. Of "-12.5" and "3.14159", the
            // first has the longer whole part (3 against 1) and the second the longer text (7
            // against 5), so both rows are kept.
            quint32 point = begin;
            while (point < end && c.chars[point] != u'.')
                ++point;
            if (qsizetype(point - begin) > wholest) {
                wholest = point - begin;
                least = r;
            }
            if (qsizetype(end - begin) > longest) {
                longest = end - begin;
                most = r;
            }
        }
        break;
    }
    case Column::Variant:
        // Dates: one with a time of day shows longer than one without.
        for (int r = 0; r < m_rows; ++r) {
            const QVariant &v = c.variants[size_t(r)];
            if (v.isNull())
                continue;
            // The first non-NULL value stands in until a date with a time of day replaces it and
            // ends the search.
            if (most < 0)
                most = r;
            if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() != QTime(0, 0)) {
                most = r;
                break;
            }
        }
        break;
    }
    // Either may still be -1 when nothing was found, or may already be among the leading rows.
    for (const int r : {least, most})
        if (r >= 0 && !rows.contains(r))
            rows.append(r);
    return rows;
}
