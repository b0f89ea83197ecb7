#pragma once
// The receipt audit Tfrm_pjjh ("frm_pjjh", "医院稽核管理"): the payments of a date-time range by
// receipt type and cashier, or by payment kind (deposit or cash) and department kind; voided
// payments drawn red.
#include <QDate>
#include <QStyledItemDelegate>
#include <QTime>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class TDbGridEhFilter;
class TExpandComboBox;

// Draws the rows of voided payments (JFBZ00 "2") in red.
class VoidedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    VoidedRowDelegate(DataGrid *grid, QObject *parent);
    // Red for a cell of a voided payment's row, otherwise none.
    QColor textColor(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataGrid *m_grid;
};

class Tfrm_pjjh : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit Tfrm_pjjh(QWidget *parent = nullptr);

    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    DataGrid *grid() const { return dbgmx; }

    // --- published handlers --------------------------------------------------------------------
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click() { close(); }
    void expndfsChange();
    bool QueryReceipts();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();

    TExpandComboBox *expndfs = nullptr, *expndll = nullptr, *expndsf = nullptr, *exbm = nullptr;
    QLabel *m_typeLabel = nullptr, *m_deptLabel = nullptr;
    QCheckBox *chd = nullptr;
    QDateEdit *daqs = nullptr, *datz = nullptr;
    QTimeEdit *dtqs = nullptr, *dttz = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    DataGrid *dbgmx = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    // The range the query runs on, kept by the pickers' change handlers.
    QDate m_startDate, m_stopDate;
    QTime m_startTime, m_stopTime;
};
