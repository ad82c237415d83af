/*
 * Shows a cut-scene played from a scene layout instead of a video, and the reverse, a video played
 * by one object inside a scene. WriteLayout builds the layout's two tables in memory and stores
 * them as files, which the first two tests do before they construct Intro by the same name; the
 * third test hands the bytes straight to a KivFile. Time passes in steps of 10 ms, so 100 steps
 * are one second.
 */
#include "IntroFixture.h"
#include "IntroVideoFactory.h"
#include "KivFileWriter.h"

using namespace Tesk;
using IntroTest::IntroFixture;

namespace
{

using IntroLayout = IntroFixture;

void WriteBytes(TeskTest::TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // The iterator range keeps zero bytes, where a C string would end at the first one.
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// A layout whose tweens start at 0.5, 3 and 8 s; a tween without a name (at 6 s) and one that
// ends where it starts (at 5 s) do not count as steps.
void WriteLayout(TeskTest::TempDir& dir, const std::string& name)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("PART", {0});
    auto tweened = [&](int startMs, int endMs, const char* easing) {
        SceneTweenRecord tween;
        tween.startMs = startMs;
        tween.endMs = endMs;
        tween.easing = easing;
        writer.AddObject({.x = 10, .y = 10, .nameId = 0, .tween = tween});
    };
    tweened(500, 2000, "exp");
    tweened(3000, 4000, "exp");
    tweened(5000, 5000, "exp");
    tweened(6000, 7000, "");
    // The latest end, 9000 ms, becomes the layout's duration of 9 s.
    tweened(8000, 9000, "linear");
    WriteBytes(dir, "Data/" + name + "/" + name + ".scr", writer.ScrBytes());
    WriteBytes(dir, "Data/" + name + "/" + name + ".dat", writer.DatBytes());
}

TEST_F(IntroLayout, ClockRunsAtPointSixFivePerSecondAndJumpsOnClick)
{
    WriteLayout(mDir, "story");
    WriteVideo("story", 3);
    Intro intro(&mApp, "story", -1, 1, 0.0f, false);
    EXPECT_EQ(intro.mClip, nullptr) << "a layout of the name wins over the video";
    EXPECT_EQ(intro.mDuration, 9.0f);
    Run(intro, 100);
    EXPECT_NEAR(intro.mFadeLevel, 0.65f, 1e-4f);
    intro.MouseDown(5, 5, 1);
    EXPECT_NEAR(intro.mFadeLevel, 0.65f, 1e-4f) << "no jump while the clock is at most 1";
    // Another 100 steps bring the clock to 1.3, above 1, and the next counted start after that is
    // 3; the one at 0.5 has passed.
    Run(intro, 100);
    intro.MouseDown(5, 5, 1);
    EXPECT_EQ(intro.mFadeLevel, 3.0f) << "to the next tween start";
    intro.MouseDown(5, 5, 1);
    EXPECT_EQ(intro.mFadeLevel, 8.0f) << "past the nameless and the empty tween";
    intro.MouseDown(5, 5, 1);
    EXPECT_EQ(intro.mFadeLevel, 8.0f) << "nothing left to start";
    EXPECT_FALSE(intro.IsFinished());
    // 200 steps add 1.3, which takes the clock from 8 to 9.3, past the 9 s.
    Run(intro, 200);
    EXPECT_TRUE(intro.IsFinished()) << "past the layout's duration";
}

TEST_F(IntroLayout, PointerHidesTwoSecondsAfterItLastMoved)
{
    WriteLayout(mDir, "story");
    Intro intro(&mApp, "story", -1, 1, 0.0f, false);
    intro.MouseMove(30, 30);
    // 1.99 s without movement; the next two steps make it 2.01 s.
    Run(intro, 199);
    EXPECT_EQ(mHost.mCursors.back(), "cursor");
    Run(intro, 2);
    EXPECT_EQ(mHost.mCursors.back(), "(none)");
    intro.MouseMove(31, 30);
    Run(intro, 1);
    EXPECT_EQ(mHost.mCursors.back(), "cursor");
}

// A scene object named VIDEO_<name> plays that cut-scene through the registered factory.
TEST_F(IntroLayout, VideoObjectPlaysThroughTheFactory)
{
    WriteVideo("tv", 20);
    IntroVideoFactory factory(&mApp);
    SetSceneVideoFactory(&factory);
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 64, 48});
    writer.AddName("VIDEO_tv", {0});
    writer.AddObject({.x = 50, .y = 40, .nameId = 0});
    KivFile scene(&mApp, "none", false);
    auto scr = writer.ScrBytes();
    auto dat = writer.DatBytes();
    scene.LoadTablesFromBytes(scr.data(), scr.size());
    scene.LoadObjectsFromBytes(dat.data(), dat.size());
    // No picture was loaded with the tables, so the object needs a blank sheet of its frame's
    // size.
    scene.mSheet = std::make_unique<MemoryImage>(&mApp);
    static_cast<MemoryImage*>(scene.mSheet.get())->Create(64, 48);
    ASSERT_EQ(scene.mObjects.size(), 1u);

    MemoryImage screen(&mApp);
    screen.Create(kWidth, kHeight);
    std::fill(screen.GetBits(), screen.GetBits() + kWidth * kHeight, 0xFF000000u);
    Graphics g(&screen);
    scene.Draw(&g, 0);
    auto* video = dynamic_cast<Intro*>(scene.mObjects[0]->mVideo.get());
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->mPassive);
    EXPECT_EQ(video->mMusicId, 0);
    // The object's position is the picture's centre: 50 - 64 / 2 = 18 and 40 - 48 / 2 = 16, the
    // offsets the pixel checks below start from.
    EXPECT_EQ(video->mDrawX, 50 - 32);
    EXPECT_EQ(video->mDrawY, 40 - 24);
    for (int i = 0; i < 100; ++i)
        scene.Update(1.0f);
    std::fill(screen.GetBits(), screen.GetBits() + kWidth * kHeight, 0xFF000000u);
    screen.NotifyBitsChanged();
    scene.Draw(&g, 0);
    // Fully faded in after a second: the grey of a frame on the left, red on the right.
    std::uint32_t left = screen.GetBits()[(16 + 10) * kWidth + 18 + 5];
    // Column 50 of 64 lies in the right half, column 5 above in the left.
    std::uint32_t right = screen.GetBits()[(16 + 10) * kWidth + 18 + 50];
    // Multiplying by 0x010101 copies the grey into red, green and blue.
    EXPECT_TRUE(IntroTest::Near(left, 0xFF000000u | VideoTest::GreyOf(9) * 0x010101u, 8))
        << "frame 9, just under 0.1 s late at a clock of 1 s less rounding";
    EXPECT_TRUE(IntroTest::Near(
        right, 0xFF000000u | VideoTest::kRed[0] << 16 | VideoTest::kRed[1] << 8 | VideoTest::kRed[2], 12));
    // The registration would otherwise go on pointing at a factory that ends with this scope.
    SetSceneVideoFactory(nullptr);
}

} // namespace
