// Layouts that lack the objects the menu and its dialogs name still work without them.
#include "Difficulty.h"
#include "Graphics.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "NewGame.h"
#include "Profile.h"

#include <gtest/gtest.h>

namespace
{

class MenuLayoutTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    MenuLayoutTest()
    {
        // A layout with one object under a name that the menu and dialogs do not ask for. It
        // replaces the compiled scenes the base constructor copied, and does so before Start.
        Tesk::KivFileWriter bare;
        bare.AddFrameRect({0, 0, 4, 4});
        bare.AddName("OTHER", {0});
        bare.AddObject({.x = 500, .y = 300, .nameId = 0});
        for (const char* scene : {"MainMenu", "NewGame", "Profile", "Difficulty"})
            mTree.WriteScene(scene, bare);
        mScreen.Create(1280, 800);
    }

    // Three rounds of time, drawing, clicks and keys. The update opens each round, so what one
    // round's input starts can finish in the next.
    void Exercise(Tesk::CEventListener& listener)
    {
        Tesk::Graphics g(&mScreen);
        for (int i = 0; i < 3; ++i)
        {
            listener.Update(20);
            listener.Draw(&g);
            // Five columns by four rows: 20 clicks a round, spread over the screen.
            for (int x : {0, 300, 500, 628, 700})
                for (int y : {0, 300, 420, 770})
                    Click(listener, x, y);
            listener.KeyChar('a');
            listener.KeyChar(13);
            listener.KeyDown(13);
        }
    }

    Tesk::MemoryImage mScreen;
};

TEST_F(MenuLayoutTest, MenuAndDialogsRunWithoutTheirNamedObjects)
{
    WriteProfile("0.profile", "Ann", {{"bDifficultySelected", "1"}});
    WriteLastProfile("Ann");
    Start();
    Exercise(Menu());
    // Even after all those pointer moves no button counts as hovered.
    EXPECT_EQ(Menu().mHoverButton, -1);

    Tesk::NewGame newGame(&App(), &Menu());
    Exercise(newGame);
    // Typing goes on while it fades out, and stops with the result.
    EXPECT_EQ(newGame.mName, "aa");
    EXPECT_EQ(newGame.mResult, 1);

    Tesk::Profile profile(&App(), &Menu());
    Exercise(profile);
    // Neither the clicks nor Return chose anything, and the first profile stays selected.
    EXPECT_EQ(profile.mPendingResult, -1);
    EXPECT_EQ(profile.mSelected, 0);
    // Escape still closes the dialog, and the result is there without a further update.
    profile.KeyDown(27);
    EXPECT_EQ(profile.mResult, 4);

    Tesk::Difficulty difficulty(&App());
    Exercise(difficulty);
    EXPECT_EQ(difficulty.mPendingResult, -1);
}

} // namespace
