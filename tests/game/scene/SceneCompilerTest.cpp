#include "ImageLib.h"
#include "KivFile.h"
#include "SceneFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Tesk;

namespace
{

// A w x h picture whose every pixel differs: alpha 255, red = column, green = row, blue = seed.
void WritePicture(const std::string& path, int w, int h, int seed)
{
    auto* bits = new std::uint32_t[static_cast<std::size_t>(w) * h];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = 0xFF000000u | (x << 16) | (y << 8) | static_cast<std::uint32_t>(seed);
    ImageLib::Image image(w, h, bits);
    ASSERT_TRUE(ImageLib::WritePNG(path, &image));
}

// Runs the compiler; returns its exit status and puts its error output in errors.
int RunCompiler(const TeskTest::TempDir& dir, const std::string& description, std::string& errors)
{
    std::string descriptionPath = dir.Write("desc.txt", description);
    std::string errorPath = dir.File("errors.txt");
    std::string command = "'" TESK_TOOLS_DIR "/scene/scene' --out '" + dir.File("out") + "' '" +
                          descriptionPath + "' 2> '" + errorPath + "'";
    int status = std::system(command.c_str());
    errors = TeskTest::ReadFileBytes(errorPath);
    return status;
}

// True when the sheet holds the picture of the given seed at the frame's rectangle.
bool SheetHoldsPicture(const ImageLib::Image& sheet, const FrameRect& rect, int seed)
{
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
    EXPECT_EQ(scene.mNameCount, 3);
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
    EXPECT_EQ(scene.GetFrameWidth(door.mFrame), 25);
    EXPECT_EQ(scene.GetFrameHeight(door.mFrame), 30);

    const SceneObject& clock = *scene.mObjects[1];
    EXPECT_EQ(scene.GetFrameWidth(clock.mFrame), 12);
    EXPECT_EQ(scene.GetFrameHeight(clock.mFrame), 40);
    // The closed door picture is one rectangle shared by both names.
    EXPECT_EQ(scene.GetSequenceFrame(clock.mNameId, 1), scene.GetSequenceFrame(door.mNameId, 0));
    ASSERT_NE(clock.mTween, nullptr);
    EXPECT_EQ(clock.mFlags, 0x04);
    EXPECT_FLOAT_EQ(clock.mTween->mStart, 1.5f);
    EXPECT_FLOAT_EQ(clock.mTween->mEnd, 2.5f);
    EXPECT_FLOAT_EQ(clock.mTween->mFade, 0.25f);
    EXPECT_EQ(clock.mTween->mValue, 7);
    EXPECT_EQ(clock.mTween->mEasing, "exp");
    EXPECT_EQ(clock.mTween->mTargetX, 320);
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
    EXPECT_EQ(second.mFlags, 0x40);
    EXPECT_EQ(second.mFrame, scene.GetSequenceFrame(door.mNameId, 0));

    std::unique_ptr<ImageLib::Image> sheet(ImageLib::ReadPNG(folder + "parlour.png"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(door.mFrame), 2));
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(second.mFrame), 1));
    EXPECT_TRUE(SheetHoldsPicture(*sheet, *scene.GetFrameRect(clock.mFrame), 3));
    const FrameRect& box = *scene.GetFrameRect(title.mFrame);
    EXPECT_EQ(sheet->GetBits()[box.y1 * sheet->GetWidth() + box.x1] >> 24, 0u);
    for (int i = 0; i < scene.mFrameRectCount; ++i)
    {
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
    };
    for (const Case& c : cases)
    {
        TeskTest::TempDir dir;
        std::string errors;
        EXPECT_NE(RunCompiler(dir, c.text, errors), 0) << c.text;
        EXPECT_NE(errors.find(c.where), std::string::npos) << c.text << " gave: " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out/Data"))) << c.text;
    }
}
