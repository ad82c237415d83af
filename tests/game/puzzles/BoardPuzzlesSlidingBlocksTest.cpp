/*
 * Drags blocks with simulated mouse input on the bricks and barn door boards and checks where they
 * stop, when the puzzle reports and when it stops taking input. Block positions are centres, so an
 * edge lies half a block's size away. Bricks reports once and is then finished, whereas the barn
 * door repeats its report until its bolt is made passive. Tests either call Start on the shared
 * driver or build a new driver for each case, so that one case's slides cannot disturb the next.
 */
#include "BlockFont.h"
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

class SlidingBlocksTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void Start(const char* name)
    {
        mDriver.Host().SetStrings({{"BRICKS_INSTRUCTIONS", "Let the red brick out."},
                                   {"BARN_PUZZLE_INSTRUCTIONS", "Slide the red bolt out."},
                                   {"RESET", "RESET"}});
        ASSERT_EQ(AddFixtureScreen(mDriver, name), 0);
        ASSERT_NE(mDriver.Puzzle(0), nullptr);
        mDriver.Frame();
    }

    Tesk::SceneObject* Block(const char* name) { return mDriver.Scene(0)->FindObject(name); }

    // Drags the block by its centre.
    void DragBlock(const char* name, int dx, int dy, int steps = 8)
    {
        // The drag starts at the block's present centre, so calls can follow one another without
        // tracking where the last one ended.
        auto x = static_cast<int>(Block(name)->mX);
        auto y = static_cast<int>(Block(name)->mY);
        mDriver.Drag(x, y, x + dx, y + dy, steps);
        mDriver.Frame();
    }
};

// One drag, given as an offset from the block's centre, and the centre expected afterwards.
struct Slide
{
    const char* block;
    int dx;
    int dy;
    float x;
    float y;
};

} // namespace

TEST_F(SlidingBlocksTest, BricksStopAtTheEdgesAndAtBlocksInTheirWay)
{
    struct Case
    {
        const char* what;
        std::vector<Slide> slides;
        bool solved;
    };
    // The key, BLOCK_1, is 140 wide, so BLOCK_2's left edge at 283 stops its centre at 283 - 70 =
    // 213. Once out, the key rests at 563, with its right edge at 633; BLOCK_3 gets no further
    // than 423 in the same direction.
    const Case cases[] = {
        // BLOCK_2 stands in the way at x 283.
        {"key blocked", {{"BLOCK_1", 600, 0, 213, 214}}, false},
        {"key out", {{"BLOCK_2", 0, -200, 318, 109}, {"BLOCK_1", 600, 0, 563, 214}}, true},
        {"other horizontal", {{"BLOCK_3", 600, 0, 423, 424}}, false},
        {"left edge", {{"BLOCK_3", -300, 0, 143, 424}}, false},
        // A vertical block slides past the blocks beside it, even one touching it.
        {"vertical down", {{"BLOCK_2", 0, 400, 318, 389}}, false},
        {"vertical to the bottom edge", {{"BLOCK_4", 0, 400, 458, 389}}, false},
        {"vertical ignores the drag across", {{"BLOCK_2", 300, 0, 318, 179}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "bricks"), 0);
        driver.Frame();
        for (const Slide& slide : c.slides)
        {
            Tesk::SceneObject* block = driver.Scene(0)->FindObject(slide.block);
            auto x = static_cast<int>(block->mX);
            auto y = static_cast<int>(block->mY);
            driver.Drag(x, y, x + slide.dx, y + slide.dy, 12);
            // Checked before the next frame: the drag alone must have put the block in its final
            // place.
            EXPECT_EQ(block->mX, slide.x) << slide.block;
            EXPECT_EQ(block->mY, slide.y) << slide.block;
        }
        driver.Frame();
        EXPECT_EQ(driver.Host().Reports().size(), c.solved ? 1u : 0u);
        // A solved board can no longer be skipped.
        EXPECT_EQ(driver.Puzzle(0)->CanSkip(), !c.solved);
    }
}

TEST_F(SlidingBlocksTest, ABandOverlapOfMoreThanSixPixelsBlocks)
{
    struct Case
    {
        int overlap;
        float stop;
    };
    // BLOCK_4 is lowered into the key's band (y 179 to 249) from above; the key stops at its left
    // edge, 423, or runs out to 633.
    const Case cases[] = {{0, 563}, {5, 563}, {6, 353}, {7, 353}, {40, 353}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.overlap);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "bricks"), 0);
        driver.Frame();
        // Lifts BLOCK_2 out of the way. It stops at 109, so its lower edge, 109 + 70 = 179, only
        // touches the key's band.
        driver.Drag(318, 179, 318, 100, 4);
        // BLOCK_4 reaches 70 below its centre, so its lower edge comes to 179 + overlap. For an
        // overlap of 6 the centre is 115 and the edge 185.
        driver.Scene(0)->FindObject("BLOCK_4")->mY = static_cast<float>(179 + c.overlap - 70);
        driver.Drag(143, 214, 743, 214, 12);
        EXPECT_EQ(driver.Scene(0)->FindObject("BLOCK_1")->mX, c.stop);
    }
}

TEST_F(SlidingBlocksTest, BricksReportOnceAndIgnoreInputOnceSolved)
{
    Start("bricks");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Let the red brick out.");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructionsOffset(), 0);
    DragBlock("BLOCK_2", 0, -100);
    DragBlock("BLOCK_1", 600, 0);
    // The key is out by now, so this drag must not add a second report.
    DragBlock("BLOCK_1", 40, 0);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_bricks"});
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    DragBlock("BLOCK_3", 100, 0);
    EXPECT_EQ(Block("BLOCK_3")->mX, 143);
}

TEST_F(SlidingBlocksTest, BricksSkipLeavesTheReportsToTheCaller)
{
    Start("bricks");
    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    // The skip has finished the board, so BLOCK_2 stays at its starting height and the count of
    // reports does not grow.
    DragBlock("BLOCK_2", 0, -100);
    EXPECT_EQ(Block("BLOCK_2")->mY, 179);
    EXPECT_EQ(mDriver.Host().Reports().size(), 2u);
}

TEST_F(SlidingBlocksTest, OnlyAReleaseMoreThanTwentyPixelsAwaySlides)
{
    Start("bricks");
    struct Case
    {
        int dx;
        int dy;
        bool sound;
    };
    // BLOCK_3 moves only along x; the release point counts on both axes.
    const Case cases[] = {{20, 0, false}, {21, 0, true}, {0, 20, false}, {0, -21, true}, {-20, 20, false}};
    for (const Case& c : cases)
    {
        // Drops the calls recorded so far, so that each case counts only its own slide sound.
        mDriver.Host().mCalls.clear();
        mDriver.Drag(200, 424, 200 + c.dx, 424 + c.dy, 3);
        EXPECT_EQ(mDriver.Host().CallsStartingWith("sound slide").size(), c.sound ? 1u : 0u)
            << c.dx << ", " << c.dy;
    }
}

TEST_F(SlidingBlocksTest, BlocksCarryThePieceMarkAndNothingElseDoes)
{
    Start("bricks");
    for (const auto& object : mDriver.Scene(0)->mObjects)
    {
        std::string name = mDriver.Scene(0)->GetObjectName(object.get());
        // The mark is compared for every object of the scene, so a wrongly marked background
        // object fails too.
        EXPECT_EQ(object->mPuzzlePiece, name.starts_with("BLOCK") ? 1 : 0) << name;
    }
    // A drag on the wall moves nothing.
    mDriver.Drag(600, 600, 700, 700, 4);
    EXPECT_EQ(Block("BLOCK_1")->mX, 143);
}

TEST_F(SlidingBlocksTest, BarnDoorReportsAtEveryMoveAgainstTheExitUntilTheBoltIsPassive)
{
    Start("barndoor");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Slide the red bolt out.");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructionsOffset(), -20);
    DragBlock("BLOCK_2", 0, 300);
    EXPECT_EQ(Block("BLOCK_2")->mY, 319);
    // Grabs the bolt at its centre and moves without releasing, because the reports must come
    // during the drag.
    mDriver.MouseDown(222, 190);
    for (int x = 232; x <= 632; x += 100)
        mDriver.MouseMove(x, 190);
    // The bolt follows the pointer to 232 and 332, then is held at 427, where its right edge is at
    // 497. Of the five moves, the last three push against that limit and report.
    EXPECT_EQ(Block("BLOCK_1")->mX, 427);
    // Clamped at 497 at the moves to 432, 532 and 632.
    EXPECT_EQ(mDriver.Host().Reports().size(), 3u);
    // The handler makes the bolt passive: the board rests.
    Block("BLOCK_1")->mFlags |= 0x02;
    mDriver.MouseMove(700, 190);
    mDriver.MouseUp(700, 190);
    EXPECT_EQ(mDriver.Host().Reports().size(), 3u);
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    DragBlock("BLOCK_3", -100, 0);
    EXPECT_EQ(Block("BLOCK_3")->mX, 300);
}

TEST_F(SlidingBlocksTest, BarnDoorResetReleasedOverTheButtonPutsEveryBlockHome)
{
    Start("barndoor");
    const int buttonY = static_cast<int>(mDriver.Host().GetPanelY()) + 45;
    const std::uint32_t normal = 0xFF305080u;
    const std::uint32_t highlight = 0xFF4070B0u;
    const std::uint32_t pressed = 0xFF203050u;
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(640, buttonY), normal));
    // Moves both blocks away from home, so the reset has something to undo. The bolt stops at 322,
    // short of the exit at 427, which keeps the reports empty.
    DragBlock("BLOCK_2", 0, 300);
    DragBlock("BLOCK_1", 100, 0);
    ASSERT_EQ(Block("BLOCK_1")->mX, 322);

    // Pressed, then released away from it: nothing, and the button shows unpressed again.
    mDriver.MouseMove(640, buttonY);
    // The button's look is compared only after a frame, since the picture has to be drawn again
    // first.
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(640, buttonY), highlight));
    mDriver.MouseDown(640, buttonY);
    // The sound belongs to the press, so it plays even though this press ends in no reset.
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound BUTTON").size(), 1u);
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(640, buttonY), pressed));
    mDriver.MouseMove(900, buttonY);
    mDriver.MouseUp(900, buttonY);
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(640, buttonY), normal));
    EXPECT_EQ(Block("BLOCK_1")->mX, 322);

    // The pointer goes back over the button first; this time press and release both fall on it,
    // and the blocks return to 222 and 150.
    mDriver.MouseMove(640, buttonY);
    mDriver.Click(640, buttonY);
    mDriver.Frame();
    EXPECT_EQ(Block("BLOCK_1")->mX, 222);
    EXPECT_EQ(Block("BLOCK_2")->mY, 150);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(SlidingBlocksTest, TheResetTextIsCentredOnTheButton)
{
    DrawTest::BlockFont font;
    Tesk::Font* previous = Tesk::FONT_CORVANESMALL;
    // The font is a global pointer, so the test's own font stands in for it while the board is
    // drawn.
    Tesk::FONT_CORVANESMALL = &font;
    Start("barndoor");
    mDriver.Draw();
    // Put back before the first ASSERT of this test: a failing one returns at once and would leave
    // the global pointing at a destroyed local.
    Tesk::FONT_CORVANESMALL = previous;
    ASSERT_FALSE(font.mLines.empty());
    // Start may already have drawn text, so the last recorded line is the one looked at.
    const DrawTest::BlockFont::Line& line = font.mLines.back();
    EXPECT_EQ(line.text, "RESET");
    // Five glyphs of 6 pixels centred on x 640.
    EXPECT_EQ(line.x, 625);
    EXPECT_EQ(line.colour.mRed, 255);
    EXPECT_EQ(line.colour.mBlue, 255);
}
