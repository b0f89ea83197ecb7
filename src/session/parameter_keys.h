#pragma once
// The system parameters (NAME00 of XT_XTCS00) that the program reads, each with the value it
// takes when the row is missing or empty. A name and its default are written here once; code
// reads them through SysParameterValue(Param::X) or Tparameter::GetCS(Param::X).
#include <QString>

struct ParameterKey {
    const char *name;          // NAME00, plain ASCII
    const char *defaultValue;  // UTF-8

    QString nameText() const { return QString::fromLatin1(name); }
    QString defaultText() const { return QString::fromUtf8(defaultValue); }
};

namespace Param {

// --- sign-on ----------------------------------------------------------------------------
inline constexpr ParameterKey XT_SFKQXZDLCS{"XT_SFKQXZDLCS", "0"};  // sign-ons allowed at once; 0 no limit
inline constexpr ParameterKey XT_SFKQMMQDYZ{"XT_SFKQMMQDYZ", "N"};  // password strength policy
inline constexpr ParameterKey XT_SFQYDEGMM{"XT_SFQYDEGMM", "N"};    // second password in use
inline constexpr ParameterKey YF_CKJRZTXG{"YF_CKJRZTXG", "Y"};      // taking over a service window
inline constexpr ParameterKey SF_BRWJKSFQYXTS{"SF_BRWJKSFQYXTS", "N"};  // notice for another hospital's card
inline constexpr ParameterKey ZH_YPXHPMSFXYSH{"ZH_YPXHPMSFXYSH", "Y"};  // rankings need a reviewer

// --- director's daily report ------------------------------------------------------------
inline constexpr ParameterKey ZH_SFXSHZRB{"ZH_SFXSHZRB", "N"};           // summary report shown
inline constexpr ParameterKey ZH_YZRBBCSYLXSFS{"ZH_YZRBBCSYLXSFS", "N"};  // bed-use label mode
inline constexpr ParameterKey ZH_MZRBSFXSXCCYF{"ZH_MZRBSFXSXCCYF", "N"};  // drug columns of the outpatient report
inline constexpr ParameterKey ZH_CWRBSFXSRJCW{"ZH_CWRBSFXSRJCW", "N"};    // day-care beds in the bed report
inline constexpr ParameterKey ZH_CWRBSFXSBC{"ZH_CWRBSFXSBC", "Y"};        // held beds in the bed report

// --- shared statistics settings (session/shared_settings) --------------------------------
inline constexpr ParameterKey ZH_ZDYDY_WXCFMX{"ZH_ZDYDY_WXCFMX", "0"};
inline constexpr ParameterKey ZH_ZYSLSFXSZXKS{"ZH_ZYSLSFXSZXKS", "N"};
inline constexpr ParameterKey ZH_XSYSZ{"ZH_XSYSZ", "N"};
inline constexpr ParameterKey ZH_XSKS{"ZH_XSKS", "N"};
inline constexpr ParameterKey YF_MZCFSFTD{"YF_MZCFSFTD", ""};
inline constexpr ParameterKey BRCX_MZBRZHXXXSJTDZ{"BRCX_MZBRZHXXXSJTDZ", "N"};
inline constexpr ParameterKey ZH_YZRB_CFZBTJBZ{"ZH_YZRB_CFZBTJBZ", "Y"};
inline constexpr ParameterKey ZH_YZRB_CXXZRQ{"ZH_YZRB_CXXZRQ", "N"};
inline constexpr ParameterKey ZHCX_YLXXCXXSUBLB{"ZHCX_YLXXCXXSUBLB", "N"};
inline constexpr ParameterKey ZH_SSTJ00{"ZH_SSTJ00", "N"};
inline constexpr ParameterKey ZH_CWXX_SBKSZJ{"ZH_CWXX_SBKSZJ", "Y"};
inline constexpr ParameterKey ZH_QYTJ{"ZH_QYTJ", "0"};
inline constexpr ParameterKey ZH_YPXSGS{"ZH_YPXSGS", "0"};
inline constexpr ParameterKey ZH_YPXSPM_EXECL{"ZH_YPXSPM_EXECL", "N"};
inline constexpr ParameterKey ZH_YPGL_MZCFFX_KSS{"ZH_YPGL_MZCFFX_KSS", "N"};
inline constexpr ParameterKey ZH_YPGL_MZCFFX_ZSJ{"ZH_YPGL_MZCFFX_ZSJ", "N"};
inline constexpr ParameterKey ZH_YZRB_SFMRDR{"ZH_YZRB_SFMRDR", "N"};
inline constexpr ParameterKey ZH_MJZDYFS{"ZH_MJZDYFS", "0"};
inline constexpr ParameterKey ZH_ZYLGSFTJ{"ZH_ZYLGSFTJ", "Y"};
inline constexpr ParameterKey ZH_ZYCWSF{"ZH_ZYCWSF", "0"};
inline constexpr ParameterKey ZH_CJFYSFSZQX{"ZH_CJFYSFSZQX", ""};
inline constexpr ParameterKey ZH_BRFYSFBKMZF{"ZH_BRFYSFBKMZF", "Y"};
inline constexpr ParameterKey ZH_SSLSCYJQ{"ZH_SSLSCYJQ", "N"};
inline constexpr ParameterKey ZH_CWRB_XZRQ{"ZH_CWRB_XZRQ", "N"};
inline constexpr ParameterKey ZH_MZFXTCTJBMBH{"ZH_MZFXTCTJBMBH", "0"};
inline constexpr ParameterKey ZH_SFSYDXFZWH{"ZH_SFSYDXFZWH", "N"};  // "Y": SMS group maintenance offered
inline constexpr ParameterKey ZH_BRFYXXCXDYQX{"ZH_BRFYXXCXDYQX", "N"};    // patient fee printing needs a reviewer
inline constexpr ParameterKey ZH_BRFYXXCXFYMCQX{"ZH_BRFYXXCXFYMCQX", "N"};  // a fee name needs a reviewer

// --- drug information ----------------------------------------------------------------------
inline constexpr ParameterKey ZH_YPXSPMSHCS{"ZH_YPXSPMSHCS", "2"};            // reviewers of the sales rankings
inline constexpr ParameterKey ZH_YPXXSHSFXZKS{"ZH_YPXXSHSFXZKS", "N"};        // "Y": reviewers give a remark, department rules
inline constexpr ParameterKey ZH_YPSSPMSFECYZ{"ZH_YPSSPMSFECYZ", "N"};        // "Y": one reviewer of the top-N ranking
inline constexpr ParameterKey ZH_YPSSPMSFSGSRPMS{"ZH_YPSSPMSFSGSRPMS", "N"};  // "Y": ask the ranking count
inline constexpr ParameterKey ZH_TSYPSSPMTJSFYC{"ZH_TSYPSSPMTJSFYC", "N"};    // "Y": special-drug and top-N hidden

// --- print templates ----------------------------------------------------------------------
// Templates ("," + system code + number + ",") whose date parameters start at yesterday.
inline constexpr ParameterKey XT_ZDYBBMRRQWQYTDDBBID{"XT_ZDYBBMRRQWQYTDDBBID", "-1"};

}  // namespace Param
