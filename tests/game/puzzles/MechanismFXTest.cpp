/*
 * Runs the fire close-up for measured stretches of time and checks how the fire fades in, when the
 * flames appear and how they flicker. SetUp starts the puzzle and hides both objects; each test
 * then moves time on with Run and reads the objects' fields or the drawn pixels. Times add up over
 * a test, so each step depends on the seconds already run before it.
 */
#include "CEventListener.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class MechanismFXTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    // Declared after mDir because members are built in that order: the path must exist first, and
    // the driver is gone before the directory is removed.
    PuzzleDriver mDriver{mDir.Path()};
    // Both pointers belong to the scene inside mDriver and are only borrowed here.
    Tesk::SceneObject* mFire = nullptr;
    Tesk::SceneObject* mFlames = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "MechanismFX"), 0);
        ASSERT_NE(mDriver.Puzzle(0), nullptr);
        // The close-up's start state.
        mDriver.Hide("SKELETON_HAND_FIRE");
        mDriver.Hide("SKELETON_HAND_FIRE_FX");
        mFire = mDriver.Scene(0)->FindObject("SKELETON_HAND_FIRE");
        mFlames = mDriver.Scene(0)->FindObject("SKELETON_HAND_FIRE_FX");
    }

    // Seconds of the screen shown, in frames of a tenth of a second.
    void Run(float seconds)
    {
        // The added half rounds to the nearest frame, so a product such as 3.9 * 10 that falls
        // just short of 39 still gives 39 frames.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i)
            mDriver.Frame(10.0f);
    }

    std::uint32_t At(int x, int y) const { return mDriver.PixelAt(x, y); }
};

} // namespace

TEST_F(MechanismFXTest, FireFadesInOverEightSecondsAndNeverReports)
{
    // A point of the fire that neither the hand nor the flames cover.
    const int x = 578;
    const int y = 460;
    // A frame of no length draws the start state: the fire is shown but has alpha 0, so the pixel
    // read next is the bare wall.
    mDriver.Frame(0.0f);
    const std::uint32_t wall = At(x, y);
    EXPECT_EQ(mFire->mHidden, 0);
    EXPECT_EQ(mFire->mAlpha, 0.0f);
    EXPECT_EQ(mFire->mAdditive, 1);

    Run(4.0f);
    // Halfway through the eight seconds the alpha is 255 * 4 / 8 = 127.5.
    EXPECT_NEAR(mFire->mAlpha, 128.0f, 1.0f);
    const std::uint32_t half = At(x, y);
    Run(3.9f);
    // At 7.9 seconds the alpha is about 251.8; the last tenth brings it to 255, where it must
    // stay.
    EXPECT_LT(mFire->mAlpha, 255.0f);
    Run(0.1f);
    EXPECT_EQ(mFire->mAlpha, 255.0f);
    const std::uint32_t full = At(x, y);
    Run(5.0f);
    EXPECT_EQ(mFire->mAlpha, 255.0f);

    // Additive fire: red and green grow on the wall's colour as the fire fades in.
    auto red = [](std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
    auto green = [](std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
    EXPECT_GT(red(half), red(wall));
    // Green is compared for the second half of the fade because red ends at its limit of 255 and
    // may have no room left to grow.
    EXPECT_GT(green(full), green(half));
    EXPECT_EQ(red(full), 255);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
}

TEST_F(MechanismFXTest, FlamesAppearAfterTwoSecondsAndFlickerWithinTheirRange)
{
    Run(1.9f);
    EXPECT_EQ(mFlames->mHidden, 1);
    Run(0.2f);
    EXPECT_EQ(mFlames->mHidden, 0);
    // A tenth of a second after they appear, the flames must still be below 19.5, so they grow
    // from small and do not start at full size.
    EXPECT_LT(mFlames->mScale, 130.0f * 0.15f);
    Run(2.0f);
    // The starting values lie outside the possible range, so the first sample replaces all four.
    float minScale = 1000, maxScale = 0, minAlpha = 1000, maxAlpha = 0;
    for (int i = 0; i < 200; ++i)
    {
        mDriver.Frame(1.0f);
        minScale = std::min(minScale, mFlames->mScale);
        maxScale = std::max(maxScale, mFlames->mScale);
        minAlpha = std::min(minAlpha, mFlames->mAlpha);
        maxAlpha = std::max(maxAlpha, mFlames->mAlpha);
    }
    // Full strength: scale 123.5 to 130 (5 per cent), alpha 102 to 127.5 (20 per cent).
    EXPECT_GE(minScale, 123.5f);
    EXPECT_LE(maxScale, 130.0f);
    EXPECT_GE(minAlpha, 102.0f);
    EXPECT_LE(maxAlpha, 127.5f);
    // The full spans are 6.5 and 25.5; asking for more than 4 and 15 shows that the values really
    // flicker and do not just sit inside the limits.
    EXPECT_GT(maxScale - minScale, 4.0f);
    EXPECT_GT(maxAlpha - minAlpha, 15.0f);
}

TEST_F(MechanismFXTest, OnlyActiveScreenTimeCounts)
{
    std::string error;
    int other = mDriver.AddScreen("scene corridor\nobject STATIC_FLOOR\n  solid 8 8 101010FF\n", error);
    ASSERT_EQ(other, 1) << error;
    Run(1.0f);
    mDriver.EnterScreen(other);
    Run(10.0f);
    mDriver.EnterScreen(0);
    Run(1.0f);
    // Two seconds on this screen give 255 * 2 / 8 = 63.75. Had the ten seconds in the corridor
    // counted, the fire would be at 255.
    EXPECT_NEAR(mFire->mAlpha, 64.0f, 0.5f);
}

TEST_F(MechanismFXTest, FullFireLooksAsStored)
{
    // Seeded before the run so that whatever draws on the classic random numbers repeats, which a
    // comparison with a stored picture needs.
    Tesk::SeedClassicRand(7);
    Run(8.0f);
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(mDriver.Pixels(), PuzzleDriver::kWidth, PuzzleDriver::kHeight,
                                               "puzzles_mechanism_fire.png"));
}
