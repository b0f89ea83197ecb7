#pragma once
// 药品入库统计 TfrmYK_RKTJ and 药品出库统计 TfrmYK_CKTJ, one class with a direction: the drug-store
// movements of the stores handed over by the drug-store report, by counterpart and summary
// text, for a range and one movement type or all. Grid with footers, bar and pie charts of the
// retail totals, the grid's print, and a row opens the ledger of that counterpart.
#include <QList>

#include "drug_store/pharmacy_stock_table.h"
#include "drug_store/stock_screen_common.h"
#include "kit/base_forms.h"

class ChartView;
class QMenu;
class QPushButton;
class QStackedWidget;
class TExpandComboBox;
class StockLedgerForm;

class StockStatsForm : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit StockStatsForm(StockDirection direction, QWidget *parent = nullptr);

    StockDirection direction() const { return m_direction; }
    // The stores its runs use: a copy of the stores of the run that opened it.
    void setStores(const QList<CodedName> &stores) { m_stores = stores; }
    const QList<CodedName> &stores() const { return m_stores; }
    RangePickers &pickers() { return m_pickers; }
    // Selects the type with that code without running; none selected when there is none.
    void selectType(const QString &code);

    DataGrid *grid() const { return DBGridEh1; }
    TExpandComboBox *typeList() const { return m_types; }
    ChartView *barChart() const { return DBChart1; }
    ChartView *pieChart() const { return DBChart2; }
    QStackedWidget *pages() const { return PageControl1; }
    QMenu *popupMenu() const { return m_popup; }

    void BtnRefreshClick();
    void BtnPrintClick();
    void ShowChartPage(int page);
    // Opens the ledger of the row's counterpart; null without a row.
    StockLedgerForm *openLedger(int row);

private:
    void buildWidgets();
    void connectSignals();
    void bindKeys();
    void fillTypes();
    void showCharts();
    QString caption() const;

    StockDirection m_direction;
    QList<CodedName> m_stores;
    RunRange m_range;
    RangePickers m_pickers;
    TExpandComboBox *m_types = nullptr;
    RunButtons m_buttons;
    QList<QPushButton *> m_pageButtons;
    QStackedWidget *PageControl1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    ChartView *DBChart1 = nullptr;
    ChartView *DBChart2 = nullptr;
    QMenu *m_popup = nullptr;
    bool m_filling = false;
};
