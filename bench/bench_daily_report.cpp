// Times the director's daily report on a copy of the demo hospital: the comprehensive
// indicators of a day, a month and a year as the panel loads them, and the outpatient
// statistics run as page 1 runs it, each beside the same database function timed inside the
// server (EXPLAIN ANALYZE), round-robin, so the ratio program / floor shows what the client
// adds. The cold cases delete the stored days of a year (two years) first, so the panel
// computes them, beside the floor of a year's income summed straight from the fee lines.
//     bench_daily_report [settings file] [rounds]
// The settings file defaults to the demo cluster's (scripts/db start writes it); the copy is
// made through its administrator and dropped at the end.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>

#include "daily_report/indicator_panel.h"
#include "daily_report/outpatient_report.h"
#include "platform/fonts.h"
#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

QMap<QString, QString> readSettings(const QString &path)
{
    QMap<QString, QString> values;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

// Server time of one statement, from EXPLAIN ANALYZE's "Execution Time". EXPLAIN cannot be
// prepared, so the values go in as literals quoted by the driver.
double serverMs(QString sql, const SqlParams &params)
{
    QSqlDatabase db = frmDB()->hisDb();
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        sql.replace(u':' + it.key(), db.driver()->formatValue(field));
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF) ") + sql))
        return -1;
    static const QRegularExpression execution(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    while (q.next()) {
        const auto m = execution.match(q.value(0).toString());
        if (m.hasMatch())
            return m.captured(1).toDouble();
    }
    return -1;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Answers every box at once, so nothing waits for a user; errors are counted. The new-high
// notices are part of the load and are not errors.
class CountingPresenter : public MessagePresenter {
public:
    QMessageBox::StandardButton present(const MessageRequest &request) override
    {
        if (request.kind == MessageKind::ErrorDialog || request.icon == QMessageBox::Critical) {
            ++errors;
            QTextStream(stderr) << "error: " << request.text << '\n';
        }
        return QMessageBox::Ok;
    }
    int errors = 0;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    useChineseApplicationFont();
    const QString settingsPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                          : QStringLiteral("/var/tmp/quorvane-demo-%1/demo.env").arg(qEnvironmentVariable("USER", QStringLiteral("root")));
    const int rounds = argc > 2 ? qMax(1, atoi(argv[2])) : 5;
    const QMap<QString, QString> env = readSettings(settingsPath);
    if (env.isEmpty()) {
        QTextStream(stderr) << "no settings in " << settingsPath << " (start the demo cluster with scripts/db start)\n";
        return 2;
    }

    // The cold cases delete stored days: they run on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_copy");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
        admin.setHostName(env.value(QStringLiteral("PGHOST")));
        admin.setPort(env.value(QStringLiteral("PGPORT")).toInt());
        admin.setUserName(env.value(QStringLiteral("PGUSER")));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            QTextStream(stderr) << "cannot connect as administrator: " << admin.lastError().text() << '\n';
            return 2;
        }
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE \"%2\"").arg(copy, QString(source).replace(u'"', QStringLiteral("\"\""))))) {
            QTextStream(stderr) << "cannot copy " << source << ": " << q.lastError().text() << '\n';
            return 2;
        }
    }
    const auto dropCopy = [&] {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);
    };

    CountingPresenter presenter;
    setMessagePresenter(&presenter);
    TfrmDB db;
    ConnectionSettings cs;
    cs.host = env.value(QStringLiteral("PGHOST"));
    cs.port = env.value(QStringLiteral("PGPORT")).toInt();
    cs.database = copy;
    cs.user = env.value(QStringLiteral("QV_SCHEMA_USER"));
    cs.password = env.value(QStringLiteral("QV_SCHEMA_PASSWORD"));
    try {
        db.openHisDb(cs);
    } catch (const DbError &e) {
        QTextStream(stderr) << "cannot connect: " << e.message() << '\n';
        dropCopy();
        return 2;
    }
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
    std::map<QString, QList<double>> client, server;
    const QString runFlag = QStringLiteral("S_MZZHCX") + SessionTag;

    for (int round = 0; round < rounds; ++round) {
        for (const Range &r : ranges) {
            client[r.name] << elapsedMs([&] { panel.LoadComprehensiveReport(r.start, r.stop); });
            // the panel's statements: the indicators and the three new-high queries
            const SqlParams days{{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
            const SqlParams months{{QStringLiteral("s"), r.start.left(6)}, {QStringLiteral("e"), r.stop.left(6)}};
            server[r.name] << serverMs(QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX(:s, :e)"), days)
                    + serverMs(QStringLiteral("SELECT * FROM vw_zh_max000 WHERE tjrq00 BETWEEN :s AND :e"), days)
                    + serverMs(QStringLiteral("SELECT * FROM vw_zh_zmax00 WHERE TJKSRQ >= :s AND TJJSRQ <= :e"), days)
                    + serverMs(QStringLiteral("SELECT * FROM vw_zh_ymax00 WHERE tjrq00 BETWEEN :s AND :e"), months);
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
            server[name] << elapsedMs([&] {
                QSqlQuery q = db.open(QStringLiteral(
                    "SELECT d, sum(je) FROM ("
                    "  SELECT b.CZRQ00 AS d, f.HJJE00 AS je FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                    "   WHERE b.CZRQ00 BETWEEN :s AND :e"
                    "  UNION ALL"
                    "  SELECT b.CZRQ00, f.HJJE00 FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
                    "   WHERE b.CZRQ00 BETWEEN :s AND :e) x GROUP BY d"), span);
                while (q.next()) {
                }
            });
        }
        for (int grouping : {0, 1}) {
            const QString name = QStringLiteral("outpatient run, a day, grouping %1").arg(grouping);
            outpatient.run().setGrouping(grouping);
            outpatient.run().setRebuildPending(true);
            client[name] << elapsedMs([&] { outpatient.LoadOutpatientReport(yesterday, yesterday); });
            // the same procedure on its own: the parameter row is the one the page just wrote
            server[name] << serverMs(QStringLiteral("SELECT SP_ZH_MZXXCX(:f, :g)"),
                                     {{QStringLiteral("f"), runFlag}, {QStringLiteral("g"), grouping}});
            db.execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:f)"), {{QStringLiteral("f"), runFlag}});
            db.ExecSQLText(QStringLiteral("Commit"));
        }
    }

    QTextStream out(stdout);
    out << "daily report on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
    out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("figure"), -40).arg(QStringLiteral("program"), 10)
               .arg(QStringLiteral("floor"), 10).arg(QStringLiteral("ratio"), 8);
    for (const auto &[name, times] : client) {
        const double c = median(times), s = median(server[name]);
        out << QStringLiteral("%1 %2 %3 %4\n").arg(name, -40).arg(c, 10, 'f', 1).arg(s, 10, 'f', 1)
                   .arg(s > 0 ? c / s : 0, 8, 'f', 2);
    }
    if (presenter.errors)
        out << presenter.errors << " errors were shown (see standard error)\n";
    db.closeAll();
    dropCopy();
    return presenter.errors ? 1 : 0;
}
