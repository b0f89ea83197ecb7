/*
 * Defines the shared date texts and statistics settings as plain globals and fills them through
 * one table, which ties each parameter name and default to a trimming rule and the address of its
 * global. Resetting and loading both walk that table, so a setting missing from it gets neither
 * its default nor a database value. Defaults are written during static initialization;
 * LoadSharedSettings later overwrites those settings for which a row is found.
 */
#include "session/shared_settings.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "data/data_module.h"
#include "session/parameter_keys.h"
#include "session/session_sql.h"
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

QList<SharedSettingDef> makeDefs()
{
    using namespace StatSetting;
    using K = SettingKept;
    // Captures nothing: the name and default come from the key, and the pointer refers to a
    // global, so the table's entries stay usable for the whole run.
    auto def = [](const ParameterKey &key, SettingKept kept, QString *value) {
        return SharedSettingDef{key.nameText(), key.defaultText(), kept, value};
    };
    return {
        def(Param::ZH_ZDYDY_WXCFMX, K::Trimmed, &ZH_ZDYDY_WXCFMX),
        def(Param::ZH_ZYSLSFXSZXKS, K::UpperFirstChar, &ZH_ZYSLSFXSZXKS),
        def(Param::ZH_XSYSZ, K::UpperFirstChar, &ZH_XSYSZ),
        def(Param::ZH_XSKS, K::UpperFirstChar, &ZH_XSKS),
        def(Param::YF_MZCFSFTD, K::FirstChar, &YF_MZCFSFTD),
        def(Param::BRCX_MZBRZHXXXSJTDZ, K::FirstChar, &BRCX_MZBRZHXXXSJTDZ),
        def(Param::ZH_YZRB_CFZBTJBZ, K::FirstChar, &ZH_YZRB_CFZBTJBZ),
        def(Param::ZH_YZRB_CXXZRQ, K::FirstChar, &ZH_YZRB_CXXZRQ),
        def(Param::ZHCX_YLXXCXXSUBLB, K::Trimmed, &ZHCX_YLXXCXXSUBLB),
        def(Param::ZH_SSTJ00, K::FirstChar, &ZH_SSTJ00),
        def(Param::ZH_CWXX_SBKSZJ, K::FirstChar, &ZH_CWXX_SBKSZJ),
        def(Param::ZH_QYTJ, K::FirstChar, &ZH_QYTJ),
        def(Param::ZH_YPXSGS, K::FirstChar, &ZH_YPXSGS),
        def(Param::ZH_YPXSPM_EXECL, K::FirstChar, &ZH_YPXSPM_EXECL),
        def(Param::ZH_YPGL_MZCFFX_KSS, K::FirstChar, &ZH_YPGL_MZCFFX_KSS),
        def(Param::ZH_YPGL_MZCFFX_ZSJ, K::FirstChar, &ZH_YPGL_MZCFFX_ZSJ),
        def(Param::ZH_YZRB_SFMRDR, K::FirstChar, &ZH_YZRB_SFMRDR),
        def(Param::ZH_MJZDYFS, K::FirstChar, &ZH_MJZDYFS),
        def(Param::ZH_ZYLGSFTJ, K::FirstChar, &ZH_ZYLGSFTJ),
        def(Param::ZH_ZYCWSF, K::FirstChar, &ZH_ZYCWSF),
        def(Param::ZH_CJFYSFSZQX, K::Trimmed, &ZH_CJFYSFSZQX),
        def(Param::ZH_BRFYSFBKMZF, K::Trimmed, &ZH_BRFYSFBKMZF),
        def(Param::ZH_SSLSCYJQ, K::Trimmed, &ZH_SSLSCYJQ),
        def(Param::ZH_CWRB_XZRQ, K::Trimmed, &ZH_CWRB_XZRQ),
        def(Param::ZH_MZFXTCTJBMBH, K::Trimmed, &ZH_MZFXTCTJBMBH),
        def(Param::ZH_SFSYDXFZWH, K::Trimmed, &ZH_SFSYDXFZWH),
    };
}

// The built-in defaults hold from the program's start, before any main window is shown.
const bool g_defaultsSet = [] {
    // Runs during static initialization and must stay below the StatSetting definitions: within
    // one source file globals are constructed in order, so strings defined after this point would
    // be constructed empty over the defaults.
    ResetSharedSettings();
    return true;
}();

}  // namespace

void SetTodayTexts(const QDate &today)
{
    TodayText = today.toString(QStringLiteral("yyyy.MM.dd"));
    // Fixed-width and zero-padded, so comparing two such texts also compares their dates: 5 March
    // 2024 gives "20240305".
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
        // A blank value stays empty here; unlike the other two rules, this one does not fall back
        // to the default.
        return value.trimmed();
    case SettingKept::FirstChar:
        // Not trimmed, so " y" keeps the blank, whereas UpperFirstChar turns the same value into
        // "Y".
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
    // Reset before the query, so it is "0" even when the query throws. Other settings without a
    // row keep the value they had before the call.
    StatSetting::ZH_ZYCWSF = QStringLiteral("0");
    QStringList names;
    for (const SharedSettingDef &d : sharedSettingDefs())
        names << d.name;
    const QString hospital = CurDeptHospitalId.trimmed().isEmpty() ? QStringLiteral("0") : CurDeptHospitalId.trimmed();
    // The names travel as one comma-joined text that the statement splits again, so a setting name
    // must not contain a comma.
    QSqlQuery q = db.open(session_sql::SharedSettings, {{QStringLiteral("names"), names.join(u',')},
                                                        {QStringLiteral("hospital"), hospital},
                                                        {QStringLiteral("system"), SysCode}});
    // Rows arrive with the most preferred first. Once a name is in this set its later rows are
    // skipped, even if the deciding row's value was empty.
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
    // Only the success flag matters; the text itself is kept. "12" stays as it is, while an empty
    // text or "1,2" becomes "0".
    StatSetting::ZH_MZFXTCTJBMBH.toInt(&isInteger);
    if (!isInteger)
        StatSetting::ZH_MZFXTCTJBMBH = QStringLiteral("0");
}
