/*
 * Checks how MemoryImage stores its pixels and what it derives from them. An image can hold plain
 * 32-bit pixels, a palette with indices, or only the native premultiplied form, and GetBits turns
 * the other forms back into plain pixels on demand. Run lengths and native data are built on
 * request and dropped when NotifyBitsChanged reports a change. Because reading through GetBits can
 * itself change the stored form, the tests look at the member pointers before they read the
 * pixels.
 */
#include "AnimationInfo.h"
#include "MemoryImage.h"
#include "NativeDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Tesk;

namespace
{

// GetBits may rebuild the plain pixels, which is why the const has to be cast away: calling this
// can change what a const image stores. It must not be called where GetBits returns null.
std::vector<std::uint32_t> Pixels(const MemoryImage& image)
{
    const std::uint32_t* bits = const_cast<MemoryImage&>(image).GetBits();
    return std::vector<std::uint32_t>(bits, bits + image.mWidth * image.mHeight);
}

// The vector must hold width * height values. The final true asks for an alpha scan, so mHasTrans
// and mHasAlpha describe the new pixels afterwards.
void SetPixels(MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& pixels)
{
    image.SetBits(pixels.data(), width, height, true);
}

// There is one byte per pixel, telling how many pixels from there on, within the same row, belong
// to the same class.
std::vector<int> RunLengths(MemoryImage& image)
{
    const std::uint8_t* runs = image.GetRLAlpha();
    return std::vector<int>(runs, runs + image.mWidth * image.mHeight);
}

} // namespace

// The classes are alpha 255, alpha 0 and everything between. In the first case two opaque pixels
// of different colours form one run, read as 2 then 1, and the transparent pixel starts another.
// The one-pixel-wide image shows that a run ends with its row, and the last case that 0x10 and
// 0x20 count as the same class.
TEST(MemoryImageStorage, RunLengthAlphaClasses)
{
    struct Case
    {
        int width;
        int height;
        std::vector<std::uint32_t> pixels;
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {3, 1, {0xFF000000, 0xFFFFFFFF, 0x00FFFFFF}, {2, 1, 1}},
        {3, 1, {0x00000000, 0x80000000, 0x00000000}, {1, 1, 1}},
        {1, 5, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}, {1, 1, 1, 1, 1}},
        {2, 2, {0x10000000, 0x20000000, 0xFF000000, 0xFF000000}, {2, 1, 2, 1}},
    };
    for (const Case& c : cases)
    {
        MemoryImage image(nullptr);
        SetPixels(image, c.width, c.height, c.pixels);
        EXPECT_EQ(RunLengths(image), c.runs);
    }
}

// A run length has to fit in a byte. Pixel i has 300 - i pixels left, which is exactly 255 at i =
// 45, so the true length appears from i = 46 on.
TEST(MemoryImageStorage, LongRunIsCappedAt255)
{
    MemoryImage image(nullptr);
    SetPixels(image, 300, 1, std::vector<std::uint32_t>(300, 0xFF123456));
    const std::vector<int> runs = RunLengths(image);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(runs[i], 255) << i;
    for (int i = 46; i < 300; ++i)
        EXPECT_EQ(runs[i], 300 - i) << i;
}

// mHasTrans reports a pixel with alpha 0 and mHasAlpha one with alpha strictly between 0 and 255,
// so each pair of pixels sets just one of the flags.
TEST(MemoryImageStorage, AlphaScanAndForcedFlags)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0x00000000, 0xFF000000});
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_FALSE(image.mHasAlpha);
    SetPixels(image, 2, 1, {0x01000000, 0xFE000000});
    EXPECT_FALSE(image.mHasTrans);
    EXPECT_TRUE(image.mHasAlpha);

    // Forced flags must outlast a later scan. Pixel 0 becomes fully transparent and the change is
    // announced, which would otherwise set mHasTrans.
    image.ForceAlphaFlags(false, false);
    image.GetBits()[0] = 0;
    image.NotifyBitsChanged();
    image.UpdateAlphaFlags();
    EXPECT_FALSE(image.mHasTrans);
    EXPECT_FALSE(image.mHasAlpha);
}

// Both flags are true after Create, although a scan of these zero pixels would leave mHasAlpha
// false. The guard word sits directly behind the 4 * 4 pixels, at index 16, so the buffer is one
// word longer than the picture.
TEST(MemoryImageStorage, CreateGivesTransparentPixelsNeedingBlend)
{
    MemoryImage image(nullptr);
    image.Create(4, 4);
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(16, 0));
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_TRUE(image.mHasAlpha);
    EXPECT_EQ(image.GetBits()[16], MemoryImage::kGuardWord);
}

// Passing an image its own buffer must be recognised. The pixels stay, and the change count does
// not move, so derived data is not thrown away.
TEST(MemoryImageStorage, SetBitsWithOwnBitsChangesNothing)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {1, 2});
    const int changes = image.mChangeCount;
    image.SetBits(image.GetBits(), 2, 1, true);
    EXPECT_EQ(image.mChangeCount, changes);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{1, 2}));
}

// PixelCount returns -1 for a negative side or a product that does not fit an int. 65536 * 65536
// is 2 to the power of 32, which would wrap to 0 in 32 bits and look like a valid empty image.
TEST(MemoryImageStorage, OverflowingSizesAreRefused)
{
    EXPECT_EQ(MemoryImage::PixelCount(65536, 65536), -1);
    EXPECT_EQ(MemoryImage::PixelCount(INT_MAX, 2), -1);
    EXPECT_EQ(MemoryImage::PixelCount(-1, 5), -1);
    EXPECT_EQ(MemoryImage::PixelCount(1280, 800), 1024000);

    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {7, 8});
    // A single word stands in for the source. The size must be refused before any pixel is read,
    // since copying 70000 * 70000 pixels would run far past it.
    const std::uint32_t big = 0;
    image.SetBits(&big, 70000, 70000, false);
    EXPECT_EQ(image.mWidth, 2);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{7, 8}));

    // A refused Create leaves an empty image of 0 by 0, whereas the refused SetBits above kept the
    // old picture.
    image.Create(100000, 100000);
    EXPECT_EQ(image.mWidth, 0);
    EXPECT_EQ(image.mHeight, 0);
    // The size is written directly, past the checks in Create and SetBits, so GetBits has to
    // refuse it by itself and return null.
    image.mWidth = 100000;
    image.mHeight = 100000;
    EXPECT_EQ(image.GetBits(), nullptr);
}

TEST(MemoryImageStorage, PaletteOf256ColoursRoundTrips)
{
    std::vector<std::uint32_t> pixels;
    // 7919 is odd, so i * 7919 modulo 256 takes each value from 0 to 255 once, and the first half
    // holds 256 different greys in mixed order. This is the largest number of colours a palette
    // accepts.
    for (int i = 0; i < 256; ++i)
        pixels.push_back(0x80000000u + static_cast<std::uint32_t>((i * 7919) % 256) * 0x010101u);
    // The second half repeats the same colours in another order, so the lookup must find existing
    // entries again instead of adding new ones.
    for (int i = 0; i < 256; ++i)
        pixels.push_back(pixels[static_cast<std::size_t>((i * 31) % 256)]);
    MemoryImage image(nullptr);
    SetPixels(image, 32, 16, pixels);
    ASSERT_TRUE(image.ConvertToPalette());
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_TRUE(image.mKeepPalettized);
    // The table is filled in order of first appearance, so the first pixel's colour is entry 0.
    EXPECT_EQ(image.mColorTable[0], pixels[0]);
    EXPECT_EQ(image.mColorTable[image.mColorIndices[300]], pixels[300]);
    // Converting an image that is already palettised succeeds.
    EXPECT_TRUE(image.ConvertToPalette());
    // Reading the pixels brings the plain form back and frees the palette, which the two checks
    // below depend on.
    EXPECT_EQ(Pixels(image), pixels);
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
}

// One colour too many makes the conversion fail as a whole: the plain pixels stay and no partial
// table is left behind.
TEST(MemoryImageStorage, PaletteOf257ColoursFails)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 257; ++i)
        pixels.push_back(0xFF000000u | i * 3);
    MemoryImage image(nullptr);
    SetPixels(image, 257, 1, pixels);
    // Set beforehand so that the test can see a failed conversion clear it.
    image.mKeepPalettized = true;
    EXPECT_FALSE(image.ConvertToPalette());
    EXPECT_FALSE(image.mKeepPalettized);
    EXPECT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(Pixels(image), pixels);
}

// The alpha scan of a palettised image looks at the table instead of the pixels and has to stop
// after the colours in use, here two.
TEST(MemoryImageStorage, PaletteScanReadsOnlyUsedEntries)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0xFF112233, 0xFF445566});
    ASSERT_TRUE(image.ConvertToPalette());
    // Entries past the two colours in use hold whatever they hold; they must not decide.
    image.mColorTable[2] = 0x00000000;
    // If this entry were scanned, its alpha of 0x80 would set mHasAlpha. The change is announced
    // next because the scan runs only when it is due.
    image.mColorTable[3] = 0x80FFFFFF;
    image.NotifyBitsChanged();
    image.UpdateAlphaFlags();
    EXPECT_FALSE(image.mHasTrans);
    EXPECT_FALSE(image.mHasAlpha);
    // Entry 1 belongs to the second pixel, so its new alpha of 0x40 must show up in the flags.
    image.mColorTable[1] = 0x40445566;
    image.NotifyBitsChanged();
    image.UpdateAlphaFlags();
    EXPECT_TRUE(image.mHasAlpha);
}

// For a palettised image GetNativeAlpha returns one value per table entry, so it is read through a
// pixel's colour index. The run lengths are still one byte per pixel.
TEST(MemoryImageStorage, PalettisedRunLengthsAndNativeTable)
{
    MemoryImage image(nullptr);
    SetPixels(image, 4, 1, {0xFF0000FF, 0xFF0000FF, 0x00000000, 0x80FF8040});
    ASSERT_TRUE(image.ConvertToPalette());
    EXPECT_EQ(RunLengths(image), (std::vector<int>{2, 1, 1, 1}));
    const std::uint32_t* table = image.GetNativeAlpha(nullptr);
    EXPECT_EQ(table[image.mColorIndices[3]], 0x80804020u);
    const std::uint8_t* additive = image.GetRLAdditive(nullptr);
    EXPECT_EQ((std::vector<int>(additive, additive + 4)), (std::vector<int>{2, 1, 1, 1}));
}

// Native pixels have their colour multiplied by alpha: with alpha 0x80, red 0xFF becomes 0x80,
// green 0x80 becomes 0x40 and blue 0x40 becomes 0x20.
TEST(MemoryImageStorage, NativeAlphaPremultipliesAndLosesPrecision)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0x80FF8040, 0x00FFFFFF});
    NativeDisplay display;
    const std::uint32_t* native = image.GetNativeAlpha(&display);
    EXPECT_EQ(native[0], 0x80804020u);
    EXPECT_EQ(native[1], 0x00000000u);
    image.DiscardBits();
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_TRUE(image.mDiscardBits);
    // Once the plain pixels are gone they are computed back from the native form. Each channel of
    // the half-transparent pixel comes back one lower, 0xFF as 0xFE for example, and the colour of
    // the fully transparent pixel is lost.
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0x80FE7F3F, 0x00000000}));
    // Rebuilding the plain pixels does not drop the native form.
    EXPECT_NE(image.mNativeAlpha, nullptr);
}

// White fills all 16 bits of the 5-6-5 layout, 0xF800 | 0x07E0 | 0x001F = 0xFFFF, which land in
// the low half while alpha stays in the top byte. Masks, bit counts and shifts describe the same
// layout and must agree.
TEST(MemoryImageStorage, NativeAlphaFor565Display)
{
    NativeDisplay display;
    display.mRedMask = 0xF800;
    display.mGreenMask = 0x07E0;
    display.mBlueMask = 0x001F;
    display.mRedBits = 5;
    display.mGreenBits = 6;
    display.mBlueBits = 5;
    display.mRedShift = 11;
    display.mGreenShift = 5;
    display.mBlueShift = 0;
    MemoryImage image(nullptr);
    SetPixels(image, 1, 1, {0xFFFFFFFF});
    EXPECT_EQ(image.GetNativeAlpha(&display)[0], 0xFF00FFFFu);
}

// Runs for additive drawing separate black from the rest, judged after multiplying by alpha. The
// transparent white pixel therefore counts as black and joins the first one. Green 2 at alpha 0x80
// still comes to 1, so that pixel continues the run of red 1.
TEST(MemoryImageStorage, RunLengthAdditiveSeparatesBlack)
{
    MemoryImage image(nullptr);
    SetPixels(image, 5, 1, {0xFF000000, 0x00FFFFFF, 0xFF010000, 0x80000200, 0xFF000000});
    const std::uint8_t* runs = image.GetRLAdditive(nullptr);
    EXPECT_EQ((std::vector<int>(runs, runs + 5)), (std::vector<int>{2, 1, 2, 1, 1}));
}

// A change to the pixels drops each derived buffer and makes an alpha scan due.
// DeleteNativeBuffers is narrower: it keeps the alpha run lengths, which are requested without a
// display, and drops the additive ones.
TEST(MemoryImageStorage, ChangesDropDerivedBuffers)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0xFF000000, 0xFF000000});
    image.GetRLAlpha();
    image.GetRLAdditive(nullptr);
    const int changes = image.mChangeCount;
    image.NotifyBitsChanged();
    EXPECT_EQ(image.mChangeCount, changes + 1);
    EXPECT_TRUE(image.mAlphaScanDue);
    EXPECT_EQ(image.mNativeAlpha, nullptr);
    EXPECT_EQ(image.mRLAlpha, nullptr);
    EXPECT_EQ(image.mRLAdditive, nullptr);

    image.GetRLAlpha();
    image.GetRLAdditive(nullptr);
    image.DeleteNativeBuffers();
    EXPECT_NE(image.mRLAlpha, nullptr);
    EXPECT_EQ(image.mRLAdditive, nullptr);
    image.DeleteDerivedBuffers();
    EXPECT_EQ(image.mRLAlpha, nullptr);
}

// After DiscardBits the native form is the only copy of the picture, so the plain pixels must be
// rebuilt before it is deleted. Otherwise the image would lose its content.
TEST(MemoryImageStorage, DerivedBufferDeleteKeepsDiscardedPixels)
{
    MemoryImage image(nullptr);
    SetPixels(image, 1, 1, {0xFF102030});
    image.DiscardBits();
    ASSERT_EQ(image.mBits, nullptr);
    image.DeleteDerivedBuffers();
    EXPECT_EQ(image.mNativeAlpha, nullptr);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0xFF102030}));
}

// SetAllOpaque replaces only the alpha byte, so colours hidden behind alpha 0 become visible.
// ClearBits zeroes alpha as well.
TEST(MemoryImageStorage, ClearAndSetAllOpaque)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0x12345678, 0x00ABCDEF});
    image.SetAllOpaque();
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0xFF345678, 0xFFABCDEF}));
    image.ClearBits();
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0, 0}));
}

TEST(MemoryImageStorage, CopyConstructorCopiesFormsAndLeavesSourceAsItWas)
{
    MemoryImage source(nullptr);
    SetPixels(source, 2, 2, {0xFF000001, 0xFF000002, 0x80000003, 0x00000000});
    source.mColumns = 2;
    source.GetRLAlpha();
    source.DiscardBits();
    ASSERT_EQ(source.mBits, nullptr);
    const MemoryImage copy(source);
    // Copying may not rebuild the source's pixels as a side effect. The copy gets plain pixels of
    // its own even though the source has none.
    EXPECT_EQ(source.mBits, nullptr);
    EXPECT_NE(copy.mBits, nullptr);
    EXPECT_EQ(copy.mColumns, 2);
    EXPECT_TRUE(copy.mDiscardBits);
    EXPECT_EQ(copy.mTextureData, nullptr);
    // This read rebuilds the source's bits, so it has to come after the check that they are null.
    // The half-transparent pixel may have lost precision, but both images went through the same
    // native form and agree.
    EXPECT_EQ(Pixels(copy), Pixels(source));
    ASSERT_NE(copy.mRLAlpha, nullptr);
    // The run lengths are copied into a separate buffer, so each image can free its own. The first
    // value is 2 because both pixels of the top row are opaque.
    EXPECT_NE(copy.mRLAlpha, source.mRLAlpha);
    EXPECT_EQ(copy.mRLAlpha[0], 2);

    MemoryImage palettised(nullptr);
    SetPixels(palettised, 2, 1, {0xFF000001, 0xFF000002});
    ASSERT_TRUE(palettised.ConvertToPalette());
    const MemoryImage paletteCopy(palettised);
    // A palettised source is copied as a palette, without being expanded to plain pixels.
    EXPECT_EQ(paletteCopy.mBits, nullptr);
    ASSERT_NE(paletteCopy.mColorTable, nullptr);
    EXPECT_EQ(Pixels(paletteCopy), (std::vector<std::uint32_t>{0xFF000001, 0xFF000002}));
}

// With a size but nothing stored, GetBits creates zeroed pixels, with the guard word behind them
// as usual.
TEST(MemoryImageStorage, NoStoredFormReadsTransparentBlack)
{
    MemoryImage image(nullptr);
    image.mWidth = 3;
    image.mHeight = 1;
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0, 0, 0}));
    image.UpdateAlphaFlags();
    EXPECT_EQ(image.GetBits()[3], MemoryImage::kGuardWord);
}

TEST(MemoryImageCels, CopyCelsAndAnimationTakesTheGridAndADeepCopyOfTheAnimation)
{
    Tesk::MemoryImage source;
    source.Create(40, 20);
    source.mColumns = 4;
    source.mRows = 2;
    // The test does not delete this object: an image owns the animation it points to.
    source.mAnimation = new Tesk::AnimationInfo();
    source.mAnimation->mFrameDelay = 25;
    source.mAnimation->mFrameMap = {3, 1, 2};

    Tesk::MemoryImage part;
    part.Create(10, 10);
    // Gives the target an animation of its own first, which the copy has to replace.
    part.mAnimation = new Tesk::AnimationInfo();
    part.CopyCelsAndAnimation(source);
    // The grid is copied as it is, not cut to the smaller picture.
    EXPECT_EQ(part.mColumns, 4);
    EXPECT_EQ(part.mRows, 2);
    EXPECT_EQ(part.GetWidth(), 10);
    ASSERT_NE(part.mAnimation, nullptr);
    ASSERT_NE(part.mAnimation, source.mAnimation);
    EXPECT_EQ(part.mAnimation->mFrameDelay, 25);
    EXPECT_EQ(part.mAnimation->mFrameMap, source.mAnimation->mFrameMap);
    // Changing the source afterwards shows that the frame map is not shared.
    source.mAnimation->mFrameMap.push_back(0);
    EXPECT_EQ(part.mAnimation->mFrameMap.size(), 3u);

    // A source without animation removes the copy's own.
    Tesk::MemoryImage still;
    still.Create(4, 4);
    part.CopyCelsAndAnimation(still);
    EXPECT_EQ(part.mAnimation, nullptr);
    // An image that was just created counts as a single cel, and that grid replaces the 4 by 2
    // one.
    EXPECT_EQ(part.mColumns, 1);
    EXPECT_EQ(part.mRows, 1);
}

// AdoptBits takes over an array made with new[] instead of copying it, so GetBits returns the very
// same pointer. The array needs one word more than the picture, 3 + 1 here, because the guard word
// is written behind the last pixel.
TEST(MemoryImageStorage, AdoptedBitsReplaceThePixelsAsSetBitsWould)
{
    MemoryImage image(nullptr);
    SetPixels(image, 2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    ASSERT_FALSE(image.mHasAlpha);

    // Another size, alpha scanned.
    auto* bits = new std::uint32_t[3 + 1]{0xFF102030, 0x80102030, 0x00000000, 0};
    image.AdoptBits(bits, 3, 1, true);
    EXPECT_EQ(image.GetBits(), bits);
    EXPECT_EQ(image.mWidth, 3);
    EXPECT_EQ(image.mHeight, 1);
    EXPECT_EQ(bits[3], MemoryImage::kGuardWord);
    EXPECT_TRUE(image.mHasAlpha);
    EXPECT_TRUE(image.mHasTrans);
    // Opaque, partly transparent and fully transparent pixels are three classes, so each run has
    // length 1. The run lengths must come from the adopted pixels and not from the old picture.
    EXPECT_EQ(RunLengths(image), (std::vector<int>{1, 1, 1}));

    // A size no image can have leaves the picture as it was; the bits are freed.
    image.AdoptBits(new std::uint32_t[1], -1, 5, true);
    EXPECT_EQ(image.GetBits(), bits);
    EXPECT_EQ(image.mWidth, 3);
}
