// The page events of the case-record home page that are not the grids': the form's keys (the
// form sees them before the control), the earlier cases of a new case walked with PageUp and
// PageDown, and the copy of the row picked in the lookup pop-up into the page's rows and
// controls, with the doctor and midwife statements it queues into the save batch.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "kit/guarded_work.h"

namespace {

// The two kinds of earlier-case list. earlierCases() compares with NameList only, so any other
// text selects the list found by number.
const QString NameList = QStringLiteral("BRXM");
const QString NumberList = QStringLiteral("BAH");
const QString Semicolon = QStringLiteral(";");
const QString Arrow = QStringLiteral("→");

// The entries of the columns the earlier-case copy and the picks write, by page.
struct ColumnEntry {
    // Has to be compared along with the column: XX0000 exists on two pages, as edtXX on the basic
    // page and edtQTXX on the other page.
    int page;
    const char *column;
    const char *entry;
};
// A column missing here is still written to the row but shown in no entry, as with the department
// codes RYKB00 and CYKB00. Entry names cannot be derived from the column: RYQK00 is shown in
// edtRYZT.
const QList<ColumnEntry> &columnEntries()
{
    static const QList<ColumnEntry> list{
        {Tfm_BAXX::BasicPage, "BAH000", "edtBAH"},  {Tfm_BAXX::BasicPage, "ZYCS00", "edtZYCS"},
        {Tfm_BAXX::BasicPage, "BRXB00", "edtXB"},   {Tfm_BAXX::BasicPage, "HYZK00", "edtHYZK"},
        {Tfm_BAXX::BasicPage, "ZY0000", "edtZY"},   {Tfm_BAXX::BasicPage, "BRLY00", "edtBRLY"},
        {Tfm_BAXX::BasicPage, "CSSF00", "edtCSSF"}, {Tfm_BAXX::BasicPage, "CSXS00", "edtCSXS"},
        {Tfm_BAXX::BasicPage, "MZ0000", "edtMZ"},   {Tfm_BAXX::BasicPage, "GJ0000", "edtGJ"},
        {Tfm_BAXX::BasicPage, "SFZH00", "edtSFZH"}, {Tfm_BAXX::BasicPage, "GZDW00", "edtGZDW"},
        {Tfm_BAXX::BasicPage, "GZDH00", "edtGZDH"}, {Tfm_BAXX::BasicPage, "GZYB00", "edtGZYB"},
        {Tfm_BAXX::BasicPage, "JTDZ00", "edtJTDZ"}, {Tfm_BAXX::BasicPage, "JTDH00", "edtJTDH"},
        {Tfm_BAXX::BasicPage, "JTYB00", "edtJTYB"}, {Tfm_BAXX::BasicPage, "LXRXM0", "edtLXRXM"},
        {Tfm_BAXX::BasicPage, "LXRGX0", "edtLXRGX"}, {Tfm_BAXX::BasicPage, "LXRDZ0", "edtLXRDZ"},
        {Tfm_BAXX::BasicPage, "LXRDH0", "edtLXRDH"}, {Tfm_BAXX::BasicPage, "RYQK00", "edtRYZT"},
        {Tfm_BAXX::BasicPage, "RYKBMC", "edtRYKB"}, {Tfm_BAXX::BasicPage, "CYKBMC", "edtCYKB"},
        {Tfm_BAXX::BasicPage, "EJKSMC", "edtEJKSMC"}, {Tfm_BAXX::BasicPage, "XX0000", "edtXX"},
        {Tfm_BAXX::OtherPage, "GMYW00", "edtGMYW"}, {Tfm_BAXX::OtherPage, "HBSAG0", "edtHBSAG"},
        {Tfm_BAXX::OtherPage, "HCVAB0", "edtHCVAB"}, {Tfm_BAXX::OtherPage, "HIVAB0", "edtHIVAB"},
        {Tfm_BAXX::OtherPage, "MZCYFH", "edtMCZFH"}, {Tfm_BAXX::OtherPage, "RYCYFH", "edtRCYFH"},
        {Tfm_BAXX::OtherPage, "SQSHFH", "edtSQSH"}, {Tfm_BAXX::OtherPage, "LCBLFH", "edtLCBL"},
        {Tfm_BAXX::OtherPage, "FSBLFH", "edtFSBL"}, {Tfm_BAXX::OtherPage, "SFSJ00", "edtSJQK"},
        {Tfm_BAXX::OtherPage, "DYBL00", "edtDYBL"}, {Tfm_BAXX::OtherPage, "SFSZ00", "edtSFSZ"},
        {Tfm_BAXX::OtherPage, "SZQX00", "edtSFQX"}, {Tfm_BAXX::OtherPage, "SJBL00", "edtSJBA"},
        {Tfm_BAXX::OtherPage, "XX0000", "edtQTXX"}, {Tfm_BAXX::OtherPage, "RH0000", "edtRH"},
        {Tfm_BAXX::OtherPage, "SXFY00", "edtSXFY"}};
    return list;
}

// What a pick writes: on a page, for a request tag, a field of the page's row from a column of
// the picked row. The dictionaries name their name columns as their tables do (the county's
// XSMC00, the drug's GMMC00 …); a field the page's row lacks is left out.
struct PickWrite {
    int page;
    // Not unique: one pick may fill several fields, each with its own row in the list.
    const char *tag;
    const char *field;
    const char *source;
};
// Diagnoses picked by name (DBGJBMC) and by code (DBGJBBM) write the same two fields, so code and
// name stay a pair. Transfers, allergies, anaesthesia methods and doctors are absent because their
// picks are appended to a list instead of replacing the field; sInputSrfExit handles those tags
// itself.
const QList<PickWrite> &pickWrites()
{
    using F = Tfm_BAXX;
    static const QList<PickWrite> list{
        {F::BasicPage, "BRXB00", "BRXB00", "VALUE0"},   {F::BasicPage, "HYZK00", "HYZK00", "VALUE0"},
        {F::BasicPage, "ZY0000", "ZY0000", "VALUE0"},   {F::BasicPage, "BRLY00", "BRLY00", "VALUE0"},
        {F::BasicPage, "LXRGX0", "LXRGX0", "VALUE0"},   {F::BasicPage, "XX0000", "XX0000", "VALUE0"},
        {F::BasicPage, "GZDW00", "GZDW00", "DWMC00"},   {F::BasicPage, "MZ0000", "MZ0000", "MZMC00"},
        {F::BasicPage, "GJ0000", "GJ0000", "GJMC00"},   {F::BasicPage, "SF0000", "CSSF00", "SFMC00"},
        {F::BasicPage, "XS0000", "CSXS00", "XSMC00"},   {F::BasicPage, "RYZT00", "RYQK00", "VALUE0"},
        {F::BasicPage, "EJKSMC", "EJKSMC", "BMMC00"},   {F::BasicPage, "EJKSMC", "EJKS00", "BMBH00"},
        {F::BasicPage, "RYKB00", "RYKBMC", "BMMC00"},   {F::BasicPage, "RYKB00", "RYKB00", "BMBH00"},
        {F::BasicPage, "CYKB00", "CYKBMC", "BMMC00"},   {F::BasicPage, "CYKB00", "CYKB00", "BMBH00"},
        {F::DiagnosisPage, "DBGZDLB", "ZDLB00", "DM0000"}, {F::DiagnosisPage, "DBGZDLB", "ZDLBMC", "VALUE0"},
        {F::DiagnosisPage, "DBGJBMC", "ICD900", "ICD900"}, {F::DiagnosisPage, "DBGJBMC", "ZDMC00", "JBMC00"},
        {F::DiagnosisPage, "DBGJBBM", "ICD900", "ICD900"}, {F::DiagnosisPage, "DBGJBBM", "ZDMC00", "JBMC00"},
        {F::DiagnosisPage, "DBGZLXG", "ZLXG00", "MC0000"}, {F::DiagnosisPage, "DBGSFYZ", "SFYZ00", "MC0000"},
        {F::OtherPage, "EDTHBSAG", "HBSAG0", "VALUE0"}, {F::OtherPage, "EDTHCVAB", "HCVAB0", "VALUE0"},
        {F::OtherPage, "EDTHIVAB", "HIVAB0", "VALUE0"}, {F::OtherPage, "MCZFH0", "MZCYFH", "VALUE0"},
        {F::OtherPage, "RCYFH0", "RYCYFH", "VALUE0"},   {F::OtherPage, "SQSH00", "SQSHFH", "VALUE0"},
        {F::OtherPage, "LCBL00", "LCBLFH", "VALUE0"},   {F::OtherPage, "FSBL00", "FSBLFH", "VALUE0"},
        {F::OtherPage, "SFSJ00", "SFSJ00", "VALUE0"},   {F::OtherPage, "DYBL00", "DYBL00", "VALUE0"},
        {F::OtherPage, "SFSZ00", "SFSZ00", "VALUE0"},   {F::OtherPage, "SZQX00", "SZQX00", "VALUE0"},
        {F::OtherPage, "SJBA00", "SJBL00", "VALUE0"},   {F::OtherPage, "XX0000", "XX0000", "VALUE0"},
        {F::OtherPage, "RHHY00", "RH0000", "VALUE0"},   {F::OtherPage, "SXFY00", "SXFY00", "VALUE0"},
        {F::BirthPage, "JSTS00", "JSTS00", "VALUE0"},   {F::BirthPage, "JSFMFS", "FMFS00", "VALUE0"},
        {F::BirthPage, "JSHYPL", "HYPL00", "VALUE0"},   {F::BirthPage, "JSYEQK", "YEQK00", "VALUE0"},
        {F::BirthPage, "JSYEXB", "YEXB00", "VALUE0"},
        {F::OperationPage, "DBGSSLB", "SSLB00", "VALUE0"}, {F::OperationPage, "DBSSFH", "SQSHFH", "VALUE0"},
        {F::OperationPage, "DBSSZL", "SSZL00", "VALUE0"},  {F::OperationPage, "DBSFMZSW", "SFMZSW", "VALUE0"},
        {F::OperationPage, "DBGSSM0", "SSBM00", "SSBM00"}, {F::OperationPage, "DBGSSM0", "SSMC00", "SSMC00"},
        {F::OperationPage, "DBGQKJ", "QKYHDJ", "VALUE0"},  {F::OperationPage, "DBGQKDJMC", "QKDJ00", "MC0000"},
        {F::OperationPage, "DBGYHDJMC", "YHDJ00", "YHDJMC"}};
    return list;
}

// The operation doctors' roles in the order of OperDoctorNames: request tag, overlay edit code,
// role letter, the row's name and number fields.
struct OperationRole {
    const char *tag;
    int editor;
    const char *letter;
    const char *names;
    const char *ids;
};
// The position is the role number that also indexes OperDoctorNames and OperDoctorIds, so the
// order cannot change alone. The midwife's letter "F" is not here, as her names belong to the
// birth rows.
const std::array<OperationRole, 4> &operationRoles()
{
    static const std::array<OperationRole, 4> roles{{{"DBGSSY", 6, "B", "SSYSMC", "SSYS00"},
                                                     {"DBGIYS", 7, "C", "IYSMC0", "IYS000"},
                                                     {"DBGIIY", 8, "D", "IIYSMC", "IIYS00"},
                                                     {"DBGMZY", 11, "E", "MZYSMC", "MZYS00"}}};
    return roles;
}
// Also the number of surgeon and assistant roles before it: loops up to this value cover roles 0
// to 2.
constexpr int AnaesthetistRole = 3;
// Kept out of the roles because anaesthesia methods are plain text, with no doctor numbers and no
// queued statement.
constexpr int AnaesthesiaMethodEditor = 9;

// The list with the item after the separator (Add of the doctor lists).
QString appended(const QString &list, const QString &item, const QString &separator)
{
    // EditDoctorList wants a batch to work on. It gets a throwaway one, so that joining text adds
    // nothing to the case's real save batch; callers queue their doctor statements themselves.
    BaSaveBatch unused;
    return EditDoctorList(CaseRecord(), unused, separator, list, item, DoctorListMode::Add, {}, 0, DoctorListKind::Names, -1);
}

}  // namespace

// Call it once for each form: Qt would connect a second time, and sInputSrfExit would then run
// twice for every exit of the pop-up.
void Tfm_BAXX::connectPageEvents()
{
    connect(sInputSrf, &TShortIme::exited, this, &Tfm_BAXX::sInputSrfExit);
    // A new diagnosis is no suspected one until said otherwise.
    connect(&qryZDXX, &CachedQueryModel::newRecord, this,
            [this](int row) { qryZDXX.setValue(row, QStringLiteral("SFYZ00"), QStringLiteral("否")); });
}

// --- the form's keys ----------------------------------------------------------------------------

bool Tfm_BAXX::FormKeyDown(QKeyEvent *event)
{
    // While the lookup pop-up is open its keys are its own.
    if (!inEdit() || sInputSrf->isVisible())
        return false;
    // Reported as used although nothing is done.
    if (event->key() == Qt::Key_Insert)
        return true;
    if (event->key() == Qt::Key_F10) {
        // The key counts as used even when the import is refused or the question is answered with
        // no.
        ImportInterfaceFile();
        return true;
    }
    return false;
}

// These keys act on release. Repeated releases of a key held down are ignored, so a held PageDown
// moves one case and not many.
bool Tfm_BAXX::FormKeyUp(QKeyEvent *event)
{
    CaseRecordState &state = CaseRecord();
    bool used = !event->isAutoRepeat() && !sInputSrf->isVisible();
    // Zero matches no case, so an ignored key reaches the default branch and is reported as
    // unused, while the panel text below is still refreshed.
    switch (used ? event->key() : 0) {
    case Qt::Key_F2:
        state.ImeSwitchOn = !state.ImeSwitchOn;
        state.ImeSwitchText = state.ImeSwitchOn ? QStringLiteral("1") : QStringLiteral("0");
        ApplyImeSwitch(state.CasePage, state.ImeSwitchOn);
        break;
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6: {
        // The keys click the page buttons, which act only while enabled.
        const int page = event->key() == Qt::Key_F3   ? BasicPage
                         : event->key() == Qt::Key_F4 ? DiagnosisPage
                         : event->key() == Qt::Key_F5 ? OperationPage
                                                      : OtherPage;
        // Page constants double as positions in m_pageButtons.
        m_pageButtons.at(page)->click();
        break;
    }
    case Qt::Key_F12:
        // Between the diagnosis and the operation grid; a grid on a page not shown cannot take
        // the focus, so then nothing happens.
        if (state.CasePage == DiagnosisPage) {
            // Decided by the recorded grid name: only from DBGZDXX does the key lead to the
            // operation grid; from anywhere else it leads to the diagnosis grid.
            DataGrid *target = state.FocusedGridName == u"DBGZDXX" ? DBGSSXX : DBGZDXX;
            if (target->isVisible())
                target->setFocus();
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only a new or edited case takes an earlier case's data.
        if (state.CasePage == BasicPage && inEdit() && state.CaseBrowseActive && !m_caseBrowseKind.isEmpty()) {
            // The kind set when browsing began selects the query, and the same kind goes to
            // CopyEarlierCase, so that the row moved to is the row copied.
            CachedQueryModel &list = earlierCases(m_caseBrowseKind);
            if (list.isOpen() && !list.isEmpty()) {
                list.setCurrentRow(list.currentRow() + (event->key() == Qt::Key_PageUp ? -1 : 1));
                CopyEarlierCase(m_caseBrowseKind);
            }
        }
        break;
    default:
        used = false;
    }
    m_imePanel->setText(state.ImeSwitchOn ? QStringLiteral("F2 :输入法切换(开)") : QStringLiteral("F2 :输入法切换(关)"));
    return used;
}

// --- earlier cases ------------------------------------------------------------------------------

CachedQueryModel &Tfm_BAXX::earlierCases(const QString &kind) { return kind == NameList ? qryCommand : qryExistName; }

// Only opens the list and counts it. PageUp and PageDown stay without effect until
// CaseBrowseActive and m_caseBrowseKind are set as well.
int Tfm_BAXX::OpenEarlierCases(const QString &kind, const QString &value)
{
    CachedQueryModel &list = earlierCases(kind);
    const bool byName = kind == NameList;
    // Closed before the read, so that a read which fails does not leave the list of the previous
    // value open.
    list.Close();
    ReadGuarded(QString(), [&](TfrmDB &db) {
        list.Open(db, byName ? patients_sql::CaseEarlierByName : patients_sql::CaseEarlierByNumber,
                  {{byName ? QStringLiteral("XM") : QStringLiteral("BAH"), value}});
    });
    return list.recordCount();
}

// Resets both conditions FormKeyUp tests and closes both lists, whichever kind was in use.
void Tfm_BAXX::EndEarlierCases()
{
    CaseRecord().CaseBrowseActive = false;
    m_caseBrowseKind.clear();
    qryExistName.Close();
    qryCommand.Close();
}

// Overwrites the basic page with the current row of the list; nothing happens unless both the list
// and the page have a current row. It runs again at each step through the list, so every column it
// copies is replaced each time, also by an empty value.
void Tfm_BAXX::CopyEarlierCase(const QString &kind)
{
    CaseRecordState &state = CaseRecord();
    const CachedQueryModel &list = earlierCases(kind);
    const int at = list.currentRow();
    if (at < 0 || qryBaseInfo.currentRow() < 0)
        return;
    // Writes one value to the row and to the entry showing it, so the two cannot drift apart. An
    // empty text is stored as null but shown as an empty entry.
    const auto put = [this](const char *column, const QString &text) {
        qryBaseInfo.setValue(QLatin1String(column), text.isEmpty() ? QVariant() : QVariant(text));
        for (const ColumnEntry &entry : columnEntries())
            if (entry.page == BasicPage && qstrcmp(entry.column, column) == 0)
                m_entries.value(QLatin1String(entry.entry))->setText(text);
    };
    const QString number = list.text(at, QStringLiteral("BAH000")).trimmed();
    // A case being edited keeps its admission count; otherwise the next one is worked out, by name
    // or by number according to how the list was found.
    if (state.CaseEditState != case_verb::Edit) {
        // The value that stands if the read below does not assign another.
        int next = 1;
        ReadGuarded(QString(), [&](TfrmDB &db) {
            next = kind == NameList ? NextAdmissionCountByName(db, list.text(at, QStringLiteral("BRXM00")).trimmed())
                                    : NextAdmissionCount(db, number);
        });
        put("ZYCS00", QString::number(next));
    }
    // A list found by number already shares it, so the number is copied only for a list found by
    // name, and then only with the flag at "1".
    if (kind == NameList && state.NameMatchFlag == u"1")
        put("BAH000", number);
    // Personal data only: the departments and the state on admission (RYKBMC, CYKBMC, RYQK00) are
    // not among these columns, so the current stay keeps its own.
    for (const char *column : {"BRXB00", "HYZK00", "ZY0000", "BRLY00", "CSSF00", "CSXS00", "MZ0000", "GJ0000", "SFZH00",
                               "GZDW00", "GZDH00", "GZYB00", "JTDZ00", "JTDH00", "JTYB00", "LXRXM0", "LXRGX0", "LXRDZ0",
                               "LXRDH0"})
        put(column, list.text(at, QLatin1String(column)).trimmed());
    // The birth date is kept as eight digits and shown on the mask.
    const QString born = list.text(at, QStringLiteral("BRCSRQ")).trimmed();
    // Bypasses put(), which would show the stored digits as they are; the entry needs them
    // converted to the mask's form.
    qryBaseInfo.setValue(QStringLiteral("BRCSRQ"), born.isEmpty() ? QVariant() : QVariant(born));
    const QString shown = StoredDateToMaskText(born);
    QLineEdit *birth = m_entries.value(QStringLiteral("Edit1"));
    if (shown.isEmpty())
        birth->clear();
    else
        birth->setText(shown);
}

// --- the pick copy ------------------------------------------------------------------------------

bool Tfm_BAXX::pickIntoFields(int page, const QString &tag)
{
    // The operation page is the fallback of this chain, so a page added later would write to
    // qrySSXX until it gets its own branch.
    CachedQueryModel *model = page == BasicPage       ? &qryBaseInfo
                              : page == DiagnosisPage ? &qryZDXX
                              : page == OtherPage     ? &qryQTXX
                              : page == BirthPage     ? &qryJSXX
                                                      : &qrySSXX;
    // Tells whether the tag has any writes on this page, not whether a field was changed: it is
    // true even when the page has no current row.
    bool known = false;
    // Runs through the whole list instead of stopping at the first match. For RYKB00 the
    // department name goes to RYKBMC and edtRYKB, and its code to RYKB00, which has no entry.
    for (const PickWrite &write : pickWrites()) {
        if (write.page != page || tag != QLatin1String(write.tag))
            continue;
        known = true;
        const QString value = sInputSrf->GetFieldValue(QLatin1String(write.source)).trimmed();
        const QString field = QLatin1String(write.field);
        for (const ColumnEntry &entry : columnEntries())
            if (entry.page == page && field == QLatin1String(entry.column))
                m_entries.value(QLatin1String(entry.entry))->setText(value);
        // The entry was filled regardless; only the row depends on these two tests.
        if (model->currentRow() >= 0 && model->hasField(field))
            model->setText(model->currentRow(), field, value);
    }
    return known;
}

// Keeps three lists in step: the entry joined with arrows, and the names and codes in the state
// joined with semicolons. After 内科 the pick 外科 makes the entry read 内科→外科 and the discharge
// department 外科.
void Tfm_BAXX::pickTransfer()
{
    CaseRecordState &state = CaseRecord();
    const QString name = sInputSrf->GetFieldValue(QStringLiteral("BMMC00")).trimmed();
    const QString code = sInputSrf->GetFieldValue(QStringLiteral("BMBH00")).trimmed();
    QLineEdit *transfer = m_entries.value(QStringLiteral("edtZKQK"));
    transfer->setText(appended(transfer->text().trimmed(), name, Arrow));
    state.ListNamesScratch = appended(state.ListNamesScratch, name, Semicolon);
    state.ListCodesScratch = appended(state.ListCodesScratch, code, Semicolon);
    // The last transfer department is the discharge department.
    if (name.isEmpty() || qryBaseInfo.currentRow() < 0)
        return;
    qryBaseInfo.setValue(QStringLiteral("CYKBMC"), name);
    qryBaseInfo.setValue(QStringLiteral("CYKB00"), code.isEmpty() ? QVariant() : QVariant(code));
    m_entries.value(QStringLiteral("edtCYKB"))->setText(name);
}

// Expects the overlay edits to hold the stored names, which sInputSrfExit puts there just before.
// All checks come before the first change, so a refused pick leaves the edits, state, row and
// batch as they were.
void Tfm_BAXX::pickOperationDoctor(int role)
{
    CaseRecordState &state = CaseRecord();
    const QString id = sInputSrf->GetFieldValue(QStringLiteral("YGBH00")).trimmed();
    const QString name = sInputSrf->GetFieldValue(QStringLiteral("ZWXM00")).trimmed();
    if (id.isEmpty() || qrySSXX.currentRow() < 0)
        return;
    std::array<QString, 4> lists;
    for (int k = 0; k < 4; ++k)
        lists.at(k) = m_doctorEditors.value(operationRoles().at(k).editor)->text().trimmed();
    // A surgeon or assistant is one of them only once in a row; an anaesthetist may also operate.
    if (role == AnaesthetistRole) {
        // The anaesthetist is compared with the own list only, and the other three roles are not
        // compared with the anaesthetists. Comparison is by name, although the number is stored as
        // well.
        if (ListContains(name, lists.at(AnaesthetistRole), Semicolon))
            return;
    } else {
        for (int k = 0; k < AnaesthetistRole; ++k)
            if (ListContains(name, lists.at(k), Semicolon))
                return;
    }
    const OperationRole &r = operationRoles().at(role);
    const QString letter = QLatin1String(r.letter);
    // Only queued: the statement waits in the batch with the case serial, the role letter and the
    // operation's own number SSXH00. Names and numbers in the row are set separately below.
    state.BaSaveScript.queueDoctorInsert(state.CurrentCaseSerial, letter, qrySSXX.value(QStringLiteral("SSXH00")).toInt(),
                                         id, name);
    QLineEdit *edit = m_doctorEditors.value(r.editor);
    edit->setText(appended(lists.at(role), name, Semicolon));
    // Names and numbers are appended in the same step, so that the nth name belongs to the nth
    // number.
    state.OperDoctorNames.at(role) = appended(state.OperDoctorNames.at(role), name, Semicolon);
    state.OperDoctorIds.at(role) = appended(state.OperDoctorIds.at(role), id, Semicolon);
    const int row = qrySSXX.currentRow();
    qrySSXX.setText(row, QLatin1String(r.names), edit->text().trimmed());
    qrySSXX.setText(row, QLatin1String(r.ids), state.OperDoctorIds.at(role));
}

// The same course as pickOperationDoctor with a single list: role letter "F", the birth row's
// JSXH00 as its number, and JSYSMC and JSYS00 as the row's fields.
void Tfm_BAXX::pickMidwife()
{
    CaseRecordState &state = CaseRecord();
    const QString id = sInputSrf->GetFieldValue(QStringLiteral("YGBH00")).trimmed();
    const QString name = sInputSrf->GetFieldValue(QStringLiteral("ZWXM00")).trimmed();
    QLineEdit *edit = m_doctorEditors.value(MidwifeEditorUp);
    if (id.isEmpty() || qryJSXX.currentRow() < 0 || ListContains(name, edit->text().trimmed(), Semicolon))
        return;
    state.BaSaveScript.queueDoctorInsert(state.CurrentCaseSerial, QStringLiteral("F"),
                                         qryJSXX.value(QStringLiteral("JSXH00")).toInt(), id, name);
    edit->setText(appended(edit->text().trimmed(), name, Semicolon));
    state.MidwifeNames = appended(state.MidwifeNames, name, Semicolon);
    state.MidwifeIds = appended(state.MidwifeIds, id, Semicolon);
    qryJSXX.setText(qryJSXX.currentRow(), QStringLiteral("JSYSMC"), edit->text().trimmed());
    qryJSXX.setText(qryJSXX.currentRow(), QStringLiteral("JSYS00"), state.MidwifeIds);
}

// Rebuilds the grid from the model so that the picked values appear, then returns to the cell the
// user was in.
void Tfm_BAXX::showPickedRow(DataGrid *grid, CachedQueryModel &model)
{
    // Row and column are noted before showGrid, which may move them. A grid without a current
    // column starts at column 0.
    const int row = model.currentRow();
    const int column = std::max(grid->currentColumn(), 0);
    showGrid(grid, model);
    // The row number belongs to the source model, while the view may be sorted or filtered, so it
    // is translated before the cell is set.
    if (row >= 0 && row < grid->model()->rowCount())
        grid->setCurrentCell(grid->filterModel()->mapFromSource(grid->model()->index(row, 0)).row(), column);
}

// Runs whenever the pop-up closes, with or without a pick. The page and the request tag together
// choose the copy; tags without special handling go through pickIntoFields.
void Tfm_BAXX::sInputSrfExit()
{
    CaseRecordState &state = CaseRecord();
    // Applied on exit, so it governs the next opening. A setting that is empty, zero or not a
    // number leaves the pop-up's count alone.
    if (const int rows = state.Defaults.LookupRowCount().toInt(); rows > 0)
        sInputSrf->RowCount = rows;
    const QString tag = sInputSrf->CurrentIme();
    // Esc, or a search that listed nothing: the field keeps what it had.
    const bool picked = sInputSrf->RowPicked() && sInputSrf->listedRows() > 0 && sInputSrf->list()->currentIndex().isValid();
    if (picked && inEdit()) {
        switch (state.CasePage) {
        case BasicPage:
            // Has to be caught before pickIntoFields, which knows no ZKKB00 and would copy
            // nothing.
            if (tag == u"ZKKB00") {
                pickTransfer();
                break;
            }
            // For RYKB00 the same picked row is then used again under the tag CYKB00: its BMMC00
            // fills both department names and its BMBH00 both codes.
            pickIntoFields(BasicPage, tag);
            // The discharge department follows the admission department unless there were transfers.
            if (tag == u"RYKB00"
                && (state.CaseEditState == case_verb::Add
                    || m_entries.value(QStringLiteral("edtZKQK"))->text().trimmed().isEmpty()))
                pickIntoFields(BasicPage, QStringLiteral("CYKB00"));
            break;
        case DiagnosisPage:
            pickIntoFields(DiagnosisPage, tag);
            showPickedRow(DBGZDXX, qryZDXX);
            break;
        case OtherPage:
            if (tag == u"GMYW00") {
                QLineEdit *allergy = m_entries.value(QStringLiteral("edtGMYW"));
                allergy->setText(appended(allergy->text().trimmed(), sInputSrf->GetFieldValue(QStringLiteral("GMMC00")).trimmed(),
                                          Semicolon));
                // The row takes the whole joined text of the entry, not just the drug added.
                if (qryQTXX.currentRow() >= 0)
                    qryQTXX.setText(qryQTXX.currentRow(), QStringLiteral("GMYW00"), allergy->text());
            } else {
                pickIntoFields(OtherPage, tag);
            }
            break;
        case BirthPage:
            // Set back to the stored names first, because pickMidwife appends to whatever text the
            // edit holds.
            m_doctorEditors.value(MidwifeEditorUp)->setText(state.MidwifeNames);
            if (tag == u"DBGJSY")
                pickMidwife();
            else
                pickIntoFields(BirthPage, tag);
            showPickedRow(DBGJSXX, qryJSXX);
            break;
        case OperationPage: {
            // All four edits are restored, not only the one in use, since the duplicate check in
            // pickOperationDoctor reads the other roles from them.
            for (int k = 0; k < 4; ++k)
                m_doctorEditors.value(operationRoles().at(k).editor)->setText(state.OperDoctorNames.at(k));
            // Stays -1 for a tag that belongs to no doctor role, which then is either the
            // anaesthesia method or a plain field.
            int role = -1;
            for (int k = 0; k < 4; ++k)
                if (tag == QLatin1String(operationRoles().at(k).tag))
                    role = k;
            if (role >= 0) {
                pickOperationDoctor(role);
            } else if (tag == u"DBGMZF") {
                QLineEdit *methods = m_doctorEditors.value(AnaesthesiaMethodEditor);
                methods->setText(appended(methods->text().trimmed(), sInputSrf->GetFieldValue(QStringLiteral("VALUE0")).trimmed(),
                                          Semicolon));
                // Taken from the edit after joining, so that the state, the edit and the row's
                // MZFS00 hold the same text.
                state.AnaesthesiaMethodText = methods->text().trimmed();
                if (qrySSXX.currentRow() >= 0)
                    qrySSXX.setText(qrySSXX.currentRow(), QStringLiteral("MZFS00"), state.AnaesthesiaMethodText);
            } else {
                pickIntoFields(OperationPage, tag);
            }
            showPickedRow(DBGSSXX, qrySSXX);
            break;
        }
        default:
            break;
        }
    }
    // Cleared on every exit, also after Esc, so that no later step takes the old field for the
    // current one.
    m_lookupHost = nullptr;
}
