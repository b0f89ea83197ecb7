/*
 * Maintains disease classifications in a master list, with their ICD codes and charge items in two
 * detail lists below it. Moving to another class leads to classChanged, which settles unsaved
 * detail edits and then loads the new class's details. setMode switches a list between browsing,
 * adding and editing. Edits gather in the cached rows until applyList writes a list's changes as
 * one unit on the shared session. The id and name of the class shown, the id to land on and the
 * loading flag tie a reload of the classes to the details.
 */
#include "diseases/disease_classes_form.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "data/transaction_guard.h"
#include "diseases/diseases_screens.h"
#include "diseases/diseases_sql.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"

using namespace disease_texts;

namespace {

const QString kConfirmCaption = QStringLiteral("确认");
// PostgreSQL's SQLSTATE for a unique violation; applyList answers it by looking for the row to
// name in its message.
const QString kUniqueViolation = QStringLiteral("23505");

// Column of the look-up of each list: the department, the ICD code and the charge item.
constexpr int kClassDeptColumn = 0;
// A position in icdColumns, where ICD900 is third, hence 2. Moving a column there means changing
// its constant, or the look-up opens over the wrong cell.
constexpr int kIcdColumn = 2;
constexpr int kItemColumn = 3;

// Titles and widths apply by position, so the order has to match the fields the query delivers.
// The two ids have no title and stay hidden, but the form needs them: saving checks KSID00, and
// the details are loaded by JBID00.
QList<ListColumn> classColumns()
{
    return {{QStringLiteral("KSMC00"), QStringLiteral("科室名称"), 155, false},
            {QStringLiteral("JBFLMC"), QStringLiteral("疾病分类名称"), 242, false},
            {QStringLiteral("JBJNMC"), QStringLiteral("临床基本技能名称"), 263, false},
            {QStringLiteral("KSID00"), QString(), 0, true},
            {QStringLiteral("JBID00"), QString(), 0, true}};
}

// The code is the one column that takes input. Its name arrives with the look-up, and the
// department and class are copied from the class row in detailAdd.
QList<ListColumn> icdColumns()
{
    return {{QStringLiteral("KSMC00"), QStringLiteral("科室名称"), 123, true},
            {QStringLiteral("JBFLMC"), QStringLiteral("疾病分类名称"), 120, true},
            {QStringLiteral("ICD900"), QStringLiteral("ICD码"), 107, false},
            {QStringLiteral("ICDMC0"), QStringLiteral("ICD9 疾病名称"), 144, true},
            {QStringLiteral("JBID00"), QString(), 0, true},
            {QStringLiteral("KSID00"), QString(), 0, true}};
}

// Input goes to the charge item's name, while the hidden SFXMID set beside it by the look-up is
// the key that the duplicate checks compare.
QList<ListColumn> itemColumns()
{
    return {{QStringLiteral("KSMC00"), QStringLiteral("科室名称"), 123, true},
            {QStringLiteral("JBFLMC"), QStringLiteral("疾病分类名称"), 157, true},
            {QStringLiteral("JBJNMC"), QStringLiteral("临床基本技能名称"), 193, true},
            {QStringLiteral("XMMC00"), QStringLiteral("收费项目名称"), 118, false},
            {QStringLiteral("SFXMID"), QString(), 0, true},
            {QStringLiteral("JBID00"), QString(), 0, true},
            {QStringLiteral("KSID00"), QString(), 0, true}};
}

// A look-up of 30 rows over a view: four shown fields (code, name, pinyin, wubi) and a hidden one.
LookupDelegate::Configure lookupOf(const QString &view, const QStringList &fields, const QStringList &titles,
                                   const QString &codeField)
{
    // Everything is captured by value, because the function is kept by the delegate and runs for
    // each new editor, long after this call has returned.
    return [=](TInputEditBDE &edit) {
        TQueryOption &o = edit.queryOption();
        o.TableName = view;
        // Fields are used by position, so at least four are required. The fifth has no title and
        // is not shown, but it comes back with the chosen row as value 4.
        for (int i = 0; i < fields.size(); ++i)
            o.addField(fields[i], titles.value(i), i == 1 ? 160 : 70, i < 4);
        o.RecordNumber = 30;
        o.InputFieldBM = codeField;
        o.InputFieldMC = fields[1];
        o.InputFieldPYM = fields[2];
        o.InputFieldWBM = fields[3];
    };
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool typedCharacter(const QKeyEvent *event)
{
    // Enter and Escape carry control characters, and arrow keys carry no text, so none of them
    // count. Shift is allowed, which lets capitals through.
    return !event->text().isEmpty() && event->text().at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The kinds are the numbers applyList assigns: 0 for classes, 1 for ICD codes, anything else for
// charge items. Within a set the order is modify, insert, delete.
CachedQueryModel::UpdateStatements statementsOf(int kind)
{
    switch (kind) {
    case 0: return {diseases_sql::ModifyClass, diseases_sql::InsertClass, diseases_sql::DeleteClass};
    case 1: return {diseases_sql::ModifyIcdCode, diseases_sql::InsertIcdCode, diseases_sql::DeleteIcdCode};
    default: return {diseases_sql::ModifyItem, diseases_sql::InsertItem, diseases_sql::DeleteItem};
    }
}

}  // namespace

TFRMWH_ICDJBFL::TFRMWH_ICDJBFL(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(DiseaseClassesScreen().formName);
    setWindowTitle(QStringLiteral("ICD疾病分类维护"));
    // The order is fixed: the look-ups are attached to grids created here, and the signals are
    // connected to the lists' buttons and rows.
    buildWidgets();
    createLookups();
    connectSignals();
}

TFRMWH_ICDJBFL::~TFRMWH_ICDJBFL() = default;

void TFRMWH_ICDJBFL::buildWidgets()
{
    // This list alone gets the exit button, and with it the Alt keys in its captions.
    m_classes = new CachedList(QStringLiteral("DBGridEh2"), classColumns(), true, this);
    m_icd = new CachedList(QStringLiteral("DBGridEh1"), icdColumns(), false, this);
    m_items = new CachedList(QStringLiteral("DBGridEh3"), itemColumns(), false, this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(m_icd, QStringLiteral("疾病一对多维护"));
    m_tabs->addTab(m_items, QStringLiteral("技能项目一对多维护"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_classes);
    split->addWidget(m_tabs);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1000, 700);
}

void TFRMWH_ICDJBFL::createLookups()
{
    // Position 1 is left empty for the title of the name column, which differs between the
    // department and the charge-item look-up.
    const QStringList shown{QStringLiteral("编号"), QString(), QStringLiteral("拼音"), QStringLiteral("五笔")};
    QStringList titles = shown;
    titles[1] = QStringLiteral("科室名称");
    m_deptLookup = new LookupDelegate(
        lookupOf(QStringLiteral("vw_zh_ksbmxx"),
                 {QStringLiteral("BH0000"), QStringLiteral("KSMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"),
                  QStringLiteral("KSID00")},
                 titles, QStringLiteral("BH0000")),
        [this](int row, const QStringList &v) {
            // Name and id are written together, so the department the user sees is the one whose
            // id is saved. The id is the hidden fifth field, value 4.
            m_classes->rows()->setValue(row, QStringLiteral("KSMC00"), v.value(1));
            m_classes->rows()->setValue(row, QStringLiteral("KSID00"), v.value(4));
        },
        this);
    titles = {QStringLiteral("ICD码"), QStringLiteral("疾病名称"), QStringLiteral("拼音"), QStringLiteral("五笔")};
    m_icdLookup = new LookupDelegate(
        lookupOf(QStringLiteral("vw_zh_icdxx00"),
                 {QStringLiteral("ICD900"), QStringLiteral("JBMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"),
                  QStringLiteral("XXICDM")},
                 titles, QStringLiteral("XXICDM")),
        [this](int row, const QStringList &v) {
            m_icd->rows()->setValue(row, QStringLiteral("ICD900"), v.value(0));
            m_icd->rows()->setValue(row, QStringLiteral("ICDMC0"), v.value(1));
        },
        this);
    titles = shown;
    titles[1] = QStringLiteral("项目名称");
    m_itemLookup = new LookupDelegate(
        lookupOf(QStringLiteral("VW_BM_YYSFXM"),
                 {QStringLiteral("BH0000"), QStringLiteral("XMMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"),
                  QStringLiteral("SFXMID")},
                 titles, QStringLiteral("BH0000")),
        [this](int row, const QStringList &v) {
            // The visible name and the hidden key change together here too; a new name over the
            // old SFXMID would save the old item.
            m_items->rows()->setValue(row, QStringLiteral("XMMC00"), v.value(1));
            m_items->rows()->setValue(row, QStringLiteral("SFXMID"), v.value(4));
        },
        this);
    // A view does not take ownership of its delegates; the form owns them as their parent.
    m_classes->grid()->setItemDelegateForColumn(kClassDeptColumn, m_deptLookup);
    m_icd->grid()->setItemDelegateForColumn(kIcdColumn, m_icdLookup);
    m_items->grid()->setItemDelegateForColumn(kItemColumn, m_itemLookup);
    // Leaving a look-up: its grid gets the focus back, on the column the list goes on with.
    const std::pair<LookupDelegate *, std::pair<CachedList *, int>> after[] = {
        {m_deptLookup, {m_classes, kClassDeptColumn + 1}}, {m_icdLookup, {m_icd, kIcdColumn}},
        {m_itemLookup, {m_items, kItemColumn}}};
    for (const auto &[lookup, target] : after) {
        CachedList *list = target.first;
        const int column = target.second;
        // Runs once the view has finished closing the editor, which moves the focus itself and
        // could undo a cell set right away. With the list as context, the call is dropped if the
        // list is destroyed first.
        connect(lookup, &QAbstractItemDelegate::closeEditor, this, [list, column] {
            QMetaObject::invokeMethod(
                list,
                [list, column] {
                    list->setCurrentCell(list->currentRow(), column);
                    list->grid()->setFocus();
                },
                Qt::QueuedConnection);
        });
    }
}

void TFRMWH_ICDJBFL::connectSignals()
{
    CachedList *c = m_classes;
    connect(c->addButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classAdd);
    connect(c->editButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classEdit);
    connect(c->cancelButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classCancel);
    connect(c->deleteButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classDelete);
    connect(c->saveButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classSave);
    connect(c->refreshButton(), &QPushButton::clicked, this, &TFRMWH_ICDJBFL::classRefresh);
    connect(c->filterButton(), &QPushButton::clicked, m_classes, &CachedList::FilterCurrentColumn);
    connect(c->exitButton(), &QPushButton::clicked, this, &QWidget::close);
    // Fires for moves made by code as well as by the user, which is why classChanged compares ids
    // before it reloads anything.
    connect(c->rows(), &CachedQueryModel::afterScroll, this, &TFRMWH_ICDJBFL::classChanged);
    for (CachedList *d : {m_icd, m_items}) {
        connect(d->addButton(), &QPushButton::clicked, this, [this, d] { detailAdd(d); });
        connect(d->editButton(), &QPushButton::clicked, this, [this, d] { detailEdit(d); });
        connect(d->cancelButton(), &QPushButton::clicked, this, [this, d] { detailCancel(d); });
        connect(d->deleteButton(), &QPushButton::clicked, this, [this, d] { detailDelete(d); });
        connect(d->saveButton(), &QPushButton::clicked, this, [this, d] { detailSave(d); });
        connect(d->refreshButton(), &QPushButton::clicked, this, [this, d] { detailRefresh(d); });
        connect(d->filterButton(), &QPushButton::clicked, d, &CachedList::FilterCurrentColumn);
    }
    // The filter sees a key before the grid does, so the form can take Enter and typed characters
    // before the grid opens an editor of its own.
    for (CachedList *l : {m_classes, m_icd, m_items})
        l->grid()->installEventFilter(this);
}

void TFRMWH_ICDJBFL::FormShow()
{
    // Loading also fills the details and puts them in browse mode. Setting the class mode
    // afterwards leaves the focus in the class grid.
    LoadClasses();
    SetClassMode(QStringLiteral("BROWSE"));
}

// --- routines -------------------------------------------------------------------------------------

QString TFRMWH_ICDJBFL::currentClassId() const
{
    const CachedQueryModel *rows = m_classes->rows();
    if (!rows->isOpen())
        return {};
    return rows->text(QStringLiteral("JBID00")).trimmed();
}

void TFRMWH_ICDJBFL::LoadClasses()
{
    // Taken and cleared at once, so it serves a single load; the next one without a new id starts
    // at the first row.
    const QString landOn = m_landOn;
    m_landOn.clear();
    // Opening the rows can move their current row. The flag keeps classChanged from loading
    // details for a row that is current only in passing.
    m_loadingClasses = true;
    ReadGuarded(QString(), [this](TfrmDB &db) { m_classes->rows()->Open(db, diseases_sql::Classes); });
    m_loadingClasses = false;
    CachedQueryModel *rows = m_classes->rows();
    // Stays 0 when there is no id to land on or no row has it, for example after another user
    // deleted that class.
    int row = 0;
    for (int r = 0; !landOn.isEmpty() && r < rows->recordCount(); ++r)
        if (rows->text(r, QStringLiteral("JBID00")).trimmed() == landOn)
            row = r;
    m_classes->setCurrentCell(row, 0);
    // Needed when setCurrentCell did not move the row or the list is empty. If the move has
    // already loaded the details, the ids are equal and this call returns at once.
    classChanged();
}

void TFRMWH_ICDJBFL::LoadClassIcdCodes(const QString &id)
{
    ReadGuarded(QString(), [&](TfrmDB &db) {
        m_icd->rows()->Open(db, diseases_sql::ClassIcdCodes, {{QStringLiteral("JBID00"), id}});
    });
}

void TFRMWH_ICDJBFL::LoadClassItems(const QString &id)
{
    ReadGuarded(QString(), [&](TfrmDB &db) {
        m_items->rows()->Open(db, diseases_sql::ClassItems, {{QStringLiteral("JBID00"), id}});
    });
}

void TFRMWH_ICDJBFL::classChanged()
{
    if (m_loadingClasses)
        return;
    const QString id = currentClassId();
    // Staying on the same class keeps its details and their unsaved edits. Clearing m_classShown
    // forces a reload even when the id is unchanged, as classSave does.
    if (m_classShown && id == m_shownClassId)
        return;
    // Has to run before the id and name below change and the lists are reopened: the pending edits
    // belong to the class being left, and the question names it.
    settleDetails();
    m_classShown = true;
    m_shownClassId = id;
    m_shownClassName = m_classes->rows()->text(QStringLiteral("JBFLMC")).trimmed();
    LoadClassIcdCodes(id);
    LoadClassItems(id);
    SetIcdMode(QStringLiteral("BROWSE"));
    SetItemMode(QStringLiteral("BROWSE"));
}

void TFRMWH_ICDJBFL::settleDetails()
{
    const std::pair<CachedList *, QString> lists[] = {{m_icd, QStringLiteral("ICD码")}, {m_items, QStringLiteral("收费项目")}};
    for (const auto &[list, what] : lists) {
        // Text still in an open cell editor has to reach the rows first, or it would not count as
        // pending.
        list->postEdit();
        if (!list->rows()->isOpen() || !list->rows()->hasPendingUpdates())
            continue;
        // A "no" needs no undo here, because classChanged reopens both lists straight after.
        if (AskYesNo(UnsavedDetails.arg(m_shownClassName, what), kConfirmCaption))
            applyList(list, SaveFailed);
    }
}

void TFRMWH_ICDJBFL::setMode(CachedList *list, const QString &mode, bool detail)
{
    // Case and blanks do not matter, so "add" and "ADD" are the same; any text other than these
    // two modes means browsing.
    const QString m = mode.trimmed().toUpper();
    const bool editing = m == u"ADD" || m == u"EDIT";
    list->setMode(!editing ? CachedList::Mode::Browse : m == u"ADD" ? CachedList::Mode::Add : CachedList::Mode::Edit);
    // Ends an open cell editor while the rows still accept changes; after setEditable(false) the
    // typed text would come too late.
    list->postEdit();
    for (QPushButton *b : {list->addButton(), list->editButton(), list->refreshButton()})
        b->setEnabled(!editing);
    // deleteRow reads this button's state to tell whether the list is being edited, so it must
    // follow the mode.
    list->saveButton()->setEnabled(editing);
    list->cancelButton()->setEnabled(editing);
    list->setEditable(editing);
    // Each change of mode clears the guard, so callers that want it on set it after calling
    // setMode.
    list->setDeleteGuard(false);
    // Classes can be deleted only while browsing. The detail lists allow it while browsing or
    // editing, and in add mode their button keeps the state it had.
    if (!detail)
        list->deleteButton()->setEnabled(!editing);
    else if (!editing || m == u"EDIT")
        list->deleteButton()->setEnabled(true);
    // A detail list going back to browsing does not take the focus. classChanged does this for
    // both lists, and would otherwise pull the user out of the class grid with each row moved.
    if (editing || !detail) {
        list->grid()->setFocus();
        list->setCurrentCell(list->currentRow(), 0);
    }
}

void TFRMWH_ICDJBFL::SetClassMode(const QString &mode) { setMode(m_classes, mode, false); }
void TFRMWH_ICDJBFL::SetIcdMode(const QString &mode) { setMode(m_icd, mode, true); }
void TFRMWH_ICDJBFL::SetItemMode(const QString &mode) { setMode(m_items, mode, true); }

void TFRMWH_ICDJBFL::PlaceLookupEditor(LookupDelegate *lookup, CachedList *list, int key, const QString &text)
{
    list->placeLookup(lookup, key, text);
}

// --- writing --------------------------------------------------------------------------------------

QString TFRMWH_ICDJBFL::duplicateMessage(CachedList *list) const
{
    if (list == m_classes)
        return {};
    const bool icd = list == m_icd;
    const QString key = icd ? QStringLiteral("ICD900") : QStringLiteral("SFXMID");
    const CachedQueryModel *rows = list->rows();
    QSet<QString> seen;
    for (int r = 0; r < rows->recordCount(); ++r) {
        // The class id and the key form one text: rows "12|A01", "12|A02" and "12|A01" make the
        // third a duplicate. The bar keeps 1 with 23 apart from 12 with 3.
        const QString id = rows->text(r, QStringLiteral("JBID00")).trimmed() + u'|' + rows->text(r, key).trimmed();
        // Rows whose key is still blank are never reported, so several unfilled rows do not count
        // as duplicates of each other.
        if (rows->text(r, key).trimmed().isEmpty() || !seen.contains(id)) {
            seen.insert(id);
            continue;
        }
        // A charge item is reported by its name, since its key is hidden from the user.
        const QString name = rows->text(r, icd ? QStringLiteral("ICD900") : QStringLiteral("XMMC00")).trimmed();
        return (icd ? DuplicateIcd : DuplicateItem).arg(name, rows->text(r, QStringLiteral("JBFLMC")).trimmed());
    }
    return {};
}

QString TFRMWH_ICDJBFL::takenMessage(CachedList *list) const
{
    if (list == m_classes)
        return {};
    const bool icd = list == m_icd;
    const QString key = icd ? QStringLiteral("ICD900") : QStringLiteral("SFXMID");
    const CachedQueryModel *rows = list->rows();
    QString found;
    ReadGuarded(QString(), [&](TfrmDB &db) {
        for (int r = 0; r < rows->recordCount() && found.isEmpty(); ++r) {
            const auto state = rows->rowState(r);
            // Only a new row or one whose key was changed can have met a record already stored. An
            // unchanged row would find itself in the database and be named wrongly.
            const bool keyChanged = state == CachedQueryModel::RowState::Inserted ||
                                    (state == CachedQueryModel::RowState::Modified &&
                                     rows->text(r, key) != rows->oldValue(r, key).toString());
            if (!keyChanged)
                continue;
            const SqlParams params{{QStringLiteral("JBID00"), rows->value(r, QStringLiteral("JBID00"))},
                                   {key, rows->value(r, key)}};
            // The first row found ends the search, so the message names one row even when several
            // are taken.
            if (db.queryValue(icd ? diseases_sql::IcdCodeTaken : diseases_sql::ItemTaken, params).toInt() > 0)
                found = (icd ? DuplicateIcd : DuplicateItem)
                            .arg(rows->text(r, icd ? QStringLiteral("ICD900") : QStringLiteral("XMMC00")).trimmed(),
                                 rows->text(r, QStringLiteral("JBFLMC")).trimmed());
        }
    });
    return found;
}

bool TFRMWH_ICDJBFL::applyList(CachedList *list, const QString &failure)
{
    // Duplicates within the list are caught before anything is sent, so the message can name the
    // row without asking the database.
    const QString duplicate = duplicateMessage(list);
    if (!duplicate.isEmpty()) {
        ShowErrorMessage(GuardedErrorCaption, failure + duplicate);
        return false;
    }
    CachedQueryModel *rows = list->rows();
    const int kind = list == m_classes ? 0 : list == m_icd ? 1 : 2;
    try {
        TfrmDB &db = RequireDataModule();
        // Declared inside the try, so an error destroys it and rolls the unit back before the
        // catch block runs; takenMessage then reads without the failed changes.
        TransactionGuard unit(db);
        rows->ApplyUpdates(db, statementsOf(kind));
        unit.commit();
    } catch (const DbError &e) {
        // The unit is rolled back; the edits stay for the user to correct and save again.
        QString reason = e.message();
        // The database's own message is replaced only when a row can be named; otherwise it is
        // shown as it came.
        if (e.sqlState() == kUniqueViolation) {
            const QString named = takenMessage(list);
            if (!named.isEmpty())
                reason = named;
        }
        ShowErrorMessage(GuardedErrorCaption, failure + reason, e.details());
        return false;
    }
    // Comes after the database commit, so the cached changes are not settled before they are
    // really stored.
    rows->CommitUpdates();
    return true;
}

bool TFRMWH_ICDJBFL::deleteRow(CachedList *list)
{
    CachedQueryModel *rows = list->rows();
    if (list->saveButton()->isEnabled()) {
        // While the list is edited the row only leaves the pending changes.
        if (list->deleteGuard())
            return false;
        // Returns false because nothing has been written: detailDelete then leaves the list in its
        // mode, and the deletion goes out with the next save.
        rows->DeleteRow(rows->currentRow());
        return false;
    }
    list->setDeleteGuard(false);
    rows->DeleteRow(rows->currentRow());
    if (!applyList(list, DeleteFailed)) {
        // The database still has the row, so its removal from the cached list is taken back.
        rows->CancelUpdates();
        return false;
    }
    list->setDeleteGuard(true);
    list->grid()->viewport()->update();
    return true;
}

// --- classification commands ----------------------------------------------------------------------

void TFRMWH_ICDJBFL::classAdd()
{
    CachedQueryModel *rows = m_classes->rows();
    if (!rows->isOpen())
        return;
    // Must come before AppendRow, because the rows are read-only while browsing.
    SetClassMode(QStringLiteral("add"));
    const int row = rows->AppendRow();
    rows->setValue(row, QStringLiteral("KSMC00"), QStringLiteral(" "));
    // 0 stands for a department not chosen yet. classSave refuses such a row, so the user has to
    // pick one through the look-up.
    rows->setValue(row, QStringLiteral("KSID00"), 0);
    m_classes->grid()->setFocus();
    m_classes->setCurrentCell(row, 0);
    // Set after SetClassMode, which clears it. While it is on, deleteRow leaves the rows of a list
    // being edited alone.
    m_classes->setDeleteGuard(true);
}

void TFRMWH_ICDJBFL::classEdit() { SetClassMode(QStringLiteral("edit")); }

void TFRMWH_ICDJBFL::classCancel()
{
    // The mode goes first because it ends an open cell editor, whose text becomes a pending change
    // that CancelUpdates then discards. The other way round, that text would survive the cancel.
    SetClassMode(QStringLiteral("BROWSE"));
    m_classes->rows()->CancelUpdates();
}

void TFRMWH_ICDJBFL::classDelete()
{
    CachedQueryModel *rows = m_classes->rows();
    if (!rows->isOpen() || rows->isEmpty()) {
        ShowError(NothingToDelete);
        return;
    }
    if (!AskYesNo(ConfirmDelete, kConfirmCaption))
        return;
    deleteRow(m_classes);
}

bool TFRMWH_ICDJBFL::classSave()
{
    // Brings the text of an open editor into the rows, so that the check below and the save both
    // see it.
    m_classes->postEdit();
    CachedQueryModel *rows = m_classes->rows();
    if (!rows->isOpen())
        return false;
    // A classification without its department would be lost to the counts: refused, and shown.
    for (int r = 0; r < rows->recordCount(); ++r) {
        // Catches an empty id as well as 0, since both convert to 0. The message counts from 1, so
        // the row at index 0 is reported as row 1.
        if (rows->value(r, QStringLiteral("KSID00")).toInt() == 0) {
            ShowWarning(DepartmentMissing.arg(r + 1));
            m_classes->grid()->setFocus();
            m_classes->setCurrentCell(r, kClassDeptColumn);
            return false;
        }
    }
    if (!applyList(m_classes, SaveFailed))
        return false;
    SetClassMode(QStringLiteral("BROWSE"));
    // Read before LoadClasses replaces the rows, so the reloaded list can return to the class just
    // saved.
    m_landOn = currentClassId();
    // Makes classChanged reload the details although the id may be the same, because their rows
    // show class and department names that this save may have changed.
    m_classShown = false;
    LoadClasses();
    return true;
}

void TFRMWH_ICDJBFL::classRefresh()
{
    // Filters outlive an open and would be applied again to the new rows. With no id to land on,
    // the list then starts at its first row, and the details reload only if that class is not the
    // one already shown.
    m_classes->ClearFilters();
    LoadClasses();
    SetClassMode(QStringLiteral("BROWSE"));
}

// --- ICD and charge-item commands -----------------------------------------------------------------

void TFRMWH_ICDJBFL::detailAdd(CachedList *list)
{
    // A detail row is tied to its class by JBID00, so a class that has no id yet cannot take any.
    if (!m_classes->rows()->isOpen() || currentClassId().isEmpty()) {
        ShowWarning(AddClassFirst);
        return;
    }
    CachedQueryModel *rows = list->rows();
    if (!rows->isOpen())
        return;
    setMode(list, QStringLiteral("add"), true);
    const CachedQueryModel *classes = m_classes->rows();
    // These values come from the current class row. JBID00 links the new row to its class, and the
    // names fill columns the user cannot edit.
    QStringList taken{QStringLiteral("JBID00"), QStringLiteral("KSID00"), QStringLiteral("KSMC00"), QStringLiteral("JBFLMC")};
    if (list == m_items)
        taken << QStringLiteral("JBJNMC");
    const int row = rows->AppendRow();
    for (const QString &field : std::as_const(taken))
        rows->setValue(row, field, classes->value(field));
    list->grid()->setFocus();
    // Places the cursor on the look-up column, so the next character typed opens the look-up.
    list->setCurrentCell(row, list == m_icd ? kIcdColumn : kItemColumn);
    list->setDeleteGuard(true);
}

void TFRMWH_ICDJBFL::detailEdit(CachedList *list)
{
    if (!list->rows()->isOpen() || list->rows()->isEmpty()) {
        ShowError(NothingToEdit);
        return;
    }
    setMode(list, QStringLiteral("edit"), true);
}

void TFRMWH_ICDJBFL::detailCancel(CachedList *list)
{
    // Mode before cancel, as in classCancel, so text from an open editor is discarded too.
    setMode(list, QStringLiteral("BROWSE"), true);
    list->rows()->CancelUpdates();
}

void TFRMWH_ICDJBFL::detailDelete(CachedList *list)
{
    CachedQueryModel *rows = list->rows();
    if (!rows->isOpen() || rows->isEmpty()) {
        ShowError(NothingToDelete);
        return;
    }
    if (!AskYesNo(ConfirmDelete, kConfirmCaption))
        return;
    // True only when the deletion has reached the database. setMode then clears the guard that
    // deleteRow set, so it is set again.
    if (deleteRow(list)) {
        setMode(list, QStringLiteral("BROWSE"), true);
        list->setDeleteGuard(true);
    }
}

bool TFRMWH_ICDJBFL::detailSave(CachedList *list)
{
    list->postEdit();
    // On failure the list stays in its mode with its edits, so the user can correct them and save
    // again.
    if (!list->rows()->isOpen() || !applyList(list, SaveFailed))
        return false;
    setMode(list, QStringLiteral("BROWSE"), true);
    return true;
}

void TFRMWH_ICDJBFL::detailRefresh(CachedList *list)
{
    // Dropped before loading, since the open would apply them again.
    list->ClearFilters();
    if (list == m_icd)
        LoadClassIcdCodes(currentClassId());
    else
        LoadClassItems(currentClassId());
    setMode(list, QStringLiteral("BROWSE"), true);
}

// --- keys -----------------------------------------------------------------------------------------

bool TFRMWH_ICDJBFL::eventFilter(QObject *watched, QEvent *event)
{
    // The key handlers return true to keep a key from the grid and false to let the grid handle
    // it.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_classes->grid())
            return classKey(key);
        if (watched == m_icd->grid())
            return detailKey(m_icd, key);
        if (watched == m_items->grid())
            return detailKey(m_items, key);
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TFRMWH_ICDJBFL::classKey(QKeyEvent *event)
{
    CachedQueryModel *rows = m_classes->rows();
    const int row = m_classes->currentRow();
    const int column = m_classes->currentColumn();
    if (!rows->isOpen() || row < 0)
        return false;
    if (isEnter(event->key())) {
        // Enter walks the three visible columns, 0 to 1 to 2, and then goes to column 0 of the
        // next row.
        if (column < 2) {
            m_classes->setCurrentCell(row, column + 1);
        } else if (row + 1 < rows->recordCount()) {
            m_classes->setCurrentCell(row + 1, 0);
        } else if (m_classes->isEditable()) {
            // Entering past the last row goes on with a new classification.
            const int added = rows->AppendRow();
            // The same starting values as in classAdd, so classSave recognises this row as lacking
            // a department.
            rows->setValue(added, QStringLiteral("KSMC00"), QStringLiteral(" "));
            rows->setValue(added, QStringLiteral("KSID00"), 0);
            m_classes->setCurrentCell(added, 0);
        }
        // Enter is kept from the grid even when there is nowhere to go, as on the last cell while
        // browsing.
        return true;
    }
    if (m_classes->isEditable() && column == kClassDeptColumn && typedCharacter(event)) {
        if (rows->text(row, QStringLiteral("KSMC00")).isEmpty())
            rows->setValue(row, QStringLiteral("KSMC00"), QStringLiteral(" "));
        // Opened from here so that the typed character reaches the look-up; an editor opened by
        // the grid itself would have no start key.
        PlaceLookupEditor(m_deptLookup, m_classes, event->key(), event->text());
        return true;
    }
    return false;
}

bool TFRMWH_ICDJBFL::detailKey(CachedList *list, QKeyEvent *event)
{
    CachedQueryModel *rows = list->rows();
    const int row = list->currentRow();
    const int column = list->currentColumn();
    if (!rows->isOpen() || row < 0)
        return false;
    if (isEnter(event->key())) {
        // Enter does not leave the first column while it is blank.
        if (column == 0 && rows->text(row, rows->fieldNames().value(0)).trimmed().isEmpty())
            return true;
        int next = column + 1;
        // Skips the hidden id columns. With the columns of icdColumns, Enter moves from 2 to 3;
        // from 3 it passes 4 and 5, reaches 6, and the cell stays where it is.
        while (next < rows->fieldNames().size() && list->grid()->isColumnHidden(next))
            ++next;
        if (next < rows->fieldNames().size())
            list->setCurrentCell(row, next);
        return true;
    }
    const int lookupColumn = list == m_icd ? kIcdColumn : kItemColumn;
    // A row without a department name does not open the look-up; detailAdd fills that name from
    // the class.
    if (list->isEditable() && column == lookupColumn && typedCharacter(event) &&
        !rows->text(row, QStringLiteral("KSMC00")).trimmed().isEmpty()) {
        // The class id is written again from the current class row, so the row being filled
        // belongs to the class now selected.
        rows->setValue(row, QStringLiteral("JBID00"), m_classes->rows()->value(QStringLiteral("JBID00")));
        PlaceLookupEditor(list == m_icd ? m_icdLookup : m_itemLookup, list, event->key(), event->text());
        return true;
    }
    return false;
}
