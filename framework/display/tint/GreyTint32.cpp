/*
 * Scales native pixels by one factor in 256ths and either overwrites the target or adds what the
 * pixel's alpha leaves of it. The dispatcher runs the active level's form and passes back how many
 * pixels that form drew. The caller must draw the rest from that index, which may be the whole
 * run.
 */
#include "SurfaceTintKernels.h"

#include "SurfaceTintLanes.h"

namespace Tesk::SurfaceTintKernels
{

namespace
{

TESK_TINT_AVX2 int GreyTint32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                  std::uint32_t k, std::uint32_t alpha, bool opaque)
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
        // Red and blue share a lane, 16 bits apart, so each channel's final sum must stay within
        // 65535 or blue carries into red.
        __m256i sumRb = _mm256_mullo_epi32(_mm256_and_si256(n, rb), k8);
        __m256i sumG = _mm256_mullo_epi32(_mm256_and_si256(n, g), k8);
        if (!opaque)
        {
            // floor(x / 255) = (x * 0x8081) >> 23 for every x up to 65535.
            const __m256i product = _mm256_mullo_epi32(_mm256_srli_epi32(n, 24), alpha8);
            const __m256i quotient =
                _mm256_srli_epi32(_mm256_mullo_epi32(product, _mm256_set1_epi32(0x8081)), 23);
            // The target's weight runs from 256 for a clear pixel, which keeps its colour exactly,
            // down to 1. A top byte of 128 with alpha 255 gives 32640 / 255 = 128, so half the
            // target stays.
            const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), quotient);
            const __m256i d = _mm256_loadu_si256(out);
            sumRb = _mm256_add_epi32(sumRb, _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
            sumG = _mm256_add_epi32(sumG, _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        }
        _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                                  _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g)));
    }
    // A multiple of eight: for a count of 21 it is 16, leaving five pixels untouched.
    return i;
}

// Below AVX2 the caller's own loop takes the whole run.
int GreyTint32Sse2(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t, bool)
{
    return 0;
}

constexpr Platform::SimdForm<GreyTint32Form> kGreyTintForms[] = {TESK_SIMD_FORM(Sse2, GreyTint32Sse2),
                                                                 TESK_SIMD_FORM(Avx2, GreyTint32Avx2)};

} // namespace

int GreyTint32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
               std::uint32_t alpha, bool opaque)
{
    return Platform::ActiveForm(kGreyTintForms)(dest, native, count, k, alpha, opaque);
}

Platform::SimdForms<GreyTint32Form> GreyTint32Forms()
{
    return kGreyTintForms;
}

} // namespace Tesk::SurfaceTintKernels
