#pragma once
// The login log (XT_XTRZ00), the workstation record (XT_SQIPDZ) and the service-window record
// (BM_CKBM00) of a sign-on, and the sign-off at the end.
#include <QString>

// Writes the login-log row of this sign-on and sets LoginLogNo.
void WriteLoginLog();
// Stamps the sign-off date and time into the row LoginLogNo.
void CloseLoginLog();
// Sign-off at the end of the program: login log, workstation and service window.
void CloseSession();
// The workstation and service-window checks and records of a sign-on; true when it may proceed.
bool CheckMachineAndWindow();
// The first non-loopback IPv4 address of this workstation; `fallback` when there is none.
QString GetLocalIP(const QString &fallback = {});
// True when a running process has this executable file name (case ignored, folder optional).
bool IsProcessRunning(const QString &exeName);
