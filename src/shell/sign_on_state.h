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
extern bool LoginAccepted;  // set by the sign-on dialog when a sign-on is accepted
extern QString CurUserId;   // employee number of the signed-on user
extern QString CurDeptHospitalId;  // hospital id of the department signed on to
