#pragma once
// Time.
//
//   uint64_t MonotonicMilliseconds()   a clock that never goes back, from an arbitrary start
//   FILETIME CurrentFileTime()         the wall-clock time now, as a FILETIME (UTC)

#include "WinTypes.h"

#include <cstdint>

namespace Platform
{

uint64_t MonotonicMilliseconds();
FILETIME CurrentFileTime();

} // namespace Platform
