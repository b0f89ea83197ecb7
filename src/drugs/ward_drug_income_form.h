#pragma once
// TfrmYF_BQSLTJ "药房药品收入统计": the retail value of the drugs the pharmacies issued for
// inpatients in a window of dates and times, per ward, split into western, patent and herbal
// drugs and the rest; for all pharmacies, the outpatient or inpatient ones, or one pharmacy of
// the tree. As a grid, a bar chart or a pie chart of each ward's total; the grid prints.
#include <QString>

#include "kit/base_forms.h"

class ChartView;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmYF_BQSLTJ : public TfrmOperateModel {
    Q_OBJECT
public:
    // The node roles: the whole hospital, the outpatient or inpatient pharmacies, one pharmacy.
    enum class Node { All, Outpatient, Inpatient, Pharmacy };

    explicit TfrmYF_BQSLTJ(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh1; }
    ChartView *barChart() const { return m_bars; }
    ChartView *pieChart() const { return m_pie; }
    QTreeWidget *tree() const { return tvyf; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    // The tree's node of a pharmacy number; null when none.
    QTreeWidgetItem *pharmacyNode(int number) const;
    int currentPage() const;

    // --- handlers ---------------------------------------------------------------------------
    void FormShow();
    void LoadPharmacyTree();
    void ShowChartPage(int page);
    void RunStatistics();
    void PrintClick();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void connectSignals();
    void fillCharts();

    QDateEdit *StartDate = nullptr;
    QTimeEdit *StartTime = nullptr;
    QDateEdit *EndDate = nullptr;
    QTimeEdit *EndTime = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BtnTJ = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTreeWidget *tvyf = nullptr;
    QStackedWidget *m_pages = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    ChartView *m_bars = nullptr;
    ChartView *m_pie = nullptr;
    QPushButton *BtnDetail = nullptr;
    QPushButton *BtnBar = nullptr;
    QPushButton *BtnPie = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExit = nullptr;
    bool m_loadingTree = false;
    // The last run's window.
    QString m_firstDate, m_lastDate, m_firstTime, m_lastTime;
};
