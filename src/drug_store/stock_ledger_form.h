#pragma once
// 药品入库明细账查询 TfrmYK_RKMXCX and 药品出库明细账查询 TfrmYK_CKMXCX, one class with a direction:
// the single ledger entries of the handed-over stores in a range, for one counterpart (matched
// exactly) or all, with each entry's purchase amount computed and rounded as the store programs
// book it. Printing and closing go through the grid's pop-up menu.
#include <QList>

#include "drug_store/pharmacy_stock_table.h"
#include "drug_store/stock_screen_common.h"
#include "kit/base_forms.h"

class QMenu;
class QPushButton;
class TExpandComboBox;

class StockLedgerForm : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit StockLedgerForm(StockDirection direction, QWidget *parent = nullptr);

    void setStores(const QList<CodedName> &stores) { m_stores = stores; }
    RangePickers &pickers() { return m_pickers; }
    // Selects the counterpart with that code without running. A code the list does not hold
    // (the store itself, as a stock take names it) is added, under the name of the store of
    // that code among the stores set.
    void selectParty(const QString &code);

    DataGrid *grid() const { return DBGridEh1; }
    TExpandComboBox *partyList() const { return m_parties; }
    QMenu *popupMenu() const { return PopupMenu1; }

    void BtnRefreshClick();
    void BtnPrintClick();

private:
    void buildWidgets();
    void connectSignals();
    void bindKeys();
    void fillParties();
    QList<GridColumn> ledgerColumns() const;

    StockDirection m_direction;
    QList<CodedName> m_stores;
    RunRange m_range;
    RangePickers m_pickers;
    TExpandComboBox *m_parties = nullptr;
    QPushButton *BtnRefresh = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    bool m_filling = false;
};
