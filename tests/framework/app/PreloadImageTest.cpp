// Pictures decoded ahead of their load: the load takes the decoded picture once, only when it was
// made the same way, and what nobody took is let go. Each test removes the file after the preload,
// so that a load can only succeed by taking the preloaded picture.
#include "DDImage.h"
#include "HeadlessApp.h"
#include "ImageLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tesk;

namespace
{

class PreloadImageTest : public ::testing::Test
{
protected:
    // A 3 x 2 picture of distinct colours at path (without extension), and its pixels.
    std::vector<std::uint32_t> WritePicture(const std::string& name)
    {
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t i = 0; i < 6; ++i)
            pixels.push_back(0xFF000000u | (i * 0x102030u));
        std::uint32_t* bits = new std::uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), bits);
        ImageLib::Image image(3, 2, bits);
        EXPECT_TRUE(ImageLib::WritePNG(mDir.File(name) + ".png", &image));
        return pixels;
    }

    void RemovePicture(const std::string& name) { std::filesystem::remove(mDir.File(name) + ".png"); }

    // Preloads on a thread of its own, as the loading thread does.
    void PreloadOnAThread(const std::string& path, bool scanAlpha)
    {
        std::thread loader([&] { mApp.PreloadImageFile(path, scanAlpha); });
        loader.join();
    }

    static std::vector<std::uint32_t> Pixels(MemoryImage& image)
    {
        const std::uint32_t* bits = image.GetBits();
        return std::vector<std::uint32_t>(bits, bits + image.mWidth * image.mHeight);
    }

    TeskTest::HeadlessBackend mBackend;
    TeskAppBase mApp;
    TeskTest::TempDir mDir;
};

TEST_F(PreloadImageTest, ThePreloadedPictureIsTakenOnceWithItsPixels)
{
    const std::vector<std::uint32_t> pixels = WritePicture("sheet");
    const std::string path = mDir.File("sheet");
    PreloadOnAThread(path, true);
    RemovePicture("sheet");

    std::unique_ptr<DDImage> image(mApp.LoadImageFile(path, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(image->mFilePath, path);
    EXPECT_EQ(Pixels(*image), pixels);
    EXPECT_FALSE(image->mHasTrans);
    EXPECT_EQ(image->mBits[6], MemoryImage::kGuardWord);
    // Taken once: the next load looks for the file again.
    EXPECT_EQ(mApp.LoadImageFile(path, true), nullptr);
}

TEST_F(PreloadImageTest, APictureMadeAnotherWayIsNotTakenAndIsLetGo)
{
    struct Case
    {
        const char* what;
        bool preloadScan;
        bool loadScan;
        std::uint32_t loadAlphaColor;
    };
    const Case cases[] = {
        {"another alpha scan", true, false, 0xFFFFFF},
        {"another mask colour", true, true, 0xFF0000},
    };
    for (const Case& c : cases)
    {
        WritePicture("sheet");
        const std::string path = mDir.File("sheet");
        PreloadOnAThread(path, c.preloadScan);
        ImageLib::gAlphaImageColor = c.loadAlphaColor;
        std::unique_ptr<DDImage> other(mApp.LoadImageFile(path, c.loadScan));
        ImageLib::gAlphaImageColor = 0xFFFFFF;
        // Decoded anew from the file, as it would be without the preload.
        ASSERT_NE(other, nullptr) << c.what;
        RemovePicture("sheet");
        EXPECT_EQ(mApp.LoadImageFile(path, c.preloadScan), nullptr) << c.what;
    }
}

TEST_F(PreloadImageTest, DroppedAndMissingPicturesAreNotKept)
{
    WritePicture("sheet");
    const std::string path = mDir.File("sheet");
    PreloadOnAThread(path, true);
    mApp.DropPreloadedImages();
    RemovePicture("sheet");
    EXPECT_EQ(mApp.LoadImageFile(path, true), nullptr);

    // A missing picture leaves nothing behind that a later file could be hidden by.
    PreloadOnAThread(path, true);
    const std::vector<std::uint32_t> pixels = WritePicture("sheet");
    std::unique_ptr<DDImage> image(mApp.LoadImageFile(path, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), pixels);
}

} // namespace
