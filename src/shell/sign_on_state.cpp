#include "sign_on_state.h"

#include <QDir>

QString SysCode;
QString TemplateFolder;
bool LoginAccepted = false;
QString CurUserId;
QString CurDeptHospitalId;

void InitSystemGlobals()
{
    SysCode = QStringLiteral("B");
    // The Windows program used "C:\Templet\"; here a folder of the user's own.
    TemplateFolder = QDir::homePath() + QStringLiteral("/Templet/");
}
