/*
 * Both calls go straight to the platform's time helpers, converting only the number types.
 */
#include "AppClock.h"

#include "Clock.h"
#include "PlatformThreads.h"

namespace Platform
{

uint32_t SystemClock::NowMs()
{
    return static_cast<uint32_t>(MonotonicMilliseconds());
}

void SystemClock::Sleep(uint32_t milliseconds)
{
    SleepMilliseconds(static_cast<int>(milliseconds));
}

} // namespace Platform
