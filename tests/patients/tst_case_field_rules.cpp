// The field rules of the case-record home page in an editing state, typed on the offscreen form:
// date entry on the masks (completion on Enter, the separator keys, the stay length, one report
// per wrong date), the date checks and the marital-status proposal when the birth date is left,
// the earlier-case prompts of a new case, the quality rules of the other page, the birth grid's
// Apgar score and baby's birth date, the diagnosis date, the copies of an outpatient diagnosis,
// the hand-off of a typed key to the lookup pop-up, the removal of a transfer department, and
// Browse, where only the moves act.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "case_form_support.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_text_routines.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

// Drives the case form offscreen with key events and focus changes, then compares what the fields
// show, what the datasets hold and which messages were raised. In the table-driven tests a _data
// slot supplies the rows, and the slot of the same name opens a case with editing(), types with
// typeInto() and reads the outcome through entry(), dataset() and a MessageRecorder. The serial of
// the open case and its edit state are shared through CaseRecord(), so a test that builds Tfm_BAXX
// itself sets the serial before the form exists.
class CaseFieldRulesTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    // Statements handed straight to m_fx.admin are wrapped in this by the caller; the admin()
    // helper below is given them unwrapped.
    static QString inSchema(const QString &sql) { return casetest::inSchema(sql); }
    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    // Counts stored cases from 0 in serial order, so anyCase(2) is the third-lowest serial. The
    // ORDER BY is what makes the offset name the same case on each call within a test run. Tests
    // that change stored rows use the offsets 2, 3 and 5, apart from the default case.
    qint64 anyCase(int n = 0) const
    {
        return admin(QStringLiteral("SELECT LSH000 FROM qvs.BA_BRZYXX ORDER BY LSH000 OFFSET %1 LIMIT 1").arg(n)).toLongLong();
    }
    // The form on a case, the basic page in Edit with the four dates blank.
    std::unique_ptr<Tfm_BAXX> editing(qint64 serial, int page = Tfm_BAXX::BasicPage)
    {
        auto form = casetest::openCase(serial);
        if (page != Tfm_BAXX::BasicPage)
            form->SwitchCasePage(page);
        form->DispatchPageAction(case_verb::Edit, page);
        // The dates are blanked after Edit is on. A masked line edit overwrites what is under the
        // caret, so a "5" typed at the start of a stored 2024 would give 5024 instead of a lone
        // year digit.
        if (page == Tfm_BAXX::BasicPage)
            for (const char *date : {"Edit1", "Edit2", "Edit3", "Edit4"})
                form->entry(QLatin1String(date))->clear();
        return form;
    }
    // Sends one key event per character, so the form's key handlers see each of them, which
    // setText would bypass. The edit is returned still holding the focus; the caller decides how
    // it is left, since Enter, an arrow and a plain focus change lead to different checks.
    static QLineEdit *typeInto(Tfm_BAXX &form, const char *name, const QString &keys)
    {
        QLineEdit *edit = form.entry(QLatin1String(name));
        edit->setFocus();
        // Set after the focus is taken, so that nothing done on focus-in decides where the first
        // key lands.
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, keys);
        return edit;
    }
    // Empty when no widget has the focus or the focused one has no name, so a lost focus shows up
    // as a failed comparison instead of a crash.
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

private Q_SLOTS:
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs on a
    // fixture that did not come up.
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    // Qt Test calls init and cleanup around each data row as well, so the fixture's per-test steps
    // bracket every row of a table and not just the table as a whole.
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void enterOnDate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        // One year digit is read as 2005, and the blank month and day become 01. The completed
        // date is valid, so Enter goes on to edtRYSJ.
        QTest::newRow("5 into an empty admission year") << "Edit2" << "5" << "2005年01月01日" << "edtRYSJ" << "";
        // The point ends the year after two digits, and 98 is completed to 2098, not 1998. Then 12
        // is the month, and the missing day becomes 01.
        QTest::newRow("short birth date") << "Edit1" << "98.12" << "2098年12月01日" << "edtHYZK" << "";
        // Seven digits fill the year 2003, the month 13 and one day digit. Completion comes before
        // the check: the day is padded to 05, the wrong date stays on view and the focus stays in
        // the field.
        QTest::newRow("month 13") << "Edit1" << "2003135" << "2003年13月05日" << "Edit1" << "出生日期输入有误!";
        // The month 02 and the day 30 are each in range on their own, so this row passes only if
        // the date is checked as a whole.
        QTest::newRow("confirmation 30 February") << "Edit4" << "20030230" << "2003年02月30日" << "Edit4" << "确诊日期输入有误!";
    }
    void enterOnDate()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        auto form = editing(anyCase());
        MessageRecorder messages;
        QLineEdit *edit = typeInto(*form, qPrintable(field), keys);
        QTest::keyClick(edit, Qt::Key_Return);
        // On a masked edit text() leaves out blank positions, while displayText() gives what the
        // user sees, so a part that was not completed would show up here.
        QCOMPARE(edit->displayText(), shown);
        QCOMPARE(focused(), focus);
        // An empty expected message means that nothing at all may be reported. Otherwise the list
        // must hold exactly that one text, so a date reported twice fails too.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Leaving the admission date stores it, and proposes it as the confirmation date.
    void admissionStoredWhenLeft()
    {
        auto form = editing(anyCase());
        QLineEdit *edit = typeInto(*form, "Edit2", QStringLiteral("5"));
        // Enter completes the date and moves the focus on, so this one key covers both the
        // completion and the storing on leaving.
        QTest::keyClick(edit, Qt::Key_Return);
        CachedQueryModel &base = form->dataset(QStringLiteral("qryBaseInfo"));
        // The dataset keeps dates as eight plain digits, while the mask shows them with 年, 月 and
        // 日. Edit4 was blanked by editing(), so the date it shows below can come only from the
        // proposal.
        QCOMPARE(base.text(QStringLiteral("RYRQ00")), QStringLiteral("20050101"));
        QCOMPARE(base.text(QStringLiteral("QZRQ00")), QStringLiteral("20050101"));
        QCOMPARE(form->entry(QStringLiteral("Edit4"))->displayText(), QStringLiteral("2005年01月01日"));
    }

    // A separator closes the part being typed even when it is short: after "2024." the caret
    // stands at the month, and "3-" closes a one-digit month and goes to the day. Both the point
    // and the hyphen work this way.
    void separatorKeys()
    {
        auto form = editing(anyCase());
        QLineEdit *edit = typeInto(*form, "Edit2", QStringLiteral("2024."));
        QCOMPARE(edit->cursorPosition(), DateMaskLayout::MonthAt);
        QTest::keyClicks(edit, QStringLiteral("3-"));
        QCOMPARE(edit->cursorPosition(), DateMaskLayout::DayAt);
        QTest::keyClicks(edit, QStringLiteral("7"));
        // The field has been neither confirmed nor left, so the day is still the single digit 7.
        // The text is normalized here in the test to compare it as a full date.
        QCOMPARE(NormalizeDateMask(edit->displayText(), true), QStringLiteral("2024年03月07日"));
    }

    void stayLength_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("stay");
        QTest::addColumn<QString>("message");
        // A stay within one day counts as 1 although the difference is 0. From there on the plain
        // difference is used, as the next row shows: 3 days give 3, not 4.
        QTest::newRow("same day") << 0 << "1" << "";
        QTest::newRow("three days") << 3 << "3" << "";
        QTest::newRow("discharge before admission") << -1 << "" << "出院日期必须大于入院日期!";
    }
    void stayLength()
    {
        QFETCH(int, days);
        QFETCH(QString, stay);
        QFETCH(QString, message);
        auto form = editing(anyCase());
        // Emptied so that a stay found afterwards was written by this test's discharge date. The
        // refused row depends on it: it expects the field to be still empty.
        form->entry(QStringLiteral("edtZYTS"))->clear();
        const QDate in(2024, 3, 5);
        // The focus never enters Edit2 here, so the admission date's own checks on Enter and on
        // leaving stay out of the result.
        form->entry(QStringLiteral("Edit2"))->setText(DateToMaskText(in));
        MessageRecorder messages;
        // For -1 the typed date is 20240304, one day before the admission.
        QLineEdit *out = typeInto(*form, "Edit3", in.addDays(days).toString(QStringLiteral("yyyyMMdd")));
        QTest::keyClick(out, Qt::Key_Return);
        QCOMPARE(form->entry(QStringLiteral("edtZYTS"))->text(), stay);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Only an accepted discharge date has a fixed next field; for the refused one the test
        // leaves the focus open.
        if (message.isEmpty())
            QCOMPARE(focused(), QStringLiteral("edtCYSJ"));
    }

    // A wrong admission date reported by the Down key is not reported again when it is left.
    void wrongDateReportedOnce()
    {
        auto form = editing(anyCase());
        MessageRecorder messages;
        QLineEdit *edit = typeInto(*form, "Edit2", QStringLiteral("20031305"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("入院日期输入有误!")});
        // Leaving the field would check the date again. The count staying at 1 shows that the
        // report made by the key is remembered until the field is entered anew.
        form->entry(QStringLiteral("edtXM"))->setFocus();
        QCOMPARE(messages.count(), 1);
        // Entered again, the date is checked again when left.
        edit->setFocus();
        form->entry(QStringLiteral("edtXM"))->setFocus();
        QCOMPARE(messages.count(), 2);
        // The check on leaving has a longer text than the check on a key: a second line describes
        // the format. Only its beginning is compared, so the example date in it is free to change.
        QVERIFY(messages.last().text.startsWith(QStringLiteral("入院日期输入有误!\n\r格式为:")));
    }

    // The arrows on a wrong date: back from the admission date reports it and moves on; forward
    // from the birth date moves on unread, so leaving it reports the date; the discharge date
    // reports it and keeps the focus.
    void wrongDateArrows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        const QString admission = QStringLiteral("入院日期输入有误!");
        const QString leftBirth = QStringLiteral("输入非法日期!格式: 2001年01月01日");
        QTest::newRow("admission Up") << "Edit2" << int(Qt::Key_Up) << "edtRYBF" << admission;
        QTest::newRow("admission Left") << "Edit2" << int(Qt::Key_Left) << "edtRYBF" << admission;
        // An empty target stands for "any other named widget": for the birth date the test asks
        // only that the focus has moved, not where to.
        QTest::newRow("birth Down") << "Edit1" << int(Qt::Key_Down) << "" << leftBirth;
        QTest::newRow("birth Right") << "Edit1" << int(Qt::Key_Right) << "" << leftBirth;
        QTest::newRow("discharge Up") << "Edit3" << int(Qt::Key_Up) << "Edit3" << QStringLiteral("出院日期输入有误!");
    }
    void wrongDateArrows()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(QString, message);
        auto form = editing(anyCase());
        // A valid admission date for the birth and discharge rows to stand against. In the Edit2
        // rows the eight typed digits overwrite it completely.
        form->entry(QStringLiteral("Edit2"))->setText(DateToMaskText(QDate(2024, 3, 5)));
        QLineEdit *edit = typeInto(*form, qPrintable(field), QStringLiteral("20031305"));
        // Inside the text Left and Right just move the caret. They act as moves between fields at
        // its edge, so the caret is put at the start for Left and at the end for Right.
        if (key == Qt::Key_Left)
            edit->home(false);
        else if (key == Qt::Key_Right)
            edit->end(false);
        MessageRecorder messages;
        QTest::keyClick(edit, Qt::Key(key));
        if (to.isEmpty())
            QVERIFY(focused() != field && !focused().isEmpty());
        else
            QCOMPARE(focused(), to);
        QCOMPARE(messages.texts(), QStringList{message});
    }

    void birthDateLeft_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("proposed");
        // Three outcomes by age: young gives "未婚", adult gives "已婚", and in between nothing is
        // proposed. A status already entered wins over the age, as in the widowed row.
        QTest::newRow("15: unmarried") << 15 << "" << "未婚";
        QTest::newRow("23: married") << 23 << "" << "已婚";
        QTest::newRow("18: as typed") << 18 << "" << "";
        QTest::newRow("widowed kept") << 40 << "丧偶" << "丧偶";
    }
    void birthDateLeft()
    {
        QFETCH(int, age);
        QFETCH(QString, status);
        QFETCH(QString, proposed);
        auto form = editing(anyCase());
        form->entry(QStringLiteral("edtHYZK"))->setText(status);
        // The age is a difference of calendar years. Before 1 June a person of the "23" row has
        // completed only 22 years, so each row has to hold for both ages.
        const QDate born(m_fx.today().year() - age, 6, 1);
        typeInto(*form, "Edit1", born.toString(QStringLiteral("yyyyMMdd")));
        // The birth date is left by a focus change and not by Enter, so the proposal and the
        // storing must come from the leaving itself.
        form->entry(QStringLiteral("edtXM"))->setFocus();
        QCOMPARE(form->entry(QStringLiteral("edtHYZK"))->text(), proposed);
        QCOMPARE(form->dataset(QStringLiteral("qryBaseInfo")).text(QStringLiteral("BRCSRQ")), born.toString(QStringLiteral("yyyyMMdd")));
    }

    // Leaving the marital status of a child of 15 or younger makes it "未婚".
    void childIsUnmarried()
    {
        auto form = editing(anyCase());
        // With 1 January as birthday the completed age is exactly 10 on every day of the year.
        form->entry(QStringLiteral("Edit1"))->setText(DateToMaskText(QDate(m_fx.today().year() - 10, 1, 1)));
        QLineEdit *status = form->entry(QStringLiteral("edtHYZK"));
        // The focus has to be in the field before the text is set: the rule runs when the field
        // loses the focus, and setText alone causes no such event.
        status->setFocus();
        status->setText(QStringLiteral("已婚"));
        form->entry(QStringLiteral("edtZY"))->setFocus();
        QCOMPARE(status->text(), QStringLiteral("未婚"));
        // Both the field and the dataset must carry the corrected status; correcting only what is
        // shown would leave "已婚" to be saved.
        QCOMPARE(form->dataset(QStringLiteral("qryBaseInfo")).text(QStringLiteral("HYZK00")), QStringLiteral("未婚"));
    }

    void dateOrderWhenLeft_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("offset");  // days from the admission date 2024-03-05
        QTest::addColumn<QString>("message");
        QTest::newRow("birth after admission") << "Edit1" << 1 << "出生日期不能大于入院日期!";
        // The discharge date is checked in two places with two texts: this one on leaving, ending
        // in a full-width mark, and the one in stayLength on Enter.
        QTest::newRow("discharge before admission") << "Edit3" << -1 << "出院日期不能小于入院日期！";
        // Two days before the admission is 2024-03-03. The message quotes the admission date in
        // the mask's form, so the expected text is tied to the date set in the test.
        QTest::newRow("confirmation before admission") << "Edit4" << -2 << "确诊日期不能小于入院日期(2024年03月05日)!";
        // The confirmation may fall on the admission day itself; only an earlier day is refused.
        QTest::newRow("confirmation on the admission day") << "Edit4" << 0 << "";
    }
    void dateOrderWhenLeft()
    {
        QFETCH(QString, field);
        QFETCH(int, offset);
        QFETCH(QString, message);
        auto form = editing(anyCase());
        form->entry(QStringLiteral("Edit2"))->setText(DateToMaskText(QDate(2024, 3, 5)));
        MessageRecorder messages;
        typeInto(*form, qPrintable(field), QDate(2024, 3, 5).addDays(offset).toString(QStringLiteral("yyyyMMdd")));
        form->entry(QStringLiteral("edtXM"))->setFocus();
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void otherPageRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pathology");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        // "符合" claims agreement with a pathology that is missing, so the field is set back to "未做"
        // besides the message.
        QTest::newRow("agreement without pathology") << "edtLCBL" << "符合" << "" << "未做" << "如果该项目为<符合>，请输入<病理诊断>";
        // The opposite mismatch only asks the user to verify: the text stays as entered.
        QTest::newRow("not done with pathology") << "edtFSBL" << "未做" << "腺癌" << "未做" << "如果该项目为<未做>，请核实是否输入<病理诊断>";
        QTest::newRow("agreement with pathology") << "edtLCBL" << "符合" << "腺癌" << "符合" << "";
    }
    void otherPageRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, pathology);
        QFETCH(QString, after);
        QFETCH(QString, message);
        auto form = editing(anyCase(1), Tfm_BAXX::OtherPage);
        // Makes sure that the Edit verb took effect. In Browse nothing is checked, and the row
        // expecting no message would pass without testing anything.
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);
        form->entry(QStringLiteral("edtBLZD"))->setText(pathology);
        MessageRecorder messages;
        QLineEdit *edit = form->entry(field);
        edit->setFocus();
        edit->setText(text);
        form->entry(QStringLiteral("edtQJCS"))->setFocus();
        QCOMPARE(edit->text(), after);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Success above the rescues is refused; below them, the main diagnosis must end in death
    // ("24小时死亡" counts), and without a main diagnosis nothing is said.
    void rescueCounts_data()
    {
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("outcome");  // empty: no main diagnosis
        QTest::addColumn<QString>("message");
        // The test sets 3 rescues, so 4 successes are too many and 2 are too few. The comparison
        // of the counts comes first: here the outcome "治愈" is not complained about.
        QTest::newRow("above") << "4" << "治愈" << "成功次数不能大于抢救次数";
        QTest::newRow("below, died within 24 hours") << "2" << "24小时死亡" << "";
        QTest::newRow("below, healed") << "2" << "治愈" << "成功次数<抢救次数时，主要诊断的治疗效果应为“死亡”！";
        QTest::newRow("below, no main diagnosis") << "2" << "" << "";
    }
    void rescueCounts()
    {
        QFETCH(QString, success);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        const qint64 serial = anyCase(2);
        // The main diagnosis is the row of kind '3'. Turning it into kind '4' takes it away
        // without deleting it; otherwise its outcome is replaced. Either change is made before the
        // form opens, so that the form loads it.
        if (outcome.isEmpty())
            QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZDXX"), QStringLiteral("ZDLB00"), QStringLiteral("4"),
                                    QStringLiteral("LSH000=%1 AND ZDLB00='3'").arg(serial)));
        else
            QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZDXX"), QStringLiteral("ZLXG00"), outcome,
                                    QStringLiteral("LSH000=%1 AND ZDLB00='3'").arg(serial)));
        auto form = editing(serial, Tfm_BAXX::OtherPage);
        form->entry(QStringLiteral("edtQJCS"))->setText(QStringLiteral("3"));
        MessageRecorder messages;
        QLineEdit *edit = form->entry(QStringLiteral("edtCGCS"));
        edit->setFocus();
        edit->setText(success);
        form->entry(QStringLiteral("edtBLZD"))->setFocus();
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Leaving the case number of a new case: a stored number proposes the patient's name and
    // the next admission count with a prompt, a new number the count 1. A name stored under
    // another case number is prompted too.
    void earlierCasePrompts()
    {
        // The window maximum is worked out before LIMIT cuts the result to one row, so TOP is the
        // highest admission count under that case number, not just this row's. The unquoted names
        // come back in lower case, which is why the keys below are "bah000", "brxm00" and "top".
        const QVariantMap known = casetest::row(m_fx, QStringLiteral(
            "SELECT BAH000, BRXM00, max(ZYCS00) OVER (PARTITION BY BAH000) AS TOP FROM qvs.BA_BRZYXX ORDER BY LSH000 LIMIT 1"));
        // An admission without a case record is needed, since Add has to start a new case rather
        // than meet a stored one.
        const qint64 admission = admin(QStringLiteral(
            "SELECT min(ZYID00) FROM qvs.ZY_BRXXB0 z WHERE NOT EXISTS (SELECT 1 FROM qvs.BA_BRZYXX b WHERE b.LSH000=z.ZYID00)")).toLongLong();
        auto form = casetest::openCase(admission);
        form->BasePageVerb(case_verb::Add);
        MessageRecorder messages;
        typeInto(*form, "edtBAH", known.value(QStringLiteral("bah000")).toString());
        form->entry(QStringLiteral("edtZYH"))->setFocus();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病案号病人以前有在案记录！请按PageUp或PageDown进行选择！")});
        QCOMPARE(form->entry(QStringLiteral("edtXM"))->text(), known.value(QStringLiteral("brxm00")).toString());
        QCOMPARE(form->entry(QStringLiteral("edtZYCS"))->text(), QString::number(known.value(QStringLiteral("top")).toInt() + 1));
        messages.clear();
        // The first round filled in the name and the count. The name and the number are emptied so
        // that the second round shows only what the new number brings; the count must fall back
        // from the proposed value to 1.
        form->entry(QStringLiteral("edtXM"))->clear();
        form->entry(QStringLiteral("edtBAH"))->clear();
        typeInto(*form, "edtBAH", QStringLiteral("NEW0001"));
        form->entry(QStringLiteral("edtXM"))->setFocus();
        QVERIFY(messages.isEmpty());
        QCOMPARE(form->entry(QStringLiteral("edtZYCS"))->text(), QStringLiteral("1"));
        form->entry(QStringLiteral("edtXM"))->setText(known.value(QStringLiteral("brxm00")).toString());
        // The name field got the focus above, so this move leaves it and sets off the name check.
        // The number is still NEW0001, which differs from the one stored with that name, and the
        // message quotes the stored number in capitals.
        form->entry(QStringLiteral("edtZYH"))->setFocus();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该姓名已经存在,但病人的病案号是:%1,请按Pagedwon或Pageup进行选择")
                                                   .arg(known.value(QStringLiteral("bah000")).toString().toUpper())});
    }

    void birthGridSetters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dayFromAdmission");  // for the birth date; -99: the discharge day
        QTest::addColumn<QString>("stored");         // "=": the text as typed, "old": unchanged
        QTest::addColumn<QString>("message");
        QTest::newRow("Apgar 10") << "APGAR0" << "10" << 0 << "10" << "";
        // A score above 10 empties the cell instead of bringing back the earlier 8, while an empty
        // entry, in the next row, keeps the 8.
        QTest::newRow("Apgar 11") << "APGAR0" << "11" << 0 << "" << "Apgar分必须小于或等于10";
        QTest::newRow("Apgar empty") << "APGAR0" << "" << 0 << "old" << "";
        QTest::newRow("born on the admission day") << "CSRQ00" << "" << 0 << "=" << "";
        QTest::newRow("born on the discharge day") << "CSRQ00" << "" << -99 << "=" << "";
        // Both ends of the stay are allowed, as the two rows above show; one day before the
        // admission is outside, and the cell is left empty.
        QTest::newRow("born before admission") << "CSRQ00" << "" << -1 << "" << "入院日期必须小于婴儿出生日期!";
        QTest::newRow("no date") << "CSRQ00" << "2003.13.01" << 0 << "" << "输入日期(2003.13.01)有误!";
    }
    void birthGridSetters()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, dayFromAdmission);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX")).toLongLong();
        const QVariantMap dates = casetest::row(m_fx, QStringLiteral("SELECT RYRQ00, CYRQ00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        const auto day = [&](const char *column) { return QDate::fromString(dates.value(QLatin1String(column)).toString(), QStringLiteral("yyyyMMdd")); };
        QDate born = dayFromAdmission == -99 ? day("cyrq00") : day("ryrq00").addDays(dayFromAdmission);
        // Date rows without a text of their own get the computed day in the form a user types. The
        // field is tested as well, because the empty text of an Apgar row is the input itself and
        // must stay empty.
        if (field == u"CSRQ00" && text.isEmpty())
            text = born.toString(CaseDateFormat);
        auto form = editing(serial, Tfm_BAXX::BirthPage);
        CachedQueryModel &js = form->dataset(QStringLiteral("qryJSXX"));
        // A known score to start from. With 8 in the cell, "old" and an emptied cell can be told
        // apart.
        js.setValue(0, QStringLiteral("APGAR0"), 8);
        const QString before = js.text(0, field);
        MessageRecorder messages;
        js.setText(0, field, text);
        // A date goes in as CaseDateFormat but is stored as yyyyMMdd, so "=" means the same day
        // and not the same characters.
        const QString expected = stored == u"old" ? before
                                 : stored == u"=" ? born.toString(QStringLiteral("yyyyMMdd"))
                                                  : stored;
        QCOMPARE(js.text(0, field), expected);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Down on a single birth's row is refused; a twin birth's row lets it through.
    void singleBirthDown()
    {
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX WHERE JSTS00='单胎'")).toLongLong();
        auto form = editing(serial, Tfm_BAXX::BirthPage);
        QTableView *view = form->birthGrid()->view();
        view->setFocus();
        MessageRecorder messages;
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该产妇单胎!!")});
        // The number of births is changed in the form's dataset only, so the second Down must be
        // judged by the row as it now stands, not by what was stored.
        form->dataset(QStringLiteral("qryJSXX")).setValue(QStringLiteral("JSTS00"), QStringLiteral("双胎"));
        QTest::keyClick(view, Qt::Key_Down);
        // Still the one message of the first Down: the second was let through in silence.
        QCOMPARE(messages.count(), 1);
    }

    // One outpatient diagnosis on an empty grid gives three rows when its row is left.
    void outpatientDiagnosisCopied()
    {
        const qint64 serial = anyCase(3);
        // The rows go before the form is built, so that the diagnosis page loads an empty grid;
        // the copying is tested from there.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial))));
        CaseRecord().CurrentCaseSerial = serial;
        Tfm_BAXX form;
        form.show();
        form.SwitchCasePage(Tfm_BAXX::DiagnosisPage);
        form.DiagPageVerb(case_verb::Add);
        CachedQueryModel &zd = form.dataset(QStringLiteral("qryZDXX"));
        zd.setValue(QStringLiteral("ZDLB00"), QStringLiteral("1"));
        zd.setValue(QStringLiteral("ZDMC00"), QStringLiteral("阑尾炎"));
        // Calls the row-left step directly for row 0, so the test does not depend on how the focus
        // or the current cell moves.
        form.DiagnosisRowLeft(0);
        QCOMPARE(zd.recordCount(), 3);
        QStringList kinds;
        for (int r = 0; r < 3; ++r) {
            kinds << zd.text(r, QStringLiteral("ZDLB00"));
            QCOMPARE(zd.text(r, QStringLiteral("ZDMC00")), QStringLiteral("阑尾炎"));
            QCOMPARE(zd.text(r, QStringLiteral("SFYZ00")), QStringLiteral("否"));
        }
        // The typed row keeps kind 1 and the copies take 2 and 3, in that order. All three carry
        // the same name, and the "否" that the test never entered.
        QCOMPARE(kinds, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY(form.DiagPageVerb(case_verb::Save));
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial)).toInt(), 3);
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("DELETE FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial))));
    }

    // A key typed into a field with a lookup opens the pop-up with it; the work unit is free text
    // while the input method is on; a field without a lookup takes the key.
    void lookupHandOff_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("imeOn");
        QTest::addColumn<bool>("opens");
        QTest::newRow("occupation") << "edtZY" << true << true;
        QTest::newRow("work unit, input method on") << "edtGZDW" << true << false;
        QTest::newRow("work unit, input method off") << "edtGZDW" << false << true;
        QTest::newRow("identity number") << "edtSFZH" << true << false;
        QTest::newRow("other page: agreement") << "edtLCBL" << true << true;
    }
    void lookupHandOff()
    {
        QFETCH(QString, field);
        QFETCH(bool, imeOn);
        QFETCH(bool, opens);
        const int page = field == u"edtLCBL" ? Tfm_BAXX::OtherPage : Tfm_BAXX::BasicPage;
        auto form = editing(anyCase(), page);
        // The switch is shared state, so each row sets it before the key is sent and does not
        // inherit the value of the row before.
        CaseRecord().ImeSwitchOn = imeOn;
        QLineEdit *edit = form->entry(field);
        edit->setFocus();
        // Drops a selection as well as moving the caret. Typing over selected text would replace
        // it, and the check for before plus "1" would fail.
        edit->end(false);
        const QString before = edit->text();
        QTest::keyClicks(edit, QStringLiteral("1"));
        QCOMPARE(form->lookup()->isVisible(), opens);
        // When the pop-up opens, the key belongs to its search field alone; the host field must
        // not take it too.
        QCOMPARE(edit->text(), opens ? before : before + u'1');
        if (opens) {
            QCOMPARE(form->lookup()->searchEdit()->text(), QStringLiteral("1"));
            QCOMPARE(form->lookupHost(), static_cast<QWidget *>(edit));
            // Sent to the pop-up's search field, as that is where the typed key went.
            QTest::keyClick(form->lookup()->searchEdit(), Qt::Key_Escape);
        }
    }

    // Delete takes the department under the caret out of the transfers, queueing nothing; the
    // save stores the shorter lists.
    void transferRemovedUnderCaret()
    {
        const qint64 serial = anyCase(5);
        // Names and numbers are two parallel lists joined by semicolons. An entry has to leave
        // both at the same position, or the names after it would pair with the wrong numbers.
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("ZKKBMC"), QStringLiteral("内科;外科;儿科"),
                                QStringLiteral("LSH000=%1").arg(serial)));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("ZKKB00"), QStringLiteral("121;122;124"),
                                QStringLiteral("LSH000=%1").arg(serial)));
        auto form = editing(serial);
        form->toolBar()->show();
        QLineEdit *transfers = form->entry(QStringLiteral("edtZKQK"));
        QCOMPARE(transfers->text(), QStringLiteral("内科→外科→儿科"));
        transfers->setFocus();
        // Position 4 lies between the two characters of 外科: 内科 takes 0 and 1, the arrow 2, and 外科
        // takes 3 and 4. The caret need not be at the start of a name.
        transfers->setCursorPosition(4);
        // Copied before the key, since the batch may already hold statements; what counts is that
        // Delete adds none.
        const QStringList batch = CaseRecord().BaSaveScript.lines();
        QTest::keyClick(transfers, Qt::Key_Delete);
        QCOMPARE(transfers->text(), QStringLiteral("内科→儿科"));
        QCOMPARE(CaseRecord().BaSaveScript.lines(), batch);
        form->toolBar()->findChild<QAction *>(QStringLiteral("spbSave"))->trigger();
        const QVariantMap saved = casetest::row(m_fx, QStringLiteral("SELECT ZKKBMC, ZKKB00 FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        QCOMPARE(saved.value(QStringLiteral("zkkbmc")).toString(), QStringLiteral("内科;儿科"));
        // The 122 belonging to 外科 is gone from the middle, which shows that the numbers were cut
        // at the same place as the names.
        QCOMPARE(saved.value(QStringLiteral("zkkb00")).toString(), QStringLiteral("121;124"));
    }

    void diagnosisDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("short parts") << "2024.3.5" << "20240305" << "";
        // A wrong date is not kept and does not bring back the earlier one: the cell ends up
        // empty.
        QTest::newRow("month 13") << "2024.13.1" << "" << "诊断日期输入有误";
        // Emptying the date is allowed and clears the stored value silently, unlike the Apgar
        // score, which keeps its old value.
        QTest::newRow("empty") << "" << "" << "";
    }
    void diagnosisDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        auto form = editing(anyCase(), Tfm_BAXX::DiagnosisPage);
        CachedQueryModel &zd = form->dataset(QStringLiteral("qryZDXX"));
        // An earlier date, so that an empty result proves the cell was cleared and not merely
        // never filled.
        zd.setValue(0, QStringLiteral("ZDRQ00"), QStringLiteral("20000101"));
        MessageRecorder messages;
        zd.setText(0, QStringLiteral("ZDRQ00"), text);
        QCOMPARE(zd.text(0, QStringLiteral("ZDRQ00")), stored);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // In Browse nothing is completed or checked; Enter on the confirmation date goes to the case number.
    void browseOnlyMoves()
    {
        // No Edit verb follows, so the form stays in the state it opens in.
        CaseRecord().CurrentCaseSerial = anyCase();
        Tfm_BAXX form;
        form.show();
        // QApplication reports a focus widget only for the active window, and this test builds its
        // form directly instead of through editing().
        QApplication::setActiveWindow(&form);
        MessageRecorder messages;
        QLineEdit *edit = form.entry(QStringLiteral("Edit4"));
        edit->setFocus();
        const QString before = edit->displayText();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("edtBAH"));
        QCOMPARE(edit->displayText(), before);
        QVERIFY(messages.isEmpty());
    }
};

// Since the Q_OBJECT class is defined in a source file, the generated .moc has to be included
// below it.
QV_TEST(CaseFieldRulesTest);
#include "tst_case_field_rules.moc"
