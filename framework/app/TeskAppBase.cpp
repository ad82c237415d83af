#include "TeskAppBase.h"

#include "WindowSystem.h"

namespace Tesk
{

TeskAppBase* gTeskAppBase = nullptr;
TeskAppBase* gCrashApp = nullptr;

TeskAppBase::TeskAppBase()
{
    for (int i = 0; i < 512; ++i)
        mAdditiveTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    gTeskAppBase = this;

    uint32_t now = Platform::GetWindowSystem().Clock().NowMs();
    mConstructTick = now;
    mLastPresentTime = now;
    mNextDrawTime = now;

    mStringProperties["DIALOG_BUTTON_OK"] = L"OK";
    mStringProperties["DIALOG_BUTTON_CANCEL"] = L"CANCEL";
    mStringProperties["UPDATE_CHECK_TITLE"] = L"Update Check";
    mStringProperties["UPDATE_CHECK_BODY"] =
        L"Checking if there are any updates available for this product ...";
    mStringProperties["UP_TO_DATE_TITLE"] = L"Up to Date";
    mStringProperties["UP_TO_DATE_BODY"] = L"There are no updates available for this product at this time.";
    mStringProperties["NEW_VERSION_TITLE"] = L"New Version";
    mStringProperties["NEW_VERSION_BODY"] =
        L"There is an update available for this product.  Would you like to "
        L"visit the web site to download it?";

    mDemoPrefix = "teskapp";
    mDemoFileName = mDemoPrefix + ".dmo";
    gCrashApp = this;
}

TeskAppBase::~TeskAppBase()
{
    ShutdownBody();
    if (gTeskAppBase == this)
        gTeskAppBase = nullptr;
    if (gCrashApp == this)
        gCrashApp = nullptr;
}

void TeskAppBase::ButtonPressWithCount(int, int) {}
void TeskAppBase::ButtonPress(int) {}
void TeskAppBase::ButtonClick(int) {}
void TeskAppBase::ButtonHeld(int) {}
void TeskAppBase::ButtonMouseEnter(int) {}
void TeskAppBase::ButtonMouseLeave(int) {}
void TeskAppBase::ButtonMouseMove(int, int, int) {}

void TeskAppBase::ApplyCursor() {}
void TeskAppBase::LoadingThreadCompleted() {}
void TeskAppBase::PostInit() {}
void TeskAppBase::PreShutdown() {}
void TeskAppBase::MainLoopEnded() {}
void TeskAppBase::LoadingThreadProc() {}
void TeskAppBase::BeforeMakeWindow() {}
void TeskAppBase::PreDisplayInit() {}
void TeskAppBase::PostDisplayInit() {}
bool TeskAppBase::ChangeDirHook(const std::string&)
{
    return false;
}
void TeskAppBase::GotFocus() {}
void TeskAppBase::LostFocus() {}
bool TeskAppBase::DebugKeyDownAsync(int, bool, bool)
{
    return false;
}
void TeskAppBase::CloseRequestAsync() {}
void TeskAppBase::Notify3DTestChanged() {}
void TeskAppBase::PreInit() {}

void TeskAppBase::Shutdown()
{
    ShutdownBody();
}

void TeskAppBase::ShutdownBody()
{
    if (mShutdown)
        return;
    mExitToTop = true;
    mShutdown = true;
}

} // namespace Tesk
