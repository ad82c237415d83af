/*
 * Reads the system clocks: the monotonic one in whole milliseconds, for measuring intervals, and
 * the wall clock as a FILETIME, which can jump when the system time is changed.
 */
#include "Clock.h"

#include <time.h>

namespace Platform
{

uint64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

FILETIME CurrentFileTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

} // namespace Platform
