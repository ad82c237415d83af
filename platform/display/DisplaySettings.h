#pragma once
// What the software display (DirectDraw.h) pretends about the machine, and the failures tests
// inject. One process-wide record: tests change it before they set a display up.
//
//   desktopBits          16, 24 or 32: the colour depth of the desktop (a window's primary)
//   sixteenBitIs555      16-bit surfaces use 5-5-5 masks instead of 5-6-5
//   blueFirst            red and blue masks trade places (blue in the high bits)
//   refreshRate          what the monitor frequency query answers; 0 makes the query fail
//   videoMemoryBytes     room for video-memory surfaces; creation beyond it runs out of memory
//   scanLinesWork        false: the scan-line query fails (a device that reports no beam)
//   scanLinesScripted    the query answers the lines of scanLineScript in order (-1: the vertical
//                        blank) and fails once they are used up
//   failCreate           creation fails (out of memory) for every surface description whose caps
//                        contain all of these bits (0: none fails)
//   failCreateSkips      that many such creations still succeed first (counted down by each)
//   failAttachedSurface  a flip chain's primary does not give its back buffer
//   failDirectDraw, failExclusive, failDisplayMode, failLock, lostSurfaces: the named step fails;
//                        lost surfaces answer DDERR_SURFACELOST to blits, flips and locks

#include <cstdint>
#include <deque>

namespace Platform
{

struct DisplaySettings
{
    int desktopBits = 32;
    bool sixteenBitIs555 = false;
    bool blueFirst = false;
    int refreshRate = 60;
    uint64_t videoMemoryBytes = 64ull << 20;
    bool scanLinesWork = true;
    bool scanLinesScripted = false;
    std::deque<int> scanLineScript;
    uint32_t failCreate = 0;
    int failCreateSkips = 0;
    bool failAttachedSurface = false;
    bool failDirectDraw = false;
    bool failExclusive = false;
    bool failDisplayMode = false;
    bool failLock = false;
    bool lostSurfaces = false;
};

DisplaySettings& GetDisplaySettings();
// Back to the defaults above.
void ResetDisplaySettings();

} // namespace Platform
