#pragma once
// The statements an area runs, listed in one place per area so that a test can PREPARE every
// one of them on the test database: a misspelt column fails the tests instead of a user.
//
// Each area keeps its SQL in "<area>/<area>_sql.h" (statements built at run time: their
// builders in "<area>/<area>_sql.cpp", with sample expansions listed in the catalog):
//
//     namespace daily_report_sql {
//     QV_SQL_CATALOG("daily_report")
//     inline const SqlStatement Categories{catalog(), "Categories", QStringLiteral("select ...")};
//     inline const SqlStatement Ranking{catalog(), "Ranking", []() -> QString { return rankingText(10); }};
//     }
//
// A text put together by a builder is given as a function: it is built on first use, so that
// the program does not build hundreds of texts while it starts. A statement converts to the
// text it holds, so it is handed to TfrmDB as it stands.
#include <QList>
#include <QString>

#include <mutex>
#include <utility>

class SqlStatement;

class SqlCatalog {
public:
    explicit SqlCatalog(QString area) : m_area(std::move(area)) {}
    SqlCatalog(const SqlCatalog &) = delete;
    SqlCatalog &operator=(const SqlCatalog &) = delete;

    const QString &area() const { return m_area; }
    // In the order of declaration.
    const QList<const SqlStatement *> &statements() const { return m_statements; }
    void add(const SqlStatement *statement) { m_statements.append(statement); }

private:
    QString m_area;
    QList<const SqlStatement *> m_statements;
};

class SqlStatement {
public:
    SqlStatement(SqlCatalog &catalog, const char *name, QString text) : m_name(name), m_text(std::move(text))
    {
        catalog.add(this);
    }
    // The text is `build()`, built on first use (by whichever thread comes first).
    SqlStatement(SqlCatalog &catalog, const char *name, QString (*build)()) : m_name(name), m_build(build)
    {
        catalog.add(this);
    }
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    const char *name() const { return m_name; }
    const QString &text() const
    {
        if (m_build)
            std::call_once(m_built, [this] { m_text = m_build(); });
        return m_text;
    }
    operator const QString &() const { return text(); }

private:
    const char *m_name;
    QString (*m_build)() = nullptr;
    mutable std::once_flag m_built;
    mutable QString m_text;
};

// Declares the area's catalog(), the one its statements register with.
#define QV_SQL_CATALOG(area)                          \
    inline SqlCatalog &catalog()                      \
    {                                                 \
        static SqlCatalog c(QStringLiteral(area));    \
        return c;                                     \
    }
