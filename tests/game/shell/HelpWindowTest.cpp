/*
 * Exercises the help window without touching the real desktop: the fixture starts the shell with a
 * profile, builds a window on the menu, sends it clicks and updates, and reads back its fields or
 * the pixels it drew. Message boxes collect in mAsked and wallpaper paths in mWallpaper. Open must
 * come before Press, Shown and Draw, and Draw before Pixel and Area, because these use the window
 * and the screen without checking them.
 */
#include "HelpWindow.h"
#include "ExtrasFixture.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "PlatformSystem.h"
#include "Wallpaper.h"

#include <gtest/gtest.h>

namespace
{

// Takes the place of the platform's wallpaper setter: it keeps the paths it is given and answers
// with mWorks, so a test can play a failed set.
class RecordingWallpaper : public Platform::Wallpaper
{
public:
    bool Set(const std::string& path) override
    {
        mPaths.push_back(path);
        return mWorks;
    }
    std::vector<std::string> mPaths;
    bool mWorks = true;
};

class HelpWindowTest : public ::testing::Test, public ShellTest::ExtrasFixture
{
protected:
    HelpWindowTest()
    {
        WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
        WriteLastProfile("Ann");
        StartWithTexts();
        // The fresh record: every extra open, nothing gained.
        Menu().mProfile.Reset();
        Platform::SetWallpaper(&mWallpaper);
    }
    // The body runs before the members are destroyed, so the platform lets go of mWallpaper while
    // it still exists.
    ~HelpWindowTest() override { Platform::SetWallpaper(nullptr); }

    void Open()
    {
        mWindow = std::make_unique<Tesk::HelpWindow>(&App(), &Menu());
        // Fifty updates of 0.01 s carry the window past its fade-in before a click is sent.
        mWindow->Update(50);
    }
    void Press(const char* object) { ClickObject(*mWindow, *mWindow, object); }
    bool Shown(const char* object) { return mWindow->FindObject(object)->mHidden == 0; }
    void Draw()
    {
        mScreen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&mScreen);
        mWindow->Draw(&g);
    }
    std::uint32_t Pixel(int x, int y) { return mScreen.GetBits()[y * App().mWidth + x] & 0xFFFFFF; }
    // The pixels of a screen rectangle, for comparing two drawings.
    std::vector<std::uint32_t> Area(int x, int y, int w, int h)
    {
        std::vector<std::uint32_t> pixels;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                pixels.push_back(Pixel(column, row));
        return pixels;
    }

    RecordingWallpaper mWallpaper;
    std::unique_ptr<Tesk::HelpWindow> mWindow;
    Tesk::MemoryImage mScreen;
};

TEST_F(HelpWindowTest, WithEveryExtraOpenEachEntryOpensItsTabAndNoLockIsDrawn)
{
    Open();
    Draw();
    // The point 140 pixels left of an entry's position is where a lock changes the colour, so the
    // other four entries are compared with E1 there.
    const std::uint32_t entry = Pixel(ScreenX(*mWindow, "E1") - 140, ScreenY(*mWindow, "E1"));
    for (const char* name : {"E2", "E3", "E4", "E5"})
        EXPECT_EQ(Pixel(ScreenX(*mWindow, name) - 140, ScreenY(*mWindow, name)), entry) << name;
    for (int k = 1; k <= 5; ++k)
    {
        Press(("E" + std::to_string(k)).c_str());
        EXPECT_EQ(mWindow->mTab, k);
        // The bottom button leads back to the menu.
        Press("OK");
        EXPECT_EQ(mWindow->mTab, 0);
        EXPECT_EQ(mWindow->mPendingResult, -1);
    }
    EXPECT_TRUE(mAsked.empty());
    // On the menu the bottom button closes the window.
    Press("OK");
    EXPECT_EQ(mWindow->mPendingResult, 1);
}

TEST_F(HelpWindowTest, ALockedEntryShowsTheLockAndTheBoxAndKeepsTheTab)
{
    // The index counts from 0, so 2 locks the entry E3.
    Menu().mProfile.mExtras[2] = false;
    Open();
    Draw();
    const std::uint32_t open = Pixel(ScreenX(*mWindow, "E1") - 140, ScreenY(*mWindow, "E1"));
    const std::uint32_t locked = Pixel(ScreenX(*mWindow, "E3") - 140, ScreenY(*mWindow, "E3"));
    EXPECT_NE(open, locked);
    EXPECT_LT(locked & 0xFF, open & 0xFF);
    Press("E3");
    EXPECT_EQ(mWindow->mTab, 0);
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Locked"});
}

TEST_F(HelpWindowTest, TheSizeArrowsCycleThroughTheFourSizes)
{
    Open();
    mWindow->ShowTab(3);
    std::vector<std::string> sizes;
    for (int i = 0; i < 4; ++i)
    {
        Press("WP_R");
        sizes.push_back(Tesk::HelpWindow::kWallpaperSizes[mWindow->mWallpaperSize]);
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"1280x800", "1280x960", "800x600", "1024x768"}));
    // The fourth step came back round to 1024x768, so one step left must give 800x600.
    Press("WP_L");
    EXPECT_STREQ(Tesk::HelpWindow::kWallpaperSizes[mWindow->mWallpaperSize], "800x600");
}

// The picture lands where the platform keeps wallpapers, out of the game's sight: the player is
// told whether it arrived.
TEST_F(HelpWindowTest, SettingTheWallpaperTellsWhetherThePictureArrived)
{
    for (bool works : {true, false})
    {
        mWallpaper.mWorks = works;
        // mAsked keeps growing through the test, so the first round's message has to go before the
        // second is compared.
        mAsked.clear();
        Open();
        Press("E3");
        Press("WP1");
        Press("WP_SET");
        EXPECT_EQ(mAsked, std::vector<std::string>{works ? "MessageBox:Set it" : "MessageBox:Not set"})
            << works;
    }
}

TEST_F(HelpWindowTest, SettingTheWallpaperNeedsAThumbnailAndHandsOverTheProgramFoldersFile)
{
    Open();
    Press("E3");
    ASSERT_EQ(mWindow->mTab, 3);
    Press("WP_SET");
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Choose one"});
    EXPECT_TRUE(mWallpaper.mPaths.empty());
    Press("WP2");
    EXPECT_TRUE(Shown("WP2S"));
    EXPECT_FALSE(Shown("WP1S"));
    Press("WP_R");
    Press("WP_SET");
    std::string folder = Platform::GetProgramFolder();
    // The expected path adds its own backslash, so the last character of the folder is dropped.
    folder.pop_back();
    // The 2 comes from thumbnail WP2, and 1280x800 is one step right of the starting 1024x768. The
    // single entry also shows that the refused press handed nothing over.
    EXPECT_EQ(mWallpaper.mPaths,
              std::vector<std::string>{folder + "\\Wallpapers\\Velmoor_WP_2_1280x800.JPG"});
    // Leaving and opening the tab again forgets the choice.
    Press("OK");
    Press("E3");
    EXPECT_EQ(mWindow->mWallpaper, -1);
    EXPECT_EQ(mWindow->mWallpaperSize, 1);
    EXPECT_FALSE(Shown("WP2S"));
}

TEST_F(HelpWindowTest, AfterFourSecondsAGainedAchievementReadsComplete)
{
    // Index 1 belongs to icon A2; A1 stays ungained and serves as the control that must not
    // change.
    Menu().mProfile.mAchievements[1] = true;
    Open();
    mWindow->ShowTab(5);
    const Tesk::SceneObject* first = mWindow->FindObject("A1");
    const Tesk::SceneObject* second = mWindow->FindObject("A2");
    // Reads mScreen as it is at the time of the call, so a comparison over time needs a fresh Draw
    // first.
    auto description = [&](const Tesk::SceneObject* icon) {
        return Area(static_cast<int>(icon->mHomeX) + mWindow->mOriginX - 77,
                    static_cast<int>(icon->mHomeY) + 10, 215, 24);
    };
    Draw();
    const auto firstBefore = description(first);
    const auto secondBefore = description(second);
    // The window's clock stands at 0.5 s after the fade-in; 3.9 s, then just past 4 s.
    mWindow->Update(340);
    Draw();
    EXPECT_EQ(description(first), firstBefore);
    EXPECT_EQ(description(second), secondBefore);
    // 3.9 s plus 15 updates of 0.01 s gives 4.05 s, just over the limit.
    mWindow->Update(15);
    Draw();
    EXPECT_EQ(description(first), firstBefore);
    EXPECT_NE(description(second), secondBefore);
}

TEST_F(HelpWindowTest, OpenedFromAGameTheBottomButtonReadsHomeAndReturnsToTheContents)
{
    // One chapter of two pages, so that there is a page 2 to leave.
    WriteGuide("<xml><toc><ul><li>One</li></ul></toc><guide><chapter><page/><page/></chapter></guide></xml>");
    Open();
    mWindow->mFromMenu = false;
    mWindow->ShowTab(2);
    mWindow->SetGuidePage(2);
    EXPECT_STREQ(mWindow->BottomButtonLabel(), "HOME");
    Press("OK");
    EXPECT_EQ(mWindow->mTab, 2);
    // Page 0 is the contents. With mFromMenu false the button stays on tab 2 instead of going back
    // to tab 0.
    EXPECT_EQ(mWindow->mGuidePage, 0);
    mWindow->mFromMenu = true;
    EXPECT_STREQ(mWindow->BottomButtonLabel(), "BACK");
    mWindow->ShowTab(0);
    EXPECT_STREQ(mWindow->BottomButtonLabel(), "CLOSE");
}

TEST_F(HelpWindowTest, TheCloseButtonClosesFromAnyTab)
{
    Open();
    mWindow->ShowTab(4);
    const int x = ScreenX(*mWindow, "CLOSE_PUSHED");
    const int y = ScreenY(*mWindow, "CLOSE_PUSHED");
    mWindow->MouseMove(x, y);
    mWindow->MouseDown(x, y, 1);
    // mInvisible is 0 while the button is held, so the pushed picture shows only between press and
    // release.
    EXPECT_EQ(mWindow->FindObject("CLOSE_PUSHED")->mInvisible, 0);
    mWindow->MouseUp(x, y, 1);
    EXPECT_EQ(mWindow->FindObject("CLOSE_PUSHED")->mInvisible, 1);
    EXPECT_EQ(mWindow->mPendingResult, 1);
    // The release only sets mPendingResult; mResult takes it over in the course of these updates.
    mWindow->Update(51);
    EXPECT_EQ(mWindow->mResult, 1);
    // The video's sound played on its tab and is let go with the window.
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"FROZEN", "BUTTON"}));
    const int frozen = mSounds->mLoaded.at("Sounds/FROZEN");
    // Cleared after the handle was looked up, so that the list holds only what the window's
    // destruction releases.
    mSounds->mReleased.clear();
    mWindow.reset();
    EXPECT_EQ(mSounds->mReleased, std::vector<int>{frozen});
}

TEST_F(HelpWindowTest, HelpOpensTheWindowFromTheMenuAndTheMenuLetsItGoWhenClosed)
{
    RunMenu(200);
    const int x = ScreenX(Menu(), "HELP");
    const int y = ScreenY(Menu(), "HELP");
    Menu().MouseMove(x, y);
    Menu().MouseDown(x, y, 1);
    Menu().MouseUp(x, y, 1);
    ASSERT_NE(Menu().mHelpWindow, nullptr);
    EXPECT_EQ(Menu().mHelpWindow->mTab, 0);
    EXPECT_TRUE(Menu().mHelpWindow->mFromMenu);
    // Setting the result by hand stands for a finished close; the menu's next update then drops
    // the window.
    Menu().mHelpWindow->mResult = 1;
    RunMenu(1);
    EXPECT_EQ(Menu().mHelpWindow, nullptr);
}

} // namespace

// The message after "Set as wallpaper" takes the release of that press, as any message box does;
// the window then follows the pointer again, and the first press on Back leads back.
TEST_F(HelpWindowTest, TheFirstPressOnBackAfterTheWallpapersMessageLeadsBack)
{
    for (bool chosen : {false, true})
    {
        mAsked.clear();
        Open();
        Press("E3");
        if (chosen)
            Press("WP1");
        const int x = ScreenX(*mWindow, "WP_SET");
        const int y = ScreenY(*mWindow, "WP_SET");
        mWindow->MouseMove(x, y);
        // The message already comes on the press, and no MouseUp follows here because the box
        // would have taken it.
        mWindow->MouseDown(x, y, 1);
        ASSERT_EQ(mAsked, std::vector<std::string>{chosen ? "MessageBox:Set it" : "MessageBox:Choose one"});
        Press("OK");
        EXPECT_EQ(mWindow->mTab, 0) << chosen;
    }
}
