/*
 * Runs a board inside a headless game and checks how it treats input, pauses, fades and cursors.
 * The fixture writes a small cursor scene into a file tree, starts a game on that tree and gives
 * the game a board. Tests then call the board or the game and read the outcome from the fake
 * menu's event log, from pixels of an in-memory screen or from the headless window system's
 * current cursor. The cursor mask and screen fade tests need no board input and look at their
 * subjects directly.
 */
#include "Board.h"
#include "BoardCursors.h"
#include "FakeGame.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ScreenFade.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

namespace
{

using ShellTest::FakeMenu;

// The cursor scene: "cursor" (animated), "Magnify", "pointer" and "hand", each one red 8 x 8 frame.
Tesk::KivFileWriter CursorScene()
{
    Tesk::KivFileWriter writer;
    writer.AddFrameRect({0, 0, 8, 8});
    int index = 0;
    for (const char* name : {"cursor", "Magnify", "pointer", "hand"})
    {
        writer.AddName(name, {0});
        // The id counts along with the AddName calls, so "cursor" is 0 and "hand" is 3; a name
        // added without its object would shift the ids after it.
        Tesk::SceneObjectRecord object{.x = 4, .y = 4, .nameId = static_cast<std::uint16_t>(index++)};
        // The tween ends where the object already stands, at 4, 4, so these two are animated
        // without moving and their offset from the pointer stays the same.
        if (std::string(name) == "cursor" || std::string(name) == "Magnify")
            object.tween = Tesk::SceneTweenRecord{.startMs = 0, .endMs = 1000, .targetX = 4, .targetY = 4};
        writer.AddObject(object);
    }
    return writer;
}

class BoardTest : public ::testing::Test
{
protected:
    BoardTest()
    {
        // The scene, picture and texts are written before the game is made from the tree, and the
        // board comes after the game because it takes the application.
        mTree.WriteScene("cursors", CursorScene());
        mTree.WritePicture("Data/cursors/cursors", 8, 8, 0xFFFF0000);
        mTree.WriteLanguage("<string name=\"PAUSED\" val=\"Paused\"/>");
        mGame = std::make_unique<ShellTest::HeadlessGame>(mTree);
        mBoard = new Tesk::Board(mGame->app.get());
        mMenu = ShellTest::MenuOf(*mGame->app);
    }

    // Declared first, so the fake menu is installed before the game is built and removed after the
    // game is gone.
    ShellTest::FakeMenuInstalled mInstalled;
    ShellTest::GameTree mTree;
    std::unique_ptr<ShellTest::HeadlessGame> mGame;
    // Deleted by the application.
    Tesk::Board* mBoard;
    FakeMenu* mMenu;
};

TEST_F(BoardTest, ConstructionLoopsAnimatedCursorsAndPublishesTheBoard)
{
    EXPECT_EQ(mGame->app->mBoard, mBoard);
    ASSERT_NE(mMenu, nullptr);
    ASSERT_NE(mBoard->mCursor, nullptr);
    EXPECT_EQ(mBoard->mCursor, mBoard->mCursors->FindObject("cursor"));
    EXPECT_EQ(mBoard->mCursor->mTween->mRunning, 1);
    EXPECT_EQ(mBoard->mCursor->mTween->mLoop, 1);
    EXPECT_EQ(mBoard->mCursor->mTween->mCrossFade, 0);
    // 800 is a finished fade: a new board starts with a clear screen.
    EXPECT_EQ(mBoard->mFade->mProgress, 800);
    mGame->app->Shutdown();
    EXPECT_EQ(mMenu->mEvents, "save ");
}

TEST_F(BoardTest, PausedTheBoardDimsAndTakesNoClicksOrFrames)
{
    mGame->app->LostFocus();
    EXPECT_EQ(mBoard->mPaused, 1);
    // Clicks and frames are dropped during the pause, while moves, characters and keys still reach
    // the menu. The log must therefore hold exactly those three events, and the pointer position
    // keeps following the mouse.
    mBoard->MouseDown(10, 10, 1);
    mBoard->MouseUp(10, 10, 1);
    mBoard->UpdateFraction(1);
    mBoard->MouseMove(20, 30);
    mBoard->KeyChar('a');
    mBoard->KeyDown(65);
    EXPECT_EQ(mMenu->mEvents, "move 20,30 char key ");
    EXPECT_EQ(mMenu->mUpdates, 0);
    EXPECT_EQ(mBoard->mMouseX, 20);

    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    std::fill(screen.GetBits(), screen.GetBits() + 1280 * 800, 0xFFFFFFFFu);
    Tesk::Graphics g(&screen);
    // The pixel checked, at 1000, 5, is far from the pointer at 20, 30, so no cursor covers it.
    // White keeps 255 - 200 = 55 in each channel, which is 0x37.
    mBoard->Draw(&g);
    // White under black of alpha 200.
    EXPECT_EQ(screen.GetBits()[5 * 1280 + 1000] & 0xFFFFFF, 0x373737u);

    mGame->app->GotFocus();
    EXPECT_EQ(mBoard->mPaused, 0);
    mBoard->MouseDown(10, 10, 1);
    mBoard->UpdateFraction(1);
    EXPECT_EQ(mMenu->mUpdates, 1);
    EXPECT_NE(mBoard->mCursor, nullptr);
}

TEST_F(BoardTest, CustomCursorIsDrawnAtThePointerPlusItsOffset)
{
    Tesk::MemoryImage screen;
    screen.Create(64, 64);
    std::fill(screen.GetBits(), screen.GetBits() + 64 * 64, 0xFF000000u);
    Tesk::Graphics g(&screen);
    // The object's own 4, 4 is added to the pointer's 20, 30, giving a centre of 24, 34. The 8 x 8
    // frame then covers x 20 to 27 and y 30 to 37, so the pixel at 19, 29 just beyond its corner
    // must stay black. Red may be one step short of full, to allow for rounding in the blend.
    mBoard->SetCursorByName("pointer");
    mBoard->MouseMove(20, 30);
    mBoard->Draw(&g);
    // The 8 x 8 frame centred on (20 + 4, 30 + 4).
    EXPECT_GE(screen.GetBits()[34 * 64 + 24], 0xFFFE0000u);
    EXPECT_EQ(screen.GetBits()[34 * 64 + 24] & 0xFFFF, 0u);
    EXPECT_EQ(screen.GetBits()[29 * 64 + 19], 0xFF000000u);
    EXPECT_EQ(mBoard->mCursor->mX, 24);
    EXPECT_EQ(mBoard->mCursor->mSavedY, 34);
}

struct SystemCursorCase
{
    const char* name;
    int resource; // 0 for the arrow
};

class BoardSystemCursor : public BoardTest, public ::testing::WithParamInterface<SystemCursorCase>
{
};

TEST_P(BoardSystemCursor, NamesChooseTheirSystemCursor)
{
    const SystemCursorCase& c = GetParam();
    mGame->app->SetCustomCursors(false);
    mBoard->SetCursorByName(c.name);
    auto& windows = mGame->backend.windows;
    const auto* cursor = windows.FindCursor(windows.CurrentCursor());
    ASSERT_NE(cursor, nullptr);
    if (c.resource == 0)
    {
        EXPECT_EQ(cursor->systemId, IDC_ARROW);
        return;
    }
    EXPECT_EQ(windows.CurrentCursor(), mBoard->SystemCursor(c.resource));
    EXPECT_EQ(cursor->width, 32);
    EXPECT_EQ(cursor->height, 32);
    // Resource numbers start at 102, so 110 is index 8 of the shape table.
    const Tesk::BoardCursorShape& shape = Tesk::kBoardCursorShapes[c.resource - 102];
    EXPECT_EQ(cursor->hotX, shape.hotX);
    EXPECT_EQ(cursor->hotY, shape.hotY);
}

INSTANTIATE_TEST_SUITE_P(Names, BoardSystemCursor,
                         ::testing::Values(SystemCursorCase{"Magnify", 110}, SystemCursorCase{"pointer", 0}));

TEST_F(BoardTest, AMissingCursorNameHidesTheCursor)
{
    mGame->app->SetCustomCursors(false);
    // A visible cursor is set first, so that the null afterwards shows a real change and not the
    // initial state.
    mBoard->SetCursorByName("Magnify");
    mBoard->SetCursorByName("nothing");
    EXPECT_EQ(mBoard->mCursor, nullptr);
    EXPECT_EQ(mGame->backend.windows.CurrentCursor(), nullptr);
    EXPECT_EQ(mGame->app->GetCursor(), 11);
}

// In a window the system arrow shows outside the client area and while paused; inside it the
// custom cursors hide it. In full screen only the custom cursors decide.
TEST_F(BoardTest, TheSystemCursorFollowsThePointerAndThePauseInAWindow)
{
    enum Shown
    {
        Hidden,
        Arrow,
        Untouched
    };
    struct Case
    {
        bool windowed;
        bool custom;
        bool paused;
        int x, y; // the pointer in client coordinates
        Shown shown;
    };
    // The client area is 640 x 480: 639, 479 is its last pixel inside, while x 640, y 480 and x -1
    // are the first positions outside.
    const Case cases[] = {
        {true, true, false, 10, 10, Hidden},   {true, true, false, 0, 0, Hidden},
        {true, true, false, 639, 479, Hidden}, {true, true, false, 640, 10, Arrow},
        {true, true, false, 10, 480, Arrow},   {true, true, false, -1, 10, Arrow},
        {true, true, true, 10, 10, Arrow},     {true, false, false, 10, 10, Untouched},
        {true, false, false, 700, 10, Arrow},  {false, true, false, 700, 10, Hidden},
        {false, true, true, 10, 10, Hidden},   {false, false, false, 10, 10, Untouched},
    };
    auto& windows = mGame->backend.windows;
    Tesk::GameApp& app = *mGame->app;
    HWND window = windows.CreateAppWindow("MainWindow", 100, 50, 640, 480, true, nullptr);
    app.mHWnd = window;
    app.mWidth = 640;
    app.mHeight = 480;
    const HCURSOR arrow = windows.LoadSystemCursor(IDC_ARROW);
    // This cursor is set before each update and is neither the arrow nor null, so an update that
    // leaves the system cursor alone can be told from one that shows the arrow or hides it.
    const HCURSOR marker = windows.LoadSystemCursor(IDC_IBEAM);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.windowed ? "window" : "full screen") << (c.custom ? " custom" : "")
                     << (c.paused ? " paused" : "") << " at " << c.x << "," << c.y);
        app.mIsWindowed = c.windowed;
        app.mCustomCursorsEnabled = c.custom;
        mBoard->mPaused = c.paused ? 1 : 0;
        // The window stands at 100, 50, so the client position -1, 10 becomes 99, 60 on the
        // screen.
        windows.SetCursorScreenPos(100 + c.x, 50 + c.y);
        windows.SetCursor(marker);
        mBoard->Update();
        EXPECT_EQ(windows.CurrentCursor(), c.shown == Hidden ? nullptr : c.shown == Arrow ? arrow : marker);
        EXPECT_EQ(mBoard->mSystemCursorShown, c.shown == Arrow);
    }
    mBoard->mPaused = 0;
    app.mHWnd = nullptr;
}

TEST_F(BoardTest, OnlyANewAnimatedCursorRestarts)
{
    Tesk::SceneObject* cursor = mBoard->mCursors->FindObject("cursor");
    Tesk::SceneObject* magnify = mBoard->mCursors->FindObject("Magnify");
    // The two times serve as marks: setting the cursor that is already current must keep 0.5,
    // while changing to the other one must put its 0.7 back to 0.
    cursor->mTween->mTime = 0.5f;
    magnify->mTween->mTime = 0.7f;
    mBoard->SetCursor(cursor);
    EXPECT_EQ(cursor->mTween->mTime, 0.5f);
    mBoard->SetCursor(magnify);
    EXPECT_EQ(magnify->mTween->mTime, 0.0f);
    EXPECT_EQ(mGame->app->GetCursor(), 11);
}

TEST_F(BoardTest, TheNineCursorsHaveAShapeAroundTheirHotSpot)
{
    for (int i = 0; i < Tesk::kBoardCursorCount; ++i)
    {
        std::uint8_t andMask[128];
        std::uint8_t xorMask[128];
        // Each mask holds 32 rows of 4 bytes, one bit per pixel. A clear AND bit with a set XOR
        // bit is white, both clear is black, and a set AND bit with a clear XOR bit lets the
        // screen through.
        Tesk::DrawBoardCursorMasks(i, andMask, xorMask);
        int white = 0;
        for (int b = 0; b < 128; ++b)
            white += __builtin_popcount(static_cast<unsigned>(xorMask[b] & ~andMask[b]));
        EXPECT_GT(white, 20) << i;
        // The leftmost pixel is the highest bit of its byte: for a hot spot at x 13 that is byte 1
        // of the row, shifted right by 7 - 5 = 2.
        const Tesk::BoardCursorShape& shape = Tesk::kBoardCursorShapes[i];
        // The hot spot itself is drawn (black or white), never transparent, except inside the
        // magnifier's glass.
        int bit = (andMask[shape.hotY * 4 + shape.hotX / 8] >> (7 - shape.hotX % 8)) & 1;
        EXPECT_EQ(bit, i == 8 ? 1 : 0) << shape.name;
    }
}

TEST(ScreenFade, RestartsOnlyWhenAskedAndOldEnough)
{
    ShellTest::GameTree tree;
    ShellTest::HeadlessGame game(tree);
    Tesk::ScreenFade fade(game.app.get());
    fade.Restart(nullptr);
    EXPECT_EQ(fade.mProgress, 800);
    fade.Restart(&fade);
    EXPECT_EQ(fade.mProgress, 0);
    // Progress grows by ten per unit of time, so 29.9 gives 299, where a second restart is still
    // refused and the running fade goes on.
    fade.Update(29.9f);
    fade.Restart(&fade);
    EXPECT_FLOAT_EQ(fade.mProgress, 299);
    EXPECT_TRUE(fade.IsFading());
    fade.mProgress = 0;
    // 511 still counts as fading, and the next 0.1 brings it to 512, which does not.
    fade.Update(51.1f);
    EXPECT_TRUE(fade.IsFading());
    fade.Update(0.1f);
    EXPECT_FALSE(fade.IsFading());

    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    std::fill(screen.GetBits(), screen.GetBits() + 1280 * 800, 0xFFFFFFFFu);
    Tesk::Graphics g(&screen);
    fade.mProgress = 400;
    fade.Draw(&g);
    EXPECT_TRUE(g.GetTintImages());
    // Black of alpha 127 over white.
    EXPECT_EQ(screen.GetBits()[799 * 1280 + 1279] & 0xFF, 128u);
    fade.mProgress = 800;
    // The screen is made white again, or the darkening drawn at 400 would hide whether the
    // finished fade draws anything.
    std::fill(screen.GetBits(), screen.GetBits() + 1280 * 800, 0xFFFFFFFFu);
    fade.Draw(&g);
    EXPECT_EQ(screen.GetBits()[0], 0xFFFFFFFFu);
}

} // namespace
