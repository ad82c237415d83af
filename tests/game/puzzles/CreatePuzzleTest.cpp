/*
 * Covers the way from a puzzle's name to a running puzzle: the name table, the lookup in it, the
 * factory that builds an object for a scene, and the driver's puzzle step that keeps the result
 * for a screen. The first two are tested without a scene; the others load a tiny lamp scene, which
 * also serves for building puzzles of other kinds because only their kind code is read.
 */
#include "CreatePuzzle.h"
#include "CEventListener.h"
#include "CUVLamp.h"
#include "PuzzleDriver.h"
#include "PuzzleKind.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const kUvLampScene = "scene lamp\nobject EFFECT_DARK\n  box 4 4\n";

} // namespace

TEST(CreatePuzzle, TableHoldsEveryNameInMatchingOrder)
{
    const std::vector<std::string> expected = {
        "bug",        "safe",         "safe1",   "beetle",     "lock1",       "lock2",       "sokoban",
        "maze",       "gears",        "flowers", "barndoor",   "ring",        "suitcase",    "tvpanel",
        "keypadlock", "bomb",         "switch",  "valves",     "picklock",    "elock",       "scales",
        "colorswap",  "colorspiders", "tiles",   "diskjigsaw", "telescope",   "uv_lamp",     "spider",
        "piano",      "computer",     "bricks",  "chain",      "MechanismFX", "PictureTurn", "BookSwap"};
    std::vector<std::string> names;
    for (const PuzzleTableEntry& entry : PuzzleTable())
        names.push_back(entry.name);
    // Compares count, order and exact spelling at once, so a new table entry has to be added at
    // the same position in the list above.
    EXPECT_EQ(names, expected);
}

TEST(CreatePuzzle, NamesMatchWholeAndWithoutCase)
{
    struct Case
    {
        const char* asked;
        const char* found;
        int variant;
    };
    // The expected name has the table's spelling, not the asked one. Only lock2 carries variant 1;
    // lock1 has 0.
    const Case cases[] = {
        {"SAFE", "safe", 0},       {"safe", "safe", 0},         {"Safe1", "safe1", 0},
        {"lock1", "lock1", 0},     {"LOCK2", "lock2", 1},       {"mechanismfx", "MechanismFX", 0},
        {"UV_Lamp", "uv_lamp", 0}, {"bookswap", "BookSwap", 0},
    };
    for (const Case& c : cases)
    {
        const PuzzleTableEntry* entry = FindPuzzleEntry(c.asked);
        ASSERT_NE(entry, nullptr) << c.asked;
        EXPECT_STREQ(entry->name, c.found) << c.asked;
        EXPECT_EQ(entry->variant, c.variant) << c.asked;
    }
    // Near misses: a cut-off name, a wrong number, a space for the underscore and a trailing space
    // must all fail, so neither prefix matching nor trimming is allowed.
    for (const char* unknown : {"saf", "safe2", "", "uv lamp", "lock", "bug "})
        EXPECT_EQ(FindPuzzleEntry(unknown), nullptr) << '"' << unknown << '"';
    EXPECT_EQ(FindPuzzleEntry(nullptr), nullptr);
}

TEST(CreatePuzzle, MakesTheBuiltClassesAndNullForTheOthers)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(kUvLampScene, error), 0) << error;
    Tesk::KivFile* scene = driver.Scene(0);

    auto lamp = CreatePuzzle("UV_LAMP", scene, driver.Host());
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(dynamic_cast<CUVLamp*>(lamp.get()), nullptr);
    EXPECT_EQ(lamp->mID, kPuzzleGeneric);
    EXPECT_EQ(lamp->mScene, scene);
    EXPECT_EQ(lamp->mSkipCharge, 0.0f);
    EXPECT_EQ(CreatePuzzle("MechanismFX", scene, driver.Host())->mID, 1001);

    EXPECT_EQ(CreatePuzzle("nosuchpuzzle", scene, driver.Host()), nullptr);
    // The kind codes of the code locks that differ from the common one.
    EXPECT_EQ(CreatePuzzle("SAFE1", scene, driver.Host())->mID, kPuzzleSafe1);
    EXPECT_EQ(CreatePuzzle("tvpanel", scene, driver.Host())->mID, kPuzzleTvPanel);
}

TEST(CreatePuzzle, SecondPuzzleStepKeepsTheFirstAndUnknownNamesAreLogged)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(kUvLampScene, error), 0) << error;

    // An unknown name still returns true: the step leaves one log entry and no puzzle, and the
    // screen stays free for the next step.
    EXPECT_TRUE(driver.RunPuzzleStep(0, "unknown_thing"));
    EXPECT_EQ(driver.Puzzle(0), nullptr);
    EXPECT_EQ(driver.Host().CallsStartingWith("log ").size(), 1u);

    EXPECT_TRUE(driver.RunPuzzleStep(0, "uv_lamp"));
    Tesk::CEventListener* first = driver.Puzzle(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(driver.RunPuzzleStep(0, "MechanismFX"));
    EXPECT_EQ(driver.Puzzle(0), first);
    // A new object could get a freed one's address, so the class is checked besides the pointer.
    EXPECT_NE(dynamic_cast<CUVLamp*>(driver.Puzzle(0)), nullptr);
}
