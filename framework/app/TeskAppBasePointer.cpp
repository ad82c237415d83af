#include "TeskAppBase.h"
#include "WidgetManager.h"
#include "WindowSystem.h"

namespace Tesk
{

bool TeskAppBase::PlacePointer(int x, int y)
{
    if (mHWnd == nullptr)
        return false;
    // The game's point is where it is shown: letterboxed or scaled, not the client's own point.
    mWidgetManager->MapGameToMouse(&x, &y);
    return Platform::GetWindowSystem().WarpPointer(mHWnd, x, y);
}

bool TeskAppBase::PointerPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    if (mHWnd == nullptr ||
        !Platform::GetWindowSystem().GetPointerInClient(mHWnd, x, y, clientWidth, clientHeight))
        return false;
    WidgetsMapMouseToGame(x, y);
    return true;
}

} // namespace Tesk
