// The cached query model against the real database: changes held in memory reach the table only
// through ApplyUpdates in the caller's transaction, a row another workstation changed since it
// was read is refused, and changes stay pending until the caller has committed.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "data/cached_query_model.h"
#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "support/database_fixture.h"
#include "support/test_registry.h"

namespace {

// The update object of the probe table, as a screen's catalog would hold it.
const CachedQueryModel::UpdateStatements ProbeUpdates{
    QStringLiteral("update cq_probe set name = :NAME, amount = :AMOUNT where id = :OLD_ID and name = :OLD_NAME"),
    QStringLiteral("insert into cq_probe (id, name, amount) values (:ID, :NAME, :AMOUNT)"),
    QStringLiteral("delete from cq_probe where id = :OLD_ID and name = :OLD_NAME"),
};
// Row 4 of the fixture has grp 2, so the model never reads it, though committed() still lists it.
// The order by id ties model rows to ids: row 0 is id 1, row 1 is id 2.
const QString ProbeSelect = QStringLiteral("select id, name, amount from cq_probe where grp = :grp order by id");

}  // namespace

// The tests share one table and one session: initTestCase creates the table, and init refills it
// before every test function and data row, so no test depends on what another one left behind.
class TestCachedQueryModel : public QObject {
    Q_OBJECT

    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and is not owned here; it is valid from initTestCase until the fixture is
    // torn down.
    TfrmDB *m_dm = nullptr;

    // The table as another session sees it: committed rows only.
    QString committed()
    {
        // Reads outside m_dm's session, so changes m_dm has not committed stay invisible. The
        // coalesce keeps rows with a null amount: without it the concatenation would be null and
        // string_agg would drop the row. numeric(8,2) prints 1.5 as 1.50.
        return m_fx.db()
            .adminValue(QStringLiteral("select string_agg(id || '=' || name || '/' || coalesce(amount::text, '-'), ','"
                                       " order by id) from his.cq_probe"))
            .toString();
    }
    void open(CachedQueryModel &model) { model.Open(*m_dm, ProbeSelect, {{QStringLiteral("grp"), 1}}); }
    // Returns the message of a DbError, or an empty string when the action throws nothing. Other
    // exceptions pass through and are not taken for a refusal.
    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        // The admin creates the table, so the schema's own user needs the grants before m_dm can
        // read and change it.
        QVERIFY(m_fx.admin(QStringLiteral("create table %1.cq_probe (id int primary key, name varchar(20),"
                                          " amount numeric(8,2), grp int not null default 1);"
                                          " grant select, insert, update, delete on %1.cq_probe to %1")
                               .arg(qvtest::cluster().schemaUser)));
    }
    void init()
    {
        // Row 2 has a null amount to cover nulls in reading, updating and cancelling.
        QVERIFY(m_fx.admin(QStringLiteral("truncate his.cq_probe; insert into his.cq_probe (id, name, amount, grp)"
                                          " values (1, 'a', 1.5, 1), (2, 'b', null, 1), (3, 'c', 3, 1), (4, 'x', 0, 2)")));
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void applyWritesTheChangesAndCommitForgetsThem()
    {
        CachedQueryModel model;
        // Checks the model's structure and signals on every change below, so an inconsistent row
        // insertion or removal fails the test.
        QAbstractItemModelTester tester(&model);
        open(model);
        QCOMPARE(model.recordCount(), 3);
        QCOMPARE(model.fieldNames(), QStringList({"ID", "NAME", "AMOUNT"}));
        // The lower-case name finds the field listed as AMOUNT: field lookup ignores case.
        model.setValue(1, QStringLiteral("amount"), 7);
        model.DeleteRow(0);  // row "a"; "b" moves up to 0
        // The insert statement does not name grp, so the table default of 1 applies; the amount is
        // left unset and is stored as null, shown as "9=n/-".
        const int added = model.AppendRow();
        model.setValue(added, QStringLiteral("ID"), 9);
        model.setValue(added, QStringLiteral("NAME"), QStringLiteral("n"));
        QCOMPARE(model.rowState(0), CachedQueryModel::RowState::Modified);
        QCOMPARE(model.rowState(added), CachedQueryModel::RowState::Inserted);

        TransactionGuard unit(*m_dm);
        model.ApplyUpdates(*m_dm, ProbeUpdates);
        QVERIFY(model.hasPendingUpdates());  // not forgotten before the commit
        QCOMPARE(committed(), QStringLiteral("1=a/1.50,2=b/-,3=c/3.00,4=x/0.00"));
        // The database commit comes first and CommitUpdates second. Were the order reversed, a
        // failed commit would lose changes that never reached the table.
        unit.commit();
        model.CommitUpdates();
        QCOMPARE(committed(), QStringLiteral("2=b/7.00,3=c/3.00,4=x/0.00,9=n/-"));
        QVERIFY(!model.hasPendingUpdates());
        // CommitUpdates makes the written values the new old values, which the :OLD_ parameters of
        // a later update are compared with.
        QCOMPARE(model.oldValue(0, QStringLiteral("AMOUNT")).toInt(), 7);

        // Nothing pending: a second apply writes nothing (and touches no row twice).
        model.ApplyUpdates(*m_dm, ProbeUpdates);
        QVERIFY(!m_dm->inTransaction());
    }

    void rollbackKeepsTheChangesPending()
    {
        CachedQueryModel model;
        open(model);
        model.setValue(2, QStringLiteral("NAME"), QStringLiteral("z"));
        {
            TransactionGuard unit(*m_dm);
            model.ApplyUpdates(*m_dm, ProbeUpdates);
        }  // rolled back
        QVERIFY(model.hasPendingUpdates());
        QCOMPARE(committed(), QStringLiteral("1=a/1.50,2=b/-,3=c/3.00,4=x/0.00"));
        TransactionGuard unit(*m_dm);
        // The retry finds its row because the rollback left the name at 'c' and the model still
        // holds 'c' as the old value.
        model.ApplyUpdates(*m_dm, ProbeUpdates);
        unit.commit();
        model.CommitUpdates();
        QCOMPARE(committed(), QStringLiteral("1=a/1.50,2=b/-,3=z/3.00,4=x/0.00"));
    }

    // Each change is checked to have touched exactly its one row; the message names the row.
    void refusedChanges_data()
    {
        QTest::addColumn<QString>("otherSession");  // run by another workstation after the read
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // The update looks for id 2 with the old name 'b', finds 'q' and touches no row. Messages
        // count rows from 1, so model row 1 is reported as 第2行.
        QTest::newRow("modified elsewhere") << "update cq_probe set name = 'q' where id = 2" << "modify"
                                            << "第2行没有写入：该记录已被他人修改或删除！";
        QTest::newRow("deleted elsewhere") << "delete from cq_probe where id = 1" << "delete"
                                           << "第1行没有写入：该记录已被他人修改或删除！";
        // Id 3 becomes id 5 named 'b', so two rows now bear that name and an update keyed on the
        // name alone touches both.
        QTest::newRow("key matches two rows") << "update cq_probe set id = 5, name = 'b', grp = 3 where id = 3"
                                              << "modify" << "第2行的修改涉及2条记录，已放弃！";
        // The appended row follows the three that were read, hence 第4行.
        QTest::newRow("no statement for the kind") << "" << "insert" << "第4行的修改不能写入：没有这种修改的语句！";
    }
    void refusedChanges()
    {
        QFETCH(QString, otherSession);
        QFETCH(QString, change);
        QFETCH(QString, message);
        CachedQueryModel model;
        open(model);
        if (!otherSession.isEmpty()) {
            QString error;
            QSqlDatabase other = qvtest::openSchemaSession(m_fx.db(), QStringLiteral("cq_other"), &error);
            QVERIFY2(other.isOpen(), qPrintable(error));
            QSqlQuery q(other);
            QVERIFY2(q.exec(otherSession), qPrintable(q.lastError().text()));
            other.close();
        }
        // A copy, so that the altered statements do not carry over to the other data rows.
        CachedQueryModel::UpdateStatements updates = ProbeUpdates;
        if (change == u"modify") {
            // "key matches two rows": the modify keys on the name alone.
            if (QTest::currentDataTag() == QByteArrayLiteral("key matches two rows"))
                updates.modifySql = QStringLiteral("update cq_probe set amount = :AMOUNT where name = :OLD_NAME");
            model.setValue(1, QStringLiteral("AMOUNT"), 4);
        } else if (change == u"delete") {
            model.DeleteRow(0);
        } else {
            updates.insertSql.clear();
            model.setValue(model.AppendRow(), QStringLiteral("ID"), 8);
        }
        // Taken after the other session's change, so the later comparison shows only what the
        // refused apply wrote.
        const QString before = committed();
        {
            // The inner scope rolls the transaction back before the table is compared.
            TransactionGuard unit(*m_dm);
            QCOMPARE(failureOf([&] { model.ApplyUpdates(*m_dm, updates); }), message);
        }
        QVERIFY(model.hasPendingUpdates());
        QCOMPARE(committed(), before);
        // Qt wants a connection removed only when no QSqlDatabase or QSqlQuery uses it; both went
        // out of scope above. The name is then free for the next data row.
        QSqlDatabase::removeDatabase(QStringLiteral("cq_other"));
    }

    // The cache alone: cancel puts deleted rows back in place, drops inserted ones and restores
    // values; the events fire as the screens rely on them.
    void cancelAndEvents()
    {
        CachedQueryModel model;
        QAbstractItemModelTester tester(&model);
        QSignalSpy opened(&model, &CachedQueryModel::afterOpen);
        QSignalSpy scrolled(&model, &CachedQueryModel::afterScroll);
        QSignalSpy inserted(&model, &CachedQueryModel::afterInsert);
        connect(&model, &CachedQueryModel::newRecord, &model,
                [&model](int row) { model.setValue(row, QStringLiteral("NAME"), QStringLiteral("default")); });
        // Set before the first Open, as a form sets them when it is created.
        model.setTextSetter(QStringLiteral("amount"), [](CachedQueryModel &m, int row, const QString &text) {
            m.setValue(row, QStringLiteral("AMOUNT"), text.trimmed().isEmpty() ? QVariant() : QVariant(text.toDouble() * 2));
        });
        open(model);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(model.currentRow(), 0);

        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("5")));
        QCOMPARE(model.value(0, QStringLiteral("AMOUNT")).toDouble(), 10.0);

        // The current row follows its record, not its index: with "c" current at 2, deleting row 1
        // moves it to 1.
        model.setCurrentRow(2);
        model.DeleteRow(1);
        QCOMPARE(model.currentRow(), 1);  // still row "c"
        QCOMPARE(model.text(QStringLiteral("NAME")), QStringLiteral("c"));
        const int added = model.InsertRow(0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.currentRow(), added);
        // The newRecord handler has already filled the name by the time InsertRow returns.
        QCOMPARE(model.value(QStringLiteral("NAME")).toString(), QStringLiteral("default"));
        QCOMPARE(model.rowState(added), CachedQueryModel::RowState::Inserted);

        model.CancelUpdates();
        QVERIFY(!model.hasPendingUpdates());
        QStringList names;
        for (int row = 0; row < model.recordCount(); ++row)
            names << model.text(row, QStringLiteral("NAME")) + u'/' + model.text(row, QStringLiteral("AMOUNT"));
        // The edited amount is back from 10 to 1.50, "b" stands between its neighbours again, the
        // inserted row is gone, and a null amount reads as empty text.
        QCOMPARE(names, QStringList({"a/1.50", "b/", "c/3.00"}));
        // An unknown field name raises a DbError instead of being ignored.
        QVERIFY(!failureOf([&] { model.setValue(0, QStringLiteral("NOPE"), 1); }).isEmpty());

        model.setReadOnly(true);
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("y")));
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    }
};

QV_TEST(TestCachedQueryModel);
#include "tst_cached_query_model.moc"
