/*
 * Ties menu, music, screen fade, cursor and message box together for the main loop. UpdateFraction
 * advances them, Draw paints menu, box, pause shade and cursor from back to front, and mouse input
 * goes to the open box or else to the menu. Pausing stops these updates and the button events,
 * while mouse moves still get through. The cursor is either a scene object drawn at the stored
 * mouse position or a system cursor, depending on mCustomCursorsEnabled.
 */
#include "Board.h"

#include "BigMessage.h"
#include "BoardCursors.h"
#include "Color.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MainMenuBase.h"
#include "MusicManager.h"
#include "ResourceIds.h"
#include "SceneRoster.h"
#include "SceneText.h"
#include "ScreenFade.h"
#include "WindowSystem.h"

namespace Tesk
{

Board::Board(GameApp* app) : mApp(app)
{
    mCursors = std::make_unique<KivFile>(app, kCursorsScene, true);
    // Animated cursors loop, without cross-fading their frames.
    for (auto& object : mCursors->mObjects)
        if (object->mTween)
        {
            object->mTween->mRunning = 1;
            object->mTween->mLoop = 1;
            object->mTween->mCrossFade = 0;
        }
    mCursor = mCursors->FindObject("cursor");
    // Set before the music, fade and menu are made: they are handed only the app, so this is their
    // way to the board. mMainMenu stays null until the last line.
    app->mBoard = this;
    mMusicManager = std::make_unique<MusicManager>(app);
    mFade = std::make_unique<ScreenFade>(app);
    mMainMenu.reset(CreateMainMenu(app));
}

Board::~Board()
{
    if (mApp->mBoard == this)
        mApp->mBoard = nullptr;
    mMainMenu.reset();
    mMusicManager.reset();
    mFade.reset();
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    for (HCURSOR cursor : mMadeCursors)
        if (cursor != nullptr)
            windows.DestroyCursor(cursor);
}

void Board::Update()
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    if (mApp->mIsWindowed)
    {
        int x = -1;
        int y = -1;
        int width = 0;
        int height = 0;
        bool inside = mApp->mHWnd != nullptr &&
                      windows.GetPointerInClient(mApp->mHWnd, x, y, width, height) && x >= 0 && y >= 0 &&
                      x < mApp->mWidth && y < mApp->mHeight;
        // Outside the picture, or while paused, the system arrow takes over, and
        // mSystemCursorShown keeps Draw from painting a second cursor.
        if (inside && mPaused == 0)
        {
            mSystemCursorShown = false;
            if (mApp->mCustomCursorsEnabled)
                windows.SetCursor(nullptr);
        }
        else
        {
            mSystemCursorShown = true;
            windows.SetCursor(windows.LoadSystemCursor(IDC_ARROW));
        }
    }
    else
    {
        mSystemCursorShown = false;
        if (mApp->mCustomCursorsEnabled)
            windows.SetCursor(nullptr);
    }
    // A paused board does not mark itself dirty here, which is why SetPaused does so once to get
    // the pause shade drawn.
    if (mPaused == 0)
    {
        MarkDirty();
        Widget::Update();
    }
}

void Board::UpdateFraction(float elapsed)
{
    if (mPaused != 0)
        return;
    mMusicManager->Update(elapsed);
    mMainMenu->Update(elapsed);
    mFade->Update(elapsed);
    // After the menu, so that the cursor set by the box wins over one the menu may have set in the
    // same pass.
    if (gBigMessage != nullptr)
        gBigMessage->Update(elapsed);
    mCursors->Update(elapsed);
}

void Board::Draw(Graphics* g)
{
    mMainMenu->Draw(g);
    // The menu's first frame took the pictures decoded for it while the game loaded.
    if (!mMenuDrawn)
        mApp->DropPreloadedImages();
    mMenuDrawn = true;
    if (gBigMessage != nullptr)
        gBigMessage->Draw(g);
    if (mPaused != 0)
    {
        g->SetColor(Color(0, 0, 0, 200));
        g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
        std::string text = mApp->GetString("PAUSED");
        if (FONT_CORVANEMEDIUM != nullptr && !text.empty())
        {
            g->SetFont(FONT_CORVANEMEDIUM);
            g->SetColor(Color(255, 255, 255));
            g->DrawString(text, mApp->mWidth / 2 - FONT_CORVANEMEDIUM->GetStringWidth(text) / 2, 400);
        }
    }
    if (mApp->mCustomCursorsEnabled && !mSystemCursorShown)
        DrawCustomCursor(g);
}

void Board::DrawCustomCursor(Graphics* g)
{
    // Earlier drawing can leave another colour or tinting on, as the credits roll does for its
    // logo.
    g->SetColor(Color(255, 255, 255));
    g->SetTintImages(false);
    if (mCursor == nullptr)
        return;
    // The home position serves as an offset from the mouse: mouse x 400 and mHomeX 12 give 412.
    // Current, saved and target positions all get the same point, leaving no distance for the
    // tween to cover.
    float x = static_cast<float>(mMouseX) + mCursor->mHomeX;
    float y = static_cast<float>(mMouseY) + mCursor->mHomeY;
    mCursor->mX = mCursor->mSavedX = x;
    mCursor->mY = mCursor->mSavedY = y;
    if (mCursor->mTween)
    {
        mCursor->mTween->mTargetX = x;
        mCursor->mTween->mTargetY = y;
        mCursors->DrawTweenedObject(g, mCursor, nullptr);
    }
    else
        mCursor->Draw(g, mCursors->mSheet.get(), mCursors.get());
}

void Board::SetPaused(bool paused)
{
    if (paused)
        MarkDirty();
    mPaused = paused ? 1 : 0;
}

void Board::SetCursor(SceneObject* cursor)
{
    SceneObject* old = mCursor;
    mCursor = cursor;
    if (mApp->mCustomCursorsEnabled)
    {
        mApp->TeskAppBase::SetCursor(11);
        // Restarts the animation only on a change. BigMessage::Update sets the same cursor at
        // every update, and a reset each time would hold it at its start.
        if (cursor != old && cursor != nullptr && cursor->mTween)
            cursor->mTween->mTime = 0;
        return;
    }
    if (cursor == nullptr)
    {
        mApp->TeskAppBase::SetCursor(11);
        Platform::GetWindowSystem().SetCursor(nullptr);
        return;
    }
    ShowSystemCursorFor(mCursors->GetObjectName(cursor));
}

void Board::ShowSystemCursorFor(const char* name)
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    HCURSOR cursor = nullptr;
    for (const BoardCursorShape& shape : kBoardCursorShapes)
        if (SceneText::EqualsNoCase(name, shape.name))
            cursor = SystemCursor(shape.resource);
    // Reached for names outside the table, and also when making the mask cursor failed; the hand
    // has its own cursor, the rest get the arrow.
    if (cursor == nullptr)
        cursor =
            SceneText::EqualsNoCase(name, "hand") ? mApp->mHandCursor : windows.LoadSystemCursor(IDC_ARROW);
    windows.SetCursor(cursor);
}

// Cursors are made on first use and kept at their table index until the destructor destroys them.
// A failed one leaves its slot null, so the next call tries again.
HCURSOR Board::SystemCursor(int resource)
{
    for (int i = 0; i < kBoardCursorCount; ++i)
    {
        if (kBoardCursorShapes[i].resource != resource)
            continue;
        if (mMadeCursors[i] == nullptr)
        {
            std::uint8_t andMask[128];
            std::uint8_t xorMask[128];
            DrawBoardCursorMasks(i, andMask, xorMask);
            mMadeCursors[i] = Platform::GetWindowSystem().CreateMaskCursor(
                andMask, xorMask, kBoardCursorSize, kBoardCursorSize, kBoardCursorShapes[i].hotX,
                kBoardCursorShapes[i].hotY);
        }
        return mMadeCursors[i];
    }
    return nullptr;
}

void Board::SetCursorByName(const char* name)
{
    // No name hides the cursor.
    SetCursor(name != nullptr ? mCursors->FindObject(name) : nullptr);
}

void Board::RequestSave()
{
    // The board is already reachable through mApp->mBoard while the constructor has yet to make
    // the menu.
    if (mMainMenu)
        mMainMenu->SaveOnExit();
}

CEventListener* Board::MouseTarget()
{
    if (gBigMessage != nullptr)
        return gBigMessage;
    return mMainMenu.get();
}

void Board::MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
    MouseTarget()->MouseMove(x, y);
}

void Board::MouseDrag(int x, int y)
{
    MouseMove(x, y);
}

void Board::MouseDown(int x, int y, int clickCount)
{
    mMouseX = x;
    mMouseY = y;
    if (mPaused == 0)
        MouseTarget()->MouseDown(x, y, clickCount);
}

void Board::MouseUp(int x, int y, int clickCount)
{
    mMouseX = x;
    mMouseY = y;
    if (mPaused == 0)
        MouseTarget()->MouseUp(x, y, clickCount);
}

void Board::KeyChar(char ch)
{
    mMainMenu->KeyChar(ch);
}

void Board::KeyDown(int keyCode)
{
    mMainMenu->KeyDown(keyCode);
}

void Board::KeyUp(int keyCode)
{
    mMainMenu->KeyUp(keyCode);
}

} // namespace Tesk
