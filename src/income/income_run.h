#pragma once
// The department income run: for a date range and a campus, the income of each accounting item
// (and, optionally, each executing department) spread over one column per department. The
// parameter row "SUMSR" is written by the caller; the run builds the grid's columns from the
// department list, runs SP_ZH_SRTJ00 under the run key followed by the session tag, reads the
// rows it leaves in BM_ZHTJ00_TEMP00, widens the columns to their longest texts and deletes the
// rows, all in one unit of work: a failure takes back the run's rows and nothing else.
//
// The director's daily report and the finance hub run the same pattern; IncomeVariation holds
// what differs between them.
#include <QList>
#include <QString>
#include <QStringList>

#include "reporting/data_grid.h"

class SqlStatement;

// The departments of a report ("MZ" outpatient clinics, "ZY" wards, "ZYKS" inpatient
// departments, "QYKS" both kinds of departments of the whole hospital).
struct IncomeDepartment {
    int number = 0;
    QString name;
};
// The department list of a code, in the order the procedure fills its columns; throws DbError.
QList<IncomeDepartment> LoadIncomeDepartments(const QString &code);

struct IncomeVariation {
    int columnWidth = 70;
    // The executing department before the accounting item in the two key columns (the hub's
    // display order "1"); the procedure is told the same order.
    bool executingFirst = false;
    // The last department column: TEMP95 for the daily report, TEMP198 for the hub (its rows
    // go up to TEMP200, TEMP199 being the sort key).
    int lastColumn = 95;
    // The result rows in the caller's order (with or without the executing-department rows),
    // and the measure of the result columns.
    const SqlStatement *result = nullptr;
    const SqlStatement *widths = nullptr;

    // The daily report reads the executing-department rows unless ZH_ZYSLSFXSZXKS is "N".
    static IncomeVariation DailyReport(bool executingRows);
    static IncomeVariation FinanceHub(bool executingFirst);
    QString orderCode() const;  // V_ORDER0
    // The departments that get a column of their own: three columns go to the keys and the
    // total, one to "其它".
    int departmentCapacity() const { return lastColumn - 4; }
};

// The result field at a position (from 0): TEMP01 + position.
QString IncomePositionField(int position);

struct IncomeColumns {
    QList<GridColumn> columns;
    int frozen = 3;
    int leftOut = 0;  // departments beyond the capacity
    QStringList leftOutNames;  // their names, in list order
};
// BuildIncomeReportColumns' columns: the two key columns, "合计", one per department in list
// order and "其它", all of the variation's width, the figures right-aligned, three frozen.
// Departments beyond the capacity are left out, and "其它" with them.
IncomeColumns BuildIncomeColumnSet(const QList<IncomeDepartment> &departments, const IncomeVariation &variation);

// FitColumnWidths' measure: 8.5 pixels per character, halves rounded to the even pixel.
int IncomeFitWidth(int length);

class IncomeRun {
public:
    IncomeRun(DataGrid *grid, IncomeVariation variation);

    const IncomeVariation &variation() const { return m_variation; }
    void setVariation(const IncomeVariation &variation) { m_variation = variation; }

    // BuildIncomeReportColumns for a code: the department list read anew; a warning names the
    // departments that have no column. False after an error, which has been shown.
    bool BuildIncomeReportColumns(const QString &code);
    // RunIncomeReport: the procedure, the rows, the widths and the delete, committed together.
    // A failure of the procedure shows "插入临时表错误" and the message, one of the result query
    // or the delete the server's message alone; either leaves the grid's rows as they were.
    bool RunIncomeReport(const QString &runKey, const QString &code);
    // FitColumnWidths: widens the columns from the third on to the measured lengths (one per
    // result column, from TEMP01); never narrows.
    static void FitColumnWidths(DataGrid *grid, const QList<int> &lengths);

private:
    DataGrid *m_grid;
    IncomeVariation m_variation;
    bool m_leftOutWarned = false;
};
