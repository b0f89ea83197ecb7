#include "session/sign_on_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

QString SysCode;
QString TemplateFolder;

bool LoginAccepted = false;
QString LoginMode = QStringLiteral("0");
QString LoginName;
QString CurPassword;
QString CurUserId;
QString CurUserName;
QString CurLoginNo;
QString CurDeptNo;
QString CurDeptName;
QString CurDeptHospitalId;
QString HospitalFilter;
QString HospitalFilterA;
QString HospitalId;
QString HospitalName;
QString HospitalShortName;

QString DbServerName;
QString DbUserName;
QString DbInstanceName;
QString DbHostName;
QString OraSessionId;
QString SessionTag;
QString LocalHostName;
QString LocalIP;
QString MachineNo;
QString LoginLogNo;

QString SystemVersion;
QString TestBuildFlag = QStringLiteral("N");

QString CardNumber;
QString CardInnerNumber;
bool CardViaInterface = false;

namespace {
bool g_terminated = false;
}

void InitSystemGlobals()
{
    SysCode = QStringLiteral("B");
    // The Windows program used "C:\Templet\"; here a folder of the user's own.
    TemplateFolder = QDir::homePath() + QStringLiteral("/Templet/");
}

void TerminateApplication()
{
    g_terminated = true;
    // Only a running event loop is told to end: with none running, Qt would keep the request
    // and end every event loop started later at once. Start-up checks the flag instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool ApplicationTerminated() { return g_terminated; }

void SetHospitalFilters()
{
    // The hospital id is pasted as an SQL text for the readers that splice these conditions.
    const QString id = u'\'' + QString(CurDeptHospitalId).replace(u'\'', QStringLiteral("''")) + u'\'';
    const auto filter = [&id](const QString &alias) {
        return QStringLiteral(" (coalesce(%1YYID00,'0')=%2 or trim(coalesce(%1YYID00,'0'))='0') ").arg(alias, id);
    };
    HospitalFilter = filter(QString());
    HospitalFilterA = filter(QStringLiteral("a."));
}

void ResetTermination() { g_terminated = false; }
