/*
 * Runs a hub window with three stacked analysis pages (outpatient, inpatient, diseases) beside a
 * strip of launch buttons. Most launchers trigger actions whose enabled state follows the user's
 * rights, and those actions lead to SelectAnalysisPage, which shows a page and resets its inputs.
 * The outpatient run copies its inputs into the m_stat fields, has the database compute rows under
 * the session's flag and loads them into the grid; printed periods come from those stored fields,
 * not from the editors. The audited variant shares the inpatient page but swaps the grid and locks
 * two ticks. Closing stops the help timer and discards the inpatient result.
 */
#include "medical_info/medical_hub_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "controls/expand_combo_box.h"
#include "controls/named_widget.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/stat_services.h"
#include "medical_info/medical_info_screens.h"
#include "medical_info/medical_info_sql.h"
#include "medical_info/medical_print.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"

using namespace medical_info_sql;

namespace {

const QString kAllText = QStringLiteral("全部");
// The text before the bar is the group title; each fee column appends its own caption to it.
const QString kFeeTitle = QStringLiteral("总 费 用|");
const QString kSignatures = QStringLiteral("分管院长：        财务科长：        科教科长：        打印：        审核：");
// The ratio columns the direct print leaves out.
const QStringList kPrintHidden{QStringLiteral("总 费 用|门诊草药处方比例"), QStringLiteral("总 费 用|门诊成药处方比例"),
                               QStringLiteral("总 费 用|草药收入占药品收入比例"),
                               QStringLiteral("总 费 用|成药收入占药品收入比例")};
const QStringList kHelpLines{QStringLiteral("门急诊分析:"),       QStringLiteral("门急诊按任意时间、"),
                             QStringLiteral("挂号类别分类统计;"), QStringLiteral("住院分析:"),
                             QStringLiteral("按任意时间段、病"),   QStringLiteral("区统计住院病人费"),
                             QStringLiteral("用信息、病区分布"),   QStringLiteral("信息。"),
                             QStringLiteral("出院病人疾病分布:"), QStringLiteral("按疾病分类统计各病"),
                             QStringLiteral("种数据")};

// Pads the number to two digits: 3 gives "TEMP03" and 12 gives "TEMP12".
QString temp(int k) { return QStringLiteral("TEMP%1").arg(k, 2, 10, QLatin1Char('0')); }

QDateEdit *dateEdit(const QString &name, QWidget *parent, const QString &format = QStringLiteral("yyyy-MM-dd"))
{
    auto *d = named(new QDateEdit(QDate::currentDate(), parent), name);
    // The format changes only what is displayed. The month editor of the disease page still holds
    // a full date, day included.
    d->setDisplayFormat(format);
    d->setCalendarPopup(true);
    return d;
}

QTimeEdit *timeEdit(const QString &name, const QTime &time, QWidget *parent)
{
    auto *t = named(new QTimeEdit(time, parent), name);
    t->setDisplayFormat(kHms);
    return t;
}

// A page: its condition bar (inputs on the left, buttons on the right) over its grids. A bar
// with options puts them on a second line before the buttons, so that the page fits a
// 1024-pixel screen beside the launch buttons.
void layOutPage(QWidget *page, const QList<QWidget *> &inputs, const QList<QWidget *> &options, const QList<QWidget *> &buttons,
                const QList<QWidget *> &grids)
{
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    for (QWidget *w : inputs)
        bar->addWidget(w);
    bar->addStretch(1);
    layout->addLayout(bar);
    if (!options.isEmpty()) {
        // The variable now points to the second line, so the buttons added below land on whichever
        // line was made last: the options' line, or the inputs' line when there are no options.
        bar = new QHBoxLayout;
        for (QWidget *w : options)
            bar->addWidget(w);
        bar->addStretch(1);
        layout->addLayout(bar);
    }
    for (QWidget *w : buttons)
        bar->addWidget(w);
    // All grids get the same stretch, and a hidden one takes no room. That lets the two inpatient
    // grids share one place.
    for (QWidget *g : grids)
        layout->addWidget(g, 1);
}

QList<GridColumn> inpatientColumns()
{
    const QString moves = QStringLiteral("住院病人动态|");
    const QString days = QStringLiteral("出院病人住院天数|");
    const QString costs = QStringLiteral("出院病人总费用|");
    GridColumn average = GridColumn::shown(QStringLiteral("PJZYTS"), days + QStringLiteral("人均天数"), 47);
    average.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The order matters: buildInpatientPage freezes the first three columns, so ward, department
    // and doctor have to stay in front.
    return {GridColumn::shown(QStringLiteral("BMMC00"), QStringLiteral("病  区"), 94),
            GridColumn::shown(QStringLiteral("KSMC00"), QStringLiteral("科室"), 90),
            GridColumn::shown(QStringLiteral("SJYSXM"), QStringLiteral("医生"), 156),
            GridColumn::shown(QStringLiteral("RYRS00"), moves + QStringLiteral("入院"), 40),
            GridColumn::shown(QStringLiteral("CYRS00"), moves + QStringLiteral("出院"), 44),
            GridColumn::shown(QStringLiteral("ZRRS00"), moves + QStringLiteral("转 入"), 36),
            GridColumn::shown(QStringLiteral("ZCRS00"), moves + QStringLiteral("转 出"), 37),
            GridColumn::shown(QStringLiteral("ZYRS00"), moves + QStringLiteral("在院数"), 41),
            GridColumn::shown(QStringLiteral("SFXM12"), days + QStringLiteral("总天数"), 55),
            average,
            GridColumn::shown(QStringLiteral("HJFJE0"), costs + QStringLiteral("合   计"), 103),
            GridColumn::shown(QStringLiteral("YLFJE0"), costs + QStringLiteral("医疗费"), 97),
            GridColumn::shown(QStringLiteral("YPFJE0"), costs + QStringLiteral("药品费"), 103),
            GridColumn::shown(QStringLiteral("SFXM09"), costs + QStringLiteral("药 品比 率"), 55),
            GridColumn::shown(QStringLiteral("SFXM10"), costs + QStringLiteral("人均费用"), 67),
            GridColumn::shown(QStringLiteral("SFXM13"), costs + QStringLiteral("人 天 费 用"), 58),
            GridColumn::shown(QStringLiteral("SFXM31"), costs + QStringLiteral("除中草药的药品比率"), 80),
            GridColumn::hidden(QStringLiteral("BMBH00")),
            GridColumn::hidden(QStringLiteral("SFXM15")),
            GridColumn::hidden(QStringLiteral("XSXH"))};
}

// The audited grid's captions of the patient movements and the costs, with their group titles.
const QList<QPair<QString, QString>> &auditedCaptions()
{
    // The five patient movements have to stay first and in this order, because auditedColumns
    // takes them by index and pairs them with its widths.
    static const QList<QPair<QString, QString>> captions{
        {QStringLiteral("RYRS00"), QStringLiteral("住院病人动态|入院")},   {QStringLiteral("CYRS00"), QStringLiteral("住院病人动态|出院")},
        {QStringLiteral("ZRRS00"), QStringLiteral("住院病人动态|转 入")},  {QStringLiteral("ZCRS00"), QStringLiteral("住院病人动态|转 出")},
        {QStringLiteral("ZYRS00"), QStringLiteral("住院病人动态|在院数")}, {QStringLiteral("HJFJE0"), QStringLiteral("病人总费用|合   计")},
        {QStringLiteral("YLFJE0"), QStringLiteral("病人总费用|医疗费")},   {QStringLiteral("YPFJE0"), QStringLiteral("病人总费用|药品费")},
        {QStringLiteral("YPBL00"), QStringLiteral("病人总费用|药 品比 率")}};
    return captions;
}

QList<GridColumn> auditedColumns()
{
    const QString money = QStringLiteral("#,##0.00");
    const QString costs = QStringLiteral("病人总费用|");
    QList<GridColumn> columns{GridColumn::shown(QStringLiteral("BMMC00"), QStringLiteral("病  区"), 94),
                              GridColumn::shown(QStringLiteral("KSMC00"), QStringLiteral("科室"), 90),
                              GridColumn::shown(QStringLiteral("yszid0"), QStringLiteral("医生组"), 100)};
    // Matched by position with the first five entries of auditedCaptions: 40 belongs to RYRS00 and
    // 41 to ZYRS00.
    const int widths[] = {40, 44, 36, 37, 41};
    for (int k = 0; k < 5; ++k)
        columns << GridColumn::shown(auditedCaptions().at(k).first, auditedCaptions().at(k).second, widths[k]);
    // The captions of HJFJE0, YLFJE0, YPFJE0 and YPBL00 also stand in auditedCaptions, so a
    // changed wording has to be changed in both places.
    columns << GridColumn::shown(QStringLiteral("ZYZTS0"), QStringLiteral("出院病人住院总天数"), 55)
            << GridColumn::shown(QStringLiteral("HJFJE0"), costs + QStringLiteral("合   计"), 103, money)
            << GridColumn::shown(QStringLiteral("YLFJE0"), costs + QStringLiteral("医疗费"), 97, money)
            << GridColumn::shown(QStringLiteral("YPFJE0"), costs + QStringLiteral("药品费"), 103, money)
            << GridColumn::shown(QStringLiteral("YPBL00"), costs + QStringLiteral("药 品比 率"), 55)
            << GridColumn::shown(QStringLiteral("YPFCZY"), costs + QStringLiteral("药品费(除中草药)"), 90, money)
            << GridColumn::shown(QStringLiteral("YPCZYBL"), costs + QStringLiteral("药品比率(除中草药)"), 80)
            << GridColumn::shown(QStringLiteral("HCFY00"), costs + QStringLiteral("耗材用量"), 80)
            << GridColumn::shown(QStringLiteral("HZBL00"), costs + QStringLiteral("耗占比"), 80)
            << GridColumn::shown(QStringLiteral("DDD000"), costs + QStringLiteral("临床使用量(ddd数)"), 74)
            << GridColumn::shown(QStringLiteral("DDDQD0"), costs + QStringLiteral("使用强度(ddd/100人天)"), 112)
            << GridColumn::shown(QStringLiteral("RJFY00"), QStringLiteral("人均费用"), 67, money)
            << GridColumn::hidden(QStringLiteral("BMBH00")) << GridColumn::hidden(QStringLiteral("SFXM15"));
    return columns;
}

QList<GridColumn> diseaseColumns()
{
    GridColumn name = GridColumn::shown(QStringLiteral("ZDMC00"), QStringLiteral("病种名"), 248);
    name.footerKind = FooterKind::Text;
    name.footerText = QStringLiteral("合计");
    QList<GridColumn> columns{name};
    for (const auto &[field, title] : {std::pair{QStringLiteral("CNTCYS"), QStringLiteral("出院人数")},
                                       std::pair{QStringLiteral("pzjyts"), QStringLiteral("平均住院天数")},
                                       std::pair{QStringLiteral("pjzyfy"), QStringLiteral("平均住院费用")}}) {
        GridColumn c = GridColumn::shown(field, title, 130);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // A text footer rather than a sum, since adding up the two average columns would mean
        // nothing.
        c.footerKind = FooterKind::Text;
        columns << c;
    }
    return columns;
}

}  // namespace

TFrm_YLXX::TFrm_YLXX(QWidget *parent) : TfrmOperateModel(parent)
{
    // Taken from the screen's declaration, so the object name and the name the screen is opened by
    // cannot drift apart.
    setObjectName(MedicalInfoHubScreen().formName);
    setWindowTitle(QStringLiteral("医疗信息查询"));
    // The widgets come first: createActions reads the buttons' texts and connects to them, and
    // connectSignals needs the buttons, editors and grids to exist.
    buildWidgets();
    createActions();
    connectSignals();
    // Goes through close(), so Escape runs the same clean-up in closeEvent as the close button.
    bindFormKey(QKeyCombination(Qt::Key_Escape), [this] { close(); });
}

// The conditions are tested from left to right: without a result id there is nothing to discard,
// and the data module is tested for null before it is asked whether it is open.
TFrm_YLXX::~TFrm_YLXX()
{
    // A form deleted without a close: its result goes with it while the database is there.
    if (!m_statisticsId.isEmpty() && frmDB() && frmDB()->isOpen())
        DiscardInpatientResult();
}

// --- widgets ------------------------------------------------------------------------------------

void TFrm_YLXX::buildWidgets()
{
    m_pages = named(new QStackedWidget(this), QStringLiteral("NotFx"));
    // The order of these three calls sets the page indexes, which SelectAnalysisPage and
    // SaveCurrentPage use as the variant numbers. A page inserted in between would shift them.
    m_pages->addWidget(buildOutpatientPage());
    m_pages->addWidget(buildInpatientPage());
    m_pages->addWidget(buildDiseasePage());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildLaunchPanel());
    layout->addWidget(m_pages, 1);
}

QWidget *TFrm_YLXX::buildLaunchPanel()
{
    auto *panel = named(new QWidget(this), QStringLiteral("NotBR"));
    // Buttons made with an empty caption get their action's caption in createActions; eBtnMZ has a
    // text already and keeps it.
    eBtnZH = namedButton(panel, QStringLiteral("eBtnZH"), QString());
    eBtnMZ = namedButton(panel, QStringLiteral("eBtnMZ"), QStringLiteral("住 院 分 析"));
    eBtnZY = namedButton(panel, QStringLiteral("eBtnZY"), QString());
    epShadowBtn2 = namedButton(panel, QStringLiteral("epShadowBtn2"), QString());
    eBtnZYBRBL = namedButton(panel, QStringLiteral("eBtnZYBRBL"), QStringLiteral("住院病人病历查询"));
    epShadowBtn3 = namedButton(panel, QStringLiteral("epShadowBtn3"), QStringLiteral("病人费用信息查询"));
    epShadowBtn1 = namedButton(panel, QStringLiteral("epShadowBtn1"), QStringLiteral("综合分析"));
    epShadowBtn1->hide();  // it has no function
    epEfTrRndBtn2 = namedButton(panel, QStringLiteral("epEfTrRndBtn2"), QStringLiteral("关闭窗口"));
    m_help = named(new QLabel(panel), QStringLiteral("HelpPanel"));
    m_help->setWordWrap(true);
    // Only prepared here; selecting the outpatient page starts it, and the help text then moves on
    // by one line every 1.5 seconds.
    m_helpTimer = new QTimer(this);
    m_helpTimer->setInterval(1500);

    auto *layout = new QVBoxLayout(panel);
    for (QPushButton *b : {eBtnZH, eBtnMZ, eBtnZY, epShadowBtn2, eBtnZYBRBL, epShadowBtn3, epShadowBtn1})
        layout->addWidget(b);
    layout->addWidget(m_help, 1);
    layout->addWidget(epEfTrRndBtn2);
    panel->setFixedWidth(150);
    return panel;
}

QWidget *TFrm_YLXX::buildOutpatientPage()
{
    auto *page = named(new QWidget(m_pages), QStringLiteral("MZFX"));
    MZStartD = dateEdit(QStringLiteral("MZStartD"), page);
    MZStopD = dateEdit(QStringLiteral("MZStopD"), page);
    // Together the two times cover a whole day, from 00:00:00 to 23:59:59.
    MZStartT = timeEdit(QStringLiteral("MZStartT"), QTime(0, 0, 0), page);
    MZStopT = timeEdit(QStringLiteral("MZStopT"), QTime(23, 59, 59), page);
    ECB_MZ = named(new TExpandComboBox(page), QStringLiteral("ECB_MZ"));
    ECB_MZYBLB = named(new TExpandComboBox(page), QStringLiteral("ECB_MZYBLB"));
    auto *group = named(new QGroupBox(QStringLiteral("统计"), page), QStringLiteral("GroupBoxTJ"));
    // Having the group box as their common parent makes the three radio buttons exclude each
    // other.
    RdBtn0 = named(new QRadioButton(QStringLiteral("科室"), group), QStringLiteral("RdBtn0"));
    RdBtn1 = named(new QRadioButton(QStringLiteral("科室、医生"), group), QStringLiteral("RdBtn1"));
    RdBtn2 = named(new QRadioButton(QStringLiteral("医生、科室"), group), QStringLiteral("RdBtn2"));
    RdBtn0->setChecked(true);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(RdBtn0);
    groupLayout->addWidget(RdBtn1);
    groupLayout->addWidget(RdBtn2);
    CkTJ = named(new QCheckBox(QStringLiteral("剔除体检病人"), page), QStringLiteral("CkTJ"));
    BtnSum = namedButton(page, QStringLiteral("BtnSum"), QStringLiteral("统计(&C)"));
    BitBtn4 = namedButton(page, QStringLiteral("BitBtn4"), QStringLiteral("打印(&P)"));
    BitBtn6 = namedButton(page, QStringLiteral("BitBtn6"), QStringLiteral("保存(&S)"));
    // Gets no columns yet, because they depend on the registration categories and the grouping;
    // BtnSumClick has them built before the first run.
    DbgMZ = new DataGrid(QStringLiteral("DbgMZ"), page);

    layOutPage(page,
               {namedLabel(page, QStringLiteral("日期")), MZStartD, MZStartT, namedLabel(page, QStringLiteral("至")), MZStopD, MZStopT,
                namedLabel(page, QStringLiteral("分院简称"), QStringLiteral("LblMZFY")), ECB_MZ,
                namedLabel(page, QStringLiteral("医保类别"), QStringLiteral("LblMZYBLB")), ECB_MZYBLB},
               {group, CkTJ}, {BtnSum, BitBtn4, BitBtn6}, {DbgMZ});
    return page;
}

QWidget *TFrm_YLXX::buildInpatientPage()
{
    auto *page = named(new QWidget(m_pages), QStringLiteral("ZYFX"));
    zStartD = dateEdit(QStringLiteral("zStartD"), page);
    zStopD = dateEdit(QStringLiteral("zStopD"), page);
    zSTARTT = timeEdit(QStringLiteral("zSTARTT"), QTime(0, 0, 0), page);
    zStopT = timeEdit(QStringLiteral("zStopT"), QTime(23, 59, 59), page);
    // Hidden from the user, yet SelectAnalysisPage still copies their values as the times of the
    // period.
    zSTARTT->hide();
    zStopT->hide();
    ECB_ZY = named(new TExpandComboBox(page), QStringLiteral("ECB_ZY"));
    ECB_ZYYBLB = named(new TExpandComboBox(page), QStringLiteral("ECB_ZYYBLB"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("科室"), page), QStringLiteral("CheckBox1"));
    CheckBox2 = named(new QCheckBox(QStringLiteral("专业组"), page), QStringLiteral("CheckBox2"));
    CkMZF = named(new QCheckBox(QStringLiteral("剔除麻醉费"), page), QStringLiteral("CkMZF"));
    CkSSF = named(new QCheckBox(QStringLiteral("剔除手术费"), page), QStringLiteral("CkSSF"));
    CkMZF->setChecked(true);
    CkSSF->setChecked(true);
    BitBtn1 = namedButton(page, QStringLiteral("BitBtn1"), QStringLiteral("统计(&S)"));
    BitBtn3 = namedButton(page, QStringLiteral("BitBtn3"), QStringLiteral("打印(&P)"));
    // There is no result to print yet. Selecting the page or changing its period switches the
    // button off again.
    BitBtn3->setEnabled(false);
    BtnZYSave = namedButton(page, QStringLiteral("BtnZYSave"), QStringLiteral("保存(&S)"));
    TSDY_ZY = namedButton(page, QStringLiteral("TSDY_ZY"), QStringLiteral("特殊(&T)"));
    DBGZY = new DataGrid(QStringLiteral("DBGZY"), page);
    DBGZY->setColumns(inpatientColumns());
    // Keeps ward, department and doctor in view while the figures scroll sideways.
    DBGZY->setFrozenColumns(3);
    DBGZYXW = new DataGrid(QStringLiteral("DBGZYXW"), page);
    DBGZYXW->setColumns(auditedColumns());
    DBGZYXW->setFrozenColumns(3);
    // Lies in the same place as DBGZY; SelectAnalysisPage shows exactly one of the two.
    DBGZYXW->hide();

    layOutPage(page,
               {namedLabel(page, QStringLiteral("日期")), zStartD, zSTARTT, namedLabel(page, QStringLiteral("至")), zStopD, zStopT,
                namedLabel(page, QStringLiteral("分院简称"), QStringLiteral("LblZYFY")), ECB_ZY,
                namedLabel(page, QStringLiteral("医保类别"), QStringLiteral("LblZYYBLB")), ECB_ZYYBLB},
               {CheckBox1, CheckBox2, CkMZF, CkSSF}, {BitBtn1, BitBtn3, BtnZYSave, TSDY_ZY}, {DBGZY, DBGZYXW});
    return page;
}

QWidget *TFrm_YLXX::buildDiseasePage()
{
    auto *page = named(new QWidget(m_pages), QStringLiteral("BZFX"));
    daqs = dateEdit(QStringLiteral("daqs"), page, QStringLiteral("yyyy-MM"));
    ECB_ZYBR = named(new TExpandComboBox(page), QStringLiteral("ECB_ZYBR"));
    ECB_YBLB = named(new TExpandComboBox(page), QStringLiteral("ECB_YBLB"));
    BitBtn2 = namedButton(page, QStringLiteral("BitBtn2"), QStringLiteral("统计(&S)"));
    BitBtn5 = namedButton(page, QStringLiteral("BitBtn5"), QStringLiteral("打印(&P)"));
    BtnBZSave = namedButton(page, QStringLiteral("BtnBZSave"), QStringLiteral("保存(&S)"));
    BitBtn9 = namedButton(page, QStringLiteral("BitBtn9"), QStringLiteral("特殊(&T)"));
    dbgzybr = new DataGrid(QStringLiteral("dbgzybr"), page);
    dbgzybr->setColumns(diseaseColumns());
    // Brings up the footer for which diseaseColumns prepared the "合计" text.
    dbgzybr->setFooterVisible(true);

    layOutPage(page,
               {namedLabel(page, QStringLiteral("月份")), daqs, namedLabel(page, QStringLiteral("分院简称"), QStringLiteral("LblBRFY")),
                ECB_ZYBR, namedLabel(page, QStringLiteral("医保类别"), QStringLiteral("LblYBLB")), ECB_YBLB},
               {}, {BitBtn2, BitBtn5, BtnBZSave, BitBtn9}, {dbgzybr});
    return page;
}

void TFrm_YLXX::createActions()
{
    // Makes an action named after its module, which is how the rights check recognises it, and
    // ties an optional button to it in both directions: the action's enabled state drives the
    // button, and a click on the button triggers the action.
    const auto add = [this](const QString &name, const QString &caption, QPushButton *bound) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        // FirstShow hands this list to the rights check, so an action left out of it would stay
        // enabled for everybody.
        m_actions << action;
        if (bound) {
            if (bound->text().isEmpty())
                bound->setText(caption);
            // The signal reports changes only. Action and button both start out enabled, so they
            // agree until the rights are applied.
            connect(action, &QAction::enabledChanged, bound, &QWidget::setEnabled);
            connect(bound, &QPushButton::clicked, action, &QAction::trigger);
        }
        return action;
    };
    QAction *outpatient = add(medical_action::Outpatient, QStringLiteral("门急诊分析"), eBtnZH);
    QAction *inpatient = add(medical_action::Inpatient, QStringLiteral("住院分析"), eBtnMZ);
    QAction *diseases = add(medical_action::Diseases, QStringLiteral("出院病人疾病分析"), eBtnZY);
    add(medical_action::Records, QStringLiteral("住院病人病历信息"), nullptr);
    QAction *audited = add(medical_action::Audited, QStringLiteral("住院分析(Merrow)"), epShadowBtn2);
    // The record browser's launcher follows ZH_CYJBFX for its enabled state only.
    connect(diseases, &QAction::enabledChanged, eBtnZYBRBL, &QWidget::setEnabled);

    connect(outpatient, &QAction::triggered, this, [this] {
        // Opening the page from its launcher goes back to grouping by department, so the columns
        // of an earlier grouping have to be replaced at the next run.
        m_rebuildColumns = true;
        // Does not emit clicked, so setGrouping is not called and m_grouping has to be set by
        // hand.
        RdBtn0->setChecked(true);
        m_grouping = ByDepartment;
        SelectAnalysisPage(OutpatientVariant);
    });
    connect(inpatient, &QAction::triggered, this, [this] { SelectAnalysisPage(InpatientVariant); });
    connect(diseases, &QAction::triggered, this, [this] { SelectAnalysisPage(DiseaseVariant); });
    connect(audited, &QAction::triggered, this, &TFrm_YLXX::AuditedLauncherClick);
}

void TFrm_YLXX::connectSignals()
{
    // These two launchers call their slots directly instead of going through an action.
    // OpenPatientFees therefore queries its module right itself, and the record browser relies on
    // the button's enabled state.
    connect(eBtnZYBRBL, &QPushButton::clicked, this, &TFrm_YLXX::OpenRecordBrowser);
    connect(epShadowBtn3, &QPushButton::clicked, this, &TFrm_YLXX::OpenPatientFees);
    connect(epEfTrRndBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_helpTimer, &QTimer::timeout, this, &TFrm_YLXX::rotateHelp);

    // Uses clicked, not toggled, so only the user's choice marks the columns for rebuilding and
    // setChecked in code does not.
    connect(RdBtn0, &QRadioButton::clicked, this, [this] { setGrouping(ByDepartment); });
    connect(RdBtn1, &QRadioButton::clicked, this, [this] { setGrouping(ByDepartmentDoctor); });
    connect(RdBtn2, &QRadioButton::clicked, this, [this] { setGrouping(ByDoctorDepartment); });
    connect(BtnSum, &QPushButton::clicked, this, &TFrm_YLXX::BtnSumClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_YLXX::PrintOutpatient);
    connect(BitBtn6, &QPushButton::clicked, this, &TFrm_YLXX::SaveCurrentPage);
    connect(DbgMZ->view(), &QTableView::doubleClicked, this, &TFrm_YLXX::DbgMZDblClick);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_YLXX::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_YLXX::PrintInpatient);
    connect(BtnZYSave, &QPushButton::clicked, this, &TFrm_YLXX::ExportInpatient);
    connect(TSDY_ZY, &QPushButton::clicked, this, &TFrm_YLXX::SpecialExport);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFrm_YLXX::CheckBoxClick);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFrm_YLXX::CheckBoxClick);
    connect(DBGZY->view(), &QTableView::doubleClicked, this, &TFrm_YLXX::DBGZYDblClick);
    // A changed period makes the result on screen another period's: no print until the next run.
    for (QDateEdit *d : {zStartD, zStopD})
        connect(d, &QDateEdit::dateChanged, BitBtn3, [this] { BitBtn3->setEnabled(false); });
    // Also fires when SelectAnalysisPage sets a different time, which does no harm because that
    // method disables printing anyway.
    for (QTimeEdit *t : {zSTARTT, zStopT})
        connect(t, &QTimeEdit::timeChanged, BitBtn3, [this] { BitBtn3->setEnabled(false); });

    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_YLXX::BitBtn2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_YLXX::PrintDiseases);
    connect(BtnBZSave, &QPushButton::clicked, this, &TFrm_YLXX::SaveCurrentPage);
    connect(BitBtn9, &QPushButton::clicked, this, &TFrm_YLXX::SpecialDiseaseExport);
}

void TFrm_YLXX::FirstShow()
{
    // Has to come first: the outpatient buttons below copy the enabled state that the rights give
    // to eBtnZH.
    applyRights(m_actions);
    // Makes the first run build the columns, since the grid has none so far.
    m_rebuildColumns = true;
    SelectAnalysisPage(OutpatientVariant);
    MZStartD->setDate(QDate::currentDate());
    MZStopD->setDate(QDate::currentDate());
    MZStartT->setTime(QTime(0, 0, 0));
    MZStopT->setTime(QTime(23, 59, 59));
    // SelectAnalysisPage stores a period only for the inpatient variants, so the outpatient one is
    // stored here and the m_stat fields are filled before any run.
    m_statStartDate = MZStartD->date().toString(kYmd);
    m_statStopDate = MZStopD->date().toString(kYmd);
    m_statStartTime = MZStartT->time().toString(kHms);
    m_statStopTime = MZStopT->time().toString(kHms);
    // The outpatient page is shown first whether or not the user has the right to it, so its run
    // and print buttons are switched off here when the launcher is disabled.
    BtnSum->setEnabled(eBtnZH->isEnabled());
    BitBtn4->setEnabled(eBtnZH->isEnabled());

    // These labels have no member pointers and are found by object name. A name that differs from
    // the one given in the build methods would yield null and crash here.
    for (const QString &name : {QStringLiteral("LblMZFY"), QStringLiteral("LblZYFY"), QStringLiteral("LblBRFY")})
        findChild<QLabel *>(name)->setVisible(MultiHospital);
    for (TExpandComboBox *c : {ECB_MZ, ECB_ZY, ECB_ZYBR})
        c->setVisible(MultiHospital);
    // The setting "0" stands for no exclusion: the box is hidden then, and BtnSumClick passes "0"
    // as well.
    CkTJ->setVisible(StatSetting::ZH_MZFXTCTJBMBH != u"0");
    // Read once and kept for AuditedLauncherClick. "N" hides the launcher, "M" opens the page
    // without a reviewer, and any other value, an empty one included, asks for a reviewer first.
    m_auditSwitch = SysParameterValue(ZH_ZYFXXWCSKZ);
    epShadowBtn2->setVisible(m_auditSwitch != u"N");
    if (Profile().blackFontTheme == u"Y") {
        for (DataGrid *g : {DbgMZ, DBGZY, dbgzybr}) {
            // Works on a copy of the grid's palette, so only the text colour changes and the other
            // colours stay.
            QPalette p = g->palette();
            p.setColor(QPalette::Text, Qt::black);
            g->setPalette(p);
        }
    }
    CheckBox1->setVisible(StatSetting::ZH_XSKS == u"Y");
    CheckBox2->setVisible(StatSetting::ZH_XSYSZ == u"Y");
    fillPickers();
}

void TFrm_YLXX::fillPickers()
{
    const bool insurance = StatSetting::ZHCX_YLXXCXXSUBLB == u"Y";
    // The outcome is not used: after a failed read the boxes and labels are still shown or hidden
    // by the settings.
    ReadGuarded(QString(), [&](TfrmDB &) {
        // Filled even when they will be hidden, because BtnSumClick takes its pattern from the
        // picker whether it is visible or not.
        for (TExpandComboBox *c : {ECB_MZYBLB, ECB_ZYYBLB, ECB_YBLB})
            FillPicker(c, kAllText, QString(), InsuranceCategories);
        for (TExpandComboBox *c : {ECB_MZ, ECB_ZY, ECB_ZYBR})
            FillPicker(c, kAllText, QStringLiteral(" "), Branches);
    });
    for (TExpandComboBox *c : {ECB_MZYBLB, ECB_ZYYBLB, ECB_YBLB})
        c->setVisible(insurance);
    for (const QString &name : {QStringLiteral("LblMZYBLB"), QStringLiteral("LblZYYBLB"), QStringLiteral("LblYBLB")})
        findChild<QLabel *>(name)->setVisible(insurance);
}

void TFrm_YLXX::closeEvent(QCloseEvent *event)
{
    // A closed window is not necessarily deleted at once, and a running timer would go on
    // rewriting the help text.
    m_helpTimer->stop();
    DiscardInpatientResult();
    event->accept();
}

void TFrm_YLXX::rotateHelp()
{
    QStringList lines;
    // Puts the whole text together again, starting at m_helpLine and wrapping round. With 11 lines
    // and a start of 9 the order is 9, 10, 0 and on to 8; the next starts are 10 and then 0.
    for (int k = 0; k < kHelpLines.size(); ++k)
        lines << kHelpLines.at((m_helpLine + k) % kHelpLines.size());
    m_help->setText(lines.join(u'\n'));
    m_helpLine = (m_helpLine + 1) % kHelpLines.size();
}

// --- the frame ----------------------------------------------------------------------------------

void TFrm_YLXX::SelectAnalysisPage(int variant)
{
    m_variant = variant;
    // Happens for every variant, so going to another page and back also empties the plain
    // inpatient grid.
    DBGZY->clear();
    // The audited variant has no page of its own and is shown on the inpatient one; the other
    // variant numbers are page indexes.
    m_pages->setCurrentIndex(variant == AuditedVariant ? InpatientVariant : variant);
    const QDate today = QDate::currentDate();
    switch (variant) {
    case OutpatientVariant:
        // Called once directly so that the help text is there immediately, not only after the
        // first timer interval.
        rotateHelp();
        m_helpTimer->start();
        break;
    case InpatientVariant:
    case AuditedVariant: {
        zStartD->setDate(today);
        zStopD->setDate(today);
        // The audited variant leaves the times as they are; the editors are hidden and were
        // created with the full day.
        if (variant == InpatientVariant) {
            zSTARTT->setTime(QTime(0, 0, 0));
            zStopT->setTime(QTime(23, 59, 59));
        }
        // Stored on selection already, so the fields describe the period shown even before a run.
        m_statStartDate = zStartD->date().toString(kYmd);
        m_statStopDate = zStopD->date().toString(kYmd);
        m_statStartTime = zSTARTT->time().toString(kHms);
        m_statStopTime = zStopT->time().toString(kHms);
        const bool audited = variant == AuditedVariant;
        DBGZY->setVisible(!audited);
        DBGZYXW->setVisible(audited);
        // Set explicitly because the editors signal only a real change: when both dates are today
        // already, the handlers that disable printing do not run.
        BitBtn3->setEnabled(false);
        // The plain variant keeps the user's ticks; the audited one fixes "专业组" alone, and
        // that choice stays until the form closes.
        if (audited) {
            // setChecked does not emit clicked, so CheckBoxClick is not called for these two
            // changes.
            CheckBox1->setChecked(false);
            CheckBox2->setChecked(true);
            CheckBox1->setEnabled(false);
            CheckBox2->setEnabled(false);
        }
        setWindowTitle(audited ? QStringLiteral("住院分析查询(Merrow)") : QStringLiteral("住院分析查询"));
        break;
    }
    case DiseaseVariant:
        daqs->setDate(today);
        break;
    default:
        break;
    }
}

void TFrm_YLXX::OpenRecordBrowser() { OpenScreenByName(RecordBrowserFormName, this); }

void TFrm_YLXX::OpenPatientFees()
{
    if (CheckModuleRight(PatientFeeModule))
        OpenScreenByName(PatientFeeFormName, this);
}

bool TFrm_YLXX::CheckModuleRight(const QString &moduleCode)
{
    bool granted = false;
    bool userNumber = false;
    // toInt gives 0 for a text that is no number, and 0 is a user with every module. The flag lets
    // the query bind null in that case instead of user 0.
    const int user = CurUserId.trimmed().toInt(&userNumber);
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery q = db.open(ModuleRight, {{QStringLiteral("sys"), SysCode},
                                                {QStringLiteral("code"), moduleCode},
                                                {QStringLiteral("user"), userNumber ? QVariant(user) : QVariant()}});
            // The existence of a row is the grant; its contents are not read.
            granted = q.next();
        }))
        return false;
    // A failed query has returned already, so this message appears only when the query worked and
    // found no right.
    if (!granted)
        ShowInfo(QStringLiteral("权限不足无法操作,请联系管理员！"));
    return granted;
}

void TFrm_YLXX::AuditedLauncherClick()
{
    // For "N" the button is merely hidden, and the action could still be triggered, so the switch
    // is tested here again.
    if (m_auditSwitch == u"N")
        return;
    if (m_auditSwitch == u"M") {
        SelectAnalysisPage(AuditedVariant);
        return;
    }
    // Stays false when the check fails with an error or nobody confirms, and the page is then not
    // opened.
    bool confirmed = false;
    ReadGuarded(QString(), [&](TfrmDB &) {
        confirmed = CheckReviewerAlways(QStringLiteral("身份验证"), QStringLiteral("审核人"), medical_action::Audited,
                                        ReviewerId, ReviewerName);
    });
    if (confirmed)
        SelectAnalysisPage(AuditedVariant);
}

// --- the outpatient page --------------------------------------------------------------------------

void TFrm_YLXX::setGrouping(Grouping grouping)
{
    m_grouping = grouping;
    // Only marks the columns. The grid keeps its present layout until the next run, so headers and
    // figures on screen go on matching each other.
    m_rebuildColumns = true;
}

// Builds the grid's columns for n registration categories, whose count decides the numbers of the
// fields after them. With n = 3, TEMP01 to TEMP03 hold the categories, TEMP04 the others, TEMP05
// to TEMP09 the fees, ratio and averages, TEMP10 to TEMP13 the columns left out of the direct
// print, and TEMP14 the last ratio. The numbering has to agree with the rows the run writes.
bool TFrm_YLXX::BuildOutpatientColumns(const QList<QPair<QString, QString>> &categories)
{
    const int n = int(categories.size());
    const QString doctor = QStringLiteral("医生");
    const QString clinic = QStringLiteral("门诊科室");
    QList<GridColumn> columns;
    int keys = 1;
    // The grouping decides whether there are one or two key columns, and which of the two comes
    // first.
    if (m_grouping == ByDoctorDepartment)
        columns << GridColumn::shown(QStringLiteral("TEMP99"), doctor, 65) << GridColumn::shown(QStringLiteral("BMMC00"), clinic, 80);
    else if (m_grouping == ByDepartmentDoctor)
        columns << GridColumn::shown(QStringLiteral("BMMC00"), clinic, 80) << GridColumn::shown(QStringLiteral("TEMP99"), doctor, 65);
    else
        columns << GridColumn::shown(QStringLiteral("BMMC00"), clinic, 80);
    // Counted now, while the list holds nothing but key columns; the frozen count below depends on
    // it.
    keys = int(columns.size());
    const QString registrations = QStringLiteral("挂号人数|");
    columns << GridColumn::shown(QStringLiteral("GHHJ00"), registrations + QStringLiteral("合计"), 75);
    for (int k = 0; k < n; ++k)
        columns << GridColumn::shown(temp(k + 1), registrations + categories.at(k).second, 35);
    columns << GridColumn::shown(temp(n + 1), registrations + QStringLiteral("其它"), 20);
    // Any value other than "N", an empty one included, adds four columns: the actual registrations
    // and three comparisons with last year.
    const bool extra = SysParameterValue(ZH_MZRBSFJSSJGHS) != u"N";
    if (extra)
        columns << GridColumn::shown(QStringLiteral("TEMP104"), registrations + QStringLiteral("实际挂号数"), 40);
    columns << GridColumn::shown(QStringLiteral("FYHJ00"), kFeeTitle + QStringLiteral("合  计"), 70)
            << GridColumn::shown(QStringLiteral("TEMP100"), kFeeTitle + QStringLiteral("指定项目合计"), 70)
            << GridColumn::shown(temp(n + 2), kFeeTitle + QStringLiteral("医疗费用"), 70)
            << GridColumn::shown(temp(n + 3), kFeeTitle + QStringLiteral("药品费用"), 70)
            << GridColumn::shown(temp(n + 4), kFeeTitle + QStringLiteral("药品比率"), 60)
            << GridColumn::shown(temp(n + 5), kFeeTitle + QStringLiteral("平均费用"), 70)
            << GridColumn::shown(temp(n + 6), kFeeTitle + QStringLiteral("药品平均费用"), 70);
    if (extra) {
        columns << GridColumn::shown(QStringLiteral("TEMP105"), kFeeTitle + QStringLiteral("今年和去年药品比率差"), 80)
                << GridColumn::shown(QStringLiteral("TEMP106"), kFeeTitle + QStringLiteral("今年和去年平均费用差"), 80)
                << GridColumn::shown(QStringLiteral("TEMP107"), kFeeTitle + QStringLiteral("今年和去年药品平均费用差"), 80);
    }
    // The titles come from kPrintHidden itself, because PrintOutpatient finds these columns by
    // comparing titles. The highest counted field is n + 11, which has to stay below the TEMP40
    // that follows, so n may be 28 at most.
    columns << GridColumn::shown(temp(n + 7), kPrintHidden.at(0), 70) << GridColumn::shown(temp(n + 8), kPrintHidden.at(1), 70)
            << GridColumn::shown(temp(n + 9), kPrintHidden.at(2), 70) << GridColumn::shown(temp(n + 10), kPrintHidden.at(3), 70)
            << GridColumn::shown(temp(n + 11), kFeeTitle + QStringLiteral("除中草药外药品比率"), 70)
            << GridColumn::shown(QStringLiteral("TEMP40"), kFeeTitle + QStringLiteral("耗材费用"), 70)
            << GridColumn::shown(QStringLiteral("TEMP42"), kFeeTitle + QStringLiteral("耗占比"), 70);
    columns << GridColumn::hidden(QStringLiteral("BMBH00"));
    // Released first, so an old frozen count does not apply to the new set of columns; the right
    // count is set once they are in place.
    DbgMZ->setFrozenColumns(0);
    DbgMZ->clear();
    DbgMZ->setColumns(columns);
    // The field names in column order, the hidden BMBH00 included, shape the result query of this
    // and later runs, so they have to change together with the columns.
    m_outpatientFields.clear();
    for (const GridColumn &c : std::as_const(columns))
        m_outpatientFields << c.fieldName;
    // Freezes the key columns and the registration total: two columns when grouping by department,
    // three for the groupings with doctors.
    DbgMZ->setFrozenColumns(keys + 1);
    return true;
}

void TFrm_YLXX::BtnSumClick()
{
    // The period is copied from the editors here, so a later print names the period of the run
    // even if the user has changed the dates since.
    m_statStartDate = MZStartD->date().toString(kYmd);
    m_statStopDate = MZStopD->date().toString(kYmd);
    m_statStartTime = MZStartT->time().toString(kHms);
    m_statStopTime = MZStopT->time().toString(kHms);
    m_branchPattern = PickerPattern(ECB_MZ);
    m_insurancePattern = PickerPattern(ECB_MZYBLB);
    // isVisibleTo asks whether the box would show if the form did, so the answer does not depend
    // on the form being on screen. A hidden or unticked box gives "0", meaning no exclusion.
    m_exclusion = CkTJ->isVisibleTo(this) && CkTJ->isChecked() && m_pages->currentIndex() == OutpatientVariant
                      ? StatSetting::ZH_MZFXTCTJBMBH
                      : QStringLiteral("0");

    QList<QPair<QString, QString>> categories;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery q = db.open(RegistrationCategories);
            while (q.next())
                categories.append({q.value(0).toString(), q.value(1).toString().trimmed()});
        }))
        return;
    // Stops before columns or rows are touched, since each category takes a numbered field and
    // more of them would run into the fields with other uses. The rebuild mark stays set for the
    // next attempt.
    if (categories.size() > MaxRegistrationCategories) {
        ShowWarning(QStringLiteral("有效挂号类别有%1个，门急诊分析最多按%2个类别分列统计，请先停用多余的挂号类别！")
                        .arg(categories.size())
                        .arg(MaxRegistrationCategories));
        return;
    }
    if (m_rebuildColumns)
        BuildOutpatientColumns(categories);

    // The run and the rows it leaves are one unit: a failure leaves no scratch rows behind.
    const QString flag = StatFlag(QStringLiteral("S_MZZHCX"));
    // Two flags are in play. With the tag "0042" the result rows carry "S_MZZHCX0042" and the
    // parameter row "SUMDATE0042".
    const QString paramFlag = StatFlag(ReportKey::Outpatient);
    // Emptied before the run, so figures of the previous period cannot be taken for the new ones
    // while it works or after it fails.
    DbgMZ->clear();
    const bool ran = RunGuarded(QStringLiteral("插入数据错误"), [&](TfrmDB &db) {
        // SetStatDateRangeEx checks the session's tag first (one look-up, not two).
        SetStatDateRangeEx(ReportKey::Outpatient, m_statStartDate, m_statStartTime, m_statStopDate, m_statStopTime,
                           m_branchPattern, m_insurancePattern, QString(), QString(), m_exclusion);
        // Runs after the parameter row is written and before the grid reads the result. The
        // grouping goes over as the enum's number, so the values of Grouping must not be reordered
        // without the database side.
        db.queryValue(OutpatientRun, {{QStringLiteral("flag"), flag},
                                      {QStringLiteral("grouping"), int(m_grouping)},
                                      {QStringLiteral("categories"), MaxRegistrationCategories}});
        DbgMZ->openQuery(OutpatientResultText(m_outpatientFields),
                         {{QStringLiteral("flag"), flag}, {QStringLiteral("parameters"), paramFlag}});
        // Kept inside the guarded work, so an error while loading counts as a failed run and its
        // rows are undone too.
        DbgMZ->finishLoading();
    });
    // A failure can come after part of the result has reached the grid, so the grid is emptied
    // once more.
    if (!ran)
        DbgMZ->clear();
    // Reset after a failed run as well, because the columns themselves were built before it began.
    m_rebuildColumns = false;
}

void TFrm_YLXX::PrintOutpatient()
{
    if (m_pages->currentIndex() != OutpatientVariant)
        return;
    // The setting picks the way of printing: "0" gives the grid report, "1" the grid's own print,
    // and any other value prints nothing.
    const QString mode = StatSetting::ZH_MJZDYFS;
    if (mode == u"0") {
        GridReportTexts texts;
        texts.title = HospitalName + QStringLiteral("门急诊分析");
        PrintGridReport(DbgMZ->printSource(), texts, this);
        return;
    }
    if (mode != u"1")
        return;
    if (DbgMZ->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有统计数据，不能打印！"));
        return;
    }
    QList<int> hiddenColumns;
    for (int c = 0; c < DbgMZ->columnCount(); ++c) {
        // Remembers only the columns it hides itself, so one that was hidden before is not brought
        // up afterwards.
        if (kPrintHidden.contains(DbgMZ->title(c)) && DbgMZ->isColumnVisible(c)) {
            DbgMZ->setColumnVisible(c, false);
            hiddenColumns << c;
        }
    }
    // Every standard exception is caught here, so the loop after it shows the hidden columns again
    // even when printing fails.
    try {
        GridReportTexts texts;
        texts.title = QString(20, u' ') + HospitalName + QStringLiteral("门急诊分析");
        texts.subtitle = QStringLiteral("日期:") + DottedFromYmd(m_statStartDate) + u' ' + m_statStartTime + QStringLiteral("--")
            + DottedFromYmd(m_statStopDate) + u' ' + m_statStopTime;
        PreviewGridOwnPrint(DbgMZ, texts, this);
    } catch (const std::exception &) {
        ShowInfo(QStringLiteral("打印机出错！"));
    }
    for (int c : std::as_const(hiddenColumns))
        DbgMZ->setColumnVisible(c, true);
}

void TFrm_YLXX::DbgMZDblClick()
{
    // Without rows a double click does nothing, and no message is shown.
    if (DbgMZ->rowCount() < 1)
        return;
    // This way of printing ignores the print setting and puts the signature line under the table.
    // Its subtitle gives the dates without the times.
    GridReportTexts texts;
    texts.title = HospitalShortName.trimmed() + QStringLiteral("门急诊分析表");
    texts.subtitle = QStringLiteral("日期:") + DottedFromYmd(m_statStartDate) + QStringLiteral("--") + DottedFromYmd(m_statStopDate);
    texts.footer = kSignatures;
    PrintGridReport(DbgMZ->printSource(), texts, this);
}

void TFrm_YLXX::SaveCurrentPage()
{
    GridReportTexts texts;
    DataGrid *grid = DbgMZ;
    // Goes by the page, not by the variant, so the audited analysis reaches the inpatient branch
    // as well and is left to ExportInpatient.
    switch (m_pages->currentIndex()) {
    case InpatientVariant:
        ExportInpatient();
        return;
    case DiseaseVariant:
        grid = dbgzybr;
        texts.title = HospitalName + QStringLiteral("出院病人疾病分析");
        break;
    default:
        texts.title = HospitalName + QStringLiteral("门急诊分析");
        break;
    }
    // Saving the outpatient or disease page opens the same grid report that printing uses, on the
    // grid chosen above.
    PrintGridReport(grid->printSource(), texts, this);
}
