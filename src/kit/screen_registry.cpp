/*
 * Keeps one process-wide table from upper-cased class name to factory and optional declaration.
 * RegisterScreenClasses runs the installed routine that is to fill it, and CreateScreen later
 * finds an entry and calls its factory. Look-ups by class use the hash key, while a look-up by
 * module action walks the entries.
 */
#include "kit/screen_registry.h"

#include <QHash>

#include <algorithm>

namespace {

struct Entry {
    QString className;
    ScreenFactory factory;
    std::optional<ScreenDeclaration> declaration;
};

QHash<QString, Entry> &registry()
{
    // Built on first use, so the table exists even when a registration runs during static
    // initialisation.
    static QHash<QString, Entry> entries;
    return entries;
}

std::function<void()> &registration()
{
    static std::function<void()> routine;
    return routine;
}

}  // namespace

void RegisterScreens(const QList<ScreenDeclaration> &screens)
{
    for (const ScreenDeclaration &screen : screens) {
        const QString className = screen.className();
        registry().insert(className.toUpper(), {className, screen.create, screen});
    }
}

void RegisterScreenClass(const QString &className, ScreenFactory factory)
{
    // Registering a declared class again this way also drops its declaration, so its action no
    // longer finds it.
    registry().insert(className.toUpper(), {className, std::move(factory), std::nullopt});
}

bool IsScreenClassRegistered(const QString &className) { return registry().contains(className.toUpper()); }

QWidget *CreateScreen(const QString &className)
{
    const auto it = registry().constFind(className.toUpper());
    // An empty factory counts as registered but gives null here, because calling an empty
    // std::function would throw.
    if (it == registry().constEnd() || !it->factory)
        return nullptr;
    return it->factory();
}

QStringList RegisteredScreenClasses()
{
    QStringList names;
    for (const Entry &e : std::as_const(registry()))
        names << e.className;
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::optional<ScreenDeclaration> DeclaredScreenForAction(const QString &action)
{
    if (action.isEmpty())
        return std::nullopt;
    // Entries come in hash order, so the answer is definite only while one declaration names the
    // action.
    for (const Entry &e : std::as_const(registry())) {
        if (e.declaration && e.declaration->action == action)
            return e.declaration;
    }
    return std::nullopt;
}

std::optional<ScreenDeclaration> DeclaredScreenForClass(const QString &className)
{
    const auto it = registry().constFind(className.toUpper());
    return it == registry().constEnd() ? std::nullopt : it->declaration;
}

QList<ScreenDeclaration> DeclaredScreens()
{
    QList<ScreenDeclaration> screens;
    for (const Entry &e : std::as_const(registry())) {
        if (e.declaration)
            screens << *e.declaration;
    }
    // The hash has no useful order of its own, hence the sort.
    std::sort(screens.begin(), screens.end(), [](const ScreenDeclaration &a, const ScreenDeclaration &b) {
        return a.formName.compare(b.formName, Qt::CaseInsensitive) < 0;
    });
    return screens;
}

void ClearScreenRegistry() { registry().clear(); }

void setScreenRegistration(std::function<void()> routine) { registration() = std::move(routine); }

void RegisterScreenClasses()
{
    if (registration())
        registration()();
}

QString NotRegisteredText(const QString &formName)
{
    return formName + QStringLiteral("没有注册,请在TfrmMAIN.FormShow中注册! ");
}
