#include "ImageLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

int RunTool(const std::string& arguments)
{
    std::string command = "'" TESK_TOOLS_DIR "/video/video' " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

// The tool draws and encodes a cut-scene, then plays it headless through the game's player and
// writes the screen: black with the subtitle during the delay, the picture after it.
TEST(VideoTool, EncodesAndPlaysACutSceneToPictures)
{
    TeskTest::TempDir dir;
    dir.Write("clip.txt", "size 64 48\nfps 10\nseconds 1\nbackground 200 40 40  200 40 40\n");
    dir.Write("game/Video/clip.xml", "<settings><int name=\"DELAY\" val=\"1\"/></settings>");
    ASSERT_EQ(RunTool("encode '" + dir.File("clip.txt") + "' '" + dir.File("game/Video/clip.ogg") + "'"), 0);
    ASSERT_EQ(RunTool("play --folder '" + dir.File("game") + "' --size 128 96 --out '" + dir.File("shots") +
                      "' clip 0.5 1.5"),
              0);
    std::unique_ptr<Tesk::ImageLib::Image> during(Tesk::ImageLib::ReadPNG(dir.File("shots/clip_500.png")));
    std::unique_ptr<Tesk::ImageLib::Image> after(Tesk::ImageLib::ReadPNG(dir.File("shots/clip_1500.png")));
    ASSERT_NE(during, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetWidth(), 128);
    EXPECT_EQ(during->GetBits()[48 * 128 + 64], 0xFF000000u) << "black while the delay runs";
    std::uint32_t pixel = after->GetBits()[48 * 128 + 64];
    EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), 200, 12);
    EXPECT_NEAR(static_cast<int>(pixel >> 8 & 0xFF), 40, 12);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 40, 12);
    EXPECT_NE(RunTool("play --folder '" + dir.File("game") + "' --out '" + dir.File("shots") + "' clip 5"), 0)
        << "the cut-scene is over before 5 s";
    EXPECT_NE(RunTool("encode '" + dir.File("missing.txt") + "' '" + dir.File("x.ogg") + "'"), 0);
}

} // namespace
