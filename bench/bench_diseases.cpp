// Times the department disease and basic-skill counts (vw_zh_mzksjbtj, vw_zh_zyksjbtj grouped
// as the screen groups them) on the demo hospital for a day, a month and a year, three ways in
// each round (see bench_three_way.h):
//   function  the screen's statement sent as psql sends it;
//   plain     plain queries over the same rows, through the data module: the range's diagnoses
//             matched to the classifications' ICD codes counted by department and
//             classification, and the classifications' charge lines of the range summed by
//             visit: the floor of the count;
//   program   the statement with its bound values through the data module, every row read.
// Program and function take turns at going first. Nothing is written, so the demo database
// itself is read.
//     bench_diseases [settings file] [rounds]

#include "bench_three_way.h"
#include "diseases/diseases_sql.h"

namespace {

const QString kPlainOutpatient = QStringLiteral(
    "SELECT count(*) FROM ("
    " SELECT g.JZKS00, i.JBID00, count(*) FROM SF_BRXXB0 g JOIN YS_BRZDXX z ON z.GHID00 = g.GHID00"
    "   JOIN BM_ICDFL0 i ON i.ICD900 = z.ICD900 WHERE g.GHRQ00 BETWEEN :s AND :e AND g.THBZ00 = '0' GROUP BY 1, 2"
    " UNION ALL"
    " SELECT f.MZID00, j.JBID00, sum(m.XMSL00) FROM SF_BRFY00 f JOIN SF_FYMX00 m ON m.DJH000 = f.DJH000"
    "   JOIN BM_JBJNFL j ON j.SFXMID = m.XMBH00 WHERE f.CZRQ00 BETWEEN :s AND :e AND m.XMLB00 = '0' GROUP BY 1, 2) x");
const QString kPlainInpatient = QStringLiteral(
    "SELECT count(*) FROM ("
    " SELECT a.DQKS00, i.JBID00, count(*) FROM BQ_BRZDXX z JOIN ZY_BRXXB0 a ON a.ZYID00 = z.ZYID00"
    "   JOIN BM_ICDFL0 i ON i.ICD900 = z.ICD900 WHERE z.ZDRQ00 BETWEEN :s AND :e AND z.ZDLB00 = '3' GROUP BY 1, 2"
    " UNION ALL"
    " SELECT f.ZYID00, j.JBID00, sum(m.XMSL00) FROM ZY_BRFY00 f JOIN ZY_FYMX00 m ON m.DJH000 = f.DJH000"
    "   JOIN BM_JBJNFL j ON j.SFXMID = m.XMBH00 WHERE f.CZRQ00 BETWEEN :s AND :e AND m.XMLB00 = '0' GROUP BY 1, 2) x");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QString(), 5))
        return 2;
    TfrmDB &db = bench.db;
    struct Run {
        QString name;
        QString statement;
        QString plain;
    };
    const QList<Run> runs{{QStringLiteral("outpatient counts"), diseases_sql::OutpatientCounts, kPlainOutpatient},
                          {QStringLiteral("inpatient counts"), diseases_sql::InpatientCounts, kPlainInpatient}};
    ThreeWayTable table;
    bench.attempt([&] {
        const QList<BenchRange> ranges = benchRanges(db);
        for (int round = 0; round < bench.rounds; ++round) {
            for (const Run &run : runs) {
                for (const BenchRange &range : ranges) {
                    const SqlParams params{{QStringLiteral("start"), range.start}, {QStringLiteral("stop"), range.stop},
                                           {QStringLiteral("dept"), QString()}, {QStringLiteral("disease"), QString()}};
                    // Whichever runs first meets the pages the last plain query pushed out:
                    // the two take turns.
                    double program = 0, function = 0;
                    const auto timeProgram = [&] { program = dataModuleMs(db, run.statement, params); };
                    const auto timeFunction = [&] { function = psqlStatementMs(run.statement, params); };
                    if (round % 2 == 0) {
                        timeProgram();
                        timeFunction();
                    } else {
                        timeFunction();
                        timeProgram();
                    }
                    table.add(run.name, range, program, function, dataModuleMs(db, run.plain, rangeParams(range)));
                }
            }
        }
    });
    return bench.finish(QStringLiteral("department disease counts"), table);
}
