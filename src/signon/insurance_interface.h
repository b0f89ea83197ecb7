#pragma once
// The medical-insurance interface programs ("Ostrel.EXE" of the profile's YBJK section,
// "Faldun.EXE" of TLJK) own some card readers. They are never called: this program writes a
// request file "Request.txt" into the program's folder (YBJK/TLJK DIR) and reads the reply
// "reply.txt" that the program writes there. Both files are in the Windows code page; each name
// is found without regard to case in its folder. A folder that is not absolute is not used.
//
// Waiting for a reply runs a local event loop (no user input, a busy cursor), so the windows
// keep painting while the interface program works.
#include <QString>

// Presence of the two programs as DetectCardInterface last found it.
struct CardInterfacePresence {
    bool first = false;   // YBJK
    bool second = false;  // TLJK
};
CardInterfacePresence &cardInterfacePresence();

// How long WaitInterfaceReply waits: `firstMs`, then up to `polls` times `pollMs`.
struct InterfaceWaitTiming {
    int firstMs = 600;
    int pollMs = 200;
    int polls = 100;
};
InterfaceWaitTiming &interfaceWaitTiming();

namespace interface_files {
inline const QString Request = QStringLiteral("Request.txt");
inline const QString Reply = QStringLiteral("reply.txt");
}  // namespace interface_files

// Looks for running processes with the file names of YBJK EXE and TLJK EXE and sets the
// presence flags. True when either runs. (The Windows program also looked for the first
// program's window class; there are no such windows here.)
bool DetectCardInterface();

// Exchanges a request with the interface programs found present. Modes: "0" asks them to
// release the reader (succeeds, with CardViaInterface false, also when nobody answers), "1"
// reads a one-card card, "2" an insurance card (its number), "3" an insurance card (the holder's
// id number as `cardNumber`, the card number as `innerNumber`). Failures of modes 1 to 3 are
// shown as warnings; `refused` tells that the program answered "valid0=FALSE".
bool ReadInsuranceCard(const QString &mode, QString &cardNumber, QString &innerNumber, bool *refused = nullptr);

// Waits until a configured folder holds a reply and no longer its request, or the time is up.
// Always true: the caller reads whatever reply there is.
bool WaitInterfaceReply();
