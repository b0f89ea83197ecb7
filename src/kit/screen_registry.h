#pragma once
// The registry of screen classes by name. The main window opens its screens by form name: the
// class "T" + name is looked up here, without regard to case, and created. The classes come
// from the areas above the shell, so the application installs the routine that registers them
// and the main window runs it each time it is shown.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Creates a new, parentless screen; it may throw (a database error in its set-up).
using ScreenFactory = std::function<QWidget *()>;

// Registers `className` ("TFrm_YZRB"); registering a name again replaces the factory.
void RegisterScreenClass(const QString &className, ScreenFactory factory);

template <class Screen>
void RegisterScreenClass(const QString &className)
{
    RegisterScreenClass(className, [] { return new Screen; });
}

bool IsScreenClassRegistered(const QString &className);
// A new screen of the class, or null when none is registered under that name.
QWidget *CreateScreen(const QString &className);
// The registered names as they were given.
QStringList RegisteredScreenClasses();
// Forgets every class (tests).
void ClearScreenRegistry();

// The application's routine that registers its screen classes.
void setScreenRegistration(std::function<void()> registration);
// Runs that routine; nothing when none is installed.
void RegisterScreenClasses();

// The error shown when a form name has no registered class.
QString NotRegisteredText(const QString &formName);
