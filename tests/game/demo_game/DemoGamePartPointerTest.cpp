// The pointer a player sees in the demo's hidden-object study, in the real game over its Board: the
// hand of the Board's cursor scene over the crank that is still to be placed, the plain pointer
// away from it.
#include "DemoGameRun.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

namespace
{

// The game's own loop: updates, drawn frames and the input queued.
void Play(DemoGameRun& app, int steps)
{
    for (int step = 0; step < steps; ++step)
        app.ProcessStep(nullptr);
}

// The pointer moved there and the game played on a little: the picture the Board shows.
Tesk::SceneObject* PointerAt(DemoGameRun& app, int x, int y)
{
    app.mWindows.InjectMouseMove(app.mHWnd, x, y);
    Play(app, 40);
    return app.mBoard->mCursor;
}

} // namespace

TEST(DemoGamePartPointer, TheHandShowsOverAPartStillToBePlacedAndThePlainPointerOffIt)
{
    DemoProgram program;
    DemoGameRun app;
    ASSERT_TRUE(app.StartAndRunUntil([&] { return app.Menu() != nullptr; })) << "the main menu never showed";
    Tesk::Player* player = app.StartNewGame("Ann");
    ASSERT_NE(player, nullptr) << "the opening never ended";

    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    screens.GoToScreen(screens.FindScreen("STUDY"));
    // The pointer picture is chosen once the screen has been shown a second.
    for (int step = 0;
         step < 3000 && (screens.mZoomLeaving != 0 || screens.mFadeStep != 0 || screens.mClock <= 1); ++step)
        Play(app, 1);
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
    EXPECT_EQ(PointerAt(app, 640, 60), plain) << "on the wall";
    EXPECT_EQ(PointerAt(app, partX, partY), hand) << "over the crank at " << partX << "," << partY;
    EXPECT_EQ(PointerAt(app, 640, 60), plain) << "back on the wall";
    // Picked up, the crank is carried and hidden: the hand no longer shows where it lay.
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONDOWN, partX, partY);
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONUP, partX, partY);
    Play(app, 10);
    ASSERT_EQ(screens.mCarriedPart, part);
    EXPECT_NE(PointerAt(app, partX, partY), hand);
}
