/*
 * Starts dragging puzzles on scenes with objects taken away. Where a puzzle looks an object up by
 * its exact name, losing it must leave a puzzle that exists but ignores input, moves nothing and
 * logs the missing name once. Where pieces are gathered by prefix, having none is valid and must
 * not be logged. The first test removes objects from the loaded scene before the puzzle step runs;
 * the second cuts them out of the scene text before it is compiled.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

// The puzzle name serves both to pick the fixture and to start the puzzle step.
struct Named
{
    const char* puzzle;
    std::vector<std::string> objects;
};

std::vector<std::string> NumberedNames(const std::string& prefix, int first, int last, int skip = -1)
{
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n)
        if (n != skip)
            names.push_back(prefix + std::to_string(n));
    return names;
}

std::vector<Named> NamedObjects()
{
    // There is no ROD_13, so 1 to 17 gives 16 rods.
    std::vector<std::string> gears = NumberedNames("ROD_", 1, 17, 13);
    for (const char* name :
         {"GEAR_RED", "GEAR_GREEN", "GEAR_BIG_1", "GEAR_BIG_2", "GEAR_BIG_3", "GEAR_SMALL_1", "GEAR_SMALL_2",
          "GEAR_SMALL_3", "GEAR_SMALL_4", "STATIC", "PANEL", "MESSAGE_PART"})
        gears.emplace_back(name);
    std::vector<std::string> scales = NumberedNames("S", 1, 5);
    for (const std::string& name : NumberedNames("T", 1, 5))
        scales.push_back(name);
    for (const char* name : {"LEFT", "RIGHT", "BAR", "SCALES_LOW", "SCALES_UP", "TARGET_MAGNET"})
        scales.emplace_back(name);
    std::vector<std::string> picklock = NumberedNames("BAR", 1, 5);
    picklock.emplace_back("picklock");
    return {{"PictureTurn", {"PIC_2"}},
            {"gears", gears},
            {"beetle", {"FINAL"}},
            {"scales", scales},
            {"chain", {"KEY_TOP", "KEY_BOTTOM"}},
            {"picklock", picklock},
            {"telescope", {"WALL", "UU", "DU", "RU", "LU"}}};
}

} // namespace

TEST(DraggingMalformedScenes, EachNamedObjectMissingMakesAnInertPuzzleThatSaysWhich)
{
    for (const Named& named : NamedObjects())
    {
        // Compiled once; each screen after loads it again and loses one object.
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        std::string error;
        ASSERT_EQ(driver.AddScreen(PuzzleFixture(named.puzzle), error), 0) << error;
        const std::string sceneName = driver.Scene(0)->mName;
        // With the texts in place, an empty GetInstructions further down comes from the inert
        // puzzle and not from a missing string.
        for (const char* id : {"GEARS_PUZZLE_INSTRUCTIONS", "BEETLE_PUZZLE_INSTRUCTIONS",
                               "SCALES_INSTRUCTIONS", "CHAIN_INSTRUCTIONS", "PICKLOCK_INSTRUCTIONS"})
            driver.Host().SetString(id, "instructions");
        for (const std::string& missing : named.objects)
        {
            SCOPED_TRACE(std::string(named.puzzle) + " without " + missing);
            int screen = driver.LoadScreen(sceneName);
            ASSERT_GE(screen, 0);
            auto& objects = driver.Scene(screen)->mObjects;
            std::size_t before = objects.size();
            // This edits the scene's own list through the reference, and has to happen before the
            // puzzle step so that the puzzle starts without the object.
            std::erase_if(objects, [&](const auto& object) {
                return driver.Scene(screen)->GetObjectName(object.get()) == missing;
            });
            // Catches a name in the table that the fixture doesn't have; the case would otherwise
            // run on a complete scene.
            ASSERT_LT(objects.size(), before);
            driver.EnterScreen(screen);
            // The host is shared by all screens of this driver, so calls from earlier cases must
            // go before the single log entry is counted.
            driver.Host().mCalls.clear();
            driver.RunPuzzleStep(screen, named.puzzle);
            ASSERT_NE(driver.Puzzle(screen), nullptr);
            std::vector<float> xs;
            for (const auto& object : objects)
                xs.push_back(object->mX);
            for (int i = 0; i < 16; ++i)
            {
                // Spreads the presses over the screen, x from 100 to 999 and y from 40 to 739. For
                // i = 10, 970 % 900 is 70, so x is 170. Every third press passes -1 instead of 1.
                int x = 100 + 97 * i % 900;
                int y = 40 + 53 * i % 700;
                driver.MouseDown(x, y, i % 3 == 0 ? -1 : 1);
                driver.MouseMove(x + 31, y - 29);
                driver.MouseUp(x + 31, y - 29);
                driver.Update(10);
            }
            driver.Draw();
            // Raised from its starting value so that a lack of charge can't explain the 0 from
            // PressHint.
            driver.Puzzle(screen)->mSkipCharge = 1.0f;
            EXPECT_EQ(driver.PressHint(), 0);
            EXPECT_FALSE(driver.Puzzle(screen)->CanSkip());
            EXPECT_EQ(driver.Puzzle(screen)->GetInstructions(), "");
            std::vector<std::string> logs = driver.Host().CallsStartingWith("log ");
            ASSERT_EQ(logs.size(), 1u);
            // The quotes make the match exact: without them a log about ROD_17 would also pass for
            // ROD_1.
            EXPECT_NE(logs[0].find("\"" + missing + "\""), std::string::npos) << logs[0];
            EXPECT_TRUE(driver.Host().Reports().empty());
            EXPECT_TRUE(driver.Host().CallsStartingWith("sound ").empty());
            // Nothing of the scene was moved.
            std::size_t i = 0;
            // Positions were taken after the puzzle step, so this covers what the input, updates
            // and drawing did.
            for (const auto& object : objects)
                EXPECT_EQ(object->mX, xs[i++]);
        }
    }
}

TEST(DraggingMalformedScenes, PiecesFoundByPrefixMayBeFewerOrNone)
{
    for (const char* puzzle : {"ring", "diskjigsaw", "PictureTurn"})
    {
        SCOPED_TRACE(puzzle);
        std::string text = PuzzleFixture(puzzle);
        // PIC_2 stays because PictureTurn looks it up by name; objects whose names begin with
        // STATIC stay as well. All others are cut.
        for (const std::string& name : PuzzleDriver::ObjectNames(text))
            if (name != "PIC_2" && name.rfind("STATIC", 0) != 0)
                text = PuzzleDriver::WithoutObject(text, name);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        std::string error;
        ASSERT_EQ(driver.AddScreen(text, error), 0) << error;
        driver.RunPuzzleStep(0, puzzle);
        driver.Frame();
        EXPECT_TRUE(driver.Host().CallsStartingWith("log ").empty());
        // Nothing left to turn: the rings stand aligned at once, and PIC_2 alone is turned by hand.
        EXPECT_EQ(driver.Host().Reports().size(), std::string(puzzle) == "PictureTurn" ? 0u : 1u);
    }
}
