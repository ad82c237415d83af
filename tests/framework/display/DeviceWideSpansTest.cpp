// The device's spans and rows that run several pixels a step, at every SIMD level (the level alone
// picks their form), give the pixels of the same draws made one pixel at a time exactly:
// quads filled in one colour, unscaled textured quads (from their texels or premultiplied ones), turned and
// scaled textured triangles, point and bilinear, flat, tinted and Gouraud colours, alpha modulated or not,
// both blends by alpha, over targets with any top byte, from textures of mixed texels, from sprites with
// clear margins and solid middles, and from textures clear but for a few texels.
#include "DevicePremultipliedTexels.h"
#include "DeviceRaster.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

using Tesk::DeviceBlend;
using Tesk::DeviceDraw;
using Tesk::DeviceTexels;
using Tesk::TriVertex;

namespace
{

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Clear, solid and partly clear texels in no order, as a sprite's rim mixes them.
std::vector<std::uint32_t> Texels(int count)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(count));
    std::uint32_t state = 7;
    for (std::uint32_t& t : texels)
    {
        state = state * 214013u + 2531011u;
        const std::uint32_t kind = (state >> 28) % 3;
        const std::uint32_t alpha = kind == 0 ? 0 : (kind == 1 ? 255 : (state >> 8) & 0xFF);
        t = alpha << 24 | (state * 2654435761u) >> 8;
    }
    return texels;
}

// A sprite: a clear margin, a solid middle and a rim between, so that whole groups of pixels read
// only clear or only solid texels.
std::vector<std::uint32_t> SpriteTexels(int width, int height)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
            const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
            const double edge = (0.8 - std::sqrt(dx * dx + dy * dy)) * 4;
            const auto alpha = static_cast<std::uint32_t>(std::clamp(edge, 0.0, 1.0) * 255);
            texels[static_cast<std::size_t>(y) * width + x] =
                alpha << 24 | (0x10305070u + x * 0x0B0705u + y * 0x030B07u);
        }
    return texels;
}

// Clear texels but for a few single ones far apart, so that groups of pixels pass by long runs of
// clear texels next to ones that are not.
std::vector<std::uint32_t> SpotTexels(int width, int height)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height, 0x00FFFFFFu);
    for (int y = 1; y < height; y += 7)
        for (int x = (y * 3) % 11; x < width; x += 11)
            texels[static_cast<std::size_t>(y) * width + x] = 0xC0408020u + static_cast<std::uint32_t>(x + y);
    return texels;
}

// The texels a quad is drawn from.
enum class Look
{
    Mixed,  // Texels
    Sprite, // SpriteTexels
    Spots,  // SpotTexels
};

std::vector<std::uint32_t> Background()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 2246822519u) ^ 0x5A3C96E1u;
    return pixels;
}

struct Case
{
    bool bilinear;
    bool modulateAlpha;
    DeviceBlend blend;
    std::uint32_t colors[3];
};

// How far a quad's texture coordinates reach past the texture, before it and after it, as parts of
// the texture's size.
struct Reach
{
    double before = 0.05;
    double after = 0.05;
};

// A quad turned by `angle` and scaled by `scale`, reaching a little beyond the texture (or as far as
// `reach`) and the target. A texture one texel wide has no neighbour pairs. With `premultiplied`, the
// texels also come premultiplied for the colour `tint`.
std::vector<std::uint32_t> Draw(const Case& c, bool plain, double angle, int texWidth, Look look,
                                bool premultiplied = false, std::uint32_t tint = 0, double scale = 2.3,
                                int texHeight = 13, Reach reach = {})
{
    const std::vector<std::uint32_t> texels = look == Look::Sprite  ? SpriteTexels(texWidth, texHeight)
                                              : look == Look::Spots ? SpotTexels(texWidth, texHeight)
                                                                    : Texels(texWidth * texHeight);
    DeviceTexels t{texels.data(), texWidth, texWidth, texHeight};
    std::vector<std::uint32_t> amounts(Tesk::DevicePremultipliedSize(texWidth, texHeight));
    if (premultiplied)
    {
        t.premultiplied = Tesk::DevicePremultiplyBordered(t, tint, c.modulateAlpha, amounts.data());
        t.tint = tint;
    }
    std::vector<std::uint32_t> target = Background();
    DeviceDraw draw;
    draw.texels = &t;
    draw.bilinear = c.bilinear;
    draw.modulateAlpha = c.modulateAlpha;
    draw.blend = c.blend;
    draw.bits = target.data();
    draw.pitch = kWidth * 4;
    draw.clip = Tesk::Rect(2, 1, kWidth - 4, kHeight - 2);
    const double cosA = std::cos(angle) * scale;
    const double sinA = std::sin(angle) * scale;
    auto corner = [&](double x, double y, float u, float v, std::uint32_t color) {
        return TriVertex{static_cast<float>(30 + x * cosA - y * sinA),
                         static_cast<float>(22 + x * sinA + y * cosA), u, v, color};
    };
    const auto low = static_cast<float>(-reach.before);
    const auto high = static_cast<float>(1 + reach.after);
    const TriVertex quad[4] = {corner(-10, -7, low, low, c.colors[0]), corner(10, -7, high, low, c.colors[1]),
                               corner(10, 7, high, high, c.colors[2]),
                               corner(-10, 7, low, high, c.colors[0])};
    const TriVertex* first[3] = {&quad[0], &quad[1], &quad[2]};
    const TriVertex* second[3] = {&quad[0], &quad[2], &quad[3]};
    (plain ? Tesk::DeviceDrawTrianglePlain : Tesk::DeviceDrawTriangle)(first, draw);
    (plain ? Tesk::DeviceDrawTrianglePlain : Tesk::DeviceDrawTriangle)(second, draw);
    return target;
}

void CheckEveryCase();

TEST(DeviceWideSpans, GiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] { CheckEveryCase(); });
}

// Point sampled spans of one colour may read the texels premultiplied for that colour; texels
// premultiplied for another colour are not theirs to read.
TEST(DeviceWideSpans, FromPremultipliedTexelsGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        for (bool modulate : {false, true})
            for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
                for (std::uint32_t color : {0xFFFFFFFFu, 0x80FFFFFFu, 0xB0FF8040u, 0x46C8C8C8u, 0x00FFFFFFu})
                {
                    const Case c{false, modulate, blend, {color, color, color}};
                    for (Look look : {Look::Mixed, Look::Sprite})
                        // Magnified (two texels by two feed eight pixels), one texel, and narrow.
                        for (int texWidth : {3, 1, 19, 70})
                            for (double angle : {0.0, 0.3, 2.2})
                            {
                                const std::vector<std::uint32_t> walk = Draw(c, true, angle, texWidth, look);
                                for (std::uint32_t tint : {color, color ^ 0x01000001u})
                                    EXPECT_EQ(Draw(c, false, angle, texWidth, look, true, tint), walk)
                                        << "modulate " << modulate << " blend " << static_cast<int>(blend)
                                        << " colour " << std::hex << color << " tint " << tint << std::dec
                                        << " angle " << angle << " width " << texWidth << " look "
                                        << static_cast<int>(look);
                            }
                }
    });
}

// Texels magnified so far that eight pixels read a block of a few texels, picked from the block's
// rows, at the texture's edges too, point sampled from premultiplied texels and bilinear; a group
// reaching past such a block, and textures narrower or lower than one, are read texel by texel.
TEST(DeviceWideSpans, FromMagnifiedTexelsGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        const std::uint32_t gouraud[3] = {0xFFFFFFFF, 0x40FF0080, 0xC020E0FF};
        for (bool bilinear : {false, true})
            for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
                for (std::uint32_t color : {0x46C8C8C8u, 0xFFFFFFFFu, 0u})
                {
                    // Colour 0 stands for Gouraud colours, which only the bilinear draws take here.
                    if (color == 0 && !bilinear)
                        continue;
                    const Case c{bilinear,
                                 color != 0xFFFFFFFFu,
                                 blend,
                                 {color == 0 ? gouraud[0] : color, color == 0 ? gouraud[1] : color,
                                  color == 0 ? gouraud[2] : color}};
                    for (Look look : {Look::Mixed, Look::Sprite})
                        for (const auto& [texWidth, texHeight] :
                             {std::pair{3, 13}, std::pair{4, 13}, std::pair{5, 13}, std::pair{9, 13},
                              std::pair{6, 2}, std::pair{6, 3}})
                            // Eight pixels cross about two texels, and less than one.
                            for (double scale : {3.5, 12.0})
                                for (double angle : {0.0, 0.3, 1.2, 2.2, 3.9})
                                {
                                    const std::vector<std::uint32_t> walk =
                                        Draw(c, true, angle, texWidth, look, false, 0, scale, texHeight);
                                    EXPECT_EQ(Draw(c, false, angle, texWidth, look, !bilinear, color, scale,
                                                   texHeight),
                                              walk)
                                        << "bilinear " << bilinear << " blend " << static_cast<int>(blend)
                                        << " colour " << std::hex << color << std::dec << " size " << texWidth
                                        << "x" << texHeight << " scale " << scale << " angle " << angle
                                        << " look " << static_cast<int>(look);
                                }
                }
    });
}

// Premultiplied texels magnified about seven times, where the eight pixels of a group begin to cross
// at most one texel edge each way: just short of that and past it, forward and backward, from
// textures two texels wide or high and more; quads reaching past the texture, and quads so large
// that the target's clip leaves only spans inside it.
TEST(DeviceWideSpans, FromPremultipliedTexelsMagnifiedAboutSevenTimesGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
            for (std::uint32_t color : {0x46C8C8C8u, 0xFFFFFFFFu})
            {
                const Case c{false, color != 0xFFFFFFFFu, blend, {color, color, color}};
                for (Look look : {Look::Mixed, Look::Sprite})
                    for (const auto& [texWidth, texHeight] :
                         {std::pair{2, 2}, std::pair{3, 2}, std::pair{2, 3}, std::pair{5, 7},
                          std::pair{9, 13}})
                        // Pixels a texel along u; the quad maps 1.1 of the texture onto 20 units.
                        for (double magnified : {6.8, 6.99, 7.01, 7.3, 30.0})
                            for (double angle : {0.0, 0.05, 0.8, 1.5708, 3.2, 4.0})
                            {
                                const double scale = magnified * 1.1 * texWidth / 20;
                                const std::vector<std::uint32_t> walk =
                                    Draw(c, true, angle, texWidth, look, false, 0, scale, texHeight);
                                EXPECT_EQ(
                                    Draw(c, false, angle, texWidth, look, true, color, scale, texHeight),
                                    walk)
                                    << "blend " << static_cast<int>(blend) << " colour " << std::hex << color
                                    << std::dec << " size " << texWidth << "x" << texHeight << " magnified "
                                    << magnified << " angle " << angle << " look " << static_cast<int>(look);
                            }
            }
    });
}

// Magnified spans pass by the runs of clear groups at their ends, and blend those between: textures
// clear but for single texels far apart, magnified just past seven times and more, with steps
// forward and backward along both axes.
TEST(DeviceWideSpans, FromMagnifiedTexelsMostlyClearGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
        {
            const std::uint32_t color = 0x46C8C8C8u;
            const Case c{false, true, blend, {color, color, color}};
            for (const auto& [texWidth, texHeight] : {std::pair{11, 8}, std::pair{24, 20}, std::pair{40, 30}})
                for (double magnified : {7.01, 7.3, 9.0})
                    for (double angle : {0.0, 0.05, 0.8, 1.5708, 2.5, 4.0, 5.5})
                    {
                        const double scale = magnified * 1.1 * texWidth / 20;
                        const std::vector<std::uint32_t> walk =
                            Draw(c, true, angle, texWidth, Look::Spots, false, 0, scale, texHeight);
                        EXPECT_EQ(Draw(c, false, angle, texWidth, Look::Spots, true, color, scale, texHeight),
                                  walk)
                            << "blend " << static_cast<int>(blend) << " size " << texWidth << "x" << texHeight
                            << " magnified " << magnified << " angle " << angle;
                    }
        }
    });
}

// Premultiplied texels magnified more than seven times are read from a copy bordered by repeats of
// the edge texels, without clamping, by spans reaching no farther past the texture than that border
// allows: quads reaching just short of that, to it and past it, before and after the texture.
TEST(DeviceWideSpans, FromMagnifiedTexelsPastTheTextureGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
        {
            const std::uint32_t color = 0x46C8C8C8u;
            const Case c{false, true, blend, {color, color, color}};
            for (const auto& [texWidth, texHeight] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 3}})
                // In texels: the border is two texels, of which spans may read the first after the
                // texture's last texel.
                for (const auto& [before, after] :
                     {std::pair{1.9, 0.9}, std::pair{2.0, 1.0}, std::pair{2.1, 1.1}, std::pair{2.6, 2.6}})
                    for (double magnified : {7.5, 12.0})
                        for (double angle : {0.0, 0.3, 1.5708, 3.2})
                        {
                            const Reach reach{before / texWidth, after / texWidth};
                            const double scale = magnified * (texWidth + before + after) / 20;
                            const std::vector<std::uint32_t> walk = Draw(
                                c, true, angle, texWidth, Look::Mixed, false, 0, scale, texHeight, reach);
                            EXPECT_EQ(Draw(c, false, angle, texWidth, Look::Mixed, true, color, scale,
                                           texHeight, reach),
                                      walk)
                                << "blend " << static_cast<int>(blend) << " size " << texWidth << "x"
                                << texHeight << " reach " << before << ", " << after << " magnified "
                                << magnified << " angle " << angle;
                        }
        }
    });
}

// Quads filled in one colour blended by its alpha, rows of every length a group of eight can end
// with, over targets with any top byte.
TEST(DeviceWideSpans, FilledRowsGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd, DeviceBlend::Opaque})
            for (std::uint32_t color :
                 {0x01FF8040u, 0x80FFFFFFu, 0xB0FF8040u, 0xFE102030u, 0xFF7F00FFu, 0x00FFFFFFu})
                for (int width : {1, 7, 8, 9, 16, 23, 57})
                {
                    auto fill = [&](bool plain) {
                        std::vector<std::uint32_t> target = Background();
                        DeviceDraw draw;
                        draw.blend = blend;
                        draw.bits = target.data();
                        draw.pitch = kWidth * 4;
                        draw.clip = Tesk::Rect(2, 1, kWidth - 4, kHeight - 2);
                        (plain ? Tesk::DeviceFillAlignedQuadPlain
                               : Tesk::DeviceFillAlignedQuad)(3, 0, 3 + width, 9, color, draw);
                        return target;
                    };
                    const std::vector<std::uint32_t> walk = fill(true);
                    EXPECT_EQ(fill(false), walk) << "blend " << static_cast<int>(blend) << " colour "
                                                 << std::hex << color << std::dec << " width " << width;
                }
    });
}

// Unscaled quads, one texel a pixel, additive ones from the texels' additive amounts where untinted,
// rows of every length a group of eight can end with.
TEST(DeviceWideSpans, UnscaledQuadsGiveTheOnePixelWalksPixels)
{
    TeskTest::OnEverySimdLevel([] {
        const std::vector<std::uint32_t> texels = Texels(64 * 9);
        std::vector<std::uint32_t> amounts(texels.size());
        Tesk::DeviceAdditiveAmounts(texels.data(), static_cast<int>(texels.size()), amounts.data());
        for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
            for (std::uint32_t color : {0xFFFFFFFFu, 0xB0FF8040u})
                for (int width : {1, 7, 8, 9, 16, 23, 57})
                {
                    auto draw = [&](bool plain) {
                        std::vector<std::uint32_t> target = Background();
                        const DeviceTexels t{texels.data(), 64, 64, 9, amounts.data()};
                        DeviceDraw draw;
                        draw.texels = &t;
                        draw.blend = blend;
                        draw.bits = target.data();
                        draw.pitch = kWidth * 4;
                        draw.clip = Tesk::Rect(2, 1, kWidth - 4, kHeight - 2);
                        (plain ? Tesk::DeviceDrawAlignedQuadPlain
                               : Tesk::DeviceDrawAlignedQuad)(3, 0, 3 + width, 9, 1, 0, color, draw);
                        return target;
                    };
                    const std::vector<std::uint32_t> walk = draw(true);
                    EXPECT_EQ(draw(false), walk) << "blend " << static_cast<int>(blend) << " colour "
                                                 << std::hex << color << std::dec << " width " << width;
                }
    });
}

// Every texel value a channel and an alpha can take, side by side: 256 x 256 texels, each row one
// alpha, with a few clear texels at each row's ends and in its middle.
std::vector<std::uint32_t> EveryChannelUnderEveryAlpha()
{
    std::vector<std::uint32_t> texels(256 * 256);
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c)
        {
            const bool clear = c < a % 11 || c >= 256 - a % 7 || (c >= 100 && c < 100 + a % 13);
            texels[a * 256 + c] = clear ? 0 : a << 24 | c << 16 | (255 - c) << 8 | ((c * 29 + a) & 0xFF);
        }
    return texels;
}

// Unscaled quads from texels premultiplied for the draw's colour: every texel value under each kind
// of tint (nearly white, colour alone, alpha alone, both), alpha modulated or not, both blends by alpha,
// over a target of every pixel value, in rows of every length a group can end with, cut at clear
// ends or not. Near misses, premultiplied for a colour one apart from the draw's, must be drawn
// from the texels.
TEST(DeviceWideSpans, UnscaledQuadsFromPremultipliedTexelsGiveTheOnePixelWalksPixels)
{
    const std::vector<std::uint32_t> texels = EveryChannelUnderEveryAlpha();
    std::vector<std::uint32_t> background(static_cast<std::size_t>(256) * 256);
    for (std::size_t i = 0; i < background.size(); ++i)
        background[i] = static_cast<std::uint32_t>(i * 2654435761u) ^ static_cast<std::uint32_t>(i << 8);
    struct Area
    {
        int u, width;
    };
    static constexpr Area areas[] = {{0, 256}, {3, 7}, {5, 8}, {1, 9}, {96, 16}, {200, 23}, {40, 57}};
    const DeviceBlend blends[] = {DeviceBlend::Alpha, DeviceBlend::AlphaAdd};
    for (bool modulate : {false, true})
        for (std::uint32_t color :
             {0xFFFFFFFEu, 0xFED7D7D7u, 0xFF8040C0u, 0xB3FFFFFFu, 0x63FFFFFFu, 0x01FFFFFFu, 0x80FF8040u})
        {
            auto draw = [&](const DeviceTexels& t, DeviceBlend blend, const Area& area, bool plain) {
                std::vector<std::uint32_t> target = background;
                DeviceDraw d;
                d.texels = &t;
                d.modulateAlpha = modulate;
                d.blend = blend;
                d.bits = target.data();
                d.pitch = 256 * 4;
                d.clip = Tesk::Rect(0, 0, 256, 256);
                (plain ? Tesk::DeviceDrawAlignedQuadPlain
                       : Tesk::DeviceDrawAlignedQuad)(0, 0, area.width, 256, area.u, 0, color, d);
                return target;
            };
            const DeviceTexels plain{texels.data(), 256, 256, 256};
            std::vector<std::uint32_t> walks[2][std::size(areas)];
            for (int b = 0; b < 2; ++b)
                for (std::size_t a = 0; a < std::size(areas); ++a)
                    walks[b][a] = draw(plain, blends[b], areas[a], true);
            for (std::uint32_t premultipliedFor : {color, color ^ 0x00010000u, color ^ 0x01000000u})
            {
                Tesk::DevicePremultipliedTexels cache;
                DeviceTexels t = plain;
                cache.Lend(t, premultipliedFor, modulate, std::int64_t{1} << 40);
                ASSERT_EQ(t.tint, premultipliedFor);
                TeskTest::OnEverySimdLevel([&] {
                    for (int b = 0; b < 2; ++b)
                        for (std::size_t a = 0; a < std::size(areas); ++a)
                            EXPECT_EQ(draw(t, blends[b], areas[a], false), walks[b][a])
                                << "blend " << static_cast<int>(blends[b]) << " modulate " << modulate
                                << std::hex << " colour " << color << " premultiplied for "
                                << premultipliedFor << std::dec << " texels from " << areas[a].u << " width "
                                << areas[a].width;
                });
            }
        }
}

void CheckEveryCase()
{
    const std::uint32_t white[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const std::uint32_t tint[3] = {0xB0FF8040, 0xB0FF8040, 0xB0FF8040};
    const std::uint32_t faded[3] = {0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF};
    const std::uint32_t gouraud[3] = {0xFFFFFFFF, 0x40FF0080, 0xC020E0FF};
    std::vector<Case> cases;
    for (bool bilinear : {false, true})
        for (bool modulate : {false, true})
            for (DeviceBlend blend : {DeviceBlend::Alpha, DeviceBlend::AlphaAdd})
                for (const std::uint32_t* colors : {white, faded, tint, gouraud})
                    cases.push_back({bilinear, modulate, blend, {colors[0], colors[1], colors[2]}});
    for (const Case& c : cases)
        for (Look look : {Look::Mixed, Look::Sprite})
            // Narrow, one texel, and wide enough that a group of pixels reads texels far apart.
            for (int texWidth : {19, 1, 70, 300})
                for (double angle : {0.0, 0.3, 2.2})
                {
                    const std::vector<std::uint32_t> walk = Draw(c, true, angle, texWidth, look);
                    ASSERT_NE(walk, Background());
                    EXPECT_EQ(Draw(c, false, angle, texWidth, look), walk)
                        << "bilinear " << c.bilinear << " modulate " << c.modulateAlpha << " blend "
                        << static_cast<int>(c.blend) << " colour " << std::hex << c.colors[1] << " angle "
                        << angle << " width " << texWidth << " look " << static_cast<int>(look);
                }
}

} // namespace
