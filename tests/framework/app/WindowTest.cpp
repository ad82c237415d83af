/*
 * Tests window placement, gamma ramps, loading progress, cursors and image sweeps without a real
 * screen. The placement and gamma tests call plain functions and compare numbers. Where an
 * application is needed, a HeadlessBackend is built first, so that it outlives the app declared
 * after it; the test then sets the app's public fields directly and reads the outcome from the app
 * or from the backend's window system. The sweep test adds a second thread to show that taking the
 * image list waits for the display lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "AppCursors.h"
#include "DDInterface.h"
#include "GammaRamp.h"
#include "HeadlessApp.h"
#include "MaskCursor.h"
#include "MemoryImage.h"
#include "StoredPicture.h"
#include "WindowPlacement.h"

namespace
{

using Tesk::WindowPlace;
using Tesk::WorkArea;

// Counts the calls on their way to the real ApplyCursor, so a test can tell a refused cursor
// change from one that was applied.
class CursorCountingApp : public Tesk::TeskAppBase
{
public:
    void ApplyCursor() override
    {
        ++mApplied;
        TeskAppBase::ApplyCursor();
    }
    int mApplied = 0;
};

// Gives the sweep test a display whose critical section another thread can hold; deleting a
// texture is reduced to doing nothing.
class LockingDisplay : public Tesk::DDInterface
{
public:
    explicit LockingDisplay(Tesk::TeskAppBase* app) : DDInterface(app) {}
    void DeleteImageTexture(Tesk::MemoryImage*) override {}
};

} // namespace

TEST(WindowPlacementTest, PreferredPositionsStayFourPixelsInsideTheWorkArea)
{
    // Left, top, right and bottom. In the third case the right limit is 1920 - 4 = 1916, so x
    // becomes 1916 - 1280 = 636, and the bottom limit of 1046 gives y = 246.
    const WorkArea area{0, 30, 1920, 1050};
    const struct
    {
        int x, y, w, h;
        WindowPlace want;
    } cases[] = {
        {-100, -100, 1280, 800, {4, 34, 1280, 800}},
        {200, 100, 1280, 800, {200, 100, 1280, 800}},
        {700, 300, 1280, 800, {636, 246, 1280, 800}}, // right and bottom edges pulled back
        {635, 216, 1280, 800, {635, 216, 1280, 800}}, // one short of the margin stays
    };
    for (const auto& c : cases)
    {
        WindowPlace place = Tesk::KeepInWorkArea(c.x, c.y, c.w, c.h, area);
        EXPECT_EQ(place.x, c.want.x) << c.x;
        EXPECT_EQ(place.y, c.want.y) << c.y;
    }
}

TEST(WindowPlacementTest, CentringUsesTheGoldenSectionDownwards)
{
    // The area is 1920 by 1020. The 640 free columns are halved to 320, while only 0.382 of the
    // 220 free rows goes above the window. The area's own corner, 10 and 30, has to be added to
    // both.
    WindowPlace place = Tesk::CentreInWorkArea(1280, 800, WorkArea{10, 30, 1930, 1050});
    EXPECT_EQ(place.x, 10 + 320);
    EXPECT_EQ(place.y, 30 + static_cast<int>(220 * 0.382)); // 84
    EXPECT_EQ(place.width, 1280);
    // A negative free height truncates toward zero.
    EXPECT_EQ(Tesk::CentreInWorkArea(100, 107, WorkArea{0, 0, 100, 100}).y, static_cast<int>(-7 * 0.382));
}

TEST(WindowPlacementTest, AWindowTallerThanTheWorkAreaShrinksInProportion)
{
    // Integer arithmetic cuts 1180.8 to a width of 1180, which leaves 186 columns and puts x at
    // 93.
    WindowPlace place = Tesk::FitToWorkArea(1280, 800, WorkArea{0, 0, 1366, 738});
    EXPECT_EQ(place.height, 738);
    EXPECT_EQ(place.width, 1280 * 738 / 800);
    EXPECT_EQ(place.x, (1366 - place.width) / 2);
    EXPECT_EQ(place.y, 0);
    // 768 rows fit into 838, so the size must come back unchanged.
    WindowPlace fits = Tesk::FitToWorkArea(1024, 768, WorkArea{0, 0, 1366, 738 + 100});
    EXPECT_EQ(fits.width, 1024);
    EXPECT_EQ(fits.height, 768);
}

TEST(GammaRampTest, MiddleLevelIsTheIdentityAndTheTopSaturates)
{
    uint16_t ramp[3][256];
    float middle = Tesk::GammaOfLevel(0.5f);
    EXPECT_FLOAT_EQ(middle, 1.0f);
    // The identity ramp ends at 255 * 256 = 65280, not at 65535, so even its last entry is not
    // saturated.
    Tesk::BuildGammaRamp(ramp, middle, middle, 1.0f);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(ramp[c][i], i * 256) << i;

    float top = Tesk::GammaOfLevel(1.0f);
    EXPECT_FLOAT_EQ(top, 1.4f);
    Tesk::BuildGammaRamp(ramp, top, top, 1.0f);
    int firstSaturated = -1;
    for (int i = 0; i < 256; ++i)
    {
        if (i > 0)
        {
            ASSERT_GE(ramp[0][i], ramp[0][i - 1]);
        }
        // Keeps the first hit only; without the check for a negative value, later saturated
        // entries would overwrite it up to 255.
        if (firstSaturated < 0 && ramp[0][i] == 65535)
            firstSaturated = i;
        ASSERT_EQ(ramp[1][i], ramp[0][i]);
        ASSERT_EQ(ramp[2][i], ramp[0][i]);
    }
    // 256 * 1.4 * (i / 256)^(1 / 1.4) reaches 256 at i = 256 / 1.4^1.4, about 159.
    EXPECT_EQ(firstSaturated, 160);
    EXPECT_EQ(ramp[0][0], 0);
    EXPECT_EQ(Tesk::GammaOfLevel(0.0f), 0.6f);
}

TEST(LoadingProgressTest, ProgressFollowsTheCountsUntilLoaded)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // No tasks are counted yet, so a plain quotient would be 0 / 0; the result has to be 0.0
    // instead.
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.mLoadingThreadStarted = true; // started, not finished
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.mNumLoadingThreadTasks = 4;
    app.mCompletedLoadingThreadTasks = 1;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.25);
    // More tasks completed than announced: 7 / 5 = 1.4 has to be capped at 1.0.
    app.mNumLoadingThreadTasks = 5;
    app.mCompletedLoadingThreadTasks = 7;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);
    // With zero tasks there is no quotient to use, so mLoaded alone must decide that the progress
    // is full.
    app.mNumLoadingThreadTasks = 0;
    app.mLoaded = true;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);
    // No thread was really run, so the flag goes back before the app is destroyed.
    app.mLoadingThreadStarted = false;
}

TEST(CursorTest, CursorNumbersOutOfRangeAreIgnored)
{
    TeskTest::HeadlessBackend backend;
    CursorCountingApp app;
    Tesk::MemoryImage picture;
    // 13 is the first number past the end, since 12 is still accepted below.
    for (int number : {13, -1, 100})
    {
        app.SetCursorImage(number, &picture);
        EXPECT_EQ(app.mApplied, 0) << number;
    }
    for (Tesk::Image* image : app.mCursorImages)
        EXPECT_EQ(image, nullptr);
    app.SetCursorImage(12, &picture);
    EXPECT_EQ(app.mCursorImages[12], &picture);
    EXPECT_EQ(app.mApplied, 1);
}

TEST(CursorTest, EachCursorNumberShowsItsShape)
{
    TeskTest::HeadlessBackend backend;
    CursorCountingApp app;
    app.mNoMusic = true;
    // Init is not called here, so the test makes both hand cursors itself. The last two numbers
    // are the hot spot.
    app.mHandCursor = backend.windows.CreateMaskCursor(Tesk::HandCursorMasks().andMask,
                                                       Tesk::HandCursorMasks().xorMask, 32, 32, 11, 4);
    app.mDraggingCursor = backend.windows.CreateMaskCursor(
        Tesk::DraggingCursorMasks().andMask, Tesk::DraggingCursorMasks().xorMask, 32, 32, 15, 10);
    const struct
    {
        int number;
        HCURSOR want;
    } cases[] = {
        {0, backend.windows.LoadSystemCursor(IDC_ARROW)},
        {1, app.mHandCursor},
        {2, app.mDraggingCursor},
        {3, backend.windows.LoadSystemCursor(IDC_IBEAM)},
        {11, nullptr},
        {5, backend.windows.LoadSystemCursor(IDC_ARROW)},
    };
    // Number 11 must leave no cursor at all, while 5 shows the same arrow as 0.
    for (const auto& c : cases)
    {
        app.SetCursor(c.number);
        EXPECT_EQ(app.GetCursor(), c.number);
        EXPECT_EQ(backend.windows.CurrentCursor(), c.want) << c.number;
    }
    app.SetCursor(11);
    app.mCrashed = true;
    // Setting mCrashed does not touch the cursor by itself, so it is applied again. The arrow must
    // now win over number 11, which hid the cursor.
    app.ApplyCursor();
    EXPECT_EQ(backend.windows.CurrentCursor(), backend.windows.LoadSystemCursor(IDC_ARROW));
}

TEST(CursorTest, TheApplicationsHandCursorsLookAsDrawn)
{
    // The two cursors side by side, on grey so that the see-through pixels show.
    std::vector<uint32_t> picture(64 * 32, 0xFF808080);
    const Tesk::CursorMasks masks[] = {Tesk::HandCursorMasks(), Tesk::DraggingCursorMasks()};
    for (int k = 0; k < 2; ++k)
    {
        std::vector<uint32_t> pixels = Platform::MaskCursorPixels(masks[k].andMask, masks[k].xorMask, 32, 32);
        ASSERT_EQ(pixels.size(), 32u * 32u);
        // A pixel of 0 is see-through and leaves the grey in place. The second cursor starts 32
        // columns in: its pixel (15, 10) lands at 10 * 64 + 32 + 15 = 687.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (pixels[y * 32 + x] != 0)
                    picture[y * 64 + k * 32 + x] = pixels[y * 32 + x];
        // The hot spot lies on the white inside, just below the outline.
        EXPECT_EQ(pixels[masks[k].hotY * 32 + masks[k].hotX], 0xFFFFFFFFu);
    }
    EXPECT_EQ(masks[0].hotX, 11);
    EXPECT_EQ(masks[0].hotY, 4);
    EXPECT_EQ(masks[1].hotX, 15);
    EXPECT_EQ(masks[1].hotY, 10);
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(picture, 64, 32, "app_cursors.png"));
}

TEST(CursorTest, InitMakesTheHandCursorsAndTheDestructorFreesThem)
{
    TeskTest::HeadlessBackend backend;
    {
        // The inner scope ends the app's life before the final count, while the backend is still
        // there to be asked.
        Tesk::TeskAppBase app;
        app.mNoMusic = true;
        app.Init();
        const auto* hand = backend.windows.FindCursor(app.mHandCursor);
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->hotX, 11);
        EXPECT_EQ(hand->hotY, 4);
        ASSERT_NE(backend.windows.FindCursor(app.mDraggingCursor), nullptr);
        EXPECT_EQ(backend.windows.LiveCursorCount(), 2);
    }
    EXPECT_EQ(backend.windows.LiveCursorCount(), 0);
}

TEST(ImageSweepTest, ModeSwitchSweepsWaitForTheDisplayLock)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    auto* display = new LockingDisplay(&app);
    app.mDDInterface = display;
    Tesk::MemoryImage first;

    // Another thread holds the display lock while it adds an image, as the loading thread does.
    std::atomic<bool> locked{false};
    std::atomic<bool> added{false};
    Tesk::MemoryImage* second = nullptr;
    std::thread loader([&] {
        // `locked` is set only once the lock is held, so the main thread cannot ask too early. The
        // sleep gives it time to arrive at the lock, and `added` is set before Leave, so it is
        // true for whoever enters next.
        display->mCritSect.Enter();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        second = new Tesk::MemoryImage();
        added = true;
        display->mCritSect.Leave();
    });
    while (!locked)
        std::this_thread::yield();
    // A snapshot that did not wait would find `added` still false and hold only `first`.
    std::vector<Tesk::MemoryImage*> snapshot = app.MemoryImageSnapshot();
    EXPECT_TRUE(added);
    EXPECT_EQ(snapshot.size(), 2u);
    app.ReapplyImageMemoryOptions();
    app.DeleteNativeImageBuffers();
    // A std::thread that is destroyed without being joined terminates the program.
    loader.join();
    delete second;
}
