// The drug-store and pharmacy stock reports on the demo hospital, for a fixed range: the
// figures per class against sums over the ledgers counted here (opening, in, out, closing,
// which is the ledger's balance at the end), also with the dates picked the wrong way round;
// the drill-down to the statistics and the ledger with a copy of the run's stores, their rows
// adding up and the charts' values; the pharmacy table for two pharmacies where each lacks a
// type; the canvas prints on the page document; a failing run that leaves nothing behind.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QDateEdit>
#include <QTableView>
#include <QPrinter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include "controls/dept_lists.h"
#include "controls/expand_combo_box.h"
#include "drug_store/drug_store_report_form.h"
#include "drug_store/pharmacy_stock_form.h"
#include "drug_store/stock_ledger_form.h"
#include "drug_store/stock_stats_form.h"
#include "reporting/chart_view.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// A booking's stamp, its signed purchase and retail amounts, its class and store, as the
// ledgers hold them; the conditions below pick bookings by stamp.
const QString kBookings = QStringLiteral(
    "(SELECT z.JZRQ00 || z.JZSJ00 AS stamp, z.JZXZ00 AS kind, z.RCLXBH AS typ, z.CRBMBH AS party, %1 AS store,"
    "        round(coalesce(z.SLSL00, 0) * coalesce(z.GJDJ00, 0), 2) - round(coalesce(z.FCSL00, 0) * coalesce(z.GJDJ00, 0), 2) AS buy,"
    "        coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0) AS sell, d.LBBH00 AS cls"
    "   FROM %2 z JOIN BM_YD0000 d ON d.YPNM00 = z.YPNM00) b");

// A value that is empty or can't be read as money counts as 0, so an empty cell equals a sum over
// no bookings. Where the difference between empty and zero matters, test the raw value with
// isNull().
Money4 money(const QVariant &v) { return Money4FromValue(v).value_or(0); }

Money4 cell(const DataGrid *grid, int row, const QString &field) { return money(grid->value(row, grid->findColumn(field))); }

// Puts the range on the pickers: dates `from` and `to` as given (possibly reversed).
void setRange(RangePickers &p, const QDate &from, const QTime &fromTime, const QDate &to, const QTime &toTime)
{
    p.startDate->setDate(from);
    p.startTime->setTime(fromTime);
    p.endDate->setDate(to);
    p.endTime->setTime(toTime);
}

// Sends what goes to the preview's printer into a PDF file for as long as the object lives. The
// registered pointer is the address of its own member, so the object must outlive every print made
// in its scope.
class PdfTarget {
public:
    explicit PdfTarget(const QString &path) : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path);
        // The call hands back the printer registered before, which is kept so that targets can
        // nest and the destructor can restore it.
        m_previous = setPreviewPrinter(&m_printer);
    }
    // The body runs before the members are destroyed, so the global pointer no longer refers to
    // m_printer when that printer goes away.
    ~PdfTarget() { setPreviewPrinter(m_previous); }
    // A copy would have another m_printer than the registered one, and both objects would restore
    // the previous printer.
    PdfTarget(const PdfTarget &) = delete;
    PdfTarget &operator=(const PdfTarget &) = delete;

private:
    QPrinter m_printer;
    QPrinter *m_previous = nullptr;
};

}  // namespace

// Checks what the forms show against sums that the helpers below compute with their own SQL over
// the two ledger tables, so an error in the forms' queries is not repeated in the expected
// figures. The tests share the fixture and one fixed range, which initTestCase() sets once.
class TestDrugStoreReports : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // The dates depend on the fixture's day and are set in initTestCase(); the helpers that build
    // stamps must not be called earlier.
    QDate m_from;
    QDate m_to;
    // The start time is earlier in the day than the end time, so swapping the dates alone, with
    // the times left in place, gives a different range from swapping whole stamps.
    const QTime m_fromTime{8, 30};
    const QTime m_toTime{12, 0};

    // Date and time are joined without a separator, in the form the ledger's JZRQ00 || JZSJ00 has.
    // 5 March 2024, 08:30 gives "2024030508:30:00". The parts have fixed widths, so comparing the
    // texts orders them by time.
    QString fromStamp() const { return m_from.toString(QStringLiteral("yyyyMMdd")) + m_fromTime.toString(QStringLiteral("HH:mm:ss")); }
    QString toStamp() const { return m_to.toString(QStringLiteral("yyyyMMdd")) + m_toTime.toString(QStringLiteral("HH:mm:ss")); }

    // The six amounts of the drug-store bookings of `stores` that `where` picks, times `sign`.
    ClassAmounts storeSums(const QString &stores, const QString &where, int sign = 1) const
    {
        // The columns go in pairs, purchase then retail, for classes 0, 1 and 2. Column 2 * class
        // + 1 is thus a class's retail sum, and the loop below copies the columns into
        // ClassAmounts::value by position, so the two orders must stay the same.
        QStringList columns;
        for (const char *cls : {"0", "1", "2"}) {
            // FILTER splits one scan into the classes. A class without bookings sums to null,
            // which coalesce turns into 0.
            columns << QStringLiteral("coalesce(sum(buy) FILTER (WHERE cls = '%1'), 0)").arg(QLatin1String(cls))
                    << QStringLiteral("coalesce(sum(sell) FILTER (WHERE cls = '%1'), 0)").arg(QLatin1String(cls));
        }
        // The inner arg() first puts the ledger's store column and table into kBookings. The outer
        // call then fills its four places in one pass, so a percent sign and digit in an inserted
        // text would not be taken for a place. The codes in `stores` go into the IN list as they
        // are, separated by commas.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("SELECT %1 FROM %2 WHERE store IN (%3) AND %4")
                                         .arg(columns.join(u','), kBookings.arg(QStringLiteral("z.YKBMBH"), QStringLiteral("YK_YPMXZ0")),
                                              stores, where));
        ClassAmounts sums;
        if (q.next()) {
            // An aggregate without GROUP BY returns one row even when no booking matches, so this
            // loop is skipped only if the query gives no result at all.
            for (int c = 0; c < AmountColumnCount; ++c)
                sums.value[c] = sign * money(q.value(c));
        }
        return sums;
    }

    // The counterpart of storeSums() for the pharmacies' ledger: one pharmacy at a time, retail
    // amounts only and no split by class. Outgoing bookings are negative in the ledger's signed
    // amounts, so callers pass -1 to get the positive figure a report shows.
    Money4 pharmacySum(const QString &pharmacy, const QString &where, int sign = 1) const
    {
        return sign * money(m_fx.dm().queryValue(QStringLiteral("SELECT coalesce(sum(sell), 0) FROM %1 WHERE store = %2 AND %3")
                                                     .arg(kBookings.arg(QStringLiteral("z.YFBMBH"), QStringLiteral("YF_YPMXZ0")),
                                                          pharmacy, where)));
    }

    // BETWEEN includes both ends. The opening is therefore taken with "<" at the start stamp and
    // the closing with "<=" at the end stamp; a booking made exactly at 08:30:00 on the first day
    // belongs to the range and not to the opening as well.
    QString inRange() const { return QStringLiteral("stamp BETWEEN '%1' AND '%2'").arg(fromStamp(), toStamp()); }

    // A drug-store report shown with only `stores` checked and the fixed range picked.
    std::unique_ptr<TfrmYK_JCCYB> storeReport(const QStringList &stores, bool reversed = false)
    {
        // The form comes back shown but not yet run, so a test can still change the choice before
        // it calls BtnRefreshClick().
        auto form = std::make_unique<TfrmYK_JCCYB>();
        form->show();
        // Both codes are set either way, so a store missing from `stores` is unchecked whatever
        // the list had checked at the start.
        for (const char *code : {"153", "154"})
            form->storeList()->setChecked(QLatin1String(code), stores.contains(QLatin1String(code)));
        // Only the dates change places. The start picker then holds the later date with 08:30 and
        // the end picker the earlier one with 12:00.
        if (reversed)
            setRange(form->pickers(), m_to, m_fromTime, m_from, m_toTime);
        else
            setRange(form->pickers(), m_from, m_fromTime, m_to, m_toTime);
        return form;
    }

private slots:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // The range ends three days before the fixture's day. Bookings made after it must stay out
        // of the closing amounts, which a range up to today could not show.
        m_from = m_fx.today().addDays(-10);
        m_to = m_fx.today().addDays(-3);
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void storeFigures_data()
    {
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("both stores") << QStringList{"153", "154"} << false;
        // One store alone also shows that the other store's bookings are left out.
        QTest::newRow("herbal store, dates reversed") << QStringList{"154"} << true;
    }
    void storeFigures()
    {
        QFETCH(QStringList, stores);
        QFETCH(bool, reversed);
        MessageRecorder messages;
        auto form = storeReport(stores, reversed);
        // The list offers exactly the two stores that storeReport() sets, so no third one can slip
        // into the run.
        QCOMPARE(form->storeList()->count(), 2);
        form->BtnRefreshClick();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // Reversed dates are swapped; the times stay as picked.
        QCOMPARE(form->runRange().startStamp(), fromStamp());
        QCOMPARE(form->runRange().endStamp(), toStamp());

        const QString codes = stores.join(u',');
        // Strictly before the start stamp, as a booking at that very moment is already counted by
        // inRange().
        const ClassAmounts opening = storeSums(codes, QStringLiteral("stamp < '%1'").arg(fromStamp()));
        const ClassAmounts in = storeSums(codes, inRange() + QStringLiteral(" AND kind = 'R'"));
        // kBookings gives in minus out, so outgoing amounts come out negative and -1 turns them
        // into the positive totals of the report.
        const ClassAmounts out = storeSums(codes, inRange() + QStringLiteral(" AND kind = 'C'"), -1);
        // Summed from the first booking up to the end stamp rather than worked out as opening + in
        // - out. The report's closing is thus held against the ledger's own balance.
        const ClassAmounts balance = storeSums(codes, QStringLiteral("stamp <= '%1'").arg(toStamp()));
        QCOMPARE(form->opening().value, opening.value);
        QCOMPARE(form->inTotals().value, in.value);
        QCOMPARE(form->outTotals().value, out.value);
        QCOMPARE(form->closing().value, balance.value);
        // Without movement in the range the comparisons above would hold with zeros on both sides.
        QVERIFY(in.retailTotal() > 0 && out.retailTotal() > 0);

        // The grids: every type, the closing row with its differences and sums.
        DataGrid *inGrid = form->inGrid();
        // All five types have a row, including those without movement; for these both cell() and
        // the ledger sum give 0, so the loop needs no special case.
        QCOMPARE(inGrid->rowCount(), 5);
        for (int r = 0; r < inGrid->rowCount(); ++r) {
            const QString type = inGrid->value(r, inGrid->findColumn(QStringLiteral("RKLXBH"))).toString();
            const ClassAmounts typeSums =
                storeSums(codes, inRange() + QStringLiteral(" AND kind = 'R' AND typ = '%1'").arg(type));
            QCOMPARE(cell(inGrid, r, QStringLiteral("XYLSJE")), typeSums.value[XYLSJE]);
            QCOMPARE(cell(inGrid, r, QStringLiteral("C_CJHJ")), typeSums.differenceTotal());
        }
        DataGrid *closing = form->closingGrid();
        QCOMPARE(closing->rowCount(), 1);
        QCOMPARE(closing->value(0, 0).toString(), QStringLiteral("本期结存"));
        // Index 2 is the class stored as '2' in LBBH00, the third pair of columns in storeSums().
        QCOMPARE(cell(closing, 0, QStringLiteral("C_ZYCJ")), balance.difference(2));
        QCOMPARE(cell(closing, 0, QStringLiteral("C_GJHJ")), balance.purchaseTotal());
        QCOMPARE(form->pages()->currentIndex(), 0);
        // The run leaves its stores in the shared selection.
        QCOMPARE(SelectedDeptCount, int(stores.size()));
        QCOMPARE(SelectedDeptCodes[0], stores.first());
    }

    // A type without movement is listed with empty amounts and zero differences and sums.
    void typeWithoutMovement()
    {
        auto form = storeReport({QStringLiteral("153"), QStringLiteral("154")});
        form->BtnRefreshClick();
        DataGrid *out = form->outGrid();
        // The last row is the type the test needs; its code is checked first, so a change in the
        // order of the types shows up here and not as a wrong amount.
        const int row = int(out->rowCount()) - 1;
        QCOMPARE(out->value(row, out->findColumn(QStringLiteral("CKLXBH"))).toString(), QStringLiteral("14"));
        // Tested on the raw value, because cell() would turn an empty amount into 0 and hide the
        // difference.
        QVERIFY(out->value(row, out->findColumn(QStringLiteral("XYGJJE"))).isNull());
        QCOMPARE(cell(out, row, QStringLiteral("C_XYCJ")), Money4(0));
        QCOMPARE(cell(out, row, QStringLiteral("C_LSHJ")), Money4(0));
    }

    // The statistics opened from a type row keep the stores of that run, whatever another
    // report runs meanwhile; their rows add up to the type row, the charts plot their retail
    // totals, and a row's ledger lines add up to the rows of its counterpart.
    void drillDown()
    {
        MessageRecorder messages;
        auto form = storeReport({QStringLiteral("154")});
        form->BtnRefreshClick();
        // This run writes its three pharmacies into the shared selection, over the one store of
        // the report above.
        TFrm_yfsrtj pharmacies;
        pharmacies.show();
        pharmacies.BtnRefreshClick();
        // Shows that the shared selection no longer holds store 154. If the statistics opened
        // below read it instead of the report's own copy, their stores would be these three.
        QCOMPARE(SelectedDeptCount, 3);

        DataGrid *inGrid = form->inGrid();
        int purchases = -1;
        for (int r = 0; r < inGrid->rowCount(); ++r) {
            if (inGrid->value(r, inGrid->findColumn(QStringLiteral("RKLXBH"))).toString() == u"01")
                purchases = r;
        }
        QVERIFY(purchases >= 0);
        std::unique_ptr<StockStatsForm> stats(form->openStats(StockDirection::In, purchases));
        QVERIFY(stats);
        QCOMPARE(stats->objectName(), QStringLiteral("frmYK_RKTJ"));
        QCOMPARE(stats->typeList()->currentValue(), QStringLiteral("01"));
        QCOMPARE(stats->stores().size(), 1);
        QCOMPARE(stats->stores().first().code, QStringLiteral("154"));
        DataGrid *grid = stats->grid();
        // With a single row the sums below would not show that the rows are added up.
        QVERIFY(grid->rowCount() > 1);
        Money4 retail = 0, purchase = 0;
        QList<double> values;
        for (int r = 0; r < grid->rowCount(); ++r) {
            retail += cell(grid, r, QStringLiteral("C_LSHJ"));
            purchase += cell(grid, r, QStringLiteral("C_GJHJ"));
            // Money4 counts ten-thousandths, so four decimals carry the whole amount into the
            // double that the chart plots.
            values << Money4Text(cell(grid, r, QStringLiteral("C_LSHJ")), 4).toDouble();
        }
        QCOMPARE(retail, cell(inGrid, purchases, QStringLiteral("C_LSHJ")));
        QCOMPARE(purchase, cell(inGrid, purchases, QStringLiteral("C_GJHJ")));
        // The footer is read back as money and compared with the sum made here, so it has to cover
        // all rows of the grid.
        QCOMPARE(money(grid->footerText(grid->findColumn(QStringLiteral("C_LSHJ")))), retail);
        const QList<ChartSeriesData> bars = stats->barChart()->shownSeries();
        QCOMPARE(bars.size(), 1);
        QList<double> plotted;
        for (const ChartPoint &p : bars.first().points)
            plotted << p.value;
        // Compares the order as well: point n of the chart belongs to row n of the grid.
        QCOMPARE(plotted, values);
        // Counterparts that share a summary text are told apart by their number.
        QSet<QString> labels;
        for (const ChartPoint &p : bars.first().points)
            labels << p.label;
        // The set drops equal labels, so the sizes agree only if no two points share one.
        QCOMPARE(labels.size(), bars.first().points.size());
        // Only the beginning is compared, as the label may go on with the counterpart's number
        // after the grid's text.
        QVERIFY(bars.first().points.first().label.startsWith(grid->value(0, 0).toString()));
        QCOMPARE(stats->pieChart()->shownSeries().first().points.size(), qsizetype(values.size()));

        // Another type in the list runs at once: the stock take moved nothing in the range.
        stats->typeList()->setCurrentIndex(int(stats->typeList()->values().indexOf(QStringLiteral("02"))));
        QCOMPARE(grid->rowCount(), 0);
        // Going back runs the purchases again and refills the same grid, whose rows the code below
        // reads.
        stats->typeList()->setCurrentIndex(int(stats->typeList()->values().indexOf(QStringLiteral("01"))));

        const QString party = grid->value(0, grid->findColumn(QStringLiteral("CRBMBH"))).toString();
        Money4 partyRetail = 0, partyPurchase = 0;
        // The ledger opens for a counterpart and not for one row of the statistics. Row 0 may
        // share its CRBMBH with other rows, so all of them are added before the comparison with
        // the ledger's footers.
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->value(r, grid->findColumn(QStringLiteral("CRBMBH"))).toString() == party) {
                partyRetail += cell(grid, r, QStringLiteral("C_LSHJ"));
                partyPurchase += cell(grid, r, QStringLiteral("C_GJHJ"));
            }
        }
        std::unique_ptr<StockLedgerForm> ledger(stats->openLedger(0));
        QVERIFY(ledger);
        QCOMPARE(ledger->partyList()->currentValue(), party);
        DataGrid *lines = ledger->grid();
        QVERIFY(lines->rowCount() > 0);
        QCOMPARE(money(lines->footerText(lines->findColumn(QStringLiteral("SLJE00")))), partyRetail);
        QCOMPARE(money(lines->footerText(lines->findColumn(QStringLiteral("C_SLJJ")))), partyPurchase);
        // The footer under this text column holds the number of lines instead of a sum.
        QCOMPARE(lines->footerText(lines->findColumn(QStringLiteral("YPGG00"))).toInt(), lines->rowCount());
        // The pop-up menu prints the entries under the counterpart's name.
        QStringList printed;
        // The driver gets the dialog that the print opens and copies the first page's texts out of
        // its preview. The lambda refers to the local `printed`, so the former driver has to be
        // back before this test ends.
        const ShellDialogDriver before = setShellDialogDriver([&printed](QDialog &dialog) {
            if (auto *preview = dialog.findChild<PagePreview *>())
                printed = preview->document()->pageTexts(0);
        });
        // The dialog is handled within trigger(), so `printed` is filled when the call returns.
        ledger->popupMenu()->findChild<QAction *>(QStringLiteral("P1"))->trigger();
        setShellDialogDriver(before);
        // value() gives an empty text if nothing was printed, so the check fails with a message
        // where at() would stop the program.
        QCOMPARE(printed.value(0), QStringLiteral("青岚市第一人民医院药品入库明细账"));
        QCOMPARE(printed.value(1), QStringLiteral("单位:") + ledger->partyList()->currentText());
        // "<全部>" lists every counterpart of the range.
        ledger->partyList()->setCurrentIndex(0);
        // The count has no condition on RCLXBH: with all counterparts chosen, the ledger lists
        // incoming entries of every type and not just the purchases it was opened from. Both sides
        // are made qint64 because QCOMPARE needs equal types.
        QCOMPARE(qint64(lines->rowCount()),
                 m_fx.dm().queryValue(QStringLiteral("SELECT count(*) FROM YK_YPMXZ0 WHERE YKBMBH = 154 AND JZXZ00 = 'R'"
                                                     " AND JZRQ00 || JZSJ00 BETWEEN '%1' AND '%2'").arg(fromStamp(), toStamp()))
                     .toLongLong());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // A stock take's gain and a write-off name the store itself as the counterpart, which no
    // counterpart list holds: the ledger shows the store and lists its entries.
    void ledgerOfTheStoreItself_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("type");
        QTest::newRow("盘盈入库") << true << QStringLiteral("03");
        QTest::newRow("报损出库") << false << QStringLiteral("13");
    }
    void ledgerOfTheStoreItself()
    {
        QFETCH(bool, in);
        QFETCH(QString, type);
        MessageRecorder messages;
        auto form = storeReport({QStringLiteral("154")});
        // The range covers 400 days in whole days, from 00:00:00 to 23:59:59, and so differs from
        // the fixed one. The stamps for the count below are therefore built here and not taken
        // from fromStamp() and toStamp().
        const QDate from = m_fx.today().addDays(-400);
        setRange(form->pickers(), from, QTime(0, 0), m_fx.today(), QTime(23, 59, 59));
        form->BtnRefreshClick();
        DataGrid *types = in ? form->inGrid() : form->outGrid();
        // The grids for in and out name their type column differently, so the field has to follow
        // the direction.
        const int code = types->findColumn(in ? QStringLiteral("RKLXBH") : QStringLiteral("CKLXBH"));
        int row = -1;
        for (int r = 0; r < types->rowCount(); ++r)
            if (types->value(r, code).toString().trimmed() == type)
                row = r;
        QVERIFY(row >= 0);
        std::unique_ptr<StockStatsForm> stats(form->openStats(in ? StockDirection::In : StockDirection::Out, row));
        QVERIFY(stats);
        QVERIFY(stats->grid()->rowCount() > 0);
        // Confirms the case under test: the first row's counterpart is the store's own number.
        QCOMPARE(stats->grid()->value(0, stats->grid()->findColumn(QStringLiteral("CRBMBH"))).toString().trimmed(),
                 QStringLiteral("154"));
        std::unique_ptr<StockLedgerForm> ledger(stats->openLedger(0));
        QVERIFY(ledger);
        QCOMPARE(ledger->partyList()->currentValue(), QStringLiteral("154"));
        // The current value could be right while the list shows a blank or a bare number, so the
        // visible text is compared with the department's name too.
        QCOMPARE(ledger->partyList()->currentText(),
                 m_fx.dm().queryValue(QStringLiteral("SELECT trim(BMMC00) FROM BM_BMBM00 WHERE BMBH00 = 154")).toString());
        const qint64 entries =
            m_fx.dm()
                .queryValue(QStringLiteral("SELECT count(*) FROM YK_YPMXZ0 WHERE YKBMBH = 154 AND CRBMBH = 154 AND JZXZ00 = :k"
                                           " AND JZRQ00 || JZSJ00 BETWEEN :a AND :b"),
                            {{QStringLiteral("k"), in ? QStringLiteral("R") : QStringLiteral("C")},
                             {QStringLiteral("a"), from.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00:00:00")},
                             {QStringLiteral("b"), m_fx.today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("23:59:59")}})
                .toLongLong();
        // With no entries in the ledger an empty grid would pass the next comparison.
        QVERIFY(entries > 0);
        QCOMPARE(qint64(ledger->grid()->rowCount()), entries);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The ledger computes each entry's purchase amount itself: a half cent rounds upward, also
    // for a quantity booked back (negative).
    void ledgerRounding()
    {
        const QString schema = qvtest::cluster().schemaUser;
        // One day after the start, so that 10:00 and 10:01 lie inside the range whatever its times
        // are.
        const QString day = m_from.addDays(1).toString(QStringLiteral("yyyyMMdd"));
        QVERIFY(m_fx.admin(QStringLiteral(
            "INSERT INTO %1.YK_YPMXZ0 (MXZLSH, YKBMBH, JZXZ00, RCLXBH, RCLXMC, DJH000, CRBMBH, YPNM00, YPMC00, LBBH00,"
            " ZY0000, JZRQ00, JZSJ00, GJDJ00, SLSL00, SLDJ00, SLJE00) VALUES"
            " (990001, 154, 'R', '05', '科室退回', 1, 131, 32, '黄芪', '2', '退回', '%2', '10:00:00', 0.365, 1, 0.45, 0.45),"
            " (990002, 154, 'R', '05', '科室退回', 1, 131, 32, '黄芪', '2', '退回', '%2', '10:01:00', 0.125, -1, 0.15, -0.15)")
                                  .arg(schema, day)));
        // Registered before the first check, because a failing QCOMPARE leaves the function at
        // once and the two rows would otherwise stay for later tests.
        m_fx.addUndo(QStringLiteral("DELETE FROM %1.YK_YPMXZ0 WHERE MXZLSH IN (990001, 990002)").arg(schema));
        StockLedgerForm ledger(StockDirection::In);
        ledger.setStores({{QStringLiteral("154"), QStringLiteral("中药库")}});
        // The range has to be set before the counterpart is chosen: that choice runs the ledger,
        // and no refresh follows.
        setRange(ledger.pickers(), m_from, m_fromTime, m_to, m_toTime);
        ledger.partyList()->setCurrentIndex(int(ledger.partyList()->values().indexOf(QStringLiteral("131"))));
        DataGrid *grid = ledger.grid();
        // No other booking of counterpart 131 lies in the range, so rows 0 and 1 are the two
        // inserted ones in order of time.
        QCOMPARE(grid->rowCount(), 2);
        // 1 × 0.365 = 0.365 goes up to 0.37, and the difference to the retail amount is 0.45 -
        // 0.37 = 0.08.
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("C_SLJJ"))).toString(), QStringLiteral("0.37"));
        QCOMPARE(grid->value(0, grid->findColumn(QStringLiteral("C_SLCJ"))).toString(), QStringLiteral("0.08"));
        // -1 × 0.125 = -0.125 goes up to -0.12, towards the greater number and not away from zero,
        // which would give -0.13. The difference is -0.15 - (-0.12) = -0.03.
        QCOMPARE(grid->value(1, grid->findColumn(QStringLiteral("C_SLJJ"))).toString(), QStringLiteral("-0.12"));
        QCOMPARE(grid->value(1, grid->findColumn(QStringLiteral("C_SLCJ"))).toString(), QStringLiteral("-0.03"));
        // The footer adds the rounded amounts: 0.37 - 0.12 = 0.25, which is 2500 ten-thousandths.
        // Adding first would give 0.365 - 0.125 = 0.24.
        QCOMPARE(money(grid->footerText(grid->findColumn(QStringLiteral("C_SLJJ")))), Money4(2500));
    }

    // Two pharmacies, each without a type the other has: every cell against the ledger.
    void pharmacyTable()
    {
        MessageRecorder messages;
        TFrm_yfsrtj form;
        form.show();
        // Leaves 151 and 152 checked, so the table has four columns: the captions, two pharmacies
        // and the total.
        form.pharmacyList()->setChecked(QStringLiteral("205"), false);
        setRange(form.pickers(), m_from, m_fromTime, m_to, m_toTime);
        form.BtnRefreshClick();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QTreeWidget *table = form.table();
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->headerItem()->text(1), QStringLiteral("门诊药房"));
        QCOMPARE(table->headerItem()->text(3), QStringLiteral("合计"));
        // In the order of the table's columns: pharmacy p stands in column p + 1, as column 0
        // holds the captions.
        const QStringList pharmacies{QStringLiteral("151"), QStringLiteral("152")};
        // Rows are looked up by caption, so the checks don't depend on their order. A missing
        // caption gives a null pointer.
        const auto row = [table](const QString &caption) -> QTreeWidgetItem * {
            for (int r = 0; r < table->topLevelItemCount(); ++r) {
                if (table->topLevelItem(r)->text(0) == caption)
                    return table->topLevelItem(r);
            }
            return nullptr;
        };
        // Reads the cell as an amount, so "0" and "0.00" are equal here. Checks on the exact
        // wording compare text() itself.
        const auto shown = [](QTreeWidgetItem *item, int column) { return money(item->text(column)); };
        Money4 closingTotal = 0;
        for (int p = 0; p < 2; ++p) {
            const QString code = pharmacies.at(p);
            QCOMPARE(shown(row(QStringLiteral("上期结存")), p + 1), pharmacySum(code, QStringLiteral("stamp < '%1'").arg(fromStamp())));
            for (const auto &[caption, typ] : {std::pair{"药库领入", "01"}, std::pair{"病区退药", "02"}}) {
                QTreeWidgetItem *item = row(QString::fromUtf8(caption));
                QVERIFY(item);
                QCOMPARE(shown(item, p + 1), pharmacySum(code, inRange() + QStringLiteral(" AND kind = 'R' AND typ = '%1'").arg(QLatin1String(typ))));
            }
            for (const auto &[caption, typ] : {std::pair{"门诊发药", "11"}, std::pair{"住院发药", "12"}}) {
                QTreeWidgetItem *item = row(QString::fromUtf8(caption));
                // Both pharmacies go through both types, so the type that one of them lacks is
                // compared with a ledger sum of 0.
                QCOMPARE(shown(item, p + 1), pharmacySum(code, inRange() + QStringLiteral(" AND kind = 'C' AND typ = '%1'").arg(QLatin1String(typ)), -1));
            }
            const Money4 balance = pharmacySum(code, QStringLiteral("stamp <= '%1'").arg(toStamp()));
            QCOMPARE(shown(row(QStringLiteral("本期结存")), p + 1), balance);
            // Added up from the ledger, to be held against the total column after the loop.
            closingTotal += balance;
        }
        // The outpatient pharmacy dispenses no inpatient orders, and the other way round.
        QCOMPARE(row(QStringLiteral("住院发药"))->text(1), QStringLiteral("0.00"));
        QCOMPARE(row(QStringLiteral("门诊发药"))->text(2), QStringLiteral("0.00"));
        // The total of this row reads "0" without decimals, which shown() could not tell from
        // "0.00".
        QCOMPARE(row(QStringLiteral("盘盈入库"))->text(3), QStringLiteral("0"));
        QCOMPARE(shown(row(QStringLiteral("本期结存")), 3), closingTotal);
        QCOMPARE(shown(row(QStringLiteral("增加合计")), 3),
                 shown(row(QStringLiteral("增加合计")), 1) + shown(row(QStringLiteral("增加合计")), 2));
    }

    // The canvas print after "要打印吗?": its rows on the page, the second run's stores only,
    // and rows that overflow a page continuing under the repeated header row.
    void canvasPrint()
    {
        QTemporaryDir dir;
        // Declared after the directory and so destroyed before it: the printer is gone when the
        // directory and the PDF are removed.
        PdfTarget pdf(dir.filePath(QStringLiteral("stock.pdf")));
        MessageRecorder messages;
        auto form = storeReport({QStringLiteral("153"), QStringLiteral("154")});
        form->BtnPrintClick();  // before a run: nothing, not even the question
        QVERIFY(messages.isEmpty());
        form->BtnRefreshClick();
        // The second run leaves out a store that the first one had, so anything kept from the
        // first run would show in the heading or the amounts.
        form->storeList()->setChecked(QStringLiteral("153"), false);
        form->BtnRefreshClick();
        // The answer is queued before the click, because the question is asked and answered within
        // BtnPrintClick().
        messages.queueAnswer(QMessageBox::No);
        form->BtnPrintClick();
        QCOMPARE(messages.texts(), QStringList{"要打印吗?"});
        // After "No" the kept document has no pages, so the page counted further down comes from
        // the second click.
        QCOMPARE(form->lastPrint().pageCount(), 0);
        messages.queueAnswer(QMessageBox::Yes);
        form->BtnPrintClick();
        const PageDocument &printed = form->lastPrint();
        QCOMPARE(printed.pageCount(), 1);
        const QStringList texts = printed.pageTexts(0);
        QVERIFY(texts.first().trimmed().startsWith(QStringLiteral("青岚一院药库药品进、出、存月报表")));
        QVERIFY(texts.contains(QStringLiteral(" 部门:中药库")));
        const qsizetype in = texts.indexOf(QStringLiteral("进合计"));
        QVERIFY(in > 0);
        // After the caption each class has three cells: purchase, retail and difference. The
        // retail of class 0 is thus at +2 and its difference at +3.
        QCOMPARE(texts.at(in + 2).trimmed(), Money4Text(form->inTotals().retail(0), 2));
        QCOMPARE(texts.at(in + 3).trimmed(), Money4Text(form->inTotals().difference(0), 2));
        const qsizetype closing = texts.indexOf(QStringLiteral("本期结存"));
        // Class 2 starts after two groups of three cells, so its retail is at 2 * 3 + 2 = 8.
        QCOMPARE(texts.at(closing + 8).trimmed(), Money4Text(form->closing().retail(2), 2));
        QVERIFY(texts.contains(QStringLiteral(" 采购入库")));

        // On a shorter paper the rows go on over two pages, headed by the column titles.
        const QList<CanvasPage> pages = LayCanvasPages(form->printLines(), 100, 1200);
        QCOMPARE(pages.size(), 2);
        const PageDocument two = CanvasPagesDocument(pages, 100);
        QCOMPARE(two.pageTexts(1).first(), QStringLiteral(" 项   目"));
        // The closing row has moved to the second page, so that page holds rows of the table and
        // not just the repeated titles.
        QVERIFY(two.pageTexts(1).contains(QStringLiteral("本期结存")));
    }

    void pharmacyPrintOverPages()
    {
        QTemporaryDir dir;
        PdfTarget pdf(dir.filePath(QStringLiteral("pharmacy.pdf")));
        MessageRecorder messages;
        TFrm_yfsrtj form;
        form.show();
        setRange(form.pickers(), m_from, m_fromTime, m_to, m_toTime);
        form.BtnRefreshClick();
        messages.queueAnswer(QMessageBox::Yes);
        form.BtnPrintClick();
        QCOMPARE(form.lastPrint().pageCount(), 1);
        const QStringList texts = form.lastPrint().pageTexts(0);
        const qsizetype header = texts.indexOf(QStringLiteral("项目"));
        QVERIFY(header > 0);
        // No pharmacy was unchecked, so three names stand between the caption and the total. The
        // page's texts come row by row, which puts the first table row's caption at header + 5.
        QCOMPARE(texts.mid(header, 5), (QStringList{"项目", "门诊药房", "住院药房", "东院门诊药房", "合计"}));
        QCOMPARE(texts.at(header + 5), form.table()->topLevelItem(0)->text(0));
        QCOMPARE(texts.at(header + 6), form.table()->topLevelItem(0)->text(1));

        const QList<CanvasPage> pages = LayCanvasPages(form.printLines(), 100, 1000);
        QVERIFY(pages.size() >= 2);
        const PageDocument document = CanvasPagesDocument(pages, 100);
        // The second page begins with the five titles directly, without the report's heading that
        // precedes them on the first.
        QCOMPARE(document.pageTexts(1).mid(0, 5), texts.mid(header, 5));
    }

    // A run that fails reports the error and leaves no result of this or an earlier run.
    void failingRunClearsResults()
    {
        auto form = storeReport({QStringLiteral("153")});
        // A successful run comes first, so that there are results the failing run could leave
        // behind.
        form->BtnRefreshClick();
        QVERIFY(form->inGrid()->rowCount() > 0);
        const QString schema = qvtest::cluster().schemaUser;
        // Renaming a view that the run reads makes its query fail inside the database, while the
        // form and its choice stay valid.
        QVERIFY(m_fx.admin(QStringLiteral("ALTER VIEW %1.VW_YK_CKSRTJ_CK0000 RENAME TO vw_gone").arg(schema)));
        // Registered before the failing run and its checks, so an early return doesn't leave the
        // view renamed for the next test.
        m_fx.addUndo(QStringLiteral("ALTER VIEW %1.vw_gone RENAME TO VW_YK_CKSRTJ_CK0000").arg(schema));
        MessageRecorder messages;
        form->BtnRefreshClick();
        QCOMPARE(messages.count(), 1);
        // The database folds unquoted names to lower case, and its message names the view that
        // way.
        QVERIFY(messages.last().text.contains(QStringLiteral("vw_yk_cksrtj_ck0000")));
        for (DataGrid *grid : {form->openingGrid(), form->closingGrid(), form->inGrid(), form->outGrid()})
            QCOMPARE(grid->rowCount(), 0);
        // Drops the error of the run, so the last check sees only what the print click causes: not
        // even the question, as before a first run.
        messages.clear();
        form->BtnPrintClick();
        QVERIFY(messages.isEmpty());
    }

    // Enter on the statistics grid opens the ledger of the current row; the grid's own print
    // shows the hospital's full name with the title, and the rows.
    void statisticsKeysAndPrint()
    {
        MessageRecorder messages;
        auto form = storeReport({QStringLiteral("154")});
        form->BtnRefreshClick();
        std::unique_ptr<StockStatsForm> stats(form->openStats(StockDirection::Out, 1));
        QVERIFY(stats);
        QCOMPARE(stats->objectName(), QStringLiteral("frmYK_CKTJ"));
        QVERIFY(stats->grid()->rowCount() > 0);
        // The key press and the focus need an active window.
        QVERIFY(QTest::qWaitForWindowActive(stats.get()));
        stats->grid()->view()->setFocus();
        stats->grid()->setCurrentCell(0, 0);
        QTest::keyClick(stats->grid()->view(), Qt::Key_Return);
        StockLedgerForm *ledger = nullptr;
        // Opened by a key press, the ledger is not returned to the test, so it is looked up among
        // the top-level windows by the object name of the stock-out ledger.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"frmYK_CKMXCX")
                ledger = qobject_cast<StockLedgerForm *>(w);
        }
        QVERIFY(ledger);
        QCOMPARE(ledger->partyList()->currentValue(),
                 stats->grid()->value(0, stats->grid()->findColumn(QStringLiteral("CRBMBH"))).toString());
        QVERIFY(ledger->grid()->rowCount() > 0);
        ledger->close();

        QStringList printed;
        const ShellDialogDriver before = setShellDialogDriver([&printed](QDialog &dialog) {
            if (auto *preview = dialog.findChild<PagePreview *>())
                printed = preview->document()->pageTexts(0);
        });
        stats->BtnPrintClick();
        // Restored before the checks, since a failing one returns and would leave a driver that
        // refers to the destroyed `printed`.
        setShellDialogDriver(before);
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printed.first(), QStringLiteral("青岚市第一人民医院药品出库统计"));
        QVERIFY(printed.contains(stats->grid()->value(0, 0).toString()));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // Each picker behind the label of its key: "(&1)" to "(&4)" on the reports, the type or
    // counterpart list first on the statistics and the ledgers.
    void pickerLabels()
    {
        // Each label with a buddy becomes "text=buddy name", such as "(&1)=StartDate". Both lists
        // are sorted, so the order in which the labels were created doesn't matter.
        const auto labels = [](const QWidget &form) {
            QStringList found;
            for (const QLabel *label : form.findChildren<QLabel *>())
                if (label->buddy())
                    found << label->text() + u'=' + label->buddy()->objectName();
            found.sort();
            return found;
        };
        const QStringList pickers{QStringLiteral("StartDate"), QStringLiteral("StartTime"), QStringLiteral("EndDate"),
                                  QStringLiteral("EndTime")};
        // `first` is the number of the first date picker. With a list it is 2: the list takes
        // "(&1)" and the pickers run from "(&2)=StartDate" to "(&5)=EndTime". Without one they run
        // from 1 to 4.
        const auto expected = [&pickers](int first, const QString &list) {
            QStringList want;
            if (!list.isEmpty())
                want << QStringLiteral("(&1)=") + list;
            for (int i = 0; i < pickers.size(); ++i)
                want << QStringLiteral("(&%1)=").arg(first + i) + pickers.at(i);
            want.sort();
            return want;
        };
        TfrmYK_JCCYB report;
        QCOMPARE(labels(report), expected(1, QString()));
        TFrm_yfsrtj pharmacies;
        QCOMPARE(labels(pharmacies), expected(1, QString()));
        StockStatsForm stats(StockDirection::In);
        QCOMPARE(labels(stats), expected(2, QStringLiteral("ECmbRKLX")));
        StockLedgerForm ledger(StockDirection::Out);
        QCOMPARE(labels(ledger), expected(2, QStringLiteral("ECmbRKLX")));
    }

    void pickerKeys()
    {
        auto form = storeReport({QStringLiteral("153")});
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Starts outside the pickers, so the first shortcut has to move the focus by itself.
        form->storeList()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form->pickers().endDate);
        // Sent from inside a date field this time: the shortcut must reach the label and not be
        // taken as input by the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form->pickers().startTime);
    }
};

QV_TEST(TestDrugStoreReports);
#include "tst_drug_store_reports.moc"
