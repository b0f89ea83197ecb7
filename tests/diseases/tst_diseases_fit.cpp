// The disease screens in the main window's work area of a 1024×768 screen with the demo data
// shown, and the department counts' cases and operations as the user takes them out: printed
// right-aligned as shown (the built-in report and the grid printer) and saved as numbers.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "controls/expand_combo_box.h"
#include "diseases/disease_classes_form.h"
#include "diseases/disease_counts_form.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

class TestDiseasesFit : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // Counts of the last three weeks of the system at `system` (0 outpatient, 1 inpatient).
    void runCounts(TFrmZH_MZKSJBTJ *screen, int system) const
    {
        screen->systemBox()->setCurrentIndex(system);
        screen->startDate()->setDate(m_fx.today().addDays(-20));
        screen->stopDate()->setDate(m_fx.today());
        screen->findChild<QPushButton *>(QStringLiteral("BitBtncx"))->click();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void screensFitTheWorkArea_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("page");
        QTest::newRow("ICD疾病分类维护 疾病") << 0 << 0;
        QTest::newRow("ICD疾病分类维护 技能项目") << 0 << 1;
        QTest::newRow("科室疾病分类统计 门诊") << 1 << 0;
        QTest::newRow("科室疾病分类统计 住院") << 1 << 1;
    }
    void screensFitTheWorkArea()
    {
        QFETCH(int, screen);
        QFETCH(int, page);
        MessageRecorder messages;
        QWidget *form = nullptr;
        std::function<void()> arrange;
        if (screen == 0) {
            auto *classes = new TFRMWH_ICDJBFL;
            form = classes;
            arrange = [classes, page]() { classes->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(page); };
        } else {
            auto *counts = new TFrmZH_MZKSJBTJ;
            form = counts;
            arrange = [this, counts, page]() {
                runCounts(counts, page);
                QVERIFY(counts->grid()->rowCount() > 0);
            };
        }
        const QStringList cut = qvtest::cutOffInWorkArea(form, arrange);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The cases and the operations (a sum of charged quantities) of every row: the built-in
    // report's print and the grid printer's.
    void countsStayNumbers_data()
    {
        QTest::addColumn<bool>("ownPrint");
        QTest::addColumn<QString>("field");
        QTest::newRow("built-in report, cases") << true << QStringLiteral("ZZLS00");
        QTest::newRow("built-in report, operations") << true << QStringLiteral("CZLS00");
        QTest::newRow("grid printer, operations") << false << QStringLiteral("CZLS00");
    }
    void countsStayNumbers()
    {
        QFETCH(bool, ownPrint);
        QFETCH(QString, field);
        MessageRecorder messages;
        auto screen = std::make_unique<TFrmZH_MZKSJBTJ>();
        screen->show();
        runCounts(screen.get(), 0);
        QVERIFY(screen->grid()->rowCount() > 0);
        if (ownPrint)
            screen->findChild<QPushButton *>(QStringLiteral("BitBtnprint"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        for (int r = 0; r < screen->grid()->rowCount(); ++r) {
            const QString faults =
                qvtest::numberCellFaults(screen->grid(), r, field, ownPrint ? &screen->printedDocument() : nullptr);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(faults)));
        }
    }
};

QV_TEST(TestDiseasesFit);
#include "tst_diseases_fit.moc"
