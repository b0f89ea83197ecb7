#pragma once
// Detects a copy of the program that already runs for this user, and lets a second copy bring
// the first one's window forward. A lock on a file, which the system lets go of with the
// process (a crashed copy leaves none behind), plus a local socket on which the running copy
// listens.
#include <QObject>
#include <QString>

class SingleInstanceListener;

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
    QString m_lockPath;
    int m_lockFd = -1;  // open while the lock is held
    SingleInstanceListener *m_server = nullptr;
    bool m_held = false;
};

// Restores and raises the application's main window (when it has one).
void bringMainWindowForward();
