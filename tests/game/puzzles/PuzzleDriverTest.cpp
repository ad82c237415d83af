/*
 * Checks the test driver itself: how it passes input to puzzles, charges and presses the hint,
 * draws scenes, edits fixture text and keeps the game screen's records. Most tests use two small
 * scenes, hall as screen 0 and study as screen 1, with a RecordingPuzzle attached where events
 * matter. All recorders write to one list, so the order of events across screens can be compared
 * as well as their content.
 */
#include "PuzzleDriver.h"
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "ScreenSelect.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The floor covers the whole screen, while the desk in the study spans only x 200 to 400 and y 250
// to 350, so the two scenes can be told apart by single pixels.
const char* const kHall = "scene hall\nobject STATIC_FLOOR\n  at 640 400\n  solid 1280 800 203040FF\n";
const char* const kStudy = "scene study\nobject DESK\n  at 300 300\n  solid 200 100 806040FF\n";

// A puzzle that writes down the events it gets.
class RecordingPuzzle : public Tesk::CEventListener
{
public:
    // The list is held by reference and belongs to the test fixture, which reads it after the
    // puzzle has written to it.
    RecordingPuzzle(Tesk::KivFile* scene, std::vector<std::string>& events, bool skippable, bool solvesItself)
        : CEventListener(1001, scene), mEvents(events), mSkippable(skippable), mSolvesItself(solvesItself)
    {
    }
    void MouseMove(int x, int y) override { Log("move", x, y); }
    void MouseDown(int x, int y, int count) override { Log("down", x, y, count); }
    void MouseUp(int x, int y, int count) override { Log("up", x, y, count); }
    void OnEnter() override { mEvents.push_back("enter " + mScene->mName); }
    bool CanSkip() override { return mSkippable; }
    // The result tells the driver whether the puzzle reports SOLVED itself; on false the driver
    // reports it in the puzzle's place.
    bool Skip() override
    {
        mEvents.push_back("skip");
        return mSolvesItself;
    }

private:
    std::vector<std::string>& mEvents;
    bool mSkippable;
    bool mSolvesItself;

    // Entries read like "down hall 10 20 1". Moves carry no count and are written with 0.
    void Log(const char* what, int x, int y, int count = 0)
    {
        mEvents.push_back(std::string(what) + " " + mScene->mName + " " + std::to_string(x) + " " +
                          std::to_string(y) + " " + std::to_string(count));
    }
};

class PuzzleDriverTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    std::vector<std::string> mEvents;

    void SetUp() override
    {
        std::string error;
        // The numbers returned are the screens' indices, which the tests use as plain 0 and 1.
        ASSERT_EQ(mDriver.AddScreen(kHall, error), 0) << error;
        ASSERT_EQ(mDriver.AddScreen(kStudy, error), 1) << error;
    }

    void Attach(int screen, bool skippable = false, bool solvesItself = false)
    {
        mDriver.AttachPuzzle(screen, std::make_unique<RecordingPuzzle>(mDriver.Scene(screen), mEvents,
                                                                       skippable, solvesItself));
    }
};

} // namespace

TEST_F(PuzzleDriverTest, LeavingMidDragReleasesAtTheLastPointer)
{
    Attach(0);
    Attach(1);
    mDriver.MouseDown(10, 20);
    mDriver.MouseMove(30, 40);
    mDriver.MouseMove(50, 60);
    mDriver.EnterScreen(1);
    // The release comes before the new screen is entered, at the last pointer position and with a
    // count of 0, where an ordinary release has 1.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"down hall 10 20 1", "move hall 30 40 0",
                                                 "move hall 50 60 0", "up hall 50 60 0", "enter study"}));
}

TEST_F(PuzzleDriverTest, OnlyTheActiveScreensPuzzleTakesInput)
{
    Attach(1);
    // Screen 0 is active and has no puzzle, so the click must vanish and not reach the study's
    // puzzle.
    mDriver.Click(5, 5);
    EXPECT_TRUE(mEvents.empty());
    mDriver.EnterScreen(1);
    // Two steps split the way from (0, 0) to (40, 20) into moves to (20, 10) and (40, 20), with
    // the release at the last point.
    mDriver.Drag(0, 0, 40, 20, 2);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"enter study", "down study 0 0 1", "move study 20 10 0",
                                                 "move study 40 20 0", "up study 40 20 1"}));
}

TEST_F(PuzzleDriverTest, HintSkipsOnlyWithAFullCharge)
{
    Attach(0, true);
    mDriver.Host().SetString("HINT_RELOAD", "Recharging");
    mDriver.Frame();
    // The first frame sets the charge to 0.2, so a fresh puzzle does not start from zero.
    EXPECT_FLOAT_EQ(mDriver.Puzzle(0)->mSkipCharge, 0.2f);
    mDriver.Puzzle(0)->mSkipCharge = 0.95f;
    // Just short of full is not enough: the press shows the reload tip, makes no reports and
    // leaves the puzzle alone.
    EXPECT_EQ(mDriver.PressHint(), 0);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("tip "), std::vector<std::string>{"tip Recharging"});
    EXPECT_TRUE(mEvents.empty());

    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    EXPECT_EQ(mEvents, std::vector<std::string>{"skip"});
    // A skip uses up the whole charge, so the next one has to wait for it to build up again.
    EXPECT_EQ(mDriver.Puzzle(0)->mSkipCharge, 0.0f);
    EXPECT_EQ(mDriver.UsedSkips(), 1);
    // The recorder's Skip returns false here, so SOLVED is added for it, ahead of SKIP; that makes
    // the 2 returned above.
    EXPECT_EQ(mDriver.Host().Reports(), (std::vector<std::string>{"SOLVED@hall", "SKIP@hall"}));
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound "), std::vector<std::string>{"sound HINT"});
}

TEST_F(PuzzleDriverTest, ChargeGrowsWithTimeAndSnapsFull)
{
    Attach(0, true, true);
    mDriver.Puzzle(0)->mSkipCharge = 0.5f;
    mDriver.Update(600.0f);
    // 600 hundredths of a second add a tenth, so an empty charge would need a minute to fill.
    EXPECT_NEAR(mDriver.Puzzle(0)->mSkipCharge, 0.6f, 1e-4);
    mDriver.Update(1800.0f);
    // Another 1800 would bring the sum only to 0.9, yet the charge is full: a growing charge jumps
    // to 1 before it gets there.
    EXPECT_EQ(mDriver.Puzzle(0)->mSkipCharge, 1.0f);
    // A puzzle that solves itself leaves "SOLVED" to itself; the skip is still told.
    EXPECT_EQ(mDriver.PressHint(), 1);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SKIP@hall"});
}

TEST_F(PuzzleDriverTest, FramesDrawTheActiveScene)
{
    mDriver.Frame();
    // Scene text gives colours as red, green, blue, alpha, while PixelAt puts alpha first, so
    // 203040FF is read back as FF203040.
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(300, 300), 0xFF203040u)) << std::hex << mDriver.PixelAt(300, 300);
    mDriver.EnterScreen(1);
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(300, 300), 0xFF806040u)) << std::hex << mDriver.PixelAt(300, 300);
    // This point lies outside the desk; black shows that nothing of the hall's earlier frame is
    // left.
    EXPECT_EQ(mDriver.PixelAt(10, 10), 0xFF000000u);
}

TEST(PuzzleDriverText, WithoutObjectDropsEveryStatementOfThatName)
{
    const std::string text = "scene s\n# note\nobject A\n  at 1 2\n  solid 2 2 FF0000FF\nobject B\n  "
                             "pixels 2 1\n  #.\nobject A\n  at 5 5\n";
    // Both statements named A go, with their indented lines. The "# note" line stays, and so does
    // the "#." row, which is picture data of B and not a comment.
    EXPECT_EQ(PuzzleDriver::WithoutObject(text, "A"), "scene s\n# note\nobject B\n  pixels 2 1\n  #.\n");
    // A name used twice is listed once, at its first place.
    EXPECT_EQ(PuzzleDriver::ObjectNames(text), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PuzzleDriverTest, AfterTheGameEndsAPuzzleStepMakesAFreshPuzzle)
{
    Attach(0);
    Tesk::CEventListener* first = mDriver.Puzzle(0);
    mDriver.RunPuzzleStep(0, "MechanismFX");
    // A screen that already has a puzzle keeps it, and the step makes no second one.
    EXPECT_EQ(mDriver.Puzzle(0), first);
    mDriver.DeletePuzzles();
    EXPECT_EQ(mDriver.Puzzle(0), nullptr);
    mDriver.RunPuzzleStep(0, "MechanismFX");
    EXPECT_NE(mDriver.Puzzle(0), nullptr);
    // The type is checked instead of comparing with first, since the new puzzle may be given the
    // address of the deleted one.
    EXPECT_EQ(dynamic_cast<RecordingPuzzle*>(mDriver.Puzzle(0)), nullptr);
}

TEST_F(PuzzleDriverTest, TheGameScreenHoldsTheDemosPanelAndARecordOfEachScreen)
{
    Tesk::ScreenSelect& screens = mDriver.Host().Screens();
    ASSERT_NE(screens.mPanelObject, nullptr);
    ASSERT_NE(screens.mPanelObject->mScene->mSheet, nullptr);
    EXPECT_EQ(mDriver.Host().GetPanelY(), screens.mPanelObject->mY);
    ASSERT_EQ(screens.mScreens.size(), 2u);
    // The records stand in the order the screens were added, so AddScreen's index also finds the
    // record.
    EXPECT_EQ(screens.mScreens[1].mScene, mDriver.Scene(1));
    Attach(1);
    EXPECT_EQ(screens.mScreens[1].mPuzzle, mDriver.Puzzle(1));
    mDriver.EnterScreen(1);
    EXPECT_EQ(screens.mActiveScreen, 1);
    mDriver.DeletePuzzles();
    // The record must let go of the puzzle together with the driver, or it would point to a
    // deleted object.
    EXPECT_EQ(screens.mScreens[1].mPuzzle, nullptr);
}
