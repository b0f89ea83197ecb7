/*
 * Sums one billing item over a date range and lists the postings behind the summary row that is
 * current. Two ItemMode records, one for charge items and one for treatment items, hold the grids,
 * SQL, field names and chosen item of each mode, so summarise() and refillDetail() serve both. The
 * summary button fills the summary grid; moving its current row then triggers the detail query
 * through the selection model. The chosen item is shared state: Enter in a picker sets it, and so
 * does each summary row that carries an item number. The widgets must exist before the signals are
 * connected, because the connections use the grids' selection models.
 */
#include "income/charge_item_summary_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "income/income_screens.h"
#include "income/income_sql.h"
#include "income/income_widgets.h"
#include "income/result_number_run.h"
#include "kit/guarded_work.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_printer.h"
#include "session/sign_on_state.h"

namespace {

// A value as the text bound for it: a NULL stays NULL (an empty text binds as NULL), a number
// its exact text as read.
QString boundText(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// Static, because m_charge keeps the address of this list for the life of the form. The hidden
// XMBH00 carries the item number that refillDetail() reads from the current row, so it must stay
// in the list although nobody sees it.
const QList<GridColumn> &chargeSummaryColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 160), GridColumn::shown(QStringLiteral("XMDW00"), QStringLiteral("单位"), 50),
        GridColumn::shown(QStringLiteral("XMDJ00"), QStringLiteral("单价")),          GridColumn::shown(QStringLiteral("SL0000"), QStringLiteral("数量")),
        GridColumn::shown(QStringLiteral("JE0000"), QStringLiteral("总金额")),        GridColumn::hidden(QStringLiteral("XMBH00"))};
    return columns;
}

const QList<GridColumn> &chargeDetailColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("XM0000"), QStringLiteral("病人姓名")), GridColumn::shown(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 160),
        GridColumn::shown(QStringLiteral("SL0000"), QStringLiteral("数量")),     GridColumn::shown(QStringLiteral("KDKS00"), QStringLiteral("开单科室")),
        GridColumn::shown(QStringLiteral("KDYS00"), QStringLiteral("开单医生")), GridColumn::shown(QStringLiteral("ZXKS00"), QStringLiteral("执行科室")),
        GridColumn::shown(QStringLiteral("ZXYS00"), QStringLiteral("执行医生")), GridColumn::shown(QStringLiteral("CZRQ00"), QStringLiteral("记账日期"))};
    return columns;
}

// Here SL0000 is the executed quantity and YZXSL0 the total one; the print footer takes SL0000.
// The hidden ZLXMID plays the part XMBH00 has in the charge summary.
const QList<GridColumn> &treatmentSummaryColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 160), GridColumn::shown(QStringLiteral("DW0000"), QStringLiteral("单位"), 50),
        GridColumn::shown(QStringLiteral("DJ0000"), QStringLiteral("单价")),          GridColumn::shown(QStringLiteral("SL0000"), QStringLiteral("已执行数量")),
        GridColumn::shown(QStringLiteral("YZXSL0"), QStringLiteral("总数量")),        GridColumn::shown(QStringLiteral("YSJE00"), QStringLiteral("总金额")),
        GridColumn::hidden(QStringLiteral("ZLXMID"))};
    return columns;
}

// SL0000 changes its meaning between the two treatment grids: in this one it is the plain
// quantity, and the executed quantity is ZXSL00.
const QList<GridColumn> &treatmentDetailColumns()
{
    static const QList<GridColumn> columns{
        GridColumn::shown(QStringLiteral("BRXM00"), QStringLiteral("病人姓名")), GridColumn::shown(QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 160),
        GridColumn::shown(QStringLiteral("SL0000"), QStringLiteral("数量")),     GridColumn::shown(QStringLiteral("ZXSL00"), QStringLiteral("已执行数量")),
        GridColumn::shown(QStringLiteral("KDYSXM"), QStringLiteral("开单医生")), GridColumn::shown(QStringLiteral("ZXRXM0"), QStringLiteral("执行人")),
        GridColumn::shown(QStringLiteral("ZXRQ00"), QStringLiteral("执行日期")), GridColumn::shown(QStringLiteral("ZJE000"), QStringLiteral("金额"))};
    return columns;
}

// Prepares a picker for one view. Only the name and number fields differ between the callers, so
// each view has to provide PYSM00 and WBSM00 under exactly these names.
void setUpPicker(TInputEditBDE *edit, const QString &view, const QString &nameField, const QString &idField)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = edit->queryOption();
    option.TableName = view;
    option.InputFieldMC = nameField;
    option.InputFieldBM = idField;
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    option.addField(nameField, QStringLiteral("项目名称"), 160);
    // The item number is added second, and the Enter handlers in connectSignals() take the item
    // from position 1 of the selected values. Keep the two in step when fields are added or moved.
    option.addField(idField, QStringLiteral("项目ID"), 60);
    option.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 60);
    option.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 60);
}

}  // namespace

TfrmZH_SFXMHZ::TfrmZH_SFXMHZ(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(ChargeItemSummaryScreen().formName);
    setWindowTitle(QStringLiteral("收费项目汇总"));
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TfrmZH_SFXMHZ::buildWidgets()
{
    // The object names given here are what control() searches for with findChild(), so renaming
    // one makes such a lookup return null.
    dtpQSRQ = datePicker(this, "dtpQSRQ");
    dtpJSRQ = datePicker(this, "dtpJSRQ");
    InputEditBDE2 = named(new TInputEditBDE(this), "InputEditBDE2");
    setUpPicker(InputEditBDE2, QStringLiteral("vw_yz_yysfxm"), QStringLiteral("XMMC00"), QStringLiteral("SFXMID"));
    InputEditBDE3 = named(new TInputEditBDE(this), "InputEditBDE3");
    setUpPicker(InputEditBDE3, QStringLiteral("vw_bm_zlzd00"), QStringLiteral("ZLXMJC"), QStringLiteral("ZLXMID"));
    RadioButton1 = named(new QRadioButton(QStringLiteral("收费项目"), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("诊疗项目"), this), "RadioButton2");
    RadioButton2->setChecked(true);
    BtnSUM = named(new QPushButton(QStringLiteral("汇总"), this), "BtnSUM");
    BitBtn1 = named(new QPushButton(QStringLiteral("打印"), this), "BitBtn1");
    BitBtnExit = named(new QPushButton(QStringLiteral("退出"), this), "BitBtnExit");

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期"), this));
    bar->addWidget(dtpQSRQ);
    bar->addWidget(new QLabel(QStringLiteral("－－"), this));
    bar->addWidget(dtpJSRQ);
    bar->addWidget(new QLabel(QStringLiteral("项目名称"), this));
    bar->addWidget(InputEditBDE2);
    bar->addWidget(InputEditBDE3);
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    bar->addStretch(1);
    bar->addWidget(BtnSUM);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtnExit);

    // Builds one mode's panel, with the summary above and the detail below at twice its stretch.
    // The grid pointers come in by reference, so the call itself sets the DBGrid members.
    auto panel = [this](const char *name, DataGrid *&summary, const char *summaryName, DataGrid *&detail,
                        const char *detailName) {
        auto *p = named(new QWidget(this), name);
        summary = new DataGrid(QLatin1String(summaryName), p);
        detail = new DataGrid(QLatin1String(detailName), p);
        auto *layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(summary, 1);
        layout->addWidget(new QLabel(QStringLiteral("明细信息"), p));
        layout->addWidget(detail, 2);
        return p;
    };
    m_chargePanel = panel("Panel1", DBGrid1, "DBGrid1", DBGrid2, "DBGrid2");
    m_treatmentPanel = panel("Panel2", DBGrid3, "DBGrid3", DBGrid4, "DBGrid4");
    DBGrid1->setColumns(chargeSummaryColumns());
    DBGrid2->setColumns(chargeDetailColumns());
    DBGrid3->setColumns(treatmentSummaryColumns());
    DBGrid4->setColumns(treatmentDetailColumns());
    // The filters work on the detail grids only; the summaries have none.
    m_chargeFilter = new TDbGridFilter(this);
    m_chargeFilter->setDbgrid(DBGrid2);
    m_treatmentFilter = new TDbGridFilter(this);
    m_treatmentFilter->setDbgrid(DBGrid4);
    // The values follow the field order of ItemMode. Item field and price field are both texts,
    // and the two SQL pointers share one type, so swapping either pair would still compile and
    // query wrongly. The item is a pointer to m_chargeItem, which lets the picker's handler and
    // refillDetail() change the same value.
    m_charge = {DBGrid1, DBGrid2, m_chargeFilter, &m_chargeItem, QStringLiteral("XMBH00"), QStringLiteral("XMDJ00"),
                &income_sql::ChargeItemSummary, &income_sql::ChargeItemDetail, &chargeSummaryColumns(),
                &chargeDetailColumns()};
    m_treatment = {DBGrid3, DBGrid4, m_treatmentFilter, &m_treatmentItem, QStringLiteral("ZLXMID"),
                   QStringLiteral("DJ0000"), &income_sql::TreatmentSummary, &income_sql::TreatmentDetail,
                   &treatmentSummaryColumns(), &treatmentDetailColumns()};

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Both panels sit in the same layout; RadioButton2Click() hides one of them, and the other
    // takes the whole height.
    layout->addWidget(m_chargePanel, 1);
    layout->addWidget(m_treatmentPanel, 1);
    resize(900, 600);
}

void TfrmZH_SFXMHZ::connectSignals()
{
    // clicked fires only for the user's action, not for setChecked(); code that sets the mode must
    // call RadioButton2Click() itself, as FormShow() does.
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmZH_SFXMHZ::RadioButton2Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmZH_SFXMHZ::RadioButton2Click);
    connect(BtnSUM, &QPushButton::clicked, this, &TfrmZH_SFXMHZ::BtnSUMClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmZH_SFXMHZ::BitBtn1Click);
    connect(BitBtnExit, &QPushButton::clicked, this, &TfrmZH_SFXMHZ::BitBtnExitClick);
    // Enter in a picker that holds a chosen row chooses its item.
    connect(InputEditBDE2, &QLineEdit::returnPressed, this, [this] {
        // Position 1 exists only with two or more values; with fewer, the item chosen before
        // stays.
        if (InputEditBDE2->selectedValues().size() > 1)
            m_chargeItem = InputEditBDE2->selectedValues().at(1);
    });
    connect(InputEditBDE3, &QLineEdit::returnPressed, this, [this] {
        if (InputEditBDE3->selectedValues().size() > 1)
            m_treatmentItem = InputEditBDE3->selectedValues().at(1);
    });
    // Every move in a summary, its opening included, refills the detail.
    connect(DBGrid1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmZH_SFXMHZ::qrySUMAfterScroll);
    // Both row connections hold the selection model the view has now. Giving a view another model
    // creates a new selection model, and the detail would then no longer follow the summary until
    // connected again.
    connect(DBGrid3->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmZH_SFXMHZ::qryZLXMSUMAfterScroll);
    connect(DBGrid2->view(), &QTableView::doubleClicked, m_chargeFilter, &GridFilterBase::FilterCurrentColumn);
    connect(DBGrid4->view(), &QTableView::doubleClicked, m_treatmentFilter, &GridFilterBase::FilterCurrentColumn);
}

void TfrmZH_SFXMHZ::showEvent(QShowEvent *event)
{
    TfrmRootModel::showEvent(event);
    // An ordinary window over the main window's middle, not a child of its frame.
    if (!m_centred && isWindow()) {
        // Set on the first show as a window, even when the main window is absent or hidden, so
        // later shows leave the position alone.
        m_centred = true;
        if (const QWidget *main = mainForm(); main && main->isVisible()) {
            // Uses the outer frame, title bar included, because move() places the frame's corner.
            // With a main window of 1000 x 800 at (100, 100) and a frame of 900 x 600 here, the
            // corner lands at (150, 200).
            QRect frame = frameGeometry();
            frame.moveCenter(main->frameGeometry().center());
            move(frame.topLeft());
        }
    }
}

// Runs through FirstShow() and sets the starting state: no item chosen, both dates today,
// treatment mode. The grids are not touched.
void TfrmZH_SFXMHZ::FormShow()
{
    m_chargeItem.clear();
    m_treatmentItem.clear();
    const QDate today = QDate::currentDate();
    dtpQSRQ->setDate(today);
    dtpJSRQ->setDate(today);
    RadioButton2->setChecked(true);
    RadioButton2Click();
}

bool TfrmZH_SFXMHZ::treatmentMode() const { return RadioButton2->isChecked(); }

// Serves both radio buttons by reading the resulting mode instead of the sender. It only shows and
// hides; no query runs and no grid is emptied.
void TfrmZH_SFXMHZ::RadioButton2Click()
{
    const bool treatment = treatmentMode();
    InputEditBDE3->setVisible(treatment);
    m_treatmentPanel->setVisible(treatment);
    InputEditBDE2->setVisible(!treatment);
    m_chargePanel->setVisible(!treatment);
}

SqlParams TfrmZH_SFXMHZ::rangeParams() const
{
    const QString ymd = QStringLiteral("yyyyMMdd");
    // The dates are bound as text, for example 5 March 2024 as "20240305", and the same two
    // parameters go to the summary and the detail statements.
    return {{QStringLiteral("QSRQ00"), dtpQSRQ->date().toString(ymd)}, {QStringLiteral("JSRQ00"), dtpJSRQ->date().toString(ymd)}};
}

void TfrmZH_SFXMHZ::BtnSUMClick() { summarise(currentMode()); }

void TfrmZH_SFXMHZ::summarise(ItemMode &mode)
{
    SqlParams params = rangeParams();
    params.insert(QStringLiteral("item"), *mode.item);
    ResultRows summary;
    // A failed read leaves the summary, the detail and its filters as they were.
    if (!ReadResultRows(summary, *mode.summarySql, params))
        return;
    // Cleared before the new summary is shown, because showing it and moving to its first row
    // refill the detail that the old filters belong to.
    mode.filter->ClearFilters();
    ShowResultRows(mode.summary, *mode.summaryColumns, summary);
    // The move onto the first row reopens the detail; an empty summary reopens it as well.
    if (mode.summary->rowCount() > 0)
        mode.summary->setCurrentCell(0, 0);
    else
        refillDetail(mode);
}

// Names its mode outright rather than asking currentMode(), since this signal comes from the
// charge grid whichever radio button is checked.
void TfrmZH_SFXMHZ::qrySUMAfterScroll() { refillDetail(m_charge); }

void TfrmZH_SFXMHZ::qryZLXMSUMAfterScroll() { refillDetail(m_treatment); }

void TfrmZH_SFXMHZ::refillDetail(ItemMode &mode)
{
    // A row with an item number makes that number the chosen item, also for the next summary:
    // after Enter has picked "120", moving onto a row of item "305" sets "305". Without a number,
    // as in an empty summary, the earlier choice is kept and used for the query.
    const QVariant item = mode.summary->currentValue(mode.itemField);
    if (!item.isNull())
        *mode.item = item.toString();
    // The price goes back as the exact text it was read as.
    SqlParams params = rangeParams();
    params.insert(QStringLiteral("item"), *mode.item);
    params.insert(QStringLiteral("price"), boundText(mode.summary->currentValue(mode.priceField)));
    ResultRows detail;
    // When the read fails, the detail keeps the rows it had.
    if (ReadResultRows(detail, *mode.detailSql, params))
        ShowResultRows(mode.detail, *mode.detailColumns, detail);
}

void TfrmZH_SFXMHZ::BitBtn1Click()
{
    const bool treatment = treatmentMode();
    const DataGrid *summary = treatment ? DBGrid3 : DBGrid1;
    GridReportTexts texts;
    texts.title = CurDeptName + (treatment ? QStringLiteral("诊疗项目") : QStringLiteral("收费项目"));
    texts.subtitle = QStringLiteral(" ");
    // The figures come from the summary's current row, not from adding up the printed rows. A
    // quantity of 3 and an amount of 37.50 give "汇总: 数量为3   金额为37.50"; a NULL leaves its place
    // blank.
    texts.footer = QStringLiteral("汇总: 数量为") + boundText(summary->currentValue(QStringLiteral("SL0000")))
                   + QStringLiteral("   金额为")
                   + boundText(summary->currentValue(treatment ? QStringLiteral("YSJE00") : QStringLiteral("JE0000")));
    // The detail grid of the current mode is what gets printed; the summary contributes only the
    // footer.
    PrintGridReport((treatment ? DBGrid4 : DBGrid2)->printSource(), texts, this);
}
