/*
 * Converts text between QString and a code page, through iconv and one process-wide codec name
 * that is looked up at each call. UTF-8 is the other side of both conversions, so QString itself
 * never meets iconv. File contents are tested as UTF-8 first and go through the code page only
 * when that test fails. The two byte-count functions work by rule alone, so their results do not
 * depend on the codec set.
 */
#include "platform/ansi_text.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>

namespace {

QByteArray g_codec = QByteArrayLiteral("GB18030");

size_t utf8SequenceLength(uchar lead)
{
    // 0xE4 gives 3; a stray continuation byte such as 0x80 gives 1, so skipping by this length
    // moves forward even there.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

QByteArray convert(const QByteArray &from, const char *fromCode, const char *toCode)
{
    const bool fromUtf8 = qstrcmp(fromCode, "UTF-8") == 0;
    if (from.isEmpty())
        return {};
    iconv_t cd = iconv_open(toCode, fromCode);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(from.size() * 4 + 8, Qt::Uninitialized);
    char *in = const_cast<char *>(from.constData());
    size_t inLeft = size_t(from.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // iconv moves both pointers and both counts itself, so after an error the loop resumes
        // exactly at the offending input.
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1))
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // Replace one undecodable character (or a truncated one at the end) by "?".
            const size_t skip = qMin(inLeft, fromUtf8 ? utf8SequenceLength(uchar(*in)) : size_t(1));
            in += skip;
            inLeft -= skip;
            if (outLeft > 0) {
                *o++ = '?';
                --outLeft;
            }
        } else {
            break;  // E2BIG cannot happen: the buffer is four times the input
        }
    }
    iconv_close(cd);
    out.resize(qsizetype(o - out.data()));
    return out;
}

}  // namespace

QByteArray ansiCodecName() { return g_codec; }
void setAnsiCodecName(const QByteArray &iconvName) { g_codec = iconvName.isEmpty() ? QByteArrayLiteral("GB18030") : iconvName; }

QByteArray toAnsiBytes(const QString &text) { return convert(text.toUtf8(), "UTF-8", g_codec.constData()); }

QString fromAnsiBytes(const QByteArray &bytes) { return QString::fromUtf8(convert(bytes, g_codec.constData(), "UTF-8")); }

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() is lazy: the conversion to QString runs the decoder, so hasError() means nothing
    // without this variable.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeTextFile(const QByteArray &bytes)
{
    if (isValidUtf8(bytes)) {
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return fromAnsiBytes(bytes);
}

int ansiByteLength(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // For a pair, c is still the high surrogate, so the pair counts two.
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n;
}

QString leftAnsiBytes(const QString &text, int maxBytes)
{
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype width = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const int bytes = c.unicode() < 0x80 ? 1 : 2;
        // "A中" with maxBytes 2 stops here at 1 + 2 > 2 and returns "A".
        if (n + bytes > maxBytes)
            break;
        n += bytes;
        i += width;
    }
    return text.left(i);
}
