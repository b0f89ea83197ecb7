/*
 * Provides the common query screen of the hospital income reports and one report built on it,
 * Tfrm_sltj. HospitalIncomeScreen builds the controls, fills the lists, checks the range and turns
 * the controls into procedure inputs; a derived screen supplies runStatistics and reportTexts. A
 * click on BtnQuery goes through checkRange to runStatistics, which fills a request and passes it
 * to the run bound to the grid. Changing a date or time empties the grid, and an accepted close
 * discards the run's result.
 */
#include "income/hospital_income_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "income/income_screens.h"
#include "income/income_sql.h"
#include "income/income_widgets.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "session/message_service.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// More than a label: commonInputs sends the current text of edYBLB00 as ybmc, so this wording
// reaches the procedure.
const QString kAllPatients = QStringLiteral("所有病人");
const QString kAllCampuses = QStringLiteral("全部");
const QString kHospitalIncomeFailed = QStringLiteral("门诊科室收入日报表统计失败!");

}  // namespace

// The order is a code: the index of the chosen text goes to the procedure as mzzybz, 0 for 全院, 1
// for 门诊 and 2 for 住院, and Tfrm_sltj_hz picks its window title by the same index. Moving an entry
// changes both.
const QStringList &HospitalIncomeScreen::RangeItems()
{
    static const QStringList items{QStringLiteral("全院"), QStringLiteral("门诊"), QStringLiteral("住院")};
    return items;
}

HospitalIncomeScreen::HospitalIncomeScreen(const QString &formName, QWidget *parent)
    : TfrmOperateModel(parent)
    , m_run(nullptr)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("全院收入统计"));
    buildWidgets();
    // The grid has to exist first, so m_run is set only after buildWidgets; until then it holds
    // nullptr.
    m_run = ResultNumberRun(DBGridEh1);
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void HospitalIncomeScreen::buildWidgets()
{
    // A panel of their own: the two schemes exclude each other, not the department buttons.
    auto *schemePanel = named(new QFrame(this), "Panel1");
    auto *schemes = new QHBoxLayout(schemePanel);
    schemes->addWidget(new QLabel(QStringLiteral("统计结果列表:"), schemePanel));
    ckFPXM = named(new QRadioButton(QStringLiteral("按票据项目显示(&M)"), schemePanel), "ckFPXM");
    ckHSXM = named(new QRadioButton(QStringLiteral("按核算项目显示(&N)"), schemePanel), "ckHSXM");
    schemes->addWidget(ckFPXM);
    schemes->addWidget(ckHSXM);
    schemes->addStretch(1);

    m_queryGroup = named(new QGroupBox(QStringLiteral("查询(&S)"), this), "GroupBox1");
    edFromDate = datePicker(m_queryGroup, "edFromDate");
    edToDate = datePicker(m_queryGroup, "edToDate");
    edFromTime = named(new QTimeEdit(m_queryGroup), "edFromTime");
    edToTime = named(new QTimeEdit(m_queryGroup), "edToTime");
    for (QTimeEdit *t : {edFromTime, edToTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edCXFW00 = named(new QComboBox(m_queryGroup), "edCXFW00");
    // Free text can be typed here, which is why BtnQueryClick runs checkRange before it counts.
    edCXFW00->setEditable(true);
    edCXFW00->setInsertPolicy(QComboBox::NoInsert);
    edCXFW00->addItems(RangeItems());
    edYBLB00 = named(new QComboBox(m_queryGroup), "edYBLB00");
    for (QComboBox *box : {edCXFW00, edYBLB00})
        FitComboToItems(box);  // filled when shown
    ECB_MZ = named(new TExpandComboBox(m_queryGroup), "ECB_MZ");
    ckCFKS00 = named(new QRadioButton(QStringLiteral("按开单科室"), m_queryGroup), "ckCFKS00");
    ckZXKS00 = named(new QRadioButton(QStringLiteral("按执行科室"), m_queryGroup), "ckZXKS00");
    BtnQuery = named(new QPushButton(QStringLiteral("统计(&U)"), m_queryGroup), "BtnQuery");
    BitBtn1 = named(new QPushButton(QStringLiteral("保存(&S)"), m_queryGroup), "BitBtn1");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), m_queryGroup), "BtnExit");

    auto *times = new QHBoxLayout;
    times->addWidget(new QLabel(QStringLiteral("操作时间"), m_queryGroup));
    times->addWidget(edFromDate);
    times->addWidget(edFromTime);
    times->addWidget(new QLabel(QStringLiteral("至"), m_queryGroup));
    times->addWidget(edToDate);
    times->addWidget(edToTime);
    times->addStretch(1);

    auto *filters = new QHBoxLayout;
    auto labelled = [this, filters](const QString &text, QWidget *control) {
        auto *label = new QLabel(text, m_queryGroup);
        label->setBuddy(control);
        filters->addWidget(label);
        filters->addWidget(control);
    };
    labelled(QStringLiteral("查询范围"), edCXFW00);
    labelled(QStringLiteral("投保类别"), edYBLB00);
    labelled(QStringLiteral("分院简称"), ECB_MZ);
    filters->addWidget(ckCFKS00);
    filters->addWidget(ckZXKS00);
    // Stays empty in this class; a derived screen adds its own controls through extraRow(), and
    // they appear between the department buttons and the command buttons.
    m_extraRow = new QHBoxLayout;
    filters->addLayout(m_extraRow);
    filters->addStretch(1);
    filters->addWidget(BtnQuery);
    filters->addWidget(BitBtn1);
    filters->addWidget(BtnExit);

    auto *group = new QVBoxLayout(m_queryGroup);
    group->addLayout(times);
    group->addLayout(filters);

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(schemePanel);
    layout->addWidget(m_queryGroup);
    layout->addWidget(DBGridEh1, 1);
}

void HospitalIncomeScreen::connectSignals()
{
    connect(BtnQuery, &QPushButton::clicked, this, &HospitalIncomeScreen::BtnQueryClick);
    connect(BitBtn1, &QPushButton::clicked, this, &HospitalIncomeScreen::BitBtn1Click);
    connect(BtnExit, &QPushButton::clicked, this, &HospitalIncomeScreen::BtnExitClick);
    for (QDateEdit *d : {edFromDate, edToDate})
        connect(d, &QDateEdit::dateChanged, this, &HospitalIncomeScreen::edFromDateChange);
    for (QTimeEdit *t : {edFromTime, edToTime})
        connect(t, &QTimeEdit::timeChanged, this, &HospitalIncomeScreen::edFromDateChange);
}

// Sets the defaults and refills both lists: today from 00:00:00 to 23:59:59, ordering department,
// accounting items. The query range in edCXFW00 is left as it is.
void HospitalIncomeScreen::FormShow()
{
    const QDate today = QDate::currentDate();
    edFromDate->setDate(today);
    edToDate->setDate(today);
    edFromTime->setTime(QTime(0, 0, 0));
    edToTime->setTime(QTime(23, 59, 59));
    ckCFKS00->setChecked(true);
    ckHSXM->setChecked(true);

    // Both lists are cleared before filling, so a second call does not double the entries. The
    // first entry of each is the choice without a filter and is there even if the read brings no
    // rows.
    edYBLB00->clear();
    edYBLB00->addItem(kAllPatients);
    ECB_MZ->clear();
    ECB_MZ->addItem(kAllCampuses);
    // Runs parallel to the items of ECB_MZ: "0" pairs with 全部, and each campus row adds one item
    // and one code in the same pass, so position 1 is the first campus in both.
    QStringList codes{QStringLiteral("0")};
    ReadGuarded(QString(), [this, &codes](TfrmDB &db) {
        QSqlQuery classes = db.open(income_sql::InsuranceClasses);
        while (classes.next())
            edYBLB00->addItem(classes.value(0).toString());
        QSqlQuery campuses = db.open(income_sql::Campuses);
        while (campuses.next()) {
            ECB_MZ->addItem(campuses.value(1).toString());
            codes << campuses.value(0).toString();
        }
    });
    ECB_MZ->setValues(codes);
    edYBLB00->setCurrentIndex(0);
    ECB_MZ->setCurrentIndex(0);
    // The lists filled afresh leave no result of another range on show.
    edFromDateChange();
}

void HospitalIncomeScreen::closeEvent(QCloseEvent *event)
{
    // The base may refuse the close; the result is then kept, because the screen stays open.
    TfrmOperateModel::closeEvent(event);
    if (event->isAccepted())
        m_run.discard();
}

bool HospitalIncomeScreen::checkRange()
{
    // The text must equal an item exactly. Without this test an unknown text would give index -1,
    // and commonInputs would send "-1" as mzzybz.
    if (RangeItems().contains(edCXFW00->currentText()))
        return true;
    ShowMsgBox(QStringLiteral("查询范围有误！"), QStringLiteral("提示"), QMessageBox::Question);
    edCXFW00->setFocus();
    return false;
}

void HospitalIncomeScreen::BtnQueryClick()
{
    if (!checkRange())
        return;
    runStatistics();
}

// reportTexts is virtual, so the grid is printed as it stands under the derived screen's own
// heading.
void HospitalIncomeScreen::BitBtn1Click() { PrintGridReport(DBGridEh1->printSource(), reportTexts(), this); }

// Empties the view so that no figures stand under a date or time range they were not counted for.
// m_run is not touched here.
void HospitalIncomeScreen::edFromDateChange() { DBGridEh1->clear(); }

bool HospitalIncomeScreen::accountingScheme() const { return ckHSXM->isChecked(); }

ItemScheme HospitalIncomeScreen::scheme() const
{
    return accountingScheme() ? ItemScheme::Accounting : ItemScheme::Invoice;
}

QString HospitalIncomeScreen::startDateText() const { return edFromDate->date().toString(kYmd); }
QString HospitalIncomeScreen::stopDateText() const { return edToDate->date().toString(kYmd); }
QString HospitalIncomeScreen::pickerTime(const QTimeEdit *edit) const
{
    return edit->time().toString(QStringLiteral("HH:mm:ss"));
}

// The times are parameters because the callers differ: Tfrm_sltj passes its pickers, while
// Tfrm_sltj_hz passes whole-day bounds except in one variant. ksmc, sfyb and fyfslb are fixed for
// both screens. mzzybz relies on checkRange having passed.
SqlParams HospitalIncomeScreen::commonInputs(const QString &startTime, const QString &stopTime) const
{
    // currentIndex() is -1 when nothing is selected. That and item 0 both send "0"; valueAt is
    // asked only for a campus read from the database, and its code is trimmed.
    const int campus = ECB_MZ->currentIndex();
    return {
        {QStringLiteral("ksrq"), startDateText()},
        {QStringLiteral("kssj"), startTime},
        {QStringLiteral("jsrq"), stopDateText()},
        {QStringLiteral("jssj"), stopTime},
        {QStringLiteral("ksmc"), QStringLiteral("所有科室")},
        {QStringLiteral("sfyb"), QStringLiteral("0")},
        {QStringLiteral("tjlb"), ckCFKS00->isChecked() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("fyfslb"), QStringLiteral("0")},
        {QStringLiteral("ybmc"), edYBLB00->currentText()},
        {QStringLiteral("yyid"), campus <= 0 ? QStringLiteral("0") : ECB_MZ->valueAt(campus).trimmed()},
        {QStringLiteral("mzzybz"), QString::number(RangeItems().indexOf(edCXFW00->currentText()))},
    };
}

// --- Tfrm_sltj ------------------------------------------------------------------------------------

Tfrm_sltj::Tfrm_sltj(QWidget *parent) : HospitalIncomeScreen(HospitalIncomeStatisticsScreen().formName, parent) {}

bool Tfrm_sltj::runStatistics()
{
    // Read once, so the procedure and the query that reads its result follow the same scheme.
    const bool accounting = accountingScheme();
    SchemeCaptions captions(scheme());
    ResultNumberRun::Request request;
    request.procedureCall = accounting ? income_sql::IncomeByAccounting : income_sql::IncomeByInvoice;
    request.inputs = commonInputs(pickerTime(edFromTime), pickerTime(edToTime));
    request.resultSql = accounting ? income_sql::IncomeResultByAccounting : income_sql::IncomeResultByInvoice;
    request.failureCaption = kHospitalIncomeFailed;
    request.captions = &captions;
    request.present = [this](QList<GridColumn> &columns) { presentColumns(columns); };
    if (!run().run(request))
        return false;
    // Reached only after a successful run; a failed one returns above and leaves the frozen
    // columns as they were.
    DBGridEh1->setFrozenColumns(2);
    return true;
}

void Tfrm_sltj::presentColumns(QList<GridColumn> &columns) const
{
    const int wide = GridCharacterWidth(DBGridEh1, 20);
    for (GridColumn &c : columns) {
        // These fields arrive with the result but are not shown.
        if (c.fieldName == u"BMBH00" || c.fieldName == u"ID0000" || c.fieldName == u"YPHJ00") {
            c.visible = false;
        } else if (c.fieldName == u"BMMC00") {
            // Only the value "N" hides this column; an empty or other setting shows it.
            c.visible = StatSetting::ZH_CWXX_SBKSZJ != u"N";
            c.title = QStringLiteral("上报科室");
            c.width = wide;
        } else if (c.fieldName == u"BMMC01") {
            c.title = QStringLiteral("科室名称");
            c.width = wide;
        } else if (c.fieldName == u"XMHJ00") {
            c.title = accountingScheme() ? QStringLiteral("     合   计") : QStringLiteral("合计");
            c.width = wide;
        } else if (c.fieldName == u"SFXM99") {
            // The registrations, whatever the dictionary holds for 99.
            c.title = QStringLiteral("挂号人次");
            c.width = GridCharacterWidth(DBGridEh1, 10);
            // Set outright, whatever state the column arrived in.
            c.visible = true;
        }
    }
}

GridReportTexts Tfrm_sltj::reportTexts() const
{
    GridReportTexts texts;
    // Only the title is filled in; unlike the daily report, this one prints no date range in a
    // subtitle.
    texts.title = HospitalName + QStringLiteral("全院收入统计");
    return texts;
}
