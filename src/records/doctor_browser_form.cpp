/*
 * Lets the user pick a department and a doctor, and shows that doctor's current patients, orders,
 * loose prescriptions or charges on one of several pages. A pick in the tree runs
 * LoadDoctorList(), which fills the doctor grid and ends in doctorChanged(); that reloads the
 * patients and, when another page is shown, that page as well. The page number indexes the grids,
 * filters, date pickers, buttons and report names alike, so their order must agree. Each load
 * reads the doctor from the current row of the doctor grid and the dates from m_from and m_to,
 * which follow the pickers.
 */
#include "records/doctor_browser_form.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "records/records_screens.h"
#include "records/records_sql.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

using namespace records_sql;

namespace {

// KindRole is set on the top nodes, the other two on the departments below them. A department has
// no KindRole, and reading it there would give 0, so its kind is taken from its parent.
enum DoctorNodeRole { KindRole = Qt::UserRole, NumberRole, DeptKindRole };

// The defaults let a row name only what differs: {"XB0000", "性别", 40} is a visible column without
// a footer.
struct Column {
    const char *field;
    const char *title;
    int width;
    bool visible = true;
    FooterKind footer = FooterKind::None;
};

QList<GridColumn> columns(std::initializer_list<Column> list)
{
    QList<GridColumn> out;
    for (const Column &c : list) {
        GridColumn g;
        // Field names are plain ASCII, while the titles hold Chinese text and have to be read as
        // UTF-8.
        g.fieldName = QString::fromLatin1(c.field);
        g.title = QString::fromUtf8(c.title);
        g.width = c.width;
        g.visible = c.visible;
        g.footerKind = c.footer;
        if (c.footer == FooterKind::Text)
            g.footerText = QStringLiteral("合计");
        out << g;
    }
    return out;
}

// Both order pages use this list. YZNR01 and YPYFMC carry the same title, but only the first is
// visible.
QList<GridColumn> orderColumns()
{
    return columns({{"QYRQ00", "启用日期", 70},
                    {"YZNR00", "医嘱内容", 200},
                    {"YZNR01", "用法", 80},
                    {"YPMC00", "药品名称", 120, false},
                    {"YPGG00", "药品规格", 80, false},
                    {"LYL000", "用量", 50},
                    {"ZYFYDW", "单位", 40},
                    {"PCMC00", "频次", 50, false},
                    {"YPYFMC", "用法", 60, false},
                    {"YYZF00", "嘱咐", 80, false},
                    {"ZWXM00", "开嘱医生", 60},
                    {"LRRXM0", "录入", 60},
                    {"HDRXM0", "核对", 60},
                    {"TZRXM0", "停止医生", 60},
                    {"TZRQ00", "停止日期", 70},
                    {"ZYH000", "住院号", 80}});
}

// Indexed by page number in printTexts(), so the order must follow the pages.
const char *const kReportNames[] = {"当前病人信息表", "长期医嘱查询表", "短期医嘱查询表", "临散处方查询表", "记账明细查询表"};

}  // namespace

TFrm_zyys::TFrm_zyys(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(DoctorBrowserScreen().formName);
    setWindowTitle(QStringLiteral("医生信息"));
    // The widgets come first: connectSignals() uses the grids' views and the selection model,
    // which have to exist by then.
    buildWidgets();
    connectSignals();
    bindFormKey(QKeyCombination(Qt::AltModifier, Qt::Key_X), [this] { close(); });
}

void TFrm_zyys::buildWidgets()
{
    lsys = new QTreeWidget(this);
    lsys->setObjectName(QStringLiteral("lsys"));
    lsys->setHeaderHidden(true);
    const std::pair<TopNode, const char *> tops[] = {{TopNode::Inpatient, "住院科室"},
                                                     {TopNode::Outpatient, "门诊科室"},
                                                     {TopNode::Other, "其他科室"},
                                                     {TopNode::All, "所有科室"}};
    // The kind is stored on the node and topNode() searches by it, so the order of these rows
    // decides only how they are shown.
    for (const auto &[kind, text] : tops) {
        auto *node = new QTreeWidgetItem(lsys, {QString::fromUtf8(text)});
        node->setData(0, KindRole, int(kind));
    }

    dbgys = new DataGrid(QStringLiteral("dbgys"), this);
    QList<GridColumn> doctorColumns = columns({{"XKH000", "胸卡号", 70, true, FooterKind::Text},
                                               {"ZWXM00", "医生姓名", 80, true, FooterKind::Count},
                                               {"XB0000", "性别", 40},
                                               {"BMMC00", "部门名称", 100}});
    // The rest of the doctor row is read, not shown.
    for (const char *field : {"YGBH00", "PYSM00", "WBSM00", "YGXZ00", "CFJB00", "GZDJ00", "MZDJ00", "DPDJ00", "SJDJ00",
                              "BRID00", "CZBZ00", "BMBH00", "BH0000", "FLAG00", "BMXZ00", "FYBZ00", "SYCW00", "YJXX00",
                              "CKXX00", "JZXX00"})
        doctorColumns << columns({{field, field, 60, false}});
    // doctorId() reads YGBH00 from the hidden columns, so that column has to stay in the list
    // although nobody sees it.
    dbgys->setColumns(doctorColumns);
    dbgys->setFooterVisible(true);

    // These arrays run in parallel, one entry per page. The null entries mark the patients page,
    // which has no date range and therefore gets no pickers and no refresh button of its own.
    const char *gridNames[PageCount] = {"dbjzxx", "dbgcqyz", "dbgdqyz", "dbglscf", "DBGJZMX"};
    const char *pageTitles[PageCount] = {"当前病人信息", "长期医嘱", "短期医嘱", "零散处方", "记帐明细"};
    const char *pageButtons[PageCount] = {"BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"};
    const char *fromNames[PageCount] = {nullptr, "tdqs", "dtqsdq", "dtlsqs", "dtqsjz"};
    const char *toNames[PageCount] = {nullptr, "dtzzcq", "dttzdq", "dtzzls", "dtzzjze"};
    const char *refreshNames[PageCount] = {nullptr, "BitBtn4", "BitBtn3", "BitBtn2", "BitBtn1"};
    const char *refreshTexts[PageCount] = {nullptr, "刷新", "刷新(&R)", "刷新(&R)", "刷新(&R)"};
    const QList<GridColumn> pageColumns[PageCount] = {
        columns({{"ZYH000", "住院号", 80, true, FooterKind::Text},
                 {"XM0000", "姓名", 70, true, FooterKind::Count},
                 {"XB0000", "性别", 40},
                 {"FBMC00", "费别", 70},
                 {"RYRQSJ", "入院日期", 130},
                 {"CZYXM0", "操作员", 60},
                 {"ZZYSXM", "主治医生", 60},
                 {"ZRYSXM", "主任医生", 60},
                 {"SXYSXM", "住院医生", 60}}),
        orderColumns(),
        orderColumns(),
        columns({{"CFLSH0", "处方号", 80},
                 {"YPMC00", "药品名称", 120},
                 {"YPGG00", "药品规格", 80},
                 {"YPZSL0", "数量", 50},
                 {"CFDW00", "单位", 40},
                 {"YPZJE0", "金额", 70},
                 {"BRXM00", "病人姓名", 70},
                 {"YSXM00", "开单医生", 60},
                 {"SRRQ00", "录入日期", 70},
                 {"SRRXM0", "录入人", 60},
                 {"FYRQ00", "发药日期", 70},
                 {"FYRXM0", "发药人", 60},
                 {"LYRXM0", "领药人", 60},
                 {"BMMC00", "药房名称", 80},
                 {"GHH000", "GHH000", 80, false}}),
        columns({{"DJH000", "单据号", 90, true, FooterKind::Text},
                 {"XMMC00", "项目名称", 140},
                 {"XMSL00", "数量", 50},
                 {"XMDW00", "单位", 40},
                 {"HJJE00", "金额", 80, true, FooterKind::Sum},
                 {"CZRQ00", "记帐日期", 70},
                 {"CZYXM0", "记帐员", 60},
                 {"ZYJZRQ", "结帐日期", 70},
                 {"ZYJZXM", "结帐员", 60}})};

    pagc = new QTabWidget(this);
    pagc->setObjectName(QStringLiteral("pagc"));
    // With the tabs hidden, the page buttons do the switching through ShowDoctorPage(), which also
    // clears and loads the grids; a bare tab change would do neither.
    pagc->tabBar()->hide();
    const QDate today = QDate::currentDate();
    auto *buttons = new QHBoxLayout;
    for (int p = 0; p < PageCount; ++p) {
        auto *page = new QWidget(pagc);
        auto *layout = new QVBoxLayout(page);
        if (fromNames[p]) {
            auto *range = new QHBoxLayout;
            // Captures `page` by reference, which is fine because it is called only within this
            // pass of the loop. The page owns each picker it makes.
            const auto picker = [&](const char *name) {
                auto *d = new QDateEdit(today, page);
                d->setObjectName(QLatin1String(name));
                d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
                d->setCalendarPopup(true);
                return d;
            };
            m_fromPickers[p] = picker(fromNames[p]);
            m_toPickers[p] = picker(toNames[p]);
            m_refreshButtons[p] = new QPushButton(QString::fromUtf8(refreshTexts[p]), page);
            m_refreshButtons[p]->setObjectName(QLatin1String(refreshNames[p]));
            range->addWidget(new QLabel(QStringLiteral("日期"), page));
            range->addWidget(m_fromPickers[p]);
            range->addWidget(new QLabel(QStringLiteral("至"), page));
            range->addWidget(m_toPickers[p]);
            range->addWidget(m_refreshButtons[p]);
            range->addStretch(1);
            layout->addLayout(range);
            // Set by hand because the pickers' signals are not connected yet. The first range is a
            // single day, from today to today.
            m_from[p] = m_to[p] = today;
        }
        m_grids[p] = new DataGrid(QLatin1String(gridNames[p]), page);
        m_grids[p]->setColumns(pageColumns[p]);
        // These two pages are the ones whose column lists above define footers; a new footer
        // column on another page needs that page added here.
        m_grids[p]->setFooterVisible(p == CurrentPatients || p == Charges);
        m_filters[p] = new TDbGridEhFilter(this);
        m_filters[p]->SetDbGridEh(m_grids[p]);
        layout->addWidget(m_grids[p], 1);
        pagc->addTab(page, QString::fromUtf8(pageTitles[p]));
        m_pageButtons[p] = new QPushButton(QString::fromUtf8(pageTitles[p]), this);
        m_pageButtons[p]->setObjectName(QLatin1String(pageButtons[p]));
        buttons->addWidget(m_pageButtons[p]);
    }
    // The patients page is the one shown at the start, so its button is off, the state
    // ShowDoctorPage() would give it.
    m_pageButtons[CurrentPatients]->setEnabled(false);
    btnre = new QPushButton(QStringLiteral("刷新(&R)"), this);
    btnre->setObjectName(QStringLiteral("btnre"));
    btnexit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnexit->setObjectName(QStringLiteral("btnexit"));
    BitBtn10 = new QPushButton(QStringLiteral("打印(&P)"), this);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    buttons->addStretch(1);
    for (QPushButton *b : {btnre, BitBtn10, btnexit})
        buttons->addWidget(b);

    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(lsys);
    top->addWidget(dbgys);
    top->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top, 2);
    layout->addWidget(pagc, 3);
    layout->addLayout(buttons);
}

void TFrm_zyys::connectSignals()
{
    connect(lsys, &QTreeWidget::itemSelectionChanged, this, &TFrm_zyys::LoadDoctorList);
    // LoadDoctorList() silences this selection model while it fills the grid and calls
    // doctorChanged() itself.
    connect(dbgys->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrm_zyys::doctorChanged);
    for (int p = 0; p < PageCount; ++p) {
        connect(m_pageButtons[p], &QPushButton::clicked, this, [this, p] { ShowDoctorPage(p); });
        // The filter is the receiver, so the connection ends when the filter is destroyed. It is
        // captured by value because `p` changes with the loop.
        connect(m_grids[p]->view(), &QTableView::doubleClicked, m_filters[p], [f = m_filters[p]] { f->FilterCurrentColumn(); });
        // The patients page has no pickers and no refresh button to connect.
        if (!m_fromPickers[p])
            continue;
        // A page keeps its own range; a change takes effect with the next load.
        connect(m_fromPickers[p], &QDateEdit::dateChanged, this, [this, p](const QDate &d) { m_from[p] = d; });
        connect(m_toPickers[p], &QDateEdit::dateChanged, this, [this, p](const QDate &d) { m_to[p] = d; });
        connect(m_refreshButtons[p], &QPushButton::clicked, this, [this, p] { RefreshPage(p); });
    }
    // This button serves the patients page alone; ShowDoctorPage() disables it while another page
    // is shown.
    connect(btnre, &QPushButton::clicked, m_filters[CurrentPatients], [this] { m_filters[CurrentPatients]->ClearFilters(); });
    connect(btnexit, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn10, &QPushButton::clicked, this, &TFrm_zyys::PrintPage);
}

void TFrm_zyys::FirstShow()
{
    // Takes over what the pickers show now, so that the first load and the screen agree.
    for (int p = 0; p < PageCount; ++p) {
        if (m_fromPickers[p]) {
            m_from[p] = m_fromPickers[p]->date();
            m_to[p] = m_toPickers[p]->date();
        }
    }
    LoadDepartmentTree();
    // With no node picked this empties the doctor grid, and the pages are then loaded for an empty
    // doctor number.
    LoadDoctorList();
}

// LoadDepartmentTree() uses the answer without a test, so buildWidgets() must create a node for
// each kind asked for there.
QTreeWidgetItem *TFrm_zyys::topNode(TopNode kind) const
{
    for (int i = 0; i < lsys->topLevelItemCount(); ++i)
        if (lsys->topLevelItem(i)->data(0, KindRole).toInt() == int(kind))
            return lsys->topLevelItem(i);
    return nullptr;
}

int TFrm_zyys::currentPage() const { return pagc->currentIndex(); }

void TFrm_zyys::LoadDepartmentTree()
{
    // takeChildren() only detaches the items, so they must be deleted here. The node for all
    // departments never gets children and is left out.
    for (TopNode kind : {TopNode::Inpatient, TopNode::Outpatient, TopNode::Other})
        qDeleteAll(topNode(kind)->takeChildren());
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(DoctorDepartments);
        while (q.next()) {
            const QString kind = q.value(QStringLiteral("BMXZ00")).toString().trimmed();
            // "0" goes under the inpatient node and "1" under the outpatient node; everything
            // else, an empty kind included, goes under the third.
            QTreeWidgetItem *parent = topNode(kind == u"0" ? TopNode::Inpatient : kind == u"1" ? TopNode::Outpatient : TopNode::Other);
            auto *node = new QTreeWidgetItem(parent, {q.value(QStringLiteral("BMMC00")).toString()});
            node->setData(0, NumberRole, q.value(QStringLiteral("BMBH00")).toString().trimmed());
            // Kept as read, because the third node gathers several kinds and LoadDoctorList()
            // needs the department's exact one for its query.
            node->setData(0, DeptKindRole, kind);
        }
    });
}

void TFrm_zyys::LoadDoctorList()
{
    // The node the user picked; the focus alone makes a node current without picking it.
    const QList<QTreeWidgetItem *> picked = lsys->selectedItems();
    const QTreeWidgetItem *node = picked.isEmpty() ? nullptr : picked.first();
    // Without this, clearing the grid and setting the current row could each run doctorChanged()
    // and its queries. The one call at the end replaces them.
    const QSignalBlocker quiet(dbgys->view()->selectionModel());
    dbgys->clear();
    if (node) {
        // The tree has two levels, so a picked node is either a top node itself or a department
        // directly below one.
        const QTreeWidgetItem *top = node->parent() ? node->parent() : node;
        const auto kind = TopNode(top->data(0, KindRole).toInt());
        QString sql;
        SqlParams params;
        // These two top nodes stand for no single department kind, so each has a statement of its
        // own that takes no parameters.
        if (!node->parent() && kind == TopNode::All) {
            sql = AllDoctors;
        } else if (!node->parent() && kind == TopNode::Other) {
            sql = OtherDoctors;
        } else {
            sql = DoctorsOfKind;
            const QString deptKind = kind == TopNode::Inpatient    ? QStringLiteral("0")
                                     : kind == TopNode::Outpatient ? QStringLiteral("1")
                                                                   : node->data(0, DeptKindRole).toString();
            // A department passes its number as a prefix pattern: "12" becomes "12%", which in a
            // LIKE comparison also takes in "1203". A top node passes "%" alone, which puts no
            // limit on the number.
            params = {{QStringLiteral("BMXZ"), deptKind},
                      {QStringLiteral("bmbh"), node->parent() ? node->data(0, NumberRole).toString() + u'%' : QStringLiteral("%")}};
        }
        // finishLoading() is inside the guarded call too, so a database error it raises ends in
        // the same branch as one from opening the query.
        if (ReadGuarded(QString(), [&](TfrmDB &) {
                dbgys->openQuery(sql, params);
                dbgys->finishLoading();
            })) {
            // Makes the first doctor current, so that doctorId() has a row to read when the pages
            // load below.
            if (dbgys->rowCount() > 0)
                dbgys->setCurrentCell(0, 0);
        } else {
            // Drops rows that arrived before the error, so no doctor from a partial list can be
            // picked.
            dbgys->clear();
        }
    }
    // Called in every case, also with nothing picked or after an error; otherwise the pages would
    // go on showing the former doctor's rows.
    doctorChanged();
}

QString TFrm_zyys::doctorId() const
{
    const int row = dbgys->currentRow();
    // Without a valid current row, for example -1 in an empty grid, the answer is an empty text
    // and no cell is read.
    return row < 0 || row >= dbgys->rowCount() ? QString()
                                               : dbgys->value(row, dbgys->findColumn(QStringLiteral("YGBH00"))).toString().trimmed();
}

QString TFrm_zyys::doctorName() const
{
    const int row = dbgys->currentRow();
    return row < 0 || row >= dbgys->rowCount() ? QString()
                                               : dbgys->value(row, dbgys->findColumn(QStringLiteral("ZWXM00"))).toString().trimmed();
}

void TFrm_zyys::doctorChanged()
{
    // The patients are loaded on every change of doctor, whichever page is shown. The test below
    // keeps them from being loaded twice when theirs is the current page.
    loadCurrentPatients();
    const int page = currentPage();
    if (page != CurrentPatients)
        loadPage(page);
}

namespace {
// Opens `grid` on the statement; an error leaves it empty (and has been shown).
void openGrid(DataGrid *grid, const QString &sql, const SqlParams &params)
{
    if (!ReadGuarded(QString(), [&](TfrmDB &) { grid->openQuery(sql, params); }))
        grid->clear();
}
}  // namespace

void TFrm_zyys::loadCurrentPatients()
{
    openGrid(m_grids[CurrentPatients], CurrentInpatients, {{QStringLiteral("JZYS"), doctorId()}});
}

void TFrm_zyys::LoadDoctorOrders(int page)
{
    // One statement serves both order pages: CLBZ is "0" for the long-term page and "1" for any
    // other, so only the two order pages should be passed in.
    openGrid(m_grids[page], DoctorOrders,
             {{QStringLiteral("CLBZ"), page == LongTermOrders ? QStringLiteral("0") : QStringLiteral("1")},
              {QStringLiteral("KZYS"), doctorId()},
              {QStringLiteral("LRQSRQ"), FormatDateYMD(false, m_from[page])},
              {QStringLiteral("LRTZRQ"), FormatDateYMD(false, m_to[page])}});
}

void TFrm_zyys::LoadLoosePrescriptions()
{
    // Also picks the range: each page keeps its own dates, so a change on one page does not move
    // another's.
    const int p = LoosePrescriptionsPage;
    openGrid(m_grids[p], LoosePrescriptions,
             {{QStringLiteral("YSGZH"), doctorId()},
              {QStringLiteral("QSRQLS"), FormatDateYMD(false, m_from[p])},
              {QStringLiteral("TZRQLS"), FormatDateYMD(false, m_to[p])}});
}

void TFrm_zyys::LoadChargeDetails()
{
    openGrid(m_grids[Charges], ChargeDetails,
             {{QStringLiteral("KDYS"), doctorId()},
              {QStringLiteral("QSRQJZ"), FormatDateYMD(false, m_from[Charges])},
              {QStringLiteral("TZRQJZ"), FormatDateYMD(false, m_to[Charges])}});
}

void TFrm_zyys::loadPage(int page)
{
    // A number that is no page, such as the -1 a tab widget gives when it has no current tab,
    // loads nothing.
    switch (page) {
    case CurrentPatients: loadCurrentPatients(); break;
    case LongTermOrders:
    case ShortTermOrders: LoadDoctorOrders(page); break;
    case LoosePrescriptionsPage: LoadLoosePrescriptions(); break;
    case Charges: LoadChargeDetails(); break;
    default: break;
    }
}

void TFrm_zyys::ShowDoctorPage(int page)
{
    // currentPage() reads the tab widget, so from here on a change of doctor or a print refers to
    // the new page.
    pagc->setCurrentIndex(page);
    // Only the button of the page shown is off, so a click on an enabled one always means a change
    // of page.
    for (int p = 0; p < PageCount; ++p)
        m_pageButtons[p]->setEnabled(p != page);
    btnre->setEnabled(page == CurrentPatients);
    // Only the page shown keeps its rows.
    for (int p = 0; p < PageCount; ++p)
        if (p != page)
            m_grids[p]->clear();
    // The page's rows were cleared when it was left, so each visit runs the query again, with the
    // doctor and the dates as they are now.
    loadPage(page);
    // Filters set on an earlier visit are dropped, after the new rows have been requested.
    m_filters[page]->ClearFilters();
}

void TFrm_zyys::RefreshPage(int page)
{
    loadPage(page);
    // The two order pages are one query with one filter state.
    if (page == LongTermOrders || page == ShortTermOrders) {
        // Only `page` itself was loaded again above; the other order page is loaded when the user
        // goes to it.
        m_filters[LongTermOrders]->ClearFilters();
        m_filters[ShortTermOrders]->ClearFilters();
    } else {
        m_filters[page]->ClearFilters();
    }
}

GridReportTexts TFrm_zyys::printTexts(int page) const
{
    GridReportTexts texts;
    // Hospital name and report name are joined without a space between them.
    texts.title = HospitalShortName.trimmed() + QString::fromUtf8(kReportNames[page]);
    texts.subtitle = QStringLiteral("医生：") + doctorName();
    // The patients page has no date range: buildWidgets() and FirstShow() give it no dates, so
    // none are printed.
    if (page != CurrentPatients)
        texts.subtitle += QStringLiteral("   ") + QStringLiteral("日期：") + m_from[page].toString(QStringLiteral("yyyy.MM.dd"))
            + QStringLiteral("—") + m_to[page].toString(QStringLiteral("yyyy.MM.dd"));
    texts.footer = QStringLiteral("制表人：") + CurUserName.trimmed() + QStringLiteral("        审核：")
        + QStringLiteral("             打印时间:")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    return texts;
}

void TFrm_zyys::PrintPage()
{
    const int page = currentPage();
    DataGrid *grid = m_grids[page];
    // openGrid() opens the query without this call, so it is made here, before the rows are
    // counted and handed to the report.
    grid->finishLoading();
    // An empty page prints nothing, and no message is shown.
    if (grid->rowCount() < 1)
        return;
    PrintGridReport(grid->printSource(), printTexts(page), this);
}
