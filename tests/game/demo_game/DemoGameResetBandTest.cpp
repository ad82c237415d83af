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

std::string Active(DemoGame& game)
{
    return game.Screens().mScreens.at(static_cast<std::size_t>(game.Screens().mActiveScreen)).mName;
}

// Lets the game run until the screen is active and its zoom and fades are over.
void Settle(DemoGame& game, const std::string& screen)
{
    Tesk::ScreenSelect& screens = game.Screens();
    for (int frame = 0; frame < 300; ++frame)
    {
        if (Active(game) == screen && screens.mZoomImage == nullptr && screens.mBlackAlpha <= 0 &&
            !screens.mZoomLeaving)
            return;
        game.player->Update(1.0f);
    }
}

void Enter(DemoGame& game, const char* screen)
{
    game.Screens().GoToScreen(game.Screens().FindScreen(screen));
    Settle(game, screen);
    ASSERT_EQ(Active(game), screen);
}

// A press and release; the game then runs until the screen has changed or a while has passed.
void Click(DemoGame& game, int x, int y)
{
    const std::string before = Active(game);
    game.Screens().MouseMove(x, y);
    game.Screens().MouseDown(x, y, 1);
    game.Screens().MouseUp(x, y, 1);
    for (int frame = 0; frame < 100 && Active(game) == before; ++frame)
        game.player->Update(1.0f);
    Settle(game, Active(game));
}

// One game for the table: the opening cut-scene, stopped as a click stops it, takes the input
// until it has ended.
class ResetCloseUps : public testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        sGame = new DemoGame();
        sGame->player->mIntro->Stop();
        for (int frame = 0; frame < 1000 && sGame->player->mIntro != nullptr; ++frame)
            sGame->player->Update(1.0f);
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
    Enter(game, "GALLERY");
    Enter(game, GetParam());
    Tesk::ScreenRecord& screen = game.Screen(GetParam());
    ASSERT_NE(screen.mPuzzle, nullptr);
    const Tesk::SceneObject* reset = screen.mScene->FindObject("OK");
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(screen.mPuzzle->IsInBottomPanel(static_cast<int>(reset->mY)));

    Click(game, static_cast<int>(reset->mX), static_cast<int>(reset->mY));
    EXPECT_EQ(Active(game), GetParam());

    const Tesk::SceneObject* back = screen.mScene->FindObject("BACK");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(screen.mPuzzle->IsInBottomPanel(static_cast<int>(back->mY)));
    Click(game, static_cast<int>(back->mX), static_cast<int>(back->mY));
    EXPECT_EQ(Active(game), "GALLERY");
}

INSTANTIATE_TEST_SUITE_P(Gallery, ResetCloseUps,
                         testing::Values("PUZZLE_BARNDOOR", "PUZZLE_MAZE", "PUZZLE_SOKOBAN"));

} // namespace
