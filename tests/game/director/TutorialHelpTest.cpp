/*
 * Checks the tutorial help, an arrow and a text in mTipScene, and the sliding achievement notices,
 * both by direct calls on ScreenSelect and through the HELP and ACH script steps. ShowHelp places
 * both objects and keeps the help's number in the tip's mSparklePhase, where 0 means no help.
 * CloseHelp clears the number, starts the fade and runs the handler named after that help. Notices
 * wait in mAchievementNotices, age through UpdateAchievementNotices and reach the fake services
 * when drawn.
 */
#include "GameFixture.h"
#include "KivFile.h"
#include "SceneObjectKind.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;

namespace
{

SceneObject* Arrow(GameFixture& game)
{
    return game.Screens().mTipScene->FindObject("ARROW");
}

SceneObject* Tip(GameFixture& game)
{
    return game.Screens().mTipScene->FindObject("TIP");
}

// The closed help's objects end their fade.
void SettleTip(GameFixture& game)
{
    for (auto& object : game.Screens().mTipScene->mObjects)
        object->Hide(false);
}

} // namespace

TEST(TutorialHelp, TheArrowSitsOnTheSideOfItsAngle)
{
    struct Case
    {
        int angle;
        float arrowX;
        float arrowY;
        float tipX;
        float tipY;
    };
    // Around the target (400, 300) the arrow stands 50 pixels away: below at 0 degrees, to the
    // right at 90, above at 180. The text lies further out the same way, 200 pixels vertically or
    // 370 sideways.
    for (const Case& c :
         {Case{0, 400, 350, 400, 500}, Case{90, 450, 300, 770, 300}, Case{180, 400, 250, 400, 100}})
    {
        // A new game for each angle, because a help still showing would block the next ShowHelp.
        GameFixture game;
        game.services.mStrings["HELP_1"] = "Click the chest";
        game.Screens().ShowHelp(1, 400, 300, c.angle, 2);
        SceneObject* arrow = Arrow(game);
        SceneObject* tip = Tip(game);
        EXPECT_NEAR(arrow->mX, c.arrowX, 1e-3) << c.angle;
        EXPECT_NEAR(arrow->mY, c.arrowY, 1e-3) << c.angle;
        EXPECT_EQ(arrow->mRotation, static_cast<float>(c.angle - 90));
        EXPECT_EQ(arrow->mKind, KIND_GHOST_TALK);
        EXPECT_EQ(arrow->mLayer, 2);
        EXPECT_NEAR(tip->mX, c.tipX, 1e-3) << c.angle;
        EXPECT_NEAR(tip->mY, c.tipY, 1e-3) << c.angle;
        EXPECT_EQ(tip->mLabel, "Click the chest");
        EXPECT_EQ(tip->mSparklePhase, 1);
        EXPECT_NE(tip->mFlags & 0x80, 0);
        EXPECT_TRUE(game.Screens().mTipShown);
        EXPECT_TRUE(game.Screens().IsHelpShown());
    }
}

TEST(TutorialHelp, AHelpIsNotReplacedWhileOneShows)
{
    GameFixture game;
    game.Screens().ShowHelp(1, 400, 300, 0, -1);
    game.Screens().ShowHelp(2, 100, 100, 0, -1);
    EXPECT_EQ(Tip(game)->mSparklePhase, 1);
    EXPECT_EQ(Arrow(game)->mX, 400);
}

TEST(TutorialHelp, ClosingRunsTheHelpsHandlerOnce)
{
    GameFixture game;
    game.Screens().ShowHelp(1, 400, 300, 0, -1);
    game.Screens().CloseHelp(true);
    EXPECT_TRUE(game.player.SF.IsSet("HELP1_CLOSED"));
    EXPECT_EQ(Tip(game)->mSparklePhase, 0);
    EXPECT_NE(Tip(game)->mFlags & 0x20, 0);
    // Cleared so that a second run of the handler would show; with the help's number already 0 the
    // next close has nothing to run.
    game.player.SF.Remove("HELP1_CLOSED");
    game.Screens().CloseHelp(true);
    EXPECT_FALSE(game.player.SF.IsSet("HELP1_CLOSED"));
}

TEST(TutorialHelp, AHandlerThatClosesTheHelpAgainRunsOnce)
{
    GameFixture game;
    ScriptHandler& handler = game.Record("HALL", "INIT")->mHandlers[0];
    ASSERT_EQ(handler.mName, "CLOSE_HELP_1");
    // TUTORIAL has to be set first, or the HELP step would do nothing. HELP=-1 then closes the
    // help from inside its own closing, and each run of the handler would leave one KEY in the
    // queue.
    Player::ParseCommand("SET=TUTORIAL HELP=-1 ADD=KEY", handler.mSteps);
    game.Screens().ShowHelp(1, 400, 300, 0, -1);
    game.Screens().CloseHelp(false);
    EXPECT_EQ(game.player.mSpawnLater, std::vector<std::string>{"KEY"});
}

TEST(TutorialHelp, AClickWhileTheHelpShowsOnlyClosesIt)
{
    GameFixture game;
    game.Screens().ShowHelp(1, 400, 300, 0, -1);
    game.Click(OpaquePoint(*game.Object("HALL", "CHEST")));
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED"));
    EXPECT_TRUE(game.player.SF.IsSet("HELP1_CLOSED"));
    // The same click now reaches the chest, so it was the help that held it back.
    SettleTip(game);
    game.Click(OpaquePoint(*game.Object("HALL", "CHEST")));
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_CLICKED"));
}

TEST(TutorialHelp, UnderTheTutorialLockTheClickGoesThrough)
{
    GameFixture game;
    game.Screens().ShowHelp(1, 400, 300, 0, -1);
    game.Screens().mScreens[0].mScene->mLocked = 1;
    game.Click(OpaquePoint(*game.Object("HALL", "CHEST")));
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_CLICKED"));
    // The click closed the help on its way.
    EXPECT_TRUE(game.player.SF.IsSet("HELP1_CLOSED"));
}

TEST(TutorialHelp, TheHelpStepWorksOnlyInTheTutorial)
{
    GameFixture game;
    game.services.mStrings["HELP_2"] = "two";
    std::vector<ScriptStep> steps;
    // The values are the help's number, x, y, the angle and the layer. With layer -1 the position
    // is a fraction of the screen.
    Player::ParseCommand("HELP=2,0.5,0.25,0,-1", steps);
    game.player.RunActions(&steps, nullptr, true);
    EXPECT_EQ(Tip(game)->mSparklePhase, 0);
    game.player.SF.Add("TUTORIAL");
    game.player.RunActions(&steps, nullptr, true);
    EXPECT_EQ(Tip(game)->mSparklePhase, 2);
    // Fractions of the 1280 x 800 screen.
    EXPECT_EQ(Arrow(game)->mX, 640);
    // 0.25 * 800 = 200, and the arrow of angle 0 stands 50 lower.
    EXPECT_EQ(Arrow(game)->mY, 250);
    Player::ParseCommand("HELP=-1", steps);
    game.player.RunActions(&steps, nullptr, true);
    EXPECT_NE(Tip(game)->mFlags & 0x20, 0);
}

TEST(TutorialHelp, TheHelpStepPlacesSceneCoordinatesOnALayer)
{
    GameFixture game;
    game.player.SF.Add("TUTORIAL");
    // A scene already drawn, where its frames placed it.
    game.Screens().mScreens[0].mScene->mImagesPending = 0;
    game.Screens().mScreens[0].mScene->mOriginX = 30;
    game.Screens().mScreens[0].mScene->mOriginY = 5;
    std::vector<ScriptStep> steps;
    Player::ParseCommand("HELP=4,300,200,0,1", steps);
    game.player.RunActions(&steps, nullptr, true);
    // On a layer the scene's origin is added: 300 + 30 = 330, and 200 + 5 + 50 = 255 for y.
    EXPECT_EQ(Arrow(game)->mX, 330);
    EXPECT_EQ(Arrow(game)->mY, 255);
    SettleTip(game);
    // Out-of-range numbers stay whole numbers.
    Player::ParseCommand("HELP=5,1e30,nan,0,1", steps);
    game.player.RunActions(&steps, nullptr, true);
    EXPECT_EQ(Tip(game)->mSparklePhase, 5);
    EXPECT_TRUE(std::isfinite(Arrow(game)->mX));
}

TEST(TutorialHelp, AchievementStepsGrantByTheirRules)
{
    struct Case
    {
        const char* argument;
        int hints;
        int skips;
        float playTime;
        // The index granted, or -1 for none: no i in the loop below equals -1, so all six must
        // then stay clear.
        int granted;
    };
    // Achievement 0 is refused after a hint, 1 after a skip, and 3 once the play time reaches
    // 14400, the limit itself included. 5 has no such condition; 2, 4, 6 and -1 are not granted by
    // this step.
    for (const Case& c : {Case{"0", 0, 0, 10, 0}, Case{"0", 1, 0, 10, -1}, Case{"1", 0, 0, 10, 1},
                          Case{"1", 0, 2, 10, -1}, Case{"3", 0, 0, 14399, 3}, Case{"3", 0, 0, 14400, -1},
                          Case{"5", 3, 3, 99999, 5}, Case{"2", 0, 0, 10, -1}, Case{"4", 0, 0, 10, -1},
                          Case{"6", 0, 0, 10, -1}, Case{"-1", 0, 0, 10, -1}})
    {
        GameFixture game;
        game.player.mUsedHints = c.hints;
        game.player.mUsedSkips = c.skips;
        game.services.mPlayTime = c.playTime;
        std::vector<ScriptStep> steps;
        Player::ParseCommand((std::string("ACH=") + c.argument).c_str(), steps);
        game.player.RunActions(&steps, nullptr, true);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(game.services.mAchievements[static_cast<std::size_t>(i)], i == c.granted) << c.argument;
        EXPECT_EQ(game.Screens().mAchievementNotices.size(), c.granted >= 0 ? 1u : 0u) << c.argument;
    }
}

TEST(TutorialHelp, AchievementsOutsideTheSixReachNothing)
{
    GameFixture game;
    for (int index : {-1, 6, 1000})
        game.Screens().GrantAchievement(index, true);
    EXPECT_TRUE(game.Screens().mAchievementNotices.empty());
}

TEST(TutorialHelp, AGainedAchievementShowsNoNoticeAndAnUngainedOneShowsWithoutGaining)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    game.services.mAchievements[1] = true;
    screens.GrantAchievement(1, true);
    EXPECT_TRUE(screens.mAchievementNotices.empty());
    screens.GrantAchievement(2, false);
    ASSERT_EQ(screens.mAchievementNotices.size(), 1u);
    EXPECT_FALSE(game.services.mAchievements[2]);
    // The same notice again starts over instead of queueing twice.
    screens.mAchievementNotices[0].mTime = 0.5f;
    screens.GrantAchievement(2, false);
    ASSERT_EQ(screens.mAchievementNotices.size(), 1u);
    EXPECT_EQ(screens.mAchievementNotices[0].mTime, 0);
}

TEST(TutorialHelp, TwoNoticesSlideIn110PixelsApartAndEndTogether)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    screens.GrantAchievement(3, true);
    screens.GrantAchievement(5, true);
    screens.DrawAchievementNotices(nullptr);
    ASSERT_EQ(game.services.mNotices.size(), 2u);
    EXPECT_EQ(game.services.mNotices[0].index, 3);
    EXPECT_EQ(game.services.mNotices[0].x, -180);
    EXPECT_EQ(game.services.mNotices[0].y, 100);
    EXPECT_EQ(game.services.mNotices[1].index, 5);
    EXPECT_EQ(game.services.mNotices[1].y, 210);
    struct Step
    {
        float units; // update units since the last step
        int x;
        bool blink;
    };
    // t = 0.1: half way in; t = 0.6: shown, blinking; t = 0.9: half way out.
    for (const Step& s : {Step{66.6667f, 0, false}, Step{333.3333f, 180, true}, Step{200, 0, true}})
    {
        // The fake services append each drawn notice, so the previous draw has to be removed
        // first.
        game.services.mNotices.clear();
        screens.UpdateAchievementNotices(s.units);
        screens.DrawAchievementNotices(nullptr);
        ASSERT_EQ(game.services.mNotices.size(), 2u);
        EXPECT_NEAR(game.services.mNotices[0].x, s.x, 1);
        EXPECT_EQ(game.services.mNotices[1].x, game.services.mNotices[0].x);
        EXPECT_EQ(game.services.mNotices[0].blink, s.blink);
    }
    EXPECT_EQ(game.services.mNoticeWindowsClosed, 0);
    screens.UpdateAchievementNotices(100);
    EXPECT_TRUE(screens.mAchievementNotices.empty());
    EXPECT_EQ(game.services.mNoticeWindowsClosed, 1);
    // With no notices left, a further update must not close the window again.
    screens.UpdateAchievementNotices(100);
    EXPECT_EQ(game.services.mNoticeWindowsClosed, 1);
    game.services.mNotices.clear();
    screens.DrawAchievementNotices(nullptr);
    EXPECT_TRUE(game.services.mNotices.empty());
}
