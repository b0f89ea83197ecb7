#include "kit/screen_registry.h"

#include <QHash>

namespace {

struct Entry {
    QString className;
    ScreenFactory factory;
};

QHash<QString, Entry> &registry()
{
    static QHash<QString, Entry> entries;
    return entries;
}

std::function<void()> &registration()
{
    static std::function<void()> routine;
    return routine;
}

}  // namespace

void RegisterScreenClass(const QString &className, ScreenFactory factory)
{
    registry().insert(className.toUpper(), {className, std::move(factory)});
}

bool IsScreenClassRegistered(const QString &className) { return registry().contains(className.toUpper()); }

QWidget *CreateScreen(const QString &className)
{
    const auto it = registry().constFind(className.toUpper());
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
