#include "CMaze.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

constexpr int kColumns = 20;

int Cell(int column, int row)
{
    return column + row * kColumns;
}

// The maze's own geometry: 45 x 35 cells from (504, 60); a click aims at 35 pixels above an anchor.
int AnchorX(int column, int row)
{
    return 45 * column / 2 - 45 * row / 2 + 504;
}

int AnchorY(int column, int row)
{
    return 35 * column / 2 + 35 * row / 2 + 60;
}

int AimX(int column, int row)
{
    return AnchorX(column, row);
}

int AimY(int column, int row)
{
    return AnchorY(column, row) - 35;
}

const std::uint32_t kGround = 0xFF2E3A26u;

// A screen point where the panel object's picture is opaque, away from the panel's corner squares
// (which take every press); (-1, -1) when there is none.
std::pair<int, int> OpaquePointOffTheCorners(Tesk::SceneObject& object)
{
    Tesk::KivFile& panel = *object.mScene;
    for (int y = 0; y < 800; y += 2)
        for (int x = 0; x < 1280; x += 2)
            if (!(y > 800 - 128 && (x < 128 || x > 1280 - 128)) &&
                object.SamplePixel(x - panel.mOriginX, y - panel.mOriginY, panel.mSheet.get(), &panel,
                                   false) > 0)
                return {x, y};
    return {-1, -1};
}

class MazeTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        mDriver.Host().SetStrings({{"MAZE_PUZZLE_INSTRUCTIONS", "Find the way out."}});
        ASSERT_EQ(AddFixtureScreen(mDriver, "maze"), 0);
        ASSERT_NE(Maze(), nullptr);
        mDriver.Frame();
    }

    CMaze* Maze() { return dynamic_cast<CMaze*>(mDriver.Puzzle(0)); }

    // Frames until the figure stands on the cell; false when it does not get there in time.
    bool WalkUntil(int cell, int frames = 2000)
    {
        for (int i = 0; i < frames; ++i)
        {
            mDriver.Frame();
            if (Maze()->FigureCell() == cell && Maze()->Cells()[static_cast<std::size_t>(cell)].figure &&
                StepsDone())
                return true;
        }
        return false;
    }

    // No cell but the figure's own carries the figure.
    bool StepsDone()
    {
        int standing = 0;
        for (const MazeCell& cell : Maze()->Cells())
            standing += cell.figure;
        return standing == 1;
    }

    void ClickAndSettle(int x, int y)
    {
        mDriver.Click(x, y);
        for (int i = 0; i < 40; ++i)
            mDriver.Frame();
    }
};

} // namespace

TEST_F(MazeTest, AHeldButtonWalksTheFigureFromTheStartToTheGoal)
{
    EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell);
    const int waypoints[][2] = {{15, 10}, {5, 10}, {5, 2}, {14, 2}, {14, 0}};
    mDriver.MouseMove(AimX(15, 10), AimY(15, 10));
    mDriver.MouseDown(AimX(15, 10), AimY(15, 10));
    for (const auto& waypoint : waypoints)
    {
        mDriver.MouseMove(AimX(waypoint[0], waypoint[1]), AimY(waypoint[0], waypoint[1]));
        ASSERT_TRUE(WalkUntil(Cell(waypoint[0], waypoint[1]))) << waypoint[0] << ", " << waypoint[1];
    }
    mDriver.MouseUp(AimX(14, 0), AimY(14, 0));
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_maze"});
    // "WG" starts a press, not its repeats.
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound"), std::vector<std::string>{"sound WG"});
    // The smoke cleared where the figure went and not far off it.
    EXPECT_EQ(Maze()->Cells()[Cell(5, 10)].fog, 0.0f);
    EXPECT_EQ(Maze()->Cells()[Cell(0, 18)].fog, 1.0f);
}

TEST_F(MazeTest, EveryArrivalOnTheGoalReports)
{
    mDriver.MouseDown(AimX(15, 10), AimY(15, 10));
    const int waypoints[][2] = {{15, 10}, {5, 10}, {5, 2}, {14, 2}, {14, 0}, {14, 1}, {14, 0}};
    for (const auto& waypoint : waypoints)
    {
        mDriver.MouseMove(AimX(waypoint[0], waypoint[1]), AimY(waypoint[0], waypoint[1]));
        ASSERT_TRUE(WalkUntil(Cell(waypoint[0], waypoint[1])));
    }
    EXPECT_EQ(mDriver.Host().Reports(),
              (std::vector<std::string>{"SOLVED@puzzle_maze", "SOLVED@puzzle_maze"}));
}

TEST_F(MazeTest, AClickBetweenTwoCellsPicksTheOneFirstInIndexOrder)
{
    // (15, 17) above the start and (16, 18) to its right aim 18 pixels from (459, 602) each.
    ASSERT_EQ(AimX(15, 17), 459);
    ASSERT_EQ(AimY(15, 17), 584);
    ASSERT_EQ(AimX(16, 18), 459);
    ASSERT_EQ(AimY(16, 18), 620);
    ClickAndSettle(459, 602);
    EXPECT_EQ(Maze()->FigureCell(), Cell(15, 17));

    // One pixel nearer the other picks it.
    TeskTest::TempDir dir;
    PuzzleDriver other(dir.Path());
    ASSERT_EQ(AddFixtureScreen(other, "maze"), 0);
    other.Frame();
    other.Click(459, 603);
    for (int i = 0; i < 40; ++i)
        other.Frame();
    EXPECT_EQ(dynamic_cast<CMaze*>(other.Puzzle(0))->FigureCell(), Cell(16, 18));
}

TEST_F(MazeTest, NoStepTowardAWallOrAFarPoint)
{
    // (14, 18) is a bush, and (900, 100) is far from every cell.
    ClickAndSettle(AimX(14, 18), AimY(14, 18));
    ClickAndSettle(900, 100);
    EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell);
    EXPECT_TRUE(mDriver.Host().CallsStartingWith("sound").empty());
    // A click on the figure's own cell goes on the way it faces: up at the start.
    ClickAndSettle(AimX(15, 18), AimY(15, 18));
    EXPECT_EQ(Maze()->FigureCell(), Cell(15, 17));
}

TEST_F(MazeTest, AHeldButtonKeepsTryingTowardTheLastPointer)
{
    // Held toward the bush: nothing, until the pointer moves up the corridor.
    mDriver.MouseDown(AimX(14, 18), AimY(14, 18));
    for (int i = 0; i < 50; ++i)
        mDriver.Frame();
    EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell);
    mDriver.MouseMove(AimX(15, 12), AimY(15, 12));
    EXPECT_TRUE(WalkUntil(Cell(15, 12)));
    mDriver.MouseUp(AimX(15, 12), AimY(15, 12));
}

TEST_F(MazeTest, ClicksOnTheBottomPanelAreIgnoredAndDoNotHold)
{
    mDriver.MouseDown(AimX(15, 17), 640);
    mDriver.MouseMove(AimX(15, 17), AimY(15, 17));
    for (int i = 0; i < 100; ++i)
        mDriver.Frame();
    EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell);
    EXPECT_TRUE(Maze()->IsInBottomPanel(631));
    EXPECT_FALSE(Maze()->IsInBottomPanel(630));
    EXPECT_TRUE(Maze()->CanSkip());
    EXPECT_EQ(Maze()->GetInstructions(), "Find the way out.");
    EXPECT_EQ(Maze()->GetInstructionsOffset(), -20);
}

TEST_F(MazeTest, PressesOnTheGuideButtonAndTheOpenTaskNoteAreTheHudsAndDoNotHold)
{
    Tesk::ScreenSelect& screens = mDriver.Host().Screens();
    ASSERT_TRUE(screens.mGuide != nullptr && screens.mTasks != nullptr);
    // The game's panel lays out its note, its pages open.
    screens.mTasks->mSparklePhase = 1;
    Tesk::MemoryImage hud;
    hud.Create(1280, 800);
    Tesk::Graphics g(&hud);
    screens.DrawHud(&g);
    for (Tesk::SceneObject* button : {screens.mGuide, screens.mTasks})
    {
        const auto [x, y] = OpaquePointOffTheCorners(*button);
        ASSERT_GE(x, 0);
        mDriver.MouseDown(x, y);
        mDriver.MouseMove(AimX(15, 17), AimY(15, 17));
        for (int i = 0; i < 100; ++i)
            mDriver.Frame();
        mDriver.MouseUp(AimX(15, 17), AimY(15, 17));
        EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell) << x << ", " << y;
    }
}

TEST_F(MazeTest, ResetPutsTheFigureBackAndCancelsAStep)
{
    const int buttonY = static_cast<int>(mDriver.Host().GetPanelY()) + 45;
    ClickAndSettle(AimX(15, 17), AimY(15, 17));
    ClickAndSettle(AimX(15, 16), AimY(15, 16));
    ASSERT_EQ(Maze()->FigureCell(), Cell(15, 16));
    // The next step is under way when the button is released over it.
    mDriver.Click(AimX(15, 15), AimY(15, 15));
    mDriver.Frame(10);
    mDriver.MouseMove(640, buttonY);
    mDriver.Click(640, buttonY);
    for (int i = 0; i < 40; ++i)
        mDriver.Frame();
    EXPECT_EQ(Maze()->FigureCell(), CMaze::kStartCell);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound BUTTON").size(), 1u);
}

TEST_F(MazeTest, SmokeIsDrawnOnlyIn3D)
{
    // Cell (10, 10) lies far from the figure; its puff is centred 82 pixels above its anchor.
    const int x = AnchorX(10, 10);
    const int y = AnchorY(10, 10) - 82;
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(x, y), kGround));
    mDriver.Host().Set3D(true);
    mDriver.Frame();
    EXPECT_FALSE(ColourNear(mDriver.PixelAt(x, y), kGround));
    EXPECT_GT(mDriver.PixelAt(x, y) & 0xFF, kGround & 0xFF);
}

TEST_F(MazeTest, ThreeDDrawingIntoAPlainPictureShowsOnlyEveryFourthPuff)
{
    mDriver.Host().Set3D(true);
    Tesk::MemoryImage picture;
    picture.Create(PuzzleDriver::kWidth, PuzzleDriver::kHeight);
    Tesk::Graphics plain(&picture);
    std::fill(picture.GetBits(), picture.GetBits() + PuzzleDriver::kWidth * PuzzleDriver::kHeight,
              0xFF000000u);
    picture.NotifyBitsChanged();
    Maze()->Draw(&plain);
    auto at = [&picture](int px, int py) { return picture.GetBits()[py * PuzzleDriver::kWidth + px]; };
    // Only the puffs of cells whose column and row are 3 modulo 4 are drawn (a plain picture
    // draws them unscaled): that of (11, 11) is, that of (10, 10) is not.
    EXPECT_FALSE(ColourNear(at(AnchorX(11, 11), AnchorY(11, 11) - 82), kGround));
    EXPECT_TRUE(ColourNear(at(AnchorX(10, 10), AnchorY(10, 10) - 82), kGround));
    // Nor that of (0, 18).
    EXPECT_TRUE(ColourNear(at(AnchorX(0, 18), AnchorY(0, 18) - 82), kGround));
}

TEST_F(MazeTest, TheCallersClipComesBackSoTheHudDraws)
{
    Tesk::Graphics g(&mDriver.Picture());
    const Tesk::Rect whole = g.mClipRect;
    ASSERT_EQ(whole.mWidth, PuzzleDriver::kWidth);
    Maze()->Draw(&g);
    EXPECT_EQ(g.mClipRect.mX, whole.mX);
    EXPECT_EQ(g.mClipRect.mY, whole.mY);
    EXPECT_EQ(g.mClipRect.mWidth, whole.mWidth);
    EXPECT_EQ(g.mClipRect.mHeight, whole.mHeight);
    g.SetColor(Tesk::Color(255, 0, 0, 255));
    g.FillRect(1190, 700, 20, 20);
    EXPECT_EQ(mDriver.PixelAt(1200, 710), 0xFFFF0000u);
}

TEST(MazeMaps, AMapOfFewerThan376CellsLeavesTheMazeInert)
{
    std::string small =
        PuzzleDriver::WithoutObject(PuzzleFixture("maze"), "MAP") + "object MAP\n  pixels 25 15\n";
    for (int row = 0; row < 15; ++row)
        small += std::string(25, '.') + "\n";
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(small, error), 0) << error;
    driver.RunPuzzleStep(0, "maze");
    for (int i = 0; i < 3; ++i)
    {
        driver.Frame();
        driver.Click(AimX(15, 17), AimY(15, 17));
    }
    auto logs = driver.Host().CallsStartingWith("log ");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("MAP"), std::string::npos) << logs[0];
    EXPECT_TRUE(dynamic_cast<CMaze*>(driver.Puzzle(0))->Cells().empty());
    EXPECT_TRUE(driver.Host().CallsStartingWith("sound").empty());
}
