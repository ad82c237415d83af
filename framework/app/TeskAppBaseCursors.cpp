// The application's cursors and the cursor thread that moves the display's software cursor.
#include "PlatformThreads.h"
#include "TeskAppBase.h"
#include "WindowSystem.h"

namespace Tesk
{

void TeskAppBase::SetCursor(int number)
{
    mCursorNum = number;
    ApplyCursor();
}

int TeskAppBase::GetCursor()
{
    return mCursorNum;
}

void TeskAppBase::SetCursorImage(int number, Image* image)
{
    if (static_cast<unsigned>(number) > 12)
        return;
    mCursorImages[number] = image;
    ApplyCursor();
}

void TeskAppBase::SetCustomCursors(bool on)
{
    mCustomCursorsEnabled = on;
    ApplyCursor();
}

// The system has no class cursor for the window, so the number in use is shown here: 1 the hand,
// 2 the open hand, 3 the text cursor, 11 none (the game draws its own), anything else the arrow.
void TeskAppBase::ApplyCursor()
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    HCURSOR cursor = nullptr;
    switch (mCrashed ? 0 : mCursorNum)
    {
    case 1:
        cursor = mHandCursor;
        break;
    case 2:
        cursor = mDraggingCursor;
        break;
    case 3:
        cursor = windows.LoadSystemCursor(IDC_IBEAM);
        break;
    case 11:
        break;
    default:
        cursor = windows.LoadSystemCursor(IDC_ARROW);
        break;
    }
    windows.SetCursor(cursor);
}

void TeskAppBase::StartCursorThread()
{
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    mCursorThread = std::make_unique<Platform::Thread>();
    if (!mCursorThread->Start([this] { CursorThreadProc(); }))
        mCursorThreadRunning = false;
}

void TeskAppBase::CursorThreadProc()
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    int shownX = 0;
    int shownY = 0;
    while (!mShutdown)
    {
        int x = 0;
        int y = 0;
        bool known = true;
        if (mPlayingDemo)
        {
            x = mDemoMouseX;
            y = mDemoMouseY;
        }
        else
        {
            int clientWidth = 0;
            int clientHeight = 0;
            known = windows.GetPointerInClient(mCursorThreadWindow, x, y, clientWidth, clientHeight);
            int gameWidth = mCursorThreadWidth;
            int gameHeight = mCursorThreadHeight;
            if (known && gameWidth > 0 && clientWidth > 0 && clientHeight > 0)
            {
                x = gameWidth * x / clientWidth;
                y = gameHeight * y / clientHeight;
            }
        }
        if (mDrawCount > 0)
            DisplayCursorPosition(shownX, shownY);
        if (known && (x != shownX || y != shownY))
        {
            uint32_t sinceDraw = windows.Clock().NowMs() - mNextDrawTime;
            if (sinceDraw > static_cast<uint32_t>(DisplayMillisPerFrame() + 5))
            {
                DisplayMoveCursor(x, y);
                shownX = x;
                shownY = y;
            }
            else
                DisplaySetPendingCursor(x, y);
        }
        // 10 ms between looks, in steps that notice a shutdown at once.
        for (int slept = 0; slept < 10 && !mShutdown; ++slept)
            Platform::SleepMilliseconds(1);
    }
    mCursorThreadRunning = false;
}

} // namespace Tesk
