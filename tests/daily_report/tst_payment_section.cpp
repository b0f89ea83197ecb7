// The payment section of the director's daily report, the cashiers' hand-in lists and the
// inpatient cashier sheet, on payments of days the demo hospital has none of: the summary and
// the cashier details as the buttons open them, the cashier picker, the totals text of the
// lists, and the sheet's labels, matrix, capitals, item slots, page and PDF.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "controls/date_routines.h"
#include "controls/input_edit.h"
#include "daily_report/cashier_handin_form.h"
#include "daily_report/cashier_sheet.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/payment_section.h"
#include "kit/guarded_work.h"
#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The section's day: outpatient 1000.00 taken, 800.00 handed in (吴芳 600.00 in two methods,
// 王娜 200.00; 郑伟 200.00 not yet), inpatient 500.00 all handed in (王娜). The sheet's
// hand-ins lie on the next days, apart from the section's figures.
const QString kDay = QStringLiteral("20000105");
// Only sheetPrintsFromTheList opens a list on this day. Its payments all belong to hand-in 900004;
// the row of hand-in 900005 lies on 20000107, so it enters neither day's list.
const QString kSheetDay = QStringLiteral("20000106");

// A payment's JKBID0 holds the JKDH00 of its hand-in, and 0 while the money is not handed in, as
// with T4. Hand-in 900004 has two ZY_JKB000 rows told apart by XH0000, and 900005 has none. Item n
// of 900004 costs n, so a sum of items shows which ones went into it. The rows name the schema
// qvs, and initTestCase passes the whole text through inSchema before running it.
const char *const kFixture = R"SQL(
INSERT INTO qvs.SF_BRJFB0 (JFID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0) VALUES
  (990001, 'T1', '20000105', '09:00:00', 0, '1', '0', 580.50, 1006, 900001),
  (990002, 'T2', '20000105', '10:00:00', 0, '3', '0',  19.50, 1006, 900001),
  (990003, 'T3', '20000105', '11:00:00', 0, '1', '0', 200.00, 1008, 900002),
  (990004, 'T4', '20000105', '12:00:00', 1, '1', '0', 200.00, 1007, 0),
  -- a receipt voided and printed again as T1: counted nowhere
  (990005, 'T0', '20000105', '10:30:00', 0, '1', '2', 580.50, 1006, 900001);
INSERT INTO qvs.SF_JKB000 (JKDH00, XH0000, SFY000, CZY000, JKRQ00, JKSJ00, PJMC00, PJQSH0, PJZZH0, XJJE00, ZZJE00) VALUES
  (900001, 1, 1006, 1002, '20000105', '17:00:00', '门诊收费发票', 'T1', 'T2', 580.50, 19.50),
  (900002, 1, 1008, 1002, '20000105', '17:10:00', '门诊收费发票', 'T3', 'T3', 200.00, 0);
INSERT INTO qvs.ZY_BRJFB0 (JFID00, ZYID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0) VALUES
  (990101, 1, 'Z1', '20000105', '09:30:00', 2, '1', '0', 500.00, 1008, 900003),
  -- the sheet's hand-in: deposits in cash refunded whole, transfers, cash payments, and rows
  -- the matrix skips (category 1, method 5)
  (990201, 1, 'S1', '20000106', '08:00:00', 2, '1', '0', 1000.10, 1034, 900004),
  (990202, 1, 'S2', '20000106', '09:00:00', 2, '1', '1', -1000.10, 1034, 900004),
  (990203, 1, 'S3', '20000106', '10:00:00', 2, '4', '0', 300.00, 1034, 900004),
  (990204, 1, 'S4', '20000106', '11:00:00', 2, '3', '0', 0.05, 1034, 900004),
  (990205, 1, 'S5', '20000106', '12:00:00', 0, '1', '0', 88.88, 1034, 900004),
  (990206, 1, 'S6', '20000106', '13:00:00', 0, '2', '1', -8.88, 1034, 900004),
  (990207, 1, 'S7', '20000106', '14:00:00', 1, '1', '0', 999.00, 1034, 900004),
  (990208, 1, 'S8', '20000106', '16:30:00', 0, '5', '0', 777.00, 1034, 900004),
  (990209, 1, 'S9', '20000106', '15:00:00', 0, '1', '2', 88.88, 1034, 900004),
  -- a hand-in without cash
  (990301, 1, 'U1', '20000107', '09:00:00', 2, '2', '0', 50.00, 1034, 900005);
INSERT INTO qvs.ZY_JKB000 (JKDH00, XH0000, SFY000, CZY000, JKRQ00, JKSJ00, PJMC00, PJQSH0, PJZZH0, PJZFH0, XJJE00, ZZJE00, GRZHZF, TJJJZF) VALUES
  (900003, 1, 1008, 1002, '20000105', '17:20:00', '住院预交金收据', 'Z1', 'Z1', 0, 500.00, 0, 0, 0),
  (900004, 1, 1034, 1002, '20000106', '17:30:00', '住院预交金收据', 'S1', 'S4', 1, 0, 300.05, 0, 0),
  (900004, 2, 1034, 1002, '20000106', '17:30:00', '住院结算发票', 'S5', 'S8', 0, 88.88, -8.88, 12.34, 56.78);
INSERT INTO qvs.BM_JKMXB0 (JKDH00, XH0000, BZ0000, XMMC00, XMJE00)
SELECT 900004, n, '1', ' 项目' || lpad(n::text, 2, '0') || ' ', n FROM generate_series(1, 21) n
UNION ALL SELECT 900004, 99, '0', '预交金冲抵', 1000;
INSERT INTO qvs.BM_JKMXB0 (JKDH00, XH0000, BZ0000, XMMC00, XMJE00) VALUES (900005, 1, '1', '西药费', 50);
)SQL";

// A grid row as "name due/paid/still due", the amounts to the cent.
QString rowText(DataGrid *grid, int row)
{
    // Going through whole cents gives one spelling per amount, however the grid holds it: 郑伟 with
    // 200 taken and nothing handed in reads "郑伟 200.00/0.00/200.00". Column 0, the cashier number
    // in the detail grid, is left out here; detailRows reads it itself.
    return grid->value(row, 1).toString() + u' ' + CentsText(AmountCents(grid->value(row, 2))) + u'/'
           + CentsText(AmountCents(grid->value(row, 3))) + u'/' + CentsText(AmountCents(grid->value(row, 4)));
}

// Keeps the grid's own order, so a comparison with it also checks the order of the rows. That
// suits the summary and a before-and-after check; where rows of one cashier may come in either
// order, use detailRows.
QStringList rowTexts(DataGrid *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << rowText(grid, r);
    return rows;
}

// The detail's rows in the order shown, those of one cashier number (a cashier of both kinds) in
// text order; "out of order" when the numbers do not rise.
QStringList detailRows(DataGrid *grid)
{
    // Each row is kept with its number from column 0. A total row without a number there counts as
    // 0, since toLongLong gives 0 for what it cannot convert, and so stays ahead of the cashiers.
    QList<std::pair<qint64, QString>> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        rows.append({grid->value(r, 0).toLongLong(), rowText(grid, r)});
        // The order is checked on the rows as shown, before the sort below could hide a wrong one.
        // Equal numbers pass: 王娜 has two rows under 1008 when both kinds are shown.
        if (r > 0 && rows.at(r).first < rows.at(r - 1).first)
            return {QStringLiteral("out of order")};
    }
    // Pairs compare by number first and by text second, so only rows of the same number can change
    // places: "王娜 200.00/…" comes before "王娜 500.00/…" whichever the grid showed first.
    std::sort(rows.begin(), rows.end());
    QStringList texts;
    for (const auto &row : rows)
        texts << row.second;
    return texts;
}

// Installs a dialog driver for its lifetime.
struct DriverScope {
    // setShellDialogDriver hands back the driver it replaces, and the destructor reinstalls that
    // one. A driver that captures local variables by reference must not outlive them, so declare
    // the scope after the variables its lambda uses.
    explicit DriverScope(ShellDialogDriver driver) : previous(setShellDialogDriver(std::move(driver))) {}
    ~DriverScope() { setShellDialogDriver(previous); }
    ShellDialogDriver previous;
};

}  // namespace

// The tests share one set of inserted payments and only read it. Those on the daily report go
// through openSection, which sets the day on the form; those that build a hand-in list directly
// call period first, because no section has run to set the session's dates. The sheet tests need
// neither, as Fill takes the hand-in number.
class TestPaymentSection : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Becomes null when the form is destroyed, so cleanup can delete it whether or not the test
    // opened one, and also after a check that left the test early.
    QPointer<TFrm_YZRB> m_form;

    // The daily report with the payment period on the fixture's day.
    PaymentSection *openSection()
    {
        m_form = new TFrm_YZRB;
        m_form->resize(1200, 800);
        m_form->show();
        PaymentSection *section = m_form->paymentSection();
        // Has to be set before the load: LoadPaymentReport gets two empty dates, and the tests
        // expect the figures of this day.
        m_form->PaymentDefaultDate = kDay;
        // A failed load is reported as null, for the caller to check with QVERIFY. That macro
        // leaves the function with a plain return, so it cannot stand in a function that returns a
        // value.
        if (!section->LoadPaymentReport(QString(), QString()))
            return nullptr;
        return section;
    }
    static void click(PaymentSection *section, const char *button)
    {
        // The button is looked up by object name among the section's descendants, so renaming one
        // in the form breaks the tests that name it.
        QTest::mouseClick(section->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // The payment period of the session on `day`, as the payment section leaves it.
    static bool period(const QString &day)
    {
        // First and last day are the same, so the period covers exactly one day. The result tells
        // whether the guarded work succeeded; callers check it, since a list opened on some other
        // period would fail with misleading figures.
        return RunGuarded(QString(), [&](TfrmDB &) { SetStatDateRange(ReportKey::Payments, day, day, QString()); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        RegisterScreens(DailyReportScreens());
        // Inserted once for the whole class. A further payment on 20000105 would shift the
        // summary, the cashier details and the hand-in lists together, so new cases are better
        // placed on a day of their own. fromUtf8 is needed for the Chinese names in the text.
        QVERIFY(m_fx.admin(inSchema(QString::fromUtf8(kFixture))));
    }
    void init()
    {
        m_fx.initTest();
        // ReportDate is shared by the whole program, so every test starts again from the fixture's
        // day, whatever the one before left in it.
        ReportDate = kDay;
    }
    void cleanup()
    {
        // The form goes before the fixture's own cleanup, so no window of this test is still open
        // on the session while that runs.
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- the section -----------------------------------------------------------------------------
    void summaryOfTheDay()
    {
        PaymentSection *section = openSection();
        QVERIFY(section);
        QCOMPARE(section->currentView(), 0);
        // The hospital row is the sum of the two kinds: 1000.00 + 500.00 taken, 800.00 + 500.00
        // handed in, and 1500.00 − 1300.00 = 200.00 still due, all of it 郑伟's. The extra
        // parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(rowTexts(section->summaryGrid()),
                 (QStringList{"全院 1500.00/1300.00/200.00", "门诊 1000.00/800.00/200.00", "住院 500.00/500.00/0.00"}));
        // Another day's period: nothing taken, nothing due.
        QVERIFY(section->LoadPaymentReport(QStringLiteral("19990101"), QStringLiteral("19990101")));
        // An empty period still gives all three rows, filled with zeros, not an empty grid.
        QCOMPARE(rowTexts(section->summaryGrid()),
                 (QStringList{"全院 0.00/0.00/0.00", "门诊 0.00/0.00/0.00", "住院 0.00/0.00/0.00"}));
    }

    void cashierDetails_data()
    {
        // The buttons are clicked in the order listed. BtnWJK comes first in every case, as it
        // opens the details; a kind button after it narrows them.
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("rows");
        // Both kinds: the cashier who took both appears twice, by number.
        QTest::newRow("both kinds") << QStringList{"BtnWJK"}
                                    << QStringList{"合计 1500.00/1300.00/200.00", "吴芳 600.00/600.00/0.00",
                                                   "郑伟 200.00/0.00/200.00", "王娜 200.00/200.00/0.00",
                                                   "王娜 500.00/500.00/0.00"};
        // 吴芳's 580.50 and 19.50 are one row of 600.00, as the details add up a cashier's payment
        // methods. The voided 580.50 would make it 1180.50.
        QTest::newRow("outpatient") << QStringList{"BtnWJK", "BtnMZ"}
                                    << QStringList{"合计 1000.00/800.00/200.00", "吴芳 600.00/600.00/0.00",
                                                   "郑伟 200.00/0.00/200.00", "王娜 200.00/200.00/0.00"};
        QTest::newRow("inpatient") << QStringList{"BtnWJK", "BtnZY"}
                                   << QStringList{"合计 500.00/500.00/0.00", "王娜 500.00/500.00/0.00"};
        // With no cashier picked, BtnTJ keeps the kind chosen before it and runs for all cashiers,
        // so the rows equal those of the outpatient case.
        QTest::newRow("统计 with an empty picker after 门诊")
            << QStringList{"BtnWJK", "BtnMZ", "BtnTJ"}
            << QStringList{"合计 1000.00/800.00/200.00", "吴芳 600.00/600.00/0.00", "郑伟 200.00/0.00/200.00",
                           "王娜 200.00/200.00/0.00"};
    }
    void cashierDetails()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, rows);
        PaymentSection *section = openSection();
        QVERIFY(section);
        for (const QString &b : buttons)
            click(section, qPrintable(b));
        // View 0 is the summary and view 1 the cashier details.
        QCOMPARE(section->currentView(), 1);
        QCOMPARE(detailRows(section->detailGrid()), rows);
    }

    void oneChosenCashier_data()
    {
        QTest::addColumn<QString>("kindButton");
        QTest::addColumn<QStringList>("rows");
        // An empty button name means that no kind is clicked, leaving both kinds shown. For a
        // single cashier the grid has no 合计 row.
        QTest::newRow("both kinds") << "" << QStringList{"王娜 200.00/200.00/0.00", "王娜 500.00/500.00/0.00"};
        QTest::newRow("inpatient") << "BtnZY" << QStringList{"王娜 500.00/500.00/0.00"};
    }
    void oneChosenCashier()
    {
        QFETCH(QString, kindButton);
        QFETCH(QStringList, rows);
        PaymentSection *section = openSection();
        QVERIFY(section);
        click(section, "BtnWJK");
        if (!kindButton.isEmpty())
            click(section, qPrintable(kindButton));
        TInputEditBDE *input = section->cashierInput();
        input->setText(QStringLiteral("王娜"));
        // These are the fields of the picked row: the name first, which must match the text in the
        // input, then the number that ends up in CashierId. Text without such a row, or with a row
        // of another name, is refused, as typedCashierNameIsRefused shows.
        input->setSelectedValues({QStringLiteral("王娜"), QStringLiteral("1008"), QStringLiteral("WN"), QStringLiteral("GV")});
        click(section, "BtnTJ");
        QCOMPARE(detailRows(section->detailGrid()), rows);
        QCOMPARE(m_form->CashierId, QStringLiteral("1008"));
        QVERIFY(!m_form->AllCashiers);
    }

    // A name typed without choosing a row, or changed after choosing one, runs nothing.
    void typedCashierNameIsRefused_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("never chosen") << QStringList{};
        QTest::newRow("another name chosen before") << QStringList{"吴芳", "1006", "WF", "KA"};
    }
    void typedCashierNameIsRefused()
    {
        QFETCH(QStringList, chosen);
        PaymentSection *section = openSection();
        QVERIFY(section);
        click(section, "BtnWJK");
        // Taken after the details are open, to show later that the refused click left the grid
        // untouched.
        const QStringList before = rowTexts(section->detailGrid());
        TInputEditBDE *input = section->cashierInput();
        input->setSelectedValues(chosen);
        // Set after the chosen row, so in the second case the input reads 王娜 while the row behind
        // it is still 吴芳, number 1006. Running on that row would show one cashier's figures under
        // another's name.
        input->setText(QStringLiteral("王娜"));
        MessageRecorder messages;
        click(section, "BtnTJ");
        QCOMPARE(messages.texts(), QStringList{ChooseCashierText});
        QCOMPARE(rowTexts(section->detailGrid()), before);
        // The refusal must not leave half a choice on the form either: it still stands on all
        // cashiers, with no number.
        QVERIFY(m_form->AllCashiers);
        QVERIFY(m_form->CashierId.isEmpty());
    }

    // The detail's double click opens the list of the kind shown, none for both kinds.
    void doubleClickOpensTheHandinList()
    {
        PaymentSection *section = openSection();
        QVERIFY(section);
        click(section, "BtnWJK");
        ReportDate = kDay;
        // With both kinds shown there is no single list to open. The cast to the base class in the
        // loop below catches either kind of list.
        section->DBGWJKDblClick();
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<CashierHandinForm *>(w));
        click(section, "BtnZY");
        section->DBGWJKDblClick();
        CashierHandinForm *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Tfrm_jkmx *>(w))
                list = f;
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("住院收费员缴款明细--查询日期为: 2000年01月05日"));
        // Z1 is the only inpatient payment handed in on this day.
        QCOMPARE(list->list()->rowCount(), 1);
        // The list is a top-level window of its own that cleanup does not know of; left open, a
        // later search through topLevelWidgets would find it.
        delete list;
    }

    // --- the hand-in lists -----------------------------------------------------------------------
    void handinTotals_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("cashier");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("lines");
        // The four lines are T1, T2, T3 and the voided T0; T4 is missing because it was never
        // handed in. The sums leave T0 out: cash 580.50 + 200.00 = 780.5, cheques 19.5.
        QTest::newRow("outpatient, all") << false << "" << "合计: 现金:780.5元  支票:19.5元  " << 4;
        // A payment method without money gets no part in the text, so the cheques vanish here, and
        // for an unknown cashier only the leading "合计: " is left.
        QTest::newRow("outpatient, one cashier") << false << "王娜" << "合计: 现金:200元  " << 1;
        QTest::newRow("inpatient") << true << "" << "合计: 现金:500元  " << 1;
        QTest::newRow("no such cashier") << false << "无此人" << "合计: " << 0;
    }
    void handinTotals()
    {
        QFETCH(bool, inpatient);
        QFETCH(QString, cashier);
        QFETCH(QString, status);
        QFETCH(int, lines);
        QVERIFY(period(kDay));
        // The two list classes are unrelated pointer types to the conditional operator, so one
        // side is cast to their common base. Deleting through that base is sound because QObject's
        // destructor is virtual.
        std::unique_ptr<CashierHandinForm> list(inpatient ? static_cast<CashierHandinForm *>(new Tfrm_jkmx)
                                                          : new Tfrm_jkmxmz);
        MessageRecorder messages;
        // Showing the list is enough to fill it for the period: the cases without a cashier never
        // press the query button.
        list->show();
        list->cashierInput()->setText(cashier);
        if (!cashier.isEmpty())
            QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(list->statusText(), status);
        QCOMPARE(list->list()->rowCount(), lines);
        QCOMPARE(list->printButton()->isEnabled(), lines > 0);
        // Only the inpatient hand-ins have a sheet.
        QCOMPARE(list->detailButton()->isEnabled(), lines > 0 && inpatient);
        if (lines == 0) {
            QCOMPARE(messages.last().text, CashierHandinForm::NotFoundText);
            QCOMPARE(messages.last().icon, QMessageBox::Question);
        } else {
            QVERIFY(messages.isEmpty());
        }
    }

    // The lower panel follows the current line, shown or not.
    void recordsFollowTheCurrentLine()
    {
        QVERIFY(period(kDay));
        Tfrm_jkmxmz list;
        list.show();
        QVERIFY(list.detailPanel()->isHidden());
        QCOMPARE(list.list()->rowCount(), 4);  // the voided receipt is listed, not summed
        // Row 3 belongs to 王娜's hand-in 900002 and row 0 to 吴芳's 900001. The panel is still hidden
        // during these checks, so the records have to load on the change of line and not on
        // showing the panel.
        list.list()->setCurrentCell(3, 0);
        QCOMPARE(list.records()->rowCount(), 1);
        QCOMPARE(list.records()->value(0, 1).toString(), QStringLiteral("王娜"));
        list.list()->setCurrentCell(0, 0);
        QCOMPARE(list.records()->value(0, 1).toString(), QStringLiteral("吴芳"));
        QTest::mouseClick(list.showDetailBox(), Qt::LeftButton);
        QVERIFY(list.detailPanel()->isVisible());
    }

    // --- the cashier sheet ----------------------------------------------------------------------
    void sheetOfAHandin()
    {
        TfrmZYSF_PrintJKDSheet sheet;
        QVERIFY(ReadGuarded(QString(), [&](TfrmDB &db) { sheet.Fill(db, QStringLiteral("900004"), QStringLiteral("NO: 7")); }));
        QCOMPARE(sheet.label(QStringLiteral("qrlbRBB_NAME")), QStringLiteral("青岚一院收费员日报表(住院)"));
        // From the earliest to the latest payment of the hand-in. The end, 16:30:00, is S8, which
        // the matrix skips for its method 5 but which still counts for the period.
        QCOMPARE(sheet.label(QStringLiteral("qrlbCZRQ00")), QStringLiteral("20000106 08:00:00至20000106 16:30:00"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbPJH000")), QStringLiteral("900004"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbJKDNO0")), QStringLiteral("NO: 7"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbZBSJ00")), QStringLiteral("2000年01月06日 17:30:00"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbSFY000")), QStringLiteral("邹平"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbCZY000")), QStringLiteral("钱丽华"));
        QCOMPARE(sheet.records().size(), 2);
        // The second record, XH0000 2: the name of the receipts, the first and last number, and
        // how many were voided.
        QCOMPARE(sheet.records().at(1).mid(0, 4), (QStringList{"住院结算发票", "S5", "S8", "0"}));

        // The matrix: refunds cancelling the cash deposits leave their net empty; category 1 and
        // method 5 change nothing.
        QStringList matrix;
        for (const QString &name : TfrmZYSF_PrintJKDSheet::MatrixLabels)
            matrix << name + u'=' + sheet.label(name);
        // Deposits: S1 gives cash 1000.10, S3 and S4 give transfers 300.00 + 0.05 = 300.05, and S2
        // refunds the cash. Payments: S5 gives cash 88.88 and S6 a transfer refund of -8.88. S9
        // repeats 88.88 but is voided, otherwise the cash would read 177.76.
        QCOMPARE(matrix, (QStringList{"qbXJ_YS=1000.10", "qbZZ_YS=300.05", "qrXJ_YT=-1000.10", "qrZZ_YT=0",
                                      "qbXJ_YH=", "qrZZ_YH=300.05", "qbXJ_XS=88.88", "qbZZ_XS=0", "qrXJ_XT=0",
                                      "qrZZ_XT=-8.88", "qrXJ_XH=88.88", "qrZZ_XH=-8.88"}));
        // Each amount joins the net of deposits and payments: cash 0 + 88.88 = 88.88, transfers
        // 300.05 − 8.88 = 291.17.
        QCOMPARE(sheet.label(QStringLiteral("qrlbXJJE00")), QStringLiteral("捌拾捌元捌角捌分(￥88.88)"));
        QCOMPARE(sheet.label(QStringLiteral("qrlbZZJE00")), QStringLiteral("贰佰玖拾壹元壹角柒分(￥291.17)"));

        // 21 items: 19 of their own, the rest as "其它" in the last slot.
        QCOMPARE(sheet.label(QStringLiteral("qrlb_FP1")), QStringLiteral("项目01"));
        QCOMPARE(AmountCents(sheet.label(QStringLiteral("qrlb_VU1"))), qint64(100));
        QCOMPARE(sheet.label(QStringLiteral("qrlb_FP19")), QStringLiteral("项目19"));
        QCOMPARE(sheet.label(QStringLiteral("qrlb_FP20")), QStringLiteral("其它"));
        // Items 20 and 21 together: 20 + 21 = 41.00. The row 预交金冲抵 with BZ0000 '0' is not an item
        // of the sheet; counted in, it would make this 1041.00.
        QCOMPARE(sheet.label(QStringLiteral("qrlb_VU20")), QStringLiteral("41.00"));

        // The page: 205 × 131 mm, every label where a reader finds it.
        const PageDocument doc = sheet.layout();
        // The paper size is in tenths of a millimetre.
        QCOMPARE(doc.paperSize(), QSize(2050, 1310));
        QCOMPARE(doc.pageCount(), 1);
        const QStringList texts = doc.pageTexts(0);
        for (const char *t : {"青岚一院收费员日报表(住院)", "收款时间:", "票据类别名称", "统筹基金", "56.78", "项目19",
                                 "其它", "41.00", "预交金收入", "现金收入", "应收小计", "-1000.10",
                                 "贰佰玖拾壹元壹角柒分(￥291.17)", "邹平", "钱丽华", "2000年01月06日 17:30:00", "NO: 7"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // Item 20 went into "其它", so its own name must not be printed as well.
        QVERIFY(!texts.contains(QStringLiteral("项目20")));
    }

    void sheetWithoutCash()
    {
        TfrmZYSF_PrintJKDSheet sheet;
        // Hand-in 900005 has a payment and an item but no ZY_JKB000 row. Fill still succeeds, and
        // the transfer amount cannot come from a hand-in record.
        QVERIFY(ReadGuarded(QString(), [&](TfrmDB &db) { sheet.Fill(db, QStringLiteral("900005"), QString()); }));
        // No cash leaves the line blank instead of a zero in capitals. The transfer below, a whole
        // 50.00, ends in 整 as it has no smaller units to spell out.
        QVERIFY(sheet.label(QStringLiteral("qrlbXJJE00")).isEmpty());
        QCOMPARE(sheet.label(QStringLiteral("qrlbZZJE00")), QStringLiteral("伍拾元整(￥50.00)"));
        QCOMPARE(sheet.label(QStringLiteral("qrlb_FP1")), QStringLiteral("西药费"));
        QVERIFY(sheet.label(QStringLiteral("qrlb_FP2")).isEmpty());
    }

    // The inpatient list's detail button shows the current hand-in's sheet; it prints to PDF.
    void sheetPrintsFromTheList()
    {
        QVERIFY(period(kSheetDay));
        Tfrm_jkmx list;
        list.show();
        // All of S1 to S9, including the voided S9 and the two the matrix skips: the list shows
        // payments, while the matrix selects among them.
        QCOMPARE(list.list()->rowCount(), 9);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPrinter *previous = setPreviewPrinter(&printer);
        QStringList shown;
        bool printed = false;
        {
            // Installed before the click, because the preview is handled inside that click. The
            // QVERIFY in the lambda leaves only the lambda; printed then stays false and the check
            // after the block fails the test too.
            DriverScope driver([&](QDialog &dialog) {
                auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&dialog);
                QVERIFY(preview);
                // Copied while the preview exists; the dialog is not available once the click has
                // returned.
                shown = preview->document().pageTexts(0);
                printed = preview->printPages(1, preview->document().pageCount());
            });
            QTest::mouseClick(list.detailButton(), Qt::LeftButton);
        }
        // Put back before the next check, since a failing QVERIFY returns at once and would leave
        // the preview pointing at a printer that dies with this function.
        setPreviewPrinter(previous);
        QVERIFY(printed);
        QVERIFY(shown.contains(QStringLiteral("查询浏览")));
        QVERIFY(shown.contains(QStringLiteral("900004")));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Matches a page object but not the page tree, whose type "/Pages" goes on with a letter.
        // fromLatin1 turns each byte into one character, so the binary parts of the file do not
        // disturb the search.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        QCOMPARE(int(QString::fromLatin1(pdf.readAll()).count(page)), 1);
    }
};

QV_TEST(TestPaymentSection);
#include "tst_payment_section.moc"
