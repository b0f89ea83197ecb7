// Times the drug top-N ranking, the top-ten doctors of its first drug and the special-drug
// ranking procedure on a copy of the demo hospital for 30 days and a year, round-robin:
//   program   the screen's statement through the data module, every row read;
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     a plain query over the same rows: the charged lines of the range summed by drug
//             (for the doctors: the drug's lines by doctor), the floor of any ranking over them.
// program/function shows what the client adds, function/plain what the ranking adds to reading
// the rows.
//     bench_special_drugs [settings file] [rounds]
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

// The charged lines of the range, read from the prescription tables without the view's names.
const QString kLines = QStringLiteral(
    " FROM (SELECT a.YPNM00, b.YSGZH0, a.YPZSL0 AS q, a.YPJE00 AS amt FROM YF_MZCFMX a JOIN YF_MZCF00 b ON b.CFLSH0 = a.CFLSH0"
    "        WHERE b.JZRQ00 BETWEEN :s AND :e AND b.CFZT00 NOT IN ('0', '9')"
    "       UNION ALL SELECT a.YPNM00, b.YSGZH0, a.YPZSL0, a.YPJE00 FROM YF_ZYCFMX a JOIN YF_ZYCF00 b ON b.CFLSH0 = a.CFLSH0"
    "        WHERE b.JZRQ00 BETWEEN :s AND :e AND b.CFZT00 NOT IN ('0', '9')"
    "       UNION ALL SELECT a.YPNM00, a.YSGZH0, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2) FROM YF_YZYPSQ a"
    "        WHERE a.JZRQ00 BETWEEN :s AND :e AND a.QLZT00 = '2') l");
const QString kPlainDrugs = QStringLiteral("SELECT l.YPNM00, sum(l.amt), sum(l.q)") + kLines + QStringLiteral(" GROUP BY l.YPNM00");
const QString kPlainDoctors =
    QStringLiteral("SELECT l.YSGZH0, sum(l.amt), sum(l.q)") + kLines + QStringLiteral(" WHERE l.YPNM00 = :d GROUP BY l.YSGZH0");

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
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_special_drugs");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        struct Range { QString name, start, stop; };
        const QString today = benchDayBack(db, 0);
        const QList<Range> ranges{{QStringLiteral("30 days"), benchDayBack(db, 29), today},
                                  {QStringLiteral("a year"), benchDayBack(db, 364), today}};
        const QString flag = StatFlag(QStringLiteral("SUMYPSH"));
        const QString rangeFlag = StatFlag(ReportKey::Income);

        // run -> range -> times
        std::map<QString, std::map<QString, QList<double>>> program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                const SqlParams range{{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
                const SqlParams top = topParams(r.start, r.stop);
                QVariant firstDrug;
                program[QStringLiteral("top-N")][r.name] << elapsedMs([&] {
                    QSqlQuery q = db.open(drugs_sql::TopDrugsByCharging, top);
                    if (q.next())
                        firstDrug = q.value(1);
                    readAllRows(q);
                });
                function[QStringLiteral("top-N")][r.name] << psqlStatementMs({drugs_sql::TopDrugsByCharging, top});
                plain[QStringLiteral("top-N")][r.name] << psqlStatementMs({kPlainDrugs, range});

                const SqlParams doctors = doctorParams(r.start, r.stop, firstDrug);
                program[QStringLiteral("top-ten")][r.name] << elapsedMs([&] {
                    QSqlQuery q = db.open(drugs_sql::TopDoctorsByCharging, doctors);
                    readAllRows(q);
                });
                function[QStringLiteral("top-ten")][r.name] << psqlStatementMs({drugs_sql::TopDoctorsByCharging, doctors});
                plain[QStringLiteral("top-ten")][r.name]
                    << psqlStatementMs({kPlainDoctors, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop},
                                                        {QStringLiteral("d"), firstDrug}}});

                // The special-drug procedure reads its range from the session's "SUMSR" row.
                db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), rangeFlag}});
                db.execute(kit_sql::InsertParameterRow, {{QStringLiteral("flag"), rangeFlag},
                                                         {QStringLiteral("startd"), r.start},
                                                         {QStringLiteral("stopda"), r.stop}});
                db.ExecSQLText(QStringLiteral("Commit"));
                program[QStringLiteral("special")][r.name] << elapsedMs([&] {
                    db.queryValue(drugs_sql::SpecialDrugRankingProcedure, specialParams(flag));
                    db.ExecSQLText(QStringLiteral("Commit"));
                });
                function[QStringLiteral("special")][r.name]
                    << psqlStatementMs({drugs_sql::SpecialDrugRankingProcedure, specialParams(flag)});
                plain[QStringLiteral("special")][r.name] << psqlStatementMs({kPlainDrugs, range});
            }
        }
        QTextStream out(stdout);
        out << "drug rankings on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        out << qSetFieldWidth(10) << "run" << "range" << "program" << "function" << "plain" << "prog/func" << "func/plain"
            << qSetFieldWidth(0) << '\n';
        for (const QString &run : {QStringLiteral("top-N"), QStringLiteral("top-ten"), QStringLiteral("special")}) {
            for (const Range &r : ranges) {
                const double p = median(program[run][r.name]), f = median(function[run][r.name]),
                             l = median(plain[run][r.name]);
                out << qSetFieldWidth(10) << run << r.name << QString::number(p, 'f', 1) << QString::number(f, 'f', 1)
                    << QString::number(l, 'f', 1) << QString::number(f > 0 ? p / f : 0, 'f', 2)
                    << QString::number(l > 0 ? f / l : 0, 'f', 2) << qSetFieldWidth(0) << '\n';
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
