// Times the patient hub's inpatient list of every patient in hospital, with deposits, charges and
// available balances, on the demo hospital, three ways, round-robin:
//   program   the hub's statement with its bound values through the data module, every row and
//             value read as the grid reads them;
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     a plain query over the same rows: the admissions in hospital with their deposits
//             and charges summed by admission (the floor of any such list).
// program/function shows what the client adds, function/plain what the list's views and
// balance function add to reading the rows.
//     bench_patients [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it). Nothing is
// written, so the demo database itself is read.
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include "bench_settings.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "patients/patients_sql.h"

namespace {

int readAll(QSqlQuery &q)
{
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i)
            q.value(i);
    }
    return rows;
}

const QString kPlain = QStringLiteral(
    "SELECT z.ZYID00, z.XM0000, z.RYCWH0, coalesce(j.paid, 0), coalesce(f.charged, 0)"
    "  FROM ZY_BRXXB0 z"
    "  LEFT JOIN (SELECT ZYID00, sum(JFJE00) AS paid FROM ZY_BRJFB0 GROUP BY ZYID00) j ON j.ZYID00 = z.ZYID00"
    "  LEFT JOIN (SELECT ZYID00, sum(HJJE00) AS charged FROM ZY_BRFY00 GROUP BY ZYID00) f ON f.ZYID00 = z.ZYID00"
    " WHERE z.BRZT00 = '2' ORDER BY z.DQBQ00, z.RYCWH0");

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
    const QString list = patients_sql::InpatientListText({});
    const SqlParams params{{QStringLiteral("BRZTAA"), QStringLiteral("2%")},
                           {QStringLiteral("BRZTBB"), QStringLiteral("2%")},
                           {QStringLiteral("ZDLB00"), QStringLiteral("2")}};
    const QString psqlText = BoundStatementText(*db.hisDb().driver(), list, params);

    QList<double> program, function, plain;
    int rows = 0, plainRows = 0;
    try {
        for (int round = 0; round < rounds; ++round) {
            program << elapsedMs([&] {
                QSqlQuery q = db.open(list, params);
                rows = readAll(q);
            });
            function << elapsedMs([&] {
                QSqlQuery q(db.hisDb());
                if (!q.exec(psqlText))
                    throw DbError::fromSqlError(q.lastError(), psqlText);
                readAll(q);
            });
            plain << elapsedMs([&] {
                QSqlQuery q = db.open(kPlain);
                plainRows = readAll(q);
            });
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << '\n';
        return 1;
    }
    const double p = median(program), f = median(function), floor = median(plain);
    QTextStream out(stdout);
    out << "inpatient list, all patients in hospital with balances (" << rows << " rows; plain " << plainRows
        << " rows), median of " << rounds << " rounds\n";
    out << QStringLiteral("  program %1 ms   function %2 ms   plain %3 ms   program/function %4   function/plain %5\n")
               .arg(p, 0, 'f', 2)
               .arg(f, 0, 'f', 2)
               .arg(floor, 0, 'f', 2)
               .arg(f > 0 ? p / f : 0, 0, 'f', 2)
               .arg(floor > 0 ? f / floor : 0, 0, 'f', 2);
    return 0;
}
