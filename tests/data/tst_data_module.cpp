// The data module against the real database: the transaction model the program relies on
// (pending work until "Commit"/"RollBack", a failed statement undoing only itself), exact
// sequence values and the clock hand-over.
#include <QSqlQuery>
#include <QTest>

#include "data/data_module.h"
#include "support/test_database.h"
#include "support/test_registry.h"

class TestDataModule : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;

    // Rows as seen from a second session: only committed work is visible there.
    int committedRows() { return m_db->adminValue(QStringLiteral("select count(*) from his.tx_probe")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_dm->ExecSQLText(QStringLiteral("create table tx_probe (id int primary key, name varchar(20))"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    void init()
    {
        m_dm->ExecSQLText(QStringLiteral("delete from tx_probe"));
        m_dm->ExecSQLText(QStringLiteral("commit"));
    }

    void readOutsideTransactionOpensNone()
    {
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe")).toInt(), 0);
        QVERIFY(!m_dm->inTransaction());
        // The server agrees: the session is idle, not idle in a transaction.
        QCOMPARE(m_db->adminValue(QStringLiteral("select state from pg_stat_activity where usename = 'his' and datname = current_database()")).toString(),
                 QStringLiteral("idle"));
    }

    void writeOpensTransactionAndCommitKeepsIt()
    {
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, :n)"), {{QStringLiteral("n"), QStringLiteral("甲")}});
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(committedRows(), 0);  // pending until Commit
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, 'b')"));
        m_dm->ExecSQLText(QStringLiteral("  Commit "));
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(committedRows(), 2);
    }

    void rollbackUndoesPendingWork()
    {
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'a')"));
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe")).toInt(), 0);
    }

    void failedStatementUndoesOnlyItself_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("isWrite");
        QTest::newRow("duplicate key") << QStringLiteral("insert into tx_probe values (1, 'dup')") << true;
        QTest::newRow("missing column (fallback probe)") << QStringLiteral("select no_such_column from tx_probe") << false;
        QTest::newRow("bad cast") << QStringLiteral("update tx_probe set id = 'x'") << true;
    }
    void failedStatementUndoesOnlyItself()
    {
        QFETCH(QString, failing);
        QFETCH(bool, isWrite);
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'a')"));
        bool threw = false;
        try {
            if (isWrite)
                m_dm->execute(failing);
            else
                m_dm->open(failing);
        } catch (const DbError &e) {
            threw = true;
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(threw);
        QVERIFY(m_dm->inTransaction());
        // Later statements still work, and the earlier pending write is intact.
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, 'b')"));
        QCOMPARE(m_dm->queryValue(QStringLiteral("select string_agg(name, ',' order by id) from tx_probe")).toString(),
                 QStringLiteral("a,b"));
        m_dm->ExecSQLText(QStringLiteral("commit"));
        QCOMPARE(committedRows(), 2);
    }

    void emptyTextIsBoundAsNull()
    {
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, :n)"), {{QStringLiteral("n"), QString()}});
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, :n)"), {{QStringLiteral("n"), QStringLiteral("")}});
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe where name is null")).toInt(), 2);
        m_dm->ExecSQLText(QStringLiteral("rollback"));
    }

    void boundValueCannotChangeTheStatement()
    {
        const QString hostile = QStringLiteral("x'); delete from tx_probe; --");
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'keep')"));
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, :n)"), {{QStringLiteral("n"), hostile.left(20)}});
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe")).toInt(), 2);
        m_dm->ExecSQLText(QStringLiteral("rollback"));
    }

    void sequenceValueIsExactAbove2To53()
    {
        const qint64 start = (qint64(1) << 53) + 1;  // not representable as a double
        m_dm->ExecSQLText(QStringLiteral("create sequence sq_probe start with %1").arg(start));
        m_dm->ExecSQLText(QStringLiteral("commit"));
        QCOMPARE(m_dm->GetSequenceNextVal(QStringLiteral(" SQ_PROBE ")), start);
        QCOMPARE(m_dm->GetSequenceNextVal(QStringLiteral("sq_probe")), start + 1);
    }

    void sequenceNameMustBeAnIdentifier()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->GetSequenceNextVal(QStringLiteral("sq_probe; drop table tx_probe")));
    }

    void clockGoesToTheInjectedSetter()
    {
        QDateTime seen;
        m_dm->setClockSetter([&](const QDateTime &t) { seen = t; });
        m_dm->SyncClockWithServer();
        QVERIFY(seen.isValid());
        QVERIFY(qAbs(seen.secsTo(QDateTime::currentDateTime())) < 300);
    }

    void statementsNeedAnOpenConnection()
    {
        m_dm->closeAll();
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->open(QStringLiteral("select 1")));
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->ExecSQLText(QStringLiteral("delete from tx_probe")));
        m_dm->openHisDb(m_db->schemaConnection());
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }
};

QV_TEST(TestDataModule);
#include "tst_data_module.moc"
