// Times the finance hub's statistics on a copy of the demo hospital for a day, a month and a
// year: the whole-hospital income layout (SP_ZH_SRTJ00 "QYKS" with the hub's order, result and
// widths) and the charge-item analysis (SP_ZH_SFXMCX by item and by accounting item), three
// ways in each round:
//   program   the procedure's call within the screen's run: the parameter row written, the
//             call with bound values (the data module's one round trip with its transaction
//             and savepoint), the rows read, deleted and committed; the call is timed;
//   function  the procedure alone, sent as psql sends it (values written in), timed on the client;
//   plain     one plain query over the same charge lines computing the same figures.
// prog/func shows what the client adds, func/plain what the procedure adds.
//     bench_finance [settings file] [rounds]
#include <QSqlQuery>

#include <functional>

#include "bench_three_way.h"
#include "finance/finance_sql.h"
#include "income/income_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

using Statement = BenchStatement;

// The charge lines of both kinds booked in [:s, :e] (over the line f), `where` narrowing them.
QString chargeLines(const QString &columns, const QString &where)
{
    return QStringLiteral(
               "SELECT %1 FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 BETWEEN :s AND :e%2"
               " UNION ALL"
               " SELECT %1 FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 BETWEEN :s AND :e%2")
        .arg(columns, where);
}

// The income layout's floor: the lines summed by ordering and executing department and item.
const QString kPlainIncome =
    QStringLiteral("SELECT count(*) FROM (SELECT x.KDKS00, x.ZXKS00, x.XMLB00, x.XMBH00, sum(x.HJJE00) FROM (")
    + chargeLines(QStringLiteral("f.KDKS00, f.ZXKS00, f.XMLB00, f.XMBH00, f.HJJE00"), QString())
    + QStringLiteral(") x GROUP BY 1, 2, 3, 4) t");
// The charge items' totals with their names, note, unit and price.
const QString kPlainByItem =
    QStringLiteral("SELECT i.SFXMID, i.XMMC00, i.BZ0000, i.DW0000, i.SFJE00, t.je"
                   " FROM (SELECT x.XMBH00, sum(x.HJJE00) AS je FROM (")
    + chargeLines(QStringLiteral("f.XMBH00, f.HJJE00"), QStringLiteral(" AND f.XMLB00 = '0'"))
    + QStringLiteral(") x GROUP BY x.XMBH00) t JOIN BM_YYSFXM i ON i.SFXMID = t.XMBH00");
// The accounting items' totals with their names and codes.
const QString kPlainByAccounting =
    QStringLiteral("SELECT coalesce(i.HSXMID, 0), h.HSXMMC, h.HSXMBH, sum(x.HJJE00) FROM (")
    + chargeLines(QStringLiteral("f.XMBH00, f.HJJE00"), QStringLiteral(" AND f.XMLB00 = '0'"))
    + QStringLiteral(") x JOIN BM_YYSFXM i ON i.SFXMID = x.XMBH00 LEFT JOIN BM_YYHSXM h ON h.HSXMID = i.HSXMID"
                     " GROUP BY 1, 2, 3");

struct Figure {
    QString name;
    std::function<void(const QString &, const QString &)> run;
    std::function<Statement()> function;
    QString plain;
};

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_finance"), 7))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table;
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges = benchRanges(db);
        const QString parameterFlag = ReportKey::Income + SessionTag;
        const auto writeParameterRow = [&](const QString &start, const QString &stop) {
            writeIncomeRangeRow(db, parameterFlag, start, stop);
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
             [&] { return Statement{income_sql::IncomeRun, incomeCall}; }, kPlainIncome},
            {QStringLiteral("charge items"), chargeItems(true),
             [&] { return Statement{finance_sql::ChargeItemRun, itemCall(true)}; }, kPlainByItem},
            {QStringLiteral("accounting items"), chargeItems(false),
             [&] { return Statement{finance_sql::ChargeItemRun, itemCall(false)}; }, kPlainByAccounting}};

        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                for (const Figure &f : figures) {
                    f.run(r.start, r.stop);
                    const double program = callMs;
                    // The parameter row of the range is in place for the function alone.
                    writeParameterRow(r.start, r.stop);
                    const double function = psqlStatementMs(f.function());
                    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), f.function().params.value(QStringLiteral("flag"))}});
                    db.ExecSQLText(QStringLiteral("Commit"));
                    table.add(f.name, r, program, function, psqlStatementMs({f.plain, rangeParams(r)}));
                }
            }
        }
    });
    return bench.finish(QStringLiteral("finance hub statistics"), table);
}
