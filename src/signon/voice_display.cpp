/*
 * Passes requests to a separate display program through files in the program folder. A call first
 * makes sure that the previous request was answered, clears that exchange, rewrites the settings
 * for two of the actions and writes the new request last. The files are the only state kept
 * between calls.
 */
#include "signon/voice_display.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "session/login_profile.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"

namespace {

// The display is a Windows program: its files are in the Windows code page with CRLF lines.
bool writeLines(const QString &path, const QStringList &lines)
{
    // QSaveFile puts the finished file in place on commit, so the display does not find a
    // half-written one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toAnsiBytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

bool VoiceShowNotify(const QString &action, const QString &text)
{
    if (Profile().voiceShow == u"N")
        return false;
    const QString folder = programFolder();
    const QString request = fileInFolder(folder, voice_files::Request);
    if (QFileInfo::exists(request)) {
        const QString reply = fileInFolder(folder, voice_files::Reply);
        if (!QFileInfo::exists(reply))
            return false;  // the display has not taken the earlier request yet
        // The request is deleted before the reply: a request left without its reply would look
        // pending to later calls, and they would return false.
        QFile::remove(request);
        QFile::remove(reply);
    }

    const QString act = action.trimmed();
    if (act == u"0" || act == u"Z") {
        const QString settings = fileInFolder(folder, voice_files::Settings);
        QString port;
        // Replaced whole: only the port survives of the old settings.
        if (QFileInfo::exists(settings))
            port = IniFile(settings).readString(QStringLiteral("MAIN"), QStringLiteral("comport"), QStringLiteral("1"));
        QStringList lines{QStringLiteral("[MAIN]"), QStringLiteral("comport=") + port,
                          QStringLiteral("HOSPITAL=") + HospitalShortName.trimmed()};
        if (act == u"0")
            lines << QStringLiteral("UserNo=") + LoginName.trimmed();
        // Settings are written before the request, so they are in place when the display reads it;
        // if they fail, no request is sent.
        if (!writeLines(settings, lines))
            return false;
    }
    return writeLines(request, {QStringLiteral("[Request]"), QStringLiteral("Act=") + act,
                                QStringLiteral("OutString=") + text.trimmed()});
}
