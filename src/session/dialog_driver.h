#pragma once
// How the program's own modal dialogs are run, so tests can drive them without a person, and
// the hourglass.
#include <functional>

class QDialog;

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
