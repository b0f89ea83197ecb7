// Times the drug hub's outpatient prescription analysis on a copy of the demo hospital for the
// 30 days and the year up to today, three ways in each round (see bench_three_way.h):
//   function  the analysis function for the same range, sent as psql sends it (values written
//             in), timed on the client;
//   plain     a plain query over the same rows: the prescriptions of the range counted and
//             summed by department and class, the floor of any analysis over them;
//   program   the view's query within the hub's run, as the program sends it;
//   whole     that run: the parameter row, the package flag, the view's rows read, the row
//             deleted and committed.
// prog/func shows what the client and the view add.
//     bench_drugs [settings file] [rounds]
#include <QSqlQuery>

#include "bench_three_way.h"
#include "drugs/drugs_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

const QString kFunction = QStringLiteral("SELECT * FROM ZH_MZCFFX_JG(:s, :e)");
const QString kPlain = QStringLiteral(
    "SELECT GHKS00, YPDLBH, count(*), sum(CFZJE0) FROM YF_MZCF00 WHERE JZRQ00 BETWEEN :s AND :e GROUP BY 1, 2");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_drugs"), 5))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("range"));
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges{benchRange(db, QStringLiteral("30 days"), 29, 0),
                                       benchRange(db, QStringLiteral("a year"), 364, 0)};
        const QString flag = ReportKey::PrescriptionAnalysis + SessionTag;
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                double viewMs = 0;
                table.addWhole(r.name, elapsedMs([&] {
                    writeRangeRow(db, flag, r.start, r.stop);
                    db.execute(kit_sql::SetZhcxFlag, {{QStringLiteral("value"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    viewMs = dataModuleMs(db, drugs_sql::PrescriptionAnalysis);
                    db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                }));
                const double function = psqlStatementMs(kFunction, rangeParams(r));
                table.add(r.name, viewMs, function, psqlStatementMs(kPlain, rangeParams(r)));
            }
        }
    });
    return bench.finish(QStringLiteral("outpatient prescription analysis"), table);
}
