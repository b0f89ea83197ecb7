// The system-parameter store: which rows apply to the signed-on department's hospital and to
// this program, and how a name is looked up.
#include <QTest>

#include "data/data_module.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/test_registry.h"

// The rows are seeded once in initTestCase and then only read, so the cases can run in any order.
// Each case sets CurDeptHospitalId itself and loads the parameters afterwards.
class TestParameterStore : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Borrowed from m_fx, not owned. It stays null until setUp has succeeded, and addRow
    // dereferences it unchecked.
    TfrmDB *m_dm = nullptr;

    // A default QVariant() for hospital binds SQL null, which is how a row shared by all hospitals
    // is stored here.
    void addRow(const QString &name, const QVariant &value, const QString &systems, const QVariant &hospital)
    {
        m_dm->execute(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00) values (:n, :v, :s, :h)"),
                      {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}, {QStringLiteral("s"), systems},
                       {QStringLiteral("h"), hospital}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_dm->ExecSQLText(QStringLiteral("delete from XT_XTCS00 where NAME00 like 'T_%'"));
        addRow(QStringLiteral("T_EMPTY"), QStringLiteral(""), QStringLiteral("999"), QVariant());
        addRow(QStringLiteral("T_BLANK"), QStringLiteral("   "), QStringLiteral("999"), QVariant());
        addRow(QStringLiteral("T_PLAIN"), QStringLiteral(" v1 "), QStringLiteral("999"), QVariant());
        // Stored under hospital "0" yet expected for 100001, so that value must not be filtered
        // out as another hospital's row.
        addRow(QStringLiteral("T_LISTED"), QStringLiteral("yes"), QStringLiteral("A,B,C"), QStringLiteral("0"));
        // A plain substring search for B would hit both AB and CB. Only comparing whole
        // comma-separated entries leaves this row out.
        addRow(QStringLiteral("T_NOT_LISTED"), QStringLiteral("no"), QStringLiteral("AB,CB"), QVariant());
        addRow(QStringLiteral("T_OTHER_HOSPITAL"), QStringLiteral("x"), QStringLiteral("999"), QStringLiteral("100002"));
        // The same name for every hospital and for the department's hospital, inserted shared-first.
        addRow(QStringLiteral("T_TWICE"), QStringLiteral("shared"), QStringLiteral("999"), QVariant());
        // A lookup that simply kept the first row inserted would answer "shared" for 100001 and
        // fail.
        addRow(QStringLiteral("T_TWICE"), QStringLiteral("own"), QStringLiteral("999"), QStringLiteral("100001"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QV_VERIFY_OK(m_fx.signOn());
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }

    // No seeded value is "dflt", so getting it back proves that the name was absent, filtered out
    // or blank.
    void lookup_data()
    {
        QTest::addColumn<QString>("hospital");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString h1 = QStringLiteral("100001"), h2 = QStringLiteral("100002");
        QTest::newRow("empty value gives default") << h1 << QStringLiteral("T_EMPTY") << QStringLiteral("dflt");
        QTest::newRow("blank value gives default") << h1 << QStringLiteral("T_BLANK") << QStringLiteral("dflt");
        QTest::newRow("value trimmed") << h1 << QStringLiteral("T_PLAIN") << QStringLiteral("v1");
        // The stored name is T_PLAIN, so the lookup has to ignore both case and trailing blanks in
        // the name it is given.
        QTest::newRow("lower case, trailing blanks") << h1 << QStringLiteral("t_plain  ") << QStringLiteral("v1");
        QTest::newRow("system in comma list") << h1 << QStringLiteral("T_LISTED") << QStringLiteral("yes");
        QTest::newRow("letter inside other codes") << h1 << QStringLiteral("T_NOT_LISTED") << QStringLiteral("dflt");
        QTest::newRow("other hospital's row") << h1 << QStringLiteral("T_OTHER_HOSPITAL") << QStringLiteral("dflt");
        QTest::newRow("own hospital's row") << h2 << QStringLiteral("T_OTHER_HOSPITAL") << QStringLiteral("x");
        QTest::newRow("own row wins over shared") << h1 << QStringLiteral("T_TWICE") << QStringLiteral("own");
        // For 100002 the "own" row of 100001 is filtered out, which leaves the shared one.
        QTest::newRow("shared row elsewhere") << h2 << QStringLiteral("T_TWICE") << QStringLiteral("shared");
        QTest::newRow("missing") << h1 << QStringLiteral("T_MISSING") << QStringLiteral("dflt");
    }
    void lookup()
    {
        QFETCH(QString, hospital);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Must precede the reload, because the hospital decides which rows count. Without a reload
        // per case, rows of the previous case's hospital could answer.
        CurDeptHospitalId = hospital;
        ReloadSysParameter();
        QCOMPARE(SysParameter()->GetCS(name, QStringLiteral("dflt")), expected);
    }

    void hostileHospitalIdLoadsNothingExtra()
    {
        // Pasted into SQL text between quotes, this value would turn the hospital condition into
        // one that is true for every row, and "x" from hospital 100002 would come back.
        CurDeptHospitalId = QStringLiteral("1' or '1'='1");
        Tparameter store(QStringLiteral("B"));
        QCOMPARE(store.GetCS(QStringLiteral("T_OTHER_HOSPITAL"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        // Shows that the load itself still worked. With an empty store the check above would pass
        // for the wrong reason.
        QCOMPARE(store.GetCS(QStringLiteral("T_PLAIN"), QStringLiteral("dflt")), QStringLiteral("v1"));
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestParameterStore);
#include "tst_parameter_store.moc"
