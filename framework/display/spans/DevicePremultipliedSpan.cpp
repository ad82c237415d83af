#include "DevicePremultipliedSpan.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesAvx512.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdForms.h"

#include <algorithm>

namespace Tesk
{

namespace
{

int Stride(const DeviceSpanSetup& s)
{
    return s.width + 2 * kDevicePremultipliedBorder;
}

// The premultiplied texel at a pixel's coordinates, clamped to the texture as the walk clamps them.
inline std::uint32_t Amount(const DeviceSpanSetup& s, std::uint32_t u, std::uint32_t v)
{
    const int x = DeviceClampedTexel(u, s.width - 1);
    const int y = DeviceClampedTexel(v, s.height - 1);
    return s.premultiplied[y * Stride(s) + x];
}

template <bool AddAlpha>
int PremultipliedSpanPlain(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx)
{
    std::uint32_t u = q[0];
    std::uint32_t v = q[1];
    for (int i = 0; i < n; ++i, u += dqdx[0], v += dqdx[1])
        p[i] = DevicePixel::MixAmount(Amount(s, u, v), p[i], AddAlpha);
    return n;
}

// ---- SSE2: four pixels a step, their texels fetched one by one ---------------------------------

template <bool AddAlpha>
int PremultipliedSpanSse2(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                          const std::uint32_t* dqdx)
{
    std::uint32_t u = q[0];
    std::uint32_t v = q[1];
    LanesSse2::EachGroup(p, n, [&](std::uint32_t* group) {
        alignas(16) std::uint32_t amounts[4];
        for (int lane = 0; lane < 4; ++lane, u += dqdx[0], v += dqdx[1])
            amounts[lane] = Amount(s, u, v);
        const __m128i amount = LanesSse2::FromLanes(amounts);
        // A group of clear texels leaves its pixels as they are.
        if (LanesSse2::AllLanes(amount, _mm_setzero_si128()))
            return;
        auto* at = reinterpret_cast<__m128i*>(group);
        _mm_storeu_si128(at, LanesSse2::MixedAmounts<AddAlpha>(amount, _mm_loadu_si128(at)));
    });
    return n;
}

// ---- AVX2: eight pixels a step -----------------------------------------------------------------

namespace Avx2
{

using namespace LanesAvx2;

// The texel coordinates of a premultiplied span's groups of eight, with the least of each group's
// lanes (the first lane's, or the last's for a backward step); the row below is fetched ahead.
struct GroupWalk
{
    __m256i u, v, stepU, stepV;
    std::uint32_t leastU, leastV, blockStepU, blockStepV;

    TESK_SPAN_AVX2 GroupWalk(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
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

    TESK_SPAN_AVX2 void Next()
    {
        u = _mm256_add_epi32(u, stepU);
        v = _mm256_add_epi32(v, stepV);
        leastU += blockStepU;
        leastV += blockStepV;
    }
};

// The amounts of a group's lanes. Magnified texels: a group of eight pixels mostly reads a block of
// two by two texels, so the block's rows are loaded whole and its texels picked lane by lane. The
// block starts at the texel of the lane with the least coordinate.
TESK_SPAN_AVX2 inline __m256i GroupAmounts(const DeviceSpanSetup& s, const GroupWalk& walk)
{
    const int stride = Stride(s);
    const __m256i x = Clamp(_mm256_srai_epi32(walk.u, 16), _mm256_set1_epi32(s.width - 1));
    const __m256i y = Clamp(_mm256_srai_epi32(walk.v, 16), _mm256_set1_epi32(s.height - 1));
    if (s.width >= 4 && s.height >= 2)
    {
        const int left = std::min(DeviceClampedTexel(walk.leastU, s.width - 1), s.width - 4);
        const int above = std::min(DeviceClampedTexel(walk.leastV, s.height - 1), s.height - 2);
        __m256i amount;
        if (LoadFromBlock(s.premultiplied + above * stride + left, stride,
                          _mm256_sub_epi32(x, _mm256_set1_epi32(left)),
                          _mm256_sub_epi32(y, _mm256_set1_epi32(above)), amount))
            return amount;
    }
    return Load(s.premultiplied, _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(stride)), x));
}

template <bool AddAlpha>
TESK_SPAN_AVX2 int PremultipliedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n,
                                     const std::uint32_t* q, const std::uint32_t* dqdx)
{
    GroupWalk walk(s, p, n, q, dqdx);
    for (int done = 0; done < n; done += 8, walk.Next())
    {
        // A group of clear texels leaves its pixels untouched; only the first n are read and written.
        const __m256i amount = GroupAmounts(s, walk);
        if (!_mm256_testz_si256(amount, amount))
            StorePixels(p + done, n - done, MixedAmounts<AddAlpha>(amount, LoadPixels(p + done, n - done)));
    }
    return n;
}

} // namespace Avx2

// ---- AVX-512: sixteen pixels a step, masked at the span's end -------------------------------------

namespace Avx512
{

using namespace LanesAvx512;

template <bool AddAlpha>
TESK_SPAN_AVX512 int PremultipliedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n,
                                       const std::uint32_t* q, const std::uint32_t* dqdx)
{
    const __m512i lanesUp = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[0])),
                                 _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[0]))));
    __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[1])),
                                 _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[1]))));
    const __m512i stepU = _mm512_set1_epi32(static_cast<int>(dqdx[0] * 16u));
    const __m512i stepV = _mm512_set1_epi32(static_cast<int>(dqdx[1] * 16u));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lastX = _mm512_set1_epi32(s.width - 1);
    const __m512i lastY = _mm512_set1_epi32(s.height - 1);
    const __m512i stride = _mm512_set1_epi32(Stride(s));
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    for (int done = 0; done < n; done += 16, u = _mm512_add_epi32(u, stepU), v = _mm512_add_epi32(v, stepV))
    {
        const __mmask16 lanes = LeadingLanes(n - done);
        const __m512i x = Clamp(_mm512_srai_epi32(u, 16), lastX);
        const __m512i y = Clamp(_mm512_srai_epi32(v, 16), lastY);
        const __m512i amount = _mm512_mask_i32gather_epi32(
            zero, lanes, _mm512_add_epi32(_mm512_mullo_epi32(y, stride), x), s.premultiplied, 4);
        // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
        const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, amount, top);
        if (live == 0)
            continue;
        const __m512i d = _mm512_maskz_loadu_epi32(live, p + done);
        _mm512_mask_storeu_epi32(p + done, live, MixedAmounts<AddAlpha>(amount, d));
    }
    return n;
}

} // namespace Avx512

bool AtLeast(Platform::SimdLevel level)
{
    return Platform::ActiveSimdLevel() >= level;
}

// Each level's spans without and with addAlpha.
constexpr DeviceSpanFunc kPlain[2] = {&PremultipliedSpanPlain<false>, &PremultipliedSpanPlain<true>};
constexpr DeviceSpanFunc kSse2[2] = {&PremultipliedSpanSse2<false>, &PremultipliedSpanSse2<true>};
constexpr DeviceSpanFunc kAvx2[2] = {&Avx2::PremultipliedSpan<false>, &Avx2::PremultipliedSpan<true>};
constexpr DeviceSpanFunc kAvx512[2] = {&Avx512::PremultipliedSpan<false>, &Avx512::PremultipliedSpan<true>};

constexpr Platform::SimdForm<DevicePremultipliedSpans> kPremultipliedSpanForms[] = {
    TESK_SIMD_FORM(Sse2, kSse2), TESK_SIMD_FORM(Avx2, kAvx2), TESK_SIMD_FORM(Avx512, kAvx512)};

} // namespace

Platform::SimdForms<DevicePremultipliedSpans> DevicePremultipliedSpanForms()
{
    return kPremultipliedSpanForms;
}

DeviceSpanFunc DevicePremultipliedSpanForm(bool addAlpha)
{
    return Platform::ActiveForm(kPremultipliedSpanForms)[addAlpha];
}

int DevicePremultipliedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n,
                                 const std::uint32_t* q, const std::uint32_t* dqdx)
{
    return kPlain[setup.addAlpha](setup, p, n, q, dqdx);
}

int DevicePremultipliedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx)
{
    return kSse2[setup.addAlpha](setup, p, n, q, dqdx);
}

int DevicePremultipliedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx)
{
    return AtLeast(Platform::SimdLevel::Avx2) ? kAvx2[setup.addAlpha](setup, p, n, q, dqdx) : 0;
}

int DevicePremultipliedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n,
                                  const std::uint32_t* q, const std::uint32_t* dqdx)
{
    return AtLeast(Platform::SimdLevel::Avx512) ? kAvx512[setup.addAlpha](setup, p, n, q, dqdx) : 0;
}

} // namespace Tesk
