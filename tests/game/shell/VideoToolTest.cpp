#include "ImageLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
    // A red picture over the left half of a plain clip, half of it seen through.
    auto* bits = new std::uint32_t[32 * 48];
    std::fill(bits, bits + 32 * 48, 0x80FF0000u);
    Tesk::ImageLib::Image half(32, 48, bits);
    ASSERT_TRUE(Tesk::ImageLib::WritePNG(dir.File("half.png"), &half));
    dir.Write("clip.txt", "size 64 48\nfps 10\nseconds 1\nbackground 200 40 40  200 40 40\n"
                          "picture 0 0 0 0 half.png\n");
    dir.Write("game/Video/clip.xml", "<settings><int name=\"DELAY\" val=\"1\"/></settings>");
    // Played as the game plays it, with its subtitle font; without the font it is not played.
    EXPECT_NE(RunTool("play --folder '" + dir.File("game") + "' --out '" + dir.File("shots") + "' clip 0.5"),
              0);
    std::filesystem::create_directories(dir.File("game/Data"));
    std::filesystem::copy(TESK_TOOLS_DIR "/../program/Data/fonts", dir.File("game/Data/fonts"),
                          std::filesystem::copy_options::recursive);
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
    std::uint32_t covered = after->GetBits()[48 * 128 + 20];
    EXPECT_NEAR(static_cast<int>(covered >> 16 & 0xFF), 228, 12) << "the picture blended over the clip";
    EXPECT_NEAR(static_cast<int>(covered >> 8 & 0xFF), 20, 12);
    EXPECT_NE(RunTool("encode '" + dir.File("clip.txt") + "' '" + dir.File("x.ogg") + "' '" +
                      dir.File("shots") + "'"),
              0)
        << "the picture is not in that folder";
    EXPECT_NE(RunTool("play --folder '" + dir.File("game") + "' --out '" + dir.File("shots") + "' clip 5"), 0)
        << "the cut-scene is over before 5 s";
    EXPECT_NE(RunTool("encode '" + dir.File("missing.txt") + "' '" + dir.File("x.ogg") + "'"), 0);
}

} // namespace
