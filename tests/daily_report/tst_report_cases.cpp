// Figures of the comprehensive panel on the demo's own cases, each counted here from the rows:
// the patent-drug prescriptions by their lines (a western prescription with a patent drug among
// them), the inpatients' deposits with a refund before discharge and both deposit categories,
// and how the counts of inpatients of one day on the panel, the inpatient report, the bed report
// and the ward bed list reconcile.
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "data/data_module.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The prescriptions of day :d (by entry) with a patent drug among their lines, and what those
// lines come to; voided prescriptions and drug returns are not prescriptions.
const QString kPatentCountSql = QStringLiteral(
    "SELECT count(*) FROM YF_MZCF00 h"
    " WHERE h.SRRQ00 = :d AND h.CFZT00 <> '9' AND coalesce(h.CXBZ00, '+') NOT IN ('-', '*')"
    "   AND EXISTS (SELECT 1 FROM YF_MZCFMX l JOIN BM_YD0000 y ON y.YPNM00 = l.YPNM00"
    "                WHERE l.CFLSH0 = h.CFLSH0 AND y.LBBH00 = '1')");
const QString kPatentAmountSql = QStringLiteral(
    "SELECT coalesce(sum(l.YPJE00), 0) FROM YF_MZCF00 h JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0"
    "  JOIN BM_YD0000 y ON y.YPNM00 = l.YPNM00 AND y.LBBH00 = '1'"
    " WHERE h.SRRQ00 = :d AND h.CFZT00 <> '9' AND coalesce(h.CXBZ00, '+') NOT IN ('-', '*')");
// What the inpatients in hospital at the end of day :d have paid in as deposits (categories 1
// and 2) and not had back, patient by patient.
const QString kDepositsHeldSql = QStringLiteral(
    "SELECT coalesce(sum((SELECT sum(j.JFJE00) FROM ZY_BRJFB0 j WHERE j.ZYID00 = z.ZYID00 AND j.JFLBID IN (1, 2)"
    "                      AND j.JFBZ00 IN ('0', '1') AND j.JFRQ00 <= :d)), 0)"
    "  FROM ZY_BRXXB0 z WHERE z.RYRQ00 <= :d AND (z.CYRQ00 IS NULL OR z.CYRQ00 > :d)");
// The admissions in hospital at the end of day :d, by where they stood.
const QString kInpatientsSql = QStringLiteral(
    "SELECT count(*),"
    "       count(*) FILTER (WHERE received AND NOT registered),"
    "       count(*) FILTER (WHERE NOT received),"
    "       count(*) FILTER (WHERE registered),"
    "       count(*) FILTER (WHERE received AND NOT registered AND on_leave),"
    "       count(*) FILTER (WHERE received AND NOT registered AND NOT on_leave AND LGBZ00 = '1'),"
    "       count(*) FILTER (WHERE received AND NOT registered AND NOT on_leave AND BCBZ00 = '1')"
    "  FROM (SELECT LGBZ00, BCBZ00, coalesce(BQJSRQ <= :d, false) AS received, coalesce(CYDJRQ <= :d, false) AS registered,"
    "               coalesce(QJKSRQ <= :d AND (QJJSRQ IS NULL OR QJJSRQ > :d), false) AS on_leave"
    "          FROM ZY_BRXXB0 WHERE RYRQ00 <= :d AND (CYRQ00 IS NULL OR CYRQ00 > :d)) z");

double number(const QString &text) { return text.trimmed().toDouble(); }

}  // namespace

class TestReportCases : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QString m_caseDay;  // the demo's day of these cases, the day before yesterday

    QVariant value(const QString &sql, const QString &day) const
    {
        return m_fx.dm().queryValue(sql, {{QStringLiteral("d"), day}});
    }
    QString daysBack(int n) const { return m_fx.today().addDays(-n).toString(QStringLiteral("yyyyMMdd")); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_caseDay = daysBack(2);
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // 成药数量 counts the prescriptions with a patent drug among their lines (a mixed western one
    // too), 成药金额 what those lines come to; the trend's day values follow the panel.
    void patentDrugsByTheirLines()
    {
        QVERIFY2(value(QStringLiteral("SELECT count(*) FROM YF_MZCF00 h WHERE h.SRRQ00 = :d AND h.YPDLBH = '0'"
                                      "   AND EXISTS (SELECT 1 FROM YF_MZCFMX l JOIN BM_YD0000 y ON y.YPNM00 = l.YPNM00"
                                      "                WHERE l.CFLSH0 = h.CFLSH0 AND y.LBBH00 = '1')"),
                       m_caseDay).toInt() > 0,
                 "the demo has a mixed prescription classed western on its case day");
        MessageRecorder messages;
        for (int back = 2; back <= 5; ++back) {
            const QString day = daysBack(back);
            const double count = value(kPatentCountSql, day).toDouble();
            const double amount = value(kPatentAmountSql, day).toDouble();
            QVERIFY(count > 0);
            IndicatorPanel panel;
            QVERIFY(panel.LoadComprehensiveReport(day, day));
            QCOMPARE(number(panel.field(QStringLiteral("edt41"))->text()), count);
            QCOMPARE(number(panel.field(QStringLiteral("edt42"))->text()), amount);
            QCOMPARE(value(QStringLiteral("SELECT TJJG00 FROM ZH_TJZB00 WHERE TJBH00 = '0022' AND TJRQ00 = :d"), day).toDouble(), count);
            QCOMPARE(value(QStringLiteral("SELECT TJJG00 FROM ZH_TJZB00 WHERE TJBH00 = '0023' AND TJRQ00 = :d"), day).toDouble(), amount);
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // 预收款 holds the deposits of both categories that the inpatients still in hospital paid in,
    // less what they had back before discharge.
    void depositsHeldByInpatients()
    {
        QVERIFY2(value(QStringLiteral("SELECT count(*) FROM ZY_BRJFB0 j JOIN ZY_BRXXB0 z ON z.ZYID00 = j.ZYID00"
                                      " WHERE j.JFRQ00 = :d AND j.JFBZ00 = '1' AND (z.CYRQ00 IS NULL OR z.CYRQ00 > :d)"),
                       m_caseDay).toInt() > 0,
                 "the demo has a deposit refunded before discharge on its case day");
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM ZY_BRJFB0 WHERE JFRQ00 = :d AND JFLBID = 1"), m_caseDay).toInt() > 0);
        MessageRecorder messages;
        for (int back : {2, 3}) {
            const QString day = daysBack(back);
            IndicatorPanel panel;
            QVERIFY(panel.LoadComprehensiveReport(day, day));
            QCOMPARE(number(panel.field(QStringLiteral("edt47"))->text()), value(kDepositsHeldSql, day).toDouble());
        }
        // a range shows those at its end
        IndicatorPanel range;
        QVERIFY(range.LoadComprehensiveReport(daysBack(6), m_caseDay));
        QCOMPARE(number(range.field(QStringLiteral("edt47"))->text()), value(kDepositsHeldSql, m_caseDay).toDouble());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The inpatients of one day on four screens. The panel's 在院人数 counts the patients the
    // wards received and have not registered for discharge (in the wards or on leave). The
    // inpatient report's 在院数 counts every admission not yet settled: 在院人数 and, exactly,
    // those not yet received and those registered for discharge (the panel's hidden 住院人数).
    // Its 占用床位 is the panel's 占用床数: 在院人数 less those on leave and the observation stays,
    // with the second beds. The bed report's 占用床位 counts the observation stays' beds too when
    // "包含急诊" is checked. The ward bed list shows the wards' patients now, not those of the day.
    void inpatientsOfADayReconcile()
    {
        const QString day = m_caseDay, before = daysBack(3);
        // one patient of each kind that sets the figures apart, in a ward of the demo
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.ZY_BRXXB0 (ZYID00, RYRQ00, RZKS00, DQKS00, RYBQ00, DQBQ00, BRZT00, BQJSRQ, CYDJRQ, QJKSRQ, LGBZ00, BCBZ00)"
            " SELECT 9200000000 + k, '%1', w.DQKS00, w.DQKS00, w.DQBQ00, w.DQBQ00, v.state, v.received, v.registered, v.leave,"
            "        v.observation, v.second"
            "   FROM (SELECT DQKS00, DQBQ00 FROM qvs.ZY_BRXXB0 WHERE CYRQ00 IS NULL AND DQBQ00 IS NOT NULL ORDER BY ZYID00 LIMIT 1) w,"
            "        (VALUES (1, '2', '%1', NULL, '%2', '0', '0'), (2, '2', '%1', NULL, NULL, '1', '0'),"
            "                (3, '2', '%1', NULL, NULL, '0', '1'), (4, '1', NULL, NULL, NULL, '0', '0'),"
            "                (5, '3', '%1', '%2', NULL, '0', '0'))"
            "        v (k, state, received, registered, leave, observation, second)").arg(before, day))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZY_BRXXB0 WHERE ZYID00 BETWEEN 9200000001 AND 9200000005")));

        QSqlQuery rows = m_fx.dm().open(kInpatientsSql, {{QStringLiteral("d"), day}});
        QVERIFY(rows.next());
        const int admitted = rows.value(0).toInt(), inWards = rows.value(1).toInt(), notReceived = rows.value(2).toInt(),
                  registered = rows.value(3).toInt(), onLeave = rows.value(4).toInt(), observed = rows.value(5).toInt(),
                  secondBeds = rows.value(6).toInt();
        QVERIFY(notReceived > 0 && registered > 0 && onLeave > 0 && observed > 0 && secondBeds > 0);

        MessageRecorder messages;
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(day, day));
        const int shownInHospital = panel.field(QStringLiteral("edt08"))->text().toInt();
        const int shownOccupied = panel.field(QStringLiteral("edt18"))->text().toInt();
        QCOMPARE(shownInHospital, inWards);
        QCOMPARE(panel.field(QStringLiteral("edt12"))->text().toInt(), admitted);
        QCOMPARE(shownOccupied, inWards - onLeave - observed + secondBeds);

        InpatientSection inpatients;
        QVERIFY(inpatients.LoadInpatientReport(day, day, true));
        const DataGrid *grid = inpatients.grid();
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("BMMC00"))).toString(), QStringLiteral("全院"));
        const int reportInHospital = grid->value(0, grid->findColumn(QStringLiteral("ZYRS00"))).toInt();
        const int reportOccupied = grid->value(0, grid->findColumn(QStringLiteral("ZYCWS0"))).toInt();
        QCOMPARE(reportInHospital - shownInHospital, notReceived + registered);
        QCOMPARE(reportOccupied, shownOccupied);

        // the bed report's run, every ward, with and without the observation stays
        TfrmDB &db = m_fx.dm();
        QList<int> bedOccupied;
        for (const QString &observation : {QStringLiteral("1"), QStringLiteral("0")}) {
            // as the bed section runs it: the rows read, then rolled back
            db.execute(QStringLiteral("CREATE TEMP TABLE qv_bed_run ON COMMIT DROP AS"
                                      " SELECT PID0000 FROM SP_ZY_CWRBB0(:d, :o, '', '0', '0')"),
                       {{QStringLiteral("d"), day}, {QStringLiteral("o"), observation}});
            bedOccupied << db.queryValue(QStringLiteral("SELECT sum(CAST(GHKS03 AS integer)) FROM BM_GHKSTJ"
                                                        " WHERE ID0000 = (SELECT PID0000 FROM qv_bed_run)")).toInt();
            db.ExecSQLText(QStringLiteral("RollBack"));
        }
        QCOMPARE(bedOccupied.at(0) - shownOccupied, observed);
        QCOMPARE(bedOccupied.at(1), shownOccupied);

        // the ward bed list: the wards' patients now, as today's report counts them
        const QString today = daysBack(0);
        IndicatorPanel now;
        QVERIFY(now.LoadComprehensiveReport(today, today));
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM VW_BM_BRMXBM_CWJM00")).toInt(),
                 now.field(QStringLiteral("edt36"))->text().toInt() + now.field(QStringLiteral("edt15"))->text().toInt());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }
};

QV_TEST(TestReportCases);
#include "tst_report_cases.moc"
