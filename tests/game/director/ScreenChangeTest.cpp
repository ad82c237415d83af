/*
 * Runs NAV steps and GoToScreen calls in a game of three screens and checks the order of the LEAVE
 * and ENTER handlers, the zoom out of a close-up, the flashlight and the unloading of pictures.
 * The INIT scripts set a flag for each handler that runs and another if it runs again, so the
 * flags in player.SF record the path taken. Leaving a close-up for its parent takes two calls,
 * with the zoom-out state pending in between. The last test does without the fixture and drives a
 * game that has no screens at all.
 */
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

namespace
{

// An INIT item whose LEAVE and ENTER handlers leave a trace: the first run of a handler sets
// <SCREEN>_<HANDLER>, a second one <SCREEN>_<HANDLER>_AGAIN.
std::string TracingInit(const std::string& screen, const std::string& ownSteps = "")
{
    std::string xml = "<items><item name=\"INIT\" script=\"" + ownSteps + "\">";
    for (const char* handler : {"LEAVE", "ENTER"})
    {
        std::string flag = screen + "_" + handler;
        // IFSET guards just the step after it, so the order matters. On the first run DRAWER_LEAVE
        // is unset, the _AGAIN step is skipped and DRAWER_LEAVE is set; on the second run
        // DRAWER_LEAVE_AGAIN is set too. With the plain SET in front, one run would set both.
        xml += std::string("<action name=\"") + handler + "\" script=\"IFSET=" + flag + " SET=" + flag +
               "_AGAIN SET=" + flag + "\"/>";
    }
    return xml + "</item></items>";
}

// Screens HALL, DRAWER (a close-up of HALL) and CELLAR; a global item runs the steps.
struct ThreeScreens : DirectorTest::PlayedGame
{
    ThreeScreens()
    {
        for (const char* scene : {"hall", "drawer", "cellar"})
            folder.AddScene(scene, {"LAMP"});
        // The order gives the indices used throughout the tests: hall 0, drawer 1, cellar 2.
        folder.AddScreenList({"hall", "drawer", "cellar"});
        folder.AddScript("hall", TracingInit("HALL"));
        // PARENT=hall in the INIT script is what makes the drawer a close-up of the hall.
        folder.AddScript("drawer", TracingInit("DRAWER", "PARENT=hall"));
        folder.AddScript("cellar", TracingInit("CELLAR"));
        folder.AddScript("main", R"(<items><item name="GLOBAL"/></items>)");
        // The scenes and scripts have to be in the folder before the game starts. The flags are
        // cleared afterwards so that a test sees what its own steps set.
        player.StartGame();
        player.SF.Clear();
    }

    bool Run(const std::string& steps, bool instant = false)
    {
        // The steps run on behalf of the GLOBAL item, the first in the player's list, so they do
        // not depend on which screen is active.
        return RunSteps(steps, player.mItems[0].get(), instant);
    }

    // On the close-up, with the traces of getting there cleared.
    void EnterDrawer()
    {
        Run("NAV=drawer");
        player.SF.Clear();
        // Without this the ZOOM_IN of the way in would spoil the exact comparisons of the sound
        // list.
        services.mSounds.clear();
    }
};

} // namespace

TEST(ScreenChange, NavRunsLeaveThenEnterAndPrevGoesBack)
{
    ThreeScreens game;
    EXPECT_EQ(game.Screens().mPreviousScreen, -1);
    // Nothing to go back to yet, and a name that is no screen goes nowhere.
    game.Run("NAV=prev");
    game.Run("NAV=attic");
    EXPECT_EQ(game.Screens().mActiveScreen, 0);
    EXPECT_TRUE(game.player.SF.Names().empty());

    game.Run("NAV=cellar");
    EXPECT_EQ(game.Screens().mActiveScreen, 2);
    EXPECT_EQ(game.Screens().mPreviousScreen, 0);
    // The names come in the order in which they were set, so this also checks that the hall is
    // left before the cellar is entered.
    EXPECT_EQ(game.player.SF.Names(), (std::vector<std::string>{"HALL_LEAVE", "CELLAR_ENTER"}));
    EXPECT_EQ(game.services.mFades, 2);
    EXPECT_EQ(game.services.mSceneFlags, "000");

    // The keyword works in capitals as well. Going back makes the cellar the previous screen, so a
    // further PREV would lead there again.
    game.Run("NAV=PREV");
    EXPECT_EQ(game.Screens().mActiveScreen, 0);
    EXPECT_EQ(game.Screens().mPreviousScreen, 2);
    EXPECT_TRUE(game.player.SF.IsSet("CELLAR_LEAVE"));
    EXPECT_TRUE(game.player.SF.IsSet("HALL_ENTER"));
}

TEST(ScreenChange, IndexOutsideTheListDoesNothing)
{
    ThreeScreens game;
    // The valid indices are 0 to 2, so -1 and 3 are the nearest values outside on either side.
    for (int index : {-1, 3, 1000})
        game.Screens().GoToScreen(index);
    EXPECT_EQ(game.Screens().mActiveScreen, 0);
    EXPECT_TRUE(game.player.SF.Names().empty());
}

TEST(ScreenChange, CloseUpIsLeftForItsParentInTwoCalls)
{
    ThreeScreens game;
    game.Run("NAV=drawer");
    EXPECT_EQ(game.Screens().mActiveScreen, 1);
    EXPECT_EQ(game.services.mSounds.back(), "ZOOM_IN");
    // The game is already on the drawer here; the call serves to clear the flags and sounds
    // collected so far.
    game.EnterDrawer();

    game.Run("NAV=hall");
    // The first call runs LEAVE and starts the zoom-out, but the drawer stays the active screen
    // until the animation is over.
    EXPECT_EQ(game.Screens().mActiveScreen, 1);
    EXPECT_EQ(game.Screens().mZoomingOut, 1);
    EXPECT_EQ(game.Screens().mZoomLeaving, 1);
    EXPECT_TRUE(game.player.SF.IsSet("DRAWER_LEAVE"));
    EXPECT_FALSE(game.player.SF.IsSet("HALL_ENTER"));

    // The end of the zoom-out animation asks again.
    game.Screens().GoToScreen(0);
    EXPECT_EQ(game.Screens().mActiveScreen, 0);
    EXPECT_TRUE(game.player.SF.IsSet("DRAWER_LEAVE_AGAIN"));
    EXPECT_TRUE(game.player.SF.IsSet("HALL_ENTER"));
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"ZOOM_OUT"});
}

TEST(ScreenChange, CloseUpIsLeftForAnUnrelatedScreenInOneCall)
{
    ThreeScreens game;
    game.EnterDrawer();
    // A stand-alone zoom picture is handed over as a raw pointer. The test never deletes it, and
    // the change of screen must leave the member null.
    game.Screens().mZoomImage = new MemoryImage();

    game.Run("NAV=cellar");
    EXPECT_EQ(game.Screens().mActiveScreen, 2);
    EXPECT_EQ(game.Screens().mZoomImage, nullptr);
    EXPECT_EQ(game.Screens().mZoomLeaving, 0);
    // A screen that is not the parent is reached without a pending zoom-out, so LEAVE runs once.
    EXPECT_FALSE(game.player.SF.IsSet("DRAWER_LEAVE_AGAIN"));
    EXPECT_TRUE(game.player.SF.IsSet("CELLAR_ENTER"));
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"ZOOM_OUT"});
}

TEST(ScreenChange, InstantNavCompletesAPendingZoomOut)
{
    ThreeScreens game;
    game.Run("NAV=drawer");
    game.Run("NAV=hall");
    ASSERT_EQ(game.Screens().mZoomLeaving, 1);
    game.Run("NAV=drawer", true);
    // The instant step finishes the zoom-out that was under way, so the game ends up in the hall
    // and not in the drawer that the step names.
    EXPECT_EQ(game.Screens().mActiveScreen, 0);
    EXPECT_EQ(game.Screens().mZoomLeaving, 0);
}

TEST(ScreenChange, FlashlightGoesOffEnteringAFullScreenUnlessAlwaysOn)
{
    for (bool alwaysOn : {false, true})
    {
        ThreeScreens game;
        // Switches the lamps of each screen and sets the FLASHLIGHT flag with them, so that scenes
        // and flag agree before the first change.
        auto light = [&game](bool on) {
            for (ScreenRecord& screen : game.Screens().mScreens)
                screen.mScene->mFlashlightOn = screen.mScene->mUvLampOn = on;
            game.player.SF.Add("FLASHLIGHT");
        };
        if (alwaysOn)
            game.player.SF.Add("FLASHLIGHT_ALWAYSON");
        light(true);
        game.Run("NAV=drawer");
        EXPECT_EQ(game.Screens().mScreens[0].mScene->mFlashlightOn, 1) << "a close-up keeps it";
        // The cellar is no relative of the drawer, so this single step enters a full screen, which
        // is where the light goes off.
        game.Run("NAV=cellar");
        for (ScreenRecord& screen : game.Screens().mScreens)
        {
            EXPECT_EQ(screen.mScene->mFlashlightOn, alwaysOn ? 1 : 0) << screen.mName;
            EXPECT_EQ(screen.mScene->mUvLampOn, alwaysOn ? 1 : 0) << screen.mName;
        }
        EXPECT_EQ(game.player.SF.IsSet("FLASHLIGHT"), alwaysOn);
    }
}

TEST(ScreenChange, LeavingCountsPicturesAndTheBudgetEvictsTheOldestLargest)
{
    ThreeScreens game;
    auto picture = [](int width, int height) {
        auto image = std::make_unique<MemoryImage>();
        image->Create(width, height);
        return image;
    };
    std::vector<ScreenRecord>& screens = game.Screens().mScreens;
    screens[0].mScene->mBackground = picture(4000, 2500);
    // Object pictures count along with the background: 4000 x 2500 is 10,000,000, and 100 x 10
    // adds 1,000.
    screens[0].mScene->mObjects[0]->mImage = picture(100, 10);
    screens[2].mScene->mBackground = picture(5000, 3000);
    // A screen's pixels are counted when it is left, so this step counts the hall, and the step
    // back counts the cellar's 15,000,000.
    game.Run("NAV=cellar");
    EXPECT_EQ(screens[0].mLoadedPixels, 4000 * 2500 + 1000);
    EXPECT_EQ(screens[0].mAge, 1);
    game.Run("NAV=hall");
    // 10,001,000 + 15,000,000 pixels are over the budget; both screens are at age 1 and the
    // cellar, just left, scores higher.
    EXPECT_EQ(screens[2].mLoadedPixels, 0);
    EXPECT_EQ(screens[2].mScene->mBackground, nullptr);
    // The evicted background is marked as pending again, while the hall keeps both of its
    // pictures.
    EXPECT_EQ(screens[2].mScene->mImagesPending, 1);
    EXPECT_EQ(screens[0].mLoadedPixels, 10001000);
    ASSERT_NE(screens[0].mScene->mBackground, nullptr);
    EXPECT_NE(screens[0].mScene->mObjects[0]->mImage, nullptr);
}

TEST(ScreenChange, AnEmptyGameAndMissingPanelRunWithoutACrash)
{
    GameFolder folder;
    // The game gets an empty screen list, so there is no active screen, and the menu, panel and
    // gear picture stay null.
    folder.AddScreenList({});
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();
    ScreenSelect& screens = *player.mScreenSelect;
    EXPECT_EQ(screens.GetActiveScreen(), nullptr);
    EXPECT_EQ(screens.mMenu, nullptr);
    EXPECT_EQ(screens.mPanelObject, nullptr);
    EXPECT_EQ(screens.mGearImage, nullptr);
    std::vector<ScriptStep> steps;
    // Most of these steps act on a screen, the panel or a box. They run in a row with no item
    // behind them, and the test passes if they get through and leave no screen active.
    Player::ParseCommand("NAV=prev NAV=hall GUI=1 RAIN=1 QUAKE HOSCENE=X PUZZLE=safe TIP=T DIALOG=D TALK=T",
                         steps);
    player.RunActions(&steps, nullptr, false);
    screens.GoToScreen(0);
    screens.ShowDialog("box", 0, -1, false, false, true);
    screens.FinishDialog();
    player.Update(100);
    player.Draw(nullptr);
    EXPECT_EQ(screens.GetActiveScreen(), nullptr);
    // GiveItem reports an unknown item by its return value.
    EXPECT_FALSE(player.GiveItem("KEY"));
}
