#include "signon/db_connection.h"
#include "platform/machine_info.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

#include "session/credential_codecs.h"
#include "data/binding.h"
#include "data/data_module.h"
#include "kit/stat_services.h"
#include "signon/login_log.h"
#include "signon/signon_sql.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"

namespace {

FirstLoginSettings g_firstLogin;

struct Session {
    QVariant sid;
    QVariant serial;
    QString program;
};

// How the two steps report a failure: the sign-on shows it and ends the program, a reconnection
// of a running session keeps it for the statement that asked.
using FailureReport = std::function<void(const QString &)>;

// Statements on the first-login connection (autocommit: it only reads and registers). False
// when the statement fails or a value cannot be sent; `error` then tells why.
bool runOn(QSqlQuery &q, const QString &sql, const SqlParams &params, QString *error = nullptr)
{
    try {
        if (ExecBound(q, sql, params))
            return true;
        if (error)
            *error = DbError::fromSqlError(q.lastError()).message();
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
    }
    return false;
}

SqlParams registerParams(const Session &s, const QString &sysCode, const QString &caption, const QString &remark)
{
    return {{QStringLiteral("ip"), GetLocalIP()},
            {QStringLiteral("system"), sysCode},
            {QStringLiteral("program"), s.program + u'+' + caption},
            {QStringLiteral("sid"), s.sid},
            {QStringLiteral("serial"), s.serial},
            {QStringLiteral("remark"), remark}};
}

Session sessionFrom(QSqlQuery &q)
{
    Session s;
    if (q.next()) {
        s.sid = q.value(0);
        s.serial = q.value(1);
        s.program = q.value(2).toString().trimmed();
    }
    return s;
}

// The program's name as the server shows it for the session (Oracle's PROGRAM).
QString programName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return ConnectionSettings().applicationName;
}

ConnectionSettings settingsFor(const QString &serverAlias, const QString &user, const QString &password)
{
    ConnectionSettings s;
    s.service = serverAlias.trimmed();
    s.user = user;
    s.password = password;
    s.applicationName = programName();
    return s;
}

void closeMain(TfrmDB &db)
{
    if (db.inTransaction()) {
        try {
            db.rollback();
        } catch (const DbError &) {
            // The connection goes anyway, and the server drops what was pending with it.
        }
    }
    if (QSqlDatabase::contains(conn::HisDb))
        db.hisDb().close();
}

// Decrypts a "FirstLogin.INI" value; a missing key stands for the credential text of the setting.
QString firstLoginValue(const IniFile &ini, const QString &key, const QString &builtIn)
{
    return DecryptPassword(ini.readString(QStringLiteral("MAIN"), key, EncryptPassword(QString(), builtIn))).text;
}

// The schema password from XT_DBMS00 on the first-login connection. False when neither form of
// the statement can be read; `error` then holds the server's message.
bool readSchemaPassword(QSqlDatabase loginDb, const QString &schemaUser, QString *password, QString *error)
{
    const SqlParams params{{QStringLiteral("user"), schemaUser.toUpper()}};
    QSqlQuery q(loginDb);
    bool newScheme = true;
    if (!runOn(q, signon_sql::SchemaPassword, params)) {
        newScheme = false;
        q = QSqlQuery(loginDb);
        if (!runOn(q, signon_sql::SchemaPasswordOldScheme, params, error))
            return false;
    }
    password->clear();
    if (!q.next())
        return true;
    QString stored = q.value(QStringLiteral("SJKKL0")).toString().trimmed();
    if (newScheme && stored.isEmpty()) {
        newScheme = false;
        stored = q.value(QStringLiteral("SJKMM0")).toString().trimmed();
    }
    *password = newScheme ? DecryptPassword(stored).text : DecodeProfileText(stored);
    return true;
}

}  // namespace

const FirstLoginSettings &firstLoginSettings() { return g_firstLogin; }

void setFirstLoginSettings(const FirstLoginSettings &settings) { g_firstLogin = settings; }

QString schemaRoleName(const QString &userName)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    const QString name = userName.trimmed();
    return identifier.match(name).hasMatch() ? name.toLower() : QString();
}

namespace {

// The two steps of ConnectDatabase; `fail` hears every failure that ends the program there.
bool connectTwoSteps(TfrmDB &db, const QString &loginName, const QString &caption, const QString &sysCode,
                     const FailureReport &fail)
{
    const auto failed = [&](const QString &text) {
        fail(text);
        return false;
    };

    // Where to, and as whom.
    const IniFile profile(programFile(QStringLiteral("Login.INI")));
    const QString serverAlias = profile.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"),
                                                   profile_defaults::ServerName);
    const QString profileUser = profile.readString(QStringLiteral("MAIN"), QStringLiteral("USERNAME"),
                                                   profile_defaults::SchemaUser);
    const IniFile firstLogin(programFile(QStringLiteral("FirstLogin.INI")));
    const QString firstUser = firstLoginValue(firstLogin, QStringLiteral("FirstName"), g_firstLogin.userName);
    const QString firstPassword = firstLoginValue(firstLogin, QStringLiteral("FirstPass"), g_firstLogin.password);
    const QString schemaUser = schemaRoleName(profileUser);

    struct LoginCloser {
        TfrmDB &db;
        ~LoginCloser() { db.closeLogin(); }
    } loginCloser{db};

    // The first-login connection. A session that would not take bound values as typed is
    // refused, and the user told why.
    db.closeLogin();
    closeMain(db);
    try {
        db.openLogin(settingsFor(serverAlias, firstUser, firstPassword));
    } catch (const DbError &e) {
        const QString text = QStringLiteral("第一次连接数据库失败！");
        return failed(e.message() == UnsafeStringsText ? text + e.message() : text);
    }

    // Its registration in the schema user's register, and the schema password. The queries end
    // with this block, before the first connection is closed.
    QString schemaPassword;
    {
        QSqlQuery q(db.loginDb());
        if (!runOn(q, signon_sql::CurrentSession, {}))
            return failed(QStringLiteral("意外错误，请查询网络是否正常！"));
        const Session firstSession = sessionFrom(q);
        const QString noInsertRight = QStringLiteral("用户") + firstUser + QStringLiteral(" 对") + profileUser.trimmed()
                                      + QStringLiteral(".XT_XTLJ00 没有Insert权限，请系统管理员赋权！");
        // A schema user that is no plain identifier is never pasted into the statement.
        if (schemaUser.isEmpty())
            return failed(noInsertRight);
        QSqlQuery insert(db.loginDb());
        if (!runOn(insert, signon_sql::registerSession(schemaUser),
                   registerParams(firstSession, sysCode, caption, firstUser + u'@' + loginName)))
            return failed(noInsertRight);

        QString error;
        if (!readSchemaPassword(db.loginDb(), schemaUser, &schemaPassword, &error))
            return failed(QStringLiteral("无法打开表XT_DBMS00!") + error);
    }

    // The main connection as the schema user; the first one is no longer needed.
    try {
        db.openHisDb(settingsFor(serverAlias, schemaUser, schemaPassword));
    } catch (const DbError &e) {
        return failed(QStringLiteral("数据库连接失败！") + e.message());
    }
    db.closeLogin();

    // The login name must belong to an active employee (the probe "0" asks only for the mode).
    if (loginName != u"0") {
        bool active = false;
        try {
            active = db.open(signon_sql::ActiveEmployee, {{QStringLiteral("login"), loginName.toUpper()}}).next();
        } catch (const DbError &) {
            closeMain(db);
            return failed(QStringLiteral("无法连接数据库！"));
        }
        if (!active) {
            closeMain(db);
            return false;
        }
    }

    // The main session's registration.
    const Session session = [&db] {
        QSqlQuery q = db.open(signon_sql::CurrentSession);
        return sessionFrom(q);
    }();
    // The register names the schema user as the profile spells it; only the role the server is
    // asked for is folded to lower case.
    const QString remark = profileUser.trimmed() + u'@' + (loginName == u"0" ? QStringLiteral("0:0") : loginName);
    try {
        db.execute(signon_sql::RegisterSession, registerParams(session, sysCode, caption, remark));
        db.ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        try {
            db.ExecSQLText(QStringLiteral("RollBack"));
        } catch (const DbError &) {
        }
        closeMain(db);
        return failed(QStringLiteral("数据库连接失败！") + e.message());
    }
    return true;
}

}  // namespace

bool ConnectDatabase(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                     const QString &sysCode)
{
    Q_UNUSED(password);  // the user's password is checked later, on the main connection

    // The login name is typed: one the database cannot take is refused before anything connects.
    try {
        CheckBindValues(signon_sql::ActiveEmployee, {{QStringLiteral("login"), loginName}});
    } catch (const DbError &e) {
        ShowMsgBox(e.message(), caption, QMessageBox::Critical);
        return false;
    }
    // Not while the connection is being made: a reconnection would make it twice.
    db.setReconnector({});
    const bool connected = connectTwoSteps(db, loginName, caption, sysCode, [&caption](const QString &text) {
        ShowMsgBox(text, caption, QMessageBox::Critical);
        TerminateApplication();
    });
    if (connected)
        db.setReconnector(&ReconnectSession);
    return connected;
}

QString ReconnectSession(TfrmDB &db)
{
    const QString loginName = LoginName.trimmed().isEmpty() ? QStringLiteral("0") : LoginName.trimmed();
    QString failure;
    try {
        if (!connectTwoSteps(db, loginName, AppTitle, SysCode, [&failure](const QString &text) { failure = text; }))
            return failure.isEmpty() ? QStringLiteral("用户") + loginName + QStringLiteral("不是有效的员工！") : failure;
        // What the main window sets on a new session.
        if (!PrepareStatisticsSession(db))
            return InvalidSessionTagText;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

bool ConnectADO(TfrmDB &db, const QString &serverAlias, const QString &dbUser, const QString &connectionName)
{
    const QString user = schemaRoleName(dbUser);
    if (user.isEmpty())
        return false;
    try {
        const QString stored =
            db.queryValue(signon_sql::AdoPassword, {{QStringLiteral("user"), user.toUpper()}}).toString().trimmed();
        return db.openAdo(settingsFor(serverAlias, user, DecryptPassword(stored).text), nullptr, connectionName);
    } catch (const std::exception &) {
        return false;
    }
}
