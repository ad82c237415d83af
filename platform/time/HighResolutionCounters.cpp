/*
 * Supplies timing counts: nanoseconds of the monotonic clock with their fixed frequency, and the
 * processor's cycle counter on x86.
 */
#include "HighResolutionCounters.h"

#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Platform
{

int64_t PerformanceCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t PerformanceFrequency()
{
    return 1000000000;
}

uint64_t TimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(PerformanceCounter());
#endif
}

} // namespace Platform
