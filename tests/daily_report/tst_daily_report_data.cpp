// The database side of the director's daily report, on the demo hospital's rows: the
// comprehensive indicators against figures counted here straight from the business tables,
// and the outpatient statistics run with its scratch rows kept per session.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTest>

#include "data/data_module.h"
#include "session/sign_on_state.h"
#include "kit/stat_services.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {
// Name of the second database session. initTestCase opens it; cleanupTestCase and the two-session
// test look it up again by this name.
const QString kOtherConnection = QStringLiteral("tst-daily-report-other");
// First part of the FLAG00 value that marks a run's result rows. The session tag follows it, so
// each session reads and deletes only its own rows.
const QString kRunKey = QStringLiteral("S_MZZHCX");
}  // namespace

// Two groups of tests share one fixture and one scratch table. The indicator tests call
// indicators() and compare its columns with counts made by plain SQL. The statistics tests call
// runOutpatient(), which stores parameters, runs the procedure and commits, and then read the rows
// back with resultRows(). initTestCase sets the tags and days they all use, and init empties the
// scratch table, so no test depends on another's run.
class TestDailyReportData : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Points into m_fx, as m_db does, so both are valid only between setUp and tearDown and are
    // not deleted here.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;
    QString m_ownTag;
    QString m_otherTag;
    QString m_day;      // a whole day of the demo rows
    QString m_otherDay; // the day before it

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    // One row of the indicators, by output name.
    QSqlRecord indicators(const QString &start, const QString &stop, const QString &campus = {})
    {
        // The test is for a null string, which is the default argument. An empty but non-null
        // campus, like "0", goes to the campus function instead.
        QSqlQuery q = campus.isNull()
                          ? m_dm->open(QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX(:s, :e)"),
                                       {{QStringLiteral("s"), start}, {QStringLiteral("e"), stop}})
                          : m_dm->open(QStringLiteral("SELECT * FROM SP_ZH_ZHRBXX_FY(:s, :e, :c)"),
                                       {{QStringLiteral("s"), start}, {QStringLiteral("e"), stop}, {QStringLiteral("c"), campus}});
        // With no row the record is empty, and reading a column from it gives an invalid value
        // that converts to 0.
        return q.next() ? q.record() : QSqlRecord();
    }
    // Writes this session's parameter row and runs the outpatient statistics, committed.
    void runOutpatient(const QString &start, const QString &stop, int grouping, const QString &campus = QStringLiteral("%"))
    {
        // The parameter row has to exist before the run; outpatientRunWithoutParametersFails shows
        // the procedure raising an error without it. The times span whole days, and the campus is
        // a pattern: "%" for all, "100002%" for one.
        SetStatDateRangeEx(ReportKey::Outpatient, start, QStringLiteral("00:00:00"), stop, QStringLiteral("23:59:59"),
                           campus, QStringLiteral("%"), {}, {}, QStringLiteral("0"));
        m_dm->execute(QStringLiteral("SELECT SP_ZH_MZXXCX(:flag, :grouping)"),
                      {{QStringLiteral("flag"), kRunKey + SessionTag}, {QStringLiteral("grouping"), grouping}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    // One result row as text. The index in positions equals the number of the TEMP column, so
    // at(7) is TEMP07, and at(0) is GHHJ00. That makes 31 entries, with 30 as the last valid
    // index.
    struct ResultRow {
        int dept = 0;
        QString name, doctor;
        QStringList positions;  // GHHJ00, TEMP01 .. TEMP30
        QString total;          // FYHJ00
    };
    // Reads one run's rows back, the total first. NULL columns become empty strings, which is how
    // a row without a doctor is recognised.
    QList<ResultRow> resultRows(const QString &flag)
    {
        QString select = QStringLiteral("SELECT BMBH00, BMMC00, TEMP99, FYHJ00, GHHJ00");
        // The number is padded to two digits: 1 gives TEMP01 and 30 gives TEMP30.
        for (int k = 1; k <= 30; ++k)
            select += QStringLiteral(", TEMP%1").arg(k, 2, 10, QLatin1Char('0'));
        // Both flags are trimmed so that padding does not matter. Sorting by department number
        // puts the total, numbered -9999, ahead of the departments, and the tests rely on finding
        // it with first().
        QSqlQuery q = m_dm->open(select + QStringLiteral(" FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag)"
                                                         " ORDER BY BMBH00, TEMP98"),
                                 {{QStringLiteral("flag"), flag}});
        QList<ResultRow> rows;
        while (q.next()) {
            ResultRow row;
            row.dept = q.value(0).toInt();
            row.name = q.value(1).toString();
            row.doctor = q.value(2).toString();
            row.total = q.value(3).toString();
            // Follows the select list: columns 0 to 3 are the fields above, 4 is GHHJ00, and 5 to
            // 34 are TEMP01 to TEMP30. A column added to the select before these would shift them
            // all.
            for (int k = 4; k < 35; ++k)
                row.positions << q.value(k).toString();
            rows << row;
        }
        return rows;
    }
    // Number of leading positions that hold registrations: one per category on offer, plus the
    // overall count at 0 and "其它" at the end. With 6 categories it returns 8.
    int categoryRows() { return value(QStringLiteral("SELECT count(*) + 2 FROM BM_GHLBB0 WHERE SFYX00 = 'Y' AND LBBH00 >= 0")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        m_ownTag = SessionTag;
        // Ties the global tag to the connection the data module really uses; the flags built in
        // the tests depend on the two being the same.
        QCOMPARE(m_ownTag, qvtest::sessionTagOf(m_dm->hisDb()));
        QString openError;
        QSqlDatabase other = qvtest::openSchemaSession(m_fx.db(), kOtherConnection, &openError);
        QVERIFY2(other.isOpen(), qPrintable(openError));
        m_otherTag = qvtest::sessionTagOf(other);
        // With equal tags both sessions would write under one flag, and the two-session test could
        // not tell their rows apart.
        QVERIFY(m_otherTag != m_ownTag);
        // The days come from the database's own date rather than the client's clock, as YYYYMMDD
        // text, the form in which the date columns are compared.
        m_day = value(QStringLiteral("SELECT to_char(current_date - 2, 'YYYYMMDD')")).toString();
        m_otherDay = value(QStringLiteral("SELECT to_char(current_date - 3, 'YYYYMMDD')")).toString();
    }
    void init()
    {
        m_fx.initTest();
        // Removes the rows of all tags, the parameter rows included. The test of a run without
        // parameters needs this, and so do the rows left by the second session.
        m_dm->execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00"));
        // Once committed, the empty table is what the second connection sees too, and a later
        // RollBack cannot bring the old rows back.
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase()
    {
        // The false keeps the lookup from opening the connection again. The handle is a temporary
        // that is gone after this statement, as removeDatabase expects no copy still in use.
        QSqlDatabase::database(kOtherConnection, false).close();
        QSqlDatabase::removeDatabase(kOtherConnection);
        m_fx.tearDown();
    }

    // --- comprehensive indicators -------------------------------------------------------
    void dayIndicators_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("independent");  // the same figure counted from the rows, :d the day
        // Registrations with THBZ00 = '1' are refunded ones and do not count;
        // storedDaysFollowChanges sets this mark to lower the figure by one.
        QTest::newRow("registrations") << "v_zrs000"
                                       << "SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'";
        // The leading wildcard also takes in department names with a campus prefix such as "东院".
        QTest::newRow("emergency visits")
            << "v_jzrs00"
            << "SELECT count(*) FROM SF_BRXXB0 r JOIN BM_BMBM00 b ON b.BMBH00 = r.GHKS00"
               " WHERE r.GHRQ00 = :d AND r.THBZ00 <> '1' AND b.BMMC00 LIKE '%急诊科'";
        QTest::newRow("outpatient income") << "v_mzze00" << "SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d";
        // drug income is what was charged for drugs on the day (the demo also has prescriptions
        // never charged or voided, which are no income)
        QTest::newRow("outpatient drug income") << "v_mzypsr" << "SELECT sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d AND f.XMLB00 = '1'";
        // Builds the display text itself: 300 of 1200 gives "25.00%". The percent sign at the end
        // is what makes dayIndicators compare this row as text.
        QTest::newRow("outpatient drug share")
            << "v_mzypbl"
            << "SELECT to_char(round((SELECT sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d AND f.XMLB00 = '1') * 100"
               " / (SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d), 2), 'FM990.00') || '%'";
        // Taken from the prescriptions by SRRQ00 with no condition on charging, unlike the drug
        // income above.
        QTest::newRow("largest prescription") << "v_zdcf00" << "SELECT max(CFZJE0) FROM YF_MZCF00 WHERE SRRQ00 = :d";
        // the patients the wards received, and those whose discharge they registered
        QTest::newRow("admitted") << "v_ryrs00" << "SELECT count(*) FROM ZY_BRXXB0 WHERE BQJSRQ = :d";
        QTest::newRow("discharged") << "v_cyrs00" << "SELECT count(*) FROM ZY_BRXXB0 WHERE CYDJRQ = :d";
        // State at the end of the day: a patient admitted on the 3rd and discharged on the 5th
        // counts on the 3rd and 4th, but no longer on the 5th.
        QTest::newRow("in hospital")
            << "v_zyrs00" << "SELECT count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :d AND (CYRQ00 IS NULL OR CYRQ00 > :d)";
        QTest::newRow("inpatient income") << "v_zyze00" << "SELECT sum(HJJE00) FROM ZY_BRFY00 WHERE CZRQ00 = :d";
        QTest::newRow("hospital income")
            << "v_zsr000"
            << "SELECT (SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d) + (SELECT sum(HJJE00) FROM ZY_BRFY00 WHERE CZRQ00 = :d)";
        QTest::newRow("operations") << "v_ssls00" << "SELECT count(*) FROM SS_YW0000 WHERE SSQSRQ = :d";
    }
    void dayIndicators()
    {
        QFETCH(QString, output);
        QFETCH(QString, independent);
        const QString expected = value(independent, {{QStringLiteral("d"), m_day}}).toString();
        // A sum over no rows is NULL and arrives here as empty text, so a day without data fails
        // instead of comparing 0 with 0. A count of "0" still passes.
        QVERIFY(!expected.isEmpty());
        const QSqlRecord row = indicators(m_day, m_day);
        // A misspelt output name would otherwise read as an invalid value, convert to 0 and match
        // an expected 0.
        QVERIFY2(row.contains(output), qPrintable(output));
        const QVariant got = row.value(output);
        // Ratios must match to the character, including their two decimals. Other figures are
        // compared as numbers, so 1200.5 and 1200.50 are equal.
        if (expected.endsWith(u'%'))
            QCOMPARE(got.toString(), expected);
        else
            QCOMPARE(got.toString().toDouble(), expected.toDouble());
    }
    void outputsAreNamedAndTyped()
    {
        const QSqlRecord row = indicators(m_day, m_day);
        // The count and the first and last names pin the ends of the output list, so an output
        // added, dropped or moved at either end is noticed.
        QCOMPARE(row.count(), 110);
        QCOMPARE(row.fieldName(0), QStringLiteral("v_mzrs00"));
        QCOMPARE(row.fieldName(109), QStringLiteral("v_zylcljvgg"));
        // ratios are texts ready for display, the rest numbers
        QVERIFY(row.value(QStringLiteral("v_csyl00")).toString().endsWith(u'%'));
        // Every registration is either an emergency visit, v_jzrs00, or one of the rest, v_mzrs00,
        // and the two add up to v_zrs000.
        QCOMPARE(row.value(QStringLiteral("v_mzrs00")).toInt() + row.value(QStringLiteral("v_jzrs00")).toInt(),
                 row.value(QStringLiteral("v_zrs000")).toInt());
        // the parts of the hospital add up
        QCOMPARE(row.value(QStringLiteral("v_qyylsr")).toString().toDouble() + row.value(QStringLiteral("v_qyypsr")).toString().toDouble(),
                 row.value(QStringLiteral("v_zsr000")).toString().toDouble());
    }
    void rangeSumsDaysAndKeepsTheStateOfItsLastDay()
    {
        // Five days back up to m_day, which is two days back, makes a range of four days; the loop
        // below visits the same four one at a time.
        const QString start = value(QStringLiteral("SELECT to_char(current_date - 5, 'YYYYMMDD')")).toString();
        const QSqlRecord range = indicators(start, m_day);
        int visits = 0;
        double income = 0;
        double largest = 0;
        for (int back = 5; back >= 2; --back) {
            // The cast settles the parameter's type: a date minus an integer is a date, while a
            // date minus a date is a number of days.
            const QString d = value(QStringLiteral("SELECT to_char(current_date - CAST(:n AS integer), 'YYYYMMDD')"), {{QStringLiteral("n"), back}}).toString();
            const QSqlRecord day = indicators(d, d);
            visits += day.value(QStringLiteral("v_zrs000")).toInt();
            income += day.value(QStringLiteral("v_zsr000")).toString().toDouble();
            largest = qMax(largest, day.value(QStringLiteral("v_zdcf00")).toString().toDouble());
        }
        QCOMPARE(range.value(QStringLiteral("v_zrs000")).toInt(), visits);
        // QCOMPARE allows for tiny differences between doubles, so adding up the days in binary
        // does not upset the comparison.
        QCOMPARE(range.value(QStringLiteral("v_zsr000")).toString().toDouble(), income);
        QCOMPARE(range.value(QStringLiteral("v_zdcf00")).toString().toDouble(), largest);
        // These figures describe a moment and must not be added up: 40 patients in hospital on
        // each of the four days is 40 for the range, not 160.
        const QSqlRecord last = indicators(m_day, m_day);
        for (const char *state : {"v_zyrs00", "v_bqrs00", "v_zyysk0", "v_myjzye"})
            QCOMPARE(range.value(QLatin1String(state)).toString(), last.value(QLatin1String(state)).toString());
    }
    void campusesMakeUpTheHospital()
    {
        const QSqlRecord whole = indicators(m_day, m_day);
        const QSqlRecord main = indicators(m_day, m_day, QStringLiteral("100001"));
        const QSqlRecord east = indicators(m_day, m_day, QStringLiteral("100002"));
        // Both campuses need registrations of their own; otherwise the sums below would also hold
        // if one campus returned the whole hospital and the other nothing.
        QVERIFY(main.value(QStringLiteral("v_zrs000")).toInt() > 0);
        QVERIFY(east.value(QStringLiteral("v_zrs000")).toInt() > 0);
        // Only counts and amounts are listed, since ratios and averages of two campuses do not add
        // up to the hospital's.
        for (const char *name : {"v_zrs000", "v_mzze00", "v_zyze00", "v_zyrs00", "v_ryrs00"})
            QCOMPARE(main.value(QLatin1String(name)).toString().toDouble() + east.value(QLatin1String(name)).toString().toDouble(),
                     whole.value(QLatin1String(name)).toString().toDouble());
        // "0" is the whole hospital
        QCOMPARE(indicators(m_day, m_day, QStringLiteral("0")).value(QStringLiteral("v_zsr000")).toString(),
                 whole.value(QStringLiteral("v_zsr000")).toString());
    }
    // Closed days are stored on first use, as computed afresh, and a change of a day's rows is
    // seen at once, also by the trend.
    void storedDaysFollowChanges()
    {
        const QString zrs = QStringLiteral("v_zrs000");
        const SqlParams day{{QStringLiteral("d"), m_day}};
        const int before = indicators(m_day, m_day).value(zrs).toInt();
        // Compares entire rows as JSON, so a column added to both sides is covered without a
        // change here. yyid00 is taken out because only the stored row carries it.
        QVERIFY(value(QStringLiteral("SELECT (SELECT to_jsonb(d) FROM ZH_RB_DAYS(:d, :d, '0', true) d)"
                                     " = (SELECT to_jsonb(s) - 'yyid00' FROM ZH_RB_DAY s WHERE s.YYID00 = '0' AND s.TJRQ00 = :d)"),
                      day).toBool());

        // Picks a registration that is counted now, so marking it as refunded must lower the
        // figure by exactly one.
        const QString ghid = value(QStringLiteral("SELECT min(GHID00) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"), day).toString();
        QStringList restore;
        QString error;
        QVERIFY2(qvtest::changeRows(*m_db, restore, QStringLiteral("SF_BRXXB0"), QStringLiteral("THBZ00"), QStringLiteral("1"),
                                    QStringLiteral("GHID00 = ") + ghid, &error), qPrintable(error));
        const int refunded = indicators(m_day, m_day).value(zrs).toInt();
        // the trend (registrations, indicator 0001) follows the day stored again
        const QVariant trend = value(QStringLiteral("SELECT TJJG00 FROM ZH_TJZB00 WHERE TJBH00 = '0001' AND TJRQ00 = :d"), day);
        // The row is put back before anything is compared, because a failing QCOMPARE leaves the
        // function at once and the changed row would then distort later tests.
        for (const QString &sql : restore)
            QVERIFY(m_db->adminExec(sql));
        QCOMPARE(refunded, before - 1);
        QCOMPARE(trend.toString().toDouble(), double(refunded));
        QCOMPARE(indicators(m_day, m_day).value(zrs).toInt(), before);
    }
    void ratioTexts_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a quarter") << "ZH_BL(100, 400)" << "25.00%";
        QTest::newRow("a third") << "ZH_BL(1, 3)" << "33.33%";
        // 1 of 20000 is 0.005 percent, exactly halfway between 0.00 and 0.01. The negative case
        // below goes to -0.01, away from zero, and not up to 0.00.
        QTest::newRow("half rounds up") << "ZH_BL(1, 20000)" << "0.01%";
        QTest::newRow("negative half rounds away") << "ZH_BL(-1, 20000)" << "-0.01%";
        // A divisor of zero gives a zero text rather than a database error; ZH_PJ does the same
        // below, without the percent sign.
        QTest::newRow("nothing to divide by") << "ZH_BL(5, 0)" << "0.00%";
        // 0.125 tells the rounding rules apart: half up gives 0.13, while rounding to the even
        // digit would give 0.12.
        QTest::newRow("average, half up") << "ZH_PJ(0.125, 1)" << "0.13";
        QTest::newRow("average of nothing") << "ZH_PJ(10, 0)" << "0.00";
    }
    void ratioTexts()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(value(QStringLiteral("SELECT ") + expression).toString(), expected);
    }
    void newHighViewsHaveTheColumnsTheNoticeReads()
    {
        for (const char *view : {"vw_zh_max000", "vw_zh_zmax00", "vw_zh_ymax00"}) {
            QSqlQuery q = m_dm->open(QStringLiteral("SELECT tjbh00, tjrq01, round(tjjg00 - maxval, 2) AS oversl, tjjg00, tjmc00 FROM ")
                                     + QLatin1String(view));
            // A view may return no rows, and then only its columns are checked. Each row it does
            // return must exceed the old maximum even after rounding: an excess of 0.004 would
            // show as 0.00 and fail.
            while (q.next())
                QVERIFY2(q.value(2).toDouble() > 0, view);
        }
        // the day view reads the trend values that the same calculation wrote
        const QVariant trend = value(QStringLiteral("SELECT TJJG00 FROM ZH_TJZB00 WHERE TJBH00 = '0016' AND TJRQ00 = :d"),
                                     {{QStringLiteral("d"), m_day}});
        // Indicator 0016 of the trend holds the outpatient income, just as 0001 holds the
        // registrations.
        QCOMPARE(trend.toDouble(), indicators(m_day, m_day).value(QStringLiteral("v_mzze00")).toString().toDouble());
    }

    // --- outpatient statistics run ------------------------------------------------------
    void outpatientRun_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::newRow("by department") << 0;
        QTest::newRow("by department and doctor") << 1;
        QTest::newRow("by doctor and department") << 2;
    }
    void outpatientRun()
    {
        QFETCH(int, grouping);
        runOutpatient(m_day, m_day, grouping);
        const QList<ResultRow> rows = resultRows(kRunKey + m_ownTag);
        QVERIFY(rows.size() > 2);
        // Splits the positions. With n = 8, position 0 is all registrations, 1 to 6 the
        // categories, 7 "其它", 8 the fees other than drugs, 9 the drug fees and 10 the drug share.
        // As 30 is the last index, n + 2 must not exceed it, which leaves room for 26 categories.
        const int n = categoryRows();
        const ResultRow total = rows.first();
        QCOMPARE(total.dept, -9999);
        QCOMPARE(total.name, QStringLiteral("合计"));

        const SqlParams day{{QStringLiteral("d"), m_day}};
        QCOMPARE(total.positions.at(0).toInt(),
                 value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :d AND THBZ00 <> '1'"), day).toInt());
        QCOMPARE(total.positions.at(n - 1).toInt(),  // "其它": categories no longer offered
                 value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 r JOIN BM_GHLBB0 l ON l.LBBH00 = r.GHLB00"
                                      " WHERE r.GHRQ00 = :d AND r.THBZ00 <> '1' AND l.SFYX00 <> 'Y'"), day).toInt());
        QCOMPARE(total.total.toDouble(), value(QStringLiteral("SELECT sum(HJJE00) FROM SF_BRFY00 WHERE CZRQ00 = :d"), day).toDouble());
        QCOMPARE(total.positions.at(n + 1).toDouble(),  // drug fees
                 value(QStringLiteral("SELECT sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d AND f.XMLB00 = '1'"), day).toDouble());
        QVERIFY(total.positions.at(n + 2).endsWith(u'%'));

        int categories = 0;
        // Runs up to n - 1 and so includes "其它"; without it the sum would fall short whenever a
        // withdrawn category was used that day.
        for (int k = 1; k < n; ++k)
            categories += total.positions.at(k).toInt();
        QCOMPARE(categories, total.positions.at(0).toInt());
        QCOMPARE(total.positions.at(n).toDouble() + total.positions.at(n + 1).toDouble(), total.total.toDouble());

        // the department (and doctor) rows add up to the total
        int visits = 0;
        // Each department and doctor pair may appear once. Without doctors the key is the
        // department alone, such as "12/", so a department split over two rows is caught as well.
        QSet<QString> keys;
        for (const ResultRow &row : rows.mid(1)) {
            visits += row.positions.at(0).toInt();
            QVERIFY(!row.name.isEmpty());
            // The doctor is empty in every row when grouping by department, and filled in every
            // row for the other two groupings.
            QCOMPARE(row.doctor.isEmpty(), grouping == 0);
            const QString key = QString::number(row.dept) + u'/' + row.doctor;
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys << key;
        }
        QCOMPARE(visits, total.positions.at(0).toInt());
    }
    void outpatientRunFollowsCampus()
    {
        runOutpatient(m_day, m_day, 0, QStringLiteral("100002%"));
        const QList<ResultRow> rows = resultRows(kRunKey + m_ownTag);
        QVERIFY(rows.size() > 1);
        for (const ResultRow &row : rows.mid(1))
            QVERIFY2(row.name.startsWith(QStringLiteral("东院")), qPrintable(row.name));
        // The total row must be limited to the campus too, not only the department rows below it.
        QCOMPARE(rows.first().positions.at(0).toInt(),
                 indicators(m_day, m_day, QStringLiteral("100002")).value(QStringLiteral("v_zrs000")).toInt());
    }
    void outpatientRunReplacesItsEarlierRows()
    {
        const QString flag = kRunKey + m_ownTag;
        // Plants a leftover under this session's own flag, with a department number that is easy
        // to recognise afterwards.
        m_dm->execute(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, BMBH00, BMMC00) VALUES (:f, 4711, '上次的行')"),
                      {{QStringLiteral("f"), flag}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        runOutpatient(m_day, m_day, 0);
        const int first = int(resultRows(flag).size());
        // The same run again: if it added to the earlier rows instead of replacing them, the
        // number of rows would double.
        runOutpatient(m_day, m_day, 0);
        const QList<ResultRow> rows = resultRows(flag);
        QCOMPARE(int(rows.size()), first);
        for (const ResultRow &row : rows)
            QVERIFY(row.dept != 4711);
    }
    void outpatientRunsOfTwoSessionsStayApart()
    {
        QSqlDatabase other = QSqlDatabase::database(kOtherConnection, false);
        const QString otherFlag = kRunKey + m_otherTag;
        // the other workstation counts another day under its own tag
        QSqlQuery q(other);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92)"
                                         " VALUES (?, ?, ?, '00:00:00', '23:59:59', '%', '%', '0')")));
        // The parameter row and the result rows have different prefixes but end in the same tag,
        // which is what links them to one session.
        q.addBindValue(QStringLiteral("SUMDATE") + m_otherTag);
        q.addBindValue(m_otherDay);
        q.addBindValue(m_otherDay);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.prepare(QStringLiteral("SELECT SP_ZH_MZXXCX(?, 0)")));
        q.addBindValue(otherFlag);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

        // This run differs from the other one in both day and grouping, so rows mixed up between
        // the sessions would show in the counts or in the doctor column.
        runOutpatient(m_day, m_day, 1);
        const QList<ResultRow> mine = resultRows(kRunKey + m_ownTag);
        const QList<ResultRow> theirs = resultRows(otherFlag);
        // Also guards the calls of first() below, which need at least one row.
        QVERIFY(!theirs.isEmpty());
        QCOMPARE(mine.first().positions.at(0).toInt(), indicators(m_day, m_day).value(QStringLiteral("v_zrs000")).toInt());
        QCOMPARE(theirs.first().positions.at(0).toInt(),
                 indicators(m_otherDay, m_otherDay).value(QStringLiteral("v_zrs000")).toInt());
        QVERIFY(theirs.first().doctor.isEmpty());  // its own grouping, untouched by this run
        // deleting this session's rows, as the report does after reading, leaves the other's
        m_dm->execute(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:f)"), {{QStringLiteral("f"), kRunKey + m_ownTag}});
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QVERIFY(resultRows(kRunKey + m_ownTag).isEmpty());
        QCOMPARE(resultRows(otherFlag).size(), theirs.size());
    }
    void outpatientRunWithoutParametersFails()
    {
        bool failed = false;
        try {
            // init has emptied the scratch table, so there is no parameter row for this session
            // and the procedure has to raise an error.
            m_dm->execute(QStringLiteral("SELECT SP_ZH_MZXXCX(:flag, 0)"), {{QStringLiteral("flag"), kRunKey + m_ownTag}});
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        // After an error PostgreSQL refuses further statements in the same transaction, so it has
        // to be rolled back before resultRows can query again.
        m_dm->ExecSQLText(QStringLiteral("RollBack"));
        QVERIFY(resultRows(kRunKey + m_ownTag).isEmpty());
    }
};

QV_TEST(TestDailyReportData);
#include "tst_daily_report_data.moc"
