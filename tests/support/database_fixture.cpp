/*
 * Gives a test class its own cloned database and a signed-on user, then undoes both. State is kept
 * in two nested GlobalState snapshots: setUpClone() takes the outer one before it creates the
 * clone, initTest() the inner one. cleanupTest() rolls back, runs the undo statements and restores
 * the inner snapshot; tearDown() does that first, then restores the outer one and lets go of the
 * connection and the clone. signOn() needs a successful setUp(), since it reads through the data
 * module.
 */
#include "database_fixture.h"

#include <QDir>
#include <QSqlQuery>

#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace qvtest {
namespace {

// Where the program looks for its folder and the libpq services; writeSignOnFiles() sets them.
const char *const kEnvironment[] = {"QUORVANE_HOME", "PGSERVICEFILE"};

// Pointers to the live globals, so capture() and restore() work from one list; a text global left
// out of it could carry a test's value into the next test.
QList<QString *> textGlobals()
{
    QList<QString *> texts = {&SysCode,        &TemplateFolder,  &LoginMode,      &LoginName,         &CurPassword,
                              &CurUserId,      &CurUserName,     &CurLoginNo,     &CurDeptNo,         &CurDeptName,
                              &CurDeptHospitalId, &HospitalFilter, &HospitalFilterA, &HospitalId,  &HospitalName,      &HospitalShortName,
                              &DbServerName,   &DbUserName,      &DbInstanceName, &DbHostName,        &OraSessionId,
                              &SessionTag,     &LocalHostName,   &LocalIP,        &MachineNo,         &LoginLogNo,
                              &SystemVersion,  &TestBuildFlag,   &CardNumber,     &CardInnerNumber,   &TodayText,
                              &MaxReportDate};
    for (const SharedSettingDef &def : sharedSettingDefs())
        texts << def.value;
    return texts;
}

bool sameParameters(const QList<TCS> &a, const QList<TCS> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].value != b[i].value)
            return false;
    }
    return true;
}

}  // namespace

GlobalState GlobalState::capture()
{
    GlobalState s;
    for (QString *text : textGlobals())
        s.m_texts.append({text, *text});
    s.m_loginAccepted = LoginAccepted;
    s.m_cardViaInterface = CardViaInterface;
    s.m_multiHospital = MultiHospital;
    s.m_terminated = ApplicationTerminated();
    s.m_profile = Profile();
    s.m_currentFolder = QDir::currentPath();
    // An unset variable is kept as nullopt and one set to nothing as an empty array, so restore()
    // can tell the two apart.
    for (const char *name : kEnvironment)
        s.m_environment.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    s.m_hadParameters = SysParameter() != nullptr;
    if (s.m_hadParameters)
        s.m_parameters = SysParameter()->parameters();
    return s;
}

void GlobalState::restore() const
{
    for (const Text &text : m_texts)
        *text.global = text.value;
    LoginAccepted = m_loginAccepted;
    CardViaInterface = m_cardViaInterface;
    MultiHospital = m_multiHospital;
    if (m_terminated)
        TerminateApplication();
    else
        ResetTermination();
    Profile() = m_profile;
    QDir::setCurrent(m_currentFolder);
    for (const auto &[name, value] : m_environment) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Read again for the sign-on just put back; a store that was never loaded stays loaded.
    const bool changed = !SysParameter() || !sameParameters(SysParameter()->parameters(), m_parameters);
    if (m_hadParameters && changed && frmDB() && frmDB()->isOpen())
        ReloadSysParameter();
}

DatabaseFixture::~DatabaseFixture() { tearDown(); }

QString DatabaseFixture::setUp()
{
    if (const QString error = setUpClone(); !error.isEmpty())
        return error;
    m_dm = std::make_unique<TfrmDB>();
    return connectSchemaOwner(*m_dm, *m_db);
}

QString DatabaseFixture::setUpClone()
{
    // A second setUp() without a tearDown() keeps the first snapshot; a new one would record the
    // test's own sign-on as the state to return to.
    if (!m_beforeSetUp)
        m_beforeSetUp = GlobalState::capture();
    m_db = std::make_unique<TestDatabase>();
    if (!m_db->isValid())
        return m_db->error();
    m_today = m_db->adminValue(QStringLiteral("SELECT current_date")).toDate();
    return m_today.isValid() ? QString() : QStringLiteral("the database gives no current date");
}

QString DatabaseFixture::signOn(const SignOnUser &who)
{
    if (!m_dm || !m_dm->isOpen())
        return QStringLiteral("sign-on without a connected data module");
    if (who.userId.isEmpty())
        return QStringLiteral("sign-on without a user");
    SysCode = who.sysCode;
    LoginAccepted = true;
    // A login number "ql001" gives LoginName "QL001", while CurLoginNo keeps "ql001".
    LoginName = who.loginNo.toUpper();
    CurLoginNo = who.loginNo;
    CurPassword = cluster().userPassword;
    CurUserId = who.userId;
    CurUserName = who.userName;
    CurDeptNo = who.deptNo;
    CurDeptName = who.deptName;
    CurDeptHospitalId = who.deptHospitalId;
    SetHospitalFilters();
    HospitalId = who.hospitalId;
    HospitalName = who.hospitalName;
    HospitalShortName = who.hospitalShortName;
    DbUserName = cluster().schemaUser;
    DbInstanceName = m_db->name();
    DbHostName = cluster().host;
    MultiHospital = who.multiHospital;
    SetTodayTexts(m_today);
    ReloadSysParameter();
    // Defaults go in first, so a setting the load does not write cannot keep a value from an
    // earlier sign-on.
    ResetSharedSettings();
    try {
        LoadSharedSettings(*m_dm);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

SignOnUser DatabaseFixture::employee(const QString &userId, const QString &deptNo) const
{
    SignOnUser who;
    // SignOnUser starts out as the demo user, so without this clearing an unknown employee would
    // come back as user 1001 and signOn() would accept it.
    for (QString *field : {&who.userId, &who.loginNo, &who.userName, &who.deptNo, &who.deptName, &who.deptHospitalId})
        field->clear();
    // An empty deptNo is bound as null, so coalesce() falls back to the employee's own department;
    // "104" is bound as 104 and replaces it. The inner join gives no row when that department does
    // not exist.
    QSqlQuery q = m_dm->open(QStringLiteral("SELECT trim(e.XKH000), trim(e.ZWXM00), d.BMBH00::text, trim(d.BMMC00),"
                                            " trim(d.YYID00::text) FROM BM_YGBM00 e"
                                            " JOIN BM_BMBM00 d ON d.BMBH00 = coalesce(CAST(:dept AS integer), e.BMBH00)"
                                            " WHERE e.YGBH00 = :id"),
                             {{QStringLiteral("id"), userId.toLongLong()},
                              {QStringLiteral("dept"), deptNo.isEmpty() ? QVariant() : QVariant(deptNo.toLongLong())}});
    if (!q.next())
        return who;
    who.userId = userId;
    who.loginNo = q.value(0).toString();
    who.userName = q.value(1).toString();
    who.deptNo = q.value(2).toString();
    who.deptName = q.value(3).toString();
    who.deptHospitalId = q.value(4).toString();
    return who;
}

void DatabaseFixture::initTest() { m_beforeTest = GlobalState::capture(); }

void DatabaseFixture::cleanupTest()
{
    // Pending work goes first: its row locks could hold up the undo statements, which run through
    // the administrator and not through this module.
    if (m_dm && m_dm->inTransaction())
        m_dm->rollback();
    // Rows come before globals, because restore() may reload the parameter store and must then
    // read the old values.
    undoChangedRows();
    if (m_beforeTest) {
        m_beforeTest->restore();
        m_beforeTest.reset();
    }
}

// Can run twice, as when the destructor follows cleanupTestCase(): the first pass leaves the
// snapshots, the undo list and both pointers empty, so the second finds nothing to do.
void DatabaseFixture::tearDown()
{
    cleanupTest();
    if (m_beforeSetUp) {
        m_beforeSetUp->restore();
        m_beforeSetUp.reset();
    }
    // The module's connection closes first, since PostgreSQL normally refuses to drop a database
    // that still has sessions.
    m_dm.reset();
    m_db.reset();
}

bool DatabaseFixture::admin(const QString &sql) const
{
    QString error;
    if (m_db && m_db->adminExec(sql, &error))
        return true;
    QTest::qFail(qPrintable(error + u'\n' + sql), __FILE__, __LINE__);
    return false;
}

bool DatabaseFixture::changeRows(const QString &table, const QString &column, const QString &value, const QString &where)
{
    QString error;
    // The qualifier picks the free function, which the method's own name hides; m_restoreRows is
    // handed over to collect the undo statements.
    if (m_db && qvtest::changeRows(*m_db, m_restoreRows, table, column, value, where, &error))
        return true;
    QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return false;
}

bool DatabaseFixture::changeParameter(const QString &name, const QString &value)
{
    return changeRows(QStringLiteral("XT_XTCS00"), QStringLiteral("VALUE0"), value,
                      QStringLiteral("NAME00 = %1").arg(sqlText(name)));
}

void DatabaseFixture::undoChangedRows()
{
    // Newest first, so a row changed twice gets its first value back.
    while (!m_restoreRows.isEmpty()) {
        // Taken off the list before it runs, so a failing statement is reported once and the older
        // ones still get their turn. For a value changed from 1 to 2 to 3, the loop puts back 2,
        // then 1.
        const QString sql = m_restoreRows.takeLast();
        QString error;
        if (m_db->adminExec(sql, &error))
            continue;
        const QString text = QStringLiteral("cannot undo a test's change: ") + error + u'\n' + sql;
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(text), __FILE__, __LINE__);
        else  // the fixture's destructor, after the test run
            qWarning("%s", qPrintable(text));
    }
}

}  // namespace qvtest
