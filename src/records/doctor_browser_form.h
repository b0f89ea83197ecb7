#pragma once
// TFrm_zyys "医生信息" (opened by name "Frm_zyys" from the patient hub): a department tree, the
// doctors of the department picked, and five pages on the current doctor: his current
// inpatients, the long-term and short-term drug orders he opened, his loose prescriptions and
// the charges he ordered, each of the last four for its own date range.
#include <QDate>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/grid_printer.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDbGridEhFilter;

class TFrm_zyys : public TfrmOperateModel {
    Q_OBJECT
public:
    // The notebook's pages.
    enum Page { CurrentPatients, LongTermOrders, ShortTermOrders, LoosePrescriptionsPage, Charges, PageCount };
    // The kind of a top node of the department tree.
    enum class TopNode { Inpatient, Outpatient, Other, All };

    explicit TFrm_zyys(QWidget *parent = nullptr);

    void LoadDepartmentTree();
    void LoadDoctorList();
    void ShowDoctorPage(int page);
    // The page's own refresh: reloads it with its current range and clears its column filters.
    void RefreshPage(int page);
    void LoadDoctorOrders(int page);
    void LoadLoosePrescriptions();
    void LoadChargeDetails();
    // "打印(&P)": the page shown, when its grid holds a record.
    void PrintPage();
    GridReportTexts printTexts(int page) const;

    QTreeWidget *departmentTree() const { return lsys; }
    QTreeWidgetItem *topNode(TopNode kind) const;
    DataGrid *doctorGrid() const { return dbgys; }
    DataGrid *pageGrid(int page) const { return m_grids[page]; }
    int currentPage() const;
    QDate rangeFrom(int page) const { return m_from[page]; }
    QDate rangeTo(int page) const { return m_to[page]; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void FirstShow() override;

private:
    void buildWidgets();
    void connectSignals();
    void doctorChanged();
    void loadCurrentPatients();
    void loadPage(int page);
    QString doctorId() const;
    QString doctorName() const;

    QTreeWidget *lsys = nullptr;
    DataGrid *dbgys = nullptr;
    QTabWidget *pagc = nullptr;
    DataGrid *m_grids[PageCount] = {};
    TDbGridEhFilter *m_filters[PageCount] = {};
    QDateEdit *m_fromPickers[PageCount] = {};
    QDateEdit *m_toPickers[PageCount] = {};
    QPushButton *m_pageButtons[PageCount] = {};
    QPushButton *m_refreshButtons[PageCount] = {};
    QDate m_from[PageCount];
    QDate m_to[PageCount];
    QPushButton *btnre = nullptr;
    QPushButton *btnexit = nullptr;
    QPushButton *BitBtn10 = nullptr;
};
