// The director's daily report form on the demo hospital: the report date it opens on, the
// date moves and what the panel then shows, the keys pressed on its focused controls and pop-ups,
// the queries opening it runs, the range panel, the module rights that gate the sections, the
// restricted figures and the campus controls.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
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
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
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

// Each test builds its own form through open() or openInFrame(), and cleanup() removes it. The
// settings under test (StatSetting, CurUserId, MultiHospital) are globals that a test assigns
// before opening the form, and no test body puts them back. Expected figures are counted from the
// database rows at run time instead of being written down as constants.
class TestDailyReportForm : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Points at the data module inside m_fx, so it is not deleted here. It is null until
    // initTestCase() has run.
    TfrmDB *m_dm = nullptr;
    // The day the fixture reports, read once. Every expected date is worked out from it and not
    // from the machine's clock.
    QDate m_today;
    // Turns null by itself when the form is destroyed. The Esc tests rely on that to see the form
    // go, and it keeps the delete in cleanup() from touching a form that is already gone.
    QPointer<TFrm_YZRB> m_form;

    // Opens the form as the main window would, with the clock at `time` of the database's day.
    TFrm_YZRB *open(const QTime &time = QTime(20, 0))
    {
        // The lambda keeps its own copy of this value, because the form may ask for the time long
        // after open() has returned. The clock therefore stands still for the whole test.
        const QDateTime now(m_today, time);
        // Created without a parent, so the form is a window of its own and cleanup() has to delete
        // it.
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        m_form->resize(1200, 800);
        m_form->show();
        return m_form;
    }
    // Opens the form as the main window does, a child of `frame` shown at `size`, at 21:00.
    QMdiSubWindow *openInFrame(QMdiArea &frame, const QSize &size)
    {
        // The frame has its size and is on screen before the form joins it, so the form is laid
        // out against the real viewport. The callers keep the frame as a local variable: it dies
        // at the end of the test, before cleanup(), and takes the form with it.
        frame.resize(size);
        frame.show();
        const QDateTime now(m_today, QTime(21, 0));
        m_form = new TFrm_YZRB;
        m_form->setClock([now] { return now; });
        // addSubWindow() wraps the form in a new subwindow, which becomes its parent. Nothing here
        // maximises that subwindow; opensMaximisedInTheFrameAndEscCloses() checks that showing the
        // form is enough.
        QMdiSubWindow *sub = frame.addSubWindow(m_form);
        m_form->show();
        return sub;
    }
    // The text form shared by ReportDate, StartDateText, StopDateText and the GHRQ00 column: 5
    // March 2024 becomes "20240305".
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    // Registrations of a day counted straight from the rows (refunded ones left out).
    QString registrations(const QDate &day)
    {
        // The count comes back as text so that it compares directly with what a field shows; a day
        // without rows gives "0". A row whose THBZ00 is null is left out too, since a comparison
        // with null is not true in SQL.
        return m_dm->queryValue(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"),
                                {{QStringLiteral("d"), ymd(day)}})
            .toString();
    }
    // The text exactly as displayed, so a restricted figure comes back as "*" and not as a number.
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
        // Qt reports a focus widget only for an active window, so activation has to come first.
        // When the form sits in a frame, window() is the frame itself.
        m_form->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(m_form->window()))
            qWarning("the form's window is not active");
        // A hidden or disabled control does not take the focus, so the widget returned may be
        // another one or null. Tests that depend on a particular control compare the result with
        // it.
        m_form->control<QWidget>(name)->setFocus();
        return QApplication::focusWidget();
    }
    // The control that can hold the focus differs by mode: in range mode the single-day bar is
    // hidden, so the stop picker is used in place of the spin box.
    QWidget *keyTarget() { return focusOn(m_form->rangeMode() ? QStringLiteral("DtpStopDate") : QStringLiteral("SpinEditTS")); }
    static void pressHeld(QWidget *target, Qt::Key key, int repeats)
    {
        // With repeats = 2 the target gets one ordinary press, two presses flagged as auto-repeat
        // and one release, as from a key held down. The repeats are built by hand because
        // QTest::keyPress() has no argument for that flag.
        QTest::keyPress(target, key);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
        }
        QTest::keyRelease(target, key);
    }
    // Days back from today: 0 is today, 7 the same weekday a week ago.
    int spinDays() { return m_form->control<QSpinBox>(QStringLiteral("SpinEditTS"))->value(); }
    // The controls a user reaches on the page on show that the window cuts off: every visible
    // button, box, picker and scroll bar must lie wholly inside each of its parents up to `window`.
    static QStringList cutOff(QWidget *window)
    {
        QStringList out;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const bool reached = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                                 || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QScrollBar *>(w)
                                 || qobject_cast<QAbstractScrollArea *>(w);
            // Controls on pages not on show are passed over. So are the direct children of a
            // table, such as its headers and corner button, which the table arranges itself.
            if (!reached || !w->isVisible() || qobject_cast<QTableView *>(w->parentWidget()))
                continue;
            // All rectangles are put into the coordinates of `window` so that they can be
            // intersected. A button 100 wide at x = 980 in a window 1024 wide keeps only 44 of its
            // width, differs from `full` and is listed.
            QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
            const QRect full = shown;
            // The walk takes in `window` itself and stops above it. The viewport of a scroll area
            // is one of these parents, so a control scrolled out of view counts as cut off as
            // well.
            for (QWidget *p = w->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget())
                shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
            if (shown != full)
                out << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                           .arg(w->objectName(), w->property("text").toString())
                           .arg(full.x()).arg(full.y()).arg(full.width()).arg(full.height());
        }
        return out;
    }
    // The launch buttons whose caption is red: the section on show.
    QStringList litButtons()
    {
        QStringList lit;
        for (QPushButton *b : m_form->control<QWidget>(QStringLiteral("yPage"))->findChildren<QPushButton *>()) {
            // Colours set by a style sheet reach the palette only when the widget is polished, so
            // this has to precede the reading of the palette.
            b->ensurePolished();
            if (b->isVisible() && b->palette().color(QPalette::ButtonText) == QColor(Qt::red))
                lit << b->text();
        }
        return lit;
    }
    // The title of the page on show: its one visible label in the title font.
    QString pageTitle()
    {
        QWidget *page = m_form->control<QStackedWidget>(QStringLiteral("pNZH"))->currentWidget();
        QStringList titles;
        for (QLabel *l : page->findChildren<QLabel *>()) {
            // Bold and more than one and a half times the page's own size: on a page in 9 point, a
            // label above 13.5 point.
            if (l->isVisible() && l->font().bold() && l->font().pointSizeF() > page->font().pointSizeF() * 1.5)
                titles << l->text();
        }
        // No title gives an empty text and two give "A/B", so either case fails the caller's
        // comparison and shows what was found.
        return titles.size() == 1 ? titles.constFirst() : titles.join(u'/');
    }
    // Error dialogs only. A warning or other message passes unnoticed here, so a test that allows
    // no message at all checks messages.isEmpty() instead.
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
        // Qt Test runs none of the test functions when initTestCase() fails, so they can use m_dm
        // without checking it for null.
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_today = m_fx.today();
    }
    void init() { m_fx.initTest(); }
    // Runs after every data row, also when a check has failed and left the test early. The form
    // goes first, while the fixture still has to do its own clean-up.
    void cleanup()
    {
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- the report date it opens on -------------------------------------------------------
    void opensOnTheDayByTheClock_data()
    {
        // The rows sit on both sides of the changeover: with "N" the form opens on yesterday up to
        // 19:59:59 and on today from 20:00, while with "Y" it opens on today at either time.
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
        // Has to be set before open(), because the report date is chosen while the form opens.
        StatSetting::ZH_YZRB_SFMRDR = todayByDefault;
        MessageRecorder messages;
        open(time);
        // The same day must appear in the global date, the spin box, the start picker and the stop
        // text. With daysBack = 1 that is yesterday and a spin box value of 1.
        const QDate day = m_today.addDays(-daysBack);
        QCOMPARE(ReportDate, ymd(day));
        QCOMPARE(spinDays(), daysBack);
        QCOMPARE(m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->date(), day);
        QCOMPARE(m_form->StopDateText, ymd(day));
        // "今 日" keeps showing today whatever day the report shows.
        QCOMPARE(m_form->control<QLabel>(QStringLiteral("lblDate"))->text(),
                 QStringLiteral("%1月%2日").arg(m_today.month()).arg(m_today.day()));
        QCOMPARE(m_form->currentPage(), 0);
        // No query button has been pressed, so this also shows that opening the form loads the
        // panel.
        QCOMPARE(field(QStringLiteral("edt03")), registrations(day));
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }

    // --- date moves -------------------------------------------------------------------------
    void daysBackQueryAndPageUpReloadThePanel()
    {
        MessageRecorder messages;
        open();
        // Typing the number of days is only half of the move; the click on Button1 that follows is
        // what the checks below rest on.
        m_form->control<QSpinBox>(QStringLiteral("SpinEditTS"))->setValue(7);
        QTest::mouseClick(m_form->control<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(ReportDate, ymd(m_today.addDays(-7)));
        QCOMPARE(field(QStringLiteral("edt03")), registrations(m_today.addDays(-7)));

        // Held down: the report day moves once, and the focused spin box never steps itself.
        QWidget *spin = keyTarget();
        // If the focus were elsewhere, the key would prove nothing about the spin box.
        QCOMPARE(spin, m_form->control<QWidget>(QStringLiteral("SpinEditTS")));
        // From 7 days back a single move gives 8. Counting the two repeats would give 10, and the
        // spin box's own handling of Page Up, a step of ten, would give 17.
        pressHeld(spin, Qt::Key_PageUp, 2);
        const QDate day = m_today.addDays(-8);
        QVERIFY(registrations(day).toInt() > 0);  // the panel shows figures, not its zero texts
        QCOMPARE(ReportDate, ymd(day));
        QCOMPARE(spinDays(), 8);
        QCOMPARE(field(QStringLiteral("edt03")), registrations(day));
        // The exported rows have to carry the same figure as the panel after a reload, not the one
        // from the earlier date.
        QCOMPARE(exportValue(QStringLiteral("总挂号数")), field(QStringLiteral("edt03")));
        QCOMPARE(m_form->indicatorPanel()->exportRows().size(), 15);
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void forwardMovesStopAtToday()
    {
        MessageRecorder messages;
        open();
        // At 20:00 the form opens on today, so a day forward would be tomorrow; date and spin box
        // must both stay where they are.
        QTest::keyClick(keyTarget(), Qt::Key_PageDown);
        QCOMPARE(ReportDate, ymd(m_today));
        QCOMPARE(spinDays(), 0);
        // A future day picked on the calendar becomes today, too.
        m_form->cal1Click(m_today.addDays(5));
        QCOMPARE(ReportDate, ymd(m_today));
        QVERIFY(errors(messages).isEmpty());
    }
    void futureDayPickedOnTheCalendarIsSaidSo()
    {
        open();
        // Created after open() so that the count of exactly one further down concerns the calendar
        // alone.
        MessageRecorder messages;
        QTest::mouseClick(m_form->control<QLabel>(QStringLiteral("lRQ")), Qt::LeftButton);
        auto *calendar = m_form->control<QCalendarWidget>(QStringLiteral("cal1"));
        QTRY_VERIFY(calendar->isVisible());
        const QDate future = m_today.addDays(5);
        calendar->setSelectedDate(future);  // as the user pages to it
        // The calendar's day grid is an inner table view, found by its type. Setting the selected
        // date does not count as a click on a day, so the cell is clicked as well; the grid's
        // current index is the selected date, even when five days ahead falls in the next month.
        auto *days = calendar->findChild<QTableView *>();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->currentIndex()).center());
        QTRY_VERIFY(!calendar->isVisible());

        // One warning, naming both the day asked for and the day shown in its place.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Warning);
        QVERIFY2(messages.last().text.contains(future.toString(QStringLiteral("yyyy.MM.dd"))), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(m_today.toString(QStringLiteral("yyyy.MM.dd"))), qPrintable(messages.last().text));
        QCOMPARE(ReportDate, ymd(m_today));
        QCOMPARE(field(QStringLiteral("edt03")), registrations(m_today));

        // A past day is simply taken.
        messages.clear();
        // The second round starts from an emptied recorder, so the final check covers only the
        // choice of the past day, and it allows no message of any kind.
        QTest::mouseClick(m_form->control<QLabel>(QStringLiteral("lRQ")), Qt::LeftButton);
        QTRY_VERIFY(calendar->isVisible());
        calendar->setSelectedDate(m_today.addDays(-3));
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->currentIndex()).center());
        QTRY_COMPARE(ReportDate, ymd(m_today.addDays(-3)));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }
    void fitsTheWindowAndFollowsItsSize_data()
    {
        QTest::addColumn<QString>("rangeMode");  // ZH_YZRB_CXXZRQ
        QTest::newRow("single day") << "N";
        QTest::newRow("date range") << "Y";
    }
    void fitsTheWindowAndFollowsItsSize()
    {
        QFETCH(QString, rangeMode);
        StatSetting::ZH_YZRB_CXXZRQ = rangeMode;
        MessageRecorder messages;
        QMdiArea frame;
        QMdiSubWindow *sub = openInFrame(frame, QSize(1024, 768));
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Goes through the sections and looks for controls that are cut off. The events are
        // processed after each change so that the layout has settled before it is measured, and
        // the whole frame is passed so that its edge counts too.
        auto everySection = [&](const char *when) {
            for (int section : {0, 1, 2, 3, 4, 5, 8, 9, 10}) {
                m_form->ShowSection(section);
                QCoreApplication::processEvents();
                const QStringList cut = cutOff(&frame);
                QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1, section %2: %3").arg(QLatin1String(when)).arg(section).arg(cut.join(u'\n'))));
            }
        };
        everySection("maximised at 1024×768");
        // A failed QVERIFY2 inside the lambda returns only from the lambda. Without this check the
        // test would carry on with the next window state.
        if (QTest::currentTestFailed())
            return;
        // The indicators run past the bottom of the window: their scroll bar is there to reach them.
        m_form->ShowSection(0);
        QCoreApplication::processEvents();
        QVERIFY(m_form->findChild<QScrollArea *>(QStringLiteral("sbZHZB"))->verticalScrollBar()->isVisible());

        // Leaving and re-entering the maximised state makes the form go through two more sizes;
        // only the final one is examined.
        sub->showNormal();
        QCoreApplication::processEvents();
        sub->showMaximized();
        QCoreApplication::processEvents();
        everySection("restored, then maximised again");
        if (QTest::currentTestFailed())
            return;

        frame.resize(1400, 1000);
        QCoreApplication::processEvents();
        // A maximised subwindow fills the viewport exactly; the form inside it may be up to 10
        // pixels narrower, which leaves room for a border.
        QCOMPARE(sub->size(), frame.viewport()->size());
        QVERIFY(m_form->width() >= sub->width() - 10);
        // Shrinking is the harder direction: a control that had grown and kept its width would now
        // stick out past the edge and be listed.
        frame.resize(1024, 768);
        QCoreApplication::processEvents();
        everySection("grown, then back to 1024×768");
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    // Each section key shows its page and lights the button the section belongs to. The income
    // page keeps its own title until a report is chosen; the payment button lies hidden under
    // the bed button, so no visible button is lit for F6.
    void sectionKeysLightTheirButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("lit");
        QTest::addColumn<QString>("title");
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << QStringList{"综 合 日 报"} << "综 合 日 报";
        QTest::newRow("F3") << int(Qt::Key_F3) << 1 << QStringList{"门 诊 日 报"} << "门 诊 日 报";
        QTest::newRow("F4") << int(Qt::Key_F4) << 2 << QStringList{"住 院 日 报"} << "住 院 日 报";
        QTest::newRow("F5") << int(Qt::Key_F5) << 3 << QStringList{"住院收入日报"} << "收 费 日 报";
        QTest::newRow("F6") << int(Qt::Key_F6) << 4 << QStringList{} << "缴 款 日 报";
        QTest::newRow("F7") << int(Qt::Key_F7) << 5 << QStringList{"床 位 日 报"} << "床 位 日 报";
    }
    void sectionKeysLightTheirButton()
    {
        QFETCH(int, key);
        QFETCH(int, page);
        QFETCH(QStringList, lit);
        QFETCH(QString, title);
        MessageRecorder messages;
        open();
        // Starts on a page other than the target, so that the key has to change something: F2
        // leads to page 0 and therefore starts from 5, the others start from 0.
        m_form->ShowSection(key == Qt::Key_F2 ? 5 : 0);
        QTest::keyClick(keyTarget(), Qt::Key(key));
        QCOMPARE(m_form->currentPage(), page);
        // The whole list is compared, so a second red button fails the test as surely as a missing
        // one.
        QCOMPARE(litButtons(), lit);
        QCOMPARE(pageTitle(), title);
        QVERIFY(m_form->control<QFrame>(QStringLiteral("Panel2"))->isVisible());
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    // The material pages, chosen from their menu by keys, light "门诊收入日报" and show no
    // top bar; a section key afterwards lights its own button only.
    void materialEntriesShowTheirPage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("材料入库情况") << 0 << "材料入库情况";
        QTest::newRow("科室材料领用") << 1 << "科室材料领用";
        QTest::newRow("材料使用情况") << 2 << "材料使用情况";
    }
    void materialEntriesShowTheirPage()
    {
        QFETCH(int, entry);
        QFETCH(QString, title);
        open();
        focusOn(QStringLiteral("SpinEditTS"));
        auto *menu = m_form->control<QMenu>(QStringLiteral("PopupMenu2"));
        menu->popup(m_form->mapToGlobal(QPoint(160, 300)));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        // A menu just popped up has no current entry, so the first Down lands on the first one.
        // Entry 2 therefore takes three presses and leads to page 10.
        for (int i = 0; i <= entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(m_form->currentPage(), 8 + entry);
        QCOMPARE(litButtons(), QStringList{QStringLiteral("门诊收入日报")});
        QCOMPARE(pageTitle(), title);
        // Neither the single-day bar nor the range bar may remain, whichever mode the form is in.
        QVERIFY(!m_form->control<QFrame>(QStringLiteral("Panel2"))->isVisible());
        QVERIFY(!m_form->control<QFrame>(QStringLiteral("PanelND"))->isVisible());
        QTest::keyClick(keyTarget(), Qt::Key_F4);
        // Comparing with a list of one also proves that "门诊收入日报" is no longer red.
        QCOMPARE(litButtons(), QStringList{QStringLiteral("住 院 日 报")});
    }
    void opensMaximisedInTheFrameAndEscCloses()
    {
        QMdiArea frame;
        // Watched by a QPointer because Esc has to remove the subwindow along with the form; an
        // empty subwindow left in the frame would fail the last check. The deletion may come later
        // through the event loop, hence the waiting checks.
        QPointer<QMdiSubWindow> sub = openInFrame(frame, QSize(1200, 800));
        QVERIFY(sub->isMaximized());
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        QTRY_VERIFY(m_form.isNull());
        QTRY_VERIFY(sub.isNull());
    }
    void pageKeysInRangeModeKeepThePickersAndRerun_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("key");
        // Both keys are tried in both pickers because a date picker handles them itself, stepping
        // the current part of the date by ten, and that must not happen here.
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
        // If the panel shows 41 and the chosen day also has 41 registrations, a reload could not
        // be told from no reload. The day moves forward until the two figures differ.
        while (registrations(first) == field(QStringLiteral("edt03")))
            first = first.addDays(1);
        auto *start = m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"));
        auto *stop = m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"));
        // The start goes first: it moves to a day before the stop date, so the range does not run
        // backwards between the two calls. With both on one day, the expected figure is that day's
        // count.
        start->setDate(first);
        stop->setDate(first);

        QWidget *focused = focusOn(picker);
        QCOMPARE(focused, m_form->control<QWidget>(picker));
        // The pickers keep their day, while StartDateText and the figure take on the new range:
        // the key has run the query and has not moved the date.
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
        // Menus and calendar are all fetched as plain widgets; the cast below decides how each is
        // opened. Menus are popped up directly, the calendar through a click on its label.
        QWidget *shown = m_form->control<QWidget>(popUp);
        if (auto *menu = qobject_cast<QMenu *>(shown))
            menu->popup(m_form->mapToGlobal(QPoint(20, 20)));
        else
            QTest::mouseClick(m_form->control<QLabel>(QStringLiteral("lRQ")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activePopupWidget(), shown);

        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
        // A form closed by the same key might only be queued for deletion and still look alive.
        // Delivering the pending deletions now makes the check after it meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_form && m_form->isVisible());

        // With nothing on top any more, the same key has to reach the form and close it.
        QTest::keyClick(focusOn(QStringLiteral("SpinEditTS")), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_form.isNull());
    }
    void openingRunsTheScreensOwnQueriesOnly()
    {
        MessageRecorder messages;
        // The log has to exist before the form does, or the queries run on opening would be
        // missed.
        StatementLog log;
        open();
        // The main window's menus are never rebuilt for a screen: of the module table only the
        // rights query for the report's own actions runs, once.
        QCOMPARE(log.matching(u"XT_XTMK00"), QStringList{kit_sql::ModuleRights.text()});
        // The saved layouts are looked up once, on the first show.
        QCOMPARE(log.matching(u"XT_ZDYLXS").size(), 1);
        // A second show must not repeat the one-time work, so both counts have to stay at one.
        m_form->hide();
        m_form->show();
        QCOMPARE(log.matching(u"XT_ZDYLXS").size(), 1);
        QCOMPARE(log.matching(u"XT_XTMK00").size(), 1);
        QVERIFY2(errors(messages).isEmpty(), qPrintable(errors(messages).join(u'\n')));
    }
    void badDateIsShownAndReported()
    {
        open();
        // Set up after open(), so the single error dialog counted below comes from the bad date.
        MessageRecorder messages;
        // The text has eight digits but names month 13 and day 40. The move has to return false
        // and leave the report date as it was.
        QVERIFY(!m_form->MoveReportDate(0, QStringLiteral("20241340")));
        QCOMPARE(messages.ofKind(MessageKind::ErrorDialog).size(), 1);
        QCOMPARE(ReportDate, ymd(m_today));
    }
    void nextDayShrinksTheRangeAndQueries()
    {
        StatSetting::ZH_YZRB_CXXZRQ = QStringLiteral("Y");
        MessageRecorder messages;
        open();
        // isHidden() reads the widget's own flag, whereas isVisible() also depends on its parents.
        QVERIFY(m_form->control<QFrame>(QStringLiteral("Panel2"))->isHidden());
        QVERIFY(!m_form->control<QFrame>(QStringLiteral("PanelND"))->isHidden());
        // The first of last month, so every day used here, up to the eleventh, lies in the past
        // whatever today is.
        const QDate first(m_today.addMonths(-1).year(), m_today.addMonths(-1).month(), 1);
        m_form->control<QDateEdit>(QStringLiteral("DtpStartDate"))->setDate(first);
        m_form->control<QDateEdit>(QStringLiteral("DtpStopDate"))->setDate(first.addDays(9));
        // The next day is counted from the stop date, not the start. Opened in March, the range 1
        // to 10 February becomes 11 to 11 February.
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
        // The two rights vary separately: one user has both, one lacks only the outpatient report
        // and one lacks only the income pages.
        QTest::newRow("director") << "1001" << true << true;
        QTest::newRow("finance: no outpatient report") << "1004" << false << true;
        QTest::newRow("medical office: no income") << "1003" << true << false;
    }
    void rightsGateTheSections()
    {
        QFETCH(QString, user);
        QFETCH(bool, outpatient);
        QFETCH(bool, income);
        // Has to come before open(), since the form asks for the module rights once, while
        // opening.
        CurUserId = user;
        MessageRecorder messages;
        open();
        QCOMPARE(m_form->control<QPushButton>(QStringLiteral("eBtnMZ"))->isEnabled(), outpatient);
        QCOMPARE(m_form->control<QPushButton>(QStringLiteral("eBtnSF"))->isEnabled(), income);
        QVERIFY(m_form->control<QPushButton>(QStringLiteral("Button1"))->isEnabled());

        // A section can be reached by key, by a double click on a figure and from a menu, and each
        // way has to respect the right by itself. A refusal leaves the form on page 0.
        QTest::keyClick(keyTarget(), Qt::Key_F3);
        QCOMPARE(m_form->currentPage(), outpatient ? 1 : 0);
        m_form->ShowSection(0);
        QTest::mouseDClick(m_form->indicatorPanel()->field(QStringLiteral("edt03")), Qt::LeftButton);
        QCOMPARE(m_form->currentPage(), outpatient ? 1 : 0);

        // Back to page 0 before each attempt; otherwise a page left from the previous step could
        // pass for the result of the next.
        m_form->ShowSection(0);
        QTest::keyClick(keyTarget(), Qt::Key_F6);
        QCOMPARE(m_form->currentPage(), income ? 4 : 0);
        // Opening the payment page moves the report from today to yesterday. A user without the
        // right stays on page 0, so the date is not checked for them.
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
        // Each id in the list ends with a semicolon. Both lists hold 1002, and only the second
        // holds 1001, so the presence of 1001 is what lifts the mask.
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
        // The restriction covers single figures: edt03 has to show something in both rows.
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
        // Read as the form is built, so it is set before open().
        MultiHospital = multiHospital;
        MessageRecorder messages;
        open();
        m_form->ShowSection(5);
        for (const char *name : {"ECB_MZ", "ECB_SFRB", "ECB_YZRB"}) {
            auto *combo = m_form->control<QComboBox>(QLatin1String(name));
            // Hidden exactly when there is one campus. Since isHidden() looks at the control's own
            // flag, boxes on pages not on show can be checked as well.
            QVERIFY2(combo->isHidden() != multiHospital, name);
        }
        // The captions are found by their text, so a campus label left standing beside a hidden
        // box is caught on whichever page it lies.
        for (QLabel *campusLabel : m_form->findChildren<QLabel *>()) {
            if (campusLabel->text() == u"分院简称" || campusLabel->text() == u"分院")
                QVERIFY2(campusLabel->isHidden() != multiHospital, qPrintable(campusLabel->objectName()));
        }
        // "全部" first (code "0" on the panel, " " elsewhere), then each campus by its id.
        QComboBox *panelCampus = m_form->indicatorPanel()->campusCombo();
        QComboBox *outpatientCampus = m_form->outpatientPage()->campusCombo();
        // Three entries: the one for all campuses and the two of the demo hospital. This holds in
        // both data rows, so the lists are filled even when the boxes are hidden.
        QCOMPARE(panelCampus->count(), 3);
        QCOMPARE(panelCampus->itemText(0), QStringLiteral("全部"));
        QCOMPARE(panelCampus->itemData(0).toString(), QStringLiteral("0"));
        QCOMPARE(outpatientCampus->itemData(0).toString(), QStringLiteral(" "));
        QCOMPARE(outpatientCampus->itemText(2), QStringLiteral("青岚市第一人民医院东院"));
        QCOMPARE(outpatientCampus->itemData(2).toString(), QStringLiteral("100002"));
    }
};

// The class with its Q_OBJECT macro is defined in a .cpp file, so the generated .moc has to be
// included below it, or its slots would be unknown to Qt Test.
QV_TEST(TestDailyReportForm);
#include "tst_daily_report_form.moc"
