#pragma once
// TfrmMAIN: the program's main form, a frame of multiple-document children. It admits only
// workstations bound to the program, shows who is signed on, opens screens by name, hosts the
// rights-driven menus, prepares the database session for the statistics screens when it is
// shown, hides its launch panel while a child screen is active, and ends the program on close.
#include <QList>
#include <QMainWindow>
#include <QSize>
#include <QString>

#include <functional>

#include "frame/module_rights.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTimer;
class QToolBar;
class TfrmDB;

// Positions of the launch buttons for a screen of this size.
struct LaunchLayout {
    int rbTop, ypTop, cwTop, exitTop;
    int rbLeft, ylLeft, exitLeft;
};
LaunchLayout launchLayout(const QSize &screen);

// Reads the signed-on user's input preferences when the main window is shown. They belong to
// the input edits of the controls area, which installs the loader; throws DbError.
using InputPrefsLoader = std::function<void(const QString &employeeId)>;
void setInputPrefsLoader(InputPrefsLoader loader);
const InputPrefsLoader &inputPrefsLoader();

class TfrmMAIN : public QMainWindow, public MenuHost {
    Q_OBJECT
public:
    static constexpr int ClockIntervalMs = 100;
    static constexpr int StatusPanelWidths[4] = {60, 70, 160, 380};

    // Builds the window and runs its creation: the workstation binding (a refused workstation
    // is told so and the window closes at once, closingFlag() "Y"), caption, the workstation
    // clock from the server, status bar, rights and menus, the clock. Database errors throw.
    explicit TfrmMAIN(QWidget *parent = nullptr);
    ~TfrmMAIN() override;

    // --- published handlers ------------------------------------------------------------
    // Runs each time the window is shown: screen classes, the ADO connection, session tag and
    // package, input preferences, the shared statistics settings, the launch layout.
    void FormShow();
    // True when the window may close; asks "要退出系统吗？" unless the closing flag is "Y".
    bool FormCloseQuery();
    // Closes every other window, signs the session off and stops the clock.
    void FormClose();
    void ShowStatusInfo();
    // Brings the open child of that form name to the front, or creates the screen of class
    // "T" + name; reports a name without a class itself.
    void OpenFormByName(const QString &formName);
    // A text sent by a screen: a marker for the launch panel, anything else for the status bar.
    void CopyDataReceived(const QString &text);
    void SwitchUserClick();   // "注销系统"
    void LockClick();         // "锁定系统", BtnSD
    void ChangePasswordClick();
    void SysParamsClick();
    void AboutClick();
    void CloseAllClick();     // "关闭所有窗口(&A)", the last opened first
    void TimeSevTimer();

    // --- state ---------------------------------------------------------------------------
    QString closingFlag() const { return m_closingFlag; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QWidget *launchPanel() const { return TopBtn; }
    QString statusText(int panel) const;
    QAction *moduleAction(const QString &name) const;

    // --- MenuHost ----------------------------------------------------------------------------
    QList<QAction *> moduleActions() const override { return m_moduleActions; }
    QMenuBar *mainMenuBar() const override;
    QMenu *reportMenu() const override { return m_reportMenu; }
    QMenu *helpMenu() const override { return m_helpMenu; }
    QWidget *hostWindow() const override { return const_cast<TfrmMAIN *>(this); }
    void openFormByName(const QString &formName) override { OpenFormByName(formName); }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void buildActions();
    // Each module action's caption and form: the declaration of its screen, when registered.
    void applyScreenDeclarations();
    void buildMenus();
    void buildToolBar();
    void buildLaunchPanel();
    void buildStatusBar();
    void connectSignals();
    void FormCreate();

    bool workstationAdmitted();
    bool escapeIsTheFrames() const;
    void applyLaunchLayout();
    void applyLaunchColours();
    void fillWindowMenu();
    // The lock and switch-user dialog; a switch rebuilds what belongs to the user.
    void signOnAgain(int mode);
    // Run by that dialog after a sign-on: it may have connected anew, and a new session needs
    // its own tag and package value.
    void renewSession();
    // The program ends without the exit question; `closeNow` false while the window is being
    // shown (start-up closes it then).
    void abortProgram(bool closeNow);

    QString m_closingFlag = QStringLiteral("N");
    QList<QAction *> m_moduleActions;  // AT_NAME

    QLabel *img_bk = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QStatusBar *StusPan = nullptr;
    QList<QLabel *> m_statusPanels;
    QToolBar *ToolBar1 = nullptr;
    QWidget *TopBtn = nullptr;
    QPushButton *BtnRB = nullptr;
    QPushButton *BtnYP = nullptr;
    QPushButton *BtnCW = nullptr;
    QPushButton *BtnBR = nullptr;
    QPushButton *BtnYL = nullptr;
    QPushButton *BtnSD = nullptr;
    QPushButton *BtnExit = nullptr;
    QMenu *m_reportMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_closeAllAction = nullptr;
    QTimer *TimeSev = nullptr;
    QObject *ApplicationEvents1 = nullptr;
};
