#pragma once
// Program and database version checks of the sign-on.
#include <QString>

// The version of this program.
inline const QString ProgramVersion = QStringLiteral("05.00.180216");

#include "data_module.h"

// First column of the first row as text; empty without a row; "-1" when the statement fails.
QString QueryFirstValue(const QString &sql, const SqlParams &params = {});
// The n-th field of a text split at a one-character delimiter (see the sign-on's rules).
QString GetDelimitedToken(const QString &text, QChar delimiter, int n);
// End the program (TerminateApplication) on a mismatch; true when the versions fit.
bool CheckDatabaseVersion();
bool CheckSoftwareVersion();
