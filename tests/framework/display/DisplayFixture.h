#pragma once
// An application with a headless window on a desktop of a chosen size, and its display interface;
// the software display's settings start from their defaults and are put back afterwards. What the
// application stores (a 3D failure) goes to a per-user folder of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "D3DInterface.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "HeadlessWindowSystem.h"
#include "ScopedUserHome.h"
#include "TeskAppBase.h"

namespace DisplayTest
{

// A 3D layer whose set-up succeeds or fails as told.
class FakeD3D : public Tesk::D3DInterface
{
public:
    bool mInitWorks = true;
    int mFlushes = 0;
    bool Init(Tesk::DDInterface*) override
    {
        if (!mInitWorks)
            Tesk::gLastD3DError = "CreateDevice: D3DERR_INVALID_DEVICE";
        return mInitWorks;
    }
    void Cleanup() override {}
    void Flush() override { ++mFlushes; }
    void DeleteImageTexture(Tesk::MemoryImage*) override {}
    bool RecoverBits(Tesk::MemoryImage*) override { return false; }
};

class DisplayFixture : public ::testing::Test
{
protected:
    explicit DisplayFixture(int desktopWidth = 1280, int desktopHeight = 800)
        : windows(&clock, desktopWidth, desktopHeight)
    {
        Platform::ResetDisplaySettings();
        Platform::SetWindowSystem(&windows);
        window = windows.CreateAppWindow("display", 0, 0, 1280, 800, true, nullptr);
        app.mHWnd = window;
        app.mWidth = 1280;
        app.mHeight = 800;
        display = new Tesk::DDInterface(&app);
        app.mDDInterface = display;
    }
    ~DisplayFixture() override
    {
        Tesk::gLastD3DError.clear();
        Platform::ResetDisplaySettings();
    }

    // The presented frame as 0x00RRGGBB words.
    const std::vector<std::uint32_t>& Shown() const { return windows.LastFrame().pixels; }

    TeskTest::ScopedUserHome home;
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows;
    // Uninstalls the backend after the application (and its display) are gone.
    struct Uninstall
    {
        ~Uninstall() { Platform::SetWindowSystem(nullptr); }
    } uninstall;
    HWND window = nullptr;
    Tesk::TeskAppBase app;
    Tesk::DDInterface* display = nullptr;
};

} // namespace DisplayTest
