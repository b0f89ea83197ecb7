// The credential codecs on arbitrary stored texts (decoding never fails worse than the documented
// "not a Hex String"), and on arbitrary plain texts both formats decode what they encoded.
// Input: stored text, 0x01, key, 0x01, plain text.
#include <stdexcept>

#include "fuzz_support.h"
#include "platform/ansi_text.h"
#include "session/credential_codecs.h"

namespace {

// Texts that a user can type and the code page can hold.
bool storable(const QString &text) { return !text.contains(QChar(0)) && fromAnsiBytes(toAnsiBytes(text)) == text; }

QByteArray trimmedBytes(QByteArray bytes)
{
    while (!bytes.isEmpty() && uchar(bytes.front()) <= 0x20)
        bytes.remove(0, 1);
    while (!bytes.isEmpty() && uchar(bytes.back()) <= 0x20)
        bytes.chop(1);
    return bytes;
}

void decodeStored(const QString &stored)
{
    (void)DecodeProfileText(stored);
    try {
        (void)DecryptPassword(stored);
    } catch (const std::runtime_error &e) {
        fuzzCheck(QByteArray(e.what()) == "Error: not a Hex String", "only the documented error", QString(),
                  QString::fromUtf8(e.what()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fuzzFields(data, size, 3);
    decodeStored(fromAnsiBytes(fields.at(0)));
    decodeStored(QString::fromUtf8(fields.at(0)));
    (void)UnshuffleGroups(fields.at(0));
    (void)DecodeBase64(fields.at(0));

    const QString key = QString::fromUtf8(fields.at(1));
    const QString plain = QString::fromUtf8(fields.at(2));
    if (storable(plain)) {
        const QString expected = plain == codecSettings().emptyPasswordText ? QString() : plain;
        const QString decoded = DecodeProfileText(EncodeProfileText(plain));
        fuzzCheck(decoded == expected, "profile text round trip", expected, decoded);
    }
    if (storable(key) && storable(plain)) {
        const QByteArray keyBytes = trimmedBytes(toAnsiBytes(key));
        const QString stored = EncryptPassword(key, plain);
        if (keyBytes.size() > 8) {
            fuzzCheck(stored.isEmpty(), "a long key writes nothing", QString(), stored);
        } else {
            const Credential c = DecryptPassword(stored);
            const QString expectedText = fromAnsiBytes(trimmedBytes(trimmedBytes(toAnsiBytes(plain)).left(24)));
            fuzzCheck(c.key == fromAnsiBytes(keyBytes), "credential key round trip", fromAnsiBytes(keyBytes), c.key);
            fuzzCheck(c.text == expectedText, "credential text round trip", expectedText, c.text);
        }
        (void)PasswordHash(qint64(fields.at(1).size()) * 7919, plain);
    }
    return 0;
}
