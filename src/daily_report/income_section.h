#pragma once
// The income reports of the director's daily report (page 3, grid DBGSR): the outpatient income
// ("MZ"), the inpatient income by ward ("ZY") and by department ("ZYKS") through the department
// income run (income/income_run.h), and the inpatient income by ward and department ("BQKS")
// through SP_ZH_SRRB_BQKS and its result number, whose rows are deleted once read. Each run
// first writes the parameter row "SUMSR" of the session for the range and the campus.
#include <QString>
#include <QWidget>

#include "income/income_run.h"
#include "income/result_number_run.h"
#include "reporting/data_grid.h"

// An entry of the income reports by IncomeMode.
struct IncomeReport {
    QString mode;     // IncomeMode
    QString title;    // Label5
    QString runKey;
    QString code;     // V_MZORZY
};
// The report of a mode ("MZ", "ZY", "ZYKS"); null for any other.
const IncomeReport *IncomeReportOf(const QString &mode);

class IncomeSection : public QWidget {
    Q_OBJECT
public:
    explicit IncomeSection(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGSR; }
    IncomeRun &run() { return m_run; }
    QString campusPattern() const { return m_campusPattern; }

    // Writes the parameter row "SUMSR" for the range and the campus code (empty: all). False
    // after an error, which has been shown.
    bool WriteParameterRow(const QString &start, const QString &stop, const QString &campusCode);
    // The report of a mode: parameter row, columns, the executing-department column hidden and
    // two columns frozen when ZH_ZYSLSFXSZXKS is "N", the run. False when it did not complete.
    bool RunReport(const QString &mode, const QString &start, const QString &stop, const QString &campusCode);
    // N4: parameter row, the grid emptied, SP_ZH_SRRB_BQKS and its rows shown, then deleted.
    bool RunWardDepartmentReport(const QString &start, const QString &stop, const QString &campusCode);

    static const QString WardDepartmentTitle;

private:
    void presentWardDepartment(QList<GridColumn> &columns) const;

    DataGrid *DBGSR;
    IncomeRun m_run;
    ResultNumberRun m_wardDepartment;
    QString m_campusPattern = QStringLiteral("%");
};
