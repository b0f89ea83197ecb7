// Definitions of the daily report's figures, each checked against the same figure counted here
// from the rows: the bed occupancy with its trend formula, the ward's admissions and
// discharges, rows without a department, the one day of a charge, the prescription date
// setting, report dates, the days of a range under any session time zone, the inpatients'
// balances at the end of each day and the new highs of the trend.
#include <QSqlRecord>
#include <QTest>

#include "data/data_module.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {
// The ward's census at the end of day :d, counted from the admissions: in the wards (not on
// leave), on leave, the second beds and observation stays of those in the wards.
const QString kCensusSql = QStringLiteral(
    "SELECT count(*) FILTER (WHERE NOT on_leave) AS ward, count(*) FILTER (WHERE on_leave) AS leave,"
    "       count(*) FILTER (WHERE NOT on_leave AND BCBZ00 = '1') AS second_beds,"
    "       count(*) FILTER (WHERE NOT on_leave AND LGBZ00 = '1') AS observed,"
    "       (SELECT count(*) FROM BM_CWBM00 WHERE SYBZ00 = 'Y') AS open_beds"
    "  FROM (SELECT BCBZ00, LGBZ00, coalesce(QJKSRQ <= :d AND (QJJSRQ IS NULL OR QJJSRQ > :d), false) AS on_leave"
    "          FROM ZY_BRXXB0 WHERE RYRQ00 <= :d AND (CYRQ00 IS NULL OR CYRQ00 > :d)"
    "           AND BQJSRQ <= :d AND (CYDJRQ IS NULL OR CYDJRQ > :d)) z");
// The occupancy as the trend chart computes it from the day values (ZH_ZYCWSF "0": 0013 +
// 0015 - 0035, else 0033 - 0035, over the open beds 0026).
const QString kTrendOccupancySql = QStringLiteral(
    "SELECT to_char(round((CASE WHEN :setting = '0' THEN sum(TJJG00) FILTER (WHERE TJBH00 IN ('0013', '0015'))"
    "                           ELSE sum(TJJG00) FILTER (WHERE TJBH00 = '0033') END"
    "                      - sum(TJJG00) FILTER (WHERE TJBH00 = '0035'))"
    "                     * 100 / sum(TJJG00) FILTER (WHERE TJBH00 = '0026'), 2), 'FM990.00') || '%'"
    "  FROM ZH_TJZB00 WHERE TJRQ00 = :d");
// The inpatients' balances at the end of day :d, summed patient by patient: deposits (both
// categories, less the refunds) and charges up to that day of those still in hospital then.
const QString kBalancesSql = QStringLiteral(
    "SELECT coalesce(sum((SELECT sum(j.JFJE00) FROM ZY_BRJFB0 j"
    "                      WHERE j.ZYID00 = z.ZYID00 AND j.JFLBID IN (1, 2) AND j.JFBZ00 IN ('0', '1') AND j.JFRQ00 <= :d)), 0),"
    "       coalesce(sum((SELECT sum(b.HJJE00) FROM ZY_BRFY00 b WHERE b.ZYID00 = z.ZYID00 AND b.CZRQ00 <= :d)), 0)"
    "  FROM ZY_BRXXB0 z WHERE z.RYRQ00 <= :d AND (z.CYRQ00 IS NULL OR z.CYRQ00 > :d)");
// New highs found from the whole history of each indicator: above every earlier value, with
// at least :n earlier values.
QString newHighsSql(const QString &table, const QString &period, const QString &where, int history)
{
    return QStringLiteral(
               "SELECT TJBH00, %2 AS period, TJJG00, MAXVAL FROM ("
               "  SELECT TJBH00, %2, TJJG00, max(TJJG00) OVER w AS MAXVAL, count(*) OVER w AS history"
               "    FROM %1 WHERE %3"
               "  WINDOW w AS (PARTITION BY TJBH00 ORDER BY %2 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)) t"
               " WHERE history >= %4 AND TJJG00 > MAXVAL AND TJBH00 IN (SELECT TJBH00 FROM ZH_TJZBMC WHERE XGBZ00 = 'Y')")
        .arg(table, period, where)
        .arg(history);
}
}  // namespace

class TestReportFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;
    QString m_day;      // a closed day of the demo rows
    QString m_dayBefore;

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    QString daysBack(int n)
    {
        return value(QStringLiteral("SELECT to_char(current_date - CAST(:n AS integer), 'YYYYMMDD')"), {{QStringLiteral("n"), n}})
            .toString();
    }
    QSqlRecord indicators(const QString &start, const QString &stop, const QString &campus = QStringLiteral("0"))
    {
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX_FY(:s, :e, :c)"),
                                 {{QStringLiteral("s"), start}, {QStringLiteral("e"), stop}, {QStringLiteral("c"), campus}});
        return q.next() ? q.record() : QSqlRecord();
    }
    double figure(const QString &output, const QString &day, const QString &campus = QStringLiteral("0"))
    {
        return indicators(day, day, campus).value(output).toString().toDouble();
    }
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    void setParameter(const QString &name, const QString &value)
    {
        run(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :v WHERE NAME00 = :n"), {{QStringLiteral("v"), value}, {QStringLiteral("n"), name}});
    }
    // The whole hospital's outpatient income of a day as the outpatient statistics run counts it.
    double outpatientRunTotal(const QString &day)
    {
        const QString tag = value(QStringLiteral("SELECT lpad(pg_backend_pid()::text, 4, '0')")).toString();
        const QString flag = QStringLiteral("S_MZZHCX") + tag;
        run(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92)"
                           " VALUES (:f, :d, :d, '00:00:00', '23:59:59', '%', '%', '0')"),
            {{QStringLiteral("f"), QStringLiteral("SUMDATE") + tag}, {QStringLiteral("d"), day}});
        run(QStringLiteral("SELECT SP_ZH_MZXXCX(:f, 0)"), {{QStringLiteral("f"), flag}});
        const double total =
            value(QStringLiteral("SELECT FYHJ00 FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f AND BMBH00 = -9999"),
                  {{QStringLiteral("f"), flag}}).toDouble();
        run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) IN (:f, :p)"),
            {{QStringLiteral("f"), flag}, {QStringLiteral("p"), QStringLiteral("SUMDATE") + tag}});
        return total;
    }
    QString reportError(const QString &sql, const SqlParams &params)
    {
        try {
            m_dm->open(sql, params);
        } catch (const DbError &e) {
            if (m_dm->inTransaction())
                m_dm->ExecSQLText(QStringLiteral("RollBack"));
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_day = daysBack(2);
        m_dayBefore = daysBack(3);
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    // 病床使用率(编制) = 占用床数 / 开放床数, on the panel and in the trend alike.
    void bedOccupancy_data()
    {
        QTest::addColumn<QString>("setting");  // ZH_ZYCWSF
        QTest::newRow("ward patients and second beds") << "0";
        QTest::newRow("inpatients") << "1";
    }
    void bedOccupancy()
    {
        QFETCH(QString, setting);
        setParameter(QStringLiteral("ZH_ZYCWSF"), setting);
        const SqlParams day{{QStringLiteral("d"), m_day}, {QStringLiteral("b"), m_dayBefore}};
        // a patient on leave and one under observation, so that both ways of counting differ
        run(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, RYRQ00, RZKS00, DQKS00, BRZT00, BQJSRQ, QJKSRQ, LGBZ00)"
                           " VALUES (9100000011, :b, 121, 121, '2', :b, :d, '0'), (9100000012, :b, 121, 121, '2', :b, NULL, '1')"),
            day);
        QSqlQuery census = m_dm->open(kCensusSql, day);
        QVERIFY(census.next());
        const int ward = census.value(0).toInt(), leave = census.value(1).toInt(), secondBeds = census.value(2).toInt(),
                  observed = census.value(3).toInt(), openBeds = census.value(4).toInt();
        QVERIFY(ward > 0 && leave > 0 && observed > 0);
        const int occupied = (setting == u"0" ? ward + secondBeds : ward + leave) - observed;
        const QSqlRecord row = indicators(m_day, m_day);
        const QString trend = value(kTrendOccupancySql, {{QStringLiteral("d"), m_day}, {QStringLiteral("setting"), setting}}).toString();
        run(QStringLiteral("DELETE FROM ZY_BRXXB0 WHERE ZYID00 IN (9100000011, 9100000012)"));
        setParameter(QStringLiteral("ZH_ZYCWSF"), QStringLiteral("0"));
        QCOMPARE(row.value(QStringLiteral("v_sycs00")).toInt(), occupied);
        QCOMPARE(row.value(QStringLiteral("v_kfcr00")).toInt(), openBeds);
        const QString expected = value(QStringLiteral("SELECT to_char(round(CAST(:o AS numeric) * 100 / CAST(:b AS numeric), 2), 'FM990.00') || '%'"),
                                       {{QStringLiteral("o"), occupied}, {QStringLiteral("b"), openBeds}}).toString();
        QCOMPARE(row.value(QStringLiteral("v_csyl00")).toString(), expected);
        QCOMPARE(trend, expected);
    }

    // Admissions are the patients the wards received, discharges those the wards registered
    // for discharge, and the figures of those who left follow the discharges.
    void wardAdmissionsAndDischarges_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("independent");  // :d the day
        QTest::newRow("admitted") << "v_ryrs00" << "SELECT count(*) FROM ZY_BRXXB0 WHERE BQJSRQ = :d";
        QTest::newRow("discharged") << "v_cyrs00" << "SELECT count(*) FROM ZY_BRXXB0 WHERE CYDJRQ = :d";
        QTest::newRow("bed-days of those who left")
            << "v_cyzycr"
            << "SELECT sum(greatest(1, to_date(CYDJRQ, 'YYYYMMDD') - to_date(RYRQ00, 'YYYYMMDD'))) FROM ZY_BRXXB0 WHERE CYDJRQ = :d";
        QTest::newRow("average stay")
            << "v_pzzyr0"
            << "SELECT round(avg(greatest(1, to_date(CYDJRQ, 'YYYYMMDD') - to_date(RYRQ00, 'YYYYMMDD'))), 2)"
               " FROM ZY_BRXXB0 WHERE CYDJRQ = :d";
        QTest::newRow("cost per patient who left")
            << "v_zyhzrz"
            << "SELECT round(sum(b.HJJE00) / (SELECT count(*) FROM ZY_BRXXB0 WHERE CYDJRQ = :d), 2)"
               " FROM ZY_BRFY00 b JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00 WHERE z.CYDJRQ = :d";
        QTest::newRow("clinical pathways")
            << "v_zylcljv"
            << "SELECT to_char(round(100.0 * count(*) FILTER (WHERE LCLJBZ = '1') / count(*), 2), 'FM990.00') || '%'"
               " FROM ZY_BRXXB0 WHERE CYDJRQ = :d";
    }
    void wardAdmissionsAndDischarges()
    {
        QFETCH(QString, output);
        QFETCH(QString, independent);
        // a week, so that days where the wards and the admission office differ are in it
        const QString start = daysBack(8);
        double sum = 0;
        for (int back = 8; back >= 2; --back) {
            const QString d = daysBack(back);
            const QString e = value(independent, {{QStringLiteral("d"), d}}).toString();
            QVERIFY(!e.isEmpty());
            if (e.endsWith(u'%'))
                QCOMPARE(indicators(d, d).value(output).toString(), e);
            else
                QCOMPARE(indicators(d, d).value(output).toString().toDouble(), e.toDouble());
            sum += e.toDouble();
        }
        if (output == u"v_ryrs00" || output == u"v_cyrs00" || output == u"v_cyzycr")
            QCOMPARE(indicators(start, m_day).value(output).toString().toDouble(), sum);
    }

    // Rows without a department or a registration count for the whole hospital, not for a campus.
    void wholeHospitalCountsRowsWithoutDepartment()
    {
        // what the rows below add to the day
        const QMap<QString, double> added{{QStringLiteral("v_mzze00"), 100}, {QStringLiteral("v_mzybzf"), 35},
                                          {QStringLiteral("v_mzcfsl"), 1},   {QStringLiteral("v_ryrs00"), 1},
                                          {QStringLiteral("v_cyrs00"), 1},   {QStringLiteral("v_zyze00"), 40},
                                          {QStringLiteral("v_ssls00"), 1}};
        QMap<QString, double> whole, campus, wholeAfter, campusAfter;
        for (const QString &o : added.keys()) {
            whole[o] = figure(o, m_day);
            campus[o] = figure(o, m_day, QStringLiteral("100001"));
        }
        const SqlParams day{{QStringLiteral("d"), m_day}};
        run(QStringLiteral("INSERT INTO SF_BRFY00 (DJH000, MZID00, FBBH00, CZRQ00, CZSJ00, HJJE00, TCJJZF, GRZHZF)"
                           " VALUES (9100000001, NULL, '02', :d, '10:00:00', 100.00, 30.00, 5.00)"), day);
        run(QStringLiteral("INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00, KDKS00)"
                           " VALUES (9100000001, 1, '0', 5, 100.00, :d, NULL)"), day);
        run(QStringLiteral("INSERT INTO YF_MZCF00 (CFLSH0, GHKS00, YPDLBH, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
                           " VALUES (9100000001, NULL, '0', '3', :d, :d, 12.50)"), day);
        run(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, RYRQ00, RZKS00, DQKS00, BRZT00, BQJSRQ, CYDJRQ)"
                           " VALUES (9100000001, :d, NULL, NULL, '3', :d, :d)"), day);
        run(QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, CZRQ00, HJJE00) VALUES (9100000002, 9100000001, :d, 40.00)"), day);
        run(QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00, KDKS00)"
                           " VALUES (9100000002, 1, '0', 5, 40.00, :d, NULL)"), day);
        run(QStringLiteral("INSERT INTO SS_YW0000 (SSDH00, MZZYBZ, SSKS00, SSQSRQ) VALUES (9100000001, '1', NULL, :d)"), day);
        for (const QString &o : added.keys()) {
            wholeAfter[o] = figure(o, m_day);
            campusAfter[o] = figure(o, m_day, QStringLiteral("100001"));
        }
        for (const QString &table : {QStringLiteral("SF_FYMX00"), QStringLiteral("SF_BRFY00"), QStringLiteral("ZY_FYMX00"),
                                     QStringLiteral("ZY_BRFY00")})
            run(QStringLiteral("DELETE FROM %1 WHERE DJH000 IN (9100000001, 9100000002)").arg(table));
        run(QStringLiteral("DELETE FROM YF_MZCF00 WHERE CFLSH0 = 9100000001"));
        run(QStringLiteral("DELETE FROM ZY_BRXXB0 WHERE ZYID00 = 9100000001"));
        run(QStringLiteral("DELETE FROM SS_YW0000 WHERE SSDH00 = 9100000001"));
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            QCOMPARE(wholeAfter[it.key()] - whole[it.key()], it.value());
            QCOMPARE(campusAfter[it.key()], campus[it.key()]);
        }
    }

    // A voucher charged at 23:59:59 whose line is stamped a second after midnight: income and
    // insurance both count on the voucher's day, in the report and in the outpatient run.
    void chargeCountsOnItsVouchersDay()
    {
        const double incomeBefore = figure(QStringLiteral("v_mzze00"), m_dayBefore);
        const double insuranceBefore = figure(QStringLiteral("v_mzybzf"), m_dayBefore);
        const double nextBefore = figure(QStringLiteral("v_mzze00"), m_day);
        const double runBefore = outpatientRunTotal(m_dayBefore), nextRunBefore = outpatientRunTotal(m_day);
        const SqlParams days{{QStringLiteral("d"), m_dayBefore}, {QStringLiteral("next"), m_day}};
        // on a registration of the clinic 111, so the campus of the main hospital counts it too
        run(QStringLiteral("INSERT INTO SF_BRFY00 (DJH000, MZID00, FBBH00, CZRQ00, CZSJ00, HJJE00, TCJJZF, GRZHZF)"
                           " SELECT 9100000003, min(GHID00), '02', :d, '23:59:59', 100.00, 40.00, 0"
                           "   FROM SF_BRXXB0 WHERE GHRQ00 = :d AND GHKS00 = 111"), days);
        run(QStringLiteral("INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, HJJE00, CZRQ00, KDKS00, KDYS00)"
                           " VALUES (9100000003, 1, '0', 5, 100.00, :next, 111, 1009)"), days);
        const double income = figure(QStringLiteral("v_mzze00"), m_dayBefore) - incomeBefore;
        const double campusIncome = figure(QStringLiteral("v_mzze00"), m_dayBefore, QStringLiteral("100001"));
        const double insurance = figure(QStringLiteral("v_mzybzf"), m_dayBefore) - insuranceBefore;
        const double campusInsurance = figure(QStringLiteral("v_mzybzf"), m_dayBefore, QStringLiteral("100001"));
        const double next = figure(QStringLiteral("v_mzze00"), m_day) - nextBefore;
        const double runTotal = outpatientRunTotal(m_dayBefore) - runBefore, nextRun = outpatientRunTotal(m_day) - nextRunBefore;
        run(QStringLiteral("DELETE FROM SF_FYMX00 WHERE DJH000 = 9100000003"));
        run(QStringLiteral("DELETE FROM SF_BRFY00 WHERE DJH000 = 9100000003"));
        QCOMPARE(income, 100.0);
        QCOMPARE(insurance, 40.0);
        QCOMPARE(next, 0.0);
        QCOMPARE(runTotal, 100.0);
        QCOMPARE(nextRun, 0.0);
        QCOMPARE(campusIncome - figure(QStringLiteral("v_mzze00"), m_dayBefore, QStringLiteral("100001")), 100.0);
        QCOMPARE(campusInsurance - figure(QStringLiteral("v_mzybzf"), m_dayBefore, QStringLiteral("100001")), 40.0);
    }

    // Prescriptions count by their entry (开方) with ZH_YZRB_CFZBTJBZ "Y", by their booking (记账)
    // otherwise; a change of the setting applies to stored days as well.
    void prescriptionsFollowTheirDateSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("dateColumn");
        QTest::newRow("entry") << "Y" << "SRRQ00";
        QTest::newRow("booking") << "N" << "JZRQ00";
        QTest::newRow("entry again") << "Y" << "SRRQ00";
    }
    void prescriptionsFollowTheirDateSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, dateColumn);
        run(QStringLiteral("INSERT INTO YF_MZCF00 (CFLSH0, GHKS00, YPDLBH, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
                           " VALUES (9100000004, 111, '2', '3', :d, :next, 77.00)"),
            {{QStringLiteral("d"), m_dayBefore}, {QStringLiteral("next"), m_day}});
        figure(QStringLiteral("v_mzcfsl"), m_dayBefore);  // stored under the setting before
        setParameter(QStringLiteral("ZH_YZRB_CFZBTJBZ"), setting);
        // drug returns are records of their own, not prescriptions
        const QString kept = QStringLiteral(" AND CFZT00 <> '9' AND coalesce(CXBZ00, '+') NOT IN ('-', '*')");
        const QString counted = QStringLiteral("SELECT count(*) FROM YF_MZCF00 WHERE %1 = :d").arg(dateColumn) + kept;
        const QString herbal = QStringLiteral("SELECT sum(CFZJE0) FROM YF_MZCF00 WHERE %1 = :d AND YPDLBH = '2'").arg(dateColumn) + kept;
        QList<QPair<double, double>> got, expected;
        for (const QString &d : {m_dayBefore, m_day}) {
            const QSqlRecord row = indicators(d, d);
            got << qMakePair(row.value(QStringLiteral("v_mzcfsl")).toDouble(), row.value(QStringLiteral("v_mzzyje")).toDouble());
            expected << qMakePair(value(counted, {{QStringLiteral("d"), d}}).toDouble(), value(herbal, {{QStringLiteral("d"), d}}).toDouble());
        }
        run(QStringLiteral("DELETE FROM YF_MZCF00 WHERE CFLSH0 = 9100000004"));
        setParameter(QStringLiteral("ZH_YZRB_CFZBTJBZ"), QStringLiteral("Y"));
        QCOMPARE(got, expected);
    }

    // A report date is a real day, and the start is not after the stop; anything else is refused
    // with a message, and nothing is stored for it.
    void reportDatesRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("message");
        const QString whole = QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX(:s, :e)");
        QTest::newRow("empty start") << "SELECT * FROM SP_ZH_ZHRBXX('', :e)" << "" << "20240105" << "统计日期无效：开始日期为空";
        QTest::newRow("no stop") << whole << "20240105" << QString() << "统计日期无效：结束日期为空";
        QTest::newRow("campus, no start") << "SELECT * FROM SP_ZH_ZHRBXX_FY(:s, :e, '100001')" << QString() << "20240105"
                                          << "统计日期无效：开始日期为空";
        QTest::newRow("not a date") << whole << "2024-01-" << "20240105" << "统计日期无效：开始日期“2024-01-”不是年月日(YYYYMMDD)";
        QTest::newRow("no such day") << whole << "20240101" << "20240230" << "统计日期无效：结束日期“20240230”不是年月日(YYYYMMDD)";
        QTest::newRow("start after stop") << whole << "20240106" << "20240105" << "统计日期无效：开始日期20240106晚于结束日期20240105";
    }
    void reportDatesRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QString, message);
        SqlParams params{{QStringLiteral("e"), stop}};
        if (sql.contains(u":s"))
            params.insert(QStringLiteral("s"), start);
        const QString error = reportError(sql, params);
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ZH_RB_DAY WHERE tjrq00 < '19000101'")).toInt(), 0);
    }

    // Under a time zone whose summer time starts at midnight, a year still has all its days,
    // computed and stored.
    void yearHasAllItsDaysInAnyTimeZone()
    {
        value(QStringLiteral("SELECT set_config('TimeZone', 'America/Santiago', false)"));
        const QVariant days = value(QStringLiteral("SELECT count(DISTINCT tjrq00) FROM ZH_RB_STORED_DAYS('20240101', '20241231')"));
        const QVariant september =
            value(QStringLiteral("SELECT string_agg(tjrq00, ',' ORDER BY tjrq00) FROM ZH_RB_STORED_DAYS('20240906', '20240909')"));
        value(QStringLiteral("SELECT set_config('TimeZone', 'UTC', false)"));
        QCOMPARE(days.toInt(), 366);
        QCOMPARE(september.toString(), QStringLiteral("20240906,20240907,20240908,20240909"));
    }

    // The balances of each day of a range, stored day by day, equal the sums patient by patient.
    void balancesAtTheEndOfEachDay()
    {
        const QString first = daysBack(12), last = daysBack(2);
        QSqlQuery days = m_dm->open(QStringLiteral("SELECT tjrq00, zyysk, zywjfy FROM ZH_RB_DAYS(:s, :e, '0', true)"),
                                    {{QStringLiteral("s"), first}, {QStringLiteral("e"), last}});
        int seen = 0;
        while (days.next()) {
            const QString day = days.value(0).toString();
            QSqlQuery expected = m_dm->open(kBalancesSql, {{QStringLiteral("d"), day}});
            QVERIFY(expected.next());
            QCOMPARE(days.value(1).toString().toDouble(), expected.value(0).toString().toDouble());
            QCOMPARE(days.value(2).toString().toDouble(), expected.value(1).toString().toDouble());
            QVERIFY2(expected.value(1).toString().toDouble() > 0, qPrintable(day));
            ++seen;
        }
        QCOMPARE(seen, 11);
    }

    // The notices' new highs of days, weeks and months are those found from the whole trend
    // history, also after a back-dated change has been stored again.
    void newHighsFollowTheTrendHistory()
    {
        const auto compare = [this](const QString &view, const QString &period, const QString &expected) {
            const QString diff = QStringLiteral("SELECT count(*) FROM ((SELECT TJBH00, %1, TJJG00, MAXVAL FROM %2 EXCEPT %3)"
                                                " UNION ALL (%3 EXCEPT SELECT TJBH00, %1, TJJG00, MAXVAL FROM %2)) x")
                                     .arg(period, view, expected);
            return value(diff).toInt();
        };
        const auto check = [&] {
            QCOMPARE(compare(QStringLiteral("vw_zh_max000"), QStringLiteral("TJRQ00"),
                             newHighsSql(QStringLiteral("ZH_TJZB00"), QStringLiteral("TJRQ00"), QStringLiteral("true"), 28)), 0);
            QCOMPARE(compare(QStringLiteral("vw_zh_zmax00"), QStringLiteral("TJKSRQ"),
                             newHighsSql(QStringLiteral("ZH_ZTJZB0"), QStringLiteral("TJKSRQ"), QStringLiteral("true"), 4)), 0);
            QCOMPARE(compare(QStringLiteral("vw_zh_ymax00"), QStringLiteral("TJRQ00"),
                             newHighsSql(QStringLiteral("ZH_TJZB01"), QStringLiteral("TJYF00"), QStringLiteral("FLAG00 = '0'"), 3)), 0);
        };
        // Two months of trend, the weeks before the demo rows at zero: enough history for
        // new highs of every kind.
        run(QStringLiteral("SELECT ZH_TJZB_FILL(:s, :e)"), {{QStringLiteral("s"), daysBack(60)}, {QStringLiteral("e"), daysBack(2)}});
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM vw_zh_max000")).toInt() > 0);
        check();
        // A day far above every other: a new high of its day, week and month once stored again.
        const QString day = daysBack(5);
        run(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHRQ00, GHKS00, FBBH00, GHLB00, THBZ00)"
                           " SELECT m.id + g, :d, m.ks, '01', NULL, '0'"
                           "   FROM (SELECT max(GHID00) AS id, min(GHKS00) AS ks FROM SF_BRXXB0) m, generate_series(1, 5000) g"),
            {{QStringLiteral("d"), day}});
        run(QStringLiteral("SELECT ZH_TJZB_FILL(:s, :e)"), {{QStringLiteral("s"), daysBack(60)}, {QStringLiteral("e"), daysBack(2)}});
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM vw_zh_max000 WHERE TJRQ00 = :d AND TJBH00 = '0001'"),
                       {{QStringLiteral("d"), day}}).toInt(),
                 1);
        check();
    }
};

QV_TEST(TestReportFigures);
#include "tst_report_figures.moc"
