// Start-up from the first step to the message loop: the order of the steps, every way the
// program ends before the main window, the single-instance guard, the scratch-file cleanup
// library and the user's skin choice.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "data/data_module.h"
#include "frame/startup.h"
#include "platform/single_instance.h"
#include "session/login_profile.h"
#include "session/sign_on_state.h"
#include "support/fixture_files.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// Replaces any old content. As in any helper, a failed QVERIFY marks the test as failed but
// returns only from here.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

// Each test runs RunApplication() with steps that only note their names in m_calls, so the order
// and the point where start-up stops can be read from one list. Every test has a new folder that
// serves as program folder, current folder and lock folder at once, so no lock or profile carries
// over.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;  // the program folder
    // The folder to return to before the temporary one is deleted.
    QString m_previousDir;
    QStringList m_calls;
    // Owns the window that the createMainWindow step hands out as a bare pointer; it lives until
    // cleanup(), after RunApplication() has returned.
    std::unique_ptr<QWidget> m_mainWindow;

    // Steps that record their calls; sign-on accepted, password fine, a main window.
    StartupSteps recordingSteps()
    {
        StartupSteps s;
        // The same folder that lockIsFree() and secondCopy() use; with another one their guards
        // would never meet the program's own.
        s.lockFolder = m_home->path();
        // False means that no updater was started and start-up goes on; true ends it, as
        // earlyEndings() shows.
        s.checkForUpdate = [this] { m_calls << QStringLiteral("update"); return false; };
        // This step returns nothing and reports success through the global LoginAccepted alone.
        s.signOn = [this] { m_calls << QStringLiteral("signOn"); LoginAccepted = true; };
        s.loadUserSkin = [this] { m_calls << QStringLiteral("skin"); };
        s.checkPasswordExpiry = [this] { m_calls << QStringLiteral("expiry"); return true; };
        s.checkSystemNotices = [this] { m_calls << QStringLiteral("notices"); };
        s.startNoticeTimer = [this] { m_calls << QStringLiteral("timer"); };
        s.fillSignOnRecord = [this] { m_calls << QStringLiteral("record"); };
        s.createMainWindow = [this]() -> QWidget * {
            m_calls << QStringLiteral("main");
            m_mainWindow = std::make_unique<QWidget>();
            return m_mainWindow.get();
        };
        // Returns at once, so no event loop runs; the 0 is the exit code that a normal run passes
        // on.
        s.runMessageLoop = [this] { m_calls << QStringLiteral("loop"); return 0; };
        return s;
    }

    void writeProfile(const QByteArray &content) { writeFile(m_home->filePath(QStringLiteral("Login.INI")), content); }

    // Tries to take the lock itself, so it is meaningful only after RunApplication() has returned.
    // The probe goes out of scope here and does not keep the lock.
    bool lockIsFree()
    {
        SingleInstanceGuard probe(AppTitle, m_home->path());
        return probe.tryAcquire();
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("QUORVANE_HOME", m_home->path().toUtf8());
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_home->path());  // the test-build file lives in the current folder
        m_calls.clear();
        // A value left by an earlier test would let start-up pass the sign-on even in the row
        // where the step accepts nobody.
        LoginAccepted = false;
    }
    void cleanup()
    {
        // Leave the folder before it is deleted; some systems refuse to remove the current folder.
        QDir::setCurrent(m_previousDir);
        qunsetenv("QUORVANE_HOME");
        m_mainWindow.reset();
        m_home.reset();
    }

    // No Login.INI exists in this test, so it also shows that a missing profile neither stops
    // start-up nor causes a message.
    void stepsRunInOrder()
    {
        MessageRecorder messages;
        QCOMPARE(RunApplication(recordingSteps()), 0);
        QCOMPARE(m_calls, (QStringList{"update", "signOn", "skin", "expiry", "notices", "timer", "record", "main", "loop"}));
        QVERIFY(messages.isEmpty());
        QVERIFY(lockIsFree());
    }

    void automaticSignOnSkipsExpiryAndNotices()
    {
        // The blanks around Y are deliberate: the value must be recognised without them. Besides
        // the two checks, the notice timer is left out as well.
        writeProfile("[LOGIN]\nAUTOLOGIN= Y \n");
        MessageRecorder messages;
        RunApplication(recordingSteps());
        QCOMPARE(m_calls, (QStringList{"update", "signOn", "skin", "record", "main", "loop"}));
    }

    // Each list ends with the step that stops start-up, so any later step that still ran would
    // make the comparison fail.
    void earlyEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("updater started") << QStringLiteral("update") << QStringList{"update"};
        QTest::newRow("no sign-on accepted") << QStringLiteral("signOn") << QStringList{"update", "signOn"};
        QTest::newRow("password not renewed") << QStringLiteral("expiry") << QStringList{"update", "signOn", "skin", "expiry"};
        QTest::newRow("no main window") << QStringLiteral("main")
                                        << QStringList{"update", "signOn", "skin", "expiry", "notices", "timer", "record", "main"};
    }
    void earlyEndings()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, calls);
        StartupSteps s = recordingSteps();
        // Just one step is exchanged, and the new one still records its name. The sign-on case
        // needs no return value: it simply leaves LoginAccepted false.
        if (ending == u"update")
            s.checkForUpdate = [this] { m_calls << QStringLiteral("update"); return true; };
        else if (ending == u"signOn")
            s.signOn = [this] { m_calls << QStringLiteral("signOn"); };
        else if (ending == u"expiry")
            s.checkPasswordExpiry = [this] { m_calls << QStringLiteral("expiry"); return false; };
        else
            s.createMainWindow = [this]() -> QWidget * { m_calls << QStringLiteral("main"); return nullptr; };
        MessageRecorder messages;
        RunApplication(s);
        QCOMPARE(m_calls, calls);
        // These endings are silent; whatever the user should be told is the business of the step
        // itself.
        QVERIFY(messages.isEmpty());
        QVERIFY(lockIsFree());  // released on every way out
    }

    void secondCopy_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no setting") << QByteArray() << true;
        QTest::newRow("not Y") << QByteArray("[OTHER]\nSFDXTYX=N\n") << true;
        // Section and key are in lower case here, so their names must be matched without regard to
        // case.
        QTest::newRow("Y allows it") << QByteArray("[other]\nsfdxtyx=Y\n") << false;
    }
    void secondCopy()
    {
        QFETCH(QByteArray, profile);
        QFETCH(bool, refused);
        writeProfile(profile);
        // Plays the copy already running. It holds the lock until the test returns, so
        // RunApplication() meets it throughout.
        SingleInstanceGuard running(AppTitle, m_home->path());
        QVERIFY(running.tryAcquire());
        MessageRecorder messages;
        RunApplication(recordingSteps());
        if (refused) {
            // The update check comes before the single-instance check, so it is recorded even when
            // the second copy is turned away; the sign-on is never reached.
            QCOMPARE(m_calls, QStringList{"update"});
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().caption, QStringLiteral("注意"));
            QCOMPARE(messages.last().text, QStringLiteral("应用程序正在运行!"));
            QCOMPARE(messages.last().icon, QMessageBox::Information);
        } else {
            QVERIFY(m_calls.contains(QStringLiteral("loop")));
            QVERIFY(messages.isEmpty());
        }
    }

    void errorWhileCreatingMainWindow()
    {
        StartupSteps s = recordingSteps();
        // Thrown from inside a step, the error has to be caught by RunApplication(), which reports
        // it and returns 1 instead of letting it escape.
        s.createMainWindow = []() -> QWidget * { throw DbError(QStringLiteral("relation \"xt_sqipdz\" does not exist")); };
        MessageRecorder messages;
        QCOMPARE(RunApplication(s), 1);
        QVERIFY(!m_calls.contains(QStringLiteral("loop")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        QCOMPARE(messages.last().caption, QStringLiteral("错误"));
        QVERIFY(messages.last().text.startsWith(QStringLiteral("初始化失败！")));
        // The database's own text has to survive in the message, since it names the table that is
        // the cause.
        QVERIFY(messages.last().text.contains(QStringLiteral("xt_sqipdz")));
        QVERIFY(!messages.last().detailsExpanded);
        QVERIFY(lockIsFree());
    }

    void profileWarningsAreShownAndStartUpGoesOn()
    {
        // "abc" is no acceptable value for YB96. One bad setting gives one message that names the
        // key, and the program still reaches its message loop.
        writeProfile("[ICK]\nYB96=abc\n");
        MessageRecorder messages;
        RunApplication(recordingSteps());
        QVERIFY(m_calls.contains(QStringLiteral("loop")));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("YB96")));
    }

    void scratchFilesThroughTheCleanupLibrary()
    {
        const QString folder = m_home->path() + u'/';
        // "b.mb" matches "*.MB" only if case is ignored. "c.DBX" must stay, because "*.DB" has to
        // cover the whole name and not just its beginning.
        for (const char *name : {"a.DB", "b.mb", "keep.txt", "c.DBX"})
            writeFile(folder + QString::fromLatin1(name), "x");
        QVERIFY(QFile::copy(qvtest::fixtureFile(QStringLiteral("Mirtello.dll")), folder + QStringLiteral("Mirtello.dll")));
        QString error;
        QVERIFY(CleanScratchFiles(folder, QStringLiteral("*.DB;*.MB"), &error));
        QVERIFY(error.isEmpty());
        QStringList left = QDir(folder).entryList(QDir::Files);
        // QDir sorts without regard to case by default; this sort goes by character code, which
        // puts the capital M before c and k.
        left.sort();
        QCOMPARE(left, (QStringList{"Mirtello.dll", "c.DBX", "keep.txt"}));
    }

    void cleanupLibraryAbsentOrBroken_data()
    {
        QTest::addColumn<QString>("library");  // what stands as Mirtello.dll
        QTest::addColumn<bool>("reported");
        // An empty name means that no file is put in place. The other two rows fail at different
        // points: one file cannot be loaded, the other loads but lacks the function.
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("not a library") << QStringLiteral("garbage") << true;
        QTest::newRow("lacks the export") << QStringLiteral("NoExport.dll") << true;
    }
    void cleanupLibraryAbsentOrBroken()
    {
        QFETCH(QString, library);
        QFETCH(bool, reported);
        const QString target = m_home->filePath(QStringLiteral("Mirtello.dll"));
        if (library == u"garbage")
            writeFile(target, "MZ not an ELF file");
        else if (!library.isEmpty())
            QVERIFY(QFile::copy(qvtest::fixtureFile(library), target));
        // A file that a working library would delete, so its survival at the end shows that no
        // cleanup took place.
        writeFile(m_home->filePath(QStringLiteral("a.DB")), "x");
        MessageRecorder messages;
        RunApplication(recordingSteps());
        // Start-up goes on either way; a broken library is reported, an absent one is not.
        QVERIFY(m_calls.contains(QStringLiteral("loop")));
        QCOMPARE(messages.count(), reported ? 1 : 0);
        // Only the file that cannot be loaded has its exact text checked; for the missing export
        // the number of messages is enough.
        if (library == u"garbage")
            QCOMPARE(messages.last().text, QStringLiteral("不能加载Mirtello.dll，请拷贝该文件到应用程序目录下！"));
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("a.DB"))));
    }

    void skinChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("applies");
        QTest::newRow("a skin file") << QStringLiteral("Blue.skn") << true;
        // On a file system that respects case this works only if the name is looked up in the
        // folder's listing and not opened as given.
        QTest::newRow("case of the name ignored") << QStringLiteral("blue.SKN") << true;
        QTest::newRow("none") << QStringLiteral("无") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("missing file") << QStringLiteral("Green.skn") << false;
        // Login.INI does exist one level above the skins folder, written empty by the test, so the
        // refusal is due to the path and not to a missing file.
        QTest::newRow("path out of the folder") << QStringLiteral("../Login.INI") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
        // The backslash separates folders on Windows but is an ordinary character in a name on
        // Linux; the choice must be refused on both.
        QTest::newRow("windows path") << QStringLiteral("..\\Login.INI") << false;
    }
    void skinChoice()
    {
        QFETCH(QString, choice);
        QFETCH(bool, applies);
        QDir(m_home->path()).mkdir(QStringLiteral("skins"));
        writeFile(m_home->filePath(QStringLiteral("skins/Blue.skn")), "QWidget { color: navy; }");
        writeProfile("");
        const QString file = skinFileForChoice(choice);
        // An empty result is the one sign for "no skin", whether the choice was "无", empty,
        // missing or outside the folder.
        QCOMPARE(!file.isEmpty(), applies);
        if (applies)
            QVERIFY(file.startsWith(m_home->path() + QStringLiteral("/skins/")));
    }
};

QV_TEST(TestStartup);
#include "tst_startup.moc"
