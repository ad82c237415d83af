#include "Board.h"
#include "GameApp.h"
#include "MenuFixture.h"
#include "ProfileStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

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
