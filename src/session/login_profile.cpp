/*
 * Builds the workstation profile from an INI file and publishes it at start-up. ReadLoginIni lets
 * readLoginProfile fill a local LoginProfile through ProfileReader, runs the test-build step on
 * it, and then moves it into the single object behind Profile(). Last, it copies four values into
 * the sign-on globals. Bad integers and an ignored password become texts in the profile's
 * warnings, whereas a failed write of the test-build file throws and stops the sequence before
 * anything is published.
 */
#include "session/login_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "session/credential_codecs.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"

namespace {

const QString kTestBuildFile = QStringLiteral("csbb.ini");
const QStringList kTestBuildLines = {
    QStringLiteral("测试版本，不可给用户正式使用！"),
    QStringLiteral("否则，出现任何后果，Wyndal科技概不负责！"),
};

class ProfileReader {
public:
    explicit ProfileReader(const QString &path)
        : m_ini(path)
        , m_fileName(QFileInfo(m_ini.path()).fileName())
    {
    }

    const IniFile &ini() const { return m_ini; }

    QString text(const char *section, const char *key, const QString &defaultValue) const
    {
        return m_ini.readString(QLatin1String(section), QLatin1String(key), defaultValue);
    }

    // A value that must be an integer: the default, with a warning, when it is not.
    int integer(const char *section, const char *key, int defaultValue, QStringList &warnings) const
    {
        if (const std::optional<int> value = m_ini.readInteger(QLatin1String(section), QLatin1String(key), defaultValue))
            return *value;
        // The raw text is read again with an empty default so that the warning quotes what the
        // file holds, not the default that replaces it.
        warnings << notAnInteger(section, key, text(section, key, {}), QString::number(defaultValue));
        return defaultValue;
    }

    // Also called directly for CWXSSJ, which is checked as a number but kept as text. All five
    // texts go into one arg call, so a "%1" inside the user's value is not taken for a
    // placeholder.
    QString notAnInteger(const char *section, const char *key, const QString &value, const QString &defaultValue) const
    {
        return QStringLiteral("%1 中 [%2] %3 的值“%4”不是整数，已使用默认值 %5")
            .arg(m_fileName, QLatin1String(section), QLatin1String(key), value, defaultValue);
    }

    QString fileName() const { return m_fileName; }

private:
    // Must stay declared before m_fileName: members are initialised in declaration order, and the
    // name is derived from m_ini.path().
    IniFile m_ini;
    QString m_fileName;
};

// The stored sign-on password is only as safe as the file holding it.
bool readableByOthers(const QString &path)
{
    // One of the two bits is enough: mode 640 gives true through the group bit, mode 600 gives
    // false.
    return QFileInfo(path).permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Text that cannot be decoded counts as no password, so start-up goes on with autoPass empty. Only
// std::runtime_error is absorbed; other exceptions reach the caller.
QString decodeStoredPassword(const QString &credentialText)
{
    try {
        return DecryptPassword(credentialText).text;
    } catch (const std::runtime_error &) {
        return {};
    }
}

// While ".\csbb.ini" exists the test-build mark stays off; a test build writes it on its
// first start, so the mark shows once.
void runTestBuildStep(QString &testBuildFlag, const QString &folder)
{
    const QString path = fileInFolder(folder, kTestBuildFile);
    // The existing file overrides a "Y" from the profile, so this check has to come before the
    // flag is tested.
    if (QFileInfo::exists(path))
        testBuildFlag = QStringLiteral("N");
    // After a successful write the flag stays "Y" for this run; the next start from the same
    // folder finds the file and turns it to "N".
    if (testBuildFlag != u"Y")
        return;
    const QByteArray bytes = toAnsiBytes(kTestBuildLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // QSaveFile puts the file in place only on commit. A write that fails halfway therefore leaves
    // no partial csbb.ini, whose mere existence would turn the mark off at the next start.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("不能写入测试版本文件%1：%2").arg(QDir::toNativeSeparators(path), file.errorString()).toStdString());
}

}  // namespace

LoginProfile &Profile()
{
    // Created with the struct's defaults on the first call, so callers that come before
    // ReadLoginIni see those defaults.
    static LoginProfile profile;
    return profile;
}

LoginProfile readLoginProfile(const QString &path)
{
    const ProfileReader in(path);
    // The fresh object also supplies defaults: passing a field as its own default keeps the
    // header's initial value when the key is absent.
    LoginProfile p;

    p.zskServerName = in.text("MAIN", "ZSKSERVERNAME", p.zskServerName);
    p.cxkServerName = in.text("MAIN", "CXKSERVERNAME", p.cxkServerName);
    p.dbServerName = in.text("MAIN", "SERVERNAME", profile_defaults::ServerName);
    p.dbUserName = in.text("MAIN", "USERNAME", profile_defaults::SchemaUser);
    p.loginMode = in.text("MAIN", "LoginType", p.loginMode);

    // The separator is added after reading, so "1" becomes "1;" and the list always ends in one.
    // The default is therefore given without it; passing p.comPorts would yield "1;;".
    p.comPorts = in.text("ICK", "COM", QStringLiteral("1")) + u';';
    p.readerTypes = in.text("ICK", "ICKJ", profile_defaults::ReaderType) + u';';
    p.employeeCardType = in.text("ICK", "YGKL", p.employeeCardType);
    p.employeeCardType2 = in.text("ICK", "YGKL2", p.employeeCardType2);
    p.patientCardTypes = in.text("ICK", "BRKL", QStringLiteral("SLE4442")) + u';';
    p.insuranceCardType = in.text("ICK", "YBKL", p.insuranceCardType);
    p.yb96 = in.integer("ICK", "YB96", p.yb96, p.warnings);

    p.autoLogin = in.text("LOGIN", "AUTOLOGIN", p.autoLogin);
    p.autoUser = in.text("LOGIN", "AUTOUSER", p.autoUser);
    // Held in a local so that the encoded text never enters the profile. When it is empty, the
    // file's permissions are not examined and no warning arises.
    const QString storedPassword = in.text("LOGIN", "AUTOPASS", {});
    if (!storedPassword.isEmpty()) {
        if (readableByOthers(in.ini().path()))
            p.warnings << QStringLiteral("%1 可被其他用户读取，其中 [LOGIN] AUTOPASS 保存的密码未被使用；"
                                         "自动登录需要该文件只允许其所有者读取（权限 600）")
                              .arg(in.fileName());
        else
            p.autoPass = decodeStoredPassword(storedPassword);
    }

    // Must be read before the [YBJK] and [TLJK] sections, whose COMIN keys default to this value.
    p.cardInputPort = in.text("ICK", "COMIN", p.cardInputPort);
    p.autoC = in.text("ICK", "AUTOC", p.autoC);
    p.errorDisplayMode = in.text("ICK", "CWXSFS", p.errorDisplayMode);
    const QString seconds = in.text("ICK", "CWXSSJ", p.errorDisplaySeconds);
    // The number is only checked; the text itself is stored. "5" is kept, "1" leaves the default
    // "2" without a warning, and "abc" leaves "2" with one.
    if (const std::optional<int> n = IniFile::toInteger(seconds)) {
        if (*n >= 2)
            p.errorDisplaySeconds = seconds;
    } else {
        p.warnings << in.notAnInteger("ICK", "CWXSSJ", seconds, p.errorDisplaySeconds);
    }
    p.autoO = in.text("ICK", "AUTOO", p.autoO);
    p.dldk = in.text("ICK", "DLDK", p.dldk);

    p.ybjkDir = in.text("YBJK", "DIR", p.ybjkDir);
    p.ybjkExe = in.text("YBJK", "EXE", p.ybjkExe);
    p.ybjkComIn = in.text("YBJK", "COMIN", p.cardInputPort);
    p.tljkDir = in.text("TLJK", "DIR", p.tljkDir);
    p.tljkExe = in.text("TLJK", "EXE", p.tljkExe);
    p.tljkComIn = in.text("TLJK", "COMIN", p.cardInputPort);
    p.nhjkDir = in.text("NHJK", "DIR", {});
    // An empty result takes the [YBJK] folder, so that section has to be read first.
    if (p.nhjkDir.isEmpty())
        p.nhjkDir = p.ybjkDir;

    p.voiceShow = in.text("VoiceShow", "VoiceShow", p.voiceShow);

    p.sfdxtyx = in.text("OTHER", "SFDXTYX", p.sfdxtyx);
    p.loginDeptLimit = in.text("OTHER", "XZDLBM", p.loginDeptLimit);
    p.mrckbh = in.text("OTHER", "MRCKBH", p.mrckbh);
    p.cktcxg = in.text("OTHER", "CKTCXG", p.cktcxg);
    p.fyrysfyxpy = in.text("OTHER", "FYRYSFYXPY", p.fyrysfyxpy);
    p.testBuildFlag = in.text("OTHER", "CSBB", p.testBuildFlag);
    p.kpkh = in.text("OTHER", "KPKH", p.kpkh);
    p.fpny = in.text("OTHER", "FPNY", p.fpny);
    p.ybjklb = in.text("OTHER", "YBJKLB", p.ybjklb).toLower();
    p.deptOnly = in.text("OTHER", "DeptOnly", p.deptOnly);
    p.cardNumberFolder = in.text("OTHER", "YNDKWJML", p.cardNumberFolder);
    p.blackFontTheme = in.text("OTHER", "HSZT", p.blackFontTheme);
    p.mzcflj = in.text("OTHER", "MZCFLJ", p.mzcflj);
    p.bqyzcflj = in.text("OTHER", "BQYZCFLJ", p.bqyzcflj);
    p.loginHospitalId = in.text("OTHER", "YYID00", p.loginHospitalId);
    p.jhermjk = in.text("OTHER", "JHERMJK", p.jhermjk);

    p.dzqbjkDir = in.text("DZQBJK", "DIR", programFolder());
    // Guarantees a closing separator so that a file name can be appended directly: "D:\jk" becomes
    // "D:\jk/", while a path already ending in either slash is unchanged.
    if (!p.dzqbjkDir.endsWith(u'/') && !p.dzqbjkDir.endsWith(u'\\'))
        p.dzqbjkDir += u'/';

    p.ghdPrint = in.text("Printer", "GHDPrint", p.ghdPrint);
    p.fpPrint = in.text("Printer", "FPPrint", p.fpPrint);
    p.qtPrint = in.text("Printer", "QTPrint", p.qtPrint);
    return p;
}

void ReadLoginIni()
{
    // Filled as a local first: if the test-build step throws, Profile() and the sign-on globals
    // keep their earlier values.
    LoginProfile profile = readLoginProfile(programFile(QStringLiteral("Login.INI")));
    runTestBuildStep(profile.testBuildFlag, QDir::currentPath());
    Profile() = std::move(profile);
    // The sign-on state starts from the profile; the sign-on and the database switch read it.
    DbServerName = Profile().dbServerName;
    // These are copies, so a later change to Profile() does not reach the globals.
    DbUserName = Profile().dbUserName;
    LoginMode = Profile().loginMode;
    // Taken after runTestBuildStep, which may have changed "Y" to "N".
    TestBuildFlag = Profile().testBuildFlag;
}
