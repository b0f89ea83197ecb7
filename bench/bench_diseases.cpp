// Times the department disease and basic-skill counts (vw_zh_mzksjbtj, vw_zh_zyksjbtj grouped
// as the screen groups them) on the demo hospital for a day, a month and a year, three ways,
// round-robin (see bench_three_way.h):
//   program   the screen's statement with its bound values through the data module, every row read;
//   function  the same statement sent as psql sends it;
//   plain     plain queries over the same rows: the range's diagnoses matched to the
//             classifications' ICD codes counted by department and classification, and the
//             classifications' charge lines of the range summed by visit: the floor of the count.
// Program and function take turns at going first.
//     bench_diseases [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it). Nothing is
// written, so the demo database itself is read.
#include <QCoreApplication>
#include <QTextStream>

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
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    TfrmDB db;
    try {
        db.openHisDb(benchSchemaUser(env, env.value(QStringLiteral("PGDATABASE"))));
    } catch (const DbError &e) {
        QTextStream(stderr) << "cannot connect: " << e.message() << '\n';
        return 2;
    }
    struct Run {
        QString name;
        QString statement;
        QString plain;
    };
    const QList<Run> runs{{QStringLiteral("outpatient counts"), diseases_sql::OutpatientCounts, kPlainOutpatient},
                          {QStringLiteral("inpatient counts"), diseases_sql::InpatientCounts, kPlainInpatient}};
    ThreeWayTable table;
    try {
        const QList<BenchRange> ranges = benchRanges(db);
        for (int round = 0; round < rounds; ++round) {
            for (const Run &run : runs) {
                for (const BenchRange &range : ranges) {
                    const SqlParams params{{QStringLiteral("start"), range.start}, {QStringLiteral("stop"), range.stop},
                                           {QStringLiteral("dept"), QString()}, {QStringLiteral("disease"), QString()}};
                    // Whichever runs first meets the pages the last plain query pushed out:
                    // the two take turns.
                    double program = 0, function = 0;
                    const auto timeProgram = [&] {
                        program = elapsedMs([&] {
                            QSqlQuery q = db.open(run.statement, params);
                            readAllRows(q);
                        });
                    };
                    const auto timeFunction = [&] { function = psqlStatementMs(run.statement, params); };
                    if (round % 2 == 0) {
                        timeProgram();
                        timeFunction();
                    } else {
                        timeFunction();
                        timeProgram();
                    }
                    const double plain = elapsedMs([&] {
                        QSqlQuery q = db.open(run.plain, rangeParams(range));
                        readAllRows(q);
                    });
                    table.add(run.name, range, program, function, plain);
                }
            }
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << '\n';
        return 1;
    }
    QTextStream out(stdout);
    out << "department disease counts, median of " << rounds << " rounds, load " << loadAverage() << "\n";
    table.print(out);
    return 0;
}
