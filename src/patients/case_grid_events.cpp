// Tfm_BAXX, the events of its grids and of what lies over them: the key orders of the diagnosis,
// operation and birth grids, the lookup a key asks for in an editing state, the doctor-list edits
// laid over the operation and birth grids (a name removed where the caret stands queues the
// delete of that doctor), the serials of new operation and birth rows, the fee slot edits with
// their total, the print button's fee fill and the record buttons.
#include <QAction>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>

#include <tuple>

#include "controls/enter_key.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"

namespace {

// The columns of a grid as the form's layout numbers them (the lookup routes and the key rules
// count this way) and the order Enter walks them in. A field the grid does not show, hidden in
// the layout or not on this form, is skipped by every move: a hidden column cannot be current.
struct GridLayout {
    QList<const char *> fields;
    QList<int> enterOrder;
};

QList<int> upTo(int last, int skipped = -1)
{
    QList<int> order;
    for (int c = 0; c <= last; ++c)
        if (c != skipped)
            order << c;
    return order;
}

const GridLayout &diagnosisLayout()
{
    // 3 after 1 and 6 after 4: the hidden code columns are passed over.
    static const GridLayout layout{{"ZDLBMC", "ICD900", "XHBM00", "ZDMC00", "FZBM00", "FZMC00", "ZDRQ00", "ZLXG00", "SFYZ00"},
                                   {0, 1, 3, 4, 6, 7, 8}};
    return layout;
}
const GridLayout &operationLayout()
{
    // Column 14 (whether anaesthesia died) is never entered.
    static const GridLayout layout{{"SSXH00", "SSLB00", "SSRQ00", "SSSJ00", "SSBM00", "SSMC00", "SSYSMC", "IYSMC0",
                                    "IIYSMC", "MZFS00", "QKYHDJ", "MZYSMC", "SQSHFH", "SSZL00", "SFMZSW", "QKDJ00",
                                    "YHDJ00"},
                                   upTo(16, 14)};
    return layout;
}
const GridLayout &birthLayout()
{
    static const GridLayout layout{{"JSXH00", "YC0000", "CC0000", "HYZS00", "SYTS00", "JSTS00", "YEQK00", "CSRQ00",
                                    "FMFS00", "HYPL00", "YEXB00", "YETZ00", "APGAR0", "JSYSMC"},
                                   upTo(13)};
    return layout;
}
const GridLayout &layoutOf(const DataGrid *grid)
{
    if (grid->objectName() == u"DBGSSXX")
        return operationLayout();
    if (grid->objectName() == u"DBGJSXX")
        return birthLayout();
    return diagnosisLayout();
}

// The grid column of a layout index; -1 when the grid does not show it.
int shownColumn(const DataGrid *grid, int index)
{
    const GridLayout &layout = layoutOf(grid);
    if (index < 0 || index >= layout.fields.size())
        return -1;
    const int column = grid->findColumn(QLatin1String(layout.fields.at(index)));
    return column >= 0 && grid->isColumnVisible(column) ? column : -1;
}

// The layout indices of the Enter order that the grid shows.
QList<int> shownOrder(const DataGrid *grid)
{
    QList<int> order;
    for (int index : layoutOf(grid).enterOrder)
        if (shownColumn(grid, index) >= 0)
            order << index;
    return order;
}

bool isErase(int key) { return key == Qt::Key_Delete || key == Qt::Key_Backspace; }
// A key that types a character (the arrows, Tab and the function keys type none).
bool typesCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    return text.size() == 1 && text.at(0).isPrint();
}

// The doctor-list edit over a grid column: the role's lists, the row's fields, the role letter.
// The second assistants are no field of the row; the anaesthesia methods have no ids nor role.
struct ListEditor {
    int code;
    int list;  // index into OperDoctorNames/-Ids; -1 the methods, -2 the midwives
    const char *role;
    const char *nameField;
    const char *idField;
    int nextColumn;  // where Enter goes on
};
const ListEditor *listEditor(int code)
{
    static const QList<ListEditor> editors{{6, 0, "B", "SSYSMC", "SSYS00", 7},
                                           {7, 1, "C", "IYSMC0", "IYS000", 9},
                                           {8, 2, "D", "", "", 9},
                                           {9, -1, "", "MZFS00", "", 11},
                                           {11, 3, "E", "MZYSMC", "MZYS00", 13},
                                           {Tfm_BAXX::MidwifeEditorUp, -2, "F", "JSYSMC", "JSYS00", 0}};
    for (const ListEditor &editor : editors)
        if (editor.code == code)
            return &editor;
    return nullptr;
}

// What a fee slot edit shows until the charges fill it.
const QString NoChargesText = QStringLiteral("无");

QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

void setIfField(CachedQueryModel &model, int row, const QString &field, const QVariant &value)
{
    if (model.hasField(field))
        model.setValue(row, field, value);
}

// The highest integer of a field among the rows but one.
int highestBut(const CachedQueryModel &model, const QString &field, int skipped)
{
    int top = 0;
    for (int r = 0; r < model.recordCount(); ++r)
        if (r != skipped)
            top = std::max(top, model.value(r, field).toInt());
    return top;
}

}  // namespace

void Tfm_BAXX::connectGridEvents()
{
    for (DataGrid *grid : {DBGZDXX, DBGSSXX, DBGJSXX}) {
        grid->setFocusProxy(grid->view());
        grid->view()->installEventFilter(this);
        // The lookup pop-up hands its Enter to the grid itself.
        grid->installEventFilter(this);
    }
    for (QLineEdit *edit : std::as_const(m_doctorEditors))
        edit->installEventFilter(this);

    // A column entered in an editing state lets the lookup pass its Enter on (the birth grid's
    // baby's-condition column excepted).
    connect(DBGSSXX->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        if (inEdit())
            sInputSrf->setKeyPreview(true);
    });
    connect(DBGJSXX->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        if (inEdit() && layoutColumn(DBGJSXX) != 6)
            sInputSrf->setKeyPreview(true);
    });
    // Leaving the diagnosis grid's last column completes its row.
    connect(DBGZDXX->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                const int last = shownColumn(DBGZDXX, 8);
                if (m_leavingDiagnosisRow || !inEdit() || !previous.isValid() || last < 0 || previous.column() != last
                    || (current.isValid() && current.row() == previous.row() && current.column() == last))
                    return;
                m_leavingDiagnosisRow = true;
                const int row = current.row(), column = current.column();
                DiagnosisRowLeft(DBGZDXX->filterModel()->mapToSource(previous).row());
                if (row >= 0 && !DBGZDXX->view()->currentIndex().isValid())
                    DBGZDXX->setCurrentCell(row, column);
                m_leavingDiagnosisRow = false;
            });

    // New rows: the next serial (after every row there is, so a case's serial is never taken
    // twice) and the case; the operation category and the delivery mode start blank.
    CaseRecordState &state = CaseRecord();
    const QList<std::tuple<CachedQueryModel *, int *, QString, QString>> numbered{
        {&qrySSXX, &state.OperationRowBase, QStringLiteral("SSXH00"), QStringLiteral("SSLB00")},
        {&qryJSXX, &state.BirthRowBase, QStringLiteral("JSXH00"), QStringLiteral("FMFS00")}};
    for (const auto &[model, base, serialField, blankField] : numbered) {
        connect(model, &CachedQueryModel::newRecord, this, [model = model, base = base, serialField = serialField](int row) {
            *base = std::max(*base, highestBut(*model, serialField, row)) + 1;
            model->setValue(row, serialField, *base);
            setIfField(*model, row, QStringLiteral("LSH000"), CaseRecord().CurrentCaseSerial);
        });
        connect(model, &CachedQueryModel::afterInsert, this, [model = model, blankField = blankField](int row) {
            setIfField(*model, row, blankField, QStringLiteral(" "));
        });
    }
    connect(&qryYSXX, &CachedQueryModel::newRecord, this,
            [this](int row) { setIfField(qryYSXX, row, QStringLiteral("LSH000"), CaseRecord().CurrentCaseSerial); });

    // Another case's header opened: its own fee amounts, never the last case's.
    connect(&qrySHARE, &CachedQueryModel::afterOpen, this, &Tfm_BAXX::feeCaseOpened);
    connect(ToolBar1->findChild<QAction *>(QStringLiteral("spbPrint")), &QAction::triggered, this, &Tfm_BAXX::spbPrintClick);
    // The record buttons read the shown page again; they move to no other case.
    for (const char *name : {"BtnFirst", "BtnPrev", "BtnNext", "BtnLast"})
        connect(ToolBar1->findChild<QAction *>(QLatin1String(name)), &QAction::triggered, this,
                [this] { LoadCasePage(CaseRecord().CasePage); });
}

bool Tfm_BAXX::gridEvent(QObject *watched, QEvent *event)
{
    CaseRecordState &state = CaseRecord();
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGZDXX->view()) {
            state.FocusedGridName = QStringLiteral("DBGZDXX");
            sInputSrf->setKeyPreview(true);
        } else if (watched == DBGSSXX->view()) {
            // Nothing is typed into the cells here: the lookups and the list edits write them.
            state.FocusedGridName = QStringLiteral("DBGSSXX");
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto isGrid = [watched](DataGrid *grid) { return watched == grid || watched == grid->view(); };
        if (isGrid(DBGZDXX))
            return diagnosisGridKey(key);
        if (isGrid(DBGSSXX))
            return operationGridKey(key);
        if (isGrid(DBGJSXX))
            return birthGridKeyDown(key);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        const int code = m_doctorEditors.key(edit, -1);
        if (code >= 0)
            return doctorEditorEvent(edit, code, event);
        if (m_feeEdits.contains(edit))
            return feeEditEvent(edit, event);
    }
    return false;
}

int Tfm_BAXX::layoutColumn(DataGrid *grid) const
{
    const int column = grid->currentColumn();
    if (column < 0)
        return -1;
    const QString field = grid->fieldName(column);
    const GridLayout &layout = layoutOf(grid);
    for (int index = 0; index < layout.fields.size(); ++index)
        if (field.compare(QLatin1String(layout.fields.at(index)), Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

void Tfm_BAXX::focusGridColumn(DataGrid *grid, int index)
{
    const QList<int> order = shownOrder(grid);
    if (order.isEmpty())
        return;
    int target = order.first();
    for (int candidate : order) {
        if (candidate >= index) {
            target = candidate;
            break;
        }
    }
    grid->setCurrentCell(std::max(grid->currentRow(), 0), shownColumn(grid, target));
    grid->view()->setFocus();
}

void Tfm_BAXX::refreshGrid(DataGrid *grid, CachedQueryModel &model)
{
    const int row = grid->currentRow(), column = grid->currentColumn();
    showGrid(grid, model);
    if (row >= 0 && grid->rowCount() > 0)
        grid->setCurrentCell(std::min(row, grid->rowCount() - 1), column);
}

bool Tfm_BAXX::moveGridColumn(DataGrid *grid, QKeyEvent *key)
{
    const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
    const bool tab = !back && key->key() == Qt::Key_Tab;
    if (!back && !tab && !IsEnterKey(key->key()))
        return false;
    const QList<int> order = shownOrder(grid);
    if (order.isEmpty() || grid->rowCount() == 0)
        return true;
    // The diagnosis grid stays on its row; the other two go on to the next or previous row with Tab.
    const bool rowsByTab = grid != DBGZDXX;
    int row = std::max(grid->currentRow(), 0);
    const int from = layoutColumn(grid);
    const qsizetype at = order.indexOf(from);
    int target = -1;
    if (at < 0) {
        // A column out of the order: the nearest one in the direction of the move.
        for (int index : order)
            if (back ? index < from : (index > from && target < 0))
                target = index;
        if (target < 0)
            target = order.first();
    } else if (back) {
        if (at > 0) {
            target = order.at(at - 1);
        } else if (rowsByTab && row > 0) {
            --row;
            target = order.last();
        } else {
            target = order.first();
        }
    } else if (at + 1 < order.size()) {
        target = order.at(at + 1);
    } else if (tab && rowsByTab) {
        // From the last column to the first of the next row; the last row stays where it is.
        if (row + 1 < grid->rowCount()) {
            ++row;
            target = order.first();
        } else {
            target = from;
        }
    } else {
        target = order.first();
    }
    grid->setCurrentCell(row, shownColumn(grid, target));
    return true;
}

bool Tfm_BAXX::diagnosisGridKey(QKeyEvent *key)
{
    // The cells take no typing: in an editing state a character asks the column's lookup.
    const int column = layoutColumn(DBGZDXX);
    CaseRecord().CurrentGridColumn = column;
    if (inEdit() && gridLookupKey(DBGZDXX, key, column))
        return true;
    return moveGridColumn(DBGZDXX, key);
}

bool Tfm_BAXX::operationGridKey(QKeyEvent *key)
{
    CaseRecordState &state = CaseRecord();
    DataGrid *grid = DBGSSXX;
    // The keyboard begins no new operation row.
    if (key->key() == Qt::Key_Down && grid->currentRow() >= grid->rowCount() - 1)
        return true;
    const int column = layoutColumn(grid);
    state.CurrentGridColumn = column;
    if (inEdit()) {
        const bool keypadPoint = key->key() == Qt::Key_Period && key->modifiers() & Qt::KeypadModifier;
        if (column == 7 && (isErase(key->key()) || keypadPoint) && qrySSXX.currentRow() >= 0) {
            // The first assistants are cleared as a whole.
            qrySSXX.setValue(QStringLiteral("IYSMC0"), QVariant());
            qrySSXX.setValue(QStringLiteral("IYS000"), QVariant());
            doctorEditor(7)->clear();
            state.OperDoctorNames.at(1).clear();
            refreshGrid(grid, qrySSXX);
        }
        if (isErase(key->key()) && ((column >= 4 && column <= 9) || column == 11))
            return true;
        if (gridLookupKey(grid, key, column))
            return true;
    }
    return moveGridColumn(grid, key);
}

bool Tfm_BAXX::birthGridKeyDown(QKeyEvent *key)
{
    // A single birth begins no further row.
    if (birthGridKey(key))
        return true;
    DataGrid *grid = DBGJSXX;
    const int column = layoutColumn(grid);
    CaseRecord().CurrentGridColumn = column;
    if (inEdit()) {
        if (isErase(key->key()) && IsDoctorListColumn(1, column))
            return true;
        if (gridLookupKey(grid, key, column))
            return true;
    }
    return moveGridColumn(grid, key);
}

bool Tfm_BAXX::gridLookupKey(DataGrid *grid, QKeyEvent *key, int column)
{
    CaseRecordState &state = CaseRecord();
    const bool operation = grid == DBGSSXX;
    // The pop-up opens at the current cell.
    const QModelIndex cell = grid->view()->currentIndex();
    if (cell.isValid()) {
        const QRect rect = grid->view()->visualRect(cell);
        state.LookupOffsetX = rect.left();
        state.LookupOffsetY = rect.top();
    }
    const bool listColumn = IsDoctorListColumn(operation ? 0 : 1, column);
    QWidget *host = grid;
    if (listColumn && IsLookupKey(key->key())) {
        const int code = operation ? column : int(MidwifeEditorUp);
        PlaceDoctorEditor(code);
        host = doctorEditor(code);
    }
    if (IsEnterKey(key->key()) || !typesCharacter(key))
        return false;
    // Space only opens the list edit; any other character asks the column's lookup. Nothing is
    // typed into the cells themselves.
    if (!(listColumn && key->key() == Qt::Key_Space))
        ConfigureLookup(key->text().toLower(), host, column);
    return true;
}

bool Tfm_BAXX::doctorEditorEvent(QLineEdit *edit, int code, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        sInputSrf->setKeyPreview(false);
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            doctorEditorLeft(edit, code);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    m_keyDownCaret = edit->cursorPosition();
    if (isErase(key->key()) && inEdit()) {
        removeDoctorUnderCaret(edit, code);
        return true;
    }
    const ListEditor *editor = listEditor(code);
    if (IsEnterKey(key->key()) && editor) {
        edit->lower();
        focusGridColumn(code == MidwifeEditorUp ? DBGJSXX : DBGSSXX, editor->nextColumn);
        return true;
    }
    if (!inEdit() || !typesCharacter(key))
        return false;
    CaseRecordState &state = CaseRecord();
    state.LookupOffsetX = 0;
    state.LookupOffsetY = 0;
    return ConfigureLookup(key->text(), edit, state.CurrentGridColumn);
}

void Tfm_BAXX::removeDoctorUnderCaret(QLineEdit *edit, int code)
{
    const ListEditor *editor = listEditor(code);
    const bool birth = code == MidwifeEditorUp;
    CachedQueryModel &model = birth ? qryJSXX : qrySSXX;
    if (!editor || model.currentRow() < 0)
        return;
    CaseRecordState &state = CaseRecord();
    const int serial = model.value(birth ? QStringLiteral("JSXH00") : QStringLiteral("SSXH00")).toInt();
    const QString separator = QStringLiteral(";");
    QString list;
    if (editor->list == -1) {
        // The anaesthesia methods: a list of names that queues nothing.
        state.ListNamesScratch = state.AnaesthesiaMethodText;
        state.ListCodesScratch.clear();
        BaSaveBatch nothingQueued;
        list = EditDoctorList(state, nothingQueued, separator, edit->text().trimmed(), {}, DoctorListMode::Delete, {},
                              m_keyDownCaret, DoctorListKind::NamesOnly, serial);
        state.AnaesthesiaMethodText = state.ListNamesScratch;
    } else {
        QString &names = birth ? state.MidwifeNames : state.OperDoctorNames.at(editor->list);
        QString &ids = birth ? state.MidwifeIds : state.OperDoctorIds.at(editor->list);
        state.ListNamesScratch = names;
        state.ListCodesScratch = ids;
        list = EditDoctorList(state, state.BaSaveScript, separator, edit->text().trimmed(), {}, DoctorListMode::Delete,
                              QLatin1String(editor->role), m_keyDownCaret, DoctorListKind::Names, serial);
        if (*editor->idField)
            model.setValue(QLatin1String(editor->idField), textOrNull(state.ListCodesScratch));
        names = state.ListNamesScratch;
        ids = state.ListCodesScratch;
    }
    edit->setText(list);
    if (*editor->nameField)
        model.setValue(QLatin1String(editor->nameField), textOrNull(list.trimmed()));
    refreshGrid(birth ? DBGJSXX : DBGSSXX, model);
}

void Tfm_BAXX::doctorEditorLeft(QLineEdit *edit, int code)
{
    const ListEditor *editor = listEditor(code);
    // The second assistants are no field of the row: their edit stays as it is.
    if (!editor || !*editor->nameField)
        return;
    edit->lower();
    const bool birth = code == MidwifeEditorUp;
    CachedQueryModel &model = birth ? qryJSXX : qrySSXX;
    const QString field = QLatin1String(editor->nameField);
    const QString text = edit->text().trimmed();
    if (!inEdit() || model.currentRow() < 0 || model.text(field).trimmed() == text)
        return;
    model.setValue(field, textOrNull(text));
    refreshGrid(birth ? DBGJSXX : DBGSSXX, model);
}

bool Tfm_BAXX::feeEditEvent(QLineEdit *edit, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Amounts only: digits and the decimal point; keys that type nothing pass.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!typesCharacter(key))
            return false;
        const QChar c = key->text().at(0);
        return !((c >= u'0' && c <= u'9') || c == u'.');
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            feeEditLeft(edit);
    }
    return false;
}

void Tfm_BAXX::feeEditLeft(QLineEdit *edit)
{
    // "无" is a slot without charges, read as 0; anything else that is no amount becomes "0",
    // and the edit keeps the focus to be corrected.
    const QString text = edit->text().trimmed();
    if (text != NoChargesText && !ExactNumber::fromText(text)) {
        edit->setText(QStringLiteral("0"));
        edit->setFocus();
    }
    if (!inEdit() || m_feeCount <= 0)
        return;
    // Every slot's amount as its edit shows it, then the total into the last slot.
    SyncPageControls(FeePage, QStringLiteral("Qr"));
    const QString total = SumFeeAmounts().toString();
    const int last = m_feeCount - 1;
    if (last < m_feeAmounts.size())
        m_feeAmounts[last] = total;
    if (last < m_feeEdits.size())
        m_feeEdits.at(last)->setText(total);
}

void Tfm_BAXX::spbPrintClick()
{
    // Once per showing and case: opening the fee page fills the slots as well.
    feeCaseOpened();
    if (m_feeControlsFilled)
        return;
    openDataset(qryFYXX, patients_sql::CaseFeeSums);
    showFees();
}
