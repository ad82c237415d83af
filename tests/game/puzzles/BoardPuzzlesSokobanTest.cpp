#include "CSokoban.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr int kLeft = 0;
constexpr int kUp = 1;
constexpr int kRight = 2;
constexpr int kDown = 3;

// The board's own geometry: 106 x 75 cells from (514, 120), six columns.
int SokobanAnchorX(int column, int row)
{
    return 106 * column / 2 - 106 * row / 2 + 514;
}

int SokobanAnchorY(int column, int row)
{
    return 75 * row / 2 + 75 * column / 2 + 120;
}

class SokobanTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    int mColumn = 2;
    int mRow = 4;

    void SetUp() override
    {
        mDriver.Host().SetStrings({{"SOKOBAN_FAILED", "The box is stuck."},
                                   {"SOKOBAN_PUZZLE_INSTRUCTIONS", "Push every box onto its place."},
                                   {"RESET", "RESET"}});
        ASSERT_EQ(AddFixtureScreen(mDriver, "sokoban"), 0);
        ASSERT_NE(Board(), nullptr);
        mDriver.Frame();
    }

    CSokoban* Board() { return dynamic_cast<CSokoban*>(mDriver.Puzzle(0)); }
    const SokobanCell& Cell(int column, int row) { return Board()->Cells().at(column + row * 6); }

    // Clicks the arrow on the figure's neighbour (an arrow is 30 pixels high, 30 above the
    // anchor) without waiting for the move.
    void ClickArrow(int direction)
    {
        int column = mColumn + (direction == kRight) - (direction == kLeft);
        int row = mRow + (direction == kDown) - (direction == kUp);
        mDriver.Click(SokobanAnchorX(column, row), SokobanAnchorY(column, row) - 45);
        mColumn = column;
        mRow = row;
    }

    // One arrow click and the third of a second the move takes.
    void Move(int direction)
    {
        ClickArrow(direction);
        for (int i = 0; i < 34; ++i)
            mDriver.Frame();
    }

    int BoxesOnBoard()
    {
        int boxes = 0;
        for (const SokobanCell& cell : Board()->Cells())
            boxes += cell.box[0] + cell.box[1] + cell.box[2] + cell.box[3];
        return boxes;
    }

    void ExpectStartLayout()
    {
        EXPECT_EQ(Board()->FigureCell(), CSokoban::kStartCell);
        for (int n = 1; n <= 4; ++n)
        {
            EXPECT_EQ(Cell(n, 2).box[n - 1], 1) << n;
            EXPECT_EQ(Cell(n, 1).place[n - 1], 1) << n;
        }
        EXPECT_EQ(BoxesOnBoard(), 4);
    }

    long SoundCount(const char* name)
    {
        auto sounds = mDriver.Host().CallsStartingWith(std::string("sound ") + name);
        return std::count(sounds.begin(), sounds.end(), std::string("sound ") + name);
    }
};

} // namespace

TEST_F(SokobanTest, TheBoardIsReadFromTheMapPictures)
{
    ExpectStartLayout();
    EXPECT_EQ(Cell(5, 5).obstacle[0], 1);
    EXPECT_EQ(Cell(1, 0).obstacle[1], 1);
    EXPECT_EQ(Cell(0, 5).obstacle[2], 1);
    EXPECT_EQ(Cell(5, 0).obstacle[3], 1);
    EXPECT_EQ(Cell(5, 0).blocked, 1);
    EXPECT_EQ(Cell(4, 4).blocked, 0);
    // Arrows on the four free neighbours of the start.
    EXPECT_EQ(Cell(1, 4).move, kLeft);
    EXPECT_EQ(Cell(2, 3).move, kUp);
    EXPECT_EQ(Cell(3, 4).move, kRight);
    EXPECT_EQ(Cell(2, 5).move, kDown);
    EXPECT_EQ(std::count_if(Board()->Cells().begin(), Board()->Cells().end(),
                            [](const SokobanCell& c) { return c.move >= 0; }),
              4);
}

TEST_F(SokobanTest, ScriptedArrowClicksSolveTheBoard)
{
    const int path[] = {kUp, kUp, kDown, kRight, kUp, kDown, kRight, kUp, kDown, kLeft, kLeft, kLeft};
    for (int direction : path)
        Move(direction);
    EXPECT_EQ(SoundCount("FOUND"), 3);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    EXPECT_TRUE(Board()->CanSkip());
    Move(kUp);
    EXPECT_EQ(SoundCount("FOUND"), 4);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_sokoban"});
    // The last "FOUND" comes before the report.
    EXPECT_EQ(mDriver.Host().mCalls.back(), "SOLVED@puzzle_sokoban");
    EXPECT_TRUE(mDriver.Host().CallsStartingWith("dialog").empty());
    EXPECT_FALSE(Board()->CanSkip());
    EXPECT_EQ(Board()->GetInstructions(), "");
    EXPECT_EQ(Board()->GetInstructionsOffset(), 0);

    // Solved: no arrows, clicks and frames change nothing more.
    for (const SokobanCell& cell : Board()->Cells())
        EXPECT_EQ(cell.move, -1);
    ClickArrow(kDown);
    for (int i = 0; i < 40; ++i)
        mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(SokobanTest, PushesPlayTheirSoundsAndMoveTheBoxAfterAThirdOfASecond)
{
    Move(kUp);
    Move(kUp);
    // The first push: the box is on its place, the figure where the box was.
    EXPECT_EQ(Cell(2, 1).box[1], 1);
    EXPECT_EQ(Cell(2, 2).box[1], 0);
    EXPECT_EQ(Board()->FigureCell(), 2 + 2 * 6);
    auto sounds = mDriver.Host().CallsStartingWith("sound ");
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound WW", "sound SLIDE", "sound WW", "sound FOUND"}));
}

TEST_F(SokobanTest, ClicksDuringAMoveHitNothing)
{
    ClickArrow(kUp);
    mDriver.Frame();
    for (const SokobanCell& cell : Board()->Cells())
        EXPECT_EQ(cell.move, -1);
    mDriver.Click(SokobanAnchorX(2, 2), SokobanAnchorY(2, 2) - 45);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound ").size(), 1u);
}

TEST_F(SokobanTest, AJammedBoxShowsTheFailureAndTheBoardStartsAgainWhenItCloses)
{
    Move(kUp);
    Move(kUp);
    EXPECT_TRUE(mDriver.Host().CallsStartingWith("dialog").empty());
    // Box 2 goes past its place against the top edge, beside the chest.
    Move(kUp);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("dialog"),
              std::vector<std::string>{"dialog The box is stuck."});
    EXPECT_EQ(Cell(2, 0).box[1], 1);
    for (int i = 0; i < 20; ++i)
        mDriver.Frame();
    EXPECT_EQ(Cell(2, 0).box[1], 1);
    // A click closes the text box.
    mDriver.Click(10, 10);
    mDriver.Frame();
    ExpectStartLayout();
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(SokobanTest, ResetDuringAMoveLeavesAllFourBoxes)
{
    const int buttonX = 640;
    const int buttonY = static_cast<int>(mDriver.Host().GetPanelY()) + 45;
    Move(kUp);
    // Box 2 is on its way up when the button is released.
    ClickArrow(kUp);
    mDriver.Frame(10);
    mDriver.MouseMove(buttonX, buttonY);
    mDriver.Click(buttonX, buttonY);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound BUTTON").size(), 1u);
    mDriver.Frame();
    for (int i = 0; i < 40; ++i)
        mDriver.Frame();
    ExpectStartLayout();
    // The board plays on from the start.
    mColumn = 2;
    mRow = 4;
    Move(kUp);
    Move(kUp);
    EXPECT_EQ(Cell(2, 1).box[1], 1);
    EXPECT_EQ(BoxesOnBoard(), 4);
}

TEST_F(SokobanTest, ResetNeedsTheReleaseOverTheButton)
{
    const int buttonY = static_cast<int>(mDriver.Host().GetPanelY()) + 45;
    Move(kUp);
    Move(kRight);
    mDriver.MouseMove(640, buttonY);
    mDriver.MouseDown(640, buttonY);
    mDriver.MouseMove(300, buttonY);
    mDriver.MouseUp(300, buttonY);
    mDriver.Frame();
    EXPECT_EQ(Board()->FigureCell(), 3 + 3 * 6);
    mDriver.MouseMove(640, buttonY);
    mDriver.Click(640, buttonY);
    mDriver.Frame();
    ExpectStartLayout();
}

TEST_F(SokobanTest, SkipSolvesWithoutMovingAnything)
{
    std::vector<SokobanCell> before = Board()->Cells();
    Board()->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    EXPECT_EQ(mDriver.Host().Reports(),
              (std::vector<std::string>{"SOLVED@puzzle_sokoban", "SKIP@puzzle_sokoban"}));
    mDriver.Frame();
    ASSERT_EQ(Board()->Cells().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(std::equal(before[i].box, before[i].box + 4, Board()->Cells()[i].box)) << i;
    EXPECT_FALSE(Board()->CanSkip());
    EXPECT_EQ(Board()->GetInstructions(), "");
}

TEST_F(SokobanTest, TheBottomPanelStartsLowerOnceSolved)
{
    struct Case
    {
        int y;
        bool unsolved;
        bool solved;
    };
    const Case cases[] = {{630, false, false}, {631, true, false}, {650, true, false}, {651, true, true}};
    EXPECT_EQ(Board()->GetInstructions(), "Push every box onto its place.");
    EXPECT_EQ(Board()->GetInstructionsOffset(), -20);
    for (const Case& c : cases)
        EXPECT_EQ(Board()->IsInBottomPanel(c.y), c.unsolved) << c.y;
    Board()->Skip();
    for (const Case& c : cases)
        EXPECT_EQ(Board()->IsInBottomPanel(c.y), c.solved) << c.y;
}

TEST_F(SokobanTest, TheBoardLooksAsStored)
{
    Move(kUp);
    ClickArrow(kUp);
    mDriver.Frame(20);
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(mDriver.Pixels(), PuzzleDriver::kWidth, PuzzleDriver::kHeight,
                                               "puzzles_sokoban_push.png"));
}

TEST(SokobanMaps, AMapOfFewerThanTwentySevenCellsLeavesTheBoardInert)
{
    std::string small = PuzzleDriver::WithoutObject(PuzzleFixture("sokoban"), "MAP_BLOCK") +
                        "object MAP_BLOCK\n  pixels 13 2\n"
                        ".............\n"
                        ".............\n";
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(small, error), 0) << error;
    driver.RunPuzzleStep(0, "sokoban");
    for (int i = 0; i < 3; ++i)
    {
        driver.Frame();
        driver.Click(SokobanAnchorX(2, 1), SokobanAnchorY(2, 1) - 45);
    }
    auto logs = driver.Host().CallsStartingWith("log ");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("MAP_BLOCK"), std::string::npos) << logs[0];
    EXPECT_TRUE(dynamic_cast<CSokoban*>(driver.Puzzle(0))->Cells().empty());
    EXPECT_TRUE(driver.Host().CallsStartingWith("sound").empty());
}

TEST(SokobanMaps, PlacingTheFigureOffTheBoardChangesNothing)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "sokoban"), 0);
    driver.Frame();
    auto* board = dynamic_cast<CSokoban*>(driver.Puzzle(0));
    for (int cell : {-1, 36, 1000})
    {
        EXPECT_EQ(board->PlaceFigure(cell), 0) << cell;
        EXPECT_EQ(board->FigureCell(), CSokoban::kStartCell);
    }
    EXPECT_EQ(board->PlaceFigure(35), 2);
}
