// The pointer a player sees in the demo's hidden-object study, in the real game over its Board: the
// hand of the Board's cursor scene over the crank that is still to be placed, the plain pointer
// away from it.
#include "DemoGameRun.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

TEST(DemoGamePartPointer, TheHandShowsOverAPartStillToBePlacedAndThePlainPointerOffIt)
{
    DemoProgram program;
    DemoGameRun app;
    Tesk::Player* player = app.StartToANewGame("Ann");
    ASSERT_NE(player, nullptr) << "the main menu never showed or the opening never ended";

    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    app.EnterScreen(screens, "STUDY");
    ASSERT_NE(screens.GetActiveScreen(), nullptr);
    ASSERT_EQ(screens.GetActiveScreen()->mName, "STUDY");
    Tesk::KivFile& study = *screens.GetActiveScreen()->mScene;
    ASSERT_TRUE(study.mIsHoScene);
    const Tesk::SceneObject* part = study.FindObject("PART_CRANK");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->mPartTarget, nullptr) << "the crank is a part with a place of its own";

    const Tesk::KivFile& cursors = *app.mBoard->mCursors;
    const Tesk::SceneObject* hand = cursors.FindObject("hand");
    const Tesk::SceneObject* plain = cursors.FindObject("cursor");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(plain, nullptr);
    // A point of the crank's picture, as a player would aim at it.
    const int partIndex = study.FindObjectIndex("PART_CRANK");
    const int centreX = static_cast<int>(part->mX + study.GetLayerOffset(part->mLayer)) + study.mOriginX;
    const int centreY = static_cast<int>(part->mY) + study.mOriginY;
    int partX = -1;
    int partY = -1;
    for (int dy = -30; dy <= 30 && partX < 0; dy += 2)
        for (int dx = -30; dx <= 30 && partX < 0; dx += 2)
            if (study.HitTest(centreX + dx, centreY + dy, 6) == partIndex)
            {
                partX = centreX + dx;
                partY = centreY + dy;
            }
    ASSERT_GE(partX, 0) << "no point near " << centreX << "," << centreY << " finds the crank";
    EXPECT_EQ(app.PointerAt(640, 60), plain) << "on the wall";
    EXPECT_EQ(app.PointerAt(partX, partY), hand) << "over the crank at " << partX << "," << partY;
    EXPECT_EQ(app.PointerAt(640, 60), plain) << "back on the wall";
    // Picked up, the crank is carried and hidden: the hand no longer shows where it lay.
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONDOWN, partX, partY);
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONUP, partX, partY);
    app.Play(10);
    ASSERT_EQ(screens.mCarriedPart, part);
    EXPECT_NE(app.PointerAt(partX, partY), hand);
}
