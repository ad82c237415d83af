#include "DeviceTexturedSpan.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesAvx512.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SWTriPixel.h"
#include "SimdForms.h"

#include <algorithm>
#include <cstring>

namespace Tesk
{

namespace
{

// The colour a Gouraud pixel's interpolants a, r, g, b give, as the walk clamps them.
inline std::uint32_t GouraudColor(const std::uint32_t* q)
{
    return (SWTriClampChannel(q[0]) >> 16) << 24 | (SWTriClampChannel(q[1]) >> 16) << 16 |
           (SWTriClampChannel(q[2]) >> 16) << 8 | (SWTriClampChannel(q[3]) >> 16);
}

// ---- One pixel a step -------------------------------------------------------------------------

template <bool Bilinear, bool Gouraud, bool AddAlpha>
int TexturedSpanPlain(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                      const std::uint32_t* dqdx)
{
    constexpr int kUV = Gouraud ? 4 : 0;
    constexpr DeviceBlend kBlend = AddAlpha ? DeviceBlend::AlphaAdd : DeviceBlend::Alpha;
    const DeviceTexels t{s.texels, s.stride, s.width, s.height};
    std::uint32_t value[kUV + 2];
    std::copy(q, q + kUV + 2, value);
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t color = Gouraud ? GouraudColor(value) : s.color;
        const std::uint32_t texel = Bilinear ? DevicePixel::SampleBilinear(t, value[kUV], value[kUV + 1])
                                             : DevicePixel::SamplePoint(t, value[kUV], value[kUV + 1]);
        DevicePixel::FinishTexel<DevicePixel::Dest888, kBlend>(p + i, texel, color, s.modulateAlpha);
        for (int k = 0; k < kUV + 2; ++k)
            value[k] += dqdx[k];
    }
    return n;
}

// ---- SSE2: four pixels a step, their texels fetched one by one ---------------------------------

namespace Sse2
{

using namespace LanesSse2;

// A weight per pixel (32-bit lanes) spread over the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
inline __m128i Twice(__m128i w)
{
    return _mm_or_si128(w, _mm_slli_epi32(w, 16));
}
inline __m128i WeightsLow(__m128i w)
{
    return _mm_unpacklo_epi32(Twice(w), Twice(w));
}
inline __m128i WeightsHigh(__m128i w)
{
    return _mm_unpackhi_epi32(Twice(w), Twice(w));
}

// (p (256 - w) + q w) / 256, floored, in each 16-bit lane: below 65536 for bytes, so the sum is
// the same taken as 256 p + (q - p) w modulo 65536, with one multiply.
inline __m128i Lerp(__m128i p, __m128i q, __m128i w)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(p, 8), _mm_mullo_epi16(_mm_sub_epi16(q, p), w)), 8);
}

// Four pixels' texels, widened to 16 bits a channel: two pixels in each half.
struct Widened
{
    __m128i low;
    __m128i high;
};

// The first and second texels of four pairs, each pair side by side from its lane's row.
inline void SplitPairs(__m128i pair0, __m128i pair1, __m128i pair2, __m128i pair3, __m128i& first,
                       __m128i& second)
{
    const __m128 lanes01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair0, pair1));
    const __m128 lanes23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair2, pair3));
    first = _mm_castps_si128(_mm_shuffle_ps(lanes01, lanes23, _MM_SHUFFLE(2, 0, 2, 0)));
    second = _mm_castps_si128(_mm_shuffle_ps(lanes01, lanes23, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Each lane clamped into [0, last]: SSE2 has no 32-bit min and max.
inline __m128i Clamp(__m128i i, __m128i last)
{
    const __m128i positive = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), i), i);
    const __m128i over = _mm_cmpgt_epi32(positive, last);
    return _mm_or_si128(_mm_andnot_si128(over, positive), _mm_and_si128(over, last));
}

// The low words of each lane times a factor (in every lane): even and odd lanes multiply apart.
inline __m128i MulLow(__m128i a, __m128i factor)
{
    const __m128i even = _mm_mul_epu32(a, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), factor);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}

// The lanes' four indices, taken out two at a time through general registers.
struct Indices
{
    std::int32_t at[4];
    explicit Indices(__m128i index)
    {
        const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
        const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
        at[0] = static_cast<std::int32_t>(low);
        at[1] = static_cast<std::int32_t>(low >> 32);
        at[2] = static_cast<std::int32_t>(high);
        at[3] = static_cast<std::int32_t>(high >> 32);
    }
};

inline __m128i Load(const std::uint32_t* texels, const Indices& i)
{
    return _mm_setr_epi32(static_cast<int>(texels[i.at[0]]), static_cast<int>(texels[i.at[1]]),
                          static_cast<int>(texels[i.at[2]]), static_cast<int>(texels[i.at[3]]));
}

// The texels at each lane's index and the one after, loaded as pairs.
inline void LoadPairs(const std::uint32_t* texels, const Indices& i, __m128i& first, __m128i& second)
{
    auto pair = [&](int lane) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i.at[lane]));
    };
    SplitPairs(pair(0), pair(1), pair(2), pair(3), first, second);
}

// The interpolants of a span's groups of four, kept in registers.
template <int Count> struct GroupWalk
{
    __m128i value[Count];
    __m128i step[Count];

    GroupWalk(const std::uint32_t* q, const std::uint32_t* dqdx)
    {
        for (int i = 0; i < Count; ++i)
        {
            value[i] =
                _mm_setr_epi32(static_cast<int>(q[i]), static_cast<int>(q[i] + dqdx[i]),
                               static_cast<int>(q[i] + 2 * dqdx[i]), static_cast<int>(q[i] + 3 * dqdx[i]));
            step[i] = _mm_set1_epi32(static_cast<int>(4 * dqdx[i]));
        }
    }
    void Next()
    {
        for (int i = 0; i < Count; ++i)
            value[i] = _mm_add_epi32(value[i], step[i]);
    }
};

// The point sampled texels of four pixels at u, v; false where all are clear.
inline bool PointTexels(const DeviceSpanSetup& s, __m128i u, __m128i v, Widened& out)
{
    const __m128i x = Clamp(_mm_srai_epi32(u, 16), _mm_set1_epi32(s.width - 1));
    const __m128i y = Clamp(_mm_srai_epi32(v, 16), _mm_set1_epi32(s.height - 1));
    const __m128i texel = Load(s.texels, Indices(_mm_add_epi32(MulLow(y, _mm_set1_epi32(s.stride)), x)));
    if (NoneSet(texel))
        return false;
    out =
        Widened{_mm_unpacklo_epi8(texel, _mm_setzero_si128()), _mm_unpackhi_epi8(texel, _mm_setzero_si128())};
    return true;
}

// The bilinear texels of four pixels at u, v; false where all their neighbours are clear.
inline bool BilinearTexels(const DeviceSpanSetup& s, __m128i u, __m128i v, Widened& out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_set1_epi32(0xFF);
    const __m128i su = _mm_sub_epi32(u, _mm_set1_epi32(0x8000));
    const __m128i sv = _mm_sub_epi32(v, _mm_set1_epi32(0x8000));
    const __m128i x = _mm_srai_epi32(su, 16);
    const __m128i y = _mm_srai_epi32(sv, 16);
    const __m128i lastY = _mm_set1_epi32(s.height - 1);
    const __m128i stride = _mm_set1_epi32(s.stride);
    const __m128i row0 = MulLow(Clamp(y, lastY), stride);
    // The row below is the next one, but where the walk clamps both rows to one edge row.
    const __m128i inside = _mm_andnot_si128(_mm_cmpgt_epi32(zero, y), _mm_cmpgt_epi32(lastY, y));
    const __m128i row1 = _mm_add_epi32(row0, _mm_and_si128(inside, stride));
    __m128i wx = _mm_and_si128(_mm_srli_epi32(su, 8), bytes);
    __m128i t00, t01, t10, t11;
    if (s.width >= 2)
    {
        // Neighbours side by side: a left texel clamped to the last pair, with the weight that
        // picks the texel the clamped walk takes (0 left of the texture, 256 right).
        const __m128i lastPair = _mm_set1_epi32(s.width - 2);
        const __m128i x0 = Clamp(x, lastPair);
        LoadPairs(s.texels, Indices(_mm_add_epi32(row0, x0)), t00, t01);
        LoadPairs(s.texels, Indices(_mm_add_epi32(row1, x0)), t10, t11);
        const __m128i over = _mm_cmpgt_epi32(x, lastPair);
        wx = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi32(zero, x), over), wx);
        wx = _mm_or_si128(wx, _mm_and_si128(over, _mm_set1_epi32(256)));
    }
    else
    {
        // One column: both neighbours are its texel.
        t00 = t01 = Load(s.texels, Indices(row0));
        t10 = t11 = Load(s.texels, Indices(row1));
    }
    if (NoneSet(_mm_or_si128(_mm_or_si128(t00, t01), _mm_or_si128(t10, t11))))
        return false;
    const __m128i wy = _mm_and_si128(_mm_srli_epi32(sv, 8), bytes);
    const __m128i wxLow = WeightsLow(wx);
    const __m128i wxHigh = WeightsHigh(wx);
    out.low = Lerp(Lerp(_mm_unpacklo_epi8(t00, zero), _mm_unpacklo_epi8(t01, zero), wxLow),
                   Lerp(_mm_unpacklo_epi8(t10, zero), _mm_unpacklo_epi8(t11, zero), wxLow), WeightsLow(wy));
    out.high =
        Lerp(Lerp(_mm_unpackhi_epi8(t00, zero), _mm_unpackhi_epi8(t01, zero), wxHigh),
             Lerp(_mm_unpackhi_epi8(t10, zero), _mm_unpackhi_epi8(t11, zero), wxHigh), WeightsHigh(wy));
    return true;
}

// A Gouraud channel as the walk clamps it: 0 to 255 in the top byte of 24 bits, shifted down.
inline __m128i Channel(__m128i q)
{
    return _mm_srli_epi32(Clamp(q, _mm_set1_epi32(0xFF0000)), 16);
}

// The Gouraud colours of a group's lanes, as the walk clamps them, alpha kept where not modulated.
inline __m128i GouraudTint(const __m128i* value, __m128i alphaKept)
{
    const __m128i c = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(Channel(value[0]), 24), _mm_slli_epi32(Channel(value[1]), 16)),
        _mm_or_si128(_mm_slli_epi32(Channel(value[2]), 8), Channel(value[3])));
    return _mm_or_si128(c, alphaKept);
}

// Four (tinted) texels blended onto the pixels at p: the walk's arithmetic lane by lane.
template <bool AddAlpha> inline void Blend(const Widened& c, std::uint32_t* p)
{
    LanesSse2::Blend<AddAlpha>(c.low, c.high, p);
}

template <bool Bilinear, bool Gouraud, bool AddAlpha>
int TexturedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                 const std::uint32_t* dqdx)
{
    constexpr int kUV = Gouraud ? 4 : 0;
    const __m128i zero = _mm_setzero_si128();
    // Without alpha modulation the colour leaves alpha alone: x 255 / 255 is x.
    const std::uint32_t alphaKept = s.modulateAlpha ? 0u : 0xFF000000u;
    const __m128i flatTint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s.color | alphaKept)), zero);
    const bool white = (s.color | alphaKept) == 0xFFFFFFFFu;
    // The walk's next span lies below this one: its target pixels are fetched while this one is drawn.
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    // Texel indices are clamped, so the lanes past the span's end read inside the texture too.
    GroupWalk<kUV + 2> walk(q, dqdx);
    EachGroup(p, n, [&](std::uint32_t* group) {
        const __m128i u = walk.value[kUV];
        const __m128i v = walk.value[kUV + 1];
        Widened c;
        const bool drawn = Bilinear ? BilinearTexels(s, u, v, c) : PointTexels(s, u, v, c);
        if (drawn)
        {
            if constexpr (Gouraud)
            {
                const __m128i tint = GouraudTint(walk.value, _mm_set1_epi32(static_cast<int>(alphaKept)));
                c.low = Mul255(c.low, _mm_unpacklo_epi8(tint, zero));
                c.high = Mul255(c.high, _mm_unpackhi_epi8(tint, zero));
            }
            else if (!white)
            {
                c.low = Mul255(c.low, flatTint);
                c.high = Mul255(c.high, flatTint);
            }
            Blend<AddAlpha>(c, group);
        }
        walk.Next();
    });
    return n;
}

} // namespace Sse2

// ---- AVX2: eight pixels a step -----------------------------------------------------------------

namespace Avx2
{

using namespace LanesAvx2;

// (p (256 - w) + q w) / 256, floored, in each 16-bit lane: below 65536 for bytes.
TESK_SPAN_AVX2 inline __m256i Lerp(__m256i p, __m256i q, __m256i w)
{
    const __m256i left = _mm256_mullo_epi16(p, _mm256_sub_epi16(_mm256_set1_epi16(256), w));
    return _mm256_srli_epi16(_mm256_add_epi16(left, _mm256_mullo_epi16(q, w)), 8);
}

// A weight per pixel (32-bit lanes) spread over the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
TESK_SPAN_AVX2 inline __m256i Twice(__m256i w)
{
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}
TESK_SPAN_AVX2 inline __m256i WeightsLow(__m256i w)
{
    return _mm256_unpacklo_epi32(Twice(w), Twice(w));
}
TESK_SPAN_AVX2 inline __m256i WeightsHigh(__m256i w)
{
    return _mm256_unpackhi_epi32(Twice(w), Twice(w));
}

// The texels at index and index + 1 for each lane, loaded as pairs.
TESK_SPAN_AVX2 inline void LoadPairs(const std::uint32_t* texels, __m256i index, __m256i& first,
                                     __m256i& second)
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

// The four neighbours of eight lanes for the bilinear walk.
struct Taps
{
    __m256i t00, t01, t10, t11;
};

// The neighbours of eight lanes from two blocks four texels wide, rows 0 and 1 and rows 1 and 2
// from `corner`: the left texels at column dx (0 to 2) of rows dy0 (0 or 1) and 1 + dy1 (1 or 2),
// their right neighbours beside them; false where a lane lies outside.
TESK_SPAN_AVX2 inline bool LoadFromBlocks(const std::uint32_t* corner, int stride, __m256i dx, __m256i dy0,
                                          __m256i dy1, Taps& taps)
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
    taps.t00 = _mm256_permutevar8x32_epi32(upper, first);
    taps.t01 = _mm256_permutevar8x32_epi32(upper, _mm256_add_epi32(first, one));
    taps.t10 = _mm256_permutevar8x32_epi32(lower, second);
    taps.t11 = _mm256_permutevar8x32_epi32(lower, _mm256_add_epi32(second, one));
    return true;
}

// A Gouraud channel as the walk clamps it: 0 to 255 in the top byte of 24 bits, shifted down.
TESK_SPAN_AVX2 inline __m256i Channel(__m256i q)
{
    return _mm256_srli_epi32(Clamp(q, _mm256_set1_epi32(0xFF0000)), 16);
}

// The interpolants of a span's groups of eight, with the least coordinates of each group's lanes
// (the first lane's, or the last's for a backward step) that its block of texels starts from.
template <int Count> struct GroupWalk
{
    static constexpr int kUV = Count - 2;
    __m256i value[Count];
    __m256i step[Count];
    std::uint32_t leastU, leastV, blockStepU, blockStepV;

    TESK_SPAN_AVX2 GroupWalk(const std::uint32_t* q, const std::uint32_t* dqdx)
        : leastU(q[kUV] - 0x8000u + (static_cast<std::int32_t>(dqdx[kUV]) < 0 ? 7 * dqdx[kUV] : 0)),
          leastV(q[kUV + 1] - 0x8000u +
                 (static_cast<std::int32_t>(dqdx[kUV + 1]) < 0 ? 7 * dqdx[kUV + 1] : 0)),
          blockStepU(8 * dqdx[kUV]), blockStepV(8 * dqdx[kUV + 1])
    {
        for (int i = 0; i < Count; ++i)
        {
            value[i] = Interpolant(q, dqdx, i);
            step[i] = _mm256_set1_epi32(static_cast<int>(dqdx[i] * 8u));
        }
    }
    TESK_SPAN_AVX2 void Next()
    {
        for (int i = 0; i < Count; ++i)
            value[i] = _mm256_add_epi32(value[i], step[i]);
        leastU += blockStepU;
        leastV += blockStepV;
    }
};

// The four neighbours of a group's lanes, clamped as the walk clamps them, and the weight across.
// Magnified texels: a group of eight pixels mostly reads a block of three by three texels, so the
// block's rows are loaded whole and each neighbour picked lane by lane. The block starts at the
// texels of the lane with the least coordinates.
template <int Count>
TESK_SPAN_AVX2 inline Taps BilinearTaps(const DeviceSpanSetup& s, const GroupWalk<Count>& walk, __m256i x,
                                        __m256i y, __m256i fx, __m256i& wx)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i lastY = _mm256_set1_epi32(s.height - 1);
    const __m256i stride = _mm256_set1_epi32(s.stride);
    const __m256i y0 = Clamp(y, lastY);
    const __m256i y1 = Clamp(_mm256_add_epi32(y, one), lastY);
    const __m256i row0 = _mm256_mullo_epi32(y0, stride);
    const __m256i row1 = _mm256_mullo_epi32(y1, stride);
    Taps taps;
    if (s.width < 2)
    {
        // No neighbour pairs: the one column is both neighbours.
        const __m256i x0 = Clamp(x, _mm256_set1_epi32(s.width - 1));
        const __m256i x1 = Clamp(_mm256_add_epi32(x, one), _mm256_set1_epi32(s.width - 1));
        taps = Taps{Load(s.texels, _mm256_add_epi32(row0, x0)), Load(s.texels, _mm256_add_epi32(row0, x1)),
                    Load(s.texels, _mm256_add_epi32(row1, x0)), Load(s.texels, _mm256_add_epi32(row1, x1))};
        wx = fx;
        return taps;
    }
    // Neighbours side by side: a left texel clamped to the last pair, with the weight that picks
    // the texel the clamped walk takes (0 left of the texture, 256 right).
    const __m256i lastPair = _mm256_set1_epi32(s.width - 2);
    const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(x, zero), lastPair);
    bool loaded = false;
    if (s.width >= 4 && s.height >= 3)
    {
        const int left = std::min(DeviceClampedTexel(walk.leastU, s.width - 2), s.width - 4);
        const int above = std::min(DeviceClampedTexel(walk.leastV, s.height - 1), s.height - 3);
        const __m256i aboveLanes = _mm256_set1_epi32(above);
        loaded = LoadFromBlocks(
            s.texels + above * s.stride + left, s.stride, _mm256_sub_epi32(x0, _mm256_set1_epi32(left)),
            _mm256_sub_epi32(y0, aboveLanes), _mm256_sub_epi32(_mm256_sub_epi32(y1, aboveLanes), one), taps);
    }
    if (!loaded)
    {
        LoadPairs(s.texels, _mm256_add_epi32(row0, x0), taps.t00, taps.t01);
        LoadPairs(s.texels, _mm256_add_epi32(row1, x0), taps.t10, taps.t11);
    }
    wx = _mm256_blendv_epi8(fx, zero, _mm256_cmpgt_epi32(zero, x));
    wx = _mm256_blendv_epi8(wx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x, lastPair));
    return taps;
}

// The bilinear texels of a group, widened; false where every neighbour of every lane is clear.
template <int Count>
TESK_SPAN_AVX2 inline bool BilinearTexels(const DeviceSpanSetup& s, const GroupWalk<Count>& walk,
                                          __m256i& low, __m256i& high)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i su = _mm256_sub_epi32(walk.value[Count - 2], _mm256_set1_epi32(0x8000));
    const __m256i sv = _mm256_sub_epi32(walk.value[Count - 1], _mm256_set1_epi32(0x8000));
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(su, 8), bytes);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(sv, 8), bytes);
    __m256i wx;
    const Taps t = BilinearTaps(s, walk, _mm256_srai_epi32(su, 16), _mm256_srai_epi32(sv, 16), fx, wx);
    if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(t.t00, t.t01), _mm256_or_si256(t.t10, t.t11)),
                           _mm256_set1_epi32(static_cast<int>(0xFF000000u))))
        return false;
    const __m256i wxLow = WeightsLow(wx);
    const __m256i wxHigh = WeightsHigh(wx);
    low = Lerp(Lerp(_mm256_unpacklo_epi8(t.t00, zero), _mm256_unpacklo_epi8(t.t01, zero), wxLow),
               Lerp(_mm256_unpacklo_epi8(t.t10, zero), _mm256_unpacklo_epi8(t.t11, zero), wxLow),
               WeightsLow(fy));
    high = Lerp(Lerp(_mm256_unpackhi_epi8(t.t00, zero), _mm256_unpackhi_epi8(t.t01, zero), wxHigh),
                Lerp(_mm256_unpackhi_epi8(t.t10, zero), _mm256_unpackhi_epi8(t.t11, zero), wxHigh),
                WeightsHigh(fy));
    return true;
}

// The point sampled texels of a group, widened; false where every lane's is clear.
template <int Count>
TESK_SPAN_AVX2 inline bool PointTexels(const DeviceSpanSetup& s, const GroupWalk<Count>& walk, __m256i& low,
                                       __m256i& high)
{
    const __m256i x = Clamp(_mm256_srai_epi32(walk.value[Count - 2], 16), _mm256_set1_epi32(s.width - 1));
    const __m256i y = Clamp(_mm256_srai_epi32(walk.value[Count - 1], 16), _mm256_set1_epi32(s.height - 1));
    const __m256i texel =
        Load(s.texels, _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(s.stride)), x));
    if (_mm256_testz_si256(texel, _mm256_set1_epi32(static_cast<int>(0xFF000000u))))
        return false;
    low = _mm256_unpacklo_epi8(texel, _mm256_setzero_si256());
    high = _mm256_unpackhi_epi8(texel, _mm256_setzero_si256());
    return true;
}

// The Gouraud colours of a group's lanes, as the walk clamps them, alpha kept where not modulated.
TESK_SPAN_AVX2 inline __m256i GouraudTint(const __m256i* value, __m256i alphaKept)
{
    const __m256i c = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(Channel(value[0]), 24), _mm256_slli_epi32(Channel(value[1]), 16)),
        _mm256_or_si256(_mm256_slli_epi32(Channel(value[2]), 8), Channel(value[3])));
    return _mm256_or_si256(c, alphaKept);
}

template <bool Bilinear, bool Gouraud, bool AddAlpha>
TESK_SPAN_AVX2 int TexturedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx)
{
    constexpr int kCount = (Gouraud ? 4 : 0) + 2;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Without alpha modulation the colour leaves alpha alone: x 255 / 255 is x.
    const __m256i alphaKept = s.modulateAlpha ? zero : top;
    const __m256i flat = _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(s.color)), alphaKept);
    const __m256i flatTint = _mm256_unpacklo_epi8(flat, zero);
    // x 255 / 255 is x: a white colour leaves the texels as they are.
    const bool white = _mm256_testc_si256(flat, _mm256_set1_epi32(-1));
    // The walk's next span lies below this one: its target pixels are fetched while this one is drawn.
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    // Texel indices are clamped, so the lanes past the span's end read inside the texture too.
    // Where every texel a lane reads is clear its pixel stays as it is, whatever the colour.
    GroupWalk<kCount> walk(q, dqdx);
    for (int done = 0; done < n; done += 8, walk.Next())
    {
        __m256i low;
        __m256i high;
        if (!(Bilinear ? BilinearTexels(s, walk, low, high) : PointTexels(s, walk, low, high)))
            continue;
        if constexpr (Gouraud)
        {
            const __m256i tint = GouraudTint(walk.value, alphaKept);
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

} // namespace Avx2

// ---- AVX-512: sixteen pixels a step, masked at the span's end -------------------------------------

namespace Avx512
{

using namespace LanesAvx512;

// (p (256 - w) + q w) / 256, floored, in each 16-bit lane: below 65536 for bytes.
TESK_SPAN_AVX512 inline __m512i Lerp(__m512i p, __m512i q, __m512i w)
{
    const __m512i left = _mm512_mullo_epi16(p, _mm512_sub_epi16(_mm512_set1_epi16(256), w));
    return _mm512_srli_epi16(_mm512_add_epi16(left, _mm512_mullo_epi16(q, w)), 8);
}

// The texels at index and index + 1 for each lane of `lanes`, gathered as pairs; 0 elsewhere.
TESK_SPAN_AVX512 inline void LoadPairs(const std::uint32_t* texels, __m512i index, __mmask16 lanes,
                                       __m512i& first, __m512i& second)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(lanes),
                                                    _mm512_castsi512_si256(index), texels, 4);
    // A span's last group often has no pixel in its upper half.
    const __m512i high = (lanes >> 8) == 0
                             ? zero
                             : _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(lanes >> 8),
                                                           _mm512_extracti64x4_epi64(index, 1), texels, 4);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    first = _mm512_permutex2var_epi32(low, evens, high);
    second = _mm512_permutex2var_epi32(low, _mm512_add_epi32(evens, _mm512_set1_epi32(1)), high);
}

// A Gouraud channel as the walk clamps it: 0 to 255 in the top byte of 24 bits, shifted down.
TESK_SPAN_AVX512 inline __m512i Channel(__m512i q)
{
    return _mm512_srli_epi32(Clamp(q, _mm512_set1_epi32(0xFF0000)), 16);
}

// The interpolants of a span's groups of sixteen.
template <int Count> struct GroupWalk
{
    __m512i value[Count];
    __m512i step[Count];

    TESK_SPAN_AVX512 GroupWalk(const std::uint32_t* q, const std::uint32_t* dqdx)
    {
        const __m512i lanesUp = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (int i = 0; i < Count; ++i)
        {
            value[i] =
                _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[i])),
                                 _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[i]))));
            step[i] = _mm512_set1_epi32(static_cast<int>(dqdx[i] * 16u));
        }
    }
    TESK_SPAN_AVX512 void Next()
    {
        for (int i = 0; i < Count; ++i)
            value[i] = _mm512_add_epi32(value[i], step[i]);
    }
};

// The bilinear texels of the group's `lanes`, widened; false where every neighbour of every lane
// is clear. Lanes past the span's end read nothing.
TESK_SPAN_AVX512 inline bool BilinearTexels(const DeviceSpanSetup& s, __m512i u, __m512i v, __mmask16 lanes,
                                            __m512i& low, __m512i& high)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i bytes = _mm512_set1_epi32(0xFF);
    const __m512i lastY = _mm512_set1_epi32(s.height - 1);
    const __m512i stride = _mm512_set1_epi32(s.stride);
    const __m512i su = _mm512_sub_epi32(u, _mm512_set1_epi32(0x8000));
    const __m512i sv = _mm512_sub_epi32(v, _mm512_set1_epi32(0x8000));
    const __m512i x = _mm512_srai_epi32(su, 16);
    const __m512i y = _mm512_srai_epi32(sv, 16);
    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(su, 8), bytes);
    const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(sv, 8), bytes);
    const __m512i row0 = _mm512_mullo_epi32(Clamp(y, lastY), stride);
    const __m512i row1 = _mm512_mullo_epi32(Clamp(_mm512_add_epi32(y, one), lastY), stride);
    __m512i t00, t01, t10, t11, wx;
    if (s.width >= 2)
    {
        // Neighbours side by side: a left texel clamped to the last pair, with the weight that
        // picks the texel the clamped walk takes (0 left of the texture, 256 right).
        const __m512i lastPair = _mm512_set1_epi32(s.width - 2);
        const __m512i x0 = _mm512_min_epi32(_mm512_max_epi32(x, zero), lastPair);
        LoadPairs(s.texels, _mm512_add_epi32(row0, x0), lanes, t00, t01);
        LoadPairs(s.texels, _mm512_add_epi32(row1, x0), lanes, t10, t11);
        wx = _mm512_mask_mov_epi32(fx, _mm512_cmplt_epi32_mask(x, zero), zero);
        wx = _mm512_mask_mov_epi32(wx, _mm512_cmpgt_epi32_mask(x, lastPair), _mm512_set1_epi32(256));
    }
    else
    {
        const __m512i lastX = _mm512_set1_epi32(s.width - 1);
        const __m512i x0 = Clamp(x, lastX);
        const __m512i x1 = Clamp(_mm512_add_epi32(x, one), lastX);
        t00 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x0), s.texels, 4);
        t01 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x1), s.texels, 4);
        t10 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x0), s.texels, 4);
        t11 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x1), s.texels, 4);
        wx = fx;
    }
    // One instruction ors the four taps: 0xFE is a | b | c.
    const __m512i any = _mm512_ternarylogic_epi32(_mm512_or_si512(t00, t01), t10, t11, 0xFE);
    if (_mm512_mask_test_epi32_mask(lanes, any, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0)
        return false;
    const __m512i weightsLow = Words(0, 4);
    const __m512i weightsHigh = Words(8, 12);
    const __m512i wxLow = _mm512_shuffle_epi8(wx, weightsLow);
    const __m512i wxHigh = _mm512_shuffle_epi8(wx, weightsHigh);
    low = Lerp(Lerp(_mm512_unpacklo_epi8(t00, zero), _mm512_unpacklo_epi8(t01, zero), wxLow),
               Lerp(_mm512_unpacklo_epi8(t10, zero), _mm512_unpacklo_epi8(t11, zero), wxLow),
               _mm512_shuffle_epi8(fy, weightsLow));
    high = Lerp(Lerp(_mm512_unpackhi_epi8(t00, zero), _mm512_unpackhi_epi8(t01, zero), wxHigh),
                Lerp(_mm512_unpackhi_epi8(t10, zero), _mm512_unpackhi_epi8(t11, zero), wxHigh),
                _mm512_shuffle_epi8(fy, weightsHigh));
    return true;
}

// The point sampled texels of the group's `lanes`, widened; false where every lane's is clear.
TESK_SPAN_AVX512 inline bool PointTexels(const DeviceSpanSetup& s, __m512i u, __m512i v, __mmask16 lanes,
                                         __m512i& low, __m512i& high)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i x = Clamp(_mm512_srai_epi32(u, 16), _mm512_set1_epi32(s.width - 1));
    const __m512i y = Clamp(_mm512_srai_epi32(v, 16), _mm512_set1_epi32(s.height - 1));
    const __m512i texel = _mm512_mask_i32gather_epi32(
        zero, lanes, _mm512_add_epi32(_mm512_mullo_epi32(y, _mm512_set1_epi32(s.stride)), x), s.texels, 4);
    if (_mm512_mask_test_epi32_mask(lanes, texel, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0)
        return false;
    low = _mm512_unpacklo_epi8(texel, zero);
    high = _mm512_unpackhi_epi8(texel, zero);
    return true;
}

// The Gouraud colours of a group's lanes, as the walk clamps them, alpha kept where not modulated.
TESK_SPAN_AVX512 inline __m512i GouraudTint(const __m512i* value, __m512i alphaKept)
{
    const __m512i c = _mm512_or_si512(
        _mm512_or_si512(_mm512_slli_epi32(Channel(value[0]), 24), _mm512_slli_epi32(Channel(value[1]), 16)),
        _mm512_or_si512(_mm512_slli_epi32(Channel(value[2]), 8), Channel(value[3])));
    return _mm512_or_si512(c, alphaKept);
}

template <bool Bilinear, bool Gouraud, bool AddAlpha>
TESK_SPAN_AVX512 int TexturedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                  const std::uint32_t* dqdx)
{
    constexpr int kUV = Gouraud ? 4 : 0;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    // Without alpha modulation the colour leaves alpha alone: x 255 / 255 is x.
    const __m512i alphaKept = s.modulateAlpha ? zero : top;
    const __m512i flatTint =
        _mm512_unpacklo_epi8(_mm512_or_si512(_mm512_set1_epi32(static_cast<int>(s.color)), alphaKept), zero);
    // x 255 / 255 is x: a white colour leaves the texels as they are.
    const bool white = (s.color | (s.modulateAlpha ? 0u : 0xFF000000u)) == 0xFFFFFFFFu;
    // The walk's next span lies below this one: its target pixels are fetched while this one is drawn.
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    GroupWalk<kUV + 2> walk(q, dqdx);
    for (int done = 0; done < n; done += 16, walk.Next())
    {
        const __mmask16 lanes = LeadingLanes(n - done);
        __m512i low;
        __m512i high;
        const __m512i u = walk.value[kUV];
        const __m512i v = walk.value[kUV + 1];
        if (!(Bilinear ? BilinearTexels(s, u, v, lanes, low, high) : PointTexels(s, u, v, lanes, low, high)))
            continue;
        if constexpr (Gouraud)
        {
            const __m512i tint = GouraudTint(walk.value, alphaKept);
            low = Mul255(low, _mm512_unpacklo_epi8(tint, zero));
            high = Mul255(high, _mm512_unpackhi_epi8(tint, zero));
        }
        else if (!white)
        {
            low = Mul255(low, flatTint);
            high = Mul255(high, flatTint);
        }
        Blend<AddAlpha>(low, high, p + done, lanes);
    }
    return n;
}

} // namespace Avx512

// The forms of one width for every setup, indexed by bilinear * 4 + gouraud * 2 + addAlpha.
#define TESK_SPAN_FORMS(form)                                                                                \
    {                                                                                                        \
        &form<false, false, false>, &form<false, false, true>, &form<false, true, false>,                    \
            &form<false, true, true>, &form<true, false, false>, &form<true, false, true>,                   \
            &form<true, true, false>, &form<true, true, true>                                                \
    }

constexpr DeviceSpanFunc kPlain[8] = TESK_SPAN_FORMS(TexturedSpanPlain);
constexpr DeviceSpanFunc kSse2[8] = TESK_SPAN_FORMS(Sse2::TexturedSpan);
constexpr DeviceSpanFunc kAvx2[8] = TESK_SPAN_FORMS(Avx2::TexturedSpan);
constexpr DeviceSpanFunc kAvx512[8] = TESK_SPAN_FORMS(Avx512::TexturedSpan);

constexpr Platform::SimdForm<DeviceTexturedSpans> kTexturedSpanForms[] = {
    TESK_SIMD_FORM(Sse2, kSse2), TESK_SIMD_FORM(Avx2, kAvx2), TESK_SIMD_FORM(Avx512, kAvx512)};

int FormIndex(const DeviceSpanSetup& s)
{
    return (s.bilinear ? 4 : 0) + (s.gouraud ? 2 : 0) + (s.addAlpha ? 1 : 0);
}

bool AtLeast(Platform::SimdLevel level)
{
    return Platform::ActiveSimdLevel() >= level;
}

} // namespace

Platform::SimdForms<DeviceTexturedSpans> DeviceTexturedSpanForms()
{
    return kTexturedSpanForms;
}

DeviceSpanFunc DeviceTexturedSpanForm(const DeviceSpanSetup& setup)
{
    return Platform::ActiveForm(kTexturedSpanForms)[FormIndex(setup)];
}

int DeviceTexturedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx)
{
    return kPlain[FormIndex(setup)](setup, p, n, q, dqdx);
}

int DeviceTexturedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx)
{
    return kSse2[FormIndex(setup)](setup, p, n, q, dqdx);
}

int DeviceTexturedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx)
{
    return AtLeast(Platform::SimdLevel::Avx2) ? kAvx2[FormIndex(setup)](setup, p, n, q, dqdx) : 0;
}

int DeviceTexturedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx)
{
    return AtLeast(Platform::SimdLevel::Avx512) ? kAvx512[FormIndex(setup)](setup, p, n, q, dqdx) : 0;
}

} // namespace Tesk
