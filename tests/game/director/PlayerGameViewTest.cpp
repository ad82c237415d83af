// What the music manager reads of a running game.
#include "PlayerGameView.h"
#include "DirectorFixtures.h"
#include "Intro.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

namespace
{

TEST(PlayerGameViewTest, ReadsTheGameScreenAndTheActiveLocation)
{
    DirectorTest::OneScreenGame game({"DOOR"});
    Tesk::PlayerGameView view(game.player);
    Tesk::ScreenSelect& screens = *game.player.mScreenSelect;
    screens.mRainAmount = 0.25f;
    game.screen->mRainType = 2;
    EXPECT_FLOAT_EQ(view.GetRainAmount(), 0.25f);
    EXPECT_EQ(view.GetRainType(), 2);
    EXPECT_FALSE(view.IsFadeStepActive());
    screens.mFadeStep = 1;
    EXPECT_TRUE(view.IsFadeStepActive());
    // A talk box is up only while both the talk and the box are.
    screens.mTalkPending = 1;
    EXPECT_FALSE(view.IsTalkBoxUp());
    screens.mBoxUp = 1;
    EXPECT_TRUE(view.IsTalkBoxUp());
    // The game has one screen, so index 7 names none, and the rain type falls back to 0 although
    // the screen's own field still holds 2.
    screens.mActiveScreen = 7;
    EXPECT_EQ(view.GetRainType(), 0);
}

TEST(PlayerGameViewTest, TheCutScenesMusicCountIsTheCutScenesOwn)
{
    DirectorTest::OneScreenGame game({"DOOR"});
    // The view is made before the cut-scene exists. It has to look at the player anew on each
    // call, or the checks after mIntro is set would still see none.
    Tesk::PlayerGameView view(game.player);
    EXPECT_FALSE(view.HasCutScene());
    EXPECT_EQ(view.GetCutSceneMusicId(), -1);
    game.player.mIntro = new Tesk::Intro(nullptr, "cut", 3, 1, 0.0f, true);
    EXPECT_TRUE(view.HasCutScene());
    EXPECT_TRUE(view.IsCutScenePassive());
    EXPECT_EQ(view.GetCutSceneMusicId(), game.player.mIntro->mMusicId);
    // The call hands out a reference, so the increment lands in the cut-scene's own counter and
    // not in a copy.
    ++view.CutSceneMusicStarted();
    EXPECT_EQ(game.player.mIntro->mMusicStarted, 1);
}

} // namespace
