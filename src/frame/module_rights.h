#pragma once
// Module rights and the menus built at run time: which actions the signed-on user may use, and
// the report, integrated-report, help and common menus of the main window.
#include <QList>
#include <QString>

#include <functional>

#include "session/sign_on_record.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// What the main window lends to the rights and menus. Further menus and widgets are found by
// their objectName under hostWindow().
class MenuHost {
public:
    virtual ~MenuHost() = default;
    virtual QList<QAction *> moduleActions() const = 0;  // the action list AT_NAME
    virtual QMenuBar *mainMenuBar() const = 0;
    virtual QMenu *reportMenu() const = 0;  // "报表"
    virtual QMenu *helpMenu() const = 0;    // "帮助"
    virtual QWidget *hostWindow() const = 0;
    virtual void openFormByName(const QString &formName) = 0;
};

// The main window registers itself when created and unregisters when it goes.
void setMenuHost(MenuHost *host);
MenuHost *menuHost();

// Enables each action by the user's rights and rebuilds the host's run-time menus. Without a
// host only the actions are set. A failing rights query throws DbError.
void SetModuleRights(const QList<QAction *> &actions);
// The main window's own call: its action list, then hides menu entries that stay disabled.
void ApplyMenuVisibility();

// An action that a setting hides for the whole run (the main window's ZH_DXFZWH) carries this
// property set to true: the visibility rules then keep it hidden, also after a switch of user.
inline constexpr char kHiddenBySetting[] = "hiddenBySetting";
// The number behind a run-time menu entry (template number, module number) is its "tag".
inline constexpr char kMenuTag[] = "tag";


// --- menu handlers; `entry` is the clicked entry -------------------------------------------
// Runs the print template of the entry's tag (when above 0).
void MenuReportClick(QAction *entry);
// Hides the launch panel and shows the integrated-report window "FrmBB_FORM".
void MenuIntegratedReportClick();
// "消息查询": the notice window "FrmXT_Message".
void MenuSysMessageClick();
// "系统换肤": the skin dialog.
void MenuSkinClick();
// "正式库与查询库相互切换": the production/query database switch.
void MenuSwitchDbClick();
// Every other common-menu entry: "Corvan.dll" does its work.
void MenuCommonEntryClick(QAction *entry);

// How a template entry runs its template: the main window registers ShowTemplateReport. Without
// a runner (a host other than the main window) the entry opens the preview form by name, which
// tells that the screen is not registered.
void setTemplateReportOpener(std::function<void(int templateNumber)> opener);
