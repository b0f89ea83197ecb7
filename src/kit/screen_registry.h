#pragma once
// The registry of screen classes by name. The main window opens its screens by form name: the
// class "T" + name is looked up here, without regard to case, and created. The classes come
// from the areas above the shell, so the application installs the routine that registers them
// (each area's list of declarations) and the main window runs it when it is created and shown.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "kit/screen_declaration.h"

// Registers each screen's class ("T" + form name) with its declaration; a class registered
// again replaces the earlier one.
void RegisterScreens(const QList<ScreenDeclaration> &screens);

// Registers `className` ("TFrm_YZRB") without a declaration (screens that no action opens and
// the tests' stand-ins); registering a name again replaces the factory.
void RegisterScreenClass(const QString &className, ScreenFactory factory);

template <class Screen>
void RegisterScreenClass(const QString &className)
{
    RegisterScreenClass(className, &NewScreen<Screen>);
}

bool IsScreenClassRegistered(const QString &className);
// A new screen of the class, or null when none is registered under that name.
QWidget *CreateScreen(const QString &className);
// The registered names as they were given.
QStringList RegisteredScreenClasses();
// The registered declaration of the screen that module action opens (exact name), if any.
std::optional<ScreenDeclaration> DeclaredScreenForAction(const QString &action);
// The registered declaration of a class ("TFrm_YZRB", without regard to case), if any.
std::optional<ScreenDeclaration> DeclaredScreenForClass(const QString &className);
// Every registered declaration, by form name.
QList<ScreenDeclaration> DeclaredScreens();
// Forgets every class (tests).
void ClearScreenRegistry();

// The application's routine that registers its screen classes.
void setScreenRegistration(std::function<void()> registration);
// Runs that routine; nothing when none is installed.
void RegisterScreenClasses();

// The error shown when a form name has no registered class.
QString NotRegisteredText(const QString &formName);
