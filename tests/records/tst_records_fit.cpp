// Both browsers fit the main window's work area of a 1024×768 screen: no control cut off, no
// minimum width wider than the area.
#include <QTest>

#include "records/doctor_browser_form.h"
#include "records/record_browser_form.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

class RecordsFitTest : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void fitsTheWorkArea_data()
    {
        QTest::addColumn<bool>("doctors");
        QTest::newRow("record browser") << false;
        QTest::newRow("doctor browser") << true;
    }
    void fitsTheWorkArea()
    {
        QFETCH(bool, doctors);
        QWidget *form = doctors ? static_cast<QWidget *>(new TFrm_zyys) : new TfrmZs_ZyBrll;
        const QStringList cut = qvtest::cutOffInWorkArea(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

QV_TEST(RecordsFitTest);

#include "tst_records_fit.moc"
