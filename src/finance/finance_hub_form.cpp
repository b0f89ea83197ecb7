/*
 * The finance hub runs income and outpatient fee analyses on its own pages and opens other finance
 * screens by name. BitBtn1Click takes the range from the top bar and runs the page on show:
 * ShowIncomeAnalysis for one of the income layouts, ShowOutpatientAnalysis for the outpatient
 * grid. An income layout is a single index shared by HubIncomeLayouts, the pages of SRTJ, the
 * grids, the runs and the layout buttons. The disabled layout button marks the layout last run,
 * and printing and saving find their grid through it. FormShow must apply the rights before it
 * reads which buttons are enabled.
 */
#include "finance/finance_hub_form.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "finance/finance_screens.h"
#include "finance/finance_sql.h"
#include "income/income_sql.h"
#include "income/income_widgets.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// The hub's screens start maximised in the frame.
constexpr OpenScreenOptions kHubScreens{.maximised = true};

const QString kAll = QStringLiteral("全部");
const QString kTime = QStringLiteral("HH:mm:ss");
const QString kFees = QStringLiteral("总 费 用|");
// The hub's outpatient result is the procedure's run key with the session tag.
constexpr int kLastPosition = 30;     // GHHJ00, TEMP01 … TEMP30
// After the categories the procedure leaves five fee figures (medical, drugs, ratio, average, the
// average drug fee); the hub shows the first four.
constexpr int kFeePositions = 5;

// A valid type marks a number column, which is set to the right and shown with two decimals.
// Without a type the column keeps the defaults of GridColumn.
GridColumn hubColumn(const QString &title, const QString &field, int width, QMetaType type = {})
{
    GridColumn c;
    c.title = title;
    c.fieldName = field;
    c.width = width;
    c.type = type;
    if (type.isValid()) {
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayFormat = QStringLiteral("0.00");
    }
    return c;
}

}  // namespace

// --- opening by name ----------------------------------------------------------------------------

// --- layouts and columns ------------------------------------------------------------------------

const QList<HubIncomeLayout> &HubIncomeLayouts()
{
    // The order of the entries is the layout number. buildIncomePage creates pages and grids in
    // this order and its button names and captions follow it by hand, so an entry added or moved
    // here needs the same change there.
    static const QList<HubIncomeLayout> layouts{
        {QStringLiteral("MZSRFX"), QStringLiteral("DBGqyFX"), QStringLiteral("S_ZHSRTJ"), QStringLiteral("MZ"),
         QStringLiteral("门诊收入分析"), QStringLiteral("门诊收入分析")},
        {QStringLiteral("ZYSRFX"), QStringLiteral("dbgZY"), QStringLiteral("S_ZHSRTJZY"), QStringLiteral("ZY"),
         QStringLiteral("住院收入分析(病区)"), QStringLiteral("住院收入分析 (病区)")},
        {QStringLiteral("ZYSRKS"), QStringLiteral("DBGridEh1"), QStringLiteral("S_ZHSRTJZY"), QStringLiteral("ZYKS"),
         QStringLiteral("住院收入分析(科室)"), QStringLiteral("住院收入分析 (科室)")},
        {QStringLiteral("QYSRFX"), QStringLiteral("DBGridEh2"), QStringLiteral("S_ZHSRTJZY"), QStringLiteral("QYKS"),
         QStringLiteral("全院收入分析"), QStringLiteral("全院收入分析 ")},
    };
    return layouts;
}

// Turns the registration categories into the outpatient grid's columns and reports in leftOut
// those that found no place. A category's position in the kept list decides its field, and the fee
// figures follow directly after the last one.
HubOutpatientColumns BuildHubOutpatientColumns(const QList<OutpatientCategory> &categories)
{
    HubOutpatientColumns set;
    // The categories and the four fee figures after them fill the positions up to TEMP30; "其它",
    // the last category, keeps its place when others have none.
    QList<OutpatientCategory> shown = categories;
    // Positions run from 0 to 30, which makes 31, and five are reserved for fees, so 26 categories
    // fit (30 + 1 - 5).
    const int room = kLastPosition + 1 - kFeePositions;
    if (shown.size() > room) {
        const OutpatientCategory last = shown.takeLast();
        // With 28 categories the last is set aside, two more are taken off the end to leave 25,
        // and the last is put back to make 26. Prepending keeps leftOut in the original order.
        while (shown.size() > room - 1)
            set.leftOut.prepend(shown.takeLast().name);
        shown.append(last);
    }

    set.columns << hubColumn(QStringLiteral("门诊科室"), QStringLiteral("BMMC00"), 65);
    const int n = int(shown.size());
    for (int k = 0; k < n; ++k) {
        GridColumn c = hubColumn(QStringLiteral("挂号人数|") + shown.at(k).name, OutpatientPositionField(k), 35);
        // The category columns start hidden but still take up their positions, so the fee figures
        // begin at n and not at 0.
        c.visible = false;
        set.columns << c;
    }
    const QMetaType money = QMetaType::fromType<double>();
    // With n = 10 the figures after the total are read from positions 10 to 13. The total has a
    // field of its own, FYHJ00, and takes no position.
    set.columns << hubColumn(kFees + QStringLiteral("合  计"), QStringLiteral("FYHJ00"), 70, money)
                << hubColumn(kFees + QStringLiteral("医疗费用"), OutpatientPositionField(n), 70, money)
                << hubColumn(kFees + QStringLiteral("药品费用"), OutpatientPositionField(n + 1), 70, money);
    // The ratio gets no number type, so the two-decimal format is not applied to it; its alignment
    // to the right is therefore set by hand.
    GridColumn ratio = hubColumn(kFees + QStringLiteral("药品比率"), OutpatientPositionField(n + 2), 70);
    ratio.alignment = Qt::AlignRight | Qt::AlignVCenter;
    set.columns << ratio << hubColumn(kFees + QStringLiteral("人均费用"), OutpatientPositionField(n + 3), 70, money);
    return set;
}

// --- the form -----------------------------------------------------------------------------------

TFrm_CWXX::TFrm_CWXX(QWidget *parent)
    : TfrmOperateModel(parent)
    , m_outpatientRun(nullptr)
{
    // The steps depend on each other: the launch column takes captions from the actions, the runs
    // need the grids that buildWidgets creates, and connectSignals needs both buttons and actions.
    // m_outpatientRun starts on a null grid and gets its real one once DbgMZ exists.
    setObjectName(FinanceHubScreen().formName);
    setWindowTitle(QStringLiteral("财务管理"));
    createActions();
    buildWidgets();
    for (DataGrid *grid : std::as_const(m_incomeGrids))
        m_incomeRuns.append(IncomeRun(grid, IncomeVariation::FinanceHub(false)));
    m_outpatientRun = OutpatientRun(DbgMZ, OutpatientRun::Caller::FinanceHub);
    connectSignals();
}

void TFrm_CWXX::createActions()
{
    // The order is fixed, since buildLaunchColumn and connectSignals pick the actions by index: 0
    // is the hospital income analysis, 1 the outpatient fees, 5 the charge items.
    const struct {
        QLatin1String name;
        const char *caption;
    } defs[] = {
        {FinanceModule::ZH_QYSRFX, "全院收入分析"}, {FinanceModule::ZH_MZFYFX, "门诊费用分析"},
        {FinanceModule::ZH_YYJHGL, "医院稽核管理"}, {FinanceModule::ZH_PJGLXX, "票据管理信息"},
        {FinanceModule::ZH_FYCXXX, "费用冲销信息"}, {FinanceModule::ZH_SFXMFX, "收费项目分析"},
    };
    for (const auto &d : defs) {
        auto *action = new QAction(QString::fromUtf8(d.caption), this);
        action->setObjectName(d.name);
        action->setProperty("category", action->text());
        m_actions << action;
    }
}

void TFrm_CWXX::buildWidgets()
{
    auto *work = new QVBoxLayout;
    work->addWidget(buildTopBar());
    CwPage = named(new QStackedWidget(this), "CwPage");
    // The income page has to be added first: index 0 means income and 1 outpatient in
    // BitBtn1Click, SwitchAnalysisPage and gridOnShow.
    CwPage->addWidget(buildIncomePage());
    auto *outpatient = named(new QWidget(CwPage), "MZFX");
    DbgMZ = new DataGrid(QStringLiteral("DbgMZ"), outpatient);
    auto *outLayout = new QVBoxLayout(outpatient);
    outLayout->setContentsMargins(0, 0, 0, 0);
    outLayout->addWidget(DbgMZ);
    CwPage->addWidget(outpatient);
    work->addWidget(CwPage, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildLaunchColumn());
    layout->addLayout(work, 1);
}

QWidget *TFrm_CWXX::buildLaunchColumn()
{
    auto *yPage = named(new QStackedWidget(this), "yPage");
    auto *page = named(new QWidget(yPage), "YZRB");
    yPage->addWidget(page);
    auto button = [page](const char *name, const QString &caption) {
        auto *b = named(new QPushButton(caption, page), name);
        b->setMinimumHeight(36);
        return b;
    };
    eBtnZH = button("eBtnZH", m_actions.at(0)->text());
    eBtnSLTJ = button("eBtnSLTJ", QStringLiteral("全院收入统计"));
    eBtnMZ = button("eBtnMZ", m_actions.at(1)->text());
    epShadowBtn2 = button("epShadowBtn2", QStringLiteral("医院稽核管理"));
    epShadowBtn4 = button("epShadowBtn4", QStringLiteral("票据管理信息"));
    epShadowBtn3 = button("epShadowBtn3", QStringLiteral("费用冲销信息"));
    epShadowBtn1 = button("epShadowBtn1", QStringLiteral("收费项目分析"));
    epEfTrRndBtn2 = button("epEfTrRndBtn2", QStringLiteral("关闭窗口"));
    HelpStr = named(new QLabel(page), "HelpStr");
    HelpStr->setWordWrap(true);
    HelpStr->setText(QStringLiteral("全院收入分析：按科室列出各核算项目的收入。\n"
                                    "门诊费用分析：各门诊科室的挂号与费用。\n"
                                    "选择统计日期后按“统计”。"));
    auto *column = new QVBoxLayout(page);
    for (QPushButton *b : {eBtnZH, eBtnSLTJ, eBtnMZ, epShadowBtn2, epShadowBtn4, epShadowBtn3, epShadowBtn1, epEfTrRndBtn2})
        column->addWidget(b);
    column->addStretch(1);
    column->addWidget(HelpStr);
    // Narrow enough that the top bar fits beside it in the work area of a 1024×768 screen.
    yPage->setFixedWidth(128);
    return yPage;
}

QWidget *TFrm_CWXX::buildTopBar()
{
    auto *bar = new QWidget(this);
    StartD = datePicker(bar, "StartD");
    StopD = datePicker(bar, "StopD");
    StartT = named(new QTimeEdit(bar), "StartT");
    StopT = named(new QTimeEdit(bar), "StopT");
    for (QTimeEdit *t : {StartT, StopT}) {
        t->setDisplayFormat(kTime);
        // The time editors are hidden but still in use: FormShow sets them to 00:00:00 and
        // 23:59:59, and takeRangeTexts reads them, so a range covers whole days.
        t->setVisible(false);
    }
    m_orderLabel = new QLabel(QStringLiteral("显示方式"), bar);
    EcpXSFS = named(new TExpandComboBox(bar), "EcpXSFS");
    EcpXSFS->addItems({QStringLiteral("执行科室,核算项目"), QStringLiteral("核算项目,执行科室")});
    // The values pair with the items by position. ShowIncomeAnalysis tests for 1, the entry that
    // puts the department before the accounting item.
    EcpXSFS->setValues({QStringLiteral("1"), QStringLiteral("0")});
    m_orderLabel->setBuddy(EcpXSFS);
    m_branchLabel = new QLabel(QStringLiteral("分院简称"), bar);
    ECB_CWGL = named(new TExpandComboBox(bar), "ECB_CWGL");
    ECB_CWGL->setMinimumWidth(90);
    m_branchLabel->setBuddy(ECB_CWGL);
    BitBtn1 = named(new QPushButton(QStringLiteral("统计(&S)"), bar), "BitBtn1");
    BitBtn5 = named(new QPushButton(QStringLiteral("打印(&P)"), bar), "BitBtn5");
    BitBtn7 = named(new QPushButton(QStringLiteral("保存(&E)"), bar), "BitBtn7");

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("统计日期"), bar));
    row->addWidget(StartD);
    row->addWidget(StartT);
    row->addWidget(new QLabel(QStringLiteral("--"), bar));
    row->addWidget(StopD);
    row->addWidget(StopT);
    row->addWidget(m_orderLabel);
    row->addWidget(EcpXSFS);
    row->addWidget(m_branchLabel);
    row->addWidget(ECB_CWGL);
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn5);
    row->addWidget(BitBtn7);
    return bar;
}

QWidget *TFrm_CWXX::buildIncomePage()
{
    auto *page = named(new QWidget(this), "QYFX");
    SRTJ = named(new QStackedWidget(page), "SRTJ");
    for (const HubIncomeLayout &l : HubIncomeLayouts()) {
        auto *tab = new QWidget(SRTJ);
        tab->setObjectName(l.page);
        auto *grid = new DataGrid(l.gridName, tab);
        auto *tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(grid);
        SRTJ->addWidget(tab);
        m_incomeGrids << grid;
    }
    // Names and captions follow the order of HubIncomeLayouts, because connectSignals passes a
    // button's index to LayoutClick as the layout number.
    const char *names[] = {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6"};
    const QString captions[] = {QStringLiteral("门诊收入分析"), QStringLiteral("住院收入分析(病区)"),
                                QStringLiteral("住院收入分析(科室)"), QStringLiteral("全院收入分析")};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *b = named(new QPushButton(captions[i], page), names[i]);
        m_layoutButtons << b;
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SRTJ, 1);
    layout->addLayout(buttons);
    return page;
}

void TFrm_CWXX::connectSignals()
{
    // Each launch button follows the right of its module.
    const struct {
        QPushButton *button;
        QAction *action;
    } links[] = {
        {eBtnZH, m_actions.at(0)},      {eBtnSLTJ, m_actions.at(0)},     {eBtnMZ, m_actions.at(1)},
        {epShadowBtn2, m_actions.at(2)}, {epShadowBtn4, m_actions.at(3)}, {epShadowBtn3, m_actions.at(4)},
        {epShadowBtn1, m_actions.at(5)},
    };
    for (const auto &link : links) {
        QPushButton *b = link.button;
        QAction *a = link.action;
        // The state is copied once and then followed through the changed signal, so a right
        // applied later by FormShow reaches the button as well. eBtnZH and eBtnSLTJ share one
        // action and switch together.
        b->setEnabled(a->isEnabled());
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    }

    connect(eBtnZH, &QPushButton::clicked, this, &TFrm_CWXX::eBtnZHClick);
    connect(eBtnMZ, &QPushButton::clicked, this, &TFrm_CWXX::eBtnMZClick);
    connect(eBtnSLTJ, &QPushButton::clicked, this, &TFrm_CWXX::eBtnSLTJClick);
    connect(epShadowBtn2, &QPushButton::clicked, this, [this] { OpenScreenByName(ReceiptAuditScreen().formName, this, kHubScreens); });
    connect(epShadowBtn4, &QPushButton::clicked, this, [this] { OpenScreenByName(ReceiptBooksScreen().formName, this, kHubScreens); });
    connect(epShadowBtn3, &QPushButton::clicked, this, [this] { OpenScreenByName(FeeOffsetsScreen().formName, this, kHubScreens); });
    connect(epShadowBtn1, &QPushButton::clicked, this,
            [this] { OpenScreenByName(ChargeItemAnalysisScreen().formName, this, kHubScreens); });
    connect(epEfTrRndBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_CWXX::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_CWXX::BitBtn5Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFrm_CWXX::BitBtn7Click);
    // The index is captured by value, so each button keeps its own layout number after the loop
    // has ended.
    for (int layout = 0; layout < m_layoutButtons.size(); ++layout)
        connect(m_layoutButtons.at(layout), &QPushButton::clicked, this, [this, layout] { LayoutClick(layout); });

}

// Brings the hub to its starting state: rights, today's whole-day range, the first income page and
// the branch list. It raises m_buildOutpatientColumns, so that the next outpatient run asks for
// new columns.
void TFrm_CWXX::FormShow()
{
    applyRights(m_actions);
    m_buildOutpatientColumns = true;
    const QDate today = QDate::currentDate();
    StartD->setDate(today);
    StopD->setDate(today);
    EcpXSFS->setCurrentIndex(0);
    StartT->setTime(QTime(0, 0, 0));
    StopT->setTime(QTime(23, 59, 59));
    takeRangeTexts();
    SwitchAnalysisPage(0);
    SRTJ->setCurrentIndex(0);

    // Read after applyRights, which works on the actions; connectSignals has tied eBtnZH to the
    // first of them. That one right decides over running, printing and the layout buttons.
    const bool mayRun = eBtnZH->isEnabled();
    BitBtn1->setEnabled(mayRun);
    BitBtn5->setEnabled(mayRun);
    for (QPushButton *b : std::as_const(m_layoutButtons))
        b->setEnabled(mayRun);

    if (Profile().blackFontTheme == u"Y") {
        for (QPushButton *b : {eBtnZH, eBtnSLTJ, eBtnMZ, epShadowBtn1, epShadowBtn2, epShadowBtn3, epShadowBtn4}) {
            QPalette p = b->palette();
            p.setColor(QPalette::ButtonText, Qt::black);
            b->setPalette(p);
        }
        // A copy, so that adding DbgMZ leaves m_incomeGrids alone; its indexes must remain the
        // layout numbers.
        QList<DataGrid *> grids = m_incomeGrids;
        grids << DbgMZ;
        for (DataGrid *g : std::as_const(grids)) {
            QPalette p = g->palette();
            p.setColor(QPalette::Text, Qt::black);
            p.setColor(QPalette::WindowText, Qt::black);
            g->setPalette(p);
        }
    }

    ECB_CWGL->clear();
    ECB_CWGL->addItem(kAll);
    // The codes have to match the box's entries one for one. The blank belongs to 全部, and the loop
    // adds a name and its code together. If the read fails at once, 全部 remains as the sole choice.
    QStringList codes{QStringLiteral(" ")};
    ReadGuarded(QString(), [this, &codes](TfrmDB &db) {
        QSqlQuery campuses = db.open(income_sql::Campuses);
        while (campuses.next()) {
            ECB_CWGL->addItem(campuses.value(1).toString());
            codes << campuses.value(0).toString();
        }
    });
    ECB_CWGL->setValues(codes);
    ECB_CWGL->setCurrentIndex(0);
    // With one hospital the box is hidden and stays on 全部, so branchPattern gives % and no branch
    // is singled out.
    ECB_CWGL->setVisible(MultiHospital);
    m_branchLabel->setVisible(MultiHospital);
}

// Freezes the range as texts for the runs and for the printout. The outpatient run gets its times
// through the variation, which is why a new one is set each time; its callback leads back to
// buildOutpatientColumns when the run wants columns.
void TFrm_CWXX::takeRangeTexts()
{
    m_startDate = StartD->date().toString(kYmd);
    m_stopDate = StopD->date().toString(kYmd);
    m_startTime = StartT->time().toString(kTime);
    m_stopTime = StopT->time().toString(kTime);
    OutpatientVariation variation{m_startTime, m_stopTime,
                                  [this](DataGrid *grid) { return buildOutpatientColumns(grid); },
                                  &finance_sql::HubOutpatientRun};
    m_outpatientRun.setVariation(std::move(variation));
}

// The choice is recognised by the shown text 全部, not by its blank value.
QString TFrm_CWXX::branchPattern() const
{
    if (ECB_CWGL->currentText() == kAll)
        return QStringLiteral("%");
    return OutpatientCampusPattern(ECB_CWGL->currentValue());
}

void TFrm_CWXX::SwitchAnalysisPage(int page)
{
    CwPage->setCurrentIndex(page);
    // The display order applies to the income layouts alone, so it is disabled on the outpatient
    // page.
    m_orderLabel->setEnabled(page == 0);
    EcpXSFS->setEnabled(page == 0);
}

// The state is held by the buttons themselves: ShowIncomeAnalysis disables the one of the layout
// it runs and enables the others. With all of them enabled, as before the first run, the result is
// -1.
int TFrm_CWXX::shownLayout() const
{
    for (int layout = 0; layout < m_layoutButtons.size(); ++layout)
        if (!m_layoutButtons.at(layout)->isEnabled())
            return layout;
    return -1;
}

void TFrm_CWXX::BitBtn1Click()
{
    takeRangeTexts();
    // Frozen columns are released before the run; ShowIncomeAnalysis freezes them again once the
    // new columns are in place.
    for (DataGrid *grid : std::as_const(m_incomeGrids))
        grid->setFrozenColumns(0);
    if (CwPage->currentIndex() == 0) {
        ShowIncomeAnalysis(SRTJ->currentIndex());
    } else {
        ShowOutpatientAnalysis();
        m_buildOutpatientColumns = false;
    }
}

void TFrm_CWXX::LayoutClick(int layout)
{
    // Both tests are needed. After FormShow the first page is already current though nothing has
    // been run, and a click on its button must still run it. A repeated run of the same layout
    // goes through BitBtn1Click, which does not pass here.
    if (SRTJ->currentIndex() == layout && shownLayout() == layout)
        return;
    ShowIncomeAnalysis(layout);
}

// Runs one income layout in a fixed order: store the range, build the columns, then fill the rows.
// A failure in one of the first two steps returns false before the report is run.
bool TFrm_CWXX::ShowIncomeAnalysis(int layout)
{
    // Taken again here because LayoutClick arrives without passing through BitBtn1Click.
    takeRangeTexts();
    SRTJ->setCurrentIndex(layout);
    // Done before the run, so shownLayout already names this layout even if a later step fails.
    for (int l = 0; l < m_layoutButtons.size(); ++l)
        m_layoutButtons.at(l)->setEnabled(l != layout);

    const HubIncomeLayout &spec = HubIncomeLayouts().at(layout);
    const QString pattern = branchPattern();
    const bool written = RunGuarded(QString(), [&](TfrmDB &) {
        SetStatDateRangeEx(ReportKey::Income, m_startDate, m_startTime, m_stopDate, m_stopTime, pattern,
                           QStringLiteral("%"), QString(), QString(), QStringLiteral("0"));
    });
    if (!written)
        return false;

    IncomeRun &run = m_incomeRuns[layout];
    // Set at each run, since the display order may have been changed since the last one, and
    // before the columns are built.
    run.setVariation(IncomeVariation::FinanceHub(EcpXSFS->currentValue() == u"1"));
    if (!run.BuildIncomeReportColumns(spec.code))
        return false;
    const bool ran = run.RunIncomeReport(spec.runKey, spec.code);

    // Freezes the first three columns of this layout's grid and releases the others. This and the
    // widths below are applied even when the run returned false; its result is handed back at the
    // end.
    for (int l = 0; l < m_incomeGrids.size(); ++l)
        m_incomeGrids.at(l)->setFrozenColumns(l == layout ? 3 : 0);
    DataGrid *grid = m_incomeGrids.at(layout);
    const int widths[] = {80, 100, 140};
    for (int c = 0; c < 3 && c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, widths[c]);
    return ran;
}

bool TFrm_CWXX::ShowOutpatientAnalysis()
{
    // The outpatient run takes the trimmed branch code itself, or an empty text for 全部, where the
    // income run takes the pattern from branchPattern.
    const QString code = ECB_CWGL->currentText() == kAll ? QString() : ECB_CWGL->currentValue().trimmed();
    // FormShow raises the flag and BitBtn1Click lowers it after an outpatient run, so later clicks
    // do not ask for a rebuild.
    m_outpatientRun.setRebuildPending(m_buildOutpatientColumns);
    return m_outpatientRun.Load(m_startDate, m_stopDate, code);
}

// Called back by the outpatient run through the variation set in takeRangeTexts. When the
// categories cannot be read it returns false and leaves the grid's columns as they were.
bool TFrm_CWXX::buildOutpatientColumns(DataGrid *grid)
{
    QList<OutpatientCategory> categories;
    if (!ReadGuarded(QString(), [&categories](TfrmDB &db) {
            QSqlQuery q = db.open(finance_sql::HubCategories);
            while (q.next())
                categories.append({q.value(0).toInt(), q.value(1).toString()});
        }))
        return false;
    const HubOutpatientColumns set = BuildHubOutpatientColumns(categories);
    if (!set.leftOut.isEmpty())
        ShowWarning(QStringLiteral("挂号类别“%1”没有单独的列！").arg(set.leftOut.join(QStringLiteral("、"))));
    // Released before the column set is replaced, so no frozen count from the old set is applied
    // to the new one.
    grid->setFrozenColumns(0);
    grid->setColumns(set.columns);
    return true;
}

// Gives the grid to print or save and its two names. On the income page before any run it returns
// null and leaves both names as the caller passed them, so callers must check the pointer.
DataGrid *TFrm_CWXX::gridOnShow(QString *reportName, QString *saveName) const
{
    if (CwPage->currentIndex() == 1) {
        *reportName = *saveName = QStringLiteral("门诊费用分析");
        return DbgMZ;
    }
    const int layout = shownLayout();
    if (layout < 0)
        return nullptr;
    *reportName = HubIncomeLayouts().at(layout).reportName;
    *saveName = HubIncomeLayouts().at(layout).saveName;
    return m_incomeGrids.at(layout);
}

// The range is the one stored by the last takeRangeTexts, not what the pickers show now, so moving
// a picker after a run does not change the heading. The date in the footer is the day of printing.
GridReportTexts TFrm_CWXX::printTexts() const
{
    GridReportTexts texts;
    QString reportName, saveName;
    gridOnShow(&reportName, &saveName);
    texts.title = HospitalName + reportName;
    texts.subtitle = QStringLiteral("日期:") + m_startDate + u' ' + m_startTime + QStringLiteral("--") + m_stopDate + u' '
                     + m_stopTime;
    texts.footer = QStringLiteral("操作员:") + CurUserName + QStringLiteral("     打印日期：")
                   + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    return texts;
}

void TFrm_CWXX::BitBtn5Click()
{
    QString reportName, saveName;
    const DataGrid *grid = gridOnShow(&reportName, &saveName);
    if (!grid)
        return;
    PrintGridReport(grid->printSource(), printTexts(), this);
}

void TFrm_CWXX::BitBtn7Click()
{
    QString reportName, saveName;
    const DataGrid *grid = gridOnShow(&reportName, &saveName);
    // Before any run the grid of the page on show is saved as it stands.
    if (!grid)
        grid = m_incomeGrids.at(SRTJ->currentIndex());
    GridReportTexts texts;
    // saveName is empty when gridOnShow found no layout; the title then comes from the income page
    // on show, matching the grid chosen above.
    texts.title = HospitalName + (saveName.isEmpty() ? HubIncomeLayouts().at(SRTJ->currentIndex()).saveName : saveName);
    PrintGridReport(grid->printSource(), texts, this);
}

void TFrm_CWXX::eBtnSLTJClick()
{
    // Any setting other than 1, an empty one included, opens frm_sltj.
    OpenScreenByName(StatSetting::ZH_QYTJ == u"1" ? QStringLiteral("frm_sltj_hz") : QStringLiteral("frm_sltj"), this, kHubScreens);
}
