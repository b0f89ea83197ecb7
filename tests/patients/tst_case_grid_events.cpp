// The page events of the case-record home page's grids, driven with real keys on the offscreen
// form with its verb toolbar shown: the column orders of the diagnosis, operation and birth grids
// (hidden columns passed over, no new row by Down on the last operation), the doctor-list edits
// laid over the cells (a name removed under the caret, its delete queued and written by the
// page's Save, names with quotes), the lookup a letter asks for, the serials of new rows, the fee
// slot edits with their total, the print button's fee fill for the open case and the record
// buttons.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "case_form_support.h"
#include "data/exact_number.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class CaseGridEventsTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    qint64 m_operationCase = 0;  // two operation rows while a test runs
    qint64 m_birthCase = 0;

    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    bool exec(const QString &sql) const { return m_fx.admin(casetest::inSchema(sql)); }

    // The form on a page, its verb toolbar and every verb on it shown, in Edit when asked.
    static std::unique_ptr<Tfm_BAXX> open(qint64 serial, int page, bool edit = false)
    {
        auto form = casetest::openCase(serial);
        form->toolBar()->show();
        for (QAction *action : form->toolBar()->actions())
            action->setVisible(true);
        if (page != Tfm_BAXX::BasicPage)
            form->SwitchCasePage(page);
        if (edit)
            form->DispatchPageAction(case_verb::Edit, page);
        return form;
    }
    static void trigger(Tfm_BAXX &form, const char *verb)
    {
        QAction *action = form.toolBar()->findChild<QAction *>(QLatin1String(verb));
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    static DataGrid *gridOf(Tfm_BAXX &form, int page)
    {
        return page == Tfm_BAXX::DiagnosisPage ? form.diagnosisGrid()
               : page == Tfm_BAXX::BirthPage   ? form.birthGrid()
                                               : form.operationGrid();
    }
    // The grid's current cell as "FIELD@row" while the grid has the focus, else the focused
    // widget's name.
    static QString where(DataGrid *grid)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus != grid->view())
            return focus ? focus->objectName() : QStringLiteral("-");
        return QStringLiteral("%1@%2").arg(grid->fieldName(grid->currentColumn())).arg(grid->currentRow());
    }
    static void focusCell(DataGrid *grid, int row, const QString &field)
    {
        grid->view()->setFocus();
        grid->setCurrentCell(row, grid->findColumn(field));
    }
    // The case's doctors of a role on one row, ordered by name.
    QString doctorsOf(qint64 serial, const char *role, int row) const
    {
        return admin(QStringLiteral("SELECT coalesce(string_agg(ZWXM00 || '/' || YGBH00, ';' ORDER BY ZWXM00), '')"
                                    " FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND YSLB00='%2' AND XH0000=%3")
                         .arg(serial).arg(QLatin1String(role)).arg(row)).toString();
    }
    // The case's charges summed by case-record fee class.
    QHash<int, ExactNumber> chargesByClass(qint64 serial) const
    {
        QHash<int, ExactNumber> sums;
        const QVariantList rows = m_fx.db().adminRows(casetest::inSchema(QStringLiteral(
            "SELECT k, sum(HJJE00)::text AS s FROM ("
            "SELECT c.BAXMID AS k, a.HJJE00 FROM qvs.ZY_FYMX00 a JOIN qvs.ZY_BRFY00 b ON b.DJH000=a.DJH000"
            " JOIN qvs.BM_YYSFXM c ON c.SFXMID=a.XMBH00 AND a.XMLB00='0' WHERE b.ZYID00=%1"
            // Drugs by their class: western 1, patent Chinese 2, herbal 3.
            " UNION ALL SELECT position(y.LBBH00 IN '012') AS k, a.HJJE00 FROM qvs.ZY_FYMX00 a"
            " JOIN qvs.ZY_BRFY00 b ON b.DJH000=a.DJH000 JOIN qvs.BM_YD0000 y ON y.YPNM00=a.XMBH00 AND a.XMLB00='1'"
            " WHERE b.ZYID00=%1) t GROUP BY k").arg(serial)));
        for (const QVariant &row : rows)
            sums.insert(row.toMap().value(QStringLiteral("k")).toInt(),
                        *ExactNumber::fromText(row.toMap().value(QStringLiteral("s")).toString()));
        return sums;
    }
    // What each slot edit shows for the case: its classes' sum, "无" when that is none or 0 (the
    // operations show any sum they have).
    QStringList expectedFees(qint64 serial) const
    {
        static const QList<QList<int>> classes{{5}, {7}, {1}, {2}, {3}, {14}, {9}, {15}, {16}, {6, 10}, {11}, {17},
                                                {8}, {18}, {19}, {20}, {13}};
        const QHash<int, ExactNumber> sums = chargesByClass(serial);
        QStringList shown;
        for (const QList<int> &slot : classes) {
            ExactNumber sum;
            for (int k : slot)
                sum += sums.value(k);
            const bool operations = slot == QList<int>{11} && sums.contains(11);
            shown << (sum.isZero() && !operations ? QStringLiteral("无") : sum.toString());
        }
        ExactNumber total;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            if (it.key() != 0)
                total += it.value();
        return shown << total.toString();
    }
    static QStringList shownFees(Tfm_BAXX &form)
    {
        QStringList shown;
        for (int slot = 2; slot <= 18; ++slot)
            shown << form.entry(QStringLiteral("edt%1").arg(slot, 2, 10, QLatin1Char('0')))->text();
        const QString total = form.entry(QStringLiteral("Edit05"))->text();
        return shown << (total.isEmpty() ? total : ExactNumber::fromText(total)->toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_operationCase = admin(QStringLiteral("SELECT LSH000 FROM qvs.BA_BRSSXX ORDER BY LSH000 DESC LIMIT 1")).toLongLong();
        m_birthCase = admin(QStringLiteral("SELECT max(LSH000) FROM qvs.BA_BRJSXX WHERE JSTS00='单胎'")).toLongLong();
        QVERIFY(m_operationCase > 0 && m_birthCase > 0);
    }
    void init()
    {
        m_fx.initTest();
        // A second operation on the case, so that Tab and Down have a row to go to.
        QVERIFY(exec(QStringLiteral("INSERT INTO qvs.BA_BRSSXX (LSH000, SSXH00, SSRQ00, SSMC00, SSYS00, SSYSMC, MZFS00)"
                                    " SELECT LSH000, 2, SSRQ00, '清创缝合', SSYS00, SSYSMC, MZFS00 FROM qvs.BA_BRSSXX"
                                    " WHERE LSH000=%1 AND SSXH00=1").arg(m_operationCase)));
        m_fx.addUndo(casetest::inSchema(QStringLiteral("DELETE FROM qvs.BA_BRSSXX WHERE LSH000=%1 AND SSXH00=2").arg(m_operationCase)));
    }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each key goes to the widget that has the focus; after each, where the grid stands.
    void keyOrders_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("start");  // FIELD@row
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const int diagnoses = Tfm_BAXX::DiagnosisPage, operations = Tfm_BAXX::OperationPage, births = Tfm_BAXX::BirthPage;
        QTest::newRow("diagnoses: Enter passes the hidden codes and comes back to the category")
            << diagnoses << false << "ZDLBMC@0" << "Enter Enter Enter Enter Enter"
            << "ICD900@0 ZDMC00@0 ZLXG00@0 SFYZ00@0 ZDLBMC@0";
        QTest::newRow("diagnoses: Tab as Enter, on its row") << diagnoses << false << "SFYZ00@0" << "Tab" << "ZDLBMC@0";
        QTest::newRow("diagnoses: Shift+Tab stops at the category")
            << diagnoses << false << "ZDMC00@0" << "Backtab Backtab Backtab" << "ICD900@0 ZDLBMC@0 ZDLBMC@0";
        QTest::newRow("operations: Enter stays on its row") << operations << false << "QKDJ00@0" << "Enter Enter"
                                                            << "YHDJ00@0 SSRQ00@0";
        QTest::newRow("operations: the lookup's Enter handed to the grid itself")
            << operations << true << "QKDJ00@0" << "GridEnter" << "YHDJ00@0";
        QTest::newRow("operations: Tab from the last column to the next row")
            << operations << false << "YHDJ00@0" << "Tab Tab" << "SSRQ00@1 SSBM00@1";
        QTest::newRow("operations: Tab on the last row's last column stays")
            << operations << false << "YHDJ00@1" << "Tab" << "YHDJ00@1";
        QTest::newRow("operations: Shift+Tab from the first column to the previous row")
            << operations << false << "SSRQ00@1" << "Backtab" << "YHDJ00@0";
        QTest::newRow("operations: Down stops on the last row") << operations << false << "SSRQ00@0" << "Down Down"
                                                                << "SSRQ00@1 SSRQ00@1";
        QTest::newRow("operations in Edit: Enter over the doctor columns")
            << operations << true << "SSMC00@0" << "Enter Enter Enter Enter Enter"
            << "SSYSMC@0 IYSMC0@0 IIYSMC@0 MZFS00@0 MZYSMC@0";
        QTest::newRow("operations in Edit: Enter in each list edit goes on to the next column")
            << operations << true << "SSYSMC@0" << "Space Enter Space Enter Right Space Enter"
            << "edtSSYS IYSMC0@0 edtIZYS MZFS00@0 MZYSMC@0 edtMZYS QKDJ00@0";
        QTest::newRow("operations in Edit: from the methods' and second assistants' edits")
            << operations << true << "MZFS00@0" << "Space Enter Left Left Space Enter"
            << "edtMZFS MZYSMC@0 MZFS00@0 IIYSMC@0 edtIIYS MZFS00@0";
        QTest::newRow("births: Enter in the record's order")
            << births << false << "JSXH00@0" << "Enter Enter Enter Enter Enter Enter Enter Enter Enter"
            << "JSTS00@0 YEQK00@0 CSRQ00@0 FMFS00@0 HYPL00@0 YEXB00@0 YETZ00@0 JSYSMC@0 JSXH00@0";
        QTest::newRow("births in Edit: Enter in the midwives' edit goes to the serial")
            << births << true << "JSYSMC@0" << "Space Enter" << "edtJSYS JSXH00@0";
    }
    void keyOrders()
    {
        QFETCH(int, page);
        QFETCH(bool, edit);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        auto form = open(page == Tfm_BAXX::BirthPage ? m_birthCase : m_operationCase, page, edit);
        DataGrid *grid = gridOf(*form, page);
        QVERIFY(grid->rowCount() > 0);
        focusCell(grid, start.section(u'@', 1).toInt(), start.section(u'@', 0, 0));
        QCOMPARE(where(grid), start);
        const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
            {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
            {QStringLiteral("Backtab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
            {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
            {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
            {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
            {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier}}};
        const int rows = grid->rowCount();
        QStringList seen;
        for (const QString &key : keys.split(u' ')) {
            if (key == u"GridEnter")
                QTest::keyClick(grid, Qt::Key_Return);
            else
                QTest::keyClick(QApplication::focusWidget(), named.value(key).first, named.value(key).second);
            seen << where(grid);
        }
        QCOMPARE(seen.join(u' '), expected);
        QCOMPARE(grid->rowCount(), rows);
        if (edit)
            form->DispatchPageAction(case_verb::Cancel, page);
    }

    // Moving off the diagnosis grid's last column in an editing state completes the row left.
    void lastDiagnosisColumnLeft()
    {
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRZDXX")).toLongLong();
        auto form = open(serial, Tfm_BAXX::DiagnosisPage, true);
        CachedQueryModel &rows = form->dataset(QStringLiteral("qryZDXX"));
        rows.setValue(0, QStringLiteral("SFYZ00"), QVariant());
        DataGrid *grid = form->diagnosisGrid();
        focusCell(grid, 0, QStringLiteral("SFYZ00"));
        QTest::keyClick(grid->view(), Qt::Key_Return);
        QCOMPARE(rows.text(0, QStringLiteral("SFYZ00")), QStringLiteral("否"));
        QCOMPARE(where(grid), QStringLiteral("ZDLBMC@0"));
        form->DispatchPageAction(case_verb::Cancel, Tfm_BAXX::DiagnosisPage);
    }

    // In an editing state a letter asks the column's lookup: over a doctor column through the
    // column's list edit laid over the cell.
    void letterAsksLookup_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");  // as the layout counts
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("host");
        QTest::newRow("surgeons") << int(Tfm_BAXX::OperationPage) << "SSYSMC" << 6 << "DBGSSY" << "edtSSYS";
        QTest::newRow("anaesthetists") << int(Tfm_BAXX::OperationPage) << "MZYSMC" << 11 << "DBGMZY" << "edtMZYS";
        QTest::newRow("incision grade") << int(Tfm_BAXX::OperationPage) << "QKDJ00" << 15 << "DBGQKDJMC" << "DBGSSXX";
        QTest::newRow("disease name") << int(Tfm_BAXX::DiagnosisPage) << "ZDMC00" << 3 << "DBGJBMC" << "DBGZDXX";
        QTest::newRow("midwives") << int(Tfm_BAXX::BirthPage) << "JSYSMC" << 13 << "DBGJSY" << "edtJSYS";
        QTest::newRow("baby's sex") << int(Tfm_BAXX::BirthPage) << "YEXB00" << 10 << "JSYEXB" << "DBGJSXX";
    }
    void letterAsksLookup()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(int, column);
        QFETCH(QString, tag);
        QFETCH(QString, host);
        auto form = open(page == Tfm_BAXX::BirthPage ? m_birthCase : m_operationCase, page, true);
        DataGrid *grid = gridOf(*form, page);
        focusCell(grid, 0, field);
        QTest::keyClick(grid->view(), Qt::Key_Y);
        QVERIFY(form->lookupHost());
        QCOMPARE(form->lookupHost()->objectName(), host);
        QCOMPARE(form->lookup()->CurrentIme(), tag);
        QCOMPARE(CaseRecord().CurrentGridColumn, column);
        QVERIFY(form->lookup()->isVisible());
        form->DispatchPageAction(case_verb::Cancel, page);
    }

    // Delete or Backspace in a list edit removes the name under the caret; the delete of that
    // doctor is queued and written by the page's Save with the row's new lists.
    void doctorRemovedUnderCaret_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("role");  // empty: the anaesthesia methods, no doctors
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("left");      // the list the edit shows afterwards
        QTest::addColumn<QString>("leftIds");   // the id field afterwards
        QTest::addColumn<QString>("doctors");   // BA_BAYSXX of the role and row after the save
        const int operations = Tfm_BAXX::OperationPage;
        QTest::newRow("first surgeon, Delete") << operations << "SSYSMC" << "B" << 1 << int(Qt::Key_Delete)
                                               << "O'Brien" << "1020" << "O'Brien/1020";
        QTest::newRow("surgeon with a quote, Backspace") << operations << "SSYSMC" << "B" << 5 << int(Qt::Key_Backspace)
                                                         << "尤勇" << "1019" << "尤勇/1019";
        QTest::newRow("the only anaesthetist") << operations << "MZYSMC" << "E" << 0 << int(Qt::Key_Backspace) << ""
                                               << "" << "";
        QTest::newRow("the only anaesthesia method") << operations << "MZFS00" << "" << 2 << int(Qt::Key_Delete) << ""
                                                     << "" << "";
        QTest::newRow("the only midwife") << int(Tfm_BAXX::BirthPage) << "JSYSMC" << "F" << 1 << int(Qt::Key_Delete)
                                          << "" << "" << "";
    }
    void doctorRemovedUnderCaret()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, role);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, left);
        QFETCH(QString, leftIds);
        QFETCH(QString, doctors);
        const bool birth = page == Tfm_BAXX::BirthPage;
        const qint64 serial = birth ? m_birthCase : m_operationCase;
        const QString table = birth ? QStringLiteral("BA_BRJSXX") : QStringLiteral("BA_BRSSXX");
        const QString key1 = birth ? QStringLiteral("JSXH00") : QStringLiteral("SSXH00");
        const QString rowOf = QStringLiteral("LSH000=%1 AND %2=1").arg(serial).arg(key1);
        // What the save changes is put back afterwards: the row and the case's doctors as they were.
        const QString keptRow = QStringLiteral("qvs.h2_kept_row"), keptDoctors = QStringLiteral("qvs.h2_kept_doctors");
        QVERIFY(exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM qvs.%2 WHERE %3").arg(keptRow, table, rowOf)));
        QVERIFY(exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM qvs.BA_BAYSXX WHERE LSH000 IN (%2, %3)")
                         .arg(keptDoctors).arg(m_operationCase).arg(serial)));
        // (The undo statements run last first.)
        for (const QString &undo :
             {QStringLiteral("DROP TABLE %1, %2").arg(keptRow, keptDoctors),
              QStringLiteral("INSERT INTO qvs.BA_BAYSXX SELECT * FROM %1").arg(keptDoctors),
              QStringLiteral("DELETE FROM qvs.BA_BAYSXX WHERE LSH000 IN (%1, %2)").arg(m_operationCase).arg(serial),
              QStringLiteral("INSERT INTO qvs.%1 SELECT * FROM %2").arg(table, keptRow),
              QStringLiteral("DELETE FROM qvs.%1 WHERE %2").arg(table, rowOf)})
            m_fx.addUndo(casetest::inSchema(undo));
        // Two surgeons on the first operation, the second with a quote in the name.
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRSSXX"), QStringLiteral("SSYSMC"), QStringLiteral("尤勇;O'Brien"),
                                QStringLiteral("LSH000=%1 AND SSXH00=1").arg(m_operationCase)));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRSSXX"), QStringLiteral("SSYS00"), QStringLiteral("1019;1020"),
                                QStringLiteral("LSH000=%1 AND SSXH00=1").arg(m_operationCase)));
        QVERIFY(exec(QStringLiteral("DELETE FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND YSLB00='B' AND XH0000=1").arg(m_operationCase)));
        QVERIFY(exec(QStringLiteral("INSERT INTO qvs.BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00)"
                                    " VALUES (%1, 'B', 1, 1019, '尤勇'), (%1, 'B', 1, 1020, 'O''Brien')").arg(m_operationCase)));
        const QVariantMap before = casetest::row(m_fx, QStringLiteral("SELECT * FROM qvs.%1 WHERE %2").arg(table, rowOf));

        auto form = open(serial, page, true);
        DataGrid *grid = gridOf(*form, page);
        focusCell(grid, 0, field);
        QTest::keyClick(grid->view(), Qt::Key_Space);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        QCOMPARE(edit->text(), before.value(field.toLower()).toString());
        edit->setCursorPosition(caret);
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(edit->text(), left);
        CachedQueryModel &rows = form->dataset(birth ? QStringLiteral("qryJSXX") : QStringLiteral("qrySSXX"));
        QCOMPARE(rows.text(field), left);
        int queued = 0;
        for (const BaBatchEntry &entry : CaseRecord().BaSaveScript.statements())
            queued += entry.role == role && entry.row == 1 ? 1 : 0;
        QCOMPARE(queued, role.isEmpty() ? 0 : 1);

        MessageRecorder messages;
        trigger(*form, "spbSave");
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QVariantMap after = casetest::row(m_fx, QStringLiteral("SELECT * FROM qvs.%1 WHERE %2").arg(table, rowOf));
        QCOMPARE(after.value(field.toLower()).toString(), left);
        if (!role.isEmpty()) {
            const QString idField = field == u"SSYSMC" ? QStringLiteral("ssys00") : field == u"MZYSMC" ? QStringLiteral("mzys00") : QStringLiteral("jsys00");
            QCOMPARE(after.value(idField).toString(), leftIds);
            QCOMPARE(doctorsOf(serial, role.toLatin1().constData(), 1), doctors);
        }
    }

    // Delete on the first assistants' cell clears them as a whole.
    void firstAssistantsCleared()
    {
        auto form = open(m_operationCase, Tfm_BAXX::OperationPage, true);
        DataGrid *grid = form->operationGrid();
        focusCell(grid, 0, QStringLiteral("IYSMC0"));
        QVERIFY(!form->dataset(QStringLiteral("qrySSXX")).text(QStringLiteral("IYSMC0")).isEmpty());
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        QCOMPARE(form->dataset(QStringLiteral("qrySSXX")).text(QStringLiteral("IYSMC0")), QString());
        QCOMPARE(CaseRecord().OperDoctorNames.at(1), QString());
        QCOMPARE(grid->currentValue(QStringLiteral("IYSMC0")).toString(), QString());
        QCOMPARE(where(grid), QStringLiteral("IYSMC0@0"));
    }

    // New rows are numbered after every row of the case, one after the other.
    void newRowSerials_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("serialField");
        QTest::addColumn<QString>("blankField");
        QTest::newRow("operations") << int(Tfm_BAXX::OperationPage) << "SSXH00" << "SSLB00";
        QTest::newRow("births") << int(Tfm_BAXX::BirthPage) << "JSXH00" << "FMFS00";
    }
    void newRowSerials()
    {
        QFETCH(int, page);
        QFETCH(QString, serialField);
        QFETCH(QString, blankField);
        const bool birth = page == Tfm_BAXX::BirthPage;
        const qint64 serial = birth ? m_birthCase : m_operationCase;
        const int top = admin(QStringLiteral("SELECT max(%1) FROM qvs.%2 WHERE LSH000=%3")
                                  .arg(serialField, birth ? QStringLiteral("BA_BRJSXX") : QStringLiteral("BA_BRSSXX"))
                                  .arg(serial)).toInt();
        auto form = open(serial, page);
        CachedQueryModel &rows = form->dataset(birth ? QStringLiteral("qryJSXX") : QStringLiteral("qrySSXX"));
        for (int k = 1; k <= 2; ++k) {
            form->DispatchPageAction(case_verb::Add, page);
            QCOMPARE(rows.value(serialField).toInt(), top + k);
            QCOMPARE(birth ? CaseRecord().BirthRowBase : CaseRecord().OperationRowBase, top + k);
            QCOMPARE(rows.text(blankField), QStringLiteral(" "));
        }
        form->DispatchPageAction(case_verb::Cancel, page);
    }

    // Typing keeps digits and the point; leaving puts the total of the slots into the last
    // slot; what is no amount becomes "0" and keeps the focus.
    void feeEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        QTest::newRow("letters dropped") << "1a2.5x" << "12.5" << "12.5";
        QTest::newRow("signs and blanks dropped") << "-7 0" << "70" << "70";
        QTest::newRow("a lone point") << "." << "." << "0";
        QTest::newRow("two points") << "1.2.3" << "1.2.3" << "0";
    }
    void feeEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        const qint64 serial = admin(QStringLiteral("SELECT min(ZYID00) FROM qvs.ZY_BRFY00 f JOIN qvs.BA_BRZYXX a ON a.LSH000=f.ZYID00")).toLongLong();
        auto form = open(serial, Tfm_BAXX::FeePage);
        form->DispatchPageAction(case_verb::Add, Tfm_BAXX::FeePage);
        QLineEdit *edit = form->entry(QStringLiteral("edt04"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), left);
        QCOMPARE(QApplication::focusWidget() == edit, left != shown);
        // The total of the slots but the last, read independently from what they show.
        const int last = form->feeCount() - 1;
        QVERIFY(last > 2 && last <= 16);
        ExactNumber total;
        for (int slot = 0; slot < last; ++slot)
            total += ExactNumber::fromText(form->entry(QStringLiteral("edt%1").arg(slot + 2, 2, 10, QLatin1Char('0')))->text())
                         .value_or(ExactNumber());
        QCOMPARE(form->entry(QStringLiteral("edt%1").arg(last + 2, 2, 10, QLatin1Char('0')))->text(), total.toString());
        form->DispatchPageAction(case_verb::Cancel, Tfm_BAXX::FeePage);
    }

    // The print button fills the slots from the open case's charges by class, once; after
    // another case is opened it fills them from that case's, nothing carried over.
    void printFillsFees()
    {
        const QVariantList cases = m_fx.db().adminRows(casetest::inSchema(QStringLiteral(
            "SELECT f.ZYID00 AS s FROM qvs.ZY_BRFY00 f JOIN qvs.ZY_FYMX00 m ON m.DJH000=f.DJH000"
            " JOIN qvs.BM_YYSFXM c ON c.SFXMID=m.XMBH00 AND m.XMLB00='0' JOIN qvs.BA_BRZYXX a ON a.LSH000=f.ZYID00"
            " GROUP BY f.ZYID00 ORDER BY count(DISTINCT c.BAXMID) DESC, f.ZYID00 LIMIT 1")));
        const qint64 first = cases.value(0).toMap().value(QStringLiteral("s")).toLongLong();
        // Another case, with other charges.
        const qint64 second = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRZYXX WHERE LSH000<>%1").arg(first)).toLongLong();
        const QStringList firstFees = expectedFees(first);
        QVERIFY(firstFees != expectedFees(second));
        QVERIFY(firstFees.count(QStringLiteral("无")) < 12);

        auto form = open(first, Tfm_BAXX::BasicPage);
        QCOMPARE(form->entry(QStringLiteral("edt04"))->text(), QStringLiteral("无"));
        QVERIFY(firstFees.at(2) != QStringLiteral("无"));  // western drugs
        trigger(*form, "spbPrint");
        QCOMPARE(shownFees(*form), firstFees);
        // Charges of another class now are not shown: the slots were filled for this showing.
        const qint64 item = admin(QStringLiteral(
            "SELECT min(c.SFXMID) FROM qvs.ZY_BRFY00 f JOIN qvs.ZY_FYMX00 m ON m.DJH000=f.DJH000"
            " JOIN qvs.BM_YYSFXM c ON c.SFXMID=m.XMBH00 AND m.XMLB00='0' WHERE f.ZYID00=%1 AND c.BAXMID NOT IN (0, 20)")
                                   .arg(first)).toLongLong();
        QVERIFY(m_fx.changeRows(QStringLiteral("BM_YYSFXM"), QStringLiteral("BAXMID"), QStringLiteral("20"),
                                QStringLiteral("SFXMID=%1").arg(item)));
        trigger(*form, "spbPrint");
        QCOMPARE(shownFees(*form), firstFees);
        QVERIFY(expectedFees(first) != firstFees);

        CaseRecord().CurrentCaseSerial = second;
        trigger(*form, "spbRefresh");
        trigger(*form, "spbPrint");
        QCOMPARE(shownFees(*form), expectedFees(second));
        // Back on the first case through the fee page itself.
        CaseRecord().CurrentCaseSerial = first;
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QCOMPARE(shownFees(*form), expectedFees(first));
    }

    // The record buttons read the shown page again and stay on the case.
    void recordButtonsReload()
    {
        const qint64 serial = admin(QStringLiteral("SELECT max(LSH000) FROM qvs.BA_BRZYXX")).toLongLong();
        auto form = open(serial, Tfm_BAXX::BasicPage);
        for (const char *button : {"BtnFirst", "BtnPrev", "BtnNext", "BtnLast"}) {
            const QString name = QStringLiteral("新%1").arg(QLatin1String(button));
            QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRXM00"), name,
                                    QStringLiteral("LSH000=%1").arg(serial)));
            QVERIFY(form->entry(QStringLiteral("edtXM"))->text() != name);
            trigger(*form, button);
            QCOMPARE(form->entry(QStringLiteral("edtXM"))->text(), name);
            QCOMPARE(CaseRecord().CurrentCaseSerial, serial);
        }
    }
};

QV_TEST(CaseGridEventsTest);
#include "tst_case_grid_events.moc"
