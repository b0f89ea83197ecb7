/*
 * Lets the user choose which grid columns are shown by moving titles between two lists. The dialog
 * takes a snapshot of the grid's columns when it is built, the buttons and double clicks only move
 * list items, and the grid changes on OK alone. The agent builds a fresh dialog for each showing,
 * runs it through a replaceable runner or modally, and discards it afterwards.
 */
#include "reporting/column_chooser.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// One runner serves all agents; an empty one means the normal modal run.
TDBgridEhAgent::DialogRunner &chooserDialogRunner()
{
    static TDBgridEhAgent::DialogRunner runner;
    return runner;
}

QFont songTi(int pointSize) { return QFont(QStringLiteral("宋体"), pointSize); }

// A row outside the list only clears the selection, which also covers an empty list.
void selectOnly(QListWidget *list, int row)
{
    list->clearSelection();
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

}  // namespace

ColumnChooserDialog::ColumnChooserDialog(DataGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("ColumnChooser"));
    setWindowTitle(QStringLiteral("设置选项"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 320);

    auto *sourceLabel = new QLabel(QStringLiteral("待选字段："), this);
    sourceLabel->setFont(songTi(11));
    sourceLabel->move(24, 14);
    auto *destLabel = new QLabel(QStringLiteral("选中字段："), this);
    destLabel->setFont(songTi(11));
    destLabel->move(256, 14);
    LstSource = new QListWidget(this);
    LstSource->setObjectName(QStringLiteral("LstSource"));
    LstSource->setGeometry(24, 32, 130, 185);
    LstDest = new QListWidget(this);
    LstDest->setObjectName(QStringLiteral("LstDest"));
    LstDest->setGeometry(256, 32, 130, 185);
    for (QListWidget *list : {LstSource, LstDest}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setFont(songTi(12));
    }

    auto button = [this](const QString &text, const char *name, int x, int y, int w, int h) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, h);
        // Without this, Enter pressed in a list would click one of the buttons.
        b->setAutoDefault(false);
        return b;
    };
    BtnAdd = button(QStringLiteral(">(&1)"), "BtnAdd", 190, 40, 33, 25);
    BtnAddAll = button(QStringLiteral(">>(&2)"), "BtnAddAll", 190, 88, 33, 25);
    BtnRemove = button(QStringLiteral("<(&3)"), "BtnRemove", 190, 136, 33, 25);
    BtnRemoveAll = button(QStringLiteral("<<(&4)"), "BtnRemoveAll", 190, 184, 33, 25);
    BtnOK = button(QStringLiteral("确定(&Q)"), "BtnOK", 170, 240, 80, 27);
    BtnCancel = button(QStringLiteral("取消(&C)"), "BtnCancel", 300, 240, 80, 27);
    BtnOK->setFont(songTi(9));
    BtnCancel->setFont(songTi(9));

    connect(BtnAdd, &QPushButton::clicked, this, [this] { moveSelected(LstSource, LstDest); });
    connect(BtnAddAll, &QPushButton::clicked, this, [this] { moveAll(LstSource, LstDest); });
    connect(BtnRemove, &QPushButton::clicked, this, [this] { moveSelected(LstDest, LstSource); });
    connect(BtnRemoveAll, &QPushButton::clicked, this, [this] { moveAll(LstDest, LstSource); });
    connect(LstSource, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(LstSource, LstDest); });
    connect(LstDest, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(LstDest, LstSource); });
    connect(BtnOK, &QPushButton::clicked, this, &ColumnChooserDialog::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Without a grid both lists stay empty, and OK just closes the dialog.
    if (!grid)
        return;
    for (int visual = 0; visual < grid->columnCount(); ++visual) {
        // The walk follows the order on screen, but the snapshot stores the column's logical
        // number, which stays valid if columns are moved.
        const int column = grid->logicalIndex(visual);
        m_snapshot.append({grid->title(column), column});
        (grid->isColumnVisible(column) ? LstDest : LstSource)->addItem(grid->title(column));
    }
    selectOnly(LstSource, 0);
}

void ColumnChooserDialog::moveSelected(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    QList<int> rows;
    // Row numbers are collected before anything is taken out, because taking an item changes the
    // selection.
    for (const QListWidgetItem *item : from->selectedItems())
        rows.append(from->row(item));
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        // currentRow() is -1 without a cursor; the first item is then moved.
        const int row = std::max(0, from->currentRow());
        to->addItem(from->takeItem(row));
        selectOnly(from, 0);
    } else {
        // Taking from the highest row down keeps the remaining numbers valid: for rows 1 and 3,
        // taking 1 first would shift 3 to 2. Each taken item passes from one list's ownership to
        // the other's.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            to->addItem(from->takeItem(*it));
        // The selection lands just above the first gap, so repeated clicks work through the list:
        // after rows 3 and 4 leave, row 2 is selected.
        selectOnly(from, rows.first() > 0 ? rows.first() - 1 : 0);
    }
    selectOnly(to, 0);
}

void ColumnChooserDialog::moveAll(QListWidget *from, QListWidget *to)
{
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    selectOnly(to, 0);
}

void ColumnChooserDialog::BtnOKClick()
{
    // An empty right list leaves the grid as it was, so a user cannot hide all columns; the dialog
    // still closes as accepted.
    if (m_grid && LstDest->count() > 0) {
        // Everything starts hidden and the right list turns columns on. Its order is not used:
        // only visibility changes, not the position of a column.
        QList<bool> shown(m_grid->columnCount(), false);
        for (int i = 0; i < LstDest->count(); ++i) {
            const QString title = LstDest->item(i)->text();
            const auto first = std::find_if(m_snapshot.cbegin(), m_snapshot.cend(), [&](const auto &c) { return c.first == title; });
            // The bound covers a grid that has fewer columns now than when the snapshot was taken.
            if (first != m_snapshot.cend() && first->second < shown.size())
                shown[first->second] = true;
        }
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->setColumnVisible(c, shown[c]);
    }
    accept();
}

TDBgridEhAgent::TDBgridEhAgent(QObject *parent) : QObject(parent) {}

void TDBgridEhAgent::setDialogRunner(DialogRunner runner) { chooserDialogRunner() = std::move(runner); }

void TDBgridEhAgent::AgentCreate()
{
    m_dialog = std::make_unique<ColumnChooserDialog>(m_source, m_source ? m_source->window() : nullptr);
}

bool TDBgridEhAgent::AgentShow()
{
    // Any dialog left from an earlier AgentCreate holds an old snapshot, so it is dropped first.
    m_dialog.reset();
    // m_source turns null by itself when the grid is destroyed.
    if (!m_source || m_source->columnCount() == 0)
        return false;
    AgentCreate();
    if (chooserDialogRunner())
        chooserDialogRunner()(*m_dialog);
    else
        m_dialog->exec();
    m_dialog.reset();
    // True says that the dialog ran, not that the user pressed OK.
    return true;
}
