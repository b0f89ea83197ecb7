// Times the inpatient report of the director's daily report on a copy of the demo hospital for
// a day, a month and a year, three ways in each round (see bench_three_way.h):
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     plain queries over the same rows: the admissions and transfers of the range, the
//             discharged with their fee lines, the patients in hospital at its end, by ward:
//             the floor of any statistic over these rows;
//   program   the procedure's call within the section's run, as the program sends it;
//   whole     that run: the parameter row "SUMZYRB", the procedure SP_ZH_ZYRB00, the rows of the
//             ward view read, the result deleted and committed.
//     bench_inpatient [settings file] [rounds]
#include <QSqlQuery>

#include "bench_three_way.h"
#include "daily_report/daily_report_sql.h"
#include "income/income_sql.h"
#include "kit/stat_services.h"

namespace {

// The rows every inpatient statistic of [:s, :e] has to read, grouped by ward.
const QStringList kPlain{
    QStringLiteral("SELECT RYBQ00, count(*) FROM ZY_BRXXB0 WHERE BQJSRQ BETWEEN :s AND :e GROUP BY 1"),
    QStringLiteral("SELECT ZRBQ00, ZCBQ00, count(*) FROM ZY_ZKJL00 WHERE ZKRQ00 BETWEEN :s AND :e GROUP BY 1, 2"),
    QStringLiteral("SELECT z.DQBQ00, count(DISTINCT z.ZYID00), sum(f.HJJE00) FROM ZY_BRXXB0 z"
                   " JOIN ZY_BRFY00 b ON b.ZYID00 = z.ZYID00 JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
                   " WHERE z.CYDJRQ BETWEEN :s AND :e GROUP BY 1"),
    QStringLiteral("SELECT DQBQ00, count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :e AND (CYRQ00 IS NULL OR CYRQ00 > :e) GROUP BY 1"),
};

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The runs write result rows: they run on a copy, never on the demo itself.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_inpatient"), 3))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("range"));
    bench.attempt([&] {
        tagBenchSession(db);
        const SqlParams emergency{{QStringLiteral("Psfbhjz"), QStringLiteral("1")}};

        double callMs = 0;
        QVariant shown;  // the result on show, deleted by the next run as the section does
        const auto run = [&](const BenchRange &r) {
            SetStatDateRange(ReportKey::Inpatient, r.start, r.stop, QString());
            QVariant id;
            callMs = elapsedMs([&] { id = db.queryValue(daily_report_sql::InpatientRun, emergency); });
            if (shown.isValid())
                db.execute(income_sql::DeleteResultRows, {{QStringLiteral("lvID0000"), shown}});
            db.ExecSQLText(QStringLiteral("Commit"));
            shown = id;
            QSqlQuery rows = db.open(daily_report_sql::InpatientWards,
                                     {{QStringLiteral("ID0000"), id}, {QStringLiteral("YYID00"), QStringLiteral("0")}});
            readAllRows(rows);
        };

        const QList<BenchRange> ranges = benchRanges(db);
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                table.addWhole(r.name, elapsedMs([&] { run(r); }));
                // The procedure alone reads the same parameter row; its rows are left to the end.
                const double function = psqlStatementMs(daily_report_sql::InpatientRun, emergency);
                table.add(r.name, callMs, function, psqlStatementMs(kPlain, rangeParams(r)));
            }
        }
    });
    return bench.finish(QStringLiteral("inpatient report"), table);
}
