#pragma once
// The window of the notices area opened by name (see kit/screen_declaration.h).
#include <QList>

#include "kit/screen_declaration.h"

// "消息查询", TFrmXT_Message: opened from the help menu; no module action.
const ScreenDeclaration &NoticeWindowScreen();

// "院长日报短信分组维护", TFrmZH_DXFZWH: the SMS groups of the director's daily report.
const ScreenDeclaration &SmsGroupsScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &NoticesScreens();
