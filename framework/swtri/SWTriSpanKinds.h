/*
 * Colours the pixels of a triangle for one destination format and flag set. SWTriSpan first
 * multiplies the draw colour into the vertex colours where both apply, then fills a stage object
 * with what stays constant over the triangle and gives it to SWTriWalk. A stage's Span works on n
 * pixels from p, with the interpolants in q and their steps per pixel in dqdx, and its Shade
 * decides for one pixel whether to skip, overwrite or blend. One flag set on ARGB memory has an
 * SSE2 loop of its own, which must match the results of Shade.
 */
#pragma once

// The span routines as one template over the destination and the five flags; each table entry
// is an instantiation, so no pixel loop tests a flag.

#include "SWTriPixel.h"
#include "SWTriTypes.h"
#include "SWTriWalk.h"

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

namespace Tesk
{

// SWTriDestArgb has no Opaque or blend functions, so code that calls them has to sit in the
// discarded branch of an if constexpr on this.
template <typename Dest> constexpr bool kSWTriIsArgb = std::is_same_v<Dest, SWTriDestArgb>;

// Untextured fill by the interpolated vertex colour: skip at alpha 8.0 or less, opaque above 240.0.
template <typename Dest> struct SWTriGouraudStage
{
    using Pixel = typename Dest::Pixel;

    // q holds alpha, red, green and blue in 16.16. The comparisons see the fraction too: alpha 8.5
    // is blended with weight 8, and exactly 240.0 still blends, while the textured stage
    // overwrites from 240 on.
    void Shade(Pixel* p, const std::uint32_t* q)
    {
        const std::uint32_t a = SWTriClampChannel(q[0]);
        const std::uint32_t r = SWTriClampChannel(q[1]);
        const std::uint32_t g = SWTriClampChannel(q[2]);
        const std::uint32_t b = SWTriClampChannel(q[3]);
        if (a > 0xF00000u)
        {
            if constexpr (kSWTriIsArgb<Dest>)
                *p = 0xFF000000u | SWTriRgbWord(r, g, b);
            else
                Dest::Opaque(p, SWTriRgbWord(r, g, b));
        }
        else if (a > 0x80000u)
        {
            const std::uint32_t alpha = a >> 16;
            if constexpr (kSWTriIsArgb<Dest>)
                // Red is weighed to 1/65536, green to 1/256 and blue whole.
                SWTriBlendArgb(p,
                               ((r * alpha) >> 24) << 16 | (((g >> 8) * alpha) >> 16) << 8 |
                                   (((b >> 16) * alpha) >> 8),
                               alpha);
            else
                Dest::BlendPoint(p, SWTriRgbWord(r, g, b), alpha);
        }
    }
    void Span(Pixel* p, int n, std::uint32_t* q, const std::uint32_t* dqdx)
    {
        SWTriEachPixel<4>(*this, p, n, q, dqdx);
    }
};

// Textured fill. With vertex colours q holds alpha, red, green, blue and then u, v; without them
// u, v come first, which kUV tracks. ka to kb carry the constant draw colour and matter only when
// kModulated is set without vertex colours.
template <typename Dest, int Flags> struct SWTriTexturedStage
{
    using Pixel = typename Dest::Pixel;
    static constexpr bool kBlended = (Flags & SWTRI_BLENDED) != 0;
    static constexpr bool kVertexColors = (Flags & SWTRI_VERTEX_COLORS) != 0;
    static constexpr bool kModulated = (Flags & SWTRI_MODULATED) != 0;
    static constexpr bool kBilinear = (Flags & SWTRI_BILINEAR) != 0;
    static constexpr bool kFactor = kVertexColors || kModulated;
    static constexpr int kUV = kVertexColors ? 4 : 0;

    const std::uint32_t* bits;
    std::uint32_t width;
    std::uint32_t count;
    std::uint32_t ka, kr, kg, kb;

    void Shade(Pixel* p, const std::uint32_t* q)
    {
        std::uint32_t rgb;
        std::uint32_t alpha;
        if constexpr (kBilinear)
        {
            const SWTriFiltered f = SWTriBilinear(bits, width, count, q[kUV], q[kUV + 1]);
            rgb = f.rgb;
            alpha = f.a;
        }
        else
        {
            const std::uint32_t t = SWTriTexel(bits, count, (q[kUV + 1] >> 16) * width + (q[kUV] >> 16));
            rgb = t & 0xFFFFFFu;
            alpha = t >> 24;
        }
        if constexpr (!kFactor && !kBlended)
        {
            if constexpr (kSWTriIsArgb<Dest>)
                *p = rgb | 0xFF000000u;
            else
                Dest::Opaque(p, rgb);
            return;
        }
        if constexpr (kBlended)
        {
            // The limit applies to the texel's own alpha, before any factor: texel alpha 9 with
            // factor 128 is still blended, at weight 4.
            if (alpha <= 8)
                return;
        }
        std::uint32_t fa = ka, fr = kr, fg = kg, fb = kb;
        if constexpr (kVertexColors)
        {
            // Interpolated colours replace the constants outright; SWTriSpan has already
            // multiplied the draw colour into them.
            fa = SWTriClampChannel(q[0]) >> 16;
            fr = SWTriClampChannel(q[1]) >> 16;
            fg = SWTriClampChannel(q[2]) >> 16;
            fb = SWTriClampChannel(q[3]) >> 16;
        }
        if constexpr (kSWTriIsArgb<Dest>)
            ArgbWrite(p, rgb, alpha, fa, fr, fg, fb);
        else
            Write(p, rgb, alpha, fa, fr, fg, fb);
    }

    // Destinations without alpha: the alpha factor a' decides between opaque write and blend.
    void Write(Pixel* p, std::uint32_t rgb, std::uint32_t alpha, std::uint32_t fa, std::uint32_t fr,
               std::uint32_t fg, std::uint32_t fb)
    {
        std::uint32_t colour = rgb;
        std::uint32_t weight = alpha;
        if constexpr (kFactor)
        {
            colour = SWTriModulate(rgb, fr, fg, fb);
            // The filtered colour is already multiplied by the texels' alpha, so the factor's
            // alpha has to go in as well before BlendPremultiplied. BlendPoint weighs the colour
            // itself.
            if constexpr (kBilinear)
                colour = SWTriScale(colour, fa);
            // Factor alpha 128 on an opaque texel gives 128 * 255 >> 8 = 127. An unblended draw
            // takes 255 for the texel alpha, so only the factor can make it translucent.
            weight = (fa * (kBlended ? alpha : 255u)) >> 8;
        }
        if (weight >= 240)
            Dest::Opaque(p, colour);
        else if constexpr (kBilinear)
            Dest::BlendPremultiplied(p, colour, weight);
        else
            Dest::BlendPoint(p, colour, weight);
    }

    // Destinations with alpha: the source alpha As decides, and the blend keeps coverage.
    void ArgbWrite(Pixel* p, std::uint32_t rgb, std::uint32_t alpha, std::uint32_t fa, std::uint32_t fr,
                   std::uint32_t fg, std::uint32_t fb)
    {
        const std::uint32_t textureAlpha = kBlended ? alpha : 255u;
        std::uint32_t colour = rgb;
        std::uint32_t sourceAlpha = textureAlpha;
        if constexpr (kFactor)
        {
            colour = SWTriModulate(rgb, fr, fg, fb);
            sourceAlpha = (fa * textureAlpha) >> 8;
        }
        if constexpr (kBilinear && kFactor)
            colour = SWTriScale(colour, fa);
        if (sourceAlpha >= 240)
        {
            *p = colour | 0xFF000000u;
            return;
        }
        // SWTriBlendArgb expects a colour already weighted by its alpha: the bilinear path has it
        // so, the point path does it here.
        const std::uint32_t weighted = kBilinear ? colour : SWTriScale(colour, sourceAlpha);
        SWTriBlendArgb(p, weighted, sourceAlpha);
    }

    void Span(Pixel* p, int n, std::uint32_t* q, const std::uint32_t* dqdx)
    {
        // The special loop leaves out factors and filtering, so it fits just this flag set. A
        // change to the limits or the blend in Shade or ArgbWrite has to be repeated there.
        if constexpr (kSWTriIsArgb<Dest> && kBlended && !kFactor && !kBilinear)
            SpanBlendedOverOpaque(p, n, q, dqdx);
        else
            SWTriEachPixel<kVertexColors ? 6 : 2>(*this, p, n, q, dqdx);
    }

    // The plain blended image draw, four pixels at a time while the destination is opaque (then
    // every quotient of the blend is a shift); other groups of four go pixel by pixel.
    void SpanBlendedOverOpaque(Pixel* p, int n, std::uint32_t* q, const std::uint32_t* dqdx)
    {
        std::uint32_t u = q[0];
        std::uint32_t v = q[1];
        const std::uint32_t du = dqdx[0];
        const std::uint32_t dv = dqdx[1];
        const std::uint32_t* const texels0 = bits;
        const std::uint32_t texWidth = width;
        const std::uint32_t texCount = count;
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i all255 = _mm_set1_epi16(255);
        const __m128i all256 = _mm_set1_epi16(256);
        for (; n >= 4; n -= 4, p += 4)
        {
            std::uint32_t t[4];
            for (int i = 0; i < 4; ++i)
            {
                t[i] = SWTriTexel(texels0, texCount, (v >> 16) * texWidth + (u >> 16));
                u += du;
                v += dv;
            }
            // Built from registers: a vector load of four fresh scalar stores would stall.
            const __m128i texels = _mm_set_epi32(static_cast<int>(t[3]), static_cast<int>(t[2]),
                                                 static_cast<int>(t[1]), static_cast<int>(t[0]));
            const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Setting the low 24 bits leaves all ones only where the top byte is 0xFF, so the mask
            // is 0xFFFF just when all four destination pixels are opaque.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(dest, _mm_set1_epi32(0x00FFFFFF)),
                                                  _mm_set1_epi32(-1))) != 0xFFFF)
            {
                // Skips at alpha 8 or less, as Shade does. The factors are passed as 0 because
                // ArgbWrite does not read them with this flag set.
                for (int i = 0; i < 4; ++i)
                    if ((t[i] >> 24) > 8)
                        ArgbWrite(p + i, t[i] & 0xFFFFFFu, t[i] >> 24, 0, 0, 0, 0);
                continue;
            }
            // Per channel: ((D * 255 >> 8) * (256 - A) >> 8) + (C * A >> 8), all within 16 bits.
            auto blend = [&](__m128i t16, __m128i d16) {
                const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t16, 0xFF), 0xFF);
                const __m128i source = _mm_srli_epi16(_mm_mullo_epi16(t16, a16), 8);
                // The 255 is the destination's alpha, kept as a factor so that the rounding
                // matches SWTriBlendArgb. D 200, C 100 and A 128 give kept 199, weighted 99 and
                // source 50, so 149 both ways.
                const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d16, all255), 8);
                const __m128i weighted = _mm_srli_epi16(_mm_mullo_epi16(kept, _mm_sub_epi16(all256, a16)), 8);
                return _mm_add_epi16(weighted, source);
            };
            const __m128i blended = _mm_or_si128(
                _mm_packus_epi16(blend(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(dest, zero)),
                                 blend(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(dest, zero))),
                alphaByte);
            // The masks repeat the limits of the one-pixel path: 240 and up overwrites, 8 and
            // below keeps dest. The blend is computed for all four pixels and the result then
            // picked per pixel without a branch.
            const __m128i alpha = _mm_srli_epi32(texels, 24);
            const __m128i opaque = _mm_cmpgt_epi32(alpha, _mm_set1_epi32(239));
            const __m128i skip = _mm_cmplt_epi32(alpha, _mm_set1_epi32(9));
            __m128i out = _mm_or_si128(_mm_and_si128(opaque, _mm_or_si128(texels, alphaByte)),
                                       _mm_andnot_si128(opaque, blended));
            out = _mm_or_si128(_mm_and_si128(skip, dest), _mm_andnot_si128(skip, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
        }
        // The up to 3 pixels left over continue from q, so the advanced coordinates have to be
        // stored back first.
        q[0] = u;
        q[1] = v;
        SWTriEachPixel<2>(*this, p, n, q, dqdx);
    }
};

// Every modulated vertex-colour member scales the vertices' colours by the draw colour first.
inline void SWTriScaleVertexColors(SWTriFixedVertex* v, const int* color)
{
    // The products need unsigned arithmetic: 0xFF0000 * 255 is 4261478400, which fits 32 bits only
    // without a sign. Channels and factors must lie within 0 to 255, or the product can wrap.
    // Channel 255 with factor 128 becomes 127.5, the fraction kept.
    for (int i = 0; i < 3; ++i)
    {
        v[i].a = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(v[i].a) * static_cast<std::uint32_t>(color[0])) >> 8);
        v[i].r = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(v[i].r) * static_cast<std::uint32_t>(color[1])) >> 8);
        v[i].g = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(v[i].g) * static_cast<std::uint32_t>(color[2])) >> 8);
        v[i].b = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(v[i].b) * static_cast<std::uint32_t>(color[3])) >> 8);
    }
}

// The caller's vertices may come back changed: modulated vertex colours are scaled in place unless
// the destination is ARGB, so they must not be used for a second triangle.
template <typename Dest, int Flags>
void SWTriSpan(SWTriFixedVertex* vertices, void* destBits, int destPitch, const SWTriTextureInfo* texture,
               const int* color)
{
    constexpr bool kTextured = (Flags & SWTRI_TEXTURED) != 0;
    constexpr bool kVertexColors = (Flags & SWTRI_VERTEX_COLORS) != 0;
    constexpr bool kModulated = (Flags & SWTRI_MODULATED) != 0;
    using Pixel = typename Dest::Pixel;

    SWTriFixedVertex copies[3];
    SWTriFixedVertex* v = vertices;
    if constexpr (kVertexColors && kModulated)
    {
        if constexpr (!Dest::kScalesInPlace)
        {
            copies[0] = vertices[0];
            copies[1] = vertices[1];
            copies[2] = vertices[2];
            v = copies;
        }
        SWTriScaleVertexColors(v, color);
    }
    if constexpr (!kTextured)
    {
        SWTriGouraudStage<Dest> stage;
        SWTriWalk<Pixel, 2, 4>(v, destBits, destPitch, stage);
    }
    else
    {
        // Filled by position, so the order must follow the stage's fields. The four zeros are
        // replaced below only for a constant draw colour.
        SWTriTexturedStage<Dest, Flags> stage{texture->bits,
                                              static_cast<std::uint32_t>(texture->width),
                                              static_cast<std::uint32_t>(texture->texelCount),
                                              0,
                                              0,
                                              0,
                                              0};
        if constexpr (kModulated && !kVertexColors)
        {
            stage.ka = static_cast<std::uint32_t>(color[0]);
            stage.kr = static_cast<std::uint32_t>(color[1]);
            stage.kg = static_cast<std::uint32_t>(color[2]);
            stage.kb = static_cast<std::uint32_t>(color[3]);
        }
        // The last template argument has to equal the count that the stage's Span gives
        // SWTriEachPixel: 6 with vertex colours, 2 without.
        SWTriWalk<Pixel, kVertexColors ? 2 : 6, kVertexColors ? 6 : 2>(v, destBits, destPitch, stage);
    }
}

} // namespace Tesk
