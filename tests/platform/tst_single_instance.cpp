// The single-instance guard: a second copy is detected, can ask the first to come forward,
// and the lock is free again once the first copy lets go (also when it only goes away).
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

    void secondCopyAsksTheFirstToComeForward()
    {
        SingleInstanceGuard first(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(first.tryAcquire());
        QSignalSpy spy(&first, &SingleInstanceGuard::activationRequested);
        SingleInstanceGuard second(QStringLiteral("Quorvane"), m_dir.path());
        QVERIFY(second.activateRunningCopy());
        QVERIFY(spy.wait(2000));
    }

    void noRunningCopyToActivate()
    {
        SingleInstanceGuard lonely(QStringLiteral("QuorvaneLonely"), m_dir.path());
        QVERIFY(!lonely.activateRunningCopy(200));
    }
};

QV_TEST(TestSingleInstance);
#include "tst_single_instance.moc"
