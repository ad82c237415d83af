/*
 * Runs whole frames of Player::Update on a small game written to a folder, and checks what goes on
 * and what stands still under a cut-scene, a dialog or the dark layer. Update takes hundredths of
 * a second, so Update(100) moves the play time from 10 to 11. CutSceneGame starts the game and
 * puts a cut-scene straight into the player; the tests then read flags, the hint charge, the play
 * time and the calls counted by the fake services.
 */
#include "DirectorFixtures.h"
#include "Graphics.h"
#include "Intro.h"
#include "MemoryImage.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

namespace
{

// One screen ROOM; the cut-scene "cut" is a layout (no video) of one second on its clock.
struct CutSceneGame : DirectorTest::PlayedGame
{
    explicit CutSceneGame(const std::string& roomScript, const std::string& mainScript = "<items/>")
    {
        folder.AddScene("room", {"DOOR"});
        folder.AddScene("cut", {"FRAME"});
        folder.AddScreenList({"room"});
        folder.AddScript("room", roomScript);
        folder.AddScript("main", mainScript);
        // The folder has to be complete before the start, which reads it. The flags are cleared
        // afterwards, so that a test sees just the ones its own steps set.
        player.StartGame();
        player.SF.Clear();
    }

    Intro* Play(bool passive)
    {
        // The clock stands at 0.65 after one second and at 1.3 after two, past the duration of 1.
        // A single Update(200) therefore also ends it.
        player.mIntro = new Intro(nullptr, "cut", -1, 1, 0.0f, passive);
        // The layout clock runs at 0.65 per second: it ends within the second update of 1 s.
        player.mIntro->mDuration = 1;
        return player.mIntro;
    }

    void Queue(const std::string& steps) { RunSteps(steps, nullptr, false); }
};

// Tells one run of the handler from two. On the first run CUT_DONE is clear, so the guard skips
// SET=CUT_AGAIN and CUT_DONE is set; a second run would find it set and leave CUT_AGAIN behind.
const char* kFinishTracer = R"(<items><item name="INIT">
    <action name="FINISH_CUT" script="IFSET=CUT_DONE SET=CUT_AGAIN SET=CUT_DONE"/></item></items>)";

} // namespace

TEST(PlayerUpdate, AFullScreenCutSceneHoldsTheGameUntilItEnds)
{
    CutSceneGame game(kFinishTracer);
    game.player.fHint = 0.5f;
    game.Queue("DELAY=0.5 SET=DELAYED");
    game.Play(false);

    // A full second passes, twice the queued delay of 0.5, yet neither the delay, the hint charge
    // nor the play time moves.
    game.player.Update(100);
    EXPECT_NE(game.player.mIntro, nullptr);
    EXPECT_EQ(game.services.mPlayTime, 10);
    EXPECT_EQ(game.player.fHint, 0.5f);
    EXPECT_FALSE(game.player.SF.IsSet("DELAYED"));
    EXPECT_FALSE(game.player.SF.IsSet("CUT_DONE"));

    game.player.Update(100);
    EXPECT_EQ(game.player.mIntro, nullptr);
    EXPECT_TRUE(game.player.SF.IsSet("CUT_DONE"));
    // Black at the cut-scene's end, and faded out by the rest of that 1 s update.
    EXPECT_EQ(game.player.mScreenSelect->mBlackAlpha, 0);
    EXPECT_EQ(game.services.mSoundReleases, 1);
    EXPECT_EQ(game.services.mFades, 2);
    // The rest of that update runs once the cut-scene is gone.
    EXPECT_FLOAT_EQ(game.services.mPlayTime, 11);
    EXPECT_GT(game.player.fHint, 0.5f);
    EXPECT_TRUE(game.player.SF.IsSet("DELAYED"));

    // One more frame shows that the finish handler is not run again.
    game.player.Update(100);
    EXPECT_FALSE(game.player.SF.IsSet("CUT_AGAIN"));
}

TEST(PlayerUpdate, AnInSceneOverlayStopsOnlyThePlayTime)
{
    CutSceneGame game(kFinishTracer);
    game.player.fHint = 0.5f;
    game.Queue("DELAY=0.5 SET=DELAYED");
    // A duration of 100 keeps the overlay up through the update, so what moves here moves
    // underneath it.
    game.Play(true)->mDuration = 100;
    game.player.Update(100);
    EXPECT_EQ(game.services.mPlayTime, 10);
    EXPECT_GT(game.player.fHint, 0.5f);
    EXPECT_TRUE(game.player.SF.IsSet("DELAYED"));
    EXPECT_EQ(game.player.mScreenSelect->mBlackAlpha, 0);
}

// The screen's INIT is asked first, and the global INIT only steps in when the screen has an INIT
// without the handler. A screen with no INIT at all ends the search, as the first block shows.
TEST(PlayerUpdate, FinishHandlersComeFromTheScreenThenTheGlobalInit)
{
    const char* global =
        R"(<items><item name="INIT"><action name="FINISH_CUT" script="SET=GLOBAL"/></item></items>)";
    {
        CutSceneGame game("<items/>", global);
        game.Play(false);
        game.player.Update(200);
        EXPECT_EQ(game.player.mIntro, nullptr);
        EXPECT_FALSE(game.player.SF.IsSet("GLOBAL")) << "no INIT on the screen: no handler at all";
    }
    {
        CutSceneGame game(R"(<items><item name="INIT"/></items>)", global);
        game.Play(false);
        game.player.Update(200);
        EXPECT_TRUE(game.player.SF.IsSet("GLOBAL"));
    }
}

TEST(PlayerUpdate, AFinishHandlerMayStartTheNextCutScene)
{
    CutSceneGame game(R"(<items><item name="INIT">
        <action name="FINISH_CUT" script="IFCLEAR=SECOND SET=SECOND INTRO=cut"/></item></items>)");
    game.Play(false);
    game.player.Update(200);
    // The ended cut-scene has to leave mIntro before its handler runs. Clearing the pointer
    // afterwards would lose the cut-scene that the handler has just started.
    ASSERT_NE(game.player.mIntro, nullptr);
    EXPECT_FALSE(game.player.mIntro->mPassive);
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"cut"});
}

TEST(PlayerUpdate, TheHintChargeJumpsFromNineTenthsToFull)
{
    CutSceneGame game("<items/>");
    game.player.fHint = 0.8999f;
    // The charge grows by 0.025 per second, which is 0.00025 for this update: 0.8999 becomes
    // 0.90015, passes 0.9 and is lifted to exactly 1.
    game.player.Update(1);
    EXPECT_EQ(game.player.fHint, 1.0f);

    game.player.fHint = 0.1f;
    // There is a jump at the low end too: 0.1 plus one small step comes out as exactly 0.2.
    game.player.Update(1);
    EXPECT_EQ(game.player.fHint, 0.2f);
    // Twice as slow on the hard setting; nothing while the dark layer shows or a dialog is open.
    game.services.mHardMode = true;
    // At the halved rate of 0.0125 per second, 0.8 s add 0.01 to the 0.2 from before. The normal
    // rate would have given 0.22.
    game.player.Update(80);
    EXPECT_FLOAT_EQ(game.player.fHint, 0.21f);
    game.services.mDialogOpen = true;
    game.player.Update(80);
    EXPECT_FLOAT_EQ(game.player.fHint, 0.21f);
}

TEST(PlayerUpdate, TheFadeLayerRisesToTwoHundredAndFalls)
{
    CutSceneGame game("<items/>");
    game.player.mFadeDark = 1;
    game.player.Update(50);
    EXPECT_EQ(game.player.mFadeAlpha, 100);
    EXPECT_EQ(game.services.mPlayTime, 10) << "the clock stands while it is dark";
    // The layer gains 2 per hundredth of a second: 50 give 100, and a further 100 would give 300
    // but stop at 200.
    game.player.Update(100);
    EXPECT_EQ(game.player.mFadeAlpha, 200);
    // Changing the screen is what ends the darkness here. The layer then falls at the same rate:
    // 200 - 60 x 2 = 80.
    game.player.mScreenSelect->GoToScreen(0);
    EXPECT_EQ(game.player.mFadeDark, 0);
    game.player.Update(60);
    EXPECT_EQ(game.player.mFadeAlpha, 80);
}

TEST(PlayerUpdate, TheFadeLayerDarkensTheScreenOncePerFrame)
{
    CutSceneGame game("<items/>");
    MemoryImage screen;
    screen.Create(1024, 768);
    std::fill(screen.GetBits(), screen.GetBits() + 1024 * 768, 0xFFFFFFFFu);
    Graphics g(&screen);
    game.player.mFadeAlpha = 200;
    game.player.Draw(&g);
    // White under black of alpha 200, to the last corner; a second call in the frame adds nothing.
    game.player.DrawFade(&g);
    // White keeps (255 - 200) / 255 of its light: 55, or 0x37, in each colour. A second layer
    // would leave about 12. The mask drops the top byte, which is not part of the colour.
    EXPECT_EQ(screen.GetBits()[0] & 0xFFFFFF, 0x373737u);
    EXPECT_EQ(screen.GetBits()[1024 * 768 - 1] & 0xFFFFFF, 0x373737u);
    EXPECT_TRUE(game.player.mFadeDrawn);

    std::fill(screen.GetBits(), screen.GetBits() + 1024 * 768, 0xFFFFFFFFu);
    game.player.mFadeAlpha = 0;
    game.player.Draw(&g);
    EXPECT_EQ(screen.GetBits()[500 * 1024 + 500], 0xFFFFFFFFu);
}
