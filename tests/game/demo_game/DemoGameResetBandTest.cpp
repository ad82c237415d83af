// The board puzzles draw their RESET button in the bottom band of the close-up, where a press also
// runs the close-up's way back: a press there must keep the player in the puzzle, and the arrow
// above the band must lead back to the gallery.
#include "DemoGame.h"

#include "CEventListener.h"
#include "Intro.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using DemoGameTest::DemoGame;

// A press and release; the game then runs until the screen has changed or a while has passed.
void Click(DemoGame& game, int x, int y)
{
    const std::string before = game.ActiveScreen();
    game.Screens().MouseMove(x, y);
    game.Screens().MouseDown(x, y, 1);
    game.Screens().MouseUp(x, y, 1);
    for (int frame = 0; frame < 100 && game.ActiveScreen() == before; ++frame)
        game.player->Update(1.0f);
    game.Settle(game.ActiveScreen());
}

// One game for the table: the opening cut-scene, stopped as a click stops it, takes the input
// until it has ended.
class ResetCloseUps : public testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        sGame = new DemoGame();
        sGame->PassTheIntro();
    }
    static void TearDownTestSuite()
    {
        delete sGame;
        sGame = nullptr;
    }
    static DemoGame* sGame;
};

DemoGame* ResetCloseUps::sGame = nullptr;

TEST_P(ResetCloseUps, ResetKeepsThePlayerInTheCloseUpAndTheArrowLeadsBack)
{
    DemoGame& game = *sGame;
    ASSERT_EQ(game.player->mIntro, nullptr);
    game.Enter("GALLERY");
    game.Enter(GetParam());
    ASSERT_EQ(game.ActiveScreen(), GetParam());
    Tesk::ScreenRecord& screen = game.Screen(GetParam());
    ASSERT_NE(screen.mPuzzle, nullptr);
    const Tesk::SceneObject* reset = screen.mScene->FindObject("OK");
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(screen.mPuzzle->IsInBottomPanel(static_cast<int>(reset->mY)));

    Click(game, static_cast<int>(reset->mX), static_cast<int>(reset->mY));
    EXPECT_EQ(game.ActiveScreen(), GetParam());

    const Tesk::SceneObject* back = screen.mScene->FindObject("BACK");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(screen.mPuzzle->IsInBottomPanel(static_cast<int>(back->mY)));
    Click(game, static_cast<int>(back->mX), static_cast<int>(back->mY));
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
}

INSTANTIATE_TEST_SUITE_P(Gallery, ResetCloseUps,
                         testing::Values("PUZZLE_BARNDOOR", "PUZZLE_MAZE", "PUZZLE_SOKOBAN"));

} // namespace
