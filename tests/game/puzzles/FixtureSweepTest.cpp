/*
 * Puts every puzzle fixture through the same three checks: that it compiles and makes its puzzle,
 * that saving leaves a store file unchanged, and that random play survives the loss of any one
 * object. A fixture's name is also the name its puzzle is started by. The first two checks loop
 * over all fixtures within one test, while the third is registered at start-up as a separate test
 * for each fixture and ends in PlayRandomly. That function counts the reports caused by the hint
 * button, so that the caller can tell them from the puzzle's own.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleDriver.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace
{

// Random input of every kind the game screen gives a puzzle, with frames between.
void PlayRandomly(PuzzleDriver& driver, const std::vector<std::string>& objects, unsigned seed,
                  int& hintReports)
{
    // The seed fixes the whole course of play, so a failing round can be repeated with the same
    // build.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero, since it is the divisor of the remainder.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 300; ++step)
    {
        // Positions run from 100 pixels before the screen's edge to 99 past its far side, so
        // puzzles also get points outside the screen.
        int x = pick(PuzzleDriver::kWidth + 200) - 100;
        int y = pick(PuzzleDriver::kHeight + 200) - 100;
        // Cases 0 to 6 come up once in ten each; the remaining three in ten are plain moves with a
        // frame.
        switch (pick(10))
        {
        case 0:
            // Presses and releases are drawn independently, so a puzzle may see two presses in a
            // row or a release without a press.
            driver.MouseDown(x, y, pick(2) == 0 ? 1 : -1);
            break;
        case 1:
            driver.MouseUp(x, y);
            break;
        case 2:
            driver.Drag(x, y, pick(PuzzleDriver::kWidth), pick(PuzzleDriver::kHeight), 1 + pick(6));
            break;
        case 3:
            driver.ToggleUvLamp();
            break;
        case 4:
            // Without this check an empty list would ask pick for a number below zero objects. The
            // names come from the whole fixture, so the object taken out of the scene may be named
            // here too.
            if (!objects.empty())
            {
                const char* name =
                    objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))].c_str();
                if (pick(2) == 0)
                    driver.Hide(name);
                else
                    driver.Show(name);
            }
            break;
        case 5:
            // The hint button skips only at full charge, so it is filled first to make the skip
            // path likely to run.
            if (Tesk::CEventListener* puzzle = driver.Puzzle(0))
                puzzle->mSkipCharge = 1.0f;
            // PressHint returns how many reports it made: 0, 1 or 2.
            hintReports += driver.PressHint();
            break;
        case 6:
            // Anything from no time at all to almost three seconds in a single frame.
            driver.Frame(static_cast<float>(pick(300)));
            break;
        default:
            driver.MouseMove(x, y);
            driver.Frame();
            break;
        }
    }
    // The answers are not checked; the calls only have to work in whatever state the play has
    // left.
    if (Tesk::CEventListener* puzzle = driver.Puzzle(0))
    {
        puzzle->GetInstructions();
        puzzle->GetInstructionsOffset();
        puzzle->IsInBottomPanel(700);
        puzzle->OnEnter();
    }
}

std::string StoreWithOneKey(const TeskTest::TempDir& dir)
{
    Tesk::ProfileStore store;
    store.SetString("LastScreen", "hall");
    std::string path = dir.File("profile.dat");
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns the path.
    EXPECT_TRUE(store.Save(path.c_str()));
    return path;
}

} // namespace

TEST(PuzzleFixtureSweep, EveryFixtureCompilesAndMakesItsPuzzle)
{
    auto fixtures = PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR);
    // Without fixtures the loop below would pass without having tested anything.
    ASSERT_FALSE(fixtures.empty());
    for (const auto& [name, text] : fixtures)
    {
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        std::string error;
        ASSERT_EQ(driver.AddScreen(text, error), 0) << name << ": " << error;
        driver.RunPuzzleStep(0, name.c_str());
        EXPECT_NE(driver.Puzzle(0), nullptr) << name;
        driver.Frame();
        // A puzzle that lacks an object it needs writes a log line, so a complete fixture must
        // give none, its first frame included.
        EXPECT_TRUE(driver.Host().CallsStartingWith("log ").empty()) << name;
    }
}

TEST(PuzzleFixtureSweep, PuzzlesWithoutSavedStateLeaveTheStoreFileAsItWas)
{
    for (const auto& [name, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
    {
        TeskTest::TempDir dir;
        std::string path = StoreWithOneKey(dir);
        // Read before the driver saves to the same path, or the comparison would be of the file
        // with itself.
        std::string before = TeskTest::ReadFileBytes(path);
        PuzzleDriver driver(dir.File("run"));
        std::string error;
        ASSERT_EQ(driver.AddScreen(text, error), 0) << name << ": " << error;
        driver.RunPuzzleStep(0, name.c_str());
        driver.Frame(50);
        ASSERT_TRUE(driver.SaveState(path)) << name;
        EXPECT_EQ(TeskTest::ReadFileBytes(path), before) << name;
        // A store that holds nothing for the puzzle must still load as a success.
        EXPECT_TRUE(driver.LoadState(path)) << name;
    }
}

namespace
{

// One test a fixture, so that each runs within its own time limit as fixtures are added.
void EachObjectMissingSurvivesRandomPlay(const std::string& name, const std::string& text)
{
    std::vector<std::string> objects = PuzzleDriver::ObjectNames(text);
    std::vector<std::string> removals = objects;
    // The empty name at the front removes nothing, so the first round, with seed 1, plays the
    // whole fixture.
    removals.insert(removals.begin(), std::string());
    unsigned seed = 1;
    for (const std::string& removed : removals)
    {
        SCOPED_TRACE(name + " without " + (removed.empty() ? "nothing" : removed));
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.File("run"));
        std::string error;
        ASSERT_EQ(driver.AddScreen(PuzzleDriver::WithoutObject(text, removed), error), 0) << error;
        driver.RunPuzzleStep(0, name.c_str());
        ASSERT_NE(driver.Puzzle(0), nullptr);
        int hintReports = 0;
        PlayRandomly(driver, objects, seed++, hintReports);
        EXPECT_TRUE(driver.SaveState(dir.File("profile.dat")));
        EXPECT_TRUE(driver.LoadState(dir.File("profile.dat")));

        // An inert puzzle reports nothing of its own; the hint button's reports are the caller's.
        std::size_t logs = driver.Host().CallsStartingWith("log ").size();
        // One log line at most, however long the play goes on; it marks a puzzle that has gone
        // inert for want of an object.
        EXPECT_LE(logs, 1u);
        if (logs == 1)
        {
            EXPECT_EQ(driver.Host().Reports().size(), static_cast<std::size_t>(hintReports));
        }
    }
}

// A test made at run time rather than by a TEST macro, so it carries its own copies of the
// fixture's name and text and supplies TestBody itself.
class FixtureMinusAnyObject : public ::testing::Test
{
public:
    FixtureMinusAnyObject(std::string name, std::string text) : mName(std::move(name)), mText(std::move(text))
    {
    }
    void TestBody() override { EachObjectMissingSurvivesRandomPlay(mName, mText); }

private:
    std::string mName;
    std::string mText;
};

// The value is unimportant: setting it runs the registration before main, and GoogleTest accepts
// new tests only until RUN_ALL_TESTS starts.
const bool kFixtureSweepsRegistered = [] {
    for (const auto& [name, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
        ::testing::RegisterTest("PuzzleFixtureMinusAnyObject", name.c_str(), nullptr, nullptr, __FILE__,
                                __LINE__, [name = name, text = text]() -> ::testing::Test* {
                                    // The factory runs long after the loop has ended, hence the
                                    // captured copies. GoogleTest deletes the object it returns.
                                    return new FixtureMinusAnyObject(name, text);
                                });
    return true;
}();

} // namespace
