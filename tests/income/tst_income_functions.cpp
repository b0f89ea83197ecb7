// The income statistics procedures against sums counted here straight from the charge lines:
// the hospital income statistics by department in both item schemes, the daily fee report with
// its settlement filter, the doctor workload with its column map, the daily report's department
// income run (column order, "其它", NULL keys of total rows, two sessions) and the ward-department
// report; a failing call writes nothing and returns a user message.
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "data/data_module.h"
#include "support/second_session.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {
// Every charge line with what the statistics tell apart, joined here on its own: kind (1
// outpatient, 2 inpatient), day and time of the voucher, ordering and executing department and
// doctor, the inpatient's ward, insurance class, settlement, drug or not, and the column codes
// of its item (invoice number, accounting display number, second- and first-level codes).
const QString kLines = QStringLiteral(
    "(WITH l AS ("
    "   SELECT 1 AS kind, b.CZRQ00 AS day, coalesce(b.CZSJ00, '00:00:00') AS tm, f.KDKS00 AS kdks, f.ZXKS00 AS zxks,"
    "          f.KDYS00 AS kdys, f.ZXYS00 AS zxys, NULL::integer AS bq, r.YBLB00 AS yblb, b.JSID00 AS jsid,"
    "          f.XMLB00 AS xmlb, f.XMBH00 AS xmbh, f.HJJE00 AS je"
    "     FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000 LEFT JOIN SF_BRXXB0 r ON r.GHID00 = b.MZID00"
    "   UNION ALL"
    "   SELECT 2, b.CZRQ00, coalesce(b.CZSJ00, '00:00:00'), f.KDKS00, f.ZXKS00, f.KDYS00, f.ZXYS00, z.DQBQ00, z.YBLB00,"
    "          b.JSID00, f.XMLB00, f.XMBH00, f.HJJE00"
    "     FROM ZY_FYMX00 f JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000 LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00),"
    " k AS (SELECT '0' AS xmlb, SFXMID AS xmbh, HSXMID, MZFPID, ZYFPID FROM BM_YYSFXM"
    "       UNION ALL SELECT '1', YPNM00, HSXMID, MZFPID, ZYFPID FROM BM_YD0000)"
    " SELECT l.*, fp.BH0000 AS fp, coalesce(h.XSXLH0, '80') AS hs, h.HSXMBH AS ej, y.HSXMBH AS yj"
    "   FROM l LEFT JOIN k ON k.xmlb = l.xmlb AND k.xmbh = l.xmbh"
    "   LEFT JOIN BM_FPXM00 fp ON fp.FPXMID = CASE l.kind WHEN 1 THEN k.MZFPID ELSE k.ZYFPID END"
    "   LEFT JOIN bm_yyhsxm h ON h.HSXMID = k.HSXMID AND h.JB0000 = '2'"
    "   LEFT JOIN bm_yyhsxm y ON y.HSXMID = h.SJHSID) x");

// Amounts by "row/column" in cents; "row/T" is a row's total.
using Cells = QMap<QString, qint64>;

// Turns an amount into whole cents so that sums compare exactly as integers. A NULL amount reads
// as empty text, which converts to 0, so an unfilled column counts as zero.
qint64 cents(const QVariant &v)
{
    // Rounding is needed because most decimal amounts have no exact double: 0.29 * 100 comes out
    // just below 29, and cutting it off would give 28 cents instead of 29.
    return qRound64(v.toString().toDouble() * 100);
}

// The non-zero cells as sorted texts, so that a failure shows which cell differs.
QStringList shown(const Cells &cells)
{
    // QMap iterates in key order, so equal contents give equal lists. Zero cells are dropped
    // because result() makes a cell for each column it reads, filled or not, while expected()
    // makes one only where lines exist.
    QStringList out;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.value() != 0)
            out << it.key() + u'=' + QString::number(it.value());
    return out;
}

// Builds the numeric suffix of a column name: 4 gives "04" and 12 gives "12". Longer numbers are
// not cut, so 100 stays "100".
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}
}  // namespace

// Most tests follow one path: call a procedure, read its rows back into Cells with result(), build
// the same Cells from the charge lines with expected(), and compare both through shown(). The
// connection, the tag and the date ranges are set once in initTestCase and shared by the tests, so
// a test that changes common rows has to put them back.
class TestIncomeFunctions : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    // Declared after m_db so that it is destroyed first: the connection has to go before the
    // database it is connected to.
    std::unique_ptr<TfrmDB> m_dm;
    // Suffix of this session's parameter row, "SUMSR" plus the tag. The same text is handed to
    // package_zhcx.set_var, and the two must agree for the procedures to find the row.
    QString m_tag;
    QString m_message;  // the user message of the last result-number call
    // Start and stop day per range name, both inclusive. Filled in initTestCase, because daysBack
    // needs the open connection.
    QMap<QString, QPair<QString, QString>> m_ranges;  // "A" three days, "B" two weeks

    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_dm->queryValue(sql, params); }
    void run(const QString &sql, const SqlParams &params = {}) { qvtest::runCommitted(*m_dm, sql, params); }
    QString daysBack(int n) { return qvtest::daysBack(*m_dm, n); }

    // Sums of the lines in [start, stop] matching `where`, by row expression and code expression.
    Cells expected(const QString &rowExpr, const QString &codeExpr, const QString &where, const QString &start,
                   const QString &stop, const SqlParams &params = {})
    {
        // Works on a copy, so the caller's parameters stay as they are. The names a and b belong
        // to the date range, and a `where` text may use them too, as timeWindow does.
        SqlParams p = params;
        p.insert(QStringLiteral("a"), start);
        p.insert(QStringLiteral("b"), stop);
        // Grouping by position lets a row expression be a constant: "-9999" folds all matching
        // lines into one row, which is how the tests build total rows. The brackets around %4 keep
        // an OR inside `where` from escaping the date condition.
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT %1, %2, sum(je) FROM %3 WHERE day BETWEEN :a AND :b AND (%4)"
                                                " GROUP BY 1, 2")
                                     .arg(rowExpr, codeExpr, kLines, where),
                                 p);
        Cells cells;
        while (q.next()) {
            const QString row = q.value(0).toString();
            // A line whose item has no column code still counts in the row total, so a total may
            // exceed the sum of its columns. With code 01 at 10.00 and a NULL code at 5.50, the
            // cells are row/01 = 1000 and row/T = 1550.
            if (!q.value(1).isNull())
                cells[row + u'/' + q.value(1).toString()] += cents(q.value(2));
            cells[row + QStringLiteral("/T")] += cents(q.value(2));
        }
        return cells;
    }
    // The cells of result `id`: SFXM01..SFXM<last> and XMHJ00 by the row expression.
    Cells result(qint64 id, const QString &rowExpr, int last)
    {
        // The alias row_key lets the row expression be read by name next to all the table's own
        // columns, even when the expression is itself one of those columns.
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT %1 AS row_key, * FROM BM_YYSFTJ WHERE ID0000 = :id").arg(rowExpr),
                                 {{QStringLiteral("id"), id}});
        Cells cells;
        while (q.next()) {
            const QSqlRecord r = q.record();
            const QString row = r.value(QStringLiteral("row_key")).toString();
            // Reads the columns up to `last` whether or not the procedure filled them. Amounts are
            // added, so two result rows with the same key would show up as a doubled figure
            // instead of one hiding the other.
            for (int n = 1; n <= last; ++n)
                cells[row + u'/' + twoDigits(n)] += cents(r.value(QStringLiteral("sfxm") + twoDigits(n)));
            cells[row + QStringLiteral("/T")] += cents(r.value(QStringLiteral("xmhj00")));
        }
        return cells;
    }
    // Runs a result-number procedure: its number, or -1 with the user message in m_message.
    qint64 resultNumber(const QString &call, const SqlParams &params)
    {
        // The procedure is called as a row source: column 0 holds the result number and column 1
        // the user message. The procedure's text comes from the caller, while the values are
        // bound.
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT * FROM ") + call, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        if (!q.next())
            return -1;
        m_message = q.value(1).toString();
        // A NULL or blank message means success. Callers test for id > 0, so both the -1 returned
        // here and a number 0 without a message fail the test.
        return m_message.trimmed().isEmpty() ? q.value(0).toLongLong() : -1;
    }
    // Writes the parameter row from which SP_ZH_SRTJ00 and SP_ZH_SRRB_BQKS take their period.
    // Without `other` it uses this session and replaces an earlier row of the same tag; with
    // `other` it only inserts on that connection and leaves the transaction to the caller.
    void writeSumsr(const QString &tag, const QString &range, QSqlDatabase *other = nullptr)
    {
        const QString sql = QStringLiteral(
            "INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI, TEMP90, TEMP91, TEMP92)"
            " VALUES (:f, :a, :b, '00:00:00', '23:59:59', '%', '%', '0')");
        const SqlParams p{{QStringLiteral("f"), QStringLiteral("SUMSR") + tag},
                          {QStringLiteral("a"), m_ranges[range].first},
                          {QStringLiteral("b"), m_ranges[range].second}};
        if (!other) {
            // Deleting first keeps one parameter row per tag, since several tests write one under
            // m_tag. The trim makes the match independent of blanks padding the flag.
            run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f"), {{QStringLiteral("f"), QStringLiteral("SUMSR") + tag}});
            run(sql, p);
            return;
        }
        QSqlQuery q(*other);
        q.prepare(sql);
        // The parameter map holds names without the colon, but bindValue expects the placeholder
        // as written in the SQL, so ":" is put in front.
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        // A failed check marks the test as failed but returns only from this helper; the calling
        // test carries on with its next statement.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    int count(const QString &tableName) { return value(QStringLiteral("SELECT count(*) FROM ") + tableName).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // lpad both fills and cuts: 87 becomes "0087" and 123456 becomes "1234", so the tag is
        // four characters long for any process number.
        m_tag = value(QStringLiteral("SELECT lpad(pg_backend_pid()::text, 4, '0')")).toString();
        // The tag lives in the session's package state, so this has to run on the same connection
        // as the later report calls and before them.
        run(QStringLiteral("SELECT package_zhcx.set_var(:t)"), {{QStringLiteral("t"), m_tag}});
        // Both ends count: 6 to 4 days back is three days, and 15 to 2 days back is fourteen. B
        // contains A, so a report run for the wrong range shows a different total wherever the
        // extra days have charges.
        m_ranges[QStringLiteral("A")] = {daysBack(6), daysBack(4)};
        m_ranges[QStringLiteral("B")] = {daysBack(15), daysBack(2)};
    }
    void cleanupTestCase()
    {
        // The connection is released before the database it uses.
        m_dm.reset();
        m_db.reset();
    }

    // Tfrm_sltj: each department's item and total figures, and the total row.
    void departmentFigures_data()
    {
        QTest::addColumn<QString>("procedure");
        // Highest SFXM column compared. The accounting scheme stops at 98 because SFXM99 carries
        // registration counts in these results, which the test checks separately.
        QTest::addColumn<int>("lastItem");
        QTest::addColumn<QString>("code");   // the lines' column code
        QTest::addColumn<QString>("tjlb");   // "0" ordering, "1" executing department
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("insurance");
        QTest::addColumn<QString>("campus");
        // "0" takes outpatients and inpatients together, "1" outpatients only and "2" inpatients
        // only, matching `kind` in the lines except for "0".
        QTest::addColumn<QString>("mzzy");
        QTest::addColumn<QString>("where");  // the same filter over the lines
        QTest::newRow("invoice items, ordering department, three days")
            << "SP_ZH_QYSLTJ_PJ0000" << 30 << "fp" << "0" << "A" << "所有病人" << "0" << "0" << "true";
        QTest::newRow("accounting items, ordering department, three days")
            << "SP_ZH_QYSLTJ_HS0000" << 98 << "hs" << "0" << "A" << "所有病人" << "0" << "0" << "true";
        QTest::newRow("invoice items, executing department, two weeks")
            << "SP_ZH_QYSLTJ_PJ0000" << 30 << "fp" << "1" << "B" << "所有病人" << "0" << "0" << "true";
        QTest::newRow("accounting items, executing department, two weeks")
            << "SP_ZH_QYSLTJ_HS0000" << 98 << "hs" << "1" << "B" << "所有病人" << "0" << "0" << "true";
        // The procedure gets the insurance class by name and the campus by number, while `where`
        // states the same limits over the lines: class code '2', and an ordering department
        // belonging to 100002. Changing one side of such a row means changing the other.
        QTest::newRow("east campus outpatients insured with 职工医保")
            << "SP_ZH_QYSLTJ_HS0000" << 98 << "hs" << "0" << "B" << "职工医保" << "100002" << "1"
            << "kind = 1 AND yblb = '2' AND kdks IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 = '100002')";
        QTest::newRow("inpatients by executing department")
            << "SP_ZH_QYSLTJ_PJ0000" << 30 << "fp" << "1" << "A" << "所有病人" << "0" << "2" << "kind = 2";
    }
    void departmentFigures()
    {
        QFETCH(QString, procedure);
        QFETCH(int, lastItem);
        QFETCH(QString, code);
        QFETCH(QString, tjlb);
        QFETCH(QString, range);
        QFETCH(QString, insurance);
        QFETCH(QString, campus);
        QFETCH(QString, mzzy);
        QFETCH(QString, where);
        const auto [start, stop] = m_ranges[range];
        // The times span whole days, so the voucher's time has no effect and the expected sums
        // need only the day range.
        const qint64 id = resultNumber(procedure + QStringLiteral("(:a, '00:00:00', :b, '23:59:59', '所有科室', '0', :t, '0', :y, :c, :m)"),
                                       {{QStringLiteral("a"), start}, {QStringLiteral("b"), stop}, {QStringLiteral("t"), tjlb},
                                        {QStringLiteral("y"), insurance}, {QStringLiteral("c"), campus}, {QStringLiteral("m"), mzzy}});
        QVERIFY2(id > 0, qPrintable(m_message));
        // The expected rows must be grouped by the same department role the procedure was asked
        // for: "1" is the executing department, anything else the ordering one.
        const QString dept = tjlb == u"1" ? QStringLiteral("zxks") : QStringLiteral("kdks");
        Cells want = expected(dept, code, where, start, stop);
        // The total row is stored under department -9999. Its expected figures are summed from the
        // lines again, not added up from the department rows, so lines without a department are
        // included.
        want.insert(expected(QStringLiteral("-9999"), code, where, start, stop));
        // Two empty results would compare equal, so the test first makes sure the range really
        // holds a fair number of cells.
        QVERIFY(want.size() > 20);
        QCOMPARE(shown(result(id, QStringLiteral("BMBH00"), lastItem)), shown(want));

        // SFXM99: the registrations of each clinic, and of all on the total row
        if (mzzy == u"2") {
            // Inpatients have no clinic registrations, so the column must stay NULL. Over no rows
            // bool_and gives NULL, which reads as false, so a result without rows fails here too.
            QVERIFY(value(QStringLiteral("SELECT bool_and(SFXM99 IS NULL) FROM BM_YYSFTJ WHERE ID0000 = :id"), {{QStringLiteral("id"), id}}).toBool());
            return;
        }
        // Counts registrations under the same insurance and campus choices as the call. "所有病人" and
        // '0' switch their condition off; otherwise the insurance name is first translated to its
        // class code.
        const QString regs = QStringLiteral(
            "SELECT count(*) FROM SF_BRXXB0 r WHERE GHRQ00 BETWEEN :a AND :b AND THBZ00 <> '1'"
            " AND (:y = '所有病人' OR YBLB00 = (SELECT YBLB00 FROM ic_ybbrlb WHERE YBMC00 = :y))"
            " AND (:c = '0' OR GHKS00 IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 = :c))");
        // One map serves the result query, which uses only :id, and the registration count, which
        // uses the other four names.
        const SqlParams p{{QStringLiteral("a"), start}, {QStringLiteral("b"), stop}, {QStringLiteral("y"), insurance},
                          {QStringLiteral("c"), campus}, {QStringLiteral("id"), id}};
        QCOMPARE(value(QStringLiteral("SELECT SFXM99::integer FROM BM_YYSFTJ WHERE ID0000 = :id AND BMBH00 = -9999"), p).toInt(),
                 value(regs, p).toInt());
        // One clinic stands in for the single rows. The extra condition can simply be appended
        // because the text ends inside its WHERE clause with a bracketed condition.
        QCOMPARE(value(QStringLiteral("SELECT SFXM99::integer FROM BM_YYSFTJ WHERE ID0000 = :id AND BMBH00 = 111"), p).toInt(),
                 value(regs + QStringLiteral(" AND GHKS00 = 111"), p).toInt());
    }

    // The daily fee report: per day (and the total row) items, total and drug amount, with the
    // settlement filter and, in the workload's accounting variant, the time window.
    void dailyFeeReport_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("code");
        // "1" keeps settled lines (jsid not 0) and "2" unsettled ones (jsid 0). "0" and any other
        // text, here an empty one, filter nothing.
        QTest::addColumn<QString>("settlement");
        QTest::addColumn<QString>("where");
        QTest::newRow("invoice items, every voucher") << "SP_ZH_QYSLTJ_PJHZ00" << "fp" << "0" << "true";
        QTest::newRow("accounting items, settled") << "SP_ZH_QYSLTJ_HSHZ00" << "hs" << "1" << "jsid <> 0";
        QTest::newRow("accounting items, unsettled") << "SP_ZH_QYSLTJ_HSHZ00" << "hs" << "2" << "jsid = 0";
        QTest::newRow("any other settlement text: no filter") << "SP_ZH_QYSLTJ_PJHZ00" << "fp" << "" << "true";
    }
    void dailyFeeReport()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, code);
        QFETCH(QString, settlement);
        QFETCH(QString, where);
        const auto [start, stop] = m_ranges[QStringLiteral("A")];
        const qint64 id = resultNumber(procedure + QStringLiteral("(:a, '00:00:00', :b, '23:59:59', '所有科室', '0', '0', '0', '所有病人', '0', '0', :s)"),
                                       {{QStringLiteral("a"), start}, {QStringLiteral("b"), stop}, {QStringLiteral("s"), settlement}});
        QVERIFY2(id > 0, qPrintable(m_message));
        // In this report a row is a day, named in BMMC00, and the total row carries the name "合计"
        // in the same column.
        Cells want = expected(QStringLiteral("day"), code, where, start, stop);
        want.insert(expected(QStringLiteral("'合计'"), code, where, start, stop));
        // SFXM99 holds the drug amount here. The constant code '99' makes expected() sum the drug
        // lines into a cell of exactly that name, such as day/99.
        const Cells drugs = expected(QStringLiteral("day"), QStringLiteral("'99'"), where + QStringLiteral(" AND xmlb = '1'"), start, stop);
        // The /T cells of this sum are skipped: they hold the drug amount alone and would
        // overwrite the full totals already in `want`.
        for (auto it = drugs.cbegin(); it != drugs.cend(); ++it)
            if (!it.key().endsWith(u"/T"))
                want[it.key()] = it.value();
        // The total row's drug amount is summed over the whole range under the dummy row 0. With
        // no drug lines value() gives 0, and shown() leaves that cell out on both sides.
        want[QStringLiteral("合计/99")] = expected(QStringLiteral("0"), QStringLiteral("'99'"), where + QStringLiteral(" AND xmlb = '1'"), start, stop)
                                              .value(QStringLiteral("0/99"));
        QVERIFY(want.size() > 10);
        QCOMPARE(shown(result(id, QStringLiteral("BMMC00"), 99)), shown(want));

        const SqlParams p{{QStringLiteral("a"), start}, {QStringLiteral("id"), id}};
        // Registrations are counted for the first day only and without the settlement filter,
        // which applies to charges.
        QCOMPARE(value(QStringLiteral("SELECT BZSM01::integer FROM BM_YYSFTJ WHERE ID0000 = :id AND BMMC00 = :a"), p).toInt(),
                 value(QStringLiteral("SELECT count(*) FROM SF_BRXXB0 WHERE GHRQ00 = :a AND THBZ00 <> '1'"), p).toInt());
        // Counts inpatients, not vouchers, so several vouchers of one stay on that day count once.
        // The filter was written for the joined lines, so its jsid is renamed to the table's own
        // JSID00; the texts "true" pass unchanged.
        QCOMPARE(value(QStringLiteral("SELECT BZSM02::integer FROM BM_YYSFTJ WHERE ID0000 = :id AND BMMC00 = :a"), p).toInt(),
                 value(QStringLiteral("SELECT count(DISTINCT ZYID00) FROM ZY_BRFY00 WHERE CZRQ00 = :a AND (%1)")
                           .arg(where.replace(QStringLiteral("jsid"), QStringLiteral("JSID00"))), p).toInt());
    }

    // Only the workload variant by accounting items is sent the time pickers; the window is the
    // voucher's date and time.
    void timeWindow()
    {
        const auto [start, stop] = m_ranges[QStringLiteral("A")];
        const qint64 id = resultNumber(QStringLiteral("SP_ZH_QYSLTJ_HSHZYS(:a, '10:00:00', :b, '15:30:00', '所有科室', '0', '0', '0', '所有病人', '0', '0', '0')"),
                                       {{QStringLiteral("a"), start}, {QStringLiteral("b"), stop}});
        QVERIFY2(id > 0, qPrintable(m_message));
        // Day and time are joined into one text that sorts in time order, so the window is
        // continuous: 09:00 on the middle day is inside, but 09:00 on the first day is not.
        // Comparing the times alone would cut hours out of each day.
        const QString window = QStringLiteral("day || ' ' || tm BETWEEN :a || ' 10:00:00' AND :b || ' 15:30:00'");
        // A doctor who is missing from BM_YGBM00, or not given on the line, is counted under
        // number 0, so the amount still has a row.
        const QString doctor = QStringLiteral("coalesce((SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = kdys), 0)");
        // The rows are told apart by doctor and kind, such as 1011/1 for outpatients and 1011/2
        // for inpatients. Below, kind 0 is added as the doctor's sum of both, and 999999999/0 as
        // the grand total.
        Cells want = expected(doctor + QStringLiteral(" || '/' || kind"), QStringLiteral("hs"), window, start, stop);
        want.insert(expected(doctor + QStringLiteral(" || '/0'"), QStringLiteral("hs"), window, start, stop));
        want.insert(expected(QStringLiteral("'999999999/0'"), QStringLiteral("hs"), window, start, stop));
        QCOMPARE(shown(result(id, QStringLiteral("BMBH00 || '/' || YPHJ00::integer"), 98)), shown(want));
        // The window must have left some amount out. Without this, a procedure that ignored the
        // times could pass on data that lies wholly inside the window.
        QVERIFY(want.value(QStringLiteral("999999999/0/T")) < expected(QStringLiteral("0"), QStringLiteral("hs"), QStringLiteral("true"), start, stop)
                                                                  .value(QStringLiteral("0/T")));
    }

    // SP_ZH_GZLTJ0: each doctor's amount per item column, by the column map of the run.
    void doctorWorkload_data()
    {
        QTest::addColumn<QString>("itemClass");  // 0 invoice, 1 first-level, 2 second-level accounting
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");       // 0 ordering, 1 executing doctor
        // "-1" stands for all doctors.
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("kind");       // 0 both, 1 outpatient, 2 inpatient
        QTest::addColumn<QString>("groups");     // checked work groups, empty for none
        QTest::addColumn<QString>("where");
        QTest::newRow("invoice items, ordering doctors, everybody")
            << "0" << "fp" << "0" << "-1" << "0" << "" << "true";
        QTest::newRow("first-level items, executing doctors, outpatients")
            << "1" << "yj" << "1" << "-1" << "1" << "" << "kind = 1";
        // The groups reach the procedure only through a stored selection, while `where` names the
        // same two groups directly, so both have to be kept in step.
        QTest::newRow("second-level items, ordering doctors of two groups, inpatients")
            << "2" << "ej" << "0" << "-1" << "2" << "01,02"
            << "kind = 2 AND kdys IN (SELECT YGBH00 FROM BM_YGBM00 WHERE YNGZFZ IN ('01', '02'))";
        QTest::newRow("one doctor") << "0" << "fp" << "0" << "1011" << "0" << "" << "kdys = 1011";
    }
    void doctorWorkload()
    {
        QFETCH(QString, itemClass);
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(QString, doctor);
        QFETCH(QString, kind);
        QFETCH(QString, groups);
        QFETCH(QString, where);
        const auto [start, stop] = m_ranges[QStringLiteral("B")];
        QString selection = QStringLiteral("-1");
        if (!groups.isEmpty()) {
            // The checked groups are stored as one comma-separated text under a fresh number, and
            // the procedure gets just that number. "-1" means no selection.
            selection = QString::number(m_dm->GetSequenceNextVal(QStringLiteral("SQ_ZH_YSZTJB_TJID00")));
            run(QStringLiteral("INSERT INTO ZH_YSZTJB (TJID00, YSZBH0) VALUES (:i, :g)"),
                {{QStringLiteral("i"), selection}, {QStringLiteral("g"), groups}});
        }
        const qint64 id = resultNumber(QStringLiteral("SP_ZH_GZLTJ0(:a, '00:00:00', :b, '23:59:59', :c, :r, :d, :k, :s)"),
                                       {{QStringLiteral("a"), start}, {QStringLiteral("b"), stop}, {QStringLiteral("c"), itemClass},
                                        {QStringLiteral("r"), role}, {QStringLiteral("d"), doctor}, {QStringLiteral("k"), kind},
                                        {QStringLiteral("s"), selection}});
        QVERIFY2(id > 0, qPrintable(m_message));
        // the column of each item code, from the run's own map
        QMap<QString, QString> column;
        // In this report a column number is not the item code: each run stores its own map under
        // its result number. A code mapped to 3, for instance, has its amounts in SFXM03.
        QSqlQuery map = m_dm->open(QStringLiteral("SELECT GHKSMC, GHKSBH FROM BM_GHKSTJ_KSDY00 WHERE ID0000 = :id"), {{QStringLiteral("id"), id}});
        while (map.next())
            column[map.value(0).toString()] = twoDigits(map.value(1).toInt());
        QVERIFY(!column.isEmpty());
        const QString person = role == u"1" ? QStringLiteral("zxys") : QStringLiteral("kdys");
        // Here arg() applies to the appended text alone, so `where` is left untouched. `where` is
        // not bracketed, so a new data row with an OR at its top level would need its own
        // brackets.
        const QString filter = where + QStringLiteral(" AND (%1 = '0' OR kind = %1::integer)").arg(kind);
        Cells byCode = expected(QStringLiteral("coalesce((SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = %1), 0)").arg(person), code, filter, start, stop);
        byCode.insert(expected(QStringLiteral("999999999"), code, filter, start, stop));
        Cells want;
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
            // The key is split at the first slash only, so 1011/T gives row 1011 and item T, and a
            // code containing a slash would stay whole.
            const QString row = it.key().section(u'/', 0, 0);
            const QString item = it.key().section(u'/', 1);
            // Added, not assigned, because two codes may share a column. A code missing from the
            // map ends up under "row/" with no column, which no result cell can match, so a
            // non-zero amount there shows as a difference.
            want[row + u'/' + (item == u"T" ? item : column.value(item))] += it.value();
        }
        QVERIFY(want.size() > 4);
        QCOMPARE(shown(result(id, QStringLiteral("BMBH00"), 98)), shown(want));
    }

    // SP_ZH_SRTJ00: department k of the client's list in TEMP(3+k), then "其它"; total rows with
    // TEMP02 NULL before their detail rows; the grand total last.
    void departmentIncomeRun_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("list");   // the client's department list
        QTest::addColumn<QString>("column"); // the lines' column department
        QTest::addColumn<QString>("where");
        // The list's order decides which column a department gets, so each data row completes it
        // with the department kind and sort order for its own report code.
        const QString list = QStringLiteral("SELECT bmbh00 FROM BM_BMBM00 WHERE FLAG00='1' AND BMXZ00 %1 and CZBZ00<>'2' ORDER BY %2");
        QTest::newRow("outpatient income by clinic")
            << "MZ" << "0" << list.arg(QStringLiteral("='1'"), QStringLiteral("PXXH00,bh0000")) << "kdks" << "kind = 1";
        QTest::newRow("inpatient income by ward, executing department first")
            << "ZY" << "1" << list.arg(QStringLiteral("='9'"), QStringLiteral("PXXH00,bh0000")) << "bq" << "kind = 2";
        QTest::newRow("inpatient income by department")
            << "ZYKS" << "0" << list.arg(QStringLiteral("='0'"), QStringLiteral("PXXH00,bh0000")) << "kdks" << "kind = 2";
        QTest::newRow("whole hospital by department")
            << "QYKS" << "0" << list.arg(QStringLiteral("in ('0','1')"), QStringLiteral("pxxh00,bmxz00,bh0000")) << "kdks" << "true";
    }
    void departmentIncomeRun()
    {
        QFETCH(QString, code);
        QFETCH(QString, order);
        QFETCH(QString, list);
        QFETCH(QString, column);
        QFETCH(QString, where);
        // the emergency clinic and a ward moved to the front, a clinic, a department and a ward
        // out of use: their lines count under "其它"
        QStringList restore;
        QVERIFY(qvtest::changeRows(*m_db, restore, QStringLiteral("BM_BMBM00"), QStringLiteral("PXXH00"), QStringLiteral("0"), QStringLiteral("BMBH00 IN (115, 133)")));
        QVERIFY(qvtest::changeRows(*m_db, restore, QStringLiteral("BM_BMBM00"), QStringLiteral("FLAG00"), QStringLiteral("0"), QStringLiteral("BMBH00 IN (114, 123, 132)")));
        // The check macros leave the function at once on failure, so the changed departments are
        // restored by a guard; otherwise later tests would run with the altered list.
        const auto undo = qScopeGuard([&] { for (const QString &sql : restore) m_db->adminExec(sql); });

        const auto [start, stop] = m_ranges[QStringLiteral("A")];
        writeSumsr(m_tag, QStringLiteral("A"));
        // The key's digits are not this session's tag: the parameter row is found by the tag
        // the package holds.
        const QString flag = QStringLiteral("S_ZHSRTJ9999");
        run(QStringLiteral("SELECT SP_ZH_SRTJ00(:f, :c, :o)"), {{QStringLiteral("f"), flag}, {QStringLiteral("c"), code}, {QStringLiteral("o"), order}});
        // The second call meets the rows of the first under the same flag. The figures below must
        // still be those of a single run.
        run(QStringLiteral("SELECT SP_ZH_SRTJ00(:f, :c, :o)"), {{QStringLiteral("f"), flag}, {QStringLiteral("c"), code}, {QStringLiteral("o"), order}});

        QStringList depts;
        // Read after the departments were changed, so the positions match what the procedure sees.
        QSqlQuery l = m_dm->open(list);
        while (l.next())
            depts << l.value(0).toString();
        QVERIFY(depts.size() >= 2);
        // Only the department totals are needed, so the column code is a constant and just the /T
        // cells are used below.
        const Cells byDept = expected(column, QStringLiteral("'x'"), where, start, stop);
        Cells want;
        qint64 others = 0;
        for (auto it = byDept.cbegin(); it != byDept.cend(); ++it) {
            if (!it.key().endsWith(u"/T"))
                continue;
            // The position gives the column: with the list 115, 101, department 115 is at 0 and
            // goes to TEMP04, 101 to TEMP05. A department not in the list, or a NULL one, which
            // reads as empty text, gives -1 and adds to the rest.
            const int k = depts.indexOf(it.key().section(u'/', 0, 0));
            if (k < 0)
                others += it.value();
            else
                want[QStringLiteral("TEMP") + twoDigits(4 + k)] = it.value();
        }
        // The rest column follows the last department directly: with two departments it is TEMP06.
        want[QStringLiteral("TEMP") + twoDigits(4 + int(depts.size()))] = others;
        // Makes sure some lines really belong to departments outside the list; otherwise the rest
        // column would go untested.
        QVERIFY(others != 0);

        // The rows have no order of their own, so each variant is read with its own sort:
        // department first for order "1", otherwise by TEMP98. The checks on row sequence below
        // depend on it.
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT * FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f ORDER BY %1")
                                     .arg(order == u"1" ? QStringLiteral("BMBH01, BMBH00, TEMP199") : QStringLiteral("TEMP98, TEMP199, BMBH01, BMBH00")),
                                 {{QStringLiteral("f"), flag}});
        QString group;
        int rows = 0;
        QSqlRecord last;
        while (q.next()) {
            last = q.record();
            ++rows;
            const QString first = last.value(QStringLiteral("temp01")).toString();
            // NULL and empty text look alike once converted to a string, so isNull() has to tell
            // them apart: a total row must hold NULL, never an empty text.
            QVERIFY2(last.value(QStringLiteral("temp02")).toString() != u"" || last.value(QStringLiteral("temp02")).isNull(), qPrintable(first));
            if (first != group) {  // a new item (or department): its total row comes first
                QVERIFY2(last.value(QStringLiteral("temp02")).isNull(), qPrintable(first));
                group = first;
            }
        }
        QVERIFY(rows > 5);
        QCOMPARE(last.value(QStringLiteral("temp01")).toString(), QStringLiteral("合计"));
        QVERIFY(last.value(QStringLiteral("temp02")).isNull());
        Cells got;
        // Both ends are included, so the loop covers the departments and the rest column: with two
        // departments, TEMP04 to TEMP06.
        for (int p = 4; p <= 4 + int(depts.size()); ++p)
            got[QStringLiteral("TEMP") + twoDigits(p)] = cents(last.value(QStringLiteral("temp") + twoDigits(p)));
        QCOMPARE(shown(got), shown(want));
        // TEMP03 is the total over all departments, including those gathered in the rest column,
        // so it equals the plain sum of the lines.
        QCOMPARE(cents(last.value(QStringLiteral("temp03"))), expected(QStringLiteral("0"), QStringLiteral("'x'"), where, start, stop).value(QStringLiteral("0/T")));
        // The column after the rest must be untouched, TEMP07 with two departments, which shows
        // that the procedure did not count more departments than the list has.
        QVERIFY(last.value(QStringLiteral("temp") + twoDigits(5 + int(depts.size()))).isNull());
        run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f"), {{QStringLiteral("f"), flag}});
    }

    // Two workstations run the same report at once: each reads its own parameter row and
    // keeps its own result rows.
    void twoSessions()
    {
        QString error;
        QSqlDatabase other = qvtest::openSchemaSession(*m_db, QStringLiteral("income_other"), &error);
        QVERIFY2(other.isOpen(), qPrintable(error));
        const QString otherTag = qvtest::sessionTagOf(other);
        QSqlQuery o(other);
        QVERIFY(o.exec(QStringLiteral("BEGIN")));
        // Each session sets its own tag on its own connection; the package holds it per session.
        QVERIFY(o.exec(QStringLiteral("SELECT package_zhcx.set_var('%1')").arg(otherTag)));
        writeSumsr(otherTag, QStringLiteral("B"), &other);
        QVERIFY(o.exec(QStringLiteral("COMMIT")));

        // Both parameter rows exist before either report runs. Since the ranges differ, a session
        // that picked up the other's row would report the wrong period's total.
        writeSumsr(m_tag, QStringLiteral("A"));
        const QString mine = QStringLiteral("S_ZHSRTJ") + m_tag;
        const QString theirs = QStringLiteral("S_ZHSRTJ") + otherTag;
        run(QStringLiteral("SELECT SP_ZH_SRTJ00(:f, 'MZ')"), {{QStringLiteral("f"), mine}});
        // Runs outside an explicit transaction, so the rows are committed when the statement ends
        // and the first session can read them below.
        QVERIFY2(o.exec(QStringLiteral("SELECT SP_ZH_SRTJ00('%1', 'MZ')").arg(theirs)), qPrintable(o.lastError().text()));

        const QString total = QStringLiteral("SELECT TEMP03 FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f AND TEMP01 = '合计'");
        // Both totals are read through the first session after both runs, so the second run must
        // also have left the first one's rows in place.
        for (const auto &[flag, range] : {std::pair{mine, QStringLiteral("A")}, std::pair{theirs, QStringLiteral("B")}}) {
            const auto [start, stop] = m_ranges[range];
            QCOMPARE(cents(value(total, {{QStringLiteral("f"), flag}})),
                     expected(QStringLiteral("0"), QStringLiteral("'x'"), QStringLiteral("kind = 1"), start, stop).value(QStringLiteral("0/T")));
        }
        run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) IN (:a, :b)"), {{QStringLiteral("a"), mine}, {QStringLiteral("b"), theirs}});
        // Qt wants no query or handle left on a connection when it is removed, so the query goes
        // first, then the local handle, and the name last.
        o = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("income_other"));
    }

    // SP_ZH_SRRB_BQKS: per ward and ordering department, ward totals and the grand total.
    void wardDepartmentReport()
    {
        const auto [start, stop] = m_ranges[QStringLiteral("A")];
        writeSumsr(m_tag, QStringLiteral("A"));
        // The call takes no arguments; its period comes from the parameter row written just
        // before, found by this session's tag.
        const qint64 id = resultNumber(QStringLiteral("SP_ZH_SRRB_BQKS()"), {});
        QVERIFY2(id > 0, qPrintable(m_message));
        // The row key itself contains a slash, ward/department, so a full cell key has three
        // parts. Department -9999 marks the ward's total.
        Cells want = expected(QStringLiteral("bq || '/' || kdks"), QStringLiteral("hs"), QStringLiteral("kind = 2"), start, stop);
        want.insert(expected(QStringLiteral("bq || '/-9999'"), QStringLiteral("hs"), QStringLiteral("kind = 2"), start, stop));
        // The grand total row has no ward, so its key begins with the slash.
        want.insert(expected(QStringLiteral("'/999999999'"), QStringLiteral("hs"), QStringLiteral("kind = 2"), start, stop));
        // concat skips NULL, so the grand total's missing ward leaves "/999999999". With || the
        // whole key would become NULL and no longer match.
        QCOMPARE(shown(result(id, QStringLiteral("concat(YPHJ00::integer, '/', BMBH00)"), 98)), shown(want));
    }

    // A failing call writes nothing (not even what it wrote before the error) and returns the
    // result number 0 with a user message that carries the database message.
    void failureWritesNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("setup");  // run as the administrator first (%1 the schema)
        QTest::newRow("start date not a day")
            << "SP_ZH_QYSLTJ_PJ0000('2026013', '00:00:00', '20260131', '23:59:59', '所有科室', '0', '0', '0', '所有病人', '0', '0')"
            << "2026013" << "";
        QTest::newRow("range code unknown")
            << "SP_ZH_QYSLTJ_HSHZ00('20260101', '00:00:00', '20260131', '23:59:59', '所有科室', '0', '0', '0', '所有病人', '0', '3', '0')"
            << "查询范围有误" << "";
        QTest::newRow("insurance class unknown")
            << "SP_ZH_QYSLTJ_PJHZYS('20260101', '00:00:00', '20260131', '23:59:59', '所有科室', '0', '0', '0', '公费', '0', '0', '0')"
            << "公费" << "";
        QTest::newRow("doctor-group selection unknown")
            << "SP_ZH_GZLTJ0('20260101', '00:00:00', '20260131', '23:59:59', '0', '0', '-1', '0', '987654321')"
            << "987654321" << "";
        // NOT VALID spares the rows already in the table, but new ones are still checked, so the
        // insert of the result rows fails after the map has been written. The very wide period
        // makes sure there are rows to insert, and the constraint's name appears in the database
        // message.
        QTest::newRow("result rows refused after the column map")
            << "SP_ZH_GZLTJ0('20200101', '00:00:00', '20301231', '23:59:59', '0', '0', '-1', '0', '-1')"
            << "qv_refused" << "ALTER TABLE %1.BM_YYSFTJ ADD CONSTRAINT qv_refused CHECK (XMHJ00 IS NULL) NOT VALID";
        QTest::newRow("ward-department report without its parameter row")
            << "SP_ZH_SRRB_BQKS()" << "SUMSR" << "";
    }
    void failureWritesNothing()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        QFETCH(QString, setup);
        // Earlier tests leave a parameter row under this tag; it must be gone for the case that
        // expects it to be missing.
        run(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f"), {{QStringLiteral("f"), QStringLiteral("SUMSR") + m_tag}});
        const QString schema = qvtest::cluster().schemaUser;
        if (!setup.isEmpty()) {
            QString error;
            QVERIFY2(m_db->adminExec(setup.arg(schema), &error), qPrintable(error));
        }
        // The constraint would make later reports fail as well, so it is dropped even when a check
        // below ends the test early.
        const auto undo = qScopeGuard([&] {
            if (!setup.isEmpty())
                m_db->adminExec(QStringLiteral("ALTER TABLE %1.BM_YYSFTJ DROP CONSTRAINT qv_refused").arg(schema));
        });
        // Counted before the call, so the comparison does not depend on rows left by earlier
        // tests.
        const int results = count(QStringLiteral("BM_YYSFTJ"));
        const int maps = count(QStringLiteral("BM_GHKSTJ_KSDY00"));
        // Called directly instead of through resultNumber(), which reduces a failure to -1 and
        // does not read the third column.
        QSqlQuery q = m_dm->open(QStringLiteral("SELECT * FROM ") + call);
        QVERIFY(q.next());
        // Committing first gives the counts below their meaning: rows left behind by the failed
        // call would now be permanent and would be counted.
        m_dm->ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY2(q.value(1).toString().contains(message), qPrintable(q.value(1).toString()));
        QVERIFY(q.value(2).toString().contains(message));
        QCOMPARE(count(QStringLiteral("BM_YYSFTJ")), results);
        QCOMPARE(count(QStringLiteral("BM_GHKSTJ_KSDY00")), maps);
    }
};

QV_TEST(TestIncomeFunctions);
#include "tst_income_functions.moc"
