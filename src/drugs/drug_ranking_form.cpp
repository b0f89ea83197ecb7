/*
 * Builds a drug ranking window, runs its statistics and shows them in two grids: the upper one
 * ranks, the lower one lists the detail behind one ranking row. The RankingMember flags decide
 * which controls are offered, the rank mode resolved in FormShow() which of them show.
 * BtnSUMClick() turns the controls into a RankingChoice, has it checked, runs the procedure and
 * loads the ranking; openDetail() then streams one row's detail. m_lastChoice, m_detailFilter and
 * m_detailRow tie that detail to its run and row. buildForm() must run before FormShow() and the
 * handlers.
 */
#include "drugs/drug_ranking_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QTableView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "data/exact_number.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_print_source.h"
#include "reporting/grid_printer.h"
#include "session/drug_state.h"
#include "session/login_profile.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"

// The data module's statement log, where the detail's statement goes too.
Q_DECLARE_LOGGING_CATEGORY(lcSql)

namespace {

// Opens the grid's streamed statement, logged as the data module logs the statements it runs.
void openLoggedQuery(DataGrid *grid, const QString &sql, const SqlParams &params)
{
    qCDebug(lcSql).noquote() << sql;
    grid->openQuery(sql, params);
}

// The grid names double as the values of m_focusedGrid, by which PrintRanking() picks the grid to
// print.
const QString kRankingGrid = QStringLiteral("DBGSH");
const QString kDetailGrid = QStringLiteral("DBGridEh1");
const QString kInsertError = QStringLiteral("插入数据错误");

GridColumn column(const char *field, const QString &title, int width = 80, bool visible = true)
{
    GridColumn c;
    c.fieldName = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.visible = visible;
    return c;
}

GridColumn footer(GridColumn c, FooterKind kind, const QString &text = QString())
{
    c.footerKind = kind;
    c.footerText = text;
    return c;
}

GridColumn amount(GridColumn c)
{
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// The footer cells read as one line across the columns: 合计：, the row count, 条, the summed amount,
// 元. The hidden YPNM00 and GHID00 carry the keys that openDetail() passes to the detail statement,
// so they must stay in the list. The hidden doctor column appears when the doctor box is ticked.
QList<GridColumn> rankingColumns(bool purchase)
{
    QList<GridColumn> columns{
        column("YSXM00", QStringLiteral("医生姓名"), 80, false),
        footer(column("YPMC00", QStringLiteral("药品名称"), 160), FooterKind::Text, QStringLiteral("合计：")),
        footer(column("YPGG00", QStringLiteral("药品规格"), 100), FooterKind::Count),
        footer(column("KCDW00", QStringLiteral("单位"), 50), FooterKind::Text, QStringLiteral("条")),
        column("DQDJ00", QStringLiteral("当前单价")),
        column("JJJE00", QStringLiteral("进 价"), 80, purchase),
        footer(amount(column("YPJE00", QStringLiteral("药品金额"), 90)), FooterKind::Sum),
        footer(amount(column("YPZSL0", QStringLiteral("销售量"), 90)), FooterKind::Text, QStringLiteral("元")),
        column("JXMC00", QStringLiteral("剂型"), 70),
        column("GHDWMC", QStringLiteral("供货单位"), 140),
        column("SCCJZW", QStringLiteral("生产厂家"), 140),
        column("YPNM00", QStringLiteral("YPNM00"), 60, false),
        column("GHID00", QStringLiteral("GHID00"), 60, false),
    };
    return columns;
}

// Three footers change at run time: refreshQuantityFooter() writes the ranking row's quantity
// under YPZSL0, and showWholeDetailFooter() switches YPMC00 and YPJE00 between fixed texts and the
// grid's own count and sum.
QList<GridColumn> detailColumns()
{
    return {
        footer(column("CFLSH0", QStringLiteral("处方号"), 90), FooterKind::Text, QStringLiteral("合计：")),
        column("JZSJ00", QStringLiteral("记账日期"), 130),
        column("YSXM00", QStringLiteral("医生"), 70),
        footer(column("YPMC00", QStringLiteral("药品名称"), 150), FooterKind::Count),
        footer(column("YPGG00", QStringLiteral("规格"), 90), FooterKind::Text, QStringLiteral("条")),
        footer(column("YPZSL0", QStringLiteral("数量"), 80), FooterKind::Text),
        column("LSDJ00", QStringLiteral("单价"), 70),
        footer(amount(column("YPJE00", QStringLiteral("金额"), 80)), FooterKind::Sum),
        footer(column("XXYF00", QStringLiteral("详细用法"), 200), FooterKind::Text, QStringLiteral("元")),
        column("ZYTS00", QStringLiteral("贴数"), 40),
        column("BZ0000", QStringLiteral("备注"), 70),
        column("ZYHGHH", QStringLiteral("住院号挂号号"), 100),
        column("BRXM00", QStringLiteral("病人姓名"), 70),
        column("XB0000", QStringLiteral("性别"), 40),
        column("CSRQ00", QStringLiteral("出生日期"), 80),
        column("KDKS00", QStringLiteral("开单科室"), 90),
        column("FYSJ00", QStringLiteral("发药日期"), 130),
        column("YPSL00", QStringLiteral("YPSL00"), 60, false),
        // the whole detail's figures on every row, for the footer while rows still arrive
        column("DETAIL_LINES", QStringLiteral("DETAIL_LINES"), 60, false),
        column("DETAIL_SUM", QStringLiteral("DETAIL_SUM"), 60, false),
    };
}

// Codes that go into a pick list's fixed filter come from picked dictionary rows; anything but
// a plain code matches nothing.
QString plainCode(const QString &code)
{
    // The filters are put together as text with the code between quotes, so a code with a quote or
    // blank in it becomes "-": A12 stays A12, A'1 gives LBBH00='-'. An empty code also becomes
    // "-", which is why enterPickList() tests for empty before it adds a condition.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    return plain.match(code).hasMatch() ? code : QStringLiteral("-");
}

// Binds NULL for a criterion nobody picked, so the statement can tell it from a code.
QVariant nullIfEmpty(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

// Sets just the name and title. The controls come from buildForm(), so nothing that touches a
// control may run before it.
DrugRankingForm::DrugRankingForm(const RankingMember &member, RankClassState &state, QWidget *parent)
    : TfrmRootModel(parent), m_member(member), m_state(state)
{
    setObjectName(member.formName);
    setWindowTitle(member.caption);
}

// The pick lists, check boxes and the hospital box are created for every member and merely hidden
// where not wanted, so other methods can use them without a test. The threshold edits, labelDW and
// the two grouping radios exist only if the member asks for them; code that uses those has to
// check the flag or the pointer first.
void DrugRankingForm::buildForm()
{
    auto *panel = new QGridLayout;
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        // Remembered so that followLabels() can hide a caption together with its edit.
        if (buddy)
            m_labels << l;
        return l;
    };
    StartD = new QDateEdit(this);
    StartD->setObjectName(QStringLiteral("StartD"));
    StopD = new QDateEdit(this);
    StopD->setObjectName(QStringLiteral("StopD"));
    for (QDateEdit *d : {StartD, StopD}) {
        d->setCalendarPopup(true);
        // The format only hides the day in the month variant; the date behind it still has one.
        d->setDisplayFormat(m_member.monthPickers ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
    }
    labelDate = new QLabel(m_member.monthPickers ? QStringLiteral("记账月份") : QStringLiteral("记账日期"), this);
    labelDate->setObjectName(QStringLiteral("labelDate"));
    auto *dates = new QHBoxLayout;
    dates->addWidget(labelDate);
    dates->addWidget(StartD);
    dates->addWidget(new QLabel(m_member.monthPickers ? QStringLiteral("－－") : QStringLiteral("－"), this));
    dates->addWidget(StopD);
    RdGroupTJ = new QButtonGroup(this);
    RdGroupTJ->setObjectName(QStringLiteral("RdGroupTJ"));
    if (m_member.groupRadio) {
        auto *perRegistration = new QRadioButton(QStringLiteral("按单个挂号"), this);
        perRegistration->setObjectName(QStringLiteral("RdGroupTJ0"));
        auto *allPatients = new QRadioButton(QStringLiteral("按所有病人"), this);
        allPatients->setObjectName(QStringLiteral("RdGroupTJ1"));
        // The ids matter: sharedChoice() hands them on as groupIndex, and detailFilterOf() reads 0
        // as per registration.
        RdGroupTJ->addButton(perRegistration, 0);
        RdGroupTJ->addButton(allPatients, 1);
        dates->addWidget(new QLabel(QStringLiteral("统计"), this));
        dates->addWidget(perRegistration);
        dates->addWidget(allPatients);
    }
    dates->addStretch(1);
    panel->addLayout(dates, 0, 0, 1, 8);

    // The order of these lists is a contract: pickList() takes the first field as the name and the
    // second as the code, and pickedName() and pickedCode() read the picked values at the same
    // positions.
    const QStringList employee{QStringLiteral("ZWXM00"), QStringLiteral("YGBH00"), QStringLiteral("XKH000"),
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00")};
    const QStringList dept{QStringLiteral("BMMC00"), QStringLiteral("BMBH00"), QStringLiteral("PYSM00"),
                           QStringLiteral("WBSM00")};
    InputEditBDEYS = pickList(QStringLiteral("InputEditBDEYS"), QStringLiteral("BM_YGBM00"),
                              QStringLiteral("YGXZ00 like '%1%'  and czbz00<>'2'"), employee);
    InputEditBDEKS = pickList(QStringLiteral("InputEditBDEKS"), QStringLiteral("BM_BMBM00"),
                              QStringLiteral("BMXZ00 in ('1','0') AND  FLAG00='1' and czbz00<>'2'"), dept);
    InputEditBDEYF = pickList(QStringLiteral("InputEditBDEYF"), QStringLiteral("BM_BMBM00"),
                              QStringLiteral("BMXZ00 in ('2','3') AND  FLAG00='1' and czbz00<>'2'"), dept);
    // KCDW00 has to stay the fourth field, because eventFilter() reads the picked drug's unit at
    // index 3 for labelDW.
    InputEditBDEYP = pickList(QStringLiteral("InputEditBDEYP"), QStringLiteral("VW_ZH_YPSRF0"), QString(),
                              {QStringLiteral("YPMC00"), QStringLiteral("YPNM00"), QStringLiteral("YPGG00"),
                               QStringLiteral("KCDW00"), QStringLiteral("PYSM00"), QStringLiteral("YPBM00"),
                               QStringLiteral("WBSM00")});
    InputEditBDEFB = pickList(QStringLiteral("InputEditBDEFB"), QStringLiteral("BM_BRFBB0"), QStringLiteral("SFYX00='Y'"),
                              {QStringLiteral("FBMC00"), QStringLiteral("FBBH00"), QStringLiteral("PY0000"),
                               QStringLiteral("WB0000")});
    InputEditBDEYPLB = pickList(QStringLiteral("InputEditBDEYPLB"), QStringLiteral("BM_YPLB00"), QString(),
                                {QStringLiteral("LBMC00"), QStringLiteral("LBBH00"), QStringLiteral("PYSM00"),
                                 QStringLiteral("WBSM00")});
    // This filter and those of the second-level and dosage form lists are only starting values;
    // enterPickList() replaces them whenever the edit gets the focus.
    InputEditBDEYPYL = pickList(QStringLiteral("InputEditBDEYPYL"), QStringLiteral("BM_YPYL00"), QStringLiteral("LBBH00='0'"),
                                {QStringLiteral("YLMC00"), QStringLiteral("YLBH00"), QStringLiteral("PYSM00"),
                                 QStringLiteral("WBSM00")});
    InputEditBDEEJYL = pickList(QStringLiteral("InputEditBDEEJYL"), QStringLiteral("BM_CJYLBM"),
                                QStringLiteral("LBBH00='0' and YLBH00='0'"),
                                {QStringLiteral("CJYLMC"), QStringLiteral("LSH000"), QStringLiteral("PYSM00"),
                                 QStringLiteral("WBSM00")});
    InputEditBDEYPJX = pickList(QStringLiteral("InputEditBDEYPJX"), QStringLiteral("BM_YPJX00"), QStringLiteral("LBBH00='0'"),
                                {QStringLiteral("JXMC00"), QStringLiteral("JXBH00"), QStringLiteral("PYSM00"),
                                 QStringLiteral("WBSM00")});

    int row = 1;
    panel->addWidget(label(QStringLiteral("医   生"), InputEditBDEYS), row, 0);
    panel->addWidget(InputEditBDEYS, row, 1);
    panel->addWidget(label(QStringLiteral("药品"), InputEditBDEYP), row, 2);
    panel->addWidget(InputEditBDEYP, row, 3);
    panel->addWidget(label(QStringLiteral("药品类别"), InputEditBDEYPLB), row, 4);
    panel->addWidget(InputEditBDEYPLB, row, 5);
    panel->addWidget(label(QStringLiteral("药  理"), InputEditBDEYPYL), row, 6);
    panel->addWidget(InputEditBDEYPYL, row, 7);
    ++row;
    panel->addWidget(label(QStringLiteral("二级药理"), InputEditBDEEJYL), row, 0);
    panel->addWidget(InputEditBDEEJYL, row, 1);
    panel->addWidget(label(QStringLiteral("药品剂型"), InputEditBDEYPJX), row, 2);
    panel->addWidget(InputEditBDEYPJX, row, 3);
    if (m_member.deptPharmacyFee) {
        panel->addWidget(label(QStringLiteral("科  室"), InputEditBDEKS), row, 4);
        panel->addWidget(InputEditBDEKS, row, 5);
        panel->addWidget(label(QStringLiteral("药  房"), InputEditBDEYF), row, 6);
        panel->addWidget(InputEditBDEYF, row, 7);
        ++row;
        panel->addWidget(label(QStringLiteral("费别"), InputEditBDEFB), row, 0);
        panel->addWidget(InputEditBDEFB, row, 1);
    } else {
        // These edits are in no layout here, so unless hidden they would lie over the form's top
        // left corner. picked() returns nothing for a hidden edit.
        for (QWidget *w : {static_cast<QWidget *>(InputEditBDEKS), static_cast<QWidget *>(InputEditBDEYF),
                           static_cast<QWidget *>(InputEditBDEFB)})
            w->hide();
    }
    if (m_member.thresholds) {
        UMEditSL = new TUserMaskEdit(this);
        UMEditSL->setObjectName(QStringLiteral("UMEditSL"));
        UMEditJE = new TUserMaskEdit(this);
        UMEditJE->setObjectName(QStringLiteral("UMEditJE"));
        UMEditDJ = new TUserMaskEdit(this);
        UMEditDJ->setObjectName(QStringLiteral("UMEditDJ"));
        for (TUserMaskEdit *e : {UMEditSL, UMEditJE, UMEditDJ}) {
            e->setUserMaskType(TUserMaskEdit::uvFloat);
            e->setText(QStringLiteral("0"));
        }
        // Without tracking, mouse moves arrive only while a button is held down, and the unit hint
        // in eventFilter() would not show on mere hovering.
        UMEditSL->setMouseTracking(true);
        UMEditSL->installEventFilter(this);
        labelDW = new QLabel(QStringLiteral("库存单位"), this);
        labelDW->setObjectName(QStringLiteral("labelDW"));
        auto *thresholds = new QHBoxLayout;
        thresholds->addWidget(new QLabel(QStringLiteral("数量>="), this));
        thresholds->addWidget(UMEditSL);
        thresholds->addWidget(labelDW);
        thresholds->addWidget(new QLabel(QStringLiteral("金额>="), this));
        thresholds->addWidget(UMEditJE);
        thresholds->addWidget(new QLabel(QStringLiteral("元"), this));
        thresholds->addWidget(new QLabel(QStringLiteral("单价>="), this));
        thresholds->addWidget(UMEditDJ);
        thresholds->addWidget(new QLabel(QStringLiteral("元"), this));
        panel->addLayout(thresholds, row, 2, 1, 6);
    }
    ++row;

    CheckBoxMZ = new QCheckBox(QStringLiteral("门诊"), this);
    CheckBoxMZ->setObjectName(QStringLiteral("CheckBoxMZ"));
    CheckBoxZY = new QCheckBox(QStringLiteral("住院"), this);
    CheckBoxZY->setObjectName(QStringLiteral("CheckBoxZY"));
    CBoxZB = new QCheckBox(QStringLiteral("招标"), this);
    CBoxZB->setObjectName(QStringLiteral("CBoxZB"));
    CBoxFZB = new QCheckBox(QStringLiteral("非招标"), this);
    CBoxFZB->setObjectName(QStringLiteral("CBoxFZB"));
    CheckBoxYS = new QCheckBox(QStringLiteral("医生"), this);
    CheckBoxYS->setObjectName(QStringLiteral("CheckBoxYS"));
    rgPx = new QButtonGroup(this);
    rgPx->setObjectName(QStringLiteral("rgPx"));
    auto *boxes = new QHBoxLayout;
    for (QCheckBox *b : {CheckBoxMZ, CheckBoxZY, CBoxZB, CBoxFZB, CheckBoxYS})
        boxes->addWidget(b);
    boxes->addWidget(new QLabel(QStringLiteral("排序"), this));
    // The position in this list becomes the radio's id, which order() casts to
    // ranking::SortChoice. Reordering the captions would change what each one sorts by.
    const QStringList sorts{QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("医生")};
    for (int i = 0; i < sorts.size(); ++i) {
        auto *b = new QRadioButton(sorts.at(i), this);
        b->setObjectName(QStringLiteral("rgPx%1").arg(i));
        rgPx->addButton(b, i);
        boxes->addWidget(b);
    }
    // Sorting by doctor makes sense only for a ranking by doctor, so CheckBoxYSClick() shows this
    // radio along with the tick, for members with doctorSortChoice.
    rgPxDoctor = qobject_cast<QRadioButton *>(rgPx->button(2));
    rgPxDoctor->setVisible(false);
    edYYJC00 = new TExpandComboBox(this);
    edYYJC00->setObjectName(QStringLiteral("edYYJC00"));
    if (m_member.hospitalBox) {
        boxes->addWidget(new QLabel(QStringLiteral("医院简称"), this));
        boxes->addWidget(edYYJC00);
    } else {
        edYYJC00->hide();
    }
    boxes->addStretch(1);
    panel->addLayout(boxes, row, 0, 1, 8);
    ++row;
    addFilters(panel, row);

    BtnSUM = new QPushButton(QStringLiteral("统计"), this);
    BtnSUM->setObjectName(QStringLiteral("BtnSUM"));
    BitBtnPrint = new QPushButton(QStringLiteral("打印"), this);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    BitBtnPrint->setToolTip(QStringLiteral("按F2也可打印"));
    BitBtn1 = new QPushButton(QStringLiteral("Execl"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtnExit = new QPushButton(QStringLiteral("退出"), this);
    BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BtnSUM, BitBtnPrint, BitBtn1, BitBtnExit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    buildGrids();
    auto *top = new QHBoxLayout;
    top->addLayout(panel, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGSH);
    layout->addWidget(DBGridEh1, 1);

    // Has to follow buildGrids(), since it connects to the grids' views and to the selection model
    // of the ranking.
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
    bindFormKey(Qt::Key_Return, [this] { focusNextChild(); });
    bindFormKey(Qt::Key_Enter, [this] { focusNextChild(); });
    bindFormKey(Qt::Key_F2, [this] { PrintRanking(1); });
}

void DrugRankingForm::buildGrids()
{
    DBGSH = new DataGrid(kRankingGrid, this);
    DBGSH->setColumns(rankingColumns(m_member.purchaseColumn));
    DBGSH->setFooterVisible(true);
    DBGSH->installEventFilter(this);
    DBGridEh1 = new DataGrid(kDetailGrid, this);
    DBGridEh1->setColumns(detailColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->installEventFilter(this);
    // The focus lands on a grid's inner views rather than on the grid itself, so these are watched
    // too; otherwise m_focusedGrid would miss a click into the cells. A view may be null, hence
    // the test.
    for (DataGrid *g : {DBGSH, DBGridEh1}) {
        for (QWidget *view : {static_cast<QWidget *>(g->view()), static_cast<QWidget *>(g->frozenView())}) {
            if (view)
                view->installEventFilter(this);
        }
    }
    // The numbers run opposite to the screen order: filter 1 belongs to the detail below, filter 2
    // to the ranking above.
    DbGridEhFilter1 = new TDbGridEhFilter(this);
    DbGridEhFilter1->SetDbGridEh(DBGridEh1);
    DbGridEhFilter2 = new TDbGridEhFilter(this);
    DbGridEhFilter2->SetDbGridEh(DBGSH);
}

void DrugRankingForm::connectSignals()
{
    connect(BtnSUM, &QPushButton::clicked, this, &DrugRankingForm::BtnSUMClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { PrintRanking(0); });
    connect(BitBtn1, &QPushButton::clicked, this, &DrugRankingForm::ExportClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // The check boxes are connected by clicked, which setChecked() from code does not emit.
    // FormShow() can thus set its defaults without starting the handlers, and code that changes a
    // box has to call the handler itself, as groupChanged() does.
    connect(CheckBoxYS, &QCheckBox::clicked, this, &DrugRankingForm::CheckBoxYSClick);
    if (m_member.scopeBoxRules) {
        connect(CheckBoxMZ, &QCheckBox::clicked, this, &DrugRankingForm::scopeBoxesChanged);
        // Counting per registration excludes inpatients, so a tick made while that radio is on is
        // taken back at once, before the bid boxes are adjusted.
        connect(CheckBoxZY, &QCheckBox::clicked, this, [this] {
            if (m_member.groupRadio && RdGroupTJ->checkedId() == 0)
                CheckBoxZY->setChecked(false);
            scopeBoxesChanged();
        });
    }
    if (m_member.groupRadio)
        connect(RdGroupTJ, &QButtonGroup::idClicked, this, &DrugRankingForm::groupChanged);
    for (TInputEditBDE *e : {InputEditBDEYPYL, InputEditBDEEJYL, InputEditBDEYPJX, InputEditBDEYP})
        e->installEventFilter(this);
    connect(DBGSH->view(), &QAbstractItemView::doubleClicked, this, [this] { DbGridEhFilter2->FilterCurrentColumn(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { DbGridEhFilter1->FilterCurrentColumn(); });
    if (m_member.cellClickDetail)
        connect(DBGSH->view(), &QAbstractItemView::clicked, this, &DrugRankingForm::RankingCellClick);
    // The footer listens to each change of the current cell, the detail only to a change of row,
    // so moving sideways within a row does not query again.
    connect(DBGSH->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DrugRankingForm::refreshQuantityFooter);
    // An open detail follows the ranking row however it moves: keys, wheel, click or filter.
    connect(DBGSH->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DrugRankingForm::rankingRowMoved);
    // When the last row is in, the detail's footer goes back from the fixed totals to the grid's
    // own figures.
    connect(DBGridEh1, &DataGrid::loadFinished, this, &DrugRankingForm::detailLoaded);
}

// Only watches: no event is swallowed, each goes on to the base class. m_focusedGrid keeps the
// grid that last had the focus, so it still names the right one after the user has moved on to the
// print button.
bool DrugRankingForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<TInputEditBDE *>(watched))
            enterPickList(edit);
        else if (watched == DBGSH || watched == DBGSH->view() || watched == DBGSH->frozenView())
            m_focusedGrid = kRankingGrid;
        else if (watched == DBGridEh1 || watched == DBGridEh1->view() || watched == DBGridEh1->frozenView())
            m_focusedGrid = kDetailGrid;
    } else if (event->type() == QEvent::FocusOut && watched == InputEditBDEYP && labelDW) {
        // With no drug picked the list is empty and value(3) yields an empty text, which brings
        // back the general caption.
        const QString unit = InputEditBDEYP->selectedValues().value(3).trimmed();
        labelDW->setText(unit.isEmpty() ? QStringLiteral("库存单位") : unit);
    } else if (event->type() == QEvent::MouseMove && watched == UMEditSL) {
        SendCopyDataText(0, mainForm(), QStringLiteral("以库存单位为准"));
    }
    return TfrmRootModel::eventFilter(watched, event);
}

// Sets up an edit over one dictionary table. The roles of the fields follow from the list: for
// BM_BRFBB0 with FBMC00, FBBH00, PY0000, WB0000 the name is FBMC00, the code FBBH00, and the last
// two are recognised by name as the PYM and WBM input fields. A table that names those fields
// differently needs another test in the loop below.
TInputEditBDE *DrugRankingForm::pickList(const QString &name, const QString &table, const QString &filter,
                                         const QStringList &fields)
{
    auto *edit = new TInputEditBDE(this);
    edit->setObjectName(name);
    TQueryOption &option = edit->queryOption();
    option.TableName = table;
    option.FilterStr = filter;
    for (const QString &f : fields)
        option.addField(f, f, 90);
    option.InputFieldMC = fields.value(0);
    option.InputFieldBM = fields.value(1);
    for (const QString &f : fields) {
        if (f == u"PYSM00" || f == u"PY0000")
            option.InputFieldPYM = f;
        else if (f == u"WBSM00" || f == u"WB0000")
            option.InputFieldWBM = f;
    }
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    return edit;
}

// Reads the picked row, not the text in the edit, so something typed but never picked counts as
// empty.
QString DrugRankingForm::pickedName(const TInputEditBDE *edit)
{
    return edit->selectedValues().isEmpty() ? QString() : edit->selectedValues().value(0).trimmed();
}

QString DrugRankingForm::pickedCode(const TInputEditBDE *edit)
{
    return edit->selectedValues().isEmpty() ? QString() : edit->selectedValues().value(1).trimmed();
}

// A hidden edit contributes nothing even if it still holds an earlier pick, so a condition the
// user cannot see does not restrict the run. Visibility is asked relative to the parent, which
// keeps the answer right while the window itself is not on screen.
ranking::Picked DrugRankingForm::picked(const TInputEditBDE *edit)
{
    if (!edit || !edit->isVisibleTo(edit->parentWidget()))
        return {};
    return {pickedName(edit), pickedCode(edit)};
}

// The pick lists below the category narrow to the picked pieces above them; the filter is
// made anew on every entry, so nothing of an earlier choice stays.
void DrugRankingForm::enterPickList(TInputEditBDE *edit)
{
    // Example: with category 01 and pharmacology 0102 picked, the second-level list gets
    // LBBH00='01' and YLBH00='0102', while the pharmacology list itself is narrowed by the
    // category alone.
    const QString category = pickedCode(InputEditBDEYPLB);
    const QString pharmacology = pickedCode(InputEditBDEYPYL);
    const QString lb = QStringLiteral("LBBH00='") + plainCode(category) + u'\'';
    if (edit == InputEditBDEYPYL || edit == InputEditBDEYPJX) {
        // With no category picked, this list and the second-level one fall back to the entries
        // under category 0 instead of showing all.
        edit->queryOption().FilterStr = category.isEmpty() ? QStringLiteral("LBBH00='0'") : lb;
    } else if (edit == InputEditBDEEJYL) {
        QStringList parts;
        parts << (category.isEmpty() ? QStringLiteral("LBBH00='0'") : lb);
        if (!pharmacology.isEmpty())
            parts << QStringLiteral("YLBH00='") + plainCode(pharmacology) + u'\'';
        edit->queryOption().FilterStr = parts.join(QStringLiteral(" and "));
    } else if (edit == InputEditBDEYP) {
        // The drug list has no such fallback: every picked piece adds a condition, and with none
        // picked the filter is empty.
        QStringList parts;
        if (!category.isEmpty())
            parts << lb;
        if (!pharmacology.isEmpty())
            parts << QStringLiteral("YLBH00='") + plainCode(pharmacology) + u'\'';
        // CYLLSH is compared as a number without quotes, so the code goes through toInt(): "15"
        // gives CYLLSH=15, while a text that is no number, or zero, gives CYLLSH=-1.
        const QString second = pickedCode(InputEditBDEEJYL);
        if (!second.isEmpty())
            parts << QStringLiteral("CYLLSH=") + (second.toInt() > 0 ? QString::number(second.toInt()) : QStringLiteral("-1"));
        const QString form = pickedCode(InputEditBDEYPJX);
        if (!form.isEmpty())
            parts << QStringLiteral("JXBH00='") + plainCode(form) + u'\'';
        edit->queryOption().FilterStr = parts.join(QStringLiteral(" and "));
    }
}

// Only the exact value N withholds the detail; an empty or other value allows it.
bool DrugRankingForm::detailRight() const { return DrugDetailRight != u"N"; }

bool DrugRankingForm::detailOpen() const { return m_detailOpen; }

// Brings the window to its starting state. The defaults are set first, then the rank mode is read
// and applied, and memberShow() follows, so that the member's own step finds the mode and row
// limit settled.
void DrugRankingForm::FormShow()
{
    ReadGuarded(QString(), [this](TfrmDB &db) {
        m_state.menuLogNo = db.GetSequenceNextVal(MenuLogSequence);
    });
    // One number links the opening entry written here with the closing one in closeEvent().
    // Without a positive number neither is written.
    if (m_state.menuLogNo > 0) {
        WriteMenuUseLog(QStringLiteral("0"), this, m_state.menuLogNo);
        AuditMenuUseLog(m_state.menuLogNo, ReviewerId);
    }
    const bool right = detailRight();
    // With the detail shown, the ranking is held at 240 pixels and the detail takes the remaining
    // height; without it the upper limit is lifted so that the ranking can fill the window.
    DBGridEh1->setVisible(right);
    if (right)
        DBGSH->setFixedHeight(240);
    else
        DBGSH->setMaximumHeight(QWIDGETSIZE_MAX);

    StartD->setDate(QDate::currentDate());
    StopD->setDate(QDate::currentDate());
    if (m_member.groupRadio)
        RdGroupTJ->button(1)->setChecked(true);
    m_focusedGrid = kRankingGrid;
    CheckBoxMZ->setChecked(true);
    CheckBoxZY->setChecked(true);
    // The start is by quantity where the member offers the doctor sort, otherwise by amount.
    // CheckBoxYSClick() returns to quantity as well when the tick is removed.
    rgPx->button(m_member.doctorSortChoice ? 1 : 0)->setChecked(true);

    // Optional, so that a parameter without a row stays distinct from one with an empty value. If
    // the read fails, what was not read stays unset, and the Resolve functions below decide what
    // applies then.
    std::optional<QString> mode;
    std::optional<QString> maxRows;
    bool unlimited = false;
    bool group00 = false;
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(drugs_sql::RankModeParameter);
        if (q.next())
            mode = q.value(0).toString();
        QSqlQuery m = db.open(drugs_sql::RankMaxRowsParameter);
        if (m.next())
            maxRows = m.value(0).toString();
        const SqlParams user{{QStringLiteral("ygbh00"), CurUserId}};
        unlimited = db.open(drugs_sql::RankUnlimitedMember, user).next();
        group00 = db.open(drugs_sql::Group00Member, user).next();
    });
    // The mode has to be stored before applyRankMode(), which reads it from m_state, as
    // groupChanged(), CheckBoxYSClick() and order() do later.
    m_state.rankMode = ranking::ResolveRankMode(mode, group00);
    m_state.rankUnlimited = unlimited ? QStringLiteral("Y") : QStringLiteral("N");
    m_state.rankMaxRows = ranking::ResolveRankMaxRows(maxRows, unlimited);
    applyRankMode();
    if (Profile().blackFontTheme == u"Y") {
        for (DataGrid *g : {DBGSH, DBGridEh1})
            g->setTitleFontColor(Qt::black);
    }
    memberShow();
    if (m_member.hospitalBox)
        fillHospitals();
}

// Shows what the rank mode permits. Member flags can only take away here: the drug edit stays
// hidden for a member with drugPickerHidden whatever the mode says, and department and pharmacy
// are left alone where the member does not offer them.
void DrugRankingForm::applyRankMode()
{
    const ranking::ModeVisibility v = ranking::VisibilityOf(m_state.rankMode);
    InputEditBDEYS->setVisible(v.doctorPicker);
    if (m_member.deptPharmacyFee) {
        InputEditBDEKS->setVisible(v.deptAndPharmacy);
        InputEditBDEYF->setVisible(v.deptAndPharmacy);
    }
    InputEditBDEYP->setVisible(v.drugPicker && !m_member.drugPickerHidden);
    CheckBoxYS->setVisible(v.doctorBox);
    const int doctorColumn = DBGridEh1->findColumn(QStringLiteral("YSXM00"));
    DBGridEh1->setColumnVisible(doctorColumn, v.detailDoctorColumn);
    // Comes last, because the captions copy the state of the edits set above.
    followLabels();
}

void DrugRankingForm::followLabels()
{
    // Asks isHidden(), which is true only after an explicit hide. isVisible() is false for every
    // control while the window is not yet on screen, and would hide all captions during
    // FormShow().
    for (QLabel *l : std::as_const(m_labels)) {
        if (l->buddy())
            l->setVisible(!l->buddy()->isHidden());
    }
}

void DrugRankingForm::fillHospitals()
{
    // Texts and codes are two lists matched by index, so both are emptied and each entry is added
    // to both. The first entry, 全 部 with code 0, is there even if the query fails.
    edYYJC00->clear();
    edYYJC00->setValues({});
    edYYJC00->addItem(QStringLiteral("全 部"));
    edYYJC00->appendValue(QStringLiteral("0"));
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(drugs_sql::RankingHospitalBox);
        while (q.next()) {
            edYYJC00->addItem(q.value(1).toString().trimmed());
            edYYJC00->appendValue(q.value(0).toString().trimmed());
        }
    });
    edYYJC00->setCurrentIndex(0);
}

// Bid and non-bid have a meaning only within outpatient or inpatient. With neither ticked, both
// are unticked and locked; ticking one again unlocks them but does not bring the old ticks back.
void DrugRankingForm::scopeBoxesChanged()
{
    const bool any = CheckBoxMZ->isChecked() || CheckBoxZY->isChecked();
    if (!any) {
        CBoxZB->setChecked(false);
        CBoxFZB->setChecked(false);
    }
    CBoxZB->setEnabled(any);
    CBoxFZB->setEnabled(any);
}

// Adapts the window to counting per registration or over all patients. The doctor controls are
// available only in the full mode, whichever radio was clicked.
void DrugRankingForm::groupChanged()
{
    const bool full = m_state.rankMode == ranking::ModeFull;
    if (full) {
        InputEditBDEYS->show();
        CheckBoxYS->show();
    } else {
        InputEditBDEYS->hide();
        CheckBoxYS->hide();
        // Unticking from code does not emit clicked, so the handler is called by hand; otherwise
        // the doctor titles and columns would stay on the ranking.
        if (CheckBoxYS->isChecked()) {
            CheckBoxYS->setChecked(false);
            CheckBoxYSClick();
        }
    }
    DBGridEh1->setColumnVisible(DBGridEh1->findColumn(QStringLiteral("YSXM00")), full);
    const int doctorColumn = DBGSH->findColumn(QStringLiteral("YSXM00"));
    if (RdGroupTJ->checkedId() == 0) {
        labelDate->setText(QStringLiteral("挂号日期"));
        DBGSH->setColumnVisible(doctorColumn, false);
        // A registration belongs to the outpatient side, so the scope is forced to it. Going back
        // to all patients leaves the boxes as they are.
        CheckBoxMZ->setChecked(true);
        CheckBoxZY->setChecked(false);
        scopeBoxesChanged();
    } else {
        labelDate->setText(QStringLiteral("记账日期"));
        // The doctor column returns only if the ranking is by doctor at this moment.
        DBGSH->setColumnVisible(doctorColumn, CheckBoxYS->isChecked());
    }
    followLabels();
}

// Switches the ranking between drugs and doctors. The same fields carry other figures in the two
// forms, so the rows on screen are dropped before the titles change. Titles and columns are first
// put back to the drug form and then altered for the mode, which makes the result independent of
// what was set before.
void DrugRankingForm::CheckBoxYSClick()
{
    clearResults();
    const bool checked = CheckBoxYS->isChecked();
    const auto setTitle = [this](const char *field, const QString &title) {
        const int c = DBGSH->findColumn(QLatin1String(field));
        GridColumn col = DBGSH->column(c);
        col.title = title;
        DBGSH->setColumn(c, col);
    };
    const auto show = [this](const char *field, bool visible) {
        DBGSH->setColumnVisible(DBGSH->findColumn(QLatin1String(field)), visible);
    };
    show("YPMC00", true);
    show("KCDW00", true);
    setTitle("YPGG00", QStringLiteral("药品规格"));
    setTitle("DQDJ00", QStringLiteral("当前单价"));
    setTitle("YPJE00", QStringLiteral("药品金额"));
    setTitle("JJJE00", QStringLiteral("进 价"));
    setTitle("YPZSL0", QStringLiteral("销售量"));
    show("YSXM00", checked);
    setTitle("YSXM00", QStringLiteral("医生姓名"));
    // Ticking selects the doctor sort and unticking the quantity sort, so the hidden doctor radio
    // is never left as the selected one.
    if (m_member.doctorSortChoice) {
        rgPxDoctor->setVisible(checked);
        rgPx->button(checked ? 2 : 1)->setChecked(true);
    }
    const QString mode = m_state.rankMode;
    // The picked row is emptied as well as the text, since pickedCode() reads the row; an edit
    // that is shown again later starts blank.
    const auto hideAndClear = [](TInputEditBDE *edit) {
        edit->hide();
        edit->clear();
        edit->setSelectedValues({});
    };
    // In this mode pharmacy and drug are hidden whether or not the box is ticked. When it is, the
    // drug columns go and three fields are retitled: YPGG00 shows the total income, DQDJ00 the
    // medical income and YPZSL0 the drug ratio.
    if (mode == ranking::ModeDoctorIncome) {
        if (m_member.deptPharmacyFee)
            hideAndClear(InputEditBDEYF);
        hideAndClear(InputEditBDEYP);
        if (checked) {
            show("YPMC00", false);
            show("KCDW00", false);
            show("JJJE00", false);
            setTitle("YPGG00", QStringLiteral("总收入"));
            setTitle("DQDJ00", QStringLiteral("医疗收入"));
            setTitle("YPZSL0", QStringLiteral("药品比率"));
        } else {
            // Brings back the purchase column that the ticked state hid, but only for members that
            // have it.
            show("JJJE00", m_member.purchaseColumn);
        }
    } else if (mode == ranking::ModeMW) {
        if (checked) {
            if (m_member.deptPharmacyFee)
                hideAndClear(InputEditBDEYF);
            hideAndClear(InputEditBDEYP);
        } else {
            if (m_member.deptPharmacyFee)
                InputEditBDEYF->show();
            InputEditBDEYP->show();
        }
    }
    memberDoctorBox();
    followLabels();
}

// Collects the conditions common to all members into one value, so that a run, its checks and a
// later detail work on the same snapshot and not on controls the user may change meanwhile. Parts
// the member does not offer keep their defaults.
ranking::RankingChoice DrugRankingForm::sharedChoice() const
{
    ranking::RankingChoice c;
    c.start = StartD->date().toString(kYmd);
    c.stop = StopD->date().toString(kYmd);
    c.dateLabel = labelDate->text();
    // Members without the radios count over all patients, which is index 1.
    c.groupIndex = m_member.groupRadio ? RdGroupTJ->checkedId() : 1;
    c.doctor = picked(InputEditBDEYS);
    c.drug = picked(InputEditBDEYP);
    c.category = picked(InputEditBDEYPLB);
    c.pharmacology = picked(InputEditBDEYPYL);
    c.secondLevel = picked(InputEditBDEEJYL);
    c.dosageForm = picked(InputEditBDEYPJX);
    if (m_member.deptPharmacyFee) {
        c.dept = picked(InputEditBDEKS);
        c.pharmacy = picked(InputEditBDEYF);
        c.feeClass = picked(InputEditBDEFB);
    }
    if (m_member.thresholds) {
        c.quantity = UMEditSL->text().trimmed();
        c.amount = UMEditJE->text().trimmed();
        c.price = UMEditDJ->text().trimmed();
        c.unitLabel = labelDW->text().trimmed();
    }
    c.outpatient = CheckBoxMZ->isChecked();
    c.inpatient = CheckBoxZY->isChecked();
    c.bid = CBoxZB->isChecked();
    c.nonBid = CBoxFZB->isChecked();
    // A tick on a box that the rank mode has hidden does not count.
    c.doctorBox = CheckBoxYS->isVisibleTo(this) && CheckBoxYS->isChecked();
    if (m_member.hospitalBox && edYYJC00->currentIndex() >= 0) {
        c.hospitalText = edYYJC00->currentText().trimmed();
        c.hospitalCode = edYYJC00->currentValue();
    }
    return c;
}

void DrugRankingForm::clearResults()
{
    DBGSH->clear();
    closeDetail();
}

// Emptying the rows is not enough: m_detailOpen goes to false so that row moves stop reopening the
// detail, and detailLoaded() removes fixed totals that an unfinished load has left in the footer.
void DrugRankingForm::closeDetail()
{
    DBGridEh1->clear();
    m_detailOpen = false;
    m_detailRow = -1;
    detailLoaded();
    refreshQuantityFooter();
}

void DrugRankingForm::BtnSUMClick()
{
    if (!checkChoice(collectChoice()))
        return;
    // The check may have filled empty boxes.
    const ranking::RankingChoice choice = collectChoice();
    // The old detail is closed before the ranking changes; otherwise the row moves during the
    // reload would query details with the previous run's filter.
    closeDetail();
    if (DBGridEh1->isVisible())
        DbGridEhFilter1->ClearFilters();
    DbGridEhFilter2->ClearFilters();
    // The order is fixed: the procedure needs the date range, the ranking reads the rows the
    // procedure left under the flag, and only then may these be deleted.
    const bool ok = RunGuarded(kInsertError, [&](TfrmDB &db) {
        SetStatDateRange(ReportKey::Income, choice.start, choice.stop, QString());
        callProcedure(db, choice);
        readRanking(db, choice);
        db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), StatFlag(ranking::ResultKey)}});
    });
    // After a failure both grids are emptied, so no half-loaded ranking stays, and m_lastChoice is
    // not touched.
    if (!ok) {
        clearResults();
        return;
    }
    if (DBGSH->rowCount() > 0)
        DBGSH->setCurrentCell(0, DBGSH->findColumn(QStringLiteral("YPMC00")));
    refreshQuantityFooter();
    // Kept only after a successful run. RankingCellClick() builds the detail's filter from it, so
    // a detail matches the ranking on screen even if the user has since changed dates or pick
    // lists.
    m_lastChoice = choice;
    afterRun(choice);
}

// Opens the statement that fits the sort order for the rows under the result flag. Without a row
// limit n is bound as NULL; a limit of 50 is bound as 50.
bool DrugRankingForm::readRanking(TfrmDB &, const ranking::RankingChoice &choice)
{
    const std::optional<int> limit = rowLimit(choice);
    const SqlParams params{{QStringLiteral("flag"), StatFlag(ranking::ResultKey)},
                           {QStringLiteral("jbyp"), choice.essential ? 1 : 0},
                           {QStringLiteral("n"), limit ? QVariant(*limit) : QVariant()}};
    // There is no default branch: a new RankOrder value needs its own case, or no statement would
    // be opened for it.
    switch (order(choice)) {
    case ranking::RankOrder::Amount:
        DBGSH->openQuery(drugs_sql::RankingByAmount, params);
        break;
    case ranking::RankOrder::Quantity:
        DBGSH->openQuery(drugs_sql::RankingByQuantity, params);
        break;
    case ranking::RankOrder::DoctorQuantity:
        DBGSH->openQuery(drugs_sql::RankingByDoctor, params);
        break;
    }
    // Every row now, before the rows under the flag are deleted.
    DBGSH->finishLoading();
    return true;
}

// The selected radio is only one input; the rank mode and the doctor box also take part in the
// decision.
ranking::RankOrder DrugRankingForm::order(const ranking::RankingChoice &choice) const
{
    return ranking::OrderOf(m_state.rankMode, choice.doctorBox, ranking::SortChoice(rgPx->checkedId()));
}

// Takes over the codes, not the names. The drug is absent because openDetail() takes it from the
// ranking row, and insuranceCentre is not set here.
DetailFilter DrugRankingForm::detailFilterOf(const ranking::RankingChoice &c) const
{
    DetailFilter f;
    f.perRegistration = c.groupIndex == 0;
    f.outpatient = c.outpatient;
    f.inpatient = c.inpatient;
    f.byRowDoctor = c.doctorBox;
    f.start = c.start;
    f.stop = c.stop;
    f.doctor = c.doctor.code;
    f.dept = c.dept.code;
    f.pharmacy = c.pharmacy.code;
    f.feeClass = c.feeClass.code;
    return f;
}

// If no row is current the first one stands in; an empty ranking gives a row of empty texts.
// openDetail() picks its row by the same rule.
ranking::RankingRow DrugRankingForm::currentRow() const
{
    ranking::RankingRow row;
    const int r = DBGSH->currentRow() >= 0 ? DBGSH->currentRow() : (DBGSH->rowCount() > 0 ? 0 : -1);
    if (r < 0)
        return row;
    const auto text = [&](const char *field) {
        return DBGSH->value(r, DBGSH->findColumn(QLatin1String(field))).toString().trimmed();
    };
    row.drugName = text("YPMC00");
    row.spec = text("YPGG00");
    row.doctorName = text("YSXM00");
    row.registration = text("GHID00");
    return row;
}

// Opens the detail of the current ranking row under the given filter. The keys come from the
// hidden YPNM00 and GHID00 columns and are NULL if the ranking is empty.
void DrugRankingForm::openDetail(const DetailFilter &f)
{
    const int r = DBGSH->currentRow() >= 0 ? DBGSH->currentRow() : (DBGSH->rowCount() > 0 ? 0 : -1);
    QVariant ypnm, ghid;
    if (r >= 0) {
        ypnm = DBGSH->value(r, DBGSH->findColumn(QStringLiteral("YPNM00")));
        ghid = DBGSH->value(r, DBGSH->findColumn(QStringLiteral("GHID00")));
    }
    SqlParams params{{QStringLiteral("ypnm00"), ypnm},
                     {QStringLiteral("ghid00"), ghid},
                     {QStringLiteral("fbbh"), nullIfEmpty(f.feeClass)},
                     {QStringLiteral("ybzx"), nullIfEmpty(f.insuranceCentre)},
                     {QStringLiteral("ys"), nullIfEmpty(f.doctor)},
                     {QStringLiteral("ks"), nullIfEmpty(f.dept)},
                     {QStringLiteral("yf"), nullIfEmpty(f.pharmacy)}};
    // The registration statement is opened without these: scope, dates and row doctor are passed
    // only to the detail over all patients.
    if (!f.perRegistration) {
        params.insert(QStringLiteral("mz"), f.outpatient ? 1 : 0);
        params.insert(QStringLiteral("zy"), f.inpatient ? 1 : 0);
        params.insert(QStringLiteral("rowdoctor"), f.byRowDoctor ? 1 : 0);
        params.insert(QStringLiteral("start"), f.start);
        params.insert(QStringLiteral("stop"), f.stop);
    }
    // Filter and row are noted so that rankingRowMoved() can repeat the query for another row and
    // recognise the one already shown. If the opening fails, m_detailOpen is false and row moves
    // do nothing.
    m_detailFilter = f;
    m_detailRow = r;
    // The first rows show at once and the rest arrive while the window runs; until the grid
    // holds every row its footer shows the whole detail's count and amount, which every row
    // carries (then the grid counts and sums what it shows, also after a filter).
    m_detailOpen = ReadGuarded(QString(), [&](TfrmDB &) {
        openLoggedQuery(DBGridEh1, f.perRegistration ? drugs_sql::RankingRegistrationDetail : drugs_sql::RankingDetail, params);
    });
    // If everything has already arrived, the grid's own count and sum are right and no fixed
    // totals are needed.
    if (m_detailOpen && DBGridEh1->isLoading())
        showWholeDetailFooter(true);
    refreshQuantityFooter();
}

// Puts fixed totals into the footer, or hands it back to the grid. Suppose 200 of 1200 rows have
// arrived: the grid would count 200, but DETAIL_LINES holds 1200 on each row, so reading the first
// row is enough. Without any row the count shows 0.
void DrugRankingForm::showWholeDetailFooter(bool whole)
{
    const auto total = [this](const char *field) {
        return DBGridEh1->rowCount() > 0 ? DBGridEh1->value(0, DBGridEh1->findColumn(QLatin1String(field))) : QVariant();
    };
    const int lines = DBGridEh1->findColumn(QStringLiteral("YPMC00"));
    GridColumn count = DBGridEh1->column(lines);
    count.footerKind = whole ? FooterKind::Text : FooterKind::Count;
    count.footerText = whole ? QString::number(total("DETAIL_LINES").toLongLong()) : QString();
    DBGridEh1->setColumn(lines, count);
    const int amount = DBGridEh1->findColumn(QStringLiteral("YPJE00"));
    GridColumn sum = DBGridEh1->column(amount);
    sum.footerKind = whole ? FooterKind::Text : FooterKind::Sum;
    // the whole amount as the grid shows its own sum
    sum.footerText = whole ? formatDisplayNumber(ExactNumber::fromVariant(total("DETAIL_SUM")).value_or(ExactNumber()),
                                                 sum.displayFormat.isEmpty() ? ExactNumberDefaultFormat : sum.displayFormat)
                           : QString();
    DBGridEh1->setColumn(amount, sum);
}

void DrugRankingForm::detailLoaded()
{
    // The footer kind of YPJE00 serves as the flag for fixed totals being shown. A finished load
    // that never had them changes nothing, and no other code may give this column a text footer.
    const int c = DBGridEh1->findColumn(QStringLiteral("YPJE00"));
    if (c >= 0 && DBGridEh1->column(c).footerKind == FooterKind::Text)
        showWholeDetailFooter(false);
}

// The first detail after a run starts here, because row moves are ignored until one is open.
void DrugRankingForm::RankingCellClick()
{
    if (!detailRight() || DBGSH->rowCount() == 0)
        return;
    // The move onto the clicked row has opened its detail already.
    if (m_detailOpen && m_detailRow == DBGSH->currentRow())
        return;
    openDetail(detailFilterOf(m_lastChoice));
}

void DrugRankingForm::rankingRowMoved()
{
    // The row is below zero when the ranking has no current row, for example after it was cleared;
    // the detail then stays as it is. The same row again needs no new query.
    if (!m_detailOpen || !detailRight() || DBGSH->currentRow() < 0 || DBGSH->currentRow() == m_detailRow)
        return;
    openDetail(m_detailFilter);
}

// Shows the ranking row's quantity and unit under the detail's quantity column, so 120 and 盒 give
// 120盒. The figure comes from the ranking, not from adding up detail rows, and is therefore
// complete while these still load. Without a current row the cell is empty.
void DrugRankingForm::refreshQuantityFooter()
{
    const int c = DBGridEh1->findColumn(QStringLiteral("YPZSL0"));
    if (c < 0)
        return;
    QString text;
    const int r = DBGSH->currentRow();
    if (r >= 0) {
        text = DBGSH->value(r, DBGSH->findColumn(QStringLiteral("YPZSL0"))).toString().trimmed()
            + DBGSH->value(r, DBGSH->findColumn(QStringLiteral("KCDW00"))).toString().trimmed();
    }
    GridColumn col = DBGridEh1->column(c);
    // This runs on each cell move in the ranking, so the column is set again only if the text
    // differs.
    if (col.footerText == text)
        return;
    col.footerText = text;
    DBGridEh1->setColumn(c, col);
}

void DrugRankingForm::writeStatLog(const QString &menuName, const QString &conditions)
{
    // Menu name and conditions are stored in the shared session values before writing; operator
    // and reason are used as they stand there.
    StatLogMenuName = menuName;
    StatLogConditions = conditions;
    WriteStatLog(StatLogMenuName, StatLogOperator, StatLogConditions, StatLogReason);
}

// Prints the grid that last had the focus, with the title and conditions that go with it. The
// print button passes 0 and F2 passes 1.
void DrugRankingForm::PrintRanking(int flag)
{
    const bool detail = m_focusedGrid == kDetailGrid;
    DataGrid *grid = detail ? DBGridEh1 : DBGSH;
    const QString kind = detail ? QStringLiteral("药品使用明细表") : QStringLiteral("药品使用统计表");
    GridReportTexts texts;
    texts.subtitle = RankingPrintCondition(detail ? 1 : 0);
    texts.footer = QStringLiteral("制表人：") + CurUserName.trimmed() + QStringLiteral("        审核：")
        + QStringLiteral("             打印时间:") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    // F2 goes directly to the grid report with the short hospital name. The button's way below
    // leads to a preview, uses the full name and turns an empty grid away.
    if (flag == 1) {
        texts.title = HospitalShortName.trimmed() + kind;
        // The detail may still be streaming; printing now would leave out the rows not yet
        // fetched.
        grid->finishLoading();
        PrintGridReport(grid->printSource(), texts, this);
        return;
    }
    if (grid->rowCount() == 0)
        return;
    texts.title = HospitalName + kind;
    PreviewGridOwnPrint(grid, texts, this);
}

void DrugRankingForm::ExportClick()
{
    // Takes the ranking whichever grid had the focus, unlike PrintRanking().
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("药品销售排名");
    DBGSH->finishLoading();
    PrintGridReport(DBGSH->printSource(), texts, this);
}

void DrugRankingForm::closeEvent(QCloseEvent *event)
{
    // Uses the number drawn in FormShow(), so that the closing entry can be matched to its opening
    // one.
    if (m_state.menuLogNo > 0)
        WriteMenuUseLog(QStringLiteral("1"), this, m_state.menuLogNo);
    DBGSH->clear();
    DBGridEh1->clear();
    event->accept();
}
