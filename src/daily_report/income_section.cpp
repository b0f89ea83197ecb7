/*
 * Runs four income reports into one grid, DBGSR. Three modes come from a small table and go
 * through m_run; the report by ward and department goes through m_wardDepartment, which is handed
 * its statements, captions and column layout in one request. Both paths write the parameter row
 * first, prepare the columns next and run last, returning false at the first step that fails.
 */
#include "daily_report/income_section.h"

#include <QVBoxLayout>

#include "daily_report/outpatient_report.h"
#include "income/income_sql.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "session/shared_settings.h"

namespace {

const QString kIncomeRunFailed = QStringLiteral("插入临时表错误");

// Built on the first call and kept for the life of the program, so the addresses IncomeReportOf
// hands out stay valid.
const QList<IncomeReport> &incomeReports()
{
    static const QList<IncomeReport> reports{
        {QStringLiteral("MZ"), QStringLiteral("门诊收入日报"), QStringLiteral("S_ZHSRTJ"), QStringLiteral("MZ")},
        {QStringLiteral("ZY"), QStringLiteral("住院收入日报(病区)"), QStringLiteral("S_ZHSRTJZY"), QStringLiteral("ZY")},
        {QStringLiteral("ZYKS"), QStringLiteral("住院收入日报(科室)"), QStringLiteral("S_ZHSRTJZY"), QStringLiteral("ZYKS")},
    };
    return reports;
}

// "N" (also when the setting is absent): the reports show only the rows without an executing
// department, and the column stays hidden.
bool executingDepartmentsShown() { return StatSetting::ZH_ZYSLSFXSZXKS != u"N"; }

}  // namespace

const QString IncomeSection::WardDepartmentTitle = QStringLiteral("住院收入日报(病区-科室)");

const IncomeReport *IncomeReportOf(const QString &mode)
{
    for (const IncomeReport &report : incomeReports())
        if (report.mode == mode)
            return &report;
    // RunReport tests for this null before it writes anything.
    return nullptr;
}

// Both runs are given DBGSR, so it must stay declared ahead of them: members are initialised in
// declaration order. The variation set here is only a start value, as RunReport replaces it.
IncomeSection::IncomeSection(QWidget *parent)
    : QWidget(parent)
    , DBGSR(new DataGrid(QStringLiteral("DBGSR"), this))
    , m_run(DBGSR, IncomeVariation::DailyReport(true))
    , m_wardDepartment(DBGSR)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGSR);
}

bool IncomeSection::WriteParameterRow(const QString &start, const QString &stop, const QString &campusCode)
{
    // Kept before the guarded write, so campusPattern() already gives the new pattern even when
    // the write fails.
    m_campusPattern = OutpatientCampusPattern(campusCode);
    return RunGuarded(QString(), [&](TfrmDB &) {
        // The times make both end days count in full: with start equal to stop the range is that
        // one day, from 00:00:00 to 23:59:59.
        SetStatDateRangeEx(ReportKey::Income, start, QStringLiteral("00:00:00"), stop, QStringLiteral("23:59:59"),
                           m_campusPattern, QStringLiteral("%"), QString(), QString(), QStringLiteral("0"));
    });
}

bool IncomeSection::RunReport(const QString &mode, const QString &start, const QString &stop, const QString &campusCode)
{
    const IncomeReport *report = IncomeReportOf(mode);
    if (!report || !WriteParameterRow(start, stop, campusCode))
        return false;
    // Read once per run, so the variation and the hidden column below cannot disagree.
    const bool executing = executingDepartmentsShown();
    m_run.setVariation(IncomeVariation::DailyReport(executing));
    if (!m_run.BuildIncomeReportColumns(report->code))
        return false;
    // Column index 1 means the columns just built, so this has to follow BuildIncomeReportColumns.
    if (!executing) {
        DBGSR->setColumnVisible(1, false);
        DBGSR->setFrozenColumns(2);
    }
    // "ZY" and "ZYKS" share the run key S_ZHSRTJZY; only the code tells them apart.
    return m_run.RunIncomeReport(report->runKey, report->code);
}

bool IncomeSection::RunWardDepartmentReport(const QString &start, const QString &stop, const QString &campusCode)
{
    if (!WriteParameterRow(start, stop, campusCode))
        return false;
    // The grid shows one column per field of the result, none until it is read.
    DBGSR->setFrozenColumns(0);
    DBGSR->setColumns({});
    // The request holds just the address of this local, so it must stay in scope until run
    // returns.
    SchemeCaptions captions(ItemScheme::Accounting);
    ResultNumberRun::Request request;
    request.procedureCall = income_sql::WardDepartmentRun;
    request.resultSql = income_sql::WardDepartmentResult;
    request.failureCaption = WardDepartmentTitle + QStringLiteral("报表统计失败!");
    request.errorPurpose = kIncomeRunFailed;
    request.captions = &captions;
    request.present = [this](QList<GridColumn> &columns) { presentWardDepartment(columns); };
    request.deleteWhenRead = true;
    return m_wardDepartment.run(request);
}

// Columns are matched by field name, so their order in the result does not matter, and a field not
// named here keeps the settings it came with.
void IncomeSection::presentWardDepartment(QList<GridColumn> &columns) const
{
    const int wide = GridCharacterWidth(DBGSR, 15);
    for (GridColumn &c : columns) {
        if (c.fieldName == u"BMBH00") {
            c.visible = false;
        } else if (c.fieldName == u"BQMC00") {
            c.title = QStringLiteral("病区名称");
            c.width = wide;
        } else if (c.fieldName == u"KSMC00") {
            c.title = QStringLiteral("科室名称");
            c.width = wide;
        } else if (c.fieldName == u"XMHJ00") {
            c.title = QStringLiteral("     合   计");
            c.width = wide;
        } else if (c.fieldName == u"SFXM99") {
            c.title = QStringLiteral("挂号人次");
            c.width = GridCharacterWidth(DBGSR, 10);
            c.visible = false;
        }
    }
}
