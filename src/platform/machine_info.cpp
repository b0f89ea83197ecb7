#include "platform/machine_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

namespace {

bool sameName(const QString &path, const QString &wanted)
{
    return path.compare(wanted, Qt::CaseInsensitive) == 0
           || QFileInfo(path).fileName().compare(wanted, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString GetLocalIP(const QString &fallback)
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return fallback;
}

bool IsProcessRunning(const QString &exeName)
{
    const QString wanted = exeName.trimmed();
    if (wanted.isEmpty())
        return false;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        // The executable is readable only for our own processes; the command line for all.
        QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        exe.remove(QStringLiteral(" (deleted)"));
        if (!exe.isEmpty() && sameName(exe, wanted))
            return true;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray raw = cmdline.read(4096);
        const QString program = QFile::decodeName(raw.left(raw.indexOf('\0')));
        if (!program.isEmpty() && sameName(program, wanted))
            return true;
    }
    return false;
}
