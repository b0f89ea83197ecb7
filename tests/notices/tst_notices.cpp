// Notices and user messages on the demo hospital's notices: who they reach, the notice window's
// filters, font and bodies, the pop-up and its read log (checked from a second session, so only
// committed rows count), and the notice timer across sign-ons.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "controls/expand_combo_box.h"
#include "kit/screen_registry.h"
#include "notices/notice_window.h"
#include "notices/notices_screens.h"
#include "notices/notices_sql.h"
#include "notices/system_notices.h"
#include "notices/user_message.h"
#include "session/dialog_driver.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/lock_dialog.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_database.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {

// The demo's notices by title.
const QString kUpgrade = QStringLiteral("系统升级通知");       // every system, every department
const QString kDailyReport = QStringLiteral("院长日报口径调整");  // departments 104 and 121
const QString kExpired = QStringLiteral("上月报表截止提醒");
const QString kMeeting = QStringLiteral("周例会安排");          // message for employees 1001 and 1005
const QString kCheck = QStringLiteral("报表核对");              // message for employee 1003
const QString kInsurance = QStringLiteral("医保政策更新");        // published 20 days ago, empty lists
const QString kTest = QStringLiteral("测试接收范围");

template <typename T>
T *child(const QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

void closePopup()
{
    if (TFrmUserMessage *popup = userMessageWindow())
        popup->hide();
}

}  // namespace

class TestNotices : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // No test expects a message: each would be a database error.
    std::unique_ptr<MessageRecorder> m_messages;

    // Notice numbers by title.
    QString number(const QString &title) const
    {
        return m_fx.dm()
            .queryValue(QStringLiteral("select XH0000 from XT_XTXX00 where TITLE0 = :t"), {{QStringLiteral("t"), title}})
            .toString();
    }
    QStringList numbers(const QStringList &titles) const
    {
        QStringList out;
        for (const QString &t : titles)
            out << number(t);
        return out;
    }
    // The read log as committed: "number|code|department|employee|date", oldest first.
    QStringList readLog() const
    {
        QStringList rows;
        for (const QVariant &row : m_fx.db().adminRows(
                 QStringLiteral("select concat_ws('|', XH0000, trim(XTDM00), JSKSBH, JSYGBH, JSRQ00) as r from %1 order by ID0000")
                     .arg(schemaTable(QStringLiteral("XT_YHXXRZ")))))
            rows << row.toMap().value(QStringLiteral("r")).toString();
        return rows;
    }
    QStringList readNumbers() const
    {
        QStringList out;
        for (const QString &row : readLog())
            out << row.section(u'|', 0, 0);
        return out;
    }
    void setParameter(const QString &name, const QString &value)
    {
        m_fx.changeParameter(name, value);
        ReloadSysParameter();
    }
    // Titles of the rows the pop-up holds.
    QStringList popupNumbers() const
    {
        QStringList out;
        if (TFrmUserMessage *popup = userMessageWindow())
            for (const UserMessage &m : popup->messages())
                out << m.number;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        m_messages = std::make_unique<MessageRecorder>();
        m_fx.addUndo(QStringLiteral("delete from %1").arg(schemaTable(QStringLiteral("XT_YHXXRZ"))));
    }
    void cleanup()
    {
        closePopup();
        delete noticeTimer();
        reSignOnRoutines() = {};
        setShellDialogDriver({});
        m_fx.cleanupTest();
        ReloadSysParameter();
        const QStringList shown = m_messages->texts();
        m_messages.reset();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // A list of receivers is matched whole: "12,15" reaches 15, not 1 or 5. The count after
    // sign-on and the notice window look at departments; the pop-up at employees as well.
    void receivers_data()
    {
        QTest::addColumn<QString>("depts");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("deptReached");
        QTest::addColumn<bool>("personReached");
        QTest::newRow("listed department") << "12,15" << "" << "15" << "1001" << true << true;
        QTest::newRow("first of the list") << "12,15" << "" << "12" << "1001" << true << true;
        QTest::newRow("a digit of 12") << "12,15" << "" << "1" << "1001" << false << false;
        QTest::newRow("a digit of 15") << "12,15" << "" << "5" << "1001" << false << false;
        QTest::newRow("both digits") << "12,15" << "" << "125" << "1001" << false << false;
        QTest::newRow("empty list: everybody") << "" << "" << "7" << "1001" << true << true;
        QTest::newRow("listed employee") << "" << "1001,1005" << "104" << "1005" << true << true;
        QTest::newRow("part of an employee") << "" << "1001,1005" << "104" << "100" << true << false;
        QTest::newRow("employee not listed") << "" << "1001,1005" << "104" << "1003" << true << false;
    }
    void receivers()
    {
        QFETCH(QString, depts);
        QFETCH(QString, staff);
        QFETCH(QString, dept);
        QFETCH(QString, user);
        QFETCH(bool, deptReached);
        QFETCH(bool, personReached);
        // Only the notice of this case is valid.
        const QString notices = schemaTable(QStringLiteral("XT_XTXX00"));
        m_fx.admin(QStringLiteral("update %1 set YXQ000 = '1' || substr(YXQ000, 2)").arg(notices));  // a thousand years ago
        m_fx.addUndo(QStringLiteral("update %1 set YXQ000 = '2' || substr(YXQ000, 2) where YXQ000 like '1%'").arg(notices));
        m_fx.admin(QStringLiteral("insert into %1 (XTDM00, XXXZ00, TITLE0, XXNR00, CZYKS0, CZYKSM, CZRQ00, YXQ000, JSKSBH, JSRY00)"
                                  " values ('B', '1', %2, 'x', 104, '信息科', to_char(current_date, 'YYYYMMDD'),"
                                  " to_char(current_date + 1, 'YYYYMMDD'), %3, %4)")
                       .arg(notices, qvtest::sqlText(kTest), qvtest::sqlText(depts),
                            qvtest::sqlText(staff)));
        m_fx.addUndo(QStringLiteral("delete from %1 where TITLE0 = %2").arg(notices, qvtest::sqlText(kTest)));
        CurDeptNo = dept;
        CurUserId = user;

        QStringList opened;
        setShellDialogDriver([&](QDialog &d) {
            opened << d.objectName();
            if (auto *window = qobject_cast<TFrmXT_Message *>(&d)) {
                window->FormShow();
                QCOMPARE(window->shownTitles(), QStringList{kTest});
            }
            d.reject();
        });
        CheckSystemNotices(SysCode);
        QCOMPARE(opened, deptReached ? QStringList{QStringLiteral("FrmXT_Message")} : QStringList());

        TFrmXT_Message window;
        window.show();
        QCOMPARE(window.shownTitles(), deptReached ? QStringList{kTest} : QStringList());

        PollNotices();
        QCOMPARE(popupNumbers(), personReached ? QStringList{number(kTest)} : QStringList());
    }

    // The window lists the valid notices for the department, newest first (XTXXSFJXPX "Y"), and
    // its filters narrow them.
    void windowFilters()
    {
        TFrmXT_Message w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("系统消息提示"));
        QVERIFY(w.newestFirst());
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport, kUpgrade}));
        QVERIFY(!child<TExpandComboBox>(w, "cbbXXLX")->isVisible());

        auto *expired = child<QCheckBox>(w, "cdSfgq");
        QTest::mouseClick(expired, Qt::LeftButton);
        QCOMPARE(w.shownTitles(), QStringList{kExpired});
        QTest::mouseClick(expired, Qt::LeftButton);
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport, kUpgrade}));

        // Publishing departments of the notices for this department, expired ones included.
        auto *depts = child<TExpandComboBox>(w, "ComKS");
        QStringList items;
        for (int i = 0; i < depts->count(); ++i)
            items << depts->itemText(i) + u'=' + depts->valueAt(i);
        QCOMPARE(items, (QStringList{QStringLiteral("--全部--=0"), QStringLiteral("医务科=102"), QStringLiteral("财务科=103"),
                                     QStringLiteral("信息科=104")}));
        depts->setFocus();
        QTest::keyClick(depts, Qt::Key_Down);
        QCOMPARE(depts->currentText(), QStringLiteral("医务科"));
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport}));
        QTest::keyClick(depts, Qt::Key_Up);
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport, kUpgrade}));

        // Published within the last seven days: the insurance notice is twenty days old.
        auto *start = child<QDateEdit>(w, "StartDate");
        QVERIFY(!start->isEnabled());
        QTest::mouseClick(child<QCheckBox>(w, "ckbQYFBRQ"), Qt::LeftButton);
        QVERIFY(start->isEnabled());
        QCOMPARE(w.shownTitles(), (QStringList{kDailyReport, kUpgrade}));
        start->setDate(start->date().addDays(-30));
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport, kUpgrade}));
        child<QDateEdit>(w, "EndDate")->setDate(QDate::currentDate().addDays(-2));
        QCOMPARE(w.shownTitles(), (QStringList{kInsurance, kDailyReport}));
    }

    // With messages switched on the nature can be chosen; XTXXSFJXPX "N" lists the oldest first.
    void windowNatureAndOrder()
    {
        setParameter(QStringLiteral("XT_SFTPTSXXGN"), QStringLiteral("Y"));
        m_fx.changeParameter(QStringLiteral("XTXXSFJXPX"), QStringLiteral("N"));
        TFrmXT_Message w;
        w.show();
        auto *nature = child<TExpandComboBox>(w, "cbbXXLX");
        QVERIFY(nature->isVisible());
        QCOMPARE(nature->currentText(), QStringLiteral("全部"));
        QCOMPARE(w.shownTitles(), (QStringList{kUpgrade, kDailyReport, kMeeting, kCheck, kInsurance}));
        nature->setCurrentIndex(2);  // 消息
        QCOMPARE(w.shownTitles(), (QStringList{kMeeting, kCheck}));
        nature->setCurrentIndex(1);  // 通知
        QCOMPARE(w.shownTitles(), (QStringList{kUpgrade, kDailyReport, kInsurance}));
    }

    // Font and colour come from the dictionary; bodies are shown formatted without touching the
    // clipboard.
    void windowFontAndBodies()
    {
        const QString where = QStringLiteral("ZDMC00 = '消息系统字体颜色配置'");
        m_fx.changeRows(QStringLiteral("BM_TYZD00"), QStringLiteral("MC0000"), QStringLiteral("clRed"), where);
        m_fx.changeRows(QStringLiteral("BM_TYZD00"), QStringLiteral("BZ0000"), QStringLiteral("Arial,14pt,Bold"), where);
        QApplication::clipboard()->setText(QStringLiteral("用户复制的内容"));

        TFrmXT_Message w;
        w.show();
        auto *text = child<QTextEdit>(w, "RichEdit1");
        QCOMPARE(text->font().pointSize(), 14);
        QVERIFY(text->font().bold());
        QCOMPARE(text->palette().color(QPalette::Text), QColor(Qt::red));
        QVERIFY(text->isReadOnly());

        const QString plain = text->toPlainText();
        QVERIFY2(plain.contains(QStringLiteral("发布科室:信息科\n本周六晚十点起系统升级，请提前保存数据。\n升级时间：周六 22:00-24:00\n"
                                               "升级期间请勿登录。\n信息科 宣\n")
                                + QString(73, u'-')),
                 qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("门诊人次自本月起含急诊。")));  // \uN with its fallback
        // The title in blue, a size larger; the body's own formats inside it only.
        const QTextBlock title = text->document()->find(kUpgrade).block();
        QCOMPARE(title.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
        QCOMPARE(title.begin().fragment().charFormat().fontPointSize(), 15.0);
        const QTextCursor warning = text->document()->find(QStringLiteral("升级期间请勿登录"));
        QCOMPARE(warning.charFormat().foreground().color(), QColor(Qt::red));
        const QTextCursor bold = text->document()->find(QStringLiteral("升级时间"));
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));

        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("用户复制的内容"));
    }

    // On a 1024×768 screen, with every filter on show and a publishing department of the longest
    // name, the window and each of its controls fit.
    void windowFitsTheScreen()
    {
        setParameter(QStringLiteral("XT_SFTPTSXXGN"), QStringLiteral("Y"));
        m_fx.changeRows(QStringLiteral("BM_BMBM00"), QStringLiteral("BMMC00"), QString(40, QChar(u'科')),
                        QStringLiteral("BMBH00 = 104"));
        TFrmXT_Message w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(child<QWidget>(w, "cbbXXLX")->isVisible());
        QVERIFY2(w.minimumSizeHint().width() <= 1024 && w.minimumSizeHint().height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(w.minimumSizeHint().width()).arg(w.minimumSizeHint().height())));
        QVERIFY(w.frameGeometry().width() <= 1024 && w.frameGeometry().height() <= 768);
        // The window grows to its minimum size as it is shown, and its layout follows with a
        // posted request (in a slow build after the window is exposed): what is on show once
        // that has come must fit.
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (c->isVisible() && c->parentWidget() == &w)
                QTRY_VERIFY2(w.rect().contains(c->geometry()), qPrintable(c->objectName()));
        }
    }

    // Without auto pop-up each message shown is recorded as read at once; with it, none until the
    // pop-up is closed, then all of them.
    void popupReadLog_data()
    {
        QTest::addColumn<QString>("autoPopup");
        QTest::newRow("auto pop-up off") << "N";
        QTest::newRow("auto pop-up on") << "Y";
    }
    void popupReadLog()
    {
        QFETCH(QString, autoPopup);
        const bool opensItself = autoPopup == u"Y";
        setParameter(QStringLiteral("JY_XTXXSFZDTC"), autoPopup);
        const QStringList unread = numbers({kUpgrade, kDailyReport, kMeeting, kInsurance});

        PollNotices();  // no system tray here: the tick shows the pop-up itself
        TFrmUserMessage *popup = userMessageWindow();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popupNumbers(), unread);
        QCOMPARE(child<QLabel>(*popup, "lblTitle")->text(), QStringLiteral("赵建国（QL001），您好"));
        QVERIFY(child<QLabel>(*popup, "lblSender")->text().startsWith(QStringLiteral("信息科    ")));
        QVERIFY(child<QTextEdit>(*popup, "RichEdit1")->toPlainText().startsWith(QStringLiteral("本周六晚十点起系统升级")));
        QCOMPARE(readNumbers(), opensItself ? QStringList() : unread.mid(0, 1));
        if (!opensItself) {
            const QString today = m_fx.today().toString(QStringLiteral("yyyyMMdd"));
            QCOMPARE(readLog().value(0), unread[0] + QStringLiteral("|-1|104|1001|") + today);
        }

        auto *next = child<QToolButton>(*popup, "ImgNext");
        QVERIFY(next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(child<QTextEdit>(*popup, "RichEdit1")->toPlainText().startsWith(QStringLiteral("周一上午九点")));
        QCOMPARE(readNumbers(), opensItself ? QStringList() : unread.mid(0, 3));
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(!next->isEnabled());  // the last one
        QVERIFY(!noticeTrayRunning());

        QTest::mouseClick(child<QToolButton>(*popup, "ImgClose"), Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        QCOMPARE(readNumbers(), unread);

        PollNotices();
        QVERIFY(popupNumbers().isEmpty());
        QVERIFY(!popup->isVisible());
    }

    // Read logs another workstation writes meanwhile, on its own session: the same employee's
    // reading there takes the message off this pop-up at the next tick; another employee's does not.
    void readOnAnotherWorkstation()
    {
        setParameter(QStringLiteral("JY_XTXXSFZDTC"), QStringLiteral("N"));
        PollNotices();  // shows the first message, recorded as read here
        QCOMPARE(readNumbers(), numbers({kUpgrade}));
        {
            QString error;
            QSqlDatabase other = qvtest::openSchemaSession(m_fx.db(), QStringLiteral("workstation2"), &error);
            QVERIFY2(other.isValid(), qPrintable(error));
            const auto readThere = [&](const QString &title, const QString &user) {
                QSqlQuery q(other);
                QVERIFY(q.prepare(notices_sql::WriteReadLog.text()));
                q.bindValue(QStringLiteral(":number"), number(title));
                q.bindValue(QStringLiteral(":code"), QStringLiteral("-1"));
                q.bindValue(QStringLiteral(":dept"), QStringLiteral("104"));
                q.bindValue(QStringLiteral(":user"), user);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            };
            readThere(kDailyReport, QStringLiteral("1001"));  // the same employee
            readThere(kMeeting, QStringLiteral("1005"));      // another one it was sent to
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("workstation2"));

        PollNotices();
        QCOMPARE(popupNumbers(), numbers({kMeeting, kInsurance}));
        QTest::mouseClick(child<QToolButton>(*userMessageWindow(), "ImgNext"), Qt::LeftButton);
        QVERIFY(child<QTextEdit>(*userMessageWindow(), "RichEdit1")->toPlainText().startsWith(QStringLiteral("周一上午九点")));
        QStringList byReader;
        for (const QString &row : readLog())
            byReader << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 3, 3);
        QCOMPARE(byReader, QStringList({number(kUpgrade) + QStringLiteral("|1001"), number(kDailyReport) + QStringLiteral("|1001"),
                                        number(kMeeting) + QStringLiteral("|1005"), number(kMeeting) + QStringLiteral("|1001")}));
    }

    // A switch of user on the workstation while the pop-up holds the first user's messages: the
    // next user neither sees them nor has them recorded as read; the first keeps the unseen ones.
    void userSwitchLeavesNoMessagesBehind_data() { popupReadLog_data(); }
    void userSwitchLeavesNoMessagesBehind()
    {
        QFETCH(QString, autoPopup);
        setParameter(QStringLiteral("JY_XTXXSFZDTC"), autoPopup);
        PollNotices();
        TFrmUserMessage *popup = userMessageWindow();
        QVERIFY(popup && popup->isVisible());
        QVERIFY(popupNumbers().contains(number(kMeeting)));  // for employees 1001 and 1005 only
        const QStringList readByFirst = readLog();

        const qvtest::SignOnUser next = m_fx.employee(QStringLiteral("1003"));
        QVERIFY(!next.userId.isEmpty());
        QCOMPARE(m_fx.signOn(next), QString());
        // What each sign-on of the lock and switch-user dialog runs.
        bool popupOverTheNotices = true;
        setShellDialogDriver([&](QDialog &d) {
            popupOverTheNotices = popup->isVisible();
            d.reject();
        });
        CheckSystemNotices(SysCode);
        QVERIFY(!popupOverTheNotices);
        StartNoticeTimer();
        QVERIFY(!popup->isVisible());
        QVERIFY(popupNumbers().isEmpty());

        // The tray icon's double click and the pictures of the pop-up, before the next tick.
        popup->showPending();
        QVERIFY(!child<QTextEdit>(*popup, "RichEdit1")->toPlainText().contains(QStringLiteral("周一上午九点")));
        QTest::mouseClick(child<QToolButton>(*popup, "ImgNext"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(*popup, "ImgClose"), Qt::LeftButton);
        QCOMPARE(readLog(), readByFirst);

        // The next tick brings the second user's own messages.
        PollNotices();
        QVERIFY(!popupNumbers().isEmpty());
        QVERIFY(!popupNumbers().contains(number(kMeeting)));
    }

    // HT_XTXXTSSJJG: missing 10000 ms, below 1000 ms 1000, not an integer: no polling.
    void timerInterval_data()
    {
        QTest::addColumn<QString>("value");  // a null text: no row
        QTest::addColumn<int>("interval");   // 0: no timer
        QTest::newRow("missing") << QString() << 10000;
        QTest::newRow("set") << "2500" << 2500;
        QTest::newRow("zero") << "0" << 1000;
        QTest::newRow("below a second") << "999" << 1000;
        QTest::newRow("not an integer") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void timerInterval()
    {
        QFETCH(QString, value);
        QFETCH(int, interval);
        m_fx.changeParameter(QStringLiteral("HT_SFQYXTXXTSGN"), QStringLiteral("Y"));
        if (value.isNull()) {
            const QString parameters = schemaTable(QStringLiteral("XT_XTCS00"));
            m_fx.admin(QStringLiteral("update %1 set NAME00 = 'HT_XTXXTSSJJG_X' where NAME00 = 'HT_XTXXTSSJJG'").arg(parameters));
            m_fx.addUndo(QStringLiteral("update %1 set NAME00 = 'HT_XTXXTSSJJG' where NAME00 = 'HT_XTXXTSSJJG_X'").arg(parameters));
        } else {
            m_fx.changeParameter(QStringLiteral("HT_XTXXTSSJJG"), value);
        }
        StartNoticeTimer();
        QTimer *timer = noticeTimer();
        QCOMPARE(timer != nullptr, interval != 0);
        if (timer) {
            QCOMPARE(timer->interval(), interval);
            QVERIFY(timer->isActive());
        }
    }

    // The switch: "Y" for every system ("999") or in a list holding this system's code.
    void timerSwitch_data()
    {
        QTest::addColumn<QString>("systems");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("polling");
        QTest::newRow("every system") << "999" << "Y" << true;
        QTest::newRow("switched off") << "999" << "N" << false;
        QTest::newRow("listed with others") << "A,B,C" << " Y " << true;
        QTest::newRow("another system") << "A" << "Y" << false;
        QTest::newRow("a code containing B") << "AB" << "Y" << false;
    }
    void timerSwitch()
    {
        QFETCH(QString, systems);
        QFETCH(QString, value);
        QFETCH(bool, polling);
        const QString where = QStringLiteral("NAME00 = 'HT_SFQYXTXXTSGN'");
        m_fx.changeRows(QStringLiteral("XT_XTCS00"), QStringLiteral("SYXT00"), systems, where);
        m_fx.changeRows(QStringLiteral("XT_XTCS00"), QStringLiteral("VALUE0"), value, where);
        StartNoticeTimer();
        QCOMPARE(noticeTimer() != nullptr, polling);
    }

    // Each sign-on of the lock dialog shows the notices and replaces the timer: after two lock
    // and unlock cycles one timer polls.
    void lockCyclesLeaveOneTimer()
    {
        m_fx.changeParameter(QStringLiteral("HT_SFQYXTXXTSGN"), QStringLiteral("Y"));
        InstallNoticeRoutines();
        int noticeWindows = 0;
        setShellDialogDriver([&](QDialog &d) {
            if (qobject_cast<TfrmLogout *>(&d))
                LoginAccepted = true;  // the password was right
            else if (qobject_cast<TFrmXT_Message *>(&d))
                ++noticeWindows;
            d.reject();
        });
        StartNoticeTimer();  // the start-up's
        QPointer<QTimer> first = noticeTimer();
        QVERIFY(first);
        for (int cycle = 0; cycle < 2; ++cycle) {
            LoginAccepted = false;
            ShowLogoutDialog(0);
        }
        QCOMPARE(noticeWindows, 2);
        QVERIFY(!first);
        QCOMPARE(m_fx.dm().findChildren<QTimer *>(QStringLiteral("NoticeTimer")).size(), 1);
        QVERIFY(noticeTimer()->isActive());
    }

    // "消息查询" of the help menu opens the window by its form name.
    void openedByName()
    {
        RegisterScreens(NoticesScreens());
        std::unique_ptr<QWidget> window(CreateScreen(QStringLiteral("TFrmXT_Message")));
        QVERIFY(qobject_cast<TFrmXT_Message *>(window.get()));
        QCOMPARE(window->objectName(), QStringLiteral("FrmXT_Message"));
        QVERIFY(window->isModal());
    }
};

QV_TEST(TestNotices);
#include "tst_notices.moc"
