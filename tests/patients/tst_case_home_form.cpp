// The case-record home page for viewing, offscreen on the test database: opened from the hub's
// "病案信息", each page against the rows read independently (basic fields and date masks, the
// diagnoses with their kind names, other clinical data and the case's doctors, births for a
// woman and the refusal for a man or an empty sex, the fee slots and their labels, operations),
// the keys and page buttons, the moves between fields, Refresh, the lookup routes, the doctor
// editors, the archive pre-fill, the birth-province parameter, a serial without a case, an
// invalid stored date, and the rows unchanged afterwards.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "case_form_support.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_text_routines.h"
#include "patients/patient_hub.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "session/parameter_store.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class CaseHomeFormTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    static QString inSchema(const QString &sql) { return casetest::inSchema(sql); }
    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    QVariantMap row(const QString &sql) const { return casetest::row(m_fx, sql); }
    // A case with twins (a woman), a man's case with an operation.
    qint64 womanCase() const { return admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX WHERE JSXH00=2")).toLongLong(); }
    qint64 manCase() const
    {
        return admin(QStringLiteral("SELECT min(a.LSH000) FROM qvs.BA_BRZYXX a JOIN qvs.BA_BRSSXX s ON s.LSH000=a.LSH000"
                                    " WHERE a.BRXB00='男性'")).toLongLong();
    }
    static std::unique_ptr<Tfm_BAXX> open(qint64 serial) { return casetest::openCase(serial); }
    static QString shown(Tfm_BAXX &form, const char *entry) { return form.entry(QLatin1String(entry))->text(); }
    static QStringList gridColumn(DataGrid *grid, const QString &field)
    {
        grid->finishLoading();
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r)
            values << grid->value(r, grid->findColumn(field)).toString();
        return values;
    }
    // Every case-record row as text, to tell that browsing wrote nothing.
    QString caseRows() const
    {
        QStringList all;
        for (const char *table : {"BA_BRZYXX", "BA_BRZDXX", "BA_YSXX00", "BA_BAYSXX", "BA_BRJSXX", "BA_BRSSXX", "BA_BRFYXX"})
            all << admin(QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM qvs.%1 t")
                             .arg(QLatin1String(table))).toString();
        return all.join(u',');
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void basicPage()
    {
        const qint64 serial = womanCase();
        const QVariantMap c = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        auto form = open(serial);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));
        QCOMPARE(shown(*form, "edtXM"), c.value(QStringLiteral("brxm00")).toString());
        QCOMPARE(shown(*form, "edtBAH"), c.value(QStringLiteral("bah000")).toString());
        QCOMPARE(shown(*form, "edtRYKB"), c.value(QStringLiteral("rykbmc")).toString());
        const QDate admitted = QDate::fromString(c.value(QStringLiteral("ryrq00")).toString(), QStringLiteral("yyyyMMdd"));
        QCOMPARE(form->entry(QStringLiteral("Edit2"))->displayText(), admitted.toString(QStringLiteral("yyyy年MM月dd日")));
        QCOMPARE(MaskTextToDate(form->entry(QStringLiteral("Edit2"))->displayText()), admitted);
        QVERIFY(form->entry(QStringLiteral("edtXM"))->isReadOnly());
        QCOMPARE(form->entry(QStringLiteral("edtXM"))->palette().color(QPalette::Base), Tfm_BAXX::ReadOnlyColor);
        // The verb toolbar is configured hidden, every button on it but Exit; the form stays in Browse.
        QVERIFY(!form->toolBar()->isVisible());
        for (QAction *action : form->toolBar()->actions())
            QCOMPARE(action->isVisible(), action->objectName() == u"spbExit");
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        QVERIFY(!form->pageButton(Tfm_BAXX::BasicPage)->isEnabled());
        QVERIFY(form->pageButton(Tfm_BAXX::DiagnosisPage)->isEnabled());
    }

    // A stored birth date that is no date and an empty discharge date of the case: the page
    // opens, the first blank and the second from the inpatient register.
    void invalidAndMissingDates()
    {
        const qint64 serial = manCase();
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRCSRQ"), QStringLiteral("20030231"),
                                QStringLiteral("LSH000=%1").arg(serial)));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("CYRQ00"), QString(),
                                QStringLiteral("LSH000=%1").arg(serial)));
        MessageRecorder messages;
        auto form = open(serial);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(IsBlankDateMask(form->entry(QStringLiteral("Edit1"))->displayText()));
        const QString register_ = admin(QStringLiteral("SELECT CYRQ00 FROM qvs.ZY_BRXXB0 WHERE ZYID00=%1").arg(serial)).toString();
        QCOMPARE(form->entry(QStringLiteral("Edit3"))->displayText(),
                 QDate::fromString(register_, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy年MM月dd日")));
        QVERIFY(!shown(*form, "edtXM").isEmpty());
    }

    // F4, F6, F7, F5 and F3 switch the pages; each shows its rows.
    void pagesByKeys()
    {
        const qint64 serial = manCase();
        auto form = open(serial);
        QTest::keyClick(form.get(), Qt::Key_F4);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::DiagnosisPage));
        QCOMPARE(gridColumn(form->diagnosisGrid(), QStringLiteral("ICD900")).size(),
                 admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial)).toInt());
        QCOMPARE(gridColumn(form->diagnosisGrid(), QStringLiteral("ZDLBMC")).first(), QStringLiteral("入院诊断"));
        QVERIFY(form->headerText(Tfm_BAXX::DiagnosisPage).contains(shown(*form, "edtXM")));

        QTest::keyClick(form.get(), Qt::Key_F6);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::OtherPage));
        const QVariantMap doctors = row(QStringLiteral("SELECT * FROM qvs.BA_YSXX00 WHERE LSH000=%1").arg(serial));
        QCOMPARE(shown(*form, "edtKZR"), doctors.value(QStringLiteral("kzrmc0")).toString());
        QCOMPARE(shown(*form, "edtZKHS"), doctors.value(QStringLiteral("zkhsmc")).toString());
        const QVariantMap clinical = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        for (const auto &[entry, column] : {std::pair{"edtBLZD", "blzd00"}, {"edtHBSAG", "hbsag0"}, {"edtMCZFH", "mzcyfh"}}) {
            QVERIFY(!clinical.value(QLatin1String(column)).toString().isEmpty());
            QCOMPARE(shown(*form, entry), clinical.value(QLatin1String(column)).toString());
        }

        QTest::keyClick(form.get(), Qt::Key_F5);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::OperationPage));
        QCOMPARE(gridColumn(form->operationGrid(), QStringLiteral("SSYSMC")),
                 QStringList{admin(QStringLiteral("SELECT string_agg(SSYSMC, ',' ORDER BY SSXH00) FROM qvs.BA_BRSSXX WHERE LSH000=%1")
                                       .arg(serial)).toString().split(u',')});

        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->pages()->currentIndex(), int(Tfm_BAXX::BasicPage));
        // F7 has no page of its own: the fee page opens by its button.
        QTest::keyClick(form.get(), Qt::Key_F7);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));

        // A page button, unless the lookup pop-up shows.
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
        form->lookup()->show();
        form->pageButton(Tfm_BAXX::DiagnosisPage)->click();
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
    }

    void births()
    {
        MessageRecorder messages;
        auto woman = open(womanCase());
        QVERIFY(woman->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(gridColumn(woman->birthGrid(), QStringLiteral("JSXH00")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY(messages.isEmpty());
        woman.reset();

        const qint64 man = manCase();
        auto form = open(man);
        QVERIFY(!form->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病人不是女性,没有接生信息")});
        form.reset();

        messages.clear();
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRXB00"), QString(),
                                QStringLiteral("LSH000=%1").arg(man)));
        form = open(man);
        QVERIFY(!form->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(messages.count(), 1);
    }

    // The slots take the charges summed by case-record fee item, drugs by their class (western,
    // patent Chinese, herbal): 6 and 10 together, 4 and 12 nowhere, a zero sum leaving the
    // slot's "无"; the total is the bill's. The labels are the fee names in use.
    void feeSlots()
    {
        const qint64 serial = manCase();
        const QString lines = QStringLiteral("FROM qvs.ZY_FYMX00 a JOIN qvs.ZY_BRFY00 b ON b.DJH000=a.DJH000 WHERE b.ZYID00=%1")
                                  .arg(serial);
        const QString itemLines = lines + QStringLiteral(" AND a.XMLB00='0' AND a.XMBH00 IN (SELECT SFXMID FROM qvs.BM_YYSFXM"
                                                         " WHERE BAXMID IN (%1))");
        const QString drugLines = lines + QStringLiteral(" AND a.XMLB00='1' AND a.XMBH00 IN (SELECT YPNM00 FROM qvs.BM_YD0000"
                                                         " WHERE LBBH00 IN (%1))");
        const auto sumOf = [&](const QString &items, const QString &drugClasses = QStringLiteral("NULL")) {
            return admin(QStringLiteral("SELECT coalesce(sum(a.HJJE00), 0) ") + itemLines.arg(items)).toDouble()
                   + admin(QStringLiteral("SELECT coalesce(sum(a.HJJE00), 0) ") + drugLines.arg(drugClasses)).toDouble();
        };
        // Three of the case's charge items moved to the classes 10, 4 and 12.
        const QVariantList items = m_fx.db().adminRows(inSchema(
            QStringLiteral("SELECT DISTINCT a.XMBH00 AS SFXMID ") + itemLines.arg(QStringLiteral("5,7,8,9,13,14"))
            + QStringLiteral(" ORDER BY 1")));
        QVERIFY(items.size() >= 3);
        const QStringList moved{QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("12")};
        for (int k = 0; k < moved.size(); ++k)
            QVERIFY(m_fx.changeRows(QStringLiteral("BM_YYSFXM"), QStringLiteral("BAXMID"), moved.at(k),
                                    QStringLiteral("SFXMID=%1").arg(items.at(k).toMap().value(QStringLiteral("sfxmid")).toLongLong())));

        auto form = open(serial);
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
        struct Slot {
            const char *edit;
            QString items;
            QString drugClasses = QStringLiteral("NULL");
        };
        const QList<Slot> slots_{
            {"edt02", "5"},  {"edt03", "7"},  {"edt04", "1", "'0'"}, {"edt05", "2", "'1'"}, {"edt06", "3", "'2'"},
            {"edt07", "14"}, {"edt08", "9"},  {"edt09", "15"},       {"edt10", "16"},       {"edt11", "6,10"},
            {"edt12", "11"}, {"edt13", "17"}, {"edt14", "8"},        {"edt15", "18"},       {"edt16", "19"},
            {"edt17", "20"}, {"edt18", "13"}};
        double shownTotal = 0;
        for (const Slot &slot : slots_) {
            const double sum = sumOf(slot.items, slot.drugClasses);
            const QString text = shown(*form, slot.edit);
            if (sum == 0) {
                QCOMPARE(text, QStringLiteral("无"));
            } else {
                QCOMPARE(text.toDouble(), sum);
                shownTotal += sum;
            }
        }
        QVERIFY(sumOf(QStringLiteral("10")) > 0 && sumOf(QStringLiteral("4,12")) > 0);
        QVERIFY2(sumOf(QStringLiteral("NULL"), QStringLiteral("'0','1','2'")) > 0, "the case has drug charges");
        QCOMPARE(shownTotal, sumOf(QStringLiteral("SELECT BAXMID FROM qvs.BM_YYSFXM WHERE BAXMID NOT IN (0, 4, 12)"),
                                   QStringLiteral("'0','1','2'")));
        // Every line of the bill has a case-record fee item: the total is what was charged.
        QCOMPARE(shown(*form, "Edit05").toDouble(),
                 admin(QStringLiteral("SELECT sum(HJJE00) FROM qvs.ZY_BRFY00 WHERE ZYID00=%1").arg(serial)).toDouble());

        // The labels: the fee names in display order, three characters spaced; the last slot
        // holds the total and is disabled.
        QCOMPARE(form->feeCount(), 17);
        QCOMPARE(form->feeLabel(0)->text(), QStringLiteral("床费"));
        QCOMPARE(form->feeLabel(1)->text(), QStringLiteral("护 理 费"));
        QCOMPARE(form->feeCodes().at(1), QStringLiteral("02"));
        QVERIFY(!form->entry(QStringLiteral("edt18"))->isEnabled());
        QVERIFY(form->entry(QStringLiteral("edt17"))->isEnabled() && form->entry(QStringLiteral("edt17"))->isReadOnly());
    }

    // Operation charges that cancel out still show their sum; any other slot stays "无".
    void operationFeeOfZeroShows()
    {
        // A case without operation charges gets a charge of an operation item and its offset.
        const QString operationLines = QStringLiteral(
            "FROM qvs.ZY_FYMX00 m JOIN qvs.ZY_BRFY00 f ON f.DJH000=m.DJH000 JOIN qvs.BM_YYSFXM i ON i.SFXMID=m.XMBH00"
            " WHERE m.XMLB00='0' AND i.BAXMID=11");
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRZYXX a WHERE NOT EXISTS (SELECT 1 ")
                                    + operationLines + QStringLiteral(" AND f.ZYID00=a.LSH000)")).toLongLong();
        const qint64 item = admin(QStringLiteral("SELECT min(SFXMID) FROM qvs.BM_YYSFXM WHERE BAXMID=11")).toLongLong();
        QVERIFY(serial > 0 && item > 0);
        const qint64 voucher = admin(QStringLiteral("SELECT max(DJH000) + 1 FROM qvs.ZY_BRFY00")).toLongLong();
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.ZY_BRFY00 (DJH000, ZYID00, CZRQ00, HJJE00)"
                                                   " VALUES (%1, %2, '20240105', 0)").arg(voucher).arg(serial))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZY_BRFY00 WHERE DJH000=%1").arg(voucher)));
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, HJJE00, CZRQ00)"
            " VALUES (%1, 1, '0', %2, '手术', 120.50, '20240105'), (%1, 2, '0', %2, '手术', -120.50, '20240105')")
                                        .arg(voucher).arg(item))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZY_FYMX00 WHERE DJH000=%1").arg(voucher)));
        auto form = open(serial);
        form->pageButton(Tfm_BAXX::FeePage)->click();
        const QString text = shown(*form, "edt12");
        QVERIFY2(text != QStringLiteral("无") && text.toDouble() == 0, qPrintable(text));
        QCOMPARE(shown(*form, "edt16"), QStringLiteral("无"));
    }

    // With a fee code out of use the slots beyond the codes in use are hidden and the last slot
    // in use holds the total.
    void feeCodeOutOfUse()
    {
        QVERIFY(m_fx.changeRows(QStringLiteral("XT_FYDM00"), QStringLiteral("SYBZ00"), QStringLiteral("0"),
                                QStringLiteral("FYDM00='02'")));
        auto form = open(manCase());
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QCOMPARE(form->feeCount(), 16);
        QCOMPARE(form->feeLabel(1)->text(), QStringLiteral("西药"));
        QVERIFY(form->feeLabel(15)->isVisible() && !form->entry(QStringLiteral("edt17"))->isEnabled());
        QVERIFY(!form->feeLabel(16)->isVisible() && !form->entry(QStringLiteral("edt18"))->isVisible());
        QVERIFY(form->entry(QStringLiteral("Edit05"))->isVisible());
    }

    // Refresh rereads the shown page (a diagnosis added by another workstation appears); an
    // editing verb cancelled changes nothing.
    void refreshAndEditingVerbs()
    {
        const qint64 serial = manCase();
        auto form = open(serial);
        form->pageButton(Tfm_BAXX::DiagnosisPage)->click();
        const int before = form->diagnosisGrid()->rowCount();
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.BA_BRZDXX (LSH000, ZDLB00, ZDXH00, ICD900, ZDMC00)"
                                                   " VALUES (%1, '9', 99, 'Z99.9', '测试诊断')").arg(serial))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRZDXX WHERE LSH000=%1 AND ZDXH00=99").arg(serial)));
        QVERIFY(!form->DispatchPageAction(QStringLiteral("Refresh"), Tfm_BAXX::DiagnosisPage));
        QCOMPARE(form->diagnosisGrid()->rowCount(), before + 1);
        QVERIFY(gridColumn(form->diagnosisGrid(), QStringLiteral("ZDMC00")).contains(QStringLiteral("测试诊断")));
        QVERIFY(form->DispatchPageAction(case_verb::Browse, Tfm_BAXX::DiagnosisPage));
        // An editing verb reached from code and cancelled leaves the page as it was.
        QVERIFY(!form->DispatchPageAction(case_verb::Add, Tfm_BAXX::DiagnosisPage));
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Add);
        QVERIFY(form->DispatchPageAction(case_verb::Cancel, Tfm_BAXX::DiagnosisPage));
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        QCOMPARE(form->diagnosisGrid()->rowCount(), before + 1);
    }

    // The arrows and Enter move between the fields in every state; the date fields have
    // their own neighbours, and Enter on the confirmation date returns to the case number.
    void fieldMovesByKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Enter to the next") << "edtXM" << int(Qt::Key_Return) << "edtXB";
        QTest::newRow("Up to the previous") << "edtXB" << int(Qt::Key_Up) << "edtXM";
        QTest::newRow("Down to the next") << "edtXM" << int(Qt::Key_Down) << "edtXB";
        QTest::newRow("Left at the start") << "edtXB" << int(Qt::Key_Left) << "edtXM";
        QTest::newRow("birth date back") << "Edit1" << int(Qt::Key_Up) << "edtXB";
        QTest::newRow("admission date forward") << "Edit2" << int(Qt::Key_Down) << "edtRYSJ";
        QTest::newRow("discharge date back") << "Edit3" << int(Qt::Key_Up) << "edtCYBF";
        QTest::newRow("confirmation date back") << "Edit4" << int(Qt::Key_Up) << "edtZYTS";
        QTest::newRow("confirmation date forward stays") << "Edit4" << int(Qt::Key_Down) << "Edit4";
        QTest::newRow("confirmation date Enter") << "Edit4" << int(Qt::Key_Return) << "edtBAH";
        QTest::newRow("other page") << "edtBLZD" << int(Qt::Key_Return) << "edtGMYW";
    }
    void fieldMovesByKeys()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        MessageRecorder messages;
        auto form = open(manCase());
        if (from.startsWith(u"edtBLZD"))
            form->pageButton(Tfm_BAXX::OtherPage)->click();
        QLineEdit *start = form->entry(from);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        start->home(false);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
        QVERIFY(messages.isEmpty());
    }

    // F2 turns the input-method switch: the work unit's input method follows it on the basic
    // page, the allergy field's goes the other way on the other page; the status bar tells it.
    void inputMethodSwitch()
    {
        auto form = open(manCase());
        QLabel *panel = form->statusBar()->findChildren<QLabel *>().value(0);
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("F2 :输入法切换(开)"));
        QLineEdit *workUnit = form->entry(QStringLiteral("edtGZDW"));
        QLineEdit *allergy = form->entry(QStringLiteral("edtGMYW"));
        QVERIFY(workUnit->testAttribute(Qt::WA_InputMethodEnabled));
        QTest::keyClick(form.get(), Qt::Key_F2);
        QVERIFY(!CaseRecord().ImeSwitchOn);
        QVERIFY(!workUnit->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(panel->text(), QStringLiteral("F2 :输入法切换(关)"));
        form->pageButton(Tfm_BAXX::OtherPage)->click();
        QVERIFY(allergy->testAttribute(Qt::WA_InputMethodEnabled));
        QTest::keyClick(form.get(), Qt::Key_F2);
        QVERIFY(!allergy->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(form->entry(QStringLiteral("edtBLZD"))->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(panel->text(), QStringLiteral("F2 :输入法切换(开)"));
    }

    // ConfigureLookup by its table: the request tag, the dictionary, its match field and filter
    // for a field or grid column; a host without a lookup is refused.
    void lookupRoutes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("tag");     // empty: refused
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("filter");
        QTest::newRow("sex") << "edtXB" << 1000 << "BRXB00" << "XT_ZD0000" << "" << "XB0000";
        QTest::newRow("second department") << "edtEJKSMC" << 1000 << "EJKSMC" << "VW_BM_ZYBM00" << "PYSM00" << "";
        QTest::newRow("virus test named by its host") << "edtHBSAG" << 1000 << "EDTHBSAG" << "XT_ZD0000" << "DM0000" << "YY0000";
        QTest::newRow("diagnosis outcome column") << "DBGZDXX" << 7 << "DBGZLXG" << "XT_ZLXG00" << "DM0000" << "";
        QTest::newRow("diagnosis grid, no such column") << "DBGZDXX" << 2 << "" << "" << "" << "";
        QTest::newRow("identity number") << "edtSFZH" << 1000 << "" << "" << "" << "";
    }
    void lookupRoutes()
    {
        QFETCH(QString, host);
        QFETCH(int, column);
        QFETCH(QString, tag);
        QFETCH(QString, table);
        QFETCH(QString, match);
        QFETCH(QString, filter);
        MessageRecorder messages;
        auto form = open(manCase());
        QWidget *widget = host.startsWith(u"DBG") ? static_cast<QWidget *>(form->diagnosisGrid()) : form->entry(host);
        QCOMPARE(form->ConfigureLookup(QStringLiteral("a"), widget, column), !tag.isEmpty());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        if (tag.isEmpty())
            return;
        TShortIme *ime = form->lookup();
        QCOMPARE(ime->CurrentIme(), tag);
        QCOMPARE(ime->ActiveTable(), table);
        QCOMPARE(ime->GetItem(ime->IndexOfTable(table)).MatchField(), match);
        QCOMPARE(ime->FilterValue, filter);
        QCOMPARE(form->lookupHost(), widget);
        ime->hide();
    }

    // The doctor lists follow the current operation row, and the editor laid over a doctor
    // cell shows its row's list; the fee button sends the operation editors back.
    void doctorEditorsFollowTheOperationRow()
    {
        // A second operation with other doctors for the man's case.
        const qint64 serial = manCase();
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.BA_BRSSXX (LSH000, SSXH00, SSMC00, SSYS00, SSYSMC, MZFS00)"
                                                   " VALUES (%1, 99, '测试手术', '1001', '测试术者', '局部麻醉')").arg(serial))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRSSXX WHERE LSH000=%1 AND SSXH00=99").arg(serial)));
        const QVariantList rows = m_fx.db().adminRows(inSchema(
            QStringLiteral("SELECT SSYSMC, MZFS00 FROM qvs.BA_BRSSXX WHERE LSH000=%1 ORDER BY SSXH00").arg(serial)));
        auto form = open(serial);
        QTest::keyClick(form.get(), Qt::Key_F5);
        QCOMPARE(CaseRecord().OperDoctorNames.at(0), rows.at(0).toMap().value(QStringLiteral("ssysmc")).toString());
        DataGrid *grid = form->operationGrid();
        grid->setCurrentCell(int(rows.size()) - 1, grid->findColumn(QStringLiteral("SSYSMC")));
        QCOMPARE(CaseRecord().OperDoctorNames.at(0), QStringLiteral("测试术者"));
        QCOMPARE(CaseRecord().AnaesthesiaMethodText, QStringLiteral("局部麻醉"));

        form->PlaceDoctorEditor(6);
        QLineEdit *surgeons = form->doctorEditor(6);
        QVERIFY(surgeons->isVisible() && surgeons->isEnabled());
        QCOMPARE(surgeons->text(), CaseRecord().OperDoctorNames.at(0));
        const QRect cell = grid->view()->visualRect(grid->view()->currentIndex());
        QCOMPARE(surgeons->width(), cell.width() + 1);
        QVERIFY(!form->doctorEditor(11)->isEnabled());
        form->RaiseDoctorEditor(11);
        QVERIFY(form->doctorEditor(11)->isEnabled() && !surgeons->isEnabled());
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QVERIFY(!form->doctorEditor(11)->isEnabled());
    }

    // The archive pre-fill puts the archive row's values into the case's cached row and the
    // discharge-date edit, and writes nothing; a failed read is reported.
    void fillFromArchive()
    {
        const qint64 serial = manCase();
        const QVariantMap archive = row(QStringLiteral(
            "SELECT g.* FROM qvs.BA_BAGD00 g JOIN qvs.BA_BRZYXX a ON a.BAH000=g.BAH000 AND a.ZYCS00=g.ZYCS00"
            " WHERE a.LSH000<>%1 AND g.CYRQ00 IS NOT NULL ORDER BY a.LSH000 LIMIT 1").arg(serial));
        QVERIFY(!archive.isEmpty());
        const QString before = caseRows();
        MessageRecorder messages;
        auto form = open(serial);
        form->FillFromArchive(archive.value(QStringLiteral("bah000")).toString(), archive.value(QStringLiteral("zycs00")).toString());
        CachedQueryModel &base = form->dataset(QStringLiteral("qryBaseInfo"));
        QCOMPARE(base.value(QStringLiteral("BRXM00")).toString(), archive.value(QStringLiteral("brxm00")).toString());
        QCOMPARE(base.value(QStringLiteral("RYKBMC")).toString(), archive.value(QStringLiteral("bmmc00")).toString());
        QCOMPARE(base.value(QStringLiteral("CYKB00")).toString(), archive.value(QStringLiteral("bmbh00")).toString());
        QCOMPARE(MaskTextToDate(form->entry(QStringLiteral("Edit3"))->displayText()),
                 QDate::fromString(archive.value(QStringLiteral("cyrq00")).toString(), QStringLiteral("yyyyMMdd")));
        QVERIFY(base.hasPendingUpdates());
        QVERIFY(messages.isEmpty());
        form->FillFromArchive(QStringLiteral("x"), QStringLiteral("not a count"));
        QCOMPARE(messages.texts().value(0), QStringLiteral("调出病人信息出错！"));
        form.reset();
        QCOMPARE(caseRows(), before);
    }

    // A case without a birth province shows the configured one, none by default.
    void birthProvinceParameter()
    {
        const qint64 serial = manCase();
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("CSSF00"), QString(),
                                QStringLiteral("LSH000=%1").arg(serial)));
        QCOMPARE(shown(*open(serial), "edtCSSF"), QString());
        QVERIFY(m_fx.changeParameter(QString::fromLatin1(case_param::BirthProvince.name), QStringLiteral("山东省")));
        ReloadSysParameter();
        QCOMPARE(shown(*open(serial), "edtCSSF"), QStringLiteral("山东省"));
    }

    // A serial without a case shows empty pages; nothing is written by browsing every page.
    void emptyCaseAndNothingWritten()
    {
        MessageRecorder messages;  // the man's birth page is refused
        const QString before = caseRows();
        {
            auto form = open(0);
            QCOMPARE(shown(*form, "edtXM"), QString());
            QTest::keyClick(form.get(), Qt::Key_F4);
            QCOMPARE(form->diagnosisGrid()->rowCount(), 0);
        }
        for (const qint64 serial : {womanCase(), manCase()}) {
            auto form = open(serial);
            for (int page : {1, 2, 3, 4, 5, 0})
                form->SwitchCasePage(page);
            QTest::keyClick(form.get(), Qt::Key_Escape);
            QVERIFY(!form->isVisible());
        }
        QCOMPARE(caseRows(), before);
    }

    // "病案信息" on the hub's inpatient list opens the home page of the current admission.
    void openedFromTheHub()
    {
        Tfrm_brxx hub;
        hub.resize(1280, 900);
        hub.show();
        hub.ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        const DetailRowKeys current = hub.currentInpatient();
        QVERIFY(current.hasRow);
        qint64 seen = -1;
        QString name;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<Tfm_BAXX *>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen = CaseRecord().CurrentCaseSerial;
            name = shown(*form, "edtXM");
            form->reject();
        });
        hub.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        QCOMPARE(seen, current.admissionId);
        // A patient still in hospital has no case record yet: the page is empty.
        QCOMPARE(name, admin(QStringLiteral("SELECT coalesce(max(BRXM00), '') FROM qvs.BA_BRZYXX WHERE LSH000=%1")
                                 .arg(current.admissionId)).toString());
    }
};

QV_TEST(CaseHomeFormTest);
#include "tst_case_home_form.moc"
