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

} // namespace Tesk
