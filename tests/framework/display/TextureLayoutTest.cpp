// Image textures: piece sizes, format choices, uploads and reading pixels back.
#include "D3DFixture.h"
#include "TexturePieceSize.h"
#include "TexturePixelFormat.h"

#include <memory>

using namespace DisplayTest;
using namespace Tesk;

namespace
{

struct Limits
{
    int min;
    int max;
    int aspect;
};

// One value serves both width and height. The limits are globals that stay until the next call, so
// they must be set before a layout is worked out.
void SetLimits(const Limits& limits)
{
    gMinTextureWidth = gMinTextureHeight = limits.min;
    gMaxTextureWidth = gMaxTextureHeight = limits.max;
    gMaxTextureAspectRatio = limits.aspect;
}

TEST(TexturePieces, LayoutOfImagesOverDeviceLimitsAndFlags)
{
    struct Case
    {
        Limits limits;
        int width, height, flags;
        int pieceWidth, pieceHeight, across, down;
        int lastColumnWidth, lastRowHeight;
        float maxU, maxV;
    };
    // The U and V limits are counted in pieces, so they pass 1 when there are several. A width of
    // 2100 takes two pieces of 1024 and leaves 52, which rounds up to 64; U ends at 2100 / 1024,
    // about 2.05. The height of 64 becomes 128 there because 1024 / 8 is the least the aspect
    // limit allows, and V ends at 0.5.
    const Case cases[] = {
        // Rounded up when that wastes at most 64 pixels.
        {{1, 1024, 8}, 100, 40, 0, 128, 64, 1, 1, 128, 64, 0.78125f, 0.625f},
        // 512 would waste 212: 256 and a last column of 44 rounded up to 64.
        {{1, 1024, 8}, 300, 40, 0, 256, 64, 2, 1, 64, 64, 300.0f / 256, 0.625f},
        // "minsubdivide": a power of two, fewest pieces.
        {{1, 1024, 8}, 300, 40, 1, 512, 64, 1, 1, 512, 64, 300.0f / 512, 0.625f},
        // Always 64 x 64.
        {{1, 1024, 8}, 100, 40, 2, 64, 64, 2, 1, 64, 64, 100.0f / 64, 40.0f / 64},
        // A driver without limits: 64 x 64 everywhere, the last row and column too.
        {{64, 64, 1}, 100, 130, 0, 64, 64, 2, 3, 64, 64, 100.0f / 64, 130.0f / 64},
        // The aspect limit doubles the shorter side.
        {{1, 1024, 8}, 1000, 10, 0, 1024, 128, 1, 1, 1024, 128, 1000.0f / 1024, 10.0f / 128},
        // Wider than the largest texture.
        {{1, 1024, 8}, 2100, 64, 0, 1024, 128, 3, 1, 64, 128, 2100.0f / 1024, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " flags " +
                     std::to_string(c.flags));
        SetLimits(c.limits);
        MemoryImage image;
        image.Create(c.width, c.height);
        image.mTextureFlags = c.flags;
        // The layout needs only the image's size and flags and the global limits, so no device is
        // made.
        TextureData data;
        data.CreateTextureDimensions(&image);
        EXPECT_EQ(data.mPieceWidth, c.pieceWidth);
        EXPECT_EQ(data.mPieceHeight, c.pieceHeight);
        // The counts are asserted, not just expected, because the checks below read the first and
        // last pieces of the list.
        ASSERT_EQ(data.mPiecesAcross, c.across);
        ASSERT_EQ(data.mPiecesDown, c.down);
        ASSERT_EQ(data.mPieces.size(), static_cast<size_t>(c.across * c.down));
        EXPECT_EQ(data.mPieces.back().mWidth, c.lastColumnWidth);
        EXPECT_EQ(data.mPieces.back().mHeight, c.lastRowHeight);
        // With a single column the first piece is also the last, and so has the last column's
        // width.
        EXPECT_EQ(data.mPieces.front().mWidth, c.across > 1 ? c.pieceWidth : c.lastColumnWidth);
        EXPECT_FLOAT_EQ(data.mMaxTotalU, c.maxU);
        EXPECT_FLOAT_EQ(data.mMaxTotalV, c.maxV);
    }
}

TEST(TexturePieces, SizesAreRaisedToTheMinimum)
{
    SetLimits({16, 1024, 8});
    // The sizes are passed by pointer and replaced in place. Rounding 3 and 5 up to powers of two
    // gives only 4 and 8, so 16 can come only from the device's minimum.
    int width = 3;
    int height = 5;
    GetTexturePieceSize(&width, &height, true, true, 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
}

class TextureFormats : public D3DFixture
{
};

TEST_F(TextureFormats, TheFormatFollowsTheImagesAlphaFlagsAndTheDevice)
{
    struct Case
    {
        std::uint32_t pixel;
        int flags;
        bool palette;
        int removed; // formats the device is made to lack
        int want;
    };
    // Solid images get 16 bits unless flag 8 asks for 32; translucent ones get 32 bits unless flag
    // 4 or the device's lack of that format brings them down to four bits a channel. A palette
    // image keeps its palette where the device offers one.
    const Case cases[] = {
        {0xFF204060, 0, false, 0, PixelFormat_R5G6B5},
        {0xFF204060, 8, false, 0, PixelFormat_A8R8G8B8},
        {0x80204060, 0, false, 0, PixelFormat_A8R8G8B8},
        {0x80204060, 4, false, 0, PixelFormat_A4R4G4B4},
        {0x80204060, 0, false, PixelFormat_A8R8G8B8, PixelFormat_A4R4G4B4},
        {0x80204060, 0, true, 0, PixelFormat_Palette8},
        // A device without alpha palettes never gets Palette8.
        {0x80204060, 0, true, PixelFormat_Palette8, PixelFormat_A8R8G8B8},
    };
    // The offered formats are a global shared with other tests, so they are saved here and put
    // back after the loop.
    const int offered = gSupportedPixelFormats;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.want);
        gSupportedPixelFormats = offered & ~c.removed;
        std::vector<std::uint32_t> pixels(16, c.pixel);
        // One solid black pixel joins the others, so the translucent cases show that an image of
        // mixed alphas still gets a format with alpha.
        pixels[3] = 0xFF000000;
        auto image = Picture(4, 4, pixels);
        image->mTextureFlags = c.flags;
        // The conversion has to come before the upload, which is when the format is chosen.
        if (c.palette)
        {
            ASSERT_TRUE(image->ConvertToPalette());
        }
        ASSERT_TRUE(d3d->CreateImageTexture(image.get()));
        EXPECT_EQ(Data(image.get())->mPixelFormat, c.want);
        d3d->DeleteImageTexture(image.get());
    }
    gSupportedPixelFormats = offered;
}

TEST_F(TextureFormats, PixelsReadBackFromEachFormat)
{
    struct Case
    {
        std::uint32_t pixel;
        int flags;
        bool palette;
        std::uint32_t back;
    };
    // Lost low bits come back as zeros and are not filled in from the high ones. In the 16-bit
    // case red 0x8C keeps five bits and returns as 0x88, green 0x4A keeps six and returns as 0x48,
    // and blue 0x2F returns as 0x28.
    const Case cases[] = {
        // Alpha nibble 8 and red nibble 15 read back as 0x80 and 0xF0.
        {0x8FF01234, 4, false, 0x80F01030},
        {0xFF8C4A2F, 0, false, 0xFF884828},
        {0x8FF01234, 0, true, 0x8FF01234},
        {0x8FF01234, 0, false, 0x8FF01234},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.back));
        std::vector<std::uint32_t> pixels(70 * 3, c.pixel); // two pieces across
        auto image = Picture(70, 3, pixels);
        // Flag 2 forces pieces of 64 x 64, so the 70 columns split into 64 and 6 and reading back
        // has to join two pieces.
        image->mTextureFlags = c.flags | 2;
        if (c.palette)
        {
            ASSERT_TRUE(image->ConvertToPalette());
        }
        ASSERT_TRUE(d3d->CreateImageTexture(image.get()));
        ASSERT_EQ(Data(image.get())->mPieces.size(), 2u);
        // With the image's own pixels gone, GetBits can only take them from the texture.
        image->DiscardBits();
        ASSERT_EQ(image->mBits, nullptr);
        const std::uint32_t* bits = image->GetBits();
        // The first pixel lies in the left piece; the last of the first row and the last of all
        // lie in the right one.
        EXPECT_EQ(bits[0], c.back);
        EXPECT_EQ(bits[69], c.back);
        EXPECT_EQ(bits[70 * 3 - 1], c.back);
        d3d->DeleteImageTexture(image.get());
    }
}

TEST_F(TextureFormats, AChangedImageIsNotReadBackFromItsOldTexture)
{
    auto image = Picture(4, 4, std::vector<std::uint32_t>(16, 0xFF112233));
    ASSERT_TRUE(d3d->CreateImageTexture(image.get()));
    // Raising the count after the upload marks the texture as older than the image. RecoverBits
    // must then refuse, or it would put stale texels over newer pixels.
    ++image->mChangeCount;
    std::uint32_t* bits = image->mBits;
    EXPECT_FALSE(d3d->RecoverBits(image.get()));
    EXPECT_EQ(bits[0], 0xFF112233u);
    // A new upload follows the change on the next draw.
    ASSERT_TRUE(d3d->CreateImageTexture(image.get()));
    EXPECT_EQ(Data(image.get())->mBitsChangedCount, image->mChangeCount);
}

TEST_F(TextureFormats, CleanupDropsEveryTexture)
{
    // One image is solid and the other translucent, so the two textures differ in format. Both
    // images outlive the cleanup, which must therefore clear their texture pointers as well as the
    // set.
    auto a = Picture(4, 4, std::vector<std::uint32_t>(16, 0xFF112233));
    auto b = Picture(4, 4, std::vector<std::uint32_t>(16, 0x80112233));
    ASSERT_TRUE(d3d->CreateImageTexture(a.get()));
    ASSERT_TRUE(d3d->CreateImageTexture(b.get()));
    EXPECT_EQ(d3d->mImageSet.size(), 2u);
    display->Cleanup();
    EXPECT_TRUE(d3d->mImageSet.empty());
    EXPECT_EQ(a->mTextureData, nullptr);
    EXPECT_EQ(b->mTextureData, nullptr);
}

} // namespace
