// Setting the display up for the main window, and presenting each frame.
#include "AppProcessState.h"
#include "D3DInterface.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{
// When the last re-initialisation after a lost display was tried; 0: none since the last present.
uint32_t gLastReinitTick = 0;
} // namespace

void ResetDisplayProcessState()
{
    gDisplayLost = false;
    gLastReinitTick = 0;
}

int TeskAppBase::InitDisplay()
{
    PreDisplayInit();
    DeleteNativeImageBuffers();
    int result = mDDInterface->Init(mHWnd, mInWindow);
    // A machine whose 3D cannot start would otherwise fail the same way at every start: the
    // program goes on in 2D and remembers that.
    if (result == RESULT_3D_FAIL)
    {
        mDDInterface->mIs3D = false;
        WriteSettingBoolean("Is3D", false);
        result = mDDInterface->Init(mHWnd, mInWindow);
    }
    mVSyncRefreshRate = mDDInterface->mRefreshRate;
    // Every mode a recording ran in is in its stream, so a switch while recording replays the same way.
    DemoSyncDisplayMode();
    if (result == RESULT_OK)
    {
        mScreenBounds = Rect((mWidth - mDDInterface->mWidth) / 2, (mHeight - mDDInterface->mHeight) / 2,
                             mDDInterface->mWidth, mDDInterface->mHeight);
        if (mWidgetManager != nullptr)
            mWidgetManager->SetViewRects(mScreenBounds, mDDInterface->mPresentationRect);
        PostDisplayInit();
    }
    return result;
}

void TeskAppBase::Redraw(Rect* area)
{
    if (mDrawing || mShutdown || gScreenSaverMayRun)
        return;
    if (mDDInterface != nullptr && mDDInterface->Redraw(area))
    {
        gDisplayLost = false;
        gLastReinitTick = 0;
        ++mRedrawCount;
        return;
    }

    gD3DNotWorking = false;
    gDisplayLost = true;
    const uint32_t now = Platform::GetWindowSystem().Clock().NowMs();
    const bool retry =
        mDDInterface != nullptr && (mActive || (mInWindow && now - gLastReinitTick > 1000)) && !mMinimized;
    if (!retry)
    {
        ++mRedrawCount;
        return;
    }

    gLastReinitTick = now;
    if (mWidgetManager != nullptr)
        mWidgetManager->mScreenImage = nullptr;
    // InitDisplay falls back to 2D itself, so a 3D failure does not reach here.
    const int result = InitDisplay();
    if (result == RESULT_INVALID_COLORDEPTH && mIsWindowed)
    {
        if (!mActive)
            return;
        SwitchWindowed(false);
        mForceFullscreen = true;
        return;
    }
    if (result != RESULT_OK)
        return;
    ReapplyImageMemoryOptions();
    if (mWidgetManager != nullptr)
    {
        mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
        mWidgetManager->MarkAllDirty();
    }
    ++mRedrawCount;
}

} // namespace Tesk
