/*
 * Holds a profile file as a list of raw lines, each with its parsed kind, name and value. Reads
 * search the parsed parts; writes change the raw bytes and join them again, so lines that were not
 * touched go back unchanged. load() sets the lines together with the encoding and line-end flags,
 * and parse() and encode() depend on that encoding flag. writeString() loads again before it
 * edits, so the object then also shows what others have written since.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/program_folder.h"

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool hasLineBreak(const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); }

}  // namespace

IniFile::IniFile(const QString &path)
{
    const QFileInfo info(path);
    m_path = fileInFolder(info.absolutePath(), info.fileName());
    // A failure is not reported here: the lines stay empty, reads yield defaults, and m_error
    // keeps the reason.
    load();
}

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

bool IniFile::load()
{
    // Reset first, because load() runs again on the same object. A missing file then counts as an
    // empty UTF-8 file with "\n" line ends.
    m_lines.clear();
    m_utf8 = true;
    m_crlf = false;
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("不能读取文件%1：%2").arg(m_path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    m_utf8 = isValidUtf8(bytes);
    // "\n" is never part of a multi-byte character in UTF-8 or GB18030, so lines can be cut
    // on bytes and each one kept exactly as it was.
    const QList<QByteArray> raws = bytes.split('\n');
    // The first line alone decides the line ends given to new lines: "a\r\nb" splits into "a\r"
    // and "b", so CRLF.
    m_crlf = raws.size() > 1 && raws.first().endsWith('\r');
    m_lines.reserve(size_t(raws.size()));
    // A file ending in "\n" yields a last empty element: "a\n" becomes "a" and "". writeString()
    // inserts before that element.
    for (qsizetype i = 0; i < raws.size(); ++i)
        m_lines.push_back(parse(raws.at(i), i == 0));
    return true;
}

IniFile::Line IniFile::parse(const QByteArray &raw, bool first) const
{
    Line line;
    line.raw = raw;
    // The BOM is dropped only for parsing. It stays in raw and so survives a write; left in the
    // text, it would hide a "[" on the first line.
    const QByteArray bytes = (first && m_utf8 && raw.startsWith(kUtf8Bom)) ? raw.mid(kUtf8Bom.size()) : raw;
    const QString text = (m_utf8 ? QString::fromUtf8(bytes) : fromAnsiBytes(bytes)).trimmed();
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        // The last "]" closes the name, so "[a]b]" is section "a]b". A line with no "]" stays
        // Other and does not end the section above it.
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    // Only the first "=" separates: "a=b=c" is key "a" with value "b=c". A line starting with "="
    // has no name and stays Other.
    if (eq <= 0)
        return line;
    line.name = text.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

QByteArray IniFile::encode(const QString &text) const { return m_utf8 ? text.toUtf8() : toAnsiBytes(text); }

int IniFile::findSection(const QString &section) const
{
    const QString name = section.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Section && line.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const QString name = key.trimmed();
    // The search ends at the next section line, so keys under a later section of the same name are
    // not found. Callers rule out -1 first: it would wrap to index 0 and search the lines above
    // the first section.
    for (size_t i = size_t(sectionLine) + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Key && line.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return defaultValue;
    const int keyLine = findKey(sectionLine, key);
    return keyLine < 0 ? defaultValue : m_lines[size_t(keyLine)].value;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList values;
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return values;
    QStringList seen;
    for (size_t i = size_t(sectionLine) + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
        const Line &line = m_lines[i];
        // Repeated names are skipped to agree with findKey(): "A=1", "a=2", "B=3" gives "1" and
        // "3".
        if (line.kind != Kind::Key || seen.contains(line.name, Qt::CaseInsensitive))
            continue;
        seen << line.name;
        values << line.value;
    }
    return values;
}

std::optional<int> IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const int sectionLine = findSection(section);
    const int keyLine = sectionLine < 0 ? -1 : findKey(sectionLine, key);
    if (keyLine < 0)
        return defaultValue;
    return toInteger(m_lines[size_t(keyLine)].value);
}

std::optional<int> IniFile::toInteger(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype start = (t.startsWith(u'+') || t.startsWith(u'-')) ? 1 : 0;
    if (t.size() <= start)
        return std::nullopt;
    // Only ASCII digits pass, so what is left for toInt() to refuse is overflow, such as
    // "2147483648".
    for (qsizetype i = start; i < t.size(); ++i) {
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_error.clear();
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // A line break or "=" would make the line read back as something else.
    if (sectionName.isEmpty() || keyName.isEmpty() || hasLineBreak(sectionName) || hasLineBreak(keyName)
        || hasLineBreak(value) || keyName.contains(u'=') || keyName.startsWith(u';') || keyName.startsWith(u'[')) {
        m_error = QStringLiteral("不能写入配置项[%1] %2：名称或值无效").arg(sectionName, keyName);
        return false;
    }
    if (!load())
        return false;
    const QString texts[] = {sectionName, keyName, value};
    for (const QString &text : texts) {
        // toAnsiBytes() turns a character it cannot store into "?" without an error, so only the
        // round trip reveals the loss.
        if (!m_utf8 && fromAnsiBytes(toAnsiBytes(text)) != text) {
            m_error = QStringLiteral("“%1”含有文件%2的编码不能保存的字符").arg(text, m_path);
            return false;
        }
    }

    const QByteArray eol = m_crlf ? QByteArrayLiteral("\r") : QByteArray();
    // New lines go in before the final empty element, so the file ends with a line break.
    auto ensureFinalLineBreak = [&] {
        // Afterwards the last element is empty and the line before it carries the file's line end.
        // Without this, an added line could become the unterminated last line.
        if (m_lines.empty() || !m_lines.back().raw.isEmpty()) {
            if (!m_lines.empty() && m_crlf && !m_lines.back().raw.endsWith('\r'))
                m_lines.back().raw += '\r';
            m_lines.push_back({});
        }
    };
    auto newLine = [&](const QByteArray &bytes) { return parse(bytes + eol, false); };

    const QByteArray keyLineBytes = encode(keyName) + '=' + encode(value);
    const int sectionLine = findSection(sectionName);
    const int keyLine = sectionLine < 0 ? -1 : findKey(sectionLine, keyName);
    if (keyLine >= 0) {
        // Keep the key as spelled in the file and the blanks around "="; replace the value.
        Line &line = m_lines[size_t(keyLine)];
        const QByteArray &raw = line.raw;
        // GB18030 has no multi-byte character containing the byte of "=", so this finds the real
        // separator; parse() made the line a key only because it has one.
        qsizetype start = raw.indexOf('=') + 1;
        while (start < raw.size() && (raw.at(start) == ' ' || raw.at(start) == '\t'))
            ++start;
        // "Key = old\r" becomes "Key = new\r". The new line is complete before it is assigned,
        // which matters because raw refers into the line being replaced. Index 0 is parsed as the
        // first line so that its BOM is again left out of the name.
        line = parse(raw.left(start) + encode(value) + (raw.endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray()),
                     keyLine == 0);
    } else if (sectionLine >= 0) {
        ensureFinalLineBreak();
        size_t after = size_t(sectionLine);
        for (size_t i = after + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
            // Going after the last key leaves blank lines and comments at the section's end below
            // the new key. A section without keys gets it right under its header.
            if (m_lines[i].kind == Kind::Key)
                after = i;
        }
        m_lines.insert(m_lines.begin() + qsizetype(after) + 1, newLine(keyLineBytes));
    } else {
        ensureFinalLineBreak();
        auto at = m_lines.end() - 1;
        if (m_lines.size() > 1 && !m_lines[m_lines.size() - 2].raw.trimmed().isEmpty())
            at = m_lines.insert(at, newLine({})) + 1;  // a blank line between sections
        // Each insert may move the vector's storage, so the position is taken from the returned
        // iterator. A new file ends up as "[S]", "K=V", "", which is written as "[S]\nK=V\n".
        at = m_lines.insert(at, newLine('[' + encode(sectionName) + ']')) + 1;
        m_lines.insert(at, newLine(keyLineBytes));
    }

    QByteArray bytes;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            bytes += '\n';
        bytes += m_lines[i].raw;
    }
    // A code-page file is told apart only by bytes that are no UTF-8; when the line replaced held
    // the last of them, every reader would take its remaining text for UTF-8 from then on.
    const bool nonAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    // Pure ASCII is let through, since it reads the same in either encoding. On refusal, load()
    // drops the edit already made in m_lines.
    if (!m_utf8 && nonAscii && isValidUtf8(bytes)) {
        m_error = QStringLiteral("写入后文件%1的编码将无法辨认，未写入配置项[%2] %3").arg(m_path, sectionName, keyName);
        load();
        return false;
    }
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves the old contents in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("不能写入文件%1：%2").arg(m_path, file.errorString());
        load();
        return false;
    }
    return true;
}
