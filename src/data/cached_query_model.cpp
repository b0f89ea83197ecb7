/*
 * Loads a query's rows into memory, records edits, insertions and deletions against the values
 * first read, and turns them into bound statements on request. Open fills m_rows; edits from views
 * and callers arrive at setValue, which marks a row Modified, while DeleteRow moves rows that came
 * from the database to m_deleted. ApplyUpdates only reads both lists, so CommitUpdates has to
 * follow the caller's own commit, or CancelUpdates can still restore what was read. Between calls
 * m_current is a valid row index, or -1 when there are no rows.
 */
#include "data/cached_query_model.h"

#include <QSqlRecord>

#include <algorithm>

namespace {

// A pending change whose statement did not touch its one row: somebody else changed or
// deleted the row since it was read (or the statement's key does not pick one row).
QString rowMissedText(int number, int touched)
{
    if (touched == 0)
        return QStringLiteral("第%1行没有写入：该记录已被他人修改或删除！").arg(number);
    return QStringLiteral("第%1行的修改涉及%2条记录，已放弃！").arg(number).arg(touched);
}

QString noStatementText(int number)
{
    return QStringLiteral("第%1行的修改不能写入：没有这种修改的语句！").arg(number);
}

QString unknownFieldText(const QString &field) { return QStringLiteral("数据集没有字段 %1").arg(field); }

}  // namespace

CachedQueryModel::CachedQueryModel(QObject *parent) : QAbstractTableModel(parent) {}

CachedQueryModel::~CachedQueryModel() = default;

// Leaves m_sql, m_params and the setters and getters alone, so Reopen still works after Close. It
// sends no model signals itself: callers wrap it in beginResetModel and endResetModel.
void CachedQueryModel::reset()
{
    m_open = false;
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
}

void CachedQueryModel::Open(TfrmDB &db, const QString &sql, const SqlParams &params)
{
    // Stored before the query runs, so Reopen can retry a statement that failed.
    m_sql = sql;
    m_params = params;
    beginResetModel();
    reset();
    try {
        QSqlQuery q = db.open(sql, params);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i).toUpper();
            m_fields.append(name);
            // If the SELECT returns a name twice, the later column wins the lookup by name, while
            // m_fields keeps both columns.
            m_fieldIndex.insert(name, i);
        }
        while (q.next()) {
            Row row;
            row.original.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.original.append(q.value(i));
            row.current = row.original;
            // Taken before the append, so the first row read gets 0.
            row.origin = static_cast<int>(m_rows.size());
            m_rows.append(std::move(row));
        }
    } catch (...) {
        // A failure halfway through reading drops the partial rows too, and the reset begun above
        // must be ended before the error leaves, or attached views would stay in mid-reset.
        reset();
        endResetModel();
        throw;
    }
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit afterOpen();
    if (m_current >= 0)
        emit afterScroll(m_current);
}

void CachedQueryModel::Reopen(TfrmDB &db) { Open(db, m_sql, m_params); }

void CachedQueryModel::Close()
{
    beginResetModel();
    reset();
    endResetModel();
}

int CachedQueryModel::fieldIndex(const QString &field) const { return m_fieldIndex.value(field.toUpper(), -1); }

int CachedQueryModel::requireField(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(unknownFieldText(field), m_sql);
    return index;
}

void CachedQueryModel::setTextSetter(const QString &field, TextSetter setter)
{
    m_setters.insert(field.toUpper(), std::move(setter));
}

void CachedQueryModel::setTextGetter(const QString &field, TextGetter getter)
{
    m_getters.insert(field.toUpper(), std::move(getter));
}

void CachedQueryModel::setCurrentRow(int row)
{
    // The empty case is handled apart because std::clamp needs its lower bound not above its upper
    // one, and here that would be 0 and -1. With 5 rows, a request for row 9 gives 4.
    const int target = m_rows.isEmpty() ? -1 : std::clamp(row, 0, recordCount() - 1);
    if (target == m_current)
        return;
    m_current = target;
    if (m_current >= 0)
        emit afterScroll(m_current);
}

QVariant CachedQueryModel::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    return validRow(row) && column >= 0 ? m_rows[row].current[column] : QVariant();
}

QVariant CachedQueryModel::oldValue(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    return validRow(row) && column >= 0 ? m_rows[row].original[column] : QVariant();
}

QString CachedQueryModel::text(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (!validRow(row) || column < 0)
        return {};
    return data(index(row, column), Qt::DisplayRole).toString();
}

void CachedQueryModel::setValue(int row, const QString &field, const QVariant &v)
{
    const int column = requireField(field);
    if (!validRow(row))
        return;
    Row &r = m_rows[row];
    // Nullness is compared as well because a null text and an empty text can compare equal as
    // variants, and that change would otherwise be lost.
    if (r.current[column] == v && r.current[column].isNull() == v.isNull())
        return;
    r.current[column] = v;
    // An Inserted row stays Inserted, so it is still written by the insert statement. Setting a
    // value back to what was read does not return the row to Unchanged.
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

void CachedQueryModel::setText(int row, const QString &field, const QString &text)
{
    // Checked before the setter lookup, so a field missing from the SELECT throws even when a
    // setter is registered for it.
    requireField(field);
    if (const auto setter = m_setters.constFind(field.toUpper()); setter != m_setters.cend())
        (*setter)(*this, row, text);
    else
        setValue(row, field, text);
}

CachedQueryModel::RowState CachedQueryModel::rowState(int row) const
{
    return validRow(row) ? m_rows[row].state : RowState::Unchanged;
}

int CachedQueryModel::InsertRow(int row)
{
    const int at = validRow(row) ? row : recordCount();
    Row r;
    r.original = QVariantList(m_fields.size());
    r.current = r.original;
    r.state = RowState::Inserted;
    beginInsertRows({}, at, at);
    m_rows.insert(at, std::move(r));
    endInsertRows();
    // Set directly, not through setCurrentRow, which would stay silent when a row is inserted
    // before current row 0 and the index remains 0. It precedes the signals so that their handlers
    // can use the current-row overloads.
    m_current = at;
    emit newRecord(at);
    emit afterScroll(at);
    emit afterInsert(at);
    return at;
}

void CachedQueryModel::DeleteRow(int row)
{
    if (!validRow(row))
        return;
    beginRemoveRows({}, row, row);
    Row r = m_rows.takeAt(row);
    endRemoveRows();
    if (r.state != RowState::Inserted) {
        r.state = RowState::Deleted;
        m_deleted.append(std::move(r));
    }
    if (row < m_current) {
        --m_current;  // the same row, one place up
    } else if (row == m_current) {
        // The following row moves into the gap and becomes current; deleting the last of 5 rows
        // (index 4) leaves 4 rows and makes 3 current.
        m_current = m_rows.isEmpty() ? -1 : std::min(row, recordCount() - 1);
        if (m_current >= 0)
            emit afterScroll(m_current);
    }
}

bool CachedQueryModel::hasPendingUpdates() const
{
    return !m_deleted.isEmpty()
           || std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.state != RowState::Unchanged; });
}

SqlParams CachedQueryModel::rowParams(const Row &row, const SqlParams &extra) const
{
    // Starting from the shared values lets a field of the same name overwrite them. For an
    // inserted row every OLD_ value is null.
    SqlParams params = extra;
    for (int i = 0; i < m_fields.size(); ++i) {
        params.insert(m_fields[i], row.current[i]);
        params.insert(QStringLiteral("OLD_") + m_fields[i], row.original[i]);
    }
    return params;
}

void CachedQueryModel::applyRow(TfrmDB &db, const Row &row, int number, const UpdateStatements &statements,
                                const SqlParams &extra) const
{
    const QString &sql = row.state == RowState::Deleted    ? statements.deleteSql
                         : row.state == RowState::Inserted ? statements.insertSql
                                                           : statements.modifySql;
    if (sql.isEmpty())
        throw DbError(noStatementText(number), m_sql);
    int touched = 0;
    // The error is rethrown with the row number in front of its message; statement, SQL state and
    // detail are passed on unchanged.
    try {
        touched = db.execute(sql, rowParams(row, extra));
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("第%1行：%2").arg(number).arg(e.message()), e.statement(), e.sqlState(),
                      e.detail());
    }
    if (touched != 1)
        throw DbError(rowMissedText(number, touched), sql);
}

void CachedQueryModel::ApplyUpdates(TfrmDB &db, const UpdateStatements &statements, const SqlParams &extra)
{
    // A deleted row has no place in the view any more, so errors number it by its place as read:
    // origin 2 is reported as row 3. Running deletions first lets a new row reuse a deleted row's
    // key.
    for (const Row &row : std::as_const(m_deleted))
        applyRow(db, row, row.origin + 1, statements, extra);
    for (int i = 0; i < recordCount(); ++i)
        if (m_rows[i].state != RowState::Unchanged)
            applyRow(db, m_rows[i], i + 1, statements, extra);
}

void CachedQueryModel::CommitUpdates()
{
    m_deleted.clear();
    for (int i = 0; i < recordCount(); ++i) {
        Row &r = m_rows[i];
        r.original = r.current;
        r.state = RowState::Unchanged;
        // Renumbering makes the present order the one a later CancelUpdates restores. After
        // deleting the second of three rows and appending one, the origins 0, 2, -1 become 0, 1,
        // 2.
        r.origin = i;
    }
}

void CachedQueryModel::CancelUpdates()
{
    if (!hasPendingUpdates())
        return;
    beginResetModel();
    QList<Row> rows;
    rows.reserve(m_rows.size() + m_deleted.size());
    for (Row &r : m_rows)
        if (r.state != RowState::Inserted)
            rows.append(std::move(r));
    for (Row &r : m_deleted)
        rows.append(std::move(r));
    // Puts deleted rows back among the others by origin: kept rows 0 and 2 followed by deleted row
    // 1 become 0, 1, 2. Inserted rows, whose origin is -1, were left out above.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.origin < b.origin; });
    for (Row &r : rows) {
        r.current = r.original;
        r.state = RowState::Unchanged;
    }
    m_rows = std::move(rows);
    m_deleted.clear();
    // The index is kept, not the row, so the current row may now be a different one; afterScroll
    // is therefore sent even when the number is the same.
    m_current = m_rows.isEmpty() ? -1 : std::clamp(m_current, 0, recordCount() - 1);
    endResetModel();
    if (m_current >= 0)
        emit afterScroll(m_current);
}

int CachedQueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : recordCount(); }

int CachedQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant CachedQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()) || index.column() >= m_fields.size())
        return {};
    const QVariant &v = m_rows[index.row()].current[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // The getter receives the raw value, nulls included. The EditRole below bypasses it, so an
        // editor starts from the stored value.
        if (const auto getter = m_getters.constFind(m_fields[index.column()]); getter != m_getters.cend())
            return (*getter)(v);
        return v.isNull() ? QString() : v.toString();
    case Qt::EditRole:
        return v;
    default:
        return {};
    }
}

bool CachedQueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (m_readOnly || role != Qt::EditRole || !index.isValid() || !validRow(index.row())
        || index.column() >= m_fields.size())
        return false;
    // Typed text goes through the field's setter, while values of other types are stored as they
    // are. The change signal comes from setValue, so none is sent here.
    if (value.typeId() == QMetaType::QString)
        setText(index.row(), m_fields[index.column()], value.toString());
    else
        setValue(index.row(), m_fields[index.column()], value);
    return true;
}

Qt::ItemFlags CachedQueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CachedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
