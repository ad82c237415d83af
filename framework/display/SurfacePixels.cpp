/*
 * Reads shift and width from contiguous channel masks: green 0x07E0 gives shift 5 and 6 bits.
 */
#include "SurfacePixels.h"

namespace Tesk
{

SurfaceChannels::SurfaceChannels(const DDPIXELFORMAT& format)
{
    const std::uint32_t masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
    for (int c = 0; c < 3; ++c)
    {
        mask[c] = masks[c];
        // Counting the zeros of 0 is undefined, so an absent channel gets 0.
        shift[c] = masks[c] == 0 ? 0 : __builtin_ctz(masks[c]);
        bits[c] = masks[c] == 0 ? 0 : 32 - __builtin_clz(masks[c]) - shift[c];
    }
}

} // namespace Tesk
