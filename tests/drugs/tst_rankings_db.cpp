// The drug rankings on the demo hospital: the figures against the prescription lines counted
// here, the detail behind a ranking row, the scratch rows a run leaves (none), the form-use and
// statistics-use logs as a second connection sees them, and the monthly ranking's whole months.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "controls/user_mask_edit.h"
#include "data/exact_number.h"
#include "drugs/daily_ranking_form.h"
#include "drugs/monthly_ranking_form.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "session/drug_state.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The ranking's amounts and quantities, row after row.
QList<QPair<double, double>> figures(const DataGrid *grid, int rows)
{
    // A grid with fewer rows than asked for gives a shorter list, so a comparison with five
    // expected pairs fails on the length and no row past the end is read.
    QList<QPair<double, double>> out;
    for (int r = 0; r < qMin(rows, grid->rowCount()); ++r)
        out << qMakePair(qvtest::gridFigure(grid, r, "YPJE00"), qvtest::gridFigure(grid, r, "YPZSL0"));
    return out;
}

}  // namespace

// The tests share one fixture, and each opens its own window. Rights, parameters and reviewer
// numbers live in globals or database rows, so a test sets them before it opens the window, and
// cleanup() puts the globals back.
class TestRankingScreens : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    // Puts the SQL through inSchema() here, so callers pass the plain qvs. text. Statements given
    // straight to m_fx.admin() or m_fx.addUndo() have to be wrapped where they are written.
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // Must match the start date the tests type into StartD, today minus 20 days. They leave StopD
    // alone, so to() also relies on the window opening with today as its end.
    QString from() const { return m_fx.today().addDays(-20).toString(kYmd); }
    QString to() const { return m_fx.today().toString(kYmd); }

    // The given-out lines of a booking range counted here: charged outpatient lines (not brought
    // by the patient, prescription not void), inpatient lines, billed drug requests.
    QString linesSql(const QString &start, const QString &stop, bool inpatient) const
    {
        // The first SELECT names the columns for the whole union, and expected() groups and sums
        // by these names. Each line is rounded before any sum: two lines of 0.125 count as 0.13 +
        // 0.13 = 0.26, where rounding the total would give 0.25.
        QString sql = QStringLiteral(
                          "SELECT m.YPNM00 AS ypnm, h.YSGZH0 AS doc, m.YPZSL0 AS qty, round(m.LSDJ00 * m.YPZSL0, 2) AS amt"
                          " FROM qvs.YF_MZCFMX m JOIN qvs.YF_MZCF00 h ON h.CFLSH0 = m.CFLSH0"
                          " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9' AND m.SFZBY0 = 'N'")
                          .arg(start, stop);
        if (inpatient) {
            // The dates are filled into this piece alone, as the first piece already has its own.
            // UNION ALL is needed because two lines with the same drug, doctor, quantity and
            // amount must both count.
            sql += QStringLiteral(
                       " UNION ALL SELECT m.YPNM00, h.YSGZH0, m.YPZSL0, round(m.LSDJ00 * m.YPZSL0, 2)"
                       " FROM qvs.YF_ZYCFMX m JOIN qvs.YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0"
                       " WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9' AND m.SFZBY0 = 'N'"
                       " UNION ALL SELECT a.YPNM00, a.YSGZH0, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2)"
                       " FROM qvs.YF_YZYPSQ a WHERE a.JZRQ00 BETWEEN '%1' AND '%2'")
                       .arg(start, stop);
        }
        return sql;
    }

    // The first `rows` groups by amount (or quantity), as "amount/quantity" pairs.
    QList<QPair<double, double>> expected(const QString &lines, bool perDoctor, bool byQuantity, double minAmount,
                                          int rows) const
    {
        // With perDoctor the grouping becomes "ypnm, doc", so a drug given out by two doctors
        // makes two groups. The threshold applies to a group's total, not to single lines: lines
        // of 300 and 250 pass a minimum of 500 together.
        const QString grouped = QStringLiteral("SELECT sum(amt) AS a, sum(qty) AS q FROM (%1) l GROUP BY ypnm%2"
                                               " HAVING sum(amt) >= %3")
                                    .arg(lines, perDoctor ? QStringLiteral(", doc") : QString())
                                    .arg(minAmount);
        // The other figure breaks ties. Groups equal in both figures give equal pairs, so their
        // order among themselves cannot change the comparison.
        const QString order = byQuantity ? QStringLiteral("q DESC, a DESC") : QStringLiteral("a DESC, q DESC");
        QList<QPair<double, double>> out;
        for (int r = 0; r < rows; ++r) {
            // admin() returns a single value, so each place in the ranking is its own query and
            // both figures travel in one text: "1234.50/30" is split at the slash into 1234.5 and
            // 30.
            const QString row = admin(QStringLiteral("SELECT a || '/' || q FROM (%1) g ORDER BY %2 OFFSET %3 LIMIT 1")
                                          .arg(grouped, order)
                                          .arg(r))
                                    .toString();
            // Past the last group the query has no row and the text is empty, so the list ends
            // early when there are fewer groups than asked for.
            if (row.isEmpty())
                break;
            out << qMakePair(row.section(u'/', 0, 0).toDouble(), row.section(u'/', 1, 1).toDouble());
        }
        return out;
    }

    // The caller owns the window through the returned pointer. A test that lets the window close
    // and free itself must release() it first, or it would be deleted twice.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>();
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qWarning("the ranking was not shown");
        return screen;
    }

    // Takes the base form, so the daily and the monthly screen both start this way. The tests read
    // grids and messages straight after the call, without waiting.
    void run(DrugRankingForm &screen)
    {
        QTest::mouseClick(screen.template control<QPushButton>(QStringLiteral("BtnSUM")), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        ResetDrugState();
        // This text comes back after the "|" in the statistics-use row that detailAndScratchRows()
        // compares.
        StatLogOperator = QStringLiteral("登录人：赵建国(1001);");
        StatLogReason.clear();
    }
    void cleanup()
    {
        ResetDrugState();
        // formUseLog() sets a reviewer. Resetting it here also covers a test that stopped at a
        // failed check, so the number does not reach the next window.
        ReviewerId = -1;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void dailyRanking_data()
    {
        // The number is appended to "rgPx" to find the radio button, and 1 also selects the
        // quantity order in expected().
        QTest::addColumn<int>("sort");  // 0 金额, 1 数量
        QTest::addColumn<bool>("perDoctor");
        QTest::addColumn<bool>("outpatientOnly");
        QTest::addColumn<double>("minAmount");
        QTest::newRow("top amounts") << 0 << false << false << 0.0;
        QTest::newRow("top quantities") << 1 << false << false << 0.0;
        QTest::newRow("per doctor") << 0 << true << false << 0.0;
        QTest::newRow("outpatient only") << 0 << false << true << 0.0;
        // The amount limit is combined with the quantity order on purpose of the check: a drug
        // with a large quantity but less than 500 in amount has to drop out of the ranking.
        QTest::newRow("amount threshold") << 1 << false << false << 500.0;
    }
    void dailyRanking()
    {
        QFETCH(int, sort);
        QFETCH(bool, perDoctor);
        QFETCH(bool, outpatientOnly);
        QFETCH(double, minAmount);
        auto screen = open<TFrm_ypsh>();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-20));
        // click() toggles, so this counts on the doctor box starting unchecked, just as the
        // outpatient-only case counts on CheckBoxZY starting checked.
        if (perDoctor)
            screen->control<QCheckBox>(QStringLiteral("CheckBoxYS"))->click();
        screen->control<QRadioButton>(QStringLiteral("rgPx%1").arg(sort))->click();
        if (outpatientOnly)
            screen->control<QCheckBox>(QStringLiteral("CheckBoxZY"))->click();
        if (minAmount > 0)
            screen->control<TUserMaskEdit>(QStringLiteral("UMEditJE"))->setText(QString::number(minAmount));
        MessageRecorder messages;
        run(*screen);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *grid = screen->rankingGrid();
        const auto want = expected(linesSql(from(), to(), !outpatientOnly), perDoctor, sort == 1, minAmount, 5);
        // Two empty lists would compare equal, so the demo data must yield at least three groups
        // before the comparison means anything.
        QVERIFY(want.size() >= 3);
        QCOMPARE(figures(grid, 5), want);
        // The figures cover the first five rows only. Counting all groups under the same grouping
        // and threshold also catches missing or surplus rows further down.
        const int groups = admin(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM (%1) l GROUP BY ypnm%2 HAVING sum(amt) >= %3) g")
                                     .arg(linesSql(from(), to(), !outpatientOnly), perDoctor ? QStringLiteral(", doc") : QString())
                                     .arg(minAmount))
                               .toInt();
        QCOMPARE(grid->rowCount(), groups);
        if (perDoctor) {
            // The row's doctor is named, and the detail keeps to his lines.
            QVERIFY(!grid->value(0, grid->findColumn(QStringLiteral("YSXM00"))).toString().isEmpty());
        }
    }

    // A run leaves no ranking rows behind: the screen read them, deleted them and committed,
    // as a second connection sees. The detail of a row adds up to the row's quantity.
    void detailAndScratchRows_data()
    {
        QTest::addColumn<bool>("perRegistration");
        QTest::newRow("per doctor") << false;
        QTest::newRow("per registration") << true;
    }
    void detailAndScratchRows()
    {
        QFETCH(bool, perRegistration);
        DrugDetailRight = QStringLiteral("Y");
        auto screen = open<TFrm_ypsh>();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-20));
        if (perRegistration) {
            screen->control<QRadioButton>(QStringLiteral("RdGroupTJ0"))->click();
            // A registration's ranking is outpatient only.
            QVERIFY(!screen->control<QCheckBox>(QStringLiteral("CheckBoxZY"))->isChecked());
        } else {
            screen->control<QCheckBox>(QStringLiteral("CheckBoxYS"))->click();
        }
        run(*screen);
        const DataGrid *grid = screen->rankingGrid();
        QVERIFY(grid->rowCount() > 0);
        // The flag ends in the session's tag, so only this session's rows are counted and those of
        // other sessions cannot disturb the result.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMYPSH%1'")
                           .arg(SessionTag))
                     .toInt(),
                 0);

        // The first and the last row are tried. The row count was checked above, so the last index
        // is at least 0; with a single row the same one is tried twice.
        for (const int row : {0, grid->rowCount() - 1}) {
            // RankingCellClick() takes no row, so the current cell has to be set before the call.
            screen->rankingGrid()->setCurrentCell(row, grid->findColumn(QStringLiteral("YPMC00")));
            screen->RankingCellClick();
            const DataGrid *detail = screen->detailGrid();
            QVERIFY(detail->rowCount() > 0);
            // The quantities are added as ExactNumber and turned into a double once at the end.
            // Added as doubles, ten lines of 0.1 would give 0.9999999999999999 instead of 1.
            ExactNumber sum;
            for (int r = 0; r < detail->rowCount(); ++r)
                sum += ExactNumber::fromVariant(detail->value(r, detail->findColumn(QStringLiteral("YPSL00")))).value();
            QCOMPARE(sum.toDouble(), qvtest::gridFigure(grid, row, "YPZSL0"));
        }
        // The expected text below says "按医生统计", which holds only for the case that checked the
        // doctor box.
        if (perRegistration)
            return;
        // The run's statistics-use row, with the hub's operator.
        QCOMPARE(admin(QStringLiteral("SELECT TJTJ00 || '|' || CZRYXX FROM qvs.XT_XTTJRZ WHERE CDMC00 = '药品消耗排名'"
                                      " ORDER BY TJID00 DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("按所有病人统计;记账日期：%1至%2;金额>=0;数量>=0;单价>=0;医院：全 部;范围：门诊、住院;"
                                "按医生统计;统计所有药品;|登录人：赵建国(1001);")
                     .arg(from(), to()));
    }

    // The form-use row of a window, countersigned by the reviewer the hub confirmed last.
    void formUseLog()
    {
        // Set before the window opens, because the form-use row already exists when open()
        // returns, as the log number read next shows.
        ReviewerId = 1002;
        auto screen = open<TFrm_ypsh>();
        const qint64 no = screen->classState().menuLogNo;
        QVERIFY(no > 0);
        QCOMPARE(admin(QStringLiteral("SELECT YGBH00 || '/' || SHRBH0 || '/' || CDMC00 FROM qvs.XT_CDJCRZ WHERE LSH000 = %1").arg(no))
                     .toString(),
                 QStringLiteral("1001/1002/药品销售排名"));
        // Esc closes the window, which stamps its exit on the row and frees itself.
        QPointer<TFrm_ypsh> closing = screen.release();
        // The key goes to the widget with the focus, or to the window itself when nothing has it.
        QTest::keyClick(closing->focusWidget() ? closing->focusWidget() : closing.data(), Qt::Key_Escape);
        // The window may be freed only once events are processed, hence the wait. The exit time is
        // read after it, when closing is complete.
        QTRY_VERIFY(closing.isNull());
        QVERIFY(!admin(QStringLiteral("SELECT TCSJ00 FROM qvs.XT_CDJCRZ WHERE LSH000 = %1").arg(no)).toString().isEmpty());
    }

    // Checks before any database work: nothing is written and the last ranking goes.
    void refusedRuns_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("no scope") << QStringLiteral("请至少选中：门诊、住院、招标、非招标中的一项！");
        QTest::newRow("row count") << QStringLiteral("\"0\"不是有效的行数！");
    }
    void refusedRuns()
    {
        QFETCH(QString, message);
        auto screen = open<TFrm_ypsh>();
        // A start 100 days back is used by no other test here, so it marks the rows this refused
        // run would have written.
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-100));
        // The message also selects the case: the one beginning with "请" switches off both
        // outpatient and inpatient, which disables CBoxZB as well; the other types a row count of
        // 0.
        if (message.startsWith(u'请')) {
            screen->control<QCheckBox>(QStringLiteral("CheckBoxMZ"))->click();
            screen->control<QCheckBox>(QStringLiteral("CheckBoxZY"))->click();
            QVERIFY(!screen->control<QCheckBox>(QStringLiteral("CBoxZB"))->isEnabled());
        } else {
            screen->control<TUserMaskEdit>(QStringLiteral("UMEditXS"))->setText(QStringLiteral("0"));
        }
        MessageRecorder messages;
        run(*screen);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMSR%1'"
                                      " AND STARTD = '%2'")
                           .arg(SessionTag, m_fx.today().addDays(-100).toString(kYmd)))
                     .toInt(),
                 0);
        QCOMPARE(screen->rankingGrid()->rowCount(), 0);
    }

    // A failed procedure shows the server's error and leaves neither the earlier ranking nor its
    // detail under the new filters.
    void failedRunEmptiesTheRanking()
    {
        DrugDetailRight = QStringLiteral("Y");
        auto screen = open<TFrm_ypsh>();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-20));
        run(*screen);
        // Both grids must hold rows first, otherwise finding them empty after the failed run would
        // prove nothing.
        QVERIFY(screen->rankingGrid()->rowCount() > 0);
        QVERIFY(screen->detailGrid()->rowCount() > 0);
        // Functions can be overloaded, so ALTER FUNCTION is given the argument types. If the
        // procedure's parameters change, this list must follow, or the rename fails and the test
        // stops there.
        const QString signature = QStringLiteral(
            "qvs.SP_ZH_YPXSCX(text, numeric, numeric, text, numeric, numeric, numeric, numeric, text, numeric, text, integer,"
            " text, text, text, text, text, numeric, numeric)");
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("ALTER FUNCTION %1 RENAME TO SP_ZH_YPXSCX_GONE").arg(signature))));
        // Registered once the rename has succeeded. The undo needs the new name with the same
        // argument list, so the name is swapped in a copy of the signature.
        m_fx.addUndo(inSchema(QStringLiteral("ALTER FUNCTION %1 RENAME TO SP_ZH_YPXSCX")
                                  .arg(QString(signature).replace(QStringLiteral("SP_ZH_YPXSCX("), QStringLiteral("SP_ZH_YPXSCX_GONE(")))));
        MessageRecorder messages;
        run(*screen);
        QCOMPARE(messages.count(), 1);
        // Only the beginning is compared, as the rest of the message carries the server's own
        // error text.
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("插入数据错误")), qPrintable(messages.last().text));
        QCOMPARE(screen->rankingGrid()->rowCount(), 0);
        QCOMPARE(screen->detailGrid()->rowCount(), 0);
    }

    // The doctor-income ranking: each doctor's fee income beside his drug income from the fee
    // lines; the columns are renamed while the doctor box is checked and get their names back.
    void doctorIncome()
    {
        // The parameter row must be there before the window opens, since rankMode is checked right
        // after opening and no run comes between.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('ZH_YPPMSFXSAYSTJ', 'NA', '999')"))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.XT_XTCS00 WHERE NAME00 = 'ZH_YPPMSFXSAYSTJ'")));
        auto screen = open<TFrm_ypsh>();
        QCOMPARE(screen->classState().rankMode, QStringLiteral("NA"));
        QVERIFY(screen->control<QWidget>(QStringLiteral("InputEditBDEYP"))->isHidden());
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_fx.today().addDays(-20));
        auto *doctorBox = screen->control<QCheckBox>(QStringLiteral("CheckBoxYS"));
        doctorBox->click();
        run(*screen);
        const DataGrid *grid = screen->rankingGrid();
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("YPGG00"))), QStringLiteral("总收入"));
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("YPZSL0"))), QStringLiteral("药品比率"));
        QVERIFY(!grid->isColumnVisible(grid->findColumn(QStringLiteral("YPMC00"))));
        const QString fees = QStringLiteral(
                                 "SELECT l.KDYS00 AS doc, l.HJJE00 AS amt, l.XMLB00 FROM qvs.SF_FYMX00 l WHERE l.CZRQ00 BETWEEN '%1' AND '%2'"
                                 " UNION ALL SELECT l.KDYS00, l.HJJE00, l.XMLB00 FROM qvs.ZY_FYMX00 l WHERE l.CZRQ00 BETWEEN '%1' AND '%2'")
                                 .arg(from(), to());
        // FILTER narrows only the drug sum, so drug income and total income come from the same
        // lines. A result "1003/120.50/400.00" means doctor 1003 with 120.50 from drugs out of
        // 400.00.
        const QString top = admin(QStringLiteral("SELECT doc || '/' || sum(amt) FILTER (WHERE XMLB00 = '1') || '/' || sum(amt)"
                                                 " FROM (%1) f WHERE doc IS NOT NULL GROUP BY doc"
                                                 " ORDER BY sum(amt) FILTER (WHERE XMLB00 = '1') DESC LIMIT 1")
                                          .arg(fees))
                                .toString();
        // In this mode the drug columns carry other data: GHID00 the doctor, YPJE00 his drug
        // income and YPGG00 his total income, which is read as text and then converted.
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("GHID00"))).toString(), top.section(u'/', 0, 0));
        QCOMPARE(qvtest::gridFigure(grid, 0, "YPJE00"), top.section(u'/', 1, 1).toDouble());
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("YPGG00"))).toString().toDouble(), top.section(u'/', 2, 2).toDouble());
        // Unchecking the box alone must restore the titles and columns; no new run follows.
        doctorBox->click();
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("YPGG00"))), QStringLiteral("药品规格"));
        QCOMPARE(grid->title(grid->findColumn(QStringLiteral("YPZSL0"))), QStringLiteral("销售量"));
        QVERIFY(grid->isColumnVisible(grid->findColumn(QStringLiteral("JJJE00"))));
    }

    // The monthly ranking counts whole months, and its typed count stays the class's default.
    void monthlyWholeMonths()
    {
        DrugDetailRight = QStringLiteral("N");
        auto screen = open<TFrm_ypsh_ys>();
        const QDate first(m_fx.today().year(), m_fx.today().month(), 1);
        // The middle of last month to the first of this one: both months whole.
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(first.addMonths(-1).addDays(14));
        screen->control<QDateEdit>(QStringLiteral("StopD"))->setDate(first);
        screen->control<TUserMaskEdit>(QStringLiteral("umEDITSL"))->setText(QStringLiteral("5"));
        screen->control<QRadioButton>(QStringLiteral("rgPx1"))->click();
        run(*screen);
        const QString start = first.addMonths(-1).toString(kYmd);
        const QString stop = first.addMonths(1).addDays(-1).toString(kYmd);
        // Up to ten rows are read but only five expected, so a sixth row in the grid would fail
        // the comparison and show that the typed limit was ignored.
        QCOMPARE(figures(screen->rankingGrid(), 10), expected(linesSql(start, stop, true), false, true, 0, 5));
        QCOMPARE(TFrm_ypsh_ys::ClassState().rankMaxRows, 5);
        // Logged without the detail right; no detail asked for.
        QCOMPARE(admin(QStringLiteral("SELECT TJTJ00 FROM qvs.XT_XTTJRZ WHERE CDMC00 = '药品(按月)消耗排名'"
                                      " ORDER BY TJID00 DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("记账月份：%1至%2;排序数量<=5;医院：全 部;范围：门诊、住院;不按医生统计;统计所有药品;不显示明细;")
                     .arg(start.left(6), first.toString(QStringLiteral("yyyyMM"))));
        // Ownership is given up before close(), because the window frees itself.
        QPointer<TFrm_ypsh_ys> closing = screen.release();
        closing->close();
        QTRY_VERIFY(closing.isNull());
        // A window shown later starts from the parameter again.
        auto again = open<TFrm_ypsh_ys>();
        // The class still held 5 after the run, so 10000 here shows that a new window does not
        // fill the edit from the count typed last.
        QCOMPARE(again->control<TUserMaskEdit>(QStringLiteral("umEDITSL"))->text(), QStringLiteral("10000"));
    }
};

QV_TEST(TestRankingScreens);
#include "tst_rankings_db.moc"
