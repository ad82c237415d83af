#include "TeskAppBase.h"
#include "WindowSystem.h"

namespace Tesk
{

bool TeskAppBase::PlacePointer(int x, int y)
{
    if (mHWnd == nullptr)
        return false;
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
