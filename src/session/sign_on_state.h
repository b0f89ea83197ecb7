#pragma once
// The start-up globals and the sign-on state that every screen reads. Set by start-up, the
// profile reader, the sign-on and the main window; changed only when a user signs on again.
#include <QString>

// --- start-up globals ---------------------------------------------------------------
inline const QString AppTitle = QStringLiteral("Quorvane");
extern QString SysCode;         // the program's system code in the shared schema: "B"
extern QString TemplateFolder;  // working folder for templates and fetched case documents

void InitSystemGlobals();

// --- sign-on -------------------------------------------------------------------------
extern bool LoginAccepted;       // set by the sign-on dialog when a sign-on is accepted
extern QString LoginMode;        // "0" password, "1" card with PIN, "2" card alone ("IC": change the card PIN)
extern QString LoginName;        // upper-cased login number as typed
extern QString CurPassword;      // the password of the sign-on; never logged, shown or stored in clear
extern QString CurUserId;        // employee number of the signed-on user
extern QString CurUserName;
extern QString CurLoginNo;       // the user's login number (BM_YGBM00.XKH000)
extern QString CurDeptNo;        // department signed on to
extern QString CurDeptName;
extern QString CurDeptHospitalId;  // hospital id of that department
// The department's hospital or none, as a condition on YYID00 (HospitalFilterA: on "a.YYID00");
// kept for readers of the hospital filter; the parameter store binds the id.
extern QString HospitalFilter;
extern QString HospitalFilterA;
// Sets HospitalFilter and HospitalFilterA from CurDeptHospitalId.
void SetHospitalFilters();
extern QString HospitalId;
extern QString HospitalName;
extern QString HospitalShortName;

// --- the database session -------------------------------------------------------------
extern QString DbServerName;     // server alias (libpq service name) in use
extern QString DbUserName;       // schema user
extern QString DbInstanceName;   // the database's name
extern QString DbHostName;       // the database server's address
extern QString OraSessionId;     // the session's backend process id
extern QString SessionTag;       // the backend process id, at least four digits: keys scratch rows
extern QString LocalHostName;    // this workstation's host name
extern QString LocalIP;          // this workstation's address (first non-loopback IPv4)
extern QString MachineNo;        // workstation number from XT_SQIPDZ
extern QString LoginLogNo;       // the login-log row of this sign-on (XT_XTRZ00.LSH000)

// --- versions ----------------------------------------------------------------------------
extern QString SystemVersion;    // the version recorded for this system
extern QString TestBuildFlag;    // "Y" on a test build (profile OTHER CSBB)

// --- card results -----------------------------------------------------------------------
extern QString CardNumber;
extern QString CardInnerNumber;
extern bool CardViaInterface;

// The program was told to end (a sign-on or version check failed for good). Dialogs close
// when they see it, and start-up goes no further.
void TerminateApplication();
bool ApplicationTerminated();
void ResetTermination();  // tests: a fresh start
