/*
 * Checks how a picture is found and put together from its files: which extension wins, how letter
 * case is treated, and how a second file with an underscore in its name supplies the alpha. The
 * tests write tiny one-colour pictures into a temporary folder, load them through the fixture, and
 * tell by width or by a single pixel which files were used. The last tests pass the loaded pixels
 * on to a MemoryImage, once by copying and once by handing over the buffer. Two global settings of
 * ImageLib steer the masks, and the fixture puts them back after each test.
 */
#include "ImageFixtures.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <png.h>
#include <vector>

using Tesk::ImageLib::Image;
using namespace ImageFixtures;

namespace
{

// A TGA of one colour; the size tells which file was read.
std::string SolidTga(int width, int height, std::uint32_t color)
{
    std::string out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Sizes are stored low byte first, so 300 would be 0x2C 0x01. The colour is then copied as it
    // lies in memory, which on a little-endian machine gives blue, green, red, alpha, the order
    // TGA uses.
    out += {char(width), char(width >> 8), char(height), char(height >> 8), 32, 0x28};
    for (int i = 0; i < width * height; ++i)
        out.append(reinterpret_cast<const char*>(&color), 4);
    return out;
}

std::string SolidPng(int width, int height, std::uint32_t color)
{
    PngSpec spec{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {}};
    for (int i = 0; i < width * height; ++i)
        for (int s : {16, 8, 0, 24})
            spec.samples.push_back((color >> s) & 0xFF);
    return EncodePng(spec);
}

class LoadImageFileTest : public testing::Test
{
protected:
    // The settings outlive a test, and this runs even after a failed ASSERT, so a changed mask
    // colour or switch cannot leak into the next test.
    void TearDown() override
    {
        Tesk::ImageLib::gAlphaImageColor = 0xFFFFFF;
        Tesk::ImageLib::gAutoLoadAlpha = true;
    }

    // Takes ownership of the loaded picture; the result is null when no file gives one.
    std::unique_ptr<Image> Load(const std::string& name, bool useAlpha = true)
    {
        return std::unique_ptr<Image>(Tesk::ImageLib::LoadImageFile(mDir.File(name), useAlpha));
    }
    void Put(const std::string& name, const std::string& bytes) { mDir.Write(name, bytes); }
    void Remove(const std::string& name) { std::filesystem::remove(mDir.File(name)); }

    TeskTest::TempDir mDir;
};

TEST_F(LoadImageFileTest, ExtensionsTriedInOrder)
{
    // The widths 1, 2 and 3 stand for tga, png and jpg. Removing the winner each time shows the
    // order tga, jpg, png, and at the end the broken gif alone gives null.
    Put("title.tga", SolidTga(1, 1, 0xFF000001));
    Put("title.png", SolidPng(2, 1, 0xFF000002));
    Put("title.jpg", EncodeJpeg(3, 1, 1, {9, 9, 9}, 90));
    Put("title.gif", "not a picture");
    EXPECT_EQ(Load("title")->GetWidth(), 1);
    Remove("title.tga");
    EXPECT_EQ(Load("title")->GetWidth(), 3);
    Remove("title.jpg");
    EXPECT_EQ(Load("title")->GetWidth(), 2);
    Remove("title.png");
    EXPECT_EQ(Load("title"), nullptr);
}

TEST_F(LoadImageFileTest, GivenExtensionOpensOnlyThatFileInLowerCase)
{
    Put("title.tga", SolidTga(1, 1, 0xFF000001));
    Put("title.png", SolidPng(2, 1, 0xFF000002));
    EXPECT_EQ(Load("title.PNG")->GetWidth(), 2);
    // The bytes are a valid TGA and title.tga lies beside it, yet the load gives null: neither the
    // content nor another extension is tried.
    Put("title.bmp", SolidTga(1, 1, 0xFF000001));
    EXPECT_EQ(Load("title.bmp"), nullptr);
}

TEST_F(LoadImageFileTest, DotInFolderIsNoExtension)
{
    // Searching for the last dot in the whole path would take ".0/title" as the extension and miss
    // the file.
    Put("v1.0/title.tga", SolidTga(4, 1, 0xFF000001));
    EXPECT_EQ(Load("v1.0/title")->GetWidth(), 4);
}

TEST_F(LoadImageFileTest, PicturesAndMasksAreFoundInAnyLetterCase)
{
    struct Case
    {
        const char* picture;
        const char* mask;
        const char* request;
    };
    // Each case has a folder of its own, so its files cannot answer for another's. The mask's blue
    // 0x80 over the picture 0x336699 gives 0x80336699.
    const Case cases[] = {{"A/Door.TGA", "A/DOOR_.Tga", "a/door"},
                          {"B/door.tga", "B/_DOOR.TGA", "b/DOOR"},
                          {"C/Door.tga", "C/_door.tga", "C/Door.TGA"}};
    for (const Case& c : cases)
    {
        Put(c.picture, SolidTga(2, 1, 0xFF336699));
        Put(c.mask, SolidTga(2, 1, 0xFF000080));
        std::unique_ptr<Image> picture = Load(c.request);
        ASSERT_NE(picture, nullptr) << c.request;
        EXPECT_EQ(picture->GetBits()[0], 0x80336699u) << c.request;
    }
}

TEST_F(LoadImageFileTest, AMissingPictureIsLookedForAgainOnEachLoad)
{
    Put("Pics/other.tga", SolidTga(1, 1, 0xFF000001));
    // This failed load comes first on purpose: the file added to the folder afterwards must still
    // be found, so neither the miss nor an old listing may be kept.
    EXPECT_EQ(Load("pics/late"), nullptr);
    Put("Pics/_LATE.jpg", EncodeJpeg(3, 1, 1, {9, 9, 9}, 90));
    std::unique_ptr<Image> mask = Load("pics/late");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWidth(), 3);
}

TEST_F(LoadImageFileTest, MaskBlueBecomesAlpha)
{
    Put("img/door.tga", SolidTga(2, 1, 0xFF336699));
    // The mask may be of another format than its picture. Its blue 0x80 becomes the alpha, while
    // its own alpha of 0xFF is ignored.
    Put("img/_door.png", SolidPng(2, 1, 0xFF000080));
    auto image = Load("img/door");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0x80336699u);

    // No mask without the request, or with the module switch off.
    EXPECT_EQ(Load("img/door", false)->GetBits()[0], 0xFF336699u);
    Tesk::ImageLib::gAutoLoadAlpha = false;
    EXPECT_EQ(Load("img/door")->GetBits()[0], 0xFF336699u);
}

TEST_F(LoadImageFileTest, MaskOnlyTakesTheGlobalColour)
{
    Put("img/_door.png", SolidPng(2, 1, 0xFF000040));
    // With no picture to take colour from, each pixel gets this colour and the mask's blue as
    // alpha: 0x40 and 0x102030 make 0x40102030.
    Tesk::ImageLib::gAlphaImageColor = 0x102030;
    auto image = Load("img/door");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBits()[1], 0x40102030u);
}

TEST_F(LoadImageFileTest, MaskNamesAndSizes)
{
    // With an extension the mask keeps it: img/_door.png beside img/door.png.
    Put("img/door.png", SolidPng(2, 2, 0xFF010203));
    Put("img/_door.png", SolidPng(2, 2, 0xFF0000AA));
    EXPECT_EQ(Load("img/door.png")->GetBits()[3], 0xAA010203u);

    // A mask of another size leaves the alpha alone.
    Put("img/_door.png", SolidPng(3, 2, 0xFF0000AA));
    EXPECT_EQ(Load("img/door.png")->GetBits()[3], 0xFF010203u);

    // Without "_name", "name_" is tried.
    Remove("img/_door.png");
    Put("img/door_.tga", SolidTga(2, 2, 0x00000011));
    // door.png is still there from above, but tga is tried first, so the colour comes from this
    // file and the alpha 0x11 from door_.tga.
    Put("img/door.tga", SolidTga(2, 2, 0xFF445566));
    EXPECT_EQ(Load("img/door")->GetBits()[0], 0x11445566u);
}

} // namespace

namespace
{

TEST_F(LoadImageFileTest, UnderscoreBeforeNameWinsOverAfter)
{
    Put("img/door.tga", SolidTga(1, 1, 0xFF445566));
    Put("img/_door.tga", SolidTga(1, 1, 0x00000022));
    Put("img/door_.tga", SolidTga(1, 1, 0x00000033));
    EXPECT_EQ(Load("img/door")->GetBits()[0], 0x22445566u);
    // A path ending in '_' is its own mask, replacing any found before.
    Put("img/door__.tga", SolidTga(1, 1, 0x00000044));
    // The picture here is door_.tga, whose blue 0x33 serves as its own alpha; the 0x44 of
    // door__.tga is not used.
    EXPECT_EQ(Load("img/door_")->GetBits()[0], 0x33000033u);
}

TEST_F(LoadImageFileTest, PixelsFeedAMemoryImage)
{
    Put("img/door.png", SolidPng(3, 2, 0x80102030));
    // Loaded without masks, so the alpha of 0x80 is the one stored in the PNG itself.
    const auto image = Load("img/door.png", false);
    ASSERT_NE(image, nullptr);
    Tesk::MemoryImage memory(nullptr);
    memory.SetBits(image->GetBits(), image->GetWidth(), image->GetHeight(), true);
    EXPECT_EQ(memory.mWidth, 3);
    EXPECT_EQ(memory.mHeight, 2);
    EXPECT_EQ(memory.GetBits()[5], 0x80102030u);
    EXPECT_TRUE(memory.mHasAlpha);
    EXPECT_FALSE(memory.mHasTrans);
}

TEST_F(LoadImageFileTest, DecodedPixelsAreTakenOverByAMemoryImageWithoutACopy)
{
    // The names cover one picture of each format, then d, a picture with a mask, and e, a mask
    // alone, so that buffers made in different ways are all tried.
    Put("a.tga", SolidTga(2, 2, 0xFF000001));
    Put("b.png", SolidPng(3, 2, 0x80102030));
    Put("c.jpg", EncodeJpeg(3, 1, 1, {9, 9, 9}, 90));
    Put("d.png", SolidPng(2, 1, 0xFF405060));
    Put("_d.png", SolidPng(2, 1, 0xFF000080));
    Put("_e.png", SolidPng(1, 1, 0xFF0000FF));
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        const auto image = Load(name);
        ASSERT_NE(image, nullptr) << name;
        // Copied beforehand because the image gives up its pixels on release and GetBits is null
        // from then on.
        const std::vector<std::uint32_t> pixels(image->GetBits(),
                                                image->GetBits() + image->GetWidth() * image->GetHeight());
        // From here the buffer belongs to this test until AdoptBits hands it to the MemoryImage.
        std::uint32_t* bits = image->ReleaseBitsWithSpareWord();
        ASSERT_NE(bits, nullptr) << name;
        EXPECT_EQ(image->GetBits(), nullptr) << name;
        Tesk::MemoryImage memory(nullptr);
        memory.AdoptBits(bits, image->GetWidth(), image->GetHeight(), true);
        EXPECT_EQ(memory.GetBits(), bits) << name;
        EXPECT_EQ(std::vector<std::uint32_t>(bits, bits + pixels.size()), pixels) << name;
        // The buffer is one word longer than the picture; for the 2 by 2 picture a, word 4 holds
        // the guard.
        EXPECT_EQ(bits[pixels.size()], Tesk::MemoryImage::kGuardWord) << name;
    }
    // Pixels from elsewhere have no spare word: they stay with their image, to be copied.
    Image plain(1, 1, new std::uint32_t[1]{0xFF000000});
    EXPECT_EQ(plain.ReleaseBitsWithSpareWord(), nullptr);
    EXPECT_NE(plain.GetBits(), nullptr);
}

} // namespace
