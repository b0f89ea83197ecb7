/*
 * Lets the user pick dates, patient kind, fee class and narrowing texts, runs the matching fee
 * query and prints the rows it brought. Two grids share one place in the layout, and the
 * patient-kind radio buttons decide which is shown, filled and printed. Changing the kind or the
 * class empties both grids, so rows of a former choice do not stay under a new one. Two flags
 * remember that a reviewer agreed to printing or to a fee name; FormShow resets them. Querying and
 * printing are separate steps: the print handler takes what the visible grid holds and runs no
 * query.
 */
#include "analyses/patient_fee_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analyses/analyses_screens.h"
#include "analyses/analyses_widgets.h"
#include "analyses/grid_report_runner.h"
#include "controls/input_edit.h"
#include "kit/guarded_work.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"

using analyses_sql::FeeClass;
using analyses_sql::PatientKind;

namespace {

// Serves both as the combo entry and as the text BtnQueryClick compares with, so the two cannot
// drift apart.
const QString kAll = QStringLiteral("全部");
const QString kCaption = QStringLiteral("身份验证");
const QString kReviewer = QStringLiteral("审核人");

// Both grids get the same fields in the same order; the patient kind changes just the headings of
// brblh0 and MZH000.
QList<GridColumn> feeColumns(bool inpatient)
{
    auto column = [](const char *field, const QString &title, int width) {
        return GridColumn::shown(QLatin1String(field), title, width);
    };
    QList<GridColumn> c{column("brblh0", inpatient ? QStringLiteral("病案号") : QStringLiteral("病历号"), 90),
                        column("kdksmc", QStringLiteral("开单科室"), 80),
                        column("MZH000", inpatient ? QStringLiteral("床号") : QStringLiteral("挂号号"), 80),
                        column("brxm00", QStringLiteral("姓名"), 70),
                        column("czsj00", QStringLiteral("操作时间"), 130),
                        column("XMMC00", QStringLiteral("费用名称"), 150),
                        column("XMGG00", QStringLiteral("规格"), 100),
                        column("DW0000", QStringLiteral("单位"), 40),
                        column("DJ0000", QStringLiteral("单价"), 70),
                        column("XMSL00", QStringLiteral("数量"), 60),
                        column("hjje00", QStringLiteral("金额"), 80),
                        column("JSZT00", QStringLiteral("结算状态"), 70),
                        column("cxzt00", QStringLiteral("冲销状态"), 70),
                        column("ZXRXM0", QStringLiteral("执行人"), 70),
                        column("zxksmc", QStringLiteral("执行科室"), 80)};
    // The footers are set by position: 0 carries the total label, 9 is XMSL00 (quantity) and 10 is
    // hjje00 (amount). A column inserted before them shifts these indexes.
    c[0].footerKind = FooterKind::Text;
    c[0].footerText = QStringLiteral("合计");
    c[9].footerKind = FooterKind::Sum;
    c[10].footerKind = FooterKind::Sum;
    return c;
}

// Expects fields in the order name, code, five-stroke code, pinyin code, since the first four are
// assigned by position. Captions run parallel to fields and must be at least as long, because at()
// does not accept an index past the end.
void setUpPicker(TInputEditBDE *edit, const QString &table, const QStringList &fields, const QStringList &captions,
                 int rows)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    // Taken by reference, so the assignments below change the edit's own option and not a local
    // copy.
    TQueryOption &option = edit->queryOption();
    option.TableName = table;
    option.RecordNumber = rows;
    option.InputFieldMC = fields.at(0);
    option.InputFieldBM = fields.at(1);
    option.InputFieldWBM = fields.at(2);
    option.InputFieldPYM = fields.at(3);
    // The name column, index 0, gets width 160 and the code columns 70.
    for (int i = 0; i < fields.size(); ++i)
        option.addField(fields.at(i), captions.at(i), i == 0 ? 160 : 70);
}

bool askReviewer(const QString &module)
{
    // Starts as false, so work that ends before the assignment counts as a refusal. The lambda
    // writes this local by reference, and the value is read as soon as ReadGuarded returns.
    bool confirmed = false;
    ReadGuarded(QString(), [&](TfrmDB &) {
        confirmed = CheckReviewerAlways(kCaption, kReviewer, module, ReviewerId, ReviewerName);
    });
    return confirmed;
}

}  // namespace

TFrmZH_BRFYCX::TFrmZH_BRFYCX(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(PatientFeeQueryScreen().formName);
    setWindowTitle(PatientFeeQueryScreen().caption);
    // The widgets must exist before connectSignals, which connects through the member pointers
    // that are null until then.
    buildWidgets();
    connectSignals();
}

void TFrmZH_BRFYCX::buildWidgets()
{
    // The dates get their values in FormShow, not here.
    BeginDate = named(new QDateEdit(this), "BeginDate");
    EndDate = named(new QDateEdit(this), "EndDate");
    for (QDateEdit *d : {BeginDate, EndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    RBMZFY00 = named(new QRadioButton(QStringLiteral("门诊费用"), this), "RBMZFY00");
    RBZYFY00 = named(new QRadioButton(QStringLiteral("住院费用"), this), "RBZYFY00");
    // Radio buttons exclude one another among siblings of the same parent. Adding them to this
    // container's layout makes them its children, so choosing a patient kind leaves the fee class
    // alone.
    auto *kinds = named(new QWidget(this), "GroupBox1");
    auto *kindLayout = new QHBoxLayout(kinds);
    kindLayout->addWidget(RBMZFY00);
    kindLayout->addWidget(RBZYFY00);
    RBYP0000 = named(new QRadioButton(QStringLiteral("药品"), this), "RBYP0000");
    RBZLXM00 = named(new QRadioButton(QStringLiteral("诊疗项目"), this), "RBZLXM00");
    RBYCXCL0 = named(new QRadioButton(QStringLiteral("一次性材料"), this), "RBYCXCL0");
    auto *classes = named(new QWidget(this), "GroupBox2");
    auto *classLayout = new QHBoxLayout(classes);
    classLayout->addWidget(RBYP0000);
    classLayout->addWidget(RBZLXM00);
    classLayout->addWidget(RBYCXCL0);
    // The starting choice is outpatient drugs. It has to agree with the label text and with the
    // grid hidden further down, as no click handler runs for it.
    RBMZFY00->setChecked(true);
    RBYP0000->setChecked(true);

    edSFXM00 = named(new TInputEditBDE(this), "edSFXM00");
    setUpPicker(edSFXM00, QStringLiteral("VW_ZY_LSXMST"),
                {QStringLiteral("XMMC00"), QStringLiteral("SFXMID"), QStringLiteral("WBSM00"), QStringLiteral("PYSM00")},
                {QStringLiteral("项目名称"), QStringLiteral("项目编码"), QStringLiteral("五笔首码"), QStringLiteral("拼音首码")}, 30);
    edZXKSMC = named(new TInputEditBDE(this), "edZXKSMC");
    setUpPicker(edZXKSMC, QStringLiteral("bm_bmbm00"),
                {QStringLiteral("BMMC00"), QStringLiteral("BMBH00"), QStringLiteral("WBSM00"), QStringLiteral("PYSM00")},
                {QStringLiteral("部门名称"), QStringLiteral("部门编号"), QStringLiteral("五笔首码"), QStringLiteral("拼音首码")}, 30);
    edzxrxm = named(new TInputEditBDE(this), "edzxrxm");
    setUpPicker(edzxrxm, QStringLiteral("bm_ygbm00"),
                {QStringLiteral("ZWXM00"), QStringLiteral("YGBH00"), QStringLiteral("WBSM00"), QStringLiteral("PYSM00")},
                {QStringLiteral("姓名"), QStringLiteral("员工编号"), QStringLiteral("五笔首码"), QStringLiteral("拼音首码")}, 30);
    edblh00 = named(new QLineEdit(this), "edblh00");
    lblBLH = named(new QLabel(QStringLiteral("病历号"), this), "lblBLH");
    CBCXZT00 = named(new QComboBox(this), "CBCXZT00");
    // The query receives the entry's text itself, except for kAll, so rewording an entry also
    // changes the parameter value.
    CBCXZT00->addItems({kAll, QStringLiteral("已冲销"), QStringLiteral("未冲销")});
    BtnQuery = named(new QPushButton(QStringLiteral("统计"), this), "BtnQuery");
    BtnTSDY = named(new QPushButton(QStringLiteral("打印"), this), "BtnTSDY");
    BtnExit = named(new QPushButton(QStringLiteral("退出"), this), "BtnExit");
    DBEHMZ = new DataGrid(QStringLiteral("DBEHMZ"), this);
    DBEHMZ->setColumns(feeColumns(false));
    DBEHZY = new DataGrid(QStringLiteral("DBEHZY"), this);
    DBEHZY->setColumns(feeColumns(true));
    for (DataGrid *grid : {DBEHMZ, DBEHZY})
        grid->setFooterVisible(true);
    // Outpatient is checked at the start, so the inpatient grid begins hidden.
    DBEHZY->hide();

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 0);
    bar->addWidget(BeginDate, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("结束日期"), this), 0, 2);
    bar->addWidget(EndDate, 0, 3);
    bar->addWidget(kinds, 0, 4);
    bar->addWidget(classes, 0, 5);
    bar->addWidget(new QLabel(QStringLiteral("费用名称"), this), 1, 0);
    bar->addWidget(edSFXM00, 1, 1);
    bar->addWidget(new QLabel(QStringLiteral("执行科室"), this), 1, 2);
    bar->addWidget(edZXKSMC, 1, 3);
    bar->addWidget(new QLabel(QStringLiteral("执行人"), this), 1, 4);
    bar->addWidget(edzxrxm, 1, 5);
    bar->addWidget(lblBLH, 2, 0);
    bar->addWidget(edblh00, 2, 1);
    bar->addWidget(new QLabel(QStringLiteral("冲销状态"), this), 2, 2);
    bar->addWidget(CBCXZT00, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnQuery);
    buttons->addWidget(BtnTSDY);
    buttons->addWidget(BtnExit);
    bar->addLayout(buttons, 2, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Both grids have stretch 1, but a hidden widget takes no room in the layout, so the visible
    // one fills the space below the bar.
    layout->addWidget(DBEHMZ, 1);
    layout->addWidget(DBEHZY, 1);
    resize(1100, 650);
}

void TFrmZH_BRFYCX::connectSignals()
{
    // clicked() comes from the user's press and not from setChecked(). Code that switches the kind
    // by setChecked() must call the handler too, or visibleGrid() will name a grid that is still
    // hidden.
    connect(RBMZFY00, &QRadioButton::clicked, this, &TFrmZH_BRFYCX::RBMZFY00Click);
    connect(RBZYFY00, &QRadioButton::clicked, this, &TFrmZH_BRFYCX::RBZYFY00Click);
    for (QRadioButton *b : {RBYP0000, RBZLXM00, RBYCXCL0})
        connect(b, &QRadioButton::clicked, this, &TFrmZH_BRFYCX::closeResult);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmZH_BRFYCX::BtnQueryClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &TFrmZH_BRFYCX::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Brings the key events of the fee name to eventFilter, which asks for the reviewer.
    edSFXM00->installEventFilter(this);
}

// Sets both dates to today and forgets both confirmations; the other inputs and the chosen radio
// buttons keep their state.
void TFrmZH_BRFYCX::FormShow()
{
    const QDate today = QDate::currentDate();
    BeginDate->setDate(today);
    EndDate->setDate(today);
    m_printConfirmed = false;
    m_feeNameConfirmed = false;
}

// Drugs is the fallback: it is returned whenever neither of the other two buttons is checked.
FeeClass TFrmZH_BRFYCX::feeClass() const
{
    if (RBZLXM00->isChecked())
        return FeeClass::Treatment;
    return RBYCXCL0->isChecked() ? FeeClass::Materials : FeeClass::Drugs;
}

PatientKind TFrmZH_BRFYCX::patientKind() const
{
    return RBZYFY00->isChecked() ? PatientKind::Inpatient : PatientKind::Outpatient;
}

// Follows the radio button and not the widgets' visibility, so query, print and patientKind()
// agree on the grid.
DataGrid *TFrmZH_BRFYCX::visibleGrid() const
{
    return patientKind() == PatientKind::Inpatient ? DBEHZY : DBEHMZ;
}

// Hides one grid before showing the other, so the two do not share the space for a moment, then
// drops the old rows.
void TFrmZH_BRFYCX::RBMZFY00Click()
{
    lblBLH->setText(QStringLiteral("病历号"));
    DBEHZY->hide();
    DBEHMZ->show();
    closeResult();
}

void TFrmZH_BRFYCX::RBZYFY00Click()
{
    lblBLH->setText(QStringLiteral("病案号"));
    DBEHMZ->hide();
    DBEHZY->show();
    closeResult();
}

// Clears the hidden grid as well, so switching the kind back later does not bring up old rows.
void TFrmZH_BRFYCX::closeResult()
{
    DBEHMZ->clear();
    DBEHZY->clear();
}

bool TFrmZH_BRFYCX::eventFilter(QObject *watched, QEvent *event)
{
    // A key released in the fee name (not Enter) asks for the reviewer until one confirmed.
    if (watched == edSFXM00 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Releasing an arrow key or Shift counts as well, not just a key that typed a character.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            confirmFeeName();
    }
    // The event is passed on whatever the reviewer answered; a refusal works by clearing the
    // field, not by swallowing the key.
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TFrmZH_BRFYCX::confirmFeeName()
{
    // The flag is tested first, so the parameter is not read again after a confirmation. With a
    // value other than "Y" the name is allowed but the flag stays false, and the next call looks
    // at the parameter again.
    if (m_feeNameConfirmed || SysParameterValue(Param::ZH_BRFYXXCXFYMCQX) != u"Y")
        return true;
    if (askReviewer(QStringLiteral("ZH_BRFYXXCXFYMC"))) {
        m_feeNameConfirmed = true;
        return true;
    }
    // The text and the picked values go together, so a refused choice does not linger behind an
    // empty field. Clearing sends no key release, so the question is not raised again by it.
    edSFXM00->clear();
    edSFXM00->setSelectedValues({});
    return false;
}

void TFrmZH_BRFYCX::BtnQueryClick()
{
    // A name pasted in never passed the key handler: it is confirmed before it is used.
    if (!edSFXM00->text().trimmed().isEmpty() && !confirmFeeName())
        return;
    const QString ymd = QStringLiteral("yyyyMMdd");
    const QString offset = CBCXZT00->currentText().trimmed();
    // Dates go as eight digits, so 5 March 2024 becomes "20240305". The entry kAll becomes an
    // empty string, and fields left blank are passed as empty strings too.
    const SqlParams params{{QStringLiteral("LVKSRQ00"), BeginDate->date().toString(ymd)},
                           {QStringLiteral("lvJSRQ00"), EndDate->date().toString(ymd)},
                           {QStringLiteral("lvcxzt00"), offset == kAll ? QString() : offset},
                           {QStringLiteral("lvzxksmc"), edZXKSMC->text().trimmed()},
                           {QStringLiteral("lvZXRXM0"), edzxrxm->text().trimmed()},
                           {QStringLiteral("lvXMMC00"), edSFXM00->text().trimmed()},
                           {QStringLiteral("lvbrblh0"), edblh00->text().trimmed()}};
    DataGrid *grid = visibleGrid();
    // The grid and the query text both derive from patientKind(), which keeps the rows in the grid
    // meant for them. finishLoading() follows openQuery() inside the guard, so an exception from
    // the query skips it.
    ReadGuarded(QString(), [&](TfrmDB &) {
        grid->openQuery(analyses_sql::PatientFeeQuery(feeClass(), patientKind()), params);
        grid->finishLoading();
    });
}

void TFrmZH_BRFYCX::BtnTSDYClick()
{
    // The reviewer is asked until one confirms. A refusal leaves the flag unset, so the next press
    // asks again.
    if (!m_printConfirmed && SysParameterValue(Param::ZH_BRFYXXCXDYQX) == u"Y") {
        if (!askReviewer(QStringLiteral("ZH_BRFYXXCXDY")))
            return;
        m_printConfirmed = true;
    }
    const bool inpatient = patientKind() == PatientKind::Inpatient;
    // Drugs is the preset text, matching the fallback of feeClass().
    QString byClass = QStringLiteral("(按药品统计)");
    if (feeClass() == FeeClass::Treatment)
        byClass = QStringLiteral("(按诊疗项目统计)");
    else if (feeClass() == FeeClass::Materials)
        byClass = QStringLiteral("(按一次性材料统计)");
    const QString ymd = QStringLiteral("yyyy-MM-dd");
    GridReportTexts texts;
    // For inpatient materials the hospital's short name is followed by "住院病人费用信息查询" and
    // "(按一次性材料统计)".
    texts.title = HospitalShortName + (inpatient ? QStringLiteral("住院病人费用信息查询") : QStringLiteral("门诊病人费用信息查询"))
                  + byClass;
    texts.subtitle = QStringLiteral("统计日期:") + BeginDate->date().toString(ymd) + QStringLiteral("--") + EndDate->date().toString(ymd);
    texts.footer = QStringLiteral("审核人:_________    制表人: ") + CurUserName + QStringLiteral("   制表时间:")
                   + QDate::currentDate().toString(ymd);
    RunGridReport(visibleGrid()->printSource(), texts, this);
}
