/*
 * Prepares one strip draw: the colour is clamped, the texture's size and alpha flags become
 * SWTriStripParams, and SWTriDrawStripToBits does the drawing. params points to colorArg and info
 * in this stack frame, so both have to outlive that call. A texture without bits, or with more
 * texels than a signed 32-bit count can hold, ends the call with nothing drawn.
 */
#include "SWTriDrawTriangleStrip.h"

#include "ChannelClamp.h"
#include "MemoryImage.h"
#include "SWTriDrawStrip.h"

#include <cstdint>
#include <limits>

namespace Tesk
{

namespace
{

// 16 minus how often the width can be halved before it reaches 1.
std::int32_t Shift(int width)
{
    // 64 takes 6 halvings and gives 10; so does 100, which is not a power of two. Widths 0 and 1
    // give 16.
    std::int32_t halvings = 0;
    for (unsigned w = static_cast<unsigned>(width); w > 1; w >>= 1)
        ++halvings;
    return 16 - halvings;
}

} // namespace

void SWTriDrawTriangleStrip(const TriVertex* vertices, int count, MemoryImage* texture, const Color* color,
                            int /*drawMode*/, const Rect* clip, void* destBits, int destPitch, int destFormat,
                            bool bilinear, bool vertexColors)
{
    // Components outside 0..255 would spill between the packed channels of the span routines.
    const int colorArg[4] = {ClampChannel(color->mAlpha), ClampChannel(color->mRed),
                             ClampChannel(color->mGreen), ClampChannel(color->mBlue)};
    SWTriStripParams params;
    // Multiplying by 255 is not neutral (255 * 255 >> 8 is 254), so white has to skip modulation.
    params.modulated = *color != Color::White;
    if (texture != nullptr)
    {
        texture->UpdateAlphaFlags();
        // Bilinear forces blending because the filter lets alpha fall off at the texture's border.
        params.blended = texture->mHasAlpha || texture->mHasTrans || bilinear;
    }
    if (count < 3)
        return;

    SWTriTextureInfo info{};
    if (texture != nullptr)
    {
        const int width = texture->GetWidth() > 0 ? texture->GetWidth() : 0;
        const int height = texture->GetHeight() > 0 ? texture->GetHeight() : 0;
        // In 64 bits, as 65536 by 65536 would wrap to 0 in 32.
        const std::int64_t texels = std::int64_t{width} * height;
        if (texels > std::numeric_limits<std::int32_t>::max())
            return;
        info.bits = texture->GetBits();
        if (info.bits == nullptr)
            return;
        info.shift = Shift(width);
        info.uMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(width - 1) << 16);
        info.vMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(height - 1) << 16);
        info.width = width;
        info.texelCount = static_cast<std::int32_t>(texels);
        info.height = height;
        params.texture = &info;
    }
    params.bilinear = bilinear;
    params.vertexColors = vertexColors;
    params.color = colorArg;
    params.clip = *clip;
    params.destBits = destBits;
    params.destPitch = destPitch;
    params.destFormat = destFormat;
    SWTriDrawStripToBits(vertices, count, params);
}

} // namespace Tesk
