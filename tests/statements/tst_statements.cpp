// Every statement the program runs is listed in its area's catalog and prepared here on the test
// database as the schema user. PostgreSQL parses and plans a prepared statement on the server,
// so a misspelt table, column or function fails this test instead of a user. A second test makes
// sure no statement stays outside a catalog, where the first would not see it.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

#include "support/database_fixture.h"
#include "support/test_registry.h"

// Every catalog of src/<area>/<area>_sql.h, found by the build (tests/CMakeLists.txt).
#include "all_catalogs.h"

namespace {

QList<const SqlCatalog *> catalogs() { return allCatalogs(); }

struct Literal {
    int line = 0;
    QString text;
};

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The string literals of a C++ source with the line each begins on (escapes left as written).
// Comments and character literals are skipped; raw strings R"d(...)d" are read whole.
QList<Literal> stringLiterals(const QString &code)
{
    QList<Literal> literals;
    const qsizetype n = code.size();
    auto at = [&](qsizetype k) { return k < n ? code[k] : QChar(); };
    int line = 1;
    qsizetype i = 0;
    auto skipTo = [&](qsizetype end) {
        for (; i < end && i < n; ++i)
            if (code[i] == u'\n')
                ++line;
    };
    while (i < n) {
        const QChar c = code[i];
        if (c == u'/' && at(i + 1) == u'/') {
            while (i < n && code[i] != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            skipTo(end < 0 ? n : end + 2);
        } else if (c == u'\'') {
            if (i > 0 && code[i - 1].isDigit()) {  // a digit separator: 1'000
                ++i;
                continue;
            }
            for (++i; i < n && code[i] != u'\'' && code[i] != u'\n'; ++i)
                if (code[i] == u'\\')
                    ++i;
            ++i;
        } else if (c == u'"') {
            const int startLine = line;
            const bool raw = i > 0 && code[i - 1] == u'R' && (i < 2 || !isIdentifierChar(code[i - 2]) ||
                                                              QStringView(u"uUL8").contains(code[i - 2]));
            qsizetype start = i + 1;
            qsizetype end = start;
            if (raw) {
                const qsizetype open = code.indexOf(u'(', start);
                const QString close = u')' + code.mid(start, open - start) + u'"';
                start = open + 1;
                end = code.indexOf(close, start);
                if (end < 0)
                    end = n;
                skipTo(end + close.size());
            } else {
                while (end < n && code[end] != u'"' && code[end] != u'\n')
                    end += code[end] == u'\\' ? 2 : 1;
                skipTo(end + 1);
            }
            literals.append({startLine, code.mid(start, end - start)});
        } else {
            if (c == u'\n')
                ++line;
            ++i;
        }
    }
    return literals;
}

// A catalog file is named for its area: "<area>/<area>_sql.h" or ".cpp".
bool isCatalogFile(const QFileInfo &file)
{
    return file.completeBaseName() == file.dir().dirName() + QStringLiteral("_sql");
}

}  // namespace

class TestStatements : public QObject {
    Q_OBJECT

    qvtest::DatabaseFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }

    void everyStatementPrepares_data()
    {
        QTest::addColumn<QString>("text");
        for (const SqlCatalog *catalog : catalogs())
            for (const SqlStatement *statement : catalog->statements())
                QTest::addRow("%s/%s", qPrintable(catalog->area()), statement->name()) << statement->text();
    }
    void everyStatementPrepares()
    {
        QFETCH(QString, text);
        QSqlQuery q(m_fx.dm().hisDb());
        QVERIFY2(q.prepare(text), qPrintable(q.lastError().databaseText() + u'\n' + text));
    }

    void noStatementOutsideACatalog()
    {
        static const QRegularExpression statement(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH|CALL)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QDir sources(QStringLiteral(QV_SOURCE_DIR));
        QVERIFY2(sources.exists(), QV_SOURCE_DIR);
        QStringList files;
        QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        QStringList found;
        for (const QString &path : std::as_const(files)) {
            const QFileInfo file(path);
            if (isCatalogFile(file))
                continue;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            for (const Literal &l : stringLiterals(QString::fromUtf8(f.readAll())))
                if (statement.match(l.text).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(sources.relativeFilePath(path)).arg(l.line).arg(l.text.left(60));
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("statements outside the catalogs:\n") + found.join(u'\n')));
    }

    // A text given as a builder is built when it is first asked for, once, also where several
    // threads ask at the same time.
    void builtTextIsBuiltOnceOnFirstUse()
    {
        static std::atomic<int> builds{0};
        builds = 0;
        SqlCatalog catalog(QStringLiteral("test"));
        const SqlStatement built{catalog, "Built", []() -> QString {
                                     ++builds;
                                     return QStringLiteral("select %1").arg(1);
                                 }};
        QCOMPARE(catalog.statements(), QList<const SqlStatement *>{&built});
        QCOMPARE(builds.load(), 0);
        QList<QString> seen(4);
        std::vector<std::thread> askers;
        for (qsizetype k = 0; k < seen.size(); ++k)
            askers.emplace_back([&seen, &built, k] { seen[k] = built.text(); });
        for (std::thread &t : askers)
            t.join();
        QCOMPARE(seen, QList<QString>(4, QStringLiteral("select 1")));
        QCOMPARE(static_cast<const QString &>(built), QStringLiteral("select 1"));
        QCOMPARE(builds.load(), 1);
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestStatements);
#include "tst_statements.moc"
