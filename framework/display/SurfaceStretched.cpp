/*
 * Scales part of a display-format source into a rectangle of a locked surface by picking one
 * source pixel for each destination pixel, without filtering. DrawStretched picks the pixel type
 * by depth, StretchOfDepth one of four blends by mode and by whether the colour is white, and
 * StretchRows walks the destination while stepping through the source in 16.16 fixed point. The
 * blend gets the source value and a copy of the old pixel, which is written back only if it
 * returns true. Source positions must stay below 32768 to fit the walk.
 */
#include "SurfaceStretched.h"

#include "Color.h"
#include "DoubleRect.h"
#include "Rect.h"

namespace Tesk
{

namespace
{

using U32 = std::uint32_t;

// Each blend returns false to leave the destination pixel alone.

struct NormalUntinted
{
    U32 m[3];
    bool operator()(U32 s, U32& d) const
    {
        const U32 a = s >> 24;
        if (a == 0)
            return false;
        // At alpha 255 inv is 1 and the old channels shift out below their masks, leaving s alone.
        const U32 inv = 256 - a;
        d = s + ((((d & m[0]) * inv) >> 8) & m[0]) + ((((d & m[1]) * inv) >> 8) & m[1]) +
            ((((d & m[2]) * inv) >> 8) & m[2]);
        return true;
    }
};

struct NormalTinted
{
    U32 m[3];
    U32 f[3];
    U32 alpha;
    bool operator()(U32 s, U32& d) const
    {
        // s is premultiplied by its own alpha and f by the tint's, so only the old pixel needs the
        // two combined: 200 and 128 give a = 100 and inv = 156.
        const U32 a = (s >> 24) * alpha / 255;
        if (a == 0)
            return false;
        const U32 inv = 256 - a;
        U32 out = 0;
        for (int c = 0; c < 3; ++c)
            out += (((d & m[c]) * inv + (s & m[c]) * f[c]) >> 8) & m[c];
        d = out;
        return true;
    }
};

struct AdditiveUntinted
{
    AddTables add;
    U32 m[3];
    bool operator()(U32 s, U32& d) const
    {
        if (s == 0)
            return false;
        d = add.Add(((d & m[0]) + (s & m[0])) >> add.shift[0], ((d & m[1]) + (s & m[1])) >> add.shift[1],
                    ((d & m[2]) + (s & m[2])) >> add.shift[2]);
        return true;
    }
};

struct AdditiveTinted
{
    AddTables add;
    U32 m[3];
    U32 f[3];
    bool operator()(U32 s, U32& d) const
    {
        if (s == 0)
            return false;
        U32 index[3];
        // The source is scaled at the channel's depth, where a factor of 255 turns 31 into 30;
        // white therefore needs AdditiveUntinted to keep full values.
        for (int c = 0; c < 3; ++c)
            index[c] = ((((s & m[c]) >> add.shift[c]) * f[c]) >> 8) + ((d & m[c]) >> add.shift[c]);
        d = add.Add(index[0], index[1], index[2]);
        return true;
    }
};

struct Walk
{
    const SurfaceTarget& target;
    const NativeSource& src;
    const DoubleRect& srcOut;
    const Rect& destOut;
    bool mirror;
};

// The blend and the source are copied in: held apart from the pixels written, which a 32-bit
// target might otherwise alias, their values stay in registers along a row.
template <typename Pixel, typename Blend> void StretchRows(const Walk& in, const Blend blend)
{
    const NativeSource src = in.src;
    const int vStart = static_cast<int>(static_cast<long double>(in.srcOut.mY) * 65536);
    // The steps are truncated, so the last sample stays inside srcOut. Ten columns over 20 pixels
    // give a step of 32768, and from a whole start each column is read twice.
    const int stepX =
        static_cast<int>(static_cast<long double>(in.srcOut.mWidth) * 65536 / in.destOut.mWidth);
    const int stepY =
        static_cast<int>(static_cast<long double>(in.srcOut.mHeight) * 65536 / in.destOut.mHeight);
    const int uStart = static_cast<int>(static_cast<long double>(in.srcOut.mX) * 65536);
    const int step = in.mirror ? -1 : 1;
    // Mirroring turns only the direction of writing; the source is read left to right either way.
    const int firstX = in.mirror ? in.destOut.mX + in.destOut.mWidth - 1 : in.destOut.mX;
    const int width = in.destOut.mWidth;
    int v = vStart;
    for (int row = 0; row < in.destOut.mHeight; ++row, v += stepY)
    {
        Pixel* dest = PixelRow<Pixel>(in.target, in.destOut.mY + row) + firstX;
        // Rows count from the source's first pixel, so srcOut must hold positions within the whole
        // source, none negative.
        const std::size_t base = static_cast<std::size_t>(v >> 16) * static_cast<std::size_t>(src.stride);
        int u = uStart;
        for (int i = 0; i < width; ++i, u += stepX, dest += step)
        {
            U32 d = *dest;
            if (blend(src.At(base + static_cast<std::size_t>(u >> 16)), d))
                *dest = static_cast<Pixel>(d);
        }
    }
}

template <typename Pixel> void StretchOfDepth(const Walk& in, const Color& colour, bool additive)
{
    const SurfaceTarget& t = in.target;
    const U32 m[3] = {t.mask[0], t.mask[1], t.mask[2]};
    const U32 f[3] = {static_cast<U32>(colour.mRed * colour.mAlpha / 255),
                      static_cast<U32>(colour.mGreen * colour.mAlpha / 255),
                      static_cast<U32>(colour.mBlue * colour.mAlpha / 255)};
    const bool white = colour == Color::White;
    if (additive && white)
        StretchRows<Pixel>(in, AdditiveUntinted{AddTables(t), {m[0], m[1], m[2]}});
    else if (additive)
        StretchRows<Pixel>(in, AdditiveTinted{AddTables(t), {m[0], m[1], m[2]}, {f[0], f[1], f[2]}});
    else if (white)
        StretchRows<Pixel>(in, NormalUntinted{{m[0], m[1], m[2]}});
    else
        StretchRows<Pixel>(
            in, NormalTinted{{m[0], m[1], m[2]}, {f[0], f[1], f[2]}, static_cast<U32>(colour.mAlpha)});
}

} // namespace

void DrawStretched(const SurfaceTarget& target, const NativeSource& src, const DoubleRect& srcOut,
                   const Rect& destOut, const Color& colour, bool additive, bool mirror)
{
    // An empty rectangle must stop here, before StretchRows divides by its width and height.
    if (destOut.mWidth <= 0 || destOut.mHeight <= 0)
        return;
    const Walk in{target, src, srcOut, destOut, mirror};
    if (target.depth == 16)
        StretchOfDepth<std::uint16_t>(in, colour, additive);
    else if (target.depth == 32)
        StretchOfDepth<std::uint32_t>(in, colour, additive);
}

} // namespace Tesk
