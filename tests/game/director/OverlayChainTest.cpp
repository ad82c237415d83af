/*
 * In-scene overlays are started, stopped and chained through script steps, and the player's
 * current Intro is inspected after each move. OVERLAY starts one, INTROSTOP marks it as stopped,
 * and an OVERLAY after that is stored as its follower. The swap itself happens in Player::Update,
 * so the order stop, queue, update matters.
 */
#include "DirectorFixtures.h"
#include "Intro.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tesk;

namespace
{

// One screen ROOM; "cut" and "next" are layouts (no video) that play on their own clock.
struct OverlayGame : DirectorTest::PlayedGame
{
    // Scenes, the screen list and scripts are registered before StartGame. Flags are cleared
    // afterwards so that CUT_FINISHED can only come from the FINISH_CUT action during a test.
    OverlayGame()
    {
        folder.AddScene("room", {"DOOR"});
        folder.AddScene("cut", {"FRAME"});
        folder.AddScene("next", {"FRAME"});
        folder.AddScreenList({"room"});
        folder.AddScript("room", R"(<items><item name="INIT">
            <action name="FINISH_CUT" script="SET=CUT_FINISHED"/></item></items>)");
        folder.AddScript("main", "<items/>");
        player.StartGame();
        player.SF.Clear();
    }

    void Run(const std::string& steps) { RunSteps(steps, nullptr, false); }
    // Reads the current pointer. An update can replace the overlay, so fetch it again afterwards
    // and don't keep an old result.
    Intro* Overlay() { return player.mIntro; }
};

} // namespace

TEST(OverlayChain, OverlayStartsAnInSceneAnimationAndEndsTheTipBanner)
{
    OverlayGame game;
    game.Screens().mTipTime = 3;
    game.Run("OVERLAY=cut");
    ASSERT_NE(game.Overlay(), nullptr);
    EXPECT_TRUE(game.Overlay()->mPassive);
    EXPECT_EQ(game.Overlay()->KivFile::mName, "cut");
    EXPECT_EQ(game.Overlay()->mMusicId, 1);
    EXPECT_EQ(game.Screens().mTipTime, 0);
}

TEST(OverlayChain, AFollowingOverlayWaitsOnlyBehindAStoppedInSceneOne)
{
    OverlayGame game;
    game.Run("OVERLAY=cut");
    Intro* first = game.Overlay();
    game.Run("OVERLAY=next");
    EXPECT_EQ(game.Overlay(), first);
    EXPECT_EQ(first->mNextVideo, "") << "a playing overlay is not queued behind";
    game.Run("INTROSTOP");
    EXPECT_TRUE(first->mStopped);
    game.Run("OVERLAY=next");
    EXPECT_EQ(game.Overlay(), first);
    EXPECT_EQ(first->mNextVideo, "next");

    OverlayGame fullScreen;
    // Built directly and not by OVERLAY, to get a full-screen cut-scene. Being stopped is not
    // enough for it to accept a follower.
    fullScreen.player.mIntro = new Intro(nullptr, "cut", -1, 1, 0.0f, false);
    fullScreen.Run("INTROSTOP OVERLAY=next");
    EXPECT_EQ(fullScreen.Overlay()->mNextVideo, "") << "a full-screen cut-scene takes no follower";
}

TEST(OverlayChain, IntroSpeedSetsTheQueuedVideosSpeedOnceThereIsOneElseTheOverlaysOwn)
{
    OverlayGame game;
    game.Run("INTROSPEED=3 INTROMUSIC=4 INTROSTOP");
    EXPECT_EQ(game.Overlay(), nullptr) << "without an overlay the steps do nothing";
    game.Run("OVERLAY=cut INTROSPEED=2");
    EXPECT_EQ(game.Overlay()->mTimeScale, 2);
    EXPECT_EQ(game.Overlay()->mNextTimeScale, 1);
    // Once next is queued, INTROSPEED goes to mNextTimeScale (0.5) and the running overlay keeps
    // its 2.
    game.Run("INTROSTOP OVERLAY=next INTROSPEED=0.5");
    EXPECT_EQ(game.Overlay()->mTimeScale, 2);
    EXPECT_EQ(game.Overlay()->mNextTimeScale, 0.5f);
    game.Run("INTROMUSIC=3");
    EXPECT_EQ(game.Overlay()->mMusicId, 3);
}

TEST(OverlayChain, AStoppedOverlayGivesWayToItsFollowerInItsPlaceAtTheQueuedSpeed)
{
    OverlayGame game;
    game.Run("OVERLAY=cut");
    // Distinctive position and time values, to show that the follower inherits them.
    game.Overlay()->SetPlacement(120, 48);
    game.Overlay()->mLastVideoTime = 2.5f;
    game.Run("INTROSTOP OVERLAY=next INTROSPEED=0.5");
    // Reset so that the count covers just the update that swaps the overlays.
    game.services.mFades = 0;
    game.player.Update(1);
    EXPECT_TRUE(game.player.SF.IsSet("CUT_FINISHED"));
    Intro* follower = game.Overlay();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->KivFile::mName, "next");
    EXPECT_TRUE(follower->mPassive);
    EXPECT_FALSE(follower->mStopped);
    EXPECT_EQ(follower->mNextVideo, "");
    EXPECT_EQ(follower->mDrawX, 120);
    EXPECT_EQ(follower->mDrawY, 48);
    EXPECT_EQ(follower->mLastVideoTime, 2.5f);
    EXPECT_EQ(follower->mTimeScale, 0.5f);
    EXPECT_EQ(game.services.mFades, 0) << "an in-scene overlay starts no fade";

    game.Run("INTROSTOP");
    game.player.Update(1);
    EXPECT_EQ(game.Overlay(), nullptr) << "without a follower the chain ends";
}
