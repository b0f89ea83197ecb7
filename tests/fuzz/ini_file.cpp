// The profile-file reader and writer on arbitrary file bytes: a write changes its own key and
// nothing else a reader sees, a refused write leaves the file alone. Also the codec settings
// file, which is read through it. Input: file bytes, 0x01, section, 0x01, key, 0x01, value.
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "session/codec_settings_file.h"
#include "session/credential_codecs.h"

namespace {

QString g_path;

void writeFile(const QByteArray &bytes)
{
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile()
{
    QFile file(g_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Section and key names as a reader of the file would meet them (a superset is fine: names
// that are no section or key read as their default).
void collectNames(const QByteArray &bytes, QStringList &sections, QStringList &keys)
{
    const QString text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromAnsiBytes(bytes);
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.lastIndexOf(u']') > 0)
            sections << line.mid(1, line.lastIndexOf(u']') - 1);
        else if (line.indexOf(u'=') > 0)
            keys << line.left(line.indexOf(u'='));
        if (sections.size() > 12 || keys.size() > 24)
            break;
    }
}

bool sameName(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    g_path = dir.filePath(QStringLiteral("Login.INI"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fuzzFields(data, size, 4);
    const QByteArray original = fields.at(0);
    const QString section = QString::fromUtf8(fields.at(1));
    const QString key = QString::fromUtf8(fields.at(2));
    const QString value = QString::fromUtf8(fields.at(3));
    writeFile(original);

    QStringList sections{section};
    QStringList keys{key};
    collectNames(original, sections, keys);
    const QString unset = QStringLiteral("\x01unset");
    QHash<QString, QString> before;
    QHash<QString, QStringList> sectionsBefore;
    {
        const IniFile ini(g_path);
        for (const QString &s : sections) {
            sectionsBefore.insert(s, ini.readSectionValues(s));
            for (const QString &k : keys) {
                before.insert(s + u'\x02' + k, ini.readString(s, k, unset));
                (void)ini.readInteger(s, k, 0);
            }
        }
    }

    IniFile writer(g_path);
    const bool written = writer.writeString(section, key, value);
    const QByteArray after = readFile();
    if (!written) {
        fuzzCheck(after == original, "a refused write changed the file", QString::fromLatin1(original.toHex()),
                  QString::fromLatin1(after.toHex()));
    } else {
        const IniFile ini(g_path);
        fuzzCheck(ini.readString(section, key, unset) == value.trimmed(), "the written value reads back",
                  value.trimmed(), ini.readString(section, key, unset));
        for (const QString &s : sections) {
            for (const QString &k : keys) {
                if (sameName(s, section) && sameName(k, key))
                    continue;
                const QString was = before.value(s + u'\x02' + k);
                const QString now = ini.readString(s, k, unset);
                fuzzCheck(now == was, "another key's value changed", s + u'/' + k + u'=' + was, now);
            }
            if (!sameName(s, section))
                fuzzCheck(ini.readSectionValues(s) == sectionsBefore.value(s), "another section changed", s,
                          ini.readSectionValues(s).join(u'|'));
        }
    }

    // The codec settings file read from the same bytes: applied or refused, never half applied.
    writeFile(original);
    const CodecSettings defaults;
    QString error;
    if (loadCodecSettingsFile(g_path, &error)) {
        const CodecSettings now = codecSettings();
        fuzzCheck(setCodecSettings(now), "the applied regroupings are permutations");
    } else {
        fuzzCheck(codecSettings().credentialKey == defaults.credentialKey && codecSettings().regroup5 == defaults.regroup5,
                  "a refused settings file changed the settings");
    }
    setCodecSettings(defaults);
    return 0;
}
