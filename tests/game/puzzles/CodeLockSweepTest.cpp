/*
 * Removes one object at a time from each puzzle's fixture and clicks through what is left. If the
 * puzzle needs the object, it must go inert: one log line naming it, no reports, no sounds, no
 * skip and no instructions. If not, nothing may be logged. The table of families says which
 * objects are needed, and its puzzle names also become the test parameters.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleDriver.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Both ends are included: 1 to 12 with "_2" gives "1_2" up to "12_2".
std::set<std::string> Numbered(const std::string& prefix, int first, int last, const std::string& suffix = {})
{
    std::set<std::string> names;
    for (int i = first; i <= last; ++i)
        names.insert(prefix + std::to_string(i) + suffix);
    return names;
}

std::set<std::string> Join(std::initializer_list<std::set<std::string>> parts)
{
    std::set<std::string> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

struct Family
{
    // Serves as fixture name, as puzzle step and as the name of the test.
    const char* puzzle;
    // The objects the puzzle cannot work without.
    std::set<std::string> required;
};

std::vector<Family> Families()
{
    // An empty set, as for safe, says that the puzzle must run without a log line whichever object
    // is gone.
    return {
        {"safe", {}},
        {"safe1", {"DOOR_CLOSED"}},
        {"suitcase", Join({Numbered("DIAL_", 0, 9), {"DIAL_BLUR", "OPEN"}})},
        {"tvpanel", Join({Numbered("DIAL_", 1, 3), {"CLOSED"}})},
        {"keypadlock", Numbered("button_", 0, 9)},
        {"bomb",
         Join({Numbered("sm_digit_", 0, 9),
               Numbered("digit_", 0, 9),
               {"code", "sm_digit_under", "timer", "digit_divider", "WELLDONE", "HAHAHAHA", "NEWSPAPER"}})},
        {"switch", Join({Numbered("", 1, 12, "_1"), Numbered("", 1, 12, "_2"), Numbered("", 1, 12, "_3")})},
        {"piano", Numbered("", 1, 7)},
        {"computer", Join({Numbered("D", 0, 9),
                           Numbered("N", 1, 3),
                           Numbered("", 0, 9),
                           {"R", "E", "CURSOR", "TARGET_PATTERN", "AG", "AD", "BADGE", "NO_PANEL", "OFF"}})},
    };
}

// Every clue known, every object of the fixture clicked at its place, with frames between.
void ClickEverything(PuzzleDriver& driver, const std::string& description)
{
    PuzzleDriverHost& host = driver.Host();
    // These flags and the clue open puzzles that would otherwise answer clicks with a tip, so that
    // silence later on points to the removed object.
    for (const char* flag : {"SUITCASE_CODE", "TVSIGNS", "STORY_PLATE", "BOMB_PASS", "MIRRORSIGNS"})
        host.SetFlag(flag);
    host.AddClue("pass");
    Tesk::KivFile* scene = driver.Scene(0);
    for (int round = 0; round < 3; ++round)
        for (const std::string& name : PuzzleDriver::ObjectNames(description))
        {
            Tesk::SceneObject* object = scene->FindObject(name.c_str());
            // The description is the full fixture, so it still names the object that was taken out
            // of the scene.
            if (object == nullptr)
                continue;
            int x = static_cast<int>(object->mX) + scene->mOriginX;
            int y = static_cast<int>(object->mY) + scene->mOriginY;
            driver.MouseMove(x, y);
            driver.MouseDown(x, y);
            // Held for 7 hundredths of a second, then left alone for 30, so timed reactions get a
            // chance to run between clicks.
            driver.Frame(7.0f);
            driver.MouseUp(x, y);
            driver.Frame(30.0f);
        }
}

} // namespace

std::vector<std::string> FamilyNames()
{
    std::vector<std::string> names;
    for (const Family& family : Families())
        names.push_back(family.puzzle);
    return names;
}

// One test a puzzle, so that each has its own time limit and they run side by side.
class CodeLockSweep : public ::testing::TestWithParam<std::string>
{
};

TEST_P(CodeLockSweep, TheFixtureMinusAnObjectItNamesIsInertWithOneLogLine)
{
    for (const Family& family : Families())
    {
        if (family.puzzle != GetParam())
            continue;
        std::string text = PuzzleFixture(family.puzzle);
        std::vector<std::string> names = PuzzleDriver::ObjectNames(text);
        // A misspelled name in the table would never be removed and so never tested; this catches
        // it.
        for (const std::string& required : family.required)
            EXPECT_NE(std::find(names.begin(), names.end(), required), names.end())
                << family.puzzle << " fixture lacks " << required;
        for (const std::string& removed : names)
        {
            SCOPED_TRACE(std::string(family.puzzle) + " without " + removed);
            // Each removal gets its own directory and driver, so logs and puzzle state do not mix.
            TeskTest::TempDir dir;
            PuzzleDriver driver(dir.Path());
            std::string error;
            ASSERT_EQ(driver.AddScreen(PuzzleDriver::WithoutObject(text, removed), error), 0) << error;
            driver.RunPuzzleStep(0, family.puzzle);
            ASSERT_NE(driver.Puzzle(0), nullptr);
            ClickEverything(driver, text);
            auto logs = driver.Host().CallsStartingWith("log ");
            if (!family.required.contains(removed))
            {
                EXPECT_TRUE(logs.empty());
                continue;
            }
            // Exactly one line, although many frames and clicks have passed: the fault is not
            // logged again each frame.
            ASSERT_EQ(logs.size(), 1u);
            // The quotes belong to the search, so a missing "1" is not matched by a line about
            // "10" or "D1".
            EXPECT_NE(logs[0].find('"' + removed + '"'), std::string::npos) << logs[0];
            EXPECT_TRUE(driver.Host().Reports().empty());
            EXPECT_TRUE(driver.Host().CallsStartingWith("sound ").empty());
            EXPECT_FALSE(driver.Puzzle(0)->CanSkip());
            EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "");
        }
    }
}

// gtest allows letters, digits and underscores in these names, which the puzzle names keep to.
INSTANTIATE_TEST_SUITE_P(Puzzles, CodeLockSweep, ::testing::ValuesIn(FamilyNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
