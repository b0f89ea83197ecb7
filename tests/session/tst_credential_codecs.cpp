// The credential formats shared with the other programs of the family: the digest and cipher
// against published vectors, then the formats against values worked out independently of this
// code (openssl enc -des-ecb, md5sum) and through round trips.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

#include "session/credential_codecs.h"
#include "session/des_md5.h"
#include "support/test_registry.h"

namespace {

// Runs f and returns the text of the std::runtime_error it throws. Without a throw the result is
// an empty string, so comparing it with an expected message also fails when nothing was refused.
// Exceptions of other types pass through to the caller.
template <typename F>
QString thrownMessage(F &&f)
{
    try {
        f();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

const QString kNotHex = QStringLiteral("Error: not a Hex String");

// Strict about case: "0a" passes for lower case and fails for upper. Digits alone pass both ways,
// and so does an empty text, so callers check the length separately.
bool isHex(const QByteArray &text, bool upper)
{
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]*$"));
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    return (upper ? upperHex : lowerHex).match(QString::fromLatin1(text)).hasMatch();
}

// The built-in engine is in the list on every machine; OpenSSL joins it when its DES can be used.
// Tests that loop over this list therefore still run where OpenSSL offers no DES.
QList<des_detail::Engine> availableEngines()
{
    QList<des_detail::Engine> engines{des_detail::Engine::Own};
    if (des_detail::openSslAvailable())
        engines.append(des_detail::Engine::OpenSsl);
    return engines;
}

}  // namespace

// Covers the primitives from the bottom up: MD5 and raw DES blocks against fixed vectors, then the
// DES text functions with their padding, key and hex rules. The tests share no state, so their
// order does not matter.
class TestDesMd5 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void md5MatchesRfc1321_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
        // MD5 works on 64-byte blocks and appends one marker byte and an 8-byte length. These 62
        // bytes grow to at least 71, so the padding spills into a second block although the
        // message itself fits in one.
        QTest::newRow("alphanumeric") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                      << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
        // At 80 bytes the message itself crosses the 64-byte block boundary, so the state must
        // carry over from the first block to the second.
        QTest::newRow("80 digits") << QByteArray("1234567890").repeated(8) << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
    }
    void md5MatchesRfc1321()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        const QByteArray raw = MD5OfString(message);
        // MD5OfString returns the raw digest and MD5ToHex turns it into 32 digits; checking the
        // size first tells a wrong digest length apart from a wrong conversion.
        QCOMPARE(raw.size(), 16);
        QCOMPARE(MD5ToHex(raw), digest);
    }

    // Bytes below 16 need two digits: 0x0A must become "0a". Dropping the zero would shorten the
    // text and shift every digit after it.
    void md5ToHexKeepsLeadingZerosInLowerCase()
    {
        const QByteArray digest = QByteArray::fromHex("00000A0B0C0D0E0F00FFABCDEF012345");
        QCOMPARE(MD5ToHex(digest), QByteArray("00000a0b0c0d0e0f00ffabcdef012345"));
    }

    void desMatchesPublishedVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("FIPS worked example") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF") << QByteArray("85E813540F0AB405");
        QTest::newRow("to all zeros") << QByteArray("0E329232EA6D0D73") << QByteArray("8787878787878787") << QByteArray("0000000000000000");
        QTest::newRow("NIST variable plaintext") << QByteArray("0101010101010101") << QByteArray("8000000000000000") << QByteArray("95F8A5E5DD31D900");
        QTest::newRow("NIST variable key") << QByteArray("8001010101010101") << QByteArray("0000000000000000") << QByteArray("95A8D72813DAA94D");
        // An empty key text is the all-NUL (weak) key, which must still work.
        QTest::newRow("NUL key") << QByteArray("0000000000000000") << QByteArray("0000000000000000") << QByteArray("8CA64DE9C1B123A7");
        // Equal plaintext blocks must give equal cipher blocks, since ECB codes each block on its
        // own. Any chaining between blocks would change the second half.
        QTest::newRow("two blocks") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF0123456789ABCDEF")
                                    << QByteArray("85E813540F0AB40585E813540F0AB405");
    }
    void desMatchesPublishedVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        const QByteArray k = QByteArray::fromHex(key), p = QByteArray::fromHex(plain), c = QByteArray::fromHex(cipher);
        for (const auto engine : availableEngines()) {
            // Each direction is compared with the vector itself. A mere round trip would also pass
            // if encryption and decryption shared the same mistake. toHex gives lower case, hence
            // toUpper.
            QCOMPARE(des_detail::ecb(p, k, true, engine).toHex().toUpper(), cipher);
            QCOMPARE(des_detail::ecb(c, k, false, engine), p);
        }
    }

    // Rivest's iterated test: each step keys with its own input, alternating encryption and
    // decryption, which reaches far more S-box entries than the single vectors.
    void desPassesIteratedTest()
    {
        for (const auto engine : availableEngines()) {
            // The start value is set anew for each engine, because the loop overwrites x. Even
            // steps encrypt and odd steps decrypt, eight of each, and one wrong step spoils the
            // key of all later ones.
            QByteArray x = QByteArray::fromHex("9474B8E8C73BCA7D");
            for (int i = 0; i < 16; ++i)
                x = des_detail::ecb(x, x, i % 2 == 0, engine);
            QCOMPARE(x.toHex().toUpper(), QByteArray("1B1A2DDB4C642438"));
        }
    }

    // Compares the built-in engine with OpenSSL on generated input, which covers far more keys
    // than the fixed vectors. OpenSSL's cipher text is the reference for encryption and the input
    // for decryption.
    void desEnginesAgree()
    {
        if (!des_detail::openSslAvailable())
            QSKIP("OpenSSL's legacy provider is not installed");
        // A fixed seed produces the same keys and blocks on every run, so a failure can be
        // repeated.
        QRandomGenerator random(20240517);
        for (int i = 0; i < 200; ++i) {
            // The data is 8, 16 or 24 bytes long, in turn. fillRange counts 32-bit words, so the
            // key takes 2 and 24 bytes of data take 24 / 4 = 6; the buffers start uninitialized
            // and are filled completely.
            QByteArray key(8, Qt::Uninitialized), blocks(8 * (1 + i % 3), Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(key.data()), 2);
            random.fillRange(reinterpret_cast<quint32 *>(blocks.data()), blocks.size() / 4);
            const QByteArray cipher = des_detail::ecb(blocks, key, true, des_detail::Engine::OpenSsl);
            QCOMPARE(des_detail::ecb(blocks, key, true, des_detail::Engine::Own), cipher);
            QCOMPARE(des_detail::ecb(cipher, key, false, des_detail::Engine::Own), blocks);
        }
    }

    // Each started block of 8 bytes becomes 16 hex digits: 9 bytes need two blocks, so 32 digits.
    // A text that exactly fills its blocks gets no extra padding block, so 8 bytes stay at 16
    // digits, and an empty text gives none.
    void desTextPaddingAndRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("hexDigits");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("1 byte") << QByteArray("a") << 16;
        QTest::newRow("8 bytes") << QByteArray("abcdefgh") << 16;
        QTest::newRow("9 bytes") << QByteArray("abcdefghi") << 32;
        QTest::newRow("16 bytes") << QByteArray("abcdefghijklmnop") << 32;
        QTest::newRow("17 bytes") << QByteArray("abcdefghijklmnopq") << 48;
        // Decryption strips the NUL padding from the end, but a NUL between other bytes is data
        // and must survive.
        QTest::newRow("inner NUL") << QByteArrayLiteral("ab\0cd") << 16;
        QTest::newRow("GB18030 bytes") << QByteArray::fromHex("BFDAC1EE") << 16;
    }
    void desTextPaddingAndRoundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, hexDigits);
        const QByteArray key("k3y");
        const QByteArray hex = DesEncryptHex(plain, key);
        QCOMPARE(hex.size(), hexDigits);
        QVERIFY2(isHex(hex, false), hex.constData());
        QCOMPARE(DesEncryptStr(plain, key).size(), hexDigits / 2);
        // The padded length is not stored anywhere in the output, so getting back exactly the
        // plain bytes shows that the padding was removed. Hex digits are written in lower case but
        // read in either case.
        QCOMPARE(DesDecryptHex(hex, key), plain);
        QCOMPARE(DesDecryptHex(hex.toUpper(), key), plain);
    }

    void desKeyIsCutOrNulPadded_data()
    {
        QTest::addColumn<QByteArray>("keyA");
        QTest::addColumn<QByteArray>("keyB");
        QTest::addColumn<bool>("same");
        QTest::newRow("ninth byte on ignored") << QByteArray("abcdefgh") << QByteArray("abcdefghXYZ") << true;
        QTest::newRow("short key NUL-padded") << QByteArray("abc") << QByteArrayLiteral("abc\0\0\0\0\0") << true;
        QTest::newRow("empty key all NUL") << QByteArray() << QByteArray(8, '\0') << true;
        // DES ignores the lowest bit of each key byte. 'h' is 0x68 and 'j' is 0x6A, which differ
        // in a bit that counts; 'i', 0x69, would differ from 'h' just in the ignored bit and give
        // the same cipher.
        QTest::newRow("eighth byte counts") << QByteArray("abcdefgh") << QByteArray("abcdefgj") << false;
    }
    void desKeyIsCutOrNulPadded()
    {
        QFETCH(QByteArray, keyA);
        QFETCH(QByteArray, keyB);
        QFETCH(bool, same);
        const QByteArray plain("Quorvane 5.0");
        QCOMPARE(DesEncryptStr(plain, keyA) == DesEncryptStr(plain, keyB), same);
    }

    // A NUL at the end could not be told from padding and would be lost on decryption, so
    // encryption throws instead. The rule also holds for eight NULs, which fill a block and need
    // no padding.
    void desRefusesTrailingNul()
    {
        QCOMPARE(thrownMessage([] { DesEncryptStr(QByteArrayLiteral("abc\0"), "key"); }),
                 QStringLiteral("Error: the last char is NULL char."));
        QCOMPARE(thrownMessage([] { DesEncryptHex(QByteArray(8, '\0'), "key"); }), QStringLiteral("Error: the last char is NULL char."));
    }

    void desDecryptIgnoresIncompleteTail()
    {
        const QByteArray cipher = DesEncryptStr("abcdefgh", "key");
        // Of these 11 bytes, the first 8 form a block and the last 3 are dropped without an error.
        QCOMPARE(DesDecryptStr(cipher + "xyz", "key"), QByteArray("abcdefgh"));
        // A single digit after the 16 of the block makes half a byte, which is dropped in the same
        // way.
        QCOMPARE(DesDecryptHex(cipher.toHex() + "F", "key"), QByteArray("abcdefgh"));
        QCOMPARE(DesDecryptHex("", "key"), QByteArray());
    }

    // Sixteen digits fill all 64 bits, and the leading F sets the top one, so the value must be
    // handled as unsigned. An empty text counts as 0 and is not an error.
    void hexToInt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint64>("value");
        QTest::newRow("empty") << QByteArray() << quint64(0);
        QTest::newRow("upper") << QByteArray("0A") << quint64(10);
        QTest::newRow("lower") << QByteArray("0a") << quint64(10);
        QTest::newRow("ff") << QByteArray("ff") << quint64(255);
        QTest::newRow("four digits") << QByteArray("1234") << quint64(0x1234);
        QTest::newRow("sixteen digits") << QByteArray("FEDCBA9876543210") << quint64(0xFEDCBA9876543210ULL);
    }
    void hexToInt()
    {
        QFETCH(QByteArray, text);
        QFETCH(quint64, value);
        QCOMPARE(HexToInt(text), value);
    }

    // A leading space, a sign and the 0x prefix are forms that C's strtoul accepts in base 16, so
    // a conversion built on it alone would let these rows through.
    void nonHexIsRefused_data()
    {
        QTest::addColumn<QByteArray>("pair");
        QTest::newRow("G") << QByteArray("0G");
        QTest::newRow("g first") << QByteArray("g0");
        QTest::newRow("space") << QByteArray(" 1");
        QTest::newRow("sign") << QByteArray("-1");
        QTest::newRow("0x") << QByteArray("0x");
    }
    void nonHexIsRefused()
    {
        QFETCH(QByteArray, pair);
        QCOMPARE(thrownMessage([&] { HexToInt(pair); }), kNotHex);
        // The bad pair follows one complete block. It would be an incomplete tail if it were valid
        // hex, but wrong digits are refused even there, unlike the lone F in
        // desDecryptIgnoresIncompleteTail.
        QCOMPARE(thrownMessage([&] { DesDecryptHex("0123456789abcdef" + pair, "key"); }), kNotHex);
    }
};

// Covers the formats built on those primitives: credentials, password hashes and profile texts,
// along with the settings that steer them. Fixed expected values pin the output, and round trips
// cover more lengths and characters. The settings are shared by the whole process, so cleanup
// restores the defaults after each test function and data row, and checks that they were accepted.
class TestCredentialCodecs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(setCodecSettings(CodecSettings{})); }

    // Worked out by hand with openssl enc -des-ecb and md5sum.
    void credentialFormatIsByteExact_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("credential");
        // The 20 bytes of text are coded as pieces of 8, 8 and 4 bytes, giving 3 * 16 = 48 digits
        // between "====" and "++++". The key stands before "====" as one block of 16 digits.
        QTest::newRow("three chunks") << QStringLiteral("7") << QStringLiteral("Hospital#Query2024xy")
                                      << QStringLiteral("67B378D44DF610D5====542C42A06D951D64CB4EB5DD20792559CC8F1FFFB9602290++++");
        QTest::newRow("empty key") << QString() << QStringLiteral("lemur") << QStringLiteral("====0238D207588EC522++++");
        QTest::newRow("empty text") << QStringLiteral("abcdefgh") << QString() << QStringLiteral("39BAADFB4E8F37EF====++++");
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("====++++");
    }
    void credentialFormatIsByteExact()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, credential);
        QCOMPARE(EncryptPassword(key, text), credential);
        const Credential decoded = DecryptPassword(credential);
        QCOMPARE(decoded.key, key);
        QCOMPARE(decoded.text, text);
        // Other programs may write the digits in lower case.
        QCOMPARE(DecryptPassword(credential.toLower()).text, text);
    }

    // The body has 16 digits for each started 8 bytes, up to 24 bytes: for 9 bytes (9 + 7) / 8 *
    // 16 = 32. Longer texts are cut without an error, so 30 bytes come back as 24.
    void credentialBodyLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bodyDigits");
        QTest::addColumn<QString>("decrypted");
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        for (int length : {1, 8, 9, 16, 17, 24})
            QTest::addRow("%d bytes", length) << alphabet.left(length) << (length + 7) / 8 * 16 << alphabet.left(length);
        QTest::newRow("30 bytes cut to 24") << alphabet << 48 << alphabet.left(24);
        // The cut after 24 bytes leaves 21 letters and 3 spaces. Those spaces were inside the text
        // before and are now at its end, so they are missing from the decrypted text.
        QTest::newRow("cut, then trimmed again") << QStringLiteral("abcdefghijklmnopqrstu   vwxyz1") << 48
                                                 << QStringLiteral("abcdefghijklmnopqrstu");
        // Four characters of two bytes each fill exactly one block. In UTF-8 they would take 12
        // bytes and 32 digits, so this row also pins the encoding.
        QTest::newRow("double-byte text") << QStringLiteral("口令密码") << 16 << QStringLiteral("口令密码");
    }
    void credentialBodyLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bodyDigits);
        QFETCH(QString, decrypted);
        const QString credential = EncryptPassword(QStringLiteral("k"), text);
        // Hex digits contain neither '=' nor '+', so each marker can occur just once and the parts
        // can be split without doubt.
        QCOMPARE(credential.count(QStringLiteral("====")), 1);
        QCOMPARE(credential.count(QStringLiteral("++++")), 1);
        QVERIFY(credential.endsWith(QStringLiteral("++++")));
        const QByteArray head = credential.section(QStringLiteral("===="), 0, 0).toLatin1();
        // Section 1 runs to the end of the credential, so the four characters of "++++" are
        // chopped off to leave the body digits.
        const QByteArray body = credential.section(QStringLiteral("===="), 1).chopped(4).toLatin1();
        QCOMPARE(head.size(), 16);
        QCOMPARE(body.size(), bodyDigits);
        QVERIFY2(isHex(head + body, true), qPrintable(credential));
        QCOMPARE(DecryptPassword(credential).text, decrypted);
    }

    // Spaces and control characters at both ends of key and text are lost, while those inside
    // stay: " a b c " comes back as "a b c". A round trip therefore need not return its input,
    // which is why the expected values have their own columns.
    void credentialRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("one-byte key") << QStringLiteral("1") << QStringLiteral("secret") << QStringLiteral("1") << QStringLiteral("secret");
        // Twelve characters with the spaces, eight without: trimming has to come before the length
        // check, or this key would be refused.
        QTest::newRow("eight-byte key with spaces") << QStringLiteral("  abcdefgh  ") << QStringLiteral("pw") << QStringLiteral("abcdefgh")
                                                    << QStringLiteral("pw");
        QTest::newRow("controls trimmed") << QStringLiteral("\tkey\r\n") << QStringLiteral("\x01 a b c \n") << QStringLiteral("key")
                                          << QStringLiteral("a b c");
        QTest::newRow("double-byte key") << QStringLiteral("管理") << QStringLiteral("lemur") << QStringLiteral("管理")
                                         << QStringLiteral("lemur");
        QTest::newRow("employee number") << QStringLiteral("99999999") << QStringLiteral("Abc#12345678-XYZ") << QStringLiteral("99999999")
                                         << QStringLiteral("Abc#12345678-XYZ");
    }
    void credentialRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, expectedKey);
        QFETCH(QString, expectedText);
        const Credential decoded = DecryptPassword(EncryptPassword(key, text));
        QCOMPARE(decoded.key, expectedKey);
        QCOMPARE(decoded.text, expectedText);
    }

    // The limit counts encoded bytes after trimming: four double-byte characters and one letter
    // make 4 * 2 + 1 = 9 bytes, though just 5 characters. The key is refused with an empty result,
    // not cut and not reported by an exception, so callers must check for it.
    void keyLongerThanEightBytesIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("nine digits") << QStringLiteral("123456789");
        QTest::newRow("nine with spaces") << QStringLiteral(" 123456789 ");
        QTest::newRow("four double-byte and one") << QStringLiteral("管理人员x");
    }
    void keyLongerThanEightBytesIsRefused()
    {
        QFETCH(QString, key);
        QCOMPARE(EncryptPassword(key, QStringLiteral("pw")), QString());
    }

    void decryptRefusesNonHex_data()
    {
        QTest::addColumn<QString>("credential");
        const QString good = QStringLiteral("67B378D44DF610D5====542C42A06D951D64CB4EB5DD20792559CC8F1FFFB9602290++++");
        QTest::newRow("head") << QString(good).replace(0, 2, QStringLiteral("0G"));
        // The head takes positions 0 to 15 and "====" 16 to 19, so 20 is the first body digit.
        // Position 60 is 40 digits into the body, inside the third block, which covers digits 32
        // to 47.
        QTest::newRow("first part") << QString(good).replace(20, 1, u'G');
        QTest::newRow("third part") << QString(good).replace(60, 1, u'z');
        QTest::newRow("double-byte head") << QStringLiteral("口令====++++");
    }
    void decryptRefusesNonHex()
    {
        QFETCH(QString, credential);
        QCOMPARE(thrownMessage([&] { DecryptPassword(credential); }), kNotHex);
    }

    // Missing or misplaced markers give an empty key and text without an exception, unlike wrong
    // digits between correct markers. A caller sees the same result as for the valid credential
    // "====++++".
    void decryptWithoutMarkersGivesNothing_data()
    {
        QTest::addColumn<QString>("credential");
        QTest::newRow("plain text") << QStringLiteral("lemur");
        QTest::newRow("no end marker") << QStringLiteral("39BAADFB4E8F37EF====");
        QTest::newRow("markers reversed") << QStringLiteral("++++39BAADFB4E8F37EF====");
    }
    void decryptWithoutMarkersGivesNothing()
    {
        QFETCH(QString, credential);
        const Credential decoded = DecryptPassword(credential);
        QVERIFY(decoded.key.isEmpty());
        QVERIFY(decoded.text.isEmpty());
    }

    void passwordHash_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sameAsEmployee7");
        const QString pw = QStringLiteral("Hospital#Query2024xy");
        QTest::newRow("employee 7") << qint64(7) << pw << true;
        // Employee numbers count modulo 100000000, which keeps the key within its 8 bytes:
        // 100000007 and 200000007 both leave 7. Their hashes are therefore equal for the same
        // password.
        QTest::newRow("100000007 keys as 7") << qint64(100000007) << pw << true;
        QTest::newRow("200000007 keys as 7") << qint64(200000007) << pw << true;
        QTest::newRow("surrounding spaces") << qint64(7) << QStringLiteral("  ") + pw + QStringLiteral(" ") << true;
        QTest::newRow("employee 8") << qint64(8) << pw << false;
        // Differs from 7 in the tens digit, so a key made from the last digit alone would fail
        // here.
        QTest::newRow("employee 17") << qint64(17) << pw << false;
        QTest::newRow("other password") << qint64(7) << QStringLiteral("Hospital#Query2024xz") << false;
    }
    void passwordHash()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, password);
        QFETCH(bool, sameAsEmployee7);
        // md5sum of the credential text of key "7" (credentialFormatIsByteExact).
        const QString employee7 = QStringLiteral("99754B791DC7A9080FB692F3A888B1F5");
        const QString hash = PasswordHash(employee, password);
        // The hash is written in upper case, while MD5ToHex gives lower case. Stored hashes
        // compared as text depend on this.
        QVERIFY2(isHex(hash.toLatin1(), true) && hash.size() == 32, qPrintable(hash));
        QCOMPARE(hash == employee7, sameAsEmployee7);
    }

    // The hash is taken from the credential, so it inherits the cut after 24 bytes: passwords that
    // differ later hash the same. Removing the 24th byte must change the hash, which fixes the
    // limit from the other side.
    void passwordHashIgnoresBytesAfterTheTwentyFourth()
    {
        const QString pw = QStringLiteral("abcdefghijklmnopqrstuvwx");
        QCOMPARE(PasswordHash(42, pw + QStringLiteral("yz")), PasswordHash(42, pw));
        QVERIFY(PasswordHash(42, pw.chopped(1)) != PasswordHash(42, pw));
    }

    // Coded with the default settings by a separate encoder (Python), not by EncodeProfileText.
    void profileTextDecodes_data()
    {
        QTest::addColumn<QString>("coded");
        QTest::addColumn<QString>("plain");
        QTest::newRow("group of 5 and 2 left") << QStringLiteral("b46c7dM") << QStringLiteral("lemur");
        QTest::newRow("groups of 5, 5 and 5") << QStringLiteral("RtpsvhZaOf+r4h5") << QStringLiteral("Abc12345xyz");
        // The empty password has a coded text of its own, which decodes to nothing. An empty coded
        // text does the same.
        QTest::newRow("empty-password text") << QStringLiteral("lqppqi5qmepWAd") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void profileTextDecodes()
    {
        QFETCH(QString, coded);
        QFETCH(QString, plain);
        QCOMPARE(DecodeProfileText(coded), plain);
    }

    void profileTextRoundTrip_data()
    {
        // Base64 lengths 2 to 16 cover every grouping: short tails and final groups of 3 and 4.
        QTest::addColumn<QString>("plain");
        const QString source = QStringLiteral("Passw0rd!Kq7z#2X");
        // Unpadded Base64 turns 1 to 12 bytes into 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15 and 16
        // characters. Split into fives, these leave every remainder from 0 to 4; 8 bytes, for
        // example, give 11 characters, two groups and 1 left.
        for (int length = 1; length <= 12; ++length)
            QTest::addRow("%d bytes", length) << source.left(length);
        QTest::newRow("double-byte") << QStringLiteral("管理员口令");
        QTest::newRow("empty") << QString();
    }
    void profileTextRoundTrip()
    {
        QFETCH(QString, plain);
        // Proves that the two directions match, but not that the format is right: the same mistake
        // in both would cancel out. The separately coded texts in profileTextDecodes guard against
        // that.
        QCOMPARE(DecodeProfileText(EncodeProfileText(plain)), plain);
    }

    // One or two characters form no group that can be regrouped, so they must come back in the
    // same order; the smallest regrouping is the one for three.
    void unshuffleLeavesShortTextsAlone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one") << QByteArray("Q");
        QTest::newRow("two") << QByteArray("Qx");
    }
    void unshuffleLeavesShortTextsAlone()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(UnshuffleGroups(text), text);
    }

    // Padding is optional: "TWE" holds 18 bits, of which 16 make two bytes and the last 2 are
    // dropped.
    void decodeBase64_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("three bytes") << QByteArray("TWFu") << QByteArray("Man");
        QTest::newRow("two, padded") << QByteArray("TWE=") << QByteArray("Ma");
        QTest::newRow("two, unpadded") << QByteArray("TWE") << QByteArray("Ma");
        QTest::newRow("one, padded") << QByteArray("TQ==") << QByteArray("M");
        QTest::newRow("one, unpadded") << QByteArray("TQ") << QByteArray("M");
        QTest::newRow("groups and tail") << QByteArray("TWFuTWFuTQ") << QByteArray("ManManM");
        // '+' is 62, '/' is 63 and '8' is 60, so the bits 111110 111111 111100 give FB FF and two
        // spare zeros.
        QTest::newRow("+ and /") << QByteArray("+/8") << QByteArray::fromHex("FBFF");
        // Characters outside the alphabet raise no error here: '_' is read as 63, the same as '/',
        // so wrong input yields wrong bytes and not a refusal.
        QTest::newRow("other characters count 63") << QByteArray("__8") << QByteArray::fromHex("FFFF");
    }
    void decodeBase64()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodeBase64(text), bytes);
    }

    void subtractProfileKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("result");
        // Key "Quintale" used at positions 2..7, 1, 2, ...: the eighth byte never.
        QTest::newRow("key order") << QByteArray("uintalQuin") << QByteArray(10, '\0');
        // The first key character used is 'u', 0x75. 0x00 - 0x75 is -117, and adding 256 gives
        // 139, which is 0x8B.
        QTest::newRow("wraps modulo 256") << QByteArray::fromHex("00") << QByteArray::fromHex("8B");
    }
    void subtractProfileKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, result);
        QCOMPARE(SubtractProfileKey(text), result);
    }

    void settingsChangeEveryFormat()
    {
        // Must be taken before setCodecSettings, since EncryptPassword uses whatever settings are
        // in force at the time of the call.
        const QString defaultCredential = EncryptPassword(QStringLiteral("7"), QStringLiteral("lemur"));
        CodecSettings other;
        other.credentialKey = QStringLiteral("Elsewhere");
        other.profileKey = QStringLiteral("Zephyrus");
        other.emptyPasswordText = QStringLiteral("0000000000");
        other.regroup5 = {4, 3, 2, 1, 0};
        other.regroup4 = {1, 0, 3, 2};
        other.regroup3 = {0, 2, 1};
        QVERIFY(setCodecSettings(other));

        const QString credential = EncryptPassword(QStringLiteral("7"), QStringLiteral("lemur"));
        // The key is "7" both times, so a different head can come just from the changed settings.
        QVERIFY(credential.section(QStringLiteral("===="), 0, 0) != defaultCredential.section(QStringLiteral("===="), 0, 0));
        QCOMPARE(DecryptPassword(credential).text, QStringLiteral("lemur"));

        QVERIFY(EncodeProfileText(QStringLiteral("lemur")) != QStringLiteral("b46c7dM"));
        QCOMPARE(DecodeProfileText(EncodeProfileText(QStringLiteral("Abc12345xyz"))), QStringLiteral("Abc12345xyz"));
        QCOMPARE(DecodeProfileText(EncodeProfileText(QString())), QString());
        // This is the coded empty password under the default settings. Read with other settings it
        // no longer yields an empty text, so profile texts can be read just with the settings that
        // wrote them.
        QVERIFY(!DecodeProfileText(QStringLiteral("lqppqi5qmepWAd")).isEmpty());
    }

    void settingsRefuseARegroupingThatIsNoPermutation()
    {
        CodecSettings broken;
        broken.credentialKey = QStringLiteral("Elsewhere");
        // Each value lies within 0 to 3, but 1 occurs twice and 2 is missing. A range check alone
        // would accept this, and regrouping with it would lose a character.
        broken.regroup4 = {0, 1, 1, 3};
        QVERIFY(!setCodecSettings(broken));
        // The new credential key is valid by itself, yet it must not take effect: the settings are
        // accepted or refused as a whole.
        QCOMPARE(codecSettings().credentialKey, CodecSettings{}.credentialKey);
        QCOMPARE(codecSettings().regroup4, CodecSettings{}.regroup4);
    }
};

QV_TEST(TestDesMd5);
QV_TEST(TestCredentialCodecs);
#include "tst_credential_codecs.moc"
