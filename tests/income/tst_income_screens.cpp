// The income screens on the demo hospital: the hospital income statistics with its caption
// rules and range check, the doctor workload with its group selection, and the charge-item
// summary by price. Figures are counted here straight from the charge lines; what a run leaves
// in the shared tables is checked from a second connection.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <memory>

#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "data/exact_number.h"
#include "income/charge_item_summary_form.h"
#include "income/daily_fee_report_form.h"
#include "income/doctor_workload_form.h"
#include "income/hospital_income_form.h"
#include "income/result_number_run.h"
#include "platform/date_formats.h"
#include "reporting/grid_printer.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

using qvtest::inSchema;

namespace {

// The column of a field, by name without regard to case; -1 when none.
int columnOf(const DataGrid *grid, const QString &field) { return grid->findColumn(field); }

// A grid's figure as an exact number; 0 for an empty cell.
ExactNumber figure(const DataGrid *grid, int row, const QString &field)
{
    // An empty cell and a stored zero both come out as 0 here, so the tests that must tell them
    // apart ask isNull() on the grid's own value instead.
    return ExactNumber::fromVariant(grid->value(row, columnOf(grid, field))).value_or(ExactNumber());
}

// The same reading for a value fetched by SQL: a NULL sum counts as 0, which keeps the additions
// and comparisons below free of special cases.
ExactNumber number(const QVariant &value) { return ExactNumber::fromVariant(value).value_or(ExactNumber()); }

// Sends a real press and release to the middle of the widget, so the widget has to be shown and
// laid out first; open() sees to that.
void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

}  // namespace

// Each test drives a real screen through its named controls and compares its grids with figures
// fetched over the administrator's connection. A test that changes tables or functions hands
// m_fx.addUndo() the statements that reverse the change, right after making it; a new test that
// alters the schema has to do the same, since the tests share one database.
class TestIncomeScreens : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // Kept as yyyyMMdd text because it goes into SQL literals as it is; the tests turn it into a
    // QDate with kYmd for the date controls.
    QString m_day;  // a day with charges, two days back

    // Administrator statements name the schema's objects "qvs.".
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    // Returns false when the statement fails. The callers wrap it in QVERIFY, so a test stops
    // there rather than running on half-prepared data.
    bool adminExec(const QString &sql) { return m_fx.admin(inSchema(sql)); }
    // Result rows committed in the shared table, seen from the administrator's connection.
    int committedResultRows(const QString &where = QStringLiteral("true")) const
    {
        // The condition is appended as it stands, so it must be a complete SQL expression; the
        // default "true" counts the whole table.
        return admin(QStringLiteral("SELECT count(*) FROM qvs.BM_YYSFTJ WHERE ") + where).toInt();
    }

    // The screen has no parent and belongs to the caller. Tests either delete it, hold it in a
    // unique_ptr, or close it and watch a QPointer when the screen's own deletion is what they
    // check.
    template <typename Screen>
    Screen *open()
    {
        auto *screen = new Screen;
        screen->show();  // the first show fills the lists
        // Clicks land where the laid-out window puts the controls.
        screen->activateWindow();
        // QVERIFY leaves a function with a plain return, which one that returns a pointer cannot
        // use, so a window that fails to become active is only reported as a warning.
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("the screen was not shown");
        return screen;
    }

    // Replaces SP_ZH_GZLTJ0 by a stand-in that records its inputs and calls the real one.
    void spyOnWorkloadProcedure()
    {
        QVERIFY(adminExec(QStringLiteral(
            "CREATE TABLE qvs.qv_workload_calls (n serial, tjlb text, yslb text, ysbh text, mzzy text, tjid text);"
            "GRANT ALL ON qvs.qv_workload_calls TO PUBLIC; GRANT ALL ON SEQUENCE qvs.qv_workload_calls_n_seq TO PUBLIC;"
            "ALTER FUNCTION qvs.SP_ZH_GZLTJ0(text, text, text, text, text, text, text, text, text) RENAME TO qv_gzltj0_real;"
            "CREATE FUNCTION qvs.SP_ZH_GZLTJ0(AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text,"
            " AS_TJLB00 text, AS_YSLB00 text, AS_YSBH00 text, AS_MZZY00 text, AS_TJID00 text,"
            " OUT AD_ID0000 numeric, OUT AS_YHMSG0 text, OUT AS_SYSMSG text) LANGUAGE plpgsql AS $$"
            " BEGIN INSERT INTO qvs.qv_workload_calls (tjlb, yslb, ysbh, mzzy, tjid)"
            "   VALUES (AS_TJLB00, AS_YSLB00, AS_YSBH00, AS_MZZY00, AS_TJID00);"
            " SELECT * INTO AD_ID0000, AS_YHMSG0, AS_SYSMSG FROM qvs.qv_gzltj0_real(AS_KSRQ00, AS_KSSJ00, AS_JSRQ00,"
            "   AS_JSSJ00, AS_TJLB00, AS_YSLB00, AS_YSBH00, AS_MZZY00, AS_TJID00); END $$;")));
        m_fx.addUndo(inSchema(QStringLiteral(
            "DROP FUNCTION qvs.SP_ZH_GZLTJ0(text, text, text, text, text, text, text, text, text);"
            "ALTER FUNCTION qvs.qv_gzltj0_real(text, text, text, text, text, text, text, text, text) RENAME TO SP_ZH_GZLTJ0;"
            "DROP TABLE qvs.qv_workload_calls;")));
    }
    // The highest n is the latest call. The column name is put into the statement as text, so it
    // must be one of the columns of qv_workload_calls.
    QString lastWorkloadInput(const QString &column) const
    {
        return admin(QStringLiteral("SELECT %1 FROM qvs.qv_workload_calls ORDER BY n DESC LIMIT 1").arg(column)).toString();
    }

    // The workload screen set to one whole day, ordering doctors, both patient kinds.
    TfrmZH_GZLTJ0 *openWorkload(const QString &day)
    {
        // Only the dates and the end time are set; everything else stays as the screen opens. Both
        // dates are the same day, and the end time of 23:59:59 takes in its last second, which the
        // comparison with the day's charge lines depends on.
        auto *screen = open<TfrmZH_GZLTJ0>();
        const QDate d = QDate::fromString(day, kYmd);
        screen->control<QDateEdit>(QStringLiteral("StartDate"))->setDate(d);
        screen->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(d);
        screen->control<QTimeEdit>(QStringLiteral("EndTime"))->setTime(QTime(23, 59, 59));
        return screen;
    }

    // The four screens, by number: 0 hospital income, 1 daily fee report, 2 doctor workload,
    // 3 charge-item summary.
    static void addScreenRows()
    {
        // The numbers must agree with the switch in newScreen(), and fitsTheWorkAreaOf1024x768()
        // also relies on 3 being the charge-item summary.
        QTest::addColumn<int>("screen");
        QTest::newRow("hospital income") << 0;
        QTest::newRow("daily fee report") << 1;
        QTest::newRow("doctor workload") << 2;
        QTest::newRow("charge-item summary") << 3;
    }
    // Returns the screen unshown and without a parent, so that the caller decides whether it is
    // shown by itself or placed in a work area. Any number other than 0 to 2 gives the charge-item
    // summary.
    static QWidget *newScreen(int screen)
    {
        switch (screen) {
        case 0:
            return new Tfrm_sltj;
        case 1:
            return new Tfrm_sltj_hz;
        case 2:
            return new TfrmZH_GZLTJ0;
        default:
            return new TfrmZH_SFXMHZ;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture has to be up before today() is asked for the date on the next line.
        QV_VERIFY_OK(m_fx.setUp());
        m_day = m_fx.today().addDays(-2).toString(kYmd);
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- caption rules ---------------------------------------------------------------------
    void itemCaptions_data()
    {
        // A caption is looked up by the two digits that end the field name: SFXM07 finds the entry
        // "07", while a dictionary that holds only "08" gives an empty caption. Number 80 is the
        // exception on the accounting side, where it is "其它" whether or not the dictionary has an
        // entry for it.
        QTest::addColumn<bool>("accounting");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("dictionaryNumber");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invoice item with a row") << false << "SFXM07" << "07" << "名称";
        QTest::newRow("invoice item without a row") << false << "SFXM07" << "08" << "";
        QTest::newRow("invoice 80 is an item like any") << false << "SFXM80" << "80" << "名称";
        // The lower-case field name makes sure that the lookup does not depend on case.
        QTest::newRow("accounting item with a row") << true << "sfxm12" << "12" << "名称";
        QTest::newRow("accounting item without a row") << true << "SFXM12" << "13" << "";
        // The only entry is "01", so the expected caption cannot have come from the dictionary.
        QTest::newRow("accounting 80 without a row") << true << "SFXM80" << "01" << "其它";
        QTest::newRow("accounting 80 with a row") << true << "SFXM80" << "80" << "其它";
    }
    void itemCaptions()
    {
        QFETCH(bool, accounting);
        QFETCH(QString, field);
        QFETCH(QString, dictionaryNumber);
        QFETCH(QString, expected);
        // The dictionary has a single entry, so a caption that is not empty either matches that
        // entry or is the fixed one for accounting item 80.
        const ItemDictionary items{{dictionaryNumber, QStringLiteral("名称")}};
        QVERIFY(IsItemColumn(field));
        QCOMPARE(accounting ? AccountingItemCaption(field, items) : InvoiceItemCaption(field, items), expected);
    }

    // --- hospital income statistics ----------------------------------------------------------
    void incomeColumnsFollowTheDictionary_data()
    {
        QTest::addColumn<bool>("accounting");
        QTest::newRow("invoice items") << false;
        QTest::newRow("accounting items") << true;
    }
    void incomeColumnsFollowTheDictionary()
    {
        QFETCH(bool, accounting);
        MessageRecorder messages;
        QPointer<Tfrm_sltj> screen = open<Tfrm_sltj>();
        const QDate day = QDate::fromString(m_day, kYmd);
        screen->control<QDateEdit>(QStringLiteral("edFromDate"))->setDate(day);
        screen->control<QDateEdit>(QStringLiteral("edToDate"))->setDate(day);
        // The radio button decides which of the two dictionaries names the columns; it has to be
        // clicked before the query runs.
        click(screen->control<QRadioButton>(accounting ? QStringLiteral("ckHSXM") : QStringLiteral("ckFPXM")));
        click(screen->control<QPushButton>(QStringLiteral("BtnQuery")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *grid = screen->grid();
        // The first row is the total, so more than one row means that at least one department line
        // came with it.
        QVERIFY(grid->rowCount() > 1);
        QCOMPARE(grid->frozenColumns(), 2);
        // The whole dictionary is fetched as one value, in the form "01=name,02=name", because
        // admin() returns a single value. It is taken apart again into the names below.
        const QString dictionary = accounting
            ? QStringLiteral("SELECT string_agg(XSXLH0 || '=' || HSXMMC, ',' ORDER BY XSXLH0) FROM qvs.bm_yyhsxm WHERE XSXLH0 IS NOT NULL")
            : QStringLiteral("SELECT string_agg(BH0000 || '=' || XMMC00, ',' ORDER BY BH0000) FROM qvs.BM_FPXM00");
        QHash<QString, QString> names;
        // The first "=" divides number from name; everything after it belongs to the name, so a
        // name that itself contains "=" stays whole.
        for (const QString &entry : admin(dictionary).toString().split(u','))
            names.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        // Accounting items run to 98 and not 99, because SFXM99 holds the registrations and is
        // checked by itself below. The number is padded to two digits, so 7 becomes "07" and the
        // column SFXM07.
        for (int k = 1; k <= (accounting ? 98 : 30); ++k) {
            const QString digits = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            const int c = columnOf(grid, QStringLiteral("SFXM") + digits);
            QVERIFY2(c >= 0, qPrintable(digits));
            const QString expected = accounting && k == 80 ? QStringLiteral("其它") : names.value(digits);
            // Checked in both directions: a column with a name must be visible, and one without a
            // name must exist but stay hidden.
            QVERIFY2(grid->isColumnVisible(c) == !expected.isEmpty(), qPrintable(digits + u' ' + grid->title(c)));
            if (!expected.isEmpty())
                QCOMPARE(grid->title(c), expected);
        }
        const int registrations = columnOf(grid, QStringLiteral("SFXM99"));
        QVERIFY(grid->isColumnVisible(registrations));
        QCOMPARE(grid->title(registrations), QStringLiteral("挂号人次"));
        // These fields may be missing from the grid altogether or be present and hidden; both
        // pass, as long as the user does not see them.
        for (const QString &hidden : {QStringLiteral("ID0000"), QStringLiteral("BMBH00"), QStringLiteral("YPHJ00")})
            QVERIFY(columnOf(grid, hidden) < 0 || !grid->isColumnVisible(columnOf(grid, hidden)));

        // The total row comes first and holds every charge line of the day.
        QCOMPARE(grid->value(0, columnOf(grid, QStringLiteral("BMMC01"))).toString(),
                 accounting ? QStringLiteral(" 合 计") : QStringLiteral(" 总 计"));
        // Each sum has its own coalesce, because a NULL from one table without lines that day
        // would make the whole addition NULL and lose the other table's amount.
        const QVariant lines = admin(QStringLiteral(
            "SELECT (SELECT coalesce(sum(HJJE00), 0) FROM qvs.SF_FYMX00 WHERE CZRQ00 = '%1')"
            " + (SELECT coalesce(sum(HJJE00), 0) FROM qvs.ZY_FYMX00 WHERE CZRQ00 = '%1')").arg(m_day));
        QCOMPARE(figure(grid, 0, QStringLiteral("XMHJ00")).toString(), number(lines).toString());
        delete screen;
    }

    // In the main window's work area on a 1024×768 screen (the screen less the frame, menus,
    // tool bar and status bar) every control of the maximised screen lies inside it; the
    // charge-item summary is a window of its own and fits the screen.
    void fitsTheWorkAreaOf1024x768_data()
    {
        addScreenRows();
    }
    void fitsTheWorkAreaOf1024x768()
    {
        QFETCH(int, screen);
        if (screen == 3) {
            // The unique_ptr frees the window even when one of the checks below leaves the
            // function early.
            std::unique_ptr<TfrmZH_SFXMHZ> window(open<TfrmZH_SFXMHZ>());
            // The two modes show different controls, so size and clipping are checked once after
            // switching to each of them.
            for (QRadioButton *mode : {window->control<QRadioButton>(QStringLiteral("RadioButton1")),
                                       window->control<QRadioButton>(QStringLiteral("RadioButton2"))}) {
                click(mode);
                // Lets the pending layout and resize events run, so that the sizes measured next
                // belong to the mode just chosen.
                QCoreApplication::processEvents();
                // frameGeometry() includes the title bar and borders, which take up screen space
                // too; the bare window size would pass windows that do not fit.
                QVERIFY2(window->frameGeometry().width() <= 1024 && window->frameGeometry().height() <= 768,
                         qPrintable(QStringLiteral("%1x%2").arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
                const QStringList cut = qvtest::cutOffControls(window.get());
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
            }
            return;
        }
        const QStringList cut = qvtest::cutOffInWorkArea(newScreen(screen));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // Escape closes each screen on the press, whichever control has the focus.
    void escapeClosesOnThePress_data()
    {
        addScreenRows();
    }
    void escapeClosesOnThePress()
    {
        QFETCH(int, screen);
        // The screen may delete itself when it closes. The QPointer then turns null, so the wait
        // below and the final delete stay valid in either case.
        QPointer<QWidget> form = newScreen(screen);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QDateEdit *date = form->findChildren<QDateEdit *>().value(0);
        QVERIFY(date);
        // A date field handles keys itself, which makes it a good place to see whether Escape
        // still reaches the screen.
        date->setFocus();
        QVERIFY(date->hasFocus());
        // Only the press is sent and no release follows, so a screen that waited for the release
        // would stay open and fail the test.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
        // Retried because closing may finish only in the event loop; a deleted screen and a hidden
        // one both count as closed.
        QTRY_VERIFY(!form || !form->isVisible());
        delete form;
    }

    // "门 诊" with a blank inside looks like an entry of the list but is none. The query must stop
    // at the message, before it fills the grid or writes result rows to the shared table.
    void rangeTypedWithABlankIsRefused()
    {
        MessageRecorder messages;
        auto *screen = open<Tfrm_sltj_hz>();
        // Counted before the query, so that rows already in the table do not disturb the
        // comparison at the end.
        const int before = committedResultRows();
        QComboBox *range = screen->control<QComboBox>(QStringLiteral("edCXFW00"));
        range->lineEdit()->selectAll();
        // Chinese characters have no key code of their own, so each is sent as a key event that
        // carries its text. Since the old text is selected, the first one replaces it.
        for (const QString &typed : {QStringLiteral("门"), QStringLiteral(" "), QStringLiteral("诊")})
            QTest::sendKeyEvent(QTest::Click, range->lineEdit(), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(range->currentText(), QStringLiteral("门 诊"));
        click(screen->control<QPushButton>(QStringLiteral("BtnQuery")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("查询范围有误！"));
        QCOMPARE(messages.last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.last().icon, QMessageBox::Question);
        // An editable combo box passes the focus to its line edit, so either of the two may report
        // it.
        QVERIFY(range->hasFocus() || range->lineEdit()->hasFocus());
        QCOMPARE(screen->grid()->rowCount(), 0);
        QCOMPARE(committedResultRows(), before);
        delete screen;
    }

    // Only the two listed texts and the empty one have a code. Any other text gives an empty code
    // rather than "0", so that typed text such as "结算" is not taken for "no restriction chosen".
    void settlementCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty item") << "" << "0";
        QTest::newRow("settled") << "已结算" << "1";
        QTest::newRow("unsettled") << "未结算" << "2";
        QTest::newRow("typed") << "结算" << "";
    }
    void settlementCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(Tfrm_sltj_hz::SettlementCode(text), code);
    }

    // The drug ratio shows as the number's own text with "%", and sorts, prints and exports as
    // a number: 9.5% comes before 10.25% and 100%.
    void drugRatioIsANumber()
    {
        const QString inputs = QStringLiteral(
            "AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text, AS_KSMC00 text, AS_SFYB00 text,"
            " AS_TJLB00 text, AS_FYFSLB text, AS_YBMC00 text, AS_YYID00 text, as_MZZYBZ text, as_SFJS00 text");
        QVERIFY(adminExec(QStringLiteral(
            "INSERT INTO qvs.BM_YYSFTJ (ID0000, BMMC00, XMHJ00, SFXM99) VALUES (-55, '20000101', 100, 100),"
            " (-55, '20000102', 400, -8), (-55, '20000103', 200, 19), (-55, '20000104', 400, 41), (-55, '20000105', 0, 0);"
            "ALTER FUNCTION qvs.SP_ZH_QYSLTJ_PJHZ00(%1) RENAME TO qv_pjhz00_real;"
            "CREATE FUNCTION qvs.SP_ZH_QYSLTJ_PJHZ00(%1, OUT AD_ID0000 numeric, OUT AS_YHMSG0 text, OUT AS_SYSMSG text)"
            " LANGUAGE sql AS $$ SELECT -55::numeric, ''::text, ''::text $$;").arg(inputs)));
        m_fx.addUndo(inSchema(QStringLiteral(
            "DROP FUNCTION qvs.SP_ZH_QYSLTJ_PJHZ00(%1); ALTER FUNCTION qvs.qv_pjhz00_real(%1) RENAME TO SP_ZH_QYSLTJ_PJHZ00;"
            "DELETE FROM qvs.BM_YYSFTJ WHERE ID0000 = -55;").arg(inputs)));
        MessageRecorder messages;
        std::unique_ptr<Tfrm_sltj_hz> screen(open<Tfrm_sltj_hz>());
        click(screen->control<QRadioButton>(QStringLiteral("ckFPXM")));
        click(screen->control<QPushButton>(QStringLiteral("BtnQuery")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        DataGrid *grid = screen->grid();
        const int ratio = columnOf(grid, QStringLiteral("YPBL00"));
        QVERIFY(ratio >= 0);
        // Sorts upwards by the ratio. The rows were inserted in a different order, so the sequence
        // checked below can only come from the sorting.
        grid->toggleSortMarker(ratio, false);
        const GridPrintSource source = grid->printSource();
        // Print columns are matched by the grid column they stand for, because their position in
        // the print source need not be the same.
        const auto printed = std::find_if(source.columns.cbegin(), source.columns.cend(),
                                          [ratio](const GridPrintColumn &c) { return c.modelColumn == ratio; });
        QVERIFY(printed != source.columns.cend());
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r) {
            shown << gridCellText(source, r, *printed);
            // The export cell has to be marked as a number although the text shown for it ends in
            // "%".
            QVERIFY(gridSheetCell(source, r, *printed).isNumber);
        }
        // Sorted as text, "10.25%" and "100%" would both come before "9.5%", so this order proves
        // that the values are compared as numbers.
        QCOMPARE(shown, (QStringList{"-2%", "0%", "9.5%", "10.25%", "100%"}));
        QVERIFY(grid->model()->alignmentOf(ratio).testFlag(Qt::AlignRight));
    }

    // A newer run takes the rows of the result it replaces along; closing takes the last.
    void resultsDoNotPileUp()
    {
        MessageRecorder messages;
        QPointer<Tfrm_sltj_hz> screen = open<Tfrm_sltj_hz>();
        const QDate day = QDate::fromString(m_day, kYmd);
        // Three days back up to the day itself makes four days, hence the five rows expected below
        // with the total.
        screen->control<QDateEdit>(QStringLiteral("edFromDate"))->setDate(day.addDays(-3));
        screen->control<QDateEdit>(QStringLiteral("edToDate"))->setDate(day);
        QPushButton *query = screen->control<QPushButton>(QStringLiteral("BtnQuery"));
        click(query);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Read now, because the next query gives the run a new number and the old one is needed to
        // look for leftover rows.
        const qint64 first = screen->run().resultNumber();
        QVERIFY(first > 0);
        QVERIFY(committedResultRows(QStringLiteral("ID0000 = %1").arg(first)) > 0);
        // Four days and the total row.
        QCOMPARE(screen->grid()->rowCount(), 5);
        click(screen->control<QCheckBox>(QStringLiteral("CheckBox1")));
        click(query);
        const qint64 second = screen->run().resultNumber();
        QVERIFY(second > first);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The first result's rows must be gone while the second's are there, so a run removes only
        // what it replaces.
        QCOMPARE(committedResultRows(QStringLiteral("ID0000 = %1").arg(first)), 0);
        QVERIFY(committedResultRows(QStringLiteral("ID0000 = %1").arg(second)) > 0);
        screen->close();
        // The QPointer turns null once the closed screen has been deleted. Rows are counted only
        // after that, since the clean-up belongs to the closing.
        QTRY_VERIFY(!screen);
        QCOMPARE(committedResultRows(QStringLiteral("ID0000 IN (%1, %2)").arg(first).arg(second)), 0);
    }

    // --- doctor workload -----------------------------------------------------------------------
    void workloadWithoutClassIsRefused()
    {
        MessageRecorder messages;
        spyOnWorkloadProcedure();
        auto *screen = openWorkload(m_day);
        // Index -1 leaves the combo box without a choice, which is the state the message is about.
        screen->control<TExpandComboBox>(QStringLiteral("CmbTJLB"))->setCurrentIndex(-1);
        click(screen->control<QPushButton>(QStringLiteral("Btn1")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择统计类别!")});
        // An empty call table shows that the screen refused before it reached the procedure.
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.qv_workload_calls")).toInt(), 0);
        delete screen;
    }

    // With nothing checked, CheckedGroups() is empty, the procedure receives "-1" in place of a
    // selection number, and no selection row is written.
    void noCheckedGroupSendsMinusOne()
    {
        MessageRecorder messages;
        spyOnWorkloadProcedure();
        const int selections = admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YSZTJB")).toInt();
        auto *screen = openWorkload(m_day);
        QVERIFY(screen->groupList()->rowCount() > 0);
        QCOMPARE(screen->CheckedGroups(), QString());
        // Neither patient kind counts as both.
        click(screen->control<QCheckBox>(QStringLiteral("ChBMZ")));
        click(screen->control<QCheckBox>(QStringLiteral("ChBZY")));
        click(screen->control<QPushButton>(QStringLiteral("Btn1")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(lastWorkloadInput(QStringLiteral("tjid")), QStringLiteral("-1"));
        QCOMPARE(lastWorkloadInput(QStringLiteral("mzzy")), QStringLiteral("0"));
        QCOMPARE(lastWorkloadInput(QStringLiteral("ysbh")), QStringLiteral("-1"));
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YSZTJB")).toInt(), selections);
        delete screen;
    }

    // The checked groups reach the selection row bound, quote and all; the row, the result and
    // its column map go when the screen closes.
    void checkedGroupsAreStoredUntilClose()
    {
        MessageRecorder messages;
        spyOnWorkloadProcedure();
        // The doubled quote is SQL for a single one, so the group's code is Q'1. It would break a
        // statement that had the code pasted in as text, and it must arrive in the selection row
        // unchanged.
        QVERIFY(adminExec(QStringLiteral("INSERT INTO qvs.BM_TYZD00 (ZDMC00, BH0000, MC0000, YXBZ00, XSXH00)"
                                          " VALUES ('院内工作分组', 'Q''1', '引号组', '1', 0)")));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BM_TYZD00 WHERE BH0000 = 'Q''1'")));
        QPointer<TfrmZH_GZLTJ0> screen = openWorkload(m_day);
        QTableWidget *groups = screen->groupList();
        // Column 0 carries the check box and column 1 the name. The groups are found by name, so
        // the test does not depend on their rows.
        for (int row = 0; row < groups->rowCount(); ++row) {
            const QString name = groups->item(row, 1)->text();
            if (name == u"引号组" || name == u"内科医生组")
                groups->item(row, 0)->setCheckState(Qt::Checked);
        }
        // The result holds the codes and not the names, joined by commas.
        QCOMPARE(screen->CheckedGroups(), QStringLiteral("Q'1,01"));
        click(screen->control<QPushButton>(QStringLiteral("Btn1")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QString tjid = lastWorkloadInput(QStringLiteral("tjid"));
        // A positive number means that a selection row was stored; without checked groups the same
        // input would be "-1".
        QVERIFY(tjid.toLongLong() > 0);
        QCOMPARE(admin(QStringLiteral("SELECT YSZBH0 FROM qvs.ZH_YSZTJB WHERE TJID00 = %1").arg(tjid)).toString(),
                 QStringLiteral("Q'1,01"));
        // Taken while the screen is still open, because the run can no longer be asked once the
        // screen has been deleted.
        const qint64 number = screen->run().resultNumber();
        QVERIFY(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_GHKSTJ_KSDY00 WHERE ID0000 = %1").arg(number)).toInt() > 0);
        screen->close();
        QTRY_VERIFY(!screen);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.ZH_YSZTJB WHERE TJID00 = %1").arg(tjid)).toInt(), 0);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BM_GHKSTJ_KSDY00 WHERE ID0000 = %1").arg(number)).toInt(), 0);
        QCOMPARE(committedResultRows(QStringLiteral("ID0000 = %1").arg(number)), 0);
    }

    void workloadPerDoctorEqualsTheLines()
    {
        MessageRecorder messages;
        auto *screen = openWorkload(m_day);
        click(screen->control<QPushButton>(QStringLiteral("Btn1")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const DataGrid *grid = screen->grid();
        QCOMPARE(grid->title(columnOf(grid, QStringLiteral("YSXM00"))), QStringLiteral("医生姓名"));
        QCOMPARE(grid->title(columnOf(grid, QStringLiteral("XMHJ00"))), QStringLiteral("合 计"));
        QCOMPARE(grid->column(columnOf(grid, QStringLiteral("XMHJ00"))).displayFormat, QStringLiteral("#,###0.00"));

        // Every line of the day by its ordering doctor, counted here; lines of no known doctor
        // make the rest row.
        const QVariantList counted = m_fx.db().adminRows(inSchema(QStringLiteral(
            "SELECT coalesce(e.ZWXM00, '其 它') AS name, sum(l.HJJE00)::text AS total FROM ("
            " SELECT KDYS00, HJJE00 FROM qvs.SF_FYMX00 WHERE CZRQ00 = '%1'"
            " UNION ALL SELECT KDYS00, HJJE00 FROM qvs.ZY_FYMX00 WHERE CZRQ00 = '%1') l"
            " LEFT JOIN qvs.BM_YGBM00 e ON e.YGBH00 = l.KDYS00 GROUP BY e.YGBH00, e.ZWXM00").arg(m_day)));
        QVERIFY(counted.size() > 1);
        // Each doctor becomes one text such as "name=total", so names and amounts are compared
        // together in a single list.
        QStringList expected;
        ExactNumber all;
        for (const QVariant &row : counted) {
            const QVariantMap m = row.toMap();
            const ExactNumber total = number(m.value(QStringLiteral("total")));
            expected << m.value(QStringLiteral("name")).toString() + u'=' + total.toString();
            all += total;
        }
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString name = grid->value(r, columnOf(grid, QStringLiteral("YSXM00"))).toString();
            const ExactNumber total = figure(grid, r, QStringLiteral("XMHJ00"));
            // The total row is no doctor: it is checked against the sum of all counted lines and
            // kept out of the list.
            if (name == u"总 计")
                QCOMPARE(total.toString(), all.toString());
            else
                shown << name + u'=' + total.toString();
        }
        // Both lists are sorted because the order of the doctors is not what is being tested.
        expected.sort();
        shown.sort();
        QCOMPARE(shown, expected);
        delete screen;
    }

    // --- charge-item summary --------------------------------------------------------------------
    void summaryBeforeChoosingIsEmpty()
    {
        // The screen opens in treatment mode, where InputEditBDE3 is the visible picker. Asking
        // for the summary without a chosen item has to leave both grids empty.
        auto *screen = open<TfrmZH_SFXMHZ>();
        QVERIFY(screen->treatmentMode());
        QVERIFY(screen->control<QWidget>(QStringLiteral("InputEditBDE3"))->isVisible());
        QVERIFY(!screen->control<QWidget>(QStringLiteral("InputEditBDE2"))->isVisible());
        click(screen->control<QPushButton>(QStringLiteral("BtnSUM")));
        QCOMPARE(screen->treatmentSummary()->rowCount(), 0);
        QCOMPARE(screen->treatmentDetail()->rowCount(), 0);
        delete screen;
    }

    // An item billed at two prices: one summary row each; the detail follows the summary's row
    // and lists every posting of the price, also one whose doctor has no master row.
    void chargeItemByPrice()
    {
        const QString item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM WHERE FLAG00 = '1'")).toString();
        const QString name = admin(QStringLiteral("SELECT XMMC00 FROM qvs.BM_YYSFXM WHERE SFXMID = %1").arg(item)).toString();
        const QString stay = admin(QStringLiteral("SELECT min(ZYID00) FROM qvs.ZY_BRXXB0")).toString();
        const QString doctor = admin(QStringLiteral("SELECT min(YGBH00) FROM qvs.BM_YGBM00")).toString();
        // The exact row counts below hold only if the item has no other postings that day, so the
        // day lies well away from the current ones.
        const QString day = QStringLiteral("20000103");
        // At 12.3456 there are three postings from the two line tables: quantities 2, 1 and 3 make
        // 6, and the amounts 24.69, 12.35 and 37.04 make 74.08. One posting at 30 makes the second
        // price. Doctor 987654 and department 999999 stand for numbers without a master row, which
        // the detail must still list.
        QVERIFY(adminExec(QStringLiteral(
            "INSERT INTO qvs.SF_BRFY00 (DJH000, XM0000, CZRQ00, CZSJ00, HJJE00) VALUES (-901, '门诊甲', '%1', '09:00:00', 0);"
            "INSERT INTO qvs.ZY_BRFY00 (DJH000, ZYID00, CZRQ00, HJJE00) VALUES (-902, %2, '%1', 0);"
            "INSERT INTO qvs.SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00) VALUES"
            " (-901, 1, '0', %3, '%4', '次', 12.3456, 2, 24.69, '%1', 101, %5, 101, %5),"
            " (-901, 2, '0', %3, '%4', '次', 12.3456, 1, 12.35, '%1', 101, 987654, 101, 987654),"
            " (-901, 3, '0', %3, '%4', '次', 30, 1, 30, '%1', 101, %5, 101, %5);"
            "INSERT INTO qvs.ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00) VALUES"
            " (-902, 1, '0', %3, '%4', '次', 12.3456, 3, 37.04, '%1', 999999, %5, 999999, %5);")
                                   .arg(day, stay, item, name, doctor)));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.SF_FYMX00 WHERE DJH000 = -901; DELETE FROM qvs.SF_BRFY00 WHERE DJH000 = -901;"
                                    "DELETE FROM qvs.ZY_FYMX00 WHERE DJH000 = -902; DELETE FROM qvs.ZY_BRFY00 WHERE DJH000 = -902;")));

        MessageRecorder messages;
        auto *screen = open<TfrmZH_SFXMHZ>();
        // Switches from the opening treatment mode to the charge items, which have their own
        // picker and their own pair of grids.
        click(screen->control<QRadioButton>(QStringLiteral("RadioButton1")));
        QVERIFY(screen->chargeSummary()->isVisible());
        QVERIFY(!screen->treatmentSummary()->isVisible());
        const QDate d = QDate::fromString(day, kYmd);
        screen->control<QDateEdit>(QStringLiteral("dtpQSRQ"))->setDate(d);
        screen->control<QDateEdit>(QStringLiteral("dtpJSRQ"))->setDate(d);
        // The picker holds a chosen row; Enter takes its item.
        auto *picker = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDE2"));
        picker->setText(name);
        // The values are the name and then the item's number, as if a row of the list had been
        // chosen; Return then makes the screen take the number as its charge item.
        picker->setSelectedValues({name, item});
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(screen->chargeItem(), item);
        click(screen->control<QPushButton>(QStringLiteral("BtnSUM")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const DataGrid *summary = screen->chargeSummary();
        const DataGrid *detail = screen->chargeDetail();
        QCOMPARE(summary->rowCount(), 2);
        // The lower price comes first, so row 0 is 12.3456 and row 1 is 30. The full four decimals
        // have to survive, since the price is what separates the rows.
        QCOMPARE(figure(summary, 0, QStringLiteral("XMDJ00")).toString(), QStringLiteral("12.3456"));
        QCOMPARE(figure(summary, 0, QStringLiteral("SL0000")).toString(), QStringLiteral("6.00"));
        QCOMPARE(figure(summary, 0, QStringLiteral("JE0000")).toString(), QStringLiteral("74.08"));
        QCOMPARE(figure(summary, 1, QStringLiteral("SL0000")).toString(), QStringLiteral("1.00"));
        // All three postings of the price, the unknown doctor's and department's among them.
        QCOMPARE(detail->rowCount(), 3);
        QStringList quantities;
        int unknownDoctor = 0;
        for (int r = 0; r < detail->rowCount(); ++r) {
            quantities << detail->value(r, columnOf(detail, QStringLiteral("SL0000"))).toString();
            // An unknown doctor leaves the cell empty, but the posting keeps its row; counting the
            // empty cells shows that exactly one is affected.
            unknownDoctor += detail->value(r, columnOf(detail, QStringLiteral("KDYS00"))).isNull() ? 1 : 0;
        }
        // The detail shows the quantity together with its unit, as in "2次". The texts are sorted
        // because the order of the postings is not tested.
        quantities.sort();
        QCOMPARE(quantities, (QStringList{QStringLiteral("1次"), QStringLiteral("2次"), QStringLiteral("3次")}));
        QCOMPARE(unknownDoctor, 1);

        // Moving to the other price refills the detail with its posting only.
        summary->view()->setFocus();
        // The key goes to the inner view, as it would from a user. No second click on BtnSUM
        // follows, so the detail has to refill from the row change alone.
        QTest::keyClick(summary->view(), Qt::Key_Down);
        QCOMPARE(summary->currentRow(), 1);
        QCOMPARE(detail->rowCount(), 1);
        QCOMPARE(detail->value(0, columnOf(detail, QStringLiteral("XM0000"))).toString(), QStringLiteral("门诊甲"));
        delete screen;
    }

    // Cancelled requests have count 0: their summary row has no unit price and its detail lists them.
    void treatmentRowsWithoutCount()
    {
        // The item needs both a request with count 0 and at least two different prices, otherwise
        // the test would show little. NULLIF turns a count of 0 into NULL, which avoids a division
        // by zero and keeps such rows out of the distinct prices.
        const QString item = admin(QStringLiteral(
            "SELECT ZLXMID FROM qvs.yj_yw0000 GROUP BY ZLXMID HAVING count(*) FILTER (WHERE SL0000 = 0) > 0"
            " AND count(DISTINCT ZJE000 / NULLIF(SL0000, 0)) > 1 ORDER BY count(*) DESC LIMIT 1")).toString();
        QVERIFY(!item.isEmpty());
        // The first and last dates in the table span every dated request, so the screen's range
        // leaves out none that the check below counts.
        const QString first = admin(QStringLiteral("SELECT min(ZXRQ00) FROM qvs.yj_yw0000")).toString();
        const QString last = admin(QStringLiteral("SELECT max(ZXRQ00) FROM qvs.yj_yw0000")).toString();
        const QString name = admin(QStringLiteral("SELECT ZLXMJC FROM qvs.bm_zlzd00 WHERE ZLXMID = %1").arg(item)).toString();

        MessageRecorder messages;
        auto *screen = open<TfrmZH_SFXMHZ>();
        screen->control<QDateEdit>(QStringLiteral("dtpQSRQ"))->setDate(QDate::fromString(first, kYmd));
        screen->control<QDateEdit>(QStringLiteral("dtpJSRQ"))->setDate(QDate::fromString(last, kYmd));
        auto *picker = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDE3"));
        picker->setText(name);
        picker->setSelectedValues({name, item});
        picker->setFocus();
        // This is the Enter key of the number pad; the charge-item test uses the main Return key,
        // so both are covered.
        QTest::keyClick(picker, Qt::Key_Enter);
        click(screen->control<QPushButton>(QStringLiteral("BtnSUM")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const QString range = QStringLiteral("ZLXMID = %1 AND ZXRQ00 BETWEEN '%2' AND '%3'").arg(item, first, last);
        const DataGrid *summary = screen->treatmentSummary();
        // One row is expected for each distinct price, plus a single one for all requests with
        // count 0 together. Two prices and three cancelled requests, for example, make 2 + 1 = 3
        // rows.
        QCOMPARE(summary->rowCount(),
                 admin(QStringLiteral("SELECT count(DISTINCT ZJE000 / NULLIF(SL0000, 0)) + max(CASE WHEN SL0000 = 0 THEN 1 ELSE 0 END)"
                                      " FROM qvs.yj_yw0000 WHERE ") + range).toInt());
        int priceless = -1;
        ExactNumber amount;
        for (int r = 0; r < summary->rowCount(); ++r) {
            // An empty price marks the row of the cancelled requests; figure() would read it as 0,
            // so the cell itself is asked.
            if (summary->value(r, columnOf(summary, QStringLiteral("DJ0000"))).isNull())
                priceless = r;
            amount += figure(summary, r, QStringLiteral("YSJE00"));
        }
        QVERIFY(priceless >= 0);
        // Compared by value and not as text, so a different number of trailing zeros does not
        // matter.
        QCOMPARE(amount.compare(number(admin(QStringLiteral("SELECT sum(ZJE000) FROM qvs.yj_yw0000 WHERE ") + range))), 0);

        // Making the row current is enough to refill the detail, just as the arrow key does in the
        // charge-item test.
        screen->treatmentSummary()->setCurrentCell(priceless, 0);
        const DataGrid *detail = screen->treatmentDetail();
        QCOMPARE(detail->rowCount(), admin(QStringLiteral("SELECT count(*) FROM qvs.yj_yw0000 WHERE SL0000 = 0 AND ") + range).toInt());
        for (int r = 0; r < detail->rowCount(); ++r)
            QVERIFY(figure(detail, r, QStringLiteral("SL0000")).isZero());
        delete screen;
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end, after the definition.
QV_TEST(TestIncomeScreens);
#include "tst_income_screens.moc"
