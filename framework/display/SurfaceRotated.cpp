/*
 * Draws a turned image by going backwards: a destination pixel in the bounding box is turned back
 * into the source and sampled from the four pixels around that point. DrawRotated picks the pixel
 * type by depth, RotatedOfDepth the blend by mode, tint and layout, and RotatedRows walks the
 * rows, with ClipAxis limiting each to the pixels whose taps lie inside. The sample is gathered as
 * premultiplied sums, from which the blend makes the new pixel. Positions are 16.16 fixed point,
 * so source sizes must stay below 32768.
 */
#include "SurfaceRotated.h"

#include "Color.h"
#include "DoubleRect.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

using U32 = std::uint32_t;

// The bilinear sample of one destination pixel: per channel (red, green, blue) the sum of the
// 8-bit values (s) and of the values in place in the 0xAARRGGBB word (sp), and the coverage.
struct Sample
{
    // The weights already hold the taps' alpha and total at most 254, so each sum in s fits 16
    // bits, with the finished byte in bits 8 to 15.
    U32 s[3];
    U32 sp[3];
    U32 a;
};

// The bit just above each channel in sp: red sits in bits 16 to 23 and the weight adds 8 more, so
// a 5-bit red is sp >> 27.
constexpr int kBase[3] = {32, 24, 16};

// Untinted blend through the surface's own masks; bits outside them become 0.
struct GeneralBlend
{
    U32 m[3];
    int bits[3];
    int shift[3];
    static constexpr bool kTintWeights = false;
    U32 operator()(const Sample& p, U32 d) const
    {
        // Coverage and inverse add to 256, so the source part and the old part together cannot
        // carry out of the channel.
        const U32 inv = 256 - p.a;
        U32 out = 0;
        for (int c = 0; c < 3; ++c)
            out |= ((p.sp[c] >> (kBase[c] - bits[c])) << shift[c]) + ((((d & m[c]) * inv) >> 8) & m[c]);
        return out;
    }
};

// 5-6-5 or 5-5-5 in red-green-blue order: the old pixel blended with a 5-bit inverse coverage.
struct SpreadBlend
{
    bool green6;
    static constexpr bool kTintWeights = false;
    U32 operator()(const Sample& p, U32 d) const
    {
        // Gathers the finished bytes into one 0xRRGGBB word, whose top bits then move to their
        // spread places: in 5-6-5, green goes from bits 10-15 to 21-26 and red from 19-23 to
        // 11-15.
        const U32 packed = ((p.s[0] >> 8) << 16) | ((p.s[1] >> 8) << 8) | (p.s[2] >> 8);
        const U32 spread = green6 ? 0x07E0F81Fu : 0x03E07C1Fu;
        const U32 source =
            green6 ? ((packed & 0xFC00u) << 11) + ((packed >> 3) & 0x1Fu) + ((packed >> 8) & 0xF800u)
                   : ((packed & 0xF800u) << 10) + ((packed >> 3) & 0x1Fu) + ((packed >> 9) & 0x7C00u);
        const U32 blended = (((Spread(d, spread) * ((256 - p.a) >> 3)) >> 5) & spread) + source;
        return Fold(blended);
    }
};

struct Rgb32Blend
{
    static constexpr bool kTintWeights = false;
    U32 operator()(const Sample& p, U32 d) const
    {
        const U32 inv = 256 - p.a;
        const U32 r = ((p.s[0] & 0xFF00u) + ((d >> 16) & 0xFFu) * inv) >> 8;
        const U32 g = ((p.s[1] & 0xFF00u) + ((d >> 8) & 0xFFu) * inv) >> 8;
        const U32 b = ((p.s[2] & 0xFF00u) + (d & 0xFFu) * inv) >> 8;
        return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
    }
};

// Weights already scaled by the tint's alpha.
struct TintedBlend
{
    U32 m[3];
    int bits[3];
    int shift[3];
    U32 tint[3];
    static constexpr bool kTintWeights = true;
    U32 operator()(const Sample& p, U32 d) const
    {
        const U32 inv = 256 - p.a;
        U32 out = 0;
        // sp drops 8 bits first because the product would otherwise overflow; a tint of 255
        // multiplies by 256 and brings the value back to GeneralBlend's position.
        for (int c = 0; c < 3; ++c)
            out |= ((((p.sp[c] >> 8) * (tint[c] + 1)) >> (kBase[c] - bits[c])) << shift[c]) +
                   ((((d & m[c]) * inv) >> 8) & m[c]);
        return out;
    }
};

struct AdditiveBlend
{
    AddTables add;
    U32 m[3];
    int bits[3];
    U32 f[3];
    static constexpr bool kTintWeights = false;
    U32 operator()(const Sample& p, U32 d) const
    {
        // Red's sum reaches the top of the 32 bits, so it is cut to the channel's depth before
        // scaling; green and blue leave room for an 8-bit factor.
        const U32 r = (((p.sp[0] >> (32 - bits[0])) * f[0]) >> 8) + ((d & m[0]) >> add.shift[0]);
        const U32 g = ((p.sp[1] * f[1]) >> (24 - bits[1] + 8)) + ((d & m[1]) >> add.shift[1]);
        const U32 b = ((p.sp[2] * f[2]) >> (16 - bits[2] + 8)) + ((d & m[2]) >> add.shift[2]);
        return add.Add(r, g, b);
    }
};

// The pixels of a row whose four taps all lie inside the source: false when there are none.
bool ClipAxis(int pos, int step, int size, int& start, int& end, bool across)
{
    // start and end are only narrowed, so the calls for u and v leave the range common to both.
    // The step must lie between -1.0 and 1.0, or the truncated quotients could leave a tap outside
    // the source.
    if (step < 0)
    {
        if ((pos >> 16) < 0)
            return false;
        start = std::max(start, ((size << 16) - pos - 0x27FFF) / step);
        // Across, the run stops about half a pixel before position 0; down, it goes on to 0
        // itself.
        end = std::min(end, across ? (0x7FFF - pos) / step : -(pos / step));
    }
    else if (step > 0)
    {
        if ((pos >> 16) >= size - 1)
            return false;
        // With size 10, pos -2.0 and step 1.0, start becomes 3, where the position is 1.0, and end
        // at most 10, where it is 8.0 and the second tap is the last column, 9.
        start = std::max(start, (0x10000 - pos) / step);
        end = std::min(end, ((size << 16) - pos - 0x17FFF) / step);
    }
    else if (pos < 0 || pos >= (size << 16) - 0x10000)
    {
        return false;
    }
    return true;
}

struct RowSetup
{
    const SurfaceTarget& target;
    const ArgbSource& src;
    const RotatedBlit& blit;
    const DoubleRect& box;
    U32 tintAlpha;
};

template <typename Pixel, typename Blend> void RotatedRows(const RowSetup& in, const Blend& blend)
{
    const double cs = std::cos(in.blit.angle);
    const double sn = std::sin(in.blit.angle);
    const int cosF = static_cast<int>(cs * 65536);
    const int sinF = static_cast<int>(sn * 65536);
    const int bx = static_cast<int>(in.box.mX);
    const int by = static_cast<int>(in.box.mY);
    const int lastIndex = static_cast<int>(in.box.mWidth - 1.0);
    const std::ptrdiff_t stride = in.src.stride;
    const float x0 = static_cast<float>(static_cast<float>(bx) - in.blit.centreX - in.blit.x);
    for (int r = 0; r < in.box.mHeight; ++r)
    {
        const int destY = by + r;
        const float y0 = static_cast<float>(static_cast<float>(destY) - in.blit.centreY - in.blit.y);
        const long double lx = x0, ly = y0, lc = cs, ls = sn;
        // The offset from the turning point is turned back into the source, so one pixel to the
        // right adds cos to u and sin to v. Each row starts afresh from floating point, which
        // keeps the rounding of cosF and sinF from building up down the image.
        int u = static_cast<int>((lx * lc - ly * ls + in.blit.centreX) * 65536.0L);
        int v = static_cast<int>((lx * ls + ly * lc + in.blit.centreY) * 65536.0L);
        int start = 0;
        int end = lastIndex;
        if (!ClipAxis(u, cosF, in.blit.width, start, end, true) ||
            !ClipAxis(v, sinF, in.blit.height, start, end, false) || start > end)
            continue;
        u += start * cosF;
        v += start * sinF;
        Pixel* dest = PixelRow<Pixel>(in.target, destY) + bx + start;
        for (int n = start; n <= end; ++n, ++dest, u += cosF, v += sinF)
        {
            // ClipAxis has kept u and v off the last column and row, so the taps to the right and
            // below still lie in the rectangle.
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16);
            const U32 taps[4] = {in.src.At(static_cast<std::size_t>(i)),
                                 in.src.At(static_cast<std::size_t>(i + 1)),
                                 in.src.At(static_cast<std::size_t>(i + stride)),
                                 in.src.At(static_cast<std::size_t>(i + stride + 1))};
            // Each fraction is forced odd, from 1 to 65535, because 0x10000 * 0x10000 would wrap
            // to 0 in the 32-bit products below.
            const U32 fx = (static_cast<U32>(u) & 0xFFFEu) + 1;
            const U32 fy = (static_cast<U32>(v) & 0xFFFEu) + 1;
            const U32 w[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                              ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
            Sample p{};
            for (int k = 0; k < 4; ++k)
            {
                // The tap's own alpha scales its weight, so a fully transparent tap adds neither
                // colour nor coverage, whatever colour it holds.
                U32 weight = (w[k] * (taps[k] >> 24)) >> 16;
                if constexpr (Blend::kTintWeights)
                    weight = (weight * in.tintAlpha) >> 8;
                p.a += weight;
                p.s[0] += ((taps[k] >> 16) & 0xFFu) * weight;
                p.s[1] += ((taps[k] >> 8) & 0xFFu) * weight;
                p.s[2] += (taps[k] & 0xFFu) * weight;
                p.sp[0] += (taps[k] & 0xFF0000u) * weight;
                p.sp[1] += (taps[k] & 0xFF00u) * weight;
                p.sp[2] += (taps[k] & 0xFFu) * weight;
            }
            *dest = static_cast<Pixel>(blend(p, *dest));
        }
    }
}

template <typename Pixel> void RotatedOfDepth(const RowSetup& in, const Color& colour)
{
    const SurfaceTarget& t = in.target;
    const U32 m[3] = {t.mask[0], t.mask[1], t.mask[2]};
    // These factors already hold the colour's alpha, so AdditiveBlend leaves the weights unscaled:
    // red 200 at alpha 128 gives 100.
    if (in.blit.additive)
    {
        const U32 f[3] = {static_cast<U32>(colour.mRed * colour.mAlpha / 255),
                          static_cast<U32>(colour.mGreen * colour.mAlpha / 255),
                          static_cast<U32>(colour.mBlue * colour.mAlpha / 255)};
        RotatedRows<Pixel>(
            in, AdditiveBlend{
                    AddTables(t), {m[0], m[1], m[2]}, {t.bits[0], t.bits[1], t.bits[2]}, {f[0], f[1], f[2]}});
        return;
    }
    const GeneralBlend general{
        {m[0], m[1], m[2]}, {t.bits[0], t.bits[1], t.bits[2]}, {t.shift[0], t.shift[1], t.shift[2]}};
    if (!(colour == Color::White))
    {
        RotatedRows<Pixel>(in, TintedBlend{{m[0], m[1], m[2]},
                                           {t.bits[0], t.bits[1], t.bits[2]},
                                           {t.shift[0], t.shift[1], t.shift[2]},
                                           {static_cast<U32>(colour.mRed), static_cast<U32>(colour.mGreen),
                                            static_cast<U32>(colour.mBlue)}});
        return;
    }
    if constexpr (sizeof(Pixel) == 2)
    {
        // SpreadBlend has the bit positions of these two layouts built in; any other 16-bit layout
        // must go by its masks.
        if (t.rgbOrder && (t.GreenMask() == 0x07E0u || t.GreenMask() == 0x03E0u))
            RotatedRows<Pixel>(in, SpreadBlend{t.GreenMask() == 0x07E0u});
        else
            RotatedRows<Pixel>(in, general);
    }
    else
    {
        if (t.rgbOrder)
            RotatedRows<Pixel>(in, Rgb32Blend{});
        else
            RotatedRows<Pixel>(in, general);
    }
}

} // namespace

void DrawRotated(const SurfaceTarget& target, const ArgbSource& src, const RotatedBlit& blit,
                 const DoubleRect& box, const Color& colour)
{
    const RowSetup in{target, src, blit, box, static_cast<U32>(colour.mAlpha)};
    if (target.depth == 16)
        RotatedOfDepth<std::uint16_t>(in, colour);
    else if (target.depth == 32)
        RotatedOfDepth<std::uint32_t>(in, colour);
}

} // namespace Tesk
