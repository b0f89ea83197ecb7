/*
 * Runs the registered test classes in turn and makes their summed failures the exit code.
 * Registration happens during static initialisation, before main starts.
 */
#include "test_registry.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/fonts.h"
#include "platform/system_clock.h"

namespace qvtest {
namespace {
struct Entry {
    const char *name;
    std::function<QObject *()> factory;
};
std::vector<Entry> &registry()
{
    // Created on first use, so registrations from other sources work whatever order their statics
    // are initialised in.
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

int registerTestClass(const char *name, std::function<QObject *()> factory)
{
    registry().push_back({name, std::move(factory)});
    return int(registry().size());
}
}  // namespace qvtest

// QV_TEST_CLASS=Name runs only that class; every other argument goes to Qt Test as usual.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    useChineseApplicationFont();
    setSystemClockEnabled(false);
    const QByteArray only = qgetenv("QV_TEST_CLASS");
    int failed = 0;
    for (const auto &entry : qvtest::registry()) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        // Built only now, so test constructors can rely on the application object.
        std::unique_ptr<QObject> test(entry.factory());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    // Unix keeps eight bits of an exit code: 256 failures would read as 0, a success.
    return failed > 125 ? 125 : failed;
}
