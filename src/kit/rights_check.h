#pragma once
// A screen's rights check: which of its actions the signed-on user may use. One query of the
// user's module rights; the main window's menus are the frame's business and stay untouched.
#include <QList>
#include <QString>
#include <QVariant>

class QAction;

// A module of this system (XT_XTMK00) that the user may use.
struct ModuleRight {
    QString code;     // MKDM00
    QString name;     // MKNBMC
    QString caption;  // MKWBMC
};

// The signed-on user's number bound as an integer; NULL when it is not one, which matches
// neither user 0 nor any granted row.
QVariant BoundUserId();
// The signed-on user's modules of this system (every module for user 0); throws DbError.
QList<ModuleRight> ReadModuleRights();
// The module name an action stands for: its name before the first "(", else before the
// first "&".
QString ModuleNameOfAction(const QString &actionName);
// Enables each action whose module is among `rights`, disables the others.
void EnableByRights(const QList<QAction *> &actions, const QList<ModuleRight> &rights);
// Reads the rights and enables the actions by them; throws DbError.
void ApplyActionRights(const QList<QAction *> &actions);
