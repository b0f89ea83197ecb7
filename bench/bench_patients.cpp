// Times the patient hub's inpatient list of every patient in hospital, with deposits, charges and
// available balances, on the demo hospital, three ways in each round (see bench_three_way.h):
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     a plain query over the same rows, through the data module: the admissions in
//             hospital with their deposits and charges summed by admission (the floor of any
//             such list);
//   program   the hub's statement with its bound values through the data module, every row and
//             value read as the grid reads them.
// func/plain shows what the list's views and balance function add to reading the rows. Nothing
// is written, so the demo database itself is read.
//     bench_patients [settings file] [rounds]
#include <QSqlQuery>

#include "bench_three_way.h"
#include "patients/patients_sql.h"

namespace {

const QString kPlain = QStringLiteral(
    "SELECT z.ZYID00, z.XM0000, z.RYCWH0, coalesce(j.paid, 0), coalesce(f.charged, 0)"
    "  FROM ZY_BRXXB0 z"
    "  LEFT JOIN (SELECT ZYID00, sum(JFJE00) AS paid FROM ZY_BRJFB0 GROUP BY ZYID00) j ON j.ZYID00 = z.ZYID00"
    "  LEFT JOIN (SELECT ZYID00, sum(HJJE00) AS charged FROM ZY_BRFY00 GROUP BY ZYID00) f ON f.ZYID00 = z.ZYID00"
    " WHERE z.BRZT00 = '2' ORDER BY z.DQBQ00, z.RYCWH0");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QString(), 5))
        return 2;
    TfrmDB &db = bench.db;
    const QString list = patients_sql::InpatientListText({});
    const SqlParams params{{QStringLiteral("BRZTAA"), QStringLiteral("2%")},
                           {QStringLiteral("BRZTBB"), QStringLiteral("2%")},
                           {QStringLiteral("ZDLB00"), QStringLiteral("2")}};
    ThreeWayTable table(QStringLiteral("list"));
    int rows = 0, plainRows = 0;
    const auto timeRows = [&db](const QString &sql, const SqlParams &values, int &count) {
        return elapsedMs([&] {
            QSqlQuery q = db.open(sql, values);
            count = readAllRows(q);
        });
    };
    bench.attempt([&] {
        for (int round = 0; round < bench.rounds; ++round) {
            const double program = timeRows(list, params, rows);
            const double function = psqlStatementMs(list, params);
            table.add(QStringLiteral("all patients in hospital"), program, function, timeRows(kPlain, {}, plainRows));
        }
    });
    return bench.finish(QStringLiteral("inpatient list with balances (%1 rows; plain %2 rows)").arg(rows).arg(plainRows), table);
}
