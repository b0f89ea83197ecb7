// Tfm_BAXX, its page verbs and tools: the verb routines of the six pages (Browse and Refresh;
// the editing verbs come with the editing of the case), the fee slots' labels, the lookup
// pop-up's routes, the doctor-list editors over the grids and the archive pre-fill.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

#include "patients/case_home_form.h"
#include "patients/case_lookup_items.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"

namespace {

// The doctor-list edits laid over the grids: code (the grid's data column, 101 the midwives),
// component name, the grid field under it.
struct DoctorEditor {
    int code;
    const char *name;
    const char *field;
};
const QList<DoctorEditor> &doctorEditors()
{
    static const QList<DoctorEditor> list{{6, "edtSSYS", "SSYSMC"},  {7, "edtIZYS", "IYSMC0"},
                                          {8, "edtIIYS", "IIYSMC"},  {9, "edtMZFS", "MZFS00"},
                                          {11, "edtMZYS", "MZYSMC"}, {Tfm_BAXX::MidwifeEditorUp, "edtJSYS", "JSYSMC"}};
    return list;
}
bool isOperationEditor(int code) { return code != Tfm_BAXX::MidwifeEditorUp; }

}  // namespace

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

void Tfm_BAXX::ReenterPageVerb(int page)
{
    CaseRecordState &state = CaseRecord();
    state.PendingVerb = state.CaseEditState;
    LoadCasePage(page);
    DispatchPageAction(state.PendingVerb, page);
}

bool Tfm_BAXX::DispatchPageAction(const QString &verb, int page)
{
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

// Browse and Refresh reread the page, and Browse answers that the page may be left; the
// editing verbs come with the editing of the case and are not offered while the verb toolbar
// is hidden, so they answer false.
bool Tfm_BAXX::browsePage(const QString &verb, int page)
{
    if (verb != case_verb::Browse && verb != case_verb::Refresh)
        return false;
    CaseRecordState &state = CaseRecord();
    SetEditState(case_verb::Browse);
    openPage(page);
    SyncPageControls(state.CasePage, SyncToControls);
    if (page == BasicPage)
        state.NameMatchFlag.clear();
    else
        state.BaSaveScript.InitBaScript();
    return verb == case_verb::Browse;
}

bool Tfm_BAXX::BasePageVerb(const QString &verb) { return browsePage(verb, BasicPage); }

bool Tfm_BAXX::DiagPageVerb(const QString &verb)
{
    RaiseDoctorEditor(AllOperationEditorsBack);
    return browsePage(verb, DiagnosisPage);
}

bool Tfm_BAXX::OtherPageVerb(const QString &verb) { return browsePage(verb, OtherPage); }

bool Tfm_BAXX::BirthPageVerb(const QString &verb)
{
    RaiseDoctorEditor(MidwifeEditorBack);
    return browsePage(verb, BirthPage);
}

bool Tfm_BAXX::FeePageVerb(const QString &verb)
{
    if (!m_feeLabelsLoaded)
        LoadFeeLabels();
    if (verb == case_verb::Refresh) {
        LoadFeeLabels();
        SetEditState(case_verb::Browse);
        SyncPageControls(CaseRecord().CasePage, SyncToControls);
        CaseRecord().BaSaveScript.InitBaScript();
        return false;
    }
    if (verb != case_verb::Browse)
        return false;
    SetEditState(case_verb::Browse);
    SyncPageControls(CaseRecord().CasePage, SyncToControls);
    return true;
}

bool Tfm_BAXX::OperPageVerb(const QString &verb)
{
    RaiseDoctorEditor(AllOperationEditorsBack);
    return browsePage(verb, OperationPage);  // the page's load starts the operation serials anew
}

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
    m_feeCount = std::min(qryFYDM.recordCount(), int(m_feeAmounts.size()));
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

void Tfm_BAXX::ClearFeeSlots()
{
    m_feePaymentMethod.clear();
    m_feeAmounts.fill(QStringLiteral("0"));
    m_feeNames = QStringList(int(m_feeAmounts.size()));
    m_feeCodes = QStringList(int(m_feeAmounts.size()));
    for (QWidget *control : sPage->widget(FeePage)->findChildren<QWidget *>()) {
        const QVariant tag = control->property("tag");
        if (tag.isValid() && tag.toInt() != NoFeeSlot)
            control->hide();
    }
}

void Tfm_BAXX::ShowFeeSlot(int slot, const QString &caption)
{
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

bool Tfm_BAXX::ConfigureLookup(const QString &text, QWidget *host, int column)
{
    if (!host)
        return false;
    CaseRecordState &state = CaseRecord();
    sInputSrf->Text = text;
    m_lookupHost = host;
    const QString hostName = host->objectName().toUpper();
    const CaseLookupRoute *route = nullptr;
    for (const CaseLookupRoute &candidate : CaseLookupRoutes()) {
        if (hostName == QLatin1String(candidate.host) && (candidate.column < 0 || candidate.column == column)) {
            route = &candidate;
            break;
        }
    }
    if (!route)
        return false;
    const QString tag = *route->tag ? QString::fromLatin1(route->tag) : hostName;
    sInputSrf->FilterValue = QLatin1String(route->filter);
    if (route->rowCount > 0)
        sInputSrf->RowCount = route->rowCount;
    if (route->keyPreviewOff)
        sInputSrf->setKeyPreview(false);
    if (route->atField) {
        state.LookupOffsetX = 0;
        state.LookupOffsetY = 0;
    }
    sInputSrf->GetItem(sInputSrf->IndexOfTable(QLatin1String(route->table))).setMatchField(QLatin1String(route->matchField));
    // The pop-up opens on the key that asked for it; a text begins with that key.
    const QChar first = text.isEmpty() ? QChar(u' ') : text.at(0);
    const int key = first.isLetter() ? first.toUpper().unicode() : first.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(first));
    sInputSrf->PopupIme(tag, QLatin1String(route->table), host, state.LookupOffsetX, state.LookupOffsetY, &press);
    return true;
}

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
    if (cell.isValid() && column >= 0)
        rect = grid->view()->visualRect(cell.siblingAtColumn(grid->filterModel()->mapFromSource(
                                                                               grid->model()->index(0, column)).column()));
    const QPoint at = grid->view()->viewport()->mapTo(edit->parentWidget(), rect.topLeft()) + QPoint(1, 2);
    edit->setGeometry(at.x(), at.y(), rect.width() + 1, rect.height());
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
    RaiseDoctorEditor(code);
    edit->setFocus();
}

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
        const bool front = it.key() == code;
        it.value()->setEnabled(front);
        if (front)
            it.value()->raise();
        else
            it.value()->lower();
    }
}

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
    qryBaseInfo.setValue(QStringLiteral("ZYH000"), value("ZYH000"));
    for (const char *field : {"CYKB00", "RYKB00"})
        qryBaseInfo.setValue(QLatin1String(field), value("BMBH00"));
    for (const char *field : {"CYKBMC", "RYKBMC"})
        qryBaseInfo.setValue(QLatin1String(field), value("BMMC00"));
    qryBaseInfo.setValue(QStringLiteral("BRXM00"), value("BRXM00"));
    qryBaseInfo.setValue(QStringLiteral("CYRQ00"), value("CYRQ00"));
    const QString discharge = StoredDateToMaskText(value("CYRQ00").toString());
    if (discharge.isEmpty())
        m_entries.value(QStringLiteral("Edit3"))->clear();
    else
        m_entries.value(QStringLiteral("Edit3"))->setText(discharge);
}

