/*
 * Runs the pharmacy report and shows and prints its table. A refresh takes the checked pharmacies
 * and the picked range, prepares the views, fills a PharmacyStockTable from five queries within
 * one guarded block and copies its rows into the tree. Printing reads the texts back from the tree
 * and takes the range from m_range, so the paper shows the last successful run even if the pickers
 * have been changed since.
 */
#include "drug_store/pharmacy_stock_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "drug_store/drug_store_screens.h"
#include "drug_store/drug_store_sql.h"
#include "kit/guarded_work.h"
#include "session/sign_on_state.h"

// The key of the XT_GYBBCS row starts with this code, so it must differ from the code of every
// other report; otherwise two reports in one session would overwrite each other's range.
const QString TFrm_yfsrtj::ReportCode = QStringLiteral("YF_JCCYB_ALL000");

namespace {

// Expects the code in column 0 and the name in column 1. Codes are trimmed because they become
// hash keys: a padded "01 " would never match the trimmed "01" of a result row.
QList<CodedName> readTypes(TfrmDB &db, const SqlStatement &statement)
{
    QList<CodedName> types;
    QSqlQuery q = db.open(statement);
    while (q.next())
        types << CodedName{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return types;
}

}  // namespace

TFrm_yfsrtj::TFrm_yfsrtj(QWidget *parent) : QWidget(parent)
{
    setObjectName(PharmacyStockScreen().formName);
    setWindowTitle(QStringLiteral("药房药品进、销、存报表"));
    // Has to come first, since bindKeys passes on the picker pointers by value and would otherwise
    // bind controls that are not set up yet.
    buildWidgets();
    connectSignals();
    bindKeys();
}

void TFrm_yfsrtj::buildWidgets()
{
    m_buttons.create(this, [this]() { BtnRefreshClick(); }, [this]() { BtnPrintClick(); });
    YKLV = new StoreListView(this);
    lvtx = new QTreeWidget(this);
    lvtx->setObjectName(QStringLiteral("lvtx"));
    lvtx->setRootIsDecorated(false);
    lvtx->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvtx->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvtx->setAllColumnsShowFocus(true);
    lvtx->setColumnCount(0);

    auto *bar = new QHBoxLayout;
    m_pickers.create(this, bar, 1);
    bar->addWidget(m_buttons.refresh);
    bar->addWidget(m_buttons.print);
    bar->addWidget(m_buttons.exit);
    bar->addStretch(1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(YKLV);
    splitter->addWidget(lvtx);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
}

void TFrm_yfsrtj::connectSignals()
{
}

void TFrm_yfsrtj::bindKeys()
{
    // A plain form: its shortcuts see the keys before the focused control.
    BindFocusKeys(
        [this](QKeyCombination key, std::function<void()> action) {
            auto *shortcut = new QShortcut(QKeySequence(key), this);
            // Limits the keys to when the focus is in this form or one of its children, so other
            // forms in the same window keep theirs.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, std::move(action));
        },
        {m_pickers.startDate, m_pickers.startTime, m_pickers.endDate, m_pickers.endTime});
}

void TFrm_yfsrtj::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends this event each time the form is shown again; without the flag, coming back would
    // reset the picked range and refill the pharmacy list.
    if (m_shown)
        return;
    m_shown = true;
    m_pickers.reset();
    YKLV->fill(drug_store_sql::Pharmacies);
}

void TFrm_yfsrtj::BtnRefreshClick()
{
    const QList<CodedName> pharmacies = YKLV->checkedStores();
    LeaveSharedSelection(pharmacies);
    if (pharmacies.isEmpty())
        return;
    const RunRange range = m_pickers.range();
    // The old result is dropped before any query runs. If the run fails, the tree stays empty and
    // BtnPrintClick has nothing to print, rather than old figures under a new range.
    lvtx->clear();
    lvtx->setColumnCount(0);
    m_range = {};
    // Optional because the table can be built only once the type lists have been read, which
    // happens inside the guarded block.
    std::optional<PharmacyStockTable> table;
    const bool ok = RunGuarded(QString(), [&](TfrmDB &db) {
        // Must precede the three queries below: their views compute from the range stored here.
        PrepareStockViews(db, ReportCode, range);
        table.emplace(pharmacies, readTypes(db, drug_store_sql::PharmacyInTypes),
                      readTypes(db, drug_store_sql::PharmacyOutTypes));
        const SqlParams params{{QStringLiteral("stores"), StoresValue(pharmacies)}};
        // The columns are read by position, so their order in the statements matters. Pharmacy
        // codes are trimmed to match the codes the table looks up.
        QSqlQuery opening = db.open(drug_store_sql::PharmacyOpening, params);
        while (opening.next())
            table->addOpening(opening.value(0).toString().trimmed(), opening.value(1).toString(),
                              Money4FromValue(opening.value(2)));
        QSqlQuery in = db.open(drug_store_sql::PharmacyIn, params);
        while (in.next())
            table->addIn(in.value(0).toString().trimmed(), in.value(1).toString().trimmed(), Money4FromValue(in.value(2)));
        QSqlQuery out = db.open(drug_store_sql::PharmacyOut, params);
        while (out.next())
            table->addOut(out.value(0).toString().trimmed(), out.value(1).toString().trimmed(), Money4FromValue(out.value(2)));
    });
    if (!ok || !table)
        return;
    // Set only after success, together with the rows, so that the printed heading and figures
    // belong to the same run.
    m_range = range;
    showTable(*table);
}

void TFrm_yfsrtj::showTable(const PharmacyStockTable &table)
{
    const QStringList captions = table.columnCaptions();
    lvtx->setColumnCount(int(captions.size()));
    lvtx->setHeaderLabels(captions);
    for (const PharmacyStockTable::Row &row : table.rows()) {
        // The caption plus the cells fill exactly the captioned columns: two pharmacies give four
        // captions, and each row has its caption, two amounts and a total.
        auto *item = new QTreeWidgetItem(lvtx, QStringList{row.caption} + row.cells);
        for (int c = 1; c < captions.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < captions.size(); ++c) {
        lvtx->resizeColumnToContents(c);
        lvtx->setColumnWidth(c, std::max(100, lvtx->columnWidth(c)));
    }
}

QList<CanvasLine> TFrm_yfsrtj::printLines() const
{
    QList<CanvasLine> lines =
        StockCanvasHead(HospitalShortName + QStringLiteral("药房药品进、出、存月报表"), QStringLiteral(" "), m_range);
    QList<CanvasCell> header;
    for (int c = 0; c < lvtx->columnCount(); ++c)
        header << CanvasCell{lvtx->headerItem()->text(c), 12};
    lines << StockCanvasLine(header, 11, true, true);
    for (int r = 0; r < lvtx->topLevelItemCount(); ++r) {
        QList<CanvasCell> cells;
        for (int c = 0; c < lvtx->columnCount(); ++c)
            cells << CanvasCell{lvtx->topLevelItem(r)->text(c), 12};
        lines << StockCanvasLine(cells, 11, true);
    }
    return lines + StockCanvasFoot();
}

void TFrm_yfsrtj::BtnPrintClick()
{
    if (lvtx->topLevelItemCount() == 0)
        return;
    // When nothing was printed, m_printed keeps the pages of the print before.
    if (std::optional<PageDocument> printed = PrintStockCanvas(printLines()))
        m_printed = std::move(*printed);
}
