// The board puzzles draw their RESET button in the bottom band of the close-up, where a press also
// runs the close-up's way back: a press there must keep the player in the puzzle, and the arrow
// above the band must lead back to the gallery.
#include "DemoGame.h"

#include "CEventListener.h"
#include "Image.h"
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
    // Enters the close-up from the gallery; null, with a failure, when it did not open on its puzzle.
    Tesk::ScreenRecord* OpenCloseUp()
    {
        DemoGame& game = *sGame;
        EXPECT_EQ(game.player->mIntro, nullptr);
        game.Enter("GALLERY");
        game.Enter(GetParam());
        EXPECT_EQ(game.ActiveScreen(), GetParam());
        Tesk::ScreenRecord& screen = game.Screen(GetParam());
        EXPECT_NE(screen.mPuzzle, nullptr);
        return game.ActiveScreen() == GetParam() && screen.mPuzzle != nullptr ? &screen : nullptr;
    }

    static DemoGame* sGame;
};

DemoGame* ResetCloseUps::sGame = nullptr;

TEST_P(ResetCloseUps, ResetKeepsThePlayerInTheCloseUpAndTheArrowLeadsBack)
{
    DemoGame& game = *sGame;
    Tesk::ScreenRecord* opened = OpenCloseUp();
    ASSERT_NE(opened, nullptr);
    Tesk::ScreenRecord& screen = *opened;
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

// The locks hide every object of their scene, so they cannot show an arrow back: each is a framed
// close-up on its painted plate, left by a press outside the frame, with RESET under its middle.
class LockCloseUps : public ResetCloseUps
{
};

TEST_P(LockCloseUps, ThePiecesLieInsideAFramedCloseUpThatAPressOutsideItLeaves)
{
    DemoGame& game = *sGame;
    Tesk::ScreenRecord* opened = OpenCloseUp();
    ASSERT_NE(opened, nullptr);
    Tesk::ScreenRecord& screen = *opened;
    const Tesk::KivFile& scene = *screen.mScene;
    ASSERT_NE(scene.mBackground, nullptr);
    const int left = scene.mOriginX;
    const int top = scene.mOriginY;
    const int right = left + scene.mBackground->GetWidth();
    const int bottom = top + scene.mBackground->GetHeight();
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 1280);
    EXPECT_FALSE(screen.mPuzzle->IsInBottomPanel(bottom));

    int pieces = 0;
    for (const auto& object : scene.mObjects)
    {
        const std::string name = scene.GetObjectName(object.get());
        if (name != "BULLET" && name.rfind("SMALL_", 0) != 0 && name.rfind("BIG_", 0) != 0)
            continue;
        ++pieces;
        const int w = scene.GetFrameWidth(object->mFrame);
        const int h = scene.GetFrameHeight(object->mFrame);
        const int x = static_cast<int>(left + object->mX);
        const int y = static_cast<int>(top + object->mY);
        EXPECT_TRUE(x - w / 2 > left && x + w / 2 < right && y - h / 2 > top && y + h / 2 < bottom) << name;
    }
    EXPECT_GE(pieces, 3);

    const Tesk::SceneObject* reset = scene.FindObject("OK");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(static_cast<int>(left + reset->mX), 640);
    Click(game, 640, static_cast<int>(top + reset->mY));
    EXPECT_EQ(game.ActiveScreen(), GetParam());

    Click(game, left / 2, (top + bottom) / 2);
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
}

INSTANTIATE_TEST_SUITE_P(Gallery, LockCloseUps, testing::Values("PUZZLE_LOCK1", "PUZZLE_LOCK2"));

} // namespace
