// The diary asked for just before a framed close-up is entered, or while its zoom runs, in the real
// game over its Board: the book opens once the close-up's zoom is over, and its close button and the
// game answer presses afterwards; the close-up's caption waits under the book.
#include "DemoGameRun.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

namespace
{

void PressAt(DemoGameRun& app, int x, int y)
{
    app.mWindows.InjectMouseMove(app.mHWnd, x, y);
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONDOWN, x, y);
    app.mWindows.InjectMouseButton(app.mHWnd, WM_LBUTTONUP, x, y);
}

// The hall shown, with the opening's story page written into the diary, which holds the button
// meanwhile.
void ToTheHall(DemoGameRun& app, Tesk::ScreenSelect& screens)
{
    app.EnterScreen(screens, "HALL");
    for (int step = 0; step < 3000 && screens.mDiaryLocked != 0; ++step)
        app.Play(1);
    ASSERT_EQ(screens.mDiaryLocked, 0);
    ASSERT_EQ(screens.GetActiveScreen()->mName, "HALL");
}

// A while after the book has opened, a press on its close button closes it.
void CloseTheDiary(DemoGameRun& app, Tesk::ScreenSelect& screens)
{
    app.Play(100);
    PressAt(app, 1180, 60);
    for (int step = 0; step < 300 && screens.mDiaryOpen != 0; ++step)
        app.Play(1);
    ASSERT_EQ(screens.mDiaryOpen, 0) << "a press on the diary's close button did nothing";
}

} // namespace

TEST(DemoGameDiaryZoom, TheDiaryPressedWhileACloseUpZoomsInOpensAfterTheZoomOverItsCaption)
{
    DemoProgram program;
    DemoGameRun app;
    Tesk::Player* player = app.StartToANewGame("Ann");
    ASSERT_NE(player, nullptr) << "the main menu never showed or the opening never ended";
    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    ASSERT_NO_FATAL_FAILURE(ToTheHall(app, screens));

    // The portrait, then the diary button while the close-up zooms in.
    PressAt(app, 890, 190);
    for (int step = 0; step < 300 && screens.mZoomImage == nullptr; ++step)
        app.Play(1);
    ASSERT_NE(screens.mZoomImage, nullptr) << "the portrait did not zoom in";
    PressAt(app, 70, 740);
    app.Play(1);
    ASSERT_NE(screens.mZoomImage, nullptr) << "the press came after the zoom: the test shows nothing";
    for (int step = 0; step < 600 && screens.mDiaryOpen == 0; ++step)
        app.Play(1);
    ASSERT_EQ(screens.GetActiveScreen()->mName, "PORTRAIT");
    ASSERT_NE(screens.mDiaryOpen, 0) << "the press on the diary button was dropped";
    EXPECT_EQ(screens.mZoomImage, nullptr) << "the diary opened over a running zoom";

    // Closed, the book leaves the portrait's caption as it was.
    ASSERT_NO_FATAL_FAILURE(CloseTheDiary(app, screens));
    app.Play(100);
    EXPECT_NE(screens.mBoxUp, 0) << "the portrait's caption was lost";
    EXPECT_EQ(screens.mBoxText, player->Services()->GetString("PORTRAIT_TEXT"));
}

TEST(DemoGameDiaryZoom, TheDiaryAskedForDuringACloseUpsZoomOpensAfterItAndClosesOnItsButton)
{
    DemoProgram program;
    DemoGameRun app;
    Tesk::Player* player = app.StartToANewGame("Ann");
    ASSERT_NE(player, nullptr) << "the main menu never showed or the opening never ended";
    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    ASSERT_NO_FATAL_FAILURE(ToTheHall(app, screens));

    // The diary button, then the portrait while the book is still coming.
    PressAt(app, 70, 740);
    app.Play(4);
    ASSERT_NE(screens.mDiaryRequested, 0) << "the press on the diary button did not ask for it";
    // The book's badge fills in about a second; the portrait is pressed when it is nearly full, so
    // the book is due while the close-up zooms in.
    for (int step = 0; step < 300 && screens.mDiaryBadge < 12; ++step)
        app.Play(1);
    ASSERT_EQ(screens.mDiaryOpen, 0) << "the diary opened before the close-up was entered";
    PressAt(app, 890, 190);
    bool dueDuringZoom = false;
    for (int step = 0; step < 600 && screens.mDiaryOpen == 0; ++step)
    {
        const bool zooming = screens.mZoomImage != nullptr;
        app.Play(1);
        dueDuringZoom = dueDuringZoom || (zooming && (screens.mDiaryOpen != 0 || screens.mDiaryBadge >= 15));
    }
    ASSERT_EQ(screens.GetActiveScreen()->mName, "PORTRAIT");
    ASSERT_TRUE(dueDuringZoom) << "the book was not due during the zoom: the test shows nothing";
    ASSERT_NE(screens.mDiaryOpen, 0) << "the diary never opened";
    EXPECT_EQ(screens.mZoomImage, nullptr) << "the diary opened over a running zoom";

    // Its close button closes it, and the close-up takes presses again.
    ASSERT_NO_FATAL_FAILURE(CloseTheDiary(app, screens));
    // The portrait's caption takes the first press; one outside the frame then leaves.
    for (int press = 0; press < 2 && screens.GetActiveScreen()->mName == "PORTRAIT"; ++press)
    {
        app.Play(100);
        PressAt(app, 100, 400);
        for (int step = 0; step < 300 && screens.GetActiveScreen()->mName == "PORTRAIT"; ++step)
            app.Play(1);
    }
    EXPECT_EQ(screens.GetActiveScreen()->mName, "HALL") << "the close-up takes no press after the diary";
}
