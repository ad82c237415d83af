/*
 * Checks the `solid` and `pixels` frame forms of a scene description. The first test takes a text
 * all the way round: it is parsed, compiled into a temporary directory, loaded again as a scene
 * and a PNG sheet, and compared by frame size and pixel. The second gives malformed texts to the
 * parser alone and checks the line number in the error.
 */
#include "ImageLib.h"
#include "KivFile.h"
#include "SceneCompiler.h"
#include "SceneDescription.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

using SceneTool::DescriptionError;
using SceneTool::SceneDescription;

// The sheet pixel at (x, y) of frame rectangle `frame`.
std::uint32_t FramePixel(const Tesk::KivFile& scene, const Tesk::ImageLib::Image& sheet, int frame, int x,
                         int y)
{
    // The sheet is stored row by row, so the frame's top left corner is added before the row is
    // multiplied by the sheet's width. Nothing checks x and y against the frame's size.
    const Tesk::FrameRect& rect = *scene.GetFrameRect(frame);
    return sheet.GetBits()[(rect.y1 + y) * sheet.GetWidth() + rect.x1 + x];
}

} // namespace

TEST(SceneFrameForms, SolidAndPixelFramesJoinTheSequence)
{
    TeskTest::TempDir dir;
    // The pixel rows differ in indentation, and one ends in a blank, to show that blanks around a
    // row are not counted as pixels.
    const std::string text = "scene forms\n"
                             "object DIAL\n"
                             "  solid 3 2 FF000080\n"
                             "  solid 3 2 00FF00FF\n"
                             "  pixels 4 3\n"
                             "    #..#\n"
                             "  ....\n"
                             "#### \n"
                             "  frame 2\n"
                             "object MAP\n"
                             "  pixels 1 1\n"
                             "#\n";
    SceneDescription description;
    DescriptionError error;
    ASSERT_TRUE(SceneTool::ParseSceneDescription(text, dir.Path(), description, error)) << error.message;
    ASSERT_TRUE(SceneTool::CompileScene(description, dir.Path(), error)) << error.message;

    // The sheet is read by a path relative to the working directory. The old directory is put back
    // before the next ASSERT, which could leave the test early.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Tesk::KivFile scene(nullptr, "forms", false);
    std::unique_ptr<Tesk::ImageLib::Image> sheet(Tesk::ImageLib::ReadPNG("Data/forms/forms.png"));
    std::filesystem::current_path(previous);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(scene.mObjects.size(), 2u);
    ASSERT_EQ(scene.GetSequenceLength(0), 3);

    int red = scene.GetSequenceFrame(0, 0);
    int green = scene.GetSequenceFrame(0, 1);
    int map = scene.GetSequenceFrame(0, 2);
    // The line `frame 2` counts from 0, so the object starts on the third frame.
    EXPECT_EQ(scene.mObjects[0]->mFrame, map);
    EXPECT_EQ(scene.GetFrameWidth(red), 3);
    EXPECT_EQ(scene.GetFrameHeight(red), 2);
    // (2, 1) is the last pixel of the 3 x 2 frame; the alpha 80 at the end of FF000080 moves to
    // the front.
    EXPECT_EQ(FramePixel(scene, *sheet, red, 2, 1), 0x80FF0000u);
    EXPECT_EQ(FramePixel(scene, *sheet, green, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(scene.GetFrameWidth(map), 4);
    EXPECT_EQ(scene.GetFrameHeight(map), 3);
    const std::uint32_t blue = 0xFF0000FFu;
    const std::uint32_t expected[3][4] = {{blue, 0, 0, blue}, {0, 0, 0, 0}, {blue, blue, blue, blue}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(FramePixel(scene, *sheet, map, x, y), expected[y][x]) << x << ", " << y;
    EXPECT_EQ(FramePixel(scene, *sheet, scene.GetSequenceFrame(1, 0), 0, 0), blue);
}

TEST(SceneFrameForms, BadFramesNameTheirLine)
{
    struct Case
    {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"scene a\nobject X\n  solid 2 2\n", 3},
        {"scene a\nobject X\n  solid 0 2 FF0000FF\n", 3},
        {"scene a\nobject X\n  solid 2 2 blue\n", 3},
        {"scene a\nobject X\n  pixels 2\n", 3},
        {"scene a\nobject X\n  pixels 5000 1\n", 3},
        {"scene a\nobject X\n  pixels 2 2\n  #.\n  #\n", 5},
        {"scene a\nobject X\n  pixels 2 2\n  #.\n  #x\n", 5},
        {"scene a\nobject X\n  pixels 2 3\n  #.\n  ..\n", 5},
        {"scene a\nobject X\n  box 2 2\n  solid 2 2 FF0000FF\n", 4},
        {"scene a\nobject X\n  solid 2 2 FF0000FF\n  frames a.png\n", 4},
    };
    for (const Case& c : cases)
    {
        SceneDescription description;
        DescriptionError error;
        EXPECT_FALSE(SceneTool::ParseSceneDescription(c.text, ".", description, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " gave: " << error.message;
        EXPECT_FALSE(error.message.empty());
    }
}
