// Times the bed report of the daily report on a copy of the demo hospital for a day, a month and
// a year, three ways in each round (see bench_three_way.h):
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client,
//             inside a transaction that is then rolled back;
//   plain     plain queries over the same rows: the admissions that overlap the range counted by
//             ward, and the beds counted by ward: the floor of any bed statistic over these rows;
//   program   the procedure's call within the section's run, as the program sends it;
//   whole     that run: one transaction with the procedure's call and its rows read, ended by
//             the rollback.
// A day goes to the procedure without a start date, as the section sends it.
//     bench_beds [settings file] [rounds]
#include <QSqlQuery>

#include "bench_three_way.h"
#include "daily_report/daily_report_sql.h"
#include "data/transaction_guard.h"

namespace {

const QString kPlainAdmissions = QStringLiteral(
    "SELECT DQBQ00, count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :e AND (CYRQ00 IS NULL OR CYRQ00 > :s) AND BQJSRQ <= :e"
    " GROUP BY 1");
const QString kPlainBeds = QStringLiteral("SELECT BQBH00, count(*), count(*) FILTER (WHERE SYBZ00 = 'Y') FROM BM_CWBM00 GROUP BY 1");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_beds"), 5))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("range"));
    bench.attempt([&] {
        const QList<BenchRange> ranges = benchRanges(db);
        const auto inputs = [](const BenchRange &r) {
            return SqlParams{{QStringLiteral("PTJRQ00"), r.stop}, {QStringLiteral("Psfbhjz"), QStringLiteral("1")},
                             {QStringLiteral("Ptjqsrq"), r.start == r.stop ? QString() : r.start},
                             {QStringLiteral("PYYID00"), QStringLiteral("0")}, {QStringLiteral("PSFKSTJ"), QStringLiteral("0")}};
        };
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                double callMs = 0;
                table.addWhole(r.name, elapsedMs([&] {
                    TransactionGuard unit(db);
                    QVariant id;
                    callMs = elapsedMs([&] { id = db.queryValue(daily_report_sql::BedRun, inputs(r)); });
                    QSqlQuery rows = db.open(daily_report_sql::BedRows,
                                             {{QStringLiteral("ID0000"), id}, {QStringLiteral("CZBZ00"), QStringLiteral("2")}});
                    readAllRows(rows);
                    unit.rollback();
                }));
                double function = 0;
                {
                    TransactionGuard unit(db);
                    function = psqlStatementMs(daily_report_sql::BedRun, inputs(r));
                    unit.rollback();
                }
                const double plain = psqlStatementMs(kPlainAdmissions, rangeParams(r)) + psqlStatementMs(kPlainBeds, {});
                table.add(r.name, callMs, function, plain);
            }
        }
    });
    return bench.finish(QStringLiteral("bed report"), table);
}
