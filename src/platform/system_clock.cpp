#include "system_clock.h"

#include <ctime>

bool setSystemClock(const QDateTime &localTime)
{
    if (!localTime.isValid())
        return false;
    const qint64 ms = localTime.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}
