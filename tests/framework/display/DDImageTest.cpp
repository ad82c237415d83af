/*
 * Checks how a display image keeps its pixels in two places, a memory copy and a DirectDraw
 * surface, and which of them is current after each operation. SetUpDisplay comes first, since
 * surfaces take their format from the display; depth and channel order must be set before it,
 * failures meant for an image after it. Pixels go in through SetBits and reach the surface through
 * GenerateSurface or a drawing call. Reading them with Bits can rebuild the memory copy, so checks
 * on mBits come before it, while SurfacePixel looks at the stored value and changes nothing.
 */
#include "DDImage.h"
#include "Color.h"
#include "DisplayFixture.h"
#include "Span.h"
#include "SurfacePixels.h"

#include <cstring>
#include <set>

using namespace Tesk;
using DisplayTest::DisplayFixture;

namespace
{

class DDImageTest : public DisplayFixture
{
protected:
    void SetUpDisplay(int bits)
    {
        // The depth is read during Init, so it has to be set first. Calling this again within a
        // test sets the display up anew with the current settings.
        Platform::GetDisplaySettings().desktopBits = bits;
        app.mWidth = 32;
        app.mHeight = 32;
        ASSERT_EQ(display->Init(window, true), RESULT_OK);
    }

    static std::vector<std::uint32_t> Bits(DDImage& image)
    {
        // GetBits fills the memory copy from the surface when the surface is the only copy, so
        // mBits is set afterwards.
        const std::uint32_t* bits = image.GetBits();
        return std::vector<std::uint32_t>(bits, bits + image.mWidth * image.mHeight);
    }

    // The surface's pixel at (x, y) as stored.
    static std::uint32_t SurfacePixel(DDImage& image, int x, int y)
    {
        // Reads the surface's storage directly, without a lock, so it also works while the image
        // holds one. The image must have a surface.
        Platform::DDSurface* surface = image.mSurface;
        const std::uint8_t* row = surface->Pixels() + y * surface->Pitch();
        std::uint32_t value = 0;
        // Copies two or four bytes into the low end of a zeroed value, so a 16-bit pixel comes out
        // as its plain number, such as 0xFC21.
        std::memcpy(&value, row + x * (surface->Format().dwRGBBitCount / 8),
                    surface->Format().dwRGBBitCount / 8);
        return value;
    }
};

TEST_F(DDImageTest, AnOpaqueImageMovesIntoItsSurfaceAndBack)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0xFF405060, 0xFF708090,
                                               0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000};
    image.SetBits(pixels.data(), 3, 2, true);
    EXPECT_EQ(display->mDDImageSet.count(&image), 1u);
    ASSERT_TRUE(image.GenerateSurface());
    ASSERT_NE(image.mSurface, nullptr);
    EXPECT_TRUE(image.mWantSurface);
    EXPECT_NE(image.mBits, nullptr) << "both copies are current";
    EXPECT_EQ(SurfacePixel(image, 2, 1), 0x000000u);
    EXPECT_EQ(SurfacePixel(image, 1, 0), 0x405060u);

    // Memory can be freed because the surface holds the same pixels; the comparison below
    // therefore tests the way back from the surface.
    image.DeleteMemoryCopies();
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(Bits(image), pixels);
    // The picture has 3 * 2 = 6 pixels, so index 6 is the word just past them. The memory copy
    // rebuilt from the surface has to carry the guard too.
    EXPECT_EQ(image.mBits[6], MemoryImage::kGuardWord);

    // A software change leaves memory alone current.
    const Rect r(0, 0, 1, 1);
    const Color white(255, 255, 255);
    // The qualified name skips the override that writes into the surface. The surface is then out
    // of date and is dropped, not updated.
    image.MemoryImage::FillRect(&r, &white, 0);
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_EQ(image.GetBits()[0], 0xFFFFFFFFu);
}

TEST_F(DDImageTest, SixteenBitSurfacesKeepTheTopBitsOfEachChannel)
{
    SetUpDisplay(16);
    DDImage image(display);
    const std::uint32_t pixel = 0xFFFF8408;
    image.SetBits(&pixel, 1, 1, true);
    ASSERT_TRUE(image.GenerateSurface());
    // In 5-6-5 bits red 0xFF becomes 31, green 0x84 becomes 33 and blue 0x08 becomes 1: 0xF800 +
    // 0x0420 + 1 = 0xFC21.
    EXPECT_EQ(SurfacePixel(image, 0, 0), 0xFC21u);
    image.DeleteMemoryCopies();
    // Going back, the lost low bits are filled with zeros: red 31 returns as 0xF8, while 0x84 and
    // 0x08 had no low bits to lose.
    EXPECT_EQ(image.GetBits()[0], 0xFFF88408u);
}

// A colour key can mark a pixel as drawn or not drawn, nothing between, so a single half
// transparent pixel keeps the whole image in memory.
TEST_F(DDImageTest, ImagesWithPartialAlphaNeverGetASurface)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::vector<std::uint32_t> pixels = {0x80FFFFFF, 0xFF000000};
    image.SetBits(pixels.data(), 2, 1, true);
    EXPECT_FALSE(image.GenerateSurface());
    EXPECT_EQ(image.GetSurface(), nullptr);
    EXPECT_FALSE(image.LockSurface());
    EXPECT_EQ(Bits(image), pixels);
}

TEST_F(DDImageTest, TheColourKeyAvoidsEveryVisibleColour)
{
    SetUpDisplay(32);
    DDImage image(display);
    // The transparent pixel's colour is also an opaque one.
    const std::vector<std::uint32_t> pixels = {0x00000000, 0xFF000000, 0xFF000001, 0xFF123456};
    image.SetBits(pixels.data(), 4, 1, true);
    // Black serves both a transparent and an opaque pixel here. Used as the key, it would make the
    // opaque one vanish when drawn.
    ASSERT_TRUE(image.GenerateSurface());
    DDCOLORKEY key{};
    ASSERT_EQ(image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // The key is a single colour, not a range that could take in neighbouring colours.
    EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
    const std::set<std::uint32_t> visible = {0x000000, 0x000001, 0x123456};
    EXPECT_EQ(visible.count(key.dwColorSpaceLowValue), 0u);
    EXPECT_EQ(SurfacePixel(image, 0, 0), key.dwColorSpaceLowValue);
    EXPECT_EQ(SurfacePixel(image, 1, 0), 0x000000u);
    EXPECT_EQ(SurfacePixel(image, 3, 0), 0x123456u);
}

TEST_F(DDImageTest, NoOpaquePixelTakesTheColourKeyOnAnyLayout)
{
    struct Case
    {
        const char* layout;
        int bits;
        bool is555;
        bool blueFirst;
        std::uint32_t transparent;
        std::uint32_t opaque;
    };
    // Each opaque colour is stored as the transparent one would be: directly, once red and blue
    // trade places, or once the channels lose their low bits.
    const Case cases[] = {
        {"888", 32, false, false, 0x00112233, 0xFF112233},
        {"bgr888", 32, false, true, 0x00112233, 0xFF332211},
        {"565", 16, false, false, 0x00FF0000, 0xFFFF0303},
        {"bgr565", 16, false, true, 0x00FF0000, 0xFFFF0303},
        {"555", 16, true, false, 0x00FF0000, 0xFFFF0606},
    };
    // Comparing the 32-bit colours would not reveal these clashes. In 565, 0xFF0303 loses its low
    // bits and is stored as 0xF800, just like 0xFF0000. In 555 green has one bit less, so even
    // 0x06 falls to zero. With blue first, 0x332211 is stored as 0x112233.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        Platform::DisplaySettings& settings = Platform::GetDisplaySettings();
        settings.sixteenBitIs555 = c.is555;
        settings.blueFirst = c.blueFirst;
        // Follows the layout settings because Init reads them. The image of the previous case is
        // gone by now, as it lives within the loop.
        SetUpDisplay(c.bits);
        DDImage image(display);
        const std::vector<std::uint32_t> pixels = {c.transparent, c.opaque, 0xFF000000, c.transparent};
        image.SetBits(pixels.data(), 2, 2, true);
        ASSERT_TRUE(image.GenerateSurface());
        DDCOLORKEY key{};
        ASSERT_EQ(image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        EXPECT_EQ(SurfacePixel(image, 0, 0), key.dwColorSpaceLowValue);
        EXPECT_NE(SurfacePixel(image, 1, 0), key.dwColorSpaceLowValue);
        EXPECT_NE(SurfacePixel(image, 0, 1), key.dwColorSpaceLowValue);
        // Read back from the surface alone, the opaque pixels are still there.
        image.DeleteMemoryCopies();
        const SurfaceChannels channels(image.mSurface->Format());
        const std::vector<std::uint32_t> read = Bits(image);
        EXPECT_EQ(read[0] >> 24, 0u);
        // The expected value takes the same round trip through the surface format: in 565,
        // 0xFF0303 comes back as 0xF80000, opaque but without its low bits.
        EXPECT_EQ(read[1], channels.ToArgb(channels.FromArgb(c.opaque)));
        EXPECT_EQ(read[2], 0xFF000000u);
        EXPECT_EQ(read[3] >> 24, 0u);
    }
}

TEST_F(DDImageTest, ASurfaceThatCannotBeFilledIsDroppedAndThePixelsStay)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    image.SetBits(pixels.data(), 2, 2, true);
    // The surface can still be created, but copying the pixels into it needs a lock, and that
    // fails.
    Platform::GetDisplaySettings().failLock = true;
    EXPECT_FALSE(image.GenerateSurface());
    EXPECT_EQ(image.mSurface, nullptr);
    // Memory is the only copy, so nothing is freed.
    image.DeleteMemoryCopies();
    EXPECT_EQ(Bits(image), pixels);
    Platform::GetDisplaySettings().failLock = false;
    // A later write into the surface starts from the image's own pixels.
    const Rect corner(0, 0, 1, 1);
    const Color black(0, 0, 0);
    // Only the corner is painted. The other three pixels show that the new surface was filled from
    // memory before the write.
    image.FillRect(&corner, &black, 0);
    ASSERT_NE(image.mSurface, nullptr);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(Bits(image), (std::vector<std::uint32_t>{0xFF000000, 0xFF405060, 0xFF708090, 0xFFA0B0C0}));
}

TEST_F(DDImageTest, AKeyThatCollidesNowhereIsTheFirstTransparentColour)
{
    SetUpDisplay(16);
    DDImage image(display);
    const std::vector<std::uint32_t> pixels = {0xFFFFFFFF, 0x00FF00FF, 0x00000000};
    image.SetBits(pixels.data(), 3, 1, true);
    ASSERT_TRUE(image.GenerateSurface());
    DDCOLORKEY key{};
    ASSERT_EQ(image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // 0xFF00FF packs to 0xF81F in 565. White is stored as 0xFFFF, so nothing clashes and the
    // colour is kept as the key.
    EXPECT_EQ(key.dwColorSpaceLowValue, 0xF81Fu);
    EXPECT_EQ(SurfacePixel(image, 2, 0), 0xF81Fu) << "every transparent pixel becomes the key";
}

TEST_F(DDImageTest, AKeyedSurfaceReadsBackTransparentAndSurvivesADisplayReset)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::vector<std::uint32_t> pixels = {0x00000000, 0xFF336699, 0xFFFFFFFF, 0x00000000};
    image.SetBits(pixels.data(), 2, 2, true);
    // With this set, DiscardBits moves the pixels into a surface before it frees the memory copy.
    image.mWantSurface = true;
    image.DiscardBits();
    ASSERT_NE(image.mSurface, nullptr);
    ASSERT_EQ(image.mBits, nullptr) << "the surface is the only copy";

    const std::vector<std::uint32_t> read = Bits(image);
    EXPECT_EQ(read[0] >> 24, 0u);
    EXPECT_EQ(read[3] >> 24, 0u);
    EXPECT_EQ(read[1], 0xFF336699u);
    EXPECT_EQ(read[2], 0xFFFFFFFFu);

    // What the application does around a display re-initialisation.
    image.DiscardBits();
    ASSERT_EQ(image.mBits, nullptr);
    // The surface is the only copy at this point, so its pixels have to return to memory before it
    // is released. This must come before Init, and the surface made afterwards belongs to the new
    // set-up.
    image.DeleteNativeBuffers();
    EXPECT_EQ(image.mSurface, nullptr);
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    // Builds a surface again because the image still wants one, and with it the colour key.
    image.ReapplyMemoryOptions();
    ASSERT_NE(image.mSurface, nullptr);
    DDCOLORKEY key{};
    EXPECT_EQ(image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_TRUE(image.mHasTrans);
    // Frees memory so that the next read comes from the new surface and proves its contents and
    // key.
    image.DeleteMemoryCopies();
    const std::vector<std::uint32_t> again = Bits(image);
    EXPECT_EQ(again[0] >> 24, 0u);
    EXPECT_EQ(again[1], 0xFF336699u);

    // Drawn onto another image, the transparent pixels leave it alone.
    MemoryImage target(&app);
    const std::vector<std::uint32_t> green(4, 0xFF00FF00);
    target.SetBits(green.data(), 2, 2, true);
    const Rect all(0, 0, 2, 2);
    target.Blit(&image, 0, 0, &all, &Color::White, 0);
    // Pixel 0 is transparent in the source, so the green shows through; pixel 1 is opaque and
    // covers it.
    EXPECT_EQ(target.GetBits()[0], 0xFF00FF00u);
    EXPECT_EQ(target.GetBits()[1], 0xFF336699u);
}

TEST_F(DDImageTest, NestedLocksUnlockTheSurfaceOnlyAtTheOutermost)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::uint32_t pixel = 0xFF000000;
    image.SetBits(&pixel, 1, 1, true);
    ASSERT_TRUE(image.LockSurface());
    ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(image.mLockCount, 2);
    void* pointer = image.mLockedDesc.lpSurface;
    EXPECT_NE(pointer, nullptr);
    EXPECT_TRUE(image.UnlockSurface());
    // The inner unlock leaves the descriptor alone, so an outer user can go on writing through the
    // pointer it was given.
    EXPECT_EQ(image.mLockedDesc.lpSurface, pointer);
    DDSURFACEDESC2 other{};
    // Asks the surface itself and not the image's counter: it is still held after the first
    // unlock.
    EXPECT_EQ(image.mSurface->Lock(nullptr, &other, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_EQ(image.mSurface->Lock(nullptr, &other, DDLOCK_WAIT, nullptr), DD_OK);
    // This lock was taken past the image and is not in its count, so it is released on the surface
    // as well.
    image.mSurface->Unlock(nullptr);
    EXPECT_FALSE(image.UnlockSurface()) << "nothing is locked";
}

TEST_F(DDImageTest, ChangingTheMemoryKindMovesThePixelsBackToMemory)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::uint32_t pixel = 0xFF445566;
    image.SetBits(&pixel, 1, 1, true);
    ASSERT_TRUE(image.GenerateSurface());
    image.DeleteMemoryCopies();
    Platform::DDSurface* surface = image.mSurface;
    // False is the kind the image already has, so nothing is rebuilt. A real change, as in the
    // next call, releases the surface, and the pixels are read back first because memory was freed
    // above.
    image.SetVideoMemory(false);
    EXPECT_EQ(image.mSurface, surface);
    image.SetVideoMemory(true);
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_EQ(image.GetBits()[0], 0xFF445566u);
    ASSERT_TRUE(image.GenerateSurface());
    // The new kind takes effect when the next surface is made, not at the call that sets it.
    EXPECT_NE(image.mSurface->Caps() & DDSCAPS_VIDEOMEMORY, 0u);
}

TEST_F(DDImageTest, TheDisplaysOwnImagesIgnoreTheCacheSweeps)
{
    SetUpDisplay(32);
    DDImage* screen = display->GetScreenImage();
    // These images use surfaces that belong to the display. A sweep that freed one would leave the
    // display without its screen, so all three calls have to leave the surface in place.
    for (DDImage* image : {screen, display->mOldCursorAreaImage})
    {
        Platform::DDSurface* surface = image->mSurface;
        image->DiscardBits();
        image->DeleteAllCaches();
        image->DeleteNativeBuffers();
        EXPECT_EQ(image->mSurface, surface);
        EXPECT_TRUE(image->mSurfaceAdopted);
    }
    // Software drawing into the screen lands in its surface.
    const Rect r(1, 1, 2, 2);
    const Color red(255, 0, 0);
    // Takes the memory path on purpose. For an adopted surface the result is written back at once
    // and the memory copy freed, where an ordinary image would lose its surface.
    screen->MemoryImage::FillRect(&r, &red, 0);
    EXPECT_EQ(screen->mBits, nullptr);
    EXPECT_EQ(SurfacePixel(*screen, 1, 1), 0xFF0000u);
    EXPECT_EQ(SurfacePixel(*screen, 0, 0), 0u);

    // While locked, the drawing waits in memory until the outermost unlock.
    ASSERT_TRUE(screen->LockSurface());
    const Color blue(0, 0, 255);
    screen->MemoryImage::FillRect(&r, &blue, 0);
    // The memory copy is now newer than the surface, which still shows red. The outermost unlock
    // writes it back.
    EXPECT_NE(screen->mBits, nullptr);
    EXPECT_EQ(SurfacePixel(*screen, 1, 1), 0xFF0000u);
    ASSERT_TRUE(screen->UnlockSurface());
    EXPECT_EQ(SurfacePixel(*screen, 1, 1), 0x0000FFu);
}

TEST_F(DDImageTest, CreateKeepsTheAlphaFlagsAndDropsTheSurface)
{
    SetUpDisplay(32);
    DDImage image(display);
    const std::uint32_t pixel = 0xFF000000;
    image.SetBits(&pixel, 1, 1, true);
    ASSERT_TRUE(image.GenerateSurface());
    // The new size makes the old surface useless, so it goes; the flags of the opaque image stay
    // false.
    image.Create(5, 4);
    EXPECT_EQ(image.mSurface, nullptr);
    EXPECT_FALSE(image.mHasAlpha);
    EXPECT_FALSE(image.mHasTrans);
    EXPECT_EQ(image.mWidth, 5);
}

TEST_F(DDImageTest, CoverageSpansDrawIntoTheSurfaceOrInMemoryWhenThereCanBeNone)
{
    SetUpDisplay(16);
    // One span of two pixels from the corner. The first is fully covered, the second about half.
    const Span span{0, 0, 2};
    const std::uint8_t coverage[2] = {255, 127};
    const Color white(255, 255, 255, 255);

    DDImage opaque(display);
    const std::vector<std::uint32_t> black = {0xFF000000, 0xFF000000};
    opaque.SetBits(black.data(), 2, 1, true);
    opaque.FillSpansWithCoverage(&span, 1, &white, 0, coverage, 0, 0, 2, 1);
    ASSERT_NE(opaque.mSurface, nullptr);
    // The surface was made for the drawing and now holds the only current pixels.
    EXPECT_EQ(opaque.mBits, nullptr);
    // The packed colour is a step below the full mask (0xF7DE); w = 255 and 127.
    EXPECT_EQ(SurfacePixel(opaque, 0, 0), 0xEFBDu);
    // Over black, 30 * 127 / 256 gives 14 for red and blue and 62 * 127 / 256 gives 30 for green,
    // which pack to 0x73CE. In the same way 255 gives 29 and 61, one step below the packed colour.
    EXPECT_EQ(SurfacePixel(opaque, 1, 0), 0x73CEu);

    // Partial alpha: no surface can hold it, so the spans are drawn in memory.
    DDImage soft(display);
    const std::vector<std::uint32_t> halfBlack = {0x80000000, 0x80000000};
    soft.SetBits(halfBlack.data(), 2, 1, true);
    soft.FillSpansWithCoverage(&span, 1, &white, 0, coverage, 0, 0, 2, 1);
    EXPECT_EQ(soft.mSurface, nullptr);
    // Checks that something was drawn, without fixing the blended values.
    EXPECT_NE(Bits(soft), halfBlack);
}

} // namespace
