#pragma once
// Module rights and the menus built at run time: which actions the signed-on user may use, and
// the report, integrated-report, help and common menus of the main window.
#include <QList>
#include <QString>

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

// Enables each action by the user's rights and rebuilds the host's run-time menus.
void SetModuleRights(const QList<QAction *> &actions);
// The main window's own call: its action list, then hides menu entries that stay disabled.
void ApplyMenuVisibility();
// Copies the signed-on user's values into the record handed to outside libraries.
void FillSignOnRecord();
