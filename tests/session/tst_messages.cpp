// The message routines: boxes and questions as callers see them through the recorder, the
// texts of the detailed error dialog, the reports by error display mode, the self-closing
// notice's countdown and placement, and the error dialog's save into XT_ERROR0 and its print.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <optional>

#include "data/data_module.h"
#include "session/login_profile.h"
#include "session/message_dialogs.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

// The data tables hand these values over through Qt's meta-type system, by way of addColumn() and
// QFETCH.
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(ToastPosition)

namespace {

// Runs with `folder` as the current folder, where the error files go.
class CurrentFolder {
public:
    // The previous folder is stored by the initialiser before the body switches away from it. In
    // the tests the object is declared after its QTemporaryDir, so it is destroyed first and
    // leaves the folder before that is deleted.
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Finds just names that begin with error_, sorted, so an empty list means that no report file was
// written.
QStringList errorFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("error_*")}, QDir::Files, QDir::Name);
}

}  // namespace

// Most of these tests put a MessageRecorder in place of the presenter, so requests are recorded
// and questions answered without a window. The width test is the exception and opens a real box.
class TestMessageRoutines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The box as the application shows it is never narrower than its caption needs, however
    // short its text.
    void boxesAreWideEnoughForTheirCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("the title over a short text") << "Quorvane" << "密码错误！";
        QTest::newRow("a long caption") << "正式库与查询库相互切换的确认" << "是";
    }
    void boxesAreWideEnoughForTheirCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // A null presenter brings back the application's own boxes. The previous one is kept
        // because another recorder may be installed.
        MessagePresenter *previous = setMessagePresenter(nullptr);
        int width = 0;
        // Queued before presentMessage(), which blocks until the box is closed; the box's own
        // event loop then runs this callback, which measures and accepts it. If no message box is
        // active, width stays 0 and the check below fails.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                width = box->width();
                box->accept();
            }
        });
        MessageRequest r;
        r.caption = caption;
        r.text = text;
        presentMessage(r);
        // Put back before the check, because a failing QVERIFY2 leaves the function at once.
        setMessagePresenter(previous);
        QVERIFY2(width >= CaptionFitWidth(caption), qPrintable(QString::number(width)));

        // The same rule for an ordinary dialog, where the caller applies the width itself and does
        // so after setting the title that is measured.
        QDialog dialog;
        dialog.setWindowTitle(caption);
        FitCaptionWidth(&dialog);
        dialog.show();
        QVERIFY(dialog.width() >= CaptionFitWidth(caption));
    }

    void boxesAreCaptionedWithTheTitle_data()
    {
        QTest::addColumn<int>("routine");  // 0..2 ShowWarning/ShowError/ShowInfo, else ShowMsgBox(kind)
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("ShowWarning") << 0 << QMessageBox::Warning;
        QTest::newRow("ShowError") << 1 << QMessageBox::Critical;
        QTest::newRow("ShowInfo") << 2 << QMessageBox::Information;
        // Kinds outside the known ones, 3 and -1 here, still give one box with its text, just
        // without an icon.
        QTest::newRow("ShowMsgBox kind 3") << 3 << QMessageBox::NoIcon;
        QTest::newRow("ShowMsgBox kind -1") << -1 << QMessageBox::NoIcon;
    }
    void boxesAreCaptionedWithTheTitle()
    {
        QFETCH(int, routine);
        QFETCH(QMessageBox::Icon, icon);
        MessageRecorder messages;
        const QString text = QStringLiteral("写日志出错！");
        switch (routine) {
        case 0: ShowWarning(text); break;
        case 1: ShowError(text); break;
        case 2: ShowInfo(text); break;
        default: ShowMsgBox(text, routine); break;
        }
        QCOMPARE(messages.count(), 1);
        const RecordedMessage m = messages.last();
        QCOMPARE(m.kind, MessageKind::Box);
        QCOMPARE(m.icon, icon);
        QCOMPARE(m.caption, QStringLiteral("Quorvane"));
        QCOMPARE(m.text, text);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void askYesNo_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("queued");  // NoButton: nothing queued
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<bool>("expected");
        QTest::newRow("answered Yes") << QMessageBox::Yes << QMessageBox::No << true;
        QTest::newRow("answered No") << QMessageBox::No << QMessageBox::Yes << false;
        // With nothing queued the recorder answers with the question's default button, so the
        // default alone decides the result.
        QTest::newRow("default Yes") << QMessageBox::NoButton << QMessageBox::Yes << true;
        QTest::newRow("default No preselected") << QMessageBox::NoButton << QMessageBox::No << false;
    }
    void askYesNo()
    {
        QFETCH(QMessageBox::StandardButton, queued);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(bool, expected);
        MessageRecorder messages;
        if (queued != QMessageBox::NoButton)
            messages.queueAnswer(queued);
        QCOMPARE(AskYesNo(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统"), defaultButton), expected);
        const RecordedMessage m = messages.last();
        QCOMPARE(m.icon, QMessageBox::Question);
        QCOMPARE(m.caption, QStringLiteral("退出系统"));
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(m.defaultButton, defaultButton);
        // The queued answer has been used up; one left over would answer a later question by
        // mistake.
        QCOMPARE(messages.pendingAnswers(), 0);
    }

    void recorderAnswersOnlyQuestionsAndNests()
    {
        // Recorders nest: the inner one receives messages while it lives, and its destructor hands
        // the role back to the outer one. The outer list at the end therefore lacks 内.
        MessageRecorder outer;
        outer.queueAnswer(QMessageBox::No);
        {
            MessageRecorder inner;
            ShowInfo(QStringLiteral("内"));
            QCOMPARE(inner.texts(), QStringList{QStringLiteral("内")});
        }
        ShowWarning(QStringLiteral("外"));  // a plain box leaves the queued answer alone
        QCOMPARE(outer.pendingAnswers(), 1);
        // Now the waiting No is used, since this is a question; AskYesNo() gives false.
        QVERIFY(!AskYesNo(QStringLiteral("问"), QStringLiteral("确认")));
        QCOMPARE(outer.texts(), (QStringList{QStringLiteral("外"), QStringLiteral("问")}));
    }

    void errorMessageTexts_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("初始化失败！连接中断") << QString()
                               << QStringLiteral("初始化失败！连接中断");
        QTest::newRow("code, colon, explanation, asterisk")
            << QStringLiteral("ORA-20001:统计过程出错*ORA-06512: at line 5") << QStringLiteral("select 1")
            << QStringLiteral("统计过程出错");
        QTest::newRow("asterisk without colon") << QStringLiteral("出错*更多") << QStringLiteral("d")
                                                << QStringLiteral("出错");
        // A colon behind the asterisk does not mark a start, so the text is cut at the asterisk
        // alone and "select " keeps its closing blank.
        QTest::newRow("colon only after the asterisk") << QStringLiteral("select * from t: x") << QString()
                                                       << QStringLiteral("select ");
    }
    void errorMessageTexts()
    {
        QFETCH(QString, message);
        QFETCH(QString, details);
        QFETCH(QString, shown);
        MessageRecorder messages;
        ShowErrorMessage(QStringLiteral("异常"), message, details, true);
        const RecordedMessage m = messages.last();
        QCOMPARE(m.kind, MessageKind::ErrorDialog);
        QCOMPARE(m.caption, QStringLiteral("异常"));
        QCOMPARE(m.text, shown);
        // The details repeat the uncut message, so what the shown text drops can still be read.
        // The line break is there even when the caller gave no details.
        QCOMPARE(m.details, message + QStringLiteral("\r\n") + details);
        QVERIFY(m.detailsExpanded);
    }

    void errorMessageWithoutCaptionTakesTheTitle()
    {
        MessageRecorder messages;
        ShowErrorMessage(QString(), QStringLiteral("x"));
        QCOMPARE(messages.last().caption, AppTitle);
        QVERIFY(!messages.last().detailsExpanded);
    }

    void msgByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("profileSeconds");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("noticeSeconds");
        QTest::newRow("0: warning box") << QStringLiteral("0") << QStringLiteral("2") << 1 << 0 << 0;
        QTest::newRow("2: notice, profile seconds") << QStringLiteral("2") << QStringLiteral("5") << 0 << 1 << 5;
        // The notice raises the profile's seconds to at least 2: 1 becomes 2 and 5 stays 5. Text
        // that is no number also gives 2.
        QTest::newRow("2: notice, at least 2") << QStringLiteral("2") << QStringLiteral("1") << 0 << 1 << 2;
        QTest::newRow("2: notice, no number") << QStringLiteral("2") << QStringLiteral("x") << 0 << 1 << 2;
        // Mode 3 and an empty mode show nothing, yet the routine still returns true, as for a
        // message that was delivered.
        QTest::newRow("3: nothing") << QStringLiteral("3") << QStringLiteral("2") << 0 << 0 << 0;
        QTest::newRow("empty: nothing") << QString() << QStringLiteral("2") << 0 << 0 << 0;
    }
    void msgByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, profileSeconds);
        QFETCH(int, boxes);
        QFETCH(int, notices);
        QFETCH(int, noticeSeconds);
        QTemporaryDir folder;
        CurrentFolder here(folder.path());
        // The whole shared profile is copied, as the test changes two of its fields and sign-on
        // code elsewhere reads the rest.
        const LoginProfile saved = Profile();
        Profile().errorDisplayMode = mode;
        Profile().errorDisplaySeconds = profileSeconds;
        MessageRecorder messages;
        const QString text = QStringLiteral("卡类型不正确,不是此类病人的卡类型!");
        QVERIFY(ShowMsgByMode(text));
        // Put back before the comparisons, which leave the function when they fail.
        Profile() = saved;

        const QList<RecordedMessage> shownBoxes = messages.ofKind(MessageKind::Box);
        const QList<RecordedMessage> shownNotices = messages.ofKind(MessageKind::Toast);
        QCOMPARE(shownBoxes.size(), boxes);
        QCOMPARE(shownNotices.size(), notices);
        if (boxes) {
            QCOMPARE(shownBoxes.first().icon, QMessageBox::Warning);
            QCOMPARE(shownBoxes.first().text, text);
        }
        if (notices) {
            QCOMPARE(shownNotices.first().text, text);
            QCOMPARE(shownNotices.first().seconds, noticeSeconds);
            QCOMPARE(shownNotices.first().position, ToastPosition::Centred);
        }
        // None of the modes in this table writes a file; that is mode 1, tested further down.
        QCOMPARE(errorFiles(folder.path()), QStringList());
    }

    void msgByModeNoticeSitsOnTheMainWindow()
    {
        MessageRecorder messages;
        // The second argument gives the mode directly, so the test need not touch the profile.
        ShowMsgByMode(QStringLiteral("读卡号失败"), QStringLiteral("2"));
        QCOMPARE(messages.last().owner, nullptr);  // sign-on: no main window yet, the screen
        QMainWindow main;
        main.show();
        // The owner is looked up at the time of the call, so the same call finds the window that
        // has been shown in the meantime.
        ShowMsgByMode(QStringLiteral("读卡号失败"), QStringLiteral("2"));
        QCOMPARE(messages.last().owner, &main);
    }

    void msgByModeFileNeverOverwrites()
    {
        QTemporaryDir folder;
        CurrentFolder here(folder.path());
        MessageRecorder messages;
        // Several reports within one second each keep their own file.
        const QStringList texts{QStringLiteral("读卡号失败"), QStringLiteral("第二条"), QStringLiteral("第三条")};
        for (const QString &text : texts)
            QVERIFY(ShowMsgByMode(text, QStringLiteral("1")));
        // In mode 1 the file takes the place of a message, so the recorder must have received
        // nothing.
        QVERIFY(messages.isEmpty());
        const QStringList files = errorFiles(folder.path());
        // As many files as reports: had two shared a name, the later would have replaced the
        // earlier and the count would be short.
        QCOMPARE(files.size(), texts.size());
        // Fourteen digits, then an underscore and a number when the plain name is already taken.
        static const QRegularExpression name(QStringLiteral("^error_\\d{14}(_\\d+)?\\.txt$"));
        QStringList contents;
        for (const QString &file : files) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            QFile f(QDir(folder.path()).filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            contents << QString::fromUtf8(f.readAll());
        }
        // Looked up by content and not by position, so the test does not depend on how the
        // numbered names sort. Each file ends its text with a line feed.
        for (const QString &text : texts)
            QVERIFY2(contents.contains(text + u'\n'), qPrintable(contents.join(u'|')));
    }

    void msgByModeFileFailureIsReported()
    {
        QTemporaryDir folder;
        // writeErrorFile() does not create a missing folder; it returns an empty name to say that
        // nothing was written.
        QVERIFY(writeErrorFile(folder.filePath(QStringLiteral("gone")), QStringLiteral("x")).isEmpty());
        const QString removed = folder.filePath(QStringLiteral("removed"));
        QVERIFY(QDir().mkdir(removed));
        CurrentFolder here(removed);
        // The folder is deleted while it is the current one, which Unix systems allow. New files
        // can then no longer be created there, so the write in ShowMsgByMode() is bound to fail.
        QVERIFY(QDir().rmdir(removed));
        MessageRecorder messages;
        // The false result is the whole report of the failure; no box is shown in its place.
        QVERIFY(!ShowMsgByMode(QStringLiteral("x"), QStringLiteral("1")));
        QVERIFY(messages.isEmpty());
    }

    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // The test looks at characters, not at values: nothing in an empty text is wrong, so it
        // passes, and so does -1.2-.3. although it is no number.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("digits") << QStringLiteral("0123456789") << true;
        QTest::newRow("points and minus in any order") << QStringLiteral("-1.2-.3.") << true;
        QTest::newRow("letter") << QStringLiteral("12a") << false;
        QTest::newRow("blank") << QStringLiteral("1 2") << false;
        QTest::newRow("comma") << QStringLiteral("1,000") << false;
        // QChar::isDigit() also accepts full-width digits, so a check built on it would let this
        // text through; just the ASCII digits count.
        QTest::newRow("full-width digit") << QStringLiteral("１2") << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(IsNumeric(text), numeric);
    }
};

// The countdown is driven by calling tick() directly, so the tests need not wait for real seconds
// and do not depend on timing.
class TestToast : public QObject {
    Q_OBJECT

    static QString caption(int n) { return QStringLiteral("友情提示 %1 秒").arg(n); }

private Q_SLOTS:
    void countsDownAndCloses_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("0 counts as 1") << 0 << QStringList{caption(1), caption(0)};
        QTest::newRow("negative counts as 1") << -3 << QStringList{caption(1), caption(0)};
        // There is one tick more than there are seconds: the first shows the full number and the
        // last shows 0 and closes. Three seconds make 3, 2, 1, 0.
        QTest::newRow("3 seconds") << 3 << QStringList{caption(3), caption(2), caption(1), caption(0)};
    }
    void countsDownAndCloses()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, captions);
        QWidget owner;
        owner.show();
        // The notice deletes itself, and a QPointer turns null when that happens, where a plain
        // pointer would be left dangling.
        QPointer<TFrmMsgBox> notice = new TFrmMsgBox(&owner, QStringLiteral("请插卡"), seconds);
        notice->start();
        // Before the first tick the title has no number yet.
        QCOMPARE(notice->windowTitle(), QStringLiteral("友情提示 "));
        QVERIFY(notice->isCounting());
        for (int i = 0; i < captions.size(); ++i) {
            // The notice must still be open ahead of each tick, so closing early is reported
            // together with the tick at which it was noticed.
            QVERIFY2(notice->isVisible(), qPrintable(QStringLiteral("closed before tick %1").arg(i + 1)));
            notice->tick();
            QCOMPARE(notice->windowTitle(), captions.at(i));
        }
        QVERIFY(!notice->isVisible());
        QVERIFY(!notice->isCounting());
        // A deletion put off with deleteLater() waits for an event loop; sending the deferred
        // deletions here makes it happen within the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice.isNull());
    }

    void noticesCountOnTheirOwn()
    {
        QWidget owner;
        owner.show();
        // The first notice ticks three times, showing 3, 2 and 1, and two of those ticks fall
        // after the second has started. Were the count shared, the second would no longer have its
        // 2 seconds left.
        auto *first = new TFrmMsgBox(&owner, QStringLiteral("第一"), 3);
        auto *second = new TFrmMsgBox(&owner, QStringLiteral("第二"), 2);
        first->start();
        first->tick();
        second->start();
        first->tick();
        first->tick();
        QCOMPARE(second->remaining(), 2);
        QCOMPARE(second->windowTitle(), QStringLiteral("友情提示 "));
        second->tick();
        QCOMPARE(second->windowTitle(), caption(2));
        QCOMPARE(first->windowTitle(), caption(1));
        QVERIFY(first->isVisible() && second->isVisible());
    }

    void timerDrivesTheCountdown()
    {
        QWidget owner;
        auto *notice = new TFrmMsgBox(&owner, QStringLiteral("x"), 2);
        notice->start();
        // Found by its object name, so renaming the timer in the dialog breaks this test.
        auto *timer = notice->findChild<QTimer *>(QStringLiteral("tmr1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        // Emits the timer's signal through the meta-object, which shows that it is connected to
        // the countdown without waiting a second.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(notice->windowTitle(), caption(2));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("ownerRect");
        QTest::addColumn<ToastPosition>("position");
        QTest::addColumn<QPoint>("topLeft");
        // top = owner top + owner height / 2 - 220 / 2, left likewise, halves cut to whole numbers
        QTest::newRow("centred") << QRect(100, 50, 1000, 800) << ToastPosition::Centred << QPoint(298, 340);
        // The odd sizes are halved downwards, 1001 to 500 and 801 to 400, so the place is the same
        // as above: 100 + 500 - 302 = 298 and 50 + 400 - 110 = 340.
        QTest::newRow("centred, odd size") << QRect(100, 50, 1001, 801) << ToastPosition::Centred << QPoint(298, 340);
        // The notice's far corner meets the owner's: 100 + 1000 - 604 = 496 and 50 + 800 - 220 =
        // 630.
        QTest::newRow("bottom right") << QRect(100, 50, 1000, 800) << ToastPosition::BottomRight << QPoint(496, 630);
    }
    void placement()
    {
        QFETCH(QRect, ownerRect);
        QFETCH(ToastPosition, position);
        QFETCH(QPoint, topLeft);
        QWidget owner;
        owner.show();
        // The owner's outer edges, frame included, are the ones that count.
        const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                             owner.geometry().top() - owner.frameGeometry().top(),
                             owner.frameGeometry().right() - owner.geometry().right(),
                             owner.frameGeometry().bottom() - owner.geometry().bottom());
        // setGeometry() sets the area inside the frame, so the measured frame widths are taken off
        // first and the outer edges land on ownerRect.
        owner.setGeometry(ownerRect - frame);
        // Confirms the starting position; if the window system placed the owner elsewhere, the
        // failure shows here and not as a wrong notice position.
        QCOMPARE(owner.frameGeometry(), ownerRect);
        MessageRequest r;
        r.text = QStringLiteral("提示");
        r.seconds = 2;
        r.owner = &owner;
        r.position = position;
        TFrmMsgBox *notice = showToastWindow(r);
        QVERIFY(notice);
        QCOMPARE(notice->size(), QSize(604, 220));
        QCOMPARE(notice->pos(), topLeft);
        QCOMPARE(notice->parentWidget(), &owner);
        // Although it has the owner as parent, the notice is a window of its own, so its position
        // is in screen coordinates like the expected ones.
        QVERIFY(notice->isWindow());
    }

    void showToastReturnsAtOnce()
    {
        QWidget owner;
        owner.show();
        // An empty text opens no notice at all.
        ShowToast(&owner, QString(), ToastPosition::Centred, 2);
        QVERIFY(owner.findChildren<TFrmMsgBox *>().isEmpty());
        ShowToast(&owner, QStringLiteral("请稍候"), ToastPosition::Centred, 0);  // the application's own presenter
        const QList<TFrmMsgBox *> notices = owner.findChildren<TFrmMsgBox *>();
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first()->isVisible());
        QVERIFY(notices.first()->isCounting());
        QCOMPARE(notices.first()->text(), QStringLiteral("请稍候"));
        QCOMPARE(notices.first()->remaining(), 1);

        // Installed just now, because the calls above had to reach the real presenter. From here
        // on the request itself can be looked at.
        MessageRecorder messages;
        ShowToast(&owner, QStringLiteral("请稍候"), ToastPosition::BottomRight, 0);
        QCOMPARE(messages.last().kind, MessageKind::Toast);
        // The raise from 0 to 1 second is already in the request, so a presenter does not have to
        // make it.
        QCOMPARE(messages.last().seconds, 1);
        QCOMPARE(messages.last().position, ToastPosition::BottomRight);
    }
};

class TestErrorDialog : public QObject {
    Q_OBJECT

    qvtest::DatabaseFixture m_fx;
    // Both pointers are borrowed from m_fx, set after its setUp() and not to be used once
    // tearDown() has run.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;

    // Derives both texts with the program's own helpers, so the dialog gets the cut text for its
    // upper pane and the complete message with the details for the lower one.
    static MessageRequest request(const QString &message, const QString &details, bool expanded = false)
    {
        MessageRequest r;
        r.kind = MessageKind::ErrorDialog;
        r.caption = QStringLiteral("异常");
        r.text = errorMessageShownText(message);
        r.details = errorMessageDetails(message, details);
        r.detailsExpanded = expanded;
        return r;
    }

    // Gives null when no button has that name, and the callers use the result unchecked, so the
    // names must match the dialog's.
    static QPushButton *button(TfrmMessage &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // The station and the system code are fixed, which makes the middle of the stored rows
    // predictable: ws-07|B.
    static ErrorReportSender sender(const QString &userId, const QString &name)
    {
        return {userId, name, QStringLiteral("ws-07"), QStringLiteral("B")};
    }

    QString savedReports()
    {
        // Joins each row's fields with bars and the rows with #, in the order of e_id00.
        // concat_ws() skips NULLs, so a missing user id is spelt out to remain visible. With no
        // rows string_agg() gives NULL, read here as an empty text.
        return m_db->adminValue(QStringLiteral(
            "select string_agg(concat_ws('|', coalesce(e_ygbh::text, 'NULL'), e_name, e_jsj0, trim(e_xtdm), e_msg0), '#' "
            "order by e_id00) from his.xt_error0")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
    }

    void init()
    {
        // Starts every test from an empty table. The commit is needed because savedReports() reads
        // over another session, which would go on seeing rows whose deletion is still uncommitted.
        m_dm->ExecSQLText(QStringLiteral("delete from xt_error0"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    void detailsPaneOpensAndCloses()
    {
        TfrmMessage dialog(request(QStringLiteral("ORA-1:出错*x"), QStringLiteral("select 1")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("异常"));
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText(), QStringLiteral("出错"));
        // The request holds CR LF, but QPlainTextEdit gives its lines back separated by a line
        // feed alone.
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText(),
                 QStringLiteral("ORA-1:出错*x\nselect 1"));
        QCOMPARE(dialog.size(), QSize(336, 143));
        QVERIFY(!dialog.detailsOpen());

        button(dialog, "btnDetails")->click();
        QVERIFY(dialog.detailsOpen());
        QCOMPARE(button(dialog, "btnDetails")->text(), QStringLiteral("<<<详细情况"));
        // Opening the pane doubles the height from 143 to 286 and leaves the width alone; closing
        // goes back to 143.
        QCOMPARE(dialog.size(), QSize(336, 286));
        QCOMPARE(dialog.advice(), QStringLiteral("建议："));

        dialog.setAdvice(QStringLiteral("请检查网络"));
        button(dialog, "btnDetails")->click();
        QCOMPARE(button(dialog, "btnDetails")->text(), QStringLiteral("详细情况>>>"));
        QCOMPARE(dialog.size(), QSize(336, 143));
        button(dialog, "btnDetails")->click();
        QCOMPARE(dialog.advice(), QStringLiteral("请检查网络"));  // typed advice is kept

        // Advice made of blanks counts as none, so the prompt 建议： is put back when the pane opens
        // again, unlike the typed text above.
        dialog.setAdvice(QStringLiteral("  "));
        button(dialog, "btnDetails")->click();
        button(dialog, "btnDetails")->click();
        QCOMPARE(dialog.advice(), QStringLiteral("建议："));
    }

    // A run cut off inside a function: the details give the server's message and the statement
    // that was run, not the function's own statements.
    void cutOffRunShowsNoFunctionText()
    {
        // A function in pg_temp vanishes with the session, so the clone keeps no trace of it. It
        // has to be called with its schema, as PostgreSQL does not search pg_temp for functions.
        // The five-second sleep gives the limit below time to strike inside it.
        m_dm->execute(QStringLiteral("create function pg_temp.qv_slow_run() returns integer language plpgsql as $$"
                                     " declare n integer; begin select count(*) into n from pg_sleep(5) as qv_inner_text; return n; end $$"));
        // The limit is 100 milliseconds. The false makes it last for the session and not just the
        // transaction, so it has to be lifted by hand afterwards.
        m_dm->execute(QStringLiteral("select set_config('statement_timeout', '100', false)"));
        // The error is kept instead of checked in the handler, so the time limit is lifted before
        // a check can end the test. If nothing was thrown, it stays empty and QVERIFY(failure)
        // fails.
        std::optional<DbError> failure;
        try {
            m_dm->open(QStringLiteral("select pg_temp.qv_slow_run()"));
        } catch (const DbError &e) {
            failure = e;
        }
        m_dm->execute(QStringLiteral("select set_config('statement_timeout', '0', false)"));
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QVERIFY(failure);
        // The error has two texts: detail() holds all the server sent, with the function's inner
        // statement, while details() is what the dialog is given.
        QVERIFY2(failure->detail().contains(QStringLiteral("qv_inner_text")), qPrintable(failure->detail()));  // the log keeps all
        TfrmMessage dialog(request(failure->message(), failure->details()));
        QVERIFY(dialog.details().contains(failure->message()));
        QVERIFY(dialog.details().contains(QStringLiteral("select pg_temp.qv_slow_run()")));
        // The two names occur in the function's body but not in the statement that was run, so
        // finding either would mean that the inner text had leaked into the dialog.
        QVERIFY2(!dialog.details().contains(QStringLiteral("qv_inner_text")), qPrintable(dialog.details()));
        QVERIFY2(!dialog.details().contains(QStringLiteral("pg_sleep")), qPrintable(dialog.details()));
    }

    void flagOpensThePaneAtOnce()
    {
        // The flag has the same effect as a click on the button: pane open, full height and the
        // advice prompt filled in.
        TfrmMessage dialog(request(QStringLiteral("m"), QStringLiteral("d"), true));
        QVERIFY(dialog.detailsOpen());
        QCOMPARE(dialog.size(), QSize(336, 286));
        QCOMPARE(dialog.advice(), QStringLiteral("建议："));
    }

    void escapeClosesLikeOk()
    {
        TfrmMessage dialog(request(QStringLiteral("m"), QString(), true));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The key goes to a text field inside the dialog, not to the dialog itself, so it also
        // shows that the field does not swallow it. A plain QDialog would end as rejected on
        // Escape.
        QTest::keyClick(dialog.findChild<QPlainTextEdit *>(QStringLiteral("mnoUser")), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void saveStoresTheReport_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("stored");
        const QString details = QStringLiteral("统计出错\r\nselect 1");
        // Advice and details are stored with a line feed and then a carriage return between them,
        // in that order, whereas the details keep their own CR LF.
        QTest::newRow("advice first") << QStringLiteral("1001") << QStringLiteral("请检查网络")
                                      << QStringLiteral("1001|张三|ws-07|B|请检查网络\n\r") + details;
        QTest::newRow("no advice: details only") << QStringLiteral("1001") << QString()
                                                 << QStringLiteral("1001|张三|ws-07|B|") + details;
        // Blanks around the user id are cut off before it is stored, and advice of blanks and line
        // breaks is left out together with its separator.
        QTest::newRow("blank advice: details only") << QStringLiteral(" 7 ") << QStringLiteral(" \n ")
                                                    << QStringLiteral("7|张三|ws-07|B|") + details;
        // Without a signed-on user the number is stored as NULL, not as 0.
        QTest::newRow("no signed-on user") << QString() << QString()
                                           << QStringLiteral("NULL|张三|ws-07|B|") + details;
    }
    void saveStoresTheReport()
    {
        QFETCH(QString, userId);
        QFETCH(QString, advice);
        QFETCH(QString, stored);
        MessageRecorder messages;
        TfrmMessage dialog(request(QStringLiteral("统计出错"), QStringLiteral("select 1"), true));
        dialog.setReportSender(sender(userId, QStringLiteral("张三")));
        // The pane was opened by the flag and holds the prompt, so this call replaces it; in the
        // row without advice it empties the field.
        dialog.setAdvice(advice);
        QVERIFY(dialog.saveReport(*m_dm));
        // saveReport() ends its transaction itself; one left open would hold locks and hide the
        // row from other sessions.
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(savedReports(), stored);  // seen from another session: committed
        QVERIFY(messages.isEmpty());
    }

    void saveButtonUsesTheDataModule()
    {
        // The button has no data module passed to it and takes the one from frmDB(), so this must
        // be the fixture's for the check below to look in the right database.
        QCOMPARE(frmDB(), m_dm);
        MessageRecorder messages;
        TfrmMessage dialog(request(QStringLiteral("m"), QStringLiteral("d")));
        dialog.setReportSender(sender(QStringLiteral("5"), QStringLiteral("李四")));
        button(dialog, "Button1")->click();
        // The pane was never opened, so there is no advice and the report consists of the details
        // alone.
        QCOMPARE(savedReports(), QStringLiteral("5|李四|ws-07|B|m\r\nd"));
        QVERIFY(messages.isEmpty());
    }

    void saveFailureRollsBackAndReports()
    {
        MessageRecorder messages;
        // An uncommitted row in the same session. When the save fails, the rollback takes it away
        // too, because it belongs to the same transaction.
        m_dm->execute(QStringLiteral("insert into xt_error0 (e_msg0) values ('pending')"));
        TfrmMessage dialog(request(QStringLiteral("m"), QStringLiteral("d")));
        dialog.show();
        // One character more than the column holds, which makes the server itself refuse the row.
        dialog.setReportSender(sender(QStringLiteral("5"), QString(41, u'名')));  // E_NAME holds 40
        QVERIFY(!dialog.saveReport(*m_dm));
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(savedReports(), QString());
        // Asked on the data module's own session, which would still see the pending row had it not
        // been rolled back; the admin side could not tell the difference.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from xt_error0")).toInt(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QVERIFY2(messages.last().text.contains(QStringLiteral("(40)")), qPrintable(messages.last().text));  // the server's message
        // The dialog stays open after a failed save, so the report can still be tried again or
        // printed.
        QVERIFY(dialog.isVisible());
    }

    void printPutsEveryLineOnPaper()
    {
        QTemporaryDir folder;
        QStringList lines{QStringLiteral("统计综合信息数据出错"), QStringLiteral("ERROR: relation missing")};
        // With the two lines above this makes 72, enough to need a second page, which the page
        // count below confirms.
        for (int i = 1; i <= 70; ++i)
            lines << QStringLiteral("第%1行 香蕉 橙子").arg(i);
        // The first line becomes the message and the rest the details. As the details begin with
        // the message, it has to appear on paper once and not a second time as the shown text.
        TfrmMessage dialog(request(lines.first(), lines.mid(1).join(QStringLiteral("\r\n"))));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("report.pdf")));
        MessageRecorder messages;
        QVERIFY(dialog.printReport(printer));
        QVERIFY(messages.isEmpty());

        QProcess pdftotext;
        // The external tool pdftotext has to be installed; -layout keeps lines together and the
        // closing dash sends the text to standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
        // Also false when the program could not be started, so a missing tool fails the test here.
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so the parts that are not empty are the
        // pages.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() > 1, qPrintable(QString::number(pages.size())));
        // Every line once, in order, across the pages.
        QStringList printed;
        // Splitting at form feeds as well keeps the last line of a page apart from the first line
        // of the next. simplified() evens out the blanks that -layout puts in.
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
            if (!line.simplified().isEmpty())
                printed << line.simplified();
        QCOMPARE(printed, lines);
    }

    void printFailureIsReported()
    {
        QTemporaryDir folder;
        TfrmMessage dialog(request(QStringLiteral("m"), QStringLiteral("d")));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the printer cannot open its output file; printReport()
        // must then return false and show one error box.
        printer.setOutputFileName(folder.filePath(QStringLiteral("no/such/folder/report.pdf")));
        MessageRecorder messages;
        QVERIFY(!dialog.printReport(printer));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("打印时出错！")));
    }

    // Runs after the last test, as m_dm and m_db point into the fixture that is taken down here.
    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestMessageRoutines);
QV_TEST(TestToast);
QV_TEST(TestErrorDialog);
#include "tst_messages.moc"
