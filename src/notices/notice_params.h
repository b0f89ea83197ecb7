#pragma once
// The parameters of the notices read through the parameter store (Param::, session/parameter_keys.h).
// The notice timer's own switches (HT_SFQYXTXXTSGN, HT_XTXXTSSJJG) and the window's order
// (XTXXSFJXPX) are read from XT_XTCS00 directly, as changes to them count from the next sign-on
// or window (notices_sql.h).
#include "session/parameter_keys.h"

namespace Param {
inline constexpr ParameterKey XT_SFTPTSXXGN{"XT_SFTPTSXXGN", "N"};  // "Y": messages beside notices
inline constexpr ParameterKey JY_XTXXSFZDTC{"JY_XTXXSFZDTC", "N"};  // "Y": the pop-up opens itself
}  // namespace Param
