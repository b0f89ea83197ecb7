// Times the drug-store and pharmacy stock reports on a copy of the demo hospital for a day, 30
// days and a year, each four ways, round-robin:
//   run       the report's run as the screen makes it: the parameter row, package_zhcx.setddbh,
//             the opening, stock-in and stock-out statements through the data module, rows read;
//   program   the three statements within that run;
//   function  the same three statements sent as psql sends them (values written in);
//   plain     plain queries over the same ledger rows: the bookings before the start summed by
//             store and class, the bookings of the range by store, type and class, the floor of
//             any stock figure over these rows.
// program/function shows what the client adds, function/plain what the stock views add.
//     bench_drug_store [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it); the copy is
// made through its administrator and dropped at the end.
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "data/data_module.h"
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
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 3);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    // A run writes its parameter row: it runs on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_drug_store");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        const QString today = dayBack(0);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a day"), dayBack(1), today},
                                  {QStringLiteral("30 days"), dayBack(30), today},
                                  {QStringLiteral("a year"), dayBack(365), today}};
        const QList<Report> reports{
            {QStringLiteral("drug-store report"), TfrmYK_JCCYB::ReportCode, QStringLiteral("153,154"),
             {&drug_store_sql::StoreOpening, &drug_store_sql::StoreIn, &drug_store_sql::StoreOut},
             plainQueries(QStringLiteral("YK_YPMXZ0"), QStringLiteral("YKBMBH"))},
            {QStringLiteral("pharmacy report"), TFrm_yfsrtj::ReportCode, QStringLiteral("151,152,205"),
             {&drug_store_sql::PharmacyOpening, &drug_store_sql::PharmacyIn, &drug_store_sql::PharmacyOut},
             plainQueries(QStringLiteral("YF_YPMXZ0"), QStringLiteral("YFBMBH"))}};

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                for (const Report &report : reports) {
                    const QString name = report.name + QStringLiteral(", ") + r.name;
                    const SqlParams params{{QStringLiteral("stores"), report.stores}};
                    double statementsMs = 0;
                    run[name] << elapsedMs([&] {
                        PrepareStockViews(db, report.code,
                                          RunRange{r.start, QStringLiteral("00:00:00"), r.stop, QStringLiteral("00:00:00")});
                        statementsMs = elapsedMs([&] {
                            for (const SqlStatement *st : report.statements) {
                                QSqlQuery q = db.open(*st, params);
                                readAllRows(q);
                            }
                        });
                    });
                    program[name] << statementsMs;
                    double direct = 0;
                    for (const SqlStatement *st : report.statements)
                        direct += psqlStatementMs(*st, params);
                    function[name] << direct;
                    double floor = 0;
                    for (const QString &sql : report.plain)
                        floor += psqlStatementMs(sql, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop},
                                                       {QStringLiteral("stores"), report.stores}});
                    plain[name] << floor;
                }
            }
        }

        QTextStream out(stdout);
        out << "stock reports on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -34);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("figure"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"),
                                       QStringLiteral("plain"), QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            for (const Report &report : reports) {
                const QString name = report.name + QStringLiteral(", ") + r.name;
                const double p = median(program[name]), fn = median(function[name]), pl = median(plain[name]);
                row(name, {QString::number(median(run[name]), 'f', 1), QString::number(p, 'f', 1), QString::number(fn, 'f', 1),
                           QString::number(pl, 'f', 1), QString::number(fn > 0 ? p / fn : 0, 'f', 2),
                           QString::number(pl > 0 ? fn / pl : 0, 'f', 2)});
            }
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
