// The patient hub's sides and lists in the main window's work area of a 1024×768 screen, and the
// inpatient list's amounts as the user takes them out: printed right-aligned as shown, saved as
// numbers.
#include <QTest>

#include "patients/patient_hub.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

// Puts the patient hub into six states and expects the fit helper to return no faults for any of
// them, then checks that two amount columns of the inpatient list pass the number-cell check. The
// fixture member is set up once for the class, with initTest and cleanupTest around each test.
class TestPatientsFitNumbers : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void hubFitsTheWorkArea_data()
    {
        QTest::addColumn<int>("state");
        // The numbers are the cases of the switch in the test; 0 has no case of its own, so it
        // leaves the hub as constructed.
        QTest::newRow("opening") << 0;
        QTest::newRow("病人综合信息") << 1;
        QTest::newRow("病人挂号信息") << 2;
        QTest::newRow("在院病人信息") << 3;
        QTest::newRow("出院病人信息") << 4;
        QTest::newRow("病人关联信息 switched") << 5;
    }
    void hubFitsTheWorkArea()
    {
        QFETCH(int, state);
        MessageRecorder messages;
        auto *hub = new Tfrm_brxx;
        const QStringList cut = qvtest::cutOffInWorkArea(hub, [hub, state] {
            switch (state) {
            case 1: hub->ShowRegistrations(); break;
            case 2: hub->ShowRegistrationChart(); break;
            case 3: hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital); break;
            case 4: hub->ShowInpatientList(Tfrm_brxx::InpatientList::Discharged); break;
            case 5:
                hub->ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
                hub->SwitchDetailPanels();
                break;
            default: break;
            }
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void inpatientAmountsStayNumbers()
    {
        Tfrm_brxx hub;
        hub.show();
        hub.ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        DataGrid *grid = hub.inpatientGrid();
        // Rows arrive in batches; without this wait the row check could fail on a list that is
        // merely not loaded yet.
        grid->finishLoading();
        QVERIFY(grid->rowCount() > 0);
        for (const char *field : {"FYZE00", "YJJYE0"}) {
            // Only row 0 is examined, which is why the list must hold at least one row.
            const QString faults = qvtest::numberCellFaults(grid, 0, QString::fromLatin1(field));
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
        }
    }
};

QV_TEST(TestPatientsFitNumbers);
#include "tst_fit_numbers.moc"
