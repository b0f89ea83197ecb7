// The workstation profile: defaults when keys or the whole file are missing, values derived
// from others, bad integers falling back with a warning, the stored sign-on password used only
// from a file its owner alone can read, and the test-build file of the current folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "platform/ansi_text.h"
#include "platform/program_folder.h"
#include "session/credential_codecs.h"
#include "session/login_profile.h"
#include "support/test_registry.h"

namespace {

// The mode 600 that the reader's warning asks for; the looser modes in storedPassword_data() are
// built by adding read bits to it.
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes the text as UTF-8 and sets the mode afterwards. A failed opening, a short write or a
// refused mode change gives false, so a test does not go on with a half-made profile.
bool writeProfile(const QString &path, const QString &text, QFileDevice::Permissions permissions = kOwnerOnly)
{
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.setPermissions(permissions);
}

// A missing file and an empty one both give no bytes, so a comparison with expected content fails
// for either.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The program folder and the current folder are two different temporary folders, so a test can
// tell which of them a file was looked up in: the profile belongs to the first and csbb.ini to the
// second.
class TestLoginProfile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;  // program folder
    std::unique_ptr<QTemporaryDir> m_work;  // current folder
    QString m_savedCurrent;

    QString profilePath() const { return m_home->filePath(QStringLiteral("Login.INI")); }

    // Uses qFatal() because QVERIFY returns without a value and so cannot stand in a function that
    // returns a profile.
    LoginProfile readText(const QString &text)
    {
        if (!writeProfile(profilePath(), text))
            qFatal("cannot write the test profile");
        return readLoginProfile(profilePath());
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_work = std::make_unique<QTemporaryDir>();
        // Points the program folder at the temporary one, which is how ReadLoginIni(), called
        // without a path, finds the test's profile.
        qputenv("QUORVANE_HOME", m_home->path().toUtf8());
        m_savedCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_work->path()));
    }

    void cleanup()
    {
        // The current folder is left before m_work is reset, since resetting deletes that folder
        // and some systems refuse to delete the one in use.
        QDir::setCurrent(m_savedCurrent);
        qunsetenv("QUORVANE_HOME");
        // ReadLoginIni() fills this shared profile, and its values would otherwise be seen by
        // later tests.
        Profile() = {};
        m_work.reset();
        m_home.reset();
    }

    void noFileGivesDefaults()
    {
        // The folder exists but holds no file. A missing profile counts as normal, hence the empty
        // warnings at the end.
        const LoginProfile p = readLoginProfile(profilePath());
        QCOMPARE(p.dbServerName, profile_defaults::ServerName);
        QCOMPARE(p.dbUserName, profile_defaults::SchemaUser);
        // The three list fields end in a semicolon even with a single entry, so port 1 reads "1;".
        QCOMPARE(p.readerTypes, profile_defaults::ReaderType + u';');
        QCOMPARE(p.comPorts, QStringLiteral("1;"));
        QCOMPARE(p.patientCardTypes, QStringLiteral("SLE4442;"));
        QCOMPARE(p.zskServerName, QStringLiteral("N"));
        QCOMPARE(p.loginMode, QStringLiteral("0"));
        QCOMPARE(p.yb96, 0);
        QCOMPARE(p.errorDisplaySeconds, QStringLiteral("2"));
        QCOMPARE(p.ybjkComIn, QStringLiteral("0"));
        QCOMPARE(p.tljkComIn, QStringLiteral("0"));
        QCOMPARE(p.ybjkExe, QStringLiteral("Ostrel.EXE"));
        QCOMPARE(p.tljkExe, QStringLiteral("Faldun.EXE"));
        QCOMPARE(p.autoLogin, QStringLiteral("N"));
        QCOMPARE(p.autoPass, QString());
        QCOMPARE(p.mzcflj, QStringLiteral("..\\MZCFFY"));
        // With no DIR in [DZQBJK], the folder falls back to the program folder, which init() has
        // set to a temporary one.
        QCOMPARE(p.dzqbjkDir, programFolder());
        QCOMPARE(p.testBuildFlag, QStringLiteral("N"));
        QVERIFY(p.warnings.isEmpty());
    }

    void valuesAsRead()
    {
        // Some keys are left out on purpose: there is no [NHJK] section and no COMIN other than
        // those in [ICK] and [YBJK], so the derived values below have to come from elsewhere.
        // Blanks are placed around the AUTOLOGIN and AUTOUSER values to see them trimmed.
        const LoginProfile p = readText(QStringLiteral(
            "[main]\nServerName=HISQ\nusername=his2\nLoginType=IC\n"
            "[ICK]\nCOM=2\nICKJ=DCRF\nBRKL=SLE4428\nYB96=1\nCOMIN=3\n"
            "[LOGIN]\nAUTOLOGIN= Y \nAUTOUSER=  admin \n"
            "[YBJK]\nDIR=/srv/yb\nCOMIN=5\n"
            "[OTHER]\nYBJKLB=AbC\nMZCFLJ=..\\RX\nXZDLBM=1,2,3\n"
            "[DZQBJK]\nDIR=/opt/dz\n"
            "[Printer]\nFPPrint=发票打印机\n"));
        QCOMPARE(p.dbServerName, QStringLiteral("HISQ"));
        QCOMPARE(p.dbUserName, QStringLiteral("his2"));
        QCOMPARE(p.loginMode, QStringLiteral("IC"));
        QCOMPARE(p.comPorts, QStringLiteral("2;"));
        QCOMPARE(p.readerTypes, QStringLiteral("DCRF;"));
        QCOMPARE(p.patientCardTypes, QStringLiteral("SLE4428;"));
        QCOMPARE(p.yb96, 1);
        QCOMPARE(p.autoLogin, QStringLiteral("Y"));
        QCOMPARE(p.autoUser, QStringLiteral("admin"));
        QCOMPARE(p.cardInputPort, QStringLiteral("3"));
        // The section's own COMIN=5 wins over the 3 in [ICK], while tljkComIn, with no key of its
        // own here, falls back to that 3.
        QCOMPARE(p.ybjkComIn, QStringLiteral("5"));
        QCOMPARE(p.tljkComIn, QStringLiteral("3"));  // from ICK COMIN
        QCOMPARE(p.nhjkDir, QStringLiteral("/srv/yb"));  // from YBJK DIR
        // The value is turned to lower case: AbC becomes abc.
        QCOMPARE(p.ybjklb, QStringLiteral("abc"));
        QCOMPARE(p.mzcflj, QStringLiteral("..\\RX"));
        QCOMPARE(p.loginDeptLimit, QStringLiteral("1,2,3"));
        // A closing slash is added to this folder, while nhjkDir above keeps its text as written.
        QCOMPARE(p.dzqbjkDir, QStringLiteral("/opt/dz/"));
        QCOMPARE(p.fpPrint, QStringLiteral("发票打印机"));
        QVERIFY(p.warnings.isEmpty());

        // The counterpart of the derived case: a DIR in [NHJK] is taken before the one in [YBJK].
        QCOMPARE(readText(QStringLiteral("[YBJK]\nDIR=/srv/yb\n[NHJK]\nDIR=/srv/nh\n")).nhjkDir, QStringLiteral("/srv/nh"));
    }

    void noticeSeconds_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("warned");
        // Numbers below 2 are raised to 2 without a word, because they are valid integers. A
        // warning comes just for text that is no integer, and the empty value counts as such.
        QTest::newRow("0 counts 2") << "0" << "2" << false;
        QTest::newRow("1 counts 2") << "1" << "2" << false;
        QTest::newRow("negative counts 2") << "-4" << "2" << false;
        QTest::newRow("2") << "2" << "2" << false;
        QTest::newRow("5") << "5" << "5" << false;
        QTest::newRow("not a number") << "abc" << "2" << true;
        QTest::newRow("empty") << "" << "2" << true;
    }
    void noticeSeconds()
    {
        QFETCH(QString, value);
        QFETCH(QString, seconds);
        QFETCH(bool, warned);
        const LoginProfile p = readText(QStringLiteral("[ICK]\nCWXSSJ=") + value + u'\n');
        QCOMPARE(p.errorDisplaySeconds, seconds);
        QCOMPARE(p.warnings.size(), warned ? 1 : 0);
        if (warned)
            QVERIFY(p.warnings.first().contains(QStringLiteral("CWXSSJ")));
    }

    void badYb96FallsBackWithWarning()
    {
        const LoginProfile p = readText(QStringLiteral("[ICK]\nYB96=abc\nCOM=4\n"));
        QCOMPARE(p.yb96, 0);
        QCOMPARE(p.comPorts, QStringLiteral("4;"));  // the rest is still read
        // Compared in full because the text has to lead the reader to the spot: it names the file,
        // section, key, rejected value and the default used instead.
        QCOMPARE(p.warnings, QStringList{QStringLiteral("Login.INI 中 [ICK] YB96 的值“abc”不是整数，已使用默认值 0")});
    }

    void storedPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("warned");
        // Encoded at run time with the program's own routine, so the rows check that reading the
        // profile undoes what EncryptPassword() does.
        const QString credential = EncryptPassword(QStringLiteral("k1"), QStringLiteral("Secret#9"));
        // The permission flags travel through the int column as plain numbers and are turned back
        // with fromInt() in the test.
        const int ownerOnly = kOwnerOnly.toInt();
        const int groupReadable = (kOwnerOnly | QFileDevice::ReadGroup).toInt();
        const int worldReadable = (kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther).toInt();
        QTest::newRow("owner only: decoded") << credential << ownerOnly << "Secret#9" << false;
        QTest::newRow("blanks around") << QStringLiteral("  ") + credential + u' ' << ownerOnly << "Secret#9" << false;
        QTest::newRow("world-readable: refused") << credential << worldReadable << "" << true;
        // One read bit for the group is enough for a refusal; the file need not be readable by
        // everybody.
        QTest::newRow("group-readable: refused") << credential << groupReadable << "" << true;
        // Text that cannot be decoded gives an empty password but no warning, since warnings here
        // concern the file's mode.
        QTest::newRow("not hexadecimal: empty") << QStringLiteral("ZZ====QQ++++") << ownerOnly << "" << false;
        // With nothing stored there is nothing to protect, so the loose mode is passed over in
        // silence.
        QTest::newRow("empty, world-readable: no warning") << QString() << worldReadable << "" << false;
    }
    void storedPassword()
    {
        QFETCH(QString, stored);
        QFETCH(int, permissions);
        QFETCH(QString, password);
        QFETCH(bool, warned);
        QVERIFY(writeProfile(profilePath(), QStringLiteral("[LOGIN]\nAUTOLOGIN=Y\nAUTOUSER=admin\nAUTOPASS=") + stored + u'\n',
                             QFileDevice::Permissions::fromInt(permissions)));
        const LoginProfile p = readLoginProfile(profilePath());
        QCOMPARE(p.autoPass, password);
        // Refusing the password leaves the sign-on switch as read; the two are independent in the
        // profile.
        QCOMPARE(p.autoLogin, QStringLiteral("Y"));
        QCOMPARE(p.warnings.size(), warned ? 1 : 0);
        if (warned) {
            QVERIFY(p.warnings.first().contains(QStringLiteral("600")));
            // The warning must not repeat the stored credential, which would carry it beyond the
            // file.
            QVERIFY(!p.warnings.first().contains(stored.trimmed()));
        }
    }

    void testBuildFile_data()
    {
        QTest::addColumn<QString>("csbb");
        QTest::addColumn<QString>("existingFile");
        QTest::addColumn<QString>("flag");
        // The flag is Y just for the start that creates csbb.ini; once such a file exists,
        // whatever the case of its name, the flag is N.
        QTest::newRow("test build, first start") << "Y" << "" << "Y";
        QTest::newRow("test build, file there") << "Y" << "csbb.ini" << "N";
        QTest::newRow("file name ignores case") << "Y" << "CSBB.INI" << "N";
        QTest::newRow("not a test build") << "N" << "" << "N";
    }
    void testBuildFile()
    {
        QFETCH(QString, csbb);
        QFETCH(QString, existingFile);
        QFETCH(QString, flag);
        // The profile's name ignores case as well.
        QVERIFY(writeProfile(m_home->filePath(QStringLiteral("login.ini")), QStringLiteral("[OTHER]\nCSBB=") + csbb + u'\n'));
        const QString marker = m_work->filePath(QStringLiteral("csbb.ini"));
        // Content the program would not write itself, so a later comparison shows whether an
        // existing file was left untouched.
        const QByteArray existing("kept");
        if (!existingFile.isEmpty()) {
            // The block closes the file before ReadLoginIni() runs, so its content is on disk by
            // then.
            QFile f(m_work->filePath(existingFile));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(existing) == existing.size());
        }

        ReadLoginIni();
        QCOMPARE(Profile().testBuildFlag, flag);
        if (!existingFile.isEmpty()) {
            QCOMPARE(readBytes(m_work->filePath(existingFile)), existing);
        } else if (csbb == u"Y") {
            // The notice is written in the ANSI encoding with CR LF line ends, so the bytes are
            // compared instead of decoded text.
            QCOMPARE(readBytes(marker),
                     toAnsiBytes(QStringLiteral("测试版本，不可给用户正式使用！\r\n否则，出现任何后果，Wyndal科技概不负责！\r\n")));
            // A second start finds the file the first one made and no longer reports a test build.
            ReadLoginIni();
            QCOMPARE(Profile().testBuildFlag, QStringLiteral("N"));
        } else {
            QVERIFY(!QFile::exists(marker));
        }
    }

    void testBuildFileWriteFailureStopsStartup()
    {
        // Written while the current folder is still an ordinary one; the path is absolute, so the
        // switch below does not affect where the profile is found.
        QVERIFY(writeProfile(profilePath(), QStringLiteral("[OTHER]\nCSBB=Y\n")));
        // Not writable even for root.
        QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
        try {
            ReadLoginIni();
            QFAIL("no error for an unwritable csbb.ini");
        } catch (const std::runtime_error &e) {
            // The error has to name the file that could not be written. The current folder needs
            // no care here, as cleanup() leads back to the saved one even after a failure.
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("csbb.ini")));
        }
    }
};

QV_TEST(TestLoginProfile);
#include "tst_login_profile.moc"
