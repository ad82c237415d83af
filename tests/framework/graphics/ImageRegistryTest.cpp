/*
 * Checks how an application object tracks, shares, loads and edits its images. Images enter the
 * application's set when constructed and leave it when destroyed, so the application can sweep
 * over them to drop caches or apply options. A fake display and a fake 3D layer replace the real
 * ones, recording dropped textures and supplying known pixels. The remaining tests run the editing
 * calls on tiny images whose results can be worked out by hand.
 */
#include "Color.h"
#include "D3DInterface.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tesk;

namespace
{

// Its one active method is RecoverBits; the other overrides do nothing, so no graphics device is
// needed.
class FakeD3D : public D3DInterface
{
public:
    bool Init(DDInterface*) override { return true; }
    void Cleanup() override {}
    void Flush() override {}
    void DeleteImageTexture(MemoryImage*) override {}
    // Fills with one fixed colour, so a test can tell pixels recovered from the texture from those
    // first set. It writes straight into mBits, which must already hold width * height entries.
    bool RecoverBits(MemoryImage* image) override
    {
        for (int i = 0; i < image->mWidth * image->mHeight; ++i)
            image->mBits[i] = 0xFF00FF00u;
        return true;
    }
};

class FakeDisplay : public DDInterface
{
public:
    // Images in the order their textures were dropped. The pointers may outlive the images, so
    // they are only compared and counted.
    std::vector<MemoryImage*> mDroppedTextures;

    // The display owns its 3D layer and deletes it.
    explicit FakeDisplay(TeskAppBase* app) : DDInterface(app)
    {
        // The base class deletes whatever mD3DInterface holds, so the previous layer has to go
        // before its pointer is overwritten.
        delete mD3DInterface;
        mD3DInterface = new FakeD3D;
    }
    void DeleteImageTexture(MemoryImage* image) override { mDroppedTextures.push_back(image); }
};

// Goes through GetBits rather than mBits, so images whose pixels were discarded or palettised can
// be read as well. The result is a copy that later edits do not touch.
std::vector<std::uint32_t> RegistryPixels(MemoryImage* image)
{
    const std::uint32_t* bits = image->GetBits();
    return std::vector<std::uint32_t>(bits, bits + image->mWidth * image->mHeight);
}

void Fill(MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& pixels)
{
    image.SetBits(pixels.data(), width, height, true);
}

} // namespace

TEST(ImageRegistry, ImagesRegisterForTheirLife)
{
    TeskAppBase app;
    FakeDisplay* display = new FakeDisplay(&app);
    app.mDDInterface = display;
    MemoryImage* copyAddress = nullptr;
    {
        MemoryImage image;
        // No application was passed in: a default-constructed image finds the current one by
        // itself.
        EXPECT_EQ(image.mOwner, &app);
        EXPECT_EQ(app.mMemoryImageSet.count(&image), 1u);
        const MemoryImage copy(image);
        // The set holds non-const pointers, hence the cast. The address is used after the copy is
        // gone, but only for comparison.
        copyAddress = const_cast<MemoryImage*>(&copy);
        EXPECT_EQ(app.mMemoryImageSet.count(copyAddress), 1u);
    }
    EXPECT_TRUE(app.mMemoryImageSet.empty());
    // Locals are destroyed in reverse order, so the copy's texture is dropped first and the
    // original's second.
    ASSERT_EQ(display->mDroppedTextures.size(), 2u);
    EXPECT_EQ(display->mDroppedTextures[0], copyAddress);
}

TEST(ImageRegistry, SweepsReachEveryImage)
{
    TeskAppBase app;
    FakeDisplay* display = new FakeDisplay(&app);
    app.mDDInterface = display;
    MemoryImage a;
    MemoryImage b;
    Fill(a, 2, 1, {0xFF000001, 0xFF000002});
    Fill(b, 2, 1, {0x80000001, 0x00000000});
    // Only a asks for a palette, so the sweep must give a colour table to a and leave b alone.
    a.mKeepPalettized = true;
    app.ReapplyImageMemoryOptions();
    EXPECT_NE(a.mColorTable, nullptr);
    EXPECT_EQ(b.mColorTable, nullptr);

    // Builds two derived buffers on b. The first sweep may drop only the native one; the run
    // lengths must last until DeleteImageCaches.
    b.GetRLAlpha();
    b.GetNativeAlpha(display);
    app.DeleteNativeImageBuffers();
    EXPECT_EQ(b.mNativeAlpha, nullptr);
    EXPECT_NE(b.mRLAlpha, nullptr);

    // Forgets earlier drops, so the count of two below means one for a and one for b.
    display->mDroppedTextures.clear();
    app.DeleteImageCaches();
    EXPECT_EQ(b.mRLAlpha, nullptr);
    EXPECT_EQ(display->mDroppedTextures.size(), 2u);
}

TEST(ImageRegistry, DiscardInThreeDKeepsOnlyTheTexture)
{
    TeskAppBase app;
    FakeDisplay* display = new FakeDisplay(&app);
    display->mIs3D = true;
    app.mDDInterface = display;
    MemoryImage image;
    Fill(image, 2, 1, {1, 2});
    // Without a texture the pixels exist nowhere else, so the discard must keep them.
    image.DiscardBits();
    EXPECT_NE(image.mBits, nullptr);
    // The address of a local serves as a non-null texture marker; the fake 3D layer does not look
    // at it.
    int texture = 0;
    image.mTextureData = &texture;
    image.DiscardBits();
    EXPECT_EQ(image.mBits, nullptr);
    // Reading the pixels again sends GetBits to the fake's RecoverBits, which gives its fixed
    // colour instead of the original 1 and 2.
    EXPECT_EQ(RegistryPixels(&image), (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u}));
    // The local is destroyed before the image, so the marker is taken away before the image's
    // destructor can see it.
    image.mTextureData = nullptr;
}

TEST(ImageRegistry, SharedImagesByPathAndVariantWithoutCase)
{
    TeskAppBase app;
    bool isNew = false;
    // A name with a leading exclamation mark yields an empty image of width 0 instead of a failed
    // load.
    SharedImageRef first = app.GetSharedImage("!Scratch", "v", &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(first.GetDDImage(), nullptr);
    EXPECT_EQ(first.GetDDImage()->mWidth, 0);
    SharedImageRef second = app.GetSharedImage("!scratch", "V", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second.mSharedImage, first.mSharedImage);
    EXPECT_EQ(first.mSharedImage->mRefCount.load(), 2);

    // A failed load still takes a place in the map, with a null image, which makes two entries.
    SharedImageRef missing = app.GetSharedImage("no\\such\\image", "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(missing.GetDDImage(), nullptr);
    EXPECT_EQ(app.mSharedImageMap.size(), 2u);

    DDImage* kept = first.GetDDImage();
    // Dropping the last reference only requests a cleanup. Until CleanSharedImages runs the entry
    // stays, so asking again returns the same image and isNew is false.
    first.Release();
    second.Release();
    EXPECT_TRUE(app.mCleanupSharedImages);
    SharedImageRef again = app.GetSharedImage("!SCRATCH", "v", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.GetDDImage(), kept);
    again.Release();
    app.CleanSharedImages();
    EXPECT_FALSE(app.mCleanupSharedImages);
    // The scratch entry has no references left and goes; the failed one stays because missing
    // still holds it.
    EXPECT_EQ(app.mSharedImageMap.size(), 1u);
    EXPECT_TRUE(app.GetSharedImage("!scratch", "v", &isNew).GetDDImage() != nullptr);
    EXPECT_TRUE(isNew);
}

TEST(ImageRegistry, LoadImageFileReadsPixels)
{
    TeskAppBase app;
    TeskTest::TempDir dir;
    const std::string path = dir.Path() + "/tiny.png";
    std::uint32_t* bits = new std::uint32_t[2]{0xFF102030u, 0x80405060u};
    ImageLib::Image written(2, 1, bits);
    ASSERT_TRUE(ImageLib::WritePNG(path, &written));
    // The caller owns the returned image, hence the unique_ptr.
    std::unique_ptr<DDImage> image(app.LoadImageFile(path, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mFilePath, path);
    EXPECT_EQ(RegistryPixels(image.get()), (std::vector<std::uint32_t>{0xFF102030u, 0x80405060u}));
    // The second pixel's alpha of 0x80 is enough to set the flag.
    EXPECT_TRUE(image->mHasAlpha);
    EXPECT_EQ(app.LoadImageFile(dir.Path() + "/absent.png", true), nullptr);
}

TEST(ImageRegistry, CopyImageRectTakesTheCentre)
{
    TeskAppBase app;
    MemoryImage source;
    std::vector<std::uint32_t> pixels(64 * 64);
    // The largest value, 4095 * 37 = 151515, fits in 24 bits, so alpha stays 255 and no two pixels
    // are equal.
    for (int i = 0; i < 64 * 64; ++i)
        pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 37);
    Fill(source, 64, 64, pixels);
    source.mColumns = 4;
    // The copy is a fresh display image: its transparent pixels give it alpha flags when the blit
    // refreshes them, so the source is blended in as into any picture with alpha (x 255/256).
    const auto drawn = [](std::uint32_t p) {
        std::uint32_t out = p & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= (((p >> shift) & 0xFFu) * 255 / 256) << shift;
        return out;
    };
    std::unique_ptr<MemoryImage> copy(app.CopyImageRect(&source, Rect(16, 16, 32, 32)));
    ASSERT_EQ(copy->mWidth, 32);
    ASSERT_EQ(copy->mHeight, 32);
    EXPECT_EQ(copy->GetBits()[0], drawn(pixels[16 * 64 + 16]));
    // The last copied pixel is 16 + 31 = 47 on both axes.
    EXPECT_EQ(copy->GetBits()[31 * 32 + 31], drawn(pixels[47 * 64 + 47]));
    EXPECT_EQ(copy->mColumns, 4);
    std::unique_ptr<MemoryImage> whole(app.CopyImage(&source));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(whole->GetBits()[i], drawn(pixels[i])) << i;
}

TEST(ImageRegistry, Crossfade)
{
    TeskAppBase app;
    MemoryImage a;
    MemoryImage b;
    Fill(a, 2, 2, std::vector<std::uint32_t>(4, 0xC8C8C8C8));
    Fill(b, 3, 3, std::vector<std::uint32_t>(9, 0x64646464));
    // The rectangles may lie at different places in images of different sizes. Halfway between 200
    // and 100 is 150, or 0x96, and alpha is mixed like the colours.
    std::unique_ptr<DDImage> half(app.CrossfadeImages(&a, Rect(0, 0, 2, 2), &b, Rect(1, 1, 2, 2), 0.5));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(RegistryPixels(half.get()), std::vector<std::uint32_t>(4, 0x96969696));
    std::unique_ptr<DDImage> full(app.CrossfadeImages(&a, Rect(0, 0, 2, 2), &b, Rect(0, 0, 2, 2), 1.0));
    EXPECT_EQ(RegistryPixels(full.get()), std::vector<std::uint32_t>(4, 0x64646464));
    // Null is the answer to a rectangle that leaves its image (1 + 2 exceeds the width of 2), to
    // rectangles of unequal size, and to a source that is not a MemoryImage.
    EXPECT_EQ(app.CrossfadeImages(&a, Rect(1, 0, 2, 2), &b, Rect(0, 0, 2, 2), 0.5), nullptr);
    EXPECT_EQ(app.CrossfadeImages(&a, Rect(0, 0, 2, 2), &b, Rect(0, 0, 1, 2), 0.5), nullptr);
    Image foreign;
    EXPECT_EQ(app.CrossfadeImages(&foreign, Rect(), &b, Rect(), 0.5), nullptr);
}

TEST(ImageRegistry, TintInPlaceAndAsCopy)
{
    TeskAppBase app;
    MemoryImage image;
    Fill(image, 2, 1, {0xFFFFFFFF, 0x80402010});
    // A tint of 512 doubles red: 0x40 becomes 0x80, while 0xFF is held at 0xFF. Here 255 leaves a
    // channel as it was.
    std::unique_ptr<DDImage> tinted(app.CreateTintedImage(&image, Color(512, 255, 255, 255)));
    EXPECT_EQ(RegistryPixels(tinted.get()), (std::vector<std::uint32_t>{0xFFFFFFFF, 0x80802010}));
    EXPECT_EQ(RegistryPixels(&image), (std::vector<std::uint32_t>{0xFFFFFFFF, 0x80402010}));
    // The in-place tint multiplies by 255/256 and truncates, alpha included, so even white
    // darkens: 255 becomes 254 and 0x80 becomes 0x7F.
    app.TintImage(&image, Color::White);
    EXPECT_EQ(RegistryPixels(&image), (std::vector<std::uint32_t>{0xFEFEFEFE, 0x7F3F1F0F}));

    MemoryImage palettised;
    Fill(palettised, 2, 1, {0xFF808080, 0xFF404040});
    ASSERT_TRUE(palettised.ConvertToPalette());
    // The copy is tinted before its source. If both shared one colour table it would be tinted
    // twice, and 0x80 would end as 0x20 rather than 0x40.
    std::unique_ptr<DDImage> copy(app.CreateTintedImage(&palettised, Color(128, 128, 128, 256)));
    EXPECT_NE(copy->mColorTable, nullptr);
    app.TintImage(&palettised, Color(128, 128, 128, 256));
    EXPECT_NE(palettised.mColorTable, nullptr);
    EXPECT_EQ(RegistryPixels(&palettised), (std::vector<std::uint32_t>{0xFF404040, 0xFF202020}));
    EXPECT_EQ(RegistryPixels(copy.get()), RegistryPixels(&palettised));
}

TEST(ImageRegistry, MirrorAndFlip)
{
    TeskAppBase app;
    MemoryImage image;
    Fill(image, 3, 2, {1, 2, 3, 4, 5, 6});
    // Mirroring reverses each row and flipping swaps the rows, so both together reverse the whole
    // sequence.
    app.MirrorImage(&image);
    EXPECT_EQ(RegistryPixels(&image), (std::vector<std::uint32_t>{3, 2, 1, 6, 5, 4}));
    app.FlipImage(&image);
    EXPECT_EQ(RegistryPixels(&image), (std::vector<std::uint32_t>{6, 5, 4, 3, 2, 1}));
}

TEST(ImageRegistry, HslConversions)
{
    struct Case
    {
        int r, g, b;
        // Packed as opaque alpha, then lightness, saturation and hue in the lowest byte. For (200,
        // 100, 50) lightness is (200 + 50) / 2 = 125, or 0x7D.
        std::uint32_t hsl;
        // Expected colour after the way back, which may lose a step to rounding (100 returns as
        // 99). Zero skips that check.
        std::uint32_t back;
    };
    const std::vector<Case> cases = {
        {255, 0, 0, 0xFF7FFF00, 0xFFFE0000},
        {0, 255, 0, 0xFF7FFF55, 0},
        {128, 128, 128, 0xFF800000, 0xFF808080},
        {200, 100, 50, 0xFF7D990E, 0xFFC86332},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t hsl = TeskAppBase::RGBToHSL(c.r, c.g, c.b);
        EXPECT_EQ(hsl, c.hsl) << c.r << "," << c.g << "," << c.b;
        if (c.back != 0)
        {
            EXPECT_EQ(TeskAppBase::HSLToRGB(hsl & 0xFF, (hsl >> 8) & 0xFF, (hsl >> 16) & 0xFF), c.back);
        }
    }
    // The array forms carry the source alpha through, where the single conversion sets 255.
    const std::uint32_t rgb[2] = {0x12C86432, 0x34FF0000};
    std::uint32_t hsl[2];
    std::uint32_t back[2];
    TeskAppBase::RGBToHSLArray(rgb, hsl, 2);
    EXPECT_EQ(hsl[0], 0x127D990Eu);
    EXPECT_EQ(hsl[1], 0x347FFF00u);
    TeskAppBase::HSLToRGBArray(hsl, back, 2);
    EXPECT_EQ(back[0], 0x12C86332u);
    EXPECT_EQ(back[1], 0x34FE0000u);
}

TEST(ImageRegistry, ShiftImageHue)
{
    TeskAppBase app;
    const std::vector<std::uint32_t> pixels = {0x80C86432, 0xFF10E040, 0x00808080};
    MemoryImage zero;
    Fill(zero, 3, 1, pixels);
    // A shift of 0 still makes the round trip through HSL, so green goes from 0x64 to 0x63. The
    // other results are therefore compared with this image and not with the input.
    app.ShiftImageHue(&zero, 0);
    MemoryImage turn;
    Fill(turn, 3, 1, pixels);
    app.ShiftImageHue(&turn, 256);
    EXPECT_EQ(RegistryPixels(&turn), RegistryPixels(&zero));
    EXPECT_EQ(RegistryPixels(&zero)[0], 0x80C86332u);

    MemoryImage minusOne;
    Fill(minusOne, 3, 1, pixels);
    // Hue is a circle of 256 steps, so -1 must land on 255.
    app.ShiftImageHue(&minusOne, -1);
    MemoryImage plus255;
    Fill(plus255, 3, 1, pixels);
    app.ShiftImageHue(&plus255, 255);
    EXPECT_EQ(RegistryPixels(&minusOne), RegistryPixels(&plus255));
    EXPECT_NE(RegistryPixels(&minusOne), RegistryPixels(&zero));
    // Grey has no saturation, so turning the hue leaves it alone.
    EXPECT_EQ(RegistryPixels(&minusOne)[2], 0x00808080u);
}
