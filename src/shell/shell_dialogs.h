#pragma once
// The lock and switch-user dialog, the skin dialog, the production/query database switch and
// the about box.
#include <functional>

class QDialog;

// Lock (mode 0) or switch user (mode 1). Returns the mode the dialog ended in: 1 also when a
// lock was turned into a switch of user ("注销(&X)"), so the caller rebuilds what belongs to
// the user. After an accepted sign-on the pending notices are shown and the notice timer started.
int ShowLogoutDialog(int mode);
// "皮肤设置": choose the skin of this user.
void ShowSkinDialog();
// "正式库与查询库切换": rewrites the server alias of the profile and starts the program anew.
void ShowDatabaseSwitch();
// "关于...".
void ShowAbout();

// Routines of other parts that run after the lock and switch-user dialog signed a user on
// again; each may be empty. The main window sets renewSession (the session tag read again and
// package_zhcx.set_var run again, since the dialog may have connected anew) and clears it when
// it goes; the notices set theirs.
struct ReSignOnRoutines {
    std::function<void()> renewSession;
    std::function<void()> checkSystemNotices;  // CheckSystemNotices(SysCode)
    std::function<void()> startNoticeTimer;
};
ReSignOnRoutines &reSignOnRoutines();

// Runs one of these dialogs modally and returns its result: exec(), or, while a test has
// installed a driver, the driver (which sets fields and calls the handlers) and then the
// dialog's result.
using ShellDialogDriver = std::function<void(QDialog &)>;
// Returns the driver installed before; an empty driver restores exec().
ShellDialogDriver setShellDialogDriver(ShellDialogDriver driver);
int execShellDialog(QDialog &dialog);

// The hourglass while it lives, restored on every way out.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
