// Every call the window code makes into the display interface, kept in one place.
#include "D3DTester.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::CreateDisplayInterface()
{
    mDDInterface = new DDInterface(this);
}

Image* TeskAppBase::DisplayScreenImage()
{
    return mDDInterface != nullptr ? mDDInterface->GetScreenImage() : nullptr;
}

bool TeskAppBase::DisplayHasGammaControl()
{
    return mDDInterface != nullptr && mDDInterface->mGammaControl != nullptr;
}

// The caller must have seen DisplayHasGammaControl return true, since both pointers are followed
// here without a check. The rows of ramp are red, green and blue, in that order.
void TeskAppBase::DisplaySetGammaRamp(const uint16_t ramp[3][256])
{
    DDGAMMARAMP table;
    for (int i = 0; i < 256; ++i)
    {
        table.red[i] = ramp[0][i];
        table.green[i] = ramp[1][i];
        table.blue[i] = ramp[2][i];
    }
    mDDInterface->mGammaControl->SetGammaRamp(0, &table);
}

// Without a display the answer is 16 ms, about one frame at 60 Hz, so callers need no case of
// their own.
int TeskAppBase::DisplayMillisPerFrame()
{
    return mDDInterface != nullptr ? mDDInterface->mMillisPerFrame.load() : 16;
}

// Without a display x and y keep what the caller put in them, so they must be set beforehand.
void TeskAppBase::DisplayCursorPosition(int& x, int& y)
{
    if (mDDInterface == nullptr)
        return;
    x = mDDInterface->mCursorX;
    y = mDDInterface->mCursorY;
}

void TeskAppBase::DisplayMoveCursor(int x, int y)
{
    if (mDDInterface != nullptr)
        mDDInterface->SetCursorPos(x, y);
}

// Only the stored position changes here; DisplayMoveCursor is the one that goes through
// SetCursorPos.
void TeskAppBase::DisplaySetPendingCursor(int x, int y)
{
    if (mDDInterface == nullptr)
        return;
    mDDInterface->mCursorX = x;
    mDDInterface->mCursorY = y;
}

void TeskAppBase::DisplaySetDrawToVideoMemory(bool on)
{
    if (mDDInterface != nullptr)
        mDDInterface->SetDrawToVideoMemory(on);
}

bool TeskAppBase::DisplayTestResultsChanged()
{
    return mDDInterface != nullptr && mDDInterface->mD3DTester != nullptr &&
           mDDInterface->mD3DTester->mResultsChanged;
}

std::string TeskAppBase::DisplayErrorText()
{
    return mDDInterface != nullptr ? mDDInterface->mErrorString : std::string();
}

} // namespace Tesk
