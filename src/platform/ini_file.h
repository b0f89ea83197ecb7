#pragma once
// A profile file ("Login.INI", "FirstLogin.INI", ...) read and written the way the Windows
// profile functions do, which the Windows programs sharing these files rely on and QSettings
// does not do: section and key names match without regard to case, the first occurrence of a
// section or key wins, values are trimmed and otherwise taken as they stand (no quotes,
// escapes or lists: "1,2,3" and "..\MZCFFY" stay one text), lines starting with ";" are
// comments. A file that is valid UTF-8 is read as UTF-8 (a BOM is dropped), any other file as
// the Windows code page.
//
// A write changes the one line of its key and keeps every other byte of the file, in the
// file's own encoding, and replaces the file atomically.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class IniFile {
public:
    // The file's name is found without regard to case in its folder. A missing or unreadable
    // file reads as empty: every key yields its default.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;

    // The trimmed value of the key's first line in the first section of that name; the
    // default when there is none. A key that is present with an empty value gives "".
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The key's value as an integer, the default when the key is missing, and nothing when the
    // value is there but not an integer (also when it is empty).
    std::optional<int> readInteger(const QString &section, const QString &key, int defaultValue) const;
    // The trimmed values of the section's keys in the file's order, one for each key name (its
    // first line, as readString gives it); empty when there is no such section.
    QStringList readSectionValues(const QString &section) const;

    // Sets the key: its line is rewritten in place, a missing key is added at the end of its
    // section, a missing section at the end of the file, a missing file is created. The file
    // is read again first, so changes others made since are kept. False, with errorString(),
    // when it cannot be written or the text cannot be stored in the file's encoding.
    bool writeString(const QString &section, const QString &key, const QString &value);
    QString errorString() const { return m_error; }

    // A decimal integer with an optional sign, blanks around it allowed; nothing for any
    // other text, an empty one, or one out of range.
    static std::optional<int> toInteger(const QString &text);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;  // as in the file, without "\n" (a "\r" of a CRLF file stays)
        Kind kind = Kind::Other;
        QString name;    // section or key name, trimmed
        QString value;   // key value, trimmed
    };

    bool load();
    Line parse(const QByteArray &raw, bool first) const;
    QByteArray encode(const QString &text) const;
    int findSection(const QString &section) const;
    // Index of the key's line within the section starting at `sectionLine`, or -1.
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QString m_error;
    std::vector<Line> m_lines;
    bool m_utf8 = true;  // an ASCII-only or new file counts as UTF-8
    bool m_crlf = false;
};
