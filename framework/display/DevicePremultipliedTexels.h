#pragma once
// A texture's texels premultiplied for the colour its unscaled quads are mostly drawn in, so that
// their rows blend without tinting every texel again, and without reading the rows' clear ends.

#include "DeviceRaster.h"

#include <cstdint>
#include <vector>

namespace Tesk
{

class DevicePremultipliedTexels
{
public:
    // Gives t, for a draw of `pixels` pixels in `color`, its texels premultiplied for that colour
    // (premultiplied, tint and premultipliedExtents) where they are made. They are made for a
    // colour once the draws in it have outnumbered those in other colours by kPixelsATexel pixels
    // for each texel since the texels changed or were last made: a texture written every frame or
    // a colour drawn now and then never pays for making them. White draws count but are never
    // lent any: they have no tint to save, and a copy would only add to what a frame reads.
    void Lend(DeviceTexels& t, std::uint32_t color, bool modulateAlpha, std::int64_t pixels);
    // Drops the texels: the texture's have changed.
    void Clear();

    static constexpr std::int64_t kPixelsATexel = 4;

private:
    struct Key
    {
        std::uint32_t color = 0;
        bool modulateAlpha = false;
        bool operator==(const Key&) const = default;
    };
    void Make(const DeviceTexels& t, const Key& key);

    Key mKey;
    std::vector<std::uint32_t> mTexels;
    // Texel (0, 0) inside the border of mTexels.
    const std::uint32_t* mOrigin = nullptr;
    std::vector<std::int32_t> mExtents;
    // The colour most pixels were drawn in lately, and by how many pixels it leads the others.
    Key mLeader;
    std::int64_t mLead = 0;
};

} // namespace Tesk
