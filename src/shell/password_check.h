#pragma once
// The user and password check of the sign-on, in the three login modes and both password
// schemes.
#include <QString>

class TfrmDB;

// Results besides an employee number (> 0).
namespace check_result {
inline constexpr int UnknownLogin = -1;
inline constexpr int NoSystemOrConnection = -2;
inline constexpr int NoCardHolder = -3;
inline constexpr int WrongPassword = -4;
inline constexpr int WrongPin = -5;
inline constexpr int NoCardHolderCardOnly = -6;
}  // namespace check_result

// Checks `loginName` and `password` on "His_DB" for system `sysCode`: the employee number on
// success, else one of check_result. The login name "0" asks only for the login mode (probe).
int CheckLogin(TfrmDB &db, const QString &sysCode, const QString &loginName, const QString &caption,
               const QString &password);

// ConnectDatabase, then CheckLogin; -2 when the connection fails. When the check gives no
// employee and the login name is not "0", "His_DB" is closed again.
int LoginSystem(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                const QString &sysCode);
