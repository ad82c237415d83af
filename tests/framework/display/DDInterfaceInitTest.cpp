/*
 * Checks what a display holds after Init, and what it reports when Init fails. A test first sets
 * the application's fields and the simulated platform settings, then calls Init for a window
 * (true) or full screen (false), and reads the results from the display's fields, the window or
 * the last presented frame. The order matters because Init takes sizes, colour depth and refresh
 * rate from those settings when it runs, so a change made afterwards needs another Init. Several
 * tests call Init repeatedly on one display, which also checks that results of an earlier set-up
 * do not linger.
 */
#include "Color.h"
#include "DDImage.h"
#include "DisplayFixture.h"
#include "MemoryImage.h"

using namespace Tesk;
using DisplayTest::DisplayFixture;

namespace
{

// Gives the fixture a desktop of 1152 x 864, too narrow for a drawing 1280 wide, while the plain
// fixture stands for a desktop that can hold one.
class NarrowDesktop : public DisplayFixture
{
protected:
    NarrowDesktop() : DisplayFixture(1152, 864) {}
};

TEST_F(NarrowDesktop, A1280WideDrawingBecomes1024x768BeforeAnySurfaceIsMade)
{
    app.mWideScreen = true;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 768);
    // The wide flag has to drop together with the size, since 1024 x 768 is a 4:3 picture.
    EXPECT_FALSE(app.mWideScreen);
    EXPECT_EQ(display->mWidth, 1024);
    // The screen image is created during Init, so its size shows that the reduction came before
    // the surfaces were made.
    EXPECT_EQ(display->GetScreenImage()->mWidth, 1024);
    EXPECT_EQ(display->GetScreenImage()->mHeight, 768);
    EXPECT_EQ(app.mScreenBounds, Rect(0, 0, 1024, 768));
}

TEST_F(DisplayFixture, ADesktop1280WideKeepsTheDrawingSize)
{
    app.mWideScreen = true;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(app.mWidth, 1280);
    EXPECT_TRUE(app.mWideScreen);
    EXPECT_EQ(display->mPresentationRect, Rect(0, 0, 1280, 800));
    // 1280:800 divided by the common factor 160 gives 8:5.
    EXPECT_EQ(display->mAspect.mNumerator, 8);
    EXPECT_EQ(display->mAspect.mDenominator, 5);
}

TEST_F(DisplayFixture, TheRefreshRateIsClampedTo60To100Hz)
{
    struct Case
    {
        int reported;
        int rate;
        int millis;
        bool unusable;
    };
    // Rates outside 60 to 100 are pulled to the nearer limit and mark vertical sync as unusable;
    // 75 lies inside and is kept. The frame time is 1000 / rate with the fraction dropped: 1000 /
    // 60 = 16, 1000 / 75 = 13.
    const Case cases[] = {{0, 60, 16, true}, {50, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}};
    for (const Case& c : cases)
    {
        Platform::GetDisplaySettings().refreshRate = c.reported;
        // The case before 75 Hz leaves this flag true, so without the reset its value could carry
        // over into the case that expects false.
        app.mVSyncUnusable = false;
        ASSERT_EQ(display->Init(window, true), RESULT_OK) << c.reported;
        EXPECT_EQ(display->mRefreshRate, c.rate) << c.reported;
        EXPECT_EQ(display->mMillisPerFrame, c.millis) << c.reported;
        EXPECT_EQ(app.mVSyncUnusable, c.unusable) << c.reported;
    }
}

TEST_F(DisplayFixture, A565DisplayGivesItsShiftsAndTables)
{
    Platform::GetDisplaySettings().desktopBits = 16;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(display->mRGBBits, 16);
    EXPECT_EQ(display->mRedMask, 0xF800u);
    EXPECT_EQ(display->mRedBits, 5);
    EXPECT_EQ(display->mGreenBits, 6);
    EXPECT_EQ(display->mBlueBits, 5);
    EXPECT_EQ(display->mRedShift, 11);
    EXPECT_EQ(display->mGreenShift, 5);
    EXPECT_EQ(display->mBlueShift, 0);
    // The table is indexed by the sum of two 5-bit channel values, 0 to 31 + 31 = 62, hence 63
    // entries. Sums above 31 saturate: entry 62 holds 31. Green has 6 bits, so its table needs 63
    // + 63 + 1 = 127 entries.
    ASSERT_EQ(display->mRedAddTable.size(), 63u);
    EXPECT_EQ(display->mRedAddTable[0], 0);
    EXPECT_EQ(display->mRedAddTable[31], 31);
    EXPECT_EQ(display->mRedAddTable[62], 31);
    EXPECT_EQ(display->mGreenAddTable.size(), 127u);
    EXPECT_EQ(display->mRedConvertTable[255], 0xF800);
    // The 8-bit value is scaled and truncated, not shifted: 128 x 31 / 255 = 15, and 15 << 11 =
    // 0x7800. A plain shift by three would give 16 and so 0x8000.
    EXPECT_EQ(display->mRedConvertTable[128], 0x7800);
    EXPECT_TRUE(gRGBOrder);
}

TEST_F(DisplayFixture, A555DisplayAndA32BitDisplay)
{
    Platform::GetDisplaySettings().desktopBits = 16;
    Platform::GetDisplaySettings().sixteenBitIs555 = true;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(display->mGreenBits, 5);
    // With green down to 5 bits, red starts at 5 + 5 = 10 instead of 11.
    EXPECT_EQ(display->mRedShift, 10);
    Platform::GetDisplaySettings().desktopBits = 32;
    // The same display is set up again at another depth, so masks, shifts and tables must all be
    // derived afresh. With 8 bits per channel the add table grows to 255 + 255 + 1 = 511 entries.
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(display->mRGBBits, 32);
    EXPECT_EQ(display->mRedShift, 16);
    EXPECT_EQ(display->mRedBits, 8);
    EXPECT_EQ(display->mRedAddTable.size(), 511u);
}

TEST_F(DisplayFixture, A24BitDesktopRefusesAWindow)
{
    Platform::GetDisplaySettings().desktopBits = 24;
    // A window has to live with the desktop's colour depth, so an unsupported depth fails Init,
    // and the display then refuses to redraw.
    EXPECT_EQ(display->Init(window, true), RESULT_INVALID_COLORDEPTH);
    EXPECT_FALSE(display->mInitialized);
    EXPECT_FALSE(display->Redraw(nullptr));
    // Full screen sets its own 32-bit mode.
    EXPECT_EQ(display->Init(window, false), RESULT_OK);
    EXPECT_EQ(display->mRGBBits, 32);
}

TEST_F(DisplayFixture, ASecondInitRemakesTheSurfacesAndCountsOnce)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    // The image enters itself in the display's set when constructed and leaves it when deleted.
    // The test owns it, so the second Init must not delete it.
    DDImage* loaded = new DDImage(display);
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(display->mInitCount, 2);
    EXPECT_TRUE(display->mInitialized);
    ASSERT_NE(display->GetScreenImage(), nullptr);
    EXPECT_EQ(display->GetScreenImage()->mSurface, display->mDrawSurface);
    EXPECT_NE(display->mOldCursorAreaImage, nullptr);
    EXPECT_EQ(display->mD3DTester, nullptr);
    // Images made by others survive; the display's own are registered anew.
    EXPECT_EQ(display->mDDImageSet.count(loaded), 1u);
    // This one plus three of the display's own. If the second Init left its former images
    // registered, the set would hold seven.
    EXPECT_EQ(display->mDDImageSet.size(), 4u);
    delete loaded;
    EXPECT_EQ(display->mDDImageSet.size(), 3u);
}

TEST_F(DisplayFixture, FullScreenAspectCorrectionLetterboxesAndClearsBothFlipSurfaces)
{
    DisplayTest::FakeD3D* d3d = new DisplayTest::FakeD3D;
    // The pointer is about to be overwritten, so the interface it holds is deleted first.
    delete display->mD3DInterface;
    display->mD3DInterface = d3d;
    display->mIs3D = true;
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mWideScreen = true;
    app.mStretch = false;
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    EXPECT_TRUE(windows.IsFullScreen(window));
    EXPECT_TRUE(display->mIsAspectCorrected);
    EXPECT_EQ(display->mDisplayWidth, 1280);
    EXPECT_EQ(display->mDisplayHeight, 800);
    // At full height a 4:3 picture is 800 x 1024 / 768 = 1066 wide, and (1280 - 1066) / 2 = 107
    // columns stay free on the left.
    EXPECT_EQ(display->mPresentationRect, Rect(107, 0, 1066, 800));
    EXPECT_EQ(display->mPrimarySurface->Width(), 1280);
    EXPECT_EQ(display->mSecondarySurface->Height(), 800);
    EXPECT_NE(display->mGammaControl, nullptr);
    // Flipping swaps the two surfaces, so old pixels beside the picture in either one would show
    // up in the bars.
    for (Platform::DDSurface* surface : {display->mPrimarySurface, display->mSecondarySurface})
    {
        const std::uint8_t* pixels = surface->Pixels();
        bool black = true;
        for (int y = 0; y < surface->Height() && black; ++y)
            for (int x = 0; x < surface->Width() * 4 && black; ++x)
                black = pixels[y * surface->Pitch() + x] == 0;
        EXPECT_TRUE(black);
    }

    app.mStretch = true;
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    EXPECT_EQ(display->mPresentationRect, Rect(0, 0, 1280, 800));
}

TEST_F(DisplayFixture, AWindowIsWidenedToItsAspectOnlyWhenAsked)
{
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mWindowAspect = AspectRatio(16, 10);
    struct Case
    {
        bool asked;
        int clientX; // where the client area stood
        int wantX;   // and where it stands after set-up
        int wantWidth;
    };
    // 768 x 16 / 10 = 1228 wide, 102 more on each side; never left of the screen.
    const Case cases[] = {{false, 300, 300, 1024}, {true, 300, 198, 1228}, {true, 50, 0, 1228}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.asked << " " << c.clientX);
        // An earlier case may have moved and widened the window, so each case puts it back before
        // Init.
        windows.PlaceWindow(window, c.clientX, 20, 1024, 768);
        app.mWindowAspectHack = c.asked;
        ASSERT_EQ(display->Init(window, true), RESULT_OK);
        int x = 0, y = 0, width = 0, height = 0;
        windows.ClientOrigin(window, x, y);
        ASSERT_TRUE(windows.GetClientSize(window, width, height));
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(width, c.wantWidth);
        EXPECT_EQ(height, 768);
        EXPECT_EQ(display->mIsAspectCorrected, c.asked);
        EXPECT_EQ(display->mDisplayWidth, c.wantWidth);
        EXPECT_EQ(display->mPrimarySurface->Width(), c.wantWidth);
        EXPECT_EQ(display->mPresentationRect, Rect(c.asked ? 102 : 0, 0, 1024, 768));
        // The numerator comes from the requested 16:10, reduced to 8:5. The real pixel size
        // 1228:768 would reduce to 307:192 instead.
        EXPECT_EQ(display->mDisplayAspect.mNumerator, c.asked ? 8 : 4);
    }

    // The picture is stretched across the widened window: its middle column stays in the middle.
    const std::vector<std::uint32_t> halves = [] {
        std::vector<std::uint32_t> pixels(1024 * 768);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = i % 1024 < 512 ? 0xFFFF0000 : 0xFF0000FF;
        return pixels;
    }();
    MemoryImage picture;
    picture.SetBits(halves.data(), 1024, 768, true);
    const Rect all(0, 0, 1024, 768);
    display->GetScreenImage()->Blit(&picture, 0, 0, &all, &Color::White, 0);
    ASSERT_TRUE(display->Redraw(nullptr));
    ASSERT_EQ(windows.LastFrame().width, 1228);
    // Red in column 0 and blue in column 1227 prove stretching, because a centred picture would
    // leave 102 columns free at each end. The colour edge moves from 512 to 512 x 1228 / 1024 =
    // 614.
    EXPECT_EQ(Shown()[0], 0xFF0000u);
    EXPECT_EQ(Shown()[613], 0xFF0000u);
    EXPECT_EQ(Shown()[614], 0x0000FFu);
    EXPECT_EQ(Shown()[1227], 0x0000FFu);
}

TEST_F(DisplayFixture, InjectedFailuresGiveTheirResultsAndErrorTexts)
{
    struct Case
    {
        const char* name;
        bool windowed;
        // Changes the freshly reset settings so that one chosen step of Init fails. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*inject)(Platform::DisplaySettings&);
        int result;
        const char* error;
    };
    const Case cases[] = {
        {"device", true, [](Platform::DisplaySettings& s) { s.failDirectDraw = true; }, RESULT_DD_CREATE_FAIL,
         "DirectDrawCreateEx: DDERR_NODIRECTDRAWHW"},
        {"primary", true, [](Platform::DisplaySettings& s) { s.failCreate = DDSCAPS_PRIMARYSURFACE; },
         RESULT_SURFACE_FAIL, "CreateSurface Windowed Primary: E_OUTOFMEMORY"},
        {"draw surface", true, [](Platform::DisplaySettings& s) { s.failCreate = DDSCAPS_OFFSCREENPLAIN; },
         RESULT_SURFACE_FAIL, "CreateSurface Windowed DrawSurface: E_OUTOFMEMORY"},
        {"exclusive", false, [](Platform::DisplaySettings& s) { s.failExclusive = true; },
         RESULT_EXCLUSIVE_FAIL, "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE"},
        {"mode", false, [](Platform::DisplaySettings& s) { s.failDisplayMode = true; },
         RESULT_DISPCHANGE_FAIL, "SetDisplayMode FullScreen: DDERR_UNSUPPORTEDMODE"},
        {"flip chain", false, [](Platform::DisplaySettings& s) { s.failCreate = DDSCAPS_FLIP; },
         RESULT_SURFACE_FAIL, "CreateSurface FullScreen Primary: E_OUTOFMEMORY"},
        {"back buffer", false, [](Platform::DisplaySettings& s) { s.failAttachedSurface = true; },
         RESULT_SURFACE_FAIL, "GetAttachedSurface: DDERR_NOTFOUND"},
        // The draw surface is the first system-memory surface, the cursor areas come after it.
        {"old cursor area", true,
         [](Platform::DisplaySettings& s) {
             s.failCreate = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
             s.failCreateSkips = 1;
         },
         RESULT_SURFACE_FAIL, "CreateSurface OldCursorArea: E_OUTOFMEMORY"},
        {"new cursor area", false,
         [](Platform::DisplaySettings& s) {
             s.failCreate = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
             // Two matching surfaces, the draw surface and the old cursor area, are let through,
             // and the third creation fails.
             s.failCreateSkips = 2;
         },
         RESULT_SURFACE_FAIL, "CreateSurface NewCursorArea: E_OUTOFMEMORY"},
    };
    for (const Case& c : cases)
    {
        Platform::ResetDisplaySettings();
        c.inject(Platform::GetDisplaySettings());
        // Cleared so that a text left by the previous case cannot satisfy the comparison.
        display->mErrorString.clear();
        EXPECT_EQ(display->Init(window, c.windowed), c.result) << c.name;
        EXPECT_EQ(display->mErrorString, c.error) << c.name;
        EXPECT_FALSE(display->mInitialized) << c.name;
        EXPECT_FALSE(display->Redraw(nullptr)) << c.name;
    }
    Platform::ResetDisplaySettings();
    // After all those failed attempts the same display must still be able to set itself up.
    EXPECT_EQ(display->Init(window, true), RESULT_OK);
}

TEST_F(DisplayFixture, ThreeDWithoutAWorkingDeviceFailsWithItsError)
{
    display->mIs3D = true;
    display->mD3DInterface->mDirect3DSource = [](Platform::DirectDraw*, Platform::Direct3D7**) {
        return DDERR_NO3D;
    };
    EXPECT_EQ(display->Init(window, true), RESULT_3D_FAIL);
    EXPECT_EQ(display->mErrorString, "3D init error: QueryInterface IID_IDirect3D7: DDERR_NO3D");
    // The stored setting holds the bare error, without the "3D init error: " prefix that the
    // display's own text carries.
    EXPECT_STREQ(home.StoredSettings(app.mProductName).GetString("Test3D\\RuntimeError"),
                 "QueryInterface IID_IDirect3D7: DDERR_NO3D");
    auto* d3d = new DisplayTest::FakeD3D;
    d3d->mInitWorks = false;
    delete display->mD3DInterface;
    display->mD3DInterface = d3d;
    EXPECT_EQ(display->Init(window, true), RESULT_3D_FAIL);
    EXPECT_EQ(display->mErrorString, "3D init error: CreateDevice: D3DERR_INVALID_DEVICE");
    EXPECT_EQ(DDInterface::ResultToString(RESULT_3D_FAIL), "RESULT_UNKNOWN");
}

TEST_F(DisplayFixture, VideoMemoryScreenFallsBackWhenTheCardCannotHoldIt)
{
    // Room for the window's primary only.
    Platform::GetDisplaySettings().videoMemoryBytes = 4200000;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    display->SetDrawToVideoMemory(true);
    // The call is a request: when the surface cannot be made the flag stays false and the screen
    // image remains on the draw surface.
    EXPECT_FALSE(display->mDrawToVideoMemory);
    EXPECT_EQ(display->GetScreenImage()->mSurface, display->mDrawSurface);
    EXPECT_FALSE(display->GetScreenImage()->mNoLock);

    Platform::ResetDisplaySettings();
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    display->SetDrawToVideoMemory(true);
    EXPECT_TRUE(display->mDrawToVideoMemory);
    EXPECT_EQ(display->GetScreenImage()->mSurface, display->mSecondarySurface);
    EXPECT_TRUE(display->GetScreenImage()->mNoLock);
    // An image in video memory is marked as not lockable here, so it hands out no pixel pointer
    // and callers must expect null.
    EXPECT_EQ(display->GetScreenImage()->GetBits(), nullptr);
}

} // namespace
