// The drug rankings' rules without a database: rank modes, row limits, orders, the procedures'
// inputs, the log conditions and the print condition lines.
#include <QTest>

#include "drugs/ranking_rules.h"
#include "support/test_registry.h"

using namespace ranking;

namespace {

// A choice with every filter picked.
RankingChoice fullChoice()
{
    // Shared by the tests of the procedure inputs, the log conditions and the print lines, so a
    // change here alters the expected texts of all three. A picked entry is a pair of shown name
    // and code: the texts use the name, the procedure inputs the code. groupIndex stays at its
    // default.
    RankingChoice c;
    c.start = QStringLiteral("20240301");
    c.stop = QStringLiteral("20240315");
    c.dateLabel = QStringLiteral("记账日期");
    c.doctor = {QStringLiteral("王医生"), QStringLiteral("1010")};
    c.dept = {QStringLiteral("内科"), QStringLiteral("201")};
    c.pharmacy = {QStringLiteral("门诊药房"), QStringLiteral("151")};
    c.feeClass = {QStringLiteral("居民医保"), QStringLiteral("03")};
    c.category = {QStringLiteral("西药"), QStringLiteral("0")};
    c.pharmacology = {QStringLiteral("抗微生物药"), QStringLiteral("01")};
    c.secondLevel = {QStringLiteral("喹诺酮类"), QStringLiteral("2")};
    c.dosageForm = {QStringLiteral("片剂"), QStringLiteral("01")};
    c.quantity = QStringLiteral("5");
    c.amount = QStringLiteral("100");
    // Left empty on purpose of the condition text, which must then show the price threshold as 0.
    c.price = QString();
    c.rows = QStringLiteral("30");
    c.unitLabel = QStringLiteral("盒");
    c.outpatient = true;
    c.inpatient = false;
    c.bid = true;
    c.nonBid = false;
    c.doctorBox = true;
    c.essential = true;
    c.hospitalText = QStringLiteral("青岚一院");
    c.hospitalCode = QStringLiteral("370001");
    c.insuredIndex = 2;
    return c;
}

}  // namespace

// Plain calls into the ranking rules, with no fixture and no state between the tests. Where a rule
// has many cases, a _data() function holds them as a table and the test of the same name runs once
// for each row.
class TestRankingRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rankMode_data()
    {
        QTest::addColumn<QString>("parameter");  // "<none>": no row
        QTest::addColumn<bool>("group00");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("doctorPicker");
        QTest::addColumn<bool>("deptAndPharmacy");
        QTest::addColumn<bool>("drugPicker");
        QTest::addColumn<bool>("doctorBox");
        QTest::addColumn<bool>("detailDoctor");
        QTest::newRow("no row") << "<none>" << false << "Y" << true << true << true << true << true;
        QTest::newRow("doctor income") << "NA" << false << "NA" << false << false << false << true << true;
        // The spaces around the value must be dropped, or the mode would not be recognised.
        QTest::newRow("MW") << " MW " << false << "MW" << false << true << true << true << false;
        QTest::newRow("Z, group 00") << "Z" << true << "Z" << false << false << true << false << false;
        QTest::newRow("empty, outside 00") << "" << false << "" << false << false << true << false << false;
        // In group 00 an empty or unknown value falls back to "Y", while a known one such as "Z"
        // is kept.
        QTest::newRow("empty, group 00") << "" << true << "Y" << true << true << true << true << true;
        QTest::newRow("other, group 00") << "Q" << true << "Y" << true << true << true << true << true;
    }
    void rankMode()
    {
        QFETCH(QString, parameter);
        QFETCH(bool, group00);
        QFETCH(QString, mode);
        const QString resolved = ResolveRankMode(
            parameter == u"<none>" ? std::nullopt : std::optional<QString>(parameter), group00);
        QCOMPARE(resolved, mode);
        const ModeVisibility v = VisibilityOf(resolved);
        // QTEST compares with the table column of the given name, which is why the five flags are
        // not fetched above.
        QTEST(v.doctorPicker, "doctorPicker");
        QTEST(v.deptAndPharmacy, "deptAndPharmacy");
        QTEST(v.drugPicker, "drugPicker");
        QTEST(v.doctorBox, "doctorBox");
        QTEST(v.detailDoctorColumn, "detailDoctor");
    }

    void rowLimits_data()
    {
        QTest::addColumn<QString>("parameter");  // "<none>": no row
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("doctorBox");
        QTest::addColumn<int>("maxRows");
        // The limit is an optional; -1 stands in the table for one without a value.
        QTest::addColumn<int>("limit");  // -1: none
        QTest::newRow("no row") << "<none>" << false << "" << "Y" << false << 10000 << -1;
        // An empty value gives 10 rows, whereas a missing row or a text that is no number gives
        // 10000 and no limit.
        QTest::newRow("empty value") << "" << false << "" << "Y" << false << 10 << 10;
        QTest::newRow("configured") << "25" << false << "" << "NA" << false << 25 << 25;
        QTest::newRow("not a number") << "x" << false << "" << "Y" << false << 10000 << -1;
        // The unlimited group sets aside the configured 25.
        QTest::newRow("unlimited group") << "25" << true << "" << "Y" << false << 10000 << -1;
        // A typed number is taken as it is, even above the maximum: 30 beats 25, and in the next
        // row 20000 beats 10000.
        QTest::newRow("typed wins") << "25" << false << "30" << "Y" << false << 25 << 30;
        QTest::newRow("typed above limit") << "25" << true << "20000" << "MW" << false << 10000 << 20000;
        // In mode MW the configured 25 limits the ranking only with the doctor box ticked; without
        // it there is no limit, though the maximum is still 25.
        QTest::newRow("MW without doctor") << "25" << false << "" << "MW" << false << 25 << -1;
        QTest::newRow("MW with doctor") << "25" << false << "" << "MW" << true << 25 << 25;
    }
    void rowLimits()
    {
        QFETCH(QString, parameter);
        QFETCH(bool, unlimited);
        QFETCH(QString, typed);
        QFETCH(QString, mode);
        QFETCH(bool, doctorBox);
        // Works in two steps as the rules do: the parameter and the group give the maximum, then
        // the typed text, the mode and the doctor box decide whether a limit applies. Both results
        // are checked, so a failure shows which step went wrong.
        const int maxRows =
            ResolveRankMaxRows(parameter == u"<none>" ? std::nullopt : std::optional<QString>(parameter), unlimited);
        QTEST(maxRows, "maxRows");
        QTEST(DailyRowLimit(typed, maxRows, mode, doctorBox).value_or(-1), "limit");
    }

    void typedNumbers()
    {
        // Empty text is accepted because typing a row count is optional. Otherwise it must be a
        // whole number above zero, with spaces around it allowed.
        QVERIFY(IsRowCountText(QString()));
        QVERIFY(IsRowCountText(QStringLiteral(" 30 ")));
        QVERIFY(!IsRowCountText(QStringLiteral("0")));
        QVERIFY(!IsRowCountText(QStringLiteral("3.5")));
        // Thresholds may have decimals and may be empty, but a point without digits and a negative
        // number are refused.
        QVERIFY(IsThresholdText(QStringLiteral("0.5")));
        QVERIFY(IsThresholdText(QString()));
        QVERIFY(!IsThresholdText(QStringLiteral(".")));
        QVERIFY(!IsThresholdText(QStringLiteral("-1")));
    }

    void orders_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("doctorBox");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("order");
        // In mode NA the ranking goes by amount whatever was chosen, as this row and the next show
        // with choices 2 and 1.
        QTest::newRow("doctor income") << "NA" << true << 2 << int(RankOrder::Amount);
        QTest::newRow("doctor income, quantity chosen") << "NA" << true << 1 << int(RankOrder::Amount);
        QTest::newRow("by doctor") << "Y" << true << 2 << int(RankOrder::DoctorQuantity);
        QTest::newRow("amount") << "Y" << false << 0 << int(RankOrder::Amount);
        QTest::newRow("quantity") << "Y" << true << 1 << int(RankOrder::Quantity);
        // Ordering by doctor makes no sense without doctors in the ranking, so choice 2 falls back
        // to quantity when the box is off.
        QTest::newRow("doctor without the box") << "MW" << false << 2 << int(RankOrder::Quantity);
    }
    void orders()
    {
        QFETCH(QString, mode);
        QFETCH(bool, doctorBox);
        QFETCH(int, choice);
        // The enums travel through the table as int and are cast back here, which spares them a
        // registration as a column type.
        QTEST(int(OrderOf(mode, doctorBox, SortChoice(choice))), "order");
    }

    void encodings()
    {
        // Both boxes, the first alone, the second alone and neither have four different codes, so
        // "nothing ticked" is not treated as "everything".
        QCOMPARE(ScopeCode(true, true), QStringLiteral("Z"));
        QCOMPARE(ScopeCode(true, false), QStringLiteral("0"));
        QCOMPARE(ScopeCode(false, true), QStringLiteral("1"));
        QCOMPARE(ScopeCode(false, false), QStringLiteral("X"));
        QCOMPARE(BidCode(true, false), QStringLiteral("1"));
        QCOMPARE(BidCode(false, true), QStringLiteral("0"));
        // Unlike the scope, both boxes and neither give the same code "2".
        QCOMPARE(BidCode(true, true), QStringLiteral("2"));
        QCOMPARE(BidCode(false, false), QStringLiteral("2"));
        // Without the doctor box the code is "0" even in the doctor income mode; with it the mode
        // decides between "1" and "2".
        QCOMPARE(DoctorCode(false, ModeDoctorIncome), QStringLiteral("0"));
        QCOMPARE(DoctorCode(true, ModeFull), QStringLiteral("1"));
        QCOMPARE(DoctorCode(true, ModeDoctorIncome), QStringLiteral("2"));
        // Short codes are filled with spaces to six characters, "0" becoming "0" and five spaces.
        // A longer code is not cut.
        QCOMPARE(HospitalCode(QStringLiteral("0")), QStringLiteral("0     "));
        QCOMPARE(HospitalCode(QStringLiteral("1234567")), QStringLiteral("1234567"));
    }

    void procedureValues()
    {
        const RankingChoice c = fullChoice();
        const QList<QVariant> daily = DailyProcedureValues(c, QStringLiteral("SUMYPSH1234"), ModeFull);
        // The size is checked before the loop, as at() must not be called beyond the end.
        QCOMPARE(daily.size(), 19);
        const QList<QVariant> expected{QStringLiteral("SUMYPSH1234"), 1, 151LL, QStringLiteral("370001"), 201LL, 1010LL,
                                       0, 5.0, QStringLiteral("1"), 100.0, QStringLiteral("1"), 3, QStringLiteral("0"),
                                       QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("0"),
                                       0, 2};
        // Compared one by one so that a failure names the input, counted from 1, and its value.
        // The order is part of what is tested, since the values have no names.
        for (int i = 0; i < 19; ++i)
            QVERIFY2(daily.at(i) == expected.at(i), qPrintable(QStringLiteral("input %1: %2").arg(i + 1).arg(daily.at(i).toString())));

        // A choice with nothing picked shows the values that stand for "no filter". The first
        // input is the flag, which mid(1) skips.
        RankingChoice none;
        const QList<QVariant> monthly = MonthlyProcedureValues(none, QStringLiteral("SUMYPSH1234"), ModeDoctorIncome);
        QCOMPARE(monthly.size(), 11);
        QCOMPARE(monthly.mid(1), (QList<QVariant>{0, QStringLiteral("0     "), 0, QStringLiteral("0"), QStringLiteral("2"),
                                                  QStringLiteral("Z"), QStringLiteral("Z"), QStringLiteral("0"),
                                                  QStringLiteral("Z"), QStringLiteral("Z")}));
    }

    void conditions()
    {
        RankingChoice c = fullChoice();
        QCOMPARE(DailyConditions(c),
                 QStringLiteral("按所有病人统计;记账日期：20240301至20240315;药品类别：西药;药理：抗微生物药;二级药理：喹诺酮类;"
                                "显示30行;药品剂型：片剂;费别：居民医保;金额>=100;数量>=5;单价>=0;药房：门诊药房;科室：内科;"
                                "医生：王医生;医院：青岚一院;统计基本药品;范围：门诊;按医生统计;统计招标药品;"));
        // Filters that were not picked leave no trace in the text, but the three thresholds are
        // still written, as 0. With both scope boxes off the text says so instead of leaving the
        // scope out.
        RankingChoice plain;
        plain.groupIndex = 0;
        plain.start = plain.stop = QStringLiteral("20240301");
        plain.outpatient = plain.inpatient = false;
        QCOMPARE(DailyConditions(plain), QStringLiteral(" 按单个挂号统计;记账日期：20240301至20240301;金额>=0;数量>=0;单价>=0;"
                                                        "范围：非门诊、非住院;不按医生统计;统计所有药品;"));
        // The monthly text keeps just year and month, so 20240210 to 20240305 reads 202402 to
        // 202403. With bid and non-bid both on, the text speaks of all drugs.
        c.start = QStringLiteral("20240210");
        c.stop = QStringLiteral("20240305");
        c.doctorBox = false;
        c.nonBid = true;
        QCOMPARE(MonthlyConditions(c),
                 QStringLiteral("记账月份：202402至202403;药品类别：西药;药理：抗微生物药;二级药理：喹诺酮类;药品剂型：片剂;"
                                "排序数量<=30;医生：王医生;医院：青岚一院;范围：门诊;不按医生统计;统计所有药品;不显示明细;"));
    }

    void printConditions()
    {
        RankingChoice c = fullChoice();
        const RankingRow row{QStringLiteral("阿莫西林胶囊"), QStringLiteral("0.25g*24"), QStringLiteral("王医生"),
                             QStringLiteral("88001")};
        // Without the detail the row passed in must not show: neither its specification nor the
        // registration 88001 is in the text.
        QCOMPARE(DailyPrintCondition(c, false, row),
                 QStringLiteral("记账日期:20240301 至 20240315开单科室：内科 居民医保  查询类型:门诊  开单医生：王医生 门诊药房"
                                " 西药 抗微生物药 喹诺酮类 片剂 招标药品用量>=5盒 金额>=100元  按单个医生的统计"));
        // By single registration and with the detail, the row's registration number and drug are
        // added. The quantity of 0 drops its part of the line, while the amount of 100 stays.
        c.groupIndex = 0;
        c.drug = {QStringLiteral("阿莫西林胶囊"), QStringLiteral("3")};
        c.quantity = QStringLiteral("0");
        QCOMPARE(DailyPrintCondition(c, true, row),
                 QStringLiteral("记账日期:20240301 至 20240315开单科室：内科开单医生：王医生药房：门诊药房 阿莫西林胶囊"
                                " 金额>=100元  其中挂号号为88001 [阿莫西林胶囊(0.25g*24)]明细"));
        // The stop day lies before the start day but in the same month. As the months are taken
        // whole, the line still reads 20240201 to 20240229. The row has no specification, so no
        // parentheses follow the drug's name.
        c.start = QStringLiteral("20240210");
        c.stop = QStringLiteral("20240205");
        QCOMPARE(MonthlyPrintCondition(c, true, {QStringLiteral("甘草"), QString(), QString(), QString()}),
                 QStringLiteral("记账月份:20240201 至 20240229开单医生：王医生 阿莫西林胶囊 [甘草]明细"));
    }

    void wholeMonths()
    {
        QCOMPARE(MonthStart(QStringLiteral("20240317")), QStringLiteral("20240301"));
        // February 2024 has 29 days, so a fixed month length would fail here. The December date
        // checks that the end stays in the same year.
        QCOMPARE(MonthEnd(QStringLiteral("20240210")), QStringLiteral("20240229"));
        QCOMPARE(MonthEnd(QStringLiteral("20231205")), QStringLiteral("20231231"));
    }
};

// As the test class with Q_OBJECT is defined in this .cpp, the moc include that follows has to
// stay at the end.
QV_TEST(TestRankingRules);
#include "tst_rankings.moc"
