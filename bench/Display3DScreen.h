#pragma once
// An application with a headless window whose display draws in 3D through the software device:
// the screen the 3D benchmarks draw on.

#include "D3DInterface.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "HeadlessWindowSystem.h"
#include "TeskAppBase.h"

#include <cstdio>

struct Display3DScreen
{
    Display3DScreen(int width, int height)
    {
        Platform::ResetDisplaySettings();
        Platform::SetWindowSystem(&windows);
        app.mHWnd = windows.CreateAppWindow("bench", 0, 0, width, height, true, nullptr);
        app.mWidth = width;
        app.mHeight = height;
        display = new Tesk::DDInterface(&app);
        app.mDDInterface = display;
        display->mIs3D = true;
        if (display->Init(app.mHWnd, true) != Tesk::RESULT_OK)
            std::fprintf(stderr, "3D set-up failed: %s\n", display->mErrorString.c_str());
    }
    ~Display3DScreen() { Platform::SetWindowSystem(nullptr); }
    Display3DScreen(const Display3DScreen&) = delete;
    Display3DScreen& operator=(const Display3DScreen&) = delete;

    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows{&clock, 1920, 1080};
    Tesk::TeskAppBase app;
    Tesk::DDInterface* display = nullptr;
};
