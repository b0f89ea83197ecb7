#pragma once
// Tfrm_rbzst "指标走势图" (opened by name "frm_rbzst"): one indicator of the daily report over a
// date range as a line or bar chart, by day, week, month or as the month's year-on-year growth.
// The values are the trend tables' (the daily report's stored days write them); the chart only
// reads them, through one series held in memory that both chart styles draw. There is at most
// one instance: the daily report's requests set the indicator name and the period kind and show
// it again, and each activation charts that request.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "reporting/chart_view.h"

class QDateEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// One leaf of the indicator tree, as data.
struct TrendLeaf {
    QString group;    // "全院", "门诊", "住院"
    QString name;     // the leaf's text
    QString day;      // day series: an indicator number ("0034"), a formula ("D7") or a deposit series ("DEP_IN", "DEP_BAL")
    QString period;   // indicator number of the weeks and months; empty: those kinds chart nothing
    bool restricted;  // shown only to users who may see the restricted indicators on the panel
};
const QList<TrendLeaf> &trendLeaves();
// The indicator numbers a day formula sums per day.
QStringList TrendFormulaParts(const QString &formula, const QString &bedSwitch);
// The four leaf texts as ZH_YZRBBCSYLXSFS relabels them ("M"); the text unchanged otherwise.
QString TrendLeafLabel(const QString &name, const QString &bedLabelMode);

// The daily report's last request (unit state shared with the report).
extern QString TrendIndicatorName;
extern QString CurveKind;  // "0" day, "1" week, "2" month, "3" month year-on-year

class Tfrm_rbzst : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_rbzst(QWidget *parent = nullptr);
    ~Tfrm_rbzst() override;

    // The open chart, null when none.
    static Tfrm_rbzst *Instance();
    // Sets the request and shows the one chart beside `from` (creating it when none is open).
    static Tfrm_rbzst *Open(QWidget *from, const QString &indicatorName, const QString &curveKind);
    static Tfrm_rbzst *Open(QWidget *from, const QString &indicatorName);

    // Checks the period of CurveKind, sets the start 30 days before the end and charts
    // TrendIndicatorName (a name no node has selects nothing).
    void FormActivate();
    // "统计(&S)": charts the selected leaf for the pickers' range and the checked period.
    void Button1Click();

    QTreeWidget *tree() const { return TreeView1; }
    QDateEdit *startPicker() const { return StartDate; }
    QDateEdit *endPicker() const { return EndDate; }
    QPushButton *runButton() const { return Button1; }
    QRadioButton *lineButton() const { return RadioButton1; }
    QRadioButton *barButton() const { return RadioButton2; }
    QRadioButton *periodButton(int kind) const;
    ChartView *lineChart() const { return DBChart1; }
    ChartView *barChart() const { return DBChart2; }
    // The series in memory and its title; the number of series queries run so far.
    QList<ChartPoint> series() const { return m_points; }
    QString title() const { return m_title; }
    int queriesRun() const { return m_queries; }
    // The tree item of that text, null when none.
    QTreeWidgetItem *item(const QString &text) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // FormActivate each time the chart becomes active: as a window of its own, or through the
    // frame window it sits in.
    void followSubWindow();
    void activated();
    void buildWidgets();
    void connectSignals();
    void FormShow();
    void selectAndRun(const QString &name);
    QString checkedKind() const;
    void openSeries(const QString &title, const QString &sql, const QList<QPair<QString, QString>> &params);
    void OpenIndicatorSeries(const QString &title, const QString &number, const QString &kind);
    void OpenIndicatorQuery(const QString &title, const QString &formula);
    void drawSeries();

    QDateEdit *StartDate = nullptr, *EndDate = nullptr;
    QPushButton *Button1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QRadioButton *RBrqx = nullptr, *RBzqx = nullptr, *RByqx = nullptr, *RBytb = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    ChartView *DBChart1 = nullptr, *DBChart2 = nullptr;

    QString m_start, m_stop;
    QList<ChartPoint> m_points;
    QString m_title;
    int m_queries = 0;
    bool m_shown = false;
    int m_activations = 0;  // FormActivate runs
    QPointer<QMdiSubWindow> m_subWindow;
    QMetaObject::Connection m_activation;
};
