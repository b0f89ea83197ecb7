#pragma once
// What the benchmarks share: a demo cluster's settings file and a scratch copy of its database,
// timing and medians, and a message presenter that answers and counts errors.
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
#include "session/sign_on_state.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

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

// Signs `db` on to the copy as the program's role; on failure says why and drops the copy.
inline bool openBenchSession(TfrmDB &db, const QMap<QString, QString> &env, const QString &copy)
{
    try {
        db.openHisDb(benchSchemaUser(env, copy));
        return true;
    } catch (const DbError &e) {
        QTextStream(stderr) << "cannot connect: " << e.message() << '\n';
        dropBenchDatabase(copy);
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

// Every row of a query read, every value taken, as a grid reads them.
inline void readAllRows(QSqlQuery &q)
{
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i)
            q.value(i);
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
