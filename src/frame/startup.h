#pragma once
// The program's start-up, from the first step to the message loop, and its ways to end.
// Steps whose screens come from elsewhere (update check, sign-on dialog, password expiry,
// notices, main window) are called at their place through StartupSteps, so the order is
// fixed here and tests can drive it without a person.
#include <QString>

#include <functional>

class QWidget;

struct StartupSteps {
    // True when the updater was started: the program ends at once.
    std::function<bool()> checkForUpdate;
    // Shows the sign-on dialog modally; it sets LoginAccepted.
    std::function<void()> signOn;
    std::function<void()> loadUserSkin;
    // False when the user neither confirmed nor renewed an expired password: the program ends.
    std::function<bool()> checkPasswordExpiry;
    std::function<void()> checkSystemNotices;
    std::function<void()> startNoticeTimer;
    std::function<void()> fillSignOnRecord;
    // Creates and shows the main window; null when there is none.
    std::function<QWidget *()> createMainWindow;
    // Runs the message loop until the main window has closed.
    std::function<int()> runMessageLoop;
    // Folder of the single-instance lock; empty: the user's runtime folder.
    QString lockFolder;
};

// The steps of the real program.
StartupSteps defaultStartupSteps();

// Runs start-up, the message loop and the release of the single-instance lock.
// Returns the process exit code.
int RunApplication(const StartupSteps &steps);

// Deletes the scratch files of `pattern` ("*.DB;*.MB") in `folder` through "Mirtello.dll" of
// that folder. False when the library is not there. When it is there but cannot be used,
// returns false and sets `error` to the text to show.
bool CleanScratchFiles(const QString &folder, const QString &pattern, QString *error = nullptr);

// Reads the signed-on user's skin choice and applies it: a bare file name in "skins/" of the
// program folder; anything else (no row, empty, "无", a path) means no skin.
void LoadUserSkin();
// The skin file that a stored choice names, or an empty text when it names none.
QString skinFileForChoice(const QString &choice);
