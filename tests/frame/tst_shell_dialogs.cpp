// The skin dialog, the production/query database switch and the about box, on the test
// database with a program folder of their own (its "skins/" and "Login.INI").
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "platform/single_instance.h"
#include "frame/about_box.h"
#include "data/data_module.h"
#include "frame/database_switch.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"
#include "frame/skin_dialog.h"
#include "frame/startup.h"
#include "support/message_recorder.h"
#include "support/test_database.h"
#include "support/test_registry.h"

using qvtest::schemaTable;

namespace {

// A missing or unreadable file comes back as an empty array, the same as an empty file. A test
// that compares two reads therefore has to know that the file was there.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The old content is dropped, and the bytes reach the disk when f is closed on return. A failed
// QVERIFY2 marks the test as failed but leaves only this helper, so the caller runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

// A style sheet that names its skin, so the sheet in effect tells which skin is applied.
QByteArray sheetOf(const QString &skin) { return (QStringLiteral("QWidget { /* ") + skin + QStringLiteral(" */ }")).toUtf8(); }

// Finds the box by its object name; the callers dereference the result without a null test, so the
// dialog has to keep that name.
QComboBox *skinBox(const TfrmSetSkin &d) { return d.findChild<QComboBox *>(QStringLiteral("cmbSkin")); }

// Contrast of two colours as the accessibility guidelines measure it: 1 (none) to 21.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is made linear, then weighted by how bright the eye sees
    // it. The weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        // Dark values lie on a straight segment and the rest on a power curve. A channel of
        // 128/255 = 0.502 comes out at about 0.216, not one half.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger value as numerator makes the order of the arguments irrelevant, and 0.05
    // keeps the divisor above zero. White on black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Keeps the order of the box, so a comparison with the result checks the sorting as well as the
// content.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

}  // namespace

// All tests share one cloned database and one program folder, so each must leave them as it found
// them. init() resets the session globals, and cleanup() removes the installed hooks and runs the
// SQL queued in m_restore. QtTest calls cleanup() after a failed test too, so a test that stops
// half way does not spoil the next.
class TestShellDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::TestDatabase> m_db;
    // Works on a connection to m_db's database. It is declared after m_db so that it is destroyed
    // first, the same order cleanupTestCase() uses.
    std::unique_ptr<TfrmDB> m_dm;
    QTemporaryDir m_home;
    // SQL that undoes a test's changes to the schema or to shared rows. It is queued right after
    // the change and run by cleanup() in the order it was added.
    QStringList m_restore;

    QString skinsFolder() const { return m_home.filePath(QStringLiteral("skins")); }

    // Runs SQL through m_db, apart from the data module under test. An error fails the test and
    // shows the statement, but returns only from this helper.
    void admin(const QString &sql)
    {
        QString error;
        QVERIFY2(m_db->adminExec(sql, &error), qPrintable(error + u'\n' + sql));
    }
    // Joins every matching row, so a duplicate shows up as a second part after ';'. One stored
    // skin reads "Jade.skn|系统皮肤"; with no row the aggregate is NULL and the result an empty
    // string.
    QString storedSkins() const
    {
        return m_db->adminValue(QStringLiteral("SELECT string_agg(concat_ws('|', VALUE0, BZ0000), ';') FROM %1"
                                               " WHERE YGBH00 = 1001 AND NAME00 = 'SYSTEMSKIN'")
                                    .arg(schemaTable(QStringLiteral("XT_YHCS00"))))
            .toString();
    }
    // Leaves at most one row for the user, whatever was stored before. The key 1001 has to agree
    // with the CurUserId set in init(), or the dialog would look for another user's row.
    void storeSkin(const QString &value)
    {
        admin(QStringLiteral("DELETE FROM %1 WHERE YGBH00 = 1001 AND NAME00 = 'SYSTEMSKIN'").arg(schemaTable(QStringLiteral("XT_YHCS00"))));
        // A null string means no row at all, while an empty one stores a row with an empty value.
        // The skinList rows need both cases, so isEmpty() would not do here.
        if (!value.isNull())
            admin(QStringLiteral("INSERT INTO %1 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (1001, 'SYSTEMSKIN', %2, '系统皮肤')")
                      .arg(schemaTable(QStringLiteral("XT_YHCS00")), qvtest::sqlText(value)));
    }
    // Each file holds sheetOf() of its own full name, extension included, which is what the tests
    // later compare with the application's style sheet.
    void makeSkins(const QStringList &files)
    {
        // Files of an earlier data row would otherwise appear in the next row's list.
        QDir(skinsFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(skinsFolder()));
        for (const QString &name : files)
            writeBytes(QDir(skinsFolder()).filePath(name), sheetOf(name));
    }
    // Writes a whole profile with a comment line and a second section, so that a rewrite which
    // loses either is noticed. The placeholders are numbered by their place in the file: %1 is
    // server, the last parameter, and %2 and %3 are zsk and cxk.
    QString writeProfile(const QString &zsk, const QString &cxk, const QString &server)
    {
        const QString path = m_home.filePath(QStringLiteral("Login.INI"));
        writeBytes(path, QStringLiteral("; workstation profile\n[MAIN]\nSERVERNAME=%1\nUSERNAME=his\nZSKSERVERNAME=%2\n"
                                        "CXKSERVERNAME=%3\n\n[OTHER]\nSFDXTYX=N\n")
                             .arg(server, zsk, cxk)
                             .toUtf8());
        // Keeps the settings in memory in step with the file just written, since a dialog may take
        // them from either.
        Profile() = readLoginProfile(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Cloned once for the whole class; an empty string means that both the database and the
        // data module are ready.
        const QString error = qvtest::cloneAndConnect(m_db, m_dm);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Makes the temporary folder the program folder, so "skins" and Login.INI are looked up
        // there and no real installation is touched.
        qputenv("QUORVANE_HOME", m_home.path().toUtf8());
        SysCode = QStringLiteral("B");
    }
    void init()
    {
        // A successful database switch closes the session, so the test after it would start
        // without a connection.
        if (!m_dm->isOpen())
            m_dm->openHisDb(m_db->schemaConnection());
        // A switch also leaves the application marked as terminated, and the flag outlives the
        // test.
        ResetTermination();
        CurUserId = QStringLiteral("1001");
        DbServerName.clear();
        // The sheet belongs to the application and not to a dialog; skinList expects to find it
        // empty after opening one.
        qApp->setStyleSheet(QString());
    }
    void cleanup()
    {
        // The hooks capture local variables of the test by reference, and the guard pointer refers
        // to a local object. All of these are gone by now, so nothing may call them again.
        setShellDialogDriver({});
        setProgramStarter({});
        setRunningInstanceGuard(nullptr);
        for (const QString &sql : std::as_const(m_restore))
            admin(sql);
        // Without this the next cleanup() would run the same statements again and fail, for
        // instance on a constraint already dropped.
        m_restore.clear();
        qApp->setStyleSheet(QString());
        ResetTermination();
    }
    void cleanupTestCase()
    {
        qunsetenv("QUORVANE_HOME");
        Profile() = LoginProfile();
        // The data module goes before the database it is connected to.
        m_dm.reset();
        m_db.reset();
    }

    // --- skins ------------------------------------------------------------------------------

    void skinList_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("stored");  // null: no row
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("selected");
        // The list shows the skins' names; the stored choice is the file name.
        QTest::newRow("no skins") << QStringList{} << QString() << QStringList{"无"} << "无";
        // The files are given as b before A, so the order of creation cannot pass for sorting.
        // "notes.txt" and "c.skn.bak" show that .skn has to be the last extension.
        QTest::newRow("sorted, the stored one selected")
            << QStringList{"b.skn", "A.skn", "notes.txt", "c.skn.bak"} << "b.skn" << QStringList{"无", "A", "b"} << "b";
        // Only the last extension is cut off for display: "night.v2.skn" becomes "night.v2", not
        // "night".
        QTest::newRow("dots in the name") << QStringList{"night.v2.skn"} << "night.v2.skn" << QStringList{"无", "night.v2"} << "night.v2";
        // The name without its extension is no stored choice.
        QTest::newRow("stored without extension") << QStringList{"A.skn"} << "A" << QStringList{"无", "A"} << "无";
        // A choice whose file has been removed falls back to "无" and raises no error.
        QTest::newRow("stored skin gone") << QStringList{"A.skn"} << "gone.skn" << QStringList{"无", "A"} << "无";
        // A non-null empty string, so storeSkin() writes a row with an empty value, unlike the
        // first data row, which has none.
        QTest::newRow("stored empty") << QStringList{"A.skn"} << "" << QStringList{"无", "A"} << "无";
        // A file of that name lies beside the skins folder: a stored path must not reach it.
        QTest::newRow("stored path") << QStringList{"A.skn"} << "../outside.skn" << QStringList{"无", "A"} << "无";
    }
    void skinList()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, stored);
        QFETCH(QStringList, list);
        QFETCH(QString, selected);
        makeSkins(files);
        // Lies one level above the skins folder, so "../outside.skn" names a file that does exist.
        // Were it absent, the row would pass for the wrong reason.
        writeBytes(m_home.filePath(QStringLiteral("outside.skn")), sheetOf(QStringLiteral("outside")));
        storeSkin(stored);

        TfrmSetSkin d;
        QCOMPARE(d.windowTitle(), QStringLiteral("皮肤设置"));
        QCOMPARE(d.findChild<QLabel *>(QStringLiteral("lblSkin"))->text(), QStringLiteral("选择皮肤"));
        QCOMPARE(items(skinBox(d)), list);
        QCOMPARE(skinBox(d)->currentText(), selected);
        QCOMPARE(qApp->styleSheet(), QString());  // opening previews nothing

        LoadUserSkin();
        // Start-up has to agree with the dialog about which stored values count. Where the dialog
        // falls back to "无", LoadUserSkin() must leave the sheet empty; otherwise it applies the
        // content of the stored file.
        QCOMPARE(qApp->styleSheet().toUtf8(), selected == u"无" ? QByteArray() : sheetOf(stored));
    }

    void chooseStoreAndApply_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("stored") << "Jade.skn" << "Jade" << true;
        // The apostrophe would end an SQL literal early if the name were put into a statement
        // unescaped.
        QTest::newRow("quote in the name") << "it's.skn" << "it's" << true;
        QTest::newRow("cancelled") << "Jade.skn" << "Jade" << false;
    }
    void chooseStoreAndApply()
    {
        QFETCH(QString, skin);
        QFETCH(QString, shown);
        QFETCH(bool, confirm);
        makeSkins({skin, QStringLiteral("Other.skn")});
        // A different skin is stored first, so a confirmed choice has a row to replace and a
        // cancelled one has a row to keep.
        storeSkin(QStringLiteral("Other.skn"));
        MessageRecorder messages;
        TfrmSetSkin d;
        QCOMPARE(skinBox(d)->currentText(), QStringLiteral("Other"));

        skinBox(d)->setCurrentText(shown);
        QCOMPARE(qApp->styleSheet().toUtf8(), sheetOf(skin));  // previewed at once
        if (confirm) {
            QVERIFY(d.btnOKClick());
        } else {
            d.btnCancelClick();
        }
        QCOMPARE(d.result(), int(confirm ? QDialog::Accepted : QDialog::Rejected));
        QVERIFY(messages.isEmpty());
        QCOMPARE(qApp->styleSheet().toUtf8(), sheetOf(skin));  // kept for this run either way
        // The comparison covers the whole joined string, so it also proves that exactly one row is
        // left: confirming replaces the old row and does not add a second.
        QCOMPARE(storedSkins(), (confirm ? skin : QStringLiteral("Other.skn")) + QStringLiteral("|系统皮肤"));
        QVERIFY(!m_dm->inTransaction());

        // What the next start applies.
        qApp->setStyleSheet(QString());
        // The preview was cleared just before, so whatever sheet appears now can only come from
        // the stored row.
        LoadUserSkin();
        QCOMPARE(qApp->styleSheet().toUtf8(), sheetOf(confirm ? skin : QStringLiteral("Other.skn")));

        // The new dialog opens on the stored skin, so going to "无" is a real change of selection.
        // It clears the sheet at once, before any button is pressed.
        TfrmSetSkin again;
        skinBox(again)->setCurrentText(QStringLiteral("无"));
        QCOMPARE(qApp->styleSheet(), QString());
    }

    // The skins the program comes with, on the date pickers' calendar: its weekday row and week
    // numbers must be readable and its last week shown whole.
    void skinKeepsTheCalendarReadable_data()
    {
        QTest::addColumn<QString>("file");
        // Looked up relative to this source file, so these are the real skins and not those made
        // by makeSkins().
        const QString folder = QFINDTESTDATA("../../skins");
        QVERIFY(!folder.isEmpty());
        const QStringList skins = QDir(folder).entryList({QStringLiteral("*.skn")}, QDir::Files);
        // With no files there would be no data rows, and the test would check nothing without
        // anyone noticing.
        QVERIFY(!skins.isEmpty());
        for (const QString &name : skins)
            QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
    }
    void skinKeepsTheCalendarReadable()
    {
        QFETCH(QString, file);
        qApp->setStyleSheet(QString::fromUtf8(readAll(file)));
        QCalendarWidget calendar;
        // A fixed month makes the cells below predictable. Row 3, column 3 is 12 March when the
        // week starts on Sunday and 13 March when it starts on Monday: an ordinary working day
        // that is not the selected one.
        calendar.setSelectedDate(QDate(2024, 3, 15));
        calendar.show();
        // The style and the layout take full effect only once the window is shown; row positions
        // read earlier would mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        auto *days = calendar.findChild<QTableView *>();
        QVERIFY(days);
        const QAbstractItemModel *model = days->model();
        // In the calendar's model row 0 holds the weekday names and column 0 the week numbers, so
        // the days begin at (1, 1).
        const QList<std::pair<const char *, QModelIndex>> cells = {
            {"weekday", model->index(0, 1)}, {"week number", model->index(1, 0)}, {"day", model->index(3, 3)}};
        for (const auto &[what, cell] : cells) {
            const auto text = cell.data(Qt::ForegroundRole).value<QColor>();
            const auto ground = cell.data(Qt::BackgroundRole).value<QColor>();
            // 3.0 is the guidelines' minimum for large text. Mid grey #808080 on white reaches
            // about 3.9 and passes; the lighter #A0A0A0 reaches about 2.6 and fails.
            QVERIFY2(contrast(text, ground) >= 3.0,
                     qPrintable(QStringLiteral("%1 %2 on %3").arg(QLatin1String(what), text.name(), ground.name())));
        }
        const int last = model->rowCount() - 1;
        // Top plus height is the lower edge of the last week. If it starts at 150 and is 25 high,
        // the viewport must be at least 175 high, or the row is cut off.
        QVERIFY2(days->rowViewportPosition(last) + days->rowHeight(last) <= days->viewport()->height(),
                 qPrintable(QStringLiteral("last week ends at %1 in %2").arg(days->rowViewportPosition(last) + days->rowHeight(last))
                                .arg(days->viewport()->height())));
    }

    void skinThatCannotBeStoredKeepsTheDialogOpen()
    {
        makeSkins({QStringLiteral("Broken.skn"), QStringLiteral("Other.skn")});
        storeSkin(QStringLiteral("Other.skn"));
        // Lets the deletion of the old row succeed and only the insert of the new one fail, which
        // is the case where a missing rollback would lose the stored choice. The row for Other.skn
        // meets the constraint, so adding it works.
        admin(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT tst_no_broken CHECK (VALUE0 <> 'Broken.skn')").arg(schemaTable(QStringLiteral("XT_YHCS00"))));
        m_restore << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT tst_no_broken").arg(schemaTable(QStringLiteral("XT_YHCS00")));
        MessageRecorder messages;
        TfrmSetSkin d;
        skinBox(d)->setCurrentText(QStringLiteral("Broken"));
        QVERIFY(!d.btnOKClick());
        // 0 is the value of a dialog that has not finished, but also that of Rejected. It shows
        // that the dialog was not accepted; the false returned above shows that the click was
        // refused.
        QCOMPARE(d.result(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        QCOMPARE(messages.last().caption, QStringLiteral("出错"));
        // The deletion before the failed insert was rolled back with it.
        QCOMPARE(storedSkins(), QStringLiteral("Other.skn|系统皮肤"));
        QVERIFY(!m_dm->inTransaction());
        // Only the database is rolled back; the preview stays on screen although it could not be
        // stored.
        QCOMPARE(qApp->styleSheet().toUtf8(), sheetOf(QStringLiteral("Broken.skn")));
    }

    // --- database switch --------------------------------------------------------------------

    void switchRefused_data()
    {
        QTest::addColumn<QString>("zsk");
        QTest::addColumn<QString>("cxk");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("production");
        QTest::addColumn<QString>("message");
        // "N" in the profile stands for a database that is not defined. The missing definition is
        // reported even though the server in use is neither of the two.
        QTest::newRow("no production database") << "N" << "N" << "HIS" << true << QStringLiteral("您没有定义正式库，无法切换!");
        QTest::newRow("no query database") << "N" << "N" << "HIS" << false << QStringLiteral("您没有定义查询库，无法切换!");
        QTest::newRow("production in use") << "HIS" << "HISCX" << "HIS" << true << QStringLiteral("您当前使用的已经是正式库，无需切换!");
        QTest::newRow("query in use") << "HIS" << "HISCX" << "HISCX" << false << QStringLiteral("您当前使用的已经是查询库，无需切换!");
    }
    void switchRefused()
    {
        QFETCH(QString, zsk);
        QFETCH(QString, cxk);
        QFETCH(QString, server);
        QFETCH(bool, production);
        QFETCH(QString, message);
        const QString path = writeProfile(zsk, cxk, server);
        const QByteArray before = readAll(path);
        int starts = 0;
        // Counts the calls and would report success, so a start made by mistake shows in the
        // counter and is not hidden by an error.
        setProgramStarter([&](const QString &) { return ++starts > 0; });
        MessageRecorder messages;
        TFrmZSKYCXKQH d;
        QCOMPARE(d.windowTitle(), QStringLiteral("正式库与查询库切换"));
        production ? d.btnZSKClick() : d.btnCXKClick();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // A refusal must not even rewrite the file with equal settings: the comparison is byte for
        // byte, comment and blank line included.
        QCOMPARE(readAll(path), before);
        QCOMPARE(starts, 0);
        QVERIFY(!ApplicationTerminated());
        QVERIFY(m_dm->isOpen());
        QCOMPARE(d.result(), 0);
    }

    void switchRewritesTheProfileAndStartsAnew_data()
    {
        QTest::addColumn<bool>("production");
        QTest::addColumn<bool>("started");
        QTest::newRow("to the query database") << false << true;
        // Covers the other direction and the failing start in one row; the assertions before the
        // message check are the same for both rows.
        QTest::newRow("to the production database, start fails") << true << false;
    }
    void switchRewritesTheProfileAndStartsAnew()
    {
        QFETCH(bool, production);
        QFETCH(bool, started);
        const QString from = production ? QStringLiteral("HISCX") : QStringLiteral("HIS");
        const QString to = production ? QStringLiteral("HIS") : QStringLiteral("HISCX");
        const QString path = writeProfile(QStringLiteral("HIS"), QStringLiteral("HISCX"), from);
        // The leading line break keeps the replacement to the key itself, because ZSKSERVERNAME
        // and CXKSERVERNAME end in the same text. Going to the query database, "SERVERNAME=HIS"
        // becomes "SERVERNAME=HISCX" while "ZSKSERVERNAME=HIS" stays.
        const QByteArray expected = readAll(path).replace("\nSERVERNAME=" + from.toUtf8() + '\n', "\nSERVERNAME=" + to.toUtf8() + '\n');
        // If the replacement had found nothing, the later comparison would also accept a profile
        // that was never changed.
        QVERIFY(expected != readAll(path));

        // This copy's session and single-instance lock.
        CurDeptNo = QStringLiteral("101");
        WriteLoginLog();
        // A copy of the log key, so the query at the end does not depend on what the switch does
        // to the global.
        const QString row = LoginLogNo;
        const QString lockFolder = m_home.filePath(QStringLiteral("lock"));
        SingleInstanceGuard guard(AppTitle, lockFolder);
        QVERIFY(guard.tryAcquire());
        setRunningInstanceGuard(&guard);

        QStringList programs;
        bool lockFreeAtStart = false, sessionClosedAtStart = false;
        // Runs at the very moment the new copy would be started, so it sees whether the old one
        // has already let go. A lock still held would make the new copy refuse to run, and
        // checking after the click would not reveal the wrong order.
        setProgramStarter([&](const QString &program) {
            programs << program;
            SingleInstanceGuard newCopy(AppTitle, lockFolder);
            lockFreeAtStart = newCopy.tryAcquire();
            sessionClosedAtStart = !m_dm->isOpen();
            return started;
        });
        MessageRecorder messages;
        TFrmZSKYCXKQH d;
        production ? d.btnZSKClick() : d.btnCXKClick();

        // The switch counts as done even when the start fails: the profile is already rewritten
        // and the session closed, so this copy ends either way.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ApplicationTerminated());
        QCOMPARE(readAll(path), expected);
        QCOMPARE(programs, QStringList{QCoreApplication::applicationFilePath()});
        QVERIFY(lockFreeAtStart);
        QVERIFY(sessionClosedAtStart);
        QVERIFY(!guard.isHeld());
        // Read through m_db because the data module's session is closed by now. The row written by
        // WriteLoginLog() must have its TCRQ00 filled in.
        QVERIFY(!m_db->adminValue(QStringLiteral("SELECT TCRQ00 FROM %1 WHERE LSH000 = %2").arg(schemaTable(QStringLiteral("XT_XTRZ00")), row)).isNull());
        if (started)
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        else
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("缺少") + QCoreApplication::applicationFilePath()
                                                   + QStringLiteral("文件,请拷贝该文件到应用程序目录下！")});
    }

    // --- about box --------------------------------------------------------------------------

    void aboutBox_data()
    {
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<QString>("databaseVersion");  // null: no row; "!": the query fails
        QTest::addColumn<QString>("buildFlag");
        QTest::addColumn<QString>("programLine");
        QTest::addColumn<QString>("databaseLine");
        QTest::addColumn<QString>("status");
        // The version in 【】 is the same in all rows. A second one in 〖〗 follows only when the
        // system or the database version differs from it, so equal versions give the short form.
        QTest::newRow("versions equal, release")
            << "05.00.180216" << "05.00.180216" << "N" << "【05.00.180216】" << "【05.00.180216】" << QString();
        QTest::newRow("newer versions, test build")
            << "05.01.180301" << "05.00.180301" << "Y" << "【05.00.180216】〖05.01.180301〗" << "【05.00.180216】〖05.00.180301〗"
            << QStringLiteral("测试版本，仅供测试！");
        // A missing database row shows as an empty 〖〗, which sets it apart from the failed query
        // below with its 〖-1〗.
        QTest::newRow("legacy label, no database row")
            << QStringLiteral("5.0版") << QString() << "Z" << QStringLiteral("【05.00.180216】〖5.0版〗") << "【05.00.180216】〖〗"
            << QStringLiteral("非受控版本，尽快更新！");
        QTest::newRow("database error") << "05.00.180216" << "!" << "N" << "【05.00.180216】" << "【05.00.180216】〖-1〗" << QString();
    }
    void aboutBox()
    {
        QFETCH(QString, systemVersion);
        QFETCH(QString, databaseVersion);
        QFETCH(QString, buildFlag);
        QFETCH(QString, programLine);
        QFETCH(QString, databaseLine);
        QFETCH(QString, status);
        const QString versions = schemaTable(QStringLiteral("XT_DBMS00"));
        if (databaseVersion.isNull()) {
            // The rows are copied aside before the table is emptied; the queued statement puts
            // them back and drops the copy, so the name is free for another run.
            admin(QStringLiteral("CREATE TABLE tst_dbms_keep AS SELECT * FROM %1; DELETE FROM %1").arg(versions));
            m_restore << QStringLiteral("INSERT INTO %1 SELECT * FROM tst_dbms_keep; DROP TABLE tst_dbms_keep").arg(versions);
        } else if (databaseVersion == u"!") {
            // With the column renamed, a query for DBBB00 fails while the table and its rows
            // remain as they were.
            admin(QStringLiteral("ALTER TABLE %1 RENAME COLUMN DBBB00 TO DBBB00_OFF").arg(versions));
            m_restore << QStringLiteral("ALTER TABLE %1 RENAME COLUMN DBBB00_OFF TO DBBB00").arg(versions);
        } else {
            // Read before the update, since it is needed to undo it. Neither UPDATE has a WHERE,
            // so putting one value back is exact as long as the table holds a single row.
            const QString old = m_db->adminValue(QStringLiteral("SELECT DBBB00 FROM %1 LIMIT 1").arg(versions)).toString();
            admin(QStringLiteral("UPDATE %1 SET DBBB00 = %2").arg(versions, qvtest::sqlText(databaseVersion)));
            m_restore << QStringLiteral("UPDATE %1 SET DBBB00 = %2").arg(versions, qvtest::sqlText(old));
        }
        SystemVersion = systemVersion;
        TestBuildFlag = buildFlag;
        CurDeptHospitalId = QStringLiteral("100002");
        HospitalName = QStringLiteral("青岚市第一人民医院");
        DbHostName = QStringLiteral("10.1.2.3");
        DbInstanceName = m_db->name();

        QHash<QString, QString> shown;
        QStringList captions;
        QString title;
        // Receives the open box in place of a user. Labels with an object name hold the values and
        // are looked up by it; those without are the captions, collected in child order, so the
        // comparison also fixes their sequence. accept() then lets ShowAbout() return.
        setShellDialogDriver([&](QDialog &box) {
            title = box.windowTitle();
            for (const QLabel *label : box.findChildren<QLabel *>()) {
                if (label->objectName().isEmpty())
                    captions << label->text();
                else
                    shown.insert(label->objectName(), label->text());
            }
            box.accept();
        });
        ShowAbout();
        // cleanup() does not reset this flag, so it is put back before the first assertion that
        // could leave the test.
        TestBuildFlag = QStringLiteral("N");

        QCOMPARE(title, QStringLiteral("关于..."));
        QCOMPARE(captions, (QStringList{"系 统名称：", "软 件 版本：", "医 院 编号：", "医 院 名称：", "服务器名称：",
                                        "数据库实例：", "数据库版本：", "编 译 时间：", "测试人编号："}));
        QCOMPARE(shown.value("lblProgramVersion"), programLine);
        QCOMPARE(shown.value("lblDatabaseVersion"), databaseLine);
        QCOMPARE(shown.value("lblStatus"), status);
        QCOMPARE(shown.value("lblSystemName"), QStringLiteral("Quorvane"));
        QCOMPARE(shown.value("lblHospitalNo"), QStringLiteral("100002"));
        QCOMPARE(shown.value("lblHospitalName"), QStringLiteral("青岚市第一人民医院"));
        QCOMPARE(shown.value("lblServerName"), QStringLiteral("10.1.2.3"));
        QCOMPARE(shown.value("lblInstance"), m_db->name());
        // The date agrees with the last part of the program version, 180216.
        QCOMPARE(shown.value("lblBuildTime"), QStringLiteral("2018-02-16 00:00:00"));
        QCOMPARE(shown.value("lblTester"), QStringLiteral("4"));
        // No wait cursor may be left behind, not even in the row where the version query fails.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QV_TEST(TestShellDialogs);
#include "tst_shell_dialogs.moc"
