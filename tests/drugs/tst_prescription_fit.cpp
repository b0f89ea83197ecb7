// The prescription screens in the main window's work area of a 1024×768 screen with the demo
// prescriptions listed, and their amounts as the user takes them out: the threshold list's
// prescription and line amounts in its own print and the invalid-prescription statistics' difference
// amount in the grid printer, each printed right-aligned as shown and saved as a number.
#include <QDateEdit>
#include <QTest>

#include <memory>

#include "controls/expand_combo_box.h"
#include "controls/user_mask_edit.h"
#include "drugs/invalid_prescriptions_form.h"
#include "drugs/prescription_list_form.h"
#include "drugs/uncharged_prescriptions_form.h"
#include "reporting/data_grid.h"
#include "session/drug_state.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

class TestPrescriptionFit : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // The prescriptions of the last three weeks from 100 yuan.
    bool listThreshold(TFrm_cfmx *form) const
    {
        form->startPicker()->setDate(m_fx.today().addDays(-20));
        form->stopPicker()->setDate(m_fx.today());
        form->thresholdEdit()->setText(QStringLiteral("100"));
        return form->BtnQueryClick();
    }
    // The invalid prescriptions of the last three weeks counted.
    bool countInvalid(TFrmYS_WXCFTJ *form) const
    {
        if (!QTest::qWaitFor([form]() { return form->departmentBox()->count() > 1; }))
            return false;
        form->startPicker()->setDate(m_fx.today().addDays(-20));
        form->stopPicker()->setDate(m_fx.today());
        return form->BitBtn1Click();
    }
    // The row of the doctor with the most invalid prescriptions.
    static int busiestDoctor(const DataGrid *grid)
    {
        const int c = grid->findColumn(QStringLiteral("CL0000"));
        int row = 0;
        for (int r = 0; r + 1 < grid->rowCount(); ++r)
            if (grid->value(r, c).toDouble() > grid->value(row, c).toDouble())
                row = r;
        return row;
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        ResetDrugState();
    }
    void cleanup()
    {
        ResetDrugState();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void screensFitTheWorkArea_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("门诊处方使用统计 (TFrm_cfmx)") << 0;
        QTest::newRow("门诊处方详细信息 (TFrm_CFMXFX)") << 1;
        QTest::newRow("门诊无效处方统计") << 2;
    }
    void screensFitTheWorkArea()
    {
        QFETCH(int, screen);
        MessageRecorder messages;
        QWidget *form = nullptr;
        std::function<void()> arrange;
        if (screen == 0) {
            auto *list = new TFrm_cfmx;
            form = list;
            arrange = [this, list]() {
                QVERIFY(listThreshold(list));
                QVERIFY(list->list()->listGrid()->rowCount() > 0);
            };
        } else if (screen == 1) {
            auto *list = new TFrm_CFMXFX;
            form = list;
            arrange = [this, list]() {
                TFrmYS_WXCFTJ stats;
                stats.show();
                QVERIFY(countInvalid(&stats));
                const DataGrid *grid = stats.grid();
                const int row = busiestDoctor(grid);
                UnchargedChoice choice;
                choice.department = grid->value(row, grid->findColumn(QStringLiteral("GHKS00"))).toString().trimmed();
                choice.doctor = grid->value(row, grid->findColumn(QStringLiteral("YSGZH0"))).toString().trimmed();
                choice.doctorName = grid->value(row, grid->findColumn(QStringLiteral("KFYSXM"))).toString().trimmed();
                choice.start = stats.startPicker()->date().toString(QStringLiteral("yyyyMMdd"));
                choice.stop = stats.stopPicker()->date().toString(QStringLiteral("yyyyMMdd"));
                QVERIFY(list->Open(choice));
                QVERIFY(list->list()->listGrid()->rowCount() > 0);
            };
        } else {
            auto *stats = new TFrmYS_WXCFTJ;
            form = stats;
            arrange = [this, stats]() {
                QVERIFY(countInvalid(stats));
                QVERIFY(stats->grid()->rowCount() > 1);
            };
        }
        const QStringList cut = qvtest::cutOffInWorkArea(form, arrange);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // "打印" prints the grid last entered: the list or the focused prescription's lines.
    void prescriptionAmountsStayNumbers_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("field");
        QTest::newRow("处方金额") << false << QStringLiteral("CFZJE0");
        QTest::newRow("明细金额") << true << QStringLiteral("YPJE00");
    }
    void prescriptionAmountsStayNumbers()
    {
        QFETCH(bool, lines);
        QFETCH(QString, field);
        MessageRecorder messages;
        auto form = std::make_unique<TFrm_cfmx>();
        form->show();
        QVERIFY(listThreshold(form.get()));
        DataGrid *grid = lines ? form->list()->linesGrid() : form->list()->listGrid();
        grid->view()->setFocus();
        QTRY_COMPARE(form->list()->lastGrid(), grid);
        QVERIFY(grid->rowCount() > 0);
        qvtest::PreviewCapture capture;
        form->BtnPrintClick();
        QCOMPARE(capture.documents.size(), 1);
        const QString faults = qvtest::numberCellFaults(grid, 0, field, &capture.documents.first());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void invalidAmountsStayNumbers()
    {
        MessageRecorder messages;
        TFrmYS_WXCFTJ form;
        form.show();
        QVERIFY(countInvalid(&form));
        // The ratio too: it came as a text such as "3.41%" and sorted, printed and saved as one.
        for (const QString &field : {QStringLiteral("CE0000"), QStringLiteral("CLBL00")}) {
            const QString faults = qvtest::numberCellFaults(form.grid(), busiestDoctor(form.grid()), field);
            QVERIFY2(faults.isEmpty(), qPrintable(field + u' ' + faults));
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }
};

QV_TEST(TestPrescriptionFit);
#include "tst_prescription_fit.moc"
