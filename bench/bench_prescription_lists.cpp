// Times the outpatient prescription lists on a copy of the demo hospital for the 30 days and the
// year up to today, three ways in each round (see bench_three_way.h):
//   function  the list's statement sent as psql sends it (values written in);
//   plain     a plain query over the same rows: the prescriptions of the range joined with
//             the fee class, departments, operator and diagnoses they name, without labels,
//             resp. the prescriptions counted by department and doctor;
//   program   the list's statement through the data module, as the screen sends it (the
//             threshold list within its "SUMZCFFX" row and package flag, from the hub's
//             default threshold 100; the invalid-prescription counts of every class,
//             department and doctor).
// func/plain shows what the view's labels and the counting add to reading the rows.
//     bench_prescription_lists [settings file] [rounds]
#include "bench_three_way.h"
#include "drugs/drugs_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

const QString kPlainList = QStringLiteral(
    "SELECT a.*, f.FBMC00, k.BMMC00, s.BMMC00, o.ZWXM00, z.ZDMC00 FROM YF_MZCF00 a"
    " LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = a.FBBH00 LEFT JOIN BM_BMBM00 k ON k.BMBH00 = a.GHKS00"
    " LEFT JOIN BM_BMBM00 s ON s.BMBH00 = a.SSKS00 LEFT JOIN BM_YGBM00 o ON o.YGBH00 = a.SRRY00"
    " LEFT JOIN YS_BRZDXX z ON z.GHID00 = a.GHID00"
    " WHERE a.JZRQ00 BETWEEN :s AND :e AND a.CFZJE0 >= 100 ORDER BY a.CFZJE0 DESC, a.JZRQ00");
const QString kPlainCounts = QStringLiteral(
    "SELECT GHKS00, YSGZH0, count(*), sum(CFZJE0) FROM YF_MZCF00 WHERE CFZJE0 > 0 AND SRRQ00 BETWEEN :s AND :e GROUP BY 1, 2");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_prescription_lists"), 5))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("list, range"));
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges{benchRange(db, QStringLiteral("30 days"), 29, 0),
                                       benchRange(db, QStringLiteral("a year"), 364, 0)};
        const QString flag = ReportKey::PrescriptionAnalysis + SessionTag;
        const SqlParams list{{QStringLiteral("bmbh"), QStringLiteral("0")}, {QStringLiteral("lbbh"), QStringLiteral("0")},
                             {QStringLiteral("ysgzh"), QStringLiteral("0")}, {QStringLiteral("cfzje"), QStringLiteral("100")}};
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                writeRangeRow(db, flag, r.start, r.stop);
                db.execute(kit_sql::SetZhcxFlag, {{QStringLiteral("value"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));
                double program = dataModuleMs(db, drugs_sql::ThresholdPrescriptions, list);
                double function = psqlStatementMs(drugs_sql::ThresholdPrescriptions, list);
                table.add(QStringLiteral("threshold"), r, program, function, psqlStatementMs(kPlainList, rangeParams(r)));
                db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));

                const SqlParams invalid{{QStringLiteral("YPLB00"), QStringLiteral("-1")}, {QStringLiteral("GHKS00"), QStringLiteral("-1")},
                                        {QStringLiteral("YS0000"), QStringLiteral("0")}, {QStringLiteral("KSRQ00"), r.start},
                                        {QStringLiteral("JSRQ00"), r.stop}};
                program = dataModuleMs(db, drugs_sql::InvalidPrescriptionCounts, invalid);
                function = psqlStatementMs(drugs_sql::InvalidPrescriptionCounts, invalid);
                table.add(QStringLiteral("invalid"), r, program, function, psqlStatementMs(kPlainCounts, rangeParams(r)));
            }
        }
    });
    return bench.finish(QStringLiteral("outpatient prescription lists"), table);
}
