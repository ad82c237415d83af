// The beetle close-up's way back in the real game over its Board: its puzzle scatters every plain
// object of the scene as a piece, so its arrow is a passive one that stays where it is drawn, and
// the pointer over it and a press on it are taken by the close-up's NAV_BACK record, as over the
// arrows of the other close-ups.
#include "DemoGameRun.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

TEST(DemoGameBeetleWayBack, ItsArrowStaysPutTakesTheDownPointerAndLeadsBack)
{
    DemoProgram program;
    DemoGameRun app;
    Tesk::Player* player = app.StartToANewGame("Ann");
    ASSERT_NE(player, nullptr) << "the main menu never showed or the opening never ended";
    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    app.EnterScreen(screens, "GALLERY");
    app.EnterScreen(screens, "PUZZLE_BEETLE");
    // The panel slides in beside the close-up's instructions.
    app.Play(60);
    ASSERT_NE(screens.GetActiveScreen(), nullptr);
    ASSERT_EQ(screens.GetActiveScreen()->mName, "PUZZLE_BEETLE");
    Tesk::KivFile& scene = *screens.GetActiveScreen()->mScene;
    const Tesk::SceneObject* arrow = scene.FindObject("NAV_BACK");
    ASSERT_NE(arrow, nullptr) << "the beetle close-up draws no way back";
    EXPECT_EQ(arrow->mHidden, 0);
    EXPECT_EQ(arrow->mX, arrow->mHomeX) << "the arrow was scattered as a piece";
    EXPECT_EQ(arrow->mY, arrow->mHomeY) << "the arrow was scattered as a piece";
    EXPECT_EQ(arrow->mRotation, 0);

    const Tesk::KivFile& cursors = *app.mBoard->mCursors;
    const Tesk::SceneObject* down = cursors.FindObject("down");
    ASSERT_NE(down, nullptr);
    const int x = static_cast<int>(arrow->mX) + scene.mOriginX;
    const int y = static_cast<int>(arrow->mY) + scene.mOriginY;
    EXPECT_EQ(app.PointerAt(x, y), down) << "the pointer over the arrow at " << x << "," << y;

    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONDOWN, x, y);
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONUP, x, y);
    for (int step = 0; step < 3000 && screens.GetActiveScreen()->mName != "GALLERY"; ++step)
        app.Play(1);
    EXPECT_EQ(screens.GetActiveScreen()->mName, "GALLERY") << "a press on the arrow does not lead back";
    EXPECT_FALSE(player->SF.IsSet("BEETLE_DONE"));
}
