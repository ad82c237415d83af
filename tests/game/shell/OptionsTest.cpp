/*
 * Works the options dialog with mouse presses and checks the application settings, the recorded
 * display switches and the result codes. OK, credits and difficulty put 1, 2 or 3 in
 * mPendingResult, which reaches mResult after the closing fade; a display change sets mResult to
 * 100 directly, and the menu answers with a fresh dialog. The dialog takes its ticks and knobs
 * from the application when it is created, so a test changes the settings first and calls Open
 * afterwards.
 */
#include "Options.h"
#include "DDInterface.h"
#include "ExtrasFixture.h"
#include "Graphics.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

namespace
{

using Switch = std::array<bool, 3>;

class OptionsTest : public ::testing::Test, public ShellTest::ExtrasFixture
{
protected:
    OptionsTest()
    {
        // The profile has to be on disk before the menu starts, because the menu looks for
        // profiles then.
        WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
        WriteLastProfile("Ann");
        StartWithTexts();
        Open();
    }

    // A fresh dialog on the application's present settings, faded in.
    void Open(int inGame = 0)
    {
        mDialog = std::make_unique<Tesk::Options>(&App(), inGame);
        // Runs the opening fade to its end in one step.
        mDialog->Update(50);
    }
    void Press(const char* object) { ClickObject(*mDialog, *mDialog, object); }
    bool Shown(const char* object) { return mDialog->FindObject(object)->mHidden == 0; }
    // Writes the settings without switching the display, so mSwitches stays empty until the dialog
    // itself acts.
    void SetDisplay(bool windowed, bool wide, bool stretch)
    {
        App().mIsWindowed = windowed;
        App().mWideScreen = wide;
        App().mStretch = stretch;
    }
    // The dialog drawn on a screen of the application's size.
    std::uint32_t DrawAndSample(int x, int y)
    {
        mScreen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&mScreen);
        mDialog->Draw(&g);
        // Rows lie one after another, each mWidth pixels long; the mask drops the alpha byte so
        // that only colour is compared.
        return mScreen.GetBits()[y * App().mWidth + x] & 0xFFFFFF;
    }
    std::unique_ptr<Tesk::Options> mDialog;
    Tesk::MemoryImage mScreen;
};

// The knob travels 269 pixels, from 384 to 653, and the volume is its share of that way. Pulls
// beyond the ends are held there, giving exactly 0 and 1, and the height of the pointer does not
// matter during a drag.
TEST_F(OptionsTest, TheMusicKnobDraggedPastEitherEndSetsExactlyOneAndZero)
{
    const int x = ScreenX(*mDialog, "CHECKER_1");
    const int y = ScreenY(*mDialog, "CHECKER_1");
    mDialog->MouseMove(x, y);
    mDialog->MouseDown(x, y, 1);
    mDialog->MouseDrag(mDialog->mOriginX + 900, y + 40);
    EXPECT_EQ(App().GetMusicVolume(), 1.0);
    EXPECT_EQ(mDialog->FindObject("CHECKER_1")->mX, 653.0f);
    mDialog->MouseDrag(mDialog->mOriginX + 100, y);
    EXPECT_EQ(App().GetMusicVolume(), 0.0);
    // Integer division makes this 134 pixels, and 134 / 269 is about 0.498, hence the tolerance of
    // 0.01.
    mDialog->MouseDrag(mDialog->mOriginX + 384 + 269 / 2, y);
    EXPECT_NEAR(App().GetMusicVolume(), 0.5, 0.01);
    mDialog->MouseUp(mDialog->mOriginX + 384 + 269 / 2, y, 1);
    // Released: the pointer no longer moves the knob.
    mDialog->MouseMove(mDialog->mOriginX + 900, y);
    EXPECT_NEAR(App().GetMusicVolume(), 0.5, 0.01);
    // A new dialog puts the knobs where the volumes are.
    Open();
    // The cast cuts the offset to whole pixels, so the knob may stand slightly left of where it
    // was dropped.
    EXPECT_EQ(mDialog->FindObject("CHECKER_1")->mX, 384.0f + static_cast<int>(App().GetMusicVolume() * 269));
}

TEST_F(OptionsTest, WithoutThreeDTheWideScreenTickIsNeitherDrawnNorToggled)
{
    SetDisplay(false, true, false);
    Open();
    const int x = ScreenX(*mDialog, "CHECK_2");
    const int y = ScreenY(*mDialog, "CHECK_2");
    ASSERT_NE(App().mDDInterface, nullptr);
    App().mDDInterface->mIs3D = true;
    // The same pixel is sampled twice with nothing changed but mIs3D, so a difference can come
    // only from the tick.
    const std::uint32_t ticked = DrawAndSample(x, y);
    App().mDDInterface->mIs3D = false;
    const std::uint32_t unticked = DrawAndSample(x, y);
    EXPECT_NE(ticked, unticked);
    // Only the drawing leaves it out: the tick is still set.
    EXPECT_TRUE(Shown("CHECK_2"));
    // 3D is still off from the second drawing, and that is what makes this press do nothing.
    Press("BOX_2");
    EXPECT_TRUE(Shown("CHECK_2"));
    EXPECT_TRUE(App().mWideScreen);
    EXPECT_EQ(mDialog->mResult, -1);
    EXPECT_TRUE(Display().mSwitches.empty());
}

TEST_F(OptionsTest, StretchingIsDimmedAndFixedWhenWindowedOrNarrow)
{
    SetDisplay(false, true, true);
    Open();
    EXPECT_TRUE(mDialog->StretchAvailable());
    struct Case
    {
        bool windowed, wide;
    };
    // Each case breaks one of the two conditions: the first is wide but windowed, the second is
    // full screen but narrow.
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        SetDisplay(c.windowed, c.wide, false);
        Open();
        // Drawn dimmed (alpha 64; the test fonts draw every text opaque, so only the choice shows).
        EXPECT_FALSE(mDialog->StretchAvailable()) << c.windowed;

        Press("BOX_1");
        EXPECT_FALSE(Shown("CHECK_1"));
        EXPECT_EQ(mDialog->mResult, -1);
    }
    EXPECT_TRUE(Display().mSwitches.empty());
    // Full screen and wide: the tick toggles and the display is made again.
    SetDisplay(false, true, false);
    Open();
    Press("CHECK_1");
    EXPECT_TRUE(App().mStretch);
    EXPECT_EQ(mDialog->mResult, 100);
    EXPECT_EQ(Display().mSwitches, (std::vector<Switch>{{false, true, true}}));
}

TEST_F(OptionsTest, SwitchingWideScreenOffTurnsStretchingOffAndNarrowsTheScreen)
{
    SetDisplay(false, true, true);
    App().mWidth = 1280;
    App().mHeight = 800;
    Open();
    // Without 3D the press on the wide screen box would be ignored and the checks below would mean
    // nothing.
    ASSERT_TRUE(App().Is3D());
    Press("BOX_2");
    EXPECT_FALSE(App().mWideScreen);
    EXPECT_FALSE(App().mStretch);
    // Leaving wide screen replaces 1280 by 800 with 1024 by 768, and stretching goes off because
    // it needs a wide screen.
    EXPECT_EQ(App().mWidth, 1024);
    EXPECT_EQ(App().mHeight, 768);
    EXPECT_EQ(mDialog->mResult, 100);
    EXPECT_EQ(Display().mSwitches, (std::vector<Switch>{{false, true, true}}));
}

// A forced full screen keeps its tick when pressed, yet the display is still made again and the
// result is 100. With a game present, its images are released once for the switch.
TEST_F(OptionsTest, ForcedFullScreenStaysTickedAndStillAppliesDuringAGame)
{
    SetDisplay(false, true, false);
    App().mForceFullscreen = true;
    Menu().mPlayer = std::make_unique<ShellTest::FakeDirector>(&mDirector);
    Open(1);
    Press("BOX_3");
    EXPECT_TRUE(Shown("CHECK_3"));
    EXPECT_EQ(mDialog->mResult, 100);
    EXPECT_EQ(Display().mSwitches, (std::vector<Switch>{{false, true, false}}));
    EXPECT_EQ(mDirector.imageReleases, 1);
    // Not forced: the tick goes and the window comes.
    App().mForceFullscreen = false;
    Open(1);
    Press("CHECK_3");
    EXPECT_FALSE(Shown("CHECK_3"));
    // The first value of a recorded switch tells whether a window was asked for.
    EXPECT_EQ(Display().mSwitches.back(), (Switch{true, true, false}));
    EXPECT_TRUE(App().mIsWindowed);
}

// Box and tick act alike. The starting value is read instead of assumed, so the test holds for
// either default, and neither result field changes because no display switch is needed.
TEST_F(OptionsTest, TheCustomCursorBoxActsAtOnceAndKeepsTheDialogOpen)
{
    const bool before = App().mCustomCursorsEnabled;
    Press("BOX_4");
    EXPECT_EQ(App().mCustomCursorsEnabled, !before);
    EXPECT_EQ(Shown("CHECK_4"), !before);
    Press("CHECK_4");
    EXPECT_EQ(App().mCustomCursorsEnabled, before);
    EXPECT_EQ(mDialog->mResult, -1);
    EXPECT_EQ(mDialog->mPendingResult, -1);
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"BUTTON", "BUTTON"}));
}

// A press swaps the two button pictures; letting go away from the button swaps them back and
// leaves no result.
TEST_F(OptionsTest, ButtonsGiveTheirResultsAfterTheFadeAndNothingWhenReleasedElsewhere)
{
    const int x = ScreenX(*mDialog, "OK_Unpressed copy");
    const int y = ScreenY(*mDialog, "OK_Unpressed copy");
    mDialog->MouseMove(x, y);
    mDialog->MouseDown(x, y, 1);
    EXPECT_TRUE(Shown("OK_Pressed copy"));
    mDialog->MouseMove(5, 5);
    mDialog->MouseUp(5, 5, 1);
    EXPECT_EQ(mDialog->mPendingResult, -1);
    EXPECT_TRUE(Shown("OK_Unpressed copy"));
    EXPECT_FALSE(Shown("OK_Pressed copy"));
    for (const auto& [button, result] : std::vector<std::pair<const char*, int>>{
             {"OK_Unpressed copy", 1}, {"CREDITS_Unpressed", 2}, {"DIFFICULTY_Unpressed", 3}})
    {
        // Each button needs a new dialog, since the previous one is already closing with its own
        // result.
        Open();
        Press(button);
        EXPECT_EQ(mDialog->mPendingResult, result);
        mDialog->Update(50);
        EXPECT_EQ(mDialog->mResult, -1);
        mDialog->Update(1);
        EXPECT_EQ(mDialog->mResult, result);
    }
}

// A non-null gOptions means that a dialog is running: a second call returns -1 without opening
// anything. With it cleared, the prepared answer 3 comes back.
TEST_F(OptionsTest, OnlyOneRunsAtATime)
{
    Tesk::gOptions = mDialog.get();
    EXPECT_EQ(Tesk::RunOptionsDialog(1), -1);
    EXPECT_TRUE(mAsked.empty());
    // Has to be cleared by hand, or it would block the next call and point at the fixture's dialog
    // after its end.
    Tesk::gOptions = nullptr;
    mAnswers["Options"] = 3;
    EXPECT_EQ(Tesk::RunOptionsDialog(1), 3);
    EXPECT_EQ(mAsked, std::vector<std::string>{"Options:"});
}

TEST_F(OptionsTest, TheMenuActsOnTheResults)
{
    mDialog.reset();
    RunMenu(200);
    // Presses the menu's own button and returns a bare pointer; the menu keeps ownership, so it is
    // valid only until the menu drops that dialog.
    auto openOptions = [this] {
        Menu().MouseMove(ScreenX(Menu(), "OPTIONS"), ScreenY(Menu(), "OPTIONS"));
        Menu().MouseDown(ScreenX(Menu(), "OPTIONS"), ScreenY(Menu(), "OPTIONS"), 1);
        Menu().MouseUp(ScreenX(Menu(), "OPTIONS"), ScreenY(Menu(), "OPTIONS"), 1);
        return Menu().mOptions.get();
    };
    ASSERT_NE(openOptions(), nullptr);
    Menu().mOptions->mResult = 2;
    RunMenu(1);
    EXPECT_EQ(Menu().mOptions, nullptr);
    ASSERT_NE(openOptions(), nullptr);
    Menu().mOptions->mResult = 3;
    RunMenu(1);
    EXPECT_EQ(Menu().mOptions, nullptr);
    EXPECT_EQ(mAsked, (std::vector<std::string>{"MessageBox:Made by us", "Difficulty:"}));
    Tesk::Options* first = openOptions();
    // After the next menu step this pointer must not be used: the menu replaces the dialog, and
    // the new one is reached through mOptions with its result still -1.
    first->mResult = 100;
    RunMenu(1);
    ASSERT_NE(Menu().mOptions, nullptr);
    EXPECT_EQ(Menu().mOptions->mResult, -1);
}

} // namespace
