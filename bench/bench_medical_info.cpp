// Times the medical-information hub's runs on a copy of the demo hospital for a day, 30 days and
// a year, round-robin:
//   outpatient  the parameter row "SUMDATE", SP_ZH_MZXXCX by department, its rows read and
//               deleted;
//   inpatient   the parameter row "SUMZYRB", SP_ZH_ZYRB00, the ward view read, the result deleted;
//   audited     the same with SP_ZH_ZYRBXW and the audited view;
// each as the program's run, the procedure's call within it ("program"), the procedure alone as
// psql sends it ("function"), and plain queries over the same rows ("plain": the registrations and
// fee lines of the range by clinic, or the admissions, transfers, discharged with their fee lines
// and the patients in hospital by ward).
//     bench_medical_info [settings file] [rounds]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "data/data_module.h"
#include "kit/stat_services.h"
#include "medical_info/medical_hub_form.h"
#include "medical_info/medical_info_sql.h"
#include "session/sign_on_state.h"

using namespace medical_info_sql;

namespace {

const QStringList kPlainOutpatient{
    QStringLiteral("SELECT GHKS00, GHLB00, count(*) FROM SF_BRXXB0 WHERE GHRQ00 BETWEEN :s AND :e AND THBZ00 <> '1' GROUP BY 1, 2"),
    QStringLiteral("SELECT f.KDKS00, f.XMLB00, sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                   " WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY 1, 2"),
    QStringLiteral("SELECT GHKS00, YPDLBH, count(*) FROM YF_MZCF00 WHERE SRRQ00 BETWEEN :s AND :e GROUP BY 1, 2"),
};
const QStringList kPlainInpatient{
    QStringLiteral("SELECT RYBQ00, count(*) FROM ZY_BRXXB0 WHERE BQJSRQ BETWEEN :s AND :e GROUP BY 1"),
    QStringLiteral("SELECT ZRBQ00, ZCBQ00, count(*) FROM ZY_ZKJL00 WHERE ZKRQ00 BETWEEN :s AND :e GROUP BY 1, 2"),
    QStringLiteral("SELECT z.DQBQ00, count(DISTINCT z.ZYID00), sum(f.HJJE00) FROM ZY_BRXXB0 z"
                   " JOIN ZY_BRFY00 b ON b.ZYID00 = z.ZYID00 JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
                   " WHERE z.CYDJRQ BETWEEN :s AND :e GROUP BY 1"),
    QStringLiteral("SELECT DQBQ00, count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :e AND (CYRQ00 IS NULL OR CYRQ00 > :e) GROUP BY 1"),
};

struct Figure {
    QString name;
    QString call;
    SqlParams params;
    const QStringList *plain;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 3);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_medical_info");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const QString yesterday = benchDayBack(db, 1);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a day"), yesterday, yesterday},
                                  {QStringLiteral("30 days"), benchDayBack(db, 30), yesterday},
                                  {QStringLiteral("a year"), benchDayBack(db, 365), yesterday}};
        const QString flag = StatFlag(QStringLiteral("S_MZZHCX"));
        const QList<Figure> figures{
            {QStringLiteral("outpatient"), OutpatientRun,
             {{QStringLiteral("flag"), flag}, {QStringLiteral("grouping"), 0}, {QStringLiteral("categories"), MaxRegistrationCategories}},
             &kPlainOutpatient},
            {QStringLiteral("inpatient"), InpatientRun, {}, &kPlainInpatient},
            {QStringLiteral("audited"), AuditedRun, {{QStringLiteral("mz"), QStringLiteral("1")}, {QStringLiteral("ss"), QStringLiteral("1")}},
             &kPlainInpatient},
        };

        double callMs = 0;
        // A run as the hub does it: parameter row, call, rows read, scratch rows deleted.
        const auto run = [&](const Figure &f, const Range &r) {
            const bool outpatient = f.plain == &kPlainOutpatient;
            SetStatDateRangeEx(outpatient ? ReportKey::Outpatient : ReportKey::Inpatient, r.start, QStringLiteral("00:00:00"),
                               r.stop, QStringLiteral("23:59:59"), QStringLiteral("%"), QStringLiteral("%"), QString(),
                               QString(), QStringLiteral("0"));
            QVariant id;
            callMs = elapsedMs([&] { id = db.queryValue(f.call, f.params); });
            QSqlQuery rows = outpatient ? db.open(OutpatientResult, {{QStringLiteral("flag"), flag}})
                                        : db.open(f.call == InpatientRun.text() ? InpatientWards.text() : AuditedResult.text(),
                                                  {{QStringLiteral("id"), id}});
            readAllRows(rows);
            if (outpatient)
                db.execute(DeleteScratchRows, {{QStringLiteral("flag"), flag}});
            else
                db.execute(DeleteResult, {{QStringLiteral("id"), id}});
            db.ExecSQLText(QStringLiteral("Commit"));
        };

        std::map<QString, QList<double>> runs, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Figure &f : figures) {
                for (const Range &r : ranges) {
                    const QString key = f.name + u' ' + r.name;
                    runs[key] << elapsedMs([&] { run(f, r); });
                    program[key] << callMs;
                    // The parameter row of the run is still there: the function reads the same range.
                    function[key] << psqlStatementMs(f.call, f.params);
                    db.execute(DeleteScratchRows, {{QStringLiteral("flag"), flag}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    double floor = 0;
                    for (const QString &sql : *f.plain)
                        floor += psqlStatementMs(sql, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}});
                    plain[key] << floor;
                }
            }
        }

        QTextStream out(stdout);
        out << "medical-information hub on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -22);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("run / range"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"),
                                            QStringLiteral("plain"), QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Figure &f : figures) {
            for (const Range &r : ranges) {
                const QString key = f.name + u' ' + r.name;
                const double p = median(program[key]), fn = median(function[key]), pl = median(plain[key]);
                row(key, {QString::number(median(runs[key]), 'f', 1), QString::number(p, 'f', 1), QString::number(fn, 'f', 1),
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
