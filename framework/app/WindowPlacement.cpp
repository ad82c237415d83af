/*
 * Computes window positions and sizes inside the desktop's work area by plain arithmetic, without
 * touching a window.
 */
#include "WindowPlacement.h"

namespace Tesk
{

WindowPlace KeepInWorkArea(int preferredX, int preferredY, int width, int height, const WorkArea& area)
{
    int x = preferredX < area.left + 4 ? area.left + 4 : preferredX;
    int y = preferredY < area.top + 4 ? area.top + 4 : preferredY;
    // The far edges are checked last and win: width 900 in an area from 0 to 800 gives x -104.
    if (x + width >= area.right - 4)
        x = area.right - width - 4;
    if (y + height >= area.bottom - 4)
        y = area.bottom - height - 4;
    return WindowPlace{x, y, width, height};
}

// Centred across, but higher than the middle: 200 spare rows leave 76 above.
WindowPlace CentreInWorkArea(int width, int height, const WorkArea& area)
{
    int workHeight = area.bottom - area.top;
    return WindowPlace{area.left + (area.right - area.left - width) / 2,
                       area.top + static_cast<int>((workHeight - height) * 0.382), width, height};
}

WindowPlace FitToWorkArea(int width, int height, const WorkArea& area)
{
    int workHeight = area.bottom - area.top;
    if (height > workHeight)
    {
        // Keeps the proportions; the wide product avoids int overflow.
        width = static_cast<int>(static_cast<long long>(width) * workHeight / height);
        height = workHeight;
    }
    return CentreInWorkArea(width, height, area);
}

} // namespace Tesk
