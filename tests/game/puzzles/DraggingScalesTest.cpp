#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

class ScalesTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "scales"), 0);
        // The close-up's script takes the magnet away.
        ASSERT_TRUE(mDriver.Hide("TARGET_MAGNET"));
        mDriver.Frame();
    }

    Tesk::SceneObject& Object(const char* name) { return *mDriver.Scene(0)->FindObject(name); }

    // Start place i, target place i, and the pans as the beam holds them now.
    static std::pair<int, int> Start(int i) { return {400 + 120 * i, 610}; }
    static std::pair<int, int> Target(int i) { return {400 + 120 * i, 120}; }
    std::pair<int, int> Pan(const char* name)
    {
        Tesk::SceneObject& pan = Object(name);
        return {static_cast<int>(pan.mX), static_cast<int>(pan.mY - 60)};
    }

    void Move(std::pair<int, int> from, std::pair<int, int> to)
    {
        mDriver.Click(from.first, from.second);
        mDriver.MouseMove(to.first, to.second);
        mDriver.Click(to.first, to.second);
    }

    int Count(const std::string& call)
    {
        int n = 0;
        for (const std::string& line : mDriver.Host().mCalls)
            n += line == call ? 1 : 0;
        return n;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            mDriver.Frame();
    }
};

} // namespace

TEST_F(ScalesTest, HeaviestFirstSolvesOneSecondAfterTheLastDropAndTheScaleSinks)
{
    mDriver.Host().SetString("SCALES_INSTRUCTIONS", "Order the weights");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Order the weights");
    // Masses 4, 3, 2, 1, 0 are the weights S5, S3, S1, S4, S2.
    const int order[] = {4, 2, 0, 3, 1};
    for (int i = 0; i < 5; ++i)
        Move(Start(order[i]), Target(i));
    EXPECT_EQ(Count("sound skull"), 5);
    Frames(95);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    Frames(10);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_scales"});
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    Frames(80);
    for (const char* part : {"BAR", "SCALES_LOW", "SCALES_UP", "LEFT", "RIGHT"})
        EXPECT_EQ(Object(part).mY, Object(part).mHomeY - 71) << part;
    // The weights stand on their targets, drawn there; input is ignored.
    EXPECT_EQ(Object("S5").mX, 400.0f);
    EXPECT_EQ(Object("S5").mY, 120.0f);
    Move(Target(0), Start(0));
    Frames(2);
    EXPECT_EQ(Object("S5").mY, 120.0f);
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(ScalesTest, ADropOnAnOccupiedPlaceOrTheBackgroundGoesBackWithTheSkull)
{
    Move(Start(0), Start(1));
    Frames(1);
    EXPECT_EQ(Object("S1").mX, 400.0f);
    EXPECT_EQ(Object("S1").mY, 610.0f);
    EXPECT_EQ(Object("S2").mX, 520.0f);
    Move(Start(0), {640, 300});
    Frames(1);
    EXPECT_EQ(Object("S1").mX, 400.0f);
    EXPECT_EQ(Count("sound skull"), 2);
    // A wrong order is tested after its second and never solves.
    const int wrong[] = {4, 2, 0, 1, 3};
    for (int i = 0; i < 5; ++i)
        Move(Start(wrong[i]), Target(i));
    Frames(150);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(ScalesTest, TheBeamTiltsTowardsTheHeavierPan)
{
    // Mass 3 (S3) on the left, mass 1 (S4) on the right.
    Move(Start(2), Pan("LEFT"));
    Move(Start(3), Pan("RIGHT"));
    Frames(100);
    EXPECT_EQ(Object("BAR").mRotation, 15.0f);
    EXPECT_NEAR(Object("LEFT").mY, Object("LEFT").mHomeY + 75 * std::sin(15 * std::numbers::pi / 180), 0.01);
    EXPECT_NEAR(Object("RIGHT").mY, Object("RIGHT").mHomeY - 75 * std::sin(15 * std::numbers::pi / 180),
                0.01);
    EXPECT_EQ(Count("sound scales_squeak"), 1);
    // Swapped between two updates: one squeak, and the beam swings to -15.
    Move(Pan("LEFT"), Target(0));
    Move(Pan("RIGHT"), Pan("LEFT"));
    Move(Target(0), Pan("RIGHT"));
    Frames(100);
    EXPECT_EQ(Object("BAR").mRotation, -15.0f);
    EXPECT_EQ(Count("sound scales_squeak"), 2);
    // The right pan alone keeps it at -15; both taken off, it comes back to 0.
    Move(Pan("LEFT"), Start(3));
    Frames(100);
    EXPECT_EQ(Object("BAR").mRotation, -15.0f);
    Move(Pan("RIGHT"), Start(2));
    Frames(150);
    EXPECT_EQ(Object("BAR").mRotation, 0.0f);
    EXPECT_EQ(Count("sound scales_squeak"), 3);
}

TEST_F(ScalesTest, WhileTheMagnetIsShownNothingPlays)
{
    ASSERT_TRUE(mDriver.Show("TARGET_MAGNET"));
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    Move(Start(0), Target(0));
    Frames(120);
    EXPECT_EQ(Count("sound skull"), 0);
}

TEST_F(ScalesTest, SkipReportsNowAndTheScalesOnceMoreASecondLater)
{
    mDriver.Click(Start(0).first, Start(0).second);
    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    Frames(110);
    EXPECT_EQ(
        mDriver.Host().Reports(),
        (std::vector<std::string>{"SOLVED@puzzle_scales", "SKIP@puzzle_scales", "SOLVED@puzzle_scales"}));
    // The weight that was in the hand stands once, on its target.
    EXPECT_EQ(Object("S1").mX, 640.0f);
    EXPECT_EQ(Object("S1").mY, 120.0f);
}

// The puzzle hides its target places, so the wall shows where the weights go: a light rim around
// each target, and the wall between them.
TEST_F(ScalesTest, TheWallShowsTheFiveTargetPlaces)
{
    constexpr std::uint32_t kRim = 0xFF8A7A60, kWall = 0xFF40362C;
    for (int i = 0; i < 5; ++i)
    {
        const auto [x, y] = Target(i);
        EXPECT_TRUE(Object(("T" + std::to_string(i + 1)).c_str()).mHidden) << i;
        EXPECT_TRUE(ColourNear(mDriver.PixelAt(x - 35, y), kRim)) << i;
        EXPECT_TRUE(ColourNear(mDriver.PixelAt(x, y - 35), kRim)) << i;
        EXPECT_FALSE(ColourNear(mDriver.PixelAt(x, y), kRim)) << i;
        EXPECT_TRUE(ColourNear(mDriver.PixelAt(x + 60, y), kWall)) << i;
    }
}
