/*
 * Checks a user's password, PIN or card against the database. LoginSystem connects first and then
 * calls CheckLogin, which reads the login mode and the scheme flag of the system, fetches the user
 * by the query for that mode and compares hashes or decoded old values. A success may also write:
 * it can switch the system to the new scheme and store the user's hash. It sets g_renewalRequired
 * too, which the password expiry check reads afterwards.
 */
#include "signon/password_check.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "signon/db_connection.h"
#include "signon/signon_sql.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

PasswordCheckSettings g_settings;
bool g_renewalRequired = false;

// The user queries must return their columns in this order, because readUser takes them by
// position.
struct UserRow {
    qint64 number = 0;
    QString stored;  // YHKL00
    QString old;     // DLMM00 or ICKMM0
};

// A missing row and a failed query both give false, so the caller reports an unknown user in
// either case. Only the first row is read.
bool readUser(TfrmDB &db, const QString &sql, const SqlParams &params, UserRow &row)
{
    try {
        QSqlQuery q = db.open(sql, params);
        if (!q.next())
            return false;
        row.number = q.value(0).toLongLong();
        row.stored = q.value(1).toString().trimmed();
        row.old = q.value(2).toString().trimmed();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// Runs a writing statement and commits; a failure is rolled back before it reaches the caller,
// with the server's own sentence only: its detail lines may quote the row, stored form included.
void executeAndCommit(TfrmDB &db, const QString &sql, const SqlParams &params)
{
    try {
        db.execute(sql, params);
        db.ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        // Guarded by its own try, so that a failing rollback does not replace the error that is
        // thrown on below.
        try {
            db.ExecSQLText(QStringLiteral("RollBack"));
        } catch (const DbError &) {
        }
        throw DbError(e.message().section(u'\n', 0, 0).trimmed(), e.statement());
    }
}

void closeMainDatabase(TfrmDB &db)
{
    // The open transaction is ended first; the connection is closed even when that fails.
    try {
        db.rollback();
    } catch (const DbError &) {
    }
    db.hisDb().close();
}

}  // namespace

const PasswordCheckSettings &passwordCheckSettings() { return g_settings; }
void setPasswordCheckSettings(const PasswordCheckSettings &settings) { g_settings = settings; }

bool passwordRenewalRequired() { return g_renewalRequired; }
void setPasswordRenewalRequired(bool required) { g_renewalRequired = required; }

// Because of the trimming, " ab " matches a stored value that decodes to "ab".
bool MatchesOldSchemePassword(const QString &storedValue, const QString &password)
{
    const QString stored = storedValue.trimmed();
    const QString expected = stored == g_settings.emptyPasswordMarker ? QString() : DecodeProfileText(stored);
    return expected.trimmed() == password.trimmed();
}

bool IsStoredPasswordForm(const QString &text)
{
    // Compiled once. The anchors and the upper-case class matter: 31 digits or a lower-case "a"
    // fail, and the callers then treat the value as old-scheme text.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    return form.match(text).hasMatch();
}

int CheckLogin(TfrmDB &db, const QString &sysCode, const QString &loginName, const QString &caption,
               const QString &password)
{
    Q_UNUSED(caption);
    const SqlParams code{{QStringLiteral("code"), sysCode}};
    QSqlQuery system;
    try {
        system = db.open(signon_sql::SystemLoginMode, code);
    } catch (const DbError &) {
        // The second query serves a database where the one with the flag fails; its own error goes
        // to the caller.
        system = db.open(signon_sql::SystemLoginModeWithoutFlag, code);
    }
    if (!system.next())
        return check_result::NoSystemOrConnection;
    QString mode = system.value(0).toString().trimmed();
    const QString flag = system.value(1).toString().trimmed();
    if (mode == u"Z")
        mode = QStringLiteral("0");

    const bool passwordMode = mode == u"0";
    const bool pinMode = mode == u"1";
    const bool cardOnlyMode = mode == u"2";
    // The probe's result tells the mode: -3 for PIN, -6 for card alone, -1 for the rest. It
    // returns before any user is read or anything is written.
    if (loginName == u"0") {
        if (pinMode)
            return check_result::NoCardHolder;
        if (cardOnlyMode)
            return check_result::NoCardHolderCardOnly;
        return check_result::UnknownLogin;
    }
    if (!passwordMode && !pinMode && !cardOnlyMode)
        return check_result::UnknownLogin;

    const SqlParams name{{QStringLiteral("name"), loginName.toUpper()}};
    UserRow user;
    if (passwordMode) {
        if (!readUser(db, flag == u"-1" ? signon_sql::PasswordUserWithoutFlag : signon_sql::PasswordUser, name, user))
            return check_result::UnknownLogin;
    } else if (pinMode) {
        if (!readUser(db, signon_sql::PinUser, name, user))
            return check_result::NoCardHolder;
    } else {
        // The card number is bound along with the name, and without a card that was read the query
        // is not even run.
        SqlParams holder = name;
        holder.insert(QStringLiteral("card"), CardNumber.trimmed());
        if (CardNumber.trimmed().isEmpty() || !readUser(db, signon_sql::CardAloneUser, holder, user))
            return check_result::NoCardHolderCardOnly;
        // No password is compared in this mode, so a demand left by an earlier user is cleared.
        g_renewalRequired = false;
        return int(user.number);
    }

    // The hash takes the employee number, so it can be computed only once the user's row is read.
    const QString hash = PasswordHash(user.number, password);
    // A card user without a stored form yet keeps the old scheme even after the system switched
    // to the new one: otherwise the first upgrade would lock out every other card user.
    const bool newScheme = !user.stored.isEmpty() && (passwordMode || flag == u"1");
    // Example: a password user with a stored form is compared by hash even while the flag is "0";
    // a card user in that state still goes by the old value. A user on the new scheme whose hash
    // differs gets no second try with the old password.
    bool matched = newScheme && hash == user.stored;
    bool oldSchemeMatch = false;
    if (pinMode && IsStoredPasswordForm(user.old)) {
        // A PIN set by the password dialog is kept on the card in the stored form.
        matched = matched || hash == user.old;
    } else if (!newScheme && MatchesOldSchemePassword(user.old, password)) {
        matched = oldSchemeMatch = true;
    }
    if (!matched)
        return passwordMode ? check_result::WrongPassword : check_result::WrongPin;

    // Any flag but "1" and "-1" is switched by the first successful check. With "-1" neither the
    // system row nor the user's form is written.
    if (flag != u"-1" && flag != u"1")
        executeAndCommit(db, signon_sql::SwitchOnNewPasswordScheme, code);
    const bool emptyPassword = password.trimmed().isEmpty();
    // An empty password is never upgraded (and never replaced by the login name): the user is
    // sent to set one under the policy instead.
    if (oldSchemeMatch && flag != u"-1" && !emptyPassword) {
        executeAndCommit(db, signon_sql::UpgradePassword,
                         {{QStringLiteral("hash"), hash}, {QStringLiteral("number"), user.number}});
        ShowMsgBox(QStringLiteral("用户") + loginName + QStringLiteral(" 已经启用新密码算法，密码不变。"),
                   QStringLiteral("算法升级"), QMessageBox::Information);
    }
    // Set on each success, so that false also removes what an earlier user left.
    g_renewalRequired = emptyPassword;
    return int(user.number);
}

int LoginSystem(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                const QString &sysCode)
{
    if (!ConnectDatabase(db, password, loginName, caption, sysCode))
        return check_result::NoSystemOrConnection;
    const int result = CheckLogin(db, sysCode, loginName, caption, password);
    // A probe always ends in a negative result, yet its connection is kept for the real check that
    // follows.
    if (result < 0 && loginName != u"0")
        closeMainDatabase(db);
    return result;
}
