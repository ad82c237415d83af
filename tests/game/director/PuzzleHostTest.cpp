#include "DirectorFixtures.h"
#include "DirectorPuzzleHost.h"
#include "PuzzleRegistry.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// Solves itself on its first update when the flag READY is set, as the puzzles report.
struct SelfSolvingPuzzle : CEventListener
{
    SelfSolvingPuzzle(KivFile* scene, PuzzleHost& host) : CEventListener(1001, scene), mHost(host) {}

    void Update(float) override
    {
        if (!mHost.AskDirector(PuzzleCondition::IfSet, "READY"))
            return;
        mHost.ShowTip("solved");
        mHost.FireScreenHandler(mScene, "SOLVED");
    }

    PuzzleHost& mHost;
};

struct PuzzleGame : DirectorTest::PlayedGame
{
    PuzzleGame()
    {
        folder.AddScene("hall", {"DOOR"});
        folder.AddScene("safe", {"DIAL"});
        folder.AddScreenList({"hall", "safe"});
        folder.AddScript("safe", R"(<items><item name="INIT" script="PUZZLE=selfsolver">
            <action name="SOLVED" script="SET=OPENED"/></item></items>)");
        ClearPuzzles();
        RegisterPuzzle("SelfSolver", [](KivFile* scene, PuzzleHost& host) {
            return std::make_unique<SelfSolvingPuzzle>(scene, host);
        });
        player.StartGame();
    }
    ~PuzzleGame() { ClearPuzzles(); }
};

} // namespace

TEST(PuzzleHost, ARealPlayerRunsTheRegisteredPuzzlesSolvedHandler)
{
    PuzzleGame game;
    ScreenRecord& safe = game.Screens().mScreens[1];
    ASSERT_NE(safe.mPuzzle, nullptr);
    safe.mPuzzle->Update(1);
    EXPECT_FALSE(game.player.SF.IsSet("OPENED"));
    game.player.SF.Add("READY");
    // The handler is the puzzle's own screen's, also while another screen is shown.
    safe.mPuzzle->Update(1);
    EXPECT_TRUE(game.player.SF.IsSet("OPENED"));
    EXPECT_EQ(game.Screens().mTipText, "solved");
}

TEST(PuzzleHost, TheTablesBuiltPuzzlesAreRegistered)
{
    DirectorTest::OneScreenGame game({"DOOR"});
    ClearPuzzles();
    RegisterTablePuzzles();
    game.Run("PUZZLE=uv_lamp", game.AddItem("INIT"));
    EXPECT_NE(game.screen->mPuzzle, nullptr);
    ClearPuzzles();
}
