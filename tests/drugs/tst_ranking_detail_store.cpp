// The drug rankings' detail pane as the user moves through the ranking with the keyboard, a
// long detail shown before its last row arrived with the whole detail's footer, and the day
// store behind the rankings: the same figures as the prescription lines over several ranges,
// after lines are added, changed and removed, and with a second workstation changing lines
// while days are stored.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

#include "data/exact_number.h"
#include "drugs/daily_ranking_form.h"
#include "drugs/drugs_sql.h"
#include "drugs/monthly_ranking_form.h"
#include "drugs/ranking_rules.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "session/drug_state.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/second_session.h"
#include "support/statement_log.h"
#include "support/test_database.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// A value that fromVariant() can't turn into a number becomes a default ExactNumber, so sums and
// comparisons need no check of their own. A wrong figure then shows up in the comparison that uses
// it, not here.
ExactNumber exact(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

// The detail's quantities added up, every row read.
ExactNumber detailQuantity(DataGrid *detail)
{
    // The grid can hold its first rows while the rest still arrive, and rowCount() counts just
    // those held. Without this call a long detail would be added up short and differ from the
    // ranking's quantity.
    detail->finishLoading();
    ExactNumber sum;
    for (int r = 0; r < detail->rowCount(); ++r)
        sum += exact(detail->value(r, detail->findColumn(QStringLiteral("YPSL00"))));
    return sum;
}

}  // namespace

// The tests share one fixture, set up once and put in order around each test. They change
// prescription tables in the test schema, so a change goes with an addUndo() that restores the old
// rows. The expected figures come from SQL written in this class and are held against the
// program's own statements, so a mistake in those is not repeated in the expectation.
class TestRankingDetailStore : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // Gives a single value through the fixture's admin access, while the program's own statements
    // run through dm(). inSchema() is applied here, so callers pass plain SQL and must not apply
    // it again.
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // An outpatient prescription `serial` of one line of `drug` on `date` (clinic 111, doctor
    // 1009, pharmacy 151), as SQL in the test schema; its removal goes on the undo list.
    QString oneLinePrescription(qint64 serial, const QString &date, const QString &drug, const QString &quantity,
                                const QString &price, const QString &registration = QStringLiteral("NULL"))
    {
        // Only text is built here, so the undo is on the list before the caller runs the insert.
        // Should the insert never run, the deletes match no row and do no harm. The serial must be
        // one no other prescription has, as everything under it is removed.
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.YF_MZCFMX WHERE CFLSH0 = %1; DELETE FROM qvs.YF_MZCF00 WHERE CFLSH0 = %1")
                                  .arg(serial)));
        // The status '1' and the 'N' of the line are what lines() and detailLines() let through,
        // so the new line counts in the expected figures. The registration goes in without quotes,
        // which lets a caller pass NULL or a whole subselect. The line number is fixed at 1.
        return inSchema(QStringLiteral("INSERT INTO qvs.YF_MZCF00 (CFLSH0, GHID00, GHKS00, YSGZH0, YFBMBH, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
                                       " VALUES (%1, %2, 111, 1009, 151, '1', '%3', '%3', 0);"
                                       "INSERT INTO qvs.YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPZSL0, LSDJ00, SFZBY0)"
                                       " VALUES (%1, 1, %4, %5, %6, 'N')")
                            .arg(QString::number(serial), registration, date, drug, quantity, price));
    }
    // Counts backwards from the fixture's today: day(0) is today and day(3) three days earlier. A
    // range therefore runs from the larger number to the smaller, as in day(9) to day(2).
    QString day(int back) const { return m_fx.today().addDays(-back).toString(kYmd); }

    template <class Screen>
    std::unique_ptr<Screen> open(int daysBack)
    {
        // Only the start date is set here; the stop date stays as the screen opened with it. A
        // test that needs a closed range sets StopD itself, as the long detail's test does.
        auto screen = std::make_unique<Screen>();
        screen->show();
        screen->resize(1024, 700);
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qWarning("the ranking was not shown");
        // The word template is needed because the type of screen depends on the parameter Screen;
        // without it the compiler would read the < after control as a comparison.
        screen->template control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-daysBack));
        return screen;
    }
    // Takes the base class, so that the daily and the monthly screen are started by the same
    // click. The tests read messages and grids straight after it.
    static void press(DrugRankingForm &screen)
    {
        QTest::mouseClick(screen.template control<QPushButton>(QStringLiteral("BtnSUM")), Qt::LeftButton);
    }

    // The given-out lines of a booking range counted here, with drug and doctor.
    static QString lines(const QString &start, const QString &stop)
    {
        // UNION ALL keeps equal lines apart; a plain UNION would fold the 12000 identical lines of
        // the long detail into one. Amounts are rounded line by line before they are summed: two
        // lines of 0.004 count as 0.00, not as 0.01. A header without a status counts as '0',
        // since NULL <> '9' would drop its lines. The third source has its date and doctor in the
        // row itself and takes no status filter. Both ends of the range are included.
        return QStringLiteral(
                   "SELECT m.YPNM00 AS ypnm, h.YSGZH0 AS doc, m.YPZSL0 AS qty, round(m.LSDJ00 * m.YPZSL0, 2) AS amt"
                   " FROM qvs.YF_MZCFMX m JOIN qvs.YF_MZCF00 h ON h.CFLSH0 = m.CFLSH0"
                   " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND coalesce(h.CFZT00, '0') <> '9' AND m.SFZBY0 = 'N'"
                   " UNION ALL SELECT m.YPNM00, h.YSGZH0, m.YPZSL0, round(m.LSDJ00 * m.YPZSL0, 2)"
                   " FROM qvs.YF_ZYCFMX m JOIN qvs.YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0"
                   " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND coalesce(h.CFZT00, '0') <> '9' AND m.SFZBY0 = 'N'"
                   " UNION ALL SELECT a.YPNM00, a.YSGZH0, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2)"
                   " FROM qvs.YF_YZYPSQ a WHERE a.JZRQ00 BETWEEN '%1' AND '%2'")
            .arg(start, stop);
    }
    // "drug/doctor" → "quantity/amount", summed here.
    QMap<QString, QString> lineFigures(const QString &start, const QString &stop, bool perDoctor) const
    {
        // Without perDoctor the doctor column is the constant 0, so the grouping leaves one row
        // for each drug and its key ends in "/0". The join leaves out lines whose drug is not in
        // BM_YD0000. Key and value are put together just as in procedureFigures(), so the two maps
        // can be compared directly.
        QMap<QString, QString> out;
        QSqlQuery q = m_fx.dm().open(inSchema(QStringLiteral("SELECT l.ypnm, %1, sum(qty), sum(amt) FROM (%2) l"
                                                             " JOIN qvs.BM_YD0000 d ON d.YPNM00 = l.ypnm GROUP BY 1, 2")
                                                  .arg(perDoctor ? QStringLiteral("l.doc") : QStringLiteral("0"), lines(start, stop))));
        while (q.next())
            out[q.value(0).toString() + u'/' + q.value(1).toString()] = exact(q.value(2)).toString() + u'/' + exact(q.value(3)).toString();
        return out;
    }
    // The same from the daily ranking's procedure, as its rows under the flag hold them.
    QMap<QString, QString> procedureFigures(const QString &start, const QString &stop, bool perDoctor)
    {
        // Runs the program's procedure and reads back the rows it left under the flag. The call
        // also has a lasting effect the tests rely on: closed days of the range are in the day
        // store afterwards.
        TfrmDB &db = m_fx.dm();
        // The choice below has no dates in it, so the range reaches the procedure by this call
        // alone and has to be set before the run.
        SetStatDateRange(ReportKey::Income, start, stop, QString());
        ranking::RankingChoice c;
        c.doctorBox = perDoctor;
        const QString flag = StatFlag(ranking::ResultKey);
        db.queryValue(drugs_sql::DailyRankingProcedure, ranking::DailyProcedureParams(c, flag, ranking::ModeFull));
        // The columns are picked in the order drug, doctor, quantity, amount, to match
        // lineFigures(). trim() lets a flag stored with padding still match.
        QMap<QString, QString> out;
        QSqlQuery q = db.open(QStringLiteral("SELECT TEMP01, TEMP08, TEMP06, TEMP07 FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = :f"),
                              {{QStringLiteral("f"), flag}});
        while (q.next())
            out[q.value(0).toString() + u'/' + q.value(1).toString()] = exact(q.value(2)).toString() + u'/' + exact(q.value(3)).toString();
        // The rows are deleted once the loop has read them all, so that none stay behind under
        // this flag. The commit then ends the work on this connection before a caller looks at the
        // tables through admin().
        db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), flag}});
        db.ExecSQLText(QStringLiteral("Commit"));
        return out;
    }
    // The detail's lines of a booking range with the columns its filters read, counted here.
    static QString detailLines(const QString &start, const QString &stop)
    {
        // Has to pick the same lines as lines(), with the same rounding, and adds the columns the
        // filters need. The left joins keep lines without a registration or an inpatient record,
        // whose fee class and centre are then NULL; an inner join would lose them from the count.
        // The department is GHKS00 for outpatients and DQKS00 in the other two sources, and the
        // requests count as 'zy'.
        return QStringLiteral(
                   "SELECT m.YPNM00 AS ypnm, h.YSGZH0 AS doc, h.GHKS00 AS dept, h.YFBMBH AS yf, r.FBBH00 AS fee,"
                   " r.YBZXLB AS centre, 'mz' AS src, round(m.LSDJ00 * m.YPZSL0, 2) AS amt"
                   " FROM qvs.YF_MZCFMX m JOIN qvs.YF_MZCF00 h ON h.CFLSH0 = m.CFLSH0 LEFT JOIN qvs.SF_BRXXB0 r ON r.GHID00 = h.GHID00"
                   " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND coalesce(h.CFZT00, '0') <> '9' AND m.SFZBY0 = 'N'"
                   " UNION ALL SELECT m.YPNM00, h.YSGZH0, h.DQKS00, h.YFBMBH, z.FBBH00, z.YBZXLB, 'zy', round(m.LSDJ00 * m.YPZSL0, 2)"
                   " FROM qvs.YF_ZYCFMX m JOIN qvs.YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0 LEFT JOIN qvs.ZY_BRXXB0 z ON z.ZYID00 = h.ZYID00"
                   " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND coalesce(h.CFZT00, '0') <> '9' AND m.SFZBY0 = 'N'"
                   " UNION ALL SELECT a.YPNM00, a.YSGZH0, a.DQKS00, a.YFBMBH, z.FBBH00, z.YBZXLB, 'zy', round(a.LSDJ00 * a.YPZSL0, 2)"
                   " FROM qvs.YF_YZYPSQ a LEFT JOIN qvs.ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00 WHERE a.JZRQ00 BETWEEN '%1' AND '%2'")
            .arg(start, stop);
    }

    void compareRanges()
    {
        // The pairs are days back, start first: a single closed day, a closed week or so, a long
        // range up to today, and yesterday with today. They overlap on purpose of the check: {40,
        // 0} meets days that {3, 3} and {9, 2} have already had stored, next to days met for the
        // first time.
        for (const auto &[from, to] : QList<QPair<int, int>>{{3, 3}, {9, 2}, {40, 0}, {1, 0}}) {
            for (const bool perDoctor : {false, true}) {
                const auto want = lineFigures(day(from), day(to), perDoctor);
                // Two empty maps would compare equal, so a range without any lines would prove
                // nothing.
                QVERIFY(!want.isEmpty());
                QCOMPARE(procedureFigures(day(from), day(to), perDoctor), want);
            }
        }
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    // The detail right is granted after the reset, so that the reset can't take it away again. The
    // tests read the detail grid and need the right on.
    void init()
    {
        m_fx.initTest();
        ResetDrugState();
        DrugDetailRight = QStringLiteral("Y");
    }
    // Clears the drug state again, so that neither the right nor a test's choices carry over into
    // what runs next in the same process.
    void cleanup()
    {
        ResetDrugState();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Arrow keys on the ranking move the detail with the row, in the daily and the monthly
    // ranking: its lines are the new row's drug's, the detail print names that drug, and each
    // move sends the detail's statement once.
    void detailFollowsTheKeys_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::newRow("daily") << false;
        QTest::newRow("monthly") << true;
    }
    void detailFollowsTheKeys()
    {
        QFETCH(bool, monthly);
        std::unique_ptr<DrugRankingForm> screen;
        if (monthly) {
            // Forty days back reach into an earlier month whatever today's date is, as no month
            // has more than 31 days, so the monthly range spans at least two months.
            screen = open<TFrm_ypsh_ys>(40);
            screen->control<QCheckBox>(QStringLiteral("ckSFMX"))->setChecked(true);
        } else {
            screen = open<TFrm_ypsh>(20);
        }
        MessageRecorder messages;
        press(*screen);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *ranking = screen->rankingGrid();
        DataGrid *detail = screen->detailGrid();
        // The keys below step to rows 1, 2 and 3, so at least four rows are needed.
        QVERIFY(ranking->rowCount() > 3);
        // The press alone must already have brought the first row's detail, before a key is
        // touched. The detail's quantities have to add up to the quantity in the ranking's row.
        QCOMPARE(detailQuantity(detail).toDouble(), qvtest::gridFigure(ranking, 0, "YPZSL0"));

        QTableView *view = ranking->view();
        view->setFocus();
        for (const int row : {1, 2, 3}) {
            // A new log for every step, so that the count below covers this key alone; one log
            // over the whole loop would hold two detail statements at row 2.
            StatementLog log;
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(ranking->currentRow(), row);
            // DETAIL_LINES is a column of the detail's statement and serves as the mark to find it
            // by. Zero would mean the detail did not follow, two that it was fetched twice for one
            // move.
            QCOMPARE(log.matching(u"DETAIL_LINES").size(), 1);
            QCOMPARE(detailQuantity(detail).toDouble(), qvtest::gridFigure(ranking, row, "YPZSL0"));
            const QString drug = ranking->value(row, ranking->findColumn(QStringLiteral("YPMC00"))).toString().trimmed();
            // The opening bracket matters: the detail's drug is printed as "[name", while a drug
            // picked as a filter stands without it. The name alone could match the wrong part of
            // the line.
            QVERIFY2(screen->RankingPrintCondition(1).contains(u'[' + drug), qPrintable(screen->RankingPrintCondition(1)));
            for (int r = 0; r < detail->rowCount(); ++r)
                QCOMPARE(detail->value(r, detail->findColumn(QStringLiteral("YPMC00"))).toString(), drug);
        }
        // Up again: the first row's lines once more.
        StatementLog log;
        // Ctrl+Home goes from row 3 to row 0 in one move, so a single statement is expected; three
        // Up keys would each fetch a detail.
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(ranking->currentRow(), 0);
        QCOMPARE(log.matching(u"DETAIL_LINES").size(), 1);
        QCOMPARE(detailQuantity(detail).toDouble(), qvtest::gridFigure(ranking, 0, "YPZSL0"));
    }

    // A drug with more lines than the grid's first batch: the first rows show before the last
    // arrived, the footer has the whole detail's count and amount, and the press sends the
    // detail's statement once.
    void longDetailShowsFirstRows()
    {
        // Must stay above the grid's first batch. With fewer lines the detail would be complete at
        // once and the isLoading() check below would fail.
        const int count = 12000;
        const QString drug = admin(QStringLiteral("SELECT max(YPNM00) FROM qvs.BM_YD0000")).toString();
        // One header with 12000 lines numbered from 1 by generate_series(). Each is 100 × 1000.01
        // = 100001.00, together 1200012000.00, which is meant to put this drug in the ranking's
        // first row, where the detail opens.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.YF_MZCF00 (CFLSH0, GHID00, GHKS00, YSGZH0, YFBMBH, CFZT00, SRRQ00, JZRQ00, CFZJE0)"
            " VALUES (987650001, NULL, 111, 1009, 151, '1', '%1', '%1', 0);"
            "INSERT INTO qvs.YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPZSL0, CFDW00, LSDJ00, SFZBY0)"
            " SELECT 987650001, n, %2, (SELECT YPMC00 FROM qvs.BM_YD0000 WHERE YPNM00 = %2), 100, '盒', 1000.01, 'N'"
            " FROM generate_series(1, %3) n").arg(day(2), drug).arg(count))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.YF_MZCFMX WHERE CFLSH0 = 987650001; DELETE FROM qvs.YF_MZCF00 WHERE CFLSH0 = 987650001")));
        // The expected count and amount include lines of the drug that were there on that day
        // already, so they can be above the 12000 added.
        const QString figures = lines(day(2), day(2));
        const int want = admin(QStringLiteral("SELECT count(*) FROM (%1) l WHERE ypnm = %2").arg(figures, drug)).toInt();
        const ExactNumber amount = exact(admin(QStringLiteral("SELECT sum(amt) FROM (%1) l WHERE ypnm = %2").arg(figures, drug)));

        auto screen = open<TFrm_ypsh>(2);
        // Ends the range on the day it starts, so that the screen covers the same single day as
        // the expected figures.
        screen->control<QDateEdit>(QStringLiteral("StopD"))->setDate(m_fx.today().addDays(-2));
        // the rows stream to their end: no statement takes the connection from under them
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Query results lost")));
        StatementLog log;
        press(*screen);
        DataGrid *ranking = screen->rankingGrid();
        DataGrid *detail = screen->detailGrid();
        QCOMPARE(ranking->value(0, ranking->findColumn(QStringLiteral("YPNM00"))).toString(), drug);
        // These checks look at a moment in between and must follow the press directly. The wait
        // further down lets events run, and with them the remaining rows arrive.
        QVERIFY(detail->isLoading());
        QVERIFY(detail->rowCount() > 0 && detail->rowCount() < want);
        // The footer's count stands under YPMC00 and the amount under YPJE00. Both must already be
        // those of the whole detail, though fewer rows are loaded.
        QCOMPARE(detail->footerText(detail->findColumn(QStringLiteral("YPMC00"))), QString::number(want));
        QCOMPARE(exact(detail->footerText(detail->findColumn(QStringLiteral("YPJE00")))).toString(), amount.toString());
        QCOMPARE(log.matching(u"DETAIL_LINES").size(), 1);
        QTRY_VERIFY(!detail->isLoading());
        QCOMPARE(detail->rowCount(), want);
        // The same footer once more after the last row: the late rows must not be added on top of
        // totals that already include them.
        QCOMPARE(detail->footerText(detail->findColumn(QStringLiteral("YPMC00"))), QString::number(want));
        QCOMPARE(exact(detail->footerText(detail->findColumn(QStringLiteral("YPJE00")))).toString(), amount.toString());
    }

    // The range detail's count and amount beside its rows, for its footer before the last row
    // arrived: over stored days, a stored day forgotten since, and today (never stored), with
    // each filter, the same as the lines counted here and as the rows it returns.
    void detailTotalsMatchTheLines_data()
    {
        QTest::addColumn<QString>("filter");  // a filter of detailLines(), with its parameter
        QTest::newRow("all") << QString();
        QTest::newRow("outpatient") << QStringLiteral("mz");
        QTest::newRow("inpatient") << QStringLiteral("zy");
        QTest::newRow("row doctor") << QStringLiteral("rowdoctor");
        QTest::newRow("doctor") << QStringLiteral("ys");
        QTest::newRow("department") << QStringLiteral("ks");
        QTest::newRow("pharmacy") << QStringLiteral("yf");
        QTest::newRow("fee class") << QStringLiteral("fbbh");
        QTest::newRow("insurance centre") << QStringLiteral("ybzx");
    }
    void detailTotalsMatchTheLines()
    {
        QFETCH(QString, filter);
        const QString start = day(60), stop = day(0);
        // the closed days stored as a run stores them
        procedureFigures(start, stop, false);
        // The range has 61 days counting both ends. Today is not stored, which leaves at most 60,
        // and the check allows for a few without a store entry.
        QVERIFY(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YPDAY_DAY WHERE JZRQ00 BETWEEN '%1' AND '%2'").arg(start, stop)).toInt() > 50);
        // This is SQL text and not a result. The queries that use it below run after the extra
        // line is inserted and so count it too.
        const QString all = detailLines(start, stop);
        // The drug with the most lines gives the filters something to find. Equal counts are
        // settled by the drug's number, so repeated runs pick the same one.
        const QString drug = admin(QStringLiteral("SELECT ypnm FROM (%1) l GROUP BY ypnm ORDER BY count(*) DESC, ypnm LIMIT 1").arg(all)).toString();
        // a line added on a stored day forgets that day
        QVERIFY(m_fx.admin(oneLinePrescription(987650004, day(30), drug, QStringLiteral("4"), QStringLiteral("1.115"),
                                               QStringLiteral("(SELECT min(GHID00) FROM qvs.SF_BRXXB0)"))));
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YPDAY_DAY WHERE JZRQ00 = '%1'").arg(day(30))).toInt(), 0);

        // An unused filter is passed as null. mz and zy are switches, both 1 unless the other one
        // is asked for: the filter "mz" gives mz = 1 and zy = 0.
        SqlParams params{{QStringLiteral("ypnm00"), drug}, {QStringLiteral("ghid00"), QVariant()},
                         {QStringLiteral("fbbh"), QVariant()}, {QStringLiteral("ybzx"), QVariant()},
                         {QStringLiteral("ys"), QVariant()}, {QStringLiteral("ks"), QVariant()}, {QStringLiteral("yf"), QVariant()},
                         {QStringLiteral("mz"), filter == u"zy" ? 0 : 1}, {QStringLiteral("zy"), filter == u"mz" ? 0 : 1},
                         {QStringLiteral("rowdoctor"), filter == u"rowdoctor" ? 1 : 0},
                         {QStringLiteral("start"), start}, {QStringLiteral("stop"), stop}};
        QString where = QStringLiteral("ypnm = %1").arg(drug);
        if (filter == u"mz" || filter == u"zy") {
            where += QStringLiteral(" AND src = '%1'").arg(filter);
        } else if (!filter.isEmpty()) {
            // Leads from a filter to the column of detailLines() it is checked against. The row's
            // doctor and the picked doctor are different parameters but read the same column.
            const QString column = QMap<QString, QString>{{QStringLiteral("rowdoctor"), QStringLiteral("doc")},
                                                          {QStringLiteral("ys"), QStringLiteral("doc")},
                                                          {QStringLiteral("ks"), QStringLiteral("dept")},
                                                          {QStringLiteral("yf"), QStringLiteral("yf")},
                                                          {QStringLiteral("fbbh"), QStringLiteral("fee")},
                                                          {QStringLiteral("ybzx"), QStringLiteral("centre")}}.value(filter);
            // the value with the most lines of the drug
            const QString value = admin(QStringLiteral("SELECT %1 FROM (%2) l WHERE ypnm = %3 AND %1 IS NOT NULL"
                                                       " GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1").arg(column, all, drug)).toString();
            QVERIFY(!value.isEmpty());
            // The row's doctor has no parameter of its own: it goes into ghid00, and rowdoctor = 1
            // set above marks it as a doctor. Other filters have a parameter of the same name.
            params.insert(filter == u"rowdoctor" ? QStringLiteral("ghid00") : filter, value);
            where += QStringLiteral(" AND %1 = '%2'").arg(column, value);
        }
        const int want = admin(QStringLiteral("SELECT count(*) FROM (%1) l WHERE %2").arg(all, where)).toInt();
        const ExactNumber amount = exact(admin(QStringLiteral("SELECT sum(amt) FROM (%1) l WHERE %2").arg(all, where)));
        // With no rows the loop below would never reach the check of the totals, so an empty
        // selection must fail here.
        QVERIFY(want > 0);

        QSqlQuery q = m_fx.dm().open(drugs_sql::RankingDetail, params);
        int rows = 0;
        ExactNumber sum;
        while (q.next()) {
            // The totals are read from the first row, as that is what is at hand before the others
            // have come. The rows are then counted and summed on their own, so totals and rows are
            // both held against the expected figures.
            if (rows++ == 0) {
                QCOMPARE(q.value(QStringLiteral("DETAIL_LINES")).toInt(), want);
                const ExactNumber total = exact(q.value(QStringLiteral("DETAIL_SUM")));
                QVERIFY2(total == amount, qPrintable(total.toString() + u'/' + amount.toString()));
            }
            sum += exact(q.value(QStringLiteral("YPJE00")));
        }
        QCOMPARE(rows, want);
        QVERIFY2(sum == amount, qPrintable(sum.toString() + u'/' + amount.toString()));
    }

    // Closed days come from the day store, the others from the lines: the same figures as the
    // lines, also after lines are added, changed and removed and a prescription is voided on
    // stored days.
    void storeKeepsTheLinesFigures()
    {
        // This first pass also fills the day store, so that the changes below fall on stored days.
        // Without it the second pass would have nothing outdated to trip over.
        compareRanges();
        QVERIFY(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YPDAY_DAY")).toInt() > 30);
        const QString drug = admin(QStringLiteral("SELECT min(YPNM00) FROM qvs.BM_YD0000")).toString();
        QVERIFY(m_fx.admin(oneLinePrescription(987650002, day(3), drug, QStringLiteral("3"), QStringLiteral("2.5"))));
        // Serial, line number and old quantity are read as one comma-separated text and taken
        // apart with section(). The old quantity is needed for the undo, which writes it back as
        // it was.
        const QString line = admin(QStringLiteral("SELECT m.CFLSH0 || ',' || m.CFID00 || ',' || m.YPZSL0 FROM qvs.YF_ZYCFMX m"
                                                  " JOIN qvs.YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0 WHERE h.JZRQ00 = '%1' ORDER BY 1 LIMIT 1").arg(day(4))).toString();
        QVERIFY(!line.isEmpty());
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.YF_ZYCFMX SET YPZSL0 = YPZSL0 + 5 WHERE CFLSH0 = %1 AND CFID00 = %2")
                                        .arg(line.section(u',', 0, 0), line.section(u',', 1, 1)))));
        m_fx.addUndo(inSchema(QStringLiteral("UPDATE qvs.YF_ZYCFMX SET YPZSL0 = %3 WHERE CFLSH0 = %1 AND CFID00 = %2")
                                  .arg(line.section(u',', 0, 0), line.section(u',', 1, 1), line.section(u',', 2, 2))));
        const QString voided = admin(QStringLiteral("SELECT min(CFLSH0) || ',' || '' FROM qvs.YF_MZCF00 WHERE JZRQ00 = '%1' AND coalesce(CFZT00, '0') <> '9'")
                                         .arg(day(5))).toString().section(u',', 0, 0);
        // A missing status is read as the text NULL, so that the undo can write the bare keyword;
        // another status is put in quotes. Quoting both would restore the string 'NULL' in place
        // of an empty field.
        const QString state = admin(QStringLiteral("SELECT coalesce(CFZT00, 'NULL') FROM qvs.YF_MZCF00 WHERE CFLSH0 = %1").arg(voided)).toString();
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("UPDATE qvs.YF_MZCF00 SET CFZT00 = '9' WHERE CFLSH0 = %1").arg(voided))));
        m_fx.addUndo(inSchema(QStringLiteral("UPDATE qvs.YF_MZCF00 SET CFZT00 = %2 WHERE CFLSH0 = %1")
                                  .arg(voided, state == u"NULL" ? state : u'\'' + state + u'\'')));
        const QString request = admin(QStringLiteral("SELECT min(CKDH00) || ',' || min(YPQLPC) FROM qvs.YF_YZYPSQ WHERE JZRQ00 = '%1'").arg(day(6))).toString();
        if (!request.startsWith(u',')) {
            // The day's requests are copied to a side table before they are deleted, and the undo
            // puts them back from there before it drops the table.
            QVERIFY(m_fx.admin(inSchema(QStringLiteral("CREATE TABLE qvs.zz_gone_requests AS SELECT * FROM qvs.YF_YZYPSQ WHERE JZRQ00 = '%1';"
                                                       " DELETE FROM qvs.YF_YZYPSQ WHERE JZRQ00 = '%1'").arg(day(6)))));
            m_fx.addUndo(inSchema(QStringLiteral("INSERT INTO qvs.YF_YZYPSQ SELECT * FROM qvs.zz_gone_requests; DROP TABLE qvs.zz_gone_requests")));
        }
        // The ranges are the same as before, and days 3 to 6 lie within {9, 2} and {40, 0}. A
        // stored day still holding its old sums would differ from the lines here.
        compareRanges();
    }

    // A second workstation's change in flight while the run stores its day is waited for and
    // counted, and stays counted on the next run.
    void storeWaitsForAChangeInFlight()
    {
        // Empties the store, so that the run below has to work out and store day 6 itself while
        // the other session's line on that day is still open.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("DELETE FROM qvs.ZH_YPDAY_SUM; DELETE FROM qvs.ZH_YPDAY_DOC; DELETE FROM qvs.ZH_YPDAY_DRUG;"
                                                   " DELETE FROM qvs.ZH_YPDAY_DAY"))));
        const QString drug = admin(QStringLiteral("SELECT min(YPNM00) FROM qvs.BM_YD0000")).toString();
        qvtest::SecondSession other(
            m_fx.db(), QStringLiteral("ranking_other"),
            {QStringLiteral("BEGIN"),
             oneLinePrescription(987650003, day(6), drug, QStringLiteral("7"), QStringLiteral("3.33")),
             QStringLiteral("SELECT pg_sleep(0.3)"), QStringLiteral("COMMIT")});
        // The run may start only when BEGIN and the insert are done. The sleep of 0.3 seconds then
        // holds the transaction open before its commit.
        QVERIFY(other.ran(2));
        // the run waits for the change's commit and counts it
        const auto stored = procedureFigures(day(7), day(5), false);
        // The lines are read after the run, when the other session's line of 7 × 3.33 = 23.31 is
        // committed. Read before it, they would lack that line and the comparison would fail.
        QCOMPARE(stored, lineFigures(day(7), day(5), false));
        QCOMPARE(other.finish(), QString());
        const auto want = lineFigures(day(7), day(5), false);
        // The second run finds the days stored by the first, so it shows whether the stored sums
        // themselves include the line.
        QCOMPARE(procedureFigures(day(7), day(5), false), want);
    }
};

// The moc include after this line must stay, because the Q_OBJECT class is defined in a .cpp file
// and its generated code is compiled along with it.
QV_TEST(TestRankingDetailStore);
#include "tst_ranking_detail_store.moc"
