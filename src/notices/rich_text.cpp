/*
 * Turns a notice body into HTML and inserts it at a text cursor. RtfToHtml picks the path: a body
 * that opens with an RTF header goes through RtfConverter, anything else becomes escaped
 * paragraphs. The converter makes one pass over the bytes with a stack of group states. Text moves
 * from m_bytes through m_run and m_paragraph into m_html, and each stage is emptied into the next
 * when the byte sequence, the format or the paragraph ends. Pending bytes have to be flushed
 * before the format or the group changes, or they would come out in the wrong format.
 */
#include "notices/rich_text.h"

#include <QColor>
#include <QList>
#include <QStringDecoder>
#include <QTextCursor>

namespace {

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;  // 0: the size of the text around it
    int colour = 0;      // index into the colour table; 0 is the automatic colour

    bool operator==(const CharFormat &) const = default;
};

// Copied for the inner group on "{" and dropped on "}", so whatever a group sets ends with it.
struct GroupState {
    CharFormat format;
    int fallbackCount = 1;  // \ucN: characters after \uN that stand in for it
    bool skip = false;      // a destination whose text is not shown
    bool colourTable = false;
};

// Destinations of the documents notices come from whose text is not part of the body.
bool isSkippedDestination(const QByteArray &word)
{
    // Names match exactly, case included. Of a field only the instruction (fldinst) is listed, so
    // the text of its result is still shown.
    static const QList<QByteArray> skipped = {
        "fonttbl", "filetbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl",
        "headerr", "headerf", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "fldinst", "bkmkstart", "bkmkend", "revtbl", "pgdsctbl", "footnote"};
    return skipped.contains(word);
}

QString escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        // HTML folds white space, so a tab becomes fixed spaces to keep its width.
        case u'\t': out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

class RtfConverter {
public:
    // Keeps a reference, not a copy: the bytes must outlive the converter.
    explicit RtfConverter(const QByteArray &rtf) : m_in(rtf) {}

    // Runs once per object, because position, stack and output are not reset. Every branch of the
    // loop moves m_pos forward, so it also ends on malformed input.
    QString convert()
    {
        m_stack.append(GroupState{});
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '{') {
                // In "a{\b b}" the a is flushed here, while the outer state without bold is still
                // on top.
                flushBytes();
                ++m_pos;
                GroupState inner = m_stack.last();
                // A group nested in the colour table inherits skip but not this flag, so its
                // content is dropped instead of being read as colours.
                inner.colourTable = false;
                m_stack.append(inner);
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                flushBytes();
                ++m_pos;
                // The bottom state stays even when there are surplus closing braces, since state()
                // needs an element to return.
                if (m_stack.size() > 1)
                    m_stack.removeLast();
                m_groupStart = false;
                continue;
            }
            if (c == '\\') {
                controlSequence();
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Raw line breaks only lay out the source. They are dropped before the fallback test,
            // so they do not use up a fallback character.
            if (c == '\r' || c == '\n')
                continue;
            // Must come before the skip test, because colortbl sets both flags. In
            // "\colortbl;\red255\green0\blue0;" the first semicolon stores an invalid colour at
            // index 0 and the second stores red at index 1, which \cf1 then picks.
            if (state().colourTable) {
                if (c == ';') {
                    m_colours.append(m_pendingColour);
                    m_pendingColour = QColor();
                }
                continue;
            }
            if (state().skip)
                continue;
            if (m_fallbackLeft > 0) {
                --m_fallbackLeft;
                continue;
            }
            m_bytes.append(c);
        }
        flushBytes();
        endParagraph(false);
        return m_html;
    }

private:
    GroupState &state() { return m_stack.last(); }

    void controlSequence()
    {
        ++m_pos;  // the backslash
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!isLetter(c)) {
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasNumber = false;
        int number = 0;
        const qsizetype numberStart = m_pos;
        if (m_pos < m_in.size() && (m_in[m_pos] == '-' || isDigit(m_in[m_pos]))) {
            ++m_pos;
            while (m_pos < m_in.size() && isDigit(m_in[m_pos]))
                ++m_pos;
            // A number too large for int leaves hasNumber false and number 0, so the word acts as
            // if it had none.
            number = m_in.mid(numberStart, m_pos - numberStart).toInt(&hasNumber);
        }
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;  // the delimiter belongs to the control word
        // Read before the flag is cleared: controlWord needs to know whether this word opened its
        // group.
        const bool atGroupStart = m_groupStart;
        m_groupStart = false;
        controlWord(word, hasNumber, number, atGroupStart);
    }

    void controlSymbol(char c)
    {
        ++m_pos;
        m_groupStart = false;
        if (c == '\'') {
            // At the end of the input mid() returns fewer than two bytes. Advancing by its real
            // size keeps m_pos inside the data.
            const QByteArray hex = m_in.mid(m_pos, 2);
            m_pos += hex.size();
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok || state().skip || state().colourTable)
                return;
            if (m_fallbackLeft > 0) {
                --m_fallbackLeft;
                return;
            }
            // The byte waits in m_bytes instead of being decoded alone: \'d6\'d0 collects D6 D0,
            // which flushBytes turns into the single character 中.
            m_bytes.append(char(byte));
            return;
        }
        if (c == '*') {
            state().skip = true;  // an ignorable destination: nothing of it is shown
            return;
        }
        if (state().skip)
            return;
        switch (c) {
        case '\\': case '{': case '}': text(QString(QChar::fromLatin1(c))); break;
        case '~': text(QString(QChar(0x00A0))); break;
        case '_': text(QString(QChar(0x2011))); break;
        // With CR LF after the backslash, CR ends the paragraph and convert() drops the LF, so
        // only one paragraph results.
        case '\r': case '\n': paragraph(); break;  // "\" before a line break is \par
        default: break;                            // \- optional hyphen and the like
        }
    }

    void controlWord(const QByteArray &word, bool hasNumber, int number, bool atGroupStart)
    {
        GroupState &s = state();
        if (atGroupStart && isSkippedDestination(word)) {
            s.skip = true;
            return;
        }
        if (word == "colortbl") {
            s.colourTable = true;
            s.skip = true;
            m_colours.clear();
            m_pendingColour = QColor();
            return;
        }
        if (s.colourTable) {
            // The first control word of an entry makes it black, and the components then replace
            // the zeros. An entry without any word stays invalid, which styleOf treats as no
            // colour.
            if (!m_pendingColour.isValid())
                m_pendingColour = QColor(0, 0, 0);
            if (word == "red")
                m_pendingColour.setRed(qBound(0, number, 255));
            else if (word == "green")
                m_pendingColour.setGreen(qBound(0, number, 255));
            else if (word == "blue")
                m_pendingColour.setBlue(qBound(0, number, 255));
            return;
        }
        if (word == "uc") {
            s.fallbackCount = qMax(0, number);
            return;
        }
        if (s.skip)
            return;
        // "\b" and "\b1" switch bold on, "\b0" switches it off.
        const bool on = !hasNumber || number != 0;
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            flushBytes();
            // Written without a format, so an open span is closed before the break and a new one
            // starts after it.
            appendRun(QStringLiteral("<br />"), false);
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "u" && hasNumber) {
            text(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
            m_fallbackLeft = s.fallbackCount;
        } else if (word == "b") {
            setFormat([on](CharFormat &f) { f.bold = on; });
        } else if (word == "i") {
            setFormat([on](CharFormat &f) { f.italic = on; });
        } else if (word == "ul") {
            setFormat([on](CharFormat &f) { f.underline = on; });
        } else if (word == "ulnone") {
            setFormat([](CharFormat &f) { f.underline = false; });
        } else if (word == "fs") {
            setFormat([number, hasNumber](CharFormat &f) { f.halfPoints = hasNumber ? qMax(0, number) : 0; });
        } else if (word == "cf") {
            setFormat([number](CharFormat &f) { f.colour = qMax(0, number); });
        } else if (word == "plain") {
            setFormat([](CharFormat &f) { f = CharFormat{}; });
        } else if (word == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            text(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            text(QString(QChar(0x2022)));
        } else if (word == "lquote" || word == "rquote") {
            text(QString(QChar(word == "lquote" ? 0x2018 : 0x2019)));
        } else if (word == "ldblquote" || word == "rdblquote") {
            text(QString(QChar(word == "ldblquote" ? 0x201C : 0x201D)));
        }
    }

    template <typename Change>
    void setFormat(Change change)
    {
        // Text collected so far still belongs to the old format.
        flushBytes();
        change(state().format);
    }

    // Bytes of the code page collected from \'hh and plain text, decoded as one piece so that a
    // two-byte character split over two escapes comes out whole.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        QStringDecoder decoder("GB18030");
        const QString decoded = decoder.decode(m_bytes);
        // Cleared before text() is called, because text() calls flushBytes again and would
        // otherwise recurse without end.
        m_bytes.clear();
        text(decoded);
    }

    void text(const QString &t)
    {
        if (state().skip || t.isEmpty())
            return;
        flushBytes();  // bytes collected before this text come first
        appendRun(escapeHtml(t), true);
    }

    void appendRun(const QString &html, bool formatted)
    {
        const CharFormat f = formatted ? state().format : CharFormat{};
        // Pieces with an equal format share one run, and so one span.
        if (m_runOpen && !(f == m_runFormat))
            closeRun();
        if (!m_runOpen) {
            m_runFormat = f;
            m_runOpen = true;
            m_run.clear();
        }
        m_run += html;
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        const QString style = styleOf(m_runFormat);
        // The two-argument arg() fills both places in one pass, so a "%1" or "%2" in the notice
        // text is left as it is.
        m_paragraph += style.isEmpty() ? m_run : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, m_run);
        m_run.clear();
        m_runOpen = false;
    }

    QString styleOf(const CharFormat &f) const
    {
        QStringList parts;
        if (f.bold)
            parts << QStringLiteral("font-weight:bold");
        if (f.italic)
            parts << QStringLiteral("font-style:italic");
        if (f.underline)
            parts << QStringLiteral("text-decoration:underline");
        if (f.halfPoints > 0) {
            // 24 half points give 12pt. 21 divides to 10 with a remainder, giving 10.5pt.
            parts << (f.halfPoints % 2 == 0 ? QStringLiteral("font-size:%1pt").arg(f.halfPoints / 2)
                                            : QStringLiteral("font-size:%1.5pt").arg(f.halfPoints / 2));
        }
        // The colour is looked up when the run closes, so the table has to come before the text.
        // Index 0, an index beyond the table and an automatic entry give no colour.
        if (f.colour > 0 && f.colour < m_colours.size() && m_colours[f.colour].isValid())
            parts << QStringLiteral("color:%1").arg(m_colours[f.colour].name());
        return parts.join(u';');
    }

    void paragraph()
    {
        flushBytes();
        endParagraph(true);
    }

    // Closes the paragraph; the text after the last \par becomes one only when it holds something.
    void endParagraph(bool always)
    {
        // Moves the last run into m_paragraph, which the test below would otherwise find empty.
        closeRun();
        if (always || !m_paragraph.isEmpty())
            m_html += QStringLiteral("<p>%1</p>").arg(m_paragraph);
        m_paragraph.clear();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    bool m_groupStart = false;
    int m_fallbackLeft = 0;
    QByteArray m_bytes;
    QList<QColor> m_colours;
    QColor m_pendingColour;
    QString m_html;
    QString m_paragraph;
    QString m_run;
    CharFormat m_runFormat;
    bool m_runOpen = false;
};

QString plainTextHtml(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The assignment to QString carries out the decoding, so hasError() is meaningful only after
    // it.
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        text = gb.decode(body);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString html;
    // A line break at the very end yields one more, empty paragraph.
    for (const QString &line : text.split(u'\n'))
        html += QStringLiteral("<p>%1</p>").arg(escapeHtml(line));
    return html;
}

}  // namespace

QString RtfToHtml(const QByteArray &rtf)
{
    if (rtf.isEmpty())
        return {};
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return plainTextHtml(rtf);
    return RtfConverter(rtf).convert();
}

void InsertRichBody(QTextCursor &cursor, const QByteArray &rtf)
{
    const QString html = RtfToHtml(rtf);
    if (html.isEmpty())
        return;
    // insertHtml leaves the cursor in the last format of the body. The saved format is put back so
    // that text inserted next looks like the text before.
    const QTextCharFormat around = cursor.charFormat();
    cursor.insertBlock();
    cursor.insertHtml(html);
    cursor.setCharFormat(around);
}
