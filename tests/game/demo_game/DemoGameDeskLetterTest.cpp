// The sealed letter as the player meets it: on the hall's desk until it is taken, and in the desk's
// close-up clear of the tutorial's bubble that points at the key.
#include "DemoGame.h"

#include "KivFile.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

namespace
{

using DemoGameTest::DemoGame;

// An object's rectangle on the screen, from its place, its frame and its scene's origin.
Tesk::Rect Bounds(const Tesk::KivFile& scene, const Tesk::SceneObject& object)
{
    // mX and mY are the object's centre, so half the frame comes off each to reach the top-left
    // corner. The halves round down: at x 200 with a width of 51 and an origin of 10, the left
    // edge is 200 - 25 + 10 = 185.
    const int w = scene.GetFrameWidth(object.mFrame);
    const int h = scene.GetFrameHeight(object.mFrame);
    return Tesk::Rect(static_cast<int>(object.mX) - w / 2 + scene.mOriginX,
                      static_cast<int>(object.mY) - h / 2 + scene.mOriginY, w, h);
}

// Strict comparisons let rectangles that merely share an edge pass as clear: one from x 0, 10
// wide, and one starting at x 10 fail 10 < 10.
bool Overlap(const Tesk::Rect& a, const Tesk::Rect& b)
{
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight &&
           b.mY < a.mY + a.mHeight;
}

TEST(DemoGameDeskLetter, TheHallsDeskShowsItUntilItIsTaken)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("HALL");
    // This pointer is read again after each return to the hall, so it relies on the hall's scene
    // keeping its objects between visits.
    const Tesk::SceneObject* onDesk = game.Screen("HALL").mScene->FindObject("STATIC_DESK_LETTER");
    ASSERT_NE(onDesk, nullptr) << "the hall's desk draws no letter of its own";
    EXPECT_EQ(onDesk->mHidden, 0);

    // A visit to the desk that takes nothing comes first, so that the later hiding is down to the
    // click and not to the visit.
    game.Enter("DESK");
    game.Enter("HALL");
    EXPECT_EQ(onDesk->mHidden, 0) << "the letter went before it was taken";

    game.Enter("DESK");
    ASSERT_TRUE(game.Run("DESK", "LETTER", "CLICK"));
    game.Enter("HALL");
    EXPECT_NE(onDesk->mHidden, 0) << "the letter stays on the hall's desk once taken";
}

TEST(DemoGameDeskLetter, TheTutorialsBubbleLeavesItClear)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("HALL");
    ASSERT_TRUE(game.Run("HALL", "INIT", "SHOW_TUTORIAL"));
    ASSERT_TRUE(game.Run("HALL", "DESK", "CLICK"));
    game.Settle("DESK");
    Tesk::ScreenSelect& screens = game.Screens();
    // Without this check the overlap test could pass on a bubble that is not on the screen.
    ASSERT_TRUE(screens.IsHelpShown()) << "the desk's tutorial help is not shown";
    const Tesk::SceneObject* bubble = screens.mTipScene->FindObject("TIP");
    ASSERT_NE(bubble, nullptr);
    const Tesk::KivFile& desk = *game.Screen("DESK").mScene;
    const Tesk::SceneObject* letter = desk.FindObject("LETTER");
    ASSERT_NE(letter, nullptr);
    // Each rectangle adds its own scene's origin, which puts both in screen coordinates where they
    // can be compared.
    const Tesk::Rect tip = Bounds(*screens.mTipScene, *bubble);
    const Tesk::Rect paper = Bounds(desk, *letter);
    EXPECT_FALSE(Overlap(tip, paper)) << "the bubble (" << tip.mX << "," << tip.mY << " " << tip.mWidth << "x"
                                      << tip.mHeight << ") covers the letter (" << paper.mX << "," << paper.mY
                                      << " " << paper.mWidth << "x" << paper.mHeight << ")";
}

} // namespace
