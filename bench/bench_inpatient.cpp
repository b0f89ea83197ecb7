// Times the inpatient report of the director's daily report on a copy of the demo hospital for
// a day, 30 days and a year, three ways, round-robin:
//   run       the section's own statements through the data module: the parameter row
//             "SUMZYRB", the procedure SP_ZH_ZYRB00, the rows of the ward view read, the result
//             deleted and committed;
//   program   the procedure's call within that run, as the program sends it;
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     plain queries over the same rows: the admissions and transfers of the range, the
//             discharged with their fee lines, the patients in hospital at its end, by ward:
//             the floor of any statistic over these rows.
// program/function shows what the client adds, function/plain what the procedure adds to
// reading the rows.
//     bench_inpatient [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it); the copy is
// made through its administrator and dropped at the end.
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "bench_three_way.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "income/income_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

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
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 3);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    // The runs write result rows: they run on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_inpatient");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        SessionTag = db.queryValue(kit_sql::BackendPid).toString().rightJustified(4, u'0');
        db.execute(kit_sql::SetSessionTag, {{QStringLiteral("tag"), SessionTag}});
        db.ExecSQLText(QStringLiteral("Commit"));

        const auto dayBack = [&db](int days) {
            return db.queryValue(daily_report_sql::DateDaysAgo, {{QStringLiteral("days"), days}}).toString();
        };
        const QString yesterday = dayBack(1);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a day"), yesterday, yesterday},
                                  {QStringLiteral("30 days"), dayBack(30), yesterday},
                                  {QStringLiteral("a year"), dayBack(365), yesterday}};
        const SqlParams emergency{{QStringLiteral("Psfbhjz"), QStringLiteral("1")}};

        double callMs = 0;
        QVariant shown;  // the result on show, deleted by the next run as the section does
        const auto run = [&](const Range &r) {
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

        std::map<QString, QList<double>> runs, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                runs[r.name] << elapsedMs([&] { run(r); });
                program[r.name] << callMs;
                // The procedure alone reads the same parameter row; its rows are left to the end.
                function[r.name] << psqlStatementMs(daily_report_sql::InpatientRun, emergency);
                double floor = 0;
                for (const QString &sql : kPlain)
                    floor += psqlStatementMs(sql, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}});
                plain[r.name] << floor;
            }
        }

        QTextStream out(stdout);
        out << "inpatient report on a copy of " << source << ", " << rounds << " rounds, medians in ms, load average "
            << loadAverage() << '\n';
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -20);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("range"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"), QStringLiteral("plain"),
                                      QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            const double p = median(program[r.name]), fn = median(function[r.name]), pl = median(plain[r.name]);
            row(r.name, {QString::number(median(runs[r.name]), 'f', 1), QString::number(p, 'f', 1), QString::number(fn, 'f', 1),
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
