#pragma once
// TfrmZH_SFXMHZ "收费项目汇总" (opened by name "frmZH_SFXMHZ", action ZH_SFXMTJ): one billing
// item over a date range, summed per unit price, with the single postings of the price chosen
// in the summary. Two modes, each with its own pair of grids that keep their last results:
// charge items (the billing lines of outpatients and inpatients) and treatment items (the
// requests and executions of medical-technology items). An ordinary window centred on the main
// window, not a child of its frame.
#include <QString>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QDateEdit;
class QPushButton;
class SqlStatement;
class QRadioButton;
class QWidget;
class TDbGridFilter;
class TInputEditBDE;

class TfrmZH_SFXMHZ : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmZH_SFXMHZ(QWidget *parent = nullptr);

    bool treatmentMode() const;
    // The chosen item numbers; empty until one is chosen.
    QString chargeItem() const { return m_chargeItem; }
    QString treatmentItem() const { return m_treatmentItem; }

    DataGrid *chargeSummary() const { return DBGrid1; }
    DataGrid *chargeDetail() const { return DBGrid2; }
    DataGrid *treatmentSummary() const { return DBGrid3; }
    DataGrid *treatmentDetail() const { return DBGrid4; }
    TDbGridFilter *chargeDetailFilter() const { return m_chargeFilter; }
    TDbGridFilter *treatmentDetailFilter() const { return m_treatmentFilter; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // --- published handlers ----------------------------------------------------------------
    void RadioButton2Click();
    void BtnSUMClick();
    void BitBtn1Click();
    void BitBtnExitClick() { close(); }

protected:
    void FirstShow() override { FormShow(); }
    void showEvent(QShowEvent *event) override;

private:
    // What each mode reads and where it shows it.
    struct ItemMode {
        DataGrid *summary = nullptr;
        DataGrid *detail = nullptr;
        TDbGridFilter *filter = nullptr;
        QString *item = nullptr;  // the chosen item number
        QString itemField;        // of a summary row
        QString priceField;
        const SqlStatement *summarySql = nullptr;
        const SqlStatement *detailSql = nullptr;
        const QList<GridColumn> *summaryColumns = nullptr;
        const QList<GridColumn> *detailColumns = nullptr;
    };
    ItemMode &currentMode() { return treatmentMode() ? m_treatment : m_charge; }
    void summarise(ItemMode &mode);
    void refillDetail(ItemMode &mode);

    void buildWidgets();
    void connectSignals();
    void FormShow();
    // The summary's current row chose an item and a price: the detail shows its postings.
    void qrySUMAfterScroll();
    void qryZLXMSUMAfterScroll();
    SqlParams rangeParams() const;

    QString m_chargeItem, m_treatmentItem;
    bool m_centred = false;
    QDateEdit *dtpQSRQ = nullptr, *dtpJSRQ = nullptr;
    TInputEditBDE *InputEditBDE2 = nullptr, *InputEditBDE3 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QPushButton *BtnSUM = nullptr, *BitBtn1 = nullptr, *BitBtnExit = nullptr;
    QWidget *m_chargePanel = nullptr, *m_treatmentPanel = nullptr;
    DataGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr;
    TDbGridFilter *m_chargeFilter = nullptr, *m_treatmentFilter = nullptr;
    ItemMode m_charge, m_treatment;
};
