/*
 * Blends one colour by its alpha over a row of 32-bit pixels. DeviceFillRow takes a form through
 * ActiveDeviceFillRow, and the form picks the template for its blend. The colour's premultiplied
 * share is the same for every pixel, so each row works it out once before its loop and then only
 * adds the target's part. The forms must round alike to give the same pixels.
 */
#include "DeviceFillRow.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdForms.h"

#include <algorithm>

namespace Tesk
{

namespace
{

template <bool AddAlpha> void PlainRow(std::uint32_t* p, int n, std::uint32_t color)
{
    const std::uint32_t a = color >> 24;
    // Red, green, blue, in the order the shifts 16, 8, 0 below visit them. For 0x80FF4000, a is
    // 128 and the shares are 128, 32 and 0; over white the inverse blend keeps 127 of each
    // channel, which gives 0xFFFF9F7F.
    const std::uint32_t share[3] = {DevicePixel::Mul255((color >> 16) & 0xFF, a),
                                    DevicePixel::Mul255((color >> 8) & 0xFF, a),
                                    DevicePixel::Mul255(color & 0xFF, a)};
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t out = 0xFF000000u;
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 16 - 8 * c;
            const std::uint32_t d = (p[i] >> shift) & 0xFF;
            // The clamp matters for the additive blend, where 200 + 100 would otherwise carry into
            // the next channel. In the inverse blend the two shares are at most a and 255 - a, so
            // their sum stays within 255.
            out |= std::min(255u, share[c] + (AddAlpha ? d : DevicePixel::Mul255(d, 255 - a))) << shift;
        }
        p[i] = out;
    }
}

template <bool AddAlpha> void Sse2Row(std::uint32_t* p, int n, std::uint32_t color)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The alpha channel is multiplied along with the colours; its result does not matter, as top
    // covers it before the store.
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(color >> 24));
    // The colour's share, the same in every pixel, as 16-bit channels and as bytes.
    const __m128i share =
        LanesSse2::Mul255(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero), alpha);
    const __m128i shareBytes = _mm_packus_epi16(share, share);
    const __m128i kept = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        auto* at = reinterpret_cast<__m128i*>(p + i);
        const __m128i d = _mm_loadu_si128(at);
        __m128i sum;
        // The saturating byte add does the plain form's clamp, so the additive blend needs no
        // widening.
        if constexpr (AddAlpha)
            sum = _mm_adds_epu8(d, shareBytes);
        else
            sum = _mm_packus_epi16(_mm_add_epi16(LanesSse2::Mul255(_mm_unpacklo_epi8(d, zero), kept), share),
                                   _mm_add_epi16(LanesSse2::Mul255(_mm_unpackhi_epi8(d, zero), kept), share));
        _mm_storeu_si128(at, _mm_or_si128(sum, top));
    }
    // The last 0 to 3 pixels; the share is worked out again there from the same colour.
    PlainRow<AddAlpha>(p + i, n - i, color);
}

template <bool AddAlpha> TESK_SPAN_AVX2 void Avx2Row(std::uint32_t* p, int n, std::uint32_t color)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color >> 24));
    const __m256i share =
        LanesAvx2::Mul255(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero), alpha);
    // Packing works within 128-bit halves, but every pixel here is the same, so the order has no
    // effect.
    const __m256i shareBytes = _mm256_packus_epi16(share, share);
    const __m256i kept = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    for (int done = 0; done < n; done += 8)
    {
        auto* at = p + done;
        const int left = n - done;
        const __m256i d = LanesAvx2::LoadPixels(at, left);
        __m256i sum;
        if constexpr (AddAlpha)
            sum = _mm256_adds_epu8(d, shareBytes);
        else
            sum = _mm256_packus_epi16(
                _mm256_add_epi16(LanesAvx2::Mul255(_mm256_unpacklo_epi8(d, zero), kept), share),
                _mm256_add_epi16(LanesAvx2::Mul255(_mm256_unpackhi_epi8(d, zero), kept), share));
        // Lanes past the end loaded as 0 now hold blended colour, so the store needs left to keep
        // them from being written.
        LanesAvx2::StorePixels(at, left, _mm256_or_si256(sum, top));
    }
}

} // namespace

void DeviceFillRowPlain(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha)
{
    addAlpha ? PlainRow<true>(p, n, color) : PlainRow<false>(p, n, color);
}

void DeviceFillRowSse2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha)
{
    addAlpha ? Sse2Row<true>(p, n, color) : Sse2Row<false>(p, n, color);
}

void DeviceFillRowAvx2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha)
{
    addAlpha ? Avx2Row<true>(p, n, color) : Avx2Row<false>(p, n, color);
}

namespace
{

// The widest entry is AVX2, so a fill goes at most eight pixels a step.
constexpr Platform::SimdForm<DeviceFillRowForm> kFillRowForms[] = {TESK_SIMD_FORM(Sse2, DeviceFillRowSse2),
                                                                   TESK_SIMD_FORM(Avx2, DeviceFillRowAvx2)};

} // namespace

Platform::SimdForms<DeviceFillRowForm> DeviceFillRowForms()
{
    return kFillRowForms;
}

DeviceFillRowForm ActiveDeviceFillRow()
{
    return Platform::ActiveForm(kFillRowForms);
}

void DeviceFillRow(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha)
{
    ActiveDeviceFillRow()(p, n, color, addAlpha);
}

} // namespace Tesk
