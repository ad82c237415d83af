#pragma once
// A headless application on a stepped clock: installs the headless window backend for the life of
// the fixture, so the application's timing and input run without a display.

#include "HeadlessWindowSystem.h"
#include "TeskAppBase.h"

namespace TeskTest
{

struct HeadlessBackend
{
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows{&clock};

    HeadlessBackend() { Platform::SetWindowSystem(&windows); }
    ~HeadlessBackend() { Platform::SetWindowSystem(nullptr); }
};

} // namespace TeskTest
