/*
 * Shows one indicator over a date range as a line or bar chart, chosen from a tree of indicators
 * and a day, week, month or year-on-year view. Open leaves the request in the two globals and
 * activates the single form; FormActivate reads them, sets the view and start date, and selects
 * the matching tree node. Button1Click then takes the dates and the leaf's codes and picks a
 * statement, and openSeries reads the points into m_points, from which drawSeries fills both
 * charts. FormShow must run before the first activation, because it sets the dates and labels the
 * rest relies on.
 */
#include "daily_report/trend_chart_form.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "daily_report/bed_section.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/indicator_panel.h"
#include "data/data_module.h"
#include "data/exact_number.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

// The request outlives the call that made it: each later activation of the form reads it again and
// charts the same indicator.
QString TrendIndicatorName;
// One digit from "0" to "3", in the order of periodButton: day, week, month, year on year. Opening
// without a kind keeps the last one set.
QString CurveKind = QStringLiteral("0");

namespace {

// Goes null by itself when the form is destroyed, so Instance() gives no dangling pointer after a
// close.
QPointer<Tfrm_rbzst> g_instance;

const QString kFormName = QStringLiteral("frm_rbzst");
const QString kDateFormat = QStringLiteral("yyyyMMdd");

// Group and name hold Chinese text and are decoded as UTF-8; the two codes are plain ASCII.
TrendLeaf leaf(const char *group, const char *name, const char *day, const char *period, bool restricted = false)
{
    return {QString::fromUtf8(group), QString::fromUtf8(name), QLatin1String(day), QLatin1String(period), restricted};
}

}  // namespace

// `day` is the code for the daily view and `period` the number for the other three. A day code
// starting with D goes to OpenIndicatorQuery, any other is a stored number; an empty period means
// the leaf has no chart outside the daily view. Leaves of one group must stay together, since
// buildWidgets starts a new group node whenever the group changes, and names must stay unique,
// since Button1Click takes the first match.
const QList<TrendLeaf> &trendLeaves()
{
    // The tree in its order; "门诊平均金额" is the leaf the indicator menu already names.
    static const QList<TrendLeaf> leaves{
        leaf("全院", "全院收入", "0034", "0034"),
        leaf("全院", "手术例数", "0031", "0031"),
        leaf("全院", "全院医疗收入", "D1", "1001"),
        leaf("全院", "全院医疗比率", "D2", "1002"),
        leaf("全院", "全院药品收入", "D3", "1003"),
        leaf("全院", "全院药品比率", "D4", "1004"),
        leaf("全院", "全院除中草药药品比率", "D5", ""),
        leaf("门诊", "门诊收入", "0016", "0016"),
        leaf("门诊", "门诊挂号数", "0001", "0001"),
        leaf("门诊", "门诊次均费用", "D6", "1005", true),
        leaf("门诊", "门诊医疗收入", "D7", "1006"),
        leaf("门诊", "门诊医疗比率", "D8", "1007"),
        leaf("门诊", "门诊药品收入", "0017", "0017"),
        leaf("门诊", "门诊药品比率", "D9", "1008"),
        leaf("门诊", "门诊收预交金", "DEP_IN", "1021", true),
        leaf("门诊", "门诊预交金余额", "DEP_BAL", "1022", true),
        leaf("门诊", "门诊人数", "D10", "1009"),
        leaf("门诊", "门诊急诊人数", "0002", "0002"),
        leaf("门诊", "门诊处方总额", "0004", "0004"),
        leaf("门诊", "门诊处方数量", "0003", "0003"),
        leaf("门诊", "门诊最大处方", "0005", "0005"),
        leaf("门诊", "门诊平均金额", "D23", "1010"),
        leaf("门诊", "门诊中药数量", "0020", "0020"),
        leaf("门诊", "门诊中药金额", "0021", "0021"),
        leaf("门诊", "门诊中药比率", "D11", "1011"),
        leaf("门诊", "门诊成药数量", "0022", "0022"),
        leaf("门诊", "门诊成药金额", "0023", "0023"),
        leaf("门诊", "门诊医保支付", "0024", "0024"),
        leaf("门诊", "门诊医保比率", "D12", "1012"),
        leaf("门诊", "门诊除中草药药品比率", "D13", ""),
        leaf("住院", "住院收入", "0018", "0018"),
        leaf("住院", "在院人数", "D14", "0033"),
        leaf("住院", "住院日均费用", "D15", "1014", true),
        leaf("住院", "住院医疗收入", "D16", "1015"),
        leaf("住院", "住院医疗比率", "D17", "1016"),
        leaf("住院", "住院药品收入", "0019", "0019"),
        leaf("住院", "住院药品比率", "D18", "1017"),
        leaf("住院", "入院人数", "0007", "0007"),
        leaf("住院", "出院人数", "0008", "0008"),
        leaf("住院", "转科人数", "0010", "0010"),
        leaf("住院", "在院留观人数", "0035", "0035"),
        leaf("住院", "病区人数", "0013", "0013"),
        leaf("住院", "请假人数", "0012", "0012"),
        leaf("住院", "包床数", "0015", "0015"),
        leaf("住院", "病区出院登记人数", "0011", "0011"),
        leaf("住院", "占用床数", "D19", "1018"),
        leaf("住院", "开放床数", "0026", "0026"),
        leaf("住院", "实际床数", "0037", "0037"),
        leaf("住院", "病床使用率(编制)", "D20", "1019"),
        leaf("住院", "病床使用率(实际)", "D20R", ""),
        leaf("住院", "出院者占用床日数", "0027", "0027"),
        leaf("住院", "平均住院日", "D21", "1020"),
        leaf("住院", "住院患者人均费用", "0028", "0028", true),
        leaf("住院", "住院预收款", "0029", "0029"),
        leaf("住院", "住院未结费用", "0030", "0030"),
        leaf("住院", "住院除中草药药品比率", "D22", ""),
    };
    return leaves;
}

// Gives the indicator numbers a formula is worked out from; OpenIndicatorQuery joins them with
// commas for the statement. The occupied-bed formulas depend on the switch, the others come from
// the table, and an unknown code gives an empty list.
QStringList TrendFormulaParts(const QString &formula, const QString &bedSwitch)
{
    // An empty switch counts as "0". For D20, "0" gives 0013, 0015, 0035 and 0026, while "1" gives
    // 0033, 0035 and 0026.
    const QStringList occupied = bedSwitch.left(1) == u"0" || bedSwitch.isEmpty()
                                     ? QStringList{QStringLiteral("0013"), QStringLiteral("0015"), QStringLiteral("0035")}
                                     : QStringList{QStringLiteral("0033"), QStringLiteral("0035")};
    // Can be static because nothing in it depends on the switch; D19, D20 and D20R do, so they are
    // handled below instead.
    static const QHash<QString, QStringList> parts{
        {QStringLiteral("D1"), {"0016", "0018", "0017", "0019"}},
        {QStringLiteral("D2"), {"0016", "0018", "0017", "0019"}},
        {QStringLiteral("D3"), {"0017", "0019"}},
        {QStringLiteral("D4"), {"0016", "0018", "0017", "0019"}},
        {QStringLiteral("D5"), {"0016", "0018", "0017", "0019", "0038", "0039"}},
        {QStringLiteral("D6"), {"0016", "0001"}},
        {QStringLiteral("D7"), {"0016", "0017"}},
        {QStringLiteral("D8"), {"0016", "0017"}},
        {QStringLiteral("D9"), {"0016", "0017"}},
        {QStringLiteral("D10"), {"0001", "0002"}},
        {QStringLiteral("D11"), {"0020", "0003"}},
        {QStringLiteral("D12"), {"0025", "0001"}},
        {QStringLiteral("D13"), {"0017", "0038", "0016"}},
        {QStringLiteral("D14"), {"0012", "0013"}},
        {QStringLiteral("D15"), {"0018", "0012", "0013"}},
        {QStringLiteral("D16"), {"0018", "0019"}},
        {QStringLiteral("D17"), {"0018", "0019"}},
        {QStringLiteral("D18"), {"0018", "0019"}},
        {QStringLiteral("D21"), {"0027", "0008"}},
        {QStringLiteral("D22"), {"0019", "0039", "0018"}},
        {QStringLiteral("D23"), {"0004", "0003"}},
    };
    if (formula == u"D19")
        return occupied;
    if (formula == u"D20")
        return occupied + QStringList{QStringLiteral("0026")};
    if (formula == u"D20R")
        return occupied + QStringList{QStringLiteral("0037")};
    return parts.value(formula);
}

// Changes the wording shown and nothing else: the query still follows the leaf's own name. In mode
// "M" the two bed-use rates trade labels, so the leaf named 病床使用率(编制) reads 病床使用率(实际).
QString TrendLeafLabel(const QString &name, const QString &bedLabelMode)
{
    if (bedLabelMode != u"M")
        return name;
    // Looked up by the leaf's own name, not by the label on screen; otherwise a second pass would
    // swap the two rates back.
    static const QHash<QString, QString> relabelled{
        {QStringLiteral("开放床数"), QStringLiteral("实际开放床数")},
        {QStringLiteral("实际床数"), QStringLiteral("编制床数")},
        {QStringLiteral("病床使用率(编制)"), QStringLiteral("病床使用率(实际)")},
        {QStringLiteral("病床使用率(实际)"), QStringLiteral("病床使用率(编制)")},
    };
    return relabelled.value(name, name);
}

// --- the form ---------------------------------------------------------------------------------

Tfrm_rbzst::Tfrm_rbzst(QWidget *parent) : QWidget(parent)
{
    // The same name is what Open passes to OpenDrillDownScreen.
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("指标走势图"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWidgets();
    connectSignals();
    // Registered last, once the widgets exist, so Instance() does not return a half-built form.
    g_instance = this;
}

Tfrm_rbzst::~Tfrm_rbzst()
{
    // Clears the pointer only if it still refers to this form, so a newer form's registration is
    // left alone.
    if (g_instance == this)
        g_instance = nullptr;
}

Tfrm_rbzst *Tfrm_rbzst::Instance() { return g_instance.data(); }

Tfrm_rbzst *Tfrm_rbzst::Open(QWidget *from, const QString &indicatorName, const QString &curveKind)
{
    // Set before the other Open runs, because that call may chart the request before it returns.
    CurveKind = curveKind;
    return Open(from, indicatorName);
}

Tfrm_rbzst *Tfrm_rbzst::Open(QWidget *from, const QString &indicatorName)
{
    // Must come first: opening or activating the form below can already lead to FormActivate,
    // which reads this name.
    TrendIndicatorName = indicatorName;
    Tfrm_rbzst *chart = Instance();
    // The count tells afterwards whether activation has already charted the request. A form not
    // yet created starts from 0.
    const int activationsBefore = chart ? chart->m_activations : 0;
    if (!chart) {
        // A null result covers both a screen that was not opened and one of another type; the
        // request then stays in the globals.
        chart = qobject_cast<Tfrm_rbzst *>(OpenDrillDownScreen(from, kFormName));
        if (!chart)
            return nullptr;
    } else {
        // Inside the MDI area the parent is the frame window, and that is what has to be shown and
        // raised; a form without a parent is its own frame.
        QWidget *frame = chart->parentWidget() ? chart->parentWidget() : chart;
        frame->show();
        frame->raise();
        chart->show();
    }
    // Becoming active charts the request; a chart that was active already, or was activated
    // before it was first shown, is given it here.
    if (chart->m_subWindow) {
        if (QMdiArea *area = chart->m_subWindow->mdiArea())
            area->setActiveSubWindow(chart->m_subWindow);
    } else {
        chart->activateWindow();
    }
    // For a chart that has been activated 3 times and is already in front, nothing fires and the
    // count stays 3, so it is charted here. Had it gone to 4, a second call would only repeat the
    // query.
    if (chart->m_activations == activationsBefore)
        chart->FormActivate();
    return chart;
}

void Tfrm_rbzst::buildWidgets()
{
    auto *top = new QHBoxLayout;
    auto *range = new QGroupBox(QStringLiteral("统计时间选择"), this);
    auto *rangeRow = new QHBoxLayout(range);
    StartDate = new QDateEdit(range);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate = new QDateEdit(range);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    for (QDateEdit *d : {StartDate, EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    rangeRow->addWidget(StartDate);
    rangeRow->addWidget(new QLabel(QStringLiteral("--"), range));
    rangeRow->addWidget(EndDate);
    top->addWidget(range);

    Button1 = new QPushButton(QStringLiteral("统计(&S)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    top->addWidget(Button1);

    auto *style = new QGroupBox(this);
    auto *styleRow = new QHBoxLayout(style);
    RadioButton1 = new QRadioButton(QStringLiteral("折线图"), style);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("柱状图"), style);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Checked before connectSignals runs, so the toggle handler does not fire; hiding DBChart2
    // further down is what matches this starting state.
    RadioButton1->setChecked(true);
    styleRow->addWidget(RadioButton1);
    styleRow->addWidget(RadioButton2);
    top->addWidget(style);

    auto *period = new QGroupBox(this);
    auto *periodRow = new QHBoxLayout(period);
    RBrqx = new QRadioButton(QStringLiteral("日曲线图"), period);
    RBzqx = new QRadioButton(QStringLiteral("周曲线图"), period);
    RByqx = new QRadioButton(QStringLiteral("月曲线图"), period);
    RBytb = new QRadioButton(QStringLiteral("月同比图"), period);
    // Must stay in the same order as the buttons in the loop below, since the names are handed out
    // by position.
    const char *names[] = {"RBrqx", "RBzqx", "RByqx", "RBytb"};
    int k = 0;
    for (QRadioButton *b : {RBrqx, RBzqx, RByqx, RBytb}) {
        b->setObjectName(QLatin1String(names[k++]));
        periodRow->addWidget(b);
    }
    RBrqx->setChecked(true);
    top->addWidget(period);
    top->addStretch();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(200);
    // The selection stays visible when the tree loses the focus.
    QPalette keep = TreeView1->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
    keep.setColor(QPalette::Inactive, QPalette::HighlightedText, keep.color(QPalette::Active, QPalette::HighlightedText));
    TreeView1->setPalette(keep);
    // The restricted leaves are left out for users who may not see them on the panel.
    const bool maySee = MaySeeRestricted(StatSetting::ZH_CJFYSFSZQX, CurUserId);
    QTreeWidgetItem *group = nullptr;
    for (const TrendLeaf &l : trendLeaves()) {
        // The group node is made before the restricted check, so a group appears even if its first
        // leaf is left out.
        if (!group || group->text(0) != l.group)
            group = new QTreeWidgetItem(TreeView1, {l.group});
        if (l.restricted && !maySee)
            continue;
        auto *item = new QTreeWidgetItem(group, {l.name});
        item->setData(0, Qt::UserRole, l.name);  // the leaf's own name, whatever its label
    }

    DBChart1 = new ChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart2 = new ChartView(this);
    DBChart2->setObjectName(QStringLiteral("DBChart2"));
    DBChart2->hide();

    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addWidget(DBChart1, 1);
    body->addWidget(DBChart2, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(body, 1);
    m_title = QStringLiteral("综合指标");
    // There are no points yet, so this sets up both charts with the neutral title and an empty
    // series.
    drawSeries();
    resize(1000, 640);
}

void Tfrm_rbzst::connectSignals()
{
    connect(Button1, &QPushButton::clicked, this, &Tfrm_rbzst::Button1Click);
    // A double click also arrives for group nodes; Button1Click ignores those.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    // Both styles draw the series in memory: switching runs no query.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        DBChart1->setVisible(on);
        DBChart2->setVisible(!on);
    });
}

// Ties the digits of CurveKind to the buttons; checkedKind goes the other way through the same
// mapping. Anything outside 0 to 3 gives null, which callers passing an unchecked number must
// handle.
QRadioButton *Tfrm_rbzst::periodButton(int kind) const
{
    switch (kind) {
    case 0: return RBrqx;
    case 1: return RBzqx;
    case 2: return RByqx;
    case 3: return RBytb;
    default: return nullptr;
    }
}

// Compares the label shown, which may differ from the leaf's own name after FormShow, and returns
// the first match in tree order or null.
QTreeWidgetItem *Tfrm_rbzst::item(const QString &text) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Show events also come after hiding or minimising; the flag keeps FormShow to the first one, so
// dates the user picked are not reset.
void Tfrm_rbzst::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool Tfrm_rbzst::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // A window of its own; inside the frame its frame window is activated instead.
        if (isWindow())
            activated();
        break;
    // Sent when the form is put into a frame window or taken out of one, which is when the
    // activation source changes.
    case QEvent::ParentChange:
        followSubWindow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Inside a frame, activation is reported by the frame and not by the form, so its state signal is
// followed instead. The old connection is dropped first; otherwise a former frame could still
// trigger charting.
void Tfrm_rbzst::followSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub == m_subWindow)
        return;
    disconnect(m_activation);
    m_subWindow = sub;
    if (sub)
        m_activation = connect(sub, &QMdiSubWindow::windowStateChanged, this,
                               [this](Qt::WindowStates before, Qt::WindowStates now) {
                                   // Reacts to the change into the active state alone. Maximising
                                   // a frame that is already active has the flag in both values
                                   // and runs no query.
                                   if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                       activated();
                               });
}

void Tfrm_rbzst::activated()
{
    // Not before the first show: the pickers are set there (Open charts the request then).
    if (m_shown)
        FormActivate();
}

void Tfrm_rbzst::FormShow()
{
    TreeView1->expandAll();
    // The workstation's date is the fallback if the database is closed or the read fails;
    // otherwise the server's date replaces it.
    QDate end = QDate::currentDate();
    if (TfrmDB *db = frmDB(); db && db->isOpen())
        ReadGuarded(QString(), [&end](TfrmDB &d) { end = d.serverDateTime().date(); });
    // The range ends yesterday and starts 30 days earlier. On 10 May it runs from 9 April to 9
    // May, 31 days counting both ends.
    EndDate->setDate(end.addDays(-1));
    StartDate->setDate(EndDate->date().addDays(-30));
    const QString mode = SysParameterValue(Param::ZH_YZRBBCSYLXSFS);
    // Group nodes have no parent and keep their text; leaves are relabelled from the own name kept
    // in the user data.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->parent())
            (*it)->setText(0, TrendLeafLabel((*it)->data(0, Qt::UserRole).toString(), mode));
}

// Runs on every activation, not just the first, so coming back to the window queries again. The
// end date is kept, but the start date is set back to 30 days before it, replacing one the user
// chose.
void Tfrm_rbzst::FormActivate()
{
    ++m_activations;
    // "2" checks the month button. A longer or empty text, or one that is no digit, becomes -1,
    // and the button checked before stays.
    if (QRadioButton *b = periodButton(CurveKind.size() == 1 ? CurveKind.at(0).digitValue() : -1))
        b->setChecked(true);
    TreeView1->expandAll();
    StartDate->setDate(EndDate->date().addDays(-30));
    selectAndRun(TrendIndicatorName);
}

// The name is compared with the labels shown, so FormShow must have set them first and a request
// has to use the wording on screen. A name that matches nothing leaves selection and chart alone.
void Tfrm_rbzst::selectAndRun(const QString &name)
{
    // The nodes after the first one: "全院" itself is the chart button's request.
    bool first = true;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (first) {
            first = false;
            continue;
        }
        if ((*it)->text(0) == name) {
            // Button1Click works from the current item, so the selection has to be made before it
            // is called.
            TreeView1->setCurrentItem(*it);
            Button1Click();
        }
    }
}

QString Tfrm_rbzst::checkedKind() const
{
    for (int k = 0; k < 4; ++k)
        if (periodButton(k)->isChecked())
            return QString::number(k);
    return QStringLiteral("0");
}

void Tfrm_rbzst::Button1Click()
{
    m_start = StartDate->date().toString(kDateFormat);
    m_stop = EndDate->date().toString(kDateFormat);
    // Both texts are yyyyMMdd with fixed width, so comparing them as strings compares the dates. A
    // reversed range is swapped for the query, while the pickers keep what the user entered.
    if (m_stop < m_start)
        std::swap(m_start, m_stop);
    const QString kind = checkedKind();
    QTreeWidgetItem *selected = TreeView1->currentItem();
    if (!selected || !selected->isSelected() || !selected->parent())
        return;  // nothing, or a group node: the chart stays as it is
    // The own name finds the leaf, and the label shown becomes the title, so the chart is headed
    // with the words the user clicked on.
    const QString leafName = selected->data(0, Qt::UserRole).toString();
    const QString title = selected->text(0).trimmed();
    for (const TrendLeaf &l : trendLeaves()) {
        if (l.name != leafName)
            continue;
        if (kind != u"0") {
            // Leaves without a period number, such as D5 or D20R, run no query here and the
            // previous chart stays on screen.
            if (!l.period.isEmpty())
                OpenIndicatorSeries(title, l.period, kind);
        } else if (l.day.startsWith(u'D')) {
            // The deposit codes start with D as well, so they come this way too. 门诊收预交金 sends
            // DEP_IN for days, but takes the branch above with 1021 for weeks.
            OpenIndicatorQuery(title, l.day);
        } else {
            OpenIndicatorSeries(title, l.day, kind);
        }
        return;
    }
}

// The four views differ in the statement alone; the indicator number is bound the same way for
// each. A kind other than "1", "2" or "3" falls back to days.
void Tfrm_rbzst::OpenIndicatorSeries(const QString &title, const QString &number, const QString &kind)
{
    const SqlStatement *sql = &daily_report_sql::TrendDays;
    if (kind == u"1")
        sql = &daily_report_sql::TrendWeeks;
    else if (kind == u"2")
        sql = &daily_report_sql::TrendMonths;
    else if (kind == u"3")
        sql = &daily_report_sql::TrendYearOnYear;
    openSeries(title, *sql, {{QStringLiteral("tjbh00"), number}});
}

void Tfrm_rbzst::OpenIndicatorQuery(const QString &title, const QString &formula)
{
    // The two deposit codes have statements of their own that need just the dates, so they leave
    // before the formula parameters are put together.
    if (formula == u"DEP_IN") {
        openSeries(title, daily_report_sql::TrendDepositsTaken, {});
        return;
    }
    if (formula == u"DEP_BAL") {
        openSeries(title, daily_report_sql::TrendDepositBalance, {});
        return;
    }
    const QString bedSwitch = StatSetting::ZH_ZYCWSF.left(1);
    // An empty switch is bound as "0", in line with TrendFormulaParts, so the statement and the
    // list of parts agree on which bed count is meant.
    openSeries(title, daily_report_sql::TrendFormula,
               {{QStringLiteral("formula"), formula},
                {QStringLiteral("parts"), TrendFormulaParts(formula, bedSwitch).join(u',')},
                {QStringLiteral("cwsf"), bedSwitch.isEmpty() ? QStringLiteral("0") : bedSwitch}});
}

// Every chart query comes through here. It relies on m_start and m_stop, which Button1Click sets
// beforehand, and adds the caller's parameters to those two dates.
void Tfrm_rbzst::openSeries(const QString &title, const QString &sql, const QList<QPair<QString, QString>> &params)
{
    ++m_queries;
    m_points.clear();
    m_title = title;
    SqlParams bound{{QStringLiteral("StartDate"), m_start}, {QStringLiteral("EndDate"), m_stop}};
    for (const auto &p : params)
        bound.insert(p.first, p.second);
    const bool read = ReadGuarded(QString(), [&](TfrmDB &db) {
        db.queryValue(daily_report_sql::TrendCurrent);
        QSqlQuery q = db.open(sql, bound);
        while (q.next()) {
            // The first column is the axis label, the second the figure. A figure that cannot be
            // read as a number is drawn as 0, so its label keeps its place on the axis.
            const std::optional<ExactNumber> value = ExactNumber::fromVariant(q.value(1));
            m_points.append({q.value(0).toString().trimmed(), value ? value->toDouble() : 0});
        }
    });
    // Rows are added one by one, so a read that breaks off may leave part of a series behind,
    // which would look like a complete one.
    if (!read)
        m_points.clear();  // a failed query charts nothing
    drawSeries();
}

// Both charts get the same points, even the hidden one, so the style buttons need do no more than
// switch visibility.
void Tfrm_rbzst::drawSeries()
{
    const QList<ChartSeriesData> series{{m_title, m_points}};
    DBChart1->showLines(m_title, series);
    DBChart2->showBars(m_title, series);
}
