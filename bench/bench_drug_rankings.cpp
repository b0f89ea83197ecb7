// Times the drug consumption rankings on a copy of the demo hospital for 30 days and a year,
// round-robin, four ways:
//   run       a whole ranking as the screen runs it: the parameter row, the procedure, every
//             ranking row read with its names, the rows deleted and committed;
//   program   the procedure's call within that run, as the program sends it;
//   function  the same call sent as psql sends it (values written in), timed on the client;
//   plain     a plain query over the same rows: the given-out lines of the range (outpatient,
//             inpatient, drug requests) summed by drug, the floor of any ranking over them.
// prog/func shows what the client adds, func/plain what the procedure adds to reading the rows.
//     bench_drug_rankings [settings file] [rounds]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "drugs/ranking_rules.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

const QString kPlain = QStringLiteral(
    "SELECT ypnm, sum(qty), sum(amt) FROM ("
    " SELECT l.YPNM00 AS ypnm, l.YPZSL0 AS qty, round(l.LSDJ00 * l.YPZSL0, 2) AS amt"
    " FROM YF_MZCF00 h JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0 WHERE h.JZRQ00 BETWEEN :s AND :e"
    " UNION ALL SELECT l.YPNM00, l.YPZSL0, round(l.LSDJ00 * l.YPZSL0, 2)"
    " FROM YF_ZYCF00 h JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0 WHERE h.JZRQ00 BETWEEN :s AND :e"
    " UNION ALL SELECT a.YPNM00, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2) FROM YF_YZYPSQ a WHERE a.JZRQ00 BETWEEN :s AND :e"
    ") x GROUP BY ypnm");

SqlParams dailyParams(const QString &flag, bool perDoctor)
{
    ranking::RankingChoice c;
    c.doctorBox = perDoctor;
    return ranking::DailyProcedureParams(c, flag, ranking::ModeFull);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_drug_rankings");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        struct Case {
            QString name, start, stop;
            bool perDoctor;
        };
        const QString today = dayBack(0);
        const QList<Case> cases{{QStringLiteral("30 days"), dayBack(29), today, false},
                                {QStringLiteral("a year"), dayBack(364), today, false},
                                {QStringLiteral("year/doctor"), dayBack(364), today, true}};
        const QString range = ReportKey::Income + SessionTag;
        const QString flag = ranking::ResultKey + SessionTag;

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Case &c : cases) {
                const SqlParams params = dailyParams(flag, c.perDoctor);
                double callMs = 0;
                run[c.name] << elapsedMs([&] {
                    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), range}});
                    db.execute(kit_sql::InsertParameterRow, {{QStringLiteral("flag"), range},
                                                             {QStringLiteral("startd"), c.start},
                                                             {QStringLiteral("stopda"), c.stop}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    callMs = elapsedMs([&] { db.queryValue(drugs_sql::DailyRankingProcedure, params); });
                    QSqlQuery rows = db.open(c.perDoctor ? drugs_sql::RankingByDoctor : drugs_sql::RankingByAmount,
                                             {{QStringLiteral("flag"), flag}, {QStringLiteral("jbyp"), 0},
                                              {QStringLiteral("n"), QVariant()}});
                    readAllRows(rows);
                    db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                });
                program[c.name] << callMs;
                function[c.name] << psqlStatementMs({drugs_sql::DailyRankingProcedure, params});
                db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));
                plain[c.name] << psqlStatementMs({kPlain, {{QStringLiteral("s"), c.start}, {QStringLiteral("e"), c.stop}}});
            }
        }
        QTextStream out(stdout);
        out << "drug consumption ranking on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        out << qSetFieldWidth(12) << "range" << "run" << "program" << "function" << "plain" << "prog/func" << "func/plain"
            << qSetFieldWidth(0) << '\n';
        for (const Case &c : cases) {
            const double p = median(program[c.name]), f = median(function[c.name]), l = median(plain[c.name]);
            out << qSetFieldWidth(12) << c.name << QString::number(median(run[c.name]), 'f', 1) << QString::number(p, 'f', 1)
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
