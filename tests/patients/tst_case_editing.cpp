// The editing verbs of the case-record home page, driven on the offscreen form against the test
// database (the verb toolbar is hidden, so the verbs are called as its buttons would): each
// save read back, a save failing halfway leaving the database as it was and the edit pending,
// the main-diagnosis rules, a diagnosis deleted during and outside an edit, births refused for
// a man, a new operation numbered after the case's last, the fee save, a new case on an
// admission without case and its refusal, the case delete with its renumbering and the lent-out
// refusal, and the closing question keeping the form open after a failed save. Also the dates
// a save computes (age, stay length, date order).
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include "case_form_support.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_text_routines.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class CaseEditingTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    static QString inSchema(const QString &sql) { return casetest::inSchema(sql); }
    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    QVariantMap row(const QString &sql) const { return casetest::row(m_fx, sql); }
    bool exec(const QString &sql) const { return m_fx.admin(inSchema(sql)); }
    // The case's rows of a table as one text, to tell that nothing changed.
    QString rowsOf(const char *table, qint64 serial, const QString &condition = QStringLiteral("true")) const
    {
        return admin(QStringLiteral("SELECT coalesce(string_agg(t::text, '|' ORDER BY t::text), '') FROM qvs.%1 t"
                                    " WHERE LSH000=%2 AND %3").arg(QLatin1String(table)).arg(serial).arg(condition)).toString();
    }
    // A case in the archive nobody else in this class edits: the n-th by serial of the condition.
    qint64 caseWhere(const QString &condition, int n = 0) const
    {
        return admin(QStringLiteral("SELECT a.LSH000 FROM qvs.BA_BRZYXX a WHERE %1 ORDER BY a.LSH000 OFFSET %2 LIMIT 1")
                         .arg(condition).arg(n)).toLongLong();
    }
    static std::unique_ptr<Tfm_BAXX> open(qint64 serial) { return casetest::openCase(serial); }
    static void type(Tfm_BAXX &form, const char *entry, const QString &text)
    {
        QLineEdit *edit = form.entry(QLatin1String(entry));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Chinese text arrives as an input method's commit; key events carry only ASCII.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }
    static QString mask(const QDate &date) { return DateToMaskText(date); }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void caseDates_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("discharge");
        QTest::addColumn<QString>("age");
        QTest::newRow("twelve months: 1 plus the year") << QDate(2000, 3, 31) << QDate(2001, 3, 1) << "2";
        QTest::newRow("eleven months: days by 365") << QDate(2000, 3, 10) << QDate(2001, 2, 28) << "0.973";
        QTest::newRow("23 whole years") << QDate(1990, 5, 20) << QDate(2013, 6, 1) << "24";
        QTest::newRow("no birth date") << QDate() << QDate(2013, 6, 1) << "";
    }
    void caseDates()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, discharge);
        QFETCH(QString, age);
        QCOMPARE(CaseAgeText(birth, discharge), age);
    }

    void stayAndOrder()
    {
        const QDate day(2024, 5, 6);
        QCOMPARE(CaseStayDays(day, day), 1);
        QCOMPARE(CaseStayDays(day, day.addDays(3)), 3);
        QCOMPARE(CaseStayDays(QDate(), day), 0);
        QCOMPARE(CaseDateOrderFault(day, day.addDays(-1), QDate(), QDate()), QStringLiteral("出生日期不能大于入院日期!"));
        QCOMPARE(CaseDateOrderFault(QDate(), day, day.addDays(-1), QDate()), QStringLiteral("出院日期不能小于入院日期！"));
        QVERIFY(CaseDateOrderFault(QDate(), day, day, day).isEmpty());
        QVERIFY(CaseDateOrderFault(QDate(), QDate(), QDate(), QDate()).isEmpty());
    }

    // Edit on the basic page, typed keys, Save: the row of this case only, with the stay length
    // computed at Save, a blank birth date stored empty and the case marked entered and handed out.
    void basicSaveReadsBack()
    {
        const qint64 serial = caseWhere(QStringLiteral("a.BAZT00='0'"), 3);
        const qint64 other = caseWhere(QStringLiteral("a.BAZT00='0'"), 4);
        const QString otherBefore = rowsOf("BA_BRZYXX", other);
        auto form = open(serial);
        MessageRecorder messages;
        QVERIFY(!form->BasePageVerb(case_verb::Edit));
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);
        QVERIFY(!form->entry(QStringLiteral("edtXM"))->isReadOnly());
        type(*form, "edtXM", QStringLiteral("新名字"));
        const QDate day(2024, 3, 5);
        form->entry(QStringLiteral("Edit2"))->setText(mask(day));
        form->entry(QStringLiteral("Edit3"))->setText(mask(day));
        form->entry(QStringLiteral("Edit4"))->setText(mask(day));
        form->entry(QStringLiteral("Edit1"))->clear();
        QVERIFY(form->BasePageVerb(case_verb::Save));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QVariantMap c = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        QCOMPARE(c.value(QStringLiteral("brxm00")).toString(), QStringLiteral("新名字"));
        QCOMPARE(c.value(QStringLiteral("zyts00")).toInt(), 1);
        QCOMPARE(c.value(QStringLiteral("ryrq00")).toString(), QStringLiteral("20240305"));
        QVERIFY(c.value(QStringLiteral("brcsrq")).isNull());
        QVERIFY(c.value(QStringLiteral("brnl00")).isNull());
        QCOMPARE(c.value(QStringLiteral("bazt00")).toString(), QStringLiteral("2"));
        QCOMPARE(c.value(QStringLiteral("srrk00")).toString(), QStringLiteral("1"));
        QCOMPARE(rowsOf("BA_BRZYXX", other), otherBefore);
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        QVERIFY(form->entry(QStringLiteral("edtXM"))->isReadOnly());
    }

    // A discharge before the admission is refused at Save; the edit stays open.
    void basicSaveRefusesDateOrder()
    {
        const qint64 serial = caseWhere(QStringLiteral("a.BAZT00='0'"), 5);
        const QString before = rowsOf("BA_BRZYXX", serial);
        auto form = open(serial);
        MessageRecorder messages;
        form->BasePageVerb(case_verb::Edit);
        form->entry(QStringLiteral("Edit2"))->setText(mask(QDate(2024, 3, 5)));
        form->entry(QStringLiteral("Edit3"))->setText(mask(QDate(2024, 3, 1)));
        QVERIFY(!form->BasePageVerb(case_verb::Save));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("出院日期不能小于入院日期！")});
        QCOMPARE(rowsOf("BA_BRZYXX", serial), before);
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);
        QVERIFY(!CaseRecord().PageSwitchAllowed);
        QVERIFY(form->BasePageVerb(case_verb::Cancel));
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
    }

    // Add on an admission without a case: the case takes the admission's serial. The same number
    // again is refused, since that admission now has its case.
    void newCaseOnAdmission()
    {
        const QVariantMap admission = row(QStringLiteral(
            "SELECT ZYID00, ZYH000 FROM qvs.ZY_BRXXB0 z WHERE ZYH000 IS NOT NULL AND NOT EXISTS"
            " (SELECT 1 FROM qvs.BA_BRZYXX b WHERE b.LSH000=z.ZYID00) ORDER BY ZYID00 LIMIT 1"));
        const qint64 serial = admission.value(QStringLiteral("zyid00")).toLongLong();
        const QString number = admission.value(QStringLiteral("zyh000")).toString();
        QVERIFY(serial > 0);
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto form = open(serial);
            MessageRecorder messages;
            form->BasePageVerb(case_verb::Add);
            QCOMPARE(CaseRecord().CaseEditState, case_verb::Add);
            type(*form, "edtBAH", QStringLiteral("T900001"));
            type(*form, "edtZYCS", QStringLiteral("1"));
            type(*form, "edtZYH", number);
            type(*form, "edtXM", QStringLiteral("新病人"));
            const bool saved = form->BasePageVerb(case_verb::Save);
            if (attempt == 0) {
                QVERIFY2(saved, qPrintable(messages.texts().join(u'\n')));
                const QVariantMap c = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
                QCOMPARE(c.value(QStringLiteral("brxm00")).toString(), QStringLiteral("新病人"));
                QCOMPARE(c.value(QStringLiteral("lrry00")).toString(), CurUserId);
                QCOMPARE(CaseRecord().CurrentCaseSerial, serial);
            } else {
                QVERIFY(!saved);
                // The case number now has a case: the earlier-case prompt, then the refusal.
                QCOMPARE(messages.count(), 2);
                QVERIFY(messages.last().text.contains(QStringLiteral("已有病案")));
                QCOMPARE(CaseRecord().CaseEditState, case_verb::Add);
                QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZYXX WHERE BAH000='T900001'")).toInt(), 1);
                form->BasePageVerb(case_verb::Cancel);
            }
        }
    }

    void mainDiagnosisRules()
    {
        const qint64 serial = caseWhere(QStringLiteral("(SELECT count(*) FROM qvs.BA_BRZDXX d WHERE d.LSH000=a.LSH000) >= 2"));
        const QString before = rowsOf("BA_BRZDXX", serial);
        auto form = open(serial);
        QVERIFY(form->SwitchCasePage(Tfm_BAXX::DiagnosisPage));
        CachedQueryModel &zd = form->dataset(QStringLiteral("qryZDXX"));
        const int rows = zd.recordCount();
        MessageRecorder messages;
        form->DiagPageVerb(case_verb::Edit);
        int main = -1;
        for (int r = 0; r < rows; ++r)
            if (zd.text(r, QStringLiteral("ZDLB00")) == u"3")
                main = r;
        QVERIFY(main >= 0);
        const int otherRow = main == 0 ? 1 : 0;
        zd.setValue(main, QStringLiteral("ZDLB00"), QStringLiteral("4"));
        QVERIFY(!form->DiagPageVerb(case_verb::Save));
        zd.setValue(main, QStringLiteral("ZDLB00"), QStringLiteral("3"));
        zd.setValue(otherRow, QStringLiteral("ZDLB00"), QStringLiteral("3"));
        QVERIFY(!form->DiagPageVerb(case_verb::Save));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("主要诊断必需输入!"), QStringLiteral("主要诊断只能有一个!")}));
        QVERIFY(!CaseRecord().PageSwitchAllowed);
        QCOMPARE(rowsOf("BA_BRZDXX", serial), before);
        // Corrected, with a new diagnosis: both written, the new one after the case's last.
        zd.setValue(otherRow, QStringLiteral("ZDLB00"), QStringLiteral("4"));
        form->DiagPageVerb(case_verb::Add);
        zd.setValue(QStringLiteral("ZDLB00"), QStringLiteral("4"));
        zd.setValue(QStringLiteral("ZDMC00"), QStringLiteral("新诊断"));
        QVERIFY(form->DiagPageVerb(case_verb::Save));
        QCOMPARE(admin(QStringLiteral("SELECT ZDXH00 = (SELECT max(ZDXH00) FROM qvs.BA_BRZDXX WHERE LSH000=%1)"
                                      " FROM qvs.BA_BRZDXX WHERE LSH000=%1 AND ZDMC00='新诊断'").arg(serial)).toBool(), true);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZDXX WHERE LSH000=%1 AND ZDLB00='3'").arg(serial)).toInt(), 1);
        QCOMPARE(form->dataset(QStringLiteral("qryZDXX")).recordCount(), rows + 1);
    }

    // During an edit a deleted diagnosis stays in the database until Save; outside an edit it
    // goes at once; a main diagnosis is never deleted.
    void diagnosisDelete()
    {
        const qint64 serial = caseWhere(QStringLiteral("(SELECT count(*) FROM qvs.BA_BRZDXX d WHERE d.LSH000=a.LSH000"
                                                       " AND d.ZDLB00<>'3') >= 2"), 1);
        const auto count = [&] { return admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial)).toInt(); };
        const int before = count();
        auto form = open(serial);
        form->SwitchCasePage(Tfm_BAXX::DiagnosisPage);
        CachedQueryModel &zd = form->dataset(QStringLiteral("qryZDXX"));
        const auto goTo = [&zd](bool mainRow) {
            for (int r = 0; r < zd.recordCount(); ++r)
                if ((zd.text(r, QStringLiteral("ZDLB00")) == u"3") == mainRow) {
                    zd.setCurrentRow(r);
                    return;
                }
        };
        MessageRecorder messages;
        messages.queueAnswer(QMessageBox::Yes);
        goTo(true);
        form->DiagPageVerb(case_verb::Delete);
        QCOMPARE(messages.last().text, QStringLiteral("主要诊断不能删除，只能修改！"));
        form->DiagPageVerb(case_verb::Edit);
        messages.queueAnswer(QMessageBox::Yes);
        goTo(false);
        form->DiagPageVerb(case_verb::Delete);
        QCOMPARE(count(), before);
        QVERIFY(form->DiagPageVerb(case_verb::Save));
        QCOMPARE(count(), before - 1);
        messages.queueAnswer(QMessageBox::Yes);
        goTo(false);
        form->DiagPageVerb(case_verb::Delete);
        QCOMPARE(count(), before - 2);
    }

    // The other page writes the case's clinical columns and its doctors' row in one transaction:
    // the doctors' statement failing after the clinical one undoes both, and the edit stays with
    // its changes; the same save corrected writes both.
    void failingSaveLeavesNothing()
    {
        const qint64 serial = caseWhere(QStringLiteral("EXISTS (SELECT 1 FROM qvs.BA_YSXX00 y WHERE y.LSH000=a.LSH000)"), 2);
        const QString caseBefore = rowsOf("BA_BRZYXX", serial);
        const QString doctorsBefore = rowsOf("BA_YSXX00", serial);
        auto form = open(serial);
        form->SwitchCasePage(Tfm_BAXX::OtherPage);
        MessageRecorder messages;
        form->OtherPageVerb(case_verb::Edit);
        type(*form, "edtBLZD", QStringLiteral("病理甲"));
        type(*form, "edtKZR", QString(30, u'长'));  // longer than the column
        QVERIFY(!form->OtherPageVerb(case_verb::Save));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("存盘时出错!"));
        QCOMPARE(rowsOf("BA_BRZYXX", serial), caseBefore);
        QCOMPARE(rowsOf("BA_YSXX00", serial), doctorsBefore);
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);
        QVERIFY(form->dataset(QStringLiteral("qryQTXX")).hasPendingUpdates());
        QCOMPARE(form->entry(QStringLiteral("edtBLZD"))->text(), QStringLiteral("病理甲"));
        type(*form, "edtKZR", QStringLiteral("张主任"));
        QVERIFY(form->OtherPageVerb(case_verb::Save));
        QCOMPARE(admin(QStringLiteral("SELECT BLZD00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial)).toString(), QStringLiteral("病理甲"));
        QCOMPARE(admin(QStringLiteral("SELECT KZRMC0 FROM qvs.BA_YSXX00 WHERE LSH000=%1").arg(serial)).toString(), QStringLiteral("张主任"));
    }

    void births()
    {
        const qint64 man = caseWhere(QStringLiteral("a.BRXB00='男性'"), 2);
        auto form = open(man);
        MessageRecorder messages;
        QVERIFY(!form->BirthPageVerb(case_verb::Add));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病人为男性，不能有接生信息！")});
        QVERIFY(!form->BirthPageVerb(case_verb::Edit));
        QCOMPARE(rowsOf("BA_BRJSXX", man), QString());
        form.reset();

        const qint64 woman = caseWhere(QStringLiteral("EXISTS (SELECT 1 FROM qvs.BA_BRJSXX j WHERE j.LSH000=a.LSH000)"));
        const int last = admin(QStringLiteral("SELECT max(JSXH00) FROM qvs.BA_BRJSXX WHERE LSH000=%1").arg(woman)).toInt();
        form = open(woman);
        QVERIFY(form->SwitchCasePage(Tfm_BAXX::BirthPage));
        form->BirthPageVerb(case_verb::Add);
        CachedQueryModel &js = form->dataset(QStringLiteral("qryJSXX"));
        js.setValue(QStringLiteral("YEXB00"), QStringLiteral("女"));
        QVERIFY(form->BirthPageVerb(case_verb::Save));
        QCOMPARE(admin(QStringLiteral("SELECT YEXB00 FROM qvs.BA_BRJSXX WHERE LSH000=%1 AND JSXH00=%2").arg(woman).arg(last + 1)).toString(),
                 QStringLiteral("女"));
        QCOMPARE(admin(QStringLiteral("SELECT SRRK00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(woman)).toString(), QStringLiteral("1"));
    }

    // A new operation follows the case's last number and only it is written; an operation is
    // deleted only outside an edit.
    void operations()
    {
        const qint64 serial = caseWhere(QStringLiteral("(SELECT count(*) FROM qvs.BA_BRSSXX s WHERE s.LSH000=a.LSH000) >= 1"), 3);
        const QString before = rowsOf("BA_BRSSXX", serial);
        const int last = admin(QStringLiteral("SELECT max(SSXH00) FROM qvs.BA_BRSSXX WHERE LSH000=%1").arg(serial)).toInt();
        auto form = open(serial);
        form->SwitchCasePage(Tfm_BAXX::OperationPage);
        form->OperPageVerb(case_verb::Add);
        CachedQueryModel &ss = form->dataset(QStringLiteral("qrySSXX"));
        ss.setValue(QStringLiteral("SSMC00"), QStringLiteral("新手术"));
        MessageRecorder messages;
        CaseRecord().FocusedGridName = QStringLiteral("DBGSSXX");
        messages.queueAnswer(QMessageBox::Yes);
        form->OperPageVerb(case_verb::Delete);
        QCOMPARE(messages.last().text, QStringLiteral("手术信息只能在浏览状态下删除！"));
        QVERIFY(form->OperPageVerb(case_verb::Save));
        QCOMPARE(rowsOf("BA_BRSSXX", serial, QStringLiteral("SSMC00 IS DISTINCT FROM '新手术'")), before);
        QCOMPARE(admin(QStringLiteral("SELECT SSXH00 FROM qvs.BA_BRSSXX WHERE LSH000=%1 AND SSMC00='新手术'").arg(serial)).toInt(), last + 1);
        messages.queueAnswer(QMessageBox::Yes);
        ss.setCurrentRow(ss.recordCount() - 1);
        form->OperPageVerb(case_verb::Delete);
        QCOMPARE(rowsOf("BA_BRSSXX", serial), before);
    }

    // One row per fee code, the total slot holding the sum of the others, which goes to ZJE000;
    // a slot without a number is 0; three-character names keep their display blanks; no payment
    // method chosen keeps the case's.
    void feeSave()
    {
        const qint64 serial = caseWhere(QStringLiteral("a.BAZT00='0'"), 6);
        QVERIFY(exec(QStringLiteral("UPDATE qvs.BA_BRZYXX SET JFFS00='4' WHERE LSH000=%1").arg(serial)));
        auto form = open(serial);
        QVERIFY(form->SwitchCasePage(Tfm_BAXX::FeePage));
        form->FeePageVerb(case_verb::Add);
        type(*form, "edt02", QStringLiteral("10.50"));
        type(*form, "edt03", QStringLiteral("abc"));
        type(*form, "edt04", QStringLiteral("20"));
        // The other slots keep what the charges filled in; the last is the total.
        const int slotCount = form->feeCount();
        double total = 0;
        for (int slot = 0; slot + 1 < slotCount; ++slot)
            total += form->entry(QStringLiteral("edt%1").arg(slot + 2, 2, 10, QLatin1Char('0')))->text().toDouble();
        MessageRecorder messages;
        QVERIFY(form->FeePageVerb(case_verb::Save));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const int codes = admin(QStringLiteral("SELECT count(*) FROM qvs.XT_FYDM00 WHERE SYBZ00='1'")).toInt();
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRFYXX WHERE LSH000=%1").arg(serial)).toInt(), codes);
        const QString lastCode = admin(QStringLiteral("SELECT FYDM00 FROM qvs.XT_FYDM00 WHERE SYBZ00='1' ORDER BY XSSX00 DESC LIMIT 1")).toString();
        QCOMPARE(admin(QStringLiteral("SELECT FYJE00 FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND FYDM00='%2'").arg(serial).arg(lastCode)).toDouble(), total);
        QCOMPARE(admin(QStringLiteral("SELECT FYJE00 FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND FYDM00='02'").arg(serial)).toDouble(), 0.0);
        QCOMPARE(admin(QStringLiteral("SELECT FYMC00 FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND FYDM00='02'").arg(serial)).toString(),
                 QStringLiteral("护 理 费"));
        const QVariantMap c = row(QStringLiteral("SELECT ZJE000, JFFS00, SRRK00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        QCOMPARE(c.value(QStringLiteral("zje000")).toDouble(), total);
        QCOMPARE(c.value(QStringLiteral("jffs00")).toString(), QStringLiteral("4"));
        QCOMPARE(admin(QStringLiteral("SELECT count(DISTINCT JFFS00) FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND JFFS00='4'").arg(serial)).toInt(), 1);
        // Saved again with a payment method: the rows are replaced, not added.
        form->FeePageVerb(case_verb::Add);
        form->setFeePaymentMethod(QStringLiteral("1"));
        QVERIFY(form->FeePageVerb(case_verb::Save));
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND JFFS00='1'").arg(serial)).toInt(), codes);
        QCOMPARE(admin(QStringLiteral("SELECT JFFS00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial)).toString(), QStringLiteral("1"));
    }

    // More fee codes than the page has slot edits, and than the slots kept at the least: every
    // code gets its row, the ones without an edit 0, the last the total.
    void feeSaveOfManyCodes()
    {
        const qint64 serial = caseWhere(QStringLiteral("a.BAZT00='0'"), 8);
        QVERIFY(exec(QStringLiteral("INSERT INTO qvs.XT_FYDM00 (FYDM00, FYMC00, XSSX00, SYBZ00)"
                                    " SELECT 'X' || k, '附加' || k, 100 + k, '1' FROM generate_series(1, 20) k")));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.XT_FYDM00 WHERE FYDM00 LIKE 'X%'")));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRFYXX WHERE LSH000=%1").arg(serial)));
        auto form = open(serial);
        QVERIFY(form->SwitchCasePage(Tfm_BAXX::FeePage));
        form->FeePageVerb(case_verb::Add);
        QVERIFY(form->FeePageVerb(case_verb::Save));
        QCOMPARE(form->feeCount(), 37);
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRFYXX WHERE LSH000=%1").arg(serial)).toInt(), 37);
        QCOMPARE(admin(QStringLiteral("SELECT FYJE00 = (SELECT ZJE000 FROM qvs.BA_BRZYXX WHERE LSH000=%1)"
                                      " FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND FYDM00='X20'").arg(serial)).toBool(), true);
        QCOMPARE(admin(QStringLiteral("SELECT sum(FYJE00) FROM qvs.BA_BRFYXX WHERE LSH000=%1 AND FYDM00 LIKE 'X%' AND FYDM00<>'X20'")
                           .arg(serial)).toDouble(), 0.0);
    }

    // The case delete removes the case under its serial everywhere and numbers the remaining
    // admissions of its case number again; a lent-out case is refused.
    void caseDelete()
    {
        const qint64 serial = caseWhere(QStringLiteral(
            "a.BAZT00='0' AND a.ZYCS00=1 AND EXISTS (SELECT 1 FROM qvs.BA_BRZYXX b WHERE b.BAH000=a.BAH000 AND b.ZYCS00=2)"));
        QVERIFY(serial > 0);
        const QString number = admin(QStringLiteral("SELECT BAH000 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial)).toString();
        const int admissions = admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZYXX WHERE BAH000='%1'").arg(number)).toInt();
        QVERIFY(exec(QStringLiteral("INSERT INTO qvs.BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00) VALUES (%1, '0', 0, 1, '甲')").arg(serial)));
        const qint64 lent = caseWhere(QStringLiteral("a.BAZT00<>'0'"));
        auto form = open(lent);
        MessageRecorder messages;
        form->BasePageVerb(case_verb::Delete);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病案已经借出,不能删除!")});
        QVERIFY(!rowsOf("BA_BRZYXX", lent).isEmpty());
        form = open(serial);
        messages.clear();
        messages.queueAnswer(QMessageBox::Yes);
        form->BasePageVerb(case_verb::Delete);
        QCOMPARE(messages.count(), 1);
        for (const char *table : {"BA_BRZYXX", "BA_BRZDXX", "BA_BRSSXX", "BA_BRJSXX", "BA_BRFYXX", "BA_YSXX00", "BA_BAYSXX"})
            QVERIFY2(rowsOf(table, serial).isEmpty(), table);
        QCOMPARE(admin(QStringLiteral("SELECT string_agg(ZYCS00::text, ',' ORDER BY ZYCS00) FROM qvs.BA_BRZYXX WHERE BAH000='%1'")
                           .arg(number)).toString(),
                 [&] { QStringList n; for (int i = 1; i < admissions; ++i) n << QString::number(i); return n.join(u','); }());
        QCOMPARE(CaseRecord().KeptCaseNumber, number);
    }

    // Closing during an edit asks to save; a save that fails keeps the form open with the edit.
    void closingWithFailedSave()
    {
        const qint64 serial = caseWhere(QStringLiteral("a.BAZT00='0'"), 7);
        const QString before = rowsOf("BA_BRZYXX", serial);
        auto form = open(serial);
        form->BasePageVerb(case_verb::Edit);
        type(*form, "edtXM", QString(50, u'名'));  // longer than the column
        MessageRecorder messages;
        messages.queueAnswer(QMessageBox::Yes);
        form->reject();
        QVERIFY(form->isVisible());
        QCOMPARE(messages.messages().first().text, QStringLiteral("该病案未保存,要保存吗?"));
        QCOMPARE(messages.last().text, QStringLiteral("存盘时出错!"));
        QCOMPARE(rowsOf("BA_BRZYXX", serial), before);
        QCOMPARE(form->entry(QStringLiteral("edtXM"))->text(), QString(50, u'名'));
        messages.queueAnswer(QMessageBox::No);
        form->reject();
        QVERIFY(!form->isVisible());
        QCOMPARE(rowsOf("BA_BRZYXX", serial), before);
    }
};

QV_TEST(CaseEditingTest);
#include "tst_case_editing.moc"
