// Times the daily drug consumption ranking (by drug, and by drug and doctor) on a copy of the
// demo hospital for a day, a month and a year, three ways in each round:
//   program   the procedure's call within a whole ranking as the screen runs it (the parameter
//             row, the procedure, every ranking row read with its names, the rows deleted and
//             committed);
//   function  the same call sent as psql sends it (values written in), timed on the client;
//   plain     one plain query over the same given-out lines computing the same figures: sums
//             by drug (and doctor) with the drug's names, price and purchase amount.
// prog/func shows what the client adds, func/plain what the procedure adds to reading the rows.
//     bench_drug_rankings [settings file] [rounds]
#include <QSqlQuery>

#include "bench_drug_plain.h"
#include "bench_three_way.h"
#include "drugs/drugs_sql.h"
#include "drugs/ranking_rules.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

SqlParams dailyParams(const QString &flag, bool perDoctor)
{
    ranking::RankingChoice c;
    c.doctorBox = perDoctor;
    return ranking::DailyProcedureParams(c, flag, ranking::ModeFull);
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_drug_rankings"), 7))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table;
    bench.attempt([&] {
        tagBenchSession(db);
        struct Case {
            QString name;
            BenchRange range;
            bool perDoctor;
        };
        QList<Case> cases;
        for (const BenchRange &r : benchRanges(db))
            cases << Case{QStringLiteral("by drug"), r, false};
        cases << Case{QStringLiteral("by drug and doctor"), benchRanges(db).last(), true};
        const QString range = ReportKey::Income + SessionTag;
        const QString flag = ranking::ResultKey + SessionTag;

        for (int round = 0; round < bench.rounds; ++round) {
            for (const Case &c : cases) {
                const SqlParams params = dailyParams(flag, c.perDoctor);
                writeRangeRow(db, range, c.range.start, c.range.stop);
                const double program = elapsedMs([&] { db.queryValue(drugs_sql::DailyRankingProcedure, params); });
                QSqlQuery rows = db.open(c.perDoctor ? drugs_sql::RankingByDoctor : drugs_sql::RankingByAmount,
                                         {{QStringLiteral("flag"), flag}, {QStringLiteral("jbyp"), 0},
                                          {QStringLiteral("n"), QVariant()}});
                readAllRows(rows);
                db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));

                const double function = psqlStatementMs({drugs_sql::DailyRankingProcedure, params});
                db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));
                table.add(c.name, c.range, program, function,
                          psqlStatementMs({plainRankingText(c.perDoctor), rangeParams(c.range)}));
            }
        }
    });
    return bench.finish(QStringLiteral("drug consumption ranking"), table);
}
