// A doctor's order samples of one drug (SF_ZH_MZZYYZSJCQ, the top-ten doctors' sample slices):
// lines of one day and prescription follow their order on the prescription, whatever order
// the rows were stored in.
#include <QTest>

#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

// Both data rows share the one fixture and nothing is removed between them, so what the outpatient
// run inserts is still there when the inpatient run starts.
class TestDrugSamples : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // QVERIFY2 returns from this helper only: a failed statement marks the test as failed, but the
    // caller carries on with its next step.
    void exec(const QString &sql)
    {
        QString error;
        QVERIFY2(m_fx.db().adminExec(inSchema(sql), &error), qPrintable(error));
    }

private slots:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void samplesOfOnePrescriptionFollowItsLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("outpatient") << 0;
        QTest::newRow("inpatient") << 1;
    }
    // A day before the demo rows, one prescription of a doctor with the drug twice, its second
    // line stored first.
    void samplesOfOnePrescriptionFollowItsLines()
    {
        QFETCH(int, kind);
        // Taking the smallest existing keys ties the test to no particular demo drug or doctor.
        // The department must belong to '100001', the same value the function is called with
        // below.
        const QVariantMap pick = m_fx.db().adminRow(inSchema(QStringLiteral(
            "SELECT (SELECT min(d.YPNM00) FROM qvs.BM_YD0000 d) AS drug, (SELECT min(e.YGBH00) FROM qvs.BM_YGBM00 e) AS doc,"
            " (SELECT min(k.BMBH00) FROM qvs.BM_BMBM00 k WHERE k.YYID00 = '100001') AS dept,"
            " (SELECT coalesce(max(z.ZYID00), 0) FROM qvs.ZY_BRXXB0 z) AS stay")));
        QVERIFY(!pick.isEmpty());
        const QString drug = pick.value(QStringLiteral("drug")).toString(), doc = pick.value(QStringLiteral("doc")).toString(),
                      dept = pick.value(QStringLiteral("dept")).toString();
        // Used as both dates of the prescription and as both ends of the queried range, so rows of
        // other days stay out of the result.
        const QString day = QStringLiteral("20000103");
        if (kind == 0) {
            exec(QStringLiteral("INSERT INTO qvs.YF_MZCF00 (CFLSH0, XM0000, GHKS00, YSGZH0, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
                                " VALUES (990000001, '样例甲', %1, %2, '3', '%3', '%3', 0)")
                     .arg(dept, doc, day));
            exec(QStringLiteral("INSERT INTO qvs.YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPZSL0, LSDJ00)"
                                " VALUES (990000001, 2, %1, 3, 1), (990000001, 1, %1, 1, 1)")
                     .arg(drug));
        } else {
            // The inpatient header also needs a stay, and its own number keeps it apart from the
            // outpatient prescription.
            exec(QStringLiteral("INSERT INTO qvs.YF_ZYCF00 (CFLSH0, ZYID00, BRXM00, DQKS00, YSGZH0, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
                                " VALUES (990000002, %4, '样例甲', %1, %2, '3', '%3', '%3', 0)")
                     .arg(dept, doc, day, pick.value(QStringLiteral("stay")).toString()));
            exec(QStringLiteral("INSERT INTO qvs.YF_ZYCFMX (CFLSH0, CFID00, YPNM00, YPZSL0, LSDJ00)"
                                " VALUES (990000002, 2, %1, 3, 1), (990000002, 1, %1, 1, 1)")
                     .arg(drug));
        }
        // The unit comes from the drug's own row, since the drug is picked at run time.
        const QString unit = m_fx.db().adminValue(inSchema(QStringLiteral("SELECT KCDW00 FROM qvs.BM_YD0000 WHERE YPNM00 = %1")
                                                               .arg(drug))).toString();
        const QString sample = m_fx.db().adminValue(inSchema(
            QStringLiteral("SELECT qvs.SF_ZH_MZZYYZSJCQ('%1', '%1', '100001', %2, %3, %4)").arg(day).arg(kind).arg(drug, doc)))
                                   .toString();
        QCOMPARE(sample, QStringLiteral("样例甲(%1) 1%2；样例甲(%1) 3%2").arg(day, unit));
    }
};

QV_TEST(TestDrugSamples);
#include "tst_drug_samples.moc"
