#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWidget>

#include <cerrno>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kActivate = QByteArrayLiteral("raise\n");

// Takes the lock file at `path`: the open descriptor that holds the lock, or -1 when another
// process holds it. flock() belongs to the open file and ends with it, also when the process
// dies, so a crashed copy leaves no lock behind; nothing is synced to the disk before the
// sign-on dialog. The file names this process as Qt's lock files do, for builds that still
// read it that way. The descriptor is not inherited by programs this copy starts.
int lockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // The copy that held it may have removed the file meanwhile: then lock the new one.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev) {
            const QByteArray info = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                    + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
                                    + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()
                                    + '\n' + QSysInfo::bootUniqueId() + '\n';
            if (::ftruncate(fd, 0) == 0 && ::write(fd, info.constData(), size_t(info.size())) < 0) {
                // The lock holds without the note.
            }
            return fd;
        }
        ::close(fd);
    }
}

// The socket of a server name, where Qt's local sockets put a plain name (the temporary
// folder), so that copies of older builds and this one find each other. False when the path
// does not fit an address.
bool socketAddress(const QString &serverName, sockaddr_un *address)
{
    const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + serverName);
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits up to `timeoutMs` for `events` on `fd`; false on a timeout or an error.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int n;
    do
        n = ::poll(&p, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & events);
}

}  // namespace

// The running copy's end of the local socket: accepts a second copy's connection, and asks
// for activation when its first bytes are the request. Plain POSIX sockets, so that the
// network module is not loaded before the sign-on dialog.
class SingleInstanceListener : public QObject {
public:
    SingleInstanceListener(int fd, const sockaddr_un &address, std::function<void()> onActivate, QObject *parent)
        : QObject(parent), m_fd(fd), m_address(address), m_onActivate(std::move(onActivate))
    {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    }
    ~SingleInstanceListener() override
    {
        for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it) {
            delete it.value();
            ::close(it.key());
        }
        ::close(m_fd);
        ::unlink(m_address.sun_path);  // still held by this copy: the lock goes after
    }
    SingleInstanceListener(const SingleInstanceListener &) = delete;
    SingleInstanceListener &operator=(const SingleInstanceListener &) = delete;

    // A listening socket at `address` that only this user may reach; -1 when it cannot be made.
    static int listenAt(const sockaddr_un &address)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        // The mode is set before the socket file exists, so no other user ever reaches it.
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0
            || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 50) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

private:
    void acceptPending()
    {
        for (;;) {
            const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (peer < 0) {
                if (errno == EINTR)
                    continue;
                return;  // none left
            }
            auto *notifier = new QSocketNotifier(peer, QSocketNotifier::Read, this);
            m_peers.insert(peer, notifier);
            connect(notifier, &QSocketNotifier::activated, this, [this, peer] { readPeer(peer); });
        }
    }

    // The first bytes a peer sends decide; the connection is closed after them (or at its end).
    void readPeer(int peer)
    {
        char buffer[64];
        ssize_t n;
        do
            n = ::read(peer, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        QSocketNotifier *notifier = m_peers.take(peer);
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(peer);
        if (n > 0 && QByteArray::fromRawData(buffer, n).startsWith(kActivate.trimmed()))
            m_onActivate();
    }

    int m_fd;
    sockaddr_un m_address;
    std::function<void()> m_onActivate;
    QHash<int, QSocketNotifier *> m_peers;
};

SingleInstanceGuard::SingleInstanceGuard(const QString &name, const QString &folder)
{
    const QString uid = QString::number(::getuid());
    m_serverName = name + u'-' + uid;
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_lockPath = QDir(dir).filePath(name + u'-' + uid + QStringLiteral(".lock"));
    if (!folder.isEmpty())
        m_serverName += u'-' + QString::number(qHash(QDir(dir).absolutePath()));
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

bool SingleInstanceGuard::tryAcquire()
{
    if (m_held)
        return true;
    m_lockFd = lockFile(m_lockPath);
    if (m_lockFd < 0)
        return false;
    m_held = true;
    sockaddr_un address;
    if (socketAddress(m_serverName, &address)) {
        ::unlink(address.sun_path);  // a socket left by a crashed copy
        const int fd = SingleInstanceListener::listenAt(address);
        if (fd >= 0)
            m_server = new SingleInstanceListener(fd, address, [this] { Q_EMIT activationRequested(); }, this);
    }
    return true;
}

void SingleInstanceGuard::release()
{
    if (m_server) {
        delete m_server;  // closes the socket and removes its file
        m_server = nullptr;
    }
    if (m_held) {
        // Removed while still locked, so the next copy makes a file of its own (lockFile()).
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);  // lets go of the lock
        m_lockFd = -1;
        m_held = false;
    }
}

bool SingleInstanceGuard::activateRunningCopy(int timeoutMs) const
{
    sockaddr_un address;
    if (!socketAddress(m_serverName, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, timeoutMs)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    qsizetype sent = 0;
    while (connected && sent < kActivate.size()) {
        const ssize_t n = ::send(fd, kActivate.constData() + sent, size_t(kActivate.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, timeoutMs))
            continue;
        else
            break;
    }
    ::close(fd);
    return sent == kActivate.size();
}

void bringMainWindowForward()
{
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() || w->isMinimized()) {
                window = w;
                break;
            }
        }
    }
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
