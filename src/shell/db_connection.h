#pragma once
// The two-step connection: the first-login account of "FirstLogin.INI" reads the schema
// password from XT_DBMS00 and registers its session, then the main connection "His_DB" opens as
// the schema user and registers again.
#include <QString>

class TfrmDB;

// Connects `db` ("Login", then "His_DB") for `loginName`. True when "His_DB" is open and both
// registrations are written; false when the login name is no active employee ("His_DB" is then
// closed again). Every other failure shows its message (captioned `caption`), ends the program
// (TerminateApplication) and returns false. The login name "0" only probes: no employee check.
bool ConnectDatabase(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                     const QString &sysCode);

// Opens the second connection "ADOHIS" as `dbUser` on the server alias `serverAlias`, with the
// password from XT_DBMS00; false on any error (nothing is shown).
bool ConnectADO(TfrmDB &db, const QString &serverAlias, const QString &dbUser);
