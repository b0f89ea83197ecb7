// Times the income statistics on a copy of the demo hospital for a day, a month and a year: the
// hospital income statistics by invoice and by accounting items, the daily fee report, the doctor
// workload and the department income run (SP_ZH_SRTJ00, outpatients and the whole hospital),
// each three ways in each round (see bench_three_way.h):
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     plain queries over the same rows: the charge lines summed by the same groups, and
//             where the statistic counts them, the registrations (by clinic or day) and the
//             inpatients' vouchers (by day): the floor of any statistic over these rows;
//   program   the procedure's call within the screen's run, as the program sends it;
//   whole     that run: the procedure with bound values, its rows read, deleted and committed
//             (the department run also writes its parameter row first).
// Result texts built at run time are taken from their builders, which do not depend on the
// order of static initialisation.
//     bench_income [settings file] [rounds]
#include <QSqlQuery>
#include <QTextStream>

#include <functional>

#include "bench_income_params.h"
#include "bench_three_way.h"
#include "income/income_sql.h"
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
    BenchApplication app(argc, argv);
    // The runs write result rows: they run on a copy, never on the demo itself.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_income"), 3))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("figure, range"));
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges = benchRanges(db);

        double callMs = 0;  // the procedure's call within the last run
        // A result-number run as the screens do it: the call, its rows, their deletion.
        const auto resultRun = [&](const QString &call, const SqlParams &params, const QString &result,
                                   const QStringList &deletes) {
            QVariant id;
            callMs = elapsedMs([&] {
                QSqlQuery q = db.open(call, params);
                id = q.next() ? q.value(0) : QVariant();
                if (!q.value(1).toString().trimmed().isEmpty()) {
                    ++bench.failures;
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
        const auto departmentRun = [&](const QString &key, const QString &code, const QString &result) {
            return [&, key, code, result](const QString &start, const QString &stop) {
                writeIncomeRangeRow(db, parameterFlag, start, stop);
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
                writeIncomeRangeRow(db, parameterFlag, start, stop);
                return Statement{QStringLiteral("SELECT SP_ZH_SRTJ00(:flag, :code, '0')"),
                                 {{QStringLiteral("flag"), key + SessionTag}, {QStringLiteral("code"), code}}};
            };
        };

        const QList<Figure> figures{
            {QStringLiteral("hospital income, invoice items"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::IncomeByInvoice, IncomeRunParams(s, e, false), income_sql::hospitalIncomeResultText(false),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::IncomeByInvoice, IncomeRunParams(s, e, false)}; },
             {plainSums(QStringLiteral("f.KDKS00")), plainRegistrations(QStringLiteral("GHKS00"))}},
            {QStringLiteral("hospital income, accounting items"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::IncomeByAccounting, IncomeRunParams(s, e, false), income_sql::hospitalIncomeResultText(true),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::IncomeByAccounting, IncomeRunParams(s, e, false)}; },
             {plainSums(QStringLiteral("f.KDKS00")), plainRegistrations(QStringLiteral("GHKS00"))}},
            {QStringLiteral("daily fee report"),
             [&](const QString &s, const QString &e) {
                 resultRun(income_sql::DailyFeesByInvoice, IncomeRunParams(s, e, true), income_sql::dailyFeeResultText(false),
                           {income_sql::DeleteResultRows});
             },
             [&](const QString &s, const QString &e) { return Statement{income_sql::DailyFeesByInvoice, IncomeRunParams(s, e, true)}; },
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

        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                for (const Figure &f : figures) {
                    table.addWhole(f.name, r, elapsedMs([&] { f.run(r.start, r.stop); }));
                    const double program = callMs, function = psqlStatementMs(f.function(r.start, r.stop));
                    table.add(f.name, r, program, function, psqlStatementMs(f.plain, rangeParams(r)));
                }
            }
        }
    });
    return bench.finish(QStringLiteral("income statistics"), table);
}
