/*
 * Runs modal dialogs through a replaceable process-wide hook, or exec() when none is set, and ties
 * the wait cursor to an object's lifetime.
 */
#include "session/dialog_driver.h"

#include <QApplication>
#include <QDialog>

namespace {
ShellDialogDriver g_driver;
}  // namespace

ShellDialogDriver setShellDialogDriver(ShellDialogDriver driver)
{
    ShellDialogDriver previous = std::move(g_driver);
    g_driver = std::move(driver);
    return previous;
}

int execShellDialog(QDialog &dialog)
{
    if (!g_driver)
        return dialog.exec();
    g_driver(dialog);
    return dialog.result();
}

// Qt stacks override cursors, so nested instances unwind correctly.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }
