/*
 * Blends a row of premultiplied amounts onto 32-bit pixels with the widest vector form the active
 * level allows. The dispatcher hands the whole row to AVX-512 when it can; otherwise AVX2 draws
 * whole groups of eight and SSE2 continues from the count it returns. The exported forms turn the
 * addAlpha flag into a template argument, so it costs no test inside the loops. Amounts and pixels
 * advance in step, one amount to a pixel.
 */
#include "DevicePremultipliedRow.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesAvx512.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdLevel.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// The copy shortcut is limited to the form without AddAlpha: an additive blend keeps the target's
// full share even under a solid texel, so it still has to be mixed.
template <bool AddAlpha> int RowSse2(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const std::uint32_t* amount4 = amounts;
    LanesSse2::EachGroup(p, n, [&](std::uint32_t* group) {
        // The row's last pixels read their amounts through a group of four too.
        std::uint32_t last[4] = {};
        const std::uint32_t* from = amount4;
        // A full load here would read past the row. With n = 6 the second group copies amounts 4
        // and 5 and leaves two zeros.
        if (amount4 + 4 > amounts + n)
        {
            std::copy(amount4, amounts + n, last);
            from = last;
        }
        // Advances before the early return below, or a skipped group would shift the amounts of
        // all later ones.
        amount4 += 4;
        const __m128i amount = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(amount, zero)) == 0xFFFF)
            return;
        auto* at = reinterpret_cast<__m128i*>(group);
        // Solid texels leave the target no share: their amounts are the pixels.
        if (!AddAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(amount, top), top)) == 0xFFFF)
            _mm_storeu_si128(at, amount);
        else
            _mm_storeu_si128(at, LanesSse2::MixedAmounts<AddAlpha>(amount, _mm_loadu_si128(at)));
    });
    return n;
}

// Whole groups only: masked stores are slow on many AVX2 processors.
template <bool AddAlpha> TESK_SPAN_AVX2 int RowAvx2(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 8 <= n; done += 8)
    {
        const __m256i amount = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amounts + done));
        if (_mm256_testz_si256(amount, amount))
            continue;
        auto* at = reinterpret_cast<__m256i*>(p + done);
        // Solid texels leave the target no share: their amounts are the pixels.
        if (!AddAlpha && _mm256_testc_si256(amount, top))
            _mm256_storeu_si256(at, amount);
        else
            _mm256_storeu_si256(at, LanesAvx2::MixedAmounts<AddAlpha>(amount, _mm256_loadu_si256(at)));
    }
    // The count is n rounded down to a multiple of eight: 21 gives 16, and 7 gives 0.
    return done;
}

template <bool AddAlpha> TESK_SPAN_AVX512 int RowAvx512(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes = LanesAvx512::LeadingLanes(n - done);
        // Lanes outside the mask load as 0 and so fail the alpha test below, which keeps the
        // stores within the row.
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
    return n;
}

// Levels compare by order, so the AVX2 form also runs when AVX-512 is active.
bool AtLeast(Platform::SimdLevel level)
{
    return Platform::ActiveSimdLevel() >= level;
}

} // namespace

void DevicePremultipliedRow(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    if (AtLeast(Platform::SimdLevel::Avx512))
    {
        DevicePremultipliedRowAvx512(amounts, p, n, addAlpha);
        return;
    }
    // Below the AVX2 level this is 0 and SSE2 draws the whole row. With n = 21 at the AVX2 level,
    // SSE2 gets the last 5.
    const int done = DevicePremultipliedRowAvx2(amounts, p, n, addAlpha);
    DevicePremultipliedRowSse2(amounts + done, p + done, n - done, addAlpha);
}

int DevicePremultipliedRowPlain(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    for (int i = 0; i < n; ++i)
        p[i] = DevicePixel::MixAmount(amounts[i], p[i], addAlpha);
    return n;
}

int DevicePremultipliedRowSse2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    return addAlpha ? RowSse2<true>(amounts, p, n) : RowSse2<false>(amounts, p, n);
}

int DevicePremultipliedRowAvx2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    // Leaves before any AVX2 instruction runs; the 0 doubles as the offset where the caller
    // carries on.
    if (!AtLeast(Platform::SimdLevel::Avx2))
        return 0;
    return addAlpha ? RowAvx2<true>(amounts, p, n) : RowAvx2<false>(amounts, p, n);
}

int DevicePremultipliedRowAvx512(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    if (!AtLeast(Platform::SimdLevel::Avx512))
        return 0;
    return addAlpha ? RowAvx512<true>(amounts, p, n) : RowAvx512<false>(amounts, p, n);
}

} // namespace Tesk
