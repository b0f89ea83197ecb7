#pragma once
// The two-step connection: the first-login account of "FirstLogin.INI" reads the schema
// password from XT_DBMS00 and registers its session, then the main connection "His_DB" opens as
// the schema user and registers again.
#include <QString>

class TfrmDB;

// The first-login account used when "FirstLogin.INI" or one of its keys is missing. A
// deployment may change it; the role itself may read only the schema password and register
// its session.
struct FirstLoginSettings {
    QString userName = QStringLiteral("his_login");
    QString password = QStringLiteral("lemur");
};

const FirstLoginSettings &firstLoginSettings();
void setFirstLoginSettings(const FirstLoginSettings &settings);

// Connects `db` ("Login", then "His_DB") for `loginName`. True when "His_DB" is open and both
// registrations are written; false when the login name is no active employee ("His_DB" is then
// closed again). Every other failure shows its message (captioned `caption`), ends the program
// (TerminateApplication) and returns false; "His_DB" is closed after every false result. The
// login name "0" only probes: no employee check. A login name holding a character the database
// cannot take (NUL) is refused with its message before anything connects, and false returned
// without ending the program. `password` is not used here (the user check comes after the
// connection). A connected `db` gets ReconnectSession as its reconnector.
// Throws std::runtime_error when a stored credential is not hexadecimal, and DbError when the
// main session cannot be read for its registration.
bool ConnectDatabase(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                     const QString &sysCode);

// Opens "His_DB" of a running session anew after its connection was lost, the way the lock
// dialog does: the two steps for the signed-on LoginName (the probe "0" before a sign-on), with
// both registrations, then the session tag and package_zhcx's value on the new session. Shows
// nothing and ends nothing: returns an empty text, or why it failed (the message that the
// sign-on would have shown).
QString ReconnectSession(TfrmDB &db);

// Opens the second connection "ADOHIS" (or the connection named `connectionName`) as `dbUser`
// on the server alias `serverAlias`, with the password from XT_DBMS00; false on any error
// (nothing is shown).
bool ConnectADO(TfrmDB &db, const QString &serverAlias, const QString &dbUser,
                const QString &connectionName = QStringLiteral("ADOHIS"));

// The schema user as PostgreSQL knows the role and its schema (an unquoted name folds to lower
// case); empty when the text is no plain identifier and so may not be pasted into a statement.
QString schemaRoleName(const QString &userName);
