/*
 * Plays the lock puzzle of five pins through a driver that feeds it pointer events and frames,
 * then checks pin positions, recorded sounds and reports. The fixture puts up a new screen for
 * each test, and its lift helper does a whole press, stroke and release. A pin has to be let go at
 * its own height, one to three steps of 30 pixels, in turn from the first to the fifth; a wrong
 * height drops them all.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

class PicklockTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    // Built from the path of mDir, so it has to be declared after it. Members are destroyed in
    // reverse, which also keeps the directory until the driver is gone.
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override { ASSERT_EQ(AddFixtureScreen(mDriver, "picklock"), 0); }

    Tesk::SceneObject& Pin(int n)
    {
        return *mDriver.Scene(0)->FindObject(("BAR" + std::to_string(n)).c_str());
    }

    // Presses on the pin, strokes the pointer up by pixels, lets it ease there and releases.
    void Lift(int n, int pixels)
    {
        // Read before the press, because the pin moves with the pointer and the release needs the
        // place it started from. Y grows downwards, so up is a smaller y.
        int x = static_cast<int>(Pin(n).mX);
        int y = static_cast<int>(Pin(n).mY);
        mDriver.MouseDown(x, y);
        mDriver.MouseMove(x, y - pixels);
        for (int i = 0; i < 60; ++i)
            mDriver.Frame();
        mDriver.MouseUp(x, y - pixels);
        for (int i = 0; i < 60; ++i)
            mDriver.Frame();
    }

    std::size_t Sounds(const std::string& name)
    {
        // Matches by prefix, so a sound whose name merely begins with this one is counted too.
        return mDriver.Host().CallsStartingWith("sound " + name).size();
    }
};

} // namespace

TEST_F(PicklockTest, PinsReleasedOneThreeTwoFourAndTwoStepsUpSolve)
{
    mDriver.Host().SetString("PICKLOCK_INSTRUCTIONS", "Pick the lock");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Pick the lock");
    const int steps[] = {1, 3, 2, 4, 2};
    for (int n = 1; n <= 5; ++n)
    {
        Lift(n, steps[n - 1] * 30);
        // A set pin stands at its height: its bottom is the steps above the floor.
        EXPECT_NEAR(Pin(n).mY + 60, 360 - 30 * steps[n - 1], 0.5) << n;
        EXPECT_EQ(mDriver.Host().Reports().empty(), n < 5) << n;
    }
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_picklock"});
    EXPECT_EQ(Sounds("metalbar_fall"), 0u);
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
}

TEST_F(PicklockTest, AfterTheFifthPinAClickBeforeTheNextUpdateTakesNoPin)
{
    const int steps[] = {1, 3, 2, 4};
    for (int n = 1; n <= 4; ++n)
        Lift(n, steps[n - 1] * 30);
    int x = static_cast<int>(Pin(5).mX);
    int y = static_cast<int>(Pin(5).mY);
    // Done by hand instead of with Lift, whose frames after the release would let the update run
    // before the clicks below.
    mDriver.MouseDown(x, y);
    mDriver.MouseMove(x, y - 60);
    mDriver.MouseUp(x, y - 60);
    std::size_t clicks = Sounds("metalbar_click");
    for (int n = 1; n <= 5; ++n)
        mDriver.Click(static_cast<int>(Pin(n).mX), static_cast<int>(Pin(n).mY));
    EXPECT_EQ(Sounds("metalbar_click"), clicks);
    mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(PicklockTest, TwentyNinePixelsChangeNoLevelThirtyDo)
{
    struct Case
    {
        int pixels;
        bool set;
    };
    // Only whole steps count: 29 pixels make none, 30 and 59 make one, which is the height the
    // first pin needs, and a stroke downwards makes none.
    const Case cases[] = {{29, false}, {30, true}, {59, true}, {0, false}, {-40, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pixels);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "picklock"), 0);
        Tesk::SceneObject& pin = *driver.Scene(0)->FindObject("BAR1");
        int x = static_cast<int>(pin.mX);
        int y = static_cast<int>(pin.mY);
        driver.MouseDown(x, y);
        driver.MouseMove(x, y - c.pixels);
        driver.MouseUp(x, y - c.pixels);
        EXPECT_EQ(driver.Host().CallsStartingWith("sound metalbar_fall").size(), c.set ? 0u : 1u);
        // The second pin is current only after a right height.
        Tesk::SceneObject& second = *driver.Scene(0)->FindObject("BAR2");
        driver.MouseDown(static_cast<int>(second.mX), static_cast<int>(second.mY));
        driver.MouseUp(static_cast<int>(second.mX), static_cast<int>(second.mY));
        EXPECT_EQ(driver.Host().CallsStartingWith("sound metalbar_fall").size(), 1u);
        // Two presses account for two clicks, and the first pin reaching its height for the third.
        // After a wrong height the second pin takes no press, so the single click is that of the
        // first.
        EXPECT_EQ(driver.Host().CallsStartingWith("sound metalbar_click").size(), c.set ? 3u : 1u);
    }
}

TEST_F(PicklockTest, AWrongHeightDropsEveryPinAndTheFirstIsCurrentAgain)
{
    Lift(1, 30);
    Lift(2, 90);
    // 90 pixels up from 300, so about 210; kept to show that the pin really stood higher before
    // the fall.
    const float raised = Pin(2).mY;
    Lift(3, 30);
    EXPECT_EQ(Sounds("metalbar_fall"), 1u);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Pin(n).mY, 300.0f) << n;
    EXPECT_LT(raised, 300.0f);
    // Only the first pin takes a press now.
    std::size_t clicks = Sounds("metalbar_click");
    mDriver.MouseDown(static_cast<int>(Pin(2).mX), 300);
    EXPECT_EQ(Sounds("metalbar_click"), clicks);
    mDriver.MouseDown(static_cast<int>(Pin(1).mX), 300);
    EXPECT_EQ(Sounds("metalbar_click"), clicks + 1);
}

TEST_F(PicklockTest, ThePickFollowsTheHeldPinAndTheCurrentPinIsLit)
{
    mDriver.Frame();
    Tesk::SceneObject& pick = *mDriver.Scene(0)->FindObject("picklock");
    EXPECT_NEAR(pick.mX, -43.0f, 0.01f);
    EXPECT_NEAR(pick.mY, 305.0f, 0.01f);
    EXPECT_EQ(Pin(1).mRed, 255);
    EXPECT_EQ(Pin(2).mRed, 128);
    mDriver.MouseDown(480, 300);
    for (int i = 0; i < 200; ++i)
        mDriver.Frame();
    // Centred under the pin's bottom: 480 - 150, and 300 + 60 + 8 - 95.
    EXPECT_NEAR(pick.mX, 330.0f, 0.01f);
    EXPECT_NEAR(pick.mY, 273.0f, 0.01f);
}
