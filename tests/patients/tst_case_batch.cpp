// The case-record save batch and reads on the test database: a reset batch deletes nothing,
// doctors (a name with a quote among them) written and deleted through bound values, the
// role-wide delete of one operation row, and the serial, admission-count, birth and death reads
// against the rows counted independently; the next serial held back for a second session while
// the first one's save runs.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "data/transaction_guard.h"
#include "patients/case_save_batch.h"
#include "patients/patients_sql.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

// The batch and the reads run through m_fx.dm(), while the expected values come mostly from
// administrator statements on m_fx.db(). Cases are picked from the demo data by query and not by
// fixed serials, so the tests do not depend on particular numbers.
class CaseBatchTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    // Administrator statements name the tables as qvs.TABLE.
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    // min() makes the choice the same on each run over the same data. With no matching case it
    // yields null, which becomes 0 and not an error.
    qint64 anyCase(const QString &where = QStringLiteral("true")) const
    {
        return admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRZYXX WHERE ") + where).toLongLong();
    }
    // The condition is appended after arg() has run, so a % in it, as in a LIKE pattern, is not
    // taken for a placeholder.
    int doctorRows(qint64 serial, const QString &where = QStringLiteral("true")) const
    {
        return admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND ").arg(serial) + where).toInt();
    }
    // Runs the batch as the page's save does: one unit of work, committed.
    void save(const BaSaveBatch &batch)
    {
        TransactionGuard unit(m_fx.dm());
        // QVERIFY returns from save() only: on a false result the unit is left without its commit,
        // but the calling test goes on to its own checks.
        QVERIFY(ExecBaScript(m_fx.dm(), batch));
        unit.commit();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void resetBatchDeletesNothing()
    {
        const int before = admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BAYSXX")).toInt();
        QVERIFY(before > 0);
        BaSaveBatch batch;
        // A batch that has not been through InitBaScript() is refused with false. After that call
        // it is accepted even with nothing queued, as save() expects true.
        QVERIFY(!ExecBaScript(m_fx.dm(), batch));
        batch.InitBaScript();
        save(batch);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BAYSXX")).toInt(), before);
    }

    // A visiting doctor named with a quote is added and then removed again, the other doctors of
    // the case staying.
    void quotedDoctorWrittenAndDeleted()
    {
        const qint64 serial = anyCase();
        const int others = doctorRows(serial);
        const QString name = QStringLiteral("O'Neil 欧");
        BaSaveBatch batch;
        batch.InitBaScript();
        // The name is handed over as it is, quote included; only the SQL text of the check below
        // doubles it. The row argument of -1 ends up as XH0000=0.
        batch.queueDoctorInsert(serial, QStringLiteral("4"), -1, QStringLiteral("1009"), name);
        save(batch);
        QCOMPARE(doctorRows(serial, QStringLiteral("YSLB00='4' AND XH0000=0 AND YGBH00=1009 AND ZWXM00='O''Neil 欧'")), 1);

        batch.InitBaScript();
        batch.queueDoctorDelete(serial, QStringLiteral("4"), -1, QStringLiteral("1009"), name);
        save(batch);
        // The pattern covers each name starting with O', so a row left under a slightly different
        // spelling would be found too.
        QCOMPARE(doctorRows(serial, QStringLiteral("ZWXM00 LIKE 'O''%'")), 0);
        QCOMPARE(doctorRows(serial), others);
    }

    // The only surgeon of one operation row removed: that row's surgeons go, the other rows' and
    // roles' stay.
    void roleDeleteOfOneRow()
    {
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRSSXX")).toLongLong();
        QVERIFY(serial > 0);
        // Registered before the insert, so that the row is still taken care of if a later check
        // ends the test early.
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND XH0000=9").arg(serial)));
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.BA_BAYSXX VALUES (%1, 'B', 9, 1017, '朱军')").arg(serial))));
        const int before = doctorRows(serial);
        BaSaveBatch batch;
        batch.InitBaScript();
        batch.queueRoleDelete(serial, QStringLiteral("B"), 1);
        save(batch);
        QCOMPARE(doctorRows(serial, QStringLiteral("YSLB00='B' AND XH0000=1")), 0);
        QCOMPARE(doctorRows(serial, QStringLiteral("YSLB00='B' AND XH0000=9")), 1);
        // The count was taken after row 9 was added. One row less therefore means that operation
        // row 1 had exactly one surgeon and that nothing else went.
        QCOMPARE(doctorRows(serial), before - 1);
    }

    // A failing statement reaches the caller and the unit's earlier statements are undone.
    void failingStatementRollsBack()
    {
        const qint64 serial = anyCase();
        const int before = doctorRows(serial);
        BaSaveBatch batch;
        batch.InitBaScript();
        batch.queueRoleDelete(serial, QStringLiteral("0"), -1);
        // The employee number is not numeric, which makes this insert fail after the role delete
        // queued before it.
        batch.queueDoctorInsert(serial, QStringLiteral("1"), -1, QStringLiteral("not a number"), QStringLiteral("x"));
        {
            // The guard's scope ends without commit(), which rolls the unit back before the rows
            // are counted again.
            TransactionGuard unit(m_fx.dm());
            QVERIFY_THROWS_EXCEPTION(DbError, ExecBaScript(m_fx.dm(), batch));
        }
        QCOMPARE(doctorRows(serial), before);
    }

    void serialsAndCounts()
    {
        TfrmDB &db = m_fx.dm();
        {
            TransactionGuard unit(db);
            QCOMPARE(NextCaseSerial(db), admin(QStringLiteral("SELECT max(LSH000) + 1 FROM qvs.BA_BRZYXX")).toLongLong());
            unit.commit();
        }
        // The case number with the most admissions is taken, ties going to the lowest number, so
        // that the next count is above 1 and differs from the answer for an unknown number.
        const QString number = admin(QStringLiteral("SELECT BAH000 FROM qvs.BA_BRZYXX GROUP BY BAH000 ORDER BY count(*) DESC, BAH000 LIMIT 1")).toString();
        QCOMPARE(NextAdmissionCount(db, number),
                 admin(QStringLiteral("SELECT max(ZYCS00) + 1 FROM qvs.BA_BRZYXX WHERE BAH000=%1").arg(qvtest::sqlText(number))).toInt());
        QVERIFY(NextAdmissionCount(db, number) > 1);
        QCOMPARE(NextAdmissionCount(db, QStringLiteral("NO-SUCH-CASE")), 1);
        const QString name = admin(QStringLiteral("SELECT BRXM00 FROM qvs.BA_BRZYXX ORDER BY LSH000 LIMIT 1")).toString();
        QCOMPARE(NextAdmissionCountByName(db, name),
                 admin(QStringLiteral("SELECT max(ZYCS00) + 1 FROM qvs.BA_BRZYXX WHERE BRXM00=%1").arg(qvtest::sqlText(name))).toInt());

        const qint64 twins = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX WHERE JSXH00=2")).toLongLong();
        QVERIFY2(twins > 0, "the demo has twins");
        QCOMPARE(MaxBirthSerial(db, twins), 2);
        QCOMPARE(MaxBirthSerial(db, anyCase(QStringLiteral("BRXB00='男性'"))), 0);
    }

    void mainDiagnosisDeath()
    {
        TfrmDB &db = m_fx.dm();
        const qint64 died = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRZDXX WHERE ZDLB00='3' AND ZLXG00='死亡'")).toLongLong();
        QVERIFY2(died > 0, "the demo has a death");
        QVERIFY(MainDiagnosisIsDeath(db, died));
        // This case has a row with the same ZDLB00 but another ZLXG00, so the answer has to come
        // from that value and not from the row being there.
        QVERIFY(!MainDiagnosisIsDeath(db, admin(QStringLiteral(
            "SELECT min(LSH000) FROM qvs.BA_BRZDXX WHERE ZDLB00='3' AND ZLXG00<>'死亡'")).toLongLong()));
        QVERIFY(!MainDiagnosisIsDeath(db, -1));
    }

    void markEnteredAndOpen()
    {
        const qint64 serial = anyCase(QStringLiteral("SRRK00='1'"));
        // The mark is first set back to 0 on a case that has 1, so that the 1 read below comes
        // from MarkBaseInfoEntered().
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("SRRK00"), QStringLiteral("0"),
                                QStringLiteral("LSH000=%1").arg(serial)));
        {
            TransactionGuard unit(m_fx.dm());
            MarkBaseInfoEntered(m_fx.dm(), serial);
            unit.commit();
        }
        QCOMPARE(admin(QStringLiteral("SELECT SRRK00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial)).toString(), QStringLiteral("1"));

        std::optional<QSqlQuery> share = OpenByCaseSerial(m_fx.dm(), patients_sql::CaseShare, serial);
        QVERIFY(share && share->next());
        QCOMPARE(share->value(QStringLiteral("LSH000")).toLongLong(), serial);

        MessageRecorder messages;
        const QString broken = QStringLiteral("SELECT NOSUCHCOLUMN FROM BA_BRZYXX WHERE LSH000=:LSH");
        // A statement that cannot run gives an empty optional and one message, not an exception.
        // The recorder has to exist before the call to catch it.
        QVERIFY(!OpenByCaseSerial(m_fx.dm(), broken, serial));
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("数据库打不开"));
    }

    // Two sessions take a new serial at once: the second waits for the first one's save and then
    // gets the serial after the one the first saved.
    void nextSerialHeldForTheSave()
    {
        const ConnectionSettings s = m_fx.db().schemaConnection();
        const QString name = QStringLiteral("tst-case-second");
        {
            // The handles live in this inner block because removeDatabase() needs the connection's
            // QSqlDatabase and QSqlQuery objects gone first.
            QSqlDatabase second = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            second.setHostName(s.host);
            second.setPort(s.port);
            second.setDatabaseName(s.database);
            QVERIFY2(second.open(s.user, s.password), qPrintable(second.lastError().text()));
            QSqlQuery other(second);
            // Both sessions run in this one thread, so an unlimited wait for the lock would never
            // end; after 300 ms the statement fails instead.
            QVERIFY(other.exec(QStringLiteral("SET lock_timeout = '300ms'")));

            TfrmDB &db = m_fx.dm();
            qint64 serial = 0;
            {
                TransactionGuard unit(db);
                serial = NextCaseSerial(db);
                QVERIFY(!other.exec(QStringLiteral("SELECT ba_next_case_serial()")));
                QCOMPARE(other.lastError().nativeErrorCode(), QStringLiteral("55P03"));  // lock not available
                // The saved row is what moves the serial on: with, say, 120 taken and stored here,
                // the second session gets 121 after the commit.
                db.execute(QStringLiteral("INSERT INTO BA_BRZYXX (LSH000, BAH000, ZYCS00) VALUES (:s, 'TST-NEW', 1)"),
                           {{QStringLiteral("s"), serial}});
                unit.commit();
            }
            // Registered once the row is committed; until then, leaving the block early rolls it
            // back.
            m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRZYXX WHERE BAH000='TST-NEW'")));
            QVERIFY(other.exec(QStringLiteral("SELECT ba_next_case_serial()")) && other.next());
            QCOMPARE(other.value(0).toLongLong(), serial + 1);
            second.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QV_TEST(CaseBatchTest);
#include "tst_case_batch.moc"
