// Disease-classification maintenance on the test database: adding, editing and deleting in each
// list with the rows read back; a classification deleted with its ICD codes and charge items; the
// rename reaching the copies of its name; a save whose row another connection changed in between,
// rolled back whole with the edits kept; the refusals; the modes and delete guards; the keys.
#include <QApplication>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "diseases/disease_classes_form.h"
#include "lookup_driver.h"
#include "reporting/grid_filter.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using namespace disease_texts;

// Works the screen's three lists through their buttons, keys and cell editors and then reads the
// tables over an administrator connection, so that what the list shows and what was stored are
// checked separately. All tests share one database: each opens a screen of its own and hands the
// fixture the SQL that undoes its changes, because later tests count on the original rows. Message
// boxes are caught by a MessageRecorder, whose answers must be queued before the click or move
// that asks. Most detail tests first select the classification m_cold, since the ICD codes and
// charge items follow the current row.
class TestDiseaseClasses : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    // Kept as text because it is pasted into where clauses; read once in initTestCase and not
    // changed afterwards.
    QString m_cold;  // JBID00 of "上呼吸道感染" of the medical clinic (ICD codes J00, J02.9, J03.9, J06.9)

    std::unique_ptr<TFRMWH_ICDJBFL> openScreen()
    {
        auto screen = std::make_unique<TFRMWH_ICDJBFL>();
        screen->show();
        // Key presses and focus changes need an active window, and some tests wait for the grid to
        // have the focus.
        QApplication::setActiveWindow(screen.get());
        return screen;
    }

    QVariant adminValue(const QString &sql) const { return m_fx.db().adminValue(inTestSchema(sql)); }
    int count(const QString &table, const QString &where) const
    {
        // The condition is pasted in as SQL, so "true" counts the whole table.
        return adminValue(QStringLiteral("select count(*) from his.%1 where %2").arg(table, where)).toInt();
    }
    // Test rows are removed again: the clone serves every test of the class.
    void undoLater(const QString &sql) { m_fx.addUndo(inTestSchema(sql)); }

    static int rowOf(const CachedList *list, const QString &field, const QString &value)
    {
        // Returns the first match. Values are trimmed because a list may hold blanks, as the " "
        // of a newly added department name does; the wanted value must itself have no outer
        // blanks.
        for (int r = 0; r < list->rows()->recordCount(); ++r)
            if (list->rows()->text(r, field).trimmed() == value)
                return r;
        return -1;
    }
    static void selectClass(TFRMWH_ICDJBFL *screen, const QString &id)
    {
        // Moving the current cell is what makes the two detail lists load this classification's
        // rows, so it has to come before they are used.
        screen->classes()->setCurrentCell(rowOf(screen->classes(), QStringLiteral("JBID00"), id), 0);
    }
    static QStringList column(const CachedList *list, const QString &field)
    {
        // Keeps the order of the list, so comparing the result with a QStringList checks the
        // sorting too.
        QStringList values;
        for (int r = 0; r < list->rows()->recordCount(); ++r)
            values << list->rows()->text(r, field).trimmed();
        return values;
    }
    // What the grid's cell editor hands the row when the user typed `text` into it.
    static void typeIntoCell(CachedList *list, int row, const QString &field, const QString &text)
    {
        const int c = list->rows()->fieldIndex(field);
        // A cell is editable only after Add or Edit has been clicked. Checking the flag keeps a
        // test from writing where a user could not.
        QVERIFY(list->columns()->flags(list->columns()->index(row, c)) & Qt::ItemIsEditable);
        QVERIFY(list->columns()->setData(list->columns()->index(row, c), text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_cold = adminValue(QStringLiteral("select JBID00 from his.BM_TJJBMC where KSID00 = 111 and JBFLMC = '上呼吸道感染'")).toString();
        // Without an id the later conditions would read "JBID00 = " with nothing behind it, so the
        // whole class stops here.
        QVERIFY(!m_cold.isEmpty());
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void detailListsFollowTheClassification()
    {
        auto screen = openScreen();
        QCOMPARE(screen->classes()->rows()->recordCount(), count(QStringLiteral("BM_TJJBMC"), QStringLiteral("true")));
        selectClass(screen.get(), m_cold);
        // An exact, ordered comparison: a code of another classification or a different sorting
        // fails it.
        QCOMPARE(column(screen->icdCodes(), QStringLiteral("ICD900")),
                 (QStringList{"J00", "J02.9", "J03.9", "J06.9"}));
        QCOMPARE(column(screen->items(), QStringLiteral("XMMC00")).size(), 2);
        QVERIFY(!screen->classes()->saveButton()->isEnabled());
    }

    // A new classification: the department picked from the list over the cell by typing its
    // initials, the names typed, Enter from column to column, saved and read back.
    void addClassificationThroughTheGrid()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        // The new row is appended, so the old count is also its index: with 10 rows present, the
        // new one is row 10.
        const int before = classes->rows()->recordCount();
        classes->addButton()->click();
        QCOMPARE(classes->rows()->recordCount(), before + 1);
        const int row = before;
        QCOMPARE(classes->currentRow(), row);
        QCOMPARE(classes->currentColumn(), 0);
        QVERIFY(classes->deleteGuard());

        // The first letter opens the list over the cell and the remaining "kmz" is typed into the
        // list's box. Together they are the initials of 外科门诊.
        QTest::keyClick(classes->grid(), 'w');
        QVERIFY(screen->departmentLookup()->editor());
        QVERIFY(chooseListed(screen->departmentLookup()->editor(), QStringLiteral("kmz"), QStringLiteral("0112")));
        // The choice reaches the cell through the event loop after the list has closed, so the
        // move to the next column has to be waited for.
        QTRY_COMPARE(classes->currentColumn(), 1);
        QCOMPARE(classes->rows()->text(row, QStringLiteral("KSMC00")), QStringLiteral("外科门诊"));
        // Choosing a department fills its id along with its name. The list shows the code 0112,
        // but the row stores the id 112.
        QCOMPARE(classes->rows()->text(row, QStringLiteral("KSID00")), QStringLiteral("112"));
        typeIntoCell(classes, row, QStringLiteral("JBFLMC"), QStringLiteral("烧伤"));
        QTest::keyClick(classes->grid(), Qt::Key_Return);
        QCOMPARE(classes->currentColumn(), 2);
        typeIntoCell(classes, row, QStringLiteral("JBJNMC"), QStringLiteral("换药"));

        classes->saveButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Found by its name, because the number of the new classification is given during the save
        // and is not known here.
        undoLater(QStringLiteral("delete from his.BM_TJJBMC where JBFLMC = '烧伤'"));
        QCOMPARE(count(QStringLiteral("BM_TJJBMC"), QStringLiteral("KSID00 = 112 and JBFLMC = '烧伤' and JBJNMC = '换药'")), 1);
        QVERIFY(!classes->saveButton()->isEnabled());
        QCOMPARE(classes->rows()->recordCount(), before + 1);
        // After a save the row counts as stored; if it stayed pending, the next save would send it
        // again.
        QVERIFY(!classes->rows()->hasPendingUpdates());
    }

    void classificationWithoutDepartmentIsRefused()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        classes->addButton()->click();
        const int row = classes->currentRow();
        typeIntoCell(classes, row, QStringLiteral("JBFLMC"), QStringLiteral("无科室"));
        // Puts the cursor away from the department, so that finding it in column 0 below shows the
        // refusal moved it there.
        classes->setCurrentCell(row, 2);
        classes->saveButton()->click();
        // The message counts rows from 1 for the user, the list from 0.
        QCOMPARE(messages.texts(), QStringList{DepartmentMissing.arg(row + 1)});
        QCOMPARE(count(QStringLiteral("BM_TJJBMC"), QStringLiteral("JBFLMC = '无科室'")), 0);
        // The refusal leaves the list in its adding state with the text typed, so the user can
        // supply the department and save again. Nothing was written, hence no undo.
        QVERIFY(classes->saveButton()->isEnabled());  // still adding
        QCOMPARE(classes->currentRow(), row);
        QCOMPARE(classes->currentColumn(), 0);
        QCOMPARE(classes->rows()->text(row, QStringLiteral("JBFLMC")), QStringLiteral("无科室"));
    }

    void renameReachesTheCopiedNames()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        selectClass(screen.get(), m_cold);
        classes->editButton()->click();
        typeIntoCell(classes, classes->currentRow(), QStringLiteral("JBFLMC"), QStringLiteral("急性上感"));
        typeIntoCell(classes, classes->currentRow(), QStringLiteral("JBJNMC"), QStringLiteral("输液"));
        classes->saveButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The name is stored in three tables, so all three have to be put back for the tests that
        // follow; the single arg() fills each %1.
        undoLater(QStringLiteral("update his.BM_TJJBMC set JBFLMC = '上呼吸道感染', JBJNMC = '静脉输液' where JBID00 = %1;"
                                 " update his.BM_ICDFL0 set JBFLMC = '上呼吸道感染' where JBID00 = %1;"
                                 " update his.BM_JBJNFL set JBFLMC = '上呼吸道感染', JBJNMC = '静脉输液' where JBID00 = %1")
                      .arg(m_cold));
        const QString mine = QStringLiteral("JBID00 = ") + m_cold;
        QCOMPARE(count(QStringLiteral("BM_TJJBMC"), mine + QStringLiteral(" and JBFLMC = '急性上感'")), 1);
        // One copy for each of the four ICD codes. The next check, for rows with another name,
        // would catch a copy that was passed over even if this count happened to fit.
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"), mine + QStringLiteral(" and JBFLMC = '急性上感'")), 4);
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"), mine + QStringLiteral(" and JBFLMC <> '急性上感'")), 0);
        QCOMPARE(count(QStringLiteral("BM_JBJNFL"), mine + QStringLiteral(" and JBFLMC = '急性上感' and JBJNMC = '输液'")), 2);
        // The lists show the renamed classification and its codes after the save.
        QCOMPARE(classes->rows()->text(QStringLiteral("JBID00")), m_cold);
        QCOMPARE(column(screen->icdCodes(), QStringLiteral("JBFLMC")), QStringList(4, QStringLiteral("急性上感")));
    }

    void deletingAClassificationTakesItsCodesAndItems()
    {
        const QString id = adminValue(QStringLiteral("select JBID00 from his.BM_TJJBMC where JBFLMC = '胆囊结石'")).toString();
        const QString mine = QStringLiteral("JBID00 = ") + id;
        // Handed over before anything is deleted. "on conflict do nothing" lets it run whether the
        // test got as far as the deletion or stopped earlier with the rows in place.
        undoLater(QStringLiteral("insert into his.BM_TJJBMC values (%1, 122, '胆囊结石', '腹部超声')"
                                 " on conflict do nothing;"
                                 " insert into his.BM_ICDFL0 values (%1, '胆囊结石', 'K80.2', '胆囊结石') on conflict do nothing;"
                                 " insert into his.BM_JBJNFL values (%1, '胆囊结石', '腹部超声', 25, '腹部彩超') on conflict do nothing")
                      .arg(id));
        MessageRecorder messages;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        selectClass(screen.get(), id);
        // The first click is answered No and must change nothing. The second, answered Yes,
        // deletes, which makes two questions in all and no other message.
        messages.queueAnswer(QMessageBox::No);
        classes->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("BM_TJJBMC"), mine), 1);
        messages.queueAnswer(QMessageBox::Yes);
        classes->deleteButton()->click();
        QCOMPARE(messages.texts(), QStringList(2, ConfirmDelete));
        QCOMPARE(count(QStringLiteral("BM_TJJBMC"), mine), 0);
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"), mine), 0);
        QCOMPARE(count(QStringLiteral("BM_JBJNFL"), mine), 0);
        QCOMPARE(rowOf(classes, QStringLiteral("JBID00"), id), -1);
        // The guard is up after a deletion as it is after an add, so a second click does not go
        // straight on to the row that moved into place.
        QVERIFY(classes->deleteGuard());
    }

    // Another workstation changes a row between reading and saving: nothing of the save stays in
    // the database, and the user's edits and mode stay for another try.
    void concurrentChangeRollsBackTheWholeSave()
    {
        const QString first = adminValue(QStringLiteral("select JBID00 from his.BM_TJJBMC where JBFLMC = '分娩'")).toString();
        const QString second = adminValue(QStringLiteral("select JBID00 from his.BM_TJJBMC where JBFLMC = '急性阑尾炎'")).toString();
        MessageRecorder messages;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        classes->editButton()->click();
        // The row numbers are taken once and used again after the failed save. That works because
        // the failure leaves the list as it was, without reading it again.
        const int a = rowOf(classes, QStringLiteral("JBID00"), first);
        const int b = rowOf(classes, QStringLiteral("JBID00"), second);
        typeIntoCell(classes, a, QStringLiteral("JBJNMC"), QStringLiteral("助产"));
        // Both rows go into one save. The other workstation changes only this one, and the first
        // row shows whether the save is undone as a whole.
        typeIntoCell(classes, b, QStringLiteral("JBJNMC"), QStringLiteral("阑尾手术"));

        QString error;
        {
            // The block ends the connection object and its query before removeDatabase is called;
            // Qt requires that no object still uses a connection being removed.
            QSqlDatabase other = qvtest::openSchemaSession(m_fx.db(), QStringLiteral("other_workstation"), &error);
            QVERIFY2(other.isValid(), qPrintable(error));
            QSqlQuery q(other);
            // Runs outside a transaction, so it is committed at once and the screen's save meets a
            // row that differs from what it read.
            QVERIFY2(q.exec(QStringLiteral("update BM_TJJBMC set JBJNMC = '腹腔镜' where JBID00 = %1").arg(second)),
                     qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // The arguments are in the order second, first: %1 is the row the other session changed,
        // %2 the one that must have stayed as it was.
        undoLater(QStringLiteral("update his.BM_TJJBMC set JBJNMC = '阑尾切除术' where JBID00 = %1;"
                                 " update his.BM_TJJBMC set JBJNMC = '剖宫产术' where JBID00 = %2")
                      .arg(second, first));

        classes->saveButton()->click();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(SaveFailed));
        QVERIFY2(messages.last().text.contains(QStringLiteral("已被他人修改或删除")), qPrintable(messages.last().text));
        // Nobody else touched this row, so its old value can only mean that its update was rolled
        // back or never sent. The next check asks the same of the copy among the charge items.
        QCOMPARE(adminValue(QStringLiteral("select JBJNMC from his.BM_TJJBMC where JBID00 = %1").arg(first)).toString(),
                 QStringLiteral("剖宫产术"));
        QCOMPARE(adminValue(QStringLiteral("select JBJNMC from his.BM_JBJNFL where JBID00 = %1 limit 1").arg(first)).toString(),
                 QStringLiteral("剖宫产术"));
        // The other workstation's value stands: the save did not overwrite it.
        QCOMPARE(adminValue(QStringLiteral("select JBJNMC from his.BM_TJJBMC where JBID00 = %1").arg(second)).toString(),
                 QStringLiteral("腹腔镜"));
        QVERIFY(classes->saveButton()->isEnabled());
        QCOMPARE(classes->rows()->text(a, QStringLiteral("JBJNMC")), QStringLiteral("助产"));
        QCOMPARE(classes->rows()->text(b, QStringLiteral("JBJNMC")), QStringLiteral("阑尾手术"));
        // The edits still count as unsaved, so another click on save would send them again.
        QVERIFY(classes->rows()->hasPendingUpdates());
    }

    // ICD codes are picked from the list over the cell; one added twice, in the list or by
    // another workstation in between, is named.
    void icdCodesAddedAndDuplicatesNamed()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        selectClass(screen.get(), m_cold);
        CachedList *icd = screen->icdCodes();
        icd->addButton()->click();
        const int row = icd->currentRow();
        // The cursor starts on the code, because the columns before it are already filled from the
        // selected classification.
        QCOMPARE(icd->currentColumn(), 2);
        QCOMPARE(icd->rows()->text(row, QStringLiteral("JBFLMC")), QStringLiteral("上呼吸道感染"));
        icd->grid()->setFocus();
        QTest::keyClick(icd->grid(), 'j');
        QVERIFY(screen->icdLookup()->editor());
        QVERIFY(chooseListed(screen->icdLookup()->editor(), QStringLiteral("xzq"), QStringLiteral("J20.9")));
        // The list has to give the focus back to the grid before the row is read; by then the code
        // and its name have both been filled in.
        QTRY_VERIFY(icd->grid()->hasFocus());
        QCOMPARE(icd->rows()->text(row, QStringLiteral("ICD900")), QStringLiteral("J20.9"));
        QCOMPARE(icd->rows()->text(row, QStringLiteral("ICDMC0")), QStringLiteral("急性支气管炎"));
        icd->saveButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Names J45.9 as well, which is put in further down by the administrator; one undo serves
        // both.
        undoLater(QStringLiteral("delete from his.BM_ICDFL0 where JBID00 = %1 and ICD900 in ('J20.9', 'J45.9')").arg(m_cold));
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"),
                       QStringLiteral("JBID00 = %1 and ICD900 = 'J20.9' and JBFLMC = '上呼吸道感染' and ICDMC0 = '急性支气管炎'").arg(m_cold)),
                 1);
        QVERIFY(!icd->saveButton()->isEnabled());

        // Twice in the list.
        icd->addButton()->click();
        // J00 is already among this classification's codes, so the list itself holds the
        // duplicate.
        typeIntoCell(icd, icd->currentRow(), QStringLiteral("ICD900"), QStringLiteral("J00"));
        icd->saveButton()->click();
        QCOMPARE(messages.texts(), QStringList{SaveFailed + DuplicateIcd.arg(QStringLiteral("J00"), QStringLiteral("上呼吸道感染"))});
        // Drops the refused row and leaves the adding state, in which the add button is disabled.
        icd->cancelButton()->click();

        // Added by another workstation since the list was read.
        QVERIFY(m_fx.admin(inTestSchema(
            QStringLiteral("insert into his.BM_ICDFL0 values (%1, '上呼吸道感染', 'J45.9', '支气管哮喘')").arg(m_cold))));
        icd->addButton()->click();
        typeIntoCell(icd, icd->currentRow(), QStringLiteral("ICD900"), QStringLiteral("J45.9"));
        messages.clear();
        // The list was read before J45.9 was put in and cannot know of it, so the database finds
        // this duplicate. The user gets the same wording as before, with details attached.
        icd->saveButton()->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, SaveFailed + DuplicateIcd.arg(QStringLiteral("J45.9"), QStringLiteral("上呼吸道感染")));
        QVERIFY(!messages.last().details.isEmpty());
        QVERIFY(icd->saveButton()->isEnabled());
    }

    void chargeItemAddedThenDeleted()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        selectClass(screen.get(), m_cold);
        CachedList *items = screen->items();
        items->addButton()->click();
        const int row = items->currentRow();
        // Column 3 is the first one left to fill: the treatment name in the row already comes from
        // the classification.
        QCOMPARE(items->currentColumn(), 3);
        QCOMPARE(items->rows()->text(row, QStringLiteral("JBJNMC")), QStringLiteral("静脉输液"));
        items->grid()->setFocus();
        QTest::keyClick(items->grid(), 'w');
        // The list is searched by initials and its rows are known by the code 0309, while the row
        // stores the item's id, 17.
        QVERIFY(chooseListed(screen->itemLookup()->editor(), QStringLiteral("hxr"), QStringLiteral("0309")));
        QTRY_VERIFY(items->grid()->hasFocus());
        QCOMPARE(items->rows()->text(row, QStringLiteral("SFXMID")), QStringLiteral("17"));
        items->saveButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The test deletes the row itself; this is for a run that stops between the save and the
        // deletion.
        undoLater(QStringLiteral("delete from his.BM_JBJNFL where JBID00 = %1 and SFXMID = 17").arg(m_cold));
        const QString added = QStringLiteral("JBID00 = %1 and SFXMID = 17 and XMMC00 = '雾化吸入' and JBJNMC = '静脉输液'").arg(m_cold);
        QCOMPARE(count(QStringLiteral("BM_JBJNFL"), added), 1);

        // Looked up again instead of using the earlier row number, since the item's place may have
        // changed with the save.
        items->setCurrentCell(rowOf(items, QStringLiteral("SFXMID"), QStringLiteral("17")), 3);
        messages.queueAnswer(QMessageBox::Yes);
        items->deleteButton()->click();
        QCOMPARE(messages.texts(), QStringList{ConfirmDelete});
        QCOMPARE(count(QStringLiteral("BM_JBJNFL"), added), 0);
        QCOMPARE(rowOf(items, QStringLiteral("SFXMID"), QStringLiteral("17")), -1);
        // A deletion is carried out at once, without a click on save, so the list is back to being
        // merely shown.
        QVERIFY(!items->saveButton()->isEnabled());
        QVERIFY(items->deleteGuard());
    }

    // A code another workstation removed in between: the delete fails and the row comes back.
    void deleteOfARowRemovedMeanwhile()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        selectClass(screen.get(), m_cold);
        // Done after the screen has read its lists, so J06.9 is still shown there though the
        // database no longer has it.
        QVERIFY(m_fx.admin(inTestSchema(
            QStringLiteral("delete from his.BM_ICDFL0 where JBID00 = %1 and ICD900 = 'J06.9'").arg(m_cold))));
        undoLater(QStringLiteral("insert into his.BM_ICDFL0 values (%1, '上呼吸道感染', 'J06.9', '急性上呼吸道感染')").arg(m_cold));
        CachedList *icd = screen->icdCodes();
        icd->setCurrentCell(rowOf(icd, QStringLiteral("ICD900"), QStringLiteral("J06.9")), 2);
        messages.queueAnswer(QMessageBox::Yes);
        icd->deleteButton()->click();
        // The question comes first, then the failure. The answer Yes is queued for the question.
        QCOMPARE(messages.count(), 2);
        QVERIFY(messages.last().text.startsWith(DeleteFailed));
        QVERIFY(messages.last().text.contains(QStringLiteral("已被他人修改或删除")));
        QVERIFY(rowOf(icd, QStringLiteral("ICD900"), QStringLiteral("J06.9")) >= 0);
        // The row has to return as an unchanged one. Left marked as deleted, it would be tried
        // again with the next save.
        QVERIFY(!icd->rows()->hasPendingUpdates());
        // Four codes less the one removed by the administrator.
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"), QStringLiteral("JBID00 = ") + m_cold), 3);
    }

    void modesAndGuards_data()
    {
        QTest::addColumn<int>("list");      // 0 classifications, 1 ICD codes, 2 charge items
        QTest::addColumn<QString>("steps");  // buttons clicked, in order
        QTest::addColumn<QString>("enabled");  // add, edit, refresh, save, cancel, delete as 1/0
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("guard");
        QTest::newRow("classifications shown") << 0 << "" << "111001" << false << false;
        // Read from the left, 000110 means add, edit and refresh off, save and cancel on, delete
        // off. The detail lists differ in keeping delete on in this state, as their 000111 shows.
        QTest::newRow("classification added") << 0 << "add" << "000110" << true << true;
        // Editing leaves the guard down; among these cases it is up only after an add that was not
        // cancelled.
        QTest::newRow("classification edited") << 0 << "edit" << "000110" << true << false;
        QTest::newRow("classification add cancelled") << 0 << "add cancel" << "111001" << false << false;
        QTest::newRow("ICD codes shown") << 1 << "" << "111001" << false << false;
        QTest::newRow("ICD code added") << 1 << "add" << "000111" << true << true;
        QTest::newRow("ICD codes edited") << 1 << "edit" << "000111" << true << false;
        QTest::newRow("charge item added, cancelled") << 2 << "add cancel" << "111001" << false << false;
        QTest::newRow("charge items edited") << 2 << "edit" << "000111" << true << false;
    }
    void modesAndGuards()
    {
        QFETCH(int, list);
        QFETCH(QString, steps);
        QFETCH(QString, enabled);
        QFETCH(bool, editable);
        QFETCH(bool, guard);
        auto screen = openScreen();
        selectClass(screen.get(), m_cold);
        CachedList *l = list == 0 ? screen->classes() : list == 1 ? screen->icdCodes() : screen->items();
        // Steps are separated by blanks and an empty text gives none, which tests the list as
        // first shown. A word other than add or edit clicks cancel.
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts))
            (step == u"add" ? l->addButton() : step == u"edit" ? l->editButton() : l->cancelButton())->click();
        QString shown;
        // This order has to match the digits in the data table: a button moved here changes the
        // meaning of every expected text.
        for (QPushButton *b : {l->addButton(), l->editButton(), l->refreshButton(), l->saveButton(), l->cancelButton(),
                               l->deleteButton()})
            shown += b->isEnabled() ? u'1' : u'0';
        QCOMPARE(shown, enabled);
        QCOMPARE(l->isEditable(), editable);
        QCOMPARE(l->deleteGuard(), guard);
    }

    // A new classification has no number yet: its detail lists show every row and refuse to add;
    // a detail row deleted right after adding is guarded.
    void newClassificationAndGuardedDelete()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        screen->classes()->addButton()->click();
        // With no classification number to go by, the list is not narrowed, so it holds as many
        // rows as the whole table.
        QCOMPARE(screen->icdCodes()->rows()->recordCount(), count(QStringLiteral("BM_ICDFL0"), QStringLiteral("true")));
        screen->icdCodes()->addButton()->click();
        QCOMPARE(messages.texts(), QStringList{AddClassFirst});
        screen->classes()->cancelButton()->click();

        messages.clear();
        selectClass(screen.get(), m_cold);
        CachedList *icd = screen->icdCodes();
        icd->addButton()->click();
        // Counted after the add, so the new row is included and an unchanged count below means it
        // is still there.
        const int rows = icd->rows()->recordCount();
        messages.queueAnswer(QMessageBox::Yes);
        icd->deleteButton()->click();
        // The question is asked and answered Yes, yet the row stays: the guard holds back the
        // deletion, not the question.
        QCOMPARE(messages.texts(), QStringList{ConfirmDelete});
        QCOMPARE(icd->rows()->recordCount(), rows);
    }

    void enterAtTheEndOfTheClassifications()
    {
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        const int last = classes->rows()->recordCount() - 1;
        classes->setCurrentCell(last, 2);
        classes->grid()->setFocus();
        // The cursor is in the last cell, where Enter would add a row if the list could be edited.
        QTest::keyClick(classes->grid(), Qt::Key_Return);  // read-only: nothing added
        QCOMPARE(classes->rows()->recordCount(), last + 1);
        classes->editButton()->click();
        classes->setCurrentCell(last, 0);
        QTest::keyClick(classes->grid(), Qt::Key_Return);
        // Two presses lead from column 0 to column 2. The third, from the last column of the last
        // row, appends a row and goes to its first cell.
        QTest::keyClick(classes->grid(), Qt::Key_Return);
        QCOMPARE(classes->currentColumn(), 2);
        QTest::keyClick(classes->grid(), Qt::Key_Return);
        QCOMPARE(classes->rows()->recordCount(), last + 2);
        QCOMPARE(classes->currentRow(), last + 1);
        QCOMPARE(classes->currentColumn(), 0);
        // A new row holds a single blank as its department name, not an empty text, so code that
        // tests for a missing one has to trim.
        QCOMPARE(classes->rows()->text(last + 1, QStringLiteral("KSMC00")), QStringLiteral(" "));
    }

    void filterNarrowsUntilRefresh()
    {
        struct Runner {
            Runner()
            {
                // Stands in for the user at the filter dialog: enters the text and confirms, so
                // the test does not wait on a dialog that nobody answers.
                CachedList::setFilterDialogRunner([](LookForDialog &d) {
                    d.EdtString->setText(QStringLiteral("肌瘤"));
                    d.BtnOkClick();
                });
            }
            // The runner is static and would outlive the test. Clearing it in a destructor also
            // covers a check that fails and leaves the function early.
            ~Runner() { CachedList::setFilterDialogRunner({}); }
        } runner;
        auto screen = openScreen();
        CachedList *classes = screen->classes();
        const auto shown = [classes] {
            QStringList names;
            // The filter hides grid rows and does not remove them, so recordCount() stays the same
            // and the visible rows have to be counted one by one.
            for (int r = 0; r < classes->rows()->recordCount(); ++r)
                if (!classes->grid()->isRowHidden(r))
                    names << classes->rows()->text(r, QStringLiteral("JBFLMC"));
            return names;
        };
        const int all = classes->rows()->recordCount();
        // The current column decides which field is filtered; column 1 holds the classification
        // name.
        classes->setCurrentCell(0, 1);
        classes->filterButton()->click();
        QCOMPARE(shown(), QStringList(2, QStringLiteral("子宫肌瘤")));
        classes->refreshButton()->click();
        QCOMPARE(shown().size(), all);
    }

    void leavingAClassificationAsksAboutUnsavedCodes_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("discarded") << false;
    }
    void leavingAClassificationAsksAboutUnsavedCodes()
    {
        QFETCH(bool, save);
        MessageRecorder messages;
        auto screen = openScreen();
        selectClass(screen.get(), m_cold);
        CachedList *icd = screen->icdCodes();
        icd->addButton()->click();
        typeIntoCell(icd, icd->currentRow(), QStringLiteral("ICD900"), QStringLiteral("R50.9"));
        // Set directly in the row, since typing the code into the cell does not go through the
        // lookup that would fill the name.
        icd->rows()->setValue(icd->currentRow(), QStringLiteral("ICDMC0"), QStringLiteral("发热"));
        undoLater(QStringLiteral("delete from his.BM_ICDFL0 where ICD900 = 'R50.9'"));
        messages.queueAnswer(save ? QMessageBox::Yes : QMessageBox::No);
        // The move itself raises the question, so the answer has to be queued already.
        screen->classes()->setCurrentCell(screen->classes()->currentRow() + 1, 0);
        QCOMPARE(messages.texts(), QStringList{UnsavedDetails.arg(QStringLiteral("上呼吸道感染"), QStringLiteral("ICD码"))});
        // With Yes, the code is stored under the classification being left, not under the one the
        // cursor moves to.
        QCOMPARE(count(QStringLiteral("BM_ICDFL0"), QStringLiteral("JBID00 = %1 and ICD900 = 'R50.9'").arg(m_cold)), save ? 1 : 0);
        // Holds for both answers: saved or discarded, nothing is carried over to the next
        // classification's list.
        QVERIFY(!icd->rows()->hasPendingUpdates());
        QVERIFY(!icd->saveButton()->isEnabled());
    }
};

QV_TEST(TestDiseaseClasses);
#include "tst_disease_classes.moc"
