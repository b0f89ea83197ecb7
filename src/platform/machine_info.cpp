/*
 * Answers two questions about the machine from live system state, with nothing cached: its IPv4
 * address from the interface list, and whether a program runs from the numbered folders under
 * /proc. Each call scans afresh and stops at the first match.
 */
#include "platform/machine_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

bool sameName(const QString &path, const QString &wanted)
{
    // Accepts the whole path or just its last part, so "/opt/x/App.exe" matches "app.exe".
    return path.compare(wanted, Qt::CaseInsensitive) == 0
           || QFileInfo(path).fileName().compare(wanted, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString GetLocalIP(const QString &fallback)
{
    // The interfaces that are up, in the system's order (the network module's order too).
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return fallback;
    QString found;
    for (const ifaddrs *a = list; a && found.isEmpty(); a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        const in_addr ip = reinterpret_cast<const sockaddr_in *>(a->ifa_addr)->sin_addr;
        if ((ntohl(ip.s_addr) >> 24) == 127)  // 127.0.0.0/8 is loopback
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &ip, text, sizeof text))
            found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return found.isEmpty() ? fallback : found;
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
        // Only folders with a numeric name are processes; others, such as "sys", are skipped.
        entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        // The executable is readable only for our own processes; the command line for all.
        QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        // Linux appends this mark to the link once the running file has been removed or replaced.
        exe.remove(QStringLiteral(" (deleted)"));
        if (!exe.isEmpty() && sameName(exe, wanted))
            return true;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray raw = cmdline.read(4096);
        // Arguments are separated by NUL bytes, so the text before the first one is the program as
        // it was started.
        const QString program = QFile::decodeName(raw.left(raw.indexOf('\0')));
        if (!program.isEmpty() && sameName(program, wanted))
            return true;
    }
    return false;
}
