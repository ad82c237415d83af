/*
 * Checks which pixels reach the window when the display presents a frame. A test sets the
 * application and platform options, calls Init, draws into the screen image or straight into a
 * surface, calls Redraw, and compares Shown(), the frame the simulated window system last
 * received, with the pixels it expects. Init must come before any drawing, because it creates the
 * screen image and the surfaces. The tests cover windowed copies, full-screen flips, waits for the
 * beam, failing presents and the cursor, which in full screen is also moved between two presents.
 */
#include "Color.h"
#include "DDImage.h"
#include "DisplayFixture.h"
#include "MemoryImage.h"

#include <algorithm>
#include <chrono>

using namespace Tesk;
using DisplayTest::DisplayFixture;

namespace
{

// Uses a 64 x 40 drawing, set before Init so that the surfaces are made in that size. Pixel (x, y)
// of a shown frame is therefore element y * 64 + x.
class PresentTest : public DisplayFixture
{
protected:
    PresentTest()
    {
        app.mWidth = 64;
        app.mHeight = 40;
    }

    // Paints a rectangle of the screen image with an opaque colour, copied exactly into its surface.
    void Paint(const Rect& r, const Color& color)
    {
        const std::vector<std::uint32_t> pixels(
            static_cast<std::size_t>(r.mWidth * r.mHeight),
            0xFF000000u | static_cast<std::uint32_t>(color.mRed << 16 | color.mGreen << 8 | color.mBlue));
        MemoryImage patch;
        patch.SetBits(pixels.data(), r.mWidth, r.mHeight, true);
        // The source rectangle is in the patch's own coordinates and so starts at 0, 0; the
        // position on the screen goes in separately as r.mX and r.mY.
        const Rect all(0, 0, r.mWidth, r.mHeight);
        display->GetScreenImage()->Blit(&patch, r.mX, r.mY, &all, &Color::White, 0);
    }

    // Fills the screen image with a pattern through the image's own drawing, and returns it as
    // the window should show it.
    std::vector<std::uint32_t> DrawPattern()
    {
        DDImage* screen = display->GetScreenImage();
        // Pixels outside the pattern are expected as 0, so this relies on a screen image that is
        // still black after Init.
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(screen->mWidth * screen->mHeight), 0);
        const Color colors[] = {Color(255, 0, 0), Color(0, 255, 0), Color(10, 20, 30), Color(255, 255, 255)};
        for (int i = 0; i < 4; ++i)
        {
            // The rectangles start at (0, 0), (10, 5), (20, 10) and (30, 15), and each overlaps
            // the next by 2 x 4 pixels. Image and expectation are painted in the same order, so
            // the later colour wins in both. The last one ends at column 42 and row 24, inside the
            // 64 x 40 frame.
            const Rect r(i * 10, i * 5, 12, 9);
            Paint(r, colors[i]);
            for (int y = r.mY; y < r.mY + r.mHeight; ++y)
                for (int x = r.mX; x < r.mX + r.mWidth; ++x)
                    expected[static_cast<std::size_t>(y * screen->mWidth + x)] = static_cast<std::uint32_t>(
                        colors[i].mRed << 16 | colors[i].mGreen << 8 | colors[i].mBlue);
        }
        return expected;
    }
};

// Fills a 32-bit surface with one colour, straight into its pixels.
void FillSurface(Platform::DDSurface* surface, std::uint32_t rgb)
{
    DDSURFACEDESC2 desc{};
    // A failed ASSERT returns from this helper alone, not from the test that called it, and it
    // needs a function returning void.
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
    {
        // The pitch counts bytes and may exceed the width times four, so the row offset is added
        // to a byte pointer before the cast to pixels.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch);
        std::fill(row, row + desc.dwWidth, rgb);
    }
    surface->Unlock(nullptr);
}

TEST_F(PresentTest, NothingIsShownBeforeTheDisplayIsSetUp)
{
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(windows.PresentCount(), 0);
}

TEST_F(PresentTest, AWindowShowsTheFramePixelExactly)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(windows.LastFrame().width, 64);
    EXPECT_EQ(windows.LastFrame().height, 40);
    EXPECT_EQ(Shown(), expected);
    EXPECT_FALSE(display->mInRedraw);
}

TEST_F(PresentTest, A16BitWindowShowsTheFrameInItsOwnPrecision)
{
    Platform::GetDisplaySettings().desktopBits = 16;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    DDImage* screen = display->GetScreenImage();
    const Rect r(0, 0, 2, 1);
    const Color orange(255, 128, 8);
    Paint(r, orange);
    ASSERT_TRUE(display->Redraw(nullptr));
    // 5-6-5 keeps 31, 32 and 1 of the three channels; the window widens them again.
    EXPECT_EQ(Shown()[0], 0xFF8208u);
    EXPECT_EQ(Shown()[2], 0u);
    // Reading the image back widens by shifting alone, so red 31 gives 0xF8 and green 32 gives
    // 0x80, with alpha set to 0xFF. That is why this value differs from the shown one.
    EXPECT_EQ(screen->GetBits()[0], 0xFFF88008u);
}

TEST_F(PresentTest, AnAreaPresentsOnlyThatArea)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    const Rect area(0, 0, 64, 8);
    // The pattern goes on below row 8, so a present that ignored the area would put colours where
    // the loop expects 0.
    ASSERT_TRUE(display->Redraw(&area));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Shown()[static_cast<std::size_t>(y * 64 + x)],
                      y < 8 ? expected[static_cast<std::size_t>(y * 64 + x)] : 0u)
                << x << "," << y;
}

TEST_F(PresentTest, FullScreenFlipsTheFrameAndCopiesWhenPageFlippingIsOff)
{
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(windows.IsFullScreen(window));

    // The second frame is entirely blue, so a picture left over from the flipped frame cannot pass
    // for a successful copy.
    app.mKeepFlipChain = false;
    const Rect r(0, 0, 64, 40);
    const Color blue(0, 0, 255);
    Paint(r, blue);
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(Shown(), std::vector<std::uint32_t>(64 * 40, 0x0000FF));
}

TEST_F(PresentTest, ALostDisplayFailsThePresentWithTheStepName)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    Platform::GetDisplaySettings().lostSurfaces = true;
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->mErrorString, "Redraw Windowed: DDERR_SURFACELOST");
    // Cleared so that the full-screen half fails through the refused present and not through lost
    // surfaces; the two error texts name different steps.
    Platform::GetDisplaySettings().lostSurfaces = false;

    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    windows.SetPresentFails(true);
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->mErrorString, "Redraw FullScreen Flip: DDERR_SURFACELOST");
}

TEST_F(PresentTest, APendingDirect3DErrorFailsExactlyOnePresent)
{
    auto* d3d = new DisplayTest::FakeD3D;
    delete display->mD3DInterface;
    display->mD3DInterface = d3d;
    display->mIs3D = true;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    gLastD3DError = "DrawPrimitive: D3DERR_INVALID_DEVICE";
    // The pending error is global state: this present reports failure and empties it, which lets
    // the next one succeed.
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_TRUE(gLastD3DError.empty());
    EXPECT_TRUE(display->Redraw(nullptr));
    // Two presents were asked for, yet just one flush reached the device.
    EXPECT_EQ(d3d->mFlushes, 1);
}

TEST_F(PresentTest, SplitCopiesThatNeverSeeTheBeamTurnIntoWaitingForTheBlank)
{
    app.mWaitForVSync = true;
    app.mSleepForVSync = false;
    Platform::GetDisplaySettings().scanLinesWork = false;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_TRUE(display->Redraw(nullptr));
        // Each frame without a beam reading counts as a miss, and the count stops at 3: the four
        // rounds give 1, 2, 3 and 3. The frame must arrive complete whether it was split or not.
        EXPECT_EQ(display->mScanLineMisses, std::min(i, 3));
        EXPECT_EQ(Shown(), expected);
    }
    Platform::GetDisplaySettings().scanLinesWork = true;
    // Left at 3, the display would stay with waiting for the blank, so the count is reset by hand
    // to have the split tried again.
    display->mScanLineMisses = 0;
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(display->mScanLineMisses, 0);
    EXPECT_EQ(Shown(), expected);
}

TEST_F(PresentTest, TheWaitBetweenTheHalvesIsBounded)
{
    app.mWaitForVSync = true;
    app.mSleepForVSync = false;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    // The beam is seen above the middle, then below it, and then the device stops answering.
    Platform::GetDisplaySettings().scanLinesScripted = true;
    Platform::GetDisplaySettings().scanLineScript = {5, 30};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(display->Redraw(nullptr));
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(display->mScanLineMisses, 0) << "the split started";
    // The lower bound shows that the wait between the halves really began and ran until its time
    // limit; the upper bound shows that a silent device cannot hold the present for good.
    EXPECT_GE(ms, 190.0);
    EXPECT_LT(ms, 2000.0);
    EXPECT_EQ(Shown(), expected);
}

TEST_F(PresentTest, WithoutACursorPictureCursorMovesOnlyRecordThePosition)
{
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    ASSERT_TRUE(display->Redraw(nullptr));
    const int presents = windows.PresentCount();
    // Set by hand to show that the move clears it: with no cursor picture there is no saved
    // background to put back.
    display->mHasOldCursorArea = true;
    display->SetCursorPos(20, 30);
    EXPECT_EQ(display->mCursorX, 20);
    EXPECT_EQ(display->mCursorY, 30);
    EXPECT_FALSE(display->mHasOldCursorArea);
    EXPECT_EQ(windows.PresentCount(), presents);
    EXPECT_EQ(Shown(), expected);
}

class PresentCursorTest : public PresentTest
{
protected:
    PresentCursorTest()
    {
        picture.Create(4, 4);
        std::vector<std::uint32_t> red(16, 0xFFFF0000u);
        picture.SetBits(red.data(), 4, 4, true);
    }

    // Whether the 4 x 4 picture centred on (x, y) is what the frame shows there.
    bool ShowsCursorAt(int x, int y) const
    {
        // The picture covers x - 2 to x + 1 and y - 2 to y + 1. Nothing checks the bounds, so
        // callers must keep the centre at least two pixels from the left and top edges; otherwise
        // the index falls into a neighbouring row or before the frame.
        for (int dy = -2; dy < 2; ++dy)
            for (int dx = -2; dx < 2; ++dx)
                if (Shown()[static_cast<std::size_t>((y + dy) * 64 + x + dx)] != 0xFF0000u)
                    return false;
        return true;
    }

    // The display is given this object's address and draws from it in later calls, so it has to
    // outlive them.
    MemoryImage picture;
};

TEST_F(PresentCursorTest, AWindowDrawsTheCursorIntoThePresentedFrame)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_TRUE(display->SetCursorImage(&picture));
    // The result tells whether the picture changed, so passing the same one again gives false.
    EXPECT_FALSE(display->SetCursorImage(&picture));
    display->mCursorX = 30;
    display->mCursorY = 20;
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_TRUE(ShowsCursorAt(30, 20));
    // Centred on row 20, the cursor starts at row 18, so row 17 must still be background.
    EXPECT_EQ(Shown()[static_cast<std::size_t>(17 * 64 + 30)], 0u);
    EXPECT_FALSE(display->mHasOldCursorArea);
}

TEST_F(PresentCursorTest, FullScreenMovesTheCursorOnScreenAndPutsTheBackgroundBack)
{
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    const std::vector<std::uint32_t> expected = DrawPattern();
    display->SetCursorImage(&picture);
    display->mCursorX = 10;
    display->mCursorY = 10;
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_TRUE(display->mHasOldCursorArea);

    // A short move overlaps the old place; a long one does not.
    for (const auto& to : {std::pair<int, int>{12, 11}, std::pair<int, int>{40, 30}})
    {
        // No Redraw follows: the move itself has to restore the old place and draw the new one on
        // the visible screen.
        display->SetCursorPos(to.first, to.second);
        EXPECT_TRUE(ShowsCursorAt(to.first, to.second));
        std::vector<std::uint32_t> rest = Shown();
        // The cursor's own square is replaced by the expected frame, so the comparison below finds
        // any trace left at the former place.
        for (int dy = -2; dy < 2; ++dy)
            for (int dx = -2; dx < 2; ++dx)
                rest[static_cast<std::size_t>((to.second + dy) * 64 + to.first + dx)] =
                    expected[static_cast<std::size_t>((to.second + dy) * 64 + to.first + dx)];
        EXPECT_EQ(rest, expected) << "everything but the cursor is the frame";
        EXPECT_EQ(display->mCursorDrawnX, to.first);
    }
}

TEST_F(PresentTest, AWindowDrawingInVideoMemoryShowsThatSurface)
{
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    display->SetDrawToVideoMemory(true);
    ASSERT_TRUE(display->mDrawToVideoMemory);
    ASSERT_EQ(display->GetScreenImage()->mSurface, display->mSecondarySurface);
    EXPECT_TRUE(display->GetScreenImage()->mNoLock);
    // The two surfaces get different colours, so the shown colour tells which one was presented.
    // They are filled directly because a screen image in video memory gives no pixel pointer.
    FillSurface(display->mSecondarySurface, 0x204060);
    FillSurface(display->mDrawSurface, 0x00FF00);
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(Shown(), std::vector<std::uint32_t>(64 * 40, 0x204060));
}

TEST_F(PresentCursorTest, FullScreenInVideoMemoryFlipsTheBackBufferItDrewInto)
{
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    display->SetDrawToVideoMemory(true);
    ASSERT_EQ(display->GetScreenImage()->mSurface, display->mSecondarySurface);
    FillSurface(display->mSecondarySurface, 0x204060);
    FillSurface(display->mDrawSurface, 0x00FF00);
    display->SetCursorImage(&picture);
    display->mCursorX = 10;
    display->mCursorY = 10;
    ASSERT_TRUE(display->Redraw(nullptr));
    // The frame is already in the back buffer: the draw surface is not copied over it.
    EXPECT_TRUE(ShowsCursorAt(10, 10));
    // The last pixel of the frame lies well away from the cursor, so it shows the plain frame
    // colour.
    EXPECT_EQ(Shown()[static_cast<std::size_t>(39 * 64 + 63)], 0x204060u);
    EXPECT_TRUE(display->mHasOldCursorArea);
}

TEST_F(PresentCursorTest, FullScreenUnderAMessageBoxCopiesTheFrameWithoutFlippingOrCursor)
{
    ASSERT_EQ(display->Init(window, false), RESULT_OK);
    FillSurface(display->mDrawSurface, 0x00FF00);
    FillSurface(display->mSecondarySurface, 0x204060);
    display->SetCursorImage(&picture);
    display->mCursorX = 10;
    display->mCursorY = 10;
    app.mNoDraw = true;
    ASSERT_TRUE(display->Redraw(nullptr));
    // The whole frame is compared, so a single red cursor pixel would fail the test.
    EXPECT_EQ(Shown(), std::vector<std::uint32_t>(64 * 40, 0x00FF00));
    // No flip: the back buffer keeps what it held.
    std::vector<std::uint32_t> back(64 * 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            back[static_cast<std::size_t>(y * 64 + x)] =
                *reinterpret_cast<const std::uint32_t*>(display->mSecondarySurface->Pixels() +
                                                        y * display->mSecondarySurface->Pitch() + 4 * x) &
                0xFFFFFF;
    EXPECT_EQ(back, std::vector<std::uint32_t>(64 * 40, 0x204060));
    EXPECT_FALSE(display->mHasOldCursorArea);
    Platform::GetDisplaySettings().lostSurfaces = true;
    EXPECT_FALSE(display->Redraw(nullptr));
    // The step name says Blt and not Flip, which confirms the path taken while mNoDraw is set.
    EXPECT_EQ(display->mErrorString, "Redraw FullScreen Blt: DDERR_SURFACELOST");
}

} // namespace
