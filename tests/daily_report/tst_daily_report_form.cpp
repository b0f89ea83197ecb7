// The director's daily report form on the demo hospital: the report date it opens on, the
// date moves and what the panel then shows, the keys pressed on its focused controls and pop-ups,
// the queries opening it runs, the range panel, the module rights that gate the sections, the
// restricted figures and the campus controls.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "controls/date_routines.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/outpatient_report.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/statement_log.h"
#include "support/test_registry.h"

class TestDailyReportForm : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    TfrmDB *m_dm = nullptr;
    QDate m_today;
    QPointer<TFrm_YZRB> m_form;

    // Opens the form as the main window would, with the clock at `time` of the database's day.
    TFrm_YZRB *open(const QTime &time = QTime(20, 0))
    {
        const QDateTime now(m_today, time);
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    // Registrations of a day counted straight from the rows (refunded ones left out).
    QString registrations(const QDate &day)
    {
        return m_dm->queryValue(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"),
                                {{QStringLiteral("d"), ymd(day)}})
            .toString();
    }
    QString field(const QString &name) { return m_form->indicatorPanel()->field(name)->text(); }
    QString exportValue(const QString &name)
    {
        for (const auto &row : m_form->indicatorPanel()->exportRows()) {
            if (row.first == name)
                return row.second;
        }
        return QStringLiteral("<none>");
    }
    // Puts the focus on the control of that name, as a click on it would, and returns the widget
    // that has the focus: where the keys the user presses go.
    QWidget *focusOn(const QString &name)
    {
        m_form->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(m_form->window()))
            qWarning("the form's window is not active");
        m_form->control<QWidget>(name)->setFocus();
        return QApplication::focusWidget();
    }
    QWidget *keyTarget() { return focusOn(m_form->rangeMode() ? QStringLiteral("DtpStopDate") : QStringLiteral("SpinEditTS")); }
    static void pressHeld(QWidget *target, Qt::Key key, int repeats)
    {
        QTest::keyPress(target, key);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
        }
        QTest::keyRelease(target, key);
    }
    int spinDays() { return m_form->control<QSpinBox>(QStringLiteral("SpinEditTS"))->value(); }
    static QStringList errors(const MessageRecorder &messages)
    {
        QStringList texts;
        for (const RecordedMessage &m : messages.ofKind(MessageKind::ErrorDialog))
            texts << m.text + u' ' + m.details;
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_today = m_fx.today();
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- the report date it opens on -------------------------------------------------------
    void opensOnTheDayByTheClock_data()
    {
        QTest::addColumn<QString>("todayByDefault");  // ZH_YZRB_SFMRDR
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("daysBack");
        QTest::newRow("before eight in the evening") << "N" << QTime(19, 59, 59) << 1;
        QTest::newRow("from eight in the evening") << "N" << QTime(20, 0) << 0;
        QTest::newRow("morning, today by default") << "Y" << QTime(8, 0) << 0;
        QTest::newRow("just before eight, today by default") << "Y" << QTime(19, 59, 59) << 0;
    }
    void opensOnTheDayByTheClock()
    {
        QFETCH(QString, todayByDefault);
        QFETCH(QTime, time);
        QFETCH(int, daysBack);
        StatSetting::ZH_YZRB_SFMRDR = todayByDefault;
        MessageRecorder messages;
        open(time);
        const QDate day = m_today.addDays(-daysBack);
        QCOMPARE(ReportDate, ymd(day));
        QCOMPARE(spinDays(), daysBack);
        QCOMPARE(m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->date(), day);
        QCOMPARE(m_form->StopDateText, ymd(day));
        // "今 日" keeps showing today whatever day the report shows.
        QCOMPARE(m_form->control<QLabel>(QStringLiteral("lblDate"))->text(),
                 QStringLiteral("%1月%2日").arg(m_today.month()).arg(m_today.day()));
        QCOMPARE(m_form->currentPage(), 0);
        QCOMPARE(field(QStringLiteral("edt03")), registrations(day));
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }

    // --- date moves -------------------------------------------------------------------------
    void daysBackQueryAndPageUpReloadThePanel()
    {
        MessageRecorder messages;
        open();
        m_form->control<QSpinBox>(QStringLiteral("SpinEditTS"))->setValue(7);
        QTest::mouseClick(m_form->control<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(ReportDate, ymd(m_today.addDays(-7)));
        QCOMPARE(field(QStringLiteral("edt03")), registrations(m_today.addDays(-7)));

        // Held down: the report day moves once, and the focused spin box never steps itself.
        QWidget *spin = keyTarget();
        QCOMPARE(spin, m_form->control<QWidget>(QStringLiteral("SpinEditTS")));
        pressHeld(spin, Qt::Key_PageUp, 2);
        const QDate day = m_today.addDays(-8);
        QVERIFY(registrations(day).toInt() > 0);  // the panel shows figures, not its zero texts
        QCOMPARE(ReportDate, ymd(day));
        QCOMPARE(spinDays(), 8);
        QCOMPARE(field(QStringLiteral("edt03")), registrations(day));
        QCOMPARE(exportValue(QStringLiteral("总挂号数")), field(QStringLiteral("edt03")));
        QCOMPARE(m_form->indicatorPanel()->exportRows().size(), 15);
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void forwardMovesStopAtToday()
    {
        MessageRecorder messages;
        open();
        QTest::keyClick(keyTarget(), Qt::Key_PageDown);
        QCOMPARE(ReportDate, ymd(m_today));
        QCOMPARE(spinDays(), 0);
        // A future day picked on the calendar becomes today, too.
        m_form->cal1Click(m_today.addDays(5));
        QCOMPARE(ReportDate, ymd(m_today));
        QVERIFY(errors(messages).isEmpty());
    }
    void opensMaximisedInTheFrameAndEscCloses()
    {
        QMdiArea frame;
        frame.resize(1200, 800);
        frame.show();
        const QDateTime now(m_today, QTime(21, 0));
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        QPointer<QMdiSubWindow> sub = frame.addSubWindow(m_form);
        m_form->show();
        QVERIFY(sub->isMaximized());
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        QTRY_VERIFY(m_form.isNull());
        QTRY_VERIFY(sub.isNull());
    }
    void pageKeysInRangeModeKeepThePickersAndRerun_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("key");
        QTest::newRow("PgUp in the start picker") << "DtpStartDate" << int(Qt::Key_PageUp);
        QTest::newRow("PgDn in the start picker") << "DtpStartDate" << int(Qt::Key_PageDown);
        QTest::newRow("PgUp in the stop picker") << "DtpStopDate" << int(Qt::Key_PageUp);
        QTest::newRow("PgDn in the stop picker") << "DtpStopDate" << int(Qt::Key_PageDown);
    }
    void pageKeysInRangeModeKeepThePickersAndRerun()
    {
        QFETCH(QString, picker);
        QFETCH(int, key);
        StatSetting::ZH_YZRB_CXXZRQ = QStringLiteral("Y");
        MessageRecorder messages;
        open();
        // A range picked and not yet queried, whose figures differ from those on show.
        QDate first = m_today.addDays(-20);
        while (registrations(first) == field(QStringLiteral("edt03")))
            first = first.addDays(1);
        auto *start = m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"));
        auto *stop = m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"));
        start->setDate(first);
        stop->setDate(first);

        QWidget *focused = focusOn(picker);
        QCOMPARE(focused, m_form->control<QWidget>(picker));
        QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(start->date(), first);
        QCOMPARE(stop->date(), first);
        QCOMPARE(m_form->StartDateText, ymd(first));
        QCOMPARE(field(QStringLiteral("edt03")), registrations(first));
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void escClosesOnlyThePopUpOnTop_data()
    {
        QTest::addColumn<QString>("popUp");
        QTest::newRow("income menu") << "PopupMenu1";
        QTest::newRow("material menu") << "PopupMenu2";
        QTest::newRow("calendar of the report date") << "cal1";
    }
    void escClosesOnlyThePopUpOnTop()
    {
        QFETCH(QString, popUp);
        open();
        focusOn(QStringLiteral("SpinEditTS"));
        QWidget *shown = m_form->control<QWidget>(popUp);
        if (auto *menu = qobject_cast<QMenu *>(shown))
            menu->popup(m_form->mapToGlobal(QPoint(20, 20)));
        else
            QTest::mouseClick(m_form->control<QLabel>(QStringLiteral("lRQ")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activePopupWidget(), shown);

        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_form && m_form->isVisible());

        QTest::keyClick(focusOn(QStringLiteral("SpinEditTS")), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_form.isNull());
    }
    void openingRunsTheScreensOwnQueriesOnly()
    {
        MessageRecorder messages;
        StatementLog log;
        open();
        // The main window's menus are never rebuilt for a screen: of the module table only the
        // rights query for the report's own actions runs, once.
        QCOMPARE(log.matching(u"XT_XTMK00"), QStringList{kit_sql::ModuleRights.text()});
        // The saved layouts are looked up once, on the first show.
        QCOMPARE(log.matching(u"XT_ZDYLXS").size(), 1);
        m_form->hide();
        m_form->show();
        QCOMPARE(log.matching(u"XT_ZDYLXS").size(), 1);
        QCOMPARE(log.matching(u"XT_XTMK00").size(), 1);
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void badDateIsShownAndReported()
    {
        open();
        MessageRecorder messages;
        QVERIFY(!m_form->MoveReportDate(0, QStringLiteral("20241340")));
        QCOMPARE(messages.ofKind(MessageKind::ErrorDialog).size(), 1);
        QCOMPARE(ReportDate, ymd(m_today));
    }
    void nextDayShrinksTheRangeAndQueries()
    {
        StatSetting::ZH_YZRB_CXXZRQ = QStringLiteral("Y");
        MessageRecorder messages;
        open();
        QVERIFY(m_form->control<QFrame>(QStringLiteral("Panel2"))->isHidden());
        QVERIFY(!m_form->control<QFrame>(QStringLiteral("PanelND"))->isHidden());
        const QDate first(m_today.addMonths(-1).year(), m_today.addMonths(-1).month(), 1);
        m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->setDate(first);
        m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"))->setDate(first.addDays(9));
        QTest::mouseClick(m_form->control<QPushButton>(QStringLiteral("BtnNext")), Qt::LeftButton);
        const QDate eleventh = first.addDays(10);
        QCOMPARE(m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->date(), eleventh);
        QCOMPARE(m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"))->date(), eleventh);
        QCOMPARE(m_form->StartDateText, ymd(eleventh));
        QCOMPARE(m_form->StopDateText, ymd(eleventh));
        QCOMPARE(field(QStringLiteral("edt03")), registrations(eleventh));
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }

    // --- rights -----------------------------------------------------------------------------
    void rightsGateTheSections_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("outpatient");  // ZH_MZRB
        QTest::addColumn<bool>("income");      // ZH_SRRB: payment and material pages
        QTest::newRow("director") << "1001" << true << true;
        QTest::newRow("finance: no outpatient report") << "1004" << false << true;
        QTest::newRow("medical office: no income") << "1003" << true << false;
    }
    void rightsGateTheSections()
    {
        QFETCH(QString, user);
        QFETCH(bool, outpatient);
        QFETCH(bool, income);
        CurUserId = user;
        MessageRecorder messages;
        open();
        QCOMPARE(m_form->control<QPushButton>(QStringLiteral("eBtnMZ"))->isEnabled(), outpatient);
        QCOMPARE(m_form->control<QPushButton>(QStringLiteral("eBtnSF"))->isEnabled(), income);
        QVERIFY(m_form->control<QPushButton>(QStringLiteral("Button1"))->isEnabled());

        QTest::keyClick(keyTarget(), Qt::Key_F3);
        QCOMPARE(m_form->currentPage(), outpatient ? 1 : 0);
        m_form->ShowSection(0);
        QTest::mouseDClick(m_form->indicatorPanel()->field(QStringLiteral("edt03")), Qt::LeftButton);
        QCOMPARE(m_form->currentPage(), outpatient ? 1 : 0);

        m_form->ShowSection(0);
        QTest::keyClick(keyTarget(), Qt::Key_F6);
        QCOMPARE(m_form->currentPage(), income ? 4 : 0);
        if (income)
            QCOMPARE(ReportDate, ymd(m_today.addDays(-1)));

        m_form->ShowSection(0);
        m_form->control<QMenu>(QStringLiteral("PopupMenu2"))->actions().constFirst()->trigger();
        QCOMPARE(m_form->currentPage(), income ? 8 : 0);
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void restrictedFiguresFollowTheList_data()
    {
        QTest::addColumn<QString>("allowed");  // ZH_CJFYSFSZQX
        QTest::addColumn<bool>("masked");
        QTest::newRow("user outside the list") << "1002;" << true;
        QTest::newRow("user in the list") << "1002;1001;" << false;
    }
    void restrictedFiguresFollowTheList()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, masked);
        StatSetting::ZH_CJFYSFSZQX = allowed;
        MessageRecorder messages;
        open();
        QCOMPARE(field(QStringLiteral("edt04")) == u"*", masked);
        QVERIFY(!field(QStringLiteral("edt03")).isEmpty());
    }

    // --- campuses ---------------------------------------------------------------------------
    void campusControlsOnlyWithSeveralCampuses_data()
    {
        QTest::addColumn<bool>("multiHospital");
        QTest::newRow("two campuses") << true;
        QTest::newRow("one campus") << false;
    }
    void campusControlsOnlyWithSeveralCampuses()
    {
        QFETCH(bool, multiHospital);
        MultiHospital = multiHospital;
        MessageRecorder messages;
        open();
        m_form->ShowSection(5);
        for (const char *name : {"ECB_MZ", "ECB_SFRB", "ECB_YZRB"}) {
            auto *combo = m_form->control<QComboBox>(QLatin1String(name));
            QVERIFY2(combo->isHidden() != multiHospital, name);
        }
        for (QLabel *campusLabel : m_form->findChildren<QLabel *>()) {
            if (campusLabel->text() == u"分院简称" || campusLabel->text() == u"分院")
                QVERIFY2(campusLabel->isHidden() != multiHospital, qPrintable(campusLabel->objectName()));
        }
        // "全部" first (code "0" on the panel, " " elsewhere), then each campus by its id.
        QComboBox *panelCampus = m_form->indicatorPanel()->campusCombo();
        QComboBox *outpatientCampus = m_form->outpatientPage()->campusCombo();
        QCOMPARE(panelCampus->count(), 3);
        QCOMPARE(panelCampus->itemText(0), QStringLiteral("全部"));
        QCOMPARE(panelCampus->itemData(0).toString(), QStringLiteral("0"));
        QCOMPARE(outpatientCampus->itemData(0).toString(), QStringLiteral(" "));
        QCOMPARE(outpatientCampus->itemText(2), QStringLiteral("青岚市第一人民医院东院"));
        QCOMPARE(outpatientCampus->itemData(2).toString(), QStringLiteral("100002"));
    }
};

QV_TEST(TestDailyReportForm);
#include "tst_daily_report_form.moc"
