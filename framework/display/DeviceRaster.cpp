/*
 * Draws triangles, lines, unscaled quads and fills in software into 565, 555 or 32-bit targets.
 * The public draws settle format and blend once, through WithPixels or PickTriangle, and run a
 * template made for that pair, so the pixel loops carry no such switch. Triangles are clipped,
 * turned to fixed point and split into a fan, and SWTriWalk takes each one with a Stage that
 * shades its spans. Quads go row by row through QuadRows, which picks the cheapest source the
 * texture offers. The Plain entries pass a flag that keeps everything to the one-pixel arithmetic.
 */
#include "DeviceRaster.h"

#include "DeviceAddRows.h"
#include "DeviceBlitRow.h"
#include "DeviceFillRow.h"
#include "DeviceLanesSse2.h"
#include "DeviceLineWalk.h"
#include "DeviceMagnifiedSpan.h"
#include "DevicePixel.h"
#include "DevicePremultipliedRow.h"
#include "DevicePremultipliedSpan.h"
#include "DeviceTexturedSpan.h"
#include "SWTriClip.h"
#include "SWTriPixel.h"
#include "SWTriWalk.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace Tesk
{

namespace
{

using namespace DevicePixel;

// The walk's stage. Interpolants: a, r, g, b (each << 16) when Gouraud, then u, v when Textured.
template <typename Dest, bool Textured, bool Bilinear, bool Gouraud, DeviceBlend Blend> struct Stage
{
    using Pixel = typename Dest::Pixel;
    static constexpr int kCount = (Gouraud ? 4 : 0) + (Textured ? 2 : 0);
    // Where u sits in the interpolants: a flat textured stage has two, with u at 0, and a textured
    // Gouraud one has six, with u at 4 after the four channels.
    static constexpr int kUV = Gouraud ? 4 : 0;
    // Blended textured spans into 32-bit targets run eight pixels at a time where the processor can.
    static constexpr bool kWide = std::is_same_v<Dest, Dest888> && Textured &&
                                  (Blend == DeviceBlend::Alpha || Blend == DeviceBlend::AlphaAdd);

    DeviceTexels texels;
    std::uint32_t color;
    bool modulateAlpha;
    DeviceSpanSetup wide;
    // The triangle's span form for the SIMD level, null for the one-pixel walk; and its form for
    // magnified spans, when its steps take one.
    DeviceSpanFunc span = nullptr;
    // Stays null unless Steps finds a form, and Steps looks for one only where span is set.
    DeviceSpanFunc magnified = nullptr;

    void Shade(Pixel* p, const std::uint32_t* q)
    {
        std::uint32_t c = color;
        // The four channels are or-ed into one word, so each has to fit its eight bits after the
        // shift; a value past 255 would spill into the channel above it.
        if constexpr (Gouraud)
            c = (SWTriClampChannel(q[0]) >> 16) << 24 | (SWTriClampChannel(q[1]) >> 16) << 16 |
                (SWTriClampChannel(q[2]) >> 16) << 8 | (SWTriClampChannel(q[3]) >> 16);
        if constexpr (Textured)
        {
            const std::uint32_t texel = Bilinear ? SampleBilinear(texels, q[kUV], q[kUV + 1])
                                                 : SamplePoint(texels, q[kUV], q[kUV + 1]);
            FinishTexel<Dest, Blend>(p, texel, c, modulateAlpha);
        }
        else
            Finish<Dest, Blend>(p, c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    // The steps are the same for every span of the triangle: what depends on them alone is decided once.
    void Steps(const std::uint32_t* dqdx)
    {
        // Span reads the choice made here, so the steps have to be given before the triangle's
        // first span; without them the span goes to the general form. The one-pixel walk has no
        // span form and so gets no magnified one either.
        if constexpr (kWide)
            magnified = span != nullptr ? DeviceMagnifiedSpanForm(wide, dqdx) : nullptr;
    }
    void Span(Pixel* p, int n, std::uint32_t* q, const std::uint32_t* dqdx)
    {
        if constexpr (kWide)
        {
            // The magnified form may decline: unless it reports all n pixels, the general form is
            // given the whole span again from p.
            if (magnified != nullptr && magnified(wide, p, n, q, dqdx) == n)
                return;
            if (span != nullptr)
            {
                span(wide, p, n, q, dqdx);
                return;
            }
        }
        SWTriEachPixel<kCount>(*this, p, n, q, dqdx);
    }
};

// What one triangle of a fan needs. The colour is that of the original triangle's first corner and
// is what a flat stage draws with; a Gouraud stage takes its colour from the interpolants instead.
struct Job
{
    SWTriFixedVertex* vertices;
    const DeviceDraw* draw;
    std::uint32_t color;
    bool plain; // one pixel a step
};

using TriangleFunc = void (*)(const Job& job);

// Sets up the stage for one triangle and hands it to the walk. An untextured draw gets empty
// DeviceTexels, which its stage does not read.
template <typename Dest, bool Textured, bool Bilinear, bool Gouraud, DeviceBlend Blend>
void WalkTriangle(const Job& job)
{
    using S = Stage<Dest, Textured, Bilinear, Gouraud, Blend>;
    S stage{job.draw->texels != nullptr ? *job.draw->texels : DeviceTexels{},
            job.color,
            job.draw->modulateAlpha,
            DeviceSpanSetup{},
            nullptr,
            nullptr};
    if constexpr (S::kWide)
    {
        // Premultiplied texels have one colour already worked in, so they are passed on only for a
        // flat, point-sampled triangle in exactly that colour. Any other triangle gets null here
        // and tints the plain texels as it goes.
        stage.wide = DeviceSpanSetup{
            stage.texels.bits,
            stage.texels.stride,
            stage.texels.width,
            stage.texels.height,
            job.color,
            job.draw->modulateAlpha,
            Bilinear,
            Gouraud,
            Blend == DeviceBlend::AlphaAdd,
            job.draw->pitch,
            !Bilinear && !Gouraud && job.color == stage.texels.tint ? stage.texels.premultiplied : nullptr};
        // With plain set, span stays null, and that alone keeps Steps and Span on the one-pixel
        // path.
        if (!job.plain)
            stage.span = stage.wide.premultiplied != nullptr
                             ? DevicePremultipliedSpanForm(stage.wide.addAlpha)
                             : DeviceTexturedSpanForm(stage.wide);
    }
    SWTriWalk<typename Dest::Pixel, Gouraud ? 2 : 6, S::kCount>(job.vertices, job.draw->bits, job.draw->pitch,
                                                                stage);
}

// Two pixels of (tinted) texels and two of the target, widened to 16 bits a channel: the same
// arithmetic as Finish, lane by lane.
template <DeviceBlend Blend> inline __m128i Combine(__m128i c, __m128i d)
{
    // The sums are not clamped here: a lane can reach 255 + 255 = 510, which fits its 16 bits.
    // Callers must pack with unsigned saturation, which does the work of std::min(255u, ...) in
    // Finish.
    const __m128i a = LanesSse2::AlphaLanes(c);
    if constexpr (Blend == DeviceBlend::Opaque)
        return c;
    else if constexpr (Blend == DeviceBlend::Alpha)
        return _mm_add_epi16(LanesSse2::Mul255(c, a),
                             LanesSse2::Mul255(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    else if constexpr (Blend == DeviceBlend::AlphaAdd)
        return _mm_add_epi16(LanesSse2::Mul255(c, a), d);
    else if constexpr (Blend == DeviceBlend::Add)
        return _mm_add_epi16(c, d);
    else
        return LanesSse2::Mul255(c, d);
}

// A row of a blit quad into a 32-bit target, four pixels at a time; texels in one run. The blends
// by alpha take DeviceBlitRow.
template <DeviceBlend Blend>
void Row888(std::uint32_t* p, const std::uint32_t* texels, int n, std::uint32_t color, bool modulateAlpha)
{
    // Mul255(x, 255) is x, so a white draw can skip the multiplication without changing a bit.
    const bool tinted = color != 0xFFFFFFFFu;
    const __m128i zero = _mm_setzero_si128();
    const __m128i tints = LanesSse2::TintLanes(color, modulateAlpha);
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i cLow;
        __m128i cHigh;
        LanesSse2::WidenTexels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i)), tinted, tints,
                               cLow, cHigh);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i low = Combine<Blend>(cLow, _mm_unpacklo_epi8(d, zero));
        const __m128i high = Combine<Blend>(cHigh, _mm_unpackhi_epi8(d, zero));
        // The blend has also run over the alpha lane, whose result means nothing in the target;
        // or-ing in the top byte makes it 0xFF, as Dest888::Store does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(_mm_packus_epi16(low, high), top));
    }
    // The last one to three pixels go through the one-pixel form, which gives the same bytes as
    // the lanes above.
    for (; i < n; ++i)
        FinishTexel<Dest888, Blend>(p + i, texels[i], color, modulateAlpha);
}

// Blit rows are short and a texture row or a target row apart, too far for the processor's own
// prefetch to follow: the rows this far below are fetched while a row is drawn.
constexpr int kRowsAhead = 2;

// Fetches the cache lines of n pixels from p.
inline void PrefetchLines(const std::uint32_t* p, int n)
{
    // Needs n of at least 1. The steps of 64 bytes start at the first pixel, not at a line's
    // start, so they can jump past the last line: two pixels from byte 60 of a line take one step,
    // to byte 124, while the second pixel lies at byte 64. The fetch after the loop covers that
    // line.
    const char* first = reinterpret_cast<const char*>(p);
    const char* last = reinterpret_cast<const char*>(p + n - 1);
    for (; first <= last; first += 64)
        _mm_prefetch(first, _MM_HINT_T0);
    _mm_prefetch(last, _MM_HINT_T0);
}

// The rows of an unscaled quad inside its texture into a 32-bit target, each from the source the
// draw allows: copies of opaque texels; untinted additive rows from the texture's cached additive
// amounts; rows in the colour the texels were premultiplied for from those, and only from the row's
// first texel that is not clear to its last; the others from the texels, tinted and blended.
template <DeviceBlend Blend> struct QuadRows
{
    static constexpr bool kByAlpha = Blend == DeviceBlend::Alpha || Blend == DeviceBlend::AlphaAdd;
    static constexpr bool kAdd = Blend == DeviceBlend::AlphaAdd;

    // Both references are kept, not copied, so the draw and its texels must outlive the rows;
    // AlignedQuad uses them only within its own call.
    const DeviceDraw& draw;
    const DeviceTexels& t;
    int u;
    int width;
    std::uint32_t color;
    bool copies;
    bool byAmounts;
    bool byPremultiplied;

    // Settles the source once for all rows. The draw must have texels, as DrawAlignedQuad has
    // checked. Members are initialised in the order they are declared, and byPremultiplied reads
    // byAmounts, so byAmounts must stay declared before it. Where both would do, the additive
    // amounts win.
    QuadRows(const DeviceDraw& d, int firstTexel, int pixels, std::uint32_t c)
        : draw(d), t(*d.texels), u(firstTexel), width(pixels), color(c), copies(DeviceQuadCopies(d, c)),
          byAmounts(kAdd && t.amounts != nullptr && c == 0xFFFFFFFFu),
          byPremultiplied(kByAlpha && !byAmounts && t.premultiplied != nullptr && t.tint == c)
    {
    }

    // The row's source: amounts, premultiplied texels or the texels themselves.
    const std::uint32_t* Source(std::uint32_t texelRow) const
    {
        // The three sources have different row lengths: amounts are packed at the texture's width,
        // premultiplied rows carry a border on both sides, and the texels use their own stride.
        // Each returned pointer stands at texel 0 of the row, so u indexes all of them alike.
        if (byAmounts)
            return t.amounts + texelRow * static_cast<std::uint32_t>(t.width);
        if (byPremultiplied)
            return t.premultiplied +
                   texelRow * static_cast<std::uint32_t>(DevicePremultipliedStride(t.width));
        return t.bits + texelRow * static_cast<std::uint32_t>(t.stride);
    }

    // The texels of the row that are drawn, first and end.
    std::pair<int, int> Drawn(std::uint32_t texelRow) const
    {
        if (!byPremultiplied || t.premultipliedExtents == nullptr)
            return {u, u + width};
        const std::int32_t* extent = t.premultipliedExtents + 2 * texelRow;
        // Cuts the quad's columns to the row's extent. With u = 2, width 10 and an extent of 4 to
        // 9 this gives 4 to 9. An extent of 14 to 14 gives 14 to 12, so callers must take first >=
        // end as nothing to draw.
        return {std::max(u, extent[0]), std::min(u + width, extent[1])};
    }

    // Fetches what a row reads from its source and its target, the target row's left end at p.
    void Prefetch(std::uint32_t texelRow, const std::uint32_t* p) const
    {
        const auto [first, end] = Drawn(texelRow);
        if (first >= end)
            return;
        PrefetchLines(Source(texelRow) + first, end - first);
        // Texel u lands on p, so leaving out first - u clear texels moves the target on by as many
        // pixels.
        PrefetchLines(p + (first - u), end - first);
    }

    void Draw(std::uint32_t* p, std::uint32_t texelRow) const
    {
        const std::uint32_t* texels = Source(texelRow);
        // The order of the tests matters: a copy needs no blending at all and goes first, and the
        // sources are then tried in the order in which Source picks them, so that the pointer and
        // the row function agree.
        if (copies)
            std::memcpy(p, texels + u, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        else if (byAmounts)
            DeviceAddRow(p, texels + u, width);
        else if (byPremultiplied)
        {
            const auto [first, end] = Drawn(texelRow);
            // The clear ends can be left out because an amount of 0 leaves its pixel as it is.
            if (first < end)
                DevicePremultipliedRow(texels + first, p + (first - u), end - first, kAdd);
        }
        else if constexpr (kByAlpha)
            DeviceBlitRow(texels + u, p, width, color, draw.modulateAlpha, kAdd);
        else
            Row888<Blend>(p, texels + u, width, color, draw.modulateAlpha);
    }
};

// Draws a quad already cut to the clip, with texel (u, v) under its top left pixel; right and
// bottom are exclusive.
template <typename Dest, DeviceBlend Blend>
void AlignedQuad(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                 const DeviceDraw& draw, bool plain)
{
    const DeviceTexels& t = *draw.texels;
    // The pitch is in bytes, so rows are stepped through a byte pointer and turned into pixels
    // only within a row.
    auto* row = reinterpret_cast<unsigned char*>(draw.bits) + static_cast<std::ptrdiff_t>(top) * draw.pitch;
    // Blits stay inside their texture; a quad reaching past it takes the edge texels.
    const bool inside = u >= 0 && u + (right - left) <= t.width;
    const QuadRows<Blend> rows(draw, u, right - left, color);
    for (int y = top; y < bottom; ++y, row += draw.pitch)
    {
        // Rows are clamped for both paths, which is why inside looks at columns alone: a quad
        // reaching past the top or bottom can still use the wide rows and repeats the edge row.
        const std::uint32_t texelRow = ClampIndex(v + (y - top), t.height);
        auto* p = reinterpret_cast<typename Dest::Pixel*>(row) + left;
        if constexpr (std::is_same_v<Dest, Dest888>)
            if (inside && !plain)
            {
                // The row is clamped just as it will be when it is drawn, and no row past the
                // quad's bottom is fetched.
                if (y + kRowsAhead < bottom)
                    rows.Prefetch(ClampIndex(v + (y + kRowsAhead - top), t.height),
                                  reinterpret_cast<const std::uint32_t*>(row + kRowsAhead * draw.pitch) +
                                      left);
                rows.Draw(p, texelRow);
                continue;
            }
        const std::uint32_t* texels = t.bits + texelRow * static_cast<std::uint32_t>(t.stride);
        // Clamps each column by itself: six pixels from u = -1 over a texture four wide take
        // texels 0, 0, 1, 2, 3, 3.
        for (int x = left; x < right; ++x, ++p)
            FinishTexel<Dest, Blend>(p, texels[ClampIndex(u + (x - left), t.width)], color,
                                     draw.modulateAlpha);
    }
}

template <typename Dest, DeviceBlend Blend>
void LinePixels(const TriVertex& a, const TriVertex& b, const DeviceDraw& draw)
{
    const bool gradient = b.color != a.color;
    constexpr bool kByAlpha = Blend == DeviceBlend::Alpha || Blend == DeviceBlend::AlphaAdd;
    // One colour with alpha 0 changes nothing under the blends by alpha, so the walk can be left
    // out. A gradient may have alpha at its other end, so it goes on and Finish passes over its
    // clear pixels one by one.
    if (kByAlpha && !gradient && a.color >> 24 == 0)
        return;
    // One colour into a 32-bit target blends each pixel as the blit rows blend two.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a.color)), zero);
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The position along the line is needed only to mix two end colours, and asking for it makes
    // the walk divide at each step, so it is asked for only with a gradient.
    DeviceLineWalk walk(a, b, draw.clip, gradient);
    // Placed in batches, whose pixels are fetched before they are blended.
    DeviceLinePixel pixels[64];
    auto at = [&](const DeviceLinePixel& pixel) {
        return reinterpret_cast<typename Dest::Pixel*>(static_cast<unsigned char*>(draw.bits) +
                                                       static_cast<std::ptrdiff_t>(pixel.y) * draw.pitch) +
               pixel.x;
    };
    // The walk returns 0 only once the line is done, since it passes over clipped pixels without
    // ending a batch; an empty batch is thus the one condition that ends the loop.
    for (int n = walk.Next(pixels, 64); n > 0; n = walk.Next(pixels, 64))
    {
        // A steep line meets a new row, and so a new cache line, at every pixel.
        for (int i = 0; i < n; ++i)
            _mm_prefetch(reinterpret_cast<const char*>(at(pixels[i])), _MM_HINT_T0);
        for (int i = 0; i < n; ++i)
        {
            if constexpr (std::is_same_v<Dest, Dest888>)
                if (!gradient)
                {
                    auto* p = at(pixels[i]);
                    // The pixel fills the low four lanes and the rest are zero; packing saturates
                    // the sums and the low 32 bits are the new pixel.
                    const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(*p)), zero);
                    *p = static_cast<std::uint32_t>(
                        _mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(Combine<Blend>(one, d), zero), top)));
                    continue;
                }
            // One colour at both ends is that colour all along: each channel moves by 0 t.
            std::uint32_t c = a.color;
            if (gradient)
            {
                c = 0;
                // The walk leaves out the end point, so t is at least 0 and below 1, and each
                // channel stays between its two ends and fits its byte. The fraction is dropped:
                // from 0 to 255 at t = 0.5 gives 127.
                for (int shift = 0; shift < 32; shift += 8)
                {
                    const double from = (a.color >> shift) & 0xFF;
                    const double to = (b.color >> shift) & 0xFF;
                    c |= static_cast<std::uint32_t>(from + (to - from) * pixels[i].t) << shift;
                }
            }
            Finish<Dest, Blend>(at(pixels[i]), c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    }
}

// Numbers the target formats for the two switches that choose a Dest; any format but 0x565 and
// 0x555 is drawn as 32-bit.
int DestIndex(int format)
{
    return format == 0x565 ? 1 : (format == 0x555 ? 2 : 0);
}

template <typename Dest, DeviceBlend Blend> struct PerBlend
{
    // Indexed by the variant DrawTriangle works out: 0 and 1 untextured, 2 and 3 textured in one
    // colour, 4 and 5 textured Gouraud, the odd ones bilinear. Filtering means nothing without a
    // texture, so the first two are the same function. A change of order here has to be made there
    // too.
    static constexpr TriangleFunc kTriangles[6] = {
        &WalkTriangle<Dest, false, false, true, Blend>, &WalkTriangle<Dest, false, false, true, Blend>,
        &WalkTriangle<Dest, true, false, false, Blend>, &WalkTriangle<Dest, true, true, false, Blend>,
        &WalkTriangle<Dest, true, false, true, Blend>,  &WalkTriangle<Dest, true, true, true, Blend>};
};

template <typename Dest> TriangleFunc PickTriangle(DeviceBlend blend, int variant)
{
    switch (blend)
    {
    case DeviceBlend::Opaque:
        return PerBlend<Dest, DeviceBlend::Opaque>::kTriangles[variant];
    case DeviceBlend::Alpha:
        return PerBlend<Dest, DeviceBlend::Alpha>::kTriangles[variant];
    case DeviceBlend::AlphaAdd:
        return PerBlend<Dest, DeviceBlend::AlphaAdd>::kTriangles[variant];
    case DeviceBlend::Add:
        return PerBlend<Dest, DeviceBlend::Add>::kTriangles[variant];
    default:
        return PerBlend<Dest, DeviceBlend::Multiply>::kTriangles[variant];
    }
}

// Calls fn.template operator()<Dest, Blend>() for the draw's target and blend.
template <typename Fn> void WithPixels(const DeviceDraw& draw, Fn&& fn)
{
    // The target type is fixed first and the blend second, so fn is compiled for each of the
    // fifteen pairs and can test both with if constexpr.
    auto withBlend = [&]<typename Dest>() {
        switch (draw.blend)
        {
        case DeviceBlend::Opaque:
            fn.template operator()<Dest, DeviceBlend::Opaque>();
            break;
        case DeviceBlend::Alpha:
            fn.template operator()<Dest, DeviceBlend::Alpha>();
            break;
        case DeviceBlend::AlphaAdd:
            fn.template operator()<Dest, DeviceBlend::AlphaAdd>();
            break;
        case DeviceBlend::Add:
            fn.template operator()<Dest, DeviceBlend::Add>();
            break;
        case DeviceBlend::Multiply:
            fn.template operator()<Dest, DeviceBlend::Multiply>();
            break;
        }
    };
    switch (DestIndex(draw.format))
    {
    case 1:
        withBlend.template operator()<Dest565>();
        break;
    case 2:
        withBlend.template operator()<Dest555>();
        break;
    default:
        withBlend.template operator()<Dest888>();
        break;
    }
}

} // namespace

// Works out what each texel adds under the additive blend in white, so a row need only add bytes.
// Texel 0x80FF0000 becomes 0xFF800000: red is scaled by the alpha, which is then spent, and the
// top byte is full. A clear texel becomes 0. QuadRows reads the result with rows exactly the
// texture's width apart.
void DeviceAdditiveAmounts(const std::uint32_t* texels, int count, std::uint32_t* out)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t t = texels[i];
        const std::uint32_t a = t >> 24;
        out[i] = a == 0 ? 0
                        : 0xFF000000u | Mul255((t >> 16) & 0xFF, a) << 16 | Mul255((t >> 8) & 0xFF, a) << 8 |
                              Mul255(t & 0xFF, a);
    }
}

// Tints first and then scales the colour by the tinted alpha, which stays in the top byte for the
// blend to weigh the target with. Texel 0xFFFF0000 under 0x80FFFFFF with modulated alpha becomes
// 0x80800000. Wherever the tinted alpha is 0 the whole word is 0, and the row forms and the
// extents rely on this to know a clear texel.
void DevicePremultiply(const std::uint32_t* texels, int count, std::uint32_t color, bool modulateAlpha,
                       std::uint32_t* out)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t t = TintTexel(texels[i], color, modulateAlpha);
        const std::uint32_t a = t >> 24;
        out[i] = a << 24 | Mul255((t >> 16) & 0xFF, a) << 16 | Mul255((t >> 8) & 0xFF, a) << 8 |
                 Mul255(t & 0xFF, a);
    }
}

// Counted in texels, not bytes, with the border on all four sides; the buffer given to
// DevicePremultiplyBordered must be at least this long.
std::size_t DevicePremultipliedSize(int width, int height)
{
    return static_cast<std::size_t>(DevicePremultipliedStride(width)) *
           static_cast<std::size_t>(height + 2 * kDevicePremultipliedBorder);
}

int DevicePremultipliedStride(int width)
{
    return width + 2 * kDevicePremultipliedBorder;
}

// Premultiplies the texture into the middle of out and repeats its edge texels into the border, so
// that a read up to kBorder texels past an edge finds what clamping would give. The texture must
// be at least one texel wide and high, or there is no edge to repeat.
const std::uint32_t* DevicePremultiplyBordered(const DeviceTexels& texels, std::uint32_t color,
                                               bool modulateAlpha, std::uint32_t* out)
{
    constexpr int kBorder = kDevicePremultipliedBorder;
    const int width = texels.width;
    const auto stride = static_cast<std::size_t>(DevicePremultipliedStride(width));
    std::uint32_t* row = out + kBorder * stride;
    for (int y = 0; y < texels.height; ++y, row += stride)
    {
        DevicePremultiply(texels.bits + static_cast<std::ptrdiff_t>(y) * texels.stride, width, color,
                          modulateAlpha, row + kBorder);
        // The sides are filled before the rows above and below are copied: those copies take whole
        // rows, side borders included, and so fill the corners too.
        std::fill(row, row + kBorder, row[kBorder]);
        std::fill(row + kBorder + width, row + stride, row[kBorder + width - 1]);
    }
    const std::uint32_t* firstRow = out + kBorder * stride;
    // After the loop, row stands one past the last texture row: the last one is a stride back, and
    // the bottom border starts at row itself.
    const std::uint32_t* lastRow = row - stride;
    for (int k = 0; k < kBorder; ++k)
    {
        std::copy(firstRow, firstRow + stride, out + k * stride);
        std::copy(lastRow, lastRow + stride, row + k * stride);
    }
    return firstRow + kBorder;
}

std::uint32_t DeviceTintTexel(std::uint32_t texel, std::uint32_t color, bool modulateAlpha)
{
    return TintTexel(texel, color, modulateAlpha);
}

namespace
{

// Clips a triangle, converts its corners and draws what is left as a fan. Corners that are not
// finite are turned away before clipping, since they have no place in the comparisons or the
// fixed-point conversion.
void DrawTriangle(const TriVertex* const triangle[3], const DeviceDraw& draw, bool plain)
{
    if (!SWTriFinite(*triangle[0]) || !SWTriFinite(*triangle[1]) || !SWTriFinite(*triangle[2]) ||
        draw.clip.mWidth <= 0 || draw.clip.mHeight <= 0)
        return;
    // The right edge stays half a pixel inside the clip, as in the rasteriser's own entry: the
    // last column's centre is inside, and the walk's rounding never reaches the one beyond.
    const float left = static_cast<float>(draw.clip.mX);
    const float right = static_cast<float>(draw.clip.mX + draw.clip.mWidth) - 0.5f;
    const float top = static_cast<float>(draw.clip.mY);
    const float bottom = static_cast<float>(draw.clip.mY + draw.clip.mHeight);
    const TriVertex* polygon[SWTRI_CLIP_POOL_SIZE];
    const unsigned n = SWTriClipTriangle(triangle, polygon, left, right, top, bottom);
    if (n < 3)
        return;

    const bool textured = draw.texels != nullptr;
    const std::uint32_t color = triangle[0]->color;
    // Colours are compared at the original corners, so clipping cannot change which form is
    // chosen. An untextured triangle counts as Gouraud even in one colour, as the table has no
    // flat form for it.
    const bool gouraud = !textured || triangle[1]->color != color || triangle[2]->color != color;
    const double texWidth = textured ? draw.texels->width : 0.0;
    const double texHeight = textured ? draw.texels->height : 0.0;
    SWTriFixedVertex fixed[SWTRI_CLIP_POOL_SIZE];
    for (unsigned i = 0; i < n; ++i)
    {
        const TriVertex& in = *polygon[i];
        // Clipping computes new corners, and float arithmetic on finite but huge values can still
        // overflow, so the corners are checked again.
        if (!SWTriFinite(in))
            return;
        SWTriFixedVertex& out = fixed[i];
        // Rounding in the clipper can put a corner slightly outside the bounds; clamping brings it
        // back before the walk turns it into addresses in the target.
        out.x = SWTriToFixed(std::clamp(in.x, left, right));
        out.y = SWTriToFixed(std::clamp(in.y, top, bottom));
        // Channels are held with 16 fraction bits, which Shade shifts away again: 255 becomes
        // 0xFF0000.
        out.a = static_cast<std::int32_t>(((in.color >> 24) & 0xFF) << 16);
        out.r = static_cast<std::int32_t>(((in.color >> 16) & 0xFF) << 16);
        out.g = static_cast<std::int32_t>(((in.color >> 8) & 0xFF) << 16);
        out.b = static_cast<std::int32_t>((in.color & 0xFF) << 16);
        // Texture coordinates run from 0 to 1 across the texture and become texel positions here:
        // u = 0.5 in a texture 256 wide is texel 128.
        out.u = textured ? SWTriToFixed(static_cast<double>(in.u) * texWidth) : 0;
        out.v = textured ? SWTriToFixed(static_cast<double>(in.v) * texHeight) : 0;
    }
    const int variant = !textured ? 0 : (gouraud ? 4 : 2) + (draw.bilinear ? 1 : 0);
    TriangleFunc fn = nullptr;
    switch (DestIndex(draw.format))
    {
    case 1:
        fn = PickTriangle<Dest565>(draw.blend, variant);
        break;
    case 2:
        fn = PickTriangle<Dest555>(draw.blend, variant);
        break;
    default:
        fn = PickTriangle<Dest888>(draw.blend, variant);
        break;
    }
    // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
    for (unsigned k = 2; k < n; ++k)
    {
        // Each job gets its own copies through a pointer that allows writing, so nothing done to
        // them reaches the corners the later triangles share.
        SWTriFixedVertex fan[3] = {fixed[0], fixed[k - 1], fixed[k]};
        fn(Job{fan, &draw, color, plain});
    }
}

// Cuts the quad to the clip; an empty overlap or a draw without texels draws nothing.
void DrawAlignedQuad(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                     const DeviceDraw& draw, bool plain)
{
    const int clipRight = draw.clip.mX + draw.clip.mWidth;
    const int clipBottom = draw.clip.mY + draw.clip.mHeight;
    const int x0 = std::max(left, draw.clip.mX);
    const int y0 = std::max(top, draw.clip.mY);
    const int x1 = std::min(right, clipRight);
    const int y1 = std::min(bottom, clipBottom);
    if (x0 >= x1 || y0 >= y1 || draw.texels == nullptr)
        return;
    WithPixels(draw, [&]<typename Dest, DeviceBlend Blend>() {
        // Texels move with the cut edge: a quad with left = -5 and u = 0 under a clip starting at
        // 0 begins at texel 5.
        AlignedQuad<Dest, Blend>(x0, y0, x1, y1, u + (x0 - left), v + (y0 - top), color, draw, plain);
    });
}

void FillAlignedQuad(int left, int top, int right, int bottom, std::uint32_t color, const DeviceDraw& draw,
                     bool plain)
{
    const int x0 = std::max(left, draw.clip.mX);
    const int y0 = std::max(top, draw.clip.mY);
    const int x1 = std::min(right, draw.clip.mX + draw.clip.mWidth);
    const int y1 = std::min(bottom, draw.clip.mY + draw.clip.mHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::uint32_t a = color >> 24;
    const std::uint32_t r = (color >> 16) & 0xFF;
    const std::uint32_t g = (color >> 8) & 0xFF;
    const std::uint32_t b = color & 0xFF;
    WithPixels(draw, [&]<typename Dest, DeviceBlend Blend>() {
        auto* row = static_cast<unsigned char*>(draw.bits) + static_cast<std::ptrdiff_t>(y0) * draw.pitch;
        // A solid fill stores one value in every pixel and need not read the target; the plain
        // form still goes through Finish.
        const bool solid = !plain && std::is_same_v<Dest, Dest888> && DeviceFillIsSolid(draw, color);
        // A colour blended by alpha: nothing where the alpha is 0, otherwise the wide rows.
        constexpr bool kByAlpha = Blend == DeviceBlend::Alpha || Blend == DeviceBlend::AlphaAdd;
        if (kByAlpha && a == 0)
            return;
        // Of the fills that are not solid, only blends by alpha into a 32-bit target have wide
        // rows. The 16-bit targets and the other blends go pixel by pixel through Finish.
        const bool wide = !plain && std::is_same_v<Dest, Dest888> && kByAlpha && !solid;
        for (int y = y0; y < y1; ++y, row += draw.pitch)
        {
            auto* p = reinterpret_cast<typename Dest::Pixel*>(row) + x0;
            if (solid)
                std::fill(p, p + (x1 - x0),
                          static_cast<typename Dest::Pixel>(0xFF000000u | (color & 0xFFFFFFu)));
            else if (wide)
                DeviceFillRow(reinterpret_cast<std::uint32_t*>(p), x1 - x0, color,
                              Blend == DeviceBlend::AlphaAdd);
            else
                for (int x = x0; x < x1; ++x)
                    Finish<Dest, Blend>(p + (x - x0), a, r, g, b);
        }
    });
}

} // namespace

void DeviceDrawTriangle(const TriVertex* const triangle[3], const DeviceDraw& draw)
{
    DrawTriangle(triangle, draw, false);
}

void DeviceDrawTrianglePlain(const TriVertex* const triangle[3], const DeviceDraw& draw)
{
    DrawTriangle(triangle, draw, true);
}

bool DeviceQuadCopies(const DeviceDraw& draw, std::uint32_t color)
{
    // Opaque texels blended by alpha or drawn opaque under white are the texels.
    return draw.format == 0x888 && draw.texels != nullptr && draw.texels->opaque && color == 0xFFFFFFFFu &&
           (draw.blend == DeviceBlend::Alpha || draw.blend == DeviceBlend::Opaque);
}

// True where the target has no share in the result. An opaque draw ignores the colour's alpha, so
// any alpha will do, while the alpha blend needs 255. The additive blend does not qualify even at
// 255, because it keeps the target.
bool DeviceFillIsSolid(const DeviceDraw& draw, std::uint32_t color)
{
    return draw.format == 0x888 &&
           (draw.blend == DeviceBlend::Opaque || (draw.blend == DeviceBlend::Alpha && color >> 24 == 255));
}

void DeviceAddOver(std::uint32_t color, const std::uint8_t* source, int sourcePitch, std::uint32_t value,
                   std::uint8_t* p, int pitch, int width, int height)
{
    // The colour's share is the same in every pixel: bytes added with saturation give the blend.
    const std::uint32_t a = color >> 24;
    // Colour 0x80FF0000 gives the share 0x00800000; the share's top byte is 0.
    const std::uint32_t share =
        Mul255((color >> 16) & 0xFF, a) << 16 | Mul255((color >> 8) & 0xFF, a) << 8 | Mul255(color & 0xFF, a);
    std::uint32_t filled = 0;
    // Where there is no source every pixel starts from value, so one pixel worked out by the plain
    // form stands for the whole area.
    DeviceAddShareRowPlain(&value, &filled, 1, share);
    for (int y = 0; y < height; ++y, p += pitch)
    {
        auto* out = reinterpret_cast<std::uint32_t*>(p);
        if (source == nullptr)
        {
            std::fill(out, out + width, filled);
            continue;
        }
        // Source and target have their own pitches, both in bytes.
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(y) * sourcePitch);
        DeviceAddShareRow(in, out, width, share);
    }
}

void DeviceDrawAlignedQuad(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                           const DeviceDraw& draw)
{
    DrawAlignedQuad(left, top, right, bottom, u, v, color, draw, false);
}

void DeviceDrawAlignedQuadPlain(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                                const DeviceDraw& draw)
{
    DrawAlignedQuad(left, top, right, bottom, u, v, color, draw, true);
}

void DeviceFillAlignedQuad(int left, int top, int right, int bottom, std::uint32_t color,
                           const DeviceDraw& draw)
{
    FillAlignedQuad(left, top, right, bottom, color, draw, false);
}

void DeviceFillAlignedQuadPlain(int left, int top, int right, int bottom, std::uint32_t color,
                                const DeviceDraw& draw)
{
    FillAlignedQuad(left, top, right, bottom, color, draw, true);
}

// Clipping is left to the walk, which gives out only pixels inside draw.clip.
void DeviceDrawLine(const TriVertex& a, const TriVertex& b, const DeviceDraw& draw)
{
    WithPixels(draw, [&]<typename Dest, DeviceBlend Blend>() { LinePixels<Dest, Blend>(a, b, draw); });
}

// Stores the colour without blending, and its alpha is ignored. Neither the clip nor the target's
// size is looked at, so the caller must pass a rectangle that lies inside the target; an empty one
// draws nothing.
void DeviceFillRect(const Rect& rect, std::uint32_t color, const DeviceDraw& draw)
{
    WithPixels(draw, [&]<typename Dest, DeviceBlend>() {
        auto* row =
            static_cast<unsigned char*>(draw.bits) + static_cast<std::ptrdiff_t>(rect.mY) * draw.pitch;
        for (int y = 0; y < rect.mHeight; ++y, row += draw.pitch)
        {
            auto* p = reinterpret_cast<typename Dest::Pixel*>(row) + rect.mX;
            for (int x = 0; x < rect.mWidth; ++x)
                Dest::Store(p + x, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
        }
    });
}

} // namespace Tesk
