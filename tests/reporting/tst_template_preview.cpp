// The template preview: zoom list and actions, page navigation, printing of pages and ranges
// into a PDF, the templates of the test database run through ShowTemplateReport and the batch
// print, with their parameter dialogs and previews driven as a user would.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "controls/adv_controls.h"
#include "reporting/template_param_dialog.h"
#include "reporting/template_preview.h"
#include "session/dialog_driver.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// A document of `count` pages, page n showing "P<n>".
PageDocument numberedPages(int count)
{
    PageDocument doc;
    for (int i = 1; i <= count; ++i) {
        // Each page is started before its text is drawn, so the text lands on the newest page and
        // the document ends up with exactly `count` pages. A count of 0 gives a document without
        // pages.
        doc.newPage();
        doc.drawText(QRect(200, 200, 1000, 100), QStringLiteral("P%1").arg(i), QFont());
    }
    return doc;
}

// The printer of a test: writes a PDF, and is the previews' printer while it lives.
class PdfPrinter {
public:
    // The previews get a pointer to the member m_printer, so the object has to live as long as
    // anything may print. Format and file name are set before the pointer is handed out.
    explicit PdfPrinter(const QString &path) : m_path(path), m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path);
        m_previous = setPreviewPrinter(&m_printer);
    }
    // The body of a destructor runs before the members are destroyed, so the earlier printer is
    // back in place while m_printer still exists.
    ~PdfPrinter() { setPreviewPrinter(m_previous); }
    // A copy would have a printer of its own at another address, while the previews went on using
    // the first, and its destructor would put the old printer back too early.
    PdfPrinter(const PdfPrinter &) = delete;
    PdfPrinter &operator=(const PdfPrinter &) = delete;

    // Tells "nothing was printed" from "something was": no file is made before a print job starts.
    bool written() const { return QFileInfo::exists(m_path); }
    // The pages that came out.
    int pageCount() const
    {
        QFile f(m_path);
        // A file that was never written counts as 0 pages, so tests can compare the count without
        // asking written first.
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // Each page object carries "/Type /Page", with or without a blank between. The lookahead
        // rejects "/Type /Pages", the node that groups them, which would otherwise add to the
        // count.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        // Latin-1 turns each byte into one character, so the binary parts of the file cannot upset
        // the search. The count relies on the page objects standing uncompressed in the file.
        return int(QString::fromLatin1(f.readAll()).count(page));
    }
    // The text of each page, when pdftotext is there to read it; empty otherwise.
    QStringList pageTexts() const
    {
        QProcess text;
        // The "-" sends the text to standard output, where each page ends with a form feed.
        text.start(QStringLiteral("pdftotext"), {m_path, QStringLiteral("-")});
        // A program that is not installed fails to start, and waitForFinished then returns false.
        // The empty list tells callers to skip the comparison of texts, not that the pages are
        // empty.
        if (!text.waitForFinished(30000) || text.exitCode() != 0)
            return {};
        // The form feed closes a page rather than separating two: "P1\fP2\f" splits into P1, P2
        // and an empty rest. That rest is dropped below so that the list has one entry per page.
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        // Line ends and runs of blanks depend on the layout. simplified reduces them, so a page
        // that holds P1 compares equal to "P1".
        for (QString &p : pages)
            p = p.simplified();
        return pages;
    }

private:
    QString m_path;
    QPrinter m_printer;
    // The printer that was in use before this one, null if there was none; the destructor hands it
    // back either way.
    QPrinter *m_previous = nullptr;
};

// Installs a dialog driver for its lifetime.
class DialogDriver {
public:
    // The replaced driver comes back from setShellDialogDriver and is kept for the destructor, so
    // scopes can be nested as long as they end in reverse order.
    explicit DialogDriver(ShellDialogDriver driver) : m_previous(setShellDialogDriver(std::move(driver))) {}
    ~DialogDriver() { setShellDialogDriver(m_previous); }
    // The destructor of a copy would put the old driver back while this one is still meant to be
    // in force.
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

private:
    ShellDialogDriver m_previous;
};

// The tests send shortcuts and check the focus, and both need an active window. A QVERIFY that
// fails here is recorded but returns only from this helper, so the calling test runs on.
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// `name` is the object name of an action below the form. An unknown name gives null, and the
// callers use the result without a check.
QAction *action(const QWidget &form, const char *name) { return form.findChild<QAction *>(QString::fromLatin1(name)); }

// Types `text` over the page edit's content and leaves it by `leave`.
void typePage(QLineEdit *edit, const QString &text, Qt::Key leave)
{
    // Takes the focus first, because the page is applied when the edit loses it again or when
    // Enter is pressed in it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selected text, but an empty text sends no key at all, so the old content
    // has to be deleted explicitly.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, leave);
}

// A wheel turn over the page (its viewport; the page picture passes wheels on).
void wheel(QAbstractScrollArea *area, int steps, Qt::KeyboardModifiers modifiers)
{
    // The event goes to the middle of the viewport, with the matching global position, as it would
    // with a real mouse.
    QWidget *w = area->viewport();
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // 120 is the angle Qt reports for one notch of a wheel, so `steps` counts notches and a
    // negative number turns the wheel back. The pixel delta is left empty, so only the angle
    // counts.
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the caller can check the zoom straight
    // away.
    QApplication::sendEvent(w, &event);
}

}  // namespace

// The form on a document made here: zoom, navigation and printing, no database.
class TestTemplatePreviewForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The zoom can be changed by an action, by the list and by the wheel. After each of them the
    // list entry and the zoom of the preview have to agree, so both are checked.
    void zoomListAndActionsInStep()
    {
        TFrm_Tpl_Preview form;
        form.setDocument(numberedPages(3));
        showActive(form);
        TCCAdvComboBox *list = form.cbbZoomComboBox();
        PagePreview *preview = form.PrintPreview();
        // The entries are the percentages together with the two fitting modes, full page and page
        // width.
        QCOMPARE(list->count(), 14);
        QCOMPARE(list->currentText(), QStringLiteral("100%"));

        action(form, "actPageWidth")->trigger();
        QCOMPARE(list->currentText(), QStringLiteral("适合宽度"));
        QCOMPARE(preview->zoomMode(), PreviewZoomMode::PageWidth);
        action(form, "actFullPage")->trigger();
        QCOMPARE(list->currentText(), QStringLiteral("整页"));
        QVERIFY(preview->zoom() < 1.0);  // the whole A4 page in a window smaller than it
        action(form, "actOrg")->trigger();
        QCOMPARE(list->currentText(), QStringLiteral("100%"));
        QCOMPARE(preview->zoom(), 1.0);

        // Chosen from the list with the keyboard: the zoom follows and the page takes the focus.
        list->setFocus();
        // Down from 100% leads to 75%, so the percentages run from large to small in the list.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("75%"));
        QCOMPARE(preview->zoom(), 0.75);
        QVERIFY(preview->hasFocus());

        // Ctrl and the wheel: a zoom without an entry selects none, one with an entry selects it.
        wheel(preview, 1, Qt::ControlModifier);
        // One notch up from 0.75 ends on the next but one tenth, 0.9, and not on 0.85. No entry
        // has that value, so the list must show no selection rather than keep 75%.
        QCOMPARE(preview->zoom(), 0.9);
        QCOMPARE(list->currentIndex(), -1);
        wheel(preview, -4, Qt::ControlModifier);
        // Four notches back from 0.9 give 0.5, a tenth for each. That value is in the list again.
        QCOMPARE(preview->zoom(), 0.5);
        QCOMPARE(list->currentText(), QStringLiteral("50%"));
        wheel(preview, 1, Qt::NoModifier);  // scrolls, does not zoom
        QCOMPARE(preview->zoom(), 0.5);
    }

    // On a 1024×768 screen the maximised preview fits: nothing forces it larger.
    void fitsTheSmallScreen()
    {
        TFrm_Tpl_Preview form;
        form.setDocument(numberedPages(3));
        // A window can get no smaller than its layout's minimum and its own minimum size, so the
        // larger of the two counts, taken for width and height separately.
        const QSize least = form.minimumSizeHint().expandedTo(form.minimumSize());
        QVERIFY2(least.width() <= 1024 && least.height() <= 768,
                 qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
        // The state is a set of flags, so the bit is tested instead of comparing the whole value.
        // It is already set before the form is shown.
        QVERIFY(form.windowState() & Qt::WindowMaximized);
    }

    void navigationAndPageEdit()
    {
        TFrm_Tpl_Preview form;
        form.setDocument(numberedPages(5));
        showActive(form);
        PagePreview *preview = form.PrintPreview();
        QLineEdit *edit = form.EdtPage();
        QCOMPARE(edit->text(), QStringLiteral("1"));

        // The page shown and the number in the edit must agree after every step, so both are
        // compared at once.
        const auto at = [&](int page) { return preview->currentPage() == page && edit->text() == QString::number(page); };
        action(form, "actNext")->trigger();
        QVERIFY(at(2));
        action(form, "actLast")->trigger();
        QVERIFY(at(5));
        // Next on the last page stays there: it neither wraps round to page 1 nor counts on.
        action(form, "actNext")->trigger();
        QVERIFY(at(5));
        action(form, "actPrior")->trigger();
        QVERIFY(at(4));
        action(form, "actFirst")->trigger();
        QVERIFY(at(1));

        typePage(edit, QStringLiteral("4"), Qt::Key_Tab);  // leaving the edit
        QVERIFY(at(4));
        QVERIFY(!edit->hasFocus());
        typePage(edit, QStringLiteral("3"), Qt::Key_Return);
        QVERIFY(at(3));
        // Enter goes to the page at its press.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("2"));
        // Only the press is sent, so the check after it runs before the release. Key_Enter with
        // the keypad modifier is the key of the number pad, a different code from Key_Return.
        QTest::keyPress(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(at(2));
        QTest::keyRelease(edit, Qt::Key_Enter, Qt::KeypadModifier);
        // Numbers beyond the document go to the last page, here 99 to 5.
        typePage(edit, QStringLiteral("99"), Qt::Key_Tab);
        QVERIFY(at(5));
        // The digit does not save it: the text as a whole is no number, so it counts as 1 and not
        // as 2. Coming from page 5, the move can be seen.
        typePage(edit, QStringLiteral("x2"), Qt::Key_Tab);  // not a number: page 1
        QVERIFY(at(1));
        action(form, "actLast")->trigger();
        // The step to the last page before this makes the return to page 1 visible; the edit would
        // otherwise be on page 1 already.
        typePage(edit, QString(), Qt::Key_Tab);
        QVERIFY(at(1));

        // A click on a thumbnail shows its page, and the list follows the page.
        PageThumbnails *thumbnails = form.ThumbnailPreview1();
        QCOMPARE(thumbnails->model()->rowCount(), 5);
        // Rows count from 0 and pages from 1, so row 2 is the thumbnail of page 3.
        const QModelIndex third = thumbnails->model()->index(2, 0);
        QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualRect(third).center());
        QVERIFY(at(3));
        action(form, "actNext")->trigger();
        // Page 4 is row 3: the selection in the list follows a page change made elsewhere.
        QCOMPARE(thumbnails->currentIndex().row(), 3);
    }

    void printRange_data()
    {
        QTest::addColumn<QString>("choice");  // radio button of the range dialog, or "cancel"
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("printed");
        // Both ends are included, so pages(5, 8) gives P5 to P8 and pages(3, 3) just P3.
        const auto pages = [](int from, int to) {
            QStringList p;
            for (int i = from; i <= to; ++i)
                p << QStringLiteral("P%1").arg(i);
            return p;
        };
        QTest::newRow("all") << "rbAllPage" << "" << pages(1, 10);
        // Page 3, because the test goes two pages on from page 1 before it prints.
        QTest::newRow("current page") << "rbCurPage" << "" << pages(3, 3);
        QTest::newRow("5-8") << "rbPrintPage" << "5-8" << pages(5, 8);
        QTest::newRow("one page") << "rbPrintPage" << "7" << pages(7, 7);
        QTest::newRow("from the start") << "rbPrintPage" << "-3" << pages(1, 3);
        QTest::newRow("to the end") << "rbPrintPage" << "5-" << pages(5, 10);
        // An end beyond the document is drawn back to the last page, so 8-12 prints three pages.
        QTest::newRow("clipped to the document") << "rbPrintPage" << "8-12" << pages(8, 10);
        QTest::newRow("empty range: all") << "rbPrintPage" << "" << pages(1, 10);
        // A single page beyond the end is not drawn back to page 10 like the end of 8-12: nothing
        // is printed, and the user is told.
        QTest::newRow("beyond the last page") << "rbPrintPage" << "12" << QStringList{};
        // The ends are not swapped. The range is empty and gives the same message as one beyond
        // the document.
        QTest::newRow("backwards") << "rbPrintPage" << "8-5" << QStringList{};
        QTest::newRow("cancelled") << "cancel" << "" << QStringList{};
    }
    void printRange()
    {
        QFETCH(QString, choice);
        QFETCH(QString, range);
        QFETCH(QStringList, printed);
        QTemporaryDir dir;
        // The printer has to be in place before setDocument, where the form decides which print
        // actions are enabled.
        PdfPrinter pdf(dir.filePath(QStringLiteral("range.pdf")));
        MessageRecorder messages;
        TFrm_Tpl_Preview form;
        form.setDocument(numberedPages(10));
        showActive(form);
        action(form, "actNext")->trigger();
        action(form, "actNext")->trigger();

        // Collects one title per dialog, so the comparison below also shows that the shortcut
        // opened exactly one.
        QStringList titles;
        DialogDriver driver([&](QDialog &d) {
            titles << d.windowTitle();
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // The button is found by its caption, as the user would find it. Its click has to end
            // the dialog; nothing else here closes it.
            if (choice == u"cancel") {
                for (QPushButton *b : d.findChildren<QPushButton *>())
                    if (b->text() == u"取消(&C)")
                        QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
            auto *radio = d.findChild<QRadioButton *>(choice);
            // Clicks near the left edge, on the round mark. The widget can be wider than its text,
            // and its middle may then be outside the part that reacts to a click.
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("edtPageRange"));
            // The extra characters are typed in all rows but the cancelled one. For 5-8 the edit
            // must end up with "5-8" and not "5-8a,", and for an empty range it must stay empty.
            QTest::keyClicks(edit, range + QStringLiteral("a,"));  // only digits and "-" are taken
            QTest::keyClick(edit, Qt::Key_Return);                // the dialog's default button
        });
        // The focus goes to the page first, so that the shortcut is not swallowed by the page
        // edit.
        form.PrintPreview()->setFocus();
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);  // actPrintNo
        // The dialog has come and gone by the time keyClick returns, so the result can be checked
        // at once.
        QCOMPARE(titles, QStringList{"指定打印页码范围"});
        // The panel went back onto the preview, hidden.
        QCOMPARE(form.pnlPrintPage()->parentWidget(), static_cast<QWidget *>(&form));
        QVERIFY(!form.pnlPrintPage()->isVisible());
        // The title shows the progress while pages are printed, and has to be back afterwards,
        // also when nothing was printed.
        QCOMPARE(form.windowTitle(), QStringLiteral("打印预览"));

        // Where no page is due, no file may be left behind either: an empty PDF would mean that a
        // print job was started.
        QCOMPARE(pdf.written(), !printed.isEmpty());
        QCOMPARE(pdf.pageCount(), printed.size());
        // Empty texts may just mean that pdftotext is not installed, so they are compared only
        // when there is text or when no page is expected.
        if (const QStringList texts = pdf.pageTexts(); !texts.isEmpty() || printed.isEmpty())
            QCOMPARE(texts, printed);
        // True when no message is due: either pages came out, or the user cancelled and knows why
        // nothing did. The remaining rows expect the one message.
        const bool told = !printed.isEmpty() || choice == u"cancel";
        QCOMPARE(messages.texts(), told ? QStringList{} : QStringList{"指定的页码范围内没有可打印的页。"});
    }

    void printCurrentAndAll()
    {
        TFrm_Tpl_Preview form;
        form.setDocument(numberedPages(4));
        showActive(form);
        QTemporaryDir dir;
        {
            // The inner blocks end the life of each PdfPrinter, so the second part prints into its
            // own file.
            PdfPrinter pdf(dir.filePath(QStringLiteral("current.pdf")));
            form.setDocument(numberedPages(4));  // the actions follow the printer in use
            QVERIFY(action(form, "actPrint")->isEnabled());
            // Moves to page 4 first. actPrint prints the page in view, so one page comes out of
            // four.
            action(form, "actLast")->trigger();
            action(form, "actPrint")->trigger();
            QCOMPARE(pdf.pageCount(), 1);
        }
        {
            PdfPrinter pdf(dir.filePath(QStringLiteral("all.pdf")));
            form.PrintPreview()->setFocus();
            // Created right before the print, so it records the titles of this run and none of the
            // earlier ones.
            QSignalSpy titles(&form, &QWidget::windowTitleChanged);
            // The letter alone, without Ctrl, prints all pages without a question.
            QTest::keyClick(&form, Qt::Key_P);  // actPrintAll
            QCOMPARE(pdf.pageCount(), 4);
            QStringList shown;
            for (const QList<QVariant> &t : titles)
                shown << t.constFirst().toString();
            // The percentage counts the pages finished before the current one: page 2 of 4 shows 1
            // / 4 = 25%, and the last page 75%. 100% does not appear, since the normal title comes
            // back instead.
            QCOMPARE(shown, (QStringList{"打印预览 - 创建打印页...",
                                         "Quorvane - 打印共4页，当前正在打印第1页。（完成%0）...",
                                         "Quorvane - 打印共4页，当前正在打印第2页。（完成%25）...",
                                         "Quorvane - 打印共4页，当前正在打印第3页。（完成%50）...",
                                         "Quorvane - 打印共4页，当前正在打印第4页。（完成%75）...", "打印预览"}));
            if (const QStringList texts = pdf.pageTexts(); !texts.isEmpty())
                QCOMPARE(texts, (QStringList{"P1", "P2", "P3", "P4"}));
        }
        QCOMPARE(form.windowTitle(), QStringLiteral("打印预览"));
        QVERIFY(form.isVisible());  // the preview stays open after printing

        // Without a document the print action has to be off from the start.
        TFrm_Tpl_Preview empty;
        QVERIFY(!action(empty, "actPrint")->isEnabled());
    }

    void pageRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Each side is read by itself, and one that is no number counts as 1.
        QTest::newRow("garbage counts 1") << "x-y" << 1 << 1;
        // The text is split at the first dash. The rest, "3-4", is no number and counts as 1, so
        // the range runs from 2 to 1 and is empty.
        QTest::newRow("second dash") << "2-3-4" << 2 << 1;
        // The start is raised to 1 but the end stays 0. The range is empty, so asking for page 0
        // does not print page 1.
        QTest::newRow("zero") << "0" << 1 << 0;
        QTest::newRow("spaces") << " 4 - 6 " << 4 << 6;
    }
    void pageRanges()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        // 10 is the number of pages in the document. An empty range shows itself by `from` being
        // larger than `to`; there is no separate error.
        const PageRange r = ParsePageRange(text, 10);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }
};

// The detail rows a master record picks: numbers compared as numbers, other values as texts.
class TestMasterDetailFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picksRows_data()
    {
        QTest::addColumn<QVariant>("key");
        // The values of column N, which equal the positions of the rows in setRows below.
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("whole number") << QVariant(2) << QList<int>{1, 2};
        // The blanks and the number of decimals make no difference: " 2.00 " finds the rows " 2"
        // and "2.0".
        QTest::newRow("number as text with blanks") << QVariant(QStringLiteral(" 2.00 ")) << QList<int>{1, 2};
        // The matches are the first and the last row, so the search cannot stop at the first row
        // that differs after a match.
        QTest::newRow("double") << QVariant(1.0) << QList<int>{0, 6};
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << QList<int>{3};
        // For texts blanks do count, other than for numbers.
        QTest::newRow("text differs by a blank") << QVariant(QStringLiteral("abc ")) << QList<int>{};
        // An empty key does not filter everything away: it finds the empty text and NULL alike.
        QTest::newRow("empty matches empty and NULL") << QVariant(QString()) << QList<int>{4, 5};
        QTest::newRow("no such number") << QVariant(7) << QList<int>{};
    }
    void picksRows()
    {
        QFETCH(QVariant, key);
        QFETCH(QList<int>, rows);
        TemplateDataSet detail;
        detail.setRows({"K", "N"}, {{"1", 0}, {" 2", 1}, {"2.0", 2}, {"abc", 3}, {"", 4}, {QVariant(), 5}, {"1", 6}});
        detail.setFilter(QStringLiteral("k"), QVariant(QStringLiteral("abc")));  // an earlier record's
        // A second filter replaces the first. If both applied, just the row "abc" could ever be
        // found. The field is given as "k" while the column is "K", so its case does not matter.
        detail.setFilter(QStringLiteral("k"), key);
        QList<int> got;
        // Started with first after the filter is set, so the walk begins at the first matching row
        // and next skips the others.
        for (detail.first(); !detail.eof(); detail.next())
            got << detail.value(QStringLiteral("N")).toInt();
        QCOMPARE(got, rows);
        detail.clearFilter();
        // The filter hides rows without removing them: all seven are back.
        QCOMPARE(detail.recordCount(), 7);
    }
};

// Templates of the test database run as the report menu and the batch print run them.
class TestTemplateReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        QV_VERIFY_OK(m_fx.signOn());
    }
    void init() { m_fx.initTest(); }
    // The asker is shared by all templates, so it is reset here and each test starts without one.
    void cleanup()
    {
        TPrintTemplate::setParamAsker({});
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void masterRecordsOnTheirOwnPages()
    {
        addMasterDetailTemplate(981);
        QList<QStringList> pages;
        QStringList dialogs;
        DialogDriver driver([&](QDialog &d) {
            dialogs << d.objectName();
            // The driver receives whatever dialog comes up, so the preview is picked out by its
            // type; anything else is recorded and accepted.
            if (auto *form = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                // The pages are finished before the window is shown, so their texts can be read
                // straight from the document.
                for (int p = 0; p < form->document().pageCount(); ++p)
                    pages << form->document().pageTexts(p);
                QCOMPARE(form->windowTitle(), QStringLiteral("打印预览"));
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                QVERIFY(form->isMaximized());
                // isVisible needs the shown window. This template has no export but can be run
                // again, so Refresh is there without Export.
                QVERIFY(!form->TlBtnExport()->isVisible() && form->TlBtnRefresh()->isVisible());
            }
            d.accept();
        });
        QVERIFY(ShowTemplateReport(981));
        QCOMPARE(dialogs, QStringList{"Frm_Tpl_Preview"});  // no parameters, no dialog
        // Three pages, each with its record and its own detail rows, none after the last.
        QCOMPARE(pages.size(), 3);
        // The texts come in drawing order: the MC label of the record, the page label, the caption
        // of the grid, and then the detail rows whose K equals the K of the record.
        QCOMPARE(pages.at(0), (QStringList{"甲", "第1页", "项目", "a1", "a2"}));
        QCOMPARE(pages.at(1), (QStringList{"乙", "第2页", "项目", "b1"}));
        QCOMPARE(pages.at(2), (QStringList{"丙", "第3页", "项目", "c1", "c2", "c3"}));
    }

    void refreshAsksAgain()
    {
        // The parameter has the name the main SQL uses, so what is typed is what the label on the
        // page shows.
        addTemplate(982, QStringLiteral("select :MC as MC"), QStringLiteral("MC"));
        // One answer is taken for each question. A third question would find the list empty.
        QStringList typed{"AB", "CD"};
        QStringList shown;
        DialogDriver driver([&](QDialog &d) {
            if (auto *ask = qobject_cast<TFrm_Tpl_ParamValue *>(&d)) {
                auto *edit = qobject_cast<QLineEdit *>(ask->paramControl(0));
                QVERIFY(edit);
                QCOMPARE(edit->text(), QString());  // asked afresh
                QTest::keyClicks(edit, typed.takeFirst());
                ask->findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
            } else if (auto *form = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                // The page holds a single text, so the list grows by one with each preview and its
                // size tells the first from the second.
                shown << form->document().pageTexts(0);
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                // Refresh is clicked in the first preview and leads to another question and a
                // second preview, which is accepted and ends the report.
                if (shown.size() == 1)
                    QTest::mouseClick(form->TlBtnRefresh(), Qt::LeftButton);
                else
                    d.accept();
                // Both ways must close the window: Refresh does not leave the old preview standing
                // under the new one.
                QVERIFY(!d.isVisible());
            }
        });
        QVERIFY(ShowTemplateReport(982));
        QCOMPARE(shown, (QStringList{"AB", "CD"}));
        // Both answers were used, so the second preview came from a new question and not from a
        // remembered value.
        QVERIFY(typed.isEmpty());
    }

    void cancelledOrMissingTemplateShowsNothing()
    {
        // The number 982 is used in refreshAsksAgain too. That works because the rows live in the
        // transaction of each test.
        addTemplate(982, QStringLiteral("select :MC as MC"), QStringLiteral("MC"));
        QStringList dialogs;
        DialogDriver driver([&](QDialog &d) {
            dialogs << d.objectName();
            // The parameter dialog is the one dialog here. Had a preview followed the refusal, it
            // would appear in the list below.
            d.reject();
        });
        MessageRecorder messages;
        QVERIFY(!ShowTemplateReport(982));
        QCOMPARE(dialogs, QStringList{"Frm_Tpl_ParamValue"});
        QVERIFY(messages.isEmpty());
    }

    void exportButtonAndFile()
    {
        QTemporaryDir dir;
        QList<bool> exportShown;
        // Read by the driver when the file dialog opens, so it has to be set before each report
        // that exports.
        QString target;
        DialogDriver driver([&](QDialog &d) {
            if (auto *ask = qobject_cast<TFrm_Tpl_ParamValue *>(&d)) {
                ask->findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
            } else if (auto *form = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                exportShown << form->TlBtnExport()->isVisible();
                // The click comes back after the file dialog has been handled by this same driver,
                // one call deeper, so the preview can then be accepted.
                if (form->TlBtnExport()->isVisible())
                    QTest::mouseClick(form->TlBtnExport(), Qt::LeftButton);
                d.accept();
            } else if (auto *files = qobject_cast<QFileDialog *>(&d)) {
                files->selectFile(target);
                d.accept();
            }
        });
        MessageRecorder messages;
        target = dir.filePath(QStringLiteral("价格表"));
        QVERIFY(ShowTemplateReport(902));  // F_MENUSHOW 1
        // The name was chosen without an ending, so the export has to add .xlsx. A size above 0
        // also rules out a file that was merely created.
        QVERIFY(QFileInfo(target + QStringLiteral(".xlsx")).size() > 0);
        QVERIFY(ShowTemplateReport(901));  // F_MENUSHOW 0
        QCOMPARE(exportShown, (QList<bool>{true, false}));
        // A successful export is silent; the failing one below gives the single message.
        QVERIFY(messages.isEmpty());

        // A folder stands where the file is to go: the write fails and names the file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("坏.xlsx")));
        // The ending is added to this name too, which makes it collide with the folder.
        target = dir.filePath(QStringLiteral("坏"));
        QVERIFY(ShowTemplateReport(902));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(target + QStringLiteral(".xlsx")), qPrintable(messages.last().text));
    }

    void batchGivesEachMasterRecordItsRows_data()
    {
        // The flag is passed on to PrintTemplateBatch as it stands: "0" opens the preview, "1"
        // prints at once.
        QTest::addColumn<QString>("directFlag");
        QTest::newRow("preview") << "0";
        QTest::newRow("straight to the printer") << "1";
    }
    void batchGivesEachMasterRecordItsRows()
    {
        QFETCH(QString, directFlag);
        // The three departments with the most staff, and each one's staff numbers.
        QSqlQuery q = m_dm->open(QStringLiteral(
            "select BMBH00 from BM_YGBM00 group by BMBH00 order by count(*) desc, BMBH00 limit 3"));
        // The same three values serve the master and the detail statement, as :d1 to :d3.
        SqlParams values;
        QList<int> depts;
        while (q.next()) {
            depts << q.value(0).toInt();
            // The size is read after the number was appended, so the names start at d1.
            values.insert(QStringLiteral("d%1").arg(depts.size()), depts.last());
        }
        // With fewer departments the statements below would name parameters that have no value.
        QCOMPARE(depts.size(), 3);
        // The batch takes the departments in the order of their numbers, so the expected lists
        // have to follow it. The parameters were filled before the sort, which does no harm inside
        // an "in" list.
        std::sort(depts.begin(), depts.end());
        QList<QStringList> staff;
        QStringList names;
        int expectedPages = 0;
        for (int dept : depts) {
            QSqlQuery s = m_dm->open(QStringLiteral("select YGBH00 from BM_YGBM00 where BMBH00 = :d"), {{"d", dept}});
            QStringList numbers;
            while (s.next())
                numbers << s.value(0).toString();
            staff << numbers;
            // A page of template 901 holds 16 rows, and this rounds up: 16 people need one page,
            // 17 need two. Each department starts on a page of its own, so the pages are added up
            // per department.
            expectedPages += int(numbers.size() + 15) / 16;
            names << m_dm->queryValue(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00 = :d"), {{"d", dept}}).toString();
        }

        QTemporaryDir dir;
        PdfPrinter pdf(dir.filePath(QStringLiteral("batch.pdf")));
        QStringList dialogs;
        // Holds a copy, because the form is used only while the driver runs. Null means that no
        // preview was opened.
        std::unique_ptr<PageDocument> previewed;
        int firstPage = 0;
        DialogDriver driver([&](QDialog &d) {
            dialogs << d.objectName();
            if (auto *form = qobject_cast<TFrm_Tpl_Preview *>(&d)) {
                previewed = std::make_unique<PageDocument>(form->document());
                firstPage = form->PrintPreview()->currentPage();
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                QVERIFY(form->TlBtnExport()->isVisible());
                QVERIFY(!form->TlBtnRefresh()->isVisible());  // nothing to run again
            }
            d.accept();
        });
        // The detail statement brings the staff of all three departments in one result; giving
        // each master record its own rows is the batch's work. The blanks around 901 must not
        // matter.
        PrintTemplateBatch(QStringLiteral("select BMBH00, BMMC00 from BM_BMBM00 where BMBH00 in (:d1, :d2, :d3) order by BMBH00"),
                           QStringLiteral("select YGBH00, XKH000, ZWXM00, XB0000, BMBH00 from BM_YGBM00"
                                          " where BMBH00 in (:d1, :d2, :d3) order by BMBH00, YGBH00"),
                           directFlag, QStringLiteral(" 901 "), values);

        if (directFlag == u"0") {
            QCOMPARE(dialogs, (QStringList{"Frm_Tpl_ParamValue", "Frm_Tpl_Preview"}));
            QCOMPARE(firstPage, 1);
            // The printer is installed in this case too, so this shows that a preview prints
            // nothing of its own accord.
            QVERIFY(!pdf.written());
            // Stops here when no preview came, since the copy is used from the next line on.
            QVERIFY(previewed);
            QCOMPARE(previewed->pageCount(), expectedPages);
            // Each department's pages: its name, its staff and no one else's, pages counted on.
            int page = 0;
            for (int i = 0; i < depts.size(); ++i) {
                QStringList numbersShown;
                const int pagesOfDept = int(staff.at(i).size() + 15) / 16;
                // `page` is not reset between departments: it runs through the whole document,
                // while k counts the pages of one department.
                for (int k = 0; k < pagesOfDept; ++k, ++page) {
                    const QStringList texts = previewed->pageTexts(page);
                    QVERIFY2(texts.contains(names.at(i)), qPrintable(texts.join(u',')));
                    // The page number goes on across the departments, and the total is that of the
                    // whole batch.
                    QVERIFY(texts.contains(QStringLiteral("第%1页").arg(page + 1)));
                    QVERIFY(texts.contains(QStringLiteral("共%1页").arg(expectedPages)));
                    // Picks the staff numbers out of all texts of a page: four characters that
                    // form a number from 1000 up. A department number such as 105 is too short,
                    // and toInt gives 0 for a name.
                    for (const QString &t : texts)
                        if (t.size() == 4 && t.toInt() >= 1000)
                            numbersShown << t;
                }
                // Both sides are sorted, so this compares who is on the pages and not in which
                // order.
                numbersShown.sort();
                QStringList expected = staff.at(i);
                expected.sort();
                QCOMPARE(numbersShown, expected);
            }
        } else {
            QCOMPARE(dialogs, QStringList{"Frm_Tpl_ParamValue"});  // no window beyond the question
            QCOMPARE(pdf.pageCount(), expectedPages);
            // The last page has to carry the last number, which shows that counting also goes on
            // across departments when no window is involved. Skipped when the text cannot be read.
            if (const QStringList texts = pdf.pageTexts(); !texts.isEmpty())
                QVERIFY2(texts.last().contains(QStringLiteral("第%1页").arg(expectedPages)), qPrintable(texts.last()));
        }
    }

    void cancelledBatchPrintsNothing()
    {
        QTemporaryDir dir;
        PdfPrinter pdf(dir.filePath(QStringLiteral("cancelled.pdf")));
        QStringList dialogs;
        DialogDriver driver([&](QDialog &d) {
            dialogs << d.objectName();
            d.reject();
        });
        MessageRecorder messages;
        // The flag asks for direct printing, so the parameter dialog is the last point at which
        // the user can stop the batch.
        PrintTemplateBatch(QStringLiteral("select BMBH00, BMMC00 from BM_BMBM00 order by BMBH00"),
                           QStringLiteral("select * from BM_YGBM00"), QStringLiteral("1"), QStringLiteral("901"));
        QCOMPARE(dialogs, QStringList{"Frm_Tpl_ParamValue"});
        QVERIFY(!pdf.written());
        QVERIFY(messages.isEmpty());
        // A failing master statement reaches the caller before any window.
        QVERIFY_THROWS_EXCEPTION(DbError, PrintTemplateBatch(QStringLiteral("select * from no_such_table"), QString(),
                                                             QStringLiteral("0"), QStringLiteral("901")));
        // Still the one dialog of the cancelled batch: the failing call has opened none.
        QCOMPARE(dialogs.size(), 1);
    }

private:
    // Template `id`: a label of the main query's field MC, and a text parameter `param` when
    // given, in the test's own transaction.
    void addTemplate(int id, const QString &mainSql, const QString &param = {})
    {
        // The statement is bound as a parameter, so its quotes need no doubling.
        exec(QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_NAMECN, F_SQL) values ('B', :id, '测试模板', :sql)"),
             {{"id", id}, {"sql", mainSql}});
        exec(QStringLiteral("insert into T_CTLTEMP1 (F_SYSID, F_TEMPID) values ('B', :id)"), {{"id", id}});
        exec(QStringLiteral("insert into T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_FIELD, F_LEFT, F_TOP, F_WIDTH)"
                            " values ('B', :id, 1, 'Name', 'MC', 100, 100, 600)"),
             {{"id", id}});
        // No edit kind and no choice source are given, so the parameter gets the default of the
        // table, a text input.
        if (!param.isEmpty())
            exec(QStringLiteral("insert into T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME)"
                                " values ('B', :id, 1, 1, :name)"),
                 {{"id", id}, {"name", param}});
    }
    // Three master records, each with its own detail rows linked by K, and the page number.
    void addMasterDetailTemplate(int id)
    {
        // addTemplate has already placed the label MC with sequence 1, so the page label below
        // takes 2. Its field XT_PAGE is not a column of the query but gives the number of the
        // page.
        addTemplate(id, QStringLiteral("select k, mc from (values (1, '甲'), (2, '乙'), (3, '丙')) m (k, mc) order by k"));
        exec(QStringLiteral("insert into T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_FIELD, F_LEFT, F_TOP, F_WIDTH)"
                            " values ('B', :id, 2, 'Page', 'XT_PAGE', 100, 200, 600)"),
             {{"id", id}});
        // F_MASTERFIELD links the grid to the record: of the six rows the grid shows those whose K
        // equals that of the current master record, two, one and three of them.
        exec(QStringLiteral("insert into T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_MASTERFIELD, F_LEFT,"
                            " F_TOP, F_WIDTH, F_HEIGHT) values ('B', :id, 1, 'Items', :sql, 'K', 100, 400, 1000, 1200)"),
             {{"id", id},
              {"sql", QStringLiteral("select k, item from (values (1, 'a1'), (1, 'a2'), (2, 'b1'), (3, 'c1'), (3, 'c2'),"
                                     " (3, 'c3')) d (k, item) order by k, item")}});
        // K is needed for the link but gets no column, so it does not appear among the texts of a
        // page.
        exec(QStringLiteral("insert into T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD)"
                            " values ('B', :id, 1, 0, '项目', 'ITEM')"),
             {{"id", id}});
    }
    // Turns a database error into a test failure with the message of the database. QFAIL returns
    // from this helper alone, so the statements after it are still tried.
    void exec(const QString &sql, const SqlParams &params)
    {
        try {
            m_dm->execute(sql, params);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    qvtest::DatabaseFixture m_fx;
    // Points into m_fx, which owns it; set in initTestCase and null before that.
    TfrmDB *m_dm = nullptr;
};

// The three classes are registered one by one, so the first two, which use no database, do not
// depend on the fixture of the third.
QV_TEST(TestTemplatePreviewForm);
QV_TEST(TestMasterDetailFilter);
QV_TEST(TestTemplateReport);
#include "tst_template_preview.moc"
