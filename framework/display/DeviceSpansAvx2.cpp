#include "DeviceSpansAvx2.h"

#include "SimdLevel.h"

#include "DeviceSpanForms.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace Tesk
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

bool HaveAvx2()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx2;
}

// x * y / 255, rounded, in each 16-bit lane (both below 256): with t = x y + 128, (t + (t >> 8)) >> 8
// is t 257 >> 16, one multiply's high half.
TESK_AVX2 inline __m256i Mul255(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// (p (256 - w) + q w) / 256, floored, in each 16-bit lane: below 65536 for bytes.
TESK_AVX2 inline __m256i Lerp(__m256i p, __m256i q, __m256i w)
{
    const __m256i left = _mm256_mullo_epi16(p, _mm256_sub_epi16(_mm256_set1_epi16(256), w));
    return _mm256_srli_epi16(_mm256_add_epi16(left, _mm256_mullo_epi16(q, w)), 8);
}

// A weight per pixel (32-bit lanes) spread over the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
TESK_AVX2 inline __m256i Twice(__m256i w)
{
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}
TESK_AVX2 inline __m256i WeightsLow(__m256i w)
{
    return _mm256_unpacklo_epi32(Twice(w), Twice(w));
}
TESK_AVX2 inline __m256i WeightsHigh(__m256i w)
{
    return _mm256_unpackhi_epi32(Twice(w), Twice(w));
}

TESK_AVX2 inline __m256i Clamp(__m256i i, __m256i last)
{
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
}

// The texel at each lane's index. On some processors eight plain loads beat the gather
// instruction.
TESK_AVX2 inline __m256i Load(const std::uint32_t* texels, __m256i index)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm256_setr_epi32(static_cast<int>(texels[at[0]]), static_cast<int>(texels[at[1]]),
                             static_cast<int>(texels[at[2]]), static_cast<int>(texels[at[3]]),
                             static_cast<int>(texels[at[4]]), static_cast<int>(texels[at[5]]),
                             static_cast<int>(texels[at[6]]), static_cast<int>(texels[at[7]]));
}

// The texels at index and index + 1 for each lane, loaded as pairs.
TESK_AVX2 inline void LoadPairs(const std::uint32_t* texels, __m256i index, __m256i& first, __m256i& second)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    auto pair = [&](int i) {
        long long bits;
        std::memcpy(&bits, texels + at[i], sizeof bits);
        return bits;
    };
    const __m256i low = _mm256_setr_epi64x(pair(0), pair(1), pair(2), pair(3));
    const __m256i high = _mm256_setr_epi64x(pair(4), pair(5), pair(6), pair(7));
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i lowSplit = _mm256_permutevar8x32_epi32(low, split);
    const __m256i highSplit = _mm256_permutevar8x32_epi32(high, split);
    first = _mm256_permute2x128_si256(lowSplit, highSplit, 0x20);
    second = _mm256_permute2x128_si256(lowSplit, highSplit, 0x31);
}

// The texels of eight lanes whose indices lie in one block four texels wide and two high from
// `corner` (inside the texels), picked from the block's two rows; false where a lane lies outside.
TESK_AVX2 inline bool LoadFromBlock(const std::uint32_t* corner, int stride, __m256i dx, __m256i dy,
                                    __m256i& out)
{
    if (!_mm256_testz_si256(_mm256_or_si256(dx, _mm256_slli_epi32(dy, 1)), _mm256_set1_epi32(~3)))
        return false;
    const __m256i block = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(corner))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + stride)), 1);
    out = _mm256_permutevar8x32_epi32(block, _mm256_add_epi32(dx, _mm256_slli_epi32(dy, 2)));
    return true;
}

// The index of the texel a lane's coordinate falls on, clamped into [0, last].
inline int ClampedTexel(std::uint32_t coordinate, int last)
{
    const int i = static_cast<std::int32_t>(coordinate) >> 16;
    return i < 0 ? 0 : (i > last ? last : i);
}

// The neighbours of eight lanes for the bilinear walk from two blocks four texels wide, rows 0 and
// 1 and rows 1 and 2 from `corner`: the left texels at column dx (0 to 2) of rows dy0 (0 or 1) and
// 1 + dy1 (1 or 2), their right neighbours beside them; false where a lane lies outside.
TESK_AVX2 inline bool LoadFromBlocks(const std::uint32_t* corner, int stride, __m256i dx, __m256i dy0,
                                     __m256i dy1, __m256i& t00, __m256i& t01, __m256i& t10, __m256i& t11)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i reach = _mm256_or_si256(_mm256_or_si256(dx, _mm256_add_epi32(dx, one)),
                                          _mm256_slli_epi32(_mm256_or_si256(dy0, dy1), 1));
    if (!_mm256_testz_si256(reach, _mm256_set1_epi32(~3)))
        return false;
    const __m128i middle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + stride));
    const __m256i upper = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(corner))), middle, 1);
    const __m256i lower =
        _mm256_inserti128_si256(_mm256_castsi128_si256(middle),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + 2 * stride)), 1);
    const __m256i first = _mm256_add_epi32(dx, _mm256_slli_epi32(dy0, 2));
    const __m256i second = _mm256_add_epi32(dx, _mm256_slli_epi32(dy1, 2));
    t00 = _mm256_permutevar8x32_epi32(upper, first);
    t01 = _mm256_permutevar8x32_epi32(upper, _mm256_add_epi32(first, one));
    t10 = _mm256_permutevar8x32_epi32(lower, second);
    t11 = _mm256_permutevar8x32_epi32(lower, _mm256_add_epi32(second, one));
    return true;
}

TESK_AVX2 inline __m256i AlphaLanes(__m256i c)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF);
}

TESK_AVX2 inline __m256i Interpolant(const std::uint32_t* q, const std::uint32_t* dqdx, int i)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q[i])),
                            _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dqdx[i]))));
}

template <int Count> TESK_AVX2 inline void Advance(__m256i* value, const __m256i* step)
{
    for (int i = 0; i < Count; ++i)
        value[i] = _mm256_add_epi32(value[i], step[i]);
}

// A Gouraud channel as the walk clamps it: 0 to 255 in the top byte of 24 bits, shifted down.
TESK_AVX2 inline __m256i Channel(__m256i q)
{
    return _mm256_srli_epi32(Clamp(q, _mm256_set1_epi32(0xFF0000)), 16);
}

// The first n lanes (1 to 8).
TESK_AVX2 inline __m256i LeadingLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The pixels at p, of which only the first n (8 or more: all eight) are read; the rest read as 0.
TESK_AVX2 inline __m256i LoadPixels(const std::uint32_t* p, int n)
{
    return n >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                  : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), LeadingLanes(n));
}

// Writes the first n pixels (8 or more: all eight) of the group to p.
TESK_AVX2 inline void StorePixels(std::uint32_t* p, int n, __m256i pixels)
{
    if (n >= 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), pixels);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), LeadingLanes(n), pixels);
}

// Eight (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p: the
// walk's arithmetic lane by lane. Only the first n pixels are read and written.
template <bool AddAlpha> TESK_AVX2 inline void Blend(__m256i low, __m256i high, std::uint32_t* p, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m256i packed = _mm256_packus_epi16(low, high);
    const __m256i alpha = _mm256_srli_epi32(packed, 24);
    const __m256i keep = _mm256_cmpeq_epi32(alpha, zero);
    if (_mm256_movemask_epi8(keep) == -1)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
    {
        StorePixels(p, n, packed);
        return;
    }
    const __m256i d = LoadPixels(p, n);
    const __m256i aLow = AlphaLanes(low);
    const __m256i aHigh = AlphaLanes(high);
    const __m256i dLow = _mm256_unpacklo_epi8(d, zero);
    const __m256i dHigh = _mm256_unpackhi_epi8(d, zero);
    __m256i outLow;
    __m256i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm256_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m256i all255 = _mm256_set1_epi16(255);
        outLow = _mm256_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm256_sub_epi16(all255, aLow)));
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm256_sub_epi16(all255, aHigh)));
    }
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    StorePixels(p, n,
                _mm256_blendv_epi8(_mm256_or_si256(_mm256_packus_epi16(outLow, outHigh), top), d, keep));
}

template <bool Bilinear, bool Gouraud, bool AddAlpha>
TESK_AVX2 int TexturedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx)
{
    constexpr int kUV = Gouraud ? 4 : 0;
    constexpr int kCount = kUV + 2;
    __m256i value[kCount];
    __m256i step[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        value[i] = Interpolant(q, dqdx, i);
        step[i] = _mm256_set1_epi32(static_cast<int>(dqdx[i] * 8u));
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lastX = _mm256_set1_epi32(s.width - 1);
    const __m256i lastY = _mm256_set1_epi32(s.height - 1);
    const bool pairs = s.width >= 2;
    const __m256i lastPair = _mm256_set1_epi32(s.width - 2);
    const __m256i stride = _mm256_set1_epi32(s.stride);
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Without alpha modulation the colour leaves alpha alone: x 255 / 255 is x.
    const __m256i alphaKept = s.modulateAlpha ? zero : top;
    const __m256i flat = _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(s.color)), alphaKept);
    const __m256i flatTint = _mm256_unpacklo_epi8(flat, zero);
    // x 255 / 255 is x: a white colour leaves the texels as they are.
    const bool white = _mm256_testc_si256(flat, _mm256_set1_epi32(-1));
    // Texel indices are clamped, so the lanes past the span's end gather inside the texture too.
    // Where every texel a lane reads is clear its pixel stays as it is, whatever the colour.
    // The walk's next span lies below this one: its target pixels are fetched while this one is drawn.
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    // Magnified texels: a group of eight pixels mostly reads a block of three by three texels, so the
    // block's rows are loaded whole and each neighbour picked lane by lane. The block starts at the
    // texels of the lane with the least coordinates: the first lane, or the last for a backward step.
    const bool blocks = Bilinear && s.width >= 4 && s.height >= 3;
    std::uint32_t leastU = q[kUV] - 0x8000u + (static_cast<std::int32_t>(dqdx[kUV]) < 0 ? 7 * dqdx[kUV] : 0);
    std::uint32_t leastV =
        q[kUV + 1] - 0x8000u + (static_cast<std::int32_t>(dqdx[kUV + 1]) < 0 ? 7 * dqdx[kUV + 1] : 0);
    int done = 0;
    for (; done < n;
         done += 8, Advance<kCount>(value, step), leastU += 8 * dqdx[kUV], leastV += 8 * dqdx[kUV + 1])
    {
        const __m256i u = value[kUV];
        const __m256i v = value[kUV + 1];
        __m256i low;
        __m256i high;
        if constexpr (Bilinear)
        {
            const __m256i su = _mm256_sub_epi32(u, _mm256_set1_epi32(0x8000));
            const __m256i sv = _mm256_sub_epi32(v, _mm256_set1_epi32(0x8000));
            const __m256i x = _mm256_srai_epi32(su, 16);
            const __m256i y = _mm256_srai_epi32(sv, 16);
            const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(su, 8), bytes);
            const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(sv, 8), bytes);
            const __m256i one = _mm256_set1_epi32(1);
            const __m256i y0 = Clamp(y, lastY);
            const __m256i y1 = Clamp(_mm256_add_epi32(y, one), lastY);
            const __m256i row0 = _mm256_mullo_epi32(y0, stride);
            const __m256i row1 = _mm256_mullo_epi32(y1, stride);
            __m256i t00, t01, t10, t11, wx;
            if (pairs)
            {
                // Neighbours side by side: a left texel clamped to the last pair, with the weight
                // that picks the texel the clamped walk takes (0 left of the texture, 256 right).
                const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(x, zero), lastPair);
                bool loaded = false;
                if (blocks)
                {
                    const int left = std::min(ClampedTexel(leastU, s.width - 2), s.width - 4);
                    const int above = std::min(ClampedTexel(leastV, s.height - 1), s.height - 3);
                    const __m256i aboveLanes = _mm256_set1_epi32(above);
                    loaded = LoadFromBlocks(
                        s.texels + above * s.stride + left, s.stride,
                        _mm256_sub_epi32(x0, _mm256_set1_epi32(left)), _mm256_sub_epi32(y0, aboveLanes),
                        _mm256_sub_epi32(_mm256_sub_epi32(y1, aboveLanes), one), t00, t01, t10, t11);
                }
                if (!loaded)
                {
                    LoadPairs(s.texels, _mm256_add_epi32(row0, x0), t00, t01);
                    LoadPairs(s.texels, _mm256_add_epi32(row1, x0), t10, t11);
                }
                wx = _mm256_blendv_epi8(fx, zero, _mm256_cmpgt_epi32(zero, x));
                wx = _mm256_blendv_epi8(wx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x, lastPair));
            }
            else
            {
                const __m256i x0 = Clamp(x, lastX);
                const __m256i x1 = Clamp(_mm256_add_epi32(x, one), lastX);
                t00 = Load(s.texels, _mm256_add_epi32(row0, x0));
                t01 = Load(s.texels, _mm256_add_epi32(row0, x1));
                t10 = Load(s.texels, _mm256_add_epi32(row1, x0));
                t11 = Load(s.texels, _mm256_add_epi32(row1, x1));
                wx = fx;
            }
            if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(t00, t01), _mm256_or_si256(t10, t11)),
                                   top))
                continue;
            const __m256i wxLow = WeightsLow(wx);
            const __m256i wxHigh = WeightsHigh(wx);
            low = Lerp(Lerp(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t01, zero), wxLow),
                       Lerp(_mm256_unpacklo_epi8(t10, zero), _mm256_unpacklo_epi8(t11, zero), wxLow),
                       WeightsLow(fy));
            high = Lerp(Lerp(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t01, zero), wxHigh),
                        Lerp(_mm256_unpackhi_epi8(t10, zero), _mm256_unpackhi_epi8(t11, zero), wxHigh),
                        WeightsHigh(fy));
        }
        else
        {
            const __m256i x = Clamp(_mm256_srai_epi32(u, 16), lastX);
            const __m256i y = Clamp(_mm256_srai_epi32(v, 16), lastY);
            const __m256i texel = Load(s.texels, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x));
            if (_mm256_testz_si256(texel, top))
                continue;
            low = _mm256_unpacklo_epi8(texel, zero);
            high = _mm256_unpackhi_epi8(texel, zero);
        }
        if constexpr (Gouraud)
        {
            const __m256i c =
                _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(Channel(value[0]), 24),
                                                _mm256_slli_epi32(Channel(value[1]), 16)),
                                _mm256_or_si256(_mm256_slli_epi32(Channel(value[2]), 8), Channel(value[3])));
            const __m256i tint = _mm256_or_si256(c, alphaKept);
            low = Mul255(low, _mm256_unpacklo_epi8(tint, zero));
            high = Mul255(high, _mm256_unpackhi_epi8(tint, zero));
        }
        else if (!white)
        {
            low = Mul255(low, flatTint);
            high = Mul255(high, flatTint);
        }
        Blend<AddAlpha>(low, high, p + done, n - done);
    }
    return n;
}

// Eight premultiplied amounts blended onto the pixels d: the amount plus, by its alpha, the target's
// share, both already rounded as the walk rounds them, added with saturation.
template <bool AddAlpha> TESK_AVX2 inline __m256i MixedAmounts(__m256i amount, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i sum;
    if constexpr (AddAlpha)
        sum = _mm256_adds_epu8(amount, d);
    else
    {
        // The target's even bytes (blue, red) and odd bytes (green, alpha) each widened in their own
        // 16-bit lanes, so that no unpacking and packing is needed around the multiplies.
        const __m256i lowBytes = _mm256_set1_epi16(0xFF);
        const __m256i alphas = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3,
                                                -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        const __m256i inverse = _mm256_xor_si256(_mm256_shuffle_epi8(amount, alphas), lowBytes);
        const __m256i rounding = _mm256_set1_epi16(128);
        const __m256i even =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), inverse), rounding);
        const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse), rounding);
        // Mul255 of each, the odd ones as (t + (t >> 8)) >> 8 left in their high bytes.
        const __m256i share =
            _mm256_or_si256(_mm256_mulhi_epu16(even, _mm256_set1_epi16(257)),
                            _mm256_andnot_si256(lowBytes, _mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8))));
        sum = _mm256_adds_epu8(amount, share);
    }
    // A clear texel's amount is 0, colour included, so its sum is the target's pixel, top byte and
    // all, as the walk keeps it; the others take a full top byte.
    return _mm256_or_si256(sum, _mm256_andnot_si256(_mm256_cmpeq_epi32(amount, zero), top));
}

// As MixedAmounts onto the pixels at p, of which only the first n are read and written, leaving a
// group of clear texels untouched.
template <bool AddAlpha> TESK_AVX2 inline void BlendAmounts(__m256i amount, std::uint32_t* p, int n)
{
    if (!_mm256_testz_si256(amount, amount))
        StorePixels(p, n, MixedAmounts<AddAlpha>(amount, LoadPixels(p, n)));
}

// The texel coordinates of a premultiplied span's groups of eight, with the least of each group's
// lanes (the first lane's, or the last's for a backward step); the row below is fetched ahead.
struct GroupWalk
{
    __m256i u, v, stepU, stepV;
    std::uint32_t leastU, leastV, blockStepU, blockStepV;

    TESK_AVX2 GroupWalk(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                        const std::uint32_t* dqdx)
        : u(Interpolant(q, dqdx, 0)), v(Interpolant(q, dqdx, 1)),
          stepU(_mm256_set1_epi32(static_cast<int>(dqdx[0] * 8u))),
          stepV(_mm256_set1_epi32(static_cast<int>(dqdx[1] * 8u))),
          leastU(q[0] + (static_cast<std::int32_t>(dqdx[0]) < 0 ? 7 * dqdx[0] : 0)),
          leastV(q[1] + (static_cast<std::int32_t>(dqdx[1]) < 0 ? 7 * dqdx[1] : 0)), blockStepU(8 * dqdx[0]),
          blockStepV(8 * dqdx[1])
    {
        for (int k = 0; k < n; k += 16)
            _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    }

    TESK_AVX2 void Next()
    {
        u = _mm256_add_epi32(u, stepU);
        v = _mm256_add_epi32(v, stepV);
        leastU += blockStepU;
        leastV += blockStepV;
    }
};

// Point sampled flat spans from premultiplied texels.
template <bool AddAlpha>
TESK_AVX2 int PremultipliedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx)
{
    GroupWalk walk(s, p, n, q, dqdx);
    const __m256i lastX = _mm256_set1_epi32(s.width - 1);
    const __m256i lastY = _mm256_set1_epi32(s.height - 1);
    const int stride = s.width + 2 * kDevicePremultipliedBorder;
    const __m256i strides = _mm256_set1_epi32(stride);
    // Magnified texels: a group of eight pixels mostly reads a block of two by two texels, so the
    // block's rows are loaded whole and its texels picked lane by lane. The block starts at the
    // texel of the lane with the least coordinate: the first lane, or the last for a backward step.
    const bool blocks = s.width >= 4 && s.height >= 2;
    const int lastColumn = s.width - 1;
    const int lastRow = s.height - 1;
    const std::uint32_t* const premultiplied = s.premultiplied;
    for (int done = 0; done < n; done += 8, walk.Next())
    {
        const __m256i x = Clamp(_mm256_srai_epi32(walk.u, 16), lastX);
        const __m256i y = Clamp(_mm256_srai_epi32(walk.v, 16), lastY);
        __m256i amount;
        bool loaded = false;
        if (blocks)
        {
            const int left = std::min(ClampedTexel(walk.leastU, lastColumn), s.width - 4);
            const int above = std::min(ClampedTexel(walk.leastV, lastRow), lastRow - 1);
            loaded = LoadFromBlock(premultiplied + above * stride + left, stride,
                                   _mm256_sub_epi32(x, _mm256_set1_epi32(left)),
                                   _mm256_sub_epi32(y, _mm256_set1_epi32(above)), amount);
        }
        if (!loaded)
            amount = Load(premultiplied, _mm256_add_epi32(_mm256_mullo_epi32(y, strides), x));
        BlendAmounts<AddAlpha>(amount, p + done, n - done);
    }
    return n;
}

// Whether steps magnify the texels more than seven times along both axes, so that a group's eight
// lanes cross at most one texel edge each way.
bool MagnifiedSteps(const std::uint32_t* dqdx)
{
    for (int i = 0; i < 2; ++i)
    {
        const std::int64_t step = static_cast<std::int32_t>(dqdx[i]);
        if (7 * (step < 0 ? -step : step) >= 0x10000)
            return false;
    }
    return true;
}

// Whether a span of n pixels with magnified steps keeps every pixel's coordinates inside the texels'
// border less one texel, so that the block of two by two texels at a group's least lane lies in the
// copy and its lanes need no clamping.
bool InsideBorder(const DeviceSpanSetup& s, int n, const std::uint32_t* q, const std::uint32_t* dqdx)
{
    constexpr std::int64_t kBorder = std::int64_t{kDevicePremultipliedBorder} << 16;
    for (int i = 0; i < 2; ++i)
    {
        // The coordinates wrap nowhere between the ends: the lanes step them in 32 bits.
        const std::int64_t first = static_cast<std::int32_t>(q[i]);
        const std::int64_t last = first + (n - 1) * std::int64_t{static_cast<std::int32_t>(dqdx[i])};
        const std::int64_t size = std::int64_t{i == 0 ? s.width : s.height} << 16;
        if (std::min(first, last) < -kBorder || std::max(first, last) >= size + kBorder - 0x10000)
            return false;
    }
    return true;
}

// The block of two by two texels at a group's least lane (coordinates lu, lv), in premultiplied
// texels with rows stride apart.
inline const std::uint32_t* BlockAt(const std::uint32_t* premultiplied, int stride, std::uint32_t lu,
                                    std::uint32_t lv)
{
    return premultiplied + static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(lv) >> 16) * stride +
           (static_cast<std::int32_t>(lu) >> 16);
}

// A lane of a magnified group lies past its least lane's texel along u where its offset from the
// least lane's u exceeds 0xFFFF less the least lane's fraction, and likewise along v. Offsets and
// those limits fit 16 bits: each lane holds u's in its low half and v's in its high half, both
// xor 0x8000 so that one signed compare of halves answers for both axes.
TESK_AVX2 inline __m256i EdgeLimits(std::uint32_t lu, std::uint32_t lv)
{
    return _mm256_set1_epi32(static_cast<int>(((0x7FFFu - lu) & 0xFFFFu) | (0x7FFFu - lv) << 16));
}

// Each lane's offset from a group's least lane along an axis with this step: its distance from the
// least lane (the first, or the last for a backward step) times the step's size.
TESK_AVX2 inline __m256i LaneOffsets(std::uint32_t step)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto signedStep = static_cast<std::int32_t>(step);
    return _mm256_mullo_epi32(signedStep < 0 ? _mm256_sub_epi32(_mm256_set1_epi32(7), lanes) : lanes,
                              _mm256_set1_epi32(signedStep < 0 ? -signedStep : signedStep));
}

// The amounts of a group that crosses at most one texel edge each way from the block of two by two
// texels at b (its least lane's), its lanes' offsets and limits as EdgeLimits gives them: each
// lane's compare of halves, shifted, is its texel's index in the block, row by row.
TESK_AVX2 inline __m256i BlockAmounts(const std::uint32_t* b, int stride, __m256i offsets, __m256i limits)
{
    long long upper;
    long long lower;
    std::memcpy(&upper, b, sizeof upper);
    std::memcpy(&lower, b + stride, sizeof lower);
    const __m256i block = _mm256_blend_epi32(_mm256_set1_epi64x(upper), _mm256_set1_epi64x(lower), 0xCC);
    const __m256i index = _mm256_srli_epi32(_mm256_cmpgt_epi16(offsets, limits), 15);
    return _mm256_castps_si256(_mm256_permutevar_ps(_mm256_castsi256_ps(block), index));
}

// Premultiplied spans of eight pixels or more from texels magnified more than seven times, inside
// their border (Magnified): every group's lanes read the block of two by two texels at its least
// lane. The groups run from the span's start; where n is not a multiple of eight, the last one
// ends at the span's end, overlapping the group before it, instead of masking its loads and stores.
template <bool AddAlpha>
TESK_AVX2 int MagnifiedPremultipliedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n,
                                         const std::uint32_t* q, const std::uint32_t* dqdx)
{
    const int stride = s.width + 2 * kDevicePremultipliedBorder;
    const std::uint32_t* const premultiplied = s.premultiplied;
    const std::uint32_t leastU = static_cast<std::int32_t>(dqdx[0]) < 0 ? 7 * dqdx[0] : 0;
    const std::uint32_t leastV = static_cast<std::int32_t>(dqdx[1]) < 0 ? 7 * dqdx[1] : 0;
    const std::uint32_t blockStepU = 8 * dqdx[0];
    const std::uint32_t blockStepV = 8 * dqdx[1];
    // The least lane's coordinates of the group of pixels from `at`.
    auto least = [&](int at, int i) {
        return q[i] + static_cast<std::uint32_t>(at) * dqdx[i] + (i == 0 ? leastU : leastV);
    };
    auto clear = [&](std::uint32_t lu, std::uint32_t lv) {
        const std::uint32_t* b = BlockAt(premultiplied, stride, lu, lv);
        return (b[0] | b[1] | b[stride] | b[stride + 1]) == 0;
    };
    // Whole groups run from the span's start; where n is not a multiple of eight, a last group ends
    // at its end. A sprite's clear margin leaves the groups at either end of its spans as they are:
    // found by their blocks alone, they are passed by before any blending.
    const int whole = n / 8;
    const bool tailDrawn = n % 8 != 0 && !clear(least(n - 8, 0), least(n - 8, 1));
    std::uint32_t lu = least(0, 0);
    std::uint32_t lv = least(0, 1);
    int first = 0;
    for (; first < whole && clear(lu, lv); ++first)
    {
        lu += blockStepU;
        lv += blockStepV;
    }
    int last = whole;
    if (!tailDrawn && last > first)
    {
        std::uint32_t eu = least(8 * (last - 1), 0);
        std::uint32_t ev = least(8 * (last - 1), 1);
        for (; last > first && clear(eu, ev); --last)
        {
            eu -= blockStepU;
            ev -= blockStepV;
        }
    }
    if (first == last && !tailDrawn)
        return n;
    // The start of the row below, a new stream for the processor's prefetch, is fetched ahead.
    _mm_prefetch(reinterpret_cast<const char*>(p + 8 * first) + s.pitch, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 8 * first + 16) + s.pitch, _MM_HINT_T0);
    // The overlapping last group blends the pixels as they were: the group before writes some first.
    const __m256i tail =
        tailDrawn ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 8)) : _mm256_setzero_si256();
    const __m256i offsets =
        _mm256_xor_si256(_mm256_or_si256(LaneOffsets(dqdx[0]), _mm256_slli_epi32(LaneOffsets(dqdx[1]), 16)),
                         _mm256_set1_epi16(-0x8000));
    // The limits fall by the group's step, wrapping in 16 bits as the fractions do.
    const __m256i limitStep = _mm256_set1_epi32(static_cast<int>((blockStepU & 0xFFFFu) | blockStepV << 16));
    __m256i limits = EdgeLimits(lu, lv);
    // Clear groups between drawn ones are blended too: they come and go too irregularly for a
    // branch around them to pay for its mispredictions.
    for (int at = 8 * first; at < 8 * last; at += 8)
    {
        auto* target = reinterpret_cast<__m256i*>(p + at);
        _mm256_storeu_si256(target,
                            MixedAmounts<AddAlpha>(
                                BlockAmounts(BlockAt(premultiplied, stride, lu, lv), stride, offsets, limits),
                                _mm256_loadu_si256(target)));
        lu += blockStepU;
        lv += blockStepV;
        limits = _mm256_sub_epi16(limits, limitStep);
    }
    if (tailDrawn)
    {
        const std::uint32_t tu = least(n - 8, 0);
        const std::uint32_t tv = least(n - 8, 1);
        const __m256i amount =
            BlockAmounts(BlockAt(premultiplied, stride, tu, tv), stride, offsets, EdgeLimits(tu, tv));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), MixedAmounts<AddAlpha>(amount, tail));
    }
    return n;
}

template <bool AddAlpha>
TESK_AVX2 int MagnifiedSpanInside(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                  const std::uint32_t* dqdx)
{
    return n >= 8 && InsideBorder(s, n, q, dqdx) ? MagnifiedPremultipliedSpan<AddAlpha>(s, p, n, q, dqdx) : 0;
}

struct Forms
{
    template <bool Bilinear, bool Gouraud, bool AddAlpha>
    static constexpr DeviceSpanFunc kSpan = &TexturedSpan<Bilinear, Gouraud, AddAlpha>;
};

} // namespace

int DeviceTexturedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx)
{
    if (!HaveAvx2())
        return 0;
    if (setup.premultiplied != nullptr)
        return setup.addAlpha ? PremultipliedSpan<true>(setup, p, n, q, dqdx)
                              : PremultipliedSpan<false>(setup, p, n, q, dqdx);
    return DeviceDrawSpanForm<Forms>(setup, p, n, q, dqdx);
}

DeviceSpanFunc DeviceMagnifiedSpansAvx2(const DeviceSpanSetup& setup, const std::uint32_t* dqdx)
{
    if (!HaveAvx2() || setup.premultiplied == nullptr || !MagnifiedSteps(dqdx))
        return nullptr;
    return setup.addAlpha ? &MagnifiedSpanInside<true> : &MagnifiedSpanInside<false>;
}

} // namespace Tesk
