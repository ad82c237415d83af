/*
 * Blends a row of premultiplied amounts onto 32-bit pixels, with a template for each vector width.
 * The exported wrappers turn addAlpha into a template argument, so no loop tests it per pixel.
 * DevicePremultipliedRow fetches the active form from the table at each call and runs it. The wide
 * forms look at a whole step's alphas first: a clear step touches no target pixel, and a solid one
 * in the alpha blend is stored without reading the target. What the AVX2 loop leaves over goes on
 * to the SSE2 row.
 */
#include "DevicePremultipliedRow.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesAvx512.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdForms.h"

namespace Tesk
{

namespace
{

// The reference for the wide rows. For example, amount 0x80400000 over 0xFF0000FF keeps 255 - 128
// = 127 of the target, so blue becomes 127 and the result is 0xFF40007F; with AddAlpha blue stays
// 255 and it is 0xFF4000FF.
template <bool AddAlpha> void PlainRow(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = DevicePixel::MixAmount(amounts[i], p[i], AddAlpha);
}

template <bool AddAlpha> void Sse2Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    // Eight pixels a step, as the AVX2 row takes them: clear steps are passed by, and solid ones
    // need not read the target.
    for (; i + 8 <= n; i += 8)
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + i + 4));
        // Or-ing both halves finds eight zero amounts with one comparison. Skipping them leaves
        // their pixels untouched, top byte included, as MixAmount does for amount 0.
        if (LanesSse2::AllLanes(_mm_or_si128(low, high), _mm_setzero_si128()))
            continue;
        auto* at = reinterpret_cast<__m128i*>(p + i);
        // And-ing the halves keeps a full top byte in a lane only where both amounts have alpha
        // 255. The additive blend is left out because it keeps the whole target under a solid
        // texel too.
        if (!AddAlpha && LanesSse2::AllLanes(_mm_and_si128(_mm_and_si128(low, high), top), top))
        {
            _mm_storeu_si128(at, low);
            _mm_storeu_si128(at + 1, high);
            continue;
        }
        _mm_storeu_si128(at, LanesSse2::MixedAmounts<AddAlpha>(low, _mm_loadu_si128(at)));
        _mm_storeu_si128(at + 1, LanesSse2::MixedAmounts<AddAlpha>(high, _mm_loadu_si128(at + 1)));
    }
    // The rest, and the row's last pixels, four at a time.
    LanesSse2::EachGroup(amounts + i, p + i, n - i, [](const std::uint32_t* amount4, std::uint32_t* pixel4) {
        auto* at = reinterpret_cast<__m128i*>(pixel4);
        _mm_storeu_si128(
            at, LanesSse2::MixedAmounts<AddAlpha>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(amount4)),
                                                  _mm_loadu_si128(at)));
    });
}

// Whole groups only: masked stores are slow on many AVX2 processors.
template <bool AddAlpha> TESK_SPAN_AVX2 void Avx2Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 8 <= n; done += 8)
    {
        const __m256i amount = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amounts + done));
        // testz is true only when no bit of the eight amounts is set, that is, when all eight
        // texels are clear.
        if (_mm256_testz_si256(amount, amount))
            continue;
        auto* at = reinterpret_cast<__m256i*>(p + done);
        // Solid texels leave the target no share: their amounts are the pixels.
        if (!AddAlpha && _mm256_testc_si256(amount, top))
            _mm256_storeu_si256(at, amount);
        else
            _mm256_storeu_si256(at, LanesAvx2::MixedAmounts<AddAlpha>(amount, _mm256_loadu_si256(at)));
    }
    // At most seven pixels are left here, so the SSE2 row's own eight-pixel loop does not run and
    // its groups of four finish the row.
    Sse2Row<AddAlpha>(amounts + done, p + done, n - done);
}

template <bool AddAlpha>
TESK_SPAN_AVX512 void Avx512Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int done = 0; done < n; done += 16)
    {
        // The last step may have fewer than sixteen pixels: the mask keeps the loads and stores
        // inside the row, and the lanes beyond it load as zero, which also takes them out of live.
        const __mmask16 lanes = LanesAvx512::LeadingLanes(n - done);
        const __m512i amount = _mm512_maskz_loadu_epi32(lanes, amounts + done);
        // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
        const __mmask16 live = _mm512_test_epi32_mask(amount, top);
        if (live == 0)
            continue;
        // Solid texels leave the target no share: their amounts are the pixels.
        if (!AddAlpha && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(amount, top), top) == 0)
        {
            _mm512_mask_storeu_epi32(p + done, live, amount);
            continue;
        }
        const __m512i d = _mm512_maskz_loadu_epi32(live, p + done);
        _mm512_mask_storeu_epi32(p + done, live, LanesAvx512::MixedAmounts<AddAlpha>(amount, d));
    }
}

} // namespace

void DevicePremultipliedRowPlain(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    addAlpha ? PlainRow<true>(amounts, p, n) : PlainRow<false>(amounts, p, n);
}

void DevicePremultipliedRowSse2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    addAlpha ? Sse2Row<true>(amounts, p, n) : Sse2Row<false>(amounts, p, n);
}

void DevicePremultipliedRowAvx2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    addAlpha ? Avx2Row<true>(amounts, p, n) : Avx2Row<false>(amounts, p, n);
}

void DevicePremultipliedRowAvx512(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    addAlpha ? Avx512Row<true>(amounts, p, n) : Avx512Row<false>(amounts, p, n);
}

namespace
{

// The plain form is not listed here; it is reached by its own name.
constexpr Platform::SimdForm<DevicePremultipliedRowForm> kPremultipliedRowForms[] = {
    TESK_SIMD_FORM(Sse2, DevicePremultipliedRowSse2), TESK_SIMD_FORM(Avx2, DevicePremultipliedRowAvx2),
    TESK_SIMD_FORM(Avx512, DevicePremultipliedRowAvx512)};

} // namespace

Platform::SimdForms<DevicePremultipliedRowForm> DevicePremultipliedRowForms()
{
    return kPremultipliedRowForms;
}

DevicePremultipliedRowForm ActiveDevicePremultipliedRow()
{
    return Platform::ActiveForm(kPremultipliedRowForms);
}

void DevicePremultipliedRow(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    ActiveDevicePremultipliedRow()(amounts, p, n, addAlpha);
}

} // namespace Tesk
