// Times the bed report of the daily report on a copy of the demo hospital for a day, 30 days and a
// year, four ways, round-robin:
//   run       the section's statements through the data module: one transaction with the
//             procedure's call and its rows read, ended by the rollback;
//   program   the procedure's call within that run, as the program sends it;
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client,
//             inside a transaction that is then rolled back;
//   plain     plain queries over the same rows: the admissions that overlap the range counted by
//             ward, and the beds counted by ward: the floor of any bed statistic over these rows.
// program/function shows what the client adds, function/plain what the procedure adds to
// reading the rows.
//     bench_beds [settings file] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "daily_report/daily_report_sql.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "data/transaction_guard.h"

namespace {

const QString kPlainAdmissions = QStringLiteral(
    "SELECT DQBQ00, count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :e AND (CYRQ00 IS NULL OR CYRQ00 > :s) AND BQJSRQ <= :e"
    " GROUP BY 1");
const QString kPlainBeds = QStringLiteral("SELECT BQBH00, count(*), count(*) FILTER (WHERE SYBZ00 = 'Y') FROM BM_CWBM00 GROUP BY 1");

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_beds");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        const QString yesterday = dayBack(1);
        struct Range { QString name, start; };
        const QList<Range> ranges{{QStringLiteral("a day"), QString()},
                                  {QStringLiteral("30 days"), dayBack(30)},
                                  {QStringLiteral("a year"), dayBack(365)}};
        const auto inputs = [&yesterday](const QString &start) {
            return SqlParams{{QStringLiteral("PTJRQ00"), yesterday}, {QStringLiteral("Psfbhjz"), QStringLiteral("1")},
                             {QStringLiteral("Ptjqsrq"), start}, {QStringLiteral("PYYID00"), QStringLiteral("0")},
                             {QStringLiteral("PSFKSTJ"), QStringLiteral("0")}};
        };

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                double callMs = 0;
                run[r.name] << elapsedMs([&] {
                    TransactionGuard unit(db);
                    QVariant id;
                    callMs = elapsedMs([&] { id = db.queryValue(daily_report_sql::BedRun, inputs(r.start)); });
                    QSqlQuery rows = db.open(daily_report_sql::BedRows,
                                             {{QStringLiteral("ID0000"), id}, {QStringLiteral("CZBZ00"), QStringLiteral("2")}});
                    const int columns = rows.record().count();
                    while (rows.next())
                        for (int i = 0; i < columns; ++i)
                            rows.value(i);
                    unit.rollback();
                });
                program[r.name] << callMs;
                {
                    TransactionGuard unit(db);
                    function[r.name] << psqlStatementMs(daily_report_sql::BedRun, inputs(r.start));
                    unit.rollback();
                }
                const SqlParams range{{QStringLiteral("s"), r.start.isEmpty() ? yesterday : r.start},
                                      {QStringLiteral("e"), yesterday}};
                plain[r.name] << psqlStatementMs(kPlainAdmissions, range) + psqlStatementMs(kPlainBeds, {});
            }
        }

        QTextStream out(stdout);
        out << "bed report on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -20);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("range"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"),
                                      QStringLiteral("plain"), QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            const double p = median(program[r.name]), fn = median(function[r.name]), pl = median(plain[r.name]);
            row(r.name, {QString::number(median(run[r.name]), 'f', 1), QString::number(p, 'f', 1), QString::number(fn, 'f', 1),
                         QString::number(pl, 'f', 1), QString::number(fn > 0 ? p / fn : 0, 'f', 2),
                         QString::number(pl > 0 ? fn / pl : 0, 'f', 2)});
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
