/*
 * Adds the statistics session to the database fixture's set-up and sign-on. The base class goes
 * first and its error text returns at once, so PrepareStatisticsSession runs only for a signed-on
 * user.
 */
#include "screen_fixture.h"

#include "kit/stat_services.h"

namespace qvtest {

QString ScreenFixture::setUp(const SignOnUser &who)
{
    if (QString error = DatabaseFixture::setUp(); !error.isEmpty())
        return error;
    return signOn(who);
}

QString ScreenFixture::signOn(const SignOnUser &who)
{
    if (QString error = DatabaseFixture::signOn(who); !error.isEmpty())
        return error;
    return PrepareStatisticsSession(dm()) ? QString() : QStringLiteral("no session tag for the statistics session");
}

}  // namespace qvtest
