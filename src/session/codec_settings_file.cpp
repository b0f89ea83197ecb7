/*
 * Reads the [CODEC] section of a settings file and applies it as one unit. Values are gathered in
 * a copy of the current settings, and setCodecSettings takes that copy over only after the lists
 * have parsed and proved to be permutations.
 */
#include "session/codec_settings_file.h"

#include <QFileInfo>

#include "session/credential_codecs.h"
#include "platform/ini_file.h"

namespace {

// An empty text leaves `out` alone and counts as success. A failure can leave `out` half filled,
// so callers pass a scratch copy.
template <std::size_t N>
bool readPermutation(const IniFile &ini, const char *key, std::array<int, N> &out)
{
    const QString text = ini.readString(QStringLiteral("CODEC"), QLatin1String(key));
    if (text.isEmpty())
        return true;
    const QStringList parts = text.split(u',');
    if (parts.size() != qsizetype(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<int> v = IniFile::toInteger(parts.at(qsizetype(i)));
        if (!v)
            return false;
        out[i] = *v;
    }
    return true;
}

}  // namespace

bool loadCodecSettingsFile(const QString &path, QString *error)
{
    IniFile ini(path);
    if (!ini.exists())
        return true;
    CodecSettings s = codecSettings();
    const QString section = QStringLiteral("CODEC");
    s.credentialKey = ini.readString(section, QStringLiteral("CredentialKey"), s.credentialKey);
    s.profileKey = ini.readString(section, QStringLiteral("ProfileKey"), s.profileKey);
    s.emptyPasswordText = ini.readString(section, QStringLiteral("EmptyPasswordText"), s.emptyPasswordText);
    const bool listsOk = readPermutation(ini, "Regroup5", s.regroup5) && readPermutation(ini, "Regroup4", s.regroup4)
                         && readPermutation(ini, "Regroup3", s.regroup3);
    // Parsing checks just the count and the integers: 0,0,1 gets through it and is refused by
    // setCodecSettings.
    if (!listsOk || !setCodecSettings(s)) {
        if (error)
            *error = QStringLiteral("%1 中 [CODEC] 的重排设置无效，已使用默认设置").arg(QFileInfo(ini.path()).fileName());
        return false;
    }
    return true;
}
