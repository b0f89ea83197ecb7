/*
 * Shows the single stock-in or stock-out ledger entries of the stores passed to setStores, with
 * the direction fixed at construction choosing captions, field names and SQL statements. The
 * constructor builds and wires the widgets, then fills the counterpart list and sets the range;
 * nothing is listed until stores are set and a run is started. A run passes the pickers' range,
 * the selected counterpart and the store codes to a guarded read, turns the result into grid rows,
 * and printing works from those rows. m_filling marks changes the code itself makes to the
 * counterpart list, so that they start no run.
 */
#include "drug_store/stock_ledger_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "drug_store/drug_store_sql.h"
#include "drug_store/stock_stats_form.h"
#include "kit/guarded_work.h"
#include "reporting/grid_printer.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// The fields that differ between the two directions.
struct LedgerFields {
    // purchase and difference name grid columns whose cells BtnRefreshClick computes; the query is
    // not asked for them by name. The other field names are read from the result.
    QString quantity, purchasePrice, retailPrice, purchase, retail, difference, titleWord;
};

// The braces fill LedgerFields by position, so both lists must keep the order of its declaration.
LedgerFields fieldsOf(StockDirection direction)
{
    if (direction == StockDirection::In)
        return {QStringLiteral("SLSL00"), QStringLiteral("SLGJDJ"), QStringLiteral("SLDJ00"), QStringLiteral("C_SLJJ"),
                QStringLiteral("SLJE00"), QStringLiteral("C_SLCJ"), QStringLiteral("收入数")};
    return {QStringLiteral("FCSL00"), QStringLiteral("FCGJDJ"), QStringLiteral("FCDJ00"), QStringLiteral("C_FCJJ"),
            QStringLiteral("FCJE00"), QStringLiteral("C_FCCJ"), QStringLiteral("付出数")};
}

}  // namespace

// buildWidgets has to come first, because the later steps dereference the widgets it creates.
// fillParties may follow connectSignals only because m_filling holds back the run that a changed
// index would start.
StockLedgerForm::StockLedgerForm(StockDirection direction, QWidget *parent) : TfrmOperateModel(parent), m_direction(direction)
{
    const bool in = direction == StockDirection::In;
    setObjectName(in ? QStringLiteral("frmYK_RKMXCX") : QStringLiteral("frmYK_CKMXCX"));
    setWindowTitle(in ? QStringLiteral("药品入库明细账查询") : QStringLiteral("药品出库明细账查询"));
    buildWidgets();
    connectSignals();
    bindKeys();
    fillParties();
    m_pickers.reset();
}

QList<GridColumn> StockLedgerForm::ledgerColumns() const
{
    const LedgerFields f = fieldsOf(m_direction);
    const auto column = [](const QString &field, const QString &title, bool number = false) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.type = number ? QMetaType::fromType<double>() : QMetaType::fromType<QString>();
        return c;
    };
    // The order matters: the settings below address columns by position. Positions 8, 9 and 10 are
    // the purchase, retail and difference amounts.
    QList<GridColumn> columns{column(QStringLiteral("JZRQ00"), QStringLiteral("日期")),
                              column(QStringLiteral("RCLXMC"), QStringLiteral("出入库分类")),
                              column(QStringLiteral("YPMC00"), QStringLiteral("药品名称")),
                              column(QStringLiteral("YPGG00"), QStringLiteral("规格")),
                              column(QStringLiteral("JZDW00"), QStringLiteral("单位")),
                              column(f.quantity, f.titleWord + QStringLiteral("|数量"), true),
                              column(f.purchasePrice, f.titleWord + QStringLiteral("|单价|进价"), true),
                              column(f.retailPrice, f.titleWord + QStringLiteral("|单价|零价"), true),
                              column(f.purchase, f.titleWord + QStringLiteral("|金额|进价"), true),
                              column(f.retail, f.titleWord + QStringLiteral("|金额|零价"), true),
                              column(f.difference, f.titleWord + QStringLiteral("|金额|差价"), true),
                              column(QStringLiteral("ZY0000"), QStringLiteral("摘要"))};
    columns[1].footerKind = FooterKind::Text;
    columns[1].footerText = QStringLiteral("合  计");
    columns[1].alignment = Qt::AlignCenter;
    columns[3].footerKind = FooterKind::Count;
    // Only the three amounts are summed; quantity and unit prices, at positions 5 to 7, get no
    // footer here.
    for (int c = 8; c <= 10; ++c) {
        columns[c].footerKind = FooterKind::Sum;
        columns[c].displayFormat = QStringLiteral("0.00");
    }
    columns[2].width = 160;
    // The hidden column still takes a cell in each row, since BtnRefreshClick walks the full
    // column list.
    columns.last().visible = false;
    return columns;
}

void StockLedgerForm::buildWidgets()
{
    const bool in = m_direction == StockDirection::In;
    m_parties = new TExpandComboBox(this);
    m_parties->setObjectName(QStringLiteral("ECmbRKLX"));
    m_parties->setMaxVisibleItems(16);
    BtnRefresh = new QPushButton(QStringLiteral("统计(&S)"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(ledgerColumns());
    DBGridEh1->setFooterVisible(true);

    // The menu attaches to the grid's view, so the grid must exist by now.
    PopupMenu1 = AttachRunMenu(DBGridEh1, this, [this]() { BtnRefreshClick(); }, [this]() { BtnPrintClick(); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(in ? QStringLiteral("入库单位") : QStringLiteral("出库单位"), this));
    auto *partyKey = new QLabel(QStringLiteral("(&1)"), this);
    partyKey->setBuddy(m_parties);
    bar->addWidget(partyKey);
    bar->addWidget(m_parties);
    // Key 1 belongs to the counterpart list, so the pickers are labelled from (&2) to (&5), the
    // same order as in bindKeys.
    m_pickers.create(this, bar, 2);
    bar->addWidget(BtnRefresh);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
}

void StockLedgerForm::connectSignals()
{
    connect(BtnRefresh, &QPushButton::clicked, this, &StockLedgerForm::BtnRefreshClick);
    // Clearing the list or adding its first item can move the index as well, so without the
    // m_filling check filling the list could start a run.
    connect(m_parties, &QComboBox::currentIndexChanged, this, [this]() {
        if (!m_filling)
            BtnRefreshClick();
    });
}

void StockLedgerForm::bindKeys()
{
    BindFocusKeys([this](QKeyCombination key, std::function<void()> action) { bindFormKey(key, std::move(action)); },
                  {m_parties, m_pickers.startDate, m_pickers.startTime, m_pickers.endDate, m_pickers.endTime});
}

// Items and values are parallel lists: every addItem needs its appendValue, or an entry would
// yield another one's code. The first entry, <全部>, carries an empty code, and it stays available
// when the read brings no rows.
void StockLedgerForm::fillParties()
{
    m_filling = true;
    m_parties->clear();
    m_parties->setValues({});
    m_parties->addItem(QStringLiteral("<全部>"));
    m_parties->appendValue(QString());
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(m_direction == StockDirection::In ? drug_store_sql::InParties : drug_store_sql::OutParties);
        while (q.next()) {
            m_parties->addItem(q.value(1).toString().trimmed());
            m_parties->appendValue(q.value(0).toString().trimmed());
        }
    });
    m_parties->setCurrentIndex(0);
    m_filling = false;
}

void StockLedgerForm::selectParty(const QString &code)
{
    m_filling = true;
    const QString wanted = code.trimmed();
    // An empty code finds the empty value stored for <全部>, so it selects all counterparts.
    int index = int(m_parties->values().indexOf(wanted));
    // A stock take's gain or write-off names the store itself as its counterpart, which neither
    // counterpart list holds: the counterpart is added under the store's name.
    if (index < 0 && !wanted.isEmpty()) {
        // The code itself serves as the name when no store matches, so setStores has to be called
        // before this for the name to appear.
        QString name = wanted;
        for (const CodedName &store : std::as_const(m_stores))
            if (store.code == wanted)
                name = store.name;
        m_parties->addItem(name);
        m_parties->appendValue(wanted);
        index = m_parties->count() - 1;
    }
    m_parties->setCurrentIndex(index);
    m_filling = false;
}

void StockLedgerForm::BtnRefreshClick()
{
    // A counterpart that is not listed lists nothing rather than every counterpart.
    if (m_stores.isEmpty() || m_parties->currentIndex() < 0) {
        DBGridEh1->setRows(DBGridEh1->model()->columns(), {});
        return;
    }
    // The range is taken from the pickers once, so the dates and the stamps given to the statement
    // belong to the same moment.
    m_range = m_pickers.range();
    const LedgerFields f = fieldsOf(m_direction);
    const QList<GridColumn> columns = DBGridEh1->model()->columns();
    QList<GridRow> rows;
    const bool ok = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(m_direction == StockDirection::In ? drug_store_sql::InLedger : drug_store_sql::OutLedger,
                              {{QStringLiteral("party"), m_parties->currentValue()},
                               {QStringLiteral("startDate"), m_range.startDate},
                               {QStringLiteral("endDate"), m_range.endDate},
                               {QStringLiteral("t1"), m_range.startStamp()},
                               {QStringLiteral("t2"), m_range.endStamp()},
                               {QStringLiteral("stores"), StoresValue(m_stores)}});
        while (q.next()) {
            // Cents times 100 give Money4 units, which are ten-thousandths. A purchase of 1234
            // cents becomes 123400 and shows as 12.34; with a retail amount of 15.00, held as
            // 150000, the difference is 26600, shown as 2.66.
            const std::optional<qint64> cents = LedgerPurchaseCents(q.value(f.purchasePrice), q.value(f.quantity));
            const std::optional<Money4> retail = Money4FromValue(q.value(f.retail));
            GridRow row;
            for (const GridColumn &c : columns) {
                // Without a computable purchase amount this cell stays empty, while the difference
                // below counts it as zero and so equals the retail amount.
                if (c.fieldName == f.purchase)
                    row << (cents ? QVariant(Money4Text(*cents * 100, 2)) : QVariant());
                else if (c.fieldName == f.difference)
                    row << QVariant(Money4Text(retail.value_or(0) - cents.value_or(0) * 100, 2));
                else
                    row << q.value(c.fieldName);
            }
            rows << row;
        }
    });
    // Rows collected before a failed read are dropped, so a partial ledger with misleading totals
    // is not shown.
    DBGridEh1->setRows(columns, ok ? rows : QList<GridRow>());
}

void StockLedgerForm::BtnPrintClick()
{
    // With no rows there is nothing to preview, so a run must have listed entries first.
    if (DBGridEh1->rowCount() == 0)
        return;
    GridReportTexts texts;
    texts.title = HospitalName + (m_direction == StockDirection::In ? QStringLiteral("药品入库明细账") : QStringLiteral("药品出库明细账"));
    texts.subtitle = QStringLiteral("单位:") + m_parties->currentText();
    texts.footer = QStringLiteral("操作员:") + CurUserName + QStringLiteral("          打印日期：") + TodayText;
    PreviewGridOwnPrint(DBGridEh1, texts, this);
}
