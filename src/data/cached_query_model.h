#pragma once
// CachedQueryModel: the rows of one SELECT held in memory with their changes (cached updates).
// Each row keeps the values as read and as they are now, and a state; edits, new rows and
// deletions stay in the model until the caller writes them with ApplyUpdates inside its own
// transaction and, once that transaction is committed, forgets them with CommitUpdates. A
// rolled-back transaction leaves the changes pending, so the same changes can be applied again.
//
//     model.Open(db, sql::Diagnoses, {{"LSH", serial}});
//     model.setValue(row, "ZDMC00", name);
//     TransactionGuard unit(db);
//     model.ApplyUpdates(db, {sql::ModifyDiagnosis, sql::InsertDiagnosis, sql::DeleteDiagnosis});
//     unit.commit();
//     model.CommitUpdates();
//
// The statements come from the caller's catalog. Each is run with every field of the row bound
// twice: `:FIELD` its current value and `:OLD_FIELD` the value as read (field names as the
// SELECT returns them, upper-cased), and must touch exactly one row.
//
// Field names are matched without regard to case. Rows deleted from the cache leave the model
// (and its views) at once and are kept aside until they are applied or cancelled.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "data/data_module.h"

class CachedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowState { Unchanged, Modified, Inserted, Deleted };

    // The update object of a dataset: one statement per kind of change. An empty text means the
    // dataset never writes that kind; a pending change of that kind then fails ApplyUpdates.
    struct UpdateStatements {
        QString modifySql;
        QString insertSql;
        QString deleteSql;
    };

    // Converts what a user typed into a field of a row (the field's text setter); it sets the
    // values itself, through setValue, and may refuse the text by throwing.
    using TextSetter = std::function<void(CachedQueryModel &model, int row, const QString &text)>;
    // The text a view shows for a field's value; without one, the value's own text.
    using TextGetter = std::function<QString(const QVariant &value)>;

    explicit CachedQueryModel(QObject *parent = nullptr);
    ~CachedQueryModel() override;

    // --- opening and closing ------------------------------------------------------
    // Runs the SELECT with its values and holds its rows; the previous rows and their pending
    // changes are dropped. The current row is the first. Emits afterOpen, then afterScroll
    // when there is a row. Throws DbError; the model is then closed.
    void Open(TfrmDB &db, const QString &sql, const SqlParams &params = {});
    // Runs the same SELECT and values again.
    void Reopen(TfrmDB &db);
    // Drops the rows, their fields and pending changes.
    void Close();
    bool isOpen() const { return m_open; }
    const QString &sql() const { return m_sql; }
    const SqlParams &params() const { return m_params; }

    // --- fields ---------------------------------------------------------------------
    // Upper-cased, in the order of the SELECT.
    const QStringList &fieldNames() const { return m_fields; }
    // -1 when the SELECT has no such field.
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    // Kept over Close and Open, so they may be set before the first Open.
    void setTextSetter(const QString &field, TextSetter setter);
    void setTextGetter(const QString &field, TextGetter getter);
    // Views may not edit the model (setData refuses); the model's own setters still work.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // --- rows -----------------------------------------------------------------------
    // The rows shown (deleted rows excluded).
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // -1 when there is no row.
    int currentRow() const { return m_current; }
    // Moves to `row` (clamped to the rows there are); emits afterScroll when the row changes.
    void setCurrentRow(int row);
    void First() { setCurrentRow(0); }
    void Last() { setCurrentRow(recordCount() - 1); }

    // Values of a row; a field the SELECT does not have reads as a null QVariant, and a write to
    // it throws DbError (a misspelt field name is a fault of the program).
    QVariant value(int row, const QString &field) const;
    QVariant oldValue(int row, const QString &field) const;
    // The value's text, as a view shows it (the field's getter applied).
    QString text(int row, const QString &field) const;
    // Of the current row; null/empty when there is none.
    QVariant value(const QString &field) const { return value(m_current, field); }
    QString text(const QString &field) const { return text(m_current, field); }
    // Changes a value in the cache; an unchanged row becomes Modified.
    void setValue(int row, const QString &field, const QVariant &value);
    void setValue(const QString &field, const QVariant &v) { setValue(m_current, field, v); }
    // Through the field's text setter, or as the text itself when it has none.
    void setText(int row, const QString &field, const QString &text);
    RowState rowState(int row) const;

    // A new row (all values null) before `row` (at the end when `row` is out of range); emits
    // newRecord (to fill defaults, which leave it Inserted), makes it current and emits
    // afterInsert. Returns its index.
    int InsertRow(int row = -1);
    int AppendRow() { return InsertRow(-1); }
    // Removes the row from the model; a row read from the database is deleted by ApplyUpdates,
    // a row inserted in the cache is simply forgotten.
    void DeleteRow(int row);

    // --- updates --------------------------------------------------------------------
    bool hasPendingUpdates() const;
    // Runs the modify, insert and delete statements of the pending changes (deletions first,
    // then the rows in their order) with the row's values bound, plus `extra` (values shared by
    // every statement, such as the user or the case serial; a field's own value wins). Runs in
    // the caller's transaction and changes nothing in the model: a failure (DbError naming the
    // row, also when a statement touched no row or several) leaves every change pending, and
    // the caller rolls back.
    void ApplyUpdates(TfrmDB &db, const UpdateStatements &statements, const SqlParams &extra = {});
    // After the caller's commit: the current values become the values as read, every row
    // Unchanged, the deleted rows gone.
    void CommitUpdates();
    // Drops every pending change: values back to those read, inserted rows removed, deleted
    // rows back in their places.
    void CancelUpdates();

    // --- QAbstractTableModel ------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void afterOpen();
    void afterScroll(int row);
    void newRecord(int row);
    void afterInsert(int row);

private:
    struct Row {
        QVariantList original;
        QVariantList current;
        RowState state = RowState::Unchanged;
        // Its place among the rows as read, to put a cancelled deletion back.
        int origin = -1;
    };

    int requireField(const QString &field) const;
    bool validRow(int row) const { return row >= 0 && row < recordCount(); }
    SqlParams rowParams(const Row &row, const SqlParams &extra) const;
    void applyRow(TfrmDB &db, const Row &row, int number, const UpdateStatements &statements,
                  const SqlParams &extra) const;
    void reset();

    bool m_open = false;
    bool m_readOnly = false;
    QString m_sql;
    SqlParams m_params;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<Row> m_rows;
    QList<Row> m_deleted;
    int m_current = -1;
    // By upper-cased field name: set once, kept over every reopen.
    QHash<QString, TextSetter> m_setters;
    QHash<QString, TextGetter> m_getters;
};
