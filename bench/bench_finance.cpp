// Times the finance hub's statistics on a copy of the demo hospital for a month and a year: the
// whole-hospital income layout (SP_ZH_SRTJ00 "QYKS" with the hub's order, result and widths) and
// the charge-item analysis (SP_ZH_SFXMCX by item and by accounting item), each three ways,
// round-robin:
//   run       the screen's own statements through the data module: the parameter row, the
//             procedure with bound values, its rows read (and measured), deleted and committed;
//   program   the procedure's call within that run, as the program sends it;
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     a plain query summing the same charge lines by the same groups: the floor.
// program/function shows what the client adds, function/plain what the procedure adds.
//     bench_finance [settings file] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <functional>
#include <map>

#include "bench_settings.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "finance/finance_sql.h"
#include "income/income_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

using Statement = BenchStatement;

// The charge lines of both kinds in [:s, :e] summed by `groups` (over the line f), the floor.
QString plainSums(const QString &groups, const QString &where)
{
    return QStringLiteral(
               "SELECT count(*) FROM ("
               " SELECT %1, sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
               "  WHERE b.CZRQ00 BETWEEN :s AND :e%2 GROUP BY %1"
               " UNION ALL"
               " SELECT %1, sum(f.HJJE00) FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
               "  WHERE b.CZRQ00 BETWEEN :s AND :e%2 GROUP BY %1) x")
        .arg(groups, where);
}

struct Figure {
    QString name;
    std::function<void(const QString &, const QString &)> run;
    std::function<Statement()> function;
    QString plain;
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
    const QString copy = QStringLiteral("qv_bench_finance");
    if (!copyBenchDatabase(env, copy))
        return 2;

    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    int failures = 0;
    try {
        tagBenchSession(db);
        const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
        const QString yesterday = dayBack(1);
        struct Range { QString name, start, stop; };
        const QList<Range> ranges{{QStringLiteral("a month"), dayBack(30), yesterday},
                                  {QStringLiteral("a year"), dayBack(365), yesterday}};

        const QString parameterFlag = ReportKey::Income + SessionTag;
        const auto writeParameterRow = [&](const QString &start, const QString &stop) {
            db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), parameterFlag}});
            db.execute(kit_sql::InsertParameterRowEx,
                       {{QStringLiteral("flag"), parameterFlag}, {QStringLiteral("startd"), start}, {QStringLiteral("stopda"), stop},
                        {QStringLiteral("startt"), QStringLiteral("00:00:00")}, {QStringLiteral("stopti"), QStringLiteral("23:59:59")},
                        {QStringLiteral("YYID00"), QStringLiteral("%")}, {QStringLiteral("BRYBLB"), QStringLiteral("%")},
                        {QStringLiteral("TJBMBH"), QStringLiteral("0")}});
            db.ExecSQLText(QStringLiteral("Commit"));
        };

        double callMs = 0;
        const QString incomeFlag = QStringLiteral("S_ZHSRTJZY") + SessionTag;
        const SqlParams incomeCall{{QStringLiteral("flag"), incomeFlag}, {QStringLiteral("code"), QStringLiteral("QYKS")},
                                   {QStringLiteral("order"), QStringLiteral("1")}};
        const auto hubIncome = [&](const QString &start, const QString &stop) {
            writeParameterRow(start, stop);
            const SqlParams flag{{QStringLiteral("flag"), incomeFlag}};
            callMs = elapsedMs([&] { db.execute(income_sql::IncomeRun, incomeCall); });
            QSqlQuery rows = db.open(income_sql::incomeResultText(200, true, QStringLiteral("BMBH01, BMBH00, TEMP199")), flag);
            readAllRows(rows);
            QSqlQuery widths = db.open(income_sql::incomeWidthText(200), flag);
            readAllRows(widths);
            db.execute(kit_sql::DeleteFlagRows, flag);
            db.ExecSQLText(QStringLiteral("Commit"));
        };
        const QString itemFlag = QStringLiteral("SUMYPSH") + SessionTag;
        const auto itemCall = [&](bool byItem) {
            return SqlParams{{QStringLiteral("flag"), itemFlag}, {QStringLiteral("sfxmid"), QStringLiteral("0")},
                             {QStringLiteral("dj"), QStringLiteral("0")},
                             {QStringLiteral("sfxmbz"), byItem ? QStringLiteral("0") : QStringLiteral("1")},
                             {QStringLiteral("je"), QStringLiteral("0")}, {QStringLiteral("fbbh"), QStringLiteral("0")},
                             {QStringLiteral("hsxmid"), QStringLiteral("0")}, {QStringLiteral("mzzy"), QStringLiteral("Z")}};
        };
        const auto chargeItems = [&](bool byItem) {
            return [&, byItem](const QString &start, const QString &stop) {
                writeParameterRow(start, stop);
                const SqlParams flag{{QStringLiteral("flag"), itemFlag}};
                callMs = elapsedMs([&] { db.execute(finance_sql::ChargeItemRun, itemCall(byItem)); });
                QSqlQuery rows = db.open(finance_sql::ChargeItemTotals, flag);
                readAllRows(rows);
                db.execute(kit_sql::DeleteFlagRows, flag);
                db.ExecSQLText(QStringLiteral("Commit"));
            };
        };

        const QList<Figure> figures{
            {QStringLiteral("whole-hospital income"), hubIncome,
             [&] { return Statement{income_sql::IncomeRun, incomeCall}; },
             plainSums(QStringLiteral("f.KDKS00, f.ZXKS00, f.XMLB00, f.XMBH00"), QString())},
            {QStringLiteral("charge items by item"), chargeItems(true),
             [&] { return Statement{finance_sql::ChargeItemRun, itemCall(true)}; },
             plainSums(QStringLiteral("f.XMBH00"), QStringLiteral(" AND f.XMLB00 = '0'"))},
            {QStringLiteral("charge items by accounting item"), chargeItems(false),
             [&] { return Statement{finance_sql::ChargeItemRun, itemCall(false)}; },
             plainSums(QStringLiteral("f.XMBH00"), QStringLiteral(" AND f.XMLB00 = '0'"))}};

        std::map<QString, QList<double>> run, program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Range &r : ranges) {
                for (const Figure &f : figures) {
                    const QString name = f.name + QStringLiteral(", ") + r.name;
                    run[name] << elapsedMs([&] { f.run(r.start, r.stop); });
                    program[name] << callMs;
                    // The parameter row of the range is in place for the function alone.
                    writeParameterRow(r.start, r.stop);
                    function[name] << psqlStatementMs(f.function());
                    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), f.function().params.value(QStringLiteral("flag"))}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    plain[name] << psqlStatementMs({f.plain, {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}}});
                }
            }
        }

        QTextStream out(stdout);
        out << "finance hub statistics on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -42);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("figure"), {QStringLiteral("run"), QStringLiteral("program"), QStringLiteral("function"),
                                       QStringLiteral("plain"), QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Range &r : ranges) {
            for (const Figure &f : figures) {
                const QString name = f.name + QStringLiteral(", ") + r.name;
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
