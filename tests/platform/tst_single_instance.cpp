// The single-instance guard: a second copy is detected, can ask the first to come forward,
// and the lock is free again once the first copy lets go (also when it only goes away).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "platform/single_instance.h"
#include "support/test_registry.h"

class TestSingleInstance : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void secondCopyIsRefusedUntilTheFirstReleases()
    {
        SingleInstanceGuard first(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(first.tryAcquire());
        {
            SingleInstanceGuard second(QStringLiteral("Quorvane"), m_dir.path());
            QVERIFY(!second.tryAcquire());
            QVERIFY(!second.isHeld());
        }
        first.release();
        SingleInstanceGuard third(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(third.tryAcquire());
    }

    void destructorReleases()
    {
        {
            SingleInstanceGuard first(QStringLiteral("Quorvane"), m_dir.path());
            QVERIFY(first.tryAcquire());
        }
        SingleInstanceGuard again(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(again.tryAcquire());
    }

    // What a copy that went away leaves behind, a lock file of its own or of an older build,
    // does not refuse the next copy; a lock that another process holds does.
    void lockOfAnotherProcess()
    {
        const QString lockFile = m_dir.filePath(QStringLiteral("Other-%1.lock").arg(::getuid()));
        QFile left(lockFile);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("4242\nquorvane\nhost\n");
        left.close();
        {
            SingleInstanceGuard next(QStringLiteral("Other"), m_dir.path());
            QVERIFY(next.tryAcquire());
        }
        QProcess holder;
        holder.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import fcntl, sys, time\n"
                                     "f = open(sys.argv[1], 'a')\n"
                                     "fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                                     "print('held', flush=True)\n"
                                     "time.sleep(30)\n"),
                      lockFile});
        QByteArray said;
        while (!said.contains('\n') && holder.waitForReadyRead(5000))
            said += holder.readAll();
        QCOMPARE(said, QByteArray("held\n"));
        {
            SingleInstanceGuard refused(QStringLiteral("Other"), m_dir.path());
            QVERIFY(!refused.tryAcquire());
        }
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        SingleInstanceGuard after(QStringLiteral("Other"), m_dir.path());
        QVERIFY(after.tryAcquire());
    }

    void secondCopyAsksTheFirstToComeForward()
    {
        SingleInstanceGuard first(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(first.tryAcquire());
        QSignalSpy spy(&first, &SingleInstanceGuard::activationRequested);
        SingleInstanceGuard second(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(second.activateRunningCopy());
        QVERIFY(spy.wait(2000));
    }

    // Copies of builds on Qt's local sockets meet this one at the same socket, which only this
    // user can reach; bytes other than the request bring nothing forward.
    void requestsOverQtLocalSocket_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("activates");
        QTest::newRow("request") << QByteArray("raise\n") << true;
        QTest::newRow("request without a line end") << QByteArray("raise") << true;
        QTest::newRow("other bytes") << QByteArray("hello\n") << false;
    }
    void requestsOverQtLocalSocket()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, activates);
        SingleInstanceGuard first(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(first.tryAcquire());
        QSignalSpy spy(&first, &SingleInstanceGuard::activationRequested);
        const QString name = QStringLiteral("Quorvane-%1-%2").arg(::getuid()).arg(qHash(QDir(m_dir.path()).absolutePath()));
        QLocalSocket peer;
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(2000));
        QCOMPARE(QFileInfo(peer.fullServerName()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        peer.write(request);
        QVERIFY(peer.waitForBytesWritten(2000));
        QCOMPARE(spy.wait(activates ? 2000 : 300), activates);
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);  // the running copy hangs up
    }

    void noRunningCopyToActivate()
    {
        SingleInstanceGuard lonely(QStringLiteral("QuorvaneLonely"), m_dir.path());
        QVERIFY(!lonely.activateRunningCopy(200));
    }
};

QV_TEST(TestSingleInstance);
#include "tst_single_instance.moc"
