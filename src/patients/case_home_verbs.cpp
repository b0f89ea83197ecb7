// Tfm_BAXX, its page verbs and tools: the verb routines of the six pages (every save and delete
// one transaction over the page's cached rows and its part of the save batch), the fee slots and
// their save, the lookup pop-up's routes, the doctor-list editors over the grids and the archive pre-fill.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>

#include "patients/case_home_form.h"
#include "patients/case_lookup_items.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "data/transaction_guard.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// The doctor-list edits laid over the grids: code (the grid's data column, 101 the midwives),
// component name, the grid field under it.
struct DoctorEditor {
    int code;
    const char *name;
    const char *field;
};
// Built once on the first call and shared from then on. buildDoctorEditors makes one line edit per
// entry and PlaceDoctorEditor looks up the grid field here. The text an editor shows is chosen by
// the switch in PlaceDoctorEditor, so a new entry needs a case there too, or it gets the midwives'
// names.
const QList<DoctorEditor> &doctorEditors()
{
    static const QList<DoctorEditor> list{{6, "edtSSYS", "SSYSMC"},  {7, "edtIZYS", "IYSMC0"},
                                          {8, "edtIIYS", "IIYSMC"},  {9, "edtMZFS", "MZFS00"},
                                          {11, "edtMZYS", "MZYSMC"}, {Tfm_BAXX::MidwifeEditorUp, "edtJSYS", "JSYSMC"}};
    return list;
}
// Anything that is not MidwifeEditorUp counts as an operation code, so an unknown code, or
// MidwifeEditorBack, also answers true. Callers have to sort those out first, as RaiseDoctorEditor
// does.
bool isOperationEditor(int code) { return code != Tfm_BAXX::MidwifeEditorUp; }

}  // namespace

// The edits are parented to the grid's own parent, which makes them siblings of the grid: that is
// what lets raise() and lower() put them in front of it or behind it. The parent owns them and the
// map holds plain pointers. This has to run before the first RaiseDoctorEditor with a midwife
// code, which uses the map's entry without a null test.
void Tfm_BAXX::buildDoctorEditors()
{
    for (const DoctorEditor &editor : doctorEditors()) {
        DataGrid *grid = isOperationEditor(editor.code) ? DBGSSXX : DBGJSXX;
        auto *edit = new QLineEdit(grid->parentWidget());
        edit->setObjectName(QLatin1String(editor.name));
        edit->hide();
        m_doctorEditors.insert(editor.code, edit);
    }
}

// Loads a page and carries on with the verb it was in. The edit state is copied to PendingVerb
// before the load, so the verb dispatched afterwards does not depend on what CaseEditState holds
// once the page is loaded.
void Tfm_BAXX::ReenterPageVerb(int page)
{
    CaseRecordState &state = CaseRecord();
    state.PendingVerb = state.CaseEditState;
    LoadCasePage(page);
    DispatchPageAction(state.PendingVerb, page);
}

// Routes a verb to its page. The answer tells whether the page has come to rest in browse: true
// after Browse, Cancel and a completed Save, false after Add, Edit, Delete and Refresh, after a
// refused verb, and for an unknown page.
bool Tfm_BAXX::DispatchPageAction(const QString &verb, int page)
{
    // A host remembered from a pop-up that has since closed is forgotten first, otherwise the next
    // verb would pull the focus back to it. While the pop-up is still up, the focus goes to the
    // grid on the two grid pages and to the host itself elsewhere, before the verb runs.
    if (!sInputSrf->isVisible())
        m_lookupHost = nullptr;
    if (m_lookupHost) {
        if (page == DiagnosisPage)
            DBGZDXX->setFocus();
        else if (page == OperationPage)
            DBGSSXX->setFocus();
        else
            m_lookupHost->setFocus();
    }
    switch (page) {
    case BasicPage:
        return BasePageVerb(verb);
    case DiagnosisPage:
        return DiagPageVerb(verb);
    case OtherPage:
        return OtherPageVerb(verb);
    case BirthPage:
        return BirthPageVerb(verb);
    case FeePage:
        return FeePageVerb(verb);
    case OperationPage:
        return OperPageVerb(verb);
    default:
        return false;
    }
}

namespace {

namespace sql = patients_sql;

// The update objects of the pages' datasets, made when used (their statement texts are built
// on first use; the copies share them).
using Updates = CachedQueryModel::UpdateStatements;
// The places are modify, insert, remove, and an empty one means the page's save has no such
// statement. The base row has no remove because deleteCase takes the whole case away with
// statements of its own.
Updates UpdateBaseInfo() { return {sql::CaseBaseModify, sql::CaseBaseInsert, {}}; }
Updates UpZDXX() { return {sql::CaseDiagnosisModify, sql::CaseDiagnosisInsert, sql::CaseDiagnosisRemove}; }
// Modify alone: the other page edits columns of a row that must already exist, which is why its
// Add and Edit refuse an empty dataset.
Updates UpQTXX() { return {sql::CaseOtherModify, {}, {}}; }
Updates UpYSXX() { return {sql::CaseDoctorsModify, sql::CaseDoctorsInsert, {}}; }
Updates UpJSXX() { return {sql::CaseBirthModify, sql::CaseBirthInsert, sql::CaseBirthRemove}; }
Updates UpSSXX() { return {sql::CaseOperationModify, sql::CaseOperationInsert, sql::CaseOperationRemove}; }

// The doctor roles whose lists each page edits: the case's on the other page, the operation
// rows' on the operation page (the midwives go with the birth page's whole batch).
const QString CaseRoles = QStringLiteral("0123456789A");
// One character is one role. The two strings share no character, so saving one page runs and drops
// its own batch entries and leaves those of the other page queued.
const QString OperationRoles = QStringLiteral("BCDE");

const QString SaveFailed = QStringLiteral("存盘时出错!");
const QString DeleteFailed = QStringLiteral("删除时出错!");
const QString NoCaseToEdit = QStringLiteral("无病案记录，没法修改，请增加后再修改!");
const QString CaseLentOut = QStringLiteral("该病案已经借出,不能删除!");
const QString Confirm = QStringLiteral("确认");
const QString CaseChangedByAnother = QStringLiteral("该病案已被其他用户修改，本次没有保存任何内容，请重新读取该病案后再修改！");

// No is the default button, so a stray Enter deletes nothing.
bool ask(const QString &text) { return AskYesNo(text, Confirm, QMessageBox::No); }

// Reads the current serial at the moment of the call, so it must be called while CurrentCaseSerial
// names the case being written. deleteCase takes the serial from the row instead.
SqlParams caseParams() { return {{QStringLiteral("LSH"), CaseRecord().CurrentCaseSerial}}; }

// The cached model's refusal of a change whose row no longer holds what this workstation read:
// another workstation changed or deleted it meanwhile (the refusal names the statement and
// carries no server state).
bool changedByAnother(const DbError &error)
{
    // A filled SQLSTATE means the server itself raised the error, such as a broken constraint or a
    // lost connection, and that is reported as a plain failure.
    if (!error.sqlState().isEmpty())
        return false;
    // The refusal is recognised by comparing statement texts. The list holds the modify and remove
    // statements of the update objects above; a new one has to be added here, or its refusal shows
    // the general message without the hint to reread the case.
    for (const SqlStatement *guarded :
         {&sql::CaseBaseModify, &sql::CaseOtherModify, &sql::CaseDoctorsModify, &sql::CaseDiagnosisModify,
          &sql::CaseDiagnosisRemove, &sql::CaseBirthModify, &sql::CaseBirthRemove, &sql::CaseOperationModify,
          &sql::CaseOperationRemove})
        if (error.statement() == guarded->text())
            return true;
    return false;
}

// The highest value of an integer field among the rows.
int highest(const CachedQueryModel &model, const QString &field)
{
    // Starting at 0 makes an empty dataset answer 0, so the first number given out after it is 1.
    // A value that does not convert to an integer also counts as 0.
    int top = 0;
    for (int r = 0; r < model.recordCount(); ++r)
        top = std::max(top, model.value(r, field).toInt());
    return top;
}

}  // namespace

// Save is offered exactly while a page is in Add or Edit. (A hidden Qt action also reads as
// disabled, so the hidden toolbar's buttons cannot tell.)
bool Tfm_BAXX::inEdit() const
{
    const QString &state = CaseRecord().CaseEditState;
    return state == case_verb::Add || state == case_verb::Edit;
}

// Looks at the first row alone. Any status other than "0" counts as lent, a blank one included,
// which is why Add on the basic page writes "0" into BAZT00. A dataset without rows counts as not
// lent.
bool Tfm_BAXX::caseLentOut(const CachedQueryModel &model) const
{
    return !model.isEmpty() && model.text(0, QStringLiteral("BAZT00")).trimmed() != u"0";
}

// Runs the body inside one transaction and answers whether it was committed. A DbError from the
// body or from the commit skips the rest, shows the message, with a second line when another
// workstation changed the row, and answers false. Exceptions of another type pass through to the
// caller.
bool Tfm_BAXX::writeUnit(const QString &message, const QList<CachedQueryModel *> &applied,
                         const std::function<void(TfrmDB &)> &body)
{
    try {
        TfrmDB &db = RequireDataModule();
        TransactionGuard unit(db);
        body(db);
        unit.commit();
    } catch (const DbError &error) {
        ShowErrorMessage(QString(), changedByAnother(error) ? message + u'\n' + CaseChangedByAnother : message,
                         error.message());
        return false;
    }
    // The cached changes are marked as written after the commit and not before. If the transaction
    // fails they are still pending, so the operator can correct the entry and save again.
    for (CachedQueryModel *model : applied)
        model->CommitUpdates();
    return true;
}

// Copies the matching entries into a batch of its own and runs that, leaving the shared batch as
// it was, so a failed transaction loses nothing and dropBatchRoles can follow after the commit.
// With roles "BCDE" an entry of role "C" is run and one of role "3" stays behind.
void Tfm_BAXX::runBatchRoles(TfrmDB &db, const QString &roles)
{
    BaSaveBatch part;
    part.InitBaScript();
    // The test for an empty role is needed because contains() answers true for an empty string,
    // which would pull entries without a role into each page's save.
    for (const BaBatchEntry &entry : CaseRecord().BaSaveScript.statements())
        if (!entry.role.isEmpty() && roles.contains(entry.role))
            part.queue(entry);
    ExecBaScript(db, part);
}

// The counterpart of runBatchRoles, called once the transaction is committed: it rebuilds the
// shared batch without the given roles. Called earlier, it would lose the entries of a save that
// then fails. Entries without a role are kept, since runBatchRoles did not run them.
void Tfm_BAXX::dropBatchRoles(const QString &roles)
{
    BaSaveBatch &batch = CaseRecord().BaSaveScript;
    // The entries are copied before InitBaScript empties the batch. The old head statement is
    // skipped in the loop because the fresh batch already has one, and queuing it again would run
    // it twice.
    const QList<BaBatchEntry> all = batch.statements();
    batch.InitBaScript();  // brings its own head statement back
    for (const BaBatchEntry &entry : all)
        if (entry.sql != patients_sql::CaseBatchHead && (entry.role.isEmpty() || !roles.contains(entry.role)))
            batch.queue(entry);
}

// The way back to browse for Cancel and for a fee delete. It rereads nothing and shows what the
// datasets hold, so the Cancel branches call CancelUpdates first; otherwise the controls would
// show the discarded values again.
void Tfm_BAXX::toBrowse()
{
    CaseRecordState &state = CaseRecord();
    SetEditState(case_verb::Browse);
    SyncPageControls(state.CasePage, SyncToControls);
    state.LastEditVerb = case_verb::Browse;
    state.PageSwitchAllowed = true;
}

// Browse and Refresh reread the page, and Browse answers that the page may be left.
bool Tfm_BAXX::browsePage(const QString &verb, int page)
{
    // The page routines end in this call, so a verb they do not handle themselves, such as Delete
    // on the other page, comes out here as false with nothing touched.
    if (verb != case_verb::Browse && verb != case_verb::Refresh)
        return false;
    CaseRecordState &state = CaseRecord();
    SetEditState(case_verb::Browse);
    openPage(page);
    SyncPageControls(state.CasePage, SyncToControls);
    // The basic page leaves the save batch alone. The other pages drop the queued entries and the
    // doctor flags here, because those describe edits made to rows that have just been reread.
    if (page == BasicPage) {
        state.NameMatchFlag.clear();
    } else {
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
    }
    return verb == case_verb::Browse;
}

// A new case takes the serial of its hospital admission, found by the admission number typed into
// the row. Zero means refused: the number is blank or unknown, the admission already has a case,
// or the read failed. The caller must not write the row in that case.
qint64 Tfm_BAXX::newCaseSerial()
{
    const QString number = qryBaseInfo.text(QStringLiteral("ZYH000")).trimmed();
    QSqlQuery admission;
    if (!ReadGuarded(SaveFailed, [&](TfrmDB &db) {
            admission = db.open(sql::CaseAdmissionOfNumber,
                                {{QStringLiteral("ZYH"), number}, {QStringLiteral("OPENED"), CaseRecord().CurrentCaseSerial}});
        }))
        return 0;
    if (number.isEmpty() || !admission.next()) {
        ShowInfo(QStringLiteral("找不到住院号为%1的住院记录，不能增加病案!").arg(number));
        return 0;
    }
    // The query's first column is the admission's serial, the second tells whether a case already
    // exists for it.
    if (admission.value(1).toBool()) {
        ShowInfo(QStringLiteral("住院号为%1的住院已有病案，不能再增加!").arg(number));
        return 0;
    }
    return admission.value(0).toLongLong();
}

bool Tfm_BAXX::BasePageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    if (verb == case_verb::Add) {
        focusEntry(QStringLiteral("edtBAH"));
        SetEditState(case_verb::Add);
        QString today;
        // The entry date comes from the server, so a wrong workstation clock does not reach the
        // record. The page is already in Add at this point, so an unopened dataset or a failed
        // read goes back through Cancel, which restores browse.
        if (!qryBaseInfo.isOpen()
            || !ReadGuarded(QStringLiteral("增加病人基本信息出错！"),
                            [&](TfrmDB &db) { today = db.queryValue(sql::CaseServerToday).toString(); })) {
            BasePageVerb(case_verb::Cancel);
            return false;
        }
        // The appended row becomes the current one and the values that follow go into it. Its
        // LSH000 stays unset until Save, when the admission number is known and newCaseSerial can
        // look it up.
        qryBaseInfo.AppendRow();
        qryBaseInfo.setValue(QStringLiteral("LRRY00"), CurUserId);
        qryBaseInfo.setValue(QStringLiteral("LRRYMC"), CurUserName);
        qryBaseInfo.setValue(QStringLiteral("LRRQ00"), today);
        qryBaseInfo.setValue(QStringLiteral("SRRK00"), QStringLiteral("1"));
        qryBaseInfo.setValue(QStringLiteral("BAZT00"), QStringLiteral("0"));
        SyncPageControls(BasicPage, SyncToControls);
        state.LastEditVerb = case_verb::Add;
        return false;
    }
    if (verb == case_verb::Edit) {
        if (qryBaseInfo.isEmpty()) {
            ShowInfo(NoCaseToEdit);
            return false;
        }
        SetEditState(case_verb::Edit);
        state.LastEditVerb = case_verb::Edit;
        SyncPageControls(BasicPage, SyncToControls);
        focusEntry(QStringLiteral("edtBAH"));
        return false;
    }
    if (verb == case_verb::Delete) {
        if (qryBaseInfo.isEmpty())
            return false;
        if (caseLentOut(qryBaseInfo)) {
            ShowInfo(CaseLentOut);
            return false;
        }
        if (ask(QStringLiteral("确定删除该病案记录吗?")))
            deleteCase();
        return false;
    }
    if (verb == case_verb::Save) {
        if (!PreSaveCheck() || qryBaseInfo.currentRow() < 0)
            return false;
        // A refusal from here on also blocks leaving the page, so the operator stays with the
        // unsaved entry.
        const auto refuse = [&state] {
            state.PageSwitchAllowed = false;
            return false;
        };
        try {
            // "Qr" moves the contents of the controls into the row, the opposite of
            // SyncToControls. It has to come before the date check and the write, both of which
            // read the row. A text that does not fit its field throws, and the save stops before
            // the database is touched.
            SyncPageControls(BasicPage, QStringLiteral("Qr"));
        } catch (const ConversionError &error) {
            ShowErrorMessage(QString(), SaveFailed, QString::fromStdString(error.what()));
            return refuse();
        }
        // The row keeps dates as eight digits: "20240131" becomes 31 January 2024. A blank text or
        // an impossible day such as "20240230" gives an invalid QDate, and CaseDateOrderFault
        // receives it as such.
        const auto date = [this](const char *field) {
            return QDate::fromString(qryBaseInfo.text(QLatin1String(field)), QStringLiteral("yyyyMMdd"));
        };
        const QString fault = CaseDateOrderFault(date("BRCSRQ"), date("RYRQ00"), date("CYRQ00"), date("QZRQ00"));
        if (!fault.isEmpty()) {
            ShowInfo(fault);
            return refuse();
        }
        // Held in a local until the commit. If the save is refused or fails, CurrentCaseSerial
        // still names the case that was open before. An edited case keeps its serial; an added one
        // gets it into LSH000 just before the write.
        qint64 serial = state.CurrentCaseSerial;
        if (state.CaseEditState == case_verb::Add) {
            serial = newCaseSerial();
            if (serial == 0)
                return refuse();
            qryBaseInfo.setValue(QStringLiteral("LSH000"), serial);
        }
        if (!writeUnit(SaveFailed, {&qryBaseInfo},
                       [this](TfrmDB &db) { qryBaseInfo.ApplyUpdates(db, UpdateBaseInfo()); })) {
            SyncPageControls(BasicPage, SyncToControls);
            return refuse();
        }
        // Set before the reread below, because openDataset is given no serial and the new case
        // must be the current one by then.
        state.CurrentCaseSerial = serial;
        SetEditState(case_verb::Browse);
        state.PageSwitchAllowed = true;
        openDataset(qryBaseInfo, sql::CaseBaseInfo);
        SyncPageControls(BasicPage, SyncToControls);
        state.NameMatchFlag.clear();
        state.BaseInfo.CaseSexText = qryBaseInfo.text(QStringLiteral("BRXB00")).trimmed();
        return true;
    }
    if (verb == case_verb::Cancel) {
        qryBaseInfo.CancelUpdates();
        toBrowse();
        // After a cancelled Add the current row is no longer the new one, so the serial is taken
        // from the row now current. With no row it stays as it was.
        if (qryBaseInfo.currentRow() >= 0)
            state.CurrentCaseSerial = qryBaseInfo.value(QStringLiteral("LSH000")).toLongLong();
        state.NameMatchFlag.clear();
        return true;
    }
    return browsePage(verb, BasicPage);
}

// Removes the case's home row and its dependent rows in one transaction, then rereads. It works
// past the cached model with direct statements, so there are no pending changes to commit or
// cancel, and the failure is shown in a critical box instead of through writeUnit.
bool Tfm_BAXX::deleteCase()
{
    CaseRecordState &state = CaseRecord();
    const qint64 serial = qryBaseInfo.value(QStringLiteral("LSH000")).toLongLong();
    const QString number = qryBaseInfo.text(QStringLiteral("BAH000")).trimmed();
    // Taken from the row before it is deleted, and set even if the delete then fails. The same
    // number is needed below, when the row is already gone from the database.
    state.KeptCaseNumber = number;
    try {
        TfrmDB &db = RequireDataModule();
        TransactionGuard unit(db);
        const SqlParams params{{QStringLiteral("LSH"), serial}};
        for (const QString &statement : {sql::CaseRemoveHome.text(), sql::CaseRemoveDiagnoses.text(),
                                         sql::CaseRemoveOperations.text(), sql::CaseRemoveBirths.text(),
                                         sql::CaseFeeRowsRemove.text(), sql::CaseRemoveDoctors.text(),
                                         sql::CaseRemoveRoleDoctors.text()})
            db.execute(statement, params);
        // Runs after the removals and in the same transaction, so it works on the admissions
        // without the deleted case, and if it fails the removals are not committed either. Its
        // answer is not used.
        db.queryValue(sql::CaseRenumberAdmissions, {{QStringLiteral("BAH"), number}});
        unit.commit();
    } catch (const DbError &error) {
        ShowMsgBox(DeleteFailed + u'\n' + error.message(), QStringLiteral("错误"), QMessageBox::Critical);
        SyncPageControls(BasicPage, SyncToControls);
        return false;
    }
    openDataset(qryBaseInfo, sql::CaseBaseInfo);
    SyncPageControls(BasicPage, SyncToControls);
    return true;
}

// Counts the cached rows, unsaved ones included, whose ZDLB00 is "3", the mark of the main
// diagnosis. Exactly one is required: categories 3, 1, 1 pass, while 1, 1 and 3, 1, 3 are refused,
// each with its own message.
bool Tfm_BAXX::CheckMainDiagnosis()
{
    int mains = 0;
    for (int r = 0; r < qryZDXX.recordCount(); ++r)
        if (qryZDXX.text(r, QStringLiteral("ZDLB00")).trimmed() == u"3")
            ++mains;
    if (mains == 0) {
        ShowErrorMessage(QString(), QStringLiteral("主要诊断必需输入!"));
        return false;
    }
    if (mains > 1) {
        ShowInfo(QStringLiteral("主要诊断只能有一个!"));
        return false;
    }
    return true;
}

// The conditions are tested before the question is put. If the focus is on another grid nothing
// happens and no message appears; a current row below 0 means there is none to delete.
bool Tfm_BAXX::gridDeleteAsked(const CachedQueryModel &model, const QString &grid, const QString &question)
{
    if (CaseRecord().FocusedGridName != grid)
        return false;
    if (model.currentRow() < 0) {
        ShowInfo(QStringLiteral("当前已经没有记录!不能再删除!!"));
        return false;
    }
    return ask(question);
}

bool Tfm_BAXX::savedToBrowse(int page)
{
    SetEditState(case_verb::Browse);
    CaseRecord().PageSwitchAllowed = true;
    SyncPageControls(page, SyncToControls);
    return true;
}

// Deletes the current row, so the caller must have checked that there is one. It answers false if
// the database refused.
bool Tfm_BAXX::deleteGridRow(CachedQueryModel &model, DataGrid *grid, const CachedQueryModel::UpdateStatements &statements)
{
    // During an edit the row leaves the cache and the next Save deletes it.
    model.DeleteRow(model.currentRow());
    // In browse the delete is written at once in its own transaction. If that fails, CancelUpdates
    // brings the row back into the grid; no other edits are pending in browse that it could
    // discard.
    if (!inEdit()) {
        if (!writeUnit(DeleteFailed, {&model}, [&](TfrmDB &db) { model.ApplyUpdates(db, statements, caseParams()); })) {
            model.CancelUpdates();
            showGrid(grid, model);
            return false;
        }
    }
    showGrid(grid, model);
    return true;
}

bool Tfm_BAXX::DiagPageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    // Whatever the verb, the editors laid over the operation grid are put back and disabled first.
    RaiseDoctorEditor(AllOperationEditorsBack);
    if (verb == case_verb::Add || verb == case_verb::Edit) {
        if (!qryZDXX.isOpen()) {
            ShowErrorMessage(QString(), QStringLiteral("增加病人诊断信息出错！"));
            DiagPageVerb(case_verb::Cancel);
            return false;
        }
        SetEditState(verb);
        if (verb == case_verb::Add) {
            qryZDXX.AppendRow();
            qryZDXX.setValue(QStringLiteral("SFYZ00"), QStringLiteral("否"));
            showGrid(DBGZDXX, qryZDXX);
        } else {
            DBGZDXX->setFocus();
            state.GridEditMark = QStringLiteral("ZDEDZT");
        }
        state.LastEditVerb = verb;
        SyncPageControls(DiagnosisPage, SyncToControls);
        ResetDoctorFlags();
        return false;
    }
    if (verb == case_verb::Save) {
        // The main diagnosis is checked on the cached rows before anything is written, so a set
        // with none or two of them never reaches the database through this page.
        if (!PreSaveCheck() || !CheckMainDiagnosis()) {
            state.PageSwitchAllowed = false;
            return false;
        }
        if (!writeUnit(SaveFailed, {&qryZDXX},
                       [this](TfrmDB &db) { qryZDXX.ApplyUpdates(db, UpZDXX(), caseParams()); })) {
            state.PageSwitchAllowed = false;
            return false;
        }
        // New rows are numbered by the database: read them back.
        openDataset(qryZDXX, sql::CaseDiagnoses);
        return savedToBrowse(DiagnosisPage);
    }
    if (verb == case_verb::Delete) {
        if (!gridDeleteAsked(qryZDXX, QStringLiteral("DBGZDXX"), QStringLiteral("确定删除该病案的诊断记录吗?")))
            return false;
        // Applies in browse and during an edit alike. Because the one main diagnosis cannot be
        // removed, deleting rows in browse, which runs no CheckMainDiagnosis, still leaves a valid
        // set.
        if (qryZDXX.text(QStringLiteral("ZDLB00")).trimmed() == u"3") {
            ShowInfo(QStringLiteral("主要诊断不能删除，只能修改！"));
            return false;
        }
        deleteGridRow(qryZDXX, DBGZDXX, UpZDXX());
        return false;
    }
    if (verb == case_verb::Cancel) {
        qryZDXX.CancelUpdates();
        state.GridEditMark.clear();
        toBrowse();
        showGrid(DBGZDXX, qryZDXX);
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
        return true;
    }
    return browsePage(verb, DiagnosisPage);
}

// Add and Edit do the same here, since the page edits columns of an existing case. Delete has no
// branch and falls through to browsePage, which answers false.
bool Tfm_BAXX::OtherPageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    if (verb == case_verb::Add || verb == case_verb::Edit) {
        if (qryQTXX.isEmpty()) {
            ShowMsgBox(NoCaseToEdit, QStringLiteral("提示"), QMessageBox::Information);
            return false;
        }
        SetEditState(verb);
        state.LastEditVerb = verb;
        // The case's doctors get their row with the first save.
        if (qryYSXX.isOpen() && qryYSXX.isEmpty())
            qryYSXX.AppendRow();
        SyncPageControls(OtherPage, SyncToControls);
        focusEntry(QStringLiteral("edtBLZD"));
        ResetDoctorFlags();
        return false;
    }
    if (verb == case_verb::Save) {
        if (!PreSaveCheck())
            return false;
        SyncPageControls(OtherPage, QStringLiteral("Qr"));
        // The case's own serial: the page never renumbers the case.
        if (!writeUnit(SaveFailed, {&qryQTXX, &qryYSXX}, [this](TfrmDB &db) {
                // The case's columns, its doctors' row and the queued role entries are written in
                // one transaction, so they are stored together or not at all.
                qryQTXX.ApplyUpdates(db, UpQTXX(), caseParams());
                qryYSXX.ApplyUpdates(db, UpYSXX(), caseParams());
                runBatchRoles(db, CaseRoles);
            })) {
            state.PageSwitchAllowed = false;
            return false;
        }
        // Save removes just the case's roles from the batch, so entries queued for the operation
        // page survive it. Cancel below empties the whole batch.
        dropBatchRoles(CaseRoles);
        SetEditState(case_verb::Browse);
        state.PageSwitchAllowed = true;
        openDataset(qryQTXX, sql::CaseOtherInfo);
        openDataset(qryYSXX, sql::CaseDoctors);
        SyncPageControls(OtherPage, SyncToControls);
        state.NameMatchFlag.clear();
        return true;
    }
    if (verb == case_verb::Cancel) {
        qryQTXX.CancelUpdates();
        qryYSXX.CancelUpdates();
        toBrowse();
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
        return true;
    }
    return browsePage(verb, OtherPage);
}

bool Tfm_BAXX::BirthPageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    RaiseDoctorEditor(MidwifeEditorBack);
    // The highest birth number stored for the case. It stays 0 if the case has no births or the
    // read fails.
    const auto maxBirth = [&state] {
        int serial = 0;
        ReadGuarded(QString(), [&](TfrmDB &db) { serial = MaxBirthSerial(db, state.CurrentCaseSerial); });
        return serial;
    };
    if (verb == case_verb::Add || verb == case_verb::Edit) {
        if (qrySHARE.text(0, QStringLiteral("BRXB00")).trimmed() == u"男性") {
            ShowInfo(QStringLiteral("该病人为男性，不能有接生信息！"));
            return false;
        }
        if (!qryJSXX.isOpen()) {
            BirthPageVerb(case_verb::Cancel);
            return false;
        }
        // Must be read before AppendRow, because the new row takes its number from it: with births
        // 1 and 2 stored, the base is 2 and the new row follows it.
        state.BirthRowBase = maxBirth();
        SetEditState(verb);
        state.LastEditVerb = verb;
        if (verb == case_verb::Add) {
            qryJSXX.AppendRow();  // numbered by the new row itself, after BirthRowBase
            showGrid(DBGJSXX, qryJSXX);
        } else {
            if (qryJSXX.isEmpty())
                state.BirthRowBase = 1;
            state.BaSaveScript.InitBaScript();
            ResetDoctorFlags();
        }
        DBGJSXX->setFocus();
        return false;
    }
    if (verb == case_verb::Save) {
        if (!PreSaveCheck())
            return false;
        // Unlike the other and operation pages, this one runs the whole shared batch instead of
        // picking roles, and afterwards empties it completely. The rows, the batch and the mark on
        // the case share one transaction.
        if (!writeUnit(SaveFailed, {&qryJSXX}, [this, &state](TfrmDB &db) {
                qryJSXX.ApplyUpdates(db, UpJSXX(), caseParams());
                ExecBaScript(db, state.BaSaveScript);
                MarkBaseInfoEntered(db, state.CurrentCaseSerial);
            })) {
            state.PageSwitchAllowed = false;
            return false;
        }
        SetEditState(case_verb::Browse);
        state.PageSwitchAllowed = true;
        openDataset(qryJSXX, sql::CaseBirths);
        state.BirthRowBase = maxBirth();
        SyncPageControls(BirthPage, SyncToControls);
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
        return true;
    }
    if (verb == case_verb::Delete) {
        // During Add the lent-out test is skipped and a row can still be taken out; otherwise a
        // case that is lent out keeps its birth rows.
        if (state.CaseEditState != case_verb::Add && caseLentOut(qrySHARE)) {
            ShowInfo(CaseLentOut);
            return false;
        }
        if (!ask(QStringLiteral("确定删除该病案的接生记录吗?")) || qryJSXX.currentRow() < 0)
            return false;
        deleteGridRow(qryJSXX, DBGJSXX, UpJSXX());
        return false;
    }
    if (verb == case_verb::Cancel) {
        qryJSXX.CancelUpdates();
        toBrowse();
        showGrid(DBGJSXX, qryJSXX);
        state.BirthRowBase = maxBirth();
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
        return true;
    }
    return browsePage(verb, BirthPage);
}

// Adds the slots before the last one, which is reserved for the total and must not count itself.
// With four slots holding 10.50, 2.25, 3 and 99 the result is 15.75. A text that is not a number
// counts as zero, and with one slot or none the sum is zero. Exact numbers avoid the rounding of
// binary fractions.
ExactNumber Tfm_BAXX::SumFeeAmounts()
{
    m_feeTotal = ExactNumber();
    for (int slot = 0; slot + 1 < m_feeCount; ++slot)
        m_feeTotal += ExactNumber::fromText(m_feeAmounts.at(slot)).value_or(ExactNumber());
    return m_feeTotal;
}

// Turns the fee page into batch entries: the controls are read into m_feeAmounts, the total is
// computed, and one insert per slot is queued. It starts from an empty batch each time, so calling
// it again after a failed save does not double the rows. It also leaves m_feeTotal ready for
// SaveFeePage.
void Tfm_BAXX::BuildFeeBatch()
{
    CaseRecordState &state = CaseRecord();
    BaSaveBatch &batch = state.BaSaveScript;
    batch.InitBaScript();
    // Reset before the controls are read, so a slot the sync does not fill is saved as 0 and not
    // with an amount from an earlier save.
    m_feeAmounts.fill(QStringLiteral("0"));
    SyncPageControls(FeePage, QStringLiteral("Qr"));
    // The last slot holds the total of the others, computed now rather than read.
    SumFeeAmounts();
    if (m_feeCount > 0)
        m_feeAmounts[m_feeCount - 1] = m_feeTotal.toString();
    // Each entry goes in just before the end marker and therefore after those already there. The
    // remove comes first and the inserts follow in slot order; the other way round, the remove
    // would wipe the new rows.
    const QString marker = BaSaveBatch::EndMarker(QStringLiteral("FYXX"));
    batch.InsertBeforeMarker(marker, {QStringLiteral("FYXX"), {}, -1, sql::CaseFeeRowsRemove, caseParams()});
    for (int slot = 0; slot < m_feeCount; ++slot) {
        // Each slot gets its own copy of the parameters. ClearFeeSlots has made the amount list at
        // least m_feeCount long, which at() relies on.
        SqlParams params = caseParams();
        params.insert(QStringLiteral("FYDM"), m_feeCodes.value(slot));
        params.insert(QStringLiteral("FYMC"), m_feeNames.value(slot));
        params.insert(QStringLiteral("JE"), m_feeAmounts.at(slot));
        params.insert(QStringLiteral("JFFS"), m_feePaymentMethod);
        batch.InsertBeforeMarker(marker, {QStringLiteral("FYXX"), {}, -1, sql::CaseFeeRowInsert, params});
    }
}

// BuildFeeBatch must run first, as the total written to the case below is the m_feeTotal it
// computed. The rows are replaced by statements and not by the cached model, so writeUnit gets no
// models and qryFYXX is marked as committed separately once the transaction is through.
bool Tfm_BAXX::SaveFeePage()
{
    CaseRecordState &state = CaseRecord();
    BuildFeeBatch();
    if (!writeUnit(QStringLiteral("保存出错！"), {}, [this, &state](TfrmDB &db) {
            ExecBaScript(db, state.BaSaveScript);
            SqlParams params = caseParams();
            params.insert(QStringLiteral("JFFS"), m_feePaymentMethod);
            params.insert(QStringLiteral("ZJE0"), m_feeTotal.toString());
            db.execute(sql::CaseFeeTotalUpdate, params);
            MarkBaseInfoEntered(db, state.CurrentCaseSerial);
        }))
        return false;
    qryFYXX.CommitUpdates();
    SetEditState(case_verb::Browse);
    SyncPageControls(FeePage, SyncToControls);
    state.BaSaveScript.InitBaScript();
    return true;
}

bool Tfm_BAXX::FeePageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    // Retried at each verb until a load succeeds, because LoadFeeLabels sets the flag at its very
    // end, after the codes have been read and at least one was found.
    if (!m_feeLabelsLoaded)
        LoadFeeLabels();
    if (verb == case_verb::Add) {
        SetEditState(case_verb::Add);
        state.LastEditVerb = case_verb::Add;
        focusEntry(QStringLiteral("edt05"));
        return false;
    }
    if (verb == case_verb::Edit) {
        ShowInfo(QStringLiteral("不允许在此处删除费用信息"));
        return false;
    }
    if (verb == case_verb::Save)
        return SaveFeePage();
    if (verb == case_verb::Delete) {
        if (state.CaseEditState != case_verb::Add && caseLentOut(qrySHARE)) {
            ShowInfo(CaseLentOut);
            return false;
        }
        if (!ask(QStringLiteral("确定删除该病案费用记录吗?")) || qryFYXX.isEmpty())
            return false;
        // The page returns to browse once the delete is committed; after a failure it stays in the
        // state it was in.
        if (writeUnit(DeleteFailed, {}, [](TfrmDB &db) { db.execute(sql::CaseFeeRowsRemove, caseParams()); }))
            toBrowse();
        return false;
    }
    if (verb == case_verb::Cancel) {
        qryFYXX.CancelUpdates();
        toBrowse();
        return true;
    }
    if (verb == case_verb::Refresh) {
        LoadFeeLabels();
        SetEditState(case_verb::Browse);
        SyncPageControls(state.CasePage, SyncToControls);
        state.BaSaveScript.InitBaScript();
        return false;
    }
    if (verb != case_verb::Browse)
        return false;
    SetEditState(case_verb::Browse);
    SyncPageControls(state.CasePage, SyncToControls);
    return true;
}

bool Tfm_BAXX::OperPageVerb(const QString &verb)
{
    CaseRecordState &state = CaseRecord();
    RaiseDoctorEditor(AllOperationEditorsBack);
    if (verb == case_verb::Add) {
        if (!qrySSXX.isOpen()) {
            ShowErrorMessage(QString(), QStringLiteral("增加病人手术信息出错！"));
            OperPageVerb(case_verb::Cancel);
            return false;
        }
        state.OperationRowBase = 0;
        SetEditState(case_verb::Add);
        // After the highest number there is, so no row of the case is overwritten.
        const int number = highest(qrySSXX, QStringLiteral("SSXH00")) + 1;
        // The number was taken before the append, so the new row does not take part in it. Rows
        // numbered 1, 2 and 5 give 6, an empty grid gives 1; gaps are not filled.
        qrySSXX.AppendRow();
        qrySSXX.setValue(QStringLiteral("SSXH00"), number);
        showGrid(DBGSSXX, qrySSXX);
        state.LastEditVerb = case_verb::Add;
        SyncPageControls(OperationPage, SyncToControls);
        ResetDoctorFlags();
        return false;
    }
    if (verb == case_verb::Edit) {
        if (!qrySSXX.isOpen() || qrySSXX.isEmpty())
            return false;
        SetEditState(case_verb::Edit);
        state.OperationRowBase = 0;
        // The grid goes into editing when it was the one in focus. Otherwise the page enters Edit
        // all the same, but the focus and the mark are left alone.
        if (state.FocusedGridName == u"DBGSSXX") {
            DBGSSXX->setFocus();
            state.GridEditMark = QStringLiteral("SSEDZT");
        }
        state.LastEditVerb = case_verb::Edit;
        SyncPageControls(OperationPage, SyncToControls);
        ResetDoctorFlags();
        return false;
    }
    if (verb == case_verb::Save) {
        if (!PreSaveCheck())
            return false;
        if (!writeUnit(SaveFailed, {&qrySSXX}, [this](TfrmDB &db) {
                qrySSXX.ApplyUpdates(db, UpSSXX(), caseParams());
                runBatchRoles(db, OperationRoles);
            })) {
            state.PageSwitchAllowed = false;
            return false;
        }
        dropBatchRoles(OperationRoles);
        // The rows are shown from the cache without a reread, since Add gave them their SSXH00
        // here. The diagnosis page has to reread because its numbers come from the database.
        showGrid(DBGSSXX, qrySSXX);
        return savedToBrowse(OperationPage);
    }
    if (verb == case_verb::Delete) {
        if (!gridDeleteAsked(qrySSXX, QStringLiteral("DBGSSXX"), QStringLiteral("确定删除该病案的手术记录吗?")))
            return false;
        // With edits ruled out here, deleteGridRow takes its immediate path and the row is deleted
        // in a transaction of its own.
        if (inEdit()) {
            ShowMsgBox(QStringLiteral("手术信息只能在浏览状态下删除！"), QStringLiteral("提示"), QMessageBox::Information);
            return false;
        }
        deleteGridRow(qrySSXX, DBGSSXX, UpSSXX());
        state.OperationRowBase = 0;
        return false;
    }
    if (verb == case_verb::Cancel) {
        qrySSXX.CancelUpdates();
        state.GridEditMark.clear();
        toBrowse();
        showGrid(DBGSSXX, qrySSXX);
        state.OperationRowBase = 0;
        state.BaSaveScript.InitBaScript();
        ResetDoctorFlags();
        return true;
    }
    return browsePage(verb, OperationPage);  // the page's load starts the operation serials anew
}

// Fills the fee slots from the list of fee codes, one slot per row in the order of the dataset.
// The codes are read from the database once and reused while the dataset stays open, so a Refresh
// rebuilds the slots without a new query.
void Tfm_BAXX::LoadFeeLabels()
{
    if (!qryFYDM.isOpen()) {
        try {
            qryFYDM.Open(RequireDataModule(), patients_sql::CaseFeeCodes);
        } catch (const DbError &error) {
            ShowErrorMessage(QStringLiteral("数据库打不开"), patients_sql::CaseFeeCodes, error.message());
            return;
        }
    }
    qryFYDM.First();
    // Set before ClearFeeSlots, which sizes the lists by it. With no codes the method leaves the
    // slots as they are and the loaded flag unset.
    m_feeCount = qryFYDM.recordCount();
    if (m_feeCount == 0)
        return;
    ClearFeeSlots();
    for (int slot = 0; slot < m_feeCount; ++slot) {
        const QString name = SpacedFeeName(qryFYDM.text(slot, QStringLiteral("FYMC00")).trimmed());
        m_feeNames[slot] = name;
        m_feeCodes[slot] = qryFYDM.text(slot, QStringLiteral("FYDM00")).trimmed();
        ShowFeeSlot(slot, name);
    }
    m_feeLabelsLoaded = true;
}

// Empties the slot lists and hides the slot controls, after which ShowFeeSlot brings back those in
// use. The lists get at least MinFeeSlots places and more if there are more codes, so writing by
// slot index stays in range.
void Tfm_BAXX::ClearFeeSlots()
{
    m_feePaymentMethod.clear();
    const int slotCount = std::max(int(MinFeeSlots), m_feeCount);
    m_feeAmounts = QStringList(slotCount, QStringLiteral("0"));
    m_feeNames = QStringList(slotCount);
    m_feeCodes = QStringList(slotCount);
    for (QWidget *control : sPage->widget(FeePage)->findChildren<QWidget *>()) {
        // The tag ties a control to its slot. A control without the property has to be told apart
        // by isValid, since toInt would read it as 0; such controls and those tagged NoFeeSlot
        // stay visible.
        const QVariant tag = control->property("tag");
        if (tag.isValid() && tag.toInt() != NoFeeSlot)
            control->hide();
    }
}

void Tfm_BAXX::ShowFeeSlot(int slot, const QString &caption)
{
    // There can be more fee codes than edits on the page. The surplus slots are not shown, though
    // their names and codes stay in the lists and are saved with the rest.
    if (slot < 0 || slot >= m_feeEdits.size())
        return;
    QLabel *label = m_feeLabels.at(slot);
    label->setText(caption);
    label->show();
    QLineEdit *edit = m_feeEdits.at(slot);
    edit->show();
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ReadOnlyColor);
    edit->setPalette(palette);
    // The last slot holds the total of the others.
    edit->setEnabled(slot != m_feeCount - 1);
}

// Opens the lookup pop-up for a control, or for one column of a grid, as its route prescribes. It
// answers false for a missing host or one without a route. The text and the host are already
// stored by the time the route is looked for.
bool Tfm_BAXX::ConfigureLookup(const QString &text, QWidget *host, int column)
{
    if (!host)
        return false;
    CaseRecordState &state = CaseRecord();
    sInputSrf->Text = text;
    m_lookupHost = host;
    const QString hostName = host->objectName().toUpper();
    const CaseLookupRoute *route = nullptr;
    // The first match wins and a negative column matches any. For one host, a route for a certain
    // column must therefore stand before the general one: asked for column 7, a general route
    // placed first would hide the one for 7.
    for (const CaseLookupRoute &candidate : CaseLookupRoutes()) {
        if (hostName == QLatin1String(candidate.host) && (candidate.column < 0 || candidate.column == column)) {
            route = &candidate;
            break;
        }
    }
    if (!route)
        return false;
    // A route with an empty tag uses the upper-cased name of the host. The tag is tested by its
    // first character, so it must be an empty string and not a null pointer.
    const QString tag = *route->tag ? QString::fromLatin1(route->tag) : hostName;
    sInputSrf->FilterValue = QLatin1String(route->filter);
    if (route->rowCount > 0)
        sInputSrf->RowCount = route->rowCount;
    if (route->keyPreviewOff)
        sInputSrf->setKeyPreview(false);
    // Routes of this kind open right at the field. For the others, the offsets already in the
    // record state are used.
    if (route->atField) {
        state.LookupOffsetX = 0;
        state.LookupOffsetY = 0;
    }
    sInputSrf->GetItem(sInputSrf->IndexOfTable(QLatin1String(route->table))).setMatchField(QLatin1String(route->matchField));
    // The pop-up opens on the key that asked for it; a text begins with that key.
    const QChar first = text.isEmpty() ? QChar(u' ') : text.at(0);
    // Qt's key codes for letters are those of the capitals, so "a" is sent as the code of "A"
    // while the event's text keeps the small letter. A digit's key code equals its character code.
    // An empty text is sent as a space.
    const int key = first.isLetter() ? first.toUpper().unicode() : first.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(first));
    sInputSrf->PopupIme(tag, QLatin1String(route->table), host, state.LookupOffsetX, state.LookupOffsetY, &press);
    return true;
}

// Lays the editor over its column's cell in the grid's current row, fills it with the text held in
// the record state and gives it the focus. A code without an editor is ignored.
void Tfm_BAXX::PlaceDoctorEditor(int code)
{
    QLineEdit *edit = m_doctorEditors.value(code);
    if (!edit)
        return;
    CaseRecordState &state = CaseRecord();
    const bool operation = isOperationEditor(code);
    DataGrid *grid = operation ? DBGSSXX : DBGJSXX;
    QString field;
    for (const DoctorEditor &editor : doctorEditors())
        if (editor.code == code)
            field = QLatin1String(editor.field);
    const int column = grid->findColumn(field);
    const QModelIndex cell = grid->view()->currentIndex();
    QRect rect;
    // findColumn gives the column in the source model, but the view shows the filter model, so the
    // column is mapped through it before the cell's rectangle is asked for.
    if (cell.isValid() && column >= 0)
        rect = grid->view()->visualRect(cell.siblingAtColumn(grid->filterModel()->mapFromSource(
                                                                               grid->model()->index(0, column)).column()));
    // visualRect counts from the viewport, while the edit is positioned within the grid's parent.
    // With the viewport at (10, 60) in the parent and the cell at (100, 40), the edit lands at
    // (111, 102), the extra (1, 2) included.
    const QPoint at = grid->view()->viewport()->mapTo(edit->parentWidget(), rect.topLeft()) + QPoint(1, 2);
    edit->setGeometry(at.x(), at.y(), rect.width() + 1, rect.height());
    // The codes are grid columns, not list positions: 6, 7, 8 and 11 take the names at 0 to 3,
    // because 9 in between holds the anaesthesia method and has a text of its own.
    switch (code) {
    case 6:
        edit->setText(state.OperDoctorNames.at(0));
        break;
    case 7:
        edit->setText(state.OperDoctorNames.at(1));
        break;
    case 8:
        edit->setText(state.OperDoctorNames.at(2));
        break;
    case 9:
        edit->setText(state.AnaesthesiaMethodText);
        break;
    case 11:
        edit->setText(state.OperDoctorNames.at(3));
        break;
    default:
        edit->setText(state.MidwifeNames);
        break;
    }
    edit->show();
    // Comes before setFocus because it enables the edit, and a disabled widget takes no focus.
    RaiseDoctorEditor(code);
    edit->setFocus();
}

// Brings one editor to the front and puts the rest of its group behind the grid, disabled so they
// cannot take the focus. The midwife edit and the operation edits are separate groups, and a call
// for one leaves the other untouched.
void Tfm_BAXX::RaiseDoctorEditor(int code)
{
    if (code == MidwifeEditorUp || code == MidwifeEditorBack) {
        QLineEdit *midwife = m_doctorEditors.value(MidwifeEditorUp);
        midwife->setEnabled(code == MidwifeEditorUp);
        if (code == MidwifeEditorUp)
            midwife->raise();
        else
            midwife->lower();
        return;
    }
    for (auto it = m_doctorEditors.cbegin(); it != m_doctorEditors.cend(); ++it) {
        if (!isOperationEditor(it.key()))
            continue;
        // Code 7 raises that edit and lowers the other four. AllOperationEditorsBack works because
        // it matches none of the keys, so each operation edit goes back.
        const bool front = it.key() == code;
        it.value()->setEnabled(front);
        if (front)
            it.value()->raise();
        else
            it.value()->lower();
    }
}

// Fills the current base row from the archive row of a case number and admission count. A failed
// read is reported; if there is no archive row or no current base row, the method returns quietly
// and changes nothing.
void Tfm_BAXX::FillFromArchive(const QString &caseNumber, const QString &admissionCount)
{
    QSqlQuery row;
    try {
        row = RequireDataModule().open(patients_sql::CaseArchiveRow,
                                       {{QStringLiteral("BAH"), caseNumber}, {QStringLiteral("ZYCS"), admissionCount}});
    } catch (const DbError &error) {
        ShowErrorMessage(QString(), QStringLiteral("调出病人信息出错！"), error.message());
        return;
    }
    if (!row.next() || qryBaseInfo.currentRow() < 0)
        return;
    const auto value = [&row](const char *field) { return row.value(QLatin1String(field)); };
    // The admission number filled in here is the one newCaseSerial looks up when the new case is
    // saved.
    qryBaseInfo.setValue(QStringLiteral("ZYH000"), value("ZYH000"));
    // The archive row gives one department, which goes into both the CYKB and the RYKB fields,
    // first the code and then the name.
    for (const char *field : {"CYKB00", "RYKB00"})
        qryBaseInfo.setValue(QLatin1String(field), value("BMBH00"));
    for (const char *field : {"CYKBMC", "RYKBMC"})
        qryBaseInfo.setValue(QLatin1String(field), value("BMMC00"));
    qryBaseInfo.setValue(QStringLiteral("BRXM00"), value("BRXM00"));
    qryBaseInfo.setValue(QStringLiteral("CYRQ00"), value("CYRQ00"));
    // The row keeps the stored form of the date while the entry field needs the form of its mask.
    // An empty result clears the field, so no date from an earlier case is left standing.
    const QString discharge = StoredDateToMaskText(value("CYRQ00").toString());
    if (discharge.isEmpty())
        m_entries.value(QStringLiteral("Edit3"))->clear();
    else
        m_entries.value(QStringLiteral("Edit3"))->setText(discharge);
}

