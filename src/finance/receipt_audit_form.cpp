/*
 * Lists the payments of a date and time range for auditing, marks the voided ones red and prints
 * the list. The constructor builds the controls and sets the range before it connects any signal,
 * so FormShow has to copy the range into the members, fill the combos and run the first query.
 * After that the picker signals keep the members current. QueryReceipts turns the members and the
 * combos into parameters, treating a hidden control as not set, and loads the grid that the
 * filter, the row colouring and the printout share.
 */
#include "finance/receipt_audit_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "controls/dept_lists.h"
#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "finance/finance_grids.h"
#include "finance/finance_screens.h"
#include "finance/finance_sql.h"
#include "income/income_widgets.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

namespace {

using finance::FooterColumn;

// These three texts are both the items of expndfs and the values its current text is compared
// with, so the choice of query depends on them.
const QString kByType = QStringLiteral("票据类型");
const QString kDeposit = QStringLiteral("预交金");
const QString kCash = QStringLiteral("现金");
// The JFBZ00 value that the AuditPayments statement labels 作废.
const QString kVoided = QStringLiteral("2");

// Returns a fresh list on each call: once when the grid is built and again for every result shown.
QList<GridColumn> paymentColumns()
{
    QList<GridColumn> columns{
        FooterColumn(QStringLiteral("DJH000"), QStringLiteral("单据号"), 100, FooterKind::Text, QStringLiteral("合计")),
        GridColumn::shown(QStringLiteral("JFLBBB"), QStringLiteral("交费类别"), 60),
        GridColumn::shown(QStringLiteral("BRXM00"), QStringLiteral("病人姓名"), 70),
        FooterColumn(QStringLiteral("JFJE00"), QStringLiteral("金额"), 80, FooterKind::Sum),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("收费员"), 60),
        GridColumn::shown(QStringLiteral("JFRQ00"), QStringLiteral("交费日期"), 70),
        GridColumn::shown(QStringLiteral("JFSJ00"), QStringLiteral("交费时间"), 60),
        GridColumn::shown(QStringLiteral("ZFFSMC"), QStringLiteral("支付方式"), 60),
        GridColumn::shown(QStringLiteral("PLMC00"), QStringLiteral("票据类型"), 100),
        GridColumn::shown(QStringLiteral("ZPH000"), QStringLiteral("支票号"), 80),
        GridColumn::shown(QStringLiteral("ZPZH00"), QStringLiteral("单位帐号"), 100),
        GridColumn::shown(QStringLiteral("ZPKHYH"), QStringLiteral("开票银行"), 100),
        GridColumn::shown(QStringLiteral("ZPLXR0"), QStringLiteral("联系人"), 60),
        GridColumn::shown(QStringLiteral("JKBID0"), QStringLiteral("缴款单"), 80),
        GridColumn::shown(QStringLiteral("jflbbz"), QStringLiteral("标志"), 60),
    };
    // Hidden from the user, but it has to stay in the grid: VoidedRowDelegate looks it up by this
    // name, and without it no row turns red.
    GridColumn flag = GridColumn::shown(QStringLiteral("JFBZ00"), QStringLiteral("JFBZ00"), 30);
    flag.visible = false;
    columns << flag;
    return columns;
}

}  // namespace

VoidedRowDelegate::VoidedRowDelegate(DataGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{
}

// Gives red for a voided payment and an invalid colour otherwise, which the caller takes as "leave
// the palette alone". The flag is read from the same row through sibling(), so every cell of the
// row gets the same answer whichever column is being painted. The text is trimmed first, so "2 "
// counts as voided too.
QColor VoidedRowDelegate::textColor(const QModelIndex &index) const
{
    const int flag = m_grid->findColumn(QStringLiteral("JFBZ00"));
    if (flag < 0 || !index.isValid())
        return {};
    return index.sibling(index.row(), flag).data().toString().trimmed() == kVoided ? QColor(Qt::red) : QColor();
}

void VoidedRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first because it fills the palette from the model and could otherwise
    // overwrite the colour set below.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor color = textColor(index);
    if (color.isValid()) {
        option->palette.setColor(QPalette::Text, color);
        // Selected rows are drawn with HighlightedText, so without this a voided row would lose
        // its red when selected.
        option->palette.setColor(QPalette::HighlightedText, color);
    }
}

Tfrm_pjjh::Tfrm_pjjh(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(ReceiptAuditScreen().formName);
    setWindowTitle(ReceiptAuditScreen().caption);
    buildWidgets();
    // FormCreate: from today 00:00:00 to tomorrow (the database's) 00:00:00.
    SetPickerToToday(daqs);
    // Asking the database for tomorrow can throw; the workstation's date then stands in, so the
    // form still opens with a usable range.
    try {
        SetPickerToTomorrow(datz);
    } catch (const std::exception &) {
        datz->setDate(QDate::currentDate().addDays(1));
    }
    dtqs->setTime(QTime(0, 0, 0));
    dttz->setTime(QTime(0, 0, 0));
    connectSignals();
    bindFormKey(Qt::Key_Return, [this] { focusNextChild(); });
}

void Tfrm_pjjh::buildWidgets()
{
    auto *group = new QGroupBox(QStringLiteral("查询"), this);
    expndfs = named(new TExpandComboBox(group), "expndfs");
    // QComboBox makes the first item current, so the form starts in the by-type method, which is
    // the state the visibility settings below assume.
    expndfs->addItems({kByType, kDeposit, kCash});
    expndll = named(new TExpandComboBox(group), "expndll");
    expndll->setMinimumWidth(130);
    expndsf = named(new TExpandComboBox(group), "expndsf");
    exbm = named(new TExpandComboBox(group), "exbm");
    // These texts are data as well as labels: the chosen one is bound as :mzzy and compared with
    // MZZY00, where 全部 switches the comparison off.
    exbm->addItems({QStringLiteral("住院"), QStringLiteral("门诊"), QStringLiteral("全部")});
    chd = named(new QCheckBox(QStringLiteral("显示作废票据"), group), "chd");
    daqs = datePicker(group, "daqs");
    datz = datePicker(group, "datz");
    dtqs = named(new QTimeEdit(group), "dtqs");
    dttz = named(new QTimeEdit(group), "dttz");
    for (QTimeEdit *t : {dtqs, dttz})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    BitBtn1 = named(new QPushButton(QStringLiteral("统计(&U)"), group), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("打印(&P)"), group), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("退出(&X)"), group), "BitBtn3");

    auto *first = new QHBoxLayout;
    const auto labelled = &finance::AddLabelled;
    labelled(first, QStringLiteral("稽核方式"), expndfs);
    m_typeLabel = labelled(first, QStringLiteral("票据类型"), expndll);
    m_deptLabel = labelled(first, QStringLiteral("部门类型"), exbm);
    labelled(first, QStringLiteral("操作员"), expndsf);
    first->addWidget(chd);
    first->addStretch(1);
    auto *second = new QHBoxLayout;
    labelled(second, QStringLiteral("收费时间"), daqs);
    second->addWidget(dtqs);
    second->addWidget(new QLabel(QStringLiteral("--"), group));
    second->addWidget(datz);
    second->addWidget(dttz);
    second->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        second->addWidget(b);
    auto *rows = new QVBoxLayout(group);
    rows->addLayout(first);
    rows->addLayout(second);
    // As designed: the receipt type on show, the department kind and the box hidden.
    m_deptLabel->setVisible(false);
    // An explicit hide is what isHidden() reports, and QueryReceipts relies on that. The method
    // combo is not connected yet, so this state lasts until its text first changes.
    exbm->setVisible(false);
    chd->setVisible(false);

    dbgmx = new DataGrid(QStringLiteral("dbgmx"), this);
    dbgmx->setColumns(paymentColumns());
    dbgmx->setFooterVisible(true);
    // A view does not take ownership of its delegate; the second argument makes the grid its
    // parent, which deletes it.
    dbgmx->view()->setItemDelegate(new VoidedRowDelegate(dbgmx, dbgmx));
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(dbgmx);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(dbgmx, 1);
}

void Tfrm_pjjh::connectSignals()
{
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_pjjh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_pjjh::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_pjjh::BitBtn3Click);
    connect(expndfs, &QComboBox::currentTextChanged, this, &Tfrm_pjjh::expndfsChange);
    // The query reads the four members and not the pickers, so these connections are what carry a
    // changed date or time into the next run.
    connect(daqs, &QDateEdit::dateChanged, this, [this](QDate d) { m_startDate = d; });
    connect(datz, &QDateEdit::dateChanged, this, [this](QDate d) { m_stopDate = d; });
    connect(dtqs, &QTimeEdit::timeChanged, this, [this](QTime t) { m_startTime = t; });
    connect(dttz, &QTimeEdit::timeChanged, this, [this](QTime t) { m_stopTime = t; });
    connect(dbgmx->view(), &QTableView::doubleClicked, m_filter, &GridFilterBase::FilterCurrentColumn);
}

// Copies the range by hand, since the constructor set the pickers before the signals were
// connected.
void Tfrm_pjjh::FormShow()
{
    m_startDate = daqs->date();
    m_stopDate = datz->date();
    m_startTime = dtqs->time();
    m_stopTime = dttz->time();
    FillComboFromQuery(BoundQuery(finance_sql::AuditReceiptTypes), expndll);
    FillComboFromQuery(BoundQuery(finance_sql::AuditCashiers), expndsf);
    // Clearing both selections must come before the query: empty texts become "%" patterns, so the
    // first list covers all receipt types and cashiers.
    expndll->setCurrentIndex(-1);
    expndsf->setCurrentIndex(-1);
    QueryReceipts();
    expndfs->setFocus();
}

// Swaps the by-type controls for the department kind. This also changes the query, because
// QueryReceipts ignores the receipt type and the void box while they are hidden.
void Tfrm_pjjh::expndfsChange()
{
    const bool byType = expndfs->currentText() == kByType;
    m_typeLabel->setVisible(byType);
    expndll->setVisible(byType);
    chd->setVisible(byType);
    m_deptLabel->setVisible(!byType);
    exbm->setVisible(!byType);
}

// Runs AuditPayments with the current choices and shows the result. Returns false when the read
// fails; the grid then keeps its earlier rows.
bool Tfrm_pjjh::QueryReceipts()
{
    const QString method = expndfs->currentText();
    // 预交金 gives "Y" (JFLBID other than '0'), 现金 gives "X" (JFLBID '0') and by type gives "P", for
    // which the statement tests neither the payment kind nor the department.
    const QString kind = method == kDeposit ? QStringLiteral("Y") : method == kCash ? QStringLiteral("X") : QStringLiteral("P");
    const QString dept = exbm->currentText().isEmpty() ? QStringLiteral("全部") : exbm->currentText();
    // The receipt type counts while its combo is shown, the void box while it is shown.
    const bool typeShown = !expndll->isHidden();
    // With the combo hidden or empty the pattern is a bare "%", which lets every receipt type
    // through.
    const QString type = typeShown && !expndll->currentText().isEmpty() ? expndll->currentValue().trimmed() + u'%'
                                                                         : QStringLiteral("%");
    const QString cashier = !expndsf->currentText().isEmpty() ? expndsf->currentValue().trimmed() + u'%'
                                                              : QStringLiteral("%");
    // Unticked or hidden, the box does not exclude voided payments; they stay in the list, in red.
    const bool voidedOnly = !chd->isHidden() && chd->isChecked();
    const QString start = FormatDateYMD(false, m_startDate), stop = FormatDateYMD(false, m_stopDate);
    // The range is bound twice: dates alone, then date and time joined as text to match
    // concat(JFrq00, JFsj00). For the 5th 08:00:00 to the 6th 12:00:00, a payment on the 6th at
    // 12:00:01 passes the date test but fails the joined one. Both ends are inclusive.
    const SqlParams params{
        {QStringLiteral("bhlb"), type},
        {QStringLiteral("CZY0"), cashier},
        {QStringLiteral("qsrq00"), start},
        {QStringLiteral("tzrq00"), stop},
        {QStringLiteral("qsrq"), start + FormatTimeText(QDateTime(m_startDate, m_startTime))},
        {QStringLiteral("tzrq"), stop + FormatTimeText(QDateTime(m_stopDate, m_stopTime))},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("mzzy"), dept},
        {QStringLiteral("voided"), voidedOnly ? QStringLiteral("Y") : QStringLiteral("N")},
    };
    ResultRows rows;
    if (!ReadResultRows(rows, finance_sql::AuditPayments, params))
        return false;
    QList<GridColumn> columns = paymentColumns();
    ShowResultRows(dbgmx, columns, rows);
    return true;
}

void Tfrm_pjjh::BitBtn1Click()
{
    // Filters set on the previous rows go first, so the new result is not narrowed by them.
    m_filter->ClearFilters();
    QueryReceipts();
}

void Tfrm_pjjh::BitBtn2Click()
{
    // With no rows there is nothing to print, and no preview opens.
    if (dbgmx->rowCount() == 0)
        return;
    const QString title = HospitalName + QStringLiteral("票据稽核");
    finance::PreviewPrint(finance::OperatorGridPrint(dbgmx->printSource(), title, QDate::currentDate()), title, this);
}
