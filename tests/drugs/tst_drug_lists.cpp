// The returned-drug list and the pharmacies' drug income by ward, on the demo hospital: rows,
// footers and chart values against sums counted here straight from the prescriptions and the
// wards' drug requests.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <map>
#include <memory>

#include "data/exact_number.h"
#include "drugs/returned_drugs_form.h"
#include "drugs/ward_drug_income_form.h"
#include "platform/date_formats.h"
#include "reporting/chart_view.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// Reads a grid cell or a database value through ExactNumber. A null or a text that isn't a number
// counts as 0.
double number(const QVariant &v) { return ExactNumber::fromVariant(v).value_or(ExactNumber()).toDouble(); }
// Reads a column's footer as a number. The thousands separators go first, since "1,234.50" has to
// be parsed as 1234.50; a blank footer gives 0.
double footer(const DataGrid *grid, const char *field)
{
    return ExactNumber::fromText(grid->footerText(grid->findColumn(QLatin1String(field))).remove(u','))
        .value_or(ExactNumber())
        .toDouble();
}

}  // namespace

// The expected figures come from the base tables through admin(), not from the view or the queries
// of the forms, so an error in a form's query can't appear on both sides of a comparison.
class TestDrugLists : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // Ward name -> total, western, patent and herbal amounts of the drugs issued between two
    // moments ("YYYYMMDDHH:MM:SS"), of one pharmacy (0 any), counted from the requests and the
    // inpatient prescriptions.
    std::map<QString, QList<double>> wardSums(const QString &from, const QString &to, int pharmacy) const
    {
        // Joins the two sources of issued drugs. UNION ALL matters, as UNION would merge two equal
        // lines into one. Each line is rounded before it is summed: three lines of 0.333 give
        // 0.99, not 1.00. Date and time are glued into one text of fixed width, so comparing texts
        // compares moments.
        const QString source = QStringLiteral(
            "SELECT q.BQBMBH AS ward, q.YFBMBH AS yf, q.YPDLBH AS cls, round(q.LSDJ00 * q.YPZSL0, 2) AS amount,"
            "       q.FYRQ00 || q.FYSJ00 AS moment"
            "  FROM qvs.YF_YZYPSQ q WHERE q.QLZT00 <> '0'"
            " UNION ALL "
            "SELECT h.DQBQ00, h.YFBMBH, h.YPDLBH, round(l.LSDJ00 * l.YPZSL0, 2), h.FYRQ00 || h.FYSJ00"
            "  FROM qvs.YF_ZYCF00 h JOIN qvs.YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0 WHERE h.CFZT00 = '3'");
        // Packs the whole result into one text, wards parted by ';' and figures by '|', because
        // admin() returns one value. The coalesce is needed since a ward without drugs of a class
        // has a null sum, and a null in the concatenation would lose the whole ward. The last
        // arg() fills both places of the pharmacy number.
        const QString sql = QStringLiteral(
                                "SELECT string_agg(b.BMMC00 || '|' || s.total || '|' || s.xy || '|' || s.cy || '|' || s.zy, ';')"
                                "  FROM (SELECT ward, sum(amount) AS total,"
                                "               coalesce(sum(amount) FILTER (WHERE cls = '0'), 0) AS xy,"
                                "               coalesce(sum(amount) FILTER (WHERE cls = '1'), 0) AS cy,"
                                "               coalesce(sum(amount) FILTER (WHERE cls = '2'), 0) AS zy"
                                "          FROM (%1) x WHERE moment BETWEEN '%2' AND '%3' AND (%4 = 0 OR yf = %4)"
                                "         GROUP BY ward) s JOIN qvs.BM_BMBM00 b ON b.BMBH00 = s.ward")
                                .arg(source, from, to)
                                .arg(pharmacy);
        std::map<QString, QList<double>> out;
        // With no ward found the text is empty, and skipping empty parts then leaves an empty map.
        // Ward names must not contain either separator.
        for (const QString &row : admin(sql).toString().split(u';', Qt::SkipEmptyParts)) {
            const QStringList f = row.split(u'|');
            out[f.at(0)] = {f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble()};
        }
        return out;
    }

    // The grid's rows in the form wardSums() returns: keyed by ward name, with total, western,
    // patent and herbal in the same order. A fifth figure, the remainder outside the three
    // classes, comes last. Two rows with the same name would fall together here.
    std::map<QString, QList<double>> shown(const DataGrid *grid) const
    {
        std::map<QString, QList<double>> out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QList<double> v;
            for (const char *f : {"HJJE00", "XYZJE0", "CYZJE0", "ZYZJE0", "C_HJJE"})
                v << number(grid->value(r, grid->findColumn(QLatin1String(f))));
            out[grid->value(r, grid->findColumn(QStringLiteral("BMMC00"))).toString()] = v;
        }
        return out;
    }

    // Equal sizes plus a grid row for each expected ward mean that the sets of wards are the same.
    // Amounts may differ by less than half a cent, which allows for the conversion to double. A
    // failure returns from this helper only, but it still marks the running test as failed.
    void compareWards(const DataGrid *grid, const std::map<QString, QList<double>> &want)
    {
        const auto got = shown(grid);
        QCOMPARE(got.size(), want.size());
        // Two empty maps would agree, so a window without data is refused as a test of anything.
        QVERIFY(!want.empty());
        for (const auto &[ward, sums] : want) {
            QVERIFY2(got.count(ward), qPrintable(ward));
            const QList<double> &g = got.at(ward);
            // Only the four figures that wardSums() knows; on failure the message gives the ward
            // and the index of the wrong one.
            for (int k = 0; k < 4; ++k)
                QVERIFY2(qAbs(g.at(k) - sums.at(k)) < 0.005, qPrintable(ward + QString::number(k)));
            QVERIFY(qAbs(g.at(4)) < 0.005);  // every drug is of a class: nothing in "其他"
        }
    }

    // Shows the income form and passes its ownership to the test. Showing it matters: the form
    // chooses its first node and runs the query on its own, as incomeByWardWithCharts() checks.
    std::unique_ptr<TfrmYF_BQSLTJ> openIncome()
    {
        auto form = std::make_unique<TfrmYF_BQSLTJ>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the form was not shown");
        return form;
    }

    // Looks through all levels of the tree for the exact caption. It gives null when there is
    // none, and the first match when several nodes share it.
    QTreeWidgetItem *node(const TfrmYF_BQSLTJ &form, const QString &text) const
    {
        const QList<QTreeWidgetItem *> found = form.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    // Takes away the dialog driver and the filter's runner after each test, since a driver may
    // refer to local variables of the test that set it.
    void cleanup()
    {
        setShellDialogDriver({});
        GridFilterBase::setDialogRunner({});
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- returned drugs --------------------------------------------------------------------------

    void returnedDrugLinesAndFooters()
    {
        const QDate to = m_fx.today();
        const QDate from = to.addDays(-27);
        // Both tables are called h in the queries below, so one condition serves outpatient and
        // inpatient returns alike.
        const QString where = QStringLiteral(" WHERE h.CXBZ00 IN ('-', '*') AND h.SRRQ00 BETWEEN '%1' AND '%2'")
                                  .arg(from.toString(kYmd), to.toString(kYmd));
        // Evaluates an aggregate over the return lines of both tables together. The condition is
        // put into both halves, as %2 occurs twice.
        const auto expected = [&](const QString &what) {
            return admin(QStringLiteral("SELECT %1 FROM (SELECT l.YPZSL0, l.LSDJ00 FROM qvs.YF_MZCF00 h JOIN qvs.YF_MZCFMX l"
                                        " ON l.CFLSH0 = h.CFLSH0%2 UNION ALL SELECT l.YPZSL0, l.LSDJ00 FROM qvs.YF_ZYCF00 h"
                                        " JOIN qvs.YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0%2) x")
                             .arg(what, where))
                .toDouble();
        };
        Tfrm_tycx form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.startPicker()->setDate(from);
        form.stopPicker()->setDate(to);
        MessageRecorder messages;
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QVERIFY(messages.isEmpty());
        const DataGrid *grid = form.grid();
        QVERIFY(grid->rowCount() > 0);
        QCOMPARE(double(grid->rowCount()), expected(QStringLiteral("count(*)")));
        QVERIFY(qAbs(footer(grid, "YPZSL0") - expected(QStringLiteral("sum(YPZSL0)"))) < 0.005);
        // The footer's amount is compared with the unrounded products, unlike the ward income,
        // where each line is rounded first.
        QVERIFY(qAbs(footer(grid, "HJJE00") - expected(QStringLiteral("sum(LSDJ00 * YPZSL0)"))) < 0.005);
        // The prescriptions that were offset ('+') never appear.
        const int mark = grid->findColumn(QStringLiteral("CXBZ00"));
        QStringList marks;
        for (int r = 0; r < grid->rowCount(); ++r)
            marks << grid->value(r, mark).toString();
        QVERIFY(!marks.contains(QStringLiteral("+")));
        // Both kinds of return must turn up, which shows that the query keeps the two marks and
        // not just one.
        QVERIFY(marks.contains(QStringLiteral("-")) && marks.contains(QStringLiteral("*")));

        // Filtered on the inpatient returns, the footers sum what is left.
        const int kind = grid->findColumn(QStringLiteral("TYMZZY"));
        // Takes the place of the filter's dialog: it enters the text to look for and presses OK,
        // so the double-click below completes without a user.
        GridFilterBase::setDialogRunner([](LookForDialog &d) {
            d.EdtString->setText(QStringLiteral("住院"));
            d.BtnOkClick();
        });
        // The column is made current first, in a row that exists, so that cell and signal agree on
        // the column to filter.
        form.grid()->setCurrentCell(0, kind);
        // The grid's double-click on the cell (as its view signals it).
        Q_EMIT grid->view()->doubleClicked(grid->view()->model()->index(0, kind));
        // The inpatient half of the sum alone, under the same dates. The filtered footer must come
        // down to this figure.
        const double inpatient = admin(QStringLiteral("SELECT coalesce(sum(l.LSDJ00 * l.YPZSL0), 0) FROM qvs.YF_ZYCF00 h"
                                                      " JOIN qvs.YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0")
                                       + where)
                                     .toDouble();
        // An empty grid would pass the loop below without comparing anything.
        QVERIFY(grid->rowCount() > 0);
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->value(r, kind).toString(), QStringLiteral("住院"));
        QVERIFY(qAbs(footer(grid, "HJJE00") - inpatient) < 0.005);

        // Querying again forgets the filter.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(double(grid->rowCount()), expected(QStringLiteral("count(*)")));
    }

    // This list doesn't turn backward dates round: it finds no rows, and printing opens no
    // preview. The same form is then given a proper range, where the counter going from 0 to 1
    // shows that the button does work.
    void returnedDrugsBackwardsRangeIsEmptyAndPrintsNothing()
    {
        Tfrm_tycx form;
        form.show();
        form.startPicker()->setDate(m_fx.today());
        form.stopPicker()->setDate(m_fx.today().addDays(-5));
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(form.grid()->rowCount(), 0);
        int previews = 0;
        setShellDialogDriver([&previews](QDialog &) { ++previews; });
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QCOMPARE(previews, 0);

        form.startPicker()->setDate(m_fx.today().addDays(-27));
        form.stopPicker()->setDate(m_fx.today());
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QStringList texts;
        setShellDialogDriver([&](QDialog &d) {
            ++previews;
            texts = qobject_cast<PagePreviewWindow *>(&d)->preview()->document()->pageTexts(0);
        });
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QCOMPARE(previews, 1);
        QVERIFY(texts.contains(QStringLiteral("青岚市第一人民医院退药处方明细")));
    }

    // A failing query shows the detailed dialog "异常" with the query's text and the server's
    // message, and leaves the list closed.
    void returnedDrugsQueryFailure()
    {
        Tfrm_tycx form;
        form.show();
        form.startPicker()->setDate(m_fx.today().addDays(-27));
        form.stopPicker()->setDate(m_fx.today());
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // There must be rows before the failure, or the empty grid at the end would prove nothing.
        QVERIFY(form.grid()->rowCount() > 0);
        // Renaming the view makes the form's query fail in the server itself. The undo is
        // registered right after it, so that later tests find the view again.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("ALTER VIEW qvs.VW_MZ_ZYCF00_MZZYTF RENAME TO qv_gone"))));
        m_fx.addUndo(inSchema(QStringLiteral("ALTER VIEW qvs.qv_gone RENAME TO VW_MZ_ZYCF00_MZZYTF")));
        MessageRecorder messages;
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("异常"));
        // The query's text as the message (the dialog shortens a long one; the details have it
        // whole), the server's message in the details.
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("select CFLSH0")), qPrintable(messages.last().text));
        const QString details = messages.last().details;
        // The comparison is case-sensitive, so the two checks find different parts: capitals come
        // from the query as it was sent, lower case from the server's message, since it folds
        // unquoted names.
        QVERIFY2(details.contains(QStringLiteral(" from VW_MZ_ZYCF00_MZZYTF where")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("vw_mz_zycf00_mzzytf")), qPrintable(details));
        QCOMPARE(form.grid()->rowCount(), 0);
    }

    // --- drug income by ward ----------------------------------------------------------------------

    void incomeByWardWithCharts()
    {
        auto form = openIncome();
        // Shown: the outpatient pharmacies' node is chosen and has run.
        QCOMPARE(form->tree()->currentItem()->text(0), QStringLiteral("门诊药房"));
        QCOMPARE(form->control<QDateEdit>(QStringLiteral("EndDate"))->date(), m_fx.today().addDays(1));

        const QDate to = m_fx.today();
        const QDate from = to.addDays(-9);
        // Dates and times are set before the node is chosen, because choosing a node runs the
        // query with the window as it stands then.
        form->control<QDateEdit>(QStringLiteral("StartDate"))->setDate(from);
        form->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(to);
        form->control<QTimeEdit>(QStringLiteral("StartTime"))->setTime(QTime(8, 0, 0));
        form->control<QTimeEdit>(QStringLiteral("EndTime"))->setTime(QTime(12, 0, 0));
        form->tree()->setCurrentItem(node(*form, QStringLiteral("全院药房")));
        // One unbroken window, from 08:00:00 on the first day to 12:00:00 on the last, not 08:00
        // to 12:00 on each day. The 0 leaves the pharmacy open.
        const auto want = wardSums(from.toString(kYmd) + QStringLiteral("08:00:00"), to.toString(kYmd) + QStringLiteral("12:00:00"), 0);
        compareWards(form->grid(), want);

        // Both charts plot each ward's total.
        for (ChartView *chart : {form->barChart(), form->pieChart()}) {
            const QList<ChartSeriesData> series = chart->shownSeries();
            QCOMPARE(series.size(), 1);
            QCOMPARE(series.first().points.size(), int(want.size()));
            // The point's label is the ward's name and finds the expected total; a label that
            // isn't among the wards makes at() throw.
            for (const ChartPoint &p : series.first().points)
                QVERIFY2(qAbs(p.value - want.at(p.label).at(0)) < 0.005, qPrintable(p.label));
        }
        QTest::mouseClick(form->control<QPushButton>(QStringLiteral("BtnPie")), Qt::LeftButton);
        // The chosen page's own button is disabled while that page is showing.
        QCOMPARE(form->currentPage(), 2);
        QVERIFY(!form->control<QPushButton>(QStringLiteral("BtnPie"))->isEnabled());
        QTest::mouseClick(form->control<QCheckBox>(QStringLiteral("CheckBox1")), Qt::LeftButton);
        QVERIFY(!form->pieChart()->backgroundVisible());

        // Dates given backwards count the same window; the times keep their places.
        form->control<QDateEdit>(QStringLiteral("StartDate"))->setDate(to);
        form->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(from);
        // The chosen node is the same as before, so the query is started with the button.
        QTest::mouseClick(form->control<QPushButton>(QStringLiteral("BtnTJ")), Qt::LeftButton);
        compareWards(form->grid(), want);

        // One pharmacy's node binds that pharmacy's number.
        QTreeWidgetItem *east = form->pharmacyNode(205);
        QVERIFY(east);
        form->tree()->setCurrentItem(east);
        compareWards(form->grid(), wardSums(from.toString(kYmd) + QStringLiteral("08:00:00"),
                                            to.toString(kYmd) + QStringLiteral("12:00:00"), 205));
        // This node is only located, not chosen, to check which group it hangs under; the run
        // printed below is still that of pharmacy 205.
        QTreeWidgetItem *inpatient = form->pharmacyNode(152);
        QVERIFY(inpatient);
        QCOMPARE(inpatient->parent()->text(0), QStringLiteral("住院药房"));

        // The print's header has the run's window.
        QStringList texts;
        setShellDialogDriver([&texts](QDialog &d) {
            texts = qobject_cast<PagePreviewWindow *>(&d)->preview()->document()->pageTexts(0);
        });
        QTest::mouseClick(form->control<QPushButton>(QStringLiteral("BtnPrint")), Qt::LeftButton);
        // The pickers still hold the dates backwards, yet the header is expected with the earlier
        // one first, so it has to come from the run and not from the pickers.
        const QString header = QStringLiteral("日期:%1 08:00:00  至  %2 12:00:00").arg(from.toString(kYmd), to.toString(kYmd));
        bool found = false;
        // The window may be part of a longer text on the page, so each text is searched rather
        // than compared whole.
        for (const QString &t : texts)
            found = found || t.contains(header);
        QVERIFY2(found, qPrintable(texts.join(u'\n')));
    }

    void incomeByBillingTime()
    {
        auto form = openIncome();
        const QDate to = m_fx.today();
        const QDate from = to.addDays(-6);
        form->control<QDateEdit>(QStringLiteral("StartDate"))->setDate(from);
        form->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(to);
        // The second entry makes the window apply to JZRQ00 and JZSJ00 in place of the issue time.
        // It is set before the node is chosen, which starts the query.
        form->control<QComboBox>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
        form->tree()->setCurrentItem(node(*form, QStringLiteral("住院药房")));
        // The times are left as the form opens them, 00:00:00 at both ends, so the window stops as
        // the last day begins. The group's node is compared with pharmacy 152 alone. Lines are
        // rounded before summing, as in wardSums().
        const double expected =
            admin(QStringLiteral("SELECT sum(a) FROM (SELECT round(q.LSDJ00 * q.YPZSL0, 2) AS a FROM qvs.YF_YZYPSQ q"
                                 " WHERE q.QLZT00 <> '0' AND q.YFBMBH = 152 AND q.JZRQ00 || q.JZSJ00 BETWEEN '%1' AND '%2'"
                                 " UNION ALL SELECT round(l.LSDJ00 * l.YPZSL0, 2) FROM qvs.YF_ZYCF00 h JOIN qvs.YF_ZYCFMX l"
                                 " ON l.CFLSH0 = h.CFLSH0 WHERE h.CFZT00 = '3' AND h.YFBMBH = 152"
                                 " AND h.JZRQ00 || h.JZSJ00 BETWEEN '%1' AND '%2') x")
                      .arg(from.toString(kYmd) + QStringLiteral("00:00:00"), to.toString(kYmd) + QStringLiteral("00:00:00")))
                .toDouble();
        // Adds up the wards' totals, the first figure of each, so that one number can be compared
        // with the query over all wards.
        double total = 0;
        for (const auto &[ward, v] : shown(form->grid()))
            total += v.at(0);
        // Keeps the comparison from passing as 0 against 0.
        QVERIFY(expected > 0);
        QVERIFY(qAbs(total - expected) < 0.005);
    }
};

QV_TEST(TestDrugLists);
#include "tst_drug_lists.moc"
