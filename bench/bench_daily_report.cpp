// Times the director's daily report on a copy of the demo hospital: the comprehensive
// indicators of a day, a month and a year as the panel loads them, and the outpatient
// statistics run as page 1 runs it, each beside two floors of the same statements, round-robin:
//   psql    each statement sent as psql sends it (a simple query with the values written in as
//           literals, every row fetched), timed on the client: what any client must spend;
//   server  the statements' execution inside the server (EXPLAIN ANALYZE), a lower floor.
// The ratio program / psql shows what the client adds. The cold cases delete the stored days of
// a year (two years) first, so the panel computes them, beside the floor of a year's income
// summed straight from the fee lines.
//     bench_daily_report [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it); the copy is
// made through its administrator and dropped at the end.
#include <QApplication>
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
#include "platform/fonts.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "session/message_service.h"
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    useChineseApplicationFont();
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;

    // The cold cases delete stored days: they run on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_copy");
    if (!copyBenchDatabase(env, copy))
        return 2;
    const auto dropCopy = [&] { dropBenchDatabase(copy); };

    // The new-high notices are part of the load, not errors.
    CountingPresenter presenter(false);
    setMessagePresenter(&presenter);
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    const ConnectionSettings cs = benchSchemaUser(env, copy);
    SessionTag = db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString().rightJustified(4, u'0');
    CurUserId = QStringLiteral("1001");

    auto dayBack = [&db](int days) {
        return db.queryValue(QStringLiteral("SELECT to_char(current_date - CAST(:n AS integer), 'YYYYMMDD')"),
                             {{QStringLiteral("n"), days}}).toString();
    };
    const QString yesterday = dayBack(1);
    struct Range { QString name, start, stop; };
    const QList<Range> ranges{{QStringLiteral("indicators, a day"), yesterday, yesterday},
                              {QStringLiteral("indicators, 30 days"), dayBack(30), yesterday},
                              {QStringLiteral("indicators, a year"), dayBack(365), yesterday},
                              {QStringLiteral("indicators, today"), dayBack(0), dayBack(0)}};

    IndicatorPanel panel;
    OutpatientPage outpatient;
    // Per figure: the program's times and the two floors' (see the top of the file).
    std::map<QString, QList<double>> client, psql, server;
    const QString runFlag = QStringLiteral("S_MZZHCX") + SessionTag;
    const QString parameterFlag = ReportKey::Outpatient + SessionTag;
    const Statement begin{QStringLiteral("BEGIN"), {}}, commit{QStringLiteral("COMMIT"), {}};
    const auto floors = [&](const QString &name, const QList<Statement> &statements) {
        psql[name] << psqlMs(statements);
        server[name] << serverMs(statements);
    };

    for (int round = 0; round < rounds; ++round) {
        for (const Range &r : ranges) {
            client[r.name] << elapsedMs([&] { panel.LoadComprehensiveReport(r.start, r.stop); });
            // the panel's statement: the indicators with the new highs of the range
            const SqlParams days{{QStringLiteral("start"), r.start}, {QStringLiteral("stop"), r.stop}};
            const QList<Statement> statements{{daily_report_sql::IndicatorsAndHighs, days}};
            floors(r.name, statements);
            // The same statements through the data module alone: what the panel's fields and
            // notice add is the difference to the figure above.
            const QString direct = r.name + QStringLiteral(", statements only");
            client[direct] << elapsedMs([&] {
                for (const Statement &st : statements) {
                    QSqlQuery q = db.open(st.sql, st.params);
                    const int columns = q.record().count();
                    while (q.next())
                        for (int i = 0; i < columns; ++i)
                            q.value(i);
                }
            });
            floors(direct, statements);
        }
        // Cold: the stored days of the range deleted first, so the panel computes and stores
        // them; the floor sums the same range's income straight from the fee lines.
        for (const auto &[name, years] : {std::pair{QStringLiteral("cold store, a year"), 1},
                                          std::pair{QStringLiteral("cold store, two years"), 2}}) {
            const QString start = dayBack(365 * years), stop = dayBack(2);
            const SqlParams span{{QStringLiteral("s"), start}, {QStringLiteral("e"), stop}};
            db.execute(QStringLiteral("DELETE FROM ZH_RB_DAY WHERE yyid00 = '0' AND tjrq00 BETWEEN :s AND :e"), span);
            db.ExecSQLText(QStringLiteral("Commit"));
            client[name] << elapsedMs([&] { panel.LoadComprehensiveReport(start, stop); });
            floors(name, {{QStringLiteral(
                               "SELECT d, sum(je) FROM ("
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
            client[name] << elapsedMs([&] { outpatient.LoadOutpatientReport(yesterday, yesterday); });
            // The run's own statements, as the page sends them: the parameter row replaced and
            // committed, then the procedure, its rows read and deleted, and the commit.
            const SqlParams runFlagParam{{QStringLiteral("flag"), runFlag}};
            const QString campus = db.queryValue(QStringLiteral("SELECT TEMP90 FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 = :f"),
                                                 {{QStringLiteral("f"), parameterFlag}}).toString();
            floors(name, {begin,
                          {kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), parameterFlag}}},
                          {kit_sql::InsertParameterRowEx,
                           {{QStringLiteral("flag"), parameterFlag}, {QStringLiteral("startd"), yesterday},
                            {QStringLiteral("stopda"), yesterday}, {QStringLiteral("startt"), QStringLiteral("00:00:00")},
                            {QStringLiteral("stopti"), QStringLiteral("23:59:59")}, {QStringLiteral("YYID00"), campus},
                            {QStringLiteral("BRYBLB"), QStringLiteral("%")}, {QStringLiteral("TJBMBH"), QStringLiteral("0")}}},
                          commit,
                          begin,
                          {daily_report_sql::OutpatientRun, {{QStringLiteral("flag"), runFlag}, {QStringLiteral("grouping"), grouping}}},
                          {daily_report_sql::OutpatientResult, runFlagParam},
                          {kit_sql::DeleteFlagRows, runFlagParam},
                          commit});
        }
    }

    QTextStream out(stdout);
    out << "daily report on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
    const auto row = [&out](const QString &figure, const QStringList &cells) {
        QString line = QStringLiteral("%1").arg(figure, -40);
        for (const QString &cell : cells)
            line += QStringLiteral(" %1").arg(cell, 9);
        out << line << '\n';
    };
    row(QStringLiteral("figure"), {QStringLiteral("program"), QStringLiteral("psql"), QStringLiteral("server"),
                                   QStringLiteral("/psql"), QStringLiteral("/server")});
    for (const auto &[name, times] : client) {
        const double c = median(times), p = median(psql[name]), s = median(server[name]);
        row(name, {QString::number(c, 'f', 1), QString::number(p, 'f', 1), QString::number(s, 'f', 1),
                   QString::number(p > 0 ? c / p : 0, 'f', 2), QString::number(s > 0 ? c / s : 0, 'f', 2)});
    }
    if (presenter.errors)
        out << presenter.errors << " errors were shown (see standard error)\n";
    db.closeAll();
    dropCopy();
    return presenter.errors ? 1 : 0;
}
