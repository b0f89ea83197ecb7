/*
 * Fixes a library's full path at construction and loads it on request; repeated loads are
 * harmless.
 */
#include "platform/outside_library.h"

#include <QDir>
#include <QFileInfo>

#include "platform/program_folder.h"

OutsideLibrary::OutsideLibrary(const QString &folder, const QString &fileName)
    : m_path(QFileInfo(fileInFolder(folder, fileName)).absoluteFilePath())
{
}

OutsideLibrary::~OutsideLibrary()
{
    // Function pointers obtained from resolve() must not be used after this object is gone.
    if (m_library.isLoaded())
        m_library.unload();
}

bool OutsideLibrary::exists() const { return QFileInfo(m_path).isFile(); }

bool OutsideLibrary::load()
{
    if (m_library.isLoaded())
        return true;
    if (!exists())
        return false;
    // An absolute file name: QLibrary loads that file and does not search.
    m_library.setFileName(m_path);
    // Unresolved symbols make load() fail here, not at a later call.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    return m_library.load();
}
