/*
 * Loads libcrypto at run time and fills function pointers from it by symbol name. A pointer whose
 * symbol or library is not found is set to null, and complete() sums up whether the loading and
 * all the lookups succeeded.
 */
#include <QScopeGuard>
#include <QTest>

#include "platform/system_library.h"
#include "support/test_registry.h"

namespace {
using VersionFn = unsigned long (*)();
using OtherFn = int (*)(int);
}  // namespace

class TestSystemLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesTheTable()
    {
        SystemLibrary library(QStringLiteral("crypto"), 3);
        QVERIFY(library.isLoaded());
        VersionFn version = nullptr;
        library.resolve(version, "OpenSSL_version_num");
        QVERIFY(library.complete());
        // OpenSSL 3 keeps the major version in the top four bits: 0x30000000 >> 28 is 3.
        QCOMPARE(version() >> 28, 3ul);  // the major version asked for
    }

    void oneMissingFunctionLeavesItIncomplete()
    {
        SystemLibrary library(QStringLiteral("crypto"), 3);
        VersionFn version = nullptr;
        OtherFn missing = [](int v) { return v; };  // set, so that clearing it shows
        library.resolve(missing, "quorvane_no_such_function");
        // Resolved after the failed lookup: a miss must not stop later lookups, nor may a later
        // success make the table complete again.
        library.resolve(version, "OpenSSL_version_num");
        QVERIFY(library.isLoaded());
        QVERIFY(version);
        QVERIFY(!missing);
        QVERIFY(!library.complete());
    }

    void missingLibraryResolvesNothing()
    {
        SystemLibrary::redirect(QStringLiteral("crypto"), QStringLiteral("quorvane-no-such-crypto"));
        // A failed check returns early; the guard then still lifts the redirect, which would
        // otherwise reach later tests.
        auto restore = qScopeGuard([] { SystemLibrary::redirect(QStringLiteral("crypto"), {}); });
        {
            SystemLibrary library(QStringLiteral("crypto"), 3);
            VersionFn version = [] { return 0ul; };
            library.resolve(version, "OpenSSL_version_num");
            QVERIFY(!library.isLoaded());
            QVERIFY(!version);
            QVERIFY(!library.complete());
        }
        restore.dismiss();
        SystemLibrary::redirect(QStringLiteral("crypto"), {});
        QVERIFY(SystemLibrary(QStringLiteral("crypto"), 3).complete());  // no function asked: loaded is complete
    }
};

QV_TEST(TestSystemLibrary);
#include "tst_system_library.moc"
