// Times the medical-information hub's runs on a copy of the demo hospital for a day, a month and
// a year, three ways in each round (see bench_three_way.h):
//   outpatient  "统计(&C)" by department: the parameter row "SUMDATE", SP_ZH_MZXXCX, the rows
//               read into the grid and deleted ("program"); SP_ZH_MZXXCX alone on a parameter
//               row written beforehand ("function"); one SELECT giving each clinic's
//               registrations by category, fees by class with their ratios and prescriptions
//               by kind ("plain");
//   inpatient   "统计(&C)" on the inpatient page: "SUMZYRB", SP_ZH_ZYRB00, the ward view read
//               ("program"); SP_ZH_ZYRB00 alone ("function"); one SELECT giving each ward's
//               admissions, transfers, discharges with the costs of their stays and patients
//               in hospital ("plain").
// Function, plain and program run in that order in every round, on the same load and cache.
//     bench_medical_info [settings file] [rounds]
#include <QDateEdit>
#include <QTextStream>

#include "bench_three_way.h"
#include "kit/stat_services.h"
#include "medical_info/medical_hub_form.h"
#include "medical_info/medical_info_sql.h"

using namespace medical_info_sql;

namespace {

const QString kPlainOutpatient = QStringLiteral(
    "WITH ks AS (SELECT BMBH00, BMXZ00 FROM BM_BMBM00),"
    " r AS (SELECT CASE WHEN k.BMXZ00 = '1' THEN r.GHKS00 ELSE 9999 END AS ks, r.GHLB00, count(*) AS c,"
    "              count(r.JZRQ00) AS seen"
    "         FROM SF_BRXXB0 r JOIN ks k ON k.BMBH00 = r.GHKS00"
    "        WHERE r.GHRQ00 BETWEEN :s AND :e AND coalesce(r.THBZ00, '0') <> '1' GROUP BY 1, 2),"
    " rk AS (SELECT ks, sum(c) AS gh, sum(seen) AS seen, jsonb_object_agg(GHLB00, c) AS by_category FROM r GROUP BY ks),"
    " f AS (SELECT CASE WHEN k.BMXZ00 = '1' THEN f.KDKS00 ELSE 9999 END AS ks, sum(f.HJJE00) AS ze,"
    "              coalesce(sum(f.HJJE00) FILTER (WHERE f.XMLB00 = '1'), 0) AS yp,"
    "              coalesce(sum(f.HJJE00) FILTER (WHERE y.LBBH00 = '2'), 0) AS zy,"
    "              coalesce(sum(f.HJJE00) FILTER (WHERE y.LBBH00 = '1'), 0) AS cy,"
    "              coalesce(sum(f.HJJE00) FILTER (WHERE y.YPXZ00 = 1), 0) AS jy,"
    "              coalesce(sum(f.HJJE00) FILTER (WHERE i.XMFL00 IN ('GZ', 'DZ')), 0) AS hc"
    "         FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 LEFT JOIN ks k ON k.BMBH00 = f.KDKS00"
    "         LEFT JOIN BM_YD0000 y ON f.XMLB00 = '1' AND y.YPNM00 = f.XMBH00"
    "         LEFT JOIN BM_YYSFXM i ON f.XMLB00 = '0' AND i.SFXMID = f.XMBH00"
    "        WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY 1),"
    " c AS (SELECT CASE WHEN k.BMXZ00 = '1' THEN c.GHKS00 ELSE 9999 END AS ks, count(*) AS cf,"
    "              count(*) FILTER (WHERE c.YPDLBH = '2') AS cfzy, count(*) FILTER (WHERE c.YPDLBH = '1') AS cfcy"
    "         FROM YF_MZCF00 c JOIN ks k ON k.BMBH00 = c.GHKS00"
    "        WHERE c.SRRQ00 BETWEEN :s AND :e AND coalesce(c.CFZT00, '0') <> '9' GROUP BY 1)"
    " SELECT coalesce(rk.ks, f.ks, c.ks) AS ks, rk.gh, rk.seen, rk.by_category, f.ze - f.yp AS medical, f.yp,"
    "        round(f.yp * 100 / nullif(f.ze, 0), 2) AS drug_ratio, round(f.ze / nullif(rk.gh, 0), 2) AS per_visit,"
    "        round(f.yp / nullif(rk.gh, 0), 2) AS drugs_per_visit, round(c.cfzy * 100.0 / nullif(c.cf, 0), 2) AS herbal,"
    "        round(c.cfcy * 100.0 / nullif(c.cf, 0), 2) AS patent, round(f.zy * 100 / nullif(f.yp, 0), 2) AS herbal_fees,"
    "        round(f.cy * 100 / nullif(f.yp, 0), 2) AS patent_fees, round(f.jy * 100 / nullif(f.yp, 0), 2) AS basic,"
    "        f.hc, round(f.hc * 100 / nullif(f.ze, 0), 2) AS consumables"
    "   FROM rk FULL JOIN f ON f.ks = rk.ks FULL JOIN c ON c.ks = coalesce(rk.ks, f.ks)");

const QString kPlainInpatient = QStringLiteral(
    "SELECT ward, sum(ry) AS ry, sum(zr) AS zr, sum(zc) AS zc, sum(cy) AS cy, sum(fy) AS fy, sum(zy) AS zy FROM ("
    " SELECT RYBQ00 AS ward, 1 AS ry, 0 AS zr, 0 AS zc, 0 AS cy, 0 AS fy, 0 AS zy FROM ZY_BRXXB0 WHERE BQJSRQ BETWEEN :s AND :e"
    " UNION ALL SELECT ZRBQ00, 0, 1, 0, 0, 0, 0 FROM ZY_ZKJL00 WHERE ZKRQ00 BETWEEN :s AND :e"
    " UNION ALL SELECT ZCBQ00, 0, 0, 1, 0, 0, 0 FROM ZY_ZKJL00 WHERE ZKRQ00 BETWEEN :s AND :e"
    " UNION ALL SELECT z.DQBQ00, 0, 0, 0, 1, (SELECT coalesce(sum(f.HJJE00), 0) FROM ZY_BRFY00 b"
    "             JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.ZYID00 = z.ZYID00), 0"
    "   FROM ZY_BRXXB0 z WHERE z.CYDJRQ BETWEEN :s AND :e"
    " UNION ALL SELECT DQBQ00, 0, 0, 0, 0, 0, 1 FROM ZY_BRXXB0 WHERE RYRQ00 <= :e AND (CYRQ00 IS NULL OR CYRQ00 > :e)"
    ") x GROUP BY ward");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_medical_info"), 7))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table;
    int failures = 0;
    try {
        tagBenchSession(db);
        TFrm_YLXX hub;
        hub.resize(1400, 900);
        hub.show();
        QCoreApplication::processEvents();
        const auto ymd = [](const QString &text) { return QDate::fromString(text, QStringLiteral("yyyyMMdd")); };
        const QString flag = StatFlag(QStringLiteral("S_MZZHCX"));
        const SqlParams outpatientCall{{QStringLiteral("flag"), flag}, {QStringLiteral("grouping"), 0},
                                       {QStringLiteral("categories"), MaxRegistrationCategories}};
        // The function's parameter row, written (and committed) beforehand as the program does.
        const auto parameterRow = [&](const QString &key, const BenchRange &r) {
            SetStatDateRangeEx(key, r.start, QStringLiteral("00:00:00"), r.stop, QStringLiteral("23:59:59"),
                               QStringLiteral("%"), QStringLiteral("%"), QString(), QString(), QStringLiteral("0"));
            db.ExecSQLText(QStringLiteral("Commit"));
        };

        const QList<BenchRange> ranges = benchRanges(db);
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                // function, plain, program: the same order in every round
                parameterRow(ReportKey::Outpatient, r);
                const double function = psqlStatementMs(OutpatientRun, outpatientCall);
                for (const QString &f : {flag, StatFlag(ReportKey::Outpatient)})
                    db.execute(DeleteScratchRows, {{QStringLiteral("flag"), f}});
                db.ExecSQLText(QStringLiteral("Commit"));
                const double plain = psqlStatementMs(kPlainOutpatient, rangeParams(r));
                hub.control<QDateEdit>(QStringLiteral("MZStartD"))->setDate(ymd(r.start));
                hub.control<QDateEdit>(QStringLiteral("MZStopD"))->setDate(ymd(r.stop));
                table.add(QStringLiteral("outpatient"), r, elapsedMs([&] { hub.BtnSumClick(); }), function, plain);
            }
            for (const BenchRange &r : ranges) {
                parameterRow(ReportKey::Inpatient, r);
                const double function = psqlStatementMs(InpatientRun, {});
                // the function's result, the newest number
                db.execute(QStringLiteral("DELETE FROM BM_YYSFTJ WHERE ID0000 = (SELECT max(ID0000) FROM BM_YYSFTJ)"));
                db.ExecSQLText(QStringLiteral("Commit"));
                const double plain = psqlStatementMs(kPlainInpatient, rangeParams(r));
                hub.control<QDateEdit>(QStringLiteral("zStartD"))->setDate(ymd(r.start));
                hub.control<QDateEdit>(QStringLiteral("zStopD"))->setDate(ymd(r.stop));
                table.add(QStringLiteral("inpatient"), r, elapsedMs([&] { hub.BitBtn1Click(); }), function, plain);
            }
        }
        hub.close();
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    return bench.finish(QStringLiteral("medical-information hub"), table, failures);
}
