#pragma once
// The user and password check of the sign-on, in the three login modes and both password
// schemes.
#include <QString>

class TfrmDB;

// Results besides an employee number (0 or more).
namespace check_result {
inline constexpr int UnknownLogin = -1;
inline constexpr int NoSystemOrConnection = -2;
inline constexpr int NoCardHolder = -3;
inline constexpr int WrongPassword = -4;
inline constexpr int WrongPin = -5;
inline constexpr int NoCardHolderCardOnly = -6;
}  // namespace check_result

// A value every program of the family agrees on; a deployment may change it.
struct PasswordCheckSettings {
    // An old-scheme stored value equal to it stands for the empty password and is not decoded.
    QString emptyPasswordMarker = QStringLiteral("wkTRb3nGvoeLxu");
};

const PasswordCheckSettings &passwordCheckSettings();
void setPasswordCheckSettings(const PasswordCheckSettings &settings);

// Checks `loginName` and `password` on "His_DB" for system `sysCode`: the employee number on
// success, else one of check_result. The login name "0" asks only for the login mode (probe).
//  - Card alone ("2") admits only the holder of the card that was read (CardNumber).
//  - A successful old-scheme check writes the user's stored password form (scheme upgrade),
//    except for an empty password: such a user gets none and must set one
//    (passwordRenewalRequired()).
// Throws DbError when the system row cannot be read at all or an update of the upgrade fails
// (the update is rolled back first).
int CheckLogin(TfrmDB &db, const QString &sysCode, const QString &loginName, const QString &caption,
               const QString &password);

// ConnectDatabase, then CheckLogin; -2 when the connection step returns false. When the check
// gives a negative result and the login name is not "0", "His_DB" is closed again.
int LoginSystem(TfrmDB &db, const QString &password, const QString &loginName, const QString &caption,
                const QString &sysCode);

// Set by a successful CheckLogin when the user was admitted with an empty password: the user
// has to set a password under the policy before working (CheckPasswordExpiry asks for it at
// once). Setting a non-empty login password clears it.
bool passwordRenewalRequired();
void setPasswordRenewalRequired(bool required);

// True when `password` matches an old-scheme (profile-coded) stored value. The marker and an
// empty stored value stand for the empty password; both sides are compared trimmed.
bool MatchesOldSchemePassword(const QString &storedValue, const QString &password);
// True when the text has the shape of a stored password form (32 upper-case hex digits).
bool IsStoredPasswordForm(const QString &text);
