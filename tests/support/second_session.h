#pragma once
// Another workstation in a test: statements run in order on a connection of its own, in a
// thread of its own, so that the test's session can go on (and wait for its locks) meanwhile;
// and the small queries the day-store tests share on the test's own data module.
// Header-only: each test executable compiles it once, and its names live in qvtest, so unity
// builds see no clash of file-local copies.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <limits>
#include <thread>

#include "support/test_database.h"

namespace qvtest {

class SecondSession {
public:
    // Starts running `statements` on a schema-owner session named `name`; stops at the first error.
    SecondSession(const TestDatabase &db, const QString &name, const QStringList &statements)
        : m_db(db)
    {
        m_thread = std::thread([this, name, statements] {
            {
                QSqlDatabase connection = openSchemaSession(m_db, name, &m_error);
                QSqlQuery q(connection);
                if (connection.isOpen() && q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
                    m_pid = q.value(0).toInt();
                for (const QString &sql : statements) {
                    if (!m_error.isEmpty())
                        break;
                    if (!q.exec(sql))
                        m_error = q.lastError().text();
                    m_ran = m_ran + 1;
                }
                connection.close();
            }
            QSqlDatabase::removeDatabase(name);
            m_done = true;
        });
    }
    ~SecondSession()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    SecondSession(const SecondSession &) = delete;
    SecondSession &operator=(const SecondSession &) = delete;

    // Waits until `count` statements ran (tried, failed ones too), the session is closed, or it
    // waits for a lock of another session. False when none of these within 30 seconds.
    bool ranOrWaits(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            if (m_done || m_ran >= count)
                return true;
            if (m_pid && m_db.adminValue(QStringLiteral("SELECT cardinality(pg_blocking_pids(%1)) > 0").arg(m_pid)).toBool())
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    // Waits until every statement ran and the session is closed, or it waits for a lock.
    bool doneOrWaiting() { return ranOrWaits(std::numeric_limits<int>::max()); }
    // Waits until `count` statements ran, whatever locks the session meets on the way.
    bool ran(int count) const
    {
        QElapsedTimer timer;
        timer.start();
        while (m_ran < count && timer.elapsed() < 30000)
            QThread::msleep(10);
        return m_ran >= count;
    }
    // Waits for the end: the error of the statements, empty when they all ran.
    QString finish()
    {
        m_thread.join();
        return m_error;
    }

private:
    const TestDatabase &m_db;
    std::thread m_thread;
    std::atomic<int> m_pid{0};
    std::atomic<int> m_ran{0};
    std::atomic<bool> m_done{false};
    QString m_error;
};

// Runs a statement on the data module's session and commits it.
inline void runCommitted(TfrmDB &dm, const QString &sql, const SqlParams &params = {})
{
    dm.execute(sql, params);
    dm.ExecSQLText(QStringLiteral("Commit"));
}

// The day `n` days before the database's today, as YYYYMMDD.
inline QString daysBack(TfrmDB &dm, int n)
{
    return dm.queryValue(QStringLiteral("SELECT to_char(current_date - CAST(:n AS integer), 'YYYYMMDD')"), {{QStringLiteral("n"), n}})
        .toString();
}

}  // namespace qvtest
