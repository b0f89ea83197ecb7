/*
 * Decides during sign-on whether the program may go on with the connected database.
 * CheckSoftwareVersion runs CheckDatabaseVersion first and then compares ProgramVersion with the
 * version in the system's own row; a refusal shows a message, calls TerminateApplication and still
 * returns false to the caller. The token functions cut versions into fields for both comparisons.
 * SystemVersion and TestBuildFlag are shared state that the second check changes, and SysCode must
 * be set before it runs because it selects the row. automaticSignOn stands apart and copies
 * profile values.
 */
#include "signon/version_check.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

#include "session/login_profile.h"
#include "session/message_service.h"
#include "platform/ansi_text.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"
#include "signon/signon_sql.h"

namespace {

const QString kVersionWarningCaption = QStringLiteral("警告");

void refuse(const QString &text)
{
    ShowMsgBox(text, kVersionWarningCaption, QMessageBox::Critical);
    TerminateApplication();
}

bool writeVersionErrorLog(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed attempt leaves no
    // partial log behind.
    QSaveFile file(QDir(folder).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The error log belongs in the current folder, where support looks for it; a workstation whose
// current folder is read-only still keeps the record, in the program folder.
void saveVersionErrorLog(const QStringList &lines)
{
    const QString fileName =
        QStringLiteral("error") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".log");
    const QByteArray bytes = toAnsiBytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!writeVersionErrorLog(QDir::currentPath(), fileName, bytes))
        writeVersionErrorLog(programFolder(), fileName, bytes);
}

}  // namespace

QString QueryFirstValue(const QString &sql, const SqlParams &params)
{
    try {
        QSqlQuery q = RequireDataModule().open(sql, params);
        // A NULL column also gives an empty string, so callers cannot tell it from a missing row.
        return q.next() ? q.value(0).toString() : QString();
    } catch (const DbError &) {
        return QStringLiteral("-1");
    }
}

QString GetDelimitedToken(const QString &text, QChar delimiter, int n)
{
    QString rest = text.trimmed();
    if (rest.isEmpty() || n < 1)
        return {};
    // The closing delimiter guarantees an empty tail after the split: "5.0" becomes "5.0." and
    // splits into "5", "0" and "", so count is 2 and asking for field 3 yields "0".
    if (!rest.endsWith(delimiter))
        rest += delimiter;
    const QStringList fields = rest.split(delimiter);  // the last entry is the empty tail
    const qsizetype count = fields.size() - 1;
    return fields.at(n <= count ? n - 1 : count - 1);
}

QString NormalizeVersion(const QString &version)
{
    QString v = version;
    const qsizetype dash = v.indexOf(u'-');
    if (dash >= 0)
        v.truncate(dash);
    // A missing field repeats the last one, so "7.1" becomes "7.1.1", and an empty version becomes
    // "..".
    return GetDelimitedToken(v, u'.', 1) + u'.' + GetDelimitedToken(v, u'.', 2) + u'.' + GetDelimitedToken(v, u'.', 3);
}

bool CheckDatabaseVersion()
{
    const QString v = QueryFirstValue(signon_sql::DatabaseVersion);
    if (v == u"-1") {
        refuse(QStringLiteral("本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n"));
        return false;
    }
    const QString detail =
        QStringLiteral("\r\n本软件运行要求的数据库版本为：") + ProgramVersion + QStringLiteral("，实际的数据库版本为：") + v + u'。';
    // Major and minor are compared field by field: "5.0" found somewhere inside "05.00.180216"
    // is another release, not this one.
    const bool sameRelease = GetDelimitedToken(v, u'.', 1) == GetDelimitedToken(ProgramVersion, u'.', 1)
                             && GetDelimitedToken(v, u'.', 2) == GetDelimitedToken(ProgramVersion, u'.', 2);
    // An empty version from a missing row is refused here, since its first field is empty and not
    // "05".
    if (!sameRelease) {
        refuse(QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！") + detail);
        return false;
    }
    // The builds are compared as text, which follows date order while both have six digits:
    // "180216" > "171130" is refused, and a newer database build passes.
    if (GetDelimitedToken(ProgramVersion, u'.', 3) > GetDelimitedToken(v, u'.', 3)) {
        refuse(QStringLiteral("数据库版本低，软件无法运行，请联系管理员！") + detail);
        return false;
    }
    return true;
}

bool CheckSoftwareVersion(QString *allowedDeptKinds)
{
    if (!CheckDatabaseVersion())
        return false;

    QSqlQuery q = RequireDataModule().open(signon_sql::SystemVersionRow, {{QStringLiteral("system"), SysCode}});
    const bool found = q.next();
    SystemVersion = found ? q.value(0).toString() : QString();
    // Filled before the versions are compared, so the caller gets the kinds even when the version
    // is then refused; a failed database check leaves the target untouched.
    if (allowedDeptKinds)
        *allowedDeptKinds = found ? q.value(2).toString().trimmed() : QString();

    if (NormalizeVersion(ProgramVersion).trimmed() == NormalizeVersion(SystemVersion).trimmed()) {
        // A matching version ends the test-build state, while a "Y" that survives to the next test
        // lets a differing version through.
        if (TestBuildFlag == u"Y")
            TestBuildFlag = QStringLiteral("N");
        return true;
    }
    if (TestBuildFlag == u"Y")
        return true;
    if (LegacyVersionLabels.contains(SystemVersion.trimmed())) {
        TestBuildFlag = QStringLiteral("Z");
        return true;
    }
    const QStringList lines = {
        QStringLiteral("软件版本错误，软件无法运行，请联系管理员！"),
        QStringLiteral("要求的版本为:") + SystemVersion.trimmed(),
        QStringLiteral("本软件版本为:") + ProgramVersion,
        QStringLiteral("测试信息：") + VersionTesterMark,
    };
    saveVersionErrorLog(lines);
    refuse(lines.join(u'\n'));
    return false;
}

AutoSignOn automaticSignOn()
{
    const LoginProfile &p = Profile();
    AutoSignOn a;
    a.enabled = p.autoLogin == u"Y";
    if (a.enabled) {
        a.loginNumber = p.autoUser.trimmed();
        a.password = p.autoPass;
    }
    return a;
}
