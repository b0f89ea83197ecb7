/*
 * Keeps one process-wide profile, which ReadLoginIni resets to default values.
 */
#include "login_profile.h"

LoginProfile &Profile()
{
    static LoginProfile profile;
    return profile;
}

LoginProfile readLoginProfile(const QString &) { return {}; }

void ReadLoginIni() { Profile() = {}; }
