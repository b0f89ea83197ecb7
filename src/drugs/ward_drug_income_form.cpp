/*
 * Turns the picked dates, times and tree node into one parameter set, runs one of two statements
 * into the grid, and draws both charts from the grid's model. Showing the window fills the
 * pharmacy tree, and selecting the outpatient node at the end of that starts the first run; later
 * runs come from the button or from another node. A run keeps its date and time window in members,
 * so a later print names that window and not pickers moved since. The three result pages show the
 * same run, so switching between them queries nothing.
 */
#include "drugs/ward_drug_income_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <utility>

#include "controls/date_routines.h"
#include "data/data_module.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/chart_view.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// buildWidgets offers these two captions and RunStatistics compares the box's text with the
// second, so both places must use the same constant.
const QString kByIssue = QStringLiteral("按发药时间");
const QString kByBilling = QStringLiteral("按记账时间");
const QString kChartTitle = QStringLiteral("药品收入统计");
// Both roles live in column 0 of a tree node: the first holds the Node value as an int, the second
// the pharmacy number, which is set on Pharmacy nodes alone.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

// One layout serves both statements, so each must return these field names. fillCharts looks up
// BMMC00 and HJJE00 here by name.
QList<GridColumn> incomeColumns()
{
    QList<GridColumn> columns;
    GridColumn ward;
    ward.fieldName = QStringLiteral("BMMC00");
    ward.title = QStringLiteral("部门名称");
    ward.width = 140;
    ward.footerKind = FooterKind::Text;
    ward.footerText = QStringLiteral("合  计");
    columns << ward;
    const struct {
        const char *field;
        const char *title;
        bool sum;
    } amounts[] = {{"XYZJE0", "西药费", true}, {"CYZJE0", "成药费", true}, {"ZYZJE0", "草药费", true},
                   {"C_HJJE", "其他", true},   {"HJJE00", "合计", false}};
    for (const auto &a : amounts) {
        GridColumn c;
        // The field names are plain ASCII, but the titles are Chinese in narrow literals and would
        // be garbled without the UTF-8 conversion below.
        c.fieldName = QLatin1String(a.field);
        c.title = QString::fromUtf8(a.title);
        c.displayFormat = QStringLiteral("0.00");
        c.footerKind = a.sum ? FooterKind::Sum : FooterKind::None;
        c.width = 100;
        columns << c;
    }
    return columns;
}

}  // namespace

TfrmYF_BQSLTJ::TfrmYF_BQSLTJ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(WardDrugIncomeScreen().formName);
    setWindowTitle(QStringLiteral("药房药品收入统计"));
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

// Controls get object names because control<T>() finds them with findChild; under another name the
// lookup would return null.
void TfrmYF_BQSLTJ::buildWidgets()
{
    StartDate = new QDateEdit(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate = new QDateEdit(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    StartTime = new QTimeEdit(this);
    StartTime->setObjectName(QStringLiteral("StartTime"));
    EndTime = new QTimeEdit(this);
    EndTime->setObjectName(QStringLiteral("EndTime"));
    for (QDateEdit *d : {StartDate, EndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit *t : {StartTime, EndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示背景"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    BtnTJ = new QPushButton(QStringLiteral("统计"), this);
    BtnTJ->setObjectName(QStringLiteral("BtnTJ"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Return in the editable box would otherwise add the typed text to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({kByIssue, kByBilling});

    tvyf = new QTreeWidget(this);
    tvyf->setObjectName(QStringLiteral("tvyf"));
    tvyf->setHeaderHidden(true);
    tvyf->setMaximumWidth(220);

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(incomeColumns());
    DBGridEh1->setFooterVisible(true);
    m_bars = new ChartView(this);
    m_bars->setObjectName(QStringLiteral("ChartBar"));
    m_pie = new ChartView(this);
    m_pie->setObjectName(QStringLiteral("ChartPie"));
    m_pages = new QStackedWidget(this);
    // The order of insertion fixes the page numbers: 0 is the grid, 1 the bars, 2 the pie.
    // ShowChartPage and its three buttons rely on it.
    m_pages->addWidget(DBGridEh1);
    m_pages->addWidget(m_bars);
    m_pages->addWidget(m_pie);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnDetail = button(QStringLiteral("详细数据"), "BtnDetail");
    BtnBar = button(QStringLiteral("柱状图形"), "BtnBar");
    BtnPie = button(QStringLiteral("饼状图形"), "BtnPie");
    BtnPrint = button(QStringLiteral("打印"), "BtnPrint");
    BtnExit = button(QStringLiteral("退出"), "BtnExit");

    auto *top = new QHBoxLayout;
    // QLabel treats the ampersand as a shortcut only when it has a buddy: with it, Alt+1 to Alt+4
    // reach the four pickers.
    const auto labelled = [this, top](const QString &text, QWidget *w) {
        auto *label = new QLabel(text, this);
        label->setBuddy(w);
        top->addWidget(label);
        top->addWidget(w);
    };
    labelled(QStringLiteral("(&1)"), StartDate);
    labelled(QStringLiteral("(&2)"), StartTime);
    top->addWidget(new QLabel(QStringLiteral("--"), this));
    labelled(QStringLiteral("(&3)"), EndDate);
    labelled(QStringLiteral("(&4)"), EndTime);
    top->addWidget(CheckBox1);
    top->addWidget(BtnTJ);
    top->addWidget(ComboBox1);
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {BtnDetail, BtnBar, BtnPie, BtnPrint, BtnExit})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(m_pages, 1);
    right->addLayout(buttons);
    auto *middle = new QHBoxLayout;
    middle->addWidget(tvyf);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
}

void TfrmYF_BQSLTJ::connectSignals()
{
    connect(BtnTJ, &QPushButton::clicked, this, &TfrmYF_BQSLTJ::RunStatistics);
    // Choosing a node runs the statistics at once. The flag silences this while LoadPharmacyTree
    // rebuilds the tree, and the null test covers a cleared tree, which has no current item.
    connect(tvyf, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current && !m_loadingTree)
            RunStatistics();
    });
    connect(BtnDetail, &QPushButton::clicked, this, [this] { ShowChartPage(0); });
    connect(BtnBar, &QPushButton::clicked, this, [this] { ShowChartPage(1); });
    connect(BtnPie, &QPushButton::clicked, this, [this] { ShowChartPage(2); });
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmYF_BQSLTJ::PrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        m_bars->setBackgroundVisible(on);
        m_pie->setBackgroundVisible(on);
    });
}

// The pickers must be set before LoadPharmacyTree, whose final selection runs the statistics with
// whatever they hold at that moment.
void TfrmYF_BQSLTJ::FormShow()
{
    ComboBox1->setCurrentIndex(0);
    StartDate->setDate(QDate::currentDate());
    // With both times at midnight, an end date of tomorrow makes the default window span the whole
    // of today. The guard's result is ignored, so the setup goes on after a failure.
    ReadGuarded(QString(), [this](TfrmDB &) { SetPickerToTomorrow(EndDate); });
    StartTime->setTime(QTime(0, 0, 0));
    EndTime->setTime(QTime(0, 0, 0));
    ShowChartPage(0);
    LoadPharmacyTree();
}

// Disables the button of the page on view: page 1 greys out BtnBar and enables the other two.
void TfrmYF_BQSLTJ::ShowChartPage(int page)
{
    m_pages->setCurrentIndex(page);
    BtnDetail->setEnabled(page != 0);
    BtnBar->setEnabled(page != 1);
    BtnPie->setEnabled(page != 2);
}

int TfrmYF_BQSLTJ::currentPage() const { return m_pages->currentIndex(); }

// The three fixed nodes are made before the query, so they are there even when it fails.
void TfrmYF_BQSLTJ::LoadPharmacyTree()
{
    m_loadingTree = true;
    tvyf->clear();
    auto *root = new QTreeWidgetItem(tvyf, {QStringLiteral("全院药房")});
    root->setData(0, kNodeRole, int(Node::All));
    auto *outpatient = new QTreeWidgetItem(root, {QStringLiteral("门诊药房")});
    outpatient->setData(0, kNodeRole, int(Node::Outpatient));
    auto *inpatient = new QTreeWidgetItem(root, {QStringLiteral("住院药房")});
    inpatient->setData(0, kNodeRole, int(Node::Inpatient));
    const bool loaded = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(drugs_sql::Pharmacies);
        while (q.next()) {
            const QString kind = q.value(2).toString().trimmed();
            // Kind 2 goes under the outpatient branch and 3 under the inpatient one, the same
            // codes RunStatistics sends for those branches. A pharmacy of another kind gets no
            // node.
            QTreeWidgetItem *under = kind == u"2" ? outpatient : kind == u"3" ? inpatient : nullptr;
            if (!under)
                continue;
            auto *node = new QTreeWidgetItem(under, {q.value(1).toString().trimmed()});
            node->setData(0, kNodeRole, int(Node::Pharmacy));
            // Each node keeps its own pharmacy's number.
            node->setData(0, kNumberRole, q.value(0).toInt());
        }
    });
    tvyf->expandAll();
    // The flag has to drop before setCurrentItem below, or that selection would not start the
    // first run.
    m_loadingTree = false;
    if (!loaded)
        return;
    tvyf->setCurrentItem(outpatient);
}

// The role is tested before the number because the fixed nodes carry no number and would read as
// 0: a search for 0 would otherwise return the root.
QTreeWidgetItem *TfrmYF_BQSLTJ::pharmacyNode(int number) const
{
    for (QTreeWidgetItemIterator it(tvyf); *it; ++it) {
        if ((*it)->data(0, kNodeRole).toInt() == int(Node::Pharmacy) && (*it)->data(0, kNumberRole).toInt() == number)
            return *it;
    }
    return nullptr;
}

void TfrmYF_BQSLTJ::RunStatistics()
{
    const QString ymd = QStringLiteral("yyyyMMdd");
    const QString hms = QStringLiteral("HH:mm:ss");
    // Dates written as yyyyMMdd sort as text in calendar order, so the string comparison below is
    // enough.
    QString first = StartDate->date().toString(ymd);
    QString last = EndDate->date().toString(ymd);
    // A range given backwards counts forwards; the times keep their places.
    if (last < first)
        std::swap(first, last);
    m_firstDate = first;
    m_lastDate = last;
    m_firstTime = StartTime->time().toString(hms);
    m_lastTime = EndTime->time().toString(hms);

    // The bounds join eight digits of date and eight characters of time without a separator, 16
    // characters in all. Picking the 12th at 08:00 to the 10th at 17:00 asks for the 10th at 08:00
    // to the 12th at 17:00.
    SqlParams params{{QStringLiteral("ksrq"), first},
                     {QStringLiteral("jsrq"), last},
                     {QStringLiteral("ksbound"), first + m_firstTime},
                     {QStringLiteral("jsbound"), last + m_lastTime},
                     {QStringLiteral("kind"), QString()},
                     {QStringLiteral("yfbm"), QString()}};
    // At most one of kind and yfbm is filled. The root, or no current node, leaves both empty.
    if (QTreeWidgetItem *node = tvyf->currentItem()) {
        switch (Node(node->data(0, kNodeRole).toInt())) {
        case Node::Outpatient:
            params[QStringLiteral("kind")] = QStringLiteral("2");
            break;
        case Node::Inpatient:
            params[QStringLiteral("kind")] = QStringLiteral("3");
            break;
        case Node::Pharmacy:
            params[QStringLiteral("yfbm")] = node->data(0, kNumberRole).toInt();
            break;
        case Node::All:
            break;
        }
    }
    // The box is editable, so its text can be anything: an exact match picks the billing
    // statement, and other text, even none, the issue one.
    const bool byBilling = ComboBox1->currentText() == kByBilling;
    ReadGuarded(QString(), [&](TfrmDB &) {
        DBGridEh1->openQuery(byBilling ? drugs_sql::WardIncomeByBilling : drugs_sql::WardIncomeByIssue, params);
        // fillCharts reads the model right afterwards and would miss rows that are still being
        // loaded.
        DBGridEh1->finishLoading();
    });
    fillCharts();
}

void TfrmYF_BQSLTJ::fillCharts()
{
    const int label = DBGridEh1->findColumn(QStringLiteral("BMMC00"));
    const int total = DBGridEh1->findColumn(QStringLiteral("HJJE00"));
    // Without either column both charts are emptied, so that they do not go on showing an earlier
    // run.
    if (label < 0 || total < 0) {
        m_bars->clear();
        m_pie->clear();
        return;
    }
    // Each ward's whole total: the "其他" column is only the rest outside the three classes.
    const QList<ChartPoint> points = ChartPointsFromModel(DBGridEh1->model(), label, total);
    m_bars->showBars(kChartTitle, {ChartSeriesData{kChartTitle, points}});
    m_pie->showPie(kChartTitle, points);
    // The box was checked before its signal was connected, so without these two lines its state
    // would reach the charts only after a first toggle.
    m_bars->setBackgroundVisible(CheckBox1->isChecked());
    m_pie->setBackgroundVisible(CheckBox1->isChecked());
}

// Prints the grid whichever page is on view, and does nothing before the first run or for an empty
// result.
void TfrmYF_BQSLTJ::PrintClick()
{
    if (!DBGridEh1->hasQuery() || DBGridEh1->rowCount() == 0)
        return;
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("药品收入统计");
    texts.subtitle = QStringLiteral("统计部门：") + CurDeptName + QStringLiteral("        日期:") + m_firstDate + u' '
        + m_firstTime + QStringLiteral("  至  ") + m_lastDate + u' ' + m_lastTime;
    texts.footer = QStringLiteral("制表人：") + CurUserName + QStringLiteral("          打印日期：") + TodayText;
    PreviewGridOwnPrint(DBGridEh1, texts, this);
}
