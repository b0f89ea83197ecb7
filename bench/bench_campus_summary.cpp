// Times the daily report's campus summary (page 7) on a copy of the demo hospital for a day, a
// month and a year (range mode), three ways in each round (see bench_three_way.h):
//   function  the statements the summary sends, sent as psql sends them: the campus list,
//             SP_ZH_ZHRBXX_FY per campus, then SP_ZH_ZHRBXX with the new highs of its notice;
//   plain     one SELECT over the business rows giving each campus's and the whole hospital's
//             registrations, outpatient and inpatient income, admissions, discharges and
//             patients in hospital;
//   program   "统计" on the summary page: the campus list, one comprehensive load per campus and
//             one for the whole hospital into the panel (with its new-high notice), the boxes
//             filled from it.
//     bench_campus_summary [settings file] [rounds]
#include <QDateEdit>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_three_way.h"
#include "daily_report/campus_summary.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_sql.h"
#include "session/shared_settings.h"

namespace {

const QString kPlain = QStringLiteral(
    "WITH ks AS (SELECT BMBH00, coalesce(nullif(trim(YYID00), ''), '?') AS yy FROM BM_BMBM00),"
    " mz AS (SELECT coalesce(k.yy, '*') AS yy, count(*) AS gh FROM SF_BRXXB0 r JOIN ks k ON k.BMBH00 = r.GHKS00"
    "        WHERE r.GHRQ00 BETWEEN :s AND :e AND coalesce(r.THBZ00, '0') <> '1' GROUP BY ROLLUP (k.yy)),"
    " mzf AS (SELECT coalesce(k.yy, '*') AS yy, sum(f.HJJE00) AS ze, sum(f.HJJE00) FILTER (WHERE f.XMLB00 = '1') AS yp"
    "         FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 JOIN ks k ON k.BMBH00 = f.KDKS00"
    "         WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY ROLLUP (k.yy)),"
    " zyf AS (SELECT coalesce(k.yy, '*') AS yy, sum(f.HJJE00) AS ze, sum(f.HJJE00) FILTER (WHERE f.XMLB00 = '1') AS yp"
    "         FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000 JOIN ks k ON k.BMBH00 = f.KDKS00"
    "         WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY ROLLUP (k.yy)),"
    " zy AS (SELECT coalesce(k.yy, '*') AS yy, count(*) FILTER (WHERE z.BQJSRQ BETWEEN :s AND :e) AS ry,"
    "               count(*) FILTER (WHERE z.CYDJRQ BETWEEN :s AND :e) AS cy,"
    "               count(*) FILTER (WHERE z.RYRQ00 <= :e AND (z.CYRQ00 IS NULL OR z.CYRQ00 > :e)) AS zy"
    "        FROM ZY_BRXXB0 z JOIN ks k ON k.BMBH00 = z.DQBQ00"
    "        WHERE z.RYRQ00 <= :e AND (z.CYRQ00 IS NULL OR z.CYRQ00 >= :s OR z.CYDJRQ >= :s)"
    "        GROUP BY ROLLUP (k.yy))"
    " SELECT yy, coalesce(mzf.ze, 0) + coalesce(zyf.ze, 0) AS total, mzf.ze, zyf.ze, mz.gh, zy.zy, zy.ry, zy.cy,"
    "        round(coalesce(mzf.ze, 0) / nullif(mz.gh, 0), 2) AS per_visit"
    "   FROM mz FULL JOIN mzf USING (yy) FULL JOIN zyf USING (yy) FULL JOIN zy USING (yy)");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // Loads store closed days: they run on a copy, never on the demo itself. The new-high
    // notices are part of the loads, not errors.
    BenchRun bench(false);
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_campus"), 7))
        return 2;
    TfrmDB &db = bench.db;
    tagBenchSession(db);
    StatSetting::ZH_YZRB_CXXZRQ = QStringLiteral("Y");  // the pickers' range

    ThreeWayTable table;
    QStringList campuses, loaded;
    {
        TFrm_YZRB form;
        const QDateTime noon(QDate::fromString(benchDayBack(db, 0), QStringLiteral("yyyyMMdd")), QTime(12, 0));
        form.setClock([noon] { return noon; });
        form.resize(1200, 800);
        form.show();
        QCoreApplication::processEvents();
        form.ShowSection(7);

        {
            QSqlQuery q = db.open(daily_report_sql::SummaryCampuses);
            while (q.next())
                campuses << q.value(0).toString().trimmed();
        }
        const QList<BenchRange> ranges = benchRanges(db);
        const auto ymd = [](const QString &text) { return QDate::fromString(text, QStringLiteral("yyyyMMdd")); };
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                form.control<QDateEdit>(QStringLiteral("DtpStartDate"))->setDate(ymd(r.start));
                form.control<QDateEdit>(QStringLiteral("DtpStopDate"))->setDate(ymd(r.stop));
                const SqlParams dates{{QStringLiteral("start"), r.start}, {QStringLiteral("stop"), r.stop}};
                const auto statements = [&] {
                    double ms = psqlStatementMs(daily_report_sql::SummaryCampuses, {});
                    for (const QString &campus : campuses) {
                        SqlParams params = dates;
                        params.insert(QStringLiteral("campus"), campus);
                        ms += psqlStatementMs(daily_report_sql::CampusIndicators, params);
                    }
                    return ms + psqlStatementMs(daily_report_sql::IndicatorsAndHighs, dates);
                };
                // The function and the program take turns at going first, the plain SELECT
                // (which reads every business row) last: neither runs just after it each time.
                double function = 0, program = 0;
                if (round % 2 == 0) {
                    function = statements();
                    program = elapsedMs([&] { form.Button1Click(); });
                } else {
                    program = elapsedMs([&] { form.Button1Click(); });
                    function = statements();
                }
                table.add(QStringLiteral("campus summary"), r, program, function, psqlStatementMs(kPlain, rangeParams(r)));
            }
        }
        loaded = form.campusSummary()->loadOrder();
        form.close();
    }
    return bench.finish(QStringLiteral("campus summary (%1 campuses + the whole hospital, loads %2)")
                            .arg(campuses.size())
                            .arg(loaded.join(u',')),
                        table);
}
