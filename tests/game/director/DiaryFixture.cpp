/*
 * Gives the diary tests a tolerant colour comparison, one-colour pictures, pixels read back from
 * the painted art, and a game folder holding the compiled diary scene. The art and diary.txt are
 * read from one demo work folder, so both must exist there before the tests run. A failed compile
 * is only kept as text in mCompileError, so a test has to check that before it relies on the
 * scene.
 */
#include "DiaryFixture.h"

#include "Diary.h"

#include "../../../tools/scene/SceneCompiler.h"
#include "ImageLib.h"
#include "PixelFill.h"
#include "StoredPicture.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace DiaryTest
{

::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t colour)
{
    // Alpha counts as well as the colours: 0x20 in a channel accepts 0x1E to 0x22.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(colour >> shift & 0xFF);
        if (a < b - 2 || a > b + 2)
            return ::testing::AssertionFailure() << std::hex << pixel << " is not near " << colour;
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<Tesk::MemoryImage> FilledImage(int width, int height, std::uint32_t argb)
{
    auto image = std::make_unique<Tesk::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    TeskTest::FillPixels(bits, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    image->NotifyBitsChanged();
    return image;
}

std::string DiaryArtFolder()
{
    return std::string(TESK_TOOLS_DIR) + "/../demo/work/director";
}

std::uint32_t DiaryArtPixel(const std::string& picture, int x, int y)
{
    // Decoded again on each call. A missing picture or a point outside it fails the running test
    // and returns 0, so the index below stays inside the pixels.
    std::unique_ptr<Tesk::ImageLib::Image> image(
        Tesk::ImageLib::ReadPNG(DiaryArtFolder() + "/" + picture + ".png"));
    if (image == nullptr || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
    {
        ADD_FAILURE() << "no pixel (" << x << ", " << y << ") in " << picture;
        return 0;
    }
    return image->GetBits()[y * image->GetWidth() + x];
}

DiaryFolder::DiaryFolder()
{
    const std::string source = DiaryArtFolder() + "/diary.txt";
    std::ifstream file(source);
    std::stringstream text;
    text << file.rdbuf();
    SceneTool::SceneDescription parsed;
    SceneTool::DescriptionError problem;
    // The order matters: a failed read skips parsing and a failed parse skips compiling, so
    // problem describes the first step that failed.
    if (!file || !SceneTool::ParseSceneDescription(text.str(), DiaryArtFolder(), parsed, problem) ||
        !SceneTool::CompileScene(parsed, Path(), problem, Tesk::ImageLib::PngPacking::Quick))
        mCompileError = source + " line " + std::to_string(problem.line) + ": " + problem.message;
}

void DiaryFolder::AddPicture(const std::string& name, int width, int height, std::uint32_t argb)
{
    EXPECT_TRUE(TeskTest::WriteFilledPng(Path() + "/Data/pics/" + name + ".png", width, height, argb));
}

} // namespace DiaryTest
