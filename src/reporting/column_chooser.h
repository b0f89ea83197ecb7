#pragma once
// The column chooser: hidden columns on the left, shown ones on the right; OK shows exactly the
// columns on the right. Columns are known by their title: of two with one title, OK shows the
// first in the grid's order.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

#include "reporting/data_grid.h"

class QListWidget;
class QPushButton;

class ColumnChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChooserDialog(DataGrid *grid, QWidget *parent = nullptr);

    // Moves the selected items (the item at the cursor when none is selected); they are taken
    // from the last to the first, so several arrive in reverse order.
    static void moveSelected(QListWidget *from, QListWidget *to);
    static void moveAll(QListWidget *from, QListWidget *to);
    // OK: with a non-empty right list, shows exactly its columns; then closes.
    void BtnOKClick();

    QListWidget *LstSource = nullptr;  // "待选字段："
    QListWidget *LstDest = nullptr;    // "选中字段："
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnAddAll = nullptr;
    QPushButton *BtnRemove = nullptr;
    QPushButton *BtnRemoveAll = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    QPointer<DataGrid> m_grid;
    QList<std::pair<QString, int>> m_snapshot;  // title and column, in the grid's order
};

class TDBgridEhAgent : public QObject {
    Q_OBJECT
public:
    using DialogRunner = std::function<void(ColumnChooserDialog &)>;

    explicit TDBgridEhAgent(QObject *parent = nullptr);
    DataGrid *Source() const { return m_source; }
    void setSource(DataGrid *grid) { m_source = grid; }

    // Builds the dialog over the grid's columns as they are now.
    void AgentCreate();
    // Shows the dialog modally; a grid without columns shows none. Returns whether it showed.
    bool AgentShow();

    // Replaces the modal run of the dialog (tests drive it through its lists and buttons).
    static void setDialogRunner(DialogRunner runner);

private:
    QPointer<DataGrid> m_source;
    std::unique_ptr<ColumnChooserDialog> m_dialog;
};
