#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

namespace {
const QByteArray kActivate = QByteArrayLiteral("raise\n");
}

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
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(name + u'-' + uid + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);  // only a lock whose process is gone is stale
    if (!folder.isEmpty())
        m_serverName += u'-' + QString::number(qHash(QDir(dir).absolutePath()));
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

bool SingleInstanceGuard::tryAcquire()
{
    if (m_held)
        return true;
    if (!m_lock->tryLock(0))
        return false;
    m_held = true;
    QLocalServer::removeServer(m_serverName);  // a socket left by a crashed copy
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *peer = m_server->nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                    if (peer->readAll().startsWith(kActivate.trimmed()))
                        Q_EMIT activationRequested();
                    peer->disconnectFromServer();
                });
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
    }
    return true;
}

void SingleInstanceGuard::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_held) {
        m_lock->unlock();
        m_held = false;
    }
}

bool SingleInstanceGuard::activateRunningCopy(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivate);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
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
