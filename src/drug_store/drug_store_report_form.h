#pragma once
// 药库药品进、出、存报表 TfrmYK_JCCYB: for the checked drug stores and a range, the opening stock,
// the stock-in by type, the stock-out by type and the closing stock, each split into western,
// patent and herbal drugs at purchase and retail price. The stock views compute the figures
// from the range in the session's XT_GYBBCS row; the screen sums them in fixed point, derives
// the closing stock once per run from all opening rows, prints onto the printer canvas and
// opens the statistics of a double-clicked type with a copy of the run's stores.
#include <QList>

#include "drug_store/canvas_report.h"
#include "drug_store/pharmacy_stock_table.h"
#include "drug_store/stock_screen_common.h"
#include "kit/base_forms.h"

class QPushButton;
class QStackedWidget;
class StockStatsForm;

class TfrmYK_JCCYB : public TfrmOperateModel {
    Q_OBJECT
public:
    static const QString ReportCode;  // "YK_JCCYB_ALL000"

    explicit TfrmYK_JCCYB(QWidget *parent = nullptr);

    StoreListView *storeList() const { return YKLV; }
    RangePickers &pickers() { return m_pickers; }
    DataGrid *openingGrid() const { return DBGridEh3; }
    DataGrid *closingGrid() const { return DBGridEh4; }
    DataGrid *inGrid() const { return DBGridEh1; }
    DataGrid *outGrid() const { return DBGridEh2; }
    QStackedWidget *pages() const { return pag; }

    // The last run's results.
    const RunRange &runRange() const { return m_range; }
    const QList<CodedName> &runStores() const { return m_stores; }
    const ClassAmounts &opening() const { return m_opening; }
    const ClassAmounts &inTotals() const { return m_inTotals; }
    const ClassAmounts &outTotals() const { return m_outTotals; }
    const ClassAmounts &closing() const { return m_closing; }
    // The pages of the last print, as printed.
    const PageDocument &lastPrint() const { return m_printed; }

    void BtnRefreshClick();
    void BtnPrintClick();
    void ShowStatPage(int page);
    // The drill-down of a type row of the stock-in or stock-out grid.
    StockStatsForm *openStats(StockDirection direction, int row);
    // The rows of the canvas print of the last run.
    QList<CanvasLine> printLines() const;

protected:
    void FirstShow() override;

private:
    struct TypeRow {
        QString code;
        QString name;
        ClassAmounts amounts;
    };

    void buildWidgets();
    void connectSignals();
    void bindKeys();
    void clearResults();
    void showResults();

    RangePickers m_pickers;
    StoreListView *YKLV = nullptr;
    RunButtons m_buttons;
    QList<QPushButton *> m_pageButtons;
    QStackedWidget *pag = nullptr;
    DataGrid *DBGridEh3 = nullptr;
    DataGrid *DBGridEh4 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    DataGrid *DBGridEh2 = nullptr;

    RunRange m_range;
    QList<CodedName> m_stores;
    QString m_storeNames;
    QList<TypeRow> m_openingRows;
    QList<TypeRow> m_inRows;
    QList<TypeRow> m_outRows;
    ClassAmounts m_opening;
    ClassAmounts m_inTotals;
    ClassAmounts m_outTotals;
    ClassAmounts m_closing;
    PageDocument m_printed;
};
