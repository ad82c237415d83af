#include "CSokoban.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kMoveLeft = 0;
constexpr int kMoveUp = 1;
constexpr int kMoveRight = 2;
constexpr int kMoveDown = 3;

using Cells = std::set<std::pair<int, int>>;

// A 6 x 6 map picture with the given (column, row) cells set.
std::string Map(const std::string& name, const Cells& cells)
{
    std::string text = "object " + name + "\n  at 40 40\n  pixels 6 6\n";
    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 6; ++column)
            text += cells.count({column, row}) != 0 ? '#' : '.';
        text += '\n';
    }
    return text;
}

// The fixture's board with its maps replaced: boxes 1 to 4 on the given cells, the places along
// the bottom row, the only obstacle in the far corner. The figure starts at (2, 4).
std::string DeadBoxBoard(const std::vector<std::pair<int, int>>& boxes)
{
    const std::vector<std::pair<std::string, Cells>> maps = {
        {"MAP_BLOCK", {{5, 5}}},   {"MAP_STATUE_1", {}},      {"MAP_STATUE_2", {}},
        {"MAP_CHEST", {}},         {"MAP_BOX_1", {boxes[0]}}, {"MAP_BOX_2", {boxes[1]}},
        {"MAP_BOX_3", {boxes[2]}}, {"MAP_BOX_4", {boxes[3]}}, {"MAP_PLACE_1", {{0, 5}}},
        {"MAP_PLACE_2", {{1, 5}}}, {"MAP_PLACE_3", {{2, 5}}}, {"MAP_PLACE_4", {{3, 5}}},
    };
    std::string description = PuzzleFixture("sokoban");
    for (const auto& map : maps)
        description = PuzzleDriver::WithoutObject(description, map.first);
    for (const auto& [name, cells] : maps)
        description += Map(name, cells);
    return description;
}

class SokobanDeadBoxTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    int mColumn = 2;
    int mRow = 4;

    void Start(const std::vector<std::pair<int, int>>& boxes)
    {
        mDriver.Host().SetStrings({{"SOKOBAN_FAILED", "The box is stuck."}});
        std::string error;
        ASSERT_EQ(mDriver.AddScreen(DeadBoxBoard(boxes), error), 0) << error;
        ASSERT_TRUE(mDriver.RunPuzzleStep(0, "sokoban"));
        mDriver.Frame();
    }

    const SokobanCell& Cell(int column, int row)
    {
        return dynamic_cast<CSokoban*>(mDriver.Puzzle(0))
            ->Cells()
            .at(static_cast<std::size_t>(column + row * 6));
    }

    // One arrow click on the figure's neighbour and the third of a second the move takes; the
    // arrow stands 30 pixels high, 30 above the cell's anchor.
    void Move(int direction)
    {
        mColumn += (direction == kMoveRight) - (direction == kMoveLeft);
        mRow += (direction == kMoveDown) - (direction == kMoveUp);
        const int x = 106 * mColumn / 2 - 106 * mRow / 2 + 514;
        const int y = 75 * mRow / 2 + 75 * mColumn / 2 + 120;
        mDriver.Click(x, y - 45);
        for (int i = 0; i < 34; ++i)
            mDriver.Frame();
    }

    std::size_t Failures() { return mDriver.Host().CallsStartingWith("dialog").size(); }
};

} // namespace

TEST_F(SokobanDeadBoxTest, TwoBoxesSideBySideAlongAWallAreNoFailureButABoxBetweenTwoSuchIs)
{
    // Box 1 against the top edge, boxes 2 and 3 one row below it, box 4 clear of everything.
    Start({{2, 0}, {3, 1}, {4, 1}, {0, 3}});
    ASSERT_EQ(Cell(3, 1).box[1], 1);
    for (int direction : {kMoveRight, kMoveUp, kMoveUp, kMoveUp})
        Move(direction);
    // Boxes 1 and 2 side by side against the top edge: neither can be pushed, but each has only
    // one box beside it.
    ASSERT_EQ(Cell(3, 0).box[1], 1);
    EXPECT_EQ(Failures(), 0u);

    for (int direction : {kMoveDown, kMoveRight, kMoveUp})
        Move(direction);
    // Box 3 joins the row: box 2 now stands between two boxes that cannot be pushed.
    ASSERT_EQ(Cell(4, 0).box[2], 1);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("dialog"),
              std::vector<std::string>{"dialog The box is stuck."});
}

TEST_F(SokobanDeadBoxTest, AStuckBoxIsNoFailureWhileABoxBesideItCanStillBePushed)
{
    // Box 3 pushed up into the corner that boxes 1 and 2 make in the open: it can move no way,
    // and it has two boxes beside it, but box 1 can still be pushed up or down.
    Start({{1, 2}, {2, 1}, {2, 3}, {0, 3}});
    Move(kMoveUp);
    ASSERT_EQ(Cell(2, 2).box[2], 1);
    EXPECT_EQ(Failures(), 0u);
}
