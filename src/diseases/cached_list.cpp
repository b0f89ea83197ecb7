/*
 * Shows cached rows in a grid with a toolbar, a navigator, filters and look-up cell editors. Rows
 * pass from the CachedQueryModel through ListColumnsModel, which adds titles and blocks editing,
 * to the grid. The current row is held by both the grid and the rows, and two connections keep
 * them equal. Filters hide grid rows without touching the cached ones. A look-up starts in
 * placeLookup, which leaves the typed key with the delegate, and ends when the chosen values go to
 * the owner's callback.
 */
#include "diseases/cached_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"

// --- ListColumnsModel -----------------------------------------------------------------------------

ListColumnsModel::ListColumnsModel(const QList<ListColumn> &columns, QObject *parent)
    : QIdentityProxyModel(parent), m_columns(columns)
{
}

QVariant ListColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListColumnsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    const bool readOnly = index.column() < m_columns.size() && m_columns.at(index.column()).readOnly;
    // The flag is taken away here but never added, so a cell that the source model refuses to edit
    // stays closed in an editable list too.
    if (!m_editable || readOnly)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// --- LookupDelegate -------------------------------------------------------------------------------

LookupDelegate::LookupDelegate(Configure configure, TakeOver takeOver, QObject *parent)
    : QStyledItemDelegate(parent), m_configure(std::move(configure)), m_takeOver(std::move(takeOver))
{
}

QWidget *LookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(QStringLiteral("LookupEdit"));
    m_configure(*edit);
    ApplyInputEditPrefs(edit);
    // The end of a choice comes back to the edit as an Enter: the cell takes the row then.
    auto *self = const_cast<LookupDelegate *>(this);
    // commitData has to come first: the view answers it by calling setModelData, which reads the
    // edit that closeEditor then disposes of.
    connect(edit, &QLineEdit::returnPressed, self, [self, edit] {
        emit self->commitData(edit);
        emit self->closeEditor(edit);
    });
    // Held in a QPointer, so editor() turns null once the view has deleted the edit.
    m_editor = edit;
    return edit;
}

void LookupDelegate::setEditorData(QWidget *editor, const QModelIndex &) const
{
    auto *edit = static_cast<TInputEditBDE *>(editor);
    // Without a start key, as after a double click, the edit stays as configured; the cell's own
    // text is not copied into it.
    if (m_startText.isEmpty())
        return;
    // Taking the key clears it, so a later editor, or a second call for this one, does not type
    // the same character again.
    const int key = std::exchange(m_startKey, 0);
    const QString text = std::exchange(m_startText, QString());
    // The key reaches the edit as typed, so its list opens with it.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
    // Puts the cursor behind the typed character with nothing selected, so the next key is
    // appended instead of replacing it.
    edit->end(false);
}

void LookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const QStringList values = static_cast<TInputEditBDE *>(editor)->selectedValues();
    if (values.isEmpty() || values.first().trimmed().isEmpty())
        return;
    // The index belongs to the grid's proxy, but an identity proxy keeps row numbers, so the row
    // is valid for the cached rows as it stands.
    m_takeOver(index.row(), values);
}

void LookupDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, 3, 0));
}

// --- CachedList -----------------------------------------------------------------------------------

CachedList::CachedList(const QString &name, const QList<ListColumn> &columns, bool withExit, QWidget *parent)
    : QWidget(parent), m_columnList(columns)
{
    m_rows = new CachedQueryModel(this);
    m_columns = new ListColumnsModel(columns, this);
    m_columns->setSourceModel(m_rows);
    // Needs the proxy, which the grid takes as its model. syncCurrentRow has to follow, because
    // the grid's selection model comes with that model.
    buildWidgets(name, withExit);
    syncCurrentRow();
}

void CachedList::buildWidgets(const QString &name, bool withExit)
{
    auto button = [this](const QString &text, const QString &objectName) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    // With the exit button, 'A' gives "增加(&A)"; without it the caption stays "增加". Lists sharing a
    // window would otherwise claim the same Alt keys, and Qt treats such shortcuts as ambiguous.
    const QString amp = withExit ? QStringLiteral("(&%1)") : QString();
    auto caption = [&](const char16_t *text, char key) {
        return QString::fromUtf16(text) + (withExit ? amp.arg(QLatin1Char(key)) : QString());
    };
    m_add = button(caption(u"增加", 'A'), name + QStringLiteral("Add"));
    m_delete = button(caption(u"删除", 'D'), name + QStringLiteral("Del"));
    m_edit = button(caption(u"修改", 'E'), name + QStringLiteral("Edit"));
    m_cancel = button(caption(u"取消", 'C'), name + QStringLiteral("Cancel"));
    m_save = button(caption(u"保存", 'S'), name + QStringLiteral("Save"));
    m_filter = button(QStringLiteral("过滤"), name + QStringLiteral("Filter"));
    m_refresh = button(caption(u"刷新", 'R'), name + QStringLiteral("Refresh"));
    if (withExit)
        m_exit = button(QStringLiteral("退出(&X)"), name + QStringLiteral("Exit"));
    // The order counts: the connections below address the buttons by position, 0 for the first
    // record to 3 for the last.
    const QList<std::pair<QString, QString>> moves{{QStringLiteral("|<"), QStringLiteral("首记录")},
                                                   {QStringLiteral("<"), QStringLiteral("上一记录")},
                                                   {QStringLiteral(">"), QStringLiteral("下一记录")},
                                                   {QStringLiteral(">|"), QStringLiteral("末记录")}};
    for (const auto &[text, hint] : moves) {
        QPushButton *b = button(text, QString());
        b->setToolTip(hint);
        // As narrow as the arrows: at the buttons' usual width the classification list's bar is
        // wider than the work area of a 1024×768 screen.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 16);
        m_navigator << b;
    }
    connect(m_navigator[0], &QPushButton::clicked, this, [this] { setCurrentCell(0, currentColumn()); });
    connect(m_navigator[1], &QPushButton::clicked, this, [this] { setCurrentCell(qMax(0, currentRow() - 1), currentColumn()); });
    // May point past the last row; setCurrentCell brings it back into range.
    connect(m_navigator[2], &QPushButton::clicked, this, [this] { setCurrentCell(currentRow() + 1, currentColumn()); });
    connect(m_navigator[3], &QPushButton::clicked, this, [this] { setCurrentCell(m_rows->recordCount() - 1, currentColumn()); });

    m_grid = new ListGrid(this);
    m_grid->setObjectName(name);
    m_grid->setModel(m_columns);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_delete, m_edit, m_cancel, m_save, m_filter, m_refresh})
        bar->addWidget(b);
    if (m_exit)
        bar->addWidget(m_exit);
    bar->addSpacing(12);
    for (QPushButton *b : std::as_const(m_navigator))
        bar->addWidget(b);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    // Columns follow the rows' fields as each open delivers them; the filters stay.
    connect(m_rows, &CachedQueryModel::afterOpen, this, [this] {
        applyFilters();
        for (int c = 0; c < m_columnList.size(); ++c) {
            m_grid->setColumnHidden(c, m_columnList.at(c).title.isEmpty());
            m_grid->setColumnWidth(c, m_columnList.at(c).width);
        }
    });
}

void CachedList::syncCurrentRow()
{
    // Bound to the selection model the grid has now. Giving the grid another model would replace
    // it and cut this connection off.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_rows->setCurrentRow(current.row());
            });
    connect(m_rows, &CachedQueryModel::afterScroll, this, [this](int row) {
        // Equal rows stop the two connections from calling each other in turn, and leave the
        // grid's column alone. A grid without a current cell starts at column 0.
        if (m_grid->currentIndex().row() != row)
            m_grid->setCurrentIndex(m_columns->index(row, qMax(0, m_grid->currentIndex().column())));
    });
}

void CachedList::setEditable(bool editable)
{
    // Three settings have to change together: the proxy's flags decide per cell, the rows have a
    // read-only switch of their own, and the triggers decide which user action opens an editor.
    m_columns->setEditable(editable);
    m_rows->setReadOnly(!editable);
    m_grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

int CachedList::currentColumn() const { return qMax(0, m_grid->currentIndex().column()); }

void CachedList::setCurrentCell(int row, int column)
{
    // An empty list has no valid row, and the bounds below would be reversed (0 and -1).
    if (m_rows->recordCount() == 0)
        return;
    // With 5 rows, row 7 becomes 4 and row -1 becomes 0.
    row = qBound(0, row, m_rows->recordCount() - 1);
    m_grid->setCurrentIndex(m_columns->index(row, column));
    // Set directly as well, since a move within the same row does not make the grid report a row
    // change.
    m_rows->setCurrentRow(row);
}

void CachedList::postEdit()
{
    if (!m_grid->isEditing())
        return;
    // Moving off the cell and back ends its edit with what was typed.
    const QModelIndex here = m_grid->currentIndex();
    // Takes the next row, or the one before when the cell is in the last row: of 5 rows, row 2
    // goes by way of 3, and row 4 also by way of 3. The rows' current row follows both moves.
    const int other = here.row() + 1 < m_rows->recordCount() ? here.row() + 1 : here.row() - 1;
    m_grid->setCurrentIndex(m_columns->index(qMax(0, other), here.column()));
    m_grid->setCurrentIndex(here);
}

void CachedList::placeLookup(LookupDelegate *lookup, int key, const QString &text)
{
    const QModelIndex cell = m_grid->currentIndex();
    if (!cell.isValid())
        return;
    // The key must be in place before edit(), which creates the editor and fills it at once
    // through setEditorData.
    lookup->setStartKey(key, text);
    m_grid->edit(cell);
    // There is no editor when the view refuses to edit the cell, for example because its flags do
    // not allow it.
    if (lookup->editor())
        lookup->editor()->setFocus();
}

namespace {
// One runner shared by all lists. It is empty until set, and FilterCurrentColumn then runs the
// dialog modally.
GridFilterBase::DialogRunner &filterDialogRunner()
{
    static GridFilterBase::DialogRunner runner;
    return runner;
}
}  // namespace

void CachedList::setFilterDialogRunner(GridFilterBase::DialogRunner runner) { filterDialogRunner() = std::move(runner); }

void CachedList::FilterCurrentColumn()
{
    const int column = currentColumn();
    if (!m_rows->isOpen() || column >= m_columnList.size())
        return;
    // The dialog opens with the current cell's text as its proposal, so filtering by the value
    // under the cursor needs no typing.
    const QString text = m_rows->text(m_rows->currentRow(), m_columnList.at(column).field);
    FilterDialogValues values{text, text, QStringLiteral("string"), m_columnList.at(column).field,
                              m_columnList.at(column).title};
    TFrmLookFor_GridEh dialog(values, window());
    dialog.FormShow();
    if (filterDialogRunner())
        filterDialogRunner()(dialog);
    else
        dialog.exec();
    // A dialog given up or a blank text adds no condition; the earlier ones stay in force.
    if (values.FilterLowText == GiveUpFlag || values.FilterLowText.trimmed().isEmpty())
        return;
    TFieldList entry;
    entry.fieldName = values.FilterFieldName;
    entry.caption = values.FilterCaption;
    entry.low = values.FilterLowText;
    entry.high = values.FilterLowText;
    m_filters.append({column, entry});
    applyFilters();
}

void CachedList::ClearFilters()
{
    m_filters.clear();
    applyFilters();
}

void CachedList::applyFilters()
{
    // A row must satisfy all conditions, so one that passes the first of two and fails the second
    // is hidden; with no conditions every row shows. Hidden rows still count in recordCount, so
    // positions and whole-list checks include them.
    for (int r = 0; r < m_rows->recordCount(); ++r) {
        bool shown = true;
        for (const auto &[column, entry] : std::as_const(m_filters))
            shown = shown && GridFilterProxy::acceptsValue(entry, QStringLiteral("string"),
                                                           m_rows->text(r, m_columnList.at(column).field));
        m_grid->setRowHidden(r, !shown);
    }
}
