/*
 * Runs the scene compiler as a separate program on text descriptions and checks what it leaves
 * behind. Pictures and the description go into a temporary folder, RunCompiler starts the tool,
 * and its output lands under out/Data in a folder named after the scene. Tests that load the
 * result make "out" the working folder first, because KivFile opens a scene by its bare name.
 * Tests of refused input expect a non-zero status and a single line of error output. The last test
 * also draws a compiled scene and clicks on it.
 */
#include "Graphics.h"
#include "ImageLib.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneFixtures.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

using namespace Tesk;

namespace
{

// A w x h picture whose every pixel differs: alpha 255, red = column, green = row, blue = seed.
void WritePicture(const std::string& path, int w, int h, int seed)
{
    // Column and row each fill one 8-bit channel, so a picture may be at most 256 pixels on a
    // side; a larger x would spill into alpha. As every pixel differs, a copy that is shifted by
    // one pixel or cut from the wrong picture is noticed.
    auto* bits = new std::uint32_t[static_cast<std::size_t>(w) * h];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = 0xFF000000u | (x << 16) | (y << 8) | static_cast<std::uint32_t>(seed);
    ImageLib::Image image(w, h, bits);
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // calling test goes on.
    ASSERT_TRUE(ImageLib::WritePNG(path, &image));
}

// Runs the compiler; returns its exit status and puts its error output in errors.
int RunCompiler(const TeskTest::TempDir& dir, const std::string& description, std::string& errors)
{
    // The tests look for this file name in the error output, as in "desc.txt:3: ".
    std::string descriptionPath = dir.Write("desc.txt", description);
    std::string errorPath = dir.File("errors.txt");
    // TESK_TOOLS_DIR is a string literal joined to its neighbours when compiling. The quotes let
    // paths contain blanks, and only the error stream is redirected.
    std::string command = "'" TESK_TOOLS_DIR "/scene/scene' --out '" + dir.File("out") + "' '" +
                          descriptionPath + "' 2> '" + errorPath + "'";
    // This is the raw result of std::system, so callers only compare it with zero.
    int status = std::system(command.c_str());
    // Each run overwrites the error file, so the text is that of the latest run alone.
    errors = TeskTest::ReadFileBytes(errorPath);
    return status;
}

// True when the sheet holds the picture of the given seed at the frame's rectangle.
bool SheetHoldsPicture(const ImageLib::Image& sheet, const FrameRect& rect, int seed)
{
    // The loop covers the rectangle, not the picture, so a rectangle that is too small would still
    // match. That is why the tests check frame widths and heights separately.
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            if (sheet.GetBits()[(rect.y1 + y) * sheet.GetWidth() + rect.x1 + x] !=
                (0xFF000000u | (x << 16) | (y << 8) | static_cast<std::uint32_t>(seed)))
                return false;
    return true;
}

} // namespace

TEST(SceneCompiler, BuildsASceneThatLoadsBack)
{
    TeskTest::TempDir dir;
    // The seeds 1 to 4 tell the pictures apart on the sheet. The two door pictures also differ in
    // width, 20 and 25, so the width shows which frame is current.
    WritePicture(dir.File("door_closed.png"), 20, 30, 1);
    WritePicture(dir.File("door_open.png"), 25, 30, 2);
    WritePicture(dir.File("clock.png"), 12, 40, 3);
    WritePicture(dir.File("bg.png"), 8, 8, 4);
    const char* description = R"(# A small parlour.
scene parlour
background bg.png

object #2DOOR
  at 100 200
  frames door_closed.png door_open.png
  frame 1
  scale 90
  rotation -5
  flags animate passive
object CLOCK
  at 300 50
  frames clock.png door_closed.png
  tween start=1500 end=2500 fade=250 value=7 easing=exp x=320 frame=1 rotation=90
object _TEXT2TITLE
  box 200 40
  at 512 20
object #2DOOR
  at 10 10
  flags 64
)";
    std::string errors;
    ASSERT_EQ(RunCompiler(dir, description, errors), 0) << errors;
    EXPECT_TRUE(errors.empty());
    std::string folder = dir.File("out/Data/parlour/");
    EXPECT_TRUE(std::filesystem::exists(folder + "parlour_bg.png"));

    SceneTest::WorkingFolder working(dir.File("out"));
    KivFile scene(nullptr, "parlour", false);
    ASSERT_TRUE(scene.mLoaded);
    ASSERT_EQ(scene.mObjects.size(), 4u);
    // Four objects but three names, as both #2DOOR objects share one entry.
    EXPECT_EQ(scene.mNameCount, 3);
    // The rectangles are the closed door, the open door, the clock and the box. The closed door is
    // used by two objects yet counted once, and the background is not part of the sheet.
    EXPECT_EQ(scene.mFrameRectCount, 4);

    const SceneObject& door = *scene.mObjects[0];
    EXPECT_STREQ(scene.GetName(door.mNameId), "#2DOOR");
    EXPECT_EQ(door.mLayer, 2);
    EXPECT_EQ(door.mX, 100);
    EXPECT_EQ(door.mY, 200);
    EXPECT_EQ(door.mFramePos, 1);
    EXPECT_EQ(door.mScale, 90);
    EXPECT_EQ(door.mRotation, -5);
    EXPECT_EQ(door.mFlags, 0x03);
    EXPECT_EQ(scene.GetSequenceLength(door.mNameId), 2);
    // Frame 1 is the second picture, door_open.png, which is 25 wide.
    EXPECT_EQ(scene.GetFrameWidth(door.mFrame), 25);
    EXPECT_EQ(scene.GetFrameHeight(door.mFrame), 30);

    const SceneObject& clock = *scene.mObjects[1];
    EXPECT_EQ(scene.GetFrameWidth(clock.mFrame), 12);
    EXPECT_EQ(scene.GetFrameHeight(clock.mFrame), 40);
    // The closed door picture is one rectangle shared by both names.
    EXPECT_EQ(scene.GetSequenceFrame(clock.mNameId, 1), scene.GetSequenceFrame(door.mNameId, 0));
    ASSERT_NE(clock.mTween, nullptr);
    // CLOCK has no flags line, so this bit comes with its tween. Writing it by hand is an error:
    // "flags 4" is among the bad descriptions below.
    EXPECT_EQ(clock.mFlags, 0x04);
    // The description gives milliseconds and the loaded tween holds seconds, so 1500 becomes 1.5.
    EXPECT_FLOAT_EQ(clock.mTween->mStart, 1.5f);
    EXPECT_FLOAT_EQ(clock.mTween->mEnd, 2.5f);
    EXPECT_FLOAT_EQ(clock.mTween->mFade, 0.25f);
    EXPECT_EQ(clock.mTween->mValue, 7);
    EXPECT_EQ(clock.mTween->mEasing, "exp");
    EXPECT_EQ(clock.mTween->mTargetX, 320);
    // A target the tween line leaves out falls back to the object's own pose: y is 50 from "at 300
    // 50", and scale is the default 100.
    EXPECT_EQ(clock.mTween->mTargetY, 50);
    EXPECT_EQ(clock.mTween->mTargetFrame, 1);
    EXPECT_EQ(clock.mTween->mTargetScale, 100);
    EXPECT_EQ(clock.mTween->mTargetRotation, 90);
    EXPECT_FLOAT_EQ(scene.mDuration, 2.5f);

    const SceneObject& title = *scene.mObjects[2];
    EXPECT_EQ(scene.GetFrameWidth(title.mFrame), 200);
    EXPECT_EQ(scene.GetFrameHeight(title.mFrame), 40);

    const SceneObject& second = *scene.mObjects[3];
    EXPECT_EQ(second.mNameId, door.mNameId);
    // 64 is 0x40. The flags of the first #2DOOR, animate and passive, are not passed on to the
    // second.
    EXPECT_EQ(second.mFlags, 0x40);
    // This object names no pictures. It reuses the sequence of the earlier object with the same
    // name and, having no frame line, starts at position 0 rather than at the other's 1.
    EXPECT_EQ(second.mFrame, scene.GetSequenceFrame(door.mNameId, 0));

    std::unique_ptr<ImageLib::Image> sheet(ImageLib::ReadPNG(folder + "parlour.png"));
    ASSERT_NE(sheet, nullptr);
    // Seed 2 is the open door, 1 the closed door and 3 the clock.
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(door.mFrame), 2));
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(second.mFrame), 1));
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(clock.mFrame), 3));
    const FrameRect& box = *scene.GetFrameRect(title.mFrame);
    // A box without a colour is fully transparent; the top byte of a pixel is its alpha.
    EXPECT_EQ(sheet->GetBits()[box.y1 * sheet->GetWidth() + box.x1] >> 24, 0u);
    for (int i = 0; i < scene.mFrameRectCount; ++i)
    {
        // x2 and y2 lie one past the last pixel, so they may equal the sheet's width and height.
        const FrameRect& rect = scene.mFrameRects[i];
        EXPECT_GE(rect.x1, 0);
        EXPECT_GE(rect.y1, 0);
        EXPECT_LE(rect.x2, sheet->GetWidth());
        EXPECT_LE(rect.y2, sheet->GetHeight());
    }
}

TEST(SceneCompiler, BadDescriptionGivesOneLineWithItsLineNumber)
{
    struct Case
    {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"object X\n", "desc.txt:1: "},
        {"scene a\nobject X\n  at 1\n", "desc.txt:3: "},
        {"scene a\n\nobject X\n  box 2 2\n  at 1 40000\n", "desc.txt:5: "},
        {"scene a\nobject X\n  frames missing.png\n", "desc.txt:3: "},
        {"scene a\nobject X\nobject Y\n  box 1 1\n", "desc.txt:2: "},
        {"scene a\nobject X\n  box 2 2\n  flags 4\n", "desc.txt:4: "},
        {"scene a\nobject X\n  box 2 2\n  tween start=abc\n", "desc.txt:4: "},
        {"scene a\nobject X\n  box 2 2\n  wobble 1\n", "desc.txt:4: "},
        {"scene a\nobject X\n  box 2 2\n  frames a.png\n", "desc.txt:4: "},
        {"scene a\nobject ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\n", "desc.txt:2: "},
        {"scene ../a\n", "desc.txt:1: "},
        {"# nothing\n", "desc.txt: "},
        {"scene a\nobject X\n  box 2 2\n  tween start=500 end=100\n", "desc.txt:4: "},
        {"scene a\nobject X\n  box 2 2\n  frame 1\n", "desc.txt:4: "},
        {"scene a\nobject X\n  frame -1\n  box 2 2\n", "desc.txt:3: "},
        {"scene a\nobject X\n  box 2 2\nobject X\n  at 5 5\n  frame 1\n", "desc.txt:6: "},
        {"scene a\nobject X\n  box 2 2\n  tween end=10 frame=1\n", "desc.txt:4: "},
        {"scene a\nobject X\n  box 2 2 red\n", "desc.txt:3: "},
        {"scene a\nobject X\n  box 2 2\n  tween "
         "easing=eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"
         "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"
         "eeee"
         "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"
         "ee\n",
         "desc.txt:4: "},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new folder, so an out/Data found below can only come from this run.
        TeskTest::TempDir dir;
        std::string errors;
        EXPECT_NE(RunCompiler(dir, c.text, errors), 0) << c.text;
        EXPECT_NE(errors.find(c.where), std::string::npos) << c.text << " gave: " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out/Data"))) << c.text;
    }
}

TEST(SceneCompiler, EasingNamesUpToTheLimitAndFramesWithinTheSequenceCompile)
{
    TeskTest::TempDir dir;
    WritePicture(dir.File("x0.png"), 2, 2, 1);
    WritePicture(dir.File("x1.png"), 2, 2, 2);
    // A name of 255 characters is the longest accepted; the overlong one is among the bad
    // descriptions above.
    std::string easing(255, 'e');
    // These are the permitted neighbours of the errors above. "frame 1" comes before its frames
    // line, so it can only be judged once the object is complete. The second X takes frame 1 from
    // the sequence of the first, and a tween may start and end at the same time.
    std::string description = "scene a\n"
                              "object X\n"
                              "  frame 1\n"
                              "  frames x0.png x1.png\n"
                              "object X\n"
                              "  tween end=10 frame=1 easing=" +
                              easing +
                              "\n"
                              "object Y\n"
                              "  box 3 3\n"
                              "  tween start=10 end=10 frame=0\n";
    std::string errors;
    ASSERT_EQ(RunCompiler(dir, description, errors), 0) << errors;
    SceneTest::WorkingFolder working(dir.File("out"));
    KivFile scene(nullptr, "a", false);
    ASSERT_EQ(scene.mObjects.size(), 3u);
    EXPECT_EQ(scene.mObjects[0]->mFramePos, 1);
    EXPECT_EQ(scene.mObjects[1]->mTween->mEasing, easing);
    EXPECT_EQ(scene.mObjects[1]->mTween->mTargetFrame, 1);
}

TEST(SceneCompiler, SheetLargerThanAPictureIsRefusedBeforeItIsDrawn)
{
    TeskTest::TempDir dir;
    std::string description = "scene big\n";
    for (int i = 0; i < 49; ++i)
        description += "object B" + std::to_string(i) + "\n  box 4096 4096\n";
    std::string errors;
    EXPECT_NE(RunCompiler(dir, description, errors), 0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("16384"), std::string::npos) << errors;
    // The line of a box statement: an odd line from 3 on.
    std::size_t colon = errors.find("desc.txt:");
    ASSERT_NE(colon, std::string::npos) << errors;
    // 9 is the length of "desc.txt:", and atoi stops at the colon after the number.
    int line = std::atoi(errors.c_str() + colon + 9);
    EXPECT_GE(line, 3) << errors;
    EXPECT_EQ(line % 2, 1) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/Data"))) << errors;
}

TEST(SceneCompiler, AFailedSheetLeavesTheOldSetWhole)
{
    TeskTest::TempDir dir;
    std::string errors;
    // The first run must succeed, to leave a complete set that the second run could damage.
    ASSERT_EQ(RunCompiler(dir, "scene hall\nobject A\n  box 4 4 FF0000FF\n", errors), 0) << errors;
    std::string base = dir.File("out/Data/hall/hall");
    std::string oldScr = TeskTest::ReadFileBytes(base + ".scr");
    std::string oldDat = TeskTest::ReadFileBytes(base + ".dat");
    // Were the old file empty, the comparison below would prove nothing.
    ASSERT_FALSE(oldDat.empty());
    // A folder where the sheet goes: the new sheet cannot replace it.
    std::filesystem::remove(base + ".png");
    // The inner folder keeps "hall.png" from being an empty directory, so it cannot simply be
    // replaced by a file.
    std::filesystem::create_directories(base + ".png/keep");

    // The second description differs in box size, colour and number of objects, so data written
    // from it would not match the old.
    EXPECT_NE(RunCompiler(dir, "scene hall\nobject A\n  box 9 9 00FF00FF\nobject B\n  box 2 2\n", errors), 0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("hall.png"), std::string::npos) << errors;
    // The sheet fails, so the two data files must stay as they were: new ones would describe
    // rectangles on a sheet that was not written.
    EXPECT_EQ(TeskTest::ReadFileBytes(base + ".scr"), oldScr);
    EXPECT_EQ(TeskTest::ReadFileBytes(base + ".dat"), oldDat);
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("out/Data/hall")))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(SceneCompiler, BoxColourFillsItsFrame)
{
    TeskTest::TempDir dir;
    std::string errors;
    // The colour is written as red, green, blue, alpha, while a sheet pixel has alpha on top:
    // 11223380 becomes 0x80112233.
    ASSERT_EQ(RunCompiler(dir, "scene c\nobject A\n  box 3 2 11223380\nobject B\n  box 2 2\n", errors), 0)
        << errors;
    SceneTest::WorkingFolder working(dir.File("out"));
    KivFile scene(nullptr, "c", false);
    std::unique_ptr<ImageLib::Image> sheet(ImageLib::ReadPNG("Data/c/c.png"));
    ASSERT_NE(sheet, nullptr);
    const FrameRect& a = *scene.GetFrameRect(scene.mObjects[0]->mFrame);
    const FrameRect& b = *scene.GetFrameRect(scene.mObjects[1]->mFrame);
    for (int y = a.y1; y < a.y2; ++y)
        for (int x = a.x1; x < a.x2; ++x)
            EXPECT_EQ(sheet->GetBits()[y * sheet->GetWidth() + x], 0x80112233u);
    // B gives no colour and stays transparent, so A's colour has not spread to it.
    EXPECT_EQ(sheet->GetBits()[b.y1 * sheet->GetWidth() + b.x1] >> 24, 0u);
}

TEST(SceneCompiler, ANameOfSeveralWordsKeepsThemOneBlankApart)
{
    TeskTest::TempDir dir;
    std::string errors;
    // The first name has three blanks between its words and the second has one. Both must become
    // the same name, or the second object, which has no box, would be refused for lack of a
    // picture.
    ASSERT_EQ(
        RunCompiler(dir,
                    "scene m\nobject OK_Unpressed   copy\n  box 2 2\nobject OK_Unpressed copy\n",
                    errors),
        0)
        << errors;
    SceneTest::WorkingFolder working(dir.File("out"));
    KivFile scene(nullptr, "m", false);
    ASSERT_EQ(scene.mObjects.size(), 2u);
    EXPECT_EQ(scene.FindObjectIndex("OK_Unpressed copy"), 0);
    EXPECT_EQ(scene.mObjects[0]->mNameId, scene.mObjects[1]->mNameId);
    // The blank counts towards the limit: 20 + 1 + 12 = 33 bytes.
    EXPECT_NE(RunCompiler(dir, "scene m\nobject " + std::string(20, 'A') + " " + std::string(12, 'B') + "\n",
                          errors),
              0);
    EXPECT_NE(errors.find("longer than 32 bytes"), std::string::npos) << errors;
}

namespace
{

// The lines of the worked example in the compiler's help, between its markers.
std::string WorkedExample(const TeskTest::TempDir& dir)
{
    std::string helpPath = dir.File("help.txt");
    std::string command = "'" TESK_TOOLS_DIR "/scene/scene' --help > '" + helpPath + "'";
    // An empty result makes the test fail at its search for "scene hall".
    if (std::system(command.c_str()) != 0)
        return {};
    std::istringstream help(TeskTest::ReadFileBytes(helpPath));
    std::string example;
    bool inside = false;
    for (std::string line; std::getline(help, line);)
    {
        // The end marker is tested before a line is added and the start marker after it, so
        // neither marker becomes part of the example.
        if (line == "--- end of hall.txt ---")
            break;
        if (inside)
            example += line + "\n";
        inside = inside || line == "--- hall.txt ---";
    }
    return example;
}

} // namespace

TEST(SceneCompiler, WorkedExampleOfTheHelpCompilesLoadsAndDraws)
{
    TeskTest::TempDir dir;
    std::string example = WorkedExample(dir);
    ASSERT_NE(example.find("scene hall"), std::string::npos) << example;
    std::string errors;
    ASSERT_EQ(RunCompiler(dir, example, errors), 0) << errors;

    SceneTest::WorkingFolder working(dir.File("out"));
    // The scene is given a pointer to the app, so the app is declared first and is destroyed last.
    TeskAppBase app;
    KivFile scene(&app, "hall", true);
    ASSERT_TRUE(scene.mLoaded);
    ASSERT_NE(scene.mSheet, nullptr);
    ASSERT_EQ(scene.mObjects.size(), 7u);
    SceneObject* door = scene.FindObject("DOOR");
    SceneObject* key = scene.FindObject("KEY");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(door->mLayer, 1);
    EXPECT_EQ(door->mMask, scene.FindObject("MASK_DOOR"));
    EXPECT_TRUE(door->mMask->mHidden);
    EXPECT_EQ(key->mShadow, scene.FindObject("KEY_Shadow"));
    EXPECT_TRUE(scene.FindObject("STATIC_WALL")->IsPassive());
    ASSERT_NE(scene.FindObject("CLOCK")->mTween, nullptr);
    // Loading does not start the tween, which is why the clock is expected at its start pose in
    // the drawing below.
    EXPECT_FALSE(scene.FindObject("CLOCK")->mTween->mRunning);

    MemoryImage screen;
    screen.Create(1024, 768);
    Graphics g(&screen);
    scene.Draw(&g, 0);
    // Blits may round each channel down by one.
    auto near = [&screen](int x, int y, std::uint32_t rgb) {
        // The 1024 is the row length and must match the width given to Create. Alpha is left out
        // of the comparison.
        std::uint32_t pixel = screen.GetBits()[y * 1024 + x];
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                         static_cast<int>((rgb >> shift) & 0xFF)) > 1)
                return ::testing::AssertionFailure()
                       << std::hex << pixel << " at " << std::dec << x << ", " << y;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(20, 700, 0x303040)) << "wall";
    EXPECT_TRUE(near(300, 400, 0x805020)) << "door";
    // This point lies on the mask but above the door, so the wall must show through.
    EXPECT_TRUE(near(300, 275, 0x303040)) << "the mask is not drawn";
    EXPECT_TRUE(near(700, 600, 0xE0C020)) << "key";
    EXPECT_TRUE(near(800, 200, 0xC0C0C0)) << "clock at its start pose";
    // Half of the wall's 0x303040 is 0x181820, channel by channel.
    EXPECT_TRUE(near(722, 614, 0x181820)) << "the half-black shadow over the wall, beside the key";
    // Clicks: the mask, taller than the door, takes them; the passive wall takes none.
    EXPECT_EQ(scene.HitTest(300, 275, 0), scene.FindObjectIndex("DOOR"));
    EXPECT_EQ(scene.HitTest(700, 600, 0), scene.FindObjectIndex("KEY"));
    // This point shows the wall, and -1 means that nothing was hit.
    EXPECT_EQ(scene.HitTest(20, 700, 0), -1);
}
