/*
 * Totals charge items over a date range in an upper grid and lists the charges behind its current
 * row in a lower one. A run leaves its result under a session tag, from where the rows are copied
 * into memory and deleted. The choices of the run are kept in m_run, so the detail of a row is
 * fetched under the conditions that gave the totals even if the controls have changed since.
 * Moving to another row of the upper grid reloads the detail, which streams in while the window
 * runs. The grid that last had the focus decides what printing and saving take.
 */
#include "finance/charge_item_analysis_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "data/exact_number.h"
#include "finance/finance_grids.h"
#include "finance/finance_screens.h"
#include "finance/finance_sql.h"
#include "income/income_widgets.h"
#include "kit/guarded_work.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_print_source.h"
#include "session/login_profile.h"
#include "session/sign_on_state.h"

// The data module's statement log, where the detail's statement goes too.
Q_DECLARE_LOGGING_CATEGORY(lcSql)

namespace {

// Opens the grid's streamed statement, logged as the data module logs the statements it runs.
void openLoggedQuery(DataGrid *grid, const QString &sql, const SqlParams &params)
{
    // Without noquote the stream would put the statement in quotes and escape its line breaks, so
    // it could not be copied out and run. The bound values are not logged.
    qCDebug(lcSql).noquote() << sql;
    grid->openQuery(sql, params);
}

// StatFlag makes the tag of a run from this key. The run, the reading and the deleting in
// BtnSUMClick must share it, or the rows would not be found again.
const QString kRunKey = QStringLiteral("SUMYPSH");
const QString kRunFailed = QStringLiteral("插入数据错误");
// Serves both as the name of the totals grid and as the value of m_currentGrid that selects it.
const QString kTotals = QStringLiteral("DBGSH");
// The base filter of the item list; InputEditBDESFXMEnter extends it for a chosen accounting item
// and otherwise puts it back.
const QString kItemFilter = QStringLiteral("FLAG00='1'");

using finance::FooterColumn;

// The footer texts read as one phrase across the columns: 12 rows worth 340.50 give "合计： 12 条
// 340.50 元". The list is built at the first call and shared afterwards.
const QList<GridColumn> &totalColumns()
{
    static const QList<GridColumn> columns{
        FooterColumn(QStringLiteral("XMMC00"), QStringLiteral("项目"), 230, FooterKind::Text, QStringLiteral("合计：")),
        FooterColumn(QStringLiteral("DW0000"), QStringLiteral("单位"), 73, FooterKind::Count),
        FooterColumn(QStringLiteral("DQDJ00"), QStringLiteral("当前单价"), 69, FooterKind::Text, QStringLiteral("条")),
        FooterColumn(QStringLiteral("SFJE00"), QStringLiteral("金额"), 92, FooterKind::Sum),
        FooterColumn(QStringLiteral("BZ0000"), QStringLiteral("说明"), 288, FooterKind::Text, QStringLiteral("元")),
        [] {
            // Hidden, but it must stay in the list: refillDetail takes the current row's SFXMID
            // from it to know whose charges to fetch.
            GridColumn id = GridColumn::shown(QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 60);
            id.visible = false;
            return id;
        }(),
    };
    return columns;
}

// `patients` is the count in the footer under 项目, so that 25 patients read "合计： 25 人" before the
// amount. Callers pass an empty text and refillDetail puts in the figure later. The item column
// must stay second, as refillDetail and patientCount reach it by index 1.
QList<GridColumn> detailColumns(const QString &patients)
{
    QList<GridColumn> columns{
        FooterColumn(QStringLiteral("XM0000"), QStringLiteral("病人姓名"), 70, FooterKind::Text, QStringLiteral("合计：")),
        FooterColumn(QStringLiteral("XMMC00"), QStringLiteral("项目"), 120, FooterKind::Text, patients),
        FooterColumn(QStringLiteral("XMGG00"), QStringLiteral("说明"), 100, FooterKind::Text, QStringLiteral("人")),
        GridColumn::shown(QStringLiteral("XMDW00"), QStringLiteral("单位"), 40),
        GridColumn::shown(QStringLiteral("XMDJ00"), QStringLiteral("单价"), 60),
        GridColumn::shown(QStringLiteral("XMSL00"), QStringLiteral("数量"), 50),
        FooterColumn(QStringLiteral("HJJE00"), QStringLiteral("金额"), 70, FooterKind::Sum),
        FooterColumn(QStringLiteral("MZH000"), QStringLiteral("住院号挂号号"), 90, FooterKind::Text, QStringLiteral("元")),
        GridColumn::shown(QStringLiteral("CZRQ00"), QStringLiteral("记账日期"), 120),
        GridColumn::shown(QStringLiteral("KDKSMC"), QStringLiteral("开单科室")),
        GridColumn::shown(QStringLiteral("KDYSXM"), QStringLiteral("医生"), 60),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("记账人"), 60),
        GridColumn::shown(QStringLiteral("ZXKSMC"), QStringLiteral("执行科室")),
        GridColumn::shown(QStringLiteral("ZXRXM0"), QStringLiteral("执行人"), 60),
        GridColumn::shown(QStringLiteral("DJH000"), QStringLiteral("单据号"), 100),
        GridColumn::shown(QStringLiteral("CXBZ00"), QStringLiteral("备注"), 60),
    };
    // Read by name, never shown: the patient, and the whole detail's figures on every row.
    for (const char *field : {"BRID00", "DETAIL_LINES", "DETAIL_SUM", "DETAIL_PATIENTS"}) {
        GridColumn c = GridColumn::shown(QLatin1String(field), QLatin1String(field), 60);
        c.visible = false;
        columns << c;
    }
    return columns;
}

// The part the three lookup edits have in common. It selects the pinyin field for input, so an
// edit without such a field has to choose another one after this call.
void setUpEdit(TInputEditBDE *edit, const QString &table, const QString &filter, int rows)
{
    edit->setDataBaseName(conn::HisDb);
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = edit->queryOption();
    option.TableName = table;
    option.FilterStr = filter;
    option.RecordNumber = rows;
}

QString ymd(const QDateEdit *edit) { return edit->date().toString(kYmd); }

}  // namespace

TFrm_FYCX::TFrm_FYCX(QWidget *parent)
    : TfrmRootModel(parent)
{
    setObjectName(ChargeItemAnalysisScreen().formName);
    setWindowTitle(QStringLiteral("收费项目分析"));
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
    // Return moves on like Tab, so the conditions can be filled in one after another from the
    // keyboard.
    bindFormKey(Qt::Key_Return, [this] { focusNextChild(); });
}

void TFrm_FYCX::buildWidgets()
{
    auto *group = new QGroupBox(this);
    StartD = datePicker(group, "StartD");
    StopD = datePicker(group, "StopD");

    InputEditBDESFXM = named(new TInputEditBDE(group), "InputEditBDESFXM");
    setUpEdit(InputEditBDESFXM, QStringLiteral("BM_YYSFXM"), kItemFilter, 30);
    TQueryOption &item = InputEditBDESFXM->queryOption();
    item.InputFieldMC = QStringLiteral("XMMC00");
    item.InputFieldBM = QStringLiteral("BH0000");
    item.InputFieldPYM = QStringLiteral("PYSM00");
    item.InputFieldWBM = QStringLiteral("WBSM00");
    item.MemoFieldName = QStringLiteral("BZ0000");
    item.DisplayMemo = true;
    // The order of the fields matters in all three edits: chosenCode takes the second value of the
    // picked row, here the hidden SFXMID. A field inserted before it would send the wrong value to
    // the run.
    item.addField(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 160);
    item.addField(QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 0, false);
    item.addField(QStringLiteral("DW0000"), QStringLiteral("单位"), 40);
    item.addField(QStringLiteral("SFJE00"), QStringLiteral("单价"), 60);
    item.addField(QStringLiteral("BH0000"), QStringLiteral("编号"), 60);
    item.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 60);
    item.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 60);

    InputEditBDEFB = named(new TInputEditBDE(group), "InputEditBDEFB");
    setUpEdit(InputEditBDEFB, QStringLiteral("BM_BRFBB0"), QStringLiteral("SFYX00='Y'"), 10);
    TQueryOption &fee = InputEditBDEFB->queryOption();
    fee.InputFieldMC = QStringLiteral("FBMC00");
    fee.InputFieldBM = QStringLiteral("FBBH00");
    fee.InputFieldPYM = QStringLiteral("PY0000");
    fee.InputFieldWBM = QStringLiteral("WB0000");
    fee.addField(QStringLiteral("FBMC00"), QStringLiteral("费别名称"), 100);
    // Second in order, so this number is what the run receives as the fee category.
    fee.addField(QStringLiteral("FBBH00"), QStringLiteral("编号"), 50);
    fee.addField(QStringLiteral("PY0000"), QStringLiteral("拼音"), 50);
    fee.addField(QStringLiteral("WB0000"), QStringLiteral("五笔"), 50);

    InputEditBDEHSXM = named(new TInputEditBDE(group), "InputEditBDEHSXM");
    setUpEdit(InputEditBDEHSXM, QStringLiteral("BM_YYHSXM"), QString(), 30);
    TQueryOption &acc = InputEditBDEHSXM->queryOption();
    // Replaces the input field set by setUpEdit, because no pinyin field is named for this
    // dictionary; it is searched by name instead.
    InputEditBDEHSXM->setInputFieldIndex(TInputEditBDE::svMC);
    acc.InputFieldMC = QStringLiteral("HSXMMC");
    acc.InputFieldBM = QStringLiteral("HSXMBH");
    acc.addField(QStringLiteral("HSXMMC"), QStringLiteral("核算项目"), 120);
    // Second again: this id goes to the run and into the filter of the item list.
    acc.addField(QStringLiteral("HSXMID"), QStringLiteral("HSXMID"), 0, false);
    acc.addField(QStringLiteral("HSXMBH"), QStringLiteral("编号"), 60);

    UMEditDJ = named(new TUserMaskEdit(group), "UMEditDJ");
    UMEditJE = named(new TUserMaskEdit(group), "UMEditJE");
    for (TUserMaskEdit *e : {UMEditDJ, UMEditJE}) {
        e->setUserMaskType(TUserMaskEdit::uvFloat);
        e->setMaximumWidth(80);
    }
    CheckBoxMZ = named(new QCheckBox(QStringLiteral("门诊"), group), "CheckBoxMZ");
    CheckBoxZY = named(new QCheckBox(QStringLiteral("住院"), group), "CheckBoxZY");
    CheckBoxSFXM = named(new QCheckBox(QStringLiteral("按收费项目"), group), "CheckBoxSFXM");
    CheckBoxMZ->setChecked(true);
    CheckBoxZY->setChecked(true);
    BtnSUM = named(new QPushButton(QStringLiteral("统计"), group), "BtnSUM");
    BitBtnPrint = named(new QPushButton(QStringLiteral("打印"), group), "BitBtnPrint");
    BitBtn1 = named(new QPushButton(QStringLiteral("保存"), group), "BitBtn1");
    BitBtnExit = named(new QPushButton(QStringLiteral("退出"), group), "BitBtnExit");

    auto *first = new QHBoxLayout;
    const auto labelled = &finance::AddLabelled;
    labelled(first, QStringLiteral("记账日期"), StartD);
    first->addWidget(new QLabel(QStringLiteral("--"), group));
    first->addWidget(StopD);
    labelled(first, QStringLiteral("收费项目"), InputEditBDESFXM);
    labelled(first, QStringLiteral("单价≥"), UMEditDJ);
    first->addWidget(new QLabel(QStringLiteral("元"), group));
    labelled(first, QStringLiteral("金额≥"), UMEditJE);
    first->addWidget(new QLabel(QStringLiteral("元"), group));
    first->addStretch(1);
    auto *second = new QHBoxLayout;
    second->addWidget(CheckBoxMZ);
    second->addWidget(CheckBoxZY);
    second->addWidget(CheckBoxSFXM);
    labelled(second, QStringLiteral("费别"), InputEditBDEFB);
    labelled(second, QStringLiteral("核算项目"), InputEditBDEHSXM);
    second->addStretch(1);
    for (QPushButton *b : {BtnSUM, BitBtnPrint, BitBtn1, BitBtnExit})
        second->addWidget(b);
    auto *rows = new QVBoxLayout(group);
    rows->addLayout(first);
    rows->addLayout(second);

    DBGSH = new DataGrid(kTotals, this);
    DBGSH->setColumns(totalColumns());
    DBGSH->setFooterVisible(true);
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(detailColumns(QString()));
    DBGridEh1->setFooterVisible(true);
    m_totalsFilter = new TDbGridFilter(this);
    m_totalsFilter->setDbgrid(DBGSH);
    m_detailFilter = new TDbGridFilter(this);
    m_detailFilter->setDbgrid(DBGridEh1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGSH, 1);
    layout->addWidget(DBGridEh1, 1);
    resize(1000, 700);
}

void TFrm_FYCX::connectSignals()
{
    connect(BtnSUM, &QPushButton::clicked, this, &TFrm_FYCX::BtnSUMClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFrm_FYCX::BitBtnPrintClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_FYCX::BitBtn1Click);
    connect(BitBtnExit, &QPushButton::clicked, this, &TFrm_FYCX::BitBtnExitClick);
    // The selection model belongs to the view's present model. If the view were given another
    // model, Qt would create a new selection model and this connection would no longer fire.
    connect(DBGSH->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrm_FYCX::refillDetail);
    connect(DBGridEh1, &DataGrid::loadFinished, this, &TFrm_FYCX::detailLoaded);
    connect(DBGSH->view(), &QTableView::doubleClicked, m_totalsFilter, &GridFilterBase::FilterCurrentColumn);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, m_detailFilter, &GridFilterBase::FilterCurrentColumn);
    // The grid last entered is the one printed and saved.
    DBGSH->view()->installEventFilter(this);
    DBGridEh1->view()->installEventFilter(this);
    // Watched for another reason than the grids: its list filter has to follow the accounting
    // item, so it is rebuilt when the edit gets the focus.
    InputEditBDESFXM->installEventFilter(this);
}

bool TFrm_FYCX::eventFilter(QObject *watched, QEvent *event)
{
    // Only entering counts, not leaving. A click on the print button takes the focus from the grid
    // but leaves m_currentGrid alone, so that grid is still the one printed. The event goes on to
    // the base class in either case.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGSH->view())
            m_currentGrid = kTotals;
        else if (watched == DBGridEh1->view())
            m_currentGrid = DBGridEh1->objectName();
        else if (watched == InputEditBDESFXM)
            InputEditBDESFXMEnter();
    }
    return TfrmRootModel::eventFilter(watched, event);
}

void TFrm_FYCX::FormShow()
{
    const QDate today = QDate::currentDate();
    StartD->setDate(today);
    StopD->setDate(today);
    m_currentGrid = kTotals;
    // A value other than Y leaves the title colour of the grids as it is.
    if (Profile().blackFontTheme == u"Y") {
        for (DataGrid *g : {DBGSH, DBGridEh1})
            g->setTitleFontColor(Qt::black);
    }
    DBGSH->clear();
    DBGridEh1->clear();
}

void TFrm_FYCX::closeEvent(QCloseEvent *event)
{
    // A detail that is still loading would keep the connection busy behind a closed window, so
    // both grids are emptied before the base class handles the event.
    DBGSH->clear();
    DBGridEh1->clear();
    TfrmRootModel::closeEvent(event);
}

DataGrid *TFrm_FYCX::currentGrid() const { return m_currentGrid == kTotals ? DBGSH : DBGridEh1; }

// Returns "0" when nothing is chosen: InputEditBDESFXMEnter tests for that value, and BtnSUMClick
// passes it to the run. The size is tested first because at(1) needs two values.
QString TFrm_FYCX::chosenCode(const TInputEditBDE *edit) const
{
    // The code of the chosen row is the second of its values; a cleared edit holds none.
    if (edit->text().trimmed().isEmpty() || edit->selectedValues().size() < 2)
        return QStringLiteral("0");
    const QString code = edit->selectedValues().at(1).trimmed();
    return code.isEmpty() ? QStringLiteral("0") : code;
}

// Both boxes give Z, outpatients alone 0, inpatients alone 1 and neither X. With X the run is
// still made, while refillDetail leaves the detail empty.
QString TFrm_FYCX::patientKind() const
{
    if (CheckBoxMZ->isChecked() && CheckBoxZY->isChecked())
        return QStringLiteral("Z");
    if (CheckBoxMZ->isChecked())
        return QStringLiteral("0");
    if (CheckBoxZY->isChecked())
        return QStringLiteral("1");
    return QStringLiteral("X");
}

void TFrm_FYCX::InputEditBDESFXMEnter()
{
    // With an accounting item chosen the item list offers only its items. The id comes from the
    // dictionary row picked, and only digits are put into the filter.
    const QString id = chosenCode(InputEditBDEHSXM);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The id becomes part of the filter text and is not a bound value, hence the digits test. One
    // arg call fills both places: id 15 adds "(HSXMID=15 or coalesce(ZYFPID,MZFPID)=15)", where
    // MZFPID counts only if ZYFPID is null. Without a usable id the plain filter returns.
    if (id != u"0" && digits.match(id).hasMatch())
        InputEditBDESFXM->queryOption().FilterStr =
            kItemFilter + QStringLiteral(" and (HSXMID=%1 or coalesce(ZYFPID,MZFPID)=%1)").arg(id);
    else
        InputEditBDESFXM->queryOption().FilterStr = kItemFilter;
}

// Works in two guarded steps: writing the date range, then running, reading and deleting. A
// failure in either returns before m_run and the upper grid change, so the old totals keep the
// conditions they were made with and their rows can still fetch a detail.
void TFrm_FYCX::BtnSUMClick()
{
    DBGridEh1->clear();
    m_totalsFilter->ClearFilters();
    if (DBGridEh1->isVisible())
        m_detailFilter->ClearFilters();

    // An empty threshold counts as zero. The zero is written back into the edit, so the condition
    // line of a report names it too.
    if (UMEditDJ->text().trimmed().isEmpty())
        UMEditDJ->setText(QStringLiteral("0"));
    if (UMEditJE->text().trimmed().isEmpty())
        UMEditJE->setText(QStringLiteral("0.00"));
    // Holds what the detail statements need later. The amount threshold and the accounting item go
    // to the run alone and are not kept.
    RunInputs inputs;
    inputs.start = ymd(StartD);
    inputs.stop = ymd(StopD);
    inputs.byItem = CheckBoxSFXM->isChecked();
    inputs.feeCategory = chosenCode(InputEditBDEFB);
    inputs.price = UMEditDJ->text().trimmed();
    inputs.chargeItem = chosenCode(InputEditBDESFXM);
    inputs.outpatient = CheckBoxMZ->isChecked();
    inputs.inpatient = CheckBoxZY->isChecked();

    if (!RunGuarded(QString(), [&](TfrmDB &) { SetStatDateRange(ReportKey::Income, inputs.start, inputs.stop, QString()); }))
        return;
    ResultRows totals;
    // The parameter row's writing has just checked the session tag.
    const bool ran = RunGuarded(kRunFailed, [&](TfrmDB &db) {
        const SqlParams flag{{QStringLiteral("flag"), StatFlag(kRunKey)}};
        // Mind the reversed switch: by charge item sends "0" as sfxmbz here, while refillDetail
        // sends 1 as byitem for the same choice.
        db.execute(finance_sql::ChargeItemRun,
                   {{QStringLiteral("flag"), StatFlag(kRunKey)},
                    {QStringLiteral("sfxmid"), inputs.chargeItem},
                    {QStringLiteral("dj"), inputs.price},
                    {QStringLiteral("sfxmbz"), inputs.byItem ? QStringLiteral("0") : QStringLiteral("1")},
                    {QStringLiteral("je"), UMEditJE->text().trimmed()},
                    {QStringLiteral("fbbh"), inputs.feeCategory},
                    {QStringLiteral("hsxmid"), chosenCode(InputEditBDEHSXM)},
                    {QStringLiteral("mzzy"), patientKind()}});
        QSqlQuery rows = db.open(finance_sql::ChargeItemTotals, flag);
        // The rows are copied before the delete below removes them; the grid is filled from this
        // copy once the guard has ended.
        totals = ReadResultRows(rows);
        db.execute(kit_sql::DeleteFlagRows, flag);
    });
    if (!ran)
        return;
    // Both must be set before the rows are shown: a change of the current row calls refillDetail,
    // which reads them.
    m_run = inputs;
    m_ran = true;
    ShowResultRows(DBGSH, totalColumns(), totals);
    // The move onto the first row opens the detail of that row, once; without a move (no
    // rows) the detail is emptied here.
    m_detailFilled = false;
    if (DBGSH->rowCount() > 0)
        DBGSH->setCurrentCell(0, 0);
    // refillDetail sets the flag itself, so it tells whether the row-change signal has already
    // done the work.
    if (!m_detailFilled)
        refillDetail();
}

void TFrm_FYCX::refillDetail()
{
    m_detailFilled = true;
    const QVariant id = DBGSH->currentValue(QStringLiteral("SFXMID"));
    // Before the first run, without a current row, or when the run took neither kind of patient
    // there is nothing to ask for. The grid then gets its columns and no rows, and the database is
    // not touched.
    if (!m_ran || id.isNull() || (!m_run.outpatient && !m_run.inpatient)) {
        DBGridEh1->setRows(detailColumns(QString()), {});
        return;
    }
    // The detail's items first, so that its statement names them: the rest of the previous
    // detail is dropped before, as it would take the connection.
    DBGridEh1->clear();
    // Also undoes the footers the previous detail left behind: the amount is a sum again and the
    // patient count is empty.
    DBGridEh1->setColumns(detailColumns(QString()));
    const SqlParams switches{
        {QStringLiteral("sfxm"), m_run.chargeItem},
        {QStringLiteral("byitem"), m_run.byItem ? 1 : 0},
        {QStringLiteral("id"), id.toString()},
        {QStringLiteral("dj"), m_run.price},
    };
    // The first rows show at once and the rest arrive while the window runs; the footer shows
    // the whole detail's figures, which every row carries, until the grid holds every row and
    // sums what it shows (then also after a filter).
    const bool opened = ReadGuarded(QString(), [&](TfrmDB &db) {
        QStringList items;
        {
            // The inner block ends this query before the streamed statement is opened on the
            // connection.
            QSqlQuery rows = db.open(finance_sql::ChargeItemDetailItems, switches);
            while (rows.next())
                items << QString::number(rows.value(0).toLongLong());
        }
        // The ids travel as one value in array notation: 12, 15 and 40 become {12,15,40}, and no
        // items become {}. Each went through a number conversion, so only digits and a sign can
        // stand between the commas.
        const SqlParams params{
            {QStringLiteral("qsrq"), m_run.start},
            {QStringLiteral("tzrq"), m_run.stop},
            {QStringLiteral("fbbh"), m_run.feeCategory},
            {QStringLiteral("items"), u'{' + items.join(u',') + u'}'},
            {QStringLiteral("mz"), m_run.outpatient ? 1 : 0},
            {QStringLiteral("zy"), m_run.inpatient ? 1 : 0},
        };
        openLoggedQuery(DBGridEh1, finance_sql::ChargeItemDetail, params);
    });
    // The previous detail is already gone at this point, so a failed opening ends with an empty
    // grid and fresh footers.
    if (!opened) {
        DBGridEh1->setRows(detailColumns(QString()), {});
        return;
    }
    // Row 0 is enough, as the rows repeat these figures. With no rows the result is an invalid
    // QVariant, which reads as 0 in the patient count.
    const auto total = [this](const char *field) {
        return DBGridEh1->rowCount() > 0 ? DBGridEh1->value(0, DBGridEh1->findColumn(QLatin1String(field))) : QVariant();
    };
    GridColumn second = DBGridEh1->column(1);
    second.footerText = QString::number(total("DETAIL_PATIENTS").toLongLong());
    DBGridEh1->setColumn(1, second);
    // Needed only while rows are outstanding: with 200 of 5000 rows present, a sum footer would
    // add up just those 200. A detail that is complete at once keeps its sum, and detailLoaded
    // puts the sum back for the others.
    if (DBGridEh1->isLoading()) {
        const int amount = DBGridEh1->findColumn(QStringLiteral("HJJE00"));
        GridColumn sum = DBGridEh1->column(amount);
        sum.footerKind = FooterKind::Text;
        sum.footerText = formatDisplayNumber(ExactNumber::fromVariant(total("DETAIL_SUM")).value_or(ExactNumber()),
                                             sum.displayFormat.isEmpty() ? ExactNumberDefaultFormat : sum.displayFormat);
        DBGridEh1->setColumn(amount, sum);
    }
}

// Called when the grid has loaded its last row. A footer that is already a sum is left alone, and
// the test for a negative index covers a grid without the amount column.
void TFrm_FYCX::detailLoaded()
{
    const int amount = DBGridEh1->findColumn(QStringLiteral("HJJE00"));
    if (amount < 0 || DBGridEh1->column(amount).footerKind == FooterKind::Sum)
        return;
    GridColumn sum = DBGridEh1->column(amount);
    sum.footerKind = FooterKind::Sum;
    sum.footerText.clear();
    DBGridEh1->setColumn(amount, sum);
}

// Reads the footer refillDetail wrote, so it is empty until a detail has been fetched and does not
// shrink when the detail is filtered.
QString TFrm_FYCX::patientCount() const { return DBGridEh1->footerText(1); }

QString TFrm_FYCX::conditionLine(bool forSaving) const
{
    QString line = QStringLiteral("记账日期:") + ymd(StartD) + QStringLiteral(" 至 ") + ymd(StopD);
    if (!InputEditBDEFB->text().isEmpty())
        line += u' ' + InputEditBDEFB->text() + u' ';
    const bool mz = CheckBoxMZ->isChecked(), zy = CheckBoxZY->isChecked();
    // A kind is named only when its box alone is checked; both or neither give the plain "病人".
    QString patients = mz && !zy ? QStringLiteral("门诊病人") : zy && !mz ? QStringLiteral("住院病人") : QStringLiteral("病人");
    // Each threshold brings its own leading space and unit, so an empty one drops out whole. A
    // price of 10 and an amount of 100.00 give " 单价≥10元 金额≥100.00元".
    const QString price = UMEditDJ->text().isEmpty() ? QString() : QStringLiteral(" 单价≥") + UMEditDJ->text() + u'元';
    const QString amount = UMEditJE->text().isEmpty() ? QString() : QStringLiteral(" 金额≥") + UMEditJE->text() + u'元';
    if (forSaving) {
        line += patients + u' ' + price + amount;
        // The saved line names one item at most: the charge item goes before the accounting item,
        // and with both empty nothing is added.
        line += !InputEditBDESFXM->text().isEmpty() ? InputEditBDESFXM->text() : InputEditBDEHSXM->text();
        return line;
    }
    line += patients;
    // The totals are described by the chosen items, the detail further down by the row it belongs
    // to.
    if (currentGrid() == DBGSH) {
        if (!InputEditBDEHSXM->text().isEmpty())
            line += QStringLiteral(" 核算项目：") + InputEditBDEHSXM->text();
        if (!InputEditBDESFXM->text().isEmpty())
            line += u' ' + InputEditBDESFXM->text();
        return line + price + amount + QStringLiteral(" 的统计分析数据");
    }
    // The check box decides whether the row's name is introduced as a charge item or as an
    // accounting item; the row's note follows in brackets if it has one.
    line += price + amount + (CheckBoxSFXM->isChecked() ? QStringLiteral(" 收费项目：") : QStringLiteral(" 核算项目："));
    line += DBGSH->currentValue(QStringLiteral("XMMC00")).toString();
    const QString note = DBGSH->currentValue(QStringLiteral("BZ0000")).toString();
    if (!note.isEmpty())
        line += u'(' + note + u')';
    return line + QStringLiteral(" 的明细数据");
}

// Follows currentGrid, as conditionLine and the print source do, so title, conditions and rows
// change together when the other grid is entered.
QString TFrm_FYCX::reportName() const
{
    return currentGrid() == DBGSH ? QStringLiteral("收费项目统计分析表") : QStringLiteral("收费项目明细表");
}

// The time is a parameter, so a caller can fix the one printed; the print button leaves it to the
// default.
PageDocument TFrm_FYCX::PrintDocument(const QDateTime &now) const
{
    GridReportTexts titles;
    titles.title = HospitalName + reportName();
    titles.subtitle = conditionLine(false);
    return finance::GridPrintWithPageLines(
        currentGrid()->printSource(), titles, {},
        {QStringLiteral("统计部门：") + CurDeptName + QStringLiteral(" 制表人：") + CurUserName, QString(),
         QStringLiteral("打印时间：") + now.toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"))});
}

void TFrm_FYCX::BitBtnPrintClick()
{
    DataGrid *grid = currentGrid();
    if (grid->rowCount() == 0)
        return;
    // Has to be a named object: it lives until the function returns, through the building of the
    // document and the preview. A temporary would be gone before the grid is read.
    const BlackGridFonts black(grid);
    finance::PreviewPrint(PrintDocument(), HospitalName + reportName(), this);
}

// Differs from the printed heading in three ways: the trimmed short hospital name, the short
// condition line, and one footer text that holds department, user and time together.
GridReportTexts TFrm_FYCX::saveTexts() const
{
    GridReportTexts texts;
    texts.title = HospitalShortName.trimmed() + reportName();
    texts.subtitle = conditionLine(true);
    texts.footer = QStringLiteral("统计部门：") + CurDeptName + QStringLiteral("      制表人：") + CurUserName
                   + QStringLiteral("      打印时间：")
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"));
    return texts;
}

// Takes the grid last entered, like the print button, and returns without a message when it has no
// rows.
void TFrm_FYCX::BitBtn1Click()
{
    DataGrid *grid = currentGrid();
    if (grid->rowCount() == 0)
        return;
    PrintGridReport(grid->printSource(), saveTexts(), this);
}
