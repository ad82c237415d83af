#include "CChain.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

class ChainTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    CChain* mChain = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "chain"), 0);
        mChain = dynamic_cast<CChain*>(mDriver.Puzzle(0));
        ASSERT_NE(mChain, nullptr);
    }

    Tesk::SceneObject& Key(const char* name) { return *mDriver.Scene(0)->FindObject(name); }

    // Moves in steps of at most 10 pixels from a to b.
    void Walk(ChainPoint a, ChainPoint b)
    {
        int steps = std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 10);
        for (int i = 1; i <= steps; ++i)
            mDriver.MouseMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
    }

    // Takes the key and walks the path up to (not including) the segment of that index.
    void WalkTo(std::size_t segment)
    {
        const std::vector<ChainPoint>& v = mChain->Vertices();
        mDriver.MouseDown(v[0].x, v[0].y);
        for (std::size_t i = 0; i < segment; ++i)
            Walk(v[i], v[i + 1]);
    }

    bool AtStart()
    {
        return Key("KEY_TOP").mX == 113 && Key("KEY_TOP").mY == 36 && Key("KEY_BOTTOM").mX == 113;
    }
};

} // namespace

TEST_F(ChainTest, ThePathRunsFromTheStartToTheEndOver3596Pixels)
{
    EXPECT_EQ(mChain->TotalLength(), 3596.0f);
    ASSERT_EQ(mChain->Vertices().size(), 42u);
    EXPECT_EQ(mChain->Vertices().front().x, 113);
    EXPECT_EQ(mChain->Vertices().front().y, 36);
    // The first long run goes right, the last ends 60 pixels right of its start.
    EXPECT_EQ(mChain->Vertices()[1].x, 581);
    EXPECT_EQ(mChain->Vertices()[41].x - mChain->Vertices()[40].x, 60);
    EXPECT_TRUE(AtStart());
}

TEST_F(ChainTest, DraggedAlongTheVerticesItSolvesOnlyPast3560)
{
    mDriver.Host().SetString("CHAIN_INSTRUCTIONS", "Lead the key out");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Lead the key out");
    const std::vector<ChainPoint>& v = mChain->Vertices();
    WalkTo(40);
    // 3536 along at the last segment's start: 24 more is 3560, 25 is 3561.
    Walk(v[40], {v[40].x + 24, v[40].y});
    mDriver.Frame();
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    EXPECT_EQ(Key("KEY_TOP").mX, v[40].x + 24);
    mDriver.MouseMove(v[40].x + 25, v[40].y);
    // The report goes out with the screen's next update.
    mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_chain"});
    EXPECT_TRUE(mDriver.Host().CallsStartingWith("sound metal_click").empty());
    // Solved, the key stays where it is.
    mDriver.MouseUp(v[40].x + 25, v[40].y);
    EXPECT_EQ(Key("KEY_TOP").mX, v[40].x + 25);
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
}

TEST_F(ChainTest, ReleasedJustBeforeTheEndTheKeyGoesBack)
{
    const std::vector<ChainPoint>& v = mChain->Vertices();
    WalkTo(40);
    Walk(v[40], {v[40].x + 24, v[40].y});
    mDriver.MouseUp(v[40].x + 24, v[40].y);
    mDriver.Frame();
    EXPECT_TRUE(AtStart());
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(ChainTest, StrayingMoreThanSeventeenPixelsOrCuttingACornerDropsTheKey)
{
    struct Case
    {
        ChainPoint to;
        bool dropped;
    };
    // From (300, 36) on the first run; (560, 80) cuts the first bend, 22 pixels from any run.
    const Case cases[] = {
        {{300, 53}, false}, {{300, 54}, true}, {{300, 19}, false}, {{300, 18}, true}, {{560, 80}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.to.x) + ", " + std::to_string(c.to.y));
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "chain"), 0);
        driver.MouseDown(113, 36);
        for (int x = 123; x <= 300; x += 10)
            driver.MouseMove(x, 36);
        driver.MouseMove(300, 36);
        if (c.to.x == 560)
            for (int x = 310; x <= 560; x += 10)
                driver.MouseMove(x, 36);
        driver.MouseMove(c.to.x, c.to.y);
        Tesk::SceneObject& key = *driver.Scene(0)->FindObject("KEY_TOP");
        EXPECT_EQ(driver.Host().CallsStartingWith("sound metal_click").size(), c.dropped ? 1u : 0u);
        EXPECT_EQ(key.mX, c.dropped ? 113.0f : static_cast<float>(c.to.x));
        // A dropped key is not held: moving on does nothing.
        driver.MouseMove(200, 36);
        EXPECT_EQ(key.mX, c.dropped ? 113.0f : 200.0f);
    }
}

TEST_F(ChainTest, AJumpAlongTheChannelOfMoreThanAHundredDropsTheKey)
{
    mDriver.MouseDown(113, 36);
    mDriver.MouseMove(150, 36);
    mDriver.MouseMove(251, 36);
    EXPECT_TRUE(AtStart());
    mDriver.MouseDown(113, 36);
    mDriver.MouseMove(150, 36);
    mDriver.MouseMove(250, 36);
    EXPECT_EQ(Key("KEY_TOP").mX, 250.0f);
    // Back along the channel is allowed.
    mDriver.MouseMove(160, 36);
    EXPECT_EQ(Key("KEY_TOP").mX, 160.0f);
}

TEST_F(ChainTest, OnlyAPressWithinThirtyPixelsOfTheStartTakesTheKey)
{
    mDriver.MouseDown(143, 36);
    mDriver.MouseMove(150, 36);
    EXPECT_TRUE(AtStart());
    mDriver.MouseDown(134, 15);
    mDriver.MouseMove(150, 36);
    EXPECT_EQ(Key("KEY_TOP").mX, 150.0f);
}

TEST_F(ChainTest, TheKeyTurnsTowardsTheChannelsDirection)
{
    WalkTo(2);
    const std::vector<ChainPoint>& v = mChain->Vertices();
    Walk(v[2], {v[2].x, v[2].y + 30});
    for (int i = 0; i < 100; ++i)
        mDriver.Frame();
    EXPECT_NEAR(Key("KEY_TOP").mRotation, -90.0f, 0.01f);
    // The lower layer follows by the upper one's gap.
    EXPECT_LT(Key("KEY_BOTTOM").mRotation, -45.0f);
    // A long frame closes the gap without swinging past it.
    Walk({v[2].x, v[2].y + 30}, v[3]);
    Walk(v[3], v[4]);
    Walk(v[4], {(v[4].x + v[5].x) / 2, v[4].y});
    mDriver.Frame(300);
    EXPECT_NEAR(Key("KEY_TOP").mRotation, -180.0f, 0.001f);
}
