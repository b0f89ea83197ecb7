#pragma once
// The voice display of a service window is a program of its own that reads small profile files
// in this program's folder: "VoiceShow.ini" (its settings), "VoiceShowRequest.ini" (what to show
// and say) and "VoiceShowReply.ini" (written by it when it has taken a request). Best effort:
// nothing is reported when the files cannot be exchanged.
#include <QString>

namespace voice_files {
inline const QString Settings = QStringLiteral("VoiceShow.ini");
inline const QString Request = QStringLiteral("VoiceShowRequest.ini");
inline const QString Reply = QStringLiteral("VoiceShowReply.ini");
}  // namespace voice_files

// Hands the voice display a request (the sign-on passes action "0" and no text). Action "0" or
// "Z" also rewrites its settings with the hospital and, for "0", the signed-on login number.
// False when the profile switches the display off (VoiceShow "N"), an earlier request has no
// reply yet (nothing is written then), or a file could not be written.
bool VoiceShowNotify(const QString &action, const QString &text);
