/*
 * Plays the three-dial panel through a scripted rig: clicks go in, and the dial objects' rotation,
 * the recorded sound and tip calls and the SOLVED reports are read back. The fixture sets the
 * TVSIGNS flag and the tip text before each test, so a test that needs the locked state clears the
 * flags itself. Where a test needs a known angle it writes the rotation straight into the scene
 * object and lets the next click carry on from there.
 */
#include "CTVPanelPuzzle.h"
#include "CodeLockSupport.h"
#include "PuzzleCodes.h"
#include "PuzzleFixtures.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const char* const kDials[3] = {"DIAL_1", "DIAL_2", "DIAL_3"};

class TvPanelTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"tvpanel"};

    void SetUp() override
    {
        mRig.driver.Host().SetFlag("TVSIGNS");
        mRig.driver.Host().SetString("TVSIGNS_COMBINATION", "Which signs?");
    }
    float Rotation(int dial) { return mRig.Object(kDials[dial]).mRotation; }
};

} // namespace

TEST_F(TvPanelTest, StartsOnWholeStepsAndTwelveClicksReturnADial)
{
    EXPECT_EQ(mRig.driver.Puzzle(0)->mID, kPuzzleTvPanel);
    for (int dial = 0; dial < 3; ++dial)
    {
        float start = Rotation(dial);
        EXPECT_EQ(static_cast<int>(start) % 30, 0);
        EXPECT_GE(start, 0.0f);
        EXPECT_LT(start, 360.0f);
    }
    // From 300 the wrap falls inside the twelve clicks, so both the stop at 360 and the step to 30
    // are seen.
    mRig.Object("DIAL_1").mRotation = 300;
    for (int i = 1; i <= 12; ++i)
    {
        mRig.Click("DIAL_1");
        // 330, 360, then 30: a dial may stand at 360, never above.
        if (i == 2)
        {
            EXPECT_EQ(Rotation(0), 360.0f);
        }
        if (i == 3)
        {
            EXPECT_EQ(Rotation(0), 30.0f);
        }
    }
    EXPECT_EQ(Rotation(0), 300.0f);
    EXPECT_EQ(mRig.Calls("sound ").size(), 12u);
}

TEST_F(TvPanelTest, ClicksTurnTheDialsToTheirTargetsAndSolveEveryTime)
{
    for (int dial = 0; dial < 3; ++dial)
    {
        // Adding 12 before the second modulo keeps the count from going negative, since C++
        // division and % keep the sign. With target 0 and a dial at 330: -330 / 30 is -11, plus 12
        // is 1 click. A dial already at 360 gives -12 + 12, so 0 clicks.
        int clicks = ((PuzzleCodes::kTvPanelAngles[static_cast<std::size_t>(dial)] -
                       static_cast<int>(Rotation(dial))) /
                          30 +
                      12) %
                     12;
        for (int i = 0; i < clicks; ++i)
            mRig.Click(kDials[dial]);
    }
    mRig.Run(1);
    auto reports = mRig.Reports();
    // The last click leaves every dial on its sign (the seeded start is not on them).
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "SOLVED@puzzle_tvpanel");
    // Round again: twelve more clicks on one dial report once more when it is back.
    std::size_t before = reports.size();
    for (int i = 0; i < 12; ++i)
        mRig.Click("DIAL_3");
    EXPECT_EQ(mRig.Reports().size(), before + 1);
}

TEST_F(TvPanelTest, ATargetOfZeroIsReachedAtThreeHundredSixty)
{
    // The case rests on the middle target being 0; should the table change, the test stops here.
    ASSERT_EQ(PuzzleCodes::kTvPanelAngles[1], 0);
    mRig.Object("DIAL_1").mRotation = static_cast<float>(PuzzleCodes::kTvPanelAngles[0]);
    mRig.Object("DIAL_3").mRotation = static_cast<float>(PuzzleCodes::kTvPanelAngles[2]);
    // One step short: 330 + 30 leaves the dial at 360, which has to count as the target 0.
    mRig.Object("DIAL_2").mRotation = 330;
    mRig.Click("DIAL_2");
    mRig.Run(1);
    EXPECT_EQ(Rotation(1), 360.0f);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_tvpanel"});
}

TEST_F(TvPanelTest, WithoutTheSignsEveryClickShowsTheTipAndStillTurns)
{
    mRig.driver.Host().ClearFlags();
    float start = Rotation(2);
    mRig.Click("DIAL_3");
    mRig.Click("DIAL_3");
    mRig.Click("STATIC_TV");
    // Two dial clicks and one on STATIC_TV, which shows the tip as well.
    EXPECT_EQ(mRig.Calls("tip "), std::vector<std::string>(3, "tip Which signs?"));
    float expected = start + 60;
    // Strictly above 360, as the dials wrap: a start of 300 expects 360, a start of 330 gives 390
    // and expects 30.
    while (expected > 360)
        expected -= 360;
    EXPECT_EQ(Rotation(2), expected);
}

TEST_F(TvPanelTest, AHiddenCoverStopsThePanel)
{
    float start = Rotation(0);
    ASSERT_TRUE(mRig.driver.Hide("CLOSED"));
    mRig.Click("DIAL_1");
    // Without the flag a click would normally show the tip, so this second click proves that the
    // hidden cover silences that too.
    mRig.driver.Host().ClearFlags();
    mRig.Click("DIAL_1");
    EXPECT_EQ(Rotation(0), start);
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    EXPECT_TRUE(mRig.Calls("tip ").empty());
}

TEST_F(TvPanelTest, TheSignTurnsOnScreen)
{
    // The sign is a blue disc with a clear slot that points up at 0 degrees, sideways at 90; the
    // display turns pictures when it draws in 3D.
    mRig.driver.Host().Set3D(true);
    const std::uint32_t background = 0xFF202830u;
    auto isBackground = [&](int x, int y) { return ColourNear(mRig.driver.PixelAt(x, y), background); };
    mRig.Object("DIAL_1").mRotation = 0;
    mRig.Object("DIAL_1").InvalidateQuad();
    mRig.Run(1);
    EXPECT_TRUE(isBackground(440, 420 - 20));
    EXPECT_FALSE(isBackground(440 + 20, 420));
    EXPECT_FALSE(isBackground(440 - 20, 420));
    mRig.Object("DIAL_1").mRotation = 90;
    mRig.Object("DIAL_1").InvalidateQuad();
    mRig.Run(1);
    EXPECT_FALSE(isBackground(440, 420 - 20));
    // Exactly one side may show the slot; which one depends on the turning direction, left open
    // here.
    EXPECT_NE(isBackground(440 + 20, 420), isBackground(440 - 20, 420));
}
