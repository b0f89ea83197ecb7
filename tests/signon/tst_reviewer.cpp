// Reviewer confirmation against the test database: who may confirm (password, login number,
// state, module right, group restriction), what the login mode of the system asks for, the card
// path, and that a refusal leaves nothing of a reviewer behind. The dialogs are driven through
// their handlers; messages go to the recorder.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "session/parameter_store.h"
#include "signon/reviewer.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// The two module codes share groups 00 and 01 and differ in the third, so the same login can pass
// one and fail the other: QL028 is accepted for kSalesRanking and refused for kFeePrint.
const QString kSalesRanking = QStringLiteral("ZH_YPXSPMSH");    // granted to groups 00, 01, 03
const QString kFeePrint = QStringLiteral("ZH_BRFYXXCXDY");      // granted to groups 00, 01, 04
// Reported by the replaced card reader whenever a read succeeds. The card rows share this number,
// so what tells them apart is the employee number given as holder.
const QString kReviewerCard = QStringLiteral("1100001000001002");

// These texts are compared in full, so a change of wording in the checked code fails the tests.
// kUnknown also answers for a reviewer who has left, and kWrong also for a missing card or an
// unknown login mode, not just for a mistyped password.
const QString kUnknown = QStringLiteral("对不起，用户名或密码错误!");
const QString kWrong = QStringLiteral("密码不对!");
const QString kNoRight = QStringLiteral("对不起，您没有权限!");
const QString kOwnLogin = QStringLiteral("对不起，审核人不允许为当前登陆用户!");

// Looks the edit up by its object name and gives null when the dialog has no such child. The
// driver relies on that null for EdtBZ, which the plain dialog lacks; the other callers
// dereference the result at once, so the names they pass must exist.
QLineEdit *field(TfrmYF_UserCheck &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Plays the reviewer while it lives: fills what the dialog lets him fill, then confirms or
// cancels, and keeps what the dialog showed.
class Reviewing {
public:
    // Nothing is typed here: the constructor only installs the driver, which runs when the code
    // under test opens a dialog. If no dialog is opened, asked stays 0 and the recorded fields
    // keep their defaults.
    Reviewing(const QString &user, const QString &password, const QString &remark = {}, bool confirm = true)
    {
        // The texts are captured by value because the arguments may be temporaries, such as the
        // result of typed(), that are gone when the dialog opens. The results go through this, so
        // the object must outlive the installed driver.
        m_previous = setReviewerDialogDriver([=, this](TfrmYF_UserCheck &d) {
            ++asked;
            title = d.windowTitle();
            label = d.reviewerLabel();
            // The cast gives null for the plain dialog, so remarkLabel is filled only when the
            // variant with a remark was opened.
            if (auto *withRemark = qobject_cast<TfrmYF_UserCheck1 *>(&d))
                remarkLabel = withRemark->remarkLabel();
            QLineEdit *userEdit = field(d, "EdtUser");
            QLineEdit *passwordEdit = field(d, "EdtPasswd");
            // The state is read before anything is typed; read later, userShown would hold the
            // driver's own input instead of what the dialog had filled in.
            userShown = userEdit->text();
            userReadOnly = userEdit->isReadOnly();
            passwordEnabled = passwordEdit->isEnabled();
            // setText() works on a read-only edit too, so the driver has to respect the flag
            // itself. Without this test the card rows would replace the holder's QL002 with the
            // QL028 they pass in, which no real user could do.
            if (!userReadOnly)
                userEdit->setText(user);
            // A disabled edit also accepts setText(), so the password is withheld here when the
            // dialog does not ask for one.
            if (passwordEnabled)
                passwordEdit->setText(password);
            if (QLineEdit *remarkEdit = field(d, "EdtBZ"))
                remarkEdit->setText(remark);
            // The button handlers are called directly, so no click events are needed and the
            // outcome does not depend on window focus.
            if (confirm)
                d.BtnConfirmClick();
            else
                d.BtnCancelClick();
        });
    }
    // Puts back the driver that was active before, so a later test does not reach a lambda whose
    // object is gone.
    ~Reviewing() { setReviewerDialogDriver(std::move(m_previous)); }
    // The installed lambda points to this very object, and a copy would restore the previous
    // driver a second time.
    Reviewing(const Reviewing &) = delete;
    Reviewing &operator=(const Reviewing &) = delete;

    int asked = 0;
    QString title, label, remarkLabel, userShown;
    bool userReadOnly = false;
    bool passwordEnabled = false;

private:
    // Holds what setReviewerDialogDriver() returned on installation, until the destructor hands it
    // back.
    ReviewerDialogDriver m_previous;
};

// A card in the reader while it lives; holder -1: the read fails.
class CardInReader {
public:
    // Installs a reader that answers at once with the given card and holder. The lambda copies
    // both values and does not refer to this object.
    CardInReader(const QString &card, int holder)
        : m_previous(setReviewerCardReader([=](QString &cardNumber, int &employeeNumber) {
              // A failed read gives an empty card number, the employee number -1 and false. Holder
              // 0 counts as a successful read, because 0 is a valid employee number.
              cardNumber = holder < 0 ? QString() : card;
              employeeNumber = holder;
              return holder >= 0;
          }))
    {
    }
    // Restores the earlier reader; as with the dialog driver, this happens even when a failed
    // check leaves the test function early.
    ~CardInReader() { setReviewerCardReader(std::move(m_previous)); }
    CardInReader(const CardInReader &) = delete;
    CardInReader &operator=(const CardInReader &) = delete;

private:
    ReviewerCardReader m_previous;
};

}  // namespace

// Each data row runs between init() and cleanup(). Because the helpers commit their changes,
// init() has to write the starting state again before every row; a test that changes further rows
// or globals needs a matching reset there.
class TestReviewer : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Points into m_fx and is not owned here; it is set after setUp() has succeeded and must not
    // be used after tearDown().
    TfrmDB *m_dm = nullptr;
    // The password of the test users, filled in initTestCase(). Data rows write "*" for it, and
    // typed() puts it in.
    QString m_password;

    // Executes one change and commits it, so the change outlasts the test that made it. Values go
    // in as named parameters and need no quoting.
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    // Sets the login mode and the scheme flag of system B together, so a caller has to give both
    // even when it varies one. The old-scheme test passes flag "0", the other callers "1".
    void setSystem(const QString &mode, const QString &flag)
    {
        run(QStringLiteral("update XT_YYXT00 set DLFS00 = :m, MMXSF0 = :f where XTDM00 = 'B'"),
            {{QStringLiteral("m"), mode}, {QStringLiteral("f"), flag}});
    }
    // The reload comes after the commit, so what it reads includes the new row. The hospital
    // defaults to a null text, for a parameter that is not tied to one hospital.
    void addParameter(const QString &name, const QString &value, const QString &hospital = {})
    {
        run(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00) values (:n, :v, 'B', :h)"),
            {{QStringLiteral("n"), name}, {QStringLiteral("v"), value}, {QStringLiteral("h"), hospital}});
        ReloadSysParameter();
    }
    // Reads one value through the administrator's access instead of the data module. The statement
    // must name its table with %1, which is replaced by the schema owner.
    QString committed(const QString &sql) const
    {
        return m_fx.db().adminValue(sql.arg(qvtest::cluster().schemaUser)).toString();
    }
    // Turns the "*" of a data row into the demo password and passes other text on unchanged, the
    // empty text included. A literal "*" can therefore not be tried as a password.
    QString typed(const QString &password) const { return password == u"*" ? m_password : password; }

private Q_SLOTS:
    // The order matters: the data module is fetched after setUp(), and the sign-on comes before
    // the tests because the refusal of one's own login needs a current user.
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        QV_VERIFY_OK(m_fx.signOn());
        m_password = qvtest::cluster().userPassword;
        // Adds an employee numbered 0, so that the tests can tell a valid id 0 from the refusal
        // value -1; this is why they compare with id >= 0. The number goes into PasswordHash()
        // together with the password and must match YGBH00.
        run(QStringLiteral("insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
                           " values (0, 'ADMIN0', '系统管理员', 101, '1', :h)"),
            {{QStringLiteral("h"), PasswordHash(0, m_password)}});
    }

    void cleanupTestCase() { m_fx.tearDown(); }

    // Builds the common starting state: mode "0", flag "1", the review switch on, no restriction
    // on the sales ranking, and employee 1003 with a hashed password.
    void init()
    {
        m_fx.initTest();
        setSystem(QStringLiteral("0"), QStringLiteral("1"));
        // Removes what addParameter() may have committed in an earlier row: the restriction on the
        // sales ranking and any hospital's own switch. The general switch row, whose YYID00 is
        // null, stays and is set back to 'Y' next.
        run(QStringLiteral("delete from XT_XTCS00 where NAME00 = :m or (NAME00 = 'ZH_YPXHPMSFXYSH' and YYID00 is not null)"),
            {{QStringLiteral("m"), kSalesRanking}});
        run(QStringLiteral("update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'ZH_YPXHPMSFXYSH'"));
        // The old-scheme test clears this hash and stores an old password instead; both columns
        // are put back so that a later row finds 1003 in the starting form.
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = :h, DLMM00 = null where YGBH00 = 1003"),
            {{QStringLiteral("h"), PasswordHash(1003, m_password)}});
        // One reload after both parameter statements; placed earlier, it could leave a removed
        // restriction or an old switch value in force.
        ReloadSysParameter();
        // These globals outlive a test. A LoginMode of "IC" left by cardPath() would send the
        // typed rows to the card reader, and a leftover "Y" would make the later check of
        // ReviewerConfirmed prove nothing.
        LoginMode = QStringLiteral("0");
        ReviewerConfirmed = QStringLiteral("N");
    }
    void cleanup() { m_fx.cleanupTest(); }

    // A refused row expects the id -1 and an empty name along with its message; an accepted row
    // expects no message.
    void typedReviewer_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");  // "*": the demo password
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("id");            // -1: refused
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("leadership") << "QL002" << "*" << kSalesRanking << 1002 << "钱丽华" << "";
        // The login is trimmed and compared without regard to case: " ql028 " finds employee 1028.
        QTest::newRow("lower case, blanks") << " ql028 " << "*" << kSalesRanking << 1028 << "金鹏" << "";
        // Employee 0 is accepted for the fee print here, but the next row refuses him for a module
        // code that does not exist, so his number alone does not pass the right check.
        QTest::newRow("employee 0, any module") << "admin0" << "*" << kFeePrint << 0 << "系统管理员" << "";
        QTest::newRow("employee 0, no such module") << "ADMIN0" << "*" << "ZH_NOSUCH" << -1 << "" << kNoRight;
        QTest::newRow("wrong password") << "QL002" << "demo.2026" << kSalesRanking << -1 << "" << kWrong;
        QTest::newRow("empty password") << "QL002" << "" << kSalesRanking << -1 << "" << kWrong;
        QTest::newRow("unknown login") << "QL999" << "*" << kSalesRanking << -1 << "" << kUnknown;
        // The quote must be taken as part of the login. If it were pasted into the statement, the
        // condition '1'='1' could match an employee and the answer would no longer be kUnknown.
        QTest::newRow("quote in login") << "QL002' or '1'='1" << "*" << kSalesRanking << -1 << "" << kUnknown;
        QTest::newRow("left the hospital") << "QL038" << "*" << kSalesRanking << -1 << "" << kUnknown;
        // Refused with kWrong although the demo password is typed, whereas the reviewer who has
        // left, QL038, gets kUnknown.
        QTest::newRow("not yet allowed") << "QL040" << "*" << kSalesRanking << -1 << "" << kWrong;
        QTest::newRow("own login number") << "ql001" << "*" << kSalesRanking << -1 << "" << kOwnLogin;
        QTest::newRow("no right") << "QL004" << "*" << kSalesRanking << -1 << "" << kNoRight;
        // The same login and password pass for the sales ranking above, so the refusal comes from
        // the module alone.
        QTest::newRow("right of another group") << "QL028" << "*" << kFeePrint << -1 << "" << kNoRight;
    }
    // The recorder and the driver must exist before CheckReviewer() is called, since it opens the
    // dialog and reports its messages inside that call.
    void typedReviewer()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, module);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        MessageRecorder messages;
        Reviewing reviewer(login, typed(password));
        // The outputs start with values no row expects, so a refusal that left them untouched
        // would fail: 77 has to become -1 and the old name has to become empty.
        int outId = 77;
        QString outName = QStringLiteral("旧审核人");
        QCOMPARE(CheckReviewer(QStringLiteral("身份验证"), QStringLiteral("审核人"), module, outId, outName), id >= 0);
        QCOMPARE(outId, id);
        QCOMPARE(outName, name);
        QCOMPARE(reviewer.asked, 1);
        QCOMPARE(reviewer.title, QStringLiteral("身份验证"));
        QCOMPARE(reviewer.label, QStringLiteral("审核人"));
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(messages.last().icon, QMessageBox::Warning);
        // "Y" is expected in the refused rows too: the flag tells that the dialog was confirmed,
        // not that the reviewer was accepted.
        QCOMPARE(ReviewerConfirmed, QStringLiteral("Y"));
    }

    // The reviewer proves his password whatever the system's login mode; in the card-with-PIN
    // mode the secret is the PIN of his valid card.
    void secretFollowsTheSystemsLoginMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("id");
        // Mode "2" lets a card alone sign on, but a reviewer who types his login still has to give
        // his password.
        QTest::newRow("card alone, wrong password") << "2" << "QL002" << "wrong" << -1;
        QTest::newRow("card alone, empty password") << "2" << "QL002" << "" << -1;
        QTest::newRow("card alone, right password") << "2" << "QL002" << "*" << 1002;
        QTest::newRow("Z, wrong password") << "Z" << "QL002" << "wrong" << -1;
        QTest::newRow("Z, right password") << "Z" << "QL002" << "*" << 1002;
        QTest::newRow("PIN, right PIN") << "1" << "QL002" << "*" << 1002;
        QTest::newRow("PIN, wrong PIN") << "1" << "QL002" << "wrong" << -1;
        // QL028 passes with this password in mode "0"; here the missing card refuses him although
        // he typed the same text.
        QTest::newRow("PIN, no valid card") << "1" << "QL028" << "*" << -1;
        // A mode the check does not know refuses even the right password instead of falling back
        // to a password check.
        QTest::newRow("unknown mode") << "7" << "QL002" << "*" << -1;
    }
    void secretFollowsTheSystemsLoginMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, id);
        setSystem(mode, QStringLiteral("1"));
        MessageRecorder messages;
        Reviewing reviewer(login, typed(password));
        int outId = 77;
        QString outName;
        QCOMPARE(CheckReviewerAlways(QStringLiteral("身份验证"), QStringLiteral("审核人"), kSalesRanking, outId, outName),
                 id >= 0);
        QCOMPARE(outId, id);
        // The four kinds of refusal in the rows, wrong or empty secret, no valid card and unknown
        // mode, share one text, so the message does not reveal which applied.
        QCOMPARE(messages.texts(), id >= 0 ? QStringList() : QStringList{kWrong});
    }

    // An old-scheme reviewer is checked by his profile-coded password, and neither his stored
    // form nor the system's scheme flag is written; nothing is shown. An empty old password
    // proves nothing.
    void oldSchemeReviewerIsOnlyRead_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("id");
        // The blanks around the typed password are dropped before the comparison, so " Old.pass1 "
        // matches the stored "Old.pass1".
        QTest::newRow("old password") << EncodeProfileText(QStringLiteral("Old.pass1")) << " Old.pass1 " << 1003;
        QTest::newRow("another password") << EncodeProfileText(QStringLiteral("Old.pass1")) << "Old.pass2" << -1;
        QTest::newRow("empty old password") << "wkTRb3nGvoeLxu" << "" << -1;
    }
    void oldSchemeReviewerIsOnlyRead()
    {
        QFETCH(QString, old);
        QFETCH(QString, password);
        QFETCH(int, id);
        // The flag and the employee's columns are changed together: the flag puts the system in
        // the old scheme, and the cleared YHKL00 leaves DLMM00 as the sole stored password.
        setSystem(QStringLiteral("0"), QStringLiteral("0"));
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = null, DLMM00 = :o where YGBH00 = 1003"),
            {{QStringLiteral("o"), old}});
        MessageRecorder messages;
        Reviewing reviewer(QStringLiteral("QL003"), password);
        int outId = 77;
        QString outName;
        QCOMPARE(CheckReviewerAlways(QStringLiteral("身份验证"), QStringLiteral("审核人"), kFeePrint, outId, outName),
                 id >= 0);
        QCOMPARE(outId, id);
        QCOMPARE(messages.texts(), id >= 0 ? QStringList() : QStringList{kWrong});
        // run() has committed the setup, so an open transaction at this point could only come from
        // the check itself.
        QVERIFY(!m_dm->inTransaction());
        // coalesce() makes a null visible as text. Without it a null and an empty value would both
        // reach the comparison as an empty string.
        QCOMPARE(committed(QStringLiteral("select coalesce(YHKL00, '<null>') from %1.BM_YGBM00 where YGBH00 = 1003")),
                 QStringLiteral("<null>"));
        QCOMPARE(committed(QStringLiteral("select coalesce(MMXSF0, '<null>') from %1.XT_YYXT00 where XTDM00 = 'B'")),
                 QStringLiteral("0"));
    }

    void switchAndGroupRestriction_data()
    {
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("setting");  // "off", "off elsewhere", "group 00", "" none
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("id");
        // Switched off, the check succeeds without opening a dialog and names nobody: the result
        // is true, the id -1 and the name empty. A caller must not take true as proof that a
        // reviewer was recorded.
        QTest::newRow("switched off") << false << "off" << "QL002" << false << true << -1;
        QTest::newRow("switched off, always asks") << true << "off" << "QL002" << true << true << 1002;
        // An "N" stored for hospital 100002 does not switch the review off for the hospital signed
        // on here.
        QTest::newRow("off for another hospital") << false << "off elsewhere" << "QL002" << true << true << 1002;
        // Group 00 is meant by the value "S" under the module's own code. QL028 has the right to
        // this module, so the restriction is what refuses him.
        QTest::newRow("group 00 only, other group") << false << "group 00" << "QL028" << true << false << -1;
        QTest::newRow("group 00 only, group 00") << false << "group 00" << "QL005" << true << true << 1005;
        // CheckReviewerAlways() passes over the group restriction as well as the switch, so QL028
        // is accepted here.
        QTest::newRow("group 00 only, always") << true << "group 00" << "QL028" << true << true << 1028;
    }
    void switchAndGroupRestriction()
    {
        QFETCH(bool, always);
        QFETCH(QString, setting);
        QFETCH(QString, login);
        QFETCH(bool, asked);
        QFETCH(bool, ok);
        QFETCH(int, id);
        // Each change is followed by a reload, directly or inside addParameter(). The empty
        // setting keeps the state from init().
        if (setting == u"off") {
            run(QStringLiteral("update XT_XTCS00 set VALUE0 = 'N' where NAME00 = 'ZH_YPXHPMSFXYSH'"));
            ReloadSysParameter();
        } else if (setting == u"off elsewhere") {
            addParameter(QStringLiteral("ZH_YPXHPMSFXYSH"), QStringLiteral("N"), QStringLiteral("100002"));
        } else if (setting == u"group 00") {
            addParameter(kSalesRanking, QStringLiteral("S"));
        }
        MessageRecorder messages;
        Reviewing reviewer(login, m_password);
        int outId = 77;
        QString outName = QStringLiteral("旧审核人");
        const bool result = always ? CheckReviewerAlways(QStringLiteral("身份验证"), QStringLiteral("审核人"), kSalesRanking,
                                                         outId, outName)
                                   : CheckReviewer(QStringLiteral("身份验证"), QStringLiteral("审核人"), kSalesRanking,
                                                   outId, outName);
        QCOMPARE(result, ok);
        QCOMPARE(outId, id);
        QCOMPARE(reviewer.asked, asked ? 1 : 0);
        // The name is empty exactly when no reviewer is returned, which includes the switched-off
        // row where the result is true.
        QCOMPARE(outName.isEmpty(), id < 0);
        QCOMPARE(messages.texts(), ok ? QStringList() : QStringList{kNoRight});
    }

    void remarkAndDepartment_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << "QL002" << "*" << "  夜间复核 " << true << 1002 << "";
        // The remark is asked before anybody is looked up.
        QTest::newRow("empty remark") << "QL999" << "*" << "   " << true << -1 << "使用事由不能为空!";
        QTest::newRow("wrong password") << "QL002" << "wrong" << "夜间复核" << true << -1 << kWrong;
        // The login, password and remark would all pass, so the refusal comes from the cancel
        // alone, and no message is shown for it.
        QTest::newRow("cancelled") << "QL002" << "*" << "夜间复核" << false << -1 << "";
    }
    void remarkAndDepartment()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, remark);
        QFETCH(bool, confirm);
        QFETCH(int, id);
        QFETCH(QString, message);
        MessageRecorder messages;
        Reviewing reviewer(login, typed(password), remark, confirm);
        int outId = 77, outDept = 55;
        QString outName = QStringLiteral("旧审核人"), outRemark = QStringLiteral("旧事由");
        QCOMPARE(CheckReviewerWithDept(QStringLiteral("身份验证"), QStringLiteral("审核人"), kFeePrint,
                                       QStringLiteral("使用事由"), outId, outName, outDept, outRemark),
                 id >= 0);
        QCOMPARE(reviewer.remarkLabel, QStringLiteral("使用事由"));
        QCOMPARE(outId, id);
        QCOMPARE(outName, id >= 0 ? QStringLiteral("钱丽华") : QString());
        // The department is the reviewer's own, 101 for QL002, and -1 on a refusal; the starting
        // 55 shows that it is overwritten in both cases.
        QCOMPARE(outDept, id >= 0 ? 101 : -1);
        // The remark comes back trimmed: "  夜间复核 " is returned as "夜间复核". After a refusal it is
        // emptied, even if it had been typed correctly.
        QCOMPARE(outRemark, id >= 0 ? QStringLiteral("夜间复核") : QString());
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The flag follows the button. The empty remark and the wrong password end in "Y" although
        // both are refused; cancelling ends in "N".
        QCOMPARE(ReviewerConfirmed, confirm ? QStringLiteral("Y") : QStringLiteral("N"));
    }

    // Login type "IC": the reviewer's card is read; the dialog asks only what the card cannot
    // prove (the PIN in the card-with-PIN mode) and the remark, with the holder filled in.
    void cardPath_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withRemark");
        QTest::addColumn<int>("holder");     // -1: the card cannot be read
        QTest::addColumn<QString>("pin");    // "*": the demo password
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("card alone") << "2" << false << 1002 << "" << 0 << 1002 << "";
        // A failed read is refused without a message from the check, unlike an unknown holder, who
        // gets kUnknown.
        QTest::newRow("unreadable card") << "2" << false << -1 << "" << 0 << -1 << "";
        QTest::newRow("unknown holder") << "2" << false << 9999 << "" << 0 << -1 << kUnknown;
        QTest::newRow("own card") << "2" << false << 1001 << "" << 0 << -1 << kOwnLogin;
        QTest::newRow("PIN mode, right PIN") << "1" << false << 1002 << "*" << 1 << 1002 << "";
        QTest::newRow("PIN mode, wrong PIN") << "1" << false << 1002 << "wrong" << 1 << -1 << kWrong;
        QTest::newRow("PIN mode, empty PIN") << "1" << false << 1002 << "" << 1 << -1 << kWrong;
        // In mode "2" the card proves the holder, so the dialog opens for the remark alone and the
        // empty PIN does no harm.
        QTest::newRow("remark asked") << "2" << true << 1002 << "" << 1 << 1002 << "";
        QTest::newRow("PIN and remark") << "1" << true << 1002 << "*" << 1 << 1002 << "";
    }
    void cardPath()
    {
        QFETCH(QString, mode);
        QFETCH(bool, withRemark);
        QFETCH(int, holder);
        QFETCH(QString, pin);
        QFETCH(int, asked);
        QFETCH(int, id);
        QFETCH(QString, message);
        // The two settings are separate: the mode in the system row decides whether a PIN is
        // needed, while LoginMode "IC" makes the check read a card at all.
        setSystem(mode, QStringLiteral("1"));
        LoginMode = QStringLiteral("IC");
        CardInReader card(kReviewerCard, holder);
        MessageRecorder messages;
        // The login offered here differs from the card's holder on purpose. If the dialog let it
        // in, the result would be employee 1028 and not 1002.
        Reviewing reviewer(QStringLiteral("QL028"), typed(pin), QStringLiteral("复核"));
        int outId = 77, outDept = 55;
        QString outName = QStringLiteral("旧审核人"), outRemark = QStringLiteral("旧事由");
        const bool ok = withRemark ? CheckReviewerWithDept(QStringLiteral("身份验证"), QStringLiteral("审核人"), kSalesRanking,
                                                           QStringLiteral("使用事由"), outId, outName, outDept, outRemark)
                                   : CheckReviewerAlways(QStringLiteral("身份验证"), QStringLiteral("审核人"), kSalesRanking,
                                                         outId, outName);
        QCOMPARE(ok, id >= 0);
        QCOMPARE(outId, id);
        QCOMPARE(outName, id >= 0 ? QStringLiteral("钱丽华") : QString());
        QCOMPARE(reviewer.asked, asked);
        // Without a dialog the recorded fields hold just their defaults, so they are compared only
        // in rows that expect one.
        if (asked) {
            QCOMPARE(reviewer.userShown, QStringLiteral("QL002"));
            QVERIFY(reviewer.userReadOnly);
            QCOMPARE(reviewer.passwordEnabled, mode == u"1");
        }
        // The check without a remark does not receive outRemark, which then still holds its
        // starting text.
        if (withRemark)
            QCOMPARE(outRemark, id >= 0 ? QStringLiteral("复核") : QString());
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Works on the dialogs directly, without a driver and without showing them. focusWidget()
    // suffices for the focus checks because it also reports the chosen child of a window that is
    // not active.
    void dialogs()
    {
        TfrmYF_UserCheck plain;
        QCOMPARE(plain.size(), QSize(245, 132));
        QCOMPARE(field(plain, "EdtPasswd")->echoMode(), QLineEdit::Password);
        QCOMPARE(plain.findChild<QLabel *>(QStringLiteral("LbUser"))->text(), QStringLiteral("审核人"));
        field(plain, "EdtUser")->setText(QStringLiteral("QL002"));
        field(plain, "EdtPasswd")->setText(QStringLiteral("secret"));
        // Activation must clear both the login and the password, so that a reopened dialog does
        // not offer the previous reviewer's entries.
        plain.FormActivate();
        QVERIFY(field(plain, "EdtUser")->text().isEmpty());
        QVERIFY(field(plain, "EdtPasswd")->text().isEmpty());
        // The key handlers return true when they have used the key. Return in the user field moves
        // on to the password and does not confirm yet.
        QVERIFY(plain.EdtUserKeyDown(Qt::Key_Return));
        QCOMPARE(plain.focusWidget(), field(plain, "EdtPasswd"));
        QVERIFY(!plain.EdtPasswdKeyDown(Qt::Key_A));
        // The password is the last field of the plain dialog, so Enter confirms there, while an
        // ordinary key such as A is left to the edit.
        QVERIFY(plain.EdtPasswdKeyDown(Qt::Key_Enter));
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        QCOMPARE(ReviewerConfirmed, QStringLiteral("Y"));
        // Cancelling after the confirmation takes the flag back to "N", which the second dialog
        // below relies on as its starting value.
        plain.BtnCancelClick();
        QCOMPARE(ReviewerConfirmed, QStringLiteral("N"));

        TfrmYF_UserCheck1 withRemark;
        QCOMPARE(withRemark.size(), QSize(245, 153));
        QCOMPARE(withRemark.remarkLabel(), QStringLiteral("备    注"));
        field(withRemark, "EdtBZ")->setText(QStringLiteral("夜间复核"));
        // Activation keeps the remark, unlike the login and the password in the plain dialog.
        withRemark.FormActivate();
        QCOMPARE(withRemark.remarkText(), QStringLiteral("夜间复核"));
        // With a remark field following, Return in the password moves the focus instead of
        // confirming, so the flag is still "N"; Return in the remark then confirms.
        QVERIFY(withRemark.EdtPasswdKeyDown(Qt::Key_Return));
        QCOMPARE(withRemark.focusWidget(), field(withRemark, "EdtBZ"));
        QCOMPARE(ReviewerConfirmed, QStringLiteral("N"));
        QVERIFY(withRemark.EdtBZKeyDown(Qt::Key_Return));
        QCOMPARE(ReviewerConfirmed, QStringLiteral("Y"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file;
// without it the meta-object code for the slots would be missing.
QV_TEST(TestReviewer);
#include "tst_reviewer.moc"
