#include "session/shared_settings.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "data/data_module.h"
#include "session/sign_on_state.h"

QString TodayText;
QString MaxReportDate;
bool MultiHospital = false;

namespace StatSetting {
QString ZH_ZDYDY_WXCFMX;
QString ZH_ZYSLSFXSZXKS;
QString ZH_XSYSZ;
QString ZH_XSKS;
QString YF_MZCFSFTD;
QString BRCX_MZBRZHXXXSJTDZ;
QString ZH_YZRB_CFZBTJBZ;
QString ZH_YZRB_CXXZRQ;
QString ZHCX_YLXXCXXSUBLB;
QString ZH_SSTJ00;
QString ZH_CWXX_SBKSZJ;
QString ZH_QYTJ;
QString ZH_YPXSGS;
QString ZH_YPXSPM_EXECL;
QString ZH_YPGL_MZCFFX_KSS;
QString ZH_YPGL_MZCFFX_ZSJ;
QString ZH_YZRB_SFMRDR;
QString ZH_MJZDYFS;
QString ZH_ZYLGSFTJ;
QString ZH_ZYCWSF;
QString ZH_CJFYSFSZQX;
QString ZH_BRFYSFBKMZF;
QString ZH_SSLSCYJQ;
QString ZH_CWRB_XZRQ;
QString ZH_MZFXTCTJBMBH;
QString ZH_SFSYDXFZWH;
}  // namespace StatSetting

namespace {

// Ranks of preference, as the parameter store chooses: the department's hospital, then the
// rows for every hospital, then other hospitals; this system, then every system, then others.
const QString kSettingsSql = QStringLiteral(
    "SELECT trim(a.NAME00::text) AS name00, a.VALUE0::text AS value0 FROM XT_XTCS00 a"
    " WHERE a.NAME00 IN (%1)"
    " ORDER BY CASE WHEN coalesce(a.YYID00::text, '0') = :hospital THEN 0"
    "               WHEN trim(coalesce(a.YYID00::text, '0')) = '0' THEN 1 ELSE 2 END,"
    " CASE WHEN strpos(concat(',', a.SYXT00, ','), concat(',', :system::text, ',')) > 0 THEN 0"
    "      WHEN a.SYXT00 = '999' THEN 1 ELSE 2 END,"
    " a.NAME00, a.VALUE0");

QList<SharedSettingDef> makeDefs()
{
    using namespace StatSetting;
    using K = SettingKept;
    const QString N = QStringLiteral("N"), Y = QStringLiteral("Y"), zero = QStringLiteral("0");
    return {
        {QStringLiteral("ZH_ZDYDY_WXCFMX"), zero, K::Trimmed, &ZH_ZDYDY_WXCFMX},
        {QStringLiteral("ZH_ZYSLSFXSZXKS"), N, K::UpperFirstChar, &ZH_ZYSLSFXSZXKS},
        {QStringLiteral("ZH_XSYSZ"), N, K::UpperFirstChar, &ZH_XSYSZ},
        {QStringLiteral("ZH_XSKS"), N, K::UpperFirstChar, &ZH_XSKS},
        {QStringLiteral("YF_MZCFSFTD"), QString(), K::FirstChar, &YF_MZCFSFTD},
        {QStringLiteral("BRCX_MZBRZHXXXSJTDZ"), N, K::FirstChar, &BRCX_MZBRZHXXXSJTDZ},
        {QStringLiteral("ZH_YZRB_CFZBTJBZ"), Y, K::FirstChar, &ZH_YZRB_CFZBTJBZ},
        {QStringLiteral("ZH_YZRB_CXXZRQ"), N, K::FirstChar, &ZH_YZRB_CXXZRQ},
        {QStringLiteral("ZHCX_YLXXCXXSUBLB"), N, K::Trimmed, &ZHCX_YLXXCXXSUBLB},
        {QStringLiteral("ZH_SSTJ00"), N, K::FirstChar, &ZH_SSTJ00},
        {QStringLiteral("ZH_CWXX_SBKSZJ"), Y, K::FirstChar, &ZH_CWXX_SBKSZJ},
        {QStringLiteral("ZH_QYTJ"), zero, K::FirstChar, &ZH_QYTJ},
        {QStringLiteral("ZH_YPXSGS"), zero, K::FirstChar, &ZH_YPXSGS},
        {QStringLiteral("ZH_YPXSPM_EXECL"), N, K::FirstChar, &ZH_YPXSPM_EXECL},
        {QStringLiteral("ZH_YPGL_MZCFFX_KSS"), N, K::FirstChar, &ZH_YPGL_MZCFFX_KSS},
        {QStringLiteral("ZH_YPGL_MZCFFX_ZSJ"), N, K::FirstChar, &ZH_YPGL_MZCFFX_ZSJ},
        {QStringLiteral("ZH_YZRB_SFMRDR"), N, K::FirstChar, &ZH_YZRB_SFMRDR},
        {QStringLiteral("ZH_MJZDYFS"), zero, K::FirstChar, &ZH_MJZDYFS},
        {QStringLiteral("ZH_ZYLGSFTJ"), Y, K::FirstChar, &ZH_ZYLGSFTJ},
        {QStringLiteral("ZH_ZYCWSF"), zero, K::FirstChar, &ZH_ZYCWSF},
        {QStringLiteral("ZH_CJFYSFSZQX"), QString(), K::Trimmed, &ZH_CJFYSFSZQX},
        {QStringLiteral("ZH_BRFYSFBKMZF"), Y, K::Trimmed, &ZH_BRFYSFBKMZF},
        {QStringLiteral("ZH_SSLSCYJQ"), N, K::Trimmed, &ZH_SSLSCYJQ},
        {QStringLiteral("ZH_CWRB_XZRQ"), N, K::Trimmed, &ZH_CWRB_XZRQ},
        {QStringLiteral("ZH_MZFXTCTJBMBH"), zero, K::Trimmed, &ZH_MZFXTCTJBMBH},
        {QStringLiteral("ZH_SFSYDXFZWH"), N, K::Trimmed, &ZH_SFSYDXFZWH},
    };
}

// The built-in defaults hold from the program's start, before any main window is shown.
const bool g_defaultsSet = [] {
    ResetSharedSettings();
    return true;
}();

}  // namespace

void SetTodayTexts(const QDate &today)
{
    TodayText = today.toString(QStringLiteral("yyyy.MM.dd"));
    MaxReportDate = today.toString(QStringLiteral("yyyyMMdd"));
}

const QList<SharedSettingDef> &sharedSettingDefs()
{
    static const QList<SharedSettingDef> defs = makeDefs();
    return defs;
}

void ResetSharedSettings()
{
    for (const SharedSettingDef &d : sharedSettingDefs())
        *d.value = d.defaultValue;
}

QString keptSettingValue(const QString &value, const QString &defaultValue, SettingKept kept)
{
    switch (kept) {
    case SettingKept::Trimmed:
        return value.trimmed();
    case SettingKept::FirstChar:
        return value.isEmpty() ? defaultValue : value.left(1);
    case SettingKept::UpperFirstChar: {
        const QString v = value.trimmed().toUpper();
        return v.isEmpty() ? defaultValue : v.left(1);
    }
    }
    return defaultValue;
}

void LoadSharedSettings(TfrmDB &db)
{
    StatSetting::ZH_ZYCWSF = QStringLiteral("0");
    QStringList quoted;
    for (const SharedSettingDef &d : sharedSettingDefs())
        quoted << u'\'' + d.name + u'\'';
    const QString hospital = CurDeptHospitalId.trimmed().isEmpty() ? QStringLiteral("0") : CurDeptHospitalId.trimmed();
    QSqlQuery q = db.open(kSettingsSql.arg(quoted.join(u',')),
                          {{QStringLiteral("hospital"), hospital}, {QStringLiteral("system"), SysCode}});
    QSet<QString> decided;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (decided.contains(name))
            continue;
        for (const SharedSettingDef &d : sharedSettingDefs()) {
            if (d.name == name) {
                *d.value = keptSettingValue(q.value(1).toString(), d.defaultValue, d.kept);
                decided.insert(name);
                break;
            }
        }
    }
    bool isInteger = false;
    StatSetting::ZH_MZFXTCTJBMBH.toInt(&isInteger);
    if (!isInteger)
        StatSetting::ZH_MZFXTCTJBMBH = QStringLiteral("0");
}
