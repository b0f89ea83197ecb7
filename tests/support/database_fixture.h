#pragma once
// A test class's database and sign-on, set up and undone in one place. Screens use
// ScreenFixture (screen_fixture.h), which adds the statistics session of the screen kit.
//
//     qvtest::DatabaseFixture m_fx;
//     void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); QV_VERIFY_OK(m_fx.signOn()); }
//     void init() { m_fx.initTest(); }
//     void cleanup() { m_fx.cleanupTest(); }
//     void cleanupTestCase() { m_fx.tearDown(); }
//
// Everything the fixture or a test changes among the sign-on globals, the shared settings and
// the profile is put back: by cleanupTest() to what initTest() found, by tearDown() (or the
// destructor, also after a failed test) to what setUp() found.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

#include "data/data_module.h"
#include "session/login_profile.h"
#include "session/parameter_store.h"
#include "test_database.h"

// Fails the test with the text when an operation returning "what went wrong" did not succeed.
#define QV_VERIFY_OK(expression)                                   \
    do {                                                           \
        const QString qvError_ = (expression);                     \
        QVERIFY2(qvError_.isEmpty(), qPrintable(qvError_));        \
    } while (false)

namespace qvtest {

// Who a test works as; the defaults are the demo's director on the information office of the
// main campus, in this program's system.
struct SignOnUser {
    QString userId = QStringLiteral("1001");
    QString loginNo = QStringLiteral("QL001");
    QString userName = QStringLiteral("赵建国");
    QString deptNo = QStringLiteral("104");
    QString deptName = QStringLiteral("信息科");
    QString deptHospitalId = QStringLiteral("100001");  // the department's hospital (campus)
    QString hospitalId = QStringLiteral("100001");      // the hospital's main campus
    QString hospitalName = QStringLiteral("青岚市第一人民医院");
    QString hospitalShortName = QStringLiteral("青岚一院");
    QString sysCode = QStringLiteral("B");
    bool multiHospital = true;                           // the demo has two campuses
};

// The sign-on globals, today's texts, the shared statistics settings, the workstation profile,
// the termination flag, the current folder and the program-folder variables (QUORVANE_HOME,
// PGSERVICEFILE) as they stand. restore() puts them back, and reloads the parameter store when
// its rows no longer match (it cannot be emptied again once loaded).
class GlobalState {
public:
    static GlobalState capture();
    void restore() const;

private:
    struct Text {
        QString *global;
        QString value;
    };
    QList<Text> m_texts;
    bool m_loginAccepted = false;
    bool m_cardViaInterface = false;
    bool m_multiHospital = false;
    bool m_terminated = false;
    LoginProfile m_profile;
    QString m_currentFolder;
    QList<std::pair<const char *, std::optional<QByteArray>>> m_environment;
    bool m_hadParameters = false;
    QList<TCS> m_parameters;
};

class DatabaseFixture {
public:
    DatabaseFixture() = default;
    virtual ~DatabaseFixture();
    DatabaseFixture(const DatabaseFixture &) = delete;
    DatabaseFixture &operator=(const DatabaseFixture &) = delete;

    // Remembers the globals, clones the template and connects a data module to the clone as
    // the schema owner. Returns an empty text, or what went wrong.
    QString setUp();
    // The same without the data module, for tests of the connection itself.
    QString setUpClone();
    // Signs `who` on without the dialog: the sign-on globals, the parameter store, the shared
    // statistics settings (back to their defaults, then read) and today's texts from the
    // database's date. Returns an empty text, or what went wrong.
    QString signOn(const SignOnUser &who = {});

    // The employee `userId` signed on to `deptNo` (by default the employee's own department),
    // with names as the database holds them; the hospital's fields keep their defaults. Nobody
    // (a user with empty fields, whom signOn() refuses) when there is no such employee or
    // department.
    SignOnUser employee(const QString &userId, const QString &deptNo = {}) const;

    // Per test: initTest() remembers the globals as the test finds them; cleanupTest() rolls
    // back pending work, undoes the rows changed through changeRows() and puts the globals back.
    void initTest();
    void cleanupTest();
    // Rolls back, puts the globals back as setUp() found them, disconnects and drops the clone.
    void tearDown();

    // The data module of setUp() (none after setUpClone()).
    TfrmDB &dm() const
    {
        Q_ASSERT(m_dm);
        return *m_dm;
    }
    TestDatabase &db() const { return *m_db; }
    // The database's current date, read by setUp().
    QDate today() const { return m_today; }

    // Runs statements as the administrator; fails the test with the server's message.
    bool admin(const QString &sql) const;
    // Sets `column` of the matching rows of `table` as the administrator (committed at once);
    // cleanupTest() puts the old values back. Fails the test when it cannot.
    bool changeRows(const QString &table, const QString &column, const QString &value, const QString &where);
    // changeRows() on the value of a system parameter (every row of that name).
    bool changeParameter(const QString &name, const QString &value);
    // An administrator statement that cleanupTest() runs to undo what a test added.
    void addUndo(const QString &sql) { m_restoreRows << sql; }

private:
    void undoChangedRows();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;
    QDate m_today;
    std::optional<GlobalState> m_beforeSetUp;
    std::optional<GlobalState> m_beforeTest;
    QStringList m_restoreRows;
};

}  // namespace qvtest
