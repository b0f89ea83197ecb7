#pragma once
// What the benchmarks share: a demo cluster's settings file and a scratch copy of its database.
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>

#include "data/data_module.h"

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
