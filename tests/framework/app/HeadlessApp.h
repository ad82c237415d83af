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

// A main window whose messages go to `app`, as Init makes it.
inline HWND AttachMainWindow(HeadlessBackend& backend, Tesk::TeskAppBase& app, int width = 640,
                             int height = 480)
{
    HWND window = backend.windows.CreateAppWindow("MainWindow", 0, 0, width, height, true,
                                                  &Tesk::TeskAppBase::WindowProc, &app);
    app.mHWnd = window;
    return window;
}

// Runs main-loop steps until `done` () holds; false when `limit` steps did not get there. A real
// step takes some time even when it does not sleep: after many steps in which neither the clock
// nor the update count moved, 1 ms passes.
template <typename Done>
bool StepUntil(Tesk::TeskAppBase& app, Platform::SteppedClock& clock, Done done, int limit = 10000000)
{
    int still = 0;
    for (int step = 0; step < limit; ++step)
    {
        if (done())
            return true;
        uint32_t before = clock.NowMs();
        int updates = app.mUpdateCount;
        app.ProcessStep(nullptr);
        if (clock.NowMs() != before || app.mUpdateCount != updates)
            still = 0;
        else if (++still >= 16)
        {
            clock.Advance(1);
            still = 0;
        }
    }
    return done();
}

} // namespace TeskTest
