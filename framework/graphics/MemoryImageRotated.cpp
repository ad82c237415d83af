/*
 * Draws an image turned about a centre point, at fractional positions, mixing four source pixels
 * for each destination pixel. BlitF is the same path with no angle. BlitRotated cuts the source
 * rectangle to the image, asks GetRotatedBlitBounds for the box to fill, then maps each
 * destination row back into the source as 16.16 positions. LimitColumns trims the row until its
 * samples are inside the source, and this has to happen before RotatedRow runs, which has no
 * bounds checks of its own. RotatedRowDispatch picks the RotatedRow instance for the mode and
 * pixel source.
 */
#include "ChannelClamp.h"
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "TransformedBlitSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

// 16.16 positions of the source must fit an int.
constexpr int kMaxRotatedSource = 32767;

// The two fetch types share one operator[], so the same row code reads either plain pixels or
// palette indices.
struct ArgbFetch
{
    const std::uint32_t* base;
    std::uint32_t operator[](std::ptrdiff_t i) const { return base[i]; }
};

struct PaletteFetch
{
    const std::uint8_t* base;
    const std::uint32_t* table;
    std::uint32_t operator[](std::ptrdiff_t i) const { return table[base[i]]; }
};

enum class RotatedMode
{
    Normal,
    NormalTinted,
    Additive,
    AdditiveTinted,
};

struct RotatedTint
{
    std::uint32_t alpha;   // colour alpha (normal tinted)
    std::uint32_t r, g, b; // colour channel + 1 (normal tinted) or c * c_a / 255 (additive tinted)
};

// One row of the rotated blit: count destination pixels from dst, source positions (u, v) in
// 16.16 stepping by (du, dv); every 2 x 2 footprint lies inside the source rectangle.
template <class Fetch, RotatedMode mode>
void RotatedRow(const Fetch& src, std::ptrdiff_t stride, std::uint32_t* dst, int count, int u, int v, int du,
                int dv, const RotatedTint& tint)
{
    for (int j = 0; j < count; ++j, u += du, v += dv)
    {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16);
        const std::uint32_t p00 = src[i], p10 = src[i + 1], p01 = src[i + stride], p11 = src[i + stride + 1];
        // Clearing the low bit and adding 1 keeps fu between 1 and 65535. The same then holds for
        // gu, so gu * gv and the other products fit in 32 bits.
        const std::uint32_t fu = (static_cast<std::uint32_t>(u) & 0xFFFE) + 1;
        const std::uint32_t fv = (static_cast<std::uint32_t>(v) & 0xFFFE) + 1;
        const std::uint32_t gu = 0x10000 - fu, gv = 0x10000 - fv;
        // Each weight is the pixel's share of the footprint times its alpha. Exactly on an opaque
        // pixel, a00 is (65534 * 255) >> 16 = 254 and the other three are 0.
        std::uint32_t a00 = ((((gu * gv) >> 16)) * (p00 >> 24)) >> 16;
        std::uint32_t a10 = ((((fu * gv) >> 16)) * (p10 >> 24)) >> 16;
        std::uint32_t a01 = ((((gu * fv) >> 16)) * (p01 >> 24)) >> 16;
        std::uint32_t a11 = ((((fu * fv) >> 16)) * (p11 >> 24)) >> 16;
        if constexpr (mode == RotatedMode::NormalTinted)
        {
            a00 = (a00 * tint.alpha) >> 8;
            a10 = (a10 * tint.alpha) >> 8;
            a01 = (a01 * tint.alpha) >> 8;
            a11 = (a11 * tint.alpha) >> 8;
        }
        const std::uint32_t total = a00 + a10 + a01 + a11;
        if (total == 0)
            continue;
        // Red and blue share one multiply: the blue sum stays below 1 << 16.
        const std::uint32_t rb =
            (p00 & 0xFF00FF) * a00 + (p10 & 0xFF00FF) * a10 + (p01 & 0xFF00FF) * a01 + (p11 & 0xFF00FF) * a11;
        const std::uint32_t gs =
            (p00 & 0xFF00) * a00 + (p10 & 0xFF00) * a10 + (p01 & 0xFF00) * a01 + (p11 & 0xFF00) * a11;
        std::uint32_t r = rb >> 24;
        std::uint32_t g = (gs >> 16) & 0xFF;
        std::uint32_t b = (rb >> 8) & 0xFF;
        const std::uint32_t d = dst[j];
        if constexpr (mode == RotatedMode::Additive || mode == RotatedMode::AdditiveTinted)
        {
            if constexpr (mode == RotatedMode::AdditiveTinted)
            {
                r = (r * tint.r) >> 8;
                g = (g * tint.g) >> 8;
                b = (b * tint.b) >> 8;
            }
            // The weighted channels already carry the source alpha, so they are added as they are,
            // and the destination keeps its own alpha.
            dst[j] = (d & 0xFF000000) | SaturateChannel(((d >> 16) & 0xFF) + r) << 16 |
                     SaturateChannel(((d >> 8) & 0xFF) + g) << 8 | SaturateChannel((d & 0xFF) + b);
        }
        else
        {
            if constexpr (mode == RotatedMode::NormalTinted)
            {
                r = (r * tint.r) >> 8;
                g = (g * tint.g) >> 8;
                b = (b * tint.b) >> 8;
            }
            // Truncation keeps four opaque weights below 255, for instance 4 * 63 = 252 halfway
            // between pixels, so a total above 250 is written as opaque.
            if (total > 250)
            {
                dst[j] = 0xFF000000 | r << 16 | g << 8 | b;
                continue;
            }
            const std::uint32_t da = d >> 24;
            const std::uint32_t t = 256 - total;
            // k is the resulting alpha plus 1, and dividing by it takes the alpha out of the
            // colour again. Over an empty destination with total 128, k is 128, the stored alpha
            // is 127, and a weighted red of 64 becomes 64 * 256 / 128 = 128. k is at least total,
            // which is not 0 here, so the division is defined.
            const std::uint32_t k = 256 - (((256 - da) * t) >> 8);
            const std::uint32_t dr = ((((d >> 16) & 0xFF) * da) >> 8) * t;
            const std::uint32_t dg = ((((d >> 8) & 0xFF) * da) >> 8) * t;
            const std::uint32_t db = (((d & 0xFF) * da) >> 8) * t;
            dst[j] = (k - 1) << 24 | ((dr + (r << 8)) / k) << 16 | ((dg + (g << 8)) / k) << 8 |
                     ((db + (b << 8)) / k);
        }
    }
}

// Narrows [first, last] so that the 2 x 2 footprint at u + j * du stays inside 0 .. size - 1;
// false when the whole row falls outside.
bool LimitColumns(std::int64_t u, int du, int size, std::int64_t& first, std::int64_t& last)
{
    const std::int64_t end = static_cast<std::int64_t>(size) << 16;
    if (du > 0)
    {
        if ((u >> 16) >= size - 1)
            return false;
        // With u at -1.5 pixels and a step of one pixel, first becomes 0x28000 / 0x10000 = 2,
        // which lands on 0.5. For size 4 and u = 0, last is 2, whose footprint reads pixels 2 and
        // 3. The margins hold because a step is at most 0x10000 either way, as the cosine and sine
        // in BlitRotated give.
        first = std::max(first, (0x10000 - u) / du);
        last = std::min(last, (end - u - 0x17FFF) / du);
    }
    else if (du < 0)
    {
        if ((u >> 16) < 0)
            return false;
        first = std::max(first, (end - u - 0x27FFF) / du);
        last = std::min(last, (0x7FFF - u) / du);
    }
    else if (u < 0 || u >= end - 0x10000)
    {
        return false;
    }
    return true;
}

template <class Fetch>
void RotatedRowDispatch(RotatedMode mode, const Fetch& src, std::ptrdiff_t stride, std::uint32_t* dst,
                        int count, int u, int v, int du, int dv, const RotatedTint& tint)
{
    switch (mode)
    {
    case RotatedMode::Normal:
        RotatedRow<Fetch, RotatedMode::Normal>(src, stride, dst, count, u, v, du, dv, tint);
        break;
    case RotatedMode::NormalTinted:
        RotatedRow<Fetch, RotatedMode::NormalTinted>(src, stride, dst, count, u, v, du, dv, tint);
        break;
    case RotatedMode::Additive:
        RotatedRow<Fetch, RotatedMode::Additive>(src, stride, dst, count, u, v, du, dv, tint);
        break;
    case RotatedMode::AdditiveTinted:
        RotatedRow<Fetch, RotatedMode::AdditiveTinted>(src, stride, dst, count, u, v, du, dv, tint);
        break;
    }
}

} // namespace

// Turns the four corners about the centre, adds the position and cuts the surrounding box to the
// clip. A 10 x 4 rectangle given a quarter turn about (0, 0) covers x from 0 to 4 and y from -10
// to 0. bounds is written only on success.
bool MemoryImage::GetRotatedBlitBounds(float* x, float* y, const Rect* srcRect, const Rect* clip,
                                       double angle, DoubleRect* bounds, float centreX, float centreY)
{
    const float cs = static_cast<float>(std::cos(angle));
    const float sn = static_cast<float>(std::sin(angle));
    const float w = static_cast<float>(srcRect->mWidth), h = static_cast<float>(srcRect->mHeight);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 1e7f, minY = 1e7f, maxX = -1e7f, maxY = -1e7f;
    for (const auto& c : corners)
    {
        const float qx = c[0] - centreX, qy = c[1] - centreY;
        const float px = centreX + qx * cs + qy * sn + *x;
        const float py = centreY + qy * cs - qx * sn + *y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const DoubleRect box(minX, minY, maxX - minX, maxY - minY);
    const DoubleRect result = box.Intersection(DoubleRect(clip->mX, clip->mY, clip->mWidth, clip->mHeight));
    // Written with a negation so that a NaN size is refused as well.
    if (!(result.mWidth > 0) || !(result.mHeight > 0))
        return false;
    *bounds = result;
    return true;
}

// With angle 0 the step is one source pixel along the row and none down, so only the fractional
// part of the position causes mixing.
void MemoryImage::BlitF(Image* src, float x, float y, const Rect* srcRect, const Rect* clip,
                        const Color* color, int drawMode)
{
    src->mDrawn = true;
    BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BlitRotated(Image* src, float x, float y, const Rect* srcRect, const Rect* clip,
                              const Color* color, int drawMode, double angle, float centreX, float centreY)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    // A NaN or infinite value would make the integer conversions below undefined.
    if (source == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) ||
        !std::isfinite(centreX) || !std::isfinite(centreY))
        return;
    TransformedBlitSource pixels(source);
    // Only the part of the source rectangle inside the image is sampled; the position and
    // centre move with its corner so that every pixel stays where it was.
    const Rect sr = pixels.Clip(*srcRect);
    if (sr.mWidth <= 0 || sr.mHeight <= 0 || sr.mWidth > kMaxRotatedSource ||
        sr.mHeight > kMaxRotatedSource || !pixels.Valid())
        return;
    // For a source rectangle starting at -5, x grows by 5 and centreX drops by 5, so x + centreX,
    // the point turned about, does not move.
    const float shiftX = static_cast<float>(sr.mX - srcRect->mX),
                shiftY = static_cast<float>(sr.mY - srcRect->mY);
    x += shiftX;
    y += shiftY;
    centreX -= shiftX;
    centreY -= shiftY;

    const Rect area = clip->Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect bounds;
    if (!GetRotatedBlitBounds(&x, &y, &sr, &area, angle, &bounds, centreX, centreY))
        return;

    const Color& c = *color;
    const bool tinted = c != Color::White;
    const std::uint32_t cr = std::clamp(c.mRed, 0, 255), cg = std::clamp(c.mGreen, 0, 255);
    const std::uint32_t cb = std::clamp(c.mBlue, 0, 255), ca = std::clamp(c.mAlpha, 0, 255);
    RotatedMode mode;
    RotatedTint tint{};
    if (drawMode == 0)
    {
        mode = tinted ? RotatedMode::NormalTinted : RotatedMode::Normal;
        // A channel is raised by 1 so that 255 multiplies by 256 and the shift by 8 gives the
        // value back unchanged; alpha goes in as it is.
        tint = {ca, cr + 1, cg + 1, cb + 1};
    }
    else
    {
        mode = tinted ? RotatedMode::AdditiveTinted : RotatedMode::Additive;
        tint = {0, cr * ca / 255, cg * ca / 255, cb * ca / 255};
    }

    std::uint32_t* bits = GetBits();
    const double cs = std::cos(angle), sn = std::sin(angle);
    const int du = static_cast<int>(cs * 65536), dv = static_cast<int>(sn * 65536);
    const int x0 = static_cast<int>(bounds.mX);
    const int y0 = static_cast<int>(bounds.mY);
    const std::int64_t lastColumn = static_cast<std::int64_t>(bounds.mWidth - 1);
    const std::ptrdiff_t stride = pixels.width;
    const std::ptrdiff_t origin = sr.mY * stride + sr.mX;

    // bounds lies inside the image, so truncating mY rounds down, and k below mHeight keeps row
    // above the clip's bottom edge even when both are fractional.
    for (int k = 0; k < bounds.mHeight; ++k)
    {
        const int row = y0 + k;
        const float qx = x0 - centreX - x;
        const float qy = row - centreY - y;
        // The inverse of the turn in GetRotatedBlitBounds, taken at column x0. The 64-bit type is
        // needed because a position far outside the source may not fit an int until the start has
        // been moved to the first column LimitColumns allows.
        const std::int64_t u = static_cast<std::int64_t>(65536 * (qx * cs - qy * sn + centreX));
        const std::int64_t v = static_cast<std::int64_t>(65536 * (qy * cs + qx * sn + centreY));
        std::int64_t first = 0, last = lastColumn;
        if (!LimitColumns(u, du, sr.mWidth, first, last) || !LimitColumns(v, dv, sr.mHeight, first, last) ||
            first > last)
            continue;
        const int count = static_cast<int>(last - first + 1);
        const int u0 = static_cast<int>(u + first * du), v0 = static_cast<int>(v + first * dv);
        std::uint32_t* dst = bits + static_cast<std::ptrdiff_t>(row) * mWidth + x0 + first;
        if (pixels.bits != nullptr)
            RotatedRowDispatch(mode, ArgbFetch{pixels.bits + origin}, stride, dst, count, u0, v0, du, dv,
                               tint);
        else
            RotatedRowDispatch(mode, PaletteFetch{pixels.indices + origin, pixels.table}, stride, dst, count,
                               u0, v0, du, dv, tint);
    }
    NotifyBitsChanged();
}

} // namespace Tesk
