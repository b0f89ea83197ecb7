// The shared date, number and department-list routines: Chinese date and money texts, number
// formats, the report date against the database and the 51-slot department lists.
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <limits>

#include "controls/date_routines.h"
#include "controls/dept_lists.h"
#include "controls/number_texts.h"
#include "data/data_module.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

// Checks date, number and money texts, the stepping of the report date, and the department lists,
// comparing results with fixed expected values. The first class needs no database; the other two
// each set up a database fixture before their first test and tear it down after the last. The
// report date routines and the list routines hand their results on through globals such as
// ReportDate, ListedDeptCodes and SelectedDeptNames. A test therefore seeds or resets the globals
// it depends on, and the order of calls inside a test matters. Most cases are data rows, read back
// with QFETCH in the test of the same name.
class TestDateAndNumberTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chineseDateReading_data()
    {
        QTest::addColumn<QString>("ymd");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two-digit month and day") << QStringLiteral("19991126") << QStringLiteral("一九九九年十一月二十六日");
        // The year is read digit by digit, so its zeros stay as 零, while month and day are read as
        // numbers and lose theirs: 2024 03 05 gives 二零二四, 三 and 五.
        QTest::newRow("leading zeros") << QStringLiteral("20240305") << QStringLiteral("二零二四年三月五日");
        // Ten is 十 alone, without a leading 一, and the zero of 10 adds nothing.
        QTest::newRow("tens alone") << QStringLiteral("20241010") << QStringLiteral("二零二四年十月十日");
        QTest::newRow("twenty, thirty") << QStringLiteral("20001230") << QStringLiteral("二零零零年十二月三十日");
    }
    void chineseDateReading()
    {
        QFETCH(QString, ymd);
        QFETCH(QString, expected);
        QString text = QStringLiteral("前");
        ChineseDateOrWeekday(ymd, QStringLiteral("DATE"), text);
        QCOMPARE(text, QStringLiteral("前") + expected);  // appended, not assigned
    }

    void digitsAndWeekdays()
    {
        // The old content "x" shows that ChineseDigit replaces the text, unlike the "DATE" mode of
        // ChineseDateOrWeekday, which appends to it.
        QString text = QStringLiteral("x");
        ChineseDigit(QStringLiteral("7"), text);
        QCOMPARE(text, QStringLiteral("七"));
        // A character that is no digit leaves the text as it was, so the 七 of the call before must
        // still be there.
        ChineseDigit(QStringLiteral("a"), text);
        QCOMPARE(text, QStringLiteral("七"));
        // In "DAY" mode the number is a weekday and the text is replaced: 7 is Sunday and reads 日,
        // not the digit 七.
        ChineseDateOrWeekday(QStringLiteral("7"), QStringLiteral("DAY"), text);
        QCOMPARE(text, QStringLiteral("日"));
        ChineseDateOrWeekday(QStringLiteral("1"), QStringLiteral("DAY"), text);
        QCOMPARE(text, QStringLiteral("一"));
        // 8 is no weekday, so the 一 of the previous call stays. A caller that passes a wrong
        // number keeps its old text without any error.
        ChineseDateOrWeekday(QStringLiteral("8"), QStringLiteral("DAY"), text);
        QCOMPARE(text, QStringLiteral("一"));
    }

    void dateAndTimeTexts()
    {
        // An empty date gives the fixed day 2000-01-01 here, whereas YmdToDate takes blanks as the
        // current moment.
        QCOMPARE(YmdToChineseText(QString()), QStringLiteral("2000年01月01日"));
        QCOMPARE(YmdToChineseText(QStringLiteral("20240305")), QStringLiteral("2024年03月05日"));
        QCOMPARE(FormatTimeText(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3))), QStringLiteral("09:05:03"));
        // The flag chooses between the dotted form and the plain eight digits; both pad month and
        // day to two digits.
        QCOMPARE(FormatDateYMD(true, QDate(2024, 3, 5)), QStringLiteral("2024.03.05"));
        QCOMPARE(FormatDateYMD(false, QDate(2024, 11, 26)), QStringLiteral("20241126"));
    }

    void ymdToDate()
    {
        // 2024 is a leap year, so 29 February converts, and the time part is midnight. The same
        // day in 2023, two lines below, must throw.
        QCOMPARE(YmdToDate(QStringLiteral("20240229")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        // Blanks mean now, with the time of day. The clock is read twice, once in the routine and
        // once here, so the test allows a few seconds between the two.
        QVERIFY(qAbs(YmdToDate(QStringLiteral("  ")).secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY_THROWS_EXCEPTION(ConversionError, YmdToDate(QStringLiteral("20230229")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, YmdToDate(QStringLiteral("2024ab05")));
    }

    void pickerFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid: conversion error
        QTest::newRow("date and time") << QStringLiteral("2024.03.05 09:05:03") << QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3));
        // Month and day may have one digit, and a missing time is midnight.
        QTest::newRow("date alone") << QStringLiteral("2024.3.5") << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("no seconds") << QStringLiteral("2024.03.05 23:59") << QDateTime(QDate(2024, 3, 5), QTime(23, 59));
        QTest::newRow("other separator") << QStringLiteral("2024-03-05") << QDateTime();
        QTest::newRow("no such day") << QStringLiteral("2024.02.30") << QDateTime();
        // Hours run from 0 to 23, so 24:00:00 is refused and not carried over to the next day.
        QTest::newRow("no such hour") << QStringLiteral("2024.02.03 24:00:00") << QDateTime();
    }
    void pickerFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QDateTimeEdit picker;
        // A start value that no row expects, so that a refused text can be seen to leave the
        // picker alone and not half set.
        const QDateTime before(QDate(2001, 1, 1), QTime(1, 1));
        picker.setDateTime(before);
        // An invalid QDateTime in the data row stands for "must throw"; such a row has no other
        // expected value.
        if (expected.isValid()) {
            SetPickerFromText(&picker, text);
            QCOMPARE(picker.dateTime(), expected);
        } else {
            QVERIFY_THROWS_EXCEPTION(ConversionError, SetPickerFromText(&picker, text));
            QCOMPARE(picker.dateTime(), before);
        }
    }

    void pickerToToday()
    {
        QDateTimeEdit picker;
        SetPickerToToday(&picker);
        // The picker gets midnight of today, not the current time. SetPickerToTomorrow differs in
        // this: it keeps the time of day.
        QCOMPARE(picker.dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    void formatRounded_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 3.0 << QStringLiteral("3");
        QTest::newRow("no trailing zero") << 2.5 << QStringLiteral("2.5");
        // Fractions of a cent are rounded up, not to the nearest: 0.004 is 0.4 cents and becomes 1
        // cent. Likewise 1.001 is 100.1 cents and becomes 101.
        QTest::newRow("fraction of a cent counts") << 0.004 << QStringLiteral("0.01");
        QTest::newRow("cents kept") << 123.45 << QStringLiteral("123.45");
        QTest::newRow("just above a cent") << 1.001 << QStringLiteral("1.01");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        // Up means towards plus infinity: -0.005 is -0.5 cents, which rounds up to zero. In
        // floating point that zero can carry a minus sign, which must not reach the text.
        QTest::newRow("small negative is zero, not -0") << -0.005 << QStringLiteral("0");
        QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5");
        // Fourteen significant digits, still within the fifteen that a double keeps in decimal, so
        // neither an exponent nor a stray cent may appear.
        QTest::newRow("twelve digits and cents") << 999999999999.99 << QStringLiteral("999999999999.99");
    }
    void formatRounded()
    {
        QFETCH(double, number);
        QFETCH(QString, expected);
        QCOMPARE(FormatRounded(number), expected);
    }

    void formatNumberText_data()
    {
        // Mode 2 writes exactly two decimals. Mode 0 writes at most two and drops trailing zeros,
        // so 2.50 becomes 2.5 and 12 stays 12.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two places") << QStringLiteral("2.5") << 2 << QStringLiteral("2.50");
        QTest::newRow("at most two places") << QStringLiteral("2.50") << 0 << QStringLiteral("2.5");
        QTest::newRow("whole number") << QStringLiteral("12") << 0 << QStringLiteral("12");
        QTest::newRow("whole number, mode 2") << QStringLiteral("12") << 2 << QStringLiteral("12.00");
        // The double nearest to 2.675 lies slightly below it and would round to 2.67. The expected
        // 2.68 requires rounding the decimal digits of the text itself.
        QTest::newRow("half rounds up as read") << QStringLiteral("2.675") << 2 << QStringLiteral("2.68");
        // Halves move away from zero, so -1.005 becomes -1.01. FormatRounded rounds the other way
        // for negative numbers.
        QTest::newRow("negative half away from zero") << QStringLiteral("-1.005") << 0 << QStringLiteral("-1.01");
        QTest::newRow("carry into the units") << QStringLiteral("9.999") << 2 << QStringLiteral("10.00");
        // A value that rounds to zero loses its sign: -0.001 gives 0.00, not -0.00.
        QTest::newRow("tiny negative has no sign") << QStringLiteral("-0.001") << 2 << QStringLiteral("0.00");
        QTest::newRow("surrounding blanks") << QStringLiteral(" 3.14159 ") << 0 << QStringLiteral("3.14");
        QTest::newRow("large") << QStringLiteral("123456789012.345") << 2 << QStringLiteral("123456789012.35");
        // Text that is no number gives an empty result and no exception, while blank text, in the
        // next row, comes back unchanged.
        QTest::newRow("not a number") << QStringLiteral("12a") << 2 << QString();
        QTest::newRow("blanks unchanged") << QStringLiteral("   ") << 2 << QStringLiteral("   ");
        QTest::newRow("empty") << QString() << 0 << QString();
    }
    void formatNumberText()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumberText(text, mode), expected);
    }

    void chineseCapitals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("123.45") << 123.45 << QStringLiteral("壹佰贰拾叁元肆角伍分");
        // 整 closes an amount that has no fen. It follows 元 here, and 角 in the row for 1.5.
        QTest::newRow("100") << 100.0 << QStringLiteral("壹佰元整");
        QTest::newRow("10000") << 10000.0 << QStringLiteral("壹万元整");
        QTest::newRow("100000000") << 100000000.0 << QStringLiteral("壹亿元整");
        QTest::newRow("1.5") << 1.5 << QStringLiteral("壹元伍角整");
        // Below one yuan the 元 part is left out altogether, with no leading 零 for the missing
        // jiao.
        QTest::newRow("0.05") << 0.05 << QStringLiteral("伍分");
        QTest::newRow("negative reads as positive") << -3.0 << QStringLiteral("叁元整");
        // The same rounding up as in FormatRounded: 0.4 fen becomes one fen, so a positive amount
        // does not read as zero.
        QTest::newRow("fraction of a cent") << 0.004 << QStringLiteral("壹分");
        QTest::newRow("zero") << 0.0 << QStringLiteral("零元");
        // The two zeros inside 1001 read as a single 零, and the empty jiao before one fen reads as
        // another.
        QTest::newRow("zeros inside") << 1001.01 << QStringLiteral("壹仟零壹元零壹分");
        // Digits are read in groups of four: 1, 0000 and 0005. The empty middle group writes no 万,
        // and its zeros merge with those of the last group into one 零.
        QTest::newRow("zero ten-thousands") << 100000005.0 << QStringLiteral("壹亿零伍元整");
        QTest::newRow("ten-thousands after yi") << 120050000.0 << QStringLiteral("壹亿贰仟零伍万元整");
        // In doubles 0.29 times 100 is slightly less than 29, so cutting off the fraction would
        // lose a fen. The result must still be 29 fen.
        QTest::newRow("cents rounded up, 0.29") << 0.29 << QStringLiteral("贰角玖分");
        QTest::newRow("twelve nines") << 999999999999.99
                                      << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
        // Near 10^12 neighbouring doubles lie about 0.0001 apart, so the single fen can still be
        // told from rounding noise.
        QTest::newRow("fifteen digits") << 1000000000000.01 << QStringLiteral("壹万亿元零壹分");
    }
    void chineseCapitals()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        MessageRecorder messages;
        QCOMPARE(AmountToChineseCapitals(amount), expected);
        // An amount within range must not open a message; the recorder would have caught one.
        QVERIFY(messages.isEmpty());
    }

    void chineseCapitalsOverflow_data()
    {
        // The sign does not matter for the limit, as the negative row shows. Not-a-number compares
        // false with any bound, so a plain "greater than" check would let it through.
        QTest::addColumn<double>("amount");
        QTest::newRow("above the largest") << 10000000000000.0;
        QTest::newRow("negative above") << -12345678901234.5;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void chineseCapitalsOverflow()
    {
        QFETCH(double, amount);
        MessageRecorder messages;
        // Overflow is reported in two ways: the caller gets an empty text and the user one error
        // message with only an OK button.
        QCOMPARE(AmountToChineseCapitals(amount), QString());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("金额溢出.")});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(messages.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

class TestReportDates : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    TfrmDB *m_dm = nullptr;
    // Both pointers refer to objects reached through m_fx, so they are usable only between setUp
    // and tearDown.
    qvtest::TestDatabase *m_db = nullptr;

    // Shortest text that reads back as exactly this double.
    static QString exactText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
    }

    void init()
    {
        // StepReportDate keeps its state in these globals, and Qt Test calls init before every
        // data row. A maximum left by an earlier row would cap the date of the next.
        ReportDate.clear();
        MaxReportDate.clear();
    }

    void todayFromTheServer()
    {
        // The expected day comes from the server, since the report date follows the database's
        // calendar and not the clock of this machine.
        const QString today = m_db->adminValue(QStringLiteral("select to_char(current_date, 'YYYYMMDD')")).toString();
        QCOMPARE(StepReportDate(0), today);
        QCOMPARE(ReportDate, today);
    }

    void steps_data()
    {
        // "start" and "max" seed the two globals. "out" is what the call returns and "reportDate"
        // what it leaves in ReportDate; the two differ when the maximum applies.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("max");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("reportDate");
        QTest::newRow("given date") << QStringLiteral("20240101") << QString() << 0 << QStringLiteral("20240305")
                                    << QStringLiteral("20240305") << QStringLiteral("20240305");
        // The maximum caps the stored date but not the returned one: 20240305 is returned while
        // ReportDate stops at 20240301. A caller that needs the capped day has to read the global.
        QTest::newRow("given date past the maximum") << QStringLiteral("20240101") << QStringLiteral("20240301") << 0
                                                     << QStringLiteral("20240305") << QStringLiteral("20240305")
                                                     << QStringLiteral("20240301");
        // Mode 1 goes one day back by the calendar: 1 March 2024 gives 29 February. No date text
        // is needed for a step.
        QTest::newRow("day before, over a leap day") << QStringLiteral("20240301") << QStringLiteral("20240301") << 1
                                                     << QString() << QStringLiteral("20240229") << QStringLiteral("20240229");
        QTest::newRow("day after, over a year") << QStringLiteral("20231231") << QString() << 2 << QString()
                                                << QStringLiteral("20240101") << QStringLiteral("20240101");
        QTest::newRow("day after the maximum is capped") << QStringLiteral("20240305") << QStringLiteral("20240305") << 2
                                                         << QString() << QStringLiteral("20240306") << QStringLiteral("20240305");
        // Modes other than 0, 1 and 2 return the current ReportDate and change nothing.
        QTest::newRow("unknown mode moves nothing") << QStringLiteral("20240305") << QString() << 3 << QString()
                                                    << QStringLiteral("20240305") << QStringLiteral("20240305");
    }
    void steps()
    {
        QFETCH(QString, start);
        QFETCH(QString, max);
        QFETCH(int, mode);
        QFETCH(QString, dateText);
        QFETCH(QString, out);
        QFETCH(QString, reportDate);
        ReportDate = start;
        MaxReportDate = max;
        QCOMPARE(StepReportDate(mode, dateText), out);
        QCOMPARE(ReportDate, reportDate);
    }

    void givenDateMustBeADate_data()
    {
        // The text must be exactly one valid eight-digit date. Trailing text, a day missing from
        // the calendar and seven digits are all refused.
        QTest::addColumn<QString>("dateText");
        QTest::newRow("statement") << QStringLiteral("20240305 as x; delete from BM_BMBM00; select 1");
        QTest::newRow("no such day") << QStringLiteral("20240230");
        QTest::newRow("too short") << QStringLiteral("2024035");
    }
    void givenDateMustBeADate()
    {
        QFETCH(QString, dateText);
        ReportDate = QStringLiteral("20240101");
        // The refusal is a DbError here, not the ConversionError of the plain text routines, and
        // it must come before ReportDate is touched.
        QVERIFY_THROWS_EXCEPTION(DbError, StepReportDate(0, dateText));
        QCOMPARE(ReportDate, QStringLiteral("20240101"));
    }

    void chineseDateWithWeekday_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("weekday");
        QTest::newRow("Monday") << QStringLiteral("20240304") << QStringLiteral("星期一");
        QTest::newRow("Tuesday") << QStringLiteral("20240305") << QStringLiteral("星期二");
        QTest::newRow("Saturday") << QStringLiteral("20240309") << QStringLiteral("星期六");
        QTest::newRow("Sunday") << QStringLiteral("20240310") << QStringLiteral("星期日");
    }
    void chineseDateWithWeekday()
    {
        QFETCH(QString, date);
        QFETCH(QString, weekday);
        // Has to start empty, because ChineseDateOrWeekday appends in "DATE" mode.
        QString expected;
        ChineseDateOrWeekday(date, QStringLiteral("DATE"), expected);
        // One call yields three results: the returned text, the same text in ReportDateText and
        // the weekday in ReportWeekdayText.
        QCOMPARE(MakeChineseDateText(date), expected);
        QCOMPARE(ReportDateText, expected);
        QCOMPARE(ReportWeekdayText, weekday);
    }

    void dateLabelFitsItsCaption()
    {
        // ShowDateLabel takes no date. It shows the texts that this call leaves in the globals, so
        // the call must come first.
        MakeChineseDateText(QStringLiteral("20240305"));
        QLabel label;
        ShowDateLabel(&label);
        QCOMPARE(label.text(), QStringLiteral("二零二四年三月五日  星期二"));
        // Nine and three Chinese characters of two bytes, two blanks of one, plus two.
        QCOMPARE(label.width(), 16 * (24 + 2 + 2));
    }

    void pickerToTomorrow()
    {
        QDateTimeEdit picker;
        SetPickerToTomorrow(&picker);
        // One day after now, so the time of day is kept. The wide tolerance of two minutes leaves
        // room for the time between the calls.
        const QDateTime expected = QDateTime::currentDateTime().addDays(1);
        QVERIFY(qAbs(picker.dateTime().secsTo(expected)) < 120);
    }

    void sumIsExact()
    {
        // Ten times 0.10 is 1.00, the null counts as nothing, and -0.35 brings the sum to 0.65.
        // The column is asked for as "JE" and later as "je", so its case must not matter.
        QSqlQuery q = m_dm->open(QStringLiteral(
            "select v::numeric(12,2) as je from (select 0.1 as v from generate_series(1, 10) "
            "union all select null union all select -0.35) t"));
        // Exact equality: adding the doubles one by one would drift off 0.65.
        QCOMPARE(exactText(SumFieldValues(q, QStringLiteral("JE"))), QStringLiteral("0.65"));
        // Summing walks the query past its last row. A caller that wants to read rows afterwards
        // must position it again.
        QVERIFY(!q.isValid());
        // A second sum starts over from the first row.
        QCOMPARE(exactText(SumFieldValues(q, QStringLiteral("je"))), QStringLiteral("0.65"));
    }

    void sumOfFloatingAndIntegerColumns()
    {
        // Adding 0.1 three times as doubles gives 0.30000000000000004, so the expected 0.3 shows
        // that float columns are summed in decimal too.
        QSqlQuery q = m_dm->open(QStringLiteral(
            "select 0.1::float8 as f, 3::int as i from generate_series(1, 3)"));
        QCOMPARE(exactText(SumFieldValues(q, QStringLiteral("f"))), QStringLiteral("0.3"));
        QCOMPARE(exactText(SumFieldValues(q, QStringLiteral("i"))), QStringLiteral("9"));
    }

    void sumOfTextThatIsNoNumber()
    {
        // A value that cannot be read as a number stops the sum with an exception; it is not
        // counted as zero, as a null is.
        QSqlQuery q = m_dm->open(QStringLiteral("select '12x'::text as t"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SumFieldValues(q, QStringLiteral("t")));
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

// The list routines work on global arrays of DeptListSlots entries that run parallel to the view:
// row i of the view belongs to ListedDeptCodes[i]. Filling writes the codes and ListedDeptCount;
// collecting copies the checked rows, packed to the front, into SelectedDeptNames and
// SelectedDeptCodes.
class TestDeptLists : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;

    static BoundQuery numberedDepts(int rows)
    {
        // Row n has code n and the name 科室n with a blank on both sides. The tests expect names
        // without blanks, so they also check the trimming. View row i therefore holds code i + 1.
        return BoundQuery(QStringLiteral("select n as bmbh00, ' 科室' || n || ' ' as bmmc00 from generate_series(1, :rows) n order by n"),
                          {{QStringLiteral("rows"), rows}});
    }

    static void checkOnly(QListWidget &view, const QList<int> &rows)
    {
        // FillDeptListView leaves its rows checked, so the rows not wanted have to be unchecked
        // explicitly.
        for (int i = 0; i < view.count(); ++i)
            view.item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
    }

    void listsDepartmentsChecked()
    {
        QListWidget view;
        // An item from an earlier filling; the count of 2 below shows that filling empties the
        // view first.
        view.addItem(QStringLiteral("old"));
        FillDeptListView(BoundQuery(QStringLiteral("select bmbh00, bmmc00 from BM_BMBM00 where bmbh00 in (:a, :b) order by bmbh00"),
                                    {{QStringLiteral("a"), 102}, {QStringLiteral("b"), 111}}),
                         &view);
        QCOMPARE(view.count(), 2);
        QCOMPARE(ListedDeptCount, 2);
        QCOMPARE(view.item(0)->text(), QStringLiteral("医务科"));
        QCOMPARE(view.item(1)->text(), QStringLiteral("内科门诊"));
        QCOMPARE(view.item(1)->checkState(), Qt::Checked);
        QCOMPARE(ListedDeptCodes[0], QStringLiteral("102"));
        QCOMPARE(ListedDeptCodes[1], QStringLiteral("111"));
    }

    void collectsCheckedInListOrder_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("nothing checked") << QList<int>{} << QStringList{} << QStringList{};
        // Rows 1 and 3 of the view hold departments 2 and 4, which must land in slots 0 and 1
        // without a gap.
        QTest::newRow("every second") << QList<int>{1, 3}
                                      << QStringList{QStringLiteral("科室2"), QStringLiteral("科室4")}
                                      << QStringList{QStringLiteral("2"), QStringLiteral("4")};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4}
                             << QStringList{QStringLiteral("科室1"), QStringLiteral("科室2"), QStringLiteral("科室3"),
                                            QStringLiteral("科室4"), QStringLiteral("科室5")}
                             << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")};
    }
    void collectsCheckedInListOrder()
    {
        QFETCH(QList<int>, checked);
        QFETCH(QStringList, names);
        QFETCH(QStringList, codes);
        // Old names in all the slots show that collecting also empties the slots it does not use,
        // so a shorter choice leaves nothing behind from a longer one.
        SelectedDeptNames.fill(QStringLiteral("stale"));
        QListWidget view;
        FillDeptListView(numberedDepts(5), &view);
        checkOnly(view, checked);
        QCOMPARE(CollectCheckedDepts(&view), int(names.size()));
        // QStringList::value gives an empty string past its end, so this loop checks the filled
        // slots and the empty ones after them alike.
        for (int i = 0; i < DeptListSlots; ++i) {
            QCOMPARE(SelectedDeptNames[i], names.value(i));
            QCOMPARE(SelectedDeptCodes[i], codes.value(i));
        }
    }

    void deptListHoldsAtMost51()
    {
        QListWidget view;
        // 60 rows meet 51 slots. Loading stops at the 51st, so view, count and codes stay in step,
        // and index 50 is the last one with data.
        FillDeptListView(numberedDepts(60), &view);
        QCOMPARE(view.count(), DeptListSlots);
        QCOMPARE(ListedDeptCount, DeptListSlots);
        QCOMPARE(ListedDeptCodes[50], QStringLiteral("51"));
        QCOMPARE(CollectCheckedDepts(&view), DeptListSlots);
        QCOMPARE(SelectedDeptCodes[50], QStringLiteral("51"));
    }

    void nameListBeyond51CollectsTheFirst51()
    {
        // Marks the code slots to show that FillNameListView leaves them alone: it fills the view
        // and the count, but no codes.
        ListedDeptCodes.fill(QStringLiteral("kept"));
        QListWidget view;
        FillNameListView(numberedDepts(60), &view);
        QCOMPARE(view.count(), 60);
        // Here the count may exceed the number of slots, so it must not be used unchecked as an
        // index limit for the arrays.
        QCOMPARE(ListedDeptCount, 60);
        QCOMPARE(ListedDeptCodes[0], QStringLiteral("kept"));
        QList<int> checked;
        // Checks rows 5 to 59, which is 55 rows and four more than fit. Collecting keeps rows 5 to
        // 55, that is 科室6 to 科室56.
        for (int i = 5; i < 60; ++i)
            checked << i;
        checkOnly(view, checked);
        QCOMPARE(CollectCheckedDepts(&view), DeptListSlots);
        QCOMPARE(SelectedDeptNames[0], QStringLiteral("科室6"));
        QCOMPARE(SelectedDeptNames[50], QStringLiteral("科室56"));
        QCOMPARE(SelectedDeptCodes[50], QString());  // item 55 has no code slot
    }

    void collectNeverReadsPastTheView()
    {
        QListWidget view;
        FillDeptListView(numberedDepts(5), &view);
        // takeItem passes ownership to the caller, hence the delete. ListedDeptCount still says 5
        // while the view has 4 rows left, so collecting has to go by the view.
        delete view.takeItem(4);
        QCOMPARE(CollectCheckedDepts(&view), 4);
    }

    void databaseErrorShowsTheStatement()
    {
        MessageRecorder messages;
        QListWidget view;
        view.addItem(QStringLiteral("old"));
        const QString sql = QStringLiteral("select bmbh00, bmmc00 from no_such_table");
        // A failing query does not throw to the caller. The view is still emptied, the count
        // becomes 0, and one dialog shows the statement as its text and the server's message as
        // its details.
        FillDeptListView(BoundQuery(sql), &view);
        QCOMPARE(view.count(), 0);
        QCOMPARE(ListedDeptCount, 0);
        QCOMPARE(messages.count(), 1);
        const RecordedMessage m = messages.last();
        QCOMPARE(m.kind, MessageKind::ErrorDialog);
        QCOMPARE(m.caption, QStringLiteral("异常"));
        QCOMPARE(m.text, sql);
        QVERIFY2(m.details.contains(QStringLiteral("no_such_table")), qPrintable(m.details));
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestDateAndNumberTexts);
QV_TEST(TestReportDates);
QV_TEST(TestDeptLists);
#include "tst_date_routines.moc"
