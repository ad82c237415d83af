// The shell's dialogs carry their buttons in their scene's objects and on its picture: the menu
// looks at every dialog's files before the first game can be played, and one that is missing or
// damaged ends the program as a fatal error naming it, as the main menu's own do.
#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

struct DialogCase
{
    const char* file; // in Data/
    // What is put in its place: nothing (null), the file's first keep bytes, or these bytes.
    const char* bytes;
    std::size_t keep;
    const char* said;
    // Without a player the new player's dialog opens with the menu; a player's menu opens none.
    bool player;
};

void StartTheMenuWithTheFileDamaged(const DialogCase& c)
{
    ShellTest::MenuFixture menu;
    const std::string file = menu.mTree.mDir.File(std::string("Data/") + c.file);
    const std::string kept = TeskTest::ReadFileBytes(file).substr(0, c.keep);
    std::filesystem::remove(file);
    if (c.keep != 0)
        menu.mTree.mDir.Write(std::string("Data/") + c.file, kept);
    else if (c.bytes != nullptr)
        menu.mTree.mDir.Write(std::string("Data/") + c.file, c.bytes);
    if (c.player)
    {
        menu.WriteProfile("0.profile", "Ann");
        menu.WriteLastProfile("Ann");
    }
    menu.Start();
}

} // namespace

TEST(StartDialogPictureDeathTest, AShellDialogWithoutItsFilesEndsTheMenusStartAsAFatalErrorNamingThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DialogCase cases[] = {
        {"NewGame/NewGame.png", nullptr, 0, "Failed to load image: Data/NewGame/NewGame", false},
        {"Difficulty/Difficulty.png", "not a picture", 0, "Failed to load image: Data/Difficulty/Difficulty",
         true},
        {"Profile/Profile.png", nullptr, 200, "Failed to load image: Data/Profile/Profile", true},
        {"options/options.scr", nullptr, 0, "Failed to load scene: Data/options/options.scr", true},
        {"options_gamma/options_gamma.png", nullptr, 0,
         "Failed to load image: Data/options_gamma/options_gamma", true},
        {"extra/extra.dat", nullptr, 100, "Failed to load scene: Data/extra/extra.dat", true},
        {"MessageBox/MessageBox.png", nullptr, 0, "Failed to load image: Data/MessageBox/MessageBox", true},
    };
    for (const DialogCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EXIT(StartTheMenuWithTheFileDamaged(c), ::testing::ExitedWithCode(1),
                    std::string("\\[FATAL ERROR\\] ") + c.said);
    }
}
