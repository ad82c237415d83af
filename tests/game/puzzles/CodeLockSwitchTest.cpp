/*
 * Clicks tiles on the switch board, where a click flips the target of the tile and of its direct
 * neighbours, and the faces then turn towards their targets over the following frames. The board
 * is solved when all faces have settled on 1. Tests can read targets straight after a click but
 * must run frames before they look at faces or reports. The fixture sets the flag without which
 * clicks only show a clue.
 */
#include "CSwitch.h"
#include "CodeLockSupport.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Tile(int tile)
{
    // Tiles count from 0 and objects from 1: tile 0 is "1_1", tile 11 is "12_1".
    return std::to_string(tile + 1) + "_1";
}

class SwitchTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"switch"};

    void SetUp() override
    {
        mRig.driver.Host().SetFlag("MIRRORSIGNS");
        mRig.driver.Host().SetString("MIRRORSIGNS_INSTRUCTIONS", "Turn every sign right.");
        mRig.driver.Host().SetString("MIRRORSIGNS_CLUE", "Strange signs.");
    }
    CSwitch& Board() { return mRig.As<CSwitch>(); }
    // Clicks a tile and returns, in rising order, the tiles whose target changed. No frame is run,
    // since targets flip at the click.
    std::vector<int> Toggled(int tile)
    {
        std::array<float, CSwitch::kTiles> before{};
        for (int i = 0; i < CSwitch::kTiles; ++i)
            before[static_cast<std::size_t>(i)] = Board().Target(i);
        mRig.Click(Tile(tile).c_str());
        std::vector<int> changed;
        for (int i = 0; i < CSwitch::kTiles; ++i)
            if (Board().Target(i) != before[static_cast<std::size_t>(i)])
                changed.push_back(i);
        return changed;
    }
};

} // namespace

TEST_F(SwitchTest, StartsWithThreeTilesTurnedAndTheirObjectsSetUp)
{
    for (int tile = 0; tile < CSwitch::kTiles; ++tile)
    {
        // These three are exactly the group that tile 0 toggles, so one click there solves the
        // board.
        bool turned = tile == 0 || tile == 1 || tile == 4;
        EXPECT_EQ(Board().Face(tile), turned ? 0.0f : 1.0f) << tile;
        EXPECT_EQ(Board().Target(tile), Board().Face(tile)) << tile;
        std::string number = std::to_string(tile + 1);
        EXPECT_EQ(mRig.Object((number + "_1").c_str()).mInvisible, 1);
        EXPECT_EQ(mRig.Object((number + "_2").c_str()).mHidden, 1);
        EXPECT_EQ(mRig.Object((number + "_3").c_str()).mHidden, 1);
    }
    EXPECT_TRUE(Board().CanSkip());
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "Turn every sign right.");
}

TEST_F(SwitchTest, CornerEdgeAndInnerTilesToggleThreeFourAndFive)
{
    struct Case
    {
        int tile;
        std::vector<int> toggled;
    };
    // The board has three rows of four. Tile 5 takes 1 above, 9 below, 4 and 6 beside it; tile 3
    // takes 2 and 7 but not 4, as rows do not wrap.
    const Case cases[] = {{0, {0, 1, 4}},       {3, {2, 3, 7}},       {8, {4, 8, 9}},     {11, {7, 10, 11}},
                          {1, {0, 1, 2, 5}},    {4, {0, 4, 5, 8}},    {7, {3, 6, 7, 11}}, {9, {5, 8, 9, 10}},
                          {5, {1, 4, 5, 6, 9}}, {6, {2, 5, 6, 7, 10}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Toggled(c.tile), c.toggled) << "tile " << c.tile;
        // A second click restores the board.
        Toggled(c.tile);
    }
    // No frame has run, so the faces still show the start, and equal targets mean that each pair
    // of clicks cancelled out.
    for (int tile = 0; tile < CSwitch::kTiles; ++tile)
        EXPECT_EQ(Board().Target(tile), Board().Face(tile)) << tile;
    mRig.Run(100);
    EXPECT_TRUE(mRig.Reports().empty());
    // Ten cases of two clicks each.
    EXPECT_EQ(mRig.Calls("sound ").size(), 20u);
}

TEST_F(SwitchTest, ClickOnTileZeroSolvesOnceTheTurnsEnd)
{
    mRig.Click(Tile(0).c_str());
    // A third of a second per turn: 34 updates of a hundredth.
    mRig.Run(33);
    EXPECT_TRUE(mRig.Reports().empty());
    // After 33 frames the face stands at about 0.33 x 3 = 0.99, just short of settled.
    EXPECT_GT(Board().Face(0), 0.9f);
    EXPECT_LT(Board().Face(0), 1.0f);
    // Clicks during a turn still toggle; the test waits for every tile to settle.
    mRig.Run(2);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_switch"});
    EXPECT_TRUE(Board().IsSolved());
    EXPECT_FALSE(Board().CanSkip());
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "");
    // A solved board takes no more clicks, so the target stays at 1.
    mRig.Click(Tile(5).c_str());
    EXPECT_EQ(Board().Target(5), 1.0f);
}

TEST_F(SwitchTest, ClicksDuringATurnStillToggleAndTheTestWaits)
{
    mRig.Click(Tile(0).c_str());
    mRig.Run(20);
    // Turns tiles 7, 10 and 11 away. 20 frames later tile 0's group has had 40 and is done, while
    // these are still on the way.
    mRig.Click(Tile(11).c_str());
    mRig.Run(20);
    // Tile 0's group has settled, tile 11's has not: no report yet.
    EXPECT_EQ(Board().Face(0), 1.0f);
    EXPECT_TRUE(mRig.Reports().empty());
    // The second click sends the three back, and the report comes once they have settled.
    mRig.Click(Tile(11).c_str());
    mRig.Run(60);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_switch"});
}

TEST_F(SwitchTest, SkipReportsFromTheCallerThenOnceMoreWhenSettled)
{
    mRig.driver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mRig.driver.PressHint(), 2);
    // Both reports are there before any frame has run, while the tiles have yet to turn.
    EXPECT_EQ(mRig.Reports(), (std::vector<std::string>{"SOLVED@puzzle_switch", "SKIP@puzzle_switch"}));
    EXPECT_EQ(mRig.Calls("sound ").front(), "sound TILE_BTN");
    // 40 frames outlast the 34 of a turn, so the settled board reports by itself.
    mRig.Run(40);
    EXPECT_EQ(mRig.Reports(), (std::vector<std::string>{"SOLVED@puzzle_switch", "SKIP@puzzle_switch",
                                                        "SOLVED@puzzle_switch"}));
    EXPECT_TRUE(Board().IsSolved());
}

TEST_F(SwitchTest, WithoutTheSignsClicksShowTheClueAndNothingTurns)
{
    mRig.driver.Host().ClearFlags();
    EXPECT_FALSE(Board().CanSkip());
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "");
    mRig.Click(Tile(0).c_str());
    mRig.Click(Tile(6).c_str());
    mRig.Run(50);
    EXPECT_EQ(mRig.Calls("tip "), std::vector<std::string>(2, "tip Strange signs."));
    // Tile 0 keeps its turned start and tile 6 its right one, so neither click flipped a target.
    EXPECT_EQ(Board().Target(0), 0.0f);
    EXPECT_EQ(Board().Target(6), 1.0f);
    EXPECT_TRUE(mRig.Reports().empty());
    // The pointer over the board shows the magnifier.
    EXPECT_FALSE(mRig.Calls("cursor magnify").empty());
}

TEST_F(SwitchTest, SolvedTilesFallAndFadeForOneSecond)
{
    const std::uint32_t firstFace = 0xFFE0D8C0u;
    mRig.Run(1);
    EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(770, 360), firstFace));
    // Tile 0 shows its second face at the start.
    std::uint32_t second = mRig.driver.PixelAt(440, 250);
    EXPECT_TRUE(ColourNear(second, 0xFF403830u) || ColourNear(second, 0xFF383040u)) << std::hex << second;

    mRig.Click(Tile(0).c_str());
    // One frame more than a turn needs, so the board is solved and the fall is just beginning.
    mRig.Run(35);
    ASSERT_TRUE(Board().IsSolved());
    float startY = mRig.Object(Tile(6).c_str()).mY;
    mRig.Run(50);
    // Halfway through the second the tile is 200 pixels down and its alpha is near 127.5. The
    // tolerances allow for a frame more or less.
    EXPECT_NEAR(mRig.Object(Tile(6).c_str()).mY - startY, 200.0f, 5.0f);
    EXPECT_NE(mRig.Object(Tile(6).c_str()).mRotation, 0.0f);
    EXPECT_NEAR(mRig.Object(Tile(6).c_str()).mAlpha, 255.0f * 0.5f, 4.0f);
    // 110 frames since the solve are past the full second, so the tile has stopped and 20 more
    // must not move it.
    mRig.Run(60);
    float endY = mRig.Object(Tile(6).c_str()).mY;
    mRig.Run(20);
    EXPECT_EQ(mRig.Object(Tile(6).c_str()).mY, endY);
    // Gone: only the frame and the wall are left.
    EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(770, 360), 0xFF504030u));
}
