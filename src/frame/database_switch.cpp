/*
 * Moves the program to another database by restarting it: the chosen alias goes into Login.INI and
 * a new copy of the executable is started. Both buttons end in switchTo, each with its own alias
 * and messages. An alias that is undefined or already in use is refused before anything is closed;
 * past that point this copy ends, whether or not the new one starts.
 */
#include "frame/database_switch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include <exception>
#include <stdexcept>

#include "data/data_module.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/message_dialogs.h"
#include "session/message_service.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/single_instance.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace {

// Becomes null by itself when the guard is destroyed, so the test in switchTo also holds after the
// guard is gone.
QPointer<SingleInstanceGuard> g_guard;
ProgramStarter g_starter;

bool startDetached(const QString &program) { return QProcess::startDetached(program, {}); }

// The alias the running copy connected to.
QString aliasInUse() { return (DbServerName.isEmpty() ? Profile().dbServerName : DbServerName).trimmed(); }

// A DbError hands over its own message; other exceptions have their what() text read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

void setRunningInstanceGuard(SingleInstanceGuard *guard) { g_guard = guard; }

// Returns the replaced starter so that a caller can put it back. An empty starter makes switchTo
// use startDetached.
ProgramStarter setProgramStarter(ProgramStarter starter)
{
    ProgramStarter previous = std::move(g_starter);
    g_starter = std::move(starter);
    return previous;
}

TFrmZSKYCXKQH::TFrmZSKYCXKQH(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZSKYCXKQH"));
    setWindowTitle(QStringLiteral("正式库与查询库切换"));
    FitCaptionWidth(this);
    btnZSK = new QPushButton(QStringLiteral("切换正式库"), this);
    btnZSK->setObjectName(QStringLiteral("btnZSK"));
    btnCXK = new QPushButton(QStringLiteral("切换查询库"), this);
    btnCXK->setObjectName(QStringLiteral("btnCXK"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(btnZSK);
    layout->addWidget(btnCXK);
    connect(btnZSK, &QPushButton::clicked, this, &TFrmZSKYCXKQH::btnZSKClick);
    connect(btnCXK, &QPushButton::clicked, this, &TFrmZSKYCXKQH::btnCXKClick);
}

void TFrmZSKYCXKQH::btnZSKClick()
{
    switchTo(Profile().zskServerName, QStringLiteral("您没有定义正式库，无法切换!"),
             QStringLiteral("您当前使用的已经是正式库，无需切换!"));
}

void TFrmZSKYCXKQH::btnCXKClick()
{
    switchTo(Profile().cxkServerName, QStringLiteral("您没有定义查询库，无法切换!"),
             QStringLiteral("您当前使用的已经是查询库，无需切换!"));
}

void TFrmZSKYCXKQH::switchTo(const QString &alias, const QString &notDefined, const QString &alreadyInUse)
{
    const QString target = alias.trimmed();
    // An empty alias names no database either: the new copy would connect to the default one.
    if (target.isEmpty() || target == u"N") {
        ShowError(notDefined);
        return;
    }
    // Both sides are trimmed but case counts: with "ORCL" in use, " ORCL " is refused and "orcl"
    // is taken as another database.
    if (target == aliasInUse()) {
        ShowError(alreadyInUse);
        return;
    }

    done(QDialog::Accepted);
    bool terminated = false;
    try {
        CloseSession();
        TerminateApplication();
        // Tells the handler below whether the program's end was already requested; an exception
        // from CloseSession arrives there with false.
        terminated = true;
        IniFile profile(programFile(QStringLiteral("Login.INI")));
        // Written before the new copy is started. A failed write throws past the start, so no copy
        // comes up with the old alias.
        if (!profile.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), target))
            throw std::runtime_error(profile.errorString().toStdString());
        // The new copy finds neither this copy's session (the simultaneous sign-on limit would
        // count it) nor its single-instance lock.
        RequireDataModule().closeAll();
        if (g_guard)
            g_guard->release();
        const QString program = QCoreApplication::applicationFilePath();
        const ProgramStarter start = g_starter ? g_starter : ProgramStarter(startDetached);
        if (start(program))
            QThread::msleep(100);
        else
            ShowError(QStringLiteral("缺少") + program + QStringLiteral("文件,请拷贝该文件到应用程序目录下！"));
    } catch (const std::exception &e) {
        if (!terminated)
            TerminateApplication();
        try {
            TfrmDB &db = RequireDataModule();
            if (db.inTransaction())
                db.rollback();
        } catch (const DbError &) {
            // The copy ends; the server drops what is pending with the connection.
        }
        // Shown after the rollback, so an open transaction does not wait on the server until the
        // user closes the box.
        ShowErrorMessage(QStringLiteral("错误"), errorText(e));
    }
}

void ShowDatabaseSwitch()
{
    TFrmZSKYCXKQH dialog(QApplication::activeWindow());
    execShellDialog(dialog);
}
