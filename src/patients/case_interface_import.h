#pragma once
// The case-record interface: the outside library "Quellbar.dll", which writes the interface file
// of a case number when asked through its entry BAREQUEST, and the reading of that file into
// TBaInterface. The home page's F10 (Tfm_BAXX::ImportInterfaceFile) drives them.
//
// The library's entry, as every copy of it exports it:
//
//     void BAREQUEST(char *answer, const char *request);
//
// Both point at 256-byte areas holding a length-prefixed text: a first byte with the length n
// (0 to 255), then n bytes in the Windows code page (GB18030). The request is the case number;
// the answer is "2" once the interface file is written, anything else while it is not.
#include <QByteArray>
#include <QString>

#include <array>

#include "patients/case_record_state.h"

namespace ba_interface {
inline const QString LibraryFile = QStringLiteral("Quellbar.dll");
inline constexpr char Entry[] = "BAREQUEST";
// "bapath.ini" in the program folder: [path] SavePath, the folder of the interface files.
inline const QString PathFile = QStringLiteral("bapath.ini");
inline const QString PathSection = QStringLiteral("path");
inline const QString PathKey = QStringLiteral("SavePath");
inline const QString Section = QStringLiteral("BAREQUEST");
inline constexpr int AreaBytes = 256;
// The wait for the file: one call a tick, at most this many ticks.
inline constexpr int MaxTicks = 4;
inline const QString FileReady = QStringLiteral("2");
// What the program answers itself when the library or its entry cannot be found.
inline const QString NotCalled = QStringLiteral("1");

// The keys of TBaInterface in its order; the amounts from FirstAmount on default to "0", the
// others to "".
const std::array<const char *, 41> &Keys();
inline constexpr int FirstAmount = 23;
// Where the keys lie in TBaInterface.
inline constexpr int InpatientNumber = 2;     // ZYH000
inline constexpr int BirthDate = 5;           // BRCSRQ
inline constexpr int AdmissionDate = 19;      // RYRQ00
inline constexpr int DischargeDate = 21;      // CYRQ00
}  // namespace ba_interface

// The 256-byte area holding `text` length-prefixed: at most 255 code-page bytes, cut between
// characters, the rest of the area zero.
QByteArray LengthPrefixedArea(const QString &text);
// The text of a length-prefixed area; a length beyond the area's end is cut at it.
QString LengthPrefixedText(const QByteArray &area);

enum class BaRequestCall { Answered, NoLibrary, NoEntry };
// Loads the library by its exact path in the program folder, calls BAREQUEST once with the
// request and frees it again. `answer` is the library's answer, or "1" when the library or its
// entry is missing.
BaRequestCall CallBaRequest(const QString &request, QString &answer);

// A case number that may become part of a file name: not empty, only ASCII letters, digits, "-"
// and "_".
bool IsSafeCaseNumber(const QString &caseNumber);
// An interface date as the program's short date form "YYYY.MM.DD": "YYYYMMDD", "YYYY-MM-DD" and
// "YYYY.MM.DD" are taken (trimmed); an empty text stays empty, any other text stays as it is
// (and is refused when the page is filled).
QString ConvertInterfaceDate(const QString &text);

// The folder of the interface files as "bapath.ini" names it (a relative one within the program
// folder), ending in "/"; empty when the file or its key is missing or empty.
QString InterfaceFolder();
// The interface file of a (safe) case number in the folder: "BA" + number + ".INI", the name
// found without regard to case.
QString InterfaceFilePath(const QString &folder, const QString &caseNumber);
// True when `path` is a file of `folder` itself, not a link leading elsewhere.
bool LiesInFolder(const QString &path, const QString &folder);
// The 41 values of the file's section BAREQUEST (missing keys take their defaults; a missing
// file gives all defaults), the three dates converted.
TBaInterface ReadInterfaceFile(const QString &path);
