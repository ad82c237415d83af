#pragma once

#include "ChannelClamp.h"
#include "Color.h"

#include <cstdint>

namespace Tesk
{

// Blends one colour over pixels with an effective alpha m by the translucent-over-translucent
// rule. The out alpha and weight depend only on the destination alpha and m, so they are
// recomputed only when either changes. Colour components are taken in 0..255.
class ColorOver
{
public:
    explicit ColorOver(const Color& color)
        : mRed(Clamp(color.mRed)), mGreen(Clamp(color.mGreen)), mBlue(Clamp(color.mBlue))
    {
    }

    static std::uint32_t Clamp(int value) { return static_cast<std::uint32_t>(ClampChannel(value)); }

    // m from 0 to 255; the pixel stays as it is when m is 0 or the out alpha is 0.
    void Apply(std::uint32_t& pixel, std::uint32_t m)
    {
        if (m == 0)
            return;
        const std::uint32_t da = pixel >> 24;
        if (da != mLastDa || m != mLastM)
        {
            mLastDa = da;
            mLastM = m;
            mOa = da + ((255 - da) * m) / 255;
            mW = mOa != 0 ? (255 * m) / mOa : 0;
        }
        if (mOa == 0)
            return;
        const std::uint32_t w = mW;
        const std::uint32_t iw = 256 - w;
        const std::uint32_t r = (mRed * w + ((pixel >> 16) & 0xFF) * iw) / 256;
        const std::uint32_t g = (mGreen * w + ((pixel >> 8) & 0xFF) * iw) / 256;
        const std::uint32_t b = (mBlue * w + (pixel & 0xFF) * iw) / 256;
        pixel = (mOa << 24) | (r << 16) | (g << 8) | b;
    }

private:
    std::uint32_t mRed;
    std::uint32_t mGreen;
    std::uint32_t mBlue;
    std::uint32_t mLastDa = 0xFFFFFFFF;
    std::uint32_t mLastM = 0xFFFFFFFF;
    std::uint32_t mOa = 0;
    std::uint32_t mW = 0;
};

} // namespace Tesk
