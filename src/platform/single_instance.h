#pragma once
// Detects a copy of the program that already runs for this user, and lets a second copy bring
// the first one's window forward. A lock file (stale locks of crashed copies are taken over)
// plus a local socket on which the running copy listens.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // `name` is the application title; `folder` holds the lock (default: the user's runtime folder).
    explicit SingleInstanceGuard(const QString &name, const QString &folder = {});
    ~SingleInstanceGuard() override;

    // Takes the lock. False when another copy holds it (the guard then holds nothing).
    bool tryAcquire();
    bool isHeld() const { return m_held; }
    // Releases the lock; also done by the destructor, so every way out releases it.
    void release();

    // Asks the running copy to bring its window to the front; false when none answered.
    bool activateRunningCopy(int timeoutMs = 1000) const;

Q_SIGNALS:
    // The running copy was asked to come forward by a second copy.
    void activationRequested();

private:
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_held = false;
};

// Restores and raises the application's main window (when it has one).
void bringMainWindowForward();
