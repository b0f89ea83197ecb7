/*
 * Builds the drug-store movement statistics screen for one direction, incoming or outgoing, and
 * runs it. The constructor creates the widgets, wires them, loads the movement types and resets
 * the range; the owner then hands over the stores, without which a run does nothing. A run reads
 * the totals into the grid, and both charts are derived from the grid's rows, so the grid has to
 * be filled first. The grid also feeds the print and the ledger drill-down. m_filling keeps
 * changes made to the type list by code from starting a run.
 */
#include "drug_store/stock_stats_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "data/exact_number.h"
#include "drug_store/drug_store_sql.h"
#include "drug_store/stock_ledger_form.h"
#include "kit/guarded_work.h"
#include "reporting/chart_view.h"
#include "reporting/grid_printer.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {
const QString NameField = QStringLiteral("TJXMMC");
const QString PartyField = QStringLiteral("CRBMBH");
}  // namespace

StockStatsForm::StockStatsForm(StockDirection direction, QWidget *parent)
    : TfrmOperateModel(parent), m_direction(direction)
{
    const bool in = direction == StockDirection::In;
    setObjectName(in ? QStringLiteral("frmYK_RKTJ") : QStringLiteral("frmYK_CKTJ"));
    setWindowTitle(caption());
    // The widgets must exist before signals and keys are attached to them. fillTypes comes after
    // connectSignals, so its index changes do reach the handler and are held back by m_filling.
    buildWidgets();
    connectSignals();
    bindKeys();
    fillTypes();
    m_pickers.reset();
    ShowChartPage(0);
}

QString StockStatsForm::caption() const
{
    return m_direction == StockDirection::In ? QStringLiteral("药品入库统计") : QStringLiteral("药品出库统计");
}

void StockStatsForm::buildWidgets()
{
    const bool in = m_direction == StockDirection::In;
    m_types = new TExpandComboBox(this);
    m_types->setObjectName(in ? QStringLiteral("ECmbRKLX") : QStringLiteral("ECmbCKLX"));
    m_buttons.create(this, [this]() { BtnRefreshClick(); }, [this]() { BtnPrintClick(); });
    m_pageButtons = in ? MakeButtons(this, {QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6")},
                                     {QStringLiteral("详细数据(&6)"), QStringLiteral("柱状图(&7)"), QStringLiteral("饼状图(&8)")})
                       : MakeButtons(this, {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3")},
                                     {QStringLiteral("详细资料(&6)"), QStringLiteral("柱状图(&7)"), QStringLiteral("扇形图(&8)")});

    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(AmountGridColumns(NameField, in ? QStringLiteral("进合计") : QStringLiteral("出合计"), PartyField));
    DBGridEh1->setFooterVisible(true);
    DBChart1 = new ChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart2 = new ChartView(this);
    DBChart2->setObjectName(QStringLiteral("DBChart2"));
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Stack order is page number: 0 grid, 1 bars, 2 pie. The page buttons are built in the same
    // order and connectSignals passes a button's position straight to ShowChartPage, so both
    // orders must change together.
    PageControl1->addWidget(DBGridEh1);
    PageControl1->addWidget(DBChart1);
    PageControl1->addWidget(DBChart2);

    if (!in)
        m_popup = AttachRunMenu(DBGridEh1, this, [this]() { BtnRefreshClick(); }, [this]() { BtnPrintClick(); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(in ? QStringLiteral("入库类型") : QStringLiteral("出库类型"), this));
    auto *typeKey = new QLabel(QStringLiteral("(&1)"), this);
    typeKey->setBuddy(m_types);
    bar->addWidget(typeKey);
    bar->addWidget(m_types);
    m_pickers.create(this, bar, 2);
    bar->addWidget(m_buttons.refresh);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(m_buttons.pageBar(m_pageButtons));
}

void StockStatsForm::connectSignals()
{
    for (int p = 0; p < m_pageButtons.size(); ++p)
        connect(m_pageButtons.at(p), &QPushButton::clicked, this, [this, p]() { ShowChartPage(p); });
    // The signal fires for changes made by code as well as by the user, so without the flag
    // fillTypes and selectType would start runs.
    connect(m_types, &QComboBox::currentIndexChanged, this, [this]() {
        if (!m_filling)
            BtnRefreshClick();
    });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) { openLedger(index.row()); });
}

void StockStatsForm::bindKeys()
{
    BindFocusKeys([this](QKeyCombination key, std::function<void()> action) { bindFormKey(key, std::move(action)); },
                  {m_types, m_pickers.startDate, m_pickers.startTime, m_pickers.endDate, m_pickers.endTime});
    // Enter on the grid opens the ledger of the current row.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The key is bound for the whole form, so the focus test keeps Enter in a picker from
        // opening a ledger.
        bindFormKey(QKeyCombination(key), [this]() {
            if (DBGridEh1->view()->hasFocus())
                openLedger(DBGridEh1->currentRow());
        });
    }
}

// Item texts and values are two parallel lists, so each addItem needs its appendValue. Entry 0
// stands for all types and carries a null string as its code; it is added before the read, so a
// failed read still leaves it to choose.
void StockStatsForm::fillTypes()
{
    m_filling = true;
    m_types->clear();
    m_types->setValues({});
    m_types->addItem(QStringLiteral("<全部>"));
    m_types->appendValue(QString());
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(m_direction == StockDirection::In ? drug_store_sql::InTypes : drug_store_sql::OutTypes);
        while (q.next()) {
            m_types->addItem(q.value(1).toString().trimmed());
            m_types->appendValue(q.value(0).toString().trimmed());
        }
    });
    m_types->setCurrentIndex(0);
    m_filling = false;
}

void StockStatsForm::selectType(const QString &code)
{
    m_filling = true;
    // An unknown code gives -1 from indexOf, which clears the selection. An empty code is caught
    // separately because it would match the empty value of entry 0 and select all types.
    const qsizetype index = m_types->values().indexOf(code.trimmed());
    m_types->setCurrentIndex(code.trimmed().isEmpty() ? -1 : int(index));
    m_filling = false;
}

void StockStatsForm::ShowChartPage(int page) { ShowStockPage(PageControl1, m_pageButtons, page); }

void StockStatsForm::BtnRefreshClick()
{
    if (m_stores.isEmpty())
        return;
    m_range = m_pickers.range();
    const QList<GridColumn> columns = DBGridEh1->model()->columns();
    QList<GridRow> rows;
    const bool ok = ReadGuarded(QString(), [&](TfrmDB &db) {
        // The type is passed as its code plus a percent sign: code 02 becomes 02%, and the empty
        // code of entry 0 becomes a bare %.
        QSqlQuery q = db.open(m_direction == StockDirection::In ? drug_store_sql::InStats : drug_store_sql::OutStats,
                              {{QStringLiteral("type"), m_types->currentValue() + u'%'},
                               {QStringLiteral("startDate"), m_range.startDate},
                               {QStringLiteral("endDate"), m_range.endDate},
                               {QStringLiteral("t1"), m_range.startStamp()},
                               {QStringLiteral("t2"), m_range.endStamp()},
                               {QStringLiteral("stores"), StoresValue(m_stores)}});
        // The summary text is cut to ten characters, so texts that differ only after the tenth
        // become equal in the grid; showCharts then tells them apart by the counterpart number.
        while (q.next())
            rows << AmountGridRow(q.value(NameField).toString().trimmed().left(10), AmountsFromRecord(q.record()),
                                  q.value(PartyField).toString().trimmed());
    });
    // After a failed read the rows collected so far are dropped, so the grid shows an empty result
    // and not a partial one. The charts read the grid and therefore come last.
    DBGridEh1->setRows(columns, ok ? rows : QList<GridRow>());
    showCharts();
}

void StockStatsForm::showCharts()
{
    // Several counterparts may share a summary text: their bars stay apart by the number.
    const int label = DBGridEh1->findColumn(NameField);
    const int party = DBGridEh1->findColumn(PartyField);
    const int value = DBGridEh1->findColumn(QStringLiteral("C_LSHJ"));
    // A first pass counts each text, since whether a label needs its number depends on rows
    // further down. Two rows reading A with numbers 11 and 12 become "A 11" and "A 12", while a
    // text used once stays bare.
    QHash<QString, int> uses;
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        ++uses[DBGridEh1->value(r, label).toString()];
    QList<ChartPoint> points;
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        QString text = DBGridEh1->value(r, label).toString();
        if (uses.value(text) > 1)
            text += u' ' + DBGridEh1->value(r, party).toString();
        points << ChartPoint{text, ExactNumber::fromVariant(DBGridEh1->value(r, value)).value_or(ExactNumber()).toDouble()};
    }
    DBChart1->showBars(caption(), {ChartSeriesData{caption(), points}});
    DBChart2->showPie(caption(), points);
}

void StockStatsForm::BtnPrintClick()
{
    if (DBGridEh1->rowCount() == 0)
        return;
    GridReportTexts texts;
    texts.title = HospitalName + caption();
    texts.footer = QStringLiteral("操作员:") + CurUserName + QStringLiteral("          打印日期：") + TodayText;
    PreviewGridOwnPrint(DBGridEh1, texts, this);
}

StockLedgerForm *StockStatsForm::openLedger(int row)
{
    if (row < 0 || row >= DBGridEh1->rowCount())
        return nullptr;
    auto *ledger = new StockLedgerForm(m_direction);
    // Stores, range and counterpart must be set before the refresh, which runs the ledger with
    // them.
    ledger->setStores(m_stores);
    ledger->pickers().copyFrom(m_pickers);
    ledger->selectParty(DBGridEh1->value(row, DBGridEh1->findColumn(PartyField)).toString());
    ledger->BtnRefreshClick();
    ShowBeside(this, ledger);
    return ledger;
}
