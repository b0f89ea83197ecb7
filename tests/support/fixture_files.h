#pragma once
// The stand-in libraries, programs and files the tests load, built into QUORVANE_FIXTURES.
#include <QString>

namespace qvtest {

inline QString fixtureFile(const QString &name) { return qEnvironmentVariable("QUORVANE_FIXTURES") + u'/' + name; }

}  // namespace qvtest
