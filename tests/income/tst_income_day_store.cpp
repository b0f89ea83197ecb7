// The income statistics' stored days against sums counted here straight from the rows: ranges
// of whole days, with a partial first or last day and up to today, with the filters the
// statistics take; after back-dated changes of every kind of row the stored days depend on; and
// with two workstations, a change in flight while a day is stored and a day stored while a
// change commits. The other workstation runs in a thread of its own, so that this one can go on
// while it waits; each case forces its order.
#include <QSqlQuery>
#include <QTest>

#include "data/data_module.h"
#include "support/second_session.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {

// Every charge line with what the statistics filter and group by, joined here on its own.
const QString kRows = QStringLiteral(
    "(SELECT 1 AS kind, b.CZRQ00 AS day, coalesce(b.CZSJ00, '00:00:00') AS tm, f.KDKS00 AS kdks, f.ZXKS00 AS zxks,"
    "        f.KDYS00 AS kdys, NULL::integer AS bq, r.GHID00 IS NOT NULL AS hasz, r.YBLB00 AS yblb, b.JSID00 AS jsid,"
    "        f.HJJE00 AS je"
    "   FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000 LEFT JOIN SF_BRXXB0 r ON r.GHID00 = b.MZID00"
    " UNION ALL"
    " SELECT 2, b.CZRQ00, coalesce(b.CZSJ00, '00:00:00'), f.KDKS00, f.ZXKS00, f.KDYS00, z.DQBQ00, z.ZYID00 IS NOT NULL,"
    "        z.YBLB00, b.JSID00,"
    "        f.HJJE00"
    "   FROM ZY_FYMX00 f JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000 LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00) x");

// A window of whole or partial days: the first and last day back from today and the times.
struct Window {
    int from = 0, to = 0;
    QString startTime = QStringLiteral("00:00:00"), stopTime = QStringLiteral("23:59:59");
};

}  // namespace

Q_DECLARE_METATYPE(Window)

class TestIncomeDayStore : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    void run(const QString &sql, const SqlParams &params = {}) { qvtest::runCommitted(*m_dm, sql, params); }
    QString daysBack(int n) { return qvtest::daysBack(*m_dm, n); }
    // "group=amount" per row of a query of groups and sums.
    static QStringList groupSums(QSqlQuery &q)
    {
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out;
    }
    SqlParams windowParams(const Window &w)
    {
        return {{QStringLiteral("a"), daysBack(w.from)}, {QStringLiteral("s"), w.startTime},
                {QStringLiteral("b"), daysBack(w.to)}, {QStringLiteral("e"), w.stopTime}};
    }
    // "group=amount" of the statistic's lines, committed (it may store days).
    QStringList statistic(const Window &w, const QString &kind, const QString &by, const QString &hosp, const QString &yblb,
                          const QString &settled)
    {
        SqlParams p = windowParams(w);
        p.insert(QStringLiteral("k"), kind);
        p.insert(QStringLiteral("by"), by);
        p.insert(QStringLiteral("h"), hosp);
        p.insert(QStringLiteral("y"), yblb.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(yblb));
        p.insert(QStringLiteral("j"), settled);
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT coalesce(grp::text, '-'), sum(je)::text FROM"
                                                " ZH_SR_LINES(:a, :s, :b, :e, :k, :by, NULL, 'HS', :h, CAST(:y AS text), :j)"
                                                " GROUP BY 1 ORDER BY 1"),
                                 p);
        const QStringList out = groupSums(q);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        return out;
    }
    // The same counted from the rows: `group` an expression over kRows, `where` its filter.
    QStringList counted(const Window &w, const QString &group, const QString &where)
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT coalesce((%1)::text, '-'), sum(je)::text FROM %2"
                                                " WHERE day BETWEEN :a AND :b AND day || ' ' || tm BETWEEN :a || ' ' || :s AND :b || ' ' || :e"
                                                " AND (%3) GROUP BY 1 ORDER BY 1")
                                     .arg(group, kRows, where),
                                 windowParams(w));
        return groupSums(q);
    }
    QStringList wholeDayByDepartment(int from, int to) { return statistic({from, to}, QStringLiteral("0"), QStringLiteral("KDKS"), QStringLiteral("%"), {}, {}); }
    QStringList countedByDepartment(int from, int to) { return counted({from, to}, QStringLiteral("kdks"), QStringLiteral("true")); }
    bool stored(const QString &day)
    {
        return value(QStringLiteral("SELECT count(*) FROM ZH_SRDAY_DONE WHERE RQ = :d AND KIND = 'F'"), {{QStringLiteral("d"), day}})
                   .toInt()
               == 1;
    }
    QString feeLineOf(const QString &day)
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT f.DJH000, f.XMXH00 FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000"
                                                " WHERE b.CZRQ00 = :d ORDER BY 1, 2 LIMIT 1"),
                                 {{QStringLiteral("d"), day}});
        return q.next() ? QStringLiteral("DJH000 = %1 AND XMXH00 = %2").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init()
    {
        if (m_dm->inTransaction())
            m_dm->ExecSQLText(QStringLiteral("RollBack"));
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    // Stored days and the rows read for partial and open days add up to what the rows hold.
    void figuresAsTheRows_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("kind");     // "0" both, "1" outpatients, "2" inpatients
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("hosp");
        QTest::addColumn<QString>("yblb");
        QTest::addColumn<QString>("settled");  // "" all, "1" settled, "2" unsettled
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("where");
        QTest::newRow("two weeks of whole days") << Window{15, 2} << "0" << "KDKS" << "%" << "" << "" << "kdks" << "true";
        QTest::newRow("up to today") << Window{6, 0} << "0" << "ZXKS" << "%" << "" << "" << "zxks" << "true";
        QTest::newRow("partial first day")
            << Window{9, 3, QStringLiteral("10:30:00")} << "0" << "KDYS" << "%" << "" << "" << "kdys" << "true";
        QTest::newRow("partial last day")
            << Window{9, 3, QStringLiteral("00:00:00"), QStringLiteral("12:00:00")} << "1" << "RQ" << "%" << "" << "" << "day::integer"
            << "kind = 1";
        QTest::newRow("part of one day")
            << Window{5, 5, QStringLiteral("08:00:00"), QStringLiteral("15:59:59")} << "0" << "ALL" << "%" << "" << "" << "0" << "true";
        QTest::newRow("inpatients by ward, insured, settled")
            << Window{12, 1} << "2" << "BQ" << "%" << "2" << "1" << "bq" << "kind = 2 AND yblb = '2' AND jsid <> 0";
        QTest::newRow("whole months")
            << Window{75, 1} << "0" << "ZXKS" << "%" << "" << "" << "zxks" << "true";
        QTest::newRow("whole months on a campus")
            << Window{75, 1} << "1" << "KDKS" << "100002%" << "" << "" << "kdks"
            << "kind = 1 AND kdks IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE '100002%')";
        QTest::newRow("east campus, unsettled")
            << Window{12, 1} << "0" << "KDKS" << "100002%" << "" << "2" << "kdks"
            << "jsid = 0 AND kdks IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE '100002%')";
    }
    void figuresAsTheRows()
    {
        QFETCH(Window, window);
        QFETCH(QString, kind);
        QFETCH(QString, by);
        QFETCH(QString, hosp);
        QFETCH(QString, yblb);
        QFETCH(QString, settled);
        QFETCH(QString, group);
        QFETCH(QString, where);
        const QStringList want = counted(window, group, where);
        QVERIFY(!want.isEmpty());
        QCOMPARE(statistic(window, kind, by, hosp, yblb, settled), want);  // storing the days
        QCOMPARE(statistic(window, kind, by, hosp, yblb, settled), want);  // reading them
    }

    // The patients counted beside the amounts have stores of their own: a range whose fee lines
    // are already stored still counts its registrations and inpatients as the rows do.
    void patientsAsTheRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("rows");  // "group=count" from the rows, :a and :b the days
        QTest::newRow("registrations by clinic")
            << "GH" << "KDKS" << ""
            << "SELECT GHKS00::text, count(*)::text FROM SF_BRXXB0 WHERE GHRQ00 BETWEEN :a AND :b"
               " AND coalesce(THBZ00, '0') <> '1' GROUP BY 1 ORDER BY 1";
        QTest::newRow("inpatients charged, settled")
            << "ZY" << "RQ" << "1"
            << "SELECT CZRQ00, count(DISTINCT b.ZYID00)::text FROM ZY_BRFY00 b JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00"
               " WHERE CZRQ00 BETWEEN :a AND :b AND b.JSID00 <> 0 GROUP BY 1 ORDER BY 1";
    }
    void patientsAsTheRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, by);
        QFETCH(QString, settled);
        QFETCH(QString, rows);
        const Window w{20, 2};
        wholeDayByDepartment(w.from, w.to);  // the fee lines stored first
        QSqlQuery rq = m_dm->open(rows, {{QStringLiteral("a"), daysBack(w.from)}, {QStringLiteral("b"), daysBack(w.to)}});
        const QStringList want = groupSums(rq);
        QVERIFY(!want.isEmpty());
        SqlParams p = windowParams(w);
        p.insert(QStringLiteral("k"), kind);
        p.insert(QStringLiteral("by"), by);
        p.insert(QStringLiteral("j"), settled);
        for (int pass = 0; pass < 2; ++pass) {  // storing the days, then reading them
            QSqlQuery q = m_dm->open(QStringLiteral("SELECT grp::text, rs::text FROM ZH_SR_PATIENTS(:k, :a, :s, :b, :e, :by, '%',"
                                                    " NULL, :j) ORDER BY 1"),
                                     p);
            QCOMPARE(groupSums(q), want);
            m_dm->ExecSQLText(QStringLiteral("Commit"));
        }
    }

    // A back-dated change of any row a stored day depends on shows at the next run.
    void changesShowAtTheNextRun_data()
    {
        QTest::addColumn<QString>("change");  // :d the day changed
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("yblb");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("where");
        QTest::newRow("a fee line added")
            << "INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00, KDKS00, ZXKS00)"
               " SELECT DJH000, 9001, XMLB00, XMBH00, 123.45, CZRQ00, KDKS00, ZXKS00 FROM SF_FYMX00"
               " WHERE DJH000 = (SELECT min(DJH000) FROM SF_BRFY00 WHERE CZRQ00 = :d) LIMIT 1"
            << "0" << "KDKS" << "" << "kdks" << "true";
        QTest::newRow("an inpatient amount changed")
            << "UPDATE ZY_FYMX00 SET HJJE00 = HJJE00 + 7 WHERE DJH000 IN (SELECT DJH000 FROM ZY_BRFY00 WHERE CZRQ00 = :d LIMIT 3)"
            << "2" << "ZXKS" << "" << "zxks" << "kind = 2";
        QTest::newRow("a voucher's lines deleted")
            << "DELETE FROM SF_FYMX00 WHERE DJH000 = (SELECT max(DJH000) FROM SF_BRFY00 WHERE CZRQ00 = :d)"
            << "1" << "KDYS" << "" << "kdys" << "kind = 1";
        QTest::newRow("a voucher moved to another day")
            << "UPDATE SF_BRFY00 SET CZRQ00 = to_char(to_date(:d, 'YYYYMMDD') - 1, 'YYYYMMDD')"
               " WHERE DJH000 = (SELECT min(DJH000) FROM SF_BRFY00 WHERE CZRQ00 = :d)"
            << "1" << "RQ" << "" << "day::integer" << "kind = 1";
        QTest::newRow("a line's ordering doctor changed")
            << "UPDATE SF_FYMX00 SET KDYS00 = (SELECT max(KDYS00) FROM SF_FYMX00)"
               " WHERE DJH000 IN (SELECT DJH000 FROM SF_BRFY00 WHERE CZRQ00 = :d LIMIT 3)"
            << "0" << "KDYS" << "" << "kdys" << "true";
        QTest::newRow("an inpatient line's executing department changed")
            << "UPDATE ZY_FYMX00 SET ZXKS00 = (SELECT min(ZXKS00) FROM ZY_FYMX00)"
               " WHERE DJH000 IN (SELECT DJH000 FROM ZY_BRFY00 WHERE CZRQ00 = :d LIMIT 3)"
            << "2" << "ZXKS" << "" << "zxks" << "kind = 2";
    }
    void changesShowAtTheNextRun()
    {
        QFETCH(QString, change);
        QFETCH(QString, kind);
        QFETCH(QString, by);
        QFETCH(QString, yblb);
        QFETCH(QString, group);
        QFETCH(QString, where);
        const Window w{10, 2};
        const QString day = daysBack(5);
        statistic(w, kind, by, QStringLiteral("%"), yblb, {});
        QVERIFY(stored(day));
        const QStringList before = counted(w, group, where);
        run(change, {{QStringLiteral("d"), day}});
        const QStringList after = counted(w, group, where);
        QVERIFY(after != before);
        QCOMPARE(statistic(w, kind, by, QStringLiteral("%"), yblb, {}), after);
        QVERIFY(stored(day));
    }

    // This workstation changes a fee line of a closed day and keeps its transaction open; the
    // other runs a statistic that stores that day. Once the change is committed, the stored
    // day has it.
    void changeInFlightWhileTheDayIsStored()
    {
        const QString day = daysBack(3);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        run(QStringLiteral("DELETE FROM ZH_SRDAY_DONE WHERE RQ = :d"), {{QStringLiteral("d"), day}});
        m_dm->execute(QStringLiteral("UPDATE SF_FYMX00 SET HJJE00 = HJJE00 + 100 WHERE ") + line);
        qvtest::SecondSession reader(*m_db, QStringLiteral("tst-income-store-reader"),
                                 {QStringLiteral("SELECT count(*) FROM ZH_SR_LINES(%1, '00:00:00', %1, '23:59:59', '0', 'KDKS',"
                                                 " NULL, 'PJ', '%', NULL, '')")
                                      .arg(qvtest::sqlText(day))});
        QVERIFY(reader.doneOrWaiting());
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        const QString error = reader.finish();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(stored(day));
        const QStringList want = countedByDepartment(3, 3);
        QCOMPARE(wholeDayByDepartment(3, 3), want);
    }

    // This workstation stores a day in a transaction it keeps open; the other changes a fee
    // line of that day meanwhile. Once both are committed, the day shows the change.
    void changeCommittedWhileTheStoringIsOpen()
    {
        const QString day = daysBack(4);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        run(QStringLiteral("DELETE FROM ZH_SRDAY_DONE WHERE RQ = :d"), {{QStringLiteral("d"), day}});
        m_dm->execute(QStringLiteral("SELECT count(*) FROM ZH_SR_LINES(:d, '00:00:00', :d, '23:59:59', '0', 'KDKS', NULL, 'PJ',"
                                     " '%', NULL, '')"),
                      {{QStringLiteral("d"), day}});
        QVERIFY(m_dm->inTransaction());
        qvtest::SecondSession writer(*m_db, QStringLiteral("tst-income-store-writer"),
                                 {QStringLiteral("UPDATE SF_FYMX00 SET HJJE00 = HJJE00 + 100 WHERE ") + line});
        QVERIFY(writer.doneOrWaiting());
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        const QString error = writer.finish();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(wholeDayByDepartment(4, 4), countedByDepartment(4, 4));
    }

    // A change written just before midnight, in a transaction that commits after its day has
    // closed: a workstation storing that day in between waits for the commit, so the stored
    // day has the change. Both clocks stand at the hospital's time the test sets.
    void changeAcrossMidnight()
    {
        const QString day = daysBack(6);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        run(QStringLiteral("DELETE FROM ZH_SRDAY_DONE WHERE RQ = :d"), {{QStringLiteral("d"), day}});
        const SqlParams d{{QStringLiteral("d"), day}};
        const QString beforeMidnight = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD'), 'YYYY-MM-DD') || ' 23:59:00'"), d).toString();
        const QString afterClosing = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD') + 1, 'YYYY-MM-DD') || ' 00:31:00'"), d).toString();
        value(QStringLiteral("SELECT set_config('quorvane.clock', :c, false)"), {{QStringLiteral("c"), beforeMidnight}});
        m_dm->execute(QStringLiteral("UPDATE SF_FYMX00 SET HJJE00 = HJJE00 + 100 WHERE ") + line);
        qvtest::SecondSession storer(*m_db, QStringLiteral("tst-income-store-midnight"),
                                     {QStringLiteral("SELECT set_config('quorvane.clock', %1, false)").arg(qvtest::sqlText(afterClosing)),
                                      QStringLiteral("SELECT count(*) FROM ZH_SR_LINES(%1, '00:00:00', %1, '23:59:59', '0', 'KDKS',"
                                                     " NULL, 'PJ', '%', NULL, '')")
                                          .arg(qvtest::sqlText(day))});
        QVERIFY(storer.doneOrWaiting());
        value(QStringLiteral("SELECT set_config('quorvane.clock', '', false)"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        const QString error = storer.finish();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(stored(day));
        QCOMPARE(wholeDayByDepartment(6, 6), countedByDepartment(6, 6));
    }

    // Two workstations store the same days at once: the second waits for the first and then
    // finds them stored, so no day's sums are stored twice.
    void twoWorkstationsStoreTheSameDays()
    {
        const SqlParams days{{QStringLiteral("a"), daysBack(20)}, {QStringLiteral("b"), daysBack(14)}};
        run(QStringLiteral("DELETE FROM ZH_SRDAY_DONE WHERE RQ BETWEEN :a AND :b"), days);
        const QString call = QStringLiteral("SELECT count(*) FROM ZH_SR_LINES(%1, '00:00:00', %2, '23:59:59', '0', 'KDKS', NULL, 'PJ',"
                                            " '%', NULL, '')")
                                 .arg(qvtest::sqlText(daysBack(20)), qvtest::sqlText(daysBack(14)));
        m_dm->execute(call);
        QVERIFY(m_dm->inTransaction());
        qvtest::SecondSession other(*m_db, QStringLiteral("tst-income-store-other"), {call});
        QVERIFY(other.doneOrWaiting());
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        const QString error = other.finish();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM (SELECT RQ, MZZY, KDKS, ZXKS, KDYS, ZXYS, XMLB, XMBH FROM ZH_SRDAY_SUM"
                                      " WHERE RQ BETWEEN :a AND :b GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 HAVING count(*) > 1) x"),
                       days).toInt(),
                 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZH_SRDAY_DONE WHERE RQ BETWEEN :a AND :b AND KIND = 'F'"), days).toInt(), 7);
        QCOMPARE(wholeDayByDepartment(20, 14), countedByDepartment(20, 14));
    }
};

QV_TEST(TestIncomeDayStore);
#include "tst_income_day_store.moc"
