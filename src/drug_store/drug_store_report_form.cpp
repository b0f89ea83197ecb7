/*
 * Shows and prints what the checked drug stores held at the start of a period, what came in and
 * went out by type, and what was left. A refresh reads the three sets of rows in one guarded run,
 * adds up their totals and derives the closing amounts; the grids, the printout and the detail
 * form then work from these stored results without querying again here. The results are either
 * complete or empty: a failed run clears them, and empty store names stop printing.
 */
#include "drug_store/drug_store_report_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "drug_store/drug_store_screens.h"
#include "drug_store/drug_store_sql.h"
#include "drug_store/stock_stats_form.h"
#include "kit/guarded_work.h"
#include "session/sign_on_state.h"

// Handed to PrepareStockViews together with the range at each refresh.
const QString TfrmYK_JCCYB::ReportCode = QStringLiteral("YK_JCCYB_ALL000");

namespace {

const QString CodeField = QStringLiteral("TJXMBH");

// The printed amounts of a row: purchase, retail and difference of each class.
QList<CanvasCell> amountCells(const ClassAmounts &amounts)
{
    QList<CanvasCell> cells;
    // Pads on the left to a least width, since the cells are drawn left-aligned: 1234.50 at width
    // 11 gets four leading spaces. Longer amounts are not cut.
    const auto money = [](Money4 v, int width) {
        return QString::asprintf("%*s", width, qPrintable(Money4Text(v, 2)));
    };
    // The class order and the cell widths 8, 8, 6 have to match the column titles in printLines,
    // or the figures stand under the wrong titles.
    for (int cls = 0; cls < 3; ++cls) {
        cells << CanvasCell{money(amounts.purchase(cls), 11), 8} << CanvasCell{money(amounts.retail(cls), 11), 8}
              << CanvasCell{money(amounts.difference(cls), 9), 6};
    }
    return cells;
}

}  // namespace

TfrmYK_JCCYB::TfrmYK_JCCYB(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(DrugStoreReportScreen().formName);
    setWindowTitle(QStringLiteral("药库药品进、出、存报表"));
    // The widgets come first, because connecting the signals and binding the keys use the pointers
    // created there.
    buildWidgets();
    connectSignals();
    bindKeys();
}

void TfrmYK_JCCYB::buildWidgets()
{
    m_buttons.create(this, [this]() { BtnRefreshClick(); }, [this]() { BtnPrintClick(); });
    // A button's position is also its page number, so these three stay in the order in which the
    // pages are added to pag below.
    m_pageButtons = MakeButtons(this, {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3")},
                                {QStringLiteral("结存(&5)"), QStringLiteral("入库统计(&6)"), QStringLiteral("出库统计(&7)")});
    YKLV = new StoreListView(this);

    DBGridEh3 = new DataGrid(QStringLiteral("DBGridEh3"), this);
    // The two balance grids get no footer label and no code column, as their rows open no detail
    // form.
    DBGridEh3->setColumns(AmountGridColumns(QStringLiteral("TJXMMC"), QString(), QString()));
    DBGridEh4 = new DataGrid(QStringLiteral("DBGridEh4"), this);
    DBGridEh4->setColumns(AmountGridColumns(QStringLiteral("TJXMMC"), QString(), QString()));
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    // RKLXBH carries the type code that openStats reads back from a double-clicked row; CKLXBH
    // does the same in the grid of outgoing types.
    DBGridEh1->setColumns(AmountGridColumns(QStringLiteral("RKLXMC"), QStringLiteral("进合计"), QStringLiteral("RKLXBH")));
    DBGridEh1->setFooterVisible(true);
    DBGridEh2 = new DataGrid(QStringLiteral("DBGridEh2"), this);
    DBGridEh2->setColumns(AmountGridColumns(QStringLiteral("CKLXMC"), QStringLiteral("出合计"), QStringLiteral("CKLXBH")));
    DBGridEh2->setFooterVisible(true);

    auto *balance = new QWidget(this);
    auto *balanceLayout = new QVBoxLayout(balance);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceLayout->addWidget(DBGridEh3, 1);
    balanceLayout->addWidget(DBGridEh4, 2);
    pag = new QStackedWidget(this);
    pag->setObjectName(QStringLiteral("pag"));
    pag->addWidget(balance);
    pag->addWidget(DBGridEh1);
    pag->addWidget(DBGridEh2);

    auto *bar = new QHBoxLayout;
    m_pickers.create(this, bar, 1);
    bar->addWidget(m_buttons.refresh);
    bar->addStretch(1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(YKLV);
    splitter->addWidget(pag);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    layout->addLayout(m_buttons.pageBar(m_pageButtons));
}

void TfrmYK_JCCYB::connectSignals()
{
    // The page number is captured by value; a reference to the loop variable would dangle by the
    // time a button is clicked.
    for (int p = 0; p < m_pageButtons.size(); ++p)
        connect(m_pageButtons.at(p), &QPushButton::clicked, this, [this, p]() { ShowStatPage(p); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openStats(StockDirection::In, index.row()); });
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openStats(StockDirection::Out, index.row()); });
}

void TfrmYK_JCCYB::bindKeys()
{
    BindFocusKeys([this](QKeyCombination key, std::function<void()> action) { bindFormKey(key, std::move(action)); },
                  {m_pickers.startDate, m_pickers.startTime, m_pickers.endDate, m_pickers.endTime});
}

// Only prepares the choices; no stock figures are read until the user refreshes.
void TfrmYK_JCCYB::FirstShow()
{
    m_pickers.reset();
    ShowStatPage(0);
    YKLV->fill(drug_store_sql::DrugStores);
}

void TfrmYK_JCCYB::ShowStatPage(int page) { ShowStockPage(pag, m_pageButtons, page); }

// Empties the stored results but not the grids, which keep their old rows until showResults runs.
void TfrmYK_JCCYB::clearResults()
{
    m_range = {};
    m_stores.clear();
    m_storeNames.clear();
    m_openingRows.clear();
    m_inRows.clear();
    m_outRows.clear();
    m_opening = m_inTotals = m_outTotals = m_closing = ClassAmounts();
}

void TfrmYK_JCCYB::BtnRefreshClick()
{
    // The selection is passed on even when nothing is checked. In that case the refresh stops
    // there and the earlier results stay on screen and printable.
    const QList<CodedName> stores = YKLV->checkedStores();
    LeaveSharedSelection(stores);
    if (stores.isEmpty())
        return;
    ShowStatPage(0);
    DBGridEh3->view()->setFocus();
    // Read once, so the period used for the figures is the one later printed in the heading.
    const RunRange range = m_pickers.range();
    // The totals are built up with +=, so they have to start from zero at each refresh.
    clearResults();
    const bool ok = RunGuarded(QString(), [&](TfrmDB &db) {
        // Has to run before the three statements: their only parameter is the stores, so the
        // period reaches the figures through this call alone.
        PrepareStockViews(db, ReportCode, range);
        const SqlParams params{{QStringLiteral("stores"), StoresValue(stores)}};
        QSqlQuery opening = db.open(drug_store_sql::StoreOpening, params);
        while (opening.next()) {
            // Opening rows have no type code, so the first member stays empty and the name comes
            // from column 0.
            m_openingRows << TypeRow{QString(), opening.value(0).toString().trimmed(), AmountsFromRecord(opening.record())};
            m_opening += m_openingRows.last().amounts;
        }
        // Reads incoming and outgoing types alike: column 0 is the name and column 1 the code.
        // Each row is added to the total as it is read, so the total matches the listed rows.
        const auto readTypes = [&](const SqlStatement &statement, QList<TypeRow> &rows, ClassAmounts &totals) {
            QSqlQuery q = db.open(statement, params);
            while (q.next()) {
                rows << TypeRow{q.value(1).toString().trimmed(), q.value(0).toString().trimmed(), AmountsFromRecord(q.record())};
                totals += rows.last().amounts;
            }
        };
        readTypes(drug_store_sql::StoreIn, m_inRows, m_inTotals);
        readTypes(drug_store_sql::StoreOut, m_outRows, m_outTotals);
    });
    if (ok) {
        // The range, stores and names are stored only after every statement has succeeded, so they
        // describe the figures held and not the present state of the pickers and the list.
        m_range = range;
        m_stores = stores;
        m_storeNames = StoreNames(stores);
        // Computed from the three totals rather than read from the database, so it agrees with the
        // rows shown.
        m_closing = ClosingAmounts(m_opening, m_inTotals, m_outTotals);
    } else {
        // The run may have failed after some rows were read, for instance between the incoming and
        // the outgoing types; those partial figures are dropped.
        clearResults();
    }
    // Also needed after a failure, to remove the previous figures from the grids.
    showResults();
}

void TfrmYK_JCCYB::showResults()
{
    QList<GridRow> opening;
    for (const TypeRow &r : m_openingRows)
        opening << AmountGridRow(r.name, r.amounts, QVariant());
    DBGridEh3->setRows(DBGridEh3->model()->columns(), opening);
    // With no stores held, after a failed refresh, the grid stays empty instead of showing a
    // closing row of zeros.
    DBGridEh4->setRows(DBGridEh4->model()->columns(),
                       m_stores.isEmpty() ? QList<GridRow>()
                                          : QList<GridRow>{AmountGridRow(QStringLiteral("本期结存"), m_closing, QVariant())});
    const auto typeRows = [](const QList<TypeRow> &rows) {
        QList<GridRow> grid;
        for (const TypeRow &r : rows)
            grid << AmountGridRow(r.name, r.amounts, r.code);
        return grid;
    };
    DBGridEh1->setRows(DBGridEh1->model()->columns(), typeRows(m_inRows));
    DBGridEh2->setRows(DBGridEh2->model()->columns(), typeRows(m_outRows));
}

// Opens the detail form for one type row. A row outside the grid, including the -1 of an invalid
// index, returns null and opens nothing.
StockStatsForm *TfrmYK_JCCYB::openStats(StockDirection direction, int row)
{
    DataGrid *grid = direction == StockDirection::In ? DBGridEh1 : DBGridEh2;
    if (row < 0 || row >= grid->rowCount())
        return nullptr;
    const QString code =
        grid->value(row, grid->findColumn(direction == StockDirection::In ? QStringLiteral("RKLXBH") : QStringLiteral("CKLXBH")))
            .toString();
    auto *stats = new StockStatsForm(direction);
    // These are the stores of the figures on screen, even if other ones have been checked since.
    // Stores, period and type are all set before the refresh below, which is the call that queries
    // with them.
    stats->setStores(m_stores);
    stats->pickers().copyFrom(m_pickers);
    stats->selectType(code);
    stats->BtnRefreshClick();
    ShowBeside(this, stats);
    return stats;
}

// Follows the arithmetic of the report: opening, incoming types and their total, outgoing types
// and their total, then closing.
QList<CanvasLine> TfrmYK_JCCYB::printLines() const
{
    const auto amountRow = [](const QString &name, const ClassAmounts &amounts) {
        return StockCanvasLine(QList<CanvasCell>{{name, 6}} + amountCells(amounts), 9, true);
    };
    QList<CanvasLine> lines = StockCanvasHead(HospitalShortName + QStringLiteral("药库药品进、出、存月报表"),
                                              QStringLiteral(" 部门:") + m_storeNames, m_range);
    // The widths, 6 for the name and then 8, 8, 6 for each of three classes, repeat those of
    // amountRow and amountCells. This line is marked to repeat, so further pages carry the titles
    // too.
    lines << StockCanvasLine({{QStringLiteral(" 项   目"), 6},
                              {QStringLiteral("西药进金额"), 8},
                              {QStringLiteral("西药零金额"), 8},
                              {QStringLiteral("西药差价"), 6},
                              {QStringLiteral("成药进金额"), 8},
                              {QStringLiteral("成药零金额"), 8},
                              {QStringLiteral("成药差价"), 6},
                              {QStringLiteral("中药进金额"), 8},
                              {QStringLiteral("中药零金额"), 8},
                              {QStringLiteral("中药差价"), 6}},
                             9, true, true);
    lines << amountRow(QStringLiteral("上期结存"), m_opening);
    // The leading space sets the single types in from the total rows.
    for (const TypeRow &r : m_inRows)
        lines << amountRow(u' ' + r.name, r.amounts);
    lines << amountRow(QStringLiteral("进合计"), m_inTotals);
    for (const TypeRow &r : m_outRows)
        lines << amountRow(u' ' + r.name, r.amounts);
    lines << amountRow(QStringLiteral("出合计"), m_outTotals);
    lines << amountRow(QStringLiteral("本期结存"), m_closing);
    return lines + StockCanvasFoot();
}

void TfrmYK_JCCYB::BtnPrintClick()
{
    // The names are filled only by a successful refresh, so nothing is printed before one or after
    // a failed one.
    if (m_storeNames.isEmpty())
        return;
    // When no document comes back, the one from the last successful print is kept.
    if (std::optional<PageDocument> printed = PrintStockCanvas(printLines()))
        m_printed = std::move(*printed);
}
