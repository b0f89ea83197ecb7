#pragma once
// Program and database version checks of the sign-on, and what the automatic sign-on of the
// profile hands to the sign-on dialog.
#include <QString>
#include <QStringList>

#include "data/data_module.h"

// The version of this program: major, minor and the build date (yymmdd).
inline const QString ProgramVersion = QStringLiteral("05.00.180216");
// Version labels of older systems of the family that this program still runs against.
inline const QStringList LegacyVersionLabels = {QStringLiteral("3.0版"), QStringLiteral("3.1版"),
                                                QStringLiteral("5.0版"), QStringLiteral("7.0版")};
// Printed in the version error text, so support can tell which build refused to run.
inline const QString VersionTesterMark = QStringLiteral("4");

// First column of the first row as text; empty without a row; "-1" when the statement fails.
QString QueryFirstValue(const QString &sql, const SqlParams &params = {});

// The n-th field (from 1) of the trimmed text split at `delimiter`; when the text has fewer
// fields, the last one; an empty text gives an empty result.
QString GetDelimitedToken(const QString &text, QChar delimiter, int n);

// A version cut before its first "-" and reduced to its first three "."-separated fields.
QString NormalizeVersion(const QString &version);

// The database version (XT_DBMS00.DBBB00) must have this program's major and minor version and
// a build no older than its own. On a mismatch: the message, the program ends
// (TerminateApplication) and the result is false.
bool CheckDatabaseVersion();

// CheckDatabaseVersion, then this system's row of XT_YYXT00: its version (SystemVersion) must
// be this program's, unless the build is a test build (TestBuildFlag "Y") or the row carries a
// legacy label (TestBuildFlag becomes "Z"). A mismatch is written to "error<yyyyMMddhhmmss>.log"
// in the current folder (the program folder when that cannot be written), shown, and ends the
// program; the result is then false. `allowedDeptKinds` receives the row's department kinds.
bool CheckSoftwareVersion(QString *allowedDeptKinds = nullptr);

// The profile's automatic sign-on (LOGIN AUTOLOGIN "Y"): the login number and the password
// decoded from AUTOPASS. The password lives only in memory.
struct AutoSignOn {
    bool enabled = false;
    QString loginNumber;
    QString password;
};
AutoSignOn automaticSignOn();
