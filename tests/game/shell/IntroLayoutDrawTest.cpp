#include "IntroFixture.h"
#include "KivFileWriter.h"
#include "StoredPicture.h"

#include <filesystem>

using namespace Tesk;
using IntroTest::IntroFixture;

namespace
{

using IntroLayoutDraw = IntroFixture;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// A 16 x 8 sheet: frame 0 (left 8 x 8) red; frame 1 (right 8 x 8) green on its left half and
// clear on its right half.
void WriteSheet(TeskTest::TempDir& dir, const std::string& name)
{
    std::vector<std::uint32_t> sheet(16 * 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            sheet[y * 16 + x] = x < 8 ? kRed : kGreen;
    std::filesystem::create_directories(dir.File("Data/" + name));
    ASSERT_TRUE(TeskTest::WritePngFile(dir.File("Data/" + name + "/" + name + ".png"), sheet, 16, 8));
}

void WriteDrawLayout(TeskTest::TempDir& dir, const std::string& name, KivFileWriter& writer)
{
    auto scr = writer.ScrBytes();
    auto dat = writer.DatBytes();
    dir.Write("Data/" + name + "/" + name + ".scr", std::string(scr.begin(), scr.end()));
    dir.Write("Data/" + name + "/" + name + ".dat", std::string(dat.begin(), dat.end()));
    WriteSheet(dir, name);
}

SceneTweenRecord Linear(int startMs, int endMs, int targetX, int targetY)
{
    SceneTweenRecord tween;
    tween.startMs = startMs;
    tween.endMs = endMs;
    tween.easing = "linear";
    tween.targetX = static_cast<std::int16_t>(targetX);
    tween.targetY = static_cast<std::int16_t>(targetY);
    return tween;
}

// A red block sliding from x 10 to x 90 over two seconds; a still object without a tween; a
// block that only appears after one second.
void WriteStory(TeskTest::TempDir& dir)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 8, 8});
    writer.AddName("PART", {0});
    writer.AddObject({.x = 10, .y = 20, .nameId = 0, .tween = Linear(0, 2000, 90, 20)});
    writer.AddObject({.x = 60, .y = 70, .nameId = 0});
    writer.AddObject({.x = 100, .y = 70, .nameId = 0, .tween = Linear(1000, 2000, 100, 70)});
    WriteDrawLayout(dir, "story", writer);
}

struct Box
{
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

// Pixels within 2 of the colour: the sprite is placed at a fractional position, whose blend may
// round a channel by one.
Box BoxOf(const std::vector<std::uint32_t>& screen, int width, int x0, int x1, int y0, int y1,
          std::uint32_t colour)
{
    Box box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (IntroTest::Near(screen[y * width + x], colour, 2))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

std::vector<std::uint32_t> DrawOver(Intro& intro, TeskAppBase& app, int width, int height, std::uint32_t fill)
{
    MemoryImage screen(&app);
    screen.Create(width, height);
    std::fill(screen.GetBits(), screen.GetBits() + width * height, fill);
    screen.NotifyBitsChanged();
    {
        Graphics g(&screen);
        intro.Draw(&g);
    }
    return std::vector<std::uint32_t>(screen.GetBits(), screen.GetBits() + width * height);
}

TEST_F(IntroLayoutDraw, TweenedObjectsMoveWithTheLayoutClockOverBlack)
{
    WriteStory(mDir);
    Intro intro(&mApp, "story", -1, 1, 0.0f, false);
    ASSERT_EQ(intro.mClip, nullptr);
    Run(intro, 100);
    std::vector<std::uint32_t> early = DrawOver(intro, mApp, kWidth, kHeight, kWhite);
    Run(intro, 100);
    std::vector<std::uint32_t> late = DrawOver(intro, mApp, kWidth, kHeight, kWhite);
    const std::string folder = TESK_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(TeskTest::WritePngFile(folder + "/intro_layout_0_65.png", early, kWidth, kHeight));
    EXPECT_TRUE(TeskTest::WritePngFile(folder + "/intro_layout_1_30.png", late, kWidth, kHeight));

    // Clock 0.65 of 2 s: the block's centre at 10 + 80 x 0.325 = 36; at 1.3: 10 + 80 x 0.65 = 62.
    Box first = BoxOf(early, kWidth, 0, kWidth, 0, 40, kRed);
    EXPECT_EQ(first.right - first.left, 7);
    EXPECT_EQ(first.bottom - first.top, 7);
    EXPECT_NEAR(first.left, 32, 1);
    EXPECT_EQ(first.top, 16);
    Box second = BoxOf(late, kWidth, 0, kWidth, 0, 40, kRed);
    EXPECT_NEAR(second.left, 58, 1);
    EXPECT_EQ(second.right - second.left, 7);

    // The still object is never drawn; the late block shows only once its tween has started.
    EXPECT_EQ(BoxOf(early, kWidth, 0, kWidth, 50, kHeight, kRed).right, -1);
    Box lateBlock = BoxOf(late, kWidth, 0, kWidth, 50, kHeight, kRed);
    EXPECT_EQ(lateBlock.left, 96);
    EXPECT_EQ(lateBlock.top, 66);
    EXPECT_EQ(BoxOf(late, kWidth, 40, 80, 50, kHeight, kRed).right, -1);

    // Full screen, everything else is black: nothing of the earlier screen shows through.
    EXPECT_EQ(BoxOf(early, kWidth, 0, kWidth, 0, kHeight, kWhite).right, -1);
    EXPECT_EQ(early[5 * kWidth + 5], kBlack);
}

TEST_F(IntroLayoutDraw, PassiveLayoutDrawsOverWhatIsThere)
{
    WriteStory(mDir);
    Intro intro(&mApp, "story", -1, 1, 0.0f, true);
    intro.SetPlacement(5, 7);
    Run(intro, 100);
    std::vector<std::uint32_t> screen = DrawOver(intro, mApp, kWidth, kHeight, kWhite);
    Box block = BoxOf(screen, kWidth, 0, kWidth, 0, 40, kRed);
    EXPECT_NEAR(block.left, 32 + 5, 1) << "placed where the owner put it";
    EXPECT_EQ(block.top, 16 + 7);
    EXPECT_EQ(screen[5 * kWidth + 5], kWhite);
}

TEST_F(IntroLayoutDraw, WithoutLayoutOrVideoNothingIsDrawn)
{
    Intro intro(&mApp, "nothing", -1, 1, 0.0f, false);
    std::vector<std::uint32_t> screen = DrawOver(intro, mApp, kWidth, kHeight, kWhite);
    EXPECT_EQ(BoxOf(screen, kWidth, 0, kWidth, 0, kHeight, kWhite).right, kWidth - 1);
    EXPECT_EQ(BoxOf(screen, kWidth, 0, kWidth, 0, kHeight, kWhite).bottom, kHeight - 1);
}

// "Survey" is skipped through its layout's button: the pointer must be over one of the button's
// visible pixels; the control is the "OK" text centred near the bottom, red under the pointer.
TEST_F(IntroLayoutDraw, SurveySkipsThroughItsButton)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 8, 8});
    writer.AddFrameRect({8, 0, 16, 8});
    writer.AddName("PART", {0});
    writer.AddName("Button", {1});
    writer.AddObject({.x = 64, .y = 60, .nameId = 1, .tween = Linear(0, 10000, 64, 60)});
    WriteDrawLayout(mDir, "Survey", writer);
    mApp.SetString("OK", L"OK");
    Intro intro(&mApp, "Survey", -1, 1, 0.0f, false);
    intro.mCanSkip = true;

    // The button covers 60..67 x 56..63; its left half (60..63) is green, the right half clear.
    intro.MouseMove(61, 58);
    EXPECT_TRUE(intro.mOverSkip) << "over a visible pixel";
    intro.MouseMove(66, 58);
    EXPECT_FALSE(intro.mOverSkip) << "over a clear pixel of the button";
    intro.MouseMove(20, 20);
    EXPECT_FALSE(intro.mOverSkip) << "away from the button";

    std::vector<std::uint32_t> screen = DrawScreen(intro);
    EXPECT_TRUE(IntroTest::Near(screen[58 * kWidth + 61], kGreen, 2)) << "the button is drawn";
    ASSERT_EQ(mFont.mLines.size(), 1u);
    EXPECT_EQ(mFont.mLines[0].text, "OK");
    EXPECT_EQ(mFont.mLines[0].x, kWidth / 2 - 12 / 2);
    EXPECT_EQ(mFont.mLines[0].y, kHeight - 30);
    EXPECT_EQ(mFont.mLines[0].colour, Color(255, 255, 255, 255));

    intro.MouseMove(62, 60);
    mFont.mLines.clear();
    DrawScreen(intro);
    ASSERT_EQ(mFont.mLines.size(), 1u);
    EXPECT_EQ(mFont.mLines[0].colour, Color(255, 0, 0, 255));

    intro.MouseDown(62, 60, 1);
    EXPECT_TRUE(intro.mFinished);
    EXPECT_EQ(mHost.mFades.size(), 1u);
    EXPECT_TRUE(intro.IsFinished());
}

} // namespace
