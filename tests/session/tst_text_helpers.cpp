/*
 * Checks small text helpers against tables of inputs, and the printer paper size by setting it and
 * reading it back. Qt Test runs each slot ending in _data first and then calls its namesake once
 * per row, so column names and types must match the QFETCH lines. No database or sign-on is
 * needed, but the paper size case leaves currentPrinter() changed.
 */
#include <QPrinter>
#include <QTest>

#include "session/printer_setup.h"
#include "session/text_helpers.h"
#include "support/test_registry.h"

class TestTextHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pieces count from 1, and a number outside the text's pieces gives an empty string, not an
    // error.
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("flag then date: date") << QStringLiteral("Y|20261217") << QStringLiteral("|") << 2 << QStringLiteral("20261217");
        QTest::newRow("flag then date: flag") << QStringLiteral("Y|20261217") << QStringLiteral("|") << 1 << QStringLiteral("Y");
        QTest::newRow("flag alone, second piece") << QStringLiteral("Y") << QStringLiteral("|") << 2 << QString();
        QTest::newRow("ends with delimiter already") << QStringLiteral("a|b|") << QStringLiteral("|") << 2 << QStringLiteral("b");
        QTest::newRow("no second delimiter appended") << QStringLiteral("a|b|") << QStringLiteral("|") << 3 << QString();
        QTest::newRow("n below 1") << QStringLiteral("a|b") << QStringLiteral("|") << 0 << QString();
        // Adjacent delimiters are not merged: piece 2 is the empty text between them, and "c"
        // stays piece 3.
        QTest::newRow("empty piece") << QStringLiteral("a||c") << QStringLiteral("|") << 2 << QString();
        QTest::newRow("longer delimiter") << QStringLiteral("x::y") << QStringLiteral("::") << 2 << QStringLiteral("y");
        // Without trimming, piece 2 would be "b" followed by two blanks.
        QTest::newRow("text is trimmed") << QStringLiteral("  a|b  ") << QStringLiteral("|") << 2 << QStringLiteral("b");
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(GetTokenByDelimiter(text, delimiter, n), expected);
    }

    // The count is of distinct classes present (letter, digit, other), not of characters: "abc123"
    // gives 2.
    void characterClasses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("classes");
        QTest::addColumn<bool>("digits");
        // Empty text has no non-digit either, yet it must not pass as digits.
        QTest::newRow("empty") << QString() << 0 << false;
        QTest::newRow("digits") << QStringLiteral("0123") << 1 << true;
        QTest::newRow("letters and digits") << QStringLiteral("abc123") << 2 << false;
        QTest::newRow("letter digit punctuation") << QStringLiteral("a1!") << 3 << false;
        QTest::newRow("chinese is other") << QStringLiteral("药1") << 2 << false;
        // QChar::isDigit accepts this character, so a check built on it would fail here; only 0 to
        // 9 count.
        QTest::newRow("full-width digit is other") << QStringLiteral("１") << 1 << false;
    }
    void characterClasses()
    {
        QFETCH(QString, text);
        QFETCH(int, classes);
        QFETCH(bool, digits);
        QCOMPARE(CountCharClasses(text), classes);
        QCOMPARE(IsDigits(text), digits);
    }

    void timeWithoutLeadingZeros()
    {
        QCOMPARE(FormatTimeHMS(QTime(9, 5, 3)), QStringLiteral("9:5:3"));
        // A zero part still prints one 0, and hours run on the 24-hour clock.
        QCOMPARE(FormatTimeHMS(QTime(23, 59, 0)), QStringLiteral("23:59:0"));
    }

    void paperSizeInTenthsOfMillimetres()
    {
        QVERIFY(SetPrinterPaperSize(2100, 1400));
        const QSizeF mm = currentPrinter().pageLayout().pageSize().size(QPageSize::Millimeter);
        // The size comes back as floating-point millimetres, so 210.0 is scaled to 2100 and
        // rounded before the exact comparison.
        QCOMPARE(qRound(mm.width() * 10), 2100);
        QCOMPARE(qRound(mm.height() * 10), 1400);
    }
};

QV_TEST(TestTextHelpers);
#include "tst_text_helpers.moc"
