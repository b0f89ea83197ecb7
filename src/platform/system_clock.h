#pragma once
#include <QDateTime>

// Sets the machine's clock to a local date and time. Needs a privilege that a workstation
// account normally lacks; a refusal is ignored, as the program has always done.
// Returns whether the clock was set.
bool setSystemClock(const QDateTime &localTime);

// Test programs switch clock setting off for the whole process: run as root, they could
// otherwise really move the machine's clock.
void setSystemClockEnabled(bool enabled);
