/*
 * Checks the link between puzzles and the running game: what a puzzle asks of its PuzzleHost has
 * to reach the player, the screen and the services. The first tests take a puzzle from its
 * registered name through the PUZZLE step of a script to its solved handler. The later ones build
 * a DirectorPuzzleHost on a player and compare its answers with the game screen's own. The
 * registry of puzzles is shared by the whole program, so the tests that fill it also empty it.
 */
#include "DirectorFixtures.h"
#include "DirectorPuzzleHost.h"
#include "FrameFixture.h"
#include "GameFixture.h"
#include "PuzzleRegistry.h"
#include "SceneObject.h"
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
        // The scene tells the host whose handler to run, which is why it also works while another
        // screen is shown.
        mHost.FireScreenHandler(mScene, "SOLVED");
    }

    // Held by reference, so the host has to outlive the puzzle.
    PuzzleHost& mHost;
};

struct PuzzleGame : DirectorTest::PlayedGame
{
    PuzzleGame()
    {
        folder.AddScene("hall", {"DOOR"});
        folder.AddScene("safe", {"DIAL"});
        folder.AddScreenList({"hall", "safe"});
        folder.AddScript("hall", "<items/>");
        folder.AddScript("safe", R"(<items><item name="INIT" script="PUZZLE=selfsolver">
            <action name="SOLVED" script="SET=OPENED"/></item></items>)");
        ClearPuzzles();
        // Has to come before StartGame: the INIT script of the safe builds its puzzle during the
        // start. The script writes the name in lower case, so names are matched without regard to
        // case.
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
    // Screens keep the order of the screen list: 0 is the hall, 1 the safe.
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
    // Emptied first, so that uv_lamp can only come from the table.
    ClearPuzzles();
    RegisterTablePuzzles();
    game.Run("PUZZLE=uv_lamp", game.AddItem("INIT"));
    EXPECT_NE(game.screen->mPuzzle, nullptr);
    ClearPuzzles();
}

TEST(PuzzleHost, ThePanelsPlaceIsTheGameScreensPanelObjectWhereverItSlides)
{
    // Shown, the panel's centre lies half its height above the bottom; hidden, it hangs below.
    const struct
    {
        int height;
        float shown;
        float hidden;
    } cases[] = {{130, 735, 820}, {90, 755, 800}};
    // Worked for a height of 130: shown, the centre is at 800 - 65 = 735; hidden, it is at 820,
    // with the top edge at 755. A height of 90 gives 755 and 800, again with the top edge at 755
    // when hidden.
    for (const auto& c : cases)
    {
        FrameTest::GameOptions options;
        options.panelHeight = c.height;
        FrameTest::FrameGame game(options);
        DirectorPuzzleHost host(game.player);
        ScreenSelect& screens = game.Screens();
        for (float slide : {0.0f, 0.5f, 1.0f})
        {
            screens.mPanelSlide = slide;
            // The slide is only a number until a frame has placed the panel object by it.
            game.Frame();
            EXPECT_EQ(host.GetPanelY(), screens.mPanelObject->mY) << c.height << " " << slide;
        }
        // The loop ended with a slide of 1, so this is the fully shown place.
        EXPECT_FLOAT_EQ(host.GetPanelY(), c.shown) << c.height;
        screens.mPanelSlide = 0;
        game.Frame();
        EXPECT_FLOAT_EQ(host.GetPanelY(), c.hidden) << c.height;
    }
}

TEST(PuzzleHost, TheHudIsTheGameScreensOwn)
{
    DirectorTest::GameFixture game;
    DirectorPuzzleHost host(game.player);
    ScreenSelect& screens = game.Screens();
    const DirectorTest::ScreenPoint tasks = DirectorTest::OpaquePoint(*screens.mTasks);
    const DirectorTest::ScreenPoint points[] = {{10, 790},  {1270, 790}, {700, 760},
                                                {700, 700}, {640, 200},  tasks};
    for (bool hard : {false, true})
    {
        game.services.mHardMode = hard;
        for (const auto& point : points)
            EXPECT_EQ(host.IsOverHud(point.x, point.y), screens.IsOverHud(point.x, point.y))
                << point.x << "," << point.y << (hard ? " hard" : "");
    }
    // The panel's picture is the HUD's on a location, a point above the base band is not.
    EXPECT_TRUE(host.IsOverHud(700, 760));
    EXPECT_FALSE(host.IsOverHud(700, 700));
}

TEST(PuzzleHost, APuzzlesSoundIsPassedOnByItsOwnName)
{
    DirectorTest::GameFixture game;
    DirectorPuzzleHost host(game.player);
    // Drops the sounds of the game's start, so that the list holds the puzzle's sound alone.
    game.services.mSounds.clear();
    host.PlaySound("SLIDE", 1, 1);
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"SLIDE"});
}
