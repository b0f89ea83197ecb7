#pragma once
// TFrmZSKYCXKQH ("正式库与查询库切换"): moves the workstation between the production and the
// query database of the profile. It signs the session off, rewrites MAIN SERVERNAME of
// "Login.INI", ends this copy and starts the program anew, which connects to the new alias.
//
// The handlers work without exec(); tests install their own way of starting the new copy.
#include <QDialog>

#include <functional>

class QPushButton;
class SingleInstanceGuard;

class TFrmZSKYCXKQH : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZSKYCXKQH(QWidget *parent = nullptr);

    // "切换正式库" and "切换查询库".
    void btnZSKClick();
    void btnCXKClick();

private:
    void switchTo(const QString &alias, const QString &notDefined, const QString &alreadyInUse);

    QPushButton *btnZSK = nullptr;
    QPushButton *btnCXK = nullptr;
};

// Start-up registers the single-instance guard it holds. The switch releases it before the new
// copy starts, which would otherwise be refused as a second copy. Held weakly: a guard that
// goes unregisters itself.
void setRunningInstanceGuard(SingleInstanceGuard *guard);

// Starts the new copy: by default QProcess::startDetached of the program's own path, without
// arguments and without a shell. True when it started. Returns the starter installed before;
// an empty one restores the default.
using ProgramStarter = std::function<bool(const QString &program)>;
ProgramStarter setProgramStarter(ProgramStarter starter);

// "正式库与查询库切换": rewrites the server alias of the profile and starts the program anew.
void ShowDatabaseSwitch();
