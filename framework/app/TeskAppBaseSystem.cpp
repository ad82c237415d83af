// System services. Programs here carry no version resource: the program's own file reports the
// build's version and every other file none. Web pages open through the desktop's opener, for
// http and https addresses only.
#include "PlatformSystem.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "UrlOpener.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

constexpr const char* kProductVersion = "1.0.0.0";

bool IsWebAddress(const std::string& url)
{
    std::string lower = StringToLower(url);
    size_t start = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (start == 0 || url.size() == start)
        return false;
    // Control characters are refused. The cast keeps bytes from 0x80 up from turning negative
    // where char is signed, so UTF-8 text passes.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

void TeskAppBase::URLOpenFailed(const std::string&)
{
    mURLPending = false;
}

// Clears the pending state before any shutdown that OpenURL was asked to follow with.
void TeskAppBase::URLOpenSucceeded(const std::string&)
{
    mURLPending = false;
    if (mShutdownAfterURL)
        Shutdown();
}

// Returns true when the opener took the address or the same one is already pending. After a
// successful start mURLPending stays set until URLOpenSucceeded or URLOpenFailed clears it.
bool TeskAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    // A repeated request does not open a second page, and its shutdownAfter is ignored in favour
    // of the first one.
    if (mURLPending && mPendingURL == url)
        return true;
    // The pending state is filled in before Open runs, so a result reported from then on finds the
    // right shutdown choice.
    mShutdownAfterURL = shutdownAfter;
    mURLPending = true;
    mPendingURL = url;
    mURLStartTick = Platform::GetWindowSystem().Clock().NowMs();
    if (IsWebAddress(url) && Platform::GetUrlOpener().Open(url))
        return true;
    URLOpenFailed(url);
    return false;
}

// The paths are compared as plain text, so another spelling of the program's own path gives an
// empty version.
std::string TeskAppBase::GetProductVersion(const std::string& path)
{
    return !path.empty() && path == Platform::GetProgramPath() ? kProductVersion : "";
}

void TeskAppBase::CrashOccurred()
{
    // This also leaves mMusicVolume itself at 0, not just the device.
    SetMusicVolume(0);
    if (mHWnd != nullptr)
        Platform::GetWindowSystem().ShowAppWindow(mHWnd, SW_HIDE);
    mCrashed = true;
    ApplyCursor();
}

std::string TeskAppBase::GetCrashInfoText()
{
    // The time counts from mConstructTick in whole seconds. 3725 seconds make 62 minutes, shown as
    // 01:02:05.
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
