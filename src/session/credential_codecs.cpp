/*
 * Turns passwords and short keys into the fixed stored formats and back. The credential path
 * enciphers the key with a configured key, and the text in 8-byte chunks with a key digested from
 * that first key, so reading must recover the head before the body. The profile path adds key
 * bytes, writes Base64 and shuffles small groups; decoding runs those steps backwards. Both paths
 * read the shared g_settings at call time, so a change of settings also changes how existing
 * values decode.
 */
#include "session/credential_codecs.h"

#include <QList>

#include <algorithm>

#include "session/des_md5.h"
#include "platform/ansi_text.h"

namespace {

// Replaced as a whole by setCodecSettings after its checks, so regroup can use the orders as
// indexes without testing them again.
CodecSettings g_settings;

const QByteArray kHeadMarker = QByteArrayLiteral("====");
const QByteArray kBodyMarker = QByteArrayLiteral("++++");
constexpr qsizetype kMaxKeyBytes = 8;
constexpr qsizetype kMaxTextBytes = 24;
constexpr qsizetype kChunkBytes = 8;
// The hexadecimal form of one 8-byte cipher block.
constexpr qsizetype kChunkDigits = 16;
// Keeps a non-negative number to 8 digits at most, which fits kMaxKeyBytes.
constexpr qint64 kEmployeeKeyModulus = 100000000;

// Leading and trailing spaces and control characters, as the Windows programs trimmed them.
// Bytes of a double-byte character are never below 0x40, so cutting bytes splits none.
QByteArray trimmedBytes(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && uchar(bytes.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && uchar(bytes.at(end - 1)) <= 0x20)
        --end;
    return bytes.mid(begin, end - begin);
}

QByteArray cutBeforeNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// The cipher takes just the first 8 of these 32 digits as key bytes, so their upper case is part
// of the key: "a" and "A" would encipher differently.
QByteArray chunkKey(const QByteArray &key) { return MD5ToHex(MD5OfString(key)).toUpper(); }

template <size_t N>
bool isPermutation(const std::array<int, N> &order)
{
    std::array<int, N> sorted = order;
    // A sorted permutation reads 0, 1, 2 and so on; a duplicate, a gap or an entry out of range
    // breaks that run.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < N; ++i) {
        if (sorted[i] != int(i))
            return false;
    }
    return true;
}

// Groups of 5 while at least 5 bytes remain, then a final group of 4 or 3; one or two bytes left
// over stay as they are.
QByteArray regroup(const QByteArray &text, bool unshuffle)
{
    const CodecSettings &s = g_settings;
    QByteArray out = text;
    qsizetype pos = 0;
    while (text.size() - pos >= 3) {
        const qsizetype left = text.size() - pos;
        // 8 bytes split into 5 and 3, 9 into 5 and 4, and 7 into 5 with two left unchanged.
        const int size = left >= 5 ? 5 : int(left);
        const int *order = size == 5 ? s.regroup5.data() : size == 4 ? s.regroup4.data() : s.regroup3.data();
        for (int i = 0; i < size; ++i) {
            // With the order 3,0,4,1,2 shuffling turns "ABCDE" into "DAEBC", as position 0 takes
            // character 3. Unshuffling writes through the same index instead of reading through
            // it, so no inverse table is needed.
            if (unshuffle)
                out[pos + order[i]] = text.at(pos + i);
            else
                out[pos + i] = text.at(pos + order[i]);
        }
        pos += size;
    }
    return out;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Byte i of the text is combined with key byte 2, 3, 4, 5, 6, 7, 1, 2, ... (1-based); the
// eighth key byte is never used. A configured key shorter than 7 bytes counts as NUL-padded.
QByteArray applyProfileKey(const QByteArray &bytes, int sign)
{
    const QByteArray key = toAnsiBytes(g_settings.profileKey);
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype k = (i + 1) % 7;
        const int keyByte = k < key.size() ? uchar(key.at(k)) : 0;
        // The sum wraps within a byte, which makes adding and subtracting exact inverses: 0x05
        // minus 0x41 gives 0xC4, and 0xC4 plus 0x41 gives 0x05 again.
        out[i] = char((uchar(out.at(i)) + sign * keyByte) & 0xFF);
    }
    return out;
}

}  // namespace

const CodecSettings &codecSettings() { return g_settings; }

bool setCodecSettings(const CodecSettings &settings)
{
    if (!isPermutation(settings.regroup5) || !isPermutation(settings.regroup4) || !isPermutation(settings.regroup3))
        return false;
    g_settings = settings;
    return true;
}

QString EncryptPassword(const QString &key, const QString &text)
{
    const QByteArray keyBytes = trimmedBytes(toAnsiBytes(key));
    if (keyBytes.size() > kMaxKeyBytes)
        return {};
    QByteArray plain = trimmedBytes(toAnsiBytes(text));
    // The cut can land just after a space, which the second trim removes.
    if (plain.size() > kMaxTextBytes)
        plain = trimmedBytes(plain.left(kMaxTextBytes));

    // The key is at most one block, so the head has 16 digits, or none for an empty key.
    const QByteArray head = DesEncryptHex(keyBytes, toAnsiBytes(g_settings.credentialKey)).toUpper();
    const QByteArray bodyKey = chunkKey(keyBytes);
    QByteArray body;
    // A 10-byte text gives chunks of 8 and 2 bytes and so 32 digits; an empty text leaves the body
    // empty.
    for (qsizetype pos = 0; pos < plain.size(); pos += kChunkBytes)
        body += DesEncryptHex(plain.mid(pos, kChunkBytes), bodyKey).toUpper();
    return QString::fromLatin1(head + kHeadMarker + body + kBodyMarker);
}

Credential DecryptPassword(const QString &credentialText)
{
    const QByteArray bytes = toAnsiBytes(credentialText);
    const qsizetype headEnd = bytes.indexOf(kHeadMarker);
    const qsizetype bodyEnd = bytes.indexOf(kBodyMarker);
    const qsizetype bodyBegin = headEnd + kHeadMarker.size();
    // A missing "++++" gives -1, which is below bodyBegin once the head marker is found, so one
    // comparison covers both its absence and the wrong order.
    if (headEnd < 0 || bodyEnd < bodyBegin)
        return {};
    const QByteArray head = bytes.left(headEnd);
    const QByteArray body = bytes.mid(bodyBegin, bodyEnd - bodyBegin);

    const QByteArray key = cutBeforeNul(DesDecryptHex(head, toAnsiBytes(g_settings.credentialKey)));
    const QByteArray bodyKey = chunkKey(key);
    // Two parts of 16 digits at most; whatever follows them is the third.
    QList<QByteArray> parts;
    if (body.size() <= kChunkDigits)
        parts = {body};
    else if (body.size() <= 2 * kChunkDigits)
        parts = {body.left(kChunkDigits), body.mid(kChunkDigits)};
    else
        parts = {body.left(kChunkDigits), body.mid(kChunkDigits, kChunkDigits), body.mid(2 * kChunkDigits)};
    QByteArray plain;
    // Deciphering strips trailing NULs from each part before they are joined, not just from the
    // end of the whole text.
    for (const QByteArray &part : parts)
        plain += DesDecryptHex(part, bodyKey);
    return {fromAnsiBytes(key), fromAnsiBytes(cutBeforeNul(plain))};
}

QString PasswordHash(qint64 employeeNumber, const QString &password)
{
    // 1200000005 becomes the key "5": leading zeros are not kept.
    const QString key = QString::number(employeeNumber % kEmployeeKeyModulus);
    // The digest covers the whole credential text, markers and upper-case digits included, so a
    // change to that format would change the stored hashes.
    return QString::fromLatin1(MD5ToHex(MD5OfString(EncryptPassword(key, password).toLatin1())).toUpper());
}

QByteArray UnshuffleGroups(const QByteArray &text) { return regroup(text, true); }

QByteArray DecodeBase64(const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    QByteArray padded = text;
    switch (padded.size() % 4) {
    case 1:
        padded += '=';  // not produced by valid data; kept as the family's reader does
        break;
    case 2:
        padded += "==";
        break;
    case 3:
        padded += '=';
        break;
    default:
        break;
    }
    // Only a one-character text is shorter than a group; it reads as if padded with "=".
    if (padded.size() < 4)
        padded += QByteArray(4 - padded.size(), '=');

    QByteArray out;
    // "TWE=" has the values 19, 22 and 4: the first byte is 19 * 4 + 1 = 77 and the second is 353
    // cut to 97, giving "Ma". The mask drops bits already used by the byte before.
    const auto decodeGroup = [&out](const char *g, int bytes) {
        const int a = base64Value(g[0]), b = base64Value(g[1]), c = base64Value(g[2]), d = base64Value(g[3]);
        out += char(((a << 2) | (b >> 4)) & 0xFF);
        if (bytes > 1)
            out += char(((b << 4) | (c >> 2)) & 0xFF);
        if (bytes > 2)
            out += char(((c << 6) | d) & 0xFF);
    };
    const qsizetype groups = padded.size() / 4 - 1;
    for (qsizetype g = 0; g < groups; ++g)
        decodeGroup(padded.constData() + 4 * g, 3);
    const char *last = padded.constData() + padded.size() - 4;
    // Padding is recognised in the last group alone; in earlier groups "=" is read as a value.
    decodeGroup(last, last[2] == '=' ? 1 : last[3] == '=' ? 2 : 3);
    return out;
}

QByteArray SubtractProfileKey(const QByteArray &bytes) { return applyProfileKey(bytes, -1); }

QString DecodeProfileText(const QString &codedText)
{
    const QByteArray plain = SubtractProfileKey(DecodeBase64(UnshuffleGroups(toAnsiBytes(codedText))));
    if (plain == toAnsiBytes(g_settings.emptyPasswordText))
        return {};
    return fromAnsiBytes(plain);
}

QString EncodeProfileText(const QString &plainText)
{
    const QByteArray plain = toAnsiBytes(plainText.isEmpty() ? g_settings.emptyPasswordText : plainText);
    // The "=" signs are left off before shuffling, so they take no place in a group; DecodeBase64
    // restores them from the length.
    const QByteArray base64 = applyProfileKey(plain, 1).toBase64(QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(regroup(base64, false));
}
