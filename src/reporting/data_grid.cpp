/*
 * Shows query results or given rows in a table with merged titles, frozen columns, a footer, a
 * filter and sort markers. GridModel holds the rows, GridFilterProxy hides those that fail the
 * shared filter list, and two views show the proxy, one of them for the frozen columns. A query is
 * read in batches, each staged in the model and then shown at once; the last one sorts, fits the
 * column widths and emits loadFinished. DataGrid's row numbers count filtered rows, GridModel's
 * count all rows held.
 */
#include "reporting/data_grid.h"

#include <QApplication>
#include <QCollator>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>
#include <numeric>

#include "data/binding.h"
#include "session/message_service.h"

namespace {

// Rows read per batch: large enough to keep the per-batch overhead small, small enough that
// the window stays responsive between batches.
constexpr int kBatchRows = 2000;
// Reading the rest at once needs no responsiveness between batches: fewer, larger ones.
constexpr int kFinishBatchRows = 20000;
// Used for the footer's height, for its text margins and in fitValueColumns, which must reserve
// the same room that the painting takes.
constexpr int kFooterPadding = 4;

// A null is not numeric here, even when its type is.
bool isNumericVariant(const QVariant &v) { return !v.isNull() && GridModel::isNumericType(v.metaType()); }

}  // namespace


// --- exact sums ----------------------------------------------------------------------------

void DecimalSum::add(const QVariant &value)
{
    // A value that gives no number changes neither the sum nor the count.
    if (const std::optional<ExactNumber> n = ExactNumber::fromVariant(value)) {
        m_sum += *n;
        ++m_count;
    }
}

// --- the model -------------------------------------------------------------------------------

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// This looks at the declared type only. A column of type Double may still hold its values as
// decimal texts, which is why sums, sorting and filters read them through ExactNumber.
bool GridModel::isNumericType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Counts the columns before the first data-only one, so data-only columns must come last: for
    // A, B and a data-only C the grid has 2 columns while the model has 3.
    m_gridColumns = int(std::find_if(columns.cbegin(), columns.cend(), [](const GridColumn &c) { return c.dataOnly; })
                        - columns.cbegin());
    // The row store is laid out for a fixed number of columns, so the rows held so far are dropped
    // with the old columns.
    m_rows.reset(int(columns.size()));
    endResetModel();
}

// Changes one column without a reset, so the header keeps its widths and order and the rows stay.
// The column number is not checked.
void GridModel::updateColumn(int column, const GridColumn &value)
{
    m_columns[column] = value;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // The format, alignment or colour may have changed, so all cells of the column are announced;
    // without rows there is no valid range to name.
    if (m_rows.rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rows.rowCount() - 1, column));
}

void GridModel::setRows(const QList<GridRow> &rows)
{
    beginResetModel();
    m_rows.reset(int(m_columns.size()));
    m_rows.reserve(int(rows.size()));
    for (const GridRow &row : rows)
        m_rows.appendRow(row.constData(), int(row.size()));
    endResetModel();
}

void GridModel::appendRows(const QList<GridRow> &rows)
{
    // An empty insert has no valid range: its last row would lie before its first.
    if (rows.isEmpty())
        return;
    const int first = m_rows.rowCount();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (const GridRow &row : rows)
        m_rows.appendRow(row.constData(), int(row.size()));
    endInsertRows();
}

// Staged rows are already in the store but not yet part of its row count. The commit therefore
// happens between begin and end: with 2000 rows shown and 500 staged, rows 2000 to 2499 are
// announced.
void GridModel::showStagedRows(int count)
{
    if (m_columns.isEmpty() || count <= 0)
        return;
    const int first = m_rows.rowCount();
    beginInsertRows({}, first, first + count - 1);
    m_rows.commitRows(count);
    endInsertRows();
}

void GridModel::clearRows()
{
    // Removing rather than resetting keeps the header's sections (widths, order) untouched.
    if (m_rows.rowCount() == 0)
        return;
    beginRemoveRows({}, 0, m_rows.rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

GridRow GridModel::row(int row) const
{
    GridRow values(m_rows.columnCount());
    for (int c = 0; c < values.size(); ++c)
        values[c] = m_rows.value(row, c);
    return values;
}

// The store only names the rows that may be widest. Their texts are made by data(), so number and
// date formats count in the measured width.
QStringList GridModel::widestTexts(int column) const
{
    QStringList texts;
    for (const int r : m_rows.widestCandidates(column))
        texts.append(data(index(r, column), Qt::DisplayRole).toString());
    return texts;
}

// The views ask this as they near the last row; it holds as long as the fetcher says that rows are
// pending.
bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_pending && m_pending(); }

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent) && m_fetch)
        m_fetch();
}

void GridModel::setFetcher(std::function<bool()> pending, std::function<void()> fetch)
{
    m_pending = std::move(pending);
    m_fetch = std::move(fetch);
}

std::optional<ExactNumber> GridModel::number(int row, int column) const
{
    const QVariant v = value(row, column);
    // Either the column's type or the value itself must be numeric. The text "12.50" in a Double
    // column gives 12.50, while the same text in a text column gives nothing and stays a text.
    if ((column < m_columns.size() && isNumericType(m_columns.at(column).type)) || isNumericVariant(v))
        return ExactNumber::fromVariant(v);
    return std::nullopt;
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.rowCount(); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

Qt::Alignment GridModel::alignmentOf(int column) const
{
    const GridColumn &c = m_columns.at(column);
    // An alignment of zero means none was set; the type then decides, numbers to the right and the
    // rest to the left.
    if (c.alignment)
        return c.alignment;
    return (isNumericType(c.type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant v = value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (v.isNull())
            return QString();
        const GridColumn &c = m_columns.at(index.column());
        // The value is tested besides the column type, so a number in a column without a numeric
        // type is formatted as well. When no number text comes back, the value falls through to
        // the plain conversions below.
        if (isNumericType(c.type) || isNumericVariant(v)) {
            if (const std::optional<QString> text = formatCellNumber(v, c.displayFormat))
                return *text;
        }
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // A time of exactly 00:00:00 counts as a plain date and is left out; 08:30:00 is
            // shown.
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy.MM.dd"))
                                             : dt.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
        }
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        return v.toString();
    }
    case Qt::EditRole:
        // The raw value without formatting: DataGrid::value(), the footer sums and other readers
        // that calculate use this role.
        return v;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(index.column()));
    case Qt::BackgroundRole: {
        const QColor &color = m_columns.at(index.column()).cellColor;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns.at(section);
    // A column without a title shows its field name.
    if (role == Qt::DisplayRole)
        return c.title.isEmpty() ? c.fieldName : c.title;
    if (role == Qt::BackgroundRole && c.titleColor.isValid())
        return c.titleColor;
    return {};
}

// Sorts the rows in place by the first key, then by the next one among equals. The sort starts
// from the present order, not from the query's, so rows equal in every key keep their places, and
// an empty key list does not bring the query's order back.
void GridModel::sortByKeys(const QList<SortKey> &keys)
{
    if (keys.isEmpty() || m_rows.rowCount() < 2)
        return;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(false);
    // A number column's values are read once: its decimal texts would otherwise be parsed at
    // every comparison.
    QHash<int, QList<std::optional<ExactNumber>>> numbers;
    for (const SortKey &k : keys) {
        // A column named by two keys is read once. Columns without a numeric type get no entry
        // here and are compared by what each pair of values holds.
        if (k.column < 0 || k.column >= m_columns.size() || !isNumericType(m_columns.at(k.column).type) || numbers.contains(k.column))
            continue;
        QList<std::optional<ExactNumber>> &column = numbers[k.column];
        column.reserve(m_rows.rowCount());
        for (int r = 0; r < m_rows.rowCount(); ++r)
            column.append(number(r, k.column));
    }
    // Returns a negative, zero or positive result for ascending order. The steps go from the
    // strictest reading to the loosest: empty, number, date, text by Chinese collation.
    auto compare = [&](int left, int right, int column) -> int {
        const QVariant a = value(left, column), b = value(right, column);
        // For a descending key the caller turns the result round, so empty cells then come last.
        if (a.isNull() || b.isNull())  // empty cells sort first, as the database puts them
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        std::optional<ExactNumber> x, y;
        if (const auto known = numbers.constFind(column); known != numbers.cend()) {
            x = known->at(left);
            y = known->at(right);
        } else if (isNumericVariant(a) && isNumericVariant(b)) {
            x = ExactNumber::fromVariant(a);
            y = ExactNumber::fromVariant(b);
        }
        if (x && y)
            return x->compare(*y);
        if (x || y)  // a text that is no number after the numbers
            return x ? -1 : 1;
        if (a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate) {
            const QDateTime p = a.toDateTime(), q = b.toDateTime();
            return p < q ? -1 : (q < p ? 1 : 0);
        }
        return collator.compare(a.toString(), b.toString());
    };
    // Views store their selection and current cell as persistent indexes on this signal, so it
    // must come before the list of them is read.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> order(m_rows.rowCount());
    std::iota(order.begin(), order.end(), 0);
    // The sort works on row numbers, and the rows themselves move only once, in permute.
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        for (const SortKey &k : keys) {
            const int c = compare(l, r, k.column);
            if (c != 0)
                return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    // The inverse of order: order says which old row stands at a new place, newRowOf where an old
    // row went. With order 2, 0, 1 the old row 0 is now row 1.
    QList<int> newRowOf(m_rows.rowCount());
    for (int i = 0; i < order.size(); ++i)
        newRowOf[order[i]] = i;
    m_rows.permute(order);
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index moves with its row, so the selection stays on the same data and not on
    // the same line.
    for (const QModelIndex &i : before)
        after.append(index(newRowOf.at(i.row()), i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- the footer ----------------------------------------------------------------------------

class GridFooter : public QWidget {
public:
    GridFooter(DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setAutoFillBackground(true);
    }
    QSize sizeHint() const override { return {100, fontMetrics().height() + 2 * kFooterPadding}; }
    void invalidate()
    {
        m_cache.clear();
        update();
    }
    QString text(int column) const
    {
        // An empty cache means out of date, so texts are computed at the first request after
        // invalidate() and then reused while painting.
        if (m_cache.size() != m_grid->columnCount())
            compute();
        return m_cache.value(column);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QTableView *view = m_grid->view();
        const int x0 = view->viewport()->x();
        // Run once for scrolled and once for frozen columns. Both passes read the main view's
        // header, so order, widths and hidden state agree with the table above.
        auto paintColumns = [&](const QHeaderView *h, bool frozenOnly) {
            for (int visual = 0; visual < h->count(); ++visual) {
                const int logical = h->logicalIndex(visual);
                if (h->isSectionHidden(logical))
                    continue;
                const bool frozen = visual < m_grid->frozenColumns();
                if (frozenOnly != frozen)
                    continue;
                // A frozen column stands at its position in the header regardless of scrolling;
                // any other moves with the horizontal scroll bar.
                const int x = x0 + (frozen ? h->sectionPosition(logical) : h->sectionViewportPosition(logical));
                const QRect cell(x, 0, h->sectionSize(logical), height() - 1);
                const QColor &color = m_grid->column(logical).cellColor;
                p.fillRect(cell, color.isValid() ? color : palette().button().color());
                p.setPen(palette().mid().color());
                p.drawRect(cell);
                p.setPen(palette().buttonText().color());
                p.drawText(cell.adjusted(kFooterPadding, 0, -kFooterPadding, 0),
                           int(m_grid->model()->alignmentOf(logical) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                           text(logical));
            }
        };
        paintColumns(view->horizontalHeader(), false);
        // The frozen columns come last, so they cover the scrolled ones that have slid under them.
        paintColumns(view->horizontalHeader(), true);
    }

private:
    void compute() const
    {
        const int columns = m_grid->columnCount();
        m_cache = QStringList(columns);
        // Counts and sums run over the filter's rows, so hidden rows do not take part, and while a
        // query is loading they cover just the rows read so far.
        const QAbstractItemModel *shown = m_grid->filterModel();
        for (int c = 0; c < columns; ++c) {
            const GridColumn &col = m_grid->column(c);
            switch (col.footerKind) {
            case FooterKind::None:
                break;
            case FooterKind::Text:
                m_cache[c] = col.footerText;
                break;
            case FooterKind::Count:
                m_cache[c] = QString::number(shown->rowCount());
                break;
            case FooterKind::Sum: {
                DecimalSum sum;
                bool exact = false;  // numeric: decimal texts, shown with two decimals by default
                for (int r = 0, n = shown->rowCount(); r < n; ++r) {
                    const QVariant v = shown->index(r, c).data(Qt::EditRole);
                    // One text value is enough to mark the sum as exact. In a numeric column
                    // without a display format, "1.5" and "2.25" then give 3.75 in the default
                    // exact format; a display format set on the column wins over it.
                    exact = exact || v.typeId() == QMetaType::QString;
                    sum.add(v);
                }
                QString format = col.displayFormat;
                if (format.isEmpty() && exact && GridModel::isNumericType(col.type))
                    format = ExactNumberDefaultFormat;
                m_cache[c] = formatDisplayNumber(sum.number(), format);
                break;
            }
            }
        }
    }

    DataGrid *m_grid;
    mutable QStringList m_cache;
};

// --- the filter ------------------------------------------------------------------------------

QString gridFilterKind(QMetaType type)
{
    // acceptsValue treats strings and dates apart and compares all the number kinds alike. The
    // empty kind of any other type rejects every value.
    switch (type.id()) {
    case QMetaType::QString:
        return QStringLiteral("string");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("float");
    case QMetaType::Int:
    case QMetaType::UInt:
        return QStringLiteral("int");
    case QMetaType::Short:
        return QStringLiteral("smallint");
    case QMetaType::UShort:
        return QStringLiteral("word");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("Largeint");
    default:
        return {};
    }
}

QList<TFieldList> &GridFilterList()
{
    // One list serves all grids. An entry applies to the grid it names, and a grid's destructor
    // removes its own entries so that no pointer to it is left.
    static QList<TFieldList> list;
    return list;
}

GridFilterProxy::GridFilterProxy(DataGrid *grid) : QSortFilterProxyModel(grid), m_grid(grid)
{
    // Rows already taken in are not tested again when their cells change, though inserted rows
    // are. The filter list sends no signal, so whoever changes it must also invalidate this proxy.
    setDynamicSortFilter(false);
}

// All active entries of this grid must accept the row. Entries that are inactive or belong to
// another grid are skipped, so without any condition every row passes.
bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const GridModel *model = m_grid->model();
    for (const TFieldList &entry : GridFilterList()) {
        if (!entry.active || entry.grid != m_grid)
            continue;
        const int column = m_grid->findColumn(entry.fieldName);
        // A condition on a field the grid does not have hides all rows. Data-only fields are found
        // too, so they can be filtered on.
        if (column < 0)
            return false;
        if (!acceptsValue(entry, gridFilterKind(model->column(column).type), model->value(sourceRow, column)))
            return false;
    }
    return true;
}

bool GridFilterProxy::acceptsValue(const TFieldList &entry, const QString &kind, const QVariant &value)
{
    // A text passes when it contains the lower bound, whatever the case: "bc" keeps " ABC ". The
    // upper bound is not used. A null reads as an empty text here and passes only when the bound
    // is empty too.
    if (kind == u"string" || kind == u"widestring")
        return value.toString().trimmed().toLower().contains(entry.low.toString().toLower());
    if (value.isNull())
        return false;
    if (kind == u"date") {
        const QDateTime v = value.toDateTime();
        const QDateTime low = entry.low.toDateTime();
        QDateTime high = entry.high.toDateTime();
        // An upper bound given as a date means the whole day. A value at 15:00 on the last day is
        // compared with the following midnight and passes, while a value of exactly that midnight
        // gets no extension and is rejected.
        if (v.time() != QTime(0, 0))
            high = high.addDays(1);
        return low <= v && v <= high;
    }
    if (kind.isEmpty())
        return false;
    // Exactly as decimals: a bound of 0.1 keeps a numeric 0.10.
    const std::optional<ExactNumber> v = ExactNumber::fromVariant(value);
    const std::optional<ExactNumber> low = ExactNumber::fromVariant(entry.low);
    const std::optional<ExactNumber> high = ExactNumber::fromVariant(entry.high);
    // Both bounds are included, and a bound that is no number rejects every value.
    return v && low && high && *low <= *v && *v <= *high;
}

// --- the header ------------------------------------------------------------------------------

GridHeaderView::GridHeaderView(DataGrid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

int GridHeaderView::levelHeight() const { return fontMetrics().height() + 6; }

int GridHeaderView::levelCount() const
{
    // The frozen columns' bar is as deep as the grid's, so a one-level title there fills it.
    const QHeaderView *shown = m_grid && m_grid->header() ? m_grid->header() : this;
    // A header with no visible columns still has one level.
    int depth = 1;
    for (int i = 0; i < count(); ++i)
        if (!shown->isSectionHidden(i))
            depth = std::max(depth, int(GridPrintSource::titleLevels(model()->headerData(i, Qt::Horizontal).toString()).size()));
    return depth;
}

// Works out the boxes of the title area, level by level from the top. For the level lists G/a, G/b
// and c the depth is 2: G spans the first two columns, a and b stand below it, and c fills both
// levels of the third.
QList<GridHeaderView::Cell> GridHeaderView::cells() const
{
    QList<Cell> result;
    if (!model())
        return result;
    const int depth = levelCount();
    struct Visible {
        int visual;
        int logical;
        QStringList levels;
    };
    // Hidden columns are left out before merging, so a hidden column between two members of a
    // group does not split it.
    QList<Visible> shown;
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (!isSectionHidden(logical))
            shown.append({visual, logical, GridPrintSource::titleLevels(model()->headerData(logical, Qt::Horizontal).toString())});
    }
    // A group is merged while neighbours share every level above and including this one; a
    // column's last level covers the rows below it. Frozen and scrolled columns never merge.
    const int frozen = m_grid ? m_grid->frozenColumns() : 0;
    for (int level = 0; level < depth; ++level) {
        for (qsizetype i = 0; i < shown.size();) {
            const Visible &v = shown[i];
            // This column's last title was placed on a higher level and already covers this one.
            if (level >= v.levels.size()) {
                ++i;
                continue;
            }
            const bool last = level == v.levels.size() - 1;
            qsizetype j = i + 1;
            if (!last) {
                const QStringList prefix = v.levels.mid(0, level + 1);
                // The neighbour must have a further level of its own; a column whose last title
                // equals the group's name keeps its own box, which reaches to the bottom.
                while (j < shown.size() && shown[j].levels.size() > level + 1 && shown[j].levels.mid(0, level + 1) == prefix
                       && (shown[j].visual < frozen) == (v.visual < frozen))
                    ++j;
            }
            Cell cell;
            cell.level = level;
            cell.levels = last ? depth - level : 1;
            cell.firstVisual = v.visual;
            cell.lastVisual = shown[j - 1].visual;
            cell.text = v.levels[level];
            // A group stands for no single column, so -1 keeps it from taking a title colour or a
            // sort marker.
            cell.logical = last ? v.logical : -1;
            result.append(cell);
            i = j;
        }
    }
    return result;
}

QSize GridHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(levelCount() * levelHeight());
    return s;
}

void GridHeaderView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int h = levelHeight();
    const QList<Cell> all = cells();
    QList<SortKey> markers = m_grid ? m_grid->sortMarkers() : QList<SortKey>();
    for (const Cell &cell : all) {
        const int first = logicalIndex(cell.firstVisual);
        const int last = logicalIndex(cell.lastVisual);
        const int x = sectionViewportPosition(first);
        // The box runs from the left edge of the first section to the right edge of the last, so a
        // group stays whole while part of it is scrolled out of view.
        const int right = sectionViewportPosition(last) + sectionSize(last);
        const QRect rect(x, cell.level * h, right - x, cell.levels * h);
        if (!rect.intersects(viewport()->rect()))
            continue;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = first;
        // The style draws the empty section only. The title colour goes over it and the text last,
        // otherwise the fill would hide the text.
        opt.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        const QVariant color = cell.logical >= 0 ? model()->headerData(cell.logical, Qt::Horizontal, Qt::BackgroundRole) : QVariant();
        if (color.isValid())
            p.fillRect(rect.adjusted(1, 1, -1, -1), color.value<QColor>());
        QRect textRect = rect.adjusted(2, 0, -2, 0);
        const auto marker = std::find_if(markers.cbegin(), markers.cend(), [&](const SortKey &k) { return k.column == cell.logical; });
        if (cell.logical >= 0 && marker != markers.cend()) {
            const int size = 8;
            const QRect arrow(rect.right() - size - 4, rect.center().y() - size / 2, size, size);
            QPolygon triangle;
            // Descending points up and ascending points down.
            if (marker->order == Qt::DescendingOrder)
                triangle << QPoint(arrow.left(), arrow.bottom()) << QPoint(arrow.right(), arrow.bottom()) << QPoint(arrow.center().x(), arrow.top());
            else
                triangle << arrow.topLeft() << arrow.topRight() << QPoint(arrow.center().x(), arrow.bottom());
            p.setBrush(palette().buttonText());
            p.setPen(Qt::NoPen);
            p.drawPolygon(triangle);
            // With several keys each marker shows its rank, starting at 1 for the key that sorts
            // first.
            if (markers.size() > 1) {
                p.setPen(palette().buttonText().color());
                QFont small = p.font();
                small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
                p.save();
                p.setFont(small);
                p.drawText(QRect(arrow.left() - 12, rect.top(), 12, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                           QString::number(marker - markers.cbegin() + 1));
                p.restore();
            }
            // The text keeps clear of the arrow and of the 12 pixels for the rank, even when no
            // rank is drawn.
            textRect.setRight(arrow.left() - 12);
        }
        p.setPen(palette().buttonText().color());
        p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, cell.text);
    }
}

// --- the grid --------------------------------------------------------------------------------

DataGrid::DataGrid(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    buildWidgets();
    connectSignals();
}

DataGrid::~DataGrid()
{
    // No batch may run once the model and views start to go.
    stopLoading();
    GridFilterList().removeIf([this](const TFieldList &e) { return e.grid == this; });
    // The footer and the views' headers ask the grid about its columns while they go: they go
    // here, while the grid is still whole, not with the widget's children after this body.
    delete std::exchange(m_footer, nullptr);
    // The header pointers are cleared before the views that own the headers are deleted, so anyone
    // asking in between finds null. The frozen view goes first because it is a child of the main
    // view.
    m_frozenHeader = nullptr;
    delete std::exchange(m_frozen, nullptr);
    m_header = nullptr;
    delete std::exchange(m_view, nullptr);
}

void DataGrid::buildWidgets()
{
    m_model = new GridModel(this);
    // A view that needs more rows reads the next batch at once. The waiting timer is stopped
    // first, and fetchBatch starts it again if rows remain.
    m_model->setFetcher([this] { return m_loading; }, [this] {
        m_batchTimer->stop();
        fetchBatch(kBatchRows);
    });
    m_proxy = new GridFilterProxy(this);
    m_proxy->setSourceModel(m_model);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_header = new GridHeaderView(this, m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_proxy);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // Fixed row heights, the same in both views, keep the frozen part of a row level with the
    // rest.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);

    // Frozen columns: a second view over the same rows laid over the left edge of the first.
    m_frozen = new QTableView(m_view);
    m_frozen->setObjectName(QStringLiteral("frozenView"));
    m_frozenHeader = new GridHeaderView(this, m_frozen);
    m_frozen->setHorizontalHeader(m_frozenHeader);
    m_frozen->setModel(m_proxy);
    // One selection model makes both views show the same selection and current cell. It must
    // follow setModel, which gives a view a new selection model of its own.
    m_frozen->setSelectionModel(m_view->selectionModel());
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setWordWrap(false);
    m_frozenHeader->setSectionsMovable(false);
    m_frozen->hide();
    m_view->viewport()->stackUnder(m_frozen);

    m_footer = new GridFooter(this, this);
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    // An interval of 0 fires as soon as the event loop has handled what is waiting, so input and
    // painting get their turn between batches.
    m_batchTimer->setInterval(0);
    m_view->installEventFilter(this);
    // The main window's wheel rule stops at the first scroll area under the mouse: the views.
    m_view->setProperty(DataGridProperty, true);
    m_frozen->setProperty(DataGridProperty, true);
}

void DataGrid::connectSignals()
{
    connect(m_batchTimer, &QTimer::timeout, this, [this] { fetchBatch(kBatchRows); });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        toggleSortMarker(logical, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(m_frozenHeader, &QHeaderView::sectionClicked, this, [this](int logical) {
        // Both headers lead to the same method; Ctrl adds a key to those already set.
        toggleSortMarker(logical, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // m_syncing holds this back while applyColumnState sets all widths, as updateFrozen then
        // copies them in one go.
        if (!m_syncing && visualIndex(logical) < m_frozenCount) {
            m_frozen->setColumnWidth(logical, size);
            updateFrozenGeometry();
        }
        m_footer->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        updateFrozen();
        m_footer->invalidate();
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(), &QAbstractSlider::setValue);
    // The two scroll bars drive each other; it ends after one round because setting a value that
    // is already there emits nothing.
    connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    // Whatever changes the set of filtered rows empties the footer's cache, since counts and sums
    // depend on it.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DataGrid::refreshFooter);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &DataGrid::refreshFooter);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DataGrid::refreshFooter);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DataGrid::refreshFooter);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &DataGrid::updateTitleHeight);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::updateTitleHeight);
}

void DataGrid::updateTitleHeight()
{
    // The table view sizes its header by the header's minimum height and size hint.
    const int height = m_header->sizeHint().height();
    // The frozen header takes the main header's height, not its own, so the first data row starts
    // at the same place in both.
    m_header->setMinimumHeight(height);
    m_frozenHeader->setMinimumHeight(height);
    m_header->viewport()->update();
    updateFrozenGeometry();
}

void DataGrid::refreshFooter() { m_footer->invalidate(); }

void DataGrid::fitValueColumns()
{
    // Numbers and dates are never cut ("28,297,49…"): such a column widens to its widest value
    // (and its footer sum); it never narrows, so designed and saved widths otherwise stay.
    const QFontMetrics values(m_view->font());
    const QFontMetrics footer(m_footer->font());
    const int margin = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 4;
    // Texts of figures, numbers and dates count as such: "2026年12月01日", "984713209", "10:00:00".
    static const QRegularExpression figureText(QStringLiteral("^[-+]?[0-9][0-9,.:/ 年月日-]*$"));
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        const int type = col.type.id();
        const bool text = type == QMetaType::QString || !col.type.isValid();
        // Hidden columns and those of other types keep their width. A column of unknown type is
        // treated as text.
        if (m_header->isSectionHidden(c)
            || !(text || GridModel::isNumericType(col.type) || type == QMetaType::QDate || type == QMetaType::QDateTime))
            continue;
        // These come from all rows held, filtered or not, so the width does not depend on the
        // filter.
        const QStringList widest = m_model->widestTexts(c);
        // One candidate that is not made of figures leaves the whole text column alone; empty
        // candidates do not count against it.
        if (text && std::any_of(widest.cbegin(), widest.cend(), [](const QString &t) {
                return !t.isEmpty() && !figureText.match(t).hasMatch();
            }))
            continue;
        int need = 0;
        for (const QString &t : widest)
            need = std::max(need, values.horizontalAdvance(t) + margin);
        if (isFooterVisible() && col.footerKind != FooterKind::None)
            need = std::max(need, footer.horizontalAdvance(m_footer->text(c)) + 2 * kFooterPadding + 2);
        // A column 60 wide that needs 85 becomes 85, one of 120 stays. The resize signal passes
        // the new width on to the frozen view and the footer.
        if (m_header->sectionSize(c) < need)
            m_header->resizeSection(c, need);
    }
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // Kept apart from the model's columns, because openQuery starts from this list and adds the
    // query's other fields to it.
    m_configured = columns;
    stopLoading();
    m_sql.clear();
    m_sortKeys.clear();
    m_model->setColumns(columns);
    applyColumnState();
}

void DataGrid::applyColumnState()
{
    // While this is set, the resize handler leaves the frozen view alone; updateFrozen below
    // brings it up to date once for all columns.
    m_syncing = true;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        m_header->resizeSection(c, col.width);
        m_header->setSectionHidden(c, !col.visible || col.dataOnly);
    }
    m_syncing = false;
    updateFrozen();
    updateTitleHeight();
    m_footer->invalidate();
}

int DataGrid::columnCount() const { return m_model->gridColumnCount(); }
const GridColumn &DataGrid::column(int column) const { return m_model->column(column); }

// Replaces the description of a column. Width and visibility belong to the header once applied, so
// they are changed through setColumnWidth and setColumnVisible.
void DataGrid::setColumn(int column, const GridColumn &value)
{
    m_model->updateColumn(column, value);
    m_footer->invalidate();
    m_header->viewport()->update();
}

// Searches the data-only fields as well and gives the first match without regard to case, or -1.
int DataGrid::findColumn(const QString &fieldName) const
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->column(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString DataGrid::fieldName(int column) const { return m_model->column(column).fieldName; }
QString DataGrid::title(int column) const { return m_model->headerData(column, Qt::Horizontal).toString(); }

void DataGrid::setColumnWidth(int column, int width) { m_header->resizeSection(column, width); }
int DataGrid::columnWidth(int column) const { return m_header->sectionSize(column); }

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())  // a data-only field is never shown
        return;
    m_header->setSectionHidden(column, !visible);
    updateFrozen();
    updateTitleHeight();
    m_footer->update();
}

bool DataGrid::isColumnVisible(int column) const { return !m_header->isSectionHidden(column); }
int DataGrid::visualIndex(int column) const { return m_header->visualIndex(column); }
int DataGrid::logicalIndex(int visual) const { return m_header->logicalIndex(visual); }

void DataGrid::moveColumn(int column, int toVisual)
{
    if (column < 0 || column >= columnCount() || columnCount() == 0)
        return;
    // The target is held within the grid's own columns: of 5 columns, a move to place 9 ends at
    // place 4. The sectionMoved signal then updates the frozen view and the footer.
    m_header->moveSection(m_header->visualIndex(column), std::clamp(toVisual, 0, columnCount() - 1));
}

void DataGrid::setFrozenColumns(int count)
{
    // The wish is stored as given and limited where it is used, so it may be set before the
    // columns are known.
    m_frozenCount = std::max(0, count);
    updateFrozen();
}

void DataGrid::updateFrozen()
{
    const int n = std::min(m_frozenCount, columnCount());
    m_frozen->setVisible(n > 0);
    if (n == 0)
        return;
    m_syncing = true;
    QHeaderView *fh = m_frozen->horizontalHeader();
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        // The places are filled from the left, so each move takes a section from further right and
        // leaves those already placed untouched.
        fh->moveSection(fh->visualIndex(logical), visual);
        // A hidden column still uses up one of the frozen places: with 2 frozen and the second
        // hidden, one is shown.
        const bool shown = visual < n && !m_header->isSectionHidden(logical);
        fh->setSectionHidden(logical, !shown);
        if (shown)
            fh->resizeSection(logical, m_header->sectionSize(logical));
    }
    m_syncing = false;
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry()
{
    int width = 0;
    for (int visual = 0; visual < std::min(m_frozenCount, columnCount()); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            width += m_header->sectionSize(logical);
    }
    // The viewport's height leaves out the horizontal scroll bar, so the frozen view ends above it
    // and the bar stays usable.
    m_frozen->setGeometry(m_view->frameWidth(), m_view->frameWidth(), width,
                          m_view->viewport()->height() + m_header->height());
    m_frozen->horizontalHeader()->setFixedHeight(m_header->height());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFrozenGeometry();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the view has handled it; the delayed call reads the
    // viewport's size after that.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, &DataGrid::updateFrozenGeometry);
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setTitleFont(const QFont &font)
{
    m_header->setFont(font);
    m_frozenHeader->setFont(font);
    updateTitleHeight();
}

QFont DataGrid::titleFont() const { return m_header->font(); }

QVariant DataGrid::currentValue(const QString &field) const
{
    const int row = currentRow();
    const int column = findColumn(field);
    return row < 0 || column < 0 ? QVariant() : value(row, column);
}

GridColumn GridColumn::shown(const QString &field, const QString &title, int width, const QString &format)
{
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    c.displayFormat = format;
    return c;
}

// Not shown at first but still a column of the grid, so it can be made visible later and then has
// this width. A data-only field never can.
GridColumn GridColumn::hidden(const QString &field)
{
    GridColumn c;
    c.fieldName = field;
    c.width = 60;
    c.visible = false;
    return c;
}

void DataGrid::setTitleFontColor(const QColor &color)
{
    for (GridHeaderView *titles : {m_header, m_frozenHeader}) {
        QPalette p = titles->palette();
        // An invalid colour goes back to the grid's own text colour.
        p.setColor(QPalette::ButtonText, color.isValid() ? color : palette().color(QPalette::ButtonText));
        titles->setPalette(p);
    }
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // A footer sum may be wider than its column. While rows are still loading the fit is left to
    // the end of the load, which does it anyway.
    if (visible && !m_loading)
        fitValueColumns();
}
// isHidden() tells what was asked for the footer itself; isVisible() would be false as long as the
// grid is not on screen.
bool DataGrid::isFooterVisible() const { return !m_footer->isHidden(); }
QString DataGrid::footerText(int column) const { return m_footer->text(column); }

void DataGrid::setSortMarkers(const QList<SortKey> &keys)
{
    m_sortKeys.clear();
    for (const SortKey &k : keys)
        if (k.column >= 0 && k.column < columnCount())
            m_sortKeys.append(k);
    applySort();
}

void DataGrid::toggleSortMarker(int column, bool add)
{
    if (column < 0 || column >= columnCount())
        return;
    const auto it = std::find_if(m_sortKeys.begin(), m_sortKeys.end(), [&](const SortKey &k) { return k.column == column; });
    // A column goes to ascending first and turns at each further click. From A, B both ascending,
    // a plain click on A leaves only A descending, while Ctrl and a click on B keeps A and turns
    // B.
    const Qt::SortOrder order = it != m_sortKeys.end() && it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (!add)
        m_sortKeys = {{column, order}};
    else if (it != m_sortKeys.end())
        it->order = order;
    else
        m_sortKeys.append({column, order});
    applySort();
}

void DataGrid::applySort()
{
    if (m_sortMode == SortMode::InMemory) {
        // The sort needs all rows, so the rest of the query is read first, without a pause. In
        // another mode the rows stay as they are, and the signal tells the listeners about the new
        // keys.
        finishLoading();
        m_model->sortByKeys(m_sortKeys);
    }
    m_header->viewport()->update();
    m_frozenHeader->viewport()->update();
    Q_EMIT sortMarkersChanged();
}

// --- rows ------------------------------------------------------------------------------------

void DataGrid::openQuery(const QString &sql, const SqlParams &params)
{
    // The previous query is given up before the new one runs. If the new one fails, the exception
    // leaves the old rows, columns and statement in place.
    stopLoading();
    TfrmDB &db = RequireDataModule();
    if (!db.isOpen())
        throw DbError(NotConnectedText, sql);
    if (db.inTransaction()) {
        // Inside the session's open transaction the read must sit under the data module's
        // savepoint, which cannot stay open while rows stream: take the held result.
        m_query = db.open(sql, params);
        m_streaming = false;
    } else {
        QSqlQuery q(db.hisDb());
        q.setForwardOnly(true);
        // One round trip, and rows stream from the first one (a prepared statement would
        // first cost a PREPARE and hand over its first row later).
        if (!ExecBound(q, sql, params))
            throw DbError::fromSqlError(q.lastError(), sql);
        m_query = std::move(q);
        m_streaming = true;
    }
    m_sql = sql;
    m_params = params;

    // The configured columns in their order, then the fields nobody configured: shown one per
    // field when the screen configured none, otherwise kept as data only.
    const QSqlRecord record = m_query.record();
    QList<GridColumn> columns;
    // Entry c is the query field that fills model column c, or -1 for none. With name and x
    // configured and a query of id and name, the columns are name, x and a data-only id, and the
    // entries are 1, -1 and 0.
    m_fieldOf.clear();
    QList<bool> taken(record.count(), false);
    for (const GridColumn &configured : std::as_const(m_configured)) {
        GridColumn c = configured;
        const int field = record.indexOf(c.fieldName);  // without regard to case
        if (field >= 0) {
            // A configured column that the query does not return keeps its place and type, and its
            // cells stay null.
            c.type = record.field(field).metaType();
            taken[field] = true;
        }
        c.dataOnly = false;
        columns.append(c);
        m_fieldOf.append(field);
    }
    for (int i = 0; i < record.count(); ++i) {
        if (taken.at(i))
            continue;
        GridColumn c;
        c.fieldName = record.fieldName(i);
        c.type = record.field(i).metaType();
        c.dataOnly = !m_configured.isEmpty();
        columns.append(c);
        m_fieldOf.append(i);
    }
    // The same fields in the same order, and the same ones shown; titles, widths and types do not
    // matter.
    const bool sameColumns = columns.size() == m_model->columnCount()
        && std::equal(columns.cbegin(), columns.cend(), m_model->columns().cbegin(), [](const GridColumn &a, const GridColumn &b) {
               return a.dataOnly == b.dataOnly && a.fieldName.compare(b.fieldName, Qt::CaseInsensitive) == 0;
           });
    if (sameColumns) {
        m_model->clearRows();  // a re-query keeps the user's widths, order and markers
        // Columns the screen configured know their types only now.
        for (int c = 0; c < columns.size(); ++c) {
            if (m_model->column(c).type == columns.at(c).type)
                continue;
            // Starts from the model's column, not the configured one, so a title or format set
            // since then is kept.
            GridColumn own = m_model->column(c);
            own.type = columns.at(c).type;
            m_model->updateColumn(c, own);
        }
    } else {
        m_model->setColumns(columns);
        // Sort keys are column numbers and would point at other fields now.
        m_sortKeys.clear();
        applyColumnState();
    }
    // Must be set before the first batch, which returns at once when nothing is loading. That
    // batch is read here, so its rows are present on return, and a short result emits loadFinished
    // before this call ends.
    m_loading = true;
    fetchBatch(kBatchRows);
}

void DataGrid::reopen(const QString &sql) { openQuery(sql, m_params); }

void DataGrid::fetchBatch(int limit)
{
    if (!m_loading)
        return;
    const int columns = m_model->columnCount();
    int rows = 0;
    bool more = false;
    // The values go straight into the model's rows and show together once the batch is read.
    while (m_query.next()) {
        for (int c = 0; c < columns; ++c)
            m_model->stageValue(c, m_fieldOf.at(c) >= 0 ? m_query.value(m_fieldOf.at(c)) : QVariant());
        // A full batch cannot tell whether more rows follow: a result of exactly 2000 rows takes a
        // second batch that reads none and ends the load.
        if (++rows == limit) {
            more = true;
            break;
        }
    }
    if (!more && m_streaming && m_query.lastError().isValid()) {
        // Another statement ran on the connection between two batches, and the driver dropped
        // the rest of the stream. Read again, this time into a held result that later
        // statements cannot take away.
        m_streaming = false;
        // The unfinished batch is thrown away, since the second reading starts from the first row.
        // m_streaming is false by now, so this branch cannot be entered again and the nested call
        // is the only one.
        m_model->dropStagedRows();
        try {
            m_query = RequireDataModule().open(m_sql, m_params);
        } catch (const DbError &e) {
            // The load ends with the rows shown so far and without loadFinished.
            stopLoading();
            ShowErrorMessage(QStringLiteral("异常"), e.message(), e.statement());
            return;
        }
        // The rows are cleared only after the second query succeeded, and before its rows arrive,
        // or they would appear twice.
        m_model->clearRows();
        fetchBatch(limit);
        return;
    }
    m_model->showStagedRows(rows);
    if (more) {
        m_batchTimer->start();
        return;
    }
    // Set before the signals below, so that their receivers find the grid fully loaded.
    m_loading = false;
    m_query.finish();
    // Markers survive a repeated query, so its rows are put into the marked order again.
    if (m_sortMode == SortMode::InMemory && !m_sortKeys.isEmpty())
        m_model->sortByKeys(m_sortKeys);
    fitValueColumns();
    Q_EMIT loadFinished();
}

// Ends a load without any signal; rows already shown remain, and the partly read result is
// released.
void DataGrid::stopLoading()
{
    m_batchTimer->stop();
    m_loading = false;
    if (m_query.isActive())
        m_query.finish();
    m_query = QSqlQuery();
}

bool DataGrid::isLoading() const { return m_loading; }

void DataGrid::finishLoading()
{
    // Each round either leaves more to read or clears m_loading, on an error too. The timer that a
    // round starts is stopped by the next one.
    while (m_loading) {
        m_batchTimer->stop();
        fetchBatch(kFinishBatchRows);
    }
}

void DataGrid::setRows(const QList<GridColumn> &columns, QList<GridRow> rows)
{
    stopLoading();
    m_sql.clear();
    m_params.clear();
    m_configured = columns;
    m_sortKeys.clear();
    // The columns go in first, because setting them empties the row store. Each row must hold its
    // values in this column order.
    m_model->setColumns(columns);
    applyColumnState();
    m_model->setRows(rows);
    fitValueColumns();
    Q_EMIT loadFinished();
}

// The columns, their widths and the statement stay.
void DataGrid::clear()
{
    stopLoading();
    m_model->clearRows();
}

int DataGrid::rowCount() const { return m_proxy->rowCount(); }

// Takes a filtered row and any model column, data-only ones included; a place outside the table
// gives an invalid value.
QVariant DataGrid::value(int row, int column) const { return m_proxy->index(row, column).data(Qt::EditRole); }

int DataGrid::currentColumn() const { return m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1; }
int DataGrid::currentRow() const { return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1; }

void DataGrid::setCurrentCell(int row, int column) { m_view->setCurrentIndex(m_proxy->index(row, column)); }

QString DataGrid::formName() const
{
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // A form inside an MDI area is not a window itself; the second test stops at it, where the
        // first alone would go on to the main window.
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
            return w->objectName();
    }
    return {};
}

// Describes the grid as it looks now: visible columns in screen order with their present widths.
// It points at the grid's model and rows without owning them, so it must be used while the grid
// lives and its rows stay.
GridPrintSource DataGrid::printSource() const
{
    GridPrintSource source;
    // The filter never reorders: without a condition of its own it keeps every row, and
    // printing reads the rows held directly.
    const bool unfiltered = std::none_of(GridFilterList().cbegin(), GridFilterList().cend(),
                                         [this](const TFieldList &entry) { return entry.active && entry.grid == this; });
    source.model = unfiltered ? static_cast<const QAbstractItemModel *>(m_model) : m_proxy;
    source.rows = unfiltered ? &m_model->rows() : nullptr;
    source.textsShowAsValues = true;
    source.frozenColumns = 0;
    source.titleFont = titleFont();
    source.font = m_view->font();
    source.objectName = objectName();
    for (int visual = 0; visual < columnCount(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        // Only visible frozen columns count: 3 frozen places with one hidden give 2.
        if (visual < m_frozenCount)
            ++source.frozenColumns;
        const GridColumn &c = m_model->column(logical);
        GridPrintColumn p;
        p.modelColumn = logical;
        p.fieldName = c.fieldName;
        p.title = title(logical);
        p.width = m_header->sectionSize(logical);
        p.alignment = m_model->alignmentOf(logical);
        p.displayFormat = c.displayFormat;
        p.number = GridModel::isNumericType(c.type);
        // Footer texts are handed over only while the footer is shown, so the print matches the
        // screen.
        if (isFooterVisible())
            p.footerText = footerText(logical);
        source.columns.append(p);
    }
    return source;
}

BlackGridFonts::BlackGridFonts(DataGrid *grid)
{
    // The titles may carry a palette of their own (the black-font theme), so they are kept
    // apart from the grid's.
    for (QWidget *w : {static_cast<QWidget *>(grid), static_cast<QWidget *>(grid->header()),
                       static_cast<QWidget *>(grid->frozenView()->horizontalHeader())}) {
        // The flag records whether the widget had a palette of its own or took its parent's, which
        // the palette alone cannot tell.
        m_kept.append({w, w->palette(), w->testAttribute(Qt::WA_SetPalette)});
        QPalette black = w->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            black.setColor(role, Qt::black);
        w->setPalette(black);
    }
}

// A widget that had no palette of its own gets an empty one, which makes it follow its parent
// again instead of freezing the colours it had. The grid must still exist at this point.
BlackGridFonts::~BlackGridFonts()
{
    // The grid first: the titles without a palette of their own take the grid's again.
    for (const Kept &k : std::as_const(m_kept))
        k.widget->setPalette(k.own ? k.palette : QPalette());
}
