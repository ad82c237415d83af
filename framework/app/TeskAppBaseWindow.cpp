// Window, screen modes, cursors and the loading thread. Making windows and screen modes and the
// cursor thread need the display back end; until it exists they leave the application without a
// main window and in the mode it asked for.
#include <algorithm>

#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

bool gDisplayLost = false;

void TeskAppBase::MakeWindow() {}
void TeskAppBase::SwitchScreenMode(bool, bool, bool) {}

void TeskAppBase::SwitchWindowed(bool windowed)
{
    SwitchScreenMode(windowed, Is3D(), false);
}

void TeskAppBase::ResetScreenMode()
{
    SwitchScreenMode(mIsWindowed, Is3D(), true);
}

void TeskAppBase::SetDrawToVideoMemory(bool on)
{
    mDrawToVideoMemory = on;
}

void TeskAppBase::RestoreDisplaySettings() {}
void TeskAppBase::StartCursorThread() {}

void TeskAppBase::StartLoadingThread()
{
    if (mLoadingThreadStarted)
        return;
    mLoading = true;
    mLoadingThreadStarted = true;
    mLoadingThread = std::make_unique<Platform::Thread>();
    bool started = mLoadingThread->Start([this] {
        LoadingThreadProc();
        Platform::DebugOutput(
            FormatString("Resource Loading Time: %d\r\n",
                         static_cast<int>(Platform::GetWindowSystem().Clock().NowMs() - mConstructTick)));
        mLoadingThreadCompleted = true;
    });
    // A thread that cannot start would leave the game waiting for ever: run its work here instead.
    if (!started)
    {
        LoadingThreadProc();
        mLoadingThreadCompleted = true;
    }
}

void TeskAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingThreadCompleted)
        Platform::SleepMilliseconds(20);
    if (mLoadingThread)
        mLoadingThread->Join();
}

double TeskAppBase::GetLoadingThreadProgress()
{
    if (mLoaded)
        return 1.0;
    if (!mLoadingThreadStarted)
        return 0.0;
    int total = mNumLoadingThreadTasks;
    if (total == 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(mCompletedLoadingThreadTasks) / total);
}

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

} // namespace Tesk
