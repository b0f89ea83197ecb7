// Times the drug hub's outpatient prescription analysis on a copy of the demo hospital for 30
// days and a year, three ways, round-robin:
//   run       the hub's own statements through the data module: the parameter row, the package
//             flag, the view's rows read, the row deleted and committed;
//   program   the view's query within that run, as the program sends it;
//   function  the analysis function for the same range, sent as psql sends it (values written
//             in), timed on the client;
//   plain     a plain query over the same rows: the prescriptions of the range counted and
//             summed by department and class, the floor of any analysis over them.
// program/function shows what the client and the view add, function/plain what the analysis
// adds to reading the rows.
//     bench_drugs [settings file] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

using Statement = BenchStatement;

const QString kFunction = QStringLiteral("SELECT * FROM ZH_MZCFFX_JG(:s, :e)");
const QString kPlain = QStringLiteral(
    "SELECT GHKS00, YPDLBH, count(*), sum(CFZJE0) FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :s AND :e GROUP BY 1, 2");

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_drugs");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        struct Range { QString name, start, stop; };
        const QString today = dayBack(0);
        const QList<Range> ranges{{QStringLiteral("30 days"), dayBack(29), today},
                                  {QStringLiteral("a year"), dayBack(364), today}};
        const QString flag = ReportKey::PrescriptionAnalysis + SessionTag;

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                double viewMs = 0;
                run[r.name] << elapsedMs([&] {
                    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), flag}});
                    db.execute(kit_sql::InsertParameterRow, {{QStringLiteral("flag"), flag}, {QStringLiteral("startd"), r.start},
                                                             {QStringLiteral("stopda"), r.stop}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    db.execute(kit_sql::SetZhcxFlag, {{QStringLiteral("value"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    viewMs = elapsedMs([&] {
                        QSqlQuery rows = db.open(drugs_sql::PrescriptionAnalysis);
                        readAllRows(rows);
                    });
                    db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                });
                program[r.name] << viewMs;
                const SqlParams range{{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
                function[r.name] << psqlStatementMs({kFunction, range});
                plain[r.name] << psqlStatementMs({kPlain, range});
            }
        }
        QTextStream out(stdout);
        out << "outpatient prescription analysis on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        out << qSetFieldWidth(10) << "range" << "run" << "program" << "function" << "plain" << "prog/func" << "func/plain"
            << qSetFieldWidth(0) << '\n';
        for (const Range &r : ranges) {
            const double p = median(program[r.name]), f = median(function[r.name]), l = median(plain[r.name]);
            out << qSetFieldWidth(10) << r.name << QString::number(median(run[r.name]), 'f', 1) << QString::number(p, 'f', 1)
                << QString::number(f, 'f', 1) << QString::number(l, 'f', 1) << QString::number(f > 0 ? p / f : 0, 'f', 2)
                << QString::number(l > 0 ? f / l : 0, 'f', 2) << qSetFieldWidth(0) << '\n';
        }
    } catch (const DbError &e) {
        ++failures;
        QTextStream(stderr) << "failed: " << e.message() << '\n';
    }
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
