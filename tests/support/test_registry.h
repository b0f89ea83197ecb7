#pragma once
// Several test classes share one executable per area: each source registers its classes with
// QV_TEST(Class) and the shared main (test_main.cpp) runs them one after the other.
#include <QObject>
#include <functional>

namespace qvtest {
int registerTestClass(const char *name, std::function<QObject *()> factory);
}

#define QV_TEST(Class) \
    static const int qvRegistered_##Class = ::qvtest::registerTestClass(#Class, [] { return new Class; })
