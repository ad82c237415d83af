#include "CEventListener.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

struct BoardFixture
{
    const char* puzzle;
    // The objects of the fixture the puzzle does without: scenery, the arrow back, blocks other
    // than the key, and the optional hole under the bullet.
    std::vector<std::string> optional;
};

} // namespace

TEST(BoardPuzzleScenes, EachNamedObjectMissingLeavesTheBoardInertWithOneLineNamingIt)
{
    const BoardFixture fixtures[] = {
        {"sokoban", {"STATIC_FLOOR", "BACK"}},
        {"maze", {"STATIC_GROUND", "BACK"}},
        {"lock1", {"STATIC_PLATE", "BULLET_HOLE"}},
        {"lock2", {"STATIC_PLATE", "BULLET_HOLE"}},
        {"barndoor", {"STATIC_BOARD", "BLOCK_2", "BLOCK_3", "BACK"}},
        {"bricks", {"STATIC_BOARD", "STATIC_GAP", "BLOCK_2", "BLOCK_3", "BLOCK_4", "BLOCK_5"}},
    };
    for (const BoardFixture& fixture : fixtures)
    {
        std::string text = PuzzleFixture(fixture.puzzle);
        for (const std::string& removed : PuzzleDriver::ObjectNames(text))
        {
            SCOPED_TRACE(std::string(fixture.puzzle) + " without " + removed);
            bool optional = std::find(fixture.optional.begin(), fixture.optional.end(), removed) !=
                            fixture.optional.end();
            TeskTest::TempDir dir;
            PuzzleDriver driver(dir.Path());
            std::string error;
            ASSERT_EQ(driver.AddScreen(PuzzleDriver::WithoutObject(text, removed), error), 0) << error;
            driver.RunPuzzleStep(0, fixture.puzzle);
            ASSERT_NE(driver.Puzzle(0), nullptr);
            // A press, a stroke and a release over the middle of the board, the button and the
            // bottom panel, with frames between.
            for (int y : {230, 400, 780})
            {
                driver.Frame();
                driver.Drag(320, y, 400, y - 60, 4);
                driver.Frame(40);
            }
            auto logs = driver.Host().CallsStartingWith("log ");
            if (optional)
            {
                EXPECT_TRUE(logs.empty());
                continue;
            }
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find("\"" + removed + "\""), std::string::npos) << logs[0];
            EXPECT_TRUE(driver.Host().Reports().empty());
            EXPECT_TRUE(driver.Host().CallsStartingWith("sound").empty());
            EXPECT_TRUE(driver.Host().CallsStartingWith("dialog").empty());
        }
    }
}
