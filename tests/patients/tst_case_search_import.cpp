// The case-record search and the interface-file import of the home page. The search dialog is
// driven by typed keys (both searches, found, not found, a name of several cases, the proposed
// admission count, Esc), and the home page's Search verb opens the found case. The import runs
// against the stand-in "Quellbar.dll" in a temporary program folder, with a short tick: ready on
// the third call, never ready, the entry or the library missing, the refusals (a case number
// unfit for a file name, no folder in "bapath.ini", a wrong date) and the file deleted after.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "case_form_support.h"
#include "patients/case_base_query.h"
#include "patients/case_home_form.h"
#include "patients/case_interface_import.h"
#include "patients/case_record_state.h"
#include "platform/ansi_text.h"
#include "session/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

QString fixture(const QString &name) { return qEnvironmentVariable("QUORVANE_FIXTURES") + u'/' + name; }

// An interface file as the Windows library writes it: code-page text.
void writeAnsiFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(toAnsiBytes(text));
}

// The interface file of a patient; `birth` and `zyh` vary by test.
QString interfaceText(const QString &birth, const QString &zyh = QStringLiteral("ZY7788"))
{
    return QStringLiteral("[BAREQUEST]\r\nYBLSH0=YB0001\r\nybkh00=K123\r\nZYH000=%1\r\nBRXM00=接口名\r\n"
                          "BRXB00=女性\r\nBRCSRQ=%2\r\nHYZK00=已婚\r\nJTDZ00=青岚市 东路 8号\r\n"
                          "RYRQ00=2024-03-05\r\nRYSJ00=08:30\r\nCYRQ00=2024.03.09\r\nZJE000=123.45\r\n")
        .arg(zyh, birth);
}

const QString Quellbar = QStringLiteral("Quellbar.dll");

}  // namespace

class CaseSearchImportTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    std::unique_ptr<QTemporaryDir> m_home;

    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    QVariantMap row(const QString &sql) const { return casetest::row(m_fx, sql); }
    bool exec(const QString &sql) const { return m_fx.admin(casetest::inSchema(sql)); }

    // A case in the archive: the n-th by serial of the condition.
    qint64 caseWhere(const QString &condition, int n = 0) const
    {
        return admin(QStringLiteral("SELECT LSH000 FROM qvs.BA_BRZYXX WHERE %1 ORDER BY LSH000 OFFSET %2 LIMIT 1")
                         .arg(condition).arg(n)).toLongLong();
    }
    QString caseText(qint64 serial, const char *column) const
    {
        return admin(QStringLiteral("SELECT %1::text FROM qvs.BA_BRZYXX WHERE LSH000=%2").arg(QLatin1String(column)).arg(serial))
            .toString();
    }

    // --- the import's program folder -----------------------------------------------------------
    QString home() const { return m_home->path(); }
    QString outFolder() const { return home() + QStringLiteral("/ba_out"); }
    QString logFile() const { return home() + QStringLiteral("/calls.log"); }
    QStringList calls() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return fromAnsiBytes(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The program folder with the library file `library` (empty: none) copied in as
    // "Quellbar.dll", "bapath.ini" naming `savePath` ("$OUT": the output folder's full path), and the stand-in answering "2" on call
    // `ready` (0: never) with `source` as the file it writes.
    void prepareFolder(const QString &library, const QString &savePath, int ready, const QString &source = {})
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(outFolder()));
        if (!library.isEmpty())
            QVERIFY(QFile::copy(fixture(library), home() + u'/' + Quellbar));
        const QString folder = savePath == u"$OUT" ? outFolder() : savePath;
        writeAnsiFile(home() + QStringLiteral("/BAPATH.INI"), QStringLiteral("[PATH]\r\nsavepath=%1\r\n").arg(folder));
        qputenv("QUORVANE_HOME", home().toUtf8());
        qputenv("QUORVANE_QUELLBAR_LOG", logFile().toUtf8());
        qputenv("QUORVANE_QUELLBAR_READY", QByteArray::number(ready));
        qputenv("QUORVANE_QUELLBAR_OUT", outFolder().toUtf8());
        if (!source.isEmpty()) {
            writeAnsiFile(home() + QStringLiteral("/source.ini"), source);
            qputenv("QUORVANE_QUELLBAR_SOURCE", (home() + QStringLiteral("/source.ini")).toUtf8());
        }
    }
    // The home page on an archived case, the basic page in Edit, with a tick of 10 ms.
    std::unique_ptr<Tfm_BAXX> editing(qint64 serial)
    {
        auto form = casetest::openCase(serial);
        form->DispatchPageAction(case_verb::Edit, Tfm_BAXX::BasicPage);
        form->setInterfaceTick(10);
        return form;
    }
    static QString entry(const Tfm_BAXX &form, const char *name) { return form.entry(QLatin1String(name))->text(); }
    // F10 answered Yes, then the wait run out.
    static void importAnsweringYes(Tfm_BAXX &form, MessageRecorder &messages, bool *started = nullptr)
    {
        messages.queueAnswer(QMessageBox::Yes);
        const bool began = form.ImportInterfaceFile();
        if (started)
            *started = began;
        QTRY_VERIFY_WITH_TIMEOUT(!form.interfaceImportWaiting(), 5000);
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        for (const char *name : {"QUORVANE_QUELLBAR_LOG", "QUORVANE_QUELLBAR_READY", "QUORVANE_QUELLBAR_OUT",
                                 "QUORVANE_QUELLBAR_SOURCE"})
            qunsetenv(name);
        m_fx.cleanupTest();
        m_home.reset();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Both searches typed as a user does: the key, Enter, the count, Enter, Enter on the query
    // button. Several cases of one name and count: the lowest serial, though the row with the
    // higher one lies first in the table.
    void search_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("count");
        QTest::addColumn<qint64>("found");  // 0: none
        const qint64 a = caseWhere(QStringLiteral("ZYCS00=2"));
        const QString number = caseText(a, "BAH000");
        const qint64 low = caseWhere(QStringLiteral("ZYCS00=1"), 5);
        const qint64 high = caseWhere(QStringLiteral("ZYCS00=1"), 9);
        QVERIFY(exec(QStringLiteral("UPDATE qvs.BA_BRZYXX SET BRXM00='同名病人' WHERE LSH000=%1").arg(high)));
        QVERIFY(exec(QStringLiteral("UPDATE qvs.BA_BRZYXX SET BRXM00='同名病人' WHERE LSH000=%1").arg(low)));
        QTest::newRow("number and count") << false << number << "2" << a;
        QTest::newRow("number, other count") << false << number << "99" << qint64(0);
        QTest::newRow("number, empty count searches 0") << false << number << "" << qint64(0);
        QTest::newRow("unknown number") << false << "NO-SUCH" << "1" << qint64(0);
        QTest::newRow("name of several cases") << true << "同名病人" << "1" << low;
        QTest::newRow("name, empty count") << true << "同名病人" << "" << qint64(0);
        QTest::newRow("unknown name") << true << "无此人" << "1" << qint64(0);
    }
    void search()
    {
        QFETCH(bool, byName);
        QFETCH(QString, key);
        QFETCH(QString, count);
        QFETCH(qint64, found);
        CaseRecord().CurrentCaseSerial = -1;
        TfmBaseQuery dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QLineEdit *keyEdit = byName ? dialog.nameEdit() : dialog.caseNumberEdit();
        QLineEdit *countEdit = byName ? dialog.nameCountEdit() : dialog.numberCountEdit();
        MessageRecorder messages;
        keyEdit->setFocus();
        keyEdit->insert(key);  // Chinese names come from an input method, not from keys
        QTest::keyClick(keyEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), countEdit);
        countEdit->selectAll();
        QTest::keyClick(countEdit, Qt::Key_Delete);
        QTest::keyClicks(countEdit, count);
        QTest::keyClick(countEdit, Qt::Key_Return);
        QPushButton *button = byName ? dialog.searchButton() : dialog.queryButton();
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(CaseRecord().CaseFound, found != 0);
        if (found) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(CaseRecord().CurrentCaseSerial, found);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
        } else {
            QCOMPARE(messages.texts(), QStringList{byName ? QStringLiteral("找不到该病人的病案!") : QStringLiteral("找不到该病案!")});
            QCOMPARE(messages.last().caption, QStringLiteral("提示"));
            QCOMPARE(CaseRecord().CurrentCaseSerial, qint64(-1));
            QVERIFY(dialog.isVisible());
        }
    }

    // A search the database refuses answers with its error box alone.
    void searchFailing_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::newRow("by number") << false;
        QTest::newRow("by name") << true;
    }
    void searchFailing()
    {
        QFETCH(bool, byName);
        const QString schema = qvtest::cluster().schemaUser;
        QVERIFY(m_fx.admin(QStringLiteral("ALTER TABLE %1.BA_BRZYXX RENAME TO BA_BRZYXX_GONE").arg(schema)));
        m_fx.addUndo(QStringLiteral("ALTER TABLE %1.BA_BRZYXX_GONE RENAME TO BA_BRZYXX").arg(schema));
        TfmBaseQuery dialog;
        dialog.show();
        (byName ? dialog.nameEdit() : dialog.caseNumberEdit())->setText(QStringLiteral("X1"));
        (byName ? dialog.nameCountEdit() : dialog.numberCountEdit())->setText(QStringLiteral("1"));
        MessageRecorder messages;
        QTest::mouseClick(byName ? dialog.searchButton() : dialog.queryButton(), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("ba_brzyxx"), Qt::CaseInsensitive)
                     || messages.last().details.contains(QStringLiteral("ba_brzyxx"), Qt::CaseInsensitive),
                 qPrintable(messages.last().text));
        QVERIFY(!CaseRecord().CaseFound);
        QVERIFY(dialog.isVisible());
    }

    // Leaving the number or the name proposes its latest admission count, or empties the count.
    void proposedCount_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("count");
        const qint64 second = caseWhere(QStringLiteral("ZYCS00=2"));
        const QString number = caseText(second, "BAH000");
        QVERIFY(exec(QStringLiteral("UPDATE qvs.BA_BRZYXX SET BRXM00='多次病人' WHERE LSH000=%1").arg(second)));
        QVERIFY(exec(QStringLiteral("UPDATE qvs.BA_BRZYXX SET BRXM00='多次病人' WHERE LSH000=%1")
                         .arg(caseWhere(QStringLiteral("ZYCS00=1"), 3))));
        QTest::newRow("number of two admissions") << false << number << "2";
        QTest::newRow("number of no case") << false << "NO-SUCH" << "";
        QTest::newRow("name of two admissions") << true << "多次病人" << "2";
        QTest::newRow("name of no case") << true << "无此人" << "";
    }
    void proposedCount()
    {
        QFETCH(bool, byName);
        QFETCH(QString, key);
        QFETCH(QString, count);
        TfmBaseQuery dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QLineEdit *keyEdit = byName ? dialog.nameEdit() : dialog.caseNumberEdit();
        QLineEdit *countEdit = byName ? dialog.nameCountEdit() : dialog.numberCountEdit();
        countEdit->setText(QStringLiteral("7"));
        keyEdit->setFocus();
        keyEdit->insert(key);
        QTest::keyClick(keyEdit, Qt::Key_Tab);
        QCOMPARE(countEdit->text(), count);
    }

    // Esc closes on release, not on the press; an exit button closes with nothing found.
    void closing()
    {
        CaseRecord().CaseFound = true;  // as the last search left it; showing forgets it
        TfmBaseQuery dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.caseNumberEdit()->setFocus();
        QTest::keyPress(dialog.caseNumberEdit(), Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QTest::keyRelease(dialog.caseNumberEdit(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!CaseRecord().CaseFound);

        TfmBaseQuery other;
        other.show();
        other.findChild<QPushButton *>(QStringLiteral("btnQuit"))->click();
        QVERIFY(!other.isVisible());
        QCOMPARE(other.result(), int(QDialog::Rejected));
        QVERIFY(!CaseRecord().CaseFound);
    }

    // The home page's Search: the found case on the shown page, its number kept, and Edit after
    // it when the entry default says so.
    void homePageSearch_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("editAfter");
        QTest::newRow("basic page") << int(Tfm_BAXX::BasicPage) << false;
        QTest::newRow("diagnoses, then Edit") << int(Tfm_BAXX::DiagnosisPage) << true;
    }
    void homePageSearch()
    {
        QFETCH(int, page);
        QFETCH(bool, editAfter);
        const qint64 first = caseWhere(QStringLiteral("BAZT00='0'"), 1);
        const qint64 wanted = caseWhere(QStringLiteral("BAZT00='0'"), 2);
        const QString number = caseText(wanted, "BAH000");
        const QString count = caseText(wanted, "ZYCS00");
        auto form = casetest::openCase(first);
        if (page != Tfm_BAXX::BasicPage)
            QVERIFY(form->SwitchCasePage(page));
        if (editAfter)
            CaseRecord().Defaults.item(15) = QStringLiteral("是");
        const ShellDialogDriver before = setShellDialogDriver([&](QDialog &dialog) {
            auto &query = dynamic_cast<TfmBaseQuery &>(dialog);
            query.caseNumberEdit()->setText(number);
            query.numberCountEdit()->setText(count);
            query.queryButton()->click();
        });
        MessageRecorder messages;
        form->toolBar()->findChild<QAction *>(QStringLiteral("spbSearch"))->trigger();
        setShellDialogDriver(before);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(CaseRecord().CurrentCaseSerial, wanted);
        QCOMPARE(CaseRecord().KeptCaseNumber, number);
        QCOMPARE(CaseRecord().CaseEditState, editAfter ? case_verb::Edit : case_verb::Browse);
        QCOMPARE(form->casePage(), page);
        if (page == Tfm_BAXX::BasicPage)
            QCOMPARE(entry(*form, "edtBAH"), number);
        else
            QVERIFY2(form->headerText(page).contains(number), qPrintable(form->headerText(page)));
    }

    void interfaceDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("eight digits") << "19800215" << "1980.02.15";
        QTest::newRow("dashes") << "1980-02-15" << "1980.02.15";
        QTest::newRow("dots") << "1980.02.15" << "1980.02.15";
        QTest::newRow("blanks around") << " 19800215 " << "1980.02.15";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("mixed separators stay") << "1980-02.15" << "1980-02.15";
        QTest::newRow("slashes stay") << "1980/02/15" << "1980/02/15";
        QTest::newRow("seven digits stay") << "1980215" << "1980215";
    }
    void interfaceDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QCOMPARE(ConvertInterfaceDate(text), date);
    }

    // The request area: the length byte counts code-page bytes, and a long text is cut at 255
    // bytes between characters.
    void lengthPrefixedAreas()
    {
        const QByteArray four = LengthPrefixedArea(QStringLiteral("A123"));
        QCOMPARE(four.size(), 256);
        QCOMPARE(int(quint8(four.at(0))), 4);
        QCOMPARE(four.mid(1, 5), QByteArray("A123\0", 5));
        QCOMPARE(int(quint8(LengthPrefixedArea(QStringLiteral("病案")).at(0))), 4);
        const QByteArray cut = LengthPrefixedArea(QStringLiteral("x") + QString(200, QChar(0x75C5)));
        QCOMPARE(int(quint8(cut.at(0))), 255);
        QCOMPARE(LengthPrefixedText(cut), QStringLiteral("x") + QString(127, QChar(0x75C5)));
        QByteArray lying(3, '\0');
        lying[0] = char(200);
        lying[1] = '2';
        lying[2] = '9';
        QCOMPARE(LengthPrefixedText(lying), QStringLiteral("29"));
    }

    // Ready on the third call: three requests of the case number with its length byte, the 23
    // values on the page (dates converted), the amounts kept aside, the file gone, and the
    // page's Save writing them. While the import waits, a second F10 and closing are refused.
    // F10 is pressed on a field of the page, as the user does.
    void importReadyOnThirdCall()
    {
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0'"), 3);
        const QString number = caseText(serial, "BAH000");
        prepareFolder(QStringLiteral("Quellbar.dll"), QStringLiteral("$OUT"), 3, interfaceText(QStringLiteral("19800215")));
        auto form = editing(serial);
        MessageRecorder messages;
        messages.queueAnswer(QMessageBox::Yes);
        QLineEdit *name = form->entry(QStringLiteral("edtXM"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F10);
        QVERIFY(form->interfaceImportWaiting());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("确认"));
        messages.queueAnswer(QMessageBox::Yes);
        QTest::keyClick(name, Qt::Key_F10);
        QVERIFY(!form->ImportInterfaceFile());
        QCOMPARE(messages.count(), 1);
        messages.clear();
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->interfaceImportWaiting(), 5000);

        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QString request = QStringLiteral("%1 %2").arg(number.size()).arg(number);
        QCOMPARE(calls(), QStringList(3, request));
        const TBaInterface &values = CaseRecord().Interface;
        QCOMPARE(values.items.at(ba_interface::BirthDate), QStringLiteral("1980.02.15"));
        QCOMPARE(values.items.at(ba_interface::FirstAmount), QStringLiteral("123.45"));
        QCOMPARE(values.items.at(40), QStringLiteral("0"));
        QCOMPARE(entry(*form, "edtZYH"), QStringLiteral("ZY7788"));
        QCOMPARE(entry(*form, "edtXM"), QStringLiteral("接口名"));
        QCOMPARE(entry(*form, "edtJTDZ"), QStringLiteral("青岚市 东路 8号"));
        QCOMPARE(entry(*form, "edtSFZH"), QString());  // missing key: empty
        QCOMPARE(form->entry(QStringLiteral("Edit1"))->displayText(), QStringLiteral("1980年02月15日"));
        QCOMPARE(form->entry(QStringLiteral("Edit2"))->displayText(), QStringLiteral("2024年03月05日"));
        QCOMPARE(form->entry(QStringLiteral("Edit3"))->displayText(), QStringLiteral("2024年03月09日"));
        QVERIFY(QDir(outFolder()).isEmpty());

        form->entry(QStringLiteral("Edit4"))->clear();  // the case's confirmation date may precede the new admission
        QVERIFY(form->BasePageVerb(case_verb::Save));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QVariantMap saved = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        QCOMPARE(saved.value(QStringLiteral("cardno")).toString(), QStringLiteral("K123"));
        QCOMPARE(saved.value(QStringLiteral("zylsh0")).toString(), QStringLiteral("YB0001"));
        QCOMPARE(saved.value(QStringLiteral("brxm00")).toString(), QStringLiteral("接口名"));
        QCOMPARE(saved.value(QStringLiteral("brcsrq")).toString(), QStringLiteral("19800215"));
        QCOMPARE(saved.value(QStringLiteral("ryrq00")).toString(), QStringLiteral("20240305"));
        QCOMPARE(saved.value(QStringLiteral("cyrq00")).toString(), QStringLiteral("20240309"));
    }

    // An empty date of the file empties the field and its mask, and the save stores no date.
    void importEmptyDate()
    {
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0' AND BRCSRQ IS NOT NULL"), 6);
        prepareFolder(Quellbar, QStringLiteral("$OUT"), 1, interfaceText(QString()));
        auto form = editing(serial);
        QVERIFY(!IsBlankDateMask(form->entry(QStringLiteral("Edit1"))->displayText()));
        MessageRecorder messages;
        importAnsweringYes(*form, messages);
        QCOMPARE(entry(*form, "edtXM"), QStringLiteral("接口名"));
        QVERIFY(IsBlankDateMask(form->entry(QStringLiteral("Edit1"))->displayText()));
        QVERIFY(form->dataset(QStringLiteral("qryBaseInfo")).text(QStringLiteral("BRCSRQ")).isEmpty());
        form->entry(QStringLiteral("Edit4"))->clear();
        QVERIFY(form->BasePageVerb(case_verb::Save));
        QCOMPARE(caseText(serial, "BRCSRQ"), QString());
    }

    // How the wait ends when the file never comes: a library that never answers "2" is asked
    // once a tick and the file is read if it is there; a missing library or entry is reported
    // once, and nothing is read or deleted.
    void importEnds_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("message");
        QTest::newRow("never ready") << "Quellbar.dll" << ba_interface::MaxTicks << "";
        QTest::newRow("entry missing") << "NoExport.dll" << 0 << "调用Quellbar.dll出错！";
        QTest::newRow("library missing") << "" << 0 << "没有找到Quellbar.dll";
    }
    void importEnds()
    {
        QFETCH(QString, library);
        QFETCH(int, calls);
        QFETCH(QString, message);
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0'"), 4);
        const QString number = caseText(serial, "BAH000");
        const QString name = caseText(serial, "BRXM00");
        prepareFolder(library, QStringLiteral("ba_out"), 0);
        const QString file = outFolder() + QStringLiteral("/BA") + number + QStringLiteral(".INI");
        writeAnsiFile(file, interfaceText(QStringLiteral("19800215")));
        auto form = editing(serial);
        MessageRecorder messages;
        bool started = false;
        importAnsweringYes(*form, messages, &started);
        QVERIFY(started);
        QCOMPARE(this->calls().size(), calls);
        const QStringList shown = messages.texts().mid(1);
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        const bool read = message.isEmpty();
        if (read)
            QCOMPARE(form->interfaceTicks(), ba_interface::MaxTicks);
        QCOMPARE(QFile::exists(file), !read);
        QCOMPARE(entry(*form, "edtXM"), read ? QStringLiteral("接口名") : name);
        QVERIFY(!form->interfaceImportWaiting());
    }

    // Refusals: nothing on the page changes. A case number unfit for a file name and a missing
    // folder stop before the library is asked; a wrong date is refused after the file was read
    // (and deleted), as is a file without inpatient number, silently.
    void importRefused_data()
    {
        QTest::addColumn<QString>("caseNumber");  // empty: the case's own
        QTest::addColumn<QString>("savePath");
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("message");
        const QString good = interfaceText(QStringLiteral("19800215"));
        QTest::newRow("path in the case number") << "../../etc/x" << "ba_out" << good << 0
                                                 << "病案号只能由字母、数字、“-”和“_”组成，不能从接口文件中获取数据!";
        QTest::newRow("blank in the case number") << "A 1" << "ba_out" << good << 0
                                                  << "病案号只能由字母、数字、“-”和“_”组成，不能从接口文件中获取数据!";
        QTest::newRow("empty SavePath") << "" << "" << good << 0
                                        << "bapath.ini中没有设置接口文件的路径(SavePath)，不能从接口文件中获取数据!";
        QTest::newRow("month 13") << "" << "ba_out" << interfaceText(QStringLiteral("19801315")) << 1
                                  << "接口文件中的出生日期“1980.13.15”不是正确的日期，没有导入任何数据!";
        QTest::newRow("NUL in a name") << "" << "ba_out"
                                       << interfaceText(QStringLiteral("19800215"))
                                              .replace(QStringLiteral("接口名"), QStringLiteral("接口") + QChar(0) + u'名')
                                       << 1 << "接口文件中BRXM00的值含有不能保存的字符，没有导入任何数据!";
        QTest::newRow("no inpatient number") << "" << "ba_out" << interfaceText(QStringLiteral("19800215"), QString())
                                             << 1 << "";
    }
    void importRefused()
    {
        QFETCH(QString, caseNumber);
        QFETCH(QString, savePath);
        QFETCH(QString, fileText);
        QFETCH(int, calls);
        QFETCH(QString, message);
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0'"), 5);
        prepareFolder(QStringLiteral("Quellbar.dll"), savePath, 1, fileText);
        auto form = editing(serial);
        if (!caseNumber.isEmpty())
            form->entry(QStringLiteral("edtBAH"))->setText(caseNumber);
        const auto shown = [&form] {
            QStringList texts;
            for (const char *name : {"edtZYH", "edtXM", "edtXB", "edtHYZK", "edtJTDZ", "Edit1", "Edit2", "Edit3"})
                texts << form->entry(QLatin1String(name))->displayText();
            return texts;
        };
        const QStringList before = shown();
        MessageRecorder messages;
        importAnsweringYes(*form, messages);
        QCOMPARE(this->calls().size(), calls);
        QCOMPARE(messages.texts().mid(1), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(shown(), before);
        // Whatever the library wrote is gone; nothing was written outside the folder.
        QVERIFY(QDir(outFolder()).isEmpty());
        QVERIFY(!QFile::exists(home() + QStringLiteral("/etc/x.INI")));
    }

    // F10 on another page of an edit: the basic page is shown first and filled.
    void importFromOtherPage()
    {
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0'"), 7);
        prepareFolder(QStringLiteral("Quellbar.dll"), QStringLiteral("ba_out"), 1, interfaceText(QStringLiteral("19800215")));
        auto form = casetest::openCase(serial);
        QVERIFY(form->SwitchCasePage(Tfm_BAXX::OtherPage));
        form->DispatchPageAction(case_verb::Edit, Tfm_BAXX::OtherPage);
        form->setInterfaceTick(10);
        MessageRecorder messages;
        importAnsweringYes(*form, messages);
        QVERIFY2(messages.count() == 1, qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);
        QCOMPARE(entry(*form, "edtXM"), QStringLiteral("接口名"));
    }

    // No answered question, no import; and none outside an editing state.
    void importAsked()
    {
        const qint64 serial = caseWhere(QStringLiteral("BAZT00='0'"), 6);
        prepareFolder(QStringLiteral("Quellbar.dll"), QStringLiteral("ba_out"), 1, interfaceText(QStringLiteral("19800215")));
        auto form = casetest::openCase(serial);
        MessageRecorder messages;
        QVERIFY(!form->ImportInterfaceFile());
        QVERIFY(messages.isEmpty());
        form->DispatchPageAction(case_verb::Edit, Tfm_BAXX::BasicPage);
        messages.queueAnswer(QMessageBox::No);
        QVERIFY(!form->ImportInterfaceFile());
        QCOMPARE(messages.count(), 1);
        QVERIFY(calls().isEmpty());
    }
};

QV_TEST(CaseSearchImportTest);
#include "tst_case_search_import.moc"
