#pragma once
// The notices after a sign-on and the notice timer.
//
// After every sign-on (start-up, unlock, switch of user) CheckSystemNotices opens the notice
// window when notices are meant for the user's department, and StartNoticeTimer starts the
// polling of unread messages when HT_SFQYXTXXTSGN is "Y". There is one notice timer, owned by
// the data module: each sign-on replaces it, so locking and unlocking never leaves two.
// Each tick reads the unread messages; when there are some the tray icon blinks and a double
// click on it shows the pop-up (TFrmUserMessage). The pop-up opens by itself when
// JY_XTXXSFZDTC is "Y", or when the desktop has no system tray to blink in.
#include <QString>

#include <optional>

class QTimer;
class TFrmUserMessage;

// Counts the notices for `sysCode` and the signed-on department and, when there are any, shows
// the notice window modally. Errors are ignored: no window. Like StartNoticeTimer it first has
// the pop-up drop the messages polled for the user signed on before.
void CheckSystemNotices(const QString &sysCode);
// Reads the switch and interval and, when the switch is "Y", replaces the running notice timer
// with a new one. Errors switch polling off for this sign-on. First the pop-up drops the
// messages polled for the user signed on before, unseen and unrecorded.
void StartNoticeTimer();
// Has the lock and switch-user dialog run both after each of its sign-ons.
void InstallNoticeRoutines();

// The interval of a HT_XTXXTSSJJG value: no row (nullopt) 10000; not an integer: polling off
// (nullopt); below 1000 ms: 1000, since a timer of 0 would never pause.
std::optional<int> NoticeTimerInterval(const std::optional<QString> &value);

// The running notice timer; null when there is none.
QTimer *noticeTimer();
// One tick of the notice timer: reads the unread messages and signals them. Errors are ignored.
void PollNotices();
// The pop-up, once the first tick created it; null before.
TFrmUserMessage *userMessageWindow();
// True while the tray icon signals unread messages.
bool noticeTrayRunning();
