// Times the outpatient prescription lists on a copy of the demo hospital for 30 days and a
// year, round-robin:
//   program   the list's statement through the data module, as the screen sends it (the
//             threshold list within its "SUMZCFFX" row and package flag, from the hub's
//             default threshold 100; the invalid-prescription counts of every class,
//             department and doctor);
//   function  the same statement sent as psql sends it (values written in);
//   plain     a plain query over the same rows: the prescriptions of the range joined with
//             the fee class, departments, operator and diagnoses they name, without labels,
//             resp. the prescriptions counted by department and doctor.
// program/function shows what the client adds, function/plain what the view's labels and the
// counting add to reading the rows.
//     bench_prescription_lists [settings file] [rounds]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/kit_sql.h"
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
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_prescription_lists");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        struct Range { QString name, start, stop; };
        const QString today = dayBack(0);
        const QList<Range> ranges{{QStringLiteral("30 days"), dayBack(29), today},
                                  {QStringLiteral("a year"), dayBack(364), today}};
        const QString flag = ReportKey::PrescriptionAnalysis + SessionTag;
        const SqlParams list{{QStringLiteral("bmbh"), QStringLiteral("0")}, {QStringLiteral("lbbh"), QStringLiteral("0")},
                             {QStringLiteral("ysgzh"), QStringLiteral("0")}, {QStringLiteral("cfzje"), QStringLiteral("100")}};

        struct Figures { QList<double> program, function, plain; };
        std::map<QString, Figures> lists, counts;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                const SqlParams range{{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
                db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), flag}});
                db.execute(kit_sql::InsertParameterRow, {{QStringLiteral("flag"), flag}, {QStringLiteral("startd"), r.start},
                                                         {QStringLiteral("stopda"), r.stop}});
                db.ExecSQLText(QStringLiteral("Commit"));
                db.execute(kit_sql::SetZhcxFlag, {{QStringLiteral("value"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));
                Figures &l = lists[r.name];
                l.program << elapsedMs([&] {
                    QSqlQuery rows = db.open(drugs_sql::ThresholdPrescriptions, list);
                    readAllRows(rows);
                });
                l.function << psqlStatementMs(drugs_sql::ThresholdPrescriptions, list);
                l.plain << psqlStatementMs(kPlainList, range);
                db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
                db.ExecSQLText(QStringLiteral("Commit"));

                const SqlParams invalid{{QStringLiteral("YPLB00"), QStringLiteral("-1")}, {QStringLiteral("GHKS00"), QStringLiteral("-1")},
                                        {QStringLiteral("YS0000"), QStringLiteral("0")}, {QStringLiteral("KSRQ00"), r.start},
                                        {QStringLiteral("JSRQ00"), r.stop}};
                Figures &c = counts[r.name];
                c.program << elapsedMs([&] {
                    QSqlQuery rows = db.open(drugs_sql::InvalidPrescriptionCounts, invalid);
                    readAllRows(rows);
                });
                c.function << psqlStatementMs(drugs_sql::InvalidPrescriptionCounts, invalid);
                c.plain << psqlStatementMs(kPlainCounts, range);
            }
        }
        QTextStream out(stdout);
        out << "outpatient prescription lists on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        out << qSetFieldWidth(12) << "list" << "range" << "program" << "function" << "plain" << "prog/func" << "func/plain"
            << qSetFieldWidth(0) << '\n';
        for (const auto &[name, figures] : {std::pair{QStringLiteral("threshold"), &lists},
                                            std::pair{QStringLiteral("invalid"), &counts}}) {
            for (const Range &r : ranges) {
                const Figures &f = figures->at(r.name);
                const double p = median(f.program), fn = median(f.function), pl = median(f.plain);
                out << qSetFieldWidth(12) << name << r.name << QString::number(p, 'f', 1) << QString::number(fn, 'f', 1)
                    << QString::number(pl, 'f', 1) << QString::number(fn > 0 ? p / fn : 0, 'f', 2)
                    << QString::number(pl > 0 ? fn / pl : 0, 'f', 2) << qSetFieldWidth(0) << '\n';
            }
        }
    } catch (const DbError &e) {
        ++failures;
        QTextStream(stderr) << "failed: " << e.message() << '\n';
    }
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
