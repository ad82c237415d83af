// Steps of the application base that meet its display: the developer read-outs as they reach the
// screen, drawing to video memory, the 3D choice kept at the end of a run, the display mode a demo
// records at every display initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Color.h"
#include "D3DTester.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DemoProbe.h"
#include "DisplaySettings.h"
#include "Graphics.h"
#include "HeadlessApp.h"
#include "HighResolutionCounters.h"
#include "MemoryImage.h"
#include "PlatformFiles.h"
#include "ProfileStore.h"
#include "Registry.h"
#include "SysFont.h"
#include "WidgetManager.h"

using namespace Tesk;

namespace
{

// An application with its window and display set up as MakeWindow leaves them.
struct DisplayedApp
{
    explicit DisplayedApp(TeskTest::HeadlessBackend& backend, int width = 200, int height = 100)
        : backend(backend)
    {
        Platform::ResetDisplaySettings();
        app = std::make_unique<TeskAppBase>();
        app->mWidth = width;
        app->mHeight = height;
        app->mIsWindowed = true;
        app->mInWindow = true;
        TeskTest::AttachMainWindow(backend, *app, width, height);
        app->mDDInterface = new DDInterface(app.get());
        backend.clock.Sleep(10000);
    }
    ~DisplayedApp() { Platform::ResetDisplaySettings(); }

    bool Start()
    {
        if (app->InitDisplay() != RESULT_OK)
            return false;
        app->mWidgetManager->mScreenImage = app->mDDInterface->GetScreenImage();
        return true;
    }

    TeskTest::HeadlessBackend& backend;
    std::unique_ptr<TeskAppBase> app;
};

// The read-out as a person reads it: the text in white at x 2 on a black 50-pixel strip.
std::vector<uint32_t> ReadOut(const std::string& text)
{
    SysFont font("Tahoma", 8);
    MemoryImage image;
    image.Create(50, font.GetHeight() + 4);
    Graphics g(&image);
    g.SetColor(Color::Black);
    g.FillRect(0, 0, 50, image.GetHeight());
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(text, 2, font.GetAscent());
    std::vector<uint32_t> pixels(image.GetBits(), image.GetBits() + 50 * image.GetHeight());
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// The 50-pixel-wide strip of the last frame shown whose top-left is (x, y).
std::vector<uint32_t> Shown(const Platform::HeadlessWindowSystem::Frame& frame, int x, int y, int height)
{
    std::vector<uint32_t> pixels;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + 50; ++column)
            pixels.push_back(frame.pixels[static_cast<size_t>(row) * frame.width + column]);
    return pixels;
}

// Pixels whose colours differ by more than the display's rounding (a step or two of a channel).
int Unlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return -1;
    int unlike = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                         static_cast<int>((b[i] >> shift) & 0xFF)) > 2)
            {
                ++unlike;
                break;
            }
    return unlike;
}

} // namespace

TEST(AppDisplayStepsTest, TheMouseReadOutShowsTheWidgetManagersLastMousePositionAndTheDemoItsTimeLeft)
{
    TeskTest::HeadlessBackend backend;
    DisplayedApp shown(backend);
    ASSERT_TRUE(shown.Start());
    TeskAppBase& app = *shown.app;
    app.mShowOverlay = true;
    app.mOverlayMode = 1;
    app.mWidgetManager->mLastMouseX = 123;
    app.mWidgetManager->mLastMouseY = 45;
    app.mDemoMouseX = 7;
    app.mDemoMouseY = 8;
    app.mPlayingDemo = true;
    app.mFrameTime = 10;
    app.mDemoLength = 372345 + 10;
    app.mUpdateCount = 10;
    app.mWidgetManager->MarkAllDirty();
    ASSERT_TRUE(app.DrawFrame());

    const std::vector<uint32_t> mouse = ReadOut("123,45");
    const int strip = static_cast<int>(mouse.size()) / 50;
    const auto& frame = backend.windows.LastFrame();
    ASSERT_EQ(frame.width, 200);
    EXPECT_EQ(Unlike(Shown(frame, 200 - 60, 100 - strip - 10, strip), mouse), 0);
    EXPECT_GT(Unlike(mouse, ReadOut("7,8")), 20) << "the demo's pointer is another text";
    // 372345 updates of 10 ms left: 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(Unlike(Shown(frame, 200 - 60, 100 - 2 * strip - 15, strip), ReadOut("01:02:03")), 0);

    // A time left past the int range in milliseconds, read a second later.
    backend.clock.Advance(1000);
    app.mDemoLength = 214748365 + 10;
    app.mWidgetManager->MarkAllDirty();
    ASSERT_TRUE(app.DrawFrame());
    EXPECT_EQ(Unlike(Shown(backend.windows.LastFrame(), 200 - 60, 100 - 2 * strip - 15, strip),
                     ReadOut("596:31:23")),
              0);
    app.mPlayingDemo = false;
}

// The figure is the frames drawn since the last one over the time they took, on the real counter:
// the test brackets that time with its own readings and accepts the figures the bracket allows.
TEST(AppDisplayStepsTest, TheFrameRateReadOutShowsTheFramesOfTheLastSecondOverTheirTime)
{
    TeskTest::HeadlessBackend backend;
    DisplayedApp shown(backend);
    ASSERT_TRUE(shown.Start());
    TeskAppBase& app = *shown.app;
    app.mShowOverlay = true;
    app.mOverlayMode = 0;
    const auto nowMs = [] {
        return static_cast<double>(Platform::PerformanceCounter()) * 1000.0 /
               static_cast<double>(Platform::PerformanceFrequency());
    };
    const std::vector<uint32_t> zero = ReadOut("FPS: 0");
    const int strip = static_cast<int>(zero.size()) / 50;
    const auto shownNow = [&] {
        return Shown(backend.windows.LastFrame(), 200 - 60, 100 - strip - 10, strip);
    };

    app.RestartFpsOverlay();
    const double startBefore = nowMs();
    app.mWidgetManager->MarkAllDirty();
    ASSERT_TRUE(app.DrawFrame());
    const double startAfter = nowMs();
    ASSERT_EQ(Unlike(shownNow(), zero), 0);
    for (int frames = 1; frames <= 400; ++frames)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // With nothing drawn, a frame is presented only a second after the last (game clock).
        backend.clock.Advance(1000);
        const double before = nowMs();
        app.mWidgetManager->MarkAllDirty();
        ASSERT_TRUE(app.DrawFrame());
        const double after = nowMs();
        if (Unlike(shownNow(), zero) == 0)
            continue;
        ASSERT_GE(after - startBefore, 1000.0) << "a new figure only after a second";
        const int lowest = static_cast<int>(frames * 1000 / (after - startBefore) + 0.5);
        const int highest = static_cast<int>(frames * 1000 / std::max(before - startAfter, 1.0) + 0.5);
        ASSERT_GT(lowest, 0);
        bool matched = false;
        for (int figure = lowest; figure <= highest && !matched; ++figure)
            matched = Unlike(shownNow(), ReadOut("FPS: " + std::to_string(figure))) == 0;
        EXPECT_TRUE(matched) << frames << " frames: none of FPS " << lowest << " to " << highest;
        return;
    }
    FAIL() << "the read-out still showed \"FPS: 0\" after 400 frames";
}

TEST(AppDisplayStepsTest, DrawingToVideoMemoryHandsTheNewScreenImageToTheWidgetsAndRedrawsEverything)
{
    TeskTest::HeadlessBackend backend;
    DisplayedApp shown(backend);
    ASSERT_TRUE(shown.Start());
    TeskAppBase& app = *shown.app;
    app.mWidgetManager->mDirty = false;
    app.SetDrawToVideoMemory(true);
    EXPECT_TRUE(app.mDDInterface->mDrawToVideoMemory);
    // The old image is freed first, so the new one may take its address: what counts is where it draws.
    ASSERT_EQ(app.mWidgetManager->mScreenImage, app.mDDInterface->GetScreenImage());
    auto* screen = static_cast<DDImage*>(app.mWidgetManager->mScreenImage);
    EXPECT_TRUE(screen->mVideoMemory);
    EXPECT_EQ(screen->mSurface, app.mDDInterface->mSecondarySurface);
    EXPECT_TRUE(app.mWidgetManager->mDirty);
    app.mWidgetManager->mDirty = false;
    app.SetDrawToVideoMemory(true);
    EXPECT_FALSE(app.mWidgetManager->mDirty) << "no change, nothing to do";
}

TEST(AppDisplayStepsTest, EveryDisplayInitialisationWhileRecordingWritesTheDisplayMode)
{
    TeskTest::HeadlessBackend backend;
    DisplayedApp shown(backend);
    TeskAppBase& app = *shown.app;
    app.mRecordingDemo = true;
    ASSERT_TRUE(shown.Start());
    app.mUpdateCount = 3;
    app.mIsWindowed = false;
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    // Update 0 and update 3: windowed, then full screen, each with the display's refresh rate.
    TeskTest::BitWriter expected;
    expected.Long(0, 23).Put(1, 8).Put(app.mVSyncRefreshRate, 8);
    expected.Long(3, 23).Put(0, 8).Put(app.mVSyncRefreshRate, 8);
    EXPECT_EQ(TeskTest::StreamBytes(app), expected.Bytes());
    app.mRecordingDemo = false;
}

TEST(AppDisplayStepsTest, ChangedThreeDTestResultsEraseTheStoredThreeDChoice)
{
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    app.mRegKey = "Quenrow\\DisplaySteps";
    app.mWidth = 64;
    app.mHeight = 48;
    app.mIsWindowed = true;
    for (bool changed : {false, true})
    {
        ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Quenrow\\DisplaySteps", "Is3D", "1"));
        if (app.mDDInterface == nullptr)
            app.MakeWindow();
        ASSERT_NE(app.mDDInterface, nullptr);
        if (app.mDDInterface->mD3DTester == nullptr)
            app.mDDInterface->mD3DTester = new D3DTester();
        app.mDDInterface->mD3DTester->mResultsChanged = changed;
        app.MakeWindow();
        std::string value;
        EXPECT_EQ(Platform::RegistryGetValue("SOFTWARE\\Quenrow\\DisplaySteps", "Is3D", &value), !changed)
            << changed;
    }
}

namespace
{

struct KeptChoiceCase
{
    bool screenSaver;
    const char* stored; // nullptr: nothing stored
    const char* kept;   // what "Is3D" holds afterwards, nullptr: nothing
    size_t questions;
};

} // namespace

TEST(AppDisplayStepsTest, AScreenSaverAsksNothingButStillKeepsAStoredThreeDChoice)
{
    const KeptChoiceCase cases[] = {
        {true, "0", "1", 0},
        {true, nullptr, nullptr, 0},
        {false, "0", "1", 0},
        {false, nullptr, "1", 1},
    };
    for (const KeptChoiceCase& c : cases)
    {
        TeskTest::HeadlessBackend backend;
        std::string settings;
        {
            DisplayedApp shown(backend);
            TeskAppBase& app = *shown.app;
            app.mProductName = "DisplaySteps";
            settings = app.GetSettingsPath();
            gSettingsStore = ProfileStore();
            Platform::DeleteFile(settings);
            if (c.stored != nullptr)
                app.WriteSettingString("Is3D", c.stored);
            app.mIsScreenSaver = c.screenSaver;
            app.m3DChangedThisSession = true;
            app.mDDInterface->mIs3D = true;
        }
        gSettingsStore = ProfileStore();
        gSettingsStore.Load(settings.c_str());
        const std::string kept = gSettingsStore.GetString("Is3D");
        EXPECT_EQ(kept, c.kept != nullptr ? c.kept : "")
            << c.screenSaver << " " << (c.stored ? c.stored : "-");
        EXPECT_EQ(backend.windows.MessageBoxes().size(), c.questions) << c.screenSaver;
    }
}
