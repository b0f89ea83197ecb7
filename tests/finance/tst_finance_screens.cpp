// The screens the finance hub opens: the charge-item analysis against sums counted here from
// the charge lines, the fee offsets with the vouchers they take back, the receipt audit's
// filters and its voided payments, and the receipt books with the receipts used from them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <stdexcept>

#include "controls/expand_combo_box.h"
#include "controls/user_mask_edit.h"
#include "data/exact_number.h"
#include "finance/charge_item_analysis_form.h"
#include "finance/finance_hub_form.h"
#include "finance/fee_offsets_form.h"
#include "finance/receipt_audit_form.h"
#include "finance/receipt_books_form.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

using qvtest::inSchema;

namespace {

// Each behaviour test opens a screen, sets its controls by object name, presses its query button
// and compares the grids with a count or sum that the test asks of the same database in its own
// SQL. The fixture m_fx holds that database connection and the day the date ranges hang on, so it
// is set up before any screen opens. Tests that need special rows insert them before opening the
// screen and register their removal with the fixture. Expected counts are mostly required to be
// above zero as well, since an empty grid would otherwise match an empty answer.
ExactNumber cellNumber(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

// Sends a real press and release to the middle of the button, so the click takes the same path as
// a user's. The event is delivered before this returns, which is why the tests read the grids on
// the next line without waiting.
void clickOn(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

// Looks the column up by field name, so the tests don't depend on the order in which a grid shows
// its columns.
QVariant cell(const DataGrid *grid, int row, const QString &field) { return grid->value(row, grid->findColumn(field)); }

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test function and every data
// row, so each row starts with a newly opened screen while m_fx and the two dates are shared by
// all of them.
class TestFinanceScreens : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Both ends belong to the range: with today the 20th it runs from the 14th to the 19th, six
    // whole days. Today is left out.
    QDate m_start, m_stop;

    QString ymd(const QDate &d) const { return d.toString(QStringLiteral("yyyyMMdd")); }
    // Binds :a and :b for the SQL of chargeLines(). The days are written as yyyyMMdd, whose fixed
    // width makes text order the same as date order, as BETWEEN needs.
    SqlParams range() const { return {{QStringLiteral("a"), ymd(m_start)}, {QStringLiteral("b"), ymd(m_stop)}}; }
    QVariant value(const QString &sql, const SqlParams &params = {}) const { return m_fx.dm().queryValue(sql, params); }

    // The caller owns the screen, and it closes when the test's pointer goes out of scope. Grid
    // pointers taken from it must not outlive it.
    template <typename Screen>
    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>();
        screen->show();
        return screen;
    }

    // The charge-item lines of the range, of both kinds, with their item.
    static QString chargeLines()
    {
        // UNION ALL matters: two lines with the same item, amount and patient are two charges, and
        // a plain UNION would fold them into one and lower the sum. The second half reaches the
        // patient through ZYID00, because its vouchers carry the stay and not the patient. :a and
        // :b occur in both halves but are bound once by name.
        return QStringLiteral(
            "SELECT f.XMBH00, f.HJJE00, b.BRID00 FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
            " WHERE b.CZRQ00 BETWEEN :a AND :b AND f.XMLB00 = '0'"
            " UNION ALL SELECT f.XMBH00, f.HJJE00, z.BRID00 FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
            " JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00 WHERE b.CZRQ00 BETWEEN :a AND :b AND f.XMLB00 = '0'");
    }

    // Sets every input before pressing BtnSUM, because the run reads them at that moment. An empty
    // price leaves the unit-price threshold blank, and chargeItemTotals() checks what the screen
    // then puts there.
    std::unique_ptr<TFrm_FYCX> runChargeItems(bool byItem, const QString &price = {})
    {
        auto screen = open<TFrm_FYCX>();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_start);
        screen->control<QDateEdit>(QStringLiteral("StopD"))->setDate(m_stop);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxSFXM"))->setChecked(byItem);
        screen->control<TUserMaskEdit>(QStringLiteral("UMEditDJ"))->setText(price);
        clickOn(screen->control<QPushButton>(QStringLiteral("BtnSUM")));
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture comes first because both dates are counted from its today().
        QV_VERIFY_OK(m_fx.setUp());
        m_start = m_fx.today().addDays(-6);
        m_stop = m_fx.today().addDays(-1);
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each screen, maximised in the main window's work area of a 1024×768 screen, shows every
    // control whole; the receipt audit in both of its filter bars.
    void screensFitTheWorkArea_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("财务管理") << 0;
        QTest::newRow("财务管理, 门诊费用分析") << 1;
        QTest::newRow("收费项目分析") << 2;
        QTest::newRow("医院冲帐信息") << 3;
        QTest::newRow("医院稽核管理") << 4;
        QTest::newRow("医院稽核管理 by 现金") << 5;
        QTest::newRow("医院票据领用管理") << 6;
    }
    void screensFitTheWorkArea()
    {
        QFETCH(int, screen);
        // In place before the form is built, so that a message raised while it opens or changes
        // its filters is recorded and fails the test below.
        MessageRecorder messages;
        // The number picks the form: 0 and 1 are the hub, 4 and 5 the receipt audit, each pair
        // being one form in two states. The casts give the branches a common type, since pointers
        // to unrelated form classes have none.
        QWidget *form = screen <= 1   ? static_cast<QWidget *>(new TFrm_CWXX)
                        : screen == 2 ? static_cast<QWidget *>(new TFrm_FYCX)
                        : screen == 3 ? static_cast<QWidget *>(new Tfrm_czxx)
                        : screen <= 5 ? static_cast<QWidget *>(new Tfrm_pjjh)
                                      : new TfrmZYSF_PJGL00;
        // The callback brings the form into the second state of its pair. The downcast holds
        // because number 1 was built as TFrm_CWXX just above.
        const QStringList cut = qvtest::cutOffInWorkArea(form, [form, screen] {
            if (screen == 1)
                static_cast<TFrm_CWXX *>(form)->eBtnMZClick();
            if (screen == 5)
                form->findChild<TExpandComboBox *>(QStringLiteral("expndfs"))->setCurrentIndex(2);
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // --- charge-item analysis ----------------------------------------------------------------

    // The totals equal the lines' sums by item (or accounting item), the largest first; a price
    // threshold keeps the items priced at least that much and those without a price.
    void chargeItemTotals_data()
    {
        QTest::addColumn<bool>("byItem");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("key");  // the total line's id over the lines joined to BM_YYSFXM i
        QTest::addColumn<QString>("keep");
        QTest::newRow("by charge item") << true << "" << "i.SFXMID" << "true";
        // Items without an accounting item have NULL in HSXMID; coalesce gathers their lines under
        // id 0, where the screen must also show them as one total.
        QTest::newRow("by accounting item") << false << "" << "coalesce(i.HSXMID, 0)" << "true";
        // With a threshold of 10, items priced 10 or 25 stay and one priced 9.99 goes. A price of
        // 0 or NULL counts as no price, so those items stay too.
        QTest::newRow("price of 10 or more, or none") << true << "10" << "i.SFXMID"
                                                      << "(coalesce(i.SFJE00, 0) = 0 OR i.SFJE00 >= 10)";
    }
    void chargeItemTotals()
    {
        QFETCH(bool, byItem);
        QFETCH(QString, price);
        QFETCH(QString, key);
        QFETCH(QString, keep);
        MessageRecorder messages;
        auto screen = runChargeItems(byItem, price);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The amount threshold was never set; the run must fill the blank in as 0.00, and a blank
        // unit price as 0.
        QCOMPARE(screen->control<TUserMaskEdit>(QStringLiteral("UMEditJE"))->text(), QStringLiteral("0.00"));
        if (price.isEmpty())
            QCOMPARE(screen->control<TUserMaskEdit>(QStringLiteral("UMEditDJ"))->text(), QStringLiteral("0"));

        QMap<QString, QString> want;
        // The sum is fetched as text and turned into an ExactNumber, so no binary rounding creeps
        // in, and both maps store the text of an ExactNumber, so equal amounts compare equal. The
        // key and the condition come from the data row; "true" keeps every joined line.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("SELECT %1, sum(l.HJJE00)::text FROM (%2) l JOIN BM_YYSFXM i ON i.SFXMID = l.XMBH00"
                                                    " WHERE %3 GROUP BY 1")
                                         .arg(key, chargeLines(), keep),
                                     range());
        while (q.next())
            want[q.value(0).toString()] = cellNumber(q.value(1)).toString();
        const DataGrid *totals = screen->totalsGrid();
        QMap<QString, QString> got;
        ExactNumber previous;
        for (int r = 0; r < totals->rowCount(); ++r) {
            const ExactNumber amount = cellNumber(cell(totals, r, QStringLiteral("SFJE00")));
            // Equal neighbours are allowed: 50, 50, 20 passes and 50, 60 fails. Row 0 has nothing
            // before it, so it is skipped.
            if (r > 0)
                QVERIFY2(!(previous < amount), qPrintable(QString::number(r)));
            previous = amount;
            got[cell(totals, r, QStringLiteral("SFXMID")).toString()] = amount.toString();
        }
        // Guards the comparison below against passing on next to no data.
        QVERIFY(want.size() > 3);
        QCOMPARE(got, want);
        // The run's work rows must be gone while the screen is still open, so removing them only
        // on closing would not be enough.
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM BM_ZHTJ00_TEMP00 WHERE FLAG00 LIKE 'SUMYPSH%'")).toInt() == 0);
    }

    // The detail lists the lines of the current total row, and the footer counts their patients.
    void detailFollowsTheCurrentRow_data()
    {
        QTest::addColumn<bool>("byItem");
        QTest::addColumn<QString>("match");  // the lines of total row :id
        QTest::newRow("by charge item") << true << "l.XMBH00 = :id";
        // Here a total row stands for several charge items, so the lines are found through the
        // items that share its accounting item.
        QTest::newRow("by accounting item") << false << "l.XMBH00 IN (SELECT SFXMID FROM BM_YYSFXM WHERE HSXMID = :id)";
    }
    void detailFollowsTheCurrentRow()
    {
        QFETCH(bool, byItem);
        QFETCH(QString, match);
        auto screen = runChargeItems(byItem);
        DataGrid *totals = screen->totalsGrid();
        const DataGrid *detail = screen->detailGrid();
        QVERIFY(totals->rowCount() > 2);
        // Going from row 0 to row 2 forces a real change of the current row, so a detail that was
        // filled once and never refreshed would be caught. This is why more than two totals are
        // required above.
        for (int r : {0, 2}) {
            totals->setCurrentCell(r, 0);
            SqlParams params = range();
            params.insert(QStringLiteral("id"), cell(totals, r, QStringLiteral("SFXMID")).toInt());
            const QString lines = QStringLiteral("(%1) l WHERE %2").arg(chargeLines(), match);
            // Count and sum are both needed: the sum alone would miss a lost line of amount 0, and
            // the count alone would miss a line swapped for another.
            QCOMPARE(detail->rowCount(), value(QStringLiteral("SELECT count(*) FROM ") + lines, params).toInt());
            ExactNumber sum;
            for (int d = 0; d < detail->rowCount(); ++d)
                sum += cellNumber(cell(detail, d, QStringLiteral("HJJE00")));
            QVERIFY2(sum == cellNumber(cell(totals, r, QStringLiteral("SFJE00"))), qPrintable(sum.toString()));
            // Patients are counted once each: three lines of two patients give 2. The footer holds
            // text, so the expected number is turned into text as well.
            QCOMPARE(screen->patientCount(),
                     value(QStringLiteral("SELECT count(DISTINCT BRID00) FROM ") + lines, params).toString());
        }
    }

    // With both kinds unticked the totals still come out filled and only the detail is empty. A
    // change that also clears the totals fails here.
    void neitherKindRunsButListsNoLines()
    {
        auto screen = open<TFrm_FYCX>();
        screen->control<QDateEdit>(QStringLiteral("StartD"))->setDate(m_start);
        screen->control<QDateEdit>(QStringLiteral("StopD"))->setDate(m_stop);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxMZ"))->setChecked(false);
        screen->control<QCheckBox>(QStringLiteral("CheckBoxZY"))->setChecked(false);
        clickOn(screen->control<QPushButton>(QStringLiteral("BtnSUM")));
        QVERIFY(screen->totalsGrid()->rowCount() > 0);
        QCOMPARE(screen->detailGrid()->rowCount(), 0);
    }

    // 打印 prints the grid with its fonts black, and gives the grid its colours back afterwards,
    // also when printing fails. The printout has the report's title, the condition line, the
    // department and preparer under the rows, and the amounts as numbers.
    void chargeItemPrintout()
    {
        auto screen = runChargeItems(true);
        DataGrid *totals = screen->totalsGrid();
        QVERIFY(totals->rowCount() > 0);
        // The text is made red first because black is a common default: without this, a print that
        // changed nothing, or never put the colour back, could go unnoticed.
        QPalette red = totals->palette();
        red.setColor(QPalette::Text, Qt::red);
        totals->setPalette(red);
        QColor during;
        QString faults;
        {
            // The callback runs while the preview is being handled, the one moment at which the
            // temporary black can be seen. The braces end this capture before the failing one
            // further down is created.
            qvtest::PreviewCapture preview([&] { during = totals->palette().color(QPalette::Text); });
            clickOn(screen->control<QPushButton>(QStringLiteral("BitBtnPrint")));
            QCOMPARE(preview.documents.size(), 1);
            const PageDocument &printout = preview.documents.first();
            const QStringList texts = printout.pageTexts(0);
            QVERIFY(texts.contains(HospitalName + QStringLiteral("收费项目统计分析表")));
            // The thresholds were left blank, so the line names them as 0 and 0.00. On failure the
            // first three texts of the page are shown.
            QVERIFY2(texts.contains(QStringLiteral("记账日期:%1 至 %2病人 单价≥0元 金额≥0.00元 的统计分析数据").arg(ymd(m_start), ymd(m_stop))),
                     qPrintable(texts.mid(0, 3).join(u'\n')));
            QVERIFY(texts.contains(QStringLiteral("统计部门：") + CurDeptName + QStringLiteral(" 制表人：") + CurUserName));
            // The time of printing can't be known beforehand, so only its label is looked for, and
            // it must occur once.
            QCOMPARE(texts.filter(QStringLiteral("打印时间：")).size(), 1);
            faults = qvtest::numberCellFaults(totals, 0, QStringLiteral("SFJE00"), &printout);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(during, QColor(Qt::black));
        QCOMPARE(totals->palette().color(QPalette::Text), QColor(Qt::red));

        bool failed = false;
        try {
            // The handler is called directly here, not through a click, because Qt doesn't support
            // exceptions passing through its event delivery. The throw comes from inside the
            // preview, after the fonts have turned black, so the palette must be restored on the
            // way out.
            qvtest::PreviewCapture preview([] { throw std::runtime_error("printer gone"); });
            screen->BitBtnPrintClick();
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(totals->palette().color(QPalette::Text), QColor(Qt::red));
    }

    // --- fee offsets -------------------------------------------------------------------------

    void offsetLinesWithTheirTargets()
    {
        auto screen = open<Tfrm_czxx>();
        screen->control<QDateEdit>(QStringLiteral("dtqs"))->setDate(m_fx.today().addDays(-20));
        screen->control<QDateEdit>(QStringLiteral("dtqz"))->setDate(m_fx.today());
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn1")));
        const SqlParams params{{QStringLiteral("a"), ymd(m_fx.today().addDays(-20))}, {QStringLiteral("b"), ymd(m_fx.today())}};
        // Offsets are the lines with a negative amount. They lie in two tables, one scalar count
        // each, added up in a single query over the same days that were set on the screen.
        const int offsets = value(QStringLiteral("SELECT (SELECT count(*) FROM SF_FYMX00 WHERE HJJE00 < 0 AND CZRQ00 BETWEEN :a AND :b)"
                                                 " + (SELECT count(*) FROM ZY_FYMX00 WHERE HJJE00 < 0 AND CZRQ00 BETWEEN :a AND :b)"),
                                  params)
                                .toInt();
        DataGrid *lines = screen->offsetGrid();
        // Rows 0 and 1 are both visited below, so at least two offsets must exist.
        QVERIFY(offsets > 1);
        QCOMPARE(lines->rowCount(), offsets);
        const DataGrid *targets = screen->targetGrid();
        for (int r : {0, 1}) {
            lines->setCurrentCell(r, 0);
            QVERIFY(cellNumber(cell(lines, r, QStringLiteral("HJJE00"))) < ExactNumber());
            // CXDJH0 names the voucher that this line takes back; making the line current must
            // fill the lower grid with that voucher's lines.
            const QString target = cell(lines, r, QStringLiteral("CXDJH0")).toString();
            // The voucher may be in either table, so both are counted. Its number was read from
            // the grid as text and has to be cast to compare with the key.
            const int want = value(QStringLiteral("SELECT (SELECT count(*) FROM SF_FYMX00 WHERE DJH000 = CAST(:d AS bigint))"
                                                  " + (SELECT count(*) FROM ZY_FYMX00 WHERE DJH000 = CAST(:d AS bigint))"),
                                   {{QStringLiteral("d"), target}})
                                 .toInt();
            QVERIFY(want > 0);
            QCOMPARE(targets->rowCount(), want);
            QCOMPARE(cell(targets, 0, QStringLiteral("DJH000")).toString(), target);
        }

        // Answering No prints the offset voucher's lines, under the operator and page cellNumber.
        MessageRecorder messages;
        // Queued before the click, because the question comes up during it and the answer must be
        // waiting. Row 1 is still current from the loop, so its voucher is the one printed.
        messages.queueAnswer(QMessageBox::No);
        qvtest::PreviewCapture preview;
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn3")));
        QCOMPARE(preview.documents.size(), 1);
        const QStringList texts = preview.documents.first().pageTexts(0);
        for (const QString &text : {HospitalName + QStringLiteral("被冲销帐目明细"), QStringLiteral("操作员:") + CurUserName,
                                    QStringLiteral("第 1 页"),
                                    QStringLiteral("打印日期:") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // The printed amounts are checked against the target grid, not the offset grid, since the
        // target lines are what this answer prints.
        const QString faults = qvtest::numberCellFaults(targets, 0, QStringLiteral("HJJE00"), &preview.documents.first());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // --- receipt audit ---------------------------------------------------------------------

    void receiptAuditFilters_data()
    {
        QTest::addColumn<int>("method");  // 票据类型, 预交金, 现金
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("dept");    // 住院, 门诊, 全部
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("where");  // over the payments p(JFLBID, PLBH00, JFBZ00, MZZY00)
        QTest::newRow("every payment") << 0 << "" << 2 << false << "PLBH00 IS NOT NULL";
        // Receipt types form a tree by prefix: choosing 01 also takes 0102, but not 02.
        QTest::newRow("a receipt type and its sub-types") << 0 << "01" << 2 << false << "PLBH00 LIKE '01%'";
        // This condition has no PLBH00 test, unlike the others: voided payments are expected even
        // when they carry no receipt type.
        QTest::newRow("voided only") << 0 << "" << 2 << true << "JFBZ00 = '2'";
        QTest::newRow("cash at the outpatient counters") << 2 << "" << 1 << false
                                                         << "JFLBID = 0 AND MZZY00 = '门诊' AND PLBH00 IS NOT NULL";
        // The box is ticked, yet the condition says nothing of JFBZ00: with the deposit method the
        // box is hidden and its tick must have no effect.
        QTest::newRow("deposits, all departments, void box hidden") << 1 << "" << 2 << true
                                                                    << "JFLBID <> 0 AND PLBH00 IS NOT NULL";
        // Type 01 is chosen but absent from the condition, because deposits are listed whatever
        // their receipt type.
        QTest::newRow("inpatient deposits ignore the receipt type") << 1 << "01" << 0 << false
                                                                    << "JFLBID <> 0 AND MZZY00 = '住院' AND PLBH00 IS NOT NULL";
    }
    void receiptAuditFilters()
    {
        QFETCH(int, method);
        QFETCH(QString, type);
        QFETCH(int, dept);
        QFETCH(bool, voided);
        QFETCH(QString, where);
        auto screen = open<Tfrm_pjjh>();
        screen->control<QDateEdit>(QStringLiteral("daqs"))->setDate(m_fx.today().addDays(-10));
        // The screen's stop day is itself left out: it is set to tomorrow here, while the count
        // below ends with today.
        screen->control<QDateEdit>(QStringLiteral("datz"))->setDate(m_fx.today().addDays(1));
        auto *types = screen->control<TExpandComboBox>(QStringLiteral("expndll"));
        // An empty type leaves the box on the choice it opened with. Otherwise the index is looked
        // up by the stored code, not by the text shown.
        if (!type.isEmpty())
            types->setCurrentIndex(int(types->values().indexOf(type)));
        // The void box shows once the method has been chosen again (it is hidden as the form opens).
        auto *methods = screen->control<TExpandComboBox>(QStringLiteral("expndfs"));
        // Going to 2 first makes the step to 0 or 1 a real change whatever the form opened on;
        // setting an index that is already current would change nothing.
        methods->setCurrentIndex(2);
        methods->setCurrentIndex(method);
        // Set directly and not clicked, because the box may be hidden and a hidden widget can't be
        // clicked by a user.
        screen->control<QCheckBox>(QStringLiteral("chd"))->setChecked(voided);
        screen->control<TExpandComboBox>(QStringLiteral("exbm"))->setCurrentIndex(dept);
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn1")));

        // A union takes its column names from the first SELECT, so the label in the second half is
        // also read as MZZY00.
        const QString payments = QStringLiteral(
            "SELECT JFLBID, PLBH00, JFBZ00, '住院' AS MZZY00 FROM ZY_BRJFB0 WHERE JFRQ00 BETWEEN :a AND :b"
            " UNION ALL SELECT JFLBID, PLBH00, JFBZ00, '门诊' FROM SF_BRJFB0 WHERE JFRQ00 BETWEEN :a AND :b");
        const int want = value(QStringLiteral("SELECT count(*) FROM (%1) p WHERE %2").arg(payments, where),
                               {{QStringLiteral("a"), ymd(m_fx.today().addDays(-10))}, {QStringLiteral("b"), ymd(m_fx.today())}})
                             .toInt();
        QVERIFY(want > 0);
        QCOMPARE(screen->grid()->rowCount(), want);
    }

    // Cashier 1 also lists cashiers 10 and the like; voided payments are drawn red.
    void cashierPrefixAndVoidedRows()
    {
        // A day of no other payments: cashier "1" would also match the demo's 1006 and the like.
        const QString day = QStringLiteral("20200101");
        // Cashiers 1 and 10 share the prefix and cashier 2 is there to be left out, so two of the
        // three payments should be listed. The payment of cashier 10 has JFBZ00 '2' and is the
        // voided one. The rows go in before the screen opens, so that its cashier list can contain
        // cashier 1.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.BM_YGBM00 (YGBH00, XKH000, ZWXM00, YGXZ00, CZBZ00) VALUES (1, 'T1', '收费一', '3', '1'),"
            " (10, 'T10', '收费十', '3', '1'), (2, 'T2', '收费二', '3', '1');"
            "INSERT INTO qvs.SF_BRJFB0 (JFID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, PLBH00) VALUES"
            " (99000001, 'T1', '%1', '09:00:00', 0, '1', '0', 10, 1, '01'),"
            " (99000002, 'T2', '%1', '09:00:00', 0, '1', '2', 20, 10, '01'),"
            " (99000003, 'T3', '%1', '09:00:00', 0, '1', '0', 30, 2, '01')").arg(day))));
        // Registered before the checks below, because a failed check returns from the test at once
        // and would skip any deletes written at its end.
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_BRJFB0 WHERE JFID00 BETWEEN 99000001 AND 99000003;"
                                             "DELETE FROM qvs.BM_YGBM00 WHERE YGBH00 IN (1, 2, 10)")));
        auto screen = open<Tfrm_pjjh>();
        screen->control<QDateEdit>(QStringLiteral("daqs"))->setDate(QDate(2020, 1, 1));
        screen->control<QDateEdit>(QStringLiteral("datz"))->setDate(QDate(2020, 1, 2));
        auto *cashiers = screen->control<TExpandComboBox>(QStringLiteral("expndsf"));
        cashiers->setCurrentIndex(int(cashiers->values().indexOf(QStringLiteral("1"))));
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn1")));
        const DataGrid *grid = screen->grid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cell(grid, 0, QStringLiteral("DJH000")).toString(), QStringLiteral("T1"));
        QCOMPARE(cell(grid, 1, QStringLiteral("DJH000")).toString(), QStringLiteral("T2"));

        // The cast gives null if the view uses another delegate, so it is checked before the
        // colours are asked for.
        const auto *delegate = qobject_cast<VoidedRowDelegate *>(grid->view()->itemDelegate());
        QVERIFY(delegate);
        // The indexes must come from the model that the view itself shows, since that is the one
        // its delegate works on.
        const QAbstractItemModel *model = grid->view()->model();
        QCOMPARE(delegate->textColor(model->index(1, 2)), QColor(Qt::red));
        // An invalid colour means the delegate has none of its own for the row, which leaves
        // ordinary payments in the normal text colour.
        QVERIFY(!delegate->textColor(model->index(0, 2)).isValid());
    }

    // --- receipt books -----------------------------------------------------------------------

    void booksInUseAndTheirReceipts()
    {
        auto screen = open<TfrmZYSF_PJGL00>();
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn1")));
        DataGrid *books = screen->bookGrid();
        // Books without a stop date are the ones in use, and the screen opens with only those
        // chosen.
        QCOMPARE(books->rowCount(), value(QStringLiteral("SELECT count(*) FROM BM_PJLYQK WHERE PJTZRQ IS NULL")).toInt());
        for (int r = 0; r < books->rowCount(); ++r)
            QVERIFY(cell(books, r, QStringLiteral("PJTZRQ")).toString().isEmpty());

        const DataGrid *usage = screen->usageGrid();
        for (int r : {0, int(books->rowCount()) - 1}) {
            books->setCurrentCell(r, 0);
            // A receipt belongs to a book when its type name and its user are the book's and its
            // serial lies from the first to the last number, both included. The book stores a type
            // code and the receipts a type name, hence the join through BM_PJLXB0.
            const int want = value(QStringLiteral(
                "SELECT count(*) FROM (SELECT PLMC00, CZY000, PJXH00 FROM zy_pjsyqk UNION ALL SELECT PLMC00, CZY000, PJXH00 FROM sf_pjsyqk) u"
                " JOIN BM_PJLYQK q ON q.PJLYID = :id JOIN BM_PJLXB0 t ON t.PLBH00 = q.PJLXBM"
                " WHERE u.PLMC00 = t.PLMC00 AND u.CZY000 = q.PJSYR0 AND u.PJXH00 BETWEEN q.PJQSH0 AND q.PJZZH0"),
                {{QStringLiteral("id"), cell(books, r, QStringLiteral("PJLYID")).toInt()}}).toInt();
            QVERIFY(want > 0);
            QCOMPARE(usage->rowCount(), want);
        }
        // The usage list was filled and counted above while still hidden; the tick box only shows
        // it and isn't needed for loading.
        QVERIFY(!usage->isVisible());
        clickOn(screen->control<QCheckBox>(QStringLiteral("ckShowSY")));
        QVERIFY(usage->isVisible());

        // Clearing "显示在用的" lists the stopped books at once.
        clickOn(screen->control<QCheckBox>(QStringLiteral("ckZY0000")));
        // The query button isn't pressed again, so the change of the box alone must have reloaded
        // the list.
        QCOMPARE(books->rowCount(), value(QStringLiteral("SELECT count(*) FROM BM_PJLYQK")).toInt());
    }

    // Serial numbers are numbers: a book from 9 to 12 lists 9, 10, 11 and 12, not 100.
    void aBooksRangeIsNumeric()
    {
        // Compared as text, '9' sorts after '12' and '100' falls between '10' and '12', so a text
        // range would go wrong both ways. Serial 8 tests the lower end. The receipts carry the
        // same user, 1006, as the book; otherwise none would be listed.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.BM_PJLXB0 (PLBH00, PLMC00, SFYX00) VALUES ('77', '测试票据', 'Y');"
            "INSERT INTO qvs.BM_PJLYQK (PJLYID, PJLXBM, PJQSH0, PJZZH0, PJFFRQ, PJSYR0, CZY000, PJDQH0)"
            " VALUES (7777, '77', 9, 12, '20200101', 1006, 1002, 12);"
            "INSERT INTO qvs.sf_pjsyqk (PLMC00, PJXH00, CZY000) SELECT '测试票据', n, 1006 FROM unnest(ARRAY[8, 9, 10, 11, 12, 100]) n"))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.sf_pjsyqk WHERE PLMC00 = '测试票据';"
                                             "DELETE FROM qvs.BM_PJLYQK WHERE PJLYID = 7777;"
                                             "DELETE FROM qvs.BM_PJLXB0 WHERE PLBH00 = '77'")));
        auto screen = open<TfrmZYSF_PJGL00>();
        auto *type = screen->control<QComboBox>(QStringLiteral("edPJLXMC"));
        // The new type must already be offered, which is why it is inserted before the screen
        // opens. The text is then typed, not picked, since the field accepts both.
        QVERIFY(type->findText(QStringLiteral("测试票据")) >= 0);
        type->setEditText(QStringLiteral("测试票据"));
        clickOn(screen->control<QPushButton>(QStringLiteral("BitBtn1")));
        QCOMPARE(screen->bookGrid()->rowCount(), 1);
        QStringList serials;
        // No row is made current here: the query itself must select the one book found and fill
        // its usage list.
        for (int r = 0; r < screen->usageGrid()->rowCount(); ++r)
            serials << cell(screen->usageGrid(), r, QStringLiteral("PJXH00")).toString();
        // The order counts too: by number 9 comes first, whereas text order would put it last.
        QCOMPARE(serials, (QStringList{"9", "10", "11", "12"}));

        // Typing another type closes the list until the next query.
        type->setEditText(QStringLiteral("测试"));
        // Checked straight after typing, with no click in between, so books of the old type never
        // stand under the new text.
        QCOMPARE(screen->bookGrid()->rowCount(), 0);
    }
};

QV_TEST(TestFinanceScreens);
#include "tst_finance_screens.moc"
