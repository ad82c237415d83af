// The options dialog and the extras window on layouts that lack their named objects: every part
// that needs a missing object is left out, and nothing else changes.
#include "ExtrasFixture.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "MemoryImage.h"
#include "Options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class BareLayoutTest : public ::testing::Test, public ShellTest::ExtrasFixture
{
protected:
    BareLayoutTest()
    {
        // Each layout keeps one object, so that pointer input has something to hit.
        Compile("options_gamma", "object OPTIONS_BG\n  at 512 384\n  box 200 200 808080FF\n");
        Compile("extra", "object E2\n  at 640 400\n  box 200 100 808080FF\n");
        StartWithTexts();
        Menu().mProfile.Reset();
    }

    void Compile(const std::string& scene, const std::string& objects)
    {
        const std::string description =
            mTree.mDir.Write("bare/" + scene + ".txt", "scene " + scene + "\n" + objects);
        const std::string command =
            std::string(TESK_TOOLS_DIR) + "/scene/scene --out '" + mTree.Path() + "' '" + description + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Pointer input over the whole screen and drawing, as a player would give them.
    void Exercise(Tesk::CEventListener& listener)
    {
        Tesk::MemoryImage screen;
        screen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&screen);
        for (int y = 0; y < App().mHeight; y += 50)
            for (int x = 0; x < App().mWidth; x += 50)
            {
                listener.MouseMove(x, y);
                listener.MouseDown(x, y, 1);
                listener.MouseDrag(x + 10, y);
                listener.MouseUp(x + 10, y, 1);
            }
        listener.Update(20);
        listener.Draw(&g);
    }
};

TEST_F(BareLayoutTest, TheOptionsDialogWorksWithoutItsObjects)
{
    ASSERT_TRUE(App().CanSetGamma());
    Tesk::Options options(&App(), 0);
    Exercise(options);
    EXPECT_EQ(options.mResult, -1);
    EXPECT_TRUE(Display().mSwitches.empty());
}

TEST_F(BareLayoutTest, TheExtrasWindowWorksWithoutItsObjects)
{
    Tesk::HelpWindow window(&App(), &Menu());
    Exercise(window);
    // The one entry there is opens its tab.
    EXPECT_EQ(window.mTab, 2);
    EXPECT_EQ(window.mGuidePageCount, 1);
    Tesk::MemoryImage screen;
    screen.Create(App().mWidth, App().mHeight);
    Tesk::Graphics g(&screen);
    for (int tab = 0; tab <= 5; ++tab)
    {
        window.ShowTab(tab);
        Exercise(window);
        window.DrawAchievement(&g, tab, 100, 100, true, true);
    }
    EXPECT_EQ(window.mResult, -1);
}

} // namespace
