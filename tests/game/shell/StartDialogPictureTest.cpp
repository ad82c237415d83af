// The dialogs a player passes to start playing carry their buttons on their scene's picture: one
// that cannot be loaded ends the program as a fatal error naming it, as the main menu's does.
#include "Difficulty.h"
#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

struct DialogCase
{
    const char* scene;
    // The picture put in place of the scene's own; none when null.
    const char* bytes;
    // Without a player the new player's dialog opens with the menu; a player starting a new game
    // is asked the difficulty.
    bool player;
};

void OpenTheDialogWithoutItsPicture(const DialogCase& c)
{
    ShellTest::MenuFixture menu;
    const std::string picture = std::string("Data/") + c.scene + "/" + c.scene + ".png";
    std::filesystem::remove(menu.mTree.mDir.File(picture));
    if (c.bytes != nullptr)
        menu.mTree.mDir.Write(picture, c.bytes);
    if (c.player)
    {
        menu.WriteProfile("0.profile", "Ann");
        menu.WriteLastProfile("Ann");
    }
    menu.Start();
    if (c.player)
        Tesk::Difficulty asked(&menu.App());
}

} // namespace

TEST(StartDialogPictureDeathTest, AStartDialogWithoutItsPictureEndsAsAFatalErrorNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DialogCase cases[] = {{"NewGame", nullptr, false}, {"Difficulty", "not a picture", true}};
    for (const DialogCase& c : cases)
    {
        SCOPED_TRACE(c.scene);
        const std::string said =
            std::string("\\[FATAL ERROR\\] Failed to load image: Data/") + c.scene + "/" + c.scene;
        EXPECT_EXIT(OpenTheDialogWithoutItsPicture(c), ::testing::ExitedWithCode(1), said);
    }
}
