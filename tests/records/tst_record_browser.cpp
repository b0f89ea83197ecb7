// The inpatient record browser on the demo hospital: the patient search against the tables, the
// row-count field, the record tree of a demo admission, opening a document from its database
// copy (the desktop opening recorded, not launched), what opens nothing, the disease lookup, and
// the second connection closed with the browser.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "controls/input_edit.h"
#include "records/doc_store.h"
#include "records/record_browser_form.h"
#include "reporting/data_grid.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

// Searches and double-clicks go through real mouse events on the form, while the expected rows,
// labels and file contents are read separately from the tables. init() builds a new browser for
// every test, with a recording opener in place of the desktop's, so a test can check which files
// would have been opened.
class RecordBrowserTest : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // One folder serves the whole class, so cleanup() empties it after each test; the folder
    // itself goes with the test object.
    QTemporaryDir m_work;
    QPointer<TfrmZs_ZyBrll> m_form;
    // The paths handed to the opener, in the order of opening; the size tells how many documents a
    // step opened.
    QStringList m_opened;
    // The opener that was in force before init(), kept so that cleanup() can put it back.
    DocumentOpener m_previousOpener;

    QLineEdit *edit(const char *name) const { return m_form->control<QLineEdit>(QLatin1String(name)); }
    // Reads the first column as numbers into a set, so repeated ids count once.
    QSet<qint64> ids(const QString &sql, const SqlParams &params = {})
    {
        QSet<qint64> out;
        QSqlQuery q = m_fx.dm().open(sql, params);
        while (q.next())
            out.insert(q.value(0).toLongLong());
        return out;
    }
    QVariant value(const QString &sql, const SqlParams &params = {}) { return m_fx.dm().queryValue(sql, params); }
    // Unlike ids(), this keeps row order and repeated values, which rowLimitAfterSorting() relies
    // on.
    QList<QVariant> column(const QString &field) const
    {
        DataGrid *grid = m_form->grid();
        grid->finishLoading();
        QList<QVariant> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, grid->findColumn(field));
        return out;
    }
    void search() { QTest::mouseClick(m_form->control<QPushButton>(QStringLiteral("BtnSearch")), Qt::LeftButton); }
    // Finds the admission by its inpatient number and double-clicks its first row.
    void showTreeOf(const QString &inpatientNo)
    {
        // The search must yield a row before there is a cell to click. The first row is enough
        // even when the admission has several, since they share one inpatient number.
        edit("edtZYH000")->setText(inpatientNo);
        search();
        DataGrid *grid = m_form->grid();
        QVERIFY(grid->rowCount() > 0);
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(0, grid->findColumn(QStringLiteral("XM0000")));
        view->setCurrentIndex(cell);
        // Item views take mouse events on their viewport, and visualRect() gives positions in its
        // coordinates, so the events go there and not to the view itself. A single click comes
        // first, as with a real mouse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }
    void doubleClick(QTreeWidgetItem *node)
    {
        QTreeWidget *tree = m_form->tree();
        // Making the node current first brings it into view, so that visualItemRect() yields a
        // place that can be clicked.
        tree->setCurrentItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // An admission with its admission, progress and discharge notes.
    QVariantMap documentedAdmission()
    {
        // The lowest ZYID00 is taken so that each run uses the same admission. With no match the
        // map stays empty.
        QSqlQuery q = m_fx.dm().open(QStringLiteral(
            "select z.ZYID00, z.ZYH000, z.XM0000, z.RYRQ00, z.CYRQ00 from ZY_BRXXB0 z"
            " where exists (select 1 from ZS_BLJL00 d where d.LSH000 = z.ZYID00 and d.BLXMID = 4) order by z.ZYID00 limit 1"));
        QVariantMap m;
        // The loop covers the five selected columns, so a column added to the query needs a higher
        // bound. Keys are put in upper case so that lookups do not depend on how the driver spells
        // field names.
        if (q.next())
            for (int i = 0; i < 5; ++i)
                m.insert(q.record().fieldName(i).toUpper(), q.value(i));
        return m;
    }
    // Item and sequence are both needed, because the sequence starts again in each item: (1, 1)
    // and (2, 1) are different documents. The result is null for an empty tree or when nothing
    // matches.
    QTreeWidgetItem *documentNode(int item, int sequence) const
    {
        QTreeWidgetItem *patient = m_form->tree()->topLevelItem(0);
        for (int i = 0; patient && i < patient->childCount(); ++i)
            for (int d = 0; d < patient->child(i)->childCount(); ++d) {
                const RecordNodeInfo info = TfrmZs_ZyBrll::nodeInfo(patient->child(i)->child(d));
                if (info.itemId.toInt() == item && info.sequence.toInt() == sequence)
                    return patient->child(i)->child(d);
            }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QV_VERIFY_OK(m_fx.setUp());
    }
    void init()
    {
        m_fx.initTest();
        // The closing slash makes this a folder prefix; openingTheDatabaseCopy() expects the
        // copies directly inside it.
        TemplateFolder = m_work.path() + u'/';
        QString error;
        // The browser's second connection is opened here on the fixture's schema, before the form
        // is created.
        QVERIFY2(m_fx.dm().openAdo(m_fx.db().schemaConnection(), &error), qPrintable(error));
        m_opened.clear();
        // Returning true reports a successful opening, so the form goes on as if the desktop had
        // shown the document.
        m_previousOpener = setDocumentOpener([this](const QString &path) {
            m_opened << path;
            return true;
        });
        m_form = new TfrmZs_ZyBrll;
        m_form->resize(1200, 800);
        m_form->show();
        QApplication::setActiveWindow(m_form);
        // The tests that type and move the focus need an active window, otherwise hasFocus() stays
        // false.
        QVERIFY(QTest::qWaitForWindowActive(m_form));
    }
    void cleanup()
    {
        // The form is deleted while the recording opener is still set, so nothing it does on its
        // way out can reach the previous one. The pointer is already null if closing destroyed the
        // form.
        delete m_form;
        setDocumentOpener(m_previousOpener);
        QDir work(m_work.path());
        for (const QString &f : work.entryList(QDir::Files | QDir::Hidden)) {
            // The copies are written without write permission, and some platforms refuse to delete
            // a read-only file, so the permission is restored first.
            QFile::setPermissions(work.filePath(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            work.remove(f);
        }
        // The document store is shared state outside the form; resetting it keeps one test's
        // copies from being known to the next.
        DocStore() = {};
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each filter against the rows it means, every admission found (the row limit set high).
    void searchFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("none") << "none";
        QTest::newRow("name") << "name";
        QTest::newRow("sex and admitting department") << "sex+department";
        QTest::newRow("ward") << "ward";
        QTest::newRow("diagnosis anywhere in the name") << "diagnosis";
        QTest::newRow("admission dates") << "admitted";
        QTest::newRow("discharge dates") << "discharged";
    }
    void searchFilters()
    {
        QFETCH(QString, filter);
        edit("edt_jls")->setText(QStringLiteral("100000"));
        // The condition "1 = 1" gives each branch a where clause to which it can append "and ...".
        const QString all = QStringLiteral("select ZYID00 from ZY_BRXXB0 z where 1 = 1 ");
        QString expected;
        SqlParams params;
        if (filter == u"none") {
            expected = all;
        } else if (filter == u"name") {
            // Takes the name of the eighth admission and types it with a blank on both sides; the
            // expected query uses the bare name, so the search has to trim its input.
            const QString name = value(QStringLiteral("select XM0000 from ZY_BRXXB0 order by ZYID00 offset 7 limit 1")).toString();
            edit("edtXM0000")->setText(u' ' + name + u' ');
            expected = all + QStringLiteral("and XM0000 = :v");
            params.insert(QStringLiteral("v"), name);
        } else if (filter == u"sex+department") {
            m_form->control<QComboBox>(QStringLiteral("edtXB0000"))->setEditText(QStringLiteral("女"));
            // Stands in for a pick from the lookup: the visible text plus the values of the chosen
            // row, number first and name second. The expected rows go by the number 123.
            auto *dept = m_form->control<TInputEditBDE>(QStringLiteral("edtRyks"));
            dept->setText(QStringLiteral("妇产科"));
            dept->setSelectedValues({QStringLiteral("123"), QStringLiteral("妇产科")});
            expected = all + QStringLiteral("and XB0000 = '女' and RZKS00 = 123");
        } else if (filter == u"ward") {
            auto *ward = m_form->control<TInputEditBDE>(QStringLiteral("edtbqmc"));
            ward->setText(QStringLiteral("外科病区"));
            ward->setSelectedValues({QStringLiteral("132"), QStringLiteral("外科病区")});
            expected = all + QStringLiteral("and DQBQ00 = 132");
        } else if (filter == u"diagnosis") {
            // Takes the second and third characters of a name with at least four, so there is text
            // on both sides: 大叶性肺炎 would give 叶性. A filter that matched only the beginning or the
            // end of the name would miss it.
            const QString part = value(QStringLiteral("select substr(ZDMC00, 2, 2) from BQ_BRZDXX where length(ZDMC00) > 3"
                                                      " order by ZDID00 limit 1")).toString();
            QVERIFY(!part.isEmpty());
            edit("edtZDM000")->setText(part);
            expected = QStringLiteral("select ZYID00 from BQ_BRZDXX where ZDMC00 like '%' || :v || '%'");
            params.insert(QStringLiteral("v"), part);
        } else {
            // Both date filters follow the same steps; only the control names and the compared
            // column differ.
            const bool admitted = filter == u"admitted";
            m_form->control<QCheckBox>(admitted ? QStringLiteral("chk_ryrq") : QStringLiteral("chk_cyrq"))->setChecked(true);
            const QDate from = m_fx.today().addDays(-20);
            const QDate to = m_fx.today().addDays(-5);
            m_form->control<QDateEdit>(admitted ? QStringLiteral("dtp_ryqrq") : QStringLiteral("dtp_cyqrq"))->setDate(from);
            m_form->control<QDateEdit>(admitted ? QStringLiteral("dtp_ryzrq") : QStringLiteral("dtp_cyzrq"))->setDate(to);
            // Both end dates belong to the range. For the discharge filter, a null CYRQ00 is never
            // between two dates, so such an admission is not expected.
            expected = all + (admitted ? QStringLiteral("and to_date(RYRQ00, 'YYYYMMDD') between :f and :t")
                                       : QStringLiteral("and to_date(CYRQ00, 'YYYYMMDD') between :f and :t"));
            params.insert(QStringLiteral("f"), from);
            params.insert(QStringLiteral("t"), to);
        }
        search();
        const QSet<qint64> wanted = ids(expected, params);
        // Guards against a filter that finds nothing on both sides and so passes without testing
        // anything.
        QVERIFY(!wanted.isEmpty());
        // An admission may fill several rows, one per diagnosis, so the ids are compared as sets.
        QSet<qint64> shown;
        for (const QVariant &v : column(QStringLiteral("ZYID00")))
            shown.insert(v.toLongLong());
        QCOMPARE(shown, wanted);
    }

    // The limit takes the first rows by inpatient number, after the duplicates went.
    void rowLimitAfterSorting()
    {
        edit("edt_jls")->setText(QStringLiteral("7"));
        search();
        QStringList expected;
        // Grouping leaves one row for each different diagnosis name of an admission. Two different
        // names take two of the seven rows, the same name twice takes one, and an admission
        // without a diagnosis still has its row through the left join.
        QSqlQuery q = m_fx.dm().open(QStringLiteral(
            "select z.ZYH000 from ZY_BRXXB0 z left join BQ_BRZDXX d on d.ZYID00 = z.ZYID00"
            " group by z.ZYID00, z.ZYH000, d.ZDMC00 order by z.ZYH000, z.ZYID00 limit 7"));
        while (q.next())
            expected << q.value(0).toString();
        QStringList shown;
        for (const QVariant &v : column(QStringLiteral("ZYH000")))
            shown << v.toString();
        // Compared as lists, so order counts. Rows that differ only in the diagnosis carry the
        // same inpatient number, so their mutual order cannot upset the result.
        QCOMPARE(shown, expected);
        // What the search reads beyond the grid's columns stays out of sight.
        DataGrid *grid = m_form->grid();
        QStringList visible;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->isColumnVisible(c))
                visible << grid->fieldName(c).toUpper();
        QCOMPARE(visible, (QStringList{QStringLiteral("ZYH000"), QStringLiteral("RYCWH0"), QStringLiteral("XM0000"),
                                       QStringLiteral("XB0000"), QStringLiteral("RYRQ00"), QStringLiteral("RYSJ00"),
                                       QStringLiteral("CYRQ00"), QStringLiteral("CYSJ00"), QStringLiteral("RZKSMC"),
                                       QStringLiteral("ZDMC00")}));
    }

    void rowCountField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Zero and an empty field both fall back to 100, while "a2b5" loses its letters as they
        // are typed and keeps 25.
        QTest::newRow("zero") << "0" << "100";
        QTest::newRow("cleared") << "" << "100";
        QTest::newRow("letters refused") << "a2b5" << "25";
    }
    void rowCountField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QLineEdit *rows = edit("edt_jls");
        // The text is typed key by key because setText() would bypass the check on typed
        // characters. Tab then leaves the field, which is when an unusable number is replaced.
        rows->setFocus();
        rows->selectAll();
        QTest::keyClick(rows, Qt::Key_Backspace);
        QTest::keyClicks(rows, typed);
        QTest::keyClick(rows, Qt::Key_Tab);
        // If the focus had stayed, the replacement on leaving would not have been tested.
        QVERIFY(!rows->hasFocus());
        QCOMPARE(rows->text(), kept);
    }

    void recordTreeOfAnAdmission()
    {
        const QVariantMap a = documentedAdmission();
        QVERIFY(!a.isEmpty());
        showTreeOf(a.value(QStringLiteral("ZYH000")).toString());
        QTreeWidget *tree = m_form->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *patient = tree->topLevelItem(0);
        // Turns the stored yyyyMMdd text into the form with hyphens. A value that is no date gives
        // an empty text, so without a discharge date the expected label ends after its hyphen.
        const auto day = [](const QVariant &v) {
            return QDate::fromString(v.toString(), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd"));
        };
        QCOMPARE(patient->text(0), a.value(QStringLiteral("XM0000")).toString() + QStringLiteral("：")
                                       + day(a.value(QStringLiteral("RYRQ00"))) + u'-' + day(a.value(QStringLiteral("CYRQ00"))));
        // The patient node carries item "0", which sets it apart from the record items below it.
        QCOMPARE(TfrmZs_ZyBrll::nodeInfo(patient).itemId, QStringLiteral("0"));

        QSqlQuery items = m_fx.dm().open(QStringLiteral("select BLXMID, BLXMMC, FZDYMC from ZS_BLZC00 order by XSXH00"));
        // Counts the items outside the loop, so that the comparison with childCount() afterwards
        // also catches surplus nodes.
        int i = 0;
        for (; items.next(); ++i) {
            // child() returns null beyond the last node, so a missing item must stop the test
            // before it is used.
            QVERIFY(i < patient->childCount());
            QTreeWidgetItem *item = patient->child(i);
            QCOMPARE(item->text(0), items.value(1).toString());
            const RecordNodeInfo info = TfrmZs_ZyBrll::nodeInfo(item);
            QCOMPARE(info.itemId, items.value(0).toString());
            QCOMPARE(info.groupName, items.value(2).toString());
            QStringList documents;
            // A document's label is its WJMC00, a hyphen and the name of the staff member in
            // CJYS00. The order by XH0000 is checked too, because the labels are compared as
            // lists.
            QSqlQuery d = m_fx.dm().open(
                QStringLiteral("select d.WJMC00 || '-' || e.ZWXM00 from ZS_BLJL00 d join BM_YGBM00 e on e.YGBH00 = d.CJYS00"
                               " where d.LSH000 = :a and d.BLXMID = :i order by d.XH0000"),
                {{QStringLiteral("a"), a.value(QStringLiteral("ZYID00"))}, {QStringLiteral("i"), items.value(0)}});
            while (d.next())
                documents << d.value(0).toString();
            QStringList shown;
            for (int k = 0; k < item->childCount(); ++k)
                shown << item->child(k)->text(0);
            QCOMPARE(shown, documents);
        }
        QCOMPARE(patient->childCount(), i);
        // The operation item has no documents and stays as an empty node.
        QCOMPARE(patient->child(2)->childCount(), 0);
        // Opening works from the data kept in the node, so a document node must also know its
        // group and its own label, not just its two numbers.
        const RecordNodeInfo second = TfrmZs_ZyBrll::nodeInfo(documentNode(2, 2));
        QCOMPARE(second.groupName, QStringLiteral("住院病历"));
        QCOMPARE(second.text, documentNode(2, 2)->text(0));
        // A new search leaves no tree of an admission it may not show.
        search();
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    void openingTheDatabaseCopy()
    {
        const QVariantMap a = documentedAdmission();
        showTreeOf(a.value(QStringLiteral("ZYH000")).toString());
        MessageRecorder messages;
        doubleClick(documentNode(2, 2));
        // doubleClick() sends a single click first; exactly one path shows that this click alone
        // opens nothing.
        QCOMPARE(m_opened.size(), 1);
        const QString first = m_opened.first();
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(m_work.path()).absoluteFilePath());
        QFile copy(first);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The file must equal the stored JLNR00 byte for byte, without any conversion on the way.
        QCOMPARE(copy.readAll(),
                 value(QStringLiteral("select JLNR00 from ZS_BLJL00 where LSH000 = :a and BLXMID = 2 and XH0000 = 2"),
                       {{QStringLiteral("a"), a.value(QStringLiteral("ZYID00"))}})
                     .toByteArray());
        // One mask tests three permissions at once: the result is zero only if the owner cannot
        // write and neither the group nor others can read.
        QVERIFY(!(QFileInfo(first).permissions() & (QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        // "显示" opens it again as a copy of its own, and the earlier copy goes: the patients'
        // documents do not pile up in the working folder.
        m_form->tree()->findChild<QAction *>(QStringLiteral("N1"))->trigger();
        // The node of document (2, 2) is still current, so the menu action opens the same document
        // a second time.
        QCOMPARE(m_opened.size(), 2);
        QVERIFY(m_opened.at(1) != first);
        QVERIFY(!QFileInfo::exists(first));
        // Another document's copy stays beside it.
        doubleClick(documentNode(1, 1));
        QCOMPARE(m_opened.size(), 3);
        // Only the second and third copies may remain. They are sorted because the directory
        // listing below is ordered by name, and hidden files are listed so that a leftover of that
        // kind shows up as well.
        QStringList copies{QFileInfo(m_opened.at(1)).fileName(), QFileInfo(m_opened.at(2)).fileName()};
        copies.sort();
        const QDir work(m_work.path());
        QCOMPARE(work.entryList(QDir::Files | QDir::Hidden, QDir::Name), copies);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The browser's second connection and every copy end with it.
        QVERIFY(m_fx.dm().adoDb().isOpen());
        // The connection was checked as open just before, so finding it closed afterwards can be
        // put down to closing the form.
        m_form->close();
        QVERIFY(!m_fx.dm().adoDb().isOpen());
        QCOMPARE(work.entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void nodesWithoutADocumentOpenNothing()
    {
        MessageRecorder messages;
        m_form->OpenSelectedDocument();  // the empty tree
        const QVariantMap a = documentedAdmission();
        showTreeOf(a.value(QStringLiteral("ZYH000")).toString());
        QTreeWidgetItem *patient = m_form->tree()->topLevelItem(0);
        // Neither the patient nor a record item is a document, so a double-click on them must pass
        // without an opening or a message.
        doubleClick(patient);
        doubleClick(patient->child(0));
        QCOMPARE(m_opened, QStringList());
        QVERIFY(messages.isEmpty());
    }

    // A document whose row went away is not replaced by the next one of its item.
    void aVanishedDocumentIsReported()
    {
        const QVariantMap a = documentedAdmission();
        showTreeOf(a.value(QStringLiteral("ZYH000")).toString());
        // Renumbers the document from 1 to 9 after the tree was built, so its node still says (2,
        // 1) while the table has no such row. Document 2 of the same item remains, which is what a
        // search for the next sequence would wrongly return.
        QVERIFY(m_fx.changeRows(QStringLiteral("ZS_BLJL00"), QStringLiteral("XH0000"), QStringLiteral("9"),
                                QStringLiteral("LSH000 = %1 and BLXMID = 2 and XH0000 = 1").arg(a.value(QStringLiteral("ZYID00")).toLongLong())));
        MessageRecorder messages;
        doubleClick(documentNode(2, 1));
        QCOMPARE(m_opened, QStringList());
        // The text asks the user to show the record tree again, since the one on screen no longer
        // matches the table.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病历记录已不存在，请重新显示病历目录！")});
    }

    void anUnwritableCopyOpensNothing()
    {
        const QVariantMap a = documentedAdmission();
        showTreeOf(a.value(QStringLiteral("ZYH000")).toString());
        // The subfolder is never created, so writing the copy must fail. The change comes after
        // the tree is shown, and init() sets the usual folder again for the next test.
        TemplateFolder = m_work.filePath(QStringLiteral("missing/"));
        MessageRecorder messages;
        doubleClick(documentNode(1, 1));
        QCOMPARE(m_opened, QStringList());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // Only the beginning of the text is fixed; what follows the colon is left open and printed
        // when the check fails.
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("病历文件不能写入工作目录：")), qPrintable(messages.last().text));
    }

    void diseaseLookup()
    {
        QLineEdit *diagnosis = edit("edtZDM000");
        auto *lookup = m_form->control<TInputEditBDE>(QStringLiteral("IedtZDM000"));
        diagnosis->setFocus();
        diagnosis->setText(QStringLiteral("肺"));
        // Space serves as the key that opens the lookup and must not end up in the text, hence the
        // unchanged 肺 below.
        QTest::keyClick(diagnosis, Qt::Key_Space);
        QVERIFY(lookup->isVisible());
        QVERIFY(lookup->hasFocus());
        QCOMPARE(diagnosis->text(), QStringLiteral("肺"));
        // Left without a pick: "诊断" keeps its text.
        QTest::keyClick(lookup, Qt::Key_Tab);
        QVERIFY(!lookup->isVisible());
        QCOMPARE(diagnosis->text(), QStringLiteral("肺"));
        // Enter on a pick takes the disease's name and goes back to "诊断".
        diagnosis->setFocus();
        QTest::keyClick(diagnosis, Qt::Key_Space);
        // Here the name comes first and the code second, the reverse of the department pick in
        // searchFilters(); the field has to take the first value.
        lookup->setSelectedValues({QStringLiteral("大叶性肺炎"), QStringLiteral("J18.1")});
        QTest::keyClick(lookup, Qt::Key_Return);
        QCOMPARE(diagnosis->text(), QStringLiteral("大叶性肺炎"));
        // With the focus back in the field and the lookup hidden, the user can go on from where
        // Space was pressed.
        QVERIFY(diagnosis->hasFocus());
        QVERIFY(!lookup->isVisible());
    }
};

QV_TEST(RecordBrowserTest);

#include "tst_record_browser.moc"
