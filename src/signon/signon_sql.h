#pragma once
// The statements of the sign-on: the two-step connection, the checks of the sign-on and lock
// dialogs, the password scheme and its dialogs, the login log, the version check, the reviewer
// and the card lookup.
//
// Every statement here can be prepared by the schema user on its own schema, those that the
// first-login connection runs included (PREPARE checks no privileges, and the first-login role
// sees the same tables). Statements assembled at run time are built in signon_sql.cpp; the
// catalog lists their fullest expansions.
#include <QString>

#include "data/sql_catalog.h"
#include "session/login_profile.h"

namespace signon_sql {

QV_SQL_CATALOG("signon")

// --- builders (signon_sql.cpp) -------------------------------------------------------------
// The registration of a session in the connection register. The first-login session writes into
// the schema user's register, so `schemaRole` (a checked plain identifier) qualifies the table;
// without it the table goes by its bare name, as the schema user sees it.
QString registerSession(const QString &schemaRole = {});

// Which conditions the department list of a sign-on carries; each one adds its bound value
// (:kinds and :system, :deptLimit, :deptOnly, :hospital) to the statement.
struct SignOnDeptFilter {
    bool byKinds = false;    // the system's department kinds, through the user's rights
    bool deptLimit = false;  // the profile's department limit (with kinds only)
    bool deptOnly = false;   // the profile's only departments (with kinds only)
    bool hospital = false;   // the profile's hospital
};
QString signOnDepts(const SignOnDeptFilter &filter);

// --- the two-step connection ---------------------------------------------------------------
// The server's own view of this session: the backend process id stands for the session id, its
// start time for the serial number, so that a reused process id is still told apart.
inline const SqlStatement CurrentSession{
    catalog(), "CurrentSession",
    QStringLiteral("SELECT pid AS sid, extract(epoch FROM backend_start)::bigint AS serial, trim(application_name) AS program"
                   " FROM pg_stat_activity WHERE pid = pg_backend_pid()")};
inline const SqlStatement RegisterSession{catalog(), "RegisterSession", []() -> QString { return registerSession(); }};
// The first-login form, for the profile's default schema user.
inline const SqlStatement RegisterFirstLoginSession{catalog(), "RegisterFirstLoginSession",
                                                    []() -> QString {
                                                        return registerSession(profile_defaults::SchemaUser);
                                                    }};

// The new scheme keeps the password in SJKKL0; older schemas lack that column and are read
// through the second form, which presents SJKMM0 under the name SJKKL0.
inline const SqlStatement SchemaPassword{
    catalog(), "SchemaPassword",
    QStringLiteral("SELECT SJKMM0, SJKKL0 FROM XT_DBMS00 WHERE SYZT00 = '1' AND upper(SJKYH0) = :user")};
inline const SqlStatement SchemaPasswordOldScheme{
    catalog(), "SchemaPasswordOldScheme",
    QStringLiteral("SELECT SJKMM0 SJKKL0 FROM XT_DBMS00 WHERE SYZT00 = '1' AND upper(SJKYH0) = :user")};
// The password of the second connection's user (new scheme only).
inline const SqlStatement AdoPassword{
    catalog(), "AdoPassword",
    QStringLiteral("SELECT SJKKL0 FROM XT_DBMS00 WHERE SYZT00 = '1' AND upper(SJKYH0) = :user")};

// The signed-on user is the active employee whose upper-cased login number is :login.
inline const SqlStatement ActiveEmployee{
    catalog(), "ActiveEmployee",
    QStringLiteral("SELECT e.YGBH00 FROM BM_YGBM00 e WHERE e.CZBZ00 = '1' AND upper(e.XKH000) = :login")};

// --- the checks of the sign-on and lock dialogs ----------------------------------------------
// Departments of the system's kinds that the user holds a right for, in the right's order, and
// without kinds only the user's own department.
inline const SqlStatement SignOnDeptsOfKinds{
    catalog(), "SignOnDeptsOfKinds",
    []() -> QString { return signOnDepts({.byKinds = true, .deptLimit = true, .deptOnly = true, .hospital = true}); }};
inline const SqlStatement SignOnOwnDept{catalog(), "SignOnOwnDept",
    []() -> QString { return signOnDepts({.hospital = true}); }};

// A group right of the system for one of the user's groups, or a module of the system.
inline const SqlStatement SystemRights{
    catalog(), "SystemRights",
    []() -> QString {
        return QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM XT_ZBQX00 q JOIN VW_XT_YHZB00 g ON g.ZBDM00 = q.ZBDM00"
                              "                         WHERE q.XTDM00 = :system AND g.YGBH00 IN (%1))"
                              " OR EXISTS (SELECT 1 FROM VW_XT_YHMKQX m WHERE m.XTDM00 = :system AND m.YGBH00 IN (%1))"
                              " THEN 1 ELSE 0 END")
                   .arg(ActiveEmployee.text());
    }};

inline const SqlStatement EmployeeNames{catalog(), "EmployeeNames",
                                        QStringLiteral("SELECT ZWXM00, XKH000 FROM BM_YGBM00 WHERE YGBH00 = :user")};
inline const SqlStatement LoginNumberOfEmployee{catalog(), "LoginNumberOfEmployee",
                                              QStringLiteral("SELECT XKH000 FROM BM_YGBM00 WHERE YGBH00 = :user")};
// The server has no host-name function; its address stands for it (none over a local socket).
inline const SqlStatement ServerInstance{
    catalog(), "ServerInstance",
    QStringLiteral("SELECT current_database() AS INSTANCE_NAME, host(inet_server_addr()) AS HOST_NAME")};
inline const SqlStatement SystemDeptKinds{
    catalog(), "SystemDeptKinds", QStringLiteral("SELECT BBXH00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = :system")};

// Sessions of the user still alive that signed on to this system in the last seven days. A
// session counts once: a sign-on retried after a refused workstation check, or a switch of
// user within the session, is no second one.
inline const SqlStatement LiveSignOns{
    catalog(), "LiveSignOns",
    QStringLiteral("SELECT count(DISTINCT trim(x.JCID00)) FROM XT_XTRZ00 x"
                   " WHERE x.YGBH00 = :user"
                   " AND x.DLRQ00 >= to_char(clock_timestamp()::timestamp(0) - interval '7 days', 'YYYYMMDD')"
                   " AND x.XTDM00 = :system"
                   " AND EXISTS (SELECT 1 FROM pg_stat_activity s WHERE s.pid::text = trim(x.JCID00))")};
// The password policy covers accounts created from its start date on.
inline const SqlStatement EmployeeCreationDate{
    catalog(), "EmployeeCreationDate",
    QStringLiteral("SELECT (SELECT b.CZRQ00 FROM BM_BRXXB0 b WHERE b.BRID00 = a.BRID00 LIMIT 1) AS YHCJRQ"
                   " FROM BM_YGBM00 a WHERE a.YGBH00 = :user")};

inline const SqlStatement MainHospital{
    catalog(), "MainHospital",
    QStringLiteral("SELECT YYQC00, YYID00, YYJC00 FROM XT_YYXX00 WHERE FLAG00 IN ('0', '1') ORDER BY FLAG00 DESC LIMIT 1")};
inline const SqlStatement HospitalKnown{catalog(), "HospitalKnown",
                                        QStringLiteral("SELECT COUNT(1) FROM XT_YYXX00 WHERE YYID00 IN (:hospital)")};
inline const SqlStatement DeptHospital{catalog(), "DeptHospital",
                                       QStringLiteral("SELECT YYID00 FROM BM_BMBM00 WHERE BMBH00 = :dept")};

// --- the password check ----------------------------------------------------------------------
// Older schemas lack MMXSF0: the old scheme then applies to everybody and nothing is written.
inline const SqlStatement SystemLoginMode{
    catalog(), "SystemLoginMode", QStringLiteral("select DLFS00, MMXSF0 from XT_YYXT00 where XTDM00 = :code")};
inline const SqlStatement SystemLoginModeWithoutFlag{
    catalog(), "SystemLoginModeWithoutFlag",
    QStringLiteral("select DLFS00, '-1' MMXSF0 from XT_YYXT00 where XTDM00 = :code")};

inline const SqlStatement PasswordUser{
    catalog(), "PasswordUser",
    QStringLiteral("select YGBH00, YHKL00, DLMM00 from BM_YGBM00"
                   " where upper(XKH000) = :name and CZBZ00 = '1' order by YGBH00 limit 1")};
inline const SqlStatement PasswordUserWithoutFlag{
    catalog(), "PasswordUserWithoutFlag",
    QStringLiteral("select YGBH00, '' as YHKL00, DLMM00 from BM_YGBM00"
                   " where upper(XKH000) = :name and CZBZ00 = '1' order by YGBH00 limit 1")};
inline const SqlStatement PinUser{
    catalog(), "PinUser",
    QStringLiteral("select a.YGBH00, a.YHKL00, b.ICKMM0 from BM_YGBM00 a"
                   " join IC_YHXX00 b on b.YGBH00 = a.YGBH00 and b.ZT0000 = '1'"
                   " where upper(a.XKH000) = :name and a.CZBZ00 = '1' order by a.YGBH00, b.ICKH00 limit 1")};
// Card alone admits nobody by login name: the card read must be a valid card of the employee.
inline const SqlStatement CardAloneUser{
    catalog(), "CardAloneUser",
    QStringLiteral("select a.YGBH00, a.YHKL00, b.ICKMM0 from BM_YGBM00 a"
                   " join IC_YHXX00 b on b.YGBH00 = a.YGBH00 and b.ZT0000 = '1'"
                   " where upper(a.XKH000) = :name and a.CZBZ00 = '1' and b.ICKH00 = :card order by a.YGBH00 limit 1")};

inline const SqlStatement SwitchOnNewPasswordScheme{
    catalog(), "SwitchOnNewPasswordScheme", QStringLiteral("UPDATE XT_YYXT00 SET MMXSF0='1' where XTDM00=:code")};
// '' and NULL both mean "no stored form yet", as they did on the database the family began on.
inline const SqlStatement UpgradePassword{
    catalog(), "UpgradePassword",
    QStringLiteral("UPDATE BM_YGBM00 SET YHKL00=:hash where YGBH00=:number and nullif(trim(YHKL00), '') is null")};

// --- the password dialogs --------------------------------------------------------------------
inline const SqlStatement PasswordForms{catalog(), "PasswordForms",
                                        QStringLiteral("select YHKL00, DLMM00 from BM_YGBM00 where YGBH00 = :number")};
inline const SqlStatement PasswordFormsWithoutFlag{
    catalog(), "PasswordFormsWithoutFlag",
    QStringLiteral("select '' as YHKL00, DLMM00 from BM_YGBM00 where YGBH00 = :number")};
inline const SqlStatement CardPins{catalog(), "CardPins",
                                   QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00=:id and ZT0000='1'")};
inline const SqlStatement SecondPasswordForm{catalog(), "SecondPasswordForm",
                                             QStringLiteral("select YHKL01 from BM_YGBM00 where YGBH00=:id")};
// A change of the login password restarts its period of validity.
inline const SqlStatement WriteLoginPassword{
    catalog(), "WriteLoginPassword",
    QStringLiteral("update BM_YGBM00 set YHKL00=:hash, MMQRRQ=to_char(clock_timestamp(),'YYYYMMDD') where YGBH00=:id")};
inline const SqlStatement WriteCardPins{catalog(), "WriteCardPins",
                                        QStringLiteral("update IC_YHXX00 set ICKMM0=:hash where YGBH00=:id")};
inline const SqlStatement WriteSecondPassword{catalog(), "WriteSecondPassword",
                                              QStringLiteral("update BM_YGBM00 set YHKL01=:hash where YGBH00=:id")};
inline const SqlStatement PasswordValidityDays{
    catalog(), "PasswordValidityDays", QStringLiteral("select VALUE0 from XT_XTCS00 WHERE NAME00='DLXTMMXQ'")};
inline const SqlStatement PasswordConfirmationDate{
    catalog(), "PasswordConfirmationDate",
    QStringLiteral("select coalesce(MMQRRQ,'') AS MMQRRQ from BM_YGBM00 WHERE YGBH00=:id")};

// --- the login log, the workstation and its service window -----------------------------------
inline const SqlStatement SessionId{catalog(), "SessionId", QStringLiteral("SELECT pg_backend_pid()::text")};
// The remark of the login log: this session's entry in the connection register.
inline const SqlStatement LoginLogRemark{
    catalog(), "LoginLogRemark",
    QStringLiteral("SELECT concat(trim(IP0000), '#', trim(SID000::text), ':', trim(SERIAL::text), '@', trim(PROGRAM)) AS BZ0000"
                   " FROM XT_XTLJ00"
                   " WHERE (SID000, SERIAL) IN (SELECT pid, extract(epoch FROM backend_start)::bigint"
                   " FROM pg_stat_activity WHERE pid = pg_backend_pid())"
                   " LIMIT 1")};
inline const SqlStatement InsertLoginLog{
    catalog(), "InsertLoginLog",
    QStringLiteral("INSERT INTO XT_XTRZ00 (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, BZ0000, DLKS00)"
                   " VALUES (:no, :user, :host, :system, :session, :remark, :dept)")};
inline const SqlStatement StampSignOff{
    catalog(), "StampSignOff",
    QStringLiteral("UPDATE XT_XTRZ00 SET TCRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                   " TCSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') WHERE LSH000 = :no")};

inline const SqlStatement MachineOfAddress{catalog(), "MachineOfAddress",
                                           QStringLiteral("SELECT JQBH00 FROM XT_SQIPDZ WHERE IP0000 = :ip")};
inline const SqlStatement MachineSettings{
    catalog(), "MachineSettings",
    QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('YF_CKJRZTXG', 'XT_SQIPDZ')")};
inline const SqlStatement MachineInUse{catalog(), "MachineInUse",
                                       QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '1' WHERE JQBH00 = :machine")};
inline const SqlStatement MachineFree{catalog(), "MachineFree",
                                      QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '0' WHERE JQBH00 = :machine")};

// The preferred window of the profile first, then the previous one, then one of this machine,
// then by descending state and by number.
inline const SqlStatement ServiceWindows{
    catalog(), "ServiceWindows",
    QStringLiteral("SELECT CKBH00, CKMC00, ZT0000 FROM BM_CKBM00 WHERE BMBH00 = :dept AND FLAG00 LIKE '%'"
                   " ORDER BY CASE WHEN CKBH00 = :preferred THEN 0 ELSE 1 END,"
                   " CASE WHEN CKBH00 = :previous THEN 0 ELSE 1 END,"
                   " CASE WHEN JQBH00 = :machine THEN 0 ELSE 1 END, ZT0000 DESC, CKBH00")};
inline const SqlStatement TakeWindow{
    catalog(), "TakeWindow", QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0', CZY000 = :user WHERE CKBH00 = :window")};
inline const SqlStatement TakeWindowState{catalog(), "TakeWindowState",
                                          QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0' WHERE CKBH00 = :window")};
inline const SqlStatement LeaveWindow{catalog(), "LeaveWindow",
                                      QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '2' WHERE CKBH00 = :window")};

// --- the version check -----------------------------------------------------------------------
inline const SqlStatement DatabaseVersion{catalog(), "DatabaseVersion",
                                          QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 LIMIT 1")};
inline const SqlStatement SystemVersionRow{
    catalog(), "SystemVersionRow", QStringLiteral("SELECT XTBB00, BBXH00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = :system")};

// --- the reviewer ----------------------------------------------------------------------------
inline const SqlStatement ReviewerByLogin{
    catalog(), "ReviewerByLogin",
    QStringLiteral("select YGBH00, ZWXM00, BMBH00, CZBZ00 from BM_YGBM00"
                   " where upper(XKH000) = :login and CZBZ00 <> '2' order by YGBH00 limit 1")};
inline const SqlStatement ReviewerByNumber{
    catalog(), "ReviewerByNumber",
    QStringLiteral("select YGBH00, ZWXM00, BMBH00, XKH000 from BM_YGBM00 where YGBH00 = :number and CZBZ00 <> '2'")};
inline const SqlStatement PinOfEmployee{
    catalog(), "PinOfEmployee",
    QStringLiteral("select a.YHKL00, b.ICKMM0 from BM_YGBM00 a"
                   " join IC_YHXX00 b on b.YGBH00 = a.YGBH00 and b.ZT0000 = '1'"
                   " where a.YGBH00 = :number order by b.ICKH00 limit 1")};
inline const SqlStatement PinOfCard{
    catalog(), "PinOfCard",
    QStringLiteral("select a.YHKL00, b.ICKMM0 from BM_YGBM00 a"
                   " join IC_YHXX00 b on b.YGBH00 = a.YGBH00 and b.ZT0000 = '1'"
                   " where a.YGBH00 = :number and b.ICKH00 = :card")};

// Employee 0 holds every module that exists.
inline const SqlStatement ModuleExists{
    catalog(), "ModuleExists",
    QStringLiteral("select 1 from XT_XTMK00 where XTDM00 = :sys and MKNBMC = :module limit 1")};
inline const SqlStatement ModuleGranted{
    catalog(), "ModuleGranted",
    QStringLiteral("select 1 from XT_XTMK00 m"
                   " where m.XTDM00 = :sys and m.MKNBMC = :module and m.BZ0000 <> '0'"
                   " and m.MKDM00 in (select q.MKDM00 from XT_ZBQX00 q where q.XTDM00 = m.XTDM00"
                   " and q.ZBDM00 in (select g.ZBDM00 from VW_XT_YHZB00 g where g.YGBH00 = :reviewer))"
                   " limit 1")};
inline const SqlStatement ModuleGrantedToAdministrators{
    catalog(), "ModuleGrantedToAdministrators",
    QStringLiteral("select 1 from XT_XTMK00 m"
                   " where m.XTDM00 = :sys and m.MKNBMC = :module and m.BZ0000 <> '0'"
                   " and m.MKDM00 in (select q.MKDM00 from XT_ZBQX00 q where q.XTDM00 = m.XTDM00 and q.ZBDM00 = '00'"
                   " and q.ZBDM00 in (select g.ZBDM00 from VW_XT_YHZB00 g where g.YGBH00 = :reviewer))"
                   " limit 1")};

// --- the card lookup -------------------------------------------------------------------------
// A kind "in use": switched on, and not one of the group or special codes.
inline const QString UsableCardKinds =
    QStringLiteral(" FROM IC_KLDM00 WHERE SYBZ00 <> '0' AND KLDH00 NOT IN ('ALL', 'YY-ALL', 'YB-ALL', 'CK', 'JMCK')");
inline const SqlStatement UsableCardKind{
    catalog(), "UsableCardKind",
    []() -> QString {
        return QStringLiteral("SELECT KLDH00, KLLB00, KHQZBH") + UsableCardKinds + QStringLiteral(" AND KLDH00 = :kind");
    }};
inline const SqlStatement AllCardKinds{catalog(), "AllCardKinds",
                                       []() -> QString {
                                           return QStringLiteral("SELECT KLDH00") + UsableCardKinds + QStringLiteral(" ORDER BY SYBZ00");
                                       }};
inline const SqlStatement CardKindsOfClass{
    catalog(), "CardKindsOfClass",
    []() -> QString {
        return QStringLiteral("SELECT KLDH00") + UsableCardKinds + QStringLiteral(" AND KLLB00 = :class ORDER BY SYBZ00");
    }};

inline const SqlStatement CardHolder{
    catalog(), "CardHolder",
    QStringLiteral("SELECT ICKH00, YGBH00, BRID00, KMH000, ZT0000 FROM IC_YHXX00 WHERE ICKH00 = :card AND ICKNBH = :inner")};
// The register's own spelling of a card number; an id number's check character may be "x" or "X".
inline const SqlStatement RegisteredCard{
    catalog(), "RegisteredCard",
    QStringLiteral("SELECT ICKH00 FROM IC_YHXX00 WHERE upper(ICKH00) = upper(:card) ORDER BY ICKH00 LIMIT 1")};
// A patient's card by id number, valid cards first, so the same card is chosen every time.
inline const SqlStatement PatientCard{
    catalog(), "PatientCard",
    QStringLiteral("SELECT c.ICKH00 FROM IC_YHXX00 c JOIN BM_BRXXB0 b ON b.BRID00 = c.BRID00"
                   " WHERE b.YBID00 = :id AND c.ZT0000 IN ('0', '1') ORDER BY c.ZT0000 DESC, c.ICKH00 LIMIT 1")};
inline const SqlStatement AcceptedHospital{catalog(), "AcceptedHospital",
                                           QStringLiteral("SELECT COUNT(1) FROM IC_YYID00 WHERE YYID00 = :hospital")};

}  // namespace signon_sql
