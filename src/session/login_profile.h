#pragma once
// The workstation profile "Login.INI" of the program folder, read once at start-up into
// LoginProfile. Missing file or key: the key's default. Nothing re-reads it while the program
// runs, except the connection (its own keys) and the database switch (writes one key).
#include <QString>
#include <QStringList>

// Built-in defaults that a deployment may change (settings, not secrets).
namespace profile_defaults {
inline const QString ServerName = QStringLiteral("HIS");    // MAIN SERVERNAME: libpq service name
inline const QString SchemaUser = QStringLiteral("his");    // MAIN USERNAME
inline const QString ReaderType = QStringLiteral("MWRF");   // ICK ICKJ
}  // namespace profile_defaults

struct LoginProfile {
    // MAIN
    QString zskServerName = QStringLiteral("N");   // ZSKSERVERNAME: production alias, "N" none
    QString cxkServerName = QStringLiteral("N");   // CXKSERVERNAME: query alias, "N" none
    QString dbServerName;                          // SERVERNAME -> DbServerName
    QString dbUserName;                            // USERNAME -> DbUserName
    QString loginMode = QStringLiteral("0");       // LoginType -> LoginMode ("0", "1", "2" or "IC")

    // ICK
    QString comPorts = QStringLiteral("1;");       // COM + ";"
    QString readerTypes;                           // ICKJ + ";"
    QString employeeCardType = QStringLiteral("SLE4442");   // YGKL
    QString employeeCardType2;                     // YGKL2
    QString patientCardTypes = QStringLiteral("SLE4442;");  // BRKL + ";"
    QString insuranceCardType = QStringLiteral("SLE4442");  // YBKL (unused)
    int yb96 = 0;                                  // YB96
    QString cardInputPort = QStringLiteral("0");   // COMIN
    QString autoC = QStringLiteral("0");           // AUTOC
    QString errorDisplayMode = QStringLiteral("0");  // CWXSFS: "0" box, "1" file, "2" notice
    QString errorDisplaySeconds = QStringLiteral("2");  // CWXSSJ: at least 2
    QString autoO = QStringLiteral("0");           // AUTOO
    QString dldk = QStringLiteral("0");            // DLDK (unused)

    // LOGIN
    QString autoLogin = QStringLiteral("N");       // AUTOLOGIN, trimmed
    QString autoUser;                              // AUTOUSER, trimmed
    QString autoPass;                              // AUTOPASS decoded; never logged or shown

    // YBJK, TLJK, NHJK
    QString ybjkDir;
    QString ybjkExe = QStringLiteral("Ostrel.EXE");
    QString ybjkComIn;                             // default: ICK COMIN
    QString tljkDir;
    QString tljkExe = QStringLiteral("Faldun.EXE");
    QString tljkComIn;                             // default: ICK COMIN
    QString nhjkDir;                               // default: YBJK DIR (unused)

    // VoiceShow
    QString voiceShow = QStringLiteral("N");

    // OTHER
    QString sfdxtyx = QStringLiteral("N");         // "Y" allows a second running copy
    QString loginDeptLimit;                        // XZDLBM
    QString mrckbh = QStringLiteral("0");          // default service window
    QString cktcxg = QStringLiteral("0");          // service-window handling
    QString fyrysfyxpy = QStringLiteral("N");      // (unused)
    QString testBuildFlag = QStringLiteral("N");   // CSBB -> TestBuildFlag
    QString kpkh;                                  // (unused)
    QString fpny;                                  // (unused)
    QString ybjklb;                                // lower-cased (unused)
    QString deptOnly = QStringLiteral("0");        // DeptOnly
    QString cardNumberFolder;                      // YNDKWJML
    QString blackFontTheme = QStringLiteral("N");  // HSZT -> BlackFontTheme
    QString mzcflj = QStringLiteral("..\\MZCFFY");   // (unused)
    QString bqyzcflj = QStringLiteral("..\\BQYZCFFY");  // (unused)
    QString loginHospitalId;                       // YYID00 -> LoginHospitalId
    QString jhermjk = QStringLiteral("0");         // ignored by this program

    // DZQBJK, Printer (read, unused)
    QString dzqbjkDir;
    QString ghdPrint;
    QString fpPrint;
    QString qtPrint;

    // Texts that start-up shows as warnings: a value that is not an integer fell back to its
    // default, or AUTOPASS was ignored because the file is readable by other users.
    QStringList warnings;
};

// The profile read at start-up.
LoginProfile &Profile();

// Reads "Login.INI" of the program folder into Profile(), then runs the test-build step on
// ".\csbb.ini" of the current folder. Throws std::runtime_error when ".\csbb.ini" cannot be
// written (an error of start-up).
void ReadLoginIni();

// The same reading from a given file, without touching Profile() or the current folder.
LoginProfile readLoginProfile(const QString &path);
