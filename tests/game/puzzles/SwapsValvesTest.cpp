/*
 * Plays the valve puzzle by clicking its hit areas and judges it by what the scene shows: lamps
 * for pipes under pressure, needles for the gauges and rotations for the wheels. A click changes
 * the lamps at once, while needles and wheels follow over later updates, so tests advance time
 * before reading those. The solved report depends on the needles, not on the lamps. The tests also
 * cover skipping, entering the screen and the puzzle's sleep while its first wheel is hidden.
 */
#include "CValves.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SwapsTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Loads the puzzle on screen 0 without running a frame, so each test decides how much time passes
// before its first look.
class ValvesTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "valves"), 0);
        ASSERT_NE(dynamic_cast<CValves*>(mDriver.Puzzle(0)), nullptr);
    }

    const Tesk::SceneObject& Object(const std::string& name) { return SceneObjectNamed(mDriver, name); }
    // Clicks the invisible hit area, named with a small v. The wheel the player sees is a separate
    // object, VALVE_ and the same number.
    void Turn(int valve) { ClickObject(mDriver, "v" + std::to_string(valve)); }

    // Which pipes show their pressure lamp, by number from 1.
    std::vector<int> LitLamps()
    {
        std::vector<int> lit;
        for (int p = 1; p <= 7; ++p)
            if (Object("I_" + std::to_string(p)).mHidden == 0)
                lit.push_back(p);
        return lit;
    }
};

} // namespace

TEST_F(ValvesTest, CreationMakesTheHitAreasInvisibleAndSpeedsTheClouds)
{
    for (int v = 1; v <= 7; ++v)
        EXPECT_EQ(Object("v" + std::to_string(v)).mInvisible, 1) << v;
    EXPECT_EQ(Object("VALVE_1").mInvisible, 0);
    EXPECT_EQ(mDriver.Scene(0)->mCloudSpeed, 145.0f);
}

// A valve flips the pipes it acts on, so a second turn undoes the first. The check between the two
// turns makes sure that the first did something.
TEST_F(ValvesTest, TurningTheSameValveTwiceRestoresEveryPipe)
{
    mDriver.Frame(10);
    std::vector<int> before = LitLamps();
    Turn(3);
    EXPECT_NE(LitLamps(), before);
    Turn(3);
    EXPECT_EQ(LitLamps(), before);
    EXPECT_EQ(Sounds(mDriver), (std::vector<std::string>{"VALVE", "VALVE"}));
}

TEST_F(ValvesTest, ValvesOneTwoAndFourReleaseEveryPipeAndReportWhenTheNeedlesAreBack)
{
    // Let the gauges rise for a second.
    for (int i = 0; i < 10; ++i)
        mDriver.Frame(10);
    EXPECT_LT(Object("PG_1_S").mRotation, -90.0f);
    Turn(1);
    Turn(2);
    Turn(4);
    // A second needle counts as back once an update pushes it past 0; the report comes in the
    // first update in which every one of them is, and never before all read 0.
    int firstAllBack = -1;
    int frame = 0;
    // Runs single units until the first report, with 400 as a limit so that a missing report fails
    // the test instead of hanging it.
    for (; frame < 400 && mDriver.Host().Reports().empty(); ++frame)
    {
        mDriver.Frame(1);
        bool allBack = true;
        for (int p = 1; p <= 7; ++p)
            allBack = allBack && Object("PG_" + std::to_string(p) + "_S").mRotation == 0.0f;
        if (allBack && firstAllBack < 0)
            firstAllBack = frame;
        EXPECT_TRUE(allBack || mDriver.Host().Reports().empty()) << frame;
    }
    ASSERT_GE(firstAllBack, 0);
    // The loop adds 1 after the frame that reported, so that frame is frame - 1. If the needles
    // are first all back in frame 50, the report may come in frame 50 or 51.
    EXPECT_LE(frame - 1, firstAllBack + 1);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_valves"});
    for (int p = 1; p <= 7; ++p)
    {
        EXPECT_EQ(Object("PG_" + std::to_string(p) + "_S").mRotation, 0.0f) << p;
        EXPECT_EQ(Object("I_" + std::to_string(p)).mHidden, 1) << p;
    }
    // The three closed wheels turn towards 360 at 10 degrees an update, the others stay at 0.
    EXPECT_GT(Object("VALVE_1").mRotation, 0.0f);
    // Valve 3 was never turned.
    EXPECT_EQ(Object("VALVE_3").mRotation, 0.0f);
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    Turn(1);
    EXPECT_EQ(Sounds(mDriver).size(), 3u);
    mDriver.Frame(100);
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(ValvesTest, NeedlesUnderPressureTrembleBelowMinusOneEighty)
{
    // Two seconds are enough for the needles under pressure to pass -180. The thirty single units
    // after that watch the tremble itself, which must stay within nine degrees.
    mDriver.Frame(200);
    for (int i = 0; i < 30; ++i)
    {
        mDriver.Frame(1);
        for (const char* name : {"PG_1", "PG_1_S", "PG_3", "PG_7_S"})
        {
            float r = Object(name).mRotation;
            EXPECT_LE(r, -180.0f) << name;
            EXPECT_GE(r, -189.0f) << name;
        }
    }
    // A pipe without pressure rests at 0 however long it waits.
    EXPECT_EQ(Object("PG_2").mRotation, 0.0f);
    EXPECT_EQ(Object("PG_2_S").mRotation, 0.0f);
}

TEST_F(ValvesTest, LampsBlinkBetweenHalfAndFullNeverWrapping)
{
    // A third of a second in, the lamps are at their bright phase: 128 + 128 is drawn as 255.
    mDriver.Frame(34);
    // The reference stays on the live object, so the last check reads the lamp's new value after
    // the second wait.
    const Tesk::SceneObject& lamp = Object("I_1");
    EXPECT_EQ(lamp.mAlpha, 255.0f);
    EXPECT_TRUE(
        ColourNear(mDriver.PixelAt(static_cast<int>(lamp.mX), static_cast<int>(lamp.mY)), 0xFFFF4020u, 1))
        << std::hex << mDriver.PixelAt(static_cast<int>(lamp.mX), static_cast<int>(lamp.mY));
    mDriver.Frame(34);
    EXPECT_EQ(lamp.mAlpha, 128.0f);
}

// Builds its own driver because the extra objects must be added to the scene's text before it is
// loaded.
TEST(Valves, OnlyValveDigitsOneToSevenTurnValves)
{
    // A vent and a lever beside the valves: other names that begin with a small "v".
    const std::string scene = PuzzleFixture("valves") + "object vent\n  at 1180 650\n  solid 80 60 606060FF\n"
                                                        "object v9\n  at 1180 500\n  solid 60 60 707070FF\n";
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(scene, error), 0) << error;
    driver.RunPuzzleStep(0, "valves");
    driver.Frame(10);
    auto lamps = [&driver] {
        std::vector<int> hidden;
        for (int p = 1; p <= 7; ++p)
            hidden.push_back(SceneObjectNamed(driver, "I_" + std::to_string(p)).mHidden);
        return hidden;
    };
    std::vector<int> before = lamps();
    ClickObject(driver, "vent");
    ClickObject(driver, "v9");
    EXPECT_EQ(lamps(), before);
    EXPECT_TRUE(Sounds(driver).empty());
    // A real valve must still work, or the unchanged lamps above would prove nothing.
    ClickObject(driver, "v7");
    EXPECT_NE(lamps(), before);
}

TEST_F(ValvesTest, WithTheFirstWheelHiddenTheNetworkIsAsleep)
{
    ASSERT_TRUE(mDriver.Hide("VALVE_1"));
    mDriver.Frame(10);
    std::vector<int> before = LitLamps();
    Turn(2);
    Turn(5);
    EXPECT_EQ(LitLamps(), before);
    EXPECT_TRUE(Sounds(mDriver).empty());
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    // Returns 0 although the charge is the same as in the skip test, where the result is 2.
    EXPECT_EQ(mDriver.PressHint(), 0);

    ASSERT_TRUE(mDriver.Show("VALVE_1"));
    mDriver.Host().SetString("VALVES_INSTRUCTIONS", "Valves");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Valves");
    // The same click that did nothing before now changes the lamps, so visibility alone decides.
    Turn(2);
    EXPECT_NE(LitLamps(), before);
}

TEST_F(ValvesTest, SkipClosesEveryValveAndKeepsThePressure)
{
    mDriver.Frame(10);
    std::vector<int> before = LitLamps();
    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    // At 10 degrees a unit a wheel needs 36 units for 360. The other four show that it stops
    // there.
    for (int i = 0; i < 40; ++i)
        mDriver.Frame(1);
    // Skipping turns the wheels without switching any pipe, so the lamps must be as they were.
    EXPECT_EQ(LitLamps(), before);
    for (int v = 1; v <= 7; ++v)
        EXPECT_EQ(Object("VALVE_" + std::to_string(v)).mRotation, 360.0f) << v;
    EXPECT_EQ(mDriver.Host().Reports().size(), 2u);
}

TEST_F(ValvesTest, EnteringTheScreenSettlesSixSecondsAtOnce)
{
    Turn(1);
    Turn(2);
    Turn(4);
    // No frame runs between the clicks and this call, so whatever the needles and wheels show
    // afterwards was settled inside it.
    mDriver.Puzzle(0)->OnEnter();
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(Object("PG_" + std::to_string(p)).mRotation, 0.0f) << p;
    EXPECT_EQ(Object("VALVE_1").mRotation, 360.0f);
    // The report waits for the screen's first update.
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_valves"});
}
