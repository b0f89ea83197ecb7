#pragma once
// What the benchmarks share: a demo cluster's settings file and a scratch copy of its database,
// timing and medians, a message presenter that answers and counts errors, the offscreen
// application, the run that signs on and prints, and the table of a program beside its floors.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTextStream>

#include "data/binding.h"
#include "data/data_module.h"
#include "session/message_service.h"
#include "platform/fonts.h"
#include "session/sign_on_state.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

// The KEY=value lines of a settings file (scripts/db start or test-start writes one).
inline QMap<QString, QString> readBenchSettings(const QString &path)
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

// The command line every benchmark takes: [settings file] [rounds]. The settings file defaults
// to the demo cluster's; empty settings (reported) when it cannot be read.
inline QMap<QString, QString> readBenchSettings(int argc, char **argv)
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/var/tmp/quorvane-demo-%1/demo.env")
                                        .arg(qEnvironmentVariable("USER", QStringLiteral("root")));
    const QMap<QString, QString> values = readBenchSettings(path);
    if (values.isEmpty())
        QTextStream(stderr) << "no settings in " << path << " (start the demo cluster with scripts/db start)\n";
    return values;
}

inline int benchRounds(int argc, char **argv, int byDefault) { return argc > 2 ? std::max(1, atoi(argv[2])) : byDefault; }

// Connects as the administrator (connection "bench_admin") and makes `copy` afresh from the
// settings' database. False with the reason on stderr.
inline bool copyBenchDatabase(const QMap<QString, QString> &env, const QString &copy)
{
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
    admin.setHostName(env.value(QStringLiteral("PGHOST")));
    admin.setPort(env.value(QStringLiteral("PGPORT")).toInt());
    admin.setUserName(env.value(QStringLiteral("PGUSER")));
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (!admin.open()) {
        QTextStream(stderr) << "cannot connect as administrator: " << admin.lastError().text() << '\n';
        return false;
    }
    QSqlQuery q(admin);
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE \"%2\"").arg(copy, QString(source).replace(u'"', QStringLiteral("\"\""))))) {
        QTextStream(stderr) << "cannot copy " << source << ": " << q.lastError().text() << '\n';
        return false;
    }
    return true;
}

inline void dropBenchDatabase(const QString &copy)
{
    QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
    QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);
}

// The program's role on `database`, as the settings give it.
inline ConnectionSettings benchSchemaUser(const QMap<QString, QString> &env, const QString &database)
{
    ConnectionSettings cs;
    cs.host = env.value(QStringLiteral("PGHOST"));
    cs.port = env.value(QStringLiteral("PGPORT")).toInt();
    cs.database = database;
    cs.user = env.value(QStringLiteral("QV_SCHEMA_USER"));
    cs.password = env.value(QStringLiteral("QV_SCHEMA_PASSWORD"));
    return cs;
}

// Signs `db` on to `database` as the program's role; on failure says why and, when the
// database is the benchmark's copy, drops it.
inline bool openBenchSession(TfrmDB &db, const QMap<QString, QString> &env, const QString &database, bool isCopy = true)
{
    try {
        db.openHisDb(benchSchemaUser(env, database));
        return true;
    } catch (const DbError &e) {
        QTextStream(stderr) << "cannot connect: " << e.message() << '\n';
        if (isCopy)
            dropBenchDatabase(database);
        return false;
    }
}

// Wall-clock milliseconds of one run of `work`.
inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Every row of a query read, every value taken, as a grid reads them; the number of rows.
inline int readAllRows(QSqlQuery &q)
{
    const int columns = q.record().count();
    int rows = 0;
    for (; q.next(); ++rows)
        for (int i = 0; i < columns; ++i)
            q.value(i);
    return rows;
}

// Client time of a statement sent through the data module as the program sends it (bound
// values), every row read.
inline double dataModuleMs(TfrmDB &db, const QString &sql, const SqlParams &params = {})
{
    return elapsedMs([&] {
        QSqlQuery q = db.open(sql, params);
        readAllRows(q);
    });
}

// Client time of a statement sent as psql sends it (one simple query with the values written
// in) on the shared data module, every row read; -1 when it failed.
inline double psqlStatementMs(const QString &sql, const SqlParams &params)
{
    const QString text = BoundStatementText(*frmDB()->hisDb().driver(), sql, params);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(frmDB()->hisDb());
    if (!q.exec(text)) {
        QTextStream(stderr) << "statement failed: " << q.lastError().text() << '\n';
        return -1;
    }
    readAllRows(q);
    return t.nsecsElapsed() / 1e6;
}

// Tags the session as the program's sign-on does (the backend process id, set in package_zhcx),
// so the statistics runs find their scratch rows.
inline void tagBenchSession(TfrmDB &db)
{
    SessionTag = db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString().rightJustified(4, u'0');
    db.execute(QStringLiteral("SELECT package_zhcx.set_var(:t)"), {{QStringLiteral("t"), SessionTag}});
    db.ExecSQLText(QStringLiteral("Commit"));
}

// The database's date `days` days ago, "YYYYMMDD".
inline QString benchDayBack(TfrmDB &db, int days)
{
    return db.queryValue(QStringLiteral("SELECT to_char(current_date - CAST(:n AS integer), 'YYYYMMDD')"),
                         {{QStringLiteral("n"), days}}).toString();
}

// A statement with its values, as the benchmarks list them.
struct BenchStatement {
    QString sql;
    SqlParams params;
};
inline double psqlStatementMs(const BenchStatement &st) { return psqlStatementMs(st.sql, st.params); }

// The statements' client times summed (a floor made of several plain queries).
inline double psqlStatementMs(const QList<BenchStatement> &statements)
{
    double ms = 0;
    for (const BenchStatement &st : statements)
        ms += psqlStatementMs(st);
    return ms;
}
inline double psqlStatementMs(const QStringList &sqls, const SqlParams &params)
{
    double ms = 0;
    for (const QString &sql : sqls)
        ms += psqlStatementMs(sql, params);
    return ms;
}

// Answers every message box at once, so nothing waits for a user, and counts the errors (and
// warnings, unless they are part of what is measured), which a benchmark prints: a figure
// measured past an error is no figure.
class CountingPresenter : public MessagePresenter {
public:
    explicit CountingPresenter(bool warningsAreErrors = true) : m_warningsAreErrors(warningsAreErrors) {}

    QMessageBox::StandardButton present(const MessageRequest &request) override
    {
        if (request.kind == MessageKind::ErrorDialog || request.icon == QMessageBox::Critical ||
            (m_warningsAreErrors && request.icon == QMessageBox::Warning)) {
            ++errors;
            QTextStream(stderr) << "error: " << request.text << '\n';
        }
        return QMessageBox::Ok;
    }
    int errors = 0;

private:
    bool m_warningsAreErrors;
};

// A program's figures beside one or more floors (the least any program must spend on the same
// work), the medians of the rounds with the program's ratio to each floor ("-" without a floor);
// a row per figure in the order first added.
class FloorTable {
public:
    explicit FloorTable(QStringList floors = {QStringLiteral("floor")}) : m_floors(std::move(floors)) {}

    void add(const QString &figure, double program, const QList<double> &floors)
    {
        if (!m_program.count(figure))
            m_order << figure;
        m_program[figure] << program;
        for (qsizetype i = 0; i < floors.size(); ++i)
            m_floor[figure][i] << floors.at(i);
    }
    void add(const QString &figure, double program, double floor) { add(figure, program, QList<double>{floor}); }

    void print(QTextStream &out) const
    {
        qsizetype width = 26;
        for (const QString &figure : m_order)
            width = std::max(width, figure.size());
        const auto line = [&out, width](const QString &figure, const QStringList &cells) {
            QString text = QStringLiteral("%1").arg(figure, -int(width));
            for (const QString &cell : cells)
                text += QStringLiteral(" %1").arg(cell, 9);
            out << text << '\n';
        };
        QStringList heads{QStringLiteral("program")};
        heads << m_floors;
        for (const QString &floor : m_floors)
            heads << (m_floors.size() == 1 ? QStringLiteral("ratio") : QStringLiteral("/") + floor);
        line(QStringLiteral("figure"), heads);
        for (const QString &figure : m_order) {
            const double p = median(m_program.at(figure));
            QStringList cells{QString::number(p, 'f', 1)}, ratios;
            for (qsizetype i = 0; i < m_floors.size(); ++i) {
                const auto it = m_floor.find(figure);
                const double f = it != m_floor.end() && it->second.count(i) ? median(it->second.at(i)) : 0;
                cells << QString::number(f, 'f', 1);
                ratios << (f > 0 ? QString::number(p / f, 'f', 2) : QStringLiteral("-"));
            }
            line(figure, cells << ratios);
        }
    }

private:
    QStringList m_floors, m_order;
    std::map<QString, QList<double>> m_program;
    std::map<QString, std::map<qsizetype, QList<double>>> m_floor;
};

// The load while the figures were taken, for the report beside them.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// The offscreen platform unless another is asked for; before the QApplication is made.
inline int &useOffscreenPlatform(int &argc)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// The benchmarks' application: offscreen unless told otherwise, with the forms' Chinese font.
class BenchApplication : public QApplication {
public:
    BenchApplication(int &argc, char **argv) : QApplication(useOffscreenPlatform(argc), argv) { useChineseApplicationFont(); }
};

// One run of a benchmark against the database: the command line's settings and rounds, a copy
// of the demo database (its runs write) or, for a benchmark that writes nothing, the demo
// itself, signed on as the program's role, every message answered and the errors counted;
// finish() prints the table (anything with print(QTextStream &)) and drops the copy.
class BenchRun {
public:
    explicit BenchRun(bool warningsAreErrors = true) : presenter(warningsAreErrors) {}

    // False (with the reason on stderr) when the settings, the copy, `prepareCopy` (what the
    // benchmark adds to the copy before signing on; it says why it fails) or the sign-on fail.
    // An empty `copyName` reads the settings' database itself.
    bool open(int argc, char **argv, const QString &copyName, int defaultRounds,
              const std::function<bool()> &prepareCopy = {})
    {
        rounds = benchRounds(argc, argv, defaultRounds);
        env = readBenchSettings(argc, argv);
        if (env.isEmpty())
            return false;
        source = env.value(QStringLiteral("PGDATABASE"));
        copy = copyName;
        if (!copy.isEmpty() && !copyBenchDatabase(env, copy))
            return false;
        if (!copy.isEmpty() && prepareCopy && !prepareCopy()) {
            dropBenchDatabase(copy);
            return false;
        }
        setMessagePresenter(&presenter);
        if (!openBenchSession(db, env, copy.isEmpty() ? source : copy, !copy.isEmpty()))
            return false;
        // The statistics functions run without JIT compiling (SET jit = off in each); the plain
        // floors run likewise, or the compile time of a large plain query flatters the functions.
        psqlStatementMs(QStringLiteral("SET jit = off"), {});
        CurUserId = QStringLiteral("1001");
        return true;
    }

    // Runs `work`; a database error ends it (said on stderr) and makes the figures void.
    bool attempt(const std::function<void()> &work)
    {
        try {
            work();
            return true;
        } catch (const DbError &e) {
            ++failures;
            QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
            return false;
        }
    }

    // Prints what was timed with the table and the load beside it, drops the copy; the exit
    // code: 1 when an error made the figures void.
    template <class Table>
    int finish(const QString &what, const Table &table, int moreFailures = 0)
    {
        setMessagePresenter(nullptr);
        db.closeAll();
        if (!copy.isEmpty())
            dropBenchDatabase(copy);
        QTextStream out(stdout);
        out << what << (copy.isEmpty() ? " on " : " on a copy of ") << source << ", " << rounds
            << " rounds, medians in ms, load average " << loadAverage() << '\n';
        table.print(out);
        const int errors = presenter.errors + failures + moreFailures;
        if (errors > 0)
            out << errors << " errors: the figures are void\n";
        return errors > 0 ? 1 : 0;
    }

    CountingPresenter presenter;
    TfrmDB db;
    QMap<QString, QString> env;  // the settings file's values
    QString source, copy;
    int rounds = 1;
    int failures = 0;
};
