#pragma once
// The lock and switch-user dialog, the skin dialog, the production/query database switch and
// the about box.

// Lock (mode 0) or switch user (mode 1); returns the mode. After an accepted sign-on the pending
// notices are shown and the notice timer started.
int ShowLogoutDialog(int mode);
// "皮肤设置": choose the skin of this user.
void ShowSkinDialog();
// "正式库与查询库切换": rewrites the server alias of the profile and starts the program anew.
void ShowDatabaseSwitch();
// "关于...".
void ShowAbout();
