#pragma once
// Where the main window goes in the desktop's work area. Sizes are client-area sizes: the
// desktop's frame is outside them.

namespace Tesk
{

struct WorkArea
{
    int left;
    int top;
    int right;
    int bottom;
};

struct WindowPlace
{
    int x;
    int y;
    int width;
    int height;
};

// The preferred position kept 4 pixels inside the work area.
WindowPlace KeepInWorkArea(int preferredX, int preferredY, int width, int height, const WorkArea& area);
// Centred across, and 0.382 of the free height down.
WindowPlace CentreInWorkArea(int width, int height, const WorkArea& area);
// A window taller than the work area shrinks to its height with the width scaled alike, then is
// centred.
WindowPlace FitToWorkArea(int width, int height, const WorkArea& area);

} // namespace Tesk
