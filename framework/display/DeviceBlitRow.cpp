/*
 * Draws a row of texels, tinted by one colour, onto 32-bit pixels. DeviceBlitRow asks
 * ActiveDeviceBlitRow for a form from the table, and that form turns addAlpha into a template
 * argument, which settles the blend outside the loops. The vector rows skip groups of clear
 * texels, copy solid ones where nothing can change them, and leave the rest to Blend. All forms
 * must give the same pixels.
 */
#include "DeviceBlitRow.h"

#include "DeviceLanesAvx2.h"
#include "DeviceLanesAvx512.h"
#include "DeviceLanesSse2.h"
#include "DevicePixel.h"
#include "SimdForms.h"

namespace Tesk
{

namespace
{

template <bool AddAlpha>
void PlainRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color, bool modulateAlpha)
{
    constexpr DeviceBlend kBlend = AddAlpha ? DeviceBlend::AlphaAdd : DeviceBlend::Alpha;
    for (int i = 0; i < n; ++i)
        DevicePixel::FinishTexel<DevicePixel::Dest888, kBlend>(p + i, texels[i], color, modulateAlpha);
}

template <bool AddAlpha>
void Sse2Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color, bool modulateAlpha)
{
    // A colour of all ones multiplies each channel by 255 / 255, so the tint can be skipped with
    // the same result. 0x80FFFFFF counts as tinted even without modulateAlpha, which loses only
    // the copy shortcut.
    const bool tinted = color != 0xFFFFFFFFu;
    const __m128i zero = _mm_setzero_si128();
    const __m128i tints = LanesSse2::TintLanes(color, modulateAlpha);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        // Clear texels stay clear whatever the tint; solid untinted ones are copied.
        const __m128i alpha = _mm_srli_epi32(t, 24);
        if (LanesSse2::AllLanes(alpha, zero))
            continue;
        // Additive blending still needs the target's pixels, and a tint would change the copied
        // colour, so neither may take this path.
        if (!AddAlpha && !tinted && LanesSse2::AllLanes(alpha, _mm_set1_epi32(255)))
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), t);
            continue;
        }
        __m128i low;
        __m128i high;
        LanesSse2::WidenTexels(t, tinted, tints, low, high);
        // Blend tests alpha afresh, since the tint can round it to 0: alpha 1 under tint alpha 100
        // gives t = 228, and 228 * 257 >> 16 is 0, so that pixel is kept.
        LanesSse2::Blend<AddAlpha>(low, high, p + i);
    }
    // Takes the last 0 to 3 pixels: for n = 10, i stops at 8 and two remain.
    PlainRow<AddAlpha>(texels + i, p + i, n - i, color, modulateAlpha);
}

template <bool AddAlpha>
TESK_SPAN_AVX2 void Avx2Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                            bool modulateAlpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = color != 0xFFFFFFFFu;
    // Each 128-bit half holds the tint for two pixels, so it serves both low and high. Or-ing in
    // top makes the tint's alpha 255, which leaves the texels' own alpha as it was.
    const __m256i tint = _mm256_unpacklo_epi8(
        _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(color)), modulateAlpha ? zero : top), zero);
    for (int done = 0; done < n; done += 8)
    {
        const __m256i t = LanesAvx2::LoadPixels(texels + done, n - done);
        // Clear texels stay clear whatever the colour; solid ones drawn over untinted are copied.
        if (_mm256_testz_si256(t, top))
            continue;
        // Lanes past the end load as 0 and fail this test, so a short last group of solid texels
        // goes through Blend, which gives the same pixels.
        if (!AddAlpha && !tinted && _mm256_testc_si256(t, top))
        {
            LanesAvx2::StorePixels(p + done, n - done, t);
            continue;
        }
        // The unpacking works within 128-bit halves: low gets pixels 0, 1, 4, 5 and high 2, 3, 6,
        // 7. The packing in Blend undoes just this order.
        __m256i low = _mm256_unpacklo_epi8(t, zero);
        __m256i high = _mm256_unpackhi_epi8(t, zero);
        if (tinted)
        {
            low = LanesAvx2::Mul255(low, tint);
            high = LanesAvx2::Mul255(high, tint);
        }
        LanesAvx2::Blend<AddAlpha>(low, high, p + done, n - done);
    }
}

template <bool AddAlpha>
TESK_SPAN_AVX512 void Avx512Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                                bool modulateAlpha)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = color != 0xFFFFFFFFu;
    const __m512i tint = _mm512_unpacklo_epi8(
        _mm512_or_si512(_mm512_set1_epi32(static_cast<int>(color)), modulateAlpha ? zero : top), zero);
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes = LanesAvx512::LeadingLanes(n - done);
        const __m512i t = _mm512_maskz_loadu_epi32(lanes, texels + done);
        // Clear texels stay clear whatever the colour; solid ones drawn over untinted are copied.
        const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, t, top);
        if (live == 0)
            continue;
        // Only live lanes are tested, so a group mixing clear and solid texels, or a short tail,
        // is still copied, and the pixels under clear texels are left alone.
        if (!AddAlpha && !tinted && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(t, top), top) == 0)
        {
            _mm512_mask_storeu_epi32(p + done, live, t);
            continue;
        }
        __m512i low = _mm512_unpacklo_epi8(t, zero);
        __m512i high = _mm512_unpackhi_epi8(t, zero);
        if (tinted)
        {
            low = LanesAvx512::Mul255(low, tint);
            high = LanesAvx512::Mul255(high, tint);
        }
        // A tint never raises alpha, so lanes that were clear before it can stay masked out here.
        LanesAvx512::Blend<AddAlpha>(low, high, p + done, live);
    }
}

} // namespace

void DeviceBlitRowPlain(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha, bool addAlpha)
{
    addAlpha ? PlainRow<true>(texels, p, n, color, modulateAlpha)
             : PlainRow<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowSse2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Sse2Row<true>(texels, p, n, color, modulateAlpha)
             : Sse2Row<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowAvx2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Avx2Row<true>(texels, p, n, color, modulateAlpha)
             : Avx2Row<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowAvx512(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                         bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Avx512Row<true>(texels, p, n, color, modulateAlpha)
             : Avx512Row<false>(texels, p, n, color, modulateAlpha);
}

namespace
{

// The plain form has no entry, so ActiveForm cannot pick it from this table.
constexpr Platform::SimdForm<DeviceBlitRowForm> kBlitRowForms[] = {
    TESK_SIMD_FORM(Sse2, DeviceBlitRowSse2), TESK_SIMD_FORM(Avx2, DeviceBlitRowAvx2),
    TESK_SIMD_FORM(Avx512, DeviceBlitRowAvx512)};

} // namespace

Platform::SimdForms<DeviceBlitRowForm> DeviceBlitRowForms()
{
    return kBlitRowForms;
}

DeviceBlitRowForm ActiveDeviceBlitRow()
{
    return Platform::ActiveForm(kBlitRowForms);
}

void DeviceBlitRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                   bool modulateAlpha, bool addAlpha)
{
    ActiveDeviceBlitRow()(texels, p, n, color, modulateAlpha, addAlpha);
}

} // namespace Tesk
