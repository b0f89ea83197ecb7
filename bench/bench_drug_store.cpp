// Times the drug-store and pharmacy stock reports on a copy of the demo hospital from a day, 30
// days and a year ago up to today, three ways in each round (see bench_three_way.h):
//   function  the report's opening, stock-in and stock-out statements sent as psql sends them
//             (values written in);
//   plain     plain queries over the same ledger rows: the bookings before the start summed by
//             store and class, the bookings of the range by store, type and class, the floor of
//             any stock figure over these rows;
//   program   the three statements through the data module within the report's run, rows read;
//   whole     that run as the screen makes it: the parameter row, package_zhcx.setddbh, then the
//             three statements.
// func/plain shows what the stock views add.
//     bench_drug_store [settings file] [rounds]
#include <QSqlQuery>

#include "bench_three_way.h"
#include "drug_store/drug_store_report_form.h"
#include "drug_store/drug_store_sql.h"
#include "drug_store/pharmacy_stock_form.h"
#include "drug_store/stock_screen_common.h"

namespace {

// The floor: every booking before the start and every booking of the range, summed as the
// views sum them, without the parameter row and the package.
QStringList plainQueries(const QString &ledger, const QString &store)
{
    const QString classes = ledger == u"YK_YPMXZ0"
                                ? QStringLiteral(", d.LBBH00, sum(round(coalesce(z.SLSL00, 0) * z.GJDJ00, 2)), sum(round(coalesce(z.FCSL00, 0) * z.GJDJ00, 2))")
                                : QString();
    const QString join = ledger == u"YK_YPMXZ0" ? QStringLiteral(" JOIN BM_YD0000 d ON d.YPNM00 = z.YPNM00") : QString();
    const QString groups = ledger == u"YK_YPMXZ0" ? QStringLiteral(", d.LBBH00") : QString();
    return {QStringLiteral("SELECT z.%1%2, sum(coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0)) FROM %3 z%4"
                           " WHERE z.%1 = any (string_to_array(cast(:stores as text), ',')::integer[])"
                           " AND z.JZRQ00 <= :s AND z.JZRQ00 || z.JZSJ00 < :s || '00:00:00' GROUP BY z.%1%5")
                .arg(store, classes, ledger, join, groups),
            QStringLiteral("SELECT z.%1, z.JZXZ00, z.RCLXBH%2, sum(z.SLJE00), sum(z.FCJE00) FROM %3 z%4"
                           " WHERE z.%1 = any (string_to_array(cast(:stores as text), ',')::integer[])"
                           " AND z.JZRQ00 BETWEEN :s AND :e AND z.JZRQ00 || z.JZSJ00 BETWEEN :s || '00:00:00' AND :e || '00:00:00'"
                           " GROUP BY z.%1, z.JZXZ00, z.RCLXBH%5")
                .arg(store, classes, ledger, join, groups)};
}

struct Report {
    QString name;
    QString code;                       // the parameter row's report code
    QString stores;                     // the :stores value
    QList<const SqlStatement *> statements;
    QStringList plain;
};

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // A run writes its parameter row: it runs on a copy, never on the demo itself.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_drug_store"), 3))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("figure, range"));
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges{benchRange(db, QStringLiteral("a day"), 1, 0),
                                       benchRange(db, QStringLiteral("30 days"), 30, 0),
                                       benchRange(db, QStringLiteral("a year"), 365, 0)};
        const QList<Report> reports{
            {QStringLiteral("drug-store report"), TfrmYK_JCCYB::ReportCode, QStringLiteral("153,154"),
             {&drug_store_sql::StoreOpening, &drug_store_sql::StoreIn, &drug_store_sql::StoreOut},
             plainQueries(QStringLiteral("YK_YPMXZ0"), QStringLiteral("YKBMBH"))},
            {QStringLiteral("pharmacy report"), TFrm_yfsrtj::ReportCode, QStringLiteral("151,152,205"),
             {&drug_store_sql::PharmacyOpening, &drug_store_sql::PharmacyIn, &drug_store_sql::PharmacyOut},
             plainQueries(QStringLiteral("YF_YPMXZ0"), QStringLiteral("YFBMBH"))}};

        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                for (const Report &report : reports) {
                    const SqlParams params{{QStringLiteral("stores"), report.stores}};
                    double program = 0;
                    table.addWhole(report.name, r, elapsedMs([&] {
                        PrepareStockViews(db, report.code,
                                          RunRange{r.start, QStringLiteral("00:00:00"), r.stop, QStringLiteral("00:00:00")});
                        program = elapsedMs([&] {
                            for (const SqlStatement *st : report.statements)
                                dataModuleMs(db, *st, params);
                        });
                    }));
                    double function = 0;
                    for (const SqlStatement *st : report.statements)
                        function += psqlStatementMs(*st, params);
                    SqlParams plain = rangeParams(r);
                    plain.insert(QStringLiteral("stores"), report.stores);
                    table.add(report.name, r, program, function, psqlStatementMs(report.plain, plain));
                }
            }
        }
    });
    return bench.finish(QStringLiteral("stock reports"), table);
}
