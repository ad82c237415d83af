/*
 * Plays nine puzzles from their fixture files, first with one needed object taken out at a time,
 * then whole. One table of needed objects drives both tests, and both go through the same round of
 * clicks, updates and hint press. With a needed object missing, a puzzle must stay silent apart
 * from a single log line. A whole one must log nothing and make sounds, which also proves that the
 * clicks reach it.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

// Both ends are included: "PG_", 1, 7 and "_S" give PG_1_S to PG_7_S. If from is above to, the
// list is empty.
std::vector<std::string> NumberedFixtures(const std::string& prefix, int from, int to, const std::string& suffix = "")
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i)
        names.push_back(prefix + std::to_string(i) + suffix);
    return names;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Needs
{
    const char* puzzle;
    std::vector<std::string> objects;
};

// The objects each puzzle cannot work without. The colour cells, the empty node's spider, the
// valves' hit areas and the scenery may be missing.
const std::vector<Needs>& AllNeeds()
{
    static const std::vector<Needs> needs = {
        {"elock", Joined({NumberedFixtures("", 1, 6), {"DOOR_CLOSED"}})},
        {"BookSwap", NumberedFixtures("", 1, 5)},
        {"colorswap", {"GLASS"}},
        {"tiles", NumberedFixtures("", 1, 12)},
        {"colorspiders", Joined({NumberedFixtures("S", 1, 7), NumberedFixtures("F", 0, 7), NumberedFixtures("B", 0, 7)})},
        {"valves", Joined({NumberedFixtures("VALVE_", 1, 7), NumberedFixtures("I_", 1, 7), NumberedFixtures("PG_", 1, 7),
                           NumberedFixtures("PG_", 1, 7, "_S")})},
        {"flowers", Joined({NumberedFixtures("FLOWER_", 1, 10), {"POT"}})},
        {"bug", Joined({NumberedFixtures("Leg_1_", 1, 6), NumberedFixtures("Leg_2_", 1, 6), {"LEAF", "BUG"}})},
        {"spider", NumberedFixtures("LEG_", 1, 8)},
    };
    return needs;
}

// Clicks on every object and over the whole screen with updates between, and a press of the
// hint button.
void PlayEverywhere(PuzzleDriver& driver, const std::vector<std::string>& objects)
{
    // Each name is looked up again for every click, as the list may hold an object that was taken
    // out of the scene; that name is skipped.
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : objects)
            if (const Tesk::SceneObject* object = driver.Scene(0)->FindObject(name.c_str()))
            {
                driver.Click(static_cast<int>(object->mX), static_cast<int>(object->mY));
                driver.Update(20);
            }
    // The grid also reaches points where no object is placed. Each point is clicked twice with no
    // update between, so the second click meets the state the first one has just left.
    for (int y = 20; y < PuzzleDriver::kHeight; y += 120)
        for (int x = 20; x < PuzzleDriver::kWidth; x += 120)
        {
            driver.MouseMove(x, y);
            driver.Click(x, y);
            driver.Click(x, y);
            driver.Update(40);
        }
    // The hint comes after the clicks, because a skip may finish the puzzle and leave them nothing
    // to act on.
    driver.Puzzle(0)->mSkipCharge = 1.0f;
    driver.PressHint();
    driver.Puzzle(0)->OnEnter();
    driver.Frame(400);
}

} // namespace

TEST(SwapsFixtureSweep, EachNeededObjectMissingGivesAnInertPuzzleAndOneLineNamingIt)
{
    for (const Needs& needs : AllNeeds())
    {
        std::string text = PuzzleFixture(needs.puzzle);
        std::vector<std::string> present = PuzzleDriver::ObjectNames(text);
        for (const std::string& name : needs.objects)
        {
            SCOPED_TRACE(std::string(needs.puzzle) + " without " + name);
            // Guards the table itself: a name the fixture doesn't hold would make the removal
            // below test nothing.
            ASSERT_NE(std::find(present.begin(), present.end(), name), present.end());
            TeskTest::TempDir dir;
            PuzzleDriver driver(dir.Path());
            std::string error;
            ASSERT_EQ(driver.AddScreen(PuzzleDriver::WithoutObject(text, name), error), 0) << error;
            driver.RunPuzzleStep(0, needs.puzzle);
            ASSERT_NE(driver.Puzzle(0), nullptr);
            EXPECT_FALSE(driver.Puzzle(0)->CanSkip());
            EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "");
            // This list was read from the whole fixture, so it still has the removed name.
            PlayEverywhere(driver, present);
            std::vector<std::string> logs = driver.Host().CallsStartingWith("log ");
            // Counted after all the play, so a puzzle that logged again on a click or an update
            // would fail here.
            ASSERT_EQ(logs.size(), 1u);
            // The quotes are part of the search: without them a line about "12" would also pass
            // for the tile "1".
            EXPECT_NE(logs[0].find('"' + name + '"'), std::string::npos) << logs[0];
            EXPECT_TRUE(driver.Host().Reports().empty());
            EXPECT_TRUE(driver.Host().CallsStartingWith("sound ").empty());
        }
    }
}

TEST(SwapsFixtureSweep, WholeFixturesLogNothingAndTakeClicks)
{
    for (const Needs& needs : AllNeeds())
    {
        SCOPED_TRACE(needs.puzzle);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, needs.puzzle), 0);
        // What the close-up scripts do before the puzzle starts.
        driver.Hide("DOOR_CLOSED");
        driver.Hide("2");
        PlayEverywhere(driver, PuzzleDriver::ObjectNames(PuzzleFixture(needs.puzzle)));
        EXPECT_TRUE(driver.Host().CallsStartingWith("log ").empty());
        EXPECT_FALSE(driver.Host().CallsStartingWith("sound ").empty());
    }
}
