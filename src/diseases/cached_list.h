#pragma once
// One list of the classification maintenance: its cached rows (CachedQueryModel), the grid over
// them with titles, widths and read-only columns, its toolbar and navigator, its mode and its
// delete guard; and the coded-value input edit as the cell editor of a look-up column.
#include <QIdentityProxyModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>

#include "controls/input_edit.h"
#include "data/cached_query_model.h"
#include "reporting/grid_filter.h"

class QPushButton;

struct ListColumn {
    QString field;
    QString title;  // empty: hidden
    int width = 80;
    bool readOnly = false;
};

// The grid's view of the rows: titles, and no editing of read-only columns or of a list in BROWSE.
class ListColumnsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    ListColumnsModel(const QList<ListColumn> &columns, QObject *parent);
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ListColumn> m_columns;
    bool m_editable = false;
};

// The look-up edit laid over a cell. Picking a row (first value not empty) hands the row's values
// to `takeOver`; anything else leaves the row as it was.
class LookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Configure = std::function<void(TInputEditBDE &edit)>;
    using TakeOver = std::function<void(int row, const QStringList &values)>;
    LookupDelegate(Configure configure, TakeOver takeOver, QObject *parent);

    // The key the next editor starts with, as if typed into it.
    void setStartKey(int key, const QString &text) { m_startKey = key; m_startText = text; }
    TInputEditBDE *editor() const { return m_editor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Configure m_configure;
    TakeOver m_takeOver;
    mutable QPointer<TInputEditBDE> m_editor;
    mutable int m_startKey = 0;
    mutable QString m_startText;
};

// The grid of a list, which tells whether a cell is being edited.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
};

class CachedList : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Edit };

    // `name` is the grid's component name ("DBGridEh2"); `withExit` adds "退出(&X)".
    CachedList(const QString &name, const QList<ListColumn> &columns, bool withExit, QWidget *parent);

    CachedQueryModel *rows() const { return m_rows; }
    ListGrid *grid() const { return m_grid; }
    ListColumnsModel *columns() const { return m_columns; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *filterButton() const { return m_filter; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *exitButton() const { return m_exit; }
    QList<QPushButton *> navigator() const { return m_navigator; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    bool deleteGuard() const { return m_guard; }
    void setDeleteGuard(bool on) { m_guard = on; }
    bool isEditable() const { return m_columns->isEditable(); }
    void setEditable(bool editable);

    int currentRow() const { return m_rows->currentRow(); }
    int currentColumn() const;
    // Moves the grid (and the rows' current row) to a cell.
    void setCurrentCell(int row, int column);
    // Ends the edit of the current cell, keeping what was typed.
    void postEdit();
    // Lays `lookup` over the current cell and starts it with the key typed (PlaceLookupEditor).
    void placeLookup(LookupDelegate *lookup, int key, const QString &text);
    // The grid filter on the current column: the condition asked for in the filter dialog
    // narrows the rows together with the conditions before, until ClearFilters.
    void FilterCurrentColumn();
    void ClearFilters();
    int filterCount() const { return int(m_filters.size()); }
    // Replaces the modal run of the filter dialog (tests drive it through its handlers).
    static void setFilterDialogRunner(GridFilterBase::DialogRunner runner);

private:
    void buildWidgets(const QString &name, bool withExit);
    void syncCurrentRow();
    void applyFilters();

    CachedQueryModel *m_rows = nullptr;
    ListColumnsModel *m_columns = nullptr;
    ListGrid *m_grid = nullptr;
    QPushButton *m_add = nullptr, *m_delete = nullptr, *m_edit = nullptr, *m_cancel = nullptr, *m_save = nullptr,
                *m_filter = nullptr, *m_refresh = nullptr, *m_exit = nullptr;
    QList<QPushButton *> m_navigator;
    QList<ListColumn> m_columnList;
    QList<std::pair<int, TFieldList>> m_filters;  // column and condition
    Mode m_mode = Mode::Browse;
    bool m_guard = false;
};
