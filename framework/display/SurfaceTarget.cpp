/*
 * Describes a locked surface for the surface writers, taking layout from the lock and channel data
 * from the display. It copies pointers, not pixels or tables, so the result is usable only while
 * both last.
 */
#include "SurfaceTarget.h"

#include "DDInterface.h"

namespace Tesk
{

SurfaceTarget MakeSurfaceTarget(const DDSURFACEDESC2& locked, const DDInterface& display)
{
    SurfaceTarget t;
    t.pixels = static_cast<std::uint8_t*>(locked.lpSurface);
    t.depth = static_cast<int>(locked.ddpfPixelFormat.dwRGBBitCount);
    const int bytes = t.depth == 16 ? 2 : 4;
    t.pitchPixels = locked.lPitch / bytes;
    // Built from the rounded pitch: 1282 bytes at 32 bits give 320 pixels and 1280 bytes.
    t.rowBytes = static_cast<std::ptrdiff_t>(t.pitchPixels) * bytes;
    t.mask[0] = locked.ddpfPixelFormat.dwRBitMask;
    t.mask[1] = locked.ddpfPixelFormat.dwGBitMask;
    t.mask[2] = locked.ddpfPixelFormat.dwBBitMask;
    t.shift[0] = display.mRedShift;
    t.shift[1] = display.mGreenShift;
    t.shift[2] = display.mBlueShift;
    t.bits[0] = display.mRedBits;
    t.bits[1] = display.mGreenBits;
    t.bits[2] = display.mBlueBits;
    t.addTable[0] = display.mRedAddTable.data();
    t.addTable[1] = display.mGreenAddTable.data();
    t.addTable[2] = display.mBlueAddTable.data();
    t.rgbOrder = gRGBOrder;
    return t;
}

} // namespace Tesk
