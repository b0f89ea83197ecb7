#pragma once
// Password change, confirmation and expiry, under the password policy.
#include <QString>

// Opens the password-change dialog (main window menu).
void ShowChangePassword();
// 1 when the password is still valid or was renewed; 0 when the user left without renewing it.
int CheckPasswordExpiry();
// Opens the confirmation dialog; mode 1 shows the page for setting a new password.
void ShowConfirmPassword(int mode);
