#include "frame/startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>

#include "session/codec_settings_file.h"
#include "data/data_module.h"
#include "frame/database_switch.h"
#include "frame/frame_sql.h"
#include "frame/skin_dialog.h"
#include "signon/auto_update.h"
#include "signon/login_dialog.h"
#include "session/login_profile.h"
#include "frame/main_window.h"
#include "notices/system_notices.h"
#include "session/message_service.h"
#include "frame/module_rights.h"
#include "signon/password_dialogs.h"
#include "platform/outside_library.h"
#include "platform/program_folder.h"
#include "platform/single_instance.h"
#include "session/sign_on_state.h"

namespace {

const QString kNoSkin = QStringLiteral("无");

// Dates and times are shown as "yyyy.MM.dd" and "HH:mm:ss" (formats.h); the locale gives
// Chinese month and weekday names wherever Qt's own formatting is used.
void SetDateTimeFormats() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

// The main window, maximised. A refused workstation, or a session the statistics cannot use,
// has already closed it (signing the session off): the program ends instead.
QWidget *createMainWindow()
{
    auto window = std::make_unique<TfrmMAIN>();
    if (window->closingFlag() == u"Y")
        return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    if (ApplicationTerminated()) {
        window->close();
        return nullptr;
    }
    return window.release();
}

// The start-up benchmark (bench/bench_signon_start) times process start to the painted
// sign-on dialog from outside: with QUORVANE_BENCH_END_AT_SIGN_ON set, the program prints
// "painted" after the dialog's first paint and then leaves its event loop, as the bare dialog it
// is compared with does; nobody has signed on, so start-up ends there. Nothing else reads the
// variable.
class EndAfterFirstPaint : public QObject {
public:
    explicit EndAfterFirstPaint(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            std::puts("painted");
            std::fflush(stdout);
            // Once this paint is over: a 0-ms timer fires after the event has been handled.
            QTimer::singleShot(0, m_dialog, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QDialog *m_dialog;
    bool m_painted = false;
};

void endSignOnAfterFirstPaintForBenchmark(QDialog &dialog)
{
    if (qEnvironmentVariableIsSet("QUORVANE_BENCH_END_AT_SIGN_ON"))
        dialog.installEventFilter(new EndAfterFirstPaint(&dialog));
}

}  // namespace

bool CleanScratchFiles(const QString &folder, const QString &pattern, QString *error)
{
    OutsideLibrary library(folder, QStringLiteral("Mirtello.dll"));
    if (!library.exists())
        return false;
    if (!library.load()) {
        if (error)
            *error = QStringLiteral("不能加载Mirtello.dll，请拷贝该文件到应用程序目录下！");
        return false;
    }
    using DelDirFromFileType = unsigned char (*)(const char *, const char *);
    auto del = library.resolve<DelDirFromFileType>("DelDirFromFileType");
    if (!del) {
        if (error)
            *error = library.errorString();
        return false;
    }
    const QByteArray f = folder.toUtf8(), p = pattern.toUtf8();
    return del(f.constData(), p.constData()) != 0;
}

QString skinFileForChoice(const QString &choice)
{
    // Only a plain file name that exists in skins/: a stored value must not lead elsewhere.
    if (choice.isEmpty() || choice == kNoSkin || choice.contains(u'/') || choice.contains(u'\\')
        || choice == u"." || choice == u"..")
        return {};
    const QString path = fileInFolder(programFolder() + QStringLiteral("skins/"), choice);
    return QFileInfo(path).isFile() ? path : QString();
}

void LoadUserSkin()
{
    QString choice = kNoSkin;
    QSqlQuery q = RequireDataModule().open(frame_sql::StoredSkin, {{QStringLiteral("user"), CurUserId}});
    if (q.next() && !q.value(0).toString().isEmpty())
        choice = q.value(0).toString();
    ApplySkin(choice);
}

StartupSteps defaultStartupSteps()
{
    StartupSteps s;
    s.checkForUpdate = [] { return CheckForUpdate(SysCode, 1); };
    s.signOn = [] {
        TfrmLogin dialog;
        endSignOnAfterFirstPaintForBenchmark(dialog);
        dialog.exec();
    };
    s.loadUserSkin = [] { LoadUserSkin(); };
    s.checkPasswordExpiry = [] { return CheckPasswordExpiry() != 0; };
    s.checkSystemNotices = [] { CheckSystemNotices(SysCode); };
    s.startNoticeTimer = [] { StartNoticeTimer(); };
    s.fillSignOnRecord = [] { FillSignOnRecord(); };
    s.createMainWindow = []() -> QWidget * { return createMainWindow(); };
    s.runMessageLoop = [] { return QApplication::exec(); };
    return s;
}

int RunApplication(const StartupSteps &steps)
{
    QString error;
    CleanScratchFiles(programFolder(), QStringLiteral("*.DB;*.MB"), &error);
    // A cleanup library that is there but unusable is reported; start-up goes on without it.
    if (!error.isEmpty())
        ShowMsgBox(error, AppTitle, QMessageBox::Critical);

    if (steps.checkForUpdate && steps.checkForUpdate())
        return 0;

    std::unique_ptr<TfrmDB> dataModule;
    SingleInstanceGuard guard(AppTitle, steps.lockFolder);  // released on every way out
    try {
        SetDateTimeFormats();
        QString codecError;
        if (!loadCodecSettingsFile(programFile(QStringLiteral("Credentials.INI")), &codecError))
            ShowMsgBox(codecError, AppTitle, QMessageBox::Warning);
        ReadLoginIni();
        for (const QString &warning : Profile().warnings)
            ShowMsgBox(warning, AppTitle, QMessageBox::Warning);
        dataModule = std::make_unique<TfrmDB>();

        const bool firstCopy = guard.tryAcquire();
        if (firstCopy)
            setRunningInstanceGuard(&guard);  // the database switch lets go of it before restarting
        if (!firstCopy && Profile().sfdxtyx != u"Y") {
            ShowMsgBox(QStringLiteral("应用程序正在运行!"), QStringLiteral("注意"), QMessageBox::Information);
            guard.activateRunningCopy();
            return 0;
        }
        QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &bringMainWindowForward);

        LoginAccepted = false;
        if (steps.signOn)
            steps.signOn();
        if (!LoginAccepted || ApplicationTerminated())
            return 0;

        if (steps.loadUserSkin)
            steps.loadUserSkin();
        if (Profile().autoLogin != u"Y") {
            if (steps.checkPasswordExpiry && !steps.checkPasswordExpiry())
                return 0;
            if (steps.checkSystemNotices)
                steps.checkSystemNotices();
            if (steps.startNoticeTimer)
                steps.startNoticeTimer();
        }
        if (steps.fillSignOnRecord)
            steps.fillSignOnRecord();
        QWidget *mainWindow = steps.createMainWindow ? steps.createMainWindow() : nullptr;
        if (!mainWindow)
            return 0;
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("初始化失败！") + QString::fromUtf8(e.what()));
        return 1;
    }
    return steps.runMessageLoop ? steps.runMessageLoop() : 0;
}
