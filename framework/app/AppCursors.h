#pragma once
// The application's own 32 x 32 monochrome cursors: masks as the window system takes them (AND
// and XOR, 4 bytes a row) with their hot spots.

#include <cstdint>

namespace Tesk
{

struct CursorMasks
{
    uint8_t andMask[128];
    uint8_t xorMask[128];
    int hotX;
    int hotY;
};

// A pointing hand, index finger up, black outline and white inside; hot spot on the fingertip.
CursorMasks HandCursorMasks();
// An open hand, four fingers up and the thumb to the left.
CursorMasks DraggingCursorMasks();

} // namespace Tesk
