/*
 * Shows the charge lines that cancel earlier ones in a date range and, below them, the lines of
 * the voucher that the current one cancels. BitBtn1Click starts QueryOffsets, which fills the
 * upper grid and makes its first row current. A change of the current row runs OpenOffsetTarget,
 * which takes the voucher number from the hidden CXDJH0 column and refills the lower grid. The
 * range comes from m_start and m_stop, which the pickers' handlers keep, and is not read from the
 * pickers at query time.
 */
#include "finance/fee_offsets_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "finance/finance_grids.h"
#include "finance/finance_screens.h"
#include "finance/finance_sql.h"
#include "income/income_widgets.h"
#include "reporting/grid_filter.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

using finance::FooterColumn;

// One list serves buildWidgets, which lays out the empty grid, and QueryOffsets, which hands it to
// ShowResultRows, so a change here reaches both. The footer has 合计 under the voucher number, a
// count under the charge item and the sum under the amount.
const QList<GridColumn> &offsetColumns()
{
    static const QList<GridColumn> columns{
        FooterColumn(QStringLiteral("DJH000"), QStringLiteral("冲销单据号"), 100, FooterKind::Text, QStringLiteral("合计")),
        GridColumn::shown(QStringLiteral("XM0000"), QStringLiteral("病人姓名"), 70),
        FooterColumn(QStringLiteral("XMMC00"), QStringLiteral("收费项目"), 120, FooterKind::Count),
        FooterColumn(QStringLiteral("HJJE00"), QStringLiteral("金额"), 70, FooterKind::Sum),
        GridColumn::shown(QStringLiteral("CZRQSJ"), QStringLiteral("记帐日期"), 120),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("记帐员"), 60),
        GridColumn::shown(QStringLiteral("KDYSXM"), QStringLiteral("开嘱医生"), 60),
        GridColumn::shown(QStringLiteral("YSKSMC"), QStringLiteral("医生科室")),
        GridColumn::shown(QStringLiteral("KDKSMC"), QStringLiteral("开单科室")),
        GridColumn::shown(QStringLiteral("ZXYSXM"), QStringLiteral("执行医生"), 60),
        GridColumn::shown(QStringLiteral("ZXKSMC"), QStringLiteral("执行科室")),
        GridColumn::shown(QStringLiteral("BQBMMC"), QStringLiteral("病区")),
        GridColumn::shown(QStringLiteral("CXPJR0"), QStringLiteral("批准人"), 60),
        GridColumn::shown(QStringLiteral("CXYY00"), QStringLiteral("批准原因"), 100),
        GridColumn::shown(QStringLiteral("CXBZMZ"), QStringLiteral("冲销标志"), 70),
        GridColumn::shown(QStringLiteral("MZZYBZ"), QStringLiteral("标志"), 40),
        // The voucher the line takes back, which the lower grid shows.
        [] {
            // Though hidden, the column has to stay in the list: OpenOffsetTarget looks up the
            // current row's value by this field name.
            GridColumn target = GridColumn::shown(QStringLiteral("CXDJH0"), QStringLiteral("CXDJH0"), 100);
            target.visible = false;
            return target;
        }(),
    };
    return columns;
}

// Kept apart from offsetColumns because titles and order differ for the same fields: DJH000 is
// headed 冲销单据号 there and 被冲单据号 here. No column has a footer, and buildWidgets turns none on for
// this grid.
const QList<GridColumn> &targetColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("DJH000"), QStringLiteral("被冲单据号"), 100),
        GridColumn::shown(QStringLiteral("XM0000"), QStringLiteral("姓名"), 70),
        GridColumn::shown(QStringLiteral("XMMC00"), QStringLiteral("收费项目"), 120),
        GridColumn::shown(QStringLiteral("HJJE00"), QStringLiteral("金额"), 70),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("记帐员"), 60),
        GridColumn::shown(QStringLiteral("CZRQSJ"), QStringLiteral("记帐日期"), 120),
        GridColumn::shown(QStringLiteral("KDYSXM"), QStringLiteral("开嘱医生"), 60),
        GridColumn::shown(QStringLiteral("YSKSMC"), QStringLiteral("医生科室")),
        GridColumn::shown(QStringLiteral("KDKSMC"), QStringLiteral("开单科室")),
        GridColumn::shown(QStringLiteral("ZXYSXM"), QStringLiteral("执行医生"), 60),
        GridColumn::shown(QStringLiteral("ZXKSMC"), QStringLiteral("执行科室")),
        GridColumn::shown(QStringLiteral("BQBMMC"), QStringLiteral("病区")),
        GridColumn::shown(QStringLiteral("MZZYBZ"), QStringLiteral("标志"), 40),
    };
    return columns;
}

}  // namespace

// The order of the steps counts. buildWidgets creates the pickers and grids that the later lines
// use, and the dates are set before connectSignals, so these first changes do not reach m_start
// and m_stop; FormShow copies them.
Tfrm_czxx::Tfrm_czxx(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(FeeOffsetsScreen().formName);
    setWindowTitle(FeeOffsetsScreen().caption);
    buildWidgets();
    // FormCreate: both pickers on today.
    dtqs->setDate(QDate::currentDate());
    dtqz->setDate(QDate::currentDate());
    connectSignals();
    // Alt+X closes; X alone does nothing on the form itself.
    bindFormKey(QKeyCombination(Qt::AltModifier, Qt::Key_X), [this] { close(); });
}

void Tfrm_czxx::buildWidgets()
{
    dtqs = datePicker(this, "dtqs");
    dtqz = datePicker(this, "dtqz");
    BitBtn1 = named(new QPushButton(QStringLiteral("查询(&U)"), this), "BitBtn1");
    BitBtn3 = named(new QPushButton(QStringLiteral("打印(&P)"), this), "BitBtn3");
    BitBtn2 = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BitBtn2");
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("记帐日期"), this));
    bar->addWidget(dtqs);
    bar->addWidget(new QLabel(QStringLiteral("--"), this));
    bar->addWidget(dtqz);
    bar->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        bar->addWidget(b);

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(offsetColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh2 = new DataGrid(QStringLiteral("DBGridEh2"), this);
    DBGridEh2->setColumns(targetColumns());
    // Each filter is bound to one grid, and connectSignals ties a double click in that grid's view
    // to the same filter.
    m_offsetFilter = new TDbGridEhFilter(this);
    m_offsetFilter->SetDbGridEh(DBGridEh1);
    m_targetFilter = new TDbGridEhFilter(this);
    m_targetFilter->SetDbGridEh(DBGridEh2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 3);
    layout->addWidget(DBGridEh2, 2);
}

void Tfrm_czxx::connectSignals()
{
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_czxx::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_czxx::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_czxx::BitBtn2Click);
    // A picker change just stores the new date; the grids keep their rows until the next query.
    connect(dtqs, &QDateEdit::dateChanged, this, [this](QDate d) { m_start = d; });
    connect(dtqz, &QDateEdit::dateChanged, this, [this](QDate d) { m_stop = d; });
    // The connection belongs to the selection model the view has now. A Qt view gets another one
    // when setModel is called, so a model set after this point would stop the lower grid from
    // following the current row.
    connect(DBGridEh1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfrm_czxx::OpenOffsetTarget);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, m_offsetFilter, &GridFilterBase::FilterCurrentColumn);
    connect(DBGridEh2->view(), &QTableView::doubleClicked, m_targetFilter, &GridFilterBase::FilterCurrentColumn);
}

// Without this copy m_start and m_stop would stay invalid dates until the user had moved each
// picker, as the constructor sets today's date before the change handlers are connected.
void Tfrm_czxx::FormShow()
{
    m_start = dtqs->date();
    m_stop = dtqz->date();
}

// Returns false when the read fails, before either grid has been touched.
bool Tfrm_czxx::QueryOffsets()
{
    ResultRows rows;
    const SqlParams params{{QStringLiteral("qsrq"), FormatDateYMD(false, m_start)},
                           {QStringLiteral("tzrq"), FormatDateYMD(false, m_stop)}};
    if (!ReadResultRows(rows, finance_sql::OffsetLines, params))
        return false;
    ShowResultRows(DBGridEh1, offsetColumns(), rows);
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentCell(0, 0);
    // Called outright because an empty result skips setCurrentCell above; the lower grid is then
    // still read again and does not depend on a row change.
    OpenOffsetTarget();
    return true;
}

void Tfrm_czxx::OpenOffsetTarget()
{
    const QVariant target = DBGridEh1->currentValue(QStringLiteral("CXDJH0"));
    ResultRows rows;
    // A line without a target, or no line, leaves the lower grid empty.
    const SqlParams params{{QStringLiteral("djh"), target.isNull() ? QString() : target.toString()}};
    if (ReadResultRows(rows, finance_sql::OffsetTarget, params))
        ShowResultRows(DBGridEh2, targetColumns(), rows);
}

// The filters of both grids are cleared after the reload, so conditions set on the earlier rows do
// not carry over to the new range.
void Tfrm_czxx::BitBtn1Click()
{
    QueryOffsets();
    m_offsetFilter->ClearFilters();
    m_targetFilter->ClearFilters();
    DBGridEh2->update();
}

void Tfrm_czxx::BitBtn3Click()
{
    const bool offsets = AskYesNo(QStringLiteral("要打印吗？)"), QStringLiteral("提示"));
    DataGrid *grid = offsets ? DBGridEh1 : DBGridEh2;
    // An empty grid ends the handler here, before a preview window is built.
    if (grid->rowCount() == 0)
        return;
    // The same text heads the printout and names the preview window.
    const QString title = HospitalName + (offsets ? QStringLiteral("帐目冲销明细") : QStringLiteral("被冲销帐目明细"));
    finance::PreviewPrint(finance::OperatorGridPrint(grid->printSource(), title, QDate::currentDate()), title, this);
}
