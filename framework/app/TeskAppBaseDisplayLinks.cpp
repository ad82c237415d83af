// Every call the window code makes into the display interface, kept in one place. Until the
// display back end provides them, the application has no display interface: no screen image, no
// gamma control and no software cursor.
#include "DDInterface.h"
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::CreateDisplayInterface() {}

Image* TeskAppBase::DisplayScreenImage()
{
    return nullptr;
}

bool TeskAppBase::DisplayHasGammaControl()
{
    return false;
}

void TeskAppBase::DisplaySetGammaRamp(const uint16_t[3][256]) {}

int TeskAppBase::DisplayMillisPerFrame()
{
    return 16;
}

void TeskAppBase::DisplayCursorPosition(int&, int&) {}
void TeskAppBase::DisplayMoveCursor(int, int) {}
void TeskAppBase::DisplaySetPendingCursor(int, int) {}

std::string TeskAppBase::DisplayErrorText()
{
    return std::string();
}

} // namespace Tesk
