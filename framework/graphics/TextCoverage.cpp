#include "TextCoverage.h"

#include <algorithm>

namespace Tesk
{

// One text pass drawn over both backgrounds the way a grey-scale anti-aliased rasteriser does.
void BlendTextPass(const std::vector<std::uint8_t>& coverage, const Color& color,
                   std::vector<std::uint32_t>& white, std::vector<std::uint32_t>& black)
{
    const int rgb[3] = {color.mRed & 0xFF, color.mGreen & 0xFF, color.mBlue & 0xFF};
    for (std::size_t i = 0; i < coverage.size(); ++i)
    {
        const int cov = coverage[i];
        if (cov == 0)
            continue;
        std::uint32_t* pixels[2] = {&white[i], &black[i]};
        for (std::uint32_t* pixel : pixels)
        {
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c)
            {
                const int shift = 16 - 8 * c;
                const int bg = static_cast<int>((*pixel >> shift) & 0xFF);
                out |= static_cast<std::uint32_t>((bg * (255 - cov) + rgb[c] * cov + 127) / 255) << shift;
            }
            *pixel = out;
        }
    }
}

// The colour and coverage that give these two results over white and over black.
std::uint32_t RecoverTextPixel(std::uint32_t w, std::uint32_t k)
{
    if (w == k)
        return 0xFF000000u | w;
    if (w == 0xFFFFFFu && k == 0)
        return 0;
    int alpha = 255;
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
    {
        const int wc = static_cast<int>((w >> shift) & 0xFF);
        const int kc = static_cast<int>((k >> shift) & 0xFF);
        const int a = kc - wc + 255;
        // A channel with no coverage of its own carries no colour.
        const int value = a > 0 ? std::min(255, kc * 255 / a) : 0;
        alpha = std::min(alpha, a);
        rgb |= static_cast<std::uint32_t>(value) << shift;
    }
    return (static_cast<std::uint32_t>(std::max(alpha, 0)) << 24) | rgb;
}

} // namespace Tesk
