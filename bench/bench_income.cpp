// Times the income statistics on a copy of the demo hospital for a day, 30 days and a year: the
// hospital income statistics by invoice and by accounting items, the daily fee report, the doctor
// workload and the department income run (SP_ZH_SRTJ00, outpatients and the whole hospital),
// each three ways, round-robin:
//   run       the screens' own statements through the data module: the procedure with bound
//             values, its rows read, deleted and committed (the department run also writes its
//             parameter row first);
//   program   the procedure's call within that run, as the program sends it;
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     plain queries over the same rows: the charge lines summed by the same groups, and
//             where the statistic counts them, the registrations (by clinic or day) and the
//             inpatients' vouchers (by day): the floor of any statistic over these rows.
// program/function shows what the client adds, function/plain what the procedure adds to
// reading the rows.
//     bench_income [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it); the copy is
// made through its administrator and dropped at the end. Result texts built at run time are
// taken from their builders, which do not depend on the order of static initialisation.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>

#include "bench_settings.h"
#include "bench_three_way.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "income/income_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

using Statement = BenchStatement;

// The charge lines of both kinds in [:s, :e], summed by `groups` (expressions over the voucher
// b and the line f) and the raw item.
QString plainSums(const QString &groups)
{
    return QStringLiteral(
               "SELECT count(*) FROM ("
               " SELECT %1, f.XMLB00, f.XMBH00, sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
               "  WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY %1, f.XMLB00, f.XMBH00"
               " UNION ALL"
               " SELECT %1, f.XMLB00, f.XMBH00, sum(f.HJJE00) FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
               "  WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY %1, f.XMLB00, f.XMBH00) x")
        .arg(groups);
}

// One statistic: the program's run for a range, the procedure call alone and the plain floor.
struct Figure {
    QString name;
    std::function<void(const QString &, const QString &)> run;
    std::function<Statement(const QString &, const QString &)> function;
    QStringList plain;
};

// Registrations (not cancelled) in [:s, :e], counted by `group`.
QString plainRegistrations(const QString &group)
{
    return QStringLiteral("SELECT %1, count(*) FROM SF_BRXXB0 WHERE GHRQ00 BETWEEN :s AND :e AND THBZ00 <> '1' GROUP BY 1")
        .arg(group);
}
const QString kPlainInpatients = QStringLiteral(
    "SELECT CZRQ00, count(DISTINCT ZYID00) FROM ZY_BRFY00 WHERE CZRQ00 BETWEEN :s AND :e GROUP BY 1");

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 3);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    // The runs write result rows: they run on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_income");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);

        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        const QString yesterday = dayBack(1);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a day"), yesterday, yesterday},
                                  {QStringLiteral("30 days"), dayBack(30), yesterday},
                                  {QStringLiteral("a year"), dayBack(365), yesterday}};

        double callMs = 0;  // the procedure's call within the last run
        // A result-number run as the screens do it: the call, its rows, their deletion.
        const auto resultRun = [&](const QString &call, const SqlParams &params, const QString &result,
                                   const QStringList &deletes) {
            QVariant id;
            callMs = elapsedMs([&] {
                QSqlQuery q = db.open(call, params);
                id = q.next() ? q.value(0) : QVariant();
                if (!q.value(1).toString().trimmed().isEmpty()) {
                    ++failures;
                    QTextStream(stderr) << "user message: " << q.value(1).toString() << '\n';
                }
                db.ExecSQLText(QStringLiteral("Commit"));
            });
            QSqlQuery rows = db.open(result, {{QStringLiteral("lvID0000"), id}});
            readAllRows(rows);
            for (const QString &del : deletes)
                db.execute(del, {{QStringLiteral("lvID0000"), id}});
            db.ExecSQLText(QStringLiteral("Commit"));
        };
        const auto incomeParams = [](const QString &start, const QString &stop, bool settlement) {
            SqlParams p{{QStringLiteral("ksrq"), start}, {QStringLiteral("kssj"), QStringLiteral("00:00:00")},
                        {QStringLiteral("jsrq"), stop}, {QStringLiteral("jssj"), QStringLiteral("23:59:59")},
                        {QStringLiteral("ksmc"), QStringLiteral("所有科室")}, {QStringLiteral("sfyb"), QStringLiteral("0")},
                        {QStringLiteral("tjlb"), QStringLiteral("0")}, {QStringLiteral("fyfslb"), QStringLiteral("0")},
                        {QStringLiteral("ybmc"), QStringLiteral("所有病人")}, {QStringLiteral("yyid"), QStringLiteral("0")},
                        {QStringLiteral("mzzybz"), QStringLiteral("0")}};
            if (settlement)
                p.insert(QStringLiteral("sfjs"), QStringLiteral("0"));
            return p;
        };
        const auto workloadParams = [](const QString &start, const QString &stop) {
            return SqlParams{{QStringLiteral("ksrq"), start}, {QStringLiteral("kssj"), QStringLiteral("00:00:00")},
                             {QStringLiteral("jsrq"), stop}, {QStringLiteral("jssj"), QStringLiteral("23:59:59")},
                             {QStringLiteral("tjlb"), QStringLiteral("0")}, {QStringLiteral("yslb"), QStringLiteral("0")},
                             {QStringLiteral("ysbh"), QStringLiteral("-1")}, {QStringLiteral("mzzy"), QStringLiteral("0")},
                             {QStringLiteral("tjid"), QStringLiteral("-1")}};
        };
        // The department run as the daily report and the hub do it: the parameter row, the
        // procedure, its rows read and deleted.
        const QString parameterFlag = ReportKey::Income + SessionTag;
        const auto writeParameterRow = [&](const QString &start, const QString &stop) {
            db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), parameterFlag}});
            db.execute(kit_sql::InsertParameterRowEx,
                       {{QStringLiteral("flag"), parameterFlag}, {QStringLiteral("startd"), start}, {QStringLiteral("stopda"), stop},
                        {QStringLiteral("startt"), QStringLiteral("00:00:00")}, {QStringLiteral("stopti"), QStringLiteral("23:59:59")},
                        {QStringLiteral("YYID00"), QStringLiteral("%")}, {QStringLiteral("BRYBLB"), QStringLiteral("%")},
                        {QStringLiteral("TJBMBH"), QStringLiteral("0")}});
            db.ExecSQLText(QStringLiteral("Commit"));
        };
        const auto departmentRun = [&](const QString &key, const QString &code, const QString &result) {
            return [&, key, code, result](const QString &start, const QString &stop) {
                writeParameterRow(start, stop);
                const SqlParams flag{{QStringLiteral("flag"), key + SessionTag}};
                callMs = elapsedMs([&] {
                    db.execute(income_sql::IncomeRun, {{QStringLiteral("flag"), key + SessionTag}, {QStringLiteral("code"), code},
                                                       {QStringLiteral("order"), QStringLiteral("0")}});
                });
                QSqlQuery rows = db.open(result, flag);
                readAllRows(rows);
                db.execute(kit_sql::DeleteFlagRows, flag);
                db.ExecSQLText(QStringLiteral("Commit"));
            };
        };
        const auto departmentCall = [&](const QString &key, const QString &code) {
            return [&, key, code](const QString &start, const QString &stop) {
                writeParameterRow(start, stop);
                return Statement{QStringLiteral("SELECT SP_ZH_SRTJ00(:flag, :code, '0')"),
                                 {{QStringLiteral("flag"), key + SessionTag}, {QStringLiteral("code"), code}}};
            };
        };

        const QList<Figure> figures{
            {QStringLiteral("hospital income, invoice items"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::IncomeByInvoice, incomeParams(s, e, false), income_sql::hospitalIncomeResultText(false),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::IncomeByInvoice, incomeParams(s, e, false)}; },
             {plainSums(QStringLiteral("f.KDKS00")), plainRegistrations(QStringLiteral("GHKS00"))}},
            {QStringLiteral("hospital income, accounting items"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::IncomeByAccounting, incomeParams(s, e, false), income_sql::hospitalIncomeResultText(true),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::IncomeByAccounting, incomeParams(s, e, false)}; },
             {plainSums(QStringLiteral("f.KDKS00")), plainRegistrations(QStringLiteral("GHKS00"))}},
            {QStringLiteral("daily fee report"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::DailyFeesByInvoice, incomeParams(s, e, true), income_sql::dailyFeeResultText(false),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::DailyFeesByInvoice, incomeParams(s, e, true)}; },
             {plainSums(QStringLiteral("b.CZRQ00")), plainRegistrations(QStringLiteral("GHRQ00")), kPlainInpatients}},
            {QStringLiteral("doctor workload"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::WorkloadRun, workloadParams(s, e), income_sql::workloadResultText(),
                           {income_sql::DeleteResultRows, income_sql::DeleteColumnMap});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::WorkloadRun, workloadParams(s, e)}; },
             {plainSums(QStringLiteral("f.KDYS00"))}},
            {QStringLiteral("department run, outpatients"),
             departmentRun(QStringLiteral("S_ZHSRTJ"), QStringLiteral("MZ"),
                           income_sql::incomeResultText(95, true, QStringLiteral("TEMP98, TEMP199, BMBH01, BMBH00"))),
             departmentCall(QStringLiteral("S_ZHSRTJ"), QStringLiteral("MZ")),
             {plainSums(QStringLiteral("f.KDKS00, f.ZXKS00"))}},
            {QStringLiteral("department run, whole hospital"),
             departmentRun(QStringLiteral("S_ZHSRTJZY"), QStringLiteral("QYKS"),
                           income_sql::incomeResultText(200, true, QStringLiteral("TEMP199, BMBH01, BMBH00"))),
             departmentCall(QStringLiteral("S_ZHSRTJZY"), QStringLiteral("QYKS")),
             {plainSums(QStringLiteral("f.KDKS00, f.ZXKS00"))}}};

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                for (const Figure &f : figures) {
                    const QString name = f.name + QStringLiteral(", ") + r.name;
                    run[name] << elapsedMs([&] { f.run(r.start, r.stop); });
                    program[name] << callMs;
                    function[name] << psqlStatementMs(f.function(r.start, r.stop));
                    double floor = 0;
                    for (const QString &sql : f.plain)
                        floor += psqlStatementMs({sql, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}}});
                    plain[name] << floor;
                }
            }
        }

        QTextStream out(stdout);
        out << "income statistics on a copy of " << source << ", " << rounds << " rounds, medians in ms, load average "
            << loadAverage() << '\n';
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -46);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("figure"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"), QStringLiteral("plain"),
                                       QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            for (const Figure &f : figures) {
                const QString name = f.name + QStringLiteral(", ") + r.name;
                const double p = median(program[name]), fn = median(function[name]), pl = median(plain[name]);
                row(name, {QString::number(median(run[name]), 'f', 1), QString::number(p, 'f', 1), QString::number(fn, 'f', 1), QString::number(pl, 'f', 1),
                           QString::number(fn > 0 ? p / fn : 0, 'f', 2), QString::number(pl > 0 ? fn / pl : 0, 'f', 2)});
            }
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
