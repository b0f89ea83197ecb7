#pragma once
// The set-up of a screen's test: a cloned database, a data module on it and a signed-on user
// with the statistics session the main window prepares, undone afterwards (see DatabaseFixture
// for the per-test steps and what is put back). In its own library (qv_screen_fixture) since the
// statistics session is the screen kit's.
//
//     qvtest::ScreenFixture m_fx;
//     void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }           // or setUp(user)
//     void init() { m_fx.initTest(); }
//     void cleanup() { m_fx.cleanupTest(); }
//     void cleanupTestCase() { m_fx.tearDown(); }
#include "database_fixture.h"

namespace qvtest {

class ScreenFixture : public DatabaseFixture {
public:
    // Clones, connects and signs `who` on, with the session tag read into SessionTag and passed
    // to package_zhcx. Returns an empty text, or what went wrong.
    QString setUp(const SignOnUser &who = {});
    // A sign-on of another user on the same session: also sets the session tag again.
    QString signOn(const SignOnUser &who = {});
};

}  // namespace qvtest
