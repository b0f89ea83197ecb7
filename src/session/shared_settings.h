#pragma once
// Values that the main window keeps for every screen: today's date texts, kept current by its
// clock, and the shared statistics settings, filled from XT_XTCS00 each time it is shown. The
// screens read these instead of asking the parameter store.
#include <QDate>
#include <QList>
#include <QString>

class TfrmDB;

// --- today -------------------------------------------------------------------------------
extern QString TodayText;      // today as "yyyy.mm.dd"
extern QString MaxReportDate;  // today as "YYYYMMDD"; the daily report's date never passes it

void SetTodayTexts(const QDate &today);

// True when XT_YYXX00 holds more than one hospital (campus); set when the main window is shown.
extern bool MultiHospital;

// --- shared statistics settings ------------------------------------------------------------
namespace StatSetting {
extern QString ZH_ZDYDY_WXCFMX;      // print template of the invalid-prescription details
extern QString ZH_ZYSLSFXSZXKS;
extern QString ZH_XSYSZ;
extern QString ZH_XSKS;
extern QString YF_MZCFSFTD;
extern QString BRCX_MZBRZHXXXSJTDZ;
extern QString ZH_YZRB_CFZBTJBZ;
extern QString ZH_YZRB_CXXZRQ;
extern QString ZHCX_YLXXCXXSUBLB;
extern QString ZH_SSTJ00;
extern QString ZH_CWXX_SBKSZJ;
extern QString ZH_QYTJ;
extern QString ZH_YPXSGS;
extern QString ZH_YPXSPM_EXECL;
extern QString ZH_YPGL_MZCFFX_KSS;
extern QString ZH_YPGL_MZCFFX_ZSJ;
extern QString ZH_YZRB_SFMRDR;
extern QString ZH_MJZDYFS;
extern QString ZH_ZYLGSFTJ;
extern QString ZH_ZYCWSF;
extern QString ZH_CJFYSFSZQX;
extern QString ZH_BRFYSFBKMZF;
extern QString ZH_SSLSCYJQ;
extern QString ZH_CWRB_XZRQ;
extern QString ZH_MZFXTCTJBMBH;      // always an integer text
extern QString ZH_SFSYDXFZWH;        // "Y": the SMS group maintenance is offered
}  // namespace StatSetting

// How a setting keeps the value read from the table.
enum class SettingKept {
    Trimmed,               // the whole trimmed text
    FirstChar,             // the first character as stored; an empty value keeps the default
    UpperFirstChar,        // the first character of the trimmed, upper-cased value; empty: default
};

struct SharedSettingDef {
    QString name;          // NAME00
    QString defaultValue;
    SettingKept kept;
    QString *value;
};

// The 26 settings in the order the program has always listed them.
const QList<SharedSettingDef> &sharedSettingDefs();

// Every setting back to its built-in default.
void ResetSharedSettings();

// What a setting keeps of a value read from the table.
QString keptSettingValue(const QString &value, const QString &defaultValue, SettingKept kept);

// Reads the 26 settings. A name may stand in several rows (per hospital and system): the rows
// are taken in the parameter store's order of preference, the signed-on department's hospital
// before the shared rows before other hospitals, this system before all systems before others,
// and the first row of a name decides, so the result is the same on every run. ZH_ZYCWSF
// starts from "0" each time; ZH_MZFXTCTJBMBH that is no integer becomes "0". Throws DbError.
void LoadSharedSettings(TfrmDB &db);
