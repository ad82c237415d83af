/*
 * Mouse input on the bottom panel is simulated and the outcome is read from ScreenSelect's hover,
 * pressed and open flags and from the calls that the fixture's services record. A move sets the
 * hover flags, a press is accepted or refused, and for several buttons the action follows on
 * release. Points are sampled from the opaque or transparent pixels of the pictures, so the tests
 * follow the panel's layout. Many tests set ScreenSelect fields directly to reach a state without
 * playing up to it.
 */
#include "Diary.h"
#include "GameFixture.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;
using DirectorTest::ScreenPoint;
using DirectorTest::TransparentPoint;

namespace
{

// Searches the whole sound log by exact name, so a sound from earlier in the test counts too
// unless the log has been cleared.
bool WasPlayed(const GameFixture& game, const std::string& sound)
{
    const auto& sounds = game.services.mSounds;
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

} // namespace

TEST(PanelInput, HoverFollowsTheOpaquePixelsOfEachButton)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    struct Case
    {
        SceneObject* button;
        // A pointer to member lets one loop pair each button with its own hover flag.
        std::uint8_t ScreenSelect::*flag;
    };
    for (const Case& c : {Case{screens.mLeftArrow, &ScreenSelect::mOverLeftArrow},
                          Case{screens.mRightArrow, &ScreenSelect::mOverRightArrow},
                          Case{screens.mHintButton, &ScreenSelect::mOverHintButton},
                          Case{screens.mGuide, &ScreenSelect::mOverGuide},
                          Case{screens.mDiaryFrames[0], &ScreenSelect::mOverDiaryButton},
                          Case{screens.mMenu, &ScreenSelect::mOverMenuButton},
                          Case{screens.mTasks, &ScreenSelect::mOverTasks}})
    {
        game.Move(OpaquePoint(*c.button));
        EXPECT_TRUE(screens.*c.flag) << screens.mPanel->GetObjectName(c.button);
        // The second point lies on the same picture but on a transparent pixel, so a test against
        // the bounding box alone would fail here.
        game.Move(TransparentPoint(*c.button));
        EXPECT_FALSE(screens.*c.flag) << screens.mPanel->GetObjectName(c.button);
    }
    // The last move ended on a transparent pixel, which shows that the mouse position is stored
    // even when no button is hit.
    EXPECT_EQ(screens.mMouseX, TransparentPoint(*screens.mTasks).x);
}

TEST(PanelInput, TheMenuHoverCutsTheTipAndWinsOverTheDiaryEvenWithThePanelHidden)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    screens.mGuiVisible = 0;
    screens.mTipTime = 4;
    // Set by hand so that the menu hover has a diary hover to clear; the tip time likewise starts
    // at 4 to show the cut to 1.
    screens.mOverDiaryButton = 1;
    game.Move(OpaquePoint(*screens.mMenu));
    EXPECT_TRUE(screens.mOverMenuButton);
    EXPECT_FALSE(screens.mOverDiaryButton);
    EXPECT_EQ(screens.mTipTime, 1);
    EXPECT_FALSE(screens.mOverLeftArrow);
}

TEST(PanelInput, HudAndPanelAreas)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The first two points lie in the bottom corners, which belong to the HUD. The point at 700,
    // 700 is low on the screen but in neither corner and above the PANEL picture.
    EXPECT_TRUE(screens.IsOverHud(10, 790));
    EXPECT_TRUE(screens.IsOverHud(1270, 790));
    EXPECT_TRUE(screens.IsOverHud(700, 760)); // PANEL
    EXPECT_FALSE(screens.IsOverHud(700, 700));
    EXPECT_TRUE(screens.IsOverHud(OpaquePoint(*screens.mTasks).x, OpaquePoint(*screens.mTasks).y));
    // In hard mode the task note no longer counts as part of the HUD, so the same point changes
    // its answer.
    game.services.mHardMode = true;
    EXPECT_FALSE(screens.IsOverHud(OpaquePoint(*screens.mTasks).x, OpaquePoint(*screens.mTasks).y));
    // A location's panel is the bottom 130 rows; a hidden-object scene's is the PANEL picture.
    EXPECT_TRUE(screens.IsOverPanel(700, 700));
    // The screen is 800 high, so the panel begins below 800 - 130 = 670, and row 670 itself is
    // still outside.
    EXPECT_FALSE(screens.IsOverPanel(700, 670));
    // After the move to a hidden-object scene the row at 700 is no longer panel, and 700, 760 is
    // panel but not HUD.
    game.GoTo("ATTIC");
    EXPECT_FALSE(screens.IsOverPanel(700, 700));
    EXPECT_TRUE(screens.IsOverPanel(700, 760));
    EXPECT_FALSE(screens.IsOverHud(700, 760));
}

TEST(PanelInput, WithoutActiveScreenInputDoesNothing)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // An index beyond the screen list stands for having no active screen, and input must return
    // before it touches one.
    screens.mActiveScreen = 99;
    EXPECT_FALSE(screens.IsOverPanel(700, 700));
    game.Click(OpaquePoint(*screens.mMenu));
    EXPECT_FALSE(screens.mOverMenuButton);
    EXPECT_TRUE(game.services.mSounds.empty());
    EXPECT_TRUE(game.services.mOptionsModes.empty());
}

TEST(PanelInput, AMissingPanelObjectIsNeverHit)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The point has to be taken while mMenu still refers to the object, since OpaquePoint reads
    // it.
    ScreenPoint menu = OpaquePoint(*screens.mMenu);
    screens.mMenu = nullptr;
    game.Click(menu);
    EXPECT_FALSE(screens.mOverMenuButton);
    EXPECT_TRUE(game.services.mOptionsModes.empty());
}

TEST(PanelInput, InventoryArrowsStayWithinTheStrip)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint left = OpaquePoint(*screens.mLeftArrow);
    ScreenPoint right = OpaquePoint(*screens.mRightArrow);
    // At the left end the position stays at 0, but the click is still heard.
    game.Click(left);
    EXPECT_EQ(screens.mInventoryPos, 0);
    EXPECT_TRUE(WasPlayed(game, "BUTTON"));
    // Four items fit the seven visible slots: nothing to scroll.
    for (const char* item : {"KEY", "OIL", "FLASHLIGHT", "COIN"})
        game.Give(item);
    game.Click(right);
    EXPECT_EQ(screens.mInventoryPos, 0);
    screens.mSlotWidth = 200; // three visible slots: one more to the right at most
    game.Click(right);
    game.Click(right);
    EXPECT_EQ(screens.mInventoryPos, 1);
    game.Click(left);
    game.Click(left);
    EXPECT_EQ(screens.mInventoryPos, 0);
}

TEST(PanelInput, MenuButtonRunsTheOptionsAndActsOnTheirResult)
{
    struct Case
    {
        // Results handed out by successive runs of the options. 2 returns to the menu, 3 opens the
        // difficulty dialog, 0 does neither, and 100 runs the options again. In the case {100, 2}
        // the second result doesn't lead back to the menu.
        std::vector<int> results;
        bool backToMenu;
        int difficultyDialogs;
        std::size_t optionsRuns;
    };
    for (const Case& c :
         {Case{{2}, true, 0, 1}, Case{{3}, false, 1, 1}, Case{{100, 2}, false, 0, 2}, Case{{0}, false, 0, 1}})
    {
        GameFixture game;
        ScreenSelect& screens = game.Screens();
        game.services.mOptionsResults = c.results;
        game.Click(OpaquePoint(*screens.mMenu));
        EXPECT_EQ(game.services.mBackToMenu, c.backToMenu) << c.results[0];
        EXPECT_EQ(game.services.mDifficultyDialogs, c.difficultyDialogs) << c.results[0];
        // Compares the whole list, so both the number of runs and the mode 1 passed to each are
        // checked.
        EXPECT_EQ(game.services.mOptionsModes, std::vector<int>(c.optionsRuns, 1)) << c.results[0];
        EXPECT_FALSE(screens.mMenuPressed);
    }
}

TEST(PanelInput, ThePanelTakesNoPressInTheFirstSecondOrWhileHidden)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // While fShowHelp is above zero the panel refuses the press. Setting it to 0 lifts that block,
    // and the hidden panel is then tested by itself.
    game.player.fShowHelp = 0.5f;
    // Press is used without a release so that the pressed flag can be read while the button is
    // down.
    game.Press(OpaquePoint(*screens.mHintButton));
    EXPECT_FALSE(screens.mHintPressed);
    game.player.fShowHelp = 0;
    screens.mGuiVisible = 0;
    game.Press(OpaquePoint(*screens.mHintButton));
    EXPECT_FALSE(screens.mHintPressed);
    screens.mGuiVisible = 1;
    game.Press(OpaquePoint(*screens.mHintButton));
    EXPECT_TRUE(screens.mHintPressed);
}

TEST(PanelInput, TheHintButtonDrawnOverTheRestingTaskNoteTakesTheClick)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The note rests in the corner partly under the hint button, as the game places both.
    screens.mTasks->mX = screens.mHintButton->mX;
    screens.mTasks->mY = screens.mHintButton->mY;
    const ScreenPoint both = OpaquePoint(*screens.mHintButton);
    game.Press(both);
    EXPECT_TRUE(screens.mHintPressed);
    EXPECT_FALSE(screens.mTasksOpen);
    EXPECT_FALSE(WasPlayed(game, "PAPER"));

    // Without the button there, the same point opens the note.
    GameFixture other;
    ScreenSelect& alone = other.Screens();
    alone.mTasks->mX = alone.mHintButton->mX;
    alone.mTasks->mY = alone.mHintButton->mY;
    // Moving the button 400 pixels away leaves just the note under the point. The point comes from
    // the first game and fits here because both games start with the same layout.
    alone.mHintButton->mX += 400;
    other.Press(both);
    EXPECT_TRUE(alone.mTasksOpen);
    EXPECT_FALSE(alone.mHintPressed);
}

TEST(PanelInput, InExpertModeTheTaskNoteInTheCornerIsNotPressed)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The note rests in the bottom-right corner, which is the HUD's in either mode.
    screens.mHintButton->mX -= 400;
    screens.mTasks->mX = 1250;
    screens.mTasks->mY = 790;
    const ScreenPoint corner = OpaquePoint(*screens.mTasks);
    // Makes sure the sampled pixel really lies in the corner square, beyond x 1152 and y 672, as
    // the opaque point depends on the picture.
    ASSERT_GT(corner.x, 1280 - 128);
    ASSERT_GT(corner.y, 800 - 128);
    game.services.mHardMode = true;
    game.Click(corner);
    EXPECT_FALSE(screens.mTasksOpen);
    EXPECT_FALSE(WasPlayed(game, "PAPER"));
    // The next press reaches the panel.
    game.Click(OpaquePoint(*screens.mMenu));
    EXPECT_EQ(game.services.mOptionsModes.size(), 1u);
}

TEST(PanelInput, GuideButtonOpensTheGuideOnRelease)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // Lifts the start-up block, without which the panel would refuse the press.
    game.player.fShowHelp = 0;
    game.Click(OpaquePoint(*screens.mGuide));
    EXPECT_EQ(game.services.mGuidesOpened, 1);
    EXPECT_FALSE(screens.mGuidePressed);
    EXPECT_FALSE(screens.mOverGuide);
}

TEST(PanelInput, DiaryButtonRequestsTheBookAndTheReleaseOpensItOnceConfirmed)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint diary = OpaquePoint(*screens.mDiaryFrames[0]);
    // A full click merely places the request; the book stays closed until mDiaryPressed is set.
    game.Click(diary);
    EXPECT_TRUE(screens.mDiaryRequested);
    EXPECT_TRUE(WasPlayed(game, "DIARY_OPEN"));
    EXPECT_FALSE(screens.mDiaryOpen);
    // The update confirms the request; the next release over the button opens the book.
    screens.mDiaryPressed = 1;
    screens.mStoryTimer = 3;
    game.Move(diary);
    game.Release(diary);
    EXPECT_TRUE(screens.mDiaryOpen);
    EXPECT_EQ(screens.mStoryTimer, 0);
    EXPECT_EQ(screens.mDiary->mPreviousPage, -1);
    EXPECT_FALSE(screens.mDiaryPressed);
}

TEST(PanelInput, LockedDiaryButtonDoesNothing)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The lock stops the press before the request is made or the sound is played.
    screens.mDiaryLocked = 1;
    game.Click(OpaquePoint(*screens.mDiaryFrames[0]));
    EXPECT_FALSE(screens.mDiaryRequested);
    EXPECT_FALSE(WasPlayed(game, "DIARY_OPEN"));
}

TEST(PanelInput, TaskPagesTurnWithinTheSetTasksAndCloseElsewhere)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    game.Click(OpaquePoint(*screens.mTasks));
    ASSERT_TRUE(screens.mTasksOpen);
    ScreenPoint next = OpaquePoint(*screens.mRightTaskActive);
    ScreenPoint previous = OpaquePoint(*screens.mLeftTaskActive);
    // No task set: the first page stays.
    game.Click(next);
    EXPECT_EQ(screens.mTaskPage, 0);
    // With TASK7 set there is a second page. Two clicks on next go from 0 to 1 and stop there, so
    // the paper sound is heard once and not twice.
    game.player.SF.Add("TASK1");
    game.player.SF.Add("TASK7");
    // Drops the sounds made so far, so that the count covers just the two clicks below.
    game.services.mSounds.clear();
    game.Click(next);
    game.Click(next);
    EXPECT_EQ(screens.mTaskPage, 1);
    EXPECT_EQ(std::count(game.services.mSounds.begin(), game.services.mSounds.end(), "PAPER"), 1);
    game.Click(previous);
    game.Click(previous);
    EXPECT_EQ(screens.mTaskPage, 0);
    EXPECT_TRUE(screens.mTasksOpen);
    // A click away from the note closes it, whereas the arrow clicks above kept it open even when
    // no page was left to turn.
    game.Click({640, 300});
    EXPECT_FALSE(screens.mTasksOpen);
}

TEST(PanelInput, AnItemIsPickedFromTheStripOnlyAtRest)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScriptRecord* key = game.Give("KEY", 300, 770);
    // The item was placed at 300, so a flying position of 290 means it hasn't reached its slot,
    // and a click right on it is ignored.
    key->mFlyX = 290; // still on its way
    game.Click({300, 770});
    EXPECT_EQ(screens.mHeldItem, nullptr);
    key->mFlyX = 300;
    // Cleared so that the pick-up can be seen to set it.
    screens.mNothingTips = 0;
    game.Click({330, 770}); // 30 pixels off: within reach
    EXPECT_EQ(screens.mHeldItem, key);
    EXPECT_TRUE(screens.mNothingTips);
    EXPECT_TRUE(WasPlayed(game, "ITEM_PICKUP"));
}

TEST(PanelInput, NoPickUpInAHiddenObjectScene)
{
    GameFixture game;
    game.GoTo("ATTIC");
    // Same item and same point as a successful pick-up in a location, so the scene type alone
    // makes the difference.
    game.Give("KEY", 300, 770);
    game.Click({300, 770});
    EXPECT_EQ(game.Screens().mHeldItem, nullptr);
}

TEST(PanelInput, TheFlashlightSwitchesOverInEveryScreenAndStaysOffThePointer)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    game.Give("FLASHLIGHT", 300, 770);
    game.Click({300, 770});
    EXPECT_EQ(screens.mHeldItem, nullptr);
    // The light is switched in the scenes of all screens, not just the active one, so it stays on
    // when the player moves elsewhere.
    for (const ScreenRecord& screen : screens.mScreens)
        EXPECT_TRUE(screen.mScene->mFlashlightOn) << screen.mName;
    EXPECT_TRUE(game.player.SF.IsSet("FLASHLIGHT"));
    EXPECT_TRUE(game.player.SF.IsSet("LIGHT_ON_RAN"));
    EXPECT_TRUE(WasPlayed(game, "FLASHLIGHT"));
    // A second click on the same item switches back. The flag is removed, and LIGHT_OFF_RAN is set
    // where the first click set LIGHT_ON_RAN.
    game.Click({300, 770});
    EXPECT_FALSE(screens.mScreens[0].mScene->mFlashlightOn);
    EXPECT_FALSE(game.player.SF.IsSet("FLASHLIGHT"));
    EXPECT_TRUE(game.player.SF.IsSet("LIGHT_OFF_RAN"));
}

// The key handlers can be called at any time without making a sound or pressing the menu button.
TEST(PanelInput, KeysDoNothing)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    screens.KeyDown(27);
    screens.KeyChar('a');
    screens.KeyUp(27);
    EXPECT_TRUE(game.services.mSounds.empty());
    EXPECT_FALSE(screens.mMenuPressed);
}
