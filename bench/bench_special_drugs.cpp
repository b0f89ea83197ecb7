// Times the drug top-N ranking, the top-ten doctors of its first drug and the special-drug
// ranking procedure on a copy of the demo hospital for a day, a month and a year, three ways in
// each round:
//   program   the screen's call: the statement opened in a grid through the guarded read and
//             every row loaded (the ranking, the doctors), or the procedure through the data
//             module and the commit after it (the special drugs);
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     one plain query over the same charged lines computing the same figures (sums,
//             ranks, names; for the doctors their totals of all drugs and the sample texts).
// prog/func shows what the client adds, func/plain what the statement adds to reading the rows.
//     bench_special_drugs [settings file] [rounds]
#include "bench_drug_plain.h"
#include "bench_three_way.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "reporting/data_grid.h"

namespace {

// The charged lines of the range (VW_ZH_QYYPXXST's rows) read from the prescription tables:
// drug, doctor, kind, prescription and line, quantity, retail amount, ordering department,
// patient, date and usage.
const QString kLines = QStringLiteral(
    "l AS (SELECT a.YPNM00, b.YSGZH0 AS doc, 0 AS kind, b.CFLSH0 AS rx, a.CFID00 AS n, a.YPZSL0 AS q,"
    " coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)) AS amt, b.GHKS00 AS ks, b.XM0000 AS who, b.JZRQ00 AS day,"
    " concat_ws(' ', trim_scale(a.CSL000) || a.JLDW00, a.PCMC00, a.YPYFMC) AS usage"
    " FROM YF_MZCFMX a JOIN YF_MZCF00 b ON b.CFLSH0 = a.CFLSH0 WHERE b.JZRQ00 BETWEEN :s AND :e AND b.CFZT00 NOT IN ('0', '9')"
    " UNION ALL SELECT a.YPNM00, b.YSGZH0, 1, b.CFLSH0, a.CFID00, a.YPZSL0, coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)),"
    " b.DQKS00, b.BRXM00, b.JZRQ00, concat_ws(' ', trim_scale(a.CSL000) || a.JLDW00, a.PCMC00, a.YPYFMC)"
    " FROM YF_ZYCFMX a JOIN YF_ZYCF00 b ON b.CFLSH0 = a.CFLSH0 WHERE b.JZRQ00 BETWEEN :s AND :e AND b.CFZT00 NOT IN ('0', '9')"
    " UNION ALL SELECT a.YPNM00, a.YSGZH0, 1, a.CKDH00, a.YPQLPC, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2), a.DQKS00, a.BRXM00,"
    " a.JZRQ00, concat_ws(' ', trim_scale(a.CSL000) || a.JLDW00, a.PCMC00, a.YPYFMC)"
    " FROM YF_YZYPSQ a WHERE a.JZRQ00 BETWEEN :s AND :e AND a.QLZT00 = '2'),"
    " h AS (SELECT l.*, d.KCDW00, round(l.q * coalesce(d.JJ0000, 0), 2) AS buy FROM l JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00"
    " JOIN BM_BMBM00 k ON k.BMBH00 = l.ks WHERE k.YYID00 IN ('100001', '100002'))");
// The top-N's figures: the drugs of the classes by retail amount, ranked, the first ten with
// their names and DDDs.
const QString kPlainDrugs = QStringLiteral("WITH ") + kLines + QStringLiteral(
    ", g AS (SELECT h.YPNM00, sum(h.amt) AS amt, sum(h.buy) AS buy, sum(h.q) AS q FROM h GROUP BY h.YPNM00),"
    " k AS (SELECT g.*, row_number() OVER (ORDER BY g.amt DESC, g.YPNM00) AS px FROM g JOIN BM_YD0000 d ON d.YPNM00 = g.YPNM00"
    " WHERE d.LBBH00 IN ('0', '1', '2'))"
    " SELECT k.px, d.YPMC00, d.YPGG00, d.KCDW00, c.LBMC00, k.amt, k.buy, round(k.q / nullif(d.DDD000, 0), 2) FROM k"
    " JOIN BM_YD0000 d ON d.YPNM00 = k.YPNM00 LEFT JOIN BM_YPLB00 c ON c.LBBH00 = d.LBBH00 WHERE k.px <= 10 ORDER BY k.px");
// The top-ten's figures: the drug's doctors by retail amount with their prescriptions, the
// first ten with their names, departments, totals of all drugs and sample texts.
const QString kPlainDoctors = QStringLiteral("WITH ") + kLines + QStringLiteral(
    ", a AS (SELECT h.doc, sum(h.amt) FILTER (WHERE h.YPNM00 = :d) AS amt, sum(h.buy) FILTER (WHERE h.YPNM00 = :d) AS buy,"
    " sum(h.q) FILTER (WHERE h.YPNM00 = :d) AS q, count(DISTINCT (h.kind, h.rx)) FILTER (WHERE h.YPNM00 = :d) AS rx,"
    " sum(h.amt) AS allamt, count(DISTINCT (h.kind, h.rx)) AS allrx,"
    " left(string_agg(concat_ws(' ', concat(h.who, '(', h.day, ')'), trim_scale(h.q) || h.KCDW00, nullif(h.usage, '')), '；'"
    " ORDER BY h.day, h.rx, h.n) FILTER (WHERE h.YPNM00 = :d AND h.kind = 0), 840) AS mz,"
    " left(string_agg(concat_ws(' ', concat(h.who, '(', h.day, ')'), trim_scale(h.q) || h.KCDW00, nullif(h.usage, '')), '；'"
    " ORDER BY h.day, h.rx, h.n) FILTER (WHERE h.YPNM00 = :d AND h.kind = 1), 840) AS zy"
    " FROM h GROUP BY h.doc HAVING bool_or(h.YPNM00 = :d)),"
    " t AS (SELECT a.*, c.ZWXM00, e.BMMC00, row_number() OVER (ORDER BY a.amt DESC, a.doc) AS px FROM a"
    " JOIN BM_YGBM00 c ON c.YGBH00 = a.doc JOIN BM_BMBM00 e ON e.BMBH00 = c.BMBH00)"
    " SELECT * FROM t WHERE t.px <= 10 ORDER BY t.px");

SqlParams topParams(const QString &start, const QString &stop)
{
    return {{QStringLiteral("start"), start},       {QStringLiteral("stop"), stop},
            {QStringLiteral("hospitals"), QStringLiteral("100001,100002")},
            {QStringLiteral("kinds"), QStringLiteral("0,1")},
            {QStringLiteral("reporttype"), 0},      {QStringLiteral("classes"), QStringLiteral("0,1,2")},
            {QStringLiteral("ylbh"), QString()},    {QStringLiteral("jxbh"), QString()},
            {QStringLiteral("basis"), 0},           {QStringLiteral("pms"), 10}};
}

SqlParams doctorParams(const QString &start, const QString &stop, const QVariant &drug)
{
    return {{QStringLiteral("start"), start},
            {QStringLiteral("stop"), stop},
            {QStringLiteral("hospitals"), QStringLiteral("100001,100002")},
            {QStringLiteral("kinds"), QStringLiteral("0,1")},
            {QStringLiteral("ypnm"), drug},
            {QStringLiteral("ddd"), 0},
            {QStringLiteral("basis"), 0},
            {QStringLiteral("ypmc"), QStringLiteral("药品")}};
}

SqlParams specialParams(const QString &flag)
{
    return {{QStringLiteral("flag"), flag},         {QStringLiteral("ghorjz"), 1},
            {QStringLiteral("yfbmbh"), 0},          {QStringLiteral("kdks00"), 0},
            {QStringLiteral("kdys00"), 0},          {QStringLiteral("ypnm00"), 0},
            {QStringLiteral("ypzsl0"), 0},          {QStringLiteral("yspx00"), QStringLiteral("0")},
            {QStringLiteral("ypzje0"), 0},          {QStringLiteral("sfzbyp"), QStringLiteral("2")},
            {QStringLiteral("fbbh00"), 0},          {QStringLiteral("lbbh00"), QStringLiteral("Z")},
            {QStringLiteral("ylbh00"), QStringLiteral("Z")}, {QStringLiteral("ejyl00"), QStringLiteral("0")},
            {QStringLiteral("jxbh00"), QStringLiteral("Z")}, {QStringLiteral("mzzy00"), QStringLiteral("Z")},
            {QStringLiteral("yplsj0"), 0},          {QStringLiteral("sxbh00"), QStringLiteral("-1")},
            {QStringLiteral("ybzxlb"), QStringLiteral("-1")}};
}

}  // namespace

int main(int argc, char **argv)
{
    // The program's call opens the statement in a grid, as the screens do.
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_special_drugs"), 7))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table;
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges = benchRanges(db);
        const QString flag = StatFlag(QStringLiteral("SUMYPSH"));
        const QString rangeFlag = StatFlag(ReportKey::Income);
        // Each screen has its grid, which keeps its columns from one run to the next.
        DataGrid topGrid(QStringLiteral("DBGridEh1")), doctorGrid(QStringLiteral("DBGridEh1"));
        // What OpenTopNRun does for the call: the statement opened in the grid, every row read.
        const auto openInGrid = [&](DataGrid &grid, const QString &sql, const SqlParams &params) {
            return elapsedMs([&] {
                ReadGuarded(QString(), [&](TfrmDB &) {
                    grid.openQuery(sql, params);
                    grid.finishLoading();
                });
            });
        };

        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                const SqlParams top = topParams(r.start, r.stop);
                double program = openInGrid(topGrid, drugs_sql::TopDrugsByCharging, top);
                const QVariant firstDrug =
                    topGrid.rowCount() > 0 ? topGrid.value(0, topGrid.findColumn(QStringLiteral("YPNM00"))) : QVariant(0);
                double function = psqlStatementMs({drugs_sql::TopDrugsByCharging, top});
                table.add(QStringLiteral("top-N"), r, program, function, psqlStatementMs({kPlainDrugs, rangeParams(r)}));

                const SqlParams doctors = doctorParams(r.start, r.stop, firstDrug);
                program = openInGrid(doctorGrid, drugs_sql::TopDoctorsByCharging, doctors);
                function = psqlStatementMs({drugs_sql::TopDoctorsByCharging, doctors});
                SqlParams plainDoctors = rangeParams(r);
                plainDoctors.insert(QStringLiteral("d"), firstDrug);
                table.add(QStringLiteral("top-ten doctors"), r, program, function,
                          psqlStatementMs({kPlainDoctors, plainDoctors}));

                // The special-drug procedure reads its range from the session's "SUMSR" row; the
                // screen calls it outside a transaction and commits after it.
                writeRangeRow(db, rangeFlag, r.start, r.stop);
                program = elapsedMs([&] {
                    db.queryValue(drugs_sql::SpecialDrugRankingProcedure, specialParams(flag));
                    db.ExecSQLText(QStringLiteral("Commit"));
                });
                function = psqlStatementMs({drugs_sql::SpecialDrugRankingProcedure, specialParams(flag)});
                table.add(QStringLiteral("special-drug ranking"), r, program, function,
                          psqlStatementMs({plainRankingText(false, QStringLiteral("coalesce(d.TSSX00, '0') <> '0'")),
                                           rangeParams(r)}));
            }
        }
    });
    return bench.finish(QStringLiteral("drug top-N, its top-ten doctors and the special-drug ranking"), table);
}
