// The arithmetic of the stock reports: fixed-point amounts and their texts, the rounding of a
// ledger entry's purchase amount, the closing stock, the run's range with reversed dates, the
// pharmacy table keyed by pharmacy and type, and the canvas print's pages.
#include <QTest>

#include "drug_store/canvas_report.h"
#include "drug_store/pharmacy_stock_table.h"
#include "drug_store/stock_amounts.h"
#include "support/test_registry.h"

// Pins the figures and texts that the stock reports print, using small inputs whose results can be
// worked out by hand. Where one rule has many cases, a slot ending in _data fills a table and Qt
// Test runs the slot of the matching name once for each row; the other slots build their input
// inline. Amounts count ten-thousandths, so 1'000'000 stands for 100.0000, while ledger purchases
// come out in whole cents. The two roundings treat negative halves differently, and the expected
// values depend on keeping them apart. The table and page tests check whole rows in order, so a
// change in sequence fails as surely as a wrong sum.
class TestStockArithmetic : public QObject {
    Q_OBJECT

private slots:
    void amountTexts_data()
    {
        // QFETCH looks columns up by name and type, so these names and types must match the
        // fetches in amountTexts.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("twoPlaces");
        QTest::addColumn<QString>("general");
        QTest::newRow("decimal text") << QVariant(QStringLiteral("1234.5")) << "1234.50" << "1234.5";
        QTest::newRow("half cent up") << QVariant(QStringLiteral("0.125")) << "0.13" << "0.125";
        // The two-place text rounds halves away from zero: -0.125 becomes -0.13.
        // LedgerPurchaseCents takes the same value to -12 cents, so the two roundings can't be
        // exchanged.
        QTest::newRow("negative half") << QVariant(QStringLiteral("-0.125")) << "-0.13" << "-0.125";
        // Only four decimals are kept. 0.00005 is half a unit of the fourth place and goes up to
        // 0.0001, which then prints as 0.00 with two places.
        QTest::newRow("fifth place rounds") << QVariant(QStringLiteral("0.00005")) << "0.00" << "0.0001";
        // The double sum is slightly above 0.3; rounding to four places removes the excess, so the
        // general text has no stray digits.
        QTest::newRow("double") << QVariant(0.1 + 0.2) << "0.30" << "0.3";
        QTest::newRow("zero") << QVariant(0) << "0.00" << "0";
        // An amount that rounds to zero loses its minus sign: 0.00, not -0.00. The general text
        // still has room for -0.001 and keeps the sign.
        QTest::newRow("tiny negative") << QVariant(QStringLiteral("-0.001")) << "0.00" << "-0.001";
    }
    void amountTexts()
    {
        QFETCH(QVariant, value);
        const std::optional<Money4> amount = Money4FromValue(value);
        QFETCH(QString, twoPlaces);
        QFETCH(QString, general);
        // QVERIFY leaves the slot when it fails, so the dereferences below are reached only with a
        // value present.
        QVERIFY(amount);
        QCOMPARE(Money4Text(*amount, 2), twoPlaces);
        QCOMPARE(Money4GeneralText(*amount), general);
    }

    void missingAmounts()
    {
        // A null value and a text that is not a number both give no amount, which callers can tell
        // apart from a real zero.
        QVERIFY(!Money4FromValue(QVariant()));
        QVERIFY(!Money4FromValue(QStringLiteral("abc")));
    }

    void purchaseRounding_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("quantity");
        // The expected values are wrapped in qint64 because the streamed type has to equal the
        // column type; a plain int literal would not match.
        QTest::addColumn<qint64>("cents");
        QTest::newRow("0.125 to 0.13") << QVariant(QStringLiteral("0.1250")) << QVariant(1) << qint64(13);
        // 0.365 × 100 lies a hair below 36.5 in floating point: still 0.37.
        QTest::newRow("0.365 to 0.37") << QVariant(0.365) << QVariant(1) << qint64(37);
        QTest::newRow("below the half") << QVariant(QStringLiteral("0.1249")) << QVariant(1) << qint64(12);
        // The product is rounded, not the price: 2.1250 × 3.00 = 6.375, so 638 cents. Rounding the
        // price first would give 2.13 × 3 = 639.
        QTest::newRow("quantity times price") << QVariant(QStringLiteral("2.1250")) << QVariant(QStringLiteral("3.00")) << qint64(638);
        // Halves round upward, so a negative half goes toward zero.
        QTest::newRow("negative 0.125") << QVariant(QStringLiteral("0.125")) << QVariant(-1) << qint64(-12);
        // -36.5 cents goes up to -36, with the same floating-point price as the positive case
        // above.
        QTest::newRow("negative 0.365") << QVariant(0.365) << QVariant(-1) << qint64(-36);
        // -12.51 cents is past the half, so the nearest cent is -13; only exact halves move toward
        // zero.
        QTest::newRow("negative past half") << QVariant(QStringLiteral("0.1251")) << QVariant(-1) << qint64(-13);
        // 0.0433 × 150 = 6.495, that is 649.5 cents, a half that goes up to 650. All four decimals
        // of the price matter here.
        QTest::newRow("herbal grams") << QVariant(QStringLiteral("0.0433")) << QVariant(QStringLiteral("150")) << qint64(650);
    }
    void purchaseRounding()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, quantity);
        QFETCH(qint64, cents);
        // Comparing optionals makes a missing result fail the check without dereferencing it.
        QCOMPARE(LedgerPurchaseCents(price, quantity), std::optional<qint64>(cents));
    }

    // Without a price there is no amount at all, even though the quantity is known.
    void purchaseWithoutPrice() { QVERIFY(!LedgerPurchaseCents(QVariant(), QVariant(2))); }

    void closingStock()
    {
        ClassAmounts opening, in, out;
        // Each column gets its own opening and stock-in value, so a result taken from a
        // neighbouring column would not match.
        for (int c = 0; c < AmountColumnCount; ++c) {
            opening.value[c] = 1'000'000 + c;   // 100.0000 + c / 10000
            in.value[c] = 250'000 * (c + 1);
            out.value[c] = 125'000;
        }
        const ClassAmounts closing = ClosingAmounts(opening, in, out);
        QCOMPARE(closing.value[XYGJJE], 1'000'000 + 250'000 - 125'000);
        // ZYLSJE is column 5: opening 1'000'005, in 250'000 × 6 = 1'500'000, out 125'000, which
        // closes at 2'375'005, or 237.5005.
        QCOMPARE(closing.value[ZYLSJE], 1'000'005 + 1'500'000 - 125'000);
        // Differences and sums of the closing row come from its own amounts.
        QCOMPARE(closing.difference(1), closing.value[CYLSJE] - closing.value[CYGJJE]);
        QCOMPARE(closing.retailTotal(), closing.value[XYLSJE] + closing.value[CYLSJE] + closing.value[ZYLSJE]);
        QCOMPARE(closing.differenceTotal(), closing.difference(0) + closing.difference(1) + closing.difference(2));
    }

    void reversedDatesSwapKeepTimes()
    {
        // Only the dates change places. The first time stays with the start and the second with
        // the end, so the run goes from March 1 at 8:30 to March 9 at 17:00:05.
        const RunRange r = RunRange::fromPickers(QDate(2026, 3, 9), QTime(8, 30), QDate(2026, 3, 1), QTime(17, 0, 5));
        QCOMPARE(r.startDate, QStringLiteral("20260301"));
        QCOMPARE(r.endDate, QStringLiteral("20260309"));
        // The stamp joins date and time with nothing between them, and pads the hour to two
        // digits.
        QCOMPARE(r.startStamp(), QStringLiteral("2026030108:30:00"));
        QCOMPARE(r.endStamp(), QStringLiteral("2026030917:00:05"));
    }

    // Two pharmacies, the second without one stock-in type and with two opening rows; the
    // results come in any order and are keyed by code.
    void pharmacyTable()
    {
        // The arguments are pharmacies, stock-in types and stock-out types, each a code with its
        // caption. Their order here sets the order of columns and rows, whatever order the amounts
        // arrive in.
        PharmacyStockTable table({{QStringLiteral("151"), QStringLiteral("门诊药房")}, {QStringLiteral("152"), QStringLiteral("住院药房")}},
                                 {{QStringLiteral("01"), QStringLiteral("药库领入")}, {QStringLiteral("02"), QStringLiteral("病区退药")},
                                  {QStringLiteral("03"), QStringLiteral("盘盈入库")}},
                                 {{QStringLiteral("11"), QStringLiteral("门诊发药")}});
        table.addOpening(QStringLiteral("152"), QStringLiteral("上期结存"), Money4FromValue(QStringLiteral("10.10")));
        table.addOpening(QStringLiteral("152"), QStringLiteral("上期结存"), Money4FromValue(QStringLiteral("0.20")));
        table.addIn(QStringLiteral("152"), QStringLiteral("02"), Money4FromValue(QStringLiteral("3.50")));
        table.addIn(QStringLiteral("151"), QStringLiteral("01"), Money4FromValue(QStringLiteral("100.00")));
        table.addIn(QStringLiteral("152"), QStringLiteral("01"), Money4FromValue(QStringLiteral("0.10")));
        // A missing amount is accepted and counts as nothing, so this row prints like one that
        // never received a result.
        table.addIn(QStringLiteral("152"), QStringLiteral("03"), std::nullopt);
        table.addOut(QStringLiteral("151"), QStringLiteral("11"), Money4FromValue(QStringLiteral("40.25")));

        // The first caption heads the row captions, so a row's cells start at the second one and
        // end with the total.
        QCOMPARE(table.columnCaptions(), (QStringList{"项目", "门诊药房", "住院药房", "合计"}));
        const QList<PharmacyStockTable::Row> rows = table.rows();
        QStringList captions;
        for (const auto &r : rows)
            captions << r.caption;
        QCOMPARE(captions, (QStringList{"上期结存", "药库领入", "病区退药", "盘盈入库", "增加合计", "门诊发药", "减少合计", "本期结存"}));
        // The pharmacy without an opening row shows 0.00; the second's two rows add up.
        QCOMPARE(rows[0].cells, (QStringList{"0.00", "10.30", "10.3"}));
        QCOMPARE(rows[1].cells, (QStringList{"100.00", "0.10", "100.1"}));
        QCOMPARE(rows[2].cells, (QStringList{"0.00", "3.50", "3.5"}));
        // A type without movement: 0.00 in each pharmacy, 0 in the total.
        QCOMPARE(rows[3].cells, (QStringList{"0.00", "0.00", "0"}));
        // Sum rows use the general text in every column, hence 100 and not 100.00. The second
        // pharmacy's 3.6 is 0.10 + 3.50.
        QCOMPARE(rows[4].cells, (QStringList{"100", "3.6", "103.6"}));
        QCOMPARE(rows[6].cells, (QStringList{"40.25", "0", "40.25"}));
        // Closing = opening + in − out, per pharmacy and in total.
        QCOMPARE(rows[7].cells, (QStringList{"59.75", "13.9", "73.65"}));
    }

    void pharmacyTableWithoutOpening()
    {
        PharmacyStockTable table({{QStringLiteral("151"), QStringLiteral("门诊药房")}}, {}, {});
        // The opening row exists even when no amount was added and no types are given, so the
        // first row can always be read.
        QCOMPARE(table.rows().first().caption, QStringLiteral("上期结存"));
        QCOMPARE(table.rows().first().cells, (QStringList{"0.00", "0"}));
    }

    // The opening row is captioned as the first pharmacy's row, whichever pharmacy's rows come
    // first; "上期结存" when the first pharmacy has none.
    void openingCaptionOfTheFirstPharmacy_data()
    {
        QTest::addColumn<bool>("firstHasOne");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first pharmacy's name") << true << "期初库存";
        QTest::newRow("first pharmacy without") << false << "上期结存";
    }
    void openingCaptionOfTheFirstPharmacy()
    {
        QFETCH(bool, firstHasOne);
        QFETCH(QString, caption);
        PharmacyStockTable table({{QStringLiteral("151"), QStringLiteral("门诊药房")}, {QStringLiteral("152"), QStringLiteral("住院药房")}},
                                 {}, {});
        table.addOpening(QStringLiteral("152"), QStringLiteral("二药房结存"), Money4FromValue(QStringLiteral("1.00")));
        // The blanks around this name are trimmed in the caption. When the row is left out, the
        // second pharmacy's own name is not borrowed; the fixed text is used.
        if (firstHasOne)
            table.addOpening(QStringLiteral("151"), QStringLiteral(" 期初库存 "), Money4FromValue(QStringLiteral("2.00")));
        QCOMPARE(table.rows().first().caption, caption);
    }

    // Rows that do not fit a page continue on the next, headed again by the repeated rows.
    void canvasPages()
    {
        PrinterRowGap = 50;
        // The one flag sets both the frame and the repetition on later pages, so only the head
        // line is carried over. The second cell's "-b" text lets the document check tell the cells
        // of a row apart.
        const auto line = [](const QString &text, bool repeat = false) {
            CellRow row;
            row.cells = {CanvasCell{text, 12}, CanvasCell{text + QStringLiteral("-b"), 6}};
            row.frame = repeat;
            row.rowHeight = 100;
            return CanvasLine{row, repeat};
        };
        QList<CanvasLine> lines{line(QStringLiteral("title")), line(QStringLiteral("head"), true)};
        // Repeated rows use up space too: page one holds title, head and three rows, page two
        // holds head and four. Seven rows therefore fill the second page exactly, and no empty
        // third page may follow.
        for (int i = 1; i <= 7; ++i)
            lines << line(QStringLiteral("r%1").arg(i));
        // Rows from 100 to 600: five rows on a page.
        const QList<CanvasPage> pages = LayCanvasPages(lines, 100, 600);
        QCOMPARE(pages.size(), 2);
        const auto firstTexts = [](const CanvasPage &page) {
            QStringList texts;
            for (const CellRow &r : page)
                texts << r.cells.first().text;
            return texts;
        };
        QCOMPARE(firstTexts(pages[0]), (QStringList{"title", "head", "r1", "r2", "r3"}));
        QCOMPARE(firstTexts(pages[1]), (QStringList{"head", "r4", "r5", "r6", "r7"}));

        const PageDocument document = CanvasPagesDocument(pages, 100);
        QCOMPARE(document.pageCount(), 2);
        // Page indexes start at 0, so this is the second page. Texts come row by row, each row's
        // cells from first to last.
        QCOMPARE(document.pageTexts(1), (QStringList{"head", "head-b", "r4", "r4-b", "r5", "r5-b", "r6", "r6-b", "r7", "r7-b"}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included below,
// after the class is complete.
QV_TEST(TestStockArithmetic);
#include "tst_stock_arithmetic.moc"
