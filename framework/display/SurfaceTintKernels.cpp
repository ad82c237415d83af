/*
 * Draws rows of 32-bit source pixels into a 32-bit target, either by saturating addition or by an
 * alpha blend that is untinted, tinted per channel or scaled by one common factor. The row
 * functions ask for the active SIMD level on every call and hand over to an AVX-512, AVX2 or SSE2
 * form; these leave pixels with nothing to draw as they are. In the AVX2 and SSE2 forms a shared
 * group loop does the loading, skipping and storing, while a small op struct supplies the Clear
 * test and the Draw arithmetic. AddTint32 and GreyTint32 stand apart: they rewrite whole groups,
 * and GreyTint32 may leave pixels undone and returns how many it wrote.
 */
#include "SurfaceTintKernels.h"

#include "ChannelClamp.h"
#include "DeviceLanesSse2.h"
#include "SimdLevel.h"

#include "Avx512Intrinsics.h"

// Enables AVX2 for one function while the rest of the file keeps the build's baseline, so a
// function marked this way may run only once the active level has shown that the CPU supports it.
#define TESK_AVX2 __attribute__((target("avx2")))
// The bw part supplies the 512-bit forms of the 16-bit multiplies and the byte adds, packs and
// unpacks; avx512f alone covers 32- and 64-bit lanes.
#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace Tesk::SurfaceTintKernels
{

namespace
{

// Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
inline __m128i Mix(__m128i d, __m128i n, __m128i inv, __m128i f)
{
    // Target 100 with inverse 156 and source 80 with factor 256 give 15600 + 20480 = 36080, and
    // the shift leaves 140. A sum past 65535 wraps, it is not clamped.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_mullo_epi16(n, f)), 8);
}

// Mix on sixteen pixels.
TESK_AVX512 inline __m512i Mix512(__m512i d, __m512i n, __m512i inv, __m512i f)
{
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(d, inv), _mm512_mullo_epi16(n, f)), 8);
}

// The factors of red, green and blue in the 16-bit lanes of two pixels (blue lowest).
inline __m128i FactorLanes(const std::uint32_t f[3])
{
    // The arguments run from the highest lane to the lowest. The 0 in each pixel's fourth lane
    // stops the source's alpha byte from adding anything to the result.
    return _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                         static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
}

} // namespace

// Adds the source colours, scaled by f / 256, to the target. Source alpha plays no part, and every
// pixel in the row is rewritten with a top byte of 0, including those that gain no colour.
void AddTint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorLanes(f);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native + k));
        // Bytes are widened to 16 bits to hold the product: 200 * 128 = 25600, which the shift
        // turns into 100. A factor up to 256 fits, since 255 * 256 = 65280.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), factors), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), factors), 8);
        auto* out = reinterpret_cast<__m128i*>(dest + k);
        // The byte add saturates, so 200 + 100 stores 255 and does not carry into the next
        // channel.
        _mm_storeu_si128(out,
                         _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(out), _mm_packus_epi16(lo, hi)), rgb));
    }
    // Takes the last zero to three pixels one at a time, so nothing past the row is read or
    // written; a count of 7 leaves three for this loop.
    for (; k < count; ++k)
    {
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
        {
            // Channel 0 is red at bit 16, 1 is green at bit 8 and 2 is blue at bit 0, the order of
            // f.
            const int shift = 16 - 8 * c;
            const std::uint32_t sum =
                ((dest[k] >> shift) & 0xFF) + ((((native[k] >> shift) & 0xFF) * f[c]) >> 8);
            out |= SaturateChannel(sum) << shift;
        }
        dest[k] = out;
    }
}

namespace
{

// Draws the whole groups of eight that fit and returns the number of pixels written: a count of 21
// returns 16 and leaves the last five untouched. Unlike the row forms, it stores every lane of a
// group, so a pixel with alpha 0 is rewritten too and loses its top byte. With opaque set, the
// target is not read and nothing of it is kept.
TESK_AVX2 int GreyTint32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                             std::uint32_t alpha, bool opaque)
{
    // Splitting a pixel into red with blue, and green alone, leaves eight free bits above each
    // channel for its product with an 8-bit fraction.
    const __m256i rb = _mm256_set1_epi32(0xFF00FF);
    const __m256i g = _mm256_set1_epi32(0xFF00);
    const __m256i k8 = _mm256_set1_epi32(static_cast<int>(k));
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(alpha));
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i));
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        __m256i sumRb = _mm256_mullo_epi32(_mm256_and_si256(n, rb), k8);
        __m256i sumG = _mm256_mullo_epi32(_mm256_and_si256(n, g), k8);
        if (!opaque)
        {
            // floor(x / 255) = (x * 0x8081) >> 23 for every x up to 65535.
            const __m256i product = _mm256_mullo_epi32(_mm256_srli_epi32(n, 24), alpha8);
            const __m256i quotient =
                _mm256_srli_epi32(_mm256_mullo_epi32(product, _mm256_set1_epi32(0x8081)), 23);
            // Source alpha 200 under alpha 128 gives 25600, a quotient of 100 and a target factor
            // of 156. A source alpha of 0 gives 256, which keeps the target's colour whole. Solid
            // under solid gives 1 here, not the 0 that the row forms use.
            const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), quotient);
            const __m256i d = _mm256_loadu_si256(out);
            sumRb = _mm256_add_epi32(sumRb, _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
            sumG = _mm256_add_epi32(sumG, _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        }
        // The two masked halves share no bits, so the addition simply joins them, and the top byte
        // comes out as 0.
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                                  _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g)));
    }
    return i;
}

TESK_AVX512 inline __mmask16 Lanes(int left)
{
    // Five pixels left give 0x1F. The full case is tested first because a shift by 32 or more
    // would be undefined; callers pass at least 1.
    return left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
}

// Loads the (up to) sixteen native pixels from `native` on, with `left` of them in the row, and
// their alphas; returns the lanes whose alpha is not 0, which are the ones drawn.
TESK_AVX512 inline __mmask16 LoadDrawn(const std::uint32_t* native, int left, __m512i& n, __m512i& a)
{
    // Lanes past the row are not read and come back as 0. Their alpha is then 0 too, which keeps
    // them out of the returned mask and so out of the later load and store of the target.
    n = _mm512_maskz_loadu_epi32(Lanes(left), native);
    a = _mm512_srli_epi32(n, 24);
    return _mm512_test_epi32_mask(a, a);
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel (a 255) under a solid tint.
TESK_AVX512 inline __m512i Inverse512(__m512i a, std::uint32_t alpha)
{
    // floor(x / 255) = (x * 0x8081) >> 23 for every x up to 65535.
    const __m512i product = _mm512_mullo_epi32(a, _mm512_set1_epi32(static_cast<int>(alpha)));
    const __m512i quotient = _mm512_srli_epi32(_mm512_mullo_epi32(product, _mm512_set1_epi32(0x8081)), 23);
    const __m512i inv = _mm512_sub_epi32(_mm512_set1_epi32(256), quotient);
    if (alpha != 255)
        return inv;
    // Without this, solid under solid would leave a factor of 1, enough to change the rounding:
    // source 200 with factor 255 gives 51000, or 199 after the shift, but adding a target of 255
    // makes 51255, or 200.
    return _mm512_mask_mov_epi32(inv, _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(255)),
                                 _mm512_setzero_si512());
}

// Whole groups, the body of a sprite, store plainly.
TESK_AVX512 inline void StoreLanes(std::uint32_t* dest, __mmask16 lanes, __m512i v)
{
    if (lanes == 0xFFFF)
        _mm512_storeu_si512(dest, v);
    else
        _mm512_mask_storeu_epi32(dest, lanes, v);
}

// Picks pixels by colour, not by alpha: a source pixel with red, green and blue all 0 is left
// alone, while a coloured one with alpha 0 is still added. A written pixel loses its top byte; a
// skipped one keeps it.
TESK_AVX512 void AddBytesRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512i n = _mm512_and_si512(_mm512_loadu_si512(native + i), rgb);
        const __mmask16 drawn = _mm512_test_epi32_mask(n, n);
        if (drawn != 0)
            StoreLanes(dest + i, drawn,
                       _mm512_and_si512(_mm512_adds_epu8(_mm512_loadu_si512(dest + i), n), rgb));
    }
    if (i < count)
    {
        const __mmask16 left = Lanes(count - i);
        const __m512i n = _mm512_and_si512(_mm512_maskz_loadu_epi32(left, native + i), rgb);
        const __mmask16 drawn = _mm512_test_epi32_mask(n, n);
        // Lanes that are not drawn are neither read nor written, so one to fifteen leftover pixels
        // need no scalar loop. With no lane drawn, the masked store writes nothing.
        const __m512i d = _mm512_maskz_loadu_epi32(drawn, dest + i);
        _mm512_mask_storeu_epi32(dest + i, drawn, _mm512_and_si512(_mm512_adds_epu8(d, n), rgb));
    }
}

// Each drawn channel becomes (target * inverse + source * factor) >> 8. The tint's alpha acts on
// the target's share alone, so any fading of the source has to be contained in f already. Drawn
// pixels get a top byte of 0.
TESK_AVX512 void TintRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count,
                                 const std::uint32_t f[3], std::uint32_t alpha)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i factors = _mm512_broadcast_i32x4(FactorLanes(f));
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        // The factor in both 16-bit halves, then each pixel's four lanes.
        __m512i inv = Inverse512(a, alpha);
        // A factor of 156 becomes 0x009C009C; the unpacks below then double it again, so that all
        // four channels of a pixel meet the same factor.
        inv = _mm512_or_si512(inv, _mm512_slli_epi32(inv, 16));
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        // Unpacking and packing both work inside 128-bit blocks, so the pixels return to their own
        // places without a permute. Bytes and factors must be unpacked alike, low with low and
        // high with high, or pixels would take their neighbours' factors.
        const __m512i lo = Mix512(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(n, zero),
                                  _mm512_unpacklo_epi32(inv, inv), factors);
        const __m512i hi = Mix512(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(n, zero),
                                  _mm512_unpackhi_epi32(inv, inv), factors);
        StoreLanes(dest + i, live, _mm512_and_si512(_mm512_packus_epi16(lo, hi), rgb));
    }
}

// Adds the source as it is to the target's remaining share. This relies on premultiplied input,
// where no colour exceeds its alpha: with alpha 128, a target of 255 keeps 127, and 127 + 128 =
// 255 still fits the byte.
TESK_AVX512 void UntintedRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i solid = _mm512_set1_epi32(255);
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        // Solid groups, a sprite's body, need not read the target.
        if (_mm512_mask_cmpneq_epi32_mask(live, a, solid) == 0)
        {
            // Gives what the blend below would: a factor of 1 reduces every target byte to 0,
            // leaving n. Lanes outside the mask do not count in the test, so a group with clear
            // pixels can come here too.
            StoreLanes(dest + i, live, n);
            continue;
        }
        // 256 - a in both 16-bit halves, then in each pixel's four lanes; a solid pixel's 1 keeps
        // nothing of the target.
        __m512i inv = _mm512_sub_epi32(_mm512_set1_epi32(256), a);
        inv = _mm512_or_si512(inv, _mm512_slli_epi32(inv, 16));
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        const __m512i lo = _mm512_srli_epi16(
            _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi32(inv, inv)), 8);
        const __m512i hi = _mm512_srli_epi16(
            _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi32(inv, inv)), 8);
        const __m512i kept = _mm512_and_si512(_mm512_packus_epi16(lo, hi), rgb);
        // A plain 32-bit add is enough as long as no channel passes 255; a larger sum would carry
        // into the next channel. The masked target has a top byte of 0, so the source's alpha ends
        // up there, where the tinted forms store 0.
        StoreLanes(dest + i, live, _mm512_add_epi32(kept, n));
    }
}

// One factor k serves all three colours, so two 32-bit products per source pixel are enough.
// Source alpha matters only for choosing the lanes and for the target's share.
TESK_AVX512 void GreyTintRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count,
                                     std::uint32_t k, std::uint32_t alpha)
{
    const __m512i rb = _mm512_set1_epi32(0xFF00FF);
    const __m512i g = _mm512_set1_epi32(0xFF00);
    const __m512i k32 = _mm512_set1_epi32(static_cast<int>(k));
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        const __m512i inv = Inverse512(a, alpha);
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        // Blue's sum can run into red's: 200 * 256 + 255 * 156 = 90980 leaves 25444, so blue
        // becomes 99 and 1 is carried to red's unshifted sum. That changes red's byte only if its
        // low eight bits were 255. Adding in separate 16-bit lanes would lose the carry and break
        // the match between the forms.
        const __m512i sumRb = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(n, rb), k32),
                                               _mm512_mullo_epi32(_mm512_and_si512(d, rb), inv));
        const __m512i sumG = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(n, g), k32),
                                              _mm512_mullo_epi32(_mm512_and_si512(d, g), inv));
        const __m512i out = _mm512_add_epi32(_mm512_and_si512(_mm512_srli_epi32(sumRb, 8), rb),
                                             _mm512_and_si512(_mm512_srli_epi32(sumG, 8), g));
        StoreLanes(dest + i, live, out);
    }
}

// The AVX2 row forms, eight pixels a step, with the results of the AVX-512 forms bit for bit.

TESK_AVX2 inline __m256i Rgb()
{
    return _mm256_set1_epi32(0x00FFFFFF);
}

// Runs op on each group of eight pixels with one to draw; op.Clear(n) marks the lanes left as
// they are, top byte included. Whole groups read and write the target plainly (a blend keeps the
// clear lanes), the last few through masks, so nothing past the row is touched.
template <typename Op>
TESK_AVX2 inline void EachGroup(std::uint32_t* dest, const std::uint32_t* native, int count, const Op& op)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i));
        const __m256i clear = op.Clear(n);
        // Clear has to return lanes of all ones or all zeros, because this test and the blend
        // below look at single bytes of it.
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        const __m256i d = _mm256_loadu_si256(out);
        // What Draw returns for a clear lane is thrown away here, so an op need not treat such
        // lanes specially.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(op.Draw(n, d), d, clear));
    }
    if (i == count)
        return;
    // With three pixels left, 3 is greater than 0, 1 and 2 only, so the first three lanes are set.
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i n = _mm256_maskload_epi32(reinterpret_cast<const int*>(native + i), lanes);
    // Drops the lanes past the row whatever Clear says about them; those were loaded as 0 and must
    // not reach the store.
    const __m256i live = _mm256_andnot_si256(op.Clear(n), lanes);
    if (_mm256_testz_si256(live, live))
        return;
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dest + i), live);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dest + i), live, op.Draw(n, d));
}

// Lanes whose source alpha is 0.
TESK_AVX2 inline __m256i NoAlpha(__m256i n)
{
    return _mm256_cmpeq_epi32(_mm256_srli_epi32(n, 24), _mm256_setzero_si256());
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel (a 255) under a solid tint;
// the 16-bit product's quotient is exact.
TESK_AVX2 inline __m256i Inverse(__m256i a, std::uint32_t alpha)
{
    // Both inputs are at most 255, so the product is at most 65025 and fits the lower 16-bit half;
    // the upper half stays 0.
    const __m256i product = _mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int>(alpha)));
    // The high half of the multiplication already shifts by 16, and 7 more make 23: 25600 * 0x8081
    // gives 12850, then 100. This replaces the slower 32-bit multiply of the AVX-512 form with
    // equal results.
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
    const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), quotient);
    if (alpha != 255)
        return inv;
    // Clears the solid lanes to 0 and passes the others through, so the target cannot affect the
    // rounding of a solid pixel.
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)), inv);
}

// A 32-bit factor below 2^16 in both 16-bit halves, then spread over the four 16-bit lanes of the
// pixels that unpacking a group's bytes gives.
TESK_AVX2 inline void PixelLanes(__m256i factor, __m256i& lo, __m256i& hi)
{
    // The factor must leave the upper half empty, or the OR would mix two values. 256, the largest
    // one passed in, becomes 0x01000100.
    const __m256i both = _mm256_or_si256(factor, _mm256_slli_epi32(factor, 16));
    lo = _mm256_unpacklo_epi32(both, both);
    hi = _mm256_unpackhi_epi32(both, both);
}

// The op for plain addition. It judges a pixel by its colour bytes, so alpha alone does not make
// it drawn, and Draw masks n again because the loop passes it with its alpha byte.
struct AddBytes
{
    TESK_AVX2 __m256i Clear(__m256i n) const
    {
        return _mm256_cmpeq_epi32(_mm256_and_si256(n, Rgb()), _mm256_setzero_si256());
    }
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        return _mm256_and_si256(_mm256_adds_epu8(d, _mm256_and_si256(n, Rgb())), Rgb());
    }
};

// The op for a blend with a factor per channel, matching TintRow32Avx512 in its results.
struct Tint
{
    // 16-bit lanes with blue lowest and 0 in the fourth, repeated for each pair of pixels so that
    // they line up with the unpacked bytes.
    __m256i factors;
    std::uint32_t alpha;

    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        PixelLanes(Inverse(_mm256_srli_epi32(n, 24), alpha), invLo, invHi);
        const __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(n, zero), factors)),
                              8);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(n, zero), factors)),
                              8);
        // After the shift no lane exceeds 255, so the pack's saturation changes nothing. The mask
        // drops the target's scaled top byte.
        return _mm256_and_si256(_mm256_packus_epi16(lo, hi), Rgb());
    }
};

// The op for a blend without tint. It needs colours no greater than their alpha, because Draw
// joins the two shares with an add that can carry between channels.
struct Untinted
{
    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // A solid pixel's factor of 1 keeps nothing of the target.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        // The factor runs from 255 for alpha 1 down to 1 for alpha 255; alpha 0 never gets stored,
        // since Clear marks it.
        PixelLanes(_mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_srli_epi32(n, 24)), invLo, invHi);
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi), 8);
        return _mm256_add_epi32(_mm256_and_si256(_mm256_packus_epi16(lo, hi), Rgb()), n);
    }
};

// The op for a blend with one factor for the three colours. It keeps 32-bit arithmetic where Tint
// uses 16-bit lanes, because the carry from blue into red is part of the result.
struct GreyTint
{
    __m256i k;
    std::uint32_t alpha;

    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Red and blue share one 32-bit product, carries and all.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i rb = _mm256_set1_epi32(0xFF00FF);
        const __m256i g = _mm256_set1_epi32(0xFF00);
        const __m256i inv = Inverse(_mm256_srli_epi32(n, 24), alpha);
        const __m256i sumRb = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, rb), k),
                                               _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
        const __m256i sumG = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, g), k),
                                              _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g));
    }
};

// The sum of a colourless lane is the target's pixel: it keeps its top byte where the others
// drop theirs.
TESK_AVX2 inline __m256i AddGroup(__m256i amount, __m256i d)
{
    // The amount must arrive with its top byte cleared. Then a colourless lane is d + 0 under a
    // mask of all ones, and a coloured lane passes through the colour mask alone.
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(amount, _mm256_setzero_si256()), Rgb());
    return _mm256_and_si256(_mm256_adds_epu8(d, amount), keep);
}

// Has the results of AddBytesRow32Avx512, including which pixels keep their top byte, but gets
// there by rewriting colourless lanes with their own value.
TESK_AVX2 void AddBytesRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    int i = 0;
    // Sixteen pixels a step: colourless lanes store the pixels they read, and a step without colour
    // (a sprite's clear corners) touches nothing.
    for (; i + 16 <= count; i += 16)
    {
        const __m256i a0 =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i)), Rgb());
        const __m256i a1 =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i + 8)), Rgb());
        const __m256i any = _mm256_or_si256(a0, a1);
        if (_mm256_testz_si256(any, any))
            continue;
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        _mm256_storeu_si256(out, AddGroup(a0, _mm256_loadu_si256(out)));
        _mm256_storeu_si256(out + 1, AddGroup(a1, _mm256_loadu_si256(out + 1)));
    }
    // At most fifteen pixels remain: with a count of 29, sixteen are done above, then eight as a
    // whole group and five through masks.
    EachGroup(dest + i, native + i, count - i, AddBytes{});
}

TESK_AVX2 void TintRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                           const std::uint32_t f[3], std::uint32_t alpha)
{
    const __m128i factors =
        _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                      static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
    // Repeats the factors in both 128-bit halves, since the 256-bit unpacks work on each half
    // separately.
    EachGroup(dest, native, count, Tint{_mm256_broadcastsi128_si256(factors), alpha});
}

TESK_AVX2 void UntintedRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    EachGroup(dest, native, count, Untinted{});
}

TESK_AVX2 void GreyTintRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                               std::uint32_t alpha)
{
    EachGroup(dest, native, count, GreyTint{_mm256_set1_epi32(static_cast<int>(k)), alpha});
}

// The SSE2 row forms, four pixels a group, with the AVX2 rows' arithmetic lane for lane. A group
// whose pixels are all left as they are is skipped, as are the zero words that fill out the row's
// last group, which every op leaves as they are.
template <typename Op>
void EachGroupSse2(std::uint32_t* dest, const std::uint32_t* native, int count, const Op& op)
{
    LanesSse2::EachGroup(native, dest, count, [&](const std::uint32_t* native4, std::uint32_t* dest4) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native4));
        const __m128i clear = op.Clear(n);
        if (_mm_movemask_epi8(clear) == 0xFFFF)
            return;
        auto* out = reinterpret_cast<__m128i*>(dest4);
        const __m128i d = _mm_loadu_si128(out);
        // SSE2 has no blend instruction, so the target's clear lanes and the drawn lanes are
        // masked apart and ORed. As in the AVX2 loop, Draw's output for clear lanes is dropped.
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, op.Draw(n, d))));
    });
}

inline __m128i Rgb4()
{
    return _mm_set1_epi32(0x00FFFFFF);
}

// Lanes whose source alpha is 0.
inline __m128i NoAlpha4(__m128i n)
{
    return _mm_cmpeq_epi32(_mm_srli_epi32(n, 24), _mm_setzero_si128());
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel under a solid tint.
inline __m128i Inverse4(__m128i a, std::uint32_t alpha)
{
    // Works in 16 bits because SSE2 has no 32-bit low multiply; the product of two values up to
    // 255 still fits.
    const __m128i product = _mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(alpha)));
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(256), quotient);
    if (alpha != 255)
        return inv;
    return _mm_andnot_si128(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)), inv);
}

// The low 32 bits of each lane's product.
inline __m128i MulLo32(__m128i a, __m128i b)
{
    // This multiply reads lanes 0 and 2 only and gives 64-bit products. Shifting both inputs right
    // by 32 brings lanes 1 and 3 into reach for the second one.
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    // The shuffles move the low words of each pair of products to the front, and the unpack
    // interleaves them back into the order 0, 1, 2, 3.
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

struct AddBytes4
{
    __m128i Clear(__m128i n) const { return _mm_cmpeq_epi32(_mm_and_si128(n, Rgb4()), _mm_setzero_si128()); }
    __m128i Draw(__m128i n, __m128i d) const
    {
        return _mm_and_si128(_mm_adds_epu8(d, _mm_and_si128(n, Rgb4())), Rgb4());
    }
};

// Has the arithmetic of Tint on four pixels. Its factors cover two pixels, which is what one
// unpacked half holds.
struct Tint4
{
    __m128i factors;
    std::uint32_t alpha;
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i inv = Inverse4(_mm_srli_epi32(n, 24), alpha);
        const __m128i both = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i lo = Mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(n, zero),
                               _mm_unpacklo_epi32(both, both), factors);
        const __m128i hi = Mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(n, zero),
                               _mm_unpackhi_epi32(both, both), factors);
        return _mm_and_si128(_mm_packus_epi16(lo, hi), Rgb4());
    }
};

// Stores the source's alpha in the top byte, as Untinted does, and depends on the same
// premultiplied input.
struct Untinted4
{
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    // A solid pixel's factor of 1 keeps nothing of the target.
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(n, 24));
        const __m128i both = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i lo =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(both, both)), 8);
        const __m128i hi =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(both, both)), 8);
        return _mm_add_epi32(_mm_and_si128(_mm_packus_epi16(lo, hi), Rgb4()), n);
    }
};

struct GreyTint4
{
    __m128i k;
    std::uint32_t alpha;
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    // Red and blue share one 32-bit product, carries and all.
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i rb = _mm_set1_epi32(0xFF00FF);
        const __m128i g = _mm_set1_epi32(0xFF00);
        const __m128i inv = Inverse4(_mm_srli_epi32(n, 24), alpha);
        // Needs full 32-bit products, hence MulLo32: red's product reaches bit 31, and blue's
        // overflow has to move into it as in the wider forms.
        const __m128i sumRb =
            _mm_add_epi32(MulLo32(_mm_and_si128(n, rb), k), MulLo32(_mm_and_si128(d, rb), inv));
        const __m128i sumG =
            _mm_add_epi32(MulLo32(_mm_and_si128(n, g), k), MulLo32(_mm_and_si128(d, g), inv));
        return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(sumRb, 8), rb),
                             _mm_and_si128(_mm_srli_epi32(sumG, 8), g));
    }
};

// Kept out of line: the dispatchers, called once a row, then save no registers on the wider paths.
[[gnu::noinline]] void AddBytesRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    // Sixteen pixels a step, as the AVX2 row takes them: a step without colour touches nothing.
    for (; i + 16 <= count; i += 16)
    {
        __m128i amount[4];
        __m128i any = zero;
        for (int k = 0; k < 4; ++k)
        {
            amount[k] =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(native + i + 4 * k)), Rgb4());
            // Gathers the colour of all sixteen pixels, so that one test can skip the step before
            // the target is read.
            any = _mm_or_si128(any, amount[k]);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            // A colourless lane's sum is the target's pixel, top byte kept.
            auto* out = reinterpret_cast<__m128i*>(dest + i + 4 * k);
            const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(amount[k], zero), Rgb4());
            _mm_storeu_si128(out, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(out), amount[k]), keep));
        }
    }
    // Takes the remaining zero to fifteen pixels; AddBytes4 leaves colourless lanes with their top
    // byte, just as the loop above does.
    EachGroupSse2(dest + i, native + i, count - i, AddBytes4{});
}

[[gnu::noinline]] void UntintedRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    EachGroupSse2(dest, native, count, Untinted4{});
}

[[gnu::noinline]] void GreyTintRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                         std::uint32_t k, std::uint32_t alpha)
{
    EachGroupSse2(dest, native, count, GreyTint4{_mm_set1_epi32(static_cast<int>(k)), alpha});
}

[[gnu::noinline]] void TintRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                     const std::uint32_t f[3], std::uint32_t alpha)
{
    EachGroupSse2(dest, native, count, Tint4{FactorLanes(f), alpha});
}

} // namespace

// Names the form that AddBytesRow32 will run. There is no SSE4 form, so that level is reported as
// SSE2 and other levels pass through unchanged.
Platform::SimdLevel AddBytesRow32FormLevel()
{
    const Platform::SimdLevel level = Platform::ActiveSimdLevel();
    return level == Platform::SimdLevel::Sse4 ? Platform::SimdLevel::Sse2 : level;
}

void AddBytesRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    switch (AddBytesRow32FormLevel())
    {
    case Platform::SimdLevel::Avx512:
        AddBytesRow32Avx512(dest, native, count);
        return;
    case Platform::SimdLevel::Avx2:
        AddBytesRowAvx2(dest, native, count);
        return;
    // Takes SSE2 and any level without a case of its own, so a row is drawn whatever level is
    // reported.
    default:
        AddBytesRow32Sse2(dest, native, count);
    }
}

// Must stay in step with the switch in TintRow32: adding an SSE4 form means changing both.
Platform::SimdLevel TintRow32FormLevel()
{
    const Platform::SimdLevel level = Platform::ActiveSimdLevel();
    return level == Platform::SimdLevel::Sse4 ? Platform::SimdLevel::Sse2 : level;
}

// f holds red, green and blue in that order, and alpha lies in 0 to 255. At 255 a solid source
// pixel replaces the target entirely; below that, some of the target remains.
void TintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
               std::uint32_t alpha)
{
    switch (TintRow32FormLevel())
    {
    case Platform::SimdLevel::Avx512:
        TintRow32Avx512(dest, native, count, f, alpha);
        return;
    case Platform::SimdLevel::Avx2:
        TintRowAvx2(dest, native, count, f, alpha);
        return;
    default:
        TintRow32Sse2(dest, native, count, f, alpha);
    }
}

Platform::SimdLevel UntintedRow32FormLevel()
{
    const Platform::SimdLevel level = Platform::ActiveSimdLevel();
    return level == Platform::SimdLevel::Sse4 ? Platform::SimdLevel::Sse2 : level;
}

// Reads alpha from the source pixels alone. Those with alpha 0 are skipped even if they carry
// colour, unlike in AddBytesRow32.
void UntintedRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    switch (UntintedRow32FormLevel())
    {
    case Platform::SimdLevel::Avx512:
        UntintedRow32Avx512(dest, native, count);
        return;
    case Platform::SimdLevel::Avx2:
        UntintedRowAvx2(dest, native, count);
        return;
    default:
        UntintedRow32Sse2(dest, native, count);
    }
}

Platform::SimdLevel GreyTintRow32FormLevel()
{
    const Platform::SimdLevel level = Platform::ActiveSimdLevel();
    return level == Platform::SimdLevel::Sse4 ? Platform::SimdLevel::Sse2 : level;
}

// Handles the whole row, tail included, and leaves pixels with alpha 0 as they are, top byte too.
// GreyTint32 does neither.
void GreyTintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                   std::uint32_t alpha)
{
    switch (GreyTintRow32FormLevel())
    {
    case Platform::SimdLevel::Avx512:
        GreyTintRow32Avx512(dest, native, count, k, alpha);
        return;
    case Platform::SimdLevel::Avx2:
        GreyTintRowAvx2(dest, native, count, k, alpha);
        return;
    default:
        GreyTintRow32Sse2(dest, native, count, k, alpha);
    }
}

// Returns how many leading pixels were written, a multiple of eight. Below AVX2 it draws nothing
// and returns 0, so the pixels from the returned index on remain to be drawn.
int GreyTint32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
               std::uint32_t alpha, bool opaque)
{
    return GreyTint32FormLevel() == Platform::SimdLevel::Avx2
               ? GreyTint32Avx2(dest, native, count, k, alpha, opaque)
               : 0;
}

// AVX-512 is reported as AVX2 because no wider form exists here. The comparison relies on the
// levels being declared in rising order. An answer of SSE2 means that GreyTint32 draws nothing
// itself.
Platform::SimdLevel GreyTint32FormLevel()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx2 ? Platform::SimdLevel::Avx2
                                                                    : Platform::SimdLevel::Sse2;
}

} // namespace Tesk::SurfaceTintKernels
