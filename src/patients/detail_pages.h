#pragma once
// The detail panels below the registration list and the inpatient list: a row of page buttons
// over a notebook whose first page shows the patient's basic information and whose other pages
// are read-only lists of the current row's related data. A page is data (statement, parameters
// taken from the current row, columns, footer); one panel class shows the pages of both sides.
#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

#include "data/data_module.h"
#include "reporting/data_grid.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SqlStatement;
class TDbGridEhFilter;

// The keys of the list row the pages are about; 0 and empty when the list has no row.
struct DetailRowKeys {
    bool hasRow = false;
    qint64 admissionId = 0;     // ZYID00 (inpatient side)
    qint64 registrationId = 0;  // GHID00 (outpatient side)
    QString registrationNumber; // GHH000
    qint64 patientId = 0;       // BRID00
};

// The keys of a list grid's current row (its first row when none is current), from whichever of
// ZYID00, GHID00, GHH000 and BRID00 it has.
DetailRowKeys GridRowKeys(DataGrid *grid);

// Draws the rows of a payment grid whose payment kind is a deposit refund in red.
class RefundRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RefundRowDelegate(DataGrid *grid, const QString &kindField, QObject *parent);
    // The text colour of a row's cells; invalid: the grid's own.
    QColor textColor(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataGrid *m_grid;
    QString m_kindField;
};
inline const QString RefundKindText = QStringLiteral("退预交金");

// A basic-information field: caption and the column of the basic-information query.
struct BasicField {
    QString caption;
    QString column;
};

// One list page of a panel.
struct DetailPageSpec {
    enum class Load {
        OnShow,     // loaded whenever it is shown or the row changes while it is shown
        OnRefresh,  // loaded only by its own "刷新(&R)"; emptied when the row changes
    };
    QString button;       // the page button's object name
    QString caption;      // and its caption
    QString gridName;
    const SqlStatement *statement = nullptr;
    // The parameters for the row and the panel's ranges; nullopt leaves the page empty.
    std::function<std::optional<SqlParams>(const DetailRowKeys &, const QDate &from, const QDate &to)> params;
    QList<GridColumn> columns;
    Load load = Load::OnShow;
    bool range = false;   // pickers and "刷新(&R)" above the grid
    QString fromName, toName, refreshName;
    QString refundKindField;  // payments: rows of this kind are drawn red
    // A second list below the first, opened only when the first opened (the visits).
    const SqlStatement *secondStatement = nullptr;
    QString secondGridName;
    QList<GridColumn> secondColumns;
};

// A panel's pages: the basic information first, then the lists.
struct DetailPanelSpec {
    QString panelName;    // pGLXX / pXGXX
    QString notebookName; // tbls / brxxb
    QString basicsButton;
    const SqlStatement *basicsStatement = nullptr;
    QString basicsParam;  // BRID00 / ZYID00
    bool byAdmission = false;
    QList<BasicField> basics;
    bool onsetDate = false;  // 发病日期 from the registration's YS_BRBQB0 row
    QList<DetailPageSpec> pages;
};

class DetailPanel : public QWidget {
    Q_OBJECT
public:
    DetailPanel(const DetailPanelSpec &spec, QWidget *parent);

    // Where the panel reads the current row's keys.
    void setRowSource(std::function<DetailRowKeys()> source) { m_rowSource = std::move(source); }

    // The switch of "病人关联信息": the panel is visible exactly while it is on; turning it on
    // shows the basic information.
    void setSwitchedOn(bool on);
    bool switchedOn() const { return m_on; }

    // Shows page `page` for the current row (0: basic information).
    void ShowPage(int page);
    int currentPage() const;
    // The button of the page shown is disabled, the others enabled.
    void SetDetailButtons(int page);
    // Fills the basic-information fields from the current row; all empty without a row.
    void LoadPatientBasics();
    // The current row changed (or its list reopened): the page shown follows it while the
    // switch is on; pages loaded by their own refresh are emptied so they never show another
    // patient's rows.
    void rowChanged();
    // The page's own "刷新(&R)".
    void refreshPage(int page);

    void setRange(int page, const QDate &from, const QDate &to);
    QDate rangeFrom(int page) const;
    QDate rangeTo(int page) const;

    DataGrid *grid(int page) const;
    DataGrid *secondGrid(int page) const;
    QString basicText(const QString &caption) const;
    QPushButton *pageButton(int page) const;
    int pageCount() const { return int(m_pages.size()) + 1; }

private:
    struct Page {
        DetailPageSpec spec;
        DataGrid *grid = nullptr;
        DataGrid *second = nullptr;
        TDbGridEhFilter *filter = nullptr;
        TDbGridEhFilter *secondFilter = nullptr;
        QDateEdit *from = nullptr;
        QDateEdit *to = nullptr;
    };
    void buildWidgets();
    QWidget *buildBasics();
    QWidget *buildPage(Page &page);
    void loadPage(Page &page);
    void closeOthers(int page);
    DetailRowKeys keys() const;

    DetailPanelSpec m_spec;
    std::function<DetailRowKeys()> m_rowSource;
    bool m_on = false;
    QStackedWidget *m_notebook = nullptr;
    QList<QPushButton *> m_buttons;
    QList<Page> m_pages;
    QList<QPair<QString, QLineEdit *>> m_fields;
};

// The two sides' panels.
DetailPanelSpec OutpatientPanelSpec();
DetailPanelSpec InpatientPanelSpec();

// Page numbers of the two panels.
namespace outpatient_page {
enum { Basics = 0, Payments, Charges, LoosePrescriptions, TechOrders, Visits };
}
namespace inpatient_page {
enum { Basics = 0, Payments, Charges, LongTermOrders, ShortTermOrders, LoosePrescriptions, TechOrders, FeeStatistics,
       DrugSummary };
}

// A text column of a grid; `footer` and `footerText` as GridColumn.
GridColumn PatientColumn(const QString &field, const QString &title, int width = 80, bool visible = true,
                         FooterKind footer = FooterKind::None, const QString &footerText = {});
