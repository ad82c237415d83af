#include "Board.h"
#include "DisplaySettings.h"
#include "Folders.h"
#include "GameApp.h"
#include "MenuFixture.h"
#include "ProfileStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// The shutdown's save request (the Board hands it to the main menu) over the demo's menu.
class SaveOnExitTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    void StartAsAnn()
    {
        WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
        WriteLastProfile("Ann");
        Start();
        ASSERT_EQ(Menu().mPlayerName, "Ann");
    }

    void RequestSave() { App().mBoard->RequestSave(); }

    std::string LastProfilePath() const { return Folder() + "/LastProfile"; }

    // The file's form: the name's length as a little-endian u32, then its bytes.
    static std::string Named(const std::string& name)
    {
        std::string bytes(4, '\0');
        bytes[0] = static_cast<char>(name.size());
        return bytes + name;
    }
};

TEST_F(SaveOnExitTest, ARunningGameIsSavedIntoThePlayersProfileAndThePlayerNamedForTheNextStart)
{
    StartAsAnn();
    Click(Menu(), ScreenX(Menu(), "PLAY"), ScreenY(Menu(), "PLAY"));
    ASSERT_NE(Menu().mPlayer, nullptr);
    // The profile as it was before this session's play.
    WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
    std::filesystem::remove(LastProfilePath());
    RequestSave();
    Tesk::ProfileStore stored;
    ASSERT_TRUE(stored.Load((Folder() + "/0.profile").c_str()));
    EXPECT_TRUE(stored.GetBool("GAME_SAVED"));
    EXPECT_STREQ(stored.GetString("PROFILE_NAME"), "Ann");
    EXPECT_EQ(TeskTest::ReadFileBytes(LastProfilePath()), Named("Ann"));
}

// The per-user data folder of a case and of its death test's run: named by the case's process and
// handed on to the run, so that the files the run leaves are read by the case.
class HandedOnHome
{
public:
    HandedOnHome() : mOwn(std::getenv("XDG_DATA_HOME"))
    {
        const char* inherited = std::getenv(kVariable);
        mPath = inherited != nullptr
                    ? inherited
                    : (std::filesystem::temp_directory_path() / ("display-end-" + std::to_string(getpid())))
                          .string();
        setenv(kVariable, mPath.c_str(), 1);
        setenv("XDG_DATA_HOME", mPath.c_str(), 1);
    }
    ~HandedOnHome()
    {
        Platform::RemoveTree(mPath);
        unsetenv(kVariable);
        setenv("XDG_DATA_HOME", mOwn.c_str(), 1);
    }
    HandedOnHome(const HandedOnHome&) = delete;
    HandedOnHome& operator=(const HandedOnHome&) = delete;

private:
    static constexpr const char* kVariable = "TESK_HANDED_ON_HOME";
    std::string mOwn;
    std::string mPath;
};

// A display that cannot be made again when the mode is switched in play ends the program as a
// failure, after the game is saved as a quit saves it.
TEST_F(SaveOnExitTest, ADisplayThatCannotBeMadeAgainInPlayEndsTheProgramAfterSavingTheGame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HandedOnHome home;
    // The game runs in the death test's process alone: two would take each other for another copy.
    EXPECT_EXIT(
        {
            StartAsAnn();
            Click(Menu(), ScreenX(Menu(), "PLAY"), ScreenY(Menu(), "PLAY"));
            if (Menu().mPlayer == nullptr)
                std::exit(2);
            Platform::GetDisplaySettings().failDirectDraw = true;
            App().SwitchWindowed(!App().mIsWindowed);
        },
        ::testing::ExitedWithCode(1), "Failed to initialize");
    Tesk::ProfileStore stored;
    EXPECT_TRUE(stored.Load((Folder() + "/0.profile").c_str()));
    EXPECT_TRUE(stored.GetBool("GAME_SAVED")) << "the game in play was not saved before the end";
}

TEST_F(SaveOnExitTest, WithoutAGameOnlyTheLastPlayerIsWritten)
{
    StartAsAnn();
    const std::string before = TeskTest::ReadFileBytes(Folder() + "/0.profile");
    std::filesystem::remove(LastProfilePath());
    RequestSave();
    EXPECT_EQ(TeskTest::ReadFileBytes(Folder() + "/0.profile"), before);
    EXPECT_EQ(TeskTest::ReadFileBytes(LastProfilePath()), Named("Ann"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/1.profile"));
}

TEST_F(SaveOnExitTest, ANamelessPlayerBecomesTheDefaultPlayerAndWithoutThatTextNothingIsWritten)
{
    Start();
    ASSERT_EQ(Menu().mPlayerName, "");
    App().SetString("DEFAULT_PLAYER", L"");
    RequestSave();
    EXPECT_EQ(Menu().mPlayerName, "");
    EXPECT_FALSE(std::filesystem::exists(LastProfilePath()));

    App().SetString("DEFAULT_PLAYER", L"Player");
    RequestSave();
    EXPECT_EQ(Menu().mPlayerName, "Player");
    EXPECT_EQ(TeskTest::ReadFileBytes(LastProfilePath()), Named("Player"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/0.profile")) << "no game, no profile";
}

} // namespace
