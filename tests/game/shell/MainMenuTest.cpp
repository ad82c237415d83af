/*
 * Runs the main menu in a headless game over profile files in a temporary folder and checks what
 * reaches the disk, the dialogs, the sounds and the game director. The fixture's director stands
 * in for the game and counts its calls, while a modal hook answers dialogs and records them in
 * mAsked as kind and text joined by a colon. Profile files for the menu to find are written before
 * Start, which makes it read them. Buttons are pressed at the screen position of their scene
 * object, and time moves in steps of 10 ms.
 */
#include "BigMessage.h"
#include "Board.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "ModalHook.h"
#include "NewGame.h"
#include "PlatformFiles.h"
#include "Profile.h"
#include "ProfileFiles.h"
#include "ProfileStore.h"
#include "UrlOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using Tesk::MainMenu;

class MainMenuTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    // A current player "Ann" who has chosen the difficulty, so that PLAY asks nothing.
    void StartAsAnn()
    {
        WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
        WriteLastProfile("Ann");
        Start();
    }

    void PressButton(const char* button) { Click(Menu(), ScreenX(Menu(), button), ScreenY(Menu(), button)); }

    Tesk::ProfileStore Stored(const std::string& file)
    {
        // Reads the file afresh, so it shows what was saved and not what the menu holds in memory.
        Tesk::ProfileStore store;
        EXPECT_TRUE(store.Load((Folder() + "/" + file).c_str())) << file;
        return store;
    }

    int Count(const std::string& asked)
    {
        // Whole entries are compared: "Difficulty:" with nothing after the colon is the difficulty
        // dialog with an empty text.
        return static_cast<int>(std::count(mAsked.begin(), mAsked.end(), asked));
    }

    // Board updates of 10 ms: the menu, the Board's fade and an open box move on together.
    void RunBoard(int steps)
    {
        for (int i = 0; i < steps; ++i)
            App().mBoard->UpdateFraction(1);
    }
};

TEST_F(MainMenuTest, TheFirstStartOpensTheNewGameDialogAndAsksNothing)
{
    Start();
    EXPECT_NE(Menu().mNewGame, nullptr);
    EXPECT_EQ(Menu().mPlayerName, "");
    // 3 s is longer than the wait before a lost last player is reported, so the silence here means
    // there is nothing to tell.
    RunBoard(300);
    EXPECT_TRUE(mAsked.empty());
    EXPECT_NE(Menu().mNewGame, nullptr);
}

TEST_F(MainMenuTest, TheFirstSaveMakesTheFoldersAndFileZeroWithTheRecordsKeys)
{
    Start();
    ASSERT_TRUE(Menu().SaveProfile("Ann"));
    Tesk::ProfileStore store = Stored("0.profile");
    std::map<std::string, std::string> expected{{"PROFILE_NAME", "Ann"}};
    for (int i = 0; i < 6; ++i)
        expected["EXTRA_" + std::to_string(i)] = "1";
    // The whole map is compared, so a further key in the file would fail the test.
    EXPECT_EQ(store.GetEntries(), expected);
    ASSERT_EQ(Menu().mProfiles.size(), 1u);
    EXPECT_EQ(Menu().mProfiles[0].mPath, Folder() + "/0.profile");
    EXPECT_FALSE(Menu().SaveProfile(""));
}

TEST_F(MainMenuTest, ANewProfileTakesTheFirstFreeNumberAndAnotherCaseTheSameFile)
{
    WriteProfile("0.profile", "Ann");
    WriteProfile("2.profile", "Bo");
    Start();
    // 0 and 2 are taken, so the gap at 1 is filled.
    ASSERT_TRUE(Menu().SaveProfile("Cid"));
    EXPECT_STREQ(Stored("1.profile").GetString("PROFILE_NAME"), "Cid");
    // Names match without regard to case: this rewrites file 0 with the new spelling, and the list
    // stays at three profiles.
    ASSERT_TRUE(Menu().SaveProfile("ANN"));
    EXPECT_STREQ(Stored("0.profile").GetString("PROFILE_NAME"), "ANN");
    EXPECT_EQ(Menu().mProfiles.size(), 3u);
    EXPECT_TRUE(Menu().LoadGame("ann"));
    EXPECT_EQ(Menu().mPlayerName, "ANN");
}

TEST_F(MainMenuTest, WithAllHundredNumbersTakenASaveOverwritesNothing)
{
    // Nothing has made the folder yet, and the files below need it.
    Tesk::MakeProfileFolder("Velmoor");
    // The contents are no valid profiles; a number counts as taken because its file exists.
    for (int i = 0; i < 100; ++i)
        Platform::WriteWholeFile(Folder() + "/" + std::to_string(i) + ".profile", "someone's");
    Start();
    EXPECT_FALSE(Menu().SaveProfile("Ann"));
    EXPECT_EQ(TeskTest::ReadFileBytes(Folder() + "/0.profile"), "someone's");
}

TEST_F(MainMenuTest, AFailedWriteLeavesTheOldFileNoTemporaryFileAndIsToldOnce)
{
    const std::string path = WriteProfile("0.profile", "Ann", {{"MO", "4"}});
    const std::string before = TeskTest::ReadFileBytes(path);
    Start();
    // Files may not grow beyond a few bytes: the new file cannot be written.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process; with the
    // signal ignored, the write fails with the error that the message shows as File too large.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowering the soft limit alone lets the process raise it again afterwards.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    // Differs from the 4 on disk, so a write that got through would show.
    Menu().mProfile.MO = 9;
    const bool saved = Menu().SaveProfile("Ann");
    const bool savedAgain = Menu().SaveProfile("Ann");
    // The limit and the signal go back before the first check, so that reports and further file
    // access work normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(TeskTest::ReadFileBytes(path), before);
    EXPECT_EQ(Stored("0.profile").GetInt("MO"), 4);
    // The second failed save adds no second message.
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Not saved: File too large"});
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file: " << entry.path();
}

TEST_F(MainMenuTest, ALastPlayerWhoseFileIsGoneIsToldAfterTheFadeThenAsked)
{
    WriteProfile("0.profile", "Bo");
    WriteLastProfile("Ann");
    Start();
    EXPECT_EQ(Menu().mNewGame, nullptr);
    // The menu does not switch to Bo, whose file is there: the loss is noted first and told when
    // the fade is over, between 0.5 and 2 s.
    EXPECT_TRUE(Menu().mShowCorrupted);
    RunBoard(50);
    EXPECT_TRUE(mAsked.empty());
    RunBoard(150);
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Damaged"});
    EXPECT_NE(Menu().mNewGame, nullptr);
    EXPECT_EQ(Menu().mPlayerName, "");
}

TEST_F(MainMenuTest, AButtonActsOnlyWhenReleasedOverItself)
{
    StartAsAnn();
    const int px = ScreenX(Menu(), "PLAY");
    const int py = ScreenY(Menu(), "PLAY");
    Menu().MouseMove(px, py);
    Menu().MouseDown(px, py, 1);
    EXPECT_EQ(Menu().mPressedButton, MainMenu::kPlay);
    Menu().MouseMove(100, 100);
    Menu().MouseUp(100, 100, 1);
    // Pressed on PLAY and released over QUIT: neither acts, and no click sound is played.
    Menu().MouseDown(px, py, 1);
    Menu().MouseMove(ScreenX(Menu(), "QUIT"), ScreenY(Menu(), "QUIT"));
    Menu().MouseUp(ScreenX(Menu(), "QUIT"), ScreenY(Menu(), "QUIT"), 1);
    EXPECT_EQ(Menu().mPressedButton, -1);
    EXPECT_EQ(mDirector.made, 0);
    EXPECT_TRUE(mAsked.empty());
    EXPECT_TRUE(PlayedSounds().empty());
    PressButton("PLAY");
    EXPECT_EQ(mDirector.made, 1);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"BTN"});
}

TEST_F(MainMenuTest, OnA1024WideScreenButtonsAreHitWhereTheyAreDrawn)
{
    StartAsAnn();
    App().mWidth = 1024;
    MainMenu narrow(&App());
    // The scene is 1280 wide and its right edge stays on the screen's: 1024 - 1280 = -256.
    EXPECT_EQ(narrow.mOriginX, -256);
    const int sceneX = static_cast<int>(narrow.FindObject("PLAY")->mX);
    const int y = static_cast<int>(narrow.FindObject("PLAY")->mY);
    narrow.MouseMove(sceneX - 256, y);
    EXPECT_EQ(narrow.mHoverButton, MainMenu::kPlay);
    narrow.MouseMove(sceneX, y);
    EXPECT_EQ(narrow.mHoverButton, -1);
    // ButtonHitTest takes scene coordinates, while MouseMove takes screen ones, so the same x hits
    // here and misses above.
    EXPECT_EQ(narrow.ButtonHitTest(sceneX, y), MainMenu::kPlay);
}

TEST_F(MainMenuTest, ThunderComesAfterTwoSecondsThenEveryTenToTwentySeconds)
{
    StartAsAnn();
    std::vector<int> thunderSteps;
    // 45 s suffice for three thunders even with the longest pauses: 2, 22 and 42 s.
    for (int step = 1; step <= 4500; ++step)
    {
        const std::size_t before = mSounds->mPlayed.size();
        RunMenu(1);
        // A longer sound list is how a step shows that it thundered; the flash must start in that
        // same step.
        if (mSounds->mPlayed.size() > before)
        {
            const std::string sound = PlayedSounds().back();
            EXPECT_TRUE(sound == "thunder_1" || sound == "thunder_2" || sound == "thunder_3") << sound;
            thunderSteps.push_back(step);
            EXPECT_GE(Menu().mLightning, 0.4f);
            EXPECT_LE(Menu().mLightning, 0.8f);
        }
    }
    ASSERT_GE(thunderSteps.size(), 3u);
    EXPECT_NEAR(thunderSteps[0], 200, 1);
    for (std::size_t i = 1; i < thunderSteps.size(); ++i)
    {
        // 10 to 20 s are 1000 to 2000 steps, with one step allowed either way for rounding.
        EXPECT_GE(thunderSteps[i] - thunderSteps[i - 1], 999);
        EXPECT_LE(thunderSteps[i] - thunderSteps[i - 1], 2001);
    }
}

TEST_F(MainMenuTest, TheDifficultyIsAskedOnTheFirstPlayOnly)
{
    WriteProfile("0.profile", "Ann");
    WriteLastProfile("Ann");
    Start();
    PressButton("PLAY");
    EXPECT_EQ(Count("Difficulty:"), 1);
    EXPECT_TRUE(Stored("0.profile").GetBool("bDifficultySelected"));
    EXPECT_EQ(mDirector.starts, 1);
    // The flag is acted on in the next update, which ends the game and shows the menu.
    Menu().mBackToMenu = true;
    RunMenu(1);
    PressButton("PLAY");
    EXPECT_EQ(Count("Difficulty:"), 1);
    EXPECT_EQ(mDirector.made, 2);
    // The recorded call may go on after the name, so its beginning alone is compared.
    EXPECT_TRUE(std::any_of(mMusic->mCalls.begin(), mMusic->mCalls.end(),
                            [](const std::string& call) { return call.rfind("FadeOutAll", 0) == 0; }));
}

// A difficulty dialog that cannot open records nothing: with its picture mended, the next PLAY asks.
TEST_F(MainMenuTest, ADifficultyDialogThatCannotOpenLeavesTheChoiceUnmadeForTheNextPlay)
{
    WriteProfile("0.profile", "Ann");
    WriteLastProfile("Ann");
    Start();
    const std::string picture = mTree.mDir.File("Data/Difficulty/Difficulty.png");
    std::filesystem::rename(picture, picture + ".kept");
    // The hook answers in place of the real dialog, which then could not fail to open, so it is
    // taken out.
    Tesk::SetModalHook(nullptr);
    PressButton("PLAY");
    EXPECT_EQ(mDirector.starts, 1);
    EXPECT_FALSE(Menu().mProfile.bDifficultySelected);
    Menu().mBackToMenu = true;
    RunMenu(1);
    // Without proof that leaving saved the profile, the absent flag in the next check would mean
    // little.
    ASSERT_TRUE(Stored("0.profile").GetBool("GAME_SAVED"));
    EXPECT_FALSE(Stored("0.profile").GetBool("bDifficultySelected"));

    std::filesystem::rename(picture + ".kept", picture);
    Tesk::SetModalHook([this](const std::string& kind, const std::string& text) {
        mAsked.push_back(kind + ":" + text);
        return 1;
    });
    PressButton("PLAY");
    EXPECT_EQ(Count("Difficulty:"), 1);
    EXPECT_TRUE(Stored("0.profile").GetBool("bDifficultySelected"));
}

TEST_F(MainMenuTest, LeavingAGameSavesItAndTheNextPlayLoadsIt)
{
    StartAsAnn();
    PressButton("PLAY");
    ASSERT_NE(Menu().mPlayer, nullptr);
    EXPECT_EQ(mDirector.starts, 1);
    RunMenu(3);
    EXPECT_EQ(mDirector.updates, 3);
    Menu().mBackToMenu = true;
    RunMenu(1);
    EXPECT_EQ(Menu().mPlayer, nullptr);
    EXPECT_FALSE(Menu().mBackToMenu);
    EXPECT_TRUE(Stored("0.profile").GetBool("GAME_SAVED"));
    // The menu fades in again from black; the same update has begun it.
    EXPECT_FLOAT_EQ(Menu().mFadeIn, 0.99f);
    PressButton("PLAY");
    // PLAY tries to load first and starts anew if nothing was saved; hence two loads but still one
    // start.
    EXPECT_EQ(mDirector.starts, 1);
    EXPECT_EQ(mDirector.loads, 2);
}

TEST_F(MainMenuTest, ARefusedSavedGameIsAskedAboutAndNoLeavesTheFileAlone)
{
    StartAsAnn();
    const std::string before = TeskTest::ReadFileBytes(Folder() + "/0.profile");
    mDirector.refusal = "Saved by a newer game.";
    // 0 is No and 1 is Yes.
    mAnswers["MessageBox"] = 0;
    PressButton("PLAY");
    EXPECT_EQ(mAsked.back(), "MessageBox:Saved by a newer game. New game?");
    EXPECT_EQ(Menu().mPlayer, nullptr);
    EXPECT_EQ(mDirector.starts, 0);
    // A few more updates give a stray save the chance to show up in the file.
    RunMenu(5);
    EXPECT_EQ(TeskTest::ReadFileBytes(Folder() + "/0.profile"), before);

    mAnswers["MessageBox"] = 1;
    PressButton("PLAY");
    ASSERT_NE(Menu().mPlayer, nullptr);
    EXPECT_EQ(mDirector.starts, 1);
}

TEST_F(MainMenuTest, AWindowTheGameClosesDuringAnUpdateIsNotReachedAfterwards)
{
    StartAsAnn();
    PressButton("PLAY");
    ASSERT_NE(Menu().mPlayer, nullptr);
    // The guide opened from the game, then closed by the game's own update (its answer taken).
    Menu().mHelpWindow = std::make_unique<Tesk::HelpWindow>(&App(), &Menu());
    // The window goes away in the middle of the menu's update, so a pointer to it taken before the
    // director's call would dangle after it.
    mDirector.onUpdate = [this] { Menu().mHelpWindow.reset(); };
    RunMenu(2);
    EXPECT_EQ(Menu().mHelpWindow, nullptr);
    EXPECT_EQ(mDirector.updates, 2);
}

TEST_F(MainMenuTest, PlayKeepsTheDifficultyJustChosenWhenThePlayersFileHasGone)
{
    const std::string file = WriteProfile("0.profile", "Ann");
    WriteLastProfile("Ann");
    Start();
    ASSERT_EQ(Menu().mPlayerName, "Ann");
    std::filesystem::remove(file);
    // After the new scan the list no longer has Ann, while mPlayerName still does; PLAY then has
    // no file to load the choice from and has to write one.
    Menu().ScanProfiles(false);
    // The difficulty dialog, answered with "Expert".
    Tesk::SetModalHook([this](const std::string& kind, const std::string&) {
        if (kind == "Difficulty")
            Menu().mProfile.bDifficulty = true;
        return 1;
    });
    PressButton("PLAY");
    ASSERT_NE(Menu().mPlayer, nullptr);
    EXPECT_TRUE(Menu().mProfile.bDifficulty);
    EXPECT_TRUE(Menu().mProfile.bDifficultySelected);
    EXPECT_TRUE(Stored("0.profile").GetBool("bDifficulty"));
    EXPECT_TRUE(Stored("0.profile").GetBool("bDifficultySelected"));
}

TEST_F(MainMenuTest, EventsGoToTheGameWhileItRuns)
{
    StartAsAnn();
    PressButton("PLAY");
    Menu().KeyChar('a');
    Menu().MouseDown(5, 5, 1);
    EXPECT_EQ(mDirector.events, (std::vector<std::string>{"char", "down"}));
    EXPECT_EQ(Menu().mProfileDialog, nullptr);
}

TEST_F(MainMenuTest, APressOnTheWelcomeStripRemovesDamagedFilesAndOpensTheProfiles)
{
    WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
    Platform::WriteWholeFile(Folder() + "/1.profile", "damaged");
    WriteLastProfile("Ann");
    Start();
    // The point lies on the welcome strip at the lower edge.
    Menu().MouseDown(20, 770, 1);
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Removed: 1.profile."});
    Platform::FileInfo info;
    EXPECT_FALSE(Platform::GetFileInfo(Folder() + "/1.profile", &info));
    ASSERT_NE(Menu().mProfileDialog, nullptr);
    // Row 0 is Ann, the current player.
    EXPECT_EQ(Menu().mProfileDialog->mSelected, 0);
}

// A file the scan could not read is kept, and the message says so rather than call it removed.
TEST_F(MainMenuTest, TheWelcomeStripsMessageSaysWhatBecameOfEachFileTheScanCouldNotTake)
{
    WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
    // A valid profile longer than the 4 MB the reader takes, a link to nothing and a damaged file.
    Tesk::ProfileStore large;
    large.SetString("PROFILE_NAME", "Bo");
    const std::string value(255, 'v');
    // The size is measured once per thousand keys, since Serialize builds the whole text for it.
    for (int i = 0; large.Serialize().size() <= (4u << 20); ++i)
        for (int j = 0; j < 1000; ++j)
            large.SetString(("KEY_" + std::to_string(i) + "_" + std::to_string(j)).c_str(), value.c_str());
    const std::string largeBytes = large.Serialize();
    ASSERT_TRUE(Platform::WriteWholeFile(Folder() + "/1.profile", largeBytes));
    // The scan finds the link's name, but opening it leads nowhere, so it cannot be read and yet
    // may not be deleted.
    ASSERT_EQ(symlink((Folder() + "/gone").c_str(), (Folder() + "/2.profile").c_str()), 0);
    ASSERT_TRUE(Platform::WriteWholeFile(Folder() + "/3.profile", "damaged"));
    WriteLastProfile("Ann");
    Start();
    Menu().MouseDown(20, 770, 1);
    EXPECT_EQ(mAsked,
              std::vector<std::string>{"MessageBox:Removed: 3.profile. Kept: 1.profile (larger than 4 MB), "
                                       "2.profile (cannot be read)."});
    Platform::FileInfo info;
    EXPECT_FALSE(Platform::GetFileInfo(Folder() + "/3.profile", &info));
    // EXPECT_TRUE on the comparison keeps a failure from printing over 4 MB.
    EXPECT_TRUE(TeskTest::ReadFileBytes(Folder() + "/1.profile") == largeBytes);
    // is_symlink looks at the link itself; a check that follows it would find nothing.
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() + "/2.profile"));
}

// The message box over an empty screen, drawn once its fade-in is over.
std::vector<std::uint32_t> DrawnBox(Tesk::GameApp& app, const std::string& text, const std::string& header)
{
    Tesk::BigMessage box(&app, text, header, false, false, false, false);
    box.Update(50);
    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    Tesk::Graphics g(&screen);
    box.Draw(&g);
    const std::uint32_t* bits = screen.GetBits();
    // Copied because the screen ends with this function.
    return std::vector<std::uint32_t>(bits, bits + 1280 * 800);
}

// The rows in which two drawings differ, first and last; {800, -1} when none does.
std::pair<int, int> DifferentRows(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::pair<int, int> rows{800, -1};
    for (int i = 0; i < 1280 * 800; ++i)
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)])
        {
            // i / 1280 is the row; 800 and -1 start beyond the two ends, so the first difference
            // replaces both.
            rows.first = std::min(rows.first, i / 1280);
            rows.second = std::max(rows.second, i / 1280);
        }
    return rows;
}

// Forty damaged files: a few are named, the rest counted, and the message stays between the
// box's title and its OK button.
TEST_F(MainMenuTest, ManyDamagedFilesAreNamedAFewAndCountedAndTheMessageFitsItsBox)
{
    WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(Platform::WriteWholeFile(Folder() + "/" + std::to_string(i) + ".profile", "damaged"));
    WriteLastProfile("Ann");
    Start();
    Menu().MouseDown(20, 770, 1);
    ASSERT_EQ(mAsked.size(), 1u);
    const std::string said = mAsked[0].substr(std::string("MessageBox:").size());
    // The names come in text order, 1, 10, 11, and the other 40 - 3 = 37 are counted.
    EXPECT_EQ(said, "Removed: 1.profile, 10.profile, 11.profile and 37 more.");

    const std::string title = "Player files damaged";
    const std::vector<std::uint32_t> empty = DrawnBox(App(), "", title);
    // With and without the title the boxes differ in the title's rows alone; the text's rows are
    // found below in the same way.
    const int titleBottom = DifferentRows(DrawnBox(App(), "", ""), empty).second;
    ASSERT_GE(titleBottom, 0) << "no title drawn";
    Tesk::BigMessage layout(&App(), "", "", false, false, false, false);
    const int ok = layout.FindObjectIndex("OK_Unpressed copy");
    ASSERT_GE(ok, 0);
    // mY is the button's centre in the scene, so the origin is added and half the height taken off
    // to get its top on the screen.
    const int okTop = static_cast<int>(layout.mObjects[static_cast<std::size_t>(ok)]->mY) + layout.mOriginY -
                      layout.GetObjectHeight(static_cast<unsigned>(ok)) / 2;
    const std::pair<int, int> text = DifferentRows(DrawnBox(App(), said, title), empty);
    ASSERT_LE(text.first, text.second) << "no text drawn";
    EXPECT_GT(text.first, titleBottom) << "the text runs over the title";
    EXPECT_LT(text.second, okTop) << "the text runs over the OK button";
}

// Keeps the addresses in the order they arrive instead of opening them.
class RecordingOpener : public Platform::UrlOpener
{
public:
    bool Open(const std::string& url) override
    {
        mOpened.push_back(url);
        return true;
    }
    std::vector<std::string> mOpened;
};

TEST_F(MainMenuTest, TheLinkCornerOpensOnlyAWebAddressOfMoreUrl)
{
    mTree.mDir.Write("more.url", "[InternetShortcut]\r\nURL=https://example.org/more\r\n");
    mTree.WritePicture("Data/MainMenu/more", 8, 8, 0xFF808080);
    StartAsAnn();
    EXPECT_NE(Menu().mMoreImage, nullptr);
    RecordingOpener opener;
    Platform::SetUrlOpener(&opener);
    // Pressed elsewhere, released in the corner.
    Menu().MouseMove(600, 300);
    Menu().MouseDown(600, 300, 1);
    Menu().MouseMove(50, 770);
    // Unlike a button, the link needs no press on itself: the release in the corner is enough.
    Menu().MouseUp(50, 770, 1);
    // The file is read anew for these calls, otherwise the first address would be opened three
    // times.
    mTree.mDir.Write("more.url", "URL=file:///etc/passwd\r\n");
    Menu().OpenMoreLink();
    mTree.mDir.Write("more.url", "URL=cmd /c calc\r\n");
    Menu().OpenMoreLink();
    Platform::SetUrlOpener(nullptr);
    EXPECT_EQ(opener.mOpened, std::vector<std::string>{"https://example.org/more"});
}

TEST_F(MainMenuTest, QuitAsksAndWritesTheLastPlayer)
{
    StartAsAnn();
    // Another name in the record shows below that quitting writes it anew, with the current
    // player.
    Tesk::WriteLastProfile("Velmoor", "Someone");
    mAnswers["MessageBox"] = 0;
    PressButton("QUIT");
    EXPECT_FALSE(App().mShutdown);
    mAnswers["MessageBox"] = 1;
    PressButton("QUIT");
    EXPECT_TRUE(App().mShutdown);
    std::string last;
    Tesk::ReadLastProfile("Velmoor", &last);
    EXPECT_EQ(last, "Ann");
    EXPECT_EQ(mAsked, (std::vector<std::string>{"MessageBox:Quit?", "MessageBox:Quit?"}));
}

TEST_F(MainMenuTest, TheMenuDrawsItsSceneUnderTheFadeAndTheWelcomeLine)
{
    StartAsAnn();
    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    Tesk::Graphics g(&screen);
    Menu().Draw(&g);
    // Fully covered at first.
    EXPECT_EQ(screen.GetBits()[400 * 1280 + 1040] & 0xFFFFFF, 0u);
    // The cover loses 0.01 a step, so 100 steps remove it.
    RunMenu(100);
    // A flash would brighten the scene and disturb the comparison.
    Menu().mLightning = 0;
    Menu().MouseMove(ScreenX(Menu(), "PLAY"), ScreenY(Menu(), "PLAY"));
    Menu().Draw(&g);
    // The highlighted PLAY is lighter than OPTIONS below it.
    auto brightness = [&](int x, int y) {
        std::uint32_t p = screen.GetBits()[y * 1280 + x];
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    };
    EXPECT_GT(brightness(1040 - 140, 280), brightness(1040 - 140, 360));
    // The scene's own PLAY object is hidden while the button is highlighted.
    EXPECT_TRUE(Menu().FindObject("PLAY")->mHidden);
    // The welcome line: light text somewhere along row 760's strip.
    int light = 0;
    // 500 of at most 765 for three channels picks out the light text; the sum counts such pixels.
    for (int y = 745; y < 775; ++y)
        for (int x = 540; x < 740; ++x)
            light += brightness(x, y) > 500;
    EXPECT_GT(light, 20);
}

} // namespace
