// The comprehensive panel's hover texts and indicator menu on the open daily report: what the
// main window's status bar receives and the tooltips set, the menu's items and the indicator they
// chart, the largest-prescription list it opens with typed values, the operation list opened
// with the report's range, and the chart buttons.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/indicator_hints.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/operation_list_form.h"
#include "daily_report/trend_chart_form.h"
#include "kit/base_forms.h"
#include "kit/screen_registry.h"
#include "session/prescription_filter.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// The main window as far as the hover texts go: it records the texts it receives.
class StatusReceiver : public QWidget {
public:
    QStringList texts;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == CopyDataEvent::eventType()) {
            // the screens' activation and close markers are no status texts
            const QString text = static_cast<CopyDataEvent *>(e)->text();
            if (text != copy_data::ActivateMarker && text != copy_data::CloseMarker)
                texts << text;
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

// A stand-in for the drug area's prescription list: it keeps the selection it is handed.
class PrescriptionListStandIn : public QWidget, public PrescriptionListTarget {
public:
    static inline QList<PrescriptionListFilter> opened;
    void OpenPrescriptions(const PrescriptionListFilter &filter) override { opened << filter; }
};

}  // namespace

class TestIndicatorHints : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QPointer<TFrm_YZRB> m_form;
    StatusReceiver m_status;
    QWidget *m_mainBefore = nullptr;

    TFrm_YZRB *open()
    {
        const QDateTime now(m_fx.today(), QTime(21, 0));
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    QLineEdit *field(const QString &name) const { return m_form->indicatorPanel()->field(name); }
    IndicatorMenu *menu() const { return m_form->indicatorMenu(); }
    // The mouse moving over the field (sent to it, whatever window lies on top).
    static void hover(QWidget *w)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), w->mapToGlobal(QPointF(6, 6)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // A right click on the field: its code recorded and the menu open.
    void rightClick(const QString &name)
    {
        QTest::mouseClick(field(name), Qt::RightButton);
        QVERIFY(menu()->menu()->isVisible());
    }
    void choose(const char *item)
    {
        menu()->item(QLatin1String(item))->trigger();
        menu()->menu()->hide();
    }

    // ZH_YZRBBCSYLXSFS for the test (the demo has no row of it).
    void setBedLabelMode(const QString &mode)
    {
        const QString table = qvtest::cluster().schemaUser + QStringLiteral(".XT_XTCS00");
        QVERIFY(m_fx.admin(QStringLiteral("INSERT INTO %1 (NAME00, VALUE0, SYXT00) VALUES ('ZH_YZRBBCSYLXSFS', '%2', '999')")
                               .arg(table, mode)));
        m_fx.addUndo(QStringLiteral("DELETE FROM %1 WHERE NAME00 = 'ZH_YZRBBCSYLXSFS'").arg(table));
        ReloadSysParameter();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        RegisterScreens(DailyReportScreens());
        RegisterScreenClass(QStringLiteral("TFrm_zdcfmx"), [] { return new PrescriptionListStandIn; });
        m_mainBefore = mainForm();
        setMainForm(&m_status);
    }
    void init()
    {
        m_fx.initTest();
        m_status.texts.clear();
        PrescriptionListStandIn::opened.clear();
    }
    void cleanup()
    {
        delete m_form;
        delete Tfrm_rbzst::Instance();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Tfrm_ssmx *>(w) || dynamic_cast<PrescriptionListStandIn *>(w))
                delete w;
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        setMainForm(m_mainBefore);
        m_fx.tearDown();
    }

    void hoverTexts_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("bedLabelMode");
        QTest::addColumn<QString>("bedSwitch");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("tooltip");
        QTest::newRow("edt20 D") << "edt20" << "D" << "0" << "病床使用率(编制)=占用床数/开放床数*100%" << true;
        QTest::newRow("edt20 M") << "edt20" << "M" << "0" << "病床使用率(实际)=占用床数/实际开放床数*100%" << true;
        QTest::newRow("edt20 Y") << "edt20" << "Y" << "0" << "病床使用率=占用床数/开放床数*100%" << true;
        QTest::newRow("edt18 by patients") << "edt18" << "N" << "1"
                                           << "占用床数=在院人数-住院留观,医院各科当日夜晚12点钟实际占用病床数之总和" << true;
        QTest::newRow("edt59 M") << "edt59" << "M" << "0" << "编制床数=病区实际床位总和" << true;
        QTest::newRow("edt35 by its caption") << "edt35" << "N" << "0" << "全院收入=门诊收入+住院收入" << false;
        QTest::newRow("edt04") << "edt04" << "N" << "0" << "次均费用=门诊收入/总挂号数" << false;
        QTest::newRow("edt63 sends nothing") << "edt63" << "N" << "0" << "" << false;
    }
    void hoverTexts()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, bedLabelMode);
        QFETCH(QString, bedSwitch);
        QFETCH(QString, sent);
        QFETCH(bool, tooltip);
        setBedLabelMode(bedLabelMode);
        StatSetting::ZH_ZYCWSF = bedSwitch;
        open();
        QLineEdit *f = field(fieldName);
        const QString before = f->toolTip();
        hover(f);
        QCOMPARE(m_status.texts.isEmpty() ? QString() : m_status.texts.constLast(), sent);
        QCOMPARE(f->toolTip(), tooltip ? sent : before);
    }

    // The prescription texts name the time the report counts prescriptions by.
    void hoverNamesTheCountingTime()
    {
        open();
        m_form->HintVerb = QStringLiteral("记账");
        hover(field(QStringLiteral("edt05")));
        QVERIFY(!m_status.texts.isEmpty());
        QCOMPARE(m_status.texts.constLast(), QStringLiteral("处方数量：门急诊处方总数量，以记账时间为准"));
    }

    // The field pressed decides the code, the name charted and whether "处方明细" is offered.
    void menuOfAField_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("charted");  // by "日曲线"; empty: nothing opens
        QTest::addColumn<bool>("prescriptions");
        QTest::newRow("edt07") << "edt07" << "07" << "门诊最大处方" << true;
        QTest::newRow("edt35") << "edt35" << "35" << "全院收入" << false;
        QTest::newRow("Edt53") << "Edt53" << "53" << "手术例数" << false;
        QTest::newRow("edt09") << "edt09" << "09" << "门诊平均金额" << false;
        QTest::newRow("edt63 has no name") << "edt63" << "63" << "" << false;
        QTest::newRow("edt104 is no edt10") << "edt104" << "10" << "" << false;
    }
    void menuOfAField()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, code);
        QFETCH(QString, charted);
        QFETCH(bool, prescriptions);
        open();
        rightClick(fieldName);
        QCOMPARE(m_form->IndicatorCode, code);
        QCOMPARE(menu()->item(QStringLiteral("N_cfmx"))->isVisible(), prescriptions);
        QCOMPARE(menu()->menuIndicatorName(), charted);
        choose("N_RQX");
        Tfrm_rbzst *chart = Tfrm_rbzst::Instance();
        QCOMPARE(chart != nullptr, !charted.isEmpty());
        if (chart) {
            QCOMPARE(chart->title(), charted);
            QVERIFY(chart->periodButton(0)->isChecked());
        }
    }

    // The title "综 合 日 报" opens the same menu, for the indicator last pressed.
    void titleOpensTheMenu()
    {
        open();
        rightClick(QStringLiteral("edt35"));
        menu()->menu()->hide();
        QLabel *title = m_form->indicatorPanel()->label(QStringLiteral("Label2"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("综 合 日 报"));
        QTest::mouseClick(title, Qt::RightButton);
        QVERIFY(menu()->menu()->isVisible());
        QCOMPARE(menu()->menuIndicatorName(), QStringLiteral("全院收入"));
        choose("N_ZQX");
        QVERIFY(Tfrm_rbzst::Instance());
        QCOMPARE(Tfrm_rbzst::Instance()->title(), QStringLiteral("全院收入"));
        QVERIFY(Tfrm_rbzst::Instance()->periodButton(1)->isChecked());
    }

    // "月同比" opens the chart even without a name; a double click on edt33 charts 门诊收入.
    void yearOnYear()
    {
        open();
        rightClick(QStringLiteral("edt63"));
        choose("NYTB");
        QVERIFY(Tfrm_rbzst::Instance());
        QCOMPARE(TrendIndicatorName, QString());
        QCOMPARE(CurveKind, QStringLiteral("3"));
        QTest::mouseDClick(field(QStringLiteral("edt33")), Qt::LeftButton);
        QCOMPARE(TrendIndicatorName, QStringLiteral("门诊收入"));
        QCOMPARE(Tfrm_rbzst::Instance()->title(), QStringLiteral("门诊收入"));
        QVERIFY(Tfrm_rbzst::Instance()->periodButton(3)->isChecked());
    }

    // Under "M" the bed-use fields name the leaves the chart shows their rates under.
    void relabelledBedUse()
    {
        setBedLabelMode(QStringLiteral("M"));
        open();
        rightClick(QStringLiteral("edt20"));
        QCOMPARE(menu()->menuIndicatorName(), QStringLiteral("病床使用率(实际)"));
        menu()->menu()->hide();
        rightClick(QStringLiteral("edt60"));
        QCOMPARE(menu()->menuIndicatorName(), QStringLiteral("病床使用率(编制)"));
        menu()->menu()->hide();
    }

    // The chart buttons open the whole-hospital group: nothing is charted yet.
    void chartButton()
    {
        open();
        auto *button = m_form->control<QPushButton>(QStringLiteral("Button3"));
        button->setVisible(true);
        QTest::mouseClick(button, Qt::LeftButton);
        Tfrm_rbzst *chart = Tfrm_rbzst::Instance();
        QVERIFY(chart);
        QCOMPARE(TrendIndicatorName, QStringLiteral("全院"));
        QCOMPARE(chart->queriesRun(), 0);
    }

    // "处方明细" hands the list the largest prescription the panel found, as typed values.
    void largestPrescriptions()
    {
        open();
        const MaxPrescription largest = m_form->indicatorPanel()->maxPrescription();
        QVERIFY(largest.isSet());
        rightClick(QStringLiteral("edt07"));
        choose("N_cfmx");
        QCOMPARE(PrescriptionListStandIn::opened.size(), 1);
        const PrescriptionListFilter f = PrescriptionListStandIn::opened.constFirst();
        QCOMPARE(f.start, largest.start);
        QCOMPARE(f.stop, largest.stop);
        QCOMPARE(f.amount, largest.amount);
        QVERIFY(f.campus.isEmpty());
        QCOMPARE(f.caption, largest.caption);

        // one campus: its largest, of its departments
        QComboBox *campus = m_form->indicatorPanel()->campusCombo();
        const int east = campus->findData(QStringLiteral("100002"));
        QVERIFY(east > 0);
        campus->setCurrentIndex(east);
        m_form->Button1Click();
        rightClick(QStringLiteral("edt07"));
        choose("N_cfmx");
        QCOMPARE(PrescriptionListStandIn::opened.size(), 2);
        QCOMPARE(PrescriptionListStandIn::opened.constLast().campus, QStringLiteral("100002"));
        QVERIFY(PrescriptionListStandIn::opened.constLast().caption.startsWith(campus->itemText(east)));
    }

    // Without a largest prescription "处方明细" opens nothing.
    void noLargestPrescription()
    {
        open();
        const QString today = m_fx.today().toString(QStringLiteral("yyyyMMdd"));
        QVERIFY(m_fx.changeRows(QStringLiteral("YF_MZCF00"), QStringLiteral("CFZT00"), QStringLiteral("9"),
                                QStringLiteral("SRRQ00 >= '%1' OR JZRQ00 >= '%1'").arg(today)));
        m_form->Button1Click();
        QVERIFY(!m_form->indicatorPanel()->maxPrescription().isSet());
        rightClick(QStringLiteral("edt07"));
        choose("N_cfmx");
        QVERIFY(PrescriptionListStandIn::opened.isEmpty());
    }

    // A double click on the operation count opens the operation list on the report's range.
    void operationList()
    {
        open();
        QTest::mouseDClick(field(QStringLiteral("Edt53")), Qt::LeftButton);
        Tfrm_ssmx *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<Tfrm_ssmx *>(w))
                list = l;
        QVERIFY(list);
        QCOMPARE(list->startPicker()->date().toString(QStringLiteral("yyyyMMdd")), m_form->StartDateText);
        QCOMPARE(list->stopPicker()->date().toString(QStringLiteral("yyyyMMdd")), m_form->StopDateText);
        delete list;

        StatSetting::ZH_SSLSCYJQ = QStringLiteral("Y");
        QTest::mouseDClick(field(QStringLiteral("Edt53")), Qt::LeftButton);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<Tfrm_ssmx *>(w));
    }
};

QV_TEST(TestIndicatorHints);

#include "tst_hints.moc"
