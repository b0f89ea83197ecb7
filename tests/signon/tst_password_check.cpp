// The user and password check against the test database: each login mode and both password
// schemes, the scheme upgrade and what it writes, and the answers for unknown users, wrong
// passwords and the probe.
#include <QTemporaryDir>
#include <QTest>

#include "session/credential_codecs.h"
#include "data/data_module.h"
#include "signon/db_connection.h"
#include "signon/password_check.h"
#include "session/sign_on_state.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// The cards of employees 1001 and 1002 in the test data. Employee 1003 has none, which
// employeeWithoutCard() relies on.
const QString kCard1001 = QStringLiteral("1100001000001001");
const QString kCard1002 = QStringLiteral("1100001000001002");

}  // namespace

// CheckLogin() is called directly on an open connection, and each test first sets the rows it
// reads: the system's mode and scheme flag, the employee's two password columns, and the card. The
// answer is then compared together with what another session finds in the table, so that a check
// which ought to write nothing, or to commit what it writes, is held to it.
class TestPasswordCheck : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Borrowed from the fixture and valid from initTestCase() until the fixture is torn down.
    TfrmDB *m_dm = nullptr;
    qvtest::TestDatabase *m_db = nullptr;
    QString m_password;

    // The commit makes the prepared rows visible to the admin session and leaves no transaction
    // open before the check under test.
    void run(const QString &sql, const SqlParams &params = {})
    {
        m_dm->execute(sql, params);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }
    // DLFS00 is the login mode and MMXSF0 the switch for the new password scheme, both for system
    // B. A null flag is stored as NULL, a case of its own in the tests.
    void setSystem(const QString &mode, const QVariant &flag)
    {
        run(QStringLiteral("update XT_YYXT00 set DLFS00 = :m, MMXSF0 = :f where XTDM00 = 'B'"),
            {{QStringLiteral("m"), mode}, {QStringLiteral("f"), flag}});
    }
    // YHKL00 holds the form of the new scheme and DLMM00 the profile-coded copy of the old one.
    // NULL in the first means that the employee has not been upgraded yet.
    void setPasswords(int id, const QVariant &stored, const QVariant &old)
    {
        run(QStringLiteral("update BM_YGBM00 set YHKL00 = :s, DLMM00 = :o where YGBH00 = :id"),
            {{QStringLiteral("s"), stored}, {QStringLiteral("o"), old}, {QStringLiteral("id"), id}});
    }
    // State "1" is a card in use and "2" a suspended one. The PIN may be profile-coded text, a
    // hash as in YHKL00, or NULL.
    void setCard(const QString &card, const QString &state, const QVariant &pin)
    {
        run(QStringLiteral("update IC_YHXX00 set ZT0000 = :z, ICKMM0 = :p where ICKH00 = :c"),
            {{QStringLiteral("z"), state}, {QStringLiteral("p"), pin}, {QStringLiteral("c"), card}});
    }
    // What another session sees: only committed rows.
    QString committedStored(int id) const
    {
        // NULL comes back as the text <null>, which keeps it apart from an empty string; the tests
        // use it to show that nothing was written.
        return m_db->adminValue(QStringLiteral("select coalesce(YHKL00, '<null>') from %1.BM_YGBM00 where YGBH00 = %2")
                                    .arg(qvtest::cluster().schemaUser)
                                    .arg(id))
            .toString();
    }
    QString committedFlag() const
    {
        return m_db->adminValue(QStringLiteral("select coalesce(MMXSF0, '<null>') from %1.XT_YYXT00 where XTDM00 = 'B'")
                                    .arg(qvtest::cluster().schemaUser))
            .toString();
    }
    // Returns the employee's number on success and otherwise one of the check_result values.
    // Number 0 is a success too, so a caller must not take 0 for a failure.
    int check(const QString &login, const QString &password, const QString &system = QStringLiteral("B"))
    {
        return CheckLogin(*m_dm, system, login, AppTitle, password);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        m_db = &m_fx.db();
        m_password = qvtest::cluster().userPassword;
        // Makes sure that the test data is already in the new scheme. The employee's number goes
        // into the hash, so the same password needs its own hash for each employee.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00 = 1001")).toString(),
                 PasswordHash(1001, m_password));
    }

    // Every test starts in password mode with the new scheme on. The card number and the renewal
    // flag are globals that a test before may have set.
    void init()
    {
        m_fx.initTest();
        setSystem(QStringLiteral("0"), QStringLiteral("1"));
        CardNumber.clear();
        setPasswordRenewalRequired(false);
    }
    void cleanup() { m_fx.cleanupTest(); }

    void probeAnswersFromTheModeAlone_data()
    {
        // Login "0" with password "0" is the probe: it admits nobody, but its answer tells a
        // caller which kind of sign-on the system wants. The two card modes each have an answer of
        // their own, while the password modes and an unknown mode share UnknownLogin.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("password") << "0" << check_result::UnknownLogin;
        QTest::newRow("Z is password") << "Z" << check_result::UnknownLogin;
        QTest::newRow("card with PIN") << "1" << check_result::NoCardHolder;
        QTest::newRow("card alone") << "2" << check_result::NoCardHolderCardOnly;
        QTest::newRow("unknown mode") << "7" << check_result::UnknownLogin;
    }
    void probeAnswersFromTheModeAlone()
    {
        QFETCH(QString, mode);
        QFETCH(int, expected);
        setSystem(mode, QStringLiteral("1"));
        QCOMPARE(check(QStringLiteral("0"), QStringLiteral("0")), expected);
    }

    // Login and password are right here, so the missing row of system Q alone decides the answer.
    void systemWithoutRow() { QCOMPARE(check(QStringLiteral("QL001"), m_password, QStringLiteral("Q")), check_result::NoSystemOrConnection); }

    void passwordMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");  // "*": the demo password
        QTest::addColumn<int>("expected");
        QTest::newRow("right password") << "0" << "QL001" << "*" << 1001;
        QTest::newRow("mode Z") << "Z" << "QL001" << "*" << 1001;
        QTest::newRow("lower-case login") << "0" << "ql001" << "*" << 1001;
        QTest::newRow("wrong password") << "0" << "QL001" << "demo.2026" << check_result::WrongPassword;
        // Under the new scheme an empty password is simply wrong; emptyOldPasswordIsNotUpgraded()
        // shows the old scheme admitting one.
        QTest::newRow("empty password") << "0" << "QL001" << "" << check_result::WrongPassword;
        QTest::newRow("unknown login") << "0" << "QL999" << "*" << check_result::UnknownLogin;
        // This employee and the next do have rows, but the answer is the same as for a login that
        // does not exist, even with the right password.
        QTest::newRow("employee who left") << "0" << "QL038" << "*" << check_result::UnknownLogin;
        QTest::newRow("not yet allowed") << "0" << "QL040" << "*" << check_result::UnknownLogin;
        QTest::newRow("unknown mode") << "5" << "QL001" << "*" << check_result::UnknownLogin;
        // The whole text is taken as a login name, quotes included, and there is no such employee.
        QTest::newRow("quote in login") << "0" << "QL001' or '1'='1" << "*" << check_result::UnknownLogin;
    }
    void passwordMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, expected);
        setSystem(mode, QStringLiteral("1"));
        MessageRecorder messages;
        QCOMPARE(check(login, password == u"*" ? m_password : password), expected);
        QVERIFY(messages.isEmpty());
        // Neither a success nor a failure may touch a password that is already in the new form.
        QCOMPARE(committedStored(1001), PasswordHash(1001, m_password));
    }

    // An old-scheme password is checked by its profile-coded copy, and the first success writes
    // the stored form; from then on the new scheme applies and the old copy no longer counts.
    void oldSchemeUpgradesOnce()
    {
        setPasswords(1003, QVariant(), EncodeProfileText(QStringLiteral("Old.pass1")));
        MessageRecorder messages;
        // A failed attempt must not upgrade: the stored form stays NULL and no message appears.
        QCOMPARE(check(QStringLiteral("QL003"), QStringLiteral("wrong")), check_result::WrongPassword);
        QCOMPARE(committedStored(1003), QStringLiteral("<null>"));
        QVERIFY(messages.isEmpty());

        // Lower-case login and blanks around the password are accepted. The hash checked next is
        // that of the password without the blanks, so both the comparison and the upgrade use the
        // trimmed text.
        QCOMPARE(check(QStringLiteral("ql003"), QStringLiteral(" Old.pass1 ")), 1003);
        QCOMPARE(committedStored(1003), PasswordHash(1003, QStringLiteral("Old.pass1")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("算法升级"));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        // The message names the login as it was typed, in lower case, and does not contain the
        // password.
        QCOMPARE(messages.last().text, QStringLiteral("用户ql003 已经启用新密码算法，密码不变。"));
        QVERIFY(!passwordRenewalRequired());

        messages.clear();
        // The two columns now hold different passwords, which shows which one counts: once YHKL00
        // is filled, "Other" from the old copy is refused.
        setPasswords(1003, PasswordHash(1003, QStringLiteral("Old.pass1")), EncodeProfileText(QStringLiteral("Other")));
        QCOMPARE(check(QStringLiteral("QL003"), QStringLiteral("Other")), check_result::WrongPassword);
        QCOMPARE(check(QStringLiteral("QL003"), QStringLiteral("Old.pass1")), 1003);
        QVERIFY(messages.isEmpty());
        QVERIFY(!m_dm->inTransaction());
    }

    // Before the system's first success the flag is not "1": that success switches it on.
    void firstSuccessSwitchesTheSystemToTheNewScheme_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::newRow("null") << QVariant();
        QTest::newRow("0") << QVariant(QStringLiteral("0"));
    }
    // The flag belongs to the system and not to the employee: the wrong password leaves it as it
    // was, and the first right one sets it to "1" and commits it.
    void firstSuccessSwitchesTheSystemToTheNewScheme()
    {
        QFETCH(QVariant, flag);
        setSystem(QStringLiteral("0"), flag);
        QCOMPARE(check(QStringLiteral("QL002"), QStringLiteral("wrong")), check_result::WrongPassword);
        QCOMPARE(committedFlag(), flag.isNull() ? QStringLiteral("<null>") : flag.toString());
        QCOMPARE(check(QStringLiteral("QL002"), m_password), 1002);
        QCOMPARE(committedFlag(), QStringLiteral("1"));
    }

    // An empty old password is admitted but neither upgraded nor turned into the login name,
    // and nothing shows a password: the user must set one.
    void emptyOldPasswordIsNotUpgraded_data()
    {
        // Three ways in which the old column can say that there is no password: the marker text,
        // the coded form of an empty text, and NULL. All three must behave alike.
        QTest::addColumn<QVariant>("old");
        QTest::newRow("marker") << QVariant(QStringLiteral("wkTRb3nGvoeLxu"));
        QTest::newRow("coded empty text") << QVariant(EncodeProfileText(QString()));
        QTest::newRow("nothing stored") << QVariant();
    }
    void emptyOldPasswordIsNotUpgraded()
    {
        QFETCH(QVariant, old);
        setPasswords(1004, QVariant(), old);
        MessageRecorder messages;
        // The login name must not pass as a password for someone who has none, and a refused
        // attempt does not ask for a renewal either.
        QCOMPARE(check(QStringLiteral("QL004"), QStringLiteral("QL004")), check_result::WrongPassword);
        QVERIFY(!passwordRenewalRequired());
        // The empty password is admitted, yet the stored form stays NULL and no upgrade message
        // appears; what the success leaves behind is the renewal flag.
        QCOMPARE(check(QStringLiteral("QL004"), QString()), 1004);
        QCOMPARE(committedStored(1004), QStringLiteral("<null>"));
        QVERIFY(messages.isEmpty());
        QVERIFY(passwordRenewalRequired());
    }

    // The setting replaces the built-in marker instead of adding to it: with the new one in force,
    // the former text no longer stands for an empty password. The last check shows that the saved
    // settings are back.
    void emptyPasswordMarkerIsASetting()
    {
        const PasswordCheckSettings saved = passwordCheckSettings();
        PasswordCheckSettings changed;
        changed.emptyPasswordMarker = QStringLiteral("NoPasswordHere");
        setPasswordCheckSettings(changed);
        QVERIFY(MatchesOldSchemePassword(QStringLiteral("NoPasswordHere"), QString()));
        QVERIFY(!MatchesOldSchemePassword(QStringLiteral("wkTRb3nGvoeLxu"), QString()));
        setPasswordCheckSettings(saved);
        QVERIFY(MatchesOldSchemePassword(QStringLiteral("wkTRb3nGvoeLxu"), QString()));
    }

    // Older schemas lack MMXSF0: the old scheme for everybody, and nothing is written.
    void systemWithoutSchemeFlag()
    {
        // The employee gets a different password in each column, so the answers tell which scheme
        // was applied.
        setPasswords(1005, PasswordHash(1005, QStringLiteral("New.pw1")), EncodeProfileText(QStringLiteral("Old.pw1")));
        const QString systems = qvtest::cluster().schemaUser + QStringLiteral(".XT_YYXT00");
        QVERIFY(m_fx.admin(QStringLiteral("alter table %1 drop column MMXSF0").arg(systems)));
        // Registered right after the drop succeeded and before any other check can leave the
        // method. Without the column, setSystem() in init() would fail for the tests that follow.
        m_fx.addUndo(QStringLiteral("alter table %1 add column MMXSF0 varchar(2)").arg(systems));
        MessageRecorder messages;
        const int withNew = check(QStringLiteral("QL005"), QStringLiteral("New.pw1"));
        const int withOld = check(QStringLiteral("QL005"), QStringLiteral("Old.pw1"));
        QCOMPARE(withNew, check_result::WrongPassword);
        QCOMPARE(withOld, 1005);
        // The success with the old password must not overwrite the stored form, although under the
        // new scheme it would count as an upgrade.
        QCOMPARE(committedStored(1005), PasswordHash(1005, QStringLiteral("New.pw1")));
        QVERIFY(messages.isEmpty());
    }

    void cardWithPin_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("stored");  // YHKL00 of 1002: "-" none, else the password it is the form of
        QTest::addColumn<QVariant>("cardPin");
        QTest::addColumn<QString>("cardState");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("storedAfter");  // the password YHKL00 is then the form of; "-" none
        const QVariant oldPin(EncodeProfileText(QStringLiteral("1234")));
        QTest::newRow("new scheme") << "1" << "5678" << oldPin << "1" << "5678" << 1002 << "5678";
        // Once a stored form exists, the coded PIN on the card no longer counts: 1234 is refused,
        // while 5678, the password behind YHKL00, is accepted in the row above.
        QTest::newRow("new scheme, old PIN") << "1" << "5678" << oldPin << "1" << "1234" << check_result::WrongPin << "5678";
        // Here the old PIN admits and is upgraded: the employee's YHKL00 becomes the hash of 1234.
        QTest::newRow("no stored form yet: old PIN") << "1" << "-" << oldPin << "1" << "1234" << 1002 << "1234";
        QTest::newRow("no stored form yet: wrong") << "1" << "-" << oldPin << "1" << "4321" << check_result::WrongPin << "-";
        // With the flag off the card's old PIN decides even though a stored form exists, and that
        // form is left as it is.
        QTest::newRow("flag off: old PIN") << "0" << "5678" << oldPin << "1" << "1234" << 1002 << "5678";
        // A card PIN kept as a hash is accepted beside the stored form: 2468 matches the card,
        // while YHKL00 still belongs to 5678. The coded PIN of the second row does not have this
        // effect.
        QTest::newRow("PIN set by the dialog")
            << "1" << "5678" << QVariant(PasswordHash(1002, QStringLiteral("2468"))) << "1" << "2468" << 1002 << "5678";
        // The PIN is right, but the state of the card is decisive, and the answer is that of a
        // missing card holder.
        QTest::newRow("suspended card") << "1" << "5678" << oldPin << "2" << "5678" << check_result::NoCardHolder << "5678";
    }
    void cardWithPin()
    {
        QFETCH(QString, flag);
        QFETCH(QString, stored);
        QFETCH(QVariant, cardPin);
        QFETCH(QString, cardState);
        QFETCH(QString, pin);
        QFETCH(int, expected);
        QFETCH(QString, storedAfter);
        setSystem(QStringLiteral("1"), flag);
        // The old password column is set to NULL, so the PIN can match the stored form or the card
        // and nothing else.
        setPasswords(1002, stored == u"-" ? QVariant() : QVariant(PasswordHash(1002, stored)), QVariant());
        setCard(kCard1002, cardState, cardPin);
        MessageRecorder messages;
        QCOMPARE(check(QStringLiteral("QL002"), pin), expected);
        QCOMPARE(committedStored(1002), storedAfter == u"-" ? QStringLiteral("<null>") : PasswordHash(1002, storedAfter));
        // An upgrade may report itself, but whatever message appears must not show the PIN.
        for (const QString &text : messages.texts())
            QVERIFY(!text.contains(pin));
        // Puts the card back in use without a PIN, since the row is shared with the other tests.
        setCard(kCard1002, QStringLiteral("1"), QVariant());
    }

    // A failed upgrade is rolled back and reported without the server's detail lines.
    void failedUpgradeReachesTheCaller()
    {
        // Has to come before the trigger is created, because the trigger would refuse this update
        // as well.
        setPasswords(1036, QVariant(), EncodeProfileText(QStringLiteral("Old.pass2")));
        const QString schema = qvtest::cluster().schemaUser;
        QString error;
        // The trigger makes every update of an employee fail and puts the new stored form into the
        // detail of the error. If the detail lines reached the caller, the hash would be found in
        // the exception.
        QVERIFY2(m_db->adminExec(QStringLiteral("create function %1.t_refuse() returns trigger language plpgsql as "
                                                "$$begin raise exception 'refused' using detail = new.YHKL00; end$$;"
                                                "create trigger t_refuse before update on %1.BM_YGBM00 for each row "
                                                "execute function %1.t_refuse()")
                                     .arg(schema),
                                 &error),
                 qPrintable(error));
        MessageRecorder messages;
        QString thrown;
        try {
            check(QStringLiteral("QL036"), QStringLiteral("Old.pass2"));
        } catch (const DbError &e) {
            // Message and statement are searched together, since the hash could appear in either.
            thrown = e.message() + e.statement();
        }
        // Dropped before the first check: a check that fails leaves the method, and the trigger
        // would go on blocking password updates in later tests.
        m_db->adminExec(QStringLiteral("drop trigger t_refuse on %1.BM_YGBM00; drop function %1.t_refuse()").arg(schema));
        QVERIFY2(thrown.contains(QStringLiteral("refused")), qPrintable(thrown));
        QVERIFY(!thrown.contains(PasswordHash(1036, QStringLiteral("Old.pass2"))));
        // The failed write must have been rolled back by CheckLogin() itself, leaving the
        // connection usable and YHKL00 still NULL.
        QVERIFY(!m_dm->inTransaction());
        QCOMPARE(committedStored(1036), QStringLiteral("<null>"));
        QVERIFY(messages.isEmpty());
    }

    // In the mode with card and PIN a right password does not help an employee who has no card.
    void employeeWithoutCard()
    {
        setSystem(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(check(QStringLiteral("QL003"), m_password), check_result::NoCardHolder);
    }

    // Card alone admits the holder of the card that was read, whatever the password field holds,
    // and never someone whose login name was typed beside another card.
    void cardAlone_data()
    {
        QTest::addColumn<QString>("cardRead");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("cardState");
        QTest::addColumn<int>("expected");
        QTest::newRow("holder") << kCard1001 << "QL001" << "1" << 1001;
        QTest::newRow("holder, lower case") << kCard1001 << "ql001" << "1" << 1001;
        // The card is valid and the login exists, but they belong to different people, so neither
        // of the two is admitted.
        QTest::newRow("another's card") << kCard1002 << "QL001" << "1" << check_result::NoCardHolderCardOnly;
        QTest::newRow("no card read") << "" << "QL001" << "1" << check_result::NoCardHolderCardOnly;
        QTest::newRow("suspended card") << kCard1001 << "QL001" << "2" << check_result::NoCardHolderCardOnly;
        QTest::newRow("unknown card") << "1100001000009999" << "QL001" << "1" << check_result::NoCardHolderCardOnly;
    }
    void cardAlone()
    {
        QFETCH(QString, cardRead);
        QFETCH(QString, login);
        QFETCH(QString, cardState);
        QFETCH(int, expected);
        setSystem(QStringLiteral("2"), QStringLiteral("1"));
        setCard(kCard1001, cardState, QVariant());
        // The card reaches the check through this global and not through a parameter; an empty
        // text means that no card was read.
        CardNumber = cardRead;
        // The password is wrong on purpose: in this mode it must make no difference, and the
        // holder is still admitted.
        QCOMPARE(check(login, QStringLiteral("anything")), expected);
        // The row with the suspended card would otherwise leave card 1001 unusable for whatever
        // runs next.
        setCard(kCard1001, QStringLiteral("1"), QVariant());
    }

    void cleanupTestCase()
    {
        setPasswordRenewalRequired(false);
        m_fx.tearDown();
    }
};

// LoginSystem over the real two-step connection: what stays connected after each answer.
class TestLoginSystem : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Owned here, unlike the borrowed pointer in TestPasswordCheck, because LoginSystem() has to
    // open the connection itself and a module that is already open would prove nothing.
    std::unique_ptr<TfrmDB> m_dm;  // a new one for every test, connected by the sign-on
    // Holds the connection files that the sign-on reads, and has to exist for as long as the tests
    // run.
    QTemporaryDir m_home;
    QString m_password;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUpClone());
        m_password = qvtest::cluster().userPassword;
        const QString alias = QStringLiteral("QVPWD");
        qvtest::writeSignOnFiles(m_home.path(), m_fx.db(), alias);
        // SERVERNAME must be the alias that writeSignOnFiles() was given above, since that is how
        // the two files refer to the same database.
        qvtest::writeTextFile(m_home.filePath(QStringLiteral("Login.INI")),
                              QStringLiteral("[MAIN]\nSERVERNAME=%1\nUSERNAME=%2\n").arg(alias, qvtest::cluster().schemaUser));
        // Employee number 0 is a user like any other.
        QVERIFY(m_fx.admin(QStringLiteral("insert into %1.BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
                                          " values (0, 'QL000', '系统', 104, '1', '%2')")
                               .arg(qvtest::cluster().schemaUser, PasswordHash(0, m_password))));
    }
    // Each row starts with a module that has not been connected, so isOpen() afterwards tells what
    // LoginSystem() did.
    void init()
    {
        m_fx.initTest();
        ResetTermination();
        m_dm = std::make_unique<TfrmDB>();
    }
    // The module goes first, which ends its session before the fixture cleans up.
    void cleanup()
    {
        m_dm.reset();
        m_fx.cleanupTest();
    }

    void connectionAfterTheCheck_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");  // "*": the demo password
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("open");
        QTest::newRow("signed on") << "QL001" << "*" << 1001 << true;
        // The number 0 is a successful answer, so the connection must stay open; treating 0 as a
        // failure would close it.
        QTest::newRow("employee number 0") << "QL000" << "*" << 0 << true;
        // The probe is answered with UnknownLogin like a failed login, but it leaves the
        // connection open.
        QTest::newRow("probe") << "0" << "0" << check_result::UnknownLogin << true;
        QTest::newRow("wrong password") << "QL001" << "wrong" << check_result::WrongPassword << false;
        // CheckLogin() on its own answers UnknownLogin for this login, as passwordMode() shows.
        // Through LoginSystem() the answer is NoSystemOrConnection, and nothing stays open.
        QTest::newRow("no such employee") << "QL999" << "*" << check_result::NoSystemOrConnection << false;
    }
    void connectionAfterTheCheck()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, expected);
        QFETCH(bool, open);
        MessageRecorder messages;
        // The password comes before the login here, while CheckLogin() takes the login first. Both
        // are strings, so the compiler would not notice if they were exchanged.
        QCOMPARE(LoginSystem(*m_dm, password == u"*" ? m_password : password, login, AppTitle, QStringLiteral("B")),
                 expected);
        QCOMPARE(m_dm->isOpen(), open);
        // A refused login is left to the caller: no message is shown and the application goes on.
        QVERIFY(!ApplicationTerminated());
        QVERIFY(messages.isEmpty());
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestPasswordCheck);
QV_TEST(TestLoginSystem);
#include "tst_password_check.moc"
