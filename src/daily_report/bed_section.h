#pragma once
// The bed report of the director's daily report (page 5, "床 位 日 报"): the bed statistics
// SP_ZY_CWRBB0 per ward or department for a day or a range, read with their occupancy rates
// into the grid DBGCW and drawn as a pie of the empty beds (the whole hospital's rows left out).
// A run is one unit of work that ends in a rollback once its rows were read: the procedure's
// rows never outlive the run, and work another screen has pending is left as it was.
// A double click on the grid opens the ward bed list (病区床位使用详细信息) anew.
#include <QString>
#include <QWidget>

#include "reporting/data_grid.h"

class ChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

// The five inputs of SP_ZY_CWRBB0 and the query's stopped-department mark, all set by every run.
struct BedRunInputs {
    QString statDate;                             // PTJRQ00: the day, or the range's last day ("YYYYMMDD")
    QString observation = QStringLiteral("1");    // Psfbhjz: "1" observation stays occupy beds (包含急诊)
    QString rangeStart;                           // Ptjqsrq: the range's first day; empty for one day
    QString campus = QStringLiteral("0");         // PYYID00: "0" for all campuses
    QString byDepartment = QStringLiteral("0");   // PSFKSTJ: "1" per department, "0" per ward
    QString hiddenMark = QStringLiteral("2");     // CZBZ00: "2" hides stopped departments, "4" only rows marked so
};

// A ratio as the bed grid shows it: part/whole × 10000 rounded to a whole number (halves to
// even), divided by 100, the shortest decimal text, then "%" ("90%", "33.33%"); "100%" when
// there is nothing to divide by.
QString BedPercent(qint64 part, qint64 whole);

// One row of the run and the figures calculated from it.
struct BedFigures {
    qint64 inPlace = 0;    // BQSYCW 实有床位
    qint64 occupied = 0;   // BQZYCW 占用床位 (over a range: bed-days)
    qint64 open = 0;       // SYCW00 开放床位
    qint64 quota = 0;      // BQZBCW 开放床位(指标)
    qint64 emptyBeds = 0;  // KCWSL0 空床床位: in place × days − occupied
    qint64 bedDays = 0;    // ZCRS00 总床日数: in place × days
    QString occupancy;     // CWSYL0 占 用 率: occupied / open
    QString use;           // CWSYL1 使用率: occupied / bed-days
    QString quotaRate;     // CWSYL2 占用率(指标): occupied / quota, only in the "M" variant
};
// `days` is 1, or the range's calendar days in the "Y" variant; `variant` is ZH_CWRB_XZRQ.
BedFigures CalcBedFigures(qint64 inPlace, qint64 occupied, qint64 open, qint64 quota, int days, const QString &variant);

// Creates the screen of `formName` anew and shows it beside the screen of `from`: in the same
// frame when `from` lies in one, else as a window of its own. Null (and said so) when no
// screen of that name is registered or its creation failed.
QWidget *OpenDrillDownScreen(QWidget *from, const QString &formName);
// Drill-down screens open maximised in the frame.
void MaximiseInFrame(QWidget *screen);
// A column of a drill-down list with its footer.
GridColumn ListColumn(const char *field, const QString &title, int width, FooterKind footer = FooterKind::None,
                      const QString &footerText = {});

class BedSection : public QWidget {
    Q_OBJECT
public:
    explicit BedSection(QWidget *parent = nullptr);

    // Runs the statistics and shows them; `days` as for CalcBedFigures. False after an error,
    // which has been shown ("插入数据错误" and the server's message); the grid then keeps its rows.
    bool RunBedReport(const BedRunInputs &inputs, int days);

    DataGrid *grid() const { return DBGCW; }
    ChartView *chart() const { return dbcat; }
    QTabWidget *pages() const { return PageControl1; }
    QComboBox *campusCombo() const { return ECB_YZRB; }
    QLabel *campusLabel() const { return m_campusLabel; }
    QCheckBox *byDepartment() const { return ChkKSTJ; }
    QCheckBox *hideStopped() const { return ChkTYKS; }

    // The chart tab draws the pie of the rows other than "全院"; the grid tab shows every row.
    void PageControl1Change(int index);
    // A new ward bed list.
    void DBGCWDblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void configureGrid();
    void connectSignals();
    // The columns by ZH_CWRB_XZRQ and ZH_CWRBSFXSRJCW, once; the held beds and the chart title
    // each time the section is shown.
    void applySettings();
    void drawChart();

    QLabel *m_campusLabel = nullptr;
    QComboBox *ECB_YZRB = nullptr;
    QCheckBox *ChkKSTJ = nullptr, *ChkTYKS = nullptr;
    QTabWidget *PageControl1 = nullptr;
    DataGrid *DBGCW = nullptr;
    ChartView *dbcat = nullptr;
    bool m_settingsApplied = false;
};
