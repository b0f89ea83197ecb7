/*
 * Finds the program's folder and looks up files in a folder without regard to case, for names
 * spelled as on Windows.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString programFolder()
{
    QString folder = qEnvironmentVariable("QUORVANE_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString fileInFolder(const QString &folder, const QString &fileName)
{
    QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    // An exact match wins over entries that differ only in case.
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // Callers get a usable path even when nothing matches, so a new file can be created there.
    return exact;
}

QString programFile(const QString &fileName) { return fileInFolder(programFolder(), fileName); }
