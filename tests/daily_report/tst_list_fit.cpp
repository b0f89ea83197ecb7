// The daily report's lists (beds, operations, cashiers' hand-ins) in the main window's work area
// of a 1024×768 screen, and the bed charges as the user takes them out: printed right-aligned as
// shown, saved as numbers.
#include <QTest>

#include "daily_report/bed_list_form.h"
#include "daily_report/cashier_handin_form.h"
#include "daily_report/operation_list_form.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

class TestListFit : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void listsFitTheWorkArea_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("病区床位使用详细信息") << 0;
        QTest::newRow("手术明细") << 1;
        QTest::newRow("住院收费员交款明细") << 2;
        QTest::newRow("门诊收费员交款明细") << 3;
    }
    void listsFitTheWorkArea()
    {
        QFETCH(int, list);
        // A cashier's list without hand-ins says so; that is no concern here.
        MessageRecorder messages;
        QWidget *form = list == 0   ? static_cast<QWidget *>(new TFrm_cwmx)
                        : list == 1 ? static_cast<QWidget *>(new Tfrm_ssmx)
                        : list == 2 ? static_cast<QWidget *>(new Tfrm_jkmx)
                                    : new Tfrm_jkmxmz;
        const QStringList cut = qvtest::cutOffInWorkArea(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void bedChargesStayNumbers()
    {
        TFrm_cwmx list;
        list.show();
        DataGrid *grid = list.grid();
        QVERIFY(grid->rowCount() > 0);
        const PageDocument printout = list.PrintDocument();
        const QString faults = qvtest::numberCellFaults(grid, 0, QStringLiteral("CWF000"), &printout);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QV_TEST(TestListFit);
#include "tst_list_fit.moc"
