/*
 * Advances a FrameGame in chosen time steps and checks the per-frame update: rain, fades, zoom,
 * skip charge, scene completion, the tutorial question, pointer drift and layer scrolling. Run
 * takes the length of a step in hundredths of a second and, optionally, how many such steps to
 * make. Tests set a member of ScreenSelect, a screen or the fake services, run some steps and
 * compare the result. Many of them overshoot on purpose, to show that a value stops exactly at its
 * limit.
 */
#include "FrameFixture.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;
using FrameTest::FrameGame;

namespace
{

// A puzzle whose skip recharges.
struct SkipOnlyPuzzle : CEventListener
{
    SkipOnlyPuzzle() : CEventListener(0, nullptr) {}
    bool CanSkip() override { return true; }
};

} // namespace

TEST(ScreenUpdateTest, RainGrowsToFullInTenSecondsAndDriesAsFast)
{
    FrameGame game;
    ASSERT_EQ(game.compileError, "");
    ScreenSelect& screens = game.Screens();
    screens.mRain = 1;
    // Nine steps of one second add 0.1 each. The next two would give 1.1, so the exact comparison
    // with 1 shows the clamp; drying from 0.5 by 0.6 shows the same at 0.
    game.Run(100, 9);
    EXPECT_NEAR(screens.mRainAmount, 0.9f, 1e-4);
    game.Run(100, 2);
    EXPECT_EQ(screens.mRainAmount, 1.0f);
    screens.mRain = 0;
    game.Run(100, 5);
    EXPECT_NEAR(screens.mRainAmount, 0.5f, 1e-4);
    game.Run(100, 6);
    EXPECT_EQ(screens.mRainAmount, 0.0f);
}

TEST(ScreenUpdateTest, TheBlackOverlayTakesOneSecondEachWay)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    screens.mFadeStep = 1;
    // Half a second covers half of 255. Another 60 hundredths would lead to 280.5 and stop at 255;
    // on the way back a quarter of a second takes off 63.75.
    game.Run(50);
    EXPECT_NEAR(screens.mBlackAlpha, 127.5f, 0.01f);
    game.Run(60);
    EXPECT_EQ(screens.mBlackAlpha, 255.0f);
    screens.mFadeStep = 0;
    game.Run(25);
    EXPECT_NEAR(screens.mBlackAlpha, 191.25f, 0.01f);
    game.Run(100);
    EXPECT_EQ(screens.mBlackAlpha, 0.0f);
}

TEST(ScreenUpdateTest, TheSkipRechargesInAMinuteOrNinetySecondsJumpsInItsLastTenthAndNeverFallsBelowAFifth)
{
    const struct
    {
        float before;
        bool hard;
        bool dialog;
        int seconds;
        float after;
    } cases[] = {
        {0.0f, false, false, 0, 0.2f},     // just after a skip: raised at once
        {0.2f, false, false, 30, 0.7f},    // 60 s from empty to full
        {0.2f, true, false, 30, 0.5333f},  // 90 s in the expert mode
        {0.88f, false, false, 1, 0.8967f}, // not yet in the last tenth
        {0.88f, false, false, 2, 1.0f},    // the last tenth jumps to full
        {0.5f, false, true, 30, 0.5f},     // an open settings dialog holds it
    };
    for (const auto& c : cases)
    {
        FrameGame game;
        auto* puzzle = new SkipOnlyPuzzle();
        // The charge belongs to the puzzle, so each case needs a fresh game with a puzzle on the
        // current screen.
        game.Screen("ROOM").mPuzzle = puzzle;
        game.services.mHardMode = c.hard;
        game.services.mDialogOpen = c.dialog;
        puzzle->mSkipCharge = c.before;
        // One tiny step makes the update run even in the case of 0 seconds, where the charge must
        // rise from 0 to the floor of 0.2. Its own gain is far below the tolerance.
        game.Run(1e-3f);
        game.Run(100, c.seconds);
        EXPECT_NEAR(puzzle->mSkipCharge, c.after, 1e-3) << c.before << " after " << c.seconds << " s";
    }
}

TEST(ScreenUpdateTest, ACloseUpZoomsByThreeHundredthsAUnitAndShrinksBackIntoItsParent)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    game.Show("CLOSEUP");
    ASSERT_EQ(screens.mActiveScreen, screens.FindScreen("CLOSEUP"));
    // A close-up opens at 0.2 and gains 0.03 per hundredth: 0.23 after one, 0.53 after ten more,
    // and then 1.13 cut to 1.
    EXPECT_FLOAT_EQ(screens.mZoom, 0.2f);
    game.Run(1);
    EXPECT_FLOAT_EQ(screens.mZoom, 0.23f);
    game.Run(10);
    EXPECT_FLOAT_EQ(screens.mZoom, 0.53f);
    game.Run(20);
    EXPECT_EQ(screens.mZoom, 1.0f);

    game.Show("ROOM");
    EXPECT_EQ(screens.mActiveScreen, screens.FindScreen("CLOSEUP")) << "the close-up shrinks first";
    EXPECT_TRUE(screens.mZoomingOut);
    // Ten hundredths take 0.3 off the full size. The following twenty would end at 0.1, below the
    // starting size of 0.2, so the zoom finishes there and ROOM becomes active.
    game.Run(10);
    EXPECT_FLOAT_EQ(screens.mZoom, 0.7f);
    game.Run(20);
    EXPECT_EQ(screens.mActiveScreen, screens.FindScreen("ROOM"));
    EXPECT_EQ(screens.mZoomLeaving, 0);
}

TEST(ScreenUpdateTest, AZoomOutWhoseParentDoesNotExistJustEnds)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    game.Show("CLOSEUP");
    // Breaks the parent link after the close-up is shown, then starts the zoom-out by hand. With
    // no screen to return to, the close-up stays active at 0.2, but the leaving flag must still
    // clear.
    game.Screen("CLOSEUP").mParent = "NOWHERE";
    screens.mZoomingOut = 1;
    screens.mZoomLeaving = 1;
    game.Run(30);
    EXPECT_EQ(screens.mActiveScreen, screens.FindScreen("CLOSEUP"));
    EXPECT_EQ(screens.mZoom, 0.2f);
    EXPECT_EQ(screens.mZoomLeaving, 0);
}

TEST(ScreenUpdateTest, AHiddenObjectSceneCompletesOnceWhenTheLastListedObjectHasFadedOut)
{
    FrameGame game;
    game.Show("HOSCENE");
    ScreenRecord& screen = game.Screen("HOSCENE");
    // An object counts as gone once its alpha is 0. Setting one back to 1 is enough to hold up the
    // completion.
    for (auto& object : screen.mScene->mObjects)
        object->mAlpha = 0;
    screen.mScene->mObjects[3]->mAlpha = 1;
    game.Run(1);
    EXPECT_FALSE(screen.mAllFound) << "an object still fading keeps the scene open";
    EXPECT_FALSE(game.player.SF.IsSet("ALLFOUND_RAN"));

    screen.mScene->mObjects[3]->mAlpha = 0;
    game.Run(1);
    EXPECT_TRUE(screen.mAllFound);
    EXPECT_TRUE(game.player.SF.IsSet("ALLFOUND_RAN"));
    EXPECT_EQ(game.player.mSpawnLater, std::vector<std::string>{"OBJ1"})
        << "the object named like the reward";
    EXPECT_EQ(game.services.mProfileSaves, 0) << "no autosave before ten minutes of play";

    // Clears the flag that the ALLFOUND handler sets, so that a second run of the handler would
    // show.
    game.player.SF.Remove("ALLFOUND_RAN");
    game.Run(1, 3);
    EXPECT_FALSE(game.player.SF.IsSet("ALLFOUND_RAN")) << "ALLFOUND runs once";
}

TEST(ScreenUpdateTest, APartWhoseTargetStillShowsKeepsTheSceneOpen)
{
    FrameGame game;
    game.Show("HOSCENE");
    ScreenRecord& screen = game.Screen("HOSCENE");
    for (auto& object : screen.mScene->mObjects)
        object->mAlpha = 0;
    SceneObject& part = *screen.mScene->mObjects[0];
    SceneObject& partObject = *screen.mScene->mObjects[1];
    SceneObject& target = *screen.mScene->mObjects[2];
    part.mIsPart = 1;
    // The chain runs from the part over its partner to the target. All three have alpha 0, so only
    // the target's visible state, found by following both links, can keep the scene open.
    part.mPartTarget = &partObject;
    partObject.mPartTarget = &target;
    target.mHidden = 0;
    game.Run(1);
    EXPECT_FALSE(screen.mAllFound);
    target.mHidden = 1;
    game.Run(1);
    EXPECT_TRUE(screen.mAllFound);
}

TEST(ScreenUpdateTest, TheAutosaveComesOnlyAfterTenMinutesOfPlay)
{
    // The clock counts seconds and the limit is 600. One short step after 599 stays below it,
    // while 601 is already past it.
    for (float clock : {599.0f, 601.0f})
    {
        FrameGame game;
        game.Show("HOSCENE");
        for (auto& object : game.Screen("HOSCENE").mScene->mObjects)
            object->mAlpha = 0;
        game.Screens().mClock = clock;
        game.Run(1);
        EXPECT_EQ(game.services.mProfileSaves, clock > 600 ? 1 : 0) << clock;
        // Five more steps on a finished scene must not save again.
        game.Run(1, 5);
        EXPECT_EQ(game.services.mProfileSaves, clock > 600 ? 1 : 0) << "once per scene";
    }
}

TEST(ScreenUpdateTest, TheTutorialQuestionComesOnceAndAYesRunsTheTutorial)
{
    for (bool yes : {false, true})
    {
        FrameGame game;
        // The countdown starts at half a second: the first step leaves 0.25 and asks nothing, the
        // second uses it up and asks. Four more steps show that the question is not repeated.
        game.player.fShowHelp = 0.5f;
        game.services.mAnswerYes = yes;
        game.services.mStrings = {{"HELP", "Help"}, {"HELP_TEXT", "Play the tutorial?"}};
        game.Run(25);
        EXPECT_TRUE(game.services.mQuestions.empty());
        game.Run(25);
        game.Run(25, 4);
        EXPECT_EQ(game.services.mQuestions, std::vector<std::string>{"Help: Play the tutorial?"});
        EXPECT_EQ(game.player.fShowHelp, 0.0f);
        // The TUTORIAL flag is set only in the round where the fake services answer yes.
        EXPECT_EQ(game.player.SF.IsSet("TUTORIAL"), yes);
    }
}

TEST(ScreenUpdateTest, TheDiaryOpenSkipsTheTutorialCountdownAndTheLocation)
{
    FrameGame game;
    game.player.fShowHelp = 0.5f;
    game.Screens().mDiaryOpen = 1;
    // Rain is switched on so that the skipped location update shows: two seconds would otherwise
    // bring the amount to 0.2. The cursor is still set with the diary open.
    game.Screens().mRain = 1;
    game.Run(100, 2);
    EXPECT_EQ(game.player.fShowHelp, 0.5f);
    EXPECT_EQ(game.Screens().mRainAmount, 0.0f);
    EXPECT_EQ(game.services.mCursor, "cursor");
}

TEST(ScreenUpdateTest, ThePointerCirclesItsStartWhileThePenaltyRunsOut)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    screens.mMissPenalty = 1;
    screens.mMissX = 400;
    screens.mMissY = 300;
    // Five steps of a quarter second against a penalty of one second. Three steps drift, the
    // fourth ends the penalty and puts the pointer back on 400, 300, and the fifth places nothing.
    game.Run(25, 5);
    const std::vector<std::pair<int, int>> placed = {{320, 184}, {519, 140}, {534, 344}, {400, 300}};
    EXPECT_EQ(game.services.mPointerPlacements, placed);
    EXPECT_FALSE(screens.mDrawDriftPointer);
}

TEST(ScreenUpdateTest, WhereThePointerCannotMoveTheGameDrawsItsOwnAtTheDriftedPoint)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    game.services.mCanPlacePointer = false;
    screens.mMissPenalty = 1;
    screens.mMissX = 400;
    screens.mMissY = 300;
    game.Run(25);
    ASSERT_TRUE(screens.mDrawDriftPointer);
    auto frame = game.Frame();
    // The game's own pointer is drawn where the first drift step would have placed the real one,
    // and not at the starting point.
    EXPECT_TRUE(FrameTest::Near(FrameTest::PixelAt(*frame, 320, 184), FrameTest::kCursorColour));
    EXPECT_FALSE(FrameTest::Near(FrameTest::PixelAt(*frame, 400, 300), FrameTest::kCursorColour));
    game.Run(25, 4);
    EXPECT_FALSE(screens.mDrawDriftPointer) << "the game's pointer goes with the penalty";
}

TEST(ScreenUpdateTest, AtTheWideScreenTheLayersStayPutAndNarrowOnesMoveTogetherWithout3D)
{
    FrameGame wide;
    wide.Screens().mScrollX = 100;
    wide.Run(10);
    // The same kind of scroll position that moves the narrow view leaves the offset at 0 here.
    EXPECT_EQ(wide.Screen("ROOM").mScene->mLayerOffsets[0], 0.0f);

    FrameTest::GameOptions narrow;
    narrow.width = 1024;
    narrow.height = 768;
    narrow.wide = false;
    FrameGame game(narrow);
    KivFile& scene = *game.Screen("ROOM").mScene;
    ASSERT_TRUE(scene.mScrolls);
    game.Screens().mScrollX = 112;
    // Target 400 * 0.25 - 128 = -28 on every layer.
    game.Run(10);
    // A tenth of a second covers a quarter of the way to -28 and leaves the moving flag set. The
    // next 40 hundredths are enough to arrive, which clears it.
    for (float offset : scene.mLayerOffsets)
        EXPECT_FLOAT_EQ(offset, -7.0f);
    EXPECT_EQ(scene.mParallaxMoving, 1);
    game.Run(40);
    for (float offset : scene.mLayerOffsets)
        EXPECT_FLOAT_EQ(offset, -28.0f);
    EXPECT_EQ(scene.mParallaxMoving, 0);
}
