// Text in the Windows code page: byte counts as the Windows programs made them, cuts only
// between characters, and files of either encoding read back as the same text.
#include <QTest>

#include "platform/ansi_text.h"
#include "support/test_registry.h"

// Checks the code-page helpers on fixed texts: the byte count, the cut to a byte limit, encoding
// and decoding. The data tables feed the first two, and the round trip then ties the counter, the
// encoder and both decoders together on one mixed text.
class TestAnsiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("abc 12") << 6;
        QTest::newRow("chinese two each") << QStringLiteral("药品") << 4;
        QTest::newRow("mixed") << QStringLiteral("A药1") << 4;
        // One character held as two UTF-16 units; the expected count is 2 for the whole, not 2 for
        // each unit, which would give 4.
        QTest::newRow("beyond the BMP counts two") << QString::fromUtf8("\xF0\xA0\x80\x80") << 2;
    }
    void byteLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(ansiByteLength(text), bytes);
    }

    void cutsOnlyBetweenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << QStringLiteral("ab药") << 4 << QStringLiteral("ab药");
        // "ab" takes 2 bytes and the next character needs 2 more, so a limit of 3 yields a result
        // of only 2 bytes.
        QTest::newRow("half a character is dropped") << QStringLiteral("ab药") << 3 << QStringLiteral("ab");
        QTest::newRow("zero") << QStringLiteral("药") << 0 << QString();
    }
    void cutsOnlyBetweenCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(leftAnsiBytes(text, max), expected);
    }

    void codePageRoundTrip()
    {
        const QString text = QStringLiteral("门诊处方 ABC-123");
        const QByteArray bytes = toAnsiBytes(text);
        QCOMPARE(bytes.size(), ansiByteLength(text));
        QCOMPARE(bytes.left(2), QByteArray("\xC3\xC5"));  // 门 in GBK
        QCOMPARE(fromAnsiBytes(bytes), text);
        // C3 opens a two-byte UTF-8 sequence that C5 cannot continue, so these bytes really put
        // the code-page side of decodeTextFile to the test below.
        QVERIFY(!isValidUtf8(bytes));
        QCOMPARE(decodeTextFile(bytes), text);
        QCOMPARE(decodeTextFile("\xEF\xBB\xBF" + text.toUtf8()), text);
    }

    void undecodableBytesBecomeMarks() { QCOMPARE(fromAnsiBytes(QByteArray("a\x81")), QStringLiteral("a?")); }
};

QV_TEST(TestAnsiText);
#include "tst_ansi_text.moc"
