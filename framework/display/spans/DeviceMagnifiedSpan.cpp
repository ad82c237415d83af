#include "DeviceMagnifiedSpan.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdForms.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Tesk
{

namespace
{

int Stride(const DeviceSpanSetup& s)
{
    return s.width + 2 * kDevicePremultipliedBorder;
}

// Whether a span of n pixels keeps every pixel's coordinates inside the texels' border less one
// texel, so that the block of two by two texels at a group's least lane lies in the copy and its
// lanes need no clamping.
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
inline std::uint32_t EdgeLimits(std::uint32_t lu, std::uint32_t lv)
{
    return ((0x7FFFu - lu) & 0xFFFFu) | (0x7FFFu - lv) << 16;
}

// Each lane's offset from a group's least lane along an axis with this step: its distance from the
// least lane (the first, or the last for a backward step) times the step's size.
inline std::uint32_t LaneOffset(std::uint32_t step, int lane, int lanes)
{
    const auto signedStep = static_cast<std::int32_t>(step);
    return static_cast<std::uint32_t>((signedStep < 0 ? lanes - 1 - lane : lane) *
                                      (signedStep < 0 ? -signedStep : signedStep));
}

// Both axes' offsets of a lane as EdgeLimits compares them.
inline std::uint32_t LaneOffsets(const std::uint32_t* dqdx, int lane, int lanes)
{
    return (LaneOffset(dqdx[0], lane, lanes) | LaneOffset(dqdx[1], lane, lanes) << 16) ^ 0x80008000u;
}

// The groups of a magnified span of n pixels, `Lanes` a group: whole groups run from the span's
// start; where n is not a multiple of Lanes, a last group ends at its end, overlapping the one
// before. A sprite's clear margin leaves the groups at either end of its spans as they are: found
// by their blocks alone, they are passed by before any blending.
template <int Lanes> struct MagnifiedGroups
{
    const std::uint32_t* premultiplied;
    int stride;
    const std::uint32_t* q;
    const std::uint32_t* dqdx;
    std::uint32_t leastU, leastV, blockStepU, blockStepV;
    int first = 0; // the drawn whole groups, first to last (exclusive)
    int last = 0;
    bool tailDrawn = false;

    MagnifiedGroups(const DeviceSpanSetup& s, int n, const std::uint32_t* q, const std::uint32_t* dqdx)
        : premultiplied(s.premultiplied), stride(Stride(s)), q(q), dqdx(dqdx),
          leastU(static_cast<std::int32_t>(dqdx[0]) < 0 ? (Lanes - 1) * dqdx[0] : 0),
          leastV(static_cast<std::int32_t>(dqdx[1]) < 0 ? (Lanes - 1) * dqdx[1] : 0),
          blockStepU(Lanes * dqdx[0]), blockStepV(Lanes * dqdx[1])
    {
        const int whole = n / Lanes;
        tailDrawn = n % Lanes != 0 && !Clear(Least(n - Lanes, 0), Least(n - Lanes, 1));
        std::uint32_t lu = Least(0, 0);
        std::uint32_t lv = Least(0, 1);
        for (; first < whole && Clear(lu, lv); ++first)
        {
            lu += blockStepU;
            lv += blockStepV;
        }
        last = whole;
        if (!tailDrawn && last > first)
        {
            std::uint32_t eu = Least(Lanes * (last - 1), 0);
            std::uint32_t ev = Least(Lanes * (last - 1), 1);
            for (; last > first && Clear(eu, ev); --last)
            {
                eu -= blockStepU;
                ev -= blockStepV;
            }
        }
    }
    // The least lane's coordinate i of the group of pixels from `at`.
    std::uint32_t Least(int at, int i) const
    {
        return q[i] + static_cast<std::uint32_t>(at) * dqdx[i] + (i == 0 ? leastU : leastV);
    }
    bool Clear(std::uint32_t lu, std::uint32_t lv) const
    {
        const std::uint32_t* b = BlockAt(premultiplied, stride, lu, lv);
        return (b[0] | b[1] | b[stride] | b[stride + 1]) == 0;
    }
    bool Nothing() const { return first == last && !tailDrawn; }
    const std::uint32_t* Block(std::uint32_t lu, std::uint32_t lv) const
    {
        return BlockAt(premultiplied, stride, lu, lv);
    }
    // The limits fall by the group's step, wrapping in 16 bits as the fractions do.
    std::uint32_t LimitStep() const { return (blockStepU & 0xFFFFu) | blockStepV << 16; }
};

// ---- One pixel a step -------------------------------------------------------------------------

template <bool AddAlpha>
int MagnifiedSpanPlain(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                       const std::uint32_t* dqdx)
{
    if (n < 4 || !InsideBorder(s, n, q, dqdx))
        return 0;
    const int stride = Stride(s);
    std::uint32_t u = q[0];
    std::uint32_t v = q[1];
    for (int i = 0; i < n; ++i, u += dqdx[0], v += dqdx[1])
        p[i] = DevicePixel::MixAmount(*BlockAt(s.premultiplied, stride, u, v), p[i], AddAlpha);
    return n;
}

// ---- SSE2: four pixels a step ------------------------------------------------------------------

namespace Sse2
{

using namespace LanesSse2;

// The block of two by two texels at a group's least lane, each texel in every lane: the upper
// left one and its difference from the upper right one, the lower left one and its difference
// from the lower right one.
struct Block
{
    __m128i upperLeft, upperDifference, lowerLeft, lowerDifference;

    Block(const std::uint32_t* b, int stride)
    {
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride));
        upperLeft = _mm_shuffle_epi32(upper, 0x00);
        upperDifference = _mm_xor_si128(upperLeft, _mm_shuffle_epi32(upper, 0x55));
        lowerLeft = _mm_shuffle_epi32(lower, 0x00);
        lowerDifference = _mm_xor_si128(lowerLeft, _mm_shuffle_epi32(lower, 0x55));
    }

    // Four lanes' amounts: each lane's compare of halves picks its texel's column and row.
    __m128i Amounts(__m128i offsets, __m128i limits) const
    {
        const __m128i past = _mm_cmpgt_epi16(offsets, limits);
        const __m128i right = _mm_shufflehi_epi16(_mm_shufflelo_epi16(past, 0xA0), 0xA0);
        const __m128i below = _mm_shufflehi_epi16(_mm_shufflelo_epi16(past, 0xF5), 0xF5);
        const __m128i above = _mm_xor_si128(upperLeft, _mm_and_si128(upperDifference, right));
        const __m128i beneath = _mm_xor_si128(lowerLeft, _mm_and_si128(lowerDifference, right));
        return _mm_xor_si128(above, _mm_and_si128(_mm_xor_si128(above, beneath), below));
    }
};

// Groups of Lanes pixels, four to a register: where steps magnify enough for groups of eight, two
// registers share one block and its broadcasts.
template <bool AddAlpha, int Lanes>
int MagnifiedGroupsSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                        const std::uint32_t* dqdx)
{
    constexpr int kHalves = Lanes / 4;
    const MagnifiedGroups<Lanes> groups(s, n, q, dqdx);
    if (groups.Nothing())
        return n;
    // The start of the row below, a new stream for the processor's prefetch, is fetched ahead.
    _mm_prefetch(reinterpret_cast<const char*>(p + Lanes * groups.first) + s.pitch, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + Lanes * groups.first + 16) + s.pitch, _MM_HINT_T0);
    // The overlapping last group blends the pixels as they were: the group before writes some first.
    __m128i tail[kHalves];
    __m128i offsets[kHalves];
    for (int h = 0; h < kHalves; ++h)
    {
        tail[h] = groups.tailDrawn ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - Lanes + 4 * h))
                                   : _mm_setzero_si128();
        offsets[h] = _mm_setr_epi32(static_cast<int>(LaneOffsets(dqdx, 4 * h, Lanes)),
                                    static_cast<int>(LaneOffsets(dqdx, 4 * h + 1, Lanes)),
                                    static_cast<int>(LaneOffsets(dqdx, 4 * h + 2, Lanes)),
                                    static_cast<int>(LaneOffsets(dqdx, 4 * h + 3, Lanes)));
    }
    const __m128i limitStep = _mm_set1_epi32(static_cast<int>(groups.LimitStep()));
    std::uint32_t lu = groups.Least(Lanes * groups.first, 0);
    std::uint32_t lv = groups.Least(Lanes * groups.first, 1);
    __m128i limits = _mm_set1_epi32(static_cast<int>(EdgeLimits(lu, lv)));
    // Clear groups between drawn ones are blended too: they come and go too irregularly for a
    // branch around them to pay for its mispredictions.
    for (int at = Lanes * groups.first; at < Lanes * groups.last; at += Lanes)
    {
        const Block block(groups.Block(lu, lv), groups.stride);
        for (int h = 0; h < kHalves; ++h)
        {
            auto* target = reinterpret_cast<__m128i*>(p + at + 4 * h);
            _mm_storeu_si128(
                target, MixedAmounts<AddAlpha>(block.Amounts(offsets[h], limits), _mm_loadu_si128(target)));
        }
        lu += groups.blockStepU;
        lv += groups.blockStepV;
        limits = _mm_sub_epi16(limits, limitStep);
    }
    if (groups.tailDrawn)
    {
        const std::uint32_t tu = groups.Least(n - Lanes, 0);
        const std::uint32_t tv = groups.Least(n - Lanes, 1);
        const Block block(groups.Block(tu, tv), groups.stride);
        const __m128i tailLimits = _mm_set1_epi32(static_cast<int>(EdgeLimits(tu, tv)));
        for (int h = 0; h < kHalves; ++h)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - Lanes + 4 * h),
                             MixedAmounts<AddAlpha>(block.Amounts(offsets[h], tailLimits), tail[h]));
    }
    return n;
}

// Spans of steps that magnify more than three times (Lanes 4) or seven (Lanes 8); a span too short
// for a group of eight takes groups of four.
template <bool AddAlpha, int Lanes>
int MagnifiedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                  const std::uint32_t* dqdx)
{
    if (n < 4 || !InsideBorder(s, n, q, dqdx))
        return 0;
    return Lanes == 8 && n >= 8 ? MagnifiedGroupsSpan<AddAlpha, Lanes>(s, p, n, q, dqdx)
                                : MagnifiedGroupsSpan<AddAlpha, 4>(s, p, n, q, dqdx);
}

} // namespace Sse2

// ---- AVX2: eight pixels a step -----------------------------------------------------------------

namespace Avx2
{

using namespace LanesAvx2;

// The amounts of a group from the block of two by two texels at b (its least lane's): each lane's
// compare of halves, shifted, is its texel's index in the block, row by row.
TESK_SPAN_AVX2 inline __m256i BlockAmounts(const std::uint32_t* b, int stride, __m256i offsets,
                                           __m256i limits)
{
    long long upper;
    long long lower;
    std::memcpy(&upper, b, sizeof upper);
    std::memcpy(&lower, b + stride, sizeof lower);
    const __m256i block = _mm256_blend_epi32(_mm256_set1_epi64x(upper), _mm256_set1_epi64x(lower), 0xCC);
    const __m256i index = _mm256_srli_epi32(_mm256_cmpgt_epi16(offsets, limits), 15);
    return _mm256_castps_si256(_mm256_permutevar_ps(_mm256_castsi256_ps(block), index));
}

TESK_SPAN_AVX2 inline __m256i Offsets(const std::uint32_t* dqdx)
{
    alignas(32) std::uint32_t lanes[8];
    for (int lane = 0; lane < 8; ++lane)
        lanes[lane] = LaneOffsets(dqdx, lane, 8);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

template <bool AddAlpha>
TESK_SPAN_AVX2 int MagnifiedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                 const std::uint32_t* dqdx)
{
    if (n < 8 || !InsideBorder(s, n, q, dqdx))
        return 0;
    const MagnifiedGroups<8> groups(s, n, q, dqdx);
    if (groups.Nothing())
        return n;
    // The start of the row below, a new stream for the processor's prefetch, is fetched ahead.
    _mm_prefetch(reinterpret_cast<const char*>(p + 8 * groups.first) + s.pitch, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 8 * groups.first + 16) + s.pitch, _MM_HINT_T0);
    // The overlapping last group blends the pixels as they were: the group before writes some first.
    const __m256i tail = groups.tailDrawn ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 8))
                                          : _mm256_setzero_si256();
    const __m256i offsets = Offsets(dqdx);
    const __m256i limitStep = _mm256_set1_epi32(static_cast<int>(groups.LimitStep()));
    std::uint32_t lu = groups.Least(8 * groups.first, 0);
    std::uint32_t lv = groups.Least(8 * groups.first, 1);
    __m256i limits = _mm256_set1_epi32(static_cast<int>(EdgeLimits(lu, lv)));
    // Clear groups between drawn ones are blended too: they come and go too irregularly for a
    // branch around them to pay for its mispredictions.
    for (int at = 8 * groups.first; at < 8 * groups.last; at += 8)
    {
        auto* target = reinterpret_cast<__m256i*>(p + at);
        _mm256_storeu_si256(
            target, MixedAmounts<AddAlpha>(BlockAmounts(groups.Block(lu, lv), groups.stride, offsets, limits),
                                           _mm256_loadu_si256(target)));
        lu += groups.blockStepU;
        lv += groups.blockStepV;
        limits = _mm256_sub_epi16(limits, limitStep);
    }
    if (groups.tailDrawn)
    {
        const std::uint32_t tu = groups.Least(n - 8, 0);
        const std::uint32_t tv = groups.Least(n - 8, 1);
        const __m256i amount = BlockAmounts(groups.Block(tu, tv), groups.stride, offsets,
                                            _mm256_set1_epi32(static_cast<int>(EdgeLimits(tu, tv))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), MixedAmounts<AddAlpha>(amount, tail));
    }
    return n;
}

} // namespace Avx2

DeviceSpanFunc Pick(bool addAlpha, DeviceSpanFunc withAdd, DeviceSpanFunc withoutAdd)
{
    return addAlpha ? withAdd : withoutAdd;
}

// The SSE2 form for these steps: groups of eight where they magnify enough, of four where they
// magnify less; null where they magnify too little for either.
DeviceSpanFunc MagnifiedSse2(bool addAlpha, const std::uint32_t* dqdx)
{
    if (DeviceMagnifiedSteps(dqdx, 8))
        return Pick(addAlpha, &Sse2::MagnifiedSpan<true, 8>, &Sse2::MagnifiedSpan<false, 8>);
    return DeviceMagnifiedSteps(dqdx, 4)
               ? Pick(addAlpha, &Sse2::MagnifiedSpan<true, 4>, &Sse2::MagnifiedSpan<false, 4>)
               : nullptr;
}

DeviceSpanFunc MagnifiedAvx2(bool addAlpha, const std::uint32_t* dqdx)
{
    return DeviceMagnifiedSteps(dqdx, 8)
               ? Pick(addAlpha, &Avx2::MagnifiedSpan<true>, &Avx2::MagnifiedSpan<false>)
               : nullptr;
}

constexpr Platform::SimdForm<DeviceMagnifiedSpanChoice> kMagnifiedSpanForms[] = {
    TESK_SIMD_FORM(Sse2, MagnifiedSse2), TESK_SIMD_FORM(Avx2, MagnifiedAvx2)};

} // namespace

bool DeviceMagnifiedSteps(const std::uint32_t* dqdx, int lanes)
{
    for (int i = 0; i < 2; ++i)
    {
        const std::int64_t step = static_cast<std::int32_t>(dqdx[i]);
        if ((lanes - 1) * (step < 0 ? -step : step) >= 0x10000)
            return false;
    }
    return true;
}

Platform::SimdForms<DeviceMagnifiedSpanChoice> DeviceMagnifiedSpanForms()
{
    return kMagnifiedSpanForms;
}

DeviceSpanFunc DeviceMagnifiedSpanForm(const DeviceSpanSetup& setup, const std::uint32_t* dqdx)
{
    return setup.premultiplied != nullptr ? Platform::ActiveForm(kMagnifiedSpanForms)(setup.addAlpha, dqdx)
                                          : nullptr;
}

int DeviceMagnifiedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx)
{
    return Pick(setup.addAlpha, &MagnifiedSpanPlain<true>, &MagnifiedSpanPlain<false>)(setup, p, n, q, dqdx);
}

int DeviceMagnifiedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx)
{
    const DeviceSpanFunc form = MagnifiedSse2(setup.addAlpha, dqdx);
    return form != nullptr ? form(setup, p, n, q, dqdx) : 0;
}

int DeviceMagnifiedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx)
{
    if (Platform::ActiveSimdLevel() < Platform::SimdLevel::Avx2)
        return 0;
    const DeviceSpanFunc form = MagnifiedAvx2(setup.addAlpha, dqdx);
    return form != nullptr ? form(setup, p, n, q, dqdx) : 0;
}

} // namespace Tesk
