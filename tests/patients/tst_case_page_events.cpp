// The page events of the case-record home page on the offscreen form with the verb toolbar shown:
// a row picked in the lookup pop-up lands in each kind of field and grid column (and a search
// without rows or Esc changes nothing), the operation doctors and midwives picked over the
// grids queue their statements, which the page's Save writes (names with quotes, one surgeon
// once, no surgeon as assistant of the same row), and PageUp and PageDown copy an earlier case
// of a new case only while it is edited.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include "case_form_support.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class CasePageEventsTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    QVariantMap row(const QString &sql) const { return casetest::row(m_fx, sql); }
    qint64 caseWhere(const QString &condition, int n = 0) const
    {
        return admin(QStringLiteral("SELECT a.LSH000 FROM qvs.BA_BRZYXX a WHERE %1 ORDER BY a.LSH000 OFFSET %2 LIMIT 1")
                         .arg(condition).arg(n)).toLongLong();
    }
    // The form on a case with the toolbar shown, `page` shown and in `verb`.
    static std::unique_ptr<Tfm_BAXX> editing(qint64 serial, int page, const QString &verb = case_verb::Edit)
    {
        auto form = casetest::openCase(serial);
        form->toolBar()->show();
        if (page != Tfm_BAXX::BasicPage)
            form->SwitchCasePage(page);
        form->DispatchPageAction(verb, page);
        return form;
    }
    static void trigger(Tfm_BAXX &form, const char *action)
    {
        form.toolBar()->findChild<QAction *>(QLatin1String(action))->trigger();
    }
    // The pop-up is open: the search (typed as an input method commits it, so Chinese works too),
    // then Enter picks its current row, or Esc leaves it.
    static void finishLookup(Tfm_BAXX &form, const QString &search, Qt::Key key = Qt::Key_Return)
    {
        QLineEdit *edit = form.lookup()->searchEdit();
        if (!search.isEmpty()) {
            edit->clear();
            edit->insert(search);
        }
        QTest::keyClick(edit, key);
        QCoreApplication::processEvents();
    }
    // A grid column's or overlay edit's lookup, opened as the grid's key handler opens it.
    static void pickOver(Tfm_BAXX &form, QWidget *host, int column, const QString &search, const QString &key = QStringLiteral(" "))
    {
        QVERIFY(form.ConfigureLookup(key, host, column));
        QVERIFY(form.lookup()->isVisible());
        finishLookup(form, search);
    }
    static int queued(const QString &role)
    {
        int n = 0;
        for (const BaBatchEntry &entry : CaseRecord().BaSaveScript.statements())
            n += entry.role == role ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // Two doctors the operation and birth pages pick by name, one with a quote in it.
        QVERIFY(m_fx.admin(casetest::inSchema(QStringLiteral(
            "INSERT INTO qvs.BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, YGXZ00, CZBZ00) VALUES"
            " (990001, 'T1', 'O''Neil', 'on', '1', '1'), (990002, 'T2', 'Osler', 'os', '1', '1')"))));
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // A key typed into a coded field opens its lookup; Enter in the pop-up copies the row into
    // the entry and the page's row.
    void pickIntoEntries_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sex by its code") << 0 << "edtXB" << "2" << "" << "BRXB00" << "女性";
        QTest::newRow("county by its name") << 0 << "edtCSXS" << " " << "青岛市" << "CSXS00" << "青岛市";
        QTest::newRow("nationality") << 0 << "edtMZ" << " " << "回族" << "MZ0000" << "回族";
        QTest::newRow("admission condition") << 0 << "edtRYZT" << "2" << "" << "RYQK00" << "急";
        QTest::newRow("agreement on the other page") << 2 << "edtMCZFH" << "2" << "" << "MZCYFH" << "不符合";
        QTest::newRow("blood group on the other page") << 2 << "edtQTXX" << "4" << "" << "XX0000" << "AB";
    }
    void pickIntoEntries()
    {
        QFETCH(int, page);
        QFETCH(QString, entry);
        QFETCH(QString, key);
        QFETCH(QString, search);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        MessageRecorder messages;
        auto form = editing(caseWhere(QStringLiteral("a.BRXB00='男性'")), page);
        QLineEdit *edit = form->entry(entry);
        edit->setFocus();
        QTest::keyClicks(edit, key);
        QVERIFY(form->lookup()->isVisible());
        QCOMPARE(form->lookup()->searchEdit()->text(), key.trimmed());
        finishLookup(*form, search);
        QCOMPARE(edit->text(), expected);
        CachedQueryModel &rows = form->dataset(page == 0 ? QStringLiteral("qryBaseInfo") : QStringLiteral("qryQTXX"));
        QCOMPARE(rows.text(field), expected);
        QVERIFY(form->lookupHost() == nullptr);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // A search that lists nothing, and Esc, leave the field as it was.
    void noPickNoCopy_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("key");
        QTest::newRow("no rows") << "7" << int(Qt::Key_Return);
        QTest::newRow("Esc on a listed row") << "" << int(Qt::Key_Escape);
    }
    void noPickNoCopy()
    {
        QFETCH(QString, search);
        QFETCH(int, key);
        auto form = editing(caseWhere(QStringLiteral("a.BRXB00='男性'")), Tfm_BAXX::BasicPage);
        QLineEdit *sex = form->entry(QStringLiteral("edtXB"));
        sex->setFocus();
        QTest::keyClicks(sex, QStringLiteral("2"));
        finishLookup(*form, search, Qt::Key(key));
        QCOMPARE(sex->text(), QStringLiteral("男性"));
        QCOMPARE(form->dataset(QStringLiteral("qryBaseInfo")).text(QStringLiteral("BRXB00")), QStringLiteral("男性"));
    }

    // The admission department takes the discharge department along while there are no
    // transfers; a transfer is appended to the list and becomes the discharge department.
    void departmentsAndTransfers()
    {
        const QVariantMap first = row(QStringLiteral("SELECT BMBH00, BMMC00 FROM qvs.VW_BM_ZYBM00 ORDER BY BMBH00 LIMIT 1"));
        const QVariantMap second = row(QStringLiteral("SELECT BMBH00, BMMC00 FROM qvs.VW_BM_ZYBM00 ORDER BY BMBH00 OFFSET 1 LIMIT 1"));
        const QString firstName = first.value(QStringLiteral("bmmc00")).toString();
        const QString secondName = second.value(QStringLiteral("bmmc00")).toString();
        const qint64 serial = caseWhere(QStringLiteral("coalesce(a.ZKKBMC, '') = ''"));
        auto form = editing(serial, Tfm_BAXX::BasicPage);
        CachedQueryModel &base = form->dataset(QStringLiteral("qryBaseInfo"));
        QLineEdit *admission = form->entry(QStringLiteral("edtRYKB"));
        admission->setFocus();
        QTest::keyClicks(admission, QStringLiteral(" "));
        finishLookup(*form, firstName);
        QCOMPARE(base.text(QStringLiteral("RYKB00")), first.value(QStringLiteral("bmbh00")).toString());
        QCOMPARE(form->entry(QStringLiteral("edtCYKB"))->text(), firstName);
        QCOMPARE(base.text(QStringLiteral("CYKB00")), first.value(QStringLiteral("bmbh00")).toString());

        QLineEdit *transfers = form->entry(QStringLiteral("edtZKQK"));
        transfers->setFocus();
        QTest::keyClicks(transfers, QStringLiteral(" "));
        finishLookup(*form, secondName);
        QCOMPARE(transfers->text(), secondName);
        QCOMPARE(form->entry(QStringLiteral("edtCYKB"))->text(), secondName);
        QCOMPARE(base.text(QStringLiteral("CYKB00")), second.value(QStringLiteral("bmbh00")).toString());
        transfers->setFocus();
        QTest::keyClicks(transfers, QStringLiteral(" "));
        finishLookup(*form, firstName);
        QCOMPARE(transfers->text(), secondName + QStringLiteral("→") + firstName);
        trigger(*form, "spbSave");
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        const QVariantMap saved = row(QStringLiteral("SELECT ZKKBMC, ZKKB00, CYKBMC FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        QCOMPARE(saved.value(QStringLiteral("zkkbmc")).toString(), secondName + u';' + firstName);
        QCOMPARE(saved.value(QStringLiteral("zkkb00")).toString(),
                 second.value(QStringLiteral("bmbh00")).toString() + u';' + first.value(QStringLiteral("bmbh00")).toString());
        QCOMPARE(saved.value(QStringLiteral("cykbmc")).toString(), firstName);
    }

    // The allergy drugs collect picks with ";" (Space asks while the input method is on).
    void allergyDrugsAppended()
    {
        auto form = editing(caseWhere(QStringLiteral("true"), 4), Tfm_BAXX::OtherPage);
        QLineEdit *allergy = form->entry(QStringLiteral("edtGMYW"));
        allergy->setText(QStringLiteral("头孢类"));
        allergy->setFocus();
        allergy->end(false);
        QTest::keyClick(allergy, Qt::Key_Space);
        QVERIFY(form->lookup()->isVisible());
        finishLookup(*form, QStringLiteral("青霉素"));
        QCOMPARE(allergy->text(), QStringLiteral("头孢类;青霉素"));
        QCOMPARE(form->dataset(QStringLiteral("qryQTXX")).text(QStringLiteral("GMYW00")), QStringLiteral("头孢类;青霉素"));
    }

    // Grid columns: the diagnosis's outcome and disease, the operation's code and name from the
    // operation dictionary and whether the anaesthesia led to death, the birth's fetus count;
    // the operation row is saved with them.
    void pickIntoGridColumns()
    {
        const qint64 serial = caseWhere(QStringLiteral("EXISTS (SELECT 1 FROM qvs.BA_BRZDXX d WHERE d.LSH000=a.LSH000)"
                                                       " AND EXISTS (SELECT 1 FROM qvs.BA_BRSSXX s WHERE s.LSH000=a.LSH000)"));
        const QVariantMap disease = row(QStringLiteral("SELECT ICD900, JBMC00 FROM qvs.XT_ICD900 ORDER BY ICD900 LIMIT 1"));
        {
            auto form = editing(serial, Tfm_BAXX::DiagnosisPage);
            CachedQueryModel &zd = form->dataset(QStringLiteral("qryZDXX"));
            pickOver(*form, form->diagnosisGrid(), 7, QStringLiteral("2"));
            QCOMPARE(zd.text(QStringLiteral("ZLXG00")), QStringLiteral("好转"));
            pickOver(*form, form->diagnosisGrid(), 3, disease.value(QStringLiteral("icd900")).toString());
            QCOMPARE(zd.text(QStringLiteral("ICD900")), disease.value(QStringLiteral("icd900")).toString());
            QCOMPARE(zd.text(QStringLiteral("ZDMC00")), disease.value(QStringLiteral("jbmc00")).toString());
            QVERIFY(form->diagnosisGrid()->findColumn(QStringLiteral("ZLXG00")) < 0
                    || form->diagnosisGrid()->currentValue(QStringLiteral("ZLXG00")).toString() == u"好转");
        }
        auto form = editing(serial, Tfm_BAXX::OperationPage);
        CachedQueryModel &ss = form->dataset(QStringLiteral("qrySSXX"));
        const int number = ss.value(QStringLiteral("SSXH00")).toInt();
        pickOver(*form, form->operationGrid(), 4, QStringLiteral("阑尾切除术"));
        QCOMPARE(ss.text(QStringLiteral("SSBM00")), QStringLiteral("47.0901"));
        QCOMPARE(ss.text(QStringLiteral("SSMC00")), QStringLiteral("阑尾切除术"));
        pickOver(*form, form->operationGrid(), 14, QStringLiteral("1"));
        QCOMPARE(ss.text(QStringLiteral("SFMZSW")), QStringLiteral("是"));
        trigger(*form, "spbSave");
        const QVariantMap saved = row(QStringLiteral("SELECT SSBM00, SSMC00, SFMZSW FROM qvs.BA_BRSSXX WHERE LSH000=%1 AND SSXH00=%2")
                                          .arg(serial).arg(number));
        QCOMPARE(saved.value(QStringLiteral("ssbm00")).toString(), QStringLiteral("47.0901"));
        QCOMPARE(saved.value(QStringLiteral("sfmzsw")).toString(), QStringLiteral("是"));

        const qint64 birthCase = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX")).toLongLong();
        auto births = editing(birthCase, Tfm_BAXX::BirthPage);
        pickOver(*births, births->birthGrid(), 5, QStringLiteral("2"));
        QCOMPARE(births->dataset(QStringLiteral("qryJSXX")).text(QStringLiteral("JSTS00")), QStringLiteral("双胎"));
    }

    // Doctors picked over a new operation row: one statement per doctor and role, the same
    // surgeon once, no surgeon as first assistant of his row but as its anaesthetist; the
    // page's Save writes them, the quote in a name included.
    void operationDoctors()
    {
        const qint64 serial = caseWhere(QStringLiteral("EXISTS (SELECT 1 FROM qvs.BA_BRSSXX s WHERE s.LSH000=a.LSH000)"), 1);
        auto form = editing(serial, Tfm_BAXX::OperationPage, case_verb::Add);
        CachedQueryModel &ss = form->dataset(QStringLiteral("qrySSXX"));
        const int number = ss.value(QStringLiteral("SSXH00")).toInt();
        QVERIFY(number > 0);
        QLineEdit *surgeons = form->doctorEditor(6);
        QLineEdit *assistants = form->doctorEditor(7);
        QLineEdit *anaesthetists = form->doctorEditor(11);
        form->PlaceDoctorEditor(6);
        pickOver(*form, surgeons, 6, QStringLiteral("O"), QStringLiteral("O"));
        QCOMPARE(surgeons->text(), QStringLiteral("O'Neil"));
        QCOMPARE(ss.text(QStringLiteral("SSYSMC")), QStringLiteral("O'Neil"));
        QCOMPARE(ss.text(QStringLiteral("SSYS00")), QStringLiteral("990001"));
        QCOMPARE(queued(QStringLiteral("B")), 1);
        pickOver(*form, surgeons, 6, QStringLiteral("O"), QStringLiteral("O"));
        QCOMPARE(surgeons->text(), QStringLiteral("O'Neil"));
        QCOMPARE(queued(QStringLiteral("B")), 1);

        form->PlaceDoctorEditor(7);
        pickOver(*form, assistants, 7, QStringLiteral("O"), QStringLiteral("O"));
        QCOMPARE(assistants->text(), QString());
        QCOMPARE(queued(QStringLiteral("C")), 0);
        pickOver(*form, assistants, 7, QStringLiteral("Os"), QStringLiteral("O"));
        QCOMPARE(ss.text(QStringLiteral("IYSMC0")), QStringLiteral("Osler"));
        form->PlaceDoctorEditor(11);
        pickOver(*form, anaesthetists, 11, QStringLiteral("O"), QStringLiteral("O"));
        QCOMPARE(ss.text(QStringLiteral("MZYSMC")), QStringLiteral("O'Neil"));
        QCOMPARE(queued(QStringLiteral("E")), 1);
        // The statements come before their section's end.
        const QStringList lines = CaseRecord().BaSaveScript.lines();
        QVERIFY(lines.indexOf(BaSaveBatch::EndMarker(QStringLiteral("DBGSSYS")))
                > lines.indexOf(BaSaveBatch::BeginMarker(QStringLiteral("DBGSSYS"))) + 1);

        trigger(*form, "spbSave");
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        QCOMPARE(admin(QStringLiteral("SELECT string_agg(YSLB00 || ':' || YGBH00 || ':' || ZWXM00, ',' ORDER BY YSLB00)"
                                      " FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND XH0000=%2").arg(serial).arg(number)).toString(),
                 QStringLiteral("B:990001:O'Neil,C:990002:Osler,E:990001:O'Neil"));
        QCOMPARE(admin(QStringLiteral("SELECT SSYSMC FROM qvs.BA_BRSSXX WHERE LSH000=%1 AND SSXH00=%2").arg(serial).arg(number)).toString(),
                 QStringLiteral("O'Neil"));
        for (const char *role : {"B", "C", "E"})
            QCOMPARE(queued(QLatin1String(role)), 0);
        QCOMPARE(CaseRecord().BaSaveScript.statements().size(), 1);  // the head alone, once
    }

    // A second assistant picked on a stored row joins the stored ones.
    void secondAssistantJoinsStored()
    {
        const qint64 serial = caseWhere(QStringLiteral("EXISTS (SELECT 1 FROM qvs.BA_BRSSXX s WHERE s.LSH000=a.LSH000)"), 2);
        const QString where = QStringLiteral("LSH000=%1").arg(serial);
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRSSXX"), QStringLiteral("IIYSMC"), QStringLiteral("张三"), where));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRSSXX"), QStringLiteral("IIYS00"), QStringLiteral("12"), where));
        auto form = editing(serial, Tfm_BAXX::OperationPage);
        form->PlaceDoctorEditor(8);
        QCOMPARE(form->doctorEditor(8)->text(), QStringLiteral("张三"));
        pickOver(*form, form->doctorEditor(8), 8, QStringLiteral("Os"), QStringLiteral("O"));
        CachedQueryModel &ss = form->dataset(QStringLiteral("qrySSXX"));
        QCOMPARE(ss.text(QStringLiteral("IIYSMC")), QStringLiteral("张三;Osler"));
        QCOMPARE(ss.text(QStringLiteral("IIYS00")), QStringLiteral("12;990002"));
        QCOMPARE(queued(QStringLiteral("D")), 1);
    }

    // A midwife is picked once per birth; the birth page's Save writes her.
    void midwives()
    {
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX")).toLongLong();
        auto form = editing(serial, Tfm_BAXX::BirthPage);
        CachedQueryModel &js = form->dataset(QStringLiteral("qryJSXX"));
        const int birth = js.value(QStringLiteral("JSXH00")).toInt();
        const QString before = js.text(QStringLiteral("JSYSMC")).trimmed();
        QLineEdit *midwives = form->doctorEditor(Tfm_BAXX::MidwifeEditorUp);
        form->PlaceDoctorEditor(Tfm_BAXX::MidwifeEditorUp);
        for (int twice = 0; twice < 2; ++twice)
            pickOver(*form, midwives, 13, QStringLiteral("O"), QStringLiteral("O"));
        const QString expected = before.isEmpty() ? QStringLiteral("O'Neil") : before + QStringLiteral(";O'Neil");
        QCOMPARE(js.text(QStringLiteral("JSYSMC")), expected);
        QCOMPARE(queued(QStringLiteral("F")), 1);
        trigger(*form, "spbSave");
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BAYSXX WHERE LSH000=%1 AND YSLB00='F' AND XH0000=%2"
                                      " AND YGBH00=990001 AND ZWXM00='O''Neil'").arg(serial).arg(birth)).toInt(), 1);
        QCOMPARE(admin(QStringLiteral("SELECT JSYSMC FROM qvs.BA_BRJSXX WHERE LSH000=%1 AND JSXH00=%2").arg(serial).arg(birth)).toString(),
                 expected);
    }

    // A new case of a stored case number: PageDown and PageUp walk its earlier cases and copy
    // them; once the edit has ended the keys copy nothing.
    void earlierCasesByKeys()
    {
        const QString number = admin(QStringLiteral("SELECT BAH000 FROM qvs.BA_BRZYXX GROUP BY BAH000 HAVING count(*) > 1 ORDER BY 1 LIMIT 1")).toString();
        const QList<qint64> cases{
            admin(QStringLiteral("SELECT LSH000 FROM qvs.BA_BRZYXX WHERE BAH000='%1' ORDER BY ZYCS00, LSH000 LIMIT 1").arg(number)).toLongLong(),
            admin(QStringLiteral("SELECT LSH000 FROM qvs.BA_BRZYXX WHERE BAH000='%1' ORDER BY ZYCS00, LSH000 OFFSET 1 LIMIT 1").arg(number)).toLongLong()};
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("GZDW00"), QStringLiteral("第一单位"),
                                QStringLiteral("LSH000=%1").arg(cases.at(0))));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("GZDW00"), QStringLiteral("第二单位"),
                                QStringLiteral("LSH000=%1").arg(cases.at(1))));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRCSRQ"), QStringLiteral("19800215"),
                                QStringLiteral("LSH000=%1").arg(cases.at(1))));
        const qint64 admission = admin(QStringLiteral(
            "SELECT min(ZYID00) FROM qvs.ZY_BRXXB0 z WHERE NOT EXISTS (SELECT 1 FROM qvs.BA_BRZYXX b WHERE b.LSH000=z.ZYID00)")).toLongLong();
        auto form = editing(admission, Tfm_BAXX::BasicPage, case_verb::Add);
        MessageRecorder messages;
        QLineEdit *caseNumber = form->entry(QStringLiteral("edtBAH"));
        caseNumber->setFocus();
        QTest::keyClicks(caseNumber, number);
        form->entry(QStringLiteral("edtZYH"))->setFocus();
        QCOMPARE(messages.count(), 1);
        QVERIFY(CaseRecord().CaseBrowseActive);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QLineEdit *unit = form->entry(QStringLiteral("edtGZDW"));
        QCOMPARE(unit->text(), QString());
        QTest::keyClick(focused, Qt::Key_PageDown);
        QCOMPARE(unit->text(), QStringLiteral("第二单位"));
        QCOMPARE(form->entry(QStringLiteral("Edit1"))->displayText(), QStringLiteral("1980年02月15日"));
        CachedQueryModel &base = form->dataset(QStringLiteral("qryBaseInfo"));
        QCOMPARE(base.text(QStringLiteral("BRCSRQ")), QStringLiteral("19800215"));
        const int top = admin(QStringLiteral("SELECT max(ZYCS00) FROM qvs.BA_BRZYXX WHERE BAH000='%1'").arg(number)).toInt();
        QCOMPARE(form->entry(QStringLiteral("edtZYCS"))->text(), QString::number(top + 1));
        QTest::keyClick(focused, Qt::Key_PageUp);
        QCOMPARE(unit->text(), QStringLiteral("第一单位"));
        // PageDown in the lookup pop-up's list walks the list, not the earlier cases.
        QLineEdit *sex = form->entry(QStringLiteral("edtXB"));
        sex->setFocus();
        QTest::keyClicks(sex, QStringLiteral(" "));
        QVERIFY(form->lookup()->isVisible());
        QTest::keyClick(form->lookup()->list(), Qt::Key_PageDown);
        QCOMPARE(unit->text(), QStringLiteral("第一单位"));
        QTest::keyClick(form->lookup()->searchEdit(), Qt::Key_Escape);

        trigger(*form, "spbCancel");
        QVERIFY(!CaseRecord().CaseBrowseActive);
        const QString shown = form->entry(QStringLiteral("edtGZDW"))->text();
        QTest::keyClick(form->entry(QStringLiteral("edtXM")), Qt::Key_PageDown);
        QCOMPARE(form->entry(QStringLiteral("edtGZDW"))->text(), shown);
        QVERIFY(!form->dataset(QStringLiteral("qryBaseInfo")).hasPendingUpdates());
    }

    // A new case without a case number whose name is stored: PageDown copies that patient's
    // case number and counts the admissions by the name.
    void earlierCaseByName()
    {
        const QVariantMap known = row(QStringLiteral(
            "SELECT BRXM00, BAH000, max(ZYCS00) OVER (PARTITION BY BRXM00) AS TOP FROM qvs.BA_BRZYXX"
            " WHERE BRXM00 IN (SELECT BRXM00 FROM qvs.BA_BRZYXX GROUP BY BRXM00 HAVING count(DISTINCT BAH000) = 1)"
            " ORDER BY LSH000 LIMIT 1"));
        const qint64 admission = admin(QStringLiteral(
            "SELECT min(ZYID00) FROM qvs.ZY_BRXXB0 z WHERE NOT EXISTS (SELECT 1 FROM qvs.BA_BRZYXX b WHERE b.LSH000=z.ZYID00)")).toLongLong();
        auto form = editing(admission, Tfm_BAXX::BasicPage, case_verb::Add);
        MessageRecorder messages;
        form->entry(QStringLiteral("edtBAH"))->clear();
        QLineEdit *name = form->entry(QStringLiteral("edtXM"));
        name->setFocus();
        name->insert(known.value(QStringLiteral("brxm00")).toString());
        QLineEdit *inpatient = form->entry(QStringLiteral("edtZYH"));
        inpatient->setFocus();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(CaseRecord().NameMatchFlag, QStringLiteral("1"));
        QCOMPARE(form->caseBrowseKind(), QStringLiteral("BRXM"));
        QTest::keyClick(inpatient, Qt::Key_PageDown);
        QCOMPARE(form->entry(QStringLiteral("edtBAH"))->text(), known.value(QStringLiteral("bah000")).toString());
        QCOMPARE(form->entry(QStringLiteral("edtZYCS"))->text(), QString::number(known.value(QStringLiteral("top")).toInt() + 1));
    }

    // F12 on the diagnosis page would send the focus to the operation grid, which is on a page
    // not shown: the focus stays.
    void f12KeepsFocusOffPage()
    {
        auto form = casetest::openCase(caseWhere(QStringLiteral("true")));
        QTest::keyClick(form.get(), Qt::Key_F4);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::DiagnosisPage));
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before ? before : form.get(), Qt::Key_F12);
        QCOMPARE(QApplication::focusWidget(), before);
    }
};

QV_TEST(CasePageEventsTest);
#include "tst_case_page_events.moc"
