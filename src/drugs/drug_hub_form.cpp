/*
 * Runs the drug management hub: a column of launch buttons that open other statistics screens,
 * beside an outpatient prescription analysis with its own grid. Launching goes mostly through
 * named actions whose enabled state is set from the user's rights in FormShow, and some launches
 * first ask for a reviewer. An analysis run stores the date range and key on the server, loads the
 * grid, derives an amount threshold from the whole hospital's row, removes its scratch row and
 * writes a log entry. The date texts and the threshold kept from a run feed the drill-downs opened
 * from the grid.
 */
#include "drugs/drug_hub_form.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "controls/date_routines.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "drugs/prescription_list_form.h"
#include "drugs/reviewer_chains.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/drug_state.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/prescription_filter.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// action is the object name by which action() finds the entry, so a renamed entry needs its
// lookups renamed too. caption is UTF-8 and is decoded when the QAction is made.
struct LaunchEntry {
    const char *action;
    const char *caption;
};

// The module actions of the hub (AT_YP) with their captions.
const LaunchEntry kActions[] = {
    {"ZH_MZCFFX", "门 诊 处 方 分 析"},  {"ZH_YKJXC", "药库进销存统计"},     {"ZH_YFJXC", "药房]进销存统计"},
    {"ZH_YFYPSR", "药房药品收入统计"},   {"ZH_YPXHPM", "药 品 消 耗 排 名"}, {"ZH_TYXX", "退 药 信 息 统 计"},
    {"ZH_TXYPXXTJ", "特殊药品信息统计"}, {"ZH_YPXHMX", "药品消耗明细"},      {"ZH_YPSSPMTJ", "药品双十排名统计"},
};

// Lists the columns by field name: the department, five figures for each of four prescription
// groups, four extra ones for the first group and the hidden department number, 1 + 20 + 4 + 1 =
// 26 in all. A figure's title is prefixed with its group and a bar, as in 西药处方|处方数. applySettings
// calls this again for a fresh set and then applies the visibility settings to it.
QList<GridColumn> analysisColumns()
{
    const auto amount = [](const char *field, const QString &title) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = title;
        c.displayFormat = QStringLiteral("####0.00");
        return c;
    };
    const auto plain = [](const char *field, const QString &title) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = title;
        c.displayFormat = QStringLiteral("0");
        return c;
    };
    const auto average = [](const char *field, const QString &title) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = title;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    QList<GridColumn> columns;
    GridColumn dept;
    dept.fieldName = QStringLiteral("BMMC00");
    dept.title = QStringLiteral("科  室");
    dept.width = 110;
    columns << dept;
    const struct {
        const char *prefix;
        QString group;
        const char *count, *amount, *avg, *max, *min;
    } groups[] = {
        {"ALL", QStringLiteral("所有处方"), "ALLCFS", "ALLCFJ", "ALLPJJ", "ALLZDC", "ALLZXC"},
        {"XY", QStringLiteral("西药处方"), "XYCFSL", "XYCFJE", "XYPJJE", "XYZDCF", "XYZXCF"},
        {"CY", QStringLiteral("成药处方"), "CYCFSL", "CYCFJE", "CYPJJE", "CYZDCF", "CYZXCF"},
        {"ZY", QStringLiteral("中药处方"), "ZYCFSL", "ZYCFJE", "ZYPJJE", "ZYZDCF", "ZYZXCF"},
    };
    for (const auto &g : groups) {
        const QString t = g.group + u'|';
        columns << plain(g.count, t + QStringLiteral("处方数")) << amount(g.amount, t + QStringLiteral("处方金额"))
                << average(g.avg, t + QStringLiteral("平均金额")) << amount(g.max, t + QStringLiteral("最大处方"))
                << amount(g.min, t + QStringLiteral("最小处方"));
        // The antibiotic and injection figures exist for the all-prescriptions group alone. One
        // GridColumn is reused, which works because both its field and its title are overwritten
        // before each append copies it.
        if (qstrcmp(g.prefix, "ALL") == 0) {
            GridColumn c;
            for (const auto &[field, title] : {std::pair{"MXCFS0", "抗生素处方数"}, std::pair{"MXJE00", "抗生素处方金额"},
                                               std::pair{"MXCFS1", "注射剂处方数"}, std::pair{"MXJE01", "注射剂处方金额"}}) {
                c.fieldName = QLatin1String(field);
                c.title = t + QString::fromUtf8(title);
                columns << c;
            }
        }
    }
    // Hidden but needed: BtnSumClick and OpenLargestList look this field up to recognise the whole
    // hospital's row, numbered 0.
    GridColumn number;
    number.fieldName = QStringLiteral("BMBH00");
    number.visible = false;
    columns << number;
    return columns;
}

void showFields(QList<GridColumn> &columns, const QStringList &fields, bool visible)
{
    for (GridColumn &c : columns) {
        if (fields.contains(c.fieldName))
            c.visible = visible;
    }
}

// The prescription drill-down behind the ZH_YPMZCFFXSH reviewer: the threshold list of the
// hub's pickers from the hub's threshold.
void OpenThresholdList(TFrm_Ypxx *hub)
{
    int id = -1;
    QString name;
    // check fills id and name. When it refuses, the hub is activated again and no list is opened.
    if (!drugReviewerService().check(QStringLiteral("身份验证"), QStringLiteral("审核人"),
                                     QStringLiteral("ZH_YPMZCFFXSH"), id, name)) {
        hub->FormActivate();
        return;
    }
    // The reviewer is recorded before the list form is created and queried, so the form finds it
    // already set.
    CfmxReviewerId = id;
    CfmxReviewerName = name;
    auto *form = new TFrm_cfmx;
    form->startPicker()->setDate(hub->startPicker()->date());
    form->stopPicker()->setDate(hub->stopPicker()->date());
    form->thresholdEdit()->setText(QString::number(hub->amountThreshold()));
    form->BtnQueryClick();
    ShowDrillDown(hub, form);
}

// The largest prescriptions of the focused row (a department, or "0" the whole hospital) over
// the last run's dates, matched by the row's largest amount of each category as the analysis
// returned them (exact decimal texts). The whole hospital's range is on the entry date.
void OpenLargestList(TFrm_Ypxx *hub)
{
    DataGrid *grid = hub->grid();
    const int row = grid->currentRow();
    if (row < 0 || row >= grid->rowCount())
        return;
    // Cells are passed on as trimmed text and not as double, since a rounded amount would no
    // longer match.
    const auto field = [grid, row](const char *name) {
        return grid->value(row, grid->findColumn(QLatin1String(name))).toString().trimmed();
    };
    const QString department = field("BMBH00");
    PrescriptionListFilter filter;
    filter.start = hub->startDateText();
    filter.stop = hub->stopDateText();
    // A row numbered 0 gives byEntryDate = true and an empty department; a row numbered 12 gives
    // false and department 12.
    filter.byEntryDate = department == u"0";
    filter.department = department == u"0" ? QString() : department;
    filter.westernAmount = field("XYZDCF");
    filter.patentAmount = field("CYZDCF");
    filter.herbalAmount = field("ZYZDCF");
    filter.caption = field("BMMC00") + QStringLiteral("的最大处方明细");
    auto *form = new TFrm_zdcfmx;
    form->OpenPrescriptions(filter);
    ShowDrillDown(hub, form);
}

}  // namespace

TFrm_Ypxx::TFrm_Ypxx(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(DrugHubScreen().formName);
    setWindowTitle(QStringLiteral("药品管理"));
    // Order matters: buildWidgets dereferences the actions by name, and connectSignals needs both
    // the actions and the named buttons.
    createActions();
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
    bindFormKey(Qt::Key_Return, [this] { focusNextChild(); });
    bindFormKey(Qt::Key_Enter, [this] { focusNextChild(); });
}

void TFrm_Ypxx::createActions()
{
    for (const LaunchEntry &e : kActions) {
        auto *a = new QAction(QString::fromUtf8(e.caption), this);
        a->setObjectName(QLatin1String(e.action));
        AT_YP << a;
    }
}

// Returns null for an unknown name. The callers in this class use the result unchecked, so a name
// passed here must be listed in kActions.
QAction *TFrm_Ypxx::action(const QString &name) const
{
    for (QAction *a : AT_YP) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// findChild searches the whole tree, so the buttons are still found after the launch layout has
// moved them under its column widget.
QPushButton *TFrm_Ypxx::button(const QString &name) const { return findChild<QPushButton *>(name); }

// Without a bound action the button does nothing yet: connectSignals finds it by name and attaches
// its click. With one, both start enabled, so following the changed signal is enough to keep them
// in step. The second connection has the button as its context and ends with it.
QPushButton *TFrm_Ypxx::launchButton(const QString &name, const QString &caption, QAction *bound)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setMinimumHeight(34);
    if (bound) {
        // The button follows its action's enabled state and runs it.
        connect(b, &QPushButton::clicked, bound, &QAction::trigger);
        connect(bound, &QAction::changed, b, [b, bound] { b->setEnabled(bound->isEnabled()); });
    }
    m_launchButtons << b;
    return b;
}

void TFrm_Ypxx::buildWidgets()
{
    auto *column = new QWidget(this);
    auto *launch = new QVBoxLayout(column);
    launch->addWidget(launchButton(QStringLiteral("BtnCF"), action(QStringLiteral("ZH_MZCFFX"))->text(),
                                   action(QStringLiteral("ZH_MZCFFX"))));
    launch->addWidget(launchButton(QStringLiteral("BtnZY"), action(QStringLiteral("ZH_YKJXC"))->text(),
                                   action(QStringLiteral("ZH_YKJXC"))));
    launch->addWidget(launchButton(QStringLiteral("epShadowBtn3"), QStringLiteral("药房进销存统计"),
                                   action(QStringLiteral("ZH_YFJXC"))));
    launch->addWidget(launchButton(QStringLiteral("epShadowBtn5"), action(QStringLiteral("ZH_YFYPSR"))->text(),
                                   action(QStringLiteral("ZH_YFYPSR"))));
    launch->addWidget(launchButton(QStringLiteral("epShadowBtn4"), action(QStringLiteral("ZH_YPXHPM"))->text(),
                                   action(QStringLiteral("ZH_YPXHPM"))));
    // No action of its own: available whenever shown; the reviewer chain behind it is the guard.
    launch->addWidget(launchButton(QStringLiteral("epShadowBtn6"), QStringLiteral("药品(按月)消耗排名"), nullptr));
    launch->addWidget(launchButton(QStringLiteral("epShadowBtn2"), action(QStringLiteral("ZH_TYXX"))->text(),
                                   action(QStringLiteral("ZH_TYXX"))));
    launch->addWidget(launchButton(QStringLiteral("epshdwbtnTSYPXXTJ"), action(QStringLiteral("ZH_TXYPXXTJ"))->text(),
                                   action(QStringLiteral("ZH_TXYPXXTJ"))));
    launch->addWidget(launchButton(QStringLiteral("epShadowBtnYPSSTJ"), QStringLiteral("药品双十排名统计"),
                                   action(QStringLiteral("ZH_YPSSPMTJ"))));
    launch->addWidget(launchButton(QStringLiteral("epEfTrRndBtn2"), QStringLiteral("关闭窗口"), nullptr));
    auto *scrollText = new QScrollArea(column);
    scrollText->setObjectName(QStringLiteral("ScrollText"));
    launch->addWidget(scrollText, 1);

    StartD = new QDateEdit(this);
    StartD->setObjectName(QStringLiteral("StartD"));
    StopD = new QDateEdit(this);
    StopD->setObjectName(QStringLiteral("StopD"));
    for (QDateEdit *d : {StartD, StopD}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    BtnSum = new QPushButton(QStringLiteral("统计(&S)"), this);
    BtnSum->setObjectName(QStringLiteral("BtnSum"));
    // BtnSum and BtnCF trigger the same action, so one right governs both, and FormShow can read
    // that right from BtnSum.
    connect(BtnSum, &QPushButton::clicked, action(QStringLiteral("ZH_MZCFFX")), &QAction::trigger);
    connect(action(QStringLiteral("ZH_MZCFFX")), &QAction::changed, BtnSum,
            [this] { BtnSum->setEnabled(action(QStringLiteral("ZH_MZCFFX"))->isEnabled()); });
    BitBtn1 = new QPushButton(QStringLiteral("打印(&P)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(analysisColumns());
    DBGridEh1->setFrozenColumns(1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期"), this));
    bar->addWidget(StartD);
    bar->addWidget(new QLabel(QStringLiteral("--"), this));
    bar->addWidget(StopD);
    bar->addWidget(BtnSum);
    bar->addWidget(BitBtn1);
    bar->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(DBGridEh1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(column);
    layout->addLayout(right, 1);
}

void TFrm_Ypxx::connectSignals()
{
    connect(action(QStringLiteral("ZH_MZCFFX")), &QAction::triggered, this, &TFrm_Ypxx::BtnSumClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Ypxx::BitBtn1Click);
    // form is captured by value because the connection outlives this call, and the helper with it.
    const auto opens = [this](const char *name, const QString &form) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, [this, form] { OpenByName(form); });
    };
    opens("ZH_YKJXC", QStringLiteral("frmYK_JCCYB"));
    opens("ZH_YFJXC", QStringLiteral("Frm_yfsrtj"));
    opens("ZH_YFYPSR", QStringLiteral("frmYF_BQSLTJ"));
    opens("ZH_TYXX", QStringLiteral("frm_tycx"));
    connect(action(QStringLiteral("ZH_YPXHPM")), &QAction::triggered, this,
            [this] { SalesRankingClick(QStringLiteral("Frm_Ypsh")); });
    connect(button(QStringLiteral("epShadowBtn6")), &QPushButton::clicked, this,
            [this] { SalesRankingClick(QStringLiteral("Frm_Ypsh_YS")); });
    connect(action(QStringLiteral("ZH_TXYPXXTJ")), &QAction::triggered, this, &TFrm_Ypxx::SpecialDrugsClick);
    connect(action(QStringLiteral("ZH_YPSSPMTJ")), &QAction::triggered, this, &TFrm_Ypxx::TopNClick);
    connect(button(QStringLiteral("epEfTrRndBtn2")), &QPushButton::clicked, this, &QWidget::close);

    auto *largest = new QAction(QStringLiteral("最大处方明细"), DBGridEh1);
    largest->setObjectName(QStringLiteral("N1"));
    connect(largest, &QAction::triggered, this, [this] { OpenLargestList(this); });
    // The frozen department column may have a view of its own, so menu and double click are
    // attached to both views; a null one is skipped. The single QAction belongs to the grid and is
    // shared by the views.
    for (QTableView *view : {DBGridEh1->view(), DBGridEh1->frozenView()}) {
        if (!view)
            continue;
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addAction(largest);
        connect(view, &QTableView::doubleClicked, this, [this] { OpenThresholdList(this); });
    }
}

void TFrm_Ypxx::FormShow()
{
    // Rights come first, because the lines below read enabled states that applyRights has set.
    // ZH_YPXHMX has no button here; its enabled state is handed on through DrugDetailRight as Y or
    // N.
    applyRights(AT_YP);
    DrugDetailRight = action(QStringLiteral("ZH_YPXHMX"))->isEnabled() ? QStringLiteral("Y") : QStringLiteral("N");

    StartD->setDate(QDate::currentDate());
    ReadGuarded(QString(), [this](TfrmDB &) { SetPickerToTomorrow(StopD); });
    // Taken after both pickers are set, so the kept texts start out in agreement with them.
    m_startDateText = StartD->date().toString(kYmd);
    m_stopDateText = StopD->date().toString(kYmd);
    m_amountThreshold = 100;

    // The grid and its print button follow the analysis right, which has reached BtnSum through
    // the action's changed signal.
    const bool analysis = BtnSum->isEnabled();
    BitBtn1->setEnabled(analysis);
    DBGridEh1->setEnabled(analysis);
    applySettings();
}

// Can be applied repeatedly: the buttons go back to a default palette when the black theme is off,
// and visibility is set both ways. For the two column settings, any value other than N shows the
// columns, an empty one included.
void TFrm_Ypxx::applySettings()
{
    const bool black = Profile().blackFontTheme == u"Y";
    for (const char *name : {"BtnCF", "BtnZY", "epShadowBtn3", "epShadowBtn5", "epShadowBtn4", "epShadowBtn2"}) {
        QPalette p = button(QLatin1String(name))->palette();
        if (black)
            p.setColor(QPalette::ButtonText, Qt::black);
        button(QLatin1String(name))->setPalette(black ? p : QPalette());
    }
    DBGridEh1->setTitleFontColor(black ? QColor(Qt::black) : QColor());
    button(QStringLiteral("epShadowBtn6"))->setVisible(StatSetting::ZH_YPXSGS != u"0");
    const bool hideSpecial = SysParameterValue(Param::ZH_TSYPSSPMTJSFYC) == u"Y";
    button(QStringLiteral("epshdwbtnTSYPXXTJ"))->setVisible(!hideSpecial);
    button(QStringLiteral("epShadowBtnYPSSTJ"))->setVisible(!hideSpecial);

    const QStringList antibiotics{QStringLiteral("MXCFS0"), QStringLiteral("MXJE00")};
    const QStringList injections{QStringLiteral("MXCFS1"), QStringLiteral("MXJE01")};
    const bool showAntibiotics = StatSetting::ZH_YPGL_MZCFFX_KSS != u"N";
    const bool showInjections = StatSetting::ZH_YPGL_MZCFFX_ZSJ != u"N";
    // Before the first query the whole column set can be replaced. Once a query is loaded, only
    // visibility is changed in place, so the loaded grid is not rebuilt.
    if (!DBGridEh1->hasQuery()) {
        QList<GridColumn> columns = analysisColumns();
        showFields(columns, antibiotics, showAntibiotics);
        showFields(columns, injections, showInjections);
        DBGridEh1->setColumns(columns);
        return;
    }
    for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
        const QString field = DBGridEh1->fieldName(c);
        if (antibiotics.contains(field))
            DBGridEh1->setColumnVisible(c, showAntibiotics);
        else if (injections.contains(field))
            DBGridEh1->setColumnVisible(c, showInjections);
    }
}

// Rounds the average western prescription amount up to a multiple of 50. With 12340 over 100
// prescriptions, 12340 / 5000 = 2.468 becomes 3, giving 150; an average of exactly 100 stays 100.
// A count of 0 returns 100 and so avoids the division; an amount of 0 with a count above 0 returns
// 0.
double TFrm_Ypxx::AmountThresholdOf(double westernAmount, double westernCount)
{
    if (westernCount == 0)
        return 100;
    return std::ceil(westernAmount / (westernCount * 50)) * 50;
}

void TFrm_Ypxx::BtnSumClick()
{
    StatLogOperator = QStringLiteral("登录人：") + CurUserName + u'(' + CurUserId + QStringLiteral(");");
    StatLogReason.clear();
    // Fixed once per run: the server, the log entry and the largest-prescription list all use
    // these texts, even if the pickers are changed afterwards.
    m_startDateText = StartD->date().toString(kYmd);
    m_stopDateText = StopD->date().toString(kYmd);
    const QString key = ReportKey::PrescriptionAnalysis;

    // The dates and then the key are placed on the server first, because the analysis statement
    // below is opened without bound values. A failure in any step up to the loading ends the run
    // before the threshold is recomputed or the log written.
    if (!RunGuarded(QString(), [&](TfrmDB &) { SetStatDateRange(key, m_startDateText, m_stopDateText, QString()); }))
        return;
    if (!ReadGuarded(QString(), [&](TfrmDB &) { SetZhcxPackageValue(QStringLiteral("FLAG"), key); }))
        return;
    if (!ReadGuarded(QString(), [this](TfrmDB &) {
            DBGridEh1->openQuery(drugs_sql::PrescriptionAnalysis);
            // The rows must be complete before the loop below searches them and before another
            // statement is sent.
            DBGridEh1->finishLoading();
        }))
        return;

    // The threshold follows the whole hospital's row.
    m_amountThreshold = 100;
    GridModel *rows = DBGridEh1->model();
    const int number = DBGridEh1->findColumn(QStringLiteral("BMBH00"));
    const int count = DBGridEh1->findColumn(QStringLiteral("XYCFSL"));
    const int amount = DBGridEh1->findColumn(QStringLiteral("XYCFJE"));
    // Stops at the first row numbered 0. Without such a row the threshold stays 100.
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (rows->value(r, number).toString().trimmed() == u"0") {
            m_amountThreshold = AmountThresholdOf(rows->value(r, amount).toDouble(), rows->value(r, count).toDouble());
            break;
        }
    }

    // Comes after the rows are loaded, when the run's scratch row is no longer needed. The result
    // is not tested, so the log entry is written either way.
    RunGuarded(QString(), [&](TfrmDB &db) {
        db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), StatFlag(key)}});
    });
    StatLogMenuName = QStringLiteral("门诊处方分析");
    StatLogConditions = QStringLiteral("日期：") + m_startDateText + u'至' + m_stopDateText + u';';
    WriteStatLog(StatLogMenuName, StatLogOperator, StatLogConditions, StatLogReason);
}

void TFrm_Ypxx::BitBtn1Click()
{
    // An opened query without rows is refused in the same way as a grid that has had no run.
    if (!DBGridEh1->hasQuery() || DBGridEh1->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有统计数据，不能打印！"));
        return;
    }
    try {
        GridReportTexts texts;
        texts.title = QStringLiteral("门诊处方分析表");
        texts.subtitle = QStringLiteral("日期:") + StartD->date().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("--")
            + StopD->date().toString(QStringLiteral("yyyy.MM.dd"));
        PreviewGridOwnPrint(DBGridEh1, texts, this);
    } catch (const std::exception &) {
        ShowInfo(QStringLiteral("打印机出错！"));
    }
}

void TFrm_Ypxx::SalesRankingClick(const QString &formName)
{
    // The callback must be in place before the check is called, since the check may use it to
    // bring the hub back. The form opens only on a true result. SpecialDrugsClick and TopNClick
    // follow the same pattern with their own check and form.
    DrugReviewChecks checks;
    checks.reactivate = [this] { FormActivate(); };
    if (checks.salesRanking())
        OpenByName(formName);
}

void TFrm_Ypxx::SpecialDrugsClick()
{
    DrugReviewChecks checks;
    checks.reactivate = [this] { FormActivate(); };
    if (checks.specialDrugs())
        OpenByName(QStringLiteral("frmYK_TSYPXXTJ"));
}

void TFrm_Ypxx::TopNClick()
{
    DrugReviewChecks checks;
    checks.reactivate = [this] { FormActivate(); };
    if (checks.topN())
        OpenByName(QStringLiteral("frmZH_YPSSPMTJ"));
}

// The launches by form name in this class all end here, so the rootModelsInFrame option holds for
// each of them.
void TFrm_Ypxx::OpenByName(const QString &formName)
{
    OpenScreenByName(formName, this, {.rootModelsInFrame = true});
}
