// System services. Opening web pages and reading version data are built with their own issue;
// until then no page opens and no version is known.
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

void TeskAppBase::URLOpenFailed(const std::string&)
{
    mURLPending = false;
}

void TeskAppBase::URLOpenSucceeded(const std::string&)
{
    mURLPending = false;
    if (mShutdownAfterURL)
        Shutdown();
}

bool TeskAppBase::OpenURL(const std::string&, bool)
{
    return false;
}

std::string TeskAppBase::GetProductVersion(const std::string&)
{
    return "";
}

void TeskAppBase::CrashOccurred()
{
    SetMusicVolume(0);
    mCrashed = true;
    ApplyCursor();
}

std::string TeskAppBase::GetCrashInfoText()
{
    int seconds = static_cast<int>((Platform::GetWindowSystem().Clock().NowMs() - mConstructTick) / 1000);
    int minutes = seconds / 60;
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " +
           FormatString("%02d:%02d:%02d", minutes / 60, minutes % 60, seconds - 60 * minutes) +
           "\r\nFullscreen: " + (mIsWindowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + FormatString("%X", static_cast<unsigned>(mPrimaryThreadId)) + "\r\n";
}

void TeskAppBase::AddCrashReportFields(std::map<std::string, std::string>&) {}

std::string TeskAppBase::GetCrashUploadFile()
{
    return "";
}

bool TeskAppBase::CheckSignature(const Buffer&, const std::string&)
{
    return false;
}

} // namespace Tesk
