// Times the material pages' queries of the director's daily report on a copy of the demo
// hospital for a month and a year: the medical materials issued to the departments (page 9,
// both check boxes: the drug stores' class-3 issues and the material charge items of
// outpatients and inpatients) and the materials used on patients (page 10), three ways,
// round-robin:
//   program   the screen's statement through the data module with bound values, every row read;
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     plain queries over the same rows: the ledger's issues and the material fee lines of
//             the range, each read once (the floor of any query over these rows).
// program/function shows what the client adds, function/plain what the query adds to reading
// the rows.
//     bench_material [settings file] [rounds]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"

namespace {

const QStringList kPlainIssues{
    QStringLiteral("SELECT count(*), sum(FCSL00) FROM YK_YPMXZ0 WHERE JZXZ00 = 'C' AND LBBH00 = '3' AND JZRQ00 BETWEEN :s AND :e"),
    QStringLiteral("SELECT count(*), sum(b.XMSL00) FROM SF_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
                   " WHERE b.XMLB00 = '0' AND a.BMGZID = '1' AND b.ZXRQ00 BETWEEN :s AND :e"),
    QStringLiteral("SELECT count(*), sum(b.XMSL00) FROM ZY_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
                   " WHERE b.XMLB00 = '0' AND a.BMGZID = '1' AND b.ZXRQ00 BETWEEN :s AND :e")};
const QStringList kPlainUse{
    QStringLiteral("SELECT count(*), sum(b.HJJE00) FROM SF_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
                   " WHERE b.XMLB00 = '0' AND a.BMGZID = '1' AND b.CZRQ00 BETWEEN :s AND :e"),
    QStringLiteral("SELECT count(*), sum(b.HJJE00) FROM ZY_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
                   " WHERE b.XMLB00 = '0' AND a.BMGZID = '1' AND b.CZRQ00 BETWEEN :s AND :e")};

struct Query {
    QString name;
    QString sql;
    SqlParams (*params)(const QString &, const QString &);
    QStringList plain;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_material");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    CountingPresenter presenter;
    setMessagePresenter(&presenter);
    int failures = 0;
    try {
        const QString today = benchDayBack(db, 0);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a month"), benchDayBack(db, 29), today},
                                  {QStringLiteral("a year"), benchDayBack(db, 364), today}};
        const QList<Query> queries{
            {QStringLiteral("page 9, medical issues"), daily_report_sql::MaterialIssuesMedical,
             [](const QString &s, const QString &e) {
                 return SqlParams{{QStringLiteral("start"), s}, {QStringLiteral("stop"), e}, {QStringLiteral("dept"), QString()},
                                  {QStringLiteral("mz"), QStringLiteral("1")}, {QStringLiteral("zy"), QStringLiteral("1")}};
             },
             kPlainIssues},
            {QStringLiteral("page 10, material use"), daily_report_sql::MaterialUse,
             [](const QString &s, const QString &e) {
                 return SqlParams{{QStringLiteral("start"), s}, {QStringLiteral("stop"), e}, {QStringLiteral("item"), QString()},
                                  {QStringLiteral("mz"), QStringLiteral("1")}, {QStringLiteral("zy"), QStringLiteral("1")}};
             },
             kPlainUse}};

        std::map<QString, QList<double>> program, function, plain;
        std::map<QString, int> rows;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                for (const Query &q : queries) {
                    const QString name = q.name + QStringLiteral(", ") + r.name;
                    const SqlParams params = q.params(r.start, r.stop);
                    program[name] << elapsedMs([&] {
                        QSqlQuery result = db.open(q.sql, params);
                        int n = 0;
                        while (result.next()) {
                            for (int c = 0; c < result.record().count(); ++c)
                                result.value(c);
                            ++n;
                        }
                        rows[name] = n;
                    });
                    function[name] << psqlStatementMs(q.sql, params);
                    double floor = 0;
                    for (const QString &sql : q.plain)
                        floor += psqlStatementMs(sql, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}});
                    plain[name] << floor;
                }
            }
        }

        QTextStream out(stdout);
        out << "material pages on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto line = [&out](const QString &figure, const QStringList &cells) {
            QString text = QStringLiteral("%1").arg(figure, -36);
            for (const QString &cell : cells)
                text += QStringLiteral(" %1").arg(cell, 10);
            out << text << '\n';
        };
        line(QStringLiteral("query"), {QStringLiteral("rows"), QStringLiteral("program"), QStringLiteral("function"),
                                       QStringLiteral("plain"), QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            for (const Query &q : queries) {
                const QString name = q.name + QStringLiteral(", ") + r.name;
                const double p = median(program[name]), fn = median(function[name]), pl = median(plain[name]);
                line(name, {QString::number(rows[name]), QString::number(p, 'f', 1), QString::number(fn, 'f', 1),
                            QString::number(pl, 'f', 1), QString::number(fn > 0 ? p / fn : 0, 'f', 2),
                            QString::number(pl > 0 ? fn / pl : 0, 'f', 2)});
            }
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    setMessagePresenter(nullptr);
    db.closeAll();
    dropBenchDatabase(copy);
    return failures + presenter.errors ? 1 : 0;
}
