#pragma once
// The outpatient statistics run and page 1 of the director's daily report: per clinic (and
// doctor) the registrations by category and the fees, for a date range and a campus. The run
// writes the parameter row "SUMDATE", runs SP_ZH_MZXXCX, reads its rows from BM_ZHTJ00_TEMP00
// into the grid and deletes them. The finance hub's outpatient fee analysis runs the same
// pattern with its own columns (Caller::FinanceHub).
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "reporting/data_grid.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class SqlStatement;

// A registration category as the column builder lists it: "合计" (-9999) first, the valid
// categories by number, "其它" (9999) last.
struct OutpatientCategory {
    int number = 0;
    QString name;
};
// Reads the list from BM_GHLBB0 (throws DbError).
QList<OutpatientCategory> LoadOutpatientCategories();

// The result field at a position of the procedure's layout: 0 → "GHHJ00", 1..30 → "TEMP01" …
// "TEMP30"; empty beyond.
QString OutpatientPositionField(int position);

struct OutpatientColumns {
    QList<GridColumn> columns;
    int frozen = 0;
    int foldedCategories = 0;  // valid categories beyond the 24th, counted under "其它"
};
// The daily report's columns for a grouping (0 department, 1 department and doctor, 2 doctor
// and department) and category list; `drugColumns` is ZH_MZRBSFXSXCCYF = "Y". Columns are
// bound by field name. The procedure's layout has 31 positions (GHHJ00, TEMP01..TEMP30) for the
// registrations and the five fee figures, so at most 24 valid categories get their own column:
// the procedure counts any further category under "其它", and the list handed in is cut the
// same way (foldedCategories says how many; the page warns once).
OutpatientColumns BuildOutpatientColumnSet(int grouping, const QList<OutpatientCategory> &categories, bool drugColumns);

// The campus pattern of a run: "%" for all (empty code), otherwise the trimmed code + "%".
QString OutpatientCampusPattern(const QString &campusCode);

// What another caller of the run changes: the range's times, its own columns in place of the
// daily report's, and the procedure's call.
struct OutpatientVariation {
    QString startTime = QStringLiteral("00:00:00");
    QString stopTime = QStringLiteral("23:59:59");
    // Builds the caller's columns; false after an error, which has been shown.
    std::function<bool(DataGrid *)> buildColumns;
    // The call binds :flag alone; none: the daily report's, with :grouping.
    const SqlStatement *call = nullptr;
};

class OutpatientRun {
public:
    enum class Caller { DailyReport, FinanceHub };
    explicit OutpatientRun(DataGrid *grid, Caller caller = Caller::DailyReport);

    int grouping() const { return m_grouping; }
    void setGrouping(int grouping) { m_grouping = grouping; }
    bool rebuildPending() const { return m_rebuild; }
    void setRebuildPending(bool rebuild) { m_rebuild = rebuild; }
    QString campusPattern() const { return m_campusPattern; }
    void setVariation(OutpatientVariation variation) { m_variation = std::move(variation); }

    // LoadOutpatientReport: campus pattern from the code ("" for all), parameter row, columns
    // (when a rebuild is pending), run. Errors are shown; returns whether the grid holds the
    // new result.
    bool Load(const QString &start, const QString &stop, const QString &campusCode);
    // Rebuilds the grid's columns from the category list (the pending flag is left as it is).
    void BuildOutpatientColumns();
    // Runs the procedure and reads its rows into the grid, then deletes them and commits. A
    // failure rolls back to where the run started, shows "插入数据错误" + the message and leaves
    // the grid as it was.
    bool RunOutpatientAnalysis();

private:
    // The rows of the last successful run, with every field of the result query: the grid
    // binds its columns to them by field name, also after its columns were rebuilt.
    struct Result {
        QStringList fields;
        QList<QMetaType> types;
        QList<GridRow> rows;
    };
    // False after an error, which has been shown; `showLast` shows the last result under the
    // new columns.
    bool rebuildColumns(bool showLast);
    // Whether the grid shows `columns` as setColumns would leave them (rows and widths apart):
    // then a rebuild keeps them rather than resetting the grid and its views.
    bool showsColumns(const QList<GridColumn> &columns) const;
    // The procedure's run under `flag` (the session checked), its rows read into the grid.
    bool runAnalysis(const QString &flag);
    void showResult();
    // Widens each shown column to its title (with room for a numbered sort marker beside it) and
    // to the widest text it shows, so nothing is cut to "…" or wrapped; columns are only widened
    // (from their designed widths after a rebuild that kept them).
    void fitColumnsToFigures();

    // Widths of texts in one font, kept from run to run: the titles and names come back each time.
    struct TextWidths {
        QFont font;
        QHash<QString, int> widths;
        double figureAdvance = 0;  // of the widest figure character; 0: not measured yet
        double percentAdvance = 0;
    };

    DataGrid *m_grid;
    Caller m_caller;
    int m_grouping = 0;
    bool m_rebuild = true;
    QString m_campusPattern = QStringLiteral("%");
    OutpatientVariation m_variation;
    Result m_result;
    bool m_designedWidths = false;  // a rebuild kept the columns: the next fit starts from the design
    TextWidths m_titleWidths;
    TextWidths m_valueWidths;
    bool m_foldWarned = false;  // the warning about folded categories comes once
};

// Page 1 "pMZ": title "门 诊 日 报", grid DbgMZ, grouping box GroupBox1 with RdBtn0 "科室",
// RdBtn1 "科室、医生", RdBtn2 "医生、科室", campus combo ECB_MZ with "分院简称", BtnMZDC "导出".
class OutpatientPage : public QWidget {
    Q_OBJECT
public:
    explicit OutpatientPage(QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    OutpatientRun &run() { return m_run; }
    QGroupBox *groupingBox() const { return m_groupBox; }
    QRadioButton *groupingButton(int grouping) const;
    QComboBox *campusCombo() const { return m_campus; }
    QWidget *campusLabel() const { return m_campusLabel; }
    QPushButton *exportButton() const { return m_export; }

    // LoadOutpatientReport(start, stop) with the campus of ECB_MZ ("全部": all).
    bool LoadOutpatientReport(const QString &start, const QString &stop);
    // eBtnMZClick's part: check "科室" (grouping 0) and ask for a rebuild.
    void ResetGrouping();

private:
    DataGrid *m_grid;
    OutpatientRun m_run;
    QGroupBox *m_groupBox;
    QComboBox *m_campus;
    QWidget *m_campusLabel;
    QPushButton *m_export;
};
