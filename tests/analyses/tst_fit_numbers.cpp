// The analyses screens in the main window's work area of a 1024×768 screen, and the visit list's
// fees as the user takes them out: printed right-aligned as shown, saved as numbers.
#include <QPushButton>
#include <QTest>

#include <memory>

#include "analyses/income_comparison_form.h"
#include "analyses/patient_fee_form.h"
#include "analyses/visit_statistics_form.h"
#include "controls/expand_combo_box.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

// Runs two independent checks, both on the database session that m_fx sets up once for the class
// and resets around each test. The first builds one screen per data row and asks cutOffInWorkArea
// for the texts that do not fit, so a failure lists them line by line. The second fills the visit
// list through its own controls and examines the fee column ZFY000 of the resulting grid.
class TestAnalysesFitNumbers : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void screensFitTheWorkArea_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("科室收入同比分析") << 0;
        QTest::newRow("门诊个人收入同比分析") << 1;
        QTest::newRow("住院个人收入同比分析") << 2;
        QTest::newRow("病人就诊统计") << 3;
        QTest::newRow("病人费用信息查询") << 4;
    }
    void screensFitTheWorkArea()
    {
        QFETCH(int, screen);
        using Kind = TfrmZH_SRTBFX::Kind;
        // The branches create unrelated pointer types, so the cast in the case of screen 3 gives
        // the last two a common type, QWidget pointer, to which the outer branches then convert. A
        // number above 3 falls through to the fee query screen.
        QWidget *form = screen == 0   ? static_cast<QWidget *>(new TfrmZH_SRTBFX(Kind::Department))
                        : screen == 1 ? new TfrmZH_SRTBFX(Kind::OutpatientPersonal)
                        : screen == 2 ? new TfrmZH_SRTBFX(Kind::InpatientPersonal)
                        : screen == 3 ? static_cast<QWidget *>(new TFrmZH_BRJZTJ)
                                      : new TFrmZH_BRFYCX;
        const QStringList cut = qvtest::cutOffInWorkArea(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void visitFeesStayNumbers()
    {
        MessageRecorder messages;
        auto screen = std::make_unique<TFrmZH_BRJZTJ>();
        screen->show();
        screen->visitKind()->setCurrentIndex(0);
        screen->findChild<QPushButton *>(QStringLiteral("BitBtncx"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // An empty grid has no fee cells to find fault with, so the check below would pass without
        // testing anything.
        QVERIFY(screen->grid()->rowCount() > 0);
        const QString faults = qvtest::numberCellFaults(screen->grid(), 0, QStringLiteral("ZFY000"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QV_TEST(TestAnalysesFitNumbers);
#include "tst_fit_numbers.moc"
