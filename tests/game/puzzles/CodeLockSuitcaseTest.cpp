/*
 * Works the three-dial suitcase lock by screen position, since its dials are picked by where a
 * click lands and not by named buttons. A click starts a timed turn, the digit moves on by one
 * when it ends, and the code is compared at that moment. Tests that turn several dials therefore
 * run each turn to its end before the next click. The fixture sets the code flag and hides OPEN,
 * as the lock takes no turns otherwise.
 */
#include "CSuitcasePuzzle.h"
#include "CodeLockSupport.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Points inside the bands tested below: x 284 to 298, 311 to 324 and 336 to 350, with y from 293
// to 334.
constexpr int kDialClickX[3] = {291, 318, 343};
constexpr int kDialClickY = 314;

class SuitcaseTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"suitcase"};

    void SetUp() override
    {
        mRig.driver.Host().SetFlag("SUITCASE_CODE");
        // While OPEN is shown the lock counts as open and ignores clicks.
        ASSERT_TRUE(mRig.driver.Hide("OPEN"));
    }
    CSuitcasePuzzle& Suitcase() { return mRig.As<CSuitcasePuzzle>(); }
    void ClickAt(int x, int y)
    {
        mRig.driver.MouseMove(x, y);
        mRig.driver.MouseDown(x, y);
        mRig.driver.MouseUp(x, y);
    }
    // Frames until the turn has ended; how many it took.
    int TurnToEnd()
    {
        int frames = 0;
        // The cap keeps a timer that never reaches zero from hanging the test.
        while (Suitcase().Timer() > 0 && frames < 1000)
        {
            mRig.Run(1);
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(SuitcaseTest, ClickBandsPickTheDialsInclusively)
{
    struct Case
    {
        int x;
        int y;
        int dial;
    };
    // The first six cases touch the edges of the bands, the others lie one pixel outside them; -1
    // means no dial may turn.
    const Case cases[] = {{284, 293, 0},  {298, 334, 0},  {311, 300, 1},  {324, 320, 1},  {336, 293, 2},
                          {350, 334, 2},  {283, 310, -1}, {299, 310, -1}, {310, 310, -1}, {325, 310, -1},
                          {335, 310, -1}, {351, 310, -1}, {290, 292, -1}, {290, 335, -1}};
    for (const Case& c : cases)
    {
        // A new rig for each case, so that no turn or digit carries over from the one before.
        CodeLockRig rig("suitcase");
        rig.driver.Host().SetFlag("SUITCASE_CODE");
        rig.driver.Hide("OPEN");
        auto& suitcase = rig.As<CSuitcasePuzzle>();
        auto before = suitcase.Shown();
        rig.driver.MouseDown(c.x, c.y);
        // Two seconds are enough for the slowest turn, about 38 frames.
        for (int i = 0; i < 200; ++i)
            rig.driver.Frame(1.0f);
        for (int dial = 0; dial < 3; ++dial)
            EXPECT_EQ(suitcase.Shown()[dial], dial == c.dial ? (before[dial] + 1) % 10 : before[dial])
                << c.x << ", " << c.y << " dial " << dial;
        EXPECT_EQ(rig.Calls("sound ").size(), c.dial >= 0 ? 1u : 0u) << c.x << ", " << c.y;
    }
}

TEST_F(SuitcaseTest, ThirdDialTurnsThreeTimesAsLongAndClicksWhileTurningAreIgnored)
{
    auto start = Suitcase().Shown();
    ClickAt(kDialClickX[0], kDialClickY);
    EXPECT_FLOAT_EQ(Suitcase().Timer(), 0.5f);
    // Both clicks fall into the running turn. Had they counted, dial 1 would have moved or dial 0
    // gone two steps.
    ClickAt(kDialClickX[1], kDialClickY);
    ClickAt(kDialClickX[0], kDialClickY);
    int first = TurnToEnd();
    EXPECT_EQ(Suitcase().Shown()[0], (start[0] + 1) % 10);
    EXPECT_EQ(Suitcase().Shown()[1], start[1]);

    ClickAt(kDialClickX[2], kDialClickY);
    // The timer starts at 1.0 here and at 0.5 for the first dial. Covering 0.75 instead of 0.25 at
    // 0.02 a frame gives 37.5 frames against 12.5, rounded up to 38 and 13.
    EXPECT_FLOAT_EQ(Suitcase().Timer(), 1.0f);
    int third = TurnToEnd();
    // 0.25 and 0.75 of timer at 0.02 per hundredth.
    EXPECT_NEAR(first, 13, 1);
    EXPECT_NEAR(third, 38, 1);
    EXPECT_EQ(Suitcase().Shown()[2], (start[2] + 1) % 10);
    EXPECT_EQ(mRig.Calls("sound ").size(), 2u);
}

TEST_F(SuitcaseTest, SolvedWhenTheCompletingTurnEndsAndStopsOnceOpen)
{
    const auto& code = PuzzleCodes::kSuitcase;
    std::vector<int> clicks;
    // Dials turn forward only, so a 9 that must become 2 needs (2 - 9 + 10) % 10 = 3 clicks.
    for (int dial = 0; dial < 3; ++dial)
        for (int i = (code[static_cast<std::size_t>(dial)] - Suitcase().Shown()[dial] + 10) % 10; i > 0; --i)
            clicks.push_back(dial);
    ASSERT_FALSE(clicks.empty()) << "the seeded start shows the code";
    for (std::size_t i = 0; i < clicks.size(); ++i)
    {
        ClickAt(kDialClickX[clicks[i]], kDialClickY);
        if (i + 1 == clicks.size())
        {
            // Compared only when the turn ends, not at the click.
            mRig.Run(5);
            EXPECT_TRUE(mRig.Reports().empty());
        }
        // The next click would be ignored if this turn were still running.
        TurnToEnd();
    }
    EXPECT_EQ(Suitcase().Shown(), code);
    // Turns that end on a wrong code report nothing, so the single report is the solving one.
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_suitcase"});

    // The handler shows OPEN: the lock takes no more input.
    mRig.driver.Show("OPEN");
    ClickAt(kDialClickX[0], kDialClickY);
    EXPECT_EQ(Suitcase().Timer(), 0.0f);
}

TEST_F(SuitcaseTest, WithoutTheCodeClicksShowTheTipAndHoverShowsTheMagnifier)
{
    // Takes away the flag that SetUp gave.
    mRig.driver.Host().ClearFlags();
    mRig.driver.Host().SetString("SUITCASE", "Which numbers?");
    auto start = Suitcase().Shown();
    ClickAt(kDialClickX[1], kDialClickY);
    mRig.Run(100);
    EXPECT_EQ(Suitcase().Shown(), start);
    EXPECT_EQ(mRig.Calls("tip "), std::vector<std::string>{"tip Which numbers?"});
    EXPECT_FALSE(mRig.Calls("cursor ").empty());

    // Outside 267 <= x < 414, 277 < y < 354 no magnifier.
    std::size_t cursors = mRig.Calls("cursor ").size();
    // 414 and 277 lie just outside the open ends of the area, while 267 and 353 are the last
    // values inside.
    mRig.driver.MouseMove(414, 300);
    mRig.Run(1);
    mRig.driver.MouseMove(300, 277);
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("cursor ").size(), cursors);
    mRig.driver.MouseMove(267, 353);
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("cursor ").size(), cursors + 1);
}

TEST_F(SuitcaseTest, DrawsTheShownDigitsAndANeverNegativeBlur)
{
    mRig.Run(1);
    // The digit objects stay hidden as objects; the pixels read below show that their pictures are
    // still drawn at the dials.
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_EQ(mRig.Object(("DIAL_" + std::to_string(digit)).c_str()).mHidden, 1);
    EXPECT_EQ(mRig.Object("DIAL_BLUR").mHidden, 1);
    // Each digit picture has a colour of its own in the fixture; dial 0 stands at x 290.
    std::uint32_t pixel = mRig.driver.PixelAt(290, 314);
    // Indexed by digit, so the digit a dial shows picks the colour expected there.
    const std::uint32_t colours[10] = {0xFFF0F0F0, 0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040,
                                       0xFFE040E0, 0xFF40E0E0, 0xFFC08040, 0xFF8040C0, 0xFF40C080};
    EXPECT_TRUE(ColourNear(pixel, colours[Suitcase().Shown()[0]])) << std::hex << pixel;
    EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(342, 314), colours[Suitcase().Shown()[2]]));

    // The third dial's turn starts with a negative sine: the blur is transparent then.
    ClickAt(kDialClickX[2], kDialClickY);
    mRig.driver.Frame(1.0f);
    // Fails the test if no frame had a negative sine, as the checks in the loop would then never
    // have run.
    bool sawNegativeSine = false;
    while (Suitcase().Timer() > 0)
    {
        float t = Suitcase().Timer();
        // From 1.0 down to 0.5 the sine is negative, about -0.13 at 0.98. The first dial starts at
        // 0.5 and would not get there.
        if (std::sin(2.0f * 3.14159265f * t) < 0)
        {
            sawNegativeSine = true;
            EXPECT_EQ(mRig.Object("DIAL_BLUR").mAlpha, 0.0f) << t;
            EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(342, 300), 0xFFA08850u))
                << std::hex << mRig.driver.PixelAt(342, 300);
        }
        mRig.driver.Frame(1.0f);
    }
    EXPECT_TRUE(sawNegativeSine);
}
