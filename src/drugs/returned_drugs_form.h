#pragma once
// Tfrm_tycx "退药信息": the lines of the returned-drug prescriptions (outpatient and inpatient)
// entered within a date range, with the quantity and amount summed over the rows shown. A
// plain child window: no markers to the main window.
#include <QDate>
#include <QWidget>

class DataGrid;
class QDateEdit;
class QPushButton;
class TDbGridEhFilter;

class Tfrm_tycx : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_tycx(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGTY; }
    TDbGridEhFilter *filter() const { return dbgtyf; }
    QDateEdit *startPicker() const { return dtqs; }
    QDateEdit *stopPicker() const { return datz; }

    void BitBtn1Click();  // 查询
    void BitBtn3Click();  // 打印

private:
    void buildWidgets();
    void connectSignals();

    QDateEdit *dtqs = nullptr;
    QDateEdit *datz = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    DataGrid *DBGTY = nullptr;
    TDbGridEhFilter *dbgtyf = nullptr;
    QDate m_start;
    QDate m_stop;
};
