// Times the trend store on a copy of the demo hospital for a day, a month and a year, three ways
// in each round (see bench_three_way.h):
//   function  ZH_TJZB_FILL over the range (the stored days' values, their weeks and months with
//             the derived numbers), sent as psql sends it;
//   plain     one SELECT over the same stored days giving each indicator's day values and their
//             sums by week and by month;
//   program   the trend chart's "统计" for the months of 门诊收入 over the range: the store brought
//             up to date (ZH_TJZB_CURRENT) and the series read.
// The store's fill has no screen of its own (the report's loads run it when they store days), so
// program/function says how the chart's read compares with filling the same range.
//     bench_trend_fill [settings file] [rounds]
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTreeWidget>

#include "bench_three_way.h"
#include "daily_report/trend_chart_form.h"

namespace {

const QString kFill = QStringLiteral("SELECT ZH_TJZB_FILL(:s, :e)");
// The figures the fill writes, computed in one SELECT from the stored days: each indicator's
// day values, its weeks and months as the fill sums them (counts and amounts summed, states
// averaged, the largest prescription the largest, the discharged patients' average fee weighted
// by the discharges) with the derived ratios and averages, and each month's growth against the
// same month a year before.
const QString kPlain = QStringLiteral(
    "WITH d AS (SELECT s.*, to_date(s.tjrq00, 'YYYYMMDD') AS day FROM ZH_RB_DAY s WHERE s.yyid00 = '0'"
    "   AND s.tjrq00 BETWEEN to_char(to_date(:s, 'YYYYMMDD') - interval '1 year', 'YYYYMM') || '01' AND :e),"
    " p AS (SELECT 'W' AS kind, to_char(date_trunc('week', day), 'YYYYMMDD') AS period, d.* FROM d WHERE tjrq00 >= :s"
    "       UNION ALL SELECT 'M', substr(tjrq00, 1, 6), d.* FROM d),"
    " g AS (SELECT kind, period, count(*) AS days, sum(zrs) AS n0001, sum(jzrs) AS n0002, sum(cfsl) AS n0003,"
    "   sum(cfje) AS n0004, max(coalesce(cfmax, 0)) AS n0005, sum(ry) AS n0007, sum(cy) AS n0008, sum(zk) AS n0010,"
    "   round(avg(ycy), 2) AS n0011, round(avg(gcrs), 2) AS n0012, round(avg(bqrs), 2) AS n0013,"
    "   round(avg(bcws), 2) AS n0015, sum(mz_ze) AS n0016, sum(mz_yp) AS n0017, sum(zy_ze) AS n0018,"
    "   sum(zy_yp) AS n0019, sum(zysl) AS n0020, sum(ybgh) AS n0025, round(avg(kfcr), 2) AS n0026,"
    "   sum(cyzycr) AS n0027, coalesce(round(sum(cy_fy) / nullif(sum(cy), 0), 2), 0) AS n0028,"
    "   round(avg(bqrs + gcrs), 2) AS n0033, round(avg(lgrs), 2) AS n0035,"
    "   sum(bqrs + bcws) - sum(lgrs) AS occupied"
    "   FROM p GROUP BY kind, period),"
    " v AS (SELECT g.kind, g.period, x.tjbh00, x.v FROM g CROSS JOIN LATERAL (VALUES"
    "   ('0001', n0001), ('0002', n0002), ('0003', n0003), ('0004', n0004), ('0005', n0005), ('0007', n0007),"
    "   ('0008', n0008), ('0010', n0010), ('0011', n0011), ('0012', n0012), ('0013', n0013), ('0015', n0015),"
    "   ('0016', n0016), ('0017', n0017), ('0018', n0018), ('0019', n0019), ('0020', n0020), ('0025', n0025),"
    "   ('0026', n0026), ('0027', n0027), ('0028', n0028), ('0033', n0033), ('0035', n0035),"
    "   ('1001', n0016 + n0018 - n0017 - n0019),"
    "   ('1002', round((n0016 + n0018 - n0017 - n0019) * 100 / nullif(n0016 + n0018, 0), 2)),"
    "   ('1005', round(n0016 / nullif(n0001, 0), 2)), ('1009', n0001 - n0002),"
    "   ('1010', round(n0004 / nullif(n0003, 0), 2)), ('1011', round(n0020 * 100 / nullif(n0003, 0), 2)),"
    "   ('1014', round(n0018 / nullif(n0012 + n0013, 0), 2)), ('1015', n0018 - n0019),"
    "   ('1018', round(occupied / nullif(days, 0), 2)), ('1019', round(occupied * 100 / nullif(n0026 * days, 0), 2)),"
    "   ('1020', round(n0027 / nullif(n0008, 0), 2))) x (tjbh00, v))"
    " SELECT 'D', v.tjbh00, d.tjrq00, v.v, NULL FROM d CROSS JOIN LATERAL (VALUES ('0001', d.zrs), ('0002', d.jzrs),"
    "   ('0003', d.cfsl), ('0004', d.cfje), ('0005', coalesce(d.cfmax, 0)), ('0007', d.ry), ('0008', d.cy), ('0010', d.zk),"
    "   ('0011', d.ycy), ('0012', d.gcrs), ('0013', d.bqrs), ('0015', d.bcws), ('0016', d.mz_ze), ('0017', d.mz_yp),"
    "   ('0018', d.zy_ze), ('0019', d.zy_yp), ('0020', d.zysl), ('0021', d.zyje), ('0022', d.cysl), ('0023', d.cyje),"
    "   ('0024', d.mz_yb), ('0025', d.ybgh), ('0026', d.kfcr), ('0027', d.cyzycr),"
    "   ('0028', round(d.cy_fy / nullif(d.cy, 0), 2)), ('0029', d.zyysk), ('0030', d.zywjfy),"
    "   ('0031', d.ss_mz + d.ss_zy), ('0033', d.bqrs + d.gcrs), ('0034', d.mz_ze + d.zy_ze), ('0035', d.lgrs),"
    "   ('0037', d.sjcw), ('0038', d.mz_zy), ('0039', d.zy_zy)) v (tjbh00, v) WHERE d.tjrq00 >= :s"
    " UNION ALL SELECT c.kind, c.tjbh00, c.period, c.v,"
    "   round((c.v - y.v) * 100 / nullif(abs(y.v), 0), 2)"
    "   FROM v c LEFT JOIN v y ON c.kind = 'M' AND y.kind = 'M' AND y.tjbh00 = c.tjbh00"
    "    AND y.period = (left(c.period, 4)::int - 1)::text || substr(c.period, 5)"
    "  WHERE c.period >= substr(:s, 1, 6)");

// Analyses the stored days and the trend tables of the copy, as autovacuum would have long
// before anyone reads a year: the statistics the copy has were taken before any day was stored,
// and plans made from them would serve empty tables. The program's role may not analyse the
// owner's tables; the administrator does.
void analyseStore(const QMap<QString, QString> &env, const QString &copy)
{
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_analyse"));
        admin.setHostName(env.value(QStringLiteral("PGHOST")));
        admin.setPort(env.value(QStringLiteral("PGPORT")).toInt());
        admin.setUserName(env.value(QStringLiteral("PGUSER")));
        admin.setDatabaseName(copy);
        const QString schema = env.value(QStringLiteral("QV_SCHEMA_USER"));
        if (!admin.open()) {
            QTextStream(stderr) << "cannot analyse the store: " << admin.lastError().text() << '\n';
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("ANALYZE %1.ZH_RB_DAY, %1.ZH_TJZB00, %1.ZH_TJZB_DAYROW, %1.ZH_ZTJZB0, %1.ZH_TJZB01").arg(schema)))
                QTextStream(stderr) << "cannot analyse the store: " << q.lastError().text() << '\n';
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_analyse"));
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The fill rewrites the store: it runs on a copy, never on the demo itself.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_trend"), 7))
        return 2;

    ThreeWayTable table;
    {
        Tfrm_rbzst chart;
        chart.resize(1000, 700);
        chart.show();
        QCoreApplication::processEvents();
        chart.periodButton(2)->setChecked(true);
        chart.tree()->setCurrentItem(chart.item(QStringLiteral("门诊收入")));

        const QList<BenchRange> ranges = benchRanges(bench.db);
        // Every day stored first, as the demo's daily loads would have: the year's and, for the
        // months' growth, those of its months a year earlier, which the fill reads from the trend
        // and the plain SELECT from the stored days (without them it would read nothing there).
        BenchRange stored = ranges.constLast();
        stored.start = QDate::fromString(stored.start, QStringLiteral("yyyyMMdd")).addYears(-1).toString(QStringLiteral("yyyyMM01"));
        psqlStatementMs(kFill, rangeParams(stored));
        analyseStore(readBenchSettings(argc, argv), bench.copy);
        // The fill runs without JIT compiling (SET jit = off): the plain SELECT likewise, or it
        // would pay the compiling the fill is spared.
        psqlStatementMs(QStringLiteral("SET jit = off"), {});
        const auto ymd = [](const QString &text) { return QDate::fromString(text, QStringLiteral("yyyyMMdd")); };
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                chart.startPicker()->setDate(ymd(r.start));
                chart.endPicker()->setDate(ymd(r.stop));
                // The fill and the plain SELECT take turns at going first, the program last.
                double function = 0, plain = 0;
                if (round % 2 == 0) {
                    function = psqlStatementMs(kFill, rangeParams(r));
                    plain = psqlStatementMs(kPlain, rangeParams(r));
                } else {
                    plain = psqlStatementMs(kPlain, rangeParams(r));
                    function = psqlStatementMs(kFill, rangeParams(r));
                }
                const double program = elapsedMs([&] { chart.Button1Click(); });
                table.add(QStringLiteral("trend fill"), r, program, function, plain);
            }
        }
        chart.close();
    }
    return bench.finish(QStringLiteral("trend store"), table);
}
