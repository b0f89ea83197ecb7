// The data module against the real database: the transaction model the program relies on
// (pending work until "Commit"/"RollBack", a failed statement undoing only itself), the units of
// work of screens sharing the session, a connection the server ends, the server's messages as a
// user reads them, exact sequence values and the clock hand-over.
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "support/database_fixture.h"
#include "support/test_registry.h"

// Runs SQL through one data module session and compares its view with that of a second,
// administrator session. The table tx_probe is created once; init empties and commits it before
// each test, and cleanup drops the reconnector and reopens a closed connection, so a test may end
// with work pending or the session dead. Units of work are TransactionGuard objects in nested
// blocks, where the closing brace is itself a step: a guard that was not committed undoes its part
// there. The connection tests kill the session from outside and then watch what the following
// statements report.
class TestDataModule : public QObject {
    Q_OBJECT

    qvtest::DatabaseFixture m_fx;
    // Borrowed from m_fx, like m_db below: both are set once setUp has succeeded and must not be
    // used after tearDown.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;

    // Rows as seen from a second session: only committed work is visible there.
    int committedRows() { return m_db->adminValue(QStringLiteral("select count(*) from his.tx_probe")).toInt(); }
    QString committedIds()
    {
        // The aggregate over no rows is null, which becomes an empty text, so "nothing committed"
        // is compared with QString(). The order inside string_agg makes rows 2 and 1 read "1,2"
        // whatever order the server finds them in.
        return m_db->adminValue(QStringLiteral("select string_agg(id::text, ',' order by id) from his.tx_probe")).toString();
    }
    QString sessionIds()
    {
        // Runs in the module's own session and so includes pending rows. After insert(1) without a
        // commit this gives "1" while committedIds() is still empty.
        return m_dm->queryValue(QStringLiteral("select string_agg(id::text, ',' order by id) from tx_probe")).toString();
    }
    // The name stays null. The first call outside a transaction opens one, and a repeated id
    // throws DbError because id is the primary key.
    void insert(int id) { m_dm->execute(QStringLiteral("insert into tx_probe (id) values (:id)"), {{QStringLiteral("id"), id}}); }

    // Also serves as the plainest statement to send: on a dead connection this read is what meets
    // the loss, and after a reconnection it returns a different number.
    qint64 backend() { return m_dm->queryValue(QStringLiteral("select pg_backend_pid()")).toLongLong(); }
    // Ends the data module's server session from an administrator's session, as a server
    // restart or a network cut would, and waits until the server has let it go.
    void killSession(qint64 pid)
    {
        QVERIFY(m_fx.admin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
        // pg_terminate_backend only signals the process and returns before it has gone. Without
        // this wait the next statement could still reach the old session.
        QTRY_COMPARE(m_db->adminValue(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)).toInt(), 0);
    }
    // What the program's sign-on does after a lost connection, here without its registrations.
    void reconnectTo(const QString &outcome)
    {
        // A reconnector answers with an empty text for success or with the reason it failed.
        // "none" installs no reconnector, "works" reopens the connection, and another outcome is
        // itself returned as the reason.
        if (outcome == u"none")
            m_dm->setReconnector({});
        else if (outcome == u"works")
            m_dm->setReconnector([this](TfrmDB &db) {
                db.openHisDb(m_db->schemaConnection());
                return QString();
            });
        else
            m_dm->setReconnector([outcome](TfrmDB &) { return outcome; });
    }
    // The message of the DbError that `action` throws; empty when it throws none.
    template <typename Action>
    static QString failureOf(Action action, DbError *error = nullptr)
    {
        // Other exception types pass through and fail the test, so an empty result means that the
        // action ended normally or threw a DbError without text.
        try {
            action();
        } catch (const DbError &e) {
            // Copied here because the caught object ends with the handler, while callers look at
            // its detail afterwards.
            if (error)
                *error = e;
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        // The schema user works with rows only: the administrator makes the probe's objects.
        QVERIFY(m_fx.admin(QStringLiteral("create table %1.tx_probe (id int primary key, name varchar(20));"
                                          " grant select, insert, update, delete on %1.tx_probe to %1")
                               .arg(qvtest::cluster().schemaUser)));
    }

    void init()
    {
        // If the previous test left rows pending, this delete joins their transaction and removes
        // them too; the commit then makes the empty table visible to the administrator's session
        // as well.
        m_dm->ExecSQLText(QStringLiteral("delete from tx_probe"));
        m_dm->ExecSQLText(QStringLiteral("commit"));
    }
    void cleanup()
    {
        // Goes first so that the next test starts without a way to reconnect; a test that wants
        // one installs it with reconnectTo.
        m_dm->setReconnector({});
        if (!m_dm->isOpen())
            m_dm->openHisDb(m_db->schemaConnection());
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
        // The command is recognised with blanks around it and in mixed case, as the program's
        // screens may write it.
        m_dm->ExecSQLText(QStringLiteral("  Commit "));
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(committedRows(), 2);
    }

    void rollbackUndoesPendingWork()
    {
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'a')"));
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
        QVERIFY(!m_dm->inTransaction());
        // Read in the same session, which would still see a row that was merely pending; 0
        // therefore means that the row is really gone.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe")).toInt(), 0);
    }

    void failedStatementUndoesOnlyItself_data()
    {
        QTest::addColumn<QString>("failing");
        // Chooses the entry point under test: execute for writes, open for reads. Both must keep a
        // failure from spoiling the transaction.
        QTest::addColumn<bool>("isWrite");
        QTest::addColumn<QString>("sqlState");
        // Fails only because the test has already put in row 1; that row is also the pending work
        // which must survive.
        QTest::newRow("duplicate key") << QStringLiteral("insert into tx_probe values (1, 'dup')") << true << "23505";
        QTest::newRow("missing column (fallback probe)") << QStringLiteral("select no_such_column from tx_probe") << false
                                                         << "42703";
        QTest::newRow("bad cast") << QStringLiteral("update tx_probe set id = 'x'") << true << "22P02";
    }
    // PostgreSQL by itself refuses all further statements of a transaction after an error, until a
    // rollback to a savepoint or of the whole. The second insert below can succeed only if the
    // module has undone the failed statement alone.
    void failedStatementUndoesOnlyItself()
    {
        QFETCH(QString, failing);
        QFETCH(bool, isWrite);
        QFETCH(QString, sqlState);
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'a')"));
        // The checks in the handler do not run when nothing is thrown, so this flag is what
        // catches a statement that unexpectedly succeeds.
        bool threw = false;
        try {
            if (isWrite)
                m_dm->execute(failing);
            else
                m_dm->open(failing);
        } catch (const DbError &e) {
            threw = true;
            QVERIFY(!e.message().isEmpty());
            // The server's own words; the driver's severity and code stay in the detail.
            QVERIFY2(!e.message().contains(u"ERROR") && !e.message().contains(sqlState), qPrintable(e.message()));
            QVERIFY(e.detail().contains(e.message()) && e.detail().contains(sqlState));
            QCOMPARE(e.sqlState(), sqlState);
            // The error carries the caller's text exactly, without whatever the module sends along
            // with it.
            QCOMPARE(e.statement(), failing);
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

    // The expected message is the first line after the severity word and its colon. Later lines,
    // such as DETAIL or the position, and the closing "(code)" are dropped.
    void serverMessageWithoutDriverNoise_data()
    {
        QTest::addColumn<QString>("databaseText");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("error with detail") << "ERROR:  duplicate key value violates unique constraint \"p_key\"\n"
                                              "DETAIL:  Key (id)=(1) already exists.\n(23505)"
                                           << "23505" << "duplicate key value violates unique constraint \"p_key\"";
        QTest::newRow("Chinese server") << QStringLiteral("错误:  关系 \"nosuch\" 不存在\n第1行select * from nosuch\n(42P01)")
                                        << "42P01" << QStringLiteral("关系 \"nosuch\" 不存在");
        // Only the severity prefix goes: the message's own colons and double blanks stay, giving
        // "value: x:  y".
        QTest::newRow("message with its own colon") << "ERROR:  value: x:  y\n(P0001)" << "P0001" << "value: x:  y";
        // Here the severity is not at the start of the text: all before "FATAL:" is dropped with
        // it. No statement was run, so there is no code.
        QTest::newRow("refused connection") << "connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: "
                                               "FATAL:  password authentication failed for user \"his\"\n"
                                            << "" << "password authentication failed for user \"his\"";
        QTest::newRow("no severity") << "server closed the connection unexpectedly\n\tThis probably means the server "
                                        "terminated abnormally\n" << "" << "server closed the connection unexpectedly";
    }
    void serverMessageWithoutDriverNoise()
    {
        QFETCH(QString, databaseText);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // The error is built by hand, so no server takes part. The first text is the driver's own
        // and appears in none of the expected results.
        const DbError e = DbError::fromSqlError(
            QSqlError(QStringLiteral("QPSQL: Unable to create query"), databaseText, QSqlError::StatementError, code),
            QStringLiteral("select 1"));
        QCOMPARE(e.message(), message);
        QCOMPARE(e.sqlState(), code);
        QCOMPARE(e.detail(), databaseText.trimmed());
        // The details put the statement first, then a CR LF, then the database text with its outer
        // white space trimmed.
        QCOMPARE(e.details(), QStringLiteral("select 1\r\n") + databaseText.trimmed());
    }

    void emptyTextIsBoundAsNull()
    {
        // A null QString and an empty one must both be stored as null. PostgreSQL keeps '' and
        // null apart, so an empty text sent as it stands would make the count below 1 instead of
        // 2.
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, :n)"), {{QStringLiteral("n"), QString()}});
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, :n)"), {{QStringLiteral("n"), QStringLiteral("")}});
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe where name is null")).toInt(), 2);
        m_dm->ExecSQLText(QStringLiteral("rollback"));
    }

    void textHoldingNulIsRefusedBeforeAnythingIsSent()
    {
        const QString sql = QStringLiteral("insert into tx_probe values (1, :name)");
        try {
            // PostgreSQL text cannot hold a NUL character. The one here stands between two others,
            // so a text cut at the NUL would lose its end unnoticed.
            m_dm->execute(sql, {{QStringLiteral("name"), QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙")}});
            QFAIL("a text holding NUL was sent");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral(":name")) && e.message().contains(QStringLiteral("NUL")),
                     qPrintable(e.message()));
            QCOMPARE(e.statement(), sql);
            // No SQLSTATE, because the refusal comes from the program and not from the server.
            QVERIFY(e.sqlState().isEmpty());
        }
        QVERIFY(!m_dm->inTransaction());  // not even a transaction was begun for it
    }

    // Values reach the server as the caller gave them, whatever their type and characters, and
    // only real placeholders take them (not a colon in a quoted text, nor a cast).
    void boundValuesArriveUnchanged_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariant>("expected");
        const auto v = [](const QVariant &value) { return QVariantMap{{QStringLiteral("v"), value}}; };
        const QString quotes = QStringLiteral("O'Brien \\ \"甲\" ''");
        QTest::newRow("quotes and backslashes") << "select :v::text" << v(quotes) << QVariant(quotes);
        // Only the bare :v is a placeholder. The quoted ':v' stays text and ":v" names a column
        // holding 1, so the parts are :v, x, a double quote and 1, joined to :vx"1.
        QTest::newRow("colon inside a quoted text") << "select ':v' || :v || '\"' || \":v\" from (select 1 as \":v\") t"
                                                  << v(QStringLiteral("x")) << QVariant(QStringLiteral(":vx\"1"));
        QTest::newRow("one name twice") << "select :v || '-' || :v" << v(QStringLiteral("乙")) << QVariant(QStringLiteral("乙-乙"));
        // The number has to arrive as text: '4096' followed by 'x' is 5 characters long.
        QTest::newRow("number where a text goes") << "select length(:v || 'x')" << v(4096) << QVariant(5);
        QTest::newRow("text where a number goes") << "select :v + 1" << v(QStringLiteral("41")) << QVariant(42);
        // The value is 2^53 + 1, which a double cannot hold. Passed through one it would become
        // 9007199254740992, and the result would be 1 too small.
        QTest::newRow("64-bit") << "select :v::bigint - 1" << v(Q_INT64_C(9007199254740993)) << QVariant(Q_INT64_C(9007199254740992));
        QTest::newRow("fraction") << "select :v::float8 * 2" << v(1.25) << QVariant(2.5);
        QTest::newRow("truth") << "select :v and true" << v(true) << QVariant(true);
        // 2024 is a leap year, so the day after 28 February is the 29th; the server is calculating
        // with a real date.
        QTest::newRow("date") << "select :v::date + 1" << v(QDate(2024, 2, 28)) << QVariant(QDate(2024, 2, 29));
        // The length 4 is given because the first byte is zero and would otherwise end the array.
        // The quote and the backslash come back as 27 and 5c.
        QTest::newRow("bytes") << "select encode(:v::bytea, 'hex')" << v(QByteArray("\0\x01'\\", 4))
                               << QVariant(QStringLiteral("0001275c"));
        QTest::newRow("null") << "select coalesce(:v, 'none')" << v(QVariant()) << QVariant(QStringLiteral("none"));
        // A placeholder missing from the map is sent as null instead of causing an error, so
        // coalesce falls through to :v.
        QTest::newRow("placeholder without a value") << "select coalesce(:other, :v)" << v(QStringLiteral("y"))
                                                     << QVariant(QStringLiteral("y"));
    }
    void boundValuesArriveUnchanged()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QVariant, expected);
        // Outside a transaction and inside one (where a savepoint travels with the statement).
        for (const bool inside : {false, true}) {
            // Only the second pass has a transaction open. Reads do not open one, so the first
            // pass leaves the module outside.
            if (inside)
                insert(1);
            const QVariant value = m_dm->queryValue(sql, params);
            // The text comparison accepts a value that comes back in another variant type, such as
            // an integer of a different width.
            QVERIFY2(value == expected || value.toString() == expected.toString(),
                     qPrintable(value.toString() + QStringLiteral(" != ") + expected.toString()));
        }
        m_dm->ExecSQLText(QStringLiteral("rollback"));
    }

    void boundValueCannotChangeTheStatement()
    {
        const QString hostile = QStringLiteral("x'); delete from tx_probe; --");
        m_dm->execute(QStringLiteral("insert into tx_probe values (1, 'keep')"));
        // The first 20 characters fill varchar(20) and still hold the closing quote, the bracket,
        // the semicolon and the start of a delete. Spliced into the statement they would end it
        // early; bound, they are just a name.
        m_dm->execute(QStringLiteral("insert into tx_probe values (2, :n)"), {{QStringLiteral("n"), hostile.left(20)}});
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from tx_probe")).toInt(), 2);
        m_dm->ExecSQLText(QStringLiteral("rollback"));
    }

    // --- units of work: "screen" A leaves a row pending through the data module, "screen" B
    // runs a unit under a TransactionGuard; B's commit or rollback must never end A's work.

    void failedUnitLeavesOtherScreensWorkPending_data()
    {
        QTest::addColumn<bool>("explicitRollback");
        QTest::newRow("rolled back") << true;
        QTest::newRow("left without commit") << false;
    }
    void failedUnitLeavesOtherScreensWorkPending()
    {
        QFETCH(bool, explicitRollback);
        insert(1);  // screen A's pending work
        {
            TransactionGuard unit(*m_dm);
            // A guard made while a transaction is open does not own it, so its end must not become
            // the end of that transaction.
            QVERIFY(!unit.ownsTransaction());
            insert(2);
            // The failed insert takes back only itself. Row 2 is still pending in the unit, so it
            // is the unit's rollback, explicit or at the brace, that removes it.
            QVERIFY_THROWS_EXCEPTION(DbError, insert(1));  // a duplicate of A's row
            if (explicitRollback)
                unit.rollback();
        }
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(sessionIds(), QStringLiteral("1"));  // B's row undone, A's kept
        QCOMPARE(committedIds(), QString());
        m_dm->ExecSQLText(QStringLiteral("Commit"));  // A ends its own work
        QCOMPARE(committedIds(), QStringLiteral("1"));
    }

    void committedUnitLeavesTheTransactionToItsOwner()
    {
        insert(1);  // screen A's pending work
        {
            TransactionGuard unit(*m_dm);
            insert(2);
            // For a guard that is not the owner, commit only keeps the unit's rows in the
            // surrounding transaction; nothing reaches the database until A's Commit.
            unit.commit();
        }
        QVERIFY(m_dm->inTransaction());
        QCOMPARE(committedIds(), QString());  // B's commit did not commit A's work
        QCOMPARE(sessionIds(), QStringLiteral("1,2"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(committedIds(), QStringLiteral("1,2"));
    }

    // Each statement's savepoint stays standing until the next statement: a failed read between
    // the writes of a unit, and a unit undone after them, still take back only their own part.
    void failedReadInsideAUnitUndoesOnlyItself()
    {
        insert(1);
        {
            TransactionGuard unit(*m_dm);
            insert(2);
            // The two counts cancel out, so the read divides by zero while it runs. It must not
            // take row 2 with it, nor stop the insert of row 3.
            QVERIFY(!failureOf([this] { m_dm->open(QStringLiteral("select 1 / (count(*) - count(*)) from tx_probe")); }).isEmpty());
            insert(3);
            unit.commit();
        }
        {
            TransactionGuard unit(*m_dm);
            insert(4);
        }
        QCOMPARE(sessionIds(), QStringLiteral("1,2,3"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(committedIds(), QStringLiteral("1,2,3"));
    }

    void unitAloneBeginsAndEndsTheTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QString>("committed");
        QTest::newRow("committed") << true << "1";
        QTest::newRow("left without commit") << false << "";
    }
    void unitAloneBeginsAndEndsTheTransaction()
    {
        QFETCH(bool, commit);
        QFETCH(QString, committed);
        {
            TransactionGuard unit(*m_dm);
            // With no transaction open, the guard begins one as it is made, before the first
            // statement, and so also has to end it.
            QVERIFY(unit.ownsTransaction());
            QVERIFY(m_dm->inTransaction());
            insert(1);
            if (commit)
                unit.commit();
        }
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(committedIds(), committed);
    }

    void nestedUnitsUndoOnlyTheirOwnWork()
    {
        {
            TransactionGuard outer(*m_dm);
            insert(1);
            {
                TransactionGuard middle(*m_dm);
                insert(2);
                {
                    // Not committed, so row 3 goes at the brace. Its sibling then commits row 4
                    // into middle, and middle hands 2 and 4 to outer, which leaves 1, 2 and 4.
                    TransactionGuard inner(*m_dm);
                    insert(3);
                }
                {
                    TransactionGuard sibling(*m_dm);
                    insert(4);
                    sibling.commit();
                }
                middle.commit();
            }
            QCOMPARE(sessionIds(), QStringLiteral("1,2,4"));
            QCOMPARE(committedIds(), QString());
            // The outermost guard owns the transaction, so this commit is the first to make rows
            // visible to the other session.
            outer.commit();
        }
        QCOMPARE(committedIds(), QStringLiteral("1,2,4"));
    }

    void unitWhoseTransactionWasEndedByAnotherLeavesTheNextAlone()
    {
        TransactionGuard unit(*m_dm);
        insert(1);
        m_dm->ExecSQLText(QStringLiteral("Commit"));  // ends the unit's transaction, its row with it
        // Opens a new transaction that the guard knows nothing of. If its rollback acted on
        // whatever is open, row 2 would be lost.
        insert(2);
        unit.rollback();  // belongs to the ended transaction: must not undo the new work
        QVERIFY(m_dm->inTransaction());
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(committedIds(), QStringLiteral("1,2"));
    }

    // --- a connection the server ends ----------------------------------------------------

    void lostConnectionDiscardsPendingWork_data()
    {
        QTest::addColumn<QString>("action");  // what meets the dead connection
        QTest::newRow("write") << "write";
        QTest::newRow("read") << "read";
        QTest::newRow("Commit") << "Commit";
        QTest::newRow("another screen's unit") << "unit";
    }
    void lostConnectionDiscardsPendingWork()
    {
        QFETCH(QString, action);
        insert(1);
        killSession(backend());
        // The braces matter: with QString() in their place this line would declare a function.
        DbError error(QString{});
        const QString message = failureOf(
            [&] {
                if (action == u"write")
                    insert(2);
                else if (action == u"read")
                    m_dm->open(QStringLiteral("select * from tx_probe"));
                else if (action == u"Commit")
                    m_dm->ExecSQLText(QStringLiteral("Commit"));
                else {
                    // Making the guard is enough to meet the dead connection. Its constructor
                    // throws, so no destructor runs for it.
                    TransactionGuard unit(*m_dm);
                }
            },
            &error);
        QCOMPARE(message, PendingWorkLostText);
        // The server's own report stays in the detail.
        QVERIFY2(error.detail().contains(u"terminating connection"), qPrintable(error.detail()));
        QVERIFY(!m_dm->inTransaction());
        QVERIFY(!m_dm->isOpen());
        // Closed and lost are separate states: a connection closed on purpose gives
        // NotConnectedText, as statementsNeedAnOpenConnection shows.
        QVERIFY(m_dm->connectionLost());
        // Nothing is left to end: a later Commit or RollBack of the screen says nothing more.
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(committedIds(), QString());
    }

    void nextStatementAfterALostConnectionReconnects_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("reconnection");  // "works", "none" or the reason it fails
        QTest::addColumn<QString>("first");         // the next statement's message; empty: it runs
        QTest::addColumn<QString>("second");        // the one after it
        const QString down = QStringLiteral("服务器没有响应");
        QTest::newRow("idle") << false << "works" << QString() << QString();
        // Without a reconnector each statement reports the loss again; the module stays in the
        // lost state.
        QTest::newRow("idle, no way to reconnect") << false << "none" << ConnectionLostText << ConnectionLostText;
        QTest::newRow("idle, reconnection fails") << false << down << ReconnectFailedText + down
                                                  << ReconnectFailedText + down;
        // The first statement fails even though reconnecting is possible: running it would hide
        // from the user that earlier work is gone. Once that has been said, the second one runs.
        QTest::newRow("pending") << true << "works" << PendingWorkLostText << QString();
        QTest::newRow("pending, reconnection fails") << true << down << PendingWorkLostText << ReconnectFailedText + down;
    }
    void nextStatementAfterALostConnectionReconnects()
    {
        QFETCH(bool, pending);
        QFETCH(QString, reconnection);
        QFETCH(QString, first);
        QFETCH(QString, second);
        if (pending)
            insert(1);
        const qint64 killed = backend();
        killSession(killed);
        reconnectTo(reconnection);
        qint64 pid = 0;
        // For the idle case that works, the statement which finds the connection dead is run again
        // on the new one, so the caller sees no error at all.
        QCOMPARE(failureOf([&] { pid = backend(); }), first);
        QCOMPARE(failureOf([&] { pid = backend(); }), second);
        if (second.isEmpty()) {
            QVERIFY(pid > 0 && pid != killed);
            QVERIFY(m_dm->isOpen() && !m_dm->connectionLost());
            insert(2);  // the new connection writes and commits
            m_dm->ExecSQLText(QStringLiteral("Commit"));
            // Row 1 of the pending cases must not reappear: it ended with the old session.
            QCOMPARE(committedIds(), QStringLiteral("2"));
        } else {
            QVERIFY(m_dm->connectionLost());
        }
    }

    void sessionTakingBackslashEscapesIsRefused()
    {
        const QString role = QStringLiteral("ROLE %1 IN DATABASE %2").arg(qvtest::cluster().schemaUser, m_db->name());
        // The setting is applied when a session starts, so the open session keeps its own and the
        // refusal shows only on the next openHisDb.
        QVERIFY(m_fx.admin(QStringLiteral("ALTER %1 SET standard_conforming_strings = off").arg(role)));
        const QString refused = failureOf([&] { m_dm->openHisDb(m_db->schemaConnection()); });
        // Reset before the checks, since a failing check leaves the function and the setting would
        // then meet every later connection.
        QVERIFY(m_fx.admin(QStringLiteral("ALTER %1 RESET standard_conforming_strings").arg(role)));
        QCOMPARE(refused, UnsafeStringsText);
        QVERIFY(!m_dm->isOpen());
        m_dm->openHisDb(m_db->schemaConnection());
        // The value is a backslash followed by a quote, the pair that reads differently when
        // backslashes are escapes. It must return as two plain characters.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select :t"), {{QStringLiteral("t"), QStringLiteral("a\\'b")}}).toString(),
                 QStringLiteral("a\\'b"));
    }

    // --- sequences and the clock ------------------------------------------------------

    void sequenceValueIsExactAbove2To53()
    {
        // This is 9007199254740993; a detour through double would give 9007199254740992, one less
        // than the sequence's start.
        const qint64 start = (qint64(1) << 53) + 1;  // not representable as a double
        QVERIFY(m_fx.admin(QStringLiteral("create sequence %1.sq_probe start with %2; grant usage on %1.sq_probe to %1")
                               .arg(qvtest::cluster().schemaUser)
                               .arg(start)));
        // The name is accepted with blanks around it and in capitals. Both calls reach the same
        // sequence, as the second value, one higher, shows.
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
        // The setter receives the server's time in place of the system clock, so the test leaves
        // the machine's own time alone.
        m_dm->setClockSetter([&](const QDateTime &t) { seen = t; });
        m_dm->SyncClockWithServer();
        QVERIFY(seen.isValid());
        // Five minutes either way allow for a server clock that differs from this machine's.
        QVERIFY(qAbs(seen.secsTo(QDateTime::currentDateTime())) < 300);
    }

    void statementsNeedAnOpenConnection()
    {
        m_dm->closeAll();
        try {
            m_dm->open(QStringLiteral("select 1"));
            QFAIL("a statement ran without a connection");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), NotConnectedText);
            QVERIFY(e.sqlState().isEmpty());
        }
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->ExecSQLText(QStringLiteral("delete from tx_probe")));
        m_dm->openHisDb(m_db->schemaConnection());
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included below,
// after the full declaration.
QV_TEST(TestDataModule);
#include "tst_data_module.moc"
