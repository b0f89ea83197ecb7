#pragma once
// The employee IC card: read through the card-reader library "Brastel.dll" of the program folder
// (or, for some readers and card kinds, through the insurance interface programs), checked
// against the card register IC_YHXX00. Also the reader configuration of the profile's ICK
// section, the 15- to 18-digit id-number conversion and the one-line card-number file.
//
// Without the library no card can be read: every read answers "no card" and says why. Every
// refusal is reported once, through ShowMsgByMode (or a warning box for the card states and a
// card of another hospital); a card number never goes into an error file.
#include <QList>
#include <QString>
#include <QStringList>

// Reader configuration as parsed from the profile: up to four readers.
inline constexpr int MaxCardReaders = 4;
using taICKJ = QStringList;          // reader type of each reader
using taICKL = QStringList;          // card-kind list text of each reader (ICK BRKL)
using taaICKL = QList<QStringList>;  // card-kind codes of each reader, each list ended by "END"

struct CardReaderConfig {
    QList<int> ports;       // one per reader: the reader count
    taICKJ readerTypes;
    taICKL cardKindLists;
    taaICKL cardKindCodes;
    int currentPort = 1;
    QString currentReaderType;
    QStringList currentCardKinds;
    bool loaded = false;

    int readerCount() const { return int(ports.size()); }
};

// The configuration of this workstation; parsed by LoadCardReaderSettings.
CardReaderConfig &CardReaders();

// Values a deployment sets for its readers (none of them is a profile key).
struct CardReaderOptions {
    // The regional one-card reader type, read through the first interface program; empty: none.
    QString oneCardReaderType;
    // The family's legacy combined reader type, replaced by "MW-CPU" when several ports are
    // configured; empty: none.
    QString legacyCombinedReaderType;
    // Hospitals (HospitalId) whose workstations write the card number to "dk.txt".
    QStringList cardFileHospitalIds;
};
CardReaderOptions &cardReaderOptions();

// The card-reader library and its two exports.
namespace card_library {
inline const QString FileName = QStringLiteral("Brastel.dll");
inline constexpr const char *ReadExport = "ICK_DKH";
inline constexpr const char *ErrorTextExport = "ICK_ErrorString";
inline constexpr int BufferChars = 140;  // each output is a text of 140 "0" before a call
}  // namespace card_library

// Read statuses that mean something to this program.
namespace card_status {
inline constexpr int Read = 0;
inline constexpr int NotRegistered = 5;
inline constexpr int Refused = 21;
inline constexpr int NoCard = 24;
}  // namespace card_status

// Reads an employee card (`selector` "0", what every caller passes) and finds its holder in the
// card register. True only for a valid card (state 1) that belongs to an employee; the outputs
// are then the card number, the holder's employee number, the card's KMH000 and its patient id.
// Otherwise the reason has been reported, the outputs and CardNumber/CardInnerNumber are empty,
// and the result is false.
bool ReadLoginCard(const QString &selector, QString &cardNumber, int &employeeNumber, QString &kmh,
                   QString &patientId);

// Reads a card number and finds the card in the register by card and inner number. True when
// found: the outputs are the register's values, the employee number -1 when the card has none,
// the state -1 when it is not a number. Otherwise reported, outputs empty, false.
bool LookupCardUser(const QString &selector, QString &cardNumber, int &employeeNumber, int &state, QString &kmh,
                    QString &patientId);

// Reads a card number into CardNumber and CardInnerNumber; `cardKind` is the kind read. False,
// after its message, when no usable card was read.
bool ReadCardNumber(const QString &selector, QString &cardKind);

// Shows the text of a card state (ZT0000) in a warning box.
void ShowCardState(int state);
QString cardStateText(int state);

// A 15-character resident id number in its 18-character form; empty for any other length or a
// character that is not a digit. The check character "X" is written as a lower-case "x".
QString ConvertIdNo15To18(const QString &idNo15);

// Replaces `fileName` by one line, `text` and a line break, in the Windows code page, readable
// by the owner only. False when it could not be written.
bool SaveTextFile(const QString &text, const QString &fileName);

// ICK COM: port numbers of up to four readers; an entry that is not an integer is port 1.
QList<int> ParsePortList(const QString &text);
// ICK ICKJ (reader types) or ICK BRKL (card-kind lists): the trimmed entries of up to four readers.
QStringList ParseReaderList(const QString &text);
// The card-kind codes of each reader's list: a code of IC_KLDM00 in use, or a group ("ALL",
// "YY-ALL" hospital cards, "YB-ALL" insurance cards) in the table's order. Warns when the first
// two readers get no code at all.
taaICKL ParseCardTypeList(const taICKL &cardKindLists);
// Parses the profile's reader settings into CardReaders(), applying the legacy reader rule.
void LoadCardReaderSettings();
