// Stretched and mirrored-stretched blits: DirectDraw copies, the nearest-pixel surface stretch
// and the smooth stretch made in memory.
#include "SurfaceFixture.h"

#include "DoubleRect.h"
#include "MemoryImage.h"
#include "SurfaceStretched.h"

using namespace Tesk;
using DisplayTest::Layout;
using DisplayTest::SurfaceFixture;

namespace
{

// Checks stretched blits both for the pixels they leave and for the route they take. The
// parameterised tests compare stored pixels in each layout, while StretchRouting uses 8-8-8 and
// looks at what the images hold afterwards: a null mSurface means that the stretch was drawn in
// memory, and a null mBits that the surface has the one current copy. The last argument of
// BlitStretched chooses the nearest-pixel stretch when true and the smooth one when false. One
// test calls DrawStretched directly on plain memory to pin down which columns it samples.
class SurfaceStretched : public DisplayTest::SurfaceFixture, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override { SetUpLayout(GetParam()); }
};

// Red climbs by 14 and blue falls by 11 from pixel to pixel. A red step of 14 is wider than the 8
// of a 5-bit channel, so neighbours stay distinct in every layout. The count may be at most 18:
// pixel 17 has red 16 + 238 = 254, and the next would overflow its byte.
std::vector<std::uint32_t> Ramp(int count)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(0x10 + 0x0E * i) << 16 | 0x4000u |
                         static_cast<std::uint32_t>(0xF0 - 0x0B * i));
    return pixels;
}

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceStretched, ::testing::ValuesIn(DisplayTest::kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SurfaceStretched, AFastStretchOfEqualSizesTakesThePixelsOneForOne)
{
    const std::vector<std::uint32_t> pixels = Ramp(12);
    auto src = MemorySource(4, 3, pixels);
    auto dest = FilledImage(6, 5, 0xFF000000);
    const Rect from(0, 0, 4, 3);
    const Rect to(1, 1, 4, 3);
    const Rect clip(0, 0, 6, 5);
    // Source and target are both 4 by 3, so the step is exactly one pixel and no rounding can pick
    // a neighbour.
    dest->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 0, true);
    EXPECT_EQ(dest->mBits, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Rgb(*dest, x + 1, y + 1), AsStored(*dest, pixels[static_cast<std::size_t>(y * 4 + x)]));
    // The target covers columns 1 to 4 and rows 1 to 3, so these two corners lie just outside it
    // and must stay black.
    EXPECT_EQ(Rgb(*dest, 0, 0), 0u);
    EXPECT_EQ(Rgb(*dest, 5, 4), 0u);
}

TEST_P(SurfaceStretched, AMirroredStretchPutsTheFirstColumnLast)
{
    const std::vector<std::uint32_t> pixels = Ramp(4);
    auto src = MemorySource(4, 1, pixels);
    auto dest = FilledImage(8, 2, 0xFF000000);
    const Rect from(0, 0, 4, 1);
    const Rect to(0, 0, 8, 2);
    const Rect clip(0, 0, 8, 2);
    dest->BlitStretchedMirrored(src.get(), &to, &from, &clip, &Color::White, 0, false);
    // Each source column fills two destination columns from the right: x = 0 takes column 3, x = 7
    // takes column 0. The match is exact although the fast flag is false, so this mirrored stretch
    // is not smoothed. Reading row 1 covers the vertical doubling too.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Rgb(*dest, x, 1), AsStored(*dest, pixels[static_cast<std::size_t>((7 - x) / 2)])) << x;
}

TEST_P(SurfaceStretched, ModeTwoAddsLikeModeOneAndTransparentPixelsAreSkipped)
{
    // Each source pixel covers two columns: opaque grey 0 and 1, alpha 0 2 and 3, half-transparent
    // red 4 and 5, opaque black 6 and 7.
    const std::vector<std::uint32_t> pixels = {0xFF404040, 0x00FFFFFF, 0x80FF0000, 0xFF000000};
    auto src = MemorySource(4, 1, pixels);
    const Rect from(0, 0, 4, 1);
    const Rect to(0, 0, 8, 1);
    const Rect clip(0, 0, 8, 1);
    auto one = FilledImage(8, 1, 0xFF204060);
    auto two = FilledImage(8, 1, 0xFF204060);
    auto normal = FilledImage(8, 1, 0xFF204060);
    one->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 1, true);
    two->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 2, true);
    normal->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 0, true);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Stored(*one, x, 0), Stored(*two, x, 0)) << x;
    const SurfaceChannels ch = Channels(*one);
    // Packed values can be summed directly because no channel overflows into the next: 0x20 + 0x40
    // = 0x60, 0x60 again for green, and 0x60 + 0x40 = 0xA0.
    EXPECT_EQ(Stored(*one, 0, 0), ch.FromArgb(0xFF204060) + ch.FromArgb(0xFF404040));
    // The source here is white with alpha 0. Had its colour been added, the pixel would have
    // saturated.
    EXPECT_EQ(Rgb(*one, 2, 0), AsStored(*one, 0xFF204060)) << "a zero native value adds nothing";
    EXPECT_EQ(Rgb(*normal, 3, 0), AsStored(*normal, 0xFF204060)) << "alpha 0 leaves the pixel alone";
    // Opaque black replaces the pixel in mode 0, which tells it apart from the skipped pixel of
    // alpha 0.
    EXPECT_EQ(Rgb(*normal, 7, 0), 0u);
}

TEST_P(SurfaceStretched, ATintScalesEachChannel)
{
    auto src = MemorySource(2, 1, {0xFFFFFFFF, 0xFF808080});
    const Rect from(0, 0, 2, 1);
    const Rect to(0, 0, 4, 1);
    const Rect clip(0, 0, 4, 1);
    const Color tint(0, 255, 0, 255);
    auto dest = FilledImage(4, 1, 0xFF000000);
    dest->BlitStretched(src.get(), &to, &from, &clip, &tint, 0, true);
    EXPECT_LE(ChannelDistance(Rgb(*dest, 0, 0), AsStored(*dest, 0xFF00FF00)), Step(GetParam()))
        << std::hex << Rgb(*dest, 0, 0);
    // Green may be a step off after scaling, but a tint of 0 has to remove red and blue
    // completely.
    EXPECT_EQ(Rgb(*dest, 0, 0) & 0xFF00FFu, 0u);
}

TEST_P(SurfaceStretched, ASlowStretchIsSmoothedInMemoryThenBlitted)
{
    const std::vector<std::uint32_t> pixels = Ramp(16);
    auto src = MemorySource(4, 4, pixels);
    const Rect from(0, 0, 4, 4);
    const Rect to(1, 1, 10, 10);
    const Rect clip(0, 0, 12, 12);
    auto dest = FilledImage(12, 12, 0xFF000000);
    // The same stretch in a plain memory image serves as the reference for the surface result.
    MemoryImage memory;
    memory.SetBits(std::vector<std::uint32_t>(144, 0xFF000000).data(), 12, 12, true);
    dest->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 0, false);
    memory.BlitStretched(src.get(), &to, &from, &clip, &Color::White, 0, false);
    // The surface survives and no memory copy remains: the smoothing happens in an image apart
    // from the destination, which is then blitted.
    EXPECT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(dest->mBits, nullptr);
    const std::uint32_t* bits = memory.GetBits();
    // The tolerance is 4 for 8-bit channels and 18 for 16-bit layouts, as the smoothed colours go
    // through a further blend into the surface.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_LE(ChannelDistance(Rgb(*dest, x, y), AsStored(*dest, bits[y * 12 + x])),
                      2 * Step(GetParam()) + 2)
                << x << ", " << y;
}

TEST(SurfaceStretchSampling, AStepOfTwoFromHalfAPixelTakesTheEvenColumns)
{
    std::vector<std::uint32_t> surface(8, 0);
    std::vector<std::uint32_t> native;
    // The low byte of each source pixel is its own column number, so the surface shows directly
    // which column was sampled.
    for (std::uint32_t i = 0; i < 16; ++i)
        native.push_back(0xFF000000u | i);
    const std::vector<int> table(511, 0);
    const SurfaceTarget target = DisplayTest::RawTarget(surface.data(), 32, 8, table);
    NativeSource src;
    src.native = native.data();
    src.stride = 16;
    // A source 14 wide over 7 columns gives a step of 2. Starting at 0.5, column 3 samples 0.5 + 6
    // = 6.5, which truncates to 6.
    DrawStretched(target, src, DoubleRect(0.5, 0, 14, 1), Rect(0, 0, 7, 1), Color::White, false, false);
    for (std::uint32_t x = 0; x < 7; ++x)
        EXPECT_EQ(surface[x] & 0xFF, 2 * x) << x;
}

// With 8-8-8 a colour is stored without loss, so these tests can compare pixels with plain
// 0xRRGGBB values.
class StretchRouting : public DisplayTest::SurfaceFixture
{
protected:
    void SetUp() override { SetUpLayout(DisplayTest::kLayouts[0]); }
};

TEST_F(StretchRouting, AnOpaqueSurfaceSourceIsCopiedByDirectDrawWithItsRectangleTruncated)
{
    const std::vector<std::uint32_t> pixels = Ramp(16);
    // The source has to live in a surface, since DirectDraw copies from surface to surface.
    auto src = SurfaceImage(16, 1, pixels);
    auto dest = FilledImage(8, 1, 0xFF000000);
    const Rect from(0, 0, 16, 1);
    const Rect to(0, 0, 8, 1);
    // The clip removes the first destination column, so the source rectangle must shrink with it:
    // at two source columns for each one drawn, it starts at column 2 and is 14 wide.
    const Rect clip(1, 0, 7, 1);
    dest->BlitStretched(src.get(), &to, &from, &clip, &Color::White, 0, true);
    EXPECT_EQ(src->mNativeAlpha, nullptr) << "no native pixels were needed";
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_EQ(Rgb(*dest, 0, 0), 0u);
    // Source columns 2 to 15 onto destination columns 1 to 7.
    EXPECT_EQ(Rgb(*dest, 1, 0), pixels[2] & 0xFFFFFFu);
    // The last destination column begins 6 * 2 = 12 columns after source column 2, which is column
    // 14.
    EXPECT_EQ(Rgb(*dest, 7, 0), pixels[14] & 0xFFFFFFu);
}

TEST_F(SurfaceFixture, InThreeDAFastStretchStillWritesAnOffScreenSurface)
{
    delete display->mD3DInterface;
    // The interface and the 3D flag are replaced before SetUpLayout, because that is where the
    // display's Init runs.
    display->mD3DInterface = new DisplayTest::FakeD3D;
    display->mIs3D = true;
    SetUpLayout(DisplayTest::kLayouts[0]);
    auto src = MemorySource(2, 2, std::vector<std::uint32_t>(4, 0xFF00FF00));
    auto dest = FilledImage(4, 4, 0xFF000000);
    const Rect from(0, 0, 2, 2);
    const Rect to(0, 0, 4, 4);
    dest->BlitStretched(src.get(), &to, &from, &to, &Color::White, 0, true);
    ASSERT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x00FF00u);

    // Slow, it is drawn in memory.
    dest->BlitStretched(src.get(), &to, &from, &to, &Color::White, 0, false);
    // The surface is given up here, whereas the same slow stretch in the parameterised test,
    // without 3D, keeps it.
    EXPECT_EQ(dest->mSurface, nullptr);
}

TEST_F(StretchRouting, ASlowStretchOntoATransparentImageIsDrawnInMemory)
{
    DDImage dest(display);
    std::vector<std::uint32_t> pixels(16, 0xFF000000);
    // One pixel of alpha 0 is enough to send the slow stretch to memory, even though the image has
    // a surface and that pixel lies outside the target.
    pixels[15] = 0;
    dest.SetBits(pixels.data(), 4, 4, true);
    ASSERT_TRUE(dest.GenerateSurface());
    auto src = MemorySource(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF));
    const Rect from(0, 0, 2, 2);
    const Rect to(0, 0, 2, 2);
    dest.BlitStretched(src.get(), &to, &from, &to, &Color::White, 0, false);
    EXPECT_EQ(dest.mSurface, nullptr);
    EXPECT_LE(ChannelDistance(dest.GetBits()[0] & 0xFFFFFFu, 0x0000FFu), 1);
}

TEST_F(StretchRouting, NoCopyIsAttemptedOntoAnImageThatCanHoldNoSurface)
{
    DDImage dest(display);
    // Alpha 0x80 is neither clear nor opaque, and that is what keeps this image out of a surface;
    // the image with alpha 0 in the test above could have one.
    const std::vector<std::uint32_t> translucent(16, 0x80000000);
    dest.SetBits(translucent.data(), 4, 4, true);
    // An opaque surface source with a white tint would qualify for the DirectDraw copy, so it is
    // the destination that rules the copy out.
    auto src = FilledImage(2, 2, 0xFFFF0000);
    const Rect from(0, 0, 2, 2);
    const Rect to(0, 0, 4, 4);
    dest.BlitStretched(src.get(), &to, &from, &to, &Color::White, 0, true);
    EXPECT_EQ(dest.mSurface, nullptr);
    EXPECT_LE(ChannelDistance(dest.GetBits()[5] & 0xFFFFFFu, 0xFF0000u), 1) << "drawn in memory instead";
}

TEST_F(StretchRouting, AFailedRelockAfterTheStretchingCopyForgetsTheLock)
{
    auto src = FilledImage(2, 2, 0xFF00FF00);
    auto dest = FilledImage(4, 4, 0xFF000000);
    // Makes a memory copy first, so that there is one to go stale when the surface changes.
    ASSERT_NE(dest->GetBits(), nullptr);
    ASSERT_TRUE(dest->LockSurface());
    // Set after the first lock has succeeded, so the failure hits the attempt to lock again after
    // the copy.
    Platform::GetDisplaySettings().failLock = true;
    const Rect from(0, 0, 2, 2);
    const Rect to(0, 0, 4, 4);
    dest->BlitStretched(src.get(), &to, &from, &to, &Color::White, 0, true);
    // The count returns to 0 without an unlock from the test, so the image does not go on
    // believing that it holds a lock.
    EXPECT_EQ(dest->mLockCount, 0);
    EXPECT_EQ(dest->mLockedDesc.lpSurface, nullptr);
    // The copy itself went through. Rgb reads the surface's memory directly and needs no lock, so
    // it works while locking fails.
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x00FF00u);
    EXPECT_EQ(dest->mBits, nullptr) << "the stale memory copy is dropped";
    const Color tint(255, 0, 0, 255);
    dest->BlitStretched(src.get(), &to, &from, &to, &tint, 1, true);
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x00FF00u) << "no writer draws without the lock";
}

TEST_F(StretchRouting, ASourceThatYieldsNoPixelsIsNotRead)
{
    auto src = FilledImage(2, 2, 0xFF00FF00);
    src->mNoLock = true;
    auto dest = FilledImage(4, 4, 0xFF000000);
    const Rect from(0, 0, 2, 2);
    const Rect to(0, 0, 4, 4);
    // An alpha of 200 needs blending, which a plain DirectDraw copy cannot do, so the source
    // pixels would have to be read. The mirrored additive stretch needs them as well.
    const Color tint(255, 255, 255, 200);
    dest->BlitStretched(src.get(), &to, &from, &to, &tint, 0, true);
    dest->BlitStretchedMirrored(src.get(), &to, &from, &to, &Color::White, 1, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Rgb(*dest, x, y), 0u);
}

} // namespace
