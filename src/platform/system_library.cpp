/*
 * Loads a shared library by name and major version, after looking the name up in a process-wide
 * table of replacements that a mutex guards.
 */
#include "platform/system_library.h"

#include <QHash>
#include <QMutex>

namespace {
QMutex redirectMutex;
QHash<QString, QString> &redirections()
{
    // Created on first use; callers hold redirectMutex while they use the map.
    static QHash<QString, QString> map;
    return map;
}

QString redirectedName(const QString &name)
{
    const QMutexLocker lock(&redirectMutex);
    // A name without an entry stands for itself.
    return redirections().value(name, name);
}
}  // namespace

SystemLibrary::SystemLibrary(const QString &name, int major) : m_library(redirectedName(name), major)
{
    // QLibrary never unloads on destruction, so the functions stay valid after this object.
    m_loaded = m_library.load();
}

void SystemLibrary::redirect(const QString &name, const QString &replacement)
{
    const QMutexLocker lock(&redirectMutex);
    if (replacement.isEmpty())
        redirections().remove(name);
    else
        redirections().insert(name, replacement);
}
