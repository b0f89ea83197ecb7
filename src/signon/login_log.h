#pragma once
// The login log (XT_XTRZ00), the workstation record (XT_SQIPDZ) and the service-window record
// (BM_CKBM00) of a sign-on, and the sign-off at the end.
#include <QString>

// The service window this workstation serves for the session. It survives a switch of user
// and is the previous window of the next check.
struct ServiceWindow {
    QString number;                        // CKBH00; empty: no window
    QString name;                          // CKMC00
    QString state = QStringLiteral("3");   // ZT0000: "0" in use, "2" signed off, "3" no window
    bool exists() const { return !number.isEmpty(); }
};

ServiceWindow &CurrentWindow();

// Writes the login-log row of this sign-on and sets OraSessionId, LoginLogNo, CurDeptHospitalId,
// HospitalFilter and HospitalFilterA. A failure is shown and ends the program (TerminateApplication).
void WriteLoginLog();
// Stamps the sign-off date and time into the row LoginLogNo.
void CloseLoginLog();
// Sign-off at the end of the program: login log, workstation and service window.
void CloseSession();
// The workstation and service-window checks and records of a sign-on; true when it may proceed.
// Sets LocalIP and MachineNo. Refuses, with a message, an unregistered workstation where only
// registered ones may sign on, and also when the registration cannot be read.
bool CheckMachineAndWindow();
