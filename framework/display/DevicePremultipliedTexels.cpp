/*
 * Keeps one premultiplied copy of a texture and decides which colour it is worth making for. Each
 * Lend is a vote weighted by the draw's pixels; when the leading colour is far enough ahead, Make
 * builds the texels and row extents, and the same call already lends them. What is lent points
 * into this object's vectors, so it holds only until the next Make or Clear.
 */
#include "DevicePremultipliedTexels.h"

#include <cstddef>

namespace Tesk
{

void DevicePremultipliedTexels::Lend(DeviceTexels& t, std::uint32_t color, bool modulateAlpha,
                                     std::int64_t pixels)
{
    const Key key{color, modulateAlpha};
    if (key == mLeader)
        mLead += pixels;
    else if (mLead >= pixels)
        mLead -= pixels;
    else
    {
        mLeader = key;
        // A lead of 1000 met by a draw of 2500 in another colour passes to that colour as 1500.
        mLead = pixels - mLead;
    }
    if (color == 0xFFFFFFFFu)
        return;
    const std::int64_t count = static_cast<std::int64_t>(t.width) * t.height;
    // A 64 by 64 texture needs a lead of 16384 pixels: four full draws in one colour.
    if ((mTexels.empty() || key != mKey) && key == mLeader && mLead >= kPixelsATexel * count)
        Make(t, key);
    if (mTexels.empty() || key != mKey)
        return;
    t.premultiplied = mOrigin;
    t.tint = color;
    t.premultipliedExtents = mExtents.data();
}

void DevicePremultipliedTexels::Make(const DeviceTexels& t, const Key& key)
{
    mKey = key;
    mLead = 0;
    mTexels.resize(DevicePremultipliedSize(t.width, t.height));
    mOrigin = DevicePremultiplyBordered(t, key.color, key.modulateAlpha, mTexels.data());
    mExtents.resize(2 * static_cast<std::size_t>(t.height));
    const std::size_t stride = static_cast<std::size_t>(DevicePremultipliedStride(t.width));
    for (int y = 0; y < t.height; ++y)
    {
        const std::uint32_t* row = mOrigin + static_cast<std::size_t>(y) * stride;
        int first = 0;
        while (first < t.width && row[first] == 0)
            ++first;
        int end = t.width;
        while (end > first && row[end - 1] == 0)
            --end;
        // A wholly clear row stores width twice, an empty range.
        mExtents[2 * static_cast<std::size_t>(y)] = first;
        mExtents[2 * static_cast<std::size_t>(y) + 1] = end;
    }
}

void DevicePremultipliedTexels::Clear()
{
    mTexels.clear();
    mOrigin = nullptr;
    mExtents.clear();
    mLead = 0;
}

} // namespace Tesk
