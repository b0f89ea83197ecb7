// Times the director's daily report on a copy of the demo hospital: the comprehensive
// indicators of a day, a month and a year as the panel loads them, and the outpatient
// statistics run as page 1 runs it, each beside two floors of the same statements, round-robin:
//   psql    each statement sent as psql sends it (a simple query with the values written in as
//           literals, every row fetched), timed on the client: what any client must spend;
//   server  the statements' execution inside the server (EXPLAIN ANALYZE), a lower floor.
// The ratio program / psql shows what the client adds. The cold cases delete the stored days of
// a year (two years) first, so the panel computes them, beside the floor of a year's income
// summed straight from the fee lines: the report's days alone, as a change forgets them from
// its day on while the income statistics' day store keeps its other days (the range stored
// there first, untimed, as an income statistic over it would have), and once with that
// store's days of the year forgotten too (a range never asked for by any statistic).
// The outpatient runs come after the cold cases: each grouping runs once untimed first, and the
// program and the psql floor take turns at going first, so that neither side pays alone for what
// the cold cases left behind (pages, plans, the grid's columns of a new grouping).
//     bench_daily_report [settings file] [rounds]
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>

#include "bench_settings.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/outpatient_report.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

// One statement of a floor: its text and values.
using Statement = BenchStatement;

// The statement as psql would send it: the values written in as literals.
QString literalText(const Statement &st)
{
    return BoundStatementText(*frmDB()->hisDb().driver(), st.sql, st.params);
}

// Server time of one statement, from EXPLAIN ANALYZE's "Execution Time".
double serverMs(const Statement &st)
{
    QSqlQuery q(frmDB()->hisDb());
    if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF) ") + literalText(st)))
        return -1;
    static const QRegularExpression execution(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    while (q.next()) {
        const auto m = execution.match(q.value(0).toString());
        if (m.hasMatch())
            return m.captured(1).toDouble();
    }
    return -1;
}

// Client time of the statements sent as psql sends them, one simple query each, every row
// fetched and every value read as text (psql prints them).
double psqlMs(const QList<Statement> &statements)
{
    QList<QString> texts;
    for (const Statement &st : statements)
        texts << (st.params.isEmpty() ? st.sql : literalText(st));
    QElapsedTimer t;
    t.start();
    for (const QString &text : texts) {
        QSqlQuery q(frmDB()->hisDb());
        if (!q.exec(text)) {
            QTextStream(stderr) << "floor statement failed: " << q.lastError().text() << '\n';
            return -1;
        }
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                q.value(i);
    }
    return t.nsecsElapsed() / 1e6;
}

double serverMs(const QList<Statement> &statements)
{
    double sum = 0;
    for (const Statement &st : statements)
        if (!st.sql.startsWith(u"BEGIN") && !st.sql.startsWith(u"COMMIT"))
            sum += serverMs(st);
    return sum;
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The cold cases delete stored days: they run on a copy, never on the demo itself. The
    // new-high notices are part of the load, not errors.
    BenchRun bench(false);
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_copy"), 5))
        return 2;
    TfrmDB &db = bench.db;
    SessionTag = db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString().rightJustified(4, u'0');

    const auto dayBack = [&db](int days) { return benchDayBack(db, days); };
    const QString yesterday = dayBack(1);
    struct Range { QString name, start, stop; };
    const QList<Range> ranges{{QStringLiteral("indicators, a day"), yesterday, yesterday},
                              {QStringLiteral("indicators, 30 days"), dayBack(30), yesterday},
                              {QStringLiteral("indicators, a year"), dayBack(365), yesterday},
                              {QStringLiteral("indicators, today"), dayBack(0), dayBack(0)}};

    IndicatorPanel panel;
    OutpatientPage outpatient;
    // Per figure: the program's times and the two floors' (see the top of the file).
    FloorTable table({QStringLiteral("psql"), QStringLiteral("server")});
    const QString runFlag = QStringLiteral("S_MZZHCX") + SessionTag;
    const QString parameterFlag = ReportKey::Outpatient + SessionTag;
    const Statement begin{QStringLiteral("BEGIN"), {}}, commit{QStringLiteral("COMMIT"), {}};
    const auto add = [&](const QString &name, double program, const QList<Statement> &statements) {
        table.add(name, program, {psqlMs(statements), serverMs(statements)});
    };

    bench.attempt([&] {
        for (int round = 0; round < bench.rounds; ++round) {
            for (const Range &r : ranges) {
                const double program = elapsedMs([&] { panel.LoadComprehensiveReport(r.start, r.stop); });
                // the panel's statement: the indicators with the new highs of the range
                const SqlParams days{{QStringLiteral("start"), r.start}, {QStringLiteral("stop"), r.stop}};
                const QList<Statement> statements{{daily_report_sql::IndicatorsAndHighs, days}};
                add(r.name, program, statements);
                // The same statements through the data module alone: what the panel's fields and
                // notice add is the difference to the figure above.
                double direct = 0;
                for (const Statement &st : statements)
                    direct += dataModuleMs(db, st.sql, st.params);
                add(r.name + QStringLiteral(", statements only"), direct, statements);
            }
            // Cold: the stored days of the range deleted first, so the panel computes and stores
            // them; the floor sums the same range's income straight from the fee lines.
            struct Cold { QString name; int years; bool incomeDays; };
            for (const Cold &c : {Cold{QStringLiteral("cold store, a year"), 1, false},
                                  Cold{QStringLiteral("cold store, two years"), 2, false},
                                  Cold{QStringLiteral("cold store, a year, income days too"), 1, true}}) {
                const QString &name = c.name;
                const QString start = dayBack(365 * c.years), stop = dayBack(2);
                const SqlParams span{{QStringLiteral("s"), start}, {QStringLiteral("e"), stop}};
                if (!c.incomeDays)
                    db.execute(QStringLiteral("SELECT ZH_SRDAY_ENSURE(:s, :e, 'F')"), span);
                db.execute(QStringLiteral("DELETE FROM ZH_RB_DAY WHERE yyid00 = '0' AND tjrq00 BETWEEN :s AND :e"), span);
                if (c.incomeDays) {
                    db.execute(QStringLiteral("DELETE FROM ZH_SRDAY_DONE WHERE RQ BETWEEN :s AND :e"), span);
                    db.execute(QStringLiteral("DELETE FROM ZH_SRMONTH_DONE WHERE YM BETWEEN left(:s, 6) AND left(:e, 6)"), span);
                }
                db.ExecSQLText(QStringLiteral("Commit"));
                const double program = elapsedMs([&] { panel.LoadComprehensiveReport(start, stop); });
                add(name, program,
                    {{QStringLiteral("SELECT d, sum(je) FROM ("
                                     "  SELECT b.CZRQ00 AS d, f.HJJE00 AS je FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                                     "   WHERE b.CZRQ00 BETWEEN :s AND :e"
                                     "  UNION ALL"
                                     "  SELECT b.CZRQ00, f.HJJE00 FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
                                     "   WHERE b.CZRQ00 BETWEEN :s AND :e) x GROUP BY d"),
                      span}});
            }
            for (int grouping : {0, 1}) {
                const QString name = QStringLiteral("outpatient run, a day, grouping %1").arg(grouping);
                outpatient.run().setGrouping(grouping);
                outpatient.run().setRebuildPending(true);
                outpatient.LoadOutpatientReport(yesterday, yesterday);  // untimed: see the top of the file
                outpatient.run().setRebuildPending(true);
                // The run's own statements, as the page sends them: the session check, the
                // parameter row replaced and committed, the category list for the columns of the
                // new grouping, then the procedure, its rows read and deleted, and the commit.
                const SqlParams runFlagParam{{QStringLiteral("flag"), runFlag}};
                const QString campus = db.queryValue(QStringLiteral("SELECT TEMP90 FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 = :f"),
                                                     {{QStringLiteral("f"), parameterFlag}}).toString();
                const QList<Statement> statements{
                    {kit_sql::BackendPid, {}},
                    begin,
                    {kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), parameterFlag}}},
                    {kit_sql::InsertParameterRowEx,
                     {{QStringLiteral("flag"), parameterFlag}, {QStringLiteral("startd"), yesterday},
                      {QStringLiteral("stopda"), yesterday}, {QStringLiteral("startt"), QStringLiteral("00:00:00")},
                      {QStringLiteral("stopti"), QStringLiteral("23:59:59")}, {QStringLiteral("YYID00"), campus},
                      {QStringLiteral("BRYBLB"), QStringLiteral("%")}, {QStringLiteral("TJBMBH"), QStringLiteral("0")}}},
                    commit,
                    {daily_report_sql::OutpatientCategories, {}},
                    begin,
                    {daily_report_sql::OutpatientRun, {{QStringLiteral("flag"), runFlag}, {QStringLiteral("grouping"), grouping}}},
                    {daily_report_sql::OutpatientResult, runFlagParam},
                    {kit_sql::DeleteFlagRows, runFlagParam},
                    commit};
                // the floor's run first in every other round
                const bool floorFirst = round % 2 == 1;
                const double psqlBefore = floorFirst ? psqlMs(statements) : 0;
                const double program = elapsedMs([&] { outpatient.LoadOutpatientReport(yesterday, yesterday); });
                const double psql = floorFirst ? psqlBefore : psqlMs(statements);
                table.add(name, program, {psql, serverMs(statements)});
            }
        }
    });
    return bench.finish(QStringLiteral("daily report"), table);
}
