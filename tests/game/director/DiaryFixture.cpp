#include "DiaryFixture.h"

#include "Diary.h"

#include "../../../tools/scene/SceneCompiler.h"
#include "StoredPicture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace DiaryTest
{

::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t colour)
{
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
    std::fill(bits, bits + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    image->NotifyBitsChanged();
    return image;
}

DiaryFolder::DiaryFolder()
{
    const std::string source = std::string(TESK_TEST_DATA_DIR) + "/../../data/director/scenes/diary.txt";
    std::ifstream file(source);
    std::stringstream text;
    text << file.rdbuf();
    SceneTool::SceneDescription parsed;
    SceneTool::DescriptionError problem;
    if (!file || !SceneTool::ParseSceneDescription(text.str(), Path(), parsed, problem) ||
        !SceneTool::CompileScene(parsed, Path(), problem))
        mCompileError = source + " line " + std::to_string(problem.line) + ": " + problem.message;
}

void DiaryFolder::AddPicture(const std::string& name, int width, int height, std::uint32_t argb)
{
    EXPECT_TRUE(TeskTest::WriteFilledPng(Path() + "/Data/pics/" + name + ".png", width, height, argb));
}

} // namespace DiaryTest
