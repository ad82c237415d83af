/*
 * Draws rectangles of pixels onto 16- and 32-bit surfaces by alpha blending, plain or keyed
 * copying, or adding, with optional tint and mirroring for the blends that walk runs. Native
 * sources hold the target's own pixel layout with alpha in the top byte and premultiplied
 * channels; the direct blit takes ARGB pixels and converts them as it blends. A run is judged by
 * its first pixel alone, so the run table must agree with the pixels. Pixel type, reader and blend
 * are chosen once per call, before the first row. Rectangles are not clipped here: they must
 * already lie inside both source and target.
 */
#include "SurfaceBlits.h"

#include "AlphaTables.h"
#include "Color.h"
#include "Rect.h"
#include "SurfaceTintKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Tesk
{

namespace
{

using U32 = std::uint32_t;

// Per-channel factor of a tint: channel x alpha / 255.
struct TintFactors
{
    // Red, green and blue, each 0 to 255 and already scaled by the tint's alpha: red 200 at alpha
    // 128 gives 200 * 128 / 255 = 100.
    U32 f[3];
    U32 alpha;

    explicit TintFactors(const Color& c)
        : f{static_cast<U32>(c.mRed * c.mAlpha / 255), static_cast<U32>(c.mGreen * c.mAlpha / 255),
            static_cast<U32>(c.mBlue * c.mAlpha / 255)},
          alpha(static_cast<U32>(c.mAlpha))
    {
    }
    // Compares the scaled factors, not the colour's channels, so rounding can make an uneven
    // colour grey: 10, 11, 12 at alpha 20 all become 0.
    bool Grey() const { return f[0] == f[1] && f[1] == f[2]; }
};

// Blends of the alpha-run walk. Opaque() serves opaque runs when OpaqueWrites() allows them to
// skip reading the destination, Mix() every other drawn pixel.

struct Untinted565Or555
{
    // Mask of the pixel once Spread() has parted its channels, leaving gaps wide enough for one
    // multiplication by up to 32 to serve all three.
    U32 spread;
    bool OpaqueWrites() const { return true; }
    U32 Opaque(U32 n, U32) const { return n & 0xFFFFu; }
    U32 Mix(U32 n, U32 d) const
    {
        // The old pixel's weight is cut to 0..32. Alpha 128 gives 128 >> 3 = 16, or half; alpha
        // 255 gives 1 >> 3 = 0, so nothing of the old pixel remains. The source is added unscaled
        // because it is premultiplied.
        const U32 inv = 256 - (n >> 24);
        return Fold(((Spread(d, spread) * (inv >> 3)) >> 5) & spread) + (n & 0xFFFFu);
    }
};

// For 16-bit layouts without a spread mask: each channel is scaled in its own place and masked
// again, which removes the fraction that slid into the channel below.
struct Untinted16
{
    U32 m[3];
    bool OpaqueWrites() const { return true; }
    U32 Opaque(U32 n, U32) const { return n & 0xFFFFu; }
    U32 Mix(U32 n, U32 d) const
    {
        const U32 inv = 256 - (n >> 24);
        return (((d & m[0]) * inv >> 8) & m[0]) + (((d & m[1]) * inv >> 8) & m[1]) +
               (((d & m[2]) * inv >> 8) & m[2]) + (n & 0xFFFFu);
    }
};

// Red and blue share one multiplication, as the 8 bits between them take the product. The masks
// are symmetrical, so the order of red and blue doesn't matter.
struct Untinted32
{
    bool OpaqueWrites() const { return true; }
    U32 Opaque(U32 n, U32) const { return n; }
    U32 Mix(U32 n, U32 d) const
    {
        // Runs from 1 to 256, not 0 to 255, so that the shift by 8 is exact at both ends: alpha 0
        // keeps the old pixel whole, and alpha 255 leaves 255 * 1 >> 8 = 0 of it.
        const U32 inv = 256 - (n >> 24);
        // No channel carries into the next as long as the source channel is at most its alpha: at
        // alpha 128 the most is (255 * 128 >> 8) + 128 = 255. The source's alpha lands in the top
        // byte, and the old top byte is dropped.
        return (((d & 0xFF00u) * inv >> 8) & 0xFF00u) + (((d & 0xFF00FFu) * inv >> 8) & 0xFF00FFu) + n;
    }
};

// Shared by the tinted blends. The tint's alpha acts twice: inside the colour factors, and here on
// how much of the old pixel stays.
struct TintBase
{
    U32 alpha;
    // With a translucent tint opaque runs are blended too.
    bool OpaqueWrites() const { return alpha == 255; }
    // The pixel's alpha is scaled by the tint's before it is inverted: 128 under a tint alpha of
    // 128 gives 128 * 128 / 255 = 64, so 192 parts in 256 of the old pixel stay.
    U32 Inv(U32 n) const { return 256 - ((n >> 24) * alpha / 255); }
};

struct GreyTint16 : TintBase
{
    // The grey factor cut to five bits, 0..31, to match the shift by 5; a factor of 128 becomes
    // 16, or half.
    U32 k;
    U32 spread;
    U32 Opaque(U32 n, U32) const { return Fold(((Spread(n, spread) * k) >> 5) & spread); }
    U32 Mix(U32 n, U32 d) const
    {
        // Both products are summed before the one shift, so their fractions add up instead of
        // being cut off separately.
        return Fold(((Spread(n, spread) * k + Spread(d, spread) * (Inv(n) >> 3)) >> 5) & spread);
    }
};

struct GreyTint32 : TintBase
{
    // The grey factor at full precision, 0..255, matching the shift by 8.
    U32 k;
    U32 Opaque(U32 n, U32) const
    {
        return (((n & 0xFF00FFu) * k >> 8) & 0xFF00FFu) + (((n & 0xFF00u) * k >> 8) & 0xFF00u);
    }
    U32 Mix(U32 n, U32 d) const
    {
        const U32 inv = Inv(n);
        // The sum must fit 16 bits per channel, which premultiplied values ensure. A channel of
        // 128 at alpha 128, with k and the tint's alpha both 128, over 255 gives 128 * 128 + 255 *
        // 192 = 65344, which shifts down to 255.
        return ((((d & 0xFF00FFu) * inv + (n & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) +
               ((((d & 0xFF00u) * inv + (n & 0xFF00u) * k) >> 8) & 0xFF00u);
    }
};

// Handles uneven tints at either depth, and grey ones on 16-bit layouts without a spread mask. The
// masks must stay within the low 24 bits: 0xFF0000 times 256 just fits in 32 bits, while a higher
// mask would overflow.
struct Tinted : TintBase
{
    U32 m[3];
    U32 f[3];
    U32 Opaque(U32 n, U32) const
    {
        return (((n & m[0]) * f[0] >> 8) & m[0]) + (((n & m[1]) * f[1] >> 8) & m[1]) +
               (((n & m[2]) * f[2] >> 8) & m[2]);
    }
    U32 Mix(U32 n, U32 d) const
    {
        const U32 inv = Inv(n);
        U32 out = 0;
        for (int c = 0; c < 3; ++c)
            out += (((d & m[c]) * inv + (n & m[c]) * f[c]) >> 8) & m[c];
        return out;
    }
};

// Walks each row of the rectangle in runs; `step` is +1, or -1 when mirrored.
template <typename Pixel, typename Visit>
void WalkRuns(const SurfaceTarget& t, const NativeSource& src, int x, int y, const Rect& r, bool mirror,
              Visit visit)
{
    // The source is read left to right in both directions; only the target pointer turns round,
    // starting at the rectangle's right edge when mirrored.
    const int step = mirror ? -1 : 1;
    for (int row = 0; row < r.mHeight; ++row)
    {
        Pixel* dest = PixelRow<Pixel>(t, y + row) + (mirror ? x + r.mWidth - 1 : x);
        const std::size_t base = static_cast<std::size_t>(r.mY + row) * static_cast<std::size_t>(src.stride) +
                                 static_cast<std::size_t>(r.mX);
        int i = 0;
        while (i < r.mWidth)
        {
            // A zero entry counts as 1 so the walk always advances, and a run reaching past the
            // rectangle is cut: at i = 7 of width 10, a run of 5 becomes 3. The walk may start in
            // the middle of a run, so an entry there must not count beyond that run's end.
            const int run =
                std::min<int>(std::max<int>(src.runs[base + static_cast<std::size_t>(i)], 1), r.mWidth - i);
            visit(dest + static_cast<std::ptrdiff_t>(i) * step, step, base + static_cast<std::size_t>(i),
                  run);
            i += run;
        }
    }
}

// Readers of the native values: one per pixel, or palette entries through the indices.
struct PlainRead
{
    const U32* native;
    U32 operator()(std::size_t i) const { return native[i]; }
};

// Here the native values are a palette: each pixel's index selects one, while the run table still
// has an entry per pixel.
struct IndexedRead
{
    const U32* native;
    const std::uint8_t* indices;
    U32 operator()(std::size_t i) const { return native[indices[i]]; }
};

// The untinted 32-bit blend of whole groups of four pixels: each channel of the old pixel times
// 256 - alpha, shifted down, plus the premultiplied source. Returns how many were drawn.
int MixUntinted32(U32* dest, const U32* native, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full = _mm_set1_epi32(256);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native + k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + k));
        __m128i inv = _mm_sub_epi32(full, _mm_srli_epi32(n, 24));
        inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i low =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv)), 8);
        const __m128i high =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv)), 8);
        const __m128i kept = _mm_and_si128(_mm_packus_epi16(low, high), keep);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + k), _mm_add_epi32(kept, n));
    }
    return k;
}

template <typename Pixel, typename Read, typename Blend>
void AlphaRuns(const SurfaceTarget& t, const NativeSource& src, const Read& read, int x, int y, const Rect& r,
               bool mirror, const Blend& blend)
{
    // Opaque runs of 32-bit native values are the surface's pixels already.
    constexpr bool kCopies = std::is_same_v<Blend, Untinted32> && std::is_same_v<Read, PlainRead>;
    constexpr bool kGreys32 =
        std::is_same_v<Blend, GreyTint32> && std::is_same_v<Read, PlainRead> && sizeof(Pixel) == 4;
    const bool opaqueWrites = blend.OpaqueWrites();
    WalkRuns<Pixel>(t, src, x, y, r, mirror, [&](Pixel* dest, int step, std::size_t at, int run) {
        // The first pixel's alpha settles the whole run: at 0 it is skipped without touching the
        // target.
        const U32 alpha = read(at) >> 24;
        if (alpha == 0)
            return;
        if constexpr (kGreys32)
        {
            if (step == 1)
            {
                const bool opaque = alpha == 255 && opaqueWrites;
                const int done =
                    SurfaceTintKernels::GreyTint32(dest, read.native + at, run, blend.k, blend.alpha, opaque);
                for (int k = done; k < run; ++k)
                    dest[k] = opaque ? blend.Opaque(read.native[at + static_cast<std::size_t>(k)], 0)
                                     : blend.Mix(read.native[at + static_cast<std::size_t>(k)], dest[k]);
                return;
            }
        }
        // With a translucent tint opaque runs fall through to Mix(), since some of the old pixel
        // must show through them.
        if (alpha == 255 && opaqueWrites)
        {
            if constexpr (kCopies)
            {
                if (step == 1)
                {
                    std::memcpy(dest, read.native + at, static_cast<std::size_t>(run) * sizeof(Pixel));
                    return;
                }
            }
            for (int k = 0; k < run; ++k, dest += step)
                *dest = static_cast<Pixel>(blend.Opaque(read(at + static_cast<std::size_t>(k)), 0));
            return;
        }
        int k = 0;
        if constexpr (kCopies)
        {
            if (step == 1)
                k = MixUntinted32(dest, read.native + at, run);
        }
        for (dest += static_cast<std::ptrdiff_t>(k) * step; k < run; ++k, dest += step)
            *dest = static_cast<Pixel>(blend.Mix(read(at + static_cast<std::size_t>(k)), *dest));
    });
}

// Asks for the rows after `row` of the target (for writing) and, with `source`, of the source, to
// their last bytes (a row seldom starts on a line), while one is drawn.
void AskForNextRows(const SurfaceTarget& t, const NativeSource& src, int x, int y, const Rect& r, int row,
                    bool source)
{
    // The last row has no successor, and an empty row would make the last-byte requests below
    // point before its start.
    if (row + 1 >= r.mHeight || r.mWidth <= 0)
        return;
    const char* to = reinterpret_cast<const char*>(PixelRow<U32>(t, y + row + 1) + x);
    const char* from = reinterpret_cast<const char*>(
        src.native + static_cast<std::size_t>(r.mY + row + 1) * static_cast<std::size_t>(src.stride) +
        static_cast<std::size_t>(r.mX));
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(r.mWidth) * 4;
    for (std::ptrdiff_t at = 0; at < size; at += 64)
    {
        __builtin_prefetch(to + at, 1);
        if (source)
            __builtin_prefetch(from + at, 0);
    }
    // Steps of 64 from the row's start can miss its last line. A row of 80 bytes starting 56 bytes
    // into a line is asked for at bytes 56 and 120, yet ends at 135, on a third line.
    __builtin_prefetch(to + size - 1, 1);
    if (source)
        __builtin_prefetch(from + size - 1, 0);
}

// Calls row(dest, native) for each row of the rectangle on a 32-bit target.
template <typename Row>
void EachRow32(const SurfaceTarget& t, const NativeSource& src, int x, int y, const Rect& r, Row row)
{
    for (int i = 0; i < r.mHeight; ++i)
    {
        AskForNextRows(t, src, x, y, r, i, false);
        row(PixelRow<U32>(t, y + i) + x,
            src.native + static_cast<std::size_t>(r.mY + i) * static_cast<std::size_t>(src.stride) +
                static_cast<std::size_t>(r.mX));
    }
}

// Walks the rectangle's runs on a 32-bit target row by row, left to right, and calls
// draw(dest, native, count, kind) for each stretch of runs that follow one another with one kind
// of first pixel (kindOf of its native value), but for kind 0, which is left as it is.
template <typename KindOf, typename Draw>
void EachStretch32(const SurfaceTarget& t, const NativeSource& src, int x, int y, const Rect& r,
                   KindOf kindOf, Draw draw)
{
    for (int row = 0; row < r.mHeight; ++row)
    {
        // The walk reads each run's first pixel before drawing it: the source's next row too.
        AskForNextRows(t, src, x, y, r, row, true);
        U32* dest = PixelRow<U32>(t, y + row) + x;
        const std::size_t base = static_cast<std::size_t>(r.mY + row) * static_cast<std::size_t>(src.stride) +
                                 static_cast<std::size_t>(r.mX);
        const U32* native = src.native + base;
        // Starting with kind 0 means that nothing is drawn until a visible run opens a stretch.
        // For runs of 3, 2, 1 and 4 pixels with kinds 0, 1, 1 and 2, draw is called with 3 pixels
        // at 3, then 4 pixels at 6.
        int start = 0;
        int kind = 0;
        int i = 0;
        while (i < r.mWidth)
        {
            const int next = kindOf(native[i]);
            if (next != kind)
            {
                if (kind != 0)
                    draw(dest + start, native + start, i - start, kind);
                start = i;
                kind = next;
            }
            i += std::min<int>(std::max<int>(src.runs[base + static_cast<std::size_t>(i)], 1), r.mWidth - i);
        }
        // The loop draws a stretch only when the kind changes, so the one that reaches the row's
        // end is still pending here.
        if (kind != 0)
            draw(dest + start, native + start, r.mWidth - start, kind);
    }
}

// A native pixel's kind is its alpha's class, the one the source's runs are of.
int AlphaKind(U32 n)
{
    return AlphaTables::AlphaClass(n >> 24);
}

template <typename Pixel, typename Read>
void AdditiveRuns(const SurfaceTarget& t, const NativeSource& src, const Read& read, int x, int y,
                  const Rect& r, bool mirror, const Color& colour)
{
    const AddTables add(t);
    const U32* m = t.mask;
    const int* s = t.shift;
    const TintFactors tint(colour);
    // Tests the colour bits, not alpha: a pixel without colour adds nothing. The answer for the
    // first pixel skips the whole run, so a run must not start colourless and turn coloured.
    const auto skip = [&](std::size_t at) { return (read(at) & 0xFFFFFFu) == 0; };
    // 8-8-8 channels saturate at 255, as a byte add does.
    const bool bytes = sizeof(Pixel) == 4 && t.bits[0] == 8 && t.bits[1] == 8 && t.bits[2] == 8 &&
                       std::is_same_v<Read, PlainRead> && !mirror;
    if (colour == Color::White)
    {
        if constexpr (sizeof(Pixel) == 4 && std::is_same_v<Read, PlainRead>)
        {
            // Adding byte by byte needs no knowledge of which channel is which, so any order of
            // 8-8-8 masks will do here.
            if (bytes)
            {
                // Whole rows: the kernel leaves the pixels without colour as they are.
                EachRow32(t, src, x, y, r, [&](U32* dest, const U32* native) {
                    SurfaceTintKernels::AddBytesRow32(dest, native, r.mWidth);
                });
                return;
            }
        }
        WalkRuns<Pixel>(t, src, x, y, r, mirror, [&](Pixel* dest, int step, std::size_t at, int run) {
            if (skip(at))
                return;
            for (int k = 0; k < run; ++k, dest += step)
            {
                const U32 n = read(at + static_cast<std::size_t>(k));
                // The sums go to Add() unclamped: 8-bit channels of 200 and 100 arrive as 300, so
                // it has to take up to twice a channel's maximum.
                const U32 d = *dest;
                *dest = static_cast<Pixel>(add.Add(((d & m[0]) + (n & m[0])) >> s[0],
                                                   ((d & m[1]) + (n & m[1])) >> s[1],
                                                   ((d & m[2]) + (n & m[2])) >> s[2]));
            }
        });
        return;
    }
    WalkRuns<Pixel>(t, src, x, y, r, mirror, [&](Pixel* dest, int step, std::size_t at, int run) {
        if (skip(at))
            return;
        if constexpr (sizeof(Pixel) == 4 && std::is_same_v<Read, PlainRead>)
        {
            // Unlike the white case, this needs the exact order, because the factors in tint.f are
            // red, green and blue and each must meet its own byte.
            if (bytes && m[0] == 0xFF0000u && m[1] == 0xFF00u && m[2] == 0xFFu)
            {
                SurfaceTintKernels::AddTint32(dest, read.native + at, run, tint.f);
                return;
            }
        }
        for (int k = 0; k < run; ++k, dest += step)
        {
            // The source channel is scaled before the addition, and the old one is left whole: 200
            // at factor 128 adds 200 * 128 >> 8 = 100. The tint's alpha only weakens what is
            // added, as it is already part of the factor.
            const U32 n = read(at + static_cast<std::size_t>(k));
            const U32 d = *dest;
            *dest =
                static_cast<Pixel>(add.Add((((n & m[0]) >> s[0]) * tint.f[0] >> 8) + ((d & m[0]) >> s[0]),
                                           (((n & m[1]) >> s[1]) * tint.f[1] >> 8) + ((d & m[1]) >> s[1]),
                                           (((n & m[2]) >> s[2]) * tint.f[2] >> 8) + ((d & m[2]) >> s[2])));
        }
    });
}

// The blits onto 32-bit targets that draw stretches of runs through the row kernels.
enum class AlphaRows
{
    // No row kernel fits; the blit goes run by run through AlphaRuns().
    None,
    Untinted,
    Grey,
    Tinted,
};

AlphaRows RowsFor(const SurfaceTarget& t, bool indexed, const Color& colour, bool mirror)
{
    // The kernels take a forward pointer and a count and read native values side by side, which
    // rules out mirroring and palette indices.
    if (t.depth != 32 || indexed || mirror)
        return AlphaRows::None;
    if (colour == Color::White)
        return AlphaRows::Untinted;
    // Asked before the mask order is looked at, since one factor for all three channels works in
    // any order. White is taken out earlier because its factors are equal too.
    if (TintFactors(colour).Grey())
        return AlphaRows::Grey;
    // The tinted kernel works channel by channel in the 8-8-8 order.
    const bool ordered = t.mask[0] == 0xFF0000u && t.mask[1] == 0xFF00u && t.mask[2] == 0xFFu;
    return ordered ? AlphaRows::Tinted : AlphaRows::None;
}

template <typename Pixel, typename Read>
void AlphaRunsOfDepth(const SurfaceTarget& t, const NativeSource& src, const Read& read, int x, int y,
                      const Rect& r, const Color& colour, bool mirror)
{
    constexpr bool k16 = sizeof(Pixel) == 2;
    // Zero stands for a layout whose channels can't be spread, and leads to the blends that go
    // mask by mask.
    const U32 spread = k16 ? SpreadMaskOf(t.GreenMask()) : 0;
    if (colour == Color::White)
    {
        if constexpr (k16)
        {
            if (spread != 0)
                AlphaRuns<Pixel>(t, src, read, x, y, r, mirror, Untinted565Or555{spread});
            else
                AlphaRuns<Pixel>(t, src, read, x, y, r, mirror,
                                 Untinted16{{t.mask[0], t.mask[1], t.mask[2]}});
        }
        else
        {
            AlphaRuns<Pixel>(t, src, read, x, y, r, mirror, Untinted32{});
        }
        return;
    }
    const TintFactors tint(colour);
    // The factor drops to five bits only here, for the spread blend; the 32-bit grey and the
    // general tint keep all eight.
    if (tint.Grey() && k16 && spread != 0)
        AlphaRuns<Pixel>(t, src, read, x, y, r, mirror, GreyTint16{{tint.alpha}, tint.f[0] >> 3, spread});
    else if (tint.Grey() && !k16)
        AlphaRuns<Pixel>(t, src, read, x, y, r, mirror, GreyTint32{{tint.alpha}, tint.f[0]});
    else
        AlphaRuns<Pixel>(
            t, src, read, x, y, r, mirror,
            Tinted{{tint.alpha}, {t.mask[0], t.mask[1], t.mask[2]}, {tint.f[0], tint.f[1], tint.f[2]}});
}

// The direct blends of a source pixel s = 0xAARRGGBB over d.
struct Direct565
{
    U32 operator()(U32 s, U32 d) const
    {
        const U32 dd = Spread(d, 0x07E0F81Fu);
        // Brings the source straight into the spread layout: the top six bits of green move up 11
        // places to bits 21..26, blue's top five go to bits 0..4 and red's to 11..15.
        const U32 ss = ((s & 0xFC00u) * 0x800u) + ((s >> 3) & 0x1Fu) + ((s >> 8) & 0xF800u);
        // The difference may wrap below zero. The shift leaves 27 bits, as far as the mask
        // reaches, so adding dd wraps it back. Alpha is cut to 0..31: below 8 the old pixel stays,
        // and at 255 a blue of 31 over 0 gives 31 * 31 >> 5 = 30.
        return Fold(((((ss - dd) * (s >> 27)) >> 5) + dd) & 0x07E0F81Fu);
    }
};

struct Direct555
{
    U32 operator()(U32 s, U32 d) const
    {
        const U32 dd = Spread(d, 0x03E07C1Fu);
        // As for 565, but green keeps five bits, moved up 10 places to bits 21..25, and red goes
        // to bits 10..14.
        const U32 ss = ((s >> 3) & 0x1Fu) + ((s >> 9) & 0x7C00u) + ((s & 0xF800u) * 0x400u);
        return Fold(((((ss - dd) * (s >> 27)) >> 5) + dd) & 0x03E07C1Fu);
    }
};

struct Direct32Rgb
{
    U32 operator()(U32 s, U32 d) const
    {
        const U32 a = s >> 24;
        // Negative differences wrap and are set right by the addition, as the 24 bits left after
        // the shift cover the mask. Alpha isn't stretched to 256, so 255 at alpha 255 over 0 gives
        // 255 * 255 >> 8 = 254. The result's top byte is zero.
        const U32 rb = (((((s & 0xFF00FFu) - (d & 0xFF00FFu)) * a) >> 8) + (d & 0xFF00FFu)) & 0xFF00FFu;
        const U32 g = (((((s & 0xFF00u) - (d & 0xFF00u)) * a) >> 8) + (d & 0xFF00u)) & 0xFF00u;
        return rb | g;
    }
};

// Through the surface's masks; 16-bit surfaces scale the channel by its mask before the shift,
// 32-bit ones after it.
template <bool kWide> struct DirectGeneral
{
    U32 m[3];
    U32 operator()(U32 s, U32 d) const
    {
        const U32 a = s >> 24;
        const U32 v[3] = {(s >> 16) & 0xFFu, (s >> 8) & 0xFFu, s & 0xFFu};
        U32 out = 0;
        for (int c = 0; c < 3; ++c)
        {
            // The order of the steps keeps the product within 32 bits. 255 * 255 times a 16-bit
            // mask still fits, but times 0xFF0000 it would overflow, so wide masks shift first, at
            // the cost of the fraction.
            const U32 source = kWide ? ((v[c] * a) >> 8) * m[c] : (v[c] * a * m[c]) >> 8;
            // Half the mask is added for rounding; for an 8-bit channel that is about half a step.
            // The final mask drops whatever falls below the channel.
            out += (((d & m[c]) * (256 - a) + source + (m[c] >> 1)) >> 8) & m[c];
        }
        return out;
    }
};

template <typename Pixel, typename Blend>
void DirectRows(const SurfaceTarget& t, const ArgbSource& src, int x, int y, const Rect& r, Blend blend)
{
    for (int row = 0; row < r.mHeight; ++row)
    {
        Pixel* dest = PixelRow<Pixel>(t, y + row) + x;
        const std::size_t base = static_cast<std::size_t>(r.mY + row) * static_cast<std::size_t>(src.stride) +
                                 static_cast<std::size_t>(r.mX);
        // There is no run table here, so each pixel is read, blended and written back, even where
        // its alpha is 0.
        for (int i = 0; i < r.mWidth; ++i)
            dest[i] = static_cast<Pixel>(blend(src.At(base + static_cast<std::size_t>(i)), dest[i]));
    }
}

// A 32-bit row of plain native values: copied whole or, keyed, each pixel chosen between the
// source and the target in a pass the compiler takes in vector steps.
void CopyRow32(U32* dest, const U32* native, int width, bool keyed)
{
    if (!keyed)
    {
        std::memmove(dest, native, static_cast<std::size_t>(width) * sizeof(U32));
        return;
    }
    // A pixel left out by the key is written back with its own value, so the whole row of the
    // target is written either way.
    for (int i = 0; i < width; ++i)
        dest[i] = (native[i] >> 24) != 0 ? native[i] : dest[i];
}

// Calls draw(pixel type, reader) for the surface's depth and the source's kind.
template <typename Draw> void ForDepthAndReader(const SurfaceTarget& t, const NativeSource& src, Draw draw)
{
    // The pixel argument passed to draw only carries its type. Depths other than 16 and 32 call
    // nothing, so such a blit leaves the target as it is.
    const PlainRead plain{src.native};
    const IndexedRead indexed{src.native, src.indices};
    if (t.depth == 16 && src.indices != nullptr)
        draw(std::uint16_t{}, indexed);
    else if (t.depth == 16)
        draw(std::uint16_t{}, plain);
    else if (t.depth == 32 && src.indices != nullptr)
        draw(std::uint32_t{}, indexed);
    else if (t.depth == 32)
        draw(std::uint32_t{}, plain);
}

} // namespace

void BlitAlphaRuns(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& srcRect,
                   const Color& colour, bool mirror)
{
    const TintFactors tint(colour);
    switch (RowsFor(target, src.indices != nullptr, colour, mirror))
    {
    case AlphaRows::Untinted:
        // Solid stretches are the surface's pixels already: copied whole.
        EachStretch32(target, src, x, y, srcRect, AlphaKind,
                      [](U32* dest, const U32* native, int n, int kind) {
                          // Kind 1 is copied without a look at the target or at later pixels, so
                          // that alpha class must hold nothing but opaque pixels.
                          if (kind == 1)
                              std::memcpy(dest, native, static_cast<std::size_t>(n) * sizeof(U32));
                          else
                              SurfaceTintKernels::UntintedRow32(dest, native, n);
                      });
        return;
    case AlphaRows::Grey:
        // The kind is ignored: solid stretches need the tint as well, so they go through the same
        // kernel as translucent ones.
        EachStretch32(target, src, x, y, srcRect, AlphaKind, [&](U32* dest, const U32* native, int n, int) {
            SurfaceTintKernels::GreyTintRow32(dest, native, n, tint.f[0], tint.alpha);
        });
        return;
    case AlphaRows::Tinted:
        EachStretch32(target, src, x, y, srcRect, AlphaKind, [&](U32* dest, const U32* native, int n, int) {
            SurfaceTintKernels::TintRow32(dest, native, n, tint.f, tint.alpha);
        });
        return;
    case AlphaRows::None:
        break;
    }
    ForDepthAndReader(target, src, [&](auto pixel, const auto& read) {
        AlphaRunsOfDepth<decltype(pixel)>(target, src, read, x, y, srcRect, colour, mirror);
    });
}

void BlitNativeCopy(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& r,
                    bool keyed)
{
    const auto copy = [&](auto* dest, std::size_t base) {
        using Pixel = std::remove_reference_t<decltype(*dest)>;
        for (int i = 0; i < r.mWidth; ++i)
        {
            const U32 n = src.At(base + static_cast<std::size_t>(i));
            // Unkeyed copies write transparent pixels too. On a 16-bit target the cast drops the
            // alpha: 0xFF00F800 is stored as 0xF800.
            if (!keyed || (n >> 24) != 0)
                dest[i] = static_cast<Pixel>(n);
        }
    };
    // Drawable() is asked before a row is touched, because below it a depth other than 16 is taken
    // as 32.
    for (int row = 0; row < r.mHeight && target.Drawable(); ++row)
    {
        const std::size_t base = static_cast<std::size_t>(r.mY + row) * static_cast<std::size_t>(src.stride) +
                                 static_cast<std::size_t>(r.mX);
        if (target.depth == 16)
            copy(PixelRow<std::uint16_t>(target, y + row) + x, base);
        else if (src.indices == nullptr)
            CopyRow32(PixelRow<U32>(target, y + row) + x, src.native + base, r.mWidth, keyed);
        else
            copy(PixelRow<std::uint32_t>(target, y + row) + x, base);
    }
}

void BlitDirect(const SurfaceTarget& target, const ArgbSource& src, int x, int y, const Rect& r)
{
    const U32 green = target.GreenMask();
    const U32 masks[3] = {target.mask[0], target.mask[1], target.mask[2]};
    if (target.depth == 16)
    {
        // The packed blends have their channel positions built in, so both the channel order and
        // the green mask must match; other 16-bit layouts go through the masks.
        if (target.rgbOrder && green == 0x07E0u)
            DirectRows<std::uint16_t>(target, src, x, y, r, Direct565{});
        else if (target.rgbOrder && green == 0x03E0u)
            DirectRows<std::uint16_t>(target, src, x, y, r, Direct555{});
        else
            DirectRows<std::uint16_t>(target, src, x, y, r,
                                      DirectGeneral<false>{{masks[0], masks[1], masks[2]}});
    }
    else if (target.depth == 32)
    {
        if (target.rgbOrder)
            DirectRows<std::uint32_t>(target, src, x, y, r, Direct32Rgb{});
        else
            DirectRows<std::uint32_t>(target, src, x, y, r,
                                      DirectGeneral<true>{{masks[0], masks[1], masks[2]}});
    }
}

void BlitAdditiveRuns(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& srcRect,
                      const Color& colour, bool mirror)
{
    // Kernel or table is chosen further down, in AdditiveRuns(), since that depends on the channel
    // widths as well as on depth, reader and mirroring.
    ForDepthAndReader(target, src, [&](auto pixel, const auto& read) {
        AdditiveRuns<decltype(pixel)>(target, src, read, x, y, srcRect, mirror, colour);
    });
}

} // namespace Tesk
