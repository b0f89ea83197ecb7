// The stored report days with two workstations at work: a change in flight while a day is
// stored, a day stored while a change commits, two workstations storing days of one week, the
// trend after a back-dated change, and which days count as closed. The other workstation runs
// in a thread of its own, so that this one can go on while it waits; each case forces its order.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "data/data_module.h"
#include "support/second_session.h"
#include "support/test_database.h"
#include "support/test_registry.h"

class TestReportDays : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    void run(const QString &sql, const SqlParams &params = {}) { qvtest::runCommitted(*m_dm, sql, params); }
    QString daysBack(int n) { return qvtest::daysBack(*m_dm, n); }
    static QString report(const QString &day)
    {
        return QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX(%1, %1)").arg(qvtest::sqlText(day));
    }
    double outpatientIncome(const QString &day)
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT v_mzze00 FROM SP_ZH_ZHRBXX(:d, :d)"), {{QStringLiteral("d"), day}});
        return q.next() ? q.value(0).toDouble() : -1;
    }
    // The day's outpatient income counted from the vouchers' lines.
    double countedIncome(const QString &day)
    {
        return value(QStringLiteral("SELECT sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d"),
                     {{QStringLiteral("d"), day}}).toDouble();
    }
    // True when the stored day equals the day computed afresh, false when it differs, null when
    // the day is not stored.
    QVariant storedAsComputed(const QString &day)
    {
        return value(QStringLiteral("SELECT (SELECT to_jsonb(d) FROM ZH_RB_DAYS(:d, :d, '0', true) d)"
                                    " = (SELECT to_jsonb(s) - 'yyid00' FROM ZH_RB_DAY s WHERE s.yyid00 = '0' AND s.tjrq00 = :d)"),
                     {{QStringLiteral("d"), day}});
    }
    // A fee line of the day's vouchers, as "DJH000 = … AND XMXH00 = …".
    QString feeLineOf(const QString &day)
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT f.DJH000, f.XMXH00 FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000"
                                                " WHERE b.CZRQ00 = :d ORDER BY 1, 2 LIMIT 1"),
                                 {{QStringLiteral("d"), day}});
        return q.next() ? QStringLiteral("DJH000 = %1 AND XMXH00 = %2").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()) : QString();
    }
    static QString raiseFee(const QString &line, int amount)
    {
        return QStringLiteral("UPDATE SF_FYMX00 SET HJJE00 = HJJE00 + %1 WHERE %2").arg(amount).arg(line);
    }
    // What the day shows once this workstation commits and the other is done; the fee line is
    // lowered again afterwards.
    struct Outcome {
        QString error;      // of the other workstation
        QVariant stored;    // storedAsComputed
        double shown = 0;   // the report's outpatient income
        double counted = 0; // counted from the rows
    };
    Outcome commitAndLook(qvtest::SecondSession &other, const QString &day, const QString &line)
    {
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        Outcome o;
        o.error = other.finish();
        o.stored = storedAsComputed(day);
        o.shown = outpatientIncome(day);
        o.counted = countedIncome(day);
        run(raiseFee(line, -100));
        return o;
    }
    // As if the day had never been asked for.
    void unstore(const QString &day) { run(QStringLiteral("DELETE FROM ZH_RB_DAY WHERE tjrq00 = :d"), {{QStringLiteral("d"), day}}); }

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

    // This workstation changes a fee line of a closed day and keeps its transaction open; the
    // other asks for that day, which is not stored yet. Once the change is committed, the
    // stored day has it.
    void changeInFlightWhileTheDayIsStored()
    {
        const QString day = daysBack(3);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        unstore(day);
        m_dm->execute(raiseFee(line, 100));
        qvtest::SecondSession reader(*m_db, QStringLiteral("tst-report-days-reader"), {report(day)});
        QVERIFY(reader.doneOrWaiting());
        const Outcome o = commitAndLook(reader, day, line);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QCOMPARE(o.stored, QVariant(true));
        QCOMPARE(o.shown, o.counted);
    }

    // This workstation stores a day in a transaction it keeps open; the other changes a fee
    // line of that day meanwhile. Once both are committed, the day shows the change.
    void changeCommittedWhileTheStoringIsOpen()
    {
        const QString day = daysBack(4);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        unstore(day);
        m_dm->execute(QStringLiteral("SELECT count(*) FROM SP_ZH_ZHRBXX(:d, :d)"), {{QStringLiteral("d"), day}});
        QVERIFY(m_dm->inTransaction());
        qvtest::SecondSession writer(*m_db, QStringLiteral("tst-report-days-writer"), {raiseFee(line, 100)});
        QVERIFY(writer.doneOrWaiting());
        const Outcome o = commitAndLook(writer, day, line);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QVERIFY2(o.stored.isNull() || o.stored.toBool(), "the stored day misses the change");
        QCOMPARE(o.shown, o.counted);
    }

    // Both workstations store a day of the same week at once; both succeed, and the week sums
    // its days.
    void twoWorkstationsStoreOneWeek()
    {
        const QString monday = value(QStringLiteral("SELECT to_char(d - (extract(isodow FROM d)::integer - 1), 'YYYYMMDD')"
                                                    " FROM (SELECT current_date - 10 AS d) x")).toString();
        const QString tuesday = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD') + 1, 'YYYYMMDD')"),
                                      {{QStringLiteral("d"), monday}}).toString();
        unstore(monday);
        unstore(tuesday);
        m_dm->execute(QStringLiteral("SELECT count(*) FROM SP_ZH_ZHRBXX(:d, :d)"), {{QStringLiteral("d"), monday}});
        qvtest::SecondSession other(*m_db, QStringLiteral("tst-report-days-other"), {report(tuesday)});
        QVERIFY(other.doneOrWaiting());
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        const QString error = other.finish();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const SqlParams days{{QStringLiteral("m"), monday}, {QStringLiteral("t"), tuesday}};
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZH_RB_DAY WHERE yyid00 = '0' AND tjrq00 IN (:m, :t)"), days).toInt(), 2);
        const QString weekSql = QStringLiteral("SELECT TJJG00 FROM ZH_ZTJZB0 WHERE TJBH00 = '0001' AND TJKSRQ = :m");
        const QString daysSql = QStringLiteral("SELECT sum(TJJG00) FROM ZH_TJZB00 WHERE TJBH00 = '0001'"
                                               " AND TJRQ00 BETWEEN :m AND to_char(to_date(:m, 'YYYYMMDD') + 6, 'YYYYMMDD')");
        QCOMPARE(value(weekSql, days).toDouble(), value(daysSql, days).toDouble());
    }

    // A back-dated change forgets the trend values from its day on, so neither the trend nor
    // the new-high notices keep the old figure; the next report of the whole hospital writes
    // them again with the new one.
    void trendForgetsABackDatedChange()
    {
        const QString day = daysBack(5), later = daysBack(2);
        const SqlParams params{{QStringLiteral("d"), day}};
        const QString trendSql = QStringLiteral("SELECT TJJG00 FROM ZH_TJZB00 WHERE TJBH00 = '0001' AND TJRQ00 = :d");
        const QString countSql = QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'");
        outpatientIncome(day);
        QCOMPARE(value(trendSql, params).toDouble(), value(countSql, params).toDouble());

        const QString ghid = value(QStringLiteral("SELECT min(GHID00) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"), params).toString();
        run(QStringLiteral("UPDATE SF_BRXXB0 SET THBZ00 = '1' WHERE GHID00 = :g"), {{QStringLiteral("g"), ghid}});
        const int trendRowsLeft = value(QStringLiteral("SELECT count(*) FROM ZH_TJZB00 WHERE TJRQ00 >= :d"), params).toInt();
        const int weekRowsLeft = value(QStringLiteral("SELECT count(*) FROM ZH_ZTJZB0 WHERE TJJSRQ >= :d"), params).toInt();
        const int monthRowsLeft = value(QStringLiteral("SELECT count(*) FROM ZH_TJZB01 WHERE TJYF00 >= substr(:d, 1, 6)"), params).toInt();

        outpatientIncome(later);  // a later day only
        const double trend = value(trendSql, params).toDouble(), counted = value(countSql, params).toDouble();
        const QString weekSql = QStringLiteral(
            "SELECT w.TJJG00 - (SELECT sum(TJJG00) FROM ZH_TJZB00 d WHERE d.TJBH00 = w.TJBH00 AND d.TJRQ00 BETWEEN w.TJKSRQ AND w.TJJSRQ)"
            "  FROM ZH_ZTJZB0 w WHERE w.TJBH00 = '0001' AND :d BETWEEN w.TJKSRQ AND w.TJJSRQ");
        const QVariant weekOff = value(weekSql, params);
        const QVariant monthOff = value(QStringLiteral(
            "SELECT m.TJJG00 - (SELECT sum(TJJG00) FROM ZH_TJZB00 d WHERE d.TJBH00 = m.TJBH00 AND substr(d.TJRQ00, 1, 6) = m.TJYF00)"
            "  FROM ZH_TJZB01 m WHERE m.TJBH00 = '0001' AND m.TJYF00 = substr(:d, 1, 6)"), params);
        run(QStringLiteral("UPDATE SF_BRXXB0 SET THBZ00 = '0' WHERE GHID00 = :g"), {{QStringLiteral("g"), ghid}});
        outpatientIncome(later);

        QCOMPARE(trendRowsLeft, 0);
        QCOMPARE(weekRowsLeft, 0);
        QCOMPARE(monthRowsLeft, 0);
        QCOMPARE(trend, counted);
        QVERIFY(!weekOff.isNull() && !monthOff.isNull());
        QCOMPARE(weekOff.toDouble(), 0.0);
        QCOMPARE(monthOff.toDouble(), 0.0);
        QCOMPARE(value(trendSql, params).toDouble(), counted + 1);
    }

    // A change written just before midnight, in a transaction that commits after the day has
    // closed: a workstation storing that day in between waits for the commit, so the stored day
    // has the change. Both clocks stand at the hospital's time the test sets.
    void changeAcrossMidnight()
    {
        const QString day = daysBack(3);
        const QString line = feeLineOf(day);
        QVERIFY(!line.isEmpty());
        unstore(day);
        const QString beforeMidnight = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD'), 'YYYY-MM-DD') || ' 23:59:00'"),
                                             {{QStringLiteral("d"), day}}).toString();
        const QString afterClosing = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD') + 1, 'YYYY-MM-DD') || ' 00:31:00'"),
                                           {{QStringLiteral("d"), day}}).toString();
        value(QStringLiteral("SELECT set_config('quorvane.clock', :c, false)"), {{QStringLiteral("c"), beforeMidnight}});
        QCOMPARE(value(QStringLiteral("SELECT to_char(ZH_TODAY(), 'YYYYMMDD')")).toString(), day);
        m_dm->execute(raiseFee(line, 100));
        qvtest::SecondSession storer(*m_db, QStringLiteral("tst-report-days-midnight"),
                                {QStringLiteral("SELECT set_config('quorvane.clock', %1, false)").arg(qvtest::sqlText(afterClosing)),
                                 report(day)});
        QVERIFY(storer.doneOrWaiting());
        value(QStringLiteral("SELECT set_config('quorvane.clock', '', false)"));
        const Outcome o = commitAndLook(storer, day, line);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QCOMPARE(o.stored, QVariant(true));
        QCOMPARE(o.shown, o.counted);
    }

    // The report's stored days take their fee lines from the income statistics' day store
    // where it holds them: a voucher that turns to the senior cadres' fee category shows in
    // their part of the day once the income statistics have stored the day again, and the day
    // is stored as it is computed afresh.
    void feeCategoryChangeShowsInTheSeniorCadresPart()
    {
        const QString day = daysBack(6);
        const SqlParams params{{QStringLiteral("d"), day}};
        const QString voucher = value(QStringLiteral("SELECT min(b.DJH000) FROM SF_BRFY00 b WHERE b.CZRQ00 = :d"
                                                     " AND coalesce(b.FBBH00, '') <> '05'"
                                                     " AND EXISTS (SELECT 1 FROM SF_FYMX00 f WHERE f.DJH000 = b.DJH000)"),
                                      params).toString();
        QVERIFY(!voucher.isEmpty());
        const QString shownSql = QStringLiteral("SELECT mz_gg_ze FROM ZH_RB_DAY WHERE yyid00 = '0' AND tjrq00 = :d");
        const QString countedSql = QStringLiteral("SELECT coalesce(sum(f.HJJE00), 0) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                                                  " WHERE b.CZRQ00 = :d AND b.FBBH00 = '05'");
        // an income statistic from the day on, which stores those days in its day store (the
        // report stores again every day from a change on)
        const auto incomeRun = [&] {
            run(QStringLiteral("SELECT count(*) FROM ZH_SR_LINES(:d, '00:00:00', :y, '23:59:59', '0', 'KDKS', NULL, 'PJ', '%', NULL, '')"),
                {{QStringLiteral("d"), day}, {QStringLiteral("y"), daysBack(1)}});
        };
        incomeRun();
        unstore(day);
        outpatientIncome(day);
        const double before = value(countedSql, params).toDouble();
        QCOMPARE(value(shownSql, params).toDouble(), before);

        const QString category = value(QStringLiteral("SELECT FBBH00 FROM SF_BRFY00 WHERE DJH000 = :v"), {{QStringLiteral("v"), voucher}}).toString();
        run(QStringLiteral("UPDATE SF_BRFY00 SET FBBH00 = '05' WHERE DJH000 = :v"), {{QStringLiteral("v"), voucher}});
        incomeRun();
        outpatientIncome(day);
        const QVariant stored = storedAsComputed(day);
        const double shown = value(shownSql, params).toDouble(), counted = value(countedSql, params).toDouble();
        run(QStringLiteral("UPDATE SF_BRFY00 SET FBBH00 = :c WHERE DJH000 = :v"),
            {{QStringLiteral("c"), category.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(category)},
             {QStringLiteral("v"), voucher}});
        QVERIFY(counted > before);
        QCOMPARE(shown, counted);
        QCOMPARE(stored, QVariant(true));
    }

    // The closed days follow the hospital's time zone, whatever the session's: a session far
    // east of the hospital must not store the hospital's today.
    void closedDaysFollowTheHospitalsTimeZone()
    {
        const QString zone = value(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'ZH_YYSQ'")).toString();
        run(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'Etc/GMT+12' WHERE NAME00 = 'ZH_YYSQ'"));
        value(QStringLiteral("SELECT set_config('TimeZone', 'Etc/GMT-14', false)"));
        const QString today = value(QStringLiteral("SELECT to_char(timezone('Etc/GMT+12', now())::date, 'YYYYMMDD')")).toString();
        const QString twoDaysBefore = value(QStringLiteral("SELECT to_char(to_date(:d, 'YYYYMMDD') - 2, 'YYYYMMDD')"),
                                            {{QStringLiteral("d"), today}}).toString();
        run(QStringLiteral("DELETE FROM ZH_RB_DAY WHERE tjrq00 >= :d"), {{QStringLiteral("d"), twoDaysBefore}});
        m_dm->open(QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX(:s, :e)"), {{QStringLiteral("s"), twoDaysBefore}, {QStringLiteral("e"), today}});
        const QString stored = value(QStringLiteral("SELECT string_agg(tjrq00, ',' ORDER BY tjrq00) FROM ZH_RB_DAY"
                                                    " WHERE yyid00 = '0' AND tjrq00 >= :d"),
                                     {{QStringLiteral("d"), twoDaysBefore}}).toString();
        value(QStringLiteral("SELECT set_config('TimeZone', 'UTC', false)"));
        run(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :z WHERE NAME00 = 'ZH_YYSQ'"), {{QStringLiteral("z"), zone}});
        QVERIFY2(stored.startsWith(twoDaysBefore), qPrintable(stored));
        QVERIFY2(!stored.contains(today), qPrintable(stored));
    }
};

QV_TEST(TestReportDays);
#include "tst_report_days.moc"
