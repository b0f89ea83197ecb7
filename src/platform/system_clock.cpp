/*
 * Sets the system's real-time clock from a local date and time, unless a process-wide switch has
 * turned that off.
 */
#include "platform/system_clock.h"

#include <ctime>

namespace {
bool g_enabled = true;
}

void setSystemClockEnabled(bool enabled) { g_enabled = enabled; }

bool setSystemClock(const QDateTime &localTime)
{
    if (!g_enabled || !localTime.isValid())
        return false;
    const qint64 ms = localTime.toMSecsSinceEpoch();
    timespec ts{};
    // 1500 ms become 1 s and 500000000 ns.
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}
