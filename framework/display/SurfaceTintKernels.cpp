#include "SurfaceTintKernels.h"

#include <immintrin.h>

namespace Tesk::SurfaceTintKernels
{

namespace
{

// The source alpha of each pixel spread over its four 16-bit lanes.
inline __m128i AlphaLanes(__m128i px)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// 256 - floor(sa * alpha / 255) per lane; the quotient is exact for every 16-bit product.
inline __m128i Inverse(__m128i sa, __m128i alpha)
{
    const __m128i product = _mm_mullo_epi16(sa, alpha);
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    return _mm_sub_epi16(_mm_set1_epi16(256), quotient);
}

// Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
inline __m128i Mix(__m128i d, __m128i n, __m128i inv, __m128i f)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_mullo_epi16(n, f)), 8);
}

// The factors of red, green and blue in the 16-bit lanes of two pixels (blue lowest).
inline __m128i FactorLanes(const std::uint32_t f[3])
{
    return _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                         static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
}

} // namespace

void Tint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
            std::uint32_t alpha, bool opaque)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors =
        _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                      static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
    const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native + k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + k));
        const __m128i nLo = _mm_unpacklo_epi8(n, zero);
        const __m128i nHi = _mm_unpackhi_epi8(n, zero);
        const __m128i invLo = opaque ? zero : Inverse(AlphaLanes(nLo), alpha16);
        const __m128i invHi = opaque ? zero : Inverse(AlphaLanes(nHi), alpha16);
        const __m128i lo = Mix(_mm_unpacklo_epi8(d, zero), nLo, invLo, factors);
        const __m128i hi = Mix(_mm_unpackhi_epi8(d, zero), nHi, invHi, factors);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + k), _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
    for (; k < count; ++k)
    {
        const std::uint32_t n = native[k];
        const std::uint32_t d = dest[k];
        const std::uint32_t inv = opaque ? 0 : 256 - ((n >> 24) * alpha / 255);
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 16 - 8 * c;
            out |= ((((d >> shift) & 0xFF) * inv + ((n >> shift) & 0xFF) * f[c]) >> 8 & 0xFF) << shift;
        }
        dest[k] = out;
    }
}

void AddTint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorLanes(f);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native + k));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), factors), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), factors), 8);
        auto* out = reinterpret_cast<__m128i*>(dest + k);
        _mm_storeu_si128(out,
                         _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(out), _mm_packus_epi16(lo, hi)), rgb));
    }
    for (; k < count; ++k)
    {
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 16 - 8 * c;
            const std::uint32_t sum =
                ((dest[k] >> shift) & 0xFF) + ((((native[k] >> shift) & 0xFF) * f[c]) >> 8);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        dest[k] = out;
    }
}

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

// Initialised explicitly: this may run before the feature table's own constructor.
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

TESK_AVX2 int GreyTint32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                             std::uint32_t alpha, bool opaque)
{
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
            const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), quotient);
            const __m256i d = _mm256_loadu_si256(out);
            sumRb = _mm256_add_epi32(sumRb, _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
            sumG = _mm256_add_epi32(sumG, _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        }
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                                  _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g)));
    }
    return i;
}

TESK_AVX2 int AddBytes32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        const __m256i n =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i)), rgb);
        _mm256_storeu_si256(out, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(out), n), rgb));
    }
    return i;
}

} // namespace

int AddBytes32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    return kHaveAvx2 ? AddBytes32Avx2(dest, native, count) : 0;
}

int GreyTint32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
               std::uint32_t alpha, bool opaque)
{
    return kHaveAvx2 ? GreyTint32Avx2(dest, native, count, k, alpha, opaque) : 0;
}

} // namespace Tesk::SurfaceTintKernels
