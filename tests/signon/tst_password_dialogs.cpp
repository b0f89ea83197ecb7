// Password change, renewal and expiry: what the dialogs refuse under the policy, the stored
// forms they write and commit, and when the expiry check asks for a new password. The dialogs
// are driven through their handlers; messages go to the recorder.
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "signon/password_check.h"
#include "signon/password_dialogs.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// The tests compare recorded messages with these texts character for character, so any change to a
// dialog's wording, punctuation included, must be repeated here.
const QString kChanged = QStringLiteral("密码修改成功！");
const QString kTooShort = QStringLiteral("新密码长度最少要8位，修改失败！");
const QString kTooWeak = QStringLiteral("新密码强度不够，要包含“字母、数字及特殊符号”等多种字符组成，修改失败！");
const QString kMismatch = QStringLiteral("新密码两次输入不一致，修改失败！");

// Finds the edit by object name, so renaming a field in a dialog breaks the tests at run time and
// not at compile time. QVERIFY2 returns from this helper only: a missing field marks the test as
// failed before the null pointer is used, but the calling test carries on.
void setField(QDialog &dialog, const char *name, const QString &text)
{
    QLineEdit *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

// Installs a driver for the password dialogs while it lives.
class DialogDriver {
public:
    // setPasswordDialogDriver hands back the driver it replaces. Keeping that one lets the
    // destructor put it back, also when a failing QCOMPARE leaves the test early, and nested
    // drivers unwind in reverse order.
    explicit DialogDriver(PasswordDialogDriver driver) : m_previous(setPasswordDialogDriver(std::move(driver))) {}
    ~DialogDriver() { setPasswordDialogDriver(std::move(m_previous)); }

private:
    PasswordDialogDriver m_previous;
};

}  // namespace

// The database and the sign-on globals (CurUserId, CurPassword, LoginMode, the renewal flag)
// outlive a single test. Isolation therefore rests on init() resetting the settings and on each
// test writing the account state it needs before it opens a dialog.
class TestPasswordDialogs : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Borrowed from m_fx: both pointers are set in initTestCase() after setUp() and must not be
    // used after tearDown().
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;

    // Commits straight after the statement, so the prepared rows survive a rollback in the code
    // under test and no transaction of the setup is still open when a test checks inTransaction().
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    // This is an update, so it has no effect for a parameter name that has no row yet. The reload
    // comes after the commit, so that the parameters are read again with the new value in place.
    void setParameter(const QString &name, const QString &value)
    {
        run(QStringLiteral("update XT_XTCS00 set VALUE0 = :v where NAME00 = :n"),
            {{QStringLiteral("v"), value}, {QStringLiteral("n"), name}});
        ReloadSysParameter();
    }
    // The signed-on user 1003, created on `created` (yyyymmdd), with login password `password`.
    void signOnAs(const QString &created, const QString &password)
    {
        // The creation date sits in the person row 990001, which initTestCase() links to employee
        // 1003. Clearing YHKL01 and MMQRRQ as well gives each data row the same start: no second
        // password and no confirmation date, whatever the row before it wrote. DLMM00 is left
        // alone. The globals are set directly, without going through CheckLogin.
        run(QStringLiteral("update BM_BRXXB0 set CZRQ00 = :d where BRID00 = 990001"), {{QStringLiteral("d"), created}});
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = :s, YHKL01 = null, MMQRRQ = null where YGBH00 = 1003"),
            {{QStringLiteral("s"), PasswordHash(1003, password)}});
        CurUserId = QStringLiteral("1003");
        CurPassword = password;
    }
    // Reads through the fixture's database object and not through m_dm, the connection the dialogs
    // work on. The coalesce turns a null into the visible text <null>, so a test can tell "never
    // written" from an empty string. Column and table names are pasted into the SQL, so pass
    // literals only.
    QString committed(const QString &column, const QString &table = QStringLiteral("BM_YGBM00")) const
    {
        return m_db->adminValue(QStringLiteral("select coalesce(%1, '<null>') from %2.%3 where YGBH00 = 1003")
                                    .arg(column, qvtest::cluster().schemaUser, table))
            .toString();
    }
    // The same eight-digit text form the tests use for MMQRRQ and CZRQ00, so dates can be compared
    // as strings.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The order matters: dm() and db() are fetched once setUp() has succeeded, and the person
        // row is inserted before employee 1003 is pointed at it. Without that row the date update
        // in signOnAs() would match nothing and the policy tests would not control the creation
        // date.
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        run(QStringLiteral("insert into BM_BRXXB0 (BRID00, BRXM00, CZRQ00) values (990001, '孙明', '20180216')"));
        run(QStringLiteral("update BM_YGBM00 set BRID00 = 990001 where YGBH00 = 1003"));
        QV_VERIFY_OK(m_fx.signOn(m_fx.employee(QStringLiteral("1003"))));
    }

    void init()
    {
        // Qt Test calls init() before each data row as well as before each plain test, so these
        // defaults hold everywhere: policy on from 20180216, second password off, no expiry, no
        // forced renewal. A test that needs something else sets it after this point, and need not
        // restore these settings itself.
        m_fx.initTest();
        LoginMode = QStringLiteral("0");
        setParameter(QStringLiteral("XT_SFKQMMQDYZ"), QStringLiteral("Y|20180216"));
        setParameter(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N"));
        setParameter(QStringLiteral("DLXTMMXQ"), QStringLiteral("0"));
        setPasswordRenewalRequired(false);
    }

    void strengthDisplay_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("visible");
        // For the two hidden rows the word is not compared; only the visibility counts. Blanks
        // alone are treated like an empty field.
        QTest::newRow("empty") << "" << "弱" << false;
        QTest::newRow("blanks") << "   " << "弱" << false;
        // Mixing classes is not enough at this length: four characters from three classes still
        // rate 弱, while six characters from three classes in the last row rate 强.
        QTest::newRow("four, three classes") << "a1!b" << "弱" << true;
        QTest::newRow("letters only") << "abcdefgh" << "弱" << true;
        QTest::newRow("two classes") << "abc123" << "中" << true;
        QTest::newRow("three classes") << " abc12! " << "强" << true;
    }
    void strengthDisplay()
    {
        QFETCH(QString, password);
        QFETCH(QString, word);
        QFETCH(bool, visible);
        TfrmChangePasswd dialog(nullptr, m_dm);
        // QLineEdit signals a text change only when the text really differs. The field starts
        // empty, so setting "" directly would trigger nothing; going through "x" first makes the
        // handler run in the empty row too.
        setField(dialog, "edtNewPasswd", QStringLiteral("x"));
        setField(dialog, "edtNewPasswd", password);
        QCOMPARE(dialog.strengthVisible(), visible);
        if (visible)
            QCOMPARE(dialog.strengthWord(), word);
        // isHidden() reports the label's own state. isVisible() would be false in every row,
        // because the dialog itself is never shown.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblMM"))->isHidden(), !visible);
    }

    // The policy binds accounts created on or after its date; the refusals leave everything as it was.
    void changeLoginPassword_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("refusal");  // empty: changed
        // Eight characters is the shortest length the policy accepts, so this row also pins the
        // lower bound.
        QTest::newRow("strong") << "Y|20180216" << "20180216" << "Old.1" << "Ab1!defg" << "Ab1!defg" << "";
        QTest::newRow("spaces trimmed") << "Y|20180216" << "20180216" << " Old.1 " << " Ab1!defg" << "Ab1!defg " << "";
        // Long enough but all of one class, so only the strength rule can refuse it.
        QTest::newRow("eight letters") << "Y|20180216" << "20180216" << "Old.1" << "abcdefgh" << "abcdefgh" << kTooWeak;
        // The strength display rates this password 弱 as well, yet the expected message is the one
        // about length: of the two refusals, length is reported.
        QTest::newRow("four, three classes") << "Y|20180216" << "20180216" << "Old.1" << "a1!b" << "a1!b" << kTooShort;
        // One day before the policy date. 1234 would fail on length and on strength, so its
        // acceptance shows that the policy was not applied at all.
        QTest::newRow("created before the date") << "Y|20180216" << "20180215" << "Old.1" << "1234" << "1234" << "";
        QTest::newRow("policy off") << "N|20180216" << "20180216" << "Old.1" << "1234" << "1234" << "";
        QTest::newRow("wrong old password") << "Y|20180216" << "20180216" << "Old.2" << "Ab1!defg" << "Ab1!defg"
                                            << QStringLiteral("旧密码输入有误，修改失败！");
        // Both entries satisfy the policy on their own, which leaves the mismatch as the only
        // reason to refuse.
        QTest::newRow("confirmation differs") << "Y|20180216" << "20180216" << "Old.1" << "Ab1!defg" << "Ab1!defgh" << kMismatch;
    }
    void changeLoginPassword()
    {
        QFETCH(QString, policy);
        QFETCH(QString, created);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, again);
        QFETCH(QString, refusal);
        // Policy and account are in place before the dialog is constructed, so the result does not
        // depend on whether it reads them on opening or on the click.
        setParameter(QStringLiteral("XT_SFKQMMQDYZ"), policy);
        signOnAs(created, QStringLiteral("Old.1"));
        MessageRecorder messages;
        TfrmChangePasswd dialog(nullptr, m_dm);
        QCOMPARE(dialog.target(), TfrmChangePasswd::Target::LoginPassword);
        dialog.setOldPassword(oldPassword);
        setField(dialog, "edtNewPasswd", newPassword);
        setField(dialog, "edtAgainPasswd", again);
        const bool changed = dialog.btnYesClick();
        // Comparing the whole list also proves that exactly one message appeared, so a refusal is
        // not followed by a second one.
        QCOMPARE(messages.texts(), QStringList{refusal.isEmpty() ? kChanged : refusal});
        QCOMPARE(changed, refusal.isEmpty());
        // Rejected is 0, which is also the result of a dialog nobody has closed. In the refusal
        // rows this shows that the dialog was not accepted, not that it was closed.
        QCOMPARE(dialog.result(), refusal.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // In the rows that succeed, both entries are equal once trimmed, so either could supply
        // the expected password. The hash is taken over the trimmed text: " Ab1!defg" is stored as
        // the hash of "Ab1!defg".
        const QString expected = refusal.isEmpty() ? again.trimmed() : QStringLiteral("Old.1");
        QCOMPARE(committed(QStringLiteral("YHKL00")), PasswordHash(1003, expected));
        // signOnAs() cleared this column, so today's date can only come from the change itself,
        // and a refusal must leave it null.
        QCOMPARE(committed(QStringLiteral("MMQRRQ")), refusal.isEmpty() ? today() : QStringLiteral("<null>"));
        QCOMPARE(CurPassword, expected);
        QVERIFY(!m_dm->inTransaction());
    }

    // A user still on the old scheme (forced to change at sign-on) proves the old password
    // with its profile-coded copy.
    void oldSchemeUserChangesPassword()
    {
        // Passing an empty password leaves CurPassword empty, so typing 1234 cannot succeed by
        // matching the session's copy. The next statement then replaces the hash just written with
        // null, leaving DLMM00 as the stored form to check against.
        signOnAs(QStringLiteral("20180216"), QString());
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = null, DLMM00 = :o where YGBH00 = 1003"),
            {{QStringLiteral("o"), EncodeProfileText(QStringLiteral("1234"))}});
        MessageRecorder messages;
        TfrmChangePasswd dialog(nullptr, m_dm);
        dialog.setOldPassword(QStringLiteral("1234"));
        setField(dialog, "edtNewPasswd", QStringLiteral("Ab1!defg"));
        setField(dialog, "edtAgainPasswd", QStringLiteral("Ab1!defg"));
        QVERIFY(dialog.btnYesClick());
        QCOMPARE(committed(QStringLiteral("YHKL00")), PasswordHash(1003, QStringLiteral("Ab1!defg")));
    }

    void secondPasswordSkipsThePolicy()
    {
        // The account is created on the policy date with the policy on, so 12 would be refused as
        // a login password. That is what makes its acceptance below meaningful.
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        {
            // The inner block destroys this dialog before the parameter changes; the dialog built
            // afterwards is the one that must offer the second password.
            TfrmChangePasswd hidden(nullptr, m_dm);
            QVERIFY(hidden.findChild<QRadioButton *>(QStringLiteral("RBtnPWD2"))->isHidden());
        }
        setParameter(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("Y"));
        MessageRecorder messages;
        TfrmChangePasswd dialog(nullptr, m_dm);
        auto *second = dialog.findChild<QRadioButton *>(QStringLiteral("RBtnPWD2"));
        QVERIFY(!second->isHidden());
        // Checking the radio button is what switches target(), and with it the column that
        // btnYesClick() verifies and writes.
        second->setChecked(true);
        QCOMPARE(dialog.target(), TfrmChangePasswd::Target::SecondPassword);
        // Not set yet: the old second password is empty.
        setField(dialog, "edtNewPasswd", QStringLiteral("12"));
        setField(dialog, "edtAgainPasswd", QStringLiteral("12"));
        QVERIFY(dialog.btnYesClick());
        QCOMPARE(committed(QStringLiteral("YHKL01")), PasswordHash(1003, QStringLiteral("12")));
        // The login password must stay as it was, both in the table and in the session's
        // CurPassword.
        QCOMPARE(committed(QStringLiteral("YHKL00")), PasswordHash(1003, QStringLiteral("Old.1")));
        QCOMPARE(CurPassword, QStringLiteral("Old.1"));

        // The old password is again left blank, but the stored second password is now 12, so the
        // same input that worked the first time is refused.
        TfrmChangePasswd again(nullptr, m_dm);
        again.findChild<QRadioButton *>(QStringLiteral("RBtnPWD2"))->setChecked(true);
        setField(again, "edtNewPasswd", QStringLiteral("34"));
        setField(again, "edtAgainPasswd", QStringLiteral("34"));
        QVERIFY(!again.btnYesClick());
        QCOMPARE(messages.last().text, QStringLiteral("旧密码输入有误，修改失败！"));
    }

    // Login type "IC": the card PIN is changed on every card of the user, and the new PIN
    // admits him at the next card sign-on.
    void cardPinChangeWorksAtTheNextSignOn()
    {
        // Set before the dialog is constructed, since the button's caption and the initial target
        // are checked right after construction. init() puts the mode back for the next test.
        LoginMode = QStringLiteral("IC");
        CurUserId = QStringLiteral("1002");
        // The PIN starts in the profile-coded form and is expected as a PasswordHash after the
        // change, so this test also covers the move from one stored form to the other.
        run(QStringLiteral("update IC_YHXX00 set ICKMM0 = :p where YGBH00 = 1002"),
            {{QStringLiteral("p"), EncodeProfileText(QStringLiteral("1357"))}});
        MessageRecorder messages;
        TfrmChangePasswd dialog(nullptr, m_dm);
        QCOMPARE(dialog.findChild<QRadioButton *>(QStringLiteral("RBtnDLMM"))->text(), QStringLiteral("IC卡密码"));
        QCOMPARE(dialog.target(), TfrmChangePasswd::Target::CardPin);
        dialog.setOldPassword(QStringLiteral("1357"));
        setField(dialog, "edtNewPasswd", QStringLiteral("Pin.2468"));
        setField(dialog, "edtAgainPasswd", QStringLiteral("Pin.2468"));
        QVERIFY(dialog.btnYesClick());
        QCOMPARE(m_db->adminValue(QStringLiteral("select ICKMM0 from %1.IC_YHXX00 where YGBH00 = 1002")
                                      .arg(qvtest::cluster().schemaUser))
                     .toString(),
                 PasswordHash(1002, QStringLiteral("Pin.2468")));
        QCOMPARE(CurPassword, QStringLiteral("Pin.2468"));

        // Switches system B to card sign-on for the two calls below. Both results are kept in
        // variables and the setting is put back before anything is compared: a failing QCOMPARE
        // returns at once and would leave later tests signing on by card.
        run(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'B'"));
        const int newPin = CheckLogin(*m_dm, QStringLiteral("B"), QStringLiteral("QL002"), AppTitle, QStringLiteral("Pin.2468"));
        const int oldPin = CheckLogin(*m_dm, QStringLiteral("B"), QStringLiteral("QL002"), AppTitle, QStringLiteral("1357"));
        run(QStringLiteral("update XT_YYXT00 set DLFS00 = '0' where XTDM00 = 'B'"));
        QCOMPARE(newPin, 1002);
        QCOMPARE(oldPin, check_result::WrongPin);
    }

    // A failing write is reported without the server's detail lines, rolled back, and the
    // dialog stays open.
    void failedWriteIsRolledBack()
    {
        // Must come before the trigger is created, because signOnAs() updates BM_YGBM00 itself and
        // would be refused too.
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        const QString schema = qvtest::cluster().schemaUser;
        QString error;
        // The trigger refuses each update of the table and puts the new YHKL00 value into the
        // error's detail. The hash is thus certain to be in the server's error, which gives the
        // check on m.details below something to catch.
        QVERIFY2(m_db->adminExec(QStringLiteral("create function %1.t_refuse() returns trigger language plpgsql as "
                                                "$$begin raise exception 'refused' using detail = new.YHKL00; end$$;"
                                                "create trigger t_refuse before update on %1.BM_YGBM00 for each row "
                                                "execute function %1.t_refuse()")
                                     .arg(schema),
                                 &error),
                 qPrintable(error));
        MessageRecorder messages;
        TfrmChangePasswd dialog(nullptr, m_dm);
        dialog.setOldPassword(QStringLiteral("Old.1"));
        setField(dialog, "edtNewPasswd", QStringLiteral("Ab1!defg"));
        setField(dialog, "edtAgainPasswd", QStringLiteral("Ab1!defg"));
        const bool changed = dialog.btnYesClick();
        // Dropped before the first check on the outcome, since a failing check would return and
        // leave the table refusing updates for the tests that follow.
        m_db->adminExec(QStringLiteral("drop trigger t_refuse on %1.BM_YGBM00; drop function %1.t_refuse()").arg(schema));
        QVERIFY(!changed);
        QCOMPARE(messages.count(), 1);
        const RecordedMessage m = messages.last();
        QCOMPARE(m.kind, MessageKind::ErrorDialog);
        QCOMPARE(m.caption, QStringLiteral("提示"));
        QCOMPARE(m.text, QStringLiteral("修改密码失败！"));
        // The two checks belong together: the server's primary message must reach the details,
        // while its detail line with the password hash must not.
        QVERIFY(m.details.contains(QStringLiteral("refused")));
        QVERIFY(!m.details.contains(PasswordHash(1003, QStringLiteral("Ab1!defg"))));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!m_dm->inTransaction());
        // The session keeps the old password, so it still agrees with the stored one after the
        // failed write.
        QCOMPARE(CurPassword, QStringLiteral("Old.1"));
    }

    // The renewal page refuses what the change dialog refuses, and an empty password.
    void renewal_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("refusal");
        // The blanks around the second entry show that the two are compared after trimming.
        QTest::newRow("strong") << "Ab1!defg" << " Ab1!defg " << "";
        QTest::newRow("empty") << "" << "" << QStringLiteral("新密码不能为空，修改失败！");
        QTest::newRow("eight letters") << "abcdefgh" << "abcdefgh" << kTooWeak;
        QTest::newRow("too short") << "a1!" << "a1!" << kTooShort;
        // The entries differ in the last letter only, and both would pass the policy.
        QTest::newRow("differs") << "Ab1!defg" << "Ab1!defh" << kMismatch;
    }
    void renewal()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, again);
        QFETCH(QString, refusal);
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        MessageRecorder messages;
        // Mode 1 is the same mode the expiry test expects from CheckPasswordExpiry(). Unlike the
        // change dialog, this one is given no old password in the tests.
        TFrmConfirmpasswd dialog(1, nullptr, m_dm);
        setField(dialog, "edtNewPasswd", newPassword);
        setField(dialog, "edtAgainPasswd", again);
        QCOMPARE(dialog.Button1Click(), refusal.isEmpty());
        QCOMPARE(messages.texts(), QStringList{refusal.isEmpty() ? kChanged : refusal});
        // The flag becomes 1 only through a successful change; the expiry tests see the same 1 and
        // 0 as the answer of CheckPasswordExpiry().
        QCOMPARE(dialog.resultFlag(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(committed(QStringLiteral("YHKL00")),
                 PasswordHash(1003, refusal.isEmpty() ? newPassword : QStringLiteral("Old.1")));
        QCOMPARE(committed(QStringLiteral("MMQRRQ")), refusal.isEmpty() ? today() : QStringLiteral("<null>"));
    }

    void leavingTheRenewalPageNeedsANewPassword()
    {
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        MessageRecorder messages;
        TFrmConfirmpasswd dialog(1, nullptr, m_dm);
        // Pressing the button without a renewal must leave a message and keep the flag at 0, so
        // the caller cannot take leaving for success.
        dialog.Button2Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先修改密码！")});
        QCOMPARE(messages.last().icon, QMessageBox::NoIcon);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.resultFlag(), 0);
    }

    // days 0: never; otherwise the dialog once the confirmation is `days` old or missing. The
    // driver leaves without renewing, so the answer tells whether the dialog came.
    void expiry_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("age");  // days since MMQRRQ; -1 none
        QTest::addColumn<bool>("asked");
        QTest::newRow("no expiry") << "0" << -1 << false;
        QTest::newRow("no value") << "" << -1 << false;
        // These two rows fix the boundary: with a limit of 30, an age of 29 days is still accepted
        // and an age of 30 already asks.
        QTest::newRow("29 of 30 days") << "30" << 29 << false;
        QTest::newRow("30 of 30 days") << "30" << 30 << true;
        QTest::newRow("never confirmed") << "30" << -1 << true;
    }
    void expiry()
    {
        QFETCH(QString, days);
        QFETCH(int, age);
        QFETCH(bool, asked);
        setParameter(QStringLiteral("DLXTMMXQ"), days);
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        // With age -1 nothing is written, and MMQRRQ stays null as signOnAs() left it.
        if (age >= 0)
            run(QStringLiteral("update BM_YGBM00 set MMQRRQ = :d where YGBH00 = 1003"),
                {{QStringLiteral("d"), QDate::currentDate().addDays(-age).toString(QStringLiteral("yyyyMMdd"))}});
        // Declared before the driver, so the counter outlives the lambda that holds a reference to
        // it.
        int shown = 0;
        DialogDriver driver([&shown](QDialog &dialog) {
            // The type is checked before the static_cast relies on it. Inside the lambda a failing
            // check returns from the lambda only, so the comparisons after the call still run.
            QVERIFY(qobject_cast<TFrmConfirmpasswd *>(&dialog));
            QCOMPARE(static_cast<TFrmConfirmpasswd &>(dialog).mode(), 1);
            ++shown;
            dialog.reject();
        });
        // The answer is 1 when nothing stands in the way of working on, and 0 when the dialog came
        // and was left without a renewal.
        QCOMPARE(CheckPasswordExpiry(), asked ? 0 : 1);
        QCOMPARE(shown, asked ? 1 : 0);
    }

    void unreadableExpirySettingsRaise_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("confirmed");
        // One row spoils each setting: trailing text after the number of days, then a date that is
        // not in the yyyymmdd form.
        QTest::newRow("days not a number") << "30天" << "";
        QTest::newRow("date not a date") << "30" << "2024-1-5";
    }
    void unreadableExpirySettingsRaise()
    {
        QFETCH(QString, days);
        QFETCH(QString, confirmed);
        setParameter(QStringLiteral("DLXTMMXQ"), days);
        signOnAs(QStringLiteral("20180216"), QStringLiteral("Old.1"));
        run(QStringLiteral("update BM_YGBM00 set MMQRRQ = :d where YGBH00 = 1003"), {{QStringLiteral("d"), confirmed}});
        // The exception must come before any dialog opens; a bad setting may neither ask for a new
        // password nor count as "not expired".
        DialogDriver driver([](QDialog &) { QFAIL("no dialog expected"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CheckPasswordExpiry());
    }

    // A user admitted with an empty old password is sent to set one at once, whatever the
    // expiry says; the password set then admits him by the new scheme.
    void emptyPasswordMustBeReplaced()
    {
        // With YHKL00 null the account is on the old scheme, and CheckLogin below admits it with
        // an empty password. init() has set the expiry to 0 days, so the dialog can come only from
        // the renewal flag that this sign-on raises.
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = null, DLMM00 = 'wkTRb3nGvoeLxu', MMQRRQ = null where YGBH00 = 1003"));
        // Puts the account under the policy, which is why the first attempt, 1234, is refused.
        run(QStringLiteral("update BM_BRXXB0 set CZRQ00 = '20180216' where BRID00 = 990001"));
        QCOMPARE(CheckLogin(*m_dm, QStringLiteral("B"), QStringLiteral("QL003"), AppTitle, QString()), 1003);
        QVERIFY(passwordRenewalRequired());
        // CheckLogin returns the user number, but the test sets the session's user itself before
        // CheckPasswordExpiry() runs.
        CurUserId = QStringLiteral("1003");
        MessageRecorder messages;
        QStringList attempts{QStringLiteral("1234"), QStringLiteral("Ab1!defg")};
        // Tries the passwords in order within one dialog: 1234 is refused as too short and the
        // loop goes on, then Ab1!defg is accepted and ends it. The message list below confirms
        // this order.
        DialogDriver driver([&attempts](QDialog &dialog) {
            auto &confirm = static_cast<TFrmConfirmpasswd &>(dialog);
            for (const QString &password : attempts) {
                setField(dialog, "edtNewPasswd", password);
                setField(dialog, "edtAgainPasswd", password);
                if (confirm.Button1Click())
                    break;
            }
        });
        QCOMPARE(CheckPasswordExpiry(), 1);
        QCOMPARE(messages.texts(), (QStringList{kTooShort, kChanged}));
        // A successful change also clears the flag; otherwise the next expiry check would ask
        // again.
        QVERIFY(!passwordRenewalRequired());
        // The empty password that admitted the user a moment ago must no longer work, even though
        // the account began on the old scheme.
        QCOMPARE(CheckLogin(*m_dm, QStringLiteral("B"), QStringLiteral("QL003"), AppTitle, QString()),
                 check_result::WrongPassword);
        QCOMPARE(CheckLogin(*m_dm, QStringLiteral("B"), QStringLiteral("QL003"), AppTitle, QStringLiteral("Ab1!defg")), 1003);
    }

    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase()
    {
        // init() clears the flag before each test, but nothing does so after the last one. It is
        // kept outside the database, so tearing down the fixture would not reset it.
        setPasswordRenewalRequired(false);
        m_fx.tearDown();
    }
};

// The .moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file; without it the meta-object code would be missing at link time.
QV_TEST(TestPasswordDialogs);
#include "tst_password_dialogs.moc"
