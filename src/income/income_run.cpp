#include "income/income_run.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "data/data_module.h"
#include "income/income_sql.h"
#include "income/result_number_run.h"
#include "kit/guarded_work.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/message_service.h"

namespace {

const QString kIncomeRunFailed = QStringLiteral("插入临时表错误");
constexpr int kKeyColumns = 3;  // the two keys and "合计"

GridColumn incomeColumn(const QString &title, int position, int width, bool figure)
{
    GridColumn c;
    c.title = title;
    c.fieldName = IncomePositionField(position);
    c.width = width;
    if (figure) {
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // The procedure leaves its figures as texts: the column reads them as numbers, so they
        // sort by value and print and export as numbers.
        c.type = QMetaType::fromType<double>();
    }
    return c;
}

const SqlStatement &departmentList(const QString &code)
{
    if (code == u"MZ")
        return income_sql::OutpatientDepartments;
    if (code == u"ZY")
        return income_sql::WardDepartments;
    if (code == u"QYKS")
        return income_sql::HospitalDepartments;
    return income_sql::InpatientDepartments;
}

}  // namespace

QList<IncomeDepartment> LoadIncomeDepartments(const QString &code)
{
    QSqlQuery q = RequireDataModule().open(departmentList(code));
    QList<IncomeDepartment> departments;
    while (q.next())
        departments.append({q.value(0).toInt(), q.value(1).toString()});
    return departments;
}

IncomeVariation IncomeVariation::DailyReport(bool executingRows)
{
    IncomeVariation v;
    v.result = executingRows ? &income_sql::IncomeResult : &income_sql::IncomeTotalsResult;
    v.widths = &income_sql::IncomeWidths;
    return v;
}

IncomeVariation IncomeVariation::FinanceHub(bool executingFirst)
{
    IncomeVariation v;
    v.columnWidth = 65;
    v.executingFirst = executingFirst;
    // The rows are read and measured up to TEMP200, but TEMP199 holds the procedure's sort key:
    // the departments and "其它" end at TEMP198.
    v.lastColumn = 198;
    v.result = executingFirst ? &income_sql::HubIncomeResultByDepartment : &income_sql::HubIncomeResult;
    v.widths = &income_sql::HubIncomeWidths;
    return v;
}

QString IncomeVariation::orderCode() const { return executingFirst ? QStringLiteral("1") : QStringLiteral("0"); }

QString IncomePositionField(int position)
{
    const int k = position + 1;
    return k < 100 ? QStringLiteral("TEMP%1").arg(k, 2, 10, QLatin1Char('0')) : QStringLiteral("TEMP%1").arg(k);
}

IncomeColumns BuildIncomeColumnSet(const QList<IncomeDepartment> &departments, const IncomeVariation &variation)
{
    IncomeColumns set;
    const int w = variation.columnWidth;
    const QString item = QStringLiteral("核算项目");
    const QString executing = QStringLiteral("执行科室");
    set.columns << incomeColumn(variation.executingFirst ? executing : item, 0, w, false)
                << incomeColumn(variation.executingFirst ? item : executing, 1, w, false)
                << incomeColumn(QStringLiteral("合计"), 2, w, true);
    const int shown = std::min(int(departments.size()), variation.departmentCapacity());
    set.leftOut = int(departments.size()) - shown;
    for (int k = shown; k < departments.size(); ++k)
        set.leftOutNames << departments.at(k).name;
    for (int k = 0; k < shown; ++k)
        set.columns << incomeColumn(departments.at(k).name, kKeyColumns + k, w, true);
    // The procedure puts "其它" after the whole list: beyond the last column when departments
    // are left out, and the position after the shown ones then holds another department.
    if (set.leftOut == 0)
        set.columns << incomeColumn(QStringLiteral("其它"), kKeyColumns + shown, w, true);
    set.frozen = kKeyColumns;
    return set;
}

int IncomeFitWidth(int length)
{
    // 8.5 × length: a whole number for even lengths, a half for odd ones, taken to the even side.
    const int twice = 17 * length;
    const int lower = twice / 2;
    if (twice % 2 == 0)
        return lower;
    return lower % 2 == 0 ? lower : lower + 1;
}

// --- the run ----------------------------------------------------------------------------------------

IncomeRun::IncomeRun(DataGrid *grid, IncomeVariation variation)
    : m_grid(grid)
    , m_variation(variation)
{
}

bool IncomeRun::BuildIncomeReportColumns(const QString &code)
{
    m_grid->setFrozenColumns(0);
    m_grid->setColumns({});
    QList<IncomeDepartment> departments;
    if (!ReadGuarded(QString(), [&](TfrmDB &) { departments = LoadIncomeDepartments(code); }))
        return false;
    const IncomeColumns set = BuildIncomeColumnSet(departments, m_variation);
    if (set.leftOut > 0 && !m_leftOutWarned) {
        m_leftOutWarned = true;
        ShowWarning(QStringLiteral("科室超过%1个，其余%2个科室（%3）和“其它”没有列出！")
                        .arg(m_variation.departmentCapacity())
                        .arg(set.leftOut)
                        .arg(set.leftOutNames.join(QStringLiteral("、"))));
    }
    m_grid->setColumns(set.columns);
    m_grid->setFrozenColumns(set.frozen);
    return true;
}

bool IncomeRun::RunIncomeReport(const QString &runKey, const QString &code)
{
    Q_ASSERT(m_variation.result && m_variation.widths);
    QString flag;
    if (!ReadGuarded(QString(), [&flag, &runKey](TfrmDB &) {
            requireStatSession();
            flag = StatFlag(runKey);
        }))
        return false;
    const SqlParams flagParam{{QStringLiteral("flag"), flag}};
    ResultRows result;
    QList<int> lengths;
    // The procedure's failure is reported as the temporary-table insert it is; the result query
    // and the delete report their own errors as every statement does.
    const bool ran = RunGuarded(QString(), [&](TfrmDB &db) {
        try {
            db.execute(income_sql::IncomeRun, {{QStringLiteral("flag"), flag},
                                               {QStringLiteral("code"), code},
                                               {QStringLiteral("order"), m_variation.orderCode()}});
        } catch (const DbError &e) {
            throw DbError(kIncomeRunFailed + e.message(), e.statement(), e.sqlState(), e.detail());
        }
        QSqlQuery rows = db.open(*m_variation.result, flagParam);
        result = ReadResultRows(rows);
        // The measure covers every row of the key, also those the grid does not show; a
        // failing measure leaves the widths as they are.
        try {
            QSqlQuery widths = db.open(*m_variation.widths, flagParam);
            if (widths.next())
                for (int i = 0; i < widths.record().count(); ++i)
                    lengths.append(widths.value(i).toInt());
        } catch (const DbError &) {
            lengths.clear();
        }
        db.execute(kit_sql::DeleteFlagRows, flagParam);
    });
    if (!ran)
        return false;

    // Each grid column takes the result field of its name.
    QList<int> source;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        source.append(result.fieldIndex(m_grid->fieldName(c)));
    QList<GridRow> rows;
    rows.reserve(result.rows.size());
    for (const GridRow &from : std::as_const(result.rows)) {
        GridRow row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = from.at(source.at(c));
        rows.append(std::move(row));
    }
    // Through the model, so the columns keep the widths and visibility they have.
    m_grid->clear();
    m_grid->model()->appendRows(rows);
    FitColumnWidths(m_grid, lengths);
    Q_EMIT m_grid->loadFinished();
    return true;
}

void IncomeRun::FitColumnWidths(DataGrid *grid, const QList<int> &lengths)
{
    for (int i = 2; i < lengths.size() && i < grid->columnCount(); ++i) {
        const int w = IncomeFitWidth(lengths.at(i));
        if (grid->columnWidth(i) < w)
            grid->setColumnWidth(i, w);
    }
}
