// The three audit-log viewers on the demo hospital's logs: the rows each query finds for the
// range the user gives (counted straight from the tables), the texts they show, the messages
// and buttons of an empty result, and the grid printer's report written to a PDF.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "audit_logs/fee_category_log.h"
#include "audit_logs/operation_log.h"
#include "audit_logs/statistics_log.h"
#include "kit/base_forms.h"
#include "platform/ansi_text.h"
#include "reporting/grid_printer.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/widget_fit.h"

namespace {

// Formats a date as the eight digits that the logs' date columns hold, so 7 March 2024 gives
// "20240307". At this fixed width, comparing the texts orders them like the dates, which the
// `between` conditions below rely on.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Gives `form` the focus on its control `name` and returns the widget the keys go to.
QWidget *focusOn(QWidget *form, const QString &name)
{
    // Keyboard focus takes effect only in an active window, so activation comes first. A timeout
    // logs a warning and the call goes on.
    form->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(form->window()))
        qWarning("the form's window is not active");
    // `name` must be the object name of an existing descendant, as the result is used at once.
    form->findChild<QWidget *>(name)->setFocus();
    // The widget with the focus can differ from the named control, since a composite control may
    // hand its focus to an inner editor. Keys sent to the named control itself could then miss the
    // path that real typing takes.
    return QApplication::focusWidget();
}

// What the grid printer showed for a press of a screen's print command, and its PDF.
struct PrintedReport {
    // Stays false when the press opened no modal print window. The other fields are then empty or
    // zero, so the tests check this one first.
    bool shown = false;
    QStringList topTexts;  // the sheet's first cells, one per row, down to the captions
    // Counts the whole sheet, including the title and caption rows, and is therefore larger than
    // the grid's own row count.
    int rows = 0;
    // The file's bytes, or empty when there was no file to open.
    QByteArray pdf;
};

// Runs `press`, which is expected to stay inside the print window's modal loop until that window
// closes. The work on the window is therefore queued beforehand and runs within that loop: it
// reads the sheet, writes the PDF and closes the window, after which `press` returns and the file
// can be read.
PrintedReport printedReport(const std::function<void()> &press)
{
    PrintedReport report;
    // The folder deletes itself with its contents on return, which is why the report carries the
    // PDF's bytes and not its path.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    // Must be queued before press(): no statement after that call runs while the modal window is
    // open.
    QTimer::singleShot(0, [&] {
        // The cast gives null both when no modal window is open and when it is of another class,
        // so `shown` tells the tests that the right window came up.
        auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget());
        if (!window)
            return;
        report.shown = true;
        const Sheet &sheet = window->sheet();
        report.rows = sheet.rowCount();
        // A sheet of fewer than three rows gives fewer texts. The tests read them with value(),
        // which returns an empty string past the end, so a short sheet fails a comparison instead
        // of an index check.
        for (int r = 0; r < std::min(3, sheet.rowCount()); ++r)
            report.topTexts << sheet.text(r, 0);
        {
            // The inner block ends the writer's life before the window closes, so nothing is still
            // writing when the file is read after press().
            QPdfWriter pdf(path);
            window->printTo(pdf);
        }
        // Ends the modal loop. Without it press() would not return and the test would hang.
        window->reject();
    });
    press();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        report.pdf = f.readAll();
    return report;
}

// Receives the copy-data markers as the main window does.
class MarkerReceiver : public QWidget {
public:
    QStringList texts;

protected:
    // Records a marker and consumes its event, and leaves other events to QWidget. The type is
    // compared first because only that makes the static_cast valid.
    bool event(QEvent *e) override
    {
        if (e->type() == CopyDataEvent::eventType()) {
            texts << static_cast<CopyDataEvent *>(e)->text();
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

// What every viewer's test shares: a cloned database with the director signed on, and the
// screen a test opened closed after it.
class ScreenTest : public QObject {
    Q_OBJECT
protected:
    // Set up once per test class and torn down after its last test, so the tests of a class share
    // one database. A test that inserts rows registers a matching delete with addUndo(), otherwise
    // later tests would count them too.
    qvtest::ScreenFixture m_fx;
    // Turns null by itself when a viewer is deleted on closing. The delete in cleanup() then has
    // no effect, so tests may close their screen or leave it open.
    QPointer<QWidget> m_screen;

    // The screen has no parent and belongs to this class until cleanup() deletes it. Only one is
    // tracked, so a test opens at most one. The size is set before show() so that the first layout
    // already uses it.
    template <class Screen>
    Screen *openScreen(const QSize &size)
    {
        auto *screen = new Screen;
        screen->resize(size);
        screen->show();
        m_screen = screen;
        return screen;
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    // Qt Test calls this after each data row as well, and also after a failed check. The screen is
    // deleted before the fixture's own cleanup, so no viewer is open while that runs.
    void cleanup()
    {
        delete m_screen;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }
};

// The tests open the viewer, set its filters, press Ctrl+F and compare the grid with rows counted
// directly in the database. `m_form` is the same widget as `m_screen` under its own type, and
// turns null once the viewer is gone.
class TestOperationLog : public ScreenTest {
    Q_OBJECT
    QPointer<TFrmMzSf_BrXxCzRz> m_form;

    // Has to run before the helpers below, which all go through `m_form`, apart from logRows().
    TFrmMzSf_BrXxCzRz *open()
    {
        m_form = openScreen<TFrmMzSf_BrXxCzRz>(QSize(1100, 600));
        return m_form;
    }
    // Enters the two moments just as given, without sorting them, so a reversed range reaches the
    // viewer as a user would type it.
    void setRange(const QDate &d1, const QTime &t1, const QDate &d2, const QTime &t2)
    {
        m_form->control<QDateEdit>(QStringLiteral("dtpXmTjRq1"))->setDate(d1);
        m_form->control<QTimeEdit>(QStringLiteral("dtpRq1"))->setTime(t1);
        m_form->control<QDateEdit>(QStringLiteral("dtpXmTjRq2"))->setDate(d2);
        m_form->control<QTimeEdit>(QStringLiteral("dtpRq2"))->setTime(t2);
    }
    // Sends the shortcut to the content edit on purpose: the query has to start even while a text
    // field has the focus. Focusing again leaves text typed earlier in place.
    void pressQuery() { QTest::keyClick(focusOn(m_form, QStringLiteral("edtCzNr")), Qt::Key_F, Qt::ControlModifier); }
    // Rows of the log with an operator, between two moments ("YYYYMMDDHH:MI:SS"), and `where`.
    int logRows(const QString &from, const QString &to, const QString &where = QStringLiteral("true"))
    {
        // Date and time are joined into one fixed-width text such as "2024030710:00:00", so
        // `between` orders by moment and includes both ends. The inner join drops rows whose
        // operator is not in BM_YGBM00. `where` is inserted as SQL, so it must be a complete
        // condition.
        return m_fx.dm()
            .queryValue(QStringLiteral("select count(*) from XT_XTCZRZ a join BM_YGBM00 b on b.YGBH00 = a.CZRYBM"
                                       " where a.CZRQ00 || a.CZSJ00 between '%1' and '%2' and %3")
                            .arg(from, to, where))
            .toInt();
    }
    // Finds the column by its field name, which keeps the tests independent of the column order.
    QString cell(int row, const QString &field) { return m_form->grid()->value(row, m_form->grid()->findColumn(field)).toString(); }

private Q_SLOTS:

    void rangeRunsFromTheEarlierMoment_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("as opened: yesterday 00:00:00 to today 23:59:59") << false;
        QTest::newRow("end before start") << true;
    }
    // The first case leaves the viewer's own default range untouched and so tests it. The second
    // enters the later moment first.
    void rangeRunsFromTheEarlierMoment()
    {
        QFETCH(bool, reversed);
        const QDate today = QDate::currentDate();
        open();
        // Date and time must change places together here: today 12:00 to two days ago 09:30 has to
        // become two days ago 09:30 to today 12:00. The statistics viewer differs, as its test
        // shows, and swaps the dates alone.
        if (reversed)
            setRange(today, QTime(12, 0), today.addDays(-2), QTime(9, 30));
        // Created before the key press, because a message would appear while the query is running.
        MessageRecorder messages;
        pressQuery();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        const QDateTime from = reversed ? QDateTime(today.addDays(-2), QTime(9, 30)) : QDateTime(today.addDays(-1), QTime(0, 0));
        const QDateTime to = reversed ? QDateTime(today, QTime(12, 0)) : QDateTime(today, QTime(23, 59, 59));
        QCOMPARE(m_form->rangeFrom(), from);
        QCOMPARE(m_form->rangeTo(), to);
        // The format has no separator between date and time, to match the joined columns in
        // logRows().
        const int expected = logRows(from.toString(QStringLiteral("yyyyMMddHH:mm:ss")), to.toString(QStringLiteral("yyyyMMddHH:mm:ss")));
        // Without this, an empty log would compare zero with zero and the test would pass without
        // showing anything.
        QVERIFY(expected > 0);
        QCOMPARE(m_form->grid()->rowCount(), expected);
    }

    // An apostrophe ends an SQL string literal unless it is escaped or bound. The demo log has one
    // matching entry in these days, so any other row count means the text was not searched for as
    // typed.
    void contentWithAQuoteIsFoundLiterally()
    {
        const QDate today = QDate::currentDate();
        open();
        setRange(today.addDays(-3), QTime(0, 0), today, QTime(23, 59, 59));
        QTest::keyClicks(focusOn(m_form, QStringLiteral("edtCzNr")), QStringLiteral("O'Brien"));
        pressQuery();
        QCOMPARE(m_form->grid()->rowCount(), 1);
        QCOMPARE(cell(0, QStringLiteral("CZNR00")), QStringLiteral("病人基本信息：姓名 O'Brien 改为 O'Neil"));
        QCOMPARE(cell(0, QStringLiteral("CZBMC0")), QStringLiteral("病人基本信息"));
    }

    // The screen's keys act on the press, before any release, and the focused field never sees them.
    void keysActOnThePress()
    {
        open();
        QWidget *field = focusOn(m_form, QStringLiteral("edtCzNr"));
        // Sends the press alone. The grid must be filled before the release that follows further
        // down.
        QTest::keyPress(field, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(m_form->grid()->rowCount() > 0);
        // An empty edit shows that the shortcut's letter was not typed into it.
        QCOMPARE(m_form->control<QLineEdit>(QStringLiteral("edtCzNr"))->text(), QString());
        // Goes to whichever widget has the focus by now, as the query may have moved it.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyPress(focusOn(m_form, QStringLiteral("edtCzNr")), Qt::Key_Q, Qt::ControlModifier);
        // The viewer may be deleted only after the key event has been handled, so the check keeps
        // the event loop running until the pointer is null.
        QTRY_VERIFY(!m_form);
    }

    // The characters LIKE would read as wildcards or its escape are found as typed, in rows
    // beside look-alikes that a wildcard would also find.
    void wildcardCharactersAreFoundLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        // As a wildcard pattern this would also find "费率50元调整", where nothing but "50" matches.
        QTest::newRow("percent") << "50%";
        // An unescaped underscore stands for any single character, so "代码axb" would match too.
        QTest::newRow("underscore") << "a_b";
        // The text is C:\t. Read as an escape, the backslash would vanish and leave C:t, which
        // finds "路径C:temp" and misses the row with the backslash.
        QTest::newRow("backslash") << "C:\\t";
        // Among the rows inserted below, the two paths that contain a backslash match.
        QTest::newRow("backslash alone") << "\\";
        // Read as an escape sequence this is a plain percent sign and would find "费率50%调整". Taken
        // literally, it occurs only in the last of the inserted rows.
        QTest::newRow("backslash before percent") << "\\%";
    }
    void wildcardCharactersAreFoundLiterally()
    {
        QFETCH(QString, typed);
        const QString log = qvtest::cluster().schemaUser + QStringLiteral(".XT_XTCZRZ");
        const QStringList contents{QStringLiteral("费率50%调整"), QStringLiteral("费率50元调整"), QStringLiteral("代码a_b"),
                                   QStringLiteral("代码axb"), QStringLiteral("路径C:\\temp"), QStringLiteral("路径C:temp"),
                                   QStringLiteral("路径C:\\%temp")};
        // The rows lie inside the viewer's default range, today at 10:00:00, and operator 1001 has
        // to exist for the join to keep them. The three-argument arg() fills its placeholders in
        // one pass, so percent signs inside a content are not mistaken for placeholders.
        for (const QString &c : contents) {
            QVERIFY(m_fx.admin(QStringLiteral("insert into %1 (CZTABLE, CZLX00, CZRQ00, CZSJ00, CZRYBM, CZNR00)"
                                              " values ('BM_CWJM00', 1, '%2', '10:00:00', 1001, '%3')")
                                   .arg(log, ymd(QDate::currentDate()), c)));
        }
        // arg() leaves "%%" as it is, and LIKE reads two percent signs like one. The three
        // prefixes cover the seven inserted contents.
        m_fx.addUndo(QStringLiteral("delete from %1 where CZNR00 like '费率50%%' or CZNR00 like '代码a%%' or CZNR00 like '路径C:%%'").arg(log));
        open();
        QTest::keyClicks(focusOn(m_form, QStringLiteral("edtCzNr")), typed);
        MessageRecorder messages;
        pressQuery();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QString from = ymd(QDate::currentDate().addDays(-1)) + QStringLiteral("00:00:00");
        const QString to = ymd(QDate::currentDate()) + QStringLiteral("23:59:59");
        // strpos() knows no wildcards and the typed text is bound as a parameter, so the expected
        // count does not depend on the escaping that is being tested.
        const int expected = m_fx.dm()
                                 .queryValue(QStringLiteral("select count(*) from XT_XTCZRZ a join BM_YGBM00 b on b.YGBH00 = a.CZRYBM"
                                                            " where a.CZRQ00 || a.CZSJ00 between :f and :t and strpos(a.CZNR00, :typed) > 0"),
                                             {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}, {QStringLiteral("typed"), typed}})
                                 .toInt();
        QVERIFY(expected > 0);
        QCOMPARE(m_form->grid()->rowCount(), expected);
        // The count alone could agree by chance with wrong rows, so the text of each row is
        // checked as well.
        for (int r = 0; r < expected; ++r)
            QVERIFY2(cell(r, QStringLiteral("CZNR00")).contains(typed), qPrintable(cell(r, QStringLiteral("CZNR00"))));
    }

    void tablesAndKindsShowTheirNames_data()
    {
        QTest::addColumn<QString>("table");  // choice of cbbTable
        QTest::addColumn<QString>("code");   // CZTABLE
        QTest::addColumn<QString>("kind");   // choice of cbbCzLx
        QTest::newRow("bed price table") << "床位价目表" << "BM_CWJM00" << "全部";
        QTest::newRow("card swap") << "IC卡用户信息表(换卡)" << "IC_YHXX00" << "全部";
        // An empty code means that the count has no condition on the table.
        QTest::newRow("changes of any table") << "全部" << QString() << "修改";
    }
    void tablesAndKindsShowTheirNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        const QDate today = QDate::currentDate();
        open();
        setRange(today.addDays(-3), QTime(0, 0), today, QTime(23, 59, 59));
        auto *tables = m_form->control<QComboBox>(QStringLiteral("cbbTable"));
        auto *kinds = m_form->control<QComboBox>(QStringLiteral("cbbCzLx"));
        // findText() gives -1 for a text that is not in the list, and that would clear the choice.
        // The texts in the data rows must therefore equal the list's entries exactly.
        tables->setCurrentIndex(tables->findText(table));
        kinds->setCurrentIndex(kinds->findText(kind));
        pressQuery();

        const QString from = ymd(today.addDays(-3)) + QStringLiteral("00:00:00"), to = ymd(today) + QStringLiteral("23:59:59");
        QString where = code.isEmpty() ? QStringLiteral("true") : QStringLiteral("a.CZTABLE = '%1'").arg(code);
        if (kind != u"全部")
            where += QStringLiteral(" and a.CZLX00 = %1").arg(kinds->currentIndex() - 1);
        const int expected = logRows(from, to, where);
        QVERIFY(expected > 0);
        QCOMPARE(m_form->grid()->rowCount(), expected);
        for (int r = 0; r < expected; ++r) {
            if (!code.isEmpty())
                QCOMPARE(cell(r, QStringLiteral("CZBMC0")), table);
            if (kind != u"全部")
                QCOMPARE(cell(r, QStringLiteral("CZLXMC")), kind);
            // "20240307" has to appear as "2024年03月07日". The anchors at both ends refuse any
            // additional text, such as a time.
            QVERIFY2(cell(r, QStringLiteral("CZRQMC")).contains(QRegularExpression(QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日$"))),
                     qPrintable(cell(r, QStringLiteral("CZRQMC"))));
        }
    }

    // Contents are cut at 255 bytes of the code page (ASCII one byte, Chinese two), never in
    // half a character.
    void longContentEndsOnACharacter_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("shownCharacters");
        // One letter and 20 × 6 = 120 Chinese characters make 1 + 240 = 241 bytes, which is under
        // the limit.
        QTest::newRow("120 characters fit whole") << "a" << 20 << 121;
        // Two ASCII letters put the 255th byte inside the 127th Chinese character.
        QTest::newRow("cut before a character") << "ab" << 30 << 2 + 126;
        // 1 + 127 × 2 = 255 bytes exactly, so the 127th Chinese character still fits and the 128th
        // does not.
        QTest::newRow("cut on a character's end") << "a" << 30 << 1 + 127;
    }
    void longContentEndsOnACharacter()
    {
        QFETCH(QString, prefix);
        QFETCH(int, repeats);
        QFETCH(int, shownCharacters);
        const QString content = prefix + QString(QStringLiteral("床位价目调整")).repeated(repeats);
        const QString log = qvtest::cluster().schemaUser + QStringLiteral(".XT_XTCZRZ");
        QVERIFY(m_fx.admin(QStringLiteral("insert into %1 (CZTABLE, CZLX00, CZRQ00, CZSJ00, CZRYBM, CZNR00)"
                                          " values ('BM_CWJM00', 1, '%2', '10:00:00', 1001, '%3')")
                               .arg(log, ymd(QDate::currentDate()), content)));
        // The first and third cases share the prefix "a", so a row left over from one would give
        // the other two matches instead of one.
        m_fx.addUndo(QStringLiteral("delete from %1 where CZNR00 like '%2床位价目调整%'").arg(log, prefix));
        open();
        m_form->control<QLineEdit>(QStringLiteral("edtCzNr"))->setText(prefix + QStringLiteral("床位"));  // typed through the input method
        pressQuery();
        QCOMPARE(m_form->grid()->rowCount(), 1);
        const QString shown = cell(0, QStringLiteral("CZNR00"));
        QCOMPARE(shown, content.left(shownCharacters));
        // Measured in code-page bytes, since size() of the QString counts a Chinese character as
        // one.
        QVERIFY(toAnsiBytes(shown).size() <= 255);
    }

    void printsTheGridAndClosesWithItsMarker()
    {
        MarkerReceiver main;
        // Has to be set before the viewer closes, because the close marker goes to the registered
        // main form.
        setMainForm(&main);
        open();
        pressQuery();
        QVERIFY(m_form->grid()->rowCount() > 0);
        const PrintedReport report = printedReport(
            [this] { QTest::keyClick(focusOn(m_form, QStringLiteral("edtCzNr")), Qt::Key_P, Qt::ControlModifier); });
        QVERIFY(report.shown);
        QCOMPARE(report.topTexts.value(0), HospitalShortName + QStringLiteral("操作日志查询"));
        QCOMPARE(report.topTexts.value(1), QStringLiteral("表"));
        // The sheet adds its title and captions to the grid's rows, so an equal count would mean
        // that rows are missing.
        QVERIFY(report.rows > m_form->grid()->rowCount());
        // PDF files begin with this signature. The check shows that a document was written and
        // says nothing about its pages.
        QVERIFY(report.pdf.startsWith("%PDF"));

        // Closing brings the main window's launch panel back: the base sends the close marker.
        QTest::keyClick(focusOn(m_form, QStringLiteral("edtCzNr")), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!m_form);
        // Unregisters the receiver while it still exists, as it lives on this function's stack. It
        // comes after the wait above, since the marker is sent during closing.
        setMainForm(nullptr);
        QVERIFY2(main.texts.contains(copy_data::CloseMarker), qPrintable(main.texts.join(u',')));
    }
};

// This viewer is worked with the mouse. Its tests cover both outcomes of a query, because the
// print and setup buttons depend on whether rows were found.
class TestFeeCategoryLog : public ScreenTest {
    Q_OBJECT
    QPointer<TfrmMZSF_BRFBXG_CX> m_form;

    TfrmMZSF_BRFBXG_CX *open(const QDate &from, const QDate &to)
    {
        m_form = openScreen<TfrmMZSF_BRFBXG_CX>(QSize(900, 500));
        m_form->control<QDateEdit>(QStringLiteral("edFromDate"))->setDate(from);
        m_form->control<QDateEdit>(QStringLiteral("edToDate"))->setDate(to);
        return m_form;
    }
    QPushButton *button(const QString &name) { return m_form->control<QPushButton>(name); }
    void clickQuery() { QTest::mouseClick(button(QStringLiteral("btnQuery")), Qt::LeftButton); }

private Q_SLOTS:

    void dayWithoutChangesSaysSoAndKeepsButtonsOff()
    {
        const QDate day = QDate::currentDate().addDays(-40);
        // Checks the precondition in the table itself: if the demo data had a change on that day,
        // the messages expected below would not appear.
        QCOMPARE(m_fx.dm().queryValue(QStringLiteral("select count(*) from BM_BRCZRZ where CZRQ00 = '%1'").arg(ymd(day))).toInt(), 0);
        open(day, day);
        QVERIFY(!button(QStringLiteral("btnPrint"))->isEnabled());
        MessageRecorder messages;
        clickQuery();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("查找不到满足条件的信息,请重新输入查询条件!"));
        QCOMPARE(messages.last().caption, QStringLiteral("信息提示"));
        QCOMPARE(messages.last().icon, QMessageBox::Question);
        QVERIFY(!button(QStringLiteral("btnPrint"))->isEnabled());
        QVERIFY(!button(QStringLiteral("btnSetup"))->isEnabled());
        // After an empty result the user can correct the range at once. The form's focusWidget()
        // names its focused child even when the window is not the active one.
        QCOMPARE(m_form->focusWidget(), m_form->control<QWidget>(QStringLiteral("edFromDate")));
    }

    void changesOfTheDaysArePrinted()
    {
        const QDate today = QDate::currentDate();
        open(today.addDays(-2), today);
        MessageRecorder messages;
        clickQuery();
        QVERIFY(messages.isEmpty());
        QStringList numbers;
        // A patient with several changes appears once per change. The order matters, because the
        // grid's rows are compared with these by position.
        QSqlQuery rows = m_fx.dm().open(
            QStringLiteral("select a.BRBLH0 from BM_BRXXB0 a join BM_BRCZRZ b on a.BRID00 = b.BRID00"
                           " where b.BZ0000 = '门诊费别修改' and b.CZRQ00 between '%1' and '%2' order by a.BRBLH0, b.CZRQ00")
                .arg(ymd(today.addDays(-2)), ymd(today)));
        while (rows.next())
            numbers << rows.value(0).toString();
        QVERIFY(!numbers.isEmpty());
        QCOMPARE(m_form->grid()->rowCount(), numbers.size());
        for (int r = 0; r < numbers.size(); ++r)
            QCOMPARE(m_form->grid()->value(r, 0).toString(), numbers.at(r));
        QVERIFY(button(QStringLiteral("btnPrint"))->isEnabled());
        QVERIFY(button(QStringLiteral("btnSetup"))->isEnabled());

        const PrintedReport report = printedReport([this] { QTest::mouseClick(button(QStringLiteral("btnPrint")), Qt::LeftButton); });
        QVERIFY(report.shown);
        QCOMPARE(report.topTexts.value(0), HospitalShortName + QStringLiteral("门诊病人费别修改查询报表"));
        QCOMPARE(report.topTexts.value(1), QStringLiteral("统计时间:%1 至 %2")
                                               .arg(today.addDays(-2).toString(QStringLiteral("yyyy-MM-dd")),
                                                    today.toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(report.pdf.startsWith("%PDF"));
    }
};

class TestStatisticsLog : public ScreenTest {
    Q_OBJECT
    QPointer<TFrmZH_TJRZCX> m_form;

private Q_SLOTS:

    // Covers the whole path in one test: a reversed entry, the corrected range, the rows it finds
    // and the printed report.
    void endDateBeforeStartSwapsDatesNotTimes()
    {
        const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
        m_form = openScreen<TFrmZH_TJRZCX>(QSize(1000, 500));
        m_form->control<QDateEdit>(QStringLiteral("StartDate"))->setDate(today);
        m_form->control<QDateEdit>(QStringLiteral("EndDate"))->setDate(yesterday);
        m_form->control<QTimeEdit>(QStringLiteral("StartTime"))->setTime(QTime(8, 0));
        m_form->control<QTimeEdit>(QStringLiteral("EndTime"))->setTime(QTime(17, 0));
        MessageRecorder messages;
        QTest::mouseClick(m_form->control<QToolButton>(QStringLiteral("btnQuery")), Qt::LeftButton);
        QVERIFY(messages.isEmpty());

        // Today 08:00 to yesterday 17:00 becomes yesterday 08:00 to today 17:00. Swapping whole
        // moments would give yesterday 17:00 to today 08:00, a much shorter range.
        QCOMPARE(m_form->startDate(), yesterday);
        QCOMPARE(m_form->endDate(), today);
        QCOMPARE(m_form->startTime(), QTime(8, 0));
        QCOMPARE(m_form->endTime(), QTime(17, 0));
        // From yesterday 08:00:00 to today 17:00:00, this system's rows only.
        QSqlQuery rows = m_fx.dm().open(
            QStringLiteral("select TJRQ00, TJSJ00, TJTJ00 from XT_XTTJRZ where XTDM00 = 'B'"
                           " and TJRQ00 || TJSJ00 between '%1' and '%2' order by TJID00")
                .arg(ymd(yesterday) + QStringLiteral("08:00:00"), ymd(today) + QStringLiteral("17:00:00")));
        DataGrid *grid = m_form->grid();
        int r = 0;
        // Walks the table and the grid side by side. `r` is declared outside the loop because it
        // ends as the number of rows read, which is compared with the grid afterwards.
        for (; rows.next(); ++r) {
            QVERIFY(r < grid->rowCount());
            const QString day = rows.value(0).toString();
            // "20240307" is shown as "2024.03.07".
            QCOMPARE(grid->value(r, grid->findColumn(QStringLiteral("TJRQ00"))).toString(),
                     day.left(4) + u'.' + day.mid(4, 2) + u'.' + day.mid(6, 2));
            QCOMPARE(grid->value(r, grid->findColumn(QStringLiteral("TJSJ00"))).toString(), rows.value(1).toString());
            // The conditions as far as 252 bytes reach, never half a character.
            const QString conditions = rows.value(2).toString();
            const QString shown = grid->value(r, grid->findColumn(QStringLiteral("TJTJ00"))).toString();
            QVERIFY(conditions.startsWith(shown));
            QVERIFY(toAnsiBytes(shown).size() <= 252);
            // The text must be cut as late as possible: either it is complete, or one more
            // character would pass the limit. With 251 bytes shown, a Chinese character would make
            // 253. The size comparison comes first so that at() is not asked for a character past
            // the end.
            QVERIFY(shown.size() == conditions.size() || toAnsiBytes(shown + conditions.at(shown.size())).size() > 252);
        }
        QVERIFY(r >= 4);
        // The loop would not notice surplus rows at the end of the grid, but this comparison does.
        QCOMPARE(grid->rowCount(), r);

        const PrintedReport report = printedReport(
            [this] { QTest::mouseClick(m_form->control<QToolButton>(QStringLiteral("btnExport")), Qt::LeftButton); });
        QVERIFY(report.shown);
        QCOMPARE(report.topTexts.value(0), QStringLiteral("统计日志查询"));
        QCOMPARE(report.topTexts.value(1), QStringLiteral("查询日期:%1 08:00:00 至 %2 17:00:00")
                                               .arg(yesterday.toString(QStringLiteral("yyyy-MM-dd")),
                                                    today.toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(report.pdf.startsWith("%PDF"));
    }
};

// Each viewer in the main window's work area on a 1024×768 screen: every control the user
// reaches lies wholly inside the window.
class TestAuditLogsFit : public ScreenTest {
    Q_OBJECT

private Q_SLOTS:
    void fitsTheWorkAreaOf1024x768_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("operation log") << 0;
        QTest::newRow("fee-category changes") << 1;
        QTest::newRow("statistics-use log") << 2;
    }
    void fitsTheWorkAreaOf1024x768()
    {
        QFETCH(int, screen);
        // The casts give the three branches a common type, which the conditional operator needs.
        // Only the chosen viewer is constructed.
        QWidget *form = screen == 0 ? static_cast<QWidget *>(new TFrmMzSf_BrXxCzRz)
                        : screen == 1 ? static_cast<QWidget *>(new TfrmMZSF_BRFBXG_CX)
                                      : static_cast<QWidget *>(new TFrmZH_TJRZCX);
        // Handed over before the check, so that cleanup() deletes the form even if the check
        // fails. openScreen() is not used because it would set a size of its own.
        m_screen = form;
        const QStringList cut = qvtest::cutOffInWorkArea(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

QV_TEST(TestOperationLog);
QV_TEST(TestFeeCategoryLog);
QV_TEST(TestStatisticsLog);
QV_TEST(TestAuditLogsFit);
#include "tst_audit_logs.moc"
