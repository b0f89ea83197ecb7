#pragma once
// 药房药品进、销、存报表 TFrm_yfsrtj: for the checked pharmacies and a range, one table with a
// column per pharmacy and a total column: the opening stock, the stock-in by type with its
// total, the stock-out by type with its total and the closing stock (PharmacyStockTable). A
// plain child window that sees its keys before its controls and prints onto the canvas.
#include <QWidget>

#include "drug_store/canvas_report.h"
#include "drug_store/stock_screen_common.h"

class QPushButton;
class QTreeWidget;

class TFrm_yfsrtj : public QWidget {
    Q_OBJECT
public:
    static const QString ReportCode;  // "YF_JCCYB_ALL000"

    explicit TFrm_yfsrtj(QWidget *parent = nullptr);

    StoreListView *pharmacyList() const { return YKLV; }
    RangePickers &pickers() { return m_pickers; }
    QTreeWidget *table() const { return lvtx; }
    const PageDocument &lastPrint() const { return m_printed; }

    void BtnRefreshClick();
    void BtnPrintClick();
    QList<CanvasLine> printLines() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void bindKeys();
    void showTable(const PharmacyStockTable &table);

    RangePickers m_pickers;
    StoreListView *YKLV = nullptr;
    RunButtons m_buttons;
    QTreeWidget *lvtx = nullptr;
    RunRange m_range;
    PageDocument m_printed;
    bool m_shown = false;
};
