/*
 * Keeps the dialogs in a map by id and puts message boxes and error popups in front of the user.
 * Popups raised on another thread are queued in mPendingPopups, and the primary thread shows them
 * before its own next one. Boxes are shown between BeginPopup and EndPopup, which hold back
 * full-screen drawing and then clean up input state. A screen saver gets no box: its text goes to
 * a log file. Once mShutdown is set, popups become debug output.
 */
#include <cstdio>
#include <ctime>
#include <utility>

#include "PendingPopups.h"
#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

// Holds until the first logged error, so that each run starts a new log and later errors are added
// to it.
bool gFirstScreenSaverError = true;

// Any dialog already under this id is removed first, so the id leads to the new one only.
Dialog* TeskAppBase::DoDialog(int id, bool modal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode)
{
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* TeskAppBase::GetDialog(int id)
{
    auto it = mDialogMap.find(id);
    return it != mDialogMap.end() ? it->second : nullptr;
}

void TeskAppBase::KillDialog(int id)
{
    RemoveDialog(id, true, true);
}

int TeskAppBase::GetDialogCount()
{
    return static_cast<int>(mDialogMap.size());
}

void TeskAppBase::ModalOpen() {}
void TeskAppBase::ModalClose() {}

// Each of the two buttons maps to its own id range: for dialog 5, button 1000 becomes 2005 and
// button 1001 becomes 3005. Other buttons are ignored. Dialog ids must stay within 0 to 999, since
// dialog 1000 with the first button would give 3000, the same as dialog 0 with the second.
void TeskAppBase::DialogButtonPress(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonPress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonPress(dialogId + 3000);
}

// Must use the same mapping as DialogButtonPress, so that a press and its click reach the same id.
void TeskAppBase::DialogButtonClick(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonClick(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonClick(dialogId + 3000);
}

void TeskAppBase::BeginPopup()
{
    if (!mInWindow && mDDInterface != nullptr)
        mNoDraw = true;
}

// The time spent in the box would otherwise count as updates to catch up on, and keys or mouse
// buttons released while it was up could still seem held. Pairs do not nest: the first EndPopup
// turns drawing back on even if an outer box is still open.
void TeskAppBase::EndPopup()
{
    if (!mInWindow)
        mNoDraw = false;
    ClearUpdateBacklog(false);
    ClearKeysDown();
    if (WidgetsDownButtons() != 0)
    {
        WidgetsReleaseMouseCapture();
        Platform::GetWindowSystem().ReleaseCapture();
    }
}

// In a screen saver the answer is IDOK whatever buttons type asks for. Unlike the popups, the box
// comes up on the calling thread, because a result has to be returned.
int TeskAppBase::MsgBoxW(const std::wstring& text, const std::wstring& caption, int type)
{
    if (mIsScreenSaver)
    {
        LogScreenSaverError(FromWideString(text));
        return IDOK;
    }
    BeginPopup();
    int result = Platform::GetWindowSystem().ShowMessageBox(mHWnd, text, caption, type);
    EndPopup();
    return result;
}

int TeskAppBase::MsgBoxA(const std::string& text, const std::string& caption, int type)
{
    if (mIsScreenSaver)
    {
        LogScreenSaverError(text);
        return IDOK;
    }
    BeginPopup();
    int result =
        Platform::GetWindowSystem().ShowMessageBox(mHWnd, WidenString(text), WidenString(caption), type);
    EndPopup();
    return result;
}

void TeskAppBase::PopupW(const std::wstring& text)
{
    if (mIsScreenSaver)
    {
        LogScreenSaverError(FromWideString(text));
        return;
    }
    ShowOrHandOverPopup(text);
}

void TeskAppBase::PopupA(const std::string& text)
{
    if (mIsScreenSaver)
    {
        LogScreenSaverError(text);
        return;
    }
    ShowOrHandOverPopup(WidenString(text));
}

// While mPrimaryThreadId is zero every thread counts as the primary one, so popups are shown at
// once instead of queued.
bool TeskAppBase::OnPrimaryThread() const
{
    return mPrimaryThreadId == 0 || Platform::CurrentThreadId() == mPrimaryThreadId;
}

void TeskAppBase::ShowOrHandOverPopup(std::wstring text)
{
    if (!OnPrimaryThread())
    {
        mPendingPopups->Add(std::move(text));
        return;
    }
    // Queued texts go first, so messages appear in the order they were raised.
    ShowPendingPopups();
    ShowPopup(text);
}

// On any other thread the queue is left untouched for the primary one.
void TeskAppBase::ShowPendingPopups()
{
    if (!mPendingPopups->Any() || !OnPrimaryThread())
        return;
    for (const std::wstring& text : mPendingPopups->Take())
        ShowPopup(text);
}

std::wstring TeskAppBase::PopupCaption()
{
    return WidenString(GetStringOrDefault("FATAL_ERROR", "FATAL ERROR"));
}

void TeskAppBase::ShowPopup(const std::wstring& text)
{
    // Once the end has begun no box comes up, but what it would have said is not lost.
    if (mShutdown)
    {
        WritePopupLine(text);
        return;
    }
    BeginPopup();
    Platform::GetWindowSystem().ShowMessageBox(mHWnd, text, PopupCaption(), MB_ICONERROR);
    EndPopup();
}

void TeskAppBase::WritePopupLine(const std::wstring& text)
{
    Platform::DebugOutput("[" + Platform::WideToUtf8(PopupCaption()) + "] " + Platform::WideToUtf8(text) +
                          "\n");
}

// Has no thread check and opens no box, so queued texts still reach the debug output when nobody
// will show them.
void TeskAppBase::WriteLeftOverPopups()
{
    for (const std::wstring& text : mPendingPopups->Take())
        WritePopupLine(text);
}

void TeskAppBase::LogScreenSaverError(const std::string& text)
{
    const char* mode = gFirstScreenSaverError ? "w" : "a+";
    gFirstScreenSaverError = false;
    std::FILE* file = std::fopen("ScrError.txt", mode);
    if (file == nullptr)
        return;
    std::time_t now = std::time(nullptr);
    // localtime returns a pointer to shared storage that a later call may overwrite, so the result
    // is copied at once.
    std::tm local = *std::localtime(&now);
    std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), local.tm_hour, local.tm_min, local.tm_sec,
                 Platform::GetWindowSystem().Clock().NowMs());
    std::fclose(file);
}

} // namespace Tesk
