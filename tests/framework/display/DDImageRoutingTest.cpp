// Which engine draws each call on a display image: the 3D device, a DirectDraw copy, the surface
// writers or the memory image.
#include "SurfaceFixture.h"

#include "Display3DDraws.h"
#include "MemoryImage.h"
#include "Point.h"

#include <string>

using namespace Tesk;
using DisplayTest::SurfaceFixture;

namespace
{

// A 3D layer that records the draws handed to it instead of drawing them.
class Recording3D : public DisplayTest::FakeD3D
{
public:
    // One entry for each call in order, the method's name followed by its draw mode, such as "Blt
    // 0".
    std::vector<std::string> mCalls;
    // Set by a test to act as if a transform were pushed, without building one.
    bool mTransformed = false;

    void FillRect(const Rect&, const Color&, int mode) override { Log("FillRect", mode); }
    void DrawLine(double, double, double, double, const Color&, int mode) override { Log("DrawLine", mode); }
    // The filter flag goes into the name so that a test can tell the sub-pixel path from the plain
    // one. The mirrored, rotated and stretched draws do not log theirs.
    void Blt(Image*, float, float, const Rect&, const Color&, int mode, bool filter) override
    {
        Log(filter ? "Blt filtered" : "Blt", mode);
    }
    void BltClipF(Image*, float, float, const Rect&, const Rect&, const Color&, int mode) override
    {
        Log("BltClipF", mode);
    }
    void BltMirror(Image*, float, float, const Rect&, const Color&, int mode, bool) override
    {
        Log("BltMirror", mode);
    }
    void BltRotated(Image*, float, float, const Rect&, const Color&, int mode, double, float, float,
                    const Rect&) override
    {
        Log("BltRotated", mode);
    }
    void BltStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int mode, bool,
                      bool mirror) override
    {
        Log(mirror ? "BltStretched mirrored" : "BltStretched", mode);
    }
    bool TransformStackEmpty() const override { return !mTransformed; }

private:
    void Log(const char* name, int mode) { mCalls.push_back(std::string(name) + " " + std::to_string(mode)); }
};

// Tests of the 3D paths call SetUp3D, the others SetUpLayout with a layout of their choice, so
// neither is done in SetUp.
class Routing : public SurfaceFixture
{
protected:
    void SetUp3D()
    {
        // The recorder takes the place of the display's own 3D layer, which is deleted here. This
        // and the 3D flag come before the layout is set up, so that the display starts in 3D with
        // the recorder in place.
        d3d = new Recording3D;
        delete display->mD3DInterface;
        display->mD3DInterface = d3d;
        display->mIs3D = true;
        SetUpLayout(DisplayTest::kLayouts[0]);
        screen = display->GetScreenImage();
        // The routing depends on this check accepting the screen image; if it did not, the tests
        // would be looking at the 2D paths.
        ASSERT_TRUE(DDImage::Check3D(screen));
    }

    std::vector<std::string> Calls() const { return d3d->mCalls; }

    Recording3D* d3d = nullptr;
    DDImage* screen = nullptr;
};

TEST_F(Routing, OnThe3DScreenAnOpaqueSurfaceSourceIsCopiedAndEverythingElseGoesToTheDevice)
{
    SetUp3D();
    const Rect all(0, 0, 4, 4);

    // No surface yet: the device draws it.
    DDImage fresh(display);
    const std::vector<std::uint32_t> pixels(16, 0xFF336699);
    fresh.SetBits(pixels.data(), 4, 4, true);
    screen->Blit(&fresh, 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(fresh.mSurface, nullptr) << "no surface is made to test for a copy";
    EXPECT_EQ(Calls(), std::vector<std::string>{"Blt 0"});

    auto held = FilledImage(4, 4, 0xFF336699);
    // Drawn at (2, 3), so the screen's (5, 6) is the last pixel of the 4 x 4 source.
    screen->Blit(held.get(), 2, 3, &all, &Color::White, 0);
    EXPECT_EQ(Calls().size(), 1u) << "copied by DirectDraw";
    EXPECT_EQ(Rgb(*screen, 5, 6), 0x336699u);

    // Each of the next three blits breaks one condition of the surface copy: an untinted colour,
    // mode 0 and an empty transform stack. The log is cumulative and still starts with the blit of
    // `fresh`.
    const Color tint(255, 0, 0, 255);
    screen->Blit(held.get(), 0, 0, &all, &tint, 0);
    screen->Blit(held.get(), 0, 0, &all, &Color::White, 1);
    d3d->mTransformed = true;
    screen->Blit(held.get(), 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Blt 0", "Blt 0", "Blt 1", "Blt 0"}));

    d3d->mCalls.clear();
    const Rect clip(0, 0, 64, 64);
    screen->FillRect(&all, &tint, 1);
    screen->DrawLine(0, 0, 5, 9, &tint, 0);
    // An antialiased line reaches the device through the same DrawLine as a plain one, hence the
    // second "DrawLine" entry.
    screen->DrawLineAA(0, 0, 5, 9, &tint, 2);
    screen->BlitMirrored(held.get(), 0, 0, &all, &Color::White, 0);
    screen->BlitRotated(held.get(), 1, 1, &all, &clip, &Color::White, 0, 0.5, 0, 0);
    screen->BlitStretched(held.get(), &clip, &all, &clip, &Color::White, 0, true);
    screen->BlitStretchedMirrored(held.get(), &clip, &all, &clip, &Color::White, 1, false);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"FillRect 1", "DrawLine 0", "DrawLine 2", "BltMirror 0",
                                        "BltRotated 0", "BltStretched 0", "BltStretched mirrored 1"}));
}

TEST_F(Routing, OnlyThe3DScreenFillsPolygonsItself)
{
    SetUp3D();
    const Point triangle[3] = {Point(0, 0), Point(3, 0), Point(0, 3)};
    const Rect clip(0, 0, 4, 4);
    // The device takes the fill (this one has no device to draw with, so nothing shows).
    EXPECT_TRUE(screen->FillPolygonAccelerated(triangle, 3, &clip, &Color::White, 0, 1, 1, true));
    DDImage offScreen(display);
    offScreen.Create(4, 4);
    // False means that the fill was not taken, which is the answer for an image other than the 3D
    // screen.
    EXPECT_FALSE(offScreen.FillPolygonAccelerated(triangle, 3, &clip, &Color::White, 0, 1, 1, true));
    // The recorder does not override a polygon call, so the log stays empty for the screen as
    // well.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Routing, OnThe3DScreenASubPixelBlitIsFilteredClippedOrDropped)
{
    SetUp3D();
    auto held = FilledImage(4, 4, 0xFF336699);
    const Rect all(0, 0, 4, 4);
    const Rect clip(10, 10, 20, 20);
    // The clip spans 10 to 30 both ways. A blit from 12.5 to 16.5 lies inside and needs filtering
    // only; one from 8.5 to 12.5 crosses the left edge and needs the clipping call; one at 40 lies
    // outside and reaches no call.
    screen->BlitF(held.get(), 12.5f, 12.5f, &all, &clip, &Color::White, 0);
    screen->BlitF(held.get(), 8.5f, 12.0f, &all, &clip, &Color::White, 1);
    screen->BlitF(held.get(), 40.0f, 40.0f, &all, &clip, &Color::White, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Blt filtered 0", "BltClipF 1"}));
}

TEST_F(Routing, In3DTheCursorAreasUseTheSurfaceWritersAndOtherImagesTheMemoryImage)
{
    SetUp3D();
    auto src = std::make_unique<MemoryImage>();
    const std::vector<std::uint32_t> pixels(4, 0xFFCC8844);
    src->SetBits(pixels.data(), 2, 2, true);
    const Rect all(0, 0, 2, 2);

    // The area under the cursor is a display image of its own, apart from the screen, yet it is
    // written through its surface in 3D too.
    DDImage* cursorArea = display->mOldCursorAreaImage;
    cursorArea->Blit(src.get(), 1, 1, &all, &Color::White, 0);
    EXPECT_EQ(cursorArea->mBits, nullptr) << "drawn into the surface";
    EXPECT_EQ(Rgb(*cursorArea, 2, 2), 0xCC8844u);

    auto offscreen = FilledImage(4, 4, 0xFF000000);
    offscreen->Blit(src.get(), 1, 1, &all, &Color::White, 0);
    EXPECT_EQ(offscreen->mSurface, nullptr) << "drawn in memory; the stale surface is dropped";
    // Index 5 is row 1, column 1 of a picture four wide, where the blit starts.
    EXPECT_EQ(offscreen->GetBits()[5], 0xFFCC8844u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Routing, ModeThreeOnASurfaceDrawsNothingButFreesTheMemoryCopy)
{
    SetUpLayout(DisplayTest::kLayouts[1]);
    auto dest = FilledImage(4, 4, 0xFF102030);
    // Reading the bits makes a memory copy, so the null check after the blit shows that the blit
    // freed it.
    ASSERT_NE(dest->GetBits(), nullptr);
    auto src = std::make_unique<MemoryImage>();
    const std::vector<std::uint32_t> pixels(4, 0xFFFFFFFF);
    src->SetBits(pixels.data(), 2, 2, true);
    const Rect all(0, 0, 2, 2);
    dest->Blit(src.get(), 0, 0, &all, &Color::White, 3);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_NE(dest->mSurface, nullptr);
    // Compared through AsStored, as the layout may not hold every bit of the colour.
    EXPECT_EQ(Rgb(*dest, 0, 0), AsStored(*dest, 0xFF102030));
}

TEST_F(Routing, ImagesWithTransparencyDrawInMemoryExceptMirroredBlits)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    DDImage keyed(display);
    // One fully transparent pixel among opaque ones: the image can have a surface, but needs a
    // colour key for it.
    const std::vector<std::uint32_t> pixels = {0x00000000, 0xFF000000, 0xFF000000, 0xFF000000};
    keyed.SetBits(pixels.data(), 2, 2, true);
    auto src = FilledImage(2, 2, 0xFF0000FF);
    const Rect all(0, 0, 2, 2);
    keyed.Blit(src.get(), 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(keyed.mSurface, nullptr);
    // The blend may round, so a difference of one step in a channel is accepted.
    EXPECT_LE(ChannelDistance(keyed.GetBits()[0] & 0xFFFFFFu, 0x0000FFu), 1);

    // Starts again from the same pixels, so the mirrored blit does not build on the result of the
    // plain one.
    keyed.SetBits(pixels.data(), 2, 2, true);
    auto red = FilledImage(2, 2, 0xFFFF0000);
    keyed.BlitMirrored(red.get(), 0, 0, &all, &Color::White, 0);
    ASSERT_NE(keyed.mSurface, nullptr) << "a mirrored blit always writes into the surface";
    EXPECT_EQ(keyed.mBits, nullptr);
    EXPECT_EQ(Rgb(keyed, 1, 1), 0xFF0000u);
}

TEST_F(Routing, AnImageThatCanHoldNoSurfaceIsDrawnInMemory)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    // Set after the layout, so the display's own surfaces exist already and just the image's is
    // refused.
    Platform::GetDisplaySettings().failCreate = DDSCAPS_SYSTEMMEMORY;
    DDImage image(display);
    const std::vector<std::uint32_t> pixels(16, 0xFF000000);
    image.SetBits(pixels.data(), 4, 4, true);
    const Rect part(1, 1, 2, 2);
    image.FillRect(&part, &Color::White, 0);
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_EQ(image.GetBits()[5], 0xFFFFFFFFu);
}

TEST_F(Routing, AFailedRelockAfterASurfaceCopyForgetsTheLock)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    auto dest = FilledImage(4, 4, 0xFF000000);
    auto src = FilledImage(4, 4, 0xFF445566);
    // The blit has to give up this lock for DirectDraw to copy, then take it again. Failing locks
    // from here on hits exactly that second step.
    ASSERT_TRUE(dest->LockSurface());
    Platform::GetDisplaySettings().failLock = true;
    const Rect all(0, 0, 4, 4);
    dest->Blit(src.get(), 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(dest->mLockCount, 0);
    EXPECT_EQ(dest->mLockedDesc.lpSurface, nullptr);
    EXPECT_EQ(Rgb(*dest, 2, 2), 0x445566u) << "the copy itself was made";

    // Later writers find no lock and draw nothing rather than through a stale pointer.
    dest->FillRect(&all, &Color::White, 0);
    EXPECT_EQ(Rgb(*dest, 2, 2), 0x445566u);
    // The count went back to zero with the failed relock, so the caller's matching unlock finds
    // nothing to release and reports it.
    EXPECT_FALSE(dest->UnlockSurface());
    Platform::GetDisplaySettings().failLock = false;
    dest->FillRect(&all, &Color::White, 0);
    // Once locks work again the fill gets through. The surface writer stores white one step low in
    // each channel, hence 0xFE and not 0xFF.
    EXPECT_EQ(Rgb(*dest, 2, 2), 0xFEFEFEu);
}

} // namespace
