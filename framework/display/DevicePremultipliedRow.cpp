#include "DevicePremultipliedRow.h"

#include "SimdLevel.h"

#include "Avx512Intrinsics.h"

#include <cstring>

namespace Tesk
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))
#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

// x * y / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

template <bool AddAlpha> void PlainRow(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t amount = amounts[i];
        if (amount == 0)
            continue;
        const std::uint32_t kept = 255 - (amount >> 24);
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const std::uint32_t d = (p[i] >> shift) & 0xFF;
            const std::uint32_t sum = ((amount >> shift) & 0xFF) + (AddAlpha ? d : Mul255(d, kept));
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        p[i] = out;
    }
}

// x * y / 255, rounded, in each 16-bit lane (both below 256).
inline __m128i Mul255x8(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

template <bool AddAlpha> inline __m128i Mixed4(__m128i amount, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i sum;
    if constexpr (AddAlpha)
        sum = _mm_adds_epu8(amount, d);
    else
    {
        // Each pixel's inverse alpha in its four 16-bit channel lanes.
        const __m128i inverse = _mm_srli_epi32(_mm_xor_si128(amount, top), 24);
        const __m128i spread = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
        sum = _mm_adds_epu8(
            amount,
            _mm_packus_epi16(Mul255x8(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(spread, spread)),
                             Mul255x8(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(spread, spread))));
    }
    const __m128i clear = _mm_cmpeq_epi32(amount, zero);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, _mm_or_si128(sum, top)));
}

template <bool AddAlpha> void Sse2Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        auto* at = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(at, Mixed4<AddAlpha>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + i)),
                                              _mm_loadu_si128(at)));
    }
    if (i < n)
    {
        // The row's last pixels run through a group of four.
        std::uint32_t amount4[4] = {};
        std::uint32_t pixel4[4] = {};
        const auto count = static_cast<std::size_t>(n - i);
        std::memcpy(amount4, amounts + i, count * sizeof(std::uint32_t));
        std::memcpy(pixel4, p + i, count * sizeof(std::uint32_t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel4),
                         Mixed4<AddAlpha>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(amount4)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel4))));
        std::memcpy(p + i, pixel4, count * sizeof(std::uint32_t));
    }
}

// Eight amounts blended onto the pixels d, both shares already rounded as the plain form rounds
// them, added with saturation.
template <bool AddAlpha> TESK_AVX2 inline __m256i Mixed8(__m256i amount, __m256i d)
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
    // A clear texel's amount is 0, so its sum is the target's pixel, top byte and all; the others
    // take a full top byte.
    return _mm256_or_si256(sum, _mm256_andnot_si256(_mm256_cmpeq_epi32(amount, zero), top));
}

// Whole groups only: masked stores are slow on many AVX2 processors.
template <bool AddAlpha> TESK_AVX2 void Avx2Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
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
            _mm256_storeu_si256(at, Mixed8<AddAlpha>(amount, _mm256_loadu_si256(at)));
    }
    Sse2Row<AddAlpha>(amounts + done, p + done, n - done);
}

// x * y / 255, rounded, in each 16-bit lane: t * 257 >> 16 with t = x y + 128.
TESK_AVX512 inline __m512i Mul255x32(__m512i x, __m512i y)
{
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

template <bool AddAlpha> TESK_AVX512 inline __m512i Mixed16(__m512i amount, __m512i d)
{
    __m512i sum;
    if constexpr (AddAlpha)
        sum = _mm512_adds_epu8(amount, d);
    else
    {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i all255 = _mm512_set1_epi16(255);
        // The widened alpha words of each pixel, spread over its four channel lanes.
        const __m512i alphas =
            _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
        const __m512i low = _mm512_unpacklo_epi8(amount, zero);
        const __m512i high = _mm512_unpackhi_epi8(amount, zero);
        const __m512i share =
            _mm512_packus_epi16(Mul255x32(_mm512_unpacklo_epi8(d, zero),
                                          _mm512_sub_epi16(all255, _mm512_shuffle_epi8(low, alphas))),
                                Mul255x32(_mm512_unpackhi_epi8(d, zero),
                                          _mm512_sub_epi16(all255, _mm512_shuffle_epi8(high, alphas))));
        sum = _mm512_adds_epu8(amount, share);
    }
    return _mm512_or_si512(sum, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

template <bool AddAlpha> TESK_AVX512 void Avx512Row(const std::uint32_t* amounts, std::uint32_t* p, int n)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes =
            n - done >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << (n - done)) - 1);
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
        _mm512_mask_storeu_epi32(p + done, live, Mixed16<AddAlpha>(amount, d));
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

DevicePremultipliedRowForm ActiveDevicePremultipliedRow()
{
    switch (Platform::ActiveSimdLevel())
    {
    case Platform::SimdLevel::Avx512:
        return DevicePremultipliedRowAvx512;
    case Platform::SimdLevel::Avx2:
        return DevicePremultipliedRowAvx2;
    default:
        return DevicePremultipliedRowSse2;
    }
}

void DevicePremultipliedRow(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha)
{
    ActiveDevicePremultipliedRow()(amounts, p, n, addAlpha);
}

} // namespace Tesk
