#pragma once
// The three credential formats of the sign-on, shared with the other programs of the family
// (which write most of the stored values), so every byte of them is fixed:
//
//  - the profile-coded text of the old password scheme (old passwords and PINs, the old
//    database password): regrouped Base64 of the text with the scrambler key added;
//  - the credential format, head "====" body "++++": a short key enciphered with the credential
//    key, and a text of up to 24 bytes enciphered in chunks of 8 with a key derived from it
//    ("FirstLogin.INI", the new database password, AUTOPASS, update-share passwords);
//  - the stored password form: 32 upper-case hexadecimal digits, the MD5 of the credential
//    format of the password keyed with the employee number.
//
// Texts become bytes in the Windows code page (toAnsiBytes); lengths are counted in those bytes.
// The routines are pure functions of their arguments and the codec settings.
#include <QByteArray>
#include <QString>

#include <array>

// Values every program sharing the data must agree on. A deployment may change them; nothing
// else in the program repeats them.
struct CodecSettings {
    QString credentialKey = QStringLiteral("PolkaRun742%^&");  // the cipher uses its first 8 bytes
    QString profileKey = QStringLiteral("Quintale");           // bytes 1 to 7 are used
    QString emptyPasswordText = QStringLiteral("5173829046");  // profile-coded stand-in for ""

    // Regrouping of the profile-coded text: position i of a stored group holds character
    // regroupN[i] of the unshuffled group. Each must be a permutation of 0..N-1.
    std::array<int, 5> regroup5{3, 0, 4, 1, 2};
    std::array<int, 4> regroup4{2, 0, 3, 1};
    std::array<int, 3> regroup3{2, 0, 1};
};

const CodecSettings &codecSettings();
// False, and nothing changes, when a regrouping is not a permutation.
bool setCodecSettings(const CodecSettings &settings);

struct Credential {
    QString key;
    QString text;
};

// The credential format of the trimmed key and the trimmed text (cut to 24 bytes and trimmed
// again); the empty text when the trimmed key is longer than 8 bytes.
QString EncryptPassword(const QString &key, const QString &text);
// Throws std::runtime_error("Error: not a Hex String") for a head or body that is not hexadecimal.
// A text without "====" followed by "++++" is never written by EncryptPassword; it gives an
// empty key and text.
Credential DecryptPassword(const QString &credentialText);
// The stored password form, keyed with employeeNumber mod 100000000.
QString PasswordHash(qint64 employeeNumber, const QString &password);

// Decodes a profile-coded text; the empty-password text decodes to the empty text.
QString DecodeProfileText(const QString &codedText);
// The inverse, for writing old-scheme values (an empty text is stored as the empty-password text).
QString EncodeProfileText(const QString &plainText);

// The steps of DecodeProfileText.
QByteArray UnshuffleGroups(const QByteArray &text);
// Base64 as the family reads it: missing "=" padding is tolerated, and any character outside
// "A"-"Z", "a"-"z", "0"-"9" and "+" counts as 63.
QByteArray DecodeBase64(const QByteArray &text);
QByteArray SubtractProfileKey(const QByteArray &bytes);
