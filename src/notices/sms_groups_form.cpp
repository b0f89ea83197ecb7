/*
 * Runs the screen that maintains SMS groups: a list of groups, and for the current group a list of
 * items and a list of members. SmsListModel holds the rows of one list in memory with a state per
 * row, and the form decides through a mode per list which rows may be edited. Adding or editing
 * switches the mode and calls applyModes; saving writes the pending rows in one transaction and
 * reads the list again, while cancelling restores the loaded rows. Adding a group and editing the
 * lists below it exclude each other. Keys typed into the grids pass through eventFilter first,
 * which opens a picker over the cell for names chosen from the database.
 */
#include "notices/sms_groups_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "controls/named_widget.h"
#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "kit/guarded_work.h"
#include "notices/notices_screens.h"
#include "notices/notices_sql.h"
#include "session/message_service.h"

namespace {

const QString kConfirm = QStringLiteral("确认");
const QString kError = QStringLiteral("出错");

// The area column: a pick list of the area names in display order.
class AreaDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the caller's list, which must outlive the delegate. The names are read
    // when an editor opens, so a list filled after construction is still picked up.
    AreaDelegate(const QStringList *areas, QObject *parent) : QStyledItemDelegate(parent), m_areas(areas) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(*m_areas);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // A value not in the list gives index -1, which leaves the box without a selection.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const QStringList *m_areas;
};

// The mobile-number column takes digits and "." only.
class MobileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Checks what is typed once the editor is open; gridKey filters the key that opens it. The
    // pattern also accepts an empty text, so the test for a missing number is left to saving.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The validator belongs to the line edit and is deleted with it.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), line));
        return editor;
    }
};

// A null value gives an empty text, and the single space that gridKey puts into a name cell counts
// as empty too.
QString trimmed(const QVariant &value) { return value.toString().trimmed(); }

}  // namespace

// --- the lists ------------------------------------------------------------------------------------

SmsListModel::SmsListModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

// The table is flat: a valid parent has no children, hence no rows.
int SmsListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SmsListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant SmsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    // A check column shows only its box and no text. "Y" is checked; anything else, null included,
    // is unchecked.
    if (m_columns.at(index.column()).check) {
        if (role == Qt::CheckStateRole)
            return v.toString() == u"Y" ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    return {};
}

// Entry point for the cell editors and check boxes. It does not test whether the row may be
// edited, as flags() already keeps the view from offering that.
bool SmsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const Column &c = m_columns.at(index.column());
    QVariant stored = value;
    if (c.check) {
        // A check column takes only the check role and the other columns only the edit role, so a
        // text can't land in a Y/N field.
        if (role != Qt::CheckStateRole)
            return false;
        stored = value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    } else if (role != Qt::EditRole) {
        return false;
    }
    setValue(index.row(), c.field, stored);
    return true;
}

QVariant SmsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Editability depends on the list's mode and, while adding, on the row: stored rows stay locked
// and only new ones open.
bool SmsListModel::rowEditable(int row) const
{
    switch (m_editable) {
    case Editable::None: return false;
    case Editable::NewRows: return m_states.value(row) == RowState::New;
    case Editable::AllRows: return true;
    }
    return false;
}

Qt::ItemFlags SmsListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A read-only column refuses cell editors even in an editable row. Code can still fill it
    // through setValue, which is how the pickers write their choice.
    if (!index.isValid() || !rowEditable(index.row()) || m_columns.at(index.column()).readOnly)
        return f;
    return m_columns.at(index.column()).check ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

// Ignores case, so column names match however the database driver spells them. Returns -1 for an
// unknown field.
int SmsListModel::fieldColumn(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A row out of range or an unknown field gives a null value, so callers can pass the -1 of an
// invalid index.
QVariant SmsListModel::value(int row, const QString &field) const
{
    const int c = fieldColumn(field);
    return row < 0 || row >= m_rows.size() || c < 0 ? QVariant() : m_rows.at(row).at(c);
}

void SmsListModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = fieldColumn(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return;
    m_rows[row][c] = value;
    // Only a stored row becomes Changed. A new row stays New, so saving inserts it instead of
    // updating a record that does not exist yet.
    if (m_states.at(row) == RowState::Stored)
        m_states[row] = RowState::Changed;
    emit dataChanged(index(row, c), index(row, c));
}

bool SmsListModel::hasUnsaved() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(), [](RowState s) { return s != RowState::Stored; });
}

// m_rows, m_stored and m_states run in parallel by row number. m_stored keeps the values as
// loaded, for discardUnsaved to go back to.
void SmsListModel::load(const QList<QVariantList> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_stored = rows;
    m_states = QList<RowState>(rows.size(), RowState::Stored);
    endResetModel();
}

// Returns the number of the new row. Fields missing from values are padded with nulls, because
// data() reads one entry for each column.
int SmsListModel::appendNew(const QVariantList &values)
{
    const int row = int(m_rows.size());
    QVariantList full = values;
    full.resize(m_columns.size());
    beginInsertRows({}, row, row);
    m_rows.append(full);
    m_stored.append(full);
    m_states.append(RowState::New);
    endInsertRows();
    return row;
}

// The row must exist, as no range is checked. All three lists lose the same row, or the states
// would belong to the wrong rows.
void SmsListModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_stored.removeAt(row);
    m_states.removeAt(row);
    endRemoveRows();
}

void SmsListModel::discardUnsaved()
{
    beginResetModel();
    // Goes backwards so that a removal does not shift rows still to be visited: with new rows at 2
    // and 3, row 3 goes first and 2 keeps its number.
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        if (m_states.at(r) == RowState::New) {
            m_rows.removeAt(r);
            m_stored.removeAt(r);
            m_states.removeAt(r);
        } else {
            m_rows[r] = m_stored.at(r);
            m_states[r] = RowState::Stored;
        }
    }
    // The reset clears the current cell of attached views, so a caller that needs one has to set
    // it again.
    endResetModel();
}

// --- the screen ------------------------------------------------------------------------------------

TFrmZH_DXFZWH::TFrmZH_DXFZWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(SmsGroupsScreen().formName);
    setWindowTitle(QStringLiteral("院长日报短信分组维护"));
    // Widgets come first: connectSignals uses the buttons, and the selection model of the group
    // grid is the one created when its model was set.
    buildWidgets();
    connectSignals();
}

void TFrmZH_DXFZWH::buildWidgets()
{
    using Col = SmsListModel::Column;
    // Visible columns stand first and the hidden keys last, because grid() hides everything from a
    // given position on. A new visible column has to go before the hidden ones, and the count
    // passed to grid() has to grow with it.
    m_groups = new SmsListModel({Col{QStringLiteral("MC0000"), QStringLiteral("分组名称")}, Col{QStringLiteral("BZ0000"), QStringLiteral("备注")},
                                 Col{QStringLiteral("BH0000"), QStringLiteral("序号"), true}, Col{QStringLiteral("NBBH00"), QString(), true}},
                                this);
    m_items = new SmsListModel({Col{QStringLiteral("TJQY00"), QStringLiteral("统计区域")}, Col{QStringLiteral("TJMC00"), QStringLiteral("统计名称"), true},
                                Col{QStringLiteral("BH0000"), QStringLiteral("统计编号"), true}, Col{QStringLiteral("ID0000"), QString(), true},
                                Col{QStringLiteral("NBBH00"), QString(), true}},
                               this);
    m_members = new SmsListModel({Col{QStringLiteral("XM0000"), QStringLiteral("成员名称"), true}, Col{QStringLiteral("SJHM00"), QStringLiteral("手机号码")},
                                  Col{QStringLiteral("SFFS00"), QStringLiteral("是否发送"), false, true},
                                  Col{QStringLiteral("ID0000"), QString(), true}, Col{QStringLiteral("NBBH00"), QString(), true},
                                  Col{QStringLiteral("YGBH00"), QString(), true}},
                                 this);
    auto grid = [this](const char *name, SmsListModel *model, int shown) {
        auto *view = named(new QTableView(this), name);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // Typing a character opens the editor at once, which is why gridKey has to see the key
        // before the grid does.
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        for (int c = shown; c < model->columnCount(); ++c)
            view->setColumnHidden(c, true);
        // The form sees the grid's events first and can swallow a key before an editor opens.
        view->installEventFilter(this);
        return view;
    };
    DBGridEh1 = grid("DBGridEh1", m_groups, 2);
    DBGridEh2 = grid("DBGridEh2", m_items, 3);
    DBGridEh3 = grid("DBGridEh3", m_members, 3);
    // m_areas is still empty at this point; FormShow fills it.
    DBGridEh2->setItemDelegateForColumn(m_items->fieldColumn(QStringLiteral("TJQY00")), new AreaDelegate(&m_areas, this));
    DBGridEh3->setItemDelegateForColumn(m_members->fieldColumn(QStringLiteral("SJHM00")), new MobileDelegate(this));

    // The in-cell pickers, shown over the cell being typed in.
    InputEditxmmc = named(new TInputEditBDE(this), "InputEditxmmc");
    InputEditxmmc->setDataBaseName(conn::HisDb);
    InputEditxmmc->setInputFieldIndex(TInputEditBDE::svMC);
    TQueryOption &item = InputEditxmmc->queryOption();
    item.TableName = QStringLiteral("VW_ZH_DXTJLB");
    item.RecordNumber = 60;
    // The filter text is set once here. What changes per row is the area, which gridKey passes to
    // the database before it opens the picker.
    item.FilterStr = notices_sql::SmsPickerAreaFilter;
    item.InputFieldMC = QStringLiteral("TJMC00");
    item.InputFieldBM = QStringLiteral("BH0000");
    item.InputFieldWBM = QStringLiteral("WBSM00");
    item.InputFieldPYM = QStringLiteral("PYSM00");
    // The order matters: InputEditxmmcExit takes values 0, 1 and 2 as TJQY00, TJMC00 and BH0000.
    item.addField(QStringLiteral("TJQY00"), QStringLiteral("统计区域"), 80);
    item.addField(QStringLiteral("TJMC00"), QStringLiteral("统计名称"), 140);
    item.addField(QStringLiteral("BH0000"), QStringLiteral("统计编号"), 60);
    item.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60);
    item.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60);
    IEdt_YGBM = named(new TInputEditBDE(this), "IEdt_YGBM");
    IEdt_YGBM->setDataBaseName(conn::HisDb);
    IEdt_YGBM->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &emp = IEdt_YGBM->queryOption();
    emp.TableName = QStringLiteral("BM_YGBM00");
    emp.FilterStr = QStringLiteral("CZBZ00<>'2'");
    emp.InputFieldMC = QStringLiteral("ZWXM00");
    emp.InputFieldBM = QStringLiteral("XKH000");
    emp.InputFieldPYM = QStringLiteral("PYSM00");
    emp.InputFieldWBM = QStringLiteral("WBSM00");
    // IEdt_YGBMExit reads values 0 and 1 by position, so the first two fields must keep their
    // places.
    emp.addField(QStringLiteral("ZWXM00"), QStringLiteral("中文姓名"), 80);
    emp.addField(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 70);
    emp.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 60);
    emp.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 60);
    emp.addField(QStringLiteral("YGBH00"), QStringLiteral("员工编号"), 60, false);
    for (TInputEditBDE *picker : {InputEditxmmc, IEdt_YGBM}) {
        // The pickers are in no layout. They stay hidden until openPicker places one over a cell.
        picker->hide();
        picker->installEventFilter(this);
    }

    auto button = [this](const QString &text, const char *name) { return named(new QPushButton(text, this), name); };
    btnAddDXFZ = button(QStringLiteral("增加(&A)"), "btnAddDXFZ");
    btnDeleteDXFZ = button(QStringLiteral("删除(&D)"), "btnDeleteDXFZ");
    btnCancelDXFZ = button(QStringLiteral("取消(&C)"), "btnCancelDXFZ");
    btnSaveDXFZ = button(QStringLiteral("保存(&S)"), "btnSaveDXFZ");
    btnAddTJLB = button(QStringLiteral("增加"), "btnAddTJLB");
    btnDeleteTJLB = button(QStringLiteral("删除"), "btnDeleteTJLB");
    btnCancelTJLB = button(QStringLiteral("取消"), "btnCancelTJLB");
    btnSaveTJLB = button(QStringLiteral(" 保存 "), "btnSaveTJLB");
    btnAddCYLB = button(QStringLiteral("增加"), "btnAddCYLB");
    btnDeleteCYLB = button(QStringLiteral("删除"), "btnDeleteCYLB");
    btnAtlerCYLB = button(QStringLiteral("修改"), "btnAtlerCYLB");
    btnCancelCYLB = button(QStringLiteral("取消"), "btnCancelCYLB");
    btnSaveCYLB = button(QStringLiteral(" 保存 "), "btnSaveCYLB");

    // The returned layout has no owner yet; the addLayout call that receives it takes it over.
    auto list = [this](const QString &title, const QList<QPushButton *> &buttons, QTableView *view) {
        auto *box = new QVBoxLayout;
        auto *bar = new QHBoxLayout;
        bar->addWidget(new QLabel(title, this));
        bar->addStretch(1);
        for (QPushButton *b : buttons)
            bar->addWidget(b);
        box->addLayout(bar);
        box->addWidget(view, 1);
        return box;
    };
    auto *right = new QVBoxLayout;
    right->addLayout(list(QStringLiteral("统计列表"), {btnAddTJLB, btnDeleteTJLB, btnCancelTJLB, btnSaveTJLB}, DBGridEh2), 1);
    right->addLayout(list(QStringLiteral("成员列表"), {btnAddCYLB, btnDeleteCYLB, btnAtlerCYLB, btnCancelCYLB, btnSaveCYLB}, DBGridEh3), 1);
    auto *layout = new QHBoxLayout(this);
    // Stretch 2 against 3 gives the groups about two fifths of the width.
    layout->addLayout(list(QStringLiteral("分组列表"), {btnAddDXFZ, btnDeleteDXFZ, btnCancelDXFZ, btnSaveDXFZ}, DBGridEh1), 2);
    layout->addLayout(right, 3);
    resize(900, 600);
}

void TFrmZH_DXFZWH::connectSignals()
{
    connect(btnAddDXFZ, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnAddDXFZClick);
    connect(btnDeleteDXFZ, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnDeleteDXFZClick);
    connect(btnCancelDXFZ, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnCancelDXFZClick);
    connect(btnSaveDXFZ, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnSaveDXFZClick);
    connect(btnAddTJLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnAddTJLBClick);
    connect(btnDeleteTJLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnDeleteTJLBClick);
    connect(btnCancelTJLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnCancelTJLBClick);
    connect(btnSaveTJLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnSaveTJLBClick);
    connect(btnAddCYLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnAddCYLBClick);
    connect(btnAtlerCYLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnAtlerCYLBClick);
    connect(btnDeleteCYLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnDeleteCYLBClick);
    connect(btnCancelCYLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnCancelCYLBClick);
    connect(btnSaveCYLB, &QPushButton::clicked, this, &TFrmZH_DXFZWH::btnSaveCYLBClick);
    // Moving to another group, by mouse or keyboard, shows its items and members.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmZH_DXFZWH::groupChanged);
    // Return ends the choice in the same way as losing the focus does, which eventFilter handles.
    connect(InputEditxmmc, &QLineEdit::returnPressed, this, &TFrmZH_DXFZWH::InputEditxmmcExit);
    connect(IEdt_YGBM, &QLineEdit::returnPressed, this, &TFrmZH_DXFZWH::IEdt_YGBMExit);
}

void TFrmZH_DXFZWH::FormShow()
{
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(notices_sql::SmsAreas);
        m_areas.clear();
        while (q.next())
            m_areas << q.value(0).toString();
    });
    // The modes are reset before the reload, because reloadGroups ends in applyModes, which sets
    // buttons and editability from them.
    m_groupMode = m_itemMode = m_memberMode = Mode::Browse;
    reloadGroups();
}

namespace {
// Reads a query into rows laid out for the given model. Fields are matched by name, not by
// position: SFFS00 goes to column 2 of the member list wherever the query returns it. Fields the
// model lacks are skipped, and model columns the query lacks stay null.
QList<QVariantList> readList(const QString &sql, const SqlParams &params, const SmsListModel &model, bool &ok)
{
    QList<QVariantList> rows;
    ok = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(sql, params);
        while (q.next()) {
            QVariantList row(model.columnCount());
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i) {
                const int c = model.fieldColumn(record.fieldName(i));
                if (c >= 0)
                    row[c] = q.value(i);
            }
            rows << row;
        }
    });
    return rows;
}
}  // namespace

void TFrmZH_DXFZWH::reloadGroups()
{
    bool ok = false;
    const QList<QVariantList> rows = readList(notices_sql::SmsGroups, {}, *m_groups, ok);
    // While the flag is set, groupChanged does nothing. Loading and selecting would otherwise read
    // items and members once more, on top of the explicit reloads below.
    m_reloading = true;
    m_groups->load(rows);
    // Loading clears the selection, so a current row has to be set again: with five groups it is
    // row 4. Without one, currentGroup() is 0 and both lower lists come out empty.
    if (m_groups->rowCount() > 0)
        DBGridEh1->setCurrentIndex(m_groups->index(m_groups->rowCount() - 1, 0));
    m_reloading = false;
    reloadItems();
    reloadMembers();
    applyModes();
}

// Gives 0 when no row is current, and also for a group just added, whose NBBH00 is still null.
// Callers treat 0 as "no stored group".
qint64 TFrmZH_DXFZWH::currentGroup() const
{
    const int row = DBGridEh1->currentIndex().row();
    return row < 0 ? 0 : m_groups->value(row, QStringLiteral("NBBH00")).toLongLong();
}

void TFrmZH_DXFZWH::reloadItems()
{
    bool ok = true;
    QList<QVariantList> rows;
    // Without a stored group nothing is read, and the empty rows loaded below clear the list of
    // the previous group.
    if (currentGroup() > 0)
        rows = readList(notices_sql::SmsGroupItems, {{QStringLiteral("group"), currentGroup()}}, *m_items, ok);
    m_items->load(rows);
}

void TFrmZH_DXFZWH::reloadMembers()
{
    bool ok = true;
    QList<QVariantList> rows;
    if (currentGroup() > 0)
        rows = readList(notices_sql::SmsGroupMembers, {{QStringLiteral("PNBBH0"), currentGroup()}}, *m_members, ok);
    m_members->load(rows);
}

// Items know only adding, while members can be added or edited, hence the two different tests.
bool TFrmZH_DXFZWH::listsBusy() const { return m_itemMode == Mode::Add || m_memberMode != Mode::Browse; }

void TFrmZH_DXFZWH::groupChanged()
{
    // Reloading while a lower list is being edited would throw away its pending rows.
    if (m_reloading || listsBusy())
        return;
    reloadItems();
    reloadMembers();
}

// The one place that turns the three modes into button states and editable rows. It has to be
// called after a mode changes, or the buttons keep offering the old actions.
void TFrmZH_DXFZWH::applyModes()
{
    const bool groupsBrowse = m_groupMode == Mode::Browse;
    btnAddDXFZ->setEnabled(groupsBrowse);
    btnDeleteDXFZ->setEnabled(groupsBrowse);
    btnCancelDXFZ->setEnabled(!groupsBrowse);
    btnSaveDXFZ->setEnabled(!groupsBrowse);
    const bool itemsBrowse = m_itemMode == Mode::Browse;
    btnAddTJLB->setEnabled(itemsBrowse);
    btnDeleteTJLB->setEnabled(itemsBrowse);
    btnCancelTJLB->setEnabled(!itemsBrowse);
    btnSaveTJLB->setEnabled(!itemsBrowse);
    const bool membersBrowse = m_memberMode == Mode::Browse;
    btnAddCYLB->setEnabled(membersBrowse);
    btnAtlerCYLB->setEnabled(membersBrowse);
    btnDeleteCYLB->setEnabled(membersBrowse);
    btnCancelCYLB->setEnabled(!membersBrowse);
    btnSaveCYLB->setEnabled(!membersBrowse);
    m_groups->setEditable(groupsBrowse ? SmsListModel::Editable::None : SmsListModel::Editable::NewRows);
    m_items->setEditable(itemsBrowse ? SmsListModel::Editable::None : SmsListModel::Editable::NewRows);
    // Editing opens all members, adding only the new ones.
    m_members->setEditable(m_memberMode == Mode::Edit  ? SmsListModel::Editable::AllRows
                           : m_memberMode == Mode::Add ? SmsListModel::Editable::NewRows
                                                       : SmsListModel::Editable::None);
    // New items and members carry the number of the group they were added under, so the current
    // group must not change until they are saved or cancelled.
    DBGridEh1->setEnabled(!listsBusy());
    if (itemsBrowse)
        InputEditxmmc->hide();
}

// Runs body as one transaction and returns true only after the commit. A DbError skips the commit,
// ends the guard and only then reaches failed, so a message box does not hold the transaction
// open. Other exceptions pass on to the caller.
bool TFrmZH_DXFZWH::runUnit(const std::function<void(TfrmDB &)> &body, const std::function<void(const DbError &)> &failed)
{
    try {
        TfrmDB &db = RequireDataModule();
        TransactionGuard unit(db);
        body(db);
        unit.commit();
        return true;
    } catch (const DbError &e) {
        failed(e);
    }
    return false;
}

bool TFrmZH_DXFZWH::saveUnit(const QString &failure, const std::function<void(TfrmDB &)> &body)
{
    return runUnit(body, [&](const DbError &e) { ShowErrorMessage(kError, failure + e.message(), e.details()); });
}

// Shared by items and members, whose models both have an ID0000 field. The list is read again only
// after a successful delete; on failure it stays as shown.
void TFrmZH_DXFZWH::deleteCurrent(QTableView *grid, const QString &question, const QString &statement,
                                  void (TFrmZH_DXFZWH::*reload)())
{
    if (!itemActionAllowed())
        return;
    // Holds because buildWidgets gives the grids models of this type only.
    auto *model = static_cast<SmsListModel *>(grid->model());
    const int row = grid->currentIndex().row();
    // The question comes last, so the user is not asked when there is nothing to delete.
    if (model->rowCount() == 0 || row < 0 || !AskYesNo(question, kConfirm))
        return;
    const QVariant id = model->value(row, QStringLiteral("ID0000"));
    if (runUnit([&](TfrmDB &db) { db.execute(statement, {{QStringLiteral("id"), id}}); },
                [](const DbError &e) { ShowInfo(e.message()); }))
        (this->*reload)();
}

// --- groups ----------------------------------------------------------------------------------------

void TFrmZH_DXFZWH::btnAddDXFZClick()
{
    // The counterpart of the test in itemActionAllowed: neither side can start while the other has
    // pending rows.
    if (listsBusy()) {
        ShowInfo(QStringLiteral("正在增加修改统计列表或成员列表，请保存或取消后增加分组！"));
        return;
    }
    m_groupMode = Mode::Add;
    applyModes();
    const int row = m_groups->appendNew({});
    // Makes the new row current, which runs groupChanged. Its number counts as 0, so both lower
    // lists go empty.
    DBGridEh1->setCurrentIndex(m_groups->index(row, 0));
    DBGridEh1->setFocus();
}

void TFrmZH_DXFZWH::btnSaveDXFZClick()
{
    // Checked before the transaction starts. The first row without a name becomes current, so the
    // user can fill it in right away.
    for (int r = 0; r < m_groups->rowCount(); ++r) {
        if (trimmed(m_groups->value(r, QStringLiteral("MC0000"))).isEmpty()) {
            ShowInfo(QStringLiteral("分组名称不能为空！"));
            DBGridEh1->setCurrentIndex(m_groups->index(r, m_groups->fieldColumn(QStringLiteral("MC0000"))));
            return;
        }
    }
    // Only new rows are written, as stored groups are never opened for editing. After a failure
    // the mode and the row stay as they are, and saving can be tried again.
    const bool saved = saveUnit(QStringLiteral("保存时失败！"), [this](TfrmDB &db) {
        for (int r = 0; r < m_groups->rowCount(); ++r)
            if (m_groups->state(r) == SmsListModel::RowState::New)
                db.execute(notices_sql::InsertSmsGroup, {{QStringLiteral("MC0000"), m_groups->value(r, QStringLiteral("MC0000"))},
                                                         {QStringLiteral("BZ0000"), m_groups->value(r, QStringLiteral("BZ0000"))}});
    });
    if (!saved)
        return;
    // Set before the reload, which calls applyModes and so takes the new mode into account.
    m_groupMode = Mode::Browse;
    reloadGroups();
}

void TFrmZH_DXFZWH::btnCancelDXFZClick()
{
    m_groupMode = Mode::Browse;
    // Keeps the reset and the new selection from triggering reads. groupChanged is called once at
    // the end instead, when the current row is settled.
    m_reloading = true;
    m_groups->discardUnsaved();
    if (m_groups->rowCount() > 0)
        DBGridEh1->setCurrentIndex(m_groups->index(m_groups->rowCount() - 1, 0));
    m_reloading = false;
    applyModes();
    groupChanged();
}

void TFrmZH_DXFZWH::btnDeleteDXFZClick()
{
    if (listsBusy()) {
        ShowInfo(QStringLiteral("正在增加修改统计列表或成员列表，请保存或取消后删除分组！"));
        return;
    }
    // Taken before the question, so the confirmed delete uses the group that was current when the
    // button was pressed.
    const qint64 group = currentGroup();
    if (m_groups->rowCount() == 0 || group <= 0)
        return;
    if (!AskYesNo(QStringLiteral("真的要删除分组吗（统计列表与成员列表会同时删除）?"), kConfirm))
        return;
    const SqlParams params{{QStringLiteral("group"), group}};
    // The group, its items and its members go in one transaction: an error in the third statement
    // also keeps the first two from being committed.
    if (runUnit(
            [&](TfrmDB &db) {
                db.execute(notices_sql::DeleteSmsGroup, params);
                db.execute(notices_sql::DeleteSmsGroupItems, params);
                db.execute(notices_sql::DeleteSmsGroupMembers, params);
            },
            [](const DbError &e) { ShowInfo(e.message()); }))
        reloadGroups();
}

// --- items ----------------------------------------------------------------------------------------

bool TFrmZH_DXFZWH::itemActionAllowed()
{
    // A group being added has no number yet that an item or member could refer to.
    if (m_groupMode == Mode::Add) {
        ShowInfo(QStringLiteral("正在增加分组，请保存或取消分组！"));
        return false;
    }
    if (currentGroup() <= 0) {
        ShowInfo(QStringLiteral("请先选择分组或增加分组！"));
        return false;
    }
    return true;
}

void TFrmZH_DXFZWH::btnAddTJLBClick()
{
    if (!itemActionAllowed())
        return;
    m_itemMode = Mode::Add;
    applyModes();
    QVariantList values(m_items->columnCount());
    // The group number is fixed when the row is created, and saving writes it from the row.
    values[m_items->fieldColumn(QStringLiteral("NBBH00"))] = currentGroup();
    const int row = m_items->appendNew(values);
    // Starts at the area, because the picker for the name next to it depends on the area chosen.
    DBGridEh2->setCurrentIndex(m_items->index(row, m_items->fieldColumn(QStringLiteral("TJQY00"))));
    DBGridEh2->setFocus();
}

void TFrmZH_DXFZWH::btnSaveTJLBClick()
{
    // Rows without a name are dropped instead of reported, from the end so that the remaining row
    // numbers hold. If none is left, the save writes nothing and the list returns to browsing.
    for (int r = m_items->rowCount() - 1; r >= 0; --r)
        if (trimmed(m_items->value(r, QStringLiteral("TJMC00"))).isEmpty())
            m_items->removeRowAt(r);
    const bool saved = saveUnit(QStringLiteral("保存失败！"), [this](TfrmDB &db) {
        for (int r = 0; r < m_items->rowCount(); ++r)
            if (m_items->state(r) == SmsListModel::RowState::New)
                db.execute(notices_sql::InsertSmsItem, {{QStringLiteral("NBBH00"), m_items->value(r, QStringLiteral("NBBH00"))},
                                                        {QStringLiteral("BH0000"), m_items->value(r, QStringLiteral("BH0000"))},
                                                        {QStringLiteral("TJMC00"), m_items->value(r, QStringLiteral("TJMC00"))}});
    });
    if (!saved)
        return;
    m_itemMode = Mode::Browse;
    reloadItems();
    applyModes();
}

void TFrmZH_DXFZWH::btnCancelTJLBClick()
{
    // applyModes also hides the item picker when this mode is Browse, so it needs no separate call
    // here.
    m_itemMode = Mode::Browse;
    m_items->discardUnsaved();
    applyModes();
}

void TFrmZH_DXFZWH::btnDeleteTJLBClick()
{
    deleteCurrent(DBGridEh2, QStringLiteral("真的要删除统计名称吗?"), notices_sql::DeleteSmsItem, &TFrmZH_DXFZWH::reloadItems);
}

void TFrmZH_DXFZWH::InputEditxmmcExit()
{
    // Hiding the picker takes its focus away, and that event calls this method again. The test
    // ends the second call before it can write anything.
    if (InputEditxmmc->isHidden())
        return;
    const int row = DBGridEh2->currentIndex().row();
    const QStringList chosen = InputEditxmmc->selectedValues();
    if (row >= 0) {
        if (chosen.size() >= 3) {
            m_items->setValue(row, QStringLiteral("TJQY00"), chosen.at(0));
            m_items->setValue(row, QStringLiteral("TJMC00"), chosen.at(1));
            m_items->setValue(row, QStringLiteral("BH0000"), chosen.at(2));
        } else {
            // An item has to come from the picker. Text typed without a choice is not kept, and
            // the emptied name makes the save drop the row.
            m_items->setValue(row, QStringLiteral("TJMC00"), QVariant());
            m_items->setValue(row, QStringLiteral("BH0000"), QVariant());
        }
    }
    InputEditxmmc->hide();
    DBGridEh2->setFocus();
}

// --- members --------------------------------------------------------------------------------------

void TFrmZH_DXFZWH::btnAddCYLBClick()
{
    if (!itemActionAllowed())
        return;
    m_memberMode = Mode::Add;
    applyModes();
    QVariantList values(m_members->columnCount());
    values[m_members->fieldColumn(QStringLiteral("NBBH00"))] = currentGroup();
    // A new member is set to receive messages, and "0" stands in YGBH00 until the picker supplies
    // a value.
    values[m_members->fieldColumn(QStringLiteral("SFFS00"))] = QStringLiteral("Y");
    values[m_members->fieldColumn(QStringLiteral("YGBH00"))] = QStringLiteral("0");
    const int row = m_members->appendNew(values);
    DBGridEh3->setCurrentIndex(m_members->index(row, 0));
    DBGridEh3->setFocus();
}

void TFrmZH_DXFZWH::btnAtlerCYLBClick()
{
    if (!itemActionAllowed())
        return;
    // Adds no row. Stored members become Changed as soon as a value is set, and the save then
    // updates just those.
    m_memberMode = Mode::Edit;
    applyModes();
    DBGridEh3->setFocus();
}

void TFrmZH_DXFZWH::btnSaveCYLBClick()
{
    // Stored rows are checked along with new ones. The first missing value stops the save, and its
    // cell becomes current.
    for (int r = 0; r < m_members->rowCount(); ++r) {
        const char *missing = nullptr;
        QString field;
        if (trimmed(m_members->value(r, QStringLiteral("XM0000"))).isEmpty()) {
            missing = "成员名称不能为空！";
            field = QStringLiteral("XM0000");
        } else if (trimmed(m_members->value(r, QStringLiteral("SJHM00"))).isEmpty()) {
            missing = "手机号码不能为空！";
            field = QStringLiteral("SJHM00");
        }
        if (missing) {
            ShowInfo(QString::fromUtf8(missing));
            DBGridEh3->setCurrentIndex(m_members->index(r, m_members->fieldColumn(field)));
            return;
        }
    }
    // Holds the values of both statements. Each caller removes the one its statement goes without:
    // a new row has no ID0000 yet, and an update passes no NBBH00.
    auto values = [this](int r) {
        return SqlParams{{QStringLiteral("NBBH00"), m_members->value(r, QStringLiteral("NBBH00"))},
                         {QStringLiteral("XM0000"), m_members->value(r, QStringLiteral("XM0000"))},
                         {QStringLiteral("SJHM00"), m_members->value(r, QStringLiteral("SJHM00"))},
                         {QStringLiteral("SFFS00"), m_members->value(r, QStringLiteral("SFFS00"))},
                         {QStringLiteral("YGBH00"), m_members->value(r, QStringLiteral("YGBH00"))},
                         {QStringLiteral("ID0000"), m_members->value(r, QStringLiteral("ID0000"))}};
    };
    // New rows are inserted, changed ones updated and stored ones left alone, all in one
    // transaction.
    const bool saved = saveUnit(QStringLiteral("保存时失败！"), [&](TfrmDB &db) {
        for (int r = 0; r < m_members->rowCount(); ++r) {
            if (m_members->state(r) == SmsListModel::RowState::New) {
                SqlParams p = values(r);
                p.remove(QStringLiteral("ID0000"));
                db.execute(notices_sql::InsertSmsMember, p);
            } else if (m_members->state(r) == SmsListModel::RowState::Changed) {
                SqlParams p = values(r);
                p.remove(QStringLiteral("NBBH00"));
                db.execute(notices_sql::UpdateSmsMember, p);
            }
        }
    });
    // Rows count as stored only once the transaction committed; a failure keeps them pending.
    if (!saved)
        return;
    m_memberMode = Mode::Browse;
    reloadMembers();
    applyModes();
}

void TFrmZH_DXFZWH::btnCancelCYLBClick()
{
    m_memberMode = Mode::Browse;
    m_members->discardUnsaved();
    // Unlike the item picker, this one is not hidden by applyModes.
    IEdt_YGBM->hide();
    applyModes();
}

void TFrmZH_DXFZWH::btnDeleteCYLBClick()
{
    deleteCurrent(DBGridEh3, QStringLiteral("真的要删除成员信息吗?"), notices_sql::DeleteSmsMember, &TFrmZH_DXFZWH::reloadMembers);
}

void TFrmZH_DXFZWH::IEdt_YGBMExit()
{
    // Guards against the second call caused by hiding the picker, as in InputEditxmmcExit.
    if (IEdt_YGBM->isHidden())
        return;
    const int row = DBGridEh3->currentIndex().row();
    const QStringList chosen = IEdt_YGBM->selectedValues();
    if (row >= 0) {
        if (chosen.size() > 2) {
            m_members->setValue(row, QStringLiteral("YGBH00"), chosen.at(1));
            m_members->setValue(row, QStringLiteral("XM0000"), chosen.at(0));
        } else if (!IEdt_YGBM->text().trimmed().isEmpty()) {
            // A member who is no employee keeps the name as typed.
            m_members->setValue(row, QStringLiteral("XM0000"), IEdt_YGBM->text().trimmed());
        }
        // The name is settled, so the cursor moves on to the number, the other value a member must
        // have. If nothing was chosen or typed, the name stays unchanged and saving reports it
        // when blank.
        DBGridEh3->setCurrentIndex(m_members->index(row, m_members->fieldColumn(QStringLiteral("SJHM00"))));
    }
    IEdt_YGBM->hide();
    DBGridEh3->setFocus();
}

// --- keys -----------------------------------------------------------------------------------------

void TFrmZH_DXFZWH::openPicker(TInputEditBDE *picker, QTableView *grid, const QString &typed)
{
    const QModelIndex index = grid->currentIndex();
    QRect cell = grid->visualRect(index);
    // visualRect() counts from the grid's viewport, but the picker is a child of the form. A cell
    // at (0, 30) in a viewport that starts at (400, 60) of the form is placed at (400, 90).
    cell.moveTopLeft(grid->viewport()->mapTo(this, cell.topLeft()));
    cell.setWidth(cell.width() + 3);
    // Clears the choice made for an earlier cell, which would otherwise be written into this row
    // if the user leaves without choosing.
    picker->setSelectedValues({});
    picker->setGeometry(cell);
    // The grid never receives the key that opened the picker, so its text is put in here, and the
    // cursor set behind it lets typing go on.
    picker->setText(typed);
    picker->show();
    picker->raise();
    picker->setFocus();
    picker->setCursorPosition(int(typed.size()));
}

// Returns true to swallow the key and false to let the grid handle it. The grid's own editors open
// in the second case, the pickers in the first.
bool TFrmZH_DXFZWH::gridKey(QTableView *grid, QKeyEvent *event)
{
    const QString text = event->text();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Keys without text, such as the arrows, and Enter go on to the grid. After this test
    // text.at(0) is valid.
    if (text.isEmpty() || enter)
        return false;
    auto *model = static_cast<SmsListModel *>(grid->model());
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return false;
    const int row = index.row();
    // In "ADD" only new rows take keys.
    if (!model->rowEditable(row))
        return true;
    if (grid == DBGridEh2 && index.column() == m_items->fieldColumn(QStringLiteral("TJMC00"))) {
        if (QStringView(u"%&'(").contains(text.at(0)))
            return true;
        // The space still counts as empty when the list is saved, because the check trims the
        // value.
        if (trimmed(m_items->value(row, QStringLiteral("TJMC00"))).isEmpty())
            m_items->setValue(row, QStringLiteral("TJMC00"), QStringLiteral(" "));
        const QString area = m_items->value(row, QStringLiteral("TJQY00")).toString();
        // Has to run before the picker opens, so that the area of this row is set by the time the
        // picker searches.
        ReadGuarded(QString(), [&](TfrmDB &db) { db.open(notices_sql::SetSmsPickerArea, {{QStringLiteral("area"), area}}); });
        openPicker(InputEditxmmc, grid, text);
        return true;
    }
    if (grid == DBGridEh3) {
        if (index.column() == m_members->fieldColumn(QStringLiteral("XM0000"))) {
            if (trimmed(m_members->value(row, QStringLiteral("XM0000"))).isEmpty())
                m_members->setValue(row, QStringLiteral("XM0000"), QStringLiteral(" "));
            openPicker(IEdt_YGBM, grid, text);
            return true;
        }
        // The result is negated: "7" gives false and opens the cell editor, "a" gives true and is
        // swallowed.
        if (index.column() == m_members->fieldColumn(QStringLiteral("SJHM00")))
            return !(text.at(0).isDigit() || text == u"." || key == Qt::Key_Backspace);
    }
    return false;
}

// Handles two kinds of events: key presses in the grids, and loss of focus in the pickers.
// Everything else goes to the base class.
bool TFrmZH_DXFZWH::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == DBGridEh1 || watched == DBGridEh2 || watched == DBGridEh3)
            return gridKey(static_cast<QTableView *>(watched), key);
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == InputEditxmmc)
            InputEditxmmcExit();
        else if (watched == IEdt_YGBM)
            IEdt_YGBMExit();
    }
    return TfrmOperateModel::eventFilter(watched, event);
}
