#pragma once
// The frame's own screens, declared once (see kit/screen_declaration.h). No module action opens
// them: the "帮助" and "系统维护" menus do.
#include <QList>

#include "kit/screen_declaration.h"

// "关于..", TfrmAbout.
const ScreenDeclaration &AboutScreen();
// "系统参数设置", TfrmZH_SysParams: the signed-on user's input preferences.
const ScreenDeclaration &SysParamsScreen();

// Both, for the application's registration.
const QList<ScreenDeclaration> &FrameScreens();
