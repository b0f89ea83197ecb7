/*
 * Lists outpatient registrations for a clinic scope and date range, with a totals strip and a
 * detail panel that follows the current row. Query and Reset settle the clinic and then call
 * LoadRegistrations, which opens the list first and reads the totals after it. The pickers write
 * their dates into m_from and m_to as they change, so Query has no range to collect. The panel is
 * told that the row changed and can fetch the row's keys through the row source set in
 * buildWidgets.
 */
#include "patients/registration_view.h"

#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/input_edit.h"
#include "controls/input_popup.h"
#include "data/exact_number.h"
#include "kit/guarded_work.h"
#include "patients/patient_widgets.h"
#include "patients/patients_sql.h"
#include "platform/date_formats.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

// Builds without querying. m_from and m_to stay null until a picker changes or setRange is called;
// Reset sets both and runs the first list.
RegistrationView::RegistrationView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MZZH"));
    buildWidgets();
    connectSignals();
}

void RegistrationView::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pN"));
    auto *bar = new QHBoxLayout(tools);
    bar->setContentsMargins(0, 0, 0, 0);
    DTGHB = PatientDatePicker(tools, QStringLiteral("DTGHB"));
    DTBHE = PatientDatePicker(tools, QStringLiteral("DTBHE"));
    // Query reads the picked values by position, 0 as the name and 1 as the number, which is the
    // order of the two columns listed here. Check that code when changing them.
    Input = PatientCodedEdit(tools, QStringLiteral("Input"), QLatin1String(patients_sql::ClinicDictionary),
                             {{QStringLiteral("BMMC00"), QStringLiteral("部门名称"), 100},
                              {QStringLiteral("BMBH00"), QStringLiteral("部门编号")}},
                             QStringLiteral("BMBH00"), QStringLiteral("BMMC00"), QStringLiteral("PYSM00"),
                             QStringLiteral("WBSM00"), TInputEditBDE::pvXHPP, TInputEditBDE::svBM);
    Input->queryOption().FilterStr = patients_sql::ClinicFilter;
    btnref = new QPushButton(QStringLiteral("查询(&S)"), tools);
    btnref->setObjectName(QStringLiteral("btnref"));
    BitBtn12 = new QPushButton(QStringLiteral("打印(&P)"), tools);
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    bar->addWidget(new QLabel(QStringLiteral("查询日期"), tools));
    bar->addWidget(DTGHB);
    bar->addWidget(new QLabel(QStringLiteral("--"), tools));
    bar->addWidget(DTBHE);
    bar->addWidget(new QLabel(QStringLiteral("门诊科室"), tools));
    bar->addWidget(Input);
    bar->addWidget(btnref);
    bar->addWidget(BitBtn12);
    bar->addStretch(1);
    layout->addWidget(tools);

    EBGGH = new DataGrid(QStringLiteral("EBGGH"), this);
    EBGGH->setColumns({PatientColumn(QStringLiteral("GHH000"), QStringLiteral("挂号号"), 100),
                       PatientColumn(QStringLiteral("LBMC00"), QStringLiteral("挂号类别")),
                       PatientColumn(QStringLiteral("XM0000"), QStringLiteral("姓名")),
                       PatientColumn(QStringLiteral("XB0000"), QStringLiteral("性别"), 40),
                       PatientColumn(QStringLiteral("BRJTDZ"), QStringLiteral("家庭地址"), 160, false),
                       PatientColumn(QStringLiteral("FBMC00"), QStringLiteral("病人费别")),
                       PatientColumn(QStringLiteral("BRZD00"), QStringLiteral("疾病名称"), 120),
                       PatientColumn(QStringLiteral("JFLBMC"), QStringLiteral("交费方式")),
                       PatientColumn(QStringLiteral("BRBLH0"), QStringLiteral("病历号"), 100),
                       PatientColumn(QStringLiteral("GHRQSJ"), QStringLiteral("挂号日期"), 130),
                       PatientColumn(QStringLiteral("GHYXM0"), QStringLiteral("挂号员")),
                       PatientColumn(QStringLiteral("JZYSXM"), QStringLiteral("就诊医生")),
                       PatientColumn(QStringLiteral("THRQSJ"), QStringLiteral("退号日期"), 130),
                       PatientColumn(QStringLiteral("THYXM0"), QStringLiteral("退号员"))});
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(EBGGH);
    layout->addWidget(EBGGH, 2);

    Panel_GHXXX = new QLabel(this);
    Panel_GHXXX->setObjectName(QStringLiteral("Panel_GHXXX"));
    layout->addWidget(Panel_GHXXX);

    m_panel = new DetailPanel(OutpatientPanelSpec(), this);
    // A callback rather than a value: the keys are read from the grid at the moment the panel
    // calls it.
    m_panel->setRowSource([this] { return currentKeys(); });
    layout->addWidget(m_panel, 2);
}

void RegistrationView::connectSignals()
{
    connect(btnref, &QPushButton::clicked, this, &RegistrationView::Query);
    connect(BitBtn12, &QPushButton::clicked, this, &RegistrationView::Print);
    connect(EBGGH->view(), &QTableView::doubleClicked, m_filter, [this] { m_filter->FilterCurrentColumn(); });
    // Bound to the selection model the view has now. Giving the view another model would create a
    // new selection model, and this connection would have to be made again.
    connect(EBGGH->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, m_panel,
            [this] { m_panel->rowChanged(); });
    // Either picker passes both dates, which keeps m_from and m_to a matching pair. The list is
    // not reloaded until Query.
    for (QDateEdit *picker : {DTGHB, DTBHE})
        connect(picker, &QDateEdit::dateChanged, this, [this] { setRange(DTGHB->date(), DTBHE->date()); });
    Input->installEventFilter(this);
}

bool RegistrationView::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the clinic edit goes on to the first date, unless its pick list is open.
    if (watched == Input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(Input->popup() && Input->popup()->isVisible())) {
            DTGHB->setFocus();
            // Returning true keeps the key from the edit. With the pick list open the key takes
            // the normal path instead.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stores the choice without loading. The name selects the scope in LoadRegistrations; the number
// is used for the single-clinic scope.
void RegistrationView::setClinic(const QString &name, const QString &number)
{
    m_clinicName = name;
    m_clinicNumber = number;
}

void RegistrationView::setRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
}

// Finds the column by field name, so its place in setColumns may change.
void RegistrationView::setHomeAddressShown(bool shown)
{
    EBGGH->setColumnVisible(EBGGH->findColumn(QStringLiteral("BRJTDZ")), shown);
}

// Clinic, panel state and range are all settled before the single load at the end, so the row
// change reported by that load finds the panel already switched off.
void RegistrationView::Reset()
{
    setClinic({}, {});
    m_panel->setSwitchedOn(false);
    const QDate today = QDate::currentDate();
    DTGHB->setDate(today);
    DTBHE->setDate(today);
    m_panel->setRange(outpatient_page::Charges, today, today);
    // Needed although the pickers were just set: setDate emits nothing when the date is already
    // today, so after an outside setRange call m_from and m_to could still hold other days.
    setRange(today, today);
    LoadRegistrations();
}

// Blank text means all clinics, whatever was picked earlier. Text without a pick becomes the name
// with an empty number, so typing 其他科室 still reaches its own scope, while a single clinic needs
// the pick to supply its number.
void RegistrationView::Query()
{
    const QStringList picked = Input->selectedValues();
    if (Input->text().trimmed().isEmpty())
        setClinic({}, {});
    else
        setClinic(picked.isEmpty() ? Input->text().trimmed() : picked.value(0), picked.value(1));
    LoadRegistrations();
    m_filter->ClearFilters();
}

// Runs two separate guarded reads, the list and then the totals. If the list does not open, the
// grid ends empty, the totals are not read and the strip keeps its text.
void RegistrationView::LoadRegistrations()
{
    using patients_sql::ClinicScope;
    // An empty name or 所有科室 gives All, 其他科室 gives Other, and another name gives One. The statement
    // texts are built from the same scope and the clinic parameter is added for One, so text and
    // parameters must change together.
    const ClinicScope scope = m_clinicName.isEmpty() || m_clinicName == AllClinics ? ClinicScope::All
                              : m_clinicName == OtherClinics                       ? ClinicScope::Other
                                                                                   : ClinicScope::One;
    SqlParams params{{QStringLiteral("STATRQ"), m_from.toString(kYmd)}, {QStringLiteral("ENDRQ0"), m_to.toString(kYmd)}};
    if (scope == ClinicScope::One)
        params.insert(QStringLiteral("GHKS"), m_clinicNumber);
    // Cleared before the read, so rows of the last range do not stand under the new one if opening
    // fails.
    EBGGH->clear();
    const bool opened =
        ReadGuarded(QString(), [&](TfrmDB &) { EBGGH->openQuery(patients_sql::RegistrationListText(scope), params); });
    // Called directly and ahead of the failure exit, so the panel is also told when the grid ended
    // up empty.
    m_panel->rowChanged();
    if (!opened) {
        EBGGH->clear();
        return;
    }
    // The list takes m_from and m_to, the totals take the pickers. Both describe one range as long
    // as the dates come from the pickers or from Reset.
    SqlParams totals{{QStringLiteral("lvKSRQ00"), DTGHB->date().toString(kYmd)},
                     {QStringLiteral("lvJSRQ00"), DTBHE->date().toString(kYmd)}};
    if (scope == ClinicScope::One)
        totals.insert(QStringLiteral("LvGHKS00"), m_clinicNumber);
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(patients_sql::RegistrationTotalsText(scope), totals);
        QString counts;
        // Stands when no row comes back; otherwise the loop replaces it with the running sum, so
        // 12.50 and 3.25 end as 15.75. A value that cannot be converted adds nothing, but its row
        // still shows its count.
        QString amount = QStringLiteral("0");
        ExactNumber sum;
        while (q.next()) {
            counts += q.value(0).toString().trimmed() + QStringLiteral(": ") + q.value(1).toString() + QStringLiteral(" 人、");
            if (const auto value = ExactNumber::fromVariant(q.value(2)))
                sum += *value;
            amount = sum.rounded(2).toText(2, 2, false);
        }
        // Set after the loop, so a read that throws midway leaves the earlier text in place. A row
        // with kind K and count 12 appears as "K: 12 人、".
        Panel_GHXXX->setText(QStringLiteral("[挂号次数:] ") + counts + QStringLiteral("[金额合计:] ") + amount + QStringLiteral("元"));
    });
}

DetailRowKeys RegistrationView::currentKeys() const { return GridRowKeys(EBGGH); }

// Describes the search from the edit, the pickers and the strip as they read at the time of the
// call; a blank clinic edit leaves its part out.
GridReportTexts RegistrationView::printTexts() const
{
    QString conditions;
    const QString clinic = Input->text().trimmed();
    if (!clinic.isEmpty())
        conditions += QStringLiteral("门诊科室：") + clinic + QStringLiteral("    ");
    conditions += QStringLiteral("查询日期：") + DTGHB->date().toString(kDotted) + QStringLiteral("—") +
                  DTBHE->date().toString(kDotted) + QStringLiteral("   ") + Panel_GHXXX->text();
    return PatientReportTexts(HospitalShortName.trimmed() + QStringLiteral("门诊病人信息查询表"), conditions);
}

void RegistrationView::Print() { PrintPatientList(EBGGH, printTexts(), this); }
